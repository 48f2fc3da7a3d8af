// fuhrpark-cli faellig and prognose, run as the built program. It reads the
// real clock, so the data is laid out around the real today.

#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include "Faelligtestdaten.h"
#include "Termintestdaten.h"

#include <QDate>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using faelligtest::ablesung;
using termintest::datum;
using termintest::fahrzeug;

// Runs the real program against databases filled by the test. SetUp fixes the settings on which
// the expected lists depend, flotte lays out the usual data, and starten or json runs a command.
class FaelligCli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        // NAME_TERMIN2 is NULL on purpose: slot 2 must then appear under its column name, TERMIN2,
        // while slots 1 and 26 appear under the names given here.
        FB_OK(db.haupt().execute(
            "UPDATE SYSTEM SET ANZAHL_SICHTBARER_KM_TERMINE = 3, "
            "ANZAHL_SICHTBARER_DATUM_TERMINE = 25, TERMINVORWARNZEIT_TAGE = 30, "
            "TERMINVORWARNZEIT_KM = 1000, NAME_TERMIN1 = 'Inspektion', NAME_TERMIN2 = NULL, "
            "NAME_TERMIN26 = 'HU', NAME_FAHRERTERMINBEZ1 = 'Führerscheinkontrolle'"));
        // Driver dates have their own margin, kept in the private database apart from the 30 days
        // for vehicles.
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET FAHRER_VORWARNZEIT_FILTER = '10'"));
    }

    // Closes both connections for the run and attaches new ones afterwards. The accessors return
    // references, so the assignments replace the connections inside db; no statement or
    // transaction begun before a call may be used after it. The private database has to be
    // attached with Win1252 again.
    CliLauf starten(const QStringList& args) {
        db.haupt().close();
        db.privat().close();
        CliLauf l = cliAusfuehren(args, db.oeffentlich());
        db.haupt() = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        db.privat() =
            fb::Connection::attach(testutil::embedded(db.privatPfad(), fb::Charset::Win1252));
        return l;
    }

    // Parsing runs with exceptions off, so broken output gives a discarded value that fails the
    // caller's checks instead of throwing. The exit code check does not stop the test either.
    nlohmann::json json(const QStringList& args) {
        const CliLauf l = starten(args);
        EXPECT_EQ(l.rc, 0) << l.fehler.toStdString();
        return nlohmann::json::parse(l.aus.toStdString(), nullptr, false);
    }

    // 1500 km in the 30 days between the readings make the pace of 50. Slot 2 is then forecast
    // exactly 30 days ahead, on the edge of the pre-warning, so a change to these numbers can drop
    // it from the list.
    void flotte() {
        FB_OK(fahrzeug(db.haupt(), "A-1", 30000,
                       {{1, "31000"}, {2, "32000"}, {26, datum(heute.addDays(-4))}}, "Golf"));
        // 50 km a day up to 10 days ago.
        FB_OK(ablesung(db.haupt(), "A-1", heute.addDays(-40), 28500));
        FB_OK(ablesung(db.haupt(), "A-1", heute.addDays(-10), 30000));
        FB_OK(faelligtest::fahrer(db.haupt(), 7, "Becker", {{1, heute.addDays(3)}}));
    }

    TestDatenbanken db;
    // Taken once per test, so the data and the expected values are counted from the same day.
    const QDate heute = QDate::currentDate();
};

// The order follows the days left: -4, 3, 10, 30. Comparing JSON arrays checks the order of the
// items, while the order of keys within an object plays no part.
TEST_F(FaelligCli, JsonHasExactlyTheFieldsInUrgencyOrder) {
    flotte();
    const nlohmann::json j = json({"faellig", "--json"});
    const nlohmann::json erwartet =
        nlohmann::json::parse(QStringLiteral(R"([
      {"art": "fahrzeug", "kennzeichen": "A-1", "termin": "HU", "wert": "%1",
       "ueberfaellig": true, "tage": -4, "km": null, "prognose": null},
      {"art": "fahrer", "fahrer": "Becker", "termin": "Führerscheinkontrolle", "wert": "%2",
       "ueberfaellig": false, "tage": 3, "km": null, "prognose": null},
      {"art": "fahrzeug", "kennzeichen": "A-1", "termin": "Inspektion", "wert": 31000,
       "ueberfaellig": false, "tage": 10, "km": 1000, "prognose": "%3"},
      {"art": "fahrzeug", "kennzeichen": "A-1", "termin": "TERMIN2", "wert": 32000,
       "ueberfaellig": false, "tage": 30, "km": 2000, "prognose": "%4"}])")
                                  .arg(datum(heute.addDays(-4)), datum(heute.addDays(3)),
                                       datum(heute.addDays(10)), datum(heute.addDays(30)))
                                  .toStdString());
    // From the last reading ten days back at 50 km a day: 1000 km more in
    // 20 days, 2000 in 40.
    EXPECT_EQ(j, erwartet) << j.dump(2);
    // The keys in their order, for every item.
    for (const auto& o : j) {
        // Both key lists are sorted before they are compared, so this step checks which keys an
        // item has: none missing and none extra.
        std::vector<std::string> keys;
        for (auto it = o.begin(); it != o.end(); ++it)
            keys.push_back(it.key());
        std::sort(keys.begin(), keys.end());
        std::vector<std::string> soll = {"art",    "km",           "prognose", "tage",
                                         "termin", "ueberfaellig", "wert"};
        // An item carries either the plate or the driver, depending on its kind, and leaves the
        // other key out entirely instead of setting it to null.
        soll.push_back(o["art"] == "fahrzeug" ? "kennzeichen" : "fahrer");
        std::sort(soll.begin(), soll.end());
        EXPECT_EQ(keys, soll);
    }
}

TEST_F(FaelligCli, OptionsAndWrongCalls) {
    flotte();
    // Three days list the driver's date and the overdue slot, no forecast
    // beyond them; 0 km leave slot 1 to its forecast, 10 days ahead.
    const nlohmann::json j = json({"faellig", "--tage", "2", "--km", "0", "--json"});
    // With a margin of 2 days the driver's date, 3 days ahead, drops out, and so does slot 1 with
    // its forecast 10 days ahead. The overdue HU stays whatever the margin. The size is asserted
    // first because the lines below index into the array.
    ASSERT_EQ(j.size(), 1u) << j.dump(2);
    EXPECT_EQ(j[0]["termin"], "HU");
    // A margin of 10 days takes in the driver's date and the forecast for slot 1, which lies
    // exactly on the limit; slot 2 at 30 days stays out.
    const nlohmann::json k = json({"faellig", "--tage", "10", "--km", "0", "--json"});
    ASSERT_EQ(k.size(), 3u) << k.dump(2);
    EXPECT_EQ(k[2]["termin"], "Inspektion");

    // A value that is no number, a negative one, a surplus argument and a second plate are all
    // wrong calls: exit code 2 and the usage on the error output.
    for (const QStringList& falsch :
         {QStringList{"faellig", "--tage", "x"}, QStringList{"faellig", "--km", "-1"},
          QStringList{"faellig", "zuviel"}, QStringList{"prognose", "A-1", "B-2"}}) {
        const CliLauf l = starten(falsch);
        EXPECT_EQ(l.rc, 2) << falsch.join(' ').toStdString();
        EXPECT_TRUE(l.fehler.contains("Aufruf: fuhrpark-cli")) << l.fehler.toStdString();
    }
    // Without options the margins come from the database, which lets all four items in. The text
    // gives the overdue days as a positive count.
    const CliLauf text = starten({"faellig"});
    EXPECT_EQ(text.rc, 0);
    EXPECT_TRUE(
        text.aus.contains("! A-1  HU: " + datum(heute.addDays(-4)) + " - überfällig seit 4 Tagen"))
        << text.aus.toStdString();
    EXPECT_TRUE(text.aus.contains("Einträge: 4")) << text.aus.toStdString();
}

TEST_F(FaelligCli, RightsLeaveOutTheirPart) {
    flotte();
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET R_TERMINE_SEHEN = 'N'"));
    nlohmann::json j = json({"faellig", "--json"});
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0]["art"], "fahrer");
    // R_TERMINE_SEHEN is given back here and the driver right is taken away, which leaves the
    // three items of the vehicle.
    FB_OK(db.privat().execute(
        "UPDATE SYSTEMPRV SET R_TERMINE_SEHEN = 'J', R_FAHRERSTAMMDATEN_SEHEN = 'N'"));
    j = json({"faellig", "--json"});
    ASSERT_EQ(j.size(), 3u);
    for (const auto& o : j)
        EXPECT_EQ(o["art"], "fahrzeug");
    // The driver right is still 'N' from the step before, so now both are missing. With nothing
    // left to show, the program refuses with code 2 and names both rights instead of printing an
    // empty list.
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET R_TERMINE_SEHEN = 'N'"));
    const CliLauf l = starten({"faellig"});
    EXPECT_EQ(l.rc, 2);
    EXPECT_TRUE(l.aus.isEmpty());
    EXPECT_TRUE(l.fehler.contains("(R_TERMINE_SEHEN)")) << l.fehler.toStdString();
    EXPECT_TRUE(l.fehler.contains("(R_FAHRERSTAMMDATEN_SEHEN)")) << l.fehler.toStdString();
    const CliLauf p = starten({"prognose"});
    EXPECT_EQ(p.rc, 2);
    EXPECT_TRUE(p.fehler.contains("(R_TERMINE_SEHEN)")) << p.fehler.toStdString();
}

TEST_F(FaelligCli, ForecastJsonPerVehicle) {
    flotte();
    // A single reading gives no pace, so B-2 must still be listed, with null for the pace and the
    // forecast. Its slot 3 has no name set in SetUp and shows the one the database brings along.
    FB_OK(fahrzeug(db.haupt(), "B-2", 100, {{3, "5000"}}));
    FB_OK(ablesung(db.haupt(), "B-2", heute.addDays(-5), 100));
    const nlohmann::json j = json({"prognose", "--json"});
    const nlohmann::json erwartet = {
        {{"kennzeichen", "A-1"},
         {"km_pro_tag", 50.0},
         {"letzte_ablesung", {{"datum", datum(heute.addDays(-10)).toStdString()}, {"km", 30000}}},
         {"termine",
          {{{"termin", "Inspektion"},
            {"wert", 31000},
            {"prognose", datum(heute.addDays(10)).toStdString()}},
           {{"termin", "TERMIN2"},
            {"wert", 32000},
            {"prognose", datum(heute.addDays(30)).toStdString()}}}}},
        {{"kennzeichen", "B-2"},
         {"km_pro_tag", nullptr},
         {"letzte_ablesung", {{"datum", datum(heute.addDays(-5)).toStdString()}, {"km", 100}}},
         {"termine", {{{"termin", "Zahnriemen"}, {"wert", 5000}, {"prognose", nullptr}}}}}};
    EXPECT_EQ(j, erwartet) << j.dump(2);
    // One decimal, as the number is written.
    EXPECT_TRUE(starten({"prognose", "A-1", "--json"}).aus.contains("\"km_pro_tag\": 50.0"));

    const nlohmann::json eins = json({"prognose", "B-2", "--json"});
    ASSERT_EQ(eins.size(), 1u);
    EXPECT_EQ(eins[0]["kennzeichen"], "B-2");
    // An unknown plate is a well-formed call that fails, hence code 1 and not the 2 of a wrong
    // call.
    const CliLauf fehlt = starten({"prognose", "X-9"});
    EXPECT_EQ(fehlt.rc, 1);
    EXPECT_TRUE(fehlt.fehler.contains("X-9 ist nicht vorhanden")) << fehlt.fehler.toStdString();
}

} // namespace
