/*
 * Runs the commands kosten and fahrzeugkosten and checks exit codes, JSON and text output against
 * receipts and fixed costs with known sums. The base fixture writes the data and closes its
 * connections, then cli() starts the command on the same databases and jsonAufruf() also parses
 * the result. Two derived fixtures replace the data with quantities chosen to expose rounding
 * errors. The last two tests reopen a database to make a table refuse a row or to empty the fleet,
 * and close it before the next command.
 */
#include "Kostendaten.h"
#include "base/Meldungen.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;
using kostendaten::Fahrzeug;
using kostendaten::fahrzeug;
using kostendaten::fixkosten;
using kostendaten::kosten;

using Aufruf = CliLauf;

// Two vehicles; the command line then opens the databases itself.
class KostenbefehlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-CL 1").mitGruppe("Vertrieb").mitFixkosten({2400})));
        FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-CL 2").mitGruppe("Technik")));
        // The 1850 expected for 2024 agrees with each dated amount holding up to and including the
        // month of its date, and the vehicle's 2400 holding after that: 3 x 100 + 5 x 150 + 4 x
        // 200 = 1850.
        FB_OK(fixkosten(db.haupt(), "B-CL 1", QDate(2024, 3, 15), 1200));
        FB_OK(fixkosten(db.haupt(), "B-CL 1", QDate(2024, 8, 15), 1800));
        // In 2024 B-CL 1 drives 11000 - 10000 = 1000 km on 50 litres, which is 5 per 100 km, and
        // costs 12.34567 + 100, rounded to 112.35. The repair of 2023 must stay out of these sums.
        FB_OK(kosten(db.haupt(), "B-CL 1", QDate(2024, 1, 10), 10000, "Benzin", 12.34567, 40));
        FB_OK(kosten(db.haupt(), "B-CL 1", QDate(2024, 12, 1), 11000, "Benzin", 100, 10));
        FB_OK(kosten(db.haupt(), "B-CL 1", QDate(2023, 5, 1), 0, "Reparatur", 250));
        FB_OK(kosten(db.haupt(), "B-CL 2", QDate(2024, 6, 1), 0, "Diesel", 100, 20));
        db.haupt().close();
        db.privat().close();
    }

    Aufruf cli(const QStringList& args) { return cliAusfuehren(args, db.oeffentlich()); }

    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. Output that is
    // not JSON comes back as a discarded value, which the caller can test with is_discarded().
    json jsonAufruf(const QStringList& args) {
        const Aufruf a = cli(args);
        EXPECT_EQ(a.rc, 0) << a.fehler.toStdString();
        return json::parse(a.aus.toStdString(), nullptr, false);
    }

    TestDatenbanken db;
};

TEST_F(KostenbefehlTest, FleetCostsAsJson) {
    const json j = jsonAufruf({"kosten", "--jahr", "2024", "--json"});
    ASSERT_FALSE(j.is_discarded());
    ASSERT_EQ(j["fahrzeuge"].size(), 2u);
    const json& v = j["fahrzeuge"][0];
    EXPECT_EQ(v["KENNZEICHEN"], "B-CL 1");
    EXPECT_EQ(v["GRUPPE"], "Vertrieb");
    EXPECT_DOUBLE_EQ(v["KOSTEN1"].get<double>(), 112.35);
    // A vehicle's GESAMTKOSTEN holds only the variable costs; the fixed costs enter in the totals
    // below, 212.35 + 1850 = 2062.35.
    EXPECT_DOUBLE_EQ(v["GESAMTKOSTEN"].get<double>(), 112.35);
    EXPECT_DOUBLE_EQ(v["KOSTEN4"].get<double>(), 0.0);
    EXPECT_EQ(v["KILOMETER"], 1000);
    EXPECT_DOUBLE_EQ(v["DVERBRAUCHLITER"].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(v["DVERBRAUCHLITER100KM"].get<double>(), 5.0);
    EXPECT_EQ(v["XINDEX"], 0);
    EXPECT_TRUE(v.contains("KOSTEN20"));
    EXPECT_EQ(j["fahrzeuge"][1]["KENNZEICHEN"], "B-CL 2");

    const json& s = j["summen"];
    EXPECT_DOUBLE_EQ(s["KOSTEN1"].get<double>(), 112.35);
    EXPECT_DOUBLE_EQ(s["KOSTEN2"].get<double>(), 100.0);
    EXPECT_DOUBLE_EQ(s["KOSTEN20"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(s["VARKOSTEN"].get<double>(), 212.35);
    EXPECT_DOUBLE_EQ(s["FIXKOSTEN"].get<double>(), 1850.0);
    EXPECT_DOUBLE_EQ(s["GESAMTKOSTEN"].get<double>(), 2062.35);
    EXPECT_EQ(s["KILOMETER"], 1000);
    EXPECT_DOUBLE_EQ(s["BENZIN_L"].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(s["DIESEL_L"].get<double>(), 20.0);
    EXPECT_DOUBLE_EQ(s["ELEKTRO_KWH"].get<double>(), 0.0);

    // No receipt falls in May, yet both vehicles stay listed, and the fixed costs are a twelfth of
    // the year's: 1850 / 12 = 154.17.
    const json m = jsonAufruf({"kosten", "--jahr", "2024", "--monat", "5", "--json"});
    EXPECT_DOUBLE_EQ(m["summen"]["FIXKOSTEN"].get<double>(), 154.17);
    EXPECT_DOUBLE_EQ(m["summen"]["VARKOSTEN"].get<double>(), 0.0);
    EXPECT_EQ(m["fahrzeuge"].size(), 2u);
}

TEST_F(KostenbefehlTest, QuickFilterAndItsEmptyCase) {
    const json j = jsonAufruf({"kosten", "--jahr", "2024", "--gruppe", "Technik", "--json"});
    ASSERT_EQ(j["fahrzeuge"].size(), 1u);
    EXPECT_EQ(j["fahrzeuge"][0]["KENNZEICHEN"], "B-CL 2");
    EXPECT_DOUBLE_EQ(j["summen"]["FIXKOSTEN"].get<double>(), 0.0);

    // No vehicle in the group: message 1608, then the whole list.
    const Aufruf a = cli({"kosten", "--jahr", "2024", "--standort", "Nirgendwo"});
    EXPECT_EQ(a.rc, 0) << a.fehler.toStdString();
    EXPECT_TRUE(a.fehler.contains(Meldung(1608).section('\r', 0, 0))) << a.fehler.toStdString();
    EXPECT_TRUE(a.aus.contains("\nB-CL 1\t")) << a.aus.toStdString();
    EXPECT_TRUE(a.aus.contains("\nB-CL 2\t")) << a.aus.toStdString();
    // The dropped filter must not be named, as the list now shows the whole fleet.
    EXPECT_FALSE(a.aus.contains("Filter: Standort")) << a.aus.toStdString();
}

TEST_F(KostenbefehlTest, FleetCostsAsText) {
    const Aufruf t = cli({"kosten", "--jahr", "2024"});
    ASSERT_EQ(t.rc, 0) << t.fehler.toStdString();
    // Tabs and line feeds in the fragments tie a number to its column: total, petrol, diesel.
    // Amounts have a decimal comma and no thousands separator, with two decimals for money and one
    // for kilometres and litres.
    for (const char* zeile :
         {"Fuhrparkkosten - Auswertungszeitraum: Jahr 2024\n",
          "KENNZEICHEN\tINFO\tGesamtkosten\tBenzin\tDiesel\t",
          "\nB-CL 1\tInfo B-CL 1\t112,35\t112,35\t0,00\t", "  Benzin: 112,35\n",
          "  Var. Kosten: 212,35\n", "  Fixkosten: 1850,00\n", "  Gesamtkosten: 2062,35\n",
          "  Gef. Km.: 1000,0\n", "  Diesel/L.: 20,0\n"})
        EXPECT_TRUE(t.aus.contains(QString::fromUtf8(zeile))) << zeile << "\n"
                                                              << t.aus.toStdString();
}

// Two receipts of 860,81 and 0,04 litres make 860,85 litres, and 860,9 with
// one decimal, in the fleet costs and in the vehicle evaluation alike.
class KostenRundungTest : public KostenbefehlTest {
protected:
    // Leaves out the base data, so the test writes its own vehicles and must close the connections
    // itself before the first command.
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }
};

TEST_F(KostenRundungTest, QuantitiesAreSummedAndRoundedOnTheirDecimalValue) {
    struct Fall {
        const char* kz;
        std::vector<double> liter; // one receipt a day, 1.000 km apart
        double summe;
        const char* eineStelle;
        const char* pro100Km; // two decimals
    };
    // The sums 860.85, 0.35 and 20.25 end in a 5 that must round up, although binary addition can
    // miss such values slightly, as 0.1 + 0.2 is not exactly 0.3. The first receipt only sets the
    // starting reading, so two receipts cover 1000 km and three cover 2000: 86.085, 0.0175 and
    // 2.025 litres per 100 km.
    const Fall faelle[] = {
        {"B-RU 1", {860.81, 0.04}, 860.85, "860,9", "86,09"},
        {"B-RU 2", {0.1, 0.2, 0.05}, 0.35, "0,4", "0,02"},
        {"B-RU 3", {10.24, 10.01}, 20.25, "20,3", "2,03"},
    };
    // Runs on across the vehicles, so the seven receipts fall on 1 to 7 March, while the odometer
    // restarts at 10000 for each vehicle.
    int tag = 0;
    for (const Fall& f : faelle) {
        FB_OK(fahrzeug(db.haupt(), Fahrzeug(f.kz)));
        int km = 10000;
        for (const double l : f.liter) {
            FB_OK(kosten(db.haupt(), f.kz, QDate(2024, 3, 1 + tag++), km, "Diesel", 1, l));
            km += 1000;
        }
    }
    db.haupt().close();
    db.privat().close();
    const json j = jsonAufruf({"kosten", "--jahr", "2024", "--json"});
    const Aufruf t = cli({"kosten", "--jahr", "2024"});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.kz);
        json zeile;
        for (const json& v : j["fahrzeuge"])
            if (v["KENNZEICHEN"] == f.kz)
                zeile = v;
        ASSERT_FALSE(zeile.is_null());
        // EXPECT_EQ and not EXPECT_DOUBLE_EQ: the value must be the very double of the literal,
        // with no leftover from the binary sum.
        EXPECT_EQ(zeile["DVERBRAUCHLITER"].get<double>(), f.summe);
        // The table's last two columns: the litres and the consumption.
        EXPECT_TRUE(t.aus.contains(QStringLiteral("\t%1\t%2\n").arg(f.eineStelle, f.pro100Km)))
            << t.aus.toStdString();

        const json v = jsonAufruf({"fahrzeugkosten", f.kz, "--jahr", "2024", "--json"});
        EXPECT_EQ(v["diesel_l"].get<double>(), f.summe);
        const Aufruf a = cli({"fahrzeugkosten", f.kz, "--jahr", "2024"});
        EXPECT_TRUE(a.aus.contains(QStringLiteral("Diesel/L.: %1\n").arg(f.eineStelle)))
            << a.aus.toStdString();
        EXPECT_TRUE(a.aus.contains(QStringLiteral("Liter/100 Km: %1\n").arg(f.pro100Km)))
            << a.aus.toStdString();
    }
    // The fleet's sum of the three, the same way.
    EXPECT_EQ(j["summen"]["DIESEL_L"].get<double>(), 881.45);
    // Adding the rounded amounts 860,9 + 0,4 + 20,3 would give 881,6, so the total has to come
    // from the unrounded quantities.
    EXPECT_TRUE(t.aus.contains("  Diesel/L.: 881,5\n")) << t.aus.toStdString();
}

TEST_F(KostenbefehlTest, VehicleCostsAsJsonAndText) {
    // Here --wert 5 makes the yearly list count litres; the text call below leaves it out and gets
    // costs, 112,35 and 250,00.
    const json j =
        jsonAufruf({"fahrzeugkosten", "B-CL 1", "--jahr", "2024", "--wert", "5", "--json"});
    ASSERT_FALSE(j.is_discarded());
    EXPECT_DOUBLE_EQ(j["fixkosten"].get<double>(), 1850.0);
    EXPECT_DOUBLE_EQ(j["varkosten"].get<double>(), 112.35);
    EXPECT_DOUBLE_EQ(j["summe"].get<double>(), 1962.35);
    EXPECT_DOUBLE_EQ(j["kosten_pro_km"].get<double>(), 1.96);
    EXPECT_EQ(j["kilometer"], 1000);
    EXPECT_DOUBLE_EQ(j["benzin_l"].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(j["liter_100km"].get<double>(), 5.0);
    EXPECT_DOUBLE_EQ(j["kwh_100km"].get<double>(), 0.0);
    ASSERT_EQ(j["kostenarten"].size(), 12u); // the named types only
    EXPECT_EQ(j["kostenarten"][0]["nr"], 1);
    EXPECT_EQ(j["kostenarten"][0]["name"], "Benzin");
    EXPECT_DOUBLE_EQ(j["kostenarten"][0]["zeitraum"].get<double>(), 112.35);
    // gesamt covers all years and so includes the repair of 2023, while zeitraum covers only the
    // chosen period.
    EXPECT_DOUBLE_EQ(j["kostenarten"][3]["gesamt"].get<double>(), 250.0);
    EXPECT_EQ(j["jahre"],
              json::parse(R"([{"jahr": 2024, "wert": 50.0}, {"jahr": 2023, "wert": 0.0}])"));

    // December has one receipt, but the distance counts from the January reading, hence 1000 km.
    // The sum is 100 + 154.17 = 254.17, or 0,25 per km. The yearly list ignores the month: 2024,
    // marked with an asterisk, still shows 112,35.
    const Aufruf t = cli({"fahrzeugkosten", "B-CL 1", "--jahr", "2024", "--monat", "12"});
    ASSERT_EQ(t.rc, 0) << t.fehler.toStdString();
    for (const char* zeile :
         {"Fahrzeug Kostenauswertung - Auswertungszeitraum: Monat Dezember 2024\n",
          "Benzin\t100,00\t112,35\n", "Fixkosten: 154,17\n", "Summe Kosten: 254,17\n",
          "Gef. Kilometer: 1000\n", "Kosten Pro Km.: 0,25\n",
          "Kennz.: B-CL 1  Var. Kosten/€/Jährlich (Kosten)\n", "* 2024\t112,35\n",
          "  2023\t250,00\n"})
        EXPECT_TRUE(t.aus.contains(QString::fromUtf8(zeile))) << zeile << "\n"
                                                              << t.aus.toStdString();

    // An unknown vehicle is a failed run with exit code 1, not a usage error with 2.
    const Aufruf u = cli({"fahrzeugkosten", "X-UNBEKANNT", "--jahr", "2024"});
    EXPECT_EQ(u.rc, 1);
    EXPECT_TRUE(u.fehler.contains("X-UNBEKANNT")) << u.fehler.toStdString();
}

// One vehicle that drove 100 km on 5.40496 litres: the quantity and the
// consumption are rounded once, from the exact value, to "5,40" (rounding
// to four decimals first would make 5.4050 and then "5,41").
class KostenbefehlRoundingTest : public KostenbefehlTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-RD 1")));
        // Has no litres and supplies the starting reading. Over the 100 km that follow,
        // consumption per 100 km equals the quantity, so both must round to the same 5,40.
        FB_OK(kosten(db.haupt(), "B-RD 1", QDate(2024, 2, 1), 20000, "Benzin", 10, 0));
        FB_OK(kosten(db.haupt(), "B-RD 1", QDate(2024, 3, 1), 20100, "Benzin", 9, 5.40496));
        db.haupt().close();
        db.privat().close();
    }
};

TEST_F(KostenbefehlRoundingTest, QuantitiesAndConsumptionAreRoundedOnceFromTheExactValue) {
    const json k = jsonAufruf({"kosten", "--jahr", "2024", "--json"});
    ASSERT_EQ(k["fahrzeuge"].size(), 1u);
    EXPECT_DOUBLE_EQ(k["fahrzeuge"][0]["DVERBRAUCHLITER"].get<double>(), 5.40);
    EXPECT_DOUBLE_EQ(k["fahrzeuge"][0]["DVERBRAUCHLITER100KM"].get<double>(), 5.40);
    EXPECT_DOUBLE_EQ(k["summen"]["BENZIN_L"].get<double>(), 5.40);
    EXPECT_DOUBLE_EQ(k["summen"]["KOSTEN1"].get<double>(), 19.0); // money keeps its own rounding

    const Aufruf kt = cli({"kosten", "--jahr", "2024"});
    ASSERT_EQ(kt.rc, 0) << kt.fehler.toStdString();
    EXPECT_TRUE(kt.aus.contains("\t100\t5,4\t5,40\n")) << kt.aus.toStdString();

    const json f =
        jsonAufruf({"fahrzeugkosten", "B-RD 1", "--jahr", "2024", "--wert", "5", "--json"});
    EXPECT_DOUBLE_EQ(f["benzin_l"].get<double>(), 5.40);
    EXPECT_DOUBLE_EQ(f["liter_100km"].get<double>(), 5.40);
    // JSON numbers are compared exactly, so an unrounded 5.40496 would fail here.
    EXPECT_EQ(f["jahre"], json::parse(R"([{"jahr": 2024, "wert": 5.4}])"));

    const Aufruf ft = cli({"fahrzeugkosten", "B-RD 1", "--jahr", "2024", "--wert", "5"});
    ASSERT_EQ(ft.rc, 0) << ft.fehler.toStdString();
    for (const char* zeile : {"Liter/100 Km: 5,40\n", "* 2024\t5,40\n"})
        EXPECT_TRUE(ft.aus.contains(QString::fromUtf8(zeile))) << zeile << "\n"
                                                               << ft.aus.toStdString();
}

TEST_F(KostenbefehlTest, BadArgumentsShowTheUsage) {
    // Covers a missing or rejected year, a month outside 1 to 12, two quick filters at once, an
    // unknown option and, for fahrzeugkosten, a missing or second plate and a rejected --wert.
    const QList<QStringList> faelle = {
        {"kosten"},
        {"kosten", "--jahr", "1999"},
        {"kosten", "--jahr", "2031"},
        {"kosten", "--jahr", "zwanzig"},
        {"kosten", "--jahr", "2024", "--monat", "13"},
        {"kosten", "--jahr", "2024", "--monat", "0"},
        {"kosten", "--jahr", "2024", "--gruppe", "A", "--standort", "B"},
        {"kosten", "--jahr", "2024", "--unbekannt"},
        {"fahrzeugkosten", "--jahr", "2024"},
        {"fahrzeugkosten", "B-CL 1", "--jahr", "1999"},
        {"fahrzeugkosten", "B-CL 1", "--jahr", "2024", "--wert", "8"},
        {"fahrzeugkosten", "B-CL 1", "B-CL 2", "--jahr", "2024"},
    };
    for (const QStringList& args : faelle) {
        const Aufruf a = cli(args);
        EXPECT_EQ(a.rc, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(a.fehler.contains("Aufruf: fuhrpark-cli " + args.first()))
            << args.join(' ').toStdString() << ": " << a.fehler.toStdString();
        EXPECT_TRUE(a.aus.isEmpty());
    }
}

// A work-table row that cannot be written fails the command: exit 1, the
// cause on stderr, nothing printed, and the table of the last run stays.
TEST_F(KostenbefehlTest, AFailedWorkTableWriteExitsOneAndKeepsThePreviousTable) {
    // Fills the work table with the figures of 2024, the state that must survive the failures
    // below.
    ASSERT_EQ(jsonAufruf({"kosten", "--jahr", "2024", "--json"})["fahrzeuge"].size(), 2u);
    {
        fb::Connection p =
            fb::Connection::attach(testutil::embedded(db.privatPfad(), fb::Charset::Win1252));
        FB_OK(p.execute("CREATE EXCEPTION SCHREIBFEHLER 'Datentraeger voll'"));
        // Refuses only B-CL 2, so the row of B-CL 1 is acceptable and the failure can strike a
        // partly written table.
        FB_OK(p.execute("CREATE TRIGGER NICHT_CL2 FOR FUHRPARKAUSWERTUNG BEFORE INSERT AS "
                        "BEGIN IF (NEW.KENNZEICHEN = 'B-CL 2') THEN EXCEPTION SCHREIBFEHLER; "
                        "END"));
        p.close();
    }
    // A different year from the first run, so replaced rows would show: 2023 has only the repair
    // of 250, not 212.35.
    for (const QStringList& args : {QStringList{"kosten", "--jahr", "2023"},
                                    QStringList{"kosten", "--jahr", "2023", "--json"}}) {
        const Aufruf a = cli(args);
        EXPECT_EQ(a.rc, 1) << a.aus.toStdString();
        EXPECT_TRUE(a.aus.isEmpty()) << a.aus.toStdString();
        EXPECT_TRUE(a.fehler.contains("Die Fuhrparkkosten konnten nicht berechnet werden"))
            << a.fehler.toStdString();
        EXPECT_TRUE(a.fehler.contains("Datentraeger voll")) << a.fehler.toStdString();
    }
    fb::Connection p =
        fb::Connection::attach(testutil::embedded(db.privatPfad(), fb::Charset::Win1252));
    // The sum is 112.35 + 100 for the two vehicles; the tolerance also accepts the unrounded
    // 212.34567.
    EXPECT_NEAR(fb::queryValue(p, "SELECT SUM(GESAMTKOSTEN) FROM FUHRPARKAUSWERTUNG").toDouble(),
                212.35, 0.005);
}

} // namespace

// The JSON is written vehicle by vehicle as it is read: it must still be the
// document an indent of two prints, byte for byte, with vehicles and without.
TEST_F(KostenbefehlTest, StreamedJsonIsTheIndentedDocument) {
    auto pruefen = [&](size_t fahrzeuge) {
        const Aufruf a = cli({"kosten", "--jahr", "2024", "--json"});
        ASSERT_EQ(a.rc, 0) << a.fehler.toStdString();
        const std::string text = a.aus.toStdString();
        // ordered_json keeps the keys in the order of the text. The plain json type sorts them, so
        // its dump could differ from correct output. dump() ends without a line feed, hence the
        // one added below.
        const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << text;
        EXPECT_EQ(j["fahrzeuge"].size(), fahrzeuge);
        EXPECT_EQ(j.dump(2) + "\n", text);
    };
    pruefen(2);
    {
        fb::Connection h =
            fb::Connection::attach(testutil::embedded(db.hauptPfad(), fb::Charset::Utf8));
        // Without these rows no vehicle is left, and the streamed list must match the empty array
        // that dump() writes.
        FB_OK(h.execute("DELETE FROM STAMMDATEN"));
        h.close();
    }
    pruefen(0);
}
