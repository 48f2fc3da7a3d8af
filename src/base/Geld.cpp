#include "base/Geld.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

std::optional<Geld> Geld::ausBetrag(double betrag) {
    if (!std::isfinite(betrag))
        return std::nullopt;
    const double produkt = betrag * 10000.0;
    if (!(std::fabs(produkt) < 9.0e18))
        return std::nullopt;
    // Far from a half the product decides alone; its error stays below a
    // thousandth for amounts up to 10^8.
    if (std::fabs(produkt) < 1.0e12) {
        const double unten = std::floor(produkt);
        const double rest = produkt - unten;
        if (std::fabs(rest - 0.5) > 1.0e-3)
            return Geld(static_cast<int64_t>(rest > 0.5 ? unten + 1.0 : unten));
    }
    // Near a half: round the amount as it was entered, that is the shortest
    // decimal that reads back as this double, so 0.12345 is a true tie.
    char puffer[64];
    const auto [ende, fehler] =
        std::to_chars(puffer, puffer + sizeof puffer, betrag, std::chars_format::scientific);
    if (fehler != std::errc())
        return std::nullopt;
    const std::string_view text(puffer, static_cast<size_t>(ende - puffer));
    const size_t e = text.find('e');
    bool negativ = false;
    uint64_t ziffern = 0;
    int anzahl = 0;
    for (size_t i = 0; i < e; ++i) {
        const char c = text[i];
        if (c == '-')
            negativ = true;
        else if (c >= '0' && c <= '9') {
            ziffern = ziffern * 10u + static_cast<uint64_t>(c - '0');
            ++anzahl;
        }
    }
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    // betrag = ziffern * 10^(exponent - anzahl + 1); ten-thousandths four more.
    const int verschiebung = exponent - anzahl + 1 + 4;
    uint64_t ergebnis = 0;
    if (verschiebung >= 0) {
        ergebnis = ziffern;
        for (int i = 0; i < verschiebung; ++i)
            ergebnis *= 10u; // the range check above keeps this below 9e18
    } else if (verschiebung >= -19) {
        uint64_t teiler = 1;
        for (int i = 0; i < -verschiebung; ++i)
            teiler *= 10u;
        ergebnis = ziffern / teiler;
        const uint64_t rest = ziffern % teiler;
        if (rest > teiler - rest || (rest == teiler - rest && ergebnis % 2u != 0))
            ++ergebnis;
    }
    const auto z = static_cast<int64_t>(ergebnis);
    return Geld(negativ ? -z : z);
}

bool Geld::addieren(Geld o) {
    int64_t s = 0;
    if (__builtin_add_overflow(z_, o.z_, &s))
        return false;
    z_ = s;
    return true;
}

Geld Geld::geteiltDurch(int64_t n) const {
    if (n == 0)
        return Geld();
    int64_t q = z_ / n;
    const int64_t r = z_ % n;
    if (r != 0) {
        // Compare twice the remainder with the divisor without overflow.
        const uint64_t r2 = static_cast<uint64_t>(r < 0 ? -r : r) * 2u;
        const uint64_t nb = static_cast<uint64_t>(n < 0 ? -n : n);
        const bool negativ = (z_ < 0) != (n < 0);
        if (r2 > nb || (r2 == nb && (q % 2 != 0)))
            q += negativ ? -1 : 1;
    }
    return Geld(q);
}

int64_t Geld::cent() const {
    const int64_t q = z_ / 100;
    const int64_t r = z_ % 100;
    if (r >= 50)
        return q + 1;
    if (r <= -50)
        return q - 1;
    return q;
}

QString Geld::text() const {
    const int64_t c = cent();
    const uint64_t betrag = c < 0 ? static_cast<uint64_t>(-(c + 1)) + 1u : static_cast<uint64_t>(c);
    QString t = c < 0 ? QStringLiteral("-") : QString();
    t += QString::number(betrag / 100u);
    t += QLatin1Char(',');
    // The cents as two digits; arg() would parse a format for every amount.
    const auto cents = static_cast<unsigned>(betrag % 100u);
    t += QLatin1Char(static_cast<char>('0' + cents / 10u));
    t += QLatin1Char(static_cast<char>('0' + cents % 10u));
    return t;
}

namespace {

// Quantities carry more decimals than money (a pump shows three, an import
// may give more), so their fixed point counts millionths: 5,40496 litres stay
// 5,40496 and never become 5,4050 on the way to "5,40".
constexpr int64_t kMengeneinheit = 1000000;

// The value as entered (the shortest text that reads back as this double) in
// millionths, a seventh decimal rounded half away from zero; nothing for NaN,
// infinity or a value too large for the sums.
std::optional<int64_t> millionstel(double wert) {
    if (!std::isfinite(wert) || !(std::fabs(wert) < 9.0e12))
        return std::nullopt;
    char puffer[400];
    const auto [ende, fehler] =
        std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed);
    if (fehler != std::errc())
        return std::nullopt;
    int64_t ganz = 0, bruch = 0;
    int stellen = 0;
    bool nachPunkt = false, negativ = false, aufrunden = false;
    for (const char* c = puffer; c != ende; ++c) {
        if (*c == '-') {
            negativ = true;
        } else if (*c == '.') {
            nachPunkt = true;
        } else if (!nachPunkt) {
            ganz = ganz * 10 + (*c - '0');
        } else if (stellen < 6) {
            bruch = bruch * 10 + (*c - '0');
            ++stellen;
        } else if (stellen == 6) {
            aufrunden = *c >= '5'; // only the first digit beyond decides
            stellen = 7;
        }
    }
    for (int k = std::min(stellen, 6); k < 6; ++k)
        bruch *= 10;
    int64_t z = ganz * kMengeneinheit + bruch + (aufrunden ? 1 : 0);
    return negativ ? -z : z;
}

} // namespace

double FestkommaSumme(double summe, double wert) {
    const std::optional<int64_t> a = millionstel(summe);
    const std::optional<int64_t> b = millionstel(wert);
    int64_t s = 0;
    if (!a || !b || __builtin_add_overflow(*a, *b, &s))
        return summe + wert;
    return static_cast<double>(s) / static_cast<double>(kMengeneinheit);
}

double FestkommaQuotient(double wert, int64_t mal, int64_t durch) {
    if (durch == 0)
        return 0.0;
    const std::optional<int64_t> z = millionstel(wert);
    int64_t produkt = 0;
    if (!z || __builtin_mul_overflow(*z, mal, &produkt))
        return wert * static_cast<double>(mal) / static_cast<double>(durch);
    // One division of two whole numbers: the double nearest to the exact
    // quotient, so that a quotient of 86,085 is a half when it is shown.
    return static_cast<double>(produkt) /
           (static_cast<double>(durch) * static_cast<double>(kMengeneinheit));
}
