#include "ui/Dateioeffner.h"

#include <QDesktopServices>
#include <QFileInfo>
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

Dateioeffner& oeffner() {
    static Dateioeffner o = desktopOeffnen;
    return o;
}

} // namespace

bool dateiMitStandardprogrammOeffnen(const QString& pfad) {
    return oeffner()(pfad);
}

bool dateiAnStelleOeffnen(const QString& pfad, const QString& anker) {
    return oeffner()(pfad + QLatin1Char('#') + anker);
}

Dateioeffner setDateioeffner(Dateioeffner neu) {
    Dateioeffner alt = oeffner();
    oeffner() = neu ? std::move(neu) : Dateioeffner(desktopOeffnen);
    return alt;
}
