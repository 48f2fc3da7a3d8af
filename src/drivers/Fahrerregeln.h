#pragma once

// Record rules of the drivers and their documents and history.

#include <QStringList>

class TDataModuleFuhrpark;

// Attaches the rules to the data module's datasets; once, at start-up.
void FahrerregelnAnhaengen(TDataModuleFuhrpark& dm);
