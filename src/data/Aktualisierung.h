#pragma once

// Upgrade steps for databases made by an older version of the program. Each
// step adds what a newer version needs and is safe to run again: it first
// looks whether its change is already there. Steps run in the order of their
// number at every start; rows that exist keep their values.

#include "fb/Firebird.h"

#include <QString>

#include <functional>
#include <vector>

namespace aktualisierung {

// The sent-log of the e-mail reminder: one row per recipient and day on
// which a message went out. The same text creates it in a new database.
inline constexpr const char* kVersandprotokollDdl =
    "CREATE TABLE ERINNERUNG_VERSAND (EMPFAENGER VARCHAR(254) NOT NULL, DATUM DATE NOT NULL, "
    "ZEITPUNKT TIMESTAMP, BETREFF VARCHAR(200))";

// One step: its number (ascending, never reused), what it does for the log,
// and the work. The work gets the private and the main database.
struct Schritt {
    int nummer;
    QString beschreibung;
    // True when the step changed something, false when it found its change
    // already made.
    std::function<bool(fb::Connection& privat, fb::Connection& haupt)> ausfuehren;
};

// The steps for the private database, in order.
const std::vector<Schritt>& PrivatdatenbankSchritte();

// Runs every step of the private database. The main database is only read
// (for values an added column starts with). Throws fb::Error when a step
// fails; the steps before it stay done.
void PrivatdatenbankAktualisieren(fb::Connection& privat, fb::Connection& haupt);

// The steps for the main database, in order.
const std::vector<Schritt>& HauptdatenbankSchritte();

// Runs every step of the main database (its steps get the main database in
// both arguments). Throws fb::Error when a step fails; the steps before it
// stay done.
void HauptdatenbankAktualisieren(fb::Connection& haupt);

// Whether the table has the column (names as stored, upper case).
bool SpalteVorhanden(fb::Connection& c, const QString& tabelle, const QString& spalte);
// Whether the database has a table of that name.
bool TabelleVorhanden(fb::Connection& c, const QString& tabelle);

} // namespace aktualisierung
