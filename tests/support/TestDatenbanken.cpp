/*
 * Gives each test its own copies of a main and a private database, taken from a template pair that
 * is found or built once per process. The constructor creates the folders and Fuhrpini.txt, copies
 * both files and then attaches to the copies. A database error or failed copy is kept as text in
 * fehler_ instead of being thrown, so ok() comes before any use of the connections.
 */
#include "support/TestDatenbanken.h"

#include "data/Datenbanken.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>

namespace {

// Building a pair from the DDL takes seconds; every test gets a copy of one
// pair built once per test program instead.
struct Vorlage {
    // Removed together with the static object at program exit, so a pair built here lasts for the
    // whole run.
    QTemporaryDir dir;
    QString haupt, privat, fehler;
    Vorlage() {
        // A pair prepared for the whole test run, when there is one.
        const QString fertig = qEnvironmentVariable("FUHRPARK_TEST_VORLAGE");
        haupt = fertig + QStringLiteral("/FUHRPARK.GDB");
        privat = fertig + QStringLiteral("/FUHRPARKPRV.GDB");
        // Both files must be there, otherwise a new pair is built. The test for an empty variable
        // is needed because the paths would then be /FUHRPARK.GDB and /FUHRPARKPRV.GDB in the root
        // folder.
        if (!fertig.isEmpty() && QFile::exists(haupt) && QFile::exists(privat))
            return;
        haupt = dir.filePath(QStringLiteral("FUHRPARK.GDB"));
        privat = dir.filePath(QStringLiteral("FUHRPARKPRV.GDB"));
        try {
            datenbanken::HauptdatenbankAnlegen(testutil::embedded(haupt));
            datenbanken::PrivatdatenbankAnlegen(testutil::embedded(privat, fb::Charset::Win1252),
                                                QStringLiteral("TESTPLATZ"));
            // Without forced writes the database need not wait for the disk at each page write.
            // Firebird keeps this setting in the database file, so the copies inherit it.
            fb::Connection::setForcedWrites(testutil::embedded(haupt), false);
            fb::Connection::setForcedWrites(testutil::embedded(privat, fb::Charset::Win1252),
                                            false);
        } catch (const fb::Error& e) {
            fehler = e.text();
        }
    }
};

const Vorlage& vorlage() {
    // Built on the first call. A failed build stays in fehler, and later tests report the same
    // text without trying again.
    static Vorlage v;
    return v;
}

} // namespace

TestDatenbanken::TestDatenbanken() {
    try {
        // Has to come before the copying, as QFile::copy creates no folders.
        QDir().mkpath(dir_.filePath(QStringLiteral("public/Tevano/Datenbk")));
        QDir().mkpath(dir_.filePath(QStringLiteral("programm")));
        testutil::writeFile(dir_.filePath(QStringLiteral("public/Tevano/Fuhrpini.txt")),
                            "LOKAL/C\r\n\r\n");
        const Vorlage& v = vorlage();
        if (!v.fehler.isEmpty()) {
            fehler_ = v.fehler;
            return;
        }
        if (!QFile::copy(v.haupt, hauptPfad()) || !QFile::copy(v.privat, privatPfad())) {
            fehler_ = QStringLiteral("Datenbankvorlage konnte nicht kopiert werden");
            return;
        }
        haupt_ = fb::Connection::attach(testutil::embedded(hauptPfad()));
        // Uses the character set the private database was created with; the main database takes
        // the Utf8 default.
        privat_ = fb::Connection::attach(testutil::embedded(privatPfad(), fb::Charset::Win1252));
    } catch (const fb::Error& e) {
        fehler_ = e.text();
    }
}

QString TestDatenbanken::oeffentlich() const {
    // The closing separator is part of the result: hauptPfad and privatPfad append to it directly.
    return QDir::toNativeSeparators(dir_.filePath(QStringLiteral("public"))) + QDir::separator();
}

QString TestDatenbanken::programmverzeichnis() const {
    return QDir::toNativeSeparators(dir_.filePath(QStringLiteral("programm"))) + QDir::separator();
}

QString TestDatenbanken::hauptPfad() const {
    return oeffentlich() + QStringLiteral("Tevano/Datenbk/FUHRPARK.GDB");
}

QString TestDatenbanken::privatPfad() const {
    return oeffentlich() + QStringLiteral("Tevano/Datenbk/FUHRPARKPRV.GDB");
}
