#pragma once

// What the record rules need from the windows. The windows implement these
// interfaces and register with the data module; without windows (command
// line, tests) the rules take the record's own values, which the bound boxes
// show anyway, and leave buttons and focus alone.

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
    // Text a box of the window shows, by control name; nothing when the
    // window has no such box (the rule then takes the field value).
    virtual std::optional<QString> boxText(const QString&) { return std::nullopt; }
    virtual void fahrzeugGewechselt(int /*datensatznummer*/) {} // status, chart, tyres, evaluation
    virtual void infoHinweis(const QString&) {}                 // hint of DBEditInfo

    // Bookings.
    virtual void dispositionsChartAktualisieren() {}
    virtual void dispoKnoepfe(bool /*aendernKopierenLoeschen*/, bool /*neu*/) {}

    // Variable costs: position of the selected entry in the cost type box,
    // -1 when none; nothing when the window has no such box.
    virtual std::optional<int> varKostenartIndex() { return std::nullopt; }
    virtual void varKostenKnoepfe(bool /*suchen*/, bool /*aendern*/) {}

    // Damages and history.
    virtual void schadenKnoepfe(bool /*zeigen*/, bool /*aendern*/) {}
    virtual void historieKnoepfe(bool /*zeigen*/, bool /*aendern*/) {}

    // Tyres.
    virtual void reifenKmBerechnen() {}

    // Pictures and documents.
    virtual void bilderZustand(bool /*hatBilder*/, bool /*darfAendern*/) {}
    virtual void dokumenteZustand(bool /*hatDokumente*/, bool /*darfAendern*/) {}

    // Grid layouts (e.g. "Termin" after the due-date list opens).
    virtual void gridLayoutWiederherstellen(const QString&) {}
};

class FahrerfensterAnbindung {
public:
    virtual ~FahrerfensterAnbindung() = default;
    virtual void stammdatenSeiteZeigen() {} // PageCtrlFahrer / PageCtrlFahrerStammdaten
    virtual void nameFokussieren() {}       // DBEditNameFahrer
    virtual std::optional<QString> boxText(const QString&) { return std::nullopt; }
    virtual void fahrerGewechselt(int /*datensatznummer*/) {} // PanFahrerStatus
    virtual void historieLoeschenKnopf(bool) {}
    virtual void dokumentKnoepfe(bool) {}
};

class ImportKonfigAnbindung {
public:
    virtual ~ImportKonfigAnbindung() = default;
    virtual void gridFokussieren() {} // DBGridKonfiguration
};
