// The daily distance from the readings of the variable costs and the day an
// odometer slot is probably reached.

#include "duedates/Kilometerprognose.h"

#include <QDate>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

const QDate kTag(2026, 3, 1);

struct Fall {
    const char* name;
    std::vector<Kilometerablesung> ablesungen;
    std::optional<Kilometerablesung> letzte;
    std::optional<double> kmProTag;
    qint64 slot;
    std::optional<QDate> prognose;
};

void PrintTo(const Fall& f, std::ostream* os) {
    *os << f.name;
}

class ForecastCases : public ::testing::TestWithParam<Fall> {};

TEST_P(ForecastCases, GivesPaceAndDay) {
    const Fall& f = GetParam();
    const Kilometerverlauf v = KilometerverlaufBerechnen(f.ablesungen);
    EXPECT_EQ(v.letzte, f.letzte);
    EXPECT_EQ(v.kmProTag(), f.kmProTag);
    EXPECT_EQ(v.prognose(f.slot), f.prognose);
    EXPECT_EQ(v.prognoseMoeglich(), f.kmProTag.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ForecastCases,
    ::testing::Values(
        Fall{"NoReadings", {}, std::nullopt, std::nullopt, 10000, std::nullopt},
        Fall{"OneReading",
             {{kTag, 10000}},
             Kilometerablesung{kTag, 10000},
             std::nullopt,
             9000,
             std::nullopt},
        // Both readings of one day are still only one day.
        Fall{"TwoReadingsOnOneDay",
             {{kTag, 10000}, {kTag, 10400}},
             Kilometerablesung{kTag, 10400},
             std::nullopt,
             20000,
             std::nullopt},
        Fall{"ThirteenDaysApart",
             {{kTag, 10000}, {kTag.addDays(13), 10650}},
             Kilometerablesung{kTag.addDays(13), 10650},
             std::nullopt,
             11000,
             std::nullopt},
        // 700 km in 14 days: 50 a day; 300 km more take 6 days.
        Fall{"ExactlyFourteenDaysApart",
             {{kTag.addDays(14), 10700}, {kTag, 10000}},
             Kilometerablesung{kTag.addDays(14), 10700},
             50.0,
             11000,
             kTag.addDays(20)},
        Fall{"SlotAlreadyReached",
             {{kTag, 10000}, {kTag.addDays(14), 10700}},
             Kilometerablesung{kTag.addDays(14), 10700},
             50.0,
             10500,
             kTag.addDays(14)},
        Fall{"SlotReachedExactly",
             {{kTag, 10000}, {kTag.addDays(14), 10700}},
             Kilometerablesung{kTag.addDays(14), 10700},
             50.0,
             10700,
             kTag.addDays(14)},
        // A later reading below an earlier one gives no pace at all.
        Fall{"FallingReading",
             {{kTag, 12000}, {kTag.addDays(30), 11000}},
             Kilometerablesung{kTag.addDays(30), 11000},
             std::nullopt,
             13000,
             std::nullopt},
        // 21 days from 20.12.2025 to 10.01.2026, 2100 km: 100 a day; 2900
        // km more take 29 days.
        Fall{"YearBoundary",
             {{QDate(2025, 12, 20), 10000}, {QDate(2026, 1, 10), 12100}},
             Kilometerablesung{QDate(2026, 1, 10), 12100},
             100.0,
             15000,
             QDate(2026, 2, 8)},
        // Only the year up to the latest reading counts: the reading 400
        // days back is left out, the one 365 days back is taken.
        Fall{"LooksBackOneYear",
             {{kTag.addDays(-400), 1000}, {kTag.addDays(-365), 5000}, {kTag, 8650}},
             Kilometerablesung{kTag, 8650},
             10.0,
             8660,
             kTag.addDays(1)},
        Fall{"OlderThanAYearOnly",
             {{kTag.addDays(-366), 1000}, {kTag, 8650}},
             Kilometerablesung{kTag, 8650},
             std::nullopt,
             9000,
             std::nullopt},
        // On the last day the highest reading, on the first day the lowest.
        Fall{"SameDayReadings",
             {{kTag, 10200}, {kTag, 10000}, {kTag.addDays(20), 10900}, {kTag.addDays(20), 11000}},
             Kilometerablesung{kTag.addDays(20), 11000},
             50.0,
             11001,
             kTag.addDays(21)},
        // 100 km in 30 days; one kilometre more is still a whole day.
        Fall{"RoundsUpToWholeDays",
             {{kTag, 10000}, {kTag.addDays(30), 10100}},
             Kilometerablesung{kTag.addDays(30), 10100},
             3.3,
             10101,
             kTag.addDays(31)},
        // Standing still: a higher reading is never reached.
        Fall{"NoDistanceDriven",
             {{kTag, 10000}, {kTag.addDays(30), 10000}},
             Kilometerablesung{kTag.addDays(30), 10000},
             0.0,
             10001,
             std::nullopt},
        // Rows without a reading are no readings.
        Fall{"ZeroReadingsLeftOut",
             {{kTag, 0}, {kTag.addDays(14), 10000}, {kTag.addDays(20), -5}, {QDate(), 12000}},
             Kilometerablesung{kTag.addDays(14), 10000},
             std::nullopt,
             12000,
             std::nullopt}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

TEST(ForecastText, NamesDayPaceOrWhyNot) {
    const Kilometerverlauf v =
        KilometerverlaufBerechnen({{kTag, 10000}, {kTag.addDays(14), 10700}});
    EXPECT_EQ(PrognoseText(v, 11000), "Voraussichtlich fällig am 21.03.2026 (50,0 km/Tag)");
    EXPECT_TRUE(PrognoseText(KilometerverlaufBerechnen({{kTag, 10000}}), 11000)
                    .startsWith("Keine Prognose"));
    const Kilometerverlauf still =
        KilometerverlaufBerechnen({{kTag, 10000}, {kTag.addDays(14), 10000}});
    EXPECT_TRUE(PrognoseText(still, 11000).startsWith("Keine Prognose"));
}

} // namespace
