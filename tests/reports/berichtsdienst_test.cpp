/*
 * Tests the way from a report request to its output, once through the service and once through the
 * command line. The service tests give it an output that merely records the jobs, so that the
 * chosen target, the project, the data and the variables can be inspected without a window or a
 * printer. The command line tests run fuhrpark-cli on prepared databases and compare exit code,
 * messages and the text form of the report, in part with golden files. One test joins both ways
 * and demands the same text for all ten kinds of report. Both fixtures use a temporary working
 * folder, where a project file takes precedence over the delivered one.
 */
#include "Berichtstest.h"
#include "base/Format.h"
#include "base/Fortschritt.h"
#include "costs/Kostendaten.h"
#include "reports/Berichtsausgabe.h"
#include "reports/Berichtsrenderer.h"
#include "reports/Berichtsvorbereitung.h"
#include "support/Kommandozeile.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records what the service handed over.
class Aufzeichnung : public Berichtsausgabe {
public:
    // The job is copied into the list, so a test can look at it, and at what later calls leave
    // untouched, after the service has returned.
    void vorschau(const Berichtsjob& job) override { auftraege.push_back({"vorschau", job}); }
    // Printing with and without the options dialog gets different names, so that the tests can
    // tell which was asked for.
    void drucken(const Berichtsjob& job, bool optionen) override {
        auftraege.push_back({optionen ? "drucken mit Optionen" : "drucken", job});
    }
    void designer(const Berichtsjob& job) override { auftraege.push_back({"designer", job}); }
    std::vector<std::pair<std::string, Berichtsjob>> auftraege;
};

// Two vehicles in fresh databases, an empty working folder and a service that writes into the
// recorder. The tests read the recorder afterwards.
class ReportService : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because setting a report needs fonts, and with them an application object.
        schriftenBereitstellen();
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        for (const char* kz : {"B-R 1", "B-R 2"})
            FB_OK(db.haupt().execute(
                QStringLiteral("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, FREIFELD1) "
                               "VALUES (:K, :I, 'blau')"),
                {{QStringLiteral("K"), QString::fromUtf8(kz)},
                 {QStringLiteral("I"), QStringLiteral("Info %1").arg(QString::fromUtf8(kz))}}));
        // Index 0 belongs to free field 1: the caption comes out as the variable
        // STAMMDATEN_FREIFELD1.
        angaben.stammdatenFreifelder[0] = QStringLiteral("Lackfarbe");
    }
    TestDatenbanken db;
    QTemporaryDir arbeit;
    Aufzeichnung ausgabe;
    Berichtsangaben angaben;
    // Has to be the last member: its initialiser takes db, ausgabe and arbeit, which must be built
    // before it and outlive it.
    Berichtsdienst dienst{db.haupt(), db.privat(), ausgabe, Berichtsorte{arbeit.path(), {}}};
};

// Leaves the statement empty and passes just the plate as P1; the data sheet, report 2, then
// brings its own query and finds one row.
Berichtsquelle kennzeichen(const char* kz) {
    return {{}, {{QStringLiteral("P1"), QString::fromUtf8(kz)}}};
}

} // namespace

// The second argument is the target: 0 is the preview, 1 the printer. The third opens the designer
// and wins over the target, as the last of the three calls shows.
TEST_F(ReportService, DestinationAndDesignerChooseTheOutput) {
    dienst.ReportAusgeben(2, 0, false, kennzeichen("B-R 1"), angaben);
    dienst.ReportAusgeben(2, 1, false, kennzeichen("B-R 1"), angaben);
    dienst.ReportAusgeben(2, 1, true, kennzeichen("B-R 1"), angaben);
    ASSERT_EQ(ausgabe.auftraege.size(), 3u);
    EXPECT_EQ(ausgabe.auftraege[0].first, "vorschau");
    EXPECT_EQ(ausgabe.auftraege[1].first, "drucken mit Optionen");
    EXPECT_EQ(ausgabe.auftraege[2].first, "designer");
    const Berichtsjob& job = ausgabe.auftraege[2].second;
    EXPECT_EQ(job.auftrag.titel, QStringLiteral("Fahrzeug-Stammdaten"));
    // Nothing lies in the working folder yet, so the project is loaded from the built-in
    // resources. The path for saving points into the working folder all the same, so that a change
    // becomes the user's own copy.
    EXPECT_EQ(job.projektpfad, QStringLiteral(":/berichte/Stammdaten.lst"));
    EXPECT_EQ(job.speicherpfad, QDir(arbeit.path()).filePath(QStringLiteral("Stammdaten.lst")));
    EXPECT_EQ(job.daten.zeilenanzahl(), 1);
    EXPECT_TRUE(job.daten.hatFeld(QStringLiteral("MEMO")));
    EXPECT_EQ(job.variablen.wert(QStringLiteral("STAMMDATEN_FREIFELD1")),
              QStringLiteral("Lackfarbe"));
    // Columns of the record are offered as variables too, beside the captions from the settings.
    EXPECT_EQ(job.variablen.wert(QStringLiteral("INFO")), QStringLiteral("Info B-R 1"));
    const QString text = dokumentAlsText(job.setzen());
    EXPECT_TRUE(text.contains(QStringLiteral("Lackfarbe: | blau"))) << text.toStdString();
    // Counts the queries still open for printing. It has to be back at zero after each job,
    // whether it succeeded or failed.
    EXPECT_EQ(dienst.offeneDruckabfragen(), 0);
}

TEST_F(ReportService, EveryJobUsesItsOwnCopyOfStatementAndParameters) {
    Berichtsquelle q = kennzeichen("B-R 1");
    dienst.ReportAusgeben(2, 0, false, q, angaben);
    // Changes the caller's object after the first job was handed over. If the job referred to it,
    // the first report would now show B-R 2 as well.
    q.parameter.front().second = QStringLiteral("B-R 2");
    dienst.ReportAusgeben(2, 0, false, q, angaben);
    ASSERT_EQ(ausgabe.auftraege.size(), 2u);
    // Works on a copy of the data source, since opening it and stepping to a row change its
    // position and the job is const.
    auto kz = [](const Berichtsjob& j) {
        Tabellendatenquelle d = j.daten;
        d.oeffnen();
        d.naechster();
        return d.wert(QStringLiteral("KENNZEICHEN")).toString();
    };
    EXPECT_EQ(kz(ausgabe.auftraege[0].second), QStringLiteral("B-R 1"));
    EXPECT_EQ(kz(ausgabe.auftraege[1].second), QStringLiteral("B-R 2"));
    EXPECT_EQ(ausgabe.auftraege[0].second.auftrag.parameter.front().second.toString(),
              QStringLiteral("B-R 1"));
}

TEST_F(ReportService, ListReportsPrintInTheCallersSortOrder) {
    FB_OK(db.privat().execute(
        QStringLiteral("INSERT INTO TERMINE (KENNZEICHEN, INFO, KMSTAND) VALUES ('A-1', 'x', 1)")));
    FB_OK(db.privat().execute(
        QStringLiteral("INSERT INTO TERMINE (KENNZEICHEN, INFO, KMSTAND) VALUES ('Z-9', 'y', 2)")));
    // Descending by KMSTAND puts Z-9 with 2 before A-1 with 1, the reverse of the order by plate
    // and of insertion. A report that sorted for itself would be noticed.
    dienst.ReportAusgeben(
        6, 0, false, {QStringLiteral("SELECT * FROM TERMINE ORDER BY KMSTAND DESC"), {}}, angaben);
    ASSERT_EQ(ausgabe.auftraege.size(), 1u);
    const QString text = dokumentAlsText(ausgabe.auftraege[0].second.setzen());
    EXPECT_LT(text.indexOf(QStringLiteral("Z-9")), text.indexOf(QStringLiteral("A-1")));
}

TEST_F(ReportService, PrintQueryIsClosedAfterAFailure) {
    // The table does not exist, so the database raises the error while the print query is being
    // opened; the service has to tidy up before passing it on.
    EXPECT_THROW(dienst.ReportAusgeben(2, 0, false,
                                       {QStringLiteral("SELECT * FROM GIBTESNICHT"), {}}, angaben),
                 fb::Error);
    EXPECT_EQ(dienst.offeneDruckabfragen(), 0);
    EXPECT_TRUE(ausgabe.auftraege.empty());
    // Kinds run from 1 to 10. An unknown one is reported as an error of the report and not of the
    // database.
    EXPECT_THROW(dienst.ReportAusgeben(11, 0, false, {}, angaben), Berichtsfehler);
}

TEST_F(ReportService, BrokenProjectInTheWorkingFolderStopsTheJobWithAMessage) {
    QFile f(QDir(arbeit.path()).filePath(QStringLiteral("Stammdaten.lst")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein Projekt");
    f.close();
    // Caught by hand, because EXPECT_THROW alone could not look at the message.
    try {
        dienst.ReportAusgeben(2, 0, false, kennzeichen("B-R 1"), angaben);
        FAIL() << "no error";
    } catch (const Berichtsfehler& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("kein Berichtsprojekt")))
            << e.text().toStdString();
    }
    EXPECT_TRUE(ausgabe.auftraege.empty());
    EXPECT_EQ(dienst.offeneDruckabfragen(), 0);
}

TEST_F(ReportService, ABrokenProjectOpensTheDesignerOnTheDeliveredDefault) {
    const QString datei = QDir(arbeit.path()).filePath(QStringLiteral("Stammdaten.lst"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Starts like a real project and then breaks off, so it fails as JSON and not because the
    // format is missing.
    f.write("{\"format\": \"tevano-bericht\", kaputt");
    f.close();
    // With the designer asked for, a broken project is no reason to stop: the user needs it to
    // repair the file. The same kind of file stops a preview in the test above.
    dienst.ReportAusgeben(2, 0, true, kennzeichen("B-R 1"), angaben);
    ASSERT_EQ(ausgabe.auftraege.size(), 1u);
    EXPECT_EQ(ausgabe.auftraege[0].first, "designer");
    const Berichtsjob& job = ausgabe.auftraege[0].second;
    EXPECT_EQ(job.projekt, *standardprojekt(QStringLiteral("Stammdaten.lst"), nullptr));
    // Saving replaces the broken copy; the message says which file it is.
    EXPECT_EQ(job.speicherpfad, datei);
    // The message shows the path with the platform's own separators, so the expected path has to
    // be converted as well.
    EXPECT_TRUE(job.projektfehler.contains(QDir::toNativeSeparators(datei)))
        << job.projektfehler.toStdString();
    // The file itself is left as it is until the user saves.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("kaputt"));
    EXPECT_EQ(dienst.offeneDruckabfragen(), 0);
}

TEST_F(ReportService, AProjectThatCannotFitItsPageIsRefusedOrOpenedInTheDesigner) {
    // A5 with 100 mm on every side.
    Berichtsprojekt p = *standardprojekt(QStringLiteral("Stammdaten.lst"), nullptr);
    p.seitenformat = QStringLiteral("A5");
    // A5 is 148 mm wide and 210 mm high. Margins of 100 mm on both sides need 200 mm, which leaves
    // no width at all and 10 mm of height.
    p.randLinks = p.randOben = p.randRechts = p.randUnten = 100;
    const QString datei = QDir(arbeit.path()).filePath(QStringLiteral("Stammdaten.lst"));
    QString fehler;
    ASSERT_TRUE(projektSpeichern(p, datei, &fehler)) << fehler.toStdString();
    // Preview and printer both have to refuse, and each message must name the file and the margins
    // as the reason.
    for (const int ziel : {0, 1}) {
        try {
            dienst.ReportAusgeben(2, ziel, false, kennzeichen("B-R 1"), angaben);
            ADD_FAILURE() << "no error";
        } catch (const Berichtsfehler& e) {
            EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(datei)))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("Ränder"))) << e.text().toStdString();
        }
    }
    EXPECT_TRUE(ausgabe.auftraege.empty());
    // The designer opens on it, so that the margins can be mended.
    dienst.ReportAusgeben(2, 0, true, kennzeichen("B-R 1"), angaben);
    ASSERT_EQ(ausgabe.auftraege.size(), 1u);
    // Unlike a file that cannot be read, this project is well formed, so the designer gets it as
    // saved and not the delivered default.
    EXPECT_EQ(ausgabe.auftraege[0].second.projekt, p);
    EXPECT_FALSE(ausgabe.auftraege[0].second.projektfehler.isEmpty());
}

// The command line: same engine, a PDF as output.
namespace {

using Aufruf = CliLauf;

class ReportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        schriftenBereitstellen();
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        // One free field and one driver date get a name, the second driver date an empty one. The
        // tests of captions rely on this: named fields show their name, the others a numbered
        // default.
        FB_OK(db.haupt().execute(QStringLiteral(
            "UPDATE SYSTEM SET NAME_FREIFELD1 = 'Lackfarbe', NAME_FAHRERTERMINBEZ1 = "
            "'Führerscheinkontrolle', NAME_FAHRERTERMINBEZ2 = ''")));
        // Dates are stored as text in German form and the purchase price has one decimal, so the
        // sheet has to format the amount but can take the date as it stands.
        FB_OK(db.haupt().execute(QStringLiteral(
            "INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, HERSTELLER, TYP, KMSTAND, KAUFDATUM, "
            "ANSCHAFFUNGSWERT, FREIFELD1, MEMO, FAHRZEUG_AKTIV) VALUES ('B-GO 1', 'Dienstwagen', "
            "'VW', 'Passat Variant', 123456, '15.03.2021', 38990.5, 'silber', 'Zweitschlüssel im "
            "Tresor.', 'J')")));
        FB_OK(kostendaten::fahrzeug(db.haupt(), kostendaten::Fahrzeug("M-GO 2")));
        // The amounts are chosen for the formatting in the golden files: three decimals that need
        // rounding, a million that needs thousands points, and a single hundredth.
        FB_OK(kostendaten::kosten(db.haupt(), "B-GO 1", QDate(2024, 1, 10), 10000, "Benzin",
                                  1234.567, 40));
        FB_OK(kostendaten::kosten(db.haupt(), "B-GO 1", QDate(2024, 12, 1), 11000, "Benzin", 100,
                                  10));
        FB_OK(kostendaten::kosten(db.haupt(), "M-GO 2", QDate(2024, 6, 1), 500, "Diesel", 1000000,
                                  20.5));
        FB_OK(
            kostendaten::kosten(db.haupt(), "M-GO 2", QDate(2024, 7, 1), 1500, "Diesel", 0.01, 1));
        // Driver 7 has two dates that are long past, driver 3 one that lies far ahead. That gives
        // the list of driver dates both sides of its limit.
        FB_OK(db.haupt().execute(QStringLiteral(
            "INSERT INTO FAHRER (NUMMER, NAME, VORNAME, GUELTIGBIS1, BESCHRAENKUNGEN1, "
            "GUELTIGBIS2) VALUES (7, 'Huber', 'Anna', '01.02.2020', 'Brille', '31.12.2019')")));
        FB_OK(db.haupt().execute(QStringLiteral(
            "INSERT INTO FAHRER (NUMMER, NAME, GUELTIGBIS1) VALUES (3, 'Adam', '01.01.2099')")));
        // The fixture lets go of both databases before the command runs. A test that needs them
        // again attaches for itself and closes that connection before it calls cli().
        db.haupt().close();
        db.privat().close();
    }

    // The temporary folder is the working folder of the command: project files put there are used,
    // and a relative target such as x.pdf refers to it.
    Aufruf cli(const QStringList& args) {
        return cliAusfuehren(args, db.oeffentlich(), arbeit.path());
    }

    // The text form of a report made through the command line, compared with
    // its golden file (today's date written as <HEUTE>).
    void golden(const QStringList& args, const QString& name) {
        const QString text = arbeit.filePath(name + QStringLiteral(".txt"));
        // Asks for the text and the PDF in one call. The text is compared; the PDF merely has to
        // be written without an error.
        const Aufruf a =
            cli(QStringList(args) << QStringLiteral("--text") << text << QStringLiteral("--pdf")
                                  << arbeit.filePath(name + QStringLiteral(".pdf")));
        ASSERT_EQ(a.rc, 0) << a.fehler.toStdString();
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString ist = QString::fromUtf8(f.readAll());
        // Without this the golden file would be right for one day. Any other value equal to
        // today's date is replaced too, so the test data keeps to fixed dates.
        ist.replace(KurzesDatum(QDate::currentDate()), QStringLiteral("<HEUTE>"));
        const QString pfad = QStringLiteral(FUHRPARK_SOURCE_DIR "/../tests/reports/golden/") +
                             name + QStringLiteral(".txt");
        // With this variable set, the golden file is rewritten from the current output and then
        // compared with itself. Such a run passes whatever the report looks like, so the changed
        // file has to be read before it is kept.
        if (qEnvironmentVariableIsSet("FUHRPARK_GOLDEN_NEU")) {
            // Closed at the end of this block, which flushes it before the same file is opened for
            // reading below.
            QFile g(pfad);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.write(ist.toUtf8());
        }
        QFile g(pfad);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << pfad.toStdString();
        // Compared as std::string, since GoogleTest prints that as readable text, line by line,
        // where they differ.
        EXPECT_EQ(ist.toStdString(), QString::fromUtf8(g.readAll()).toStdString());
    }

    TestDatenbanken db;
    QTemporaryDir arbeit;
};

} // namespace

TEST_F(ReportCommand, WrongCallsExitWithTwoAndAGermanMessage) {
    // Each row has one mistake: a missing or unknown name, a missing target, a missing or unusable
    // option. The last row gives --pdf without a value; its empty text matches any message, so the
    // exit code and the usage line decide there.
    const struct {
        QStringList args;
        const char* meldung;
    } faelle[] = {
        {{"bericht"}, "Der Name des Berichts fehlt."},
        {{"bericht", "Kalender", "--pdf", "x.pdf"}, "Unbekannter Bericht: Kalender"},
        {{"bericht", "Termine"}, "Die Zieldatei (--pdf) fehlt."},
        {{"bericht", "Stammdaten.lst", "--pdf", "x.pdf"}, "Das Kennzeichen (--kennzeichen) fehlt."},
        {{"bericht", "Fuhrparkkosten", "--pdf", "x.pdf"}, "Das Jahr (--jahr) fehlt."},
        {{"bericht", "Fahrer-Stammdaten", "--pdf", "x.pdf"}, "Die Fahrernummer"},
        {{"bericht", "Fahrer-Termine", "--tage", "viele", "--pdf", "x.pdf"}, "Vorwarnzeit"},
        {{"bericht", "Termine", "--pdf"}, ""},
    };
    for (const auto& f : faelle) {
        const Aufruf a = cli(f.args);
        EXPECT_EQ(a.rc, 2) << f.args.join(' ').toStdString();
        EXPECT_TRUE(a.fehler.contains(QString::fromUtf8(f.meldung))) << a.fehler.toStdString();
        // Every wrong call also gets the usage line, whatever the mistake was.
        EXPECT_TRUE(a.fehler.contains(QStringLiteral("Aufruf: fuhrpark-cli bericht")));
    }
    // None of the refused calls may have started to write its target.
    EXPECT_FALSE(QFile::exists(arbeit.filePath(QStringLiteral("x.pdf"))));
}

TEST_F(ReportCommand, DueDateReportIsWrittenAsPdf) {
    const QString pdf = arbeit.filePath(QStringLiteral("termine.pdf"));
    const Aufruf a = cli({"bericht", "Termine", "--pdf", pdf});
    ASSERT_EQ(a.rc, 0) << a.fehler.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The fixed beginning of a PDF file, enough to tell it from an empty or a text file.
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    EXPECT_TRUE(a.aus.contains(QStringLiteral("Termine: 1 Seite(n)")));
}

// A PDF alone is written straight from the report's query, page by page;
// with a comparison form beside it, from the whole document. Both PDFs
// carry the same pages and the same text.
TEST_F(ReportCommand, APdfWrittenFromTheQueryEqualsTheOneFromTheDocument) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The tool belongs to the system and not to the build. Where it is missing, the test is
    // skipped and not failed.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) fehlt";
    // "-layout" keeps the position of the text on the page, so a shifted column shows up as a
    // difference, and "-" sends the result to standard output.
    auto text = [&](const QString& pdf) {
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // A selection of different shapes: lists, tables with computed costs and a sheet for a single
    // vehicle.
    const QStringList faelle[] = {
        {"Termine"},
        {"Fuhrpk_Tab", "--jahr", "2024"},
        {"Fahrzeug-Stammdaten", "--kennzeichen", "B-GO 1"},
        {"Fahrer-Termine", "--tage", "0"},
        {"Fahrzeugkosten", "--kennzeichen", "B-GO 1", "--jahr", "2024"},
    };
    for (const QStringList& fall : faelle) {
        SCOPED_TRACE(fall.join(' ').toStdString());
        const QString allein = arbeit.filePath(QStringLiteral("allein.pdf"));
        const QString dokument = arbeit.filePath(QStringLiteral("dokument.pdf"));
        const Aufruf a = cli(QStringList{"bericht"} << fall << "--pdf" << allein);
        // The added --text makes the command build the whole document first, which is the second
        // of the two ways. Apart from that and the file name the calls are the same.
        const Aufruf d = cli(QStringList{"bericht"} << fall << "--pdf" << dokument << "--text"
                                                    << arbeit.filePath(QStringLiteral("d.txt")));
        ASSERT_EQ(a.rc, 0) << a.fehler.toStdString();
        ASSERT_EQ(d.rc, 0) << d.fehler.toStdString();
        // The command's own message must agree too, and with it the number of pages it reports.
        EXPECT_EQ(a.aus, d.aus);
        const QString t = text(allein);
        // Two empty extracts would be equal as well, so there must be some text before the
        // comparison means anything.
        EXPECT_FALSE(t.trimmed().isEmpty());
        EXPECT_EQ(t.toStdString(), text(dokument).toStdString());
    }
}

TEST_F(ReportCommand, VehicleDataSheetMatchesGolden) {
    golden({"bericht", "Fahrzeug-Stammdaten", "--kennzeichen", "B-GO 1"},
           QStringLiteral("stammdaten"));
}

TEST_F(ReportCommand, DriverDueDatesMatchGolden) {
    // Names the report by its project file where the other golden tests use its title; the command
    // takes either. With --tage 0 the warning period is empty, and today is the limit.
    golden({"bericht", "FahrerTermine.lst", "--tage", "0"}, QStringLiteral("fahrertermine"));
}

// The table report reads the work table; the chart draws its bars from the
// computed vehicles, one per vehicle with its plate.
TEST_F(ReportCommand, FleetCostChartDrawsABarPerVehicle) {
    const QString svg = QDir(db.oeffentlich()).filePath(QStringLiteral("Tevano/Fuhrpks~.svg"));
    // Removed beforehand, so that the picture found afterwards was drawn by this call.
    QFile::remove(svg);
    const QString text = arbeit.filePath(QStringLiteral("grafik.txt"));
    const Aufruf a = cli({"bericht", "Fuhrpk_Graf", "--jahr", "2024", "--text", text});
    ASSERT_EQ(a.rc, 0) << a.fehler.toStdString();
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << svg.toStdString();
    const QByteArray bild = f.readAll();
    // An SVG is text, so the plates that label the bars can be searched for in its bytes.
    EXPECT_TRUE(bild.contains("B-GO 1"));
    EXPECT_TRUE(bild.contains("M-GO 2"));
}

TEST_F(ReportCommand, FleetCostTableMatchesGolden) {
    golden({"bericht", "Fuhrpk_Tab", "--jahr", "2024"}, QStringLiteral("fuhrparkkosten"));
}

// The text form of a report made through the command line.
QString berichtstext(const CliLauf& lauf, const QString& datei) {
    // EXPECT, because a function that returns a value cannot use ASSERT. If the file cannot be
    // opened the result is empty, and the caller's own checks then fail with it. The run is passed
    // as an argument and is therefore finished before the file is read.
    EXPECT_EQ(lauf.rc, 0) << lauf.fehler.toStdString();
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Field 1 is named by the fixture, 2 and 12 are filled but have no name, and 15 has neither. The
// connection is a temporary that ends with its statement, so the database is free again when the
// command starts.
TEST_F(ReportCommand, FreeFieldsWithoutACaptionKeepTheLabelsCaption) {
    // The desktop labels show "Freifeld n" where the installation named
    // nothing; the sheet prints those fields under the same captions.
    ASSERT_NO_THROW(
        fb::Connection::attach(testutil::embedded(db.hauptPfad()))
            .execute(QStringLiteral("UPDATE STAMMDATEN SET FREIFELD2 = 'rot', FREIFELD12 = "
                                    "'Rahmenvertrag' WHERE KENNZEICHEN = 'B-GO 1'")));
    const QString datei = arbeit.filePath(QStringLiteral("s.txt"));
    const QString text = berichtstext(
        cli({"bericht", "Fahrzeug-Stammdaten", "--kennzeichen", "B-GO 1", "--text", datei}), datei);
    // "Freifeld 15:" has no value behind it: the caption is printed even for an empty field.
    for (const char* zeile : {"Lackfarbe: | silber", "Freifeld 2: | rot",
                              "Freifeld 12: | Rahmenvertrag", "Freifeld 15:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(zeile))) << zeile << "\n" << text.toStdString();
}

// The name column already holds "Vogel, Martin" and the first name is "Martin" again, so simply
// joining both would print it twice.
TEST_F(ReportCommand, DriverSheetNamesTheDriverOnceAndItsDueDatesByTheirNames) {
    ASSERT_NO_THROW(fb::Connection::attach(testutil::embedded(db.hauptPfad()))
                        .execute(QStringLiteral(
                            "INSERT INTO FAHRER (NUMMER, NAME, VORNAME, GUELTIGBIS1, "
                            "BESCHRAENKUNGEN1, GUELTIGBIS2) VALUES (1, 'Vogel, Martin', 'Martin', "
                            "'01.02.2020', 'Brille', '31.12.2019')")));
    const QString datei = arbeit.filePath(QStringLiteral("f.txt"));
    const QString text = berichtstext(
        cli({"bericht", "Fahrer-Stammdaten", "--fahrer", "1", "--text", datei}), datei);
    const QStringList zeilen = text.split(QLatin1Char('\n'));
    // Makes sure the third line exists before at(2) takes it.
    ASSERT_GT(zeilen.size(), 3) << text.toStdString();
    EXPECT_EQ(zeilen.at(2), QStringLiteral("Vogel, Martin (Nr. 1)")) << text.toStdString();
    // NAME_FAHRERTERMINBEZ1 is set, the second name is empty: "Termin2" as
    // on the driver window's label.
    EXPECT_TRUE(text.contains(QStringLiteral("Führerscheinkontrolle: | 01.02.2020 Brille")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Termin2: | 31.12.2019"))) << text.toStdString();
    // Driver 1 has nothing in date 10, yet its caption has to be there.
    EXPECT_TRUE(text.contains(QStringLiteral("Termin10:"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("gültig bis"))) << text.toStdString();
}

TEST_F(ReportCommand, DueDateReportsWriteOdometerReadingsWithThousandsPoints) {
    {
        // The block ends the connection before the command line opens the database.
        fb::Connection haupt = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        // Two km slots and one date slot are visible, so the vehicle's cell holds exactly three
        // entries, in slot order.
        haupt.execute(QStringLiteral(
            "UPDATE SYSTEM SET ANZAHL_SICHTBARER_KM_TERMINE = 2, "
            "ANZAHL_SICHTBARER_DATUM_TERMINE = 1, NAME_TERMIN1 = 'Inspektion', NAME_TERMIN2 = "
            "'Reifen', NAME_TERMIN26 = 'HU', TERMINVORWARNZEIT_KM = 1000"));
        // 123.456 km: slot 1 long reached and marked, slot 2 reached, the
        // date slot in its usual form.
        haupt.execute(QStringLiteral("UPDATE STAMMDATEN SET TERMIN1 = '25100', TERMIN2 = "
                                     "'123000', TERMIN26 = :P1 WHERE KENNZEICHEN = 'B-GO 1'"),
                      {{QStringLiteral("P1"), KurzesDatum(QDate::currentDate())}});
        // A row in TERMININFO is what puts the star before a slot: TERMIN1 appears as "*25.100",
        // and TERMIN2, which has no row, as "123.000".
        haupt.execute(QStringLiteral("INSERT INTO TERMININFO (KENNZEICHEN, TERMINNAME) VALUES "
                                     "('B-GO 1', 'TERMIN1')"));
    }
    const QString liste = arbeit.filePath(QStringLiteral("t.txt"));
    const QString text = berichtstext(cli({"bericht", "Termine", "--text", liste}), liste);
    EXPECT_TRUE(text.contains(QStringLiteral("B-GO 1 | Dienstwagen | 123.456 | Inspektion: "
                                             "*25.100\nReifen: 123.000\nHU: ") +
                              KurzesDatum(QDate::currentDate())))
        << text.toStdString();
    // The stored text has no thousands point. It must not turn up anywhere in the list, not even
    // beside the formatted value.
    EXPECT_FALSE(text.contains(QStringLiteral("25100"))) << text.toStdString();

    // The sheet for a single slot prints the reading in two places, in the field for the due value
    // and in the heading, and both need the point.
    const QString info = arbeit.filePath(QStringLiteral("i.txt"));
    const QString infotext = berichtstext(cli({"bericht", "TerminInfo", "--kennzeichen", "B-GO 1",
                                               "--termin", "TERMIN1", "--text", info}),
                                          info);
    EXPECT_TRUE(infotext.contains(QStringLiteral("Fällig: | 25.100"))) << infotext.toStdString();
    EXPECT_TRUE(infotext.contains(QStringLiteral("Inspektion-Termin: 25.100")))
        << infotext.toStdString();
}

TEST_F(ReportCommand, DueDateListExplainsItsMarksAndTheWindowsColours) {
    // The negative margin of -5 km is deliberate: the legend has to read 0 km, so values below
    // zero are raised to zero. The other three appear as they are, 1500 with a thousands point.
    fb::Connection::attach(testutil::embedded(db.hauptPfad()))
        .execute(QStringLiteral("UPDATE SYSTEM SET TERMINVORWARNZEIT_TAGE = 21, "
                                "TERMINVORWARNZEIT_KM = 1500, TERMINUEBERZIEHUNG_TAGE = 7, "
                                "TERMINUEBERZIEHUNG_KM = -5"));
    const QString liste = arbeit.filePath(QStringLiteral("t.txt"));
    const QStringList zeilen =
        berichtstext(cli({"bericht", "Termine", "--text", liste}), liste).split(QLatin1Char('\n'));
    // Guards the accesses by index below. The two lines of the legend are expected at positions 3
    // and 4.
    ASSERT_GE(zeilen.size(), 6);
    EXPECT_EQ(zeilen.at(3).toStdString(),
              "Zeichen: * Termin-Informationen vorhanden · ! Werkstatt-Termin heute vereinbart");
    EXPECT_EQ(zeilen.at(4).toStdString(),
              "Farben im Fenster: grün = Vorwarnzeit: fällig in höchstens 21 Tagen bzw. 1.500 km "
              "· ohne Farbe = fällig, noch nicht überzogen · gelb = überzogen: seit mindestens 7 "
              "Tagen bzw. 0 km fällig");

    // The window hands over its own margins and watch mode.
    fb::Connection haupt = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
    Berichtsauswahl auswahl;
    // Three days and 200 km against the 21 days and 1500 km in the database: the text below must
    // show the values given here. The mode of seven days changes the legend of the signs from
    // "heute" to "in den nächsten 7 Tagen".
    auswahl.terminschwellen = Terminschwellen{3, 200, 0, 0, Werkstattmodus::SiebenTage};
    // Kind 6 is the list of due dates. The signs are checked in the prepared settings, the colours
    // one step later, as the variable the project prints.
    const Berichtsvorbereitung v = berichtVorbereiten(haupt, 6, auswahl);
    EXPECT_EQ(v.angaben.terminlegendeZeichen.toStdString(),
              "Zeichen: * Termin-Informationen vorhanden · ! Werkstatt-Termin in den nächsten 7 "
              "Tagen vereinbart");
    Berichtsvariablen vars;
    ASSERT_TRUE(variablenDeklarieren(QStringLiteral("Termine.lst"), v.angaben, vars));
    EXPECT_EQ(vars.wert(QStringLiteral("TERMINE_LEGENDE_FARBEN")).toStdString(),
              "Farben im Fenster: grün = Vorwarnzeit: fällig in höchstens 3 Tagen bzw. 200 km · "
              "ohne Farbe = fällig, noch nicht überzogen · gelb = überzogen: seit mindestens 0 "
              "Tagen bzw. 0 km fällig");
}

TEST_F(ReportCommand, CommandLineAndWindowsPrintTheSameReportOfTheSameData) {
    {
        fb::Connection haupt = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        haupt.execute(QStringLiteral("UPDATE SYSTEM SET NAME_TERMIN26 = 'TÜV'"));
        haupt.execute(QStringLiteral(
            "UPDATE STAMMDATEN SET TERMIN26 = '1.2.2020' WHERE KENNZEICHEN = 'B-GO 1'"));
        // Gives the sheet of kind 1 something to show: the slot TERMIN26, its date and one filled
        // free field.
        haupt.execute(QStringLiteral("INSERT INTO TERMININFO (KENNZEICHEN, TERMINNAME, "
                                     "FREIFELD1) VALUES ('B-GO 1', 'TERMIN26', 'Werkstatt Süd')"));
    }
    // Taken once and handed to each selection that needs it, so that the windows' side uses one
    // and the same day throughout.
    const QDate heute = QDate::currentDate();
    const Auswertungszeitraum jahr2024 = Auswertungszeitraum::ganzesJahr(2024);
    // One call of the command line per kind and what a window hands over
    // for the same choice; the window's results are computed here as the
    // window computes them.
    struct Fall {
        int art;
        QStringList args;
        // Fills the selection as the window would. It gets both databases, since the fleet costs
        // are computed from the first with the help of the second.
        std::function<void(fb::Connection&, fb::Connection&, Berichtsauswahl&)> fenster;
    };
    // Kept outside the lambdas because the selection stores just a pointer to the result. They
    // have to live until the job has been set and written.
    std::optional<FuhrparkkostenErgebnis> fuhrparkkosten;
    std::optional<Fahrzeugauswertung> fahrzeug;
    SkriptDialogdienst dialog;
    KeinFortschritt fortschritt;
    auto flotte = [&](fb::Connection& h, fb::Connection& p, Berichtsauswahl& a) {
        // Kinds 4 and 5 both come through here, and each computes anew. The second result replaces
        // the first, whose report is finished by then.
        fuhrparkkosten = FuhrparkkostenBerechnen(h, p, jahr2024, {}, dialog, fortschritt);
        a.fuhrparkkosten = &*fuhrparkkosten;
        a.zeitraum = jahr2024;
    };
    auto auswertung = [&](fb::Connection& h, fb::Connection&, Berichtsauswahl& a) {
        fahrzeug = FahrzeugauswertungBerechnen(h, QStringLiteral("B-GO 1"), jahr2024,
                                               GrafikWert::Varkosten);
        // ASSERT leaves only this lambda, not the test. It stands before the pointer is taken, so
        // an empty result is not dereferenced.
        ASSERT_TRUE(fahrzeug.has_value());
        a.kennzeichen = QStringLiteral("B-GO 1");
        a.fahrzeugauswertung = &*fahrzeug;
    };
    // One row for each kind from 1 to 10. A new kind needs a row here, with the command's
    // arguments and the matching selection; otherwise nothing compares its two ways.
    const Fall faelle[] = {
        {1,
         {"TerminInfo", "--kennzeichen", "B-GO 1", "--termin", "TERMIN26"},
         [](fb::Connection&, fb::Connection&, Berichtsauswahl& a) {
             a.kennzeichen = QStringLiteral("B-GO 1");
             a.terminslot = 26;
         }},
        {2,
         {"Fahrzeug-Stammdaten", "--kennzeichen", "B-GO 1"},
         [](fb::Connection&, fb::Connection&, Berichtsauswahl& a) {
             a.kennzeichen = QStringLiteral("B-GO 1");
         }},
        {3,
         {"Fahrer-Stammdaten", "--fahrer", "7"},
         [](fb::Connection&, fb::Connection&, Berichtsauswahl& a) { a.fahrer = 7; }},
        {4, {"Fuhrpk_Tab", "--jahr", "2024"}, flotte},
        {5, {"Fuhrpk_Graf", "--jahr", "2024"}, flotte},
        {6, {"Termine"}, [](fb::Connection&, fb::Connection&, Berichtsauswahl&) {}},
        {7, {"Fahrzeugkosten", "--kennzeichen", "B-GO 1", "--jahr", "2024"}, auswertung},
        {8, {"FahrzeugkostenGrafik1", "--kennzeichen", "B-GO 1", "--jahr", "2024"}, auswertung},
        {9, {"FahrzeugkostenGrafik2", "--kennzeichen", "B-GO 1", "--jahr", "2024"}, auswertung},
        {10,
         {"Fahrer-Termine", "--tage", "0"},
         [heute](fb::Connection&, fb::Connection&, Berichtsauswahl& a) { a.stichtag = heute; }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.art);
        const QString kommandozeile = arbeit.filePath(QStringLiteral("cli%1.txt").arg(fall.art));
        const QString fenster = arbeit.filePath(QStringLiteral("fenster%1.txt").arg(fall.art));
        // The command runs before this round attaches its own connections below. Those end with
        // the loop body, so the next round finds the databases free again.
        const QString cliText = berichtstext(
            cli(QStringList{"bericht"} << fall.args << "--text" << kommandozeile), kommandozeile);
        ASSERT_FALSE(cliText.isEmpty());

        fb::Connection haupt = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        fb::Connection privat = fb::Connection::attach(testutil::embedded(db.privatPfad()));
        Berichtsauswahl auswahl;
        auswahl.programmstart = heute;
        // The folder is expected with its closing slash, which filePath does not add.
        auswahl.grafikordner =
            QDir(db.oeffentlich()).filePath(QStringLiteral("Tevano")) + QLatin1Char('/');
        fall.fenster(haupt, privat, auswahl);
        const Berichtsvorbereitung v = berichtVorbereiten(haupt, fall.art, auswahl);
        // The job is only prepared here and then written by the renderer, so no preview or printer
        // is needed behind the service.
        KeineBerichtsausgabe keine;
        Berichtsdienst dienst(haupt, privat, keine, Berichtsorte{arbeit.path(), {}});
        // Target 0 and no designer. Both ways look for projects in the same folder, which holds
        // none in this test, so both print the delivered one.
        const Berichtsjob job = dienst.jobVorbereiten(
            auftragFuerArt(*berichtsart(fall.art), 0, false, v.quelle), v.angaben);
        QString fehler;
        // The same text renderer that --text asks for, so a difference can only come from the
        // data, the variables or the layout.
        ASSERT_TRUE(
            rendererErzeugen(Berichtsformat::Text)->schreiben(job.setzen(), fenster, &fehler))
            << fehler.toStdString();
        QFile f(fenster);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(cliText.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
    }
}

TEST_F(ReportCommand, UsersCopyInTheWorkingFolderIsUsed) {
    QFile f(arbeit.filePath(QStringLiteral("Stammdaten.lst")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A minimal project with nothing but one line in its head. The place marker has to be filled
    // from the record, which shows that the copy is really used as a project and not just found.
    f.write(
        R"({"format":"tevano-bericht","version":1,"kopf":[{"text":"Eigene Fassung {KENNZEICHEN}"}]})");
    f.close();
    const QString text = arbeit.filePath(QStringLiteral("e.txt"));
    const Aufruf a = cli({"bericht", "Stammdaten", "--kennzeichen", "B-GO 1", "--text", text});
    ASSERT_EQ(a.rc, 0) << a.fehler.toStdString();
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(t.readAll()).contains(QStringLiteral("Eigene Fassung B-GO 1")));
}

TEST_F(ReportCommand, AProjectThatCannotFitIsRefusedWithExitOne) {
    struct Fall {
        const char* name;
        const char* projekt;
        const char* grund;
    };
    // Forty columns of 30 mm on a portrait A4 page, and margins of 100 mm
    // on A5.
    QString spalten;
    // Together 40 * 30 = 1200 mm, while A4 in portrait is 210 mm wide. The comma goes before each
    // column except the first, which keeps the list valid JSON.
    for (int i = 0; i < 40; ++i)
        spalten += QStringLiteral("%1{\"feld\":\"KENNZEICHEN\",\"titel\":\"S%2\",\"breite\":30}")
                       .arg(i ? QStringLiteral(",") : QString())
                       .arg(i);
    const QByteArray breit =
        QStringLiteral(R"({"format":"tevano-bericht","version":1,"spalten":[%1]})")
            .arg(spalten)
            .toUtf8();
    // Each project with the words its message must contain: the margins in one case, the number of
    // columns in the other.
    const std::vector<std::pair<QByteArray, QString>> faelle = {
        {R"({"format":"tevano-bericht","version":1,"seite":{"format":"A5","randLinks":100,"randRechts":100,"randOben":100,"randUnten":100}})",
         QStringLiteral("Ränder")},
        {breit, QStringLiteral("40 Spalten")},
    };
    for (const auto& [inhalt, grund] : faelle) {
        SCOPED_TRACE(grund.toStdString());
        QFile f(arbeit.filePath(QStringLiteral("Stammdaten.lst")));
        // Opening for writing empties the file, so the second project replaces the first
        // completely.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        f.close();
        const QString pdf = arbeit.filePath(QStringLiteral("s.pdf"));
        const Aufruf a = cli({"bericht", "Stammdaten", "--kennzeichen", "B-GO 1", "--pdf", pdf});
        // 1 and not 2: the call itself is right, it is the project that cannot be printed.
        EXPECT_EQ(a.rc, 1);
        EXPECT_TRUE(a.fehler.contains(QStringLiteral("Stammdaten.lst"))) << a.fehler.toStdString();
        EXPECT_TRUE(a.fehler.contains(grund)) << a.fehler.toStdString();
        // The refusal has to come before the target is created, so that no empty or half-written
        // PDF is left behind.
        EXPECT_FALSE(QFile::exists(pdf));
    }
}
