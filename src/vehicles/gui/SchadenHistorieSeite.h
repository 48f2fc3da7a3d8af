#pragma once

// The pages "Schadensverwaltung" and "Historie": the dated entries of the
// current vehicle (tables SCHADEN and HISTORIE, which have the same
// columns), an edit panel, and one attached document or picture per entry
// that can be assigned, replaced, removed and opened. One class, two
// configurations.

#include "ui/Datensatzseite.h"

class DBDateEdit;
class DBGrid;
class QLabel;

class SchadenHistorieSeite : public Datensatzseite {
    Q_OBJECT
public:
    enum class Art { Schaden, Historie };

    SchadenHistorieSeite(const Fensterdienste& dienste, Art art, QWidget* parent = nullptr);
    ~SchadenHistorieSeite() override;

    Art art() const { return art_; }

    // "&Neu/Dok." and "&Neu/Bild": assign a file to the marked entry, or
    // remove the stored one.
    void dateiZuordnen(bool dokument);
    // "Dok./Bild &zeigen": the marked entry's file in its application.
    void dateiZeigen();
    // The list moved: the row-dependent buttons follow it.
    void listeBewegt() { zeilenknoepfeSetzen(); }
    // Remark captions from the settings (SYSTEM).
    void bemerkungenBeschriften();

protected:
    void neuVorbelegen(Dataset& ds) override;

private:
    struct Konfiguration;
    static const Konfiguration& konfiguration(Art art);
    bool hatEintraege() const;

    Art art_;
    const Konfiguration& k_;
    DBGrid* grid_ = nullptr;
    DBDateEdit* datum_ = nullptr;
    QLabel* bemerkungLabels_[3] = {};
};
