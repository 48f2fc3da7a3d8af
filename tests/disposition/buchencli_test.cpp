/*
 * Runs the booking program as a separate process and judges it from outside: exit code, standard
 * output, standard error and the rows it leaves in the databases. Single-user tests prepare an
 * embedded database pair through the fixture, call the program with "buchen" or "frei" and read
 * the tables again over the test's own connection. The expected exit codes share one scheme: 0 for
 * done, 1 for a booking that another booking or a lock prevents, 2 for bad input or a missing
 * right. The last test needs a real server and lets two workstations with separate settings
 * compete for one vehicle.
 */
#include "Dispotestdaten.h"
#include "base/Meldungen.h"
#include "data/Datenbanken.h"
#include "data/Verbindungen.h"
#include "disposition/Buchungen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using namespace dispotest;

// Outcome of one program run. An rc of -1 means the process did not start or did not end in time,
// -2 that it crashed; neither can be mistaken for the codes 0, 1 and 2 that the tests expect.
struct Lauf {
    int rc = -1;
    QString aus;
    QString fehler;
};

// Embedded databases of the fixture belong to SYSDBA; the server's user
// that the test script exports is only for the server.
enum class Zugang { Eingebettet, Server };

// Returns at once, while the process is still starting, so that two runs can overlap. The caller
// owns the pointer and hands it to beenden(), which deletes it.
QProcess* starten(const QStringList& args, const QString& oeffentlich,
                  Zugang zugang = Zugang::Eingebettet) {
    auto* p = new QProcess;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TEVANO_PUBLIC_DIR", oeffentlich);
    // The child inherits the whole environment of the test run, so an exported server user would
    // reach the embedded databases too unless it is taken out here.
    if (zugang == Zugang::Eingebettet) {
        env.remove("ISC_USER");
        env.remove("ISC_PASSWORD");
    }
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(FUHRPARK_CLI_PATH), args);
    return p;
}

// Waits up to two minutes, collects both output channels and deletes the process. Deleting a
// QProcess that is still running kills it, so a run that hangs does not outlive its test.
Lauf beenden(QProcess* p) {
    Lauf l;
    // Only an exit of the program's own accord has a meaningful exit code; after a crash
    // exitCode() says nothing, hence the separate -2.
    if (p->waitForFinished(120000))
        l.rc = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
    l.aus = QString::fromUtf8(p->readAllStandardOutput());
    l.fehler = QString::fromUtf8(p->readAllStandardError());
    delete p;
    return l;
}

// The command line opens the databases itself, beside the test's own
// connections.
class CommandLine : public Dispotest {
protected:
    // One complete run against the fixture's embedded databases. It returns after the process has
    // ended, so what the test reads next is the final state.
    Lauf cli(const QStringList& args) { return beenden(starten(args, db.oeffentlich())); }
};

// Follows one booking with all optional details through the printed confirmation and into the
// DISPOSITION row.
TEST_F(CommandLine, BuchenBooksAsThisWorkstationAndPrintsTheBooking) {
    fahrzeug("P-1", "Kombi");
    // The driver has to exist beforehand: an unknown name after --fahrer is refused, as the case
    // "Niemand" in the next test shows.
    FB_OK(db.haupt().execute(
        "INSERT INTO FAHRER (NUMMER, NAME, INFO) VALUES (7, 'Meier, Hans', 'Fahrdienst')"));
    const Lauf l =
        cli({"buchen", "P-1", "--von", "10.05.2027 08:00", "--bis", "11.05.2027 12:30", "--fahrer",
             "Meier, Hans", "--tour", QString::fromUtf8("Tour Süd"), "--kostenstelle", "KST 4711"});
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    EXPECT_TRUE(l.fehler.isEmpty()) << l.fehler.toStdString();
    for (const char* teil : {"Disposition gespeichert", "P-1 [Kombi]", "10.05.2027 08:00",
                             "11.05.2027 12:30", "Meier, Hans", "KST 4711", "TESTPLATZ"})
        EXPECT_TRUE(l.aus.contains(QString::fromUtf8(teil))) << teil << "\n" << l.aus.toStdString();

    // Reads the separate date and time columns; the checks below read the combined timestamps.
    // Both forms are stored, so both have to agree with the command line.
    EXPECT_EQ(buchungen("P-1"), QStringList({"10.05.2027 08:00-11.05.2027 12:30"}));
    fb::Transaction tr(db.haupt(), {.readOnly = true});
    fb::Statement s(db.haupt(), tr, "SELECT * FROM DISPOSITION");
    fb::ResultSet rs = s.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(Zeitstempel(rs.value("DATUM_UHRZEIT_VON").toDateTime()), t("10.05.2027 08:00"));
    EXPECT_EQ(Zeitstempel(rs.value("DATUM_UHRZEIT_BIS").toDateTime()), t("11.05.2027 12:30"));
    // No argument names the workstation; the program has to find the owner in its own settings.
    EXPECT_EQ(rs.value("BESITZER").toString(), "TESTPLATZ");
    EXPECT_EQ(rs.value("FAHRER").toString(), "Meier, Hans");
    // The tour ends up in BEMERKUNG4 and the cost centre in BEMERKUNG5. The umlaut also checks
    // that text survives the way from the command line into the database.
    EXPECT_EQ(rs.value("BEMERKUNG4").toString(), QString::fromUtf8("Tour Süd"));
    EXPECT_EQ(rs.value("BEMERKUNG5").toString(), "KST 4711");
}

// Goes through refused calls against a single existing booking, P-1 on 10.05.2027 from 08:00 to
// 12:00. A collision gives 1, anything wrong with the call itself gives 2.
TEST_F(CommandLine, BuchenRefusesCollisionsAndBadInputAndWritesNothing) {
    poolfahrzeug("P-1");
    fahrzeug("K-1", "Kein Pool", "N", "J");
    buchung("P-1", "10.05.2027 08:00", "10.05.2027 12:00", "ANDERER");
    FB_OK(db.haupt().execute("INSERT INTO FAHRER (NUMMER, NAME) VALUES (1, 'Meier, Hans')"));
    // The period of the existing booking as message 1502 prints it, with two spaces after the date
    // and a dot in the time. The case that uses it asks for 11:00 to 13:00, so finding 08.00 to
    // 12.00 proves that the message names the booking in the way, not the requested one.
    const QString zeitraum1502 = "10.05.2027  08.00 Uhr bis 10.05.2027  12.00 Uhr";
    struct Fall {
        QStringList args;
        int rc;
        QString imFehlertext;
    };
    auto buchen = [](const QString& kz, const QString& von, const QString& bis,
                     const QStringList& mehr = {}) {
        return QStringList{"buchen", kz, "--von", von, "--bis", bis} + mehr;
    };
    // The first case starts at 12:00, the very minute the existing booking ends, and is still a
    // collision: both ends of a period belong to it. An empty period (08:00 to 08:00) is refused
    // like a reversed one. K-1 exists but is no pool vehicle and gets the same message as the
    // unknown X-9. Dates and times must have all their digits, and 24:00 is no time of day.
    const Fall faelle[] = {
        {buchen("P-1", "10.05.2027 12:00", "10.05.2027 13:00"), 1, Meldung(1502)},
        {buchen("P-1", "10.05.2027 11:00", "10.05.2027 13:00"), 1, zeitraum1502},
        {buchen("P-1", "11.05.2027 08:00", "11.05.2027 08:00"), 2, Meldung(1501)},
        {buchen("P-1", "12.05.2027 08:00", "11.05.2027 09:00"), 2, Meldung(1501)},
        {buchen("X-9", "11.05.2027 08:00", "11.05.2027 09:00"), 2, Meldung(14)},
        {buchen("K-1", "11.05.2027 08:00", "11.05.2027 09:00"), 2, Meldung(14)},
        {buchen("P-1", "31.02.2027 08:00", "11.05.2027 09:00"), 2, "Aufruf"},
        {buchen("P-1", "11.05.2027 24:00", "12.05.2027 09:00"), 2, "Aufruf"},
        {buchen("P-1", "11.05.2027 8:00", "11.05.2027 09:00"), 2, "Aufruf"},
        {buchen("P-1", "11.5.2027 08:00", "11.05.2027 09:00"), 2, "Aufruf"},
        {buchen("P-1", "11.05.2027", "12.05.2027"), 2, "Aufruf"},
        {buchen("P-1", "11.05.2027 08:00", "11.05.2027 09:00", {"--fahrer", "Niemand"}), 2,
         "Niemand"},
        {buchen("P-1", "11.05.2027 08:00", "11.05.2027 09:00", {"--tour", QString(51, 'x')}), 2,
         "Aufruf"},
        {buchen("P-1", "11.05.2027 08:00", "11.05.2027 09:00", {"--farbe", "rot"}), 2, "Aufruf"},
        {{"buchen", "P-1", "--von", "11.05.2027 08:00"}, 2, "Aufruf"},
        {{"buchen", "--von", "11.05.2027 08:00", "--bis", "11.05.2027 09:00"}, 2, "Aufruf"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.args.join(' ').toStdString());
        const Lauf l = cli(f.args);
        EXPECT_EQ(l.rc, f.rc) << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.contains(f.imFehlertext)) << l.fehler.toStdString();
        // A refused call may write to standard error only, so a script reading the output never
        // takes a message for a result.
        EXPECT_TRUE(l.aus.isEmpty()) << l.aus.toStdString();
    }
    EXPECT_EQ(buchungen("P-1"), QStringList({"10.05.2027 08:00-10.05.2027 12:00"}));
    // Counts over the whole table, because a wrongly accepted case could also have booked K-1 or
    // X-9, which the check on P-1 would miss.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM DISPOSITION").toInt(), 1);
}

TEST_F(CommandLine, BuchenNeedsTheRightToChangeBookings) {
    poolfahrzeug("P-1");
    // The right is stored in the private database, so it belongs to the workstation and not to the
    // shared bookings.
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET R_DISPO_AENDERN = 'N'"));
    const Lauf l = cli({"buchen", "P-1", "--von", "10.05.2027 08:00", "--bis", "10.05.2027 12:00"});
    EXPECT_EQ(l.rc, 2);
    EXPECT_EQ(l.fehler, QString::fromUtf8("Sie haben nicht das Recht, die Dispositionen zu ändern "
                                          "(R_DISPO_AENDERN).\n"));
    EXPECT_TRUE(buchungen("P-1").isEmpty());
}

// Another connection holds the vehicle's row (here the test, in the middle
// of changing the vehicle). The booking waits a bounded time, shows on the
// console that it waits, then gives up with a clear message and writes
// nothing.
TEST_F(CommandLine, BuchenGivesUpOnAVehicleHeldElsewhereAndSaysWhy) {
    poolfahrzeug("P-1");
    // This transaction has to stay open until the program has ended. The uncommitted UPDATE below
    // is what keeps the row of P-1 locked.
    fb::Transaction halter(db.haupt());
    FB_OK(fb::Statement(db.haupt(), halter,
                        "UPDATE STAMMDATEN SET INFO = 'in Arbeit' WHERE KENNZEICHEN = 'P-1'")
              .execute());

    // The progress line shows only on a terminal: run the command in one.
    QStringList befehl{QStringLiteral(FUHRPARK_CLI_PATH),
                       "buchen",
                       "P-1",
                       "--von",
                       "10.05.2027 08:00",
                       "--bis",
                       "10.05.2027 12:00"};
    // script passes the command to a shell as one string, so each part is put in single quotes;
    // otherwise "10.05.2027 08:00" would fall apart into two arguments. A quote inside a part
    // becomes '\'', so a'b turns into 'a'\''b'.
    for (QString& teil : befehl)
        teil = "'" + teil.replace("'", "'\\''") + "'";
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TEVANO_PUBLIC_DIR", db.oeffentlich());
    // Shortens the wait for the lock. With 3 set here the whole run, program start included, must
    // take at least 3000 ms and less than 9000 ms, as checked below.
    env.insert("FUHRPARK_SPERRWARTEZEIT", "3");
    env.remove("ISC_USER");
    env.remove("ISC_PASSWORD");
    p.setProcessEnvironment(env);
    QElapsedTimer uhr;
    uhr.start();
    // The option e makes script return the exit code of the command, without which the check for 1
    // would see script's own. The recording goes to /dev/null, as the terminal output is read from
    // the process itself.
    p.start("script", {"-qefc", befehl.join(' '), "/dev/null"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const qint64 ms = uhr.elapsed();
    const QString terminal = QString::fromUtf8(p.readAll());

    EXPECT_EQ(p.exitCode(), 1) << terminal.toStdString();
    EXPECT_TRUE(terminal.contains(FahrzeugGesperrtMeldung())) << terminal.toStdString();
    EXPECT_TRUE(terminal.contains("Arbeitsplatz gesperrt, warte: ")) << terminal.toStdString();
    // Firebird reports a lock conflict as a "deadlock"; that raw text must not reach the user in
    // place of the program's own message.
    EXPECT_FALSE(terminal.contains("deadlock")) << terminal.toStdString();
    EXPECT_GE(ms, 3000);
    EXPECT_LT(ms, 9000);

    // Gives up the test's change to the vehicle. The booking list is read only afterwards, when
    // the program has long ended.
    halter.rollback();
    EXPECT_TRUE(buchungen("P-1").isEmpty());
}

// The vehicles are inserted out of order, so the order by plate has to come from the program. V0
// is inactive and must not appear in any list, not even with "alle".
TEST_F(CommandLine, FreiListsTheChosenVehiclesInPlateOrder) {
    fahrzeug("V3", QString::fromUtf8("Großraum"));
    fahrzeug("V1", "Kombi");
    fahrzeug("V2", "Kleinwagen");
    fahrzeug("V0", "inaktiv", "J", "N");
    buchung("V2", "10.05.2099 11:00", "10.05.2099 12:00");
    struct Fall {
        QStringList args;
        nlohmann::json erwartet;
    };
    // V2 is booked on 10.05.2099 from 11:00 to 12:00. Without times the whole day counts, so V2 is
    // missing from the free vehicles and is the only reserved one. From 12:01 it is free again,
    // one minute after the booking's last minute. "alle" lists it regardless of the booking.
    const Fall faelle[] = {
        {{"frei", "--von", "10.05.2099", "--json"},
         {{"anzahl", 2},
          {"fahrzeuge",
           {{{"KENNZEICHEN", "V1"}, {"INFO", "Kombi"}},
            {{"KENNZEICHEN", "V3"},
             {"INFO", "Gro\xC3\x9F"
                      "raum"}}}}}},
        {{"frei", "--von", "10.05.2099", "--welche", "reserviert", "--json"},
         {{"anzahl", 1}, {"fahrzeuge", {{{"KENNZEICHEN", "V2"}, {"INFO", "Kleinwagen"}}}}}},
        {{"frei", "--von", "10.05.2099", "--uhrzeit-von", "12:01", "--uhrzeit-bis", "17:00",
          "--json"},
         {{"anzahl", 3},
          {"fahrzeuge",
           {{{"KENNZEICHEN", "V1"}, {"INFO", "Kombi"}},
            {{"KENNZEICHEN", "V2"}, {"INFO", "Kleinwagen"}},
            {{"KENNZEICHEN", "V3"},
             {"INFO", "Gro\xC3\x9F"
                      "raum"}}}}}},
        {{"frei", "--von", "09.05.2099", "--bis", "10.05.2099", "--welche", "alle", "--json"},
         {{"anzahl", 3},
          {"fahrzeuge",
           {{{"KENNZEICHEN", "V1"}, {"INFO", "Kombi"}},
            {{"KENNZEICHEN", "V2"}, {"INFO", "Kleinwagen"}},
            {{"KENNZEICHEN", "V3"},
             {"INFO", "Gro\xC3\x9F"
                      "raum"}}}}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.args.join(' ').toStdString());
        const Lauf l = cli(f.args);
        ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
        // Comparing parsed JSON ignores spacing and the order of keys, but not the order of the
        // array, so the order by plate is checked here as well.
        EXPECT_EQ(nlohmann::json::parse(l.aus.toStdString()), f.erwartet);
    }

    const Lauf text = cli({"frei", "--von", "10.05.2099", "--welche", "reserviert"});
    ASSERT_EQ(text.rc, 0);
    // The text form is compared to the last character. It also shows the period used when no times
    // are given: 00.00 to 23.59.
    EXPECT_EQ(text.aus, "Reservierte Poolfahrzeuge von 10.05.2099 - 00.00 Uhr  bis  10.05.2099 - "
                        "23.59 Uhr\n  V2  Kleinwagen\nAnzahl Fahrzeuge: 1\n");
}

TEST_F(CommandLine, FreiReportsBadPeriodsAsTheWindowDoes) {
    poolfahrzeug("V1");
    struct Fall {
        QStringList args;
        int rc;
        QString imFehlertext;
    };
    // Times come in pairs: a start without an end is a wrong call, while two equal times are a
    // well-formed but empty period and give message 1504.
    const Fall faelle[] = {
        {{"frei", "--von", "10.05.2099", "--uhrzeit-von", "08:00", "--uhrzeit-bis", "08:00"},
         2,
         Meldung(1504)},
        {{"frei", "--von", "12.05.2099", "--bis", "10.05.2099"}, 2, Meldung(1504)},
        {{"frei", "--von", "10.05.2099", "--uhrzeit-von", "08:00"}, 2, "Aufruf"},
        {{"frei", "--von", "10.05.2099", "--uhrzeit-von", "8", "--uhrzeit-bis", "09:00"},
         2,
         "Aufruf"},
        {{"frei", "--von", "10.5.2099"}, 2, "Aufruf"},
        {{"frei", "--von", "10.05.2099", "--welche", "kaputt"}, 2, "Aufruf"},
        {{"frei"}, 2, "Aufruf"},
        // A period in the past is only a warning.
        {{"frei", "--von", "01.03.2021", "--bis", "05.03.2021"}, 0, Meldung(1505)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.args.join(' ').toStdString());
        const Lauf l = cli(f.args);
        EXPECT_EQ(l.rc, f.rc) << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.contains(f.imFehlertext)) << l.fehler.toStdString();
        // Output and exit code go together: a refused call prints no list, whereas the past period
        // prints its list on standard output and the warning on standard error.
        EXPECT_EQ(l.aus.isEmpty(), f.rc != 0) << l.aus.toStdString();
    }
}

// A run killed while it refills FREIE_FAHRZEUGE leaves the former list, not
// an empty table: emptying and refilling commit together.
TEST_F(CommandLine, FreiKilledWhileFillingKeepsTheFormerList) {
    fahrzeug("V1", "Kombi");
    fahrzeug("V2", "Kleinwagen");
    ASSERT_EQ(cli({"frei", "--von", "10.05.2099", "--welche", "alle"}).rc, 0);
    // Added after the first run so that the two lists differ: the former one holds V1 and V2, a
    // completed second run would also hold V3.
    fahrzeug("V3", "Transporter");

    // The fixture's connections stay closed while the program is killed. Until both are attached
    // again below, nothing may use db.haupt() or db.privat(), including helpers such as
    // buchungen().
    db.haupt().close();
    db.privat().close();
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TEVANO_PUBLIC_DIR", db.oeffentlich());
    env.remove("ISC_USER");
    env.remove("ISC_PASSWORD");
    // Ends the process like a kill once the new rows are written, before
    // they are committed.
    env.insert("FUHRPARK_ABBRUCHPUNKT", "freie-fahrzeuge-gefuellt");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(FUHRPARK_CLI_PATH), {"frei", "--von", "10.05.2099", "--welche", "alle"});
    p.waitForFinished(120000);
    // A normal exit would mean that the run never reached the breaking point, and the check of the
    // table would then prove nothing.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardError().toStdString();
    db.haupt() = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
    // The private database is attached with Win1252, unlike the main database above.
    db.privat() = fb::Connection::attach(testutil::embedded(db.privatPfad(), fb::Charset::Win1252));

    EXPECT_EQ(fb::queryValue(db.privat(), "SELECT LIST(KENNZEICHEN, ',') FROM (SELECT KENNZEICHEN "
                                          "FROM FREIE_FAHRZEUGE ORDER BY KENNZEICHEN)")
                  .toString(),
              "V1,V2");
    // A further run must succeed and list all three vehicles, so the killed one has left nothing
    // behind that blocks the table.
    const Lauf l = cli({"frei", "--von", "10.05.2099", "--welche", "alle", "--json"});
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    EXPECT_EQ(nlohmann::json::parse(l.aus.toStdString())["anzahl"], 3);
}

// ------------------------------------------------------------ server mode

// Needs the Firebird server that the test script starts; skipped without it
// unless the run demands server tests.
class Concurrently : public ::testing::Test {
protected:
    // FAIL and GTEST_SKIP both return from SetUp, and googletest then leaves out the test body, so
    // the body can rely on a server being named.
    void SetUp() override {
        if (testutil::testServer().isEmpty()) {
            if (qEnvironmentVariable("FUHRPARK_SERVERTESTS") == "1")
                FAIL() << "FB_TEST_SERVER is not set although server tests are required";
            GTEST_SKIP() << "no test server";
        }
    }
};

// One simulated workstation with its own public folder, which is deleted together with the object.
// QTemporaryDir cannot be copied, so the code below refers to workstations by pointer.
struct Arbeitsplatz {
    QTemporaryDir pub;
    QString name;
    QString oeffentlich() const { return pub.path() + QDir::separator(); }
};

TEST_F(Concurrently, TwoWorkstationsNeverBothBookOverlappingPeriodsOfOneVehicle) {
    const QString server = testutil::testServer();
    // A random name gives each run its own database on the server, so leftovers or parallel runs
    // cannot add bookings to this one.
    const QString hauptPfad = testutil::testServerDataDir() + "/DISPO-" +
                              QUuid::createUuid().toString(QUuid::WithoutBraces) + ".GDB";
    const testutil::ServerAnmeldung serverAnmeldung;
    const Anmeldung anmeldung = AnmeldungLesen(QString());
    const QStringList zeilen{server, hauptPfad, "", "", ""};

    Arbeitsplatz a, b;
    a.name = "PLATZ-A";
    b.name = "PLATZ-B";
    // Both workstations name the same server and main database in their settings file, but each
    // has a private database under its own name. That name later tells in BESITZER whose booking
    // was stored.
    for (Arbeitsplatz* p : {&a, &b}) {
        ASSERT_TRUE(p->pub.isValid());
        testutil::writeFile(p->pub.filePath("Tevano/Fuhrpini.txt"),
                            (server + "\r\n" + hauptPfad + "\r\n").toLocal8Bit());
        const Datenbankorte o = DatenbankorteErmitteln(zeilen, p->oeffentlich(), "");
        QDir().mkpath(QFileInfo(o.privatdatenbank).absolutePath());
        FB_OK(
            datenbanken::PrivatdatenbankAnlegen(PrivatverbindungParameter(o, anmeldung), p->name));
    }
    const Datenbankorte orte = DatenbankorteErmitteln(zeilen, a.oeffentlich(), "");
    // Without server mode the two programs would not compete over the server, and the test would
    // miss its point.
    ASSERT_EQ(orte.modus, Verbindungsmodus::Server);
    FB_OK(datenbanken::HauptdatenbankAnlegen(HauptverbindungParameter(orte, anmeldung)));
    fb::Connection haupt;
    FB_OK(haupt = fb::Connection::attach(HauptverbindungParameter(orte, anmeldung)));
    FB_OK(haupt.execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, POOLFAHRZEUG, FAHRZEUG_AKTIV) "
                        "VALUES ('POOL-1', 'Transporter', 'J', 'J')"));

    // One call of "buchen" with what it asked for and how it ended. platz points to a or b, which
    // outlive the list of attempts.
    struct Versuch {
        const Arbeitsplatz* platz;
        QDateTime von, bis;
        Lauf lauf;
    };
    std::vector<Versuch> versuche;
    constexpr int kRunden = 50;
    for (int runde = 0; runde < kRunden; ++runde) {
        // Each round has its own day, from 1 January to 19 February 2031, so attempts can collide
        // only within their round. In round 0, A asks for 08:00 to 12:00 and B for 10:00 to 14:00;
        // in round 1 they swap.
        const QDate tag = QDate(2031, 1, 1).addDays(runde);
        // Overlapping by two hours; which one asks for the earlier start alternates.
        const bool aZuerst = runde % 2 == 0;
        Versuch va{&a,
                   DatumMitUhrzeit(tag, QTime(aZuerst ? 8 : 10, 0)),
                   DatumMitUhrzeit(tag, QTime(aZuerst ? 12 : 14, 0)),
                   {}};
        Versuch vb{&b,
                   DatumMitUhrzeit(tag, QTime(aZuerst ? 10 : 8, 0)),
                   DatumMitUhrzeit(tag, QTime(aZuerst ? 14 : 12, 0)),
                   {}};
        auto args = [](const Versuch& v) {
            return QStringList{"buchen", "POOL-1",
                               "--von",  v.von.toString("dd.MM.yyyy HH:mm"),
                               "--bis",  v.bis.toString("dd.MM.yyyy HH:mm")};
        };
        // Both started before either is waited for.
        QProcess* pa = starten(args(va), a.oeffentlich(), Zugang::Server);
        QProcess* pb = starten(args(vb), b.oeffentlich(), Zugang::Server);
        va.lauf = beenden(pa);
        vb.lauf = beenden(pb);
        // The order matters: A's attempt lands on the even index and B's on the following odd one,
        // and the evaluation below finds the pairs of a round that way.
        versuche.push_back(va);
        versuche.push_back(vb);
    }

    struct Gespeichert {
        QDateTime von, bis;
        QString besitzer;
    };
    std::vector<Gespeichert> gespeichert;
    // The block ends the result set, statement and transaction before the database is dropped at
    // the end.
    FB_OK({
        fb::Transaction t(haupt, {.readOnly = true});
        fb::Statement s(haupt, t,
                        "SELECT DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS, BESITZER FROM DISPOSITION "
                        "WHERE KENNZEICHEN = 'POOL-1'");
        fb::ResultSet rs = s.query();
        while (rs.next())
            gespeichert.push_back({Zeitstempel(rs.value(0).toDateTime()),
                                   Zeitstempel(rs.value(1).toDateTime()), rs.value(2).toString()});
    });

    // No two bookings of the vehicle share a moment.
    for (size_t i = 0; i < gespeichert.size(); ++i)
        for (size_t j = i + 1; j < gespeichert.size(); ++j)
            EXPECT_FALSE(Kollidiert(gespeichert[i].von, gespeichert[i].bis, gespeichert[j].von,
                                    gespeichert[j].bis))
                << gespeichert[i].von.toString().toStdString() << " / "
                << gespeichert[j].von.toString().toStdString();

    // Every accepted attempt is there, every refused one got message 1502.
    int angenommen = 0;
    for (size_t i = 0; i < versuche.size(); ++i) {
        const Versuch& v = versuche[i];
        SCOPED_TRACE(v.platz->name.toStdString() + " " + v.von.toString().toStdString());
        // The owner is compared too, so a row counts only for the workstation that asked for it.
        const bool da = std::any_of(gespeichert.begin(), gespeichert.end(), [&](const auto& g) {
            return g.von == v.von && g.bis == v.bis && g.besitzer == v.platz->name;
        });
        if (v.lauf.rc == 0) {
            ++angenommen;
            EXPECT_TRUE(da);
        } else {
            EXPECT_EQ(v.lauf.rc, 1) << v.lauf.fehler.toStdString();
            // The exit code alone is not enough, since giving up on a locked vehicle also returns
            // 1. Here the loser must have waited for the other booking and then seen the
            // collision.
            EXPECT_TRUE(v.lauf.fehler.contains(Meldung(1502))) << v.lauf.fehler.toStdString();
            EXPECT_FALSE(da);
        }
        // Of the two attempts of a round exactly one gets the vehicle.
        if (i % 2 == 1) {
            // Checked on the odd index, when both attempts of the round are known. A sum of 2
            // would be a double booking, 0 would mean that both were turned away.
            EXPECT_EQ(int(versuche[i - 1].lauf.rc == 0) + int(v.lauf.rc == 0), 1);
        }
    }
    EXPECT_EQ(angenommen, kRunden);
    // As many rows as accepted attempts: 50 of the 100 calls. An additional row that no attempt
    // accounts for would show up here.
    EXPECT_EQ(gespeichert.size(), static_cast<size_t>(kRunden));

    // The workstations' folders vanish with their objects, but the main database was created
    // through the server and has to be dropped explicitly.
    FB_OK(haupt.dropDatabase());
}

} // namespace
