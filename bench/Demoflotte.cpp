/*
 * Provides a filled fleet for each requested size and measures a command against a reference on
 * it. Fleets are built on first request and stay open until the program ends, so several
 * benchmarks share one. A measurement alternates reference and command, collects the pairs and
 * hands them over for the report.
 */
#include "Demoflotte.h"

#include "vehicles/DemoFuhrpark.h"

#include <QDate>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

Benchdatenbanken& demoflotte(int fahrzeuge) {
    static std::map<int, std::unique_ptr<Benchdatenbanken>> flotten;
    // Inserts an empty pointer for a new size; f refers to that slot, so the assignment below
    // fills the map.
    auto& f = flotten[fahrzeuge];
    if (f)
        return *f;
    // The demo places its due dates and costs around today: kept by day.
    const QDate heute = QDate::currentDate();
    f = std::make_unique<Benchdatenbanken>(
        true, QStringLiteral("demo-%1-%2").arg(fahrzeuge).arg(heute.toString(Qt::ISODate)));
    if (!f->wiederverwendet) {
        const auto start = std::chrono::steady_clock::now();
        DemoOptionen o;
        o.fahrzeuge = fahrzeuge;
        o.seed = 7;
        o.heute = heute;
        o.arbeitsplatz = QStringLiteral("BENCH");
        DemoFuhrparkAnlegen(f->haupt, o);
        f->merken(QStringLiteral("fertig"), QStringLiteral("1"));
        std::fprintf(
            stderr, "Demo-Fuhrpark mit %d Fahrzeugen in %.1f s angelegt\n", fahrzeuge,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return *f;
}

// The first command that fails ends the measurement without a report. referenz returns its own
// seconds; whatever it does outside them stays uncounted.
void paareMessen(benchmark::State& state, const std::string& zeile, Benchdatenbanken& db,
                 const std::function<double()>& referenz, const QStringList& befehl,
                 const Benchziel& ziel) {
    Paarmessung p;
    for (auto _ : state) {
        for (int i = 0; i < benchPaare(); ++i) {
            const double r = referenz();
            const Benchdatenbanken::Befehlslauf lauf = db.befehlAusfuehren(befehl);
            if (lauf.rc != 0) {
                state.SkipWithError((zeile + ": " + lauf.fehler.toStdString() + " (" +
                                     std::to_string(lauf.rc) + ")")
                                        .c_str());
                return;
            }
            p.paar(lauf.sekunden, r, lauf.spitzenspeicherKb);
        }
    }
    paareMelden(state, QString::fromStdString(zeile), p, ziel.faktor, ziel.speicherMb);
}
