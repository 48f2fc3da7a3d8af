// Builds the database pair that the tests copy (see TestDatenbanken), once
// per test run instead of once per test program.
#include "data/Datenbanken.h"
#include "support/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: testdb_vorlage VERZEICHNIS\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    const QString haupt = dir.filePath(QStringLiteral("FUHRPARK.GDB"));
    const QString privat = dir.filePath(QStringLiteral("FUHRPARKPRV.GDB"));
    QFile::remove(haupt);
    QFile::remove(privat);
    try {
        datenbanken::HauptdatenbankAnlegen(testutil::embedded(haupt));
        datenbanken::PrivatdatenbankAnlegen(testutil::embedded(privat, fb::Charset::Win1252),
                                            QStringLiteral("TESTPLATZ"));
        // Test databases live in temporary folders; waiting for the disk on
        // every page would only slow the tests down.
        fb::Connection::setForcedWrites(testutil::embedded(haupt), false);
        fb::Connection::setForcedWrites(testutil::embedded(privat, fb::Charset::Win1252), false);
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
