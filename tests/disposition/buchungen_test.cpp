/*
 * Exercises the booking rules of the vehicle dispatch in two groups: overlap, rounding, date steps
 * and period limits run on plain values, and the remaining tests run against a test database. In
 * that second group input goes through DispositionsEingabePruefen, which on acceptance places it
 * in daten.DispositionsStruktur; DispositionSpeichern or DispositionAendern then writes that
 * record and resets it. For a change, DispositionsStruktur_Alt and the opening values have to be
 * filled before the check, because the check replaces the current record. Messages gather in
 * dialoge, so a test that counts them has to empty it between two attempts.
 */
#include "disposition/Buchungen.h"
#include "disposition/Buchungsvorschlag.h"

#include "Dispotestdaten.h"
#include "base/Meldungen.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace dispotest;

// Text that does not fit the pattern gives an invalid QDate, and two invalid dates compare equal.
// A typo in both the input and the expected date could therefore go unnoticed.
QDate datum(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), "dd.MM.yyyy");
}
// The text has to spell out seconds and milliseconds: "08:00:00.000" parses, while "08:00" gives
// an invalid QTime.
QTime zeit(const char* text) {
    return QTime::fromString(QString::fromLatin1(text), "HH:mm:ss.zzz");
}

// ------------------------------------------------------------ pure rules

TEST(Overlap, IsClosedAtBothEndsAndCatchesEnclosure) {
    // The first pair is the existing booking, the second pair of each case the wanted period. With
    // closed ends the two collide when the period starts no later than 12:00 and ends no earlier
    // than 08:00, so 12:00 collides and 12:01 does not.
    const QDateTime s = t("10.05.2027 08:00"), e = t("10.05.2027 12:00");
    struct Fall {
        const char* von;
        const char* bis;
        bool kollidiert;
    };
    // The case from 09.05. 08:00 to 11.05. 07:00 ends at an earlier time of day than the booking
    // starts. Comparing times without their dates would get it wrong.
    const Fall faelle[] = {
        {"10.05.2027 12:00", "10.05.2027 17:00", true}, // starts when the booking ends
        {"10.05.2027 12:01", "10.05.2027 17:00", false},
        {"10.05.2027 06:00", "10.05.2027 08:00", true}, // ends when the booking starts
        {"10.05.2027 06:00", "10.05.2027 07:59", false},
        {"10.05.2027 07:00", "10.05.2027 13:00", true}, // encloses it: only rule 3 sees this
        {"10.05.2027 09:00", "10.05.2027 11:00", true}, // lies inside
        {"10.05.2027 08:00", "10.05.2027 12:00", true}, // identical
        {"09.05.2027 08:00", "11.05.2027 07:00", true}, // over several days
        {"11.05.2027 08:00", "11.05.2027 12:00", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Kollidiert(s, e, t(f.von), t(f.bis)), f.kollidiert) << f.von << " - " << f.bis;
}

// The expected values follow two steps: more than 30 full seconds add a minute, then the minute
// drops to the start of its quarter. 08:14:31 becomes minute 15 and gives 08:15, while 08:44:10
// stays at minute 44 and gives 08:30. 08:59:31 reaches minute 60 and moves to 09:00, but 23:59:31
// has no later hour on the same day and stays at 23:45.
TEST(ProposalTime, RoundsToTheQuarterHourAndCarriesMinuteSixty) {
    const std::pair<const char*, QTime> faelle[] = {
        {"08:00:00.000", QTime(8, 0)},   {"08:14:30.999", QTime(8, 0)}, // 30 s do not count
        {"08:14:31.000", QTime(8, 15)},  {"08:29:59.000", QTime(8, 30)},
        {"08:44:10.000", QTime(8, 30)},  {"08:59:30.000", QTime(8, 45)},
        {"08:59:31.000", QTime(9, 0)},   {"00:00:31.000", QTime(0, 0)},
        {"23:59:00.000", QTime(23, 45)}, {"23:59:31.000", QTime(23, 45)}, // no next hour today
    };
    for (const auto& [ein, aus] : faelle)
        EXPECT_EQ(ViertelstundeRunden(zeit(ein)), aus) << ein;
}

TEST(ProposalTime, ProposalsAreWholeMinutes) {
    // 34 seconds raise the minute to 1, which drops back to the quarter at 0, so 09:00 is
    // expected. The end is proposed at the same time of day as the start.
    const QDateTime jetzt(QDate(2027, 5, 10), zeit("09:00:34.567"));
    TDispositionsdaten s;
    s.Grundstellung();
    HauptNeuVorschlag(s, "P-1", jetzt);
    EXPECT_EQ(s.UhrzeitVon, QTime(9, 0));
    EXPECT_EQ(s.UhrzeitBis, QTime(9, 0));

    s.Grundstellung();
    // 09:16:40 counts as minute 17, whose quarter starts at 15.
    DispoNeuVorschlag(s, QDateTime(QDate(2027, 5, 10), zeit("09:16:40.100")), {}, {});
    EXPECT_EQ(s.UhrzeitVon, QTime(9, 15));

    // The free-vehicles window's pickers may carry seconds they do not show.
    s.Grundstellung();
    FreiNeuVorschlag(s, "P-1", QDate(2027, 5, 10), QDate(2027, 5, 11),
                     std::make_pair(zeit("09:00:34.000"), zeit("17:30:59.999")));
    EXPECT_EQ(s.UhrzeitVon, QTime(9, 0));
    // 17:30:59.999 must not become 17:31. The seconds are dropped, not rounded to the nearest
    // minute.
    EXPECT_EQ(s.UhrzeitBis, QTime(17, 30));
    // The same inputs as a period: the first time belongs to the first day and the second time to
    // the last day, giving one span across both days rather than a window repeated per day.
    const FreiePeriode p =
        ZeitraumErmitteln(QDate(2027, 5, 10), QDate(2027, 5, 11),
                          std::make_pair(zeit("09:00:34.000"), zeit("17:30:59.999")));
    EXPECT_EQ(p.beginn, t("10.05.2027 09:00"));
    EXPECT_EQ(p.ende, t("11.05.2027 17:30"));
}

TEST(DateSteps, MoveTheChosenDatesAndKeepTheEndAfterTheStart) {
    struct Fall {
        const char* von;
        const char* bis;
        // Selects which date the step moves; the other one changes only if the end would otherwise
        // lie before the start.
        Datumsauswahl auswahl;
        Datumsschritt schritt;
        // True steps forward in time, false backward.
        bool erhoehen;
        const char* neuVon;
        const char* neuBis;
    };
    using A = Datumsauswahl;
    using S = Datumsschritt;
    // A month or year step that lands on a missing day takes the last day of that month:
    // 31.03.2024 less a month is 29.02.2024, and 29.02.2024 plus a year is 28.02.2025. Afterwards
    // an end before the start is raised to the start. In the third case 05.04.2025 less a month
    // would be 05.03., before 31.03., so the end becomes 31.03.; in the fourth the start moves to
    // 17.05., past 12.05., and pulls the end to 17.05.
    const Fall faelle[] = {
        {"31.03.2024", "05.04.2024", A::Anfangsdatum, S::Monat, false, "29.02.2024", "05.04.2024"},
        {"31.03.2025", "05.04.2025", A::Anfangsdatum, S::Monat, false, "28.02.2025", "05.04.2025"},
        {"31.03.2025", "05.04.2025", A::Enddatum, S::Monat, false, "31.03.2025", "31.03.2025"},
        {"10.05.2027", "12.05.2027", A::Anfangsdatum, S::Woche, true, "17.05.2027", "17.05.2027"},
        {"10.05.2027", "12.05.2027", A::Enddatum, S::Tag, true, "10.05.2027", "13.05.2027"},
        {"10.05.2027", "12.05.2027", A::Beide, S::Tag, false, "09.05.2027", "11.05.2027"},
        {"31.01.2025", "31.01.2025", A::Beide, S::Monat, true, "28.02.2025", "28.02.2025"},
        {"29.02.2024", "01.03.2024", A::Beide, S::Jahr, true, "28.02.2025", "01.03.2025"},
        {"15.06.2027", "20.06.2027", A::Beide, S::Jahr, false, "15.06.2026", "20.06.2026"},
    };
    for (const Fall& f : faelle) {
        const Datumspaar p =
            DatumSchieben({datum(f.von), datum(f.bis)}, f.auswahl, f.schritt, f.erhoehen);
        EXPECT_EQ(p.von, datum(f.neuVon)) << f.von << " " << f.bis;
        EXPECT_EQ(p.bis, datum(f.neuBis)) << f.von << " " << f.bis;
    }
    // A start date typed past the end date takes the end date along.
    const Datumspaar p = AnfangsdatumGeaendert({datum("14.05.2027"), datum("12.05.2027")});
    EXPECT_EQ(p.bis, datum("14.05.2027"));
    // Here the end is already later than the start and has to stay as it is.
    EXPECT_EQ(AnfangsdatumGeaendert({datum("10.05.2027"), datum("12.05.2027")}).bis,
              datum("12.05.2027"));
}

TEST(BookingPeriod, StaysBetweenThirtyAndThreeHundredSixtyDays) {
    // The length changes in steps of 30 days and stops at the limits: 60 drops to 30, and 30 stays
    // 30; 330 rises to 360, and 360 stays 360.
    EXPECT_EQ(DispoZeitraumMinus(30), 30);
    EXPECT_EQ(DispoZeitraumMinus(60), 30);
    EXPECT_EQ(DispoZeitraumPlus(330), 360);
    EXPECT_EQ(DispoZeitraumPlus(360), 360);
    const DispoZeitraum z =
        DispoZeitraumBerechnen(QDateTime(datum("15.12.2026"), QTime(10, 30)), 60);
    EXPECT_EQ(z.titel, "Fahrzeug-Disposition ab 15.12.2026  Zeitraum: 60 Tag(e)");
    EXPECT_EQ(z.minimum, QDateTime(datum("15.12.2026"), QTime(10, 30)));
    // The start keeps its time of day, whereas the end falls on midnight of the day 60 days later:
    // 16 days to the end of December, 31 in January and 13 in February give 13.02.
    EXPECT_EQ(z.maximum, QDateTime(datum("13.02.2027"), QTime(0, 0)));
}

TEST(BookingData, ResetEmptiesTextsAndSetsThe1900DatesButKeepsTheChartValues) {
    // Every field checked below first gets a value other than its reset value, so a field that
    // Grundstellung() skipped would show up.
    TDispositionsdaten b;
    b.Kennzeichen = "P-1";
    b.Info = "x";
    b.Fahrer = "y";
    b.Bemerkung1 = b.Bemerkung2 = b.Bemerkung3 = b.Bemerkung4 = b.Bemerkung5 = "z";
    b.Arbeitsplatz = "w";
    b.DatumVon = b.DatumBis = datum("10.05.2027");
    b.UhrzeitVon = b.UhrzeitBis = QTime(8, 0);
    b.GanttFarbe = 0x008000;
    b.ValueIndex = 7;
    b.Grundstellung();
    // The record counts as reset although GanttFarbe and ValueIndex still hold values, so those
    // two do not enter into IstGrundstellung(). Later tests use this method to tell whether a
    // record was cleared.
    EXPECT_TRUE(b.IstGrundstellung());
    // The texts are listed by hand; a new text field in the record is covered only once it is
    // added here and given a value above.
    for (const QString* s : {&b.Kennzeichen, &b.Info, &b.Fahrer, &b.Bemerkung1, &b.Bemerkung2,
                             &b.Bemerkung3, &b.Bemerkung4, &b.Bemerkung5, &b.Arbeitsplatz})
        EXPECT_TRUE(s->isEmpty());
    // An emptied date is a valid date in 1900, not a null QDate, so isNull() or isValid() cannot
    // be used to detect a reset record.
    EXPECT_EQ(b.DatumVon, QDate(1900, 1, 1));
    EXPECT_EQ(b.DatumBis, QDate(1900, 1, 1));
    EXPECT_EQ(b.UhrzeitVon, QTime(0, 0));
    EXPECT_EQ(b.UhrzeitBis, QTime(0, 0));
    EXPECT_EQ(b.GanttFarbe, 0x008000);
    EXPECT_EQ(b.ValueIndex, 7);
}

// ------------------------------------------------------ with a database

class Buchungen : public Dispotest {
protected:
    // Builds what the booking dialog would pass on. The vehicle has to be given as a list entry
    // such as "P-1 [Info P-1]", because the check refuses a bare plate with message 14. Remarks
    // stay unset unless a test fills them.
    DispositionsEingabe eingabe(const QString& fahrzeug, const QString& von, const QString& bis,
                                const QString& fahrer = {}) {
        DispositionsEingabe e;
        e.fahrzeug = fahrzeug;
        e.fahrer = fahrer;
        e.datumVon = t(von).date();
        e.uhrzeitVon = t(von).time();
        e.datumBis = t(bis).date();
        e.uhrzeitBis = t(bis).time();
        return e;
    }
    // The booking named for a change, copy or delete, as the chart or the
    // booking list hands it over.
    void gewaehlt(const QString& kennzeichen, const QString& von, const QString& bis) {
        // Sets just the plate and the four date and time fields; driver and remarks keep what they
        // held. DispositionsStruktur_Alt is not touched either, so tests that change or delete
        // copy the record there themselves. Nothing is checked on this way in.
        TDispositionsdaten& b = daten.DispositionsStruktur;
        b.Kennzeichen = kennzeichen;
        b.DatumVon = t(von).date();
        b.UhrzeitVon = t(von).time();
        b.DatumBis = t(bis).date();
        b.UhrzeitBis = t(bis).time();
    }
    // The values go in by position: plate, both dates, then both times. Swapping start and end
    // would still compile, since the types are the same.
    static Oeffnungswerte geoeffnet(const TDispositionsdaten& b) {
        return {b.Kennzeichen, b.DatumVon, b.DatumBis, b.UhrzeitVon, b.UhrzeitBis};
    }
};

TEST_F(Buchungen, ABookingEndingAtTwelveBlocksTwelveButNotOnePastTwelve) {
    poolfahrzeug("P-1");
    buchung("P-1", "10.05.2027 08:00", "10.05.2027 12:00", "ANDERER");

    DispositionsEingabe e = eingabe("P-1 [Info P-1]", "10.05.2027 12:00", "10.05.2027 17:00");
    // The empty opening values stand for a booking that has no earlier version to leave out of the
    // overlap test.
    const EingabeAusgang a = DispositionsEingabePruefen(db.haupt(), daten, e, {}, dialoge);
    EXPECT_EQ(a.ergebnis, EingabeErgebnis::Belegt);
    // An assertion that stops the test, because the next lines read the first entry and an empty
    // list has none. The same pattern recurs below.
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
    EXPECT_EQ(dialoge.gezeigt[0].text,
              QString::fromUtf8("Dieses Fahrzeug ist in dem gewählten Zeitraum schon reserviert\n"
                                "Kollidierende Disposition:\n\n"
                                "10.05.2027  08.00 Uhr bis 10.05.2027  12.00 Uhr"));
    // The status line names the same period as the dialog, but on a single line and without the
    // opening sentence.
    EXPECT_EQ(a.statuszeile,
              "Kollidierende Disposition: 10.05.2027  08.00 Uhr bis 10.05.2027  12.00 Uhr");
    EXPECT_TRUE(daten.DispositionsStruktur.IstGrundstellung()) << "nothing may be taken over";

    // Without this the warning from the refused attempt would still be in the list when isEmpty()
    // is checked below.
    dialoge.leeren();
    // The input survives a refusal, so moving its start by one minute is enough for the second
    // attempt.
    e.uhrzeitVon = QTime(12, 1);
    EXPECT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, {}, dialoge).ergebnis,
              EingabeErgebnis::Uebernommen);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_TRUE(DispositionSpeichern(db.haupt(), daten, dialoge));
    EXPECT_EQ(buchungen("P-1"), QStringList({"10.05.2027 08:00-10.05.2027 12:00",
                                             "10.05.2027 12:01-10.05.2027 17:00"}));
}

TEST_F(Buchungen, OverlapTestLooksOnlyAtTheVehicleAndNamesTheCollidingBooking) {
    poolfahrzeug("P-1");
    poolfahrzeug("P-2");
    buchung("P-1", "10.05.2027 08:00", "10.05.2027 12:00");
    buchung("P-1", "10.05.2027 14:00", "10.05.2027 15:00");
    buchung("P-2", "10.05.2027 12:30", "10.05.2027 13:30");
    struct Fall {
        const char* von;
        const char* bis;
        const char* kollisionVon; // nullptr: free
        const char* kollisionBis;
    };
    // The first period touches the end of the morning booking at 12:00, the second fits exactly
    // into the gap between 12:00 and 14:00, the third encloses the afternoon booking, and the last
    // stops one minute before the morning booking.
    const Fall faelle[] = {
        {"10.05.2027 12:00", "10.05.2027 13:00", "10.05.2027 08:00", "10.05.2027 12:00"},
        {"10.05.2027 12:01", "10.05.2027 13:59", nullptr, nullptr}, // P-2's booking is no matter
        {"10.05.2027 13:00", "10.05.2027 16:00", "10.05.2027 14:00", "10.05.2027 15:00"},
        {"09.05.2027 00:00", "10.05.2027 07:59", nullptr, nullptr},
    };
    for (const Fall& f : faelle) {
        const Belegung b = ZeitraumFrei(db.haupt(), "P-1", t(f.von), t(f.bis));
        if (!f.kollisionVon) {
            EXPECT_EQ(b.art, Belegung::Art::Frei) << f.von;
            continue;
        }
        // Stops here if the period was wrongly found free, since collision times mean something
        // only together with Belegt.
        ASSERT_EQ(b.art, Belegung::Art::Belegt) << f.von;
        EXPECT_EQ(b.kollisionVon, t(f.kollisionVon)) << f.von;
        EXPECT_EQ(b.kollisionBis, t(f.kollisionBis)) << f.von;
    }
}

TEST_F(Buchungen, EndNotAfterStartShowsMessage1501AndProposesOneHour) {
    poolfahrzeug("P-1");
    const std::tuple<const char*, const char*, const char*> faelle[] = {
        {"10.05.2027 08:00", "10.05.2027 08:00", "10.05.2027 09:00"}, // start equals end
        {"12.05.2027 08:00", "10.05.2027 09:00", "12.05.2027 09:00"},
        {"10.05.2027 08:00", "10.05.2027 07:59", "10.05.2027 09:00"},
    };
    for (const auto& [von, bis, korrigiert] : faelle) {
        dialoge.leeren();
        DispositionsEingabe e = eingabe("P-1 [Info P-1]", von, bis);
        // The check works on e itself, so e is built anew for each case and read again after the
        // call.
        EXPECT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, {}, dialoge).ergebnis,
                  EingabeErgebnis::EndeNichtNachAnfang);
        ASSERT_EQ(dialoge.gezeigt.size(), 1);
        EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Information);
        EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(1501));
        // The corrected end is one hour after the start and takes the day of the start too: a
        // start on 12.05. at 08:00 with an end on 10.05. gives 12.05. at 09:00. The start itself
        // must not move.
        EXPECT_EQ(DatumMitUhrzeit(e.datumBis, e.uhrzeitBis), t(korrigiert)) << von << " " << bis;
        EXPECT_EQ(DatumMitUhrzeit(e.datumVon, e.uhrzeitVon), t(von));
    }
    // None of the three refused inputs may have reached the shared record, even though the end was
    // corrected.
    EXPECT_TRUE(daten.DispositionsStruktur.IstGrundstellung());
}

TEST_F(Buchungen, NoVehicleOrNoPlateStopsBeforeAnyCheck) {
    // An empty entry means that nothing was chosen and only informs. An entry without a bracket
    // part and one with nothing before the bracket both count as a missing plate, which is an
    // error.
    const std::tuple<const char*, int, MeldungsArt, EingabeErgebnis> faelle[] = {
        {"", 1503, MeldungsArt::Information, EingabeErgebnis::KeinFahrzeug},
        {"P-1", 14, MeldungsArt::Fehler, EingabeErgebnis::KennzeichenFehlt},
        {" [Info]", 14, MeldungsArt::Fehler, EingabeErgebnis::KennzeichenFehlt},
    };
    for (const auto& [fahrzeug, nr, art, ergebnis] : faelle) {
        dialoge.leeren();
        // Start and end are equal on purpose. That alone would bring message 1501, so getting 1503
        // or 14 instead shows that the vehicle is looked at before the times.
        DispositionsEingabe e = eingabe(fahrzeug, "10.05.2027 08:00", "10.05.2027 08:00");
        EXPECT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, {}, dialoge).ergebnis, ergebnis);
        ASSERT_EQ(dialoge.gezeigt.size(), 1) << fahrzeug;
        EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(nr));
        EXPECT_EQ(dialoge.gezeigt[0].art, art);
    }
}

TEST_F(Buchungen, SaveWritesEveryColumnWithDerivedTimestampsAndResets) {
    fahrzeug("P-1", "Kombi");
    // The driver comes as a list entry as well; the part in brackets is for display and is not
    // stored, as the check of FAHRER below shows.
    DispositionsEingabe e = eingabe("P-1 [Kombi]", "10.05.2027 08:00", "11.05.2027 17:30",
                                    QString::fromUtf8("Meier, Hans [Fahrdienst Süd]"));
    // The five remarks go to BEMERKUNG1 to BEMERKUNG5 in this order.
    e.bemerkung = {"eins", "zwei", "drei", "Tour Nord", "KST 4711"};
    ASSERT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, {}, dialoge).ergebnis,
              EingabeErgebnis::Uebernommen);
    ASSERT_TRUE(DispositionSpeichern(db.haupt(), daten, dialoge));
    EXPECT_TRUE(daten.DispositionsStruktur.IstGrundstellung());

    // A transaction of its own, opened after the save, sees the row only if the save has committed
    // it.
    fb::Transaction tr(db.haupt(), {.readOnly = true});
    fb::Statement s(db.haupt(), tr, "SELECT * FROM DISPOSITION");
    fb::ResultSet rs = s.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value("KENNZEICHEN").toString(), "P-1");
    EXPECT_EQ(rs.value("DATUM_VON").toDate(), datum("10.05.2027"));
    EXPECT_EQ(rs.value("UHRZEIT_VON").toTime(), QTime(8, 0));
    EXPECT_EQ(rs.value("DATUM_BIS").toDate(), datum("11.05.2027"));
    EXPECT_EQ(rs.value("UHRZEIT_BIS").toTime(), QTime(17, 30));
    // Start and end are stored twice, as separate date and time columns and as combined
    // timestamps. The two forms have to agree, or searches by one would contradict searches by the
    // other.
    EXPECT_EQ(Zeitstempel(rs.value("DATUM_UHRZEIT_VON").toDateTime()), t("10.05.2027 08:00"));
    EXPECT_EQ(Zeitstempel(rs.value("DATUM_UHRZEIT_BIS").toDateTime()), t("11.05.2027 17:30"));
    // The input carries no owner; the save adds the name of the workstation.
    EXPECT_EQ(rs.value("BESITZER").toString(), "TESTPLATZ");
    EXPECT_EQ(rs.value("FAHRER").toString(), "Meier, Hans");
    EXPECT_EQ(rs.value("BEMERKUNG1").toString(), "eins");
    EXPECT_EQ(rs.value("BEMERKUNG3").toString(), "drei");
    EXPECT_EQ(rs.value("BEMERKUNG4").toString(), "Tour Nord");
    EXPECT_EQ(rs.value("BEMERKUNG5").toString(), "KST 4711");
    // The driver is kept by name alone, and the number column stays NULL.
    EXPECT_TRUE(rs.value("FAHRER_NUMMER").isNull());
    EXPECT_FALSE(rs.next());
}

TEST_F(Buchungen, TheDriverIsStoredByNameInNewChangedAndCopiedBookings) {
    poolfahrzeug("P-1");
    const QString fahrer = QString::fromUtf8("Özdemir, Ali [Außendienst]");
    struct Fall {
        Dispositionsmodus modus;
        const char* von;
        const char* bis;
    };
    const Fall faelle[] = {{Dispositionsmodus::Neu, "10.05.2027 08:00", "10.05.2027 09:00"},
                           {Dispositionsmodus::Kopieren, "11.05.2027 08:00", "11.05.2027 09:00"},
                           {Dispositionsmodus::Aendern, "12.05.2027 08:00", "12.05.2027 09:00"}};
    for (const Fall& f : faelle) {
        // Stays empty for a new or copied booking, which replaces nothing.
        Oeffnungswerte o;
        if (f.modus == Dispositionsmodus::Aendern) {
            buchung("P-1", "12.05.2027 07:00", "12.05.2027 07:30");
            gewaehlt("P-1", "12.05.2027 07:00", "12.05.2027 07:30");
            // The copy has to be made before the check, which overwrites the current record with
            // the new times. After that the old ones, needed to find the row to replace, would be
            // gone.
            daten.DispositionsStruktur_Alt = daten.DispositionsStruktur;
            o = geoeffnet(daten.DispositionsStruktur);
        }
        daten.DispoModus = f.modus;
        DispositionsEingabe e = eingabe("P-1 [Info P-1]", f.von, f.bis, fahrer);
        ASSERT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, o, dialoge).ergebnis,
                  EingabeErgebnis::Uebernommen);
        EXPECT_TRUE(f.modus == Dispositionsmodus::Aendern
                        ? bool(DispositionAendern(db.haupt(), daten, dialoge))
                        : bool(DispositionSpeichern(db.haupt(), daten, dialoge)));
        // Each case uses a day of its own, so the start date is enough to pick its row. In the
        // change case the replaced booking lies on the same day and has to be gone by now.
        EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT FAHRER FROM DISPOSITION WHERE DATUM_VON = :D",
                                 {{"D", t(f.von).date()}})
                      .toString(),
                  QString::fromUtf8("Özdemir, Ali"));
    }
    // Three bookings were written by the cases and one was put in beforehand; the change removes
    // that one, which leaves three.
    EXPECT_EQ(buchungen("P-1").size(), 3) << "the change replaced its booking";
}

// Columns of the stored booking of the plate: "hh:mm:ss.zzz" of both times
// and both timestamps.
QString gespeicherteZeiten(fb::Connection& c, const QString& kennzeichen) {
    // Each row adds one block ending in a semicolon, so a plate without bookings gives an empty
    // text and the number of blocks shows the number of rows.
    QString text;
    // EXPECT instead of ASSERT, since a stopping assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(testutil::fbOk([&] {
        fb::Transaction tr(c, {.readOnly = true});
        fb::Statement s(c, tr,
                        "SELECT UHRZEIT_VON, UHRZEIT_BIS, DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS "
                        "FROM DISPOSITION WHERE KENNZEICHEN = :K");
        s.set("K", kennzeichen);
        fb::ResultSet rs = s.query();
        while (rs.next())
            text += QStringLiteral("%1 %2 %3 %4;")
                        .arg(rs.value(0).toTime().toString("HH:mm:ss.zzz"),
                             rs.value(1).toTime().toString("HH:mm:ss.zzz"),
                             rs.value(2).toDateTime().time().toString("HH:mm:ss.zzz"),
                             rs.value(3).toDateTime().time().toString("HH:mm:ss.zzz"));
    }));
    return text;
}

TEST_F(Buchungen, StoredBookingTimesAreWholeMinutes) {
    poolfahrzeug("P-1");
    // Times with seconds the pickers do not show, as a proposal of "now"
    // used to leave them.
    DispositionsEingabe e = eingabe("P-1 [Info P-1]", "10.05.2027 09:00", "10.05.2027 12:00");
    e.uhrzeitVon = zeit("09:00:34.250");
    e.uhrzeitBis = zeit("12:00:59.000");
    ASSERT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, {}, dialoge).ergebnis,
              EingabeErgebnis::Uebernommen);
    ASSERT_TRUE(DispositionSpeichern(db.haupt(), daten, dialoge));
    // 12:00:59 is stored as 12:00, not 12:01. The time columns and the timestamps are both
    // compared, because cutting the seconds in just one of them would make the two forms disagree.
    EXPECT_EQ(gespeicherteZeiten(db.haupt(), "P-1"),
              "09:00:00.000 12:00:00.000 09:00:00.000 12:00:00.000;");
    // A period ending at 09:00, as the booking shows its start, is taken.
    QSet<QString> reserviert;
    // With a stored start of 09:00:34 a period up to 09:00:00 would end before the booking and the
    // vehicle would look free. At 09:00:00 the two touch, and touching counts as taken.
    ASSERT_TRUE(testutil::fbOk([&] {
        reserviert = ReservierteFahrzeugeImZeitraum(db.haupt(), t("10.05.2027 08:00"),
                                                    t("10.05.2027 09:00"));
    }));
    EXPECT_TRUE(reserviert.contains("P-1"));

    // Saved directly, without the dialog's check, the same holds.
    daten.DispositionsStruktur.Kennzeichen = "P-1";
    // The previous save reset the record, so plate, dates and times have to be set again before
    // the next one.
    daten.DispositionsStruktur.DatumVon = datum("11.05.2027");
    daten.DispositionsStruktur.UhrzeitVon = zeit("08:15:12.000");
    daten.DispositionsStruktur.DatumBis = datum("11.05.2027");
    daten.DispositionsStruktur.UhrzeitBis = zeit("10:00:01.000");
    ASSERT_TRUE(DispositionSpeichern(db.haupt(), daten, dialoge));
    EXPECT_EQ(buchungen("P-1"), QStringList({"10.05.2027 09:00-10.05.2027 12:00",
                                             "11.05.2027 08:15-11.05.2027 10:00"}));
    EXPECT_EQ(gespeicherteZeiten(db.haupt(), "P-2"), "");
    EXPECT_TRUE(gespeicherteZeiten(db.haupt(), "P-1")
                    .endsWith("08:15:00.000 10:00:00.000 08:15:00.000 10:00:00.000;"));
}

TEST_F(Buchungen, AStoredBookingWithSecondsStaysUntilItIsChangedThenBecomesWholeMinutes) {
    poolfahrzeug("P-1");
    poolfahrzeug("P-2");
    // Written straight into the table below, so the seconds get past the cutting that a normal
    // save does.
    const QDateTime von(datum("10.05.2027"), zeit("09:00:34.000"), Qt::UTC);
    const QDateTime bis(datum("10.05.2027"), zeit("12:00:20.000"), Qt::UTC);
    testutil::buchungEinfuegen(db.haupt(), "P-1", von, bis, "TESTPLATZ");
    testutil::buchungEinfuegen(db.haupt(), "P-2", von, bis, "TESTPLATZ");
    const QString alt = "09:00:34.000 12:00:20.000 09:00:34.000 12:00:20.000;";

    // Booking another vehicle leaves both rows alone.
    poolfahrzeug("P-3");
    DispositionsEingabe e = eingabe("P-3 [Info P-3]", "10.05.2027 09:00", "10.05.2027 12:00");
    ASSERT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, {}, dialoge).ergebnis,
              EingabeErgebnis::Uebernommen);
    ASSERT_TRUE(DispositionSpeichern(db.haupt(), daten, dialoge));
    EXPECT_EQ(gespeicherteZeiten(db.haupt(), "P-1"), alt);
    EXPECT_EQ(gespeicherteZeiten(db.haupt(), "P-2"), alt);

    // Changing P-1's booking finds it by its stored times and writes the new
    // one in whole minutes.
    daten.DispositionsStruktur.Kennzeichen = "P-1";
    // The stored seconds are taken over exactly. With 09:00 in place of 09:00:34 the old row would
    // not be matched by its times.
    daten.DispositionsStruktur.DatumVon = von.date();
    daten.DispositionsStruktur.UhrzeitVon = von.time();
    daten.DispositionsStruktur.DatumBis = bis.date();
    daten.DispositionsStruktur.UhrzeitBis = bis.time();
    daten.DispositionsStruktur_Alt = daten.DispositionsStruktur;
    const Oeffnungswerte o = geoeffnet(daten.DispositionsStruktur);
    daten.DispoModus = Dispositionsmodus::Aendern;
    e = eingabe("P-1 [Info P-1]", "10.05.2027 09:00", "10.05.2027 13:00");
    // The new start still carries the 34 seconds, as a picker filled from the old booking would.
    // The save has to cut them as it does for a new booking.
    e.uhrzeitVon = von.time();
    ASSERT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, o, dialoge).ergebnis,
              EingabeErgebnis::Uebernommen);
    ASSERT_TRUE(DispositionAendern(db.haupt(), daten, dialoge));
    // Exactly one block is expected, which also proves that the old row was removed and not left
    // beside the new one.
    EXPECT_EQ(gespeicherteZeiten(db.haupt(), "P-1"),
              "09:00:00.000 13:00:00.000 09:00:00.000 13:00:00.000;");
    EXPECT_EQ(gespeicherteZeiten(db.haupt(), "P-2"), alt);
}

TEST_F(Buchungen, AChangeInsideItsOwnIntervalDoesNotCollideWithItself) {
    poolfahrzeug("P-1");
    buchung("P-1", "10.05.2027 08:00", "10.05.2027 12:00");
    gewaehlt("P-1", "10.05.2027 08:00", "10.05.2027 12:00");
    ASSERT_TRUE(BesitzerPruefen(db.haupt(), daten, dialoge));
    daten.DispositionsStruktur_Alt = daten.DispositionsStruktur;
    const Oeffnungswerte o = geoeffnet(daten.DispositionsStruktur);

    // As a new booking the same times collide with the booking itself.
    DispositionsEingabe e = eingabe("P-1 [Info P-1]", "10.05.2027 09:00", "10.05.2027 11:00");
    // In this mode the opening values are passed but must not exclude anything: 09:00 to 11:00
    // lies inside the stored 08:00 to 12:00 and is refused.
    daten.DispoModus = Dispositionsmodus::Neu;
    EXPECT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, o, dialoge).ergebnis,
              EingabeErgebnis::Belegt);
    // Same input and same opening values; the mode alone decides that the booking being changed is
    // left out of the test.
    daten.DispoModus = Dispositionsmodus::Aendern;
    ASSERT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, o, dialoge).ergebnis,
              EingabeErgebnis::Uebernommen);
    EXPECT_TRUE(DispositionAendern(db.haupt(), daten, dialoge));
    EXPECT_EQ(buchungen("P-1"), QStringList({"10.05.2027 09:00-10.05.2027 11:00"}));
    // Both records are cleared after a change, so nothing of the old booking can reach the next
    // action.
    EXPECT_TRUE(daten.DispositionsStruktur.IstGrundstellung());
    EXPECT_TRUE(daten.DispositionsStruktur_Alt.IstGrundstellung());
}

TEST_F(Buchungen, MovingABookingToAnotherVehicleTestsEveryBookingOfThatVehicle) {
    poolfahrzeug("P-1");
    poolfahrzeug("P-2");
    buchung("P-1", "10.05.2027 08:00", "10.05.2027 12:00");
    // Touches the old interval, yet belongs to the other vehicle: no exclusion.
    buchung("P-2", "10.05.2027 10:00", "10.05.2027 10:30", "ANDERER");
    gewaehlt("P-1", "10.05.2027 08:00", "10.05.2027 12:00");
    daten.DispositionsStruktur_Alt = daten.DispositionsStruktur;
    // The opening values name P-1. They may exclude a booking only while the chosen vehicle is
    // still P-1; once the entry names P-2, all of that vehicle's bookings count.
    const Oeffnungswerte o = geoeffnet(daten.DispositionsStruktur);
    daten.DispoModus = Dispositionsmodus::Aendern;

    DispositionsEingabe e = eingabe("P-2 [Info P-2]", "10.05.2027 09:00", "10.05.2027 11:00");
    const EingabeAusgang a = DispositionsEingabePruefen(db.haupt(), daten, e, o, dialoge);
    EXPECT_EQ(a.ergebnis, EingabeErgebnis::Belegt);
    EXPECT_EQ(a.statuszeile,
              "Kollidierende Disposition: 10.05.2027  10.00 Uhr bis 10.05.2027  10.30 Uhr");

    // The refusal wrote nothing, so the old booking is still there and the same opening values
    // remain valid for a second attempt.
    e = eingabe("P-2 [Info P-2]", "10.05.2027 13:00", "10.05.2027 14:00");
    ASSERT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, o, dialoge).ergebnis,
              EingabeErgebnis::Uebernommen);
    EXPECT_TRUE(DispositionAendern(db.haupt(), daten, dialoge));
    // A move takes the booking away from the old vehicle and adds it to the new one; P-1 must not
    // keep a copy.
    EXPECT_TRUE(buchungen("P-1").isEmpty());
    EXPECT_EQ(buchungen("P-2"), QStringList({"10.05.2027 10:00-10.05.2027 10:30",
                                             "10.05.2027 13:00-10.05.2027 14:00"}));
}

TEST_F(Buchungen, DeleteRemovesExactlyTheNamedBookingAndResetsTheOldRecord) {
    // The other three rows each differ from the booking to be deleted in one part of its key: the
    // end, the start or the plate. Leaving any of these out of the delete condition would remove
    // one row too many.
    buchung("P-1", "10.05.2027 08:00", "10.05.2027 12:00");
    buchung("P-1", "10.05.2027 08:00", "10.05.2027 13:00");
    buchung("P-1", "10.05.2027 07:00", "10.05.2027 12:00");
    buchung("P-2", "10.05.2027 08:00", "10.05.2027 12:00");
    gewaehlt("P-1", "10.05.2027 08:00", "10.05.2027 12:00");
    daten.DispositionsStruktur_Alt = daten.DispositionsStruktur;
    EXPECT_TRUE(DispositionLoeschen(db.haupt(), daten));
    EXPECT_TRUE(daten.DispositionsStruktur_Alt.IstGrundstellung());
    EXPECT_EQ(buchungen("P-1"), QStringList({"10.05.2027 07:00-10.05.2027 12:00",
                                             "10.05.2027 08:00-10.05.2027 13:00"}));
    EXPECT_EQ(buchungen("P-2").size(), 1);
}

TEST_F(Buchungen, OnlyTheWorkstationThatCreatedABookingOwnsIt) {
    buchung("P-1", "10.05.2027 08:00", "10.05.2027 12:00", "TESTPLATZ");
    buchung("P-1", "11.05.2027 08:00", "11.05.2027 12:00", "testplatz");
    buchung("P-1", "12.05.2027 08:00", "12.05.2027 12:00", "TESTPLATZ ");
    struct Fall {
        const char* von;
        const char* bis;
        const char* arbeitsplatz;
        bool darf;
        const char* besitzer;
    };
    // Owner and workstation name are compared character by character. A booking that is not found
    // yields an empty owner, which differs from "TESTPLATZ" and is refused, but equals an empty
    // workstation name and is allowed.
    const Fall faelle[] = {
        {"10.05.2027 08:00", "10.05.2027 12:00", "TESTPLATZ", true, "TESTPLATZ"},
        {"11.05.2027 08:00", "11.05.2027 12:00", "TESTPLATZ", false, "testplatz"},  // letter case
        {"12.05.2027 08:00", "12.05.2027 12:00", "TESTPLATZ", false, "TESTPLATZ "}, // no trimming
        {"13.05.2027 08:00", "13.05.2027 12:00", "TESTPLATZ", false, ""}, // deleted meanwhile
        {"13.05.2027 08:00", "13.05.2027 12:00", "", true, ""},
    };
    for (const Fall& f : faelle) {
        daten.Arbeitsplatzname = f.arbeitsplatz;
        gewaehlt("P-1", f.von, f.bis);
        // A starting value that no case expects, so the test notices if the function leaves its
        // output untouched when it finds no booking.
        QString besitzer = "vorher";
        EXPECT_EQ(ArbeitsplatzDarfDispositionAendern(db.haupt(), daten, besitzer), f.darf) << f.von;
        EXPECT_EQ(besitzer, QString(f.besitzer)) << f.von;
    }
    daten.Arbeitsplatzname = "TESTPLATZ";
    gewaehlt("P-1", "11.05.2027 08:00", "11.05.2027 12:00");
    EXPECT_FALSE(BesitzerPruefen(db.haupt(), daten, dialoge));
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    // The message shows the owner as stored, in its own letter case, so the user can see why a
    // similar name was refused.
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(100) + "\nBesitzer: testplatz");
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
}

TEST_F(Buchungen, SavingForAVehicleThatNoLongerExistsIsRefusedWithMessage14) {
    // Fills the record directly, because no vehicle WEG-1 was created and the save itself has to
    // notice that.
    gewaehlt("WEG-1", "10.05.2027 08:00", "10.05.2027 12:00");
    const Speicherergebnis r = DispositionSpeichern(db.haupt(), daten, dialoge);
    EXPECT_EQ(r.art, Speicherergebnis::Art::FahrzeugFehlt);
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(14)});
    EXPECT_TRUE(buchungen("WEG-1").isEmpty());
    // The record is cleared after a refused save too, so another attempt has to fill it again
    // first.
    EXPECT_TRUE(daten.DispositionsStruktur.IstGrundstellung());
}

// Regression: the change used to delete first and insert afterwards in a
// transaction of its own, so a failing insert lost the booking.
TEST_F(Buchungen, AFailedInsertDuringAChangeKeepsTheOldBooking) {
    poolfahrzeug("P-1");
    buchung("P-1", "10.05.2027 08:00", "10.05.2027 12:00", "TESTPLATZ", "alt");
    gewaehlt("P-1", "10.05.2027 08:00", "10.05.2027 12:00");
    daten.DispositionsStruktur_Alt = daten.DispositionsStruktur;
    // The new start lies inside the old booking's own interval, so no collision can be the cause
    // of the failure; only the remark, one character too long, is left.
    daten.DispositionsStruktur.UhrzeitVon = QTime(9, 0);
    daten.DispositionsStruktur.Bemerkung1 = QString(51, 'x'); // the column holds 50
    const Speicherergebnis r = DispositionAendern(db.haupt(), daten, dialoge);
    EXPECT_EQ(r.art, Speicherergebnis::Art::Fehler);
    EXPECT_FALSE(r.fehler.isEmpty());
    // The old row must still be there with its old times, and below with its old remark: removing
    // the old booking and inserting the new one succeed or fail together.
    EXPECT_EQ(buchungen("P-1"), QStringList({"10.05.2027 08:00-10.05.2027 12:00"}));
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT BEMERKUNG1 FROM DISPOSITION").toString(), "alt");
    EXPECT_TRUE(daten.DispositionsStruktur.IstGrundstellung());
    EXPECT_TRUE(daten.DispositionsStruktur_Alt.IstGrundstellung());
}

// Regression: a database error during the overlap test used to count as
// "free" and the booking was written.
TEST_F(Buchungen, ADatabaseErrorDuringTheOverlapTestRefusesTheBooking) {
    poolfahrzeug("P-1");
    // Reading this vehicle's bookings fails: a computed column that cannot
    // convert the remark of its booking.
    FB_OK(db.haupt().execute(
        "ALTER TABLE DISPOSITION ADD LESEFEHLER COMPUTED BY (CAST(BEMERKUNG1 AS INTEGER))"));
    // The text cannot be cast to a number. The booking lies on 10.05. while the periods tested are
    // on 11.05., so without the read error the answer would be free.
    buchung("P-1", "10.05.2027 08:00", "10.05.2027 12:00", "TESTPLATZ", "kein Zahl");

    const Belegung b =
        ZeitraumFrei(db.haupt(), "P-1", t("11.05.2027 08:00"), t("11.05.2027 09:00"));
    EXPECT_EQ(b.art, Belegung::Art::Fehler);
    EXPECT_FALSE(b.fehler.isEmpty());

    DispositionsEingabe e = eingabe("P-1 [Info P-1]", "11.05.2027 08:00", "11.05.2027 09:00");
    EXPECT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, {}, dialoge).ergebnis,
              EingabeErgebnis::Pruefungsfehler);
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    // The message names the function in which the error arose, directly after the text of message
    // 10000.
    EXPECT_TRUE(dialoge.gezeigt[0].text.startsWith(Meldung(10000) + "ZeitraumFrei"));

    // Goes straight to the save, without the dialog's check, to show that the save's own overlap
    // test also refuses when it cannot read.
    gewaehlt("P-1", "11.05.2027 08:00", "11.05.2027 09:00");
    const Speicherergebnis r = DispositionSpeichern(db.haupt(), daten, dialoge);
    EXPECT_EQ(r.art, Speicherergebnis::Art::Fehler);
    // The one row left is the booking inserted at the start.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM DISPOSITION").toInt(), 1);
}

// Regression: the overlap test and the insert were separate statements, so a
// booking made by another workstation in between was not seen.
TEST_F(Buchungen, SavingRepeatsTheOverlapTestAgainstWhatOthersBookedMeanwhile) {
    poolfahrzeug("P-1");
    DispositionsEingabe e = eingabe("P-1 [Info P-1]", "10.05.2027 10:00", "10.05.2027 14:00");
    // At this moment the vehicle is free, so the input is accepted. That result says nothing about
    // the moment of saving.
    ASSERT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, {}, dialoge).ergebnis,
              EingabeErgebnis::Uebernommen);
    // A second connection to the same database file plays the other workstation.
    fb::Connection andere = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
    buchung(andere, "P-1", "10.05.2027 08:00", "10.05.2027 12:00", "ANDERER");

    // 10:00 to 14:00 now meets the other booking from 08:00 to 12:00. The accepted input is
    // refused, and the caller gets the colliding times along with the result.
    const Speicherergebnis r = DispositionSpeichern(db.haupt(), daten, dialoge);
    EXPECT_EQ(r.art, Speicherergebnis::Art::Belegt);
    EXPECT_EQ(r.kollisionVon, t("10.05.2027 08:00"));
    EXPECT_EQ(r.kollisionBis, t("10.05.2027 12:00"));
    EXPECT_EQ(dialoge.texte(),
              QStringList{KollisionsMeldung(t("10.05.2027 08:00"), t("10.05.2027 12:00"))});
    EXPECT_EQ(buchungen("P-1"), QStringList({"10.05.2027 08:00-10.05.2027 12:00"}));
}

// Another workstation holds the vehicle while it books it; this save waits
// and then either sees that booking or books itself.
TEST_F(Buchungen, ASaveWaitsForAnotherWorkstationBookingTheSameVehicle) {
    poolfahrzeug("P-1");
    struct Fall {
        bool andereBestaetigt;
        const char* tag;
        Speicherergebnis::Art erwartet;
    };
    // Two separate days keep the cases apart: the booking committed in the first one would
    // otherwise get in the way of the second.
    const Fall faelle[] = {{true, "10.05.2027", Speicherergebnis::Art::Belegt},
                           {false, "11.05.2027", Speicherergebnis::Art::Gespeichert}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.tag);
        const QString tag = f.tag;
        fb::Connection andere = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        // Stays open across the whole wait; the lock on the vehicle row lasts until this
        // transaction is committed or rolled back.
        fb::Transaction ta(andere);
        FB_OK({
            fb::Statement sperre(andere, ta,
                                 "SELECT KENNZEICHEN FROM STAMMDATEN WHERE KENNZEICHEN = 'P-1' "
                                 "WITH LOCK");
            fb::ResultSet rs = sperre.query();
            while (rs.next()) {
            }
            fb::Statement s(andere, ta,
                            "INSERT INTO DISPOSITION (KENNZEICHEN, DATUM_VON, UHRZEIT_VON, "
                            "DATUM_BIS, UHRZEIT_BIS, DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS, "
                            "BESITZER) VALUES ('P-1', :D, :V, :D, :B, :SV, :SB, 'ANDERER')");
            s.set("D", t(tag + " 08:00").date());
            s.set("V", QTime(8, 0));
            s.set("B", QTime(12, 0));
            s.set("SV", t(tag + " 08:00"));
            s.set("SB", t(tag + " 12:00"));
            s.execute();
        });

        gewaehlt("P-1", tag + " 10:00", tag + " 14:00");
        // Atomic because the saving thread sets it while this one reads it. The result r is a
        // plain object and may be read only after join().
        std::atomic<bool> fertig{false};
        Speicherergebnis r;
        // The thread uses daten, dialoge and the main connection, so nothing here may touch them
        // until join(). The lines in between use only the flag and the other connection's
        // transaction.
        std::thread speichern([&] {
            r = DispositionSpeichern(db.haupt(), daten, dialoge);
            fertig = true;
        });
        // Leaves the save time to reach the lock. A save that did not wait would normally be
        // finished by then and would have set the flag.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // Must not stop the test at this point: leaving the block with the thread still joinable
        // would end the whole program.
        EXPECT_FALSE(fertig) << "the save went ahead while the vehicle was locked";
        // Releases the vehicle. After a commit the waiting save finds the booking from 08:00 to
        // 12:00 and refuses; after a rollback that booking is gone and the save goes through.
        FB_OK(f.andereBestaetigt ? ta.commit() : ta.rollback());
        speichern.join();

        EXPECT_EQ(r.art, f.erwartet) << r.fehler.toStdString();
        // Exactly one booking exists on that day whichever way it went; the branches below check
        // whose it is.
        EXPECT_EQ(buchungen("P-1").filter(tag + " ").size(), 1);
        if (f.andereBestaetigt) {
            EXPECT_EQ(r.kollisionVon, t(tag + " 08:00"));
            EXPECT_EQ(buchungen("P-1").filter(tag + " 08:00").size(), 1);
        } else {
            EXPECT_EQ(buchungen("P-1").filter(tag + " 10:00").size(), 1);
        }
    }
}

TEST_F(Buchungen, ChangeListHasTheOwnVehicleFirstThenActivePoolVehiclesFreeForTheWholePeriod) {
    fahrzeug("P-1", "Eigenes");
    fahrzeug("P-2", "Belegt");
    fahrzeug("P-3", "Spaeter am Endtag");
    // The two flags after the text say whether the vehicle belongs to the pool and whether it is
    // active. P-4 fails on the second, P-5 on the first, and neither has a booking that could be
    // the reason for its absence.
    fahrzeug("P-4", "Inaktiv", "J", "N");
    fahrzeug("P-5", "Kein Pool", "N", "J");
    fahrzeug("P-6", "Frei");
    fahrzeug("P-7", "Endet vorher");
    fahrzeug("P-8", "Beginnt am Ende");
    fahrzeug("P-9", "Nach dem Ende");
    // The own vehicle is booked for the entire period and must still head the list, because a
    // change has to be able to keep it.
    buchung("P-1", "10.05.2027 08:00", "12.05.2027 12:00");
    buchung("P-2", "09.05.2027 00:00", "10.05.2027 09:00"); // reaches into the period
    buchung("P-3", "12.05.2027 09:00", "12.05.2027 10:00"); // later on the end day, still inside
    buchung("P-7", "09.05.2027 10:00", "10.05.2027 07:59"); // ends before the start
    buchung("P-8", "12.05.2027 12:00", "12.05.2027 18:00"); // touches the end: closed interval
    buchung("P-9", "12.05.2027 12:01", "13.05.2027 08:00");
    const QDateTime von = t("10.05.2027 08:00");
    const QDateTime bis = t("12.05.2027 12:00");
    const auto liste = KennzeichenListeFuellen(db.haupt(), "P-1", "Eigenes", von, bis);
    ASSERT_TRUE(liste);
    EXPECT_EQ(*liste, QStringList({"P-1 [Eigenes]", "P-6 [Frei]", "P-7 [Endet vorher]",
                                   "P-9 [Nach dem Ende]"}));

    // Whatever the list offers, the overlap test accepts for the same period.
    for (const QString& eintrag : *liste) {
        // Takes the part before the first blank, so "P-6 [Frei]" gives "P-6". This relies on the
        // test plates containing no blank.
        const QString kz = eintrag.section(QLatin1Char(' '), 0, 0);
        // The own vehicle is listed in spite of its booking, so the plain overlap test would
        // report that booking as a collision.
        if (kz == QLatin1String("P-1"))
            continue;
        EXPECT_TRUE(ZeitraumFrei(db.haupt(), kz, von, bis).frei()) << kz.toStdString();
    }

    // Without an own vehicle there is no leading entry, and P-1 is left out like any other booked
    // vehicle.
    const auto ohne = KennzeichenListeFuellen(db.haupt(), "", "", von, bis);
    ASSERT_TRUE(ohne);
    EXPECT_EQ(*ohne, QStringList({"P-6 [Frei]", "P-7 [Endet vorher]", "P-9 [Nach dem Ende]"}));

    // A failed query gives no list at all, which a caller can tell from an empty list meaning that
    // no vehicle is free. This has to come last, as the connection cannot be used afterwards.
    db.haupt().close();
    EXPECT_FALSE(KennzeichenListeFuellen(db.haupt(), "P-1", "Eigenes", von, bis));
}

TEST_F(Buchungen, ReadingTheCurrentBookingRowKeepsInfoAndResetsOnAReadError) {
    buchung("P-1", "10.05.2027 08:00", "11.05.2027 12:15", "TESTPLATZ", "B1");
    FB_OK(db.haupt().execute("UPDATE DISPOSITION SET BEMERKUNG4 = 'Tour', FAHRER = 'Meier'"));
    fb::Transaction tr(db.haupt(), {.readOnly = true});
    fb::Statement s(db.haupt(), tr,
                    "SELECT * FROM DISPOSITION  WHERE Kennzeichen = :Kennzeichen ORDER BY "
                    "DATUM_VON DESC, UHRZEIT_VON DESC");
    s.set("Kennzeichen", "P-1");
    fb::ResultSet rs = s.query();
    ASSERT_TRUE(rs.next());
    // Hands out the current row's values by column name. An unknown name throws, so a misspelt
    // column ends in the error path and does not pass as an empty value.
    const Zeilenwert zeile = [&](const QString& spalte) {
        const int i = rs.indexOf(spalte);
        if (i < 0)
            throw fb::Error("Feld nicht gefunden: " + spalte);
        return rs.value(i);
    };
    // Set beforehand, because reading a row fills the other fields but must leave this one alone.
    daten.DispositionsStruktur.Info = "bleibt";
    DispositionAusTabelleLesen(daten, zeile);
    const TDispositionsdaten& b = daten.DispositionsStruktur;
    EXPECT_EQ(b.Kennzeichen, "P-1");
    EXPECT_EQ(DatumMitUhrzeit(b.DatumVon, b.UhrzeitVon), t("10.05.2027 08:00"));
    EXPECT_EQ(DatumMitUhrzeit(b.DatumBis, b.UhrzeitBis), t("11.05.2027 12:15"));
    EXPECT_EQ(b.Bemerkung1, "B1");
    EXPECT_EQ(b.Bemerkung4, "Tour");
    EXPECT_EQ(b.Fahrer, "Meier");
    EXPECT_EQ(b.Info, "bleibt");

    // This reader delivers values until the driver is asked for and then throws, so the record may
    // already be partly overwritten. The error must not reach the caller, and the half-read
    // booking must be cleared.
    DispositionAusTabelleLesen(daten, [](const QString& spalte) -> fb::Value {
        if (spalte == "FAHRER")
            throw fb::Error("Lesefehler");
        return QString("x");
    });
    EXPECT_TRUE(daten.DispositionsStruktur.IstGrundstellung());
    EXPECT_TRUE(daten.DispositionsStruktur.Kennzeichen.isEmpty());
}

TEST_F(Buchungen, WorkstationNameComesFromTheSettingsOrReadsFehler) {
    EXPECT_EQ(ArbeitsplatznameLesen(db.privat()), "TESTPLATZ");
    FB_OK(db.privat().execute("DELETE FROM SYSTEMPRV"));
    // The fallback is a word and not an empty text. That matters for the owner check, where an
    // empty workstation name would match the empty owner of a booking that no longer exists.
    EXPECT_EQ(ArbeitsplatznameLesen(db.privat()), "Fehler");
}

} // namespace
