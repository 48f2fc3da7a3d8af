/*
 * Fills the due slots of demo vehicles with random odometer readings and dates, a few of them
 * overdue or due soon. termineSchreiben sets the slots on the vehicle inserter it is given and
 * leaves executing that one to its caller. For a slot within the pre-warning range it calls
 * termininfo, which may write a workshop appointment as a row of its own at once.
 */
#include "duedates/DemoTermine.h"

namespace demo {

TerminSchreiber::TerminSchreiber(Kontext& k)
    : Schreiber(k),
      termininfo_(c_, t_, QStringLiteral("TERMININFO"),
                  spalten({"KENNZEICHEN", "TERMINNAME", "TERMINWERT", "TERMIN_VEREINBART",
                           "UHRZEIT_VEREINBART", "TERMIN_VEREINBART_BIS", "UHRZEIT_VEREINBART_BIS",
                           "FREIFELD1", "FREIFELD2", "FREIFELD3", "FREIFELD4", "TERMINMEMO"})) {}

bool TerminSchreiber::slotPasst(const Fahrzeug& f, int slot) const {
    // Checks that do not exist for every vehicle, recognised by the
    // delivered slot names.
    const QString& name = e_.terminName[slot];
    const bool elektro = f.modell->antrieb == Antrieb::Elektro;
    // The match is on part of the slot name, so a slot whose name has none of these words fits
    // each vehicle.
    if (elektro && (name.contains(u("Öl")) || name.contains(QLatin1String("Zahnriemen"))))
        return false;
    if (name.contains(QLatin1String("Tachograph")))
        return f.modell->klasse == Klasse::Transporter;
    return true;
}

void TerminSchreiber::termineSchreiben(const Fahrzeug& f, Einfueger& stammdaten) {
    Einfueger& s = stammdaten;
    for (int i = 1; i <= e_.kmTermine; ++i) {
        const int n = e_.terminIntervall[i];
        if (e_.terminName[i].isEmpty() || n <= 0 || !slotPasst(f, i))
            continue;
        // One draw picks the case: 0 to 3 overdue, 4 to 7 due soon, the rest regular. A draw below
        // 4 at 3000 km or less falls through to due soon. At 42300 km, 1250 km overdue gives
        // 41050, rounded down to 41000; 640 km ahead gives 42940, rounded up to 43000; an interval
        // of 15000 gives (2 + 1) * 15000 = 45000.
        const int r = z_.zahl(0, 99);
        int k;
        if (r < 4 && f.km > 3000)
            k = (f.km - z_.zahl(100, 2500)) / 100 * 100; // overdue
        else if (r < 8)
            k = (f.km + z_.zahl(0, qMax(100, e_.vorwarnKm)) + 99) / 100 * 100; // due soon
        else
            k = (f.km / n + 1) * n; // next regular service
        const QString wert = QString::number(k);
        s(QStringLiteral("TERMIN%1").arg(i), wert);
        // Tests the value, not the case drawn, since a regular service can also lie within the
        // pre-warning distance.
        if (f.km >= k - e_.vorwarnKm)
            termininfo(f, i, wert);
    }
    // Date slots start at 26; ten of them end at 35, and slot 50 is left out however many are set.
    for (int i = 26; i <= qMin(49, 25 + e_.datumTermine); ++i) {
        const int n = e_.terminIntervall[i];
        if (e_.terminName[i].isEmpty() || n <= 0 || !slotPasst(f, i))
            continue;
        // The interval counts as months of 30 days, so 12 reaches up to 360 days ahead. The
        // regular case starts one day after the pre-warning time, and qMax keeps its upper bound
        // above the lower one for short intervals.
        const int r = z_.zahl(0, 99);
        QDate d;
        if (r < 4)
            d = heute_.addDays(-z_.zahl(1, 75));
        else if (r < 8)
            d = heute_.addDays(z_.zahl(0, qMax(1, e_.vorwarnTage)));
        else // done at some time within the last interval
            d = heute_.addDays(z_.zahl(e_.vorwarnTage + 1, qMax(e_.vorwarnTage + 2, n * 30)));
        const QString wert = datumText(d);
        s(QStringLiteral("TERMIN%1").arg(i), wert);
        if (d <= heute_.addDays(e_.vorwarnTage))
            termininfo(f, i, wert);
    }
}

// Some due slots already have a workshop appointment.
void TerminSchreiber::termininfo(const Fahrzeug& f, int slot, const QString& wert) {
    if (!z_.prozent(35))
        return;
    const QDate termin = heute_.addDays(z_.zahl(0, 10));
    static const char* const ansprechpartner[] = {"Herr Krüger", "Frau Lange", "Herr Öztürk",
                                                  "Frau Schäfer", "Herr Brandt"};
    Einfueger& t = termininfo_;
    // TERMINNAME takes the column name, such as TERMIN26, not the slot's displayed name; together
    // with KENNZEICHEN it ties the appointment to its slot.
    t(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("TERMINNAME"),
                                           QStringLiteral("TERMIN%1").arg(slot));
    t(QStringLiteral("TERMINWERT"), wert);
    t(QStringLiteral("TERMIN_VEREINBART"), datumText(termin))(QStringLiteral("UHRZEIT_VEREINBART"),
                                                              z_.prozent(50) ? "8:00" : "7:30");
    t(QStringLiteral("TERMIN_VEREINBART_BIS"), datumText(termin))(
        QStringLiteral("UHRZEIT_VEREINBART_BIS"), z_.prozent(50) ? "16:30" : "17:00");
    t(QStringLiteral("FREIFELD1"), u(z_.aus(kWerkstaetten)));
    t(QStringLiteral("FREIFELD2"), u(z_.aus(ansprechpartner)));
    t(QStringLiteral("FREIFELD3"), telefon(*f.standort));
    t(QStringLiteral("FREIFELD4"), QStringLiteral("AU-") + z_.ziffern(6));
    if (z_.prozent(40))
        t(QStringLiteral("TERMINMEMO"), u("Ersatzfahrzeug angefragt."));
    t.ausfuehren();
}

} // namespace demo
