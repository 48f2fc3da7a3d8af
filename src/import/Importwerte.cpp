/*
 * Reads numbers, dates and field positions from statement texts and writes numbers and dates back
 * with a decimal comma or in the short date format. The quick readers take plain digits themselves
 * and hand other texts to the general parsers. The two Import conversions prepare the cells of a
 * fixed-width file and answer unreadable text with a marker, FE or DF, instead of failing.
 */
#include "import/Importwerte.h"

#include "base/Format.h"
#include "base/Geld.h"

#include <QLocale>

#include <limits>

namespace {

// The format 'f' rules out an exponent, and the shortest form drops trailing zeros: 1250.0 gives
// "1250", 12.5 gives "12,5".
QString kurzeZahl(double d) {
    QString s = QLocale::c().toString(d, 'f', QLocale::FloatingPointShortest);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Start positions count from 1; ImportDatumUmwandeln subtracts one before it cuts.
struct Datumslayout {
    const char* name;
    int tag, monat, jahr, jahrLaenge;
    bool jahrhundert; // "20" before a two-digit year
};

const Datumslayout kDatumslayouts[] = {
    {"YYYYMMTT", 7, 5, 1, 4, false},   {"TT.MM.YYYY", 1, 4, 7, 4, false},
    {"YYMMTT", 5, 3, 1, 2, true},      {"TTMMYY", 1, 3, 5, 2, true},
    {"MMTTYYYY", 3, 1, 5, 4, false},   {"TTMMYYYY", 1, 3, 5, 4, false},
    {"YYYY.MM.TT", 9, 6, 1, 4, false}, {"MM.TT.YYYY", 4, 1, 7, 4, false},
};

} // namespace

namespace importwerte {

// Skips a low surrogate only when a high one stands before it, so a stray half still counts as one
// character.
qsizetype zeichenanzahl(const QString& s) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s.at(i).isLowSurrogate() || i == 0 || !s.at(i - 1).isHighSurrogate())
            ++n;
    return n;
}

// The range is tested before the cast, which would otherwise silently change a value beyond int.
std::optional<int> kilometer(const QString& text) {
    const auto v = GanzzahlAusText(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

QString ohneEndblanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// Tests from von up to but not including bis; an empty range passes, so callers check for empty
// text themselves.
bool nurZiffern(QStringView t, qsizetype von, qsizetype bis) {
    for (qsizetype i = von; i < bis; ++i)
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<int> kilometerSchnell(const QString& text) {
    // Nine digits reach 999999999 and fit an int; ten could exceed 2147483647 and go to the range
    // check in kilometer.
    if (!text.isEmpty() && text.size() <= 9 && nurZiffern(text, 0, text.size()))
        return text.toInt();
    return kilometer(text);
}

bool einfacheZahl(const QString& t) {
    // Fifteen characters keep the digits below 2^53, which zahlSchnell needs for an exact integer.
    if (t.isEmpty() || t.size() > 15)
        return false;
    const qsizetype komma = t.indexOf(QLatin1Char(','));
    if (komma < 0)
        return nurZiffern(t, 0, t.size());
    // ",5" and "5," pass, a lone comma does not; a second comma fails as a non-digit.
    return t.size() > 1 && nurZiffern(t, 0, komma) && nurZiffern(t, komma + 1, t.size());
}

bool betragLesbar(const QString& t, bool* negativ) {
    // Set first, so that the early returns leave a defined value too.
    if (negativ)
        *negativ = false;
    if (t.size() <= 12 && einfacheZahl(t))
        return true;
    const auto z = ZahlAusText(t);
    if (!z || !Geld::ausBetrag(*z))
        return false;
    if (negativ)
        *negativ = *z < 0;
    return true;
}

// The digits form an integer a double holds exactly and the quotient by a
// power of ten is rounded once, as the general reader rounds the decimal
// text.
std::optional<double> zahlSchnell(const QString& t) {
    if (!einfacheZahl(t))
        return ZahlAusText(t);
    // "59,50" gives ziffern 5950 and teiler 100, hence 59.5.
    double ziffern = 0;
    double teiler = 1;
    bool nachKomma = false;
    for (QChar c : t) {
        if (c == QLatin1Char(',')) {
            nachKomma = true;
            continue;
        }
        ziffern = ziffern * 10 + (c.unicode() - u'0');
        if (nachKomma)
            teiler *= 10;
    }
    return ziffern / teiler;
}

std::optional<QDate> datumSchnell(const QString& t) {
    // The length is tested first, so the fixed indexes stay within the text. A text of this shape
    // is decided here: 31.02.2024 gives nothing and is not passed on to DatumAusText.
    if (t.size() == 10 && t[2] == QLatin1Char('.') && t[5] == QLatin1Char('.') &&
        nurZiffern(t, 0, 2) && nurZiffern(t, 3, 5) && nurZiffern(t, 6, 10)) {
        const QDate d(QStringView(t).sliced(6, 4).toInt(), QStringView(t).sliced(3, 2).toInt(),
                      QStringView(t).sliced(0, 2).toInt());
        if (d.isValid())
            return d;
        return std::nullopt;
    }
    return DatumAusText(t);
}

} // namespace importwerte

using namespace importwerte;

// ------------------------------------------------------------- conversions

QString ImportZahlUmwandeln(const QString& Text, int Nachkommastellen) {
    QString t = Text;
    const qsizetype punkt = t.indexOf(QLatin1Char('.'));
    if (punkt >= 0)
        t[punkt] = QLatin1Char(',');
    const auto zahl = ZahlAusText(t);
    if (!zahl)
        return QStringLiteral("FE");
    QString s = kurzeZahl(*zahl);
    if (s.contains(QLatin1Char(',')) || Nachkommastellen <= 0)
        return s;
    // The sign is set aside because the length below must count digits only: -5 with two decimals
    // becomes "-,05", where a counted minus would give ",-5".
    QString vorzeichen;
    if (s.startsWith(QLatin1Char('-'))) {
        vorzeichen = QStringLiteral("-");
        s.remove(0, 1);
    }
    // Fewer digits than decimals: the missing ones are leading zeros, so that
    // 000005 with two decimals is 0,05 and not 0,5.
    if (s.size() <= Nachkommastellen)
        s = QLatin1Char(',') + s.rightJustified(Nachkommastellen, QLatin1Char('0'));
    else
        s.insert(s.size() - Nachkommastellen, QLatin1Char(','));
    return vorzeichen + s;
}

QString ImportDatumUmwandeln(const QString& Text, const QString& Datumsformat) {
    const QString fehler = QStringLiteral("DF");
    if (Text.isEmpty())
        return fehler;
    for (const Datumslayout& l : kDatumslayouts) {
        if (Datumsformat.compare(QLatin1String(l.name), Qt::CaseInsensitive) != 0)
            continue;
        // Each part is all digits and complete: neither "3112" nor the
        // blank-padded "3112  " as TTMMYY may become the year 20.
        const auto teil = [&](int beginn, int laenge) -> std::optional<int> {
            const QString t = Text.mid(beginn - 1, laenge);
            if (t.size() != laenge || !nurZiffern(t, 0, t.size()))
                return std::nullopt;
            return t.toInt();
        };
        const auto tag = teil(l.tag, 2);
        const auto monat = teil(l.monat, 2);
        const auto jahr = teil(l.jahr, l.jahrLaenge);
        if (!tag || !monat || !jahr)
            return fehler;
        // "150324" as TTMMYY gives day 15, month 3 and year 24, hence 2024. A date in 1899 is
        // refused like one that does not exist.
        const QDate d(l.jahrhundert ? 2000 + *jahr : *jahr, *monat, *tag);
        if (!d.isValid() || d.year() == 1899)
            return fehler;
        return KurzesDatum(d);
    }
    return fehler;
}

Feldposition FeldpositionLesen(const QString& Text) {
    // "10,8" gives start 10 and length 8. If either half is unreadable both stay -1, never just
    // one.
    const qsizetype komma = Text.indexOf(QLatin1Char(','));
    if (komma < 0)
        return {};
    const auto beginn = kilometer(Text.left(komma));
    const auto laenge = kilometer(Text.mid(komma + 1));
    if (!beginn || !laenge)
        return {};
    return {*beginn, *laenge};
}
