/*
 * Exercises the Firebird access layer against embedded databases that each test creates in its own
 * temporary directory. The usual path is Connection, then Transaction, then Statement with its
 * parameters, then ResultSet and Value; writes last only if the transaction is committed. One
 * group of tests runs once per connection charset, the other uses a small table without a key.
 * Further tests cover the translation of named parameters, the recognition of remote paths and the
 * text cache, none of which needs a database.
 */
#include "fb/Firebird.h"
#include "fb/Zeilenzugriff.h"
#include "support/TestUtil.h"

#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

using namespace fb;
using testutil::embedded;

namespace {

// The parameter is the connection charset, so each TEST_P runs once with UTF-8 and once with
// Win1252 and has to give the same values.
class FirebirdTest : public ::testing::TestWithParam<Charset> {
protected:
    // Every test starts with a new database and an empty table T that has one column for each kind
    // of value the layer transports. If the directory could not be made, the assertion stops
    // before a database is created in it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(GetParam() == Charset::Utf8 ? "main.fdb" : "prv.fdb");
        FB_OK(con = Connection::create(embedded(path, GetParam())));
        FB_OK(con.execute("CREATE TABLE T (I INTEGER, B BIGINT, S SMALLINT, D DOUBLE PRECISION, "
                          "TX VARCHAR(30), DT DATE, TM TIME, TS TIMESTAMP, M BLOB SUB_TYPE 1, "
                          "N NUMERIC(12,2))"));
    }
    // Declared before the connection on purpose: members are destroyed in reverse order, so the
    // database is closed before its directory is deleted.
    QTemporaryDir dir;
    Connection con;
};

// The typed reads give what value() gives, for every kind of column and
// for NULL; text bytes are what value() decodes, padding left off.
TEST_P(FirebirdTest, TypedReadsAgreeWithValue) {
    // A table of its own, because T has no CHAR column and the handling of blank padding is part
    // of what is compared.
    FB_OK(con.execute("CREATE TABLE Z (I INTEGER, B BIGINT, S SMALLINT, D DOUBLE PRECISION, "
                      "TX VARCHAR(30), C CHAR(8), DT DATE, TS TIMESTAMP, N NUMERIC(12,2))"));
    // Each value has its purpose: 9000000000 exceeds 32 bits, the text ' 3.5 ' is a number between
    // blanks, 'Wäsche' is shorter than its CHAR(8) and contains an umlaut, and 12.34 is stored as
    // a scaled integer.
    FB_OK(con.execute("INSERT INTO Z VALUES (-7, 9000000000, 12, 2.75, ' 3.5 ', 'Wäsche', "
                      "'2024-02-29', '2024-03-01 10:00:00', 12.34)"));
    FB_OK(con.execute("INSERT INTO Z VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                      "NULL)"));
    // Zeros and empty texts must stay distinguishable from NULL. The date 1858-11-17 is the day
    // Firebird counts from, so it is stored as 0 and would be lost if 0 were taken for no date.
    FB_OK(con.execute("INSERT INTO Z VALUES (0, 0, 0, 0, '', '', '1858-11-17', NULL, 0)"));
    FB_OK({
        Transaction tr(con);
        Statement sel(con, tr, "SELECT Z.*, TX AS T2 FROM Z");
        ResultSet rs = sel.query();
        int zeilen = 0;
        while (rs.next()) {
            ++zeilen;
            for (int i = 0; i < rs.columnCount(); ++i) {
                // value() is the reference: each typed read of the same cell must give the same
                // result, also where the column kind does not fit the type asked for.
                const Value v = rs.value(i);
                bool okWert = false, okTyp = false;
                const double d = v.toDouble(&okWert);
                EXPECT_EQ(doubleAn(rs, i, &okTyp), d) << zeilen << " " << i;
                // The success flag is compared as well, since a failed conversion and a real 0 may
                // return the same number.
                EXPECT_EQ(okTyp, okWert) << zeilen << " " << i;
                const int64_t n = v.toInt64(&okWert);
                EXPECT_EQ(int64An(rs, i, &okTyp), n) << zeilen << " " << i;
                EXPECT_EQ(okTyp, okWert) << zeilen << " " << i;
                EXPECT_EQ(datumAn(rs, i), v.toDate()) << zeilen << " " << i;
                std::string_view bytes;
                const bool text = textBytesAn(rs, i, &bytes);
                // The text read must report success exactly where value() yields a text, so it has
                // to refuse numbers, dates and NULL.
                EXPECT_EQ(text, v.kind() == Value::Kind::Text) << zeilen << " " << i;
                if (text) {
                    const QByteArray b(bytes.data(), static_cast<qsizetype>(bytes.size()));
                    // The raw bytes are in the connection charset. Latin-1 may stand in for
                    // Win1252 here because the two agree on the letters used, such as ä.
                    EXPECT_EQ(GetParam() == Charset::Utf8 ? QString::fromUtf8(b)
                                                          : QString::fromLatin1(b),
                              v.toString())
                        << zeilen << " " << i;
                }
            }
        }
        EXPECT_EQ(zeilen, 3);
    });
}

// A text column's values mapped once per distinct text.
TEST(Textzuordnung, ComputesOncePerDistinctText) {
    Textzuordnung<int> z;
    // Counts how often the function really runs, which the returned values alone would not show.
    int berechnet = 0;
    auto laenge = [&](std::string_view b) {
        ++berechnet;
        return static_cast<int>(b.size());
    };
    for (const char* t : {"Diesel", "Benzin", "Diesel", "", "Benzin", "", "Dies"})
        EXPECT_EQ(z.wert(t, laenge), static_cast<int>(std::strlen(t))) << t;
    // Seven lookups but four distinct texts: Diesel, Benzin, the empty text and Dies. The empty
    // text is remembered like the others, and Dies must not be mistaken for the longer Diesel that
    // begins with it.
    EXPECT_EQ(berechnet, 4);
}

// run() writes like execute() without asking for the count; one prepared
// statement takes values of other kinds and lengths from row to row.
TEST_P(FirebirdTest, RunWritesEachRowWithTheKindsOfItsValues) {
    // The column D receives a double, an int, NULL and a 64-bit integer in turn, and the text
    // grows from 4 characters to the full 30. A buffer fitted to the first row would fail on a
    // later one.
    const std::vector<std::tuple<int, Value, Value>> zeilen = {
        {1, Value(QStringLiteral("kurz")), Value(1.5)},
        {2, Value(), Value(7)},
        {3, Value(QString::fromUtf8("länger als die erste Zeile")), Value()},
        {4, Value(QString(30, QLatin1Char('z'))), Value(int64_t(9000000000LL))},
    };
    FB_OK({
        Transaction tr(con);
        Statement ins(con, tr, "INSERT INTO T (I, TX, D) VALUES (?, ?, ?)");
        for (const auto& [i, tx, d] : zeilen) {
            // All three parameters are set anew for each row, so no value of the row before can
            // remain in the statement.
            ins.set(0, i).set(1, tx).set(2, d);
            ins.run();
        }
        tr.commit();
    });
    // Read in a new transaction after the commit, so the rows must really have been stored.
    FB_OK({
        Transaction tr(con);
        Statement sel(con, tr, "SELECT I, TX, D FROM T ORDER BY I");
        ResultSet rs = sel.query();
        for (const auto& [i, tx, d] : zeilen) {
            ASSERT_TRUE(rs.next());
            EXPECT_EQ(rs.value(0).toInt(), i);
            // NULL is checked separately because the converted text of a NULL and that of an empty
            // string could look alike.
            EXPECT_EQ(rs.value(1).isNull(), tx.isNull()) << i;
            EXPECT_EQ(rs.value(1).toString(), tx.toString()) << i;
            EXPECT_EQ(rs.value(2).isNull(), d.isNull()) << i;
            EXPECT_DOUBLE_EQ(rs.value(2).toDouble(), d.toDouble()) << i;
        }
        EXPECT_FALSE(rs.next());
    });
}

TEST_P(FirebirdTest, EveryValueTypeRoundTripsIncludingNullAndUmlauts) {
    const QString text = QString::fromUtf8("Größe Äpfel ß ü");
    // The euro sign, the dash and the curly quotes exist in Win1252 but not in Latin-1, which
    // would expose a mix-up of the two. The 20000 further characters test a long blob, and both
    // kinds of line end must survive unchanged.
    const QString memo =
        QString::fromUtf8("Zeile 1\r\nÜberführung: 5 € – “lang”\n") + QString(20000, QChar('x'));
    const QDate d(2024, 2, 29);
    // The 120 milliseconds check that fractions of a second are kept.
    const QTime t(23, 59, 58, 120);
    const QDateTime ts(QDate(1999, 12, 31), QTime(7, 5, 0));
    FB_OK({
        Transaction tr(con);
        Statement ins(con, tr,
                      "INSERT INTO T (I, B, S, D, TX, DT, TM, TS, M, N) VALUES "
                      "(:I, :B, :S, :D, :TX, :DT, :TM, :TS, :M, :N)");
        ins.set("I", -2147483647).set("B", int64_t(9000000000123LL)).set("S", 7);
        ins.set("D", 1234.5678).set("TX", text).set("DT", d).set("TM", t).set("TS", ts);
        ins.set("M", memo).set("N", 19.99);
        EXPECT_EQ(ins.execute(), 1);
        ins.clearParams(); // all NULL
        EXPECT_EQ(ins.execute(), 1);
        tr.commit();
    });
    // NULLS LAST puts the filled row first and the all-NULL row second, whatever the order of
    // insertion.
    FB_OK({
        Transaction tr(con);
        Statement sel(con, tr,
                      "SELECT I, B, S, D, TX, DT, TM, TS, M, N FROM T ORDER BY I NULLS LAST");
        ResultSet rs = sel.query();
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs.value("I").toInt(), -2147483647);
        EXPECT_EQ(rs.value("B").toInt64(), 9000000000123LL);
        EXPECT_EQ(rs.value("S").toInt(), 7);
        EXPECT_DOUBLE_EQ(rs.value("D").toDouble(), 1234.5678);
        EXPECT_EQ(rs.value("TX").toString(), text);
        EXPECT_EQ(rs.value("DT").toDate(), d);
        EXPECT_EQ(rs.value("TM").toTime(), t);
        EXPECT_EQ(rs.value("TS").toDateTime(), ts);
        EXPECT_EQ(rs.value("M").toString(), memo);
        EXPECT_DOUBLE_EQ(rs.value("N").toDouble(), 19.99);
        ASSERT_TRUE(rs.next());
        for (int i = 0; i < rs.columnCount(); ++i)
            EXPECT_TRUE(rs.value(i).isNull()) << i;
        EXPECT_FALSE(rs.next());
    });
}

// The date with dots is read day first, so 05.01.2024 is the 5th of January and not the 1st of
// May. The opposite direction is covered too: the number 17 arrives in the text column as "17".
TEST_P(FirebirdTest, TextIsConvertedByTheEngineWhenTheColumnTypeDiffers) {
    // Values typed as text reach date and number columns through the engine's
    // own conversion, as when a user types into a field.
    FB_OK({
        Transaction tr(con);
        Statement ins(con, tr, "INSERT INTO T (I, DT, TX) VALUES (:P1, :P2, :P3)");
        ins.set("P1", "42").set("P2", "05.01.2024").set("P3", 17);
        ins.execute();
        Statement sel(con, tr, "SELECT I, DT, TX FROM T");
        ResultSet rs = sel.query();
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs.value(0).toInt(), 42);
        EXPECT_EQ(rs.value(1).toDate(), QDate(2024, 1, 5));
        EXPECT_EQ(rs.value(2).toString(), "17");
    });
}

TEST_P(FirebirdTest, TooLongTextIsRefusedNotCut) {
    try {
        // One character more than VARCHAR(30) holds.
        con.execute("INSERT INTO T (TX) VALUES (:P1)", {{"P1", QString(31, QChar('a'))}});
        // Reached only if the insert succeeded; without it a silently shortened text would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.sqlCode(), -303) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("truncation")) << e.text().toStdString();
    }
    // The refused row must not have been stored in a shortened form either.
    EXPECT_EQ(queryValue(con, "SELECT COUNT(*) FROM T").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothCharsets, FirebirdTest,
                         ::testing::Values(Charset::Utf8, Charset::Win1252), [](const auto& info) {
                             // Gives the two runs readable names in the test output; without it
                             // they would just be numbered.
                             return info.param == Charset::Utf8 ? "Utf8" : "Win1252";
                         });

// For tests that do not depend on the charset. Table V has no key, so it can hold identical rows.
class FirebirdBasics : public ::testing::Test {
protected:
    void SetUp() override {
        FB_OK(con = Connection::create(embedded(dir.filePath("x.fdb"))));
        FB_OK(con.execute("CREATE TABLE V (KENNZEICHEN VARCHAR(30), KOSTEN DOUBLE PRECISION)"));
    }
    // Must stay ahead of the connection here too, so that the file is closed before the directory
    // goes.
    QTemporaryDir dir;
    Connection con;
};

TEST_F(FirebirdBasics, DbKeyIdentifiesOneOfTwoIdenticalRows) {
    // The two rows differ only in their key, an 8-byte value read as bytes. The inner block ends
    // the reading transaction before the update runs. Updating through the key changes one row, so
    // the sum is 2 + 1 = 3, and deleting through it leaves one.
    FB_OK({
        con.execute("INSERT INTO V VALUES ('A', 1)");
        con.execute("INSERT INTO V VALUES ('A', 1)");
        QByteArray key;
        {
            Transaction tr(con);
            Statement s(con, tr, "SELECT RDB$DB_KEY, KENNZEICHEN FROM V");
            ResultSet rs = s.query();
            ASSERT_TRUE(rs.next());
            EXPECT_EQ(rs.columns()[0].type, ColumnType::Bytes);
            Value k = rs.value(0);
            ASSERT_EQ(k.kind(), Value::Kind::Bytes);
            key = k.toBytes();
            EXPECT_EQ(key.size(), 8);
        }
        EXPECT_EQ(con.execute("UPDATE V SET KOSTEN = 2 WHERE RDB$DB_KEY = :K", {{"K", key}}), 1);
        EXPECT_EQ(queryValue(con, "SELECT SUM(KOSTEN) FROM V").toDouble(), 3.0);
        EXPECT_EQ(con.execute("DELETE FROM V WHERE RDB$DB_KEY = :K", {{"K", key}}), 1);
        EXPECT_EQ(queryValue(con, "SELECT COUNT(*) FROM V").toInt(), 1);
    });
}

TEST_F(FirebirdBasics, AffectedRowCounts) {
    // The plates alternate, so K0 belongs to i = 0, 2 and 4, which gives 3 rows. An update that
    // matches nothing reports 0 and is not an error.
    FB_OK({
        for (int i = 0; i < 5; ++i)
            con.execute("INSERT INTO V VALUES (:P1, :P2)",
                        {{"P1", QString("K%1").arg(i % 2)}, {"P2", double(i)}});
        EXPECT_EQ(con.execute("UPDATE V SET KOSTEN = 0 WHERE KENNZEICHEN = 'K0'"), 3);
        EXPECT_EQ(con.execute("UPDATE V SET KOSTEN = 0 WHERE KENNZEICHEN = 'nix'"), 0);
        EXPECT_EQ(con.execute("DELETE FROM V"), 5);
    });
}

TEST(NamedParameters, TranslationTable) {
    // The names list has one entry per question mark, in order and in capitals, so a name used
    // twice appears twice.
    struct Case {
        const char* sql;
        const char* expected;
        QStringList names;
    };
    // Colons inside quoted texts, quoted identifiers and comments are left alone, even when the
    // quote or comment is never closed. A question mark already present takes part with an empty
    // name, so the positions still match. In an EXECUTE BLOCK only the head has parameters; after
    // AS a colon marks a variable.
    const Case cases[] = {
        {"SELECT * FROM V WHERE A = :P1 AND B = :p2",
         "SELECT * FROM V WHERE A = ? AND B = ?",
         {"P1", "P2"}},
        {"WHERE A = :X OR B = :x", "WHERE A = ? OR B = ?", {"X", "X"}},
        {"WHERE T = 'a:b' AND U = :P1", "WHERE T = 'a:b' AND U = ?", {"P1"}},
        {"WHERE T = 'it''s :no' AND U = :P1", "WHERE T = 'it''s :no' AND U = ?", {"P1"}},
        {"SELECT \"A:B\" FROM V WHERE X=:Y", "SELECT \"A:B\" FROM V WHERE X=?", {"Y"}},
        {"-- :kommentar\nSELECT :A", "-- :kommentar\nSELECT ?", {"A"}},
        {"/* :x */ SELECT :A /* :y", "/* :x */ SELECT ? /* :y", {"A"}},
        {"SELECT '12:30' FROM V", "SELECT '12:30' FROM V", {}},
        {"SELECT 'offen :P1", "SELECT 'offen :P1", {}},
        {"WHERE A = ? AND B = :B", "WHERE A = ? AND B = ?", {"", "B"}},
        // A block's own variables are no parameters.
        {"execute block (K INTEGER = :K) RETURNS (N INTEGER) AS BEGIN N = :K; END",
         "execute block (K INTEGER = ?) RETURNS (N INTEGER) AS BEGIN N = :K; END",
         {"K"}},
        {"EXECUTE BLOCK (BASIS INTEGER = ?) AS BEGIN INSERT INTO V VALUES ('x', :BASIS); END",
         "EXECUTE BLOCK (BASIS INTEGER = ?) AS BEGIN INSERT INTO V VALUES ('x', :BASIS); END",
         {""}},
        {"SELECT A AS B FROM V WHERE C = :C", "SELECT A AS B FROM V WHERE C = ?", {"C"}},
    };
    for (const auto& c : cases) {
        // A plain text function that needs no connection, which is why this test has no fixture.
        ParsedSql p = translateNamedParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql.toStdString(), c.expected) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}

TEST_F(FirebirdBasics, RepeatedNamedParameterIsSetOnce) {
    // The value A is given once and reaches both places, although one is written in lower case.
    // The second place compares with A || 'B', which finds AB with 5; the literal X:Y finds 6,
    // together 11.
    FB_OK({
        con.execute("INSERT INTO V VALUES ('AB', 5)");
        con.execute("INSERT INTO V VALUES ('X:Y', 6)");
        Value v = queryValue(
            con,
            "SELECT SUM(KOSTEN) FROM V WHERE KENNZEICHEN = :K OR KENNZEICHEN = :k || 'B' "
            "OR KENNZEICHEN = 'X:Y'",
            {{"K", "A"}});
        EXPECT_DOUBLE_EQ(v.toDouble(), 11.0);
    });
}

TEST_F(FirebirdBasics, ExecuteBlockUsesItsOwnVariables) {
    // K and BETRAG are parameters in the head of the block and variables of the same name in its
    // body, and only the former may be replaced.
    FB_OK({
        Transaction tr(con);
        Statement s(con, tr,
                    "EXECUTE BLOCK (K VARCHAR(30) = :K, BETRAG DOUBLE PRECISION = :BETRAG) "
                    "RETURNS (ANZAHL INTEGER) AS BEGIN "
                    "INSERT INTO V (KENNZEICHEN, KOSTEN) VALUES (:K, :BETRAG); "
                    "SELECT COUNT(*) FROM V WHERE KENNZEICHEN = :K INTO :ANZAHL; SUSPEND; END");
        s.set("K", "AB").set("BETRAG", 2.5);
        for (int anzahl : {1, 2}) {
            // The same statement runs twice without its parameters being set again. Each run
            // inserts a row, so the count goes from 1 to 2 and the sum ends at twice 2.5, which is
            // 5.
            ResultSet rs = s.query();
            ASSERT_TRUE(rs.next());
            EXPECT_EQ(rs.value(0).toInt(), anzahl);
        }
        tr.commit();
        EXPECT_DOUBLE_EQ(queryValue(con, "SELECT SUM(KOSTEN) FROM V").toDouble(), 5.0);
    });
}

// One prepared statement run with texts of every length and nulls in turn
// stores each value exactly as given.
TEST_F(FirebirdBasics, ReusedStatementStoresTextsAndNullsOfAnyLength) {
    // Long and short texts alternate with NULL so that a length or NULL mark left over from the
    // previous run would show. The character 0xFC is ü, which takes two bytes in UTF-8, so 30 of
    // them need 60 bytes. The trailing blanks of "B  " must be kept.
    const std::vector<Value> werte = {
        Value(QStringLiteral("A")),
        Value(),
        Value(QString(30, QChar('x'))),
        Value(QString()),
        Value(),
        Value(QString(30, QChar(0xFC))),
        Value(QStringLiteral("B  ")),
        Value(QStringLiteral("1000")),
    };
    FB_OK({
        Transaction tr(con);
        Statement s(con, tr, "INSERT INTO V (KENNZEICHEN, KOSTEN) VALUES (?, ?)");
        for (size_t i = 0; i < werte.size(); ++i) {
            // The running number goes into KOSTEN and serves as the sort key when reading, since a
            // table has no order of its own.
            s.set(0, werte[i]).set(1, static_cast<double>(i));
            s.execute();
        }
        tr.commit();
        Transaction lesen(con);
        Statement q(con, lesen, "SELECT KENNZEICHEN FROM V ORDER BY KOSTEN");
        ResultSet rs = q.query();
        for (const Value& w : werte) {
            ASSERT_TRUE(rs.next());
            EXPECT_EQ(rs.isNull(0), w.isNull());
            EXPECT_EQ(rs.value(0).toString(), w.toString());
        }
        EXPECT_FALSE(rs.next());
    });
}

TEST_F(FirebirdBasics, UnknownParameterNameIsAnError) {
    Transaction tr(con);
    Statement s(con, tr, "SELECT * FROM V WHERE KENNZEICHEN = :P1");
    // The name is checked when the value is set, so a misspelt parameter fails there and is not
    // sent as NULL.
    EXPECT_THROW(s.set("P2", 1), Error);
}

TEST_F(FirebirdBasics, TransactionRollsBackOnDestruction) {
    // The first insert lies in a block of its own whose transaction ends without commit, so the
    // count is 0 afterwards. The second is committed, which also makes the transaction inactive,
    // and its row remains.
    FB_OK({
        {
            Transaction tr(con);
            Statement(con, tr, "INSERT INTO V VALUES ('weg', 1)").execute();
        }
        EXPECT_EQ(queryValue(con, "SELECT COUNT(*) FROM V").toInt(), 0);
        Transaction tr(con);
        Statement(con, tr, "INSERT INTO V VALUES ('bleibt', 1)").execute();
        tr.commit();
        EXPECT_FALSE(tr.isActive());
        EXPECT_EQ(queryValue(con, "SELECT COUNT(*) FROM V").toInt(), 1);
    });
}

TEST_F(FirebirdBasics, ErrorKeepsFirebirdCodeAndText) {
    try {
        con.execute("SELECT * FROM GIBTSNICHT");
        FAIL() << "no error";
    } catch (const Error& e) {
        // The engine's own code, the SQL code and the text are carried separately; the text has to
        // name the missing table so that a user can see what was meant.
        EXPECT_EQ(e.code(), codes::dsqlError);
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_TRUE(e.text().contains("GIBTSNICHT")) << e.text().toStdString();
    }
    try {
        // attach() opens existing databases only; a missing file is an error and must not lead to
        // a new, empty database.
        Connection::attach(embedded(dir.filePath("fehlt.fdb")));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), codes::ioError) << e.text().toStdString();
    }
}

TEST_F(FirebirdBasics, AFileThatIsNoDatabaseIsRefused) {
    // The file exists and can be read but has no database header. Only a code other than 0 is
    // required, because the test does not tie itself to one particular error.
    const QString path = testutil::writeFile(dir.filePath("kaputt.fdb"), QByteArray(4096, 'x'));
    try {
        Connection::attach(embedded(path));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(e.code(), 0);
    }
}

TEST_F(FirebirdBasics, ConcurrentUpdateOfALockedRowIsReported) {
    FB_OK(con.execute("INSERT INTO V VALUES ('A', 1)"));
    // Declared outside the macro so that the connection is still open for the statements further
    // down.
    Connection other;
    FB_OK(other = Connection::attach(embedded(dir.filePath("x.fdb"))));
    // This transaction stays uncommitted and so keeps the row locked while the second one tries to
    // change it.
    Transaction t1(con);
    Statement(con, t1, "UPDATE V SET KOSTEN = 2").execute();
    // With a timeout of 0 the conflict is reported at once. Waiting would block for good, since
    // the transaction that holds the lock belongs to the same thread.
    Transaction t2(other, {.lockTimeout = 0});
    try {
        Statement(other, t2, "UPDATE V SET KOSTEN = 3").execute();
        FAIL() << "no conflict";
    } catch (const Error& e) {
        // Any of the three codes counts, as the engine may describe the same conflict in different
        // ways.
        EXPECT_TRUE(e.code() == codes::lockConflict || e.code() == codes::deadlock ||
                    e.code() == codes::updateConflict)
            << e.code();
    }
}

TEST(ConnectionKind, RemoteOrLocal) {
    // A colon alone does not make a path remote: C: is a drive, while server: is a host, even when
    // a drive letter follows it. A host with port before a slash and the inet scheme are remote as
    // well; a relative path is local.
    const std::pair<const char*, bool> cases[] = {
        {"/srv/daten/FUHRPARK.GDB", false}, {"C:\\Daten\\FUHRPARK.GDB", false},
        {"server:/srv/FUHRPARK.GDB", true}, {"127.0.0.1/3051:/srv/F.GDB", true},
        {"server:C:\\Daten\\F.GDB", true},  {"inet://server/F.GDB", true},
        {"relativ/F.GDB", false},
    };
    for (const auto& [path, remote] : cases)
        EXPECT_EQ(isRemoteDatabase(path), remote) << path;
}

} // namespace

namespace {

TEST_F(FirebirdBasics, InsertReturnsTheNewRowsKey) {
    // The returned key is copied out before the statement runs again for the next row. Looking up
    // the second key must find B, which proves that each key belongs to the row just inserted and
    // not to the first one.
    FB_OK({
        Transaction tr(con);
        Statement ins(con, tr, "INSERT INTO V (KENNZEICHEN) VALUES (:K) RETURNING RDB$DB_KEY");
        ins.set("K", "A").execute();
        const QByteArray a = ins.output(0).toBytes();
        ins.set("K", "B").execute();
        const QByteArray b = ins.output(0).toBytes();
        EXPECT_EQ(a.size(), 8);
        EXPECT_NE(a, b);
        Statement sel(con, tr, "SELECT KENNZEICHEN FROM V WHERE RDB$DB_KEY = :K");
        ResultSet rs = sel.set("K", b).query();
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs.value(0).toString(), "B");
    });
}

} // namespace
