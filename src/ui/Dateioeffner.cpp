/*
 * Sends each request to open a file through one replaceable function, which starts out as the
 * desktop's own opener.
 */
#include "ui/Dateioeffner.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

bool desktopOeffnen(const QString& pfad) {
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

Dateioeffner setDateioeffner(Dateioeffner neu) {
    // Copied before the assignment, so the caller can put it back.
    Dateioeffner alt = oeffner();
    oeffner() = neu ? std::move(neu) : Dateioeffner(desktopOeffnen);
    return alt;
}
