/*
 * Checks odometer readings of cost rows for contradictions: lower than an earlier one, higher than
 * a later one, or too many kilometres per day. KmStandPruefen judges one new reading against the
 * others and stops at the first breach; KmStaendeBewerten judges a vehicle's whole history and
 * collects the breaches of each reading. The database functions feed them through one shared
 * query, whose sort order the history check depends on. The text functions at the end turn rules,
 * readings and breaches into German messages.
 */
#include "costs/Kmpruefung.h"

#include "base/Format.h"

#include <algorithm>

namespace {

// Kilometres the days since an earlier reading allow; a reading of the same
// day counts as one day, so the readings of a day share its limit.
bool ueberGrenze(const KmAblesung& vorher, const QDate& datum, int km, int tagesgrenze) {
    // A limit of 0 or less switches the daily check off.
    if (tagesgrenze <= 0)
        return false;
    // With a limit of 1000, a reading three days later may be up to 3000 km higher; 3001 is a
    // breach. The 64-bit arithmetic keeps long gaps and large limits from overflowing an int.
    const qint64 tage = std::max<qint64>(1, vorher.datum.daysTo(datum));
    return static_cast<qint64>(km) - vorher.km > tage * tagesgrenze;
}

// %1 takes an optional further condition. KmStaendeBewerten needs this order: a day's rows must
// lie together, lowest reading first. The column order is fixed too, as ablesung() reads by
// position.
const QString kAblesungenSql =
    QStringLiteral("SELECT KENNZEICHEN, DATUM, KMSTAND, BELEGNUMMER FROM VARKOSTEN WHERE KMSTAND "
                   "> 0 %1 ORDER BY KENNZEICHEN, DATUM, KMSTAND");

KmAblesung ablesung(const fb::ResultSet& rs) {
    return {rs.value(1).toDate(), rs.value(2).toInt(), rs.value(3).toString()};
}

} // namespace

// The other readings may come in any order, since one pass picks the few that matter. The order of
// the tests after the loop decides which breach is reported when several apply.
std::optional<KmVerstoss> KmStandPruefen(const std::vector<KmAblesung>& andere, const QDate& datum,
                                         int km, int tagesgrenze) {
    if (km <= 0 || !datum.isValid())
        return std::nullopt;
    const KmAblesung* hoechsteFruehere = nullptr;
    const KmAblesung* niedrigsteSpaetere = nullptr;
    const KmAblesung* vorherigerTag = nullptr; // the last reading of an earlier day
    const KmAblesung* ersteDesTages = nullptr; // the lowest reading of the same day
    for (const KmAblesung& a : andere) {
        if (a.km <= 0 || !a.datum.isValid())
            continue;
        // The latest of the highest earlier readings, the earliest of the
        // lowest later ones: the entries nearest to the reading.
        if (a.datum < datum &&
            (!hoechsteFruehere || a.km > hoechsteFruehere->km ||
             (a.km == hoechsteFruehere->km && a.datum > hoechsteFruehere->datum)))
            hoechsteFruehere = &a;
        if (a.datum > datum &&
            (!niedrigsteSpaetere || a.km < niedrigsteSpaetere->km ||
             (a.km == niedrigsteSpaetere->km && a.datum < niedrigsteSpaetere->datum)))
            niedrigsteSpaetere = &a;
        // On the same day the higher reading wins, so driving is measured from where the earlier
        // day ended.
        if (a.datum < datum && (!vorherigerTag || a.datum > vorherigerTag->datum ||
                                (a.datum == vorherigerTag->datum && a.km >= vorherigerTag->km)))
            vorherigerTag = &a;
        if (a.datum == datum && (!ersteDesTages || a.km < ersteDesTages->km))
            ersteDesTages = &a;
    }
    // Equal readings pass here and in the next test: a vehicle may stand still between two
    // entries.
    if (hoechsteFruehere && hoechsteFruehere->km > km)
        return KmVerstoss{KmRegel::NiedrigerAlsFrueher, *hoechsteFruehere};
    if (niedrigsteSpaetere && niedrigsteSpaetere->km < km)
        return KmVerstoss{KmRegel::HoeherAlsSpaeter, *niedrigsteSpaetere};
    if (vorherigerTag && ueberGrenze(*vorherigerTag, datum, km, tagesgrenze))
        return KmVerstoss{KmRegel::UeberTagesgrenze, *vorherigerTag};
    // Two readings of one day can still break the limit: 500 and 1600 differ by 1100, too much for
    // a limit of 1000. A reading below the day's lowest gives a negative difference and passes.
    if (ersteDesTages && ueberGrenze(*ersteDesTages, datum, km, tagesgrenze))
        return KmVerstoss{KmRegel::UeberTagesgrenze, *ersteDesTages};
    return std::nullopt;
}

// Expects v sorted by date, then by reading. A lone reading has nothing to contradict it, so fewer
// than two give no findings.
std::vector<KmBefund> KmStaendeBewerten(const QString& kennzeichen,
                                        const std::vector<KmAblesung>& v, int tagesgrenze) {
    const size_t n = v.size();
    std::vector<KmBefund> befunde;
    if (n < 2)
        return befunde;
    // For every reading the highest reading of the days before it and the
    // lowest of the days after it: one pass forward, one backward, day by
    // day, so that readings of the same day never judge each other.
    // The day's first reading and the last of the day before it judge the
    // driving.
    std::vector<size_t> hoechsteFruehere(n, n), niedrigsteSpaetere(n, n);
    std::vector<size_t> vorherigerTag(n, n), ersteDesTages(n, n);
    // The index n stands for "no such reading" here and in the four vectors.
    size_t bester = n;
    for (size_t i = 0; i < n;) {
        size_t ende = i;
        while (ende < n && v[ende].datum == v[i].datum)
            ++ende;
        // The whole day takes its values before its own readings enter bester; merging the two
        // loops would let readings of one day judge each other.
        for (size_t k = i; k < ende; ++k) {
            hoechsteFruehere[k] = bester;
            // The row just before the day's first is the previous day's last and, by the sort
            // order, its highest.
            vorherigerTag[k] = i > 0 ? i - 1 : n;
            ersteDesTages[k] = i;
        }
        // With >= the later of two equal readings wins, the one nearest to the days that follow,
        // as in KmStandPruefen.
        for (size_t k = i; k < ende; ++k)
            if (bester == n || v[k].km >= v[bester].km)
                bester = k;
        i = ende;
    }
    bester = n;
    // i is one past the day's last row, which lets the unsigned index count down to 0 without
    // wrapping.
    for (size_t i = n; i > 0;) {
        size_t anfang = i - 1;
        while (anfang > 0 && v[anfang - 1].datum == v[i - 1].datum)
            --anfang;
        for (size_t k = anfang; k < i; ++k)
            niedrigsteSpaetere[k] = bester;
        // Going backward with <= leaves the earliest of equal readings, the one nearest to the
        // days before.
        for (size_t k = i; k > anfang; --k)
            if (bester == n || v[k - 1].km <= v[bester].km)
                bester = k - 1;
        i = anfang;
    }
    // One wrong entry can mark its neighbours too: with 100, 900 and 200 on three successive days,
    // 900 is reported as higher than a later reading and 200 as lower than an earlier one.
    for (size_t i = 0; i < n; ++i) {
        KmBefund b;
        const KmAblesung& a = v[i];
        if (hoechsteFruehere[i] < n && v[hoechsteFruehere[i]].km > a.km)
            b.verstoesse.push_back({KmRegel::NiedrigerAlsFrueher, v[hoechsteFruehere[i]]});
        if (niedrigsteSpaetere[i] < n && v[niedrigsteSpaetere[i]].km < a.km)
            b.verstoesse.push_back({KmRegel::HoeherAlsSpaeter, v[niedrigsteSpaetere[i]]});
        // The same-day test runs only if the previous day gave no breach, so a reading gets at
        // most one entry for the daily limit. The day's first reading is compared with itself
        // there, a difference of 0.
        if (vorherigerTag[i] < n && ueberGrenze(v[vorherigerTag[i]], a.datum, a.km, tagesgrenze))
            b.verstoesse.push_back({KmRegel::UeberTagesgrenze, v[vorherigerTag[i]]});
        else if (ueberGrenze(v[ersteDesTages[i]], a.datum, a.km, tagesgrenze))
            b.verstoesse.push_back({KmRegel::UeberTagesgrenze, v[ersteDesTages[i]]});
        if (b.verstoesse.empty())
            continue;
        b.kennzeichen = kennzeichen;
        b.ablesung = a;
        // The direct neighbours in the list, which may be of the same day and need not be the
        // readings in conflict.
        if (i > 0)
            b.vorher = v[i - 1];
        if (i + 1 < n)
            b.nachher = v[i + 1];
        befunde.push_back(std::move(b));
    }
    return befunde;
}

// Holds one vehicle's readings at a time and hands over its findings as soon as the plate changes.
// The callback therefore runs while the query and its transaction are still open.
void KmPruefungFuhrpark(fb::Connection& haupt, int tagesgrenze,
                        const std::function<void(const KmBefund&)>& befund) {
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t, kAblesungenSql.arg(QString()));
    fb::ResultSet rs = s.query();
    QString kennzeichen;
    std::vector<KmAblesung> ablesungen;
    auto fahrzeugFertig = [&] {
        for (const KmBefund& b : KmStaendeBewerten(kennzeichen, ablesungen, tagesgrenze))
            befund(b);
        ablesungen.clear();
    };
    while (rs.next()) {
        const QString kz = rs.value(0).toString();
        if (kz != kennzeichen) {
            // On the first plate the list is still empty, which yields no findings.
            fahrzeugFertig();
            kennzeichen = kz;
        }
        ablesungen.push_back(ablesung(rs));
    }
    // No change of plate follows the last vehicle, so it is evaluated here.
    fahrzeugFertig();
    rs.close();
    t.commit();
}

std::vector<KmAblesung> KmAblesungenLesen(fb::Connection& haupt, const QString& kennzeichen) {
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t, kAblesungenSql.arg(QStringLiteral("AND KENNZEICHEN = :P1")));
    s.set(QStringLiteral("P1"), kennzeichen);
    fb::ResultSet rs = s.query();
    std::vector<KmAblesung> ablesungen;
    while (rs.next())
        ablesungen.push_back(ablesung(rs));
    rs.close();
    t.commit();
    return ablesungen;
}

// Transaction and statement are set up once and reused by each lesen call, unlike
// KmAblesungenLesen, which opens both per vehicle.
KmAblesungsleser::KmAblesungsleser(fb::Connection& haupt)
    : t_(haupt, {.readOnly = true}),
      s_(haupt, t_, kAblesungenSql.arg(QStringLiteral("AND KENNZEICHEN = :P1"))) {}

std::vector<KmAblesung> KmAblesungsleser::lesen(const QString& kennzeichen) {
    s_.set(QStringLiteral("P1"), kennzeichen);
    fb::ResultSet rs = s_.query();
    std::vector<KmAblesung> ablesungen;
    while (rs.next())
        ablesungen.push_back(ablesung(rs));
    return ablesungen;
}

std::vector<KmBefund> KmPruefungFahrzeug(fb::Connection& haupt, const QString& kennzeichen,
                                         int tagesgrenze) {
    return KmStaendeBewerten(kennzeichen, KmAblesungenLesen(haupt, kennzeichen), tagesgrenze);
}

int KmTagesgrenzeLesen(fb::Connection& haupt) {
    const fb::Value v = fb::queryValue(haupt, QStringLiteral("SELECT KM_TAGESGRENZE FROM SYSTEM"));
    // Only NULL falls back to the default; a stored 0 is kept and switches the daily check off.
    return v.isNull() ? kStandardKmTagesgrenze : v.toInt();
}

QString KmRegelText(KmRegel r) {
    switch (r) {
    case KmRegel::NiedrigerAlsFrueher:
        return QStringLiteral("niedriger als ein früherer Km-Stand");
    case KmRegel::HoeherAlsSpaeter:
        return QStringLiteral("höher als ein späterer Km-Stand");
    case KmRegel::UeberTagesgrenze:
        return QStringLiteral("mehr km pro Tag als erlaubt");
    }
    return {};
}

QString KmAblesungText(const KmAblesung& a) {
    return QStringLiteral("%1, %2 km, Belegnummer %3")
        .arg(KurzesDatum(a.datum), ZahlAlsText(a.km, 0),
             a.beleg.trimmed().isEmpty() ? QStringLiteral("ohne") : a.beleg.trimmed());
}

// km is the reading that was judged, v.konflikt the one it clashes with; tagesgrenze matters only
// for the daily rule.
QString KmVerstossText(const KmVerstoss& v, int km, int tagesgrenze) {
    const QString eintrag = QStringLiteral("dem Eintrag vom ") + KmAblesungText(v.konflikt);
    const QString stand = ZahlAlsText(km, 0);
    switch (v.regel) {
    case KmRegel::NiedrigerAlsFrueher:
        // Passing both texts in one arg() call keeps a percent sign in the receipt number from
        // being taken for a placeholder.
        return QStringLiteral("Der Km-Stand %1 ist niedriger als der Km-Stand aus %2.")
            .arg(stand, eintrag);
    case KmRegel::HoeherAlsSpaeter:
        return QStringLiteral("Der Km-Stand %1 ist höher als der Km-Stand aus %2.")
            .arg(stand, eintrag);
    case KmRegel::UeberTagesgrenze:
        return QStringLiteral("Der Km-Stand %1 ergibt seit %2 mehr als %3 km pro Tag.")
            .arg(stand, eintrag, ZahlAlsText(tagesgrenze, 0));
    }
    return {};
}
