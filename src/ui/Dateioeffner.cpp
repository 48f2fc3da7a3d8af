#include "ui/Dateioeffner.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

bool desktopOeffnen(const QString& pfad) {
    // "datei#anker" from dateiAnStelleOeffnen, unless a file has that name.
    const qsizetype raute = pfad.lastIndexOf(QLatin1Char('#'));
    if (raute > 0 && !QFileInfo::exists(pfad) && QFileInfo::exists(pfad.left(raute))) {
        QUrl url = QUrl::fromLocalFile(pfad.left(raute));
        url.setFragment(pfad.mid(raute + 1));
        return QDesktopServices::openUrl(url);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(pfad));
}

#if defined(Q_OS_WIN)
// The shell reports a missing association itself: openUrl fails then.
bool desktopProgrammSuchen(const QString&) {
    return true;
}
#else
// xdg-open starts detached and reports success even when it finds no
// program, so the file type's default application is asked for first. The
// type's ancestors count too (a CSV file opens in a text editor).
bool desktopProgrammSuchen(const QString& pfad) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        // Without the desktop's tools no file opens; with a launcher of its
        // own the desktop decides.
        return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty() ||
               !qEnvironmentVariableIsEmpty("BROWSER");
    const QMimeType art = QMimeDatabase().mimeTypeForFile(pfad);
    QStringList arten{art.name()};
    arten << art.allAncestors();
    for (const QString& name : arten) {
        QProcess p;
        p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), name});
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(1000);
            qCWarning(lcOberflaeche) << "xdg-mime gave no answer for" << name;
            return true;
        }
        if (!QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().isEmpty())
            return true;
    }
    return false;
}
#endif

Dateioeffner& oeffner() {
    static Dateioeffner o = desktopOeffnen;
    return o;
}

Programmsuche& suche() {
    static Programmsuche s = desktopProgrammSuchen;
    return s;
}

} // namespace

bool dateiMitStandardprogrammOeffnen(const QString& pfad) {
    return oeffner()(pfad);
}

bool dateiAnStelleOeffnen(const QString& pfad, const QString& anker) {
    return oeffner()(pfad + QLatin1Char('#') + anker);
}

Dateioeffner setDateioeffner(Dateioeffner neu) {
    // Copied before the assignment, so the caller can put it back.
    Dateioeffner alt = oeffner();
    oeffner() = neu ? std::move(neu) : Dateioeffner(desktopOeffnen);
    return alt;
}

Programmsuche setProgrammsuche(Programmsuche neu) {
    Programmsuche alt = suche();
    suche() = neu ? std::move(neu) : Programmsuche(desktopProgrammSuchen);
    return alt;
}

bool programmFuerDatei(const QString& pfad) {
    return suche()(pfad);
}

QString keinProgrammText(const QString& pfad) {
    const QString endung = QFileInfo(pfad).suffix();
    const QString art = endung.isEmpty()
                            ? QStringLiteral("Dateien ohne Endung")
                            : QStringLiteral("Dateien der Art \".%1\"").arg(endung.toLower());
    return QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: Auf diesem Rechner ist "
                          "kein Programm für %2 eingerichtet.\r\rTIP: Installieren Sie ein "
                          "Programm zum Anzeigen solcher Dateien oder ordnen Sie dem Dateityp "
                          "in den Systemeinstellungen ein Programm zu.")
        .arg(QDir::toNativeSeparators(pfad), art);
}

bool dateiFuerBenutzerOeffnen(const QString& pfad, Dialogdienst& dialoge,
                              const QString& fehlertext) {
    if (!programmFuerDatei(pfad)) {
        qCWarning(lcOberflaeche) << "no program for" << pfad;
        dialoge.information(keinProgrammText(pfad));
        return false;
    }
    if (!dateiMitStandardprogrammOeffnen(pfad)) {
        dialoge.fehler(fehlertext + QLatin1Char('\r') + QDir::toNativeSeparators(pfad));
        return false;
    }
    return true;
}
