/*
 * Turns macros fixed at compile time into the version and build-day texts; Versionszeile builds on
 * Programmversion, which builds on Projektversion, so a changed project number reaches all three
 * without a second edit.
 */
#include "base/Programmversion.h"

#include "FuhrparkVersion.h"

QString Projektversion() {
    return QStringLiteral(FUHRPARK_VERSION);
}

QString Programmversion() {
    const QString git = QStringLiteral(FUHRPARK_GIT_BESCHREIBUNG);
    // A tag that names just the project version adds nothing.
    if (git.isEmpty() || git == Projektversion() || git == QLatin1Char('v') + Projektversion())
        return Projektversion();
    return Projektversion() + QStringLiteral(" (") + git + QLatin1Char(')');
}

QString Erstellungsdatum() {
    return QStringLiteral(FUHRPARK_ERSTELLUNGSDATUM);
}

QString Versionszeile(const QString& programm) {
    return programm + QLatin1Char(' ') + Programmversion();
}
