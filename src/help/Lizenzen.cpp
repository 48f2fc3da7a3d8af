#include "help/Lizenzen.h"

#include "fb/Firebird.h"

#include <QFileInfo>

#include <sodium.h>
#include <xlsxwriter.h>

std::vector<Bibliothekslizenz> Bibliothekslizenzen() {
    // The table is built anew on each call. Qt and libsodium are asked for their version at run
    // time, whereas LXW_VERSION is fixed when the program is compiled and so names the version of
    // the header. The entry for nlohmann/json has an empty version, which the about box leaves
    // out.
    return {
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion()),
         QStringLiteral("GNU LGPL 3.0 (einzelne Teile GPL 3.0 und weitere freie Lizenzen)"),
         QStringLiteral("Qt wird als gemeinsam genutzte Bibliothek geladen und darf durch eine "
                        "andere, verträgliche Fassung ersetzt werden; der Quelltext von Qt ist "
                        "frei erhältlich."),
         QStringLiteral("libqt6core6")},
        {QStringLiteral("Firebird-Client (libfbclient)"), fb::clientVersion(),
         QStringLiteral("InterBase Public License 1.0 und Initial Developer's Public License 1.0"),
         QStringLiteral("Beide Lizenzen folgen der Mozilla Public License 1.1: die Bibliothek "
                        "darf mit eigenen Programmen weitergegeben werden, Änderungen an ihr "
                        "selbst bleiben offen."),
         QStringLiteral("libfbclient2")},
        {QStringLiteral("libxlsxwriter"), QStringLiteral(LXW_VERSION),
         QStringLiteral("BSD-Lizenz mit zwei Klauseln (enthaltene Teile: zlib-Lizenz, gemeinfrei)"),
         QStringLiteral("Freie Nutzung und Weitergabe, solange der Urheberrechtsvermerk und der "
                        "Haftungsausschluss erhalten bleiben."),
         QStringLiteral("libxlsxwriter4")},
        {QStringLiteral("libsodium"), QString::fromLatin1(sodium_version_string()),
         QStringLiteral("ISC-Lizenz"),
         QStringLiteral("Freie Nutzung, Änderung und Weitergabe mit dem Urheberrechtsvermerk; "
                        "ohne Gewähr."),
         QStringLiteral("libsodium23")},
        {QStringLiteral("nlohmann/json"), QString(), QStringLiteral("MIT-Lizenz"),
         QStringLiteral("Im Befehlszeilenprogramm für die JSON-Ausgabe enthalten; freie Nutzung "
                        "und Weitergabe mit dem Urheberrechtsvermerk, ohne Gewähr."),
         QStringLiteral("nlohmann-json3-dev")},
    };
}

QString Lizenzdatei(const Bibliothekslizenz& b) {
    const QString datei = QStringLiteral("/usr/share/doc/%1/copyright").arg(b.paket);
    return QFileInfo(datei).isFile() ? datei : QString();
}
