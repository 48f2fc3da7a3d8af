/*
 * Drives a DBGrid bound to a Dataset with real key and mouse events and checks that both stay in
 * step: current row, cell edits, painting, column widths and order, titles and clicks. The fixture
 * puts the grid on the shared form; each test then creates vehicles, binds a dataset of its own,
 * opens it and shows the form, since clicks need cells that are laid out. Rows are compared as
 * numbers that the grid and the dataset share, while columns are mostly looked up by field name
 * because their positions change.
 */
#include "common/Feldpositionen.h"
#include "data/DatasetModell.h"
#include "ui/DBWidgets.h"
#include "ui/UiTestbasis.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

class DBGridTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* l = new QVBoxLayout(&form);
        grid = new DBGrid(&form);
        grid->setDialogdienst(&dialoge);
        l->addWidget(grid);
    }
    void binden(Dataset& ds) {
        grid->binden(&ds);
        // Attached before the dataset is opened, so the changes that opening, fetching, inserting
        // and cancelling make to the model are checked too. In Fatal mode an inconsistent model
        // ends the whole test program, not just the current test.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    QPoint mitte(int zeile, int spalte) {
        return grid->visualRect(grid->model()->index(zeile, spalte)).center();
    }
    void klick(int zeile, int spalte) {
        // The cell must be in view before mitte() is asked: visualRect() depends on the scroll
        // position, and a click outside the viewport would miss the cell.
        grid->scrollTo(grid->model()->index(zeile, spalte));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, mitte(zeile, spalte));
    }
    // Columns are counted among those the grid has at the moment, so ask again after hiding or
    // reordering fields instead of keeping the number.
    int spalte(const QString& feld) { return grid->modell()->spalteVon(feld); }

    // A child of the form, which deletes it. The dataset is a local of the test and goes away
    // earlier than the grid.
    DBGrid* grid = nullptr;
    // As a member of the derived class it is destroyed before the form in the base class, and so
    // before the grid whose model it watches.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DBGridTest, CurrentRowFollowsTheDatasetAndTheOtherWayRound) {
    fahrzeuge(250); // more than one fetch
    auto ds = liste();
    binden(*ds);
    FB_OK(ds->oeffnen());
    zeigen();
    EXPECT_EQ(grid->currentIndex().row(), 0);

    FB_OK(ds->naechster());
    EXPECT_EQ(grid->currentIndex().row(), 1);
    FB_OK(ds->letzter());
    // Going to the last record has to bring in all remaining rows, so the model now holds the full
    // 250 and the last index is 249.
    EXPECT_EQ(grid->model()->rowCount(), 250);
    EXPECT_EQ(grid->currentIndex().row(), 249);
    EXPECT_TRUE(grid->viewport()->rect().contains(mitte(249, 0)));

    klick(3, spalte("INFO"));
    EXPECT_EQ(ds->aktuelleZeile(), 3);
    EXPECT_EQ(ds->text("KENNZEICHEN"), "K-003");
    // The click left the focus column on INFO; the arrow key must change only the row, from 3 to
    // 4, and take the dataset along.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(ds->aktuelleZeile(), 4);
    EXPECT_EQ(grid->currentIndex().column(), spalte("INFO"));

    // Reopening keeps the column the user was in.
    FB_OK(ds->aktualisieren());
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(4, spalte("INFO")));

    // Insert and cancel move the grid with the dataset.
    const int zeilen = grid->model()->rowCount();
    FB_OK(ds->einfuegen());
    // Compared with the count taken after the refresh, not with 250, so the check does not depend
    // on how many rows reopening has fetched.
    EXPECT_EQ(grid->model()->rowCount(), zeilen + 1);
    EXPECT_EQ(grid->currentIndex().row(), 4);
    ds->abbrechen();
    EXPECT_EQ(grid->model()->rowCount(), zeilen);
    EXPECT_EQ(grid->currentIndex().row(), 4);
}

TEST_F(DBGridTest, RowThatCannotBeSavedKeepsTheGridOnIt) {
    fahrzeuge(3);
    auto ds = liste();
    binden(*ds);
    FB_OK(ds->oeffnen());
    zeigen();
    FB_OK(ds->bearbeiten());
    ds->setWert("KENNZEICHEN", fb::Value()); // NOT NULL: the post fails

    // Leaving row 0 makes the grid post the pending edit. As that fails, the click on row 2 must
    // come to nothing: the dataset stays in edit mode on row 0 and the grid returns to it.
    klick(2, 0);
    QApplication::processEvents();
    EXPECT_EQ(ds->aktuelleZeile(), 0);
    EXPECT_EQ(ds->zustand(), Dataset::Zustand::Bearbeiten);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Exactly one message: the grid's return to the old row must not trigger a second attempt to
    // post.
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
}

TEST_F(DBGridTest, CellEditsUseTheProgramsFormats) {
    fahrzeuge(2);
    auto ds = liste();
    binden(*ds);
    FB_OK(ds->oeffnen());
    zeigen();
    const QModelIndex i = grid->model()->index(1, spalte("KAUFDATUM"));
    klick(1, i.column());
    QTest::keyClick(grid, Qt::Key_3); // typing opens the cell
    // The cell editor is reached through the focus. The key that opened it is already its first
    // character, so the text typed next completes "3" to "3.4.2023", which is stored as 3 April
    // 2023 and shown as "03.04.2023".
    auto* zelle = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(zelle, nullptr);
    QTest::keyClicks(zelle, ".4.2023");
    QTest::keyClick(zelle, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits after the key
    // Return hands the value to the dataset but does not post the row, so it is still being
    // edited.
    EXPECT_EQ(ds->zustand(), Dataset::Zustand::Bearbeiten);
    EXPECT_EQ(ds->wert("KAUFDATUM").toDate(), QDate(2023, 4, 3));
    EXPECT_EQ(i.data().toString(), "03.04.2023");

    // A value that does not convert is reported; the row keeps its value.
    grid->edit(i);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "03.04.2023");
    editor->setText("kein Datum");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(ds->wert("KAUFDATUM").toDate(), QDate(2023, 4, 3));
}

TEST_F(DBGridTest, CurrentRowIsPaintedExceptTheFocusedCell) {
    fahrzeuge(3);
    // The named columns fix the positions used below: 0 is KENNZEICHEN, 1 is INFO, 2 is KMSTAND.
    auto ds = liste("SELECT KENNZEICHEN, INFO, KMSTAND FROM STAMMDATEN ORDER BY KENNZEICHEN");
    binden(*ds);
    FB_OK(ds->oeffnen());
    zeigen();
    const QColor gelb(255, 240, 120);
    grid->setAktuelleZeileFarbe(gelb);
    FB_OK(ds->naechster());
    klick(1, 0);
    QApplication::processEvents();

    // Sample the left edge of each cell, where no text is drawn.
    auto farbe = [&](int zeile, int spalte) {
        const QImage bild = grid->viewport()->grab().toImage();
        const QRect r = grid->visualRect(grid->model()->index(zeile, spalte));
        const qreal dpr = bild.devicePixelRatio();
        // Cell rectangles are in logical pixels, the grabbed image in device pixels. At a ratio of
        // 2 the point (10, 20) is found at (20, 40).
        return bild.pixelColor(QPoint(r.left() + 2, r.center().y()) * dpr);
    };
    EXPECT_EQ(farbe(1, 1), gelb);
    EXPECT_EQ(farbe(1, 2), gelb);
    EXPECT_NE(farbe(1, 0), gelb); // the focused cell shows the selection
    EXPECT_NE(farbe(0, 1), gelb);
    EXPECT_NE(farbe(2, 1), gelb);

    // An invalid colour switches the marking of the current row off.
    grid->setAktuelleZeileFarbe(QColor());
    EXPECT_NE(farbe(1, 1), gelb);
}

TEST_F(DBGridTest, WidthsAreKeptByFieldAcrossReorderingAndReopening) {
    fahrzeuge(2);
    auto ds = liste("SELECT KENNZEICHEN, INFO, KMSTAND, MEMO FROM STAMMDATEN ORDER BY "
                    "KENNZEICHEN");
    binden(*ds);
    FB_OK(ds->oeffnen());
    ds->feld("MEMO")->sichtbar = false;
    // Setting the flag on the field alone does not tell the grid; handing the unchanged order back
    // does.
    ds->setFeldreihenfolge(ds->feldreihenfolge()); // shows the change
    zeigen();
    // A hidden field has no column, which is reported as -1.
    EXPECT_EQ(grid->spaltenbreite("MEMO"), -1);
    EXPECT_GT(grid->spaltenbreite("INFO"), grid->spaltenbreite("KMSTAND"));

    grid->setSpaltenbreite("INFO", 222);
    // Goes past setSpaltenbreite() straight to the header, so the grid has to notice the new width
    // by itself.
    grid->horizontalHeader()->resizeSection(spalte("KMSTAND"), 61); // the user drags
    ds->setFeldreihenfolge({"KMSTAND", "INFO"});
    EXPECT_EQ(grid->feldInSpalte(0), "KMSTAND");
    EXPECT_EQ(grid->spaltenbreite("INFO"), 222);
    EXPECT_EQ(grid->spaltenbreite("KMSTAND"), 61);
    FB_OK(U_DBGridSort(*ds, "INFO", false));
    EXPECT_EQ(grid->spaltenbreite("INFO"), 222);
    EXPECT_EQ(grid->spaltenbreite("KMSTAND"), 61);
}

TEST_F(DBGridTest, DraggedColumnMovesItsFieldInTheDataset) {
    fahrzeuge(2);
    auto ds = liste("SELECT KENNZEICHEN, INFO, KMSTAND, MEMO FROM STAMMDATEN ORDER BY "
                    "KENNZEICHEN");
    binden(*ds);
    FB_OK(ds->oeffnen());
    ds->feld("INFO")->sichtbar = false;
    ds->setFeldreihenfolge(ds->feldreihenfolge());
    grid->setSpaltenbreite("MEMO", 150);
    zeigen();
    // With INFO hidden the columns are KENNZEICHEN, KMSTAND and MEMO, so MEMO is column 2 although
    // it is the fourth field.
    ASSERT_EQ(grid->feldInSpalte(2), "MEMO");

    grid->horizontalHeader()->moveSection(2, 0);
    QApplication::processEvents();
    // The hidden field keeps its place among the others.
    EXPECT_EQ(ds->feldreihenfolge(), QStringList({"MEMO", "INFO", "KENNZEICHEN", "KMSTAND"}));
    EXPECT_EQ(grid->feldInSpalte(0), "MEMO");
    // The header's own move has been taken back: the new order lives in the dataset alone. If both
    // kept it, the column would be moved twice.
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(0), 0);
    EXPECT_EQ(grid->spaltenbreite("MEMO"), 150);
}

TEST_F(DBGridTest, TitleAndRightClicksAreReported) {
    fahrzeuge(3);
    auto ds = liste();
    binden(*ds);
    FB_OK(ds->oeffnen());
    ds->feld("KENNZEICHEN")->anzeigename = QStringLiteral("▲ Kennzeichen");
    zeigen();
    QObject::connect(grid, &DBGrid::titelGeklickt,
                     [&](const QString& feld) { TitelklickSortierung(*ds, feld); });
    QSignalSpy titel(grid, &DBGrid::titelGeklickt);
    QSignalSpy rechts(grid, &DBGrid::rechtsklick);

    QHeaderView* kopf = grid->horizontalHeader();
    const int info = spalte("INFO");
    // Header positions are relative to its viewport, which is also where the mouse event has to
    // go; 5 pixels in is still inside the INFO section.
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                      QPoint(kopf->sectionViewportPosition(info) + 5, kopf->height() / 2));
    ASSERT_EQ(titel.count(), 1);
    EXPECT_EQ(titel[0][0].toString(), "INFO");
    // The first click on a new column sorts it descending, and the marker moves there from
    // KENNZEICHEN.
    EXPECT_EQ(grid->spaltentitel(spalte("INFO")), "▼ Info");
    EXPECT_EQ(grid->spaltentitel(spalte("KENNZEICHEN")), "Kennzeichen");
    EXPECT_EQ(ds->sql(), "SELECT * FROM STAMMDATEN ORDER BY INFO DESC");
    EXPECT_EQ(grid->currentIndex().row(), 0);

    FB_OK(ds->naechster());
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, mitte(2, 0));
    QTest::mouseClick(kopf->viewport(), Qt::RightButton, {}, QPoint(5, kopf->height() / 2));
    // One right click on a cell and one on the header: both arrive through the same signal.
    EXPECT_EQ(rechts.count(), 2);
    EXPECT_EQ(ds->aktuelleZeile(), 1); // a right click does not move
}

// "/" in a title is a line break in the header, which grows to two lines;
// the title itself keeps its "/" for markers and searches.
TEST_F(DBGridTest, SlashInATitleStartsASecondLine) {
    fahrzeuge(2);
    auto ds = liste();
    binden(*ds);
    FB_OK(ds->oeffnen());
    ds->feld("INFO")->anzeigename = QStringLiteral("DATUM/FAELLIG");
    ds->feld("KENNZEICHEN")->anzeigename = QStringLiteral("▲ BEMERKUNG/BESCHRÄNKUNG");
    ds->setFeldreihenfolge(ds->feldreihenfolge());
    zeigen();
    EXPECT_EQ(grid->spaltentitel(spalte("INFO")), "DATUM\nFAELLIG");
    EXPECT_EQ(grid->spaltentitel(spalte("KENNZEICHEN")), "▲ BEMERKUNG\nBESCHRÄNKUNG");
    EXPECT_EQ(ds->feld("INFO")->anzeigename, "DATUM/FAELLIG");
    EXPECT_GE(grid->horizontalHeader()->height(), 2 * grid->fontMetrics().height());
}

} // namespace
