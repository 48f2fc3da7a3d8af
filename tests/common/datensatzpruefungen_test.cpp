/*
 * Checks the record lookups, pick lists and small text helpers against real test databases: a test
 * inserts rows through db.haupt(), calls the function and compares its answer. Most tests pair a
 * hit with near misses that differ in one part, such as letter case, day, month or plate. The
 * fixture RecordChecks owns the databases, and gtest builds a new fixture object for each test.
 * Failure has several forms here: false, a null value, 0, an empty optional or a thrown
 * StillerAbbruch, and callers have to tell them apart.
 */
#include "common/Datensatzpruefungen.h"
#include "data/Arbeitseinheit.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

class RecordChecks : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs its statements on
    // databases that did not open.
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }
    // Inserts a vehicle with bound values. The default pool flag is "N", so a vehicle meant for
    // the pool lists has to be given "J".
    void fahrzeug(const QString& k, const QString& info = {}, const QString& pool = "N") {
        FB_OK(db.haupt().execute(
            "INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, POOLFAHRZEUG) VALUES (:K, :I, :P)",
            {{"K", k}, {"I", info}, {"P", pool}}));
    }
    TestDatenbanken db;
};

TEST_F(RecordChecks, PlatesExistExactlyAndResolveWithoutBlanksAndHyphens) {
    EXPECT_FALSE(KennzeichenVorhanden(db.haupt(), "AB-123"));
    fahrzeug("AB-123");
    EXPECT_TRUE(KennzeichenVorhanden(db.haupt(), "AB-123"));
    // One extra blank or a change of case is enough to miss: this lookup does not normalise its
    // argument.
    EXPECT_FALSE(KennzeichenVorhanden(db.haupt(), "AB -123"));
    EXPECT_FALSE(KennzeichenVorhanden(db.haupt(), "ab-123"));

    const KennzeichenVerzeichnis verzeichnis(db.haupt());
    // A nullptr means that no plate is found. Without blanks and hyphens "A B-1 2-3" becomes
    // AB123, as does the stored AB-123, so they match. "ab-123" still differs in case and "AB 124"
    // in its last digit.
    const std::pair<const char*, const char*> faelle[] = {
        {"AB 123", "AB-123"},    {"AB-123", "AB-123"}, {"AB123", "AB-123"},
        {"A B-1 2-3", "AB-123"}, {"ab-123", nullptr},  {"AB 124", nullptr}};
    for (const auto& [eingabe, gespeichert] : faelle) {
        // Two copies are needed because both calls write the stored plate back into their
        // argument. When nothing is found the argument keeps the text that was entered.
        QString k1 = eingabe, k2 = eingabe;
        EXPECT_EQ(KennzeichenErmitteln(db.haupt(), k1), gespeichert != nullptr) << eingabe;
        EXPECT_EQ(verzeichnis.ermitteln(k2), gespeichert != nullptr) << eingabe;
        EXPECT_EQ(k1, gespeichert ? QString(gespeichert) : QString(eingabe));
        EXPECT_EQ(k2, k1);
    }
    // An empty plate is not reported as "not found": both ways of resolving it throw, so a caller
    // has to be ready for StillerAbbruch.
    QString leer;
    EXPECT_THROW(KennzeichenErmitteln(db.haupt(), leer), StillerAbbruch);
    EXPECT_THROW(verzeichnis.ermitteln(leer), StillerAbbruch);
}

TEST_F(RecordChecks, DriverAndConfigurationNamesCompareExactly) {
    FB_OK(db.haupt().execute("INSERT INTO FAHRER (NUMMER, NAME) VALUES (1, 'Müller')"));
    FB_OK(db.haupt().execute("INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT) VALUES ('DKV')"));
    EXPECT_TRUE(FahrerVorhanden(db.haupt(), QString::fromUtf8("Müller")));
    EXPECT_FALSE(FahrerVorhanden(db.haupt(), QString::fromUtf8("müller")));
    EXPECT_TRUE(ImportKonfigVorhanden(db.haupt(), "DKV"));
    EXPECT_FALSE(ImportKonfigVorhanden(db.haupt(), "dkv"));
    EXPECT_TRUE(FahrerNummerVorhanden(db.haupt(), fb::Value(1)));
    EXPECT_FALSE(FahrerNummerVorhanden(db.haupt(), fb::Value(2)));
    // A default-constructed value carries no number and matches no driver, although driver 1
    // exists.
    EXPECT_FALSE(FahrerNummerVorhanden(db.haupt(), fb::Value()));
}

TEST_F(RecordChecks, LatestCostDateOfAVehicleIsNullWithoutCosts) {
    EXPECT_TRUE(LetztesVarKostenDatum(db.haupt(), "A-1").isNull());
    // The latest date is inserted in the middle, so neither the first nor the last row inserted
    // gives the right answer by chance.
    for (const char* datum : {"05.03.2024", "17.08.2024", "01.01.2024"})
        FB_OK(db.haupt().execute(QStringLiteral("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, "
                                                "BELEGNUMMER) VALUES ('A-1', '%1', '1')")
                                     .arg(QLatin1String(datum))));
    // This date is later than those of A-1. It would be returned if the lookup did not restrict
    // itself to the plate.
    FB_OK(db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER) VALUES "
                             "('A-2', '31.12.2024', '1')"));
    EXPECT_EQ(LetztesVarKostenDatum(db.haupt(), "A-1").toDate(), QDate(2024, 8, 17));
}

TEST_F(RecordChecks, DuplicateCostsDifferOnlyByIndexAreNoDuplicates) {
    FB_OK(db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, "
                             "KOSTENINDEX) VALUES ('A-1', '05.03.2024', '4711', 0)"));
    const QDate d(2024, 3, 5);
    // Plate, receipt number, index and date together identify a cost row. The four calls after
    // this one change one part each, and each change alone makes the row a different one.
    EXPECT_TRUE(VarKostenVorhanden(db.haupt(), "A-1", "4711", 0, d));
    EXPECT_FALSE(VarKostenVorhanden(db.haupt(), "A-1", "4711", 1, d));
    EXPECT_FALSE(VarKostenVorhanden(db.haupt(), "A-1", "4712", 0, d));
    EXPECT_FALSE(VarKostenVorhanden(db.haupt(), "A-1", "4711", 0, d.addDays(1)));
    EXPECT_FALSE(VarKostenVorhanden(db.haupt(), "A-2", "4711", 0, d));
}

TEST_F(RecordChecks, FixedCostMonthFoundAndDeletedForThatMonthOnly) {
    // Costs 1 and 2 lie on the last and first day of March 2024. The others each miss by one
    // thing: 3 is a day after the month, 4 is in March of the year before, 5 belongs to another
    // vehicle.
    for (const char* sql : {"INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN, GUELTIG_DATUM) VALUES "
                            "('A-1', 1, '31.03.2024')",
                            "INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN, GUELTIG_DATUM) VALUES "
                            "('A-1', 2, '01.03.2024')",
                            "INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN, GUELTIG_DATUM) VALUES "
                            "('A-1', 3, '01.04.2024')",
                            "INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN, GUELTIG_DATUM) VALUES "
                            "('A-1', 4, '15.03.2023')",
                            "INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN, GUELTIG_DATUM) VALUES "
                            "('A-2', 5, '15.03.2024')"})
        FB_OK(db.haupt().execute(sql));
    EXPECT_TRUE(FixkostenMonatVorhanden(db.haupt(), "A-1", QDate(2024, 3, 1)));
    // The date stands for its whole month: no row is dated the 17th, yet the rows of the 1st and
    // 31st count.
    EXPECT_TRUE(FixkostenMonatVorhanden(db.haupt(), "A-1", QDate(2024, 3, 17)));
    EXPECT_FALSE(FixkostenMonatVorhanden(db.haupt(), "A-1", QDate(2024, 5, 1)));
    EXPECT_TRUE(FixkostenMonatLoeschen(db.haupt(), "A-1", QDate(2024, 3, 9)));
    // LIST joins the remaining costs into one text, so a single comparison shows both what was
    // deleted and what was kept. The cast to INTEGER keeps decimals out of that text.
    EXPECT_EQ(fb::queryValue(db.haupt(),
                             "SELECT LIST(CAST(KOSTEN AS INTEGER), ',') FROM (SELECT KOSTEN FROM "
                             "FIXKOSTEN ORDER BY KOSTEN)")
                  .toString(),
              "3,4,5");
}

TEST_F(RecordChecks, FixedCostMonthDeleteJoinsTheCallersUnitOfWork) {
    FB_OK(db.haupt().execute("INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN, GUELTIG_DATUM) VALUES "
                             "('A-1', 1, '31.03.2024')"));
    {
        // The unit of work is opened before the delete. If the delete committed on its own,
        // discarding the unit could not bring the row back.
        Arbeitseinheit einheit(db.haupt());
        EXPECT_TRUE(FixkostenMonatLoeschen(db.haupt(), "A-1", QDate(2024, 3, 9)));
        einheit.verwerfen(); // the caller's later step failed
    }
    EXPECT_TRUE(FixkostenMonatVorhanden(db.haupt(), "A-1", QDate(2024, 3, 1)));
}

TEST_F(RecordChecks, PickListsOfPoolVehiclesAndDrivers) {
    auto leer = PoolFahrzeugListeFuellen(db.haupt(), PoolQuelle::AlleFahrzeuge);
    // An empty table gives a list without entries, which is a success. A missing list is kept for
    // a failed query, as further down.
    ASSERT_TRUE(leer);
    EXPECT_TRUE(leer->isEmpty());
    fahrzeug("M-B 2", "Golf", "J");
    fahrzeug("M-A 1", "Passat", "J");
    fahrzeug("M-C 3", "Polo", "N");
    fahrzeug("HH-X 9", "Kombi", "J");
    auto alle = PoolFahrzeugListeFuellen(db.haupt(), PoolQuelle::AlleFahrzeuge);
    ASSERT_TRUE(alle);
    // Three of the four vehicles carry "J"; M-C 3 carries "N" and is left out.
    EXPECT_EQ(alle->size(), 3);
    EXPECT_TRUE(alle->contains("M-B 2 [Golf]"));
    EXPECT_FALSE(alle->contains("M-C 3 [Polo]"));

    // The current vehicle list: its filter and its order.
    FahrzeuglistenAbfrage gefiltert;
    gefiltert.sql = "SELECT * FROM STAMMDATEN WHERE KENNZEICHEN STARTING WITH :P1 ORDER BY "
                    "KENNZEICHEN";
    gefiltert.parameter = {{"P1", "M-"}};
    // The caller's statement does not replace the pool condition: M-C 3 passes the "M-" filter but
    // is missing from the result. HH-X 9 is dropped by the filter, and M-A 1 comes first although
    // it was inserted after M-B 2.
    auto liste = PoolFahrzeugListeFuellen(db.haupt(), PoolQuelle::AktuelleFahrzeugliste, gefiltert);
    ASSERT_TRUE(liste);
    EXPECT_EQ(*liste, QStringList({"M-A 1 [Passat]", "M-B 2 [Golf]"}));
    gefiltert.sql = "SELECT * FROM GIBTSNICHT";
    // A statement the database rejects gives no list instead of an exception.
    EXPECT_FALSE(
        PoolFahrzeugListeFuellen(db.haupt(), PoolQuelle::AktuelleFahrzeugliste, gefiltert));

    FB_OK(db.haupt().execute(
        "INSERT INTO FAHRER (NUMMER, NAME, INFO) VALUES (1, 'Ott', 'Vertrieb')"));
    auto fahrer = FahrerListeFuellen(db.haupt());
    ASSERT_TRUE(fahrer);
    EXPECT_EQ(*fahrer, QStringList({"Ott [Vertrieb]"}));
}

TEST(Entries, NamePartAndSearch) {
    // The name is the text before the first "[", trimmed. Without a "[" the name is empty, so
    // "HH-AB 12" alone gives nothing, while a "]" before it is ordinary text, as in "Y ]ende[".
    const std::pair<const char*, const char*> faelle[] = {{"HH-AB 12 [Golf]", "HH-AB 12"},
                                                          {"HH-AB 12", ""},
                                                          {" X [a] [b]", "X"},
                                                          {"[leer]", ""},
                                                          {"Y ]ende[", "Y ]ende"}};
    for (const auto& [e, b] : faelle)
        EXPECT_EQ(BezeichnungAusEintrag(e), b) << e;
    const QStringList eintraege = {"A [1]", "HH-AB 12 [Golf]", "HH-AB 12 [Polo]"};
    // Two entries share this name part; the first one, index 1, is returned.
    EXPECT_EQ(EintragSuchen("HH-AB 12", eintraege), 1);
    EXPECT_EQ(EintragSuchen("hh-ab 12", eintraege), -1);
    // An entry without brackets has an empty name part, so searching for an empty name finds it at
    // index 0 instead of giving -1.
    EXPECT_EQ(EintragSuchen("", {"ohne Klammern"}), 0);
}

TEST_F(RecordChecks, HighestValue) {
    EXPECT_EQ(HoechsterWert(db.haupt(), "FAHRER", "NUMMER"), 0);
    for (int n : {1, 2, 7})
        FB_OK(db.haupt().execute("INSERT INTO FAHRER (NUMMER, NAME) VALUES (:N, :M)",
                                 {{"N", n}, {"M", QString("F%1").arg(n)}}));
    EXPECT_EQ(HoechsterWert(db.haupt(), "FAHRER", "NUMMER"), 7);
    // An unknown column gives 0, the same answer as an empty table, so 0 alone does not tell a
    // caller which of the two it was.
    EXPECT_EQ(HoechsterWert(db.haupt(), "FAHRER", "GIBTSNICHT"), 0);
    // A value that is no integer: the number of rows read.
    EXPECT_EQ(HoechsterWert(db.haupt(), "FAHRER", "NAME"), 1);
}

} // namespace
