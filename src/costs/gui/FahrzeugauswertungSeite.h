#pragma once

// Main page "Auswertung": the evaluation of the current vehicle for a year
// or a month. The period chosen stays from the start; the evaluation itself
// comes with the cost evaluation window.

#include "ui/Fensterseite.h"

class FahrzeugauswertungSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit FahrzeugauswertungSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);
};
