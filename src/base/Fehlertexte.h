#pragma once

// German texts for what the database engine and the operating system report
// in English. Users see these, never the engine's own text: the engine's
// codes (kept in fb::Error) decide, not its wording. The engine's text goes
// to the log.

#include "fb/Firebird.h"

#include <QString>

#include <exception>

// The cause behind an operating-system error number (errno, or a Windows
// error number on Windows), as a German sentence without a full stop:
// ENOENT -> "Die Datei oder der Ordner existiert nicht". 0 and numbers the
// table does not know give "Unbekannter Fehler des Betriebssystems".
QString BetriebssystemUrsache(int fehlernummer);
// The table's own sentence for the number; empty for a number it does not
// know (callers then word the unknown case for their context).
QString BekannteBetriebssystemUrsache(int fehlernummer);

// The same for the English text the C library or Qt made of such a number
// ("No such file or directory", "Unknown error"); a text that is not one of
// those gives the unknown cause.
QString BetriebssystemUrsacheAusText(const QString& englisch);

// An engine error as a German sentence: lock conflicts, texts too long,
// numbers out of range, a full disk, files that cannot be opened, a server
// that cannot be reached or does not answer, and so on. Errors of the
// program's own database layer (code 0) are German already and come back as
// they are; a code the table does not know gives a general sentence with the
// code.
QString Datenbankfehlertext(const fb::Error& e);

// For a handler that catches any exception: an engine error translated,
// any other exception's own text (the program's exceptions speak German).
QString Ausnahmetext(const std::exception& e);
