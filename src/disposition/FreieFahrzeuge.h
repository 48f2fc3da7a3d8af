#pragma once

// Which active pool vehicles are free (or reserved) in a period: the period
// of the free-vehicles window, the reserved set and the work table
// FREIE_FAHRZEUGE of the private database that the window and the command
// line list.

#include "data/Fahrzeugliste.h"
#include "fb/Firebird.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTime>

#include <optional>
#include <utility>

class Dialogdienst;
class Fortschritt;

// Choice of the window's group "Welche Fahrzeuge anzeigen".
enum class WelcheFahrzeuge { Frei = 0, Reserviert = 1, Alle = 2 };

// The period asked about, as booking timestamps (see DatumMitUhrzeit).
struct FreiePeriode {
    QDateTime beginn; // FreiePeriodeBeginn
    QDateTime ende;   // FreiePeriodeEnde
};

// First day plus the start time and last day plus the end time; without
// times the period runs from 00:00 to 23:59.
FreiePeriode ZeitraumErmitteln(const QDate& ersterTag, const QDate& letzterTag,
                               const std::optional<std::pair<QTime, QTime>>& uhrzeiten);

// The window's check of a period: an end not after the start shows message
// 1504 and gives false; a period whose last day lies before heute shows
// message 1505 as a warning and gives true.
bool PeriodePruefen(const FreiePeriode& p, const QDate& heute, Dialogdienst& dialoge);

// "dd.mm.yyyy - hh.mm Uhr".
QString PeriodenZeit(const QDateTime& t);
// Heading and status text: "Freie Poolfahrzeuge von ... bis ..." and so on.
QString PeriodenUeberschrift(WelcheFahrzeuge welche, const FreiePeriode& p);
// Window caption after a computation.
QString PeriodenFenstertitel(WelcheFahrzeuge welche, const FreiePeriode& p);

// The one rule for a vehicle being taken in a period, shared by this window,
// `frei` and the disposition chart's "Frei" view: a booking touches
// [beginn, ende] when it starts no later than ende and ends no earlier than
// beginn.
bool BuchungBeruehrtZeitraum(const QDateTime& von, const QDateTime& bis, const FreiePeriode& p);

// Plates with at least one booking that touches [beginn, ende] (the rule of
// BuchungBeruehrtZeitraum, asked of the database). One statement over all
// bookings; database errors reach the caller.
QSet<QString> ReservierteFahrzeugeImZeitraum(fb::Connection& haupt, const QDateTime& beginn,
                                             const QDateTime& ende);

// Empties FREIE_FAHRZEUGE; database errors reach the caller.
void FreieFahrzeugeLeeren(fb::Connection& privat);

// Empties FREIE_FAHRZEUGE and fills it, in one transaction, with every
// active pool vehicle of the vehicle list (its statement and parameters, so
// an active filter applies) that the choice takes: free ones have no booking
// touching the period, reserved ones have one, all takes every one. Each row
// is copied column by column; only non-null values are written. Returns the
// number of rows written. A database error ends the copy: the rows appended
// so far stay and the error reaches the caller; a process killed before the
// end leaves the former rows. Progress: one step per vehicle read.
int FahrzeugtabelleBerechnen(fb::Connection& haupt, fb::Connection& privat, WelcheFahrzeuge welche,
                             const QDateTime& beginn, const QDateTime& ende,
                             const FahrzeuglistenAbfrage& liste, Fortschritt& fortschritt);
