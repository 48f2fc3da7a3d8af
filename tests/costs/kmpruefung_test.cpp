/*
 * Tests the plausibility rules for odometer readings at three levels: one candidate against a
 * list, a vehicle's whole list, and the receipts in a database, read through library calls and the
 * kmpruefung command. The list tests need no database, and two of them share the readings in
 * kBestand. The database tests share a fixture with two vehicles, one with a falling reading and
 * one with a jump that counts only under a lower daily limit.
 */
#include "costs/Kmpruefung.h"

#include "Kostendaten.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The day comes first and the rest defaults to March 2024, so tag(1, 2) is 1 February 2024 and
// tag(2, 1, 2025) is 2 January 2025.
QDate tag(int d, int m = 3, int y = 2024) {
    return QDate(y, m, d);
}

KmAblesung ab(const QDate& d, int km, const char* beleg = "") {
    return {d, km, QString::fromUtf8(beleg)};
}

// Sorted by date with rising values. The tests name expected conflicts by index into this list, so
// an inserted entry shifts their expectations.
const std::vector<KmAblesung> kBestand = {ab(tag(1), 10000, "A1"), ab(tag(10), 12000, "A2"),
                                          ab(tag(20), 14000, "A3")};

TEST(OdometerCheck, ACandidateBreaksTheFirstRuleItMeetsWithTheConflictingEntry) {
    struct Fall {
        const char* was;
        QDate datum;
        int km;
        // Kilometres allowed per day; 0 switches the rule off, as the row with 900000 km shows.
        int grenze;
        std::optional<KmRegel> regel;
        std::optional<KmAblesung> konflikt;
    };
    // The allowance grows with the days since the previous reading: from 14000 on the 20th to the
    // 23rd it is 3 x 2000 = 6000, so 20000 passes and 20001 fails. A reading of the same day still
    // gets one day's allowance: 12000 + 1000 permits 13000 but not 13001. Where several entries
    // conflict, the highest earlier or the lowest later one is expected. A value of 0 means no
    // reading and breaks no rule.
    const Fall faelle[] = {
        {"between its neighbours", tag(15), 13000, 2000, std::nullopt, std::nullopt},
        {"lower than an earlier reading", tag(15), 11000, 2000, KmRegel::NiedrigerAlsFrueher,
         kBestand[1]},
        {"lower than the highest of several earlier ones", tag(25), 11000, 2000,
         KmRegel::NiedrigerAlsFrueher, kBestand[2]},
        {"higher than a later reading", tag(5), 13000, 2000, KmRegel::HoeherAlsSpaeter,
         kBestand[1]},
        {"higher than the lowest of several later ones", tag(1, 2), 15000, 2000,
         KmRegel::HoeherAlsSpaeter, kBestand[0]},
        {"more than the limit since the previous reading", tag(21), 16001, 2000,
         KmRegel::UeberTagesgrenze, kBestand[2]},
        {"the limit exactly", tag(21), 16000, 2000, std::nullopt, std::nullopt},
        {"the limit exactly over three days", tag(23), 20000, 2000, std::nullopt, std::nullopt},
        {"one km over the limit over three days", tag(23), 20001, 2000, KmRegel::UeberTagesgrenze,
         kBestand[2]},
        {"a lower limit", tag(21), 14501, 500, KmRegel::UeberTagesgrenze, kBestand[2]},
        {"no limit", tag(21), 900000, 0, std::nullopt, std::nullopt},
        {"equal to a reading of the same day", tag(10), 12000, 2000, std::nullopt, std::nullopt},
        {"a same-day reading above the day's limit", tag(10), 13001, 1000,
         KmRegel::UeberTagesgrenze, kBestand[1]},
        // Readings of one day are neither before nor after each other.
        {"below a same-day reading", tag(10), 11000, 2000, std::nullopt, std::nullopt},
        {"the first reading of the vehicle", tag(1, 1), 9000, 2000, std::nullopt, std::nullopt},
        {"a year boundary", tag(2, 1, 2025), 14000, 2000, std::nullopt, std::nullopt},
        {"no reading at all", tag(15), 0, 2000, std::nullopt, std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const auto v = KmStandPruefen(kBestand, f.datum, f.km, f.grenze);
        ASSERT_EQ(v.has_value(), f.regel.has_value());
        // Rows without a rule end here, because their konflikt is empty and must not be
        // dereferenced.
        if (!v)
            continue;
        EXPECT_EQ(v->regel, *f.regel);
        EXPECT_EQ(v->konflikt, *f.konflikt);
    }
}

TEST(OdometerCheck, TheStoredReadingsOfAVehicleAreJudgedWithTheirNeighbours) {
    struct Fall {
        const char* was;
        std::vector<KmAblesung> ablesungen; // by date and value
        // Per implausible reading: its index and its rules.
        std::vector<std::pair<size_t, std::vector<KmRegel>>> erwartet;
    };
    using R = KmRegel;
    // One wrong value can also flag its correct neighbours: 1200 on the 9th makes both earlier
    // readings too high. With a digit too many, 120000 lies above the later 14000 and 110000 km
    // above the reading four days before, where 4 x 2000 = 8000 are allowed, so it breaks two
    // rules.
    const Fall faelle[] = {
        {"rising readings", {ab(tag(1), 100), ab(tag(2), 200), ab(tag(3), 300)}, {}},
        {"equal readings on one day", {ab(tag(1), 100), ab(tag(2), 500), ab(tag(2), 500)}, {}},
        {"a back-dated typo",
         {ab(tag(1), 10000), ab(tag(5), 12000), ab(tag(9), 1200), ab(tag(30), 14000)},
         {{0, {R::HoeherAlsSpaeter}}, {1, {R::HoeherAlsSpaeter}}, {2, {R::NiedrigerAlsFrueher}}}},
        {"a digit too many",
         {ab(tag(1), 10000), ab(tag(5), 120000), ab(tag(30), 14000)},
         {{1, {R::HoeherAlsSpaeter, R::UeberTagesgrenze}}, {2, {R::NiedrigerAlsFrueher}}}},
        // 3000 is the limit exactly; 5000 on the same day is twice it.
        {"the limit exactly",
         {ab(tag(1), 1000), ab(tag(2), 3000), ab(tag(2), 5000)},
         {{2, {R::UeberTagesgrenze}}}},
        {"one reading", {ab(tag(1), 1000)}, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const auto befunde = KmStaendeBewerten("B-KM 1", f.ablesungen, 2000);
        // The loop indexes erwartet with the same i, so the counts must match first. Findings are
        // expected in the order of the readings.
        ASSERT_EQ(befunde.size(), f.erwartet.size());
        for (size_t i = 0; i < befunde.size(); ++i) {
            const auto& [index, regeln] = f.erwartet[i];
            const KmBefund& b = befunde[i];
            EXPECT_EQ(b.kennzeichen, "B-KM 1");
            EXPECT_EQ(b.ablesung, f.ablesungen[index]);
            std::vector<KmRegel> ist;
            for (const KmVerstoss& v : b.verstoesse) {
                ist.push_back(v.regel);
                // Each finding agrees with the check of the same reading
                // against all the others.
                std::vector<KmAblesung> andere = f.ablesungen;
                // Removes by position, so an equal reading elsewhere in the list would stay among
                // the others.
                andere.erase(andere.begin() + static_cast<std::ptrdiff_t>(index));
                const auto einzeln = KmStandPruefen(andere, b.ablesung.datum, b.ablesung.km, 2000);
                ASSERT_TRUE(einzeln);
                // KmStandPruefen reports a single rule, so it is compared with the first entry of
                // verstoesse, even when the reading breaks two.
                EXPECT_EQ(einzeln->regel, b.verstoesse.front().regel);
                EXPECT_EQ(einzeln->konflikt, b.verstoesse.front().konflikt);
            }
            EXPECT_EQ(ist, regeln);
            // The neighbours are those in the list, whether plausible or not: the first reading
            // has no vorher, the last no nachher.
            EXPECT_EQ(b.vorher.has_value(), index > 0);
            if (b.vorher) {
                EXPECT_EQ(*b.vorher, f.ablesungen[index - 1]);
            }
            EXPECT_EQ(b.nachher.has_value(), index + 1 < f.ablesungen.size());
            if (b.nachher) {
                EXPECT_EQ(*b.nachher, f.ablesungen[index + 1]);
            }
        }
    }
}

TEST(OdometerCheck, TheWarningNamesTheConflictingEntry) {
    // The candidate's value and the limit are passed to KmVerstossText next to the finding. 11000
    // falls below the 12000 of A2; 17000 below is 3000 km above A3 after one day, where 2000 are
    // allowed.
    const auto v = KmStandPruefen(kBestand, tag(15), 11000, 2000);
    ASSERT_TRUE(v);
    EXPECT_EQ(KmVerstossText(*v, 11000, 2000),
              "Der Km-Stand 11.000 ist niedriger als der Km-Stand aus dem Eintrag vom "
              "10.03.2024, 12.000 km, Belegnummer A2.");
    const auto g = KmStandPruefen(kBestand, tag(21), 17000, 2000);
    ASSERT_TRUE(g);
    EXPECT_EQ(KmVerstossText(*g, 17000, 2000),
              "Der Km-Stand 17.000 ergibt seit dem Eintrag vom 20.03.2024, 14.000 km, "
              "Belegnummer A3 mehr als 2.000 km pro Tag.");
}

// In B-AU 2 the readings 5000 and 4000 conflict with each other. B-AU 1 jumps by 1500 km in one
// day, which passes at a limit of 2000 and fails at 1000.
class FleetAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        using kostendaten::Fahrzeug;
        FB_OK(kostendaten::fahrzeug(db.haupt(), Fahrzeug("B-AU 1")));
        FB_OK(kostendaten::fahrzeug(db.haupt(), Fahrzeug("B-AU 2")));
        FB_OK(beleg("B-AU 2", tag(1), 5000, "R1"));
        FB_OK(beleg("B-AU 2", tag(9), 4000, "R2")); // lower than the 1st
        FB_OK(beleg("B-AU 2", tag(12), 0, "R3"));   // no reading
        FB_OK(beleg("B-AU 1", tag(1), 1000, "T1"));
        FB_OK(beleg("B-AU 1", tag(2), 2500, "T2"));
        FB_OK(beleg("B-AU 1", tag(2), 2500, "T3")); // the same reading twice
    }
    // A km of 0 or less is stored as NULL, which is how a receipt without a reading, such as R3,
    // gets into the table.
    void beleg(const QString& kz, const QDate& d, int km, const QString& nr) {
        db.haupt().execute(
            "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, "
            "KOSTENART, KOSTEN) VALUES (:KZ, :D, :B, :KM, 'Benzin', 10)",
            {{"KZ", kz}, {"D", d}, {"B", nr}, {"KM", km > 0 ? fb::Value(km) : fb::Value()}});
    }
    TestDatenbanken db;
};

TEST_F(FleetAuditTest, FindsEveryImplausibleReadingInOneOrderedPass) {
    EXPECT_EQ(KmTagesgrenzeLesen(db.haupt()), kStandardKmTagesgrenze);
    std::vector<KmBefund> befunde;
    ASSERT_TRUE(testutil::fbOk([&] {
        KmPruefungFuhrpark(db.haupt(), 2000, [&](const KmBefund& b) { befunde.push_back(b); });
    }));
    ASSERT_EQ(befunde.size(), 2u);
    EXPECT_EQ(befunde[0].kennzeichen, "B-AU 2");
    EXPECT_EQ(befunde[0].ablesung, ab(tag(1), 5000, "R1"));
    EXPECT_EQ(befunde[0].verstoesse.front().regel, KmRegel::HoeherAlsSpaeter);
    EXPECT_EQ(befunde[1].ablesung, ab(tag(9), 4000, "R2"));
    EXPECT_EQ(befunde[1].verstoesse.front().konflikt, ab(tag(1), 5000, "R1"));

    // A lower limit set in the settings makes the second vehicle's jump a fault.
    FB_OK(db.haupt().execute("UPDATE SYSTEM SET KM_TAGESGRENZE = 1000"));
    const int grenze = KmTagesgrenzeLesen(db.haupt());
    EXPECT_EQ(grenze, 1000);
    std::vector<KmBefund> b1;
    ASSERT_TRUE(testutil::fbOk([&] { b1 = KmPruefungFahrzeug(db.haupt(), "B-AU 1", grenze); }));
    // Both receipts of the 2nd carry the jump.
    ASSERT_EQ(b1.size(), 2u);
    // T2 and T3 both name T1 as the conflict and not each other, since equal readings of one day
    // agree.
    for (const KmBefund& b : b1) {
        EXPECT_EQ(b.ablesung.datum, tag(2));
        EXPECT_EQ(b.verstoesse.front().regel, KmRegel::UeberTagesgrenze);
        EXPECT_EQ(b.verstoesse.front().konflikt, ab(tag(1), 1000, "T1"));
    }
}

TEST_F(FleetAuditTest, TheCommandListsTheReadingsWithTheirNeighbours) {
    db.haupt().close();
    db.privat().close();
    const CliLauf j = cliAusfuehren({"kmpruefung", "--json"}, db.oeffentlich());
    ASSERT_EQ(j.rc, 0) << j.fehler.toStdString();
    // With exceptions switched off, bad output becomes a discarded value, which the next line
    // reports together with the text.
    const auto json = nlohmann::json::parse(j.aus.toStdString(), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << j.aus.toStdString();
    EXPECT_EQ(json["anzahl"], 2);
    EXPECT_EQ(json["tagesgrenze"], 2000);
    const auto& zweiter = json["unplausibel"][1];
    EXPECT_EQ(zweiter["kennzeichen"], "B-AU 2");
    EXPECT_EQ(zweiter["datum"], "09.03.2024");
    EXPECT_EQ(zweiter["km"], 4000);
    EXPECT_EQ(zweiter["belegnummer"], "R2");
    EXPECT_EQ(zweiter["gruende"][0]["regel"], "niedriger_als_frueher");
    EXPECT_EQ(zweiter["gruende"][0]["konflikt"]["belegnummer"], "R1");
    EXPECT_EQ(zweiter["vorher"]["km"], 5000);
    // R3 is later than R2 but has no reading, so it does not count as a neighbour.
    EXPECT_TRUE(zweiter["nachher"].is_null());

    const CliLauf t = cliAusfuehren({"kmpruefung"}, db.oeffentlich());
    ASSERT_EQ(t.rc, 0) << t.fehler.toStdString();
    EXPECT_TRUE(t.aus.contains("B-AU 2\n  01.03.2024, 5.000 km, Belegnummer R1\n"
                               "    Der Km-Stand 5.000 ist höher als der Km-Stand aus dem "
                               "Eintrag vom 09.03.2024, 4.000 km, Belegnummer R2.\n"
                               "    vorher: keiner; nachher: 09.03.2024, 4.000 km, "
                               "Belegnummer R2\n"))
        << t.aus.toStdString();
    EXPECT_TRUE(t.aus.endsWith("Unplausible Km-Stände: 2\n")) << t.aus.toStdString();

    // A surplus argument is a usage error with exit code 2, whereas implausible readings alone
    // still give 0.
    EXPECT_EQ(cliAusfuehren({"kmpruefung", "zuviel"}, db.oeffentlich()).rc, 2);
}

} // namespace
