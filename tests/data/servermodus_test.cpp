/*
 * Plays two workstations that share a main database on a Firebird server while each keeps a
 * private database on its own disk. Each workstation is a temporary folder with a settings file
 * naming the server and the path there. The databases are created first, then
 * VerbindungenHerstellen opens both pairs from those folders, and rows written through one
 * workstation are looked up through the other. At the end the shared database is dropped from the
 * server.
 */
#include "data/Datenbanken.h"
#include "data/Verbindungen.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Needs the Firebird server that the test script starts (FB_TEST_SERVER,
// FB_TEST_USER, FB_TEST_PASSWORD). Without it the test is skipped, unless the run
// demands server tests (FUHRPARK_SERVERTESTS=1), as the test script does.
class ServerModusTest : public ::testing::Test {
protected:
    // Both FAIL and GTEST_SKIP return from SetUp and keep the test body from running, so the body
    // can count on a server address.
    void SetUp() override {
        if (testutil::testServer().isEmpty()) {
            if (qEnvironmentVariable("FUHRPARK_SERVERTESTS") == "1")
                FAIL() << "FB_TEST_SERVER is not set although server tests are required";
            GTEST_SKIP() << "no test server";
        }
    }
};

// The folder is deleted together with this object, so it has to outlive the connections to the
// private database in it.
struct Arbeitsplatz {
    QTemporaryDir pub;
    Startorte orte() const { return {pub.path() + QDir::separator(), pub.path() + "/prog/"}; }
};

TEST_F(ServerModusTest, TwoWorkstationsShareTheMainDatabaseAndKeepTheirOwnPrivateOne) {
    // The random part keeps runs that use the same server from meeting in one file.
    const QString hauptPfad = testutil::testServerDataDir() + "/FUHRPARK-" +
                              QUuid::createUuid().toString(QUuid::WithoutBraces) + ".GDB";
    const QString server = testutil::testServer();
    const testutil::ServerAnmeldung serverAnmeldung;
    const Anmeldung anmeldung = AnmeldungLesen(QString());

    Arbeitsplatz a, b;
    for (Arbeitsplatz* p : {&a, &b})
        testutil::writeFile(p->pub.filePath("Tevano/Fuhrpini.txt"),
                            (server + "\r\n" + hauptPfad + "\r\n").toLocal8Bit());

    // The main database is created on the server, each private one locally.
    Datenbankorte orteA = DatenbankorteErmitteln(
        {server, hauptPfad, "", "", ""}, a.orte().oeffentlich, a.orte().programmverzeichnis);
    // Checked before anything is created, so that the main database cannot end up as a local file.
    ASSERT_EQ(orteA.modus, Verbindungsmodus::Server);
    FB_OK(datenbanken::HauptdatenbankAnlegen(HauptverbindungParameter(orteA, anmeldung)));
    int nr = 0;
    for (Arbeitsplatz* p : {&a, &b}) {
        const Datenbankorte o =
            DatenbankorteErmitteln({server, hauptPfad, "", "", ""}, p->orte().oeffentlich, "");
        EXPECT_TRUE(o.privatdatenbank.startsWith(p->orte().oeffentlich));
        // Firebird creates the database file but not the folders above it.
        QDir().mkpath(QFileInfo(o.privatdatenbank).absolutePath());
        // The counter names the workstations PLATZ-1 for a and PLATZ-2 for b, which the queries on
        // SYSTEMPRV expect.
        FB_OK(datenbanken::PrivatdatenbankAnlegen(PrivatverbindungParameter(o, anmeldung),
                                                  QString("PLATZ-%1").arg(++nr)));
    }

    StartFehler f;
    auto va = VerbindungenHerstellen(a.orte(), &f);
    ASSERT_TRUE(va) << f.meldung.toStdString() << f.ursache.toStdString();
    auto vb = VerbindungenHerstellen(b.orte(), &f);
    ASSERT_TRUE(vb) << f.meldung.toStdString() << f.ursache.toStdString();
    EXPECT_TRUE(va->haupt.isRemote());
    EXPECT_FALSE(va->privat.isRemote());

    FB_OK({
        va->haupt.execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO) VALUES ('HH-XY 1', 'Büro')");
        va->privat.execute("INSERT INTO FELDPOSITIONEN VALUES ('Main', 'INFO', 120, 1)");
        vb->privat.execute("INSERT INTO FELDPOSITIONEN VALUES ('Main', 'KMSTAND', 80, 2)");
        vb->privat.execute("INSERT INTO SUCHBEGRIFFE VALUES ('Main', 'Größe')");
    });
    // Both see the shared vehicle...
    EXPECT_EQ(fb::queryValue(vb->haupt, "SELECT INFO FROM STAMMDATEN").toString(),
              QString::fromUtf8("Büro"));
    // ...and each only its own layouts, history and name.
    EXPECT_EQ(fb::queryValue(va->privat, "SELECT LIST(FELDNAME) FROM FELDPOSITIONEN").toString(),
              "INFO");
    // LIST joins the values of all rows with commas, so a private database shared by mistake would
    // show two names here.
    EXPECT_EQ(fb::queryValue(vb->privat, "SELECT LIST(FELDNAME) FROM FELDPOSITIONEN").toString(),
              "KMSTAND");
    EXPECT_EQ(fb::queryValue(va->privat, "SELECT COUNT(*) FROM SUCHBEGRIFFE").toInt(), 0);
    EXPECT_EQ(fb::queryValue(va->privat, "SELECT ARBEITSSTATIONSNAME FROM SYSTEMPRV").toString(),
              "PLATZ-1");
    EXPECT_EQ(fb::queryValue(vb->privat, "SELECT ARBEITSSTATIONSNAME FROM SYSTEMPRV").toString(),
              "PLATZ-2");

    // A wrong password is refused by the server.
    fb::ConnectionParams falsch = HauptverbindungParameter(va->orte, anmeldung);
    // Only the password differs from the settings that connected before.
    falsch.password += "x";
    EXPECT_THROW(fb::Connection::attach(falsch), fb::Error);

    // Firebird drops a database only when no other connection is using it, so the first
    // workstation lets go before the second one drops it.
    va->haupt.close();
    FB_OK(vb->haupt.dropDatabase());
}

} // namespace
