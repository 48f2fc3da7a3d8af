/*
 * Tests the controls bound to a field of a Dataset, and the navigator that steers the dataset with
 * buttons. Input takes a fixed path: the first change puts the dataset into edit state, the typed
 * text waits in the control, and it is handed over when the field is left or the row is saved. In
 * the other direction the controls follow the current row, a cancel, a refresh and values set by
 * rules. The tests check each stage apart, in the control, in the dataset and in the stored row,
 * because a value may have reached one of them and not the next.
 */
#include "ui/DBWidgets.h"
#include "ui/UiTestbasis.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

using Z = Dataset::Zustand;

class DBWidgetsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        layout = new QVBoxLayout(&form);
    }
    // Passes its arguments on and adds the form as the last one, the parent: neu<DBComboBox>(true)
    // calls DBComboBox(true, &form). The form therefore owns the control, and the test must not
    // delete it.
    template <class T, class... A> T* neu(A&&... args) {
        auto* w = new T(std::forward<A>(args)..., &form);
        layout->addWidget(w);
        return w;
    }
    QVBoxLayout* layout = nullptr;
};

TEST_F(DBWidgetsTest, TypingEditsAndThePostButtonSaves) {
    fahrzeuge(2);
    auto ds = liste();
    auto* info = neu<DBEdit>();
    auto* kennzeichen = neu<DBEdit>();
    auto* nav = neu<DBNavigator>();
    info->binden(ds.get(), "INFO");
    kennzeichen->binden(ds.get(), "KENNZEICHEN");
    nav->binden(ds.get());
    nav->setDialogdienst(&dialoge);
    // The controls are bound before the dataset opens, so they have to pick up text, lengths and
    // write access from the opening itself.
    FB_OK(ds->oeffnen());
    zeigen();

    EXPECT_EQ(info->text(), "Fahrzeug 0");
    // The limits come from the sizes of the bound fields, not from the test.
    EXPECT_EQ(info->maxLength(), 100);
    EXPECT_EQ(kennzeichen->maxLength(), 30);
    EXPECT_FALSE(info->isReadOnly());
    EXPECT_FALSE(nav->knopf(DBNavigator::Speichern)->isEnabled());

    fokus(info);
    // Moves the cursor behind the text without selecting it, so the typed part is appended.
    info->end(false);
    QTest::keyClicks(info, " (Kombi)");
    // Typing alone starts the edit, and that in turn enables the save button.
    EXPECT_EQ(ds->zustand(), Z::Bearbeiten);
    EXPECT_TRUE(nav->knopf(DBNavigator::Speichern)->isEnabled());
    EXPECT_EQ(ds->text("INFO"), "Fahrzeug 0"); // handed over when saved

    nav->knopf(DBNavigator::Speichern)->click();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(ds->zustand(), Z::Anzeigen);
    EXPECT_EQ(gespeichert("K-000", "INFO").toString(), "Fahrzeug 0 (Kombi)");
    EXPECT_EQ(info->text(), "Fahrzeug 0 (Kombi)");

    // Emptying a text field stores NULL.
    QTest::keyClick(info, Qt::Key_A, Qt::ControlModifier);
    // Select all and delete leaves an empty control, which must arrive as NULL and not as an empty
    // string.
    QTest::keyClick(info, Qt::Key_Delete);
    nav->knopf(DBNavigator::Speichern)->click();
    EXPECT_TRUE(gespeichert("K-000", "INFO").isNull());
}

TEST_F(DBWidgetsTest, ControlsShowTheCurrentRowInTheProgramsFormats) {
    fahrzeuge(2);
    // Fills the second row only, so the first one shows how the controls present fields without a
    // value.
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET KAUFDATUM = '2024-03-01', "
                             "ANSCHAFFUNGSWERT = 25999.9 WHERE KENNZEICHEN = 'K-001'"));
    auto ds = liste();
    auto* datum = neu<DBDateEdit>();
    auto* wert = neu<DBEdit>();
    auto* km = neu<DBEdit>();
    auto* memo = neu<DBMemo>();
    datum->binden(ds.get(), "KAUFDATUM");
    wert->binden(ds.get(), "ANSCHAFFUNGSWERT");
    km->binden(ds.get(), "KMSTAND");
    memo->binden(ds.get(), "MEMO");
    EXPECT_TRUE(datum->isReadOnly()); // closed
    FB_OK(ds->oeffnen());
    // The format belongs to the field, which is reached here once the dataset is open. It turns
    // 25999.9 into "25999,90", with two decimals and a decimal comma.
    ds->feld("ANSCHAFFUNGSWERT")->anzeigeformat = "######0.00";

    auto zeigt = [&](const char* d, const char* w, const char* k, const char* m) {
        EXPECT_EQ(datum->text(), d);
        EXPECT_EQ(wert->text(), w);
        EXPECT_EQ(km->text(), k);
        EXPECT_EQ(memo->toPlainText(), m);
    };
    // Row 0 has no date and no value, which show as empty texts. Its KMSTAND is a real number,
    // 1000 times 0, and shows as "0".
    zeigt("", "", "0", "Notiz 0\nzweite Zeile");
    FB_OK(ds->naechster());
    zeigt("01.03.2024", "25999,90", "1000", "Notiz 1\nzweite Zeile");
    EXPECT_TRUE(km->alignment() & Qt::AlignRight);

    // Cancel shows the stored values again, refresh what others saved.
    QTest::keyClicks(km, "7");
    EXPECT_EQ(ds->zustand(), Z::Bearbeiten);
    // The 7 typed before was never saved, so the control returns to "1000".
    ds->abbrechen();
    zeigt("01.03.2024", "25999,90", "1000", "Notiz 1\nzweite Zeile");
    // Written past the dataset, as another workstation would do it; the control shows it only
    // after the refresh, which stays on K-001.
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET KMSTAND = 4711 WHERE KENNZEICHEN = 'K-001'"));
    FB_OK(ds->aktualisieren());
    EXPECT_EQ(km->text(), "4711");
    // Without an open dataset there is no row: the controls empty themselves and take no input.
    ds->schliessen();
    zeigt("", "", "", "");
    EXPECT_TRUE(km->isReadOnly());
    EXPECT_TRUE(memo->isReadOnly());
}

TEST_F(DBWidgetsTest, InvalidDateFailsThePostAndKeepsTheInput) {
    fahrzeuge(1);
    auto ds = liste();
    auto* datum = neu<DBDateEdit>();
    auto* info = neu<DBEdit>();
    auto* nav = neu<DBNavigator>();
    datum->binden(ds.get(), "KAUFDATUM");
    info->binden(ds.get(), "INFO");
    nav->binden(ds.get());
    nav->setDialogdienst(&dialoge);
    FB_OK(ds->oeffnen());
    zeigen();

    fokus(info);
    info->home(false);
    // A valid change in a second field, to show that the failing date neither loses it nor lets it
    // be saved alone.
    QTest::keyClicks(info, "X");
    fokus(datum);
    // A well-formed text for a day that does not exist. It stays in the control as typed, so that
    // the user can correct it.
    QTest::keyClicks(datum, "31.02.2024");
    fokus(info); // leaving the field does not refuse the value yet
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());

    nav->knopf(DBNavigator::Speichern)->click();
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_TRUE(dialoge.gezeigt[0].text.contains("31.02.2024"));
    EXPECT_EQ(ds->zustand(), Z::Bearbeiten);
    EXPECT_EQ(datum->text(), "31.02.2024");
    EXPECT_EQ(info->text(), "XFahrzeug 0");
    // Saving without the navigator fails in the same way: the exception comes from the dataset,
    // and the button only turns it into a message.
    EXPECT_THROW(ds->speichern(), fb::Error);
    EXPECT_TRUE(gespeichert("K-000", "KAUFDATUM").isNull());

    datum->selectAll();
    // The short form is accepted: "28.2.24" becomes 28 February 2024, and the control shows it in
    // full after saving.
    QTest::keyClicks(datum, "28.2.24");
    nav->knopf(DBNavigator::Speichern)->click();
    EXPECT_EQ(ds->zustand(), Z::Anzeigen);
    EXPECT_EQ(gespeichert("K-000", "KAUFDATUM").toDate(), QDate(2024, 2, 28));
    // The X typed before the failure is saved together with the corrected date.
    EXPECT_EQ(gespeichert("K-000", "INFO").toString(), "XFahrzeug 0");
    EXPECT_EQ(datum->text(), "28.02.2024");
}

TEST_F(DBWidgetsTest, LeavingAFieldHandsItsValueOver) {
    fahrzeuge(1);
    auto ds = liste();
    auto* datum = neu<DBDateEdit>();
    auto* km = neu<DBEdit>();
    auto* memo = neu<DBMemo>();
    // The argument makes the box editable, so it takes a text such as "Ulm" that is in no list.
    auto* box = neu<DBComboBox>(true);
    datum->binden(ds.get(), "KAUFDATUM");
    km->binden(ds.get(), "KMSTAND");
    memo->binden(ds.get(), "MEMO");
    box->binden(ds.get(), "STANDORT");
    FB_OK(ds->oeffnen());
    zeigen();

    fokus(datum);
    QTest::keyClicks(datum, "1.3.24");
    // Only the loss of the focus matters here: it converts "1.3.24", puts the date into the
    // dataset and rewrites the control as "01.03.2024".
    fokus(memo);
    EXPECT_EQ(ds->wert("KAUFDATUM").toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(datum->text(), "01.03.2024");
    // With Control the key goes to the end of the whole text, not of the current line.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "dritte");
    fokus(box);
    EXPECT_EQ(ds->text("MEMO"), "Notiz 0\nzweite Zeile\ndritte");
    QTest::keyClicks(box, "Ulm");
    fokus(km);
    EXPECT_EQ(ds->text("STANDORT"), "Ulm");
    // All the values are in the dataset by now, but nothing is stored before speichern().
    EXPECT_EQ(ds->zustand(), Z::Bearbeiten);
    FB_OK(ds->speichern());
    EXPECT_EQ(gespeichert("K-000", "MEMO").toString(), "Notiz 0\nzweite Zeile\ndritte");
}

TEST_F(DBWidgetsTest, TypedTextSurvivesChangesOfOtherFields) {
    fahrzeuge(1);
    auto ds = liste();
    auto* info = neu<DBEdit>();
    auto* km = neu<DBEdit>();
    info->binden(ds.get(), "INFO");
    km->binden(ds.get(), "KMSTAND");
    FB_OK(ds->oeffnen());

    info->selectAll();
    QTest::keyClicks(info, "getippt");
    // A rule sets another field while the text is still in the control.
    ds->setWert("KMSTAND", 77);
    // Another notification that reaches the controls; reloading INFO from the dataset at this
    // point would wipe out the typed text.
    ds->setFeldreihenfolge({"INFO"});
    EXPECT_EQ(info->text(), "getippt");
    EXPECT_EQ(km->text(), "77");
    // The focus never left the control, so saving itself has to fetch the pending text.
    FB_OK(ds->speichern());
    EXPECT_EQ(gespeichert("K-000", "INFO").toString(), "getippt");
    EXPECT_EQ(gespeichert("K-000", "KMSTAND").toInt(), 77);

    // A rule that sets the control's own field wins.
    QTest::keyClicks(info, "!");
    // At this moment "getippt!" is still waiting in the control. It is discarded, and the later
    // save must not bring it back.
    ds->setWert("INFO", "von der Regel");
    EXPECT_EQ(info->text(), "von der Regel");
    FB_OK(ds->speichern());
    EXPECT_EQ(gespeichert("K-000", "INFO").toString(), "von der Regel");
}

TEST_F(DBWidgetsTest, ControlsAreReadOnlyWhenTheDatasetCannotBeChanged) {
    fahrzeuge(1);
    // vorbereiten changes the dataset before it opens; eigenerSchalter locks the bindings of the
    // controls and leaves the dataset alone.
    struct Fall {
        const char* was;
        std::function<void(Dataset&)> vorbereiten;
        bool eigenerSchalter;
    };
    const Fall faelle[] = {
        {"read-only dataset", [](Dataset& ds) { ds.setNurLesen(true); }, false},
        {"no table to write to",
         [](Dataset& ds) {
             ds.setSql("SELECT KENNZEICHEN, INFO, POOLFAHRZEUG, GRUPPE, MEMO FROM STAMMDATEN");
         },
         false},
        {"own switch", [](Dataset&) {}, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        auto ds = liste();
        f.vorbereiten(*ds);
        // The controls are declared after ds and so are destroyed before the dataset they are
        // bound to.
        DBEdit edit;
        DBMemo memo;
        DBCheckBox pool;
        DBComboBox gruppe(true), auswahl(false);
        DBNavigator nav;
        edit.binden(ds.get(), "INFO");
        memo.binden(ds.get(), "MEMO");
        pool.binden(ds.get(), "POOLFAHRZEUG");
        gruppe.binden(ds.get(), "GRUPPE");
        auswahl.binden(ds.get(), "GRUPPE");
        // Gives the list entries to choose from; otherwise the Down key further on would change
        // nothing even in a box that takes input.
        auswahl.eintraegeSetzen({"PKW", "LKW"});
        nav.binden(ds.get());
        // Set before opening, so it has to hold when the dataset reports its own write access.
        for (Feldbindung* b : {&edit.bindung(), &memo.bindung(), &pool.bindung(), &gruppe.bindung(),
                               &auswahl.bindung()})
            b->setNurLesen(f.eigenerSchalter);
        FB_OK(ds->oeffnen());

        EXPECT_TRUE(edit.isReadOnly());
        EXPECT_TRUE(memo.isReadOnly());
        EXPECT_TRUE(gruppe.lineEdit()->isReadOnly());
        QTest::keyClicks(&edit, "x");
        QTest::keyClicks(&memo, "x");
        QTest::keyClicks(&gruppe, "x");
        // A check box has no read-only state of its own in Qt, so the click gets through and the
        // control itself has to ignore it.
        pool.click();
        QTest::keyClick(&auswahl, Qt::Key_Down);
        QSignalSpy geoeffnet(&auswahl, &DBComboBox::listeWirdGeoeffnet);
        // A locked box does not open its list and does not ask its owner to fill it either.
        auswahl.showPopup();
        EXPECT_EQ(geoeffnet.count(), 0);
        EXPECT_EQ(ds->zustand(), Z::Anzeigen);
        EXPECT_EQ(edit.text(), "Fahrzeug 0");
        EXPECT_FALSE(pool.isChecked());
        // GRUPPE is NULL in this row, so no entry is selected, and the Down key must not have
        // picked one.
        EXPECT_EQ(auswahl.currentIndex(), -1);
        // The own switch locks the control only, and the navigator may still insert. In the other
        // two cases the dataset itself refuses changes, so the button is off.
        EXPECT_EQ(nav.knopf(DBNavigator::Einfuegen)->isEnabled(), f.eigenerSchalter);
    }
}

TEST_F(DBWidgetsTest, RefusedEditRevertsTheInput) {
    fahrzeuge(2);
    auto ds = liste();
    auto* info = neu<DBEdit>();
    auto* pool = neu<DBCheckBox>(QString("Pool"));
    info->binden(ds.get(), "INFO");
    info->bindung().setDialogdienst(&dialoge);
    pool->binden(ds.get(), "POOLFAHRZEUG");
    FB_OK(ds->oeffnen());

    bool sperren = true;
    // The rule runs before the row goes into edit state, and throwing Abbruch stops that. It reads
    // sperren through a reference, so the test can lift the block later without a new rule.
    ds->regel(Dataset::Ereignis::VorBearbeiten, [&](Dataset&) {
        if (sperren)
            throw Abbruch{};
    });
    QTest::keyClicks(info, "abc");
    pool->click();
    // Both controls had already reacted to the input; as the edit did not start they have to go
    // back to the values of the row.
    EXPECT_EQ(ds->zustand(), Z::Anzeigen);
    EXPECT_EQ(info->text(), "Fahrzeug 0");
    EXPECT_FALSE(pool->isChecked());
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()); // the rule has its own message

    // Another workstation deleted the row: the error is shown, nothing typed.
    sperren = false;
    FB_OK(db.haupt().execute("DELETE FROM STAMMDATEN WHERE KENNZEICHEN = 'K-000'"));
    QTest::keyClick(info, Qt::Key_A);
    // Starting to edit finds that K-000 is gone. Unlike Abbruch this is an error and is shown, and
    // the control then stands on the remaining vehicle without the typed letter.
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_EQ(ds->zustand(), Z::Anzeigen);
    EXPECT_EQ(info->text(), "Fahrzeug 1");
}

TEST_F(DBWidgetsTest, FirstKeystrokeOnAnEmptyListStartsANewRow) {
    auto ds = liste();
    auto* kennzeichen = neu<DBEdit>();
    kennzeichen->binden(ds.get(), "KENNZEICHEN");
    FB_OK(ds->oeffnen());
    // The first letter triggers the insert, which loads an empty row into the controls. That
    // letter must survive, so the full text is expected afterwards.
    QTest::keyClicks(kennzeichen, "M-NEU 1");
    EXPECT_EQ(ds->zustand(), Z::Einfuegen);
    EXPECT_EQ(kennzeichen->text(), "M-NEU 1");
    FB_OK(ds->speichern());
    EXPECT_EQ(gespeichert("M-NEU 1", "KENNZEICHEN").toString(), "M-NEU 1");
}

TEST_F(DBWidgetsTest, CheckBoxStoresJAndN) {
    fahrzeuge(2);
    FB_OK(
        db.haupt().execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J' WHERE KENNZEICHEN = 'K-001'"));
    auto ds = liste();
    auto* pool = neu<DBCheckBox>(QString("Poolfahrzeug"));
    pool->binden(ds.get(), "POOLFAHRZEUG");
    FB_OK(ds->oeffnen());
    // NULL counts as not ticked; the N appears only once the user takes a tick away.
    EXPECT_FALSE(pool->isChecked()); // NULL
    pool->click();
    EXPECT_EQ(ds->zustand(), Z::Bearbeiten);
    EXPECT_EQ(ds->text("POOLFAHRZEUG"), "J"); // at once: rules may react to it
    FB_OK(ds->speichern());
    EXPECT_EQ(gespeichert("K-000", "POOLFAHRZEUG").toString(), "J");

    FB_OK(ds->naechster());
    EXPECT_TRUE(pool->isChecked());
    // K-001 was ticked, so the space bar clears it and stores "N", not NULL.
    QTest::keyClick(pool, Qt::Key_Space);
    EXPECT_EQ(ds->text("POOLFAHRZEUG"), "N");
    FB_OK(ds->speichern());
    EXPECT_EQ(gespeichert("K-001", "POOLFAHRZEUG").toString(), "N");
    // Returning to K-000 shows the J saved before, so the tick follows the row and not the last
    // click.
    FB_OK(ds->erster());
    EXPECT_TRUE(pool->isChecked());
}

TEST_F(DBWidgetsTest, ListOnlyAndEditableComboBoxes) {
    fahrzeuge(2);
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET GRUPPE = 'LKW', STANDORT = 'Bonn' "
                             "WHERE KENNZEICHEN = 'K-000'"));
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET GRUPPE = 'Bus' WHERE KENNZEICHEN = 'K-001'"));
    auto ds = liste();
    // The argument decides the kind: false allows entries of the list only, true any text.
    auto* gruppe = neu<DBComboBox>(false);
    auto* standort = neu<DBComboBox>(true);
    gruppe->binden(ds.get(), "GRUPPE");
    standort->binden(ds.get(), "STANDORT");
    // The owner fills the list when it is about to open.
    QStringList orte = {"Aachen"};
    // orte is captured by reference, so each opening offers what the variable holds at that time.
    QObject::connect(standort, &DBComboBox::listeWirdGeoeffnet,
                     [&] { standort->eintraegeSetzen(orte); });
    gruppe->eintraegeSetzen({"PKW", "LKW", "Transporter"});
    FB_OK(ds->oeffnen());
    zeigen();

    EXPECT_EQ(gruppe->currentText(), "LKW");
    EXPECT_EQ(standort->currentText(), "Bonn");
    // The text field inside an editable box takes the length limit of its database field.
    EXPECT_EQ(standort->lineEdit()->maxLength(), 30);

    // List only: the keyboard picks the next entry and hands it over.
    fokus(gruppe);
    // From "LKW" the next entry is "Transporter". The choice is in the dataset at once, without
    // leaving the box.
    QTest::keyClick(gruppe, Qt::Key_Down);
    EXPECT_EQ(ds->zustand(), Z::Bearbeiten);
    EXPECT_EQ(ds->text("GRUPPE"), "Transporter");

    // Editable: any text; refilling the list keeps it.
    fokus(standort);
    standort->lineEdit()->selectAll();
    // The ö is why tippen() is used here instead of QTest::keyClicks().
    tippen(standort, "Köln-Porz");
    QSignalSpy geoeffnet(standort, &DBComboBox::listeWirdGeoeffnet);
    // The new list has "Köln" but not the typed "Köln-Porz"; opening must neither drop the text
    // nor swap it for the similar entry.
    orte = {"Aachen", "Berlin", "Köln"};
    standort->showPopup();
    EXPECT_EQ(geoeffnet.count(), 1);
    EXPECT_EQ(standort->count(), 3);
    EXPECT_EQ(standort->currentText(), "Köln-Porz");
    standort->hidePopup();
    FB_OK(ds->speichern());
    EXPECT_EQ(gespeichert("K-000", "GRUPPE").toString(), "Transporter");
    EXPECT_EQ(gespeichert("K-000", "STANDORT").toString(), "Köln-Porz");
    EXPECT_EQ(standort->count(), 3); // typed text does not become an entry

    // A stored value the list does not offer is shown, not replaced.
    FB_OK(ds->naechster());
    // "Bus" is not among the three entries, so none is selected and the stored value appears as
    // placeholder text.
    EXPECT_EQ(gruppe->currentIndex(), -1);
    EXPECT_EQ(gruppe->placeholderText(), "Bus");
    // Once the list offers the stored value it is selected, and this alone must not start an edit.
    gruppe->eintraegeSetzen({"Bus", "PKW"});
    EXPECT_EQ(gruppe->currentText(), "Bus");
    EXPECT_EQ(ds->zustand(), Z::Anzeigen);
    // Picking the entry already stored changes nothing.
    emit gruppe->activated(0);
    EXPECT_EQ(ds->zustand(), Z::Anzeigen);
    // Changing the index from code does not emit activated, which Qt sends only for a choice by
    // the user; so the test emits it itself.
    gruppe->setCurrentIndex(1);
    emit gruppe->activated(1);
    EXPECT_EQ(ds->text("GRUPPE"), "PKW");
}

TEST_F(DBWidgetsTest, CalendarWritesThePickedDate) {
    fahrzeuge(1);
    auto ds = liste();
    auto* datum = neu<DBDateEdit>();
    datum->binden(ds.get(), "KAUFDATUM");
    datum->bindung().setNurLesen(true);
    FB_OK(ds->oeffnen());
    zeigen();

    datum->kalenderZeigen();
    // The calendar may not have been created yet, so a missing one counts as not shown.
    EXPECT_TRUE(datum->kalender() == nullptr || !datum->kalender()->isVisible());

    datum->bindung().setNurLesen(false);
    // Puts the date into the control only; the calendar has to open on what is shown there, not on
    // the empty field of the row.
    datum->setText("17.05.2024");
    datum->kalenderZeigen();
    ASSERT_NE(datum->kalender(), nullptr);
    EXPECT_TRUE(datum->kalender()->isVisible());
    EXPECT_EQ(datum->kalender()->selectedDate(), QDate(2024, 5, 17));
    // Stands for the user's click on a day: it closes the calendar, starts the edit and hands the
    // date over at once, without a change of focus.
    emit datum->kalender()->clicked(QDate(2024, 6, 3));
    EXPECT_FALSE(datum->kalender()->isVisible());
    EXPECT_EQ(ds->zustand(), Z::Bearbeiten);
    EXPECT_EQ(ds->wert("KAUFDATUM").toDate(), QDate(2024, 6, 3));
    EXPECT_EQ(datum->text(), "03.06.2024");
}

TEST_F(DBWidgetsTest, MemoKeepsItsLimit) {
    fahrzeuge(1);
    auto ds = liste();
    auto* memo = neu<DBMemo>();
    auto* kurz = neu<DBMemo>();
    memo->binden(ds.get(), "MEMO");
    kurz->binden(ds.get(), "KENNZEICHEN"); // a text field limits by its size
    FB_OK(ds->oeffnen());
    // The memo field brings no limit, reported as 0.
    EXPECT_EQ(memo->maximaleLaenge(), 0);
    EXPECT_EQ(kurz->maximaleLaenge(), 30);

    // "Notiz 0", the line break and "zweite Zeile" are 20 characters, so a limit of 25 leaves room
    // for five: of the nine typed digits 12345 remain.
    memo->setMaximaleLaenge(25);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "123456789");
    EXPECT_EQ(memo->toPlainText(), "Notiz 0\nzweite Zeile12345");
    // A paste over the last three characters brings only three.
    QTextCursor c = memo->textCursor();
    // The selected "345" will be replaced, which frees three places; of "abcdef" only "abc" fits.
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
    memo->setTextCursor(c);
    QApplication::clipboard()->setText("abcdef");
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), "Notiz 0\nzweite Zeile12abc");
    memo->moveCursor(QTextCursor::End);
    // The text is full at 25 characters, so inserting from code adds nothing.
    memo->insertPlainText("xyz");
    EXPECT_EQ(memo->toPlainText(), "Notiz 0\nzweite Zeile12abc");
    FB_OK(ds->speichern());
    EXPECT_EQ(gespeichert("K-000", "MEMO").toString(), "Notiz 0\nzweite Zeile12abc");
}

// --- Navigator --------------------------------------------------------------------

TEST_F(DBWidgetsTest, NavigatorButtonsFollowTheState) {
    fahrzeuge(3);
    auto ds = liste();
    DBNavigator nav;
    nav.binden(ds.get());
    // Letters: first, prior, next, last, insert, delete, post, cancel, refresh.
    auto knoepfe = [&] {
        QString s;
        // The letter is picked by the number of the button, so the string must follow the order of
        // the enum: number 6 is S, for post.
        for (int k = 0; k < DBNavigator::AnzahlKnoepfe; ++k)
            s += nav.knopf(static_cast<DBNavigator::Knopf>(k))->isEnabled() ? "FPNLIDSCR"[k] : '-';
        return s;
    };
    struct Schritt {
        const char* was;
        std::function<void()> tun;
        const char* erwartet;
    };
    // Each step starts where the one before ended. Inserting on the last row puts the new row in
    // front of it, so there is again a row to go to, and next and last are enabled; cancelling
    // takes that away.
    const Schritt schritte[] = {
        {"closed", [] {}, "---------"},
        {"first row", [&] { ds->oeffnen(); }, "--NLID--R"},
        {"middle", [&] { ds->naechster(); }, "FPNLID--R"},
        {"last", [&] { ds->letzter(); }, "FP--ID--R"},
        {"editing", [&] { ds->bearbeiten(); }, "FP--IDSCR"},
        {"inserting", [&] { ds->einfuegen(); }, "FPNLIDSCR"},
        {"cancelled", [&] { ds->abbrechen(); }, "FP--ID--R"},
        {"read-only",
         [&] {
             ds->schliessen();
             ds->setNurLesen(true);
             ds->oeffnen();
         },
         "--NL----R"},
        {"empty",
         [&] {
             ds->schliessen();
             ds->setNurLesen(false);
             // A query without a match: only inserting and refreshing make sense on an empty list.
             ds->setSql("SELECT * FROM STAMMDATEN WHERE KENNZEICHEN = 'keins'");
             ds->oeffnen();
         },
         "----I---R"},
    };
    for (const Schritt& s : schritte) {
        FB_OK(s.tun());
        EXPECT_EQ(knoepfe(), s.erwartet) << s.was;
    }
}

TEST_F(DBWidgetsTest, NavigatorButtonsActOnTheDataset) {
    fahrzeuge(3);
    auto ds = liste();
    DBNavigator nav;
    nav.binden(ds.get());
    FB_OK(ds->oeffnen());
    auto klick = [&](DBNavigator::Knopf k) { nav.knopf(k)->click(); };
    // The four moves go to rows 2, 1, 0 and 1, so each button is seen to change the position.
    klick(DBNavigator::Letzter);
    EXPECT_EQ(ds->aktuelleZeile(), 2);
    klick(DBNavigator::Vorheriger);
    EXPECT_EQ(ds->aktuelleZeile(), 1);
    klick(DBNavigator::Erster);
    EXPECT_EQ(ds->aktuelleZeile(), 0);
    klick(DBNavigator::Naechster);
    EXPECT_EQ(ds->aktuelleZeile(), 1);
    klick(DBNavigator::Einfuegen);
    EXPECT_EQ(ds->zustand(), Z::Einfuegen);
    klick(DBNavigator::Abbrechen);
    EXPECT_EQ(ds->zustand(), Z::Anzeigen);
    // Changes the current row behind the dataset's back; only the refresh button can bring "fremd"
    // into view.
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET INFO = 'fremd' WHERE KENNZEICHEN = 'K-001'"));
    klick(DBNavigator::Aktualisieren);
    EXPECT_EQ(ds->text("INFO"), "fremd");
    EXPECT_EQ(nav.knopf(DBNavigator::Erster)->toolTip(), "Erster Datensatz");
}

TEST_F(DBWidgetsTest, NavigatorDeleteAsksOnceOrIsIntercepted) {
    fahrzeuge(3);
    auto ds = liste();
    DBNavigator nav;
    nav.binden(ds.get());
    nav.setDialogdienst(&dialoge);
    // The hints are assigned in the order of the buttons, so the sixth text belongs to delete.
    nav.setHinweise({"1", "2", "3", "4", "5", "Fahrzeug löschen", "7", "8", "9"});
    FB_OK(ds->oeffnen());
    auto anzahl = [&] {
        return fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM STAMMDATEN").toInt();
    };
    EXPECT_EQ(nav.knopf(DBNavigator::Loeschen)->toolTip(), "Fahrzeug löschen");

    // One answer for each click: the first refuses and leaves three rows, the second agrees and
    // leaves two.
    dialoge.antworten << Antwort::Nein << Antwort::Ja;
    nav.knopf(DBNavigator::Loeschen)->click();
    EXPECT_EQ(anzahl(), 3);
    nav.knopf(DBNavigator::Loeschen)->click();
    EXPECT_EQ(anzahl(), 2);
    EXPECT_EQ(dialoge.gezeigt.size(), 2);
    EXPECT_EQ(dialoge.gezeigt[0].knoepfe, Knoepfe::JaNein);

    // The window takes delete over: the navigator neither asks nor deletes.
    QList<DBNavigator::Knopf> gemeldet;
    // The signal comes before the action, and the navigator reads the flag after the handler
    // returns. Delete is held back this way; for next the flag is false and the move takes place.
    QObject::connect(&nav, &DBNavigator::vorAktion, [&](DBNavigator::Knopf k, bool* abfangen) {
        gemeldet << k;
        *abfangen = k == DBNavigator::Loeschen;
    });
    dialoge.leeren();
    nav.knopf(DBNavigator::Loeschen)->click();
    nav.knopf(DBNavigator::Naechster)->click();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_EQ(anzahl(), 2);
    EXPECT_EQ(gemeldet, QList<DBNavigator::Knopf>({DBNavigator::Loeschen, DBNavigator::Naechster}));
    // After the deletion the list stood on row 0; the click on next went through and moved it to
    // row 1.
    EXPECT_EQ(ds->aktuelleZeile(), 1);
}

} // namespace
