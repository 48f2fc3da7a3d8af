// The settings as data: the stored colour encoding, the size drop-downs'
// texts, the keys of an interval field and the lookup lists' statements.

#include "settings/Einstellungen.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourCoding, StoredValuesReadAsTheOldPlatformWroteThem) {
    struct Fall {
        uint32_t gespeichert;
        QColor farbe;
    };
    const Fall faelle[] = {
        {0x0000FF, QColor(255, 0, 0)},       // red in the low byte
        {0xFF0000, QColor(0, 0, 255)},       // blue in the third
        {0x800000, QColor(0, 0, 128)},       // navy, the info line's default
        {0xE1FFFF, QColor(255, 255, 225)},   // light yellow
        {0x030201, QColor(1, 2, 3)},         // each byte its own channel
        {0xFF000005, QColor(255, 255, 255)}, // system colour "window"
        {0xFF000008, QColor(0, 0, 0)},       // system colour "window text"
        {0x80000018, QColor(255, 255, 225)}, // older system colour "info background"
        {0xFF0000FE, QColor(0, 0, 0)},       // an unknown system colour
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(FarbeAusGespeichert(static_cast<int32_t>(f.gespeichert)), f.farbe)
            << std::hex << f.gespeichert;
}

TEST(ColourCoding, ChosenColoursAreStoredRedInTheLowByte) {
    EXPECT_EQ(FarbeZumSpeichern(QColor(255, 0, 0)), 0x0000FF);
    EXPECT_EQ(FarbeZumSpeichern(QColor(0, 0, 255)), 0xFF0000);
    EXPECT_EQ(FarbeZumSpeichern(QColor(1, 2, 3)), 0x030201);
    // A colour of another colour model is stored by its RGB value.
    EXPECT_EQ(FarbeZumSpeichern(QColor::fromHsv(0, 255, 255)), 0x0000FF);
    for (const int32_t wert : {0x000000, 0xFFFFFF, 0x123456, 0xE1FFFF})
        EXPECT_EQ(FarbeZumSpeichern(FarbeAusGespeichert(wert)), wert);
}

TEST(FontSize, TheChosenTextAsNumberAndEightForAnythingElse) {
    const std::pair<const char*, int> faelle[] = {{"8", 8}, {"10", 10}, {"12", 12},   {" 12 ", 12},
                                                  {"9", 9}, {"", 8},    {"zwölf", 8}, {"12pt", 8}};
    for (const auto& [text, groesse] : faelle)
        EXPECT_EQ(SchriftgroesseAusText(QString::fromUtf8(text)), groesse) << text;
}

TEST(Intervallfeld, TakesDigitsAndTheWorkstationsSeparatorsOnly) {
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    for (const char c : QByteArray("0123456789,."))
        EXPECT_TRUE(IntervallzeichenErlaubt(QLatin1Char(c), deutsch)) << c;
    for (const char c : QByteArray("aZ-+ e/'"))
        EXPECT_FALSE(IntervallzeichenErlaubt(QLatin1Char(c), deutsch)) << c;
    // Another workstation's separators: the Swiss thousands apostrophe.
    const QLocale schweiz(QLocale::German, QLocale::Switzerland);
    EXPECT_TRUE(IntervallzeichenErlaubt(schweiz.groupSeparator().at(0), schweiz));
    EXPECT_FALSE(IntervallzeichenErlaubt(QLatin1Char(','), schweiz));
}

TEST(Nachschlagelisten, EachChoiceOpensItsTableOrderedByItsColumn) {
    const auto& t = Nachschlagetabellen();
    QStringList sql;
    for (const Nachschlagetabelle& n : t)
        sql << QString::fromUtf8(n.eintrag) + QStringLiteral(": ") + NachschlagelisteSql(n);
    EXPECT_EQ(sql, QStringList({
                       "Gruppe: SELECT * FROM N_GRUPPEN ORDER BY Gruppe",
                       "Standort: SELECT * FROM N_STANDORTE ORDER BY Standort",
                       "Kostenstelle: SELECT * FROM N_KOSTENSTELLEN ORDER BY Kostenstelle",
                       "Gruppe (Fahrer): SELECT * FROM N_GRUPPEN_FAHRER ORDER BY Gruppe",
                       "Leasinggesellschaft: SELECT * FROM N_LEASINGGESELLSCHAFTEN ORDER BY "
                       "Leasinggesellschaft",
                       "Reifentyp: SELECT * FROM N_REIFENTYP ORDER BY Reifentyp",
                   }));
}

} // namespace
