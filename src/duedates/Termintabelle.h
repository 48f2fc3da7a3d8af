#pragma once

// Record rules of the due-date work table.

#include <QStringList>

class TDataModuleFuhrpark;

// Attaches the rules to the data module's datasets; once, at start-up.
void TermintabellenregelnAnhaengen(TDataModuleFuhrpark& dm);
