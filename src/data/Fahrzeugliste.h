#pragma once

// The statement of the vehicle list with its parameter values, as the search
// and filter window leaves it. The disposition views, the free-vehicle
// computation, the fleet cost computation and the export read the vehicles
// through it, so an active filter applies to them as well.

#include "fb/Value.h"

#include <QString>

#include <utility>
#include <vector>

struct FahrzeuglistenAbfrage {
    QString sql = QStringLiteral("SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN");
    std::vector<std::pair<QString, fb::Value>> parameter;
};
