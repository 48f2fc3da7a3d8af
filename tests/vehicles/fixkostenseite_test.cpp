// The sub-page "Fixkosten": current amounts with their key filter and
// captions, older sums saved for a chosen month (one per month, replaced
// only after asking and never lost on a failing insert), deleting them,
// and the month dialog.

#include "base/Format.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "support/gui/Hauptfenstertest.h"
#include "ui/DBWidgets.h"
#include "vehicles/gui/FixkostenMonatFormular.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Works on vehicle B-ZZ 9, whose amounts add up to 1200 + 300.5 = 1500.5 at the start. A row in
// FIXKOSTEN keeps one such sum together with the month up to which it was valid.
class FixkostenSeiteTest : public Hauptfenstertest {
protected:
    void vorbereiten() override {
        FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET FIXKOSTEN1 = 1200, FIXKOSTEN2 = 300.5 "
                                 "WHERE KENNZEICHEN = 'B-ZZ 9'"));
        // Sums of a million and more are refused by the database: an insert
        // that fails after the month's old sum was deleted.
        FB_OK(db.haupt().execute(
            "ALTER TABLE FIXKOSTEN ADD CONSTRAINT TEST_KLEINE_SUMME CHECK (KOSTEN < 1000000)"));
    }
    // The window has to exist before its page can be chosen, so the base goes first.
    void fensterOeffnen() override {
        Hauptfenstertest::fensterOeffnen();
        w<QTabWidget>("PageCtrlStammdaten")->setCurrentWidget(w<QWidget>("TabSheetFixkosten"));
        QApplication::processEvents();
    }
    QToolButton* knopf(const char* name) { return w<QToolButton>(name); }
    // Clicks knopf; the month dialog that opens gets monat and is closed
    // with "Ok", or with its close box when schliessfeld.
    void mitMonat(QToolButton* k, int monat, bool schliessfeld = false) {
        // Stays false when no month dialog appeared, which makes the helper fail at its end.
        bool gezeigt = false;
        // click() returns only when the modal dialog is closed, so the work on the dialog is
        // queued before it. The timer fires in the dialog's own event loop, while the captured
        // locals are still alive.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFixkostenMonatFormular*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            gezeigt = true;
            EXPECT_EQ(d->windowTitle(), "Fixkostensumme gültig bis Monat");
            auto* box = steuerelement<QComboBox>(d, "CmbBoxMonatGueltigBis");
            // Read before the month is changed, so that a test can check what the dialog proposed.
            vorauswahl = box->currentText().toInt();
            // The entries are the months in order: month 6 has index 5.
            box->setCurrentIndex(monat - 1);
            if (schliessfeld)
                d->close();
            else
                steuerelement<QToolButton>(d, "SpeedBtnMonatGueltigBisSchliessen")->click();
        });
        k->click();
        EXPECT_TRUE(gezeigt);
    }
    void sichern(int monat) { mitMonat(knopf("SpeedBtnFixkostenAltSpeichern"), monat); }
    // Joins the rows into one text, a row for 400 giving "400@" and the ISO date. The cast drops
    // the cents, so this suits whole sums.
    QString zeilen() {
        return wert(
            "SELECT LIST(CAST(KOSTEN AS INTEGER) || '@' || GUELTIG_DATUM, ';') FROM FIXKOSTEN");
    }
    // A month is stored as its 15th day in the current year.
    QDate monatsdatum(int monat) { return QDate(QDate::currentDate().year(), monat, 15); }
    // Stores a sum past the month dialog, with an old SPEICHERDATUM. The refresh is needed because
    // the data set does not see a row inserted by a separate statement.
    void alteSumme(int monat, double kosten) {
        FB_OK(dm->ZConMain().execute(
            "INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN, GUELTIG_DATUM, SPEICHERDATUM) VALUES "
            "('B-ZZ 9', :K, :G, '2020-01-01')",
            {{"K", fb::Value(kosten)}, {"G", fb::Value(monatsdatum(monat))}}));
        dm->ZQueryFixkosten.aktualisieren();
    }
    int vorauswahl = 0;
};

TEST_F(FixkostenSeiteTest, CaptionsHeadingsAndGridColumns) {
    EXPECT_EQ(knopf("SpeedBtnFixkostenSpeichern")->text(), "&Speichern");
    EXPECT_EQ(knopf("SpeedBtnFixkostenAltSpeichern")->text(), "Akt.-->Ältere &Fixkosten sichern");
    EXPECT_EQ(knopf("SpeedBtnFixkostenAltSpeichern")->toolTip(),
              "Sichern Sie die bisherige Fixkostensumme vor einer Änderung der Fixkosten");
    EXPECT_EQ(knopf("SpeedBtnFixkostenLoeschen")->toolTip(),
              "Löschen Sie nach einer Sicherheitsabfrage den markierten \"Ältere "
              "FixKosten\"-Datensatz");
    // Names from the settings; the default where a name is empty.
    EXPECT_EQ(w<QLabel>("LblFixkosten1")->text(), "Kfz-Steuer");
    FB_OK(dm->ZConMain().execute("UPDATE SYSTEM SET NAME_KFZFIXKOSTEN10 = NULL"));
    // The settings are read again after the direct UPDATE, before the window builds its captions
    // anew.
    dm->ZTblSystem.aktualisieren();
    neuStarten();
    EXPECT_EQ(w<QLabel>("LblFixkosten10")->text(), "Fixkosten10");
    // The 300.5 from vorbereiten(), shown with a decimal comma and two places.
    EXPECT_EQ(w<DBEdit>("DBEditFixkosten2")->text(), "300,50");
    auto* grid = w<DBGrid>("DBGridAlteFixkosten");
    EXPECT_EQ(grid->focusPolicy(), Qt::ClickFocus);
    QStringList titel;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        titel << grid->spaltentitel(i);
    EXPECT_EQ(titel, QStringList({"FIXKOSTENSUMME", "GÜLTIG BIS", "GESPEICHERT AM"}));
}

// The sum comes from the amounts of the vehicle, here 1200 and 300.5. The chosen month goes into
// GUELTIG_DATUM and today's date into SPEICHERDATUM.
TEST_F(FixkostenSeiteTest, SumOfTheAmountsSavedForTheChosenMonth) {
    sichern(6);
    EXPECT_EQ(vorauswahl, QDate::currentDate().month()); // opens on the current month
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(wert("SELECT COUNT(*) FROM FIXKOSTEN"), "1");
    EXPECT_EQ(wert("SELECT KOSTEN FROM FIXKOSTEN").toDouble(), 1500.5);
    EXPECT_EQ(fb::queryValue(dm->ZConMain(), "SELECT GUELTIG_DATUM FROM FIXKOSTEN").toDate(),
              monatsdatum(6));
    EXPECT_EQ(fb::queryValue(dm->ZConMain(), "SELECT SPEICHERDATUM FROM FIXKOSTEN").toDate(),
              QDate::currentDate());
    auto* grid = w<DBGrid>("DBGridAlteFixkosten");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "1500,50");
    // The grid shows month and year only, so the stored 15th of June reads "06." and the year.
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(),
              QStringLiteral("06.%1").arg(QDate::currentDate().year()));
    // The current amounts are not touched.
    EXPECT_EQ(wert("SELECT FIXKOSTEN1 FROM STAMMDATEN WHERE KENNZEICHEN = 'B-ZZ 9'").toDouble(),
              1200.0);
}

// The close box does not cancel: the sum is still saved, for the month that the box showed last.
TEST_F(FixkostenSeiteTest, ClosingTheMonthDialogKeepsTheShownMonth) {
    mitMonat(knopf("SpeedBtnFixkostenAltSpeichern"), 12, true);
    EXPECT_EQ(fb::queryValue(dm->ZConMain(), "SELECT GUELTIG_DATUM FROM FIXKOSTEN").toDate(),
              monatsdatum(12));
}

// Nein keeps the 999, Ja replaces it by 1500.5. The count stays 1 both times, so the old sum is
// replaced and not joined by a second one.
TEST_F(FixkostenSeiteTest, SameMonthAsksBeforeReplacing) {
    alteSumme(6, 999);
    dialoge.antworten.enqueue(Antwort::Nein);
    sichern(6);
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(1432)});
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Bestaetigung);
    EXPECT_EQ(wert("SELECT COUNT(*) FROM FIXKOSTEN"), "1");
    EXPECT_EQ(wert("SELECT KOSTEN FROM FIXKOSTEN").toDouble(), 999.0);

    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Ja);
    sichern(6);
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(1432)});
    EXPECT_EQ(wert("SELECT COUNT(*) FROM FIXKOSTEN"), "1");
    EXPECT_EQ(wert("SELECT KOSTEN FROM FIXKOSTEN").toDouble(), 1500.5);
    EXPECT_EQ(w<DBGrid>("DBGridAlteFixkosten")->model()->rowCount(), 1);

    // Another month is simply added.
    dialoge.leeren();
    // Month 5 has no sum yet, so no question comes up.
    sichern(5);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_EQ(wert("SELECT COUNT(*) FROM FIXKOSTEN"), "2");
}

// FIXKOSTEN3 lifts the sum to 1200 + 300.5 + 2000000 = 2001500.5, which the constraint from
// vorbereiten() refuses. Deleting the old sum and inserting the new one must therefore succeed or
// be undone together, or the 999 would be lost.
TEST_F(FixkostenSeiteTest, FailingInsertKeepsTheMonthsOldSum) {
    alteSumme(3, 999);
    FB_OK(dm->ZConMain().execute(
        "UPDATE STAMMDATEN SET FIXKOSTEN3 = 2000000 WHERE KENNZEICHEN = 'B-ZZ 9'"));
    // The page adds up the values held by the data set, so the direct UPDATE has to be read in
    // first.
    dm->ZQueryStammdaten.aktualisieren();
    dialoge.antworten.enqueue(Antwort::Ja);
    sichern(3);
    EXPECT_EQ(wert("SELECT COUNT(*) FROM FIXKOSTEN"), "1");
    EXPECT_EQ(wert("SELECT KOSTEN FROM FIXKOSTEN").toDouble(), 999.0);
    // After the failure the data set must not be left in an insert or edit state.
    EXPECT_EQ(dm->ZQueryFixkosten.zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_EQ(w<DBGrid>("DBGridAlteFixkosten")->model()->rowCount(), 1);
}

// Without a row there is nothing to ask about, so message 1433 is plain information. With rows,
// message 1430 asks first.
TEST_F(FixkostenSeiteTest, DeleteAsksAndNeedsARow) {
    knopf("SpeedBtnFixkostenLoeschen")->click();
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(1433)});
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Information);

    alteSumme(2, 100);
    alteSumme(4, 400);
    dialoge.leeren();
    // Makes the row with 100 current, so that it is known which of the two has to go.
    ASSERT_TRUE(dm->ZQueryFixkosten.suchen("KOSTEN", fb::Value(100.0)));
    dialoge.antworten.enqueue(Antwort::Nein);
    knopf("SpeedBtnFixkostenLoeschen")->click();
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(1430)});
    EXPECT_EQ(wert("SELECT COUNT(*) FROM FIXKOSTEN"), "2");
    dialoge.antworten.enqueue(Antwort::Ja);
    knopf("SpeedBtnFixkostenLoeschen")->click();
    EXPECT_EQ(zeilen(), QStringLiteral("400@%1").arg(monatsdatum(4).toString(Qt::ISODate)));
}

TEST_F(FixkostenSeiteTest, SaveWithNothingToSaveInformsAndLettersAreSwallowed) {
    // Nothing has been changed yet, so the button answers with message 1434.
    knopf("SpeedBtnFixkostenSpeichern")->click();
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(1434)});

    dialoge.leeren();
    // Lifts the write protection so that the typed keys reach the field.
    fenster->StammdatenSchreibschutzSetzen(false);
    auto* e = w<DBEdit>("DBEditFixkosten4");
    e->setFocus();
    // The field takes the digits and the comma and swallows the letters, which leaves 12,5.
    QTest::keyClicks(e, "ab1x2,5q");
    EXPECT_EQ(e->text(), "12,5");
    knopf("SpeedBtnFixkostenSpeichern")->click();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(wert("SELECT FIXKOSTEN4 FROM STAMMDATEN WHERE KENNZEICHEN = 'B-ZZ 9'").toDouble(),
              12.5);
}

// The typed 99,5 is not saved, yet it counts: 1200 + 300.5 + 99.5 = 1600.
TEST_F(FixkostenSeiteTest, UnsavedAmountsCountInTheSum) {
    fenster->StammdatenSchreibschutzSetzen(false);
    auto* e = w<DBEdit>("DBEditFixkosten3");
    e->setFocus();
    QTest::keyClicks(e, "99,5");
    sichern(1);
    EXPECT_EQ(wert("SELECT KOSTEN FROM FIXKOSTEN").toDouble(), 1600.0);
}

} // namespace
