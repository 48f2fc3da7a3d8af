// Every file a report or an export writes: a failed write names the user's
// file and its cause in German, nothing is left behind, an overwritten file
// keeps its permissions, a symbolic link is written through, csv cells
// cannot become formulas and the PDF's text reads back as it was printed.

#include "Berichtstest.h"
#include "reports/Berichtsrenderer.h"
#include "reports/Export.h"
#include "reports/Exportschreiber.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Failure messages stream std::string, so Qt strings pass through here; toStdString() gives UTF-8,
// which keeps the German umlauts intact.
std::string s(const QString& t) {
    return t.toStdString();
}

// A file that cannot be opened gives the same empty array as an empty file, so a check that needs
// the file to exist must compare with something non-empty.
QByteArray dateiLesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Exporttabelle kleineExporttabelle() {
    Exporttabelle t;
    t.titel = QStringLiteral("Fahrzeug Historie");
    t.spalten = {{"KENNZEICHEN", "Kennzeichen", Feldformat::Text, 2},
                 {"KOSTEN", "Kosten", Feldformat::Geld, 2}};
    // The values follow the order of spalten, text first and then the amount. One amount is
    // positive and one negative, so both signs pass through the money format.
    t.zeilen = {{QStringLiteral("B-A 1"), 12.5}, {QStringLiteral("B-A 2"), -3.0}};
    return t;
}

Berichtsdokument dokumentMit(const QStringList& zeilen) {
    Berichtsdokument d;
    d.titel = QStringLiteral("Test");
    d.seitengroesse = QSizeF(210, 297);
    Dokumentseite seite;
    double y = 20;
    for (const QString& z : zeilen) {
        seite.texte.push_back({QRectF(20, y, 170, 6), z, Ausrichtung::Links, 10, false});
        y += 8;
    }
    d.seiten.push_back(seite);
    return d;
}

// Every writer of a file the user names: the six table writers of the
// export and the report's PDF, text and HTML output.
struct Schreiber {
    QString name;
    // Takes the target path and a place for the error text, and returns whether the write
    // succeeded. This common shape lets one loop run table writers and report renderers alike.
    std::function<bool(const QString&, QString*)> schreiben;
};

std::vector<Schreiber> alleSchreiber() {
    std::vector<Schreiber> w;
    for (const auto& f : exportformate()) {
        // The PDF entry of this list comes from the report renderer below. The export's own PDF
        // format is run through the command in the WriteCommands tests.
        if (f.format == Exportformat::Pdf)
            continue;
        // The lambda is called long after this loop has ended, so it holds its own copy of the
        // format instead of a reference to the loop variable.
        const Exportformat format = f.format;
        w.push_back({QString::fromLatin1(f.kurzname), [format](const QString& datei, QString* e) {
                         return exportschreiberErzeugen(format)->schreiben(kleineExporttabelle(),
                                                                           datei, e);
                     }});
    }
    // The names appear only in failure messages; "bericht-html" marks the report's HTML as
    // distinct from a table export. Capturing the structured binding format in the lambda needs
    // C++20.
    for (const auto& [name, format] :
         {std::pair{"pdf", Berichtsformat::Pdf}, std::pair{"text", Berichtsformat::Text},
          std::pair{"bericht-html", Berichtsformat::Html}})
        w.push_back({QString::fromLatin1(name), [format](const QString& datei, QString* e) {
                         return rendererErzeugen(format)->schreiben(
                             dokumentMit({QStringLiteral("Inhalt")}), datei, e);
                     }});
    return w;
}

// Hidden and System entries are included so that a leftover temporary file with a leading dot or a
// dangling link shows up too. Sorting by name lets callers compare the result with a fixed list.
QStringList inhalt(const QString& ordner) {
    return QDir(ordner).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class WriteTargets : public ::testing::Test {
protected:
    void SetUp() override {
        schriftenBereitstellen();
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a path
        // below an invalid folder.
        ASSERT_TRUE(ordner.isValid());
    }
    // GoogleTest builds a new fixture for each test, so each one starts with an empty folder,
    // which is deleted with its contents when the fixture goes.
    QTemporaryDir ordner;
};

// /dev/full is a Linux device that opens normally but fails each write with ENOSPC. The error
// therefore appears only when data is written or flushed, and a writer that checks nothing but the
// open would report success here.
TEST_F(WriteTargets, AFullDiskIsNamedWithTheUsersFile) {
    for (const Schreiber& w : alleSchreiber()) {
        QString fehler;
        EXPECT_FALSE(w.schreiben(QStringLiteral("/dev/full"), &fehler)) << s(w.name);
        EXPECT_TRUE(fehler.contains(QStringLiteral("\"/dev/full\"")))
            << s(w.name) << ": " << s(fehler);
        EXPECT_TRUE(fehler.contains(QStringLiteral("Der Datenträger ist voll")))
            << s(w.name) << ": " << s(fehler);
        // A writer that builds a temporary file and renames it over the target could put a regular
        // file in place of the device, given the rights to do so. The path must still be a
        // character device after each writer.
        struct stat st {};
        ASSERT_EQ(::stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << s(w.name) << " replaced the device";
    }
}

TEST_F(WriteTargets, AnOverlongNameIsNamedAndLeavesNothing) {
    for (const Schreiber& w : alleSchreiber()) {
        // The name has 300 + 4 = 304 bytes, more than the 255 that common Linux file systems allow
        // for one path component, so no file of this name can be created.
        const QString datei = ordner.filePath(QString(300, QLatin1Char('x')) + ".dat");
        QString fehler;
        EXPECT_FALSE(w.schreiben(datei, &fehler)) << s(w.name);
        EXPECT_TRUE(fehler.contains(QStringLiteral("Der Dateiname ist zu lang")))
            << s(w.name) << ": " << s(fehler);
        EXPECT_TRUE(fehler.contains(datei)) << s(w.name) << ": " << s(fehler);
        // Looked at after each writer, so the first failure names the one that left something
        // behind.
        EXPECT_TRUE(inhalt(ordner.path()).isEmpty())
            << s(w.name) << ": " << s(inhalt(ordner.path()).join(' '));
    }
}

// Permissions mean nothing to root; the case runs for every other user.
TEST_F(WriteTargets, AReadOnlyFolderAndAFileWithoutWritePermission) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes whatever the permission bits say";
    const QString gesperrt = ordner.filePath(QStringLiteral("gesperrt"));
    ASSERT_TRUE(QDir().mkpath(gesperrt));
    // Mode 0555 still allows listing and entering the folder but not creating files in it, which
    // is why inhalt() can look inside below.
    ASSERT_EQ(::chmod(QFile::encodeName(gesperrt).constData(), 0555), 0);
    const QString geschuetzt = ordner.filePath(QStringLiteral("geschuetzt.dat"));
    testutil::writeFile(geschuetzt, "alt");
    // The file is read-only while its folder stays writable. Renaming a new file over it needs
    // rights on the folder alone, so a writer that replaces files this way has to check the
    // target's own permission to refuse. Mode 0444 keeps the old contents readable for the
    // comparison.
    ASSERT_EQ(::chmod(QFile::encodeName(geschuetzt).constData(), 0444), 0);
    for (const Schreiber& w : alleSchreiber()) {
        const QString datei = gesperrt + QStringLiteral("/ziel.dat");
        QString fehler;
        EXPECT_FALSE(w.schreiben(datei, &fehler)) << s(w.name);
        EXPECT_TRUE(fehler.contains(QStringLiteral("Der Ordner ist schreibgeschützt")))
            << s(w.name) << ": " << s(fehler);
        EXPECT_TRUE(fehler.contains(datei)) << s(w.name) << ": " << s(fehler);
        EXPECT_TRUE(inhalt(gesperrt).isEmpty()) << s(w.name);

        // Emptied so that the message of the first attempt cannot satisfy the check of the second.
        fehler.clear();
        EXPECT_FALSE(w.schreiben(geschuetzt, &fehler)) << s(w.name);
        EXPECT_TRUE(fehler.contains(QStringLiteral("Keine Schreibberechtigung")))
            << s(w.name) << ": " << s(fehler);
        EXPECT_EQ(dateiLesen(geschuetzt), QByteArray("alt")) << s(w.name);
    }
    ::chmod(QFile::encodeName(gesperrt).constData(), 0755);
    // Covers the folder around the protected file as well: a temporary file left next to
    // geschuetzt.dat would appear as an extra entry.
    EXPECT_EQ(inhalt(ordner.path()), (QStringList{"geschuetzt.dat", "gesperrt"}));
}

TEST_F(WriteTargets, OverwritingKeepsThePermissionsAndALinkIsWrittenThrough) {
    // The umask can be read only by setting it, so it is set to 022 for a moment and put back by
    // the next call. It belongs to the whole process.
    const mode_t maske = ::umask(022);
    ::umask(maske);
    for (const Schreiber& w : alleSchreiber()) {
        // A folder of its own for each writer makes neu.dat truly new each time and lets the
        // listing at the end be exact.
        QTemporaryDir d;
        // A new file gets the bits of any newly created file.
        const QString neu = d.filePath(QStringLiteral("neu.dat"));
        QString fehler;
        ASSERT_TRUE(w.schreiben(neu, &fehler)) << s(w.name) << ": " << s(fehler);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(neu).constData(), &st), 0);
        // The mask 07777 drops the file type bits from st_mode. With a umask of 022 the expected
        // bits are 0666 & ~022 = 0644; a temporary file created as 0600 and merely renamed would
        // fail here.
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~maske) << s(w.name);

        const QString privat = d.filePath(QStringLiteral("fahrer.dat"));
        testutil::writeFile(privat, "alt");
        // With the usual umask of 022, 0600 differs from the 0644 of a new file, so a replacement
        // that falls back to default bits is noticed.
        ASSERT_EQ(::chmod(QFile::encodeName(privat).constData(), 0600), 0);
        ASSERT_TRUE(w.schreiben(privat, &fehler)) << s(w.name) << ": " << s(fehler);
        ASSERT_EQ(::stat(QFile::encodeName(privat).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << s(w.name);
        // Without this check, a writer that reported success but left the file untouched would
        // pass the permission test.
        EXPECT_NE(dateiLesen(privat), QByteArray("alt")) << s(w.name);

        // The link stays a link; the file it points to gets the contents.
        QDir().mkpath(d.filePath(QStringLiteral("echt")));
        const QString echt = d.filePath(QStringLiteral("echt/ziel.dat"));
        testutil::writeFile(echt, "alt");
        const QString link = d.filePath(QStringLiteral("link.dat"));
        // The link's target is relative and counts from the folder of the link, not from the
        // working directory of the process. A writer that resolves the link itself must do the
        // same.
        ASSERT_EQ(::symlink("echt/ziel.dat", QFile::encodeName(link).constData()), 0);
        ASSERT_TRUE(w.schreiben(link, &fehler)) << s(w.name) << ": " << s(fehler);
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << s(w.name);
        // Compares byte for byte with the first file of the same writer, so two runs over the same
        // data must give identical output.
        EXPECT_EQ(dateiLesen(echt), dateiLesen(neu)) << s(w.name);
        EXPECT_EQ(inhalt(d.path()), (QStringList{"echt", "fahrer.dat", "link.dat", "neu.dat"}))
            << s(w.name);
        EXPECT_EQ(inhalt(d.filePath(QStringLiteral("echt"))), QStringList{"ziel.dat"});
    }
}

// ---- The text of a PDF -----------------------------------------------------------

QString pdfText(const QString& pdf) {
    // The final "-" sends the text to standard output. A program that does not start, takes over
    // 30 seconds or exits with an error gives an empty string, so callers assert that the text is
    // not empty first; the ligature check alone would pass on nothing.
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// U+FB00 to U+FB06 are the Latin ligature characters such as ff, fi, fl and ffi. If a PDF yields
// one of them, a search for "Wolff" no longer finds the word.
bool hatLigatur(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06)
            return true;
    return false;
}

TEST_F(WriteTargets, PdfTextReadsBackWithoutLigatures) {
    // The words bring together the letter runs that fonts like to join: ff in Wolff, fi in
    // musterfirma, fl in Auflage, ffi in offiziell and fff in Schifffahrt.
    const QStringList zeilen{"Wolff GmbH", "info@musterfirma.de", "Auflage offiziell",
                             "Schifffahrt Kraftstoff fliegen"};
    const QString pdf = ordner.filePath(QStringLiteral("text.pdf"));
    QString fehler;
    ASSERT_TRUE(rendererErzeugen(Berichtsformat::Pdf)->schreiben(dokumentMit(zeilen), pdf, &fehler))
        << s(fehler);
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) read nothing";
    EXPECT_FALSE(hatLigatur(text)) << s(text);
    for (const QString& z : zeilen)
        EXPECT_TRUE(text.contains(z)) << s(z) << " in " << s(text);
}

// ---- The commands --------------------------------------------------------------------

class WriteCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        // The words in INFO, and offiziell in the history row below, are what the last test looks
        // for in the PDFs. Both rows share the KENNZEICHEN that the report commands pass.
        FB_OK(db.haupt().execute(
            "INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, KMSTAND) VALUES ('B-WO 1', "
            "'Wolff Schifffahrt musterfirma', 1000)"));
        FB_OK(db.haupt().execute("INSERT INTO HISTORIE (KENNZEICHEN, DATUM, UHRZEIT, BEMERKUNG1) "
                                 "VALUES ('B-WO 1', '2026-01-05', '10:00', 'offiziell')"));
        // The fixture's own connections are closed once the rows are in, before any command is run
        // on the database.
        db.haupt().close();
        db.privat().close();
    }
    CliLauf cli(const QStringList& args) {
        return cliAusfuehren(args, db.oeffentlich(), arbeit.path());
    }
    TestDatenbanken db;
    QTemporaryDir arbeit;
};

TEST_F(WriteCommands, ReportAndExportIntoAFullDiskOrAnOverlongNameExitOne) {
    const QString lang = arbeit.filePath(QString(300, QLatin1Char('y')) + ".pdf");
    struct Fall {
        QStringList args;
        QString datei;
        // Holds UTF-8 bytes because of the umlaut in "Datenträger", so the comparison below
        // decodes it with fromUtf8.
        const char* ursache;
    };
    const Fall faelle[] = {
        {{"bericht", "Stammdaten", "--kennzeichen", "B-WO 1", "--pdf", "/dev/full"},
         "/dev/full",
         "Der Datenträger ist voll"},
        {{"bericht", "Stammdaten", "--kennzeichen", "B-WO 1", "--pdf", lang},
         lang,
         "Der Dateiname ist zu lang"},
        {{"export", "--daten", "Fahrzeug Historie", "--format", "csv", "--datei", "/dev/full"},
         "/dev/full",
         "Der Datenträger ist voll"},
        {{"export", "--daten", "Fahrzeug Historie", "--format", "xlsx", "--datei", "/dev/full"},
         "/dev/full",
         "Der Datenträger ist voll"},
        {{"export", "--daten", "Fahrzeug Historie", "--format", "pdf", "--datei", "/dev/full"},
         "/dev/full",
         "Der Datenträger ist voll"},
        {{"export", "--daten", "Fahrzeug Historie", "--format", "xml", "--datei", lang},
         lang,
         "Der Dateiname ist zu lang"},
    };
    for (const Fall& f : faelle) {
        const CliLauf r = cli(f.args);
        EXPECT_EQ(r.rc, 1) << s(f.args.join(' ')) << ": " << s(r.fehler);
        EXPECT_TRUE(r.fehler.contains(f.datei)) << s(r.fehler);
        EXPECT_TRUE(r.fehler.contains(QString::fromUtf8(f.ursache))) << s(r.fehler);
    }
    // One look after all cases is enough, since nothing in this test puts a file into the folder
    // on purpose.
    EXPECT_TRUE(inhalt(arbeit.path()).isEmpty()) << s(inhalt(arbeit.path()).join(' '));
}

// The export replaces a file in one step, yet the file keeps its bits, and
// a link keeps pointing to the file that now holds the export.
TEST_F(WriteCommands, ExportKeepsPermissionsAndWritesThroughALink) {
    const QString privat = arbeit.filePath(QStringLiteral("fahrer.csv"));
    testutil::writeFile(privat, "alt");
    ASSERT_EQ(::chmod(QFile::encodeName(privat).constData(), 0600), 0);
    QDir().mkpath(arbeit.filePath(QStringLiteral("echt")));
    const QString echt = arbeit.filePath(QStringLiteral("echt/ziel.csv"));
    testutil::writeFile(echt, "alt");
    const QString link = arbeit.filePath(QStringLiteral("link.csv"));
    ASSERT_EQ(::symlink("echt/ziel.csv", QFile::encodeName(link).constData()), 0);
    // Each target is overwritten three times, so the permissions and the link must survive a whole
    // chain of replacements. PDF comes last, which is why both files must begin with %PDF
    // afterwards although their names end in .csv.
    for (const QString& ziel : {privat, link}) {
        for (const char* format : {"csv", "xlsx", "pdf"}) {
            const CliLauf r = cli(
                {"export", "--daten", "Fahrzeug Historie", "--format", format, "--datei", ziel});
            ASSERT_EQ(r.rc, 0) << format << ": " << s(r.fehler);
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(privat).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(dateiLesen(privat).startsWith("%PDF"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(dateiLesen(echt).startsWith("%PDF"));
    EXPECT_EQ(inhalt(arbeit.path()), (QStringList{"echt", "fahrer.csv", "link.csv"}));
    EXPECT_EQ(inhalt(arbeit.filePath(QStringLiteral("echt"))), QStringList{"ziel.csv"});
}

TEST_F(WriteCommands, ReportAndExportPdfTextHasNoLigatures) {
    const QString bericht = arbeit.filePath(QStringLiteral("stamm.pdf"));
    const CliLauf b = cli({"bericht", "Stammdaten", "--kennzeichen", "B-WO 1", "--pdf", bericht});
    ASSERT_EQ(b.rc, 0) << s(b.fehler);
    // The trailing underscore is needed because export is a C++ keyword.
    const QString export_ = arbeit.filePath(QStringLiteral("historie.pdf"));
    const CliLauf e =
        cli({"export", "--daten", "Fahrzeug Historie", "--format", "pdf", "--datei", export_});
    ASSERT_EQ(e.rc, 0) << s(e.fehler);
    // The expected words depend on the source of each PDF: the report shows the STAMMDATEN row,
    // the export the HISTORIE row.
    for (const auto& [pdf, worte] :
         {std::pair{bericht, QStringList{"Wolff", "Schifffahrt", "musterfirma"}},
          std::pair{export_, QStringList{"offiziell"}}}) {
        const QString text = pdfText(pdf);
        ASSERT_FALSE(text.isEmpty()) << s(pdf);
        EXPECT_FALSE(hatLigatur(text)) << s(text);
        for (const QString& w : worte)
            EXPECT_TRUE(text.contains(w)) << s(w) << " in " << s(text);
    }
}

} // namespace
