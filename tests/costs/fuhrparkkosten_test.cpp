/*
 * Checks FuhrparkkostenBerechnen, which reads vehicles and their costs from the main database,
 * returns rows and fleet totals, and writes one row per counted vehicle to FUHRPARKAUSWERTUNG in
 * the private database. A test seeds the main database, runs the computation and compares the
 * returned result, the work table or both. The small tests pin amounts worked out by hand, and
 * others cover messages, progress and what survives a failure. The last test generates a fleet and
 * compares the set-based result with referenzBerechnen, a second implementation of the same rules.
 * Changing a cost or kilometre rule therefore means changing the computation, the reference and
 * the hand-worked numbers together.
 */
#include "costs/Fuhrparkkosten.h"

#include "Kostendaten.h"
#include "base/Meldungen.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>

namespace {

using kostendaten::Fahrzeug;
using kostendaten::fahrzeug;
using kostendaten::fixkosten;
using kostendaten::kosten;

// Records what the computation reports as progress.
class Protokollfortschritt : public Fortschritt {
public:
    // The maximum goes in negated, so a single list holds both the start and the positions, and a
    // test can also see that the start came first: three vehicles give -3, 1, 2, 3.
    void beginnen(int maximum, const QString&) override { schritte.push_back(-maximum); }
    void setzen(int position) override { schritte.push_back(position); }
    void beenden() override { beendet = true; }
    std::vector<int> schritte;
    bool beendet = false;
};

// GoogleTest builds a new fixture object for each test, so messages collected in dialog and the
// connections in db belong to one test. Within a test they are shared by all calls of berechnen.
class FuhrparkkostenTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a database that could not be
    // set up shows its own error text instead of a series of misleading comparisons.
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }

    // Runs with a progress sink the test does not look at. Messages do land in the shared dialog
    // and pile up over several calls, so a test that computes twice has to call dialog.leeren()
    // before it checks the second run.
    FuhrparkkostenErgebnis berechnen(const Auswertungszeitraum& z, const Fahrzeugauswahl& a = {}) {
        KeinFortschritt f;
        return FuhrparkkostenBerechnen(db.haupt(), db.privat(), z, a, dialog, f);
    }

    // The work table as the window reads it, by plate.
    std::map<QString, std::map<QString, fb::Value>> arbeitstabelle() {
        std::map<QString, std::map<QString, fb::Value>> t;
        // A transaction of its own sees only what the computation has committed. Rows written but
        // never committed would be absent here, which is what the tests on failed runs rely on.
        fb::Transaction tr(db.privat(), {.readOnly = true});
        fb::Statement s(db.privat(), tr, "SELECT * FROM FUHRPARKAUSWERTUNG ORDER BY KENNZEICHEN");
        fb::ResultSet rs = s.query();
        while (rs.next()) {
            std::map<QString, fb::Value> zeile;
            // The inner map is keyed by the column names the result set reports, so tests have to
            // spell them in upper case, as in GESAMTKOSTEN. A misspelt name used with [] would
            // quietly create an empty value.
            for (int i = 0; i < rs.columnCount(); ++i)
                zeile[rs.columns()[static_cast<size_t>(i)].name] = rs.value(i);
            // Two rows with one plate would collapse into the later one. Tests that use this map
            // therefore work with distinct plates, and the generated fleet, which repeats a plate,
            // counts rows by SQL instead.
            t[zeile["KENNZEICHEN"].toString()] = zeile;
        }
        return t;
    }

    TestDatenbanken db;
    SkriptDialogdienst dialog;
};

const Auswertungszeitraum kJahr2024 = Auswertungszeitraum::ganzesJahr(2024);

// The older sum of a row covers the months since the previous row up to and including its own
// month, and the current amounts cover the rest. Here 1200/12 x 3 = 300 for January to March,
// 1800/12 x 5 = 750 for April to August, and 2400/12 x 4 = 800 for September to December, together
// 1850. The row of 2023 must not take part.
TEST_F(FuhrparkkostenTest, OlderFixedCostsFollowTheWorkedExample) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-FX 1").mitFixkosten({1000, 0, 1400})));
    FB_OK(fixkosten(db.haupt(), "B-FX 1", QDate(2024, 3, 15), 1200));
    FB_OK(fixkosten(db.haupt(), "B-FX 1", QDate(2024, 8, 15), 1800));
    FB_OK(fixkosten(db.haupt(), "B-FX 1", QDate(2023, 6, 15), 9999)); // another year
    FB_OK(kosten(db.haupt(), "B-FX 1", QDate(2024, 5, 2), 0, "Benzin", 100));

    auto e = berechnen(kJahr2024);
    EXPECT_EQ(e.fixkostenFuhrpark.text(), "1850,00");
    EXPECT_EQ(e.varkostenFuhrpark.text(), "100,00");
    EXPECT_EQ(e.gesamtkostenFuhrpark.text(), "1950,00");
    // Fixed costs stay out of the vehicle's row.
    EXPECT_DOUBLE_EQ(arbeitstabelle()["B-FX 1"]["GESAMTKOSTEN"].toDouble(), 100.0);

    // Every month is charged a twelfth of the year, whichever is chosen.
    for (int monat = 1; monat <= 12; ++monat) {
        // 1850 / 12 = 154.16667, kept as 1541667 ten-thousandths and shown as 154,17. The month
        // does not select the sum valid in it: January, which falls under the 1200 row, costs the
        // same as December.
        e = berechnen(Auswertungszeitraum::einMonat(2024, monat));
        EXPECT_EQ(e.fixkostenFuhrpark.zehntausendstel(), 1541667) << monat;
        EXPECT_EQ(e.fixkostenFuhrpark.text(), "154,17") << monat;
    }

    // Without older sums of the year: the current amounts, or a twelfth.
    EXPECT_EQ(berechnen(Auswertungszeitraum::ganzesJahr(2025)).fixkostenFuhrpark.text(), "2400,00");
    EXPECT_EQ(berechnen(Auswertungszeitraum::einMonat(2025, 7)).fixkostenFuhrpark.text(), "200,00");
}

// Money is held in whole ten-thousandths, so the order of rounding and adding shows in the result:
// 12.34567 becomes 12.3457 before it is added, and three of them make 37.0371. Adding first would
// give 37.03701 and round to 37.0370. Fleet total, row and work table have to agree on this.
TEST_F(FuhrparkkostenTest, EachAmountIsRoundedAsItIsAdded) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-RD 1")));
    for (int i = 0; i < 3; ++i)
        FB_OK(kosten(db.haupt(), "B-RD 1", QDate(2024, 1, 10 + i), 0, "Benzin", 12.34567));
    const auto e = berechnen(kJahr2024);
    EXPECT_EQ(e.kostenFuhrpark[0].zehntausendstel(), 370371); // 3 x 12.3457, not 37.03701
    EXPECT_EQ(e.zeilen.at(0).kosten[0].zehntausendstel(), 370371);
    auto t = arbeitstabelle();
    EXPECT_DOUBLE_EQ(t["B-RD 1"]["KOSTEN1"].toDouble(), 37.0371);
    EXPECT_DOUBLE_EQ(t["B-RD 1"]["GESAMTKOSTEN"].toDouble(), 37.0371);
}

TEST_F(FuhrparkkostenTest, OnlyRowsNamingACostTypeExactlyAreCounted) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-KA 1")));
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-KA 2")));
    // Type 13 has no name: a row without cost type must not land there.
    // Amounts that are no number (the database stores NaN and infinity)
    // leave their row out.
    const QDate d(2024, 4, 1);
    struct Zeile {
        const char* art;
        double betrag;
        double menge;
    };
    // The amounts double from row to row, so a wrong total tells which row slipped in: 30,50
    // instead of 10,50 would mean that "benzin" was counted. Case and a trailing blank both matter
    // in the comparison. 1e300 is a finite double but too large for Geld, so it is left out like
    // NaN and infinity, and a quantity of NaN drops the amount of its row as well.
    const Zeile zeilen[] = {
        {"Benzin", 10.0, 5.0},  {"benzin", 20.0, 7.0},   {"BENZIN", 40.0, 7.0},
        {"Benzin ", 80.0, 7.0}, {"Unbekannt", 160, 7.0}, {"", 320.0, 7.0},
        {"Benzin", 1e300, 7.0}, {"Benzin", NAN, 7.0},    {"Benzin", INFINITY, 7.0},
        {"Benzin", 1.0, NAN},   {"Reparatur", 0.5, 0},
    };
    int tag = 0;
    for (const Zeile& z : zeilen)
        FB_OK(kosten(db.haupt(), "B-KA 1", d.addDays(tag++), 0, z.art, z.betrag, z.menge));
    // KOSTENART is not in the column list and so stays NULL, a case different from the empty
    // string in the table above. Neither may match a cost type whose name is empty.
    FB_OK(db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KOSTEN) "
                             "VALUES ('B-KA 1', '2024-05-01', 'x', 640)")); // no type at all
    FB_OK(kosten(db.haupt(), "B-KA 2", d, 0, "Diesel", 3.0, 2.0));          // after the bad rows

    const auto e = berechnen(kJahr2024);
    ASSERT_EQ(e.zeilen.size(), 2u);
    const AuswertungZeile& z = e.zeilen[0];
    EXPECT_EQ(z.kosten[0].text(), "10,00");
    EXPECT_EQ(z.kosten[3].text(), "0,50");
    EXPECT_EQ(z.gesamtkosten.text(), "10,50");
    // Index 0 is KOSTEN1 and index 3 is KOSTEN4, the two that received a valid row. The others
    // have to be exactly zero, the unnamed type 13 at index 12 among them.
    for (size_t k = 0; k < kAnzahlKostenarten; ++k) {
        if (k != 0 && k != 3) {
            EXPECT_EQ(z.kosten[k], Geld()) << "KOSTEN" << k + 1;
        }
    }
    // The quantity comes from the first row alone: 5.0 without any of the 7.0 of the rejected
    // rows. One NaN let through would turn the whole sum into NaN.
    EXPECT_DOUBLE_EQ(e.mengeFuhrpark[0], 5.0);
    EXPECT_EQ(e.zeilen[1].gesamtkosten.text(), "3,00");
    EXPECT_EQ(e.varkostenFuhrpark.text(), "13,50");
}

TEST_F(FuhrparkkostenTest, InactiveVehiclesAddNothing) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-IA 1")));
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-IA 2").inaktiv().mitFixkosten({1200})));
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-IA 3").mitFixkosten({600})));
    FB_OK(db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, FIXKOSTEN1) "
                             "VALUES ('B-IA 4', 500)")); // FAHRZEUG_AKTIV empty
    // B-IA 2 and B-IA 4 get the same costs as the active B-IA 1, so any leak doubles the totals of
    // 100,00, 1000 km and the quantities 40 and 20. Their fixed costs of 1200 and 500 must stay
    // out too, which leaves the 600 of B-IA 3.
    for (const char* kz : {"B-IA 1", "B-IA 2", "B-IA 4"}) {
        FB_OK(kosten(db.haupt(), kz, QDate(2024, 2, 1), 1000, "Benzin", 70, 40));
        FB_OK(kosten(db.haupt(), kz, QDate(2024, 9, 1), 2000, "Diesel", 30, 20));
    }

    const auto e = berechnen(kJahr2024);
    ASSERT_EQ(e.zeilen.size(), 2u);
    EXPECT_EQ(e.zeilen[0].kennzeichen, "B-IA 1");
    EXPECT_EQ(e.zeilen[0].xindex, 0);
    EXPECT_EQ(e.zeilen[1].kennzeichen, "B-IA 3"); // no costs: a row of zeros
    EXPECT_EQ(e.zeilen[1].xindex, 1);
    EXPECT_EQ(e.zeilen[1].gesamtkosten, Geld());
    EXPECT_EQ(e.zeilen[1].kilometer, 0);
    EXPECT_EQ(e.varkostenFuhrpark.text(), "100,00");
    EXPECT_EQ(e.fixkostenFuhrpark.text(), "600,00");
    EXPECT_EQ(e.kilometerFuhrpark, 1000);
    EXPECT_DOUBLE_EQ(e.mengeFuhrpark[0], 40.0);
    EXPECT_DOUBLE_EQ(e.mengeFuhrpark[1], 20.0);
    // This counts the vehicles read, including the two skipped as inactive, whereas xindex numbers
    // only the rows that remain and so runs without gaps.
    EXPECT_EQ(e.fahrzeugeGelesen, 4);
    const auto t = arbeitstabelle();
    EXPECT_EQ(t.size(), 2u);
    EXPECT_FALSE(t.count("B-IA 2"));
}

TEST_F(FuhrparkkostenTest, ConsumptionIsRatedByPetrolElseDiesel) {
    struct Fall {
        const char* kz;
        double benzin, diesel, strom;
        int km;
        double liter, pro100;
    };
    // Petrol wins whenever there is some, even with more diesel beside it: 50 and 60 litres over
    // 1000 km give 50 litres and 5 per 100 km. Diesel is taken only without petrol, electricity is
    // not rated at all, and without distance both values stay 0, litres included.
    const Fall faelle[] = {
        {"B-VB 1", 50, 60, 0, 1000, 50, 5},
        {"B-VB 2", 0, 60, 0, 1000, 60, 6},
        {"B-VB 3", 0, 0, 80, 1000, 0, 0},
        {"B-VB 4", 50, 0, 0, 0, 0, 0},
        {"B-VB 5", 33, 0, 0, 700, 33, 33.0 / 700 * 100},
    };
    for (const Fall& f : faelle) {
        FB_OK(fahrzeug(db.haupt(), Fahrzeug(f.kz)));
        // The readings 10000 and 10000 + km enclose the period, and the Diesel row between them
        // carries 0, which counts as no reading. The distance is therefore exactly f.km.
        FB_OK(kosten(db.haupt(), f.kz, QDate(2024, 1, 5), 10000, "Benzin", 1, f.benzin));
        FB_OK(kosten(db.haupt(), f.kz, QDate(2024, 2, 5), 0, "Diesel", 1, f.diesel));
        FB_OK(kosten(db.haupt(), f.kz, QDate(2024, 3, 5), 10000 + f.km, "Strom", 1, f.strom));
    }
    berechnen(kJahr2024);
    auto t = arbeitstabelle();
    for (const Fall& f : faelle) {
        EXPECT_EQ(t[f.kz]["KILOMETER"].toInt(), f.km) << f.kz;
        EXPECT_DOUBLE_EQ(t[f.kz]["DVERBRAUCHLITER"].toDouble(), f.liter) << f.kz;
        EXPECT_DOUBLE_EQ(t[f.kz]["DVERBRAUCHLITER100KM"].toDouble(), f.pro100) << f.kz;
    }
}

// The rows sit on both edges of March, so an off-by-one in the limits changes the sums. Costs come
// from 1 and 31 March only, but the distance starts at the highest earlier reading: 11000 - 10000
// = 1000 km, and 20 litres over that make 2.0 per 100 km. The row of March 2023 guards against
// comparing the month without the year.
TEST_F(FuhrparkkostenTest, MonthModeCountsTheMonthOnly) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-MO 1")));
    FB_OK(kosten(db.haupt(), "B-MO 1", QDate(2024, 2, 28), 10000, "Benzin", 10, 10));
    FB_OK(kosten(db.haupt(), "B-MO 1", QDate(2024, 3, 1), 10400, "Benzin", 20, 20));
    FB_OK(kosten(db.haupt(), "B-MO 1", QDate(2024, 3, 31), 11000, "Wartung/Inspektion", 300));
    FB_OK(kosten(db.haupt(), "B-MO 1", QDate(2024, 4, 1), 11500, "Benzin", 40, 40));
    FB_OK(kosten(db.haupt(), "B-MO 1", QDate(2023, 3, 15), 500, "Benzin", 80, 80));

    const auto e = berechnen(Auswertungszeitraum::einMonat(2024, 3));
    ASSERT_EQ(e.zeilen.size(), 1u);
    EXPECT_EQ(e.zeilen[0].kosten[0].text(), "20,00");
    EXPECT_EQ(e.zeilen[0].kosten[4].text(), "300,00");
    EXPECT_EQ(e.zeilen[0].kilometer, 1000);
    EXPECT_DOUBLE_EQ(e.mengeFuhrpark[0], 20.0);
    EXPECT_DOUBLE_EQ(e.zeilen[0].verbrauch.literPro100Km, 2.0);
}

// No vehicle is in the group "Einkauf", so the quick filter is dropped, the user is told once, and
// the evaluation covers the vehicle list instead of ending up empty. The flag in the result lets
// the caller know that its filter no longer applies.
TEST_F(FuhrparkkostenTest, AnEmptySelectionShowsMessage1608AndFallsBackToTheList) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-LE 1").mitGruppe("Vertrieb")));
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-LE 2").mitGruppe("Technik")));
    Fahrzeugauswahl a;
    a.schnellfilter = Schnellfilter::Gruppe;
    a.schnellfilterWert = "Einkauf";
    const auto e = berechnen(kJahr2024, a);
    EXPECT_TRUE(e.schnellfilterAusgeschaltet);
    ASSERT_EQ(dialog.gezeigt.size(), 1);
    EXPECT_EQ(dialog.gezeigt[0].art, MeldungsArt::Information);
    EXPECT_EQ(dialog.gezeigt[0].text, Meldung(1608));
    EXPECT_FALSE(Meldung(1608).isEmpty());
    EXPECT_EQ(e.zeilen.size(), 2u);

    // A non-empty filter says nothing and stays on.
    dialog.leeren();
    a.schnellfilterWert = "Technik";
    const auto f = berechnen(kJahr2024, a);
    EXPECT_FALSE(f.schnellfilterAusgeschaltet);
    EXPECT_TRUE(dialog.gezeigt.isEmpty());
    ASSERT_EQ(f.zeilen.size(), 1u);
    EXPECT_EQ(f.zeilen[0].kennzeichen, "B-LE 2");
}

// Without any vehicle there is nothing to fall back to, yet the message must appear just once. The
// run still counts as a success, so the old row has to go, in contrast to a failed run, which
// keeps the table.
TEST_F(FuhrparkkostenTest, AnEmptyFleetEmptiesTheWorkTable) {
    FB_OK(db.privat().execute("INSERT INTO FUHRPARKAUSWERTUNG (KENNZEICHEN) VALUES ('ALT 1')"));
    const auto e = berechnen(kJahr2024);
    EXPECT_EQ(dialog.texte(), QStringList{Meldung(1608)});
    EXPECT_TRUE(e.zeilen.empty());
    EXPECT_EQ(e.gesamtkostenFuhrpark, Geld());
    EXPECT_TRUE(arbeitstabelle().empty());
}

TEST_F(FuhrparkkostenTest, SelectionsDecideVehiclesAndOrder) {
    const struct {
        const char* kz;
        const char* gruppe;
        const char* standort;
        const char* kostenstelle;
        const char* info;
    } fahrzeuge[] = {
        {"B-SE 1", "Vertrieb", "Köln", "100", "c"},
        {"B-SE 2", "Vertrieb", "Berlin", "200", "a"},
        {"B-SE 3", "Technik", "Köln", "100", "b"},
        {"B-SE 4", "Vertrieb", "Köln", "200", "d"},
    };
    for (const auto& f : fahrzeuge)
        FB_OK(fahrzeug(db.haupt(), Fahrzeug(f.kz)
                                       .mitGruppe(f.gruppe)
                                       .mitStandort(f.standort)
                                       .mitKostenstelle(f.kostenstelle)
                                       .mitInfo(f.info)));
    auto kennzeichen = [](const FuhrparkkostenErgebnis& e) {
        QStringList l;
        for (const auto& z : e.zeilen)
            l << z.kennzeichen;
        return l;
    };
    struct Fall {
        Schnellfilter filter;
        const char* wert;
        const char* sortierung;
        QStringList erwartet;
    };
    // INFO runs c, a, b, d over the four vehicles, so sorting by it gives another order than the
    // plates do. In the last case the sort text is not a plain column name: the result comes back
    // in plate order, where INFO would have put B-SE 2 first, and the statement attached to it
    // must not run.
    const Fall faelle[] = {
        {Schnellfilter::Gruppe, "Vertrieb", "KENNZEICHEN", {"B-SE 1", "B-SE 2", "B-SE 4"}},
        {Schnellfilter::Standort, "Köln", "INFO", {"B-SE 3", "B-SE 1", "B-SE 4"}},
        {Schnellfilter::Kostenstelle, "200", "INFO", {"B-SE 2", "B-SE 4"}},
        {Schnellfilter::Gruppe,
         "Vertrieb",
         "INFO; DELETE FROM STAMMDATEN",
         {"B-SE 1", "B-SE 2", "B-SE 4"}},
    };
    for (const Fall& f : faelle) {
        Fahrzeugauswahl a;
        a.schnellfilter = f.filter;
        a.schnellfilterWert = f.wert;
        a.sortierspalte = f.sortierung;
        EXPECT_EQ(kennzeichen(berechnen(kJahr2024, a)), f.erwartet) << f.wert << f.sortierung;
    }

    // The vehicle list's own statement with its parameters, e.g. an active
    // search filter.
    Fahrzeugauswahl a;
    // With no quick filter set, the list's own statement decides both selection and order. XINDEX
    // follows that order and not the plates, so B-SE 1 comes last with 2.
    a.fahrzeugliste.sql = "SELECT * FROM STAMMDATEN WHERE STANDORT = :P1 ORDER BY KENNZEICHEN DESC";
    a.fahrzeugliste.parameter = {{"P1", "Köln"}};
    const auto e = berechnen(kJahr2024, a);
    EXPECT_EQ(kennzeichen(e), (QStringList{"B-SE 4", "B-SE 3", "B-SE 1"}));
    EXPECT_EQ(e.zeilen[2].xindex, 2);
    EXPECT_EQ(arbeitstabelle()["B-SE 1"]["XINDEX"].toInt(), 2);
    EXPECT_TRUE(dialog.gezeigt.isEmpty());
}

// A row the private database cannot take (a full disk, a value it refuses)
// fails the whole computation: the table keeps the previous result, so its
// rows and any totals shown never disagree.
TEST_F(FuhrparkkostenTest, AFailedWorkTableRowKeepsThePreviousTable) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-WT 1")));
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-WT 2")));
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-WT 3")));
    for (const char* kz : {"B-WT 1", "B-WT 2", "B-WT 3"})
        FB_OK(kosten(db.haupt(), kz, QDate(2024, 6, 1), 0, "Maut", 10));
    berechnen(kJahr2024);
    ASSERT_EQ(arbeitstabelle().size(), 3u);

    // The additional cost would raise B-WT 1 from 10 to 15 in the second run. That makes the old
    // and the new state of its row distinguishable below.
    FB_OK(kosten(db.haupt(), "B-WT 1", QDate(2024, 7, 1), 0, "Maut", 5));
    FB_OK(db.privat().execute("CREATE EXCEPTION SCHREIBFEHLER 'Datentraeger voll'"));
    // The trigger refuses only the middle one of three vehicles, so the failure arises while the
    // table is being rewritten and not before the first row.
    FB_OK(db.privat().execute("CREATE TRIGGER NICHT_WT2 FOR FUHRPARKAUSWERTUNG BEFORE INSERT AS "
                              "BEGIN IF (NEW.KENNZEICHEN = 'B-WT 2') THEN EXCEPTION "
                              "SCHREIBFEHLER; END"));
    KeinFortschritt f;
    try {
        FuhrparkkostenBerechnen(db.haupt(), db.privat(), kJahr2024, {}, dialog, f);
        ADD_FAILURE() << "the computation reported success";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.text().contains("Datentraeger voll")) << e.text().toStdString();
    }
    const auto t = arbeitstabelle();
    ASSERT_EQ(t.size(), 3u);
    // 10 and not 15: the old row is back, with its old amount. The count of three alone would not
    // prove that, since it could also come from a mix of old and new rows.
    EXPECT_DOUBLE_EQ(t.at("B-WT 1").at("GESAMTKOSTEN").toDouble(), 10.0);
}

TEST_F(FuhrparkkostenTest, AFailedReadLeavesThePreviousResult) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-FR 1")));
    berechnen(kJahr2024);
    ASSERT_EQ(arbeitstabelle().size(), 1u);
    Fahrzeugauswahl a;
    // The column does not exist, so the statement fails while the vehicles are being read. The
    // error has to reach the caller as fb::Error and must not be taken for an empty selection,
    // which would clear the table.
    a.fahrzeugliste.sql = "SELECT * FROM STAMMDATEN WHERE GIBTESNICHT = 1";
    Protokollfortschritt f;
    EXPECT_THROW(FuhrparkkostenBerechnen(db.haupt(), db.privat(), kJahr2024, a, dialog, f),
                 fb::Error);
    EXPECT_EQ(arbeitstabelle().size(), 1u);
}

TEST_F(FuhrparkkostenTest, ProgressAdvancesPerVehicleRead) {
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-PG 1")));
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-PG 2").inaktiv()));
    FB_OK(fahrzeug(db.haupt(), Fahrzeug("B-PG 3")));
    for (const char* kz : {"B-PG 1", "B-PG 2", "B-PG 3"})
        FB_OK(kosten(db.haupt(), kz, QDate(2024, 1, 1), 0, "Maut", 5));
    // Positions only ever grow, whether reported while reading or after.
    Protokollfortschritt f;
    FuhrparkkostenBerechnen(db.haupt(), db.privat(), kJahr2024, {}, dialog, f);
    // The maximum of 3 and the steps include the inactive B-PG 2. Counting only evaluated vehicles
    // would leave the display short of its end.
    EXPECT_EQ(f.schritte, (std::vector<int>{-3, 1, 2, 3}));
    EXPECT_TRUE(f.beendet);
}

// ---------------------------------------------------------------------------
// The set-based computation against a plain walk vehicle by vehicle, with one
// query per vehicle and table, on a generated fleet.

struct Referenzzeile {
    QString kennzeichen;
    std::array<int64_t, kAnzahlKostenarten> kosten{};
    // Money is summed as integers in ten-thousandths, like Geld, so the comparison with the
    // computation can be exact. Doubles would make it depend on the order of adding.
    int64_t gesamt = 0;
    int km = 0;
    double liter = 0, pro100 = 0;
};

struct Referenz {
    std::vector<Referenzzeile> zeilen;
    std::array<int64_t, kAnzahlKostenarten> kosten{};
    std::array<double, kAnzahlKostenarten> menge{};
    int64_t var = 0, fix = 0, km = 0;
};

// Walks the list row by row and applies every rule in plain code. It has to stay independent of
// the computation under test: calling shared helpers for fixed costs, kilometres or consumption
// would let one mistake pass on both sides. Only Geld::ausBetrag is used in common, for rounding
// and for rejecting amounts.
Referenz referenzBerechnen(fb::Connection& haupt, const Auswertungszeitraum& z,
                           const FahrzeuglistenAbfrage& liste) {
    Referenz r;
    fb::Transaction t(haupt, {.readOnly = true});
    std::array<QString, kAnzahlKostenarten> namen;
    {
        fb::Statement s(haupt, t, "SELECT * FROM SYSTEM");
        fb::ResultSet rs = s.query();
        rs.next();
        // The columns are numbered from 1 and the array from 0. An unused type leaves an empty
        // name, which the matching below has to skip.
        for (int k = 1; k <= kAnzahlKostenarten; ++k)
            namen[static_cast<size_t>(k - 1)] =
                rs.value(QStringLiteral("NAME_VARKOSTEN_KOSTENART%1").arg(k)).toString();
    }
    auto imZeitraum = [&](const QDate& d) {
        return d.year() == z.jahr && (!z.monatsmodus() || d.month() == z.monat);
    };
    fb::Statement fahrzeuge(haupt, t, liste.sql);
    for (const auto& [n, v] : liste.parameter)
        fahrzeuge.set(n, v);
    fb::ResultSet f = fahrzeuge.query();
    while (f.next()) {
        // Anything but "J" means inactive, including N, an empty string and NULL.
        if (f.value("FAHRZEUG_AKTIV").toString() != "J")
            continue;
        Referenzzeile zeile;
        zeile.kennzeichen = f.value("KENNZEICHEN").toString();
        std::array<double, kAnzahlKostenarten> menge{};

        // Fixed costs.
        double s = 0;
        for (int i = 1; i <= 10; ++i)
            s += f.value(QStringLiteral("FIXKOSTEN%1").arg(i)).toDouble();
        fb::Statement fix(haupt, t,
                          "SELECT * FROM FIXKOSTEN WHERE (Kennzeichen = :Kennzeichen) and "
                          "(EXTRACT(Year from GUELTIG_DATUM) = :P1) Order By Gueltig_Datum ASC");
        fix.set("Kennzeichen", zeile.kennzeichen);
        fix.set("P1", z.jahr);
        fb::ResultSet fr = fix.query();
        // h collects the older sums and p is the last month already paid for. Rows in March and
        // August give m - p = 3 and then 5 months. A second row in the same month adds nothing,
        // because m - p is 0.
        double h = 0;
        int p = 0;
        bool zeilenDa = false;
        while (fr.next()) {
            zeilenDa = true;
            const int m = fr.value("GUELTIG_DATUM").toDate().month();
            h += fr.value("KOSTEN").toDouble() / 12 * (m - p);
            p = m;
        }
        if (!zeilenDa) {
            r.fix += Geld::ausBetrag(z.monatsmodus() ? s / 12 : s)->zehntausendstel();
        } else {
            // The months after the last row are charged at the current amounts: after August that
            // is s / 12 x 4. A row in December leaves nothing over.
            double rest = p < 12 ? s / 12 * (12 - p) : 0;
            if (z.monatsmodus()) {
                h /= 12;
                rest /= 12;
            }
            // Rounded once per vehicle, after both parts are added and, in month mode, divided.
            // Rounding the parts separately could differ in the last digit.
            r.fix += Geld::ausBetrag(h + rest)->zehntausendstel();
        }

        // Variable costs and kilometres.
        fb::Statement var(haupt, t,
                          "SELECT * FROM VARKOSTEN WHERE Kennzeichen = :Kennzeichen "
                          "ORDER BY Datum ASC");
        var.set("Kennzeichen", zeile.kennzeichen);
        fb::ResultSet vr = var.query();
        // 0 means "none yet" in all three, which works because only readings above 0 are taken.
        // erster is the first reading by date, so it depends on the ORDER BY, while letzter and
        // vorher are maxima.
        int erster = 0, letzter = 0, vorher = 0;
        while (vr.next()) {
            const QDate d = vr.value("DATUM").toDate();
            const int km = vr.value("KMSTAND").toInt();
            if (km > 0 && imZeitraum(d)) {
                if (erster == 0)
                    erster = km;
                letzter = std::max(letzter, km);
            } else if (km > 0 && d < z.beginn()) {
                vorher = std::max(vorher, km);
            }
            // Rows outside the period leave only now, after their reading was looked at. For the
            // same reason the checks of cost type and amount come later: a row with an unknown
            // type adds no cost but still supplies a reading.
            if (!imZeitraum(d))
                continue;
            int k = 0;
            for (int i = 1; i <= kAnzahlKostenarten && k == 0; ++i)
                if (!namen[static_cast<size_t>(i - 1)].isEmpty() &&
                    namen[static_cast<size_t>(i - 1)] == vr.value("KOSTENART").toString() &&
                    !vr.isNull(vr.indexOf("KOSTENART")))
                    k = i;
            const auto betrag = Geld::ausBetrag(vr.value("KOSTEN").toDouble());
            if (k == 0 || !betrag || !std::isfinite(vr.value("MENGE").toDouble()))
                continue;
            // The amount is already rounded here, so row and fleet add up the same integers and
            // cannot drift apart.
            zeile.kosten[static_cast<size_t>(k - 1)] += betrag->zehntausendstel();
            r.kosten[static_cast<size_t>(k - 1)] += betrag->zehntausendstel();
            menge[static_cast<size_t>(k - 1)] += vr.value("MENGE").toDouble();
            r.menge[static_cast<size_t>(k - 1)] += vr.value("MENGE").toDouble();
        }
        // An earlier reading takes precedence over the first one of the period, so the distance
        // driven between the two is included. Without a reading in the period the result is 0. An
        // earlier reading above all later ones would make it negative, hence the limit after it.
        zeile.km = letzter > 0 && vorher > 0   ? letzter - vorher
                   : letzter > 0 && erster > 0 ? letzter - erster
                                               : 0;
        zeile.km = std::max(zeile.km, 0);
        r.km += zeile.km;
        for (int64_t k : zeile.kosten)
            zeile.gesamt += k;
        r.var += zeile.gesamt;
        if (zeile.km > 0 && (menge[0] > 0 || menge[1] > 0)) {
            zeile.liter = menge[0] > 0 ? menge[0] : menge[1];
            zeile.pro100 = zeile.liter / zeile.km * 100;
        }
        r.zeilen.push_back(zeile);
    }
    return r;
}

// A fleet with every kind of row the rules treat specially. Each vehicle's
// costs fall on distinct days, so "the first reading" is the same in every
// statement's order.
void flotteErzeugen(fb::Connection& haupt, int anzahl, unsigned seed) {
    // A fixed seed repeats the fleet from run to run, but the distribution's results may differ
    // between standard libraries, and an added or removed call of zahl shifts all values after it.
    // Tests should not expect particular numbers from this fleet.
    std::mt19937 zufall(seed);
    auto zahl = [&](int von, int bis) {
        return std::uniform_int_distribution<int>(von, bis)(zufall);
    };
    // Beside proper spellings the list holds a wrong case, an unknown name, an empty one and a
    // trailing blank, so a good part of the rows must be rejected.
    const QStringList arten = {"Benzin", "Diesel", "Strom",     "Reparatur", "Wartung/Inspektion",
                               "Reifen", "Maut",   "Sonstiges", "benzin",    "Unbekannt",
                               "",       "Diesel "};
    fb::Transaction t(haupt);
    fb::Statement fz(haupt, t,
                     "INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, GRUPPE, FAHRZEUG_AKTIV, "
                     "FIXKOSTEN1, FIXKOSTEN2) VALUES (:KZ, :INFO, :GR, :AKTIV, :F1, :F2)");
    fb::Statement vk(haupt, t,
                     "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, KOSTENART, "
                     "KOSTEN, MENGE) VALUES (:KZ, :D, 'x', :KM, :ART, :K, :M)");
    fb::Statement fk(haupt, t,
                     "INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN, GUELTIG_DATUM) "
                     "VALUES (:KZ, :K, :G)");
    for (int i = 0; i < anzahl; ++i) {
        // One plate twice, as an old database may hold it.
        const QString kz = QStringLiteral("GEN %1").arg(i == anzahl - 1 ? 7 : i);
        // INFO is padded to five digits so that sorting it as text equals sorting it as a number,
        // and being random it mixes up the order of the plates. Unset fixed costs are NULL, and
        // dividing by 7 gives amounts that do not end after two decimals.
        fz.set("KZ", kz)
            .set("INFO", QStringLiteral("%1").arg(zahl(0, 99999), 5, 10, QLatin1Char('0')))
            .set("GR", zahl(0, 2) == 0 ? "A" : "B")
            .set("AKTIV", zahl(0, 6) == 0 ? fb::Value(zahl(0, 1) ? "N" : "") : fb::Value("J"))
            .set("F1", zahl(0, 3) == 0 ? fb::Value() : fb::Value(zahl(0, 300000) / 100.0))
            .set("F2", zahl(0, 1) ? fb::Value() : fb::Value(zahl(0, 99999) / 7.0));
        fz.execute();
        // The repeated plate gets no costs of its own, since it shares those of the first GEN 7. A
        // second set could fall on the same days and make the first reading ambiguous. The
        // repetition needs at least 9 vehicles; with fewer, the plate GEN 7 occurs only once.
        if (i == anzahl - 1)
            continue;

        std::set<int> tage;
        const int n = zahl(0, 50);
        // The set keeps the days distinct and ascending. At most 50 are drawn from 1461, day 0
        // being 1 January 2022 and day 1460 being 31 December 2025, so the loop ends quickly.
        while (static_cast<int>(tage.size()) < n)
            tage.insert(zahl(0, 4 * 365));
        int km = zahl(1, 50000);
        for (int tag : tage) {
            km += zahl(-300, 2500); // readings are not always rising
            // One row in five has no reading, one has 0 and the rest have km, which can even fall
            // below zero from a low start. The fifth decimal added to the amount makes rounding
            // matter: 12.345 + 0.00067 is stored as 12.34567 and counts as 12.3457.
            const int leer = zahl(0, 4);
            vk.set("KZ", kz)
                .set("D", QDate(2022, 1, 1).addDays(tag))
                .set("KM", leer == 0 ? fb::Value() : fb::Value(leer == 1 ? 0 : km))
                .set("ART", arten[zahl(0, static_cast<int>(arten.size()) - 1)])
                .set("K", zahl(0, 60) == 0 ? NAN
                                           : zahl(-2000, 2000000) / 1000.0 + zahl(0, 99) / 100000.0)
                .set("M", zahl(0, 80) == 0 ? INFINITY : zahl(0, 8000) / 100.0);
            vk.execute();
        }
        std::set<int> monate;
        // Month and day are packed into one number so that the set removes duplicates: 5 x 31 + 17
        // = 172 gives back 172 / 31 = 5 and 172 % 31 = 17. Days stop at 28, so the date exists in
        // every month and the remainder never reaches 31.
        for (int j = zahl(0, 3); j > 0; --j)
            monate.insert(zahl(1, 12) * 31 + zahl(1, 28));
        for (int mt : monate) {
            // 2022 gets no older sums at all, so the run for that year takes the branch that uses
            // the current amounts alone.
            const int jahr = zahl(2023, 2025);
            fk.set("KZ", kz)
                .set("K", zahl(0, 500000) / 100.0)
                .set("G", QDate(jahr, mt / 31, mt % 31));
            fk.execute();
        }
    }
    // The reference and the computation read in other transactions, which see these rows only once
    // they are committed.
    t.commit();
}

TEST_F(FuhrparkkostenTest, GeneratedFleetEqualsTheWalkVehicleByVehicle) {
    FB_OK(flotteErzeugen(db.haupt(), 60, 20240607));
    Fahrzeugauswahl auswahl;
    auswahl.fahrzeugliste.sql = "SELECT * FROM STAMMDATEN ORDER BY INFO DESC";

    for (const auto& z :
         {Auswertungszeitraum::ganzesJahr(2024), Auswertungszeitraum::ganzesJahr(2023),
          Auswertungszeitraum::ganzesJahr(2022), Auswertungszeitraum::einMonat(2024, 3),
          Auswertungszeitraum::einMonat(2025, 12), Auswertungszeitraum::einMonat(2023, 1)}) {
        SCOPED_TRACE(z.beginn().toString("yyyy-MM").toStdString() +
                     (z.monatsmodus() ? " M" : " J"));
        const auto e = berechnen(z, auswahl);
        Referenz r;
        FB_OK(r = referenzBerechnen(db.haupt(), z, auswahl.fahrzeugliste));

        // Fatal, because the loop indexes both lists. The plate check inside is fatal as well:
        // once the order differs, every further line would compare two different vehicles.
        ASSERT_EQ(e.zeilen.size(), r.zeilen.size());
        int mitKosten = 0, mitKm = 0;
        for (size_t i = 0; i < r.zeilen.size(); ++i) {
            const AuswertungZeile& a = e.zeilen[i];
            const Referenzzeile& b = r.zeilen[i];
            ASSERT_EQ(a.kennzeichen, b.kennzeichen) << i;
            EXPECT_EQ(a.xindex, static_cast<int>(i));
            for (size_t k = 0; k < kAnzahlKostenarten; ++k)
                EXPECT_EQ(a.kosten[k].zehntausendstel(), b.kosten[k]) << b.kennzeichen << " " << k;
            EXPECT_EQ(a.gesamtkosten.zehntausendstel(), b.gesamt) << b.kennzeichen;
            EXPECT_EQ(a.kilometer, b.km) << b.kennzeichen;
            EXPECT_DOUBLE_EQ(a.verbrauch.liter, b.liter) << b.kennzeichen;
            EXPECT_DOUBLE_EQ(a.verbrauch.literPro100Km, b.pro100) << b.kennzeichen;
            mitKosten += b.gesamt != 0;
            mitKm += b.km != 0;
        }
        for (size_t k = 0; k < kAnzahlKostenarten; ++k) {
            EXPECT_EQ(e.kostenFuhrpark[k].zehntausendstel(), r.kosten[k]) << k;
            // Quantities are doubles summed in another order.
            EXPECT_NEAR(e.mengeFuhrpark[k], r.menge[k], 1e-9 * std::max(1.0, r.menge[k])) << k;
        }
        EXPECT_EQ(e.varkostenFuhrpark.zehntausendstel(), r.var);
        EXPECT_EQ(e.fixkostenFuhrpark.zehntausendstel(), r.fix);
        EXPECT_EQ(e.gesamtkostenFuhrpark.zehntausendstel(), r.var + r.fix);
        EXPECT_EQ(e.kilometerFuhrpark, r.km);
        // The fleet must exercise the rules, not compare zeros.
        EXPECT_GT(mitKosten, 3);
        // A single month holds few readings per vehicle, so a minimum number of distances is
        // demanded for whole years only.
        if (z.modus == Auswertungsmodus::Jahr) {
            EXPECT_GT(mitKm, 3);
        }
        EXPECT_EQ(fb::queryValue(db.privat(), "SELECT COUNT(*) FROM FUHRPARKAUSWERTUNG").toInt(),
                  static_cast<int>(e.zeilen.size()));
    }
}

} // namespace
