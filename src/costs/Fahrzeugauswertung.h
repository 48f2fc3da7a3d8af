#pragma once

// The evaluation of one vehicle: its costs, kilometres and consumption in a
// year or a month, its costs over its whole history, and one value per year
// for the development chart. The page only shows these figures.

#include "base/Dialogdienst.h"
#include "base/Geld.h"
#include "costs/Kostengrundlagen.h"
#include "fb/Firebird.h"

#include <array>
#include <optional>
#include <vector>

// The values the development chart can show per year ("Wert in der Grafik").
enum class GrafikWert {
    Varkosten = 0,
    Reparaturen = 1,
    BenzinKosten = 2,
    DieselKosten = 3,
    ElektroKosten = 4,
    BenzinMenge = 5,
    DieselMenge = 6,
    ElektroMenge = 7,
};

struct Jahresbalken {
    int jahr = 0;                // 0 for the single empty bar of a vehicle without costs
    double wert = 0.0;           // an amount or a quantity, by GrafikWert
    bool gewaehltesJahr = false; // drawn red, all others black
};

struct Fahrzeugauswertung {
    QString kennzeichen;
    Kostenarten kostenarten;
    // "Fahrzeug Kostenauswertung - Auswertungszeitraum: Jahr 2024" and the
    // period text the reports receive ("Jahr 2024", "Monat Mai 2024").
    QString ueberschrift;
    QString zeitraumText;

    // The chosen year or month.
    std::array<Geld, kAnzahlKostenarten> kosten{};
    std::array<double, kAnzahlKostenarten> menge{};
    Geld varkosten;
    Geld fixkosten;
    Geld summe;       // variable plus fixed costs
    Geld kostenProKm; // 0 without kilometres or without variable costs
    int kilometer = 0;
    double literPro100Km = 0.0;
    double kwhPro100Km = 0.0;
    bool kostenanteileSichtbar = false; // pie chart: variable costs above 0

    // The whole history.
    std::array<Geld, kAnzahlKostenarten> kostenGesamtzeit{};
    std::array<double, kAnzahlKostenarten> mengeGesamtzeit{};
    Geld varkostenGesamtzeit;
    std::vector<Jahresbalken> jahre;  // newest year first
    QString grafikTitel;              // "Kennz.: B-XY 1  Var. Kosten/€/Jährlich"
    QString grafikLegendentitel;      // "Kosten" or "Liter"
    bool entwicklungSichtbar = false; // bar chart: any variable costs at all

    // Cost rows left out of the sums because they cannot be added.
    NichtAddierteKosten nichtAddiert;

    // The implausible odometer readings dated in the period: they explain
    // kilometres that come out as 0 or too many. The warning line names the
    // first; empty when there is none.
    int unplausibleKmStaende = 0;
    QString kmWarnung;
};

// Evaluates the vehicle for the period and over its whole history. The
// year of the period is also the highlighted year of the development chart.
// Nothing when there is no vehicle with this plate. Cost rows that cannot
// be added are left out, logged, and shown as a warning through dialog when
// one is given.
std::optional<Fahrzeugauswertung> FahrzeugauswertungBerechnen(fb::Connection& haupt,
                                                              const QString& kennzeichen,
                                                              const Auswertungszeitraum& zeitraum,
                                                              GrafikWert grafikWert,
                                                              Dialogdienst* dialog = nullptr);

// Title suffix and legend title of the development chart for a value.
QString GrafikTitelZusatz(GrafikWert w);
QString GrafikLegendentitel(GrafikWert w);
