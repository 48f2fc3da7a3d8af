#pragma once

// Opens a file with the application the desktop has registered for its
// type. No shell is involved, so blanks, quotes and umlauts in the path need
// no care. Tests put in an opener that records the paths instead of
// starting programs.

#include <QString>

#include <functional>

class Dialogdienst;

using Dateioeffner = std::function<bool(const QString& pfad)>;
// Whether the desktop knows a program for the type of the file at pfad.
using Programmsuche = std::function<bool(const QString& pfad)>;

// Opens pfad; false when the desktop could not.
bool dateiMitStandardprogrammOeffnen(const QString& pfad);

// Opens pfad at the place anker names, an HTML file's chapter. The opener
// is handed "pfad#anker".
bool dateiAnStelleOeffnen(const QString& pfad, const QString& anker);

// Replaces the opener (an empty function restores the desktop's); returns
// the one in use before.
Dateioeffner setDateioeffner(Dateioeffner oeffner);

// Replaces the look-up of a program for a file type (an empty function
// restores the desktop's); returns the one in use before.
Programmsuche setProgrammsuche(Programmsuche suche);

// Whether a program is registered for the type of pfad.
bool programmFuerDatei(const QString& pfad);

// The message for a file no program is registered for; it names the file.
QString keinProgrammText(const QString& pfad);

// Opens pfad with its program for the user. Without a program for its type
// the user is told so, with the file's name; when the desktop fails to start
// it, fehlertext is shown. True when the file was handed to its program.
bool dateiFuerBenutzerOeffnen(const QString& pfad, Dialogdienst& dialoge,
                              const QString& fehlertext);
