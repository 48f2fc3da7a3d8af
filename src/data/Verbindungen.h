#pragma once

// Reading the configuration, connecting both databases and checking that the
// start-up tables can be read: the first steps of every program start.

#include "data/Konfiguration.h"
#include "fb/Firebird.h"

#include <optional>

struct Datenbankverbindungen {
    Datenbankorte orte;
    fb::Connection haupt;  // ZConMain
    fb::Connection privat; // ZConPrv
};

// The folders the start-up looks in; the program passes its real ones.
struct Startorte {
    QString oeffentlich = OeffentlicheDokumente();
    QString programmverzeichnis = Programmverzeichnis();
};

// Configuration, connection and (unless the caller opens them itself) a
// check that the start-up tables can be read. On failure returns nothing and
// fills *fehler with the message to show.
std::optional<Datenbankverbindungen> VerbindungenHerstellen(const Startorte& orte,
                                                            StartFehler* fehler,
                                                            bool startTabellenPruefen = true);

// The statements the data module opens at start on the main database, in
// their opening order (":Kennzeichen" is bound to the first vehicle).
const QStringList& StartAbfragenHauptdatenbank();
