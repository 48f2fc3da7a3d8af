// The booking chart without widgets: which vehicles get a row and in which
// order, the age limit of bars, the "Frei" view and its period (the same
// as the free-vehicles window's),
// colour by owner, any number of bars, the pixel geometry of bars (over
// midnight, clipped at the period, a one-minute booking still visible),
// hit-testing, reading the chart from the database with and without the
// vehicle filter, and the stored number of visible rows.

#include "disposition/Dispositionsgrafik.h"
#include "disposition/FreieFahrzeuge.h"

#include "Dispotestdaten.h"

#include <vector>

namespace {

using namespace dispotest;

// The fixed clock of all chart tests. The age limit counts back from it to the minute: 180 days
// before 10.05.2027 12:00 is 11.11.2026 12:00, so moving it shifts the cases at that bound.
const QDateTime kJetzt(QDate(2027, 5, 10), QTime(12, 0));

// The info text is derived from the plate so that ZeilenInfo can be checked against the row.
// Inside the database tests the same name means the fixture's own member with other parameters,
// which hides this one.
GrafikBuchung buchung(const char* kennzeichen, const char* von, const char* bis,
                      const char* besitzer = "TESTPLATZ", bool aktiv = true) {
    return {QString::fromLatin1(kennzeichen),
            t(QString::fromLatin1(von)),
            t(QString::fromLatin1(bis)),
            QString::fromLatin1(besitzer),
            QStringLiteral("Info ") + QString::fromLatin1(kennzeichen),
            aktiv};
}

GrafikFahrzeug fahrzeug(const char* kennzeichen, bool pool = true, bool aktiv = true) {
    return {QString::fromLatin1(kennzeichen),
            QStringLiteral("Info ") + QString::fromLatin1(kennzeichen), pool, aktiv};
}

// A period of 31 days that begins on the day of kJetzt. The bar limit keeps its default here; the
// test of the limit sets its own.
Grafikoptionen optionen(bool nurFreie = false) {
    Grafikoptionen o;
    o.ersterTag = QDate(2027, 5, 10);
    o.letzterTag = QDate(2027, 6, 9);
    o.jetzt = kJetzt;
    o.arbeitsplatzname = QStringLiteral("TESTPLATZ");
    o.nurFreie = nurFreie;
    return o;
}

// Plates of the rows with the number of bars in each: "A:2".
QStringList zeilen(const Dispositionsgrafik& g) {
    // ZeilenKennzeichen and balkenJeZeile run in parallel, one entry per row, so one index serves
    // both.
    QStringList l;
    for (int r = 0; r < g.zeilen(); ++r)
        l << QStringLiteral("%1:%2").arg(g.ZeilenKennzeichen[r]).arg(g.balkenJeZeile[r].size());
    return l;
}

TEST(Dispositionsgrafik, AllViewRowsAreBookedActiveVehiclesThenRemainingPoolVehiclesInListOrder) {
    const std::vector<GrafikBuchung> buchungen = {
        buchung("A", "12.05.2027 08:00", "12.05.2027 12:00"),
        buchung("A", "11.05.2027 08:00", "11.05.2027 09:00"),
        // inactive: never a row, even with a booking
        buchung("B", "12.05.2027 08:00", "12.05.2027 12:00", "TESTPLATZ", false),
        // not a pool vehicle, but booked recently: a row
        buchung("C", "01.01.2027 08:00", "02.01.2027 08:00"),
        // booked only long ago: no bar, so it comes with the pool vehicles
        buchung("D", "01.01.2026 08:00", "02.01.2026 08:00"),
    };
    const std::vector<GrafikFahrzeug> liste = {
        fahrzeug("Z"),        fahrzeug("D"), fahrzeug("Y", true, false),
        fahrzeug("X", false), fahrzeug("A"), fahrzeug("B", true, false)};
    const Dispositionsgrafik g = GrafikAufbauen(buchungen, liste, optionen());
    EXPECT_EQ(zeilen(g), QStringList({"A:2", "C:1", "Z:0", "D:0"}));
    EXPECT_EQ(g.ZeilenInfo, QStringList({"Info A", "Info C", "Info Z", "Info D"}));
    // Bars of a row by start.
    EXPECT_EQ(g.balken[g.balkenJeZeile[0][0]].von, t("11.05.2027 08:00"));
    EXPECT_EQ(g.statuszeile(), QStringLiteral("Fahrzeuge: 4   Dispositionen: 3"));
}

// The bookings all lie months before the displayed period, so only the age of their end decides.
// The comparison is exact to the minute and the limit itself is already too old: 11.11.2026 12:00
// goes, 12:01 stays.
TEST(Dispositionsgrafik, BarsOfBookingsThatEndedHalfAYearAgoAreLeftOut) {
    struct Fall {
        const char* ende;
        bool gezeichnet;
    } faelle[] = {
        {"12.11.2026 12:00", true},  // 179 days before now
        {"11.11.2026 12:01", true},  // a minute short of 180 days
        {"11.11.2026 12:00", false}, // exactly 180 days
        {"10.11.2026 12:00", false}, // 181 days
    };
    for (const Fall& f : faelle) {
        const std::vector<GrafikBuchung> b = {buchung("A", "01.11.2026 08:00", f.ende)};
        const Dispositionsgrafik g = GrafikAufbauen(b, {}, optionen());
        EXPECT_EQ(g.balken.size() == 1, f.gezeichnet) << f.ende;
    }
}

TEST(Dispositionsgrafik, FreeViewShowsActiveVehiclesWithoutBookingsInThePeriod) {
    const std::vector<GrafikBuchung> buchungen = {
        // ends exactly at the first day's 00:00: touches the period
        buchung("A", "09.05.2027 08:00", "10.05.2027 00:00"),
        // free in the period, booked before and after
        buchung("B", "01.05.2027 08:00", "02.05.2027 08:00"),
        buchung("B", "20.06.2027 08:00", "21.06.2027 08:00", "ANDERER"),
        // starts on the last day at 00:00: touches it
        buchung("C", "09.06.2027 00:00", "09.06.2027 10:00"),
        // starts later on the last day: the period runs to its end
        buchung("D", "09.06.2027 08:00", "09.06.2027 17:00"),
        buchung("G", "09.06.2027 23:00", "10.06.2027 01:00"),
        // spans the whole period
        buchung("H", "01.05.2027 08:00", "01.07.2027 08:00"),
        // starts the day after the last
        buchung("J", "10.06.2027 00:00", "10.06.2027 10:00"),
        // booked only long ago: a row without bars
        buchung("E", "01.01.2026 08:00", "02.01.2026 08:00"),
        // inactive
        buchung("F", "01.05.2027 08:00", "02.05.2027 08:00", "TESTPLATZ", false),
    };
    const std::vector<GrafikFahrzeug> liste = {fahrzeug("P"), fahrzeug("A"),
                                               fahrzeug("Q", true, false), fahrzeug("R", false),
                                               fahrzeug("O")};
    const Dispositionsgrafik g = GrafikAufbauen(buchungen, liste, optionen(true));
    EXPECT_EQ(zeilen(g), QStringList({"B:2", "J:1", "E:0", "P:0", "O:0"}));
    EXPECT_EQ(g.BelegteFahrzeuge, QSet<QString>({"A", "C", "D", "G", "H"}));
}

// The owner is compared with the workplace name character by character: other case or a trailing
// blank already makes the bar red, as a foreign owner does.
TEST(Dispositionsgrafik, ColourFollowsTheOwnerExactly) {
    const std::vector<GrafikBuchung> buchungen = {
        buchung("A", "11.05.2027 08:00", "11.05.2027 09:00", "TESTPLATZ"),
        buchung("A", "12.05.2027 08:00", "12.05.2027 09:00", "testplatz"),
        buchung("A", "13.05.2027 08:00", "13.05.2027 09:00", "TESTPLATZ "),
        buchung("A", "14.05.2027 08:00", "14.05.2027 09:00", "ANDERER"),
    };
    const Dispositionsgrafik g = GrafikAufbauen(buchungen, {}, optionen());
    // Ends the test on a wrong count, since the fixed indexes below would otherwise read past the
    // list.
    ASSERT_EQ(g.balken.size(), 4);
    EXPECT_EQ(g.balken[0].farbe(), qRgb(0, 128, 0));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(g.balken[i].farbe(), qRgb(255, 0, 0)) << i;
}

TEST(Dispositionsgrafik, BuildDrawsEveryRecentBookingHoweverMany) {
    // 2 500 bookings of five vehicles, then a pool vehicle without any: all
    // bars and every row, in both views.
    std::vector<GrafikBuchung> buchungen;
    const QDateTime anfang = t("01.03.2027 00:00");
    for (const char* kz : {"A", "B", "C", "D", "E"})
        for (int i = 0; i < 500; ++i) {
            GrafikBuchung b = buchung(kz, "01.03.2027 00:00", "01.03.2027 01:00");
            b.von = anfang.addSecs(3600LL * 2 * i);
            b.bis = b.von.addSecs(3600);
            buchungen.push_back(b);
        }
    for (bool frei : {false, true}) {
        Grafikoptionen o = optionen(frei);
        o.ersterTag = o.letzterTag = QDate(2027, 7, 1); // all free
        const Dispositionsgrafik g = GrafikAufbauen(buchungen, {fahrzeug("P")}, o);
        EXPECT_EQ(zeilen(g), QStringList({"A:500", "B:500", "C:500", "D:500", "E:500", "P:0"}))
            << frei;
        EXPECT_EQ(g.statuszeile(), QStringLiteral("Fahrzeuge: 6   Dispositionen: 2500")) << frei;
    }
}

// ---------------------------------------------------------------- geometry

// Two days on 480 pixels (10 pixels an hour), four rows of 50 pixels.
Ganttansicht zweiTage() {
    Ganttansicht a;
    a.von = t("01.05.2027 00:00");
    a.bis = t("03.05.2027 00:00");
    a.ersteZeile = 0;
    a.zeilen = 4;
    // The area spans x 100 to 580 and y 50 to 250. A time lies at x = 100 + 10 * hours since von,
    // a row begins at y = 50 + 50 * (row - ersteZeile); the expected pixels below follow from
    // this.
    a.flaeche = QRectF(100, 50, 480, 200);
    return a;
}

// Sets only what the geometry needs, row and times; the other members keep their defaults.
GanttBalken balken(int zeile, const char* von, const char* bis) {
    GanttBalken b;
    b.zeile = zeile;
    b.von = t(QString::fromLatin1(von));
    b.bis = t(QString::fromLatin1(bis));
    return b;
}

TEST(GanttView, BarRectanglesFromBookings) {
    const Ganttansicht a = zweiTage();
    struct Fall {
        const char* name;
        GanttBalken b;
        double links, rechts;
    } faelle[] = {
        {"over midnight", balken(1, "01.05.2027 18:00", "02.05.2027 06:00"), 280, 400},
        {"reaching in from before", balken(1, "30.04.2027 12:00", "01.05.2027 12:00"), 100, 220},
        {"reaching out after", balken(1, "02.05.2027 20:00", "04.05.2027 00:00"), 540, 580},
        {"one minute", balken(1, "02.05.2027 12:00", "02.05.2027 12:01"), 458.5833, 461.5833},
        {"one minute at the start", balken(1, "01.05.2027 00:00", "01.05.2027 00:01"), 100, 103},
        {"one minute at the end", balken(1, "02.05.2027 23:59", "03.05.2027 00:00"), 577, 580},
    };
    for (const Fall& f : faelle) {
        const auto r = a.balkenRechteck(f.b);
        ASSERT_TRUE(r) << f.name;
        EXPECT_NEAR(r->left(), f.links, 0.01) << f.name;
        EXPECT_NEAR(r->right(), f.rechts, 0.01) << f.name;
        // Row 1 is the band 100 ... 150; the bar fills the middle 70 %.
        EXPECT_NEAR(r->top(), 107.5, 0.01) << f.name;
        EXPECT_NEAR(r->height(), 35, 0.01) << f.name;
    }
    EXPECT_FALSE(a.balkenRechteck(balken(1, "28.04.2027 08:00", "30.04.2027 08:00")));
    EXPECT_FALSE(a.balkenRechteck(balken(1, "03.05.2027 08:00", "04.05.2027 08:00")));
    EXPECT_FALSE(a.balkenRechteck(balken(4, "01.05.2027 08:00", "01.05.2027 10:00")))
        << "a row below the visible ones";
}

TEST(GanttView, ScrolledRowsAndPointsMapBack) {
    Ganttansicht a = zweiTage();
    a.ersteZeile = 2;
    EXPECT_EQ(a.zeileAn(60, 10), 2);
    EXPECT_EQ(a.zeileAn(249, 10), 5);
    EXPECT_EQ(a.zeileAn(40, 10), -1) << "above the plot area";
    EXPECT_EQ(a.zeileAn(110, 4), 3);
    EXPECT_EQ(a.zeileAn(160, 4), -1) << "below the last row";
    EXPECT_EQ(a.sichtbareZeilen(10), std::make_pair(2, 5));
    EXPECT_EQ(a.sichtbareZeilen(3), std::make_pair(2, 2));
    EXPECT_EQ(a.zeitAn(280), t("01.05.2027 18:00"));
    const auto r = a.balkenRechteck(balken(2, "01.05.2027 18:00", "02.05.2027 06:00"));
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->top(), 57.5, 0.01);
}

TEST(GanttView, HitTestingFindsTheBarUnderThePoint) {
    Dispositionsgrafik g;
    g.ZeilenKennzeichen = {"A", "B"};
    g.ZeilenInfo = {"", ""};
    g.balken = {balken(0, "01.05.2027 10:00", "01.05.2027 20:00"),
                balken(0, "01.05.2027 15:00", "01.05.2027 23:00"), // overlaps the first
                balken(1, "02.05.2027 12:00", "02.05.2027 12:01")};
    g.balkenJeZeile = {{0, 1}, {2}};
    const Ganttansicht a = zweiTage();
    struct Fall {
        double x, y;
        int balken;
    } faelle[] = {
        {210, 75, 0},                   // 11:00 in row 0
        {300, 75, 1},                   // 20:00: in both, the one painted last wins
        {310, 75, 1},                   // 21:00: only the second
        {210, 55, -1},                  // row 0 but above the bar
        {190, 75, -1},                  // 09:00, before the first bar
        {461, 125, 2},                  // the widened one-minute bar
        {463, 125, -1}, {210, 175, -1}, // a row without a vehicle
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(a.balkenAn(g, QPointF(f.x, f.y)), f.balken) << f.x << "," << f.y;
}

// ---------------------------------------------------------------- database

class DispositionsgrafikDb : public Dispotest {
protected:
    QString wertPrv() {
        return fb::queryValue(db.privat(), "SELECT ANZAHL_SICHTBARER_FAHRZEUGE FROM SYSTEMPRV")
            .toString();
    }
    QString kmTermine() {
        return fb::queryValue(db.haupt(), "SELECT ANZAHL_SICHTBARER_KM_TERMINE FROM SYSTEM")
            .toString();
    }
};

// The reader returns bookings by plate, not in the order of insertion, and hands over inactive
// vehicles with aktiv false; it is GrafikAufbauen that drops N-3. S-1 precedes N-2 because booked
// vehicles come before the rest of the pool.
TEST_F(DispositionsgrafikDb, ReadsBookingsWithTheirVehiclesAndFollowsTheVehicleFilter) {
    fahrzeug("N-1", "Nord eins", "J", "J", "Nord");
    fahrzeug("N-2", "Nord zwei", "J", "J", "Nord");
    fahrzeug("S-1", "Sued eins", "J", "J", "Sued");
    fahrzeug("N-3", "Alt", "J", "N", "Nord");
    buchung("N-1", "11.05.2027 08:00", "11.05.2027 12:00");
    buchung("S-1", "11.05.2027 08:00", "11.05.2027 12:00", "ANDERER");
    buchung("N-3", "11.05.2027 08:00", "11.05.2027 12:00");

    Grafikabfrage ohne;
    Dispositionsgrafikdaten d;
    ASSERT_TRUE(testutil::fbOk([&] { d = GrafikdatenLesen(db.haupt(), ohne); }));
    ASSERT_EQ(d.buchungen.size(), 3u);
    EXPECT_EQ(d.buchungen[0].kennzeichen, "N-1");
    EXPECT_EQ(d.buchungen[0].info, "Nord eins");
    EXPECT_EQ(d.buchungen[0].von, t("11.05.2027 08:00"));
    EXPECT_EQ(d.buchungen[1].kennzeichen, "N-3");
    EXPECT_FALSE(d.buchungen[1].aktiv);
    EXPECT_EQ(d.buchungen[2].besitzer, "ANDERER");
    Dispositionsgrafik g = GrafikAufbauen(d.buchungen, d.fahrzeuge, optionen());
    EXPECT_EQ(zeilen(g), QStringList({"N-1:1", "S-1:1", "N-2:0"}));

    // The filter must act on both queries: as a condition on the bookings, which removes S-1's,
    // and as the complete vehicle list. The value for :P1 is given only once, with the list. P2
    // has no placeholder in the text and must do no harm.
    Grafikabfrage filter;
    filter.filterAktiv = true;
    filter.filterBedingung = QStringLiteral("WHERE (S.GRUPPE = :P1) ");
    filter.fahrzeugliste = {"SELECT * FROM STAMMDATEN S WHERE (S.GRUPPE = :P1) ORDER BY S.INFO "
                            "DESC",
                            {{"P1", "Nord"}, {"P2", fb::Value()}}};
    ASSERT_TRUE(testutil::fbOk([&] { d = GrafikdatenLesen(db.haupt(), filter); }));
    g = GrafikAufbauen(d.buchungen, d.fahrzeuge, optionen());
    EXPECT_EQ(zeilen(g), QStringList({"N-1:1", "N-2:0"}));
    // Pool vehicles come in the list's own order.
    fahrzeug("N-4", "Nord vier", "J", "J", "Nord");
    ASSERT_TRUE(testutil::fbOk([&] { d = GrafikdatenLesen(db.haupt(), filter); }));
    g = GrafikAufbauen(d.buchungen, d.fahrzeuge, optionen());
    // INFO descending puts "Nord zwei" before "Nord vier"; N-1 is not repeated, as its booking
    // already gave it a row.
    EXPECT_EQ(zeilen(g), QStringList({"N-1:1", "N-2:0", "N-4:0"}));
}

// The unfiltered chart reads the bookings without the join; whatever the
// vehicle list's order or content, it gets what the joined statement gives.
TEST_F(DispositionsgrafikDb, UnfilteredReadGivesWhatTheJoinGivesWhateverTheList) {
    fahrzeug("M-2", "Mitte", "J", "J");
    fahrzeug("A-1", "Anfang", "N", "J");
    fahrzeug("Z-3", "Ende", "J", "N");
    buchung("Z-3", "12.05.2027 08:00", "12.05.2027 09:00");
    buchung("M-2", "14.05.2027 08:00", "14.05.2027 09:00", "ANDERER");
    buchung("A-1", "11.05.2027 08:00", "11.05.2027 09:00");
    buchung("M-2", "10.05.2027 08:00", "10.05.2027 09:00");
    buchung("Z-3", "01.05.2027 08:00", "01.05.2027 09:00");
    // The bookings as text, and the plates in the order they come; within a
    // plate the order is the build's business (it sorts by start).
    auto zeilen = [](const Dispositionsgrafikdaten& d) {
        QStringList l;
        for (const GrafikBuchung& b : d.buchungen)
            l << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(b.kennzeichen, b.von.toString(Qt::ISODate), b.bis.toString(Qt::ISODate),
                          b.besitzer, b.info, b.aktiv ? "J" : "N");
        l.sort();
        return l;
    };
    auto folge = [](const Dispositionsgrafikdaten& d) {
        QStringList l;
        for (const GrafikBuchung& b : d.buchungen)
            if (l.isEmpty() || l.last() != b.kennzeichen)
                l << b.kennzeichen;
        return l;
    };
    Grafikabfrage verbunden; // the joined statement, with an empty condition
    verbunden.filterAktiv = true;
    Dispositionsgrafikdaten d;
    ASSERT_TRUE(testutil::fbOk([&] { d = GrafikdatenLesen(db.haupt(), verbunden); }));
    const QStringList erwartet = zeilen(d);
    ASSERT_EQ(erwartet.size(), 5);
    ASSERT_EQ(folge(d), QStringList({"A-1", "M-2", "Z-3"}));
    const char* listen[] = {
        "SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN",
        "SELECT * FROM STAMMDATEN ORDER BY INFO DESC",
        // a list without a booked vehicle: the join still finds it
        "SELECT * FROM STAMMDATEN WHERE KENNZEICHEN <> 'M-2' ORDER BY KENNZEICHEN",
    };
    for (const char* liste : listen) {
        Grafikabfrage ohne;
        ohne.fahrzeugliste.sql = QString::fromLatin1(liste);
        ASSERT_TRUE(testutil::fbOk([&] { d = GrafikdatenLesen(db.haupt(), ohne); })) << liste;
        EXPECT_EQ(zeilen(d), erwartet) << liste;
        EXPECT_EQ(folge(d), QStringList({"A-1", "M-2", "Z-3"})) << liste;
    }
}

TEST_F(DispositionsgrafikDb, VisibleRowsAreTheWorkstationsOwnSettingWithinTheirRange) {
    const QString km = kmTermine();
    ASSERT_TRUE(AnzahlSichtbareFahrzeugeSpeichern(db.privat(), 3));
    EXPECT_EQ(AnzahlSichtbareFahrzeugeLesen(db.privat()), 3);
    EXPECT_EQ(wertPrv(), "3");
    // The watched odometer due dates are not the chart's business.
    EXPECT_EQ(kmTermine(), km);
    ASSERT_TRUE(AnzahlSichtbareFahrzeugeSpeichern(db.privat(), 99));
    EXPECT_EQ(wertPrv(), "50");
    EXPECT_EQ(AnzahlSichtbareFahrzeugeLesen(db.privat()), 50);
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET ANZAHL_SICHTBARER_FAHRZEUGE = 1"));
    EXPECT_EQ(AnzahlSichtbareFahrzeugeLesen(db.privat()), 2);
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET ANZAHL_SICHTBARER_FAHRZEUGE = NULL"));
    EXPECT_EQ(AnzahlSichtbareFahrzeugeLesen(db.privat()), 20);
    EXPECT_EQ(kmTermine(), km);
}

TEST_F(DispositionsgrafikDb, FreeViewAndFreeVehiclesWindowAgreeOnTakenVehicles) {
    struct Fall {
        const char* kennzeichen;
        const char* von;
        const char* bis;
    };
    const Fall faelle[] = {
        {"V-1", "09.05.2027 08:00", "10.05.2027 00:00"},
        {"V-2", "09.05.2027 08:00", "09.05.2027 23:59"},
        {"V-3", "10.05.2027 08:00", "10.05.2027 09:00"},
        {"V-4", "09.06.2027 00:00", "09.06.2027 01:00"},
        {"V-5", "09.06.2027 08:00", "09.06.2027 17:00"},
        {"V-6", "09.06.2027 23:59", "10.06.2027 08:00"},
        {"V-7", "10.06.2027 00:00", "10.06.2027 08:00"},
        {"V-8", "01.05.2027 08:00", "01.07.2027 08:00"},
    };
    for (const Fall& f : faelle) {
        poolfahrzeug(f.kennzeichen);
        buchung(f.kennzeichen, f.von, f.bis);
    }
    Dispositionsgrafikdaten d;
    ASSERT_TRUE(testutil::fbOk([&] { d = GrafikdatenLesen(db.haupt(), Grafikabfrage()); }));
    const Grafikoptionen o = optionen(true);
    const Dispositionsgrafik g = GrafikAufbauen(d.buchungen, d.fahrzeuge, o);
    const FreiePeriode p = ZeitraumErmitteln(o.ersterTag, o.letzterTag, std::nullopt);
    QSet<QString> reserviert;
    ASSERT_TRUE(testutil::fbOk(
        [&] { reserviert = ReservierteFahrzeugeImZeitraum(db.haupt(), p.beginn, p.ende); }));
    EXPECT_EQ(g.BelegteFahrzeuge, reserviert);
    EXPECT_EQ(reserviert, QSet<QString>({"V-1", "V-3", "V-4", "V-5", "V-6", "V-8"}));
}

// Both bookings share vehicle and day, so only the times tell them apart. The "alt" values prove
// that the fields are overwritten: Fahrer is emptied because the booking found has none, and
// Bemerkung1 is emptied when no booking matches, so no notes of an earlier click remain.
TEST_F(DispositionsgrafikDb, NotesOfAClickedBookingAreReadByItsKey) {
    poolfahrzeug("A");
    buchung("A", "11.05.2027 08:00", "11.05.2027 12:00", "TESTPLATZ", "Messe");
    buchung("A", "11.05.2027 13:00", "11.05.2027 14:00", "TESTPLATZ", "Kunde");
    TDispositionsdaten d;
    d.Kennzeichen = "A";
    d.DatumVon = d.DatumBis = QDate(2027, 5, 11);
    d.UhrzeitVon = QTime(13, 0);
    d.UhrzeitBis = QTime(14, 0);
    d.Fahrer = "alt";
    DispoBemerkungenLesen(db.haupt(), d);
    EXPECT_EQ(d.Bemerkung1, "Kunde");
    EXPECT_EQ(d.Fahrer, "");
    d.Bemerkung1 = "alt";
    d.UhrzeitBis = QTime(15, 0); // no such booking
    DispoBemerkungenLesen(db.haupt(), d);
    EXPECT_EQ(d.Bemerkung1, "");
}

} // namespace

// The unfiltered all view read in steps: at first no bars but rows, their
// order and the count of the full read; the bars of rows in view come by
// plate, the rest completes the chart to exactly the full build.
TEST_F(DispositionsgrafikDb, StepwiseReadHasTheRowsAndCountThenBarsOfRowsInViewThenTheRest) {
    fahrzeug("A-1", "Anfang", "J", "J");
    fahrzeug("B-1", "Still", "J", "N"); // inactive, between booked rows
    fahrzeug("C-2", "Mitte", "N", "J");
    fahrzeug("D-3", "Dritte", "N", "J");
    fahrzeug("P-5", "Pool ohne", "J", "J");
    fahrzeug("Z-3", "Ende", "J", "J");
    // Axes: 10.05.2027 00:00 ... 10.06.2027 00:00; bookings inside and
    // outside of them.
    buchung("A-1", "09.05.2027 20:00", "10.05.2027 00:00");
    buchung("A-1", "01.05.2027 08:00", "02.05.2027 09:00");
    buchung("A-1", "10.06.2027 00:00", "10.06.2027 08:00", "ANDERER");
    buchung("B-1", "12.05.2027 08:00", "12.05.2027 09:00");
    buchung("C-2", "01.04.2027 08:00", "01.08.2027 09:00");
    buchung("C-2", "11.06.2027 08:00", "12.06.2027 09:00");
    buchung("D-3", "20.04.2027 08:00", "21.04.2027 09:00");
    buchung("Z-3", "10.11.2026 08:00", "11.11.2026 09:00"); // ended 180 days ago
    buchung("Z-3", "05.05.2027 08:00", "05.05.2027 09:00");
    buchung("X-0", "12.05.2027 08:00", "12.05.2027 09:00"); // no vehicle at all
    auto balkenText = [](const Dispositionsgrafik& g) {
        QStringList l;
        for (const GanttBalken& b : g.balken)
            l << QStringLiteral("%1 %2 %3 %4")
                     .arg(g.ZeilenKennzeichen[b.zeile], b.von.toString(Qt::ISODate),
                          b.bis.toString(Qt::ISODate), b.besitzer);
        l.sort();
        return l;
    };
    const Grafikoptionen o = optionen();
    Dispositionsgrafikdaten d;
    ASSERT_TRUE(testutil::fbOk([&] { d = GrafikdatenLesen(db.haupt(), Grafikabfrage()); }));
    const Dispositionsgrafik voll = GrafikAufbauen(d.buchungen, d.fahrzeuge, o);
    ASSERT_EQ(zeilen(voll), QStringList({"A-1:3", "C-2:2", "D-3:1", "Z-3:1", "P-5:0"}));

    std::optional<Dispositionsgrafik> g;
    fb::Transaction t(db.haupt(), {.readOnly = true, .snapshot = true});
    ASSERT_TRUE(testutil::fbOk([&] { g = GrafikZeilenLesen(db.haupt(), t, Grafikabfrage(), o); }));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ZeilenKennzeichen, voll.ZeilenKennzeichen);
    EXPECT_EQ(g->ZeilenInfo, voll.ZeilenInfo);
    EXPECT_EQ(g->statuszeile(), voll.statuszeile());
    EXPECT_EQ(g->ausstehend, 7);
    EXPECT_TRUE(g->balken.isEmpty());
    EXPECT_FALSE(g->zeileVollstaendig(0));
    EXPECT_TRUE(g->zeileVollstaendig(4)); // the pool vehicle has nothing to come

    // Rows 0 and 1 in view: all their bookings, also those outside the days
    // in view (panning shows them); the inactive vehicle between is skipped.
    ASSERT_TRUE(testutil::fbOk([&] { GrafikZeilenbalkenLesen(db.haupt(), t, *g, 0, 1, o); }));
    EXPECT_EQ(zeilen(*g), QStringList({"A-1:3", "C-2:2", "D-3:0", "Z-3:0", "P-5:0"}));
    EXPECT_EQ(g->ausstehend, 2);
    EXPECT_EQ(g->statuszeile(), voll.statuszeile());
    // Scrolling on: row 1 again and row 2; nothing comes twice.
    ASSERT_TRUE(testutil::fbOk([&] { GrafikZeilenbalkenLesen(db.haupt(), t, *g, 1, 2, o); }));
    EXPECT_EQ(zeilen(*g), QStringList({"A-1:3", "C-2:2", "D-3:1", "Z-3:0", "P-5:0"}));

    // Another workstation books meanwhile: the rest comes from the same
    // snapshot, so the count shown stays right and nothing comes twice.
    buchung("Z-3", "20.05.2027 08:00", "20.05.2027 09:00");
    buchung("A-1", "20.05.2027 08:00", "20.05.2027 09:00");
    std::vector<GrafikBuchung> rest;
    ASSERT_TRUE(testutil::fbOk([&] { rest = GrafikRestLesen(db.haupt(), t, o); }));
    t.commit();
    GrafikRestErgaenzen(*g, rest, o);
    EXPECT_EQ(g->ausstehend, 0);
    EXPECT_TRUE(g->zeileGeladen.isEmpty());
    EXPECT_EQ(g->statuszeile(), voll.statuszeile());
    EXPECT_EQ(balkenText(*g), balkenText(voll));
    for (int r = 0; r < g->zeilen(); ++r) {
        QStringList starts;
        for (int i : g->balkenJeZeile[r])
            starts << g->balken[i].von.toString(Qt::ISODate);
        QStringList sortiert = starts;
        sortiert.sort();
        EXPECT_EQ(starts, sortiert) << r;
    }
}

// The filter and the "Frei" view need every booking at once.
TEST_F(DispositionsgrafikDb, OpeningReadLeavesFilterFreeViewAndVehiclesOutsideTheListToFullRead) {
    poolfahrzeug("A-1");
    buchung("A-1", "12.05.2027 08:00", "12.05.2027 09:00");
    Grafikabfrage filter;
    filter.filterAktiv = true;
    Grafikabfrage ausserhalb;
    ausserhalb.fahrzeugliste.sql =
        QStringLiteral("SELECT * FROM STAMMDATEN WHERE KENNZEICHEN <> 'A-1' ORDER BY KENNZEICHEN");
    const std::pair<Grafikabfrage, bool> faelle[] = {
        {filter, false}, {Grafikabfrage(), true}, {ausserhalb, false}};
    for (const auto& [abfrage, nurFreie] : faelle) {
        fb::Transaction t(db.haupt(), {.readOnly = true, .snapshot = true});
        std::optional<Dispositionsgrafik> g;
        ASSERT_TRUE(testutil::fbOk(
            [&] { g = GrafikZeilenLesen(db.haupt(), t, abfrage, optionen(nurFreie)); }));
        EXPECT_FALSE(g) << abfrage.fahrzeugliste.sql.toStdString() << nurFreie;
    }
}
