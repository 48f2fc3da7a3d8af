// fuhrpark-cli obeys the workstation's rights as the windows do: a command
// that needs a right the workstation lacks says so, ends with code 2 and
// leaves everything as it was.

#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Lauf = CliLauf;

// One vehicle with an odometer slot, a fuel-card configuration and a
// statement with one bookable row, and a stale row in the due-date work
// table: what each command would change if it ran.
class CliRechteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a database
        // that was not created.
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        FB_OK(db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, KMSTAND, TERMIN1) "
                                 "VALUES ('A-1', 59500, '60000')"));
        // The FELDNAME values repeat the header line of the statement written below, and product
        // group 10 is the WG value of its row. Renaming a column means changing both places.
        FB_OK(db.haupt().execute(
            "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, FELDTRENNER, "
            "FELDBEGRENZERZEICHEN, WARENGRUPPE1, VARKOSTEN1, FELDNAME_KENNZEICHEN, "
            "FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, FELDNAME_BELEGNUMMER, "
            "FELDNAME_ARTIKELBEZEICHNUNG, FELDNAME_WARENGRUPPENSCHLUESSEL, FELDNAME_MENGE, "
            "FELDNAME_NETTOWARENWERT, FELDNAME_UMSATZSTEUERBETRAG, FELDNAME_BRUTTOWARENWERT) "
            "VALUES ('KARTE', 'csv', ';', '\"', '10', '2', 'Kennzeichen', 'Datum', 'Km', "
            "'Beleg', 'Artikel', 'WG', 'Menge', 'Netto', 'USt', 'Brutto')"));
        // Selects the configuration inserted above by its name, so the two have to match.
        FB_OK(db.haupt().execute("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'KARTE'"));
        FB_OK(db.privat().execute("INSERT INTO TERMINE (KENNZEICHEN) VALUES ('ALT-1')"));
        FB_OK(
            db.privat().execute("INSERT INTO FAHRER_FAELLIGETERMINE (FAHRER_NAME) VALUES ('Alt')"));
        // The row's reading of 61000 lies above the stored 59500, so booking it would show up in
        // KMSTAND.
        statement =
            testutil::writeFile(dir.filePath("KARTE.csv"),
                                "Kennzeichen;Datum;Km;Beleg;Artikel;WG;Menge;Netto;USt;Brutto\r\n"
                                "A-1;02.05.2024;61000;B1;Diesel;10;40,00;50,00;9,50;59,50\r\n");
    }

    // Runs the command with both of the test's own connections closed, so that the other process
    // has the embedded databases to itself. They are attached again afterwards, the private one
    // with its Win1252 character set, and queries after the call see what the command committed.
    Lauf cli(const QStringList& args) {
        db.haupt().close();
        db.privat().close();
        const Lauf l = cliAusfuehren(args, db.oeffentlich());
        db.haupt() = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        db.privat() =
            fb::Connection::attach(testutil::embedded(db.privatPfad(), fb::Charset::Win1252));
        return l;
    }

    // What the commands would have changed.
    QString zustand() {
        // Puts the five values into one string, so that a single comparison covers both databases.
        // The queries without COUNT or LIST rely on the fixture holding exactly one vehicle.
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(fb::queryValue(db.haupt(), "SELECT TERMIN1 FROM STAMMDATEN").toString())
            .arg(fb::queryValue(db.haupt(), "SELECT KMSTAND FROM STAMMDATEN").toInt())
            .arg(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM VARKOSTEN").toInt())
            .arg(fb::queryValue(db.privat(), "SELECT LIST(KENNZEICHEN) FROM TERMINE").toString())
            .arg(fb::queryValue(db.privat(), "SELECT LIST(FAHRER_NAME) FROM FAHRER_FAELLIGETERMINE")
                     .toString());
    }

    TestDatenbanken db;
    QTemporaryDir dir;
    QString statement;
};

TEST_F(CliRechteTest, EachCommandNeedsTheRightOfItsWindow) {
    struct Fall {
        QStringList args;
        const char* recht;
        const char* meldung;
    };
    // Rolling a due date forward appears twice because it needs two rights, and each is withdrawn
    // alone. For the import the right depends on what is booked: costs need R_VARKOSTEN_AENDERN,
    // odometer readings R_STAMMDATEN_AENDERN.
    const Fall faelle[] = {
        {{"termine"}, "R_TERMINE_SEHEN", "Sie haben nicht das Recht, die Termine aufzurufen"},
        {{"termine", "--zaehlen"},
         "R_TERMINE_SEHEN",
         "Sie haben nicht das Recht, die Termine aufzurufen"},
        {{"fortschreiben", "A-1", "TERMIN1"},
         "R_TERMINE_AENDERN",
         "Sie haben nicht das Recht, die Termine zu ändern"},
        {{"fortschreiben", "A-1", "TERMIN1"},
         "R_TERMINE_SEHEN",
         "Sie haben nicht das Recht, die Termine aufzurufen"},
        {{"kosten", "--jahr", "2024"},
         "R_VARKOSTEN_SEHEN",
         "Sie haben nicht das Recht, die Kosten aufzurufen"},
        {{"fahrzeugkosten", "A-1", "--jahr", "2024"},
         "R_VARKOSTEN_SEHEN",
         "Sie haben nicht das Recht, die Kosten aufzurufen"},
        {{"fahrertermine"},
         "R_FAHRERSTAMMDATEN_SEHEN",
         "Sie haben nicht das Recht, die Fahrer-Stammdaten aufzurufen"},
        {{"import", "--datei", statement, "--kosten-buchen"},
         "R_VARKOSTEN_AENDERN",
         "Sie haben nicht das Recht, die Kosten zu ändern"},
        {{"import", "--datei", statement, "--km-buchen"},
         "R_STAMMDATEN_AENDERN",
         "Sie haben nicht das Recht, die Stammdaten zu ändern"},
    };
    const QString vorher = zustand();
    // Pins the starting state to literal values. Without it, a fixture that stored nothing would
    // let the comparisons in the loop pass without proving anything.
    EXPECT_EQ(vorher, "60000 59500 0 ALT-1 Alt");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.args.join(' ').toStdString() + " / " + f.recht);
        // The right is a column name, which SQL does not accept as a parameter, so it is put into
        // the statement text.
        FB_OK(db.privat().execute(QStringLiteral("UPDATE SYSTEMPRV SET %1 = 'N'").arg(f.recht)));
        const Lauf l = cli(f.args);
        EXPECT_EQ(l.rc, 2) << l.fehler.toStdString();
        EXPECT_EQ(l.fehler, QString::fromUtf8(f.meldung) + " (" + f.recht + ").\n");
        EXPECT_TRUE(l.aus.isEmpty()) << l.aus.toStdString();
        EXPECT_EQ(zustand(), vorher);
        // Granted again so that the next case is refused for its own right and not for this one.
        // The checks above are EXPECTs, so a failing one still lets the loop get here.
        FB_OK(db.privat().execute(QStringLiteral("UPDATE SYSTEMPRV SET %1 = 'J'").arg(f.recht)));
    }
}

// Only booking needs a right to change: the check of a statement and the
// listing of due dates run with the viewing rights alone.
TEST_F(CliRechteTest, ViewingNeedsNoRightToChange) {
    // Takes away just the rights to change; the viewing rights keep the values they had.
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET R_STAMMDATEN_AENDERN = 'N', "
                              "R_VARKOSTEN_AENDERN = 'N', R_TERMINE_AENDERN = 'N'"));
    // The same statement as in the refused imports above, but checked instead of booked, so it has
    // to end with 0.
    const Lauf pruefen = cli({"import", "--datei", statement, "--pruefen"});
    EXPECT_EQ(pruefen.rc, 0) << pruefen.fehler.toStdString();
    const Lauf termine = cli({"termine", "--zaehlen"});
    EXPECT_EQ(termine.rc, 0) << termine.fehler.toStdString();
    // Exactly 1, so A-1 and the stale row ALT-1 are not both counted.
    EXPECT_EQ(termine.aus.trimmed(), "1");
    const Lauf kosten = cli({"kosten", "--jahr", "2024", "--json"});
    EXPECT_EQ(kosten.rc, 0) << kosten.fehler.toStdString();
}

} // namespace
