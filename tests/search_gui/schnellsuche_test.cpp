// The row-by-row search over a list and its grid, and the quick search
// dialog around it: hits and their column, continuing, misses that put the
// list back, the column choice, the term history and its storing.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "search/Suchbegriffe.h"
#include "search/gui/NurSuchenFormular.h"
#include "search/gui/TabellenTextsuche.h"
#include "support/gui/Fenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Three cost rows, a grid over them and, on demand, the dialog. The window owns the grid and the
// fixture owns the dialog, which works on that grid through the pointer given to setZiel.
class SchnellsucheTest : public Fenstertest {
protected:
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        // The tests depend on how these values overlap. 7 is a whole KMSTAND in R17 but just a
        // part of 17 and 700, "golf" is in the first and third remark in different case, and each
        // BELEGNUMMER holds an R. They also expect the list in the order R17, R2, R3, which is the
        // insertion order as well as DATUM descending.
        const struct {
            const char* datum;
            const char* beleg;
            int km;
            const char* art;
            double kosten;
            const char* bem1;
        } zeilen[] = {
            {"2024-03-01", "R17", 7, "Diesel", 12.5, "Golf fahren"},
            {"2024-02-01", "R2", 17, "Wartung", 80.0, "Aral"},
            {"2024-01-01", "R3", 700, "Reparatur", 7.0, "VW GOLF"},
        };
        // All rows belong to B-ZZ 9. The cost list follows the current vehicle, so it is empty as
        // soon as a test moves to K-MM 5.
        for (const auto& z : zeilen)
            FB_OK(h.execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, "
                            "KOSTENART, KOSTEN, BEMERKUNG1) VALUES ('B-ZZ 9', :D, :B, :K, :A, "
                            ":E, :M)",
                            {{"D", fb::Value(QDate::fromString(z.datum, Qt::ISODate))},
                             {"B", fb::Value(z.beleg)},
                             {"K", fb::Value(z.km)},
                             {"A", fb::Value(z.art)},
                             {"E", fb::Value(z.kosten)},
                             {"M", fb::Value(z.bem1)}}));
    }
    void fensterOeffnen() override {
        fenster = std::make_unique<QWidget>();
        auto* v = new QVBoxLayout(fenster.get());
        grid = new DBGrid(fenster.get());
        grid->setObjectName(QStringLiteral("DBGridVarKosten"));
        grid->binden(&ds());
        v->addWidget(grid);
        fenster->resize(900, 400);
        fenster->show();
        QApplication::processEvents();
        // A hidden field before the others: grid column and field position differ.
        ds().feld("KENNZEICHEN")->sichtbar = false;
        // The order is written back unchanged, so the hidden KENNZEICHEN is the one difference in
        // layout. Queued events are then processed before a test reads a column.
        ds().setFeldreihenfolge(ds().feldreihenfolge());
        QApplication::processEvents();
    }
    void fensterSchliessen() override {
        // The dialog goes first because it was given a pointer to the grid, which dies with the
        // window.
        dialog.reset();
        fenster.reset();
    }
    Dataset& ds() { return dm->ZQueryVarKosten; }
    // Goes from the grid's current column to the field name, so the tests need not know how far
    // the hidden field shifts the columns.
    QString spalte() { return grid->feldInSpalte(grid->currentIndex().column()); }
    // With neu set the search begins at the first row, otherwise it goes on behind the current
    // one. An empty feld means all visible columns.
    bool suche(const QString& begriff, bool neu, const QString& feld = {}, bool teil = true) {
        return TabellenTextsuche(ds(), *grid, begriff, teil, neu, feld);
    }

    // The dialog, shown without its own event loop so the test drives it.
    TNurSuchenFormular& oeffnen() {
        // One dialog serves all calls until it is reset. Opening it again therefore shows the same
        // object with its state, while a call after dialog.reset() builds a new one that has to
        // load its history.
        if (!dialog)
            dialog = std::make_unique<TNurSuchenFormular>(*dienste);
        dialog->setZiel(&ds(), grid);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    QComboBox* begriffsbox() { return steuerelement<QComboBox>(dialog.get(), "CmbBoxSuchbegriff"); }
    QComboBox* spaltenbox() { return steuerelement<QComboBox>(dialog.get(), "CmbBoxDatenfelder"); }
    QToolButton* suchenKnopf() { return steuerelement<QToolButton>(dialog.get(), "ToolBtnSuchen"); }
    void begriff(const QString& text) {
        begriffsbox()->setFocus();
        // The old text is selected and deleted first, since typed keys would otherwise be added to
        // it. Typing instead of setting the text makes the dialog see the same edits as from a
        // user.
        begriffsbox()->lineEdit()->selectAll();
        QTest::keyClick(begriffsbox()->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(begriffsbox()->lineEdit(), text);
    }

    std::unique_ptr<QWidget> fenster;
    std::unique_ptr<TNurSuchenFormular> dialog;
    DBGrid* grid = nullptr;
};

TEST_F(SchnellsucheTest, HitSelectsRowAndColumnAndContinues) {
    // Starts on the last row, R3, which also contains "golf". Landing on R17 shows that a new
    // search ignores the current row.
    ds().geheZu(2);
    ASSERT_TRUE(suche("golf", true));
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R17");
    EXPECT_EQ(spalte(), "BEMERKUNG1");
    // Continued: the next row with a hit, whatever the column.
    ASSERT_TRUE(suche("golf", false));
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R3");
    EXPECT_EQ(spalte(), "BEMERKUNG1");
    // No more: row and column stay where the last hit left them.
    EXPECT_FALSE(suche("golf", false));
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R3");
    EXPECT_EQ(spalte(), "BEMERKUNG1");
}

TEST_F(SchnellsucheTest, SecondMatchInTheSameRowIsNotFound) {
    // "r" occurs in the number and the cost type of every row: one hit per row.
    QStringList belege;
    // Just the first pass starts anew. Each later pass goes on from the row of the last hit, so
    // the second r in "fahren", "Wartung" or "Reparatur" is passed over, and the miss after R3
    // ends the loop.
    for (bool neu = true; suche("r", neu); neu = false)
        belege << ds().text("BELEGNUMMER");
    EXPECT_EQ(belege, QStringList({"R17", "R2", "R3"}));
}

TEST_F(SchnellsucheTest, MissPutsRowAndColumnBack) {
    ds().geheZu(1);
    // A row and a column other than the first are chosen, so that a position put back can be told
    // from one reset to the start.
    ASSERT_TRUE(GridspalteWaehlen(*grid, "KOSTEN"));
    EXPECT_FALSE(suche("gibt es nicht", true));
    EXPECT_EQ(ds().aktuelleZeile(), 1);
    EXPECT_EQ(spalte(), "KOSTEN");
    // A hidden field is never searched.
    EXPECT_FALSE(suche("B-ZZ", true));
    // Each row has B-ZZ 9 in the hidden KENNZEICHEN, so a search that looked there would have
    // stopped at row 0.
    EXPECT_EQ(ds().aktuelleZeile(), 1);
}

TEST_F(SchnellsucheTest, OneColumnByItsKind) {
    // Integer column: 7 is 7, not 17 or 700.
    ASSERT_TRUE(suche("7", true, "KMSTAND"));
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R17");
    // The substring flag is still on by its default, yet 17 in R2 and 700 in R3 do not count: an
    // integer column is compared as a whole value.
    EXPECT_FALSE(suche("7", false, "KMSTAND"));
    // Text column with substring: "17" contains 7.
    ASSERT_TRUE(suche("7", true, "BELEGNUMMER"));
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R17");
    EXPECT_EQ(spalte(), "BELEGNUMMER");
    // Float and date columns.
    ASSERT_TRUE(suche("80,00", true, "KOSTEN"));
    // The term with a decimal comma and two places matches the stored 80.0.
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R2");
    ASSERT_TRUE(suche("01.01.2024", true, "DATUM"));
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R3");
    // A date has to be entered with its leading zeros. 01.01.2024 finds R3, the same day without
    // them finds nothing.
    EXPECT_FALSE(suche("1.1.2024", true, "DATUM"));
}

TEST_F(SchnellsucheTest, EmptyListIsNotFound) {
    dm->ZQueryStammdaten.suchen("KENNZEICHEN", fb::Value(QStringLiteral("K-MM 5")));
    // -1 means that there is no current row; the search has to cope with that and report a miss.
    ASSERT_EQ(ds().aktuelleZeile(), -1);
    EXPECT_FALSE(suche("golf", true));
    oeffnen();
    begriff("golf");
    suchenKnopf()->click();
    // Exactly one message is recorded. The direct search above just returned false, and it is the
    // dialog that turns a miss into a message.
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(575)});
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Information);
}

TEST_F(SchnellsucheTest, DialogControlsAndColumnList) {
    TNurSuchenFormular& d = oeffnen();
    EXPECT_EQ(d.windowTitle(), "Suchen");
    EXPECT_TRUE(steuerelement<QCheckBox>(&d, "ChkBoxSucheTeilstring")->isChecked());
    EXPECT_EQ(steuerelement<QCheckBox>(&d, "ChkBoxSucheTeilstring")->text(), "Teilstring-Suche");
    EXPECT_EQ(suchenKnopf()->text(), "S&uchen");
    EXPECT_EQ(suchenKnopf()->toolTip(), "Starten Sie den Suchvorgang");
    EXPECT_FALSE(suchenKnopf()->isEnabled());
    EXPECT_EQ(steuerelement<QToolButton>(&d, "ToolBtnSchliessen")->text(), "&Schliessen");
    EXPECT_EQ(steuerelement<QToolButton>(&d, "ToolBtnSchliessen")->toolTip(), "Formular schließen");
    EXPECT_EQ(begriffsbox()->maxVisibleItems(), 20);
    EXPECT_EQ(QApplication::focusWidget(), begriffsbox());
    QStringList eintraege;
    for (int i = 0; i < spaltenbox()->count(); ++i)
        eintraege << spaltenbox()->itemText(i);
    EXPECT_EQ(eintraege.first(), kAlleDatenfelder);
    EXPECT_FALSE(eintraege.contains("Kennzeichen [KENNZEICHEN]")); // hidden
    EXPECT_TRUE(eintraege.contains("Km-Stand [KMSTAND]"));
    QStringList sortiert = eintraege;
    sortiert.sort();
    // The sorted copy includes kAlleDatenfelder, so this also requires that entry to sort before
    // every column entry.
    EXPECT_EQ(eintraege, sortiert);
    EXPECT_EQ(spaltenbox()->currentText(), kAlleDatenfelder);

    // The chosen column is kept when the dialog is shown again.
    spaltenbox()->setCurrentIndex(spaltenbox()->findText("Km-Stand [KMSTAND]"));
    d.hide();
    // This calls setZiel again on the same dialog, which must not throw away the choice made
    // before.
    oeffnen();
    EXPECT_EQ(spaltenbox()->currentText(), "Km-Stand [KMSTAND]");
}

TEST_F(SchnellsucheTest, DialogFindsContinuesAndStartsAgainAfterAMiss) {
    TNurSuchenFormular& d = oeffnen();
    begriff("golf");
    EXPECT_TRUE(suchenKnopf()->isEnabled());
    QTest::keyClick(begriffsbox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R17");
    EXPECT_EQ(suchenKnopf()->text(), "&Weitersuchen");
    EXPECT_FALSE(d.neueSuche());
    EXPECT_TRUE(d.isVisible()); // Return does not close the dialog
    suchenKnopf()->click();
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R3");
    suchenKnopf()->click();
    // The third search finds no row behind R3. It reports the miss, leaves the list on R3 and
    // turns the button back to a new search.
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(575)});
    EXPECT_EQ(suchenKnopf()->text(), "S&uchen");
    EXPECT_TRUE(d.neueSuche());
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R3");
    // After the miss the search begins at the first row again.
    suchenKnopf()->click();
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R17");
}

TEST_F(SchnellsucheTest, TermChangeStartsAnewColumnChangeDoesNot) {
    TNurSuchenFormular& d = oeffnen();
    begriff("r");
    suchenKnopf()->click();
    suchenKnopf()->click();
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R2");
    spaltenbox()->setCurrentIndex(spaltenbox()->findText("Belegnummer [BELEGNUMMER]"));
    // A continued search keeps its place when the column changes. The next click goes on behind R2
    // and, now looking in BELEGNUMMER alone, finds R3.
    EXPECT_FALSE(d.neueSuche());
    suchenKnopf()->click();
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R3");
    begriff("R");
    // The new term differs from the old one just in case and would match the same rows, but any
    // edit of the text ends the running search. Without that, the next click would look behind R3
    // and miss.
    EXPECT_TRUE(d.neueSuche());
    EXPECT_EQ(suchenKnopf()->text(), "S&uchen");
    suchenKnopf()->click();
    EXPECT_EQ(ds().text("BELEGNUMMER"), "R17");
    // "&Schliessen" also starts the next search anew.
    steuerelement<QToolButton>(&d, "ToolBtnSchliessen")->click();
    EXPECT_TRUE(d.neueSuche());
    // Closing just hides the dialog. The fixture still owns it, so d stays valid here.
    EXPECT_FALSE(d.isVisible());
}

TEST_F(SchnellsucheTest, HistoryKeepsEachTermOnceAndIsStored) {
    TNurSuchenFormular& d = oeffnen();
    for (const char* t : {"golf", "aral", "golf"}) {
        begriff(QString::fromLatin1(t));
        suchenKnopf()->click();
    }
    // Three searches leave two entries: the second "golf" does not add another one.
    EXPECT_EQ(d.suchbegriffe(), QStringList({"golf", "aral"}));
    EXPECT_EQ(begriffsbox()->currentText(), "golf");
    dialog.reset(); // program end stores the history
    QStringList gespeichert;
    // The history is kept in the database behind ZConPrv under the name "Nursuchen", so it can be
    // read back without a dialog.
    FB_OK(gespeichert = SuchbegriffeLaden(dm->ZConPrv(), "Nursuchen"));
    EXPECT_EQ(gespeichert, QStringList({"golf", "aral"}));
    // The next start loads it; the term box starts empty.
    oeffnen();
    EXPECT_EQ(dialog->suchbegriffe(), QStringList({"golf", "aral"}));
    EXPECT_TRUE(begriffsbox()->currentText().isEmpty());
    EXPECT_FALSE(suchenKnopf()->isEnabled());
}

} // namespace
