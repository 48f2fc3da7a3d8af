#pragma once

// Small fleets for tests: a few vehicles written into STAMMDATEN of a test
// database, small enough to read in the test that uses them.

#include "fb/Firebird.h"

#include <QList>
#include <QString>

namespace flotte {

struct Fahrzeug {
    QString kennzeichen;
    QString info;
    QString gruppe;
    int kmstand = 0;
    QString memo;
};

// "K-000", "K-001", ... with INFO "Fahrzeug n", KMSTAND 1000 n and the memo
// memoMuster filled with n.
QList<Fahrzeug> nummeriert(int anzahl, const QString& memoMuster = QStringLiteral("Notiz %1"));

// Three vehicles whose orders by plate, by info and by group all differ:
// B-ZZ 9 (Passat, Außendienst), K-MM 5 (Polo, Verwaltung), M-AA 1 (Golf,
// Vertrieb).
QList<Fahrzeug> drei();

// Writes the vehicles in one transaction; throws fb::Error.
void anlegen(fb::Connection& haupt, const QList<Fahrzeug>& fahrzeuge);

} // namespace flotte
