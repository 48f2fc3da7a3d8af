#pragma once

// A fuel-card statement to try the import with: laid out as the current csv
// import configuration describes it, with purchases of the fleet's active
// vehicles in the days before a given day. The demo installation carries
// one, so a new user can read, check and book a statement at once.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>

// Where statements are kept: the folder "Tevano/Tankdaten" of the shared
// documents folder, with a trailing separator; empty when that has none.
QString Tankdatenordner(const QString& oeffentlicheDokumente);

struct Beispielabrechnung {
    QString datei; // the file written; empty when none was
    int zeilen = 0;
    QString grund; // why none was written
};

// Writes "<company>_<yyyy-MM>.csv" into ordner (created when missing): up
// to hoechstens purchases, each with a reading that fits the vehicle's
// dated readings (at or above those of its day and earlier, at or below the
// later ones, above the stored one when none is later) and a document
// number no booked cost has, one purchase by a card of
// a vehicle the fleet does not have (the check marks it) and a control line
// with the total. Needs a csv configuration and vehicles that have fuel-card
// costs, which tell each vehicle's product; database errors reach the
// caller.
Beispielabrechnung BeispielabrechnungSchreiben(fb::Connection& haupt, const QString& ordner,
                                               const QDate& stichtag, int hoechstens = 20);
