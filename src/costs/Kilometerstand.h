#pragma once

// The odometer: storing a vehicle's reading, raising it after a cost is
// saved, and the kilometres driven in a period as the costs' readings show
// them.

#include "costs/Kostengrundlagen.h"
#include "fb/Firebird.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// Sets the vehicle's KMSTAND to km in a transaction of its own. Does not
// compare; false (and nothing changed, the cause logged) on any error.
bool KmStandSpeichern(fb::Connection& haupt, const QString& kennzeichen, int km);

// After a cost row has been saved: raises the vehicle's reading to the row's
// reading when that is higher. An empty reading, or one not above the
// vehicle's, leaves the vehicle alone; a vehicle without a reading counts as
// 0. True when the reading was raised (the vehicle list is then refreshed).
// A database error, also a refused raise, is thrown as fb::Error.
bool KmStandNachKostenSpeichern(fb::Connection& haupt, const QString& kennzeichen,
                                std::optional<int> kmStandDerKosten);

// An odometer reading of a cost row.
struct Ablesung {
    QDate datum;
    int kmStand = 0; // 0 or less: no reading
};

// Kilometres driven in the period as the fleet evaluation counts them: the
// highest reading in the period minus the highest reading before it, or,
// without an earlier reading, minus the first reading in the period. Fed
// with one vehicle's rows in date order.
class KilometerImZeitraumZaehler {
public:
    explicit KilometerImZeitraumZaehler(const Auswertungszeitraum& z)
        : beginn_(z.beginn()), ende_(z.ende()) {}
    void zeile(const QDate& datum, int kmStand);
    int ergebnis() const;

private:
    QDate beginn_, ende_;
    int vorher_ = 0, erster_ = 0, letzter_ = 0;
    QDate ersterDatum_;
};

int KilometerImZeitraum(const std::vector<Ablesung>& nachDatum, const Auswertungszeitraum& z);

struct GefahreneKilometerErgebnis {
    int kilometer = 0;
    bool ohneKmStand = false; // some row of the vehicle has no reading
};

// Kilometres driven as the vehicle evaluation counts them. In year mode
// (monat 0) the start is the last reading of an earlier year in date order,
// in month mode the highest reading of an earlier month. Rows in date order.
GefahreneKilometerErgebnis GefahreneKilometerBerechnen(const std::vector<Ablesung>& nachDatum,
                                                       int jahr, int monat);

// The same over the vehicle's VARKOSTEN rows. jahr is the year as text; a
// text that is no year gives 0 km.
GefahreneKilometerErgebnis GefahreneKilometer(fb::Connection& haupt, const QString& kennzeichen,
                                              const QString& jahr, int monat);
