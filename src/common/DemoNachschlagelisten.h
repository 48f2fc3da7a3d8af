#pragma once

// The entries of the lookup lists the demo fleet uses: groups, cost centres,
// places, leasing companies, driver groups and tyre types.

#include "data/Demowerkzeug.h"

namespace demo {

// Adds the entries a list does not have yet; returns how many were added.
qint64 NachschlagelistenSchreiben(Kontext& k);

} // namespace demo
