#pragma once

// Record rules of the bookings.

#include <QStringList>

class TDataModuleFuhrpark;

// Attaches the rules to the data module's datasets; once, at start-up.
void DispositionsregelnAnhaengen(TDataModuleFuhrpark& dm);
