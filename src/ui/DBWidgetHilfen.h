#pragma once

// What the data-aware controls share beyond their binding.

#include "data/Dataset.h"

#include <QString>

class Dialogdienst;

namespace dbwidgets {

// Whether the dataset is being edited or a row inserted.
bool bearbeitungszustand(const Dataset* ds);

// An error through the dialog service, or the log where a control has none.
void fehlerAnzeigen(Dialogdienst* dialoge, const QString& text);

} // namespace dbwidgets
