// The fleet cost computation for one year beside the time Firebird needs to
// merely read the same VARKOSTEN rows by plate and date and to rewrite the
// work table's rows, on a generated fleet with 100 costs per vehicle; and
// fuhrpark-cli kosten --jahr, with and without --json, on the demo fleet
// beside its reference as a process of its own (the ordered cost read, the
// vehicles, the fixed costs) plus the rewrite of the work table's rows:
// goal 1.1 times that and 150 MB, medians of interleaved pairs. The fleet
// size is FUHRPARK_BENCH_FAHRZEUGE (10 000 when unset).

#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "costs/Fuhrparkkosten.h"
#include "data/Datenbanken.h"
#include "fb/Firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include "Benchdatenbanken.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>

namespace {

// Generates a fleet of a given size, or takes up a kept one, and times three things on it: the
// bare read of the cost rows, the cost computation, and the command-line run. The benchmarks get
// their fleet from a cache by size, so a size is set up once per process. Computation and command
// are each set against a reference taken in the same iteration, a read plus a rewrite of the
// result rows. Those rows must exist first, so both benchmarks compute once before their timed
// loop.
constexpr int kKostenJeFahrzeug = 100;
// The generator is tied to this year: its cost dates end in 2024 and the changes of fixed costs
// are dated 2024. Another year here needs other dates there.
const Auswertungszeitraum kZeitraum = Auswertungszeitraum::ganzesJahr(2024);

// A generated fleet in a main database of its own and a private database,
// both with forced writes as delivered: what is measured is what a user
// gets.
struct Flotte : Benchdatenbanken {
    // The size is part of the name, so fleets of different sizes stay apart. A kept fleet is not
    // filled again, so a change to fuellen does not reach it. "fertig" is noted last, after
    // fuellen has committed its rows.
    explicit Flotte(int fahrzeuge)
        : Benchdatenbanken(true, QStringLiteral("kosten-%1").arg(fahrzeuge)) {
        if (wiederverwendet)
            return;
        fuellen(fahrzeuge);
        merken(QStringLiteral("fertig"), QStringLiteral("1"));
    }

    void fuellen(int fahrzeuge) {
        // The seed depends only on the size, so a fleet generated anew with the same standard
        // library gets the same rows. Adding or moving a call of zahl shifts every later draw.
        std::mt19937 zufall(20240101u + static_cast<unsigned>(fahrzeuge));
        auto zahl = [&](int von, int bis) {
            return std::uniform_int_distribution<int>(von, bis)(zufall);
        };
        const char* arten[] = {
            "Benzin", "Diesel", "Strom",        "Reparatur",   "Wartung/Inspektion",
            "Reifen", "Maut",   "Parkgebühren", "Wagenwäsche", "Sonstiges"};
        const char* gruppen[] = {"Vertrieb", "Technik", "Verwaltung", "Pool"};

        fb::Transaction t(haupt);
        fb::Statement fz(haupt, t,
                         QStringLiteral("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, HERSTELLER, "
                                        "TYP, GRUPPE, STANDORT, KOSTENSTELLE, FAHRZEUG_AKTIV, "
                                        "FIXKOSTEN1, FIXKOSTEN2, FIXKOSTEN3) VALUES (?, ?, ?, ?, "
                                        "?, ?, ?, ?, ?, ?, ?)"));
        fb::Statement vk(haupt, t,
                         QStringLiteral("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, "
                                        "KMSTAND, KOSTENART, KOSTEN, MENGE) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        fb::Statement fk(haupt, t,
                         QStringLiteral("INSERT INTO FIXKOSTEN (KENNZEICHEN, KOSTEN, "
                                        "GUELTIG_DATUM, SPEICHERDATUM) VALUES (?, ?, ?, ?)"));
        const QDate start(2020, 1, 1);
        for (int i = 0; i < fahrzeuge; ++i) {
            // The running number keeps plates unique, the letter merely repeats every 26 vehicles:
            // i = 27 gives "B-B 000027".
            const QString kz =
                QStringLiteral("B-%1 %2").arg(QChar(u'A' + i % 26)).arg(i, 6, 10, QLatin1Char('0'));
            // One vehicle in 20 is inactive, 50 of 1000. As 20 is a multiple of 4, all of these
            // fall into the first group. Dividing by 7 gives the third fixed cost amounts that are
            // not round.
            fz.set(0, kz)
                .set(1, QStringLiteral("Fahrzeug %1").arg(i))
                .set(2, "Hersteller")
                .set(3, "Typ")
                .set(4, gruppen[i % 4])
                .set(5, "Standort")
                .set(6, QString::number(100 + i % 7))
                .set(7, i % 20 == 0 ? "N" : "J")
                .set(8, zahl(200, 900) * 1.0)
                .set(9, zahl(300, 1500) * 1.0)
                .set(10, zahl(0, 4000) / 7.0);
            fz.execute();
            // 100 costs over five years, readings rising.
            int km = zahl(1000, 80000);
            for (int k = 0; k < kKostenJeFahrzeug; ++k) {
                km += zahl(100, 900);
                // Each cost has its own window of 18 days, so a vehicle's dates rise strictly. The
                // last window (k = 99) ends 1799 days after the start, on 4 December 2024. Windows
                // from k = 82 on lie wholly in 2024 and k = 81 straddles the new year, so 18 or 19
                // of the 100 costs fall into the year evaluated.
                vk.set(0, kz)
                    .set(1, start.addDays(k * 18 + zahl(0, 17)))
                    .set(2, QStringLiteral("R%1").arg(k))
                    .set(3, zahl(0, 9) == 0 ? fb::Value() : fb::Value(km))
                    .set(4, arten[zahl(0, 9)])
                    .set(5, zahl(100, 2000000) / 1000.0)
                    .set(6, zahl(0, 8000) / 100.0);
                vk.execute();
            }
            // Every second vehicle gets two further fixed cost rows, dated 15 April and 15
            // September, both inside the year evaluated.
            if (i % 2 == 0) {
                for (int m : {4, 9}) {
                    const QDate d(2024, m, 15);
                    fk.set(0, kz).set(1, zahl(500, 3000) * 1.0).set(2, d).set(3, d);
                    fk.execute();
                }
            }
        }
        // The whole fleet is one transaction; at 10 000 vehicles that is a million cost rows.
        t.commit();
    }
};

// The map holds pointers, so a returned reference stays valid when other sizes are added. If the
// constructor throws, the entry stays empty and the next call tries again.
Flotte& flotte(int fahrzeuge) {
    static std::map<int, std::unique_ptr<Flotte>> flotten;
    auto& f = flotten[fahrzeuge];
    if (!f)
        f = std::make_unique<Flotte>(fahrzeuge);
    return *f;
}

// The reference: the computation's VARKOSTEN statement, every row fetched.
int64_t varkostenLesen(fb::Connection& haupt) {
    fb::Transaction t(haupt, {.readOnly = true, .snapshot = true});
    fb::Statement s(haupt, t, FuhrparkVarkostenSql());
    s.set(QStringLiteral("P1"), kZeitraum.ende());
    fb::ResultSet rs = s.query();
    int64_t n = 0;
    // Rows are fetched to the end because the fetching is the work being measured; the count also
    // serves as a counter.
    while (rs.next())
        ++n;
    t.commit();
    return n;
}

double sekunden(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_VarkostenLesen(benchmark::State& state) {
    // Fetched ahead of the loop, so generating the fleet is not part of the measured time.
    Flotte& f = flotte(static_cast<int>(state.range(0)));
    int64_t zeilen = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(zeilen = varkostenLesen(f.haupt));
    state.counters["zeilen"] = static_cast<double>(zeilen);
}

// Each iteration measures the reference beside the computation: the
// ordered read of the cost rows and rewriting the work table's rows the
// computation wrote. The ratio is the one of the best runs.
void BM_FuhrparkkostenBerechnen(benchmark::State& state) {
    Flotte& f = flotte(static_cast<int>(state.range(0)));
    fb::Connection& privat = f.privat;
    StillerDialogdienst dialog;
    KeinFortschritt fortschritt;
    const QString tabelle = QStringLiteral("FUHRPARKAUSWERTUNG");
    // Not timed: it fills the work table so that the rows to rewrite can be read from it.
    FuhrparkkostenBerechnen(f.haupt, privat, kZeitraum, {}, dialog, fortschritt);
    const Tabellenzeilen zeilen = zeilenLesen(privat, tabelle);
    Bestzeiten best;
    double bestLesen = 0, bestSchreiben = 0;
    int64_t fahrzeuge = 0;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(varkostenLesen(f.haupt));
        const auto b = std::chrono::steady_clock::now();
        zeilenNeuSchreiben(privat, tabelle, zeilen);
        const auto c0 = std::chrono::steady_clock::now();
        // Kept outside both timed spans, between c0 and c: Firebird leaves old record versions
        // behind after changes, and clearing those of the rewrite must count neither for the
        // reference nor for the computation.
        altversionenEntfernen(privat, tabelle);
        const auto c = std::chrono::steady_clock::now();
        const FuhrparkkostenErgebnis e =
            FuhrparkkostenBerechnen(f.haupt, privat, kZeitraum, {}, dialog, fortschritt);
        const auto d = std::chrono::steady_clock::now();
        altversionenEntfernen(privat, tabelle);
        benchmark::DoNotOptimize(e.gesamtkostenFuhrpark);
        fahrzeuge = static_cast<int64_t>(e.zeilen.size());
        // Computation first, reference second; the reference runs from a to c0, read and rewrite
        // together.
        best.laufen(sekunden(d - c), sekunden(c0 - a));
        // Zero means no run yet. The minima of read and rewrite are taken separately and may come
        // from different runs, so their sum can lie below the reference of any single run.
        if (bestLesen == 0 || sekunden(b - a) < bestLesen)
            bestLesen = sekunden(b - a);
        if (bestSchreiben == 0 || sekunden(c0 - b) < bestSchreiben)
            bestSchreiben = sekunden(c0 - b);
        // Only the computation is reported as the iteration's time, which requires UseManualTime
        // at the registration.
        state.SetIterationTime(sekunden(d - c));
    }
    state.counters["lesen_s"] = bestLesen;
    state.counters["neuschreiben_s"] = bestSchreiben;
    state.counters["referenz_s"] = best.referenz;
    state.counters["rechnen_s"] = best.rechnen;
    state.counters["verhaeltnis"] = best.verhaeltnis();
    state.counters["fahrzeuge"] = static_cast<double>(fahrzeuge);
}

// The command a user runs, output included, as delivered: fuhrpark-cli
// kosten for the year, beside the same reference as the computation.
void BM_KostenBefehl(benchmark::State& state) {
    Flotte& f = flotte(static_cast<int>(state.range(0)));
    const QString tabelle = QStringLiteral("FUHRPARKAUSWERTUNG");
    StillerDialogdienst dialog;
    KeinFortschritt fortschritt;
    FuhrparkkostenBerechnen(f.haupt, f.privat, kZeitraum, {}, dialog, fortschritt);
    const Tabellenzeilen zeilen = zeilenLesen(f.privat, tabelle);
    Bestzeiten best;
    Benchdatenbanken::Befehlslauf lauf;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(varkostenLesen(f.haupt));
        zeilenNeuSchreiben(f.privat, tabelle, zeilen);
        const auto b = std::chrono::steady_clock::now();
        altversionenEntfernen(f.privat, tabelle);
        lauf = f.befehlAusfuehren(
            {QStringLiteral("kosten"), QStringLiteral("--jahr"), QString::number(kZeitraum.jahr)});
        // A failed command ends the benchmark before its time is recorded, so no counters are
        // reported from it.
        if (lauf.rc != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("fuhrpark-cli kosten: ") + lauf.fehler));
            return;
        }
        // The time comes from the command's own run, not from the clock readings here, which cover
        // only the reference.
        state.SetIterationTime(lauf.sekunden);
        best.laufen(lauf.sekunden, sekunden(b - a));
    }
    // The best times cover all iterations, while lauf is the last one's.
    befehlslaufMelden(state, best, lauf);
}

// The year before the demo's reference date: a whole year of costs.
int demojahr() {
    return QDate::currentDate().year() - 1;
}

// The reference as a process of its own: what the computation must read,
// in its order, in one snapshot.
int referenzLesen(fb::Connection& haupt, int jahr) {
    const Auswertungszeitraum z = Auswertungszeitraum::ganzesJahr(jahr);
    fb::Transaction t(haupt, {.readOnly = true, .snapshot = true});
    auto lesen = [&](const QString& sql, const std::vector<std::pair<QString, QDate>>& p) {
        fb::Statement s(haupt, t, sql);
        for (const auto& [name, wert] : p)
            s.set(name, wert);
        fb::ResultSet rs = s.query();
        int64_t n = 0;
        while (rs.next())
            ++n;
        return n;
    };
    lesen(FahrzeuglistenAbfrage{}.sql, {});
    lesen(
        QStringLiteral("SELECT KENNZEICHEN, KOSTEN, GUELTIG_DATUM FROM FIXKOSTEN WHERE "
                       "GUELTIG_DATUM >= :P1 AND GUELTIG_DATUM < :P2 ORDER BY KENNZEICHEN, "
                       "GUELTIG_DATUM, KOSTEN"),
        {{QStringLiteral("P1"), QDate(jahr, 1, 1)}, {QStringLiteral("P2"), QDate(jahr + 1, 1, 1)}});
    lesen(FuhrparkVarkostenSql(), {{QStringLiteral("P1"), z.ende()}});
    t.commit();
    return 0;
}

// fuhrpark-cli kosten --jahr on the demo fleet, text and --json, each pair
// beside the reference: the reads as a process, then the rewrite of the rows
// the command wrote.
void BM_KostenBefehlDemo(benchmark::State& state) {
    Demoflotte f(benchFahrzeuge());
    if (!f.bereit(state))
        return;
    const QString tabelle = QStringLiteral("FUHRPARKAUSWERTUNG");
    const QString jahr = QString::number(demojahr());
    Paarmessung text, json;
    for (auto _ : state) {
        for (int i = 0; i < benchPaare(); ++i) {
            const auto r = f.referenzAusfuehren({QStringLiteral("kosten"), jahr});
            if (r.rc != 0) {
                state.SkipWithError(qPrintable(QStringLiteral("Referenz: ") + r.fehler));
                return;
            }
            const Tabellenzeilen zeilen = zeilenLesen(f.privat, tabelle);
            const auto a = std::chrono::steady_clock::now();
            zeilenNeuSchreiben(f.privat, tabelle, zeilen);
            const double neuSchreiben = sekunden(std::chrono::steady_clock::now() - a);
            altversionenEntfernen(f.privat, tabelle);
            const double referenz = r.sekunden + neuSchreiben;
            for (const bool mitJson : {false, true}) {
                QStringList args{QStringLiteral("kosten"), QStringLiteral("--jahr"), jahr};
                if (mitJson)
                    args << QStringLiteral("--json");
                const auto lauf = f.befehlAusfuehren(args);
                if (lauf.rc != 0) {
                    state.SkipWithError(
                        qPrintable(QStringLiteral("fuhrpark-cli kosten: ") + lauf.fehler));
                    return;
                }
                altversionenEntfernen(f.privat, tabelle);
                (mitJson ? json : text).paar(lauf.sekunden, referenz, lauf.spitzenspeicherKb);
            }
        }
    }
    paareMelden(state, QStringLiteral("kosten --jahr %1").arg(jahr), text, 1.1, 150);
    paareMelden(state, QStringLiteral("kosten --jahr %1 --json").arg(jahr), json, 1.1, 150);
}

void registrieren() {
    const int n = benchFahrzeuge();
    benchmark::RegisterBenchmark("BM_VarkostenLesen", BM_VarkostenLesen)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FuhrparkkostenBerechnen", BM_FuhrparkkostenBerechnen)
        ->Arg(n)
        ->ArgName("fahrzeuge")
        ->Iterations(n <= 1000 ? 1 : 3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_KostenBefehl", BM_KostenBefehl)
        ->Arg(n)
        ->ArgName("fahrzeuge")
        ->Iterations(n <= 1000 ? 1 : 3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_KostenBefehlDemo", BM_KostenBefehlDemo)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registrieren();
    return referenzOderBenchmarks(
        argc, argv,
        [](const QString& art, fb::Connection& haupt, fb::Connection&, const QStringList& args) {
            return art == QLatin1String("kosten") ? referenzLesen(haupt, args.value(0).toInt()) : 2;
        });
}
