#pragma once

// Where the program finds its configuration and its two databases.

#include "fb/Firebird.h"

#include <QString>
#include <QStringList>

#include <optional>

// Start-up failure messages; shown exactly as they stand.
namespace startmeldung {
inline const QString kNichtGefunden = QStringLiteral(
    "Fuhrpini.txt - Datei wurde nicht gefunden - Programm kannn nicht gestartet werden");
inline const QString kLesefehler = QStringLiteral(
    "Fehler beim Lesen der Datei Fuhrpini.txt - Programm kannn nicht gestartet werden");
inline const QString kKeineVerbindung =
    QStringLiteral("Keine Verbindung zur Datenbank, Fehlercode: ");
inline const QString kKeineServerDatenbank =
    QStringLiteral("Keine Verbindung zur Server-Datenbank, Fehlercode: ");
inline const QString kKeineLokaleDatenbank =
    QStringLiteral("Keine Verbindung zur lokalen Datenbank, Fehlercode: ");
} // namespace startmeldung

// A start-up step that failed: the message for the user and, for the log or
// the command line, what went wrong underneath.
struct StartFehler {
    QString meldung;
    QString ursache;
};

// Folder of the program file, with a trailing separator.
QString Programmverzeichnis();

// The program's read-only files of an installation (report projects, help,
// handbook): "../share/tevano-fuhrpark" beside the program folder, as a
// package or "cmake --install" lays them out; with a trailing separator.
QString Programmdaten();

// The folder shared by all users of this machine, with a trailing separator;
// created when missing; empty when it cannot be determined or created.
// TEVANO_PUBLIC_DIR overrides the system's choice.
QString OeffentlicheDokumente();

// The lines of Fuhrpini.txt as read (always five entries; missing lines are
// empty), and the file they came from.
struct FuhrpiniInhalt {
    QStringList zeilen;
    QString datei;
};

// Looks in OeffentlicheDokumente + "Tevano/" first, then in the program
// folder. Folders given explicitly so that tests can point elsewhere.
std::optional<FuhrpiniInhalt>
FuhrpiniLesen(const QString& oeffentlich, const QString& programmverzeichnis, StartFehler* fehler);
// The folder the file was read from, with a trailing separator.
QString KonfigurationsordnerVon(const FuhrpiniInhalt& inhalt);
// Splits the file content into five lines (CR LF or LF, nothing trimmed).
QStringList FuhrpiniZeilen(const QByteArray& inhalt);

enum class Verbindungsmodus { LokalU, LokalC, LokalP, Server };

struct Datenbankorte {
    Verbindungsmodus modus = Verbindungsmodus::LokalU;
    QString hauptdatenbank;  // path, or "server:path" in server mode
    QString privatdatenbank; // always a local path
    QString server;          // line 1 in server mode
    // Why the lines name no usable location (LOKAL/P without a folder);
    // empty when they do. The paths are empty then.
    QString fehler;
};

// konfigurationsordner: the folder of Fuhrpini.txt, with a trailing
// separator. A relative LOKAL/P folder lies there, not in whatever folder
// the program was started from; without it the folder is taken as written.
Datenbankorte DatenbankorteErmitteln(const QStringList& zeilen, const QString& oeffentlich,
                                     const QString& programmverzeichnis,
                                     const QString& konfigurationsordner = {});

// Database user and password, settings of the installation: the file
// "Tevano/Datenbank.ini" under the public documents folder (group
// [Datenbank], keys Benutzer and Passwort), overridden by ISC_USER and
// ISC_PASSWORD. The user defaults to SYSDBA, the password to empty.
struct Anmeldung {
    QString benutzer;
    QString passwort;
};
Anmeldung AnmeldungLesen(const QString& oeffentlich);

// The file holds the database password. When users other than its owner
// may read it (group or others, mode & 0044), this returns the warning that
// says so and how to protect it; empty otherwise, and on systems without
// such permission bits. AnmeldungLesen writes it to the log once per run.
QString AnmeldedateiWarnung(const QString& oeffentlich);

// How long the start-up waits for a database server to answer: a server that
// takes the connection but never answers makes the start fail with message
// "Keine Verbindung zur Datenbank" after this many seconds instead of the
// client library's three minutes. FUHRPARK_VERBINDUNGSWARTEZEIT (seconds)
// overrides it.
constexpr int kVerbindungsWartezeitSekunden = 10;
int VerbindungsWartezeitSekunden();

// Connection parameters of both databases for the given locations.
fb::ConnectionParams HauptverbindungParameter(const Datenbankorte& orte, const Anmeldung& a);
fb::ConnectionParams PrivatverbindungParameter(const Datenbankorte& orte, const Anmeldung& a);
