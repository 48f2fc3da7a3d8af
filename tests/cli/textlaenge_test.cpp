// A text argument longer than its column is refused with a German message
// naming the field and its length, never with Firebird's English one.

#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Lauf {
    int rc = -1;
    QString aus, err;
};

class CliTextlaengeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        FB_OK(db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, TERMIN1) "
                                 "VALUES ('A-1', '60000')"));
        db.haupt().close();
        db.privat().close();
    }

    Lauf cli(const QStringList& args) {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("TEVANO_PUBLIC_DIR", db.oeffentlich());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(FUHRPARK_CLI_PATH), args);
        Lauf l;
        if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
            l.rc = p.exitCode();
        l.aus = QString::fromUtf8(p.readAllStandardOutput());
        l.err = QString::fromUtf8(p.readAllStandardError());
        return l;
    }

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
        EXPECT_EQ(l.rc, 2) << l.err.toStdString();
        EXPECT_TRUE(l.err.startsWith(QStringLiteral("Der Text für das Feld %1 ist länger als 30 "
                                                    "Zeichen.\nAufruf: fuhrpark-cli %2")
                                         .arg(f.feld, f.args.first())))
            << l.err.toStdString();
        EXPECT_FALSE(l.err.contains("truncation")) << l.err.toStdString();
        EXPECT_TRUE(l.aus.isEmpty()) << l.aus.toStdString();
    }
}

// Exactly as long as the column: taken (a plate of 30 characters that is
// not there, a group of 30 characters that no vehicle has).
TEST_F(CliTextlaengeTest, ATextAsLongAsItsColumnIsTaken) {
    const QString genau(30, QLatin1Char('X'));
    const Lauf f = cli({"fahrzeugkosten", genau, "--jahr", "2024"});
    EXPECT_EQ(f.rc, 1) << f.err.toStdString();
    EXPECT_TRUE(f.err.contains("Es gibt kein Fahrzeug mit dem Kennzeichen " + genau))
        << f.err.toStdString();
    // Umlauts count as one character each, whatever their bytes.
    const QString umlaute(30, QChar(0x00DC));
    const Lauf k = cli({"kosten", "--jahr", "2024", "--gruppe", umlaute});
    EXPECT_EQ(k.rc, 0) << k.err.toStdString();
}

} // namespace
