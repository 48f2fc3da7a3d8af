#pragma once

// Record rules of the vehicles and of the lists that hang on a vehicle
// (damages, history, tyres, pictures, documents).

#include <QStringList>

class TDataModuleFuhrpark;

// Characters allowed in a plate: blank, "-", digits, A-Z and a-z.
bool KennzeichenZeichenErlaubt(const QString& kennzeichen);

// Attaches the rules to the data module's datasets; once, at start-up.
void FahrzeugregelnAnhaengen(TDataModuleFuhrpark& dm);
