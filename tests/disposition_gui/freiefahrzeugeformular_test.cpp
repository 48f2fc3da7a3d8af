// The free pool vehicles window over the free-vehicle computation: the three
// choices with the red group and the booking button, the period check and
// its restore, manual and automatic computation, the times, the vehicle-list
// filter, sorting and searching, booking the selected vehicle through the
// booking dialog and showing it in the main window.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "disposition/Buchungen.h"
#include "disposition/gui/Buchungsbefehle.h"
#include "disposition/gui/DispoFFFormularNeu.h"
#include "disposition/gui/DispositionEingabeFormular.h"
#include "support/Dispobuchung.h"
#include "support/gui/Einzelfenstertest.h"
#include "support/gui/Hauptfenstertest.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Converts for the failure messages, because gtest writes them through a std::ostream, which has
// no output operator for QString.
std::string s(const QString& t) {
    return t.toStdString();
}

// Read once at program start, so the day offsets in all tests count from the same date.
const QDate heute = QDate::currentDate();

void buchung(fb::Connection& c, const QString& kz, const QDateTime& a, const QDateTime& e,
             const QString& besitzer = "TESTPLATZ") {
    testutil::buchungEinfuegen(c, kz, a, e, besitzer);
}

// A moment counted from today: tag(8, 12, 1) is 12:01 on the eighth day from now, and a negative
// plus lies in the past.
QDateTime tag(int plus, int stunde, int minute = 0) {
    return QDateTime(heute.addDays(plus), QTime(stunde, minute));
}

// The pool: B-ZZ 9, K-MM 5, M-AA 1 active pool vehicles; an inactive pool
// vehicle and an active vehicle outside the pool never appear. K-MM 5 is
// booked from day 3, 23:00 to day 4, 08:00.
void poolAnlegen(fb::Connection& h) {
    // The update has no WHERE clause and touches every row, so it has to run before the two
    // inserts. After them it would turn the inactive vehicle and the one outside the pool into
    // active pool vehicles as well.
    FB_OK(h.execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J', FAHRZEUG_AKTIV = 'J'"));
    FB_OK(h.execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, POOLFAHRZEUG, FAHRZEUG_AKTIV) "
                    "VALUES ('A-IN 1', 'stillgelegt', 'J', 'N')"));
    FB_OK(h.execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, POOLFAHRZEUG, FAHRZEUG_AKTIV) "
                    "VALUES ('A-NP 1', 'kein Pool', 'N', 'J')"));
    // The booking crosses midnight late on day 3. A period that ends on day 3 therefore overlaps
    // it when whole days count (until 23:59), but not when the end time is 17:00. Several tests
    // rely on this difference.
    buchung(h, "K-MM 5", tag(3, 23), tag(4, 8), "ANDERER");
}

// Opens the window alone, without the main window, on the pool above. The helpers act on the
// window's own controls and read the result from the dataset, so a test checks the computed rows
// and not what the grid happens to paint.
class FreieFahrzeugeTest : public Einzelfenstertest<TDispoFFFormularNeu> {
protected:
    void vorbereiten() override { poolAnlegen(db.haupt()); }
    void fensterOeffnen() override {
        fenster = std::make_unique<TDispoFFFormularNeu>(*dienste);
        fenster->resize(1100, 700);
        // The window is really shown because the tests ask its controls for isVisible(), which is
        // false as long as a parent is hidden.
        fenster->show();
        QApplication::processEvents();
    }

    Tagesbereichskalender* kalender() {
        return w<Tagesbereichskalender>("DispoFFNeuMonthCalendar");
    }
    // Days from heute + a to heute + b, as two clicks.
    void tage(int a, int b) {
        // The first click starts a new range at day a, the second one, with true, extends it to
        // day b. With automatic computation on, the table already matches the new range when this
        // returns.
        kalender()->tagKlicken(heute.addDays(a), false);
        kalender()->tagKlicken(heute.addDays(b), true);
    }
    // click() emits clicked() as a user's press does, whereas setChecked() would emit toggled()
    // alone.
    void waehlen(const char* name) { w<QRadioButton>(QLatin1String(name))->click(); }
    // The plates of the grid's table, in its order.
    QStringList liste() {
        QStringList kz;
        Dataset& t = dm->ZQueryDispoFFahrzeuge;
        // A closed table yields a marker text instead of an empty list, so a test that expects no
        // vehicles cannot pass merely because nothing was opened.
        if (!t.istOffen())
            return {"(geschlossen)"};
        // The loop runs over the rows fetched so far, so the remaining ones must be fetched first
        // or the list could end early.
        t.allesHolen();
        for (int i = 0; i < t.geholteZeilen(); ++i)
            kz << t.wertIn(i, t.feldIndex("KENNZEICHEN")).toString();
        return kz;
    }
    QString anzahlText() { return w<QLabel>("LblDispoFFAnzahl")->text(); }
    QColor gruppenfarbe() { return fenster->auswahlHintergrund(); }
};

TEST_F(FreieFahrzeugeTest, StartsWithTodayAndThirtyDaysFreeVehiclesAndAutomaticComputation) {
    EXPECT_EQ(kalender()->ersterTag(), heute);
    // Both ends count, so the default range covers 31 days.
    EXPECT_EQ(kalender()->letzterTag(), heute.addDays(30));
    EXPECT_EQ(kalender()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    EXPECT_TRUE(w<QRadioButton>("RadioBtnDispoFFFrei")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("ChkBoxUhrzeitAktiv")->isChecked());
    EXPECT_EQ(w<QCheckBox>("ChkBoxUhrzeitAktiv")->text(), "Uhrzeit inaktiv");
    EXPECT_FALSE(w<QWidget>("PanUhrzeit")->isVisible());
    EXPECT_EQ(w<QTimeEdit>("DateTimePckUhrzeitAnfang")->time(), QTime(8, 0));
    EXPECT_EQ(w<QTimeEdit>("DateTimePckUhrzeitEnde")->time(), QTime(17, 0));
    EXPECT_TRUE(w<QCheckBox>("ChkBoxDispoFFNeuAutomatisch")->isChecked());
    EXPECT_FALSE(w<QPushButton>("BitBtnDispoFFNeuBerechnung")->isVisible());
    EXPECT_EQ(w<QToolButton>("ToolBtnDispoFFNeu")->text(), "Dispo &neu");
    EXPECT_EQ(w<QToolButton>("ToolBtnDispoFFZeigen")->toolTip(),
              "Zeigt das markierte Fahrzeug im HauptFormular");

    // The checks above look at the state after opening. This call requests the computation for the
    // free vehicles explicitly, and the checks below look at its result.
    ASSERT_TRUE(fenster->SteuerungInit(WelcheFahrzeuge::Frei));
    // K-MM 5 is missing because its booking on days 3 and 4 lies inside the default range.
    EXPECT_EQ(liste(), QStringList({"B-ZZ 9", "M-AA 1"}));
    EXPECT_EQ(anzahlText(), "Anzahl Fahrzeuge: 2");
    // With the times switched off the period runs from 00:00 on the first day to 23:59 on the last
    // one.
    const FreiePeriode p{DatumMitUhrzeit(heute, QTime(0, 0)),
                         DatumMitUhrzeit(heute.addDays(30), QTime(23, 59))};
    EXPECT_EQ(fenster->windowTitle(), PeriodenFenstertitel(WelcheFahrzeuge::Frei, p));
    EXPECT_EQ(w<QLabel>("LblDispoFFZeitraum")->text(), "Freie Poolfahrzeuge von " +
                                                           PeriodenZeit(p.beginn) + "  bis  " +
                                                           PeriodenZeit(p.ende));
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
}

TEST_F(FreieFahrzeugeTest, TheThreeChoicesColourTheGroupAndEnableBookingOnlyForFree) {
    // Taken before any choice is made, so that the loop can check that the original colour comes
    // back.
    const QColor normal = gruppenfarbe();
    tage(1, 3); // touches the booking from day 3, 23:00
    // Day 3 counts until 23:59 here, 59 minutes into the booking, so K-MM 5 is not free.
    EXPECT_EQ(liste(), QStringList({"B-ZZ 9", "M-AA 1"}));
    EXPECT_TRUE(w<QToolButton>("ToolBtnDispoFFNeu")->isEnabled());

    // The free vehicles come last although they are the choice at the start: only the way back
    // from a red choice shows that the colour is reset and the booking button enabled again.
    const struct {
        const char* knopf;
        QStringList erwartet;
        bool rot;
        bool neu;
        const char* titel;
    } faelle[] = {
        {"RadioBtnDispoFFReserviert", {"K-MM 5"}, true, false, "Reservierte Poolfahrzeuge von "},
        {"RadioBtnDispoFFAlle",
         {"B-ZZ 9", "K-MM 5", "M-AA 1"},
         true,
         false,
         "Alle Poolfahrzeuge von "},
        {"RadioBtnDispoFFFrei", {"B-ZZ 9", "M-AA 1"}, false, true, "Freie Poolfahrzeuge von "},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.knopf);
        waehlen(f.knopf);
        EXPECT_EQ(liste(), f.erwartet);
        EXPECT_EQ(anzahlText(), "Anzahl Fahrzeuge: " + QString::number(f.erwartet.size()));
        EXPECT_EQ(gruppenfarbe() == QColor(255, 0, 0), f.rot);
        if (!f.rot) {
            // Not being red is not enough, the group must have exactly the colour it had at the
            // start.
            EXPECT_EQ(gruppenfarbe(), normal);
        }
        EXPECT_EQ(w<QToolButton>("ToolBtnDispoFFNeu")->isEnabled(), f.neu);
        EXPECT_TRUE(w<QToolButton>("ToolBtnDispoFFZeigen")->isEnabled());
        EXPECT_TRUE(w<QLabel>("LblDispoFFZeitraum")->text().startsWith(QLatin1String(f.titel)));
    }
}

TEST_F(FreieFahrzeugeTest, WithoutTheRightNoBookingAndAnEmptyResultDisablesTheCommands) {
    dm->werte().Rechte.DispoAendern = false;
    // Days 10 to 12 lie after the only booking, so all three pool vehicles are free and the
    // missing right is the one reason for the disabled booking button.
    tage(10, 12);
    EXPECT_EQ(liste().size(), 3);
    EXPECT_FALSE(w<QToolButton>("ToolBtnDispoFFNeu")->isEnabled());
    EXPECT_TRUE(w<QToolButton>("ToolBtnDispoFFZeigen")->isEnabled());

    // Each change of the right is followed by a new choice, which makes the window compute again
    // before the buttons are checked.
    dm->werte().Rechte.DispoAendern = true;
    waehlen("RadioBtnDispoFFReserviert");
    // The list is empty but not "(geschlossen)": the table stays open when no vehicle matches.
    EXPECT_EQ(liste(), QStringList());
    EXPECT_EQ(anzahlText(), "Anzahl Fahrzeuge: 0");
    // Showing was enabled above even without the right to book, so here it is the empty result
    // that disables it.
    EXPECT_FALSE(w<QToolButton>("ToolBtnDispoFFZeigen")->isEnabled());
    EXPECT_FALSE(w<QToolButton>("ToolBtnDispoFFSuchen")->isEnabled());
    EXPECT_FALSE(w<QToolButton>("ToolBtnDispoFFNeu")->isEnabled());
}

TEST_F(FreieFahrzeugeTest, AnEndNotAfterTheStartBringsThePreviousPeriodBack) {
    tage(1, 3);
    const QString titel = fenster->windowTitle();
    // Switching the times on narrows the period at once, from day 1 00:00 to day 3 23:59 down to
    // day 1 08:00 to day 3 17:00.
    w<QCheckBox>("ChkBoxUhrzeitAktiv")->click();
    EXPECT_EQ(w<QCheckBox>("ChkBoxUhrzeitAktiv")->text(), "Uhrzeit aktiv");
    EXPECT_TRUE(w<QWidget>("PanUhrzeit")->isVisible());
    EXPECT_EQ(fenster->periode().beginn, DatumMitUhrzeit(heute.addDays(1), QTime(8, 0)));
    EXPECT_EQ(fenster->periode().ende, DatumMitUhrzeit(heute.addDays(3), QTime(17, 0)));
    const QString titelMitZeiten = fenster->windowTitle();
    EXPECT_NE(titelMitZeiten, titel);
    // Drops the messages recorded so far, so the lists below hold nothing but what the next steps
    // cause.
    dialoge.leeren();

    // One day, end time equal to the start time.
    kalender()->tagKlicken(heute.addDays(5), false);
    // Day 5 from 08:00 to 17:00 is a valid period and raises no message. It becomes the choice
    // that the refused one falls back to.
    ASSERT_EQ(dialoge.texte(), QStringList({}));
    // Start and end are now both day 5, 08:00. Equal times collide only because the range is a
    // single day; from day 1 to day 3 the end would still be later than the start.
    w<QTimeEdit>("DateTimePckUhrzeitEnde")->setTime(QTime(8, 0));
    ASSERT_EQ(dialoge.texte(), QStringList({Meldung(1504)}));
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    // Back to the last valid choice: day 5 from 08:00 to 17:00.
    EXPECT_EQ(kalender()->ersterTag(), heute.addDays(5));
    EXPECT_EQ(kalender()->letzterTag(), heute.addDays(5));
    EXPECT_EQ(w<QTimeEdit>("DateTimePckUhrzeitEnde")->time(), QTime(17, 0));
    EXPECT_EQ(fenster->periode().ende, DatumMitUhrzeit(heute.addDays(5), QTime(17, 0)));
    // The restored period begins a day after the booking ended on day 4 at 08:00, so K-MM 5 is
    // free too.
    EXPECT_EQ(liste(), QStringList({"B-ZZ 9", "K-MM 5", "M-AA 1"}));
}

TEST_F(FreieFahrzeugeTest, APeriodInThePastWarnsAndStillComputes) {
    // Lies inside the past period checked below. M-AA 1 can only be missing from the result if the
    // computation really ran despite the warning.
    buchung(dm->ZConMain(), "M-AA 1", tag(-9, 10), tag(-9, 11));
    kalender()->setBereich(heute.addDays(-10), heute.addDays(-8));
    // setBereich() only sets the range, and this call computes for it. Exactly one warning is
    // expected from both together.
    fenster->SteuerungInit(WelcheFahrzeuge::Frei);
    ASSERT_EQ(dialoge.texte(), QStringList({Meldung(1505)}));
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
    EXPECT_EQ(liste(), QStringList({"B-ZZ 9", "K-MM 5"}));
}

TEST_F(FreieFahrzeugeTest, TimesNarrowThePeriodWithinTheDays) {
    // The two bookings start one minute apart, on either side of the limit that is tested with the
    // end time 12:00.
    buchung(dm->ZConMain(), "B-ZZ 9", tag(8, 12), tag(8, 14));
    buchung(dm->ZConMain(), "M-AA 1", tag(8, 12, 1), tag(8, 14));
    kalender()->tagKlicken(heute.addDays(8), false);
    // Without times the whole day counts, so both bookings fall into it and K-MM 5 alone is left.
    EXPECT_EQ(liste(), QStringList({"K-MM 5"}));
    w<QCheckBox>("ChkBoxUhrzeitAktiv")->click();
    w<QTimeEdit>("DateTimePckUhrzeitEnde")->setTime(QTime(12, 0));
    // A booking from 12:00 touches 08:00-12:00; one from 12:01 does not.
    EXPECT_EQ(liste(), QStringList({"K-MM 5", "M-AA 1"}));
    w<QCheckBox>("ChkBoxUhrzeitAktiv")->click();
    EXPECT_FALSE(w<QWidget>("PanUhrzeit")->isVisible());
    // With the times off again the day runs to 23:59, and the booking from 12:01 counts once more.
    EXPECT_EQ(liste(), QStringList({"K-MM 5"}));
}

TEST_F(FreieFahrzeugeTest, ABookingOfAnotherWorkstationShowsAtTheNextActivation) {
    tage(10, 12);
    ASSERT_EQ(liste(), QStringList({"B-ZZ 9", "K-MM 5", "M-AA 1"}));
    // A connection of its own to the same database stands for the other workstation. The window
    // gets no notice of what is written through it.
    fb::Connection andere;
    FB_OK(andere = fb::Connection::attach(dm->ZConMain().params()));
    buchung(andere, "B-ZZ 9", tag(11, 9), tag(11, 10), "ANDERER");
    andere.close();
    // Nothing has triggered a computation yet, so the table still shows B-ZZ 9 as free.
    EXPECT_EQ(liste().size(), 3);
    QEvent aktiviert(QEvent::WindowActivate);
    // sendEvent() delivers the activation directly and returns after it has been handled, so the
    // list can be read at once.
    QApplication::sendEvent(fenster.get(), &aktiviert);
    EXPECT_EQ(liste(), QStringList({"K-MM 5", "M-AA 1"}));
}

// A message of the window takes the activation; coming back from it must not
// compute again, or the message would come again and again.
TEST_F(FreieFahrzeugeTest, ComingBackFromAModalWindowComputesNothing) {
    tage(10, 12);
    ASSERT_EQ(liste().size(), 3);
    // Makes a computation visible: as long as the list keeps three vehicles none has run, and
    // after one B-ZZ 9 is gone.
    buchung(dm->ZConMain(), "B-ZZ 9", tag(11, 9), tag(11, 10), "ANDERER");
    QDialog meldung;
    meldung.setModal(true);
    // show() instead of exec(), because exec() would block the test until the dialog is closed.
    meldung.show();
    meldung.activateWindow();
    // Activation arrives asynchronously. Without waiting for the focus, the dialog could be hidden
    // again before it ever took the activation from the window.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == meldung.windowHandle(); }));
    meldung.hide();
    QEvent aktiviert(QEvent::WindowActivate);
    QApplication::sendEvent(fenster.get(), &aktiviert);
    EXPECT_EQ(liste().size(), 3);

    // Back from a window that is not modal: computed again.
    QWidget anderes;
    anderes.show();
    anderes.activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == anderes.windowHandle(); }));
    // The event lives on the stack and sendEvent() does not take ownership of it, so it can be
    // sent a second time.
    QApplication::sendEvent(fenster.get(), &aktiviert);
    EXPECT_EQ(liste(), QStringList({"K-MM 5", "M-AA 1"}));
}

TEST_F(FreieFahrzeugeTest, ManualComputationEmptiesTheTableUntilRecomputed) {
    tage(1, 3);
    ASSERT_EQ(liste().size(), 2);
    // The box is checked at the start, so this click switches to manual computation.
    w<QCheckBox>("ChkBoxDispoFFNeuAutomatisch")->click();
    EXPECT_EQ(w<QCheckBox>("ChkBoxDispoFFNeuAutomatisch")->text(), "Manuell berechnen..");
    EXPECT_TRUE(w<QPushButton>("BitBtnDispoFFNeuBerechnung")->isVisible());

    tage(10, 12);
    EXPECT_EQ(liste(), QStringList());
    // Only the private result table FREIE_FAHRZEUGE is emptied. The vehicle master data keeps its
    // five rows, the three of the pool and the two added in poolAnlegen().
    EXPECT_EQ(wert("SELECT COUNT(*) FROM STAMMDATEN"), "5");
    EXPECT_EQ(fb::queryValue(dm->ZConPrv(), "SELECT COUNT(*) FROM FREIE_FAHRZEUGE").toInt(), 0);
    EXPECT_FALSE(w<QToolButton>("ToolBtnDispoFFNeu")->isEnabled());
    w<QCheckBox>("ChkBoxUhrzeitAktiv")->setChecked(true); // switching times always computes
    // The range is still days 10 to 12, clear of any booking, so all three vehicles return.
    EXPECT_EQ(liste().size(), 3);
    tage(1, 3);
    EXPECT_EQ(liste(), QStringList());
    w<QTimeEdit>("DateTimePckUhrzeitAnfang")->setTime(QTime(9, 0)); // nothing in manual mode
    EXPECT_EQ(liste(), QStringList());

    w<QPushButton>("BitBtnDispoFFNeuBerechnung")->click();
    // Until 17:00 on day 3: the booking from 23:00 does not touch it.
    EXPECT_EQ(liste(), QStringList({"B-ZZ 9", "K-MM 5", "M-AA 1"}));
    // The start time set in manual mode was not lost: it waited in the control until the button
    // computed with it.
    EXPECT_EQ(fenster->periode().beginn, DatumMitUhrzeit(heute.addDays(1), QTime(9, 0)));
    w<QCheckBox>("ChkBoxDispoFFNeuAutomatisch")->click();
    EXPECT_EQ(w<QCheckBox>("ChkBoxDispoFFNeuAutomatisch")->text(), "Automatisch berechnen..");
    EXPECT_FALSE(w<QPushButton>("BitBtnDispoFFNeuBerechnung")->isVisible());
}

TEST_F(FreieFahrzeugeTest, OnlyTheVehiclesOfTheFilteredVehicleListAreConsidered) {
    // The window takes over the statement of the vehicle list together with its parameter. This
    // one leaves out M-AA 1, whose INFO is Golf.
    dm->werte().Fahrzeugliste = {"SELECT * FROM STAMMDATEN WHERE INFO <> :P1 ORDER BY KENNZEICHEN",
                                 {{"P1", QString("Golf")}}};
    tage(1, 3);
    // M-AA 1 is removed by the filter and K-MM 5 by its booking.
    EXPECT_EQ(liste(), QStringList({"B-ZZ 9"}));
    waehlen("RadioBtnDispoFFAlle");
    // A-IN 1 and A-NP 1 pass the filter as well, but the pool conditions still apply on top of it
    // and keep them out.
    EXPECT_EQ(liste(), QStringList({"B-ZZ 9", "K-MM 5"}));
}

TEST_F(FreieFahrzeugeTest, TheCalendarSelectsAnAnchoredRangeOfAtMostAYear) {
    Tagesbereichskalender* k = kalender();
    k->tagKlicken(heute.addDays(9), false);
    EXPECT_EQ(k->ersterTag(), heute.addDays(9));
    EXPECT_EQ(k->letzterTag(), heute.addDays(9));
    // Extending to a day before the anchor makes the anchor, day 9, the end of the range.
    k->tagKlicken(heute.addDays(2), true);
    EXPECT_EQ(k->ersterTag(), heute.addDays(2));
    EXPECT_EQ(k->letzterTag(), heute.addDays(9));
    EXPECT_EQ(k->dateTextFormat(heute.addDays(5)).background().color(),
              k->palette().color(QPalette::Highlight));
    EXPECT_EQ(k->dateTextFormat(heute.addDays(10)).background().style(), Qt::NoBrush);
    // Extends from the anchor and not from the current range: the start moves from day 2 back to
    // day 9. The end is cut from day 509 to day 373, which makes 365 days with both ends counted.
    k->tagKlicken(heute.addDays(9 + 500), true);
    EXPECT_EQ(k->ersterTag(), heute.addDays(9));
    EXPECT_EQ(k->letzterTag(), heute.addDays(9 + 364));
    // A click on a day with Shift held, as the user does it.
    k->setSelectedDate(heute.addDays(1));
    k->tagKlicken(heute.addDays(1), false);
    EXPECT_EQ(k->letzterTag(), heute.addDays(1));
}

TEST_F(FreieFahrzeugeTest, SortingBySettingTheColumnMarksItBoldAndSearchFindsThePlate) {
    tage(10, 12);
    auto* sortierung = w<QComboBox>("CmbBoxDispoFFSortfeld");
    ASSERT_GT(sortierung->count(), 10);
    EXPECT_EQ(sortierung->currentIndex(), 0);
    const int info = sortierung->findText("INFO");
    // findText() returns -1 when there is no such entry.
    ASSERT_GE(info, 0);
    sortierung->setCurrentIndex(info);
    // Setting the index from code does not emit activated(), which Qt reserves for a choice by the
    // user, so the signal is sent by hand.
    emit sortierung->activated(info);
    EXPECT_TRUE(dm->ZQueryDispoFFahrzeuge.sql().endsWith("ORDER BY INFO ASC"))
        << s(dm->ZQueryDispoFFahrzeuge.sql());
    EXPECT_EQ(liste(), QStringList({"M-AA 1", "B-ZZ 9", "K-MM 5"})); // Golf, Passat, Polo
    auto* kopf = qobject_cast<Sortierkopf*>(w<DBGrid>("DBGridDispoFFNeu")->horizontalHeader());
    ASSERT_TRUE(kopf);
    // Counts the bold titles over all columns, so that a second bold one would be noticed too.
    int fett = 0;
    for (int i = 0; i < kopf->count(); ++i)
        if (kopf->istFett(i)) {
            ++fett;
            EXPECT_EQ(w<DBGrid>("DBGridDispoFFNeu")->feldInSpalte(i), "INFO");
        }
    EXPECT_EQ(fett, 1);
    // The bold title is drawn bold.
    const QImage mitFett = kopf->grab().toImage();
    // Without a sort field no title is bold. The picture of the header must differ from the one
    // taken before, which shows that the flag also reaches the painting.
    kopf->setSortfeld(QString());
    EXPECT_NE(kopf->grab().toImage(), mitFett);
    kopf->setSortfeld("INFO");

    auto* suche = w<QComboBox>("CmbBoxDispoFFSuchen");
    // The table is ordered by INFO at this point and begins with M-AA 1, while the search list
    // keeps its own order by plate.
    EXPECT_EQ(suche->itemText(0), "B-ZZ 9") << "the search list is sorted";
    suche->setCurrentText("K-MM 5");
    w<QToolButton>("ToolBtnDispoFFSuchen")->click();
    // The search moves the current row of the dataset, the row that booking and showing work on.
    EXPECT_EQ(dm->ZQueryDispoFFahrzeuge.text("KENNZEICHEN"), "K-MM 5");

    // A statement without an order cannot be sorted.
    dialoge.leeren();
    // The dataset is closed before its statement is replaced and then opened again with one that
    // has no ORDER BY.
    dm->ZQueryDispoFFahrzeuge.schliessen();
    dm->ZQueryDispoFFahrzeuge.setSql("SELECT * FROM FREIE_FAHRZEUGE");
    dm->ZQueryDispoFFahrzeuge.oeffnen();
    fenster->DBGridDispoFFNeu_NeuesSortfeld("KENNZEICHEN");
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(10000) + "U_DBGridSort");
    // The refused sorting must leave the statement untouched.
    EXPECT_EQ(dm->ZQueryDispoFFahrzeuge.sql(), "SELECT * FROM FREIE_FAHRZEUGE");
}

TEST_F(FreieFahrzeugeTest, ARightClickOffersToStoreTheLayout) {
    // The answer has to be queued before the signal is sent, because the question is asked while
    // the signal is being handled.
    dialoge.antworten.enqueue(Antwort::Ja);
    emit w<DBGrid>("DBGridDispoFFNeu")->rechtsklick();
    ASSERT_EQ(dialoge.texte(), QStringList({Meldung(4)}));
    EXPECT_GT(
        fb::queryValue(dm->ZConPrv(), "SELECT COUNT(*) FROM FELDPOSITIONEN WHERE TABKZ = 'DispoFF'")
            .toInt(),
        0);
}

TEST_F(FreieFahrzeugeTest, BookingTheSelectedVehicleUsesTheWindowsPeriodAndRecomputes) {
    tage(1, 3);
    // Booking uses the current row of the table, so that row is set first.
    ASSERT_TRUE(ZeileWaehlen(dm->ZQueryDispoFFahrzeuge, "KENNZEICHEN", "M-AA 1"));
    // The click does not return while the booking dialog is open. The checks are therefore passed
    // in as a second function that runs on the open dialog, and its last step, the click on OK,
    // lets the first one return.
    imModalenDialog<TDispositionEingabeFormular>(
        [&] { w<QToolButton>("ToolBtnDispoFFNeu")->click(); },
        [&](TDispositionEingabeFormular* d) {
            auto* fz = steuerelement<QComboBox>(d, "CmbBoxKennzeichen");
            EXPECT_EQ(fz->currentText(), "M-AA 1 [Golf]");
            EXPECT_FALSE(fz->isEnabled());
            EXPECT_EQ(steuerelement<QDateEdit>(d, "DateTimePckDatumVon")->date(), heute.addDays(1));
            EXPECT_EQ(steuerelement<QDateEdit>(d, "DateTimePckDatumBis")->date(), heute.addDays(3));
            // The times are switched off in the window, whose period is 00:00 to 23:59, yet the
            // dialog proposes the 08:00 and 17:00 of the hidden time controls.
            EXPECT_EQ(steuerelement<QTimeEdit>(d, "DateTimePckUhrzeitAnfang")->time(), QTime(8, 0));
            EXPECT_EQ(steuerelement<QTimeEdit>(d, "DateTimePckUhrzeitEnde")->time(), QTime(17, 0));
            steuerelement<QPushButton>(d, "BitBtnOk")->click();
        });
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
    EXPECT_EQ(wert("SELECT BESITZER FROM DISPOSITION WHERE KENNZEICHEN = 'M-AA 1'"), "TESTPLATZ");
    // M-AA 1 is now taken by the new booking, and K-MM 5 was already left out because of its own.
    EXPECT_EQ(liste(), QStringList({"B-ZZ 9"})) << "computed again";
}

TEST_F(FreieFahrzeugeTest, ShowingAVehicleThatCannotBeLocatedClosesTheWindow) {
    tage(1, 3);
    ASSERT_TRUE(ZeileWaehlen(dm->ZQueryDispoFFahrzeuge, "KENNZEICHEN", "B-ZZ 9"));
    QString kennzeichen;
    QDateTime beginn;
    int tage_ = 0;
    // Stands in for the main window: it records what it is given and returns true, which means the
    // vehicle was found.
    fenster->imHauptfensterZeigen = [&](const QString& kz, const QDateTime& b, int t) {
        kennzeichen = kz;
        beginn = b;
        tage_ = t;
        return true;
    };
    w<QToolButton>("ToolBtnDispoFFZeigen")->click();
    EXPECT_EQ(kennzeichen, "B-ZZ 9");
    // The chart is to begin seven days before the period, and the 14 days added to the length
    // below leave seven days after it as well.
    EXPECT_EQ(beginn, DatumMitUhrzeit(heute.addDays(1 - 7), QTime(0, 0)));
    EXPECT_EQ(tage_, 3 + 14) << "day 1 00:00 to day 3 23:59 is three days begun";
    EXPECT_TRUE(fenster->isVisible());

    // False means that the vehicle could not be located. The window then reports the error and
    // closes, whereas it stayed open after true.
    fenster->imHauptfensterZeigen = [](const QString&, const QDateTime&, int) { return false; };
    w<QToolButton>("ToolBtnDispoFFZeigen")->click();
    ASSERT_EQ(dialoge.texte(), QStringList({"Fehler bei der Lokalisierung des markierten "
                                            "Fahrzeugs - Formular wird geschlossen"}));
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_FALSE(fenster->isVisible());
}

// Runs the same pool through the real main window, so that the connection between the two windows
// is tested and not a function put in by the test.
class FreeVehiclesMainWindowTest : public Hauptfenstertest {
protected:
    void vorbereiten() override { poolAnlegen(db.haupt()); }
};

TEST_F(FreeVehiclesMainWindowTest, ShowMovesTheVehicleListAndSetsTheBookingChart) {
    fenster->freieFahrzeugeZeigen();
    TDispoFFFormularNeu* ff = fenster->freieFahrzeuge();
    ASSERT_TRUE(ff->isVisible());
    EXPECT_EQ(fenster->freieFahrzeuge(), ff) << "made once";
    // Chooses all vehicles, so the result does not depend on which of them are booked.
    ff->SteuerungInit(WelcheFahrzeuge::Alle);
    ASSERT_TRUE(ZeileWaehlen(dm->ZQueryDispoFFahrzeuge, "KENNZEICHEN", "M-AA 1"));
    QDateTime beginn;
    int tage = 0;
    // Only the last step, setting the period of the booking chart, is replaced here. Moving the
    // vehicle list is left to the main window's own code.
    fenster->dispoZeitraumEinstellen = [&](const QDateTime& b, int t) {
        beginn = b;
        tage = t;
        return true;
    };
    steuerelement<QToolButton>(ff, "ToolBtnDispoFFZeigen")->click();
    // The main window's vehicle list has moved to the plate chosen in the other window.
    EXPECT_EQ(dm->ZQueryStammdaten.text("KENNZEICHEN"), "M-AA 1");
    EXPECT_EQ(beginn, ff->periode().beginn.addDays(-7));
    // The default range of 31 days plus seven days on either side makes 45.
    EXPECT_EQ(tage, 31 + 14);
    EXPECT_TRUE(ff->isVisible());
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
}

} // namespace
