// Opening the due-date window and the fleet cost window on the demo fleet,
// offscreen, as a user opens them, beside the command that does the same
// work as a process of its own: termine for the due-date window (goal 1.05
// times), kosten --jahr for the fleet cost window (goal 1.1 times, and its
// frame painted within 0.2 s); and the disposition window unfiltered, beside
// the plain read of its bookings (goal 1.5 times, and open within 1 s).
// Medians of interleaved pairs; the fleet size is FUHRPARK_BENCH_FAHRZEUGE
// (10 000 when unset). The windows run in this process: the peak memory
// printed beside a command is the command's, beside the disposition window
// this process's own while the window opened.

#include "assembly/Regeln.h"
#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "common/Feldpositionen.h"
#include "costs/gui/FuhrparkKostenFormular.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Verbindungen.h"
#include "disposition/Dispositionsgrafik.h"
#include "disposition/gui/DispositionsFormular.h"
#include "disposition/gui/GanttDiagramm.h"
#include "duedates/Terminverwaltung.h"
#include "duedates/gui/TerminverwaltungsFormular.h"
#include "ui/Fensterdienste.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>

#include "Benchdatenbanken.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The services of the program over a local installation of the fleet.
struct Programm {
    QTemporaryDir installation;
    StillerDialogdienst dialoge;
    KeinFortschritt fortschritt;
    std::unique_ptr<TDataModuleFuhrpark> dm;
    std::unique_ptr<Feldpositionen> layouts;
    std::unique_ptr<Terminverwaltung> termine;
    std::unique_ptr<Fensterdienste> dienste;
    QString fehler;

    explicit Programm(const Benchdatenbanken& f) {
        if (!f.installationAnlegen(installation.path(), &fehler))
            return;
        dm = std::make_unique<TDataModuleFuhrpark>(dialoge);
        RegelnAnhaengen(*dm);
        StartFehler s;
        Startorte orte;
        orte.oeffentlich = installation.path() + QLatin1Char('/');
        orte.programmverzeichnis = orte.oeffentlich;
        if (!dm->DataModuleCreate(orte, &s)) {
            fehler = s.ursache;
            return;
        }
        layouts = std::make_unique<Feldpositionen>(dm->ZQueryVar, dm->ZConPrv());
        termine = std::make_unique<Terminverwaltung>(dialoge);
        termine->EinstellungenLaden(dm->ZConMain(), dm->ZConPrv());
        dienste = std::make_unique<Fensterdienste>(
            Fensterdienste{*dm, dialoge, fortschritt, *layouts, *termine, nullptr});
    }
    ~Programm() {
        dienste.reset();
        termine.reset();
        layouts.reset();
        dm.reset();
    }
};

// Runs the event loop until bedingung holds (at most a few minutes).
template <typename B> void warten(B bedingung) {
    QElapsedTimer uhr;
    uhr.start();
    while (!bedingung() && uhr.elapsed() < 300'000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The first paint of any part of a window, in ms since the clock started.
class Malprotokoll : public QObject {
public:
    Malprotokoll(QWidget* fenster, const QElapsedTimer& uhr) : fenster_(fenster), uhr_(uhr) {
        qApp->installEventFilter(this);
    }
    ~Malprotokoll() override { qApp->removeEventFilter(this); }
    qint64 ersteMalMs = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && ersteMalMs < 0) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w->window() == fenster_)
                ersteMalMs = uhr_.elapsed();
        }
        return false;
    }

private:
    QWidget* fenster_;
    const QElapsedTimer& uhr_;
};

// One interleaved pair: the command as a whole process, then the window in
// a program of its own on the same databases, timed by fensterZeit. False
// (with the benchmark skipped) when either side cannot run.
bool fensterPaar(benchmark::State& state, Demoflotte& f, const QStringList& befehlsangaben,
                 Paarmessung& p, const std::function<double(Programm&)>& fensterZeit) {
    const auto befehl = f.befehlAusfuehren(befehlsangaben);
    if (befehl.rc != 0) {
        state.SkipWithError(qPrintable(befehl.fehler));
        return false;
    }
    f.trennen();
    double sekunden = 0;
    {
        Programm prog(f);
        if (!prog.fehler.isEmpty()) {
            state.SkipWithError(qPrintable(prog.fehler));
            return false;
        }
        sekunden = fensterZeit(prog);
    }
    f.verbinden();
    p.paar(sekunden, befehl.sekunden, befehl.spitzenspeicherKb);
    return true;
}

// Showing the due-date window until its rebuilt list is open and painted,
// beside fuhrpark-cli termine; the list as the day left it (the daily case).
void BM_TerminfensterOeffnen(benchmark::State& state) {
    Demoflotte f(benchFahrzeuge());
    if (!f.bereit(state, {"termine"}))
        return;
    Paarmessung p;
    for (auto _ : state) {
        for (int i = 0; i < benchPaare(); ++i) {
            const bool ok =
                fensterPaar(state, f, {QStringLiteral("termine")}, p, [](Programm& prog) {
                    // From creating the window, as a running program opens it.
                    QElapsedTimer uhr;
                    uhr.start();
                    auto fenster = std::make_unique<TTerminverwaltungsFormular>(*prog.dienste);
                    fenster->show();
                    Dataset& ds = prog.dm->ZQueryTerminePrv;
                    warten([&] { return ds.istOffen() && fenster->statusBar()->isVisible(); });
                    QApplication::processEvents();
                    const double sekunden = static_cast<double>(uhr.nsecsElapsed()) / 1e9;
                    fenster->close();
                    return sekunden;
                });
            if (!ok)
                return;
        }
    }
    // Here the window is the measured side and the command the reference.
    paareMelden(state, QStringLiteral("Terminfenster öffnen (gegen termine)"), p, 1.05);
}

// Showing the fleet cost window until its result is shown, beside
// fuhrpark-cli kosten for the year the window opens with; and when its frame
// was first painted.
void BM_FuhrparkkostenfensterOeffnen(benchmark::State& state) {
    Demoflotte f(benchFahrzeuge());
    if (!f.bereit(state))
        return;
    const QString jahr = QString::number(QDate::currentDate().year());
    Paarmessung p;
    std::vector<double> rahmen;
    for (auto _ : state) {
        for (int i = 0; i < benchPaare(); ++i) {
            const bool ok = fensterPaar(
                state, f, {QStringLiteral("kosten"), QStringLiteral("--jahr"), jahr}, p,
                [&rahmen](Programm& prog) {
                    QElapsedTimer uhr;
                    auto fenster = std::make_unique<TFuhrparkKostenFormular>(*prog.dienste);
                    fenster->resize(1100, 720);
                    Malprotokoll malen(fenster.get(), uhr);
                    uhr.start();
                    fenster->show();
                    warten([&] { return fenster->ergebnis().has_value(); });
                    QApplication::processEvents();
                    const double sekunden = static_cast<double>(uhr.nsecsElapsed()) / 1e9;
                    rahmen.push_back(static_cast<double>(malen.ersteMalMs) / 1000.0);
                    fenster->close();
                    return sekunden;
                });
            if (!ok)
                return;
        }
    }
    paareMelden(state,
                QStringLiteral("Fuhrparkkostenfenster öffnen (gegen kosten --jahr %1)").arg(jahr),
                p, 1.1);
    std::sort(rahmen.begin(), rahmen.end());
    const double r = rahmen.empty() ? 0 : rahmen[rahmen.size() / 2];
    std::fprintf(stdout, "Fuhrparkkostenfenster: erster Rahmen nach %.3f s (Ziel ≤ 0.200 s)%s\n", r,
                 r > 0.2 || r < 0 ? " verfehlt" : "");
    state.counters["rahmen_s"] = r;
}

// The peak resident size of this process, reset beforehand by zurueck; 0
// where the system does not tell it.
long eigenerSpitzenspeicherKb(bool zurueck = false) {
    if (zurueck) {
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly))
            f.write("5");
        return 0;
    }
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith("VmHWM:"))
            return zeile.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The disposition window opened through the menu, unfiltered, until its chart
// has counted every booking and painted the rows and days in view (the
// bookings outside those days may follow), beside the plain read of what it shows: the joined
// statement of the bookings read row by row with every value taken. Each
// side in a program of its own on the same databases.
void BM_DispositionsfensterOeffnen(benchmark::State& state) {
    Demoflotte f(benchFahrzeuge());
    if (!f.bereit(state))
        return;
    f.trennen();
    Paarmessung p;
    int buchungen = 0;
    QString status;
    double komplett = 0;   // every booking among the bars (last run)
    int gemaltImBlick = 0; // bars painted at the first paint (last run)
    for (auto _ : state) {
        for (int i = 0; i < benchPaare(); ++i) {
            double referenz = 0;
            {
                Programm prog(f);
                if (!prog.fehler.isEmpty()) {
                    state.SkipWithError(qPrintable(prog.fehler));
                    return;
                }
                QElapsedTimer uhr;
                uhr.start();
                fb::Connection& c = prog.dm->ZConMain();
                fb::Transaction t(c, {.readOnly = true});
                fb::Statement s(c, t, GrafikBuchungsanweisung(Grafikabfrage{}).first);
                fb::ResultSet rs = s.query();
                int n = 0;
                while (rs.next()) {
                    for (int spalte = 0; spalte < rs.columnCount(); ++spalte)
                        benchmark::DoNotOptimize(rs.value(spalte));
                    ++n;
                }
                t.commit();
                referenz = static_cast<double>(uhr.nsecsElapsed()) / 1e9;
                buchungen = n;
            }
            Programm prog(f);
            if (!prog.fehler.isEmpty()) {
                state.SkipWithError(qPrintable(prog.fehler));
                return;
            }
            eigenerSpitzenspeicherKb(true);
            QElapsedTimer uhr;
            uhr.start();
            auto fenster = std::make_unique<TDispositionsFormular>(*prog.dienste);
            fenster->resize(1280, 800);
            auto* statuszeile = fenster->findChild<QLabel*>(QStringLiteral("PanStatus"));
            auto* chart = fenster->findChild<GanttDiagramm*>();
            // Open means: the status line counts the bookings and the chart
            // has painted the rows and days in view after that. Bookings
            // outside the days in view may still be arriving.
            double sekunden = 0;
            QString statusBeimMalen;
            QObject::connect(chart, &GanttDiagramm::gemaltWorden, chart, [&] {
                if (sekunden == 0 && !statuszeile->text().isEmpty()) {
                    sekunden = static_cast<double>(uhr.nsecsElapsed()) / 1e9;
                    statusBeimMalen = statuszeile->text();
                    gemaltImBlick = chart->gemalt().balken;
                }
            });
            fenster->zeigen(false);
            warten([&] { return sekunden > 0; });
            p.paar(sekunden, referenz, eigenerSpitzenspeicherKb());
            // Every booking has arrived: the count shown at the first paint
            // was right and each counted booking is a bar once.
            warten([&] { return chart->grafik().ausstehend == 0; });
            komplett = static_cast<double>(uhr.nsecsElapsed()) / 1e9;
            status = statuszeile->text();
            if (status != statusBeimMalen || status != chart->grafik().statuszeile() ||
                chart->grafik().ausstehend != 0) {
                state.SkipWithError(qPrintable(QStringLiteral("Dispositionsfenster: ") +
                                               statusBeimMalen + QStringLiteral(" / ") + status));
                return;
            }
            if (!prog.dialoge.meldungen.isEmpty()) {
                state.SkipWithError(qPrintable(QStringLiteral("Dispositionsfenster: ") +
                                               prog.dialoge.meldungen.join(QLatin1Char(' '))));
                return;
            }
            fenster->close();
        }
    }
    f.verbinden();
    paareMelden(state, QStringLiteral("Dispositionsfenster öffnen (gegen Lesen der Buchungen)"), p,
                1.5);
    const double m = p.medianMessung();
    std::fprintf(stdout,
                 "Dispositionsfenster: %s bei %d gelesenen Buchungen, offen nach %.3f s "
                 "(Ziel ≤ 1.000 s)%s; %d Balken im Blick gemalt, alle Buchungen da nach "
                 "%.3f s\n",
                 qPrintable(status), buchungen, m, m > 1.0 ? " verfehlt" : "", gemaltImBlick,
                 komplett);
    state.counters["buchungen"] = buchungen;
    state.counters["offen_s"] = m;
    state.counters["komplett_s"] = komplett;
}

BENCHMARK(BM_TerminfensterOeffnen)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuhrparkkostenfensterOeffnen)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispositionsfensterOeffnen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchmarksAusfuehren(argc, argv);
}
