#pragma once

// What the record rules need from the windows beyond the record: bring a
// page forward, put the cursor into a field, show a hint. The windows
// implement these interfaces and register with the data module; without
// windows (command line, tests) the rules leave focus alone. Buttons are
// no business of the rules: each page follows its own dataset.

#include <QString>
#include <QStringList>

#include <optional>

class HauptfensterAnbindung {
public:
    virtual ~HauptfensterAnbindung() = default;

    // Vehicles.
    virtual void stammdatenSeiteZeigen() {}     // page TabSheetMainStammdaten
    virtual void kennzeichenFokussieren() {}    // DBEditKennzeichen
    virtual void kennzeichenEditierbar(bool) {} // editable without hint, or read-only
    virtual void fahrzeugGewechselt(int /*datensatznummer*/) {} // status, chart, tyres, evaluation
    // The vehicle's changes are in the database (also when moving on saved them).
    virtual void fahrzeugGespeichert(const QString& /*kennzeichen*/) {}

    // Grid layouts (e.g. "Termin" after the due-date list opens).
    virtual void gridLayoutWiederherstellen(const QString&) {}
};

class FahrerfensterAnbindung {
public:
    virtual ~FahrerfensterAnbindung() = default;
    virtual void stammdatenSeiteZeigen() {} // PageCtrlFahrer / PageCtrlFahrerStammdaten
    virtual void nameFokussieren() {}       // DBEditNameFahrer
    virtual void fahrerGewechselt(int /*datensatznummer*/) {} // PanFahrerStatus
};

class ImportKonfigAnbindung {
public:
    virtual ~ImportKonfigAnbindung() = default;
    virtual void gridFokussieren() {} // DBGridKonfiguration
};
