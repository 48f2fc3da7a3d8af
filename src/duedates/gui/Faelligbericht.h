#pragma once

// Printing the list of what is due through the window's report output.

#include "duedates/Faelligkeiten.h"
#include "reports/Berichtsausgabe.h"

struct Fensterdienste;

// Preview or printer, or the designer when the settings ask for it. Errors
// are shown; true when the job was handed over.
bool faelligberichtAusgeben(const Fensterdienste& dienste, const Faelligkeitsliste& liste,
                            Berichtsziel ziel);
