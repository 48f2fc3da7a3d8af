// The "Termine" report of a demo fleet of 10 000 vehicles as a PDF: the
// due-date list is rebuilt once, then the job (read the work table, declare
// the variables), the layout and the PDF are measured, beside the time
// Firebird needs to merely read the work table. Forced writes as delivered.

#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "duedates/Terminverwaltung.h"
#include "reports/Berichtsausgabe.h"
#include "reports/Berichtsrenderer.h"
#include "reports/Berichtstexte.h"
#include "vehicles/DemoFuhrpark.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "Benchdatenbanken.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Built without a name, so the fleet lives in the temporary folder and is generated anew in each
// run of the program.
struct Flotte : Benchdatenbanken {
    int gelistet = 0;
};

// There is one fleet for the whole program: the first call fixes its size and later values of
// anzahl are ignored. That fits as long as registrieren() passes the same n to each benchmark.
Flotte& flotte(int anzahl) {
    static std::unique_ptr<Flotte> f;
    if (!f) {
        f = std::make_unique<Flotte>();
        const auto start = std::chrono::steady_clock::now();
        DemoOptionen optionen;
        optionen.fahrzeuge = anzahl;
        optionen.seed = 7;
        DemoFuhrparkAnlegen(f->haupt, optionen);
        StillerDialogdienst dlg;
        KeinFortschritt fortschritt;
        Terminverwaltung tv(dlg);
        tv.EinstellungenLaden(f->haupt, f->privat);
        tv.Stichtag = tv.Heute();
        // The period is derived from the reference date, so that date must be set first. The list
        // built below is what BM_TermineLesen reads from the private database.
        tv.ZeitraumSetzen(Zeitraum::Jahr, tv.Stichtag);
        f->gelistet = tv.TermineAufbauen(f->haupt, f->privat, true, fortschritt);
        std::fprintf(
            stderr, "Demo-Fuhrpark mit %d Fahrzeugen, %d in der Terminliste, in %.1f s\n", anzahl,
            f->gelistet,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return *f;
}

void BM_TermineLesen(benchmark::State& state) {
    Flotte& f = flotte(static_cast<int>(state.range(0)));
    int zeilen = 0;
    for (auto _ : state) {
        fb::Transaction t(f.privat, {.readOnly = true});
        fb::Statement s(f.privat, t, QStringLiteral("SELECT * FROM TERMINE ORDER BY KENNZEICHEN"));
        fb::ResultSet rs = s.query();
        // Reset in each iteration, so the counter shows the rows of one pass and not the sum of
        // all.
        zeilen = 0;
        while (rs.next())
            ++zeilen;
    }
    state.counters["zeilen"] = zeilen;
}

// The steps build on each other: Setzen includes Job, and Pdf includes both. The cost of the
// layout alone is the difference between the Setzen and Job times.
enum class Schritt { Job, Setzen, Pdf };

// One body serves the three steps; what lies beyond step S is dropped at compile time, so no check
// runs inside the timed loop. Fleet, captions and report order are prepared before the loop and
// not timed.
template <Schritt S> void BM_TermineBericht(benchmark::State& state) {
    Flotte& f = flotte(static_cast<int>(state.range(0)));
    KeineBerichtsausgabe ausgabe;
    Berichtsdienst dienst(f.haupt, f.privat, ausgabe);
    Berichtsangaben angaben;
    angaben.programmstart = QDate::currentDate();
    systembeschriftungenLesen(f.haupt, angaben);
    const Berichtsauftrag auftrag = auftragFuerArt(*berichtsart(6), 0, false, {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Termine.pdf"));
    // Stays 0 for the Job step, which does not get as far as the layout.
    size_t seiten = 0;
    for (auto _ : state) {
        const Berichtsjob job = dienst.jobVorbereiten(auftrag, angaben);
        if constexpr (S == Schritt::Job)
            continue;
        const Berichtsdokument dok = job.setzen();
        seiten = dok.seiten.size();
        if constexpr (S == Schritt::Pdf) {
            QString fehler;
            if (!rendererErzeugen(Berichtsformat::Pdf)->schreiben(dok, pdf, &fehler))
                state.SkipWithError(fehler.toStdString().c_str());
        }
    }
    state.counters["seiten"] = static_cast<double>(seiten);
    state.counters["fahrzeuge_gelistet"] = f.gelistet;
    // Each iteration writes to the same path, so this is the size of the last PDF. It must be read
    // before dir goes out of scope and removes the file.
    if (S == Schritt::Pdf)
        state.counters["pdf_mb"] = static_cast<double>(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
}

// The iteration counts are fixed because a single pass is long. Real time is reported, since CPU
// time would leave out waiting for the disk.
void registrieren() {
    const int n = 10000;
    benchmark::RegisterBenchmark("BM_TermineLesen", BM_TermineLesen)
        ->Arg(n)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_TermineBericht_Job", BM_TermineBericht<Schritt::Job>)
        ->Arg(n)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_TermineBericht_Setzen", BM_TermineBericht<Schritt::Setzen>)
        ->Arg(n)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_TermineBericht_Pdf", BM_TermineBericht<Schritt::Pdf>)
        ->Arg(n)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform when the application object is constructed, so this has to come
    // first. A platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes Qt's own options out of argv, so the benchmark library does not reject them as
    // unknown.
    QGuiApplication app(argc, argv);
    registrieren();
    return benchmarksAusfuehren(argc, argv);
}
