#pragma once

// Record rules of the import configurations.

#include <QStringList>

class TDataModuleFuhrpark;

// Attaches the rules to the data module's datasets; once, at start-up.
void ImportregelnAnhaengen(TDataModuleFuhrpark& dm);
