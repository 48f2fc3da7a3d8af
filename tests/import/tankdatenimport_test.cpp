// Reading, checking and booking fuel-card statements against a small fleet.

#include "base/Format.h"
#include "base/Fortschritt.h"
#include "base/Meldungen.h"
#include "import/Tankdatenimport.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Spalten = std::vector<std::pair<QString, fb::Value>>;

void einfuegen(fb::Connection& c, const QString& tabelle, const Spalten& spalten) {
    QStringList namen, parameter;
    for (const auto& [name, wert] : spalten) {
        namen << name;
        parameter << QLatin1Char(':') + name;
    }
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tabelle, namen.join(QLatin1Char(',')), parameter.join(QLatin1Char(','))),
              spalten);
}

// One statement row; the fields a test does not name hold a valid purchase.
struct Zeile {
    QString satzart;
    QString kennzeichen = QStringLiteral("AB 123");
    QString datum = QStringLiteral("15.03.2024");
    QString km = QStringLiteral("12345");
    QString beleg = QStringLiteral("R1");
    QString artikel = QStringLiteral("Diesel");
    QString warengruppe = QStringLiteral("10");
    QString menge = QStringLiteral("40,5");
    QString netto = QStringLiteral("50,00");
    QString ustBetrag = QStringLiteral("9,50");
    QString brutto = QStringLiteral("59,50");
};

const QString kKopf = QStringLiteral("Satzart;Kennzeichen;Datum;Km;Beleg;Artikel;WG;Menge;Netto;"
                                     "USt-Satz;USt;Brutto");

QString csvZeile(const Zeile& z) {
    return QStringList{z.satzart,   z.kennzeichen, z.datum, z.km,    z.beleg,
                       z.artikel,   z.warengruppe, z.menge, z.netto, QStringLiteral("19"),
                       z.ustBetrag, z.brutto}
        .join(QLatin1Char(';'));
}

QString csv(const std::vector<Zeile>& zeilen, const QString& kopf = kKopf) {
    QString t = kopf + QStringLiteral("\r\n");
    for (const Zeile& z : zeilen)
        t += csvZeile(z) + QStringLiteral("\r\n");
    return t;
}

// A fleet of three vehicles and a csv configuration "TANKCARD" that is the
// current one: product group 10 is diesel (type 2), 20 petrol (type 1).
class TankdatenimportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        // The core asks nothing: the confirmations come in as arguments.
        dialog.fragenVerboten = true;
        FB_OK(fahrzeug("AB-123", 10000));
        FB_OK(fahrzeug("B-XY 77", 50000));
        FB_OK(fahrzeug("M-Q 1", fb::Value()));
        FB_OK(konfiguration({}));
        FB_OK(haupt().execute(QStringLiteral("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'TANKCARD'")));
    }

    fb::Connection& haupt() { return db.haupt(); }

    void fahrzeug(const QString& kz, const fb::Value& km) {
        einfuegen(haupt(), QStringLiteral("STAMMDATEN"),
                  {{QStringLiteral("KENNZEICHEN"), kz}, {QStringLiteral("KMSTAND"), km}});
    }

    // The csv configuration with the columns of kKopf; aenderungen replace
    // or add columns.
    void konfiguration(const Spalten& aenderungen, const QString& name = "TANKCARD") {
        Spalten s = {{"TANKGESELLSCHAFT", name},
                     {"DATEITYP", "csv"},
                     {"SATZART", ""},
                     {"FELDTRENNER", ";"},
                     {"FELDBEGRENZERZEICHEN", "\""},
                     {"NETTOKOSTENZUORDNEN", "N"},
                     {"WARENGRUPPE1", "10"},
                     {"VARKOSTEN1", "2"},
                     {"WARENGRUPPE2", "20"},
                     {"VARKOSTEN2", "1"},
                     {"FELDNAME_SATZART", "Satzart"},
                     {"FELDNAME_KENNZEICHEN", "Kennzeichen"},
                     {"FELDNAME_RECHNUNGSDATUM", "Datum"},
                     {"FELDNAME_KMSTAND", "Km"},
                     {"FELDNAME_BELEGNUMMER", "Beleg"},
                     {"FELDNAME_ARTIKELBEZEICHNUNG", "Artikel"},
                     {"FELDNAME_WARENGRUPPENSCHLUESSEL", "WG"},
                     {"FELDNAME_MENGE", "Menge"},
                     {"FELDNAME_NETTOWARENWERT", "Netto"},
                     {"FELDNAME_UMSATZSTEUERSATZ", "USt-Satz"},
                     {"FELDNAME_UMSATZSTEUERBETRAG", "USt"},
                     {"FELDNAME_BRUTTOWARENWERT", "Brutto"}};
        for (const auto& a : aenderungen) {
            auto it =
                std::find_if(s.begin(), s.end(), [&](const auto& p) { return p.first == a.first; });
            if (it != s.end())
                it->second = a.second;
            else
                s.push_back(a);
        }
        einfuegen(haupt(), QStringLiteral("TIMPORTKONFIG"), s);
    }

    void konfigurationAendern(const QString& spalte, const fb::Value& wert) {
        haupt().execute(QStringLiteral("UPDATE TIMPORTKONFIG SET %1 = :W").arg(spalte),
                        {{QStringLiteral("W"), wert}});
    }

    QString datei(const QByteArray& inhalt, const QString& name = "TANKCARD.csv") {
        return testutil::writeFile(dir.filePath(name), inhalt);
    }
    QString datei(const QString& inhalt, const QString& name = "TANKCARD.csv") {
        return datei(inhalt.toUtf8(), name);
    }

    // A fresh import with the current configuration.
    Tankdatenimport& import() {
        imp = std::make_unique<Tankdatenimport>(haupt(), dialog, fortschritt);
        EXPECT_TRUE(imp->konfigurationLaden()) << dialog.texte().join("|").toStdString();
        return *imp;
    }

    // Reads and checks the rows; the messages of that are dropped.
    Tankdatenimport& gelesen(const std::vector<Zeile>& zeilen) {
        Tankdatenimport& i = import();
        EXPECT_TRUE(i.datenimport(datei(csv(zeilen))));
        dialog.leeren();
        return i;
    }

    qint64 anzahl(const QString& sql) { return fb::queryValue(haupt(), sql).toInt64(); }
    int kmStand(const QString& kz) {
        return fb::queryValue(haupt(), "SELECT KMSTAND FROM STAMMDATEN WHERE KENNZEICHEN = :K",
                              {{"K", kz}})
            .toInt();
    }
    qint64 kosten() { return anzahl(QStringLiteral("SELECT COUNT(*) FROM VARKOSTEN")); }

    TestDatenbanken db;
    SkriptDialogdienst dialog;
    KeinFortschritt fortschritt;
    QTemporaryDir dir;
    std::unique_ptr<Tankdatenimport> imp;
};

QString pruefungstext(int gueltig, int steuer, int fehlerhaft, int kennzeichen, int zuordnung,
                      int numerisch, int doppelt, int feldanzahl = 0, int zuLang = 0,
                      int ohneSatzart = 0, int unplausibel = 0, const QString& zeilen = {}) {
    return QStringLiteral("Datenprüfung:\nAnzahl gültige Datensätze: %1\nAnzahl "
                          "Steuerdatensätze: %2\nFehlerhafte Import-Datensätze: %3\n\n"
                          "Fehlerhafte Kennzeichen: %4\nKeine Kostenzuordnung: %5\nNicht "
                          "numerisch (Beträge/Mengen/Kilometer): %6\nIdentischer "
                          "Kosten-Datensatz vorhanden: %7\nWerte außerhalb der Spalten: %8\n"
                          "Belegnummer zu lang (über 50 Zeichen): %9")
               .arg(gueltig)
               .arg(steuer)
               .arg(fehlerhaft)
               .arg(kennzeichen)
               .arg(zuordnung)
               .arg(numerisch)
               .arg(doppelt)
               .arg(feldanzahl)
               .arg(zuLang) +
           QStringLiteral("\nOhne Satzart (nicht geprüft, nicht buchbar): %1\nKm-Stand "
                          "unplausibel (nur Warnung): %2")
               .arg(ohneSatzart)
               .arg(unplausibel) +
           (zeilen.isEmpty() ? QString() : "\n\n" + zeilen);
}

// The answers the import window or the command line passes after the user
// (or a flag) confirmed the booking.
constexpr Buchungsfreigabe kKmBestaetigt{.kmBestaetigt = true};
constexpr Buchungsfreigabe kKostenBestaetigt{.kostenBestaetigt = true};

// ------------------------------------------------------------------ reading

TEST_F(TankdatenimportTest, AMissingColumnStopsWithItsMessage) {
    // Header names are compared exactly; the first missing column in the
    // fixed order names the message.
    const std::vector<std::pair<QString, int>> faelle = {
        {"Kennzeichen", 50}, {"Datum", 71}, {"Km", 51},    {"Beleg", 73}, {"Artikel", 74},
        {"WG", 75},          {"Menge", 76}, {"Netto", 77}, {"USt", 78},   {"Brutto", 79},
    };
    for (const auto& [spalte, meldung] : faelle) {
        SCOPED_TRACE(spalte.toStdString());
        QStringList kopf = kKopf.split(QLatin1Char(';'));
        kopf[kopf.indexOf(spalte)] = spalte.toLower();
        Tankdatenimport& i = import();
        dialog.leeren();
        EXPECT_FALSE(i.datenimport(datei(csv({Zeile{}}, kopf.join(QLatin1Char(';'))))));
        ASSERT_EQ(dialog.gezeigt.size(), 1);
        EXPECT_EQ(dialog.gezeigt[0].art, MeldungsArt::Fehler);
        EXPECT_EQ(dialog.gezeigt[0].text, Meldung(meldung));
        EXPECT_FALSE(i.pruefenMoeglich());
        EXPECT_FALSE(i.buchenMoeglich());
        EXPECT_EQ(i.varKostenBuchen(kKostenBestaetigt).ausgefuehrt, false);
    }

    // Two columns missing: the earlier in the order is reported, alone.
    Tankdatenimport& i = import();
    dialog.leeren();
    EXPECT_FALSE(i.datenimport(
        datei(csv({Zeile{}}, QString(kKopf).replace("Menge", "M").replace("Datum", "D")))));
    EXPECT_EQ(dialog.texte(), QStringList{Meldung(71)});
    EXPECT_EQ(kosten(), 0);
}

TEST_F(TankdatenimportTest, WithoutRecordTypeColumnAWarningAndEveryRowChecked) {
    QStringList kopf = kKopf.split(QLatin1Char(';'));
    kopf[0] = QStringLiteral("Typ");
    Zeile s;
    s.satzart = QStringLiteral("S"); // would be a control row with the column
    s.beleg = QStringLiteral("R2");
    Tankdatenimport& i = import();
    dialog.leeren();
    ASSERT_TRUE(i.datenimport(datei(csv({Zeile{}, s}, kopf.join(QLatin1Char(';'))))));
    ASSERT_EQ(dialog.gezeigt.size(), 2);
    EXPECT_EQ(dialog.gezeigt[0].art, MeldungsArt::Warnung);
    EXPECT_EQ(dialog.gezeigt[0].text, Meldung(72));
    EXPECT_EQ(dialog.gezeigt[1].text, pruefungstext(2, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(i.buchenMoeglich());
    EXPECT_EQ(i.varKostenBuchen(kKostenBestaetigt).gebucht, 2);
}

TEST_F(TankdatenimportTest, FileOrConfigurationUnusable) {
    struct Fall {
        const char* name;
        QString spalte;
        fb::Value wert;
        QByteArray inhalt;
        MeldungsArt art;
        QString text;
    };
    const QByteArray gut = csv({Zeile{}}).toUtf8();
    QByteArray utf16("\x00S", 2);
    const std::vector<Fall> faelle = {
        {"unbekanntes Format", "DATEITYP", "xls", gut, MeldungsArt::Fehler,
         "\"xls\"" + Meldung(57)},
        {"ohne Feldtrenner", "FELDTRENNER", "", gut, MeldungsArt::Warnung, Meldung(58)},
        {"UTF-16 ohne Kennung",
         "",
         {},
         utf16 + utf16,
         MeldungsArt::Fehler,
         "\"csv\"" + Meldung(59)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        FB_OK(haupt().execute("DELETE FROM TIMPORTKONFIG"); konfiguration({}));
        if (!f.spalte.isEmpty()) {
            FB_OK(konfigurationAendern(f.spalte, f.wert));
        }
        Tankdatenimport& i = import();
        dialog.leeren();
        EXPECT_FALSE(i.datenimport(datei(f.inhalt)));
        ASSERT_EQ(dialog.gezeigt.size(), 1);
        EXPECT_EQ(dialog.gezeigt[0].art, f.art);
        EXPECT_TRUE(dialog.gezeigt[0].text.startsWith(f.text))
            << dialog.gezeigt[0].text.toStdString();
        EXPECT_EQ(i.tabelle().datenzeilen(), 0);
        EXPECT_FALSE(i.buchenMoeglich());
    }
    FB_OK(haupt().execute("DELETE FROM TIMPORTKONFIG"); konfiguration({}));

    // A file that cannot be opened names itself.
    Tankdatenimport& i = import();
    dialog.leeren();
    EXPECT_FALSE(i.datenimport(dir.filePath("fehlt.csv")));
    ASSERT_EQ(dialog.texte().size(), 1);
    EXPECT_TRUE(dialog.texte()[0].startsWith("\"csv\"" + Meldung(59)));
    EXPECT_TRUE(dialog.texte()[0].contains("fehlt.csv"));
}

TEST_F(TankdatenimportTest, ConfigurationByNameOrTheFirst) {
    FB_OK(konfiguration({{"SATZART", "K"}}, "ARAL"));
    // Named explicitly.
    Tankdatenimport i(haupt(), dialog, fortschritt);
    ASSERT_TRUE(i.konfigurationLaden(QStringLiteral("ARAL")));
    EXPECT_EQ(i.AktuelleImportKonfiguration().SATZART, "K");
    EXPECT_EQ(i.datenformatText(), "Datenformat: ARAL");
    EXPECT_EQ(i.AktuelleImportKonfiguration().kostenartNamen[1], "Diesel");
    // The current one is TANKCARD; when SYSTEM names none, the first by name.
    ASSERT_TRUE(i.konfigurationLaden());
    EXPECT_EQ(i.AktuelleImportKonfiguration().TANKGESELLSCHAFT, "TANKCARD");
    FB_OK(haupt().execute("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'SHELL'"));
    ASSERT_TRUE(i.konfigurationLaden());
    EXPECT_EQ(i.AktuelleImportKonfiguration().TANKGESELLSCHAFT, "ARAL");
    // A name that does not exist is an error, not another company's layout.
    dialog.leeren();
    EXPECT_FALSE(i.konfigurationLaden(QStringLiteral("SHELL")));
    EXPECT_FALSE(i.datenimportMoeglich());
    ASSERT_EQ(dialog.texte().size(), 1);
    EXPECT_TRUE(dialog.texte()[0].startsWith("\"\"" + Meldung(62)));
    // No configuration at all: nothing to import with.
    FB_OK(haupt().execute("DELETE FROM TIMPORTKONFIG"));
    EXPECT_FALSE(i.konfigurationLaden());
    EXPECT_FALSE(i.datenimportMoeglich());
}

// ------------------------------------------------------------------ check

TEST_F(TankdatenimportTest, TheCheckMarksCountsAndReports) {
    std::vector<Zeile> z(10);
    z[1].km = "12.345";          // thousands point: 12345
    z[2].km = "12.345.678";      // only the first point goes: not a number
    z[3].brutto = "12.50";       // decimal point is no decimal separator
    z[4].brutto = "12,50";       // fine
    z[5].kennzeichen = "ab-123"; // letter case counts
    z[6].warengruppe = "99";     // no cost type
    z[7].datum = "30.02.2024";   // counts for the row only
    z[8].menge = "-1";           // a negative quantity
    z[9].kennzeichen = "";       // no plate
    z[9].netto = "x";            // the net amount is not booked here
    for (size_t k = 0; k < z.size(); ++k)
        z[k].beleg = QStringLiteral("R%1").arg(k);

    Tankdatenimport& i = import();
    dialog.leeren();
    EXPECT_TRUE(i.datenimport(datei(csv(z))));
    EXPECT_EQ(dialog.texte(), QStringList{pruefungstext(10, 0, 7, 2, 1, 3, 0)});
    EXPECT_EQ(i.pruefungText(), pruefungstext(10, 0, 7, 2, 1, 3, 0));
    EXPECT_EQ(i.statusText(), "Anzahl importierter Datensätze: 10");

    const Importtabelle& t = i.tabelle();
    const int sKz = t.spalte(Importfeld::Kennzeichen), sKm = t.spalte(Importfeld::KmStand);
    const std::vector<unsigned> befund = {0,
                                          0,
                                          BefundNichtNumerisch,
                                          BefundNichtNumerisch,
                                          0,
                                          BefundKennzeichen,
                                          BefundKostenzuordnung,
                                          BefundDatum,
                                          BefundNichtNumerisch,
                                          BefundKennzeichen};
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(t.befund(r), befund[r - 1]) << "Zeile " << r;
        EXPECT_EQ(t.nichtBuchbar(r), befund[r - 1] != 0) << "Zeile " << r;
    }
    // The plate as stored replaces the cell, the cleaned reading too.
    EXPECT_EQ(t.zelle(1, sKz), "AB-123");
    EXPECT_EQ(t.zelle(2, sKm), "12345");
    EXPECT_EQ(t.zelle(3, sKm), "12.345.678");
    EXPECT_EQ(t.zelle(6, sKz), "ab-123");
    EXPECT_EQ(t.titel(t.spalteNichtBuchbar()), "Nicht buchbar");
    EXPECT_EQ(t.titel(t.spalteGebucht()), "Gebucht");
    EXPECT_EQ(t.titel(0), "");
    EXPECT_EQ(t.zelle(4, 0), "4");
}

TEST_F(TankdatenimportTest, RecordTypeDecidesWhatIsCheckedAndBooked) {
    // K = purchase, S = control row, empty = no record type.
    std::vector<Zeile> z(3);
    z[0].satzart = "K";
    z[1].satzart = "S";
    z[1].kennzeichen = "UNBEKANNT"; // never checked, so never counted
    z[2].satzart = "";
    for (size_t k = 0; k < z.size(); ++k)
        z[k].beleg = QStringLiteral("R%1").arg(k);

    struct Fall {
        const char* satzart;
        QString text;
        int gebucht;
        QStringList belege;
        QString nichtGebucht; // the box of rows not booked, "" for none
    };
    const QString ohne =
        QStringLiteral("Satzart leer, die Konfiguration verlangt die Satzart \"K\"");
    const std::vector<Fall> faelle = {
        // Rows with the type are checked and booked; a row without one is
        // neither, and says so in the summary and in the booking's box.
        {"K",
         pruefungstext(1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, "Zeile 3: " + ohne),
         1,
         {"R0"},
         "Nicht gebuchte Datensätze: 1\nZeile 3: " + ohne},
        // No type configured: only rows without a type are checked, and an
        // unchecked control row is never booked.
        {"", pruefungstext(1, 2, 0, 0, 0, 0, 0), 1, {"R2"}, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.satzart);
        FB_OK(konfigurationAendern("SATZART", f.satzart));
        FB_OK(haupt().execute("DELETE FROM VARKOSTEN"));
        Tankdatenimport& i = import();
        dialog.leeren();
        ASSERT_TRUE(i.datenimport(datei(csv(z))));
        EXPECT_EQ(dialog.texte(), QStringList{f.text});
        // Every row is checked or has its reason.
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(i.nichtGeprueftGrund(r).isEmpty(),
                      z[static_cast<size_t>(r - 1)].satzart == QLatin1String(f.satzart))
                << r;
        const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
        EXPECT_EQ(e.gebucht, f.gebucht);
        EXPECT_EQ(e.fehlerText, f.nichtGebucht);
        QStringList belege;
        fb::Transaction t(haupt());
        fb::Statement s(haupt(), t, "SELECT BELEGNUMMER FROM VARKOSTEN ORDER BY 1");
        fb::ResultSet rs = s.query();
        while (rs.next())
            belege << rs.value(0).toString();
        EXPECT_EQ(belege, f.belege);
    }
}

// A statement with every kind of row: each is either checked or listed with
// its reason, and an implausible odometer reading is a warning that still
// books.
TEST_F(TankdatenimportTest, EveryRowIsCheckedOrListedAndImplausibleReadingsOnlyWarn) {
    FB_OK(einfuegen(haupt(), "VARKOSTEN",
                    {{"KENNZEICHEN", "AB-123"},
                     {"DATUM", QDate(2024, 3, 10)},
                     {"BELEGNUMMER", "ALT"},
                     {"KMSTAND", 20000},
                     {"KOSTENART", "Diesel"},
                     {"KOSTENINDEX", 2}}));
    FB_OK(konfigurationAendern("SATZART", "K"));
    std::vector<Zeile> z(7);
    for (size_t k = 0; k < z.size(); ++k) {
        z[k].satzart = "K";
        z[k].beleg = QStringLiteral("B%1").arg(k + 1);
    }
    z[0].km = "21000";         // plausible
    z[1].satzart = "S";        // control row
    z[2].satzart = "";         // no record type
    z[3].kennzeichen = "XX 1"; // unknown plate
    z[4].km = "12345";         // lower than the stored 20.000 of the 10th
    z[5].km = "abc";           // not numeric
    z[6].datum = "16.03.2024"; // more than 2.000 km a day after the first row
    z[6].km = "23001";
    Tankdatenimport& i = import();
    dialog.leeren();
    ASSERT_TRUE(i.datenimport(datei(csv(z))));
    const Pruefzaehler& c = i.zaehler();
    EXPECT_EQ(c.gueltig, 5);
    EXPECT_EQ(c.steuer, 1);
    EXPECT_EQ(c.ohneSatzart, 1);
    EXPECT_EQ(c.fehlerhaft, 2);
    EXPECT_EQ(c.unplausibel, 2);
    int gelistet = 0;
    for (int r = 1; r <= i.tabelle().datenzeilen(); ++r)
        gelistet += i.nichtGeprueftGrund(r).isEmpty() ? 0 : 1;
    EXPECT_EQ(c.gueltig + gelistet, i.tabelle().datenzeilen());
    EXPECT_EQ(c.gueltig + c.steuer + c.ohneSatzart, i.tabelle().datenzeilen());

    const QString niedriger = "Der Km-Stand 12.345 ist niedriger als der Km-Stand aus dem Eintrag "
                              "vom 10.03.2024, 20.000 km, Belegnummer ALT.";
    const QString grenze = "Der Km-Stand 23.001 ergibt seit dem Eintrag vom 15.03.2024, 21.000 "
                           "km, Belegnummer B1 mehr als 2.000 km pro Tag.";
    for (int r = 1; r <= 7; ++r) {
        const KmWarnung* w = i.tabelle().kmWarnung(r);
        EXPECT_EQ(w != nullptr, r == 5 || r == 7) << r;
    }
    ASSERT_TRUE(i.tabelle().kmWarnung(5));
    EXPECT_EQ(i.tabelle().kmWarnung(5)->text, niedriger);
    EXPECT_EQ(i.tabelle().kmWarnung(5)->verstoss.regel, KmRegel::NiedrigerAlsFrueher);
    EXPECT_EQ(i.tabelle().kmWarnung(7)->text, grenze);
    EXPECT_FALSE(i.tabelle().nichtBuchbar(5));
    EXPECT_EQ(dialog.texte(),
              QStringList{pruefungstext(
                  5, 1, 2, 1, 0, 1, 0, 0, 0, 1, 2,
                  "Zeile 3: Satzart leer, die Konfiguration verlangt die Satzart \"K\"\n"
                  "Zeile 5: Km-Stand unplausibel - " +
                      niedriger + "\nZeile 7: Km-Stand unplausibel - " + grenze)});

    // The warnings are booked; the row without record type is listed as not
    // booked.
    const Buchungsergebnis e = i.varKostenBuchen({.kostenBestaetigt = true, .trotzFehlern = true});
    EXPECT_EQ(e.gebucht, 3);
    EXPECT_EQ(e.uebersprungen, 2);
    ASSERT_EQ(e.fehler.size(), 1u);
    EXPECT_EQ(e.fehler[0].zeile, 3);
    EXPECT_TRUE(e.fehlerText.startsWith("Nicht gebuchte Datensätze: 1\nZeile 3: Satzart leer"))
        << e.fehlerText.toStdString();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER IN ('B1', 'B5', 'B7')"), 3);
}

class DuplikatpruefungTest : public TankdatenimportTest,
                             public ::testing::WithParamInterface<int> {};

// The costs read into memory and the query per row find the same duplicates,
// with the database's rules for trailing blanks and letter case.
TEST_P(DuplikatpruefungTest, FindsBookedCosts) {
    auto kosten = [&](const QString& beleg, int index, const QDate& d) {
        einfuegen(haupt(), "VARKOSTEN",
                  {{"KENNZEICHEN", "AB-123"},
                   {"DATUM", d},
                   {"BELEGNUMMER", beleg},
                   {"KOSTENINDEX", index},
                   {"KOSTENART", "Diesel"}});
    };
    const QDate d(2024, 3, 15);
    FB_OK(kosten("R1", 2, d));
    FB_OK(kosten("R2", 3, d));                  // another cost index
    FB_OK(kosten("R3 ", 2, d));                 // trailing blank
    FB_OK(kosten("r4", 2, d));                  // letter case
    FB_OK(kosten("R5", 2, QDate(2024, 3, 16))); // another day
    FB_OK(einfuegen(haupt(), "VARKOSTEN",
                    {{"KENNZEICHEN", "AB-123"}, {"DATUM", d}, {"BELEGNUMMER", "R6"}}));

    std::vector<Zeile> z(7);
    for (int k = 0; k < 6; ++k)
        z[static_cast<size_t>(k)].beleg = QStringLiteral("R%1").arg(k + 1);
    z[6].beleg = "R1";
    z[6].warengruppe = "99"; // unmapped: index 0, no duplicate of R1

    Tankdatenimport& i = import();
    i.setMaxVorgeladeneKosten(GetParam());
    ASSERT_TRUE(i.datenimport(datei(csv(z))));
    EXPECT_EQ(i.zaehler().doppelt, 2);
    for (int r = 1; r <= 7; ++r)
        EXPECT_EQ((i.tabelle().befund(r) & BefundDoppelt) != 0, r == 1 || r == 3) << "Zeile " << r;
}

INSTANTIATE_TEST_SUITE_P(PreloadedAndPerRow, DuplikatpruefungTest, ::testing::Values(1000, 0));

// ------------------------------------------------------------------ costs

TEST_F(TankdatenimportTest, CostsBookedWithAllValues) {
    Zeile z;
    z.km = "12.345";
    z.artikel = "Diesel Premium mit Additiv und Reinigungszusatz XXL 1000";
    Zeile benzin;
    benzin.kennzeichen = "BXY77";
    benzin.beleg = "R2";
    benzin.warengruppe = "20";
    benzin.km = "";
    benzin.menge = "0";
    ASSERT_TRUE(gelesen({z, benzin}).tabelle().nichtBuchbar(2)); // the empty reading
    benzin.km = "50100";
    Tankdatenimport& i = gelesen({z, benzin});
    ASSERT_EQ(i.zaehler().fehlerhaft, 0);

    const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_TRUE(e.ausgefuehrt);
    EXPECT_EQ(e.gebucht, 2);
    ASSERT_EQ(dialog.gezeigt.size(), 1);
    EXPECT_EQ(dialog.gezeigt[0].art, MeldungsArt::Information);
    EXPECT_EQ(dialog.gezeigt[0].text,
              "Anzahl importierter Datensätze: 2\nAnzahl gebuchter Datensätze: 2\n"
              "Identischer Kosten-Datensatz vorhanden: 0");
    EXPECT_TRUE(i.tabelle().gebucht(1));
    EXPECT_TRUE(i.tabelle().gebucht(2));

    fb::Transaction t(haupt());
    fb::Statement s(haupt(), t,
                    "SELECT KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, KOSTENART, KOSTEN, MENGE, "
                    "BEMERKUNG1, KOSTENINDEX FROM VARKOSTEN ORDER BY BELEGNUMMER");
    fb::ResultSet rs = s.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toString(), "AB-123");
    EXPECT_EQ(rs.value(1).toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(rs.value(2).toString(), "R1");
    EXPECT_EQ(rs.value(3).toInt(), 12345);
    EXPECT_EQ(rs.value(4).toString(), "Diesel");
    EXPECT_DOUBLE_EQ(rs.value(5).toDouble(), 59.5); // gross
    EXPECT_DOUBLE_EQ(rs.value(6).toDouble(), 40.5);
    // Cut to the column's 50 characters instead of failing the row.
    EXPECT_EQ(
        rs.value(7).toString(),
        QString("Tankdatenimport Diesel Premium mit Additiv und Reinigungszusatz XXL").left(50));
    EXPECT_EQ(rs.value(8).toInt(), 2); // the configured number, not a list position
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toString(), "B-XY 77");
    EXPECT_EQ(rs.value(4).toString(), "Benzin");
    EXPECT_EQ(rs.value(8).toInt(), 1);
    EXPECT_DOUBLE_EQ(rs.value(6).toDouble(), 0.0);
}

TEST_F(TankdatenimportTest, NetAmountWhenConfigured) {
    FB_OK(konfigurationAendern("NETTOKOSTENZUORDNEN", "j"));
    Zeile z;
    z.brutto = "kein Betrag"; // not looked at
    Tankdatenimport& i = gelesen({z});
    EXPECT_EQ(i.zaehler().fehlerhaft, 0);
    EXPECT_EQ(i.varKostenBuchen(kKostenBestaetigt).gebucht, 1);
    EXPECT_DOUBLE_EQ(fb::queryValue(haupt(), "SELECT KOSTEN FROM VARKOSTEN").toDouble(), 50.0);
}

TEST_F(TankdatenimportTest, BookedTwiceNothingIsDoubled) {
    std::vector<Zeile> z(3);
    z[1].beleg = "R2";
    z[2].beleg = "R2"; // the same cost twice in one statement
    Tankdatenimport& i = gelesen(z);
    ASSERT_EQ(i.zaehler().fehlerhaft, 0);
    Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_EQ(e.gebucht, 2);
    EXPECT_EQ(e.doppelt, 1);
    EXPECT_EQ(dialog.texte().last(),
              "Anzahl importierter Datensätze: 3\nAnzahl gebuchter Datensätze: 2\n"
              "Identischer Kosten-Datensatz vorhanden: 1");
    EXPECT_EQ(kosten(), 2);

    // Booking the same table again: booked rows are skipped.
    e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_EQ(e.gebucht, 0);
    EXPECT_EQ(e.uebersprungen, 2);
    EXPECT_EQ(kosten(), 2);

    // Reading the statement again: the check finds every row booked.
    Tankdatenimport& neu = gelesen(z);
    EXPECT_EQ(neu.zaehler().doppelt, 3);
    EXPECT_EQ(neu.varKostenBuchen(kKostenBestaetigt).gebucht, 0);
    EXPECT_EQ(kosten(), 2);
}

// Amounts and quantities are stored as exactly the number the general
// reader makes of their text, to the last bit, whichever way they are read.
TEST_F(TankdatenimportTest, BookedNumbersAreExactlyThoseOfTheirTexts) {
    const QStringList texte = {
        "0,1",     "59,50",      ",5",        "12,", "0,3",    "1,005",       "2,675",
        "9999,99", "123456,789", "0,0000001", "1e2", "1,5E-1", "12345678,91", "0,1234567891234567"};
    std::vector<Zeile> zeilen;
    for (int k = 0; k < texte.size(); ++k) {
        Zeile z;
        z.beleg = QStringLiteral("R%1").arg(k);
        z.brutto = texte[k];
        z.menge = texte[texte.size() - 1 - k];
        zeilen.push_back(z);
    }
    Tankdatenimport& i = gelesen(zeilen);
    ASSERT_EQ(i.zaehler().fehlerhaft, 0);
    ASSERT_EQ(i.varKostenBuchen(kKostenBestaetigt).gebucht, texte.size());
    fb::Transaction t(haupt());
    fb::Statement s(haupt(), t, "SELECT BELEGNUMMER, KOSTEN, MENGE FROM VARKOSTEN");
    fb::ResultSet rs = s.query();
    int gelesen = 0;
    while (rs.next()) {
        const int k = rs.value(0).toString().mid(1).toInt();
        const QString betrag = texte[k], menge = texte[texte.size() - 1 - k];
        SCOPED_TRACE(betrag.toStdString() + " / " + menge.toStdString());
        ASSERT_TRUE(ZahlAusText(betrag) && ZahlAusText(menge));
        EXPECT_EQ(rs.value(1).toDouble(), *ZahlAusText(betrag));
        EXPECT_EQ(rs.value(2).toDouble(), *ZahlAusText(menge));
        ++gelesen;
    }
    EXPECT_EQ(gelesen, texte.size());
}

// Costs another workstation books between the check and the booking are
// found as duplicates for every vehicle, however the booked costs are read
// (by groups of vehicles in the first batch or when the period holds too
// many, the whole period at once in the later batches), by the database's
// rule for trailing blanks; a cost of another day or without a cost index is
// none.
TEST_F(TankdatenimportTest, CostsBookedAfterTheCheckAreDuplicatesForEveryVehicle) {
    constexpr int kFahrzeuge = 40;
    std::vector<Zeile> zeilen;
    for (int f = 1; f <= kFahrzeuge; ++f) {
        FB_OK(fahrzeug(QStringLiteral("K-D %1").arg(f), 1000));
        Zeile z;
        z.kennzeichen = QStringLiteral("K-D %1").arg(f);
        z.beleg = QStringLiteral("B%1").arg(f);
        z.datum = QStringLiteral("%1.03.2024").arg(1 + f % 28, 2, 10, QLatin1Char('0'));
        zeilen.push_back(z);
    }
    Zeile nochmal = zeilen[38]; // the same cost twice in the statement
    zeilen.push_back(nochmal);

    struct Fall {
        const char* name;
        int zeilenJeRunde;
        int vorgeladen;
    };
    const Fall faelle[] = {
        {"one batch, read by groups", 100000, 250000},
        {"batches of 5 rows, the period read at once", 5, 250000},
        {"batches of 5 rows, too many costs: read by groups", 5, 0},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        FB_OK(haupt().execute("DELETE FROM VARKOSTEN"));
        Tankdatenimport& i = gelesen(zeilen);
        ASSERT_EQ(i.zaehler().fehlerhaft, 0);
        i.setZeilenJeRunde(fall.zeilenJeRunde);
        i.setMaxVorgeladeneKosten(fall.vorgeladen);

        QStringList erwartetGebucht;
        int erwartetDoppelt = 1;
        for (int f = 1; f <= kFahrzeuge; ++f) {
            const QDate tag(2024, 3, 1 + f % 28);
            Spalten kosten = {{"KENNZEICHEN", QStringLiteral("K-D %1").arg(f)},
                              {"DATUM", tag},
                              {"BELEGNUMMER", QStringLiteral("B%1").arg(f)},
                              {"KOSTENINDEX", 2}};
            switch (f % 4) {
            case 0: // the same cost
                ++erwartetDoppelt;
                break;
            case 1: // the receipt with a trailing blank
                kosten[2].second = QStringLiteral("B%1 ").arg(f);
                ++erwartetDoppelt;
                break;
            case 2: // another day
                kosten[1].second = tag.addDays(1);
                erwartetGebucht << QStringLiteral("B%1").arg(f);
                break;
            case 3: // no cost index
                kosten[3].second = fb::Value();
                erwartetGebucht << QStringLiteral("B%1").arg(f);
                break;
            }
            FB_OK(einfuegen(haupt(), "VARKOSTEN", kosten));
        }

        const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
        EXPECT_EQ(e.gebucht, erwartetGebucht.size());
        EXPECT_EQ(e.doppelt, erwartetDoppelt);
        EXPECT_EQ(e.fehlgeschlagen, 0);
        QStringList gebucht;
        fb::Transaction t(haupt());
        fb::Statement s(haupt(), t,
                        "SELECT BELEGNUMMER FROM VARKOSTEN WHERE KOSTENINDEX = 2 AND "
                        "KOSTENART = 'Diesel' AND BEMERKUNG1 STARTING WITH 'Tankdatenimport'");
        fb::ResultSet rs = s.query();
        while (rs.next())
            gebucht << rs.value(0).toString();
        gebucht.sort();
        erwartetGebucht.sort();
        EXPECT_EQ(gebucht, erwartetGebucht);
    }
}

// A booking reads the booked costs again in each of its batches, the whole
// period or by groups of vehicles: a cost booked elsewhere while the others
// had their turn is found.
TEST_F(TankdatenimportTest, EachBatchSeesWhatWasBookedWhileOthersHadTheirTurn) {
    std::vector<Zeile> zeilen;
    for (int f = 1; f <= 6; ++f) {
        FB_OK(fahrzeug(QStringLiteral("K-E %1").arg(f), 1000));
        Zeile z;
        z.kennzeichen = QStringLiteral("K-E %1").arg(f);
        z.beleg = QStringLiteral("E%1").arg(f);
        zeilen.push_back(z);
    }
    // After the first vehicle's batch, another workstation books the cost
    // of the fourth.
    struct Dazwischen : Fortschritt {
        fb::Connection* haupt = nullptr;
        bool scharf = false; // not while the statement is checked
        bool gebucht = false;
        void beginnen(int, const QString&) override {}
        void beenden() override {}
        void setzen(int) override {
            if (!scharf || gebucht)
                return;
            gebucht = true;
            einfuegen(*haupt, "VARKOSTEN",
                      {{"KENNZEICHEN", "K-E 4"},
                       {"DATUM", QDate(2024, 3, 15)},
                       {"BELEGNUMMER", "E4"},
                       {"KOSTENINDEX", 2}});
        }
    } dazwischen;
    dazwischen.haupt = &haupt();
    for (const int vorgeladen : {250000, 0}) {
        SCOPED_TRACE(vorgeladen ? "the period read at once" : "read by groups");
        FB_OK(haupt().execute("DELETE FROM VARKOSTEN"));
        dazwischen.scharf = false;
        dazwischen.gebucht = false;
        Tankdatenimport i(haupt(), dialog, dazwischen);
        ASSERT_TRUE(i.konfigurationLaden());
        ASSERT_TRUE(i.datenimport(datei(csv(zeilen))));
        ASSERT_EQ(i.zaehler().fehlerhaft, 0);
        i.setZeilenJeRunde(1);
        i.setMaxVorgeladeneKosten(vorgeladen);
        dazwischen.scharf = true;
        const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
        EXPECT_TRUE(dazwischen.gebucht);
        EXPECT_EQ(e.gebucht, 5);
        EXPECT_EQ(e.doppelt, 1);
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER = 'E4'"), 1);
        EXPECT_EQ(kosten(), 6);
    }
}

TEST_F(TankdatenimportTest, TheRowsVehicleOdometerIsOnlyRaised) {
    std::vector<Zeile> z(4);
    z[0].km = "12000"; // AB-123 at 10000: raised
    z[1].kennzeichen = "B-XY 77";
    z[1].km = "40000"; // at 50000: stays
    z[2].kennzeichen = "M-Q 1";
    z[2].km = "700";   // no reading yet: counts as 0
    z[3].km = "11000"; // lower than the row before it
    for (size_t k = 0; k < z.size(); ++k)
        z[k].beleg = QStringLiteral("R%1").arg(k);
    Tankdatenimport& i = gelesen(z);
    EXPECT_EQ(i.varKostenBuchen(kKostenBestaetigt).gebucht, 4);
    EXPECT_EQ(kmStand("AB-123"), 12000);
    EXPECT_EQ(kmStand("B-XY 77"), 50000);
    EXPECT_EQ(kmStand("M-Q 1"), 700);
}

// Another workstation holds a vehicle's row: a cost whose reading would raise
// that vehicle's odometer is not booked without it. The row fails with its
// reason, the next rows are booked, and booking again once the row is free
// books the cost together with its reading.
TEST_F(TankdatenimportTest, AHeldVehicleNeverGetsACostWithoutItsOdometerReading) {
    std::vector<Zeile> z(4);
    z[0].km = "12000"; // AB-123 at 10000: needs the held row
    z[1].beleg = "R2";
    z[1].km = "9000"; // lower: the vehicle's row is not written, so not waited for
    z[2].kennzeichen = "B-XY 77";
    z[2].beleg = "R3";
    z[2].km = "51000";
    z[3] = z[0]; // the same receipt again: it shares the first one's fate
    Tankdatenimport& i = gelesen(z);
    ASSERT_EQ(i.zaehler().fehlerhaft, 0);
    i.setSperrWartezeit(1);

    fb::Connection andere;
    FB_OK(andere = fb::Connection::attach(testutil::embedded(db.hauptPfad())));
    auto halten = std::make_unique<fb::Transaction>(andere);
    FB_OK({
        fb::Statement s(andere, *halten,
                        "SELECT KMSTAND FROM STAMMDATEN WHERE KENNZEICHEN = 'AB-123' WITH LOCK");
        fb::ResultSet rs = s.query();
        ASSERT_TRUE(rs.next());
    });

    Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_FALSE(e.abgebrochen);
    EXPECT_EQ(e.gebucht, 2);
    EXPECT_EQ(e.doppelt, 0);
    EXPECT_EQ(e.fehlgeschlagen, 2);
    ASSERT_EQ(e.fehler.size(), 2u);
    EXPECT_EQ(e.fehler[0].zeile, 1);
    EXPECT_EQ(e.fehler[1].zeile, 4);
    for (const Buchungsfehler& f : e.fehler)
        EXPECT_TRUE(f.grund.contains("anderen Arbeitsplatz")) << f.grund.toStdString();
    // The reason reaches the user, not only the counters.
    EXPECT_TRUE(dialog.texte().join("|").contains("Zeilen 1, 4: Das Fahrzeug AB-123"))
        << dialog.texte().join("|").toStdString();
    EXPECT_FALSE(i.tabelle().gebucht(1));
    EXPECT_TRUE(i.tabelle().gebucht(2));
    EXPECT_TRUE(i.tabelle().gebucht(3));
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER = 'R1'"), 0);
    EXPECT_EQ(kmStand("B-XY 77"), 51000);

    FB_OK(halten->rollback());
    EXPECT_EQ(kmStand("AB-123"), 10000);
    dialog.leeren();
    e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_EQ(e.gebucht, 1);
    EXPECT_EQ(e.doppelt, 1);
    EXPECT_EQ(e.fehlgeschlagen, 0);
    EXPECT_TRUE(e.fehler.empty());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER = 'R1'"), 1);
    EXPECT_EQ(kmStand("AB-123"), 12000);
    EXPECT_EQ(kosten(), 3);
}

TEST_F(TankdatenimportTest, AnEmptyQuantityIsCheckedButNotBooked) {
    Zeile z;
    z.menge = "";
    z.km = "15000";
    Tankdatenimport& i = gelesen({z});
    EXPECT_EQ(i.zaehler().fehlerhaft, 0);
    const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_EQ(e.gebucht, 0);
    EXPECT_EQ(e.fehlgeschlagen, 1);
    EXPECT_FALSE(i.tabelle().gebucht(1));
    EXPECT_EQ(kosten(), 0);
    // The reading is forwarded all the same.
    EXPECT_EQ(kmStand("AB-123"), 15000);
}

TEST_F(TankdatenimportTest, ADateChangedAfterTheCheckEndsTheBooking) {
    std::vector<Zeile> z(3);
    for (size_t k = 0; k < z.size(); ++k)
        z[k].beleg = QStringLiteral("R%1").arg(k);
    Tankdatenimport& i = gelesen(z);
    ASSERT_TRUE(i.tabelle().zelleAendern(2, i.tabelle().spalte(Importfeld::Datum), "31.02."));
    EXPECT_FALSE(i.tabelle().zelleAendern(2, i.tabelle().spalteGebucht(), "1"));
    const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_TRUE(e.abgebrochen);
    EXPECT_EQ(e.gebucht, 1);
    EXPECT_EQ(dialog.gezeigt.last().art, MeldungsArt::Fehler);
    EXPECT_TRUE(dialog.gezeigt.last().text.contains("31.02."));
    EXPECT_EQ(kosten(), 1);
    // Mended, the rest is booked and the first row not again.
    ASSERT_TRUE(i.tabelle().zelleAendern(2, i.tabelle().spalte(Importfeld::Datum), "16.03.2024"));
    EXPECT_EQ(i.varKostenBuchen(kKostenBestaetigt).gebucht, 2);
    EXPECT_EQ(kosten(), 3);
}

// Each booking goes by its own confirmation only; without it nothing is
// booked and nothing is shown.
TEST_F(TankdatenimportTest, UnconfirmedBookingBooksNothingAndShowsNothing) {
    struct Fall {
        const char* name;
        Buchungsfreigabe kosten, km;
    };
    const Fall faelle[] = {
        {"nothing confirmed", {}, {}},
        {"each given only the other's confirmation",
         {.kmBestaetigt = true, .trotzFehlern = true},
         {.kostenBestaetigt = true, .trotzFehlern = true}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Tankdatenimport& i = gelesen({Zeile{}});
        const Buchungsergebnis k = i.varKostenBuchen(f.kosten);
        EXPECT_FALSE(k.ausgefuehrt);
        EXPECT_FALSE(k.fehlerhafteZeilen);
        EXPECT_FALSE(i.kmStaendeBuchen(f.km).ausgefuehrt);
        EXPECT_TRUE(dialog.gezeigt.isEmpty()) << dialog.texte().join('|').toStdString();
        EXPECT_FALSE(i.tabelle().gebucht(1));
        EXPECT_EQ(kosten(), 0);
        EXPECT_EQ(kmStand("AB-123"), 10000);
    }
}

TEST_F(TankdatenimportTest, SlippedValuesAreNotBooked) {
    // With the comma as separator an unquoted decimal comma splits a value
    // and moves every later value one column to the right. Empty values
    // after the last column (",," at the line's end) have not slipped.
    FB_OK(konfigurationAendern("FELDTRENNER", ","));
    const QString text = QString(kKopf).replace(';', ',') + "\r\n" +
                         ",AB 123,15.03.2024,12345,R1,Diesel,10,40,50,19,9,59\r\n" +
                         ",AB 123,15.03.2024,12345,R2,Diesel,10,40,5,50,19,9,59\r\n" +
                         ",AB 123,15.03.2024,12345,R3,Diesel,10,40,50,19,9,59,,,\r\n" +
                         ",AB 123,15.03.2024,12345,R4,Diesel,10,40,50,19,9,59,, ,\r\n" +
                         ",AB 123,15.03.2024,12345,R5,Diesel,10,40,50,19,9,59,,x\r\n";
    Tankdatenimport& i = import();
    dialog.leeren();
    ASSERT_TRUE(i.datenimport(datei(text)));
    // The summary adds up: each faulty row is counted under its reason.
    EXPECT_EQ(dialog.texte(), QStringList{pruefungstext(5, 0, 2, 0, 0, 0, 0, 2)});
    const std::vector<unsigned> befund = {0, BefundFeldanzahl, 0, 0, BefundFeldanzahl};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(i.tabelle().befund(r), befund[r - 1]) << "Zeile " << r;
        EXPECT_EQ(i.tabelle().nichtBuchbar(r), befund[r - 1] != 0) << "Zeile " << r;
    }
    EXPECT_EQ(i.varKostenBuchen(kKostenBestaetigt).gebucht, 3);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER IN ('R1', 'R3', 'R4')"), 3);
}

// Every value the booking would store is checked against its column: a
// document number longer than its column marks its row (also one so long
// that asking the database about it would fail), and the other rows are
// checked and booked as usual.
TEST_F(TankdatenimportTest, TooLongDocumentNumberMarksOnlyItsRow) {
    for (const int vorgeladen : {250000, 0}) {
        SCOPED_TRACE(vorgeladen);
        FB_OK(haupt().execute("DELETE FROM VARKOSTEN"));
        std::vector<Zeile> z(5);
        z[1].beleg = QString(60, 'L');
        z[2].beleg = QString(10000, 'L');
        z[3].beleg = QString(50, 'L'); // exactly the column's width
        z[4].beleg = "R5";
        Tankdatenimport& i = import();
        i.setMaxVorgeladeneKosten(vorgeladen);
        dialog.leeren();
        ASSERT_TRUE(i.datenimport(datei(csv(z))));
        EXPECT_EQ(dialog.texte(), QStringList{pruefungstext(5, 0, 2, 0, 0, 0, 0, 0, 2)});
        const std::vector<unsigned> befund = {0, BefundZuLang, BefundZuLang, 0, 0};
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(i.tabelle().befund(r), befund[r - 1]) << "Zeile " << r;
        const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
        EXPECT_EQ(e.gebucht, 3);
        EXPECT_EQ(e.uebersprungen, 2);
        EXPECT_EQ(e.fehlgeschlagen, 0);
        EXPECT_EQ(kosten(), 3);
    }
}

// A statement in UTF-8 may carry characters that Windows-1252, the code page
// of the program's 8-bit files and work tables, cannot hold: the check marks
// the rows whose booked texts (document number, article) carry one.
TEST_F(TankdatenimportTest, TextsOutsideWindows1252MarkTheirRow) {
    std::vector<Zeile> z(5);
    for (size_t k = 0; k < z.size(); ++k)
        z[k].beleg = QStringLiteral("R%1").arg(k);
    z[1].artikel = QString::fromUtf8("Diesel Łódź");
    z[2].beleg = QString::fromUtf8("R-✓");
    z[3].artikel = QString::fromUtf8("Diesel Müller € ß"); // all in Windows-1252
    Tankdatenimport& i = import();
    dialog.leeren();
    ASSERT_TRUE(i.datenimport(datei(csv(z))));
    const std::vector<unsigned> befund = {0, BefundZeichen, BefundZeichen, 0, 0};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(i.tabelle().befund(r), befund[r - 1]) << "Zeile " << r;
        EXPECT_EQ(i.tabelle().nichtBuchbar(r), befund[r - 1] != 0) << "Zeile " << r;
    }
    EXPECT_EQ(i.zaehler().fehlerhaft, 2);
    const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_EQ(e.gebucht, 3);
    EXPECT_EQ(e.uebersprungen, 2);
    EXPECT_EQ(kosten(), 3);
}

// A row the booking cannot store (its cell was changed after the check)
// fails alone: it counts as failed with its reason and the booking goes on
// with the next row.
TEST_F(TankdatenimportTest, RowThatFailsAtBookingFailsAloneWithItsReason) {
    std::vector<Zeile> z(3);
    for (size_t k = 0; k < z.size(); ++k)
        z[k].beleg = QStringLiteral("R%1").arg(k);
    Tankdatenimport& i = gelesen(z);
    ASSERT_EQ(i.zaehler().fehlerhaft, 0);
    const int sBeleg = i.tabelle().spalte(Importfeld::Belegnummer);
    const int sBrutto = i.tabelle().spalte(Importfeld::Bruttowarenwert);
    ASSERT_TRUE(i.tabelle().zelleAendern(1, sBeleg, QString(60, 'L')));
    ASSERT_TRUE(i.tabelle().zelleAendern(2, sBrutto, "99999999999999999999,99"));
    const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_FALSE(e.abgebrochen);
    EXPECT_EQ(e.gebucht, 1);
    EXPECT_EQ(e.fehlgeschlagen, 2);
    ASSERT_EQ(e.fehler.size(), 2u);
    EXPECT_EQ(e.fehler[0].grund, "Die Belegnummer ist länger als 50 Zeichen.");
    EXPECT_EQ(e.fehler[1].grund, "Der Betrag ist zu groß für die Auswertungen.");
    EXPECT_TRUE(i.tabelle().gebucht(3));
    EXPECT_EQ(fb::queryValue(haupt(), "SELECT BELEGNUMMER FROM VARKOSTEN").toString(), "R2");
}

// The database refusing rows (here a trigger standing in for a full disk):
// each refused row fails alone and leaves nothing behind, the others are
// booked, and the database's reason is shown once however many rows it
// struck.
TEST_F(TankdatenimportTest, DatabaseRefusalFailsTheRowAndItsReasonIsShownOnce) {
    FB_OK(haupt().execute("CREATE EXCEPTION KEIN_PLATZ 'Kein Platz mehr auf dem Datenträger'"));
    FB_OK(haupt().execute("CREATE TRIGGER VARKOSTEN_VOLL FOR VARKOSTEN BEFORE INSERT AS BEGIN "
                          "IF (NEW.BELEGNUMMER <> 'R1') THEN EXCEPTION KEIN_PLATZ; END"));
    std::vector<Zeile> z(14);
    for (size_t k = 0; k < z.size(); ++k)
        z[k].beleg = QStringLiteral("R%1").arg(k);
    Tankdatenimport& i = gelesen(z);
    ASSERT_EQ(i.zaehler().fehlerhaft, 0);
    const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_FALSE(e.abgebrochen);
    EXPECT_EQ(e.gebucht, 1);
    EXPECT_EQ(e.fehlgeschlagen, 13);
    EXPECT_TRUE(i.tabelle().gebucht(2));
    EXPECT_EQ(fb::queryValue(haupt(), "SELECT BELEGNUMMER FROM VARKOSTEN").toString(), "R1");
    ASSERT_EQ(e.ursachen.size(), 1u);
    EXPECT_TRUE(e.ursachen[0].grund.contains("Kein Platz mehr auf dem Datenträger"))
        << e.ursachen[0].grund.toStdString();
    EXPECT_EQ(e.ursachen[0].zeilen.size(), 13u);
    EXPECT_EQ(e.ursachen[0].zeilen.front(), 1);
    // The warning names the reason once, with the first rows it struck.
    ASSERT_EQ(dialog.gezeigt.last().art, MeldungsArt::Warnung);
    const QString warnung = dialog.gezeigt.last().text;
    EXPECT_EQ(warnung.count("Kein Platz mehr auf dem Datenträger"), 1) << warnung.toStdString();
    EXPECT_TRUE(warnung.startsWith("Nicht gebuchte Datensätze: 13\nZeilen 1, 3, 4, 5, 6, 7, 8, 9, "
                                   "10, 11 und 3 weitere: "))
        << warnung.toStdString();
}

// A receipt twice in the statement whose first row the database refuses:
// the second is no duplicate of a cost that was never booked and fails with
// the same reason. Once the database takes the receipt, the first row is
// booked and the second found as its duplicate.
TEST_F(TankdatenimportTest, TheRepeatOfARefusedReceiptFailsWithItsReason) {
    FB_OK(haupt().execute("CREATE EXCEPTION ABGELEHNT 'Beleg abgelehnt'"));
    FB_OK(haupt().execute("CREATE TRIGGER VARKOSTEN_R2 FOR VARKOSTEN BEFORE INSERT AS BEGIN "
                          "IF (NEW.BELEGNUMMER = 'R2') THEN EXCEPTION ABGELEHNT; END"));
    std::vector<Zeile> z(3);
    z[1].beleg = "R2";
    z[2].beleg = "R2";
    z[2].km = "13000"; // the repeat's reading does not go to the vehicle
    Tankdatenimport& i = gelesen(z);
    ASSERT_EQ(i.zaehler().fehlerhaft, 0);
    Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_EQ(e.gebucht, 1);
    EXPECT_EQ(e.doppelt, 0);
    EXPECT_EQ(e.fehlgeschlagen, 2);
    ASSERT_EQ(e.fehler.size(), 2u);
    EXPECT_EQ(e.fehler[0].zeile, 2);
    EXPECT_EQ(e.fehler[1].zeile, 3);
    for (const Buchungsfehler& f : e.fehler)
        EXPECT_TRUE(f.grund.contains("Beleg abgelehnt")) << f.grund.toStdString();
    EXPECT_EQ(kmStand("AB-123"), 12345);

    FB_OK(haupt().execute("DROP TRIGGER VARKOSTEN_R2"));
    e = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_EQ(e.gebucht, 1);
    EXPECT_EQ(e.doppelt, 1);
    EXPECT_EQ(e.fehlgeschlagen, 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER = 'R2'"), 1);
    EXPECT_EQ(kmStand("AB-123"), 12345);
}

// A plate longer than the column holds belongs to no vehicle: its row is
// not booked, and the rows around it are, whether the booked costs are read
// by groups of vehicles or for the whole period.
TEST_F(TankdatenimportTest, APlateLongerThanTheColumnDoesNotStopTheBooking) {
    for (const int zeilenJeRunde : {100000, 1}) {
        SCOPED_TRACE(zeilenJeRunde);
        FB_OK(haupt().execute("DELETE FROM VARKOSTEN"));
        std::vector<Zeile> z(3);
        z[0].kennzeichen = "AB-123";
        z[1].kennzeichen = QString(40, QLatin1Char('Z'));
        z[1].beleg = "R2";
        z[2].kennzeichen = "B-XY 77";
        z[2].beleg = "R3";
        z[2].km = "51000";
        Tankdatenimport& i = gelesen(z);
        EXPECT_TRUE(i.tabelle().nichtBuchbar(2));
        i.setZeilenJeRunde(zeilenJeRunde);
        const Buchungsergebnis e = i.varKostenBuchen(kKostenBestaetigt);
        EXPECT_FALSE(e.abgebrochen) << dialog.texte().join("|").toStdString();
        EXPECT_EQ(e.gebucht, 2);
        EXPECT_EQ(e.uebersprungen, 1);
        EXPECT_EQ(kosten(), 2);
    }
}

// Amounts and quantities beyond what an amount holds in the evaluations,
// and readings below 0, fail the check like values that are no numbers.
TEST_F(TankdatenimportTest, ValuesBeyondWhatTheColumnsHoldFailTheCheck) {
    const std::vector<std::tuple<const char*, QString Zeile::*, QString, unsigned>> faelle = {
        {"amount 1e20", &Zeile::brutto, "99999999999999999999,99", BefundNichtNumerisch},
        {"amount 1e30", &Zeile::brutto, "1e30", BefundNichtNumerisch},
        {"amount -1e30", &Zeile::brutto, "-1e30", BefundNichtNumerisch},
        {"a large amount that fits", &Zeile::brutto, "123456789012,34", 0},
        {"a negative amount (a credit)", &Zeile::brutto, "-59,50", 0},
        {"quantity 1e30", &Zeile::menge, "1e30", BefundNichtNumerisch},
        {"reading below 0", &Zeile::km, "-5", BefundNichtNumerisch},
        {"reading 0", &Zeile::km, "0", 0},
    };
    for (const auto& [name, feld, wert, befund] : faelle) {
        SCOPED_TRACE(name);
        Zeile z;
        z.*feld = wert;
        Tankdatenimport& i = gelesen({z});
        EXPECT_EQ(i.tabelle().befund(1), befund);
        EXPECT_EQ(i.zaehler().nichtNumerisch, befund ? 1 : 0);
    }
}

TEST_F(TankdatenimportTest, TheFilesEncodingIsKept) {
    const QString artikel = QStringLiteral("Wäsche Größe");
    Zeile z;
    z.artikel = artikel;
    const QString text = csv({z});
    const std::vector<std::pair<const char*, QByteArray>> faelle = {
        {"Windows-1252", QByteArray(text.toLatin1())},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 mit Kennung", "\xEF\xBB\xBF" + text.toUtf8()},
    };
    for (const auto& [name, bytes] : faelle) {
        SCOPED_TRACE(name);
        FB_OK(haupt().execute("DELETE FROM VARKOSTEN"));
        Tankdatenimport& i = import();
        ASSERT_TRUE(i.datenimport(datei(bytes)));
        EXPECT_EQ(i.varKostenBuchen(kKostenBestaetigt).gebucht, 1);
        EXPECT_EQ(fb::queryValue(haupt(), "SELECT BEMERKUNG1 FROM VARKOSTEN").toString(),
                  "Tankdatenimport " + artikel);
    }
}

// ------------------------------------------------------------------ odometer

TEST_F(TankdatenimportTest, BookingOdometerReadings) {
    FB_OK(fahrzeug("D-UP 2", 100));
    FB_OK(fahrzeug("D-UP 2", 200)); // the plate twice: no single vehicle
    std::vector<Zeile> z(5);
    z[0].km = "12.000";
    z[1].kennzeichen = "B-XY 77";
    z[1].km = "40000";              // lower: nothing written, yet booked
    z[2].kennzeichen = "X-NICHT 1"; // marked by the check: skipped
    z[3].kennzeichen = "D-UP 2";
    z[3].km = "300";
    z[4].kennzeichen = "M-Q 1";
    z[4].km = "800";
    for (size_t k = 0; k < z.size(); ++k)
        z[k].beleg = QStringLiteral("R%1").arg(k);
    Tankdatenimport& i = gelesen(z);
    const Buchungsergebnis e = i.kmStaendeBuchen(kKmBestaetigt);
    EXPECT_EQ(e.gebucht, 3);
    EXPECT_EQ(e.uebersprungen, 1);
    EXPECT_EQ(e.fehlgeschlagen, 1);
    // The row not booked is named with its cause.
    EXPECT_EQ(dialog.texte(),
              (QStringList{"Kilometerstände wurden gebucht: 3\nBei der Prüfung "
                           "fehlerhafte Datensätze: 1\nWeitere fehlerhafte Datensätze: 1",
                           "Nicht gebuchte Datensätze: 1\nZeile 4: Das Kennzeichen D-UP 2 haben "
                           "mehrere Fahrzeuge."}));
    ASSERT_EQ(e.fehler.size(), 1u);
    EXPECT_EQ(e.fehler[0].zeile, 4);
    EXPECT_EQ(e.gebuchteZeilen, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(kmStand("AB-123"), 12000);
    EXPECT_EQ(kmStand("B-XY 77"), 50000);
    EXPECT_EQ(kmStand("M-Q 1"), 800);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM STAMMDATEN WHERE KENNZEICHEN = 'D-UP 2' AND "
                     "KMSTAND >= 300"),
              0);
    EXPECT_EQ(kosten(), 0);
}

TEST_F(TankdatenimportTest, RaisingOneVehiclesOdometer) {
    const std::vector<std::tuple<const char*, const char*, bool, int>> faelle = {
        {"AB-123", "12a", false, 10000},   // not a whole number
        {"AB 123", "20000", false, 10000}, // plates are compared as stored
        {"AB-123", "9000", true, 10000},   // never lowered
        {"AB-123", "10500", true, 10500},  {"AB-123", " 11000", true, 11000},
    };
    for (const auto& [kz, km, ergebnis, danach] : faelle) {
        EXPECT_EQ(FahrzeugKmFortschreiben(haupt(), kz, km), ergebnis) << kz << " " << km;
        EXPECT_EQ(kmStand("AB-123"), danach) << kz << " " << km;
    }
}

// ------------------------------------------------------------------ fixed width

// "txt (fest)": type 1,1  plate 2,10  date 12,6 (TTMMYY)  km 18,7  document
// 25,5  article 30,10  group 40,2  quantity 42,6  net 48,6  VAT rate 54,2
// VAT 56,6  gross 62,6; two implied decimals for amounts and quantities.
class FestbreiteTest : public TankdatenimportTest {
protected:
    void SetUp() override {
        TankdatenimportTest::SetUp();
        FB_OK(konfiguration({{"DATEITYP", "txt (fest)"},
                             {"SATZART", "K"},
                             {"DATUMSFORMAT", "TTMMYY"},
                             {"BETRAEGE_NACHKOMMASTELLEN", 2},
                             {"MENGE_NACHKOMMASTELLEN", 2},
                             {"FELDNAME_SATZART", "1,1"},
                             {"FELDNAME_KENNZEICHEN", "2,10"},
                             {"FELDNAME_RECHNUNGSDATUM", "12,6"},
                             {"FELDNAME_KMSTAND", "18,7"},
                             {"FELDNAME_BELEGNUMMER", "25,5"},
                             {"FELDNAME_ARTIKELBEZEICHNUNG", "30,10"},
                             {"FELDNAME_WARENGRUPPENSCHLUESSEL", "40,2"},
                             {"FELDNAME_MENGE", "42,6"},
                             {"FELDNAME_NETTOWARENWERT", "48,6"},
                             {"FELDNAME_UMSATZSTEUERSATZ", "54,2"},
                             {"FELDNAME_UMSATZSTEUERBETRAG", "56,6"},
                             {"FELDNAME_BRUTTOWARENWERT", "62,6"}},
                            "FEST"));
        FB_OK(haupt().execute("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'FEST'"));
    }

    static QString satz(const QString& art, const QString& kz, const QString& datum,
                        const QString& beleg,
                        const QString& rest = "004050005000190009500059"
                                              "50") {
        return art + kz.leftJustified(10) + datum + "0012345" + beleg.leftJustified(5) +
               QString("Diesel").leftJustified(10) + "10" + rest;
    }
};

TEST_F(FestbreiteTest, FieldsByPositionAndFormat) {
    const QStringList zeilen = {
        satz("K", "AB 123", "311224", "B1"),
        satz("K", "AB 123", "300224", "B2"),              // no 30th of February
        satz("S", "", "010124", "SUM"),                   // a control row
        satz("K", "AB 123", "311224", "B4", "0040"),      // quantity cut by the line's end
        satz("K", "AB 123", "311224", "B5", "004050005"), // net cut, the rest beyond the end
        satz("K", "AB 123", "311224", "B6", "00AB50"),    // quantity not a number
        "",                                               // an empty line is a row, too
        // the gross amount's trailing blanks stripped: read as far as it goes
        satz("K", "AB 123", "311224", "B8", "004050005000190009505950"),
        satz("K", "AB 123", "3112  ", "B9"), // a blank-padded date has no year
    };
    const QString text = zeilen.join("\r\n") + "\r\n";
    Tankdatenimport& i = import();
    dialog.leeren();
    ASSERT_TRUE(i.datenimport(datei(text, "FEST.txt")));
    const Importtabelle& t = i.tabelle();
    ASSERT_EQ(t.datenzeilen(), 9);
    EXPECT_EQ(i.statusText(), "Anzahl importierter Datensätze: 9");
    ASSERT_EQ(t.spaltenanzahl(), 15);
    EXPECT_EQ(t.titel(7), "Warengruppenschlüssel");
    EXPECT_EQ(t.titel(13), "Nicht buchbar");

    EXPECT_EQ(t.werte(1), (QStringList{"K", "AB-123", "31.12.2024", "12345", "B1   ", "Diesel    ",
                                       "10", "40,50", "50,00", "19", "9,50", "59,50"}));
    EXPECT_EQ(t.zelle(2, 3), "DF");
    EXPECT_EQ(t.befund(2), unsigned(BefundDatum));
    // A field reaching past the line's end takes the part that is there.
    EXPECT_EQ(t.zelle(4, 8), ",40");
    EXPECT_EQ(t.zelle(4, 9), ""); // starts beyond the line's end
    EXPECT_EQ(t.zelle(5, 8), "40,50");
    EXPECT_EQ(t.zelle(5, 9), ",05");
    EXPECT_EQ(t.zelle(5, 12), "");
    EXPECT_EQ(t.zelle(6, 8), "NN");
    EXPECT_EQ(t.zelle(8, 12), "59,50");
    EXPECT_EQ(t.befund(8), 0u);
    EXPECT_EQ(t.zelle(9, 3), "DF");
    EXPECT_EQ(t.befund(9), unsigned(BefundDatum));
    // The empty line is a row of type "" and so a control row.
    EXPECT_EQ(dialog.texte().last(), pruefungstext(7, 2, 5, 0, 0, 3, 0));
}

TEST_F(FestbreiteTest, CostBookingChecksAgainAndBooksFaultyStatementOnlyWhenAllowed) {
    const QString text = satz("K", "AB-123", "311224", "B1") + "\n" +
                         satz("K", "AB-123", "300224", "B2") + "\n" +
                         satz("K", "AB-123", "301224", "B3") + "\n";
    Tankdatenimport& i = import();
    ASSERT_TRUE(i.datenimport(datei(text, "FEST.txt")));

    // Faulty rows without leave to book them (message 80 declined): the
    // check runs and shows its summary, nothing is booked.
    dialog.leeren();
    const Buchungsergebnis abgelehnt = i.varKostenBuchen(kKostenBestaetigt);
    EXPECT_FALSE(abgelehnt.ausgefuehrt);
    EXPECT_TRUE(abgelehnt.fehlerhafteZeilen);
    EXPECT_EQ(dialog.texte(), (QStringList{pruefungstext(3, 0, 1, 0, 0, 0, 0)}));
    EXPECT_EQ(kosten(), 0);

    dialog.leeren();
    const Buchungsergebnis e = i.varKostenBuchen({.kostenBestaetigt = true, .trotzFehlern = true});
    EXPECT_FALSE(e.fehlerhafteZeilen);
    EXPECT_EQ(e.gebucht, 2);
    EXPECT_EQ(e.uebersprungen, 1);
    EXPECT_EQ(dialog.texte().last(),
              "Anzahl importierter Datensätze: 3\nAnzahl gebuchter Datensätze: 2\n"
              "Identischer Kosten-Datensatz vorhanden: 0");
    EXPECT_DOUBLE_EQ(fb::queryValue(haupt(), "SELECT SUM(KOSTEN) FROM VARKOSTEN").toDouble(),
                     2 * 59.5);
    EXPECT_DOUBLE_EQ(fb::queryValue(haupt(), "SELECT MAX(MENGE) FROM VARKOSTEN").toDouble(), 40.5);
    EXPECT_EQ(kmStand("AB-123"), 12345);
}

// The window's flow: the check returns the rows it marked, the caller asks
// once, and the booking takes the answer without checking again, unless the
// table changed since the check.
TEST_F(FestbreiteTest, CostCheckReturnsMarkedRowsAndBookingTakesTheAnswerWithoutCheckingAgain) {
    const QString text = satz("K", "AB-123", "311224", "B1") + "\n" +
                         satz("K", "AB-123", "300224", "B2") + "\n" +
                         satz("K", "AB-123", "301224", "B3") + "\n";
    Tankdatenimport& i = import();
    ASSERT_TRUE(i.datenimport(datei(text, "FEST.txt")));

    dialog.leeren();
    const Kostenvorpruefung p = i.varKostenPruefen();
    EXPECT_TRUE(p.moeglich);
    EXPECT_EQ(p.fehlerhafteZeilen, std::vector<int>{2});
    EXPECT_EQ(dialog.texte(), (QStringList{pruefungstext(3, 0, 1, 0, 0, 0, 0)}));

    dialog.leeren();
    const Buchungsergebnis abgelehnt = i.varKostenBuchen(kKostenBestaetigt, p);
    EXPECT_FALSE(abgelehnt.ausgefuehrt);
    EXPECT_TRUE(abgelehnt.fehlerhafteZeilen);
    EXPECT_TRUE(dialog.texte().isEmpty()) << dialog.texte().join("|").toStdString();
    EXPECT_EQ(kosten(), 0);

    dialog.leeren();
    const Buchungsergebnis e =
        i.varKostenBuchen({.kostenBestaetigt = true, .trotzFehlern = true}, p);
    EXPECT_EQ(e.gebucht, 2);
    EXPECT_EQ(dialog.texte().filter("Datenprüfung:").size(), 0);
    EXPECT_EQ(kosten(), 2);

    // The faulty date put right after the check: the booking checks again,
    // which marks the two rows booked meanwhile, and books the third.
    ASSERT_TRUE(i.tabelle().zelleAendern(2, 3, "29.02.2024"));
    dialog.leeren();
    const Buchungsergebnis neu =
        i.varKostenBuchen({.kostenBestaetigt = true, .trotzFehlern = true}, p);
    EXPECT_EQ(dialog.texte().filter("Datenprüfung:").size(), 1);
    EXPECT_EQ(neu.gebucht, 1);
    EXPECT_EQ(kosten(), 3);
}

TEST_F(FestbreiteTest, AnUnusablePositionLeavesTheColumnEmpty) {
    FB_OK(konfigurationAendern("FELDNAME_MENGE", "42;6"));
    FB_OK(konfigurationAendern("FELDNAME_KMSTAND", "-1,7"));
    Tankdatenimport& i = import();
    ASSERT_TRUE(i.datenimport(datei(satz("K", "AB-123", "311224", "B1"), "FEST.txt")));
    EXPECT_EQ(i.tabelle().zelle(1, 8), "");
    EXPECT_EQ(i.tabelle().zelle(1, 4), "");
    // Without a reading the row is not numeric; an empty quantity would pass.
    EXPECT_EQ(i.tabelle().befund(1), unsigned(BefundNichtNumerisch));
}

} // namespace
