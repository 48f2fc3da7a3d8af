// fuhrpark-cli import: its output, its answers to the questions of the
// booking, and a booking killed half-way.

#include "support/Serverarbeitsplaetze.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace {

using json = nlohmann::json;

// Result of one finished run of the command line. cli() fills the members in declaration order:
// exit code, standard output, standard error. The -1 stays only in an object that no run has
// filled.
struct Aufruf {
    int rc = -1;
    QString aus, err;
};

// These names are the FELDNAME_ values of the "KARTE" configuration, and their order is the column
// order of Kosten::zeile(). Renaming or moving a column means changing all three together.
const char* const kKopf = "Kennzeichen;Datum;Km;Beleg;Artikel;WG;Menge;Netto;USt;Brutto\r\n";

// The expected content of one statement row and of the cost it books.
struct Kosten {
    QString kennzeichen;
    QDate datum;
    int km = 0;
    QString beleg;
    QString artikel;
    // Group 10 is configured with cost index 2 and is booked as "Diesel"; group 20 has index 1 and
    // is booked as "Benzin". The booked cost type therefore follows the group, not the article
    // text.
    int warengruppe = 10;
    double menge = 0;
    double brutto = 0;

    // Builds the row as it stands in the file, with decimal commas and two places. The net value
    // is derived from the gross at 19 %: brutto 52.25 / 1.19 = 43.9076, written as "43,91", while
    // the tax column is a constant 0. Nothing is quoted, so a semicolon in a text value would
    // shift all later columns.
    QString zeile() const {
        return QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9;%10\r\n")
            .arg(kennzeichen, datum.toString("dd.MM.yyyy"), QString::number(km), beleg, artikel,
                 QString::number(warengruppe), QString::number(menge, 'f', 2).replace('.', ','),
                 QString::number(brutto / 1.19, 'f', 2).replace('.', ','), QStringLiteral("0"),
                 QString::number(brutto, 'f', 2).replace('.', ','));
    }
};

// Vehicles and the current configuration "KARTE" (groups 10 = diesel,
// 20 = petrol); the command line opens the databases itself, so the
// fixture's connections are closed before it runs.
class ImportbefehlTest : public ::testing::Test {
protected:
    // Prepares a comma-separated configuration with ';' as separator and maps the product groups
    // to cost indexes. No vehicle is created here; a test that needs some calls fahrzeuge() while
    // the connections are still open.
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        FB_OK(db.haupt().execute(
            "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, FELDTRENNER, "
            "FELDBEGRENZERZEICHEN, WARENGRUPPE1, VARKOSTEN1, WARENGRUPPE2, VARKOSTEN2, "
            "FELDNAME_KENNZEICHEN, FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, "
            "FELDNAME_BELEGNUMMER, FELDNAME_ARTIKELBEZEICHNUNG, "
            "FELDNAME_WARENGRUPPENSCHLUESSEL, FELDNAME_MENGE, FELDNAME_NETTOWARENWERT, "
            "FELDNAME_UMSATZSTEUERBETRAG, FELDNAME_BRUTTOWARENWERT) VALUES ('KARTE', 'csv', "
            "';', '\"', '10', '2', '20', '1', 'Kennzeichen', 'Datum', 'Km', 'Beleg', 'Artikel', "
            "'WG', 'Menge', 'Netto', 'USt', 'Brutto')"));
        // Makes "KARTE" the configuration used when a test passes no --konfig. The fixed-width
        // test names its own configuration instead.
        FB_OK(db.haupt().execute("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'KARTE'"));
    }

    // Creates the plates "F-K 1" to "F-K n", each with an odometer of 1000. Test rows build on
    // that start value: their readings lie above it, and a vehicle without a booking is expected
    // to show 1000 still.
    void fahrzeuge(int anzahl) {
        fb::Transaction t(db.haupt());
        fb::Statement s(db.haupt(), t,
                        "INSERT INTO STAMMDATEN (KENNZEICHEN, KMSTAND) VALUES (?, 1000)");
        for (int i = 1; i <= anzahl; ++i) {
            s.set(0, QStringLiteral("F-K %1").arg(i));
            s.execute();
        }
        // The command line runs in another process with its own connection and sees the vehicles
        // only once they are committed.
        t.commit();
    }

    // Writes the header, one line per cost and then zusatz unchanged, as UTF-8, and returns the
    // path to pass to --datei. An empty vector gives a statement with nothing but its header.
    QString abrechnung(const std::vector<Kosten>& kosten, const QString& zusatz = {}) {
        QString text = QString::fromLatin1(kKopf);
        for (const Kosten& k : kosten)
            text += k.zeile();
        return testutil::writeFile(dir.filePath("KARTE.csv"), (text + zusatz).toUtf8());
    }

    // Call this after the last statement on db and before the first cli(). Tests that look at the
    // result afterwards attach a connection of their own through hauptPfad().
    void verbindungenSchliessen() {
        db.haupt().close();
        db.privat().close();
    }

    // The child process inherits the environment of the test and is pointed at the databases of
    // this fixture by the added variable. Runs started without cli() must set it too, or they
    // would not work on the test's data.
    QProcessEnvironment umgebung() const {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("TEVANO_PUBLIC_DIR", db.oeffentlich());
        return env;
    }

    // Runs "import" with the given arguments and blocks until it ends, at most five minutes. The
    // two output channels are kept apart because several tests check that a message appears on one
    // and not on the other.
    Aufruf cli(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(umgebung());
        p.start(QStringLiteral(FUHRPARK_CLI_PATH), QStringList{"import"} + args);
        p.waitForFinished(300000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Adds --json, compares the exit code and parses standard output. Parsing is told not to
    // throw: on invalid text it returns a discarded value and records a failure that does not end
    // the test, so callers assert on is_discarded() before they index into the result.
    json jsonAufruf(const QStringList& args, int rc) {
        const Aufruf a = cli(args + QStringList{"--json"});
        EXPECT_EQ(a.rc, rc) << a.err.toStdString();
        json j = json::parse(a.aus.toStdString(), nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << a.aus.toStdString();
        return j;
    }

    // The test framework builds a new fixture object for each test, so bookings of one test are
    // not visible in the next.
    TestDatenbanken db;
    QTemporaryDir dir;
};

// Made for fahrzeuge(2): the first plate matches exactly, "FK2" is found as "F-K 2", and "F-K 9"
// does not exist. That gives three checked rows, of which two can be booked and one is faulty.
std::vector<Kosten> dreiZeilen() {
    return {{"F-K 1", QDate(2024, 5, 2), 1500, "A1", "Diesel", 10, 40.5, 59.5},
            {"FK2", QDate(2024, 5, 3), 2500, "A2", "Super", 20, 30, 52.25},
            {"F-K 9", QDate(2024, 5, 3), 900, "A3", "Diesel", 10, 10, 15}}; // unknown plate
}

TEST_F(ImportbefehlTest, CheckAsJson) {
    FB_OK(fahrzeuge(2));
    const QString datei = abrechnung(dreiZeilen());
    verbindungenSchliessen();
    // Exit code 3 says that the run completed but a row was faulty; here it is the unknown plate
    // of the third row.
    const json j = jsonAufruf({"--datei", datei, "--pruefen"}, 3);
    ASSERT_FALSE(j.is_discarded());
    // The whole object is compared, so a counter added to the output has to be added here as well.
    // Note that "gueltig" is 3 although one row is faulty: it counts the rows that were checked,
    // not those that can be booked.
    EXPECT_EQ(j["pruefung"], json({{"gueltig", 3},
                                   {"steuer", 0},
                                   {"fehlerhaft", 1},
                                   {"kennzeichen", 1},
                                   {"kostenzuordnung", 0},
                                   {"nicht_numerisch", 0},
                                   {"doppelt", 0},
                                   {"feldanzahl", 0},
                                   {"zu_lang", 0},
                                   {"ohne_satzart", 0},
                                   {"unplausibel", 0}}));
    ASSERT_EQ(j["zeilen"].size(), 3u);
    // The array index starts at 0 and "nr" at 1, so index 1 is statement row 2. It is the row
    // written as "FK2", whose values must come back with the plate of the master data.
    const json& z = j["zeilen"][1];
    EXPECT_EQ(z["nr"], 2);
    EXPECT_EQ(z["werte"], json({"F-K 2", "03.05.2024", "2500", "A2", "Super", "20", "30,00",
                                "43,91", "0", "52,25"}));
    EXPECT_EQ(z["nicht_buchbar"], false);
    EXPECT_EQ(z["gebucht"], false);
    EXPECT_EQ(j["zeilen"][2]["nicht_buchbar"], true);
    EXPECT_EQ(j["zeilen"][2]["fehler"], json({"kennzeichen"}));
    // A pure check reports no booking at all: the key holds null, not an object full of zeros.
    EXPECT_TRUE(j["buchung"].is_null());
}

// Every row of the statement is checked or listed with its reason, and an
// implausible reading is listed with the entry it conflicts with.
TEST_F(ImportbefehlTest, CheckedAndListedRowsAddUpToTheStatement) {
    FB_OK(fahrzeuge(2));
    // From here on the configuration demands a record type, which is why this test writes its own
    // header with a leading "Satzart" column instead of using abrechnung().
    FB_OK(db.haupt().execute("UPDATE TIMPORTKONFIG SET SATZART = 'K', FELDNAME_SATZART = "
                             "'Satzart'"));
    // An entry of 5000 km on 1 May, booked before the import. The statement's 5200 km on 2 May fit
    // after it; its 4000 km on 4 May do not.
    FB_OK(db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, "
                             "KOSTENART, KOSTEN, KOSTENINDEX) VALUES ('F-K 1', '2024-05-01', "
                             "'ALT', 5000, 'Diesel', 10, 2)"));
    QString text = "Satzart;" + QString::fromLatin1(kKopf);
    // One row per outcome: row 1 is in order, row 2 has another record type and counts as a tax
    // record, row 3 has no record type, row 4 has an unknown plate, and row 5 has a reading lower
    // than an earlier one.
    const std::vector<std::pair<const char*, Kosten>> zeilen = {
        {"K", {"F-K 1", QDate(2024, 5, 2), 5200, "A1", "Diesel", 10, 40.5, 59.5}},
        {"S", {"F-K 1", QDate(2024, 5, 2), 0, "", "", 10, 0, 0}},
        {"", {"F-K 2", QDate(2024, 5, 3), 2500, "A2", "Diesel", 10, 30, 52.25}},
        {"K", {"F-K 9", QDate(2024, 5, 3), 900, "A3", "Diesel", 10, 10, 15}},
        {"K", {"F-K 1", QDate(2024, 5, 4), 4000, "A4", "Diesel", 10, 10, 15}},
    };
    for (const auto& [art, k] : zeilen)
        text += QString::fromLatin1(art) + ";" + k.zeile();
    const QString datei = testutil::writeFile(dir.filePath("KARTE.csv"), text.toUtf8());
    verbindungenSchliessen();
    const json j = jsonAufruf({"--datei", datei, "--pruefen"}, 3);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["pruefung"]["gueltig"], 3);
    EXPECT_EQ(j["pruefung"]["steuer"], 1);
    EXPECT_EQ(j["pruefung"]["ohne_satzart"], 1);
    EXPECT_EQ(j["pruefung"]["unplausibel"], 1);
    // Rows 2 and 3 are left out of the check, the tax record as well as the row without a record
    // type. Here "zeile" counts from 1 and leaves out the header.
    ASSERT_EQ(j["nicht_geprueft"].size(), 2u);
    EXPECT_EQ(j["nicht_geprueft"][0]["zeile"], 2);
    EXPECT_EQ(j["nicht_geprueft"][1]["zeile"], 3);
    EXPECT_EQ(j["nicht_geprueft"][1]["grund"],
              "Satzart leer, die Konfiguration verlangt die Satzart \"K\"");
    // No row may vanish silently: 3 checked plus 2 listed make the 5 rows of the statement.
    EXPECT_EQ(j["pruefung"]["gueltig"].get<size_t>() + j["nicht_geprueft"].size(),
              j["zeilen"].size());
    // The reported conflict is receipt A1 with 5200 km, a row of the same statement, and not the
    // older database entry with 5000 km. Readings are thus compared with rows that are not booked
    // yet.
    ASSERT_EQ(j["unplausibel"].size(), 1u);
    EXPECT_EQ(j["unplausibel"][0]["zeile"], 5);
    EXPECT_EQ(j["unplausibel"][0]["km"], 4000);
    EXPECT_EQ(j["unplausibel"][0]["konflikt"],
              json({{"datum", "02.05.2024"}, {"km", 5200}, {"belegnummer", "A1"}}));
    // A warning, not a fault: only the unknown plate is not bookable.
    EXPECT_EQ(j["pruefung"]["fehlerhaft"], 1);
}

TEST_F(ImportbefehlTest, BookingOnlyDespiteErrors) {
    FB_OK(fahrzeuge(2));
    const QString datei = abrechnung(dreiZeilen());
    verbindungenSchliessen();

    // Faulty rows: without --trotz-fehlern nothing is booked.
    for (const char* art : {"--kosten-buchen", "--km-buchen"}) {
        // Both kinds of booking have to stop after the check. The summary and the faulty row still
        // appear on standard output, the hint at the missing option on standard error. The word
        // "gebucht" must be absent, which also rules out "gebuchter" in a booking summary.
        const Aufruf a = cli({"--datei", datei, art});
        EXPECT_EQ(a.rc, 3);
        EXPECT_TRUE(a.aus.contains("Datenprüfung:\nAnzahl gültige Datensätze: 3"))
            << a.aus.toStdString();
        EXPECT_TRUE(a.aus.contains("  3: Kennzeichen unbekannt")) << a.aus.toStdString();
        EXPECT_TRUE(a.err.contains("--trotz-fehlern")) << a.err.toStdString();
        EXPECT_FALSE(a.aus.contains("gebucht")) << a.aus.toStdString();
    }

    // With leave given, the two good rows are booked and the faulty one is counted apart. The exit
    // code stays 3, since the faulty row is still there.
    const Aufruf a = cli({"--datei", datei, "--km-buchen", "--trotz-fehlern"});
    EXPECT_EQ(a.rc, 3);
    EXPECT_TRUE(a.aus.contains("Kilometerstände wurden gebucht: 2\nBei der Prüfung fehlerhafte "
                               "Datensätze: 1\nWeitere fehlerhafte Datensätze: 0"))
        << a.aus.toStdString();

    // The readings of this statement are already booked, yet "doppelt" is 0: booking readings does
    // not make the cost rows duplicates. The unknown plate appears under "uebersprungen", not
    // under "fehlgeschlagen".
    const json j = jsonAufruf({"--datei", datei, "--kosten-buchen", "--trotz-fehlern"}, 3);
    EXPECT_EQ(j["buchung"], json({{"gebucht", 2},
                                  {"doppelt", 0},
                                  {"fehlgeschlagen", 0},
                                  {"uebersprungen", 1},
                                  {"abgebrochen", false},
                                  {"fehler", json::array()},
                                  {"ursachen", json::array()}}));
    EXPECT_EQ(j["zeilen"][0]["gebucht"], true);
    EXPECT_EQ(j["zeilen"][2]["gebucht"], false);

    // The fixture's own connection is closed, so the result is read through a new one. Two costs
    // are present, and F-K 2 has the 2500 km of its row.
    fb::Connection haupt = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
    EXPECT_EQ(fb::queryValue(haupt, "SELECT COUNT(*) FROM VARKOSTEN").toInt(), 2);
    EXPECT_EQ(
        fb::queryValue(haupt, "SELECT KMSTAND FROM STAMMDATEN WHERE KENNZEICHEN = 'F-K 2'").toInt(),
        2500);
}

// A fixed-width statement: the cost booking checks again by itself, and the
// command books the statement with a faulty row only with --trotz-fehlern.
TEST_F(ImportbefehlTest, FixedWidthCostBookingBooksFaultyStatementOnlyWithLeave) {
    FB_OK(fahrzeuge(2));
    // For the fixed-width type the FELDNAME_ columns hold start and length instead of a heading,
    // counted from 1: '12,6' is the date in columns 12 to 17. Amounts and quantities carry two
    // implied decimals.
    FB_OK(db.haupt().execute(
        "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, SATZART, DATUMSFORMAT, "
        "BETRAEGE_NACHKOMMASTELLEN, MENGE_NACHKOMMASTELLEN, WARENGRUPPE1, VARKOSTEN1, "
        "FELDNAME_SATZART, FELDNAME_KENNZEICHEN, FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, "
        "FELDNAME_BELEGNUMMER, FELDNAME_ARTIKELBEZEICHNUNG, FELDNAME_WARENGRUPPENSCHLUESSEL, "
        "FELDNAME_MENGE, FELDNAME_NETTOWARENWERT, FELDNAME_UMSATZSTEUERSATZ, "
        "FELDNAME_UMSATZSTEUERBETRAG, FELDNAME_BRUTTOWARENWERT) VALUES ('FEST', 'txt (fest)', "
        "'K', 'TTMMYY', 2, 2, '10', '2', '1,1', '2,10', '12,6', '18,7', '25,5', '30,10', "
        "'40,2', '42,6', '48,6', '54,2', '56,6', '62,6')"));
    // Each part must fill exactly the width configured above, or all later fields move. After the
    // plate in columns 2 to 11 come the date, seven digits of odometer, receipt, article and
    // group. The digits from column 42 read 004050, 005000, 19, 000950 and 005950: quantity 40.50,
    // net 50.00, rate 19, tax 9.50, gross 59.50.
    const auto satz = [](const QString& kz, const QString& datum, const QString& beleg) {
        return "K" + kz.leftJustified(10) + datum + "0012345" + beleg.leftJustified(5) +
               QString("Diesel").leftJustified(10) + "10" + "00405000500019000950005950" + "\r\n";
    };
    const QString datei = testutil::writeFile(dir.filePath("FEST.txt"),
                                              (satz("F-K 1", "311224", "B1") +
                                               satz("F-K 1", "300224", "B2") + // no such date
                                               satz("F-K 2", "301224", "B3"))
                                                  .toUtf8());
    verbindungenSchliessen();
    const QStringList args = {"--datei", datei, "--konfig", "FEST", "--kosten-buchen"};
    // Opens a connection per call and drops it on return, so none is held while the command runs.
    const auto gebuchteKosten = [&] {
        fb::Connection haupt = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        return fb::queryValue(haupt, "SELECT COUNT(*) FROM VARKOSTEN").toInt();
    };

    // The first run has to leave the table empty. Otherwise the second would meet its own rows as
    // duplicates and could not report two bookings.
    const Aufruf ohne = cli(args);
    EXPECT_EQ(ohne.rc, 3) << ohne.err.toStdString();
    EXPECT_TRUE(ohne.aus.contains("Fehlerhafte Import-Datensätze: 1")) << ohne.aus.toStdString();
    EXPECT_TRUE(ohne.err.contains("ohne --trotz-fehlern wird nicht gebucht"))
        << ohne.err.toStdString();
    EXPECT_FALSE(ohne.aus.contains("Anzahl gebuchter")) << ohne.aus.toStdString();
    EXPECT_EQ(gebuchteKosten(), 0);

    // Same arguments plus the leave: B1 and B3 are booked, B2 with its impossible date is not. The
    // hint at the option must now be gone, although the exit code is again 3.
    const Aufruf mit = cli(args + QStringList{"--trotz-fehlern"});
    EXPECT_EQ(mit.rc, 3) << mit.err.toStdString();
    EXPECT_TRUE(mit.aus.contains("Anzahl gebuchter Datensätze: 2")) << mit.aus.toStdString();
    EXPECT_FALSE(mit.err.contains("--trotz-fehlern")) << mit.err.toStdString();
    EXPECT_EQ(gebuchteKosten(), 2);
}

TEST_F(ImportbefehlTest, ErrorsBeforeTheCheck) {
    const QString datei = abrechnung(dreiZeilen());
    verbindungenSchliessen();
    // Exit code 2 stands for a wrong command line: no action or two, no file, an unknown option.
    // Exit code 1 stands for a correct command line whose configuration or file cannot be read. No
    // vehicles are needed, as none of the cases reaches the check.
    const std::vector<std::tuple<QStringList, int, const char*>> faelle = {
        {{"--datei", datei}, 2, "Genau eine von"},
        {{"--datei", datei, "--pruefen", "--km-buchen"}, 2, "Genau eine von"},
        {{"--pruefen"}, 2, "--datei"},
        {{"--datei", datei, "--pruefen", "--schnell"}, 2, "Unbekannte Option"},
        {{"--datei", datei, "--pruefen", "--konfig", "SHELL"},
         1,
         "Fehler beim Lesen der Konfigurationsdatei"},
        {{"--datei", dir.filePath("fehlt.csv"), "--pruefen"},
         1,
         "Beim Datenimport ist ein schwerer Fehler aufgetreten"},
    };
    for (const auto& [args, rc, text] : faelle) {
        const Aufruf a = cli(args);
        EXPECT_EQ(a.rc, rc) << args.join(' ').toStdString();
        EXPECT_TRUE(a.err.contains(QString::fromUtf8(text))) << a.err.toStdString();
        // Standard output stays empty on these errors, so a script reading it does not mistake a
        // message for a result.
        EXPECT_TRUE(a.aus.isEmpty()) << a.aus.toStdString();
    }
}

// A statement with its header line only is read and checked: the summary
// shows zeros and the command succeeds.
TEST_F(ImportbefehlTest, HeaderOnlyStatementShowsSummaryWithZeros) {
    const QString datei = abrechnung({});
    verbindungenSchliessen();
    const Aufruf a = cli({"--datei", datei, "--pruefen"});
    EXPECT_EQ(a.rc, 0) << a.err.toStdString();
    EXPECT_TRUE(a.aus.contains("Anzahl importierter Datensätze: 0\nDatenprüfung:\nAnzahl gültige "
                               "Datensätze: 0\nAnzahl Steuerdatensätze: 0\nFehlerhafte "
                               "Import-Datensätze: 0"))
        << a.aus.toStdString();
    const json j = jsonAufruf({"--datei", datei, "--pruefen"}, 0);
    EXPECT_EQ(j["pruefung"]["gueltig"], 0);
    // Without rows "zeilen" is still an empty array, not null, so a reader can loop over it
    // without a special case.
    EXPECT_EQ(j["zeilen"], json::array());
}

// A file no statement can be is refused with its reason; a device that
// never ends is not read without bound.
TEST_F(ImportbefehlTest, FileLargerThanTheLimitIsRefused) {
    verbindungenSchliessen();
    // /dev/zero delivers bytes without end, so the command must refuse it by its kind before
    // reading; waiting for the end of the file would never finish.
    const Aufruf a = cli({"--datei", "/dev/zero", "--pruefen"});
    EXPECT_EQ(a.rc, 1);
    EXPECT_TRUE(a.err.contains("Die Importdatei \"/dev/zero\" ist keine gewöhnliche Datei, "
                               "sondern ein Gerät, und wird nicht gelesen."))
        << a.err.toStdString();
    EXPECT_TRUE(a.aus.isEmpty()) << a.aus.toStdString();
}

// The database refuses every cost (a trigger stands in for a full disk):
// the summary names Firebird's reason once, not once per row.
TEST_F(ImportbefehlTest, DatabaseRefusingEveryRowShowsItsReasonOnce) {
    FB_OK(fahrzeuge(2));
    FB_OK(db.haupt().execute("CREATE EXCEPTION KEIN_PLATZ 'Kein Platz mehr auf dem Datenträger'"));
    // The trigger acts on the insert only, so the check of the rows still passes and each failure
    // comes from the booking itself.
    FB_OK(db.haupt().execute("CREATE TRIGGER VARKOSTEN_VOLL FOR VARKOSTEN BEFORE INSERT AS "
                             "BEGIN EXCEPTION KEIN_PLATZ; END"));
    std::vector<Kosten> kosten;
    // The receipts A0 to A29 differ and the readings rise from 1500 to 1529, so that no row is a
    // duplicate or implausible and the trigger remains the only cause of failure.
    for (int i = 0; i < 30; ++i)
        kosten.push_back({i % 2 ? "F-K 1" : "F-K 2", QDate(2024, 5, 2), 1500 + i,
                          QStringLiteral("A%1").arg(i), "Diesel", 10, 40.5, 59.5});
    const QString datei = abrechnung(kosten);
    verbindungenSchliessen();
    const Aufruf a = cli({"--datei", datei, "--kosten-buchen"});
    EXPECT_EQ(a.rc, 3) << a.err.toStdString();
    EXPECT_TRUE(a.aus.contains("Fehlgeschlagene Buchungen: 30\n  30 × ")) << a.aus.toStdString();
    EXPECT_EQ(a.aus.count("Kein Platz mehr auf dem Datenträger"), 1) << a.aus.toStdString();
    // On the error output: the warning and its log line, not one per row.
    EXPECT_EQ(a.err.count("Kein Platz mehr auf dem Datenträger"), 2) << a.err.toStdString();
    // The warning names the first ten rows and sums up the rest: 30 failed rows give ten numbers
    // "und 20 weitere".
    EXPECT_TRUE(a.err.contains("Zeilen 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 und 20 weitere: "))
        << a.err.toStdString();

    // Since the first run booked nothing, the same statement fails in the same way again. The JSON
    // output groups the failures too: one cause with its count and the first row it hit.
    const json j = jsonAufruf({"--datei", datei, "--kosten-buchen"}, 3);
    ASSERT_EQ(j["buchung"]["ursachen"].size(), 1u);
    EXPECT_EQ(j["buchung"]["ursachen"][0]["anzahl"], 30);
    EXPECT_EQ(j["buchung"]["ursachen"][0]["erste_zeile"], 1);
    EXPECT_NE(j["buchung"]["ursachen"][0]["grund"].get<std::string>().find(
                  "Kein Platz mehr auf dem Datenträger"),
              std::string::npos);
}

// A booking killed half-way leaves every cost either booked with all its
// values or absent, with the vehicle's odometer raised together with it; the
// next booking of the statement books exactly the rest.
TEST_F(ImportbefehlTest, AKilledBookingLosesNothing) {
    constexpr int kFahrzeuge = 25;
    // Large enough that the booking runs for seconds when it is killed
    // after a fraction of one.
    constexpr int kZeilen = 20000;
    FB_OK(fahrzeuge(kFahrzeuge));
    std::vector<Kosten> kosten;
    QMap<QString, Kosten> erwartet;
    // Row i = 7, for example, is F-K 8 on 1 January with 2007 km, receipt B00007, Diesel, quantity
    // 27 and gross 37. Readings rise with i and the date moves on every 100 rows, so no reading is
    // implausible. The receipts are unique and serve as the key of erwartet.
    for (int i = 0; i < kZeilen; ++i) {
        Kosten k{QStringLiteral("F-K %1").arg(i % kFahrzeuge + 1),
                 QDate(2024, 1, 1).addDays(i / 100),
                 2000 + i,
                 QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')),
                 i % 3 ? "Diesel" : "Super",
                 i % 3 ? 10 : 20,
                 20.0 + i % 50,
                 30.0 + i % 97};
        kosten.push_back(k);
        erwartet.insert(k.beleg, k);
    }
    const QString datei = abrechnung(kosten);
    verbindungenSchliessen();

    // Kills the booking a while after the check's summary has appeared.
    auto abbrechen = [&](int wartezeitMs) {
        QProcess p;
        p.setProcessEnvironment(umgebung());
        p.start(QStringLiteral(FUHRPARK_CLI_PATH), {"import", "--datei", datei, "--kosten-buchen"});
        // The check's summary is printed before the booking begins.
        QByteArray aus;
        QElapsedTimer uhr;
        uhr.start();
        // Output is collected across reads because the marker may arrive in pieces. The loop also
        // ends when the process exits or after two minutes, so a command that never prints the
        // summary cannot hang the test.
        while (!aus.contains("Datenprüfung:") && uhr.elapsed() < 120000 &&
               p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(100);
            aus += p.readAllStandardOutput();
        }
        EXPECT_TRUE(aus.contains("Datenprüfung:")) << p.readAllStandardError().toStdString();
        QThread::msleep(static_cast<unsigned long>(wartezeitMs));
        p.kill();
        p.waitForFinished();
        return p.exitStatus() == QProcess::CrashExit;
    };

    // Compares each booked cost with the expected row of the same receipt and returns how many
    // there are. It also notes the highest booked reading per vehicle in hoechsterKm and checks
    // the odometers against it. The map must be empty on entry: a reading left from an earlier try
    // would raise the expected odometer.
    auto lesen = [&](QMap<QString, int>* hoechsterKm) {
        fb::Connection haupt = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        fb::Transaction t(haupt);
        fb::Statement s(haupt, t,
                        "SELECT KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, KOSTENART, KOSTEN, "
                        "MENGE, BEMERKUNG1, KOSTENINDEX FROM VARKOSTEN");
        fb::ResultSet rs = s.query();
        int n = 0;
        QSet<QString> belege;
        while (rs.next()) {
            ++n;
            const QString beleg = rs.value(2).toString();
            EXPECT_FALSE(belege.contains(beleg)) << "twice: " << beleg.toStdString();
            belege.insert(beleg);
            EXPECT_TRUE(erwartet.contains(beleg)) << beleg.toStdString();
            const Kosten& k = erwartet[beleg];
            EXPECT_EQ(rs.value(0).toString(), k.kennzeichen);
            EXPECT_EQ(rs.value(1).toDate(), k.datum);
            EXPECT_EQ(rs.value(3).toInt(), k.km);
            // Index and cost type come from the group, so "Super" is booked as "Benzin" with index
            // 1. The article text itself survives in the remark.
            EXPECT_EQ(rs.value(4).toString(), k.warengruppe == 10 ? "Diesel" : "Benzin");
            EXPECT_DOUBLE_EQ(rs.value(5).toDouble(), k.brutto);
            EXPECT_DOUBLE_EQ(rs.value(6).toDouble(), k.menge);
            EXPECT_EQ(rs.value(7).toString(), "Tankdatenimport " + k.artikel);
            EXPECT_EQ(rs.value(8).toInt(), k.warengruppe == 10 ? 2 : 1);
            // A plate met for the first time is inserted with 0, so the maximum works from the
            // first row on.
            int& km = (*hoechsterKm)[k.kennzeichen];
            km = qMax(km, k.km);
        }
        // The odometer moves with the costs: never behind a booked reading.
        fb::Statement f(haupt, t, "SELECT KENNZEICHEN, KMSTAND FROM STAMMDATEN");
        fb::ResultSet fz = f.query();
        // Equality is required, so an odometer ahead of the costs fails as well. With rows i = 0
        // and i = 25 booked, F-K 1 must show 2025; a vehicle without a booked cost gives 0 from
        // the map and must still show its initial 1000.
        while (fz.next())
            EXPECT_EQ(fz.value(1).toInt(), qMax(1000, hoechsterKm->value(fz.value(0).toString())))
                << fz.value(0).toString().toStdString();
        return n;
    };

    // How long the booking runs depends on the machine: the kill is moved
    // until it lands half-way, starting each try from an empty cost table.
    QMap<QString, int> km;
    int gebucht = 0;
    int wartezeit = 150;
    for (int versuch = 0; versuch < 10; ++versuch) {
        const bool getoetet = abbrechen(wartezeit);
        km.clear();
        gebucht = lesen(&km);
        // Only a partly filled table proves anything: with 0 rows the kill came before the first
        // booking took hold, with all 20000 it came too late.
        if (getoetet && gebucht > 0 && gebucht < kZeilen)
            break;
        // Nothing booked means killed too early, so the wait grows: 150, 310, 630 ms. Otherwise it
        // came too late and the wait is halved, 150 to 75. The added 10 lets the wait grow again
        // even after halving has brought it down to 0.
        wartezeit = gebucht == 0 ? wartezeit * 2 + 10 : wartezeit / 2;
        // Costs and odometers are reset together, because lesen() expects them to match. The
        // connection ends with the loop pass, before the next process starts.
        fb::Connection haupt = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        FB_OK(haupt.execute("DELETE FROM VARKOSTEN"));
        FB_OK(haupt.execute("UPDATE STAMMDATEN SET KMSTAND = 1000"));
    }
    // After ten tries without a hit, the last count is 0 or the full number, and the test fails
    // here instead of passing without having tested a broken booking.
    ASSERT_GT(gebucht, 0) << "no kill landed while the booking ran";
    ASSERT_LT(gebucht, kZeilen) << "no kill landed while the booking ran";

    // The rows that survived the kill come back as duplicates and the remainder is booked. With
    // 7000 rows booked before the kill, this run must report 7000 duplicates and 13000 bookings.
    const json j = jsonAufruf({"--datei", datei, "--kosten-buchen", "--trotz-fehlern"}, 3);
    EXPECT_EQ(j["pruefung"]["doppelt"], gebucht);
    EXPECT_EQ(j["buchung"]["gebucht"], kZeilen - gebucht);
    EXPECT_EQ(j["buchung"]["fehlgeschlagen"], 0);
    km.clear();
    // Beyond the count, this repeats the comparison of all values and odometers over both runs
    // together.
    EXPECT_EQ(lesen(&km), kZeilen);
}

// ------------------------------------------------------------ server mode

// The same statement booked at the same moment on three workstations: every
// receipt is booked once, by one of them; the others find it as a duplicate.
TEST(ConcurrentImport, ThreeWorkstationsBookEachReceiptOnce) {
    SERVERTEST_VORAUSSETZEN();
    Serverarbeitsplaetze plaetze({"PLATZ-A", "PLATZ-B", "PLATZ-C"});
    ASSERT_TRUE(plaetze.ok()) << plaetze.fehler().toStdString();
    // This connection stays open while the three processes run, unlike those of the embedded
    // fixture, and serves for the final counts.
    fb::Connection& haupt = plaetze.haupt();
    constexpr int kFahrzeuge = 20;
    constexpr int kZeilen = 400;
    // Vehicles, configuration and the choice of "KARTE" are committed in one transaction before
    // any workstation starts, so each of them sees the complete setup.
    FB_OK({
        fb::Transaction t(haupt);
        fb::Statement s(haupt, t, "INSERT INTO STAMMDATEN (KENNZEICHEN, KMSTAND) VALUES (?, 0)");
        for (int i = 1; i <= kFahrzeuge; ++i) {
            s.set(0, QStringLiteral("F-K %1").arg(i));
            s.execute();
        }
        fb::Statement(haupt, t,
                      "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, FELDTRENNER, "
                      "FELDBEGRENZERZEICHEN, WARENGRUPPE1, VARKOSTEN1, WARENGRUPPE2, VARKOSTEN2, "
                      "FELDNAME_KENNZEICHEN, FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, "
                      "FELDNAME_BELEGNUMMER, FELDNAME_ARTIKELBEZEICHNUNG, "
                      "FELDNAME_WARENGRUPPENSCHLUESSEL, FELDNAME_MENGE, "
                      "FELDNAME_NETTOWARENWERT, FELDNAME_UMSATZSTEUERBETRAG, "
                      "FELDNAME_BRUTTOWARENWERT) VALUES ('KARTE', 'csv', ';', '\"', '10', '2', "
                      "'20', '1', 'Kennzeichen', 'Datum', 'Km', 'Beleg', 'Artikel', 'WG', "
                      "'Menge', 'Netto', 'USt', 'Brutto')")
            .execute();
        fb::Statement(haupt, t, "UPDATE SYSTEM SET AKT_TANKDATENTYP = 'KARTE'").execute();
        t.commit();
    });

    QTemporaryDir dir;
    QString text = QString::fromLatin1(kKopf);
    // Row i = 45, for example, is F-K 6 on 3 January with 1045 km and receipt B0045. Each vehicle
    // occurs once per day with a rising reading, so a row can be refused only because another
    // workstation has booked it.
    for (int i = 0; i < kZeilen; ++i)
        text += Kosten{QStringLiteral("F-K %1").arg(i % kFahrzeuge + 1),
                       QDate(2024, 1, 1).addDays(i / 20),
                       1000 + i,
                       QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')),
                       "Diesel",
                       10,
                       40,
                       60}
                    .zeile();
    const QString datei = testutil::writeFile(dir.filePath("KARTE.csv"), text.toUtf8());

    std::vector<std::unique_ptr<QProcess>> laeufe;
    // All three are started before the first is waited for. Starting and finishing them one by one
    // would leave nothing to compete for.
    for (int i = 0; i < plaetze.anzahl(); ++i)
        laeufe.push_back(plaetze.starten(
            i, {"import", "--datei", datei, "--kosten-buchen", "--trotz-fehlern", "--json"}));
    int gebucht = 0;
    for (auto& p : laeufe) {
        const CliLauf l = cliLaufBeenden(*p, 300000);
        // Adds the standard error of this run to each failure reported in the rest of the loop
        // pass, which tells the three runs apart.
        SCOPED_TRACE(l.fehler.toStdString());
        const json j = json::parse(l.aus.toStdString(), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << l.aus.toStdString();
        // "buchung" is null when no booking took place; indexing it for the counters below makes
        // sense only for an object.
        ASSERT_TRUE(j["buchung"].is_object()) << l.aus.toStdString();
        const json& b = j["buchung"];
        EXPECT_EQ(b["fehlgeschlagen"], 0);
        EXPECT_EQ(b["abgebrochen"], false);
        // Each row is booked by this run, or found booked by another one.
        EXPECT_EQ(b["gebucht"].get<int>() + b["doppelt"].get<int>() + b["uebersprungen"].get<int>(),
                  kZeilen);
        gebucht += b["gebucht"].get<int>();
    }
    // Summed over the three runs, each of the 400 rows has been booked by exactly one. How they
    // are shared out depends on timing and is not checked.
    EXPECT_EQ(gebucht, kZeilen);
    EXPECT_EQ(fb::queryValue(haupt, "SELECT COUNT(*) FROM VARKOSTEN").toInt(), kZeilen);
    // Together with the count before it, this rules out a double booking that hides a missing one:
    // 400 rows with 400 different receipts.
    EXPECT_EQ(fb::queryValue(haupt, "SELECT COUNT(DISTINCT BELEGNUMMER) FROM VARKOSTEN").toInt(),
              kZeilen);
}

} // namespace

namespace {

// Two vehicles of three held by another workstation (the test, in the middle
// of changing them): the reading booking waits for them a bounded time in
// all, not per row, shows that it waits, and names each row it could not
// book with its cause; the booked rows carry gebucht.
TEST_F(ImportbefehlTest, KmBookingWaitsBoundedAndNamesEveryRowNotBooked) {
    FB_OK(fahrzeuge(3));
    const QString datei =
        abrechnung({{"F-K 1", QDate(2024, 5, 2), 1500, "A1", "Diesel", 10, 40.5, 59.5},
                    {"F-K 2", QDate(2024, 5, 3), 2500, "A2", "Diesel", 10, 30, 52.25},
                    {"F-K 3", QDate(2024, 5, 3), 3500, "A3", "Diesel", 10, 10, 15}});
    verbindungenSchliessen();
    // The test plays the other workstation. Its transaction stays open across both runs below,
    // because the uncommitted update is what keeps the two vehicle rows locked against other
    // writers.
    fb::Connection halter = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
    fb::Transaction t(halter);
    FB_OK(fb::Statement(halter, t,
                        "UPDATE STAMMDATEN SET INFO = 'in Arbeit' WHERE KENNZEICHEN IN "
                        "('F-K 2', 'F-K 3')")
              .execute());

    // Both output forms meet the same locks. The first run raises F-K 1 to 1500; the second finds
    // it there already, and in the text form only the rows not booked are checked.
    for (const bool alsJson : {true, false}) {
        SCOPED_TRACE(alsJson ? "json" : "text");
        QProcess p;
        auto env = umgebung();
        // Sets the waiting time for locks to six seconds, short enough for a test and long enough
        // to measure.
        env.insert("FUHRPARK_SPERRWARTEZEIT", "6");
        p.setProcessEnvironment(env);
        QStringList args{"import", "--datei", datei, "--km-buchen"};
        if (alsJson)
            args << "--json";
        QElapsedTimer uhr;
        uhr.start();
        p.start(QStringLiteral(FUHRPARK_CLI_PATH), args);
        ASSERT_TRUE(p.waitForFinished(60000));
        const qint64 ms = uhr.elapsed();
        const QString aus = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 3) << err.toStdString();
        // Six seconds for both held rows together, not six for each.
        EXPECT_GE(ms, 6000);
        EXPECT_LT(ms, 9500);
        // The notice goes to standard error in both forms; on standard output it would break the
        // JSON document.
        EXPECT_TRUE(err.contains("Arbeitsplatz gesperrt, warte: ")) << err.toStdString();
        const QString grund =
            QStringLiteral("Das Fahrzeug %1 wird gerade an einem anderen Arbeitsplatz "
                           "bearbeitet; der Kilometerstand wurde nicht gebucht.");
        if (alsJson) {
            const json j = json::parse(aus.toStdString(), nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << aus.toStdString();
            EXPECT_EQ(j["zeilen"][0]["gebucht"], true);
            EXPECT_EQ(j["zeilen"][1]["gebucht"], false);
            EXPECT_EQ(j["zeilen"][2]["gebucht"], false);
            EXPECT_EQ(j["buchung"]["gebucht"], 1);
            EXPECT_EQ(j["buchung"]["fehlgeschlagen"], 2);
            // The failures are expected in statement order, each with its row number and a reason
            // that names the plate.
            EXPECT_EQ(j["buchung"]["fehler"],
                      json::array({{{"zeile", 2}, {"grund", grund.arg("F-K 2").toStdString()}},
                                   {{"zeile", 3}, {"grund", grund.arg("F-K 3").toStdString()}}}));
        } else {
            EXPECT_TRUE(aus.contains("Nicht gebuchte Zeilen:\n  2: " + grund.arg("F-K 2") +
                                     "\n  3: " + grund.arg("F-K 3") + "\n"))
                << aus.toStdString();
        }
    }
    // The rollback releases both vehicles and drops the change to INFO, so the query below reads
    // what the command left behind.
    t.rollback();
    // Joins the readings in plate order into one text: F-K 1 was booked with 1500, and the two
    // held vehicles kept their 1000 through both runs.
    EXPECT_EQ(fb::queryValue(halter,
                             "SELECT LIST(KMSTAND, ' ') FROM (SELECT KMSTAND FROM STAMMDATEN "
                             "ORDER BY KENNZEICHEN)")
                  .toString(),
              "1500 1000 1000");
}

} // namespace
