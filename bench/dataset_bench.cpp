// Opening the vehicle list and reading its first 50 rows should cost about
// the same for a large fleet as for a small one: rows come on demand and
// memos are read only when looked at.

#include "data/Dataset.h"
#include "data/Datenbanken.h"
#include "fb/Firebird.h"

#include <QTemporaryDir>

#include "Benchdatenbanken.h"
#include "Demoflotte.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Fills the main database with vehicles in one transaction; there is no private one. con is
// another name for haupt, which the base class has already opened when the body runs.
struct Flotte : Benchdatenbanken {
    fb::Connection& con = haupt;
    explicit Flotte(int fahrzeuge) : Benchdatenbanken(false) {
        fb::Transaction t(con);
        fb::Statement s(con, t,
                        QStringLiteral("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, HERSTELLER, "
                                       "TYP, KMSTAND, TERMIN1, TERMIN26, MEMO) VALUES "
                                       "(:K, :I, 'Volkswagen', 'Golf', :KM, '60000', "
                                       "'01.03.2027', :M)"));
        // 43 characters repeated 40 times give a memo of 1720 characters per vehicle, enough for
        // needless memo reads to show in the time.
        const QString memo =
            QStringLiteral("Wartungshinweise und Notizen zum Fahrzeug. ").repeated(40);
        for (int i = 0; i < fahrzeuge; ++i) {
            // Padding to six digits makes text order equal to numeric order, so vehicle 42 becomes
            // "M-F 000042" and sorts before 000100.
            s.set(QStringLiteral("K"), QStringLiteral("M-F %1").arg(i, 6, 10, QLatin1Char('0')));
            s.set(QStringLiteral("I"), QStringLiteral("Dienstwagen %1").arg(i));
            s.set(QStringLiteral("KM"), 1000 + i % 200000);
            s.set(QStringLiteral("M"), memo);
            s.execute();
        }
        t.commit();
    }
};

// Keeps one fleet per size, so the calls the library makes to find its iteration count do not fill
// a database again.
Flotte& flotte(int n) {
    static std::map<int, std::unique_ptr<Flotte>> flotten;
    auto& f = flotten[n];
    if (!f)
        f = std::make_unique<Flotte>(n);
    return *f;
}

void BM_FahrzeuglisteOeffnen50Zeilen(benchmark::State& state) {
    Flotte& f = flotte(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Dataset ds(QStringLiteral("ZQueryStammdaten"));
        ds.setVerbindung(&f.con);
        ds.setSql(QStringLiteral("SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN"));
        // The packet size equals the number of rows read below; change both together.
        ds.setPaketgroesse(50);
        ds.oeffnen();
        // Assumes a fleet of at least 50 vehicles.
        for (int i = 0; i < 50; ++i) {
            benchmark::DoNotOptimize(ds.wert(QStringLiteral("INFO")));
            ds.naechster();
        }
        ds.schliessen();
    }
    state.SetLabel(QStringLiteral("%1 Fahrzeuge").arg(state.range(0)).toStdString());
}
} // namespace

int main(int argc, char** argv) {
    // The large fleet, or only the one FUHRPARK_BENCH_FAHRZEUGE names.
    const bool klein = qEnvironmentVariableIsSet("FUHRPARK_BENCH_FAHRZEUGE");
    auto* b = benchmark::RegisterBenchmark("BM_FahrzeuglisteOeffnen50Zeilen",
                                           BM_FahrzeuglisteOeffnen50Zeilen)
                  ->Unit(benchmark::kMillisecond);
    // Being set is enough to choose the single fleet; a value that is not a positive number then
    // means 10000 vehicles.
    if (klein)
        b->Arg(benchFahrzeuge());
    else
        b->Arg(1000)->Arg(100000)->MinTime(2.0);
    return benchmarksAusfuehren(argc, argv);
}
