/*
 * Finds, loads and saves the help text. Search and save take the path in the public folder from
 * the same function, so a saved text is the first one found afterwards. Conversion from and to RTF
 * is left to rtfLesen and rtfSchreiben.
 */
#include "help/Hilfetext.h"

#include "base/Dateilesen.h"
#include "base/Zieldatei.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kName = QStringLiteral("Hilfe.rtf");
}

QString HilfedateiDerInstallation(const QString& oeffentlich) {
    // QDir of an empty string is the current directory, so without this check the path would
    // depend on where the program was started.
    if (oeffentlich.isEmpty())
        return {};
    return QDir(oeffentlich).filePath(QStringLiteral("Tevano/") + kName);
}

QString HilfedateiFinden(const QString& oeffentlich, const QString& programmverzeichnis) {
    // The order of this list is the order of preference; an unknown folder adds no entry.
    QStringList orte;
    if (const QString eigene = HilfedateiDerInstallation(oeffentlich); !eigene.isEmpty())
        orte << eigene;
    if (!programmverzeichnis.isEmpty()) {
        const QDir programm(programmverzeichnis);
        orte << programm.filePath(kName)
             << programm.filePath(QStringLiteral("../share/tevano-fuhrpark/") + kName);
    }
    // cleanPath takes out the "..": bin/../share becomes share.
    for (const QString& ort : orte)
        if (QFileInfo(ort).isFile())
            return QDir::cleanPath(ort);
    return {};
}

std::optional<RtfDokument> HilfetextLesen(const QString& datei, QString* fehler) {
    const auto inhalt = DateiLesen(datei, Dateiart::Hilfetext, fehler);
    if (!inhalt)
        return std::nullopt;
    // rtfLesen accepts any bytes, so only a failed file read gives nullopt.
    return rtfLesen(*inhalt);
}

bool HilfetextSpeichern(const QString& oeffentlich, const RtfDokument& text, QString* fehler) {
    const QString datei = HilfedateiDerInstallation(oeffentlich);
    if (datei.isEmpty()) {
        if (fehler)
            *fehler = QStringLiteral("Der Hilfetext kann nicht gespeichert werden: der öffentliche "
                                     "Dokumentenordner ist nicht bekannt.");
        return false;
    }
    const QString ordner = QFileInfo(datei).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(ordner)) {
        if (fehler)
            *fehler = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.")
                          .arg(QDir::toNativeSeparators(ordner));
        return false;
    }
    return dateiSchreiben(datei, rtfSchreiben(text), fehler);
}
