#include "base/Format.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

QString KurzesDatum(const QDate& d) {
    if (!d.isValid())
        return {};
    int jahr = 0, monat = 0, tag = 0;
    d.getDate(&jahr, &monat, &tag);
    if (jahr < 1 || jahr > 9999)
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    // Exports write this for every date of every row: the digits directly,
    // as toString() would give them, without its format parser.
    const QChar text[10] = {
        QChar(u'0' + tag / 10),    QChar(u'0' + tag % 10),        QLatin1Char('.'),
        QChar(u'0' + monat / 10),  QChar(u'0' + monat % 10),      QLatin1Char('.'),
        QChar(u'0' + jahr / 1000), QChar(u'0' + jahr / 100 % 10), QChar(u'0' + jahr / 10 % 10),
        QChar(u'0' + jahr % 10)};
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
    if (m.captured(3).size() == 2)
        jahr += jahr < 50 ? 2000 : 1900;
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
    if (!ok)
        return std::nullopt;
    return v;
}

QString ZahlAlsText(double wert, int nachkommastellen, bool tausenderpunkte) {
    QLocale de(QLocale::German, QLocale::Germany);
    if (!tausenderpunkte)
        de.setNumberOptions(QLocale::OmitGroupSeparator);
    return de.toString(wert, 'f', nachkommastellen);
}

double ZahlGerundet(double wert, int nachkommastellen) {
    if (!std::isfinite(wert))
        return wert;
    return QByteArray::number(wert, 'f', nachkommastellen).toDouble();
}

QString Monatsname(int monat) {
    static const char* namen[] = {"Januar",    "Februar", "März",     "April",
                                  "Mai",       "Juni",    "Juli",     "August",
                                  "September", "Oktober", "November", "Dezember"};
    if (monat < 1 || monat > 12)
        return {};
    return QString::fromUtf8(namen[monat - 1]);
}
