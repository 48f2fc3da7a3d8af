/*
 * Checks how a vehicle's odometer reading is stored and how the distance driven in a year or month
 * is derived from the readings in its cost rows. The storing tests work on a database and read
 * STAMMDATEN back after each call. The distance rules are tested on plain lists of readings, and
 * one further test runs the same calculation from the database. Two distance functions exist side
 * by side and differ on purpose: for a year, KilometerImZeitraum starts at the highest earlier
 * reading and GefahreneKilometerBerechnen at the last one.
 */
#include "costs/Kilometerstand.h"

#include "Kostendaten.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

using kostendaten::Fahrzeug;
using kostendaten::fahrzeug;

// Keeps NULL apart from 0, since a vehicle without a reading is a case of its own in the tests
// below.
std::optional<int> kmStand(fb::Connection& haupt, const QString& kennzeichen) {
    const fb::Value v = fb::queryValue(
        haupt, "SELECT KMSTAND FROM STAMMDATEN WHERE KENNZEICHEN = :K", {{"K", kennzeichen}});
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

class KilometerstandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }
    TestDatenbanken db;
};

TEST_F(KilometerstandTest, StoringWritesTheReadingAndReportsAFailure) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-KM 1").mitKmStand(118500)));
    // 90000 is below the stored 118500 and is written all the same. Callers that must not lower a
    // reading need KmStandNachKostenSpeichern.
    EXPECT_TRUE(KmStandSpeichern(db.haupt(), "B-KM 1", 90000)); // it does not compare
    EXPECT_EQ(kmStand(db.haupt(), "B-KM 1"), 90000);

    // A refused update is rolled back and reported as false.
    FB_OK(db.haupt().execute("ALTER TABLE STAMMDATEN ADD CONSTRAINT KM_GRENZE "
                             "CHECK (KMSTAND < 1000000)"));
    // The constraint makes the database refuse 2000000. This function turns the error into false,
    // and the reading stays at 90000.
    EXPECT_FALSE(KmStandSpeichern(db.haupt(), "B-KM 1", 2000000));
    EXPECT_EQ(kmStand(db.haupt(), "B-KM 1"), 90000);
}

TEST_F(KilometerstandTest, ASavedCostOnlyEverRaisesTheVehiclesReading) {
    struct Fall {
        const char* was;
        std::optional<int> fahrzeug;
        std::optional<int> kosten;
        bool angehoben;
        std::optional<int> danach;
    };
    // Only a strictly higher reading raises: 120000 replaces 118500, an equal one changes nothing
    // and returns false. A vehicle whose reading is NULL compares as 0, so 500 is enough there. A
    // cost without a reading must not reset the vehicle to NULL.
    const Fall faelle[] = {
        {"higher reading raises", 118500, 120000, true, 120000},
        {"lower reading leaves it", 118500, 100000, false, 118500},
        {"equal reading leaves it", 118500, 118500, false, 118500},
        {"empty reading leaves it", 118500, std::nullopt, false, 118500},
        {"vehicle without reading counts as 0", std::nullopt, 500, true, 500},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        // A plate of its own for each case, so no case starts from a reading that an earlier one
        // has changed.
        const QString kz = QStringLiteral("B-K2 %1").arg(++n);
        FB_OK(fahrzeug(db.haupt(), Fahrzeug(kz).mitKmStand(f.fahrzeug)));
        EXPECT_EQ(KmStandNachKostenSpeichern(db.haupt(), kz, f.kosten), f.angehoben) << f.was;
        EXPECT_EQ(kmStand(db.haupt(), kz), f.danach) << f.was;
    }
    // An unknown plate has nothing to raise and gives false, not an exception.
    EXPECT_FALSE(KmStandNachKostenSpeichern(db.haupt(), "GIBT ES NICHT", 5000));
}

TEST_F(KilometerstandTest, AFailedRaiseIsReportedNotTakenForNoRaise) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-KM 3").mitKmStand(118500)));
    FB_OK(db.haupt().execute("ALTER TABLE STAMMDATEN ADD CONSTRAINT KM_GRENZE "
                             "CHECK (KMSTAND < 1000000)"));
    // Since false already means "no raise needed", a refused update has to come as an exception.
    // KmStandSpeichern differs here: it has only success and failure to report and returns false.
    EXPECT_THROW(KmStandNachKostenSpeichern(db.haupt(), "B-KM 3", 2000000), fb::Error);
    EXPECT_EQ(kmStand(db.haupt(), "B-KM 3"), 118500);
    // A reading that needs no raise still is no error.
    EXPECT_FALSE(KmStandNachKostenSpeichern(db.haupt(), "B-KM 3", 100000));
}

std::vector<Ablesung> ablesungen(std::initializer_list<std::pair<QDate, int>> l) {
    std::vector<Ablesung> a;
    for (const auto& [d, km] : l)
        a.push_back({d, km});
    return a;
}

// Distance driven as the fleet evaluation counts it.
TEST(KilometerImZeitraum, HighestEarlierReadingStartsThePeriod) {
    const auto jahr2024 = Auswertungszeitraum::ganzesJahr(2024);
    struct Fall {
        const char* was;
        std::vector<Ablesung> zeilen;
        Auswertungszeitraum zeitraum;
        int km;
    };
    // The distance is the highest reading in the period minus the highest one before it: 12000 -
    // 10000 = 2000, though 9000 was read later than 10000. With nothing before, the lowest reading
    // of the first day with readings is the start: 9900 - 9100 = 800. Readings of 0 or below are
    // ignored, and 26000 after an earlier 30000 gives 0, not -4000. The lists are in date order,
    // while rows of one day may come in any order.
    const Fall faelle[] = {
        {"earlier year and later rows",
         ablesungen({{QDate(2023, 12, 5), 10000},
                     {QDate(2024, 1, 10), 10500},
                     {QDate(2024, 6, 1), 12000},
                     {QDate(2025, 1, 3), 15000}}),
         jahr2024, 2000},
        {"only inside the period",
         ablesungen({{QDate(2024, 3, 1), 20000}, {QDate(2024, 5, 1), 20800}}), jahr2024, 800},
        {"a single reading", ablesungen({{QDate(2024, 3, 1), 20000}}), jahr2024, 0},
        {"earlier reading above every later one",
         ablesungen(
             {{QDate(2023, 6, 1), 30000}, {QDate(2024, 2, 1), 25000}, {QDate(2024, 8, 1), 26000}}),
         jahr2024, 0},
        {"highest, not last, earlier reading",
         ablesungen(
             {{QDate(2023, 11, 1), 10000}, {QDate(2023, 12, 1), 9000}, {QDate(2024, 5, 1), 12000}}),
         jahr2024, 2000},
        {"rows without reading do not count",
         ablesungen({{QDate(2023, 12, 1), 0},
                     {QDate(2024, 2, 1), 5000},
                     {QDate(2024, 4, 1), -3},
                     {QDate(2024, 9, 1), 7000}}),
         jahr2024, 2000},
        {"highest reading of the period, not the last",
         ablesungen(
             {{QDate(2024, 2, 1), 5000}, {QDate(2024, 4, 1), 9000}, {QDate(2024, 9, 1), 7000}}),
         jahr2024, 4000},
        {"month: any earlier month counts",
         ablesungen({{QDate(2023, 12, 20), 8000},
                     {QDate(2024, 2, 27), 9000},
                     {QDate(2024, 3, 1), 9100},
                     {QDate(2024, 3, 30), 9900},
                     {QDate(2024, 4, 1), 10500}}),
         Auswertungszeitraum::einMonat(2024, 3), 900},
        {"month: nothing before, first of the month starts",
         ablesungen({{QDate(2024, 3, 2), 9100}, {QDate(2024, 3, 30), 9900}}),
         Auswertungszeitraum::einMonat(2024, 3), 800},
        {"several readings on the first day: the lowest starts",
         ablesungen(
             {{QDate(2024, 3, 2), 9300}, {QDate(2024, 3, 2), 9100}, {QDate(2024, 3, 30), 9900}}),
         jahr2024, 800},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(KilometerImZeitraum(f.zeilen, f.zeitraum), f.km) << f.was;
}

// Distance driven as the vehicle evaluation counts it: in year mode the last
// earlier reading, in month mode the highest.
TEST(GefahreneKilometer, YearModeTakesTheLastEarlierReading) {
    struct Fall {
        const char* was;
        std::vector<Ablesung> zeilen;
        int jahr, monat, km;
    };
    // A month of 0 stands for the whole year. The readings 10000, 9000 and 12000 show the
    // difference between the modes: the year starts at the last earlier reading, 12000 - 9000 =
    // 3000, the month at the highest, 12000 - 10000 = 2000. If the last earlier day has two
    // readings, its higher one counts whichever is stored first: 12000 - 10500 = 1500. Without an
    // earlier reading the lowest of the first day starts, 15000 - 12000 = 3000.
    const Fall faelle[] = {
        {"earlier reading starts",
         ablesungen(
             {{QDate(2023, 7, 1), 10000}, {QDate(2024, 2, 1), 12000}, {QDate(2024, 9, 1), 15000}}),
         2024, 0, 5000},
        {"without earlier reading",
         ablesungen({{QDate(2024, 2, 1), 12000}, {QDate(2024, 9, 1), 15000}}), 2024, 0, 3000},
        {"a single reading", ablesungen({{QDate(2024, 2, 1), 12000}}), 2024, 0, 0},
        {"last, not highest, earlier reading",
         ablesungen(
             {{QDate(2023, 11, 1), 10000}, {QDate(2023, 12, 1), 9000}, {QDate(2024, 5, 1), 12000}}),
         2024, 0, 3000},
        {"later years are ignored",
         ablesungen(
             {{QDate(2024, 2, 1), 12000}, {QDate(2024, 9, 1), 15000}, {QDate(2025, 1, 1), 30000}}),
         2024, 0, 3000},
        {"negative becomes 0", ablesungen({{QDate(2023, 6, 1), 30000}, {QDate(2024, 2, 1), 25000}}),
         2024, 0, 0},
        {"month: highest earlier reading",
         ablesungen({{QDate(2024, 1, 10), 10000},
                     {QDate(2024, 2, 10), 9000},
                     {QDate(2024, 3, 15), 12000}}),
         2024, 3, 2000},
        {"month: later months are ignored",
         ablesungen({{QDate(2024, 3, 1), 11000},
                     {QDate(2024, 3, 15), 12000},
                     {QDate(2024, 4, 15), 14000}}),
         2024, 3, 1000},
        // Readings of one day come in no fixed order; the higher stored first.
        {"two readings on the last earlier day: the day's highest",
         ablesungen({{QDate(2023, 11, 1), 9000},
                     {QDate(2023, 12, 1), 10500},
                     {QDate(2023, 12, 1), 10000},
                     {QDate(2024, 5, 1), 12000}}),
         2024, 0, 1500},
        {"two readings on the last earlier day, lower stored first",
         ablesungen({{QDate(2023, 12, 1), 10000},
                     {QDate(2023, 12, 1), 10500},
                     {QDate(2024, 5, 1), 12000}}),
         2024, 0, 1500},
        {"two readings on the first day of the year: the lowest starts",
         ablesungen(
             {{QDate(2024, 2, 1), 12300}, {QDate(2024, 2, 1), 12000}, {QDate(2024, 9, 1), 15000}}),
         2024, 0, 3000},
        {"month: two readings on the first day: the lowest starts",
         ablesungen(
             {{QDate(2024, 3, 2), 9300}, {QDate(2024, 3, 2), 9100}, {QDate(2024, 3, 30), 9900}}),
         2024, 3, 800},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(GefahreneKilometerBerechnen(f.zeilen, f.jahr, f.monat).kilometer, f.km) << f.was;
}

TEST_F(KilometerstandTest, GefahreneKilometerReadsTheVehiclesCostsInDateOrder) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-GK 1")));
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-GK 2")));
    // Inserted out of order; another vehicle's rows in between.
    FB_OK(kostendaten::kosten(db.haupt(), "B-GK 1", QDate(2024, 9, 1), 15000, "Benzin", 50));
    // If this row of the other vehicle were read too, 99000 would be the last earlier reading and
    // the distance would drop to 0.
    FB_OK(kostendaten::kosten(db.haupt(), "B-GK 2", QDate(2023, 12, 1), 99000, "Benzin", 50));
    FB_OK(kostendaten::kosten(db.haupt(), "B-GK 1", QDate(2023, 7, 1), 10000, "Benzin", 50));
    FB_OK(kostendaten::kosten(db.haupt(), "B-GK 1", QDate(2024, 2, 1), 12000, "Benzin", 50));

    // The year is passed as text. In date order the readings are 10000, 12000 and 15000, so 2024
    // gives 15000 - 10000 = 5000.
    auto e = GefahreneKilometer(db.haupt(), "B-GK 1", "2024", 0);
    EXPECT_EQ(e.kilometer, 5000);
    EXPECT_FALSE(e.ohneKmStand);

    FB_OK(
        kostendaten::kosten(db.haupt(), "B-GK 1", QDate(2022, 1, 1), 0, "Wartung/Inspektion", 80));
    // The new row of 2022 has the reading 0. It must not become the start of the distance, but it
    // sets the flag although it lies outside the chosen year.
    e = GefahreneKilometer(db.haupt(), "B-GK 1", "2024", 0);
    EXPECT_EQ(e.kilometer, 5000);
    EXPECT_TRUE(e.ohneKmStand); // any row of the vehicle without reading
    // For September the highest earlier reading is the 12000 of February, so 15000 - 12000 = 3000.
    EXPECT_EQ(GefahreneKilometer(db.haupt(), "B-GK 1", "2024", 9).kilometer, 3000);
    // Text that is no year gives a distance of 0 instead of an error.
    EXPECT_EQ(GefahreneKilometer(db.haupt(), "B-GK 1", "kein Jahr", 0).kilometer, 0);
}

} // namespace
