// The sample statement of the demo installation: the demo command writes
// it, and the import reads, checks and books it with the demo's own
// configuration.

#include "import/Beispielabrechnung.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

std::string s(const QString& t) {
    return t.toStdString();
}

TEST(Beispielabrechnung, DemoStatementIsCheckedAndBookedOnceWithTheDemoConfiguration) {
    QTemporaryDir dir;
    const QString pub = dir.path();
    testutil::writeFile(dir.filePath("Tevano/Fuhrpini.txt"), "LOKAL/C\r\n");
    ASSERT_EQ(cliAusfuehren({"init-db"}, pub).rc, 0);
    const CliLauf demo = cliAusfuehren({"demo", "--fahrzeuge", "15", "--seed", "3"}, pub);
    ASSERT_EQ(demo.rc, 0) << s(demo.fehler);

    // Named after the fuel company, so the import's file filter shows it.
    const QRegularExpression zeile(QStringLiteral("Beispiel-Tankabrechnung \\((\\d+) Zeilen\\): "
                                                  "(.*TankPlus_\\d{4}-\\d{2}\\.csv)\n"));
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
    ASSERT_EQ(pruefen.rc, 3) << s(pruefen.fehler);
    const json p = json::parse(s(pruefen.aus))["pruefung"];
    EXPECT_EQ(p["gueltig"], zeilen);
    EXPECT_EQ(p["steuer"], 1);
    EXPECT_EQ(p["fehlerhaft"], 1);
    EXPECT_EQ(p["kennzeichen"], 1);
    EXPECT_EQ(p["kostenzuordnung"], 0);
    EXPECT_EQ(p["nicht_numerisch"], 0);
    EXPECT_EQ(p["doppelt"], 0);

    const QStringList buchen = {"import",          "--datei",         datei,
                                "--kosten-buchen", "--trotz-fehlern", "--json"};
    const CliLauf erst = cliAusfuehren(buchen, pub);
    ASSERT_EQ(erst.rc, 3) << s(erst.fehler); // the faulty row is reported
    EXPECT_EQ(json::parse(s(erst.aus))["buchung"]["gebucht"], zeilen - 1);
    const CliLauf wieder = cliAusfuehren(buchen, pub);
    const json w = json::parse(s(wieder.aus));
    EXPECT_EQ(w["buchung"]["gebucht"], 0);
    EXPECT_EQ(w["pruefung"]["doppelt"], zeilen - 1);
}

TEST(Beispielabrechnung, WithoutACsvConfigurationNoFileIsWritten) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << s(db.fehler());
    ASSERT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM TIMPORTKONFIG").toInt(), 0);
    QTemporaryDir dir;
    const QString ordner = dir.filePath("Tankdaten");
    Beispielabrechnung b;
    FB_OK(b = BeispielabrechnungSchreiben(db.haupt(), ordner, QDate(2025, 3, 14)));
    EXPECT_TRUE(b.datei.isEmpty());
    EXPECT_FALSE(b.grund.isEmpty());
    EXPECT_FALSE(QDir(ordner).exists());
}

} // namespace
