/*
 * Checks how a workstation gets from its configuration file to two open databases. The first tests
 * call the readers directly: Fuhrpini.txt is looked for in two folders, split into five lines and
 * turned into a mode and two database paths, to which the login settings are added. Later tests
 * run that whole chain, some in the test process through VerbindungenHerstellen, others through
 * the command-line program as a child process whose exit code and output are examined. Files live
 * in temporary folders, and environment variables changed in the test process are put back when
 * their guard goes out of scope.
 */
#include "data/Konfiguration.h"
#include "data/Verbindungen.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Expected paths are put together with the platform's separator, because the functions under test
// return native paths.
const QString S = QDir::separator();

// Gives each test its own temporary folder with the two places where Fuhrpini.txt may lie. A test
// writes the files it wants and then calls lesen, which searches both.
class FuhrpiniTest : public ::testing::Test {
protected:
    QString pub() const { return QDir::toNativeSeparators(dir.filePath("pub")) + S; }
    QString prog() const { return QDir::toNativeSeparators(dir.filePath("prog")) + S; }
    // The public copy lies in the subfolder Tevano, the program's copy directly in its folder, so
    // the two paths are not built alike.
    void oeffentlich(const QByteArray& inhalt) {
        testutil::writeFile(dir.filePath("pub/Tevano/Fuhrpini.txt"), inhalt);
    }
    void programm(const QByteArray& inhalt) {
        testutil::writeFile(dir.filePath("prog/Fuhrpini.txt"), inhalt);
    }
    // Makes both folders first, so that a failing read is due to the file itself and not to a
    // missing folder. mkpath accepts folders that are already there.
    std::optional<FuhrpiniInhalt> lesen(StartFehler* f = nullptr) {
        QDir().mkpath(dir.filePath("pub"));
        QDir().mkpath(dir.filePath("prog"));
        return FuhrpiniLesen(pub(), prog(), f);
    }
    QTemporaryDir dir;
};

TEST_F(FuhrpiniTest, PublicFolderWinsOverProgramFolder) {
    // The two files differ in their one line, so the line returned shows which of them was read.
    programm("LOKAL/U\r\n");
    oeffentlich("LOKAL/C\r\n");
    auto i = lesen();
    // An empty optional has to end the test here, as the next lines dereference it.
    ASSERT_TRUE(i);
    EXPECT_EQ(i->zeilen[0], "LOKAL/C");
    EXPECT_TRUE(i->datei.startsWith(pub()));
}

TEST_F(FuhrpiniTest, ProgramFolderOnlyWhenThePublicFileIsMissing) {
    programm("LOKAL/U\r\n");
    auto i = lesen();
    ASSERT_TRUE(i);
    EXPECT_EQ(i->zeilen[0], "LOKAL/U");
    // A folder in the file's place is no file: the program folder is used.
    QDir().mkpath(dir.filePath("pub/Tevano/Fuhrpini.txt"));
    // The program's file from the start of the test is still in place, so the second read has to
    // return the same line.
    i = lesen();
    ASSERT_TRUE(i);
    EXPECT_EQ(i->zeilen[0], "LOKAL/U");
}

TEST_F(FuhrpiniTest, MissingEverywhereGivesTheNotFoundMessage) {
    StartFehler f;
    EXPECT_FALSE(lesen(&f));
    // The message is compared in full, so a change of its wording in the program has to be made
    // here too.
    EXPECT_EQ(f.meldung,
              "Fuhrpini.txt - Datei wurde nicht gefunden - Programm kannn nicht gestartet werden");
}

TEST_F(FuhrpiniTest, BinaryContentIsAReadError) {
    // The length is passed because the text holds a zero byte: taken as a plain C string it would
    // end after "LOK". The ten bytes are eight for the first line, zero byte included, and two for
    // the line end.
    oeffentlich(QByteArray("LOK\0AL/C\r\n", 10));
    StartFehler f;
    EXPECT_FALSE(lesen(&f));
    EXPECT_EQ(f.meldung,
              "Fehler beim Lesen der Datei Fuhrpini.txt - Programm kannn nicht gestartet werden");
}

// The configuration file is a few lines: one larger than 1 MB, or a pipe or
// device in its place, is a read error that says why, and nothing is read.
TEST_F(FuhrpiniTest, OversizedFilesAndPipesAreReadErrorsWithTheirCause) {
    // The content starts with a valid line, so only the size can cause the refusal: 9 bytes plus
    // 1048576 make 1048585, just 9 over the limit.
    QByteArray gross("LOKAL/C\r\n");
    gross.append(QByteArray(1024 * 1024, 'x'));
    oeffentlich(gross);
    StartFehler f;
    EXPECT_FALSE(lesen(&f));
    EXPECT_EQ(f.meldung,
              "Fehler beim Lesen der Datei Fuhrpini.txt - Programm kannn nicht gestartet werden");
    // Only the end of the cause is compared, because the path in front of it depends on the
    // temporary folder.
    EXPECT_TRUE(f.ursache.endsWith("Fuhrpini.txt\" ist größer als 1 MB und wird nicht gelesen."))
        << f.ursache.toStdString();

    // With the public file gone the search goes on to the program folder, where the pipe is put.
    // mkfifo makes no parent folders, so prog has to exist before it.
    QFile::remove(dir.filePath("pub/Tevano/Fuhrpini.txt"));
    QDir().mkpath(dir.filePath("prog"));
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does here. The kind of file therefore has to be found out before reading, or the test would
    // hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("prog/Fuhrpini.txt")).constData(), 0600), 0);
    // Cleared so that the message and cause checked below cannot be left over from the oversized
    // file.
    f = {};
    EXPECT_FALSE(lesen(&f));
    EXPECT_EQ(f.meldung,
              "Fehler beim Lesen der Datei Fuhrpini.txt - Programm kannn nicht gestartet werden");
    EXPECT_TRUE(f.ursache.contains("ist keine gewöhnliche Datei, sondern eine Pipe"))
        << f.ursache.toStdString();
}

// The result has five entries whatever the file holds: further lines are dropped and missing ones
// filled up. Callers can therefore index all five without a size check.
TEST(FuhrpiniLines, LineEndsAndNoTrimming) {
    struct Fall {
        QByteArray inhalt;
        QStringList zeilen;
    };
    // The first row has six lines and loses "6", while the blanks around the folder name stay. In
    // "a", blank, "c" the blank line keeps its place, so "c" is entry 2. Both kinds of line end
    // are accepted, and the byte 0xFC comes out as ü.
    const Fall faelle[] = {
        {"LOKAL/P\r\n D:\\Daten \r\n3\r\n4\r\n5\r\n6\r\n",
         {"LOKAL/P", " D:\\Daten ", "3", "4", "5"}},
        {"server\n/srv/db/F.GDB\n", {"server", "/srv/db/F.GDB", "", "", ""}},
        {"LOKAL/U", {"LOKAL/U", "", "", "", ""}},
        {"LOKAL/U \r\n", {"LOKAL/U ", "", "", "", ""}},
        {"", {"", "", "", "", ""}},
        {"a\r\n\r\nc", {"a", "", "c", "", ""}},
        // 8-bit text in the workstation's code page.
        {"LOKAL/P\r\nD:\\Fuhrpark M\xfc"
         "nchen\r\n",
         {"LOKAL/P", QString::fromUtf8("D:\\Fuhrpark München"), "", "", ""}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(FuhrpiniZeilen(f.inhalt), f.zeilen) << f.inhalt.toStdString();
}

// Each row gives the lines of a configuration file with the mode and the two paths that must
// follow from them. Lines a mode does not need may be left out of the row.
TEST(DatabaseLocations, ModeTable) {
    const QString pub = S + "pub" + S, prog = S + "prog" + S;
    const QString tev = "Tevano" + S + "Datenbk" + S;
    struct Fall {
        QStringList zeilen;
        Verbindungsmodus modus;
        QString haupt, privat;
    };
    const Fall faelle[] = {
        {{"LOKAL/U"},
         Verbindungsmodus::LokalU,
         prog + "Datenbk" + S + "FUHRPARK.GDB",
         prog + "Datenbk" + S + "FUHRPARKPRV.GDB"},
        {{"lokal/u", "egal"},
         Verbindungsmodus::LokalU,
         prog + "Datenbk" + S + "FUHRPARK.GDB",
         prog + "Datenbk" + S + "FUHRPARKPRV.GDB"},
        {{"Lokal/C"},
         Verbindungsmodus::LokalC,
         pub + tev + "FUHRPARK.GDB",
         pub + tev + "FUHRPARKPRV.GDB"},
        {{"LOKAL/P", "D:\\Daten"},
         Verbindungsmodus::LokalP,
         "D:\\Daten" + S + "FUHRPARK.GDB",
         "D:\\Daten" + S + "FUHRPARKPRV.GDB"},
        {{"LOKAL/U ", "/srv/F.GDB"},
         Verbindungsmodus::Server,
         "LOKAL/U :/srv/F.GDB",
         pub + tev + "FUHRPARKPRV.GDB"},
        {{"fbserver", "/daten/FUHRPARK.GDB"},
         Verbindungsmodus::Server,
         "fbserver:/daten/FUHRPARK.GDB",
         pub + tev + "FUHRPARKPRV.GDB"},
        {{"10.0.0.5/3051", "C:\\FP\\FUHRPARK.GDB"},
         Verbindungsmodus::Server,
         "10.0.0.5/3051:C:\\FP\\FUHRPARK.GDB",
         pub + tev + "FUHRPARKPRV.GDB"},
    };
    for (const auto& f : faelle) {
        // Rows are filled up to five entries, the form in which FuhrpiniZeilen delivers them.
        QStringList z = f.zeilen;
        while (z.size() < 5)
            z << QString();
        const Datenbankorte o = DatenbankorteErmitteln(z, pub, prog);
        EXPECT_EQ(o.modus, f.modus) << z[0].toStdString();
        EXPECT_EQ(o.hauptdatenbank, f.haupt) << z[0].toStdString();
        EXPECT_EQ(o.privatdatenbank, f.privat) << z[0].toStdString();
        // The private database is a local file in every mode of the table, also when the main one
        // is on a server.
        EXPECT_FALSE(fb::isRemoteDatabase(o.privatdatenbank));
        // The colon of a drive letter must not count as a host separator: "D:\Daten" is local,
        // "fbserver:/daten/FUHRPARK.GDB" is remote.
        EXPECT_EQ(fb::isRemoteDatabase(o.hauptdatenbank), f.modus == Verbindungsmodus::Server)
            << o.hauptdatenbank.toStdString();
    }
}

// Sets or removes an environment variable for the length of a scope and restores the former state
// at its end. The name is kept as a bare pointer, so it has to outlive the object, as a string
// literal does.
class Umgebung {
public:
    Umgebung(const char* name, const QByteArray& wert) : name_(name) {
        alt_ = qgetenv(name);
        // Kept apart from the value, so that the destructor can remove a variable that did not
        // exist before instead of leaving it behind with an empty value. Both have to be read
        // before the variable is changed.
        gesetzt_ = qEnvironmentVariableIsSet(name);
        // A null array asks for the variable to be removed. An array that is empty but not null
        // would set it to an empty value.
        if (wert.isNull())
            qunsetenv(name);
        else
            qputenv(name, wert);
    }
    // Guards on the same variable may be nested. They are destroyed in reverse order, so the inner
    // one brings back the outer one's value and the outer one the value from before the test.
    ~Umgebung() {
        if (gesetzt_)
            qputenv(name_, alt_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray alt_;
    bool gesetzt_;
};

TEST(Anmeldung, InstallationSettingsAndTheirOverride) {
    QTemporaryDir dir;
    const QString pub = dir.path() + S;
    // Both variables are removed first, otherwise the settings of the machine running the test
    // would hide the default and the file.
    Umgebung u1("ISC_USER", QByteArray()), u2("ISC_PASSWORD", QByteArray());
    Anmeldung a = AnmeldungLesen(pub);
    EXPECT_EQ(a.benutzer, "SYSDBA");
    EXPECT_EQ(a.passwort, "");
    testutil::writeFile(dir.filePath("Tevano/Datenbank.ini"),
                        "[Datenbank]\nBenutzer=FUHRPARK\nPasswort=geheim\n");
    a = AnmeldungLesen(pub);
    EXPECT_EQ(a.benutzer, "FUHRPARK");
    EXPECT_EQ(a.passwort, "geheim");
    // The file still names FUHRPARK, so the new values show that the environment has precedence
    // over it.
    Umgebung u3("ISC_USER", "ANDERER"), u4("ISC_PASSWORD", "x");
    a = AnmeldungLesen(pub);
    EXPECT_EQ(a.benutzer, "ANDERER");
    EXPECT_EQ(a.passwort, "x");

    // Local modes send no password; server mode sends it.
    Datenbankorte lokal;
    // The same login is used for both modes, so a difference in the parameters can only come from
    // the mode.
    lokal.modus = Verbindungsmodus::LokalC;
    EXPECT_EQ(HauptverbindungParameter(lokal, a).password, "");
    Datenbankorte server;
    server.modus = Verbindungsmodus::Server;
    EXPECT_EQ(HauptverbindungParameter(server, a).password, "x");
    // The two databases are opened with different character sets. Text in the private one is
    // therefore limited to what Windows-1252 can hold.
    EXPECT_EQ(HauptverbindungParameter(server, a).charset, fb::Charset::Utf8);
    EXPECT_EQ(PrivatverbindungParameter(server, a).charset, fb::Charset::Win1252);
}

// The password file warns when others than its owner may read it.
TEST(Anmeldung, WarnsWhenThePasswordFileIsReadableByOthers) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "permission bits only";
#endif
    QTemporaryDir dir;
    const QString pub = dir.path() + S;
    EXPECT_EQ(AnmeldedateiWarnung(pub), ""); // no file
    const QString datei =
        testutil::writeFile(dir.filePath("Tevano/Datenbank.ini"), "[Datenbank]\nPasswort=geheim\n");
    using P = QFileDevice;
    const P::Permissions besitzer = P::ReadOwner | P::WriteOwner;
    // Only the right to read counts, for the group or for others. The last row grants writing and
    // executing without reading and expects no warning.
    const std::pair<P::Permissions, bool> faelle[] = {
        {besitzer, false},
        {besitzer | P::ReadGroup, true},
        {besitzer | P::ReadOther, true},
        {besitzer | P::ReadGroup | P::ReadOther, true},
        {besitzer | P::WriteGroup | P::ExeOther, false},
    };
    for (const auto& [rechte, warnen] : faelle) {
        // Each round replaces the permissions as a whole, so nothing is left from the row before.
        ASSERT_TRUE(QFile::setPermissions(datei, rechte));
        const QString w = AnmeldedateiWarnung(pub);
        EXPECT_EQ(!w.isEmpty(), warnen) << int(rechte);
        if (warnen) {
            // One call of arg fills both places marked %1, so the path appears in the sentence and
            // again in the command.
            EXPECT_EQ(w, QString::fromUtf8("Die Datei %1 mit dem Datenbankpasswort ist für "
                                           "andere Benutzer lesbar. Schützen Sie sie mit: "
                                           "chmod 600 %1")
                             .arg(QDir::toNativeSeparators(datei)));
        }
    }
}

TEST(OeffentlicheDokumente, OverriddenAndCreatedWithTrailingSeparator) {
    QTemporaryDir dir;
    // Neither level of this path exists yet, so the function has to create the parent folder as
    // well.
    const QString ziel = dir.filePath("neu/oeffentlich");
    Umgebung u("TEVANO_PUBLIC_DIR", ziel.toLocal8Bit());
    const QString o = OeffentlicheDokumente();
    EXPECT_EQ(o, QDir::toNativeSeparators(ziel) + S);
    EXPECT_TRUE(QFileInfo(ziel).isDir());
    // A file in the folder's place: the folder cannot be determined.
    const QString datei = testutil::writeFile(dir.filePath("datei"), "x");
    // The first guard is still alive and set the same variable. This one remembers its value and
    // gives it back first.
    Umgebung u2("TEVANO_PUBLIC_DIR", datei.toLocal8Bit());
    EXPECT_EQ(OeffentlicheDokumente(), "");
}

// Runs the start-up on a set of databases made for each test. A failed assertion in SetUp keeps
// the test body from running on databases that were not created.
class StartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }
    // Closes the fixture's connections before the start-up opens the same files with its own. Some
    // preparations have closed one of them already, so close also has to accept a closed
    // connection.
    std::optional<Datenbankverbindungen> starten(StartFehler* f) {
        db.haupt().close();
        db.privat().close();
        return VerbindungenHerstellen(db.startorte(), f);
    }
    TestDatenbanken db;
};

TEST_F(StartTest, ConnectsBothDatabases) {
    StartFehler f;
    auto v = starten(&f);
    ASSERT_TRUE(v) << f.ursache.toStdString();
    EXPECT_EQ(v->orte.modus, Verbindungsmodus::LokalC);
    EXPECT_EQ(v->haupt.charset(), fb::Charset::Utf8);
    EXPECT_EQ(v->privat.charset(), fb::Charset::Win1252);
    // Reading a row shows that the connection works and leads to the fixture's private database,
    // whose workstation is called TESTPLATZ.
    EXPECT_EQ(fb::queryValue(v->privat, "SELECT ARBEITSSTATIONSNAME FROM SYSTEMPRV").toString(),
              "TESTPLATZ");
}

TEST_F(StartTest, FailuresGiveTheirMessages) {
    struct Fall {
        const char* was;
        std::function<void()> vorbereiten;
        QString meldung;
    };
    // The message tells the stage that failed. A database that cannot be opened gives the general
    // one, whichever of the two it is. If both open but a needed table is missing, the message
    // names the server or the local database.
    const Fall faelle[] = {
        // Files are removed or spoilt only once no connection holds them: the
        // shared engine cannot detach from a file that vanished under it.
        {"main database missing",
         [&] {
             db.haupt().close();
             QFile::remove(db.hauptPfad());
         },
         "Keine Verbindung zur Datenbank, Fehlercode: "},
        {"private database is no database",
         [&] {
             db.privat().close();
             testutil::writeFile(db.privatPfad(), QByteArray(8192, 'x'));
         },
         "Keine Verbindung zur Datenbank, Fehlercode: "},
        {"a start-up table missing in the main database",
         [&] { db.haupt().execute("DROP TABLE BENUTZER"); },
         "Keine Verbindung zur Server-Datenbank, Fehlercode: "},
        {"settings table missing in the private database",
         [&] { db.privat().execute("DROP TABLE SYSTEMPRV"); },
         "Keine Verbindung zur lokalen Datenbank, Fehlercode: "},
    };
    for (const auto& fall : faelle) {
        TestDatenbanken frisch;
        ASSERT_TRUE(frisch.ok());
        // Each case spoils its databases, so it gets a fresh set. The preparations reach db
        // through the fixture and run after the swap, so they act on the new set, while the old
        // one goes away with frisch at the end of the round.
        std::swap(db, frisch);
        FB_OK(fall.vorbereiten());
        StartFehler f;
        EXPECT_FALSE(starten(&f)) << fall.was;
        EXPECT_EQ(f.meldung, fall.meldung) << fall.was;
        EXPECT_FALSE(f.ursache.isEmpty()) << fall.was;
    }
}

// LOKAL/P: line 2 names the folder of both databases. Without it there is
// no folder (the message of a missing one); a relative folder lies beside
// Fuhrpini.txt, wherever the program was started from.
TEST_F(StartTest, LokalPNeedsAFolderAndTakesARelativeOneBesideFuhrpini) {
    const QString fuhrpini = db.oeffentlich() + "Tevano/Fuhrpini.txt";
    // Two ways of having no folder: the file ends after its first line, or the second line is
    // there but blank.
    for (const QByteArray& inhalt : {QByteArray("LOKAL/P\r\n"), QByteArray("LOKAL/P\r\n\r\n")}) {
        testutil::writeFile(fuhrpini, inhalt);
        StartFehler f;
        EXPECT_FALSE(starten(&f)) << inhalt.toStdString();
        EXPECT_EQ(f.meldung, "Keine Verbindung zur Datenbank, Fehlercode: ");
        EXPECT_TRUE(f.ursache.contains("Zeile 2")) << f.ursache.toStdString();
    }

    // The fixture's databases lie in Tevano/Datenbk beside Fuhrpini.txt.
    testutil::writeFile(fuhrpini, "LOKAL/P\r\nDatenbk\r\n");
    StartFehler f;
    const auto v = starten(&f);
    ASSERT_TRUE(v) << f.ursache.toStdString();
    // Canonical paths are compared, because the two may be spelled differently and still mean the
    // same file.
    EXPECT_EQ(QFileInfo(v->orte.hauptdatenbank).canonicalFilePath(),
              QFileInfo(db.hauptPfad()).canonicalFilePath());
    EXPECT_EQ(QFileInfo(v->orte.privatdatenbank).canonicalFilePath(),
              QFileInfo(db.privatPfad()).canonicalFilePath());
}

TEST(DatabaseLocations, LokalPFolderRelativeToTheConfigurationFile) {
    // These folders need not exist, as only the resulting paths are compared. tempPath is absolute
    // on each platform, so the same holds for konfig.
    const QString konfig = QDir::toNativeSeparators(QDir::tempPath() + "/pub/Tevano") + S;
    const auto orte = [&](const QString& zeile2) {
        return DatenbankorteErmitteln({"LOKAL/P", zeile2, "", "", ""}, "", "", konfig);
    };
    EXPECT_EQ(orte("Daten").hauptdatenbank, konfig + "Daten" + S + "FUHRPARK.GDB");
    EXPECT_EQ(orte("Daten").privatdatenbank, konfig + "Daten" + S + "FUHRPARKPRV.GDB");
    EXPECT_TRUE(orte("Daten").fehler.isEmpty());
    // An absolute folder is used as it stands, without the configuration file's folder in front.
    const QString absolut = QDir::toNativeSeparators(QDir::tempPath() + "/anderswo");
    EXPECT_EQ(orte(absolut).hauptdatenbank, absolut + S + "FUHRPARK.GDB");
    EXPECT_TRUE(orte("").hauptdatenbank.isEmpty());
    EXPECT_FALSE(orte("").fehler.isEmpty());
}

TEST_F(StartTest, AServerThatDoesNotAnswer) {
    // Port 1 on the loopback address: nobody listens there.
    testutil::writeFile(db.oeffentlich() + "Tevano/Fuhrpini.txt",
                        "127.0.0.1/1\r\n/daten/FUHRPARK.GDB\r\n");
    StartFehler f;
    EXPECT_FALSE(starten(&f));
    EXPECT_EQ(f.meldung, "Keine Verbindung zur Datenbank, Fehlercode: ");
}

// The command line reports start-up failures and refuses to overwrite.
QString cli(const QStringList& args, const QString& pub, int* rc, QString* err = nullptr) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // Set for the child process only, so the environment of the test process needs no guard.
    env.insert("TEVANO_PUBLIC_DIR", pub);
    p.setProcessEnvironment(env);
    p.start(FUHRPARK_CLI_PATH, args);
    // Exit code and output are read after the process has ended, when both are complete. The limit
    // is one minute.
    p.waitForFinished(60000);
    *rc = p.exitCode();
    // Each call that passes err replaces its content, so a test can use one variable for several
    // runs.
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Equal checksums before and after a command show that the file's content was left as it was.
QByteArray pruefsumme(const QString& pfad) {
    QFile f(pfad);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(InitDb, CreatesBothOnceAndNeverTouchesAnExistingFile) {
    QTemporaryDir dir;
    const QString pub = dir.path();
    int rc = 0;
    QString err;
    // No configuration file exists yet. Exit code 1 stands for a command that failed, 2 further
    // down for a call with wrong arguments.
    cli({"info"}, pub, &rc, &err);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(err.startsWith(
        "Fuhrpini.txt - Datei wurde nicht gefunden - Programm kannn nicht gestartet werden\n"))
        << err.toStdString();

    testutil::writeFile(dir.filePath("Tevano/Fuhrpini.txt"), "lokal/c\r\n");
    cli({"init-db", "--arbeitsplatz", "PLATZ-1"}, pub, &rc, &err);
    ASSERT_EQ(rc, 0) << err.toStdString();
    QString out = cli({"info"}, pub, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(out.contains("Arbeitsplatz: PLATZ-1")) << out.toStdString();

    const QString haupt = dir.filePath("Tevano/Datenbk/FUHRPARK.GDB");
    // Taken after info has run, and compared again below before info runs once more. Reading
    // starts transactions, which Firebird counts in the database file itself, so a run in between
    // could change the checksum.
    const QByteArray vorher = pruefsumme(haupt);
    cli({"init-db"}, pub, &rc, &err);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(err.contains("bereits vorhanden")) << err.toStdString();
    EXPECT_EQ(pruefsumme(haupt), vorher);

    // A second workstation's private database only.
    QFile::remove(dir.filePath("Tevano/Datenbk/FUHRPARKPRV.GDB"));
    cli({"init-db", "--nur-privat", "--arbeitsplatz", "PLATZ-2"}, pub, &rc, &err);
    EXPECT_EQ(rc, 0) << err.toStdString();
    EXPECT_EQ(pruefsumme(haupt), vorher);
    out = cli({"info"}, pub, &rc);
    EXPECT_TRUE(out.contains("Arbeitsplatz: PLATZ-2")) << out.toStdString();

    cli({"init-db", "--unsinn"}, pub, &rc, &err);
    EXPECT_EQ(rc, 2);
}

// info repeats the warning of the log about a password file others may
// read; the log has it once.
TEST(Info, WarnsOfAPasswordFileOthersMayRead) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "permission bits only";
#endif
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    db.haupt().close();
    db.privat().close();
    // The file holds no password line. The warning depends on the permissions of the file and not
    // on its entries.
    const QString datei = testutil::writeFile(db.oeffentlich() + "Tevano/Datenbank.ini",
                                              "[Datenbank]\nBenutzer=SYSDBA\n");
    ASSERT_TRUE(QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther));
    int rc = 0;
    QString err;
    QString out = cli({"info"}, db.oeffentlich(), &rc, &err);
    EXPECT_EQ(rc, 0) << err.toStdString();
    const QString warnung = AnmeldedateiWarnung(db.oeffentlich());
    ASSERT_FALSE(warnung.isEmpty());
    EXPECT_TRUE(out.contains("Warnung: " + warnung + "\n")) << out.toStdString();
    // The line in the standard output is expected in addition to the one in the log, which goes to
    // the error output and must not repeat itself.
    EXPECT_EQ(err.count(warnung), 1) << err.toStdString();

    ASSERT_TRUE(QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    out = cli({"info"}, db.oeffentlich(), &rc, &err);
    EXPECT_EQ(rc, 0) << err.toStdString();
    EXPECT_FALSE(out.contains("Warnung")) << out.toStdString();
    // The warning ends in a chmod command, so this word stands for the whole text.
    EXPECT_FALSE(err.contains("chmod")) << err.toStdString();
}

// Nothing is created where an empty folder line would point.
TEST(InitDb, LokalPWithoutAFolderCreatesNothing) {
    QTemporaryDir dir;
    testutil::writeFile(dir.filePath("Tevano/Fuhrpini.txt"), "LOKAL/P\r\n");
    int rc = 0;
    QString err;
    const QString out = cli({"init-db"}, dir.path(), &rc, &err);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(err.startsWith("Keine Verbindung zur Datenbank, Fehlercode: "))
        << err.toStdString();
    EXPECT_TRUE(err.contains("Zeile 2")) << err.toStdString();
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();

    // A relative folder is made beside Fuhrpini.txt.
    testutil::writeFile(dir.filePath("Tevano/Fuhrpini.txt"), "LOKAL/P\r\nDaten\r\n");
    cli({"init-db"}, dir.path(), &rc, &err);
    EXPECT_EQ(rc, 0) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Tevano/Daten/FUHRPARK.GDB")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Tevano/Daten/FUHRPARKPRV.GDB")));
}

// The workstation name owns the bookings: a name that would be stored other
// than given (empty, changed into "?", cut) is refused before anything is
// created.
TEST(InitDb, RefusesAWorkstationNameTheDatabaseWouldNotKeepAsGiven) {
    QTemporaryDir dir;
    const QString pub = dir.path();
    testutil::writeFile(dir.filePath("Tevano/Fuhrpini.txt"), "LOKAL/C\r\n");
    // Blanks alone count as an empty name. Of "Łódź-1" only Ł and ź are reported, because
    // Windows-1252 contains ó. The car is one character but two units of a QString and has to be
    // reported whole. 31 characters are one too many.
    const std::pair<QString, QString> faelle[] = {
        {"", "Der Name des Arbeitsplatzes darf nicht leer sein."},
        {"   ", "Der Name des Arbeitsplatzes darf nicht leer sein."},
        {QString::fromUtf8("Łódź-1"),
         QString::fromUtf8("Der Name des Arbeitsplatzes enthält Zeichen, die die private "
                           "Datenbank nicht speichern kann: Łź")},
        {QString::fromUtf8("Platz 🚗"),
         QString::fromUtf8("Der Name des Arbeitsplatzes enthält Zeichen, die die private "
                           "Datenbank nicht speichern kann: 🚗")},
        {QString(31, 'P'),
         QString::fromUtf8("Der Text für das Feld Arbeitsplatz ist länger als 30 Zeichen.")},
        {QString(10000, 'P'),
         QString::fromUtf8("Der Text für das Feld Arbeitsplatz ist länger als 30 Zeichen.")},
    };
    for (const auto& [name, meldung] : faelle) {
        // Cut to 40 characters, or the name of 10000 would fill the output of a failed test.
        SCOPED_TRACE(name.left(40).toStdString());
        int rc = 0;
        QString err;
        const QString out = cli({"init-db", "--arbeitsplatz", name}, pub, &rc, &err);
        EXPECT_EQ(rc, 2) << err.toStdString();
        EXPECT_TRUE(err.startsWith(meldung + "\nAufruf: fuhrpark-cli init-db"))
            << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Tevano/Datenbk/FUHRPARK.GDB")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Tevano/Datenbk/FUHRPARKPRV.GDB")));
    }
    // Umlauts and 30 characters are kept as given.
    const QString name = QString::fromUtf8("Büro Süd ") + QString(21, 'x');
    int rc = 0;
    QString err;
    cli({"init-db", "--arbeitsplatz", name}, pub, &rc, &err);
    ASSERT_EQ(rc, 0) << err.toStdString();
    EXPECT_TRUE(cli({"info"}, pub, &rc).contains("Arbeitsplatz: " + name + "\n"));
}

} // namespace
