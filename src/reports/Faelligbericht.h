#pragma once

// The list of what is due as a report of the report engine: project
// "Faellig.lst", its rows the items of the list in the list's order.

#include "duedates/Faelligkeiten.h"
#include "reports/Berichtsausgabe.h"

// The columns of the report's rows.
QStringList FaelligBerichtsfelder();

// The job for the list: the project as found (the user's working folder
// first), the rows, and the variables STICHTAG, VORWARNZEIT_TAGE,
// VORWARNUNG_KM and FAHRER_VORWARNZEIT_TAGE. Throws Berichtsfehler when the
// project is not found or does not read.
Berichtsjob FaelligBerichtsjob(const Faelligkeitsliste& liste, Berichtsziel ziel,
                               const Berichtsorte& orte = {});
