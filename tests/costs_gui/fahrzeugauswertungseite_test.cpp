// The page "Auswertung": the current vehicle's figures for a year or a
// month as the command line computes them, the colours of the labels, the
// two charts and their visibility, and printing from the page.

#include "costs/gui/FahrzeugauswertungSeite.h"
#include "data/DataModuleFuhrpark.h"
#include "support/Kommandozeile.h"
#include "support/gui/Hauptfenstertest.h"

#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPieSeries>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Seeds receipts, opens the main window on this page for the year 2024 and hands the tests short
// accessors that find widgets by object name. The tests change the year, the mode or the current
// vehicle and read back label texts, background colours and chart series. Where figures are
// compared with the command line, both sides read the same test database, so a difference means
// the page and the command disagree.
class FahrzeugauswertungSeiteTest : public Hauptfenstertest {
protected:
    // Both vehicles get fixed costs of 1850, but receipts go to B-ZZ 9 alone, which leaves K-MM 5
    // as the vehicle without variable costs. For B-ZZ 9 the year 2024 holds 300 + 200 = 500 euros
    // and readings 1000 km apart.
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE STAMMDATEN SET FIXKOSTEN1 = 1850 WHERE KENNZEICHEN IN "
                        "('B-ZZ 9', 'K-MM 5')"));
        const struct {
            const char* datum;
            int km;
            const char* art;
            double kosten, menge;
        } zeilen[] = {
            {"2024-01-10", 10000, "Diesel", 300.0, 180.0},
            {"2024-12-05", 11000, "Reparatur", 200.0, 0.0},
            {"2023-05-01", 0, "Diesel", 100.0, 40.0},
            {"2022-05-01", 0, "Diesel", 80.0, 50.0},
        };
        // A kilometre value of 0 is stored as NULL, so the 2022 and 2023 rows carry no reading at
        // all. The distance in 2024 therefore rests on 10000 and 11000 alone.
        for (const auto& z : zeilen)
            FB_OK(h.execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, "
                            "KOSTENART, KOSTEN, MENGE) VALUES ('B-ZZ 9', :D, 'R', :K, :A, :E, :M)",
                            {{"D", fb::Value(QDate::fromString(z.datum, Qt::ISODate))},
                             {"K", z.km ? fb::Value(z.km) : fb::Value()},
                             {"A", fb::Value(z.art)},
                             {"E", fb::Value(z.kosten)},
                             {"M", fb::Value(z.menge)}}));
    }
    // The base class has to open the window first, because the widgets looked up here belong to
    // it. The page must also be the current tab: QWidget::isVisible() is false for anything on a
    // hidden tab, and the visibility checks would then say nothing about the charts themselves.
    void fensterOeffnen() override {
        Hauptfenstertest::fensterOeffnen();
        w<QComboBox>("CmbBoxFahrzeugauswertungJahr")->setCurrentText("2024");
        w<QTabWidget>("PageCtrlMain")->setCurrentWidget(seite());
        QApplication::processEvents();
    }
    FahrzeugauswertungSeite* seite() {
        return w<FahrzeugauswertungSeite>("TabSheetMainAuswertung");
    }
    QString text(const char* name) { return w<QLabel>(name)->text(); }
    // Reads the background role of the label's palette, not the text colour.
    QColor farbe(const char* name) { return w<QLabel>(name)->palette().color(QPalette::Window); }
    QChart* chart(const char* name) { return w<QChartView>(name)->chart(); }
    // The bars: year label and colour, in the order shown.
    QStringList balken() {
        QStringList l;
        // value(0) yields a null pointer when the chart has no series, and qobject_cast passes it
        // on as null. The list then stays empty and the comparison fails with readable output
        // instead of a crash.
        auto* reihe = qobject_cast<QStackedBarSeries*>(
            chart("ChartFahrzeugkostenentwicklung")->series().value(0));
        if (!reihe)
            return l;
        // Each year is a bar set of its own, which is how a single year can have its own colour.
        // Exactly (255, 0, 0) is reported as "rot", any other colour as "schwarz".
        for (QBarSet* s : reihe->barSets())
            l << s->label() + (s->color() == QColor(255, 0, 0) ? " rot" : " schwarz");
        return l;
    }
};

// Two decimals, a decimal comma and no thousands separator, so 1850 becomes "1850,00".
QString betrag(double v) {
    return QString::number(v, 'f', 2).replace('.', ',');
}

TEST_F(FahrzeugauswertungSeiteTest, YearFiguresAgreeWithTheCommandLine) {
    EXPECT_EQ(text("LblFahrzeugauswertungTop"),
              "Fahrzeug Kostenauswertung - Auswertungszeitraum: Jahr 2024");
    EXPECT_EQ(text("LblFahrzeugauswertungKostenProKm"), "2,35"); // (500 + 1850) / 1000 km
    // The command runs on the database the window shows, for the same vehicle and year.
    const CliLauf l =
        cliAusfuehren({"fahrzeugkosten", "B-ZZ 9", "--jahr", "2024", "--json"}, db.oeffentlich());
    // Must hold before parsing: after a failed run the output need not be JSON, and parse() would
    // throw.
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    const auto j = nlohmann::json::parse(l.aus.toStdString());
    EXPECT_EQ(text("LblFahrzeugauswertungFixkosten"), betrag(j["fixkosten"].get<double>()));
    EXPECT_EQ(text("LblFahrzeugauswertungVarkosten"), betrag(j["varkosten"].get<double>()));
    EXPECT_EQ(text("LblFahrzeugauswertungSummeKosten"), betrag(j["summe"].get<double>()));
    EXPECT_EQ(text("LblFahrzeugauswertungKostenProKm"), betrag(j["kosten_pro_km"].get<double>()));
    EXPECT_EQ(text("LblFahrzeugauswertungKilometer"), QString::number(j["kilometer"].get<int>()));
    EXPECT_EQ(text("LblFahrzeugauswertungLiterPro100Km"), betrag(j["liter_100km"].get<double>()));
    // Litres are shown with one decimal, so betrag() with its two does not fit here.
    EXPECT_EQ(text("LblFahrzeugauswertungDiesel"),
              QString::number(j["diesel_l"].get<double>(), 'f', 1).replace('.', ','));
    // The number of a cost type is also the suffix of its three labels: name, amount in the chosen
    // period and amount over all years.
    for (const auto& art : j["kostenarten"]) {
        const int k = art["nr"].get<int>();
        SCOPED_TRACE(k);
        EXPECT_EQ(w<QLabel>(QStringLiteral("LblKosten%1").arg(k))->text(),
                  QString::fromStdString(art["name"].get<std::string>()));
        EXPECT_EQ(w<QLabel>(QStringLiteral("LblKostenZeitraum%1").arg(k))->text(),
                  betrag(art["zeitraum"].get<double>()));
        EXPECT_EQ(w<QLabel>(QStringLiteral("LblKostenGesamt%1").arg(k))->text(),
                  betrag(art["gesamt"].get<double>()));
    }
    // The sum over all years, 300 + 200 + 100 + 80, while the variable costs of 2024 alone are
    // 500.
    EXPECT_EQ(text("LblKostenGesamtSumme"), "680,00");
    // Cyan goes with figures above zero, here 1000 km and 500 euros. The tests below expect red on
    // the same labels when the figure is 0.
    EXPECT_EQ(farbe("LblFahrzeugauswertungKilometer"), QColor(0, 255, 255));
    EXPECT_EQ(farbe("LblFahrzeugauswertungVarkosten"), QColor(0, 255, 255));

    // Pie: the shares of diesel and repairs in their colours.
    auto* torte = qobject_cast<QPieSeries*>(chart("ChartFahrzeugkosten")->series().value(0));
    // The lines below dereference the series and index its slices, so a wrong type or count has to
    // end the test here.
    ASSERT_NE(torte, nullptr);
    ASSERT_EQ(torte->count(), 2);
    EXPECT_EQ(torte->slices()[0]->value(), 300.0);
    EXPECT_EQ(torte->slices()[0]->color(), QColor(128, 0, 0));
    // 300 of 500 euros are 60 percent. Comparing the start alone leaves the number format after it
    // open.
    EXPECT_TRUE(torte->slices()[0]->label().startsWith("Diesel 60"));
    EXPECT_EQ(chart("ChartFahrzeugkosten")->title(),
              "Kennz.: B-ZZ 9  Kostenanteile/Auswertungszeitraum");
    EXPECT_TRUE(w<QChartView>("ChartFahrzeugkosten")->isVisible());
}

TEST_F(FahrzeugauswertungSeiteTest, MonthModeEvaluatesTheChosenMonth) {
    auto* monat = w<QComboBox>("CmbBoxFahrzeugauswertungMonat");
    EXPECT_FALSE(monat->isEnabled());
    // click() acts like the user's click and switches the page to month mode, which is what
    // unlocks the month box.
    w<QRadioButton>("RadioBtnFahrzeugauswertungMonat")->click();
    EXPECT_TRUE(monat->isEnabled());
    // Index 0 is January. The year stays at the 2024 set when the window was opened.
    monat->setCurrentIndex(0);
    EXPECT_EQ(text("LblFahrzeugauswertungTop"),
              "Fahrzeug Kostenauswertung - Auswertungszeitraum: Monat Januar 2024");
    // Only the diesel receipt of 10 January falls into the month; the repair is from December.
    EXPECT_EQ(text("LblFahrzeugauswertungVarkosten"), "300,00");
    const CliLauf l = cliAusfuehren(
        {"fahrzeugkosten", "B-ZZ 9", "--jahr", "2024", "--monat", "1", "--json"}, db.oeffentlich());
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    const auto j = nlohmann::json::parse(l.aus.toStdString());
    EXPECT_EQ(text("LblFahrzeugauswertungFixkosten"), betrag(j["fixkosten"].get<double>()));
    // January holds the single reading 10000 and no earlier row has one, so there is no distance
    // to measure. The cost per kilometre is then shown as 0,00, although the month has costs.
    EXPECT_EQ(text("LblFahrzeugauswertungKilometer"), "0");
    EXPECT_EQ(farbe("LblFahrzeugauswertungKilometer"), QColor(255, 0, 0));
    EXPECT_EQ(text("LblFahrzeugauswertungKostenProKm"), "0,00");
}

TEST_F(FahrzeugauswertungSeiteTest, FixedCostsOnlyShowNoCostPerKmAndNoCharts) {
    // Moving the data module's vehicle query to another row is what changes the current vehicle.
    // The page follows it without any call of its own.
    dm->ZQueryStammdaten.suchen("KENNZEICHEN", fb::Value(QStringLiteral("K-MM 5")));
    QApplication::processEvents();
    EXPECT_EQ(text("LblFahrzeugauswertungFixkosten"), "1850,00");
    // With no kilometres there is nothing to divide the 1850 by, and the page shows zero.
    EXPECT_EQ(text("LblFahrzeugauswertungKostenProKm"), "0,00");
    EXPECT_EQ(farbe("LblFahrzeugauswertungVarkosten"), QColor(255, 0, 0));
    // The page is still the current tab, so a false result here means that the chart itself has
    // been hidden.
    EXPECT_FALSE(w<QChartView>("ChartFahrzeugkosten")->isVisible());
    EXPECT_FALSE(w<QChartView>("ChartFahrzeugkostenentwicklung")->isVisible());
    // The choice of what the cost chart plots disappears together with that chart.
    EXPECT_FALSE(
        w<QGroupBox>("RadioGrpFahrzeugauswertungChartFahrzeugkostenentwicklung")->isVisible());
}

TEST_F(FahrzeugauswertungSeiteTest, BarsPerYearChosenYearRed) {
    // The newest year comes first. The 500 of 2024 combines diesel and repair, since the chart
    // starts with all variable costs.
    EXPECT_EQ(balken(), QStringList({"2024: 500,00 € rot", "2023: 100,00 € schwarz",
                                     "2022: 80,00 € schwarz"}));
    EXPECT_EQ(chart("ChartFahrzeugkostenentwicklung")->title(),
              "Kennz.: B-ZZ 9  Var. Kosten/€/Jährlich");
    // Choosing another year leaves the bars and their order alone; only the red one moves.
    w<QComboBox>("CmbBoxFahrzeugauswertungJahr")->setCurrentText("2023");
    EXPECT_EQ(balken(), QStringList({"2024: 500,00 € schwarz", "2023: 100,00 € rot",
                                     "2022: 80,00 € schwarz"}));
    // Diesel litres per year, titled in litres.
    w<QRadioButton>("RadioBtnGrafikWert6")->click();
    // The values now come from the quantities of the receipts and carry no euro sign. 2023 is
    // still the chosen year and stays red.
    EXPECT_EQ(balken(),
              QStringList({"2024: 180,00 schwarz", "2023: 40,00 rot", "2022: 50,00 schwarz"}));
    EXPECT_EQ(chart("ChartFahrzeugkostenentwicklung")->title(),
              "Kennz.: B-ZZ 9  Diesel/L./Jährlich");
    auto* y = qobject_cast<QValueAxis*>(
        chart("ChartFahrzeugkostenentwicklung")->axes(Qt::Vertical).value(0));
    // value(0) is null for a chart without a vertical axis, and the title is read through this
    // pointer next.
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->titleText(), "Liter");
}

TEST_F(FahrzeugauswertungSeiteTest, PrintMenuHandsTheReportOver) {
    auto* menue = w<QMenu>("PopupMenuFahrzeugauswertungDrucken");
    QStringList texte;
    // Separators are actions too and have to be skipped to compare the entries a user can choose.
    for (QAction* a : menue->actions())
        if (!a->isSeparator())
            texte << a->text();
    EXPECT_EQ(texte, QStringList({"Kostenauswertung", "Grafik/Kostenanteile",
                                  "Grafik/Kostenverlauf", "Abbrechen"}));
    menue->actions()[0]->trigger();
    // The report arrives as a recorded job. The size is asserted first because the next line
    // indexes into the list.
    ASSERT_EQ(berichte.auftraege.size(), 1u);
    EXPECT_TRUE(berichte.auftraege[0].job.projektpfad.endsWith("Fahrzeug_Tab.lst"))
        << berichte.auftraege[0].job.projektpfad.toStdString();
}

// A back-dated reading in 2024 makes the kilometres 0; a warning line says
// why, and only for the period that holds it.
class FahrzeugauswertungKmWarnungTest : public FahrzeugauswertungSeiteTest {
protected:
    // The base rows must be there too, since the new reading is implausible only in relation to
    // them: 1000 km on 20 December follows 10000 in January and 11000 on 5 December.
    void vorbereiten() override {
        FahrzeugauswertungSeiteTest::vorbereiten();
        FB_OK(db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, "
                                 "KMSTAND, KOSTENART, KOSTEN) VALUES ('B-ZZ 9', '2024-12-20', "
                                 "'R9', 1000, 'Wartung', 10)"));
    }
};

TEST_F(FahrzeugauswertungKmWarnungTest, AnImplausibleReadingInThePeriodShowsAWarningLine) {
    auto* warnung = w<QLabel>("LblFahrzeugauswertungKmWarnung");
    EXPECT_TRUE(warnung->isVisible());
    // 10.000 and 11.000 are higher than the 1.000 after them, 1.000 lower
    // than both.
    EXPECT_EQ(warnung->text(),
              "Achtung: 3 unplausible Km-Stände im Auswertungszeitraum, die gefahrenen Kilometer "
              "können daher falsch sein. Der erste: Der Km-Stand 10.000 ist höher als der "
              "Km-Stand aus dem Eintrag vom 20.12.2024, 1.000 km, Belegnummer R9.");
    // In January only the reading 10000 counts, which switches the text to the singular. It is
    // still compared with the entry of 20 December, so the check looks beyond the period while the
    // warning covers readings inside it.
    w<QRadioButton>("RadioBtnFahrzeugauswertungMonat")->click();
    w<QComboBox>("CmbBoxFahrzeugauswertungMonat")->setCurrentIndex(0);
    EXPECT_EQ(warnung->text(),
              "Achtung: ein unplausibler Km-Stand im Auswertungszeitraum, die gefahrenen "
              "Kilometer können daher falsch sein. Der Km-Stand 10.000 ist höher als der "
              "Km-Stand aus dem Eintrag vom 20.12.2024, 1.000 km, Belegnummer R9.");
    // Index 5 is June, a month without receipts, so the line disappears although the year still
    // holds the three readings.
    w<QComboBox>("CmbBoxFahrzeugauswertungMonat")->setCurrentIndex(5);
    EXPECT_FALSE(warnung->isVisible());

    // The command line says the same.
    const CliLauf l =
        cliAusfuehren({"fahrzeugkosten", "B-ZZ 9", "--jahr", "2024", "--json"}, db.oeffentlich());
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    const auto j = nlohmann::json::parse(l.aus.toStdString());
    EXPECT_EQ(j["unplausible_km_staende"], 3);
    EXPECT_TRUE(QString::fromStdString(j["km_warnung"].get<std::string>())
                    .startsWith("Achtung: 3 unplausible Km-Stände"));
    const CliLauf juni = cliAusfuehren(
        {"fahrzeugkosten", "B-ZZ 9", "--jahr", "2024", "--monat", "6", "--json"}, db.oeffentlich());
    // A period without implausible readings delivers the key with a null value, not an empty text.
    EXPECT_TRUE(nlohmann::json::parse(juni.aus.toStdString())["km_warnung"].is_null());
}

// The base data has 10000 followed by 11000, a rising sequence, and its rows without a reading do
// not count as implausible.
TEST_F(FahrzeugauswertungSeiteTest, NoWarningLineWithoutImplausibleReadings) {
    EXPECT_FALSE(w<QLabel>("LblFahrzeugauswertungKmWarnung")->isVisible());
}

} // namespace
