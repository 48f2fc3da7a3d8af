#pragma once

// The lookup lists behind the drop-down boxes (groups, locations, cost
// centres, leasing companies, driver groups, tyre types): one-column tables
// of the main database, read and extended through the one table dataset the
// data module keeps for them.

#include <QString>
#include <QStringList>

class Dataset;

// The entries of a box as it offers them: one empty entry first, then the
// table's values sorted as the box sorts (alphabetically, ignoring letter
// case), duplicates kept. False (and no entries at all) on any error.
bool NachschlagelisteFuellen(Dataset& ZTblDropdown, const QString& tabelle, const QString& spalte,
                             QStringList& eintraege);

// Adds a value to the list unless it is there already (exact comparison);
// an empty value is never added. False on any error.
bool NachschlagewertEintragen(Dataset& ZTblDropdown, const QString& tabelle, const QString& spalte,
                              const QString& wert);

// How a drop-down box orders its entries.
void WieBoxSortieren(QStringList& eintraege);
