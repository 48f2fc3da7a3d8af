/*
 * Turns a yearly fixed-cost sum into the amount charged for a year or a month. One function weighs
 * older sums against the current one by months, one adds up a vehicle's amounts, and one builds
 * the date an older sum is stored under.
 */
#include "costs/Fixkosten.h"

#include <cmath>

std::optional<Geld> FixkostenBerechnen(double summeAktuell,
                                       const std::vector<AeltereFixkosten>& zeilenDesJahres,
                                       bool monatsmodus) {
    if (!std::isfinite(summeAktuell))
        return std::nullopt;
    const double proMonat = summeAktuell / 12.0;
    if (zeilenDesJahres.empty())
        return Geld::ausBetrag(monatsmodus ? proMonat : summeAktuell);

    double h = 0.0;
    int p = 0;
    for (const AeltereFixkosten& z : zeilenDesJahres) {
        if (!std::isfinite(z.kosten))
            return std::nullopt;
        // A second sum in the same month adds nothing.
        h += z.kosten / 12.0 * (z.monat - p);
        p = z.monat;
    }
    // 1200 valid up to month 3 and 2400 now give 100 * 3 + 200 * 9 = 2100 for the year, or 175 in
    // month mode.
    double r = p < 12 ? proMonat * (12 - p) : 0.0;
    if (monatsmodus) {
        h /= 12.0;
        r /= 12.0;
    }
    // Rounded once, both parts together.
    return Geld::ausBetrag(h + r);
}

std::optional<Geld> Fixkostensumme(const std::array<std::optional<double>, 10>& betraege) {
    double summe = 0.0;
    for (const auto& b : betraege) {
        if (!b)
            continue;
        if (!std::isfinite(*b))
            return std::nullopt;
        summe += *b;
    }
    return Geld::ausBetrag(summe);
}

QDate FixkostenGueltigBis(const QDate& heute, int monat) {
    return QDate(heute.year(), monat, 15);
}
