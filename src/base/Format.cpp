/*
 * Converts dates, times and numbers to German text and back, independent of the machine's locale.
 * The readers first match the whole input against a pattern and only then convert, so
 * half-readable input gives nothing instead of a partial value. Shown numbers and rounded numbers
 * both pass through dezimalGerundet, which is why the two agree.
 */
#include "base/Format.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <string>

QString KurzesDatum(const QDate& d) {
    if (!d.isValid())
        return {};
    int jahr = 0, monat = 0, tag = 0;
    d.getDate(&jahr, &monat, &tag);
    // The array below has room for exactly four year digits without a sign; other years take the
    // slower way.
    if (jahr < 1 || jahr > 9999)
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    // Exports write this for every date of every row: the digits directly,
    // as toString() would give them, without its format parser.
    const QChar text[10] = {
        QChar(u'0' + tag / 10),    QChar(u'0' + tag % 10),        QLatin1Char('.'),
        QChar(u'0' + monat / 10),  QChar(u'0' + monat % 10),      QLatin1Char('.'),
        QChar(u'0' + jahr / 1000), QChar(u'0' + jahr / 100 % 10), QChar(u'0' + jahr / 10 % 10),
        QChar(u'0' + jahr % 10)};
    // The length is passed because the array has no terminating zero.
    return QString(text, 10);
}

QString KurzeUhrzeit(const QTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

QString KurzerZeitpunkt(const QDateTime& t) {
    return t.isValid() ? KurzesDatum(t.date()) + QLatin1Char(' ') + KurzeUhrzeit(t.time())
                       : QString();
}

std::optional<QDate> DatumAusText(const QString& text) {
    static const QRegularExpression muster(
        QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})\s*$)"));
    const auto m = muster.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int jahr = m.captured(3).toInt();
    // The number of digits decides, not the value: "49" becomes 2049 and "50" becomes 1950, but
    // "0049" stays the year 49.
    if (m.captured(3).size() == 2)
        jahr += jahr < 50 ? 2000 : 1900;
    // The pattern checks only the shape; QDate rejects days that do not exist, such as 31.02.
    const QDate d(jahr, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<double> ZahlAusText(const QString& text) {
    static const QRegularExpression muster(
        QStringLiteral(R"(^\s*[+-]?(\d+(,\d*)?|,\d+)([eE][+-]?\d+)?\s*$)"));
    if (!muster.match(text).hasMatch())
        return std::nullopt;
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

bool IstZahl(const QString& text) {
    return ZahlAusText(text).has_value();
}

std::optional<qint64> GanzzahlAusText(const QString& text) {
    static const QRegularExpression muster(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    if (!muster.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    // The digits were fine, but the number does not fit into 64 bits, as with 9223372036854775808.
    if (!ok)
        return std::nullopt;
    return v;
}

namespace {

// The value rounded half away from zero on its decimal value, that is on the
// shortest text that reads back as this double: 0,15 is a half although its
// binary value lies just below it.
double dezimalGerundet(double wert, int nachkommastellen) {
    if (!std::isfinite(wert) || nachkommastellen < 0 || nachkommastellen > 15)
        return wert;
    // Large enough for any double in fixed notation: the largest has 309 digits before the point,
    // the smallest well over 300 after it.
    char puffer[400];
    const auto [ende, fehler] =
        std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed);
    if (fehler != std::errc())
        return wert;
    std::string text(puffer, ende);
    // The sign is taken off and put back at the end, so that rounding up the digits means away
    // from zero for negative values too.
    const bool negativ = !text.empty() && text.front() == '-';
    if (negativ)
        text.erase(0, 1);
    const size_t punkt = text.find('.');
    std::string ganz = punkt == std::string::npos ? text : text.substr(0, punkt);
    std::string bruch = punkt == std::string::npos ? std::string() : text.substr(punkt + 1);
    const auto stellen = static_cast<size_t>(nachkommastellen);
    // The first dropped digit decides alone. 0,15 to one place has the digits "15", drops the 5
    // and becomes 0,2.
    const bool aufrunden = bruch.size() > stellen && bruch[stellen] >= '5';
    bruch.resize(stellen, '0');
    std::string ziffern = ganz + bruch;
    // Carries through trailing nines. 9,995 to two places leaves "999", which turns into "000" and
    // gets a 1 in front: "1000", read as 10.00.
    if (aufrunden) {
        size_t i = ziffern.size();
        while (i > 0 && ziffern[i - 1] == '9')
            ziffern[--i] = '0';
        if (i == 0)
            ziffern.insert(ziffern.begin(), '1');
        else
            ++ziffern[i - 1];
    }
    // Split from the right, because the carry may have added a digit on the left.
    std::string gerundet = ziffern.substr(0, ziffern.size() - stellen);
    if (stellen > 0)
        gerundet += '.' + ziffern.substr(ziffern.size() - stellen);
    double ergebnis = 0.0;
    std::from_chars(gerundet.data(), gerundet.data() + gerundet.size(), ergebnis);
    // Nothing left of a small negative value is no "-0".
    if (ergebnis == 0.0)
        return 0.0;
    return negativ ? -ergebnis : ergebnis;
}

} // namespace

// 1234.565 with two decimals gives "1.234,57", or "1234,57" without the thousands points.
QString ZahlAlsText(double wert, int nachkommastellen, bool tausenderpunkte) {
    QLocale de(QLocale::German, QLocale::Germany);
    if (!tausenderpunkte)
        de.setNumberOptions(QLocale::OmitGroupSeparator);
    // The rounded value is the double nearest to a number with exactly these
    // decimals, which the locale then writes unchanged.
    return de.toString(dezimalGerundet(wert, nachkommastellen), 'f', nachkommastellen);
}

double ZahlGerundet(double wert, int nachkommastellen) {
    return dezimalGerundet(wert, nachkommastellen);
}

QString Monatsname(int monat) {
    static const char* namen[] = {"Januar",    "Februar", "März",     "April",
                                  "Mai",       "Juni",    "Juli",     "August",
                                  "September", "Oktober", "November", "Dezember"};
    // Keeps the index inside the table; other months give an empty text.
    if (monat < 1 || monat > 12)
        return {};
    return QString::fromUtf8(namen[monat - 1]);
}
