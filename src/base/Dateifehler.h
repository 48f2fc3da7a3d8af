#pragma once

// The operating system's reasons why a file cannot be written or read, as
// the user reads them: one German sentence per error number. Messages put
// the file's name in front ("Die Datei "x" kann nicht geschrieben werden: ")
// and this cause after it.

#include <QString>

// The German cause for an errno value, without a full stop: "Der
// Datenträger ist voll", "Keine Schreibberechtigung", "Der Ordner ist
// schreibgeschützt", "Der Dateiname ist zu lang", ... An error without a
// text of its own gives "Fehler <n> des Betriebssystems".
QString DateifehlerUrsache(int fehlernummer);
