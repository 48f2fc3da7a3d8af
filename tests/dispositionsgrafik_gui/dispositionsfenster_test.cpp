// The disposition window over a small fleet: rows and colours after the
// build, clicking a point and a bar with the mouse (info panel, buttons,
// highlight), the owner refusal of another workstation's booking, rights,
// the "Frei" view, the stored track bar value, opening on the main window's
// vehicle, a booking made through the window's command, a booking of a
// second workstation after a rebuild, more bookings than a chart of old
// could take, painting only what is in view, and the first visible row over
// repeated activations.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "disposition/Dispositionsdaten.h"
#include "disposition/gui/Buchungsbefehle.h"
#include "disposition/gui/DispositionEingabeFormular.h"
#include "disposition/gui/DispositionsFormular.h"
#include "disposition/gui/GanttDiagramm.h"
#include "support/Dispobuchung.h"
#include "support/gui/Einzelfenstertest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A fixed clock keeps dates and expected titles independent of the day of the run. The bookings of
// the fixture lie on the two days after it, inside the month the chart shows first.
const QDateTime kJetzt(QDate(2030, 5, 10), QTime(9, 17, 45));

// Days are those of May 2030, so the tests write dates in June or in other years out in full.
QDateTime zeit(int tag, int stunde, int minute = 0) {
    return DatumMitUhrzeit(QDate(2030, 5, tag), QTime(stunde, minute));
}

// The driver is optional and stays empty where a test does not look at the info panel.
void buchung(fb::Connection& c, const QString& kz, const QDateTime& a, const QDateTime& e,
             const QString& besitzer, const QString& fahrer = {}) {
    testutil::buchungEinfuegen(c, kz, a, e, besitzer, {{"FAHRER", fahrer}});
}

class DispositionsfensterTest : public Einzelfenstertest<TDispositionsFormular> {
protected:
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J', FAHRZEUG_AKTIV = 'J'"));
        // Own booking over midnight, another workstation's during a day.
        buchung(h, "K-MM 5", zeit(11, 18), zeit(12, 6), eigenerPlatz());
        buchung(h, "M-AA 1", zeit(12, 8), zeit(12, 12), "ANDERER", "Meier, Hans");
        weitereVorbereitung();
    }
    // Called after the two bookings, so derived fixtures can add vehicles without repeating the
    // preparation.
    virtual void weitereVorbereitung() {}
    QString eigenerPlatz() {
        return fb::queryValue(db.privat(), "SELECT ARBEITSSTATIONSNAME FROM SYSTEMPRV").toString();
    }
    void fensterOeffnen() override {
        // Set before the window is made, so that its very first build already uses the fixed time.
        Buchungsbefehle::von(*dienste).uhr = [] { return kJetzt; };
        fenster = std::make_unique<TDispositionsFormular>(*dienste);
        fenster->resize(1280, 800);
        fenster->show();
        // The activation the window plans for itself, then ours.
        QApplication::processEvents();
        fenster->Aktivieren();
        QApplication::processEvents();
    }

    GanttDiagramm* chart() { return w<GanttDiagramm>("DispoChart"); }
    const Dispositionsgrafik& grafik() { return chart()->grafik(); }
    QString text(const char* label) { return w<QLabel>(label)->text(); }
    bool an(const char* knopf) { return w<QToolButton>(knopf)->isEnabled(); }
    Dispositionsdaten& daten() { return Buchungsbefehle::von(*dienste).daten(); }

    // Index of the bar of the plate starting at von, -1 when none.
    int balken(const QString& kz, const QDateTime& von) {
        // After a build the bars outside the rows in view follow once the
        // chart has painted.
        QTest::qWaitFor([&] { return grafik().ausstehend == 0; }, 5000);
        for (int i = 0; i < grafik().balken.size(); ++i)
            if (grafik().ZeilenKennzeichen[grafik().balken[i].zeile] == kz &&
                grafik().balken[i].von == von)
                return i;
        return -1;
    }
    QPoint mitteVon(int index) {
        const auto r = chart()->ansicht().balkenRechteck(grafik().balken[index]);
        EXPECT_TRUE(r);
        return r ? r->center().toPoint() : QPoint();
    }
    void klick(const QPoint& p, Qt::MouseButton knopf = Qt::LeftButton) {
        QTest::mouseClick(chart(), knopf, Qt::NoModifier, p);
        QApplication::processEvents();
    }
};

TEST_F(DispositionsfensterTest, BuildShowsBookedVehiclesThenPoolVehiclesWithOwnerColours) {
    // Booked vehicles come first, which puts B-ZZ 9 last although its plate would sort first.
    EXPECT_EQ(grafik().ZeilenKennzeichen, QStringList({"K-MM 5", "M-AA 1", "B-ZZ 9"}));
    EXPECT_EQ(grafik().ZeilenInfo, QStringList({"Polo", "Golf", "Passat"}));
    const int eigen = balken("K-MM 5", zeit(11, 18));
    const int fremd = balken("M-AA 1", zeit(12, 8));
    ASSERT_GE(eigen, 0);
    ASSERT_GE(fremd, 0);
    // Green marks bookings of this workstation, red those of others.
    EXPECT_EQ(grafik().balken[eigen].farbe(), qRgb(0, 128, 0));
    EXPECT_EQ(grafik().balken[fremd].farbe(), qRgb(255, 0, 0));
    EXPECT_EQ(text("PanStatus"), "Fahrzeuge: 3   Dispositionen: 2");
    EXPECT_EQ(fenster->windowTitle(),
              "TEVANO Fuhrpark 2 - Fuhrpark-Disposition (Alle Poolfahrzeuge sichtbar)");
    // The calendar's month from today, axes to the day after the last one.
    EXPECT_EQ(chart()->sichtVon(), zeit(10, 0));
    // The end is exclusive: 10 May to 9 June are 31 days, and the axis stops at 00:00 on 10 June.
    EXPECT_EQ(chart()->sichtBis(), DatumMitUhrzeit(QDate(2030, 6, 10), QTime(0, 0)));
    // Nothing is selected after a build, so changing is disabled, while a new booking needs no
    // selected bar.
    EXPECT_FALSE(an("ToolBtnDispositionAendern"));
    EXPECT_TRUE(an("ToolBtnDispositionNeu"));
}

TEST_F(DispositionsfensterTest, ClickOnABarShowsTheBookingAndEnablesItsCommands) {
    const int fremd = balken("M-AA 1", zeit(12, 8));
    klick(mitteVon(fremd));
    EXPECT_EQ(text("LblKennzeichen"), "M-AA 1");
    EXPECT_EQ(text("LblInfo"), "Golf");
    EXPECT_EQ(text("LblDatumVon"), "12.05.2030 / 08:00");
    EXPECT_EQ(text("LblDatumBis"), "12.05.2030 / 12:00");
    EXPECT_EQ(text("LblFahrer"), "Meier, Hans");
    EXPECT_EQ(text("LblBesitzer"), "ANDERER");
    EXPECT_TRUE(fenster->balkenGewaehlt());
    EXPECT_EQ(chart()->hervorgehoben(), fremd);
    // The selection is held both in the chart and in the shared booking data, and the two indices
    // have to agree for the commands to act on the marked bar.
    EXPECT_EQ(daten().DispositionsStruktur.ValueIndex, fremd);
    // The colour is stored without an alpha part here, unlike the qRgb values that farbe()
    // returns.
    EXPECT_EQ(daten().DispositionsStruktur.GanttFarbe, 0xff0000);
    EXPECT_EQ(daten().DispoModus, Dispositionsmodus::Aendern);
    for (const char* k :
         {"ToolBtnDispositionAendern", "ToolBtnDispositionKopieren", "ToolBtnDispositionLoeschen"})
        EXPECT_TRUE(an(k)) << k;

    // Another workstation's booking: the change is refused with its owner.
    dialoge.leeren();
    // The button is enabled for bookings of other workstations as well; the owner is checked only
    // when the command runs.
    w<QToolButton>("ToolBtnDispositionAendern")->click();
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_TRUE(dialoge.gezeigt[0].text.startsWith(Meldung(100)));
    EXPECT_TRUE(dialoge.gezeigt[0].text.endsWith("Besitzer: ANDERER"));
    // The window was rebuilt: nothing selected.
    EXPECT_FALSE(fenster->balkenGewaehlt());
    EXPECT_FALSE(an("ToolBtnDispositionAendern"));
}

TEST_F(DispositionsfensterTest, ClickBesideTheBarsProposesTheRowAndTheQuarterHour) {
    // Selects a bar first, so that the next click has something to deselect.
    klick(mitteVon(balken("M-AA 1", zeit(12, 8))));
    // Same row, 20 hours later (the chart shows 31 days).
    const Ganttansicht a = chart()->ansicht();
    // Rows count from 0 and each is one unit high, so 1.5 is the middle of the second row, M-AA 1.
    const double y = a.y(1.5);
    klick(QPoint(static_cast<int>(a.x(zeit(13, 4, 9))), static_cast<int>(y)));
    EXPECT_FALSE(fenster->balkenGewaehlt());
    EXPECT_EQ(chart()->hervorgehoben(), -1);
    EXPECT_FALSE(an("ToolBtnDispositionLoeschen"));
    const TDispositionsdaten& s = daten().DispositionsStruktur;
    EXPECT_EQ(s.Kennzeichen, "M-AA 1");
    EXPECT_EQ(s.DatumVon, QDate(2030, 5, 13));
    EXPECT_EQ(s.DatumBis, QDate(2030, 5, 13));
    // The exact time cannot be expected: 31 days on at most 1280 pixels make a pixel about 35
    // minutes or more. The test therefore checks the day and the rounding to quarter hours.
    EXPECT_EQ(s.UhrzeitVon.minute() % 15, 0);
    EXPECT_EQ(daten().DispoModus, Dispositionsmodus::Neu);
    EXPECT_EQ(text("LblKennzeichen"), "M-AA 1");
    // A click on a free place names the vehicle, but there is no booking whose end and owner could
    // be shown.
    EXPECT_EQ(text("LblDatumBis"), "");
    EXPECT_EQ(text("LblBesitzer"), "");
    // Below the last row: the panel is emptied.
    klick(QPoint(static_cast<int>(a.x(zeit(13, 4))), static_cast<int>(a.y(3.5))));
    EXPECT_EQ(text("LblKennzeichen"), "");
}

TEST_F(DispositionsfensterTest, FreeViewKeepsOnlyVehiclesFreeInThePeriod) {
    // The visible month contains both bookings, so only the vehicle without one remains.
    w<QToolButton>("ToolBtnFahrzeuge")->click();
    EXPECT_EQ(grafik().ZeilenKennzeichen, QStringList({"B-ZZ 9"}));
    EXPECT_EQ(fenster->windowTitle(), "TEVANO Fuhrpark 2 - Fuhrpark-Disposition (Freie "
                                      "Poolfahrzeuge für diesen Zeitraum sichtbar)");
    EXPECT_EQ(text("PanMessages"), "- Freie Poolfahrzeuge für diesen Zeitraum sichtbar -");
    // A period after both bookings: both vehicles are free again, with
    // their bars outside the period.
    fenster->setPeriode(QDate(2030, 5, 13), QDate(2030, 5, 20));
    fenster->Init();
    EXPECT_EQ(grafik().ZeilenKennzeichen, QStringList({"K-MM 5", "M-AA 1", "B-ZZ 9"}));
    EXPECT_EQ(grafik().balken.size(), 2);
    // The second click switches back to all vehicles and clears the message.
    w<QToolButton>("ToolBtnFahrzeuge")->click();
    EXPECT_EQ(text("PanMessages"), "");
}

TEST_F(DispositionsfensterTest, TrackBarSetsTheVisibleRowsAndStoresThem) {
    auto* track = w<QSlider>("TrackBarDisposition");
    EXPECT_EQ(track->minimum(), 2);
    EXPECT_EQ(track->maximum(), 50);
    const QString km = wert("SELECT ANZAHL_SICHTBARER_KM_TERMINE FROM SYSTEM");
    track->setValue(7);
    EXPECT_EQ(text("LabelDispositionTrackBar"), "Anzahl sichtb. Fahrzeuge:7");
    EXPECT_EQ(chart()->sichtbareZeilen(), 7);
    EXPECT_EQ(
        fb::queryValue(dienste->dm.ZConPrv(), "SELECT ANZAHL_SICHTBARER_FAHRZEUGE FROM SYSTEMPRV")
            .toString(),
        "7");
    // The number of watched odometer due dates stays.
    EXPECT_EQ(wert("SELECT ANZAHL_SICHTBARER_KM_TERMINE FROM SYSTEM"), km);
    // The settings row in memory follows, so the settings window shows it.
    EXPECT_EQ(dienste->dm.ZTblSystemPrv.text("ANZAHL_SICHTBARER_FAHRZEUGE"), "7");
    // A new window starts with the stored value.
    fenster = std::make_unique<TDispositionsFormular>(*dienste);
    EXPECT_EQ(fenster->AnzahlSichtbareFahrzeuge(), 7);
    EXPECT_EQ(w<QSlider>("TrackBarDisposition")->value(), 7);
    EXPECT_EQ(text("LabelDispositionTrackBar"), "Anzahl sichtb. Fahrzeuge:7");
}

TEST_F(DispositionsfensterTest, BookingMadeThroughTheWindowAppearsAfterTheRebuild) {
    // A click into the empty row of B-ZZ 9, then "Dispo neu": the dialog
    // proposes the visible period; OK books it.
    const Ganttansicht a = chart()->ansicht();
    // 2.5 is the middle of the third row, which has no bar, so the click chooses the vehicle and
    // not a booking.
    klick(QPoint(static_cast<int>(a.x(zeit(15, 10))), static_cast<int>(a.y(2.5))));
    ASSERT_EQ(daten().DispositionsStruktur.Kennzeichen, "B-ZZ 9");
    bool gezeigt = false;
    // Has to be planned before the click, which blocks until the dialog is closed. The dialog's
    // own event loop then runs the timer.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TDispositionEingabeFormular*>(QApplication::activeModalWidget());
        // ASSERT only leaves this lambda, not the test. The flag gezeigt tells the test outside
        // whether the dialog was really found.
        ASSERT_TRUE(d);
        gezeigt = true;
        steuerelement<QAbstractButton>(d, "BitBtnOk")->click();
    });
    w<QToolButton>("ToolBtnDispositionNeu")->click();
    ASSERT_TRUE(gezeigt);
    EXPECT_EQ(dialoge.texte(), QStringList());
    EXPECT_EQ(wert("SELECT COUNT(*) FROM DISPOSITION WHERE KENNZEICHEN = 'B-ZZ 9'"), "1");
    // The booking starts on 10 May at 08:00 and not on the clicked 15 May, because the first
    // visible day is what the dialog proposes.
    const int neu = balken("B-ZZ 9", zeit(10, 8));
    ASSERT_GE(neu, 0) << "the rebuilt chart shows the new booking";
    EXPECT_EQ(grafik().balken[neu].farbe(), qRgb(0, 128, 0));
    EXPECT_FALSE(fenster->balkenGewaehlt());
    EXPECT_FALSE(an("ToolBtnDispositionAendern"));
}

TEST_F(DispositionsfensterTest, BookingOfASecondWorkstationAppearsAfterARebuild) {
    fb::Connection andere;
    FB_OK(andere = fb::Connection::attach(testutil::embedded(db.hauptPfad())));
    buchung(andere, "B-ZZ 9", zeit(20, 7), zeit(20, 9), "ZWEITER");
    // The chart does not look at the database by itself; the foreign booking is missing until Init
    // builds the rows and bars again.
    EXPECT_LT(balken("B-ZZ 9", zeit(20, 7)), 0);
    fenster->Init();
    const int neu = balken("B-ZZ 9", zeit(20, 7));
    ASSERT_GE(neu, 0);
    EXPECT_EQ(grafik().balken[neu].farbe(), qRgb(255, 0, 0));
}

TEST_F(DispositionsfensterTest, DraggingARectangleZoomsAndUnzoomRestoresTheView) {
    // A copy of the view, so that both corners are worked out with the scale from before the zoom.
    const Ganttansicht a = chart()->ansicht();
    // The rectangle goes from 0.2 to 1.8 in height and so covers parts of the first two rows.
    const QPoint von(static_cast<int>(a.x(zeit(11, 0))), static_cast<int>(a.y(0.2)));
    const QPoint bis(static_cast<int>(a.x(zeit(13, 0))), static_cast<int>(a.y(1.8)));
    QTest::mousePress(chart(), Qt::LeftButton, Qt::NoModifier, von);
    QTest::mouseMove(chart(), bis);
    QTest::mouseRelease(chart(), Qt::LeftButton, Qt::NoModifier, bis);
    EXPECT_TRUE(chart()->gezoomt());
    EXPECT_EQ(chart()->titel(), "Fahrzeug-Dispositionen (Zoom an)");
    // An hour of tolerance is needed because the corners are whole pixels, each worth about 35
    // minutes or more before the zoom.
    EXPECT_NEAR(chart()->sichtVon().secsTo(zeit(11, 0)), 0, 3600);
    EXPECT_NEAR(chart()->sichtBis().secsTo(zeit(13, 0)), 0, 3600);
    // The zoomed view shows the over-midnight bar wide.
    const auto r =
        chart()->ansicht().balkenRechteck(grafik().balken[balken("K-MM 5", zeit(11, 18))]);
    ASSERT_TRUE(r);
    // Twelve of 48 visible hours fill a quarter of the time axis. Before the zoom the same bar was
    // twelve of 744 hours, at most about 20 pixels.
    EXPECT_GT(r->width(), 100);

    w<QToolButton>("ToolBtnUnzoom")->click();
    EXPECT_FALSE(chart()->gezoomt());
    EXPECT_EQ(chart()->titel(), "Fahrzeug-Dispositionen (Zoom aus)");
    EXPECT_EQ(chart()->sichtVon(), zeit(10, 0));
    // Unzooming returns to the number of rows set by the track bar, not to the number of rows that
    // exist.
    EXPECT_EQ(chart()->sichtbareZeilen(), fenster->AnzahlSichtbareFahrzeuge());
}

TEST_F(DispositionsfensterTest, DraggingLeftwardsUndoesTheZoom) {
    const QDateTime vollVon = chart()->sichtVon();
    const QDateTime vollBis = chart()->sichtBis();
    const double ersteZeile = chart()->ersteZeile();
    auto ziehen = [&](QPoint von, QPoint bis) {
        QTest::mousePress(chart(), Qt::LeftButton, Qt::NoModifier, von);
        QTest::mouseMove(chart(), bis);
        QTest::mouseRelease(chart(), Qt::LeftButton, Qt::NoModifier, bis);
    };
    Ganttansicht a = chart()->ansicht();
    ziehen(QPoint(static_cast<int>(a.x(zeit(11, 0))), static_cast<int>(a.y(1.2))),
           QPoint(static_cast<int>(a.x(zeit(13, 0))), static_cast<int>(a.y(2.8))));
    ASSERT_TRUE(chart()->gezoomt());
    ASSERT_NE(chart()->sichtVon(), vollVon);

    // The same rectangle drawn from right to left: back to the full view,
    // not a zoom into it.
    a = chart()->ansicht();
    const QPoint rechts(static_cast<int>(a.flaeche.right()) - 20,
                        static_cast<int>(a.flaeche.bottom()) - 20);
    const QPoint links(static_cast<int>(a.flaeche.left()) + 20,
                       static_cast<int>(a.flaeche.top()) + 20);
    ziehen(rechts, links);
    EXPECT_FALSE(chart()->gezoomt());
    EXPECT_EQ(chart()->titel(), "Fahrzeug-Dispositionen (Zoom aus)");
    EXPECT_EQ(chart()->sichtVon(), vollVon);
    EXPECT_EQ(chart()->sichtBis(), vollBis);
    EXPECT_EQ(chart()->ersteZeile(), ersteZeile);
    EXPECT_EQ(chart()->sichtbareZeilen(), fenster->AnzahlSichtbareFahrzeuge());

    // Unzoomed, a leftward drag leaves the view as it is.
    ziehen(rechts, links);
    EXPECT_FALSE(chart()->gezoomt());
    EXPECT_EQ(chart()->sichtVon(), vollVon);
    EXPECT_EQ(chart()->sichtBis(), vollBis);
}

TEST_F(DispositionsfensterTest, CalendarClickMakesTheDayThePeriodAndRebuilds) {
    auto* kalender = w<QCalendarWidget>("DispositionMonthCalendar");
    emit kalender->clicked(QDate(2030, 5, 12));
    EXPECT_EQ(fenster->periodeBeginn(), QDate(2030, 5, 12));
    EXPECT_EQ(fenster->periodeEnde(), QDate(2030, 5, 12));
    EXPECT_EQ(chart()->sichtVon(), zeit(12, 0));
    // A single day is shown up to midnight of the next one, again with an exclusive end.
    EXPECT_EQ(chart()->sichtBis(), zeit(13, 0));
    // At most 365 days.
    fenster->setPeriode(QDate(2030, 1, 1), QDate(2031, 6, 1));
    // The beginning is kept and the end is cut: 1 January to 31 December 2030 are exactly 365
    // days.
    EXPECT_EQ(fenster->periodeEnde(), QDate(2030, 12, 31));
}

TEST_F(DispositionsfensterTest, ClosingEmptiesTheRows) {
    ASSERT_EQ(grafik().zeilen(), 3);
    fenster->close();
    EXPECT_EQ(grafik().zeilen(), 0);
    fenster->show();
    // Showing only plans the rebuild, so the events have to run before the rows can be counted.
    QApplication::processEvents();
    EXPECT_EQ(grafik().zeilen(), 3) << "showing again rebuilds";
}

class DispositionWindowWithoutRight : public DispositionsfensterTest {
protected:
    void fensterOeffnen() override {
        // Withdrawn before the window is made, so that no button is ever enabled by an earlier
        // state.
        dm->werte().Rechte.DispoAendern = false;
        DispositionsfensterTest::fensterOeffnen();
    }
};

TEST_F(DispositionWindowWithoutRight, CommandsStayDisabledAndDoubleClickDoesNothing) {
    EXPECT_FALSE(an("ToolBtnDispositionNeu"));
    const int eigen = balken("K-MM 5", zeit(11, 18));
    klick(mitteVon(eigen));
    EXPECT_TRUE(fenster->balkenGewaehlt());
    EXPECT_EQ(text("LblKennzeichen"), "K-MM 5");
    for (const char* k :
         {"ToolBtnDispositionAendern", "ToolBtnDispositionKopieren", "ToolBtnDispositionLoeschen"})
        EXPECT_FALSE(an(k)) << k;
    bool befohlen = false;
    fenster->befehlAendern = [&] { return befohlen = true; };
    QTest::mouseDClick(chart(), Qt::LeftButton, Qt::NoModifier, mitteVon(eigen));
    EXPECT_FALSE(befohlen);
}

TEST_F(DispositionsfensterTest, DoubleClickOnABarRunsTheChange) {
    bool befohlen = false;
    TDispositionsdaten gesehen;
    fenster->befehlAendern = [&] {
        // Copied at the moment of the command, which shows that the booking data was filled from
        // the bar before the change runs.
        gesehen = daten().DispositionsStruktur;
        return befohlen = true;
    };
    QTest::mouseDClick(chart(), Qt::LeftButton, Qt::NoModifier,
                       mitteVon(balken("K-MM 5", zeit(11, 18))));
    EXPECT_TRUE(befohlen);
    EXPECT_EQ(gesehen.Kennzeichen, "K-MM 5");
    EXPECT_EQ(gesehen.DatumVon, QDate(2030, 5, 11));
    EXPECT_EQ(gesehen.UhrzeitVon, QTime(18, 0));
    // The booking crosses midnight, so the end must carry its own date and not that of the start.
    EXPECT_EQ(gesehen.DatumBis, QDate(2030, 5, 12));
    EXPECT_EQ(gesehen.UhrzeitBis, QTime(6, 0));
}

class DispositionWindowLargeFleet : public DispositionsfensterTest {
protected:
    void weitereVorbereitung() override {
        FB_OK(flotte::anlegen(db.haupt(), flotte::nummeriert(40)));
        FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J', FAHRZEUG_AKTIV = 'J'"));
        // Few rows at once, so that the chart can scroll to any vehicle.
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET ANZAHL_SICHTBARER_FAHRZEUGE = 5"));
    }
    void fensterOeffnen() override {
        Buchungsbefehle::von(*dienste).uhr = [] { return kJetzt; };
        fenster = std::make_unique<TDispositionsFormular>(*dienste);
        fenster->resize(1280, 800);
    }
};

TEST_F(DispositionWindowLargeFleet, OpeningSynchronisedScrollsToTheMainWindowsVehicle) {
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-031"));
    fenster->zeigen(true);
    QApplication::processEvents();
    const int zeile = grafik().zeileVon("K-031");
    ASSERT_GT(zeile, 0);
    EXPECT_EQ(chart()->ersteZeile(), zeile);
    // Through the menu the chart starts at row 0.
    fenster->close();
    fenster->zeigen(false);
    QApplication::processEvents();
    EXPECT_EQ(chart()->ersteZeile(), 0);
    EXPECT_TRUE(fenster->FahrzeugEinstellen("K-MM 5"));
    EXPECT_EQ(chart()->ersteZeile(), 0);
    EXPECT_FALSE(fenster->FahrzeugEinstellen("GIBTS-NICHT"));
}

TEST_F(DispositionWindowLargeFleet, RepeatedActivationsKeepTheMainWindowsVehicleInView) {
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-031"));
    fenster->zeigen(true);
    QApplication::processEvents();
    const int zeile = grafik().zeileVon("K-031");
    ASSERT_GT(zeile, 0);
    ASSERT_EQ(chart()->ersteZeile(), zeile);
    // A window manager reports the activation once more after showing; a
    // closed booking dialog activates the window again.
    fenster->Aktivieren();
    EXPECT_EQ(chart()->ersteZeile(), zeile);
    fenster->Init();
    EXPECT_EQ(chart()->ersteZeile(), zeile);
    // The button again while the window is open: the main window's vehicle
    // of now.
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-012"));
    fenster->zeigen(true);
    QApplication::processEvents();
    fenster->Aktivieren();
    EXPECT_EQ(chart()->ersteZeile(), grafik().zeileVon("K-012"));
    // Through the menu: row 0, also after a further activation.
    fenster->close();
    fenster->zeigen(false);
    QApplication::processEvents();
    fenster->Aktivieren();
    EXPECT_EQ(chart()->ersteZeile(), 0);
}

// More bookings than the chart of old could take: 120 vehicles with twenty
// bookings each in the month shown.
class DispositionWindowManyBookings : public DispositionsfensterTest {
protected:
    void weitereVorbereitung() override {
        FB_OK(flotte::anlegen(db.haupt(), flotte::nummeriert(120)));
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J', FAHRZEUG_AKTIV = 'J'"));
        FB_OK({
            fb::Transaction t(h);
            fb::Statement s(h, t,
                            "INSERT INTO DISPOSITION (KENNZEICHEN, DATUM_VON, UHRZEIT_VON, "
                            "DATUM_BIS, UHRZEIT_BIS, DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS, "
                            "BESITZER) VALUES (:K, :DV, :UV, :DB, :UB, :V, :B, :O)");
            for (int f = 0; f < 120; ++f)
                for (int n = 0; n < 20; ++n) {
                    const QDateTime von = zeit(10, 0).addSecs(3600LL * (36 * n + f % 24));
                    const QDateTime bis = von.addSecs(3600LL * 5);
                    s.set("K", QStringLiteral("K-%1").arg(f, 3, 10, QLatin1Char('0')));
                    s.set("DV", von.date());
                    s.set("UV", von.time());
                    s.set("DB", bis.date());
                    s.set("UB", bis.time());
                    s.set("V", von);
                    s.set("B", bis);
                    s.set("O", n % 2 ? QStringLiteral("ANDERER") : eigenerPlatz());
                    s.execute();
                }
            t.commit();
        });
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET ANZAHL_SICHTBARER_FAHRZEUGE = 10"));
    }
};

TEST_F(DispositionWindowManyBookings, OpensUnfilteredWithEveryBooking) {
    EXPECT_EQ(dialoge.texte(), QStringList());
    EXPECT_EQ(grafik().balken.size(), 2402);
    EXPECT_EQ(grafik().zeilen(), 123);
    EXPECT_EQ(text("PanStatus"), "Fahrzeuge: 123   Dispositionen: 2402");
    EXPECT_EQ(w<QScrollBar>("ScrollBarDispoChart")->maximum(), 113);
    // The last vehicle's bars can be clicked like any other.
    const int letzter = balken("K-119", zeit(10, 23));
    ASSERT_GE(letzter, 0);
    ASSERT_TRUE(fenster->FahrzeugEinstellen("K-119"));
    chart()->setErsteZeile(113);
    klick(mitteVon(letzter));
    EXPECT_EQ(text("LblKennzeichen"), "K-119");
    EXPECT_EQ(text("LblDatumVon"), "10.05.2030 / 23:00");
}

TEST_F(DispositionWindowManyBookings, PaintsOnlyTheRowsAndDaysInView) {
    // Bars of the rows first ... letzte that touch the time range.
    auto imBild = [&](int erste, int letzte, const QDateTime& von, const QDateTime& bis) {
        int n = 0;
        for (const GanttBalken& b : grafik().balken)
            n += b.zeile >= erste && b.zeile <= letzte && b.bis >= von && b.von <= bis;
        return n;
    };
    auto malen = [&] {
        QImage bild(chart()->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&bild);
        chart()->zeichnen(p, chart()->size());
        return chart()->gemalt();
    };
    chart()->setErsteZeile(50);
    GanttDiagramm::Gemalt g = malen();
    EXPECT_EQ(g.ersteZeile, 50);
    EXPECT_EQ(g.letzteZeile, 59);
    EXPECT_EQ(g.balken, imBild(50, 59, chart()->sichtVon(), chart()->sichtBis()));
    EXPECT_EQ(g.balken, 200);
    EXPECT_EQ(g.ersterTag, QDate(2030, 5, 10));
    EXPECT_EQ(g.letzterTag, QDate(2030, 6, 9));

    // Zoomed into two days and four rows: only those.
    const Ganttansicht a = chart()->ansicht();
    const QPoint von(static_cast<int>(a.x(zeit(12, 0))) + 1, static_cast<int>(a.y(52.0)) + 1);
    const QPoint bis(static_cast<int>(a.x(zeit(14, 0))), static_cast<int>(a.y(56.0)) - 1);
    QTest::mousePress(chart(), Qt::LeftButton, Qt::NoModifier, von);
    QTest::mouseMove(chart(), bis);
    QTest::mouseRelease(chart(), Qt::LeftButton, Qt::NoModifier, bis);
    ASSERT_TRUE(chart()->gezoomt());
    g = malen();
    EXPECT_EQ(g.ersteZeile, 52);
    EXPECT_EQ(g.letzteZeile, 55);
    EXPECT_EQ(g.ersterTag, QDate(2030, 5, 12));
    EXPECT_EQ(g.letzterTag, QDate(2030, 5, 13));
    EXPECT_EQ(g.balken, imBild(52, 55, chart()->sichtVon(), chart()->sichtBis()));
    EXPECT_LT(g.balken, 20);

    // The window's own paint does the same.
    chart()->unzoom();
    chart()->setErsteZeile(100);
    chart()->repaint();
    EXPECT_EQ(chart()->gemalt().ersteZeile, 100);
    EXPECT_EQ(chart()->gemalt().letzteZeile, 109);
}

} // namespace

namespace {

// The opening on a fleet whose vehicles also have bookings before and after
// the month shown: what is in view is complete before the rest has come,
// and the rest completes the chart without losing or doubling a booking.
class DispositionWindowOpening : public DispositionWindowManyBookings {
protected:
    void weitereVorbereitung() override {
        DispositionWindowManyBookings::weitereVorbereitung();
        fb::Connection& h = db.haupt();
        for (int f = 0; f < 120; f += 7) {
            const QString kz = QStringLiteral("K-%1").arg(f, 3, 10, QLatin1Char('0'));
            buchung(h, kz, zeit(2, 8).addDays(-f % 5), zeit(2, 12).addDays(-f % 5), "ANDERER");
            buchung(h, kz, zeit(25, 8).addMonths(1), zeit(26, 12).addMonths(1), eigenerPlatz());
        }
    }
    // Shown and activated, but the event loop has not run yet: the rest of
    // the bookings waits for it.
    void fensterOeffnen() override {
        Buchungsbefehle::von(*dienste).uhr = [] { return kJetzt; };
        fenster = std::make_unique<TDispositionsFormular>(*dienste);
        fenster->resize(1280, 800);
        fenster->show();
        fenster->Aktivieren();
    }
    // The chart a full read builds.
    Dispositionsgrafik voll() {
        Grafikoptionen o;
        o.ersterTag = kJetzt.date();
        o.letzterTag = kJetzt.date().addDays(30);
        o.jetzt = kJetzt;
        o.arbeitsplatzname = dienste->werte().Arbeitsplatzname;
        const Dispositionsgrafikdaten d = GrafikdatenLesen(dm->ZConMain(), Grafikabfrage());
        return GrafikAufbauen(d.buchungen, d.fahrzeuge, o);
    }
    static int imBild(const Dispositionsgrafik& g, int erste, int letzte, const QDateTime& von,
                      const QDateTime& bis) {
        int n = 0;
        for (const GanttBalken& b : g.balken)
            n += b.zeile >= erste && b.zeile <= letzte && b.bis >= von && b.von <= bis;
        return n;
    }
    static QStringList balkenText(const Dispositionsgrafik& g) {
        QStringList l;
        for (const GanttBalken& b : g.balken)
            l << QStringLiteral("%1 %2 %3 %4")
                     .arg(g.ZeilenKennzeichen[b.zeile], b.von.toString(Qt::ISODate),
                          b.bis.toString(Qt::ISODate), b.besitzer);
        l.sort();
        return l;
    }
};

TEST_F(DispositionWindowOpening, RowsInViewAreCompleteBeforeTheRestAndTheRestAddsEachBookingOnce) {
    Dispositionsgrafik erwartet;
    ASSERT_TRUE(testutil::fbOk([&] { erwartet = voll(); }));
    ASSERT_EQ(erwartet.statuszeile(), "Fahrzeuge: 123   Dispositionen: 2438");
    // Counted in full before a single bar is read.
    EXPECT_EQ(text("PanStatus"), erwartet.statuszeile());
    EXPECT_EQ(grafik().ZeilenKennzeichen, erwartet.ZeilenKennzeichen);
    ASSERT_GT(grafik().ausstehend, 0);

    auto pruefen = [&](int ersteZeile, const QDateTime& von, const QDateTime& bis) {
        chart()->setErsteZeile(ersteZeile);
        chart()->setZeitraum(von, bis);
        // A paint event of the widget, without running the event loop.
        QImage bild(chart()->size(), QImage::Format_ARGB32_Premultiplied);
        chart()->render(&bild);
        const GanttDiagramm::Gemalt& g = chart()->gemalt();
        EXPECT_EQ(g.ersteZeile, ersteZeile);
        EXPECT_EQ(g.balken, imBild(erwartet, g.ersteZeile, g.letzteZeile, von, bis))
            << ersteZeile << " " << von.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(imBild(grafik(), g.ersteZeile, g.letzteZeile, von, bis),
                  imBild(erwartet, g.ersteZeile, g.letzteZeile, von, bis));
        return g.balken;
    };
    const QDateTime monatVon = zeit(10, 0), monatBis = zeit(10, 0).addMonths(1).addDays(1);
    EXPECT_EQ(pruefen(0, monatVon, monatBis), 200);
    // Scrolled down and to the days before and after the month.
    EXPECT_GT(pruefen(70, zeit(1, 0).addDays(-5), zeit(3, 0)), 0);
    EXPECT_GT(pruefen(105, zeit(25, 0).addMonths(1), zeit(27, 0).addMonths(1)), 0);
    EXPECT_GT(grafik().ausstehend, 0);
    EXPECT_EQ(text("PanStatus"), erwartet.statuszeile());

    QTest::qWaitFor([&] { return grafik().ausstehend == 0; }, 5000);
    EXPECT_EQ(grafik().ausstehend, 0);
    EXPECT_EQ(balkenText(grafik()), balkenText(erwartet));
    EXPECT_EQ(text("PanStatus"), erwartet.statuszeile());
    EXPECT_EQ(dialoge.texte(), QStringList());
    // A rebuild reads afresh, again without doubles.
    fenster->Init();
    QTest::qWaitFor([&] { return grafik().ausstehend == 0; }, 5000);
    EXPECT_EQ(balkenText(grafik()), balkenText(erwartet));
}

} // namespace
