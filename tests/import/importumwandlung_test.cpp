// The conversions of fixed-width fields and the product-group mapping,
// without a database.

#include "import/Importkonfiguration.h"
#include "import/Tankdatenimport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Zahlfall {
    const char* text;
    int stellen;
    const char* erwartet;
};

TEST(ImportZahlUmwandeln, ImplicitDecimals) {
    const std::vector<Zahlfall> faelle = {
        {"1234", 2, "12,34"},
        {"001250", 2, "12,50"},
        {"12.5", 2, "12,5"}, // the first point is a decimal comma
        {"12,00", 2, ",12"}, // trailing zeros vanish, the decimals are implied again
        {"12", 2, ",12"},
        {"0012345", 0, "12345"},
        {"-1250", 2, "-12,50"},
        {"1.234.5", 2, "FE"}, // only the first point becomes a comma
        {"abc", 2, "FE"},
        {"", 2, "FE"},
        // Fewer digits than decimals are leading zeros: 000005 is 0,05.
        {"000005", 2, ",05"},
        {"-5", 2, "-,05"},
        {"7", 3, ",007"},
    };
    for (const Zahlfall& f : faelle)
        EXPECT_EQ(ImportZahlUmwandeln(QString::fromUtf8(f.text), f.stellen),
                  QString::fromUtf8(f.erwartet))
            << f.text << " mit " << f.stellen << " Stellen";
}

struct Datumsfall {
    const char* text;
    const char* format;
    const char* erwartet;
};

TEST(ImportDatumUmwandeln, AllLayoutsAndErrorCases) {
    const std::vector<Datumsfall> faelle = {
        {"20241231", "YYYYMMTT", "31.12.2024"},
        {"31.12.2024", "TT.MM.YYYY", "31.12.2024"},
        {"241231", "YYMMTT", "31.12.2024"},
        {"311224", "TTMMYY", "31.12.2024"},
        {"12312024", "MMTTYYYY", "31.12.2024"},
        {"31122024", "TTMMYYYY", "31.12.2024"},
        {"2024.12.31", "YYYY.MM.TT", "31.12.2024"},
        {"12.31.2024", "MM.TT.YYYY", "31.12.2024"},
        {"311224", "ttmmyy", "31.12.2024"}, // the layout name ignores letter case
        {"300224", "TTMMYY", "DF"},         // no 30th of February
        {"290224", "TTMMYY", "29.02.2024"},
        {"", "TTMMYY", "DF"},
        {"311224", "DDMMYY", "DF"}, // unknown layout
        {"3x1224", "TTMMYY", "DF"},
        {"3112", "TTMMYY", "DF"}, // the year is missing, not the year 20
        {"31122", "TTMMYY", "DF"},
        {"3112  ", "TTMMYY", "DF"}, // blank-padded: no year either
        {"3112 4", "TTMMYY", "DF"},
        {" 11224", "TTMMYY", "DF"},
        {"2024  31", "YYYYMMTT", "DF"},
        {"31121899", "TTMMYYYY", "DF"}, // the year 1899 means no date
        {"01011900", "TTMMYYYY", "01.01.1900"},
    };
    for (const Datumsfall& f : faelle)
        EXPECT_EQ(ImportDatumUmwandeln(QString::fromUtf8(f.text), QString::fromUtf8(f.format)),
                  QString::fromUtf8(f.erwartet))
            << f.text << " als " << f.format;
}

TEST(FeldpositionLesen, StartAndLength) {
    const std::vector<std::tuple<const char*, int, int>> faelle = {
        {"10,5", 10, 5}, {"1,30", 1, 30}, {"0,4", 0, 4}, {"10", -1, -1},    {"a,5", -1, -1},
        {"3,x", -1, -1}, {",5", -1, -1},  {"", -1, -1},  {"3,4,5", -1, -1}, // the length would be
                                                                            // "4,5"
    };
    for (const auto& [text, beginn, laenge] : faelle) {
        const Feldposition p = FeldpositionLesen(QString::fromUtf8(text));
        EXPECT_EQ(p.beginn, beginn) << text;
        EXPECT_EQ(p.laenge, laenge) << text;
    }
}

TEST(CostAssignment, FirstEqualProductGroupWithAValidNumber) {
    ImportKonfiguration k;
    k.kostenartNamen[0] = QStringLiteral("Benzin");
    k.kostenartNamen[1] = QStringLiteral("Diesel");
    k.kostenartNamen[3] = QStringLiteral("Reparatur");
    k.warengruppen = {{"10", "2"}, {"20", "21"}, {"10", "1"}, {"30", "x"}, {"40", "4"}};

    const std::vector<std::tuple<const char*, bool, int, const char*>> faelle = {
        {"10", true, 2, "Diesel"},                          // listed twice: the first wins
        {"40", true, 4, "Reparatur"}, {"20", false, 0, ""}, // number outside 1..20
        {"30", false, 0, ""},                               // no number
        {"50", false, 0, ""},                               // not listed
        {"4", false, 0, ""},                                // keys are compared exactly
        {"", false, 0, ""},
    };
    for (const auto& [gruppe, ok, nummer, name] : faelle) {
        const Kostenzuordnung z = k.kostenartZuordnen(QString::fromUtf8(gruppe));
        EXPECT_EQ(z.ok, ok) << gruppe;
        EXPECT_EQ(z.nummer, nummer) << gruppe;
        EXPECT_EQ(z.name.toStdString(), std::string(name)) << gruppe;
    }
}

TEST(ImportdateiText, TheStatementsEncodings) {
    const QString erwartet = QStringLiteral("Wäsche Straße");
    // Windows-1252, UTF-8 without and with byte-order mark, UTF-16 with mark.
    EXPECT_EQ(ImportdateiText(QByteArray("W\xE4sche Stra\xDF"
                                         "e")),
              erwartet);
    EXPECT_EQ(ImportdateiText(erwartet.toUtf8()), erwartet);
    EXPECT_EQ(ImportdateiText(QByteArray("\xEF\xBB\xBF") + erwartet.toUtf8()), erwartet);
    QByteArray utf16("\xFF\xFE");
    for (QChar c : erwartet) {
        utf16 += static_cast<char>(c.unicode() & 0xFF);
        utf16 += static_cast<char>(c.unicode() >> 8);
    }
    EXPECT_EQ(ImportdateiText(utf16), erwartet);

    // UTF-16 without a mark cannot be told from binary data: refused.
    QString grund;
    utf16.remove(0, 2);
    EXPECT_FALSE(ImportdateiText(utf16, &grund).has_value());
    EXPECT_TRUE(grund.contains(QStringLiteral("UTF-16"))) << grund.toStdString();
}

} // namespace
