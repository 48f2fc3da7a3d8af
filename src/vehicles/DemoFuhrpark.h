#pragma once

// A demo fleet to try the program out and to run the benchmarks on: vehicles
// with several years of costs, drivers, bookings, tyres, damages and due
// dates, all placed relative to a given day so that some due dates are always
// overdue, some due and most in the future.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

constexpr int kDemoHoechstzahlFahrzeuge = 100000;

struct DemoOptionen {
    int fahrzeuge = 100;
    quint32 seed = 1;
    QDate heute = QDate::currentDate();
    // Owner of the bookings; the workstation name of the private database.
    QString arbeitsplatz;
};

// Rows written per table, in the order the tables were filled.
using DemoErgebnis = std::vector<std::pair<QString, qint64>>;

// Fills an empty main database. The same options always give the same rows.
// Refuses (fb::Error with a German text) when vehicles or drivers exist, so
// demo data never mixes with a real fleet. Everything runs in one
// transaction: a failure leaves the database as it was.
// fortschritt(erledigt, gesamt) is called after every vehicle.
DemoErgebnis DemoFuhrparkAnlegen(fb::Connection& haupt, const DemoOptionen& optionen,
                                 const std::function<void(int, int)>& fortschritt = {});
