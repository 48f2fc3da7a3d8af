/*
 * Builds the German legend for the colours and marks of due dates, with the installation's own
 * margins in the text. Terminschwellen::von takes margins and workshop mode from a
 * Terminverwaltung, fuer words them one by one, and the two line methods join the results.
 */
#include "duedates/Terminlegende.h"

#include "base/Format.h"

namespace {

// The plural is the dative that "in höchstens" and "seit mindestens" require; 0 takes it as well.
QString tage(int n) {
    return n == 1 ? QStringLiteral("1 Tag") : QStringLiteral("%1 Tagen").arg(n);
}

QString km(int n) {
    return ZahlAlsText(n, 0, true) + QStringLiteral(" km");
}

} // namespace

QString UeberwachterZeitraum(const QDate& beginn, const QDate& stichtag) {
    return QStringLiteral("überwacht: ") + KurzesDatum(beginn) + QStringLiteral(" – ") +
           KurzesDatum(stichtag);
}

// Passed by position: the order must match Terminschwellen, pre-warning before overrun and days
// before kilometres.
Terminschwellen Terminschwellen::von(const Terminverwaltung& tv) {
    return {tv.VorwarnzeitTage, tv.VorwarnungKm, tv.UeberziehungTage, tv.UeberziehungKm,
            tv.AktuellerWerkstattmodus()};
}

Terminlegende Terminlegende::fuer(const Terminschwellen& s) {
    Terminlegende l;
    // The classes are rated against today and the vehicle's reading, with
    // the margins of the installation.
    l.vorwarnung = QStringLiteral("Vorwarnzeit: fällig in höchstens ") + tage(s.vorwarnzeitTage) +
                   QStringLiteral(" bzw. ") + km(s.vorwarnungKm);
    // Covers what lies between the other two classes: with an overrun margin of 7 days, a date 3
    // days past belongs here.
    l.faellig = QStringLiteral("fällig, noch nicht überzogen");
    l.ueberzogen = QStringLiteral("überzogen: seit mindestens ") + tage(s.ueberziehungTage) +
                   QStringLiteral(" bzw. ") + km(s.ueberziehungKm) + QStringLiteral(" fällig");
    l.info = QStringLiteral("* Termin-Informationen vorhanden");
    switch (s.werkstatt) {
    case Werkstattmodus::Heute:
        l.werkstatt = QStringLiteral("! Werkstatt-Termin heute vereinbart");
        break;
    case Werkstattmodus::Morgen:
        l.werkstatt = QStringLiteral("! Werkstatt-Termin morgen vereinbart");
        break;
    case Werkstattmodus::SiebenTage:
        l.werkstatt = QStringLiteral("! Werkstatt-Termin in den nächsten 7 Tagen vereinbart");
        break;
    }
    return l;
}

QString Terminlegende::zeichenzeile() const {
    return QStringLiteral("Zeichen: ") + info + QStringLiteral(" · ") + werkstatt;
}

QString Terminlegende::farbenzeile() const {
    return QStringLiteral("Farben im Fenster: grün = ") + vorwarnung +
           QStringLiteral(" · ohne Farbe = ") + faellig + QStringLiteral(" · gelb = ") + ueberzogen;
}
