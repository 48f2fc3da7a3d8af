#include "disposition/Buchungen.h"

#include "Dispotestdaten.h"

namespace {

using namespace dispotest;

// Bookings are wall-clock values. On the nights the clocks change (in
// Europe/Berlin 30.03.2025 02:00 -> 03:00 and 26.10.2025 03:00 -> 02:00) a
// booking at 02:30 is as valid and as comparable as any other, whatever time
// zone the machine runs in; this program runs under UTC and Europe/Berlin.
class ClockChange : public Dispotest {};

TEST_F(ClockChange, OverlapsAreFoundOnBothClockChangeNights) {
    poolfahrzeug("T-B 2");
    buchung("T-B 2", "30.03.2025 01:00", "30.03.2025 02:30", "ANDERER");
    buchung("T-B 2", "26.10.2025 02:10", "26.10.2025 02:50", "ANDERER");
    struct Fall {
        const char* von;
        const char* bis;
        bool belegt;
    };
    const Fall faelle[] = {
        {"30.03.2025 01:30", "30.03.2025 01:45", true},
        {"30.03.2025 02:15", "30.03.2025 02:20", true}, // lies in the skipped hour
        {"30.03.2025 02:30", "30.03.2025 03:30", true}, // starts when it ends
        {"30.03.2025 02:31", "30.03.2025 03:30", false},
        {"26.10.2025 02:30", "26.10.2025 02:35", true}, // the repeated hour
        {"26.10.2025 01:00", "26.10.2025 02:10", true},
        {"26.10.2025 02:51", "26.10.2025 03:10", false},
    };
    for (const Fall& f : faelle) {
        const Belegung b = ZeitraumFrei(db.haupt(), "T-B 2", t(f.von), t(f.bis));
        EXPECT_EQ(b.art, f.belegt ? Belegung::Art::Belegt : Belegung::Art::Frei)
            << f.von << " - " << f.bis;
    }
    // Saving is refused as well, and what is stored reads back unchanged.
    DispositionsEingabe e;
    e.fahrzeug = "T-B 2 [Info T-B 2]";
    e.datumVon = e.datumBis = QDate(2025, 3, 30);
    e.uhrzeitVon = QTime(1, 30);
    e.uhrzeitBis = QTime(1, 45);
    EXPECT_EQ(DispositionsEingabePruefen(db.haupt(), daten, e, {}, dialoge).ergebnis,
              EingabeErgebnis::Belegt);
    EXPECT_EQ(buchungen("T-B 2"), QStringList({"30.03.2025 01:00-30.03.2025 02:30",
                                               "26.10.2025 02:10-26.10.2025 02:50"}));
}

} // namespace
