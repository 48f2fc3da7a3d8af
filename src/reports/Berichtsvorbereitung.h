#pragma once

// The one preparation of every report kind: from what the caller chose
// (the record, the list in its order, the period and the results it
// shows) to the job's data source, the variables of its project and the
// chart picture. The windows and the command line both go through it, so
// a report of the same data is the same wherever it is started; a caller
// adds only what it alone knows.

#include "costs/Fahrzeugauswertung.h"
#include "costs/Fuhrparkkosten.h"
#include "duedates/Terminlegende.h"
#include "reports/Berichtsausgabe.h"
#include "reports/Berichtsgrafik.h"

#include <optional>

struct Berichtsauswahl {
    QDate programmstart;  // TERMINE_AKTUELLES_DATUM
    QString grafikordner; // where chart pictures go (shared documents + "Tevano/")

    QString kennzeichen; // kinds 1, 2, 7-9
    int terminslot = 0;  // kind 1: 1-50
    qint64 fahrer = 0;   // kind 3: NUMMER

    // List kinds 4-6 and 10: the list's statement in the caller's order
    // (empty: the catalogue's) and its current row (unset: the job's first).
    QString sql;
    std::function<Berichtszeile()> aktuelleZeile;

    // Kinds 4 and 5: the computed fleet costs, or before the first
    // computation only the period; the filter text of the vehicle choice.
    const FuhrparkkostenErgebnis* fuhrparkkosten = nullptr;
    std::optional<Auswertungszeitraum> zeitraum;
    QString filtertext;

    // Kinds 7-9: the computed evaluation and the current vehicle of the
    // vehicle list (unset: the evaluated vehicle's row of the job's data).
    const Fahrzeugauswertung* fahrzeugauswertung = nullptr;
    std::function<Berichtszeile()> aktuellesFahrzeug;

    // Kinds 5, 8, 9: the series the caller's chart shows (unset: the
    // series made from the result).
    std::optional<Grafikdaten> grafik;

    QDate stichtag; // kind 10: limit date of the last driver due-date check

    // Kind 6: the margins and watch mode the due-date window works with
    // (unset: the installation's margins and the watch mode "Heute").
    std::optional<Terminschwellen> terminschwellen;
};

struct Berichtsvorbereitung {
    Berichtsquelle quelle;
    Berichtsangaben angaben;
};

// The captions a report prints for a free field whose caption the
// installation left empty: the label's own text.
QString freifeldBeschriftung(const QString& systemname, int nummer);

// Prepares kind art (1-10). Reads the installation's captions (without
// them the report prints with the default captions; the fault is logged),
// for kind 1 the vehicle's INFO and the slot's value, and writes the chart
// picture of kinds 5, 8 and 9. Throws Berichtsfehler for an unknown kind,
// a missing result or a picture that cannot be written, fb::Error when the
// vehicle cannot be read.
Berichtsvorbereitung berichtVorbereiten(fb::Connection& haupt, int art,
                                        const Berichtsauswahl& auswahl);
