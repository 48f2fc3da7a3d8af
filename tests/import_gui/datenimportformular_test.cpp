// The fuel-card import window: a statement read, checked and booked through
// the window with the confirmations answered both ways, and the import
// configuration window that edits the layouts the import reads with.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "import/gui/DatenImportFormular.h"
#include "import/gui/ImportKonfigurationsFormular.h"
#include "support/Kommandozeile.h"
#include "support/gui/Fenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"

#include <QApplication>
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

std::string s(const QString& t) {
    return t.toStdString();
}

// One statement row; the fields a test does not name hold a valid purchase
// of diesel for M-AA 1.
struct Zeile {
    QString kennzeichen = QStringLiteral("MAA 1");
    QString datum = QStringLiteral("15.03.2024");
    QString km = QStringLiteral("5200");
    QString beleg = QStringLiteral("R1");
    QString warengruppe = QStringLiteral("10");
    QString menge = QStringLiteral("40,5");
    QString brutto = QStringLiteral("59,50");
};

const QString kKopf = QStringLiteral("Satzart;Kennzeichen;Datum;Km;Beleg;Artikel;WG;Menge;Netto;"
                                     "USt-Satz;USt;Brutto");

QString csv(const std::vector<Zeile>& zeilen, const QString& kopf = kKopf) {
    QString t = kopf + QStringLiteral("\r\n");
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
    return QString::asprintf("%-1s%-10s%-6s%6s%-4s%-2s%6s%6s", art, kz, datum, km, beleg, wg, menge,
                             brutto);
}

class DatenImportFormularTest : public Fenstertest {
protected:
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        FB_OK(h.execute(
            "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, SATZART, FELDTRENNER, "
            "FELDBEGRENZERZEICHEN, NETTOKOSTENZUORDNEN, WARENGRUPPE1, VARKOSTEN1, "
            "FELDNAME_SATZART, FELDNAME_KENNZEICHEN, FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, "
            "FELDNAME_BELEGNUMMER, FELDNAME_ARTIKELBEZEICHNUNG, FELDNAME_WARENGRUPPENSCHLUESSEL, "
            "FELDNAME_MENGE, FELDNAME_NETTOWARENWERT, FELDNAME_UMSATZSTEUERSATZ, "
            "FELDNAME_UMSATZSTEUERBETRAG, FELDNAME_BRUTTOWARENWERT) VALUES ('TANKCARD', 'csv', "
            "'', ';', '\"', 'N', '10', '2', 'Satzart', 'Kennzeichen', 'Datum', 'Km', 'Beleg', "
            "'Artikel', 'WG', 'Menge', 'Netto', 'USt-Satz', 'USt', 'Brutto')"));
        FB_OK(h.execute(
            "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, SATZART, DATUMSFORMAT, "
            "NETTOKOSTENZUORDNEN, BETRAEGE_NACHKOMMASTELLEN, MENGE_NACHKOMMASTELLEN, "
            "WARENGRUPPE1, VARKOSTEN1, FELDNAME_SATZART, FELDNAME_KENNZEICHEN, "
            "FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, FELDNAME_BELEGNUMMER, "
            "FELDNAME_WARENGRUPPENSCHLUESSEL, FELDNAME_MENGE, FELDNAME_BRUTTOWARENWERT) VALUES "
            "('FESTKARTE', 'txt (fest)', 'U', 'TTMMYY', 'N', 2, 2, '10', '2', '1,1', '2,10', "
            "'12,6', '18,6', '24,4', '28,2', '30,6', '36,6')"));
        FB_OK(h.execute("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'TANKCARD'"));
    }
    void fensterOeffnen() override {
        fenster = std::make_unique<TDatenImportFormular>(*dienste);
        fenster->show();
        QApplication::processEvents();
    }
    void fensterSchliessen() override {
        if (fenster)
            fenster->close();
        fenster.reset();
    }
    template <typename T> T* w(const QString& name) {
        return steuerelement<T>(fenster.get(), name);
    }
    bool aktiv(const QString& knopf) { return w<QToolButton>(knopf)->isEnabled(); }

    QString datei(const QString& name, const QString& text) {
        return testutil::writeFile(dir.filePath(name), text.toUtf8());
    }
    // "Datenimport" with the file chosen in its dialog.
    void importieren(const QString& pfad) {
        dialoge.dateinamen.enqueue(pfad);
        QTest::mouseClick(w<QToolButton>("ToolBtnDatenimport"), Qt::LeftButton);
    }
    void buchen(const QString& eintrag) {
        QAction* a = w<QMenu>("PopupMenuDatenimportBuchen")->findChild<QAction*>(eintrag);
        ASSERT_TRUE(a) << s(eintrag);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
    }
    QTableView* grid() { return w<QTableView>("StringGridImport"); }
    QString zelle(int zeile, int spalte) {
        return grid()->model()->index(zeile - 1, spalte).data().toString();
    }
    QColor farbe(int zeile) {
        return grid()->model()->index(zeile - 1, 1).data(Qt::BackgroundRole).value<QColor>();
    }
    int anzahl(const QString& text) {
        return static_cast<int>(dialoge.texte().filter(text).size());
    }
    int kosten() { return wert("SELECT COUNT(*) FROM VARKOSTEN").toInt(); }
    int km(const char* kz) {
        return wert(QStringLiteral("SELECT KMSTAND FROM STAMMDATEN WHERE KENNZEICHEN = '%1'")
                        .arg(QLatin1String(kz)))
            .toInt();
    }
    bool gefragt(int meldung) {
        for (const GezeigteMeldung& m : dialoge.gezeigt)
            if (m.art == MeldungsArt::Bestaetigung && m.text == Meldung(meldung))
                return true;
        return false;
    }

    // M-AA 1 and B-ZZ 9 can be booked, the third plate is none of the fleet.
    QString dreiZeilen() {
        Zeile zwei;
        zwei.kennzeichen = QStringLiteral("B-ZZ 9");
        zwei.km = QStringLiteral("8000");
        zwei.beleg = QStringLiteral("R2");
        Zeile fremd;
        fremd.kennzeichen = QStringLiteral("X-Y 1");
        fremd.beleg = QStringLiteral("R3");
        return datei(QStringLiteral("TANKCARD_03.csv"), csv({Zeile{}, zwei, fremd}));
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatenImportFormular> fenster;
};

TEST_F(DatenImportFormularTest, ReadingChecksAndMarksFaultyRowsInRed) {
    EXPECT_EQ(fenster->windowTitle(), "TEVANO Fuhrpark 2 - Datenimport");
    EXPECT_EQ(w<QLabel>("LblTankdatenGesellschaft")->text(), "Datenformat: TANKCARD");
    EXPECT_TRUE(aktiv("ToolBtnDatenimport"));
    EXPECT_FALSE(aktiv("ToolBtnDatenimportPruefen"));
    EXPECT_FALSE(aktiv("ToolBtnDatenimportBuchen"));

    importieren(dreiZeilen());
    EXPECT_EQ(w<QLabel>("LblStatusDatenimport")->text(), "Anzahl importierter Datensätze: 3");
    EXPECT_EQ(anzahl("Datenprüfung:"), 1);
    EXPECT_EQ(anzahl(Meldung(65) + "1"), 1) << s(dialoge.texte().join("|"));
    EXPECT_TRUE(aktiv("ToolBtnDatenimportPruefen"));
    EXPECT_TRUE(aktiv("ToolBtnDatenimportBuchen"));

    // The statement's columns, then the two status columns.
    auto* m = grid()->model();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Kennzeichen");
    EXPECT_EQ(m->headerData(13, Qt::Horizontal).toString(), "Nicht buchbar");
    EXPECT_EQ(m->headerData(14, Qt::Horizontal).toString(), "Gebucht");
    EXPECT_EQ(zelle(1, 2), "M-AA 1"); // the plate as stored
    EXPECT_EQ(zelle(3, 13), "1");
    EXPECT_EQ(farbe(3), QColor(255, 0, 0));
    EXPECT_EQ(farbe(1), QColor(Qt::white));

    // A mended cell passes the next check and loses its colour.
    EXPECT_TRUE(m->setData(m->index(2, 2), QStringLiteral("K-MM 5")));
    EXPECT_FALSE(m->flags(m->index(2, 13)) & Qt::ItemIsEditable);
    dialoge.leeren();
    QTest::mouseClick(w<QToolButton>("ToolBtnDatenimportPruefen"), Qt::LeftButton);
    EXPECT_EQ(anzahl(Meldung(65) + "0"), 1);
    EXPECT_EQ(zelle(3, 13), "");
    EXPECT_EQ(farbe(3), QColor(Qt::white));
}

TEST_F(DatenImportFormularTest, CostsAreBookedOnlyWhenConfirmedAndNeverTwice) {
    importieren(dreiZeilen());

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
    EXPECT_EQ(anzahl(Meldung(53) + "2"), 1) << s(dialoge.texte().join("|"));
    EXPECT_EQ(kosten(), 0); // readings only
    // The main window's list shows the new reading.
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", QStringLiteral("B-ZZ 9")));
    EXPECT_EQ(dm->ZQueryStammdaten.wert("KMSTAND").toInt(), 9100);
}

// A fixed-width statement is checked again before its costs are booked;
// with faulty rows message 80 decides.
TEST_F(DatenImportFormularTest, FixedWidthCostsWithFaultyRowsAskWhetherToBook) {
    FB_OK(dm->ZConMain().execute("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'FESTKARTE'"));
    fenster->konfigurationLaden();
    const QString text = txtZeile("U", "M-AA 1", "150324", "5300", "T1", "10", "4050", "5950") +
                         "\r\n" +
                         txtZeile("U", "NIEMAND", "150324", "5300", "T2", "10", "4050", "5950") +
                         "\r\n" + txtZeile("S", "", "", "", "", "", "", "") + "\r\n";
    importieren(datei(QStringLiteral("FESTKARTE_03.txt"), text));
    EXPECT_EQ(zelle(1, 3), "15.03.2024");
    EXPECT_EQ(zelle(1, 12), "59,50");
    EXPECT_EQ(zelle(2, 13), "1");

    for (const Antwort antwort : {Antwort::Nein, Antwort::Ja}) {
        SCOPED_TRACE(antwort == Antwort::Ja ? "Ja" : "Nein");
        dialoge.leeren();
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
    EXPECT_EQ(wert("SELECT KOSTEN FROM VARKOSTEN WHERE BELEGNUMMER = 'T1'").toDouble(), 59.5);
}

TEST_F(DatenImportFormularTest, MissingColumnStopsTheImportBeforeAnyCheck) {
    QString kopf = kKopf;
    kopf.replace(QStringLiteral("Menge"), QStringLiteral("Liter"));
    importieren(datei(QStringLiteral("TANKCARD_x.csv"), csv({Zeile{}}, kopf)));
    EXPECT_EQ(anzahl(Meldung(76)), 1);
    EXPECT_EQ(anzahl("Datenprüfung:"), 0);
    EXPECT_FALSE(aktiv("ToolBtnDatenimportPruefen"));
    EXPECT_FALSE(aktiv("ToolBtnDatenimportBuchen"));

    // Cancelling the file dialog keeps what the grid shows.
    dialoge.leeren();
    QTest::mouseClick(w<QToolButton>("ToolBtnDatenimport"), Qt::LeftButton);
    EXPECT_TRUE(dialoge.texte().isEmpty());
}

} // namespace
