// "Erste Schritte": the shipped text is shown, an edited text is saved as
// the installation's copy and shown from there next time, a failed save
// says so and keeps the text, and closing with changes asks first.

#include "help/Hilfetext.h"
#include "help/gui/HilfeFormular.h"
#include "support/gui/Einzelfenstertest.h"
#include "support/gui/Hauptfenstertest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// An unopenable file gives the same empty array as an empty one. That is enough here, because the
// callers compare with content that is not empty, so a missing file still fails the test.
QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QFile does not create folders, so the parent path is made first. An ASSERT in a void helper
// leaves only the helper: the test is marked as failed, but its caller runs on. The file is
// flushed and closed when f goes out of scope.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pfad).absolutePath()));
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// \'fc is the RTF escape for the byte 0xFC, the letter ü. The bold word makes the first paragraph
// more than one run, which the formatting test relies on. The last \par ends the second paragraph
// and adds no empty third one.
const QByteArray kGeliefert =
    "{\\rtf1\\ansi Willkommen in {\\b TEVANO}\\par F\\'fcr den Anfang\\par}";

// Gives each test its own temporary folder with a program folder, where the shipped text lies, and
// a public folder, where the saved copy goes. The window reads both paths from dienste, so a test
// decides what a window shows by the files it puts there before neuesFenster().
class HilfeFormularTest : public Einzelfenstertest<THilfeFormular> {
protected:
    QTemporaryDir orte;
    // The trailing slash is part of the value, because file names are appended to it directly.
    QString oeffentlich() const { return orte.filePath("oeffentlich") + "/"; }
    QString programm() const { return orte.filePath("bin") + "/"; }
    QString eigene() const { return oeffentlich() + "Tevano/Hilfe.rtf"; }

    // Files and paths must be in place before neuesFenster(), since laden() reads them. Only the
    // public folder itself is created, not the subfolder that eigene() names, so a save has to
    // make that one.
    void fensterOeffnen() override {
        ASSERT_TRUE(QDir().mkpath(oeffentlich()));
        schreiben(programm() + "Hilfe.rtf", kGeliefert);
        dienste->werte().OeffentlicheDokumente = oeffentlich();
        dienste->werte().Programmverzeichnis = programm();
        neuesFenster();
    }
    // Stands for opening the window again later: the new form has nothing but what laden() reads
    // from disk. The old form is hidden, not rejected, so unsaved changes raise no question here.
    // It is destroyed only after the new one has been constructed.
    void neuesFenster() {
        if (fenster)
            fenster->hide();
        fenster = std::make_unique<THilfeFormular>(*dienste);
        fenster->laden();
        fenster->show();
        QApplication::processEvents();
    }
    QTextEdit* editor() { return w<QTextEdit>("RichEditHilfe"); }
    // Leaves the cursor behind the typed text, so a following insertPlainText() continues there.
    void amEndeTippen(const QString& text) {
        editor()->setFocus();
        editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor(), text);
    }
};

TEST_F(HilfeFormularTest, ShowsTheShippedTextWithItsCaption) {
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Erste Schritte"));
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("Willkommen in TEVANO\nFür den Anfang"));
    EXPECT_EQ(fenster->datei(), QDir::cleanPath(programm() + "Hilfe.rtf"));
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
}

TEST_F(HilfeFormularTest, SavedTextComesFromThePublicFolderNextTime) {
    amEndeTippen(QStringLiteral(" - Notiz der Fuhrparkleitung:"));
    // QTest types ASCII only.
    editor()->insertPlainText(QStringLiteral(" Schlüssel im Büro"));
    QTest::mouseClick(w<QToolButton>("ToolBtnSpeichern"), Qt::LeftButton);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    ASSERT_TRUE(QFileInfo::exists(eigene()));
    // The shipped copy stays as it came.
    EXPECT_EQ(lesen(programm() + "Hilfe.rtf"), kGeliefert);

    // A second window proves that the text came from the file and not from the editor that was
    // just used.
    neuesFenster();
    EXPECT_EQ(fenster->datei(), QDir::cleanPath(eigene()));
    EXPECT_EQ(editor()->toPlainText(),
              QStringLiteral("Willkommen in TEVANO\nFür den Anfang - Notiz der Fuhrparkleitung: "
                             "Schlüssel im Büro"));
    EXPECT_TRUE(w<QLabel>("LblDatei")->text().contains("Tevano"));
}

TEST_F(HilfeFormularTest, FormattingButtonsAreSavedAsRtf) {
    // The shipped text has two paragraphs. The first Return opens the third, for the bold and the
    // italic word, the second Return opens the fourth, for the list item. With nothing selected, a
    // click on a format button affects what is typed next, so bold has to be switched off again
    // before italic is switched on.
    editor()->setFocus();
    editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor(), Qt::Key_Return);
    QTest::mouseClick(w<QToolButton>("ToolBtnFett"), Qt::LeftButton);
    QTest::keyClicks(editor(), QStringLiteral("Fett"));
    QTest::mouseClick(w<QToolButton>("ToolBtnFett"), Qt::LeftButton);
    QTest::mouseClick(w<QToolButton>("ToolBtnKursiv"), Qt::LeftButton);
    QTest::keyClicks(editor(), QStringLiteral("Kursiv"));
    QTest::mouseClick(w<QToolButton>("ToolBtnKursiv"), Qt::LeftButton);
    QTest::keyClick(editor(), Qt::Key_Return);
    QTest::mouseClick(w<QToolButton>("ToolBtnAufzaehlung"), Qt::LeftButton);
    QTest::mouseClick(w<QToolButton>("ToolBtnUnterstrichen"), Qt::LeftButton);
    QTest::keyClicks(editor(), QStringLiteral("Punkt"));
    QTest::mouseClick(w<QToolButton>("ToolBtnSpeichern"), Qt::LeftButton);
    ASSERT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();

    QString fehler;
    // Reads the saved file with the parser and not through the editor, so the checks below concern
    // what was really written.
    const auto gespeichert = HilfetextLesen(eigene(), &fehler);
    ASSERT_TRUE(gespeichert) << fehler.toStdString();
    // Two shipped paragraphs and two typed ones. It has to be an ASSERT, because the lines below
    // index up to 3.
    ASSERT_EQ(gespeichert->absaetze.size(), 4u);
    const RtfAbsatz& formate = gespeichert->absaetze[2];
    // Both words were typed without a gap, so only the change of format separates them into two
    // runs.
    ASSERT_EQ(formate.laeufe.size(), 2u);
    EXPECT_EQ(formate.laeufe[0].text, QStringLiteral("Fett"));
    EXPECT_TRUE(formate.laeufe[0].fett);
    EXPECT_FALSE(formate.laeufe[0].kursiv);
    EXPECT_EQ(formate.laeufe[1].text, QStringLiteral("Kursiv"));
    EXPECT_TRUE(formate.laeufe[1].kursiv);
    EXPECT_FALSE(formate.laeufe[1].fett);
    const RtfAbsatz& punkt = gespeichert->absaetze[3];
    EXPECT_EQ(punkt.liste, RtfListe::Punkte);
    EXPECT_EQ(punkt.text(), QStringLiteral("Punkt"));
    EXPECT_TRUE(punkt.laeufe.at(0).unterstrichen);
    // The first paragraph keeps its bold word.
    EXPECT_TRUE(gespeichert->absaetze[0].laeufe.at(1).fett);

    neuesFenster();
    // Now the way back: the list must also come out of the RTF as a real list in the editor.
    const QTextBlock letzter = editor()->document()->lastBlock();
    ASSERT_NE(letzter.textList(), nullptr);
    EXPECT_EQ(letzter.textList()->format().style(), QTextListFormat::ListDisc);
}

TEST_F(HilfeFormularTest, FailedSaveReportsAndKeepsTheText) {
    // "Tevano" is a file here, so the folder for the copy cannot be made.
    schreiben(oeffentlich() + "Tevano", "kein Ordner");
    amEndeTippen(QStringLiteral(" ungesichert"));
    QTest::mouseClick(w<QToolButton>("ToolBtnSpeichern"), Qt::LeftButton);
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_TRUE(dialoge.gezeigt[0].text.startsWith("Der Hilfetext wurde nicht gespeichert."))
        << dialoge.gezeigt[0].text.toStdString();
    EXPECT_TRUE(editor()->toPlainText().endsWith(" ungesichert"));
    // The document must still count as modified after the failure, or the reject() below would
    // close without a question and lose the text.
    EXPECT_TRUE(editor()->document()->isModified());
    // The file in the way must not be replaced or removed to make room for the folder.
    EXPECT_EQ(lesen(oeffentlich() + "Tevano"), QByteArray("kein Ordner"));

    // Closing now asks; "Ja" tries again, fails again, and the window stays.
    dialoge.leeren();
    // The answer is queued before reject(), which asks its question during the call.
    dialoge.antworten.enqueue(Antwort::Ja);
    fenster->reject();
    EXPECT_TRUE(fenster->isVisible());
    // Entry 0 is the question, entry 1 the error of the second attempt.
    ASSERT_EQ(dialoge.gezeigt.size(), 2);
    EXPECT_EQ(dialoge.gezeigt[1].art, MeldungsArt::Fehler);
}

TEST_F(HilfeFormularTest, ClosingWithChangesAsksAndCancelNeverWrites) {
    amEndeTippen(QStringLiteral(" x"));
    dialoge.antworten.enqueue(Antwort::Abbrechen);
    fenster->reject();
    EXPECT_TRUE(fenster->isVisible());
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].knoepfe, Knoepfe::JaNeinAbbrechen);

    // Cancelling kept the change, so the second reject() has to ask again. "Nein" then closes and
    // leaves no copy behind.
    dialoge.antworten.enqueue(Antwort::Nein);
    fenster->reject();
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_FALSE(QFileInfo::exists(eigene()));

    neuesFenster();
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("Willkommen in TEVANO\nFür den Anfang"));
    // The list still holds the two questions of the first window and would hide the result of the
    // next check.
    dialoge.leeren();
    fenster->reject(); // unchanged: no question
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
}

TEST_F(HilfeFormularTest, WithoutAnyCopyItWarnsAndLetsTheUserWriteOne) {
    // The fixture has already opened one window with the shipped text, without a message. Only the
    // window opened after the removal finds neither copy, so exactly one warning is expected.
    QFile::remove(programm() + "Hilfe.rtf");
    neuesFenster();
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
    EXPECT_TRUE(editor()->toPlainText().isEmpty());
    amEndeTippen(QStringLiteral("Eigene Hilfe"));
    QTest::mouseClick(w<QToolButton>("ToolBtnSpeichern"), Qt::LeftButton);
    // The warning must not leave the form unusable: the text written into the empty editor is
    // saved as the own copy and found by the next window.
    neuesFenster();
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("Eigene Hilfe"));
}

// The menu item opens the window (modal; closed from inside its event loop).
class HilfeMenueTest : public Hauptfenstertest {};

TEST_F(HilfeMenueTest, MenuItemsOpenHelpAndAboutBox) {
    for (const char* name : {"ErsteSchritte1", "Ueber1", "Info1"}) {
        auto* a = fenster->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
        QString titel;
        // The timer has to be set before trigger(), which does not return while the modal dialog
        // is open. It fires inside the dialog's own event loop, reads the title and closes the
        // dialog. If no dialog opens, titel stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                titel = d->windowTitle();
                d->done(QDialog::Accepted);
            }
        });
        dialoge.leeren();
        a->trigger();
        // Only the first name leads to the help window; the other two share the title of the about
        // box.
        EXPECT_EQ(titel, QString::fromLatin1(name) == QLatin1String("ErsteSchritte1")
                             ? QStringLiteral("Erste Schritte")
                             : QStringLiteral("Über TEVANO Fuhrpark 2"))
            << name;
    }
}

} // namespace
