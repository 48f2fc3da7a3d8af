/*
 * Checks that failures of the database and of the operating system reach the user as German
 * sentences. One part builds fb::Error objects by hand and so needs no database; the other
 * provokes real errors, by SQL statements and by attempts to connect. Both paths end in
 * Datenbankfehlertext, whose sentence is compared with the expected one. The hand-built errors fix
 * the wording for each combination of codes, while the real ones show that the engine delivers
 * codes and numbers in the form the translation reads. The causes inside the sentences are also
 * tested by themselves, from the number and from the English text.
 */
#include "base/Fehlertexte.h"
#include "support/StummerServer.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace c = fb::codes;

// Builds an error as if the engine had reported it: status codes, operating-system number, texts
// and numbers. The first code also becomes the code of the error itself, or 0 for an empty list.
// The message is the same English sentence each time, so that the table test can recognise it if
// it leaks into a translation.
fb::Error fehler(std::vector<long> codes, int os = 0, QStringList texte = {},
                 std::vector<long> zahlen = {}) {
    // Read before the list is moved into the error below; afterwards codes may be empty.
    const long erster = codes.empty() ? 0 : codes.front();
    return fb::Error(QStringLiteral("English text of the engine"), erster, 0,
                     {std::move(codes), std::move(zahlen), std::move(texte), os, {}});
}

// Turns a failed attach into a value that can be compared. If the attach succeeds, the connection
// is dropped at once and the text "no error" comes back, which matches none of the expected
// sentences.
fb::Error anmeldefehler(const fb::ConnectionParams& p) {
    try {
        fb::Connection::attach(p);
    } catch (const fb::Error& e) {
        return e;
    }
    return fb::Error(QStringLiteral("no error"));
}

} // namespace

// The table: engine codes (as the status vector carries them) and
// operating-system numbers to the German sentence a user reads.
TEST(Datenbankfehlertext, CommonFailuresReadAsGermanSentences) {
    // Four different codes must lead to this one sentence, since the user can do the same in each
    // case: wait and try again.
    const QString anderer = QStringLiteral(
        "Der Datensatz wird gerade an einem anderen Arbeitsplatz bearbeitet. Bitte versuchen Sie "
        "es gleich noch einmal.");
    // One row: was only labels a failing check, fehler goes in, text must come out.
    struct Fall {
        const char* was;
        fb::Error fehler;
        QString text;
    };
    // The codes after the first one matter. With ioError the second code chooses between opening,
    // reading and writing, and the second text is the path; ENOSPC then replaces the write
    // sentence with the one about a full disk. With networkError, netConnect means not reachable
    // and netRead means interrupted. For a truncation the first number is the limit: {30, 31}
    // gives "höchstens 30 Zeichen", and without numbers the bracket is left out. A code without a
    // sentence of its own is shown as a decimal number, and an error without codes keeps its own
    // text.
    const Fall faelle[] = {
        {"lock conflict", fehler({c::lockConflict, c::concurrentTransaction, 0}), anderer},
        {"update conflict", fehler({c::updateConflict}), anderer},
        {"deadlock", fehler({c::deadlock, c::updateConflict}), anderer},
        {"lock time-out", fehler({c::lockTimeout}), anderer},
        {"string truncation",
         fehler({c::arithExcept, c::stringTruncation, c::truncLimits}, 0, {}, {30, 31}),
         "Ein Text ist länger, als die Datenbank ihn speichern kann (höchstens 30 Zeichen)."},
        {"string truncation without lengths", fehler({c::arithExcept, c::stringTruncation}),
         "Ein Text ist länger, als die Datenbank ihn speichern kann."},
        {"numeric overflow", fehler({c::arithExcept, c::numericOutOfRange}),
         "Eine Zahl ist zu groß für das Feld der Datenbank."},
        {"integer overflow", fehler({c::integerOverflow}),
         "Eine Zahl ist zu groß für das Feld der Datenbank."},
        {"conversion", fehler({c::convertError}),
         "Ein Wert hat nicht die Form, die die Datenbank erwartet."},
        {"disk full", fehler({c::ioError, c::ioWrite}, ENOSPC, {"write", "/srv/FUHRPARK.GDB"}),
         "Der Datenträger der Datenbank \"/srv/FUHRPARK.GDB\" ist voll."},
        {"file missing", fehler({c::ioError, c::ioOpen}, ENOENT, {"open", "/srv/FUHRPARK.GDB"}),
         "Die Datenbankdatei \"/srv/FUHRPARK.GDB\" kann nicht geöffnet werden: Die Datei oder der "
         "Ordner existiert nicht."},
        {"name too long", fehler({c::ioError, c::ioOpen}, ENAMETOOLONG, {"open", "/x"}),
         "Die Datenbankdatei \"/x\" kann nicht geöffnet werden: Der Dateiname ist zu lang."},
        {"no permission", fehler({c::ioError, c::ioOpen}, EACCES, {"open", "/x"}),
         "Die Datenbankdatei \"/x\" kann nicht geöffnet werden: Keine Zugriffsberechtigung."},
        {"read failure", fehler({c::ioError, c::ioRead}, EIO, {"read", "/x"}),
         "Die Datenbankdatei \"/x\" kann nicht gelesen werden: Ein-/Ausgabefehler des "
         "Datenträgers."},
        {"write failure, read-only disk", fehler({c::ioError, c::ioWrite}, EROFS, {"write", "/x"}),
         "In die Datenbankdatei \"/x\" kann nicht geschrieben werden: Der Datenträger ist "
         "schreibgeschützt."},
        {"server's OS text",
         [] {
             // A remote server may send the cause only as English text. This row keeps text and
             // codes but sets the operating-system number to 0, so the German cause can come only
             // from "File name too long".
             fb::Error e = fehler({c::ioError, c::ioOpen}, 0, {"open", "/x"});
             return fb::Error(e.text(), e.code(), 0,
                              {e.codes(), {}, {"open", "/x"}, 0, "File name too long"});
         }(),
         "Die Datenbankdatei \"/x\" kann nicht geöffnet werden: Der Dateiname ist zu lang."},
        {"server's disk full",
         fb::Error("x", c::ioError, 0,
                   {{c::ioError, c::ioWrite}, {}, {"write", "/x"}, 0, "No space left on device"}),
         "Der Datenträger der Datenbank \"/x\" ist voll."},
        {"unknown OS cause", fehler({c::ioError, c::ioOpen}, 0, {"open", "/x"}),
         "Die Datenbankdatei \"/x\" kann nicht geöffnet werden."},
        {"server silent", fehler({c::connectReject}), "Der Datenbankserver antwortet nicht."},
        {"server refuses", fehler({c::networkError, c::netConnect}, ECONNREFUSED, {"127.0.0.1"}),
         "Der Datenbankserver ist nicht erreichbar: Der Server nimmt keine Verbindung an."},
        {"server timed out", fehler({c::networkError, c::netConnect}, ETIMEDOUT),
         "Der Datenbankserver ist nicht erreichbar: Der Server antwortet nicht."},
        {"host unknown", fehler({c::networkError, c::hostUnknown}),
         "Der Name des Datenbankservers ist unbekannt."},
        {"connection lost", fehler({c::networkError, c::netRead}, ECONNRESET),
         "Die Verbindung zum Datenbankserver ist unterbrochen: Die Verbindung wurde "
         "unterbrochen."},
        {"connection lost, no OS cause", fehler({c::lostDbConnection}),
         "Die Verbindung zum Datenbankserver ist unterbrochen."},
        {"login", fehler({c::login}), "Benutzername oder Passwort für die Datenbank sind falsch."},
        {"no privilege", fehler({c::noPriv}),
         "Der Datenbankbenutzer hat dafür keine Berechtigung."},
        {"shut down", fehler({c::attShutdown}), "Die Datenbank wurde heruntergefahren."},
        {"not a database", fehler({c::badDbFormat}),
         "Die Datei ist keine Datenbank, die dieses Programm lesen kann."},
        {"unique key", fehler({c::uniqueKey}), "Ein gleicher Datensatz ist schon vorhanden."},
        {"null", fehler({c::notNull}), "Ein Pflichtfeld ist leer."},
        {"unknown code", fehler({c::dsqlError}),
         "Die Datenbank hat die Aktion mit dem Fehlercode 335544569 abgelehnt."},
        // The program's own layer speaks German already.
        {"own text", fb::Error(QStringLiteral("Keine offene Datenbankverbindung")),
         "Keine offene Datenbankverbindung"},
    };
    for (const Fall& f : faelle) {
        const QString text = Datenbankfehlertext(f.fehler);
        EXPECT_EQ(text, f.text) << f.was;
        // A second check beside the exact comparison: it says directly that the engine's own
        // message got through.
        EXPECT_FALSE(text.contains(QLatin1String("English"))) << f.was;
    }
}

TEST(OperatingSystemCause, NumbersAndTheirEnglishTextsReadAsGerman) {
    struct Fall {
        int nummer;
        const char* englisch;
        const char* deutsch;
    };
    // Each row is tried both ways, by number and by English text, and both must give the same
    // German words. The row with 0 covers the general answer for an unknown cause.
    for (const Fall& f :
         {Fall{ENOENT, "No such file or directory", "Die Datei oder der Ordner existiert nicht"},
          Fall{ENAMETOOLONG, "File name too long", "Der Dateiname ist zu lang"},
          Fall{EACCES, "Permission denied", "Keine Zugriffsberechtigung"},
          Fall{ENOSPC, "No space left on device", "Der Datenträger ist voll"},
          Fall{EROFS, "Read-only file system", "Der Datenträger ist schreibgeschützt"},
          Fall{EISDIR, "Is a directory", "Das ist ein Ordner, keine Datei"},
          Fall{ECONNREFUSED, "Connection refused", "Der Server nimmt keine Verbindung an"},
          Fall{0, "Unknown error", "Unbekannter Fehler des Betriebssystems"}}) {
        EXPECT_EQ(BetriebssystemUrsache(f.nummer), QString::fromUtf8(f.deutsch)) << f.englisch;
        EXPECT_EQ(BetriebssystemUrsacheAusText(QString::fromUtf8(f.englisch)),
                  QString::fromUtf8(f.deutsch))
            << f.englisch;
    }
    // An unlisted number is kept in the answer so that it can be looked up, whereas 0 above gets
    // no number.
    EXPECT_EQ(BetriebssystemUrsache(4711),
              QStringLiteral("Unbekannter Fehler des Betriebssystems (Nummer 4711)"));
}

// The engine itself: its status vectors carry the codes and OS numbers the
// table reads.
TEST(Datenbankfehlertext, WhatTheEngineReportsIsTranslated) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    // Runs one statement and returns the translated failure. A statement that succeeds gives "no
    // error", so a missing failure shows up in the comparison.
    auto engine = [&](const QString& sql) {
        try {
            db.haupt().execute(sql);
        } catch (const fb::Error& e) {
            return Datenbankfehlertext(e);
        }
        return QStringLiteral("no error");
    };
    // 31 letters for a column that holds 30: the 30 in the sentence has to come from the numbers
    // the engine sends with the error.
    EXPECT_EQ(engine(QStringLiteral("INSERT INTO STAMMDATEN (KENNZEICHEN) VALUES ('%1')")
                         .arg(QString(31, QLatin1Char('A')))),
              "Ein Text ist länger, als die Datenbank ihn speichern kann (höchstens 30 Zeichen).");
    // The updates below need this row. Without it they would find nothing to change, and there
    // would be no row to lock.
    FB_OK(db.haupt().execute(
        QStringLiteral("INSERT INTO STAMMDATEN (KENNZEICHEN, KMSTAND) VALUES ('M-1', 1)")));
    // 3000000000 lies above 2147483647, the largest INTEGER, so the cast itself fails and the row
    // keeps its value.
    EXPECT_EQ(engine(QStringLiteral("UPDATE STAMMDATEN SET KMSTAND = CAST(3000000000 AS INTEGER)")),
              "Eine Zahl ist zu groß für das Feld der Datenbank.");

    // A row held by another transaction that does not wait.
    fb::Connection zweite = fb::Connection::attach(db.haupt().params());
    // Never committed, so its change to M-1 stays pending and the row stays locked while the
    // second connection tries. It is declared after the database it works on and is therefore
    // destroyed before it.
    fb::Transaction halter(db.haupt());
    FB_OK(
        fb::Statement(db.haupt(), halter,
                      QStringLiteral("UPDATE STAMMDATEN SET KMSTAND = 2 WHERE KENNZEICHEN = 'M-1'"))
            .execute());
    try {
        // Without a wait the conflict is reported immediately. A transaction that waited without
        // limit would hang the test, because the holder lives in the same thread and could not
        // finish.
        fb::Transaction t(zweite, {.lockTimeout = 0});
        fb::Statement(zweite, t,
                      QStringLiteral("UPDATE STAMMDATEN SET KMSTAND = 3 WHERE KENNZEICHEN = 'M-1'"))
            .execute();
        // Reached only if the second update went through; the test must not pass silently then.
        ADD_FAILURE() << "no lock conflict";
    } catch (const fb::Error& e) {
        EXPECT_EQ(Datenbankfehlertext(e),
                  "Der Datensatz wird gerade an einem anderen Arbeitsplatz bearbeitet. Bitte "
                  "versuchen Sie es gleich noch einmal.");
    }

    // An exception of a trigger: its own message.
    FB_OK(db.haupt().execute("CREATE EXCEPTION KEIN_PLATZ 'Kein Platz mehr auf dem Datenträger'"));
    // The exception has to exist before a trigger can name it. The trigger raises it before each
    // insert into VARKOSTEN, whatever the values, so no later insert into this table can succeed.
    FB_OK(db.haupt().execute("CREATE TRIGGER VARKOSTEN_VOLL FOR VARKOSTEN BEFORE INSERT AS "
                             "BEGIN EXCEPTION KEIN_PLATZ; END"));
    EXPECT_EQ(engine(QStringLiteral("INSERT INTO VARKOSTEN (KENNZEICHEN) VALUES ('M-1')")),
              "Kein Platz mehr auf dem Datenträger");

    QTemporaryDir dir;
    // The folder exists and only the file is missing, so the cause is the missing file itself.
    const QString fehlt = dir.filePath("fehlt.GDB");
    EXPECT_EQ(Datenbankfehlertext(anmeldefehler(testutil::embedded(fehlt))),
              QStringLiteral("Die Datenbankdatei \"%1\" kann nicht geöffnet werden: Die Datei oder "
                             "der Ordner existiert nicht.")
                  .arg(fehlt));
    // With its ending the name has 304 characters, again beyond the usual 255 bytes. Only the end
    // of the sentence is compared, which is the cause.
    const QString lang = dir.filePath(QString(300, QLatin1Char('x')) + ".GDB");
    EXPECT_TRUE(Datenbankfehlertext(anmeldefehler(testutil::embedded(lang)))
                    .endsWith("Der Dateiname ist zu lang."))
        << Datenbankfehlertext(anmeldefehler(testutil::embedded(lang))).toStdString();
}

// A server that takes the connection and never answers, and a port where
// nobody listens.
TEST(Datenbankfehlertext, SilentAndAbsentServers) {
    StummerServer still;
    // Port 0 would mean there is no listening socket, and the attempt below would then test
    // something else.
    ASSERT_NE(still.port(), 0);
    fb::ConnectionParams p;
    // Firebird's form host/port:path. The path plays no part, as nothing behind this port opens a
    // database.
    p.database = QStringLiteral("127.0.0.1/%1:/daten/FUHRPARK.GDB").arg(still.port());
    p.user = QStringLiteral("SYSDBA");
    p.password = QStringLiteral("x");
    // Limits the wait for an answer that will not come. The setting stays in p for the second
    // attempt too.
    p.connectTimeout = 1;
    EXPECT_EQ(Datenbankfehlertext(anmeldefehler(p)), "Der Datenbankserver antwortet nicht.");

    // Opening a listener and closing it again yields a port that was free a moment ago, which a
    // fixed number could not promise. The number is noted while the listener is still open.
    StummerServer weg;
    const int port = weg.port();
    weg.schliessen();
    p.database = QStringLiteral("127.0.0.1/%1:/daten/FUHRPARK.GDB").arg(port);
    // Firebird names no operating-system cause for a refused connection.
    EXPECT_EQ(Datenbankfehlertext(anmeldefehler(p)), "Der Datenbankserver ist nicht erreichbar.");
}

// A real server: a wrong password, and a database file it does not have.
TEST(Datenbankfehlertext, WhatARealServerReportsIsTranslated) {
    if (testutil::testServer().isEmpty())
        GTEST_SKIP() << "no test server (FB_TEST_SERVER)";
    fb::ConnectionParams p;
    p.user = qEnvironmentVariable("FB_TEST_USER");
    // The prefix makes the password differ from the right one, whatever the environment holds.
    p.password = QStringLiteral("falsch-%1").arg(qEnvironmentVariable("FB_TEST_PASSWORD"));
    // A path on the machine of the server, which need not be the one running the test.
    const QString fehlt = testutil::testServerDataDir() + QStringLiteral("/FEHLT.GDB");
    p.database = testutil::testServer() + QLatin1Char(':') + fehlt;
    // The file is missing here as well, yet the login is what gets reported. A wrong password
    // therefore hides whether a database exists.
    EXPECT_EQ(Datenbankfehlertext(anmeldefehler(p)),
              "Benutzername oder Passwort für die Datenbank sind falsch.");
    // Only the password changes, so the different sentence is due to the login now being accepted.
    p.password = qEnvironmentVariable("FB_TEST_PASSWORD");
    const fb::Error e = anmeldefehler(p);
    const QString text = Datenbankfehlertext(e);
    // Beginning and end are compared and the path between them is left open, so the test does not
    // depend on how the server spells it.
    EXPECT_TRUE(text.startsWith("Die Datenbankdatei \"")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("kann nicht geöffnet werden: Die Datei oder der Ordner existiert "
                              "nicht."))
        << text.toStdString();
}
