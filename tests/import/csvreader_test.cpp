/*
 * Checks the CSV reader from a single line up to the command line tool. Text comes in as a string
 * or a file, is cut into source lines and then into values, and each value passes the OnAddValue
 * hook before it is stored. The result can be queried by column and line or copied into a grid,
 * where a second hook sees the cells. Separator, quote, trimming and hooks act during loading or
 * copying, so the tests set them first. Two ways of counting matter: errors and OnAddValue use the
 * index of the source line, while queries and the grid count only accepted lines, with the header
 * as 0.
 */
#include "import/CSVReader.h"
#include "support/TestUtil.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringConverter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <tuple>
#include <vector>

namespace {

QStringList werte(const TCSVReader& reader, int zeile) {
    return reader.lineValues(zeile);
}

// A short write also counts as failure, so no test goes on with half a file.
bool schreibe(const QString& pfad, const QByteArray& bytes) {
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One line with the settings it is read with. The trim flag belongs to the case because the same
// blanks are dropped or kept depending on it.
struct Zeilenfall {
    const char16_t* zeile;
    char16_t trenner;
    char16_t quote;
    bool trim;
    QStringList erwartet;
};

} // namespace

// One line each; the reader must give exactly these values.
TEST(CSVReaderLine, ValuesPerLine) {
    // The less obvious results, traced: "," gives one empty value, the one before the separator,
    // as nothing is added after a final one. Inside a quoted value a run of quotes shrinks to a
    // single one, so the four in the middle of "a""""b" leave a"b. In "a""",c the quote before the
    // comma belongs to such a run and ends nothing, so the value goes on to the end of the line as
    // a",c.
    const std::vector<Zeilenfall> faelle = {
        {u"a,b,c", ',', '"', true, {"a", "b", "c"}},
        {u"a,,c", ',', '"', true, {"a", "", "c"}},
        // no empty value after a final separator
        {u"a,b,", ',', '"', true, {"a", "b"}},
        {u",", ',', '"', true, {""}},
        // blanks before a value are skipped, blanks after it stay
        {u"  a ,b", ',', '"', true, {"a ", "b"}},
        {u"  a , b ", ',', '"', false, {"  a ", " b "}},
        // every blank after a separator is skipped, not only the first
        {u"a,  b", ',', '"', true, {"a", "b"}},
        {u"a,   b,    c", ',', '"', true, {"a", "b", "c"}},
        {u"a,  b", ',', '"', false, {"a", "  b"}},
        // a quoted value after several blanks is still quoted
        {u"a,   \"x,y\",z", ',', '"', true, {"a", "x,y", "z"}},
        {u"a;   \"b\"\"c\";  d", ';', '"', true, {"a", "b\"c", "d"}},
        // the whole line loses everything up to code 32, values only blanks
        {u"\t a,\tb \t", ',', '"', true, {"a", "\tb"}},
        // a non-breaking space is no blank
        {u"\u00A0a,b", ',', '"', true, {"\u00A0a", "b"}},
        {u"\"x\",z", ',', '"', true, {"x", "z"}},
        {u"\"x,y\",z", ',', '"', true, {"x,y", "z"}},
        {u"\"\",z", ',', '"', true, {"", "z"}},
        {u"\"a\"\"b\",c", ',', '"', true, {"a\"b", "c"}},
        {u"\"a\"\"\"\"b\",c", ',', '"', true, {"a\"b", "c"}},
        // a doubled quote before the closing quote is no end
        {u"\"a\"\"\",c", ',', '"', true, {"a\",c"}},
        // unterminated: the rest of the line
        {u"\"abc", ',', '"', true, {"abc"}},
        // a quote inside a quoted value ends it only before a separator
        {u"\"ab\"x,c", ',', '"', true, {"ab\"x,c"}},
        // a closing quote as last character, alone, doubled
        {u"\"a\"", ',', '"', true, {"a"}},
        {u"\"", ',', '"', true, {""}},
        {u"\"\"", ',', '"', true, {""}},
        {u"a,\"", ',', '"', true, {"a", ""}},
        // quotes inside a plain value are kept as they are
        {u"a\"\"b,c", ',', '"', true, {"a\"\"b", "c"}},
        // statements with decimal commas use the semicolon
        {u"12,50;\"Aral; Köln\";\"\";7", ';', '"', true, {"12,50", "Aral; Köln", "", "7"}},
        {u"'it''s',x", ',', '\'', true, {"it's", "x"}},
        // a blank as quote (no quote configured): trimming means never quoted
        {u"a, b c,d", ',', ' ', true, {"a", "b c", "d"}},
        {u"a\tb\t\tc", '\t', '"', true, {"a", "b", "", "c"}},
    };
    for (const Zeilenfall& f : faelle) {
        const QString zeile = QString::fromUtf16(f.zeile);
        SCOPED_TRACE(zeile.toStdString());
        // A new reader for each case, so no setting carries over from the one before.
        TCSVReader reader;
        reader.setCommaSeparator(QChar(f.trenner));
        reader.setQuoteDelimiter(QChar(f.quote));
        reader.setTrimBlanks(f.trim);
        reader.LoadFromString(zeile);
        ASSERT_EQ(reader.Linescount(), 1);
        EXPECT_EQ(reader.Errorcount(), 0);
        EXPECT_EQ(werte(reader, 0), f.erwartet);
    }
}

TEST(CSVReaderText, LineEndings) {
    // The five texts differ only in their line endings and must give the same three lines. CR LF
    // has to count as one ending, otherwise a blank line would appear between the rows and be
    // reported as an error. An ending after the last row opens no further line.
    const std::vector<std::pair<const char*, QString>> faelle = {
        {"LF", "K,B\n1,2\n3,4\n"},          {"CR", "K,B\r1,2\r3,4\r"},
        {"CR LF", "K,B\r\n1,2\r\n3,4\r\n"}, {"ohne letztes Zeilenende", "K,B\r\n1,2\r\n3,4"},
        {"gemischt", "K,B\r1,2\n3,4\r\n"},
    };
    for (const auto& [name, text] : faelle) {
        SCOPED_TRACE(name);
        TCSVReader reader;
        reader.LoadFromString(text);
        EXPECT_EQ(reader.sourceLines(), QStringList({"K,B", "1,2", "3,4"}));
        ASSERT_EQ(reader.Linescount(), 3);
        EXPECT_EQ(reader.Errorcount(), 0);
        EXPECT_EQ(werte(reader, 2), QStringList({"3", "4"}));
    }
}

// Blank lines (also CR CR and a line of control characters) are errors
// named by their source index and do not count as lines.
TEST(CSVReaderText, BlankLinesAreErrors) {
    const std::vector<std::tuple<QString, bool, QStringList>> faelle = {
        {"K,B\n\n1,2", true, {"Line 1"}},
        {"K,B\r\r1,2\r\n \t \r\n", true, {"Line 1", "Line 3"}},
        {"\nK,B\n1,2\n   ", false, {"Line 0", "Line 3"}},
    };
    for (const auto& [text, trim, fehler] : faelle) {
        SCOPED_TRACE(text.toStdString());
        TCSVReader reader;
        reader.setTrimBlanks(trim);
        reader.LoadFromString(text);
        EXPECT_EQ(reader.Linescount(), 2);
        EXPECT_EQ(reader.Errorcount(), fehler.size());
        EXPECT_EQ(reader.errors(), fehler);
        EXPECT_EQ(reader.GetValue(1, 1), "2");
    }
}

TEST(CSVReaderText, LoadingAgainReplacesLinesAndErrors) {
    TCSVReader reader;
    // The first text is longer, wider and has an error, so anything left over from it would show
    // after the second load.
    reader.LoadFromString(u"A,B\n\n1,2\n3,4\n");
    reader.LoadFromString(u"X\ny\n");
    EXPECT_EQ(reader.Linescount(), 2);
    EXPECT_EQ(reader.Errorcount(), 0);
    EXPECT_EQ(reader.Fieldnames(), QStringList({"X"}));
    // Column 1 existed only in the first text; its old value 2 must not come through.
    EXPECT_EQ(reader.GetValue(1, 1), "");
    EXPECT_EQ(reader.sourceLines(), QStringList({"X", "y"}));

    reader.Clear();
    EXPECT_EQ(reader.Linescount(), 0);
    // -1 stands for no header at all, as opposed to 0 for a header without values.
    EXPECT_EQ(reader.Fieldscount(), -1);
    EXPECT_FALSE(reader.Fieldnames().has_value());
    EXPECT_TRUE(reader.sourceLines().isEmpty());
}

TEST(CSVReaderQuery, GetValueAndFieldCount) {
    TCSVReader reader;
    EXPECT_EQ(reader.Fieldscount(), -1);
    EXPECT_EQ(reader.GetValue("Betrag", 1), "");
    // A text of blanks yields an error but no accepted line, so the reader still has no header.
    reader.LoadFromString(u"  \n");
    EXPECT_EQ(reader.Fieldscount(), -1);
    EXPECT_FALSE(reader.Fieldnames().has_value());

    // Two header names differ only in case. The search for BETRAG must stop at column 1 with 12.5
    // and not reach the x in column 2. The last line is shorter than the header on purpose.
    reader.LoadFromString(u"Kennzeichen,Betrag,betrag\nM-AB 1,12.5,x\nM-CD 2\n");
    EXPECT_EQ(reader.Fieldscount(), 3);
    EXPECT_EQ(reader.Fieldnames(), QStringList({"Kennzeichen", "Betrag", "betrag"}));
    // the first header value that matches ignoring case
    EXPECT_EQ(reader.GetValue("BETRAG", 1), "12.5");
    EXPECT_EQ(reader.GetValue("kennzeichen", 2), "M-CD 2");
    EXPECT_EQ(reader.GetValue("Betrag", 0), "Betrag");
    // missing value, line and column give empty text
    EXPECT_EQ(reader.GetValue("Betrag", 2), "");
    EXPECT_EQ(reader.GetValue("Betrag", 3), "");
    EXPECT_EQ(reader.GetValue("Menge", 1), "");
    EXPECT_EQ(reader.GetValue(0, 2), "M-CD 2");
    EXPECT_EQ(reader.GetValue(1, 2), "");
    EXPECT_EQ(reader.GetValue(-1, 1), "");
    EXPECT_EQ(reader.GetValue(0, -1), "");
}

TEST(CSVReaderFile, EncodingsGiveTheSameText) {
    // The comma in the quoted value and the decimal comma are plain data here, because the
    // separator is the semicolon. The letters outside ASCII are what a wrong decoding would spoil.
    const QString text = QStringLiteral("Straße;Menge\r\n\"Ölwechsel, Größe 5\";12,50 €\r\n");
    const QStringList erwartet = {"Ölwechsel, Größe 5", "12,50 €"};
    // Writes the byte order mark in front of the text; the reader has to recognise the encoding by
    // it.
    auto mitBom = [&](QStringConverter::Encoding enc) {
        QStringEncoder encoder(enc, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder(text));
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The Windows-1252 literal is split after \xDF because a hex escape takes all hex digits that
    // follow: the letter e would otherwise become part of the number.
    const std::vector<std::pair<const char*, QByteArray>> dateien = {
        {"utf8-bom.csv", mitBom(QStringConverter::Utf8)},
        {"utf16le.csv", mitBom(QStringConverter::Utf16LE)},
        {"utf16be.csv", mitBom(QStringConverter::Utf16BE)},
        // Windows-1252 without mark: 0x80 is the euro sign, not a control
        {"win1252.csv", QByteArray("Stra\xDF"
                                   "e;Menge\r\n\"\xD6lwechsel, Gr\xF6\xDF"
                                   "e 5\";12,50 \x80\r\n")},
    };
    for (const auto& [name, bytes] : dateien) {
        SCOPED_TRACE(name);
        const QString pfad = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(schreibe(pfad, bytes));
        TCSVReader reader;
        reader.setCommaSeparator(u';');
        reader.LoadFromFilename(pfad);
        ASSERT_EQ(reader.Linescount(), 2);
        // A byte order mark that was not removed would stick to the first name and show here.
        EXPECT_EQ(reader.Fieldnames(), QStringList({"Straße", "Menge"}));
        EXPECT_EQ(werte(reader, 1), erwartet);
    }

    // Without a mark the bytes are Windows-1252 even when they are UTF-8.
    const QString pfad = dir.filePath("utf8-ohne-bom.csv");
    // The two bytes are ä in UTF-8. Read one by one as Windows-1252, 0xC3 is Ã and 0xA4 is ¤.
    ASSERT_TRUE(schreibe(pfad, "\xC3\xA4"));
    TCSVReader reader;
    reader.LoadFromFilename(pfad);
    EXPECT_EQ(reader.GetValue(0, 0), QStringLiteral("Ã¤"));
}

TEST(CSVReaderFile, AnUnreadableFileKeepsTheContent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CsvGrid grid;
    TCSVReader reader;
    reader.setGrid(&grid);
    // The blank line is there so that the error list, too, has something to keep.
    reader.LoadFromString(u"A,B\n\n1,2\n");
    const QString fehlt = dir.filePath("fehlt.csv");
    try {
        reader.LoadFromFilename(fehlt);
        // FAIL() returns from the test, so the checks below run only after the expected exception.
        FAIL() << "kein Fehler";
    } catch (const CsvFileError& e) {
        const QString text = QString::fromStdString(e.what());
        EXPECT_TRUE(text.contains("kann nicht geöffnet werden")) << e.what();
        EXPECT_TRUE(text.contains(fehlt)) << e.what();
    }
    // Opening must fail before anything is cleared: source lines, accepted lines, errors and the
    // grid all still show the earlier text.
    EXPECT_EQ(reader.sourceLines(), QStringList({"A,B", "", "1,2"}));
    EXPECT_EQ(reader.Linescount(), 2);
    EXPECT_EQ(reader.errors(), QStringList({"Line 1"}));
    EXPECT_EQ(reader.GetValue("b", 1), "2");
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(1, 1), "2");
}

// A file larger than any statement is refused before it is read, and a
// device (which may never end) is not read at all.
TEST(CSVReaderFile, FileLargerThanTheLimitIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gross = dir.filePath("gross.csv");
    {
        QFile f(gross);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused.
        ASSERT_TRUE(f.resize(kGroessteImportdatei + 1)); // sparse: no time, no room
    }
    struct Fall {
        QString pfad;
        QString grund;
    };
    // A device such as /dev/zero reports size 0, so the size limit alone would let it through and
    // reading would not end. That is why it needs a check and a message of its own.
    for (const Fall& f :
         {Fall{gross, QStringLiteral("ist größer als 200 MB und wird nicht gelesen.")},
          Fall{QStringLiteral("/dev/zero"),
               QStringLiteral("ist keine gewöhnliche Datei, sondern ein Gerät, und wird nicht "
                              "gelesen.")}}) {
        SCOPED_TRACE(f.pfad.toStdString());
        TCSVReader reader;
        reader.LoadFromString(u"A,B\n1,2\n");
        try {
            reader.LoadFromFilename(f.pfad);
            FAIL() << "kein Fehler";
        } catch (const CsvFileError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("Die Importdatei \"%1\" %2").arg(f.pfad, f.grund));
        }
        // A refused file leaves the loaded text in place, like one that cannot be opened.
        EXPECT_EQ(reader.GetValue("B", 1), "2");
    }
}

TEST(CSVReaderEvent, OnAddValueChangesAndDiscardsValues) {
    struct Aufruf {
        int row, col;
        QString feld, wert;
    };
    std::vector<Aufruf> aufrufe;
    TCSVReader reader;
    // The hook gets the source index of the line, the place the value would take, counted from 1,
    // and the header name of that place. It may change the value through the reference or drop it
    // by setting add to false.
    reader.OnAddValue = [&](int row, int col, const QString& feld, QString& wert, bool& add) {
        // Recorded before the change, which is why the expected calls show klein and not GROSS.
        aufrufe.push_back({row, col, feld, wert});
        if (wert == "x")
            add = false;
        else if (wert == "klein")
            wert = "GROSS";
    };
    // The blank line still counts for row; dropping x moves the later
    // values one place left, so they get the column names of their new place.
    reader.LoadFromString(u"Nr,Name,Ort\n\n1,x,\"klein\",Ort2,zuviel\n");

    const std::vector<Aufruf> erwartet = {
        {0, 1, "", "Nr"},    {0, 2, "", "Name"},      {0, 3, "", "Ort"},     {2, 1, "Nr", "1"},
        {2, 2, "Name", "x"}, {2, 2, "Name", "klein"}, {2, 3, "Ort", "Ort2"}, {2, 4, "", "zuviel"},
    };
    ASSERT_EQ(aufrufe.size(), erwartet.size());
    for (size_t i = 0; i < erwartet.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(aufrufe[i].row, erwartet[i].row);
        EXPECT_EQ(aufrufe[i].col, erwartet[i].col);
        EXPECT_EQ(aufrufe[i].feld, erwartet[i].feld);
        EXPECT_EQ(aufrufe[i].wert, erwartet[i].wert);
    }
    EXPECT_EQ(werte(reader, 1), QStringList({"1", "GROSS", "Ort2", "zuviel"}));
    // The query by name follows the new place as well: the second stored value now answers to
    // Name.
    EXPECT_EQ(reader.GetValue("Name", 1), "GROSS");
}

TEST(CSVReaderEvent, HeaderDiscardedWhole) {
    TCSVReader reader;
    reader.OnAddValue = [](int row, int, const QString&, QString&, bool& add) { add = row > 0; };
    reader.LoadFromString(u"A,B\n1,2\n");
    // the header line is accepted without values
    EXPECT_EQ(reader.Linescount(), 2);
    // 0 and not -1, because the header line exists. Without names a search by name finds nothing,
    // while the values stay reachable by column number.
    EXPECT_EQ(reader.Fieldscount(), 0);
    EXPECT_EQ(reader.GetValue("A", 1), "");
    EXPECT_EQ(reader.GetValue(1, 1), "2");
}

TEST(CSVReaderGrid, CopytoGridWithAndWithoutNumberColumn) {
    const QString text =
        QStringLiteral("Kennzeichen,Betrag\nM-AB 1,10\n\nM-CD 2,20,zuviel\nM-EF 3\n");
    for (bool nummern : {false, true}) {
        SCOPED_TRACE(nummern ? "mit Nummernspalte" : "ohne Nummernspalte");
        // Shift of the data columns: with line numbers, grid column 0 is taken and the first value
        // goes to column 1.
        const int o = nummern ? 1 : 0;
        std::vector<std::tuple<int, int, QString>> aufrufe;
        CsvGrid grid;
        TCSVReader reader;
        reader.setAddNumbersColumn(nummern);
        // Unlike OnAddValue, this hook counts grid rows: M-CD 2 is row 2 although a blank line
        // stands before it. The column already includes the shift, so 1 + o is the amount in both
        // rounds.
        reader.OnBeforeCopyToGrid = [&](int row, int col, QString& wert) {
            aufrufe.emplace_back(row, col, wert);
            if (row == 2 && col == 1 + o)
                wert = "20,00";
        };
        reader.LoadFromString(text);
        // Loading alone must not touch a grid that was not given to the reader with setGrid().
        EXPECT_EQ(grid.rowCount(), 0) << "ohne zugewiesenes Grid nichts";
        reader.CopytoGrid(grid);

        ASSERT_EQ(grid.rowCount(), 4);
        // The header sets the width: two names, plus the number column if there is one. zuviel in
        // a longer line has no column and is left out.
        ASSERT_EQ(grid.columnCount(), 2 + o);
        EXPECT_EQ(grid.fixedColumns, o);
        EXPECT_EQ(grid.cell(0, o), "Kennzeichen");
        EXPECT_EQ(grid.cell(0, o + 1), "Betrag");
        EXPECT_EQ(grid.cell(1, o + 1), "10");
        EXPECT_EQ(grid.cell(2, o + 1), "20,00");
        EXPECT_EQ(grid.cell(3, o), "M-EF 3");
        // A line shorter than the header is filled up with empty cells.
        EXPECT_EQ(grid.cell(3, o + 1), "");
        if (nummern) {
            EXPECT_EQ(grid.cell(0, 0), "");
            for (int r = 1; r < 4; ++r)
                EXPECT_EQ(grid.cell(r, 0), QString::number(r));
        }
        // every header-wide cell once, with its target column; zuviel not
        ASSERT_EQ(aufrufe.size(), 8u);
        EXPECT_EQ(aufrufe[0], std::make_tuple(0, o, QStringLiteral("Kennzeichen")));
        EXPECT_EQ(aufrufe[5], std::make_tuple(2, o + 1, QStringLiteral("20")));
        EXPECT_EQ(aufrufe[7], std::make_tuple(3, o + 1, QString()));
    }
}

// With a grid assigned every load fills it; a shorter or empty text leaves
// no rows of the earlier one behind.
TEST(CSVReaderGrid, LoadingFillsTheAssignedGrid) {
    CsvGrid grid;
    TCSVReader reader;
    reader.setGrid(&grid);
    reader.setAddNumbersColumn(true);
    reader.LoadFromString(u"A,B,C\n1,2,3\n4,5,6\n");
    // The header counts as a row. With the number column in front, the values 4, 5 and 6 lie in
    // columns 1 to 3.
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cell(2, 3), "6");

    reader.LoadFromString(u"X\ny\n");
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.cell(1, 0), "1");
    EXPECT_EQ(grid.cell(1, 1), "y");
    // This cell held 6 before and is now outside the grid; asking for it gives empty text.
    EXPECT_EQ(grid.cell(2, 3), "");

    reader.LoadFromString(u"\n");
    // A single blank line is an error and not a line, so not even a header row remains.
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST(CSVReaderGrid, AnErrorInTheHookEndsFilling) {
    CsvGrid grid;
    TCSVReader reader;
    // Fails at the second cell of the first data row, after the header and one value have been
    // copied.
    reader.OnBeforeCopyToGrid = [](int row, int col, QString&) {
        if (row == 1 && col == 1)
            throw std::runtime_error("nicht darstellbar");
    };
    reader.LoadFromString(u"A,B\n1,2\n3,4\n");
    // The exception must stay inside the copy. The grid keeps its full three rows and the cells
    // filled so far, while the failing cell and those after it stay empty.
    EXPECT_NO_THROW(reader.CopytoGrid(grid));
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cell(1, 0), "1");
    EXPECT_EQ(grid.cell(1, 1), "");
    EXPECT_EQ(grid.cell(2, 0), "");
}

// The command line tool shows a statement as the import reads it.
TEST(CSVReaderCli, JsonOutput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pfad = dir.filePath("tankdaten.csv");
    // The file is Windows-1252, with Ö as the byte 0xD6. The blank line must turn up as an error,
    // and 'x' behind two blanks tests the quote option together with trimming.
    ASSERT_TRUE(schreibe(pfad, "Kennzeichen;Artikel;Menge\r\n\r\nM-AB 1;\"Diesel; \xD6l\";45,2\r\n"
                               "  'x';y\r\n"));
    QProcess cli;
    cli.start(QStringLiteral(FUHRPARK_CLI_PATH),
              {"csv", pfad, "--trenner", ";", "--quote", "'", "--ohne-trim", "--json"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const auto json = nlohmann::json::parse(cli.readAllStandardOutput().toStdString());
    // With ' as quote the double quotes are ordinary characters, so the semicolon between them
    // separates. Without trimming the last line starts with a blank, not with the quote, and 'x'
    // is kept as it stands. The output is UTF-8, hence the two bytes for Ö.
    const nlohmann::json erwartet = {
        {"zeilen",
         {{"Kennzeichen", "Artikel", "Menge"},
          {"M-AB 1", "\"Diesel", " \xC3\x96l\"", "45,2"},
          {"  'x'", "y"}}},
        {"fehler", {"Line 1"}},
    };
    EXPECT_EQ(json, erwartet);

    cli.start(QStringLiteral(FUHRPARK_CLI_PATH), {"csv", pfad, "--trenner", ";", "--json"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const auto standard = nlohmann::json::parse(cli.readAllStandardOutput().toStdString());
    // The same file with the default quote and trimming: the quoted value stays in one piece, and
    // the last line loses its leading blanks but keeps its single quotes.
    EXPECT_EQ(standard["zeilen"][1], nlohmann::json({"M-AB 1", "Diesel; \xC3\x96l", "45,2"}));
    EXPECT_EQ(standard["zeilen"][2], nlohmann::json({"'x'", "y"}));
}

TEST(CSVReaderCli, ErrorsAndUsage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Exit code 1 means that the file could not be read, 2 that the call was wrong. a.csv does not
    // exist either, so the 2 in those cases shows that the arguments are checked before the file
    // is opened. A separator must be a single character, which is why ";;" is refused.
    const std::vector<std::pair<QStringList, int>> faelle = {
        {{"csv", dir.filePath("fehlt.csv")}, 1},
        {{"csv", "/dev/zero"}, 1},
        {{"csv"}, 2},
        {{"csv", dir.filePath("a.csv"), "--trenner", ";;"}, 2},
        {{"csv", dir.filePath("a.csv"), "--trenner"}, 2},
        {{"csv", dir.filePath("a.csv"), "--unbekannt"}, 2},
    };
    for (const auto& [args, code] : faelle) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess cli;
        cli.start(QStringLiteral(FUHRPARK_CLI_PATH), args);
        ASSERT_TRUE(cli.waitForFinished(30000));
        EXPECT_EQ(cli.exitCode(), code);
        // Messages go to the error output only, so a program that reads the standard output gets
        // nothing it could take for data.
        EXPECT_FALSE(cli.readAllStandardError().isEmpty());
        EXPECT_TRUE(cli.readAllStandardOutput().isEmpty());
    }
}
