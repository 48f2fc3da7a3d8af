/*
 * Answers whether a dataset is being edited, with null counting as no, and sends error texts to
 * the dialog service or the log.
 */
#include "ui/DBWidgetHilfen.h"

#include "base/Dialogdienst.h"

namespace dbwidgets {

bool bearbeitungszustand(const Dataset* ds) {
    return ds && (ds->zustand() == Dataset::Zustand::Bearbeiten ||
                  ds->zustand() == Dataset::Zustand::Einfuegen);
}

void fehlerAnzeigen(Dialogdienst* dialoge, const QString& text) {
    if (dialoge)
        dialoge->fehler(text);
    else
        qWarning("%s", qPrintable(text));
}

} // namespace dbwidgets
