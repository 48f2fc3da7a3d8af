// The appointment details of a slot, opened from the due-date window: the
// prefilled free field, the calendar and time lists, Enter as Tab, saving,
// deleting, printing, and a failed save that keeps the former details. The
// calendar window and the main window's commands for the due-date window.

#include "duedates/gui/KalenderFormular.h"
#include "duedates/gui/TerminInfoDlg.h"
#include "reports/Berichtsdaten.h"
#include "support/gui/Hauptfenstertest.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "Terminfenstertest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace termintest;
using Ausgabe = AufgezeichneterBericht::Ausgabe;

class TerminInfoDlgTest : public TerminverwaltungsFormularTest {
protected:
    // Opens the details of the selected cell; handlung runs in the dialog
    // and must close it.
    void details(const QString& kz, const QString& feld,
                 const std::function<void(TTerminInfoDlg*)>& handlung) {
        // The button acts on the selected cell, so the selection has to come first.
        zelle(kz, feld);
        // The click doesn't return while the modal dialog is open, which is why the checks are
        // handed in to run inside it.
        imModalenDialog<TTerminInfoDlg>([&] { klick("ToolBtnTerminInfo"); }, handlung);
    }
    template <typename T> static T* in(TTerminInfoDlg* d, const QString& name) {
        return steuerelement<T>(d, name);
    }
    static void knopf(TTerminInfoDlg* d, const QString& name) {
        QTest::mouseClick(in<QToolButton>(d, name), Qt::LeftButton);
    }
    QString info(const QString& kz, const QString& spalte, const QString& feld) {
        // The placeholders are numbered by argument and not by position: info("K-MM 5",
        // "TERMIN28", "FREIFELD2") selects FREIFELD2 from the row of that plate and slot.
        return wert(QStringLiteral("SELECT %3 FROM TERMININFO WHERE KENNZEICHEN = '%1' AND "
                                   "TERMINNAME = '%2'")
                        .arg(kz, spalte, feld));
    }
    // The closed dialog remains a child of the window, so its result can still be read. Needs an
    // earlier details(), as findChild() gives null without a dialog.
    int ergebnis() { return fenster->findChild<TTerminInfoDlg*>()->result(); }
};

TEST_F(TerminInfoDlgTest, NewDetailsPrefillFreeFieldOneAndSavingMarksTheSlot) {
    const QString faellig = datum(heute.addDays(-20));
    const QString beschreibung = wert("SELECT INFO FROM STAMMDATEN WHERE KENNZEICHEN = 'B-ZZ 9'");
    details("B-ZZ 9", "TERMIN26", [&](TTerminInfoDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Termin-Informationen");
        EXPECT_EQ(in<QLabel>(d, "LblTerminInfo")->text(),
                  "Fahrzeug: B-ZZ 9   HU-Termin: " + faellig);
        EXPECT_EQ(in<QLabel>(d, "LblTerminInfo_Info")->text(), beschreibung);
        EXPECT_EQ(in<QLineEdit>(d, "EditTerminInfoFreifeld1")->text(), "HU-Termin");
        EXPECT_EQ(in<QLineEdit>(d, "EditTerminInfoFreifeld2")->text(), "");
        EXPECT_EQ(in<QLineEdit>(d, "EditWerkstattTermin")->text(), "");
        auto* zeit = in<QComboBox>(d, "CmbBoxUhrzeit");
        EXPECT_EQ(zeit->currentIndex(), 0);
        // One empty entry plus the half hours from 6:00 to 20:00: 14 hours give 28 steps and so 29
        // times, 30 entries in all, with 20:00 at index 29.
        ASSERT_EQ(zeit->count(), 30);
        EXPECT_EQ(zeit->itemText(0), "");
        EXPECT_EQ(zeit->itemText(1), "6:00");
        EXPECT_EQ(zeit->itemText(2), "6:30");
        EXPECT_EQ(zeit->itemText(29), "20:00");
        EXPECT_TRUE(in<QRadioButton>(d, "RadioBtnWerkstattTerminVon")->isChecked());
        EXPECT_EQ(in<QCalendarWidget>(d, "MonthCalendarTerminInfo")->selectedDate(), heute);
        // Closing with this button is what saves; the dialog ends with Accepted and the prefilled
        // text is stored although nobody typed anything.
        knopf(d, "ToolBtnSchliessen");
    });
    EXPECT_EQ(ergebnis(), QDialog::Accepted);
    EXPECT_EQ(info("B-ZZ 9", "TERMIN26", "FREIFELD1"), "HU-Termin");
    // The details also keep the due value they were made for, as plain text without the marker.
    EXPECT_EQ(info("B-ZZ 9", "TERMIN26", "TERMINWERT"), faellig);
    // The asterisk belongs to the window's own query; it marks a slot with details and is no part
    // of the date in STAMMDATEN.
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN26"), "*" + faellig);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
}

TEST_F(TerminInfoDlgTest, CalendarDoubleClickFillsFromOrToAndTheClearButtonEmptiesBoth) {
    const QDate a = heute.addDays(3), b = heute.addDays(4);
    details("B-ZZ 9", "TERMIN27", [&](TTerminInfoDlg* d) {
        auto* kal = in<QCalendarWidget>(d, "MonthCalendarTerminInfo");
        EXPECT_EQ(kal->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
        kal->setSelectedDate(a);
        // Selecting a day fills nothing. QCalendarWidget sends activated on a double click or
        // Enter, so the test emits it itself.
        emit kal->activated(a);
        // The radio buttons decide which of the two fields the next activated day goes to.
        in<QRadioButton>(d, "RadioBtnWerkstattTerminBis")->setChecked(true);
        kal->setSelectedDate(b);
        emit kal->activated(b);
        EXPECT_EQ(in<QLineEdit>(d, "EditWerkstattTermin")->text(), datum(a));
        EXPECT_EQ(in<QLineEdit>(d, "EditWerkstattTerminBis")->text(), datum(b));
        // The field can't be typed into, so its text always comes from the calendar in the fixed
        // date format.
        EXPECT_TRUE(in<QLineEdit>(d, "EditWerkstattTermin")->isReadOnly());
        in<QComboBox>(d, "CmbBoxUhrzeit")->setCurrentText("7:30");
        in<QComboBox>(d, "CmbBoxUhrzeitBis")->setCurrentText("16:00");

        // One button empties both dates and both times; index 0 is the lists' empty entry.
        QTest::mouseClick(in<QPushButton>(d, "BtnWerkstattTerminLoeschen"), Qt::LeftButton);
        EXPECT_EQ(in<QLineEdit>(d, "EditWerkstattTermin")->text(), "");
        EXPECT_EQ(in<QLineEdit>(d, "EditWerkstattTerminBis")->text(), "");
        EXPECT_EQ(in<QComboBox>(d, "CmbBoxUhrzeit")->currentIndex(), 0);
        EXPECT_EQ(in<QComboBox>(d, "CmbBoxUhrzeitBis")->currentIndex(), 0);

        // "To" was still chosen, so the target has to be switched back, or the day would land in
        // the other field.
        in<QRadioButton>(d, "RadioBtnWerkstattTerminVon")->setChecked(true);
        emit kal->activated(b);
        in<QComboBox>(d, "CmbBoxUhrzeit")->setCurrentText("7:30");
        knopf(d, "ToolBtnSchliessen");
    });
    EXPECT_EQ(info("B-ZZ 9", "TERMIN27", "TERMIN_VEREINBART"), datum(b));
    EXPECT_EQ(info("B-ZZ 9", "TERMIN27", "UHRZEIT_VEREINBART"), "7:30");
    // What was cleared is also stored empty, so no earlier "to" date is left behind.
    EXPECT_EQ(info("B-ZZ 9", "TERMIN27", "TERMIN_VEREINBART_BIS"), "");
}

TEST_F(TerminInfoDlgTest, EnterMovesToTheNextControlExceptInTheMemo) {
    details("B-ZZ 9", "TERMIN26", [&](TTerminInfoDlg* d) {
        auto* feld = in<QLineEdit>(d, "EditTerminInfoFreifeld1");
        feld->setFocus();
        // In a dialog Return would normally press the default button. Here it must move the focus
        // on and leave the dialog open.
        QTest::keyClick(feld, Qt::Key_Return);
        EXPECT_NE(d->focusWidget(), feld);
        EXPECT_TRUE(d->isVisible()); // swallowed, no default button pressed
        auto* memo = in<QPlainTextEdit>(d, "MemoTerminInfo");
        memo->setFocus();
        QTest::keyClicks(memo, "eins");
        // In the memo Return has to stay a line break, and the focus must not leave it.
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "zwei");
        EXPECT_EQ(memo->toPlainText(), "eins\nzwei");
        EXPECT_EQ(d->focusWidget(), memo);
        knopf(d, "ToolBtnSchliessen");
    });
    // The line break survives saving, so the stored memo has two lines.
    EXPECT_EQ(info("B-ZZ 9", "TERMIN26", "TERMINMEMO"), "eins\nzwei");
}

TEST_F(TerminInfoDlgTest, DeleteDeclinedClosesWith99AndKeepsDetailsAndMarker) {
    dialoge.antworten.enqueue(Antwort::Nein);
    details("K-MM 5", "TERMIN28", [&](TTerminInfoDlg* d) { knopf(d, "ToolBtnLoeschen"); });
    // The result is the same whether or not the question was accepted, so a caller can't conclude
    // from it that the details are gone.
    EXPECT_EQ(ergebnis(), TTerminInfoDlg::kGeloescht);
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(550)});
    EXPECT_EQ(infos("K-MM 5", "TERMIN28"), 1);
    EXPECT_EQ(zellentext("K-MM 5", "TERMIN28"), "*" + datum(heute));

    dialoge.leeren();
    // Nothing is queued now, so the question is accepted and the row is deleted.
    details("K-MM 5", "TERMIN28", [&](TTerminInfoDlg* d) { knopf(d, "ToolBtnLoeschen"); });
    EXPECT_EQ(ergebnis(), TTerminInfoDlg::kGeloescht);
    EXPECT_EQ(infos("K-MM 5", "TERMIN28"), 0);
    // The marker goes with the details, while the due date itself stays.
    EXPECT_EQ(zellentext("K-MM 5", "TERMIN28"), datum(heute));
}

TEST_F(TerminInfoDlgTest, StoredRowIsShownAndATimeNotInTheListIsStoredEmpty) {
    // The fixture has already stored details for this slot, so the update finds a row to change.
    FB_OK(dm->ZConMain().execute(
        "UPDATE TERMININFO SET UHRZEIT_VEREINBART = '7:15', UHRZEIT_VEREINBART_BIS = '8:00', "
        "FREIFELD1 = 'Werkstatt Nord', FREIFELD3 = 'drei', TERMINMEMO = 'Reifen mitbringen' "
        "WHERE KENNZEICHEN = 'K-MM 5'"));
    details("K-MM 5", "TERMIN28", [&](TTerminInfoDlg* d) {
        // 7:15 lies between the half hours on offer, so the list has no match and shows index -1,
        // whereas 8:00 is found.
        EXPECT_EQ(in<QComboBox>(d, "CmbBoxUhrzeit")->currentIndex(), -1);
        EXPECT_EQ(in<QComboBox>(d, "CmbBoxUhrzeitBis")->currentText(), "8:00");
        EXPECT_EQ(in<QLineEdit>(d, "EditTerminInfoFreifeld1")->text(), "Werkstatt Nord");
        EXPECT_EQ(in<QLineEdit>(d, "EditTerminInfoFreifeld3")->text(), "drei");
        EXPECT_EQ(in<QLineEdit>(d, "EditWerkstattTermin")->text(), datum(heute.addDays(1)));
        EXPECT_EQ(in<QPlainTextEdit>(d, "MemoTerminInfo")->toPlainText(), "Reifen mitbringen");
        // With an agreed day stored, the calendar opens on it and not on today, as it does for new
        // details.
        EXPECT_EQ(in<QCalendarWidget>(d, "MonthCalendarTerminInfo")->selectedDate(),
                  heute.addDays(1));
        knopf(d, "ToolBtnSchliessen");
    });
    // Saving takes the time from the list, so merely opening and closing these details drops the
    // 7:15.
    EXPECT_EQ(info("K-MM 5", "TERMIN28", "UHRZEIT_VEREINBART"), "");
    EXPECT_EQ(info("K-MM 5", "TERMIN28", "UHRZEIT_VEREINBART_BIS"), "8:00");
    // Saving replaces the slot's row and doesn't add a second one.
    EXPECT_EQ(infos("K-MM 5", "TERMIN28"), 1);
}

TEST_F(TerminInfoDlgTest, CancelStoresNothingAndPrintSendsOnlyAStoredRowToThePrinter) {
    details("B-ZZ 9", "TERMIN26", [&](TTerminInfoDlg* d) {
        knopf(d, "ToolBtnDrucken"); // nothing stored yet
        EXPECT_TRUE(d->isVisible());
        knopf(d, "ToolBtnAbbrechen");
    });
    EXPECT_EQ(ergebnis(), QDialog::Rejected);
    // The details were visible but not stored, so no print job came about.
    EXPECT_TRUE(berichte.auftraege.empty());
    EXPECT_EQ(infos("B-ZZ 9", "TERMIN26"), 0);

    details("K-MM 5", "TERMIN28", [&](TTerminInfoDlg* d) {
        // Changes a field without saving it, so that the printout can show which of the two states
        // it uses.
        in<QLineEdit>(d, "EditTerminInfoFreifeld2")->setText("nicht gespeichert");
        knopf(d, "ToolBtnDrucken");
        EXPECT_TRUE(d->isVisible());
        // The close box discards changes, unlike the toolbar's close button, which saves them.
        d->close(); // the window's close box: cancel
    });
    EXPECT_EQ(ergebnis(), QDialog::Rejected);
    EXPECT_EQ(info("K-MM 5", "TERMIN28", "FREIFELD2"), "");
    ASSERT_EQ(berichte.auftraege.size(), 1u);
    const Berichtsjob& job = berichte.auftraege[0].job;
    EXPECT_EQ(berichte.auftraege[0].ausgabe, Ausgabe::Drucker);
    EXPECT_TRUE(job.projektpfad.endsWith("TermInfo.lst")) << s(job.projektpfad);
    // A copy is needed because opening and stepping move the source's position and the recorded
    // job is const.
    Tabellendatenquelle daten = job.daten;
    daten.oeffnen();
    // The first step leads to the first row; the one after it must fail, which proves that the
    // report has a single row.
    ASSERT_TRUE(daten.naechster());
    EXPECT_EQ(daten.wert("KENNZEICHEN").toString(), "K-MM 5");
    EXPECT_EQ(daten.wert("FREIFELD2").toString(), ""); // the stored row, not the edit
    EXPECT_FALSE(daten.naechster());
}

TEST_F(TerminInfoDlgTest, AFailedSaveKeepsTheFormerDetails) {
    FB_OK(dm->ZConMain().execute(
        "UPDATE TERMININFO SET FREIFELD2 = 'alt' WHERE KENNZEICHEN = 'K-MM 5'"));
    // Created directly and not through the window, so that the test can give it a due value of its
    // own choosing.
    TTerminInfoDlg d(*dienste);
    // A value too long for TERMINWERT: the insert fails.
    d.setAuswahl({"K-MM 5", "TERMIN28", "Polo", "AU", QString(30, '9')});
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(in<QLineEdit>(&d, "EditTerminInfoFreifeld2")->text(), "alt");
    in<QLineEdit>(&d, "EditTerminInfoFreifeld2")->setText("neu");
    // Calls the save step itself, as no modal loop is running here.
    d.Speichern();
    EXPECT_EQ(dialoge.texte(), QStringList{"Fehler beim Speichern der TerminInfo"});
    // The dialog ends with Accepted even when saving failed. The message is what tells the user,
    // not the result.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(infos("K-MM 5", "TERMIN28"), 1);
    // The old row must outlive the failed insert with its former values; losing it would cost the
    // user the agreed appointment.
    EXPECT_EQ(info("K-MM 5", "TERMIN28", "FREIFELD2"), "alt");
    EXPECT_EQ(info("K-MM 5", "TERMIN28", "TERMIN_VEREINBART"), datum(heute.addDays(1)));
}

TEST_F(TerminverwaltungsFormularTest, CalendarCopiesTheDoubleClickedDayAsTheDueDateCheckReadsIt) {
    menue("Kalender1");
    auto* k = fenster->findChild<TKalenderFormular*>();
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->isVisible());
    EXPECT_EQ(k->windowTitle(), "TEVANO Fuhrpark 2 / Kalender");
    QCalendarWidget* kal = steuerelement<QCalendarWidget>(k, "MonthCalendar");
    EXPECT_EQ(kal->selectedDate(), heute);
    EXPECT_EQ(kal->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    // Day and month have one digit each, so the copied text also shows the padding with zeros.
    const QDate tag(2025, 3, 7);
    kal->setSelectedDate(tag);
    emit kal->activated(tag);
    QString kopie = QGuiApplication::clipboard()->text();
    EXPECT_EQ(kopie, "07.03.2025");
    // The function may rewrite the text it is given, so the text is compared again afterwards: the
    // copied form must already be the normal one.
    ASSERT_TRUE(Terminverwaltung::DatumNormalisieren(kopie));
    EXPECT_EQ(kopie, "07.03.2025");
    EXPECT_EQ(termine::Datumswert(kopie), tag);

    // Closing hides; showing again keeps the month.
    kal->setCurrentPage(2024, 2);
    k->close();
    menue("Kalender1");
    EXPECT_TRUE(k->isVisible());
    // The month paged to is kept; the calendar doesn't jump back to March 2025, the month of the
    // selected day.
    EXPECT_EQ(kal->monthShown(), 2);
    // The second call reuses the first window and doesn't create another.
    EXPECT_EQ(fenster->findChildren<TKalenderFormular*>().size(), 1);
}

// Runs in the main window and without the small fleet of the other tests, so the test makes its
// own vehicle due.
class MainWindowDueDatesTest : public Hauptfenstertest {};

TEST_F(MainWindowDueDatesTest, CheckReportsNoDueVehiclesOrOpensTheDueDateWindow) {
    // Nothing is due yet, so the check answers with a notice and doesn't even create the due-date
    // window.
    w<QAction>("Termineprfen1")->trigger();
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Information);
    EXPECT_TRUE(dialoge.gezeigt[0].text.endsWith("\r" + Meldung(513)))
        << s(dialoge.gezeigt[0].text);
    EXPECT_EQ(fenster->findChildren<TTerminverwaltungsFormular*>().size(), 0);

    // One slot due today is enough to turn the same command's answer from the notice into the
    // window.
    FB_OK(dm->ZConMain().execute("UPDATE STAMMDATEN SET TERMIN26 = :D WHERE KENNZEICHEN = "
                                 "'K-MM 5'",
                                 {{"D", datum(QDate::currentDate())}}));
    dialoge.leeren();
    w<QAction>("Termineprfen1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
    auto* tf = fenster->findChild<TTerminverwaltungsFormular*>();
    ASSERT_TRUE(tf);
    EXPECT_TRUE(tf->isVisible());
    // The window opened by the check counts the one vehicle that was just made due.
    EXPECT_EQ(steuerelement<QLabel>(tf, "LblTerminAnzahl")->text(), "Fahrzeuge: 1");

    tf->close();
    EXPECT_TRUE(w<QAction>("Terminverwaltung1")->isEnabled());
    w<QAction>("Terminverwaltung1")->trigger();
    QApplication::processEvents();
    // The same window comes back after closing: the pointer found earlier is still valid, and the
    // count below stays at one.
    EXPECT_TRUE(tf->isVisible());
    EXPECT_EQ(fenster->findChildren<TTerminverwaltungsFormular*>().size(), 1);

    // The help menu's item (the due-date window's options menu has its own).
    QAction* kalender = steuerelement<QAction>(w<QMenu>("Hilfe1"), "Kalender1");
    EXPECT_TRUE(kalender->isEnabled());
    kalender->trigger();
    // This calendar is looked up beneath the main window, whose help menu opened it.
    auto* k = fenster->findChild<TKalenderFormular*>();
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->isVisible());
}

} // namespace
