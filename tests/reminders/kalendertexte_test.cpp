// Titles, descriptions, days and reminders of the events made from the list
// of what is due, one case per kind of item.

#include "reminders/Kalenderexport.h"

#include <gtest/gtest.h>

namespace {

// A vehicle item without a due value: the caller adds either datum or kmWert, and the text form in
// wert. The reading of 59200 km is what the description of a km item quotes.
Faelligkeit fahrzeug(Faelligkeitsquelle q, const QString& termin, const QString& spalte) {
    Faelligkeit f;
    f.art = Faelligkeitsart::Fahrzeug;
    f.quelle = q;
    f.kennzeichen = "B-AR 4981";
    f.info = "VW Golf";
    f.kmStand = 59200;
    f.termin = termin;
    f.spalte = spalte;
    return f;
}

// The driver's item is complete, with its date in datum and the same day as text in wert. The
// tests vary the name or the number.
Faelligkeit fahrer(const QString& name, const QString& vorname) {
    Faelligkeit f;
    f.art = Faelligkeitsart::Fahrer;
    f.quelle = Faelligkeitsquelle::Fahrertermin;
    f.fahrerNummer = 7;
    f.fahrer = name;
    f.fahrerVorname = vorname;
    f.termin = QStringLiteral("Führerscheinkontrolle");
    f.spalte = "GUELTIGBIS1";
    f.datum = QDate(2027, 1, 10);
    f.wert = "10.01.2027";
    f.bemerkung = "Klasse C";
    return f;
}

TEST(CalendarTexts, EachKindOfItemGetsItsTitleDescriptionDayAndReminder) {
    auto hu = fahrzeug(Faelligkeitsquelle::Datumstermin, "HU", "TERMIN26");
    hu.datum = QDate(2027, 3, 15);
    hu.wert = "15.03.2027";
    hu.werkstatttermin = "10.03.2027";
    hu.werkstattUhrzeit = "8:30";
    auto insp = fahrzeug(Faelligkeitsquelle::Kmtermin, "Inspektion", "TERMIN1");
    insp.kmWert = 60000;
    insp.wert = "60000";
    // A km item has no date of its own, so its event is placed on the forecast day and the title
    // says "voraussichtlich".
    insp.prognose = QDate(2027, 2, 1);
    auto ohnePrognose = insp;
    // Without a forecast there is no day to put the event on, so no event is expected.
    ohnePrognose.prognose.reset();
    auto leasing = fahrzeug(Faelligkeitsquelle::Leasingende, "Leasingende", "LEASING_ENDE");
    leasing.datum = QDate(2027, 6, 30);
    leasing.wert = "30.06.2027";

    // One item and the entry expected from it; the day and the reminder count only where a title
    // is given.
    struct Fall {
        Faelligkeit f;
        const char* titel; // nullptr: no event
        const char* beschreibung;
        QDate tag;
        int alarm;
    };
    // Reminders are 30 for vehicle items and 10 for driver items, the two numbers passed to
    // FaelligkeitenAlsEintraege below. Readings get a thousands point in the description: 60000
    // becomes "60.000 km".
    const Fall faelle[] = {
        {hu, "HU – B-AR 4981",
         "Fahrzeug: B-AR 4981 – VW Golf\nFällig: 15.03.2027\nWerkstatttermin: 10.03.2027 8:30",
         QDate(2027, 3, 15), 30},
        {insp, "Inspektion – B-AR 4981 (voraussichtlich)",
         "Fahrzeug: B-AR 4981 – VW Golf\nFällig bei 60.000 km (Km-Stand 59.200)\n"
         "Voraussichtlich am 01.02.2027",
         QDate(2027, 2, 1), 30},
        {ohnePrognose, nullptr, nullptr, {}, 0},
        {leasing, "Leasingende – B-AR 4981", "Fahrzeug: B-AR 4981 – VW Golf\nFällig: 30.06.2027",
         QDate(2027, 6, 30), 30},
        {fahrer("Becker", "Bea"), "Führerscheinkontrolle – Becker, Bea",
         "Fahrer: Becker, Bea (Nr. 7)\nFällig: 10.01.2027\nBemerkung: Klasse C", QDate(2027, 1, 10),
         10},
        // The name holds the first name already.
        {fahrer("Braun, Stefan", "Stefan"), "Führerscheinkontrolle – Braun, Stefan",
         "Fahrer: Braun, Stefan (Nr. 7)\nFällig: 10.01.2027\nBemerkung: Klasse C",
         QDate(2027, 1, 10), 10},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.titel ? c.titel : "no event");
        // Each item is converted alone, so that the size of the result tells whether it produced
        // an event.
        const auto e = FaelligkeitenAlsEintraege({c.f}, "inst", 30, 10);
        if (!c.titel) {
            EXPECT_TRUE(e.empty());
            continue;
        }
        ASSERT_EQ(e.size(), 1u);
        // The expected texts are plain char arrays in UTF-8 and have to be decoded before the
        // comparison with a QString.
        EXPECT_EQ(e[0].titel, QString::fromUtf8(c.titel));
        EXPECT_EQ(e[0].beschreibung, QString::fromUtf8(c.beschreibung));
        EXPECT_TRUE(e[0].ganztags());
        EXPECT_EQ(e[0].tag, c.tag);
        EXPECT_EQ(e[0].erinnerungTage, c.alarm);
    }
}

// The UID of a vehicle item comes from the installation, the vehicle and the slot. Entering a new
// date or renaming the slot must keep it, or an import would add a second event beside the old
// one.
TEST(CalendarTexts, UidsFollowTheSlotNotItsValue) {
    auto a = fahrzeug(Faelligkeitsquelle::Datumstermin, "HU", "TERMIN26");
    a.datum = QDate(2027, 3, 15);
    auto b = a;
    b.datum = QDate(2029, 3, 15);
    // b differs from a in both the date and the name of the slot, and still shares its UID.
    b.termin = "Hauptuntersuchung";
    auto c = a;
    c.spalte = "TERMIN27";
    auto d = fahrer("Becker", "Bea");
    auto d2 = d;
    // Same name and same column as d: the driver's number alone has to keep two drivers of one
    // name apart.
    d2.fahrerNummer = 8;
    // The checks go by position, which holds because the entries come back in the order of the
    // items: 0 and 1 share a slot, 2 is another slot, 3 and 4 are the drivers.
    const auto e = FaelligkeitenAlsEintraege({a, b, c, d, d2}, "inst", 30, 10);
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].uid, e[1].uid);
    EXPECT_NE(e[0].uid, e[2].uid);
    EXPECT_NE(e[3].uid, e[4].uid);
    EXPECT_NE(e[0].uid, FaelligkeitenAlsEintraege({a}, "andere", 30, 10)[0].uid);
}

} // namespace
