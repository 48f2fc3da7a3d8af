#pragma once

// The demo's fuel-card import configuration.

#include "data/Demowerkzeug.h"

namespace demo {

// A csv statement of the fuel card "TankPlus": one line per purchase,
// record type "U", amounts with decimal comma, gross amounts booked.
// An existing configuration of that name stays as it is; returns the rows written.
qint64 ImportkonfigurationSchreiben(Kontext& k);

} // namespace demo
