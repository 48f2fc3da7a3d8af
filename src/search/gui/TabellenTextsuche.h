#pragma once

// The row-by-row search in a list shown in a grid, shared by the quick
// search, the search window and the free pool vehicles.

#include <QString>

class Dataset;
class DBGrid;

// Looks for begriff in the rows of ds, in the column feldname or, when it
// is empty, in every visible column (see FeldwertPasst). neueSuche starts at
// the first row, otherwise the search continues with the row after the
// current one, from its first column. Found: ds stands on the row of the
// hit, the grid has the focus and shows the column of the hit as its
// selected column. Not found: row and selected column are where they were.
// Database errors reach the caller, with row and column put back.
bool TabellenTextsuche(Dataset& ds, DBGrid& grid, const QString& begriff, bool teilstring,
                       bool neueSuche, const QString& feldname);

// Makes the grid column that shows feldname the selected column; false
// when the grid does not show it.
bool GridspalteWaehlen(DBGrid& grid, const QString& feldname);
