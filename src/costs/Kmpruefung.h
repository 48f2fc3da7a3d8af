#pragma once

// Plausibility of odometer readings. A mistyped or back-dated reading of a
// cost silently turns the kilometres driven into 0, so every place that
// takes a reading (the cost page, the fuel-card import) asks here first, and
// the fleet audit lists the readings already stored that break a rule.
//
// A reading is implausible when it is lower than a reading dated before it,
// higher than a reading dated after it, or when it implies more than the
// daily limit since the previous reading: the last reading of an earlier
// day, and within a day the day's first reading, as the readings of one day
// share its limit. Readings of the same day never count as before or after
// each other, so equal readings on one day are always plausible.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The daily limit a new installation starts with, in km per day.
constexpr int kStandardKmTagesgrenze = 2000;

// One reading of a vehicle's variable costs.
struct KmAblesung {
    QDate datum;
    int km = 0;
    QString beleg; // document number of the cost, "" for a reading without one
    bool operator==(const KmAblesung&) const = default;
};

enum class KmRegel {
    NiedrigerAlsFrueher, // lower than a reading dated before it
    HoeherAlsSpaeter,    // higher than a reading dated after it
    UeberTagesgrenze,    // more than the daily limit since the previous reading
};

// A broken rule and the entry the reading conflicts with.
struct KmVerstoss {
    KmRegel regel;
    KmAblesung konflikt;
    bool operator==(const KmVerstoss&) const = default;
};

// Checks a reading that is to be stored against the vehicle's other readings
// (in any order; the row being changed must not be among them). The first
// broken rule in the order above, with the conflicting entry: for the first
// rule the highest earlier reading, for the second the lowest later one, for
// the third the previous reading (of an earlier day, else the day's first). Nothing when the
// reading is plausible or km is no reading (0 or less). tagesgrenze 0 or less checks no limit.
std::optional<KmVerstoss> KmStandPruefen(const std::vector<KmAblesung>& andere, const QDate& datum,
                                         int km, int tagesgrenze);

// An implausible reading stored in the database, with every rule it breaks
// and its neighbours in date order.
struct KmBefund {
    QString kennzeichen;
    KmAblesung ablesung;
    std::vector<KmVerstoss> verstoesse;
    std::optional<KmAblesung> vorher, nachher;
};

// The implausible readings of one vehicle. nachDatum: its readings ordered
// by date and, within a day, by value.
std::vector<KmBefund> KmStaendeBewerten(const QString& kennzeichen,
                                        const std::vector<KmAblesung>& nachDatum, int tagesgrenze);

// The fleet audit: every implausible reading of the variable costs, by plate
// and date, in one ordered read. Each finding is handed over as soon as its
// vehicle is complete, so memory holds one vehicle at a time. Throws
// fb::Error.
void KmPruefungFuhrpark(fb::Connection& haupt, int tagesgrenze,
                        const std::function<void(const KmBefund&)>& befund);
// The same for one vehicle.
std::vector<KmBefund> KmPruefungFahrzeug(fb::Connection& haupt, const QString& kennzeichen,
                                         int tagesgrenze);

// The readings of one vehicle (KMSTAND > 0), ordered by date and value.
// Throws fb::Error.
std::vector<KmAblesung> KmAblesungenLesen(fb::Connection& haupt, const QString& kennzeichen);

// The readings of one vehicle after another through one prepared statement
// in one read-only transaction, for a check that meets many vehicles.
class KmAblesungsleser {
public:
    explicit KmAblesungsleser(fb::Connection& haupt);
    std::vector<KmAblesung> lesen(const QString& kennzeichen);

private:
    fb::Transaction t_;
    fb::Statement s_;
};

// The installation's daily limit from SYSTEM; an empty value gives the
// default, 0 or less switches the limit off. Throws fb::Error.
int KmTagesgrenzeLesen(fb::Connection& haupt);

// German texts: the rule as a short phrase, and a whole sentence for a
// warning, naming the conflicting entry by date, km and document number.
QString KmRegelText(KmRegel r);
QString KmAblesungText(const KmAblesung& a);
QString KmVerstossText(const KmVerstoss& v, int km, int tagesgrenze);
