#pragma once

// Main page "Var. Kosten": the variable costs of the current vehicle, newest
// first, with the panel to create, change, copy and delete them, the
// cost-type list by drive type, the checks before saving and the quick
// search on the list.

#include "ui/Datensatzseite.h"

#include <optional>

class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class TNurSuchenFormular;

class VarKostenSeite : public Datensatzseite {
    Q_OBJECT
public:
    explicit VarKostenSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);
    ~VarKostenSeite() override;

    // Position of the chosen cost type in the box's list, -1 when it is not
    // in it (what a saved cost stores as its cost index).
    int kostenartIndex() const;
    // Refills the cost-type list for the current vehicle's drive type.
    void kostenartenFuellen();

    // "K&opieren" and "S&uchen".
    void kopieren();
    void suchenZeigen();

    // The quick search the page opens; without one the page makes its own
    // when it is first needed. The program gives every window the same one.
    void setSuchdialog(TNurSuchenFormular* dialog) { suchdialog_ = dialog; }
    TNurSuchenFormular* suchdialog();

protected:
    void neuVorbelegen(Dataset& ds) override;
    bool eingabenPruefen() override;

private:
    void formateSetzen();
    void beschriftungenSetzen();
    QString gezeigteKostenart() const;
    // Asks before an implausible odometer reading is saved; false on "Nein".
    bool kmStandPlausibel();
    // Shows the message, puts the cursor into feld and returns false.
    bool fehler(int meldung, QWidget* feld);

    DBGrid* grid_ = nullptr;
    DBDateEdit* datum_ = nullptr;
    DBEdit* belegnummer_ = nullptr;
    DBEdit* kmStand_ = nullptr;
    DBComboBox* kostenart_ = nullptr;
    DBEdit* kosten_ = nullptr;
    DBEdit* menge_ = nullptr;
    QToolButton* kopieren_ = nullptr;
    QToolButton* suchen_ = nullptr;
    TNurSuchenFormular* suchdialog_ = nullptr;
};

// German numbers with thousands points ("1.234,56") become the plain form
// the fields convert ("1234,56"); any other text is returned unchanged.
QString TausenderpunkteEntfernen(const QString& text);
