// The help text's RTF: each feature survives writing and reading, what
// WordPad and LibreOffice write is understood, and no input, however cut
// short or hostile, crashes, hangs or eats memory.

#include "help/Rtfdokument.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Documents are built with two small helpers and compared through a compact text form that shows
// list kind, formatting and run boundaries. One parametrised suite writes a document and reads it
// back, a second feeds raw RTF or plain text to the reader and compares the description. A third
// takes damaged or extreme input and checks only time and text length. The plain tests at the end
// pin down exact results for deep nesting and huge numbers, then damage a written document step by
// step.
RtfLauf lauf(const char* text, bool fett = false, bool kursiv = false, bool unter = false,
             int halbpunkte = 24) {
    return RtfLauf{.text = QString::fromUtf8(text),
                   .fett = fett,
                   .kursiv = kursiv,
                   .unterstrichen = unter,
                   .halbpunkte = halbpunkte};
}

// An empty list of runs is allowed and gives an empty paragraph, which the Paragraphs case relies
// on.
RtfAbsatz absatz(std::vector<RtfLauf> l, RtfListe liste = RtfListe::Keine) {
    return RtfAbsatz{.laeufe = std::move(l), .liste = liste};
}

// A bold run "fett" of 24 half-points outside a list becomes "[0]<b24>fett" and a line end. The
// number in brackets is the enum value of RtfListe: the expected strings below count on 0 for no
// list, 1 for bullets and 2 for numbers, so reordering the enum breaks them. Each run gets its own
// marker, so text split into more runs than expected fails even if it looks the same.
std::string beschreiben(const RtfDokument& d) {
    std::string s;
    for (const RtfAbsatz& a : d.absaetze) {
        s += "[" + std::to_string(static_cast<int>(a.liste)) + "]";
        for (const RtfLauf& l : a.laeufe)
            s += "<" + std::string(l.fett ? "b" : "") + (l.kursiv ? "i" : "") +
                 (l.unterstrichen ? "u" : "") + std::to_string(l.halbpunkte) + ">" +
                 l.text.toStdString();
        s += "\n";
    }
    return s;
}

struct Rundfall {
    // Becomes part of the gtest name, so it must be unique within the suite and hold only letters
    // and digits.
    const char* name;
    RtfDokument dok;
};

class RtfRoundTrip : public ::testing::TestWithParam<Rundfall> {};

// Comparing descriptions makes a failure readable, but a property that beschreiben leaves out is
// not checked here.
TEST_P(RtfRoundTrip, WrittenAndReadBackUnchanged) {
    const RtfDokument& d = GetParam().dok;
    // The cast in the loop below matters where char is signed: a byte such as 0xE4 would be
    // negative there and pass the comparison.
    const QByteArray rtf = rtfSchreiben(d);
    // The file itself is plain ASCII: umlauts travel as \uN.
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << rtf.toStdString();
    const RtfDokument zurueck = rtfLesen(rtf);
    EXPECT_EQ(beschreiben(zurueck), beschreiben(d)) << rtf.toStdString();
}

// The outer braces of each document build the RtfDokument, the inner ones its paragraphs.
// RtfCharacters holds a literal "\par", which would split the paragraph if the writer did not
// escape the backslash. The car in OutsideTheBasicPlane, U+1F697, is two UTF-16 units in a
// QString, D83D and DE97, and both must come back in order.
INSTANTIATE_TEST_SUITE_P(
    Features, RtfRoundTrip,
    ::testing::Values(
        Rundfall{"Paragraphs",
                 {{absatz({lauf("Erster Absatz")}), absatz({}), absatz({lauf("Dritter")})}}},
        Rundfall{"Bold", {{absatz({lauf("vor "), lauf("fett", true), lauf(" nach")})}}},
        Rundfall{"Italic", {{absatz({lauf("kursiv", false, true)})}}},
        Rundfall{"Underline", {{absatz({lauf("unter", false, false, true)})}}},
        Rundfall{"AllAtOnce", {{absatz({lauf("alles", true, true, true, 36)})}}},
        Rundfall{"FontSizes",
                 {{absatz({lauf("Titel", true, false, false, 40)}),
                   absatz({lauf("klein", false, false, false, 16)})}}},
        Rundfall{"Umlauts", {{absatz({lauf("Größe, Übung, Fuß, Ärger – „Zitat“ €")})}}},
        Rundfall{"RtfCharacters", {{absatz({lauf("a\\b {c} \\par d")})}}},
        Rundfall{"LineBreakAndTab", {{absatz({lauf("Zeile 1\nZeile 2\tmit Tab")})}}},
        Rundfall{"Bullets",
                 {{absatz({lauf("Liste:")}), absatz({lauf("eins")}, RtfListe::Punkte),
                   absatz({lauf("zwei", true)}, RtfListe::Punkte), absatz({lauf("danach")})}}},
        Rundfall{"Numbers",
                 {{absatz({lauf("Schritt eins")}, RtfListe::Nummern),
                   absatz({lauf("Schritt zwei")}, RtfListe::Nummern),
                   absatz({lauf("Schritt drei")}, RtfListe::Nummern)}}},
        Rundfall{"BulletsThenNumbers",
                 {{absatz({lauf("Punkt")}, RtfListe::Punkte),
                   absatz({lauf("Nummer")}, RtfListe::Nummern)}}},
        Rundfall{"OutsideTheBasicPlane", {{absatz({lauf("Auto \xF0\x9F\x9A\x97 fährt")})}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Lesefall {
    const char* name;
    const char* rtf;
    // UTF-8 text in the notation of beschreiben.
    const char* erwartet;
};

class RtfReader : public ::testing::TestWithParam<Lesefall> {};

TEST_P(RtfReader, ReadsAsEditorsWriteIt) {
    // The length is taken up to the first NUL, so a case with NUL bytes belongs in the hostile
    // suite, whose input carries its own length.
    const RtfDokument d = rtfLesen(QByteArray(GetParam().rtf));
    EXPECT_EQ(beschreiben(d), GetParam().erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Input, RtfReader,
    ::testing::Values(
        Lesefall{"HexUmlauts", R"({\rtf1\ansi\ansicpg1252 Gr\'f6\'dfe \'c4\'d6\'dc\'80\par})",
                 "[0]<24>Größe ÄÖÜ€\n"},
        Lesefall{"UnicodeWithFallback", R"({\rtf1\uc1 F\u252?r \u-4064?x\uc2\u228\'e4\'e4 y\par})",
                 "[0]<24>Für \uF020x\u00E4 y\n"},
        Lesefall{"FallbackAsControlSymbol", R"({\rtf1 a\u246\'f6b\par})", "[0]<24>aöb\n"},
        Lesefall{
            "SkippedTables",
            R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}{\stylesheet{\s0 Normal;}}{\info{\title Titel}}Text\par})",
            "[0]<24>Text\n"},
        Lesefall{"UnknownStarredDestination",
                 R"({\rtf1 a{\*\unbekannt geheim {\b noch}}b{\*\generator Writer;}c\par})",
                 "[0]<24>abc\n"},
        Lesefall{"FieldShowsItsResult",
                 R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt Verweis}}\par})",
                 "[0]<24>Verweis\n"},
        Lesefall{"PictureSkipped", R"({\rtf1 a{\pict\pngblip 89504e47}b\par})", "[0]<24>ab\n"},
        Lesefall{"BinaryDataWithBraces", "{\\rtf1 a{\\pict\\bin4 }{\\}}b\\par}", "[0]<24>ab\n"},
        Lesefall{"FormattingEndsWithGroup", R"({\rtf1 {\b fett {\i beides}} normal\par})",
                 "[0]<b24>fett <bi24>beides<24> normal\n"},
        Lesefall{"ToggleOff", R"({\rtf1\b a\b0 b\ul c\ulnone d\i e\i0\plain\fs32 f\par})",
                 "[0]<b24>a<24>b<u24>c<24>d<i24>e<32>f\n"},
        Lesefall{"WordPadBullets",
                 R"({\rtf1\ansi{\fonttbl{\f0 Calibri;}{\f1 Symbol;}}\viewkind4\uc1\pard Vorher\par
{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li720 Eins\par
{\pntext\f1\'B7\tab}Zwei\par
\pard Nachher\par})",
                 "[0]<24>Vorher\n[1]<24>Eins\n[1]<24>Zwei\n[0]<24>Nachher\n"},
        Lesefall{
            "WordPadNumbers",
            R"({\rtf1\pard{\pntext\f0 1.\tab}{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart1\pndec{\pntxta.}}\fi-360\li720 Eins\par{\pntext\f0 2.\tab}Zwei\par})",
            "[2]<24>Eins\n[2]<24>Zwei\n"},
        Lesefall{
            "LibreOfficeBullets",
            R"({\rtf1\ansi{\*\listtable{\list{\listlevel{\leveltext \'01\u8226 ?;}}}}\pard\plain \s0\ls1\li720\fi-360{\listtext\pard\plain \u8226\'95\tab}Eins\par\pard\plain \s0\ls1\li720\fi-360{\listtext\pard\plain \u8226\'95\tab}Zwei\par\pard\plain \s0 Ende\par})",
            "[1]<24>Eins\n[1]<24>Zwei\n[0]<24>Ende\n"},
        Lesefall{
            "LibreOfficeNumbers",
            R"({\rtf1\pard\plain\ls2{\listtext\pard\plain 1.\tab}Eins\par\pard\plain\ls2{\listtext\pard\plain 2.\tab}Zwei\par})",
            "[2]<24>Eins\n[2]<24>Zwei\n"},
        Lesefall{
            "SymbolsAndQuotes",
            R"({\rtf1 a\~b\emdash c\endash\ldblquote d\rdblquote\lquote e\rquote\bullet\-f\par})",
            "[0]<24>a\u00A0b\u2014c\u2013\u201Cd\u201D\u2018e\u2019\u2022f\n"},
        Lesefall{"LineEndsOfTheFileAreNoText", "{\\rtf1 ein\r\nWort\\par}", "[0]<24>einWort\n"},
        Lesefall{"LastParagraphWithoutPar", R"({\rtf1 a\par b})", "[0]<24>a\n[0]<24>b\n"},
        Lesefall{"PlainTextWithoutHeader", "Zeile eins\nZeile zwei\n",
                 "[0]<24>Zeile eins\n[0]<24>Zeile zwei\n"},
        Lesefall{"PlainTextInWindows1252", "K\xf6ln\r\n", "[0]<24>Köln\n"},
        Lesefall{"TextAfterTheRtfGroupIgnored", R"({\rtf1 a\par} Nachsatz)", "[0]<24>a\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of these is read without a crash, in a moment, to something small.
struct Feindfall {
    const char* name;
    QByteArray rtf;
};

QByteArray wiederholt(const char* teil, int n) {
    return QByteArray(teil).repeated(n);
}

class RtfHostile : public ::testing::TestWithParam<Feindfall> {};

// The time is checked only after the reader returns, so a true endless loop shows up as a test
// that does not finish.
TEST_P(RtfHostile, NeverCrashesOrHangs) {
    QElapsedTimer uhr;
    uhr.start();
    const RtfDokument d = rtfLesen(GetParam().rtf);
    EXPECT_LT(uhr.elapsed(), 2000);
    qsizetype zeichen = 0;
    for (const RtfAbsatz& a : d.absaetze)
        zeichen += a.text().size();
    // UTF-16 units of text against bytes of input: more text than bytes would mean that a huge
    // count had produced characters out of nothing.
    EXPECT_LE(zeichen, GetParam().rtf.size());
}

// DeepNesting opens a million groups in about 4 MB, which would exhaust the stack of a reader that
// recursed for each brace. The first number in HugeNumbers has twenty digits and does not fit into
// 64 bits. The cases beginning with "Ends" stop in the middle of a construct, where looking at the
// next byte would run past the input.
INSTANTIATE_TEST_SUITE_P(
    Input, RtfHostile,
    ::testing::Values(
        Feindfall{"DeepNesting", "{\\rtf1 " + wiederholt("{\\b ", 1'000'000) + "x"},
        Feindfall{"DeepNestingClosed",
                  "{\\rtf1 " + wiederholt("{", 200'000) + "x" + wiederholt("}", 200'000) + "}"},
        Feindfall{"ManyStrayCloses", "{\\rtf1 a" + wiederholt("}", 500'000) + "b"},
        Feindfall{
            "HugeNumbers",
            R"({\rtf1\fs99999999999999999999 a\uc99999999999\u99999999999 b\u-99999999999 c\bin99999999999999)"},
        Feindfall{"NegativeBin", R"({\rtf1\bin-5 abc\par})"},
        Feindfall{"EndsInsideControlWord", R"({\rtf1\b)"},
        Feindfall{"EndsAfterBackslash", "{\\rtf1 a\\"},
        Feindfall{"EndsInsideHex", R"({\rtf1 a\'f)"}, Feindfall{"EndsAfterStar", R"({\rtf1{\*)"},
        Feindfall{"LongControlWord", "{\\rtf1\\" + QByteArray(1'000'000, 'a') + " x}"},
        Feindfall{"LongNumber", "{\\rtf1\\fs" + QByteArray(1'000'000, '9') + " x}"},
        Feindfall{"ManyUnicodeFallbacks", "{\\rtf1\\uc10" + wiederholt("\\u252", 200'000) + "}"},
        Feindfall{"NulBytes", QByteArray("{\\rtf1 a\0b\0\\par}", 14)},
        Feindfall{"OnlyHeader", "{\\rtf"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parametrised suite runs as Input/RtfHostile, so these plain tests can share its name, but a
// filter on RtfHostile.* selects only them.
TEST(RtfHostile, DeepNestingKeepsTheTextAroundIt) {
    const QByteArray rtf =
        "{\\rtf1 vor" + wiederholt("{", 5000) + "tief" + wiederholt("}", 5000) + "nach\\par}";
    // Text 5000 groups deep is dropped, yet the braces around it must still be counted, or "nach"
    // would be lost as well.
    EXPECT_EQ(rtfLesen(rtf).text(), QStringLiteral("vornach"));
}

TEST(RtfHostile, HugeNumbersAreClamped) {
    const RtfDokument d = rtfLesen(R"({\rtf1\fs99999999999 a\fs-5 b\par})");
    ASSERT_EQ(d.absaetze.size(), 1u);
    // The change of size starts a second run; the ASSERTs keep the indexing below within bounds.
    ASSERT_EQ(d.absaetze[0].laeufe.size(), 2u);
    // Sizes are held between 2 and 3276 half-points: 99999999999 ends at the upper limit, -5 at
    // the lower.
    EXPECT_EQ(d.absaetze[0].laeufe[0].halbpunkte, 3276);
    EXPECT_EQ(d.absaetze[0].laeufe[1].halbpunkte, 2);
}

// Every prefix of a real document, and random bytes spliced into it.
TEST(RtfHostile, CutShortAndMangledDocuments) {
    // Mixes bold, italic, underline, a larger size, an umlaut and both list kinds, so the cuts and
    // changes hit many kinds of control words.
    RtfDokument d{{absatz({lauf("Überschrift", true, false, false, 32)}),
                   absatz({lauf("Schritt "), lauf("eins", false, true)}, RtfListe::Nummern),
                   absatz({lauf("Punkt ä", false, false, true)}, RtfListe::Punkte)}};
    const QByteArray rtf = rtfSchreiben(d);
    // Runs from the empty input up to and including the whole document.
    for (qsizetype n = 0; n <= rtf.size(); ++n)
        EXPECT_LE(rtfLesen(rtf.left(n)).text().size(), n);
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    QRandomGenerator zufall(4711);
    for (int k = 0; k < 2000; ++k) {
        // Each round starts from the undamaged text. Up to eight bytes are then overwritten, not
        // inserted, so the length stays the same.
        QByteArray m = rtf;
        for (int j = 0; j < 8; ++j)
            m[zufall.bounded(static_cast<int>(m.size()))] = static_cast<char>(zufall.bounded(256));
        EXPECT_LE(rtfLesen(m).text().size(), m.size());
    }
}

} // namespace
