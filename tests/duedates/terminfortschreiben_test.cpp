// Advancing a slot by its interval from SYSTEM.

#include "base/Meldungen.h"
#include "duedates/Terminverwaltung.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include "Termintestdaten.h"

#include <gtest/gtest.h>

namespace {

using termintest::fahrzeug;
using termintest::kHeute;
using termintest::slotwert;
using termintest::terminInfoAnzahl;

// Exercises Terminverwaltung::TerminFortschreiben, which moves one slot of one vehicle on by the
// interval stored in SYSTEM. The tests write an interval and a vehicle row, call the method with
// the value the caller believes is stored, then read back the slot, the appointment rows and the
// messages. GoogleTest builds the fixture anew for each test, so no database or dialogue state
// leaks between them. Within one test dlg.gezeigt keeps growing until leeren() is called.
class TerminFortschreiben : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a database that did not open is
    // reported once with its own error text.
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }

    // The value goes into the statement as raw SQL text, not as a parameter; that is what lets a
    // test pass "NULL" and get a real SQL null. The slot number picks the column.
    void intervall(int slot, const QString& wert) {
        FB_OK(db.haupt().execute(
            QStringLiteral("UPDATE SYSTEM SET TERMININTERVALL_TERMIN%1 = %2").arg(slot).arg(wert)));
    }

    TestDatenbanken db;
    // Must stay above tv: members are initialised in the order of declaration, and tv is
    // constructed with dlg.
    SkriptDialogdienst dlg;
    Terminverwaltung tv{dlg, [] { return kHeute; }};
};

TEST_F(TerminFortschreiben, NewValueFromTheStoredValueAndTheInterval) {
    struct Fall {
        int slot;
        int intervall;
        const char* wert;
        const char* neu;
    };
    // For a date the interval counts months, for a number it is added as it is: 31.12.2024 plus 2
    // months has no 31st of February and gives 28.02.2025, while 015000 plus 15000 gives 30000.
    // Input such as 1.3.2025 is accepted, but the new value is written in normal form.
    const Fall faelle[] = {
        {26, 1, "31.01.2025", "28.02.2025"},  // day clamped to the month's end
        {27, 12, "29.02.2024", "28.02.2025"}, // leap day, next year has none
        {28, 2, "31.12.2024", "28.02.2025"},
        {29, 12, "15.03.2024", "15.03.2025"}, // keeps its rhythm, whenever done
        {30, 1, "30.01.2025", "28.02.2025"},
        {31, 1, "1.3.2025", "01.04.2025"},
        {1, 30000, "60000", "90000"},
        {2, 15000, "015000", "30000"},
        // The kind of the value decides, not the slot number.
        {3, 24, "15.03.2025", "15.03.2027"},
        {32, 500, "1000", "1500"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        intervall(f.slot, QString::number(f.intervall));
        const QString kennzeichen = QStringLiteral("F-%1").arg(f.slot);
        FB_OK(fahrzeug(db.haupt(), kennzeichen, 0, {{f.slot, f.wert}}));
        // A second vehicle with the same value in the same slot; an update that matched on the
        // value without the plate would move it too.
        FB_OK(fahrzeug(db.haupt(), kennzeichen + "X", 0, {{f.slot, f.wert}}));
        QString neu;
        EXPECT_TRUE(tv.TerminFortschreiben(db.haupt(), kennzeichen, termine::Spaltenname(f.slot),
                                           f.wert, TerminInfoBeimFortschreiben::Behalten, &neu));
        EXPECT_EQ(neu, f.neu);
        EXPECT_EQ(slotwert(db.haupt(), kennzeichen, f.slot), f.neu);
        EXPECT_EQ(slotwert(db.haupt(), kennzeichen + "X", f.slot), f.wert) << "anderes Fahrzeug";
    }
    // Stands after the loop because dlg is not cleared in between: one message from any of the
    // cases would fail it.
    EXPECT_TRUE(dlg.gezeigt.isEmpty()) << dlg.texte().join("|").toStdString();
}

// Null, zero and a negative number all count as "no interval". Deletion is requested on purpose,
// to show that a refused advance also leaves the appointment row in place.
TEST_F(TerminFortschreiben, WithoutIntervalMessages500And511AndNothingChanges) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, "15.03.2025"}}));
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN27", "10.03.2025"));
    for (const char* wert : {"NULL", "0", "-12"}) {
        SCOPED_TRACE(wert);
        intervall(27, wert);
        // Without this the second round would find two messages and the size check below would
        // fail.
        dlg.leeren();
        EXPECT_FALSE(tv.TerminFortschreiben(db.haupt(), "A-1", "TERMIN27", "15.03.2025",
                                            TerminInfoBeimFortschreiben::Loeschen));
        ASSERT_EQ(dlg.gezeigt.size(), 1);
        EXPECT_EQ(dlg.gezeigt[0].art, MeldungsArt::Fehler);
        EXPECT_EQ(dlg.gezeigt[0].text, Meldung(500) + "TERMIN27\n\n" + Meldung(511));
        EXPECT_EQ(slotwert(db.haupt(), "A-1", 27), "15.03.2025");
        // The appointment still stands: the slot did not move on.
        EXPECT_EQ(terminInfoAnzahl(db.haupt(), "A-1", "TERMIN27"), 1);
    }
}

TEST_F(TerminFortschreiben, AFailingAdvanceReports505And501AndChangesNothing) {
    intervall(1, "30000");
    intervall(27, "12");
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{1, "2147480000"}, {27, "15.03.2025"}}));
    struct Fall {
        const char* kennzeichen;
        const char* spalte;
        const char* wert;
    };
    // The last case traced: 2147480000 + 30000 = 2147510000, which is above 2147483647. The two
    // middle cases pass a text that is neither date nor number, or none, although slot 27 holds a
    // good date.
    const Fall faelle[] = {
        {"X-99", "TERMIN27", "15.03.2025"}, // no such vehicle: nothing was written
        {"A-1", "TERMIN27", "weder noch"},
        {"A-1", "TERMIN27", ""},
        {"A-1", "TERMIN1", "2147480000"}, // would leave the 32-bit range of a slot
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.kennzeichen) + " " + f.wert);
        dlg.leeren();
        EXPECT_FALSE(tv.TerminFortschreiben(db.haupt(), f.kennzeichen, f.spalte, f.wert));
        ASSERT_EQ(dlg.gezeigt.size(), 1);
        EXPECT_EQ(dlg.gezeigt[0].art, MeldungsArt::Fehler);
        // Only the start of the text is compared; what follows the column name is left open here.
        EXPECT_TRUE(dlg.gezeigt[0].text.startsWith(Meldung(505) + f.kennzeichen + "\n" +
                                                   Meldung(501) + " " + f.spalte))
            << dlg.gezeigt[0].text.toStdString();
    }
    EXPECT_EQ(slotwert(db.haupt(), "A-1", 1), "2147480000");
    EXPECT_EQ(slotwert(db.haupt(), "A-1", 27), "15.03.2025");
    // The call for X-99 must fail without creating that vehicle, so A-1 stays the only row.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM STAMMDATEN").toInt(), 1);
}

// The value the caller saw was advanced meanwhile (another workstation): the
// slot is not advanced a second time from the old value, and the message
// says so. The same value written differently is the same value.
TEST_F(TerminFortschreiben, ASlotChangedMeanwhileIsNotAdvancedAgain) {
    intervall(1, "30000");
    intervall(27, "12");
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{1, "60000"}, {27, "1.3.2026"}}));
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN1", "10.03.2025"));

    // The caller still believes in 20000 while 60000 is stored. Advancing from the old value would
    // write 50000 and so set the slot back.
    EXPECT_FALSE(tv.TerminFortschreiben(db.haupt(), "A-1", "TERMIN1", "20000",
                                        TerminInfoBeimFortschreiben::Loeschen));
    ASSERT_EQ(dlg.gezeigt.size(), 1);
    EXPECT_EQ(dlg.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_TRUE(dlg.gezeigt[0].text.startsWith(Meldung(505) + "A-1\n" + Meldung(501) + " TERMIN1"))
        << dlg.gezeigt[0].text.toStdString();
    EXPECT_TRUE(dlg.gezeigt[0].text.contains("inzwischen")) << dlg.gezeigt[0].text.toStdString();
    EXPECT_TRUE(dlg.gezeigt[0].text.contains("60000")) << dlg.gezeigt[0].text.toStdString();
    EXPECT_EQ(slotwert(db.haupt(), "A-1", 1), "60000");
    // Deletion was requested, but it depends on the advance succeeding.
    EXPECT_EQ(terminInfoAnzahl(db.haupt(), "A-1", "TERMIN1"), 1);

    dlg.leeren();
    QString neu;
    // Stored is 1.3.2026, passed is 01.03.2026. The two are compared as dates; a comparison of the
    // texts would refuse this call.
    EXPECT_TRUE(tv.TerminFortschreiben(db.haupt(), "A-1", "TERMIN27", "01.03.2026",
                                       TerminInfoBeimFortschreiben::Behalten, &neu));
    EXPECT_EQ(neu, "01.03.2027");
    EXPECT_TRUE(dlg.gezeigt.isEmpty()) << dlg.texte().join("|").toStdString();
}

TEST_F(TerminFortschreiben, OnlyTheAdvancedSlotsAppointmentGoes) {
    intervall(27, "12");
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, "15.03.2025"}, {28, "15.03.2025"}}));
    // Three rows that differ in plate or column, so that a deletion filtering by only one of the
    // two takes a row too many.
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN27", "10.03.2025"));
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN28"));
    FB_OK(termintest::terminInfo(db.haupt(), "B-2", "TERMIN27"));

    // Called without the last argument, which keeps the appointment. The slot now holds
    // 15.03.2026, and the next call has to start from that value.
    EXPECT_TRUE(tv.TerminFortschreiben(db.haupt(), "A-1", "TERMIN27", "15.03.2025"));
    EXPECT_EQ(terminInfoAnzahl(db.haupt(), "A-1", "TERMIN27"), 1) << "ohne Auftrag gelöscht";

    EXPECT_TRUE(tv.TerminFortschreiben(db.haupt(), "A-1", "TERMIN27", "15.03.2026",
                                       TerminInfoBeimFortschreiben::Loeschen));
    EXPECT_EQ(slotwert(db.haupt(), "A-1", 27), "15.03.2027");
    EXPECT_EQ(terminInfoAnzahl(db.haupt(), "A-1", "TERMIN27"), 0);
    EXPECT_EQ(terminInfoAnzahl(db.haupt(), "A-1", "TERMIN28"), 1);
    EXPECT_EQ(terminInfoAnzahl(db.haupt(), "B-2", "TERMIN27"), 1);
}

TEST_F(TerminFortschreiben, AnUnknownColumnNeverGoesIntoTheSql) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, "15.03.2025"}}, "Info"));
    EXPECT_FALSE(tv.TerminFortschreiben(db.haupt(), "A-1", "INFO", "15.03.2025"));
    // Put into an UPDATE as a column name, this text would clear slot 27 on the way; the unchanged
    // slot below shows that it was not.
    EXPECT_FALSE(tv.TerminFortschreiben(db.haupt(), "A-1", "TERMIN27=NULL, INFO", "15.03.2025"));
    EXPECT_EQ(dlg.gezeigt.size(), 2);
    EXPECT_TRUE(dlg.gezeigt[0].text.startsWith(Meldung(500) + "INFO"));
    EXPECT_EQ(slotwert(db.haupt(), "A-1", 27), "15.03.2025");
}

// Needs neither an interval nor a vehicle row, as only the appointment rows are touched. TERMIN2
// is the beginning of TERMIN27, so the column has to be compared as a whole.
TEST(TerminInfoLoeschen, DeletesOnlyTheSlotsRow) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    SkriptDialogdienst dlg;
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN27"));
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN2"));
    EXPECT_TRUE(Terminverwaltung::TerminInfoLoeschen(db.haupt(), "A-1", "TERMIN27", dlg));
    EXPECT_EQ(terminInfoAnzahl(db.haupt(), "A-1", "TERMIN27"), 0);
    EXPECT_EQ(terminInfoAnzahl(db.haupt(), "A-1", "TERMIN2"), 1);
    EXPECT_TRUE(dlg.gezeigt.isEmpty());
}

} // namespace
