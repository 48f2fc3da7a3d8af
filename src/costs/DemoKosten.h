#pragma once

// The demo fleet's costs: the monthly fuel-card lines, inspections, repairs,
// tyres, parking and fines of every vehicle, and its fixed costs now and in
// earlier years.

#include "data/Demowerkzeug.h"

#include <optional>

namespace demo {

class KostenSchreiber : public Schreiber {
public:
    explicit KostenSchreiber(Kontext& k);

    // Variable costs from the fill-ups and the vehicle's life.
    void kostenSchreiben(Fahrzeug& f, const Kilometer& km, const std::vector<Tankung>& tankungen);
    // Current yearly amounts into the vehicle's row; returns their sum in cents.
    qint64 fixkostenSchreiben(const Fahrzeug& f, bool leasing, Einfueger& stammdaten);
    // Older sums: saved each December before the amounts of the new year were
    // entered, and for some vehicles once during this year after a change.
    void fixkostenHistorie(const Fahrzeug& f, qint64 summe);

    const Einfueger& varkosten() const { return varkosten_; }
    const Einfueger& fixkosten() const { return fixkosten_; }

private:
    void varkosten(Fahrzeug& f, const QDate& datum, const QString& beleg, std::optional<int> km,
                   int art, qint64 cent, std::optional<int> menge, const QString& b1,
                   const QString& b2, const QString& b3, int index);
    // Cost booked from the fuel-card statement: cost-type number as index,
    // remark as the import writes it.
    void tankkarte(Fahrzeug& f, const QDate& datum, int km, int art, const QString& artikel,
                   qint64 cent, int menge);
    // Cost entered on the cost page: index = position in the page's list.
    void erfasst(Fahrzeug& f, const QDate& datum, const QString& beleg, std::optional<int> km,
                 int art, qint64 cent, const QString& ort, const QString& text);
    QString rechnungsnummer(const QDate& d);

    Einfueger varkosten_;
    Einfueger fixkosten_;
    qint64 belegnummer_ = 100000000;
};

} // namespace demo
