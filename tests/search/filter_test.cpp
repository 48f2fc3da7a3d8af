#include "base/Meldungen.h"
#include "fb/Win1252.h"
#include "search/Filter.h"
#include "search/Suchbegriffe.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The names decide which columns a filter may use, the types how its term is converted: "100000"
// becomes an integer for KMSTAND, "12500,5" the number 12500.5 for ANSCHAFFUNGSWERT.
const std::vector<Filterspalte> kSpalten = {{"KENNZEICHEN", fb::ColumnType::Text},
                                            {"INFO", fb::ColumnType::Text},
                                            {"KMSTAND", fb::ColumnType::Int32},
                                            {"ANSCHAFFUNGSWERT", fb::ColumnType::Double},
                                            {"KAUFDATUM", fb::ColumnType::Date}};

Filterdaten zeile(const char* eintrag, const char* op, const char* begriff) {
    Filterdaten f;
    f.eintraege[0] = QString::fromUtf8(eintrag);
    f.operatoren[0] = QString::fromUtf8(op);
    f.begriffe[0] = QString::fromUtf8(begriff);
    return f;
}

// For filters that must be valid. An error is reported with its text and an empty statement is
// returned, so the caller's comparisons fail instead of reading an empty optional.
Filteranweisung bauen(const Filterdaten& f) {
    const auto [a, fehler] = FilterAnweisungBauen(f, kSpalten, QStringLiteral("KENNZEICHEN"));
    EXPECT_FALSE(fehler) << (fehler ? fehler->text.toStdString() : std::string());
    return a.value_or(Filteranweisung{});
}

} // namespace

TEST(FilterStatement, EveryFormOfTheTable) {
    struct Fall {
        const char* name;
        Filterdaten f;
        const char* sql;
        // Expected values in the order of their placeholders: the first belongs to P1.
        std::vector<fb::Value> parameter;
    };
    Filterdaten zwei = zeile("Info [INFO]", "=", "golf");
    zwei.teilstring = true;
    zwei.zeile2Aktiv = true;
    zwei.eintraege[1] = QStringLiteral("Kennzeichen [KENNZEICHEN]");
    zwei.begriffe[1] = QStringLiteral("M-_");
    zwei.verknuepfung1 = QStringLiteral("or");
    Filterdaten drei = zeile("KM [KMSTAND]", ">=", "1000");
    drei.nicht = true;
    drei.zeile2Aktiv = drei.zeile3Aktiv = true;
    drei.eintraege[1] = QStringLiteral("Wert [ANSCHAFFUNGSWERT]");
    drei.operatoren[1] = QStringLiteral("<");
    // A decimal comma, as typed in German; the parameter is expected as 12500.5.
    drei.begriffe[1] = QStringLiteral("12500,5");
    drei.eintraege[2] = QStringLiteral("Kauf [KAUFDATUM]");
    drei.operatoren[2] = QStringLiteral("<>");
    // Day, month, year: this is the first of February, not the second of January.
    drei.begriffe[2] = QStringLiteral("01.02.2026");
    drei.verknuepfung1 = drei.verknuepfung2 = QStringLiteral("and");
    Filterdaten teil1 = zeile("Info [INFO]", "=", "golf");
    teil1.teilstring = true;
    // Differs from zwei only in the missing "_". Without any wildcard both terms are wrapped,
    // giving %golf% and %M-%, while in zwei the one "_" leaves even "golf" bare.
    Filterdaten zweiOhne = zwei;
    zweiOhne.begriffe[1] = QStringLiteral("M-");
    // Link 2 differs, so a statement joined by the wrong link shows.
    Filterdaten zweiGetippt = zeile("KM [KMSTAND]", "<", "5000");
    zweiGetippt.zeile2Aktiv = true;
    zweiGetippt.eintraege[1] = QStringLiteral("Info [INFO]");
    zweiGetippt.begriffe[1] = QStringLiteral("Golf");
    zweiGetippt.verknuepfung1 = QStringLiteral("or");
    zweiGetippt.verknuepfung2 = QStringLiteral("and");

    // The statements are compared character by character, including the two blanks after WHERE
    // when there is no NOT. Terms never appear in the text, only as parameters.
    const std::vector<Fall> faelle = {
        {"KMSTAND > 100000",
         zeile("KMSTAND [KMSTAND]", ">", "100000"),
         "SELECT * from Stammdaten AS S WHERE  ((S.KMSTAND>:P1)) ORDER BY (S.KENNZEICHEN)",
         {fb::Value(int64_t{100000})}},
        {"substring, one line",
         teil1,
         "SELECT * from Stammdaten AS S WHERE  (UPPER (S.INFO) LIKE UPPER(:P1)) ORDER BY "
         "(S.KENNZEICHEN)",
         {fb::Value("%golf%")}},
        {"substring, wildcard in line 2 switches wrapping off for both",
         zwei,
         "SELECT * from Stammdaten AS S WHERE  ((UPPER (S.INFO) LIKE UPPER(:P1)) or (UPPER "
         "(S.KENNZEICHEN) LIKE UPPER(:P2))) ORDER BY (S.KENNZEICHEN)",
         {fb::Value("golf"), fb::Value("M-_")}},
        {"substring, two lines without wildcard",
         zweiOhne,
         "SELECT * from Stammdaten AS S WHERE  ((UPPER (S.INFO) LIKE UPPER(:P1)) or (UPPER "
         "(S.KENNZEICHEN) LIKE UPPER(:P2))) ORDER BY (S.KENNZEICHEN)",
         {fb::Value("%golf%"), fb::Value("%M-%")}},
        {"two typed lines, joined by link 1",
         zweiGetippt,
         "SELECT * from Stammdaten AS S WHERE  ((S.KMSTAND<:P1) or (S.INFO=:P2)) ORDER BY "
         "(S.KENNZEICHEN)",
         {fb::Value(int64_t{5000}), fb::Value("Golf")}},
        {"NOT, three typed lines",
         drei,
         "SELECT * from Stammdaten AS S WHERE NOT ((S.KMSTAND>=:P1) and (S.ANSCHAFFUNGSWERT<:P2) "
         "and (S.KAUFDATUM<>:P3)) ORDER BY (S.KENNZEICHEN)",
         {fb::Value(int64_t{1000}), fb::Value(12500.5), fb::Value(QDate(2026, 2, 1))}},
    };
    for (const Fall& f : faelle) {
        const Filteranweisung a = bauen(f.f);
        EXPECT_EQ(a.sql, QString::fromUtf8(f.sql)) << f.name;
        // An assertion, because the loop below indexes both lists and must not run past the
        // shorter one.
        ASSERT_EQ(a.parameter.size(), f.parameter.size()) << f.name;
        for (size_t i = 0; i < f.parameter.size(); ++i) {
            // Placeholders count from 1 while the list counts from 0, so index 0 is P1.
            EXPECT_EQ(a.parameter[i].first, QStringLiteral("P%1").arg(i + 1)) << f.name;
            EXPECT_EQ(a.parameter[i].second, f.parameter[i]) << f.name << " P" << i + 1;
        }
        EXPECT_TRUE(a.bedingung.startsWith(QLatin1String("WHERE"))) << f.name;
        EXPECT_TRUE(a.bedingung.endsWith(QLatin1String(") "))) << f.name;
        // The condition ends with a blank, so it fits between the head of the statement and ORDER
        // BY without further spacing.
        EXPECT_EQ(a.sql, QStringLiteral("SELECT * from Stammdaten AS S ") + a.bedingung +
                             QStringLiteral("ORDER BY (S.KENNZEICHEN)"))
            << f.name;
    }
}

TEST(FilterStatement, TermsThatTheColumnCannotTakeAndMissingTerms) {
    // Each term fails for its column type: a word as a date, a fraction and a word as an integer,
    // and a number with two commas.
    for (const auto& [eintrag, begriff] :
         {std::pair{"Kauf [KAUFDATUM]", "morgen"}, std::pair{"KM [KMSTAND]", "12,5"},
          std::pair{"KM [KMSTAND]", "zehn"}, std::pair{"Wert [ANSCHAFFUNGSWERT]", "1,2,3"}}) {
        const auto [a, fehler] = FilterAnweisungBauen(zeile(eintrag, "=", begriff), kSpalten,
                                                      QStringLiteral("KENNZEICHEN"));
        EXPECT_FALSE(a) << begriff;
        ASSERT_TRUE(fehler) << begriff;
        // A term that cannot be converted has its own kind of error, apart from the columns,
        // operators and links that are refused as Unzulaessig. Its text is built from the term as
        // typed.
        EXPECT_EQ(fehler->art, Filterfehler::Art::Konvertierung);
        EXPECT_EQ(fehler->text, FilterKonvertierungsText(QString::fromUtf8(begriff)));
    }
    Filterdaten f = zeile("KM [KMSTAND]", "=", "1");
    f.zeile2Aktiv = true;
    f.eintraege[1] = QStringLiteral("Info [INFO]");
    EXPECT_EQ(FilterAnweisungBauen(f, kSpalten, QStringLiteral("KENNZEICHEN")).second->text,
              Meldung(1601));
    f.begriffe[1] = QStringLiteral("x");
    f.zeile3Aktiv = true;
    f.eintraege[2] = QStringLiteral("Info [INFO]");
    EXPECT_EQ(FilterAnweisungBauen(f, kSpalten, QStringLiteral("KENNZEICHEN")).second->text,
              Meldung(1602));
}

TEST(FilterStatement, OnlyKnownColumnsOperatorsAndLinksReachTheStatement) {
    struct Fall {
        const char* was;
        Filterdaten f;
    };
    // Everything but link 1 is valid here, so a refusal can only come from the link.
    Filterdaten link = zeile("KM [KMSTAND]", "=", "1");
    link.zeile2Aktiv = true;
    link.eintraege[1] = QStringLiteral("Info [INFO]");
    link.begriffe[1] = QStringLiteral("x");
    link.verknuepfung1 = QStringLiteral("or 1=1 or");
    // Kept out of the table below: it serves at the end, where substring matching makes its
    // operator irrelevant.
    Filterdaten teilOp = zeile("Info [INFO]", "=1 OR 1", "x");
    // Lines 2 and 3 are checked like line 1; everything else in them is fine.
    auto dreiZeilen = [](int zeile, const char* eintrag, const char* op) {
        Filterdaten f = ::zeile("KM [KMSTAND]", "=", "1");
        f.zeile2Aktiv = f.zeile3Aktiv = true;
        f.eintraege[1] = QStringLiteral("Info [INFO]");
        f.begriffe[1] = QStringLiteral("x");
        f.eintraege[2] = QStringLiteral("Kennzeichen [KENNZEICHEN]");
        f.begriffe[2] = QStringLiteral("y");
        f.eintraege[size_t(zeile - 1)] = QString::fromUtf8(eintrag);
        f.operatoren[size_t(zeile - 1)] = QString::fromUtf8(op);
        return f;
    };
    Filterdaten link2 = dreiZeilen(3, "Kennzeichen [KENNZEICHEN]", "=");
    link2.verknuepfung2 = QStringLiteral("or 1=1 or");
    // The counter-check: with valid values the three lines pass, so the refusals below come from
    // the one value each case changes.
    ASSERT_FALSE(FilterAnweisungBauen(dreiZeilen(3, "Kennzeichen [KENNZEICHEN]", "="), kSpalten,
                                      QStringLiteral("KENNZEICHEN"))
                     .second);
    // Names must match exactly, so even kmstand in lower case is refused. LIKE is refused as an
    // entered operator although substring matching puts it into the statement itself.
    const std::vector<Fall> faelle = {
        {"unknown column", zeile("Geheim [PASSWORT]", "=", "x")},
        {"lower-case column", zeile("km [kmstand]", "=", "1")},
        {"column with a quote", zeile("X [KMSTAND' OR '1'='1]", "=", "1")},
        {"column with a comment", zeile("X [KMSTAND--]", "=", "1")},
        {"operator with SQL", zeile("KM [KMSTAND]", "=1 OR 1", "1")},
        {"operator LIKE", zeile("Info [INFO]", "LIKE", "x")},
        {"link with SQL", link},
        {"unknown column in line 2", dreiZeilen(2, "Geheim [PASSWORT]", "=")},
        {"unknown column in line 3", dreiZeilen(3, "X [KMSTAND' OR '1'='1]", "=")},
        {"operator with SQL in line 2", dreiZeilen(2, "Info [INFO]", "=1 OR 1")},
        {"operator LIKE in line 3", dreiZeilen(3, "Kennzeichen [KENNZEICHEN]", "LIKE")},
        {"link 2 with SQL", link2},
    };
    for (const Fall& f : faelle) {
        // The check on its own and the builder must agree on the kind of error.
        const auto geprueft = FilterPruefen(f.f, kSpalten);
        ASSERT_TRUE(geprueft) << f.was;
        EXPECT_EQ(geprueft->art, Filterfehler::Art::Unzulaessig) << f.was;
        const auto [a, fehler] = FilterAnweisungBauen(f.f, kSpalten, QStringLiteral("KENNZEICHEN"));
        EXPECT_FALSE(a) << f.was;
        ASSERT_TRUE(fehler) << f.was;
        EXPECT_EQ(fehler->art, Filterfehler::Art::Unzulaessig) << f.was;
    }
    // With substring matching the operators are not used at all.
    teilOp.teilstring = true;
    EXPECT_TRUE(FilterAnweisungBauen(teilOp, kSpalten, QStringLiteral("KENNZEICHEN")).first);
    // The sort column becomes part of the statement text and cannot be a parameter, so an unknown
    // one yields no statement either.
    EXPECT_FALSE(FilterAnweisungBauen(zeile("KM [KMSTAND]", "=", "1"), kSpalten,
                                      QStringLiteral("KENNZEICHEN; DROP"))
                     .first);
}

TEST(FilterStatement, SplittingAndHelpers) {
    // The four parts joined together give the statement again, because each keeps the blank that
    // follows it.
    const auto t =
        SqlZerlegen(QStringLiteral("SELECT * from Stammdaten AS S WHERE  ((S.KMSTAND>:P1)) "
                                   "ORDER BY (S.KENNZEICHEN)"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->select, QStringLiteral("SELECT * "));
    EXPECT_EQ(t->from, QStringLiteral("from Stammdaten AS S "));
    EXPECT_EQ(t->where, QStringLiteral("WHERE  ((S.KMSTAND>:P1)) "));
    EXPECT_EQ(t->order, QStringLiteral("ORDER BY (S.KENNZEICHEN)"));
    // Keywords are found in lower case too. A missing WHERE is no error and leaves that part
    // empty, whereas "SELECT 1" below cannot be split at all.
    const auto ohne = SqlZerlegen(QStringLiteral("select * from STAMMDATEN order by INFO"));
    ASSERT_TRUE(ohne);
    EXPECT_TRUE(ohne->where.isEmpty());
    EXPECT_EQ(ohne->from, QStringLiteral("from STAMMDATEN "));
    EXPECT_FALSE(SqlZerlegen(QStringLiteral("SELECT 1")));
    // Only the part in square brackets is the column name; the title before it may be spelled
    // differently. An entry without brackets gives an empty name.
    EXPECT_EQ(FeldnameAusEintrag(QStringLiteral("LEASING/BEGINN [LEASING_BEGINN]")),
              QStringLiteral("LEASING_BEGINN"));
    EXPECT_EQ(FeldnameAusEintrag(QStringLiteral("< Alle Datenfelder >")), QString());
    // The two wildcards of SQL's LIKE, "%" and "_", count wherever they stand in the term.
    EXPECT_TRUE(EnthaeltPlatzhalter(QStringLiteral("M-_")));
    EXPECT_TRUE(EnthaeltPlatzhalter(QStringLiteral("%golf")));
    EXPECT_FALSE(EnthaeltPlatzhalter(QStringLiteral("golf")));
}

TEST(FilterFiles, RoundTripAndRefusedFiles) {
    QTemporaryDir dir;
    Filterdaten f = zeile("Info [INFO]", "=", "Größe");
    f.teilstring = true;
    f.zeile2Aktiv = f.zeile3Aktiv = true;
    f.eintraege[1] = QStringLiteral("KM [KMSTAND]");
    f.begriffe[1] = QStringLiteral("100");
    f.eintraege[2] = QStringLiteral("Kauf [KAUFDATUM]");
    f.begriffe[2] = QStringLiteral("01.01.2020");
    f.verknuepfung1 = f.verknuepfung2 = QStringLiteral("or");
    const QString datei = dir.filePath(QStringLiteral("f.tff"));
    QString fehler;
    ASSERT_TRUE(FilterSpeichern(datei, f, &fehler)) << fehler.toStdString();
    // The raw bytes are checked as well, since a round trip alone would also succeed if writing
    // and reading shared the same mistake.
    QFile roh(datei);
    ASSERT_TRUE(roh.open(QIODevice::ReadOnly));
    const QByteArray inhalt = roh.readAll();
    // The order is fixed: the key, the substring flag, the NOT flag, both links, then three
    // operators. A set flag is "Checked" and a cleared one an empty line, so the blank line here
    // is the NOT flag.
    EXPECT_TRUE(inhalt.startsWith("QORV2_Filter\r\nChecked\r\n\r\nor\r\nor\r\n=\r\n=\r\n=\r\n"));
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_TRUE(inhalt.contains("Gr\xf6\xdf"
                                "e"))
        << "Windows-1252";
    const auto geladen = FilterLaden(datei, &fehler);
    ASSERT_TRUE(geladen) << fehler.toStdString();
    EXPECT_EQ(*geladen, f);

    // One line only: the file stops after the two flags of lines 2 and 3.
    Filterdaten eins = zeile("KM [KMSTAND]", ">", "5");
    // Saved over the longer file from above, so that one has to be replaced in full.
    ASSERT_TRUE(FilterSpeichern(datei, eins, &fehler));
    EXPECT_EQ(FilterLaden(datei, &fehler), eins);

    struct Kaputt {
        const char* was;
        QByteArray inhalt;
    };
    for (const Kaputt& k :
         {Kaputt{"other key",
                 "ZEMORA_Filter\r\n\r\n\r\nand\r\nand\r\n=\r\n=\r\n=\r\nA [A]\r\nx\r\n\r\n\r\n"},
          Kaputt{"cut short", "QORV2_Filter\r\n\r\n\r\nand\r\nand\r\n=\r\n"},
          Kaputt{"line 2 active but missing",
                 "QORV2_Filter\r\n\r\n\r\nand\r\nand\r\n=\r\n=\r\n=\r\n"
                 "A [A]\r\nx\r\nChecked\r\n\r\n"},
          Kaputt{"empty", ""}}) {
        QFile d(datei);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        d.write(k.inhalt);
        d.close();
        // Cleared so that the message compared below must come from this load and not from the one
        // before.
        fehler.clear();
        EXPECT_FALSE(FilterLaden(datei, &fehler)) << k.was;
        EXPECT_EQ(fehler, Meldung(1603)) << k.was;
    }
    EXPECT_FALSE(FilterLaden(dir.filePath(QStringLiteral("fehlt.tff")), &fehler));
    // The folder does not exist, and saving does not create it; it fails with a message of its
    // own.
    EXPECT_FALSE(FilterSpeichern(dir.filePath(QStringLiteral("kein/ordner.tff")), f, &fehler));
    EXPECT_EQ(fehler, Meldung(1605));
}

// Runs the command line against a test database. Vehicles are written through db.haupt(), while
// the program is started with db.oeffentlich(); filters and results live in a temporary folder
// that goes away with the fixture.
class FilterCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // database.
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        struct F {
            const char* kz;
            const char* info;
            int km;
        };
        // The rows are picked for the filters: two contain "golf" in different case, two lie above
        // 100000 km, and M-X is the only one with a single character after "M-". The expected
        // lists below depend on these values.
        for (const F& f : {F{"M-AB 1", "VW Golf Variant", 120000}, F{"B-CD 2", "GOLF GTI", 80000},
                           F{"K-EF 3", "Passat", 150000}, F{"M-X", "Polo", 10}})
            FB_OK(db.haupt().execute(
                QStringLiteral(
                    "INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, KMSTAND) VALUES (:K, :I, :M)"),
                {{QStringLiteral("K"), QString::fromUtf8(f.kz)},
                 {QStringLiteral("I"), QString::fromUtf8(f.info)},
                 {QStringLiteral("M"), f.km}}));
    }
    // The counter gives every filter its own file, f1.tff, f2.tff and so on. Saving must also
    // accept filters that will be refused later, because the refusal tests write theirs through
    // this method.
    QString filterdatei(const Filterdaten& f) {
        const QString d = arbeit.filePath(QStringLiteral("f%1.tff").arg(++n));
        QString fehler;
        EXPECT_TRUE(FilterSpeichern(d, f, &fehler));
        return d;
    }
    // Adds --json after the given arguments and checks the exit code, 0 unless the caller expects
    // another. Output that is not JSON ends up as an empty object, which the callers' comparisons
    // then show.
    QJsonObject fahrzeuge(const QStringList& args, int rc = 0) {
        const CliLauf l = cliAusfuehren(QStringList{QStringLiteral("fahrzeuge")}
                                            << args << QStringLiteral("--json"),
                                        db.oeffentlich(), arbeit.path());
        EXPECT_EQ(l.rc, rc) << l.fehler.toStdString();
        return QJsonDocument::fromJson(l.aus.toUtf8()).object();
    }
    // Keeps the order of the output, so comparing the list checks the sorting along with the
    // selection.
    static QStringList kennzeichen(const QJsonObject& o) {
        QStringList k;
        for (const auto& f : o.value(QLatin1String("fahrzeuge")).toArray())
            k << f.toObject().value(QLatin1String("KENNZEICHEN")).toString();
        return k;
    }

    TestDatenbanken db;
    QTemporaryDir arbeit;
    int n = 0;
};

TEST_F(FilterCommand, ListsAllOrTheFilteredVehicles) {
    const QJsonObject alle = fahrzeuge({});
    EXPECT_EQ(alle.value(QLatin1String("anzahl")).toInt(), 4);
    // Sorted by KENNZEICHEN, not in the order of insertion, where M-AB 1 came first.
    EXPECT_EQ(kennzeichen(alle), (QStringList{"B-CD 2", "K-EF 3", "M-AB 1", "M-X"}));
    EXPECT_EQ(alle.value(QLatin1String("bedingung")).toString(), QString());

    const QJsonObject km =
        fahrzeuge({"--filter", filterdatei(zeile("KMSTAND [KMSTAND]", ">", "100000"))});
    // 120000 and 150000 lie above the limit, 80000 and 10 do not.
    EXPECT_EQ(kennzeichen(km), (QStringList{"K-EF 3", "M-AB 1"}));
    // The condition is reported with its placeholder and trailing blank, not with the value
    // 100000.
    EXPECT_EQ(km.value(QLatin1String("bedingung")).toString(),
              QStringLiteral("WHERE  ((S.KMSTAND>:P1)) "));

    // Finds both "VW Golf Variant" and "GOLF GTI", because column and term are both put into upper
    // case.
    Filterdaten golf = zeile("Info [INFO]", "=", "golf");
    golf.teilstring = true;
    EXPECT_EQ(kennzeichen(fahrzeuge({"--filter", filterdatei(golf)})),
              (QStringList{"B-CD 2", "M-AB 1"}));
    // The "_" stands for exactly one character and switches the wrapping off, so only M-X fits.
    // Wrapped as %M-_%, the term would find M-AB 1 too.
    Filterdaten muster = zeile("Kennzeichen [KENNZEICHEN]", "=", "M-_");
    muster.teilstring = true;
    EXPECT_EQ(kennzeichen(fahrzeuge({"--filter", filterdatei(muster)})), QStringList{"M-X"});
    // The same filter negated must list exactly the two vehicles that golf left out.
    Filterdaten nicht = golf;
    nicht.nicht = true;
    EXPECT_EQ(kennzeichen(fahrzeuge({"--filter", filterdatei(nicht)})),
              (QStringList{"K-EF 3", "M-X"}));
}

TEST_F(FilterCommand, RefusedFilterFilesExitWithTwoAndTheirMessage) {
    // A bad column, operator or link in a later line is refused as well,
    // never run (nor crashed on).
    auto spaeter = [](int zeilen, const char* eintrag, const char* op, const char* link2) {
        Filterdaten f = zeile("KM [KMSTAND]", ">", "1");
        f.zeile2Aktiv = true;
        f.zeile3Aktiv = zeilen == 3;
        f.eintraege[1] = f.eintraege[2] = QStringLiteral("Info [INFO]");
        f.begriffe[1] = f.begriffe[2] = QStringLiteral("x");
        f.eintraege[size_t(zeilen - 1)] = QString::fromUtf8(eintrag);
        f.operatoren[size_t(zeilen - 1)] = QString::fromUtf8(op);
        f.verknuepfung2 = QString::fromUtf8(link2);
        return f;
    };
    for (const Filterdaten& f :
         {zeile("X [PASSWORT]", "=", "1"), zeile("KM [KMSTAND]", "=1 OR 1", "1"),
          zeile("X [KMSTAND' OR '1'='1]", "=", "1"), zeile("Kauf [KAUFDATUM]", "=", "gestern"),
          spaeter(2, "X [PASSWORT]", "=", "and"), spaeter(2, "Info [INFO]", "LIKE", "and"),
          spaeter(3, "X [GEHEIM]", "=", "and"), spaeter(3, "Info [INFO]", "=1 OR 1", "and"),
          spaeter(3, "Info [INFO]", "=", "or 1=1 or")}) {
        const CliLauf l =
            cliAusfuehren({QStringLiteral("fahrzeuge"), QStringLiteral("--filter"), filterdatei(f)},
                          db.oeffentlich(), arbeit.path());
        // zeilen() counts the active lines, so the message on failure names the last active one,
        // where each case has its column and operator.
        EXPECT_EQ(l.rc, 2) << f.eintraege[f.zeilen() - 1].toStdString() << " "
                           << f.operatoren[f.zeilen() - 1].toStdString() << " "
                           << f.verknuepfung2.toStdString();
        EXPECT_FALSE(l.fehler.trimmed().isEmpty());
        // A refused filter must not leave a partial list on the standard output.
        EXPECT_TRUE(l.aus.isEmpty());
    }
    QFile kein(arbeit.filePath(QStringLiteral("kein.tff")));
    ASSERT_TRUE(kein.open(QIODevice::WriteOnly));
    // An ordinary, readable file whose first line is not the key, so loading itself refuses it,
    // unlike the filters above, which load and fail the check afterwards.
    kein.write("Hallo\r\n");
    kein.close();
    const CliLauf l =
        cliAusfuehren({QStringLiteral("fahrzeuge"), QStringLiteral("--filter"), kein.fileName()},
                      db.oeffentlich(), arbeit.path());
    EXPECT_EQ(l.rc, 2);
    EXPECT_TRUE(l.fehler.contains(Meldung(1603)));
}

// A device, a pipe or a folder given as the filter file is refused at once:
// /dev/zero was read until memory ran out, and a pipe without a writer
// waited for ever.
TEST_F(FilterCommand, DevicesPipesAndFoldersAreRefusedAtOnce) {
    const QString pipe = arbeit.filePath(QStringLiteral("pipe.tff"));
    // The C call needs the path in the encoding of the file system, hence encodeName. Nobody opens
    // the pipe for writing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Fall {
        QString pfad;
        const char* was;
    };
    // The second value is the kind of file as the message must name it in German.
    for (const Fall& f : {Fall{QStringLiteral("/dev/zero"), "ein Gerät"},
                          Fall{QStringLiteral("/dev/urandom"), "ein Gerät"},
                          Fall{pipe, "eine Pipe"}, Fall{arbeit.path(), "ein Ordner"}}) {
        SCOPED_TRACE(f.pfad.toStdString());
        QElapsedTimer uhr;
        uhr.start();
        const CliLauf l =
            cliAusfuehren({QStringLiteral("fahrzeuge"), QStringLiteral("--filter"), f.pfad},
                          db.oeffentlich(), arbeit.path(), 10000);
        // Measured in milliseconds over the whole run, so starting the program has to fit into the
        // five seconds as well.
        EXPECT_LT(uhr.elapsed(), 5000);
        EXPECT_EQ(l.rc, 2) << l.fehler.toStdString();
        // The general message stands alone on the first line; the sentence with the path and the
        // kind of file comes after it.
        EXPECT_TRUE(l.fehler.startsWith(Meldung(1603) + QLatin1Char('\n')))
            << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.contains(
            QStringLiteral("Die Filterdatei \"%1\" ist keine gewöhnliche Datei, sondern %2")
                .arg(f.pfad, QString::fromUtf8(f.was))))
            << l.fehler.toStdString();
        EXPECT_TRUE(l.aus.isEmpty());
    }
}

TEST_F(FilterCommand, ExportOfAllVehiclesFollowsTheFilter) {
    // One history entry for each of three vehicles; M-X stays without any.
    for (const auto& [kz, text] :
         {std::pair{"M-AB 1", "Golf Inspektion"}, std::pair{"K-EF 3", "Passat Reifen"},
          std::pair{"B-CD 2", "GTI Bremsen"}})
        FB_OK(db.haupt().execute(
            QStringLiteral("INSERT INTO HISTORIE (KENNZEICHEN, DATUM, UHRZEIT, BEMERKUNG1) "
                           "VALUES (:K, '2026-03-01', '08:00', :B)"),
            {{QStringLiteral("K"), QString::fromUtf8(kz)},
             {QStringLiteral("B"), QString::fromUtf8(text)}}));
    const QString ziel = arbeit.filePath(QStringLiteral("historie.csv"));
    // The filter names a column of STAMMDATEN although the history is exported: it selects the
    // vehicles whose entries are written. B-CD 2 with 80000 km drops out.
    const CliLauf l = cliAusfuehren(
        {QStringLiteral("export"), QStringLiteral("--daten"), QStringLiteral("Fahrzeug Historie"),
         QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--datei"), ziel,
         QStringLiteral("--filter"), filterdatei(zeile("KMSTAND [KMSTAND]", ">", "100000"))},
        db.oeffentlich(), arbeit.path());
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    QFile f(ziel);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is written in Windows-1252, so it is decoded as such before the comparison.
    const QString csv = win1252::decode(f.readAll());
    // Skipping empty parts drops the one after the final line break, which would otherwise count
    // as a line.
    const QStringList zeilen = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The heading and two entries.
    ASSERT_EQ(zeilen.size(), 3) << csv.toStdString();
    // The entries come in the order they were inserted, M-AB 1 before K-EF 3, unlike the sorted
    // list of the fahrzeuge command.
    EXPECT_TRUE(zeilen[1].startsWith(QLatin1String("M-AB 1;")));
    EXPECT_TRUE(zeilen[2].startsWith(QLatin1String("K-EF 3;")));
}
