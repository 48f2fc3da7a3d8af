#include "reports/Exportschreiber.h"

#include "base/Dateifehler.h"
#include "base/Format.h"
#include "base/Geld.h"
#include "base/Zieldatei.h"
#include "fb/Win1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool istZahlart(fb::Value::Kind k) {
    return k == fb::Value::Kind::Int32 || k == fb::Value::Kind::Int64 ||
           k == fb::Value::Kind::Double;
}

// The value a number column holds, also when a text carries it ("12,5").
std::optional<double> zahlVon(const fb::Value& wert) {
    if (istZahlart(wert.kind()))
        return wert.toDouble();
    if (wert.kind() == fb::Value::Kind::Text)
        return ZahlAusText(wert.toString());
    return std::nullopt;
}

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

double aufZweiStellen(double z) {
    const auto g = Geld::ausBetrag(z);
    return g ? g->zweiNachkommastellen() : z;
}

bool schreibenNach(const QByteArray& inhalt, const QString& datei, QString* fehler) {
    return dateiSchreiben(datei, inhalt, fehler);
}

// ---- HTML ---------------------------------------------------------------

QString htmlText(const QString& text) {
    QString t = text.toHtmlEscaped();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1String("\n"), QLatin1String("<br>"));
    return t;
}

bool rechtsbuendig(const Exportspalte& s) {
    return s.format == Feldformat::Zahl || s.format == Feldformat::Geld;
}

// ---- csv ----------------------------------------------------------------

// A text a spreadsheet would read as a formula (or whose first character
// it would drop) gets an apostrophe in front, inside quotes: it is then
// shown as text. Numbers are not text and keep their sign.
bool wieFormel(const QString& text) {
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

QString csvFeld(const QString& text, bool alsText) {
    const bool formel = alsText && wieFormel(text);
    if (formel || text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        QString t = text;
        t.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + (formel ? QStringLiteral("'") : QString()) + t + QLatin1Char('"');
    }
    return text;
}

// Whether a cell is written as a number: a number value, or a value a
// number or money column shows as a number.
bool alsZahlGeschrieben(const fb::Value& wert, const Exportspalte& spalte) {
    if (istZahlart(wert.kind()))
        return true;
    return (spalte.format == Feldformat::Zahl || spalte.format == Feldformat::Geld) &&
           zahlVon(wert).has_value();
}

// ---- Writers --------------------------------------------------------------

class SpeicherSchreiber : public Exportschreiber {
public:
    using Erzeuger = QByteArray (*)(const Exporttabelle&);
    explicit SpeicherSchreiber(Erzeuger e) : erzeuger_(e) {}
    bool schreiben(const Exporttabelle& tabelle, const QString& datei,
                   QString* fehler) const override {
        return schreibenNach(erzeuger_(tabelle), datei, fehler);
    }

private:
    Erzeuger erzeuger_;
};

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
    if (n.isEmpty())
        n = QStringLiteral("Export");
    return n.toUtf8();
}

// Where the library puts the workbook before it goes through the checked
// target: a file in memory without a name, else a temporary file in the
// system's temporary folder.
class Zwischendatei {
public:
    Zwischendatei() {
        fd_ = ::memfd_create("tevano-xlsx", MFD_CLOEXEC);
        if (fd_ >= 0) {
            pfad_ = "/proc/self/fd/" + QByteArray::number(fd_);
            return;
        }
        temp_.setFileTemplate(QDir::tempPath() + QStringLiteral("/tevano-xlsx-XXXXXX"));
        if (temp_.open())
            pfad_ = QFile::encodeName(temp_.fileName());
    }
    ~Zwischendatei() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Zwischendatei(const Zwischendatei&) = delete;
    Zwischendatei& operator=(const Zwischendatei&) = delete;
    const QByteArray& pfad() const { return pfad_; }

    // Copies what the library wrote into the target; false with errno set
    // when it cannot be read back.
    bool kopierenNach(QIODevice& ziel) const {
        QFile quelle;
        const bool offen =
            fd_ >= 0 ? quelle.open(fd_, QIODevice::ReadOnly)
                     : (quelle.setFileName(temp_.fileName()), quelle.open(QIODevice::ReadOnly));
        if (!offen || !quelle.seek(0))
            return false;
        QByteArray stueck;
        while (!(stueck = quelle.read(256 * 1024)).isEmpty())
            if (ziel.write(stueck) != stueck.size())
                return false;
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
    if (fehler == LXW_ERROR_MEMORY_MALLOC_FAILED)
        return DateifehlerUrsache(ENOMEM);
    if (fehler == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        return QStringLiteral("Ein Text ist länger, als eine Excel-Zelle ihn fassen kann");
    if (nummer != 0)
        return DateifehlerUrsache(nummer);
    return QStringLiteral("Die Excel-Bibliothek meldet den Fehler %1")
        .arg(static_cast<int>(fehler));
}

class XlsxSchreiber : public Exportschreiber {
public:
    bool schreiben(const Exporttabelle& tabelle, const QString& datei,
                   QString* fehler) const override {
        auto melden = [&](const QString& ursache) {
            if (fehler)
                *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2.")
                              .arg(QDir::toNativeSeparators(datei), ursache);
            return false;
        };
        // The target first: a folder or a name that cannot be written
        // fails before the workbook is made.
        Zieldatei ziel(datei);
        if (!ziel.oeffnen()) {
            if (fehler)
                *fehler = ziel.fehlertext();
            return false;
        }
        Zwischendatei zwischen;
        if (zwischen.pfad().isEmpty())
            return melden(DateifehlerUrsache(errno));
        lxw_workbook* buch = workbook_new(zwischen.pfad().constData());
        if (!buch)
            return melden(xlsxUrsache(LXW_ERROR_CREATING_XLSX_FILE, errno));
        const QByteArray name = blattname(tabelle.titel);
        lxw_worksheet* blatt = workbook_add_worksheet(buch, name.constData());
        lxw_format* kopf = workbook_add_format(buch);
        format_set_bold(kopf);
        lxw_format* datum = workbook_add_format(buch);
        format_set_num_format(datum, "dd.mm.yyyy");
        lxw_format* zeitpunkt = workbook_add_format(buch);
        format_set_num_format(zeitpunkt, "dd.mm.yyyy hh:mm");
        lxw_format* uhrzeit = workbook_add_format(buch);
        format_set_num_format(uhrzeit, "hh:mm");
        lxw_format* geld = workbook_add_format(buch);
        format_set_num_format(geld, "#,##0.00 \"€\"");
        lxw_format* umbruch = workbook_add_format(buch);
        format_set_text_wrap(umbruch);
        std::map<int, lxw_format*> zahlformate;
        auto zahlformat = [&](int stellen) {
            stellen = std::clamp(stellen, 0, 10);
            auto it = zahlformate.find(stellen);
            if (it != zahlformate.end())
                return it->second;
            lxw_format* f = workbook_add_format(buch);
            const QByteArray muster =
                stellen == 0 ? QByteArray("#,##0") : "#,##0." + QByteArray(stellen, '0');
            format_set_num_format(f, muster.constData());
            zahlformate[stellen] = f;
            return f;
        };

        lxw_error fehlerwert = LXW_NO_ERROR;
        auto merken = [&](lxw_error e) {
            if (e != LXW_NO_ERROR && fehlerwert == LXW_NO_ERROR)
                fehlerwert = e;
        };
        for (size_t s = 0; s < tabelle.spalten.size(); ++s) {
            const QByteArray t = tabelle.spalten[s].titel.toUtf8();
            merken(
                worksheet_write_string(blatt, 0, static_cast<lxw_col_t>(s), t.constData(), kopf));
            const double breite =
                std::clamp(static_cast<int>(tabelle.spalten[s].titel.size()) + 4, 10, 40);
            worksheet_set_column(blatt, static_cast<lxw_col_t>(s), static_cast<lxw_col_t>(s),
                                 breite, nullptr);
        }
        for (size_t z = 0; z < tabelle.zeilen.size(); ++z) {
            const auto zeile = static_cast<lxw_row_t>(z + 1);
            const auto& werte = tabelle.zeilen[z];
            for (size_t s = 0; s < tabelle.spalten.size() && s < werte.size(); ++s) {
                const auto spalte = static_cast<lxw_col_t>(s);
                const fb::Value& w = werte[s];
                const Exportspalte& sp = tabelle.spalten[s];
                if (w.isNull())
                    continue;
                if (sp.format == Feldformat::Zahl || sp.format == Feldformat::Geld ||
                    (sp.format == Feldformat::Text && istZahlart(w.kind()))) {
                    if (const auto zahl = zahlVon(w)) {
                        lxw_format* f = sp.format == Feldformat::Geld ? geld
                                        : sp.format == Feldformat::Zahl
                                            ? zahlformat(sp.nachkommastellen)
                                            : nullptr;
                        merken(worksheet_write_number(blatt, zeile, spalte, *zahl, f));
                        continue;
                    }
                }
                if (w.kind() == fb::Value::Kind::Time) {
                    const QTime t = w.toTime();
                    lxw_datetime dt{0, 0, 0, t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
                    merken(worksheet_write_datetime(blatt, zeile, spalte, &dt, uhrzeit));
                    continue;
                }
                if (w.kind() == fb::Value::Kind::Timestamp && sp.format != Feldformat::Datum) {
                    const QDateTime d = w.toDateTime();
                    lxw_datetime dt{d.date().year(),   d.date().month(),
                                    d.date().day(),    d.time().hour(),
                                    d.time().minute(), static_cast<double>(d.time().second())};
                    merken(worksheet_write_datetime(blatt, zeile, spalte, &dt, zeitpunkt));
                    continue;
                }
                if (sp.format == Feldformat::Datum || w.kind() == fb::Value::Kind::Date ||
                    w.kind() == fb::Value::Kind::Timestamp) {
                    if (const auto d = datumVon(w); d && d->isValid()) {
                        lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0};
                        merken(worksheet_write_datetime(blatt, zeile, spalte, &dt, datum));
                        continue;
                    }
                }
                const QString text = exportzelleAlsText(w, sp, true);
                const QByteArray t = text.toUtf8();
                merken(
                    worksheet_write_string(blatt, zeile, spalte, t.constData(),
                                           text.contains(QLatin1Char('\n')) ? umbruch : nullptr));
            }
        }
        errno = 0;
        const lxw_error ende = workbook_close(buch);
        const int nummer = errno;
        if (fehlerwert != LXW_NO_ERROR)
            return melden(xlsxUrsache(fehlerwert, 0));
        if (ende != LXW_NO_ERROR)
            return melden(xlsxUrsache(ende, nummer));
        errno = 0;
        if (!zwischen.kopierenNach(ziel) && !ziel.fehlgeschlagen())
            return melden(DateifehlerUrsache(errno ? errno : EIO));
        if (!ziel.fertigstellen()) {
            if (fehler)
                *fehler = ziel.fehlertext();
            return false;
        }
        return true;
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
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\n') {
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
        n += erlaubt ? c : QLatin1Char('_');
    }
    if (n.isEmpty() || !(n.at(0).isLetter() || n.at(0) == QLatin1Char('_')) ||
        n.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        n.prepend(QLatin1Char('_'));
    return n;
}

QByteArray exportAlsHtml(const Exporttabelle& tabelle) {
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n");
    h += QStringLiteral("<title>%1</title>\n").arg(htmlText(tabelle.titel.trimmed()));
    h += QStringLiteral(
        "<style>\nbody { font-family: sans-serif; font-size: 10pt; }\n"
        "table { border-collapse: collapse; }\n"
        "th, td { border: 1px solid #999; padding: 2px 6px; vertical-align: top; }\n"
        "th { background: #e8e8e8; text-align: left; }\n"
        "td.zahl { text-align: right; white-space: nowrap; }\n</style>\n</head>\n<body>\n");
    h += QStringLiteral("<h1>%1</h1>\n<table>\n<thead>\n<tr>")
             .arg(htmlText(tabelle.titel.trimmed()));
    for (const auto& s : tabelle.spalten)
        h += QStringLiteral("<th>%1</th>").arg(htmlText(s.titel));
    h += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (const auto& zeile : tabelle.zeilen) {
        h += QStringLiteral("<tr>");
        for (size_t i = 0; i < tabelle.spalten.size(); ++i) {
            const auto& s = tabelle.spalten[i];
            const fb::Value w = i < zeile.size() ? zeile[i] : fb::Value();
            QString text = exportzelleAlsText(w, s, true);
            if (s.format == Feldformat::Geld && !text.isEmpty())
                text += QStringLiteral(" €");
            const bool rechts =
                rechtsbuendig(s) || (s.format == Feldformat::Text && istZahlart(w.kind()));
            h += rechts ? QStringLiteral("<td class=\"zahl\">") : QStringLiteral("<td>");
            h += htmlText(text);
            h += QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return h.toUtf8();
}

QByteArray exportAlsMhtml(const Exporttabelle& tabelle) {
    const QByteArray html = exportAlsHtml(tabelle);
    const QByteArray grenze = "----=_TEVANO_Fuhrpark_Export_" + QByteArray::number(qHash(html), 16);
    QByteArray m;
    m += "From: <TEVANO Fuhrpark 2>\r\n";
    m += "Subject: =?utf-8?B?" + tabelle.titel.trimmed().toUtf8().toBase64() + "?=\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/related; type=\"text/html\"; boundary=\"" + grenze + "\"\r\n";
    m += "\r\nDies ist ein Webarchiv im MHTML-Format.\r\n\r\n";
    m += "--" + grenze + "\r\n";
    m += "Content-Type: text/html; charset=\"utf-8\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Location: file:///export.htm\r\n\r\n";
    const QByteArray b64 = html.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 76)
        m += b64.mid(i, 76) + "\r\n";
    m += "\r\n--" + grenze + "--\r\n";
    return m;
}

QByteArray exportAlsRtf(const Exporttabelle& tabelle) {
    // Landscape A4 (twips), the columns shared evenly over the text width.
    const int seitenbreite = 16838, seitenhoehe = 11906, rand = 720;
    const int n = std::max<int>(1, static_cast<int>(tabelle.spalten.size()));
    const int breite = (seitenbreite - 2 * rand) / n;
    QByteArray r;
    r += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    r += "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n";
    r += "\\paperw" + QByteArray::number(seitenbreite) + "\\paperh" +
         QByteArray::number(seitenhoehe) + "\\landscape\\margl" + QByteArray::number(rand) +
         "\\margr" + QByteArray::number(rand) + "\\margt" + QByteArray::number(rand) + "\\margb" +
         QByteArray::number(rand) + "\n";
    r += "\\pard\\plain\\f0\\fs28\\b " + rtfText(tabelle.titel.trimmed()) + "\\b0\\par\n";
    auto zeilenkopf = [&](bool titelzeile) {
        QByteArray k = "\\trowd\\trgaph70\\trleft0";
        if (titelzeile)
            k += "\\trhdr";
        for (int i = 1; i <= n; ++i)
            k += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                 "\\clbrdrr\\brdrs\\brdrw10\\cellx" +
                 QByteArray::number(i * breite);
        return k + "\n";
    };
    r += zeilenkopf(true);
    for (const auto& s : tabelle.spalten)
        r += "\\pard\\intbl\\plain\\f0\\fs16\\b " + rtfText(s.titel) + "\\b0\\cell\n";
    r += "\\row\n";
    for (const auto& zeile : tabelle.zeilen) {
        r += zeilenkopf(false);
        for (size_t i = 0; i < tabelle.spalten.size(); ++i) {
            const auto& s = tabelle.spalten[i];
            const fb::Value w = i < zeile.size() ? zeile[i] : fb::Value();
            QString text = exportzelleAlsText(w, s, true);
            if (s.format == Feldformat::Geld && !text.isEmpty())
                text += QStringLiteral(" €");
            r += rechtsbuendig(s) ? "\\pard\\intbl\\qr\\plain\\f0\\fs16 "
                                  : "\\pard\\intbl\\plain\\f0\\fs16 ";
            r += rtfText(text) + "\\cell\n";
        }
        r += "\\row\n";
    }
    r += "\\pard\\par\n}\n";
    return r;
}

QByteArray exportAlsCsv(const Exporttabelle& tabelle) {
    QString t;
    auto zeileAnhaengen = [&](const QStringList& felder, const std::vector<bool>& alsText) {
        QStringList f;
        for (qsizetype i = 0; i < felder.size(); ++i)
            f << csvFeld(felder.at(i), alsText[static_cast<size_t>(i)]);
        t += f.join(QLatin1Char(';'));
        t += QLatin1String("\r\n");
    };
    QStringList kopf;
    for (const auto& s : tabelle.spalten)
        kopf << s.titel;
    zeileAnhaengen(kopf, std::vector<bool>(tabelle.spalten.size(), true));
    for (const auto& zeile : tabelle.zeilen) {
        QStringList felder;
        std::vector<bool> alsText;
        for (size_t i = 0; i < tabelle.spalten.size(); ++i) {
            const fb::Value w = i < zeile.size() ? zeile[i] : fb::Value();
            felder << exportzelleAlsText(w, tabelle.spalten[i], false);
            alsText.push_back(!alsZahlGeschrieben(w, tabelle.spalten[i]));
        }
        zeileAnhaengen(felder, alsText);
    }
    return win1252::encode(t);
}

QByteArray exportAlsXml(const Exporttabelle& tabelle) {
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(2);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("Export"));
    x.writeAttribute(QStringLiteral("daten"), tabelle.titel.trimmed());
    std::vector<QString> namen;
    for (const auto& s : tabelle.spalten)
        namen.push_back(xmlElementname(s.name));
    for (const auto& zeile : tabelle.zeilen) {
        x.writeStartElement(QStringLiteral("Datensatz"));
        for (size_t i = 0; i < tabelle.spalten.size(); ++i) {
            const fb::Value w = i < zeile.size() ? zeile[i] : fb::Value();
            const auto& s = tabelle.spalten[i];
            // Machine-readable values: ISO dates, numbers with a point.
            QString text;
            if (w.isNull()) {
            } else if (const auto z = zahlVon(w);
                       z && (istZahlart(w.kind()) || s.format == Feldformat::Zahl ||
                             s.format == Feldformat::Geld)) {
                const double wert = s.format == Feldformat::Geld ? aufZweiStellen(*z) : *z;
                text = istZahlart(w.kind()) && w.kind() != fb::Value::Kind::Double &&
                               s.format != Feldformat::Geld
                           ? QString::number(w.toInt64())
                           : QString::number(wert, 'g', 15);
            } else if (w.kind() == fb::Value::Kind::Date) {
                text = w.toDate().toString(Qt::ISODate);
            } else if (w.kind() == fb::Value::Kind::Timestamp) {
                text = w.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            } else if (w.kind() == fb::Value::Kind::Time) {
                text = w.toTime().toString(QStringLiteral("HH:mm:ss"));
            } else if (const auto d = s.format == Feldformat::Datum ? datumVon(w) : std::nullopt;
                       d && d->isValid()) {
                text = d->toString(Qt::ISODate);
            } else {
                text = w.toString();
            }
            // Characters XML 1.0 cannot carry are left out.
            QString sauber;
            for (const QChar c : text)
                if (c.unicode() >= 0x20 || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
                    c == QLatin1Char('\t'))
                    sauber += c;
            x.writeTextElement(namen[i], sauber);
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

std::unique_ptr<Exportschreiber> exportschreiberErzeugen(Exportformat format) {
    switch (format) {
    case Exportformat::Pdf:
        return nullptr;
    case Exportformat::Xls:
        return std::make_unique<XlsxSchreiber>();
    case Exportformat::Html:
        return std::make_unique<SpeicherSchreiber>(&exportAlsHtml);
    case Exportformat::Mhtml:
        return std::make_unique<SpeicherSchreiber>(&exportAlsMhtml);
    case Exportformat::Rtf:
        return std::make_unique<SpeicherSchreiber>(&exportAlsRtf);
    case Exportformat::Csv:
        return std::make_unique<SpeicherSchreiber>(&exportAlsCsv);
    case Exportformat::Xml:
        return std::make_unique<SpeicherSchreiber>(&exportAlsXml);
    }
    return nullptr;
}
