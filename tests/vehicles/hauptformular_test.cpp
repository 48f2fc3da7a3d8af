/*
 * Drives the main window with simulated clicks and keystrokes on an offscreen display and checks
 * the widgets, the dataset behind them and the database rows. The fixture inserts three vehicles,
 * lets a subclass alter the databases, and then starts data module, layout store, date manager and
 * window in that order. Dialogs go to a scripted service, so a test queues an answer before the
 * action that asks and clears the recorded texts before the step it measures. The list starts
 * sorted by plate, which makes B-ZZ 9 the current vehicle until a test selects another.
 */
#include "common/Feldpositionen.h"
#include "base/Format.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "vehicles/Regeln.h"
#include "duedates/Terminverwaltung.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"
#include "ui/DBWidgets.h"
#include "vehicles/gui/HauptFormular.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One application object for the whole test program.
class QtUmgebung : public ::testing::Environment {
public:
    void SetUp() override {
        // Has to be set before the QApplication is built, because its constructor picks the
        // platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so both must live as long as the
        // application object; as plain locals they would dangle once SetUp returns.
        static int argc = 1;
        static char name[] = "test_vehicles";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};
// Registers during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it, so nothing here may do so.
const auto* umgebung = ::testing::AddGlobalTestEnvironment(new QtUmgebung);

// Fixture that runs a complete program start per test. A fatal failure in SetUp skips the test
// body but still runs TearDown, so the shutdown has to cope with objects that were never created.
class HauptFormularTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        // Inserted in neither plate order (B, K, M) nor group order (Außendienst, Vertrieb,
        // Verwaltung), so a sorted list cannot come from insertion order alone.
        FB_OK({
            db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, GRUPPE, KMSTAND) "
                               "VALUES ('M-AA 1', 'Golf', 'Vertrieb', 5000)");
            db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, GRUPPE, KMSTAND) "
                               "VALUES ('B-ZZ 9', 'Passat', 'Außendienst', 7000)");
            db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, GRUPPE, KMSTAND) "
                               "VALUES ('K-MM 5', 'Polo', 'Verwaltung', 100)");
        });
        // Runs after the vehicles exist and before the data module opens the databases, so rights
        // and rows changed here are already in place at program start.
        vorbereiten();
        starten();
    }
    void TearDown() override { beenden(); }
    virtual void vorbereiten() {}
    // Can be called again after beenden() to simulate a second program start on the same
    // databases. The ASSERT leaves just this function, not the caller.
    void starten() {
        // The test's own connections are closed first; from here on the databases are reached
        // through the connections of the data module.
        db.haupt().close();
        db.privat().close();
        dm = std::make_unique<TDataModuleFuhrpark>(dialoge);
        RegelnAnhaengen(*dm);
        StartFehler f;
        ASSERT_TRUE(dm->DataModuleCreate(db.startorte(), &f)) << f.ursache.toStdString();
        // Layout store and date manager work on queries and connections of the data module, so
        // they can be built only after DataModuleCreate has succeeded.
        layouts = std::make_unique<Feldpositionen>(dm->ZQueryVar, dm->ZConPrv());
        termine = std::make_unique<Terminverwaltung>(dialoge);
        termine->EinstellungenLaden(dm->ZConMain(), dm->ZConPrv());
        fenster = std::make_unique<THauptFormular>(*dm, dialoge, *layouts, *termine);
        fenster->RechteAnwenden();
        fenster->resize(1280, 800);
        fenster->show();
        // Lets the pending show and layout events run, so that sizes and focus are settled before
        // the test body begins.
        QApplication::processEvents();
    }
    // Takes things down in reverse order of construction, because the window refers to the other
    // three objects. Closing comes first so that close handling still finds them alive. The null
    // check covers a failed start; the window is destroyed even if it refuses to close.
    void beenden() {
        if (fenster)
            fenster->close();
        fenster.reset();
        termine.reset();
        layouts.reset();
        dm.reset();
    }
    // Finds a child by object name and reports a wrong name in the failure text. EXPECT is used
    // because the ASSERT macros cannot stand in a function that returns a value.
    template <typename T> T* w(const QString& name) {
        T* x = fenster->findChild<T*>(name);
        EXPECT_NE(x, nullptr) << name.toStdString();
        return x;
    }
    QToolButton* navKnopf(DBNavigator::Knopf k) { return fenster->DBNavMain->knopf(k); }
    // Returns the first value of the query as text, which is why counts are compared with strings
    // such as "3".
    QString wert(const QString& sql) { return fb::queryValue(dm->ZConMain(), sql).toString(); }
    // Types into whatever the field already holds; a test that needs an exact content has to clear
    // or select the old text first.
    void tippen(QWidget* feld, const QString& text) {
        feld->setFocus();
        QTest::keyClicks(feld, text);
    }

    // Declared in order of dependence: members are destroyed from the bottom up, so databases and
    // dialog service outlive the objects that use them.
    TestDatenbanken db;
    SkriptDialogdienst dialoge;
    std::unique_ptr<TDataModuleFuhrpark> dm;
    std::unique_ptr<Feldpositionen> layouts;
    std::unique_ptr<Terminverwaltung> termine;
    std::unique_ptr<THauptFormular> fenster;
};

TEST_F(HauptFormularTest, FrameAtStart) {
    EXPECT_EQ(fenster->windowTitle(), "TEVANO Fuhrpark 2");
    EXPECT_EQ(fenster->PageCtrlMain->currentWidget(), fenster->TabSheetMainStammdaten);
    EXPECT_EQ(fenster->PageCtrlStammdaten->currentWidget(), fenster->TabSheetStammdaten);
    EXPECT_EQ(fenster->PageCtrlReifen->currentWidget()->objectName(), "TabSheetSommerreifen");
    QStringList seiten;
    for (int i = 0; i < fenster->PageCtrlMain->count(); ++i)
        seiten << fenster->PageCtrlMain->tabText(i);
    // Other tests select pages by position, so this order matters to them: index 2 is "Var.
    // Kosten" here, while in the inner tabs below 2 is "Memo" and 3 is "Leasing".
    EXPECT_EQ(seiten, QStringList({"Stammdaten", "Disposition", "Var. Kosten", "Auswertung",
                                   "Historie", "Reifenverwaltung", "Schadensverwaltung"}));
    seiten.clear();
    for (int i = 0; i < fenster->PageCtrlStammdaten->count(); ++i)
        seiten << fenster->PageCtrlStammdaten->tabText(i);
    EXPECT_EQ(seiten, QStringList({"Stammdaten", "Termine", "Memo", "Leasing", "Fixkosten",
                                   "Bilder", "Dokumente"}));
    EXPECT_EQ(fenster->PanStatus->text(), "Fahrzeug 1");
    EXPECT_EQ(fenster->PanGlobalEdit->text(), QString::fromUtf8("Ändern"));
    EXPECT_EQ(fenster->CmbBoxFahrzeugauswertungJahr->count(), 31);
    EXPECT_EQ(fenster->CmbBoxFahrzeugauswertungMonat->currentText(),
              Monatsname(QDate::currentDate().month()));
    // Drive types: the empty entry first, then the settings' names sorted.
    ASSERT_GT(fenster->DBCmbBoxAntriebsart->count(), 1);
    EXPECT_EQ(fenster->DBCmbBoxAntriebsart->itemText(0), "");
    EXPECT_TRUE(fenster->DBEditKennzeichen->isReadOnly());
    EXPECT_EQ(fenster->DBEditKennzeichen->toolTip(),
              QString::fromUtf8("Sie können das Kennzeichen eines gespeicherten Fahrzeugs nicht "
                                "mehr ändern"));
    // Slot labels: the default settings name slot 26 "HU".
    EXPECT_EQ(fenster->LblTermin[25]->text(), "HU");
    // Slots count from 1 and the arrays from 0, so index 25 is slot 26 and index 10 is slot 11.
    // isVisibleTo() is needed because the dates page is not the current one, and isVisible() would
    // be false for both fields.
    EXPECT_TRUE(fenster->DBEditTermin[25]->isVisibleTo(fenster->TabSheetStammdatenTermine));
    EXPECT_FALSE(fenster->DBEditTermin[10]->isVisibleTo(fenster->TabSheetStammdatenTermine));
}

TEST_F(HauptFormularTest, CreatingAVehicleEndToEnd) {
    QTest::mouseClick(navKnopf(DBNavigator::Einfuegen), Qt::LeftButton);
    EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Einfuegen);
    EXPECT_EQ(fenster->PageCtrlMain->currentWidget(), fenster->TabSheetMainStammdaten);
    EXPECT_FALSE(fenster->DBEditKennzeichen->isReadOnly());
    EXPECT_EQ(fenster->DBEditKennzeichen->toolTip(), "");

    struct Versuch {
        QString kennzeichen;
        int meldung;
    };
    // Plate and expected message: an empty plate gives 5, a slash gives 15, and the plate of an
    // existing vehicle gives 9. After a refusal the dataset stays in insert state, so the next
    // attempt continues on the same new record.
    const Versuch versuche[] = {{"", 5}, {"A/B 1", 15}, {"M-AA 1", 9}};
    for (const auto& v : versuche) {
        fenster->DBEditKennzeichen->clear();
        tippen(fenster->DBEditKennzeichen, v.kennzeichen);
        // Clears what earlier attempts recorded, so the comparison below proves that this save
        // raised exactly one message.
        dialoge.leeren();
        QTest::mouseClick(navKnopf(DBNavigator::Speichern), Qt::LeftButton);
        EXPECT_EQ(dialoge.texte(), QStringList({Meldung(v.meldung)}))
            << v.kennzeichen.toStdString();
        EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Einfuegen);
    }
    fenster->DBEditKennzeichen->clear();
    tippen(fenster->DBEditKennzeichen, "HH-NE 42");
    tippen(fenster->DBEditInfo, "Neuer Transporter");
    fenster->DBCmbBoxGruppe->setFocus();
    // The combo box is editable, so a group that is not in the list yet is typed into its inner
    // line edit.
    fenster->DBCmbBoxGruppe->lineEdit()->clear();
    QTest::keyClicks(fenster->DBCmbBoxGruppe->lineEdit(), "Lieferdienst");
    dialoge.leeren();
    QTest::mouseClick(navKnopf(DBNavigator::Speichern), Qt::LeftButton);
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_TRUE(fenster->DBEditKennzeichen->isReadOnly());
    EXPECT_EQ(wert("SELECT INFO FROM STAMMDATEN WHERE KENNZEICHEN = 'HH-NE 42'"),
              "Neuer Transporter");
    // LIST joins all rows into one string, so this shows that saving added the new group and that
    // it is the sole entry. The three groups of the fixture are absent because plain SQL inserted
    // those vehicles, bypassing the form.
    EXPECT_EQ(wert("SELECT LIST(GRUPPE) FROM N_GRUPPEN"), "Lieferdienst");
    // Nobody typed this date; the program fills it with the current day for a new vehicle.
    EXPECT_EQ(wert("SELECT SEIT FROM STAMMDATEN WHERE KENNZEICHEN = 'HH-NE 42'"),
              QDate::currentDate().toString("dd.MM.yyyy"));
}

TEST_F(HauptFormularTest, PagesCannotBeLeftWhileANewVehicleIsBeingEntered) {
    QTest::mouseClick(navKnopf(DBNavigator::Einfuegen), Qt::LeftButton);
    dialoge.leeren();
    // The page change is attempted and undone: the old page is current again afterwards and
    // message 6 has been shown. The inner tabs behave the same way, hence two messages below.
    fenster->PageCtrlMain->setCurrentIndex(2); // "Var. Kosten"
    EXPECT_EQ(fenster->PageCtrlMain->currentWidget(), fenster->TabSheetMainStammdaten);
    fenster->PageCtrlStammdaten->setCurrentWidget(fenster->TabSheetStammdatenTermine);
    EXPECT_EQ(fenster->PageCtrlStammdaten->currentWidget(), fenster->TabSheetStammdaten);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(6), Meldung(6)}));
    // Cancelling ends the insert state, and with it the block on page changes.
    QTest::mouseClick(navKnopf(DBNavigator::Abbrechen), Qt::LeftButton);
    fenster->PageCtrlMain->setCurrentIndex(2);
    EXPECT_EQ(fenster->PageCtrlMain->currentIndex(), 2);
    // Editing an existing vehicle does not block page changes.
    fenster->PageCtrlMain->setCurrentIndex(0);
    // Typing alone moves the dataset from display to edit state; no edit button is pressed.
    tippen(fenster->DBEditInfo, "x");
    EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Bearbeiten);
    fenster->PageCtrlStammdaten->setCurrentIndex(2);
    EXPECT_EQ(fenster->PageCtrlStammdaten->currentIndex(), 2);
}

TEST_F(HauptFormularTest, SortingMarksTheLabelAndTheResetKeepsTheMark) {
    // Selects a vehicle that sorting by group moves from second place to last, so keeping it
    // current requires following the record rather than the row number.
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-MM 5"));
    fenster->StammdatenSortierung("Gruppe");
    EXPECT_EQ(dm->ZQueryStammdaten.text("KENNZEICHEN"), "K-MM 5"); // stays current
    // wertIn() reads from a given row, here the first, without moving the current record.
    EXPECT_EQ(dm->ZQueryStammdaten.wertIn(0, dm->ZQueryStammdaten.feldIndex("GRUPPE")).toString(),
              QString::fromUtf8("Außendienst"));
    auto* lbl = w<QLabel>("LblGruppe");
    EXPECT_TRUE(lbl->font().bold() && lbl->font().underline());
    EXPECT_FALSE(w<QLabel>("LblKennzeichen")->font().bold());
    // The reset brings back plate order but leaves the label marked and the stored sort column at
    // "Gruppe". The order of the list and the remembered column are therefore separate pieces of
    // state.
    QTest::mouseClick(w<QToolButton>("BtnStammdatenAllesZeigen"), Qt::LeftButton);
    EXPECT_EQ(dm->ZQueryStammdaten.wertIn(0, 0).toString(), "B-ZZ 9"); // by plate again
    EXPECT_EQ(dm->ZQueryStammdaten.text("KENNZEICHEN"), "K-MM 5");
    EXPECT_TRUE(lbl->font().bold() && lbl->font().underline());
    EXPECT_EQ(dm->werte().Sortierspalte, "Gruppe");
}

TEST_F(HauptFormularTest, DeleteAsksExactlyOneQuestion) {
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-MM 5"));
    // A "no" leaves all three vehicles in place.
    dialoge.antworten.enqueue(Antwort::Nein);
    QTest::mouseClick(navKnopf(DBNavigator::Loeschen), Qt::LeftButton);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(12)}));
    EXPECT_EQ(wert("SELECT COUNT(*) FROM STAMMDATEN"), "3");
    dialoge.leeren();
    // No answer is queued this time and the vehicle is deleted, so the scripted service's reply to
    // an unscripted question counts as consent here.
    QTest::mouseClick(navKnopf(DBNavigator::Loeschen), Qt::LeftButton);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(12)}));
    EXPECT_EQ(wert("SELECT COUNT(*) FROM STAMMDATEN WHERE KENNZEICHEN = 'K-MM 5'"), "0");
}

TEST_F(HauptFormularTest, LeasingEndGoesIntoTheLastDateSlot) {
    fenster->PageCtrlStammdaten->setCurrentIndex(3);
    tippen(fenster->DBEditLeasingende, "31.12.2025");
    dialoge.leeren();
    QTest::mouseClick(w<QToolButton>("SpeedBtnLeasingSpeichern"), Qt::LeftButton);
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
    // Joining both columns checks them in one query. In SQL a NULL on either side makes the whole
    // result NULL, so both the date and the flag must have been written.
    EXPECT_EQ(
        wert("SELECT TERMIN50 || LEASINGFAHRZEUG FROM STAMMDATEN WHERE KENNZEICHEN = 'B-ZZ 9'"),
        "31.12.2025J");
    // Nothing changed: the save buttons say so.
    QTest::mouseClick(w<QToolButton>("SpeedBtnMemoSpeichern"), Qt::LeftButton);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(1530)}));
}

TEST_F(HauptFormularTest, SlotKeyFilterAndCalendarTransfer) {
    fenster->PageCtrlStammdaten->setCurrentWidget(fenster->TabSheetStammdatenTermine);
    DBEdit* km = fenster->DBEditTermin[0];
    // The slot's key filter drops the letters and keeps digits and dot, so "a1.000b" ends up as
    // "1.000".
    tippen(km, "a1.000b");
    EXPECT_EQ(km->text(), "1.000");
    DBEdit* datum = fenster->DBEditTermin[29];
    // The focused slot decides where the calendar date goes: index 29 is slot 30, stored in
    // TERMIN30.
    datum->setFocus();
    fenster->MonthCalendarStammdatenTermine->setSelectedDate(QDate(2026, 3, 17));
    // setSelectedDate() does not emit activated(), which Qt sends on a double click or Enter, so
    // the signal is raised by hand.
    emit fenster->MonthCalendarStammdatenTermine->activated(QDate(2026, 3, 17));
    EXPECT_EQ(dm->ZQueryStammdaten.text("TERMIN30"), "17.03.2026");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "17.03.2026");
    // Slot 3 takes no date from the calendar and its column stays empty, yet the date still
    // reaches the clipboard.
    fenster->DBEditTermin[2]->setFocus();
    fenster->MonthCalendarStammdatenTermine->setSelectedDate(QDate(2026, 4, 1));
    emit fenster->MonthCalendarStammdatenTermine->activated(QDate(2026, 4, 1));
    EXPECT_EQ(dm->ZQueryStammdaten.text("TERMIN3"), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "01.04.2026");
}

TEST_F(HauptFormularTest, EnterMovesOnExceptInTheMemo) {
    // QApplication::focusWidget() depends on the active window, so the window is activated before
    // focus is examined.
    fenster->activateWindow();
    fenster->DBEditInfo->setFocus();
    QTest::keyClick(fenster->DBEditInfo, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), fenster->DBEditInfo);
    fenster->PageCtrlStammdaten->setCurrentIndex(2);
    fenster->DBMemoFahrzeug->setFocus();
    QTest::keyClicks(fenster->DBMemoFahrzeug, "a");
    // In the memo the same key has to arrive as a line break instead of moving the focus.
    QTest::keyClick(fenster->DBMemoFahrzeug, Qt::Key_Return);
    QTest::keyClicks(fenster->DBMemoFahrzeug, "b");
    EXPECT_EQ(fenster->DBMemoFahrzeug->toPlainText(), "a\nb");
}

TEST_F(HauptFormularTest, ListWidthToggleReturnsToTheRememberedWidth) {
    const int vorher = fenster->SplitterMain->sizes().value(0);
    auto* knopf = w<QToolButton>("SpeedBtnTabellenSichtbarkeit");
    QTest::mouseClick(knopf, Qt::LeftButton);
    EXPECT_GT(fenster->SplitterMain->sizes().value(0), vorher);
    QTest::mouseClick(knopf, Qt::LeftButton);
    // Compared with the remembered position, not with the width measured at the beginning. Two
    // pixels of tolerance are allowed because QSplitter distributes the available width itself.
    EXPECT_NEAR(fenster->SplitterMain->sizes().value(0), fenster->splitterPosition(), 2);
}

TEST_F(HauptFormularTest, StoredLayoutAndSplitterComeBackAtTheNextStart) {
    // This reference points into the data module and becomes invalid at beenden(); after the
    // restart the dataset is reached through dm again.
    Dataset& st = dm->ZQueryStammdaten;
    QStringList reihenfolge = st.feldreihenfolge();
    // Removed before it is put in front, otherwise the field would appear twice in the order.
    reihenfolge.removeAll("INFO");
    reihenfolge.prepend("INFO");
    st.setFeldreihenfolge(reihenfolge);
    fenster->DBGridStammdaten->setSpaltenbreite("INFO", 234);
    // The right click on the grid asks message 4, and the "yes" makes it store the layout. The
    // answer must be queued before the signal, since the question is asked while it is handled.
    dialoge.antworten.enqueue(Antwort::Ja);
    emit fenster->DBGridStammdaten->rechtsklick();
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(4)}));
    fenster->SplitterMain->setSizes({333, 900});
    // QSplitter emits splitterMoved() when the handle is dragged, not on setSizes(), so the signal
    // that reports the new position is sent by hand.
    emit fenster->SplitterMain->splitterMoved(333, 1);
    // A full restart rebuilds the data module and the window, so the values checked below can only
    // come from storage.
    beenden();
    starten();
    EXPECT_EQ(dm->ZQueryStammdaten.feldreihenfolge().first(), "INFO");
    EXPECT_EQ(fenster->DBGridStammdaten->spaltenbreite("INFO"), 234);
    EXPECT_EQ(fenster->splitterPosition(), 333);
}

// Withdraws three rights before the program starts, so the window is built for a user without
// them.
class OhneAenderungsrecht : public HauptFormularTest {
    void vorbereiten() override {
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET R_STAMMDATEN_AENDERN = 'N', "
                                  "R_FAHRERSTAMMDATEN_SEHEN = 'N', R_TERMINE_SEHEN = 'N'"));
    }
};

TEST_F(OhneAenderungsrecht, StartsReadOnlyAndCannotSwitch) {
    EXPECT_EQ(fenster->PanGlobalEdit->text(), "Lesen");
    EXPECT_TRUE(dm->ZQueryStammdaten.nurLesen());
    EXPECT_FALSE(fenster->SpeedBtnSchreibschutz->isEnabled());
    EXPECT_TRUE(fenster->DBEditInfo->isReadOnly());
    dialoge.leeren();
    // Called directly because the button is disabled and a click would have no effect. The
    // function itself must refuse to lift the write protection, return false and tell the user
    // why.
    EXPECT_FALSE(fenster->StammdatenSchreibschutzSetzen(false));
    EXPECT_EQ(
        dialoge.texte(),
        QStringList({QString::fromUtf8("Sie haben nicht das Recht, die Stammdaten zu ändern")}));
    EXPECT_FALSE(w<QAction>("Fahrer1")->isVisible());
    EXPECT_FALSE(w<QAction>("Fahrerverwaltung1")->isVisible());
    // The tab is hidden rather than removed, so the page still has an index that can be queried.
    const int termineTab = fenster->PageCtrlStammdaten->indexOf(fenster->TabSheetStammdatenTermine);
    EXPECT_FALSE(fenster->PageCtrlStammdaten->isTabVisible(termineTab));
}

} // namespace

// Cancel discards a new vehicle: nothing is written, no check runs, and the
// vehicle that was current before is current again, in the list as well.
TEST_F(HauptFormularTest, CancellingANewVehicleWritesNothingAndReturnsToThePreviousOne) {
    // The middle one of three rows, so simply jumping to the first or last vehicle after the
    // cancel would be noticed.
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-MM 5"));
    QApplication::processEvents();
    // A complete entry, an empty one, and a plate with a slash that saving would refuse.
    // Cancelling must treat them alike and show no message.
    const QStringList eingaben[] = {{"K-XX 99", "Transporter"}, {"", ""}, {"A/B", ""}};
    for (const QStringList& e : eingaben) {
        SCOPED_TRACE(e.join("|").toStdString());
        QTest::mouseClick(navKnopf(DBNavigator::Einfuegen), Qt::LeftButton);
        // Fatal on purpose: without insert state the typing below would change K-MM 5 instead of a
        // new record.
        ASSERT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Einfuegen);
        tippen(fenster->DBEditKennzeichen, e[0]);
        tippen(fenster->DBEditInfo, e[1]);
        dialoge.leeren();
        QTest::mouseClick(navKnopf(DBNavigator::Abbrechen), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
        EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Anzeigen);
        EXPECT_EQ(wert("SELECT COUNT(*) FROM STAMMDATEN"), "3");
        EXPECT_EQ(dm->werte().AktuellesKennzeichen, "K-MM 5");
        EXPECT_EQ(fenster->DBEditKennzeichen->text(), "K-MM 5");
        auto* grid = w<DBGrid>("DBGridStammdaten");
        ASSERT_TRUE(grid->currentIndex().isValid());
        // Three rows mean that no blank row of the cancelled insert is left behind in the grid.
        EXPECT_EQ(grid->model()->rowCount(), 3);
        EXPECT_EQ(grid->currentIndex().row(), dm->ZQueryStammdaten.aktuelleZeile());
    }
}

// Read-only mode and the end of the program do not drop a vehicle's unsaved
// changes silently: the user is asked and may save, drop or stay.
TEST_F(HauptFormularTest, UnsavedVehicleChangesAreAskedAboutBeforeTheyWouldBeLost) {
    tippen(fenster->DBEditInfo, " neu");
    ASSERT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Bearbeiten);
    dialoge.leeren();
    // Cancel at the question means staying: the mode does not change and the typed text remains in
    // the open record.
    dialoge.antworten.enqueue(Antwort::Abbrechen);
    QTest::mouseClick(fenster->SpeedBtnSchreibschutz, Qt::LeftButton);
    EXPECT_EQ(dialoge.texte(), QStringList({kOffeneAenderungenFrage}));
    EXPECT_EQ(fenster->PanGlobalEdit->text(), QString::fromUtf8("Ändern"));
    EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Bearbeiten);
    const QString getippt = dm->ZQueryStammdaten.text("INFO");
    // Checks just for the typed part, because the field also holds its old text.
    EXPECT_TRUE(getippt.contains(" neu")) << getippt.toStdString();
    // Dropped on request.
    dialoge.antworten.enqueue(Antwort::Nein);
    QTest::mouseClick(fenster->SpeedBtnSchreibschutz, Qt::LeftButton);
    EXPECT_EQ(fenster->PanGlobalEdit->text(), "Lesen");
    EXPECT_EQ(wert("SELECT COUNT(*) FROM STAMMDATEN WHERE INFO LIKE '% neu%'"), "0");
    // Saved on request when the window closes; staying keeps it open.
    QTest::mouseClick(fenster->SpeedBtnSchreibschutz, Qt::LeftButton);
    // Read before closing, because the saved row is looked up by this plate afterwards.
    const QString kennzeichen = dm->ZQueryStammdaten.text("KENNZEICHEN");
    tippen(fenster->DBEditInfo, " neu");
    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Abbrechen);
    // close() returns false when the window rejects the close event, which is how "stay" shows
    // itself here.
    EXPECT_FALSE(fenster->close());
    EXPECT_EQ(dialoge.texte(), QStringList({kOffeneAenderungenFrage}));
    dialoge.antworten.enqueue(Antwort::Ja);
    // Closing does not destroy the window or the data module; beenden() does that later, so the
    // database can still be queried.
    EXPECT_TRUE(fenster->close());
    EXPECT_TRUE(wert("SELECT INFO FROM STAMMDATEN WHERE KENNZEICHEN = '" + kennzeichen + "'")
                    .contains(" neu"));
}
