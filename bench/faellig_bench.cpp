// fuhrpark-cli faellig on the demo fleet beside the two checks whose work it
// joins, fuhrpark-cli termine and fuhrpark-cli fahrertermine, run one after
// the other (goal: 1.3 times their sum); and fuhrpark-cli prognose for the
// whole fleet beside the ordered read of every odometer reading of the
// variable costs as a process of its own (goal 1.5 times). Medians of
// interleaved pairs, with the commands' peak memory. The fleet size is
// FUHRPARK_BENCH_FAHRZEUGE (10 000 when unset).

#include "fb/Firebird.h"

#include <QCoreApplication>

#include "Benchdatenbanken.h"

#include <benchmark/benchmark.h>

namespace {

// Every reading by plate and date, as an ordered look at them reads them.
int ablesungenReferenz(fb::Connection& haupt) {
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(
        haupt, t,
        QStringLiteral("SELECT KENNZEICHEN, DATUM, KMSTAND FROM VARKOSTEN WHERE "
                       "KMSTAND > 0 AND DATUM IS NOT NULL ORDER BY KENNZEICHEN, DATUM"));
    fb::ResultSet rs = s.query();
    long long summe = 0;
    while (rs.next())
        summe += rs.value(2).toInt64();
    benchmark::DoNotOptimize(summe);
    t.commit();
    return 0;
}

bool laufOk(benchmark::State& state, const Benchdatenbanken::Befehlslauf& l, const char* was) {
    if (l.rc == 0)
        return true;
    state.SkipWithError(qPrintable(QStringLiteral("%1: ").arg(QLatin1String(was)) + l.fehler));
    return false;
}

void BM_FaelligBefehlDemo(benchmark::State& state) {
    Demoflotte f(benchFahrzeuge());
    if (!f.bereit(state, {"termine", "fahrertermine", "faellig"}))
        return;
    Paarmessung p;
    for (auto _ : state) {
        for (int i = 0; i < benchPaare(); ++i) {
            const auto termine = f.befehlAusfuehren({QStringLiteral("termine")});
            const auto fahrer = f.befehlAusfuehren({QStringLiteral("fahrertermine")});
            const auto faellig = f.befehlAusfuehren({QStringLiteral("faellig")});
            if (!laufOk(state, termine, "termine") || !laufOk(state, fahrer, "fahrertermine") ||
                !laufOk(state, faellig, "faellig"))
                return;
            p.paar(faellig.sekunden, termine.sekunden + fahrer.sekunden, faellig.spitzenspeicherKb);
        }
    }
    paareMelden(state, QStringLiteral("faellig neben termine + fahrertermine"), p, 1.3);
}

void BM_PrognoseBefehlDemo(benchmark::State& state) {
    Demoflotte f(benchFahrzeuge());
    if (!f.bereit(state, {"prognose"}))
        return;
    Paarmessung p;
    for (auto _ : state) {
        for (int i = 0; i < benchPaare(); ++i) {
            const auto r = f.referenzAusfuehren({QStringLiteral("ablesungen")});
            const auto l = f.befehlAusfuehren({QStringLiteral("prognose")});
            if (!laufOk(state, r, "Referenz") || !laufOk(state, l, "prognose"))
                return;
            p.paar(l.sekunden, r.sekunden, l.spitzenspeicherKb);
        }
    }
    paareMelden(state, QStringLiteral("prognose neben dem geordneten Lesen der Km-Stände"), p, 1.5);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_FaelligBefehlDemo", BM_FaelligBefehlDemo)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PrognoseBefehlDemo", BM_PrognoseBefehlDemo)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return referenzOderBenchmarks(
        argc, argv,
        [](const QString& art, fb::Connection& haupt, fb::Connection&, const QStringList&) {
            return art == QLatin1String("ablesungen") ? ablesungenReferenz(haupt) : 2;
        });
}
