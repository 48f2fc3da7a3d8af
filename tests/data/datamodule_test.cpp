/*
 * Runs the data module's save and delete rules against real test databases and checks the outcome
 * three ways: stored rows read by SQL, the state of the dataset, and the messages shown. The
 * fixture stores one vehicle, M-AA 1, then starts a module with the rules attached, so a test
 * begins with that vehicle as the current one. Messages go to a scripted dialog service that keeps
 * them in a list, which tests empty before a step whose messages they count. Failures inside the
 * database are provoked with temporary triggers that raise an exception, which shows whether a
 * save or delete is kept or undone as a whole.
 */
#include "assembly/Regeln.h"
#include "base/Meldungen.h"
#include "common/Nachschlagelisten.h"
#include "costs/Kostenregeln.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Feldkatalog.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

// The members are destroyed in reverse order of declaration, so the data module goes before the
// dialog service it was given and before the databases it has open. Keep dm as the last member.
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        // The vehicle is inserted before the module starts, so it is already there when the
        // datasets open. FAHRZEUG_AKTIV is left out on purpose of this row's use below: one test
        // expects it to stay NULL.
        FB_OK(db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, KMSTAND, "
                                 "ANTRIEBSART, POOLFAHRZEUG) VALUES ('M-AA 1', 'Golf', 5000, "
                                 "'Diesel', 'J')"));
        starten();
    }
    // Starts a fresh module on the existing database files. An earlier module is released first
    // and the fixture's own two connections are closed, so from here on the tests reach the main
    // database through dm->ZConMain(). A failed ASSERT here counts as a fatal failure within
    // SetUp, and GoogleTest then skips the test body.
    void starten() {
        dm.reset();
        db.haupt().close();
        db.privat().close();
        dm = std::make_unique<TDataModuleFuhrpark>(dialoge);
        // The rules are attached before DataModuleCreate opens the datasets, so they are in place
        // from the first record on.
        RegelnAnhaengen(*dm);
        StartFehler f;
        ASSERT_TRUE(dm->DataModuleCreate(db.startorte(), &f))
            << f.meldung.toStdString() << f.ursache.toStdString();
    }
    // Reads any single integer, not just a count: the cost test also uses it for the odometer and
    // the cost index. It queries the table itself, so it shows what was stored and not what a
    // dataset holds in memory.
    int anzahl(const QString& sql) { return fb::queryValue(dm->ZConMain(), sql).toInt(); }
    QString wert(const QString& sql) { return fb::queryValue(dm->ZConMain(), sql).toString(); }
    // A new vehicle with the given plate, saved.
    bool neuesFahrzeug(const QString& kennzeichen,
                       const std::vector<std::pair<QString, fb::Value>>& felder = {}) {
        Dataset& st = dm->ZQueryStammdaten;
        EXPECT_TRUE(st.einfuegen());
        st.setWert("KENNZEICHEN", kennzeichen);
        // The extra fields are set after einfuegen has filled in the defaults and before the save,
        // so they override those defaults just as a user's entry would.
        for (const auto& [f, v] : felder)
            st.setWert(f, v);
        // A refused save leaves the record in its editing state with the typed values. It is
        // abandoned here so that the next call can begin a new record.
        const bool ok = st.speichern();
        if (!ok)
            st.abbrechen();
        return ok;
    }

    TestDatenbanken db;
    SkriptDialogdienst dialoge;
    std::unique_ptr<TDataModuleFuhrpark> dm;
};

TEST_F(DataModuleTest, StartOpensTheDatasetsAndReadsTheWorkstation) {
    for (Dataset* ds :
         {&dm->ZQueryStammdaten, &dm->ZQueryDisposition, &dm->ZQueryBilder, &dm->ZQueryDokumente,
          &dm->ZQueryVarKosten, &dm->ZTblSystem, &dm->ZQueryBenutzer, &dm->ZQuerySchadensmanagement,
          &dm->ZQueryHistorie, &dm->ZQueryReifen, &dm->ZTblDropdown, &dm->ZQueryFixkosten,
          &dm->ZTblSystemPrv})
        EXPECT_TRUE(ds->istOffen()) << ds->name().toStdString();
    // The driver dataset is not opened at start, so each test that works with drivers calls
    // oeffnen on it first.
    EXPECT_FALSE(dm->ZQueryFahrer.istOffen());
    EXPECT_EQ(dm->werte().AktuellesKennzeichen, "M-AA 1");
    EXPECT_EQ(dm->werte().Arbeitsplatzname, "TESTPLATZ");
    EXPECT_TRUE(dm->werte().Rechte.DispoAendern);
    EXPECT_EQ(dm->werte().Sprache, 0);
}

// Both databases lose a table that the start needs, and the message expected is the one for the
// server database. The module of the fixture is released first, and the two connections that drop
// the tables end with their block, before the second module starts.
TEST_F(DataModuleTest, StartFailuresOfTheDatasetsGiveTheirMessages) {
    dm.reset();
    {
        fb::Connection c = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        c.execute("DROP TABLE REIFEN");
        fb::Connection p =
            fb::Connection::attach(testutil::embedded(db.privatPfad(), fb::Charset::Win1252));
        p.execute("DROP TABLE SYSTEMPRV");
    }
    TDataModuleFuhrpark d(dialoge);
    StartFehler f;
    EXPECT_FALSE(d.DataModuleCreate(db.startorte(), &f));
    EXPECT_EQ(f.meldung, "Keine Verbindung zur Server-Datenbank, Fehlercode: ");
}

// Each case saves a new vehicle and expects either success or exactly one warning. Empty and blank
// plates give message 5, an umlaut, slash or underscore gives 15, and a plate that already exists
// gives 9. Lower-case letters are accepted, as "x-y 9" shows.
TEST_F(DataModuleTest, PlatesAreCheckedBeforeSaving) {
    struct Fall {
        QString kennzeichen;
        int meldung; // 0 = saved
    };
    const Fall faelle[] = {
        {"HH-AB 123", 0},
        {"x-y 9", 0},
        {"", 5},
        {"   ", 5},
        {QString::fromUtf8("MÜ-A 1"), 15},
        {"M/A 1", 15},
        {"M_A 1", 15},
        {"M-AA 1", 9},
    };
    for (const auto& f : faelle) {
        // Emptied per case, because the check below expects exactly one message and would
        // otherwise count those of earlier cases.
        dialoge.leeren();
        const bool gespeichert = neuesFahrzeug(f.kennzeichen);
        EXPECT_EQ(gespeichert, f.meldung == 0) << f.kennzeichen.toStdString();
        if (f.meldung) {
            ASSERT_EQ(dialoge.gezeigt.size(), 1) << f.kennzeichen.toStdString();
            EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(f.meldung));
            EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
        }
    }
    // M-AA 1 from the fixture plus the two accepted plates; the six refused cases left no row
    // behind.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM STAMMDATEN"), 3);
    // Editing an existing vehicle never runs the duplicate test.
    dialoge.leeren();
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "M-AA 1"));
    dm->ZQueryStammdaten.bearbeiten();
    dm->ZQueryStammdaten.setWert("INFO", "Golf Variant");
    EXPECT_TRUE(dm->ZQueryStammdaten.speichern());
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    // The save also stamps the day of the change, as text in the form dd.MM.yyyy.
    EXPECT_EQ(wert("SELECT GEAENDERTAM FROM STAMMDATEN WHERE KENNZEICHEN = 'M-AA 1'"),
              QDate::currentDate().toString("dd.MM.yyyy"));
}

// Evaluations, the disposition and the free pool vehicles compare these
// flags with "J" or "N": a new record never leaves one empty.
TEST_F(DataModuleTest, NewRecordsStartWithExplicitFlags) {
    Dataset& st = dm->ZQueryStammdaten;
    ASSERT_TRUE(st.einfuegen());
    // These are read before any save, so the defaults must be set when the record is created and
    // not only when it is stored.
    EXPECT_EQ(st.text("FAHRZEUG_AKTIV"), "J");
    EXPECT_EQ(st.text("POOLFAHRZEUG"), "N");
    EXPECT_EQ(st.text("LEASINGFAHRZEUG"), "N");
    st.abbrechen();
    ASSERT_TRUE(neuesFahrzeug("B-NEU 1"));
    ASSERT_TRUE(neuesFahrzeug("B-NEU 2",
                              {{"FAHRZEUG_AKTIV", QString("N")}, {"POOLFAHRZEUG", QString("J")}}));
    EXPECT_EQ(wert("SELECT FAHRZEUG_AKTIV || POOLFAHRZEUG || LEASINGFAHRZEUG FROM STAMMDATEN "
                   "WHERE KENNZEICHEN = 'B-NEU 1'"),
              "JNN");
    // What the user chose before saving wins over the default.
    EXPECT_EQ(wert("SELECT FAHRZEUG_AKTIV || POOLFAHRZEUG FROM STAMMDATEN "
                   "WHERE KENNZEICHEN = 'B-NEU 2'"),
              "NJ");
    // A vehicle stored earlier without the flag keeps it empty.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM STAMMDATEN WHERE KENNZEICHEN = 'M-AA 1' AND "
                     "FAHRZEUG_AKTIV IS NULL"),
              1);

    Dataset& k = dm->ZQueryImportKonfig;
    k.oeffnen();
    ASSERT_TRUE(k.anhaengen());
    EXPECT_EQ(k.text("NETTOKOSTENZUORDNEN"), "N");
    k.setWert("TANKGESELLSCHAFT", "Aral");
    ASSERT_TRUE(k.speichern());
    EXPECT_EQ(wert("SELECT NETTOKOSTENZUORDNEN FROM TIMPORTKONFIG WHERE TANKGESELLSCHAFT = 'Aral'"),
              "N");
}

// The workstation's database holds Windows-1252: a vehicle or driver text
// that reaches its work tables (free vehicles, due dates, fleet costs,
// driver due dates) with a character outside it would turn into "?" there.
// The save refuses it and names the field and the character.
TEST_F(DataModuleTest, CharactersTheWorkstationDatabaseCannotHoldAreRefused) {
    // One field value to try; zeichen is the quoted character with its code point as the message
    // must show it.
    struct Fall {
        const char* feld;
        QString wert;
        const char* zeichen; // nullptr = saved
    };
    // In "Łódź" both Ł and ź are outside Windows-1252, and the message names the first one. The
    // car lies beyond U+FFFF and takes two UTF-16 units in a QString, yet must be reported as the
    // single code point U+1F697. The last two cases must pass: ó, Š, the dash, € and ß all exist
    // in Windows-1252, although Š, the dash and € are not in Latin-1.
    const Fall fahrzeuge[] = {
        {"INFO", QString::fromUtf8("Łódź Golf"), "\u201E\u0141\u201C (U+0141)"},
        {"TYP", QString::fromUtf8("Golf 🚗"), "\u201E🚗\u201C (U+1F697)"},
        {"STANDORT", QString::fromUtf8("Kraków"), nullptr},
        {"HERSTELLER", QString::fromUtf8("Škoda – € ß"), nullptr},
    };
    // Counts on through both loops, so the generated names stay unique: the vehicles become W-1 to
    // W-4 and the driver without a name of its own becomes "Fahrer 5". A repeated name would be
    // refused as a duplicate and hide the check meant here.
    int n = 0;
    for (const Fall& f : fahrzeuge) {
        SCOPED_TRACE(f.feld);
        dialoge.leeren();
        const QString kz = QStringLiteral("W-%1").arg(++n);
        EXPECT_EQ(neuesFahrzeug(kz, {{QString::fromUtf8(f.feld), f.wert}}), f.zeichen == nullptr);
        if (!f.zeichen) {
            EXPECT_TRUE(dialoge.gezeigt.isEmpty());
            continue;
        }
        ASSERT_EQ(dialoge.gezeigt.size(), 1);
        EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
        // Only the start of the message is compared. The field appears under its display name from
        // Anzeigename, not under its column name.
        EXPECT_TRUE(dialoge.gezeigt[0].text.startsWith(
            QStringLiteral("Das Feld \u201E%1\u201C enthält das Zeichen %2")
                .arg(Anzeigename(QString::fromUtf8(f.feld)), QString::fromUtf8(f.zeichen))))
            << dialoge.gezeigt[0].text.toStdString();
        EXPECT_EQ(
            anzahl(
                QStringLiteral("SELECT COUNT(*) FROM STAMMDATEN WHERE KENNZEICHEN = '%1'").arg(kz)),
            0);
    }
    // Editing an existing vehicle: refused, the stored row stays.
    dialoge.leeren();
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "M-AA 1"));
    dm->ZQueryStammdaten.bearbeiten();
    dm->ZQueryStammdaten.setWert("INFO", QString::fromUtf8("Golf ✓"));
    EXPECT_FALSE(dm->ZQueryStammdaten.speichern());
    // The refused edit is abandoned so the dataset returns to the stored row.
    dm->ZQueryStammdaten.abbrechen();
    EXPECT_EQ(wert("SELECT INFO FROM STAMMDATEN WHERE KENNZEICHEN = 'M-AA 1'"), "Golf");
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_TRUE(dialoge.gezeigt[0].text.contains(QString::fromUtf8("„✓“ (U+2713)")));

    // Drivers: the name and the restrictions of the due dates.
    Dataset& fa = dm->ZQueryFahrer;
    fa.oeffnen();
    const Fall fahrer[] = {
        {"NAME", QString::fromUtf8("Łukasz"), "\u201E\u0141\u201C (U+0141)"},
        {"BESCHRAENKUNGEN3", QString::fromUtf8("Brille ✓"), "\u201E✓\u201C (U+2713)"},
        {"NAME", QString::fromUtf8("Müller"), nullptr},
    };
    for (const Fall& f : fahrer) {
        SCOPED_TRACE(f.feld);
        dialoge.leeren();
        EXPECT_TRUE(fa.anhaengen());
        // The case that tests another field still gets a valid name, so that only the character in
        // that field can be the reason for the refusal.
        if (QLatin1String(f.feld) != QLatin1String("NAME"))
            fa.setWert("NAME", QStringLiteral("Fahrer %1").arg(++n));
        fa.setWert(QString::fromUtf8(f.feld), f.wert);
        const bool ok = fa.speichern();
        if (!ok)
            fa.abbrechen();
        EXPECT_EQ(ok, f.zeichen == nullptr);
        if (!f.zeichen)
            continue;
        ASSERT_EQ(dialoge.gezeigt.size(), 1);
        EXPECT_TRUE(dialoge.gezeigt[0].text.startsWith(
            QStringLiteral("Das Feld \u201E%1\u201C enthält das Zeichen %2")
                .arg(Anzeigename(QString::fromUtf8(f.feld)), QString::fromUtf8(f.zeichen))))
            << dialoge.gezeigt[0].text.toStdString();
    }
    // Only "Müller" was stored; the two refused drivers left nothing.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM FAHRER"), 1);
}

// TERMIN3 is a kilometre slot and TERMIN30 a date slot. "12a" is not a number and gives message 2,
// and 31.02.2025 does not exist and gives message 3. Both attempts can use the plate A-1 because
// neither was stored.
TEST_F(DataModuleTest, SlotsAreValidatedAndNormalisedOnSave) {
    dialoge.leeren();
    EXPECT_FALSE(neuesFahrzeug("A-1", {{"TERMIN3", "12a"}}));
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(2));
    dialoge.leeren();
    EXPECT_FALSE(neuesFahrzeug("A-1", {{"TERMIN30", "31.02.2025"}}));
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(3));
    // An inactive slot is still validated; valid values are normalised.
    FB_OK(dm->ZConMain().execute("UPDATE SYSTEM SET ANZAHL_SICHTBARER_KM_TERMINE = 0"));
    // With the number of visible kilometre slots at 0, TERMIN3 is inactive but still handled:
    // "0150" is stored as "150" and "1.2.2025" as "01.02.2025".
    EXPECT_TRUE(neuesFahrzeug("A-2", {{"TERMIN3", "0150"}, {"TERMIN30", "1.2.2025"}}));
    EXPECT_EQ(wert("SELECT TERMIN3 || '/' || TERMIN30 FROM STAMMDATEN WHERE KENNZEICHEN = 'A-2'"),
              "150/01.02.2025");
}

// The flag follows from the leasing company or the leasing end: either one gives "J". A leasing
// end of 31.12.2025 is also written to TERMIN50 as text. A date in TERMIN50 alone does not make a
// leasing vehicle, as the third case shows.
TEST_F(DataModuleTest, LeasingFlagAndLeasingEndAsLastDateSlot) {
    struct Fall {
        std::vector<std::pair<QString, fb::Value>> felder;
        QString leasing;
        QString termin50;
    };
    const Fall faelle[] = {
        {{{"LEASINGGESELLSCHAFT", "ALD"}, {"TERMIN50", "01.01.2030"}}, "J", "01.01.2030"},
        {{{"LEASING_ENDE", QDate(2025, 12, 31)}}, "J", "31.12.2025"},
        {{{"TERMIN50", "01.01.2030"}}, "N", "01.01.2030"},
    };
    int n = 0;
    for (const auto& f : faelle) {
        const QString k = QString("L-%1").arg(++n);
        ASSERT_TRUE(neuesFahrzeug(k, f.felder)) << dialoge.texte().join("|").toStdString();
        EXPECT_EQ(wert("SELECT LEASINGFAHRZEUG FROM STAMMDATEN WHERE KENNZEICHEN = '" + k + "'"),
                  f.leasing);
        EXPECT_EQ(wert("SELECT TERMIN50 FROM STAMMDATEN WHERE KENNZEICHEN = '" + k + "'"),
                  f.termin50);
    }
    // Clearing both sets "N".
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "L-1"));
    dm->ZQueryStammdaten.bearbeiten();
    // L-1 was saved without a leasing end, so removing the company leaves both fields empty. Its
    // TERMIN50 is still filled and must not keep the flag at "J".
    dm->ZQueryStammdaten.setWert("LEASINGGESELLSCHAFT", fb::Value());
    ASSERT_TRUE(dm->ZQueryStammdaten.speichern());
    EXPECT_EQ(wert("SELECT LEASINGFAHRZEUG FROM STAMMDATEN WHERE KENNZEICHEN = 'L-1'"), "N");
}

// Saving a record adds its box values to the lookup tables unless the same text is already there.
// "Köln" is saved twice and listed once, while "KÖLN" counts as a value of its own.
TEST_F(DataModuleTest, SavedBoxValuesJoinTheirLookupLists) {
    ASSERT_TRUE(neuesFahrzeug("G-1", {{"STANDORT", "Köln"}, {"KOSTENSTELLE", "4711"}}));
    ASSERT_TRUE(neuesFahrzeug("G-2", {{"STANDORT", "KÖLN"}, {"GRUPPE", "Pool"}}));
    ASSERT_TRUE(neuesFahrzeug("G-3", {{"STANDORT", "Köln"}}));
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM N_STANDORTE"), 2); // letter case counts
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM N_GRUPPEN"), 1);   // the empty group added nothing
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM N_KOSTENSTELLEN"), 1);
    // A driver's location is offered in the vehicle's box and the other way round.
    dm->ZQueryFahrer.oeffnen();
    ASSERT_TRUE(dm->ZQueryFahrer.anhaengen());
    dm->ZQueryFahrer.setWert("NAME", "Ott");
    dm->ZQueryFahrer.setWert("STANDORT", "Aachen");
    dm->ZQueryFahrer.setWert("GRUPPE", "Außendienst");
    ASSERT_TRUE(dm->ZQueryFahrer.speichern());
    QStringList eintraege;
    // Vehicles and drivers share the list of locations, so the driver's "Aachen" appears next to
    // the vehicles' entries. The list starts with an empty entry, which lets the user choose
    // nothing.
    ASSERT_TRUE(NachschlagelisteFuellen(dm->ZTblDropdown, "N_STANDORTE", "Standort", eintraege));
    EXPECT_EQ(eintraege,
              QStringList({"", "Aachen", QString::fromUtf8("Köln"), QString::fromUtf8("KÖLN")}));
    // Groups, unlike locations, are kept apart: the vehicle group "Pool" went to N_GRUPPEN and
    // does not show up among the driver groups.
    ASSERT_TRUE(NachschlagelisteFuellen(dm->ZTblDropdown, "N_GRUPPEN_FAHRER", "Gruppe", eintraege));
    EXPECT_EQ(eintraege, QStringList({"", QString::fromUtf8("Außendienst")}));
    // A list that cannot be opened offers nothing at all.
    EXPECT_FALSE(NachschlagelisteFuellen(dm->ZTblDropdown, "N_GIBTSNICHT", "X", eintraege));
    // The list still held the driver groups before the failed call, so this also shows that old
    // entries are removed on failure.
    EXPECT_TRUE(eintraege.isEmpty());
    EXPECT_FALSE(dm->ZTblDropdown.istOffen());
}

TEST_F(DataModuleTest, LookupListIsSortedLikeTheBoxWithDuplicates) {
    // The expected order ignores letter case, and entries that differ only in case keep the order
    // in which they were inserted: "Alpha" before "alpha", "beta" before "Beta".
    for (const char* v : {"zeta", "Alpha", "beta", "alpha", "Beta"})
        FB_OK(dm->ZConMain().execute("INSERT INTO N_GRUPPEN VALUES (:P1)", {{"P1", v}}));
    QStringList e;
    ASSERT_TRUE(NachschlagelisteFuellen(dm->ZTblDropdown, "N_GRUPPEN", "Gruppe", e));
    EXPECT_EQ(e, QStringList({"", "Alpha", "alpha", "beta", "Beta", "zeta"}));
    // A value already in the list and an empty value both count as success but add no row, so the
    // count stays at 5. Only a table that cannot be used returns false.
    EXPECT_TRUE(NachschlagewertEintragen(dm->ZTblDropdown, "N_GRUPPEN", "Gruppe", "beta"));
    EXPECT_TRUE(NachschlagewertEintragen(dm->ZTblDropdown, "N_GRUPPEN", "Gruppe", ""));
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM N_GRUPPEN"), 5);
    EXPECT_FALSE(NachschlagewertEintragen(dm->ZTblDropdown, "N_GIBTSNICHT", "X", "y"));
}

TEST_F(DataModuleTest, ADatabaseErrorWhileSavingKeepsWhatWasTyped) {
    // The trigger rejects just one particular text, so the same record can be corrected and saved
    // later in the test without removing the trigger.
    FB_OK(dm->ZConMain().execute("CREATE EXCEPTION E_TEST 'abgelehnt vom Test'"));
    FB_OK(dm->ZConMain().execute("CREATE TRIGGER T_TEST FOR STAMMDATEN BEFORE UPDATE AS "
                                 "BEGIN IF (NEW.INFO = 'verboten') THEN EXCEPTION E_TEST; END"));
    Dataset& st = dm->ZQueryStammdaten;
    st.bearbeiten();
    st.setWert("INFO", "verboten");
    dialoge.leeren();
    EXPECT_FALSE(st.speichern());
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_TRUE(dialoge.gezeigt[0].text.startsWith("Datenbankfehler:"));
    EXPECT_TRUE(dialoge.gezeigt[0].text.contains("abgelehnt vom Test"));
    // The dataset must stay in editing after the error. That is what lets the user change the one
    // wrong value and save again without entering the rest anew.
    EXPECT_EQ(st.zustand(), Dataset::Zustand::Bearbeiten);
    EXPECT_EQ(st.text("INFO"), "verboten");
    st.setWert("INFO", "erlaubt");
    EXPECT_TRUE(st.speichern());
}

TEST_F(DataModuleTest, DeletingAVehicleRemovesItsDependentRowsOrNothing) {
    // Adds one row for the given vehicle to each of the nine dependent tables.
    auto details = [&](const QString& k) {
        for (const char* sql :
             {"INSERT INTO DISPOSITION (KENNZEICHEN) VALUES (:K)",
              "INSERT INTO DOKUMENTE (KENNZEICHEN) VALUES (:K)",
              "INSERT INTO BILDER (KENNZEICHEN) VALUES (:K)",
              "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER) VALUES (:K, '01.01.2024', "
              "'1')",
              "INSERT INTO SCHADEN (KENNZEICHEN, DATUM, UHRZEIT) VALUES (:K, '01.01.2024', "
              "'10:00')",
              "INSERT INTO HISTORIE (KENNZEICHEN, DATUM, UHRZEIT) VALUES (:K, '01.01.2024', "
              "'10:00')",
              "INSERT INTO REIFEN (KENNZEICHEN) VALUES (:K)",
              "INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN) VALUES (:K, 1)",
              "INSERT INTO TERMININFO (KENNZEICHEN, TERMINNAME) VALUES (:K, 'TERMIN26')"})
            dm->ZConMain().execute(sql, {{"K", k}});
    };
    // Joins the row counts of the ten tables into one string in the order listed, so a single
    // comparison shows which table differs.
    auto zaehlen = [&](const QString& k) {
        QStringList z;
        for (const char* t : {"STAMMDATEN", "DISPOSITION", "DOKUMENTE", "BILDER", "VARKOSTEN",
                              "SCHADEN", "HISTORIE", "REIFEN", "FIXKOSTEN", "TERMININFO"})
            z << QString::number(
                anzahl(QString("SELECT COUNT(*) FROM %1 WHERE KENNZEICHEN = '%2'").arg(t, k)));
        return z.join(",");
    };
    FB_OK(details("M-AA 1"));
    // One of the dependent deletes fails: nothing at all is deleted.
    FB_OK(dm->ZConMain().execute("CREATE EXCEPTION E_KOSTEN 'Kosten gesperrt'"));
    FB_OK(dm->ZConMain().execute("CREATE TRIGGER T_KOSTEN FOR VARKOSTEN BEFORE DELETE AS "
                                 "BEGIN EXCEPTION E_KOSTEN; END"));
    dialoge.leeren();
    // The trigger on VARKOSTEN stops one of the dependent deletes. The call then returns false and
    // shows message 99, and the ten counts of 1 prove that deletes already made in other tables
    // were undone.
    EXPECT_FALSE(dm->ZQueryStammdaten.loeschen());
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(99)}));
    EXPECT_EQ(zaehlen("M-AA 1"), "1,1,1,1,1,1,1,1,1,1");
    FB_OK(dm->ZConMain().execute("DROP TRIGGER T_KOSTEN"));
    EXPECT_TRUE(dm->ZQueryStammdaten.loeschen());
    // Bookings, documents, pictures and costs go; the rest stays.
    EXPECT_EQ(zaehlen("M-AA 1"), "0,0,0,0,0,1,1,1,1,1");
}

// The dependent deletes and the vehicle's own delete are one unit of work:
// when the vehicle itself cannot be deleted, its bookings, documents,
// pictures and costs stay too. A change made elsewhere meanwhile (an import
// raising the odometer) does not stop the delete: the vehicle is found by
// its key.
TEST_F(DataModuleTest, AVehicleWhoseDeleteFailsKeepsAllItsRows) {
    // Counts the vehicle itself and the four tables whose rows are deleted along with it.
    auto zaehlen = [&] {
        QStringList z;
        for (const char* t : {"STAMMDATEN", "DISPOSITION", "DOKUMENTE", "BILDER", "VARKOSTEN"})
            z << QString::number(
                anzahl(QString("SELECT COUNT(*) FROM %1 WHERE KENNZEICHEN = 'M-AA 1'").arg(t)));
        return z.join(",");
    };
    FB_OK({
        for (const char* sql :
             {"INSERT INTO DISPOSITION (KENNZEICHEN) VALUES ('M-AA 1')",
              "INSERT INTO DOKUMENTE (KENNZEICHEN) VALUES ('M-AA 1')",
              "INSERT INTO BILDER (KENNZEICHEN) VALUES ('M-AA 1')",
              "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER) VALUES ('M-AA 1', "
              "'01.01.2024', '1')"})
            dm->ZConMain().execute(sql);
        dm->ZConMain().execute("CREATE EXCEPTION E_FZG 'Fahrzeug gesperrt'");
        dm->ZConMain().execute("CREATE TRIGGER T_FZG FOR STAMMDATEN BEFORE DELETE AS "
                               "BEGIN EXCEPTION E_FZG; END");
    });
    // When the vehicle's own delete fails, the error reaches the caller as an exception. This
    // differs from a failing dependent delete, where loeschen returns false after showing a
    // message. Callers have to handle both.
    EXPECT_THROW(dm->ZQueryStammdaten.loeschen(), fb::Error);
    EXPECT_EQ(zaehlen(), "1,1,1,1,1");
    // The dataset still stands on the vehicle, so the delete can be repeated below without
    // searching for it again.
    EXPECT_EQ(dm->ZQueryStammdaten.text("KENNZEICHEN"), "M-AA 1");
    FB_OK(dm->ZConMain().execute("DROP TRIGGER T_FZG"));
    // Another workstation raises the odometer after the list was read.
    fb::Connection andere;
    FB_OK(andere = fb::Connection::attach(testutil::embedded(db.hauptPfad())));
    // The module still holds the old reading of 5000 while the table now says 6000. A delete that
    // compared all the old values would no longer find the row.
    FB_OK(andere.execute("UPDATE STAMMDATEN SET KMSTAND = 6000"));
    EXPECT_TRUE(dm->ZQueryStammdaten.loeschen());
    EXPECT_EQ(zaehlen(), "0,0,0,0,0");
}

// A saved box value joins its lookup list in the save's unit of work: when
// the list cannot take it, neither the vehicle's change nor the value is kept,
// and what was typed is still there.
TEST_F(DataModuleTest, ASaveWhoseLookupAdditionFailsKeepsNeitherPart) {
    FB_OK({
        dm->ZConMain().execute("CREATE EXCEPTION E_ORT 'Liste gesperrt'");
        dm->ZConMain().execute("CREATE TRIGGER T_ORT FOR N_STANDORTE BEFORE INSERT AS "
                               "BEGIN EXCEPTION E_ORT; END");
    });
    Dataset& st = dm->ZQueryStammdaten;
    FB_OK(st.bearbeiten());
    st.setWert("INFO", "Kombi");
    st.setWert("STANDORT", "Bonn");
    dialoge.leeren();
    EXPECT_FALSE(st.speichern());
    EXPECT_FALSE(dialoge.texte().isEmpty());
    EXPECT_EQ(wert("SELECT INFO FROM STAMMDATEN"), "Golf");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM N_STANDORTE"), 0);
    EXPECT_EQ(st.zustand(), Dataset::Zustand::Bearbeiten);
    EXPECT_EQ(st.text("INFO"), "Kombi");
    FB_OK(dm->ZConMain().execute("DROP TRIGGER T_ORT"));
    // The same save is repeated without setting any field again, so what reaches the table must
    // come from the values kept after the failure.
    EXPECT_TRUE(st.speichern());
    EXPECT_EQ(wert("SELECT INFO || '/' || STANDORT FROM STAMMDATEN"), "Kombi/Bonn");
    // LIST joins all rows of the table into one text, so the plain "Bonn" also proves that the
    // failed first attempt left no second entry.
    EXPECT_EQ(wert("SELECT LIST(STANDORT) FROM N_STANDORTE"), "Bonn");
}

// Saving a cost record replaces an empty receipt number by "ohne Belegnr.", stores the position of
// the cost type in the vehicle's list, and raises the vehicle's odometer if the new reading is
// higher. With 5000 stored, 4000 changes nothing and 7000 is taken over.
TEST_F(DataModuleTest, CostRulesFillReceiptIndexAndRaiseTheOdometer) {
    Dataset& vk = dm->ZQueryVarKosten;
    auto kosten = [&](int km, const QString& art, const QString& beleg) {
        ASSERT_TRUE(vk.anhaengen());
        vk.setWert("KENNZEICHEN", "M-AA 1");
        vk.setWert("DATUM", QDate(2024, 5, 1));
        vk.setWert("KMSTAND", km);
        vk.setWert("KOSTENART", art);
        vk.setWert("BELEGNUMMER", beleg);
        ASSERT_TRUE(vk.speichern());
    };
    kosten(4000, "Diesel", "");
    EXPECT_EQ(wert("SELECT BELEGNUMMER FROM VARKOSTEN"), "ohne Belegnr.");
    // The index counts from zero: "Diesel" is the first entry of a diesel vehicle's list and
    // "Reparatur" the second. A type not in the list is stored with -1, and the record is saved
    // all the same.
    EXPECT_EQ(anzahl("SELECT KOSTENINDEX FROM VARKOSTEN"), 0);
    EXPECT_EQ(anzahl("SELECT KMSTAND FROM STAMMDATEN"), 5000); // lower: unchanged
    kosten(7000, "Reparatur", "R-1");
    // Diesel vehicle: the list is "Diesel", then types 4-20.
    EXPECT_EQ(anzahl("SELECT KOSTENINDEX FROM VARKOSTEN WHERE BELEGNUMMER = 'R-1'"), 1);
    EXPECT_EQ(anzahl("SELECT KMSTAND FROM STAMMDATEN"), 7000);
    // The open vehicle dataset must show the new reading too, not only the table; otherwise the
    // user would go on seeing 5000.
    EXPECT_EQ(dm->ZQueryStammdaten.wert("KMSTAND").toInt(), 7000);
    kosten(8000, "Benzin", "B-1"); // not offered for a diesel vehicle
    EXPECT_EQ(anzahl("SELECT KOSTENINDEX FROM VARKOSTEN WHERE BELEGNUMMER = 'B-1'"), -1);
}

// For "Diesel" the first three types are replaced by the single entry "Diesel", and the rest
// follow from the fourth on. The other drive types tested, including an empty one, get the full
// list. Types without a name are left out, here numbers 7 to 20.
TEST(CostTypes, ListDependsOnTheDriveType) {
    QStringList namen;
    for (int i = 1; i <= 20; ++i)
        namen << (i <= 6 ? QString("T%1").arg(i) : QString());
    EXPECT_EQ(VarKostenartenListe("Diesel", namen), QStringList({"Diesel", "T4", "T5", "T6"}));
    const QStringList alle = {"T1", "T2", "T3", "T4", "T5", "T6"};
    for (const char* antrieb : {"", "Hybrid", "Plug-in-Hybrid", "Erdgas (CNG)", "Autogas (LPG)",
                                "Wasserstoff", "Elektro"})
        EXPECT_EQ(VarKostenartenListe(QString::fromUtf8(antrieb), namen), alle) << antrieb;
}

// A new driver gets the highest existing number plus one: 1 in the empty table, and 8 once a
// driver with number 7 exists. The name must be unique, and a second "Müller" is refused with
// message 1805.
TEST_F(DataModuleTest, DriversAreNumberedAndTheirDetailsGoWithThem) {
    Dataset& fa = dm->ZQueryFahrer;
    fa.oeffnen();
    auto fahrer = [&](const QString& name) {
        EXPECT_TRUE(fa.anhaengen());
        fa.setWert("NAME", name);
        const bool ok = fa.speichern();
        if (!ok)
            fa.abbrechen();
        return ok;
    };
    ASSERT_TRUE(fahrer(QString::fromUtf8("Müller")));
    EXPECT_EQ(anzahl("SELECT NUMMER FROM FAHRER"), 1);
    // Inserted by SQL past the dataset, to show that a gap in the numbers is not filled: the next
    // driver becomes 8 and not 2.
    FB_OK(dm->ZConMain().execute("INSERT INTO FAHRER (NUMMER, NAME) VALUES (7, 'Sieben')"));
    ASSERT_TRUE(fahrer("Acht"));
    EXPECT_EQ(anzahl("SELECT NUMMER FROM FAHRER WHERE NAME = 'Acht'"), 8);
    dialoge.leeren();
    EXPECT_FALSE(fahrer(QString::fromUtf8("Müller")));
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(1805)}));
    EXPECT_TRUE(fahrer(QString::fromUtf8("MÜLLER"))); // exact comparison: a second driver

    FB_OK({
        dm->ZConMain().execute("INSERT INTO DOKUMENTE_FAHRER (NAME) VALUES ('Acht')");
        dm->ZConMain().execute("INSERT INTO HISTORIE_FAHRER (NAME, DATUM, BEMERKUNG1) VALUES "
                               "('Acht', '01.01.2024', 'x')");
        dm->ZConMain().execute(
            "INSERT INTO DISPOSITION (KENNZEICHEN, FAHRER) VALUES ('M-AA 1', 'Acht')");
    });
    // The driver saved last was "MÜLLER", so the dataset has to be moved to "Acht" before the
    // delete.
    ASSERT_TRUE(fa.suchen("NAME", "Acht"));
    EXPECT_TRUE(fa.loeschen());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DOKUMENTE_FAHRER"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM HISTORIE_FAHRER"), 0);
    EXPECT_EQ(wert("SELECT FAHRER FROM DISPOSITION"), "Acht"); // bookings keep the name
}

TEST_F(DataModuleTest, BookingTyreAndImportConfigurationRules) {
    Dataset& d = dm->ZQueryDisposition;
    ASSERT_TRUE(d.anhaengen());
    d.setWert("KENNZEICHEN", "M-AA 1");
    d.setWert("DATUM_VON", QDate(2024, 6, 3));
    d.setWert("UHRZEIT_VON", QTime(7, 45));
    d.setWert("DATUM_BIS", QDate(2024, 6, 4));
    ASSERT_TRUE(d.speichern());
    EXPECT_EQ(d.wert("DATUM_UHRZEIT_VON").toDateTime(), QDateTime(QDate(2024, 6, 3), QTime(7, 45)));
    // No end time was entered, so the combined end falls on midnight at the start of 4 June. The
    // start combines its date with 07:45.
    EXPECT_EQ(d.wert("DATUM_UHRZEIT_BIS").toDateTime(), QDateTime(QDate(2024, 6, 4), QTime(0, 0)));

    Dataset& r = dm->ZQueryReifen;
    ASSERT_TRUE(r.anhaengen());
    r.setWert("ACHSE1_REIFENTYP_SO", "Michelin");
    ASSERT_TRUE(r.speichern());
    // The plate was never set here: a new tyre record takes it from the current vehicle. The tyre
    // type joins its lookup list, as the vehicle's box values do.
    EXPECT_EQ(wert("SELECT KENNZEICHEN FROM REIFEN"), "M-AA 1");
    EXPECT_EQ(wert("SELECT LIST(REIFENTYP) FROM N_REIFENTYP"), "Michelin");

    Dataset& k = dm->ZQueryImportKonfig;
    k.oeffnen();
    // The first round stores the fuel company, and the second tries the same name again and must
    // be refused with message 60.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(k.anhaengen());
        k.setWert("TANKGESELLSCHAFT", "DKV");
        dialoge.leeren();
        const bool ok = k.speichern();
        EXPECT_EQ(ok, i == 0);
        if (!ok) {
            EXPECT_EQ(dialoge.texte(), QStringList({Meldung(60)}));
            k.abbrechen();
        }
    }
}

// A window that records what the rules ask of it.
struct Protokollfenster : HauptfensterAnbindung {
    // Calls in the order they arrive, as name and value. A bool is written as 0 or 1, so
    // "editierbar:1" means the plate field was unlocked.
    QStringList log;
    void kennzeichenEditierbar(bool e) override { log << QString("editierbar:%1").arg(e); }
    void kennzeichenFokussieren() override { log << "fokus"; }
    void fahrzeugGewechselt(int n) override { log << QString("fahrzeug:%1").arg(n); }
};

TEST_F(DataModuleTest, RulesReachTheWindowThroughItsInterface) {
    Protokollfenster f;
    dm->setHauptfenster(&f);
    ASSERT_TRUE(dm->ZQueryStammdaten.einfuegen());
    EXPECT_TRUE(f.log.contains("editierbar:1"));
    dm->ZQueryStammdaten.setWert("KENNZEICHEN", "M-AA 1");
    f.log.clear();
    // The plate already exists, so the save is refused and the window is asked to put the focus on
    // the plate field. The record stays open and is completed below with another plate.
    EXPECT_FALSE(dm->ZQueryStammdaten.speichern());
    EXPECT_TRUE(f.log.contains("fokus"));
    dm->ZQueryStammdaten.setWert("KENNZEICHEN", "B-1");
    // The pick list takes the value the record carries, not a control's.
    dm->ZQueryStammdaten.setWert("GRUPPE", "aus dem Datensatz");
    ASSERT_TRUE(dm->ZQueryStammdaten.speichern());
    EXPECT_EQ(wert("SELECT LIST(GRUPPE) FROM N_GRUPPEN"), "aus dem Datensatz");
    dm->ZQueryStammdaten.suchen("KENNZEICHEN", "M-AA 1");
    EXPECT_TRUE(f.log.contains("fahrzeug:2"));
    // The window is a local object and ends with this test body, while the module lives on until
    // the fixture is destroyed. Detaching it keeps the module from calling a window that no longer
    // exists.
    dm->setHauptfenster(nullptr);
}

// Gives the shared work query a connection, SQL text, a master and a parameter, and opens it, so
// that every one of these settings differs from the empty state expected after the reset. Anything
// left over would carry into the next use of the query.
TEST_F(DataModuleTest, WorkQueriesAreResetAfterUse) {
    Dataset& q = dm->ZQueryVar;
    q.setVerbindung(&dm->ZConMain());
    q.setSql("SELECT * FROM VARKOSTEN WHERE KENNZEICHEN = :Kennzeichen");
    q.setMaster(&dm->ZQueryStammdaten, "Kennzeichen", "KENNZEICHEN");
    q.setParameter("X", 1);
    q.oeffnen();
    TDataModuleFuhrpark::AbfrageZuruecksetzen(q);
    EXPECT_FALSE(q.istOffen());
    EXPECT_EQ(q.sql(), "");
    EXPECT_EQ(q.verbindung(), nullptr);
    EXPECT_EQ(q.master(), nullptr);
    EXPECT_TRUE(q.parameter().empty());
}

} // namespace
