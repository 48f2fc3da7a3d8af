/*
 * Checks how text lengths are guarded: the limit is read from the database catalogue, a text is
 * tested against it before saving, and Firebird's own truncation error is translated if a long
 * text still gets through.
 */
#include "data/Textlaenge.h"

#include "data/Datenbanken.h"
#include "support/TestDatenbanken.h"

#include <gtest/gtest.h>

namespace {

// The lengths come from the database's catalogue, in either database.
TEST(Textlaenge, ColumnLengthsFromTheCatalogue) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    EXPECT_EQ(Textspaltenlaenge(db.haupt(), "STAMMDATEN", "KENNZEICHEN"), 30);
    // Lower-case names must find the same column.
    EXPECT_EQ(Textspaltenlaenge(db.haupt(), "stammdaten", "gruppe"), 30);
    EXPECT_EQ(Textspaltenlaenge(db.privat(), "SYSTEMPRV", "ARBEITSSTATIONSNAME"),
              datenbanken::kArbeitsplatznameLaenge);
    // A column without text and an unknown column both give an empty result instead of a length of
    // 0.
    EXPECT_FALSE(Textspaltenlaenge(db.haupt(), "STAMMDATEN", "KMSTAND")); // no text
    EXPECT_FALSE(Textspaltenlaenge(db.haupt(), "STAMMDATEN", "GIBT_ES_NICHT"));

    // Thirty times Ä takes 60 bytes in UTF-8 but is 30 characters and fits; one more letter makes
    // 31 and is refused. An empty answer means that the text fits.
    const QString gut(30, QChar(0x00C4));
    EXPECT_EQ(TextlaengePruefen(db.haupt(), "STAMMDATEN", "KENNZEICHEN", gut, "Kennzeichen"), "");
    EXPECT_EQ(TextlaengePruefen(db.haupt(), "STAMMDATEN", "KENNZEICHEN", gut + "A", "Kennzeichen"),
              QString::fromUtf8("Der Text für das Feld Kennzeichen ist länger als 30 Zeichen"));
    // Without a label the column names the field.
    EXPECT_EQ(TextlaengePruefen(db.haupt(), "STAMMDATEN", "GRUPPE", QString(31, 'x')),
              QString::fromUtf8("Der Text für das Feld GRUPPE ist länger als 30 Zeichen"));
}

// What no check caught: Firebird's own English error becomes German.
TEST(Textlaenge, FirebirdsTruncationErrorInGerman) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    try {
        // The parameter takes its type from KENNZEICHEN, so 40 characters are refused even in a
        // comparison that stores nothing.
        fb::queryValue(db.haupt(), "SELECT 1 FROM STAMMDATEN WHERE KENNZEICHEN = :P1",
                       {{"P1", QString(40, 'x')}});
        FAIL() << "Firebird took a text longer than its column";
    } catch (const fb::Error& e) {
        EXPECT_EQ(TextZuLangAusFehler(e),
                  QString::fromUtf8("Ein Text ist länger, als die Datenbank ihn speichern kann "
                                    "(höchstens 30 Zeichen)."));
    }
    // An error of another kind yields no text.
    EXPECT_FALSE(TextZuLangAusFehler(fb::Error("Deadlock", fb::codes::deadlock)));
}

} // namespace
