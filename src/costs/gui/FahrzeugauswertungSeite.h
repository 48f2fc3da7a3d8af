#pragma once

// Main page "Auswertung": the evaluation of the current vehicle for a year
// or a month. The period chosen stays from the start; the evaluation itself
// comes with the cost evaluation window.

#include "ui/Fensterseite.h"

class FahrzeugauswertungSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit FahrzeugauswertungSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // The "Drucken" menu: report 7 (cost table), 8 (cost shares chart) or
    // 9 (cost history chart) of the current vehicle for the chosen year,
    // always to the preview. Errors are logged, not shown.
    void berichtDrucken(int art);
};
