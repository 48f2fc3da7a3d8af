// fuhrpark-cli fahrertermine, run as the built program against the
// fixture's databases. The program reads the real clock, so the dates are
// laid out around the real today.

#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include "base/Format.h"

#include <QDate>

#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

// The fixture fills the databases and lets go of them, then each test starts the program as a
// process of its own and judges it by exit code and output.
class DriverDueDatesCli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        // Slot 4 gets no name here; its only date is 40 days ahead and stays out of the lists the
        // tests ask for.
        FB_OK(db.haupt().execute(
            "UPDATE SYSTEM SET NAME_FAHRERTERMINBEZ1 = 'Führerschein', "
            "NAME_FAHRERTERMINBEZ2 = 'Sehtest', NAME_FAHRERTERMINBEZ3 = 'Unterweisung'"));
        const QDate heute = QDate::currentDate();
        // Zimmer: three dates in range, one past the 30 days; Albers: today
        // and day 30; Meier: day 31 only.
        fahrer(5, "Zimmer",
               {{1, heute.addDays(-400), "Klasse B"},
                {2, heute.addDays(3), "Brille"},
                {3, heute.addDays(10), QString()},
                {4, heute.addDays(40), "später"}});
        fahrer(2, "Albers", {{1, heute, "heute"}, {2, heute.addDays(30), "Tag 30"}});
        fahrer(9, "Meier", {{1, heute.addDays(31), "Tag 31"}});
        // The workstation's own warning time, which applies when the call has no --tage. It
        // differs from the 0, 30 and 31 days used elsewhere, so a mix-up would be noticed.
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET FAHRER_VORWARNZEIT_FILTER = 5"));
        // Closed so that the program opens the database files without a connection of the test
        // still on them.
        db.haupt().close();
        db.privat().close();
    }

    // The slot is the number at the end of the column pair GUELTIGBISn and BESCHRAENKUNGENn.
    struct Termin {
        int slot;
        QDate datum;
        QString bemerkung;
    };

    // Columns, placeholders and parameters grow together: slot 3 adds GUELTIGBIS3 and
    // BESCHRAENKUNGEN3 with :G3 and :B3. Slots not given stay out of the INSERT. A slot may occur
    // only once per driver, as its column would otherwise be named twice.
    void fahrer(int nummer, const QString& name, const std::vector<Termin>& termine) {
        QString spalten = QStringLiteral("NUMMER, NAME"), werte = QStringLiteral(":N, :NA");
        std::vector<std::pair<QString, fb::Value>> p = {{"N", nummer}, {"NA", name}};
        for (const Termin& t : termine) {
            spalten += QStringLiteral(", GUELTIGBIS%1, BESCHRAENKUNGEN%1").arg(t.slot);
            werte += QStringLiteral(", :G%1, :B%1").arg(t.slot);
            p.emplace_back(QStringLiteral("G%1").arg(t.slot), t.datum);
            p.emplace_back(QStringLiteral("B%1").arg(t.slot), t.bemerkung);
        }
        FB_OK(db.haupt().execute(
            QStringLiteral("INSERT INTO FAHRER (%1) VALUES (%2)").arg(spalten, werte), p));
    }

    json jsonAufruf(const QStringList& args) {
        const CliLauf l = cliAusfuehren(args, db.oeffentlich());
        EXPECT_EQ(l.rc, 0) << l.fehler.toStdString();
        // Parsing is told not to throw: output that is no JSON comes back as a discarded value,
        // which the caller can test.
        return json::parse(l.aus.toStdString(), nullptr, false);
    }

    // "name termin datum bemerkung" per row, in the printed order.
    static std::vector<std::string> zeilen(const json& j) {
        std::vector<std::string> z;
        for (const json& t : j["termine"])
            z.push_back(t["FAHRER_NAME"].get<std::string>() + " " +
                        t["TERMINBEZEICHNUNG"].get<std::string>() + " " +
                        t["DATUMFAELLIG"].get<std::string>() + " " +
                        t["BEMERKUNG"].get<std::string>());
        return z;
    }

    static std::string tag(int tage) {
        return KurzesDatum(QDate::currentDate().addDays(tage)).toStdString();
    }

    TestDatenbanken db;
};

TEST_F(DriverDueDatesCli, WarningDaysDecideTheListOrderedByDriverName) {
    const json j30 = jsonAufruf({"fahrertermine", "--tage", "30", "--json"});
    ASSERT_FALSE(j30.is_discarded());
    EXPECT_EQ(j30["stichtag"], tag(30));
    auto z = zeilen(j30);
    // Two dates of Albers and three of Zimmer; day 31 and day 40 are beyond the limit. The ASSERT
    // protects the fixed split into two and three rows in the sorting below.
    ASSERT_EQ(z.size(), 5u);
    // Ordered by driver name; the order within one driver is left open.
    std::sort(z.begin(), z.begin() + 2);
    std::sort(z.begin() + 2, z.end());
    // Zimmer's third date was stored without a remark, so its line ends in the separating space.
    EXPECT_EQ(z, (std::vector<std::string>{
                     "Albers Führerschein " + tag(0) + " heute",
                     "Albers Sehtest " + tag(30) + " Tag 30",
                     "Zimmer Führerschein " + tag(-400) + " Klasse B",
                     "Zimmer Sehtest " + tag(3) + " Brille",
                     "Zimmer Unterweisung " + tag(10) + " ",
                 }));
    // Read from the unsorted answer: whichever of Albers's dates comes first, the row carries his
    // number.
    EXPECT_EQ(j30["termine"][0]["FAHRER_NUMMER"], 2);

    // 0 days: up to and including today.
    EXPECT_EQ(zeilen(jsonAufruf({"fahrertermine", "--tage", "0", "--json"})),
              (std::vector<std::string>{"Albers Führerschein " + tag(0) + " heute",
                                        "Zimmer Führerschein " + tag(-400) + " Klasse B"}));
    // One more day adds Meier's date and nothing else; Zimmer's day 40 is still out.
    EXPECT_EQ(zeilen(jsonAufruf({"fahrertermine", "--tage", "31", "--json"})).size(), 6u);
}

TEST_F(DriverDueDatesCli, WithoutDaysTheWorkstationsWarningDaysCount) {
    const json j = jsonAufruf({"fahrertermine", "--json"});
    EXPECT_EQ(j["stichtag"], tag(5));
    // Five days take in Albers's date of today and Zimmer's at -400 and +3 days.
    EXPECT_EQ(j["termine"].size(), 3u);

    // The text form: heading, one line per date, the count.
    const CliLauf l = cliAusfuehren({"fahrertermine"}, db.oeffentlich());
    EXPECT_EQ(l.rc, 0) << l.fehler.toStdString();
    // Trimmed first, as a line break at the end would otherwise yield an empty last element and
    // spoil the count of five: heading, three dates, total.
    const QStringList z = l.aus.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(z.size(), 5) << l.aus.toStdString();
    EXPECT_EQ(z.first(), QStringLiteral("Fällige Fahrertermine: ") +
                             KurzesDatum(QDate::currentDate().addDays(5)));
    EXPECT_TRUE(z.contains(QString::fromStdString(tag(0)) + "  Albers (2)  Führerschein - heute"))
        << l.aus.toStdString();
    EXPECT_EQ(z.last(), QStringLiteral("Termine: 3"));
}

TEST_F(DriverDueDatesCli, UnusableDaysAreRefusedBeforeAnythingRuns) {
    // Not a number, negative, and too large. Each must end with exit code 2 and leave standard
    // output empty.
    for (const char* falsch : {"ab", "-1", "100"}) {
        const CliLauf l = cliAusfuehren({"fahrertermine", "--tage", falsch}, db.oeffentlich());
        EXPECT_EQ(l.rc, 2) << falsch;
        EXPECT_TRUE(l.aus.isEmpty());
    }
}

} // namespace
