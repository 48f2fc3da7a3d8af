// Slot values as the vehicle save rule sees them: normal forms, the first
// invalid slot stops the save with message 2 or 3.

#include "base/Format.h"
#include "base/Meldungen.h"
#include "duedates/Terminverwaltung.h"
#include "support/SkriptDialogdienst.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Table row shared by the two normalising tests. This part covers the static helpers that clean
// and read slot texts: ZahlNormalisieren and DatumNormalisieren rewrite a single text in place,
// and TerminwertePruefen applies such rules to all slots and reports the first bad one. The
// termine functions read a value or a column name without changing it. None of this needs a
// database; where a message is expected, a scripted dialogue records it.
struct Normalform {
    const char* eingabe;
    bool gueltig;
    const char* ergebnis; // text afterwards (unchanged when invalid)
};

TEST(DueDateValues, NormalisingANumberWritesValidNumbersPlainAndLeavesOthers) {
    // Blank input is valid and becomes empty. Leading zeros, a plus sign and outer blanks go, but
    // grouping such as 15.000 or 15 000 is refused instead of being read as fifteen thousand.
    // 2147483647 is the largest value taken; one more is refused and stays as typed.
    const Normalform faelle[] = {
        {"", true, ""},
        {"   ", true, ""},
        {"015000", true, "15000"},
        {"0150", true, "150"},
        {" +42 ", true, "42"},
        {"-7", true, "-7"},
        {"2147483647", true, "2147483647"},
        {"2147483648", false, "2147483648"},
        {"15.000", false, "15.000"},
        {"1,5", false, "1,5"},
        {"15 000", false, "15 000"},
        {"15.03.2025", false, "15.03.2025"},
        {"km", false, "km"},
    };
    for (const auto& f : faelle) {
        QString text = QString::fromUtf8(f.eingabe);
        EXPECT_EQ(Terminverwaltung::ZahlNormalisieren(text), f.gueltig) << f.eingabe;
        EXPECT_EQ(text, QString::fromUtf8(f.ergebnis)) << f.eingabe;
    }
}

TEST(DueDateValues, NormalisingADateWritesTheShortDateAndLeavesOthers) {
    // The day has to exist: 29.02.2024 passes, 29.02.2025 does not and is not clamped to the 28th.
    // A missing year or the ISO order is refused as well.
    const Normalform faelle[] = {
        {"", true, ""},
        {"  ", true, ""},
        {"1.2.2025", true, "01.02.2025"},
        {" 15.03.2025 ", true, "15.03.2025"},
        {"29.02.2024", true, "29.02.2024"},
        {"29.02.2025", false, "29.02.2025"},
        {"31.04.2025", false, "31.04.2025"},
        {"2025-03-15", false, "2025-03-15"},
        {"15.03.", false, "15.03."},
        {"15000", false, "15000"},
    };
    for (const auto& f : faelle) {
        // A fresh copy per case, because the call changes its argument.
        QString text = QString::fromUtf8(f.eingabe);
        EXPECT_EQ(Terminverwaltung::DatumNormalisieren(text), f.gueltig) << f.eingabe;
        EXPECT_EQ(text, QString::fromUtf8(f.ergebnis)) << f.eingabe;
    }
}

TEST(DueDateValues, ValidSlotsAreNormalisedOnSaving) {
    SkriptDialogdienst dlg;
    Slottexte werte;
    // The array index is the slot number less one: 0 and 24 are slots 1 and 25, the ends of the
    // odometer range, 25 and 49 are slots 26 and 50, the ends of the date range.
    werte[0] = "015000";
    werte[24] = " 7 ";
    werte[25] = "1.2.2025";
    werte[49] = "31.12.2026";
    ASSERT_TRUE(Terminverwaltung::TerminwertePruefen(werte, dlg));
    EXPECT_EQ(werte[0], "15000");
    EXPECT_EQ(werte[24], "7");
    EXPECT_EQ(werte[25], "01.02.2025");
    EXPECT_EQ(werte[49], "31.12.2026");
    // Slots never filled in pass the check and stay empty.
    EXPECT_TRUE(werte[1].isEmpty());
    EXPECT_TRUE(dlg.gezeigt.isEmpty());
}

TEST(DueDateValues, TheFirstInvalidSlotEndsTheCheckWithItsMessage) {
    struct Fall {
        int slot;
        const char* wert;
        int meldung;
    };
    // The kind follows the slot number here: a number in a date slot is
    // as wrong as a date in an odometer slot.
    const Fall faelle[] = {
        {3, "15.000", 2},      {1, "15.03.2025", 2}, {25, "12a", 2},
        {26, "31.02.2025", 3}, {27, "15000", 3},     {50, "Ende 2026", 3},
    };
    for (const auto& f : faelle) {
        SkriptDialogdienst dlg;
        Slottexte werte;
        // All other slots stay empty and therefore valid, so the single message can only come from
        // this one.
        werte[f.slot - 1] = QString::fromUtf8(f.wert);
        ASSERT_FALSE(Terminverwaltung::TerminwertePruefen(werte, dlg)) << f.slot;
        ASSERT_EQ(dlg.gezeigt.size(), 1) << f.slot;
        EXPECT_EQ(dlg.gezeigt[0].art, MeldungsArt::Fehler);
        EXPECT_EQ(dlg.gezeigt[0].text, Meldung(f.meldung));
        EXPECT_EQ(werte[f.slot - 1], QString::fromUtf8(f.wert)) << "ungültiger Wert verändert";
    }
}

TEST(DueDateValues, AfterTheFirstErrorNoFurtherSlotIsTouched) {
    SkriptDialogdienst dlg;
    Slottexte werte;
    werte[1] = "kaputt";      // slot 2: stops here
    werte[9] = "00100";       // slot 10: would be normalised
    werte[29] = "kein Datum"; // slot 30: would give message 3
    EXPECT_FALSE(Terminverwaltung::TerminwertePruefen(werte, dlg));
    // Comparing the whole list also proves that slot 30 did not add its message 3.
    EXPECT_EQ(dlg.texte(), QStringList{Meldung(2)});
    EXPECT_EQ(werte[9], "00100");
}

// Slot values in their normal form are read without the general parsers;
// both ways must agree on every text.
TEST(DueDateValues, SlotValuesAreReadLikeTheGermanFormats) {
    // No results are listed, since the general parsers supply them. The texts probe the edges of
    // the normal form: a letter O in place of a zero, digits from other scripts, a short year, day
    // or month zero, and numbers around the 32-bit limit.
    const char* texte[] = {
        "15.03.2025", "29.02.2024", "29.02.2025", "31.04.2025", "00.01.2025", "01.00.2025",
        "01.13.2025", "01.01.0000", "01.01.0001", "31.12.9999", "1.3.2025",   "15.03.25",
        "15.3.2025 ", "15-03-2025", "15.03.2O25", "0",          "000000000",  "015000",
        "999999999",  "1234567890", "2147483647", "2147483648", "-1",         "+5",
        " 7",         "1 000",      "",           "12a",        "١٢٣",        "15.03.２０２５",
    };
    for (const char* t : texte) {
        const QString text = QString::fromUtf8(t);
        EXPECT_EQ(termine::Datumswert(text), DatumAusText(text)) << t;
        const auto ganz = GanzzahlAusText(text);
        // The value is looked at only if there is one. 2147483648 is one above INT_MAX, so KmWert
        // has to return nothing for it.
        const bool in32Bit = ganz && *ganz >= INT_MIN && *ganz <= INT_MAX;
        EXPECT_EQ(termine::KmWert(text).has_value(), in32Bit) << t;
        if (in32Bit) {
            EXPECT_EQ(*termine::KmWert(text), *ganz) << t;
        }
    }
}

TEST(DueDateValues, RemovingAMarkerTakesOnlyOneLeadingMarker) {
    // A marker counts only as the first character, and just one is taken: "**1" keeps its second
    // star, "1*" stays whole.
    const std::pair<const char*, const char*> faelle[] = {
        {"*60000", "60000"}, {"!15.03.2025", "15.03.2025"},
        {"60000", "60000"},  {"**1", "*1"},
        {"1*", "1*"},        {"", ""},
    };
    for (const auto& [ein, aus] : faelle)
        EXPECT_EQ(Terminverwaltung::MarkeEntfernen(ein), QString::fromUtf8(aus)) << ein;
}

TEST(DueDateValues, OnlyTERMIN1ToTERMIN50AreSlotColumns) {
    // 0 stands for "no slot". Upper and lower case are equal, but the number must be written
    // plainly: a leading zero, a trailing blank or anything after the digits makes the name
    // invalid, which also keeps out "TERMIN1=1,X".
    const std::pair<const char*, int> faelle[] = {
        {"TERMIN1", 1},  {"termin27", 27},   {"Termin50", 50}, {"TERMIN0", 0},
        {"TERMIN51", 0}, {"TERMIN07", 0},    {"TERMIN", 0},    {"TERMIN1 ", 0},
        {"KMSTAND", 0},  {"TERMIN1=1,X", 0}, {"TERMIN-1", 0},
    };
    for (const auto& [name, slot] : faelle)
        EXPECT_EQ(termine::Slotnummer(name), slot) << name;
}

} // namespace
