#include "base/Format.h"
#include "fb/Win1252.h"

#include <gtest/gtest.h>

TEST(Format, DatesReadAndWritten) {
    const std::pair<const char*, QDate> gut[] = {
        {"01.02.2024", QDate(2024, 2, 1)},    {"1.2.2024", QDate(2024, 2, 1)},
        {" 29.02.2024 ", QDate(2024, 2, 29)}, {"31.12.99", QDate(1999, 12, 31)},
        {"5.6.07", QDate(2007, 6, 5)},
    };
    for (const auto& [t, d] : gut) {
        ASSERT_TRUE(DatumAusText(t)) << t;
        EXPECT_EQ(*DatumAusText(t), d) << t;
    }
    for (const char* t : {"", "29.02.2023", "2024-02-01", "1.2.", "01.13.2024", "1.2.2024x",
                          "32.01.2024", "1/2/2024", "01.02.024"})
        EXPECT_FALSE(DatumAusText(t)) << t;
    EXPECT_EQ(KurzesDatum(QDate(2024, 2, 1)), "01.02.2024");
    EXPECT_EQ(KurzesDatum(QDate()), "");
    // Short dates as Qt writes "dd.MM.yyyy", also for years of fewer or
    // more than four digits and before year 1.
    for (const QDate& d :
         {QDate(1, 1, 1), QDate(5, 3, 9), QDate(999, 12, 31), QDate(1899, 12, 30),
          QDate(2000, 2, 29), QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-44, 3, 15)})
        EXPECT_EQ(KurzesDatum(d), d.toString(QStringLiteral("dd.MM.yyyy"))) << d.toJulianDay();
}

TEST(Format, NumbersWithDecimalComma) {
    const std::pair<const char*, double> gut[] = {{"12,5", 12.5},  {"-3", -3},  {" 7 ", 7},
                                                  {"1,5E3", 1500}, {",5", 0.5}, {"+2,", 2}};
    for (const auto& [t, d] : gut) {
        ASSERT_TRUE(ZahlAusText(t)) << t;
        EXPECT_DOUBLE_EQ(*ZahlAusText(t), d) << t;
    }
    for (const char* t : {"12.5", "", "1.234,5", "abc", "1,2,3", "--1", "1e"})
        EXPECT_FALSE(IstZahl(t)) << t;
    EXPECT_EQ(GanzzahlAusText(" 120000"), 120000);
    EXPECT_FALSE(GanzzahlAusText("12,0"));
    EXPECT_EQ(ZahlAlsText(1234.565, 2), "1.234,57");
    EXPECT_EQ(ZahlAlsText(-0.5, 1, false), "-0,5");
    EXPECT_EQ(ZahlAlsText(1234.45, 1), "1.234,5");
    EXPECT_EQ(Monatsname(3), QString::fromUtf8("März"));
}

// Quantities are rounded once, half up on their decimal value (the number as
// entered, not its binary neighbour): a value below a half stays below it, a
// half goes up, and text and number agree.
TEST(Format, QuantitiesRoundedOnceHalfUpOnTheirDecimalValue) {
    struct Fall {
        double wert;
        int stellen;
        double zahl;
        const char* text;
    };
    const Fall faelle[] = {
        {5.40496, 2, 5.40, "5,40"},
        {5.405, 2, 5.41, "5,41"},
        {2.00049, 3, 2.0, "2,000"},
        {-5.40496, 2, -5.40, "-5,40"},
        {12.5, 0, 13.0, "13"},
        {0.0, 2, 0.0, "0,00"},
        {1234.5678, 2, 1234.57, "1234,57"},
        // Halves whose binary value lies just below them.
        {860.85, 1, 860.9, "860,9"},
        {0.15, 1, 0.2, "0,2"},
        {2.675, 2, 2.68, "2,68"},
        {1.005, 2, 1.01, "1,01"},
        {-0.15, 1, -0.2, "-0,2"},
        {0.5, 0, 1.0, "1"},
        // Below the half in its decimals too.
        {860.8499999999999, 1, 860.8, "860,8"},
        {0.1499, 1, 0.1, "0,1"},
        {-0.04, 1, 0.0, "0,0"},
        {999.95, 1, 1000.0, "1000,0"},
    };
    for (const Fall& f : faelle) {
        EXPECT_DOUBLE_EQ(ZahlGerundet(f.wert, f.stellen), f.zahl) << f.wert;
        EXPECT_EQ(ZahlAlsText(f.wert, f.stellen, false), f.text) << f.wert;
    }
}

TEST(Win1252, RoundTripAndUnrepresentable) {
    const QString text = QString::fromUtf8("Größe € „x“ – ß Ä");
    EXPECT_TRUE(win1252::canEncode(text));
    EXPECT_EQ(win1252::decode(win1252::encode(text)), text);
    EXPECT_EQ(win1252::encode(QString::fromUtf8("Ä")), QByteArray("\xc4"));
    EXPECT_EQ(win1252::encode(QString::fromUtf8("€")), QByteArray("\x80"));
    const QString fremd = QString::fromUtf8("Łódź 🚗");
    EXPECT_FALSE(win1252::canEncode(fremd));
    // Each unrepresentable character becomes one "?", even the car, which takes two UTF-16 units
    // in the QString. The literal is split because "d" would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(win1252::encode(fremd), QByteArray("?\xf3"
                                                 "d? ?"));
}
