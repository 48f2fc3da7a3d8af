/*
 * Runs DemoFuhrparkAnlegen, which fills a database with a generated vehicle fleet, and then checks
 * the resulting tables mostly through SQL counts. Tests on the Demo fixture call anlegen first and
 * query db afterwards, while tests that need several databases or several days create their own
 * TestDatenbanken. Determinism and refusals are checked by comparing the per-table hashes that
 * inhalt computes before and after a run, or for two databases. The last two tests start the
 * command-line program as a child process on an installation in a temporary directory and then
 * attach to its database directly.
 */
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"
#include "vehicles/DemoFuhrpark.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// Several SQL texts below repeat this day as the literal '2025-03-14', so the constant and those
// literals have to change together.
const QDate kHeute(2025, 3, 14);

// The workstation name set here is the BESITZER value that the booking test looks for, so the two
// have to stay the same.
DemoOptionen optionen(int fahrzeuge, quint32 seed, const QDate& heute = kHeute) {
    DemoOptionen o;
    o.fahrzeuge = fahrzeuge;
    o.seed = seed;
    o.heute = heute;
    o.arbeitsplatz = QStringLiteral("TESTPLATZ");
    return o;
}

// Meant for statements that yield a single number, such as a COUNT, a MIN or one settings column.
qint64 zahl(fb::Connection& c, const QString& sql) {
    return fb::queryValue(c, sql).toInt64();
}

// Every row of every table of the database as text, so that two databases can
// be compared whatever order the engine returns rows in.
QString alsText(const fb::Value& v) {
    // Doubles and timestamps need their own formatting, because a shortened text could make two
    // different values look equal in the hash.
    switch (v.kind()) {
    case fb::Value::Kind::Double:
        // Seventeen significant digits keep any two different doubles apart: 0.1 + 0.2 gives
        // 0.30000000000000004 and 0.3 gives 0.29999999999999999, while six digits would show 0.3
        // for both.
        return QString::number(v.toDouble(), 'g', 17);
    case fb::Value::Kind::Timestamp:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return v.toString();
    }
}

// Returns one entry per user table, made of a hash over its sorted rows and the row count.
// Comparing two such maps therefore compares whole databases, and a failure message shows which
// table differs and whether its size changed.
std::map<QString, QByteArray> inhalt(fb::Connection& c) {
    std::map<QString, QByteArray> ergebnis;
    fb::Transaction t(c, {.readOnly = true});
    QStringList tabellen;
    {
        // A system flag of NULL or 0 marks a user table, and RDB$VIEW_BLR is filled only for
        // views, whose rows would merely repeat table contents. TRIM removes the padding of the
        // fixed-length name column.
        fb::Statement s(c, t,
                        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL");
        fb::ResultSet rs = s.query();
        while (rs.next())
            tabellen << rs.value(0).toString();
    }
    // The names were collected completely beforehand, so the catalogue query is already out of
    // scope when the tables are read in the same transaction.
    for (const QString& tabelle : tabellen) {
        // A table name cannot be bound as a parameter, so it is placed into the text. It is not
        // quoted, which suits ordinary upper-case names.
        fb::Statement s(c, t, QStringLiteral("SELECT * FROM %1").arg(tabelle));
        fb::ResultSet rs = s.query();
        QStringList zeilen;
        while (rs.next()) {
            QStringList werte;
            for (int i = 0; i < rs.columnCount(); ++i) {
                const fb::Value v = rs.value(i);
                // The kind number in front keeps values of different types apart even when their
                // text is the same. It also means that a stored text "<null>" cannot be mistaken
                // for a real NULL, which has no such prefix.
                werte << (v.isNull() ? QStringLiteral("<null>")
                                     : QString::number(int(v.kind())) + ':' + alsText(v));
            }
            // The separator is a control character, so the columns "a", "bc" and "ab", "c" give
            // different lines.
            zeilen << werte.join(QChar(0x1f));
        }
        // Sorting removes the influence of row order but keeps duplicates, so a row stored twice
        // still changes the hash.
        zeilen.sort();
        ergebnis[tabelle] =
            QCryptographicHash::hash(zeilen.join('\n').toUtf8(), QCryptographicHash::Sha256)
                .toHex() +
            " (" + QByteArray::number(zeilen.size()) + " Zeilen)";
    }
    return ergebnis;
}

// googletest creates a new fixture object for each test, so each test works on its own db member
// and no fleet carries over to the next one.
class Demo : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use db without
    // checking it again.
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }
    // The generator refuses a database that already has vehicles or drivers, so this can succeed
    // only once per fixture. Settings that should influence the fleet must be changed before the
    // call.
    void anlegen(int fahrzeuge, quint32 seed = 1, const QDate& heute = kHeute) {
        FB_OK(DemoFuhrparkAnlegen(db.haupt(), optionen(fahrzeuge, seed, heute)));
    }
    qint64 anzahl(const QString& sql) { return zahl(db.haupt(), sql); }
    TestDatenbanken db;
};

TEST(DemoDeterminism, SameSeedAndDayGiveIdenticalTablesAnotherSeedAnotherFleet) {
    // a and b share seed 7 and must match, while c gets seed 8 and must differ.
    TestDatenbanken a, b, c;
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    int meldungen = 0;
    // The callback is passed for a only. The count must reach 40, one call per vehicle, and
    // because b runs without a callback the comparison also shows that reporting progress does not
    // alter the data.
    FB_OK(DemoFuhrparkAnlegen(a.haupt(), optionen(40, 7), [&](int, int) { ++meldungen; }));
    FB_OK(DemoFuhrparkAnlegen(b.haupt(), optionen(40, 7)));
    FB_OK(DemoFuhrparkAnlegen(c.haupt(), optionen(40, 8)));
    EXPECT_EQ(meldungen, 40);

    const auto ia = inhalt(a.haupt()), ib = inhalt(b.haupt()), ic = inhalt(c.haupt());
    // Equal sizes matter because the loop below walks only the tables of a, and an extra table in
    // b would otherwise go unnoticed.
    ASSERT_EQ(ia.size(), ib.size());
    for (const auto& [tabelle, pruefsumme] : ia)
        EXPECT_EQ(pruefsumme, ib.at(tabelle)) << tabelle.toStdString();
    // Only these tables must depend on the seed. The others are not required to differ between two
    // fleets.
    for (const char* tabelle : {"STAMMDATEN", "FAHRER", "VARKOSTEN", "DISPOSITION", "REIFEN"})
        EXPECT_NE(ia.at(tabelle), ic.at(tabelle)) << tabelle;
}

TEST_F(Demo, FleetHasTheAskedNumberOfVehiclesWithUniqueValidPlatesAndConsistentReferences) {
    anlegen(120);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM STAMMDATEN"), 120);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT KENNZEICHEN) FROM STAMMDATEN"), 120);
    {
        fb::Transaction t(db.haupt());
        // The block ends the transaction and the result set before the counting queries that
        // follow.
        fb::Statement s(db.haupt(), t, "SELECT KENNZEICHEN FROM STAMMDATEN");
        fb::ResultSet rs = s.query();
        // One to thirty characters are accepted: ASCII letters, digits, blanks and hyphens. An
        // umlaut or an empty plate fails.
        const QRegularExpression erlaubt(QStringLiteral("^[A-Za-z0-9 -]{1,30}$"));
        while (rs.next())
            EXPECT_TRUE(erlaubt.match(rs.value(0).toString()).hasMatch())
                << rs.value(0).toString().toStdString();
    }
    // Rows that belong to a vehicle or a driver name one that exists.
    for (const char* tabelle :
         {"VARKOSTEN", "FIXKOSTEN", "SCHADEN", "HISTORIE", "REIFEN", "TERMININFO", "DISPOSITION"})
        EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM %1 x WHERE NOT EXISTS (SELECT 1 "
                                        "FROM STAMMDATEN s WHERE s.KENNZEICHEN = x.KENNZEICHEN)")
                             .arg(tabelle)),
                  0)
            << tabelle;
    // A vehicle may have no driver, hence the IS NOT NULL condition.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM STAMMDATEN s WHERE FAHRERNAME IS NOT NULL AND NOT "
                     "EXISTS (SELECT 1 FROM FAHRER f WHERE f.NAME = s.FAHRERNAME)"),
              0);
    // There is no exception for NULL here: a comparison with NULL is never true, so a booking
    // without a driver would be counted as an error.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DISPOSITION d WHERE NOT EXISTS (SELECT 1 FROM FAHRER "
                     "f WHERE f.NAME = d.FAHRER)"),
              0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM HISTORIE_FAHRER h WHERE NOT EXISTS (SELECT 1 FROM "
                     "FAHRER f WHERE f.NAME = h.NAME)"),
              0);
    // Driver documents belong to drivers; the counter is where new ones go on.
    EXPECT_GT(anzahl("SELECT COUNT(*) FROM DOKUMENTE_FAHRER"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DOKUMENTE_FAHRER d WHERE NOT EXISTS (SELECT 1 FROM "
                     "FAHRER f WHERE f.NAME = d.NAME)"),
              0);
    // The counter must equal the highest number already given out: if the documents run up to 30,
    // it has to hold 30. The check above that documents exist keeps MAX from being NULL.
    EXPECT_EQ(anzahl("SELECT DOKVERWALTUNG_FAHRER_SORTZAHL FROM SYSTEM"),
              anzahl("SELECT MAX(SORTIERUNG) FROM DOKUMENTE_FAHRER"));
    // At most one tyre row per vehicle. Vehicles without a tyre row are allowed.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM REIFEN"),
              anzahl("SELECT COUNT(DISTINCT KENNZEICHEN) FROM REIFEN"));

    // Drivers: unique names, running numbers 1..n.
    const qint64 fahrer = anzahl("SELECT COUNT(*) FROM FAHRER");
    EXPECT_GT(fahrer, 0);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT NAME) FROM FAHRER"), fahrer);
    // Together with the minimum of 1 and the maximum of n, n distinct whole numbers leave no gap.
    // With three drivers, 1, 3, 3 fails here because only two are distinct, and 1, 2, 4 fails on
    // the maximum.
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT NUMMER) FROM FAHRER"), fahrer);
    EXPECT_EQ(anzahl("SELECT MIN(NUMMER) FROM FAHRER"), 1);
    EXPECT_EQ(anzahl("SELECT MAX(NUMMER) FROM FAHRER"), fahrer);
    EXPECT_GT(anzahl("SELECT COUNT(*) FROM FAHRER WHERE GUELTIGBIS1 IS NOT NULL"), 0);
    // Rows without a date pass, since a comparison with NULL is not true. Only a licence
    // inspection later than the fleet's day is an error.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM FAHRER WHERE FUEHRERSCHEINVORLAGE1 > '2025-03-14'"), 0);

    // Flags hold J or N; the leasing flag follows company and end as the
    // save rule sets it.
    for (const char* flag : {"LEASINGFAHRZEUG", "FAHRZEUG_AKTIV", "POOLFAHRZEUG"})
        EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM STAMMDATEN WHERE %1 IS NULL OR %1 "
                                        "NOT IN ('J', 'N')")
                             .arg(flag)),
                  0)
            << flag;
    // Either a company or an end date alone is enough for 'J'; only when both are NULL must the
    // flag be 'N'. A NULL flag would drop out of this comparison, but the loop above has already
    // excluded it.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM STAMMDATEN WHERE LEASINGFAHRZEUG <> IIF("
                     "LEASINGGESELLSCHAFT IS NULL AND LEASING_ENDE IS NULL, 'N', 'J')"),
              0);
    // Both kinds must occur, otherwise the rules about pool and leasing vehicles would hold for an
    // empty set.
    EXPECT_GT(anzahl("SELECT COUNT(*) FROM STAMMDATEN WHERE POOLFAHRZEUG = 'J'"), 0);
    EXPECT_GT(anzahl("SELECT COUNT(*) FROM STAMMDATEN WHERE LEASINGFAHRZEUG = 'J'"), 0);
}

TEST_F(Demo, LookupListsHoldEveryValueUsedOnceAndTheFuelCardConfigurationIsCurrent) {
    anlegen(120);
    // Each case names a lookup table, its value column and a query for the values in use. That
    // query must return exactly one column, because it is embedded below as a derived table with
    // the single column W.
    struct Fall {
        const char* liste;
        const char* spalte;
        const char* verwendet; // select of the values in use
    };
    const Fall faelle[] = {
        {"N_GRUPPEN", "GRUPPE", "SELECT GRUPPE FROM STAMMDATEN"},
        {"N_KOSTENSTELLEN", "KOSTENSTELLE", "SELECT KOSTENSTELLE FROM STAMMDATEN"},
        {"N_STANDORTE", "STANDORT",
         "SELECT STANDORT FROM STAMMDATEN UNION "
         "SELECT STANDORT FROM FAHRER"},
        {"N_LEASINGGESELLSCHAFTEN", "LEASINGGESELLSCHAFT",
         "SELECT LEASINGGESELLSCHAFT FROM STAMMDATEN"},
        {"N_GRUPPEN_FAHRER", "GRUPPE", "SELECT GRUPPE FROM FAHRER"},
        {"N_REIFENTYP", "REIFENTYP",
         "SELECT ACHSE1_REIFENTYP_SO FROM REIFEN UNION "
         "SELECT ACHSE1_REIFENTYP_WI FROM REIFEN UNION "
         "SELECT ACHSE2_REIFENTYP_SO FROM REIFEN UNION "
         "SELECT ACHSE2_REIFENTYP_WI FROM REIFEN"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.liste);
        EXPECT_GT(anzahl(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f.liste)), 0);
        // COUNT(DISTINCT) skips NULL, so an empty entry in a list makes the two counts differ just
        // as a duplicate does.
        EXPECT_EQ(
            anzahl(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f.liste)),
            anzahl(QStringLiteral("SELECT COUNT(DISTINCT %2) FROM %1").arg(f.liste, f.spalte)));
        // Looks for a value in use that is missing from its list. NULL means that the field was
        // left open and needs no list entry.
        EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM (%1) v(W) WHERE W IS NOT NULL AND "
                                        "NOT EXISTS (SELECT 1 FROM %2 l WHERE l.%3 = v.W)")
                             .arg(f.verwendet, f.liste, f.spalte)),
                  0);
    }

    // The current import configuration exists, is a usable csv layout and
    // maps its product groups to named cost types.
    const QString name =
        fb::queryValue(db.haupt(), "SELECT AKT_TANKDATENTYP FROM SYSTEM").toString();
    // The rest of the test looks up the configuration under this name, so an empty name ends it
    // here.
    ASSERT_FALSE(name.isEmpty());
    fb::Transaction t(db.haupt());
    fb::Statement s(db.haupt(), t, "SELECT * FROM TIMPORTKONFIG WHERE TANKGESELLSCHAFT = :P1");
    // The name comes from the database and is bound as a parameter, so quotes or blanks in it need
    // no escaping.
    s.set("P1", name);
    fb::ResultSet rs = s.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value("DATEITYP").toString(), "csv");
    EXPECT_EQ(rs.value("FELDTRENNER").toString().size(), 1);
    for (const char* feld : {"KENNZEICHEN", "KMSTAND", "RECHNUNGSDATUM", "BELEGNUMMER",
                             "ARTIKELBEZEICHNUNG", "WARENGRUPPENSCHLUESSEL", "MENGE",
                             "NETTOWARENWERT", "UMSATZSTEUERBETRAG", "BRUTTOWARENWERT"})
        EXPECT_FALSE(rs.value(QStringLiteral("FELDNAME_") + feld).toString().isEmpty()) << feld;
    const QString kostenarten = QStringLiteral("SELECT * FROM SYSTEM");
    fb::Statement sys(db.haupt(), t, kostenarten);
    fb::ResultSet srs = sys.query();
    ASSERT_TRUE(srs.next());
    int paare = 0;
    // Product group i and cost type i form a pair through their column number. Unused pairs have
    // an empty group and are skipped.
    for (int i = 1; i <= 20; ++i) {
        const QString gruppe = rs.value(QStringLiteral("WARENGRUPPE%1").arg(i)).toString();
        if (gruppe.isEmpty())
            continue;
        ++paare;
        bool ok = false;
        // The cost type is a number from 1 to 20 that selects a column of SYSTEM. If VARKOSTEN3
        // holds 2, NAME_VARKOSTEN_KOSTENART2 must not be empty. The ok flag tells unreadable text
        // from a real number.
        const int art = rs.value(QStringLiteral("VARKOSTEN%1").arg(i)).toString().toInt(&ok);
        ASSERT_TRUE(ok && art >= 1 && art <= 20) << gruppe.toStdString();
        EXPECT_FALSE(
            srs.value(QStringLiteral("NAME_VARKOSTEN_KOSTENART%1").arg(art)).toString().isEmpty());
    }
    // Without a minimum number of pairs the loop would also pass for a configuration that maps
    // nothing.
    EXPECT_GE(paare, 3);
    EXPECT_FALSE(rs.next()) << "configuration names are unique";
}

TEST_F(Demo, BookingsOfOneVehicleNeverShareAMomentAndOnlyPoolVehiclesAreBooked) {
    // The first query pairs each booking with the others of the same vehicle, and comparing
    // RDB$DB_KEY keeps a row from being paired with itself. Two bookings collide when each starts
    // no later than the other ends: 8 to 10 and 10 to 12 collide because 10 <= 10 holds.
    anlegen(120);
    // Closed intervals: touching ends collide too.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DISPOSITION a JOIN DISPOSITION b ON "
                     "a.KENNZEICHEN = b.KENNZEICHEN AND a.RDB$DB_KEY <> b.RDB$DB_KEY AND "
                     "a.DATUM_UHRZEIT_VON <= b.DATUM_UHRZEIT_BIS AND "
                     "b.DATUM_UHRZEIT_VON <= a.DATUM_UHRZEIT_BIS"),
              0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DISPOSITION d JOIN STAMMDATEN s ON "
                     "s.KENNZEICHEN = d.KENNZEICHEN WHERE s.POOLFAHRZEUG <> 'J'"),
              0);
    // Bookings must lie on both sides of the fleet's day, some already finished and some still to
    // come.
    EXPECT_GT(anzahl("SELECT COUNT(*) FROM DISPOSITION WHERE DATUM_BIS < '2025-03-14'"), 0);
    EXPECT_GT(anzahl("SELECT COUNT(*) FROM DISPOSITION WHERE DATUM_VON > '2025-03-14'"), 0);
    // This workstation's bookings, and those of the reception (Tuesdays).
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DISPOSITION WHERE BESITZER IS DISTINCT FROM "
                     "'TESTPLATZ' AND BESITZER IS DISTINCT FROM 'EMPFANG'"),
              0);
    // Both owners must really occur, since the check above would also accept a table with only one
    // of them.
    EXPECT_GT(anzahl("SELECT COUNT(*) FROM DISPOSITION WHERE BESITZER = 'TESTPLATZ'"), 0);
    EXPECT_GT(anzahl("SELECT COUNT(*) FROM DISPOSITION WHERE BESITZER = 'EMPFANG'"), 0);
    // Firebird counts weekdays from 0 for Sunday, so 2 stands for Tuesday.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DISPOSITION WHERE BESITZER = 'EMPFANG' AND "
                     "EXTRACT(WEEKDAY FROM DATUM_VON) <> 2"),
              0);

    fb::Transaction t(db.haupt());
    // Start and end are stored twice, as separate date and time columns and as a combined
    // timestamp. The loop puts the parts together and compares them with the timestamp, because
    // the collision query above relies on the combined columns alone.
    fb::Statement s(db.haupt(), t,
                    "SELECT DATUM_VON, UHRZEIT_VON, DATUM_BIS, UHRZEIT_BIS, DATUM_UHRZEIT_VON, "
                    "DATUM_UHRZEIT_BIS FROM DISPOSITION");
    fb::ResultSet rs = s.query();
    int n = 0;
    while (rs.next()) {
        ++n;
        const QDateTime von(rs.value(0).toDate(), rs.value(1).toTime());
        const QDateTime bis(rs.value(2).toDate(), rs.value(3).toTime());
        EXPECT_EQ(rs.value(4).toDateTime(), von);
        EXPECT_EQ(rs.value(5).toDateTime(), bis);
        // The comparison is strict, so a booking that ends at the moment it starts is an error.
        EXPECT_LT(von, bis);
    }
    EXPECT_GT(n, 0);
}

TEST_F(Demo, OdometerRisesWithTheCostsOverYearsAndFuelMatchesTheDriveType) {
    anlegen(120);
    // A vehicle without costs has a maximum of NULL and is not counted. For the others the current
    // reading must be at least the highest one recorded with a cost.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM STAMMDATEN s WHERE s.KMSTAND < (SELECT "
                     "MAX(v.KMSTAND) FROM VARKOSTEN v WHERE v.KENNZEICHEN = s.KENNZEICHEN)"),
              0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM STAMMDATEN WHERE KMSTAND IS NULL OR KMSTAND <= 0"), 0);
    // A later cost never shows a lower reading than an earlier one.
    {
        fb::Transaction t(db.haupt());
        // The order within one day is left open, because DATUM is the last sort column. The loop
        // therefore compares readings between days only.
        fb::Statement s(db.haupt(), t,
                        "SELECT KENNZEICHEN, DATUM, KMSTAND FROM VARKOSTEN WHERE KMSTAND IS NOT "
                        "NULL ORDER BY KENNZEICHEN, DATUM");
        fb::ResultSet rs = s.query();
        QString kz;
        QDate tag;
        // bisDavor is the highest reading of all earlier days of the vehicle, and amTag the
        // highest seen so far on the current day.
        int bisDavor = 0, amTag = 0, zeilen = 0;
        while (rs.next()) {
            ++zeilen;
            // A new plate starts again at zero, otherwise the readings of the previous vehicle
            // would be held against it.
            if (rs.value(0).toString() != kz) {
                kz = rs.value(0).toString();
                bisDavor = amTag = 0;
            } else if (rs.value(1).toDate() != tag) {
                // Only when the day changes does its maximum become the lower bound. With 1050 and
                // 1000 on one day both pass, since the bound is still 0, but 1040 on the next day
                // fails against 1050.
                bisDavor = qMax(bisDavor, amTag);
            }
            tag = rs.value(1).toDate();
            const int km = rs.value(2).toInt();
            EXPECT_GE(km, bisDavor) << kz.toStdString() << " " << tag.toString().toStdString();
            amTag = qMax(amTag, km);
        }
        EXPECT_GT(zeilen, 0);
    }
    for (const char* tabelle : {"VARKOSTEN", "SCHADEN", "HISTORIE"})
        EXPECT_EQ(
            anzahl(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DATUM > '2025-03-14'").arg(tabelle)),
            0)
            << tabelle;
    // At least one vehicle must have 730 days or more between its first and its last cost, so the
    // history covers more than a single year.
    EXPECT_GE(anzahl("SELECT MAX(DATEDIFF(DAY, e, l)) FROM (SELECT MIN(DATUM) e, "
                     "MAX(DATUM) l FROM VARKOSTEN GROUP BY KENNZEICHEN)"),
              2 * 365);

    // Every cost names a cost type of the settings; fuel carries quantity and
    // reading and suits the vehicle's drive.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VARKOSTEN v, SYSTEM s WHERE v.KOSTENART NOT IN ("
                     "s.NAME_VARKOSTEN_KOSTENART1, s.NAME_VARKOSTEN_KOSTENART2, "
                     "s.NAME_VARKOSTEN_KOSTENART3, s.NAME_VARKOSTEN_KOSTENART4, "
                     "s.NAME_VARKOSTEN_KOSTENART5, s.NAME_VARKOSTEN_KOSTENART6, "
                     "s.NAME_VARKOSTEN_KOSTENART7, s.NAME_VARKOSTEN_KOSTENART8, "
                     "s.NAME_VARKOSTEN_KOSTENART9, s.NAME_VARKOSTEN_KOSTENART10, "
                     "s.NAME_VARKOSTEN_KOSTENART11, s.NAME_VARKOSTEN_KOSTENART12)"),
              0);
    EXPECT_EQ(
        anzahl("SELECT COUNT(*) FROM VARKOSTEN WHERE KOSTENART IN ('Benzin', 'Diesel', "
               "'Strom') AND (MENGE IS NULL OR MENGE <= 0 OR KMSTAND IS NULL OR KOSTEN <= 0)"),
        0);
    // fremd is a ready-quoted list that goes straight into the IN clause, so its quotes and commas
    // have to be valid SQL.
    struct Fall {
        const char* antrieb;
        const char* fremd; // fuel such a vehicle never gets
    };
    for (const Fall& f : {Fall{"Diesel", "'Benzin', 'Strom'"}, Fall{"Benzin", "'Diesel', 'Strom'"},
                          Fall{"Strom", "'Benzin', 'Diesel'"}}) {
        // Each drive type must have costs at all, otherwise the zero expected below would prove
        // nothing.
        EXPECT_GT(anzahl(QStringLiteral("SELECT COUNT(*) FROM VARKOSTEN v JOIN STAMMDATEN s ON "
                                        "s.KENNZEICHEN = v.KENNZEICHEN WHERE s.ANTRIEBSART = '%1'")
                             .arg(f.antrieb)),
                  0)
            << f.antrieb;
        EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM VARKOSTEN v JOIN STAMMDATEN s ON "
                                        "s.KENNZEICHEN = v.KENNZEICHEN WHERE s.ANTRIEBSART = '%1' "
                                        "AND v.KOSTENART IN (%2)")
                             .arg(f.antrieb, f.fremd)),
                  0)
            << f.antrieb;
    }

    // Older fixed-cost sums: at most one per vehicle and month, stored on the
    // 15th, saved no later than today and while the vehicle was managed.
    EXPECT_GT(anzahl("SELECT COUNT(*) FROM FIXKOSTEN"), 0);
    // Grouping by year as well as month keeps March 2024 and March 2025 apart. Each group with
    // more than one row yields one row of the subquery, so the expected count is 0.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM (SELECT KENNZEICHEN FROM FIXKOSTEN GROUP BY "
                     "KENNZEICHEN, EXTRACT(YEAR FROM GUELTIG_DATUM), EXTRACT(MONTH FROM "
                     "GUELTIG_DATUM) HAVING COUNT(*) > 1)"),
              0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM FIXKOSTEN f JOIN STAMMDATEN s ON "
                     "s.KENNZEICHEN = f.KENNZEICHEN WHERE EXTRACT(DAY FROM f.GUELTIG_DATUM) <> 15 "
                     "OR f.SPEICHERDATUM > '2025-03-14' OR f.SPEICHERDATUM < s.SEIT OR "
                     "f.KOSTEN <= 0"),
              0);
}

// Due-date slots as the due-date check sees them, counted relative to the day
// the fleet was made for.
struct Faelligkeiten {
    // A readable slot falls into exactly one of ueberfaellig, faellig and spaeter, and an
    // unreadable one only into ungueltig. zuAlt is counted in addition to ueberfaellig and stays 0
    // for kilometre slots.
    int ueberfaellig = 0, faellig = 0, spaeter = 0, ungueltig = 0, zuAlt = 0;
};

// The first element of the pair holds the kilometre slots and the second the date slots. Slot
// counts and warning periods are read from SYSTEM, so the result follows the settings stored in
// the database.
std::pair<Faelligkeiten, Faelligkeiten> faelligkeiten(fb::Connection& c, const QDate& heute) {
    const int kmAnzahl = zahl(c, "SELECT ANZAHL_SICHTBARER_KM_TERMINE FROM SYSTEM");
    const int datumAnzahl = zahl(c, "SELECT ANZAHL_SICHTBARER_DATUM_TERMINE FROM SYSTEM");
    const int tage = zahl(c, "SELECT TERMINVORWARNZEIT_TAGE FROM SYSTEM");
    const int km = zahl(c, "SELECT TERMINVORWARNZEIT_KM FROM SYSTEM");
    Faelligkeiten kmSlots, datumSlots;
    fb::Transaction t(c);
    fb::Statement s(c, t, "SELECT * FROM STAMMDATEN");
    fb::ResultSet rs = s.query();
    // Checked before toInt, which would also accept a sign or surrounding blanks.
    const QRegularExpression ganzzahl(QStringLiteral("^[0-9]+$"));
    while (rs.next()) {
        const int stand = rs.value("KMSTAND").toInt();
        for (int i = 1; i <= kmAnzahl; ++i) {
            const QString w = rs.value(QStringLiteral("TERMIN%1").arg(i)).toString();
            if (w.isEmpty())
                continue;
            if (!ganzzahl.match(w).hasMatch()) {
                ++kmSlots.ungueltig;
                continue;
            }
            const int k = w.toInt();
            // The conditional yields the counter itself, so the increment hits the chosen one.
            // With a warning distance of 1000 and a slot of 30000, a reading of 30000 is overdue,
            // 29000 is due and 28999 is later.
            ++(stand >= k        ? kmSlots.ueberfaellig
               : stand >= k - km ? kmSlots.faellig
                                 : kmSlots.spaeter);
        }
        // Date slots start at TERMIN26 whatever the number of kilometre slots. A setting of 3
        // covers 26 to 28, and 25 reaches TERMIN50.
        for (int i = 26; i <= 25 + datumAnzahl; ++i) {
            const QString w = rs.value(QStringLiteral("TERMIN%1").arg(i)).toString();
            if (w.isEmpty())
                continue;
            // The format requires two-digit days and months, and a date that does not exist, such
            // as 31.02.2025, comes back invalid.
            const QDate d = QDate::fromString(w, QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid()) {
                ++datumSlots.ungueltig;
                continue;
            }
            // There is no continue here, so such a slot is also counted as overdue below.
            if (d < heute.addDays(-365))
                ++datumSlots.zuAlt;
            // The day itself is due, not overdue. For 14 March and a warning period of 14 days, 28
            // March is still due and 29 March is later.
            ++(d < heute                  ? datumSlots.ueberfaellig
               : d <= heute.addDays(tage) ? datumSlots.faellig
                                          : datumSlots.spaeter);
        }
    }
    return {kmSlots, datumSlots};
}

TEST(DemoDueDates, SomeSlotsAreOverdueSomeDueMostLaterWhateverTheDay) {
    // The days include a leap day and the last day of a year, where date arithmetic most easily
    // goes wrong. Each one gets a new database, since a filled one would be refused.
    for (const QDate& heute : {QDate(2025, 3, 14), QDate(2028, 2, 29), QDate(2031, 12, 31)}) {
        SCOPED_TRACE(heute.toString(Qt::ISODate).toStdString());
        TestDatenbanken db;
        ASSERT_TRUE(db.ok());
        FB_OK(DemoFuhrparkAnlegen(db.haupt(), optionen(40, 3, heute)));
        const auto [kmSlots, datumSlots] = faelligkeiten(db.haupt(), heute);
        for (const Faelligkeiten& f : {kmSlots, datumSlots}) {
            EXPECT_EQ(f.ungueltig, 0);
            EXPECT_GT(f.ueberfaellig, 0);
            EXPECT_GT(f.faellig, 0);
            // More than half of the readable slots must lie beyond the warning period, for
            // kilometres and dates separately.
            EXPECT_GT(f.spaeter, f.ueberfaellig + f.faellig);
        }
        // A date slot more than a year overdue would never be listed.
        EXPECT_EQ(datumSlots.zuAlt, 0);
        // The leasing end is watched in the last date slot.
        EXPECT_EQ(zahl(db.haupt(), "SELECT COUNT(*) FROM STAMMDATEN WHERE LEASING_ENDE IS NOT "
                                   "NULL AND TERMIN50 IS DISTINCT FROM LPAD(EXTRACT(DAY FROM "
                                   "LEASING_ENDE), 2, '0') || '.' || LPAD(EXTRACT(MONTH FROM "
                                   "LEASING_ENDE), 2, '0') || '.' || EXTRACT(YEAR FROM "
                                   "LEASING_ENDE)"),
                  0);
    }
}

TEST_F(Demo, OnlyTheSlotsTheSettingsSwitchOnAreFilled) {
    // This has to happen before anlegen, because the settings decide which slots the generator
    // fills.
    db.haupt().execute("UPDATE SYSTEM SET ANZAHL_SICHTBARER_KM_TERMINE = 2, "
                       "ANZAHL_SICHTBARER_DATUM_TERMINE = 3");
    anlegen(40);
    // The loop stops before TERMIN50, the slot that the due-date test compares with the leasing
    // end.
    for (int i = 1; i <= 49; ++i) {
        // With two kilometre and three date slots, the active ones are 1, 2, 26, 27 and 28.
        const bool aktiv = i <= 2 || (i >= 26 && i <= 28);
        // The comparison is not true for NULL, so NULL and empty text both count as not filled.
        const qint64 belegt =
            anzahl(QStringLiteral("SELECT COUNT(*) FROM STAMMDATEN WHERE TERMIN%1 <> ''").arg(i));
        if (aktiv)
            EXPECT_GT(belegt, 0) << "TERMIN" << i;
        else
            EXPECT_EQ(belegt, 0) << "TERMIN" << i;
    }
}

TEST_F(Demo, RefusesAFleetThatIsNotEmptyAndLeavesItUntouched) {
    struct Fall {
        const char* was;
        const char* vorher; // statement that makes the database non-empty
    };
    // One vehicle or one driver alone must be enough for a refusal, so each case inserts just one
    // row.
    const Fall faelle[] = {
        {"a vehicle", "INSERT INTO STAMMDATEN (KENNZEICHEN) VALUES ('M-XY 1')"},
        {"a driver", "INSERT INTO FAHRER (NUMMER, NAME) VALUES (1, 'Echt, Erika')"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Each case needs its own database, because the row inserted for one would still be there
        // for the next.
        TestDatenbanken leer;
        ASSERT_TRUE(leer.ok());
        leer.haupt().execute(f.vorher);
        // Taken after the insert, so the existing row belongs to the state that must survive.
        const auto vorher = inhalt(leer.haupt());
        // EXPECT_THROW would only check the type. Catching the error by hand also allows a look at
        // its message.
        try {
            DemoFuhrparkAnlegen(leer.haupt(), optionen(5, 1));
            ADD_FAILURE() << "not refused";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.text().contains("bereits")) << e.text().toStdString();
        }
        EXPECT_EQ(inhalt(leer.haupt()), vorher);
    }

    // A second demo run into a demo fleet is refused as well.
    anlegen(5);
    // The second run uses another seed, so a fleet that was replaced instead of refused would show
    // up in the hashes.
    const auto vorher = inhalt(db.haupt());
    EXPECT_THROW(DemoFuhrparkAnlegen(db.haupt(), optionen(5, 2)), fb::Error);
    EXPECT_EQ(inhalt(db.haupt()), vorher);
}

TEST_F(Demo, RefusesNonsensicalOptionsBeforeWritingAnything) {
    const auto vorher = inhalt(db.haupt());
    // Covers zero, a negative number and the first value above the upper limit.
    for (int n : {0, -3, kDemoHoechstzahlFahrzeuge + 1})
        EXPECT_THROW(DemoFuhrparkAnlegen(db.haupt(), optionen(n, 1)), fb::Error) << n;
    // A default-constructed QDate is invalid, so the fleet would have no day to be built around.
    EXPECT_THROW(DemoFuhrparkAnlegen(db.haupt(), optionen(5, 1, QDate())), fb::Error);
    // One comparison covers all the refused calls above, since a row left behind by any of them
    // would still be there.
    EXPECT_EQ(inhalt(db.haupt()), vorher);
}

// The command line: its options, its progress line and the owner of the
// bookings taken from the private database.
int cli(const QStringList& args, const QString& oeffentlich, QString* aus, QString* err) {
    // Runs the program once and waits for it. Both output pointers must be valid, and their
    // previous contents are replaced on each call.
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // Points the program at the temporary directory, while the rest of the environment is
    // inherited.
    env.insert("TEVANO_PUBLIC_DIR", oeffentlich);
    p.setProcessEnvironment(env);
    p.start(FUHRPARK_CLI_PATH, args);
    p.waitForFinished(120000);
    *aus = QString::fromUtf8(p.readAllStandardOutput());
    *err = QString::fromUtf8(p.readAllStandardError());
    // A crash is reported as -1, which differs from the codes 0, 1 and 2 that the tests expect.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A local installation in dir with both databases, as init-db makes it for
// the workstation "PLATZ-7".
bool installationAnlegen(const QTemporaryDir& dir, QString* err) {
    // Written before init-db starts, so the program already finds the file when it sets up the
    // databases.
    testutil::writeFile(dir.filePath("Tevano/Fuhrpini.txt"), "LOKAL/C\r\n");
    QString aus;
    return cli({"init-db", "--arbeitsplatz", "PLATZ-7"}, dir.path(), &aus, err) == 0;
}

TEST(DemoBefehl, ChecksItsOptionsFillsTheFleetOnceAndBooksInTheWorkstationsName) {
    QTemporaryDir dir;
    const QString pub = dir.path();
    QString aus, err;
    ASSERT_TRUE(installationAnlegen(dir, &err)) << err.toStdString();

    // In order: no option, a missing value, a value that is no number, zero, a number that is too
    // high, a negative seed, an unknown option and a surplus argument.
    const QStringList falsch[] = {{},
                                  {"--fahrzeuge"},
                                  {"--fahrzeuge", "zehn"},
                                  {"--fahrzeuge", "0"},
                                  {"--fahrzeuge", "100001"},
                                  {"--fahrzeuge", "5", "--seed", "-1"},
                                  {"--fahrzeuge", "5", "--farbe", "rot"},
                                  {"--fahrzeuge", "5", "mehr"}};
    for (const QStringList& args : falsch) {
        // A wrong call ends with 2 and shows the usage line. A correct call that is refused
        // because of the data ends with 1, as checked further down.
        EXPECT_EQ(cli(QStringList{"demo"} + args, pub, &aus, &err), 2)
            << args.join(' ').toStdString();
        EXPECT_TRUE(err.contains("Aufruf: fuhrpark-cli demo")) << err.toStdString();
    }

    ASSERT_EQ(cli({"demo", "--fahrzeuge", "12", "--seed", "4"}, pub, &aus, &err), 0)
        << err.toStdString();
    // Into a pipe the progress comes as whole lines, none for work this short.
    EXPECT_FALSE(err.contains('\r')) << err.toStdString();
    EXPECT_TRUE(aus.contains("STAMMDATEN")) << aus.toStdString();

    // The options are valid this time, and the refusal comes from the twelve vehicles already
    // stored.
    EXPECT_EQ(cli({"demo", "--fahrzeuge", "3"}, pub, &aus, &err), 1);
    EXPECT_TRUE(err.contains("bereits")) << err.toStdString();

    fb::Connection c;
    FB_OK(c = fb::Connection::attach(
              testutil::embedded(dir.filePath("Tevano/Datenbk/FUHRPARK.GDB"))));
    // Still 12, so the refused run with three vehicles added nothing.
    EXPECT_EQ(zahl(c, "SELECT COUNT(*) FROM STAMMDATEN"), 12);
    // The demo call names no workstation, so PLATZ-7 can only come from what init-db stored.
    EXPECT_EQ(zahl(c, "SELECT COUNT(*) FROM DISPOSITION WHERE BESITZER IS DISTINCT FROM "
                      "'PLATZ-7' AND BESITZER IS DISTINCT FROM 'EMPFANG'"),
              0);
}

// A demo killed while it fills the fleet leaves the user's database as
// durable as it found it: forced writes stay on.
TEST(DemoBefehl, KilledMidRunLeavesForcedWritesOn) {
    QTemporaryDir dir;
    const QString pub = dir.path();
    QString aus, err;
    ASSERT_TRUE(installationAnlegen(dir, &err)) << err.toStdString();
    const fb::ConnectionParams haupt =
        testutil::embedded(dir.filePath("Tevano/Datenbk/FUHRPARK.GDB"));
    // Attaches anew for each call and lets go on return, so the test holds no connection of its
    // own while the demo process runs. The monitoring table reports 1 when forced writes are on.
    auto forcedWrites = [&] {
        fb::Connection c = fb::Connection::attach(haupt);
        return zahl(c, "SELECT MON$FORCED_WRITES FROM MON$DATABASE");
    };
    qint64 vorher = -1;
    FB_OK(vorher = forcedWrites());
    // Without this starting value, finding a 1 after the kill would say nothing about the demo
    // run.
    ASSERT_EQ(vorher, 1) << "a delivered database writes through";

    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TEVANO_PUBLIC_DIR", pub);
    p.setProcessEnvironment(env);
    // The fleet is large so that the run lasts long enough to be interrupted. The process is
    // started here directly because cli would wait for its end.
    p.start(FUHRPARK_CLI_PATH, {"demo", "--fahrzeuge", "5000"});
    // Killed once the fleet is being written, well before it is complete.
    QByteArray fortschritt;
    QElapsedTimer uhr;
    uhr.start();
    // The wait ends when the progress text appears, after 60 seconds, or when the process has
    // stopped by itself.
    while (!fortschritt.contains("Demo-Fuhrpark: ") && uhr.elapsed() < 60000 &&
           p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(50);
        // The output is collected over all rounds, because the text searched for may arrive split
        // over two reads.
        fortschritt += p.readAllStandardError();
    }
    ASSERT_TRUE(fortschritt.contains("Demo-Fuhrpark: ")) << fortschritt.toStdString();
    // kill gives the process no chance to clean up, so a setting that it meant to restore at its
    // end would stay changed.
    p.kill();
    p.waitForFinished();
    // An exit by crash shows that the process was still running when it was killed. After a normal
    // end the checks below would not be about an interruption.
    ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << "the demo ended before it was killed";

    qint64 nachher = -1;
    FB_OK(nachher = forcedWrites());
    EXPECT_EQ(nachher, 1);
    // Nothing of the interrupted fleet is there; a new demo fills it.
    fb::Connection c;
    FB_OK(c = fb::Connection::attach(haupt));
    // Zero vehicles means that no part of the fleet had been committed when the process died.
    EXPECT_EQ(zahl(c, "SELECT COUNT(*) FROM STAMMDATEN"), 0);
}

} // namespace
