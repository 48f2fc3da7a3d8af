#pragma once

// The fleet cost evaluation: for a year or a month, what every active
// vehicle of the selection has cost, per cost type, with kilometres and
// consumption, written to the work table FUHRPARKAUSWERTUNG, and the fleet
// totals.

#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "base/Geld.h"
#include "costs/Kostengrundlagen.h"
#include "data/Fahrzeugliste.h"
#include "fb/Firebird.h"

#include <array>
#include <optional>
#include <vector>

enum class Schnellfilter { Keiner = 0, Gruppe = 1, Standort = 2, Kostenstelle = 3 };

// The vehicles evaluated: the main window's vehicle list, or a quick filter
// on one of its columns, sorted like the list.
struct Fahrzeugauswahl {
    FahrzeuglistenAbfrage fahrzeugliste;
    Schnellfilter schnellfilter = Schnellfilter::Keiner;
    QString schnellfilterWert;
    QString sortierspalte = QStringLiteral("KENNZEICHEN");
};

// The statement and parameters the selection is read with.
FahrzeuglistenAbfrage FahrzeugauswahlAbfrage(const Fahrzeugauswahl& auswahl);

// Consumption of one vehicle: the petrol quantity, or without petrol the
// diesel quantity, per 100 km.
struct Verbrauch {
    double liter = 0.0;         // DVERBRAUCHLITER
    double literPro100Km = 0.0; // DVERBRAUCHLITER100KM
};
Verbrauch VerbrauchBerechnen(const std::array<double, kAnzahlKostenarten>& mengeFahrzeug,
                             int kilometer);

// One row of FUHRPARKAUSWERTUNG.
struct AuswertungZeile {
    QString kennzeichen, bezeichnung, hersteller, typ, gruppe, kostenstelle, standort;
    std::array<Geld, kAnzahlKostenarten> kosten{};
    Geld gesamtkosten; // variable costs only
    int kilometer = 0;
    Verbrauch verbrauch;
    int xindex = 0;
};

// The insert statement AuswertungZeileSchreiben expects, prepared once.
QString AuswertungZeileEinfuegenSql();
// Appends the row through the prepared insert; throws fb::Error when the
// database cannot take it.
void AuswertungZeileSchreiben(fb::Statement& einfuegen, const AuswertungZeile& zeile);

struct FuhrparkkostenErgebnis {
    Auswertungszeitraum zeitraum;
    Kostenarten kostenarten;
    std::array<Geld, kAnzahlKostenarten> kostenFuhrpark{};
    std::array<double, kAnzahlKostenarten> mengeFuhrpark{};
    Geld varkostenFuhrpark, fixkostenFuhrpark, gesamtkostenFuhrpark;
    int64_t kilometerFuhrpark = 0;

    std::vector<AuswertungZeile> zeilen; // evaluated vehicles in selection order
    int fahrzeugeGelesen = 0;
    // Cost values left out of the sums because they cannot be added; shown
    // as a warning and logged.
    NichtAddierteKosten nichtAddiert;
    // The quick filter left no vehicle and was switched off; the main
    // window's list was evaluated instead.
    bool schnellfilterAusgeschaltet = false;
    // The progress was cancelled: nothing was written, the work table and
    // its previous rows stay, the sums are not complete.
    bool abgebrochen = false;
};

// Rebuilds FUHRPARKAUSWERTUNG in the private database and returns the
// totals. Reads the selection, then VARKOSTEN and FIXKOSTEN once each for
// the whole fleet, and joins them in memory. An empty selection shows
// message 1608 and falls back to the vehicle list. A database error while
// reading or writing throws fb::Error and leaves the work table as it was;
// so does a cancel through the progress (the result says abgebrochen).
// Without zeilenBehalten the rows go to the table only and the result's
// zeilen stay empty: a caller that reads the table back holds the fleet
// once.
FuhrparkkostenErgebnis FuhrparkkostenBerechnen(fb::Connection& haupt, fb::Connection& privat,
                                               const Auswertungszeitraum& zeitraum,
                                               const Fahrzeugauswahl& auswahl, Dialogdienst& dialog,
                                               Fortschritt& fortschritt,
                                               bool zeilenBehalten = true);

// The statement the computation reads the variable costs with: the rows up
// to the end of the period (later rows count for nothing), by plate and
// date. :P1 is the first day after the period.
QString FuhrparkVarkostenSql();
