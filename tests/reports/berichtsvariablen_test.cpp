/*
 * Checks the case-insensitive store of report variables and the function that fills it for a named
 * report project. The declaration tests put formatted strings and row callbacks into a
 * Berichtsangaben, hand it to variablenDeklarieren with a project file name and read the result
 * back from a Berichtsvariablen. The file name selects which variables are declared, and
 * zero-based array slots become names numbered from 1. A throwing callback makes the call return
 * false, while an unrecognised project still counts as success.
 */
#include "reports/Berichtsdeklaration.h"
#include "reports/Berichtsvariablen.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ReportVariables, NamesAreCaseInsensitiveAndListedSorted) {
    Berichtsvariablen v;
    v.setzen(QStringLiteral("Sicht"), QStringLiteral("Jahr 2025"));
    v.setzen(QStringLiteral("FUHRPARK_DIESEL/L"), QStringLiteral("12,5"));
    v.setzen(QStringLiteral("kostenart1"), QStringLiteral("Benzin"));
    EXPECT_EQ(v.wert(QStringLiteral("SICHT")), QStringLiteral("Jahr 2025"));
    EXPECT_EQ(v.wert(QStringLiteral("fuhrpark_diesel/l")), QStringLiteral("12,5"));
    EXPECT_TRUE(v.enthaelt(QStringLiteral("KOSTENART1")));
    // An unknown name reads as an empty string, so wert cannot tell a missing variable from an
    // empty one; enthaelt can.
    EXPECT_EQ(v.wert(QStringLiteral("GIBTESNICHT")), QString());
    // Setting a known name in another spelling replaces value and spelling, so the count stays at
    // 3 and the list shows SICHT. The order ignores case too: by plain character code SICHT would
    // come before kostenart1.
    v.setzen(QStringLiteral("SICHT"), QStringLiteral("Monat Mai 2025"));
    EXPECT_EQ(v.anzahl(), 3);
    EXPECT_EQ(v.namen(), (QStringList{"FUHRPARK_DIESEL/L", "kostenart1", "SICHT"}));
}

TEST(ReportVariables, LongNamesAndValuesAreCut) {
    Berichtsvariablen v;
    v.setzen(QString(300, QLatin1Char('N')), QStringLiteral("x"));
    EXPECT_EQ(v.namen().front().size(), 255);
    EXPECT_TRUE(v.enthaelt(QString(255, QLatin1Char('N'))));
}

TEST(ReportDeclaration, MemoOf70000CharactersReachesTheReportCutTo64000) {
    QString memo;
    for (int i = 0; memo.size() < 70000; ++i)
        memo += QStringLiteral("Zeile %1 ").arg(i);
    // The last piece can run past 70000, hence the trim to the exact length. The counter makes the
    // text differ from place to place, so comparing it with the first 64000 characters would also
    // expose a cut at the wrong end.
    memo.truncate(70000);
    Berichtsangaben a;
    a.aktuelleZeile = [&] { return Berichtszeile{{"KENNZEICHEN", "B-M 1"}, {"MEMO", memo}}; };
    Berichtsvariablen v;
    ASSERT_TRUE(variablenDeklarieren(QStringLiteral("Stammdaten.lst"), a, v));
    EXPECT_EQ(v.wert(QStringLiteral("MEMO")).size(), 64000);
    EXPECT_EQ(v.wert(QStringLiteral("MEMO")), memo.left(64000));
    EXPECT_EQ(v.wert(QStringLiteral("KENNZEICHEN")), QStringLiteral("B-M 1"));
}

TEST(ReportDeclaration, FleetCostTableGetsItsVariables) {
    Berichtsangaben a;
    a.kostenarten[0] = QStringLiteral("Benzin");
    a.kostenarten[19] = QStringLiteral("Sonstiges");
    a.sicht = QStringLiteral("Auswertungszeitraum: Jahr 2025");
    a.filter = QStringLiteral("Filter: Gruppe = Technik");
    // These strings are assigned by position, from FUHRPARK_GESAMTKOSTEN to FUHRPARK_ELEKTRO/KWH;
    // distinct values make a swapped pair visible.
    a.fuhrparkSummen = {QStringLiteral("300,00"), QStringLiteral("100,00"),
                        QStringLiteral("200,00"), QStringLiteral("1500,0"),
                        QStringLiteral("40,0"),   QStringLiteral("30,5"),
                        QStringLiteral("12,0")};
    // An empty evaluation list: the column variables are declared empty.
    a.aktuelleZeile = [] { return Berichtszeile{{"KENNZEICHEN", ""}, {"GESAMTKOSTEN", ""}}; };
    Berichtsvariablen v;
    // Stands for a store reused from an earlier report: declaring a known project must remove such
    // leftovers.
    v.setzen(QStringLiteral("ALT"), QStringLiteral("vom letzten Bericht"));
    ASSERT_TRUE(variablenDeklarieren(QStringLiteral("fuhrpk_tab.lst"), a, v));
    EXPECT_FALSE(v.enthaelt(QStringLiteral("ALT")));
    const std::pair<const char*, const char*> erwartet[] = {
        {"KOSTENART1", "Benzin"},
        {"KOSTENART2", ""},
        {"KOSTENART20", "Sonstiges"},
        {"SICHT", "Auswertungszeitraum: Jahr 2025"},
        {"FILTER", "Filter: Gruppe = Technik"},
        {"FUHRPARK_GESAMTKOSTEN", "300,00"},
        {"FUHRPARK_FIXKOSTEN", "100,00"},
        {"FUHRPARK_VARKOSTEN", "200,00"},
        {"FUHRPARK_GEFKM", "1500,0"},
        {"FUHRPARK_DIESEL/L", "40,0"},
        {"FUHRPARK_BENZIN/L", "30,5"},
        {"FUHRPARK_ELEKTRO/KWH", "12,0"},
    };
    for (const auto& [name, wert] : erwartet) {
        // KOSTENART2 would read as empty even if it were missing, so its presence is checked
        // separately.
        EXPECT_TRUE(v.enthaelt(QString::fromUtf8(name))) << name;
        EXPECT_EQ(v.wert(QString::fromUtf8(name)), QString::fromUtf8(wert)) << name;
    }
    EXPECT_TRUE(v.enthaelt(QStringLiteral("KENNZEICHEN")));
    EXPECT_TRUE(v.enthaelt(QStringLiteral("GESAMTKOSTEN")));
    // Twenty cost types, SICHT and FILTER, two row columns and seven fleet sums make 31, so a
    // surplus variable fails too.
    EXPECT_EQ(v.anzahl(), 20 + 2 + 2 + 7);
}

TEST(ReportDeclaration, VehicleCostTableGetsItsVariables) {
    Berichtsangaben a;
    a.kostenarten[1] = QStringLiteral("Diesel");
    a.fahrzeugSicht = QStringLiteral("Monat Mai 2025");
    a.auswertungszeitraum =
        QStringLiteral("Fahrzeug Kostenauswertung - Auswertungszeitraum: Monat Mai 2025");
    a.fahrzeugSummeKosten[1] = QStringLiteral("88,10");
    a.fahrzeugSummen.dieselL = QStringLiteral("55,0");
    a.verbrauchLiter100Km = QStringLiteral("6,20");
    a.verbrauchKwh100Km = QStringLiteral("0,00");
    a.kostenProKm = QStringLiteral("0,31");
    // This project takes its row from aktuellesFahrzeug; aktuelleZeile stays unset here.
    a.aktuellesFahrzeug = [] { return Berichtszeile{{"KENNZEICHEN", "B-F 7"}}; };
    a.grafikordner = QStringLiteral("/oeffentlich/Tevano");
    Berichtsvariablen v;
    ASSERT_TRUE(variablenDeklarieren(QStringLiteral("Fahrzeug_Tab.lst"), a, v));
    EXPECT_EQ(v.wert(QStringLiteral("AUSWERTUNFZEITRAUM")), a.auswertungszeitraum);
    EXPECT_EQ(v.wert(QStringLiteral("SICHT")), QStringLiteral("Monat Mai 2025"));
    EXPECT_EQ(v.wert(QStringLiteral("KOSTENART2")), QStringLiteral("Diesel"));
    EXPECT_EQ(v.wert(QStringLiteral("FAHRZEUG_SUMME_KOSTEN2")), QStringLiteral("88,10"));
    EXPECT_TRUE(v.enthaelt(QStringLiteral("FAHRZEUG_SUMME_KOSTEN20")));
    EXPECT_EQ(v.wert(QStringLiteral("FAHRZEUG_DIESEL/L")), QStringLiteral("55,0"));
    EXPECT_EQ(v.wert(QStringLiteral("FAHRZEUG_VERBRAUCH/LITER/100KM")), QStringLiteral("6,20"));
    EXPECT_TRUE(v.enthaelt(QStringLiteral("FAHRZEUG_VERBRAUCH/KWH/100KM")));
    EXPECT_EQ(v.wert(QStringLiteral("FAHRZEUG_KOSTEN/KM")), QStringLiteral("0,31"));
    EXPECT_EQ(v.wert(QStringLiteral("KENNZEICHEN")), QStringLiteral("B-F 7"));
    // The chart folder is set above, yet the table project gets no chart path; the chart project
    // below does, from the same input.
    EXPECT_FALSE(v.enthaelt(QStringLiteral("GRAFIKPFAD")));

    Berichtsvariablen g;
    ASSERT_TRUE(variablenDeklarieren(QStringLiteral("Fahrzeug_Graf2.lst"), a, g));
    EXPECT_TRUE(g.wert(QStringLiteral("GRAFIKPFAD")).endsWith(QStringLiteral("Fahrzen~.svg")));
    EXPECT_EQ(g.wert(QStringLiteral("AUSWERTUNFZEITRAUM")), a.auswertungszeitraum);
}

TEST(ReportDeclaration, DueDateListDeclaresSlotNamesAndDate) {
    Berichtsangaben a;
    a.programmstart = QDate(2025, 7, 4);
    a.terminnamen[0] = QStringLiteral("HU");
    a.terminnamen[49] = QStringLiteral("Reifen");
    Berichtsvariablen v;
    ASSERT_TRUE(variablenDeklarieren(QStringLiteral("Termine.lst"), a, v));
    EXPECT_EQ(v.wert(QStringLiteral("TERMINE_AKTUELLES_DATUM")), QStringLiteral("04.07.2025"));
    EXPECT_EQ(v.wert(QStringLiteral("TERMINE_BEZEICHNUNG_SPALTE1")), QStringLiteral("HU"));
    EXPECT_EQ(v.wert(QStringLiteral("TERMINE_BEZEICHNUNG_SPALTE50")), QStringLiteral("Reifen"));
    // A slot without a name is declared, empty.
    EXPECT_TRUE(v.enthaelt(QStringLiteral("TERMINE_BEZEICHNUNG_SPALTE2")));
    EXPECT_EQ(v.wert(QStringLiteral("TERMINE_BEZEICHNUNG_SPALTE2")), QString());
}

TEST(ReportDeclaration, ErrorMidwayKeepsWhatWasDeclared) {
    Berichtsangaben a;
    a.kostenarten[0] = QStringLiteral("Benzin");
    a.sicht = QStringLiteral("Jahr 2025");
    // The row is read after the cost types and before SICHT, so the exception leaves KOSTENART1
    // declared and SICHT missing although both were supplied. The return type must be written out,
    // because a body that only throws would be deduced as void.
    a.aktuelleZeile = []() -> Berichtszeile {
        throw std::runtime_error("Unbekannte Spalte: KENNZEICHEN");
    };
    Berichtsvariablen v;
    EXPECT_FALSE(variablenDeklarieren(QStringLiteral("Fuhrpk_Tab.lst"), a, v));
    EXPECT_EQ(v.wert(QStringLiteral("KOSTENART1")), QStringLiteral("Benzin"));
    EXPECT_FALSE(v.enthaelt(QStringLiteral("SICHT")));
}

TEST(ReportDeclaration, UnknownProjectDeclaresNothing) {
    Berichtsvariablen v;
    v.setzen(QStringLiteral("X"), QStringLiteral("bleibt"));
    // No callback is set in the empty input. Unlike a known project, an unknown one does not clear
    // the store, so X survives.
    EXPECT_TRUE(variablenDeklarieren(QStringLiteral("Eigener.lst"), {}, v));
    EXPECT_EQ(v.wert(QStringLiteral("X")), QStringLiteral("bleibt"));
}
