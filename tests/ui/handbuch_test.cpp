/*
 * Checks how F1 leads from the focused widget to a chapter of the HTML handbook, how the handbook
 * is found, and that the built handbook covers the listed windows and commands. The fixture
 * replaces the global file opener with a recorder and puts the key filter on the application, so a
 * test compares the recorded path and anchor with the expected ones, while messages land in a
 * scripted dialog service. The last two tests read the Handbuch.html next to the command-line
 * tool, so both must be built before they run.
 */
#include "base/Meldungen.h"
#include "support/SkriptDialogdienst.h"
#include "ui/Dateioeffner.h"
#include "ui/Handbuch.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Windows of their own class, as the program's forms are.
class TProbeFormular : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
// No chapter of the small test handbook carries this name, so F1 has to look further. Without
// Q_OBJECT the meta-object would report the name QDialog instead.
class TOhneKapitelDlg : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
};

namespace {

// ASSERT_TRUE leaves only this helper, so after a failed open the calling test goes on.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// taste is built from dialoge and the folder paths, so these must stay declared before it. The
// first folder searched stays empty; the handbook, where a test writes one, lies in the second.
class HandbookKey : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder captures this, hence TearDown() puts the previous opener back.
        // oeffnenGelingt is read at each call, so a test can still change it after SetUp().
        alt = setDateioeffner([this](const QString& pfad) {
            geoeffnet << pfad;
            return oeffnenGelingt;
        });
    }
    void TearDown() override {
        qApp->removeEventFilter(&taste);
        setDateioeffner(alt);
    }
    void handbuchAnlegen() {
        // The id comes after a class attribute, so a chapter must be found wherever the id stands
        // in its tag.
        schreiben(ordner.filePath("Handbuch.html"),
                  "<html><body><h1 id=\"Anfang\">Handbuch</h1>\n"
                  "<h2 class=\"x\" id=\"TProbeFormular\">Probe</h2><p>Text</p></body></html>");
    }
    // F1 pressed in w with the filter installed on the application.
    void f1(QWidget* w) {
        qApp->installEventFilter(&taste);
        QTest::keyClick(w, Qt::Key_F1);
    }

    QTemporaryDir ordner, leer;
    SkriptDialogdienst dialoge;
    HandbuchTaste taste{dialoge, {leer.path(), ordner.path()}};
    QStringList geoeffnet;
    bool oeffnenGelingt = true;
    Dateioeffner alt;
};

TEST_F(HandbookKey, F1InAWindowOpensItsChapterOnce) {
    handbuchAnlegen();
    TProbeFormular fenster;
    auto* feld = new QLineEdit(&fenster);
    fenster.show();
    feld->setFocus();
    // The key goes to the line edit. Qt offers an unaccepted key to the parent widgets in turn and
    // the application's filter sees each delivery, so an F1 the filter did not consume would be
    // recorded more than once.
    f1(feld);
    EXPECT_EQ(geoeffnet, QStringList{ordner.filePath("Handbuch.html") + "#TProbeFormular"});
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
}

TEST_F(HandbookKey, AWindowWithoutChapterGetsItsParentWindowsChapter) {
    handbuchAnlegen();
    TProbeFormular fenster;
    TOhneKapitelDlg dialog(&fenster);
    fenster.show();
    dialog.show();
    f1(&dialog);
    EXPECT_EQ(geoeffnet, QStringList{ordner.filePath("Handbuch.html") + "#TProbeFormular"});
}

TEST_F(HandbookKey, NoChapterUpTheChainOpensTheStart) {
    handbuchAnlegen();
    TOhneKapitelDlg dialog;
    dialog.show();
    f1(&dialog);
    EXPECT_EQ(geoeffnet, QStringList{ordner.filePath("Handbuch.html")});
}

TEST_F(HandbookKey, OtherKeysAndModifiedF1OpenNothing) {
    handbuchAnlegen();
    TProbeFormular fenster;
    fenster.show();
    qApp->installEventFilter(&taste);
    QTest::keyClick(&fenster, Qt::Key_F2);
    // Shift+F1 has the same key code as F1; only the modifier keeps it from opening the handbook.
    QTest::keyClick(&fenster, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(geoeffnet.isEmpty());
}

TEST_F(HandbookKey, MissingHandbookShowsMessage38AndOpensNothing) {
    TProbeFormular fenster;
    fenster.show();
    f1(&fenster);
    EXPECT_TRUE(geoeffnet.isEmpty());
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Information);
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(38));
}

TEST_F(HandbookKey, AFailedOpenShowsMessage37) {
    handbuchAnlegen();
    oeffnenGelingt = false;
    TProbeFormular fenster;
    fenster.show();
    f1(&fenster);
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(37));
}

TEST(HandbookFiles, FirstFolderHoldingTheFileWins) {
    QTemporaryDir a, b, c;
    schreiben(b.filePath("Handbuch.pdf"), "%PDF");
    schreiben(c.filePath("Handbuch.pdf"), "%PDF");
    // a holds nothing, b and c both hold the file: b wins because it comes first in the list. A
    // list without the file gives an empty string.
    EXPECT_EQ(handbuchDatei("Handbuch.pdf", {a.path(), b.path(), c.path()}),
              b.filePath("Handbuch.pdf"));
    EXPECT_TRUE(handbuchDatei("Handbuch.pdf", {a.path()}).isEmpty());
}

TEST(HandbookFiles, SearchedInWorkingProgramAndShareFolders) {
    // The folders are compared as text, so both sides need cleanPath(): for a program in
    // /opt/x/bin the last entry starts with /opt/x/share, without the '..'.
    const QString programm = QDir::cleanPath(QCoreApplication::applicationDirPath());
    const QStringList ordner = handbuchOrdner();
    EXPECT_TRUE(ordner.contains(QDir::cleanPath(QDir::currentPath())));
    EXPECT_TRUE(ordner.contains(programm));
    EXPECT_EQ(ordner.last(), QDir::cleanPath(programm + "/../share/tevano-fuhrpark"));
}

// The handbook of the build has a chapter for each window the program's
// photo tour shows, named as F1 looks for it.
TEST(HandbookFiles, BuiltHandbookHasAChapterForEveryWindow) {
    // The handbook is built next to the programs.
    const QString datei =
        QFileInfo(QStringLiteral(FUHRPARK_CLI_PATH)).absoluteDir().filePath("Handbuch.html");
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
    const QString html = QString::fromUtf8(f.readAll());
    for (const char* fenster : {"THauptFormular",
                                "TTerminverwaltungsFormular",
                                "TFaelligFormular",
                                "TKalenderFormular",
                                "TTerminInfoDlg",
                                "TFahrerFormular",
                                "TDispositionsFormular",
                                "TDispositionEingabeFormular",
                                "TDispoFFFormularNeu",
                                "TFuhrparkKostenFormular",
                                "TFixkostenMonatFormular",
                                "TSuchFormular",
                                "TNurSuchenFormular",
                                "TDatenImportFormular",
                                "TImportKonfigurationsFormular",
                                "TExportFormular",
                                "TBerichtsdesigner",
                                "TBerichtsvorschau",
                                "TEinstellungenFormular",
                                "TPasswordDlg",
                                "THilfeFormular",
                                "TAboutBox"})
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(fenster))) << fenster;
}

// The handbook's table of the command-line tool names every command the tool
// itself lists in its help.
TEST(HandbookFiles, BuiltHandbookNamesEveryCommandOfTheCommandLineTool) {
    const QString cli = QStringLiteral(FUHRPARK_CLI_PATH);
    QFile f(QFileInfo(cli).absoluteDir().filePath("Handbuch.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QString html = QString::fromUtf8(f.readAll());
    QProcess hilfe;
    hilfe.start(cli, {QStringLiteral("--help")});
    ASSERT_TRUE(hilfe.waitForFinished(30000));
    const QStringList zeilen = QString::fromUtf8(hilfe.readAllStandardOutput()).split('\n');
    // Matches two spaces, a name of lower-case letters and hyphens, and a space: '  foo-bar  text'
    // gives foo-bar, while deeper indented lines and options such as '  --help' fall through.
    const QRegularExpression befehlszeile(QStringLiteral("^  ([a-z][a-z-]*) "));
    int befehle = 0;
    for (const QString& zeile : zeilen) {
        const QRegularExpressionMatch m = befehlszeile.match(zeile);
        if (!m.hasMatch())
            continue;
        ++befehle;
        const QString befehl = m.captured(1);
        EXPECT_TRUE(
            html.contains(QStringLiteral("<td valign=\"top\"><tt>%1</tt></td>").arg(befehl)))
            << befehl.toStdString();
    }
    // Without this a help text in another layout would match nowhere and the test would pass
    // unchecked.
    EXPECT_GT(befehle, 0);
}

} // namespace

#include "handbuch_test.moc"
