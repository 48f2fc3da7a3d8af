#pragma once

// Page "Historie" of the driver window: dated entries about the current
// driver, added, changed and deleted in the list. The page follows the
// driver's history list for its buttons.

#include "ui/Fensterseite.h"

class DBGrid;
class QToolButton;

class FahrerHistorieSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit FahrerHistorieSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // The lists have been opened: the buttons follow the right and the rows.
    void knoepfeSetzen();

    // The buttons' actions.
    void neu();
    void speichern();
    void loeschen();

private:
    // History entries may be added, changed and deleted.
    bool darfAendern() const;
    void zeilenknoepfeSetzen();

    DBGrid* grid_ = nullptr;
    QToolButton* loeschen_ = nullptr;
    QList<QToolButton*> aenderer_;
};
