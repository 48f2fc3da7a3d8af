#pragma once

// The texts of the evaluation windows' sum labels and period headings,
// made from the core's results. The windows set their labels with these
// helpers and the command line declares the same texts to the reports.

#include "costs/Fahrzeugauswertung.h"
#include "costs/Fuhrparkkosten.h"
#include "reports/Berichtsdeklaration.h"

// "Auswertungszeitraum: Jahr 2024" / "Auswertungszeitraum: Monat Mai 2024".
QString fuhrparkZeitraumText(const Auswertungszeitraum& z);

// Sum labels of the fleet cost window: amounts with two decimals,
// kilometres and quantities with one.
Kostensummentexte fuhrparkSummentexte(const FuhrparkkostenErgebnis& e);

// Fills the vehicle evaluation's texts into angaben (heading, period, sum
// labels per cost type and the figures).
void fahrzeugauswertungEintragen(const Fahrzeugauswertung& f, Berichtsangaben& angaben);

// Fills the fleet cost window's texts (period, filter, sums, cost types).
void fuhrparkkostenEintragen(const FuhrparkkostenErgebnis& e, const QString& filtertext,
                             Berichtsangaben& angaben);

// The series of the windows' charts, for the chart reports' pictures.
#include "reports/Berichtsgrafik.h"

// Fleet cost chart: one bar per vehicle of the work table's order, by
// default the total costs, title "Gesamt".
Grafikdaten fuhrparkGrafik(const FuhrparkkostenErgebnis& e);
// The vehicle's cost shares in the period (pie) and its costs per year (bars).
Grafikdaten kostenanteileGrafik(const Fahrzeugauswertung& f);
Grafikdaten kostenverlaufGrafik(const Fahrzeugauswertung& f);

// Reads the installation's captions from SYSTEM into angaben: slot names,
// cost types, the free-field captions of vehicles, drivers and appointments.
void systembeschriftungenLesen(fb::Connection& haupt, Berichtsangaben& angaben);

// Heading of the appointment dialog: "Fahrzeug: " + plate + three blanks +
// slot name + "-Termin: " + slot value.
QString terminInfoUeberschrift(const QString& kennzeichen, const QString& terminname,
                               const QString& terminwert);
