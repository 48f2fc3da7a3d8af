#include "support/TestDatenbanken.h"

#include "data/Datenbanken.h"
#include "support/TestUtil.h"

#include <QDir>

TestDatenbanken::TestDatenbanken() {
    try {
        QDir().mkpath(dir_.filePath(QStringLiteral("public/Tevano/Datenbk")));
        QDir().mkpath(dir_.filePath(QStringLiteral("programm")));
        testutil::writeFile(dir_.filePath(QStringLiteral("public/Tevano/Fuhrpini.txt")),
                            "LOKAL/C\r\n\r\n");
        datenbanken::HauptdatenbankAnlegen(testutil::embedded(hauptPfad()));
        datenbanken::PrivatdatenbankAnlegen(testutil::embedded(privatPfad(), fb::Charset::Win1252),
                                            QStringLiteral("TESTPLATZ"));
        haupt_ = fb::Connection::attach(testutil::embedded(hauptPfad()));
        privat_ = fb::Connection::attach(testutil::embedded(privatPfad(), fb::Charset::Win1252));
    } catch (const fb::Error& e) {
        fehler_ = e.text();
    }
}

QString TestDatenbanken::oeffentlich() const {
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
