// The rebuild of TERMINE and the due-date check over real databases.

#include "base/Fortschritt.h"
#include "base/Meldungen.h"
#include "duedates/Terminverwaltung.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include "Termintestdaten.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using termintest::datum;
using termintest::fahrzeug;
using termintest::kHeute;
using termintest::termineLesen;

// Stands in for the progress display and records what the rebuild reports. maximum stays at -1
// until beginnen is called, so a rebuild that never began can be told from one that began with 0
// vehicles. beginnen does not clear the positions or the beendet counter, so both add up over
// several rebuilds with one object.
class ProtokollFortschritt : public Fortschritt {
public:
    void beginnen(int maximum, const QString&) override { this->maximum = maximum; }
    void setzen(int position) override { positionen.push_back(position); }
    void beenden() override { ++beendet; }
    int maximum = -1;
    std::vector<int> positionen;
    int beendet = 0;
};

// gtest builds a new fixture for each test, so settings, vehicles, recorded dialogs and progress
// start afresh. dlg has to stay declared before tv, because members are initialised in declaration
// order and tv is given dlg. The reference day comes from the lambda as kHeute, which keeps the
// real date out of the expectations.
class TermineAufbauen : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against databases
    // that could not be set up.
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }

    // Slot settings of SYSTEM, then loaded as at program start.
    void einstellen(const QString& zuweisungen) {
        // Columns that are not named keep their value, so a second call within a test only changes
        // the settings it lists. The new values reach tv only through the load that follows.
        FB_OK(db.haupt().execute(QStringLiteral("UPDATE SYSTEM SET ") + zuweisungen));
        FB_OK(tv.EinstellungenLaden(db.haupt(), db.privat()));
    }

    // The count starts at -1, which no expectation accepts, so a rebuild that ends before the
    // assignment fails the caller's comparison as well.
    int aufbauen(bool mitVorwarnung = true) {
        int n = -1;
        EXPECT_TRUE(testutil::fbOk(
            [&] { n = tv.TermineAufbauen(db.haupt(), db.privat(), mitVorwarnung, fortschritt); }));
        return n;
    }

    // Counts the due vehicles without being handed the private database. Comparing its result with
    // aufbauen() therefore checks that two separate calls agree on what is due.
    int zaehlen() {
        int n = -1;
        EXPECT_TRUE(testutil::fbOk([&] { n = tv.FaelligeFahrzeugeZaehlen(db.haupt(), true); }));
        return n;
    }

    TestDatenbanken db;
    SkriptDialogdienst dlg;
    Terminverwaltung tv{dlg, [] { return kHeute; }};
    ProtokollFortschritt fortschritt;
};

// Loads the settings twice to cover ordinary values as well as negative, NULL and oversized ones.
TEST_F(TermineAufbauen, SettingsComeFromSystemAndSystemprv) {
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET TERMINE_FARBIG = 'N'"));
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 3, ANZAHL_SICHTBARER_DATUM_TERMINE = 2, "
               "TERMINVORWARNZEIT_TAGE = -5, TERMINVORWARNZEIT_KM = NULL, "
               "TERMINUEBERZIEHUNG_TAGE = 7, TERMINUEBERZIEHUNG_KM = 250, "
               "NAME_TERMIN27 = 'UVV'");
    // Slots 1 to 25 hold kilometre values and slots 26 to 50 hold dates, and each group is filled
    // from its start. With 3 and 2 visible slots, 1, 2, 3, 26 and 27 are active. The array is
    // zero-based, hence i - 1.
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(tv.TerminAktiv[i - 1], i <= 3 || i == 26 || i == 27) << i;
    // The stored -5 days and the NULL kilometres both load as 0, meaning no advance warning.
    EXPECT_EQ(tv.VorwarnzeitTage, 0);
    EXPECT_EQ(tv.VorwarnungKm, 0);
    EXPECT_EQ(tv.UeberziehungTage, 7);
    EXPECT_EQ(tv.UeberziehungKm, 250);
    EXPECT_EQ(tv.Terminnamen[26], "UVV");
    EXPECT_FALSE(tv.TermineFarbig);

    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET TERMINE_FARBIG = 'J'"));
    // The 40 is capped at the 25 kilometre slots. Without the cap, slots 26 to 40 would become
    // active although they are date slots. NULL means that no date slot is active.
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 40, ANZAHL_SICHTBARER_DATUM_TERMINE = NULL");
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(tv.TerminAktiv[i - 1], i <= 25) << i;
    EXPECT_TRUE(tv.TermineFarbig);
}

// Workshop watch mode -> marker of a slot whose details were agreed for
// tomorrow.
class WorkshopMarker : public TermineAufbauen,
                       public ::testing::WithParamInterface<std::pair<Werkstattmodus, char>> {};

// Runs once per watch mode over the same data, so only the marker of TERMIN27 and the
// WerkstattterminGefunden flag may differ between the runs.
TEST_P(WorkshopMarker, ListsDueSlotsWithTheirMarkers) {
    const auto [modus, marke] = GetParam();
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25, "
               "TERMINVORWARNZEIT_TAGE = 30, TERMINVORWARNZEIT_KM = 1000");
    // With 1000 km of warning, 59000 reaches exactly to 60000, so TERMIN1 is due at the limit
    // while TERMIN2 at 70000 is not. TERMIN27 is due today, and TERMIN40 lies far beyond the 30
    // days.
    FB_OK(
        fahrzeug(db.haupt(), "A-1", 59000,
                 {{1, "60000"}, {2, "70000"}, {27, datum(kHeute)}, {40, datum(kHeute.addYears(1))}},
                 "Golf Kombi"));
    // Neither value is near: 10000 km plus the warning falls short of 90000, and the date is two
    // years off. B-2 must get no row.
    FB_OK(fahrzeug(db.haupt(), "B-2", 10000, {{26, datum(kHeute.addYears(2))}, {3, "90000"}}));
    // Covers a vehicle without a mileage, which is listed with KMSTAND 0, and a date stored
    // without its leading zero, which is listed as 10.05.2025.
    FB_OK(fahrzeug(db.haupt(), "C-3", std::nullopt, {{28, "10.5.2025"}}));
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN27", datum(kHeute.addDays(1))));
    // Details of a slot that is not due, and of a plate with a trailing
    // blank as the database would still match it.
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN2", datum(kHeute.addDays(1))));
    // These details carry no agreed date, so the slot gets '*' in every mode.
    FB_OK(termintest::terminInfo(db.haupt(), "C-3 ", "TERMIN28"));
    // A row of an earlier rebuild that must not survive.
    FB_OK(db.privat().execute("INSERT INTO TERMINE (KENNZEICHEN, TERMIN1) VALUES ('ALT-1', '5')"));

    // The mode has to be set before the rebuild, because the markers are written into the rows of
    // TERMINE.
    tv.WerkstattmodusSetzen(modus);
    EXPECT_EQ(aufbauen(), 2);

    const auto termine = termineLesen(db.privat());
    // Whole rows are compared, so the slots of A-1 that are not due have to be absent and the old
    // ALT-1 row has to be gone.
    const termintest::Termintabelle erwartet{
        {"A-1",
         {{"KENNZEICHEN", "A-1"},
          {"INFO", "Golf Kombi"},
          {"KMSTAND", "59000"},
          {"TERMIN1", "60000"},
          {"TERMIN27", QString(QChar::fromLatin1(marke)) + datum(kHeute)}}},
        {"C-3", {{"KENNZEICHEN", "C-3"}, {"KMSTAND", "0"}, {"TERMIN28", "*10.05.2025"}}},
    };
    EXPECT_EQ(termine, erwartet);
    EXPECT_EQ(tv.WerkstattterminGefunden, marke == '!');
    // A column counts as filled as soon as one listed vehicle has a due value in it: 1 and 27 come
    // from A-1, 28 from C-3.
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(tv.TerminSpalteBelegt[i - 1], i == 1 || i == 27 || i == 28) << i;
    EXPECT_EQ(zaehlen(), 2);
    EXPECT_TRUE(dlg.gezeigt.isEmpty()) << dlg.texte().join("|").toStdString();
}

// Supplies the readable suffix of each test name. The mode's numeric value is the index, so the
// names must stand in the order of the enumerators, and a further mode needs a further entry.
std::string modusName(const ::testing::TestParamInfo<std::pair<Werkstattmodus, char>>& info) {
    const char* namen[] = {"Heute", "Morgen", "SiebenTage"};
    return namen[static_cast<int>(info.param.first)];
}

// The agreed date is tomorrow: watching only today leaves the ordinary '*', while watching
// tomorrow or seven days includes it and gives '!'.
INSTANTIATE_TEST_SUITE_P(Modes, WorkshopMarker,
                         ::testing::Values(std::pair{Werkstattmodus::Heute, '*'},
                                           std::pair{Werkstattmodus::Morgen, '!'},
                                           std::pair{Werkstattmodus::SiebenTage, '!'}),
                         modusName);

// A-1 is 500 km short of its limit and B-2 has ten days left, so both are due only through the
// warning. C-3 is due today and is the single row without it.
TEST_F(TermineAufbauen, WithoutWarningOnlyWhatIsDueOnTheReferenceDay) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25, "
               "TERMINVORWARNZEIT_TAGE = 30, TERMINVORWARNZEIT_KM = 1000");
    FB_OK(fahrzeug(db.haupt(), "A-1", 59500, {{1, "60000"}}));
    FB_OK(fahrzeug(db.haupt(), "B-2", 0, {{30, datum(kHeute.addDays(10))}}));
    FB_OK(fahrzeug(db.haupt(), "C-3", 0, {{30, datum(kHeute)}}));
    EXPECT_EQ(aufbauen(false), 1);
    EXPECT_EQ(termineLesen(db.privat()).count("C-3"), 1u);
    // The second rebuild works on the table the first one filled and has to add the two missing
    // vehicles to it.
    EXPECT_EQ(aufbauen(true), 3);
    // The check always counts with pre-warnings.
    EXPECT_EQ(zaehlen(), 3);
}

// A-1 is overdue in two slots and B-2 holds unreadable values, yet neither may have an effect
// while all slots are switched off.
TEST_F(TermineAufbauen, WithoutActiveSlotsNothingIsEverListed) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 0, ANZAHL_SICHTBARER_DATUM_TERMINE = 0");
    FB_OK(fahrzeug(db.haupt(), "A-1", 99999, {{1, "100"}, {26, datum(kHeute)}}));
    FB_OK(fahrzeug(db.haupt(), "B-2", 0, {{2, "kaputt"}, {27, "32.13.2025"}}));
    EXPECT_EQ(aufbauen(), 0);
    EXPECT_TRUE(termineLesen(db.privat()).empty());
    EXPECT_EQ(zaehlen(), 0);
    // No message may appear for "kaputt" or "32.13.2025", because values of inactive slots are not
    // examined.
    EXPECT_TRUE(dlg.gezeigt.isEmpty());
    EXPECT_EQ(tv.TerminSpalteBelegt, Slotschalter{});
}

TEST_F(TermineAufbauen, InactiveSlotsAreNotListedButCheckedOnSaving) {
    // Only slots 1 and 26 are active. The overdue slots 2 and 27 of A-1 do not count, and B-2 is
    // listed for slot 26 despite its unreadable slot 2.
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 1, ANZAHL_SICHTBARER_DATUM_TERMINE = 1");
    FB_OK(fahrzeug(db.haupt(), "A-1", 99999, {{2, "100"}, {27, datum(kHeute)}}));
    FB_OK(fahrzeug(db.haupt(), "B-2", 0, {{2, "kaputt"}, {26, datum(kHeute)}}));
    EXPECT_EQ(aufbauen(), 1);
    EXPECT_EQ(
        termineLesen(db.privat()),
        (termintest::Termintabelle{
            {"B-2", {{"KENNZEICHEN", "B-2"}, {"KMSTAND", "0"}, {"TERMIN26", datum(kHeute)}}}}));
    EXPECT_TRUE(dlg.gezeigt.isEmpty()) << "inaktiver Slot geprüft";

    // The check on saving is a static method and knows no slot settings, so it refuses the same
    // "kaputt" that the rebuild passed over. Index 1 is slot 2.
    Slottexte werte;
    werte[1] = "kaputt";
    EXPECT_FALSE(Terminverwaltung::TerminwertePruefen(werte, dlg));
    EXPECT_EQ(dlg.texte(), QStringList{Meldung(2)});
}

TEST_F(TermineAufbauen, UnreadableValuesAreReportedOncePerSlotAndVehicle) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25");
    // Stored out of plate order; the messages still come in plate order.
    FB_OK(fahrzeug(db.haupt(), "B-2", 0, {{2, "x"}}));
    FB_OK(fahrzeug(db.haupt(), "C-3", 0, {{30, datum(kHeute)}}));
    FB_OK(fahrzeug(db.haupt(), "A-1", 70000,
                   {{1, "15.000"}, {26, "31.02.2025"}, {27, datum(kHeute)}, {3, "60000"}}));

    // Kilometre slots give message 2 and date slots message 3, followed by plate, column and the
    // text as stored. Within a vehicle the slots come in ascending order. "15.000" fails because
    // of its separator, and 31 February does not exist.
    const QStringList erwartet{
        Meldung(2) + "\n" + Meldung(505) + "A-1, TERMIN1: 15.000",
        Meldung(3) + "\n" + Meldung(505) + "A-1, TERMIN26: 31.02.2025",
        Meldung(2) + "\n" + Meldung(505) + "B-2, TERMIN2: x",
    };
    // An unreadable value takes out its own slot only. A-1 stays listed through TERMIN3 and
    // TERMIN27, whereas B-2 has nothing else that is due and drops out.
    EXPECT_EQ(aufbauen(), 2);
    EXPECT_EQ(dlg.texte(), erwartet);
    for (const auto& m : dlg.gezeigt)
        EXPECT_EQ(m.art, MeldungsArt::Fehler);
    const auto termine = termineLesen(db.privat());
    ASSERT_EQ(termine.count("A-1"), 1u);
    EXPECT_EQ(termine.at("A-1").count("TERMIN1"), 0u);
    EXPECT_EQ(termine.at("A-1").count("TERMIN26"), 0u);
    EXPECT_EQ(termine.at("A-1").at("TERMIN3"), "60000");
    EXPECT_EQ(termine.count("C-3"), 1u);

    // The recorded messages have to be cleared first, because the count reports the same three
    // again and they would be appended to the old ones.
    dlg.leeren();
    EXPECT_EQ(zaehlen(), 2);
    EXPECT_EQ(dlg.texte(), erwartet);
}

TEST_F(TermineAufbauen, ListedValuesAreNormalisedAndFitTheColumnWithTheirMarker) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25");
    // Twenty characters, the full width of the slot column; with a marker in
    // front the text as stored would no longer fit into TERMINE.
    FB_OK(fahrzeug(db.haupt(), "A-1", 70000, {{1, "00000000000000060000"}, {27, " 1.5.2025"}}));
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN1"));
    EXPECT_EQ(aufbauen(), 1);
    const auto termine = termineLesen(db.privat());
    ASSERT_EQ(termine.count("A-1"), 1u);
    // The leading zeros are gone, so marker and number take 6 characters. The full stored text
    // with a marker would take 21.
    EXPECT_EQ(termine.at("A-1").at("TERMIN1"), "*60000");
    EXPECT_EQ(termine.at("A-1").at("TERMIN27"), "01.05.2025");
}

TEST_F(TermineAufbauen, AnEmptyTableStaysEmptyAfterReopening) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25");
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, datum(kHeute)}}));
    // Reads the row count over a new connection, so it sees what the rebuild committed and not the
    // state of the old connection. The new connection replaces the one in db, and the next rebuild
    // uses it.
    auto neuOeffnen = [&] {
        db.privat().close();
        db.privat() =
            fb::Connection::attach(testutil::embedded(db.privatPfad(), fb::Charset::Win1252));
        return fb::queryValue(db.privat(), "SELECT COUNT(*) FROM TERMINE").toInt();
    };
    EXPECT_EQ(aufbauen(), 1);
    int zeilen = -1;
    FB_OK(zeilen = neuOeffnen());
    EXPECT_EQ(zeilen, 1);

    // Without a WHERE clause this reaches the only vehicle there is. The following rebuild has to
    // delete its row and commit that, although it has no row to write.
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET TERMIN27 = '01.01.2030'"));
    EXPECT_EQ(aufbauen(), 0);
    FB_OK(zeilen = neuOeffnen());
    EXPECT_EQ(zeilen, 0);
}

// The maximum is the number of vehicles examined, not of rows written: B-2 has no values and C-3
// is not due, yet each moves the position on.
TEST_F(TermineAufbauen, ProgressPerVehicleListedOrNot) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25");
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, datum(kHeute)}}));
    FB_OK(fahrzeug(db.haupt(), "B-2", 0, {}));
    FB_OK(fahrzeug(db.haupt(), "C-3", 0, {{27, datum(kHeute.addYears(1))}}));
    EXPECT_EQ(aufbauen(), 1);
    EXPECT_EQ(fortschritt.maximum, 3);
    EXPECT_EQ(fortschritt.positionen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fortschritt.beendet, 1);
}

// A display that would show nothing for its first `stumm` questions: the
// vehicles are counted only once it asks for its maximum, and then the
// count and the positions are the same as from the start.
class SpaeterFortschritt : public ProtokollFortschritt {
public:
    explicit SpaeterFortschritt(int stumm) : stumm_(stumm) {}
    // Answers no to the first stumm_ questions and yes from then on: with 2, the third question is
    // the first to get a yes. The counter is mutable because the overridden method is const.
    bool maximumGebraucht() const override { return ++gefragt_ > stumm_; }

private:
    int stumm_;
    mutable int gefragt_ = 0;
};

TEST_F(TermineAufbauen, VehiclesAreCountedOnlyOnceTheDisplayNeedsIt) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25");
    for (const char* k : {"A-1", "B-2", "C-3", "D-4"})
        FB_OK(fahrzeug(db.haupt(), k, 0, {{27, datum(kHeute)}}));
    struct Fall {
        int stumm;
        int maximum;
        std::vector<int> positionen;
    };
    // The expected values fit one question before the walk and one after each vehicle. With 2, the
    // questions before the walk and after the first vehicle get a no and the one after the second
    // a yes, so the positions start at 2. A late start does not shift them back to 1.
    const Fall faelle[] = {
        {0, 4, {1, 2, 3, 4}}, // needed at once: counted before the walk
        {2, 4, {2, 3, 4}},    // needed after the first vehicle
        {4, 4, {4}},          // needed only after the last one
        {1000, -1, {}},       // never needed: never counted, never begun
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.stumm);
        SpaeterFortschritt spaet(f.stumm);
        int n = -1;
        EXPECT_TRUE(
            testutil::fbOk([&] { n = tv.TermineAufbauen(db.haupt(), db.privat(), true, spaet); }));
        // From the second case on, the table already holds the four rows, so the result counts the
        // listed vehicles and not the rows written.
        EXPECT_EQ(n, 4);
        EXPECT_EQ(termineLesen(db.privat()).size(), 4u);
        EXPECT_EQ(spaet.maximum, f.maximum);
        EXPECT_EQ(spaet.positionen, f.positionen);
        // The end is reported even when the display was never begun, so beenden() must cope
        // without a preceding beginnen().
        EXPECT_EQ(spaet.beendet, 1);
    }
}

TEST_F(TermineAufbauen, WithoutVehiclesZeroAndAnEmptyTable) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25");
    FB_OK(db.privat().execute("INSERT INTO TERMINE (KENNZEICHEN) VALUES ('ALT-1')"));
    EXPECT_EQ(aufbauen(), 0);
    EXPECT_TRUE(termineLesen(db.privat()).empty());
    // An empty stock of vehicles still begins the display, with 0, which differs from the -1 of a
    // display that never began.
    EXPECT_EQ(fortschritt.maximum, 0);
    EXPECT_EQ(fortschritt.beendet, 1);
}

// A rebuild keeps the rows that did not change, overwrites changed ones in
// place and deletes those of vehicles no longer due: the list is the one a
// rebuild into an empty table gives, two vehicles with one plate included.
TEST_F(TermineAufbauen, ARebuildWritesOnlyWhatChanged) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25");
    const QString faellig = datum(kHeute), spaeter = datum(kHeute.addYears(1));
    FB_OK(fahrzeug(db.haupt(), "A-1", 100, {{27, faellig}}, "bleibt"));
    FB_OK(fahrzeug(db.haupt(), "B-2", 200, {{27, faellig}}, "ändert sich"));
    FB_OK(fahrzeug(db.haupt(), "C-3", 300, {{27, faellig}}, "fällt heraus"));
    FB_OK(fahrzeug(db.haupt(), "D-4", 400, {{27, spaeter}}, "kommt hinzu"));
    FB_OK(fahrzeug(db.haupt(), "E-5", 500, {{27, faellig}}, "erstes"));
    // Texts beyond ASCII that the private code page holds.
    FB_OK(fahrzeug(db.haupt(), "F-6", 600, {{27, faellig}}, QString::fromUtf8("Größe ½ – 5 €")));
    // Six vehicles are stored, but D-4 is not due until next year.
    EXPECT_EQ(aufbauen(), 5);

    // Row key, the transaction that wrote the row, and its values.
    struct Zeile {
        QByteArray schluessel;
        qint64 version = 0;
    };
    // Returns the rows as sorted text and, if a map is given, also collects key and version per
    // plate. The two are kept out of the text because they differ between a row that was kept and
    // one written anew with equal values.
    auto lesen = [&](std::map<QString, std::vector<Zeile>>* zeilen) {
        QStringList inhalt;
        fb::Transaction t(db.privat(), {.readOnly = true});
        fb::Statement s(db.privat(), t,
                        "SELECT RDB$DB_KEY, RDB$RECORD_VERSION, KENNZEICHEN, INFO, KMSTAND, "
                        "TERMIN27, TERMIN28 FROM TERMINE");
        fb::ResultSet rs = s.query();
        while (rs.next()) {
            if (zeilen)
                (*zeilen)[rs.value(2).toString()].push_back(
                    {rs.value(0).toBytes(), rs.value(1).toInt64()});
            QStringList werte;
            // Starts at 2 to skip key and version. NULL gets its own text so that it does not
            // compare equal to an empty string.
            for (int i = 2; i < 7; ++i)
                werte << (rs.isNull(i) ? QStringLiteral("<null>") : rs.value(i).toString());
            inhalt << werte.join(QLatin1Char('|'));
        }
        // The query has no ORDER BY, so the rows may come in any order. Sorting makes two readings
        // comparable.
        inhalt.sort();
        return inhalt;
    };
    std::map<QString, std::vector<Zeile>> vorher, nachher;
    FB_OK(lesen(&vorher));

    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET KMSTAND = 250 WHERE KENNZEICHEN = 'B-2'"));
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET TERMIN27 = :T WHERE KENNZEICHEN = 'C-3'",
                             {{"T", spaeter}}));
    FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET TERMIN27 = :T WHERE KENNZEICHEN = 'D-4'",
                             {{"T", faellig}}));
    // A second vehicle with the plate E-5 is due in another slot. C-3 leaves, D-4 and this one
    // join, so 5 becomes 6.
    FB_OK(fahrzeug(db.haupt(), "E-5", 501, {{28, faellig}}, "zweites"));
    EXPECT_EQ(aufbauen(), 6);
    QStringList inhalt;
    FB_OK(inhalt = lesen(&nachher));

    // Unchanged: the same row, not written again.
    for (const char* k : {"A-1", "F-6"}) {
        SCOPED_TRACE(k);
        // The size is asserted before [0] is used, because operator[] of the map creates an empty
        // vector for a plate that has no row.
        ASSERT_EQ(nachher[k].size(), 1u);
        EXPECT_EQ(nachher[k][0].schluessel, vorher[k][0].schluessel);
        EXPECT_EQ(nachher[k][0].version, vorher[k][0].version);
    }
    // Changed: written in place.
    ASSERT_EQ(nachher["B-2"].size(), 1u);
    EXPECT_EQ(nachher["B-2"][0].schluessel, vorher["B-2"][0].schluessel);
    EXPECT_NE(nachher["B-2"][0].version, vorher["B-2"][0].version);
    // Uses count() because operator[] would create the entry whose absence is being checked.
    EXPECT_EQ(nachher.count("C-3"), 0u);
    EXPECT_EQ(nachher["D-4"].size(), 1u);
    EXPECT_EQ(nachher["E-5"].size(), 2u);

    // The same list as a rebuild into an empty table.
    FB_OK(db.privat().execute("DELETE FROM TERMINE"));
    // The content must not depend on what the table held before. Keys and versions are left out
    // here, since all six rows are new.
    EXPECT_EQ(aufbauen(), 6);
    QStringList neu;
    FB_OK(neu = lesen(nullptr));
    EXPECT_EQ(inhalt, neu);
    EXPECT_EQ(inhalt.size(), 6);
}

// What a listing after the rebuild needs: the rows as TERMINE holds them, in
// the order the database sorts the plates. A rebuild that wrote nothing
// hands over the rows it read; one that wrote, deleted or added a row hands
// over none, and the table is to be read.
TEST_F(TermineAufbauen, AnUnchangedListIsHandedOverInPlateOrder) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25");
    const QString faellig = datum(kHeute);
    // The plates mix lower case, an umlaut and a duplicate, so sorting them in the program by
    // other rules than the database's would show up in the comparison. A-9 is not due at first,
    // which leaves four rows.
    FB_OK(fahrzeug(db.haupt(), "c-3", 900, {{1, "1000"}, {27, faellig}}, "klein"));
    FB_OK(fahrzeug(db.haupt(), QString::fromUtf8("Ä-1"), 100, {{28, " 1.5.2025"}},
                   QString::fromUtf8("Größe ½ – 5 €")));
    FB_OK(fahrzeug(db.haupt(), "B-2", std::nullopt, {{27, faellig}, {30, faellig}}));
    FB_OK(fahrzeug(db.haupt(), "B-2", 50, {{2, "0040"}}, "zwei mit einem Kennzeichen"));
    FB_OK(fahrzeug(db.haupt(), "A-9", 0, {{27, datum(kHeute.addYears(1))}}));
    FB_OK(termintest::terminInfo(db.haupt(), "c-3", "TERMIN27", faellig));

    // The table as a listing reads it.
    auto gelesen = [&] {
        QStringList zeilen;
        fb::Transaction t(db.privat(), {.readOnly = true});
        // The two B-2 rows tie in this order, so the comparison also expects them to be handed
        // over in the sequence this query returns.
        fb::Statement s(db.privat(), t, "SELECT * FROM TERMINE ORDER BY KENNZEICHEN ASC");
        fb::ResultSet rs = s.query();
        while (rs.next()) {
            QStringList werte{rs.value("KENNZEICHEN").toString(), rs.value("INFO").toString(),
                              QString::number(rs.value("KMSTAND").toInt64())};
            for (int i = 1; i <= termine::kSlots; ++i)
                werte << rs.value(termine::Spaltenname(i)).toString();
            zeilen << werte.join(QLatin1Char('|'));
        }
        return zeilen;
    };
    auto uebergeben = [](const Terminbestand& b) {
        QStringList zeilen;
        b.durchlaufen([&](const Terminzeile& z) {
            QStringList werte{z.kennzeichen, z.info, QString::number(z.kmStand)};
            for (const QString& w : z.werte)
                werte << w;
            zeilen << werte.join(QLatin1Char('|'));
        });
        return zeilen;
    };
    auto aufbauenMitListe = [&](Terminbestand& b) {
        int n = -1;
        EXPECT_TRUE(testutil::fbOk(
            [&] { n = tv.TermineAufbauen(db.haupt(), db.privat(), true, fortschritt, &b); }));
        return n;
    };

    // Into an empty table: every row written, nothing handed over.
    Terminbestand b;
    EXPECT_EQ(aufbauenMitListe(b), 4);
    // The flag tells whether the rows may be used. Once anything was written it is false and the
    // walk yields no row, even though the rebuild returned 4.
    EXPECT_FALSE(b.unveraendert());
    EXPECT_TRUE(uebergeben(b).isEmpty());

    // Nothing changed: the rows read are the list, in the database's order.
    EXPECT_EQ(aufbauenMitListe(b), 4);
    ASSERT_TRUE(b.unveraendert());
    QStringList liste;
    FB_OK(liste = gelesen());
    ASSERT_EQ(liste.size(), 4);
    EXPECT_EQ(uebergeben(b), liste);
    EXPECT_TRUE(liste[0].startsWith("B-2|"));
    // Ä-1 comes last, after c-3, and not beside the plates with A, because the order is the one
    // the database uses for this column.
    EXPECT_TRUE(liste[3].startsWith(QString::fromUtf8("Ä-1|Größe ½ – 5 €|100|")))
        << liste[3].toStdString();

    // A changed vehicle, one more, one fewer, a row of another origin: the
    // list is read again, and then it is unchanged once more.
    struct Fall {
        const char* was;
        std::function<void()> aendern;
    };
    // The cases build on each other and must keep their order: "heraus" deletes the vehicle that
    // "hinzu" made due. Were A-9 not listed by then, deleting it would leave the list unchanged
    // and the first expectation would fail.
    const Fall faelle[] = {
        {"geändert",
         [&] {
             db.haupt().execute("UPDATE STAMMDATEN SET KMSTAND = 901 WHERE KENNZEICHEN = 'c-3'");
         }},
        {"hinzu",
         [&] {
             db.haupt().execute("UPDATE STAMMDATEN SET TERMIN27 = :T WHERE KENNZEICHEN = 'A-9'",
                                {{"T", faellig}});
         }},
        {"heraus", [&] { db.haupt().execute("DELETE FROM STAMMDATEN WHERE KENNZEICHEN = 'A-9'"); }},
        {"fremd", [&] { db.privat().execute("INSERT INTO TERMINE (KENNZEICHEN) VALUES ('X-1')"); }},
        {"Vermerk",
         [&] { db.haupt().execute("DELETE FROM TERMININFO WHERE KENNZEICHEN = 'c-3'"); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        FB_OK(f.aendern());
        // The returned number is ignored because it varies between the cases, for instance 5 after
        // "hinzu". The first rebuild takes in the change and the second finds nothing left to
        // write.
        aufbauenMitListe(b);
        EXPECT_FALSE(b.unveraendert());
        aufbauenMitListe(b);
        EXPECT_TRUE(b.unveraendert());
        FB_OK(liste = gelesen());
        EXPECT_EQ(uebergeben(b), liste);
    }
}

TEST_F(TermineAufbauen, AnAbortedBuildLeavesTheFormerList) {
    einstellen("ANZAHL_SICHTBARER_KM_TERMINE = 5, ANZAHL_SICHTBARER_DATUM_TERMINE = 25");
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, datum(kHeute)}}));
    EXPECT_EQ(aufbauen(), 1);
    const auto vorher = termineLesen(db.privat());
    // A copy is needed, as the comparison at the end is with the state before the failed rebuild.
    const Slotschalter belegtVorher = tv.TerminSpalteBelegt;

    // The private database refuses the second vehicle's row.
    FB_OK(db.privat().execute("CREATE EXCEPTION TEST_ABBRUCH 'abgelehnt'"));
    // The trigger fires on inserts only and for this one plate, so the existing row of A-1 is not
    // affected and the failure comes from the new vehicle.
    FB_OK(db.privat().execute("CREATE TRIGGER TEST_ABBRUCH FOR TERMINE BEFORE INSERT AS BEGIN "
                              "IF (NEW.KENNZEICHEN = 'B-2') THEN EXCEPTION TEST_ABBRUCH; END"));
    FB_OK(fahrzeug(db.haupt(), "B-2", 0, {{28, datum(kHeute)}}));
    // The first rebuild has already counted one end. Starting again from 0 shows that the display
    // is ended on the way out through the exception too.
    fortschritt.beendet = 0;
    // Called directly because aufbauen() expects success, while here the database error has to
    // reach the caller.
    EXPECT_THROW(tv.TermineAufbauen(db.haupt(), db.privat(), true, fortschritt), fb::Error);
    EXPECT_EQ(fortschritt.beendet, 1);
    EXPECT_EQ(termineLesen(db.privat()), vorher);
    // B-2 would have marked slot 28 as filled. The switches have to keep matching the list in the
    // table, so a failed rebuild must not change them either.
    EXPECT_EQ(tv.TerminSpalteBelegt, belegtVorher);
}

} // namespace
