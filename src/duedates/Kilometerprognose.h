#pragma once

// When an odometer slot will probably fall due: the daily distance from the
// odometer readings of the variable costs, and the day a slot's reading will
// be reached at that pace.

#include "fb/Firebird.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class Terminverwaltung;

struct Kilometerablesung {
    QDate datum;
    int km = 0;
    bool operator==(const Kilometerablesung&) const = default;
};

// What one vehicle's readings say about its pace.
struct Kilometerverlauf {
    // The latest reading: the latest date, on that day the highest reading.
    std::optional<Kilometerablesung> letzte;
    // The earliest reading within the 365 days up to the latest one; on that
    // day the lowest. Set only when a forecast is possible: at least 14 days
    // before the latest reading and not above it.
    std::optional<Kilometerablesung> frueheste;

    bool prognoseMoeglich() const { return letzte && frueheste; }
    // Kilometres per day; nothing without a forecast.
    std::optional<double> kmProTag() const;
    // The day the reading km is probably reached: a reading already reached
    // gives the latest reading's day, a pace of 0 km never reaches a higher
    // one. Nothing without a forecast or beyond the calendar.
    std::optional<QDate> prognose(qint64 km) const;
};

namespace kmprognose {
// The days a forecast looks back from the latest reading, and the least
// span between the two readings it compares.
inline constexpr int kRueckblickTage = 365;
inline constexpr int kMindestabstandTage = 14;
} // namespace kmprognose

// From the readings of one vehicle, in any order; readings of 0 km or less
// and readings without a date are no readings.
Kilometerverlauf KilometerverlaufBerechnen(const std::vector<Kilometerablesung>& ablesungen);

// The readings of VARKOSTEN by plate (trailing blanks left off), in one read
// within t; kennzeichen limits it to one vehicle.
QHash<QString, Kilometerverlauf>
KilometerverlaeufeLesen(fb::Connection& haupt, fb::Transaction& t,
                        const std::optional<QString>& kennzeichen = std::nullopt);

// The readings of the whole fleet for forecasts as of a day, in two steps:
// first only the readings of the last year and a few weeks, which settle
// every vehicle read lately (its forecast looks back one year from its
// latest reading); then, for the vehicles still open, their earlier
// readings. Costs pile up over the years; the forecast needs one of them.
class Flottenablesungen {
public:
    // Reads the recent readings within t. Throws fb::Error.
    Flottenablesungen(fb::Connection& haupt, fb::Transaction& t, const QDate& heute);
    // The same on a connection of its own to the database of params, which
    // it keeps for nachladen: it may run on another thread beside the
    // reads of the caller's connection. Throws fb::Error.
    Flottenablesungen(const fb::ConnectionParams& params, const QDate& heute);
    ~Flottenablesungen();
    Flottenablesungen(const Flottenablesungen&) = delete;
    Flottenablesungen& operator=(const Flottenablesungen&) = delete;

    // Whether the recent readings settle the vehicle; a vehicle without
    // any of them is open.
    bool entschieden(const QString& kennzeichen) const;
    // Reads the earlier readings of the open vehicles among kennzeichen:
    // one by one for a few, in one read of all earlier readings for more
    // than einzelnBis. Throws fb::Error.
    void nachladen(const QStringList& kennzeichen, int einzelnBis = 500);
    // The vehicle's readings as far as they are read: right for a settled
    // vehicle and for one read by nachladen.
    Kilometerverlauf verlauf(const QString& kennzeichen) const;

    // The first day of the recent readings.
    QDate grenze() const { return grenze_; }

private:
    void lesen(const QDate& heute);

    std::unique_ptr<fb::Connection> eigeneVerbindung_;
    std::unique_ptr<fb::Transaction> eigeneTransaktion_;
    fb::Connection& haupt_;
    fb::Transaction& t_;
    QDate grenze_;
    QHash<QString, std::vector<Kilometerablesung>> ablesungen_;
    QHash<QString, bool> nachgeladen_;
};

// The same for one vehicle, in a transaction of its own. Throws fb::Error.
Kilometerverlauf KilometerverlaufLesen(fb::Connection& haupt, const QString& kennzeichen);

// One active odometer slot of a vehicle with its forecast.
struct Slotprognose {
    int slot = 0;    // 1-25
    QString termin;  // the slot's display name, "TERMIN3" where it has none
    qint64 wert = 0; // the reading at which it falls due
    std::optional<QDate> prognose;
};

struct Fahrzeugprognose {
    QString kennzeichen;
    QString info;
    Kilometerverlauf verlauf;
    std::vector<Slotprognose> termine; // ascending, only slots with a value
};

// Every vehicle (or only kennzeichen) in plate order, with its active
// odometer slots as tv's settings give them. Stored slot values that are no
// whole number are left out. Throws fb::Error.
std::vector<Fahrzeugprognose>
FahrzeugprognosenLesen(fb::Connection& haupt, const Terminverwaltung& tv,
                       const std::optional<QString>& kennzeichen = std::nullopt);

// The text a forecast shows beside a slot: "voraussichtlich am 12.03.2027",
// or why there is none.
QString PrognoseText(const Kilometerverlauf& verlauf, qint64 km);
