#pragma once

// The pair of databases every benchmark measures on: created from the
// delivered schema in a temporary folder, forced writes as delivered, so
// what is measured is what a user gets.
//
// Large fleets take minutes to generate. With FUHRPARK_BENCH_ORDNER set, a
// fleet given a name is kept in a folder of that name there and opened again
// by the next run instead of being generated anew.

#include "fb/Firebird.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

struct Benchdatenbanken {
    QTemporaryDir dir;
    fb::Connection haupt;
    fb::Connection privat; // open only when asked for
    // True when the databases were kept from an earlier run: already filled.
    bool wiederverwendet = false;

    explicit Benchdatenbanken(bool mitPrivat = true, const QString& name = {});

    // A small value kept beside reused databases (what the filling found).
    void merken(const QString& schluessel, const QString& wert);
    QString erinnern(const QString& schluessel) const;

    // Lets go of both databases, so another program may open them (the
    // embedded engine gives a database file to one process at a time), and
    // opens them again.
    void trennen();
    void verbinden();

    // Runs this build's fuhrpark-cli on these databases as a local
    // installation, as a user would call it: its output is read through a
    // pipe and counted. Gives the seconds from start to end; the databases
    // are let go for the run and opened again afterwards.
    struct Befehlslauf {
        double sekunden = 0;
        int rc = -1;
        qint64 ausgabeBytes = 0;
        long spitzenspeicherKb = 0; // the command's peak resident size
        QString fehler;
    };
    Befehlslauf befehlAusfuehren(const QStringList& args);

private:
    QString ordner_;
    QString hauptPfad_;
    QString privatPfad_;
    bool mitPrivat_ = false;
};

// Runs the registered benchmarks with the command line's options; 1 on an
// option the benchmark library does not know.
int benchmarksAusfuehren(int argc, char** argv);

// The best of several runs of a computation and of its reference, measured
// side by side: the ratio of the two bests.
struct Bestzeiten {
    double rechnen = 0;
    double referenz = 0;
    void laufen(double r, double ref) {
        if (rechnen == 0 || r < rechnen)
            rechnen = r;
        if (referenz == 0 || ref < referenz)
            referenz = ref;
    }
    double verhaeltnis() const { return referenz > 0 ? rechnen / referenz : 0; }
};

// The counters of a command measured beside its reference: both best
// times, their ratio, the output's size and the command's peak memory.
void befehlslaufMelden(benchmark::State& state, const Bestzeiten& best,
                       const Benchdatenbanken::Befehlslauf& lauf);

// The rows of a table, as a computation left them in its work table.
struct Tabellenzeilen {
    QStringList spalten;
    std::vector<std::vector<fb::Value>> zeilen;
};

Tabellenzeilen zeilenLesen(fb::Connection& c, const QString& tabelle);

// The writing half of a reference: emptying the table and inserting the same
// rows again through one prepared statement in one transaction, run without
// asking for the number of rows written, as the computations write theirs.
void zeilenNeuSchreiben(fb::Connection& c, const QString& tabelle, const Tabellenzeilen& z);

// Reads the table once, so the engine removes the row versions a rewrite
// left behind: called outside the timed parts, so that neither the reference
// nor the measured work pays for the other's leftovers.
void altversionenEntfernen(fb::Connection& c, const QString& tabelle);
