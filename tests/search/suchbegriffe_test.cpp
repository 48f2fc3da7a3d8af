// The pieces of the searches without a window: histories in SUCHBEGRIFFE,
// column list entries, and the comparison of a value with a search term by
// the kind of its column.

#include "data/Dataset.h"
#include "search/Suchbegriffe.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

// Histories are kept per key in one table, so storing or cutting one must leave the others alone.
TEST(Suchbegriffe, StoredAndLoadedPerKeyAtMostTwenty) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    QStringList viele;
    // Five more than the limit, so the cut becomes visible: "Begriff 1" to "Begriff 20" stay and
    // the last five are dropped. The front of the list is what counts, because the newest term
    // stands there.
    for (int i = 1; i <= 25; ++i)
        viele << QStringLiteral("Begriff %1").arg(i);
    ASSERT_TRUE(SuchbegriffeSpeichern(db.privat(), "Nursuchen", viele));
    ASSERT_TRUE(SuchbegriffeSpeichern(db.privat(), "Main", {"Größe", "golf"}));
    QStringList geladen;
    FB_OK(geladen = SuchbegriffeLaden(db.privat(), "Nursuchen"));
    EXPECT_EQ(geladen, viele.mid(0, 20));
    FB_OK(geladen = SuchbegriffeLaden(db.privat(), "Main"));
    EXPECT_EQ(geladen, QStringList({"Größe", "golf"}));

    // Storing again replaces the key's history only.
    ASSERT_TRUE(SuchbegriffeSpeichern(db.privat(), "Nursuchen", {"neu"}));
    FB_OK(geladen = SuchbegriffeLaden(db.privat(), "Nursuchen"));
    EXPECT_EQ(geladen, QStringList{"neu"});
    FB_OK(geladen = SuchbegriffeLaden(db.privat(), "Main"));
    EXPECT_EQ(geladen.size(), 2);
}

// Storing deletes the old history before it inserts the new one, so both steps must succeed or be
// undone together.
TEST(Suchbegriffe, FailedStoreKeepsTheOldHistory) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    ASSERT_TRUE(SuchbegriffeSpeichern(db.privat(), "Nursuchen", {"alt1", "alt2"}));
    // A term longer than the column fails its insert after the delete ran.
    EXPECT_FALSE(SuchbegriffeSpeichern(db.privat(), "Nursuchen", {"kurz", QString(5000, 'x')}));
    QStringList geladen;
    FB_OK(geladen = SuchbegriffeLaden(db.privat(), "Nursuchen"));
    // Neither the delete nor the insert of "kurz", which came before the term that failed, may
    // leave a trace.
    EXPECT_EQ(geladen, QStringList({"alt1", "alt2"}));
}

// A known term moves to the front instead of being added twice, while the other terms keep their
// order.
TEST(Suchbegriffe, TermGoesToTheTopOnce) {
    EXPECT_EQ(SuchbegriffVoranstellen({"a", "b", "c"}, "b"), QStringList({"b", "a", "c"}));
    EXPECT_EQ(SuchbegriffVoranstellen({"a", "b"}, "x"), QStringList({"x", "a", "b"}));
    QStringList zwanzig;
    for (int i = 0; i < 20; ++i)
        zwanzig << QString::number(i);
    // Twenty terms and a new one make 21, so the oldest, "19", falls off the end and "18" becomes
    // the last.
    const QStringList neu = SuchbegriffVoranstellen(zwanzig, "neu");
    EXPECT_EQ(neu.size(), 20);
    EXPECT_EQ(neu.first(), "neu");
    EXPECT_EQ(neu.last(), "18");
}

TEST(Suchbegriffe, ColumnEntriesAndTheirNames) {
    EXPECT_EQ(Spalteneintrag("LEASING/BEGINN", "LEASING_BEGINN"),
              "LEASING/BEGINN [LEASING_BEGINN]");
    EXPECT_EQ(FeldnameAusEintrag("LEASING/BEGINN [LEASING_BEGINN]"), "LEASING_BEGINN");
    // With several bracket pairs the first one counts.
    EXPECT_EQ(FeldnameAusEintrag("A [B] [C]"), "B");
    EXPECT_EQ(FeldnameAusEintrag(kAlleDatenfelder), "");
    // A lone bracket, opening or closing, gives an empty name and not a piece of the text.
    EXPECT_EQ(FeldnameAusEintrag("ohne [Ende"), "");
    EXPECT_EQ(FeldnameAusEintrag("ohne ] Anfang"), "");
}

// A field with just a name and a type; the value is passed to FeldwertPasst separately.
Feld feld(fb::ColumnType typ) {
    Feld f;
    f.name = QStringLiteral("F");
    f.typ = typ;
    return f;
}

TEST(Suchbegriffe, ValueMatchesTermByColumnKind) {
    using T = fb::ColumnType;
    // The time of day is set so that the timestamp case shows it being ignored: only 01.02.2024 is
    // compared.
    const QDateTime zeitpunkt(QDate(2024, 2, 1), QTime(13, 45));
    // The substring flag matters for text alone. Whole numbers are compared as a whole, so "7"
    // does not find 17 even with the flag on. Floating-point terms are read with a decimal comma
    // and compared by value, so "12,50" equals 12.5. Dates are compared with their two-digit
    // written form. Null values match none of the terms here, not even "0" for a number or an
    // empty term for a date.
    const struct {
        const char* fall;
        T typ;
        fb::Value wert;
        const char* begriff;
        bool teilstring;
        bool passt;
    } faelle[] = {
        {"a-z in capitals", T::Text, fb::Value(QStringLiteral("VW Golf")), "golf", true, true},
        {"written in capitals", T::Text, fb::Value(QStringLiteral("GOLF")), "golf", true, true},
        {"umlauts keep their case", T::Text, fb::Value(QStringLiteral("ÄRGER")), "ärger", true,
         false},
        {"whole text without substring", T::Text, fb::Value(QStringLiteral("VW Golf")), "golf",
         false, false},
        {"equal without substring", T::Text, fb::Value(QStringLiteral("Golf")), "GOLF", false,
         true},
        {"null text is empty", T::Text, fb::Value(), "x", true, false},
        {"text 17 contains 7", T::Text, fb::Value(QStringLiteral("17")), "7", true, true},
        {"integer 7", T::Int32, fb::Value(7), "7", true, true},
        {"integer 17 is not 7", T::Int32, fb::Value(17), "7", true, false},
        {"big integer", T::Int64, fb::Value(static_cast<int64_t>(120000)), "120000", false, true},
        {"small integer never", T::Int16, fb::Value(7), "7", true, false},
        {"float by comma", T::Double, fb::Value(12.5), "12,5", true, true},
        {"float with zero", T::Double, fb::Value(12.5), "12,50", true, true},
        {"float by point is no number", T::Double, fb::Value(12.5), "12.5", true, false},
        {"float term no number", T::Double, fb::Value(12.5), "zwölf", true, false},
        {"float null", T::Double, fb::Value(), "0", true, false},
        {"date short format", T::Date, fb::Value(QDate(2024, 2, 1)), "01.02.2024", true, true},
        {"date needs two digits", T::Date, fb::Value(QDate(2024, 2, 1)), "1.2.2024", true, false},
        {"timestamp by its date", T::Timestamp, fb::Value(zeitpunkt), "01.02.2024", true, true},
        {"date null", T::Date, fb::Value(), "", true, false},
        {"time never", T::Time, fb::Value(QTime(13, 45)), "13:45", true, false},
        {"memo never", T::TextBlob, fb::Value(QStringLiteral("golf")), "golf", true, false},
    };
    for (const auto& f : faelle) {
        // Names the row of the table in a failure message, as all rows share one check.
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(FeldwertPasst(feld(f.typ), f.wert, QString::fromUtf8(f.begriff), f.teilstring),
                  f.passt);
    }
}

} // namespace
