/*
 * Writes random but plausible bookings for one vehicle at a time into DISPOSITION. A day cursor
 * walks through the window around today; each pass draws the kind of trip, its times, a driver and
 * the texts, inserts one row and moves the cursor past the trip's end. No overlap test is run, so
 * the cursor alone keeps bookings apart.
 */
#include "disposition/DemoBuchungen.h"

#include <QDateTime>
#include <QTime>

namespace demo {

// Both vectors are held by reference and must outlive this object.
BuchungsSchreiber::BuchungsSchreiber(Kontext& k, const std::vector<Fahrer>& fahrer,
                                     const std::vector<int>& poolnutzer)
    : Schreiber(k), fahrer_(fahrer), poolnutzer_(poolnutzer),
      disposition_(c_, t_, QStringLiteral("DISPOSITION"),
                   spalten({"KENNZEICHEN", "DATUM_VON", "UHRZEIT_VON", "DATUM_BIS", "UHRZEIT_BIS",
                            "DATUM_UHRZEIT_VON", "DATUM_UHRZEIT_BIS", "BESITZER", "BEMERKUNG1",
                            "BEMERKUNG2", "BEMERKUNG3", "BEMERKUNG4", "BEMERKUNG5", "FAHRER"})) {}

// Bookings of a pool vehicle from six weeks back to six weeks ahead. The
// next one always starts on a later day than the last one ends, so two
// bookings never share a moment.
void BuchungsSchreiber::buchungen(const Fahrzeug& f) {
    QDate tag = heute_.addDays(-42 + z_.zahl(0, 3));
    const QDate bis = heute_.addDays(42);
    static const char* const touren[] = {"Tour Nord", "Tour Süd", "Tour Ost", "Tour West",
                                         "Tour Innenstadt"};
    while (tag <= bis) {
        if (tag.dayOfWeek() >= 6) {
            // Saturday (6) moves on 2 days and Sunday (7) 1 day, both to Monday. The loop
            // condition is then tested again, as that Monday may lie past the last day.
            tag = tag.addDays(8 - tag.dayOfWeek());
            continue;
        }
        const int art = z_.zahl(0, 99);
        QDate ende = tag;
        QTime von, nach;
        if (art < 55) {
            // A draw of 10 gives 7:00 plus 150 minutes, 9:30, still well before the earliest end
            // at 15:00.
            von = QTime(7, 0).addSecs(60 * 15 * z_.zahl(0, 10));
            nach = QTime(15, 0).addSecs(60 * 15 * z_.zahl(0, 16));
        } else if (art < 80) {
            const bool vormittag = z_.prozent(50);
            von = vormittag ? QTime(8, 0) : QTime(13, 0);
            nach = vormittag ? QTime(12, 0) : QTime(17, 30);
        } else {
            // Only the start is kept off weekends; the end may fall on one, or up to four days
            // past the window.
            ende = tag.addDays(z_.zahl(1, 4));
            von = QTime(7, 0).addSecs(60 * 30 * z_.zahl(0, 6));
            nach = QTime(16, 0).addSecs(60 * 30 * z_.zahl(0, 6));
        }
        // The pool users are indexes into the driver list, so each must be valid there.
        const Fahrer& fahrer =
            z_.prozent(75) ? fahrer_[size_t(z_.aus(poolnutzer_))] : z_.aus(fahrer_);
        Einfueger& d = disposition_;
        d(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("DATUM_VON"), tag)(
            QStringLiteral("UHRZEIT_VON"), von)(QStringLiteral("DATUM_BIS"),
                                                ende)(QStringLiteral("UHRZEIT_BIS"), nach);
        // Built from the same values as the separate columns, so both forms agree. UTC has no
        // clock change that could shift a time.
        d(QStringLiteral("DATUM_UHRZEIT_VON"), QDateTime(tag, von, Qt::UTC))(
            QStringLiteral("DATUM_UHRZEIT_BIS"), QDateTime(ende, nach, Qt::UTC));
        // Tuesday trips were booked at the reception's workstation.
        d(QStringLiteral("BESITZER"), tag.dayOfWeek() == 2 ? QStringLiteral("EMPFANG") : besitzer_);
        d(QStringLiteral("BEMERKUNG1"), u(z_.aus(kZwecke)))(QStringLiteral("BEMERKUNG2"),
                                                            u(z_.aus(kZiele)));
        if (z_.prozent(20))
            d(QStringLiteral("BEMERKUNG3"), u("Schlüssel am Empfang abholen"));
        if (z_.prozent(30))
            d(QStringLiteral("BEMERKUNG4"), u(z_.aus(touren)));
        d(QStringLiteral("BEMERKUNG5"), u(kGruppen[fahrer.gruppe].kostenstelle));
        d(QStringLiteral("FAHRER"), fahrer.name);
        d.ausfuehren();
        // Counted from the end, not the start, and by at least one day: with 0 a trip at 7:00
        // could begin before the previous one ends that afternoon.
        tag = ende.addDays(z_.zahl(1, 4));
    }
}

} // namespace demo
