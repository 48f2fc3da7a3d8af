// Rebuilding TERMINE beside what the database needs for the same work, on a
// generated fleet with all 50 slots active and filled and a fifth of the
// vehicles due: the daily case, where the stored list is still right, beside
// reading the vehicles, the appointment details and the stored list; and the
// rebuild of an emptied list beside the same reads plus writing every listed
// row through one prepared statement in one transaction (goal: 1.5 times,
// medians of interleaved pairs). Then fuhrpark-cli termine on the demo fleet
// in the daily case beside the reads it needs (plate, info, odometer and the
// 50 slots; the appointment details; the stored list) as a process of its
// own (goal 1.2 times). The fleet size is FUHRPARK_BENCH_FAHRZEUGE (10 000
// when unset); counting the vehicles due is shown beside the plain read.

#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "data/Datenbanken.h"
#include "duedates/Terminverwaltung.h"
#include "fb/Firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include "Benchdatenbanken.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Flotte : Benchdatenbanken {
    // Kept fleets are named by the day: the slots' dates count from today.
    explicit Flotte(int anzahl)
        : Benchdatenbanken(true, QStringLiteral("termine-%1-%2")
                                     .arg(anzahl)
                                     .arg(QDate::currentDate().toString(Qt::ISODate))) {}
    int gelistet = 0; // vehicles generated as due
};

QString datum(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Due vehicles get one to three slots due (some only within the pre-warning
// margins); every other slot lies beyond the margins. A plate order unlike
// the insertion order, as a fleet grows over the years.
void fuellen(Flotte& f, int anzahl) {
    const QDate heute = QDate::currentDate();
    std::mt19937 rng(4711 + anzahl);
    auto zahl = [&](int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(rng); };
    const char* staedte[] = {"B", "M", "HH", "K", "F", "S", "L", "D", "H", "N"};
    const char* typen[] = {"VW Golf 2.0 TDI",       "Skoda Octavia Combi", "BMW 320d Touring",
                           "Mercedes-Benz Vito",    "Opel Astra",          "Ford Transit Custom",
                           "Renault Zoe R135",      "Tesla Model 3",       "Audi A4 Avant",
                           "VW Caddy Cargo 2.0 TDI"};

    std::vector<int> reihenfolge(static_cast<size_t>(anzahl));
    for (int i = 0; i < anzahl; ++i)
        reihenfolge[static_cast<size_t>(i)] = i;
    std::shuffle(reihenfolge.begin(), reihenfolge.end(), rng);

    QStringList spalten{"KENNZEICHEN", "INFO",         "HERSTELLER",     "TYP",
                        "FARBE",       "KMSTAND",      "KAUFDATUM",      "STANDORT",
                        "GRUPPE",      "KOSTENSTELLE", "FAHRZEUG_AKTIV", "POOLFAHRZEUG"};
    const int ersteSlotspalte = static_cast<int>(spalten.size());
    for (int i = 1; i <= termine::kSlots; ++i)
        spalten << termine::Spaltenname(i);
    QStringList platzhalter;
    for (int i = 1; i <= spalten.size(); ++i)
        platzhalter << QStringLiteral(":P%1").arg(i);

    fb::Transaction t(f.haupt);
    fb::Statement s(f.haupt, t,
                    QStringLiteral("INSERT INTO STAMMDATEN (%1) VALUES (%2)")
                        .arg(spalten.join(", "), platzhalter.join(", ")));
    fb::Statement info(f.haupt, t,
                       QStringLiteral("INSERT INTO TERMININFO (KENNZEICHEN, TERMINNAME, "
                                      "TERMINWERT, TERMIN_VEREINBART, FREIFELD1) "
                                      "VALUES (:P1, :P2, :P3, :P4, :P5)"));
    for (int nr : reihenfolge) {
        const QString kennzeichen = QStringLiteral("%1-%2%3 %4")
                                        .arg(QLatin1String(staedte[nr % 10]))
                                        .arg(QChar(u'A' + (nr / 10) % 26))
                                        .arg(QChar(u'A' + (nr / 260) % 26))
                                        .arg(nr / 6760 + 1000 + nr % 10);
        const int km = zahl(1000, 250000);
        const bool faellig = nr % 5 == 0;
        s.set(0, kennzeichen);
        s.set(1, QString::fromLatin1(typen[nr % 10]) + QStringLiteral(" Nr. %1").arg(nr));
        s.set(2, QStringLiteral("Hersteller %1").arg(nr % 7));
        s.set(3, QString::fromLatin1(typen[nr % 10]));
        s.set(4, QStringLiteral("silber"));
        s.set(5, km);
        s.set(6, heute.addDays(-zahl(0, 3000)));
        s.set(7, QString::fromLatin1(staedte[nr % 10]));
        s.set(8, QStringLiteral("Gruppe %1").arg(nr % 4));
        s.set(9, QStringLiteral("KST %1").arg(100 + nr % 20));
        s.set(10, QStringLiteral("J"));
        s.set(11, nr % 3 == 0 ? QStringLiteral("J") : QStringLiteral("N"));
        std::vector<int> dueSlots;
        if (faellig)
            for (int k = zahl(1, 3); k > 0; --k)
                dueSlots.push_back(zahl(1, termine::kSlots));
        for (int slot = 1; slot <= termine::kSlots; ++slot) {
            const bool due = std::find(dueSlots.begin(), dueSlots.end(), slot) != dueSlots.end();
            QString wert;
            if (termine::IstKmSlot(slot))
                wert = QString::number(due ? km - zahl(-900, 20000) : km + zahl(1001, 60000));
            else
                wert = datum(due ? heute.addDays(zahl(-300, 29)) : heute.addDays(zahl(31, 1500)));
            s.set(ersteSlotspalte + slot - 1, wert);
            // Appointment details for half of the due slots, and a few that
            // belong to slots not due.
            if ((due && nr % 2 == 0) || (!due && slot == 27 && nr % 10 == 3)) {
                info.set(0, kennzeichen);
                info.set(1, termine::Spaltenname(slot));
                info.set(2, wert);
                info.set(3, nr % 4 == 0 ? datum(heute) : QString());
                info.set(4, QStringLiteral("Werkstatt"));
                info.execute();
            }
        }
        s.execute();
        if (faellig)
            ++f.gelistet;
    }
    t.commit();
    f.haupt.execute(QStringLiteral("UPDATE SYSTEM SET ANZAHL_SICHTBARER_KM_TERMINE = 25, "
                                   "ANZAHL_SICHTBARER_DATUM_TERMINE = 25"));
}

Flotte& flotte(int anzahl) {
    static std::map<int, std::unique_ptr<Flotte>> flotten;
    auto& f = flotten[anzahl];
    if (!f) {
        f = std::make_unique<Flotte>(anzahl);
        if (f->wiederverwendet) {
            f->gelistet = f->erinnern(QStringLiteral("gelistet")).toInt();
            return *f;
        }
        const auto start = std::chrono::steady_clock::now();
        fuellen(*f, anzahl);
        f->merken(QStringLiteral("gelistet"), QString::number(f->gelistet));
        f->merken(QStringLiteral("fertig"), QStringLiteral("1"));
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "Flotte mit %d Fahrzeugen erzeugt in %.1f s\n", anzahl, s);
    }
    return *f;
}

// Seconds per iteration of the plain read, per fleet size, for the ratios.
std::map<int, double>& lesezeit() {
    static std::map<int, double> m;
    return m;
}

double sekundenJeLauf(const benchmark::State& state, std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count() / static_cast<double>(state.iterations());
}

void BM_StammdatenLesen(benchmark::State& state) {
    const int anzahl = static_cast<int>(state.range(0));
    Flotte& f = flotte(anzahl);
    std::chrono::steady_clock::duration gesamt{};
    int zeilen = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fb::Transaction t(f.haupt, {.readOnly = true});
        fb::Statement s(f.haupt, t, QStringLiteral("SELECT * FROM STAMMDATEN"));
        fb::ResultSet rs = s.query();
        zeilen = 0;
        while (rs.next())
            ++zeilen;
        gesamt += std::chrono::steady_clock::now() - start;
    }
    lesezeit()[anzahl] = sekundenJeLauf(state, gesamt);
    state.counters["zeilen"] = zeilen;
}

int stammdatenLesen(Flotte& f) {
    fb::Transaction t(f.haupt, {.readOnly = true});
    fb::Statement s(f.haupt, t, QStringLiteral("SELECT * FROM STAMMDATEN"));
    fb::ResultSet rs = s.query();
    int zeilen = 0;
    while (rs.next())
        ++zeilen;
    return zeilen;
}

double sekunden(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// What the rebuild has to read: the listed columns of every vehicle, the
// appointment details and the stored list with its row keys.
void aufbauLesen(Flotte& f) {
    QStringList spalten{QStringLiteral("KENNZEICHEN"), QStringLiteral("INFO"),
                        QStringLiteral("KMSTAND")};
    for (int i = 1; i <= termine::kSlots; ++i)
        spalten << termine::Spaltenname(i);
    for (auto [c, sql] :
         {std::pair{&f.haupt, QStringLiteral("SELECT %1 FROM STAMMDATEN").arg(spalten.join(", "))},
          std::pair{&f.haupt, QStringLiteral("SELECT KENNZEICHEN, TERMINNAME, TERMIN_VEREINBART "
                                             "FROM TERMININFO")},
          std::pair{&f.privat, QStringLiteral("SELECT RDB$DB_KEY, T.* FROM TERMINE T")}}) {
        fb::Transaction t(*c, {.readOnly = true});
        fb::Statement s(*c, t, sql);
        fb::ResultSet rs = s.query();
        while (rs.next()) {
        }
        t.commit();
    }
}

// Equal work on both sides: in the daily case the rebuild writes nothing and
// the reference only reads; after the list was emptied the rebuild writes
// every listed row and so does the reference.
void BM_TermineAufbauen(benchmark::State& state) {
    const int anzahl = static_cast<int>(state.range(0));
    Flotte& f = flotte(anzahl);
    StillerDialogdienst dlg;
    KeinFortschritt fortschritt;
    Terminverwaltung tv(dlg);
    tv.EinstellungenLaden(f.haupt, f.privat);
    int gelistet = tv.TermineAufbauen(f.haupt, f.privat, true, fortschritt);
    const Tabellenzeilen zeilen = zeilenLesen(f.privat, QStringLiteral("TERMINE"));
    const Tabellenzeilen leer{zeilen.spalten, {}};
    Paarmessung taeglich, neu;
    using Uhr = std::chrono::steady_clock;
    for (auto _ : state) {
        for (int i = 0; i < benchPaare(); ++i) {
            // The daily case.
            auto a = Uhr::now();
            aufbauLesen(f);
            auto b = Uhr::now();
            gelistet = tv.TermineAufbauen(f.haupt, f.privat, true, fortschritt);
            auto c = Uhr::now();
            taeglich.paar(sekunden(c - b), sekunden(b - a));
            // An emptied list: every row written on both sides.
            zeilenNeuSchreiben(f.privat, QStringLiteral("TERMINE"), leer);
            altversionenEntfernen(f.privat, QStringLiteral("TERMINE"));
            a = Uhr::now();
            aufbauLesen(f);
            zeilenNeuSchreiben(f.privat, QStringLiteral("TERMINE"), zeilen);
            b = Uhr::now();
            zeilenNeuSchreiben(f.privat, QStringLiteral("TERMINE"), leer);
            altversionenEntfernen(f.privat, QStringLiteral("TERMINE"));
            const auto b2 = Uhr::now();
            gelistet = tv.TermineAufbauen(f.haupt, f.privat, true, fortschritt);
            c = Uhr::now();
            altversionenEntfernen(f.privat, QStringLiteral("TERMINE"));
            neu.paar(sekunden(c - b2), sekunden(b - a));
        }
    }
    if (gelistet != f.gelistet || !dlg.meldungen.isEmpty())
        state.SkipWithError("unerwartetes Ergebnis");
    state.counters["gelistet"] = gelistet;
    paareMelden(state, QStringLiteral("TermineAufbauen, Liste unverändert"), taeglich, 1.5);
    paareMelden(state, QStringLiteral("TermineAufbauen, Liste geleert"), neu, 1.5);
}

// What termine reads, as a process of its own: the settings, the vehicles'
// plate, info, odometer and 50 slots, the appointment details and the
// stored list in its order.
int termineReferenz(fb::Connection& haupt, fb::Connection& privat) {
    QStringList spalten{QStringLiteral("KENNZEICHEN"), QStringLiteral("INFO"),
                        QStringLiteral("KMSTAND")};
    for (int i = 1; i <= termine::kSlots; ++i)
        spalten << termine::Spaltenname(i);
    for (auto [c, sql] :
         {std::pair{&haupt, QStringLiteral("SELECT %1 FROM STAMMDATEN").arg(spalten.join(", "))},
          std::pair{&haupt, QStringLiteral("SELECT KENNZEICHEN, TERMINNAME, TERMIN_VEREINBART "
                                           "FROM TERMININFO")},
          std::pair{&privat, QStringLiteral("SELECT * FROM TERMINE ORDER BY KENNZEICHEN ASC")}}) {
        fb::Transaction t(*c, {.readOnly = true});
        fb::Statement s(*c, t, sql);
        fb::ResultSet rs = s.query();
        while (rs.next()) {
        }
        t.commit();
    }
    return 0;
}

// fuhrpark-cli termine on the demo fleet, the list as the day left it.
void BM_TermineBefehlDemo(benchmark::State& state) {
    Demoflotte f(benchFahrzeuge());
    if (!f.bereit(state, {"termine"}))
        return;
    Paarmessung p;
    for (auto _ : state) {
        for (int i = 0; i < benchPaare(); ++i) {
            const auto r = f.referenzAusfuehren({QStringLiteral("termine")});
            const auto l = f.befehlAusfuehren({QStringLiteral("termine")});
            if (r.rc != 0 || l.rc != 0) {
                state.SkipWithError(qPrintable(r.fehler + l.fehler));
                return;
            }
            p.paar(l.sekunden, r.sekunden, l.spitzenspeicherKb);
        }
    }
    paareMelden(state, QStringLiteral("termine, Liste unverändert"), p, 1.2);
}

// The command a user runs, output included, as delivered: fuhrpark-cli
// termine on the fleet, its listing read through a pipe, beside the same
// reference as the rebuild. Also the largest resident size of the command.
// The list the command finds is the one of the day, as when it runs daily;
// the same again after the list was emptied, so that every row is written
// ("leer").
void BM_TermineBefehl(benchmark::State& state) {
    const int anzahl = static_cast<int>(state.range(0));
    Flotte& f = flotte(anzahl);
    const Tabellenzeilen zeilen = zeilenLesen(f.privat, QStringLiteral("TERMINE"));
    Bestzeiten best, leer;
    Benchdatenbanken::Befehlslauf lauf;
    for (auto _ : state) {
        using Uhr = std::chrono::steady_clock;
        const auto a = Uhr::now();
        benchmark::DoNotOptimize(stammdatenLesen(f));
        zeilenNeuSchreiben(f.privat, QStringLiteral("TERMINE"), zeilen);
        const auto b = Uhr::now();
        altversionenEntfernen(f.privat, QStringLiteral("TERMINE"));
        lauf = f.befehlAusfuehren({QStringLiteral("termine")});
        if (lauf.rc != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("fuhrpark-cli termine: ") + lauf.fehler));
            return;
        }
        state.SetIterationTime(lauf.sekunden);
        best.laufen(lauf.sekunden, sekunden(b - a));

        f.privat.execute(QStringLiteral("DELETE FROM TERMINE"));
        altversionenEntfernen(f.privat, QStringLiteral("TERMINE"));
        const Benchdatenbanken::Befehlslauf alles = f.befehlAusfuehren({QStringLiteral("termine")});
        if (alles.rc != 0) {
            state.SkipWithError(
                qPrintable(QStringLiteral("fuhrpark-cli termine: ") + alles.fehler));
            return;
        }
        leer.laufen(alles.sekunden, sekunden(b - a));
    }
    befehlslaufMelden(state, best, lauf);
    state.counters["befehl_leer_s"] = leer.rechnen;
    state.counters["verhaeltnis_leer"] = leer.verhaeltnis();
}

void BM_FaelligeFahrzeugeZaehlen(benchmark::State& state) {
    const int anzahl = static_cast<int>(state.range(0));
    Flotte& f = flotte(anzahl);
    StillerDialogdienst dlg;
    Terminverwaltung tv(dlg);
    tv.EinstellungenLaden(f.haupt, f.privat);
    std::chrono::steady_clock::duration gesamt{};
    int gelistet = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        gelistet = tv.FaelligeFahrzeugeZaehlen(f.haupt, true);
        gesamt += std::chrono::steady_clock::now() - start;
    }
    if (gelistet != f.gelistet || !dlg.meldungen.isEmpty())
        state.SkipWithError("unerwartetes Ergebnis");
    state.counters["gelistet"] = gelistet;
    if (const auto it = lesezeit().find(anzahl); it != lesezeit().end())
        state.counters["x_lesen"] = sekundenJeLauf(state, gesamt) / it->second;
}

// Interleaved by size so that each fleet is generated once and read before
// the rebuild is compared with it.
void registrieren() {
    for (int n : {benchFahrzeuge()}) {
        const int laeufe = n >= 100000 ? 3 : n <= 1000 ? 1 : 10;
        benchmark::RegisterBenchmark("BM_StammdatenLesen", BM_StammdatenLesen)
            ->Arg(n)
            ->Iterations(laeufe)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_TermineAufbauen", BM_TermineAufbauen)
            ->Arg(n)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_TermineBefehlDemo", BM_TermineBefehlDemo)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        if (n >= 10000)
            benchmark::RegisterBenchmark("BM_TermineBefehl", BM_TermineBefehl)
                ->Arg(n)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        benchmark::RegisterBenchmark("BM_FaelligeFahrzeugeZaehlen", BM_FaelligeFahrzeugeZaehlen)
            ->Arg(n)
            ->Iterations(laeufe)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registrieren();
    return referenzOderBenchmarks(
        argc, argv,
        [](const QString& art, fb::Connection& haupt, fb::Connection& privat, const QStringList&) {
            return art == QLatin1String("termine") ? termineReferenz(haupt, privat) : 2;
        });
}
