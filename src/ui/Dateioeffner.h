#pragma once

// Opens a file with the application the desktop has registered for its
// type. No shell is involved, so blanks, quotes and umlauts in the path need
// no care. Tests put in an opener that records the paths instead of
// starting programs.

#include <QString>

#include <functional>

using Dateioeffner = std::function<bool(const QString& pfad)>;

// Opens pfad; false when the desktop could not.
bool dateiMitStandardprogrammOeffnen(const QString& pfad);

// Opens pfad at the place anker names, an HTML file's chapter. The opener
// is handed "pfad#anker".
bool dateiAnStelleOeffnen(const QString& pfad, const QString& anker);

// Replaces the opener (an empty function restores the desktop's); returns
// the one in use before.
Dateioeffner setDateioeffner(Dateioeffner oeffner);
