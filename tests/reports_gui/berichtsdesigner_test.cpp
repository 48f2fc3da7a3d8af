// The designer window: editing, saving and opening project files, the live
// preview, inserting names, and closing with unsaved changes.

#include "base/Dialogdienst.h"
#include "reports/Berichtsdeklaration.h"
#include "reports/gui/Berichtsaufruf.h"
#include "reports/gui/Berichtsdesigner.h"
#include "support/gui/Fenstertest.h"
#include "support/gui/Steuerelement.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives a real designer window through its named controls and compares the project it holds, and
// the files it writes, with expected copies. oeffnen() builds a job from the database, hands it to
// a new window and keeps that window in designer; w(), klicken() and ersetzen() work on it, so
// oeffnen() has to run first. Saved files land in one temporary folder, where the next job of the
// same test looks for its project. Messages, answers and chosen file names pass through dialoge,
// whose queues must be filled before the click that uses them.
class BerichtsdesignerTest : public Fenstertest {
protected:
    // The job a button would hand to the designer, with the working folder
    // of this test.
    Berichtsjob job(int art) {
        // Both places point to the temporary folder, so a project found there was written by the
        // test itself. While the folder is empty the job still comes with a project, the delivered
        // one.
        Berichtsdienst dienst(dm->ZConMain(), dm->ZConPrv(), berichte,
                              Berichtsorte{arbeitsordner.path(), arbeitsordner.path()});
        // The vehicle sheet of one vehicle, or the whole due-date list.
        Berichtsauswahl auswahl = berichtsauswahl(*dienste);
        auswahl.kennzeichen = QStringLiteral("B-ZZ 9");
        const Berichtsvorbereitung v = berichtVorbereiten(dm->ZConMain(), art, auswahl);
        // Source and details come from the same preparation, so the order and its data describe
        // the same selection. The result of berichtsart() is dereferenced directly: art must be a
        // known number, such as the 2 and 6 used here.
        return dienst.jobVorbereiten(auftragFuerArt(*berichtsart(art), 0, true, v.quelle),
                                     v.angaben);
    }
    // A second call replaces the window, which makes pointers obtained earlier from w() invalid.
    // The job is built anew as well, and so picks up a project saved in the meantime. The events
    // are processed so that the window is laid out before a test measures or clicks.
    TBerichtsdesigner& oeffnen(int art) {
        designer = std::make_unique<TBerichtsdesigner>(job(art), dialoge);
        designer->show();
        QApplication::processEvents();
        return *designer;
    }
    template <typename T> T* w(const QString& name) {
        return steuerelement<T>(designer.get(), name);
    }
    void klicken(const QString& knopf) { QTest::mouseClick(w<QPushButton>(knopf), Qt::LeftButton); }
    // Typing over the selection replaces the old text and emits textEdited as a user's keys do;
    // setText() would emit only textChanged.
    void ersetzen(const QString& feld, const QString& text) {
        QLineEdit* e = w<QLineEdit>(feld);
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void fensterSchliessen() override { designer.reset(); }

    // Declared before designer: members are destroyed in reverse order, so the window is gone
    // before its folder is removed.
    QTemporaryDir arbeitsordner;
    std::unique_ptr<TBerichtsdesigner> designer;
};

// On the smaller usual screen every page tab of the designer shows whole,
// without the tab bar's scroll buttons.
TEST_F(BerichtsdesignerTest, EveryPageTabShowsWholeOnTheSmallerScreen) {
    TBerichtsdesigner& d = oeffnen(6);
    d.resize(975, 737);
    // The tabs get their new places when the resize is handled; without this the rectangles could
    // still belong to the old size.
    QApplication::processEvents();
    auto* reiter = w<QTabWidget>("PageCtrlDesigner");
    QTabBar* leiste = reiter->tabBar();
    // tabRect() counts in the tab bar's own coordinates, so a right edge beyond its width means a
    // cut-off tab. A tab starting at 900 and 80 wide ends at 979 and would fail in a bar 975 wide.
    for (int i = 0; i < reiter->count(); ++i)
        EXPECT_LE(leiste->tabRect(i).right(), leiste->width()) << reiter->tabText(i).toStdString();
}

TEST_F(BerichtsdesignerTest, EditedColumnSurvivesSaveAndTheNextOpening) {
    oeffnen(6); // "Termine": a list report
    // A copy taken before the first edit. It is the base for the expected project and, at the end,
    // stands for the delivered one.
    const Berichtsprojekt vorher = designer->projekt();
    // The test edits the second column, so it must stop here if there are fewer than two;
    // spalten[1] would otherwise be out of range.
    ASSERT_GE(vorher.spalten.size(), 2u);
    w<QTabWidget>("PageCtrlDesigner")->setCurrentWidget(w<QWidget>("TabSheetSpalten"));
    // Rows count from zero like the vector: row 1 is spalten[1], and the fields edited next write
    // to that column.
    w<QListWidget>("ListSpalte")->setCurrentRow(1);
    ersetzen("EditSpalteTitel", "Amtl. Kennzeichen");
    w<QDoubleSpinBox>("SpinSpalteBreite")->setValue(42.5);
    EXPECT_TRUE(designer->geaendert());
    EXPECT_EQ(designer->projekt().spalten[1].titel, "Amtl. Kennzeichen");
    // 42.5 has an exact binary form, so plain equality is enough here and after the trip through
    // the file.
    EXPECT_EQ(designer->projekt().spalten[1].breite, 42.5);
    // Nothing else moved.
    Berichtsprojekt erwartet = vorher;
    // The expected project starts from the untouched copy, so the comparison also fails when an
    // edit spills into another column or setting.
    erwartet.spalten[1].titel = "Amtl. Kennzeichen";
    erwartet.spalten[1].breite = 42.5;
    EXPECT_EQ(designer->projekt(), erwartet);

    klicken("BtnSpeichern");
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_FALSE(designer->geaendert());
    EXPECT_EQ(designer->speicherpfad(), QDir(arbeitsordner.path()).filePath("Termine.lst"));
    QString fehler;
    // Reads the file without the window, which proves what is on disk and not just what the
    // designer remembers. On failure the result is empty and fehler holds the reason.
    const auto gelesen = projektLaden(designer->speicherpfad(), &fehler);
    ASSERT_TRUE(gelesen) << fehler.toStdString();
    EXPECT_EQ(*gelesen, erwartet);

    // The next job finds the saved project in the working folder first, and
    // the designer shows it.
    oeffnen(6);
    EXPECT_EQ(designer->projekt(), erwartet);
    w<QListWidget>("ListSpalte")->setCurrentRow(1);
    EXPECT_EQ(w<QLineEdit>("EditSpalteTitel")->text(), "Amtl. Kennzeichen");
    EXPECT_EQ(w<QDoubleSpinBox>("SpinSpalteBreite")->value(), 42.5);

    // "Standard wiederherstellen" brings back the delivered project, which
    // is saved only when asked.
    klicken("BtnStandard");
    // The file now holds the edited project, so equality with the first copy shows that the button
    // did not simply load the file again.
    EXPECT_EQ(designer->projekt(), vorher);
    EXPECT_TRUE(designer->geaendert());
    // Checked for success first, because the next line dereferences the result of a second load.
    ASSERT_TRUE(projektLaden(designer->speicherpfad(), &fehler));
    EXPECT_EQ(*projektLaden(designer->speicherpfad(), &fehler), erwartet);
}

TEST_F(BerichtsdesignerTest, OpeningAnotherProjectFileLoadsItAndSavesUnderTheReportsName) {
    // A valid project of the same report serves as the base. A text, a switch and the number of
    // columns are then changed, so a load that takes over just part of the file is noticed.
    Berichtsprojekt anderes = job(6).projekt;
    anderes.titel = QStringLiteral("Werkstattliste");
    anderes.querformat = !anderes.querformat;
    anderes.spalten.pop_back();
    const QString datei = QDir(arbeitsordner.path()).filePath("Werkstatt.lst");
    QString fehler;
    ASSERT_TRUE(projektSpeichern(anderes, datei, &fehler)) << fehler.toStdString();

    oeffnen(6);
    // The file dialog takes its answer from this queue. With nothing queued it counts as
    // cancelled, which the test for refused files uses.
    dialoge.dateinamen.enqueue(datei);
    klicken("BtnOeffnen");
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(designer->projekt(), anderes);
    EXPECT_EQ(w<QLineEdit>("EditTitel")->text(), "Werkstattliste");
    // The list has to be rebuilt for the shorter project; a row left over from the previous one
    // would make the count too high.
    EXPECT_EQ(w<QListWidget>("ListSpalte")->count(), static_cast<int>(anderes.spalten.size()));
    klicken("BtnSpeichern");
    // Opening takes over the content but not the file name: the save goes to Termine.lst, where
    // the next job of this report looks, and not to Werkstatt.lst.
    EXPECT_EQ(*projektLaden(QDir(arbeitsordner.path()).filePath("Termine.lst"), &fehler), anderes);
}

TEST_F(BerichtsdesignerTest, BrokenOrForeignFilesAreRefusedWithAMessage) {
    struct Fall {
        const char* name;
        QByteArray inhalt; // empty: the file does not exist
    };
    // The picture's length of 16 is given explicitly, because its three zero bytes would otherwise
    // end the text after the first eight.
    const Fall faelle[] = {
        {"leer.lst", QByteArray("")},
        {"kaputt.lst", QByteArray("{ \"format\": \"tevano-bericht\", \"version\": 1, ")},
        {"fremd.lst", QByteArray("{ \"format\": \"ein-anderes-programm\", \"version\": 1 }")},
        {"neuer.lst", QByteArray("{ \"format\": \"tevano-bericht\", \"version\": 99 }")},
        {"falsch.lst", QByteArray("{ \"format\": \"tevano-bericht\", \"version\": 1, "
                                  "\"spalten\": \"keine Liste\" }")},
        {"bild.lst", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"fehlt.lst", QByteArray()},
    };
    oeffnen(2);
    // An unsaved edit is made first, so that a refused file which resets or partly overwrites the
    // project shows up in the comparison.
    w<QLineEdit>("EditTitel")->setText("Bearbeitet");
    const Berichtsprojekt bearbeitet = designer->projekt();
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const QString pfad = QDir(arbeitsordner.path()).filePath(QString::fromLatin1(fall.name));
        // An empty array is not a null one: QByteArray("") creates a file of zero bytes,
        // QByteArray() leaves the file missing.
        if (!fall.inhalt.isNull()) {
            // The file object lives only in this block; its end closes the file, so the content is
            // on disk before the designer reads it.
            QFile f(pfad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(fall.inhalt);
        }
        dialoge.leeren();
        dialoge.dateinamen.enqueue(pfad);
        klicken("BtnOeffnen");
        // Stops before front() would be called on an empty list.
        ASSERT_EQ(dialoge.gezeigt.size(), 1);
        EXPECT_EQ(dialoge.gezeigt.front().art, MeldungsArt::Fehler);
        // Only the beginning is compared, since the reason that follows may differ from case to
        // case.
        EXPECT_TRUE(dialoge.gezeigt.front().text.startsWith(
            "Die Datei \"" + QDir::toNativeSeparators(pfad) + "\" kann nicht als Bericht"))
            << dialoge.gezeigt.front().text.toStdString();
        // The edited project stays as it was.
        EXPECT_EQ(designer->projekt(), bearbeitet);
    }
    // A cancelled file dialog changes nothing and says nothing.
    dialoge.leeren();
    klicken("BtnOeffnen");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_EQ(designer->projekt(), bearbeitet);
}

// Looks at every second pixel in both directions, a quarter of the image, and stops at the first
// one darker than middle grey. A null image has no pixels and gives false; a line one pixel thin
// on an odd row can be missed.
bool hatDunklePixel(const QImage& bild) {
    for (int y = 0; y < bild.height(); y += 2)
        for (int x = 0; x < bild.width(); x += 2)
            if (qGray(bild.pixel(x, y)) < 128)
                return true;
    return false;
}

TEST_F(BerichtsdesignerTest, LivePreviewDrawsThePageAndFollowsEdits) {
    oeffnen(2);
    designer->vorschauAktualisieren();
    const QImage vorher = designer->vorschaubild();
    // Must hold before the proportions are computed, since a null image has width 0.
    ASSERT_FALSE(vorher.isNull());
    EXPECT_GE(designer->vorschauseiten(), 1);
    // An A4 page: its proportions, and something printed on it.
    EXPECT_NEAR(static_cast<double>(vorher.height()) / vorher.width(), 297.0 / 210.0, 0.01);
    EXPECT_TRUE(hatDunklePixel(vorher));

    // Landscape swaps the sides: the ratio falls from 297/210, about 1.414, to 210/297, about
    // 0.707. The tolerance of 0.01 covers the rounding to whole pixels.
    w<QCheckBox>("CheckBoxQuerformat")->setChecked(true);
    designer->vorschauAktualisieren();
    const QImage quer = designer->vorschaubild();
    EXPECT_NEAR(static_cast<double>(quer.height()) / quer.width(), 210.0 / 297.0, 0.01);

    // Without its card lines the page has only its header and footer left.
    w<QCheckBox>("CheckBoxQuerformat")->setChecked(false);
    // projekt() is stored as a copy here, so clearing the card lines reaches the window only
    // through projektSetzen().
    Berichtsprojekt leer = designer->projekt();
    leer.karte.clear();
    designer->projektSetzen(leer);
    EXPECT_NE(designer->vorschaubild(), vorher);
}

TEST_F(BerichtsdesignerTest, DoubleClickInsertsTheNameIntoTheLastTextField) {
    oeffnen(2);
    designer->activateWindow();
    // Qt gives the keyboard focus only within an active window, and the insertion depends on which
    // text field had it last.
    ASSERT_TRUE(QTest::qWaitForWindowActive(designer.get()));
    w<QTabWidget>("PageCtrlDesigner")->setCurrentWidget(w<QWidget>("TabSheetKopfFuss"));
    w<QListWidget>("ListKopf")->setCurrentRow(0);
    QLineEdit* text = w<QLineEdit>("EditKopfText");
    text->setFocus();
    text->setText("Blatt ");
    // Puts the cursor behind the text without selecting it, so the name is added and does not
    // replace "Blatt ".
    text->end(false);
    QTreeWidget* felder = w<QTreeWidget>("TreeFelder");
    // Searches below the top level too, since names may sit under a parent entry.
    const auto treffer = felder->findItems("KENNZEICHEN", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(treffer.isEmpty());
    // The field list takes the focus when clicked; the text field is still
    // the one that receives the name.
    felder->setFocus();
    // Emitting the signal directly avoids having to unfold and scroll the tree until the entry can
    // be hit by the mouse.
    emit felder->itemDoubleClicked(treffer.front(), 0);
    EXPECT_EQ(text->text(), "Blatt {KENNZEICHEN}");
    EXPECT_EQ(designer->projekt().kopf[0].text, "Blatt {KENNZEICHEN}");
    // Variables and the page numbers are offered too.
    EXPECT_FALSE(
        felder->findItems("STAMMDATEN_FREIFELD1", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    EXPECT_FALSE(felder->findItems("SEITEN", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

TEST_F(BerichtsdesignerTest, ClosingWithUnsavedChangesAsksAndCancelWritesNothing) {
    struct Fall {
        Antwort antwort;
        bool offen;       // the designer stays open
        bool gespeichert; // the file was written
    };
    const Fall faelle[] = {{Antwort::Abbrechen, true, false},
                           {Antwort::Nein, false, false},
                           {Antwort::Ja, false, true}};
    const QString datei = QDir(arbeitsordner.path()).filePath("Stammdaten.lst");
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(static_cast<int>(fall.antwort));
        // Removed before the job is built: a leftover file would be loaded as the project and
        // would also make the check for a written file true.
        QFile::remove(datei);
        oeffnen(2);
        w<QLineEdit>("EditTitel")->setText("Geändert");
        dialoge.leeren();
        dialoge.antworten.enqueue(fall.antwort);
        klicken("BtnSchliessen");
        // Exactly one dialog even for Ja, so a successful save adds no message of its own.
        ASSERT_EQ(dialoge.gezeigt.size(), 1);
        EXPECT_EQ(dialoge.gezeigt.front().knoepfe, Knoepfe::JaNeinAbbrechen);
        EXPECT_EQ(designer->isVisible(), fall.offen);
        EXPECT_EQ(QFile::exists(datei), fall.gespeichert);
    }
    // Unchanged: closes without a question; Escape likewise asks first.
    oeffnen(2);
    dialoge.leeren();
    // The file from the Ja case still exists, so this window starts with the saved title; loading
    // it does not count as a change.
    QTest::keyClick(designer.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_FALSE(designer->isVisible());
}

} // namespace
