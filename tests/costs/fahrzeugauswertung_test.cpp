/*
 * Checks the cost evaluation of one vehicle against rows written to a test database, and compares
 * it with the fleet evaluation where the two differ or must agree. Each test creates a vehicle,
 * adds dated cost rows with odometer reading, type, amount and quantity, then evaluates a month or
 * a year. The result carries figures for the period, totals over all years and one chart bar per
 * year. The rows have to be stored before the evaluation is called, and the expected figures
 * follow from them by hand.
 */
#include "costs/Fahrzeugauswertung.h"
#include "costs/Fuhrparkkosten.h"

#include "Kostendaten.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kostendaten::Fahrzeug;
using kostendaten::fahrzeug;
using kostendaten::fixkosten;
using kostendaten::kosten;

class FahrzeugauswertungTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }

    // Evaluates without a dialog service. If no result comes back, the check names the vehicle and
    // a default result is returned, so the test goes on without reading an empty optional.
    Fahrzeugauswertung auswerten(const QString& kz, const Auswertungszeitraum& z,
                                 GrafikWert w = GrafikWert::Varkosten) {
        std::optional<Fahrzeugauswertung> a;
        EXPECT_TRUE(testutil::fbOk([&] { a = FahrzeugauswertungBerechnen(db.haupt(), kz, z, w); }));
        EXPECT_TRUE(a) << kz.toStdString();
        return a.value_or(Fahrzeugauswertung{});
    }

    TestDatenbanken db;
};

const Auswertungszeitraum kJahr2024 = Auswertungszeitraum::ganzesJahr(2024);

TEST_F(FahrzeugauswertungTest, PeriodFiguresWithCostPerKilometre) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-FA 1").mitFixkosten({2000, 400})));
    // The expected 1850,00 fits yearly rates that hold up to and including the month of their
    // date, followed by the vehicle's own 2000 + 400: 3 months of 1200 / 12, 5 of 1800 / 12 and 4
    // of 2400 / 12 give 300 + 750 + 800.
    FB_OK(fixkosten(db.haupt(), "B-FA 1", QDate(2024, 3, 15), 1200));
    FB_OK(fixkosten(db.haupt(), "B-FA 1", QDate(2024, 8, 15), 1800));
    FB_OK(kosten(db.haupt(), "B-FA 1", QDate(2024, 1, 3), 10000, "Benzin", 300, 40));
    FB_OK(kosten(db.haupt(), "B-FA 1", QDate(2024, 6, 3), 0, "Reparatur", 150));
    FB_OK(kosten(db.haupt(), "B-FA 1", QDate(2024, 12, 3), 11000, "Strom", 50, 150));
    // Three rows that must not count: a type in the wrong letter case, an amount given as NAN, and
    // a date after the year.
    FB_OK(kosten(db.haupt(), "B-FA 1", QDate(2024, 7, 3), 0, "benzin", 999, 99));
    FB_OK(kosten(db.haupt(), "B-FA 1", QDate(2024, 7, 4), 0, "Benzin", NAN, 99));
    FB_OK(kosten(db.haupt(), "B-FA 1", QDate(2025, 1, 3), 12000, "Benzin", 77, 7));

    const auto a = auswerten("B-FA 1", kJahr2024);
    // 300 + 150 + 50. With the fixed costs this makes 2350, and over 1000 km 2,35 per kilometre.
    EXPECT_EQ(a.varkosten.text(), "500,00");
    EXPECT_EQ(a.fixkosten.text(), "1850,00");
    EXPECT_EQ(a.summe.text(), "2350,00");
    // 11000 - 10000. The rows with reading 0 do not pull the start of the period down.
    EXPECT_EQ(a.kilometer, 1000);
    EXPECT_EQ(a.kostenProKm.text(), "2,35");
    // The index is the cost type less one: 0 is Benzin, 1 Diesel, 2 Strom and 3 Reparatur.
    EXPECT_EQ(a.kosten[0].text(), "300,00");
    EXPECT_EQ(a.kosten[2].text(), "50,00");
    EXPECT_EQ(a.kosten[3].text(), "150,00");
    // The quantity 99 of the two rejected rows is left out along with their amounts.
    EXPECT_DOUBLE_EQ(a.menge[0], 40.0);
    // 40 litres over 1000 km; the 150 kWh below give 15 in the same way.
    EXPECT_DOUBLE_EQ(a.literPro100Km, 4.0);
    EXPECT_DOUBLE_EQ(a.kwhPro100Km, 15.0);
    EXPECT_TRUE(a.kostenanteileSichtbar);
    EXPECT_EQ(a.zeitraumText, "Jahr 2024");
    EXPECT_EQ(a.ueberschrift, "Fahrzeug Kostenauswertung - Auswertungszeitraum: Jahr 2024");

    // One month: its costs, a twelfth of the year's fixed costs.
    const auto m = auswerten("B-FA 1", Auswertungszeitraum::einMonat(2024, 12));
    EXPECT_EQ(m.varkosten.text(), "50,00");
    // 1850 / 12 = 154,1667, rounded. The month does not use the rate of 200 that the vehicle's own
    // 2400 would give.
    EXPECT_EQ(m.fixkosten.text(), "154,17");
    EXPECT_EQ(m.kilometer, 1000); // highest reading of an earlier month starts it
    EXPECT_EQ(m.zeitraumText, "Monat Dezember 2024");
}

// The period ends before the 1st of the next month or year: a cost of that
// day belongs to the next period only. Amounts are powers of two, so the
// sum tells which rows were counted.
TEST_F(FahrzeugauswertungTest, TheFirstOfTheNextMonthOrYearIsOutsideThePeriod) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-FA 9")));
    for (const auto& [datum, betrag] :
         {std::pair{QDate(2023, 12, 31), 1}, std::pair{QDate(2024, 1, 1), 2},
          std::pair{QDate(2024, 10, 31), 4}, std::pair{QDate(2024, 11, 1), 8},
          std::pair{QDate(2024, 11, 30), 16}, std::pair{QDate(2024, 12, 1), 32},
          std::pair{QDate(2024, 12, 31), 64}, std::pair{QDate(2025, 1, 1), 128}})
        FB_OK(kosten(db.haupt(), "B-FA 9", datum, 0, "Reparatur", betrag));
    // Expected sums by their parts: 2024 is 2 + 4 + 8 + 16 + 32 + 64 = 126, November 8 + 16 = 24,
    // December 32 + 64 = 96. The 1 of 31 December 2023 must appear in none of them.
    struct Fall {
        Auswertungszeitraum zeitraum;
        const char* varkosten;
    };
    for (const Fall& f :
         {Fall{kJahr2024, "126,00"}, Fall{Auswertungszeitraum::einMonat(2024, 11), "24,00"},
          Fall{Auswertungszeitraum::einMonat(2024, 12), "96,00"},
          Fall{Auswertungszeitraum::einMonat(2024, 10), "4,00"},
          Fall{Auswertungszeitraum::ganzesJahr(2025), "128,00"}}) {
        const auto a = auswerten("B-FA 9", f.zeitraum);
        EXPECT_EQ(a.varkosten.text().toStdString(), f.varkosten) << a.zeitraumText.toStdString();
        // Every row is a repair, so this one type has to equal the whole sum. Type numbers start
        // at 1, the array at 0.
        EXPECT_EQ(a.kosten[kKostenartReparatur - 1].text().toStdString(), f.varkosten)
            << a.zeitraumText.toStdString();
    }
}

TEST_F(FahrzeugauswertungTest, FixedCostsAloneGiveNoCostPerKilometre) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-FA 2").mitFixkosten({1200})));
    // Readings, but only on rows of no known cost type.
    FB_OK(kosten(db.haupt(), "B-FA 2", QDate(2024, 2, 1), 5000, "Unbekannt", 80));
    FB_OK(kosten(db.haupt(), "B-FA 2", QDate(2024, 9, 1), 9000, "Unbekannt", 80));
    const auto a = auswerten("B-FA 2", kJahr2024);
    // 9000 - 5000: readings count even on rows whose cost type is unknown, while their amounts of
    // 80 do not.
    EXPECT_EQ(a.kilometer, 4000);
    EXPECT_EQ(a.fixkosten.text(), "1200,00");
    EXPECT_EQ(a.varkosten, Geld());
    // Not 1200 / 4000 = 0,30: without variable costs the figure stays at zero.
    EXPECT_EQ(a.kostenProKm.text(), "0,00");
    EXPECT_FALSE(a.kostenanteileSichtbar);
    EXPECT_FALSE(a.entwicklungSichtbar);
    // A year with rows of no known type still gets its bar.
    ASSERT_EQ(a.jahre.size(), 1u);
    EXPECT_EQ(a.jahre[0].jahr, 2024);
    EXPECT_EQ(a.jahre[0].wert, 0.0);
}

TEST_F(FahrzeugauswertungTest, OneBarPerYearOfTheChosenValue) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-FA 3")));
    struct Kosten {
        QDate d;
        const char* art;
        double betrag, menge;
    };
    // Every year has different types, so a bar that picked up the wrong type or year would show.
    // DIESEL in capitals must not count; its 1000 would stand out in any sum.
    const Kosten zeilen[] = {
        {QDate(2022, 3, 1), "Benzin", 100, 60},    {QDate(2022, 4, 1), "Diesel", 80, 50},
        {QDate(2023, 5, 1), "Reparatur", 400, 0},  {QDate(2024, 1, 1), "Diesel", 90, 55.5},
        {QDate(2024, 2, 1), "Strom", 30, 120},     {QDate(2024, 6, 1), "Diesel", 12.34567, 8},
        {QDate(2024, 7, 1), "DIESEL", 1000, 1000},
    };
    for (const Kosten& k : zeilen)
        FB_OK(kosten(db.haupt(), "B-FA 3", k.d, 0, k.art, k.betrag, k.menge));

    struct Fall {
        GrafikWert w;
        double y2024, y2023, y2022;
        const char* titel;
        const char* legende;
    };
    // Amounts are kept to four decimals: 12.34567 becomes 12.3457, so Diesel in 2024 is 90 +
    // 12.3457 = 102.3457, and with 30 for Strom the year comes to 132.3457. Quantities are summed
    // as they are: 55.5 + 8 = 63.5.
    const Fall faelle[] = {
        {GrafikWert::Varkosten, 132.3457, 400, 180, "Var. Kosten/€/Jährlich", "Kosten"},
        {GrafikWert::Reparaturen, 0, 400, 0, "Reparaturen/€/Jährlich", "Kosten"},
        {GrafikWert::BenzinKosten, 0, 0, 100, "Benzin/€/Jährlich", "Kosten"},
        {GrafikWert::DieselKosten, 102.3457, 0, 80, "Diesel/€./Jährlich", "Kosten"},
        {GrafikWert::ElektroKosten, 30, 0, 0, "Elektro/€/Jährlich", "Kosten"},
        {GrafikWert::BenzinMenge, 0, 0, 60, "Benzin/L./Jährlich", "Liter"},
        {GrafikWert::DieselMenge, 63.5, 0, 50, "Diesel/L./Jährlich", "Liter"},
        {GrafikWert::ElektroMenge, 120, 0, 0, "Elektro/KWh./Jährlich", "Liter"},
    };
    for (const Fall& f : faelle) {
        const auto a = auswerten("B-FA 3", kJahr2024, f.w);
        // Fatal, because the three bars are indexed below. The bars cover all years with rows,
        // although only 2024 is evaluated.
        ASSERT_EQ(a.jahre.size(), 3u) << f.titel;
        EXPECT_EQ(a.jahre[0].jahr, 2024); // newest first
        EXPECT_EQ(a.jahre[1].jahr, 2023);
        EXPECT_EQ(a.jahre[2].jahr, 2022);
        EXPECT_DOUBLE_EQ(a.jahre[0].wert, f.y2024) << f.titel;
        EXPECT_DOUBLE_EQ(a.jahre[1].wert, f.y2023) << f.titel;
        EXPECT_DOUBLE_EQ(a.jahre[2].wert, f.y2022) << f.titel;
        EXPECT_EQ(a.grafikTitel, QStringLiteral("Kennz.: B-FA 3  ") + f.titel);
        EXPECT_EQ(a.grafikLegendentitel, f.legende);
    }

    const auto a = auswerten("B-FA 3", kJahr2024);
    // Over all years: 180 + 400 + 132.3457 = 712.3457, shown with two decimals.
    EXPECT_EQ(a.varkostenGesamtzeit.text(), "712,35");
    // Diesel in ten-thousandths: 80 + 102.3457 = 182.3457. Comparing the whole number shows the
    // digits that text() rounds away.
    EXPECT_EQ(a.kostenGesamtzeit[1].zehntausendstel(), 1823457);
    EXPECT_DOUBLE_EQ(a.mengeGesamtzeit[1], 113.5);
    EXPECT_TRUE(a.entwicklungSichtbar);
    EXPECT_TRUE(a.jahre[0].gewaehltesJahr);
    EXPECT_FALSE(a.jahre[1].gewaehltesJahr);
    EXPECT_FALSE(a.jahre[2].gewaehltesJahr);

    // Another chosen year moves the highlight; the history stays the same.
    const auto b = auswerten("B-FA 3", Auswertungszeitraum::ganzesJahr(2022));
    EXPECT_FALSE(b.jahre[0].gewaehltesJahr);
    EXPECT_TRUE(b.jahre[2].gewaehltesJahr);
    EXPECT_EQ(b.varkostenGesamtzeit, a.varkostenGesamtzeit);
    // The period figure does follow the chosen year: 100 + 80 in 2022.
    EXPECT_EQ(b.varkosten.text(), "180,00");
}

TEST_F(FahrzeugauswertungTest, AVehicleWithoutCostsGetsOneEmptyBar) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-FA 4")));
    const auto a = auswerten("B-FA 4", kJahr2024);
    ASSERT_EQ(a.jahre.size(), 1u);
    // Year 0 marks the placeholder bar, which keeps the list from being empty and can never be the
    // chosen year.
    EXPECT_EQ(a.jahre[0].jahr, 0);
    EXPECT_EQ(a.jahre[0].wert, 0.0);
    EXPECT_FALSE(a.jahre[0].gewaehltesJahr);
    EXPECT_FALSE(a.entwicklungSichtbar);

    // An unknown vehicle is no error but an empty result. The call is made directly because
    // auswerten() would report that as a failure.
    std::optional<Fahrzeugauswertung> keins;
    FB_OK(keins = FahrzeugauswertungBerechnen(db.haupt(), "GIBT ES NICHT", kJahr2024,
                                              GrafikWert::Varkosten));
    EXPECT_FALSE(keins);
}

// The vehicle page starts a year at the last earlier reading, the fleet
// evaluation at the highest.
TEST_F(FahrzeugauswertungTest, VehicleAndFleetCountKilometresDifferently) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-FA 5")));
    FB_OK(kosten(db.haupt(), "B-FA 5", QDate(2023, 11, 10), 10000, "Benzin", 50, 40));
    // The later reading is lower than the one before it, so the last and the highest earlier
    // reading differ.
    FB_OK(kosten(db.haupt(), "B-FA 5", QDate(2023, 12, 10), 9000, "Benzin", 50, 40));
    FB_OK(kosten(db.haupt(), "B-FA 5", QDate(2024, 5, 10), 12000, "Benzin", 50, 40));

    // 12000 - 9000 for the vehicle page; the fleet evaluation below gives 12000 - 10000 = 2000.
    EXPECT_EQ(auswerten("B-FA 5", kJahr2024).kilometer, 3000);
    SkriptDialogdienst dialog;
    KeinFortschritt f;
    FuhrparkkostenErgebnis e;
    FB_OK(e = FuhrparkkostenBerechnen(db.haupt(), db.privat(), kJahr2024, {}, dialog, f));
    // The database holds one vehicle, so its row is the first.
    ASSERT_EQ(e.zeilen.size(), 1u);
    EXPECT_EQ(e.zeilen[0].kilometer, 2000);
}

} // namespace

namespace {

// Amounts an evaluation cannot add (beyond what an amount holds, or a sum
// that would overflow) are left out of the sums, but never without a word:
// both evaluations count them, warn and log.
TEST_F(FahrzeugauswertungTest, CostsThatCannotBeAddedAreReportedNotDropped) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-FA 6")));
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-FA 7")));
    FB_OK(kosten(db.haupt(), "B-FA 6", QDate(2024, 3, 1), 0, "Benzin", 100, 10));
    // This amount and the next are each too large on their own, even before anything is added.
    FB_OK(kosten(db.haupt(), "B-FA 6", QDate(2024, 4, 1), 0, "Benzin", 1e20, 10));
    FB_OK(kosten(db.haupt(), "B-FA 6", QDate(2024, 5, 1), 0, "Diesel", 1e30, 10));
    // Each fits, their sum does not: the later one is left out.
    FB_OK(kosten(db.haupt(), "B-FA 6", QDate(2024, 6, 1), 0, "Benzin", 5e14, 10));
    // 5e14 is 5e18 in ten-thousandths. Twice that is 1e19, beyond the largest signed 64-bit
    // integer of about 9.2e18.
    FB_OK(kosten(db.haupt(), "B-FA 6", QDate(2024, 7, 1), 0, "Benzin", 5e14, 10));
    FB_OK(kosten(db.haupt(), "B-FA 7", QDate(2024, 3, 1), 0, "Benzin", 80, 10));

    SkriptDialogdienst dialog;
    std::optional<Fahrzeugauswertung> a;
    FB_OK(a = FahrzeugauswertungBerechnen(db.haupt(), "B-FA 6", kJahr2024, GrafikWert::Varkosten,
                                          &dialog));
    ASSERT_TRUE(a);
    // The 1e20, the 1e30 and the second 5e14. The sum keeps the other two rows, 100 and the first
    // 5e14, so one bad value does not discard the rest.
    EXPECT_EQ(a->nichtAddiert.anzahl, 3);
    EXPECT_EQ(a->varkosten.text(), Geld::ausBetrag(5e14 + 100)->text());
    ASSERT_EQ(dialog.gezeigt.size(), 1);
    EXPECT_EQ(dialog.gezeigt[0].art, MeldungsArt::Warnung);
    // The dialog must show the same text that the result carries, so a caller can repeat it later.
    EXPECT_EQ(dialog.gezeigt[0].text, a->nichtAddiert.text());
    EXPECT_TRUE(dialog.gezeigt[0].text.startsWith("3 Kostenwerte konnten nicht addiert werden"))
        << dialog.gezeigt[0].text.toStdString();
    EXPECT_TRUE(dialog.gezeigt[0].text.endsWith("Fahrzeuge: B-FA 6"))
        << dialog.gezeigt[0].text.toStdString();

    // A vehicle whose values all add up gives no warning.
    dialog.leeren();
    FB_OK(a = FahrzeugauswertungBerechnen(db.haupt(), "B-FA 7", kJahr2024, GrafikWert::Varkosten,
                                          &dialog));
    EXPECT_TRUE(a->nichtAddiert.leer());
    EXPECT_TRUE(dialog.gezeigt.isEmpty());

    dialog.leeren();
    KeinFortschritt f;
    FuhrparkkostenErgebnis e;
    FB_OK(e = FuhrparkkostenBerechnen(db.haupt(), db.privat(), kJahr2024, {}, dialog, f));
    EXPECT_EQ(e.nichtAddiert.anzahl, 3);
    // Both vehicles are evaluated here, but the warning names just the one with omitted values.
    // The three omissions still lead to a single dialog.
    EXPECT_EQ(e.nichtAddiert.kennzeichen, QStringList{"B-FA 6"});
    ASSERT_EQ(dialog.gezeigt.size(), 1);
    EXPECT_EQ(dialog.gezeigt[0].art, MeldungsArt::Warnung);
    EXPECT_EQ(dialog.gezeigt[0].text, e.nichtAddiert.text());
}

} // namespace
