// fuhrpark-cli obeys the workstation's rights as the windows do: a command
// that needs a right the workstation lacks says so, ends with code 2 and
// leaves everything as it was.

#include "reports/Rechtebedarf.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Lauf = CliLauf;

// One vehicle with an odometer slot, a fuel-card configuration and a
// statement with one bookable row, and a stale row in the due-date work
// table: what each command would change if it ran.
class CliRechteTest : public ::testing::Test {
protected:
    // The values are chosen so that a command that gets past its check leaves a trace: the
    // statement carries 61000 km against the stored 59500, and its goods group 10 matches
    // WARENGRUPPE1, so both kinds of booking have something to write.
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        FB_OK(db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, KMSTAND, TERMIN1, "
                                 "POOLFAHRZEUG) VALUES ('A-1', 59500, '60000', 'J')"));
        FB_OK(db.haupt().execute("INSERT INTO FAHRER (NUMMER, NAME) VALUES (1, 'Ott')"));
        // The column names given here have to match the header line of KARTE.csv below, otherwise
        // the import could not find its fields.
        FB_OK(db.haupt().execute(
            "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, FELDTRENNER, "
            "FELDBEGRENZERZEICHEN, WARENGRUPPE1, VARKOSTEN1, FELDNAME_KENNZEICHEN, "
            "FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, FELDNAME_BELEGNUMMER, "
            "FELDNAME_ARTIKELBEZEICHNUNG, FELDNAME_WARENGRUPPENSCHLUESSEL, FELDNAME_MENGE, "
            "FELDNAME_NETTOWARENWERT, FELDNAME_UMSATZSTEUERBETRAG, FELDNAME_BRUTTOWARENWERT) "
            "VALUES ('KARTE', 'csv', ';', '\"', '10', '2', 'Kennzeichen', 'Datum', 'Km', "
            "'Beleg', 'Artikel', 'WG', 'Menge', 'Netto', 'USt', 'Brutto')"));
        FB_OK(db.haupt().execute("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'KARTE'"));
        // The four ALT rows sit in work tables of the private database. They belong to no vehicle
        // or driver in the main database, so a command that refills such a table would make them
        // disappear.
        FB_OK(db.privat().execute("INSERT INTO TERMINE (KENNZEICHEN) VALUES ('ALT-1')"));
        FB_OK(
            db.privat().execute("INSERT INTO FAHRER_FAELLIGETERMINE (FAHRER_NAME) VALUES ('Alt')"));
        FB_OK(db.privat().execute("INSERT INTO FUHRPARKAUSWERTUNG (KENNZEICHEN) VALUES ('ALT-2')"));
        FB_OK(db.privat().execute("INSERT INTO FREIE_FAHRZEUGE (KENNZEICHEN) VALUES ('ALT-3')"));
        statement =
            testutil::writeFile(dir.filePath("KARTE.csv"),
                                "Kennzeichen;Datum;Km;Beleg;Artikel;WG;Menge;Netto;USt;Brutto\r\n"
                                "A-1;02.05.2024;61000;B1;Diesel;10;40,00;50,00;9,50;59,50\r\n");
    }

    // Both attachments are closed before the program runs on the same files and opened anew
    // afterwards. Nothing bound to the old connections may be kept across a call, and queries made
    // after it see what the program committed. The private database is attached with the Win1252
    // character set, as its texts need.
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
        // Joins eight values into one string so that a single comparison covers both databases.
        // The order is due date, odometer, number of costs, the four work tables and number of
        // bookings; after SetUp it reads "60000 59500 0 ALT-1 Alt ALT-2 ALT-3 0". The first two
        // queries have no WHERE clause and rely on there being one vehicle.
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
            .arg(fb::queryValue(db.haupt(), "SELECT TERMIN1 FROM STAMMDATEN").toString())
            .arg(fb::queryValue(db.haupt(), "SELECT KMSTAND FROM STAMMDATEN").toInt())
            .arg(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM VARKOSTEN").toInt())
            .arg(fb::queryValue(db.privat(), "SELECT LIST(KENNZEICHEN) FROM TERMINE").toString())
            .arg(fb::queryValue(db.privat(), "SELECT LIST(FAHRER_NAME) FROM FAHRER_FAELLIGETERMINE")
                     .toString())
            .arg(fb::queryValue(db.privat(), "SELECT LIST(KENNZEICHEN) FROM FUHRPARKAUSWERTUNG")
                     .toString())
            .arg(fb::queryValue(db.privat(), "SELECT LIST(KENNZEICHEN) FROM FREIE_FAHRZEUGE")
                     .toString())
            .arg(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM DISPOSITION").toInt());
    }

    TestDatenbanken db;
    QTemporaryDir dir;
    // Path of the fuel-card statement, known only after SetUp has written the file.
    QString statement;
};

TEST_F(CliRechteTest, EachCommandNeedsTheRightOfItsWindow) {
    struct Fall {
        QStringList args;
        const char* recht;
        const char* meldung;
    };
    // fortschreiben appears twice because it needs two rights, and lacking either one must stop it
    // with that right's own message.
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
    // Fixes the starting point with literal values; without it, a setup that inserted nothing
    // could still compare equal before and after.
    EXPECT_EQ(vorher, "60000 59500 0 ALT-1 Alt ALT-2 ALT-3 0");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.args.join(' ').toStdString() + " / " + f.recht);
        FB_OK(db.privat().execute(QStringLiteral("UPDATE SYSTEMPRV SET %1 = 'N'").arg(f.recht)));
        const Lauf l = cli(f.args);
        EXPECT_EQ(l.rc, 2) << l.fehler.toStdString();
        // The whole error output is compared, so a second message or a line of progress would fail
        // the case as well.
        EXPECT_EQ(l.fehler, QString::fromUtf8(f.meldung) + " (" + f.recht + ").\n");
        EXPECT_TRUE(l.aus.isEmpty()) << l.aus.toStdString();
        EXPECT_EQ(zustand(), vorher);
        // The right is given back at the end of the round, so that the next case lacks exactly one
        // right and its message can be attributed to it.
        FB_OK(db.privat().execute(QStringLiteral("UPDATE SYSTEMPRV SET %1 = 'J'").arg(f.recht)));
    }
}

// Only booking needs a right to change: the check of a statement and the
// listing of due dates run with the viewing rights alone.
TEST_F(CliRechteTest, ViewingNeedsNoRightToChange) {
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET R_STAMMDATEN_AENDERN = 'N', "
                              "R_VARKOSTEN_AENDERN = 'N', R_TERMINE_AENDERN = 'N'"));
    const Lauf pruefen = cli({"import", "--datei", statement, "--pruefen"});
    EXPECT_EQ(pruefen.rc, 0) << pruefen.fehler.toStdString();
    const Lauf termine = cli({"termine", "--zaehlen"});
    EXPECT_EQ(termine.rc, 0) << termine.fehler.toStdString();
    // The single vehicle has one due date set, so the count printed is 1.
    EXPECT_EQ(termine.aus.trimmed(), "1");
    const Lauf kosten = cli({"kosten", "--jahr", "2024", "--json"});
    EXPECT_EQ(kosten.rc, 0) << kosten.fehler.toStdString();
}

// A call of each row of the rights table, with what the command needs
// besides; its output goes into the test's folder.
QStringList aufruf(const Rechtebedarf& r, const QString& statement, const QString& ziel) {
    // Builds the smallest complete call for a row of the table. The arguments have to be valid,
    // since a wrong call also ends with code 2 and would hide whether the right was checked. A
    // command unknown here gives an empty list, which the caller treats as a failure.
    const QString befehl = QString::fromUtf8(r.befehl);
    if (befehl == "init-db" || befehl == "info" || befehl == "termine" ||
        befehl == "fahrertermine" || befehl == "fahrzeuge" || befehl == "kmpruefung" ||
        befehl == "faellig" || befehl == "prognose")
        return {befehl};
    if (befehl == "demo")
        return {befehl, "--fahrzeuge", "1"};
    if (befehl == "kalender")
        return {befehl, "--ics", ziel};
    // A trial run against the local machine, so that no mail leaves the test even when the command
    // is allowed to go on.
    if (befehl == "erinnern")
        return {befehl,         "--probelauf",
                "--server",     "127.0.0.1",
                "--sicherheit", "keine",
                "--von",        "fuhrpark@firma.example",
                "--an",         "leitung@firma.example"};
    if (befehl == "csv")
        return {befehl, statement};
    if (befehl == "fortschreiben")
        return {befehl, "A-1", "TERMIN1"};
    if (befehl == "kosten")
        return {befehl, "--jahr", "2024"};
    if (befehl == "fahrzeugkosten")
        return {befehl, "A-1", "--jahr", "2024"};
    if (befehl == "buchen")
        return {befehl, "A-1", "--von", "01.06.2030 08:00", "--bis", "01.06.2030 10:00"};
    if (befehl == "frei")
        return {befehl, "--von", "01.06.2030"};
    // The row's choice is itself the option: pruefen becomes --pruefen.
    if (befehl == "import")
        return {befehl, "--datei", statement, "--" + r.wahl};
    if (befehl == "export")
        return {befehl, "--daten", r.wahl, "--format", "xml", "--datei", ziel};
    if (befehl == "bericht") {
        QStringList args{befehl, r.wahl, "--pdf", ziel};
        // The catalogue entry tells which further arguments a report needs. An unknown name
        // returns an empty list and so fails the caller's check instead of running a broken call.
        const Berichtsart* art = berichtsartNachName(r.wahl);
        if (!art)
            return {};
        // Reports differ in what they are about: kinds 1, 2 and 7 to 9 take a vehicle, 1 also a
        // due date, 3 a driver, and 4, 5 and 7 to 9 a year. Kind 7 thus gets --kennzeichen A-1
        // --jahr 2024, and kind 6 only its PDF target.
        if (art->art == 1 || art->art == 2 || (art->art >= 7 && art->art <= 9))
            args << "--kennzeichen"
                 << "A-1";
        if (art->art == 1)
            args << "--termin"
                 << "TERMIN1";
        if (art->art == 3)
            args << "--fahrer"
                 << "1";
        if (art->art == 4 || art->art == 5 || (art->art >= 7 && art->art <= 9))
            args << "--jahr"
                 << "2024";
        return args;
    }
    return {};
}

// Each right of each row of the table, taken away alone, refuses the
// command with that right's message before it writes anything; a row that
// needs no right runs with every right taken away.
TEST_F(CliRechteTest, EveryRowOfTheRightsTableHolds) {
    // Taken once for the whole loop. A row that needs no right really runs, so it has to leave
    // these eight values alone or later comparisons would fail.
    const QString vorher = zustand();
    const QString ziel = dir.filePath("ziel.out");
    QStringList alle;
    // arg fills the lowest marker first, so the column name replaces %1 and '%2' stays. After
    // joining, one further arg("N") or arg("J") replaces every remaining %2 and sets all columns
    // at once.
    for (const Rechtsangabe& a : AlleRechte())
        alle << QStringLiteral("%1 = '%2'").arg(QLatin1String(a.spalte));
    for (const Rechtebedarf& r : Rechtetabelle()) {
        const QStringList args = aufruf(r, statement, ziel);
        SCOPED_TRACE(args.join(' ').toStdString());
        // A row added to the table without a call in aufruf stops the test here instead of going
        // unchecked.
        ASSERT_FALSE(args.isEmpty()) << "no call for " << r.befehl << " " << r.wahl.toStdString();
        if (r.rechte.empty()) {
            FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET " + alle.join(", ").arg("N")));
            const Lauf l = cli(args);
            // Only the missing refusal is checked, not the exit code, because the command may end
            // with an error for reasons that have nothing to do with rights.
            EXPECT_FALSE(l.fehler.contains("nicht das Recht")) << l.fehler.toStdString();
            // The command may have written its output. A file left behind would make the check
            // that ziel does not exist fail for a later row.
            QFile::remove(ziel);
            FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET " + alle.join(", ").arg("J")));
            continue;
        }
        // Rights that guard parts of the output refuse only all together,
        // with each one's message.
        if (r.jeTeil) {
            // With only some of these rights missing the command still has parts to show, so they
            // are taken away together. The expected messages are joined in the order of r.rechte,
            // one line each, which also fixes the order in which the program reports them.
            QStringList ohne;
            std::string meldungen;
            for (const Recht recht : r.rechte) {
                const Rechtsangabe& a = RechtAngabe(recht);
                ohne << QStringLiteral("%1 = '%2'").arg(QLatin1String(a.spalte));
                meldungen += (a.verweigerung + " (" + a.spalte + ").\n").toStdString();
            }
            FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET " + ohne.join(", ").arg("N")));
            const Lauf l = cli(args);
            EXPECT_EQ(l.rc, 2) << l.fehler.toStdString();
            EXPECT_EQ(l.fehler.toStdString(), meldungen);
            EXPECT_TRUE(l.aus.isEmpty()) << l.aus.toStdString();
            EXPECT_EQ(zustand().toStdString(), vorher.toStdString());
            FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET " + ohne.join(", ").arg("J")));
            continue;
        }
        // One right at a time is missing while the others are granted, so a right listed in the
        // table but not checked by the program shows up as a command that runs.
        for (const Recht recht : r.rechte) {
            const Rechtsangabe& a = RechtAngabe(recht);
            SCOPED_TRACE(a.spalte);
            FB_OK(db.privat().execute(
                QStringLiteral("UPDATE SYSTEMPRV SET %1 = 'N'").arg(QLatin1String(a.spalte))));
            const Lauf l = cli(args);
            EXPECT_EQ(l.rc, 2) << l.fehler.toStdString();
            EXPECT_EQ(l.fehler.toStdString(),
                      (a.verweigerung + " (" + a.spalte + ").\n").toStdString());
            EXPECT_TRUE(l.aus.isEmpty()) << l.aus.toStdString();
            EXPECT_EQ(zustand().toStdString(), vorher.toStdString());
            // An output file must not even be created before the rights are checked.
            EXPECT_FALSE(QFile::exists(ziel));
            FB_OK(db.privat().execute(
                QStringLiteral("UPDATE SYSTEMPRV SET %1 = 'J'").arg(QLatin1String(a.spalte))));
        }
    }
}

// The table knows every command, every report, every data choice of the
// export and every mode of the import, and nothing else.
TEST(RightsTable, CoversEveryCommandAndChoice) {
    // The commands as the overview lists them.
    const CliLauf hilfe = cliAusfuehren({"--help"});
    ASSERT_EQ(hilfe.rc, 0);
    static const QRegularExpression zeile(QStringLiteral("^  (\\S+) "));
    QStringList befehle;
    for (const QString& l : hilfe.aus.split(QLatin1Char('\n')))
        if (const auto m = zeile.match(l); m.hasMatch())
            befehle << m.captured(1);
    // Guards against an empty pass: if the layout of the overview changed, the pattern would match
    // nothing and the loop over the commands would check nothing.
    ASSERT_GE(befehle.size(), 15) << hilfe.aus.toStdString();
    // This direction finds commands without a row; the loop after it finds rows whose command does
    // not exist.
    for (const QString& b : befehle)
        EXPECT_NE(std::find_if(Rechtetabelle().begin(), Rechtetabelle().end(),
                               [&](const Rechtebedarf& r) { return b == QLatin1String(r.befehl); }),
                  Rechtetabelle().end())
            << b.toStdString();
    for (const Rechtebedarf& r : Rechtetabelle()) {
        EXPECT_TRUE(befehle.contains(QLatin1String(r.befehl))) << r.befehl;
        // befehl is a plain C string, so std::string is needed to compare the characters and not
        // the pointers. Just these three commands have a choice, and their rows must name it.
        const bool mitWahl = r.befehl == std::string("bericht") ||
                             r.befehl == std::string("export") || r.befehl == std::string("import");
        EXPECT_EQ(r.wahl.isEmpty(), !mitWahl) << r.befehl << " " << r.wahl.toStdString();
        // The address is compared, not the content. A second row with the same command and choice
        // could never be found by the search and fails here, and the table has to stay in one
        // place between calls.
        EXPECT_EQ(RechtebedarfSuchen(QString::fromUtf8(r.befehl), r.wahl), &r)
            << r.befehl << " " << r.wahl.toStdString();
    }
    // Reports and export data come from their own catalogues, so a new entry there without a row
    // in the rights table is noticed here.
    for (const Berichtsart& art : berichtskatalog())
        EXPECT_NE(RechtebedarfSuchen("bericht", Berichtswahl(art)), nullptr) << art.art;
    for (const auto& d : exportdatenarten())
        EXPECT_NE(RechtebedarfSuchen("export", Exportwahl(d.daten)), nullptr) << d.eintrag;
    for (const char* modus : {"pruefen", "km-buchen", "kosten-buchen"})
        EXPECT_NE(RechtebedarfSuchen("import", modus), nullptr) << modus;
    // The windows' rule for the export: a page's data only with its right.
    Arbeitsplatzrechte ohne;
    // The other rights keep their default values, which allow the two exports checked last; only
    // the disposition data is withheld.
    ohne.DispoSehen = false;
    EXPECT_FALSE(ExportErlaubt(Exportdaten::FahrzeugDisposition, ohne));
    EXPECT_TRUE(ExportErlaubt(Exportdaten::FahrzeugStammdaten, ohne));
    EXPECT_TRUE(ExportErlaubt(Exportdaten::FahrzeugHistorie, ohne));
}

} // namespace
