// A text argument longer than its column is refused with a German message
// naming the field and its length, never with Firebird's English one.

#include "data/Textlaenge.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Lauf = CliLauf;

class CliTextlaengeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        FB_OK(db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, TERMIN1) "
                                 "VALUES ('A-1', '60000')"));
        db.haupt().close();
        db.privat().close();
    }

    Lauf cli(const QStringList& args) { return cliAusfuehren(args, db.oeffentlich()); }

    TestDatenbanken db;
    QTemporaryDir dir;
};

TEST_F(CliTextlaengeTest, TooLongArgumentsNameTheFieldAndItsLength) {
    const QString lang(31, QLatin1Char('X'));
    const QString ziel = dir.filePath("ziel.out");
    struct Fall {
        QStringList args;
        const char* feld;
    };
    const Fall faelle[] = {
        {{"fortschreiben", lang, "TERMIN1"}, "Kennzeichen"},
        {{"fahrzeugkosten", lang, "--jahr", "2024"}, "Kennzeichen"},
        {{"kosten", "--jahr", "2024", "--gruppe", lang}, "Gruppe"},
        {{"kosten", "--jahr", "2024", "--standort", lang}, "Standort"},
        {{"kosten", "--jahr", "2024", "--kostenstelle", lang}, "Kostenstelle"},
        {{"bericht", "TermInfo", "--kennzeichen", lang, "--termin", "TERMIN1", "--pdf", ziel},
         "Kennzeichen"},
        {{"bericht", "Stammdaten", "--kennzeichen", lang, "--pdf", ziel}, "Kennzeichen"},
        {{"bericht", "Fahrzeug_Tab", "--kennzeichen", lang, "--jahr", "2024", "--pdf", ziel},
         "Kennzeichen"},
        {{"export", "--daten", "Fahrzeug-Stammdaten", "--format", "csv", "--datei", ziel,
          "--kennzeichen", lang},
         "Kennzeichen"},
        {{"buchen", lang, "--von", "01.06.2030 08:00", "--bis", "01.06.2030 10:00"}, "Kennzeichen"},
        {{"import", "--datei", ziel, "--konfig", lang, "--pruefen"}, "Tankgesellschaft"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.args.first().toStdString() + " " + f.feld);
        const Lauf l = cli(f.args);
        EXPECT_EQ(l.rc, 2) << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.startsWith(QStringLiteral("Der Text für das Feld %1 ist länger als 30 "
                                                       "Zeichen.\nAufruf: fuhrpark-cli %2")
                                            .arg(f.feld, f.args.first())))
            << l.fehler.toStdString();
        EXPECT_FALSE(l.fehler.contains("truncation")) << l.fehler.toStdString();
        EXPECT_TRUE(l.aus.isEmpty()) << l.aus.toStdString();
        EXPECT_FALSE(QFile::exists(ziel));
    }
}

// Exactly as long as the column: taken (a plate of 30 characters that is
// not there, a group of 30 characters that no vehicle has).
TEST_F(CliTextlaengeTest, ATextAsLongAsItsColumnIsTaken) {
    const QString genau(30, QLatin1Char('X'));
    const Lauf f = cli({"fahrzeugkosten", genau, "--jahr", "2024"});
    EXPECT_EQ(f.rc, 1) << f.fehler.toStdString();
    EXPECT_TRUE(f.fehler.contains("Es gibt kein Fahrzeug mit dem Kennzeichen " + genau))
        << f.fehler.toStdString();
    // Umlauts count as one character each, whatever their bytes.
    const QString umlaute(30, QChar(0x00DC));
    const Lauf k = cli({"kosten", "--jahr", "2024", "--gruppe", umlaute});
    EXPECT_EQ(k.rc, 0) << k.fehler.toStdString();
}

// A driver number the column cannot hold, or no number at all, is refused
// in German before the report looks for the driver.
TEST_F(CliTextlaengeTest, DriverNumbersOutsideTheColumnAreRefused) {
    const QString ziel = dir.filePath("ziel.pdf");
    for (const char* nummer : {"2147483648", "-2147483649", "99999999999999999999", "1x"}) {
        SCOPED_TRACE(nummer);
        const Lauf l = cli({"bericht", "Fahrerstammdaten", "--fahrer", nummer, "--pdf", ziel});
        EXPECT_EQ(l.rc, 2) << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.startsWith("Die Fahrernummer")) << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.contains("Aufruf: fuhrpark-cli bericht")) << l.fehler.toStdString();
        EXPECT_FALSE(QFile::exists(ziel));
    }
    // The largest number is looked for like any other.
    const Lauf l = cli({"bericht", "Fahrerstammdaten", "--fahrer", "2147483647", "--pdf", ziel});
    EXPECT_EQ(l.rc, 1) << l.fehler.toStdString();
    EXPECT_TRUE(l.fehler.contains("keinen Datensatz")) << l.fehler.toStdString();
}

// The command line checks plates against one length before it connects:
// the length of KENNZEICHEN in every table that holds plates.
TEST(PlateLength, IsTheLengthOfEveryPlateColumn) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    for (const char* tabelle :
         {"STAMMDATEN", "VARKOSTEN", "DISPOSITION", "HISTORIE", "SCHADEN", "TERMININFO"})
        EXPECT_EQ(Textspaltenlaenge(db.haupt(), tabelle, "KENNZEICHEN"), kKennzeichenLaenge)
            << tabelle;
}

} // namespace
