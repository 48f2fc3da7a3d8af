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

// A list statement ordered by one of its columns, letters in either case
// alike: basis is the statement up to the order ("SELECT * FROM FAHRER ").
inline QString NachSpalteSortiert(const QString& basis, const QString& spalte) {
    return basis + QStringLiteral("ORDER BY UPPER (") + spalte + QLatin1Char(')');
}

// The vehicle list ordered by one of its columns.
inline QString FahrzeuglisteNachSpalte(const QString& spalte) {
    return NachSpalteSortiert(QStringLiteral("SELECT * FROM STAMMDATEN "), spalte);
}
