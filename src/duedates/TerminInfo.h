#pragma once

// Appointment details of one due-date slot of a vehicle (TERMININFO): the
// agreed workshop date and times, four free fields and a memo. One row per
// plate and slot column name.

#include "fb/Firebird.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct TerminInfoDaten {
    QString kennzeichen;
    QString terminname; // "TERMIN27"
    QString terminwert; // the slot's value without marker when saved
    QString terminVereinbart;
    QString uhrzeitVereinbart;
    QString terminVereinbartBis;
    QString uhrzeitVereinbartBis;
    std::array<QString, 4> freifelder;
    QString memo;
};

// The stored row of plate and slot, or nothing. Throws fb::Error.
std::optional<TerminInfoDaten> TerminInfoLesen(fb::Connection& haupt, const QString& kennzeichen,
                                               const QString& terminname);

// Replaces the row of the pair: the former row is deleted and the new one
// inserted in one transaction, so a failed insert keeps the former details.
// Throws fb::Error; nothing has changed then.
void TerminInfoSpeichern(fb::Connection& haupt, const TerminInfoDaten& daten);

// The times an appointment can start or end: an empty entry, then "6:00"
// to "20:00" in half-hour steps.
QStringList TerminInfoUhrzeiten();
