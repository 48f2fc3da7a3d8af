/*
 * Drives the damage and history pages of the main window through real clicks and key strokes and
 * compares the outcome in three places: widget state, recorded dialogs and the database. The
 * fixture puts three damages and no history entries under one plate, and replaces the file opener
 * and the program lookup so that no outside program starts. Tests that change rows by SQL refresh
 * the dataset before they mark a row, because the buttons act on the dataset's current record. Two
 * derived fixtures add settings or rights to the same rows and then check captions, buttons and
 * tabs.
 */
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "support/gui/Hauptfenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"
#include "ui/Dateioeffner.h"
#include "vehicles/gui/SchadenHistorieSeite.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The current vehicle is the first by plate.
const char* const kFahrzeug = "B-ZZ 9";

class SchadenHistorieTest : public Hauptfenstertest {
protected:
    // Both replacements are in place before the base class sets up, so whatever it builds already
    // meets them. Each setter returns the previous function, which is kept for TearDown.
    void SetUp() override {
        alterOeffner = setDateioeffner([this](const QString& pfad) {
            geoeffnet << pfad;
            return true;
        });
        // Every file type has its program here; the missing one is tested
        // with the documents page.
        alteSuche = setProgrammsuche([](const QString&) { return true; });
        Hauptfenstertest::SetUp();
    }
    // Reverse order of SetUp: the base class is torn down while the replacements still stand. The
    // opener captures this, so it has to be taken out before the fixture is destroyed.
    void TearDown() override {
        Hauptfenstertest::TearDown();
        // Also covers a test that installs another opener of its own, since the function put back
        // is the one from before SetUp.
        setDateioeffner(alterOeffner);
        setProgrammsuche(alteSuche);
    }
    // The insertion order differs from the expected display order, so an unsorted list cannot
    // pass. Two rows share a day to make the time of day decide. HISTORIE stays empty, and several
    // tests rely on that.
    void vorbereiten() override {
        eintragen("SCHADEN", "2024-03-05", "08:00:00", "frueh", "");
        eintragen("SCHADEN", "2024-03-05", "15:30:00", "spaet", "");
        eintragen("SCHADEN", "2024-01-10", "12:00:00", "alt", "");
    }
    // The table name goes into the SQL text because an identifier cannot be a parameter; the
    // values are bound. An empty path is stored as a default fb::Value, not as an empty string.
    void eintragen(const char* tabelle, const char* datum, const char* zeit, const char* bemerkung,
                   const QString& pfad, const char* kennzeichen = kFahrzeug) {
        FB_OK(db.haupt().execute(
            QStringLiteral("INSERT INTO %1 (KENNZEICHEN, DATUM, UHRZEIT, BEMERKUNG1, "
                           "DOKUMENTENPFAD) VALUES (:K, :D, :U, :B, :P)")
                .arg(QLatin1String(tabelle)),
            {{"K", kennzeichen},
             {"D", QDate::fromString(datum, Qt::ISODate)},
             {"U", QTime::fromString(zeit, Qt::ISODate)},
             {"B", bemerkung},
             {"P", pfad.isEmpty() ? fb::Value() : fb::Value(pfad)}}));
    }
    // Builds the object name from page and action: "Schaden" and "DokNeu" give
    // SpeedBtnSchadenDokNeu.
    QToolButton* knopf(const char* teil, const char* name) {
        return w<QToolButton>(QStringLiteral("SpeedBtn%1%2").arg(teil, name));
    }
    // A disabled button would swallow the click without a trace, so its state is asserted first. A
    // failed assertion leaves only this helper, not the calling test.
    void klicken(const char* teil, const char* name) {
        QToolButton* k = knopf(teil, name);
        ASSERT_TRUE(k->isEnabled()) << teil << name;
        QTest::mouseClick(k, Qt::LeftButton);
    }
    // Pending events are handled before returning, so that the page is shown before a test clicks
    // or types on it.
    void seiteZeigen(const char* name) {
        auto* tabs = w<QTabWidget>("PageCtrlMain");
        tabs->setCurrentWidget(w<QWidget>(name));
        QApplication::processEvents();
    }
    // Enabled state of the seven buttons in the order of the bar.
    std::vector<bool> knopfzustand(const char* teil) {
        // The tests compare with literal vectors, so a position here is part of every expectation:
        // index 0 is Neu, index 6 is DokBildZeigen.
        std::vector<bool> r;
        for (const char* n :
             {"Neu", "Aendern", "Speichern", "Loeschen", "DokNeu", "BildNeu", "DokBildZeigen"})
            r.push_back(knopf(teil, n)->isEnabled());
        return r;
    }
    // Reads the table and not the dataset, so it sees what was really stored. The remark is placed
    // inside SQL quotes and must not contain a single quote itself.
    QString pfadVon(const char* bemerkung, const char* tabelle = "SCHADEN") {
        return wert(QStringLiteral("SELECT DOKUMENTENPFAD FROM %1 WHERE BEMERKUNG1 = '%2'")
                        .arg(QLatin1String(tabelle), QLatin1String(bemerkung)));
    }
    // Marks the damage with this remark.
    void markieren(const char* bemerkung) {
        // The search moves the dataset to the row it finds, and the next button click works on
        // that row. The remarks in vorbereiten differ, so each one names a single damage.
        ASSERT_TRUE(dm->ZQuerySchadensmanagement.suchen("BEMERKUNG1", bemerkung));
    }

    Dateioeffner alterOeffner;
    Programmsuche alteSuche;
    // Paths passed to the opener, in call order. It starts empty for each test because the
    // framework creates a new fixture object every time.
    QStringList geoeffnet;
};

TEST_F(SchadenHistorieTest, ListsNewestFirstWithTheDocumentedColumns) {
    seiteZeigen("TabSheetMainSchadensverwaltung");
    Dataset& ds = dm->ZQuerySchadensmanagement;
    QStringList reihenfolge;
    for (int i = 0; i < 3; ++i) {
        ds.geheZu(i);
        reihenfolge << ds.text("BEMERKUNG1");
    }
    // Same day: the later time of day first.
    EXPECT_EQ(reihenfolge, QStringList({"spaet", "frueh", "alt"}));

    auto* grid = w<DBGrid>("DBGridSchaden");
    QStringList titel;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        titel << grid->spaltentitel(i);
    // The remark titles are the settings' names of a new installation; a
    // slash in a title breaks the line.
    EXPECT_EQ(titel, QStringList({"Datum", "Km-Stand", "Bearbeitungsnummer", "Kosten",
                                  "Schadensart", "Verursacher", "Versicherung", "DOK.\nBILDPFAD"}));
    EXPECT_EQ(w<QLabel>("LblSchadenBemerkung2")->text(), "Verursacher");
    EXPECT_FALSE(w<QFrame>("PanSchaden")->isEnabled());
    // With round brackets this is seven times true: every button is usable once a row exists and
    // nothing is being edited.
    EXPECT_EQ(knopfzustand("Schaden"), std::vector<bool>(7, true));
    EXPECT_EQ(
        knopf("Schaden", "DokNeu")->toolTip(),
        QString::fromUtf8("Ordnen Sie diesem Schadensdatensatz ein neues Dokument zu und/oder "
                          "löschen Sie die gespeicherte Zuordnung"));
    // The history of this vehicle is empty: only "&Neu".
    EXPECT_EQ(knopfzustand("Historie"),
              std::vector<bool>({true, false, false, false, false, false, false}));
}

TEST_F(SchadenHistorieTest, NewThenDeleteDropsTheRowWithoutAQuestion) {
    seiteZeigen("TabSheetMainSchadensverwaltung");
    // Emptied before the first click, so the check after deleting covers both Neu and Loeschen.
    dialoge.leeren();
    klicken("Schaden", "Neu");
    Dataset& ds = dm->ZQuerySchadensmanagement;
    EXPECT_EQ(ds.zustand(), Dataset::Zustand::Einfuegen);
    EXPECT_TRUE(w<QFrame>("PanSchaden")->isEnabled());
    // During an insert only Speichern and Loeschen remain. During a change it is Aendern and
    // Speichern instead, as the cancel test shows.
    EXPECT_EQ(knopfzustand("Schaden"),
              std::vector<bool>({false, false, true, true, false, false, false}));
    EXPECT_EQ(ds.wert("DATUM").toDate(), QDate::currentDate());
    EXPECT_EQ(ds.text("KENNZEICHEN"), kFahrzeug);

    // The new row was never saved, so deleting ends the insert and the table keeps its three rows
    // from vorbereiten.
    klicken("Schaden", "Loeschen");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_EQ(ds.zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_FALSE(w<QFrame>("PanSchaden")->isEnabled());
    EXPECT_EQ(wert("SELECT COUNT(*) FROM SCHADEN"), "3");
}

TEST_F(SchadenHistorieTest, NewEntryIsSavedWithPlateDayAndTime) {
    seiteZeigen("TabSheetMainHistorie");
    klicken("Historie", "Neu");
    auto* bemerkung = w<DBEdit>("DBEditHistorieBemerkung1");
    bemerkung->setFocus();
    QTest::keyClicks(bemerkung, "Inspektion");
    klicken("Historie", "Speichern");
    // Only the remark was typed; plate, date and time must have been filled in by the program. The
    // time depends on the clock, so it is only checked for being present.
    EXPECT_EQ(wert("SELECT COUNT(*) FROM HISTORIE WHERE KENNZEICHEN = 'B-ZZ 9' AND BEMERKUNG1 = "
                   "'Inspektion' AND DATUM = CURRENT_DATE AND UHRZEIT IS NOT NULL"),
              "1");
    EXPECT_FALSE(w<QFrame>("PanHistorie")->isEnabled());
    // The saved row is the first of this table, which takes the bar from Neu alone to all seven
    // buttons.
    EXPECT_EQ(knopfzustand("Historie"), std::vector<bool>(7, true));
}

TEST_F(SchadenHistorieTest, ChangeTurnsIntoCancelAndCancelDiscards) {
    seiteZeigen("TabSheetMainSchadensverwaltung");
    markieren("alt");
    klicken("Schaden", "Aendern");
    EXPECT_EQ(knopf("Schaden", "Aendern")->text(), "&Cancel");
    EXPECT_EQ(knopf("Schaden", "Aendern")->toolTip(),
              QString::fromUtf8("Abbrechen - verwerfen Sie die gemachten Änderungen"));
    EXPECT_EQ(knopfzustand("Schaden"),
              std::vector<bool>({false, true, true, false, false, false, false}));
    auto* bemerkung = w<DBEdit>("DBEditSchadenBemerkung1");
    bemerkung->setFocus();
    // Typing then replaces "alt" instead of adding to it.
    bemerkung->selectAll();
    QTest::keyClicks(bemerkung, "neu");
    // The same button as before: while a change is open, its second click cancels.
    klicken("Schaden", "Aendern");
    EXPECT_EQ(knopf("Schaden", "Aendern")->text(), QString::fromUtf8("&Ändern"));
    EXPECT_EQ(knopf("Schaden", "Aendern")->toolTip(),
              "Aendern Sie den markierten Schadensdatensatz");
    // Both sides are checked: the dataset shows the old remark again and the new one never reached
    // the table.
    EXPECT_EQ(dm->ZQuerySchadensmanagement.text("BEMERKUNG1"), "alt");
    EXPECT_EQ(wert("SELECT COUNT(*) FROM SCHADEN WHERE BEMERKUNG1 = 'neu'"), "0");
}

// The question sequence of "&Neu/Dok." and "&Neu/Bild": each case gives the
// answers, the file the dialog returns, the messages expected and the path
// left stored.
TEST_F(SchadenHistorieTest, AttachingFollowsTheQuestionSequence) {
    const QString bild = QStringLiteral("/fotos/Delle vorn.jpg");
    const QString dok = QStringLiteral("/akten/Gutachten.pdf");
    // dokument chooses between DokNeu and BildNeu. An empty vorher means no stored path, and an
    // empty datei means the file dialog returns nothing, as if cancelled.
    struct Fall {
        const char* name;
        bool dokument;
        QString vorher;
        QList<Antwort> antworten;
        QString datei;
        QList<int> meldungen;
        QString nachher;
    };
    // In these cases 1460 is asked only if a path is stored. Then comes 1462 for a document or
    // 1461 for a picture. 1454 follows only when the old path was kept at 1460 and a file was
    // chosen, so a row without a path gets a single question.
    const Fall faelle[] = {
        {"keep the picture: No to 1460, Yes to 1462, No to 1454",
         true,
         bild,
         {Antwort::Nein, Antwort::Ja, Antwort::Nein},
         dok,
         {1460, 1462, 1454},
         bild},
        {"replace: No to 1460, Yes to 1462, Yes to 1454",
         true,
         bild,
         {Antwort::Nein, Antwort::Ja, Antwort::Ja},
         dok,
         {1460, 1462, 1454},
         dok},
        {"remove only: Yes to 1460, No to 1462",
         true,
         bild,
         {Antwort::Ja, Antwort::Nein},
         {},
         {1460, 1462},
         {}},
        {"remove, then attach without 1454",
         false,
         dok,
         {Antwort::Ja, Antwort::Ja},
         bild,
         {1460, 1461},
         bild},
        {"no path yet, picture", false, {}, {Antwort::Ja}, bild, {1461}, bild},
        {"dialog cancelled", true, {}, {Antwort::Ja}, {}, {1462}, {}},
    };
    seiteZeigen("TabSheetMainSchadensverwaltung");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // All cases share the row "alt", so each one sets its starting path anew. The update
        // bypasses the dataset, which must be refreshed before the row is marked.
        FB_OK(dm->ZConMain().execute(
            "UPDATE SCHADEN SET DOKUMENTENPFAD = :P WHERE BEMERKUNG1 = 'alt'",
            {{"P", f.vorher.isEmpty() ? fb::Value() : fb::Value(f.vorher)}}));
        dm->ZQuerySchadensmanagement.aktualisieren();
        markieren("alt");
        dialoge.leeren();
        dialoge.antworten = QQueue<Antwort>(f.antworten);
        dialoge.dateinamen.clear();
        if (!f.datei.isEmpty())
            dialoge.dateinamen.enqueue(f.datei);
        klicken("Schaden", f.dokument ? "DokNeu" : "BildNeu");
        QStringList erwartet;
        for (int nr : f.meldungen)
            erwartet << Meldung(nr);
        EXPECT_EQ(dialoge.texte(), erwartet);
        EXPECT_EQ(pfadVon("alt"), f.nachher);
        EXPECT_EQ(dm->ZQuerySchadensmanagement.zustand(), Dataset::Zustand::Anzeigen);
        // A file name still queued would mean that the file dialog was never opened.
        EXPECT_TRUE(dialoge.dateinamen.isEmpty());
    }
}

TEST_F(SchadenHistorieTest, AttachingWithoutHistoryEntriesOpensNoDialog) {
    seiteZeigen("TabSheetMainHistorie");
    dialoge.leeren();
    dialoge.dateinamen.enqueue("/fotos/x.jpg");
    // Called directly because the button is disabled while the history is empty, and klicken would
    // fail on it.
    steuerelement<SchadenHistorieSeite>(fenster.get(), "TabSheetMainHistorie")
        ->dateiZuordnen(false);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(1481)}));
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Information);
    // The queued name is untouched, which proves that no file dialog asked for it.
    EXPECT_EQ(dialoge.dateinamen.size(), 1);
}

TEST_F(SchadenHistorieTest, ShowingOpensTheFileAsItIsNamedAndKeepsAMissingPath) {
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    // Blanks, umlauts and quotes go to the opener unchanged.
    const QString datei = ordner.filePath(QString::fromUtf8("Schäden \"Front\" 'A'.pdf"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    // This file is never created, so the stored path leads nowhere.
    const QString weg = ordner.filePath("verschoben.pdf");
    FB_OK(dm->ZConMain().execute("UPDATE SCHADEN SET DOKUMENTENPFAD = :P WHERE BEMERKUNG1 = 'alt'",
                                 {{"P", datei}}));
    FB_OK(dm->ZConMain().execute(
        "UPDATE SCHADEN SET DOKUMENTENPFAD = :P WHERE BEMERKUNG1 = 'spaet'", {{"P", weg}}));
    dm->ZQuerySchadensmanagement.aktualisieren();
    seiteZeigen("TabSheetMainSchadensverwaltung");
    dialoge.leeren();

    markieren("alt");
    klicken("Schaden", "DokBildZeigen");
    EXPECT_EQ(geoeffnet, QStringList({datei}));
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());

    // "spaet" has a path without a file and "frueh" has no path; both must end in the same message
    // 1457.
    for (const char* eintrag : {"spaet", "frueh"}) { // moved away; never attached
        markieren(eintrag);
        dialoge.leeren();
        klicken("Schaden", "DokBildZeigen");
        EXPECT_EQ(dialoge.texte(), QStringList({Meldung(1457)})) << eintrag;
    }
    EXPECT_EQ(geoeffnet.size(), 1);
    // The failed attempt must not clear the stored path.
    EXPECT_EQ(pfadVon("spaet"), weg);

    // The desktop refusing to open it: the message names the file.
    setDateioeffner([](const QString&) { return false; });
    markieren("alt");
    dialoge.leeren();
    klicken("Schaden", "DokBildZeigen");
    EXPECT_EQ(dialoge.texte(),
              QStringList({Meldung(1458) + QLatin1Char('\r') + QDir::toNativeSeparators(datei)}));
}

TEST_F(SchadenHistorieTest, RightClickOnTheHistoryStoresItsOwnLayout) {
    seiteZeigen("TabSheetMainHistorie");
    dialoge.leeren();
    auto* grid = w<DBGrid>("DBGridHistorie");
    // The click goes to the viewport, the child widget that receives the mouse events of a
    // scrolling view.
    QTest::mouseClick(grid->viewport(), Qt::RightButton);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(4)}));
    EXPECT_NE(fb::queryValue(dm->ZConPrv(),
                             "SELECT COUNT(*) FROM FELDPOSITIONEN WHERE TabKz = 'Historie'")
                  .toInt(),
              0);
    // Layouts are kept apart by TabKz: storing the one for the history leaves none for the
    // damages.
    EXPECT_EQ(
        fb::queryValue(dm->ZConPrv(), "SELECT COUNT(*) FROM FELDPOSITIONEN WHERE TabKz = 'Schaden'")
            .toInt(),
        0);
}

// The settings are changed in vorbereiten, together with the rows, because the captions are
// already expected when the test body begins. The NULL covers the fallback caption.
class DamageCaptions : public SchadenHistorieTest {
    void vorbereiten() override {
        SchadenHistorieTest::vorbereiten();
        FB_OK(db.haupt().execute("UPDATE SYSTEM SET NAME_SCHADEN_BEMERKUNG1 = 'Werkstatt', "
                                 "NAME_HISTORIE_BEMERKUNG3 = 'Prüfer', "
                                 "NAME_HISTORIE_BEMERKUNG1 = NULL"));
    }
};

// Without a name in the settings the caption stays "Bemerkung"n.
TEST_F(DamageCaptions, RemarkCaptionsComeFromTheSettings) {
    EXPECT_EQ(w<QLabel>("LblSchadenBemerkung1")->text(), "Werkstatt");
    EXPECT_EQ(w<QLabel>("LblHistorieBemerkung3")->text(), QString::fromUtf8("Prüfer"));
    EXPECT_EQ(w<QLabel>("LblHistorieBemerkung1")->text(), "Bemerkung1");
    // Column 4, counted from 0, is the one titled "Schadensart" when the settings are unchanged.
    EXPECT_EQ(w<DBGrid>("DBGridSchaden")->spaltentitel(4), "Werkstatt");
}

// Takes away two rights at once: changing damages, which affects the buttons, and seeing the
// history, which affects the tab.
class DamageWithoutChangeRight : public SchadenHistorieTest {
    void vorbereiten() override {
        SchadenHistorieTest::vorbereiten();
        FB_OK(db.privat().execute(
            "UPDATE SYSTEMPRV SET R_SCHADEN_AENDERN = 'N', R_HISTORIE_SEHEN = 'N'"));
    }
};

TEST_F(DamageWithoutChangeRight, OnlyShowingIsLeftAndTheHistoryIsHidden) {
    seiteZeigen("TabSheetMainSchadensverwaltung");
    EXPECT_EQ(knopfzustand("Schaden"),
              std::vector<bool>({false, false, false, false, false, false, true}));
    auto* tabs = w<QTabWidget>("PageCtrlMain");
    // The page still exists and can be found by name; only its tab is hidden.
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(w<QWidget>("TabSheetMainHistorie"))));
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(w<QWidget>("TabSheetMainSchadensverwaltung"))));
}

} // namespace
