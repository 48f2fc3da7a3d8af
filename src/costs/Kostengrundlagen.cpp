/*
 * Turns database rows into typed cost values for the evaluations and keeps a tally of the values
 * that could not be added. The cost type names are loaded from SYSTEM, the column positions are
 * resolved per result, and KostenzeileLesen then reads date and reading before it leaves type,
 * amount and quantity to KostenLesen. A database error or a bad number while a row is read does
 * not reach the caller: it ends as kostenart -2, so a row has to pass zaehlt() before its values
 * are used.
 */
#include "costs/Kostengrundlagen.h"

#include "base/Logging.h"

#include <cmath>

Kostenarten::Kostenarten(const std::array<QString, kAnzahlKostenarten>& namen) : namen_(namen) {
    // With two equal names the lower number wins, as a search from type 1
    // upwards finds it.
    for (int k = kAnzahlKostenarten; k >= 1; --k)
        if (!namen_[static_cast<size_t>(k - 1)].isEmpty())
            index_.insert(namen_[static_cast<size_t>(k - 1)], k);
}

Kostenarten Kostenarten::lesen(fb::Connection& haupt, fb::Transaction& t) {
    QStringList spalten;
    for (int k = 1; k <= kAnzahlKostenarten; ++k)
        spalten << QStringLiteral("NAME_VARKOSTEN_KOSTENART%1").arg(k);
    // The columns are selected in type order, so result column k holds the name of type k + 1.
    fb::Statement s(
        haupt, t, QStringLiteral("SELECT %1 FROM SYSTEM").arg(spalten.join(QStringLiteral(", "))));
    fb::ResultSet rs = s.query();
    std::array<QString, kAnzahlKostenarten> namen;
    // Without a row in SYSTEM all names stay empty and index() answers -1 for every text.
    if (rs.next())
        for (int k = 0; k < kAnzahlKostenarten; ++k)
            namen[static_cast<size_t>(k)] = rs.value(k).toString();
    return Kostenarten(namen);
}

int KostenartIndex(const Kostenarten& arten, const fb::ResultSet& zeile, int spalte) {
    try {
        const fb::Value v = zeile.value(spalte);
        // NULL names no type and gives -1 like an unknown name; -2 is kept for a value that is not
        // text or fails to read.
        if (v.isNull())
            return -1;
        if (v.kind() != fb::Value::Kind::Text)
            return -2;
        return arten.index(v.toString());
    } catch (const fb::Error&) {
        return -2;
    }
}

Kostenspalten::Kostenspalten(const fb::ResultSet& rs)
    : datum(rs.indexOf(QStringLiteral("DATUM"))), kmStand(rs.indexOf(QStringLiteral("KMSTAND"))),
      kostenart(rs.indexOf(QStringLiteral("KOSTENART"))),
      kosten(rs.indexOf(QStringLiteral("KOSTEN"))), menge(rs.indexOf(QStringLiteral("MENGE"))) {}

namespace {

// A number column; empty counts as 0, anything that is not a finite number
// fails.
bool zahlLesen(const fb::ResultSet& rs, int spalte, double* wert) {
    *wert = 0.0;
    // A negative position, a column the result lacks, is treated like NULL: 0 and success.
    if (spalte < 0 || rs.isNull(spalte))
        return true;
    bool ok = false;
    *wert = fb::doubleAn(rs, spalte, &ok);
    return ok && std::isfinite(*wert);
}

} // namespace

void KostenLesen(const fb::ResultSet& rs, const Kostenspalten& sp, const Kostenarten& arten,
                 Kostenzeile* z) {
    try {
        std::string_view art;
        z->kostenart = sp.kostenart >= 0 && fb::textBytesAn(rs, sp.kostenart, &art)
                           ? sp.artIndex.wert(art,
                                              [&](std::string_view) {
                                                  return KostenartIndex(arten, rs, sp.kostenart);
                                              })
                           : KostenartIndex(arten, rs, sp.kostenart);
        // Amount and quantity of a row without a known type are not read, so a broken amount there
        // cannot turn -1 into -2.
        if (z->kostenart < 1)
            return;
        double kosten = 0.0;
        std::optional<Geld> geld;
        // The amount is stored only after all three steps succeed, but the quantity is written
        // straight into z, so a row marked -2 may hold an unusable menge.
        if (!zahlLesen(rs, sp.kosten, &kosten) || !(geld = Geld::ausBetrag(kosten)) ||
            !zahlLesen(rs, sp.menge, &z->menge)) {
            z->kostenart = -2;
            return;
        }
        z->kosten = *geld;
    } catch (const fb::Error&) {
        z->kostenart = -2;
    }
}

Kostenzeile KostenzeileLesen(const fb::ResultSet& rs, const Kostenspalten& sp,
                             const Kostenarten& arten) {
    Kostenzeile z;
    try {
        z.datum = fb::datumAn(rs, sp.datum);
        if (sp.kmStand >= 0 && !rs.isNull(sp.kmStand))
            z.kmStand = static_cast<int>(fb::int64An(rs, sp.kmStand));
    } catch (const fb::Error&) {
        // Returns before KostenLesen, which sets kostenart anew and would wipe out this mark.
        z.kostenart = -2;
        return z;
    }
    KostenLesen(rs, sp, arten, &z);
    return z;
}

QString KennzeichenSchluessel(const QString& kennzeichen) {
    qsizetype n = kennzeichen.size();
    while (n > 0 && kennzeichen.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == kennzeichen.size() ? kennzeichen : kennzeichen.left(n);
}

void NichtAddierteKosten::zaehlen(const QString& kz) {
    // Counts values, not vehicles: three bad values of one plate give anzahl 3 and one list entry.
    ++anzahl;
    const QString k = KennzeichenSchluessel(kz);
    if (!kennzeichen.contains(k))
        kennzeichen << k;
}

QString NichtAddierteKosten::text() const {
    if (leer())
        return {};
    constexpr qsizetype kHoechstens = 10;
    QString fahrzeuge =
        kennzeichen.first(qMin(kHoechstens, kennzeichen.size())).join(QStringLiteral(", "));
    // With 13 plates the text names ten and ends in "und 3 weitere".
    if (kennzeichen.size() > kHoechstens)
        fahrzeuge += QStringLiteral(" und %1 weitere").arg(kennzeichen.size() - kHoechstens);
    return QStringLiteral("%1 Kostenwerte konnten nicht addiert werden (Betrag oder Menge ist "
                          "keine Zahl oder zu groß) und fehlen in den Summen. Fahrzeuge: %2")
        .arg(anzahl)
        .arg(fahrzeuge);
}

QString NichtAddierteKosten::melden() const {
    // Each call logs again, so one call per evaluation is enough.
    const QString t = text();
    if (!t.isEmpty())
        qCWarning(lcKosten).noquote() << t;
    return t;
}
