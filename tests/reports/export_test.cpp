/*
 * Tests how tables become files in the formats CSV, XML, HTML, MHTML, RTF, XLSX and PDF, and how
 * an export run behaves from the statement to the finished file. The first tests hand small tables
 * straight to the writers and read the bytes back with csvLesen, arbeitsblattLesen or Qt's XML
 * reader. Those on ExportRun fill a test database, build the statement with exportabfrage and call
 * exportieren, where a project file in the folder arbeit is used instead of the delivered one.
 * Runs within one test share ziel, arbeit and zaehler, so ziel must be set before laufen is
 * called. The later tests go through the command line and check its return code, its message and
 * the file. In the failure cases, a file already at the target must keep its content.
 */
#include "Berichtstest.h"
#include "base/Fortschritt.h"
#include "base/Geld.h"
#include "fb/Win1252.h"
#include "reports/Export.h"
#include "reports/Exportschreiber.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"
#include "support/Zipleser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <map>
#include <tuple>

#include <sys/resource.h>

namespace {

// The awkward values every writer must carry: umlauts, the euro sign, the
// csv separator, a quote, a line break, markup, an empty value, a date and
// a negative amount.
Exporttabelle schwierigeTabelle() {
    Exporttabelle t;
    t.titel = QStringLiteral("Fahrzeug Var.Kosten");
    // The machine name comes first and the heading second; XML elements are built from the former,
    // CSV, HTML and XLSX headings from the latter. The second heading itself holds a separator and
    // quotes, so headings need the same escaping as values.
    t.spalten = {{"KENNZEICHEN", "Kennzeichen", Feldformat::Text, 2},
                 {"BEMERKUNG1", "Bemerkung; \"Text\"", Feldformat::Text, 2},
                 {"DATUM", "Datum", Feldformat::Datum, 2},
                 {"KOSTEN", "Kosten", Feldformat::Geld, 2},
                 {"MENGE", "Menge", Feldformat::Zahl, 2},
                 {"KMSTAND", "KM-Stand", Feldformat::Text, 2}};
    // The second row holds what is easily lost: three empty values, an odometer reading of 0 that
    // must not turn into an empty cell, and 0.1 + 0.2, which as a double is 0.30000000000000004
    // and must come out as 0,30 in CSV and 0.3 in XML.
    t.zeilen = {
        {QStringLiteral("M-ÄÖ 12"), QStringLiteral("Größe; \"groß\"\nzweite Zeile € <b>&"),
         QDate(2026, 3, 29), -1234.5, 12.75, 123456},
        {QStringLiteral("B-X 1"), fb::Value(), fb::Value(), 0.1 + 0.2, fb::Value(), 0},
    };
    return t;
}

// A csv parser that knows quotes, for reading back what the writer made.
std::vector<QStringList> csvLesen(const QString& text) {
    // Goes through the text once, with inQuotes deciding whether a semicolon or a line end is data
    // or structure. The text "a;""b""";c followed by CRLF gives one row with the cells a;"b" and
    // c.
    std::vector<QStringList> zeilen;
    QStringList zeile;
    QString feld;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // Two quotes in a row inside a quoted cell stand for one. The second must be
                // skipped here, or the next pass would take it for the end of the cell.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    feld += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                feld += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(';')) {
            zeile << feld;
            feld.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == '\n') {
            // Only CR and LF together, outside quotes, end a row. A line break inside quotes never
            // gets here, and a CR or LF standing alone is kept as a character of the cell.
            zeile << feld;
            feld.clear();
            zeilen.push_back(zeile);
            zeile.clear();
            ++i;
        } else {
            feld += c;
        }
    }
    // Cells and rows are stored when their separator or CRLF is met, so text after the last CRLF
    // would be missing from the result. This check reports it instead of dropping it silently.
    EXPECT_TRUE(zeile.isEmpty() && feld.isEmpty()) << "last line without CRLF";
    return zeilen;
}

// The cells of the first worksheet of a workbook: "B2" -> (type, text).
struct Zelle {
    QString typ; // "s" shared string, "inlineStr" text in the cell, "n" number
    QString wert;
    QString stil;
};

// Needs two passes in this order: a cell of type "s" holds no text, only an index into the shared
// strings, so that list must be complete before the sheet is read.
std::map<QString, Zelle> arbeitsblattLesen(const QMap<QString, QByteArray>& zip) {
    QStringList geteilt;
    // A workbook without this part gives an empty byte array; the loop then ends at once and the
    // list stays empty, which does no harm as long as the cells carry their text themselves.
    QXmlStreamReader s(zip.value(QStringLiteral("xl/sharedStrings.xml")));
    QString aktuell;
    // One shared string may be split into several t elements, for instance when parts of it are
    // formatted differently. The text is collected from si to its end tag, so that each si adds
    // exactly one entry and the indexes stay right.
    bool inSi = false;
    while (!s.atEnd()) {
        s.readNext();
        if (s.isStartElement() && s.name() == QLatin1String("si")) {
            inSi = true;
            aktuell.clear();
        } else if (s.isEndElement() && s.name() == QLatin1String("si")) {
            inSi = false;
            geteilt << aktuell;
        } else if (inSi && s.isStartElement() && s.name() == QLatin1String("t")) {
            aktuell += s.readElementText();
        }
    }
    std::map<QString, Zelle> zellen;
    QXmlStreamReader b(zip.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    Zelle z;
    while (!b.atEnd()) {
        b.readNext();
        if (b.isStartElement() && b.name() == QLatin1String("c")) {
            ref = b.attributes().value(QLatin1String("r")).toString();
            // The whole cell is set anew, so neither text nor style of the cell before can leak
            // into this one. A cell without a type attribute is a number by the file format's
            // default.
            z = {b.attributes().value(QLatin1String("t")).toString(),
                 {},
                 b.attributes().value(QLatin1String("s")).toString()};
            if (z.typ.isEmpty())
                z.typ = QStringLiteral("n");
        } else if (b.isStartElement() && b.name() == QLatin1String("v")) {
            const QString v = b.readElementText();
            // With type "s" and the value 3 the text is the fourth entry of the list.
            // QStringList::value gives an empty string for an index outside the list, so a bad
            // index shows up as a wrong text and not as a crash.
            z.wert = z.typ == QLatin1String("s") ? geteilt.value(v.toInt()) : v;
            // A cell enters the map only once a value or an inline text was found. One that has
            // nothing but a style is therefore absent, and the tests see it as missing.
            zellen[ref] = z;
        } else if (b.isStartElement() && b.name() == QLatin1String("t") &&
                   z.typ == QLatin1String("inlineStr")) {
            // Appends, since an inline text may also consist of several t elements; the map entry
            // is overwritten with the longer text each time.
            z.wert += b.readElementText();
            zellen[ref] = z;
        }
    }
    EXPECT_FALSE(b.hasError()) << b.errorString().toStdString();
    return zellen;
}

// A missing file and an empty one both give an empty array. Where the difference matters the tests
// ask QFile::exists as well.
QByteArray dateiLesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// While it lives, no file of the process can grow beyond bytes: a write
// past it fails (EFBIG) instead of ending the process.
class Dateigroessengrenze {
public:
    explicit Dateigroessengrenze(rlim_t bytes) {
        // The limit belongs to the whole process, so the old value is kept for the destructor.
        // Everything the process writes to files meets it in the meantime, which is why the object
        // should live only around the one call under test.
        getrlimit(RLIMIT_FSIZE, &vorher_);
        // By default SIGXFSZ ends the process. It has to be ignored before the limit drops, so
        // that no write can meet the limit while the signal is still deadly.
        signalVorher_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit neu = vorher_;
        // Only the soft limit is lowered. The hard limit stays as it was, because a process
        // without privileges could not raise that one again and the destructor would fail.
        neu.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &neu), 0);
    }
    ~Dateigroessengrenze() {
        // Undone in reverse order: the limit goes up first and the signal gets its old handler
        // last, so there is no moment with the low limit and the deadly signal together.
        setrlimit(RLIMIT_FSIZE, &vorher_);
        std::signal(SIGXFSZ, signalVorher_);
    }
    // A copy would restore the limit when it dies, while the original still counts on it being in
    // force.
    Dateigroessengrenze(const Dateigroessengrenze&) = delete;
    Dateigroessengrenze& operator=(const Dateigroessengrenze&) = delete;

private:
    rlimit vorher_{};
    void (*signalVorher_)(int) = SIG_DFL;
};

// Records the progress calls for the tests to compare. Nothing is cleared in beginnen, so
// positionen grows over several runs in one test and beendet stays true after the first one that
// ended.
class Zaehler : public Fortschritt {
public:
    void beginnen(int m, const QString& t) override {
        maximum = m;
        text = t;
    }
    void setzen(int p) override { positionen.push_back(p); }
    void beenden() override { beendet = true; }
    // -1 tells a run that never announced its length from one that announced 0 records.
    int maximum = -1;
    QString text;
    std::vector<int> positionen;
    bool beendet = false;
};

} // namespace

// ---- Writers ---------------------------------------------------------------

TEST(ExportWriters, CsvIsWindows1252WithHeaderQuotesAndDecimalComma) {
    const Exporttabelle t = schwierigeTabelle();
    const QByteArray roh = exportAlsCsv(t);
    // In UTF-8 the euro sign would be the bytes E2 82 AC, and none of the other characters in this
    // table has the byte 80 either, so finding it tells the two encodings apart.
    EXPECT_TRUE(roh.contains('\x80')) << "the euro sign is 0x80 in Windows-1252";
    EXPECT_TRUE(roh.contains("Gr\xf6\xdf")) << "umlauts as single bytes";
    const auto zeilen = csvLesen(win1252::decode(roh));
    ASSERT_EQ(zeilen.size(), 3u);
    EXPECT_EQ(zeilen[0], (QStringList{"Kennzeichen", "Bemerkung; \"Text\"", "Datum", "Kosten",
                                      "Menge", "KM-Stand"}));
    // The line break inside the remark survives because the cell is quoted. Money is padded to two
    // decimals, -1234.5 becoming -1234,50, without thousands points or currency sign, so that a
    // spreadsheet can read it as a number.
    EXPECT_EQ(zeilen[1], (QStringList{"M-ÄÖ 12", "Größe; \"groß\"\nzweite Zeile € <b>&",
                                      "29.03.2026", "-1234,50", "12,75", "123456"}));
    // Empty values give empty cells, yet the odometer's 0 is written as 0.
    EXPECT_EQ(zeilen[2], (QStringList{"B-X 1", "", "", "0,30", "", "0"}));
}

// The separator alone makes a cell need quotes; without them it would
// split into two cells.
TEST(ExportWriters, CsvQuotesACellThatHoldsOnlyTheSeparator) {
    Exporttabelle t;
    t.spalten = {{"A", "Teil;Nummer", Feldformat::Text, 2}, {"B", "Menge", Feldformat::Text, 2}};
    t.zeilen = {{QStringLiteral("Öl;Filter"), QStringLiteral("x")}};
    // Cells that need no quotes get none, and the table has no title line: the first line is
    // already the header. The text ends with CRLF, which csvLesen relies on as well.
    EXPECT_EQ(win1252::decode(exportAlsCsv(t)),
              QStringLiteral("\"Teil;Nummer\";Menge\r\n\"Öl;Filter\";x\r\n"));
}

// A text cell a spreadsheet would take for a formula is written as text: an
// apostrophe in front, inside quotes. Numbers keep their sign.
TEST(ExportWriters, CsvTextThatLooksLikeAFormulaStaysText) {
    Exporttabelle t;
    t.titel = QStringLiteral("Fahrer-Stammdaten");
    t.spalten = {{"BEMERKUNG", "Bemerkung", Feldformat::Text, 2},
                 {"KOSTEN", "Kosten", Feldformat::Geld, 2},
                 {"KM", "Km", Feldformat::Text, 2}};
    struct Fall {
        QString text, erwartet;
    };
    // What counts is the first character: equals, plus, minus, at sign, tab or carriage return
    // bring the apostrophe. An equals sign further inside, as in "Wolff = gut", changes nothing,
    // and an empty text stays empty without quotes.
    const Fall faelle[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+49 30 1234", "\"'+49 30 1234\""},
        {"-Rabatt", "\"'-Rabatt\""},
        {"@SUMME(A1)", "\"'@SUMME(A1)\""},
        {"\tcmd", "\"'\tcmd\""},
        {"\rcmd", "\"'\rcmd\""},
        {"Wolff = gut", "Wolff = gut"},
        {"", ""},
    };
    // Each row also carries two negative numbers. -7 stands in a column of format Text and still
    // gets no apostrophe, so it is the type of the value that decides, not that of the column.
    for (const Fall& f : faelle)
        t.zeilen.push_back({f.text, -1234.5, -7});
    // Split by hand and not with csvLesen, which would remove the very quotes to be checked.
    // Splitting at CRLF is sound here because the only value with a carriage return has no line
    // feed behind it.
    const QStringList zeilen =
        win1252::decode(exportAlsCsv(t)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Fatal, since the loop below indexes zeilen by the number of cases plus the header.
    ASSERT_EQ(zeilen.size(), static_cast<qsizetype>(std::size(faelle)) + 1);
    for (size_t i = 0; i < std::size(faelle); ++i)
        EXPECT_EQ(zeilen[static_cast<qsizetype>(i) + 1], faelle[i].erwartet + ";-1234,50;-7")
            << faelle[i].text.toStdString();
    // Read back, the apostrophe is the cell's first character.
    EXPECT_EQ(csvLesen(win1252::decode(exportAlsCsv(t)))[1][0],
              QStringLiteral("'=HYPERLINK(\"http://x\")"));
}

TEST(ExportWriters, XmlIsWellFormedWithOneElementPerRecord) {
    const Exporttabelle t = schwierigeTabelle();
    QXmlStreamReader x(exportAlsXml(t));
    // One map per record, from element name to text. A record is opened by its Datensatz element
    // and filled by the elements that follow, so the order of the branches below matters: root
    // first, then record, then field.
    std::vector<std::map<QString, QString>> saetze;
    QString wurzel;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && wurzel.isEmpty()) {
            wurzel = x.name().toString();
            EXPECT_EQ(x.attributes().value(QLatin1String("daten")),
                      QLatin1String("Fahrzeug Var.Kosten"));
        } else if (x.isStartElement() && x.name() == QLatin1String("Datensatz")) {
            saetze.emplace_back();
        } else if (x.isStartElement()) {
            const QString name = x.name().toString();
            // readElementText also moves the reader past the end tag. It needs an open record: a
            // field element before the first Datensatz would call back() on an empty vector.
            saetze.back()[name] = x.readElementText();
        }
    }
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_EQ(wurzel, QStringLiteral("Export"));
    ASSERT_EQ(saetze.size(), 2u);
    EXPECT_EQ(saetze[0][QStringLiteral("KENNZEICHEN")], QStringLiteral("M-ÄÖ 12"));
    EXPECT_EQ(saetze[0][QStringLiteral("BEMERKUNG1")],
              QStringLiteral("Größe; \"groß\"\nzweite Zeile € <b>&"));
    // Unlike CSV, XML carries values for machines: ISO dates, a decimal point and no padding
    // zeros, so -1234.5 stays as it is.
    EXPECT_EQ(saetze[0][QStringLiteral("DATUM")], QStringLiteral("2026-03-29"));
    EXPECT_EQ(saetze[0][QStringLiteral("KOSTEN")], QStringLiteral("-1234.5"));
    EXPECT_EQ(saetze[0][QStringLiteral("MENGE")], QStringLiteral("12.75"));
    EXPECT_EQ(saetze[0][QStringLiteral("KMSTAND")], QStringLiteral("123456"));
    EXPECT_EQ(saetze[1][QStringLiteral("BEMERKUNG1")], QString());
    // The column is money, so 0.30000000000000004 is rounded to cents and appears as 0.3.
    EXPECT_EQ(saetze[1][QStringLiteral("KOSTEN")], QStringLiteral("0.3"));
}

// The XML writer writes what Qt's stream writer writes with
// auto-formatting, byte for byte: the same declaration, indentation,
// escapes in the attribute and in the text, empty elements and dropped
// characters, also for a choice without records or without columns.
TEST(ExportWriters, XmlIsByteForByteWhatTheStreamWriterWrites) {
    // Builds the expected document with Qt's writer. The cell texts are passed in ready converted,
    // because the conversion of numbers and dates is the subject of the next test; only the title
    // and the element names are taken from the table.
    auto mitStreamWriter = [](const Exporttabelle& t, const std::vector<QStringList>& texte) {
        QByteArray out;
        QXmlStreamWriter x(&out);
        x.setAutoFormatting(true);
        x.setAutoFormattingIndent(2);
        x.writeStartDocument();
        x.writeStartElement(QStringLiteral("Export"));
        // The title loses its outer spaces before it becomes an attribute; the title used below
        // begins and ends with one to show that.
        x.writeAttribute(QStringLiteral("daten"), t.titel.trimmed());
        for (const QStringList& zeile : texte) {
            x.writeStartElement(QStringLiteral("Datensatz"));
            for (qsizetype i = 0; i < zeile.size(); ++i) {
                // XML 1.0 allows no control characters below 0x20 except tab, line feed and
                // carriage return, so they are removed before writing. U+FFFE passes this filter,
                // so what becomes of it is left to QXmlStreamWriter.
                QString sauber;
                for (const QChar c : zeile[i])
                    if (c.unicode() >= 0x20 || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
                        c == QLatin1Char('\t'))
                        sauber += c;
                // Texts are matched to columns by position, so a row in texte must not be longer
                // than the column list.
                x.writeTextElement(xmlElementname(t.spalten[static_cast<size_t>(i)].name), sauber);
            }
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeEndDocument();
        return out;
    };
    Exporttabelle t;
    t.titel = QStringLiteral(" A \"<&>\"\tB\nC ");
    t.spalten = {{"T", "T", Feldformat::Text, 2}, {"LEER", "Leer", Feldformat::Text, 2}};
    // Holds all that needs care in one value: markup, both kinds of quotes, CRLF, tab, two
    // forbidden control characters, the euro sign, a character outside the 16-bit range that
    // QString stores as two units, and U+FFFE.
    const QString schwierig = QStringLiteral("<b>&amp; \"x\" 'y'\r\nz\t\x01\x0b€\U0001F697") +
                              QChar(0xfffe) + QStringLiteral("ende");
    // A single space is not the same as an empty value: it must be written as an element with
    // text, whereas the empty value next to the difficult text gives an empty element.
    t.zeilen = {{schwierig, fb::Value()}, {QStringLiteral(">"), QStringLiteral(" ")}};
    EXPECT_EQ(exportAlsXml(t), mitStreamWriter(t, {{schwierig, QString()},
                                                   {QStringLiteral(">"), QStringLiteral(" ")}}));
    Exporttabelle ohneZeilen = t;
    ohneZeilen.zeilen.clear();
    EXPECT_EQ(exportAlsXml(ohneZeilen), mitStreamWriter(ohneZeilen, {}));
    // The rows keep their values here although no column is left. The writer goes by the columns,
    // so the two records are still there but have no children.
    Exporttabelle ohneSpalten = t;
    ohneSpalten.spalten.clear();
    EXPECT_EQ(exportAlsXml(ohneSpalten), mitStreamWriter(ohneSpalten, {{}, {}}));
}

// Numbers and dates in XML are what Qt's own conversions give for them:
// QString::number(z, 'g', 15) after money is rounded to cents, whole
// numbers as they are, dates in ISO form, for the values a fleet holds and
// for those at the edges.
TEST(ExportWriters, XmlNumbersAndDatesAreWrittenAsQtConvertsThem) {
    Exporttabelle t;
    t.titel = QStringLiteral("Zahlen");
    t.spalten = {{"WERT", "Wert", Feldformat::Zahl, 2},
                 {"GELD", "Geld", Feldformat::Geld, 2},
                 {"TEXT", "Text", Feldformat::Text, 2},
                 {"DATUM", "Datum", Feldformat::Datum, 2}};
    // Chosen around the limits of the 'g' format with 15 digits: from 1e15 on it switches to an
    // exponent, as it does below 0.0001, so 1e-5 is written 1e-05. Others, such as 1.005 and
    // 2.675, have no exact double and show how rounding behaves.
    const double zahlen[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.5,
                             0.1,
                             0.01,
                             0.05,
                             -0.01,
                             12.75,
                             -1234.5,
                             0.1 + 0.2,
                             1.005,
                             2.675,
                             1234567.89,
                             1e11,
                             999999999999.99,
                             1e12,
                             123456789012.5,
                             1e15,
                             1e16,
                             1.5e300,
                             1e-5,
                             3.14159265358979,
                             -2e-7,
                             1.0 / 3,
                             100.0 / 3,
                             7e-3,
                             49.999999999,
                             0.125};
    // Years below 1000 check that the ISO form fills up to four digits, as in 0001-01-01, and 29
    // February checks a leap day.
    const QDate tage[] = {QDate(2026, 3, 29), QDate(1, 1, 1), QDate(999, 12, 31),
                          QDate(9999, 12, 31), QDate(2024, 2, 29)};
    const qint64 ganze[] = {
        0, 7, -7, 123456, std::numeric_limits<qint64>::max(), std::numeric_limits<int64_t>::min()};
    std::vector<QStringList> erwartet;
    // Runs as often as the longest list has entries, here the 30 numbers; the shorter lists start
    // again by the remainder. Round 6 thus pairs the seventh number with the first whole number
    // and the second date.
    for (size_t i = 0; i < std::max(std::size(zahlen), std::size(ganze)); ++i) {
        const double z = zahlen[i % std::size(zahlen)];
        const int64_t g = ganze[i % std::size(ganze)];
        const QDate d = tage[i % std::size(tage)];
        // If Geld can't represent the amount, the plain value is expected instead of a rounded
        // one. That is what lets numbers like 1.5e300 pass through a money column.
        const double cent = Geld::ausBetrag(z) ? Geld::ausBetrag(z)->zweiNachkommastellen() : z;
        t.zeilen.push_back({z, z, fb::Value(static_cast<int64_t>(g)), d});
        // The same number goes into both columns but only money is rounded: 100.0 / 3 is expected
        // as 33.3333333333333 under WERT and as 33.33 under GELD. Whole numbers are printed with
        // all their digits, up to the limits of 64 bits.
        erwartet.push_back({QString::number(z, 'g', 15), QString::number(cent, 'g', 15),
                            QString::number(g), d.toString(Qt::ISODate)});
        // Text in number and date columns is read as such.
        if (std::fabs(z) >= 1e15)
            continue;
        // A second row offers the same number as German text with a decimal comma and the date as
        // day, month and year. The whole number moves to the money column, where it is treated as
        // an amount.
        t.zeilen.push_back({QString::number(z, 'f', 2).replace('.', ','),
                            fb::Value(static_cast<int64_t>(g)), QStringLiteral("x"),
                            d.toString(QStringLiteral("dd.MM.yyyy"))});
        // The text has just two decimals, so the expected value must be rounded the same way:
        // 3.14159265358979 was handed over as "3,14" and comes back as 3.14.
        const double gerundet = QString::number(z, 'f', 2).toDouble();
        // In the money column a whole number goes through a double and 15 digits, so the largest
        // 64-bit value is expected as 9.22337203685478e+18, while the text column of the row
        // before keeps it exact.
        erwartet.push_back({QString::number(gerundet, 'g', 15),
                            QString::number(static_cast<double>(g), 'g', 15), QStringLiteral("x"),
                            d.toString(Qt::ISODate)});
    }
    QXmlStreamReader x(exportAlsXml(t));
    // The root element comes before the first record and is skipped because the list is still
    // empty then. After that, each element that is not a Datensatz is one cell of the last record.
    std::vector<QStringList> gelesen;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Datensatz"))
            gelesen.emplace_back();
        else if (x.isStartElement() && !gelesen.empty())
            gelesen.back() << x.readElementText();
    }
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    // Fatal, because the loop compares both lists index by index.
    ASSERT_EQ(gelesen.size(), erwartet.size());
    for (size_t i = 0; i < erwartet.size(); ++i)
        EXPECT_EQ(gelesen[i], erwartet[i]) << "Zeile " << i;
}

TEST(ExportWriters, XmlElementNamesAreAlwaysValid) {
    struct Fall {
        const char* spalte;
        const char* element;
    };
    // Characters not allowed in a name become one underscore each, letters beyond ASCII such as Ø
    // stay. A name that starts with a digit or with xml, which XML reserves, gets an underscore in
    // front, and an empty one becomes a single underscore so that the element has a name at all.
    for (const Fall& f : {Fall{"KOSTEN1", "KOSTEN1"}, Fall{"DATUM_VON", "DATUM_VON"},
                          Fall{"1SPALTE", "_1SPALTE"}, Fall{"Ø l/100 km", "Ø_l_100_km"},
                          Fall{"xmlwert", "_xmlwert"}, Fall{"a<b>", "a_b_"}, Fall{"", "_"}})
        EXPECT_EQ(xmlElementname(QString::fromUtf8(f.spalte)), QString::fromUtf8(f.element))
            << f.spalte;
}

TEST(ExportWriters, HtmlIsOneEscapedUtf8Table) {
    const Exporttabelle t = schwierigeTabelle();
    const QString h = QString::fromUtf8(exportAlsHtml(t));
    EXPECT_TRUE(h.contains(QLatin1String("<meta charset=\"utf-8\">")));
    EXPECT_EQ(h.count(QLatin1String("<table>")), 1);
    // The heading counts as a row: one for it and two for the records.
    EXPECT_EQ(h.count(QLatin1String("<tr>")), 3);
    EXPECT_TRUE(h.contains(
        QStringLiteral("<td>Größe; &quot;groß&quot;<br>zweite Zeile € &lt;b&gt;&amp;</td>")));
    // Looks for the raw characters anywhere in the page, so it also fails if the value were
    // written a second time without escaping.
    EXPECT_FALSE(h.contains(QLatin1String("<b>&"))) << "markup of a value must not reach the page";
    // The page is for reading, so amounts get thousands points and the euro sign here, which CSV
    // and XML leave out, and a class that marks the cell as a number.
    EXPECT_TRUE(h.contains(QStringLiteral("<td class=\"zahl\">-1.234,50 €</td>")));
    EXPECT_TRUE(h.contains(QStringLiteral("<td>29.03.2026</td>")));
    EXPECT_TRUE(h.contains(QStringLiteral("<th>Bemerkung; &quot;Text&quot;</th>")));
}

TEST(ExportWriters, MhtmlCarriesTheHtmlAsItsOnlyPart) {
    const Exporttabelle t = schwierigeTabelle();
    const QByteArray m = exportAlsMhtml(t);
    // The boundary is read from the header and not assumed, so the writer is free to choose
    // another one.
    const QRegularExpression grenze(QStringLiteral("boundary=\"([^\"]+)\""));
    const auto treffer = grenze.match(QString::fromLatin1(m));
    ASSERT_TRUE(treffer.hasMatch());
    // In the body each boundary stands behind two hyphens. The header names it without them, and
    // so it isn't counted below.
    const QByteArray g = "--" + treffer.captured(1).toLatin1();
    // The closing boundary is the same text with two more hyphens at its end, so it matches too:
    // one part gives a count of two.
    EXPECT_EQ(m.count(g), 2) << "one part and the closing boundary";
    EXPECT_TRUE(m.contains(g + "--\r\n"));
    // The first blank line ends the headers of the message, not those of the part. The search
    // therefore starts at Content-Location, a header of the part, and the 4 steps over the CRLF
    // CRLF in front of the content.
    const qsizetype start = m.indexOf("\r\n\r\n", m.indexOf("Content-Location")) + 4;
    const qsizetype ende = m.indexOf("\r\n\r\n" + g, start);
    QByteArray b64 = m.mid(start, ende - start);
    // MIME limits an encoded line to 76 characters. Splitting at the line feed leaves the carriage
    // return on the line, and trimmed takes it off before measuring.
    for (const QByteArray& zeile : b64.split('\n'))
        EXPECT_LE(zeile.trimmed().size(), 76);
    b64.replace("\r\n", "");
    // Comparing the decoded bytes with a fresh HTML export covers the whole content at once. It
    // requires that exporting the same table twice gives identical bytes.
    EXPECT_EQ(QByteArray::fromBase64(b64), exportAlsHtml(t));
}

TEST(ExportWriters, RtfEscapesAndHasOneRowPerRecord) {
    const Exporttabelle t = schwierigeTabelle();
    const QByteArray r = exportAlsRtf(t);
    EXPECT_TRUE(r.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(r.endsWith("}\n"));
    EXPECT_EQ(r.count("\\row"), 3);
    // Three rows of six columns make 18 cells. The line feed in the pattern keeps control words
    // that merely begin the same way, like \cellx for the cell borders, out of the count.
    EXPECT_EQ(r.count("\\cell\n"), 18);
    // Ö, ß and € as Unicode escapes; the line break as \line; braces balanced.
    EXPECT_TRUE(r.contains("M-\\u196?\\u214? 12"));
    // The escapes carry the decimal code, 246 for ö and 8364 for the euro sign, and the question
    // mark is what a reader without Unicode support shows instead. Markup of HTML means nothing in
    // RTF and stays unescaped.
    EXPECT_TRUE(r.contains("Gr\\u246?\\u223?e; \"gro\\u223?\"\\line zweite Zeile \\u8364? <b>&"));
    EXPECT_TRUE(r.contains("-1.234,50 \\u8364?"));
    int tiefe = 0;
    for (qsizetype i = 0; i < r.size(); ++i) {
        // A backslash takes the next character with it, so an escaped brace from a value isn't
        // counted as a group. For a control word this only skips its first letter, which doesn't
        // matter for the depth.
        if (r[i] == '\\') {
            ++i;
            continue;
        }
        tiefe += r[i] == '{' ? 1 : r[i] == '}' ? -1 : 0;
        // Checked at each step, because a group closed too early and opened again later would
        // still add up to zero at the end.
        ASSERT_GE(tiefe, 0);
    }
    EXPECT_EQ(tiefe, 0);
    // A value that looks like RTF itself: its braces and its backslash must each get a backslash
    // in front, or \par would act as a paragraph and the braces as a group.
    Exporttabelle klammern;
    klammern.spalten = {{"A", "A", Feldformat::Text, 2}};
    klammern.zeilen = {{QStringLiteral("{\\par}")}};
    EXPECT_TRUE(exportAlsRtf(klammern).contains("\\{\\\\par\\}\\cell"));
}

TEST(ExportWriters, XlsxHasTypedCellsAndTheSheetNamedAfterTheChoice) {
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("export.xlsx"));
    QString fehler;
    // Calls the writer directly, without a project or a database. The format is named Xls, yet the
    // file it writes is an XLSX package, which is why it can be opened as a zip below.
    ASSERT_TRUE(
        exportschreiberErzeugen(Exportformat::Xls)->schreiben(schwierigeTabelle(), datei, &fehler))
        << fehler.toStdString();
    const auto zip = zipLesen(datei);
    ASSERT_FALSE(zip.isEmpty());
    EXPECT_TRUE(zip.value(QStringLiteral("xl/workbook.xml"))
                    .contains("<sheet name=\"Fahrzeug Var.Kosten\""));
    const auto z = arbeitsblattLesen(zip);
    // A cell that isn't in the sheet is reported with the type "fehlt" in place of failing the
    // lookup, so its absence can itself be expected, as for the empty values further down.
    auto zelle = [&](const char* ref) {
        const auto it = z.find(QLatin1String(ref));
        return it == z.end() ? Zelle{QStringLiteral("fehlt"), {}, {}} : it->second;
    };
    EXPECT_EQ(zelle("A1").wert, QStringLiteral("Kennzeichen"));
    EXPECT_EQ(zelle("B1").wert, QStringLiteral("Bemerkung; \"Text\""));
    EXPECT_EQ(zelle("A2").wert, QStringLiteral("M-ÄÖ 12"));
    EXPECT_EQ(zelle("B2").wert, QStringLiteral("Größe; \"groß\"\nzweite Zeile € <b>&"));
    // Dates are serial numbers with a date format, amounts are numbers.
    EXPECT_EQ(zelle("C2").typ, QStringLiteral("n"));
    // Spreadsheets count days from 30 December 1899 for dates after February 1900, so 29 March
    // 2026 is the number 46110. Without the date format checked at the end it would be shown as
    // that number.
    EXPECT_EQ(zelle("C2").wert.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2026, 3, 29)));
    EXPECT_EQ(zelle("D2").typ, QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(zelle("D2").wert.toDouble(), -1234.5);
    EXPECT_DOUBLE_EQ(zelle("E2").wert.toDouble(), 12.75);
    // The column has the format Text, but the value is a whole number and stays a number in the
    // sheet.
    EXPECT_EQ(zelle("F2").typ, QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(zelle("F2").wert.toDouble(), 123456);
    // Empty values stay empty cells.
    EXPECT_EQ(zelle("B3").typ, QStringLiteral("fehlt"));
    EXPECT_EQ(zelle("C3").typ, QStringLiteral("fehlt"));
    const QByteArray stile = zip.value(QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(stile.contains("formatCode=\"dd.mm.yyyy\""));
}

// ---- Choices, projects and statements -------------------------------------

TEST(ExportChoices, ProjectFollowsTheFormatAndTheFleetEvaluationIsRestricted) {
    // The formats read as plain tables, XML, CSV and XLSX, use a project of their own with Gr in
    // its name. The formats laid out for reading share the other one.
    EXPECT_EQ(exportprojektdatei(Exportdaten::FahrzeugStammdaten, Exportformat::Xml),
              QStringLiteral("ExportFahrzeugStammdatenGr.lst"));
    EXPECT_EQ(exportprojektdatei(Exportdaten::FahrzeugVarKosten, Exportformat::Csv),
              QStringLiteral("ExportVarkostenGr.lst"));
    EXPECT_EQ(exportprojektdatei(Exportdaten::FahrzeugHistorie, Exportformat::Xls),
              QStringLiteral("ExportHistorieGr.lst"));
    for (const Exportformat f :
         {Exportformat::Pdf, Exportformat::Html, Exportformat::Mhtml, Exportformat::Rtf})
        EXPECT_EQ(exportprojektdatei(Exportdaten::FahrzeugSchaden, f),
                  QStringLiteral("ExportSchaden.lst"));
    // Goes through the list of formats itself, so one added there is expected to be refused for
    // the fleet evaluation until this condition is widened.
    for (const auto& f : exportformate())
        EXPECT_EQ(formatErlaubt(Exportdaten::Fuhrparkauswertung, f.format),
                  f.format == Exportformat::Xls || f.format == Exportformat::Xml)
            << f.eintrag;
    EXPECT_EQ(exportdatenNachEintrag(QStringLiteral("Fahrzeug-Disposition")),
              Exportdaten::FahrzeugDisposition);
    // The entry is found in spite of its lower case, as it may be typed on the command line.
    EXPECT_EQ(exportdatenNachEintrag(QStringLiteral("fahrzeug var.kosten")),
              Exportdaten::FahrzeugVarKosten);
    EXPECT_FALSE(exportdatenNachEintrag(QStringLiteral("Tankkarten")));
    EXPECT_EQ(QLatin1String(exportformatangaben(Exportformat::Xls).standarddatei),
              QLatin1String("export.xlsx"));
}

TEST(ExportChoices, EveryDeliveredProjectLoads) {
    // Loads both projects of each kind of data. A broken one would otherwise be noticed only when
    // someone picks just that combination of data and format.
    for (const auto& d : exportdatenarten())
        for (const char* datei : {d.projekt, d.projektGr}) {
            QString fehler;
            EXPECT_TRUE(standardprojekt(QLatin1String(datei), &fehler))
                << datei << ": " << fehler.toStdString();
        }
}

TEST(ExportChoices, StatementsForOneVehicleAFilterAndAll) {
    Exportumfeld u;
    u.kennzeichen = QStringLiteral("B-A 1");
    // With true as the second argument the statement is limited to the plate in the Exportumfeld.
    // The plate is passed as a parameter and isn't put into the text, so its characters need no
    // quoting.
    const auto einzeln = exportabfrage(Exportdaten::FahrzeugHistorie, true, u);
    EXPECT_EQ(einzeln.sql, QStringLiteral("SELECT * FROM Historie WHERE KENNZEICHEN = :Kennzeichen "
                                          "ORDER BY Datum Desc, Uhrzeit Desc"));
    ASSERT_EQ(einzeln.parameter.size(), 1u);
    EXPECT_EQ(einzeln.parameter[0].second.toString(), QStringLiteral("B-A 1"));

    // The plate is still set in u here but plays no part, since the flag decides. With several
    // vehicles the plate becomes the first sort key, descending.
    EXPECT_EQ(exportabfrage(Exportdaten::FahrzeugHistorie, false, u).sql,
              QStringLiteral("SELECT * FROM Historie ORDER BY KENNZEICHEN Desc, DATUM Desc"));

    // The condition names the alias S, the master data. A statement on another table has to join
    // Stammdaten under exactly this alias, or the condition would not resolve.
    u.filter = Exportfilter{QStringLiteral("WHERE  ((S.KMSTAND>:P1)) "),
                            {{QStringLiteral("P1"), 100000},
                             {QStringLiteral("P2"), fb::Value()},
                             {QStringLiteral("P3"), fb::Value()}}};
    // Selects D.* so that the joined master data only filters and adds no columns to the export.
    // The sort fields carry the alias as well, because both tables have a KENNZEICHEN.
    const auto gefiltert = exportabfrage(Exportdaten::FahrzeugDisposition, false, u);
    EXPECT_EQ(gefiltert.sql,
              QStringLiteral("SELECT D.* FROM Disposition AS D JOIN Stammdaten AS S ON "
                             "D.KENNZEICHEN = S.KENNZEICHEN WHERE  ((S.KMSTAND>:P1)) ORDER BY "
                             "D.KENNZEICHEN Desc, D.DATUM_VON Desc, D.UHRZEIT_VON Desc"));
    ASSERT_EQ(gefiltert.parameter.size(), 1u) << "unset P2 and P3 stay out";

    // The vehicle master data of all vehicles is the list's own statement.
    u.fahrzeuglisteSql = QStringLiteral("SELECT * from Stammdaten AS S WHERE  ((S.KMSTAND>:P1)) "
                                        "ORDER BY (S.KENNZEICHEN)");
    u.fahrzeuglisteParameter = {{QStringLiteral("P1"), 100000}};
    const auto stamm = exportabfrage(Exportdaten::FahrzeugStammdaten, false, u);
    // Taken over word for word with its own parameters. The filter is still set in u, but the
    // list's statement already contains it, and adding it again would repeat the condition.
    EXPECT_EQ(stamm.sql, u.fahrzeuglisteSql);
    EXPECT_EQ(stamm.parameter.size(), 1u);
    EXPECT_EQ(exportabfrage(Exportdaten::Fuhrparkauswertung, true, u).datenbank,
              Berichtsdatenbank::Privat);
}

// ---- The run against a database ---------------------------------------------

class ExportRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The PDF export lays out text, so the fonts must be there before a test runs an export.
        schriftenBereitstellen();
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        for (const auto& [kz, km] :
             {std::pair{"A-1", 50000}, std::pair{"B-2", 150000}, std::pair{"C-3", 200000}})
            FB_OK(db.haupt().execute(
                QStringLiteral("INSERT INTO STAMMDATEN (KENNZEICHEN, KMSTAND) VALUES (:K, :M)"),
                {{QStringLiteral("K"), QString::fromUtf8(kz)}, {QStringLiteral("M"), km}}));
        // Together with the readings above, these rows fit a filter of more than 100000 km: A-1
        // with 50000 drops out, while B-2 and C-3 stay. B-2 has two entries on different days to
        // make the date order visible.
        struct H {
            const char* kz;
            QDate datum;
            const char* text;
        };
        for (const H& h :
             {H{"A-1", QDate(2026, 1, 5), "alt A"}, H{"B-2", QDate(2026, 1, 5), "B früh"},
              H{"B-2", QDate(2026, 6, 1), "B spät"}, H{"C-3", QDate(2025, 2, 2), "C"}})
            FB_OK(db.haupt().execute(
                QStringLiteral("INSERT INTO HISTORIE (KENNZEICHEN, DATUM, UHRZEIT, BEMERKUNG1) "
                               "VALUES (:K, :D, '10:00', :B)"),
                {{QStringLiteral("K"), QString::fromUtf8(h.kz)},
                 {QStringLiteral("D"), h.datum},
                 {QStringLiteral("B"), QString::fromUtf8(h.text)}}));
    }

    // Runs one export into the current ziel. The source reads from the database while the file is
    // written, so it lives in this method until exportieren has returned. Progress goes to the
    // shared zaehler, and the result is handed back unchecked because some tests expect a failure.
    Exportergebnis laufen(Exportdaten d, Exportformat f, const Exportabfrage& a, QString* fehler) {
        Exportauftrag auftrag;
        auftrag.daten = d;
        auftrag.format = f;
        auftrag.datei = ziel;
        auftrag.orte = Berichtsorte{arbeit.path(), {}};
        Abfragedatenquelle quelle(db.haupt(), a.sql, a.parameter);
        return exportieren(auftrag, quelle, zaehler, fehler);
    }

    TestDatenbanken db;
    QTemporaryDir arbeit;
    // Initialised from arbeit, so it must stay declared below it: members are constructed in the
    // order of their declaration.
    QString ziel = arbeit.filePath(QStringLiteral("ziel.csv"));
    Zaehler zaehler;
};

TEST_F(ExportRun, APdfProjectThatCannotFitItsPageIsRefusedNamingTheFile) {
    const QString datei = exportprojektdatei(Exportdaten::FahrzeugHistorie, Exportformat::Pdf);
    auto p = standardprojekt(datei, nullptr);
    ASSERT_TRUE(p);
    p->seitenformat = QStringLiteral("A5");
    // Margins of 100 on all four sides leave no room for the columns on a page of 148 by 210 mm,
    // and an export must refuse that rather than lay out nothing.
    p->randLinks = p->randRechts = p->randOben = p->randUnten = 100;
    // Saved under the name of the delivered project, so the export picks up this copy from the
    // working folder. The message must name that path, since it tells the user which file to
    // correct.
    const QString pfad = QDir(arbeit.path()).filePath(datei);
    QString fehler;
    ASSERT_TRUE(projektSpeichern(*p, pfad, &fehler)) << fehler.toStdString();
    ziel = arbeit.filePath(QStringLiteral("ziel.pdf"));
    EXPECT_EQ(laufen(Exportdaten::FahrzeugHistorie, Exportformat::Pdf,
                     exportabfrage(Exportdaten::FahrzeugHistorie, false, {}), &fehler),
              Exportergebnis::Fehler);
    EXPECT_TRUE(fehler.contains(QDir::toNativeSeparators(pfad))) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(QStringLiteral("Ränder"))) << fehler.toStdString();
    // The refusal has to come before the target is created, so not even an empty file may remain.
    EXPECT_FALSE(QFile::exists(ziel));
}

TEST_F(ExportRun, FilteredHistoryIsNewestFirstWithPlatesDescending) {
    Exportumfeld u;
    u.filter =
        Exportfilter{QStringLiteral("WHERE  ((S.KMSTAND>:P1)) "), {{QStringLiteral("P1"), 100000}}};
    QString fehler;
    ASSERT_EQ(laufen(Exportdaten::FahrzeugHistorie, Exportformat::Csv,
                     exportabfrage(Exportdaten::FahrzeugHistorie, false, u), &fehler),
              Exportergebnis::Geschrieben)
        << fehler.toStdString();
    const auto zeilen = csvLesen(win1252::decode(dateiLesen(ziel)));
    // The header and three records: the only entry of A-1 is filtered out by its reading of 50000.
    ASSERT_EQ(zeilen.size(), 4u);
    // Positions are looked up in the header row, as the project decides which columns there are
    // and in what order. indexOf gives -1 for a missing heading, which the checks below catch
    // before it is used as an index.
    const int kz = static_cast<int>(zeilen[0].indexOf(QStringLiteral("Kennzeichen")));
    const int bem = static_cast<int>(zeilen[0].indexOf(QStringLiteral("Bemerkung 1")));
    const int datum = static_cast<int>(zeilen[0].indexOf(QStringLiteral("Datum")));
    ASSERT_GE(kz, 0);
    ASSERT_GE(bem, 0);
    EXPECT_EQ(zeilen[1][kz] + "|" + zeilen[1][bem], QStringLiteral("C-3|C"));
    // The plate sorts first and descending, so C-3 comes ahead of B-2 although its entry is the
    // oldest of all. Within B-2 the entry of June precedes the one of January.
    EXPECT_EQ(zeilen[2][kz] + "|" + zeilen[2][bem], QStringLiteral("B-2|B spät"));
    EXPECT_EQ(zeilen[3][kz] + "|" + zeilen[3][bem], QStringLiteral("B-2|B früh"));
    EXPECT_EQ(zeilen[2][datum], QStringLiteral("01.06.2026")) << "dates as short dates";
    // One progress step per record.
    EXPECT_EQ(zaehler.maximum, 3);
    EXPECT_EQ(zaehler.positionen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(zaehler.beendet);
}

TEST_F(ExportRun, FilteredVariableCostsAreNewestFirstWithPlatesDescending) {
    // Written out of order, so neither the order of insertion nor an
    // ascending sort gives the expected order.
    for (const auto& [kz, datum, beleg] :
         {std::tuple{"B-2", QDate(2026, 1, 5), "B früh"}, std::tuple{"C-3", QDate(2025, 2, 2), "C"},
          std::tuple{"A-1", QDate(2026, 3, 1), "A"}, std::tuple{"B-2", QDate(2026, 6, 1), "B spät"},
          std::tuple{"C-3", QDate(2025, 1, 2), "C früh"}})
        FB_OK(db.haupt().execute(
            QStringLiteral("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KOSTEN) "
                           "VALUES (:K, :D, :B, 10)"),
            {{QStringLiteral("K"), QString::fromUtf8(kz)},
             {QStringLiteral("D"), datum},
             {QStringLiteral("B"), QString::fromUtf8(beleg)}}));
    Exportumfeld u;
    u.filter =
        Exportfilter{QStringLiteral("WHERE  ((S.KMSTAND>:P1)) "), {{QStringLiteral("P1"), 100000}}};
    QString fehler;
    ASSERT_EQ(laufen(Exportdaten::FahrzeugVarKosten, Exportformat::Csv,
                     exportabfrage(Exportdaten::FahrzeugVarKosten, false, u), &fehler),
              Exportergebnis::Geschrieben)
        << fehler.toStdString();
    const auto zeilen = csvLesen(win1252::decode(dateiLesen(ziel)));
    ASSERT_FALSE(zeilen.empty());
    const int kz = static_cast<int>(zeilen[0].indexOf(QStringLiteral("Kennzeichen")));
    const int beleg = static_cast<int>(zeilen[0].indexOf(QStringLiteral("Belegnummer")));
    ASSERT_GE(kz, 0);
    ASSERT_GE(beleg, 0);
    QStringList reihenfolge;
    for (size_t i = 1; i < zeilen.size(); ++i)
        reihenfolge << zeilen[i][kz] + "|" + zeilen[i][beleg];
    // Compared as a whole list, so a missing or an extra row fails as well. A-1 is filtered out,
    // and within C-3 the document of 2 February 2025 comes before that of 2 January.
    EXPECT_EQ(reihenfolge, (QStringList{"C-3|C", "C-3|C früh", "B-2|B spät", "B-2|B früh"}));
}

TEST_F(ExportRun, NoDataWritesNothingAndKeepsAnOldFile) {
    // No vehicle has this plate, so the statement is valid but gives no rows. That is a result of
    // its own, KeineDaten, and not an error.
    Exportumfeld u;
    u.kennzeichen = QStringLiteral("X-OHNE 1");
    QString fehler;
    EXPECT_EQ(laufen(Exportdaten::FahrzeugVarKosten, Exportformat::Csv,
                     exportabfrage(Exportdaten::FahrzeugVarKosten, true, u), &fehler),
              Exportergebnis::KeineDaten);
    EXPECT_FALSE(QFile::exists(ziel));

    // The second run starts with a file at the target. Opening the target for writing before
    // knowing whether there are rows would already have emptied it.
    QFile alt(ziel);
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    EXPECT_EQ(laufen(Exportdaten::FahrzeugVarKosten, Exportformat::Csv,
                     exportabfrage(Exportdaten::FahrzeugVarKosten, true, u), &fehler),
              Exportergebnis::KeineDaten);
    EXPECT_EQ(dateiLesen(ziel), QByteArray("alt"));
}

TEST_F(ExportRun, FailureLeavesTheOldFileAndNoTemporaryFile) {
    // This file serves both halves of the test: its content is compared after the first failure,
    // and its name is the only one allowed in the folder after the second.
    QFile alt(ziel);
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    // An edited project in the working folder that is not a project.
    QFile kaputt(arbeit.filePath(QStringLiteral("ExportHistorieGr.lst")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("{ kein Projekt");
    kaputt.close();
    QString fehler;
    // A project in the working folder that can't be read must stop the export with a message.
    // Falling back to the delivered one would hide from users that their changes aren't used.
    EXPECT_EQ(laufen(Exportdaten::FahrzeugHistorie, Exportformat::Csv,
                     exportabfrage(Exportdaten::FahrzeugHistorie, false, {}), &fehler),
              Exportergebnis::Fehler);
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(dateiLesen(ziel), QByteArray("alt"));

    // A target that is a folder: the writer's file cannot replace it.
    ziel = arbeit.filePath(QStringLiteral("ordner.csv"));
    ASSERT_TRUE(QDir(arbeit.path()).mkdir(QStringLiteral("ordner.csv")));
    // The broken project has to go first. Otherwise the run would fail because of it again and
    // never reach the step of putting the file in place of the folder.
    QFile::remove(kaputt.fileName());
    EXPECT_EQ(laufen(Exportdaten::FahrzeugHistorie, Exportformat::Csv,
                     exportabfrage(Exportdaten::FahrzeugHistorie, false, {}), &fehler),
              Exportergebnis::Fehler);
    // Lists files only, so the folder ordner.csv doesn't appear, and includes hidden ones, since a
    // temporary file may begin with a dot.
    const QStringList reste =
        QDir(arbeit.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(reste, QStringList{QStringLiteral("ziel.csv")}) << reste.join(' ').toStdString();
}

// A writer that fails part-way through its file (here: the file size the
// process may write runs out) leaves neither a partial file nor its
// temporary file behind, and the old file as it was.
TEST_F(ExportRun, AWriterFailingMidFileLeavesNoTemporaryFile) {
    // Long rows, so every format's file is far larger than the limit.
    for (int i = 0; i < 40; ++i)
        FB_OK(db.haupt().execute(
            QStringLiteral("INSERT INTO HISTORIE (KENNZEICHEN, DATUM, UHRZEIT, BEMERKUNG1, "
                           "BEMERKUNG2, BEMERKUNG3) VALUES ('B-2', '2026-02-01', '09:00', :B, :B, "
                           ":B)"),
            {{QStringLiteral("B"), QStringLiteral("Zeile %1 ").arg(i).leftJustified(50, 'x')}}));
    // Read before the limit is set: the database must not meet it.
    const Exportabfrage a = exportabfrage(Exportdaten::FahrzeugHistorie, false, {});
    Abfragedatenquelle abfrage(db.haupt(), a.sql, a.parameter);
    // Copies the rows into memory, so the export under the limit needs no database access. The
    // same copy is then read by each of the four runs.
    Tabellendatenquelle zeilen = Tabellendatenquelle::kopieVon(abfrage);
    // 40 long rows plus the four from SetUp make 44.
    ASSERT_GT(zeilen.zeilenanzahl(), 40);

    for (const auto& [format, datei] :
         {std::pair{Exportformat::Csv, "alt.csv"}, std::pair{Exportformat::Xls, "alt.xlsx"},
          std::pair{Exportformat::Html, "alt.htm"}, std::pair{Exportformat::Pdf, "alt.pdf"}}) {
        SCOPED_TRACE(datei);
        // A fresh folder for each format, so the listing at the end shows just what this one run
        // left behind.
        QTemporaryDir ordner;
        const QString alt = ordner.filePath(QLatin1String(datei));
        QFile f(alt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
        f.close();
        Exportauftrag auftrag;
        auftrag.daten = Exportdaten::FahrzeugHistorie;
        auftrag.format = format;
        auftrag.datei = alt;
        // Projects are looked up in arbeit, which holds none in this test, and the target lies in
        // the other folder.
        auftrag.orte = Berichtsorte{arbeit.path(), {}};
        QString fehler;
        Exportergebnis e;
        {
            // The limit of 2048 bytes holds within these braces only. It must be lifted before the
            // checks, because the output of the tests may itself go to a file that is already
            // larger.
            Dateigroessengrenze grenze(2048);
            e = exportieren(auftrag, zeilen, zaehler, &fehler);
        }
        EXPECT_EQ(e, Exportergebnis::Fehler);
        EXPECT_FALSE(fehler.isEmpty());
        // Cut to 40 bytes so that a failing comparison prints the start of the file and not a
        // whole document. A longer file still differs from "alt".
        EXPECT_EQ(dateiLesen(alt).left(40).toStdString(), "alt");
        const QStringList reste =
            QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(reste, QStringList{QLatin1String(datei)}) << reste.join(' ').toStdString();
    }
}

// Field positions are found once per statement, as the result set finds a
// column: case-insensitive, by its alias before its name; the count is the
// statement's, parameters included.
TEST_F(ExportRun, FieldPositionsAndTheRowCountOfAStatement) {
    for (const char* kz : {"ZZ-1", "ZZ-2", "ZZ-3"})
        FB_OK(db.haupt().execute(
            QStringLiteral("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO) VALUES (:K, 'x')"),
            {{QStringLiteral("K"), QString::fromUtf8(kz)}}));
    // The first column is INFO under the alias KENNZEICHEN, the second is the real KENNZEICHEN
    // under the alias KZ. A search by the real name alone would find position 1, so this statement
    // shows which of the two names comes first.
    Abfragedatenquelle q(db.haupt(),
                         QStringLiteral("SELECT INFO AS KENNZEICHEN, KENNZEICHEN AS KZ, KMSTAND "
                                        "FROM STAMMDATEN WHERE KENNZEICHEN > :P AND KENNZEICHEN "
                                        "STARTING WITH 'ZZ' ORDER BY 2"),
                         {{QStringLiteral("P"), QStringLiteral("ZZ-1")}});
    EXPECT_EQ(q.feldindex(QStringLiteral("KZ")), -1) << "nothing before it is opened";
    q.oeffnen();
    EXPECT_EQ(q.feldindex(QStringLiteral("kennzeichen")), 0);
    EXPECT_EQ(q.feldindex(QStringLiteral("Kz")), 1);
    EXPECT_EQ(q.feldindex(QStringLiteral("kmstand")), 2);
    EXPECT_EQ(q.feldindex(QStringLiteral("INFO")), 0) << "a column's own name still finds it";
    EXPECT_EQ(q.feldindex(QStringLiteral("FEHLT")), -1);
    // ZZ-1 is excluded by the parameter, which leaves two rows; a count that ignored it would give
    // three. Counting must not use up rows either: the next call still delivers the first one,
    // ZZ-2.
    EXPECT_EQ(q.zeilenZaehlen(), 2);
    ASSERT_TRUE(q.naechster());
    EXPECT_EQ(q.wertAn(1).toString(), QStringLiteral("ZZ-2"));
    EXPECT_EQ(q.wert(QStringLiteral("kz")).toString(), QStringLiteral("ZZ-2"));
    EXPECT_TRUE(q.wertAn(-1).isNull());
    // The statement has the positions 0 to 2, so 3 is the first one beyond the end. Together with
    // -1, which feldindex gives for an unknown field, it must lead to a null value and not to an
    // access outside the row.
    EXPECT_TRUE(q.wertAn(3).isNull());
    q.schliessen();
}

// Rows that stop coming part-way with a read error.
class AbbrechendeQuelle : public Berichtsdatenquelle {
public:
    // Passes every call on to the table it wraps and only interferes in naechster. It keeps its
    // own table, so each format in the test below starts with unread rows.
    AbbrechendeQuelle(Tabellendatenquelle t, int bisZeile) : t_(std::move(t)), bis_(bisZeile) {}
    void oeffnen() override {
        t_.oeffnen();
        // Counts from the beginning again after reopening, so an export that opens its source a
        // second time gets the same number of rows before the error.
        n_ = 0;
    }
    bool naechster() override {
        // Counts before comparing: with 20 as the limit twenty calls go through and the
        // twenty-first throws, before the table is asked.
        if (++n_ > bis_)
            throw fb::Error(QStringLiteral("Verbindung verloren"));
        return t_.naechster();
    }
    QStringList felder() const override { return t_.felder(); }
    bool hatFeld(const QString& name) const override { return t_.hatFeld(name); }
    fb::Value wert(const QString& name) const override { return t_.wert(name); }
    int feldindex(const QString& name) const override { return t_.feldindex(name); }
    fb::Value wertAn(int i) const override { return t_.wertAn(i); }
    void schliessen() override { t_.schliessen(); }
    // Still gives the full count, as a database would before the connection breaks, so the export
    // can't foresee the error.
    int zeilenZaehlen() override { return t_.zeilenZaehlen(); }

private:
    Tabellendatenquelle t_;
    int bis_;
    int n_ = 0;
};

// The rows go to the file as they are read: a read error after the writer
// has begun leaves the old file as it was and nothing else, in every format.
TEST_F(ExportRun, AReadErrorPartWayLeavesTheOldFileAndNothingElse) {
    for (int i = 0; i < 30; ++i)
        FB_OK(db.haupt().execute(
            QStringLiteral("INSERT INTO HISTORIE (KENNZEICHEN, DATUM, UHRZEIT, BEMERKUNG1) "
                           "VALUES ('B-2', '2026-02-01', '09:00', :B)"),
            {{QStringLiteral("B"), QStringLiteral("Zeile %1").arg(i)}}));
    const Exportabfrage a = exportabfrage(Exportdaten::FahrzeugHistorie, false, {});
    Abfragedatenquelle abfrage(db.haupt(), a.sql, a.parameter);
    const Tabellendatenquelle zeilen = Tabellendatenquelle::kopieVon(abfrage);
    // Covers the formats as exportformate lists them, so a new one is tested here without a
    // change.
    for (const auto& f : exportformate()) {
        SCOPED_TRACE(f.kurzname);
        QTemporaryDir ordner;
        const QString alt = ordner.filePath(QLatin1String(f.standarddatei));
        QFile datei(alt);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write("alt");
        datei.close();
        Exportauftrag auftrag;
        auftrag.daten = Exportdaten::FahrzeugHistorie;
        auftrag.format = f.format;
        auftrag.datei = alt;
        auftrag.orte = Berichtsorte{arbeit.path(), {}};
        // 34 rows are there, 30 from above and four from SetUp, so stopping after 20 is well
        // inside the data and a part of the file may already be written.
        AbbrechendeQuelle quelle(zeilen, 20);
        QString fehler;
        // An error of the source reaches the caller as the exception it was thrown as. A failing
        // writer is reported differently, by the result Fehler with a message, so callers have to
        // be ready for both.
        EXPECT_THROW(exportieren(auftrag, quelle, zaehler, &fehler), fb::Error);
        EXPECT_EQ(dateiLesen(alt), QByteArray("alt"));
        const QStringList reste =
            QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(reste, QStringList{QLatin1String(f.standarddatei)})
            << reste.join(' ').toStdString();
    }
}

TEST_F(ExportRun, CancelBetweenRecordsWritesNothing) {
    QFile alt(ziel);
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    Exportauftrag auftrag;
    auftrag.daten = Exportdaten::FahrzeugHistorie;
    auftrag.format = Exportformat::Csv;
    auftrag.datei = ziel;
    int gefragt = 0;
    // Says yes on the second question only and no on any later one. An export that went on asking
    // would carry on, so the count of 2 below shows that the first yes was final.
    auftrag.abgebrochen = [&] { return ++gefragt == 2; };
    const Exportabfrage a = exportabfrage(Exportdaten::FahrzeugHistorie, false, {});
    Abfragedatenquelle quelle(db.haupt(), a.sql, a.parameter);
    QString fehler;
    EXPECT_EQ(exportieren(auftrag, quelle, zaehler, &fehler), Exportergebnis::Abgebrochen);
    EXPECT_EQ(gefragt, 2);
    EXPECT_EQ(dateiLesen(ziel), QByteArray("alt"));
    // Just the old target may be in the folder; the file begun before the cancel must be gone.
    EXPECT_EQ(QDir(arbeit.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // The progress has to be ended on this way out too, or its display would stay open after the
    // cancel.
    EXPECT_TRUE(zaehler.beendet);
}

TEST_F(ExportRun, EveryFormatWritesAFileOfItsKind) {
    struct Fall {
        Exportformat format;
        const char* datei;
        // The first bytes tell the kinds apart without reading the whole file: an XLSX package is
        // a zip and begins with PK, and MHTML is a mail message and begins with a header field.
        // CSV has no mark of its own, so its first heading is used.
        QByteArray anfang;
    };
    for (const Fall& f :
         {Fall{Exportformat::Pdf, "e.pdf", "%PDF"}, Fall{Exportformat::Xls, "e.xlsx", "PK"},
          Fall{Exportformat::Html, "e.htm", "<!DOCTYPE html>"},
          Fall{Exportformat::Mhtml, "e.mht", "From:"}, Fall{Exportformat::Rtf, "e.rtf", "{\\rtf1"},
          Fall{Exportformat::Csv, "e.csv", "Kennzeichen;"},
          Fall{Exportformat::Xml, "e.xml", "<?xml"}}) {
        ziel = arbeit.filePath(QLatin1String(f.datei));
        QString fehler;
        EXPECT_EQ(laufen(Exportdaten::FahrzeugHistorie, f.format,
                         exportabfrage(Exportdaten::FahrzeugHistorie, false, {}), &fehler),
                  Exportergebnis::Geschrieben)
            << f.datei << ": " << fehler.toStdString();
        EXPECT_TRUE(dateiLesen(ziel).startsWith(f.anfang)) << f.datei;
    }
}

TEST_F(ExportRun, OdometerReadingsCarryThousandsPointsInPdfHtmlAndRtf) {
    FB_OK(db.haupt().execute(QStringLiteral(
        "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, KOSTENART, KOSTEN) "
        "VALUES ('B-2', '2026-06-01', 'T-1', 151234, 'Diesel', 80)")));
    // Gives an empty path if the program isn't installed. The PDF cases then check only that the
    // export succeeds, while HTML and RTF are compared in full.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    struct Fall {
        Exportdaten daten;
        Exportformat format;
        const char* datei;
        const char* km; // one reading as the windows write it
    };
    for (const Fall& f :
         {Fall{Exportdaten::FahrzeugStammdaten, Exportformat::Html, "s.htm", "150.000"},
          Fall{Exportdaten::FahrzeugStammdaten, Exportformat::Rtf, "s.rtf", "200.000"},
          Fall{Exportdaten::FahrzeugStammdaten, Exportformat::Pdf, "s.pdf", "50.000"},
          Fall{Exportdaten::FahrzeugVarKosten, Exportformat::Html, "v.htm", "151.234"},
          Fall{Exportdaten::FahrzeugVarKosten, Exportformat::Rtf, "v.rtf", "151.234"},
          Fall{Exportdaten::FahrzeugVarKosten, Exportformat::Pdf, "v.pdf", "151.234"}}) {
        SCOPED_TRACE(f.datei);
        ziel = arbeit.filePath(QLatin1String(f.datei));
        QString fehler;
        ASSERT_EQ(laufen(f.daten, f.format, exportabfrage(f.daten, false, {}), &fehler),
                  Exportergebnis::Geschrieben)
            << fehler.toStdString();
        QString text;
        if (f.format == Exportformat::Pdf) {
            if (pdftotext.isEmpty())
                continue;
            QProcess proc;
            // The hyphen as the target sends the text to standard output, and -layout keeps the
            // cells of a row on one line.
            proc.start(pdftotext, {QStringLiteral("-layout"), ziel, QStringLiteral("-")});
            ASSERT_TRUE(proc.waitForFinished(60000));
            text = QString::fromUtf8(proc.readAllStandardOutput());
        } else {
            text = QString::fromUtf8(dateiLesen(ziel));
        }
        EXPECT_TRUE(text.contains(QLatin1String(f.km))) << text.toStdString();
        // The same reading without its points, 150.000 turned into 150000, must not appear
        // anywhere, so one column formatted and another one not would be noticed.
        EXPECT_FALSE(text.contains(QString(QLatin1String(f.km)).remove(QLatin1Char('.'))))
            << text.toStdString();
    }
}

// ---- The command ---------------------------------------------------------------

TEST_F(ExportRun, CommandExportsOneVehicleAndAnswersNoDataAndBadArguments) {
    const QString datei = arbeit.filePath(QStringLiteral("b2.xml"));
    // Puts the name of the command in front and adds database and working folder, so the cases
    // below list only the options that differ.
    auto cli = [&](QStringList args) {
        return cliAusfuehren(QStringList{QStringLiteral("export")} << args, db.oeffentlich(),
                             arbeit.path());
    };
    const CliLauf ok = cli({"--daten", "Fahrzeug Historie", "--format", "xml", "--datei", datei,
                            "--kennzeichen", "B-2"});
    ASSERT_EQ(ok.rc, 0) << ok.fehler.toStdString();
    const QByteArray xml = dateiLesen(datei);
    // B-2 has two entries in SetUp, and the remark of A-1 checked below must not slip in.
    EXPECT_EQ(xml.count("<Datensatz>"), 2);
    EXPECT_TRUE(xml.contains("B spät"));
    EXPECT_FALSE(xml.contains("alt A"));

    // The PDF lays out text, which needs the fonts of a GUI application.
    const QString pdf = arbeit.filePath(QStringLiteral("b2.pdf"));
    const CliLauf alsPdf = cli({"--daten", "Fahrzeug Historie", "--format", "pdf", "--datei", pdf,
                                "--kennzeichen", "B-2"});
    ASSERT_EQ(alsPdf.rc, 0) << alsPdf.fehler.toStdString();
    EXPECT_TRUE(dateiLesen(pdf).startsWith("%PDF"));

    const QString leer = arbeit.filePath(QStringLiteral("leer.csv"));
    const CliLauf keine = cli({"--daten", "Fahrzeug Var.Kosten", "--format", "csv", "--datei", leer,
                               "--kennzeichen", "B-2"});
    // No data has a return code of its own, 3, apart from 0 for a written file and 2 for wrong
    // arguments, so a script can tell the three apart. The table of variable costs is empty in
    // this test.
    EXPECT_EQ(keine.rc, 3);
    EXPECT_TRUE(keine.fehler.contains(exportKeineDatenText())) << keine.fehler.toStdString();
    EXPECT_FALSE(QFile::exists(leer));

    struct Falsch {
        QStringList args;
        const char* text;
    };
    // An unknown choice, an unknown format name, a pair not allowed together and a missing option:
    // each must be named in the message and refused before a file is created. The command knows no
    // format called xls, although the enumeration does.
    for (const Falsch& f :
         {Falsch{{"--daten", "Tankkarten", "--format", "csv", "--datei", leer},
                 "Unbekannte Datenwahl"},
          Falsch{{"--daten", "Fahrzeug Historie", "--format", "xls", "--datei", leer},
                 "Unbekanntes Format"},
          Falsch{{"--daten", "Fuhrparkauswertung", "--format", "pdf", "--datei", leer},
                 "nur nach Excel und XML"},
          Falsch{{"--daten", "Fahrzeug Historie", "--format", "csv"}, "--datei"}}) {
        const CliLauf r = cli(f.args);
        EXPECT_EQ(r.rc, 2) << f.text;
        EXPECT_TRUE(r.fehler.contains(QString::fromUtf8(f.text))) << r.fehler.toStdString();
        EXPECT_FALSE(QFile::exists(leer));
    }
}

// ---- The disposition export -----------------------------------------------------

class DispositionExport : public ExportRun {
protected:
    void SetUp() override {
        // The rows and fonts of the base class come first; the booking below belongs to the
        // vehicle B-2 that is inserted there.
        ExportRun::SetUp();
        // Free field 3 has no caption of its own.
        FB_OK(db.haupt().execute(QStringLiteral(
            "UPDATE SYSTEM SET NAME_DISPO_FREIFELD1 = 'Zweck', NAME_DISPO_FREIFELD2 = 'Ziel', "
            "NAME_DISPO_FREIFELD3 = NULL")));
        // A booking stored with seconds, as older rows are.
        FB_OK(db.haupt().execute(QStringLiteral(
            "INSERT INTO DISPOSITION (KENNZEICHEN, DATUM_VON, UHRZEIT_VON, DATUM_BIS, "
            "UHRZEIT_BIS, DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS, BESITZER, FAHRER, BEMERKUNG1, "
            "BEMERKUNG2, BEMERKUNG3, BEMERKUNG4, BEMERKUNG5) VALUES ('B-2', '2026-03-02', "
            "'15:15:29', '2026-03-02', '17:45:00', '2026-03-02 15:15:29', '2026-03-02 17:45:00', "
            "'PC1', 'Vogel', 'Kundentermin', 'Hamburg', 'frei3', 'Tour Nord', '4711')")));
    }

    // Exports the dispositions of all vehicles, as no plate is given. With the one booking from
    // SetUp the result has a single record.
    CliLauf exportNach(const QString& format, const QString& datei) {
        return cliAusfuehren({QStringLiteral("export"), QStringLiteral("--daten"),
                              QStringLiteral("Fahrzeug-Disposition"), QStringLiteral("--format"),
                              format, QStringLiteral("--datei"), datei},
                             db.oeffentlich(), arbeit.path());
    }

    QString html() {
        const QString datei = arbeit.filePath(QStringLiteral("d.htm"));
        const CliLauf r = exportNach(QStringLiteral("html"), datei);
        // Not fatal, because GoogleTest allows an ASSERT only in functions that return nothing.
        // After a failed run the text is usually empty, and the caller's own checks then fail as
        // well.
        EXPECT_EQ(r.rc, 0) << r.fehler.toStdString();
        return QString::fromUtf8(dateiLesen(datei));
    }
};

TEST_F(DispositionExport, ColumnsAreTheCaptionsTourAndCostCentre) {
    const QString h = html();
    // The first two headings are the captions set in SYSTEM. The third caption is NULL there, so
    // the column falls back to Bemerkung3. The columns stand directly side by side in the pattern,
    // which fixes their order too.
    EXPECT_TRUE(h.contains(QStringLiteral("<th>Zweck</th><th>Ziel</th><th>Bemerkung3</th>"
                                          "<th>Tour</th><th>Kostenstelle</th>")))
        << h.toStdString();
    EXPECT_TRUE(h.contains(QStringLiteral("<td>Kundentermin</td><td>Hamburg</td><td>frei3</td>"
                                          "<td>Tour Nord</td><td>4711</td>")))
        << h.toStdString();
    EXPECT_FALSE(h.contains(QStringLiteral("Fahrt")));
    // The booking was stored as 15:15:29, and only hours and minutes may be shown.
    EXPECT_TRUE(h.contains(QStringLiteral("<td>15:15</td>")));
    EXPECT_FALSE(h.contains(QStringLiteral("15:15:29")));

    // RTF and MHTML lay out the same columns.
    const QString rtf = arbeit.filePath(QStringLiteral("d.rtf"));
    ASSERT_EQ(exportNach(QStringLiteral("rtf"), rtf).rc, 0);
    // In RTF the heading is bold, so the pattern includes the control words around it. This tells
    // a heading from a value with the same text.
    const QByteArray r = dateiLesen(rtf);
    for (const char* t : {"\\b Zweck\\b0", "\\b Ziel\\b0", "\\b Tour\\b0", "\\b Kostenstelle\\b0",
                          "Tour Nord", "15:15\\cell"})
        EXPECT_TRUE(r.contains(t)) << t;
    EXPECT_FALSE(r.contains("Fahrt"));
    const QString mht = arbeit.filePath(QStringLiteral("d.mht"));
    ASSERT_EQ(exportNach(QStringLiteral("mhtml"), mht).rc, 0);
    const QByteArray m = dateiLesen(mht);
    const qsizetype anfang = m.indexOf("\r\n\r\n", m.indexOf("Content-Location"));
    ASSERT_GT(anfang, 0);
    // Ends at the next line that begins with two hyphens, the boundary. Base64 has no hyphen, so
    // no line of the content can be mistaken for it. The CRLF CRLF in front is still included here
    // and disappears with the other line breaks below.
    const QByteArray teil = m.mid(anfang, m.indexOf("\r\n--", anfang) - anfang);
    // The part must equal the page exported at the start by a run of its own, so both formats use
    // the same columns and the same times.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(QByteArray(teil).replace("\r\n", ""))), h);

    // The table-like formats carry every field under its label.
    const QString csv = arbeit.filePath(QStringLiteral("d.csv"));
    ASSERT_EQ(exportNach(QStringLiteral("csv"), csv).rc, 0);
    const auto zeilen = csvLesen(win1252::decode(dateiLesen(csv)));
    ASSERT_EQ(zeilen.size(), 2u);
    // Here the headings are the labels of the fields, Bemerkung 1 to Bemerkung 5, and not the
    // captions from SYSTEM as in the page formats. The time is shortened in the same way.
    for (const auto& [feld, wert] :
         {std::pair{"Bemerkung 1", "Kundentermin"}, std::pair{"Bemerkung 2", "Hamburg"},
          std::pair{"Bemerkung 3", "frei3"}, std::pair{"Bemerkung 4", "Tour Nord"},
          std::pair{"Bemerkung 5", "4711"}, std::pair{"Uhrzeit/Von", "15:15"}}) {
        const auto i = zeilen[0].indexOf(QLatin1String(feld));
        ASSERT_GE(i, 0) << feld;
        EXPECT_EQ(zeilen[1][i], QLatin1String(wert)) << feld;
    }
    const QString xml = arbeit.filePath(QStringLiteral("d.xml"));
    ASSERT_EQ(exportNach(QStringLiteral("xml"), xml).rc, 0);
    const QByteArray x = dateiLesen(xml);
    // XML names its elements after the fields of the table, so captions chosen by a user don't
    // change the structure a program reads.
    EXPECT_TRUE(x.contains("<BEMERKUNG4>Tour Nord</BEMERKUNG4>"));
    EXPECT_TRUE(x.contains("<BEMERKUNG5>4711</BEMERKUNG5>"));
}

TEST_F(DispositionExport, PdfShowsTheColumnsAndTimesAsTheGridDoes) {
    const QString pdf = arbeit.filePath(QStringLiteral("d.pdf"));
    const CliLauf r = exportNach(QStringLiteral("pdf"), pdf);
    ASSERT_EQ(r.rc, 0) << r.fehler.toStdString();
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without the tool the text can't be read, so the test is reported as skipped. That the export
    // itself succeeds has been checked by then.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) fehlt";
    QProcess proc;
    proc.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(60000));
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    // Both ends of the booking are looked for: 17:45:00 must lose its seconds just as 15:15:29
    // does.
    for (const char* t : {"Zweck", "Ziel", "Bemerkung3", "Tour", "Kostenstelle", "Kundentermin",
                          "Hamburg", "Tour Nord", "4711", "15:15", "17:45"})
        EXPECT_TRUE(text.contains(QLatin1String(t))) << t << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("15:15:29"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Fahrt/Tour")));
}

// A copy edited in the working folder before the upgrade: it keeps its own
// heading and widths, but its mislabelled remarks take the captions and the
// tour and cost centre are added.
TEST_F(DispositionExport, EditedCopyOfTheOldProjectGetsTheRightColumns) {
    QFile f(arbeit.filePath(QStringLiteral("ExportDisposition.lst")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name of the file is that of the delivered project for the page formats, so the export
    // reads this copy. It gives BEMERKUNG1 and BEMERKUNG2 the titles Fahrt/Tour and Kostenstelle,
    // though these fields hold the first two free texts.
    f.write(R"({"format":"tevano-bericht","version":1,"titel":"Fahrzeug-Disposition",
        "kopf":[{"text":"Unsere Fahrten","schriftgroesse":14}],
        "spalten":[{"feld":"KENNZEICHEN","titel":"Fahrzeug","breite":30},
                   {"feld":"BEMERKUNG1","titel":"Fahrt/Tour","breite":50},
                   {"feld":"BEMERKUNG2","titel":"Kostenstelle","breite":36},
                   {"feld":"BESITZER","titel":"Arbeitsplatz","breite":30}]})");
    f.close();
    const QString h = html();
    // The two remark columns become five, in the place where the old ones stood: Arbeitsplatz
    // still comes last. The first column keeps the title Fahrzeug given by the user.
    EXPECT_TRUE(h.contains(QStringLiteral("<th>Fahrzeug</th><th>Zweck</th><th>Ziel</th>"
                                          "<th>Bemerkung3</th><th>Tour</th><th>Kostenstelle</th>"
                                          "<th>Arbeitsplatz</th>")))
        << h.toStdString();
    EXPECT_TRUE(h.contains(QStringLiteral("<td>Tour Nord</td><td>4711</td><td>PC1</td>")));

    // A copy whose titles the user chose is left as it is.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(R"({"format":"tevano-bericht","version":1,
        "spalten":[{"feld":"KENNZEICHEN","titel":"Fahrzeug"},
                   {"feld":"BEMERKUNG2","titel":"Wohin"}]})");
    f.close();
    const QString eigen = html();
    // The end of the row belongs to the pattern: it shows that no tour and no cost centre were
    // added behind Wohin. A title other than the old one marks the column as the user's own
    // choice.
    EXPECT_TRUE(eigen.contains(QStringLiteral("<th>Fahrzeug</th><th>Wohin</th></tr>")))
        << eigen.toStdString();
}

TEST(ExportChoices, HeadersOfPlainFieldsAreTheirLabels) {
    // The third field has no label, so its own name must serve as the heading.
    Tabellendatenquelle daten({"KENNZEICHEN", "KMSTAND", "EIGENE_SPALTE"}, {{"B-A 1", 1200, "x"}});
    // Without project columns every field, headed by its label; the
    // machine names (XML elements) stay the column names.
    auto alle = exporttabelleSetzen(Berichtsprojekt{}, daten, Berichtsvariablen(), "T");
    ASSERT_TRUE(alle);
    QStringList titel, namen;
    for (const Exportspalte& s : alle->spalten) {
        titel << s.titel;
        namen << s.name;
    }
    EXPECT_EQ(titel, QStringList({"Kennzeichen", "Km-Stand", "EIGENE_SPALTE"}));
    EXPECT_EQ(namen, QStringList({"KENNZEICHEN", "KMSTAND", "EIGENE_SPALTE"}));

    // A project column without a title of its own likewise; titles the
    // project gives stay as they are.
    Berichtsprojekt p;
    Berichtsspalte ohne;
    ohne.feld = QStringLiteral("KMSTAND");
    Berichtsspalte mit;
    mit.feld = QStringLiteral("KENNZEICHEN");
    mit.titel = QStringLiteral("Amtl. Kennzeichen");
    // The project names the fields in the opposite order to the source and leaves one out. The
    // result has to follow the project, in order as well as in number.
    p.spalten = {ohne, mit};
    auto projekt = exporttabelleSetzen(p, daten, Berichtsvariablen(), "T");
    ASSERT_TRUE(projekt);
    // Fatal, as the two lines below read both columns by index.
    ASSERT_EQ(projekt->spalten.size(), 2u);
    EXPECT_EQ(projekt->spalten[0].titel, "Km-Stand");
    EXPECT_EQ(projekt->spalten[1].titel, "Amtl. Kennzeichen");
}
