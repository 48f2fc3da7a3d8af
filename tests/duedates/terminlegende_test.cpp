// The watched period as dates and the words of the due-date legend.

#include "duedates/Terminlegende.h"
#include "support/SkriptDialogdienst.h"

#include <gtest/gtest.h>

namespace {

// Checks the wording that explains the due-date list and that it agrees with the rules behind the
// list. The period text is built from Zeitraumbeginn and Stichtag and then held against
// DatumsterminFaellig, so text and listing cannot drift apart unnoticed. The legend tests fill
// Terminschwellen by hand or from a Terminverwaltung and compare the lines that
// Terminlegende::fuer makes of them.
TEST(WatchedPeriod, TextNamesTheFirstAndLastDayTheListShows) {
    struct Fall {
        QDate bezug;
        Zeitraum zeitraum;
        const char* text;
    };
    // The period goes back a fixed number of days, 365, 30, 7 or 0, and both ends belong to it.
    // 02.01.2027 less 30 days is 03.12.2026; 29.02.2028 less 365 days is 01.03.2027, as the leap
    // day itself is one of the days counted.
    const Fall faelle[] = {
        {QDate(2027, 1, 2), Zeitraum::Monat, "überwacht: 03.12.2026 – 02.01.2027"},
        {QDate(2027, 1, 2), Zeitraum::Jahr, "überwacht: 02.01.2026 – 02.01.2027"},
        {QDate(2027, 1, 2), Zeitraum::Woche, "überwacht: 26.12.2026 – 02.01.2027"},
        {QDate(2027, 1, 2), Zeitraum::Tag, "überwacht: 02.01.2027 – 02.01.2027"},
        // Month ends and a leap day.
        {QDate(2027, 3, 31), Zeitraum::Monat, "überwacht: 01.03.2027 – 31.03.2027"},
        {QDate(2027, 3, 1), Zeitraum::Woche, "überwacht: 22.02.2027 – 01.03.2027"},
        {QDate(2028, 3, 1), Zeitraum::Woche, "überwacht: 23.02.2028 – 01.03.2028"},
        {QDate(2028, 2, 29), Zeitraum::Jahr, "überwacht: 01.03.2027 – 29.02.2028"},
        {QDate(2026, 12, 31), Zeitraum::Monat, "überwacht: 01.12.2026 – 31.12.2026"},
        // Clock changes in Europe/Berlin: 28.03.2027 and 31.10.2027 have 23
        // and 25 hours; the period counts whole days all the same.
        {QDate(2027, 3, 28), Zeitraum::Tag, "überwacht: 28.03.2027 – 28.03.2027"},
        {QDate(2027, 3, 29), Zeitraum::Woche, "überwacht: 22.03.2027 – 29.03.2027"},
        {QDate(2027, 4, 27), Zeitraum::Monat, "überwacht: 28.03.2027 – 27.04.2027"},
        {QDate(2027, 11, 1), Zeitraum::Tag, "überwacht: 01.11.2027 – 01.11.2027"},
        {QDate(2027, 11, 7), Zeitraum::Woche, "überwacht: 31.10.2027 – 07.11.2027"},
    };
    SkriptDialogdienst dlg;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bezug.toString(Qt::ISODate).toStdString() + " " + f.text);
        // The clock captures the case by reference, so this object must not outlive the loop
        // round.
        Terminverwaltung tv(dlg, [&] { return f.bezug; });
        tv.Stichtag = f.bezug;
        tv.ZeitraumSetzen(f.zeitraum, f.bezug);
        tv.VorwarnzeitTage = 0;
        // Compared as UTF-8 bytes, because the expected texts contain umlauts and a dash.
        EXPECT_EQ(UeberwachterZeitraum(tv.Zeitraumbeginn, tv.Stichtag).toStdString(), f.text);
        // The days named are the bounds of the listing test.
        const QDate erster = tv.Zeitraumbeginn, letzter = tv.Stichtag;
        // Both bounds are inclusive: the first and last day are listed, the day before and the day
        // after are not.
        EXPECT_TRUE(tv.DatumsterminFaellig(erster, false));
        EXPECT_FALSE(tv.DatumsterminFaellig(erster.addDays(-1), false));
        EXPECT_TRUE(tv.DatumsterminFaellig(letzter, false));
        EXPECT_FALSE(tv.DatumsterminFaellig(letzter.addDays(1), false));
    }
}

TEST(DueDateLegend, NamesTheMarginsAndTheWatchMode) {
    // The order is pre-warning days and km, then overdue days and km, then the watch mode. Swapped
    // fields would show up in the texts below.
    const Terminschwellen s{30, 1000, 14, 500, Werkstattmodus::Heute};
    const Terminlegende l = Terminlegende::fuer(s);
    EXPECT_EQ(l.vorwarnung, "Vorwarnzeit: fällig in höchstens 30 Tagen bzw. 1.000 km");
    EXPECT_EQ(l.ueberzogen, "überzogen: seit mindestens 14 Tagen bzw. 500 km fällig");
    EXPECT_EQ(l.faellig, "fällig, noch nicht überzogen");
    EXPECT_EQ(l.info, "* Termin-Informationen vorhanden");
    EXPECT_EQ(l.werkstatt, "! Werkstatt-Termin heute vereinbart");

    const struct {
        Werkstattmodus modus;
        const char* text;
    } modi[] = {
        {Werkstattmodus::Morgen, "! Werkstatt-Termin morgen vereinbart"},
        {Werkstattmodus::SiebenTage, "! Werkstatt-Termin in den nächsten 7 Tagen vereinbart"}};
    for (const auto& m : modi) {
        Terminschwellen t = s;
        t.werkstatt = m.modus;
        EXPECT_EQ(Terminlegende::fuer(t).werkstatt.toStdString(), m.text);
    }
    // One day takes the singular "1 Tag", and zero is written out, not left away. The mode is not
    // given here and does not matter for this line.
    EXPECT_EQ(Terminlegende::fuer({1, 0, 0, 0}).vorwarnung,
              "Vorwarnzeit: fällig in höchstens 1 Tag bzw. 0 km");

    EXPECT_EQ(l.zeichenzeile(),
              "Zeichen: * Termin-Informationen vorhanden · ! Werkstatt-Termin heute vereinbart");
    // Only containment is checked: each colour has to be explained with the very words of its own
    // legend entry.
    EXPECT_TRUE(l.farbenzeile().contains("grün = " + l.vorwarnung));
    EXPECT_TRUE(l.farbenzeile().contains("gelb = " + l.ueberzogen));
}

TEST(DueDateLegend, ThresholdsComeFromTheDueDateState) {
    SkriptDialogdienst dlg;
    Terminverwaltung tv(dlg, [] { return QDate(2027, 1, 3); });
    // All four numbers differ, so a threshold copied into the wrong field is noticed. 12000 also
    // shows the thousands point in the text at the end.
    tv.VorwarnzeitTage = 7;
    tv.VorwarnungKm = 250;
    tv.UeberziehungTage = 3;
    tv.UeberziehungKm = 12000;
    tv.WerkstattmodusSetzen(Werkstattmodus::Morgen);
    const Terminschwellen s = Terminschwellen::von(tv);
    EXPECT_EQ(s.vorwarnzeitTage, 7);
    EXPECT_EQ(s.vorwarnungKm, 250);
    EXPECT_EQ(s.ueberziehungTage, 3);
    EXPECT_EQ(s.ueberziehungKm, 12000);
    EXPECT_EQ(s.werkstatt, Werkstattmodus::Morgen);
    EXPECT_EQ(Terminlegende::fuer(s).ueberzogen,
              "überzogen: seit mindestens 3 Tagen bzw. 12.000 km fällig");
}

} // namespace
