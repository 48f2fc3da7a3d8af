/*
 * Resets booking records and brings dates, times and database timestamps into the one form in
 * which bookings are compared: UTC date-times built from the plain wall-clock fields, invalid as
 * soon as a part is invalid.
 */
#include "disposition/Dispositionsdaten.h"

QDate Grundstellungsdatum() {
    return QDate(1900, 1, 1);
}

void TDispositionsdaten::Grundstellung() {
    Kennzeichen.clear();
    Info.clear();
    Fahrer.clear();
    Bemerkung1.clear();
    Bemerkung2.clear();
    Bemerkung3.clear();
    Bemerkung4.clear();
    Bemerkung5.clear();
    Arbeitsplatz.clear();
    DatumVon = DatumBis = Grundstellungsdatum();
    // The time-of-day part of 1 January 1900.
    UhrzeitVon = UhrzeitBis = QTime(0, 0);
}

QDateTime DatumMitUhrzeit(const QDate& datum, const QTime& uhrzeit) {
    if (!datum.isValid() || !uhrzeit.isValid())
        return {};
    return QDateTime(datum, uhrzeit, Qt::UTC);
}

QDateTime Zeitstempel(const QDateTime& ausDatenbank) {
    if (!ausDatenbank.isValid())
        return {};
    // Keeps the date and clock digits and only labels them UTC; converting with toUTC() would
    // shift the hour by the zone's offset.
    return QDateTime(ausDatenbank.date(), ausDatenbank.time(), Qt::UTC);
}

QTime GanzeMinute(const QTime& uhrzeit) {
    if (!uhrzeit.isValid())
        return uhrzeit;
    return QTime(uhrzeit.hour(), uhrzeit.minute());
}

Dispositionsdaten::Dispositionsdaten() {
    DispositionsStruktur.Grundstellung();
    DispositionsStruktur_Alt.Grundstellung();
}
