// The fleet cost window: it recomputes when the period or a quick filter
// changes, shows the core's totals, sorts by a column title, copes with an
// empty fleet and prints its two reports.

#include "costs/Fuhrparkkosten.h"
#include "costs/gui/FuhrparkKostenFormular.h"
#include "data/DataModuleFuhrpark.h"
#include "reports/Berichtstexte.h"
#include "support/Kommandozeile.h"
#include "support/gui/Einzelfenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Ausgabe = AufgezeichneterBericht::Ausgabe;

// GoogleTest writes failure messages to a std::ostream, which a plain QString does not support.
std::string s(const QString& t) {
    return t.toStdString();
}

// Opens the fleet cost window alone on a seeded database. Receipts live in the main database; the
// window computes them into the table FUHRPARKAUSWERTUNG of the private one, and the grid, the
// chart and the reports present that result. Tests change the period, a filter or the sort order
// and then read the labels, the dataset or the recorded dialogs and reports.
class FuhrparkKostenFormularTest : public Einzelfenstertest<TFuhrparkKostenFormular> {
protected:
    // The costs of 2024 are 100 + 23,45 = 123,45 for B-ZZ 9, 50 + 310,10 = 360,10 for K-MM 5 and
    // 7,50 for M-AA 1, together 491,05. K-MM 5 adds fixed costs of 1200, or 100 for a single
    // month.
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        // This statement has no WHERE and sets the whole fleet to "Nord", so the one that moves
        // M-AA 1 to "Sued" has to come after it.
        FB_OK(h.execute("UPDATE STAMMDATEN SET FAHRZEUG_AKTIV = 'J', STANDORT = 'Nord', "
                        "KOSTENSTELLE = '100'"));
        FB_OK(h.execute("UPDATE STAMMDATEN SET STANDORT = 'Sued' WHERE KENNZEICHEN = 'M-AA 1'"));
        FB_OK(h.execute("UPDATE STAMMDATEN SET FIXKOSTEN1 = 1200 WHERE KENNZEICHEN = 'K-MM 5'"));
        // The names of cost types 1 and 2 are read from SYSTEM instead of being written out,
        // because a receipt counts towards a column through its cost type name. The rows below
        // need both, so this comes first.
        benzin = fb::queryValue(h, "SELECT NAME_VARKOSTEN_KOSTENART1 FROM SYSTEM").toString();
        diesel = fb::queryValue(h, "SELECT NAME_VARKOSTEN_KOSTENART2 FROM SYSTEM").toString();
        // The receipt of December 2023 gives B-ZZ 9 a reading before the year under test. The
        // reading 0 of M-AA 1 is stored as a number and adds no kilometres.
        const struct {
            const char* kz;
            QDate datum;
            int km;
            QString art;
            double kosten, menge;
        } zeilen[] = {
            {"B-ZZ 9", {2023, 12, 20}, 9000, benzin, 40.0, 20},
            {"B-ZZ 9", {2024, 1, 10}, 10000, benzin, 100.0, 60},
            {"B-ZZ 9", {2024, 6, 10}, 11000, benzin, 23.45, 15},
            {"K-MM 5", {2024, 1, 5}, 5000, diesel, 50.0, 30},
            {"K-MM 5", {2024, 3, 5}, 5600, diesel, 310.10, 40},
            {"M-AA 1", {2024, 1, 31}, 0, diesel, 7.5, 5},
        };
        for (const auto& z : zeilen)
            FB_OK(h.execute(
                "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, KOSTENART, "
                "KOSTEN, MENGE) VALUES (:K, :D, 'R', :KM, :A, :B, :M)",
                {{"K", fb::Value(QString::fromLatin1(z.kz))},
                 {"D", fb::Value(z.datum)},
                 {"KM", fb::Value(z.km)},
                 {"A", fb::Value(z.art)},
                 {"B", fb::Value(z.kosten)},
                 {"M", fb::Value(z.menge)}}));
    }
    // The year is set after the first computation has finished, so each test starts with the
    // result for 2024 whatever year the window opens with.
    void fensterOeffnen() override {
        fenster = std::make_unique<TFuhrparkKostenFormular>(*dienste);
        fenster->resize(1200, 760);
        fenster->show();
        nachDerAnzeigeGerechnet(); // the computation planned on showing
        jahr("2024");
    }
    // Runs the event loop until the computation planned on showing is done.
    void nachDerAnzeigeGerechnet() {
        // Gives up after 200 rounds of 10 ms, about two seconds. ergebnis() is empty until a
        // computation has succeeded, which makes it usable as the signal.
        for (int i = 0; i < 200 && !fenster->ergebnis(); ++i)
            QTest::qWait(10);
        // A failing ASSERT leaves only this helper, not the function that called it.
        ASSERT_TRUE(fenster->ergebnis().has_value());
        QTest::qWait(50); // the activation that follows
    }
    // Reads the work table with its own SQL, independent of the dataset behind the grid. The
    // return value counts all rows of the table, whereas gesamt receives the total costs of the
    // one vehicle asked for.
    int auswertungszeilen(const QString& kz, double* gesamt = nullptr) {
        const fb::Value v = fb::queryValue(
            dm->ZConPrv(), "SELECT GESAMTKOSTEN FROM FUHRPARKAUSWERTUNG WHERE KENNZEICHEN = :K",
            {{"K", fb::Value(kz)}});
        // -1 stands for a vehicle that has no row or no total, so it cannot be confused with costs
        // of 0.
        if (gesamt)
            *gesamt = v.isNull() ? -1.0 : v.toDouble();
        return fb::queryValue(dm->ZConPrv(), "SELECT COUNT(*) FROM FUHRPARKAUSWERTUNG").toInt();
    }
    QString text(const QString& label) { return w<QLabel>(label)->text(); }
    // The recomputation hangs on the change of the combo box. Setting the year that is already
    // selected changes nothing and starts none.
    void jahr(const QString& j) { w<QComboBox>("CmbBoxJahr")->setCurrentText(j); }
    // The dataset shown in the grid. Its current row also supplies the value a quick filter uses,
    // hence the suchen() calls before those buttons are clicked.
    Dataset& ds() { return dm->ZQueryMaschinenparkauswertung; }
    // Lists the vehicles in the order of the dataset, so one comparison covers filter and sorting.
    // All rows are fetched first, because the loop runs over the fetched ones only.
    QStringList kennzeichen() {
        QStringList l;
        ds().allesHolen();
        for (int z = 0; z < ds().geholteZeilen(); ++z)
            l << ds().wertIn(z, ds().feldIndex("KENNZEICHEN")).toString();
        return l;
    }
    // Triggers the entry directly without opening the menu, so no popup waits for input. A missing
    // entry is recorded as a failure and the test goes on.
    void menuepunkt(const QString& eintrag) {
        for (QAction* a : w<QMenu>("PopupMenuFuhrparkkostenDrucken")->actions())
            if (a->text() == eintrag) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << s(eintrag);
    }
    void titelKlicken(const QString& feld) {
        DBGrid* grid = w<DBGrid>("DBGridFuhrparkkosten");
        for (int sp = 0; sp < grid->model()->columnCount(); ++sp)
            if (grid->feldInSpalte(sp) == feld) {
                // Emitting the header's own signal replaces a mouse click and needs no position,
                // so it also works for a column scrolled out of view.
                emit grid->horizontalHeader()->sectionClicked(sp);
                return;
            }
        ADD_FAILURE() << "no column " << s(feld);
    }

    // Filled in vorbereiten(). A derived fixture that replaces it without calling this one leaves
    // empty whatever it does not set itself.
    QString benzin, diesel;
};

TEST_F(FuhrparkKostenFormularTest, SumLabelsShowTheCoreTotalsOfTheYear) {
    EXPECT_EQ(fenster->windowTitle(),
              "TEVANO Fuhrpark 2 - Fuhrparkkosten - Auswertungszeitraum: Jahr 2024");
    EXPECT_EQ(text("LblFuhrparkKostenart1"), benzin);
    // 100 + 23,45. The 40 euros of December 2023 lie outside the year, although that receipt's
    // reading still counts for the kilometres.
    EXPECT_EQ(text("LblSummeFuhrparkKostenart1"), "123,45");
    // Diesel of two vehicles: 50 + 310,10 for K-MM 5 and 7,50 for M-AA 1.
    EXPECT_EQ(text("LblSummeFuhrparkKostenart2"), "367,60");
    EXPECT_EQ(text("LblSummeFuhrparkVarkosten"), "491,05");
    EXPECT_EQ(text("LblSummeFuhrparkFixkosten"), "1200,00");
    EXPECT_EQ(text("LblSummeFuhrparkGesamtkosten"), "1691,05");
    // B-ZZ 9 from 9000 (before the year) to 11000, K-MM 5 from 5000 to 5600.
    EXPECT_EQ(text("LBLSummeFuhrparkGefKm"), "2600,0");
    // Petrol is 60 + 15 litres and diesel 30 + 40 + 5; that both come to 75 is a coincidence of
    // the data.
    EXPECT_EQ(text("LblSummeFuhrparkBenzinLiter"), "75,0");
    EXPECT_EQ(text("LblSummeFuhrparkDieselLiter"), "75,0");
    EXPECT_EQ(text("LblSummeFuhrparkElektroKWH"), "0,0");
    EXPECT_EQ(kennzeichen(), (QStringList{"B-ZZ 9", "K-MM 5", "M-AA 1"}));

    // The same texts the report helpers make from the core's own result.
    ASSERT_TRUE(fenster->ergebnis().has_value());
    // Formats the window's own result a second time through the report helper, which ties the
    // labels to the texts used for printing.
    const Kostensummentexte t = fuhrparkSummentexte(*fenster->ergebnis());
    EXPECT_EQ(text("LblSummeFuhrparkGesamtkosten"), t.gesamtkosten);
    EXPECT_EQ(text("LBLSummeFuhrparkGefKm"), t.gefKm);
    EXPECT_TRUE(dialoge.texte().isEmpty()) << s(dialoge.texte().join("|"));
}

TEST_F(FuhrparkKostenFormularTest, TotalsEqualTheCommandLine) {
    const CliLauf l = cliAusfuehren({"kosten", "--jahr", "2024", "--standort", "Nord", "--json"},
                                    db.oeffentlich());
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    const auto j = nlohmann::json::parse(l.aus.toStdString());

    // The window with the same period and the location filter of B-ZZ 9.
    ASSERT_TRUE(ds().suchen("KENNZEICHEN", QStringLiteral("B-ZZ 9")));
    // The button filters by the location of the current row, which the search has just placed on
    // B-ZZ 9.
    QTest::mouseClick(w<QToolButton>("SpeedBtnSchnellfilterStandort"), Qt::LeftButton);
    EXPECT_EQ(fenster->filterText(), "Filter: Standort = Nord");
    EXPECT_EQ(kennzeichen(), (QStringList{"B-ZZ 9", "K-MM 5"}));
    const auto& summen = j["summen"];
    auto betrag = [](double v) { return QString::number(v, 'f', 2).replace('.', ','); };
    EXPECT_EQ(text("LblSummeFuhrparkGesamtkosten"), betrag(summen["GESAMTKOSTEN"].get<double>()));
    EXPECT_EQ(text("LblSummeFuhrparkVarkosten"), betrag(summen["VARKOSTEN"].get<double>()));
    EXPECT_EQ(text("LblSummeFuhrparkFixkosten"), betrag(summen["FIXKOSTEN"].get<double>()));
    EXPECT_EQ(text("LblSummeFuhrparkKostenart2"), betrag(summen["KOSTEN2"].get<double>()));
    // The command delivers whole kilometres while the label shows one decimal, so ",0" is
    // appended.
    EXPECT_EQ(text("LBLSummeFuhrparkGefKm"),
              QString::number(summen["KILOMETER"].get<int>()) + ",0");
    // 123,45 + 360,10, a fixed figure besides the comparison, since two equal sides could still
    // share a wrong total.
    EXPECT_EQ(text("LblSummeFuhrparkVarkosten"), "483,55");
}

TEST_F(FuhrparkKostenFormularTest, PeriodAndQuickFilterChangesRecompute) {
    struct Fall {
        const char* jahr;
        int monat; // 0: year mode
        const char* varkosten;
        const char* fixkosten;
        const char* titel;
    };
    // January has 100 + 50 + 7,50 = 157,50 and a twelfth of the fixed costs. 2025 has no receipts
    // but still the full 1200, because fixed costs do not depend on receipts.
    const Fall faelle[] = {
        {"2023", 0, "40,00", "1200,00", "Auswertungszeitraum: Jahr 2023"},
        {"2024", 0, "491,05", "1200,00", "Auswertungszeitraum: Jahr 2024"},
        {"2024", 1, "157,50", "100,00", "Auswertungszeitraum: Monat Januar 2024"},
        {"2024", 3, "310,10", "100,00", "Auswertungszeitraum: Monat März 2024"},
        {"2025", 0, "0,00", "1200,00", "Auswertungszeitraum: Jahr 2025"},
    };
    // The cases build on each other: the window keeps the mode and year of the previous one, so
    // the list also covers the change from month mode back to year mode.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.titel);
        jahr(QString::fromLatin1(f.jahr));
        if (f.monat > 0) {
            w<QRadioButton>("RadioBtnAuswertungMonat")->setChecked(true);
            w<QComboBox>("CmbBoxMonat")->setCurrentIndex(f.monat - 1);
        } else {
            w<QRadioButton>("RadioBtnAuswertungJahr")->setChecked(true);
        }
        EXPECT_EQ(w<QComboBox>("CmbBoxMonat")->isEnabled(), f.monat > 0);
        // Read without waiting, so the computation has to be finished when the change of the
        // period returns.
        EXPECT_EQ(text("LblSummeFuhrparkVarkosten"), f.varkosten);
        EXPECT_EQ(text("LblSummeFuhrparkFixkosten"), f.fixkosten);
        EXPECT_EQ(fenster->windowTitle(),
                  QStringLiteral("TEVANO Fuhrpark 2 - Fuhrparkkosten - ") + f.titel);
    }
    w<QRadioButton>("RadioBtnAuswertungJahr")->setChecked(true);
    jahr("2024");

    // Group filter on the current row's group, then any button switches it off.
    ASSERT_TRUE(ds().suchen("KENNZEICHEN", QStringLiteral("K-MM 5")));
    QTest::mouseClick(w<QToolButton>("SpeedBtnSchnellfilterGruppe"), Qt::LeftButton);
    EXPECT_EQ(kennzeichen(), QStringList{"K-MM 5"});
    EXPECT_EQ(text("LblSummeFuhrparkVarkosten"), "360,10");
    EXPECT_EQ(text("PanFilterFuhrparkkosten"), "Filter aktiv");
    EXPECT_EQ(fenster->filterText(), "Filter: Gruppe = Verwaltung");
    // While a filter is on, the cost centre button clears it instead of applying its own. All
    // vehicles share cost centre 100, so three rows alone would not tell the two apart; the empty
    // filter text does.
    QTest::mouseClick(w<QToolButton>("SpeedBtnSchnellfilterKostenstelle"), Qt::LeftButton);
    EXPECT_EQ(kennzeichen(), (QStringList{"B-ZZ 9", "K-MM 5", "M-AA 1"}));
    EXPECT_EQ(text("LblSummeFuhrparkVarkosten"), "491,05");
    EXPECT_EQ(text("PanFilterFuhrparkkosten"), "");
    EXPECT_TRUE(fenster->filterText().isEmpty());
}

// A row the private database refuses fails the computation: the window says
// so with the cause, the grid keeps the previous result and no totals of a
// half-written table are shown.
TEST_F(FuhrparkKostenFormularTest, AFailedWorkTableWriteShowsTheCauseAndKeepsTheTable) {
    ASSERT_EQ(kennzeichen(), (QStringList{"B-ZZ 9", "K-MM 5", "M-AA 1"}));
    FB_OK(dm->ZConPrv().execute("CREATE EXCEPTION SCHREIBFEHLER 'Datentraeger voll'"));
    // The trigger rejects K-MM 5 only. Vehicles are computed in the order B-ZZ 9, K-MM 5, M-AA 1,
    // so the failure comes in the middle of writing, after a first row.
    FB_OK(dm->ZConPrv().execute(
        "CREATE TRIGGER NICHT_KMM5 FOR FUHRPARKAUSWERTUNG BEFORE INSERT AS BEGIN "
        "IF (NEW.KENNZEICHEN = 'K-MM 5') THEN EXCEPTION SCHREIBFEHLER; END"));
    // Drops earlier messages, so the search below sees only those of the failing computation.
    dialoge.leeren();
    jahr("2023");
    bool gemeldet = false;
    // One and the same error message has to hold both the general sentence and the text of the
    // database exception.
    for (const auto& m : dialoge.gezeigt)
        if (m.art == MeldungsArt::Fehler &&
            m.text.contains("Die Fuhrparkkosten konnten nicht berechnet werden") &&
            m.text.contains("Datentraeger voll"))
            gemeldet = true;
    EXPECT_TRUE(gemeldet) << s(dialoge.texte().join("|"));
    EXPECT_EQ(kennzeichen(), (QStringList{"B-ZZ 9", "K-MM 5", "M-AA 1"}));
    ds().suchen("KENNZEICHEN", "B-ZZ 9");
    // The total of 2024. The refused year 2023 would have given 40, so the old rows are really
    // back.
    EXPECT_DOUBLE_EQ(ds().wert("GESAMTKOSTEN").toDouble(), 123.45);
    // After a failure the totals are blank, unlike after a cancel, where the previous ones stay.
    EXPECT_EQ(text("LblSummeFuhrparkVarkosten"), "");
}

TEST_F(FuhrparkKostenFormularTest, MainWindowFilterLocksTheQuickFilters) {
    FahrzeuglistenAbfrage gefiltert;
    gefiltert.sql = "SELECT * FROM STAMMDATEN WHERE GRUPPE <> :P1 ORDER BY KENNZEICHEN";
    gefiltert.parameter = {{"P1", fb::Value(QStringLiteral("Vertrieb"))}};
    // The data module carries the main window's vehicle list and its filter flag to this window.
    // The query brings its parameter along, and excluding the group "Vertrieb" removes M-AA 1.
    dm->werte().Fahrzeugliste = gefiltert;
    dm->werte().FilterAktiv = true;
    // Hiding and showing lets the window meet the new filter state. The direct call after it
    // computes at once instead of waiting for the computation planned on showing.
    fenster->hide();
    fenster->show();
    fenster->FuhrparkkostenBerechnen();
    EXPECT_FALSE(w<QToolButton>("SpeedBtnSchnellfilterGruppe")->isEnabled());
    EXPECT_EQ(text("PanFilterFuhrparkkosten"), "Filter aktiv");
    EXPECT_EQ(kennzeichen(), (QStringList{"B-ZZ 9", "K-MM 5"}));
}

TEST_F(FuhrparkKostenFormularTest, TitleClickSortsTheGridAndTheReportData) {
    // The first click on a column sorts it downwards, the second upwards. The totals are 1560,10
    // for K-MM 5, which includes its fixed costs, 123,45 for B-ZZ 9 and 7,50 for M-AA 1.
    titelKlicken("GESAMTKOSTEN");
    EXPECT_TRUE(ds().sql().endsWith("ORDER BY GESAMTKOSTEN DESC")) << s(ds().sql());
    EXPECT_EQ(kennzeichen(), (QStringList{"K-MM 5", "B-ZZ 9", "M-AA 1"}));
    EXPECT_EQ(ds().feld("GESAMTKOSTEN")->anzeigename, "▼ Gesamtkosten");
    EXPECT_EQ(ds().feld("KENNZEICHEN")->anzeigename, "Kennzeichen");
    titelKlicken("GESAMTKOSTEN");
    EXPECT_EQ(kennzeichen(), (QStringList{"M-AA 1", "B-ZZ 9", "K-MM 5"}));

    // A recomputation keeps the order, and the table report prints it.
    jahr("2023");
    jahr("2024");
    EXPECT_EQ(kennzeichen(), (QStringList{"M-AA 1", "B-ZZ 9", "K-MM 5"}));
    EXPECT_EQ(ds().feld("GESAMTKOSTEN")->anzeigename, "▲ Gesamtkosten");
    menuepunkt("Kostenauswertung");
    ASSERT_EQ(berichte.auftraege.size(), 1u);
    // The report's rows are walked through a data source of its own. It starts before the first
    // row, so naechster() comes ahead of each read, the first included.
    Tabellendatenquelle d = berichte.auftraege.front().job.daten;
    d.oeffnen();
    QStringList gedruckt;
    while (d.naechster())
        gedruckt << d.wert("KENNZEICHEN").toString();
    EXPECT_EQ(gedruckt, (QStringList{"M-AA 1", "B-ZZ 9", "K-MM 5"}));
}

TEST_F(FuhrparkKostenFormularTest, ColumnTitlesAndChartFollowTheEnteredColumn) {
    EXPECT_EQ(ds().feld("KOSTEN1")->anzeigename, benzin);
    EXPECT_EQ(ds().feld("BEZEICHNUNG")->anzeigename, "INFO");
    // A cost type without a name in SYSTEM falls back to its number.
    EXPECT_EQ(ds().feld("KOSTEN20")->anzeigename, "Kostenart 20"); // no name set
    EXPECT_FALSE(ds().feld("XINDEX")->sichtbar);
    EXPECT_EQ(fenster->grafikdaten().titel, "Gesamt");
    EXPECT_EQ(fenster->grafikdaten().achseY, "Betrag");

    DBGrid* grid = w<DBGrid>("DBGridFuhrparkkosten");
    // Makes a cell of the first row current, as moving there with the keyboard would. The chart
    // follows the current column, not a click on its title.
    auto betreten = [&](const QString& feld) {
        for (int sp = 0; sp < grid->model()->columnCount(); ++sp)
            if (grid->feldInSpalte(sp) == feld)
                grid->setCurrentIndex(grid->model()->index(0, sp));
    };
    betreten("KILOMETER");
    Grafikdaten g = fenster->grafikdaten();
    EXPECT_EQ(g.titel, "Gef. Kilometer");
    // Kilometres are no amount of money, so the axis does not keep the title "Betrag".
    EXPECT_TRUE(g.achseY.isEmpty());
    // Bars by running number, the last computed first.
    ASSERT_EQ(g.werte.size(), 3u);
    EXPECT_EQ(g.werte[0].beschriftung, "M-AA 1");
    EXPECT_EQ(g.werte[1].beschriftung, "K-MM 5");
    // 5600 - 5000 for K-MM 5; the next value is 11000 - 9000 for B-ZZ 9, whose first reading dates
    // from before the year.
    EXPECT_DOUBLE_EQ(g.werte[1].wert, 600.0);
    EXPECT_DOUBLE_EQ(g.werte[2].wert, 2000.0);
    // The licence plate column has no numbers to plot, so the chart stays with the column entered
    // before it.
    betreten("KENNZEICHEN");
    EXPECT_EQ(fenster->grafikdaten().titel, "Gef. Kilometer");
}

TEST_F(FuhrparkKostenFormularTest, TheChartMarksEveryBarInViewAndNamesTheOthers) {
    // Collects the plain text items that are direct children of the chart; items nested deeper are
    // not counted.
    auto marken = [&] {
        QStringList m;
        for (QGraphicsItem* i : w<QChartView>("DBChartFuhrparkkosten")->chart()->childItems())
            if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(i))
                m << t->text();
        return m;
    };
    auto* hinweis = w<QLabel>("LblFuhrparkkostenGrafikAusschnitt");
    auto* splitter = w<QSplitter>("SplitterFuhrparkkosten");
    // Room for all three: each bar has its mark, nothing is said.
    // As the user drags the splitter.
    auto ziehen = [&](int tabelle) {
        // QSplitter::setSizes() does not emit splitterMoved, so the signal a real drag would send
        // is emitted by hand. The 1200 is the window width set in fensterOeffnen().
        splitter->setSizes({tabelle, 1200 - tabelle});
        emit splitter->splitterMoved(tabelle, 1);
        QApplication::processEvents();
    };
    ziehen(300);
    EXPECT_EQ(marken().size(), 3) << s(marken().join("|"));
    EXPECT_FALSE(hinweis->isVisible());
    // Room for fewer: those in view are marked, the note counts the rest.
    ziehen(1200 - 190);
    // The chart now has about 190 pixels. How many marks fit is left open between one and two, and
    // the note is checked against the number found: with two marks it has to say "1 weitere".
    ASSERT_TRUE(hinweis->isVisible());
    const int sichtbar = static_cast<int>(marken().size());
    EXPECT_GE(sichtbar, 1);
    EXPECT_LT(sichtbar, 3);
    EXPECT_TRUE(hinweis->text().contains(QStringLiteral("von 3"))) << s(hinweis->text());
    EXPECT_TRUE(hinweis->text().contains(QStringLiteral("%1 weitere").arg(3 - sichtbar)))
        << s(hinweis->text());
}

TEST_F(FuhrparkKostenFormularTest, PrintMenuRunsTheTwoReportsToThePreview) {
    struct Fall {
        const char* eintrag;
        bool designer;
        const char* projekt;
        Ausgabe ausgabe;
    };
    // The designer flag changes how the report is put out, not the project file. The job's own
    // target remains the preview in all four cases.
    const Fall faelle[] = {
        {"Kostenauswertung", false, "Fuhrpk_Tab.lst", Ausgabe::Vorschau},
        {"Grafik", false, "Fuhrpk_Graf.lst", Ausgabe::Vorschau},
        {"Kostenauswertung", true, "Fuhrpk_Tab.lst", Ausgabe::Designer},
        {"Grafik", true, "Fuhrpk_Graf.lst", Ausgabe::Designer},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.eintrag) + (f.designer ? " designer" : ""));
        dm->werte().DruckdesignerAufrufen = f.designer;
        // Each case has to leave exactly one job, and front() below must be the one just started.
        berichte.auftraege.clear();
        menuepunkt(QString::fromLatin1(f.eintrag));
        ASSERT_EQ(berichte.auftraege.size(), 1u);
        const AufgezeichneterBericht& b = berichte.auftraege.front();
        EXPECT_EQ(b.ausgabe, f.ausgabe);
        EXPECT_EQ(b.job.auftrag.projektdatei, f.projekt);
        EXPECT_EQ(b.job.auftrag.ziel, Berichtsziel::Vorschau);
        EXPECT_EQ(b.job.auftrag.titel, "Fuhrparkkosten");
        EXPECT_EQ(b.job.daten.zeilenanzahl(), 3);
        // The table report receives its totals as finished texts equal to the labels, so paper and
        // window cannot differ in rounding.
        if (QString::fromLatin1(f.projekt) == "Fuhrpk_Tab.lst") {
            EXPECT_EQ(b.job.variablen.wert("FUHRPARK_GESAMTKOSTEN"),
                      text("LblSummeFuhrparkGesamtkosten"));
            EXPECT_EQ(b.job.variablen.wert("FUHRPARK_GEFKM"), text("LBLSummeFuhrparkGefKm"));
            EXPECT_EQ(b.job.variablen.wert("FUHRPARK_DIESEL/L"),
                      text("LblSummeFuhrparkDieselLiter"));
            EXPECT_EQ(b.job.variablen.wert("SICHT"), "Auswertungszeitraum: Jahr 2024");
            EXPECT_EQ(b.job.variablen.wert("KOSTENART1"), benzin);
        } else {
            // The chart picture is written before the report runs.
            const QString pfad = b.job.variablen.wert("GRAFIKPFAD");
            // An empty path would make the file checks pointless, so the test stops here.
            ASSERT_FALSE(pfad.isEmpty());
            EXPECT_TRUE(QFileInfo(pfad).isFile()) << s(pfad);
            EXPECT_GT(QFileInfo(pfad).size(), 0);
        }
    }
    // Must be reset before the button is tried, or the flag would still ask for the designer.
    dm->werte().DruckdesignerAufrufen = false;

    // The button itself prints the table; "Abbrechen" does nothing.
    berichte.auftraege.clear();
    // The point near the upper left corner replaces the middle of the button, which QTest would
    // click by default.
    QTest::mouseClick(w<QToolButton>("ToolBtnDrucken"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(berichte.auftraege.size(), 1u);
    EXPECT_EQ(berichte.auftraege.front().job.auftrag.projektdatei, "Fuhrpk_Tab.lst");
    berichte.auftraege.clear();
    menuepunkt("Abbrechen");
    EXPECT_TRUE(berichte.auftraege.empty());
    // "Export" asks for the export window with the fleet evaluation.
    EXPECT_EQ(w<QToolButton>("ToolBtnExport")->toolTip(), "Datenexport Fuhrparkauswertung");
    int exportWuensche = 0;
    // The window only announces the wish to export by a signal. Counting it shows that one click
    // asks once, without an export window being involved.
    QObject::connect(fenster.get(), &TFuhrparkKostenFormular::exportGewuenscht,
                     [&] { ++exportWuensche; });
    QTest::mouseClick(w<QToolButton>("ToolBtnExport"), Qt::LeftButton);
    EXPECT_EQ(exportWuensche, 1);
    EXPECT_TRUE(dialoge.texte().isEmpty()) << s(dialoge.texte().join("|"));
}

// What happens around a computation while the window is shown: when its
// frame is painted, when the progress bar comes up, how often it does.
class Anzeigeprotokoll : public QObject {
public:
    // A filter on the application object sees the events of all widgets, so the children of the
    // window need none of their own.
    explicit Anzeigeprotokoll(QWidget* fenster) : fenster_(fenster) {
        qApp->installEventFilter(this);
    }
    ~Anzeigeprotokoll() override { qApp->removeEventFilter(this); }
    int rechnungen = 0;             // the progress bar shown
    int ersteRechnungBeiMalen = -1; // computations begun when the sums panel was first painted

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* widget = qobject_cast<QWidget*>(o);
        // Events also reach objects that are no widgets and widgets of other windows; both are
        // ignored.
        if (!widget || widget->window() != fenster_)
            return false;
        if (e->type() == QEvent::Show &&
            widget->objectName() == QLatin1String("ProgressBarFuhrparkkosten"))
            ++rechnungen;
        // The start value -1 lets only the first painting through. A stored 0 then means the panel
        // was drawn before any computation began.
        if (e->type() == QEvent::Paint && ersteRechnungBeiMalen < 0 &&
            widget->objectName() == QLatin1String("PanFuhrparkSummen"))
            ersteRechnungBeiMalen = rechnungen;
        // False passes the event on; the protocol watches and must not swallow anything.
        return false;
    }

private:
    QWidget* fenster_;
};

// Showing computes once, after the frame is on the screen, and every later
// activation computes once more.
TEST_F(FuhrparkKostenFormularTest, AnActivationComputesOnceAfterTheFrameIsPainted) {
    // The window opened by the fixture has already computed. A fresh one is needed to observe the
    // first showing, and the protocol has to exist before show(), or the first events would be
    // missed.
    fenster.reset();
    fenster = std::make_unique<TFuhrparkKostenFormular>(*dienste);
    fenster->resize(1200, 760);
    Anzeigeprotokoll protokoll(fenster.get());
    fenster->show();
    nachDerAnzeigeGerechnet();
    // Leaves time for a second, unwanted computation to show up before the count is checked.
    QTest::qWait(200);
    EXPECT_EQ(protokoll.ersteRechnungBeiMalen, 0);
    EXPECT_EQ(protokoll.rechnungen, 1);

    // Another window comes to the front, then this one again.
    QWidget anderes;
    anderes.resize(200, 100);
    anderes.show();
    anderes.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&anderes));
    // Losing the activation computes nothing; the count rises only when the window comes back to
    // the front.
    EXPECT_EQ(protokoll.rechnungen, 1);
    fenster->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    QTest::qWait(200);
    EXPECT_EQ(protokoll.rechnungen, 2);
}

// Cancel, while the costs are read or while the table is written, never
// writes: the previous table, result and totals stay.
TEST_F(FuhrparkKostenFormularTest, CancelKeepsThePreviousTable) {
    double gesamt = 0;
    // The state that both cancelled runs must leave untouched: three rows, with 123,45 for B-ZZ 9
    // in 2024.
    ASSERT_EQ(auswertungszeilen("B-ZZ 9", &gesamt), 3);
    ASSERT_DOUBLE_EQ(gesamt, 123.45);
    auto* balken = w<QProgressBar>("ProgressBarFuhrparkkosten");
    auto* abbrechen = w<QToolButton>("BtnFuhrparkkostenAbbrechen");
    EXPECT_EQ(abbrechen->text(), "Abbrechen");
    struct Fall {
        const char* wann;
        bool amEnde; // at the last vehicle: the rows are being written
    };
    for (const Fall f : {Fall{"reading", false}, Fall{"writing", true}}) {
        SCOPED_TRACE(f.wann);
        int geklickt = 0;
        // The computation runs inside jahr(), so nothing after that call could cancel it. The
        // click is made from the progress bar's signal, while the computation is still under way.
        const auto verbindung = QObject::connect(balken, &QProgressBar::valueChanged, [&](int v) {
            // Clicks once per case and skips the value 0 at the start. The writing case waits for
            // the maximum, the other one takes the first step.
            if (geklickt == 0 && v > 0 && (!f.amEnde || v == balken->maximum())) {
                ++geklickt;
                EXPECT_TRUE(abbrechen->isVisible());
                QTest::mouseClick(abbrechen, Qt::LeftButton);
            }
        });
        // Each case chooses a year other than 2024 and other than the previous case's, so the
        // combo box really changes and a computation starts.
        jahr(f.amEnde ? "2025" : "2023");
        // The lambda holds references to locals of this loop pass, so the connection must end
        // before they do.
        QObject::disconnect(verbindung);
        // Without this check a run in which the click never happened could pass for a cancelled
        // one.
        EXPECT_EQ(geklickt, 1);
        EXPECT_EQ(auswertungszeilen("B-ZZ 9", &gesamt), 3);
        EXPECT_DOUBLE_EQ(gesamt, 123.45);
        ASSERT_TRUE(fenster->ergebnis().has_value());
        // The result object, too, still belongs to 2024, although another year was asked for.
        EXPECT_EQ(fenster->ergebnis()->zeitraum.jahr, 2024);
        EXPECT_EQ(text("LblSummeFuhrparkVarkosten"), "491,05");
        EXPECT_FALSE(balken->isVisible());
        EXPECT_FALSE(abbrechen->isVisible());
        EXPECT_TRUE(dialoge.texte().isEmpty()) << s(dialoge.texte().join("|"));
    }
    // Without a cancel the next computation writes as always.
    jahr("2023");
    EXPECT_EQ(auswertungszeilen("B-ZZ 9", &gesamt), 3);
    // 40 is the receipt of December 2023, the proof that this run did replace the table.
    EXPECT_DOUBLE_EQ(gesamt, 40.0);
}

class EmptyFleetTest : public FuhrparkKostenFormularTest {
protected:
    // Replaces the seeding of the base class, so there are neither vehicles nor receipts and both
    // cost type names stay empty. Opening the window still waits for a result, which an empty
    // fleet therefore has to deliver as well.
    void vorbereiten() override { FB_OK(db.haupt().execute("DELETE FROM STAMMDATEN")); }
};

TEST_F(EmptyFleetTest, EmptyFleetShowsZerosAndNoError) {
    // No rows, yet the totals below are formatted zeros. Blank totals are what a failed
    // computation leaves.
    EXPECT_EQ(ds().geholteZeilen(), 0);
    for (const char* label : {"LblSummeFuhrparkVarkosten", "LblSummeFuhrparkFixkosten",
                              "LblSummeFuhrparkGesamtkosten", "LblSummeFuhrparkKostenart1"})
        EXPECT_EQ(text(QLatin1String(label)), "0,00") << label;
    for (const char* label : {"LBLSummeFuhrparkGefKm", "LblSummeFuhrparkBenzinLiter",
                              "LblSummeFuhrparkDieselLiter", "LblSummeFuhrparkElektroKWH"})
        EXPECT_EQ(text(QLatin1String(label)), "0,0") << label;
    EXPECT_TRUE(fenster->grafikdaten().werte.empty());
    // An empty selection is told as information, never as an error.
    for (const auto& m : dialoge.gezeigt)
        EXPECT_NE(m.art, MeldungsArt::Fehler) << s(m.text);
    // The chart report is handed over even without a single bar.
    menuepunkt("Grafik");
    EXPECT_EQ(berichte.auftraege.size(), 1u);
}

// Two receipts of 860,81 and 0,04 litres: the grid and the sum show 860,9,
// not the 860,8 of the binary sum 860,8499….
class QuantityRoundingTest : public FuhrparkKostenFormularTest {
protected:
    // Runs without the base seeding and keeps B-ZZ 9 as the only vehicle, which is why zelle() can
    // read row 0. Its two receipts lie on 1 and 2 May 2024 with readings of 10000 and 11000.
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("DELETE FROM STAMMDATEN WHERE KENNZEICHEN <> 'B-ZZ 9'"));
        FB_OK(h.execute("UPDATE STAMMDATEN SET FAHRZEUG_AKTIV = 'J'"));
        diesel = fb::queryValue(h, "SELECT NAME_VARKOSTEN_KOSTENART2 FROM SYSTEM").toString();
        int km = 10000, tag = 1;
        for (const double menge : {860.81, 0.04}) {
            FB_OK(h.execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, "
                            "KOSTENART, KOSTEN, MENGE) VALUES ('B-ZZ 9', :D, 'R', :KM, :A, 1, "
                            ":M)",
                            {{"D", fb::Value(QDate(2024, 5, tag++))},
                             {"KM", fb::Value(km)},
                             {"A", fb::Value(diesel)},
                             {"M", fb::Value(menge)}}));
            km += 1000;
        }
    }
    // Returns the text as the grid displays it, already rounded and with a decimal comma, not the
    // stored number.
    QString zelle(const QString& feld) {
        DBGrid* grid = w<DBGrid>("DBGridFuhrparkkosten");
        for (int sp = 0; sp < grid->model()->columnCount(); ++sp)
            if (grid->feldInSpalte(sp) == feld)
                return grid->model()->index(0, sp).data().toString();
        ADD_FAILURE() << "no column " << s(feld);
        return {};
    }
};

TEST_F(QuantityRoundingTest, TheGridAndTheSumsShowTheDecimalSumRoundedHalfUp) {
    // 860,81 + 0,04 is 860,85 in decimal and rounds up to 860,9. Over the 1000 km driven that
    // makes 86,085 litres per 100 km, which rounds up to 86,09 in the same way.
    EXPECT_EQ(text("LblSummeFuhrparkDieselLiter"), "860,9");
    EXPECT_EQ(zelle("DVERBRAUCHLITER"), "860,9");
    // 86,085 litres per 100 km: a half on its decimal value.
    EXPECT_EQ(zelle("DVERBRAUCHLITER100KM"), "86,09");
}

} // namespace
