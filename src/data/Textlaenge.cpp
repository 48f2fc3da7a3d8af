/*
 * Compares texts with the width the database's catalogue gives for their column and words the
 * German messages for those that do not fit. TextlaengePruefen works on the text itself, while
 * TextZuLangAusFehler translates an error Firebird has already raised.
 */
#include "data/Textlaenge.h"

#include <QRegularExpression>

// The names are upper-cased because the catalogue stores unquoted identifiers that way.
std::optional<int> Textspaltenlaenge(fb::Connection& c, const QString& tabelle,
                                     const QString& spalte) {
    // Type 14 is CHAR, 37 VARCHAR; the catalogue counts characters.
    const fb::Value v = fb::queryValue(
        c,
        QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                       "WHERE R.RDB$RELATION_NAME = :P1 AND R.RDB$FIELD_NAME = :P2 "
                       "AND F.RDB$FIELD_TYPE IN (14, 37)"),
        {{QStringLiteral("P1"), tabelle.toUpper()}, {QStringLiteral("P2"), spalte.toUpper()}});
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

QString TextZuLangMeldung(const QString& feld, int hoechstlaenge) {
    return QStringLiteral("Der Text für das Feld %1 ist länger als %2 Zeichen")
        .arg(feld)
        .arg(hoechstlaenge);
}

QString TextlaengePruefen(fb::Connection& c, const QString& tabelle, const QString& spalte,
                          const QString& text, const QString& feld) {
    // An unknown length lets the text pass. An emoji counts as one character here although
    // QString::size() gives two, so thirty of them fit a VARCHAR(30).
    const auto laenge = Textspaltenlaenge(c, tabelle, spalte);
    // Firebird counts characters, not UTF-16 units.
    if (!laenge || text.toUcs4().size() <= *laenge)
        return {};
    return TextZuLangMeldung(feld.isEmpty() ? spalte.toUpper() : feld, *laenge);
}

std::optional<QString> TextZuLangAusFehler(const fb::Error& e) {
    // Either sign is enough: the error code, or the wording when another code is reported.
    if (e.code() != fb::codes::stringTruncation &&
        !e.text().contains(QLatin1String("string right truncation")))
        return std::nullopt;
    // From "expected length 30, actual 42" this captures 30, the limit and not the text's length.
    static const QRegularExpression erwartet(QStringLiteral(R"(expected length (\d+))"));
    const auto m = erwartet.match(e.text());
    if (m.hasMatch())
        return QStringLiteral("Ein Text ist länger, als die Datenbank ihn speichern kann "
                              "(höchstens %1 Zeichen).")
            .arg(m.captured(1));
    return QStringLiteral("Ein Text ist länger, als die Datenbank ihn speichern kann.");
}
