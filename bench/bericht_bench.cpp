// The two list reports of the demo fleet as "fuhrpark-cli bericht" makes
// them, PDF included, beside the work the database needs for the same data:
// "Termine" beside rebuilding the due-date list and reading TERMINE,
// "Fuhrparkkosten" beside the year's fleet cost computation and reading
// FUHRPARKAUSWERTUNG. Goals: within 1.5 times the reference and at most
// 200 MB for the command. Forced writes as delivered.

#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "costs/Fuhrparkkosten.h"
#include "duedates/Terminverwaltung.h"
#include "fb/Firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include "Benchdatenbanken.h"
#include "Demoflotte.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

double sekundenSeit(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every value of every row of the report's statement.
void tabelleLesen(fb::Connection& c, const QString& sql) {
    fb::Transaction t(c, {.readOnly = true});
    fb::Statement s(c, t, sql);
    fb::ResultSet rs = s.query();
    int64_t n = 0;
    while (rs.next())
        for (int i = 0; i < rs.columnCount(); ++i)
            n += rs.value(i).isNull() ? 0 : 1;
    benchmark::DoNotOptimize(n);
    rs.close();
    t.commit();
}

// The year the cost report covers: the last whole one.
int berichtsjahr() {
    return QDate::currentDate().year() - 1;
}

void BM_BerichtTermine(benchmark::State& state) {
    Benchdatenbanken& db = demoflotte(benchFahrzeuge());
    QTemporaryDir dir;
    // The reference does what the command does before its layout: the
    // list rebuilt as the due-date window builds it, then read.
    auto referenz = [&] {
        const auto start = std::chrono::steady_clock::now();
        StillerDialogdienst dialog;
        KeinFortschritt fortschritt;
        Terminverwaltung tv(dialog);
        tv.EinstellungenLaden(db.haupt, db.privat);
        tv.Stichtag = tv.Heute();
        tv.ZeitraumSetzen(Zeitraum::Jahr, tv.Stichtag);
        tv.VorwarnungenZeigen = true;
        tv.TermineAufbauen(db.haupt, db.privat, true, fortschritt);
        tabelleLesen(db.privat, QStringLiteral("SELECT * FROM TERMINE ORDER BY KENNZEICHEN ASC"));
        return sekundenSeit(start);
    };
    paareMessen(state, "bericht Termine", db, referenz,
                {QStringLiteral("bericht"), QStringLiteral("Termine"), QStringLiteral("--pdf"),
                 dir.filePath(QStringLiteral("Termine.pdf"))},
                {1.5, 200});
}

void BM_BerichtFuhrparkkosten(benchmark::State& state) {
    Benchdatenbanken& db = demoflotte(benchFahrzeuge());
    QTemporaryDir dir;
    const int jahr = berichtsjahr();
    auto referenz = [&] {
        const auto start = std::chrono::steady_clock::now();
        StillerDialogdienst dialog;
        KeinFortschritt fortschritt;
        const FuhrparkkostenErgebnis e = FuhrparkkostenBerechnen(
            db.haupt, db.privat, Auswertungszeitraum::ganzesJahr(jahr), {}, dialog, fortschritt);
        benchmark::DoNotOptimize(e.gesamtkostenFuhrpark);
        tabelleLesen(db.privat,
                     QStringLiteral("SELECT * FROM FUHRPARKAUSWERTUNG ORDER BY KENNZEICHEN ASC"));
        return sekundenSeit(start);
    };
    paareMessen(state, "bericht Fuhrparkkosten", db, referenz,
                {QStringLiteral("bericht"), QStringLiteral("Fuhrparkkosten"),
                 QStringLiteral("--jahr"), QString::number(jahr), QStringLiteral("--pdf"),
                 dir.filePath(QStringLiteral("Fuhrparkkosten.pdf"))},
                {1.5, 200});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (auto [name, f] : {std::pair{"BM_BerichtTermine", &BM_BerichtTermine},
                           std::pair{"BM_BerichtFuhrparkkosten", &BM_BerichtFuhrparkkosten}})
        benchmark::RegisterBenchmark(name, f)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    return benchmarksAusfuehren(argc, argv);
}
