// The booking chart with 1 000 active pool vehicles and 20 000 bookings in
// the period shown (a month, twenty bookings a vehicle, every other one of
// another workstation): reading the chart's bookings and vehicles from the
// database, building the rows and bars, painting one screen of the chart
// (the chart's area of the window at 1280x800) into an image with 20 and 50
// rows visible, at the top and scrolled to the middle, and hit-testing a
// point.

#include "disposition/Dispositionsdaten.h"
#include "disposition/Dispositionsgrafik.h"
#include "disposition/gui/GanttDiagramm.h"
#include "fb/Firebird.h"

#include "Benchdatenbanken.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kFahrzeuge = 1000;
constexpr int kBuchungenJeFahrzeug = 20;
const QDate kErsterTag(2030, 5, 1);
const QDate kLetzterTag(2030, 5, 31);
const QSize kBildschirm(988, 741); // the chart's area in the window at 1280x800

// Four padded digits cover the 1000 vehicles and make the plates sort as text in the order they
// are generated.
QString kennzeichen(int i) {
    return QStringLiteral("B-DP %1").arg(i, 4, 10, QLatin1Char('0'));
}

// Bookings ordered by plate, as the joined statement reads them: each
// vehicle's month cut into twenty slots of 1 to 30 hours.
std::vector<GrafikBuchung> buchungenErzeugen() {
    // The fixed seed gives the same bookings in each run, so times stay comparable.
    std::mt19937 rng(4711);
    std::vector<GrafikBuchung> b;
    b.reserve(kFahrzeuge * kBuchungenJeFahrzeug);
    const QDateTime beginn = DatumMitUhrzeit(kErsterTag, QTime(0, 0));
    // Whole hours: 744 / 20 gives 37. The last slot starts at hour 703 and ends at hour 740,
    // inside the 744 hours of the month.
    const int slotStunden = 31 * 24 / kBuchungenJeFahrzeug;
    for (int f = 0; f < kFahrzeuge; ++f)
        for (int n = 0; n < kBuchungenJeFahrzeug; ++n) {
            const QDateTime von = beginn.addSecs(3600LL * (n * slotStunden) +
                                                 60LL * std::uniform_int_distribution(0, 59)(rng));
            // At most 36 hours, or 2160 minutes. With a start up to 59 minutes into the slot, a
            // booking ends no later than 36:59 after the slot begins, so bookings of one vehicle
            // do not overlap. The start is drawn in its own statement before this, which fixes the
            // order of the random numbers.
            const QDateTime bis =
                von.addSecs(60LL * std::uniform_int_distribution(1, (slotStunden - 1) * 60)(rng));
            // Even slots belong to "BENCH", the workstation named in optionen(), and odd ones to
            // another, ten of each per vehicle.
            b.push_back({kennzeichen(f), von, bis,
                         n % 2 ? QStringLiteral("ANDERER") : QStringLiteral("BENCH"),
                         QStringLiteral("Fahrzeug %1").arg(f), true});
        }
    return b;
}

// Uses the same plates in the same order as the bookings, so each vehicle has its twenty bookings.
std::vector<GrafikFahrzeug> fahrzeugeErzeugen() {
    std::vector<GrafikFahrzeug> v;
    for (int f = 0; f < kFahrzeuge; ++f)
        v.push_back({kennzeichen(f), QStringLiteral("Fahrzeug %1").arg(f), true, true});
    return v;
}

Grafikoptionen optionen() {
    Grafikoptionen o;
    o.ersterTag = kErsterTag;
    o.letzterTag = kLetzterTag;
    // A fixed current time inside the period keeps the result independent of the day the benchmark
    // runs.
    o.jetzt = QDateTime(kErsterTag, QTime(8, 0));
    o.arbeitsplatzname = QStringLiteral("BENCH");
    return o;
}

// Generated on the first call and shared from then on, so the model, the chart and the database
// hold the same bookings.
const std::vector<GrafikBuchung>& buchungen() {
    static const std::vector<GrafikBuchung> b = buchungenErzeugen();
    return b;
}

void BM_ModellAufbauen(benchmark::State& state) {
    const std::vector<GrafikFahrzeug> fahrzeuge = fahrzeugeErzeugen();
    int balken = 0;
    for (auto _ : state) {
        const Dispositionsgrafik g = GrafikAufbauen(buchungen(), fahrzeuge, optionen());
        balken = static_cast<int>(g.balken.size());
        // Keeps the compiler from dropping a model that nobody else looks at.
        benchmark::DoNotOptimize(g.balken.data());
    }
    state.counters["balken"] = balken;
}
BENCHMARK(BM_ModellAufbauen)->Unit(benchmark::kMillisecond);

// Paints one screen: arg 0 the visible rows, arg 1 the first row.
void BM_BildschirmZeichnen(benchmark::State& state) {
    GanttDiagramm chart;
    chart.resize(kBildschirm);
    chart.setGrafik(GrafikAufbauen(buchungen(), fahrzeugeErzeugen(), optionen()));
    // The end is midnight after the last day, so 31 May is shown in full.
    chart.setZeitraum(DatumMitUhrzeit(kErsterTag, QTime(0, 0)),
                      DatumMitUhrzeit(kLetzterTag.addDays(1), QTime(0, 0)));
    chart.setSichtbareZeilen(static_cast<int>(state.range(0)));
    chart.setErsteZeile(static_cast<double>(state.range(1)));
    // Allocated once and painted over in each iteration, so the allocation is not timed.
    // Premultiplied ARGB is a format Qt's raster painter handles fast.
    QImage bild(kBildschirm, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The painter is created and ended in each iteration, so finishing the drawing is part of
        // the time. The chart is painted directly, without a window or paint event.
        QPainter p(&bild);
        chart.zeichnen(p, kBildschirm);
    }
}
// Row 500 is the middle of the 1000 vehicles; the two pairs with 50 rows differ only in the scroll
// position.
BENCHMARK(BM_BildschirmZeichnen)
    ->Args({20, 0})
    ->Args({50, 0})
    ->Args({50, 500})
    ->ArgNames({"zeilen", "erste"})
    ->Unit(benchmark::kMillisecond);

void BM_Trefferpruefung(benchmark::State& state) {
    GanttDiagramm chart;
    chart.resize(kBildschirm);
    chart.setGrafik(GrafikAufbauen(buchungen(), fahrzeugeErzeugen(), optionen()));
    chart.setZeitraum(DatumMitUhrzeit(kErsterTag, QTime(0, 0)),
                      DatumMitUhrzeit(kLetzterTag.addDays(1), QTime(0, 0)));
    chart.setSichtbareZeilen(50);
    chart.setErsteZeile(500);
    // The view is taken once before the loop, so what is timed is the search for a bar and not the
    // working out of the geometry.
    const Ganttansicht a = chart.ansicht();
    int x = 0;
    for (auto _ : state) {
        // The point moves one pixel to the right per iteration and starts again at the left edge,
        // at half the height. The time is thus an average over bars and gaps and not that of one
        // lucky spot. The area must be at least one pixel wide for the remainder to be defined.
        const QPointF p(a.flaeche.left() + (x++ % static_cast<int>(a.flaeche.width())),
                        a.flaeche.center().y());
        benchmark::DoNotOptimize(a.balkenAn(chart.grafik(), p));
    }
}
BENCHMARK(BM_Trefferpruefung);

// The chart's statements over 20 000 bookings in the database.
void BM_DatenbankLesen(benchmark::State& state) {
    // No private database is needed here. Opening and filling happen before the loop and are not
    // timed.
    Benchdatenbanken db(false, QStringLiteral("dispositionsgrafik"));
    if (!db.wiederverwendet) {
        fb::Transaction t(db.haupt);
        fb::Statement f(db.haupt, t,
                        QStringLiteral("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, POOLFAHRZEUG, "
                                       "FAHRZEUG_AKTIV) VALUES (:K, :I, 'J', 'J')"));
        for (const GrafikFahrzeug& v : fahrzeugeErzeugen()) {
            f.set(QStringLiteral("K"), v.kennzeichen);
            f.set(QStringLiteral("I"), v.info);
            f.execute();
        }
        // Each moment is stored twice, as separate date and time and as one combined timestamp.
        // Both come from the same QDateTime; a change to one form has to be made to the other, or
        // the rows contradict themselves.
        fb::Statement b(
            db.haupt, t,
            QStringLiteral("INSERT INTO DISPOSITION (KENNZEICHEN, DATUM_VON, UHRZEIT_VON, "
                           "DATUM_BIS, UHRZEIT_BIS, DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS, "
                           "BESITZER) VALUES (:K, :DV, :UV, :DB, :UB, :V, :B, :O)"));
        for (const GrafikBuchung& x : buchungen()) {
            b.set(QStringLiteral("K"), x.kennzeichen);
            b.set(QStringLiteral("DV"), x.von.date());
            b.set(QStringLiteral("UV"), x.von.time());
            b.set(QStringLiteral("DB"), x.bis.date());
            b.set(QStringLiteral("UB"), x.bis.time());
            b.set(QStringLiteral("V"), x.von);
            b.set(QStringLiteral("B"), x.bis);
            b.set(QStringLiteral("O"), x.besitzer);
            b.execute();
        }
        // Vehicles and bookings become visible together, before the reading below starts.
        t.commit();
    }
    int gelesen = 0;
    for (auto _ : state) {
        // Asks with the default values of the query. The reading includes turning the rows into
        // objects, and the result is released again in each iteration.
        const Dispositionsgrafikdaten d = GrafikdatenLesen(db.haupt, Grafikabfrage{});
        gelesen = static_cast<int>(d.buchungen.size());
    }
    state.counters["buchungen"] = gelesen;
}
BENCHMARK(BM_DatenbankLesen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set regardless of the caller's environment and before QApplication, which picks the platform
    // on construction. The benchmark therefore runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchmarksAusfuehren(argc, argv);
}
