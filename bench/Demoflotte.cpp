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

void paareMessen(benchmark::State& state, const std::string& zeile, Benchdatenbanken& db,
                 const std::function<double()>& referenz, const QStringList& befehl,
                 const Benchziel& ziel) {
    std::vector<double> befehlszeiten, referenzzeiten, verhaeltnisse;
    long spitzeKb = 0;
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
            referenzzeiten.push_back(r);
            befehlszeiten.push_back(lauf.sekunden);
            verhaeltnisse.push_back(r > 0 ? lauf.sekunden / r : 0);
            spitzeKb = std::max(spitzeKb, lauf.spitzenspeicherKb);
        }
    }
    const double b = median(befehlszeiten), r = median(referenzzeiten);
    const double v = median(verhaeltnisse);
    const double mb = static_cast<double>(spitzeKb) / 1024.0;
    const bool zeitVerfehlt = v > ziel.faktor;
    const bool speicherVerfehlt = ziel.speicherMb > 0 && mb > ziel.speicherMb;
    state.counters["befehl_s"] = b;
    state.counters["referenz_s"] = r;
    state.counters["verhaeltnis"] = v;
    state.counters["ziel"] = ziel.faktor;
    state.counters["spitzenspeicher_mb"] = mb;
    state.counters["verfehlt"] = zeitVerfehlt || speicherVerfehlt ? 1 : 0;
    std::fprintf(stderr,
                 "%s bei %d Fahrzeugen: %.2f s, Referenz %.2f s, Verhältnis %.2f (Ziel ≤ %.2f)%s, "
                 "Spitzenspeicher %.0f MB (Ziel ≤ %.0f MB)%s — Median aus %zu Paaren\n",
                 zeile.c_str(), benchFahrzeuge(), b, r, v, ziel.faktor,
                 zeitVerfehlt ? " verfehlt" : "", mb, ziel.speicherMb,
                 speicherVerfehlt ? " verfehlt" : "", verhaeltnisse.size());
}
