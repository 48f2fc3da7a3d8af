#pragma once

// Money in the evaluations: a 64-bit count of ten-thousandths, so that sums
// over a whole fleet's history do not drift. Every amount is rounded to
// ten-thousandths (ties to the even neighbour) when it enters a sum.

#include <QString>

#include <cstdint>
#include <optional>

class Geld {
public:
    constexpr Geld() = default;
    static constexpr Geld ausZehntausendsteln(int64_t z) { return Geld(z); }

    // The amount rounded to ten-thousandths from the exact value of the
    // double; nothing for NaN, infinity or an amount outside the 64-bit range.
    static std::optional<Geld> ausBetrag(double betrag);

    constexpr int64_t zehntausendstel() const { return z_; }
    double betrag() const { return static_cast<double>(z_) / 10000.0; }

    // Adds o; false (and unchanged) when the sum would leave the 64-bit range.
    bool addieren(Geld o);
    // Divided by a whole number, rounded to ten-thousandths, ties to even.
    Geld geteiltDurch(int64_t n) const;

    // Whole cents, half a cent rounded away from zero (as shown).
    int64_t cent() const;
    // The shown value as a number: the amount rounded to two decimals.
    double zweiNachkommastellen() const { return static_cast<double>(cent()) / 100.0; }
    // "1234,56": two decimals, decimal comma, no thousands separator.
    QString text() const;

    constexpr bool operator==(const Geld&) const = default;
    constexpr auto operator<=>(const Geld&) const = default;

private:
    constexpr explicit Geld(int64_t z) : z_(z) {}
    int64_t z_ = 0;
};

// Quantities, kilometres and consumption figures are summed in fixed point
// as money is, in 64-bit whole numbers (of millionths, as quantities carry
// more decimals than money): added exactly, and the sum returned as the
// double nearest to it, so that 860,81 + 0,04 litres make 860,85 and not
// 860,8499…, which would show as 860,8. A value too large for that, or not
// finite, is added as it is.
double FestkommaSumme(double summe, double wert);
// wert × mal / durch from the fixed-point value of wert (a consumption per
// 100 km from litres and kilometres): the double nearest to the exact
// quotient, not rounded further; 0 when durch is 0.
double FestkommaQuotient(double wert, int64_t mal, int64_t durch);
