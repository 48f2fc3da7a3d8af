// Several processes of one machine on one local database, and a start-up
// that never waits longer than it should, run through fuhrpark-cli.

#include "data/Konfiguration.h"
#include "support/StummerServer.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Lauf {
    int rc = -1; // -1: still running after the wait, -2: crashed
    QString aus;
    QString fehler;
    qint64 ms = 0;
};

std::unique_ptr<QProcess> starten(const QStringList& args, const QString& oeffentlich,
                                  const QStringList& umgebung = {}) {
    auto p = std::make_unique<QProcess>();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TEVANO_PUBLIC_DIR", oeffentlich);
    // The embedded files of the fixture belong to SYSDBA.
    env.remove("ISC_USER");
    env.remove("ISC_PASSWORD");
    for (const QString& zeile : umgebung)
        env.insert(zeile.section('=', 0, 0), zeile.section('=', 1));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(FUHRPARK_CLI_PATH), args);
    return p;
}

Lauf abwarten(QProcess& p, int hoechstensMs, const QElapsedTimer& seit) {
    Lauf l;
    if (p.waitForFinished(hoechstensMs))
        l.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    l.ms = seit.elapsed();
    if (l.rc == -1) {
        p.kill();
        p.waitForFinished(5000);
    }
    l.aus = QString::fromUtf8(p.readAllStandardOutput());
    l.fehler = QString::fromUtf8(p.readAllStandardError());
    return l;
}

Lauf cli(const QStringList& args, const QString& oeffentlich, const QStringList& umgebung = {}) {
    QElapsedTimer uhr;
    uhr.start();
    auto p = starten(args, oeffentlich, umgebung);
    return abwarten(*p, 60000, uhr);
}

// While the test process keeps both databases open, with a transaction
// running, other processes read and write them; each sees what the others
// committed.
TEST(SeveralProcesses, ProcessesOfOneMachineShareALocalDatabase) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    FB_OK(db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, POOLFAHRZEUG, "
                             "FAHRZEUG_AKTIV) VALUES ('P-1', 'Kombi', 'J', 'J')"));
    fb::Transaction offen(db.haupt(), {.readOnly = true});
    ASSERT_EQ(fb::queryValue(db.privat(), "SELECT ARBEITSSTATIONSNAME FROM SYSTEMPRV").toString(),
              "TESTPLATZ");

    const Lauf info = cli({"info"}, db.oeffentlich());
    ASSERT_EQ(info.rc, 0) << info.fehler.toStdString();
    EXPECT_TRUE(info.aus.contains("Fahrzeuge: 1")) << info.aus.toStdString();
    EXPECT_TRUE(info.aus.contains("Arbeitsplatz: TESTPLATZ")) << info.aus.toStdString();

    // Two more processes at the same time, both writing.
    QElapsedTimer uhr;
    uhr.start();
    auto a = starten({"buchen", "P-1", "--von", "10.05.2027 08:00", "--bis", "10.05.2027 12:00"},
                     db.oeffentlich());
    auto b = starten({"buchen", "P-1", "--von", "11.05.2027 08:00", "--bis", "11.05.2027 12:00"},
                     db.oeffentlich());
    const Lauf la = abwarten(*a, 60000, uhr);
    const Lauf lb = abwarten(*b, 60000, uhr);
    EXPECT_EQ(la.rc, 0) << la.fehler.toStdString();
    EXPECT_EQ(lb.rc, 0) << lb.fehler.toStdString();

    // The connection that stayed open all along sees both bookings.
    offen.commit();
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM DISPOSITION WHERE KENNZEICHEN = "
                                         "'P-1' AND BESITZER = 'TESTPLATZ'")
                  .toInt(),
              2);
}

struct StillerServerArbeitsplatz {
    StummerServer server;
    QTemporaryDir pub;
    QString oeffentlich() const { return pub.path() + "/"; }
    StillerServerArbeitsplatz() {
        testutil::writeFile(
            pub.filePath("Tevano/Fuhrpini.txt"),
            QString("127.0.0.1/%1\r\n/daten/FUHRPARK.GDB\r\n").arg(server.port()).toLocal8Bit());
    }
};

TEST(SilentServer, TheStartGivesUpAfterTheConnectTimeoutWithTheStartMessage) {
    StillerServerArbeitsplatz platz;
    ASSERT_NE(platz.server.port(), 0);
    const Lauf l = cli({"info"}, platz.oeffentlich(), {"FUHRPARK_VERBINDUNGSWARTEZEIT=2"});
    EXPECT_EQ(l.rc, 1) << l.fehler.toStdString();
    EXPECT_TRUE(l.fehler.startsWith(startmeldung::kKeineVerbindung)) << l.fehler.toStdString();
    // The cause in German, not the client's "connection rejected by remote
    // interface".
    EXPECT_TRUE(l.fehler.contains("Der Datenbankserver antwortet nicht")) << l.fehler.toStdString();
    EXPECT_FALSE(l.fehler.contains("remote interface")) << l.fehler.toStdString();
    EXPECT_GE(l.ms, 1500);
    EXPECT_LT(l.ms, 10000);
    EXPECT_TRUE(l.aus.isEmpty());
}

// Ctrl-C and SIGTERM end a command at once, also while it waits for the
// server (here well before the ten seconds of the connect timeout): within
// half a second.
TEST(SilentServer, SigintAndSigtermEndTheWaitAtOnce) {
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        StillerServerArbeitsplatz platz;
        ASSERT_NE(platz.server.port(), 0);
        QElapsedTimer uhr;
        uhr.start();
        auto p = starten({"info"}, platz.oeffentlich());
        ASSERT_TRUE(p->waitForStarted(10000));
        // Let it get into the wait for the server.
        QThread::msleep(1000);
        ::kill(static_cast<pid_t>(p->processId()), sig);
        QElapsedTimer nachSignal;
        nachSignal.start();
        const Lauf l = abwarten(*p, 20000, uhr);
        EXPECT_LT(nachSignal.elapsed(), 500) << l.fehler.toStdString();
        EXPECT_EQ(l.rc, 128 + sig) << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.contains("Abgebrochen")) << l.fehler.toStdString();
    }
}

} // namespace
