#pragma once

// Fixed costs in the evaluations. A vehicle's ten current amounts are
// yearly values; each older sum (table FIXKOSTEN) was valid up to and
// including the month of its GUELTIG_DATUM. A year is charged month by
// month: up to the month of an older sum at that sum, after the last older
// sum of the year at the current amounts.

#include "base/Geld.h"

#include <QDate>

#include <array>
#include <optional>
#include <vector>

// An older fixed-cost sum of the evaluated year.
struct AeltereFixkosten {
    int monat = 0;       // month of GUELTIG_DATUM
    double kosten = 0.0; // the yearly sum then valid
};

// Fixed costs of one vehicle for the year (or, in month mode, a twelfth of
// the year's). summeAktuell is the sum of the ten current amounts; the older
// sums of the year come in ascending GUELTIG_DATUM. Nothing when a value
// cannot be used as an amount; the vehicle then adds no fixed costs.
std::optional<Geld> FixkostenBerechnen(double summeAktuell,
                                       const std::vector<AeltereFixkosten>& zeilenDesJahres,
                                       bool monatsmodus);

// Sum of the ten current amounts as saved for an older record: empty
// amounts count as 0, the sum is rounded to four decimals. Nothing when an
// amount is not a finite number.
std::optional<Geld> Fixkostensumme(const std::array<std::optional<double>, 10>& betraege);

// The date an older sum is stored with: the 15th of the chosen month, always
// in the year of heute.
QDate FixkostenGueltigBis(const QDate& heute, int monat);
