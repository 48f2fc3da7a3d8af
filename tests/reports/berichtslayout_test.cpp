/*
 * Checks how reports and charts are laid out, written and painted. Most report tests build a
 * project with columns, a data source and variables, pass them to berichtSetzen, and read the
 * resulting pages either as plain text through dokumentAlsText or run by run through their
 * rectangles in millimetres. Others hand the finished document to the text, HTML and PDF renderers
 * or to a painter. The chart tests look at the geometry from grafikAufbauen before it is drawn.
 * Line and page breaks follow from measured text, so both fixtures provide the fonts before the
 * first layout.
 */
#include "Berichtstest.h"
#include "costs/Fuhrparkkosten.h"
#include "reports/Berichtsdokument.h"
#include "reports/Berichtsgrafik.h"
#include "reports/Berichtsrenderer.h"
#include "reports/Berichtstexte.h"
#include "reports/Berichtsvariablen.h"
#include "support/TestUtil.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The base project that list tests copy and change. Column order matters to them: resize(1) leaves
// just KENNZEICHEN, and resize(2) leaves KOSTEN as the second column, which one test turns into a
// text column.
Berichtsprojekt listenprojekt() {
    Berichtsprojekt p;
    p.titel = QStringLiteral("Kosten");
    p.kopf = {{QStringLiteral("{TITEL} - {SICHT}"), Ausrichtung::Links, 12, true}};
    p.fuss = {{QStringLiteral("Seite {SEITE} von {SEITEN}"), Ausrichtung::Rechts, 8, false}};
    // The column asks for 0 decimals, and KM prints as "100", yet the expected texts show money
    // with two, as in "1.234,50 €". Money therefore does not follow nachkommastellen here.
    auto spalte = [](const char* feld, const char* titel, Feldformat f, bool summe = false) {
        Berichtsspalte s;
        s.feld = QString::fromUtf8(feld);
        s.titel = QString::fromUtf8(titel);
        s.breite = 35;
        s.format = f;
        s.nachkommastellen = 0;
        s.summieren = summe;
        return s;
    };
    p.spalten = {spalte("KENNZEICHEN", "Kennzeichen", Feldformat::Text),
                 spalte("KOSTEN", "Kosten", Feldformat::Geld, true),
                 spalte("KM", "Km", Feldformat::Zahl, true),
                 spalte("DATUM", "Datum", Feldformat::Datum)};
    return p;
}

// Lays out the shared small table with a fixed title and date, so expected texts do not depend on
// the day of the run. The data source is local and gone on return; callers work with the document
// alone.
Berichtsdokument setzen(const Berichtsprojekt& p, Berichtsvariablen v = {}) {
    Tabellendatenquelle d = kleineTabelle();
    return berichtSetzen(p, d, v, QStringLiteral("Kosten"), QDate(2025, 6, 30));
}

class ReportLayout : public ::testing::Test {
protected:
    // Runs before each test of this fixture. Without the fonts the measured widths would change,
    // and with them the wrapped lines and the page counts.
    void SetUp() override { schriftenBereitstellen(); }
};

} // namespace

// One leading * or ! is kept and the digits after it are grouped, so "*25100" becomes "*25.100".
// Whatever is not purely digits after that mark stays as it is: a date, "12a", or "**12" with its
// second mark. Null and empty values both give an empty text. A real integer is grouped like a
// string of digits.
TEST(ReportFormat, NumberedListsWriteWholeNumbersWithThousandsPoints) {
    const struct {
        fb::Value wert;
        Feldformat format;
        const char* text;
    } faelle[] = {
        {fb::Value(QStringLiteral("25100")), Feldformat::Zahl, "25.100"},
        {fb::Value(QStringLiteral("*25100")), Feldformat::Zahl, "*25.100"},
        {fb::Value(QStringLiteral("!1000000")), Feldformat::Zahl, "!1.000.000"},
        {fb::Value(QStringLiteral("999")), Feldformat::Zahl, "999"},
        {fb::Value(QStringLiteral("*01.02.2025")), Feldformat::Zahl, "*01.02.2025"},
        {fb::Value(QStringLiteral("01.02.2025")), Feldformat::Zahl, "01.02.2025"},
        {fb::Value(QStringLiteral("12a")), Feldformat::Zahl, "12a"},
        {fb::Value(QStringLiteral("**12")), Feldformat::Zahl, "**12"},
        {fb::Value(QString()), Feldformat::Zahl, ""},
        {fb::Value(), Feldformat::Zahl, ""},
        {fb::Value(int64_t(60000)), Feldformat::Zahl, "60.000"},
        // A text list keeps its values as they are.
        {fb::Value(QStringLiteral("25100")), Feldformat::Text, "25100"},
    };
    // The input value goes into the failure message, since the expected text alone does not tell
    // apart the cases that share "25100" or an empty result.
    for (const auto& f : faelle)
        EXPECT_EQ(aufzaehlungswertFormatieren(f.wert, f.format, 0).toStdString(), f.text)
            << f.wert.toString().toStdString();
}

// The 0.015 case pins down the rounding: as a double it lies slightly below 0.015, so cutting its
// binary value to two places would give 0,01, while 0,02 is expected. Strings are parsed the
// German way, "12,5" to "12,50" and "1.3.25" to "01.03.2025", and an unparsable one is passed
// through. A date and time loses its time, and Text ignores the 0 decimals for 2.5.
TEST(ReportFormat, GermanFormatsPerColumnFormat) {
    const struct {
        fb::Value wert;
        Feldformat format;
        int stellen;
        const char* text;
    } faelle[] = {
        {1234.5, Feldformat::Geld, 2, "1.234,50 €"},
        {0.015, Feldformat::Geld, 2, "0,02 €"},
        {-20, Feldformat::Geld, 2, "-20,00 €"},
        {1234567.891, Feldformat::Zahl, 1, "1.234.567,9"},
        {QStringLiteral("12,5"), Feldformat::Zahl, 2, "12,50"},
        {QDate(2025, 3, 1), Feldformat::Datum, 0, "01.03.2025"},
        {QDateTime(QDate(2025, 3, 1), QTime(23, 59)), Feldformat::Datum, 0, "01.03.2025"},
        {QStringLiteral("1.3.25"), Feldformat::Datum, 0, "01.03.2025"},
        {2.5, Feldformat::Text, 0, "2,5"},
        {fb::Value(), Feldformat::Geld, 2, ""},
        {QStringLiteral("kein Wert"), Feldformat::Zahl, 2, "kein Wert"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(wertFormatieren(f.wert, f.format, f.stellen), QString::fromUtf8(f.text))
            << f.text;
}

// SICHT is set by the caller, TITEL comes from the project, and the page numbers come from the
// layout itself. In the flat text the runs of one row are joined with " | ".
TEST_F(ReportLayout, ListWithTotalsPageNumbersAndVariables) {
    Berichtsvariablen v;
    v.setzen(QStringLiteral("SICHT"), QStringLiteral("Jahr 2025"));
    const QString text = dokumentAlsText(setzen(listenprojekt(), v));
    EXPECT_TRUE(text.contains(QStringLiteral("Kosten - Jahr 2025"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kennzeichen | Kosten | Km | Datum")));
    EXPECT_TRUE(text.contains(QStringLiteral("B-A 1 | 1.234,50 € | 100 | 01.03.2025")));
    // Cells without a value leave no run, so the date follows the number plate directly. The
    // totals row is likewise shorter than the heading, with nothing under the date.
    EXPECT_TRUE(text.contains(QStringLiteral("B-A 5 | 29.02.2000")));
    // 1234.5 + 0.015 + 1000000 - 20, summed exactly.
    EXPECT_TRUE(text.contains(QStringLiteral("Summe | 1.001.214,52 € | 2.607")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1")));
}

TEST_F(ReportLayout, GroupsGetHeadingsAndTheirOwnTotals) {
    Berichtsprojekt p = listenprojekt();
    // The group field is also available as a placeholder, so the group title can name the current
    // group.
    p.gruppenfeld = QStringLiteral("GRUPPE");
    p.gruppentitel = QStringLiteral("Gruppe {GRUPPE}");
    const QString text = dokumentAlsText(setzen(p));
    // The line break in the expected text proves that the heading stands directly above the first
    // row of its group.
    EXPECT_TRUE(text.contains(QStringLiteral("Gruppe Technik\nB-A 1")));
    // 1234.5 + 0.015 gives 1234.515, shown as 1.234,52. Vertrieb has 1000000 - 20 = 999980.
    // Together with 2600 + 7 = 2607 kilometres this must agree with the grand total, which
    // grouping leaves unchanged.
    EXPECT_TRUE(text.contains(QStringLiteral("Summe Gruppe Technik | 1.234,52 € | 2.600")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Summe Gruppe Vertrieb | 999.980,00 € | 7")));
    EXPECT_TRUE(text.contains(QStringLiteral("Summe | 1.001.214,52 € | 2.607")));
}

TEST_F(ReportLayout, LongListBreaksPagesAndRepeatsColumnTitles) {
    Tabellendatenquelle d({"KENNZEICHEN"}, {});
    for (int i = 0; i < 200; ++i)
        d.zeileAnhaengen({QStringLiteral("K-%1").arg(i)});
    Berichtsprojekt p = listenprojekt();
    p.spalten.resize(1);
    const Berichtsdokument dok = berichtSetzen(p, d, {}, QStringLiteral("T"), QDate(2025, 1, 1));
    // Stops here if the list fits on two pages or fewer, as the checks on repeated titles and page
    // numbers would then prove little.
    ASSERT_GT(dok.seiten.size(), 2u);
    const int n = static_cast<int>(dok.seiten.size());
    const QString text = dokumentAlsText(dok);
    // With a single column the title is a line of its own, so counting it with its line break
    // gives one hit per page.
    EXPECT_EQ(text.count(QStringLiteral("Kennzeichen\n")), n);
    // QString::arg replaces both %1 with the same number, so with 4 pages this looks for "Seite 4
    // von 4", the last page.
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %1").arg(n)));
    // The line break after the number makes this match a whole cell. Together with K-199 it shows
    // that neither the first nor the last row is lost at a page break.
    EXPECT_TRUE(text.contains(QStringLiteral("K-0\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("K-199\n")));
    // Every run stays above the bottom margin.
    for (const Dokumentseite& s : dok.seiten)
        for (const Textlauf& t : s.texte)
            EXPECT_LE(t.rechteck.bottom(), dok.seitengroesse.height() - p.randUnten + 0.01);
}

// Rows that wrap to several lines are measured whole before they are put
// on a page: none reaches into the footer, however its words break.
TEST_F(ReportLayout, RowsThatWrapToSeveralLinesNeverPrintIntoTheFooter) {
    Tabellendatenquelle d({"KENNZEICHEN", "TEXT"}, {});
    for (int i = 0; i < 150; ++i) {
        QStringList woerter;
        // Gives 12 to 41 words per row: row 0 has 12, row 4 has 12 + 28 = 40, row 5 has 12 + 35 %
        // 30 = 17. Neighbouring rows differ in height, so the pages fill up to different points
        // and the breaks fall at many offsets.
        for (int w = 0; w < 12 + (i * 7) % 30; ++w)
            woerter << QStringLiteral("Wort%1").arg(w);
        d.zeileAnhaengen({QStringLiteral("K-%1").arg(i), woerter.join(QLatin1Char(' '))});
    }
    Berichtsprojekt p = listenprojekt();
    // The first footer line serves as a marker: its top edge is found again on every page and is
    // the limit for the rows. Its text must therefore not occur in the data.
    p.fuss = {{QStringLiteral("Fußzeile oben"), Ausrichtung::Links, 9, false},
              {QStringLiteral("Seite {SEITE} von {SEITEN}"), Ausrichtung::Rechts, 8, false}};
    p.spalten.resize(2);
    // The second column was the summed money column. Field, format and summing are all reset,
    // otherwise the words would be treated as amounts and a totals row would be added.
    p.spalten[1].feld = QStringLiteral("TEXT");
    p.spalten[1].titel = QStringLiteral("Text");
    p.spalten[1].format = Feldformat::Text;
    p.spalten[1].summieren = false;
    p.spalten[1].breite = 30;
    const Berichtsdokument dok = berichtSetzen(p, d, {}, QStringLiteral("T"), QDate(2025, 1, 1));
    ASSERT_GT(dok.seiten.size(), 3u);
    int textzeilen = 0; // lines of the wrapping column
    for (size_t n = 0; n < dok.seiten.size(); ++n) {
        const Dokumentseite& s = dok.seiten[n];
        // Starts at the page height, which no footer reaches. If the marker is not found the value
        // stays there and the assertion below fails, instead of comparing the rows with a limit
        // that means nothing.
        double fussOben = dok.seitengroesse.height();
        for (const Textlauf& t : s.texte)
            if (t.text == QStringLiteral("Fußzeile oben"))
                fussOben = std::min(fussOben, t.rechteck.top());
        ASSERT_LT(fussOben, dok.seitengroesse.height()) << "page " << n + 1 << " has no footer";
        // Starts at the right edge of the page, so a page without the column title would add
        // nothing to the count. The title's left edge then separates the second column from the
        // first.
        double textspalte = dok.seitengroesse.width();
        for (const Textlauf& t : s.texte)
            if (t.text == QStringLiteral("Text"))
                textspalte = t.rechteck.left();
        for (const Textlauf& t : s.texte) {
            if (t.text == QStringLiteral("Fußzeile oben") || t.text.startsWith("Seite "))
                continue;
            // The hundredth of a millimetre absorbs rounding in the coordinates.
            EXPECT_LE(t.rechteck.bottom(), fussOben + 0.01)
                << "page " << n + 1 << ": \"" << t.text.toStdString() << "\"";
            // Counts the lines of the second column without its title. This guards the test
            // itself: if the text were not wrapped, the footer check could pass without having
            // tested tall rows.
            if (t.rechteck.left() >= textspalte - 0.01 && t.text != QStringLiteral("Text"))
                ++textzeilen;
        }
    }
    // The rows really wrapped: far more text lines than rows.
    EXPECT_GT(textzeilen, 150 * 3);
}

TEST_F(ReportLayout, CardLinesWithoutCaptionAreLeftOutAndLongTextWraps) {
    Berichtsprojekt p;
    // The first caption gets its text from a variable set below. The second variable is never set,
    // so its caption comes out empty and the whole line must go, including its value "geheim". The
    // memo has a fixed caption.
    p.karte = {{QStringLiteral("{STAMMDATEN_FREIFELD1}"), QStringLiteral("{FREIFELD1}"),
                Feldformat::Text, 2, true},
               {QStringLiteral("{STAMMDATEN_FREIFELD2}"), QStringLiteral("{FREIFELD2}"),
                Feldformat::Text, 2, true},
               {QStringLiteral("Memo"), QStringLiteral("{MEMO}"), Feldformat::Text, 2, false}};
    // 3000 letters without a space offer no place to break between words, so the card has to cut
    // inside the text. List columns behave differently and choose a smaller font for a word that
    // is too wide.
    Tabellendatenquelle d({"FREIFELD1", "FREIFELD2", "MEMO"},
                          {{"rot", "geheim", QString(3000, QLatin1Char('x'))}});
    Berichtsvariablen v;
    v.setzen(QStringLiteral("STAMMDATEN_FREIFELD1"), QStringLiteral("Lackfarbe"));
    const Berichtsdokument dok = berichtSetzen(p, d, v, QStringLiteral("T"), QDate(2025, 1, 1));
    const QString text = dokumentAlsText(dok);
    // The layout adds the colon to the caption; the variable holds just "Lackfarbe".
    EXPECT_TRUE(text.contains(QStringLiteral("Lackfarbe: | rot")));
    EXPECT_FALSE(text.contains(QStringLiteral("geheim")));
    EXPECT_GT(text.count(QLatin1Char('\n')), 10); // the memo wrapped over many lines
    for (const Textlauf& t : dok.seiten.front().texte)
        EXPECT_LE(t.rechteck.right(), dok.seitengroesse.width() - p.randRechts + 0.01);
}

TEST_F(ReportLayout, TextAndHtmlRenderersWriteTheRuns) {
    QTemporaryDir dir;
    const Berichtsdokument dok = setzen(listenprojekt());
    QString fehler;
    const QString txt = dir.filePath(QStringLiteral("b.txt"));
    const QString html = dir.filePath(QStringLiteral("b.html"));
    ASSERT_TRUE(rendererErzeugen(Berichtsformat::Text)->schreiben(dok, txt, &fehler));
    ASSERT_TRUE(rendererErzeugen(Berichtsformat::Html)->schreiben(dok, html, &fehler));
    QFile t(txt), h(html);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly) && h.open(QIODevice::ReadOnly));
    // The text renderer must write exactly what dokumentAlsText returns, so the other tests can
    // check that string in place of a file.
    EXPECT_EQ(QString::fromUtf8(t.readAll()), dokumentAlsText(dok));
    const QString inhalt = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(inhalt.contains(QStringLiteral("1.234,50 €</div>")));
    EXPECT_EQ(inhalt.count(QStringLiteral("class=\"seite\"")), 1);
    // The folders x/y do not exist, and the renderer does not create them: it returns false and
    // puts a message into fehler. grafikSchreiben does create a missing folder, as the chart file
    // test further down relies on.
    EXPECT_FALSE(rendererErzeugen(Berichtsformat::Text)
                     ->schreiben(dok, dir.filePath(QStringLiteral("x/y/z.txt")), &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht geschrieben werden")));
}

TEST_F(ReportLayout, PdfRendererWritesSearchableTextOnEveryPage) {
    QTemporaryDir dir;
    Tabellendatenquelle d({"KENNZEICHEN"}, {});
    for (int i = 0; i < 120; ++i)
        d.zeileAnhaengen({QStringLiteral("PDF-%1").arg(i)});
    Berichtsprojekt p = listenprojekt();
    p.spalten.resize(1);
    const Berichtsdokument dok = berichtSetzen(p, d, {}, QStringLiteral("T"), QDate(2025, 1, 1));
    const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
    QString fehler;
    ASSERT_TRUE(rendererErzeugen(Berichtsformat::Pdf)->schreiben(dok, pdf, &fehler))
        << fehler.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    EXPECT_TRUE(inhalt.startsWith("%PDF"));
    // The line end after "/Page" keeps the page tree's "/Type /Pages" out of the count, so just
    // the single page objects are counted.
    EXPECT_EQ(inhalt.count("/Type /Page\n") + inhalt.count("/Type /Page\r"),
              static_cast<qsizetype>(dok.seiten.size()));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without the tool the test ends here as skipped. The checks on the file header and the number
    // of pages have already run by then.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) fehlt";
    QProcess proc;
    // The "-" makes pdftotext write to standard output, where the process object can read it.
    // Finding the words there shows that they are stored as text and not merely as shapes.
    proc.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(60000));
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("PDF-0")));
    EXPECT_TRUE(text.contains(QStringLiteral("PDF-119")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %1").arg(dok.seiten.size())));
}

// Written as it is laid out, a report has the pages the whole document
// has: the same runs, lines and "Seite n von N" on every page, also with
// groups, totals and a card block, and the PDF holds them all.
TEST_F(ReportLayout, PageByPageLayoutGivesTheDocumentsPages) {
    Tabellendatenquelle d({"KENNZEICHEN", "KOSTEN", "KM", "DATUM", "GRUPPE"}, {});
    // i / 60 gives the groups G0 to G4: four with 60 rows and a last one with 10. Rows of one
    // group stand together, and the page breaks fall inside groups as well as near their totals.
    for (int i = 0; i < 250; ++i)
        d.zeileAnhaengen({QStringLiteral("S-%1").arg(i), 10.5 * i, i * 100,
                          QDate(2025, 1, 1).addDays(i), QStringLiteral("G%1").arg(i / 60)});
    Berichtsprojekt p = listenprojekt();
    p.gruppenfeld = QStringLiteral("GRUPPE");
    p.summentitel = QStringLiteral("Summe");
    p.abschluss = {{QStringLiteral("Ende"), QStringLiteral("{KENNZEICHEN}")}};
    Berichtsvariablen v;
    v.setzen(QStringLiteral("SICHT"), QStringLiteral("alle"));
    const Berichtsdokument dok = berichtSetzen(p, d, v, QStringLiteral("T"), QDate(2025, 1, 1));
    ASSERT_GT(dok.seiten.size(), 3u);

    // Copying the document and dropping its pages keeps the page size and the other settings
    // equal, so a difference in the comparisons below can come just from the pages.
    Berichtsdokument stueckweise = dok;
    stueckweise.seiten.clear();
    // The callback copies each page as it arrives, so a later correction would not reach the copy.
    // "Seite 1 von N" must therefore already hold the final N when the first page is handed over.
    const int seiten =
        berichtSeitenweiseSetzen(p, d, v, QStringLiteral("T"), QDate(2025, 1, 1),
                                 [&](const Dokumentseite& s) { stueckweise.seiten.push_back(s); });
    EXPECT_EQ(seiten, static_cast<int>(dok.seiten.size()));
    EXPECT_EQ(dokumentAlsText(stueckweise), dokumentAlsText(dok));
    EXPECT_EQ(dokumentAlsHtml(stueckweise), dokumentAlsHtml(dok));
    // Must be an assertion that stops the test: the loop below uses the same index for both
    // documents.
    ASSERT_EQ(stueckweise.seiten.size(), dok.seiten.size());
    for (size_t i = 0; i < dok.seiten.size(); ++i)
        EXPECT_EQ(stueckweise.seiten[i].linien.size(), dok.seiten[i].linien.size()) << i;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
    QString fehler;
    int gezaehlt = 0;
    // Writes the PDF without a finished document in between. The number of pages is then compared
    // three ways: the count reported here, the count from the page by page layout, and the page
    // objects in the file.
    ASSERT_TRUE(
        berichtSchreiben(p, d, v, QStringLiteral("T"), QDate(2025, 1, 1), pdf, &fehler, &gezaehlt))
        << fehler.toStdString();
    EXPECT_EQ(gezaehlt, seiten);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    EXPECT_EQ(inhalt.count("/Type /Page\n") + inhalt.count("/Type /Page\r"),
              static_cast<qsizetype>(seiten));
}

TEST_F(ReportLayout, PainterRendererDrawsTextAndPicturesOntoAnyDevice) {
    QTemporaryDir dir;
    Grafikdaten g;
    g.titel = QStringLiteral("Gesamt");
    g.werte = {{QStringLiteral("B-A 1"), 100, QColor(255, 0, 0)},
               {QStringLiteral("B-A 2"), 50, QColor(255, 0, 0)}};
    const QString png = dir.filePath(QStringLiteral("g.png"));
    QString fehler;
    // The picture must exist before the layout runs, because the project refers to it through a
    // variable holding its path, and a missing file is replaced by a sentence.
    ASSERT_TRUE(grafikSchreiben(g, png, &fehler)) << fehler.toStdString();
    Berichtsprojekt p = listenprojekt();
    p.grafikvariable = QStringLiteral("GRAFIKPFAD");
    p.grafikhoehe = 60;
    Berichtsvariablen v;
    v.setzen(QStringLiteral("GRAFIKPFAD"), png);
    const Berichtsdokument dok = setzen(p, v);
    ASSERT_EQ(dok.seiten.front().bilder.size(), 1u);

    const double dpi = 50;
    // Millimetres divided by 25.4 are inches, times dpi gives pixels: a page 210 mm wide becomes
    // 413 pixels. seiteMalen gets the same dpi, so its drawing fills the image.
    QImage bild(static_cast<int>(dok.seitengroesse.width() / 25.4 * dpi),
                static_cast<int>(dok.seitengroesse.height() / 25.4 * dpi), QImage::Format_RGB32);
    bild.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter m(&bild);
        seiteMalen(dok.seiten.front(), m, dpi);
    }
    int rot = 0, dunkel = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QColor c = bild.pixelColor(x, y);
            // Each condition adds 0 or 1. White paper counts for neither, and pixels blended at
            // edges may miss both ranges, so the limits below are lower bounds and not exact
            // counts.
            rot += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            dunkel += c.red() < 100 && c.green() < 100 && c.blue() < 100;
        }
    EXPECT_GT(rot, 50);     // the chart's red bars
    EXPECT_GT(dunkel, 200); // text and lines

    // The same painting onto a paged device: one device page per page.
    QPdfWriter pdf(dir.filePath(QStringLiteral("m.pdf")));
    // Set before the painter starts, as a size set during painting would not apply to the page
    // already begun.
    pdf.setPageSize(QPageSize(dok.seitengroesse, QPageSize::Millimeter));
    QPainter m(&pdf);
    // The device is passed along with the painter, since starting a new page is a matter of the
    // paged device. The painter is declared after it and so is destroyed first.
    seitenMalen(dok, m, pdf);
    EXPECT_TRUE(m.end());
}

TEST_F(ReportLayout, MissingChartPictureIsNamedInsteadOfDrawn) {
    Berichtsprojekt p;
    p.grafikvariable = QStringLiteral("GRAFIKPFAD");
    Berichtsvariablen v;
    v.setzen(QStringLiteral("GRAFIKPFAD"), QStringLiteral("/gibt/es/nicht.svg"));
    const Berichtsdokument dok = setzen(p, v);
    // The missing file is noticed during layout and not while drawing: the document holds a
    // sentence as ordinary text and no picture, so the renderers need no special case for it.
    EXPECT_TRUE(dok.seiten.front().bilder.empty());
    EXPECT_TRUE(dokumentAlsText(dok).contains(QStringLiteral("Die Grafik ist nicht vorhanden")));
}

TEST_F(ReportLayout, ChartPicturesAreWrittenAsSvgOrPng) {
    QTemporaryDir dir;
    Grafikdaten g;
    g.art = Grafikdaten::Art::Torte;
    g.titel = QStringLiteral("Kostenanteile");
    g.prozentZeigen = true;
    // 75 of 75 + 25 is 75,0 %, shown with one decimal in the label, while the amount 25 appears
    // with two decimals as "Wäsche: 25,00".
    g.werte = {{QStringLiteral("Benzin"), 75, {}}, {QStringLiteral("Wäsche"), 25, {}}};
    QString fehler;
    // The folder "a" does not exist yet, so success here means that grafikSchreiben creates it.
    // The PNG below goes into the same folder.
    const QString svg = dir.filePath(QStringLiteral("a/Fahrzks~.svg"));
    ASSERT_TRUE(grafikSchreiben(g, svg, &fehler)) << fehler.toStdString();
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString inhalt = QString::fromUtf8(f.readAll());
    // Labels can be searched in the SVG because they are written as text and not as outlines.
    EXPECT_TRUE(inhalt.contains(QStringLiteral("<svg")));
    EXPECT_TRUE(inhalt.contains(QStringLiteral("Wäsche: 25,00")));
    EXPECT_TRUE(inhalt.contains(QStringLiteral("Benzin 75,0 %")));
    ASSERT_TRUE(grafikSchreiben(g, dir.filePath(QStringLiteral("a/x.png")), &fehler));
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("a/x.png"))).isNull());
}

// A column too narrow for its text: words and times stay whole; the text
// wraps between words, and a word wider than the column gets a smaller font.
TEST_F(ReportLayout, NarrowColumnsNeverBreakInsideAWordOrATime) {
    // Seconds are cut off and not rounded: 08:05:59 prints as 08:05. A title may also break at a
    // slash, which then disappears, so "Gesamtkosten/€" becomes two lines. The last case needs
    // both measures: it wraps between the words, and the first word is still too wide for 20 mm,
    // so the font shrinks too.
    const struct {
        fb::Value wert;
        double breite; // mm
        const char* titel;
        QStringList zeilen; // the cell's lines
        QStringList titelzeilen;
        bool kleiner; // font smaller than the list's
    } faelle[] = {
        {QStringLiteral("Gesamtkostenaufstellung"),
         24,
         "Kosten",
         {"Gesamtkostenaufstellung"},
         {"Kosten"},
         true},
        {QTime(15, 15, 29), 8, "Zeit", {"15:15"}, {"Zeit"}, true},
        {QDateTime(QDate(2025, 3, 1), QTime(8, 5, 59)),
         40,
         "Beginn",
         {"01.03.2025 08:05"},
         {"Beginn"},
         false},
        {QStringLiteral("Besprechung in der Niederlassung Nord"),
         40,
         "Zweck",
         {"Besprechung in der", "Niederlassung Nord"},
         {"Zweck"},
         false},
        {QStringLiteral("kurz"), 30, "Gesamtkosten/€", {"kurz"}, {"Gesamtkosten", "€"}, false},
        {QStringLiteral("Ausbildungsfahrzeug Grundkurs"),
         20,
         "Bemerkung",
         {"Ausbildungsfahrzeug", "Grundkurs"},
         {"Bemerkung"},
         true},
    };
    for (const auto& f : faelle) {
        Berichtsprojekt p;
        Berichtsspalte s;
        s.feld = QStringLiteral("WERT");
        s.titel = QString::fromUtf8(f.titel);
        s.breite = f.breite;
        p.spalten = {s};
        Tabellendatenquelle d({"WERT"}, {{f.wert}});
        const Berichtsdokument dok = berichtSetzen(p, d, {}, QStringLiteral("T"), {});
        ASSERT_EQ(dok.seiten.size(), 1u);
        QStringList zeilen, titel;
        // Ends up as the font size of the last cell line. Titles are bold and are collected
        // separately, so a smaller title font does not affect the comparison with listenschrift.
        double groesse = 0;
        for (const Textlauf& t : dok.seiten.front().texte) {
            (t.fett ? titel : zeilen) << t.text;
            if (!t.fett)
                groesse = t.schriftgroesse;
            // Each line fits its cell at the font it is drawn with (measured
            // at 72 dpi, one pixel a point, as the layout measures).
            QImage flaeche(1, 1, QImage::Format_RGB32);
            // 72 dots per inch are 72 / 0.0254 = 2834.6 dots per metre, rounded to 2835.
            flaeche.setDotsPerMeterX(2835);
            flaeche.setDotsPerMeterY(2835);
            const QFontMetricsF m(berichtsschrift(t.schriftgroesse, t.fett), &flaeche);
            // The text has 2 mm less than the column width. A 24 mm column leaves 22 mm, or about
            // 62 points, for its longest line.
            EXPECT_LE(m.horizontalAdvance(t.text) * 25.4 / 72, f.breite - 2 + 0.01)
                << t.text.toStdString();
        }
        const std::string fall = f.zeilen.join(' ').toStdString();
        EXPECT_EQ(zeilen, f.zeilen) << fall;
        EXPECT_EQ(titel, f.titelzeilen) << fall;
        EXPECT_EQ(groesse < p.listenschrift, f.kleiner) << fall << " " << groesse;
    }
}

namespace {

class ChartLayout : public ::testing::Test {
protected:
    // Runs once for the whole suite, before its first test, unlike the report fixture, which does
    // this for every test.
    static void SetUpTestSuite() { schriftenBereitstellen(); }
};

// Both directions must exceed half a unit, so a shared strip 0.4 wide and 20 high still passes as
// touching.
bool ueberlappen(const QRectF& a, const QRectF& b) {
    // Touching edges do not count.
    return a.intersected(b).width() > 0.5 && a.intersected(b).height() > 0.5;
}

// Whether a rectangle reaches into a circle.
bool imKreis(const QRectF& r, const QRectF& kreis) {
    // Clamping the centre to the rectangle gives the rectangle's point nearest to it. With centre
    // (100, 100), radius 50 and a rectangle from (140, 130) to (180, 150), that point is (140,
    // 130), exactly 50 away, which counts as outside. If the centre lies within the rectangle the
    // distance is 0.
    const QPointF m = kreis.center();
    const double x = std::clamp(m.x(), r.left(), r.right());
    const double y = std::clamp(m.y(), r.top(), r.bottom());
    return std::hypot(x - m.x(), y - m.y()) < kreis.width() / 2;
}

// Keeps the order of the texts, so an index into the result also finds the matching text for a
// failure message.
std::vector<QRectF> umrisse(const std::vector<Grafiktext>& texte) {
    std::vector<QRectF> out;
    for (const Grafiktext& t : texte)
        out.push_back(t.umriss());
    return out;
}

// Compares each pair once. It uses expectations that do not stop the test, so one run lists every
// colliding pair; the trace set by the caller names the case.
void ohneUeberlappung(const std::vector<QRectF>& r, const char* was) {
    for (size_t i = 0; i < r.size(); ++i)
        for (size_t j = i + 1; j < r.size(); ++j)
            EXPECT_FALSE(ueberlappen(r[i], r[j])) << was << " " << i << " and " << j;
}

} // namespace

TEST_F(ChartLayout, PieLabelsStayBesideThePieAndBelowTheTitle) {
    struct Fall {
        const char* name;
        std::vector<double> werte;
    };
    // In the third case the values add up to 626, and the twelve smallest slices together make 16,
    // about 9 degrees of the circle. Their labels cannot all sit next to their slices and have to
    // be moved apart.
    const std::vector<Fall> faelle = {
        // One slice around the top, where the old marks met the title.
        {"top slice", {70, 10, 10, 10}},
        {"two halves", {50, 50}},
        {"many small slices", {400, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 120, 90}},
        {"twenty cost types", std::vector<double>(20, 5.0)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Grafikdaten g;
        g.art = Grafikdaten::Art::Torte;
        g.titel = QStringLiteral("Kennz.: B-AB 1234  Kostenanteile/Auswertungszeitraum");
        g.legendentitel = QStringLiteral("Kosten");
        g.prozentZeigen = true;
        for (size_t i = 0; i < f.werte.size(); ++i)
            g.werte.push_back({QStringLiteral("Kostenart %1").arg(i + 1), f.werte[i], {}});
        const Grafikaufbau a = grafikAufbauen(g);
        ASSERT_FALSE(a.kreis.isEmpty());
        EXPECT_GE(a.kreis.top(), a.titel.bottom());
        EXPECT_FALSE(a.marken.empty());
        // A moved label needs its line back to the slice, so there is one line per label. The
        // number of labels is not compared with the number of slices.
        EXPECT_EQ(a.linien.size(), a.marken.size());
        const std::vector<QRectF> r = umrisse(a.marken);
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_FALSE(ueberlappen(r[i], a.titel)) << a.marken[i].text.toStdString();
            EXPECT_FALSE(imKreis(r[i], a.kreis)) << a.marken[i].text.toStdString();
            EXPECT_TRUE(a.bild.contains(r[i])) << a.marken[i].text.toStdString();
            // The text fits its place.
            QFont schrift(QStringLiteral("DejaVu Sans"));
            // The width is measured again from scratch with this font and size, so both must stay
            // in step with what the chart uses for its labels.
            schrift.setPixelSize(20);
            EXPECT_LE(QFontMetricsF(schrift).horizontalAdvance(a.marken[i].text),
                      a.marken[i].rechteck.width());
        }
        ohneUeberlappung(r, "labels");
    }
}

// From few bars to far too many. The names "B-AB 1000" to "B-AB 1299" are equally long, so the
// number of bars decides whether there is room. The values run from 100 to 999, so no bar is empty
// and the marks stand at varying heights.
TEST_F(ChartLayout, BarsAreAllLabelledWhenThereIsRoomElseTheChartSaysHowManyAreNot) {
    struct Fall {
        int balken;
        bool alle;
    };
    for (const Fall f : {Fall{5, true}, Fall{20, true}, Fall{45, true}, Fall{300, false}}) {
        SCOPED_TRACE(f.balken);
        Grafikdaten g;
        g.titel = QStringLiteral("Gesamt");
        g.achseX = QStringLiteral("Kennzeichen");
        g.prozentZeigen = true;
        for (int i = 0; i < f.balken; ++i)
            g.werte.push_back(
                {QStringLiteral("B-AB %1").arg(1000 + i), 100.0 + (i * 37) % 900, {}});
        const Grafikaufbau a = grafikAufbauen(g);
        const int beschriftet = static_cast<int>(a.beschriftungen.size());
        // Every bar is either labelled or counted as left out, so none disappears silently.
        EXPECT_EQ(beschriftet + a.ohneBeschriftung, f.balken);
        // A bar without a name below the axis gets no mark either, hence equal numbers.
        EXPECT_EQ(a.marken.size(), a.beschriftungen.size());
        if (f.alle) {
            EXPECT_EQ(a.ohneBeschriftung, 0);
            EXPECT_TRUE(a.hinweis.text.isEmpty());
        } else {
            EXPECT_GT(a.ohneBeschriftung, 0);
            EXPECT_GT(beschriftet, 0);
            // The note must name both figures: with 100 of 300 bars labelled it would have to
            // contain 200 and 300.
            EXPECT_TRUE(a.hinweis.text.contains(QString::number(a.ohneBeschriftung)))
                << a.hinweis.text.toStdString();
            EXPECT_TRUE(a.hinweis.text.contains(QString::number(f.balken)));
        }
        // Labels apart from each other, under the axis; marks apart, in the
        // plot area; all inside the picture.
        const std::vector<QRectF> unten = umrisse(a.beschriftungen);
        const std::vector<QRectF> marken = umrisse(a.marken);
        ohneUeberlappung(unten, "labels");
        ohneUeberlappung(marken, "marks");
        for (const QRectF& r : unten) {
            EXPECT_GE(r.top(), a.achsen.bottom());
            EXPECT_TRUE(a.bild.contains(r));
        }
        for (const QRectF& r : marken) {
            // Marks may pass the plot area by one unit at the top and bottom, while the names
            // below must not reach above the axis at all.
            EXPECT_GE(r.top(), a.achsen.top() - 1);
            EXPECT_LE(r.bottom(), a.achsen.bottom() + 1);
        }
        // The note is empty when there is room for every label, so this runs just for the 300
        // bars, where names and note share the picture.
        if (!a.hinweis.text.isEmpty()) {
            for (const QRectF& r : unten)
                EXPECT_FALSE(ueberlappen(r, a.hinweis.umriss()));
        }
    }
}

TEST_F(ChartLayout, TheFleetCostChartHasTheWindowsOrderLastComputedFirst) {
    FuhrparkkostenErgebnis e;
    for (int i = 0; i < 3; ++i) {
        AuswertungZeile z;
        z.kennzeichen = QStringLiteral("B-X %1").arg(i);
        // Amounts are given in ten-thousandths, so the three rows cost 10, 20 and 30. Distinct
        // values allow the last check to show that a value moved together with its name.
        z.gesamtkosten = Geld::ausZehntausendsteln((i + 1) * 100000);
        z.xindex = i;
        e.zeilen.push_back(z);
    }
    const Grafikdaten g = fuhrparkGrafik(e);
    ASSERT_EQ(g.werte.size(), 3u);
    // The rows were added as 0, 1, 2 and come out as 2, 1, 0.
    EXPECT_EQ(g.werte[0].beschriftung, "B-X 2");
    EXPECT_EQ(g.werte[1].beschriftung, "B-X 1");
    EXPECT_EQ(g.werte[2].beschriftung, "B-X 0");
    EXPECT_DOUBLE_EQ(g.werte[0].wert, 30.0);
}
