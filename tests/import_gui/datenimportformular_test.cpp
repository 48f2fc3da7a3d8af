// The fuel-card import window: a statement read, checked and booked through
// the window with the confirmations answered both ways, and the import
// configuration window that edits the layouts the import reads with.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Feldkatalog.h"
#include "import/gui/DatenImportFormular.h"
#include "import/gui/ImportKonfigurationsFormular.h"
#include "support/Kommandozeile.h"
#include "support/gui/Einzelfenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// gtest failure messages take a std::string here, so Qt texts pass through this on their way into
// an assertion's output.
std::string s(const QString& t) {
    return t.toStdString();
}

// One statement row; the fields a test does not name hold a valid purchase
// of diesel for M-AA 1.
struct Zeile {
    // Written without the hyphen on purpose: the import is expected to show it as the stored plate
    // "M-AA 1", while the preview leaves it as "MAA 1".
    QString kennzeichen = QStringLiteral("MAA 1");
    QString datum = QStringLiteral("15.03.2024");
    QString km = QStringLiteral("5200");
    QString beleg = QStringLiteral("R1");
    QString warengruppe = QStringLiteral("10");
    QString menge = QStringLiteral("40,5");
    // Matches the fixed amounts csv() writes into the row: net 50,00 plus 19 % VAT of 9,50 gives
    // 59,50.
    QString brutto = QStringLiteral("59,50");
};

// The names equal the FELDNAME_ values of the TANKCARD row, because a csv layout finds its columns
// by header name. There are twelve, so in the grid they take columns 1 to 12 and the status
// columns follow at 13 and 14.
const QString kKopf = QStringLiteral("Satzart;Kennzeichen;Datum;Km;Beleg;Artikel;WG;Menge;Netto;"
                                     "USt-Satz;USt;Brutto");

// Builds a whole statement with CRLF line ends. Passing another header renames columns without
// touching the rows, which is how the missing column and the "/" in a title are provoked.
QString csv(const std::vector<Zeile>& zeilen, const QString& kopf = kKopf) {
    QString t = kopf + QStringLiteral("\r\n");
    // The list must keep the order of kKopf. The first field stays empty because the TANKCARD
    // layout is stored with an empty SATZART. Nothing is quoted, so a value holding a semicolon
    // would shift the columns behind it.
    for (const Zeile& z : zeilen)
        t += QStringList{{},      z.kennzeichen, z.datum, z.km,   z.beleg, "Diesel", z.warengruppe,
                         z.menge, "50,00",       "19",    "9,50", z.brutto}
                 .join(QLatin1Char(';')) +
             QStringLiteral("\r\n");
    return t;
}

// Fixed width: record type 1, plate 2-11, date 12-17 (TTMMYY), odometer
// 18-23, document 24-27, product group 28-29, quantity 30-35 and gross
// amount 36-41 with two implied decimals.
QString txtZeile(const char* art, const char* kz, const char* datum, const char* km,
                 const char* beleg, const char* wg, const char* menge, const char* brutto) {
    // The widths add up to 41 characters. They are minimum widths: a value longer than its field
    // pushes the ones behind it out of place. "M-AA 1" is padded on the right to ten characters,
    // "5950" on the left to "  5950", so the amount ends at position 41.
    return QString::asprintf("%-1s%-10s%-6s%6s%-4s%-2s%6s%6s", art, kz, datum, km, beleg, wg, menge,
                             brutto);
}

// Runs the import window against a database with two layouts, one csv and one fixed width. Dialogs
// are answered from queues in dialoge, so a test queues file names and answers before the click
// that needs them, and afterwards reads the shown messages, the grid and the tables.
class DatenImportFormularTest : public Einzelfenstertest<TDatenImportFormular> {
protected:
    // The layouts have to be stored before the window is created, since the window is expected to
    // show TANKCARD straight after opening, without a reload.
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        // The csv layout: FELDNAME_ values are header names. WARENGRUPPE1 and VARKOSTEN1 form a
        // pair, so product group 10 is booked as cost type 2.
        FB_OK(h.execute(
            "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, SATZART, FELDTRENNER, "
            "FELDBEGRENZERZEICHEN, NETTOKOSTENZUORDNEN, WARENGRUPPE1, VARKOSTEN1, "
            "FELDNAME_SATZART, FELDNAME_KENNZEICHEN, FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, "
            "FELDNAME_BELEGNUMMER, FELDNAME_ARTIKELBEZEICHNUNG, FELDNAME_WARENGRUPPENSCHLUESSEL, "
            "FELDNAME_MENGE, FELDNAME_NETTOWARENWERT, FELDNAME_UMSATZSTEUERSATZ, "
            "FELDNAME_UMSATZSTEUERBETRAG, FELDNAME_BRUTTOWARENWERT) VALUES ('TANKCARD', 'csv', "
            "'', ';', '\"', 'N', '10', '2', 'Satzart', 'Kennzeichen', 'Datum', 'Km', 'Beleg', "
            "'Artikel', 'WG', 'Menge', 'Netto', 'USt-Satz', 'USt', 'Brutto')"));
        // The fixed-width layout: here a FELDNAME_ value is start and length, counted from 1.
        // '2,10' is the plate at positions 2 to 11, '36,6' the gross amount at 36 to 41. With two
        // implied decimals "5950" becomes 59,50. Net value, VAT and article have no position in
        // this layout.
        FB_OK(h.execute(
            "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, SATZART, DATUMSFORMAT, "
            "NETTOKOSTENZUORDNEN, BETRAEGE_NACHKOMMASTELLEN, MENGE_NACHKOMMASTELLEN, "
            "WARENGRUPPE1, VARKOSTEN1, FELDNAME_SATZART, FELDNAME_KENNZEICHEN, "
            "FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, FELDNAME_BELEGNUMMER, "
            "FELDNAME_WARENGRUPPENSCHLUESSEL, FELDNAME_MENGE, FELDNAME_BRUTTOWARENWERT) VALUES "
            "('FESTKARTE', 'txt (fest)', 'U', 'TTMMYY', 'N', 2, 2, '10', '2', '1,1', '2,10', "
            "'12,6', '18,6', '24,4', '28,2', '30,6', '36,6')"));
        // Selects which of the two rows the import reads with; tests of the other layout change
        // this value and reload the window.
        FB_OK(h.execute("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'TANKCARD'"));
    }
    // The pending events are processed so that the window is shown before a test clicks in it.
    void fensterOeffnen() override {
        fenster = std::make_unique<TDatenImportFormular>(*dienste);
        fenster->show();
        QApplication::processEvents();
    }
    bool aktiv(const QString& knopf) { return w<QToolButton>(knopf)->isEnabled(); }

    // Writes the statement as UTF-8 into the temporary directory and returns its path, ready for
    // importieren().
    QString datei(const QString& name, const QString& text) {
        return testutil::writeFile(dir.filePath(name), text.toUtf8());
    }
    // "Datenimport" with the file chosen in its dialog.
    void importieren(const QString& pfad) {
        // Must be queued before the click, because the file dialog is asked for while the click is
        // being handled. With nothing queued the dialog counts as cancelled.
        dialoge.dateinamen.enqueue(pfad);
        QTest::mouseClick(w<QToolButton>("ToolBtnDatenimport"), Qt::LeftButton);
    }
    // Triggers the menu entry directly instead of popping the menu up. The assertions leave this
    // helper and not the calling test, which then goes on to its own expectations. Checking
    // isEnabled() first matters because trigger() on a disabled action silently does nothing.
    void buchen(const QString& eintrag) {
        QAction* a = w<QMenu>("PopupMenuDatenimportBuchen")->findChild<QAction*>(eintrag);
        ASSERT_TRUE(a) << s(eintrag);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
    }
    QTableView* grid() { return w<QTableView>("StringGridImport"); }
    // Rows count from 1 as in the messages ("Zeile 1"), columns as in the model. A cell without
    // data reads as empty text, which is how an unset status differs from "1".
    QString zelle(int zeile, int spalte) {
        return grid()->model()->index(zeile - 1, spalte).data().toString();
    }
    // Column 1 stands for the whole row. A model that gave no background would yield an invalid
    // colour, which is not equal to white, so a plain row has to deliver white itself.
    QColor farbe(int zeile) {
        return grid()->model()->index(zeile - 1, 1).data(Qt::BackgroundRole).value<QColor>();
    }
    // Counts the messages that contain the text, not those equal to it, so a beginning such as
    // "Datenprüfung:" is enough to find a longer summary.
    int anzahl(const QString& text) {
        return static_cast<int>(dialoge.texte().filter(text).size());
    }
    // Counts the whole table, including entries a test has inserted itself.
    int kosten() { return wert("SELECT COUNT(*) FROM VARKOSTEN").toInt(); }
    // Reads the vehicle's stored reading from the database, not from the grid. The plate goes into
    // the statement as it is and must not contain a quote.
    int km(const char* kz) {
        return wert(QStringLiteral("SELECT KMSTAND FROM STAMMDATEN WHERE KENNZEICHEN = '%1'")
                        .arg(QLatin1String(kz)))
            .toInt();
    }
    // Looks for a confirmation whose text equals the message exactly; a notice with the same text
    // does not count.
    bool gefragt(int meldung) {
        for (const GezeigteMeldung& m : dialoge.gezeigt)
            if (m.art == MeldungsArt::Bestaetigung && m.text == Meldung(meldung))
                return true;
        return false;
    }

    // M-AA 1 and B-ZZ 9 can be booked, the third plate is none of the fleet.
    QString dreiZeilen() {
        // Row 1 is the default purchase. The third row differs from it in plate and document
        // number, so its plate is what makes it faulty.
        Zeile zwei;
        zwei.kennzeichen = QStringLiteral("B-ZZ 9");
        zwei.km = QStringLiteral("8000");
        zwei.beleg = QStringLiteral("R2");
        Zeile fremd;
        fremd.kennzeichen = QStringLiteral("X-Y 1");
        fremd.beleg = QStringLiteral("R3");
        return datei(QStringLiteral("TANKCARD_03.csv"), csv({Zeile{}, zwei, fremd}));
    }

    // Removed with its files when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(DatenImportFormularTest, ReadingChecksAndMarksFaultyRowsInRed) {
    EXPECT_EQ(fenster->windowTitle(), "TEVANO Fuhrpark 2 - Datenimport");
    EXPECT_EQ(w<QLabel>("LblTankdatenGesellschaft")->text(), "Datenformat: TANKCARD");
    EXPECT_TRUE(aktiv("ToolBtnDatenimport"));
    EXPECT_FALSE(aktiv("ToolBtnDatenimportPruefen"));
    EXPECT_FALSE(aktiv("ToolBtnDatenimportBuchen"));

    importieren(dreiZeilen());
    EXPECT_EQ(w<QLabel>("LblStatusDatenimport")->text(), "Anzahl importierter Datensätze: 3");
    // The check runs as part of the import, without a click on the check button, and is summed up
    // once.
    EXPECT_EQ(anzahl("Datenprüfung:"), 1);
    // Message 65 is followed by the number of rows that cannot be booked, here the row with the
    // unknown plate.
    EXPECT_EQ(anzahl(Meldung(65) + "1"), 1) << s(dialoge.texte().join("|"));
    EXPECT_TRUE(aktiv("ToolBtnDatenimportPruefen"));
    // One faulty row does not block booking; the other two can still be booked.
    EXPECT_TRUE(aktiv("ToolBtnDatenimportBuchen"));

    // The statement's columns, then the two status columns.
    auto* m = grid()->model();
    EXPECT_EQ(m->rowCount(), 3);
    // Column 0 lies before the statement's fields, so the second header name, Kennzeichen, stands
    // at 2.
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Kennzeichen");
    EXPECT_EQ(m->headerData(13, Qt::Horizontal).toString(), "Nicht buchbar");
    EXPECT_EQ(m->headerData(14, Qt::Horizontal).toString(), "Gebucht");
    EXPECT_EQ(zelle(1, 2), "M-AA 1"); // the plate as stored
    EXPECT_EQ(zelle(3, 13), "1");
    EXPECT_EQ(farbe(3), QColor(255, 0, 0));
    EXPECT_EQ(farbe(1), QColor(Qt::white));

    // A mended cell passes the next check and loses its colour.
    EXPECT_TRUE(m->setData(m->index(2, 2), QStringLiteral("K-MM 5")));
    // The status columns are results of check and booking and must not be open to typing.
    EXPECT_FALSE(m->flags(m->index(2, 13)) & Qt::ItemIsEditable);
    // Drops the messages of the import, so that the counts below belong to the second check.
    dialoge.leeren();
    QTest::mouseClick(w<QToolButton>("ToolBtnDatenimportPruefen"), Qt::LeftButton);
    EXPECT_EQ(anzahl(Meldung(65) + "0"), 1);
    EXPECT_EQ(zelle(3, 13), "");
    EXPECT_EQ(farbe(3), QColor(Qt::white));
}

TEST_F(DatenImportFormularTest, AnImplausibleReadingIsMarkedButBooked) {
    // M-AA 1 read 6.000 km on the 10th; the statement says 5.200 on the 15th.
    ASSERT_TRUE(testutil::fbOk([&] {
        dm->ZConMain().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, "
                               "KMSTAND, KOSTENART, KOSTEN, KOSTENINDEX) VALUES ('M-AA 1', "
                               "'2024-03-10', 'ALT', 6000, 'Diesel', 10, 2)");
    }));
    importieren(dreiZeilen());
    EXPECT_EQ(anzahl("Km-Stand unplausibel (nur Warnung): 1"), 1) << s(dialoge.texte().join("|"));
    const QString grund = "Der Km-Stand 5.200 ist niedriger als der Km-Stand aus dem Eintrag vom "
                          "10.03.2024, 6.000 km, Belegnummer ALT.";
    // The same reason appears in the message, prefixed with the row number, and as a tooltip in
    // the grid, so both are compared with one text.
    EXPECT_EQ(anzahl("Zeile 1: Km-Stand unplausibel - " + grund), 1);
    // Yellow marks a warning and red a row that cannot be booked. The warning leaves "Nicht
    // buchbar" empty, which is why the row is booked below.
    EXPECT_EQ(farbe(1), QColor(255, 230, 120));
    EXPECT_EQ(grid()->model()->index(0, 3).data(Qt::ToolTipRole).toString(),
              "Km-Stand unplausibel: " + grund);
    EXPECT_EQ(zelle(1, 13), "");
    EXPECT_EQ(farbe(2), QColor(Qt::white));
    EXPECT_EQ(farbe(3), QColor(255, 0, 0));

    dialoge.antworten.enqueue(Antwort::Ja);
    buchen("VarKostenBuchen1");
    EXPECT_EQ(zelle(1, 14), "1");
    // The entry inserted above plus rows 1 and 2; the unknown plate adds nothing.
    EXPECT_EQ(kosten(), 3);
}

TEST_F(DatenImportFormularTest, CostsAreBookedOnlyWhenConfirmedAndNeverTwice) {
    importieren(dreiZeilen());

    // Declining message 63 must leave both the table and the "Gebucht" column untouched, so the
    // same grid can be booked afterwards.
    dialoge.antworten.enqueue(Antwort::Nein);
    buchen("VarKostenBuchen1");
    EXPECT_TRUE(gefragt(63));
    EXPECT_EQ(kosten(), 0);
    EXPECT_EQ(zelle(1, 14), "");

    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Ja);
    buchen("VarKostenBuchen1");
    EXPECT_EQ(kosten(), 2);
    EXPECT_EQ(zelle(1, 14), "1");
    EXPECT_EQ(zelle(2, 14), "1");
    EXPECT_EQ(zelle(3, 14), ""); // the faulty row stays out
    EXPECT_EQ(anzahl(Meldung(64) + "2"), 1) << s(dialoge.texte().join("|"));
    // The row's reading reaches its vehicle with the cost.
    EXPECT_EQ(km("B-ZZ 9"), 8000);

    // Booked rows are not booked again, nor after reading the file anew.
    dialoge.antworten.enqueue(Antwort::Ja);
    buchen("VarKostenBuchen1");
    EXPECT_EQ(kosten(), 2);
    // Reading anew builds fresh rows, so the protection can no longer come from the "Gebucht"
    // marks. The check finds the stored costs instead and marks the row as not bookable.
    importieren(dreiZeilen());
    EXPECT_EQ(zelle(1, 13), "1"); // found as duplicate
    dialoge.antworten.enqueue(Antwort::Ja);
    buchen("VarKostenBuchen1");
    EXPECT_EQ(kosten(), 2);
}

TEST_F(DatenImportFormularTest, OdometerReadingsAreBookedOnlyWhenConfirmedAndNeverLowered) {
    Zeile niedriger;
    niedriger.km = QStringLiteral("4000"); // M-AA 1 has 5000
    Zeile hoeher;
    // Plate without hyphen and blank, reading with a thousands point: they must arrive as "B-ZZ 9"
    // and 9100.
    hoeher.kennzeichen = QStringLiteral("BZZ9");
    hoeher.km = QStringLiteral("9.100");
    hoeher.beleg = QStringLiteral("R2");
    importieren(datei(QStringLiteral("TANKCARD_km.csv"), csv({niedriger, hoeher})));

    dialoge.antworten.enqueue(Antwort::Nein);
    buchen("KmStaendeBuchen1");
    EXPECT_TRUE(gefragt(52));
    EXPECT_EQ(km("B-ZZ 9"), 7000);

    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Ja);
    buchen("KmStaendeBuchen1");
    EXPECT_EQ(km("B-ZZ 9"), 9100);
    EXPECT_EQ(km("M-AA 1"), 5000);
    // Message 53 counts both rows, although M-AA 1 keeps its 5000 because 4000 would lower it.
    EXPECT_EQ(anzahl(Meldung(53) + "2"), 1) << s(dialoge.texte().join("|"));
    EXPECT_EQ(kosten(), 0); // readings only
    // The main window's list shows the new reading.
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", QStringLiteral("B-ZZ 9")));
    EXPECT_EQ(dm->ZQueryStammdaten.wert("KMSTAND").toInt(), 9100);
}

// Readings change the vehicles, costs the cost list: each booking needs the
// workstation's right to change them, as on the command line.
TEST_F(DatenImportFormularTest, BookingsFollowTheWorkstationsRights) {
    // Rows are read first, so that the rights are what decides whether an entry is enabled.
    importieren(dreiZeilen());
    auto* menue = w<QMenu>("PopupMenuDatenimportBuchen");
    // The two rights are set opposite to each other in both rounds. An entry that followed the
    // wrong right, or both, would fail in one of them.
    for (const bool kostenrecht : {false, true}) {
        dm->werte().Rechte.VarKostenAendern = kostenrecht;
        dm->werte().Rechte.StammdatenAendern = !kostenrecht;
        // Changing the rights values does not touch the menu by itself here; the reload is what
        // brings its entries up to date.
        fenster->konfigurationLaden();
        EXPECT_EQ(menue->findChild<QAction*>("VarKostenBuchen1")->isEnabled(), kostenrecht);
        EXPECT_EQ(menue->findChild<QAction*>("KmStaendeBuchen1")->isEnabled(), !kostenrecht);
    }
}

// A fixed-width statement is checked again before its costs are booked;
// with faulty rows message 80 decides.
TEST_F(DatenImportFormularTest, FixedWidthCostsWithFaultyRowsAskWhetherToBook) {
    // The window was opened with TANKCARD, so the new setting takes effect through the reload that
    // follows.
    FB_OK(dm->ZConMain().execute("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'FESTKARTE'"));
    fenster->konfigurationLaden();
    // One bookable row, one with an unknown plate and a row of type S, while the layout names U as
    // its record type.
    const QString text = txtZeile("U", "M-AA 1", "150324", "5300", "T1", "10", "4050", "5950") +
                         "\r\n" +
                         txtZeile("U", "NIEMAND", "150324", "5300", "T2", "10", "4050", "5950") +
                         "\r\n" + txtZeile("S", "", "", "", "", "", "", "") + "\r\n";
    importieren(datei(QStringLiteral("FESTKARTE_03.txt"), text));
    // Read from "150324" by TTMMYY and, below, from "5950" with two implied decimals. The grid
    // keeps the same column places as for csv.
    EXPECT_EQ(zelle(1, 3), "15.03.2024");
    EXPECT_EQ(zelle(1, 12), "59,50");
    EXPECT_EQ(zelle(2, 13), "1");

    // "Nein" has to come first: it books nothing, so the same grid serves for "Ja", whereas a
    // booked row would not be booked a second time.
    for (const Antwort antwort : {Antwort::Nein, Antwort::Ja}) {
        SCOPED_TRACE(antwort == Antwort::Ja ? "Ja" : "Nein");
        dialoge.leeren();
        // The answers are used up in the order the dialogs appear: confirmation, summary of the
        // repeated check, then the question about the faulty rows. A further dialog in between
        // would shift them.
        dialoge.antworten.enqueue(Antwort::Ja); // message 63
        dialoge.antworten.enqueue(Antwort::Ok); // the check's summary
        dialoge.antworten.enqueue(antwort);     // message 80
        buchen("VarKostenBuchen1");
        EXPECT_TRUE(gefragt(80));
        // The check before the booking is summed up once.
        EXPECT_EQ(anzahl("Datenprüfung:"), 1) << s(dialoge.texte().join("|"));
        EXPECT_EQ(kosten(), antwort == Antwort::Ja ? 1 : 0);
        EXPECT_EQ(zelle(1, 14), antwort == Antwort::Ja ? "1" : "");
        EXPECT_EQ(zelle(2, 14), "");
    }
    // The cost booked is the gross amount, 59.5 from "5950".
    EXPECT_EQ(wert("SELECT KOSTEN FROM VARKOSTEN WHERE BELEGNUMMER = 'T1'").toDouble(), 59.5);
}

TEST_F(DatenImportFormularTest, MissingColumnStopsTheImportBeforeAnyCheck) {
    QString kopf = kKopf;
    // The layout still asks for "Menge", which the header no longer has. Message 76 then ends the
    // import before rows reach the grid or the check.
    kopf.replace(QStringLiteral("Menge"), QStringLiteral("Liter"));
    importieren(datei(QStringLiteral("TANKCARD_x.csv"), csv({Zeile{}}, kopf)));
    EXPECT_EQ(anzahl(Meldung(76)), 1);
    EXPECT_EQ(anzahl("Datenprüfung:"), 0);
    EXPECT_FALSE(aktiv("ToolBtnDatenimportPruefen"));
    EXPECT_FALSE(aktiv("ToolBtnDatenimportBuchen"));

    // Cancelling the file dialog keeps what the grid shows.
    dialoge.leeren();
    // No file name is queued, which stands for a cancelled dialog. It must pass without any
    // message.
    QTest::mouseClick(w<QToolButton>("ToolBtnDatenimport"), Qt::LeftButton);
    EXPECT_TRUE(dialoge.texte().isEmpty());
}

// The configuration window, opened from the import window.
class ImportKonfigurationsFormularTest : public DatenImportFormularTest {
protected:
    // The import window comes first because it opens and hands out the configuration window. Tests
    // go on using konfig after closing it, so closing has to hide the window and not destroy it.
    void fensterOeffnen() override {
        DatenImportFormularTest::fensterOeffnen();
        QTest::mouseClick(w<QToolButton>("ToolBtnDatenimportKonfiguration"), Qt::LeftButton);
        konfig = fenster->konfigurationsfenster();
        ASSERT_TRUE(konfig);
        QApplication::processEvents();
    }
    // Searches the configuration window, whereas w() searches the import window.
    template <typename T> T* k(const QString& name) { return steuerelement<T>(konfig, name); }
    // The dataset behind the window's controls. Moving its current row or reading its state is the
    // same as doing so in the window.
    Dataset& ds() { return dm->ZQueryImportKonfig; }
    QToolButton* nav(DBNavigator::Knopf knopf) {
        return k<DBNavigator>("DBNavKonfiguration")->knopf(knopf);
    }
    // Selects the old content so that the typed text replaces it, and sends real key presses,
    // which put the dataset into edit mode. An empty text sends no key and would leave the old
    // content standing.
    void tippen(const QString& feld, const QString& text) {
        auto* e = k<DBEdit>("DBEdit" + feld);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // The list-only layout box, moved by the keyboard to the entry.
    void dateityp(const QString& text) {
        // Key_Down moves towards the end of the list, so an entry above the current one is not
        // reached. The limit of three ends the loop when the text is missing, and the expectation
        // below reports it. With two entries, even an empty box needs no more than two presses.
        auto* box = k<DBComboBox>("DBCmbBoxDATEITYP");
        box->setFocus();
        for (int i = 0; i < 3 && box->currentText() != text; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->currentText(), text);
    }
    QStringList spaltentitel() {
        DBGrid* g = k<DBGrid>("DBGridKonfiguration");
        QStringList t;
        for (int i = 0; i < g->model()->columnCount(); ++i)
            t << g->spaltentitel(i);
        return t;
    }

    TImportKonfigurationsFormular* konfig = nullptr;
};

TEST_F(ImportKonfigurationsFormularTest, ListsTheRowsInTableOrderOnTheCurrentConfiguration) {
    EXPECT_EQ(konfig->windowTitle(), "TEVANO Fuhrpark 2 - Datenimport Konfiguration");
    EXPECT_EQ(ds().text("TANKGESELLSCHAFT"), "TANKCARD");
    EXPECT_EQ(nav(DBNavigator::Erster)->toolTip(), "Erster Import-Datensatz");
    EXPECT_EQ(nav(DBNavigator::Aktualisieren)->toolTip(), "Import-Datensätze vom Server neu lesen");
    EXPECT_EQ(k<QPushButton>("BtnKonfigurationSchliessen")->text(), "&Schliessen");
    const QStringList t = spaltentitel();
    ASSERT_GE(t.size(), 50);
    EXPECT_EQ(t.mid(0, 8),
              QStringList({"Tankgesellschaft", "DATEIAUFBAU", "Satzart", "Feldtrenner",
                           "Textbegrenzer", "Warengruppe 1", "Kostenart-Nr. 1", "Warengruppe 2"}));
    EXPECT_EQ(t.at(45), "Datumsformat");
    EXPECT_EQ(t.at(50), "KENNZEICHEN (Feldname oder Beginn,Feldlänge)");
    EXPECT_EQ(t.last(), "BRUTTOWARENWERT (Feldname oder Beginn,Feldlänge)");
    EXPECT_EQ(k<DBEdit>("DBEditFELDNAME_KENNZEICHEN")->text(), "Kennzeichen");

    // Beside each cost-type number its name, as typed.
    const QString diesel = wert("SELECT NAME_VARKOSTEN_KOSTENART2 FROM SYSTEM");
    ASSERT_FALSE(diesel.isEmpty());
    EXPECT_EQ(k<QLabel>("LblKostenart1")->text(), diesel);
    // The label follows the typing without a save: "21" names no cost type and clears it, "1"
    // brings the first name.
    tippen("VARKOSTEN1", "21");
    EXPECT_EQ(k<QLabel>("LblKostenart1")->text(), "");
    tippen("VARKOSTEN1", "1");
    EXPECT_EQ(k<QLabel>("LblKostenart1")->text(),
              wert("SELECT NAME_VARKOSTEN_KOSTENART1 FROM SYSTEM"));
}

TEST_F(ImportKonfigurationsFormularTest, LayoutIsSetOnlyFromItsPickList) {
    DBGrid* g = k<DBGrid>("DBGridKonfiguration");
    // The column is looked up by field name, so the test does not depend on the grid's column
    // order.
    int spalte = -1;
    for (int i = 0; i < g->model()->columnCount(); ++i)
        if (g->feldInSpalte(i) == "DATEITYP")
            spalte = i;
    ASSERT_GE(spalte, 0);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(ds().aktuelleZeile(), spalte));
    // Typing into the grid cell must not open an editor. If one did open, it would hold the focus
    // and the Return below would go to it, putting the text into the dataset; otherwise the grid
    // gets the key.
    QTest::keyClicks(g, "txt");
    QTest::keyClick(g, Qt::Key_Backspace);
    // Enter would hand an open cell editor's text over.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : g, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ds().zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_EQ(ds().text("DATEITYP"), "csv");

    auto* box = k<DBComboBox>("DBCmbBoxDATEITYP");
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->count(), 2);
    dateityp("txt (fest)");
    QTest::mouseClick(nav(DBNavigator::Speichern), Qt::LeftButton);
    EXPECT_EQ(wert("SELECT DATEITYP FROM TIMPORTKONFIG WHERE TANKGESELLSCHAFT = 'TANKCARD'"),
              "txt (fest)");
}

TEST_F(ImportKonfigurationsFormularTest, SecondRowOfACompanyIsRefused) {
    QTest::mouseClick(nav(DBNavigator::Einfuegen), Qt::LeftButton);
    ASSERT_EQ(ds().zustand(), Dataset::Zustand::Einfuegen);
    tippen("TANKGESELLSCHAFT", "FESTKARTE");
    dialoge.leeren();
    QTest::mouseClick(nav(DBNavigator::Speichern), Qt::LeftButton);
    // The whole list is compared: message 60 and nothing besides. The dataset stays in insert
    // mode, so the entry can still be corrected or cancelled.
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(60)}));
    EXPECT_EQ(ds().zustand(), Dataset::Zustand::Einfuegen);
    EXPECT_EQ(wert("SELECT COUNT(*) FROM TIMPORTKONFIG"), "2");
    QTest::mouseClick(nav(DBNavigator::Abbrechen), Qt::LeftButton);
    EXPECT_EQ(ds().zustand(), Dataset::Zustand::Anzeigen);
}

// The row current on closing is the one the import reads with.
TEST_F(ImportKonfigurationsFormularTest, ClosingMakesTheCurrentRowTheImportsConfiguration) {
    // The row is changed by moving alone, with nothing edited, so closing has nothing to ask and
    // just takes over the current row.
    ASSERT_TRUE(ds().suchen("TANKGESELLSCHAFT", QStringLiteral("FESTKARTE")));
    QTest::mouseClick(k<QPushButton>("BtnKonfigurationSchliessen"), Qt::LeftButton);
    EXPECT_FALSE(konfig->isVisible());
    EXPECT_EQ(wert("SELECT AKT_TANKDATENTYP FROM SYSTEM"), "FESTKARTE");
    EXPECT_EQ(w<QLabel>("LblTankdatenGesellschaft")->text(), "Datenformat: FESTKARTE");
    EXPECT_EQ(fenster->import().AktuelleImportKonfiguration().DATEITYP, "txt (fest)");

    // Opened again, it stands on that row.
    ASSERT_TRUE(ds().suchen("TANKGESELLSCHAFT", QStringLiteral("TANKCARD")));
    fenster->konfigurationZeigen();
    QApplication::processEvents();
    EXPECT_EQ(ds().text("TANKGESELLSCHAFT"), "FESTKARTE");
}

// Closing with a changed row asks; cancelling keeps the window and the
// change unwritten, "Nein" drops it.
TEST_F(ImportKonfigurationsFormularTest, ClosingWithUnsavedChangesAsksAndCancelWritesNothing) {
    tippen("SATZART", "Z");
    ASSERT_EQ(ds().zustand(), Dataset::Zustand::Bearbeiten);
    // After cancelling, the dataset is still being edited and the table holds the old empty
    // SATZART, so closing can be tried again below with another answer.
    dialoge.antworten.enqueue(Antwort::Abbrechen);
    QTest::mouseClick(k<QPushButton>("BtnKonfigurationSchliessen"), Qt::LeftButton);
    EXPECT_TRUE(konfig->isVisible());
    EXPECT_EQ(ds().zustand(), Dataset::Zustand::Bearbeiten);
    EXPECT_EQ(wert("SELECT SATZART FROM TIMPORTKONFIG WHERE TANKGESELLSCHAFT = 'TANKCARD'"), "");

    dialoge.antworten.enqueue(Antwort::Nein);
    QTest::mouseClick(k<QPushButton>("BtnKonfigurationSchliessen"), Qt::LeftButton);
    EXPECT_FALSE(konfig->isVisible());
    EXPECT_EQ(wert("SELECT SATZART FROM TIMPORTKONFIG WHERE TANKGESELLSCHAFT = 'TANKCARD'"), "");
    // The import must also work on with the stored value and not with the discarded "Z".
    EXPECT_EQ(fenster->import().AktuelleImportKonfiguration().SATZART, "");
}

// A fixed-width configuration typed into the window reads a statement as
// the command line does with the same configuration.
TEST_F(ImportKonfigurationsFormularTest, ConfigurationSavedInTheWindowReadsAsTheCommandLine) {
    QTest::mouseClick(nav(DBNavigator::Einfuegen), Qt::LeftButton);
    tippen("TANKGESELLSCHAFT", "STATIONEN");
    dateityp("txt (fest)");
    tippen("SATZART", "U");
    // This box, unlike the one for DATEITYP, takes typed text, so the keys go to its line edit.
    auto* datum = k<DBComboBox>("DBCmbBoxDATUMSFORMAT");
    datum->setFocus();
    QTest::keyClicks(datum->lineEdit(), "YYYYMMTT");
    tippen("BETRAEGE_NACHKOMMASTELLEN", "2");
    tippen("MENGE_NACHKOMMASTELLEN", "3");
    // Start and length, each field beginning where the one before ends: the plate at 2 with length
    // 8 ends at 9, the date starts at 10. The last field reaches to 51 while the full rows have 50
    // characters; its amount "000595" is still read as 5,95.
    const std::pair<const char*, const char*> felder[] = {{"SATZART", "1,1"},
                                                          {"KENNZEICHEN", "2,8"},
                                                          {"RECHNUNGSDATUM", "10,8"},
                                                          {"KMSTAND", "18,7"},
                                                          {"BELEGNUMMER", "25,5"},
                                                          {"ARTIKELBEZEICHNUNG", "30,6"},
                                                          {"WARENGRUPPENSCHLUESSEL", "36,3"},
                                                          {"MENGE", "39,6"},
                                                          {"BRUTTOWARENWERT", "45,7"}};
    for (const auto& [feld, lage] : felder)
        tippen(QStringLiteral("FELDNAME_") + QLatin1String(feld), QLatin1String(lage));
    // Two product groups with a cost type each. X99 in the sample rows has none.
    tippen("WARENGRUPPE1", "D01");
    tippen("VARKOSTEN1", "2");
    tippen("WARENGRUPPE2", "S02");
    tippen("VARKOSTEN2", "1");
    dialoge.leeren();
    QTest::mouseClick(nav(DBNavigator::Speichern), Qt::LeftButton);
    // Back in display mode means the row was saved; otherwise the messages shown are printed with
    // the failure.
    ASSERT_EQ(ds().zustand(), Dataset::Zustand::Anzeigen) << s(dialoge.texte().join("|"));
    QTest::mouseClick(k<QPushButton>("BtnKonfigurationSchliessen"), Qt::LeftButton);
    ASSERT_EQ(w<QLabel>("LblTankdatenGesellschaft")->text(), "Datenformat: STATIONEN");

    // Rows of every kind: bookable, unknown plate, product group without
    // cost type, a day that does not exist, a control row, a short line.
    const QStringList zeilen = {"UM-AA 1  202403150005300B0001DieselD01040500000595",
                                "UX-X 1   202403160001000B0002SuperpS02010000001200",
                                "UB-ZZ 9  20240317000800 B0003Oel   X99001000000950",
                                "UK-MM 5  202402300000200B0004DieselD01005250000099",
                                "S        20240331",
                                "UB-ZZ 9  202403180008100B0005"};
    const QString pfad =
        datei(QStringLiteral("STATIONEN_03.txt"), zeilen.join(QStringLiteral("\r\n")) + "\r\n");
    importieren(pfad);
    // Rows that cannot be booked, the control row and the short line appear in the grid too, so
    // grid and JSON can be compared row by row.
    ASSERT_EQ(grid()->model()->rowCount(), zeilen.size());

    // The command line reads the same file from the same database by the name of the layout just
    // saved. Exit codes 0 and 3 are both accepted; anything else prints its error output.
    const CliLauf l =
        cliAusfuehren({"import", "--datei", pfad, "--konfig", "STATIONEN", "--pruefen", "--json"},
                      db.oeffentlich());
    ASSERT_TRUE(l.rc == 0 || l.rc == 3) << s(l.fehler);
    const auto j = nlohmann::json::parse(l.aus.toStdString());
    ASSERT_EQ(j["zeilen"].size(), static_cast<size_t>(zeilen.size()));
    int markiert = 0;
    for (int r = 1; r <= zeilen.size(); ++r) {
        SCOPED_TRACE(r);
        const auto& z = j["zeilen"][static_cast<size_t>(r - 1)];
        // Grid columns 1 to 12 correspond to the JSON values 0 to 11, and column 13 to
        // "nicht_buchbar".
        for (int sp = 1; sp <= 12; ++sp)
            EXPECT_EQ(zelle(r, sp).toStdString(), z["werte"][static_cast<size_t>(sp - 1)]);
        EXPECT_EQ(zelle(r, 13) == "1", z["nicht_buchbar"].get<bool>());
        markiert += zelle(r, 13) == "1";
    }
    // The file is read as laid out, not merely alike.
    EXPECT_EQ(zelle(1, 3), "15.03.2024");
    // "040500" with three implied decimals, whereas the amounts use two.
    EXPECT_EQ(zelle(1, 8), "40,500"); // three implied decimals
    EXPECT_EQ(zelle(1, 12), "5,95");
    // 30 February: the cell shows this mark instead of a date.
    EXPECT_EQ(zelle(4, 3), "DF");
    // Fixes the number of marked rows, since window and command line would also agree if neither
    // marked any.
    EXPECT_EQ(markiert, 4);
}

// The preview reads with the row as typed, before it is saved.
TEST_F(ImportKonfigurationsFormularTest, PreviewReadsWithTheUnsavedRow) {
    const QString pfad = dreiZeilen();
    auto* vorschau = k<QTableWidget>("StringGridKonfigurationVorschau");
    dialoge.dateinamen.enqueue(pfad);
    QTest::mouseClick(k<QPushButton>("BtnKonfigurationVorschau"), Qt::LeftButton);
    EXPECT_EQ(vorschau->rowCount(), 3);
    // The preview leaves the plate unconverted, unlike the import grid, which shows "M-AA 1" for
    // the same file.
    EXPECT_EQ(vorschau->item(0, 2)->text(), "MAA 1"); // as it stands in the file
    EXPECT_EQ(k<QLabel>("LblKonfigurationVorschau")->text(), "Anzahl importierter Datensätze: 3");

    // Typed but not saved. The file has no column "Liter", so message 76 shows that the preview
    // used the typed value, and the table must still hold "Menge".
    tippen("FELDNAME_MENGE", "Liter");
    dialoge.leeren();
    // Called directly with the path, which skips the file dialog and gives access to the result.
    EXPECT_FALSE(konfig->vorschauLesen(pfad));
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(76)}));
    EXPECT_EQ(wert("SELECT FELDNAME_MENGE FROM TIMPORTKONFIG WHERE TANKGESELLSCHAFT = 'TANKCARD'"),
              "Menge");
}

} // namespace

// As in every grid, a "/" in a column title starts a second line.
TEST_F(DatenImportFormularTest, SlashInAColumnTitleIsALineBreak) {
    FB_OK(dm->ZConMain().execute(
        "UPDATE TIMPORTKONFIG SET FELDNAME_KMSTAND = 'Km/Stand' WHERE TANKGESELLSCHAFT = "
        "'TANKCARD'"));
    QString kopf = kKopf;
    // Header and FELDNAME_KMSTAND are changed alike, since a name missing from the header would
    // stop the import with message 76. The semicolons confine the replacement to the whole column
    // name.
    kopf.replace(QStringLiteral(";Km;"), QStringLiteral(";Km/Stand;"));
    importieren(datei(QStringLiteral("TANKCARD_k.csv"), csv({Zeile{}}, kopf)));
    EXPECT_EQ(grid()->model()->headerData(4, Qt::Horizontal).toString(), "Km\nStand");
}

TEST_F(ImportKonfigurationsFormularTest, FieldsAndGridShowLabelsInsteadOfColumnNames) {
    // Every column name of the configuration table that the catalogue
    // labels: no label of the window and no grid title shows it bare.
    QStringList spalten;
    // Columns without a catalogue label are left out, as there is nothing the window could show in
    // their place.
    for (const Feld& f : ds().felder())
        if (!Feldbeschriftung(f.name).isEmpty())
            spalten << f.name;
    // Without this minimum an empty list would let the search below pass without checking
    // anything.
    ASSERT_GE(spalten.size(), 40);
    QStringList texte = spaltentitel();
    // The "&" marks a keyboard shortcut in the text and would hide a column name from the
    // comparison.
    for (QLabel* l : konfig->findChildren<QLabel*>())
        texte << l->text().remove(QLatin1Char('&'));
    for (QAbstractButton* b : konfig->findChildren<QCheckBox*>())
        texte << b->text().remove(QLatin1Char('&'));
    // Compares whole texts: a bare "MENGE" fails, while "MENGE (Feldname oder Beginn,Feldlänge)"
    // passes although it contains the name.
    for (const QString& t : texte)
        EXPECT_FALSE(spalten.contains(t.trimmed())) << t.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Tankgesellschaft")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Warengruppe 12")));
    // The quoted ones stay as they are.
    EXPECT_TRUE(texte.contains(QStringLiteral("DATEIAUFBAU")));
    EXPECT_TRUE(texte.contains(QStringLiteral("MENGE (Feldname oder Beginn,Feldlänge)")));
}
