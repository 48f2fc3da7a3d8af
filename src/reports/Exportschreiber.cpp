/*
 * Turns a laid-out table into the bytes of an export: web page, web archive, RTF, csv, XML or
 * Excel workbook. Two layers share the work: a format makes the bytes for head, row and end, and a
 * stream sends them to a Zieldatei, which is put in place at the end. The workbook is the
 * exception: the library first writes it to an intermediate file, which is then copied into the
 * target. A stream must be opened, fed row by row and then ended, because the message for a failed
 * row comes only from ending it. Cell texts come from one shared function, while XML and Excel
 * write typed values themselves.
 */
#include "reports/Exportschreiber.h"

#include "base/Dateifehler.h"
#include "base/Format.h"
#include "base/Geld.h"
#include "base/Zieldatei.h"
#include "fb/Win1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <map>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool istZahlart(fb::Value::Kind k) {
    return k == fb::Value::Kind::Int32 || k == fb::Value::Kind::Int64 ||
           k == fb::Value::Kind::Double;
}

// The value a number column holds, also when a text carries it ("12,5").
std::optional<double> zahlVon(const fb::Value& wert) {
    // Number kinds are converted directly; only a text has to be parsed, and that may fail.
    if (istZahlart(wert.kind()))
        return wert.toDouble();
    if (wert.kind() == fb::Value::Kind::Text)
        return ZahlAusText(wert.toString());
    // A null, a date or a time gives no number, so callers go on to their date or text handling.
    return std::nullopt;
}

// The calendar day of a value: a timestamp loses its time of day and a text is parsed. A result
// can still hold an invalid date, which is why the callers test isValid() as well as presence.
std::optional<QDate> datumVon(const fb::Value& wert) {
    switch (wert.kind()) {
    case fb::Value::Kind::Date:
        return wert.toDate();
    case fb::Value::Kind::Timestamp:
        return wert.toDateTime().date();
    case fb::Value::Kind::Text:
        return DatumAusText(wert.toString());
    default:
        return std::nullopt;
    }
}

// Rounds by way of Geld, so that amounts follow its rounding; where Geld cannot take the amount,
// the number goes back unrounded.
double aufZweiStellen(double z) {
    const auto g = Geld::ausBetrag(z);
    return g ? g->zweiNachkommastellen() : z;
}

// ---- HTML ---------------------------------------------------------------

QString htmlText(const QString& text) {
    // Escaping comes first: done after the line breaks, it would turn the inserted <br> into
    // visible text.
    QString t = text.toHtmlEscaped();
    // The pair is replaced before the single carriage return, so that a Windows line end gives one
    // break and not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1String("\n"), QLatin1String("<br>"));
    return t;
}

// Judges the column's format alone. HtmlFormat adds its own test for number values in text
// columns; RtfFormat uses this answer as it is.
bool rechtsbuendig(const Exportspalte& s) {
    return s.format == Feldformat::Zahl || s.format == Feldformat::Geld;
}

// ---- csv ----------------------------------------------------------------

// A text a spreadsheet would read as a formula (or whose first character
// it would drop) gets an apostrophe in front, inside quotes: it is then
// shown as text. Numbers are not text and keep their sign.
bool wieFormel(const QString& text) {
    // Guards the at(0) below, which needs at least one character.
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// These characters would end the field or the record too early if the field stood without quotes.
bool brauchtAnfuehrung(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ';' || u == '"' || u == '\n' || u == '\r')
            return true;
    }
    return false;
}

// With alsText, the text =A1;"x" becomes "'=A1;""x""": inner quotes doubled, apostrophe in front,
// all of it in quotes. Without alsText, -12,50 stays as it is, so a negative number is still read
// as a number.
QString csvFeld(const QString& text, bool alsText) {
    const bool formel = alsText && wieFormel(text);
    if (formel || brauchtAnfuehrung(text)) {
        QString t = text;
        t.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + (formel ? QStringLiteral("'") : QString()) + t + QLatin1Char('"');
    }
    return text;
}

// Whether a cell is written as a number: a number value, or a value a
// number or money column shows as a number.
bool alsZahlGeschrieben(const fb::Value& wert, const Exportspalte& spalte) {
    // The text "-5" counts as a number in a number column and is written bare; in a text column it
    // does not, and csvFeld puts the apostrophe in front.
    if (istZahlart(wert.kind()))
        return true;
    return (spalte.format == Feldformat::Zahl || spalte.format == Feldformat::Geld) &&
           zahlVon(wert).has_value();
}

// ---- Text formats ---------------------------------------------------------

// A text format in three parts, each written to the device as it is made:
// what comes before the rows, one row, what follows the rows.
class Textformat {
public:
    // Textstrom deletes the formats through a pointer to this base, which needs the virtual
    // destructor. The order of calls is kopf once, zeile for each row, ende once; the formats keep
    // the columns from kopf for the rows.
    virtual ~Textformat() = default;
    virtual void kopf(QIODevice& aus, const QString& titel,
                      const std::vector<Exportspalte>& spalten) = 0;
    virtual void zeile(QIODevice& aus, const std::vector<fb::Value>& werte) = 0;
    virtual void ende(QIODevice& aus) = 0;
};

// A row shorter than the column list gets a default value for each missing cell, so the later
// cells and separators stay in their columns.
fb::Value wertAn(const std::vector<fb::Value>& zeile, size_t i) {
    return i < zeile.size() ? zeile[i] : fb::Value();
}

// Writes one complete page with its style sheet inside, so the file needs nothing beside it.
// MhtmlFormat uses the same class for its page.
class HtmlFormat : public Textformat {
public:
    void kopf(QIODevice& aus, const QString& titel,
              const std::vector<Exportspalte>& spalten) override {
        spalten_ = spalten;
        QString h;
        h += QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n");
        h += QStringLiteral("<title>%1</title>\n").arg(htmlText(titel.trimmed()));
        h += QStringLiteral(
            "<style>\nbody { font-family: sans-serif; font-size: 10pt; }\n"
            "table { border-collapse: collapse; }\n"
            "th, td { border: 1px solid #999; padding: 2px 6px; vertical-align: top; }\n"
            "th { background: #e8e8e8; text-align: left; }\n"
            "td.zahl { text-align: right; white-space: nowrap; }\n</style>\n</head>\n<body>\n");
        h += QStringLiteral("<h1>%1</h1>\n<table>\n<thead>\n<tr>").arg(htmlText(titel.trimmed()));
        for (const auto& s : spalten_)
            h += QStringLiteral("<th>%1</th>").arg(htmlText(s.titel));
        h += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
        aus.write(h.toUtf8());
    }
    void zeile(QIODevice& aus, const std::vector<fb::Value>& werte) override {
        QString h = QStringLiteral("<tr>");
        for (size_t i = 0; i < spalten_.size(); ++i) {
            const auto& s = spalten_[i];
            const fb::Value w = wertAn(werte, i);
            QString text = exportzelleAlsText(w, s, true);
            // The sign is added only to a text that is there, so an empty amount leaves an empty
            // cell and not a lone euro sign.
            if (s.format == Feldformat::Geld && !text.isEmpty())
                text += QStringLiteral(" €");
            // A number in a column without a number format is aligned to the right as well, by the
            // kind of its value.
            const bool rechts =
                rechtsbuendig(s) || (s.format == Feldformat::Text && istZahlart(w.kind()));
            h += rechts ? QStringLiteral("<td class=\"zahl\">") : QStringLiteral("<td>");
            h += htmlText(text);
            h += QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\n");
        aus.write(h.toUtf8());
    }
    void ende(QIODevice& aus) override { aus.write("</tbody>\n</table>\n</body>\n</html>\n"); }

private:
    std::vector<Exportspalte> spalten_;
};

// The HTML as a single-file web archive: the page goes in base64, 76
// characters a line, encoded in pieces of 57 bytes as it is made.
class MhtmlFormat : public Textformat {
public:
    void kopf(QIODevice& aus, const QString& titel,
              const std::vector<Exportspalte>& spalten) override {
        QBuffer seitenkopf(&html_);
        seitenkopf.open(QIODevice::WriteOnly);
        html_.clear();
        // The page is made by the HTML format into html_ and not into the target, since it has to
        // pass through the base64 step.
        html_format_.kopf(seitenkopf, titel, spalten);
        // The boundary cannot occur in base64 text; the page's head makes
        // it differ between exports.
        grenze_ = "----=_TEVANO_Fuhrpark_Export_" + QByteArray::number(qHash(html_), 16);
        // MIME header lines end in CR and LF, and an empty line separates the headers from the
        // body.
        QByteArray m;
        m += "From: <TEVANO Fuhrpark 2>\r\n";
        // Header lines carry ASCII only, so the title goes in as a base64 encoded word in UTF-8,
        // umlauts included.
        m += "Subject: =?utf-8?B?" + titel.trimmed().toUtf8().toBase64() + "?=\r\n";
        m += "MIME-Version: 1.0\r\n";
        m +=
            "Content-Type: multipart/related; type=\"text/html\"; boundary=\"" + grenze_ + "\"\r\n";
        m += "\r\nDies ist ein Webarchiv im MHTML-Format.\r\n\r\n";
        m += "--" + grenze_ + "\r\n";
        m += "Content-Type: text/html; charset=\"utf-8\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Location: file:///export.htm\r\n\r\n";
        aus.write(m);
        // Writes the full pieces of the page's head; the bytes left over wait in html_ for the
        // first row.
        ausgeben(aus, false);
    }
    void zeile(QIODevice& aus, const std::vector<fb::Value>& werte) override {
        QBuffer b(&html_);
        // Append keeps the bytes left over from the last call in front of the new row; opening for
        // writing alone would empty the buffer and lose them.
        b.open(QIODevice::WriteOnly | QIODevice::Append);
        html_format_.zeile(b, werte);
        b.close();
        ausgeben(aus, false);
    }
    void ende(QIODevice& aus) override {
        QBuffer b(&html_);
        b.open(QIODevice::WriteOnly | QIODevice::Append);
        html_format_.ende(b);
        b.close();
        // Now the last, shorter piece goes out too. It may end in padding, which is allowed only
        // at the end of base64 data.
        ausgeben(aus, true);
        // The boundary with two hyphens after it closes the archive.
        aus.write("\r\n--" + grenze_ + "--\r\n");
    }

private:
    void ausgeben(QIODevice& aus, bool alles) {
        constexpr qsizetype kStueck = 57; // 76 base64 characters
        // Full pieces only, until the end. With 130 bytes waiting, 130 / 57 * 57 = 114 go out as
        // two lines and 16 stay; with alles set, the 16 follow as a third line. As 57 is a
        // multiple of 3, a full piece encodes without padding, so the lines join into one valid
        // base64 text.
        const qsizetype fertig = alles ? html_.size() : html_.size() / kStueck * kStueck;
        QByteArray zeilen;
        for (qsizetype i = 0; i < fertig; i += kStueck)
            zeilen += html_.mid(i, std::min(kStueck, fertig - i)).toBase64() + "\r\n";
        aus.write(zeilen);
        html_.remove(0, fertig);
    }

    HtmlFormat html_format_;
    QByteArray html_; // made but not yet encoded
    // Chosen in kopf and needed again in ende: both must write the same boundary.
    QByteArray grenze_;
};

// Writes the table as RTF rows. RTF has no table object, so each row repeats its cell edges; the
// text for this is built once and put in front of each data row.
class RtfFormat : public Textformat {
public:
    void kopf(QIODevice& aus, const QString& titel,
              const std::vector<Exportspalte>& spalten) override {
        spalten_ = spalten;
        // Landscape A4 (twips), the columns shared evenly over the text width.
        const int seitenbreite = 16838, seitenhoehe = 11906, rand = 720;
        // At least one column, so that the division below cannot be by zero when the list is
        // empty.
        n_ = std::max<int>(1, static_cast<int>(spalten_.size()));
        // Integer division: 16838 - 2 * 720 = 15398 twips, which for seven columns gives 2199 each
        // and leaves 5 twips unused at the right.
        breite_ = (seitenbreite - 2 * rand) / n_;
        QByteArray r;
        r += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
        r += "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n";
        r += "\\paperw" + QByteArray::number(seitenbreite) + "\\paperh" +
             QByteArray::number(seitenhoehe) + "\\landscape\\margl" + QByteArray::number(rand) +
             "\\margr" + QByteArray::number(rand) + "\\margt" + QByteArray::number(rand) +
             "\\margb" + QByteArray::number(rand) + "\n";
        r += "\\pard\\plain\\f0\\fs28\\b " + rtfText(titel.trimmed()) + "\\b0\\par\n";
        // The title row is marked as a header row, which a word processor repeats at the top of
        // each page.
        r += zeilenkopf(true);
        for (const auto& s : spalten_)
            r += "\\pard\\intbl\\plain\\f0\\fs16\\b " + rtfText(s.titel) + "\\b0\\cell\n";
        r += "\\row\n";
        aus.write(r);
        // Built after n_ and breite_ are set, since zeilenkopf reads both.
        kopfDaten_ = zeilenkopf(false);
    }
    void zeile(QIODevice& aus, const std::vector<fb::Value>& werte) override {
        QByteArray r = kopfDaten_;
        for (size_t i = 0; i < spalten_.size(); ++i) {
            const auto& s = spalten_[i];
            QString text = exportzelleAlsText(wertAn(werte, i), s, true);
            if (s.format == Feldformat::Geld && !text.isEmpty())
                text += QStringLiteral(" €");
            r += rechtsbuendig(s) ? "\\pard\\intbl\\qr\\plain\\f0\\fs16 "
                                  : "\\pard\\intbl\\plain\\f0\\fs16 ";
            r += rtfText(text) + "\\cell\n";
        }
        r += "\\row\n";
        aus.write(r);
    }
    // The last brace closes the group that kopf opened; without it the document is incomplete.
    void ende(QIODevice& aus) override { aus.write("\\pard\\par\n}\n"); }

private:
    QByteArray zeilenkopf(bool titelzeile) const {
        QByteArray k = "\\trowd\\trgaph70\\trleft0";
        if (titelzeile)
            k += "\\trhdr";
        // \cellx gives a cell's right edge measured from the row's left, not its width, hence i *
        // breite_: 2199, 4398, 6597 and so on for seven columns. The border words have to stand
        // before the \cellx of their cell.
        for (int i = 1; i <= n_; ++i)
            k += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                 "\\clbrdrr\\brdrs\\brdrw10\\cellx" +
                 QByteArray::number(i * breite_);
        return k + "\n";
    }

    std::vector<Exportspalte> spalten_;
    int n_ = 1;
    int breite_ = 0;
    QByteArray kopfDaten_; // the row header of every data row
};

// Writes fields separated by semicolons, in Windows-1252 and with CR and LF at the line end. The
// semicolon leaves the comma free for decimals.
class CsvFormat : public Textformat {
public:
    void kopf(QIODevice& aus, const QString&, const std::vector<Exportspalte>& spalten) override {
        spalten_ = spalten;
        QStringList f;
        // Titles are treated as text, so one that begins like a formula gets the apostrophe too.
        for (const auto& s : spalten_)
            f << csvFeld(s.titel, true);
        aus.write(win1252::encode(f.join(QLatin1Char(';')) + QLatin1String("\r\n")));
    }
    void zeile(QIODevice& aus, const std::vector<fb::Value>& werte) override {
        QString t;
        for (size_t i = 0; i < spalten_.size(); ++i) {
            const fb::Value w = wertAn(werte, i);
            if (i > 0)
                t += QLatin1Char(';');
            // No thousands points here, so that the digits can be read back as one number. Whether
            // the apostrophe rule applies follows from how the cell is written, not from the
            // value's kind alone.
            t += csvFeld(exportzelleAlsText(w, spalten_[i], false),
                         !alsZahlGeschrieben(w, spalten_[i]));
        }
        t += QLatin1String("\r\n");
        aus.write(win1252::encode(t));
    }
    // A csv file has no closing part; the last row already ended its line.
    void ende(QIODevice&) override {}

private:
    std::vector<Exportspalte> spalten_;
};

// Written directly rather than through QXmlStreamWriter, which spends most
// of an export's time on its many small writes, but byte for byte what it
// writes with auto-formatting and an indent of two.
void xmlEscaped(QString& aus, const QString& text, bool attribut) {
    // An XML parser turns a bare tab or line break in an attribute into a blank, so there they are
    // written as character references; in element text they stay as they are. Surrogates pass the
    // test in the default branch, so characters beyond 16 bits are kept.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            aus += QLatin1String("&lt;");
            break;
        case u'>':
            aus += QLatin1String("&gt;");
            break;
        case u'&':
            aus += QLatin1String("&amp;");
            break;
        case u'"':
            aus += QLatin1String("&quot;");
            break;
        case u'\t':
            aus += attribut ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        case u'\n':
            aus += attribut ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case u'\r':
            aus += attribut ? QLatin1String("&#13;") : QLatin1String("\r");
            break;
        default:
            // What XML 1.0 cannot carry is left out.
            if (c.unicode() > 0x1f && c.unicode() < 0xfffe)
                aus += c;
            break;
        }
    }
}

// Keeps the root's start tag open until it is known whether a row follows: the first row closes it
// with ">", and without rows ende closes it as an empty element with "/>".
class XmlFormat : public Textformat {
public:
    void kopf(QIODevice& aus, const QString& titel,
              const std::vector<Exportspalte>& spalten) override {
        spalten_ = spalten;
        oeffnend_.clear();
        schliessend_.clear();
        for (const auto& s : spalten_) {
            // The tags are the same in each row, so names are made valid and encoded once here
            // instead of for each cell.
            const std::string name = xmlElementname(s.name).toStdString();
            oeffnend_.push_back("    <" + name + ">");
            schliessend_.push_back("</" + name + ">\n");
        }
        // The closing ">" is missing on purpose; zeile or ende writes it.
        QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Export daten=\"");
        xmlEscaped(x, titel.trimmed(), true);
        x += QLatin1Char('"');
        aus.write(x.toUtf8());
    }
    void zeile(QIODevice& aus, const std::vector<fb::Value>& werte) override {
        // One buffer for all rows: its capacity stays.
        std::string& x = puffer_;
        x.clear();
        if (!zeilen_)
            x += ">\n";
        ++zeilen_;
        // Without columns a record still shows up, as an empty element, so the number of records
        // stays right.
        if (spalten_.empty()) {
            x += "  <Datensatz/>\n";
            aus.write(x.data(), static_cast<qint64>(x.size()));
            return;
        }
        x += "  <Datensatz>\n";
        QString escaped;
        for (size_t i = 0; i < spalten_.size(); ++i) {
            const fb::Value w = wertAn(werte, i);
            const auto& s = spalten_[i];
            x += oeffnend_[i];
            // Machine-readable values: ISO dates, numbers with a point.
            QString text;
            // A text in a number or money column is also tried as a number: "12,5" becomes 12.5.
            // If it cannot be read as one, the later branches write it as text.
            const bool alsZahl = istZahlart(w.kind()) || s.format == Feldformat::Zahl ||
                                 s.format == Feldformat::Geld;
            // Null is tested before the rest and writes nothing, which leaves an empty element
            // between its two tags.
            if (w.isNull()) {
            } else if (const auto z = alsZahl ? zahlVon(w) : std::nullopt; z) {
                // Whole numbers skip the conversion to double, so a 64-bit value above 2^53 keeps
                // all its digits. Money goes the other way, since it has to be rounded to two
                // places.
                if (istZahlart(w.kind()) && w.kind() != fb::Value::Kind::Double &&
                    s.format != Feldformat::Geld)
                    ganzzahlAnhaengen(x, w.toInt64());
                else
                    zahlAnhaengen(x, s.format == Feldformat::Geld ? aufZweiStellen(*z) : *z);
            } else if (w.kind() == fb::Value::Kind::Date) {
                isoDatumAnhaengen(x, w.toDate());
            } else if (w.kind() == fb::Value::Kind::Timestamp) {
                // This comes before the test for date columns, so a timestamp keeps its time of
                // day in XML even in a date column.
                text = w.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            } else if (w.kind() == fb::Value::Kind::Time) {
                text = w.toTime().toString(QStringLiteral("HH:mm:ss"));
            } else if (const auto d = s.format == Feldformat::Datum ? datumVon(w) : std::nullopt;
                       d && d->isValid()) {
                // Only a text gets this far as a date: in a date column, one that can be read as a
                // day is written in ISO form.
                isoDatumAnhaengen(x, *d);
            } else {
                text = w.toString();
            }
            if (!text.isEmpty()) {
                QByteArray utf8;
                // Most of the cost of escaping is the second copy, so a text without special
                // characters is encoded directly.
                if (brauchtEscape(text)) {
                    escaped.clear();
                    xmlEscaped(escaped, text, false);
                    utf8 = escaped.toUtf8();
                } else {
                    utf8 = text.toUtf8();
                }
                x.append(utf8.constData(), static_cast<size_t>(utf8.size()));
            }
            x += schliessend_[i];
        }
        x += "  </Datensatz>\n";
        aus.write(x.data(), static_cast<qint64>(x.size()));
    }
    // With rows the root needs its end tag; without any, "/>" completes the start tag that kopf
    // left open.
    void ende(QIODevice& aus) override { aus.write(zeilen_ ? "</Export>\n" : "/>\n"); }

private:
    // Whether xmlEscaped would change the text.
    static bool brauchtEscape(const QString& text) {
        // Answers true a little too often: tabs and line breaks count here though xmlEscaped
        // leaves them alone in element text. That costs a copy but changes no output; a missed
        // character would break the XML.
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u == '<' || u == '>' || u == '&' || u == '"' || u >= 0xfffe)
                return true;
        }
        return false;
    }

    static void ganzzahlAnhaengen(std::string& x, qint64 n) {
        // A 64-bit number needs at most 20 characters with its sign, so the conversion cannot run
        // out of room.
        char puffer[24];
        x.append(puffer, std::to_chars(puffer, puffer + sizeof puffer, n).ptr);
    }

    // As QString::number(z, 'g', 15) writes it. Most values are whole or
    // have at most two decimals (money): their digits are written
    // directly, exactly as the general conversion would round them, since
    // no more than fifteen significant digits are involved.
    static void zahlAnhaengen(std::string& x, double z) {
        constexpr double kGrenze = 1e12;
        // Infinity, NaN and large numbers go to the general conversion, as does negative zero,
        // whose sign the direct way would lose.
        if (std::isfinite(z) && std::fabs(z) < kGrenze && !(z == 0 && std::signbit(z))) {
            // 1234.5 gives 123450 hundredths, and 123450 / 100 is 1234.5 again, so the digits are
            // written directly. 1.234 gives 123, and 1.23 is not 1.234, so it takes the general
            // conversion.
            const double hundertstel = std::round(z * 100);
            const auto h = static_cast<qint64>(hundertstel);
            if (static_cast<double>(h) / 100 == z) {
                if (h < 0)
                    x += '-';
                // The sign has been written by now. For -0.05 the whole part is 0 and could not
                // carry it; the result is "-", "0" and ".05".
                const qint64 betrag = h < 0 ? -h : h;
                ganzzahlAnhaengen(x, betrag / 100);
                // The tens digit is written even when it is 0, the ones digit only when it is not:
                // 5 gives ".05", 50 gives ".5", and 0 gives no point at all.
                if (const qint64 rest = betrag % 100) {
                    x += '.';
                    x += static_cast<char>('0' + rest / 10);
                    if (rest % 10)
                        x += static_cast<char>('0' + rest % 10);
                }
                return;
            }
        }
        x += QString::number(z, 'g', 15).toStdString();
    }

    // As QDate::toString(Qt::ISODate).
    static void isoDatumAnhaengen(std::string& x, const QDate& d) {
        int jahr = 0, monat = 0, tag = 0;
        d.getDate(&jahr, &monat, &tag);
        // The fixed layout below has room for a four-digit year only; other years and invalid
        // dates are left to Qt.
        if (!d.isValid() || jahr < 1 || jahr > 9999) {
            x += d.toString(Qt::ISODate).toStdString();
            return;
        }
        const char text[10] = {static_cast<char>('0' + jahr / 1000),
                               static_cast<char>('0' + jahr / 100 % 10),
                               static_cast<char>('0' + jahr / 10 % 10),
                               static_cast<char>('0' + jahr % 10),
                               '-',
                               static_cast<char>('0' + monat / 10),
                               static_cast<char>('0' + monat % 10),
                               '-',
                               static_cast<char>('0' + tag / 10),
                               static_cast<char>('0' + tag % 10)};
        // The array has no terminating zero, so its length must be passed along.
        x.append(text, sizeof text);
    }

    std::vector<Exportspalte> spalten_;
    std::vector<std::string> oeffnend_, schliessend_; // "    <NAME>", "</NAME>\n"
    std::string puffer_;
    // Tells the first row from the later ones, and an export with rows from an empty one.
    int zeilen_ = 0;
};

// ---- Writers --------------------------------------------------------------

class Textstrom : public Exportstrom {
public:
    Textstrom(const QString& datei, std::unique_ptr<Textformat> format)
        : ziel_(datei), format_(std::move(format)) {}
    // If the target cannot be opened, the cause is set here. If writing the head fails, only false
    // comes back, and Textschreiber::beginnen then fetches the cause through beenden.
    bool oeffnen(const QString& titel, const std::vector<Exportspalte>& spalten, QString* fehler) {
        if (!ziel_.oeffnen()) {
            if (fehler)
                *fehler = ziel_.fehlertext();
            return false;
        }
        format_->kopf(ziel_, titel, spalten);
        return !ziel_.fehlgeschlagen();
    }
    bool zeile(const std::vector<fb::Value>& werte) override {
        // After a failed write no further row is made; the caller learns the cause from beenden.
        if (ziel_.fehlgeschlagen())
            return false;
        format_->zeile(ziel_, werte);
        return !ziel_.fehlgeschlagen();
    }
    bool beenden(QString* fehler) override {
        // The closing part is left out after a failure, but fertigstellen is called either way:
        // its answer decides the result and its text gives the cause.
        if (!ziel_.fehlgeschlagen())
            format_->ende(ziel_);
        if (!ziel_.fertigstellen()) {
            if (fehler)
                *fehler = ziel_.fehlertext();
            return false;
        }
        return true;
    }

private:
    Zieldatei ziel_;
    std::unique_ptr<Textformat> format_;
};

template <typename Format> class Textschreiber : public Exportschreiber {
public:
    std::unique_ptr<Exportstrom> beginnen(const QString& titel,
                                          const std::vector<Exportspalte>& spalten,
                                          const QString& datei, QString* fehler) const override {
        // Each run gets a new format, because formats hold the state of one run, such as columns,
        // row count and boundary.
        auto strom = std::make_unique<Textstrom>(datei, std::make_unique<Format>());
        if (!strom->oeffnen(titel, spalten, fehler)) {
            // A failure before the first row: the cause is the target's.
            if (fehler && fehler->isEmpty())
                strom->beenden(fehler);
            return nullptr;
        }
        return strom;
    }
};

// Runs the same format code as the way through a file, so the bytes in memory match those of a
// written export.
template <typename Format> QByteArray imSpeicher(const Exporttabelle& tabelle) {
    QByteArray inhalt;
    QBuffer b(&inhalt);
    b.open(QIODevice::WriteOnly);
    Format f;
    f.kopf(b, tabelle.titel, tabelle.spalten);
    for (const auto& zeile : tabelle.zeilen)
        f.zeile(b, zeile);
    f.ende(b);
    b.close();
    return inhalt;
}

// A worksheet name as Excel takes it: at most 31 characters, none of
// []:*?/\ and no apostrophe at either end.
QByteArray blattname(const QString& titel) {
    QString n = titel.trimmed();
    for (QChar& c : n)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    while (n.startsWith(QLatin1Char('\'')))
        n.remove(0, 1);
    while (n.endsWith(QLatin1Char('\'')))
        n.chop(1);
    n = n.left(31);
    // A title made only of blanks or apostrophes has nothing left here, and a worksheet needs a
    // name.
    if (n.isEmpty())
        n = QStringLiteral("Export");
    return n.toUtf8();
}

// Where the library puts the workbook before it goes through the checked
// target: an unnamed file in the target's folder, so the workbook takes no
// memory and a program killed halfway leaves nothing behind; else a file in
// memory without a name, else a temporary file in the system's temporary
// folder.
class Zwischendatei {
public:
    explicit Zwischendatei(const QString& ordner) {
        // Not every file system supports unnamed files; open then returns a negative number and
        // the file in memory is tried.
        fd_ = ::open(QFile::encodeName(ordner).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0)
            fd_ = ::memfd_create("tevano-xlsx", MFD_CLOEXEC);
        if (fd_ >= 0) {
            // The library takes a path, not a descriptor. This path leads back to the unnamed file
            // for as long as fd_ stays open, so the object must outlive the library's use of it.
            pfad_ = "/proc/self/fd/" + QByteArray::number(fd_);
            return;
        }
        // The last resort has a name; QTemporaryFile deletes it when the object goes.
        temp_.setFileTemplate(QDir::tempPath() + QStringLiteral("/tevano-xlsx-XXXXXX"));
        // If this fails too, pfad_ stays empty, which XlsxStrom::oeffnen takes as the sign of
        // failure.
        if (temp_.open())
            pfad_ = QFile::encodeName(temp_.fileName());
    }
    // Closing the last descriptor also frees the unnamed file's storage.
    ~Zwischendatei() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time, so copying is ruled out.
    Zwischendatei(const Zwischendatei&) = delete;
    Zwischendatei& operator=(const Zwischendatei&) = delete;
    const QByteArray& pfad() const { return pfad_; }

    // Copies what the library wrote into the target; false with errno set
    // when it cannot be read back.
    bool kopierenNach(QIODevice& ziel) const {
        QFile quelle;
        // Opening by descriptor leaves it to the destructor to close it; the QFile here does not
        // take it over.
        const bool offen =
            fd_ >= 0 ? quelle.open(fd_, QIODevice::ReadOnly)
                     : (quelle.setFileName(temp_.fileName()), quelle.open(QIODevice::ReadOnly));
        // Starts at the first byte, wherever the descriptor stands.
        if (!offen || !quelle.seek(0))
            return false;
        QByteArray stueck;
        // Copied in pieces of 256 KB, so a large workbook is not held in memory as a whole.
        while (!(stueck = quelle.read(256 * 1024)).isEmpty())
            if (ziel.write(stueck) != stueck.size())
                return false;
        // An empty read means either the end or a failure; only the error state tells them apart.
        return quelle.error() == QFileDevice::NoError;
    }

private:
    int fd_ = -1;
    QTemporaryFile temp_;
    QByteArray pfad_;
};

// Why the library could not make the workbook, in German: the system's
// cause where it left one, else the library's error number.
QString xlsxUrsache(lxw_error fehler, int nummer) {
    // Errors with a clear meaning of their own are tested first, as errno may say nothing about
    // them. A nummer of 0 means that no system cause is known.
    if (fehler == LXW_ERROR_MEMORY_MALLOC_FAILED)
        return DateifehlerUrsache(ENOMEM);
    if (fehler == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        return QStringLiteral("Ein Text ist länger, als eine Excel-Zelle ihn fassen kann");
    if (nummer != 0)
        return DateifehlerUrsache(nummer);
    return QStringLiteral("Die Excel-Bibliothek meldet den Fehler %1")
        .arg(static_cast<int>(fehler));
}

// The workbook in the library's constant-memory mode: each row goes to the
// library's temporary file when the next one starts, texts are written in
// the cells instead of a table of shared strings. Rows therefore come in
// order, which they do.
class XlsxStrom : public Exportstrom {
public:
    XlsxStrom(const QString& datei) : datei_(datei), ziel_(datei) {}
    ~XlsxStrom() override {
        // Frees the workbook of a run that stopped before beenden; after beenden buch_ is null,
        // since workbook_close has already freed it.
        if (buch_)
            lxw_workbook_free(buch_);
    }

    bool oeffnen(const QString& titel, const std::vector<Exportspalte>& spalten, QString* fehler) {
        spalten_ = spalten;
        // The target first: a folder or a name that cannot be written
        // fails before the workbook is made.
        if (!ziel_.oeffnen()) {
            if (fehler)
                *fehler = ziel_.fehlertext();
            return false;
        }
        zwischen_ = std::make_unique<Zwischendatei>(QFileInfo(datei_).absolutePath());
        // errno still belongs to the attempt to make the intermediate file, so it is read straight
        // away.
        if (zwischen_->pfad().isEmpty())
            return melden(fehler, DateifehlerUrsache(errno));
        lxw_workbook_options optionen{};
        optionen.constant_memory = LXW_TRUE;
        buch_ = workbook_new_opt(zwischen_->pfad().constData(), &optionen);
        if (!buch_)
            return melden(fehler, xlsxUrsache(LXW_ERROR_CREATING_XLSX_FILE, errno));
        const QByteArray name = blattname(titel);
        blatt_ = workbook_add_worksheet(buch_, name.constData());
        if (!blatt_)
            return melden(fehler, xlsxUrsache(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
        lxw_format* kopf = workbook_add_format(buch_);
        format_set_bold(kopf);
        datum_ = workbook_add_format(buch_);
        format_set_num_format(datum_, "dd.mm.yyyy");
        zeitpunkt_ = workbook_add_format(buch_);
        format_set_num_format(zeitpunkt_, "dd.mm.yyyy hh:mm");
        uhrzeit_ = workbook_add_format(buch_);
        format_set_num_format(uhrzeit_, "hh:mm");
        geld_ = workbook_add_format(buch_);
        format_set_num_format(geld_, "#,##0.00 \"€\"");
        umbruch_ = workbook_add_format(buch_);
        format_set_text_wrap(umbruch_);
        // Column widths before the first row: the library writes them
        // ahead of the rows.
        for (size_t s = 0; s < spalten_.size(); ++s) {
            // The title's length plus 4, kept between 10 and 40: a title of 5 characters gives 10,
            // one of 20 gives 24.
            const double breite =
                std::clamp(static_cast<int>(spalten_[s].titel.size()) + 4, 10, 40);
            worksheet_set_column(blatt_, static_cast<lxw_col_t>(s), static_cast<lxw_col_t>(s),
                                 breite, nullptr);
        }
        for (size_t s = 0; s < spalten_.size(); ++s) {
            const QByteArray t = spalten_[s].titel.toUtf8();
            // Titles go into row 0. An error here does not make oeffnen fail; it is remembered,
            // and the first call of zeile or beenden reports it.
            merken(
                worksheet_write_string(blatt_, 0, static_cast<lxw_col_t>(s), t.constData(), kopf));
        }
        return true;
    }

    bool zeile(const std::vector<fb::Value>& werte) override {
        if (fehlerwert_ != LXW_NO_ERROR)
            return false;
        // Counted up before use, so the first data row is row 1, below the titles.
        const auto zeile = static_cast<lxw_row_t>(++zeilen_);
        for (size_t s = 0; s < spalten_.size() && s < werte.size(); ++s)
            zelle(zeile, static_cast<lxw_col_t>(s), werte[s], spalten_[s]);
        // False stops the run; the message itself comes from beenden.
        return fehlerwert_ == LXW_NO_ERROR;
    }

    bool beenden(QString* fehler) override {
        // Cleared first, so that a number left by an earlier call is not taken for the cause.
        errno = 0;
        const lxw_error ende = workbook_close(buch_);
        // workbook_close frees the workbook whether it succeeds or not; the null keeps the
        // destructor from freeing it again.
        buch_ = nullptr;
        // Read at once, before another call can change it.
        const int nummer = errno;
        // An error from a cell comes before one from closing, as it happened first. Both returns
        // leave the target unfinished, because fertigstellen is not reached.
        if (fehlerwert_ != LXW_NO_ERROR)
            return melden(fehler, xlsxUrsache(fehlerwert_, 0));
        if (ende != LXW_NO_ERROR)
            return melden(fehler, xlsxUrsache(ende, nummer));
        errno = 0;
        // Only a failure to read the intermediate file is reported here. If the target failed, the
        // run goes on to fertigstellen, whose text names that cause. EIO stands in where the
        // system left no number.
        if (!zwischen_->kopierenNach(ziel_) && !ziel_.fehlgeschlagen())
            return melden(fehler, DateifehlerUrsache(errno ? errno : EIO));
        if (!ziel_.fertigstellen()) {
            if (fehler)
                *fehler = ziel_.fehlertext();
            return false;
        }
        return true;
    }

private:
    // Returns false so that callers can set the message and leave in a single statement.
    bool melden(QString* fehler, const QString& ursache) const {
        if (fehler)
            *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2.")
                          .arg(QDir::toNativeSeparators(datei_), ursache);
        return false;
    }
    // Keeps the first error and ignores later ones, so the message names what went wrong first.
    void merken(lxw_error e) {
        if (e != LXW_NO_ERROR && fehlerwert_ == LXW_NO_ERROR)
            fehlerwert_ = e;
    }
    lxw_format* zahlformat(int stellen) {
        // Brings odd settings of a project into the range 0 to 10, so the repeat count for the
        // zeros below cannot be negative.
        stellen = std::clamp(stellen, 0, 10);
        auto it = zahlformate_.find(stellen);
        if (it != zahlformate_.end())
            return it->second;
        // Each call adds another format to the workbook, so one is made per number of decimals and
        // reused for all cells.
        lxw_format* f = workbook_add_format(buch_);
        // For 3 decimals the pattern is "#,##0.000"; for 0 it has no point. Comma and point are
        // the file format's own signs, which Excel shows in the user's notation.
        const QByteArray muster =
            stellen == 0 ? QByteArray("#,##0") : "#,##0." + QByteArray(stellen, '0');
        format_set_num_format(f, muster.constData());
        zahlformate_[stellen] = f;
        return f;
    }

    // Tries the typed forms first and falls back to text. The order matters: a text in a number or
    // date column that cannot be read as such still appears, as a string. A null leaves the cell
    // unwritten.
    void zelle(lxw_row_t zeile, lxw_col_t spalte, const fb::Value& w, const Exportspalte& sp) {
        if (w.isNull())
            return;
        if (sp.format == Feldformat::Zahl || sp.format == Feldformat::Geld ||
            (sp.format == Feldformat::Text && istZahlart(w.kind()))) {
            if (const auto zahl = zahlVon(w)) {
                // A number in a text column gets no format and appears in Excel's general form.
                lxw_format* f = sp.format == Feldformat::Geld   ? geld_
                                : sp.format == Feldformat::Zahl ? zahlformat(sp.nachkommastellen)
                                                                : nullptr;
                // The cell holds the value as it came; the format only decides how many decimals
                // are shown.
                merken(worksheet_write_number(blatt_, zeile, spalte, *zahl, f));
                return;
            }
        }
        if (w.kind() == fb::Value::Kind::Time) {
            const QTime t = w.toTime();
            // Zeros for the date make it a time of day alone, which Excel stores as a fraction of
            // a day: 06:00 is 0.25.
            lxw_datetime dt{0, 0, 0, t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
            merken(worksheet_write_datetime(blatt_, zeile, spalte, &dt, uhrzeit_));
            return;
        }
        // In a date column a timestamp skips this branch, and the next one writes its day without
        // the time.
        if (w.kind() == fb::Value::Kind::Timestamp && sp.format != Feldformat::Datum) {
            const QDateTime d = w.toDateTime();
            lxw_datetime dt{d.date().year(),   d.date().month(),
                            d.date().day(),    d.time().hour(),
                            d.time().minute(), static_cast<double>(d.time().second())};
            merken(worksheet_write_datetime(blatt_, zeile, spalte, &dt, zeitpunkt_));
            return;
        }
        if (sp.format == Feldformat::Datum || w.kind() == fb::Value::Kind::Date ||
            w.kind() == fb::Value::Kind::Timestamp) {
            if (const auto d = datumVon(w); d && d->isValid()) {
                lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0};
                merken(worksheet_write_datetime(blatt_, zeile, spalte, &dt, datum_));
                return;
            }
        }
        const QString text = exportzelleAlsText(w, sp, true);
        const QByteArray t = text.toUtf8();
        // Excel shows line breaks within a cell only when wrapping is on, so texts that contain
        // one get that format.
        merken(worksheet_write_string(blatt_, zeile, spalte, t.constData(),
                                      text.contains(QLatin1Char('\n')) ? umbruch_ : nullptr));
    }

    QString datei_;
    Zieldatei ziel_;
    std::unique_ptr<Zwischendatei> zwischen_;
    std::vector<Exportspalte> spalten_;
    lxw_workbook* buch_ = nullptr;
    lxw_worksheet* blatt_ = nullptr;
    // The formats belong to the workbook and are freed with it, so none of these pointers may be
    // used after beenden.
    lxw_format* datum_ = nullptr;
    lxw_format* zeitpunkt_ = nullptr;
    lxw_format* uhrzeit_ = nullptr;
    lxw_format* geld_ = nullptr;
    lxw_format* umbruch_ = nullptr;
    std::map<int, lxw_format*> zahlformate_;
    lxw_error fehlerwert_ = LXW_NO_ERROR;
    int zeilen_ = 0;
};

class XlsxSchreiber : public Exportschreiber {
public:
    std::unique_ptr<Exportstrom> beginnen(const QString& titel,
                                          const std::vector<Exportspalte>& spalten,
                                          const QString& datei, QString* fehler) const override {
        auto strom = std::make_unique<XlsxStrom>(datei);
        // Here the cause is already in fehler, as each failing path of oeffnen sets it. Dropping
        // the stream frees what had been made.
        if (!strom->oeffnen(titel, spalten, fehler))
            return nullptr;
        return strom;
    }
};

} // namespace

// ---- RTF ----------------------------------------------------------------

QByteArray rtfText(const QString& text) {
    QByteArray out;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        // These three characters have a meaning in RTF; left bare they would start a command or
        // upset the nesting of groups.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\n') {
            // The blank ends the control word and is not shown; without it, letters that follow
            // would be read as part of the word.
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            // other control characters have no place in a cell
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            // \uN with a signed 16-bit number, then the replacement for
            // readers without Unicode.
            out += "\\u" + QByteArray::number(static_cast<int16_t>(u)) + "?";
        }
    }
    return out;
}

QString exportzelleAlsText(const fb::Value& wert, const Exportspalte& spalte,
                           bool tausenderpunkte) {
    // Works in two steps: first the column's format, then, where it is Text or the value does not
    // fit it, the value's own kind. So "unbekannt" in a date column comes out unchanged.
    if (wert.isNull())
        return {};
    switch (spalte.format) {
    case Feldformat::Text:
        break;
    case Feldformat::Datum:
        if (const auto d = datumVon(wert); d && d->isValid())
            return KurzesDatum(*d);
        break;
    case Feldformat::Zahl:
        if (const auto z = zahlVon(wert))
            return ZahlAlsText(*z, spalte.nachkommastellen, tausenderpunkte);
        break;
    case Feldformat::Geld:
        // Rounded by way of Geld before it is formatted, as in XML, so the formats agree on the
        // amount.
        if (const auto z = zahlVon(wert))
            return ZahlAlsText(aufZweiStellen(*z), 2, tausenderpunkte);
        break;
    }
    switch (wert.kind()) {
    case fb::Value::Kind::Int32:
    case fb::Value::Kind::Int64:
        return QString::number(wert.toInt64());
    case fb::Value::Kind::Double: {
        // As many decimals as the number needs, with a comma.
        QString t = QString::number(wert.toDouble(), 'f', 6);
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        // A tiny negative number such as -0.0000001 rounds to "-0.000000" and would otherwise
        // leave a zero with a minus sign.
        if (t == QLatin1String("-0"))
            t = QStringLiteral("0");
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case fb::Value::Kind::Date:
        return KurzesDatum(wert.toDate());
    case fb::Value::Kind::Time:
        return KurzeUhrzeit(wert.toTime());
    case fb::Value::Kind::Timestamp:
        return KurzerZeitpunkt(wert.toDateTime());
    default:
        return wert.toString();
    }
}

QString xmlElementname(const QString& spaltenname) {
    QString n;
    for (const QChar c : spaltenname) {
        const bool erlaubt = c.isLetterOrNumber() || c == QLatin1Char('_') ||
                             c == QLatin1Char('-') || c == QLatin1Char('.');
        // Replaced and not dropped, so the name keeps its shape: "Kosten/km" becomes "Kosten_km".
        // Different column names can end up as the same element name.
        n += erlaubt ? c : QLatin1Char('_');
    }
    // An element name must begin with a letter or underscore, and names beginning with "xml" are
    // reserved. "1. Fahrt" becomes "_1._Fahrt", and an empty name becomes "_".
    if (n.isEmpty() || !(n.at(0).isLetter() || n.at(0) == QLatin1Char('_')) ||
        n.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        n.prepend(QLatin1Char('_'));
    return n;
}

QByteArray exportAlsHtml(const Exporttabelle& tabelle) {
    return imSpeicher<HtmlFormat>(tabelle);
}

QByteArray exportAlsMhtml(const Exporttabelle& tabelle) {
    return imSpeicher<MhtmlFormat>(tabelle);
}

QByteArray exportAlsRtf(const Exporttabelle& tabelle) {
    return imSpeicher<RtfFormat>(tabelle);
}

QByteArray exportAlsCsv(const Exporttabelle& tabelle) {
    return imSpeicher<CsvFormat>(tabelle);
}

QByteArray exportAlsXml(const Exporttabelle& tabelle) {
    return imSpeicher<XmlFormat>(tabelle);
}

bool Exportschreiber::schreiben(const Exporttabelle& tabelle, const QString& datei,
                                QString* fehler) const {
    auto strom = beginnen(tabelle.titel, tabelle.spalten, datei, fehler);
    if (!strom)
        return false;
    // A failed row ends the loop but not the run: beenden must still be called, since it returns
    // the failure and its cause.
    for (const auto& zeile : tabelle.zeilen)
        if (!strom->zeile(zeile))
            break;
    return strom->beenden(fehler);
}

std::unique_ptr<Exportschreiber> exportschreiberErzeugen(Exportformat format) {
    switch (format) {
    // PDF has no writer here, so callers must expect null and handle that format another way.
    case Exportformat::Pdf:
        return nullptr;
    case Exportformat::Xls:
        return std::make_unique<XlsxSchreiber>();
    case Exportformat::Html:
        return std::make_unique<Textschreiber<HtmlFormat>>();
    case Exportformat::Mhtml:
        return std::make_unique<Textschreiber<MhtmlFormat>>();
    case Exportformat::Rtf:
        return std::make_unique<Textschreiber<RtfFormat>>();
    case Exportformat::Csv:
        return std::make_unique<Textschreiber<CsvFormat>>();
    case Exportformat::Xml:
        return std::make_unique<Textschreiber<XmlFormat>>();
    }
    // Reached only for a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new format has no case.
    return nullptr;
}
