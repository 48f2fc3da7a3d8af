/*
 * Drives the main window with simulated clicks and keystrokes and checks what follows in the
 * widgets, in the state of the vehicle dataset, in the database and in the messages raised. The
 * fixture base supplies the window, the data module and a recorder for dialogs: a test queues
 * answers before an action, clears the recorder just ahead of it and then compares the recorded
 * texts as a complete list. Subclasses override vorbereiten() to write rows or rights that the
 * window has to find when it starts. Values written past the dataset by SQL need aktualisieren()
 * before the widgets show them. Small helpers measure whether texts and fields fit on screen.
 */
#include "base/Format.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Konfiguration.h"
#include "duedates/Terminverwaltung.h"
#include "duedates/gui/FaelligFormular.h"
#include "shell/HauptFormular.h"
#include "support/gui/Hauptfenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"
#include "ui/Dateioeffner.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The accessors look widgets up by object name at the moment of the call and keep no pointer in
// the fixture, so they can be used again after a test has restarted the window. Renaming a widget
// in the form breaks the lookup here, not the build.
class HauptFormularTest : public Hauptfenstertest {
protected:
    QTabWidget* seiten() { return w<QTabWidget>("PageCtrlMain"); }
    QTabWidget* unterseiten() { return w<QTabWidget>("PageCtrlStammdaten"); }
    QWidget* seite(const QString& name) { return w<QWidget>(name); }
    DBEdit* kennzeichen() { return w<DBEdit>("DBEditKennzeichen"); }
    DBEdit* info() { return w<DBEdit>("DBEditInfo"); }
    QLabel* modus() { return w<QLabel>("PanGlobalEdit"); }
    QSplitter* splitter() { return w<QSplitter>("SplitterMain"); }
    QToolButton* navKnopf(DBNavigator::Knopf k) { return w<DBNavigator>("DBNavMain")->knopf(k); }
    // Sends real key events, so key filters and the switch into edit state take part, which a
    // direct setText() would not guarantee. Existing text is not removed: a caller that wants to
    // replace a value clears the field or selects its content first.
    void tippen(QWidget* feld, const QString& text) {
        feld->setFocus();
        QTest::keyClicks(feld, text);
    }
};

// Pins the window as it stands before any input. Other tests rely on parts of this, such as the
// plate being locked and the first pages being in front.
TEST_F(HauptFormularTest, FrameAtStart) {
    EXPECT_EQ(fenster->windowTitle(), "TEVANO Fuhrpark 2");
    EXPECT_EQ(seiten()->currentWidget(), seite("TabSheetMainStammdaten"));
    EXPECT_EQ(unterseiten()->currentWidget(), seite("TabSheetStammdaten"));
    EXPECT_EQ(w<QTabWidget>("PageCtrlReifen")->currentWidget()->objectName(),
              "TabSheetSommerreifen");
    // Titles are collected by index, so the comparison fixes the order as well as the wording.
    // Tests below address pages by position: main page 2 is "Var. Kosten", sub-page 2 the memo and
    // sub-page 3 leasing.
    QStringList titel;
    for (int i = 0; i < seiten()->count(); ++i)
        titel << seiten()->tabText(i);
    EXPECT_EQ(titel, QStringList({"Stammdaten", "Disposition", "Var. Kosten", "Auswertung",
                                  "Historie", "Reifenverwaltung", "Schadensverwaltung"}));
    // The list is reused; without clearing it the seven main titles would stand in front of the
    // sub-page titles.
    titel.clear();
    for (int i = 0; i < unterseiten()->count(); ++i)
        titel << unterseiten()->tabText(i);
    EXPECT_EQ(titel, QStringList({"Stammdaten", "Termine", "Memo", "Leasing", "Fixkosten", "Bilder",
                                  "Dokumente"}));
    EXPECT_EQ(w<QLabel>("PanStatus")->text(), "Fahrzeug 1");
    EXPECT_EQ(modus()->text(), QString::fromUtf8("Ändern"));
    EXPECT_EQ(w<QComboBox>("CmbBoxFahrzeugauswertungJahr")->count(), 31);
    EXPECT_EQ(w<QComboBox>("CmbBoxFahrzeugauswertungMonat")->currentText(),
              Monatsname(QDate::currentDate().month()));
    // Drive types: the empty entry first, then the settings' names sorted.
    ASSERT_GT(w<DBComboBox>("DBCmbBoxAntriebsart")->count(), 1);
    EXPECT_EQ(w<DBComboBox>("DBCmbBoxAntriebsart")->itemText(0), "");
    EXPECT_TRUE(kennzeichen()->isReadOnly());
    EXPECT_EQ(kennzeichen()->toolTip(),
              QString::fromUtf8("Sie können das Kennzeichen eines gespeicherten Fahrzeugs nicht "
                                "mehr ändern"));
    // Slot labels: the default settings name slot 26 "HU".
    EXPECT_EQ(w<QLabel>("LblTermin26")->text(), "HU");
    // isVisibleTo() asks whether the slot would show if its page did. The due-date page is not the
    // current one here, so isVisible() would be false for both slots and prove nothing.
    EXPECT_TRUE(w<DBEdit>("DBEditTermin26")->isVisibleTo(seite("TabSheetStammdatenTermine")));
    EXPECT_FALSE(w<DBEdit>("DBEditTermin11")->isVisibleTo(seite("TabSheetStammdatenTermine")));
}

// Follows a new vehicle from the insert button through three refused saves to a successful one,
// then reads the stored row back by SQL.
TEST_F(HauptFormularTest, CreatingAVehicleEndToEnd) {
    QTest::mouseClick(navKnopf(DBNavigator::Einfuegen), Qt::LeftButton);
    EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Einfuegen);
    EXPECT_EQ(seiten()->currentWidget(), seite("TabSheetMainStammdaten"));
    // The plate can be typed only while the vehicle is new. The tooltip that explains the lock has
    // to go with it, and the lock is back after the save below.
    EXPECT_FALSE(kennzeichen()->isReadOnly());
    EXPECT_EQ(kennzeichen()->toolTip(), "");
    // A new vehicle is in service until the user says otherwise.
    EXPECT_TRUE(w<DBCheckBox>("DBCheckBoxFahrzeugAktiv")->isChecked());
    EXPECT_FALSE(w<DBCheckBox>("DBCheckBoxPoolfahrzeug")->isChecked());

    struct Versuch {
        QString kennzeichen;
        int meldung;
    };
    // Each plate is refused with a message number of its own: an empty one, one with a slash, and
    // one of ordinary form.
    const Versuch versuche[] = {{"", 5}, {"A/B 1", 15}, {"M-AA 1", 9}};
    for (const auto& v : versuche) {
        // Without this the third attempt would be typed onto the second and read "A/B 1M-AA 1".
        kennzeichen()->clear();
        tippen(kennzeichen(), v.kennzeichen);
        // Cleared after typing, so that the list compared below holds only what the save raised.
        dialoge.leeren();
        QTest::mouseClick(navKnopf(DBNavigator::Speichern), Qt::LeftButton);
        EXPECT_EQ(dialoge.texte(), QStringList({Meldung(v.meldung)}))
            << v.kennzeichen.toStdString();
        // A refused save leaves the dataset in insert state. That is why the loop can try the next
        // plate without pressing the insert button again.
        EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Einfuegen);
    }
    kennzeichen()->clear();
    tippen(kennzeichen(), "HH-NE 42");
    tippen(info(), "Neuer Transporter");
    w<DBComboBox>("DBCmbBoxGruppe")->setFocus();
    // The combo box is editable, so the keys must go to its inner line edit, emptied first, rather
    // than to the box itself.
    w<DBComboBox>("DBCmbBoxGruppe")->lineEdit()->clear();
    QTest::keyClicks(w<DBComboBox>("DBCmbBoxGruppe")->lineEdit(), "Lieferdienst");
    dialoge.leeren();
    QTest::mouseClick(navKnopf(DBNavigator::Speichern), Qt::LeftButton);
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_TRUE(kennzeichen()->isReadOnly());
    // Read from the table rather than from the dataset, which shows that the save reached the
    // database.
    EXPECT_EQ(wert("SELECT INFO FROM STAMMDATEN WHERE KENNZEICHEN = 'HH-NE 42'"),
              "Neuer Transporter");
    // LIST joins the values of all rows, so equality means that the new name is the only group in
    // the table. Saving the vehicle has entered the typed group there.
    EXPECT_EQ(wert("SELECT LIST(GRUPPE) FROM N_GRUPPEN"), "Lieferdienst");
    // The test types no date here; the save or the insert fills SEIT with today's.
    EXPECT_EQ(wert("SELECT SEIT FROM STAMMDATEN WHERE KENNZEICHEN = 'HH-NE 42'"),
              QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(wert("SELECT FAHRZEUG_AKTIV FROM STAMMDATEN WHERE KENNZEICHEN = 'HH-NE 42'"), "J");
}

// While the dataset is in insert state both tab widgets return to the page they were on, and each
// refused change raises message 6 once.
TEST_F(HauptFormularTest, PagesCannotBeLeftWhileANewVehicleIsBeingEntered) {
    QTest::mouseClick(navKnopf(DBNavigator::Einfuegen), Qt::LeftButton);
    dialoge.leeren();
    // The current page is read straight after the call with no event processing between, so the
    // return to the old page has to happen within the call itself.
    seiten()->setCurrentIndex(2); // "Var. Kosten"
    EXPECT_EQ(seiten()->currentWidget(), seite("TabSheetMainStammdaten"));
    unterseiten()->setCurrentWidget(seite("TabSheetStammdatenTermine"));
    EXPECT_EQ(unterseiten()->currentWidget(), seite("TabSheetStammdaten"));
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(6), Meldung(6)}));
    // Cancelling ends the insert state, and the same page change that was refused above now goes
    // through.
    QTest::mouseClick(navKnopf(DBNavigator::Abbrechen), Qt::LeftButton);
    seiten()->setCurrentIndex(2);
    EXPECT_EQ(seiten()->currentIndex(), 2);
    // Editing an existing vehicle does not block page changes.
    seiten()->setCurrentIndex(0);
    // One typed character is enough to put the dataset into edit state; no edit button is pressed.
    tippen(info(), "x");
    EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Bearbeiten);
    unterseiten()->setCurrentIndex(2);
    EXPECT_EQ(unterseiten()->currentIndex(), 2);
}

// Two things must survive a new sort order: the current vehicle, and the label marked as the sort
// column. The reset button changes the order of the rows but leaves the mark and the stored sort
// column alone.
TEST_F(HauptFormularTest, SortingMarksTheLabelAndTheResetKeepsTheMark) {
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-MM 5"));
    fenster->StammdatenSortierung("Gruppe");
    EXPECT_EQ(dm->ZQueryStammdaten.text("KENNZEICHEN"), "K-MM 5"); // stays current
    // wertIn() reads the given row in the present order without moving the current record, so the
    // check above and this one look at different rows.
    EXPECT_EQ(dm->ZQueryStammdaten.wertIn(0, dm->ZQueryStammdaten.feldIndex("GRUPPE")).toString(),
              QString::fromUtf8("Außendienst"));
    auto* lbl = w<QLabel>("LblGruppe");
    EXPECT_TRUE(lbl->font().bold() && lbl->font().underline());
    EXPECT_FALSE(w<QLabel>("LblKennzeichen")->font().bold());
    QTest::mouseClick(w<QToolButton>("BtnStammdatenAllesZeigen"), Qt::LeftButton);
    // Row 0, field 0: of the plates starting with B, K and M the one with B comes first again.
    EXPECT_EQ(dm->ZQueryStammdaten.wertIn(0, 0).toString(), "B-ZZ 9"); // by plate again
    EXPECT_EQ(dm->ZQueryStammdaten.text("KENNZEICHEN"), "K-MM 5");
    EXPECT_TRUE(lbl->font().bold() && lbl->font().underline());
    EXPECT_EQ(dm->werte().Sortierspalte, "Gruppe");
}

// The two halves differ only in the answer. After "Nein" the three vehicles are still there; the
// second click is again asked about exactly once, and then the row is gone.
TEST_F(HauptFormularTest, DeleteAsksExactlyOneQuestion) {
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-MM 5"));
    dialoge.antworten.enqueue(Antwort::Nein);
    QTest::mouseClick(navKnopf(DBNavigator::Loeschen), Qt::LeftButton);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(12)}));
    EXPECT_EQ(wert("SELECT COUNT(*) FROM STAMMDATEN"), "3");
    dialoge.leeren();
    // No answer is queued this time. The recorder's reply to an unexpected question counts as
    // consent, since the vehicle is deleted.
    QTest::mouseClick(navKnopf(DBNavigator::Loeschen), Qt::LeftButton);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(12)}));
    EXPECT_EQ(wert("SELECT COUNT(*) FROM STAMMDATEN WHERE KENNZEICHEN = 'K-MM 5'"), "0");
}

// Saving on the leasing page writes more than its own field: the end date lands in TERMIN50 and
// the vehicle is flagged as leased.
TEST_F(HauptFormularTest, LeasingEndGoesIntoTheLastDateSlot) {
    unterseiten()->setCurrentIndex(3);
    tippen(w<DBEdit>("DBEditLeasingende"), "31.12.2025");
    dialoge.leeren();
    QTest::mouseClick(w<QToolButton>("SpeedBtnLeasingSpeichern"), Qt::LeftButton);
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
    // Joining both columns checks them in one query, and as NULL joined to anything is NULL in
    // SQL, a column left unset makes the comparison fail.
    EXPECT_EQ(
        wert("SELECT TERMIN50 || LEASINGFAHRZEUG FROM STAMMDATEN WHERE KENNZEICHEN = 'B-ZZ 9'"),
        "31.12.2025J");
    // Nothing changed: the save buttons say so.
    QTest::mouseClick(w<QToolButton>("SpeedBtnMemoSpeichern"), Qt::LeftButton);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(1530)}));
}

// Covers the typing filter of an odometer slot and the way a date travels from the calendar into
// the slot that has the focus.
TEST_F(HauptFormularTest, SlotKeyFilterAndCalendarTransfer) {
    unterseiten()->setCurrentWidget(seite("TabSheetStammdatenTermine"));
    DBEdit* km = w<DBEdit>("DBEditTermin1");
    // Letters are dropped while digits and the thousands dot stay: "a1.000b" becomes "1.000".
    tippen(km, "a1.000b");
    EXPECT_EQ(km->text(), "1.000");
    DBEdit* datum = w<DBEdit>("DBEditTermin30");
    datum->setFocus();
    w<QCalendarWidget>("MonthCalendarStammdatenTermine")->setSelectedDate(QDate(2026, 3, 17));
    // setSelectedDate() does not send activated(), which stands for the user's double click or
    // Enter, so the signal is emitted by hand. The date goes to the slot focused before.
    emit w<QCalendarWidget>("MonthCalendarStammdatenTermine")->activated(QDate(2026, 3, 17));
    EXPECT_EQ(dm->ZQueryStammdaten.text("TERMIN30"), "17.03.2026");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "17.03.2026");
    // Slot 3 holds an odometer reading, so the date must not be entered there. The clipboard
    // receives it all the same.
    w<DBEdit>("DBEditTermin3")->setFocus();
    w<QCalendarWidget>("MonthCalendarStammdatenTermine")->setSelectedDate(QDate(2026, 4, 1));
    emit w<QCalendarWidget>("MonthCalendarStammdatenTermine")->activated(QDate(2026, 4, 1));
    EXPECT_EQ(dm->ZQueryStammdaten.text("TERMIN3"), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "01.04.2026");
}

// At the smallest window size the page scrolls sideways rather than cut a
// slot's value: a seven-digit reading and a date stay readable whole.
TEST_F(HauptFormularTest, SlotFieldsShowWholeValuesAtTheSmallestWindowSize) {
    fenster->resize(fenster->minimumSize());
    unterseiten()->setCurrentWidget(seite("TabSheetStammdatenTermine"));
    // Lets the layout settle after the resize and the page change; the widths measured below would
    // otherwise be the old ones.
    QApplication::processEvents();
    // The sample takes slots from both sides of the border between 25 and 26, where odometer slots
    // end and date slots begin.
    for (int nr : {1, 2, 3, 25, 26, 27, 28, 50}) {
        SCOPED_TRACE(nr);
        DBEdit* e = w<DBEdit>(QStringLiteral("DBEditTermin%1").arg(nr));
        const QString wert = nr <= 25 ? QStringLiteral("1250000") : QStringLiteral("28.02.2028");
        // The frame and the text margins of a line edit take a few pixels.
        EXPECT_GE(e->width() - 8, e->fontMetrics().horizontalAdvance(wert)) << e->width();
    }
}

TEST_F(HauptFormularTest, CtrlAInAnOdometerSlotSelectsItAndTypingReplacesTheValue) {
    unterseiten()->setCurrentWidget(seite("TabSheetStammdatenTermine"));
    DBEdit* km = w<DBEdit>("DBEditTermin1");
    tippen(km, "125000");
    ASSERT_EQ(km->text(), "125000");
    // The odometer slots filter keys, and the filter has to let Ctrl+A through although a plain
    // "a" is swallowed.
    QTest::keyClick(km, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(km->selectedText(), "125000");
    // With the old value selected the typed digits replace it. Were the selection lost, the field
    // would still contain "125000".
    QTest::keyClicks(km, "120000");
    EXPECT_EQ(km->text(), "120000");
    // Tab from the slot before selects the next one's value as well.
    DBEdit* vorher = w<DBEdit>("DBEditTermin2");
    // The focus has to leave the odometer field first, or setting it again would cause no focus
    // event. The Tab key is imitated by the focus reason alone, so the tab order between the two
    // slots is not tested.
    vorher->setFocus(Qt::OtherFocusReason);
    km->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(km->selectedText(), km->text());
}

TEST_F(HauptFormularTest, EnterMovesOnExceptInTheMemo) {
    // QApplication::focusWidget() reports a widget only for the active window, so the window is
    // activated before the focus is compared.
    fenster->activateWindow();
    info()->setFocus();
    QTest::keyClick(info(), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), info());
    unterseiten()->setCurrentIndex(2);
    w<DBMemo>("DBMemoFahrzeug")->setFocus();
    QTest::keyClicks(w<DBMemo>("DBMemoFahrzeug"), "a");
    // In the memo Return has to stay a line break. The exact text "a\nb" also proves that the
    // focus did not move, as the "b" arrives behind the break.
    QTest::keyClick(w<DBMemo>("DBMemoFahrzeug"), Qt::Key_Return);
    QTest::keyClicks(w<DBMemo>("DBMemoFahrzeug"), "b");
    EXPECT_EQ(w<DBMemo>("DBMemoFahrzeug")->toPlainText(), "a\nb");
}

TEST_F(HauptFormularTest, ListWidthToggleReturnsToTheRememberedWidth) {
    const int vorher = splitter()->sizes().value(0);
    auto* knopf = w<QToolButton>("SpeedBtnTabellenSichtbarkeit");
    QTest::mouseClick(knopf, Qt::LeftButton);
    EXPECT_GT(splitter()->sizes().value(0), vorher);
    QTest::mouseClick(knopf, Qt::LeftButton);
    // The second click is compared with the position the window remembers. Two pixels are allowed
    // because the splitter may round when it shares out the width.
    EXPECT_NEAR(splitter()->sizes().value(0), fenster->splitterPosition(), 2);
}

// Changes column order, column width and splitter position, restarts the window and expects all
// three back. The grid's layout is stored on confirmation after a right click; the splitter needs
// no question.
TEST_F(HauptFormularTest, StoredLayoutAndSplitterComeBackAtTheNextStart) {
    Dataset& st = dm->ZQueryStammdaten;
    // The field is taken out before it is put in front, so the order contains it once and no other
    // field changes its relative place.
    QStringList reihenfolge = st.feldreihenfolge();
    reihenfolge.removeAll("INFO");
    reihenfolge.prepend("INFO");
    st.setFeldreihenfolge(reihenfolge);
    w<DBGrid>("DBGridStammdaten")->setSpaltenbreite("INFO", 234);
    // The answer must be waiting before the signal is sent, because the question is asked while
    // the signal is handled.
    dialoge.antworten.enqueue(Antwort::Ja);
    emit w<DBGrid>("DBGridStammdaten")->rechtsklick();
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(4)}));
    splitter()->setSizes({333, 900});
    // setSizes() moves the handle without sending splitterMoved(), so the signal a user's drag
    // would cause is sent here for the window to take note of 333.
    emit splitter()->splitterMoved(333, 1);
    // From here on the dataset and the grid are fetched anew through the fixture; the reference
    // taken at the top is not used again.
    neuStarten();
    EXPECT_EQ(dm->ZQueryStammdaten.feldreihenfolge().first(), "INFO");
    EXPECT_EQ(w<DBGrid>("DBGridStammdaten")->spaltenbreite("INFO"), 234);
    EXPECT_EQ(fenster->splitterPosition(), 333);
}

// The memo indicator beside the sub-page tabs: red for a vehicle with a
// memo, in the button colour for one without.
class WithMemo : public HauptFormularTest {
    // The memo has to be in the row before the window loads it, since the test expects the
    // indicator lit without reloading anything.
    void vorbereiten() override {
        FB_OK(db.haupt().execute(
            "UPDATE STAMMDATEN SET MEMO = 'Reifen pruefen' WHERE KENNZEICHEN = 'B-ZZ 9'"));
    }
};

TEST_F(WithMemo, TheIndicatorShowsBesideTheSubPageTabs) {
    auto* led = w<QFrame>("PanFahrzeugMemoLED");
    // Takes the colour from the rendered picture, not from the palette, so a style that does not
    // paint the background is noticed. Pending events are handled first, otherwise the picture
    // could still show the previous vehicle.
    auto farbeInDerMitte = [&] {
        QApplication::processEvents();
        const QImage bild = led->grab().toImage();
        return bild.pixelColor(bild.width() / 2, bild.height() / 2);
    };
    ASSERT_EQ(dm->ZQueryStammdaten.text("KENNZEICHEN"), "B-ZZ 9");
    EXPECT_TRUE(led->isVisible());
    EXPECT_GE(led->width(), 8);
    EXPECT_GE(led->height(), 8);
    // Beside the tabs: within the tab widget, level with its tab bar.
    const QRect inTabs(led->mapTo(unterseiten(), QPoint(0, 0)), led->size());
    // The indicator's rectangle is translated into the tab widget's coordinates; its top edge must
    // then lie above the lower edge of the tab bar.
    EXPECT_TRUE(unterseiten()->rect().contains(inTabs)) << inTabs.x() << "," << inTabs.y();
    EXPECT_LT(inTabs.top(), unterseiten()->tabBar()->height());
    EXPECT_EQ(farbeInDerMitte(), QColor(Qt::red));

    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-MM 5"));
    EXPECT_TRUE(led->isVisible());
    EXPECT_NE(farbeInDerMitte(), QColor(Qt::red));
    // Without a memo the indicator stays in place and merely blends in. "Not red" alone would also
    // accept some other signal colour.
    EXPECT_EQ(farbeInDerMitte(), led->palette().color(QPalette::Button));
    // Typing a memo lights it at once.
    unterseiten()->setCurrentWidget(seite("TabSheetMemo"));
    // Nothing is saved between typing and looking, so the indicator follows the text in the
    // dataset, not the stored row.
    tippen(w<DBMemo>("DBMemoFahrzeug"), "Notiz");
    EXPECT_EQ(farbeInDerMitte(), QColor(Qt::red));
}

// A value that does not convert refuses the save with a message naming the
// field by its label, and the cursor goes back into the field, on whatever
// page it stands.
TEST_F(HauptFormularTest, AValueThatDoesNotConvertNamesTheLabelAndGetsTheFocus) {
    struct Fall {
        const char* feld;
        const char* seite;
        const char* eingabe;
        const char* label;
    };
    // The inputs fail in different ways: a day and month that do not exist, a letter in a number,
    // a second decimal comma, and a well-formed date missing from the calendar. The last label
    // carries its group, "Leasing/Ende", and its field is on another page than the rest.
    const Fall faelle[] = {
        {"DBEditKaufdatum", "TabSheetStammdaten", "32.13.2024", "Kaufdatum"},
        {"DBEditKmStand", "TabSheetStammdaten", "12x", "KmStand"},
        {"DBEditAnschaffungswert", "TabSheetStammdaten", "1,2,3", "Anschaffungswert"},
        {"DBEditLeasingende", "TabSheetLeasing", "31.02.2025", "Leasing/Ende"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.feld);
        unterseiten()->setCurrentWidget(seite(f.seite));
        auto* feld = w<DBEdit>(f.feld);
        feld->setFocus();
        // The stored value is selected so that typing replaces it; appended to it, the input
        // quoted in the message would differ.
        feld->selectAll();
        QTest::keyClicks(feld, f.eingabe);
        // The focus leaves the field and its page before saving.
        unterseiten()->setCurrentWidget(seite("TabSheetStammdatenTermine"));
        w<DBEdit>("DBEditTermin30")->setFocus();
        dialoge.leeren();
        QTest::mouseClick(navKnopf(DBNavigator::Speichern), Qt::LeftButton);
        EXPECT_EQ(dialoge.texte(),
                  QStringList({QString::fromUtf8("'%1' ist kein gültiger Wert für das Feld %2")
                                   .arg(f.eingabe, f.label)}));
        EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Bearbeiten);
        // The page has to be brought to the front as well, as the focus was moved to the due-date
        // page before the save.
        EXPECT_EQ(unterseiten()->currentWidget(), seite(f.seite));
        // The window's own focus widget is asked, which holds even when the window system has not
        // made the window active.
        EXPECT_EQ(fenster->focusWidget(), feld);
        // The refused save left the dataset in edit state with the bad value; cancelling gives the
        // next case a clean start.
        QTest::mouseClick(navKnopf(DBNavigator::Abbrechen), Qt::LeftButton);
    }
}

// The room a line edit has for text before it scrolls, as the style lays it
// out: the contents rectangle less the text margins and the edit's own two
// pixels on either side.
int textplatz(QLineEdit* e) {
    // The option is filled by hand because QLineEdit keeps its own initStyleOption() protected.
    // Frame width and sunken state are set as well, since the style computes the contents
    // rectangle from this option.
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    // With a contents rectangle 100 pixels wide and no text margins this gives 96.
    return r.marginsRemoved(e->textMargins()).width() - 2 * 2;
}

bool passtGanz(QLineEdit* e, const QString& text) {
    // Strictly smaller: a text of 96 pixels in a room of 96 counts as not fitting.
    return e->fontMetrics().horizontalAdvance(text) < textplatz(e);
}

// Whether the widget is shown whole in the scroll area's viewport.
bool ganzImBild(QScrollArea* bereich, QWidget* w) {
    // The rectangle is moved into viewport coordinates, so the scroll position is taken into
    // account. A widget cut at one edge already fails.
    const QRect r(w->mapTo(bereich->viewport(), QPoint(0, 0)), w->size());
    return bereich->viewport()->rect().contains(r);
}

// Texts are not cut at the usual screen sizes, down to the window's least
// size; the list beside the pages yields the room.
TEST_F(HauptFormularTest, FieldsAndTabsAreUsableFromTheLeastWindowSizeUp) {
    const QSize groessen[] = {{1280, 800}, {1024, 768}, fenster->minimumSize()};
    for (const QSize& groesse : groessen) {
        SCOPED_TRACE(groesse.width());
        fenster->resize(groesse);
        QApplication::processEvents();
        // Confirms that the window accepts the size. If its minimum grew beyond one of the listed
        // sizes, the later checks would silently measure a larger window.
        EXPECT_EQ(fenster->size(), groesse);
        // A whole chassis number of 17 wide letters, a realistic one, and a
        // cost centre with its name in the header.
        auto* fahrgestell = w<DBEdit>("DBEditFahrgestellnummer");
        // M is among the widest letters, so seventeen of them are close to the worst case for a
        // proportional font.
        EXPECT_TRUE(passtGanz(fahrgestell, QString(17, 'M'))) << textplatz(fahrgestell);
        EXPECT_TRUE(passtGanz(fahrgestell, "WVWZZZ1KZ6W123456"));
        auto* kostenstelle = w<DBEdit>("DBEditKopfKostenstelle");
        EXPECT_TRUE(passtGanz(kostenstelle, QString::fromUtf8("5000 Geschäftsführung")))
            << textplatz(kostenstelle);
        // The third group of fields needs no sideways scrolling.
        auto* bereich =
            w<DBEdit>("DBEditFreifeld25")->parentWidget()->parentWidget()->parentWidget();
        // Three steps up from the field lead over the scrolled page and the viewport to the scroll
        // area. An additional container around the field would make the cast yield null, and the
        // assertion below stops the test there.
        auto* scroll = qobject_cast<QScrollArea*>(bereich);
        ASSERT_TRUE(scroll);
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        for (const char* name : {"DBEditFreifeld1", "DBEditFreifeld25", "DBEditAusstattung5"}) {
            const QRect r(w<DBEdit>(name)->mapTo(scroll->viewport(), QPoint(0, 0)),
                          w<DBEdit>(name)->size());
            EXPECT_GE(r.left(), 0) << name;
            EXPECT_LE(r.right(), scroll->viewport()->width()) << name;
        }
        // Every page tab is reachable without the tab bar's scroll buttons.
        for (QTabWidget* tabs : {seiten(), unterseiten()}) {
            QTabBar* leiste = tabs->tabBar();
            // Tabs are laid out from left to right, so if the last one ends within the bar the
            // others do too. The bar itself could be wider than the tab widget, which is why the
            // same tab is then checked against that as well.
            const QRect letzte = leiste->tabRect(tabs->count() - 1);
            EXPECT_LE(letzte.right(), leiste->width()) << tabs->objectName().toStdString();
            EXPECT_TRUE(
                tabs->rect().contains(QRect(leiste->mapTo(tabs, letzte.topLeft()), letzte.size())));
        }
        // Only the largest size promises a page without scrolling in either direction; the smaller
        // ones promise just the width.
        if (groesse == QSize(1280, 800)) {
            // Every field of the page is in view without scrolling.
            for (const char* name : {"DBEditFreifeld25", "DBEditAusstattung5", "DBEditGeaendertam"})
                EXPECT_TRUE(ganzImBild(scroll, w<DBEdit>(name))) << name;
        }
    }
}

class WithoutChangeRight : public HauptFormularTest {
    void vorbereiten() override {
        // The update has no WHERE clause and so covers whatever rows the table holds. It takes
        // away the right to change vehicles and the rights to see drivers and due dates, which the
        // test below finds in three separate places.
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET R_STAMMDATEN_AENDERN = 'N', "
                                  "R_FAHRERSTAMMDATEN_SEHEN = 'N', R_TERMINE_SEHEN = 'N'"));
    }
};

TEST_F(WithoutChangeRight, StartsReadOnlyAndCannotSwitch) {
    EXPECT_EQ(modus()->text(), "Lesen");
    EXPECT_TRUE(dm->ZQueryStammdaten.nurLesen());
    EXPECT_FALSE(w<QToolButton>("SpeedBtnSchreibschutz")->isEnabled());
    EXPECT_TRUE(info()->isReadOnly());
    dialoge.leeren();
    // Calls the switch directly, past the disabled button: the method has to refuse by itself,
    // return false and tell the user why.
    EXPECT_FALSE(fenster->StammdatenSchreibschutzSetzen(false));
    EXPECT_EQ(
        dialoge.texte(),
        QStringList({QString::fromUtf8("Sie haben nicht das Recht, die Stammdaten zu ändern")}));
    EXPECT_FALSE(w<QAction>("Fahrer1")->isVisible());
    EXPECT_FALSE(w<QAction>("Fahrerverwaltung1")->isVisible());
    // The tab is found through its page widget, so the check does not depend on the order of the
    // tabs.
    const int termineTab = unterseiten()->indexOf(seite("TabSheetStammdatenTermine"));
    EXPECT_FALSE(unterseiten()->isTabVisible(termineTab));
}

// Each page decides by the workstation's rights whether its tab shows; the
// due-date page stays visible but read-only without the right to change.
class RestrictedRights : public HauptFormularTest {
    void vorbereiten() override {
        // Three pages lose the right to be seen, the due-date page only the right to change.
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET R_VARKOSTEN_SEHEN = 'N', "
                                  "R_BILDER_SEHEN = 'N', R_HISTORIE_SEHEN = 'N', "
                                  "R_TERMINE_AENDERN = 'N'"));
    }
};

TEST_F(RestrictedRights, PagesShowAsTheRightsAllow) {
    struct Fall {
        const char* tabs;
        const char* seite;
        bool sichtbar;
    };
    // More pages vanish than rights are named above: "Auswertung" and "Fixkosten" are hidden too,
    // although no column of those names is touched. The visible entries guard against hiding too
    // much.
    const Fall faelle[] = {{"PageCtrlMain", "TabSheetMainStammdaten", true},
                           {"PageCtrlMain", "TabSheetMainDisposition", true},
                           {"PageCtrlMain", "TabSheetMainVarKosten", false},
                           {"PageCtrlMain", "TabSheetMainAuswertung", false},
                           {"PageCtrlMain", "TabSheetMainHistorie", false},
                           {"PageCtrlMain", "TabSheetMainReifenverwaltung", true},
                           {"PageCtrlMain", "TabSheetMainSchadensverwaltung", true},
                           {"PageCtrlStammdaten", "TabSheetStammdatenTermine", true},
                           {"PageCtrlStammdaten", "TabSheetFixkosten", false},
                           {"PageCtrlStammdaten", "TabSheetBilder", false},
                           {"PageCtrlStammdaten", "TabSheetDokumente", true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.seite);
        auto* tabs = w<QTabWidget>(f.tabs);
        EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(seite(f.seite))), f.sichtbar);
    }
    // Disabling the whole page is what makes the due dates read-only here; the tab itself stays,
    // as the table above expects.
    EXPECT_FALSE(seite("TabSheetStammdatenTermine")->isEnabled());
    EXPECT_TRUE(seite("TabSheetStammdaten")->isEnabled());
    EXPECT_FALSE(w<QMenu>("Auswertungen1")->menuAction()->isVisible());
    EXPECT_TRUE(w<QAction>("Fahrer1")->isVisible());
}

} // namespace

// Cancel discards a new vehicle: nothing is written, no check runs, and the
// vehicle that was current before is current again, in the list as well.
TEST_F(HauptFormularTest, CancellingANewVehicleWritesNothingAndReturnsToThePreviousOne) {
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-MM 5"));
    QApplication::processEvents();
    // The first input would be a plausible vehicle, the second is empty, and the third contains a
    // slash, like a plate that saving refuses. Cancelling must treat them alike and raise no
    // message.
    const QStringList eingaben[] = {{"K-XX 99", "Transporter"}, {"", ""}, {"A/B", ""}};
    for (const QStringList& e : eingaben) {
        SCOPED_TRACE(e.join("|").toStdString());
        QTest::mouseClick(navKnopf(DBNavigator::Einfuegen), Qt::LeftButton);
        ASSERT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Einfuegen);
        tippen(kennzeichen(), e[0]);
        tippen(info(), e[1]);
        dialoge.leeren();
        QTest::mouseClick(navKnopf(DBNavigator::Abbrechen), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
        EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Anzeigen);
        EXPECT_EQ(wert("SELECT COUNT(*) FROM STAMMDATEN"), "3");
        EXPECT_EQ(dm->werte().AktuellesKennzeichen, "K-MM 5");
        EXPECT_EQ(kennzeichen()->text(), "K-MM 5");
        auto* grid = w<DBGrid>("DBGridStammdaten");
        ASSERT_TRUE(grid->currentIndex().isValid());
        // Back to three rows: the list must not keep a line for the discarded vehicle, and its
        // current row has to match the dataset's.
        EXPECT_EQ(grid->model()->rowCount(), 3);
        EXPECT_EQ(grid->currentIndex().row(), dm->ZQueryStammdaten.aktuelleZeile());
    }
}

// Read-only mode and the end of the program do not drop a vehicle's unsaved
// changes silently: the user is asked and may save, drop or stay.
TEST_F(HauptFormularTest, UnsavedVehicleChangesAreAskedAboutBeforeTheyWouldBeLost) {
    // Takes one unsaved change through the three answers: stay, drop, and, after a second change,
    // save on closing.
    tippen(info(), " neu");
    ASSERT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Bearbeiten);
    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Abbrechen);
    QTest::mouseClick(w<QToolButton>("SpeedBtnSchreibschutz"), Qt::LeftButton);
    EXPECT_EQ(dialoge.texte(), QStringList({kOffeneAenderungenFrage}));
    EXPECT_EQ(modus()->text(), QString::fromUtf8("Ändern"));
    EXPECT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Bearbeiten);
    // Staying must keep the typed text too, not just the edit state.
    const QString getippt = dm->ZQueryStammdaten.text("INFO");
    EXPECT_TRUE(getippt.contains(" neu")) << getippt.toStdString();
    // Dropped on request.
    dialoge.antworten.enqueue(Antwort::Nein);
    QTest::mouseClick(w<QToolButton>("SpeedBtnSchreibschutz"), Qt::LeftButton);
    EXPECT_EQ(modus()->text(), "Lesen");
    // The leading space in the typed text makes the pattern find just this addition in the INFO
    // column.
    EXPECT_EQ(wert("SELECT COUNT(*) FROM STAMMDATEN WHERE INFO LIKE '% neu%'"), "0");
    // Saved on request when the window closes; staying keeps it open.
    QTest::mouseClick(w<QToolButton>("SpeedBtnSchreibschutz"), Qt::LeftButton);
    // Read while the vehicle is still current, for the query after the window has closed. The
    // local name hides the fixture's accessor from here on.
    const QString kennzeichen = dm->ZQueryStammdaten.text("KENNZEICHEN");
    tippen(info(), " neu");
    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Abbrechen);
    // close() returns false when the window rejects the close event, which is how "Abbrechen"
    // shows here.
    EXPECT_FALSE(fenster->close());
    EXPECT_EQ(dialoge.texte(), QStringList({kOffeneAenderungenFrage}));
    dialoge.antworten.enqueue(Antwort::Ja);
    EXPECT_TRUE(fenster->close());
    EXPECT_TRUE(wert("SELECT INFO FROM STAMMDATEN WHERE KENNZEICHEN = '" + kennzeichen + "'")
                    .contains(" neu"));
}

// Moving to another vehicle saves the one being edited without a question,
// and the status line names the vehicle that was saved.
TEST_F(HauptFormularTest, SwitchingVehiclesSavesPendingChangesAndSaysSo) {
    // Starts from the middle one of the three plates, so that the button for the next vehicle has
    // somewhere to go.
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-MM 5"));
    QApplication::processEvents();
    tippen(info(), " neu");
    ASSERT_EQ(dm->ZQueryStammdaten.zustand(), Dataset::Zustand::Bearbeiten);
    dialoge.leeren();
    QTest::mouseClick(navKnopf(DBNavigator::Naechster), Qt::LeftButton);
    QApplication::processEvents();
    // An empty list is the point: unlike read-only mode and closing, a change of vehicle saves
    // without asking.
    EXPECT_EQ(dialoge.texte(), QStringList());
    EXPECT_NE(dm->ZQueryStammdaten.text("KENNZEICHEN"), "K-MM 5");
    EXPECT_TRUE(wert("SELECT INFO FROM STAMMDATEN WHERE KENNZEICHEN = 'K-MM 5'").contains(" neu"));
    EXPECT_EQ(w<QLabel>("PanMessages")->text(),
              QString::fromUtf8("Änderungen an K-MM 5 gespeichert"));
    // Moving on without changes says nothing new.
    w<QLabel>("PanMessages")->clear();
    QTest::mouseClick(navKnopf(DBNavigator::Erster), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w<QLabel>("PanMessages")->text(), "");
}

// An installed program finds its handbook in share/tevano-fuhrpark beside
// the program folder; without one anywhere the user hears so.
TEST_F(HauptFormularTest, HandbookMenuOpensTheHandbookOfTheShareFolder) {
    // A handbook lying in one of these folders would spoil the first half, which counts on none
    // being found.
    for (const QString& ordner : {QDir::currentPath(), Programmverzeichnis()})
        ASSERT_FALSE(QFileInfo::exists(QDir(ordner).filePath("Handbuch.pdf")));
    QStringList geoeffnet;
    // The replacement records the path instead of starting a viewer and reports success. The
    // former opener is returned and kept for restoring.
    const Dateioeffner alt = setDateioeffner([&](const QString& pfad) {
        geoeffnet << pfad;
        return true;
    });
    dialoge.leeren();
    w<QAction>("Handbuch1")->trigger();
    EXPECT_TRUE(geoeffnet.isEmpty());
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(38)}));

    QDir().mkpath(Programmdaten());
    const QString datei = QDir(Programmdaten()).filePath("Handbuch.pdf");
    {
        // The inner block ends the file object's life, which closes the file and writes out its
        // content before the menu looks for it.
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    dialoge.leeren();
    w<QAction>("Handbuch1")->trigger();
    QFile::remove(datei);
    // The replacement refers to a local list, so it must be gone before the test returns. File and
    // opener are put back ahead of the checks.
    setDateioeffner(alt);
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(geoeffnet, QStringList{datei});
}

TEST_F(HauptFormularTest, OdometerSlotsShowTheirForecastDay) {
    const QString kz = dm->ZQueryStammdaten.text("KENNZEICHEN");
    const QDate heute = QDate::currentDate();
    // 50 km a day up to ten days ago at 30000.
    for (const auto& [tage, km] : {std::pair{-40, 28500}, std::pair{-10, 30000}})
        FB_OK(dm->ZConMain().execute(
            "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, KOSTEN) VALUES "
            "(:K, :D, :B, :M, 1)",
            {{"K", kz}, {"D", heute.addDays(tage)}, {"B", QString::number(km)}, {"M", km}}));
    // From 30000 km ten days ago to 31000 km are 1000 km, at 50 km a day twenty days, so the
    // forecast is ten days from today. Slot 2 is emptied to show that no target means no forecast.
    FB_OK(dm->ZConMain().execute(
        "UPDATE STAMMDATEN SET TERMIN1 = '31000', TERMIN2 = NULL WHERE KENNZEICHEN = :K",
        {{"K", kz}}));
    // The rows were changed past the dataset, so it has to be read again before the labels can
    // follow.
    FB_OK(dm->ZQueryStammdaten.aktualisieren());
    unterseiten()->setCurrentWidget(seite("TabSheetStammdatenTermine"));
    QApplication::processEvents();
    QLabel* p = w<QLabel>("LblPrognose1");
    EXPECT_EQ(p->text(), "≈ " + KurzesDatum(heute.addDays(10)));
    EXPECT_EQ(p->toolTip(),
              "Voraussichtlich fällig am " + KurzesDatum(heute.addDays(10)) + " (50,0 km/Tag)");
    EXPECT_EQ(w<QLabel>("LblPrognose2")->text(), "");
}

TEST_F(HauptFormularTest, StartCheckShowsTheListOfWhatIsDueWhenChosen) {
    const QString kz = dm->ZQueryStammdaten.text("KENNZEICHEN");
    // The visible slots and the warning time are set explicitly, so the outcome does not hang on
    // default settings. A date of today in slot 26 is then due within the 30 days.
    FB_OK(dm->ZConMain().execute(
        "UPDATE SYSTEM SET ANZAHL_SICHTBARER_DATUM_TERMINE = 25, TERMINVORWARNZEIT_TAGE = 30"));
    FB_OK(dm->ZConMain().execute("UPDATE STAMMDATEN SET TERMIN26 = :D WHERE KENNZEICHEN = :K",
                                 {{"D", KurzesDatum(QDate::currentDate())}, {"K", kz}}));
    // The settings were changed by SQL, so they are loaded again before the check runs; the
    // vehicle row is refreshed for the same reason.
    FB_OK(termine->EinstellungenLaden(dm->ZConMain(), dm->ZConPrv()));
    FB_OK(dm->ZQueryStammdaten.aktualisieren());
    bool matrix = false;
    // Puts a flag in place of the call that shows the due-date window, so the test can tell which
    // of the two ways was taken.
    fenster->terminfensterZeigen = [&] { matrix = true; };
    fenster->setFaelligBeimStart(true);
    fenster->setTerminpruefungScharf(true);
    QEvent aktiv(QEvent::WindowActivate);
    // The event is delivered directly, which makes the check independent of whether the window
    // system activates the window.
    QApplication::sendEvent(fenster.get(), &aktiv);
    QApplication::processEvents();
    EXPECT_FALSE(matrix);
    // The list is found as a child of the main window, so it has to be created with that parent.
    auto* liste = fenster->findChild<TFaelligFormular*>();
    ASSERT_NE(liste, nullptr);
    EXPECT_TRUE(liste->isVisible());
    EXPECT_GE(liste->liste().eintraege.size(), 1u);
    // Closed before the second half, which activates the same window again with the other choice.
    liste->close();

    // Without the choice the due-date window as before.
    fenster->setFaelligBeimStart(false);
    // The check is armed anew for the second activation, as it was for the first.
    fenster->setTerminpruefungScharf(true);
    QApplication::sendEvent(fenster.get(), &aktiv);
    QApplication::processEvents();
    EXPECT_TRUE(matrix);
}
