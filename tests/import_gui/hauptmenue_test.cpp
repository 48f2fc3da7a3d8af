// "Optionen" → "Datenimport" of the main window: the import window opens
// modally, keeps its statement between openings, and what it books shows in
// the main window's lists at once.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "import/gui/DatenImportFormular.h"
#include "support/gui/Hauptfenstertest.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the real menu, button and popup of the program to import one CSV line and book it as a
// cost, then checks the result through SQL and through the main window's queries. vorbereiten()
// stores the file format that the import reads by, and datenimport() opens the window, once at the
// start and once after closing it. The file name and the "Ja" are queued before the action that
// asks for them.
class DatenimportMenuTest : public Hauptfenstertest {
protected:
    void vorbereiten() override {
        // The FELDNAME_ values are the headings of the CSV written in the test, and WARENGRUPPE1
        // '10' is the value in its WG column, so both places must change together.
        FB_OK(db.haupt().execute(
            "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, SATZART, FELDTRENNER, "
            "FELDBEGRENZERZEICHEN, NETTOKOSTENZUORDNEN, WARENGRUPPE1, VARKOSTEN1, "
            "FELDNAME_SATZART, FELDNAME_KENNZEICHEN, FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, "
            "FELDNAME_BELEGNUMMER, FELDNAME_ARTIKELBEZEICHNUNG, FELDNAME_WARENGRUPPENSCHLUESSEL, "
            "FELDNAME_MENGE, FELDNAME_NETTOWARENWERT, FELDNAME_UMSATZSTEUERBETRAG, "
            "FELDNAME_BRUTTOWARENWERT) VALUES ('KARTE', 'csv', '', ';', '\"', 'N', '10', '2', "
            "'Art', 'Kz', 'Datum', 'Km', 'Beleg', 'Artikel', 'WG', 'Menge', 'Netto', 'USt', "
            "'Brutto')"));
        FB_OK(db.haupt().execute("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'KARTE'"));
    }
    // Returns null after a recorded failure when the action is missing. ASSERT_ cannot be used
    // here because the method returns a value.
    TDatenImportFormular* datenimport() {
        QAction* a = w<QMenuBar>("MainMenu1")->findChild<QAction*>("Datenimport1");
        EXPECT_TRUE(a && a->isEnabled());
        if (!a)
            return nullptr;
        a->trigger();
        QApplication::processEvents();
        return fenster->findChild<TDatenImportFormular*>();
    }
    QTemporaryDir dir;
};

TEST_F(DatenimportMenuTest, ImportWindowOpensModallyKeepsItsStatementAndRefreshesTheCostList) {
    TDatenImportFormular* f = datenimport();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowModality(), Qt::ApplicationModal);

    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", QStringLiteral("K-MM 5")));
    // Taken before the booking, so the later check asks for one row more, whatever costs the test
    // data already hold.
    const int vorher = dm->ZQueryVarKosten.datensatzanzahlServer();
    const QString datei =
        testutil::writeFile(dir.filePath("KARTE_1.csv"),
                            "Art;Kz;Datum;Km;Beleg;Artikel;WG;Menge;Netto;USt;Brutto\r\n"
                            ";K-MM 5;02.05.2024;450;A1;Diesel;10;30,5;40,00;7,60;47,60\r\n");
    dialoge.dateinamen.enqueue(datei);
    QTest::mouseClick(steuerelement<QToolButton>(f, "ToolBtnDatenimport"), Qt::LeftButton);
    dialoge.antworten.enqueue(Antwort::Ja);
    steuerelement<QMenu>(f, "PopupMenuDatenimportBuchen")
        ->findChild<QAction*>("VarKostenBuchen1")
        ->trigger();
    EXPECT_EQ(wert("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER = 'A1'"), "1");

    // The main window's lists show the booked cost and the raised reading.
    dm->ZQueryVarKosten.allesHolen();
    EXPECT_EQ(dm->ZQueryVarKosten.geholteZeilen(), vorher + 1);
    EXPECT_TRUE(dm->ZQueryVarKosten.suchen("BELEGNUMMER", QStringLiteral("A1")));
    EXPECT_EQ(dm->ZQueryStammdaten.text("KENNZEICHEN"), "K-MM 5");
    // 450 is the Km column of the imported line.
    EXPECT_EQ(dm->ZQueryStammdaten.wert("KMSTAND").toInt(), 450);

    // Closed and opened again: the same window with the same statement.
    f->close();
    // f is still used after close(), so closing must hide the window and not delete it.
    EXPECT_EQ(datenimport(), f);
    // The one row is the CSV's data line; its heading line is not counted.
    EXPECT_EQ(steuerelement<QTableView>(f, "StringGridImport")->model()->rowCount(), 1);
}

} // namespace
