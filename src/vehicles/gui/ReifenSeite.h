#pragma once

// Main page "Reifenverwaltung" with its pages for summer and winter tyres;
// their content comes with the tyre records.

#include "ui/Fensterseite.h"

class ReifenSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit ReifenSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);
};
