#pragma once

// The pair of databases every benchmark measures on: created from the
// delivered schema in a temporary folder, forced writes as delivered, so
// what is measured is what a user gets.

#include "fb/Firebird.h"

#include <QTemporaryDir>

struct Benchdatenbanken {
    QTemporaryDir dir;
    fb::Connection haupt;
    fb::Connection privat; // open only when asked for

    explicit Benchdatenbanken(bool mitPrivat = true);
};

// Runs the registered benchmarks with the command line's options; 1 on an
// option the benchmark library does not know.
int benchmarksAusfuehren(int argc, char** argv);
