// The print, preview and designer buttons of the windows: which report they
// start, where it goes, with which data, and what happens when it fails.

#include "base/Dialogdienst.h"
#include "costs/Fahrzeugauswertung.h"
#include "data/DataModuleFuhrpark.h"
#include "reports/Berichtstexte.h"
#include "shell/HauptFormular.h"
#include "support/gui/Hauptfenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Ausgabe = AufgezeichneterBericht::Ausgabe;

// The value of a field in the first row of a job's data.
QString ersterWert(const Berichtsjob& job, const QString& feld) {
    // Works on a copy, because opening and stepping move the position and the job is const.
    // Without a row the result is a text that no expected value equals, so missing data cannot
    // pass for an empty field.
    Tabellendatenquelle d = job.daten;
    d.oeffnen();
    return d.naechster() ? d.wert(feld).toString() : QStringLiteral("<keine Zeile>");
}

// Clicks the buttons and menu items of the main window and then examines the orders recorded in
// berichte.auftraege, which take the place of real output. A test clears that list before a click
// whose orders it wants to count. Failures show in dialoge, and the override cursor tells whether
// the wait cursor was given back.
class BerichtsknoepfeTest : public Hauptfenstertest {
protected:
    // The cost type's name is a setting of the installation, so it is read from SYSTEM and not
    // written out here. It is kept in kostenart because the chart test looks for the same name in
    // the picture.
    void vorbereiten() override {
        // Variable costs of this year for the first vehicle, so that the
        // evaluation and its charts have something to show.
        kostenart =
            fb::queryValue(db.haupt(), "SELECT NAME_VARKOSTEN_KOSTENART1 FROM SYSTEM").toString();
        // The evaluation is tested for the current year, so the costs must fall into it; with a
        // fixed year they would drop out of the period later.
        const int jahr = QDate::currentDate().year();
        FB_OK(db.haupt().execute(
            "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, KOSTENART, KOSTEN, "
            "MENGE) VALUES ('B-ZZ 9', :D, 'R1', 10000, :K, 123.45, 50)",
            {{"D", fb::Value(QDate(jahr, 1, 10))}, {"K", fb::Value(kostenart)}}));
    }
    void klicken(const QString& knopf) { QTest::mouseClick(w<QToolButton>(knopf), Qt::LeftButton); }
    // Triggers the action by its exact text without opening the menu, which would wait for a user.
    // A missing item is recorded as a failure but does not end the calling test.
    void menuepunkt(const QString& text) {
        QMenu* menue = w<QMenu>("PopupMenuFahrzeugauswertungDrucken");
        for (QAction* a : menue->actions())
            if (a->text() == text) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << text.toStdString();
    }

    QString kostenart;
};

TEST_F(BerichtsknoepfeTest, VehicleSheetButtonsPrintTheCurrentVehicle) {
    struct Fall {
        const char* knopf;
        Ausgabe ausgabe;
        bool druckoptionen;
    };
    const Fall faelle[] = {{"SpeedBtnStammdatenDrucken", Ausgabe::Drucker, true},
                           {"SpeedBtnStammdatenVorschau", Ausgabe::Vorschau, false}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.knopf);
        // Two vehicles for each button: the second shows that the report follows the current
        // record and does not stay with the one shown at the start.
        for (const char* kennzeichen : {"B-ZZ 9", "M-AA 1"}) {
            // Moves the record the window works on. If the vehicle were not found, the click would
            // print a different one, so the test stops.
            ASSERT_TRUE(
                dm->ZQueryStammdaten.suchen("KENNZEICHEN", QString::fromLatin1(kennzeichen)));
            berichte.auftraege.clear();
            klicken(fall.knopf);
            ASSERT_EQ(berichte.auftraege.size(), 1u);
            const AufgezeichneterBericht& b = berichte.auftraege.front();
            EXPECT_EQ(b.ausgabe, fall.ausgabe);
            EXPECT_EQ(b.druckoptionenZeigen, fall.druckoptionen);
            // Together with the check after the loops this covers both halves: the wait cursor is
            // on while the report runs and gone afterwards.
            EXPECT_TRUE(b.warteCursor);
            EXPECT_EQ(b.job.auftrag.titel, "Fahrzeug-Stammdaten");
            EXPECT_EQ(b.job.auftrag.projektdatei, "Stammdaten.lst");
            // One row although the database holds more vehicles, so the data is limited to the
            // current one.
            EXPECT_EQ(b.job.daten.zeilenanzahl(), 1);
            EXPECT_EQ(ersterWert(b.job, "KENNZEICHEN"), kennzeichen);
            EXPECT_EQ(b.job.variablen.wert("KENNZEICHEN"), kennzeichen);
            // The free-field captions are the window's labels.
            EXPECT_EQ(b.job.variablen.wert("STAMMDATEN_FREIFELD1"),
                      w<QLabel>("LblFreifeld1")->text());
            // Two empty captions would also be equal, so the comparison above needs this check to
            // mean anything.
            EXPECT_FALSE(b.job.variablen.wert("STAMMDATEN_FREIFELD1").isEmpty());
        }
    }
    // Qt keeps override cursors on a stack. After four clicks, a single missing restore would
    // leave one behind and show here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
    // The work query is reset after the job.
    EXPECT_FALSE(dm->ZQueryVar3.istOffen());
    // Checked apart from the open state, since closing a query need not clear its text or
    // parameters.
    EXPECT_TRUE(dm->ZQueryVar3.sql().isEmpty());
    EXPECT_TRUE(dm->ZQueryVar3.parameter().empty());
}

TEST_F(BerichtsknoepfeTest, VehicleGoneFromTheDatabasePrintsNothing) {
    // Another workstation deleted the vehicle the list still shows.
    ASSERT_EQ(dm->ZQueryStammdaten.text("KENNZEICHEN"), "B-ZZ 9");
    // Deleted directly on the connection, so the window's list is not read again and keeps the
    // vehicle. The report reads the database anew, finds no row and ends without output or
    // message.
    FB_OK(dm->ZConMain().execute("DELETE FROM STAMMDATEN WHERE KENNZEICHEN = 'B-ZZ 9'"));
    klicken("SpeedBtnStammdatenVorschau");
    EXPECT_TRUE(berichte.auftraege.empty());
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
    // The early way out must give back the wait cursor as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BerichtsknoepfeTest, EvaluationMenuPreviewsTheVehicleReports) {
    const QString jahr = QString::number(QDate::currentDate().year());
    // Chosen explicitly, so that the period matches the costs entered in vorbereiten() and the
    // year in the texts below.
    w<QComboBox>("CmbBoxFahrzeugauswertungJahr")->setCurrentText(jahr);
    struct Fall {
        const char* menue;
        const char* projektdatei;
        const char* grafik; // picture written before the report, or nullptr
    };
    // The first report has no picture; its nullptr skips the steps that delete and read one.
    const Fall faelle[] = {{"Kostenauswertung", "Fahrzeug_Tab.lst", nullptr},
                           {"Grafik/Kostenanteile", "Fahrzeug_Graf.lst", "Fahrzks~.svg"},
                           {"Grafik/Kostenverlauf", "Fahrzeug_Graf2.lst", "Fahrzen~.svg"}};
    const QString ordner = QDir(db.oeffentlich()).filePath("Tevano");
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.menue);
        berichte.auftraege.clear();
        // Removes a picture from an earlier run, so the file read below was written by this call.
        if (fall.grafik)
            QFile::remove(QDir(ordner).filePath(QString::fromLatin1(fall.grafik)));
        menuepunkt(QString::fromLatin1(fall.menue));
        ASSERT_EQ(berichte.auftraege.size(), 1u);
        const AufgezeichneterBericht& b = berichte.auftraege.front();
        // Always the preview; printing from there.
        EXPECT_EQ(b.ausgabe, Ausgabe::Vorschau);
        EXPECT_TRUE(b.warteCursor);
        EXPECT_EQ(b.job.auftrag.projektdatei, fall.projektdatei);
        EXPECT_EQ(ersterWert(b.job, "KENNZEICHEN"), "B-ZZ 9");
        EXPECT_EQ(b.job.variablen.wert("AUSWERTUNFZEITRAUM"),
                  "Fahrzeug Kostenauswertung - Auswertungszeitraum: Jahr " + jahr);
        // QLatin1String makes this a comparison of text; == between two char pointers would
        // compare addresses. The single cost entry of 123.45 is the whole sum and arrives as text
        // with a decimal comma.
        if (fall.projektdatei == QLatin1String("Fahrzeug_Tab.lst")) {
            EXPECT_EQ(b.job.variablen.wert("SICHT"), "Jahr " + jahr);
            EXPECT_EQ(b.job.variablen.wert("FAHRZEUG_VARKOSTEN"), "123,45");
        }
        if (fall.grafik) {
            const QString bild = b.job.variablen.wert("GRAFIKPFAD");
            // Both paths are cleaned, so a doubled separator or a dot in one of them does not
            // matter.
            EXPECT_EQ(QDir::cleanPath(bild),
                      QDir::cleanPath(QDir(ordner).filePath(QString::fromLatin1(fall.grafik))));
            QFile f(bild);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << bild.toStdString();
            // SVG is plain text, so a caption can be searched for directly in the bytes, encoded
            // as UTF-8.
            const QByteArray svg = f.readAll();
            EXPECT_TRUE(svg.contains("<svg"));
            // The series of the page's chart: the cost type's slice, this
            // year's bar.
            EXPECT_TRUE(svg.contains(
                (std::string(fall.grafik) == "Fahrzks~.svg" ? kostenart : jahr).toUtf8()));
        }
    }
    // "Abbrechen" starts nothing.
    berichte.auftraege.clear();
    // menuepunkt() reports an item it cannot find, so an empty list here means the item ran and
    // started nothing.
    menuepunkt("Abbrechen");
    EXPECT_TRUE(berichte.auftraege.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
}

TEST_F(BerichtsknoepfeTest, DesignerSwitchOpensTheDesignerFromEveryButton) {
    // Set once in the running values; the two buttons and three menu items below must then open
    // the designer instead of printing or previewing.
    dm->werte().DruckdesignerAufrufen = true;
    klicken("SpeedBtnStammdatenDrucken");
    klicken("SpeedBtnStammdatenVorschau");
    for (const char* m : {"Kostenauswertung", "Grafik/Kostenanteile", "Grafik/Kostenverlauf"})
        menuepunkt(QString::fromLatin1(m));
    ASSERT_EQ(berichte.auftraege.size(), 5u);
    // Collected in the order of the clicks, so the comparison checks the sequence too.
    // Stammdaten.lst comes twice because print and preview share that project.
    QStringList dateien;
    for (const AufgezeichneterBericht& b : berichte.auftraege) {
        EXPECT_EQ(b.ausgabe, Ausgabe::Designer) << b.job.auftrag.projektdatei.toStdString();
        dateien << b.job.auftrag.projektdatei;
    }
    EXPECT_EQ(dateien, QStringList({"Stammdaten.lst", "Stammdaten.lst", "Fahrzeug_Tab.lst",
                                    "Fahrzeug_Graf.lst", "Fahrzeug_Graf2.lst"}));
    // Not stored: a restart has it off again.
    neuStarten();
    // Read through dm after the restart, so this is the freshly loaded value and not the one set
    // above.
    EXPECT_FALSE(dm->werte().DruckdesignerAufrufen);
}

TEST_F(BerichtsknoepfeTest, FailingReportsShowAMessageOrAreLoggedAndRestoreTheCursor) {
    // A broken project in the working folder: the main window shows the
    // reason, the evaluation page (whose print commands swallow errors)
    // only logs it.
    QTemporaryDir arbeitsordner;
    // The working folder belongs to the whole process, so the old one is kept to be put back.
    const QString vorher = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(arbeitsordner.path()));
    // These are the project names the two commands below look for. Each file is closed at the end
    // of its pass and so is complete before it is read.
    for (const char* datei : {"Stammdaten.lst", "Fahrzeug_Tab.lst"}) {
        QFile f(arbeitsordner.filePath(QString::fromLatin1(datei)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ kein Bericht");
    }
    klicken("SpeedBtnStammdatenVorschau");
    menuepunkt("Kostenauswertung");
    // Put back before the next check that can end the test; otherwise later tests would run in a
    // folder that is deleted with arbeitsordner.
    QDir::setCurrent(vorher);
    EXPECT_TRUE(berichte.auftraege.empty());
    // Two commands failed but one message was shown, so the evaluation page added none.
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt.front().art, MeldungsArt::Fehler);
    EXPECT_FALSE(dialoge.gezeigt.front().text.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The output itself failing: the same.
    dialoge.leeren();
    // Runs when an order arrives and throws in place of the output. The broken projects are out of
    // reach by now, so this is the only error, and it stays in force for both commands below.
    berichte.beiAuftrag = [](const Berichtsjob&) {
        throw Berichtsfehler(QStringLiteral("Der Drucker ist aus."));
    };
    klicken("SpeedBtnStammdatenDrucken");
    // The text of the exception reaches the user unchanged.
    EXPECT_EQ(dialoge.texte(), QStringList({"Der Drucker ist aus."}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dialoge.leeren();
    // The same error from the evaluation page: no message, but the cursor must still be restored.
    menuepunkt("Grafik/Kostenverlauf");
    EXPECT_TRUE(dialoge.texte().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
