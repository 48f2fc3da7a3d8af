#pragma once

// Record rules of the variable costs.

#include <QStringList>

class TDataModuleFuhrpark;

// The entries of the cost type box for a vehicle of the given drive type:
// for "Benzin", "Diesel" or "Strom" that type first, then types 4-20; for
// any other drive type or none types 1-20; empty names are left out.
QStringList VarKostenartenListe(const QString& antriebsart, const QStringList& namen20);

// Attaches the rules to the data module's datasets; once, at start-up.
void KostenregelnAnhaengen(TDataModuleFuhrpark& dm);
