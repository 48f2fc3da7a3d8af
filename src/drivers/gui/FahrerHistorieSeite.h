#pragma once

// Page "Historie" of the driver window: dated entries about the current
// driver, added, changed and deleted in the list. The page follows the
// driver's history list for its buttons.

#include "drivers/gui/FahrerDetailseite.h"

class FahrerHistorieSeite : public FahrerDetailseite {
    Q_OBJECT
public:
    explicit FahrerHistorieSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // The buttons' actions.
    void neu();
    void speichern();
    void loeschen();
};
