// The sample statement of the demo installation: the demo command writes
// it, and the import reads, checks and books it with the demo's own
// configuration.

#include "import/Beispielabrechnung.h"
#include "import/Importkonfiguration.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"
#include "vehicles/DemoFuhrpark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

// Turns Qt text into UTF-8 for the gtest messages and for json::parse.
std::string s(const QString& t) {
    return t.toStdString();
}

// The calls share one public folder, so each works on what the earlier ones left: init-db, then
// demo, then check, then booking. The order cannot be changed.
TEST(SampleStatement, DemoStatementIsCheckedAndBookedOnceWithTheDemoConfiguration) {
    QTemporaryDir dir;
    const QString pub = dir.path();
    testutil::writeFile(dir.filePath("Tevano/Fuhrpini.txt"), "LOKAL/C\r\n");
    ASSERT_EQ(cliAusfuehren({"init-db"}, pub).rc, 0);
    const CliLauf demo = cliAusfuehren({"demo", "--fahrzeuge", "15", "--seed", "3"}, pub);
    ASSERT_EQ(demo.rc, 0) << s(demo.fehler);

    // Named after the fuel company, so the import's file filter shows it.
    const QRegularExpression zeile(QStringLiteral("Beispiel-Tankabrechnung \\((\\d+) Zeilen\\): "
                                                  "(.*TankPlus_\\d{4}-\\d{2}\\.csv)\n"));
    // Capture 1 is the number of lines the command reports, capture 2 the path of the file. The
    // later checks are built on this number, so they hold for whatever amount the demo data gives.
    const auto treffer = zeile.match(demo.aus);
    ASSERT_TRUE(treffer.hasMatch()) << s(demo.aus);
    const int zeilen = treffer.captured(1).toInt();
    const QString datei = treffer.captured(2);
    EXPECT_EQ(QFileInfo(datei).absolutePath(),
              QFileInfo(dir.filePath("Tevano/Tankdaten")).absoluteFilePath());
    ASSERT_GE(zeilen, 5);

    // Every purchase passes but the card the fleet does not know; the
    // closing total is a control line.
    const CliLauf pruefen = cliAusfuehren({"import", "--datei", datei, "--pruefen", "--json"}, pub);
    // Exit code 3 comes with a single faulty row, although the check itself ran through.
    ASSERT_EQ(pruefen.rc, 3) << s(pruefen.fehler);
    const json p = json::parse(s(pruefen.aus))["pruefung"];
    // The row with the unknown card counts as gueltig and as fehlerhaft, so the two numbers
    // overlap. The control line is counted only under steuer. With 20 reported lines this means
    // gueltig 20, steuer 1, fehlerhaft 1.
    EXPECT_EQ(p["gueltig"], zeilen);
    EXPECT_EQ(p["steuer"], 1);
    EXPECT_EQ(p["fehlerhaft"], 1);
    EXPECT_EQ(p["kennzeichen"], 1);
    EXPECT_EQ(p["kostenzuordnung"], 0);
    EXPECT_EQ(p["nicht_numerisch"], 0);
    EXPECT_EQ(p["doppelt"], 0);

    // Both runs use the same arguments. Without an extra option for faulty rows the unknown card
    // would stand in the way of the other purchases.
    const QStringList buchen = {"import",          "--datei",         datei,
                                "--kosten-buchen", "--trotz-fehlern", "--json"};
    const CliLauf erst = cliAusfuehren(buchen, pub);
    ASSERT_EQ(erst.rc, 3) << s(erst.fehler); // the faulty row is reported
    // All but the unknown card: 19 of 20.
    EXPECT_EQ(json::parse(s(erst.aus))["buchung"]["gebucht"], zeilen - 1);
    const CliLauf wieder = cliAusfuehren(buchen, pub);
    const json w = json::parse(s(wieder.aus));
    EXPECT_EQ(w["buchung"]["gebucht"], 0);
    // The second run recognises the booked rows as duplicates. The unknown card was not booked, so
    // it is not among them.
    EXPECT_EQ(w["pruefung"]["doppelt"], zeilen - 1);
}

TEST(SampleStatement, WithoutACsvConfigurationNoFileIsWritten) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << s(db.fehler());
    // Precondition of the test: with a configuration in the fresh database the writer would have a
    // layout to use.
    ASSERT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM TIMPORTKONFIG").toInt(), 0);
    QTemporaryDir dir;
    const QString ordner = dir.filePath("Tankdaten");
    Beispielabrechnung b;
    FB_OK(b = BeispielabrechnungSchreiben(db.haupt(), ordner, QDate(2025, 3, 14)));
    EXPECT_TRUE(b.datei.isEmpty());
    EXPECT_FALSE(b.grund.isEmpty());
    // Not even the folder may be left behind, so the writer has to decide before it creates
    // anything.
    EXPECT_FALSE(QDir(ordner).exists());
}

// Every purchase of the statement fits the vehicle's history: at or above
// each reading dated on or before its day, at or below each dated after.
// Otherwise booking it makes the later readings look like a reset odometer.
TEST(SampleStatement, EveryReadingFitsBetweenTheVehiclesReadingsBeforeAndAfterItsDay) {
    const QDate heute(2025, 3, 14);
    const struct {
        int fahrzeuge;
        quint32 seed;
    } faelle[] = {{15, 3}, {20, 1}, {40, 7}, {60, 11}};
    // Several fleet sizes and seeds, because one lucky data set could fit by chance. The fixed day
    // keeps the runs repeatable.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(testing::Message() << fall.fahrzeuge << " Fahrzeuge, Startwert " << fall.seed);
        TestDatenbanken db;
        ASSERT_TRUE(db.ok()) << s(db.fehler());
        DemoOptionen o;
        o.fahrzeuge = fall.fahrzeuge;
        o.seed = fall.seed;
        // The same day goes to the demo fleet and to the statement, so both lie in the same
        // period.
        o.heute = heute;
        o.arbeitsplatz = QStringLiteral("TESTPLATZ");
        FB_OK(DemoFuhrparkAnlegen(db.haupt(), o));
        QTemporaryDir dir;
        Beispielabrechnung b;
        FB_OK(b = BeispielabrechnungSchreiben(db.haupt(), dir.filePath("Tankdaten"), heute));
        ASSERT_FALSE(b.datei.isEmpty()) << s(b.grund);
        // Separator and record type come from the stored configuration, the same source the import
        // uses, and are not repeated here.
        const auto konfig = AktuelleImportKonfigurationLesen(db.haupt());
        ASSERT_TRUE(konfig);

        QFile f(b.datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList zeilen =
            QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_GT(zeilen.size(), 1);
        zeilen.removeFirst(); // the header
        int geprueft = 0;
        for (const QString& zeile : zeilen) {
            // Empty fields are kept, so the positions hold: 0 record type, 1 number plate, 2 date,
            // 3 odometer.
            const QStringList w = zeile.split(konfig->FELDTRENNER.at(0));
            ASSERT_GE(w.size(), 4) << s(zeile);
            if (w[0] != konfig->SATZART)
                continue; // the control line
            const QString kz = w[1];
            const QDate datum = QDate::fromString(w[2], QStringLiteral("dd.MM.yyyy"));
            ASSERT_TRUE(datum.isValid()) << s(zeile);
            const qint64 km = w[3].toLongLong();
            fb::Transaction t(db.haupt(), {.readOnly = true});
            // Collects the vehicle's readings from three tables. Rows with 0 have to stay out:
            // dated after the purchase, a 0 would break the upper limit for any real reading.
            fb::Statement st(db.haupt(), t,
                             "SELECT DATUM, KMSTAND FROM VARKOSTEN WHERE KENNZEICHEN = :K AND "
                             "KMSTAND > 0 UNION ALL SELECT DATUM, KMSTAND FROM SCHADEN WHERE "
                             "KENNZEICHEN = :K AND KMSTAND > 0 UNION ALL SELECT DATUM, KMSTAND "
                             "FROM HISTORIE WHERE KENNZEICHEN = :K AND KMSTAND > 0");
            st.set(QStringLiteral("K"), kz);
            fb::ResultSet rs = st.query();
            int staende = 0;
            while (rs.next()) {
                ++staende;
                const QDate d = rs.value(0).toDate();
                const qint64 stand = rs.value(1).toInt64();
                // A reading of the same day counts as earlier. For a purchase on 10.03. at 50000
                // km, a stored 50000 of that day passes and 50001 fails, while on 11.03. 50001
                // passes and 49999 fails.
                if (d <= datum)
                    EXPECT_GE(km, stand) << s(kz) << " am " << s(w[2]) << ", gespeichert "
                                         << s(d.toString(Qt::ISODate));
                else
                    EXPECT_LE(km, stand) << s(kz) << " am " << s(w[2]) << ", gespeichert "
                                         << s(d.toString(Qt::ISODate));
            }
            if (staende > 0)
                ++geprueft; // the card of a vehicle the fleet does not have has none
        }
        // Guards against a loop that compared nothing and therefore passed.
        EXPECT_GE(geprueft, 5);
        // b.zeilen leaves out header and control line. Of 20 purchases 19 must have met at least
        // one stored reading; the missing one is the unknown card.
        EXPECT_EQ(geprueft, b.zeilen - 1);
    }
}

} // namespace
