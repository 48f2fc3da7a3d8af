#pragma once

// The demo fleet the command benchmarks measure on, and the measurement of
// a command beside its reference as interleaved pairs.
//
// FUHRPARK_BENCH_FAHRZEUGE sets the fleet's size (10 000 unless set; the
// smoke run of the tests uses 1 000), FUHRPARK_BENCH_PAARE the number of
// pairs (five unless set). A fleet is generated once per day and size and,
// with FUHRPARK_BENCH_ORDNER, kept for the next run.

#include "Benchdatenbanken.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

// benchFahrzeuge() and benchPaare() come from Benchdatenbanken.h.

// The demo fleet of the given size ("fuhrpark-cli demo --fahrzeuge N",
// seed 7, today's date), forced writes as delivered.
Benchdatenbanken& demoflotte(int fahrzeuge);

// The goal of a row: the command at most faktor times its reference and at
// most speicherMb of peak memory.
struct Benchziel {
    double faktor = 1.0;
    double speicherMb = 0;
};

// Runs the reference and the command alternately, paare times; the command
// is a whole fuhrpark-cli run. Reports the medians of both, the median of the
// pairs' ratios, the command's highest peak memory, the goal and whether it
// is missed ("verfehlt"), as counters and as one line on stderr.
void paareMessen(benchmark::State& state, const std::string& zeile, Benchdatenbanken& db,
                 const std::function<double()>& referenz, const QStringList& befehl,
                 const Benchziel& ziel);
