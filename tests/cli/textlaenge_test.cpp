// A text argument longer than its column is refused with a German message
// naming the field and its length, never with Firebird's English one.

#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QProcess>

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
};

TEST_F(CliTextlaengeTest, TooLongArgumentsNameTheFieldAndItsLength) {
    const QString lang(31, QLatin1Char('X'));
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

} // namespace
