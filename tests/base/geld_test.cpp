/*
 * Checks money held as a whole number of ten-thousandths and the fixed-cost rules built on it. A
 * double enters through ausBetrag, which rounds once or refuses; after that sums and divisions
 * work on integers, and text and zweiNachkommastellen round to cents only for display. Entry and
 * division send ties to the even neighbour, while display sends half a cent away from zero. The
 * fixed-cost cases then run yearly sums through the same type, so their expected values are
 * ten-thousandths too.
 */
#include "base/Format.h"
#include "base/Geld.h"
#include "costs/Fixkosten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(Geld, AmountsAreRoundedToTenThousandthsTiesToEven) {
    struct Fall {
        double betrag;
        int64_t erwartet;
    };
    // Ties are judged after scaling by 10000: 0.12345 becomes 1234.5 and goes down to the even
    // 1234, 0.12355 becomes 1235.5 and goes up to 1236.
    const Fall faelle[] = {
        {12.34567, 123457}, {-12.34567, -123457},
        {0.12345, 1234},    {0.12355, 1236},
        {-0.12345, -1234},  {0.00005, 0},
        {0.00015, 2},       {0.00025, 2},
        {1500.5, 15005000}, {0.1 + 0.2, 3000},
        {2.675, 26750},     {99999999.99995, 1000000000000},
        {1e-300, 0},        {0.0, 0},
    };
    for (const Fall& f : faelle) {
        const auto g = Geld::ausBetrag(f.betrag);
        ASSERT_TRUE(g) << f.betrag;
        EXPECT_EQ(g->zehntausendstel(), f.erwartet) << f.betrag;
    }
}

TEST(Geld, WhatCannotBeAnAmountIsRefused) {
    // The limit comes from int64_t: -1e15 would need -1e19 ten-thousandths, beyond about 9.22e18,
    // while 1e14 needs 1e18 and fits.
    for (double d :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e300, -1e15})
        EXPECT_FALSE(Geld::ausBetrag(d)) << d;
    EXPECT_TRUE(Geld::ausBetrag(1e14));
}

TEST(Geld, SumsAreSumsOfTheRoundedAmounts) {
    Geld summe;
    double naiv = 0.0;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(summe.addieren(*Geld::ausBetrag(12.34567)));
        naiv += 12.34567;
    }
    EXPECT_EQ(summe.zehntausendstel(), 123457000);
    EXPECT_EQ(summe.text(), "12345,70");
    EXPECT_NE(Geld::ausBetrag(naiv)->text(), summe.text()); // 12345,67 the drifting way

    // Adding 10 to a value 5 below the maximum would overflow, so addieren returns false and
    // leaves the old sum in place.
    Geld fast = Geld::ausZehntausendsteln(std::numeric_limits<int64_t>::max() - 5);
    EXPECT_FALSE(fast.addieren(Geld::ausZehntausendsteln(10)));
    EXPECT_EQ(fast.zehntausendstel(), std::numeric_limits<int64_t>::max() - 5);
}

// Quantities are summed in the fixed point of money: the sum is the double
// nearest the decimal sum, which then rounds as a person would.
TEST(Geld, QuantitiesSumInFixedPoint) {
    struct Fall {
        std::vector<double> mengen;
        double summe;
        const char* eineStelle;
    };
    const Fall faelle[] = {
        {{860.81, 0.04}, 860.85, "860,9"},
        {{0.1, 0.2}, 0.3, "0,3"},
        {{0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 1.0, "1,0"},
        {{40.25, -0.1}, 40.15, "40,2"},
        // More decimals than money keeps: never rounded to four first.
        {{5.40496}, 5.40496, "5,4"},
        {{0.0000005, 0.0000005}, 0.000002, "0,0"}, // millionths, halves up
        {{}, 0.0, "0,0"},
    };
    for (const Fall& f : faelle) {
        double summe = 0.0;
        for (const double m : f.mengen)
            summe = FestkommaSumme(summe, m);
        // Exact comparison is intended: a plain double sum such as 0.1 + 0.2 is not the double
        // written as 0.3.
        EXPECT_EQ(summe, f.summe) << f.eineStelle;
        EXPECT_EQ(ZahlAlsText(summe, 1, false), f.eineStelle);
    }
}

TEST(Geld, ShownWithTwoDecimalsHalfACentAwayFromZero) {
    struct Fall {
        int64_t z;
        const char* text;
        double zahl;
    };
    // 1250 is 12.5 cents and shows as 0,13, while 1249 stays at 0,12. A value that rounds to zero
    // loses its minus sign, so -1 shows as 0,00.
    const Fall faelle[] = {
        {1541667, "154,17", 154.17}, {1250, "0,13", 0.13},          {-1250, "-0,13", -0.13},
        {1249, "0,12", 0.12},        {12345000, "1234,50", 1234.5}, {0, "0,00", 0.0},
        {-1, "0,00", 0.0},           {-5000, "-0,50", -0.5},
    };
    for (const Fall& f : faelle) {
        const Geld g = Geld::ausZehntausendsteln(f.z);
        EXPECT_EQ(g.text(), f.text) << f.z;
        EXPECT_DOUBLE_EQ(g.zweiNachkommastellen(), f.zahl) << f.z;
    }
}

TEST(Geld, DivisionRoundsToTenThousandthsTiesToEven) {
    struct Fall {
        int64_t z, n, erwartet;
    };
    // 5/2 is 2.5 and goes to 2, 15/2 is 7.5 and goes to 8. A divisor of zero yields zero.
    const Fall faelle[] = {
        {23500000, 1000, 23500},
        {5, 2, 2},
        {15, 2, 8},
        {-15, 2, -8},
        {7, 3, 2},
        {8, 3, 3},
        {-8, 3, -3},
        {100, 0, 0},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Geld::ausZehntausendsteln(f.z).geteiltDurch(f.n).zehntausendstel(), f.erwartet)
            << f.z << "/" << f.n;
}

// The older fixed-cost rule: months up to an older sum at that sum, the rest
// of the year at the current amounts.
TEST(FixedCosts, OlderSumsChargeTheirMonths) {
    struct Fall {
        const char* was;
        double aktuell;
        std::vector<AeltereFixkosten> zeilen;
        bool monat;
        int64_t erwartet;
    };
    // Rows hold a month and a yearly sum. In the worked example months 1 to 3 cost 100 each, 4 to
    // 8 cost 150 and 9 to 12 cost 200: 300 + 750 + 800 = 1850, and a twelfth of that is 154.1667.
    const Fall faelle[] = {
        {"worked example, year", 2400, {{3, 1200}, {8, 1800}}, false, 18500000},
        {"worked example, month", 2400, {{3, 1200}, {8, 1800}}, true, 1541667},
        {"no older sum, year", 2400, {}, false, 24000000},
        {"no older sum, month", 1000, {}, true, 833333},
        {"second sum of a month adds nothing", 2400, {{3, 1200}, {3, 6000}}, false, 21000000},
        {"valid until December: no rest", 2400, {{12, 1200}}, false, 12000000},
        {"empty current amounts", 0, {{6, 1200}}, false, 6000000},
    };
    for (const Fall& f : faelle) {
        const auto g = FixkostenBerechnen(f.aktuell, f.zeilen, f.monat);
        ASSERT_TRUE(g) << f.was;
        EXPECT_EQ(g->zehntausendstel(), f.erwartet) << f.was;
    }
    EXPECT_FALSE(FixkostenBerechnen(NAN, {}, false));
    EXPECT_FALSE(FixkostenBerechnen(2400, {{3, NAN}}, false));
}

TEST(FixedCosts, SavedSumAndValidityMonth) {
    // Slots without a value add nothing, but a single NaN makes the whole sum fail.
    std::array<std::optional<double>, 10> betraege{};
    betraege[0] = 1200;
    betraege[1] = 300.5;
    EXPECT_EQ(Fixkostensumme(betraege)->zehntausendstel(), 15005000);
    betraege[2] = 0.123456;
    EXPECT_EQ(Fixkostensumme(betraege)->text(), "1500,62");
    // Each amount is rounded before adding: 0.123456 gives 1235, and 15005000 + 1235 = 15006235.
    EXPECT_EQ(Fixkostensumme(betraege)->zehntausendstel(), 15006235);
    betraege[3] = NAN;
    EXPECT_FALSE(Fixkostensumme(betraege));

    // Always the year of the day of saving, also for a month before it.
    EXPECT_EQ(FixkostenGueltigBis(QDate(2025, 1, 10), 12), QDate(2025, 12, 15));
    // The day is the 15th of the chosen month, whatever the day of saving.
    EXPECT_EQ(FixkostenGueltigBis(QDate(2024, 7, 31), 6), QDate(2024, 6, 15));
}

} // namespace
