/*
 * Exercises the pictures page and the documents page against a test database: adding, showing,
 * moving, editing and deleting entries, and what missing rights switch off. The fixture writes two
 * small pictures, replaces the global file opener and program lookup with recorders, starts the
 * main window and brings one page to the front. A test then queues file names and answers in the
 * scripted dialog service, clicks buttons by name, and compares the messages, the table contents
 * read by SQL and the current row of the list. The last test puts both pages into a plain widget
 * without the main window.
 */
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "support/gui/Hauptfenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"
#include "ui/Dateioeffner.h"
#include "vehicles/gui/BilderSeite.h"
#include "vehicles/gui/DokumenteSeite.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The vehicle that is current after the start; rows go to it unless a test names another.
const char* const kFahrzeug = "B-ZZ 9";

// A path of exactly n characters ending in endung.
QString pfadDerLaenge(int n, const QString& endung) {
    // n has to cover the folder and the ending: 256 with '.jpg' leaves 256 - 8 - 4 = 244 filler
    // characters.
    const QString anfang = QStringLiteral("/ablage/");
    return anfang + QString(n - anfang.size() - endung.size(), QLatin1Char('x')) + endung;
}

// Shared by both pages; bilderSeite decides which one is brought to the front. SetUp() reads it,
// so a derived fixture has to set it in its constructor.
class BilderDokumenteTest : public Hauptfenstertest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ordner.isValid());
        // A small picture as JPEG and as BMP with a capital extension.
        QImage bild(40, 30, QImage::Format_RGB32);
        bild.fill(Qt::darkCyan);
        jpg = ordner.filePath("Kratzer links.jpg");
        bmp = ordner.filePath("Tacho.BMP");
        ASSERT_TRUE(bild.save(jpg, "JPG"));
        ASSERT_TRUE(bild.save(bmp, "BMP"));
        // Both hooks are global and capture this, so TearDown() has to put the previous ones back.
        // programmDa is read at each call, so a test can switch it halfway through.
        alterOeffner = setDateioeffner([this](const QString& pfad) {
            geoeffnet << pfad;
            return true;
        });
        alteSuche = setProgrammsuche([this](const QString& pfad) {
            gesucht << pfad;
            return programmDa;
        });
        // The base start comes after the pictures are written, because a vorbereiten() that
        // inserts rows already needs jpg.
        Hauptfenstertest::SetUp();
        auto* unterseiten = w<QTabWidget>("PageCtrlStammdaten");
        // The page has to be in front for mouse clicks and for a preview with its real size;
        // processEvents() lets the layout settle before a test measures.
        unterseiten->setCurrentWidget(
            w<QWidget>(bilderSeite ? "TabSheetBilder" : "TabSheetDokumente"));
        QApplication::processEvents();
    }
    void TearDown() override {
        // The window goes first, while the recorders are still in place, so nothing it does on
        // closing reaches the real opener.
        Hauptfenstertest::TearDown();
        setDateioeffner(alterOeffner);
        setProgrammsuche(alteSuche);
    }
    // Inserts past the page, so an open list shows the row only after aktualisieren(). Table and
    // column names cannot be bound and are put in as text; the values are bound, so an apostrophe
    // in a path needs no escaping.
    void eintragen(const char* tabelle, int schluessel, const QString& bemerkung,
                   const QString& pfad, const char* kennzeichen = kFahrzeug) {
        const bool bilder = QLatin1String(tabelle) == QLatin1String("BILDER");
        // Before the start on the test's own connection, then on the program's.
        fb::Connection& haupt = dm ? dm->ZConMain() : db.haupt();
        FB_OK(haupt.execute(
            QStringLiteral("INSERT INTO %1 (KENNZEICHEN, SORTIERUNG, BEMERKUNG1, %2) VALUES (:K, "
                           ":S, :B, :P)")
                .arg(QLatin1String(tabelle),
                     bilder ? QStringLiteral("BILDPFAD") : QStringLiteral("DOKUMENTENPFAD")),
            {{"K", kennzeichen}, {"S", schluessel}, {"B", bemerkung}, {"P", pfad}}));
    }
    QToolButton* knopf(const char* name) { return w<QToolButton>(QLatin1String(name)); }
    void klicken(const char* name) {
        // A click on a disabled button does nothing, which a test expecting no message would take
        // for success. The ASSERT leaves only this helper, not the test.
        ASSERT_TRUE(knopf(name)->isEnabled()) << name;
        QTest::mouseClick(knopf(name), Qt::LeftButton);
    }
    BilderSeite* bilder() { return steuerelement<BilderSeite>(fenster.get(), "TabSheetBilder"); }
    Bildvorschau* vorschau() { return w<Bildvorschau>("ImgBild"); }
    QString titel() { return w<QLabel>("LblBildOben")->text(); }
    QString zaehler(const char* spalte) {
        return wert(QStringLiteral("SELECT %1 FROM SYSTEM").arg(QLatin1String(spalte)));
    }

    bool bilderSeite = true;
    QTemporaryDir ordner;
    QString jpg, bmp;
    Dateioeffner alterOeffner;
    Programmsuche alteSuche;
    bool programmDa = true;
    QStringList geoeffnet, gesucht;
};

class BilderTest : public BilderDokumenteTest {};

TEST_F(BilderTest, ANewPictureIsPreviewedThenStoredWithTheNextCounterOnce) {
    // From 41 the next number is 42: the new row takes the raised value, and the counter keeps it.
    FB_OK(dm->ZConMain().execute("UPDATE SYSTEM SET BILDVERWALTUNG_SORTZAHL = 41"));
    dialoge.dateinamen.enqueue(jpg);
    klicken("SpeedBtnBildNeu");
    EXPECT_EQ(bilder()->vorgemerkterPfad(), jpg);
    EXPECT_EQ(titel(), "Kratzer links.jpg");
    EXPECT_FALSE(vorschau()->bild().isNull());
    ASSERT_TRUE(knopf("SpeedBtnBildInTabelleSpeichern")->isEnabled());

    dialoge.leeren();
    klicken("SpeedBtnBildInTabelleSpeichern");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_EQ(zaehler("BILDVERWALTUNG_SORTZAHL"), "42");
    // The remark is preset with the file name without its folder, the date with the database's
    // current day.
    EXPECT_EQ(wert("SELECT SORTIERUNG || '|' || BEMERKUNG1 || '|' || BILDPFAD FROM BILDER WHERE "
                   "KENNZEICHEN = 'B-ZZ 9' AND DATUM = CURRENT_DATE"),
              "42|Kratzer links.jpg|" + jpg);
    // The refresh kept the preview and the chosen path; the new row is marked.
    EXPECT_EQ(dm->ZQueryBilder.wert("SORTIERUNG").toInt(), 42);
    EXPECT_EQ(bilder()->vorgemerkterPfad(), jpg);
    EXPECT_FALSE(vorschau()->bild().isNull());

    // A second store of the same path for this vehicle is refused.
    klicken("SpeedBtnBildInTabelleSpeichern");
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(18)}));
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
    EXPECT_EQ(wert("SELECT COUNT(*) FROM BILDER"), "1");
    // The refused store must not use up a number.
    EXPECT_EQ(zaehler("BILDVERWALTUNG_SORTZAHL"), "42");

    // Another vehicle may have the same picture.
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-MM 5"));
    dialoge.dateinamen.enqueue(jpg);
    klicken("SpeedBtnBildNeu");
    dialoge.leeren();
    klicken("SpeedBtnBildInTabelleSpeichern");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    // One counter serves both vehicles: K-MM 5 gets 43 for its first picture.
    EXPECT_EQ(wert("SELECT SORTIERUNG FROM BILDER WHERE KENNZEICHEN = 'K-MM 5'"), "43");
}

TEST_F(BilderTest, AnotherRowDropsThePendingPicture) {
    eintragen("BILDER", 1, "eins", jpg);
    eintragen("BILDER", 2, "zwei", bmp);
    dm->ZQueryBilder.aktualisieren();
    dialoge.dateinamen.enqueue(ordner.filePath("neu.jpg"));
    QImage(10, 10, QImage::Format_RGB32).save(ordner.filePath("neu.jpg"));
    klicken("SpeedBtnBildNeu");
    ASSERT_FALSE(bilder()->vorgemerkterPfad().isEmpty());
    // Rows count from 0, so this goes to 'zwei'; the move alone drops the path, the preview and
    // the title.
    dm->ZQueryBilder.geheZu(1);
    EXPECT_TRUE(bilder()->vorgemerkterPfad().isEmpty());
    EXPECT_TRUE(vorschau()->bild().isNull());
    EXPECT_TRUE(titel().isEmpty());
    dialoge.leeren();
    // With nothing pending the button only gives message 19 and the table stays as it was.
    klicken("SpeedBtnBildInTabelleSpeichern");
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(19)}));
    EXPECT_EQ(wert("SELECT COUNT(*) FROM BILDER"), "2");
}

TEST_F(BilderTest, BmpShowsAtNaturalSizeOtherPicturesAreStretched) {
    auto* v = vorschau();
    // The area must exceed twice the 40 x 30 picture; in a smaller one natural and stretched size
    // could hardly be told apart.
    ASSERT_GT(v->width(), 80);
    ASSERT_GT(v->height(), 60);
    ASSERT_TRUE(bilder()->BildAnzeigen(bmp));
    EXPECT_FALSE(v->streckt());
    EXPECT_EQ(v->bildRechteck().size(), QSize(40, 30));
    EXPECT_EQ(v->bildRechteck().center(), v->rect().center());
    EXPECT_EQ(titel(), "Tacho.BMP");

    ASSERT_TRUE(bilder()->BildAnzeigen(jpg));
    const QRect r = v->bildRechteck();
    // Stretching stops at the first edge reached, so only one dimension needs to fill the area.
    EXPECT_TRUE(r.width() == v->width() || r.height() == v->height());
    // Proportions kept: 4:3 within a pixel.
    EXPECT_NEAR(r.width() * 3.0 / r.height(), 4.0, 0.15);

    // A BMP larger than the area is reduced to it.
    QImage gross(4000, 3000, QImage::Format_RGB32);
    gross.fill(Qt::red);
    const QString grossBmp = ordner.filePath("gross.bmp");
    ASSERT_TRUE(gross.save(grossBmp, "BMP"));
    ASSERT_TRUE(bilder()->BildAnzeigen(grossBmp));
    EXPECT_LE(v->bildRechteck().width(), v->width());
    EXPECT_LE(v->bildRechteck().height(), v->height());

    dialoge.leeren();
    EXPECT_FALSE(bilder()->BildAnzeigen(ordner.filePath("fehlt.jpg")));
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(17)}));
    EXPECT_TRUE(titel().isEmpty());
}

TEST_F(BilderTest, APictureTypeWithoutAReaderIsReportedByName) {
    // No reader is installed for this kind of picture.
    const QString fremd = ordner.filePath(QStringLiteral("Scan Heck.xpicture"));
    QFile f(fremd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x01\x02 kein bekanntes Bildformat");
    f.close();
    // Shown first, so that the empty preview further down proves a clearing and not just a preview
    // never filled.
    ASSERT_TRUE(bilder()->BildAnzeigen(jpg));
    eintragen("BILDER", 1, "Scan", fremd);
    dm->ZQueryBilder.aktualisieren();
    dm->ZQueryBilder.erster();
    dialoge.leeren();
    klicken("SpeedBtnBildoeffnen");
    ASSERT_EQ(dialoge.texte().size(), 1);
    EXPECT_TRUE(dialoge.texte().constFirst().contains(QDir::toNativeSeparators(fremd)))
        << dialoge.texte().constFirst().toStdString();
    EXPECT_TRUE(vorschau()->bildRechteck().isNull());
    EXPECT_TRUE(titel().isEmpty());

    // A damaged file of a known kind still shows nothing, without a message.
    const QString kaputt = ordner.filePath(QStringLiteral("kaputt.jpg"));
    QFile k(kaputt);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    k.write("kein JPEG");
    k.close();
    dialoge.leeren();
    EXPECT_FALSE(bilder()->BildAnzeigen(kaputt));
    EXPECT_TRUE(dialoge.texte().isEmpty());
}

TEST_F(BilderTest, DeletingShowsTheNextPictureAndTheLastOneClearsThePreview) {
    eintragen("BILDER", 1, "eins", jpg);
    eintragen("BILDER", 2, "zwei", bmp);
    dm->ZQueryBilder.aktualisieren();
    dm->ZQueryBilder.erster();
    klicken("SpeedBtnBildoeffnen");
    EXPECT_EQ(titel(), "Kratzer links.jpg");
    dialoge.leeren();
    // No answer is queued, yet the deletion goes through: the scripted service agrees unless told
    // otherwise. A refusal has to be queued.
    klicken("SpeedBtnBildLoeschen");
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(26)}));
    EXPECT_EQ(titel(), "Tacho.BMP");
    klicken("SpeedBtnBildLoeschen");
    EXPECT_EQ(wert("SELECT COUNT(*) FROM BILDER"), "0");
    EXPECT_TRUE(vorschau()->bild().isNull());
    EXPECT_TRUE(titel().isEmpty());
    EXPECT_FALSE(knopf("SpeedBtnBildoeffnen")->isEnabled());
    EXPECT_FALSE(knopf("SpeedBtnBildLoeschen")->isEnabled());
    // The files stay.
    EXPECT_TRUE(QFile::exists(jpg));
    // Without pictures the actions only tell so.
    dialoge.leeren();
    // Called directly because the buttons are disabled with an empty list, and a click would not
    // get through.
    bilder()->zeigen();
    bilder()->loeschen();
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(16), Meldung(21)}));
}

TEST_F(BilderTest, APicturePathOfMoreThan255CharactersIsNotStored) {
    // One character above the limit. The path is kept as pending although its file is missing, so
    // it is the length that stops the store.
    const QString lang = pfadDerLaenge(256, ".jpg");
    dialoge.dateinamen.enqueue(lang);
    klicken("SpeedBtnBildNeu"); // the file does not exist: message 17
    ASSERT_EQ(bilder()->vorgemerkterPfad(), lang);
    dialoge.leeren();
    klicken("SpeedBtnBildInTabelleSpeichern");
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
    EXPECT_EQ(wert("SELECT COUNT(*) FROM BILDER"), "0");

    // 255 is the longest path accepted. It is stored though no such file exists, so storing goes
    // by the length and not by the file.
    const QString passt = pfadDerLaenge(255, ".jpg");
    dialoge.dateinamen.enqueue(passt);
    klicken("SpeedBtnBildNeu");
    dialoge.leeren();
    klicken("SpeedBtnBildInTabelleSpeichern");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_EQ(wert("SELECT BILDPFAD FROM BILDER"), passt);
}

TEST_F(BilderTest, ArrowsMoveTheMarkedPicture) {
    eintragen("BILDER", 7, "eins", jpg);
    eintragen("BILDER", 12, "zwei", bmp);
    eintragen("BILDER", 30, "drei", ordner.filePath("c.jpg"));
    dm->ZQueryBilder.aktualisieren();
    dm->ZQueryBilder.geheZu(1);
    klicken("SpeedBtnBildauf");
    // Moving up swaps the two sort numbers and leaves the gaps alone: eins 7 and zwei 12 become
    // zwei 7 and eins 12, while drei keeps 30.
    EXPECT_EQ(wert("SELECT LIST(BEMERKUNG1 || '=' || SORTIERUNG) FROM (SELECT * FROM BILDER ORDER "
                   "BY SORTIERUNG)"),
              "zwei=7,eins=12,drei=30");
    // The marked row travels with its picture from 1 to 0, in the dataset and in the grid alike.
    EXPECT_EQ(dm->ZQueryBilder.aktuelleZeile(), 0);
    EXPECT_EQ(w<DBGrid>("DBGridBildinformationen")->currentIndex().row(), 0);
    dialoge.leeren();
    klicken("SpeedBtnBildauf");
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(24)}));
}

class DokumenteTest : public BilderDokumenteTest {
protected:
    DokumenteTest() { bilderSeite = false; }
    DokumenteSeite* dokumente() {
        return steuerelement<DokumenteSeite>(fenster.get(), "TabSheetDokumente");
    }
};

TEST_F(DokumenteTest, NewDocumentsAreCheckedCountedAndStored) {
    FB_OK(dm->ZConMain().execute("UPDATE SYSTEM SET DOKUMENTENVERWALTUNG_SORTZAHL = 9"));
    // One step of a sequence: the numbers are the state after it, so each row builds on those
    // before.
    struct Fall {
        QString pfad;
        QList<int> meldungen;
        int anzahl; // documents afterwards
        int zaehler;
    };
    const QString passt = pfadDerLaenge(255, ".pdf");
    // From counter 9: 256 characters are refused with message 42, 255 are stored as 10, the same
    // path again is refused with message 40, the next file is stored as 11, and a dialog with
    // nothing queued changes nothing.
    const Fall faelle[] = {
        {pfadDerLaenge(256, ".pdf"), {42}, 0, 9},
        {passt, {}, 1, 10},
        {passt, {40}, 1, 10},
        {QString::fromUtf8("/akten/Prüfbericht \"HU\".pdf"), {}, 2, 11},
        {QString(), {}, 2, 11}, // dialog cancelled
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pfad.toStdString());
        dialoge.leeren();
        if (!f.pfad.isEmpty())
            dialoge.dateinamen.enqueue(f.pfad);
        klicken("SpeedBtnDokumentNeu");
        QStringList erwartet;
        for (int nr : f.meldungen)
            erwartet << Meldung(nr);
        EXPECT_EQ(dialoge.texte(), erwartet);
        EXPECT_EQ(wert("SELECT COUNT(*) FROM DOKUMENTE WHERE KENNZEICHEN = 'B-ZZ 9'").toInt(),
                  f.anzahl);
        EXPECT_EQ(zaehler("DOKUMENTENVERWALTUNG_SORTZAHL").toInt(), f.zaehler);
    }
    EXPECT_EQ(wert("SELECT BEMERKUNG1 FROM DOKUMENTE WHERE SORTIERUNG = 11"),
              QString::fromUtf8("Prüfbericht \"HU\".pdf"));
    // The list was read again after each store.
    dm->ZQueryDokumente.allesHolen();
    // Counts the rows fetched so far, so it needs allesHolen() before it.
    EXPECT_EQ(dm->ZQueryDokumente.geholteZeilen(), 2);
}

TEST_F(DokumenteTest, ShowingOpensExistingFilesOnly) {
    // The blank, the umlaut and the apostrophe must reach the opener unchanged.
    const QString da = ordner.filePath(QString::fromUtf8("Fahrzeugbrief Müller's.pdf"));
    QFile f(da);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    eintragen("DOKUMENTE", 1, "da", da);
    eintragen("DOKUMENTE", 2, "weg", ordner.filePath("weg.pdf"));
    dm->ZQueryDokumente.aktualisieren();
    dm->ZQueryDokumente.erster();
    dialoge.leeren();
    klicken("SpeedBtnDokumentOeffnen");
    EXPECT_EQ(geoeffnet, QStringList({da}));
    dm->ZQueryDokumente.naechster();
    klicken("SpeedBtnDokumentOeffnen");
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(38)}));
    EXPECT_EQ(geoeffnet.size(), 1);
    EXPECT_EQ(wert("SELECT COUNT(*) FROM DOKUMENTE"), "2");

    // Deleting asks first; the file stays.
    dialoge.leeren();
    // Only the first click is refused. The two after it find an empty queue and are agreed to,
    // each deleting one row, which makes three questions in all.
    dialoge.antworten.enqueue(Antwort::Nein);
    klicken("SpeedBtnDokumentLoeschen");
    EXPECT_EQ(wert("SELECT COUNT(*) FROM DOKUMENTE"), "2");
    klicken("SpeedBtnDokumentLoeschen");
    klicken("SpeedBtnDokumentLoeschen");
    EXPECT_EQ(dialoge.texte(), QStringList(3, Meldung(36)));
    EXPECT_EQ(wert("SELECT COUNT(*) FROM DOKUMENTE"), "0");
    EXPECT_TRUE(QFile::exists(da));
    EXPECT_FALSE(knopf("SpeedBtnDokumentOeffnen")->isEnabled());
    dialoge.leeren();
    dokumente()->zeigen();
    dokumente()->loeschen();
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(39), Meldung(35)}));
}

TEST_F(DokumenteTest, ADocumentWithoutAProgramForItsTypeIsReportedByName) {
    const QString da = ordner.filePath(QStringLiteral("Zulassung.xyz"));
    QFile f(da);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    eintragen("DOKUMENTE", 1, "da", da);
    dm->ZQueryDokumente.aktualisieren();
    dm->ZQueryDokumente.erster();
    // The lookup now answers that no program exists, so the path must show up in gesucht but not
    // in geoeffnet.
    programmDa = false;
    dialoge.leeren();
    klicken("SpeedBtnDokumentOeffnen");
    EXPECT_EQ(gesucht, QStringList({da}));
    EXPECT_TRUE(geoeffnet.isEmpty());
    ASSERT_EQ(dialoge.texte().size(), 1);
    EXPECT_TRUE(dialoge.texte().constFirst().contains(QDir::toNativeSeparators(da)))
        << dialoge.texte().constFirst().toStdString();
    EXPECT_TRUE(dialoge.texte().constFirst().contains(QStringLiteral("kein Programm")));

    // With a program the same file is handed over without a word.
    programmDa = true;
    dialoge.leeren();
    klicken("SpeedBtnDokumentOeffnen");
    EXPECT_EQ(geoeffnet, QStringList({da}));
    EXPECT_TRUE(dialoge.texte().isEmpty());
}

TEST_F(DokumenteTest, ArrowsSwapNeighboursAndStopAtTheEnds) {
    eintragen("DOKUMENTE", 7, "eins", "/a/eins.pdf");
    eintragen("DOKUMENTE", 12, "zwei", "/a/zwei.pdf");
    eintragen("DOKUMENTE", 30, "drei", "/a/drei.pdf");
    dm->ZQueryDokumente.aktualisieren();
    dm->ZQueryDokumente.letzter();
    dialoge.leeren();
    // On the last row moving down only gives message 25. Moving up then swaps drei 30 with zwei
    // 12, and drei stays the current row.
    klicken("SpeedBtnDokumentAb");
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(25)}));
    klicken("SpeedBtnDokumentAuf");
    EXPECT_EQ(wert("SELECT LIST(BEMERKUNG1 || '=' || SORTIERUNG) FROM (SELECT * FROM DOKUMENTE "
                   "ORDER BY SORTIERUNG)"),
              "eins=7,drei=12,zwei=30");
    EXPECT_EQ(dm->ZQueryDokumente.text("BEMERKUNG1"), "drei");
}

TEST_F(DokumenteTest, RemarksAreEditedInTheListAndSaved) {
    eintragen("DOKUMENTE", 1, "eins", "/a/eins.pdf");
    dm->ZQueryDokumente.aktualisieren();
    auto* grid = w<DBGrid>("DBGridDokumente");
    int spalte = -1;
    // Looked up by field name, so the test does not depend on the order of the columns.
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        if (grid->feldInSpalte(i) == "BEMERKUNG2")
            spalte = i;
    ASSERT_GE(spalte, 0);
    grid->setFocus();
    grid->edit(grid->model()->index(0, spalte));
    // edit() gives the focus to the editor it opens, which is how the test gets hold of it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("Original im Tresor");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates queue the commit after Return so that the editor can handle the key
    // first; the new text reaches the model only when events are processed.
    QApplication::processEvents();
    ASSERT_EQ(dm->ZQueryDokumente.zustand(), Dataset::Zustand::Bearbeiten);
    // Leaving the cell changes only the open row; the button writes it to the table.
    klicken("SpeedBtnDokumentAendern");
    EXPECT_EQ(dm->ZQueryDokumente.zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_EQ(wert("SELECT BEMERKUNG2 FROM DOKUMENTE"), "Original im Tresor");
}

// Puts a row into each list, so that disabled buttons come from the missing rights and not from
// empty lists.
class WithoutPictureAndDocumentRights : public BilderTest {
    void vorbereiten() override {
        eintragen("BILDER", 1, "eins", jpg);
        eintragen("DOKUMENTE", 1, "eins", "/a/eins.pdf");
        FB_OK(db.privat().execute(
            "UPDATE SYSTEMPRV SET R_BILDER_AENDERN = 'N', R_DOKUMENTE_AENDERN = 'N'"));
    }
};

TEST_F(WithoutPictureAndDocumentRights, OnlyShowingIsAllowed) {
    // The documents page lies behind the pictures page in this fixture; isEnabled() can be asked
    // all the same.
    for (const char* name :
         {"SpeedBtnBildNeu", "SpeedBtnBildAendern", "SpeedBtnBildLoeschen",
          "SpeedBtnBildInTabelleSpeichern", "SpeedBtnBildauf", "SpeedBtnBildab",
          "SpeedBtnDokumentNeu", "SpeedBtnDokumentAendern", "SpeedBtnDokumentLoeschen",
          "SpeedBtnDokumentAuf", "SpeedBtnDokumentAb"})
        EXPECT_FALSE(knopf(name)->isEnabled()) << name;
    EXPECT_TRUE(knopf("SpeedBtnBildoeffnen")->isEnabled());
    EXPECT_TRUE(knopf("SpeedBtnDokumentOeffnen")->isEnabled());
    EXPECT_EQ(w<DBGrid>("DBGridBildinformationen")->editTriggers(),
              QAbstractItemView::NoEditTriggers);
    // Moving to another vehicle and back does not enable them.
    dm->ZQueryStammdaten.naechster();
    dm->ZQueryStammdaten.erster();
    EXPECT_FALSE(knopf("SpeedBtnBildLoeschen")->isEnabled());
    EXPECT_FALSE(knopf("SpeedBtnDokumentLoeschen")->isEnabled());
}

// The pictures and documents pages on their own, without the main window:
// their buttons follow their own lists.
class PagesWithoutMainWindow : public Einzelfenstertest<QWidget> {
protected:
    // Takes the place of the main window with a plain widget that owns both pages and lays them
    // side by side, so whatever enables the buttons has to come from the pages themselves.
    void fensterOeffnen() override {
        fenster = std::make_unique<QWidget>();
        auto* l = new QHBoxLayout(fenster.get());
        l->addWidget(new BilderSeite(*dienste, fenster.get()));
        l->addWidget(new DokumenteSeite(*dienste, fenster.get()));
        fenster->show();
        QApplication::processEvents();
    }
};

TEST_F(PagesWithoutMainWindow, PicturesAndDocumentsPagesSetTheirButtonsFromTheirOwnLists) {
    struct Fall {
        const char *tabelle, *pfadspalte, *zeigen, *loeschen;
        Dataset& liste;
    };
    const Fall faelle[] = {
        {"BILDER", "BILDPFAD", "SpeedBtnBildoeffnen", "SpeedBtnBildLoeschen", dm->ZQueryBilder},
        {"DOKUMENTE", "DOKUMENTENPFAD", "SpeedBtnDokumentOeffnen", "SpeedBtnDokumentLoeschen",
         dm->ZQueryDokumente},
    };
    const QString kennzeichen = dm->ZQueryStammdaten.text("KENNZEICHEN");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.tabelle);
        // Deleting first gives an empty list whatever the test data holds for the vehicle; the
        // insert then gives exactly one row. Both go past the list, so each needs aktualisieren()
        // before the buttons can follow.
        FB_OK(dm->ZConMain().execute(
            QStringLiteral("DELETE FROM %1 WHERE KENNZEICHEN = :K").arg(f.tabelle),
            {{"K", kennzeichen}}));
        f.liste.aktualisieren();
        EXPECT_FALSE(w<QToolButton>(f.zeigen)->isEnabled());
        EXPECT_FALSE(w<QToolButton>(f.loeschen)->isEnabled());
        FB_OK(dm->ZConMain().execute(
            QStringLiteral("INSERT INTO %1 (KENNZEICHEN, SORTIERUNG, BEMERKUNG1, %2) VALUES "
                           "(:K, 1, 'eins', '/ablage/eins.pdf')")
                .arg(f.tabelle, f.pfadspalte),
            {{"K", kennzeichen}}));
        f.liste.aktualisieren();
        EXPECT_TRUE(w<QToolButton>(f.zeigen)->isEnabled());
        EXPECT_TRUE(w<QToolButton>(f.loeschen)->isEnabled());
    }
}

} // namespace
