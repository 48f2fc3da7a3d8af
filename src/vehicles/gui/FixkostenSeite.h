#pragma once

// Sub-page "Fixkosten": the vehicle's ten current yearly amounts, stored in
// its own record, and its older fixed-cost sums, each valid up to a month.

#include "vehicles/gui/Fahrzeugseite.h"

class DBGrid;
class TFixkostenMonatFormular;

class FixkostenSeite : public Fahrzeugseite {
    Q_OBJECT
public:
    explicit FixkostenSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // "Akt.-->Ältere &Fixkosten sichern": the sum of the current amounts
    // as an older record, valid up to the month the user picks. Replacing
    // the month's existing sum is one transaction: delete and insert.
    void aelterSichern();
    // "L&öschen": the older record marked in the grid, after asking.
    void aelterLoeschen();

    TFixkostenMonatFormular* monatsdialog() const { return monatsdialog_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void spaltenEinrichten();
    void beschriftungenSetzen();

    DBGrid* grid_ = nullptr;
    TFixkostenMonatFormular* monatsdialog_ = nullptr;
};
