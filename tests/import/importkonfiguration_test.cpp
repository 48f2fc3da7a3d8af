// The import's settings in SYSTEM: which configuration the import uses and
// the names of the cost types it books.

#include "import/Importkonfiguration.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture, and with it a new db member, for each test.
class ImportSystemwerteTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test queries databases that
    // failed to open.
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }
    TestDatenbanken db;
};

TEST_F(ImportSystemwerteTest, TheChosenConfigurationIsStoredAndReadBack) {
    TankdatentypFestlegen(db.haupt(), QStringLiteral("KARTE"));
    EXPECT_EQ(AktuellerTankdatentyp(db.haupt()), "KARTE");
    // Reading the column directly would expose a setter and getter that agree with each other but
    // use another place.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT AKT_TANKDATENTYP FROM SYSTEM").toString(),
              "KARTE");
    TankdatentypFestlegen(db.haupt(), QStringLiteral("FEST"));
    EXPECT_EQ(AktuellerTankdatentyp(db.haupt()), "FEST");
}

TEST_F(ImportSystemwerteTest, ARefusedChoiceIsThrownAndKeepsTheFormerOne) {
    TankdatentypFestlegen(db.haupt(), QStringLiteral("KARTE"));
    // The column holds 30 characters.
    EXPECT_THROW(TankdatentypFestlegen(db.haupt(), QString(31, QLatin1Char('X'))), fb::Error);
    EXPECT_EQ(AktuellerTankdatentyp(db.haupt()), "KARTE");
}

TEST_F(ImportSystemwerteTest, CostTypeNamesComeInTheirNumbersOrder) {
    // Cost type n belongs at index n - 1. Sorted as text, column 20 would follow 1, 10 to 19 and 2
    // and land at index 12, so checking the last entry catches that.
    FB_OK(db.haupt().execute("UPDATE SYSTEM SET NAME_VARKOSTEN_KOSTENART1 = 'Diesel', "
                             "NAME_VARKOSTEN_KOSTENART20 = 'Sonstiges'"));
    const auto namen = ImportKostenartNamen(db.haupt());
    EXPECT_EQ(namen[0], "Diesel");
    EXPECT_EQ(namen[kAnzahlImportKostenarten - 1], "Sonstiges");
}

} // namespace
