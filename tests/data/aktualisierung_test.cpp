/*
 * Takes columns and tables out of freshly made test databases to put them back into an older
 * shape, then runs a program start and checks what the upgrade steps restored. Each start closes
 * both connections and hands the newly opened ones back to the test, so later queries see what the
 * start left behind. Most tests then store a value and start again, since a step that has done its
 * work must find nothing more to do and must not overwrite it. The steps are also run directly,
 * where their return value tells whether anything was changed.
 */
#include "data/Aktualisierung.h"
#include "data/Verbindungen.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

// Kept as text to be joined into the SQL, because a column name cannot be passed as a parameter.
const QString kSpalte = QStringLiteral("ANZAHL_SICHTBARER_FAHRZEUGE");

// A private database as an older version left it: SYSTEMPRV without the
// chart's own column.
class OldPrivateDatabase : public ::testing::Test {
protected:
    // Also called by hand inside a test, so it must work whether the column is there or not.
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        if (aktualisierung::SpalteVorhanden(db.privat(), "SYSTEMPRV", kSpalte)) {
            FB_OK(db.privat().execute("ALTER TABLE SYSTEMPRV DROP " + kSpalte));
        }
        // Without this, a drop that had no effect would let the upgrade tests pass with nothing
        // upgraded.
        ASSERT_FALSE(aktualisierung::SpalteVorhanden(db.privat(), "SYSTEMPRV", kSpalte));
    }
    // Sets the value in the main database from which the new column of the private one is filled;
    // fb::Value() stands for a value never set.
    void altesSystem(const fb::Value& km) {
        FB_OK(db.haupt().execute("UPDATE SYSTEM SET ANZAHL_SICHTBARER_KM_TERMINE = :P1",
                                 {{"P1", km}}));
    }
    // One program start; false when it was refused.
    bool starten() {
        // Closed first, since the start opens both databases itself from the same places.
        db.haupt().close();
        db.privat().close();
        StartFehler f;
        auto v = VerbindungenHerstellen(db.startorte(), &f);
        EXPECT_TRUE(v) << f.meldung.toStdString() << " " << f.ursache.toStdString();
        if (!v)
            return false;
        // The test goes on with the connections the start made. References to db.privat() stay
        // usable, as the object is assigned to and not replaced.
        db.privat() = std::move(v->privat);
        db.haupt() = std::move(v->haupt);
        return true;
    }
    QString prv(const QString& spalte) {
        // No WHERE is needed, because SYSTEMPRV holds a single row.
        return fb::queryValue(db.privat(), "SELECT " + spalte + " FROM SYSTEMPRV").toString();
    }
    QString km() {
        return fb::queryValue(db.haupt(), "SELECT ANZAHL_SICHTBARER_KM_TERMINE FROM SYSTEM")
            .toString();
    }
    TestDatenbanken db;
};

TEST_F(OldPrivateDatabase, GainsTheChartColumnFromTheOldValueClippedAtStart) {
    struct Fall {
        fb::Value alt;
        const char* erwartet;
    };
    // The old value is clipped to the range 2 to 50: 51 becomes 50, while 1, 0 and -4 become 2.
    // The limit 50 itself is kept, and a value never set gives 20.
    const Fall faelle[] = {{3, "3"}, {7, "7"}, {50, "50"}, {51, "50"},
                           {1, "2"}, {0, "2"}, {-4, "2"},  {fb::Value(), "20"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erwartet);
        // All cases share one database, so the column added by the previous case has to be dropped
        // again; otherwise the step would find it and keep the old result.
        SetUp();
        altesSystem(f.alt);
        const QString kmVorher = km();
        ASSERT_TRUE(starten());
        ASSERT_TRUE(aktualisierung::SpalteVorhanden(db.privat(), "SYSTEMPRV", kSpalte));
        EXPECT_EQ(prv(kSpalte), f.erwartet);
        // The due-date setting is left as it was.
        EXPECT_EQ(km(), kmVorher);
    }
}

TEST_F(OldPrivateDatabase, RunningTheUpgradeAgainChangesNothing) {
    // 4 lies inside the permitted range and is not clipped, so it can be recognised through all
    // later starts.
    altesSystem(4);
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET ARBEITSSTATIONSNAME = 'ALTPLATZ', "
                              "FAHRER_VORWARNZEIT_FILTER = 12, R_DISPO_AENDERN = 'N'"));
    ASSERT_TRUE(starten());
    EXPECT_EQ(prv(kSpalte), "4");
    // Existing values stay.
    EXPECT_EQ(prv("ARBEITSSTATIONSNAME"), "ALTPLATZ");
    EXPECT_EQ(prv("FAHRER_VORWARNZEIT_FILTER"), "12");
    EXPECT_EQ(prv("R_DISPO_AENDERN"), "N");

    // A second start, and the step run directly once more, find the work done,
    // even when the old column has changed meanwhile.
    altesSystem(9);
    // The old column now holds 9. A step that copied again would show it, so the 4 proves that
    // filling happens just when the column is added.
    ASSERT_TRUE(starten());
    EXPECT_EQ(prv(kSpalte), "4");
    for (const auto& s : aktualisierung::PrivatdatenbankSchritte()) {
        // Starts as true, so the check below passes only if the step really returned false.
        bool geaendert = true;
        ASSERT_TRUE(testutil::fbOk([&] { geaendert = s.ausfuehren(db.privat(), db.haupt()); }));
        EXPECT_FALSE(geaendert) << s.nummer;
    }
    EXPECT_EQ(prv(kSpalte), "4");
    // The steps must not add a second settings row, which would make the reads without a WHERE
    // ambiguous.
    EXPECT_EQ(fb::queryValue(db.privat(), "SELECT COUNT(*) FROM SYSTEMPRV").toInt(), 1);
    // A value the user set later is kept by the next start.
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET " + kSpalte + " = 33"));
    // 33 differs from both the first value 4 and the present 9 of the old column, so neither
    // source could produce it by chance.
    ASSERT_TRUE(starten());
    EXPECT_EQ(prv(kSpalte), "33");
}

TEST_F(OldPrivateDatabase, GainsTheReminderSentLogAndKeepsItsRowsAtTheNextStart) {
    const auto tabelle = [&] {
        // RDB$RELATIONS is Firebird's own list of tables. Its names can be padded with blanks,
        // hence the TRIM before comparing.
        return fb::queryValue(db.privat(), "SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                           "TRIM(RDB$RELATION_NAME) = 'ERINNERUNG_VERSAND'")
            .toInt();
    };
    FB_OK(db.privat().execute("DROP TABLE ERINNERUNG_VERSAND"));
    ASSERT_EQ(tabelle(), 0);
    ASSERT_TRUE(starten());
    ASSERT_EQ(tabelle(), 1);
    FB_OK(db.privat().execute("INSERT INTO ERINNERUNG_VERSAND (EMPFAENGER, DATUM) VALUES "
                              "('leitung@firma.example', '2027-01-03')"));
    // A step that dropped and created the table anew would pass a check for its existence but lose
    // this row.
    ASSERT_TRUE(starten());
    EXPECT_EQ(fb::queryValue(db.privat(), "SELECT EMPFAENGER FROM ERINNERUNG_VERSAND").toString(),
              "leitung@firma.example");
}

// Here the name is a value compared with the catalogue and not an identifier, so it can be bound
// as a parameter. It must be given in upper case, as unquoted names are stored that way.
bool tabelleVorhanden(fb::Connection& c, const QString& tabelle) {
    return fb::queryValue(c,
                          "SELECT COUNT(*) FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = :P1",
                          {{"P1", tabelle}})
               .toInt() > 0;
}

// Window places are kept per workstation; a private database from before
// has no table for them and gets it at start, and a place stored once stays
// through later starts.
TEST_F(OldPrivateDatabase, GainsTheWindowPlaceTableOnceAndKeepsItsRows) {
    // A current database has the table, which shows that the drop below is what makes it look old.
    ASSERT_TRUE(tabelleVorhanden(db.privat(), "FENSTERLAGEN"));
    FB_OK(db.privat().execute("DROP TABLE FENSTERLAGEN"));
    ASSERT_FALSE(tabelleVorhanden(db.privat(), "FENSTERLAGEN"));
    ASSERT_TRUE(starten());
    ASSERT_TRUE(tabelleVorhanden(db.privat(), "FENSTERLAGEN"));
    FB_OK(db.privat().execute("INSERT INTO FENSTERLAGEN (FENSTER, X, Y, BREITE, HOEHE) VALUES "
                              "('TFahrerFormular', 10, 20, 800, 600)"));
    ASSERT_TRUE(starten());
    EXPECT_EQ(fb::queryValue(db.privat(), "SELECT BREITE FROM FENSTERLAGEN WHERE FENSTER = "
                                          "'TFahrerFormular'")
                  .toInt(),
              800);
}

TEST(UpgradeSteps, AreNumberedInAscendingOrder) {
    for (const auto* schritte :
         {&aktualisierung::PrivatdatenbankSchritte(), &aktualisierung::HauptdatenbankSchritte()}) {
        // Starting from 0 with a strict comparison demands positive numbers and rules out two
        // steps with the same one.
        int vorher = 0;
        for (const auto& s : *schritte) {
            EXPECT_GT(s.nummer, vorher);
            EXPECT_FALSE(s.beschreibung.isEmpty());
            vorher = s.nummer;
        }
        // An empty list would skip the loop and leave 0, so this also demands at least one step
        // for each database.
        EXPECT_GE(vorher, 1);
    }
}

// A main database as an older version left it: SYSTEM without the daily
// limit of the odometer check.
TEST_F(OldPrivateDatabase, TheMainDatabaseGainsTheDailyLimitOnceAndKeepsItsValues) {
    const QString limit = QStringLiteral("KM_TAGESGRENZE");
    // SetUp has already taken the column from the private database, so one start here has to
    // upgrade both.
    FB_OK(db.haupt().execute("ALTER TABLE SYSTEM DROP " + limit));
    ASSERT_FALSE(aktualisierung::SpalteVorhanden(db.haupt(), "SYSTEM", limit));
    // A value unlike the others, to show that adding the column leaves the rest of the row alone.
    FB_OK(db.haupt().execute("UPDATE SYSTEM SET TERMINVORWARNZEIT_KM = 777"));
    ASSERT_TRUE(starten());
    ASSERT_TRUE(aktualisierung::SpalteVorhanden(db.haupt(), "SYSTEM", limit));
    auto wert = [&](const QString& spalte) {
        return fb::queryValue(db.haupt(), "SELECT " + spalte + " FROM SYSTEM").toString();
    };
    // An existing installation starts with 2000 km a day as its limit.
    EXPECT_EQ(wert(limit), "2000");
    EXPECT_EQ(wert("TERMINVORWARNZEIT_KM"), "777");

    // A limit set later stays through the next start and a second run.
    FB_OK(db.haupt().execute("UPDATE SYSTEM SET KM_TAGESGRENZE = 850"));
    ASSERT_TRUE(starten());
    for (const auto& s : aktualisierung::HauptdatenbankSchritte()) {
        bool geaendert = true;
        // A step for the main database is given that same connection for both parameters.
        ASSERT_TRUE(testutil::fbOk([&] { geaendert = s.ausfuehren(db.haupt(), db.haupt()); }));
        EXPECT_FALSE(geaendert) << s.nummer;
    }
    EXPECT_EQ(wert(limit), "850");
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM SYSTEM").toInt(), 1);
}

} // namespace

namespace {

// A private database from before the start could show the list of what is
// due: SYSTEMPRV without its column.
class PrivateDatabaseWithoutStartChoice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        if (aktualisierung::SpalteVorhanden(db.privat(), "SYSTEMPRV", "FAELLIG_BEIM_START"))
            FB_OK(db.privat().execute("ALTER TABLE SYSTEMPRV DROP FAELLIG_BEIM_START"));
        // The older setting is switched on so that the test can tell whether the new column copies
        // it.
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET TERMINVERWALTUNG_SOFORT = 'J', "
                                  "ARBEITSSTATIONSNAME = 'ALTPLATZ'"));
    }
    // One program start on fresh connections, which replace those in db; false when it was
    // refused.
    bool starten() {
        db.haupt().close();
        db.privat().close();
        StartFehler f;
        auto v = VerbindungenHerstellen(db.startorte(), &f);
        EXPECT_TRUE(v) << f.meldung.toStdString() << " " << f.ursache.toStdString();
        if (!v)
            return false;
        db.privat() = std::move(v->privat);
        db.haupt() = std::move(v->haupt);
        return true;
    }
    QString prv(const QString& spalte) {
        return fb::queryValue(db.privat(), "SELECT " + spalte + " FROM SYSTEMPRV").toString();
    }
    TestDatenbanken db;
};

TEST_F(PrivateDatabaseWithoutStartChoice, GainsTheColumnKeepingTheDueDateWindow) {
    ASSERT_TRUE(starten());
    ASSERT_TRUE(aktualisierung::SpalteVorhanden(db.privat(), "SYSTEMPRV", "FAELLIG_BEIM_START"));
    // The new choice starts as "N" although the older window is set to "J": it is not derived from
    // it, and the older setting keeps its value.
    EXPECT_EQ(prv("FAELLIG_BEIM_START"), "N");
    EXPECT_EQ(prv("TERMINVERWALTUNG_SOFORT"), "J");
    EXPECT_EQ(prv("ARBEITSSTATIONSNAME"), "ALTPLATZ");

    // The choice made stays; the steps find nothing left to do.
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET FAELLIG_BEIM_START = 'J'"));
    // "J" is the opposite of what the step fills in, so a repeated run would be noticed.
    ASSERT_TRUE(starten());
    EXPECT_EQ(prv("FAELLIG_BEIM_START"), "J");
    for (const auto& s : aktualisierung::PrivatdatenbankSchritte()) {
        bool geaendert = true;
        ASSERT_TRUE(testutil::fbOk([&] { geaendert = s.ausfuehren(db.privat(), db.haupt()); }));
        EXPECT_FALSE(geaendert) << s.nummer;
    }
}

} // namespace
