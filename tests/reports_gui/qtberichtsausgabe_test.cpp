// The desktop report output itself: the printer receives every page of the
// document at its size, the print dialog's cancel prints nothing, the
// preview and the designer open on the job.

#include "reports/gui/Berichtsaufruf.h"
#include "reports/gui/Berichtsdesigner.h"
#include "reports/gui/QtBerichtsausgabe.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestUtil.h"
#include "ui/Dialogordner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A list long enough for several pages, on a landscape page.
Berichtsjob langeListe() {
    // A job built wholly in memory: one column, a header and footer line, and a project without
    // any file behind it. Every test starts from a fresh copy through the fixture.
    Berichtsjob job;
    job.auftrag.titel = QStringLiteral("Testliste");
    job.auftrag.projektdatei = QStringLiteral("Test.lst");
    job.projekt.titel = QStringLiteral("Testliste");
    job.projekt.querformat = true;
    job.projekt.kopf = {{QStringLiteral("Testliste"), Ausrichtung::Links, 12, true}};
    job.projekt.fuss = {
        {QStringLiteral("Seite {SEITE} von {SEITEN}"), Ausrichtung::Mitte, 8, false}};
    Berichtsspalte nr;
    nr.feld = QStringLiteral("NR");
    nr.titel = QStringLiteral("Nr.");
    nr.breite = 20;
    job.projekt.spalten = {nr};
    job.daten = Tabellendatenquelle({QStringLiteral("NR")}, {});
    // The 200 rows, numbered 1 to 200, are what makes the document run over several pages. With
    // far fewer rows the page count test below stops at its first assertion.
    for (int i = 1; i <= 200; ++i)
        job.daten.zeileAnhaengen({fb::Value(i)});
    // A fixed day keeps the job the same on every run.
    job.heute = QDate(2025, 3, 1);
    return job;
}

// Draws into a PDF instead of a printer, and records the dialogs instead of
// showing them.
class PdfAusgabe : public QtBerichtsausgabe {
public:
    using QtBerichtsausgabe::QtBerichtsausgabe;
    QString datei;
    // What dialogZeigen answers. Accepted by default, so a test that sets nothing behaves like a
    // user who confirms.
    int dialogAntwort = QDialog::Accepted;
    // Class names in the order the dialogs came up. Nothing empties the list between calls, so a
    // test that prints several times has to clear it itself.
    QStringList dialoge;
    std::function<void(QDialog&)> pruefen;

protected:
    // The dialog arrives fully built but is never executed, so no test waits for a user. The hook
    // sees it before the answer goes back and may still change it, for example its printer.
    int dialogZeigen(QDialog& d) override {
        dialoge << QString::fromLatin1(d.metaObject()->className());
        if (pruefen)
            pruefen(d);
        return dialogAntwort;
    }
    void druckerVorbereiten(QPrinter& p) override {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(datei);
    }
};

class QtBerichtsausgabeTest : public ::testing::Test {
protected:
    QTemporaryDir ordner;
    SkriptDialogdienst meldungen;
    // Must stay below meldungen: members are built in the order of declaration, and this one takes
    // meldungen in its constructor.
    PdfAusgabe ausgabe{meldungen};
    Berichtsjob job = langeListe();
};

// Counts the page objects by searching the raw bytes. The character after "/Page" matters, because
// the page tree is marked "/Type /Pages" and would otherwise be counted too. An unreadable file
// gives -1, which no page count equals.
int pdfSeiten(const QString& datei) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                            pdf.count("/Type /Page>>") + pdf.count("/Type /Page "));
}

TEST_F(QtBerichtsausgabeTest, PrinterGetsEveryPageWithOrWithoutTheDialog) {
    const Berichtsdokument dok = job.setzen();
    // With three pages or more, an output that stops after the first page or loses the last one
    // cannot pass.
    ASSERT_GE(dok.seiten.size(), 3u);
    for (const bool optionen : {false, true}) {
        SCOPED_TRACE(optionen);
        // Each pass gets its own file, so the second count cannot come from what the first pass
        // wrote.
        ausgabe.datei = ordner.filePath(optionen ? "mit.pdf" : "ohne.pdf");
        ausgabe.dialoge.clear();
        // Runs only in the pass with the dialog; the list of dialogs checked below proves that it
        // came up there and stayed away in the other.
        ausgabe.pruefen = [&](QDialog& d) {
            // The dialog offers the document's paper, turned.
            auto* p = qobject_cast<QPrintDialog*>(&d)->printer();
            EXPECT_EQ(p->pageLayout().orientation(), QPageLayout::Landscape);
            EXPECT_EQ(p->pageLayout().pageSize().id(), QPageSize::A4);
            EXPECT_TRUE(p->fullPage());
        };
        ausgabe.drucken(job, optionen);
        EXPECT_EQ(ausgabe.dialoge, optionen ? QStringList({"QPrintDialog"}) : QStringList());
        EXPECT_EQ(pdfSeiten(ausgabe.datei), static_cast<int>(dok.seiten.size()));
    }
    // Cancel in the print dialog prints nothing.
    ausgabe.datei = ordner.filePath("abgebrochen.pdf");
    // The file name is new, so its absence shows that nothing was written. Cancelling is not an
    // error either, hence no message.
    ausgabe.dialogAntwort = QDialog::Rejected;
    ausgabe.drucken(job, true);
    EXPECT_FALSE(QFile::exists(ausgabe.datei));
    EXPECT_TRUE(meldungen.gezeigt.isEmpty());
}

TEST_F(QtBerichtsausgabeTest, PrintDialogsProposeTheDocumentsFolderThenTheLastOneUsed) {
    // The user's home for this test, with its documents folder.
    QTemporaryDir zuhause, programm, ablage;
    const QByteArray altesZuhause = qgetenv("HOME");
    // The environment belongs to the whole process, so the old value is kept and put back after
    // the two prints.
    qputenv("HOME", zuhause.path().toLocal8Bit());
    const QString dokumente = QDir(zuhause.path()).filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(dokumente));
    // The program gets a working folder that differs from both expected dialog folders, so the
    // three cannot be confused.
    QDir::setCurrent(programm.path());
    // One object serves both calls of drucken, which lets the second dialog start where the first
    // one's file went.
    Dialogordner gemerkt;
    ausgabe.setDialogordner(&gemerkt);

    QStringList vorschlaege, arbeitsordner;
    ausgabe.pruefen = [&](QDialog& d) {
        arbeitsordner << QDir::currentPath();
        // The field is found by the object name inside Qt's dialog. Only the folder is kept:
        // "/a/b/x.pdf" becomes "/a/b". Without such a field nothing is recorded and the comparison
        // below fails.
        if (auto* name = d.findChild<QLineEdit*>(QStringLiteral("filename")))
            vorschlaege << name->text().left(name->text().lastIndexOf(QLatin1Char('/')));
        // The user prints into a file in another folder.
        if (auto* p = qobject_cast<QPrintDialog*>(&d)->printer(); vorschlaege.size() == 1) {
            // The list holds exactly one entry only during the first dialog, so the second shows
            // its proposal untouched.
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(ablage.filePath("Liste.pdf"));
        }
    };
    ausgabe.datei = ordner.filePath("erst.pdf");
    ausgabe.drucken(job, true);
    ausgabe.datei = ordner.filePath("dann.pdf");
    ausgabe.drucken(job, true);
    qputenv("HOME", altesZuhause);

    EXPECT_EQ(arbeitsordner, QStringList({dokumente, QDir(ablage.path()).absolutePath()}));
    EXPECT_EQ(vorschlaege, QStringList({dokumente, QDir(ablage.path()).absolutePath()}));
    // Afterwards the program works in its own folder again.
    EXPECT_EQ(QDir::current(), QDir(programm.path()));
    EXPECT_EQ(pdfSeiten(ausgabe.datei), static_cast<int>(job.setzen().seiten.size()));
}

TEST_F(QtBerichtsausgabeTest, APrinterThatCannotStartIsReportedInGerman) {
    // The folders in between do not exist, so the PDF cannot be opened for writing.
    ausgabe.datei = ordner.filePath("gibt/es/nicht.pdf");
    try {
        ausgabe.drucken(job, false);
        // Reached only when drucken returns normally; without it a missing exception would go
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const Berichtsfehler& f) {
        EXPECT_TRUE(f.text().contains("wurde nicht gedruckt")) << f.text().toStdString();
    }
}

TEST_F(QtBerichtsausgabeTest, PreviewAndDesignerOpenOnTheJob) {
    // One hook serves both windows and tells them apart by type; any other dialog fails the test.
    ausgabe.pruefen = [&](QDialog& d) {
        if (auto* v = qobject_cast<TBerichtsvorschau*>(&d)) {
            EXPECT_EQ(v->windowTitle(), "Vorschau - Testliste");
            EXPECT_EQ(v->dokument().seiten.size(), job.setzen().seiten.size());
            EXPECT_EQ(v->printer()->pageLayout().orientation(), QPageLayout::Landscape);
            EXPECT_TRUE(v->printer()->fullPage());
        } else if (auto* des = qobject_cast<TBerichtsdesigner*>(&d)) {
            EXPECT_EQ(des->projekt(), job.projekt);
            EXPECT_FALSE(des->vorschaubild().isNull());
        } else {
            ADD_FAILURE() << d.metaObject()->className();
        }
    };
    ausgabe.vorschau(job);
    ausgabe.designer(job);
    EXPECT_EQ(ausgabe.dialoge, QStringList({"TBerichtsvorschau", "TBerichtsdesigner"}));
}

TEST_F(QtBerichtsausgabeTest, TheDesignerSaysFirstWhyTheProjectFileWasNotUsed) {
    // The reason is set by hand, so no broken project file is needed. It must be shown as it
    // stands, and the designer opens all the same.
    job.projektfehler = QStringLiteral("Das Berichtsprojekt kann nicht gelesen werden: Test.lst");
    ausgabe.designer(job);
    EXPECT_EQ(meldungen.texte(), QStringList({job.projektfehler}));
    EXPECT_EQ(ausgabe.dialoge, QStringList({"TBerichtsdesigner"}));
    // Without a reason nothing is said.
    meldungen.leeren();
    job.projektfehler.clear();
    ausgabe.designer(job);
    EXPECT_TRUE(meldungen.texte().isEmpty());
}

} // namespace
