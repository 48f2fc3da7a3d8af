// The main window's page "Disposition": a click on a bar selects its booking
// in the grid, "Zeitraum -" and "Zeitraum +" within 30 ... 360 days with the
// chart's title and axes, the buttons by right, bookings and pool vehicle,
// the grid's column titles, the disposition window opened on the vehicle,
// and another workstation's booking after a refresh.

#include "data/DataModuleFuhrpark.h"
#include "disposition/Dispositionsdaten.h"
#include "disposition/gui/Buchungsbefehle.h"
#include "disposition/gui/DispositionSeite.h"
#include "disposition/gui/DispositionsFormular.h"
#include "disposition/gui/GanttDiagramm.h"
#include "support/Dispobuchung.h"
#include "support/gui/Hauptfenstertest.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The odd minutes and seconds are deliberate: a view start cut to the minute or to midnight would
// differ from 09:17:45 and fail the period test.
const QDateTime kJetzt(QDate(2030, 5, 10), QTime(9, 17, 45));

// Builds a moment in May 2030, the month of the fixture's bookings; only day, hour and minute
// vary.
QDateTime zeit(int tag, int stunde, int minute = 0) {
    return DatumMitUhrzeit(QDate(2030, 5, tag), QTime(stunde, minute));
}

void buchung(fb::Connection& c, const QString& kz, const QDateTime& a, const QDateTime& e,
             const QString& besitzer) {
    testutil::buchungEinfuegen(c, kz, a, e, besitzer);
}

// Each test starts with K-MM 5 selected, four bookings on it and both clocks standing at kJetzt.
// The bookings have different start times, which is what lets balken() find a bar by its start
// alone.
class DispositionsseiteTest : public Hauptfenstertest {
protected:
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        // B-ZZ 9 is left out on purpose: it is the vehicle for which the button for a new booking
        // has to stay disabled.
        FB_OK(h.execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J' WHERE KENNZEICHEN <> 'B-ZZ 9'"));
        FB_OK(h.execute("UPDATE STAMMDATEN SET FAHRZEUG_AKTIV = 'J'"));
        // One field gets a name, one an empty text and one NULL, so the grid test sees both ways
        // in which a name can be missing.
        FB_OK(h.execute("UPDATE SYSTEM SET NAME_DISPO_FREIFELD1 = 'Projekt', "
                        "NAME_DISPO_FREIFELD2 = '', NAME_DISPO_FREIFELD3 = NULL"));
        // This booking runs over midnight, from 11 May 18:00 to 12 May 06:00, and the next one
        // starts two hours after it ends.
        buchung(h, "K-MM 5", zeit(11, 18), zeit(12, 6), "ANDERER");
        buchung(h, "K-MM 5", zeit(12, 8), zeit(12, 12), "ANDERER");
        buchung(h, "K-MM 5", zeit(14, 8), zeit(14, 9), "ANDERER");
        // The newest booking is this workstation's.
        buchung(
            h, "K-MM 5", zeit(15, 8), zeit(15, 9),
            fb::queryValue(db.privat(), "SELECT ARBEITSSTATIONSNAME FROM SYSTEMPRV").toString());
    }
    void fensterOeffnen() override {
        Hauptfenstertest::fensterOeffnen();
        // The booking commands and the page each have a clock of their own. Both are replaced,
        // before the page is brought to the front and the vehicle chosen, so that no expected
        // value depends on the day of the test run.
        Buchungsbefehle::von(*dienste).uhr = [] { return kJetzt; };
        seite()->jetzt = [] { return kJetzt; };
        w<QTabWidget>("PageCtrlMain")->setCurrentWidget(seite());
        fahrzeug("K-MM 5");
    }

    DispositionSeite* seite() { return w<DispositionSeite>("TabSheetMainDisposition"); }
    GanttDiagramm* chart() { return w<GanttDiagramm>("DBChartDisposition"); }
    bool an(const char* knopf) { return w<QToolButton>(knopf)->isEnabled(); }
    void fahrzeug(const char* kz) {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the vehicle selected before. The events are processed afterwards so that pending updates
        // of the page are done before the caller checks it.
        ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", QString::fromLatin1(kz)));
        QApplication::processEvents();
    }
    // Gives the index of the first bar with this start, or -1 if there is none. The index counts
    // only for the chart's present data; after a change of vehicle, a refresh or a delete it has
    // to be looked up again.
    int balken(const QDateTime& von) {
        const Dispositionsgrafik& g = chart()->grafik();
        for (int i = 0; i < g.balken.size(); ++i)
            if (g.balken[i].von == von)
                return i;
        return -1;
    }
};

TEST_F(DispositionsseiteTest, ClickOnABarSelectsItsBookingInTheGrid) {
    // Starting at midnight and running for 30 days, the period takes in all four bookings.
    seite()->DispoZeitraumEinstellen(QDateTime(QDate(2030, 5, 10), QTime(0, 0)), 30);
    ASSERT_EQ(chart()->grafik().balken.size(), 4);
    Dataset& liste = dm->ZQueryDisposition;
    ASSERT_EQ(liste.wert("DATUM_VON").toDate(), QDate(2030, 5, 15)); // newest first
    // The booking of 15 May is missing here because it is already the current one; a click on it
    // would change nothing and so prove nothing.
    for (const QDateTime& von : {zeit(11, 18), zeit(12, 8), zeit(14, 8)}) {
        const int i = balken(von);
        ASSERT_GE(i, 0);
        const auto r = chart()->ansicht().balkenRechteck(chart()->grafik().balken[i]);
        ASSERT_TRUE(r);
        QTest::mouseClick(chart(), Qt::LeftButton, Qt::NoModifier, r->center().toPoint());
        EXPECT_EQ(liste.wert("DATUM_VON").toDate(), von.date());
        EXPECT_EQ(liste.wert("UHRZEIT_VON").toTime(), von.time());
        // The list's current record and the row marked in the grid must move together.
        EXPECT_EQ(w<DBGrid>("DBGridDisposition")->currentIndex().row(), liste.aktuelleZeile());
    }
    // A click beside the bars leaves the list where it is.
    const int vorher = liste.aktuelleZeile();
    // The last booking ends on 15 May at 09:00, so the position of 20 May is free of bars.
    const Ganttansicht a = chart()->ansicht();
    QTest::mouseClick(chart(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(static_cast<int>(a.x(zeit(20, 0))), 100));
    EXPECT_EQ(liste.aktuelleZeile(), vorher);
}

TEST_F(DispositionsseiteTest, PeriodButtonsStepByThirtyDaysWithinTheirLimits) {
    // The rows build on each other, as the period is not reset between them. From 60 days, ten
    // clicks reach 360 and the eleventh must have no effect; from 300, nine clicks reach 30 and
    // the other eleven must have none.
    struct Schritt {
        const char* knopf;
        int mal;
        int tage;
    } schritte[] = {{"SpeedBtnDispoZeiraumMinus", 1, 30},
                    {"SpeedBtnDispoZeitraumPlus", 1, 60},
                    {"SpeedBtnDispoZeitraumPlus", 11, 360},
                    {"SpeedBtnDispoZeiraumMinus", 2, 300},
                    {"SpeedBtnDispoZeiraumMinus", 20, 30}};
    for (const Schritt& s : schritte) {
        for (int i = 0; i < s.mal; ++i)
            w<QToolButton>(s.knopf)->click();
        EXPECT_EQ(seite()->zeitraumTage(), s.tage) << s.knopf;
        EXPECT_EQ(chart()->titel(), QStringLiteral("Fahrzeug-Disposition ab 10.05.2030  "
                                                   "Zeitraum: %1 Tag(e)")
                                        .arg(s.tage));
        // The view starts at the exact time of the clock but ends at midnight. With 30 days it
        // runs from 10 May 09:17:45 to 9 June 00:00, a little less than 30 full days.
        EXPECT_EQ(chart()->sichtVon(), zeit(10, 9, 17).addSecs(45));
        EXPECT_EQ(chart()->sichtBis(),
                  DatumMitUhrzeit(QDate(2030, 5, 10).addDays(s.tage), QTime(0, 0)));
    }
    // The commands' shared data must hold the same period as the page after the last step.
    EXPECT_EQ(Buchungsbefehle::von(*dienste).daten().DispoZeitraumTage, 30);
}

TEST_F(DispositionsseiteTest, ButtonsFollowBookingsAndPoolVehicle) {
    // Change, copy and delete need a booking, a new one needs only a pool vehicle. M-AA 1
    // separates the two conditions: it is in the pool but has no booking.
    struct Fall {
        const char* kz;
        bool mitBuchung;
        bool neu;
    } faelle[] = {{"K-MM 5", true, true}, {"M-AA 1", false, true}, {"B-ZZ 9", false, false}};
    for (const Fall& f : faelle) {
        fahrzeug(f.kz);
        for (const char* k :
             {"SpeedBtnDispoAendern", "SpeedBtnDispoKopieren", "SpeedBtnDispoLoeschen"})
            EXPECT_EQ(an(k), f.mitBuchung) << f.kz << " " << k;
        EXPECT_EQ(an("SpeedBtnDispoNeu"), f.neu) << f.kz;
    }
}

TEST_F(DispositionsseiteTest, GridShowsTheBookingColumnsWithTheirTitles) {
    auto* grid = w<DBGrid>("DBGridDisposition");
    QStringList titel;
    // Hidden columns are skipped, and the line break within a title becomes a slash, so "Datum"
    // above "Von" is compared as "Datum/Von".
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        if (!grid->isColumnHidden(i))
            titel << grid->spaltentitel(i).replace(QLatin1Char('\n'), QLatin1Char('/'));
    // "Projekt" comes from the name set in the fixture; the empty and the NULL name must both give
    // way to "Bemerkung2" and "Bemerkung3".
    for (const char* t :
         {"Datum/Von", "Datum/Bis", "Uhrzeit/Von", "Uhrzeit/Bis", "Fahrernummer", "Fahrer",
          "Projekt", "Bemerkung2", "Bemerkung3", "Tour", "Kostenstelle", "Besitzer"})
        EXPECT_TRUE(titel.contains(QString::fromUtf8(t))) << t;
    for (const char* t : {"KENNZEICHEN", "DATUM_UHRZEIT_VON", "DATUM_UHRZEIT_BIS"})
        EXPECT_FALSE(titel.contains(QString::fromUtf8(t))) << t;
}

TEST_F(DispositionsseiteTest, SyncButtonOpensTheWindowOnTheVehicle) {
    w<QToolButton>("SpeedBtnDispoFPSync")->click();
    QApplication::processEvents();
    TDispositionsFormular* f = fenster->dispositionsfenster();
    ASSERT_TRUE(f->isVisible());
    const int zeile = steuerelement<GanttDiagramm>(f, "DispoChart")->grafik().zeileVon("K-MM 5");
    ASSERT_GE(zeile, 0);
    // The vehicle's row has to be the first visible one, not merely present in the window's chart.
    EXPECT_EQ(steuerelement<GanttDiagramm>(f, "DispoChart")->ersteZeile(), zeile);
    f->close();
}

TEST_F(DispositionsseiteTest, BookingOfASecondWorkstationAppearsAfterARefresh) {
    seite()->DispoZeitraumEinstellen(QDateTime(QDate(2030, 5, 10), QTime(0, 0)), 30);
    fb::Connection andere;
    // A separate connection to the same database file plays the other workstation.
    FB_OK(andere = fb::Connection::attach(testutil::embedded(db.hauptPfad())));
    buchung(andere, "K-MM 5", zeit(20, 7), zeit(20, 9), "ZWEITER");
    // Without this check before the refresh, the later one could not show that the refresh brought
    // the bar in.
    EXPECT_LT(balken(zeit(20, 7)), 0);
    Buchungsbefehle::von(*dienste).HauptDispositionAktualisieren();
    QApplication::processEvents();
    EXPECT_GE(balken(zeit(20, 7)), 0);
    EXPECT_EQ(chart()->grafik().balken.size(), 5);
}

TEST_F(DispositionsseiteTest, ChartFollowsTheVehicleAndADeleteOnThePage) {
    seite()->DispoZeitraumEinstellen(QDateTime(QDate(2030, 5, 10), QTime(0, 0)), 30);
    EXPECT_EQ(chart()->grafik().balken.size(), 4);
    fahrzeug("M-AA 1");
    EXPECT_EQ(chart()->grafik().balken.size(), 0);
    fahrzeug("K-MM 5");
    ASSERT_EQ(chart()->grafik().balken.size(), 4);
    const int eigene = balken(zeit(15, 8));
    ASSERT_GE(eigene, 0);
    EXPECT_EQ(chart()->grafik().balken[eigene].farbe(), qRgb(0, 128, 0));
    EXPECT_EQ(chart()->grafik().balken[balken(zeit(14, 8))].farbe(), qRgb(255, 0, 0));
    // Delete the current (newest, own) booking through the page: message
    // 1500 answered Yes; the chart is redrawn without it.
    dialoge.leeren();
    // Coming back to K-MM 5 has made its newest booking current again, the one of 15 May, so this
    // is the record the button deletes.
    w<QToolButton>("SpeedBtnDispoLoeschen")->click();
    QApplication::processEvents();
    EXPECT_EQ(dialoge.texte().size(), 1);
    // The table is counted as well as the bars, so a bar that vanished only from the chart would
    // not pass.
    EXPECT_EQ(wert("SELECT COUNT(*) FROM DISPOSITION WHERE KENNZEICHEN = 'K-MM 5'"), "3");
    EXPECT_EQ(chart()->grafik().balken.size(), 3);
    EXPECT_LT(balken(zeit(15, 8)), 0);
}

class DispositionPageWithoutRight : public DispositionsseiteTest {
protected:
    void fensterOeffnen() override {
        // The right is taken away before the window opens, so the page is built without it.
        dm->werte().Rechte.DispoAendern = false;
        DispositionsseiteTest::fensterOeffnen();
    }
};

TEST_F(DispositionPageWithoutRight, BookingButtonsAndTheDispositionWindowButtonStayDisabled) {
    // Both are pool vehicles, one with bookings and one without, so the missing right is what
    // keeps the button for a new booking disabled.
    for (const char* kz : {"K-MM 5", "M-AA 1"}) {
        fahrzeug(kz);
        for (const char* k : {"SpeedBtnDispoNeu", "SpeedBtnDispoAendern", "SpeedBtnDispoKopieren",
                              "SpeedBtnDispoLoeschen", "SpeedBtnDispoFPSync"})
            EXPECT_FALSE(an(k)) << kz << " " << k;
    }
    EXPECT_TRUE(an("SpeedBtnDispoZeitraumPlus"));
    EXPECT_TRUE(an("SpeedBtnDispoFreieFahrzeuge"));
}

TEST_F(DispositionsseiteTest, TheDispositionWindowButtonIsEnabledWithTheRight) {
    fahrzeug("K-MM 5");
    EXPECT_TRUE(an("SpeedBtnDispoFPSync"));
}

} // namespace

namespace {

// Pixels of the colour in the picture of the widget.
int farbpunkte(QWidget* w, QRgb farbe) {
    // The widget is drawn into an image and compared pixel by pixel. Only exact matches count, so
    // blended edge pixels are left out.
    const QImage bild = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            n += bild.pixel(x, y) == farbe;
    return n;
}

} // namespace

// The page's chart paints the vehicle's bookings, its own green and the
// others' red, also when the newest booking lies after the period: the list
// comes newest first.
TEST_F(DispositionsseiteTest, TheChartPaintsTheBookingsOfTheVehicle) {
    // This booking starts on 1 July, while the 30 days shown end in June; it therefore heads the
    // list without being visible.
    buchung(dm->ZConMain(), "K-MM 5", DatumMitUhrzeit(QDate(2030, 7, 1), QTime(8, 0)),
            DatumMitUhrzeit(QDate(2030, 7, 2), QTime(8, 0)), "ANDERER");
    fenster->resize(1280, 800);
    QApplication::processEvents();
    seite()->DispoZeitraumEinstellen(QDateTime(QDate(2030, 5, 10), QTime(0, 0)), 30);
    // Another vehicle and back, as a user moves through the list.
    fahrzeug("M-AA 1");
    fahrzeug("K-MM 5");
    // Five bars are the fixture's four and the one in July: the chart's data keep a booking
    // outside the period, and the pixel counts below show that the others are still painted.
    ASSERT_EQ(chart()->grafik().balken.size(), 5);
    EXPECT_GT(farbpunkte(chart(), qRgb(0, 128, 0)), 0);
    EXPECT_GT(farbpunkte(chart(), qRgb(255, 0, 0)), 0);
}
