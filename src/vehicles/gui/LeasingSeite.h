#pragma once

// Sub-page "Leasing": leasing company, period and five free fields of the
// current vehicle.

#include "vehicles/gui/Fahrzeugseite.h"

class LeasingSeite : public Fahrzeugseite {
    Q_OBJECT
public:
    explicit LeasingSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);
};
