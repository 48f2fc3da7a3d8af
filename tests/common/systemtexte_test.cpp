/*
 * Checks two small helpers: one reads numbered caption columns from the SYSTEM table, the other
 * appends a case-insensitive ORDER BY to a list query.
 */
#include "common/Systemtexte.h"
#include "data/Fahrzeugliste.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

class SystemtexteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }
    TestDatenbanken db;
};

TEST_F(SystemtexteTest, NumberedCaptionsComeInTheirNumbersOrder) {
    // The NULL in the first column must come back as an empty text in its own place, so that Tour
    // stays second and Ziel third.
    FB_OK(db.haupt().execute("UPDATE SYSTEM SET NAME_DISPO_FREIFELD1 = NULL, "
                             "NAME_DISPO_FREIFELD2 = 'Tour', NAME_DISPO_FREIFELD3 = 'Ziel'"));
    EXPECT_EQ(NummerierteSystemtexte(db.haupt(), "NAME_DISPO_FREIFELD", 3),
              QStringList({"", "Tour", "Ziel"}));
}

TEST_F(SystemtexteTest, WithoutASystemRowTheCaptionsAreEmpty) {
    FB_OK(db.haupt().execute("DELETE FROM SYSTEM"));
    // The result keeps the requested length of 4 even with no row to read.
    EXPECT_EQ(NummerierteSystemtexte(db.haupt(), "NAME_TERMININFO_FREIFELD", 4),
              QStringList({"", "", "", ""}));
}

TEST_F(SystemtexteTest, AnUnknownColumnIsThrown) {
    EXPECT_THROW(NummerierteSystemtexte(db.haupt(), "GIBT_ES_NICHT", 2), fb::Error);
}

TEST(Listensortierung, AListIsOrderedByTheColumnInEitherLetterCase) {
    EXPECT_EQ(FahrzeuglisteNachSpalte("Standort"),
              "SELECT * FROM STAMMDATEN ORDER BY UPPER (Standort)");
    // The query ends in a blank, yet the expected text has a single one before ORDER BY.
    EXPECT_EQ(NachSpalteSortiert("SELECT * FROM FAHRER ", "NAME"),
              "SELECT * FROM FAHRER ORDER BY UPPER (NAME)");
}

} // namespace
