#pragma once

// What the booking commands propose before the booking dialog opens: the
// period and times of a new booking from the main window, the disposition
// window and the free-vehicles window, and the period the main window's
// booking chart shows for a vehicle of the free-vehicles window.

#include "disposition/Dispositionsdaten.h"
#include "disposition/FreieFahrzeuge.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>
#include <utility>

// Main window "new": the selected vehicle, both dates today, both times the
// current time of day; free texts and driver empty.
void HauptNeuVorschlag(TDispositionsdaten& s, const QString& kennzeichen, const QDateTime& jetzt);

// Disposition window "new". A record reset by the last save or delete gets
// today and tomorrow, both times the current time rounded to the quarter
// hour; otherwise the first and last day of the visible period from 8:00 to
// 17:00. Plate, Info, free texts and driver stay as they are.
void DispoNeuVorschlag(TDispositionsdaten& s, const QDateTime& jetzt, const QDate& ersterTag,
                       const QDate& letzterTag);

// Free-vehicles window "new": the selected vehicle over the window's period,
// with the window's times when they are on, else 8:00 to 17:00; free texts
// and driver empty.
void FreiNeuVorschlag(TDispositionsdaten& s, const QString& kennzeichen, const QDate& ersterTag,
                      const QDate& letzterTag,
                      const std::optional<std::pair<QTime, QTime>>& uhrzeiten);

// The main window's booking chart for a vehicle shown from the free-vehicles
// window: a week before the period's start, and the period's length in days
// (rounded up) plus two weeks.
struct DispoAnzeigezeitraum {
    QDateTime beginn;
    int tage = 0;
};
DispoAnzeigezeitraum FreiePeriodeImHauptfenster(const FreiePeriode& p);
