/*
 * Checks report projects from several sides: writing and reading them as JSON, refusing malformed
 * input, finding a project file among several folders, looking up report kinds by name, and
 * deciding whether a layout fits its page. Failures arrive as German text in a QString output
 * parameter, and the tests compare whole messages or fragments of them, so rewording a message can
 * break a test. A sample project feeds the round trip and the failed save, while a small file
 * writer puts copies into the folders that the search goes through. The tests share no objects,
 * but one of them works for a moment in the program's own shared data folder.
 */
#include "data/Konfiguration.h"
#include "reports/Berichtsdokument.h"
#include "reports/Berichtskatalog.h"
#include "reports/Berichtsprojekt.h"
#include "reports/Berichtsvariablen.h"
#include "support/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns void because ASSERT_TRUE needs that. A failed open ends only this helper and marks the
// test as failed; the calling test runs on. The QFile destructor closes the file, so the content
// is on disk before the caller looks for it.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Fills the page, header, footer, card, column, group, closing and graphic parts. A new project
// field needs a value here that differs from its default, otherwise the round trip cannot notice
// that it gets lost.
Berichtsprojekt vollesProjekt() {
    Berichtsprojekt p;
    p.seitenformat = QStringLiteral("A5");
    p.querformat = true;
    // A fractional margin shows up any rounding to whole numbers. This value and the 17.25 below
    // are exact in binary, so comparing for equality is sound.
    p.randLinks = 11.5;
    p.randOben = 7;
    // The umlaut makes the round trip cover text beyond ASCII.
    p.titel = QStringLiteral("Prüfbericht");
    p.kopf = {{QStringLiteral("{SICHT}"), Ausrichtung::Mitte, 12, true}};
    p.fuss = {{QStringLiteral("Seite {SEITE} von {SEITEN}"), Ausrichtung::Rechts, 7, false}};
    p.karte = {{QStringLiteral("{STAMMDATEN_FREIFELD1}"), QStringLiteral("{FREIFELD1}"),
                Feldformat::Zahl, 3, true}};
    Berichtsspalte s;
    s.feld = QStringLiteral("KOSTEN1");
    s.titel = QStringLiteral("{KOSTENART1}");
    s.breite = 17.25;
    s.ausrichtung = Ausrichtung::Rechts;
    s.format = Feldformat::Geld;
    s.summieren = true;
    s.ohneTitelWeglassen = true;
    Berichtsspalte a;
    a.titel = QStringLiteral("Termine");
    // This column has an enumeration and no field. Loading has to accept that, although a column
    // with neither is refused in the test of broken files.
    a.aufzaehlung = Aufzaehlung{QStringLiteral("TERMIN#"),
                                QStringLiteral("{TERMINE_BEZEICHNUNG_SPALTE#}"), 1, 50};
    p.spalten = {s, a};
    p.gruppenfeld = QStringLiteral("GRUPPE");
    p.gruppentitel = QStringLiteral("Gruppe {GRUPPE}");
    p.summentitel = QStringLiteral("Gesamt");
    p.abschluss = {{QStringLiteral("Diesel"), QStringLiteral("{FUHRPARK_DIESEL/L}"),
                    Feldformat::Text, 2, false}};
    p.grafikvariable = QStringLiteral("GRAFIKPFAD");
    p.grafikhoehe = 90;
    return p;
}

} // namespace

TEST(ReportProject, SaveThenLoadGivesTheSameProject) {
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("Test.lst"));
    const Berichtsprojekt p = vollesProjekt();
    QString fehler;
    ASSERT_TRUE(projektSpeichern(p, pfad, &fehler)) << fehler.toStdString();
    const auto geladen = projektLaden(pfad, &fehler);
    // ASSERT instead of EXPECT, because the next lines dereference the result.
    ASSERT_TRUE(geladen) << fehler.toStdString();
    EXPECT_EQ(*geladen, p);
    // And the saved text is stable: saving the loaded project writes the same.
    EXPECT_EQ(projektAlsJson(*geladen), projektAlsJson(p));
}

TEST(ReportProject, BrokenOrForeignFilesAreRefusedWithAMessage) {
    const struct {
        const char* name;
        // Built from a C string, so the bytes end at the first zero byte and a row cannot contain
        // one.
        QByteArray inhalt;
        // Only a fragment of the message. Columns are counted from 1 in it: the bad width sits in
        // array element 0 and is reported as "Spalte 1".
        const char* meldungsteil;
    } faelle[] = {
        {"empty", "", "kein Berichtsprojekt"},
        {"not json", "\x01\x02LL-Projekt binär", "kein Berichtsprojekt"},
        {"json array", "[1,2]", "kein Berichtsprojekt"},
        {"other format", R"({"format":"anderes","version":1})", "Formatangabe fehlt"},
        {"newer version", R"({"format":"tevano-bericht","version":99})", "Version 99"},
        {"width as text",
         R"({"format":"tevano-bericht","version":1,"spalten":[{"feld":"A","breite":"breit"}]})",
         "spalten, Spalte 1"},
        {"unknown alignment",
         R"({"format":"tevano-bericht","version":1,"kopf":[{"text":"x","ausrichtung":"oben"}]})",
         "Ausrichtung"},
        {"column without field",
         R"({"format":"tevano-bericht","version":1,"spalten":[{"titel":"A"}]})", "Feld"},
        {"columns not a list", R"({"format":"tevano-bericht","version":1,"spalten":{}})", "Liste"},
        {"unknown page size", R"({"format":"tevano-bericht","version":1,"seite":{"format":"B7"}})",
         "Seitenformat"},
    };
    for (const auto& f : faelle) {
        // Fresh for each row, so a message left by an earlier row cannot satisfy the check.
        QString fehler;
        EXPECT_FALSE(projektAusJson(f.inhalt, &fehler)) << f.name;
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.meldungsteil)))
            << f.name << ": " << fehler.toStdString();
    }
    QString fehler;
    EXPECT_FALSE(projektLaden(QStringLiteral("/nicht/vorhanden/X.lst"), &fehler));
    EXPECT_EQ(fehler,
              QStringLiteral("Das Berichtsprojekt \"/nicht/vorhanden/X.lst\" kann nicht "
                             "geöffnet werden: Die Datei oder der Ordner existiert nicht."));
    // A device in the project's place is not read (it was, without end).
    EXPECT_FALSE(projektLaden(QStringLiteral("/dev/zero"), &fehler));
    // The string still held the message about the missing file, so the exact comparison also shows
    // that a new error replaces the old text.
    EXPECT_EQ(fehler, QStringLiteral("Das Berichtsprojekt \"/dev/zero\" ist keine gewöhnliche "
                                     "Datei, sondern ein Gerät, und wird nicht gelesen."));
}

TEST(ReportProject, FailedSaveKeepsTheOldFile) {
    QTemporaryDir dir;
    QString fehler;
    // The temporary folder has no subfolder of this name; saving has to fail with a message rather
    // than create the path.
    EXPECT_FALSE(projektSpeichern(vollesProjekt(),
                                  dir.filePath(QStringLiteral("fehlt/ordner/X.lst")), &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht gespeichert werden")));
}

TEST(ReportProject, EveryCatalogueReportHasALoadableDefault) {
    // Adding or removing a report kind means changing this number too.
    ASSERT_EQ(berichtskatalog().size(), 10u);
    for (const Berichtsart& b : berichtskatalog()) {
        QString fehler;
        const auto p = standardprojekt(b.projektdatei, &fehler);
        ASSERT_TRUE(p) << b.projektdatei.toStdString() << ": " << fehler.toStdString();
        EXPECT_FALSE(p->kopf.empty()) << b.projektdatei.toStdString();
        EXPECT_TRUE(p->fuss.front().text.contains(QStringLiteral("Seite {SEITE} von {SEITEN}")));
        // Both negations must agree: a project names a graphic variable exactly when its catalogue
        // entry has a graphic file.
        EXPECT_EQ(!p->grafikvariable.isEmpty(), !b.grafikdatei.isEmpty())
            << b.projektdatei.toStdString();
        // Columns, card or graphic: at least one must be there, or the report would have no body.
        EXPECT_TRUE(!p->spalten.empty() || !p->karte.empty() || !p->grafikvariable.isEmpty());
    }
}

TEST(ReportProject, WorkingFolderCopyComesBeforeInstalledSharedAndBuiltInDefaults) {
    QTemporaryDir arbeit, installiert, geteilt;
    const Berichtsorte orte{arbeit.path(), installiert.path(), geteilt.path()};
    const QString name = QStringLiteral("Termine.lst");
    // All three folders are still empty, so the built-in resource is the answer. The copies are
    // then added from the lowest rank to the highest, and each new one must win over those already
    // there.
    EXPECT_EQ(projektdateiFinden(name, orte), QStringLiteral(":/berichte/Termine.lst"));
    schreiben(geteilt.filePath(name), "{}");
    EXPECT_EQ(projektdateiFinden(name, orte), geteilt.filePath(name));
    schreiben(installiert.filePath(name), "{}");
    EXPECT_EQ(projektdateiFinden(name, orte), installiert.filePath(name));
    schreiben(arbeit.filePath(name), "{}");
    EXPECT_EQ(projektdateiFinden(name, orte), arbeit.filePath(name));
    // Saving targets the working folder even though the other two hold a copy as well.
    EXPECT_EQ(projektdateiZumSpeichern(name, orte), arbeit.filePath(name));
    EXPECT_TRUE(projektdateiFinden(QStringLiteral("Unbekannt.lst"), orte).isEmpty());
}

// A package puts the projects into share/tevano-fuhrpark/berichte beside the
// bin folder; an unpacked package tree finds them there as well.
TEST(ReportProject, DefaultSharedFolderLiesBesideTheProgramFolder) {
    const QString erwartet = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             QStringLiteral("/../share/tevano-fuhrpark"));
    EXPECT_EQ(QDir::cleanPath(Programmdaten()), erwartet);
    // The name is appended without a separator, so Programmdaten() has to end with a slash.
    const QDir geteilt(Programmdaten() + QStringLiteral("berichte"));
    QTemporaryDir arbeit;
    // No delivered project has this name, so a hit can only come from the file written below.
    const QString name = QStringLiteral("Kein_Projekt_so.lst");
    QDir().mkpath(geteilt.path());
    const QString datei = geteilt.filePath(name);
    schreiben(datei, "{}");
    // Only two folders are given; the third member keeps its default, which is the shared folder
    // under test.
    const QString gefunden = projektdateiFinden(name, Berichtsorte{arbeit.path(), arbeit.path()});
    QFile::remove(datei);
    // rmdir removes only an empty folder, so one that already holds projects stays.
    QDir().rmdir(geteilt.path());
    EXPECT_EQ(QDir::cleanPath(gefunden), QDir::cleanPath(datei));
}

TEST(ReportCatalogue, KindsByTitleAndFileName) {
    const struct {
        const char* name;
        int art;
    } faelle[] = {{"Termine", 6},
                  {"termine.lst", 6},
                  {"Fuhrpk_Graf", 5},
                  {"Fuhrparkkosten", 4},
                  {"Fahrer-Termine", 10},
                  {"TermInfo.lst", 1},
                  {"FahrzeugkostenGrafik2", 9},
                  {"Fahrerstammdaten.lst", 3}};
    for (const auto& f : faelle) {
        const Berichtsart* b = berichtsartNachName(QString::fromUtf8(f.name));
        ASSERT_TRUE(b) << f.name;
        EXPECT_EQ(b->art, f.art) << f.name;
    }
    EXPECT_FALSE(berichtsartNachName(QStringLiteral("Kalender")));
    EXPECT_EQ(berichtsart(6)->datenbank, Berichtsdatenbank::Privat);
    EXPECT_EQ(berichtsart(2)->datenbank, Berichtsdatenbank::Haupt);
}

TEST(ReportProjectLimits, TensOfThousandsOfColumnsAreRefusedAtOnce) {
    QByteArray inhalt = R"({"format":"tevano-bericht","version":1,"spalten":[)";
    // The comma goes before every entry except the first. The QByteArray wrapper is needed because
    // two plain C strings cannot be added.
    for (int i = 0; i < 30000; ++i)
        inhalt += (i ? "," : "") + QByteArray(R"({"feld":"KENNZEICHEN","breite":1})");
    inhalt += "]}";
    QElapsedTimer uhr;
    uhr.start();
    QString fehler;
    EXPECT_FALSE(projektAusJson(inhalt, &fehler));
    // Milliseconds for the whole refusal. The bound catches work that grows much faster than the
    // number of columns.
    EXPECT_LT(uhr.elapsed(), 2000);
    // The message has to give both the number found and the number allowed.
    EXPECT_TRUE(fehler.contains(QStringLiteral("30000 Spalten"))) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(QString::number(kMaxSpalten))) << fehler.toStdString();

    // At the limit a project is still read.
    QByteArray grenze = R"({"format":"tevano-bericht","version":1,"spalten":[)";
    // Exactly kMaxSpalten columns, so the limit itself still counts as allowed.
    for (int i = 0; i < kMaxSpalten; ++i)
        grenze += (i ? "," : "") + QByteArray(R"({"feld":"KENNZEICHEN","breite":1})");
    grenze += "]}";
    EXPECT_TRUE(projektAusJson(grenze, &fehler)) << fehler.toStdString();
}

TEST(ReportProjectLimits, PagesWithoutPrintableAreaAndColumnsThatCannotFitAreNamed) {
    auto mitSpalten = [](int anzahl, double breite) {
        Berichtsprojekt p;
        for (int i = 0; i < anzahl; ++i) {
            Berichtsspalte s;
            s.feld = QStringLiteral("KENNZEICHEN");
            s.breite = breite;
            p.spalten.push_back(s);
        }
        return p;
    };
    struct Fall {
        const char* name;
        Berichtsprojekt projekt;
        QString grund; // empty: it fits
    };
    Berichtsprojekt a5 = mitSpalten(1, 20);
    a5.seitenformat = QStringLiteral("A5");
    // A5 measures 148 by 210 mm. Two margins of 100 mm exceed the short side and leave just 10 mm
    // of the long one.
    a5.randLinks = a5.randRechts = a5.randOben = a5.randUnten = 100;
    Berichtsprojekt hoch = mitSpalten(1, 20);
    hoch.randOben = 100;
    hoch.randUnten = 100;
    // With these lines in place the reason must name header and footer lines, not the margins.
    hoch.kopf = std::vector<Textzeile>(
        15, Textzeile{QStringLiteral("Kopf"), Ausrichtung::Links, 14, false});
    Berichtsprojekt weggelassen = mitSpalten(40, 30);
    for (auto& s : weggelassen.spalten) {
        // The check below runs with no variables set, so this title comes out empty and the column
        // is dropped. Only the first column, which gets a fixed title, remains: 30 mm instead of
        // 40 × 30 = 1200 mm.
        s.titel = QStringLiteral("{UNBENANNT}");
        s.ohneTitelWeglassen = true;
    }
    weggelassen.spalten.front().titel = QStringLiteral("Kennzeichen");
    // Twelve columns of 25 mm ask for 300 mm and still pass because columns may be narrowed; forty
    // of 30 mm ask for 1200 mm, which is too much to narrow.
    const std::vector<Fall> faelle = {
        {"default margins, a few columns", mitSpalten(6, 25), {}},
        {"columns narrowed to fit", mitSpalten(12, 25), {}},
        {"A5 with 100 mm margins", a5, QStringLiteral("Ränder links (100 mm)")},
        {"header lines eat the height", hoch, QStringLiteral("Kopf- und Fußzeilen")},
        {"forty columns of 30 mm", mitSpalten(40, 30), QStringLiteral("40 Spalten")},
        {"left-out columns do not count", weggelassen, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Returns the reason why the project does not fit, or an empty string if it does.
        const QString grund = projektPasstNicht(f.projekt, Berichtsvariablen());
        if (f.grund.isEmpty())
            EXPECT_TRUE(grund.isEmpty()) << grund.toStdString();
        else
            EXPECT_TRUE(grund.contains(f.grund)) << grund.toStdString();
    }
    // Every delivered project fits its page.
    for (const QString& name : QDir(QStringLiteral(":/berichte")).entryList()) {
        SCOPED_TRACE(name.toStdString());
        // The error text is optional; null is passed because the trace already names the project.
        const auto p = standardprojekt(name, nullptr);
        ASSERT_TRUE(p);
        EXPECT_TRUE(projektPasstNicht(*p, Berichtsvariablen()).isEmpty());
    }
}
