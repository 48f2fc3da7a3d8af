#pragma once

// The driver due-date list: every dated due date of every driver that has
// passed or falls due within the warning days, one row per driver and date,
// in the private work table FAHRER_FAELLIGETERMINE.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

// The list as the driver window and the command line show it.
inline constexpr const char* kFahrerTermineListeSql =
    "SELECT * FROM FAHRER_FAELLIGETERMINE ORDER BY FAHRER_NAME";

// The names of the ten driver due dates: NAME_FAHRERTERMINBEZ1..10 of
// SYSTEM, "Termin1" ... "Termin10" where a name is empty.
std::array<QString, 10> FahrerterminNamenLesen(fb::Connection& haupt);

// The warning days as the edit gives them: a valid whole number as is,
// anything else (empty included) 0.
int FahrerVorwarntage(const QString& text);

// A driver's GUELTIGBISi when it is due by grenze (on or before it, no lower
// bound); nothing when it is empty, not a date, or later.
std::optional<QDate> FaelligesFahrerdatum(const fb::Value& gueltigBis, const QDate& grenze);

struct FahrertermineErgebnis {
    QDate grenze;         // today + warning days: the report's STICHTAG
    QString ueberschrift; // "Fällige Fahrertermine: 31.12.2025"
    int zeilen = 0;
};

// Rebuilds FAHRER_FAELLIGETERMINE: deletes its rows, then lists every
// GUELTIGBISi on or before heute + vorwarntage (no lower bound) with the
// driver's number and name, the date's name and its remark. One
// transaction on the private database: a failure leaves the old list.
FahrertermineErgebnis FahrerTermineAufbauen(fb::Connection& haupt, fb::Connection& privat,
                                            int vorwarntage, const QDate& heute,
                                            const std::array<QString, 10>& namen);
