// When a slot is listed, how urgent it is and when an agreed workshop date is
// watched; today is fixed.

#include "duedates/Terminverwaltung.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include "Termintestdaten.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using termintest::datum;
using termintest::kHeute;

// Pins down the rules that decide whether a slot is listed, how urgent it is and whether an agreed
// workshop date falls into the watched window. Listing follows Stichtag and Zeitraumbeginn, while
// urgency and the workshop window follow the injected today. Most tests set the public thresholds
// on tv first and then run a table of values on both sides of each limit. Further down,
// Tageskalender, which turns an instant into the local day and remembers it, is tested on its own.
class Terminregeln : public ::testing::Test {
protected:
    SkriptDialogdienst dlg;
    Terminverwaltung tv{dlg, [] { return kHeute; }};
};

// The start period is a plain 365 days, not a calendar year, so it does not depend on leap years.
TEST_F(Terminregeln, StartValuesFollowToday) {
    EXPECT_EQ(tv.Stichtag, kHeute);
    EXPECT_EQ(tv.Zeitraumbeginn, kHeute.addDays(-365));
    EXPECT_EQ(tv.Werkstattstichtag, kHeute);
    EXPECT_TRUE(tv.VorwarnungenZeigen);
}

TEST_F(Terminregeln, DateSlotsCountBetweenPeriodStartAndReferenceDay) {
    struct Fall {
        int vorwarnTage;
        int tageAbStichtag; // due date relative to Stichtag
        bool mitVorwarnung;
        bool gelistet;
    };
    // With 30 days of pre-warning a date 30 days after Stichtag is listed and one 31 days after is
    // not. Pre-warning moves only the upper end: 366 days before Stichtag stays out even with it.
    const Fall faelle[] = {
        {0, 0, false, true},                           // due exactly on Stichtag
        {30, 1, false, false},                         // a day later: only with pre-warning
        {1, 1, true, true},       {0, 1, true, false}, // ... and a pre-warning of at least one day
        {30, 30, true, true},     {30, 31, true, false},
        {30, -365, false, true}, // Zeitraumbeginn itself
        {30, -366, true, false}, // before it: not listed, however overdue
        {30, -3000, true, false},
    };
    // Stichtag away from today: the listing follows Stichtag, not the clock.
    tv.Stichtag = kHeute.addDays(20);
    // Derived from the Stichtag just set, so the two assignments must keep this order; otherwise
    // the -365 and -366 cases would not sit on the limit.
    tv.Zeitraumbeginn = tv.Stichtag.addDays(-365);
    for (const auto& f : faelle) {
        tv.VorwarnzeitTage = f.vorwarnTage;
        const QString wert = datum(tv.Stichtag.addDays(f.tageAbStichtag));
        EXPECT_EQ(tv.DatumsterminFaellig(wert, f.mitVorwarnung), f.gelistet)
            << wert.toStdString() << " Vorwarnung " << f.vorwarnTage << "/" << f.mitVorwarnung;
    }
    // Text that is no date, and a null string, is simply not due, even with pre-warning switched
    // on.
    EXPECT_FALSE(tv.DatumsterminFaellig(QStringLiteral("kein Datum"), true));
    EXPECT_FALSE(tv.DatumsterminFaellig(QString(), true));
}

TEST_F(Terminregeln, KmSlotsHaveNoLowerBound) {
    struct Fall {
        const char* wert;
        qint64 kmStand;
        bool mitVorwarnung;
        bool gelistet;
    };
    // With 1000 km of pre-warning the slot at 60000 is listed from 60000 - 1000 = 59000 km, not at
    // 58999. Unlike dates it never drops out again, however far the odometer has gone, and "0" is
    // a real value that is due at 0 km.
    const Fall faelle[] = {
        {"60000", 59000, true, true},    {"60000", 58999, true, false},
        {"60000", 59999, false, false},  {"60000", 60000, false, true},
        {"60000", 5000000, false, true}, {"0", 0, false, true},
        {"sechzig", 99999, true, false},
    };
    tv.VorwarnungKm = 1000;
    for (const auto& f : faelle)
        EXPECT_EQ(tv.KmTerminFaellig(QString::fromUtf8(f.wert), f.kmStand, f.mitVorwarnung),
                  f.gelistet)
            << f.wert << " bei " << f.kmStand << " km, Vorwarnung " << f.mitVorwarnung;
}

// The classes are 0 for nothing to show, 1 for pre-warning, 2 for due and 3 for overdue.
TEST_F(Terminregeln, UrgencyByTodayAndOdometer) {
    struct Fall {
        const char* spalte;
        QString wert;
        qint64 kmStand;
        int klasse;
    };
    // All limits are inclusive. At 60000 with 1000 km of pre-warning and 500 km of grace, class 1
    // starts at 59000, class 2 at 60000 and class 3 at 60500. The period start outranks the rest:
    // a date 366 days back is class 0, not 3. A column that is no slot also gives 0, and the case
    // of the column name does not matter.
    const Fall faelle[] = {
        {"TERMIN27", datum(kHeute.addDays(31)), 0, 0},
        {"TERMIN27", datum(kHeute.addDays(30)), 0, 1},
        {"TERMIN27", datum(kHeute.addDays(1)), 0, 1},
        {"TERMIN27", datum(kHeute), 0, 2},
        {"TERMIN27", datum(kHeute.addDays(-13)), 0, 2},
        {"TERMIN27", datum(kHeute.addDays(-14)), 0, 3},
        {"TERMIN27", datum(kHeute.addDays(-365)), 0, 3},
        {"TERMIN27", datum(kHeute.addDays(-366)), 0, 0}, // before Zeitraumbeginn
        {"termin1", "60000", 58999, 0},
        {"termin1", "60000", 59000, 1},
        {"TERMIN1", "60000", 60000, 2},
        {"TERMIN1", "60000", 60499, 2},
        {"TERMIN1", "60000", 60500, 3},
        {"TERMIN3", datum(kHeute), 999999, 2}, // the value decides, not the slot
        {"TERMIN27", "60000", 60000, 2},
        {"KMSTAND", "60000", 99999, 0},
        {"TERMIN1", "", 99999, 0},
        {"TERMIN1", "weder noch", 99999, 0},
    };
    tv.VorwarnzeitTage = 30;
    tv.UeberziehungTage = 14;
    tv.VorwarnungKm = 1000;
    tv.UeberziehungKm = 500;
    // Dates are rated against today: a far Stichtag changes nothing.
    tv.Stichtag = kHeute.addYears(3);
    // The period start is handed in by the caller and applies to dates only.
    const QDate beginn = kHeute.addDays(-365);
    for (const auto& f : faelle)
        EXPECT_EQ(tv.TerminDringlichkeit(f.spalte, f.wert, f.kmStand, beginn), f.klasse)
            << f.spalte << " " << f.wert.toStdString() << " bei " << f.kmStand << " km";
}

// The grace values are left at their start values. Class 2 then has no room: 59999 km is still
// pre-warning and 60000 km is already overdue.
TEST_F(Terminregeln, WithoutGraceADueSlotIsOverdueAtOnce) {
    tv.VorwarnzeitTage = 30;
    tv.VorwarnungKm = 1000;
    const QDate beginn = kHeute.addDays(-365);
    EXPECT_EQ(tv.TerminDringlichkeit("TERMIN27", datum(kHeute), 0, beginn), 3);
    EXPECT_EQ(tv.TerminDringlichkeit("TERMIN27", datum(kHeute.addDays(1)), 0, beginn), 1);
    EXPECT_EQ(tv.TerminDringlichkeit("TERMIN1", "60000", 60000, beginn), 3);
    EXPECT_EQ(tv.TerminDringlichkeit("TERMIN1", "60000", 59999, beginn), 1);
}

TEST_F(Terminregeln, WorkshopWindowPerWatchMode) {
    struct Fall {
        Werkstattmodus modus;
        int tageAbHeute; // agreed workshop date
        bool imFenster;
    };
    // Morgen means exactly tomorrow and leaves today out. SiebenTage counts today as the first
    // day, so the window covers offsets 0 to 6, and 7 is already outside.
    const Fall faelle[] = {
        {Werkstattmodus::Heute, 0, true},       {Werkstattmodus::Heute, 1, false},
        {Werkstattmodus::Morgen, 1, true},      {Werkstattmodus::Morgen, 0, false},
        {Werkstattmodus::Morgen, 2, false},     {Werkstattmodus::SiebenTage, 0, true},
        {Werkstattmodus::SiebenTage, 1, true},  {Werkstattmodus::SiebenTage, 6, true},
        {Werkstattmodus::SiebenTage, 7, false}, {Werkstattmodus::SiebenTage, -1, false},
    };
    for (const auto& f : faelle) {
        tv.WerkstattmodusSetzen(f.modus);
        EXPECT_EQ(tv.AktuellerWerkstattmodus(), f.modus);
        EXPECT_EQ(tv.ImWerkstattfenster(datum(kHeute.addDays(f.tageAbHeute))), f.imFenster)
            << static_cast<int>(f.modus) << " / " << f.tageAbHeute;
    }
    // Set again so that the next two checks do not depend on which case ended the table. In the
    // widest window a refusal can only come from the unreadable text.
    tv.WerkstattmodusSetzen(Werkstattmodus::SiebenTage);
    EXPECT_FALSE(tv.ImWerkstattfenster(QString()));
    EXPECT_FALSE(tv.ImWerkstattfenster(QStringLiteral("nächste Woche")));
}

// Month and year are fixed spans of days, not calendar steps: 01.03.2025 less 30 days is
// 30.01.2025, not 01.02.2025.
TEST_F(Terminregeln, ThePeriodCountsBackFromTheReferenceDay) {
    const std::pair<Zeitraum, int> faelle[] = {
        {Zeitraum::Jahr, 365}, {Zeitraum::Monat, 30}, {Zeitraum::Woche, 7}, {Zeitraum::Tag, 0}};
    const QDate bezug(2025, 3, 1);
    for (const auto& [z, tage] : faelle) {
        tv.ZeitraumSetzen(z, bezug);
        EXPECT_EQ(tv.Zeitraumbeginn, bezug.addDays(-tage));
    }
}

TEST(TerminInfoPruefen, DetailsAndAgreedAppointmentFromTheDatabase) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    SkriptDialogdienst dlg;
    Terminverwaltung tv(dlg, [] { return kHeute; });
    // Three rows: an appointment for tomorrow, one whose date cannot be read, and one without a
    // date.
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN27", datum(kHeute.addDays(1))));
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN28", "irgendwann"));
    FB_OK(termintest::terminInfo(db.haupt(), "B-2", "TERMIN27"));

    struct Fall {
        const char* kennzeichen;
        const char* spalte;
        Werkstattmodus modus;
        bool vorhanden;
        bool imFenster;
    };
    // A row counts as present whatever its date text holds; only a readable date inside the window
    // sets the second flag. B-2 with TERMIN28 has no row, although plate and column each occur in
    // others, so both have to match.
    const Fall faelle[] = {
        {"A-1", "TERMIN27", Werkstattmodus::Heute, true, false},
        {"A-1", "TERMIN27", Werkstattmodus::Morgen, true, true},
        {"A-1", "TERMIN28", Werkstattmodus::SiebenTage, true, false},
        {"B-2", "TERMIN27", Werkstattmodus::SiebenTage, true, false},
        {"B-2", "TERMIN28", Werkstattmodus::SiebenTage, false, false},
        {"C-3", "TERMIN27", Werkstattmodus::Morgen, false, false},
    };
    for (const auto& f : faelle) {
        tv.WerkstattmodusSetzen(f.modus);
        // Declared outside FB_OK so that the checks below can read what is assigned inside it.
        TerminInfoStatus s;
        FB_OK(s = tv.TerminInfoPruefen(db.haupt(), f.kennzeichen, f.spalte));
        EXPECT_EQ(s.vorhanden, f.vorhanden) << f.kennzeichen << " " << f.spalte;
        EXPECT_EQ(s.imWerkstattfenster, f.imFenster) << f.kennzeichen << " " << f.spalte;
    }
}

} // namespace

namespace {

// Today from the system clock: remembered for the local day, right again at
// once after midnight and on the days a clock change makes 23 or 25 hours
// long (run under UTC and Europe/Berlin).
TEST(Tageskalender, TodayFollowsTheLocalDayAcrossMidnightAndClockChanges) {
    // The trailing Z makes Qt read the text as UTC, so the instants are the same in whatever zone
    // the test runs.
    auto ms = [](const char* utc) {
        return QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate).toMSecsSinceEpoch();
    };
    // The expected day comes from Qt's own conversion to local time, not from a fixed list; this
    // is why one table serves several time zones.
    auto lokal = [](qint64 m) { return QDateTime::fromMSecsSinceEpoch(m).date(); };
    // Instants in time order, each looked at just before, at and after it.
    const char* augenblicke[] = {
        "2027-01-02T22:59:59Z", // Berlin midnight
        "2027-01-03T00:00:00Z", // UTC midnight
        "2027-03-28T01:00:00Z", // Berlin springs forward: a day of 23 hours
        "2027-03-28T22:00:00Z", // ... and its midnight
        "2027-03-29T00:00:00Z",
        "2027-10-31T01:00:00Z", // Berlin falls back: a day of 25 hours
        "2027-10-31T23:00:00Z", // ... and its midnight
        "2027-11-01T00:00:00Z",
    };
    // One object for the whole run: the day remembered from one instant meets the next, which is
    // where a stale day would show.
    Tageskalender k;
    for (const char* a : augenblicke) {
        SCOPED_TRACE(a);
        // One minute and one millisecond to each side, in rising order, so a day boundary that is
        // off by a single millisecond is caught.
        for (qint64 d : {-60'000LL, -1LL, 0LL, 1LL, 60'000LL})
            EXPECT_EQ(k.datum(ms(a) + d), lokal(ms(a) + d)) << d;
    }
    // A clock set back a day is noticed as well.
    const qint64 zurueck = ms("2027-10-30T12:00:00Z");
    EXPECT_EQ(k.datum(zurueck), lokal(zurueck));
}

TEST(Tageskalender, TheRulesAreAskedOncePerDay) {
    Tageskalender k;
    const qint64 mittag =
        QDateTime(QDate(2027, 1, 2), QTime(12, 0)).toMSecsSinceEpoch(); // local noon
    // 9999 steps of one second reach 14:46:39, still the same day, so one calculation has to serve
    // all the calls.
    for (int i = 0; i < 10'000; ++i)
        EXPECT_EQ(k.datum(mittag + i * 1000), QDate(2027, 1, 2));
    EXPECT_EQ(k.berechnungen(), 1);
    const qint64 morgen = QDateTime(QDate(2027, 1, 3), QTime(0, 0)).toMSecsSinceEpoch();
    // The last millisecond before midnight is still answered from the remembered day; midnight
    // itself brings the second calculation.
    EXPECT_EQ(k.datum(morgen - 1), QDate(2027, 1, 2));
    EXPECT_EQ(k.datum(morgen), QDate(2027, 1, 3));
    EXPECT_EQ(k.berechnungen(), 2);
}

} // namespace
