#pragma once

// A demo fleet to try the program out and to run the benchmarks on: vehicles
// with several years of costs, drivers, bookings, tyres, damages and due
// dates, all placed relative to a given day so that some due dates are always
// overdue, some due and most in the future.

#include "data/Demowerkzeug.h"
#include "fb/Firebird.h"

#include <functional>

// Fills an empty main database. The same options always give the same rows.
// Refuses (fb::Error with a German text) when vehicles or drivers exist, so
// demo data never mixes with a real fleet. Everything runs in one
// transaction: a failure leaves the database as it was.
// fortschritt(erledigt, gesamt) is called after every vehicle.
DemoErgebnis DemoFuhrparkAnlegen(fb::Connection& haupt, const DemoOptionen& optionen,
                                 const std::function<void(int, int)>& fortschritt = {});
