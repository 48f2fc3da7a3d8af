#pragma once

// The German display labels of the columns a user reads: grid titles that
// no window sets itself, the column lists of the search, the fields of the
// import configuration and export headers. The column names stay what is
// stored (filter files, import configurations, layouts); only what is shown
// changes.

#include <QString>

// The label of a column ("Kennzeichen" for KENNZEICHEN, "Freifeld 3" for
// FREIFELD3); empty when the catalogue has none. Names compare without
// regard to case.
QString Feldbeschriftung(const QString& spaltenname);

// The label, or the column name itself where the catalogue has none.
QString Anzeigename(const QString& spaltenname);
