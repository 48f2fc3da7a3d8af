#pragma once

// What the cost evaluations share: the evaluated period, the twenty cost
// types and a variable-cost row as the evaluations read it.

#include "base/Geld.h"
#include "fb/Firebird.h"
#include "fb/Zeilenzugriff.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

constexpr int kAnzahlKostenarten = 20;

// Cost types 1-3 are the fuels: petrol, diesel, electricity; 4 counts as
// repairs in the development chart.
constexpr int kKostenartBenzin = 1;
constexpr int kKostenartDiesel = 2;
constexpr int kKostenartStrom = 3;
constexpr int kKostenartReparatur = 4;

enum class Auswertungsmodus { Jahr = 0, Monat = 1 };

struct Auswertungszeitraum {
    Auswertungsmodus modus = Auswertungsmodus::Jahr;
    int jahr = 0;
    int monat = 1; // 1..12, used in month mode only

    static Auswertungszeitraum ganzesJahr(int jahr) { return {Auswertungsmodus::Jahr, jahr, 1}; }
    static Auswertungszeitraum einMonat(int jahr, int monat) {
        return {Auswertungsmodus::Monat, jahr, monat};
    }
    bool monatsmodus() const { return modus == Auswertungsmodus::Monat; }
    // First day of the period and first day after it.
    QDate beginn() const { return QDate(jahr, monatsmodus() ? monat : 1, 1); }
    QDate ende() const { return monatsmodus() ? beginn().addMonths(1) : QDate(jahr + 1, 1, 1); }
    bool enthaelt(const QDate& d) const { return d >= beginn() && d < ende(); }
};

// The names of the twenty cost types from SYSTEM. A cost row belongs to
// type k when its KOSTENART equals name k exactly; a type without a name
// takes no rows (an empty KOSTENART names no type).
class Kostenarten {
public:
    Kostenarten() = default;
    explicit Kostenarten(const std::array<QString, kAnzahlKostenarten>& namen);
    static Kostenarten lesen(fb::Connection& haupt, fb::Transaction& t);

    const QString& name(int k) const { return namen_[static_cast<size_t>(k - 1)]; }
    bool benannt(int k) const { return !name(k).isEmpty(); }
    // 1..20, or -1 when no name matches.
    int index(const QString& kostenart) const { return index_.value(kostenart, -1); }

private:
    std::array<QString, kAnzahlKostenarten> namen_;
    QHash<QString, int> index_;
};

// Cost type of the KOSTENART column at spalte of the current row: 1..20,
// -1 when the name matches none, -2 when the value cannot be read.
int KostenartIndex(const Kostenarten& arten, const fb::ResultSet& zeile, int spalte);

// One VARKOSTEN row as the evaluations use it.
struct Kostenzeile {
    QDate datum;
    int kmStand = 0;    // 0 when not recorded
    int kostenart = -1; // 1..20; -1 unknown type; -2 unreadable row
    Geld kosten;        // rounded to ten-thousandths
    double menge = 0.0;

    // Whether the row adds to the costs and quantities of its type.
    bool zaehlt() const { return kostenart >= 1; }
};

// Column positions of a VARKOSTEN result, looked up once per statement.
// The cost types met are looked up once per distinct text: a statement's
// rows are read with one Kostenarten.
struct Kostenspalten {
    int datum = -1, kmStand = -1, kostenart = -1, kosten = -1, menge = -1;
    explicit Kostenspalten(const fb::ResultSet& rs);
    mutable fb::Textzuordnung<int> artIndex;
};

// Reads the current row. An amount or quantity that cannot be turned into
// a number (or into fixed point) marks the row unreadable (kostenart -2);
// an empty amount or quantity counts as 0.
Kostenzeile KostenzeileLesen(const fb::ResultSet& rs, const Kostenspalten& sp,
                             const Kostenarten& arten);
// Cost type, amount and quantity only, for a row whose date and reading
// have been read already.
void KostenLesen(const fb::ResultSet& rs, const Kostenspalten& sp, const Kostenarten& arten,
                 Kostenzeile* z);

// The cost values an evaluation met but could not add: an amount or a
// quantity that is no finite number or lies outside what an amount holds,
// or a sum that would leave that range. They are left out of the sums, and
// said so: the evaluation shows melden()'s text and writes it to the log.
struct NichtAddierteKosten {
    int anzahl = 0;
    QStringList kennzeichen; // the vehicles concerned, each once, in the order met

    void zaehlen(const QString& kz);
    bool leer() const { return anzahl == 0; }
    // Empty when every value was added.
    QString text() const;
    // Writes the text to the log once; returns it.
    QString melden() const;
};

// A plate as SQL compares it: trailing blanks do not count.
QString KennzeichenSchluessel(const QString& kennzeichen);
