#pragma once

// The services every window and page is given, as one struct of references:
// a new service is one more member here, not one more constructor argument
// in twenty windows. The program (or a test) owns the services and builds
// this struct once.

#include "data/DataModuleFuhrpark.h"

class Berichtsausgabe;
class Dialogdienst;
class Feldpositionen;
class Fortschritt;
class Terminverwaltung;

struct Fensterdienste {
    TDataModuleFuhrpark& dm;   // connections, shared datasets, program values
    Dialogdienst& dialoge;     // every message box and file dialog
    Fortschritt& fortschritt;  // progress of long work
    Feldpositionen& layouts;   // stored grid layouts
    Terminverwaltung& termine; // due-date settings and check
    // Preview, printer and designer of the reports; tests put in one that
    // records the jobs. Without one a report button shows a message.
    Berichtsausgabe* berichte = nullptr;

    // Rights of this workstation as the data module read them.
    const Arbeitsplatzrechte& rechte() const { return dm.werte().Rechte; }
    // Settings and values shared by the whole program.
    Programmwerte& werte() const { return dm.werte(); }
};
