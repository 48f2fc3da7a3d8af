// The list of everything due: which items it takes, what it says of them and
// its order.

#include "base/Meldungen.h"
#include "duedates/Faelligkeiten.h"
#include "duedates/Kilometerprognose.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include "Faelligtestdaten.h"
#include "Termintestdaten.h"

#include <gtest/gtest.h>

namespace {

using faelligtest::ablesung;
using termintest::datum;
using termintest::fahrzeug;
using termintest::kHeute;

// Calls the reading of the list directly, without the program, and with the fixed day kHeute, so
// the expected days do not depend on the clock.
class DueList : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        // The odometer slots count from 1 and the date slots from 26, so these numbers make slots
        // 1 to 5 and 26 to 50 visible. Slots not named here keep the database's own names, such as
        // Ölwechsel for slot 2.
        FB_OK(db.haupt().execute(
            "UPDATE SYSTEM SET ANZAHL_SICHTBARER_KM_TERMINE = 5, "
            "ANZAHL_SICHTBARER_DATUM_TERMINE = 25, TERMINVORWARNZEIT_TAGE = 30, "
            "TERMINVORWARNZEIT_KM = 1000, NAME_TERMIN1 = 'Inspektion', NAME_TERMIN26 = 'HU', "
            "NAME_FAHRERTERMINBEZ1 = 'Führerscheinkontrolle'"));
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET FAHRER_VORWARNZEIT_FILTER = '10'"));
    }

    // The options are taken by value, so setting the day does not touch the caller's copy, and a
    // test can change its options and read again. If reading fails, the check reports it and an
    // empty list comes back.
    Faelligkeitsliste lesen(Faelligkeitsvorgaben v = {}) {
        v.heute = kHeute;
        Faelligkeitsliste l;
        EXPECT_TRUE(
            testutil::fbOk([&] { l = FaelligkeitenLesen(db.haupt(), db.privat(), v, dlg); }));
        return l;
    }

    // "plate/driver termin" per item, in the list's order.
    static QStringList namen(const Faelligkeitsliste& l) {
        QStringList out;
        for (const Faelligkeit& f : l.eintraege)
            out << (f.art == Faelligkeitsart::Fahrzeug ? f.kennzeichen : f.fahrer) + ' ' + f.termin;
        return out;
    }

    // Matches the name against plate and driver alike and gives the first hit, or nullptr if there
    // is none, so callers assert before they use it. The pointer goes into the list passed in and
    // is valid only as long as that list lives unchanged.
    static const Faelligkeit* finden(const Faelligkeitsliste& l, const QString& wer,
                                     const QString& termin) {
        for (const Faelligkeit& f : l.eintraege)
            if ((f.kennzeichen == wer || f.fahrer == wer) && f.termin == termin)
                return &f;
        return nullptr;
    }

    TestDatenbanken db;
    // Collects the messages raised while reading, so a test can check that there were none or
    // exactly which ones.
    SkriptDialogdienst dlg;
};

TEST_F(DueList, TakesSlotsDriverDatesAndLeasingEndsInOrder) {
    // Date slots: overdue by 10 days, due in 5, in 40 (beyond the
    // pre-warning), and one older than the watched year.
    FB_OK(fahrzeug(db.haupt(), "A-1", 20000,
                   {{26, datum(kHeute.addDays(-10))},
                    {27, datum(kHeute.addDays(5))},
                    {28, datum(kHeute.addDays(40))},
                    {29, datum(kHeute.addDays(-400))}},
                   "Golf"));
    // Odometer slots without readings: 200 km overdrawn, 300 km left, 1500
    // left (beyond the pre-warning).
    FB_OK(fahrzeug(db.haupt(), "B-2", 60200, {{1, "60000"}, {2, "60500"}, {3, "61700"}}));
    // The driver margin is 10 days and includes its last day: the date 10 days ahead is listed,
    // the one 11 days ahead is not.
    FB_OK(faelligtest::fahrer(
        db.haupt(), 1, "Becker",
        {{1, kHeute.addDays(-3)}, {2, kHeute.addDays(10)}, {3, kHeute.addDays(11)}}));
    // The leasing end is a column of its own, not a slot. Slot 50 is empty here, so the date
    // appears as the item Leasingende.
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET LEASING_ENDE = :D WHERE KENNZEICHEN = 'A-1'",
                             {{"D", kHeute.addDays(20)}}));

    const Faelligkeitsliste l = lesen();
    // Overdue items come first, each group rising by the days left or, where an item has no days,
    // by the plain number of kilometres: -200, -10, -3, then 5, 10, 20, 300. Days and kilometres
    // are compared as bare numbers.
    EXPECT_EQ(namen(l), QStringList({"B-2 Inspektion", "A-1 HU", "Becker Führerscheinkontrolle",
                                     "A-1 UVV-Prüfung", "Becker UVV-Unterweisung",
                                     "A-1 Leasingende", "B-2 Ölwechsel"}));
    // The list also carries the margins it was built with, here those from the database because no
    // options were given.
    EXPECT_EQ(l.vorwarnTage, 30);
    EXPECT_EQ(l.vorwarnKm, 1000);
    EXPECT_EQ(l.fahrerTage, 10);
    EXPECT_TRUE(dlg.texte().isEmpty()) << dlg.texte().join('\n').toStdString();

    // A date slot fills the days and leaves the kilometres empty. Overdue days are negative, and
    // the value stays the text of the column.
    const Faelligkeit* hu = finden(l, "A-1", "HU");
    ASSERT_NE(hu, nullptr);
    EXPECT_TRUE(hu->ueberfaellig);
    EXPECT_EQ(hu->tage, -10);
    EXPECT_EQ(hu->km, std::nullopt);
    EXPECT_EQ(hu->wert, datum(kHeute.addDays(-10)));
    EXPECT_EQ(hu->info, "Golf");
    EXPECT_EQ(hu->slot, 26);
    EXPECT_EQ(hu->spalte, "TERMIN26");

    // The kilometres left are the slot minus the vehicle's reading: 60000 - 60200 = -200. B-2 has
    // no readings in its history, so there is no pace and neither days nor a forecast, yet the
    // slot counts as overdue.
    const Faelligkeit* insp = finden(l, "B-2", "Inspektion");
    ASSERT_NE(insp, nullptr);
    EXPECT_TRUE(insp->ueberfaellig);
    EXPECT_EQ(insp->km, -200);
    EXPECT_EQ(insp->tage, std::nullopt);
    EXPECT_EQ(insp->prognose, std::nullopt);
    EXPECT_EQ(insp->kmWert, 60000);

    const Faelligkeit* fs = finden(l, "Becker", "UVV-Unterweisung");
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(fs->art, Faelligkeitsart::Fahrer);
    EXPECT_FALSE(fs->ueberfaellig);
    EXPECT_EQ(fs->tage, 10);
    EXPECT_EQ(fs->bemerkung, "Bem 2");
    EXPECT_EQ(fs->fahrerNummer, 1);
}

// Each item sits exactly on a limit: 60000 - 59000 leaves 1000 km, and both dates are 5 days
// ahead. Margins of 4 days and 999 km list nothing, 5 and 1000 list everything. The days given
// here replace the margin for vehicles and the one for drivers.
TEST_F(DueList, OptionsOverrideTheWarningMargins) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 59000, {{1, "60000"}, {27, datum(kHeute.addDays(5))}}));
    FB_OK(faelligtest::fahrer(db.haupt(), 1, "Becker", {{1, kHeute.addDays(5)}}));
    Faelligkeitsvorgaben v;
    v.tage = 4;
    v.km = 999;
    EXPECT_TRUE(lesen(v).eintraege.empty());
    v.tage = 5;
    v.km = 1000;
    // With 5 days left on both sides, the vehicle's item stands before the driver's.
    EXPECT_EQ(namen(lesen(v)),
              QStringList({"A-1 UVV-Prüfung", "Becker Führerscheinkontrolle", "A-1 Inspektion"}));
}

// An odometer slot gets into the list in two ways, by the kilometres left or by a forecast within
// the margin in days. The four slots cover either way, both at once and neither.
TEST_F(DueList, ForecastListsOdometerSlotsAhead) {
    // 50 km a day, last reading 10 days ago at 30000.
    FB_OK(fahrzeug(db.haupt(), "A-1", 30000,
                   {{1, "31000"}, {2, "32000"}, {3, "32100"}, {4, "29800"}}));
    FB_OK(ablesung(db.haupt(), "A-1", kHeute.addDays(-40), 28500));
    FB_OK(ablesung(db.haupt(), "A-1", kHeute.addDays(-10), 30000));
    const Faelligkeitsliste l = lesen();
    // Slot 1 (1000 km left) by kilometres, forecast in 10 days; slot 4
    // within the kilometres; slot 2 by its forecast alone, 30 days ahead;
    // slot 3 (32 days) not at all.
    EXPECT_EQ(namen(l), QStringList({"A-1 Bremsen", "A-1 Inspektion", "A-1 Ölwechsel"}));
    // The flag voraussichtlich marks an item listed for its forecast alone: 2000 km are beyond the
    // margin of 1000, but 30 days are just within the 30.
    const Faelligkeit* s2 = finden(l, "A-1", "Ölwechsel");
    ASSERT_NE(s2, nullptr);
    EXPECT_TRUE(s2->voraussichtlich);
    EXPECT_EQ(s2->prognose, kHeute.addDays(30));
    EXPECT_EQ(s2->tage, 30);
    EXPECT_EQ(s2->km, 2000);
    EXPECT_FALSE(s2->ueberfaellig);
    // Slot 1 has a forecast too, but its 1000 km already put it in the list, so the flag stays
    // false.
    const Faelligkeit* s1 = finden(l, "A-1", "Inspektion");
    ASSERT_NE(s1, nullptr);
    EXPECT_FALSE(s1->voraussichtlich);
    EXPECT_EQ(s1->tage, 10);
    EXPECT_EQ(s1->km, 1000);
    // A slot reached by the readings has the last reading's day: 10 days ago.
    const Faelligkeit* s4 = finden(l, "A-1", "Bremsen");
    ASSERT_NE(s4, nullptr);
    EXPECT_EQ(s4->prognose, kHeute.addDays(-10));
    EXPECT_EQ(s4->tage, -10);
    EXPECT_TRUE(s4->ueberfaellig);
}

// The leasing end may stand in its own column and in slot 50 as well. The same date in both gives
// one item under the slot's name, as for A-1; different dates give two, as for B-2.
TEST_F(DueList, LeasingEndWatchedBySlot50IsListedOnce) {
    FB_OK(db.haupt().execute("UPDATE SYSTEM SET NAME_TERMIN50 = 'Leasing'"));
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{50, datum(kHeute.addDays(3))}}));
    FB_OK(fahrzeug(db.haupt(), "B-2", 0, {{50, datum(kHeute.addDays(2))}}));
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET LEASING_ENDE = :D WHERE KENNZEICHEN = 'A-1'",
                             {{"D", kHeute.addDays(3)}}));
    // B-2's slot 50 was changed by hand after the leasing end was copied.
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET LEASING_ENDE = :D WHERE KENNZEICHEN = 'B-2'",
                             {{"D", kHeute.addDays(4)}}));
    EXPECT_EQ(namen(lesen()), QStringList({"B-2 Leasing", "A-1 Leasing", "B-2 Leasingende"}));
    // With slot 50 inactive the leasing end is listed by itself.
    FB_OK(db.haupt().execute("UPDATE SYSTEM SET ANZAHL_SICHTBARER_DATUM_TERMINE = 24"));
    // With 24 date slots the last visible one is 49, so slot 50 no longer stands for the leasing
    // end and both vehicles show the date from their column.
    EXPECT_EQ(namen(lesen()), QStringList({"A-1 Leasingende", "B-2 Leasingende"}));
}

TEST_F(DueList, CarriesWorkshopAppointment) {
    // Due today means 0 days left and not yet overdue; an item is overdue only from the next day
    // on.
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{26, datum(kHeute)}}));
    // The appointment belongs to the slot through the plate and the column name, here TERMIN26.
    // Date and time are text and come back as written, so 8:30 gets no leading zero.
    FB_OK(db.haupt().execute("INSERT INTO TERMININFO (KENNZEICHEN, TERMINNAME, TERMIN_VEREINBART, "
                             "UHRZEIT_VEREINBART) VALUES ('A-1', 'TERMIN26', '20.05.2025', "
                             "'8:30')"));
    const Faelligkeitsliste l = lesen();
    ASSERT_EQ(l.eintraege.size(), 1u);
    EXPECT_TRUE(l.eintraege[0].terminInfo);
    EXPECT_EQ(l.eintraege[0].werkstatttermin, "20.05.2025");
    EXPECT_EQ(l.eintraege[0].werkstattUhrzeit, "8:30");
    EXPECT_EQ(l.eintraege[0].tage, 0);
    EXPECT_FALSE(l.eintraege[0].ueberfaellig);
}

TEST_F(DueList, RightsChooseTheItems) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{26, datum(kHeute)}}));
    FB_OK(faelligtest::fahrer(db.haupt(), 1, "Becker", {{1, kHeute}}));
    Arbeitsplatzrechte r;
    // Default rights allow everything, so each step takes away a single one, and r = {} restores
    // them all before the next.
    r.TermineSehen = false;
    EXPECT_EQ(namen(lesen(FaelligkeitsvorgabenFuerRechte(r))),
              QStringList({"Becker Führerscheinkontrolle"}));
    r = {};
    r.FahrerstammdatenSehen = false;
    EXPECT_EQ(namen(lesen(FaelligkeitsvorgabenFuerRechte(r))), QStringList({"A-1 HU"}));
    r = {};
    // Settling an item needs both rights, seeing the dates and changing them; losing either one
    // forbids it.
    EXPECT_TRUE(FaelligErledigenErlaubt(r));
    r.TermineAendern = false;
    EXPECT_FALSE(FaelligErledigenErlaubt(r));
    r = {};
    r.TermineSehen = false;
    EXPECT_FALSE(FaelligErledigenErlaubt(r));
}

TEST_F(DueList, UnreadableValuesAreReportedAndLeftOut) {
    // Slot 1 holds no number and slot 26 a day that does not exist. Each costs one message and
    // only its own item, and the readable slot 27 of the same vehicle is still listed.
    FB_OK(fahrzeug(db.haupt(), "A-1", 100, {{1, "1x0"}, {26, "31.02.2025"}, {27, datum(kHeute)}}));
    const Faelligkeitsliste l = lesen();
    EXPECT_EQ(namen(l), QStringList({"A-1 UVV-Prüfung"}));
    const QStringList texte = dlg.texte();
    // The messages come in slot order: first the one for the number, with column and value, then
    // the one for the date.
    ASSERT_EQ(texte.size(), 2);
    EXPECT_TRUE(texte[0].startsWith(Meldung(2))) << texte[0].toStdString();
    EXPECT_TRUE(texte[0].contains("TERMIN1: 1x0"));
    EXPECT_TRUE(texte[1].startsWith(Meldung(3))) << texte[1].toStdString();
}

TEST(DueOrder, OverdueFirstThenLeastLeft) {
    // Builds an item with just the fields the order depends on; the plate serves as its label in
    // the result.
    auto f = [](const char* wer, bool ueber, std::optional<int> tage, std::optional<qint64> km) {
        Faelligkeit x;
        x.kennzeichen = wer;
        x.ueberfaellig = ueber;
        x.tage = tage;
        x.km = km;
        return x;
    };
    // The number that decides is the days, or the kilometres where there are no days. Overdue: A
    // -30, B -5, C -1, H 5. Not overdue: D 0, E 20, G 20, F 50. A counts with its days, not its
    // 400 km, and H stays with the overdue although its days are positive. E and G are level and
    // keep E first.
    std::vector<Faelligkeit> l = {f("E", false, 20, std::nullopt), f("C", true, -1, std::nullopt),
                                  f("F", false, std::nullopt, 50), f("A", true, -30, 400),
                                  f("B", true, std::nullopt, -5), f("D", false, 0, std::nullopt),
                                  f("G", false, 20, std::nullopt),
                                  // Overdrawn by the vehicle's reading while
                                  // the readings' forecast lags behind.
                                  f("H", true, 5, -100)};
    FaelligkeitenSortieren(l);
    QStringList reihe;
    for (const auto& x : l)
        reihe << x.kennzeichen;
    EXPECT_EQ(reihe, QStringList({"A", "B", "C", "H", "D", "E", "G", "F"}));
}

} // namespace

namespace {

// The readings read in two steps give every vehicle the history a read of
// all its readings gives, one by one or in one read of the earlier ones.
class FleetReadings : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }
    TestDatenbanken db;
};

// The year counts back from a vehicle's latest reading. A-1 was last read 2 days ago, so its
// reading 400 days back is out and the one 300 days back is the earliest. B-2 was last read 60
// days ago, so the reading 405 days back still counts.
TEST_P(FleetReadings, SettleEveryVehicleLikeAFullRead) {
    const QDate h = kHeute;
    // Read lately; read lately but with its year reaching back before the
    // recent readings; read only long ago; read only once long ago; never.
    FB_OK(ablesung(db.haupt(), "A-1", h.addDays(-400), 1000));
    FB_OK(ablesung(db.haupt(), "A-1", h.addDays(-300), 5000));
    FB_OK(ablesung(db.haupt(), "A-1", h.addDays(-2), 9000));
    FB_OK(ablesung(db.haupt(), "B-2", h.addDays(-405), 2000));
    FB_OK(ablesung(db.haupt(), "B-2", h.addDays(-60), 4000));
    FB_OK(ablesung(db.haupt(), "C-3", h.addDays(-800), 3000));
    FB_OK(ablesung(db.haupt(), "C-3", h.addDays(-700), 4000));
    FB_OK(ablesung(db.haupt(), "D-4", h.addDays(-900), 100));
    const QStringList alle{"A-1", "B-2", "C-3", "D-4", "E-5"};

    fb::Transaction t(db.haupt(), {.readOnly = true});
    // The full read is the yardstick: the history of each vehicle in two steps must match it in
    // its latest and earliest reading.
    const auto voll = KilometerverlaeufeLesen(db.haupt(), t);
    Flottenablesungen f(db.haupt(), t, h);
    // Before the second step only vehicles whose whole year is covered by the recent readings are
    // settled. B-2 has its year reaching further back, and C-3 and E-5 show no recent reading at
    // all.
    EXPECT_TRUE(f.entschieden("A-1"));
    EXPECT_FALSE(f.entschieden("B-2"));
    EXPECT_FALSE(f.entschieden("C-3"));
    EXPECT_FALSE(f.entschieden("E-5"));
    // Must run before the histories are used, and it takes the full list of plates. Afterwards
    // every plate counts as settled, also E-5, for which no reading exists.
    f.nachladen(alle, GetParam());
    for (const QString& k : alle) {
        SCOPED_TRACE(k.toStdString());
        EXPECT_TRUE(f.entschieden(k));
        const Kilometerverlauf v = f.verlauf(k);
        const Kilometerverlauf w = voll.value(k);
        EXPECT_EQ(v.letzte, w.letzte);
        EXPECT_EQ(v.frueheste, w.frueheste);
    }
    EXPECT_TRUE(f.verlauf("C-3").prognoseMoeglich());
    // States the value outright, because the comparison above would also pass if both ways of
    // reading dropped the same early reading.
    EXPECT_EQ(f.verlauf("B-2").frueheste, (Kilometerablesung{h.addDays(-405), 2000}));
}

// The number is the second argument of nachladen. Both values must lead to the same histories, so
// the test body makes no difference between them.
INSTANTIATE_TEST_SUITE_P(OneByOneOrAll, FleetReadings, ::testing::Values(500, 0));

} // namespace
