/*
 * Turns up to three filter lines into a parameterised SELECT on Stammdaten and stores such lines
 * in text files. FilterAnweisungBauen() looks for missing terms, has FilterPruefen() compare
 * names, operators and links with the allowed ones and then writes them into the text, while the
 * terms become the parameters P1 to P3. SqlZerlegen() finally cuts the WHERE part out of the
 * finished statement. FilterSpeichern() and FilterLaden() share one fixed order of lines and have
 * to be changed together. Loading checks the form of a file but not its names; that is left to
 * FilterPruefen().
 */
#include "search/Filter.h"

#include "base/Dateilesen.h"
#include "base/Format.h"
#include "base/Meldungen.h"
#include "fb/Win1252.h"
#include "search/Suchbegriffe.h"

#include <QFile>

namespace {

const QStringList kOperatoren = {QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<"),
                                 QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};
const QStringList kVerknuepfungen = {QStringLiteral("and"), QStringLiteral("or")};
const QString kKennung = QStringLiteral("QORV2_Filter");
const QString kAn = QStringLiteral("Checked");

// Compares case-sensitively. The result points into spalten and is valid as long as that vector is
// left unchanged; null means the name is unknown.
const Filterspalte* spalteSuchen(const std::vector<Filterspalte>& spalten, const QString& name) {
    for (const auto& s : spalten)
        if (s.name == name)
            return &s;
    return nullptr;
}

Filterfehler unzulaessig(const QString& was) {
    return {Filterfehler::Art::Unzulaessig,
            QStringLiteral("Der Filter enthält %1 und wird nicht angewendet.").arg(was)};
}

// The term as the column's type takes it; nothing when it cannot.
std::optional<fb::Value> umwandeln(const QString& begriff, fb::ColumnType typ) {
    switch (typ) {
    case fb::ColumnType::Text:
        return fb::Value(begriff);
    case fb::ColumnType::Date:
    case fb::ColumnType::Timestamp: {
        const auto d = DatumAusText(begriff);
        if (!d)
            return std::nullopt;
        // A timestamp gets midnight, so ">" also finds later times on the same day.
        return typ == fb::ColumnType::Date ? fb::Value(*d) : fb::Value(QDateTime(*d, QTime(0, 0)));
    }
    case fb::ColumnType::Double: {
        const auto z = ZahlAusText(begriff);
        if (!z)
            return std::nullopt;
        return fb::Value(*z);
    }
    case fb::ColumnType::Int16:
    case fb::ColumnType::Int32:
    case fb::ColumnType::Int64: {
        const auto z = GanzzahlAusText(begriff.trimmed());
        if (!z)
            return std::nullopt;
        return fb::Value(static_cast<int64_t>(*z));
    }
    // Unlike nullopt, an empty value is not reported as a conversion error.
    default:
        // Memo and time columns get no value.
        return fb::Value();
    }
}

} // namespace

bool EnthaeltPlatzhalter(const QString& text) {
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
}

std::optional<SqlTeile> SqlZerlegen(const QString& sql) {
    const QString gross = sql.toUpper();
    const qsizetype from = gross.indexOf(QLatin1String("FROM"));
    if (from < 0)
        return std::nullopt;
    const qsizetype where = gross.indexOf(QLatin1String("WHERE"));
    const qsizetype order = gross.indexOf(QLatin1String("ORDER"));
    SqlTeile t;
    t.select = sql.left(from);
    // FROM ends at WHERE, without one at ORDER, and without both at the end of the text.
    const qsizetype fromEnde = where >= 0 ? where : order >= 0 ? order : sql.size();
    t.from = sql.mid(from, fromEnde - from);
    if (where >= 0)
        t.where = sql.mid(where, (order >= 0 && order > where ? order : sql.size()) - where);
    if (order >= 0)
        t.order = sql.mid(order);
    return t;
}

QString FilterKonvertierungsText(const QString& begriff) {
    return QStringLiteral("Der Wert \"%1\" konnte nicht entsprechend dem zu durchsuchenden Feld "
                          "(z. B. Datum, numerisch) konvertiert werden. Bitte überprüfen und "
                          "ändern Sie Ihren Suchbegriff..")
        .arg(begriff);
}

std::optional<Filterfehler> FilterPruefen(const Filterdaten& f,
                                          const std::vector<Filterspalte>& spalten) {
    const int n = f.zeilen();
    for (int i = 0; i < n; ++i) {
        // Just the name in the brackets counts: "LEASING/BEGINN [LEASING_BEGINN]" is checked as
        // LEASING_BEGINN. An entry without brackets gives an empty name.
        const QString feld = FeldnameAusEintrag(f.eintraege[static_cast<size_t>(i)]);
        if (!spalteSuchen(spalten, feld))
            return unzulaessig(
                QStringLiteral("in Zeile %1 das unbekannte Datenfeld \"%2\"").arg(i + 1).arg(feld));
        // A substring filter is built with LIKE and does not use the operators, so they are not
        // checked for it.
        if (!f.teilstring && !kOperatoren.contains(f.operatoren[static_cast<size_t>(i)]))
            return unzulaessig(QStringLiteral("in Zeile %1 den unzulässigen Operator \"%2\"")
                                   .arg(i + 1)
                                   .arg(f.operatoren[static_cast<size_t>(i)]));
    }
    // Two lines need the first link, three lines need both; a link that is not in use may hold
    // anything.
    if (n >= 2 && !kVerknuepfungen.contains(f.verknuepfung1))
        return unzulaessig(
            QStringLiteral("die unzulässige Verknüpfung \"%1\"").arg(f.verknuepfung1));
    if (n >= 3 && !kVerknuepfungen.contains(f.verknuepfung2))
        return unzulaessig(
            QStringLiteral("die unzulässige Verknüpfung \"%1\"").arg(f.verknuepfung2));
    return std::nullopt;
}

std::pair<std::optional<Filteranweisung>, std::optional<Filterfehler>>
FilterAnweisungBauen(const Filterdaten& f, const std::vector<Filterspalte>& spalten,
                     const QString& sortierspalte) {
    const int n = f.zeilen();
    if (n >= 2 && f.begriffe[1].isEmpty())
        return {std::nullopt, Filterfehler{Filterfehler::Art::Zeile2OhneBegriff, Meldung(1601)}};
    if (n >= 3 && f.begriffe[2].isEmpty())
        return {std::nullopt, Filterfehler{Filterfehler::Art::Zeile3OhneBegriff, Meldung(1602)}};
    if (auto fehler = FilterPruefen(f, spalten))
        return {std::nullopt, fehler};
    // A column name cannot travel as a parameter, so the sort column needs the same check before
    // it enters the text.
    if (!spalteSuchen(spalten, sortierspalte))
        return {
            std::nullopt,
            unzulaessig(QStringLiteral("die unbekannte Sortierspalte \"%1\"").arg(sortierspalte))};

    QString felder[3], ops[3];
    for (int i = 0; i < n; ++i) {
        felder[i] = FeldnameAusEintrag(f.eintraege[static_cast<size_t>(i)]);
        ops[i] = f.operatoren[static_cast<size_t>(i)];
    }
    const QString nicht = f.nicht ? QStringLiteral("NOT") : QString();
    // NOT applies to the whole condition, because two or three lines are enclosed in one common
    // pair of brackets below.
    QString sql = QStringLiteral("SELECT * from Stammdaten AS S WHERE ") + nicht;
    if (f.teilstring) {
        auto teil = [&](int i) {
            return QStringLiteral("(UPPER (S.%1) LIKE UPPER(:P%2))").arg(felder[i]).arg(i + 1);
        };
        if (n == 1)
            sql += QLatin1Char(' ') + teil(0);
        else if (n == 2)
            sql += QStringLiteral(" (%1 %2 %3)").arg(teil(0), f.verknuepfung1, teil(1));
        else
            sql += QStringLiteral(" (%1 %2 %3 %4 %5)")
                       .arg(teil(0), f.verknuepfung1, teil(1), f.verknuepfung2, teil(2));
    } else {
        auto teil = [&](int i) {
            return QStringLiteral("(S.%1%2:P%3)").arg(felder[i], ops[i]).arg(i + 1);
        };
        // Three lines get no inner brackets, so SQL's precedence applies: "A or B and C" is read
        // as A or (B and C).
        if (n == 1)
            sql += QStringLiteral(" (%1)").arg(teil(0));
        else if (n == 2)
            sql += QStringLiteral(" (%1 %2 %3)").arg(teil(0), f.verknuepfung1, teil(1));
        else
            sql += QStringLiteral(" (%1 %2 %3 %4 %5)")
                       .arg(teil(0), f.verknuepfung1, teil(1), f.verknuepfung2, teil(2));
    }
    sql += QStringLiteral(" ORDER BY (S.%1)").arg(sortierspalte);

    Filteranweisung a;
    a.sql = sql;
    // One wildcard in an active line switches the added "%" off for all lines: "VW" and "B" become
    // %VW% and %B%, but "VW" and "B%" are passed on as they are, and VW then has to match the
    // whole field.
    bool platzhalter = false;
    for (int i = 0; i < n; ++i)
        platzhalter = platzhalter || EnthaeltPlatzhalter(f.begriffe[static_cast<size_t>(i)]);
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("P%1").arg(i + 1);
        const QString& begriff = f.begriffe[static_cast<size_t>(i)];
        if (f.teilstring) {
            a.parameter.emplace_back(
                name, platzhalter ? begriff : QLatin1Char('%') + begriff + QLatin1Char('%'));
            continue;
        }
        // FilterPruefen() has already found each of these columns, so the pointer is not null.
        const auto wert = umwandeln(begriff, spalteSuchen(spalten, felder[i])->typ);
        if (!wert)
            return {std::nullopt, Filterfehler{Filterfehler::Art::Konvertierung,
                                               FilterKonvertierungsText(begriff)}};
        a.parameter.emplace_back(name, *wert);
    }
    // With one line on a column KM this is "WHERE  ((S.KM>:P1)) ", still holding the parameter's
    // name instead of the term.
    if (const auto teile = SqlZerlegen(sql))
        a.bedingung = teile->where;
    return {a, std::nullopt};
}

bool FilterSpeichern(const QString& datei, const Filterdaten& f, QString* fehler) {
    QStringList z;
    z << kKennung << (f.teilstring ? kAn : QString()) << (f.nicht ? kAn : QString())
      << f.verknuepfung1 << f.verknuepfung2 << f.operatoren[0] << f.operatoren[1] << f.operatoren[2]
      << f.eintraege[0] << f.begriffe[0] << (f.zeile2Aktiv ? kAn : QString())
      << (f.zeile3Aktiv ? kAn : QString());
    if (f.zeile2Aktiv)
        z << f.eintraege[1] << f.begriffe[1];
    if (f.zeile2Aktiv && f.zeile3Aktiv)
        z << f.eintraege[2] << f.begriffe[2];
    const QByteArray inhalt =
        win1252::encode(z.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QFile d(datei);
    // A short write or a failed flush counts as an error just like a file that cannot be opened.
    if (!d.open(QIODevice::WriteOnly | QIODevice::Truncate) || d.write(inhalt) != inhalt.size() ||
        !d.flush()) {
        if (fehler)
            *fehler = Meldung(1605);
        return false;
    }
    return true;
}

std::optional<Filterdaten> FilterLaden(const QString& datei, QString* fehler) {
    // A filter file is a few hundred bytes; a device or anything far larger
    // is not one. The catalogue's message says what failed, the line after
    // it why.
    QString grund;
    const auto inhalt = DateiLesen(datei, Dateiart::Filter, &grund);
    if (!inhalt) {
        if (fehler)
            *fehler = Meldung(1603) + QLatin1Char('\r') + grund;
        return std::nullopt;
    }
    // Splitting at LF and then dropping a trailing CR accepts both kinds of line end.
    QStringList z = win1252::decode(*inhalt).split(QLatin1Char('\n'));
    for (QString& zeile : z)
        if (zeile.endsWith(QLatin1Char('\r')))
            zeile.chop(1);
    auto fehlt = [&](int anzahl) { return z.size() < anzahl; };
    // The count is tested first, so z[0] to z[11] can be read below.
    if (fehlt(12) || z[0] != kKennung) {
        if (fehler)
            *fehler = Meldung(1603);
        return std::nullopt;
    }
    Filterdaten f;
    f.teilstring = z[1] == kAn;
    f.nicht = z[2] == kAn;
    f.verknuepfung1 = z[3];
    f.verknuepfung2 = z[4];
    f.operatoren = {z[5], z[6], z[7]};
    f.eintraege[0] = z[8];
    f.begriffe[0] = z[9];
    f.zeile2Aktiv = z[10] == kAn;
    f.zeile3Aktiv = f.zeile2Aktiv && z[11] == kAn;
    if (f.zeile2Aktiv) {
        if (fehlt(14)) {
            if (fehler)
                *fehler = Meldung(1603);
            return std::nullopt;
        }
        f.eintraege[1] = z[12];
        f.begriffe[1] = z[13];
    }
    if (f.zeile3Aktiv) {
        if (fehlt(16)) {
            if (fehler)
                *fehler = Meldung(1603);
            return std::nullopt;
        }
        f.eintraege[2] = z[14];
        f.begriffe[2] = z[15];
    }
    return f;
}

// Fetches no rows; names and types come from the statement's column description.
std::vector<Filterspalte> FilterspaltenLesen(fb::Connection& c, const QString& sql) {
    fb::Transaction t(c);
    fb::Statement s(c, t, sql);
    std::vector<Filterspalte> spalten;
    for (const auto& info : s.columns())
        spalten.push_back({info.name, info.type});
    t.commit();
    return spalten;
}
