// The fuel-card import of a 20 000-row csv statement against a fleet of
// FUHRPARK_BENCH_FAHRZEUGE vehicles (10 000 when unset) with ten earlier
// costs each: the check pass beside the time of reading the file alone and
// of one pass over STAMMDATEN (goal: within 3 × the file read plus that
// pass), the cost booking beside inserting the same rows with one prepared
// statement in one transaction, and fuhrpark-cli import --kosten-buchen as
// delivered beside inserting the rows and raising each vehicle's odometer
// once (goal: 1.5 ×, medians of interleaved pairs, with the command's peak
// memory).

#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "data/Datenbanken.h"
#include "fb/Firebird.h"
#include "import/CSVReader.h"
#include "import/Tankdatenimport.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "Benchdatenbanken.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

const int kFahrzeuge = benchFahrzeuge();
// A smoke run on a small fleet books a tenth.
const int kZeilen = benchFahrzeuge() <= 1000 ? 2000 : 20000;
constexpr int kFruehereKostenJeFahrzeug = 10;

QString kennzeichen(int i) {
    return QStringLiteral("B-%1 %2").arg(QChar(u'A' + i % 26)).arg(i, 6, 10, QLatin1Char('0'));
}

QString komma(double d) {
    return QString::number(d, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// One statement row as it is booked.
struct Kosten {
    QString kennzeichen;
    QDate datum;
    QString beleg;
    int km;
    QString kostenart;
    double kosten;
    double menge;
    int index;
};

// The fleet, its earlier costs, the configuration and the statement file,
// built once.
struct Umgebung : Benchdatenbanken {
    QString datei;
    std::vector<Kosten> kosten;

    Umgebung() : Benchdatenbanken(true, QStringLiteral("import-%1").arg(kFahrzeuge)) {
        if (!wiederverwendet) {
            fuellen();
            merken(QStringLiteral("fertig"), QStringLiteral("1"));
        }
        datei = dir.filePath(QStringLiteral("KARTE.csv"));
        abrechnungSchreiben();
    }

    void fuellen() {
        std::mt19937 zufall(20240601u);
        auto zahl = [&](int von, int bis) {
            return std::uniform_int_distribution<int>(von, bis)(zufall);
        };
        fb::Transaction t(haupt);
        fb::Statement fz(haupt, t,
                         QStringLiteral("INSERT INTO STAMMDATEN (KENNZEICHEN, KMSTAND) "
                                        "VALUES (?, ?)"));
        fb::Statement vk(haupt, t,
                         QStringLiteral("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, "
                                        "KMSTAND, KOSTENART, KOSTEN, MENGE, KOSTENINDEX) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDate start(2023, 7, 1);
        for (int i = 0; i < kFahrzeuge; ++i) {
            const int km = zahl(1000, 80000);
            fz.set(0, kennzeichen(i)).set(1, km);
            fz.execute();
            for (int k = 0; k < kFruehereKostenJeFahrzeug; ++k) {
                vk.set(0, kennzeichen(i))
                    .set(1, start.addDays(k * 36 + zahl(0, 35)))
                    .set(2, QStringLiteral("A%1-%2").arg(i).arg(k))
                    .set(3, km - 1000 + k * 100)
                    .set(4, "Diesel")
                    .set(5, zahl(2000, 9000) / 100.0)
                    .set(6, zahl(1000, 6000) / 100.0)
                    .set(7, 2);
                vk.execute();
            }
        }
        haupt.execute(QStringLiteral(
            "INSERT INTO TIMPORTKONFIG (TANKGESELLSCHAFT, DATEITYP, SATZART, FELDTRENNER, "
            "FELDBEGRENZERZEICHEN, WARENGRUPPE1, VARKOSTEN1, WARENGRUPPE2, VARKOSTEN2, "
            "WARENGRUPPE3, VARKOSTEN3, FELDNAME_SATZART, FELDNAME_KENNZEICHEN, "
            "FELDNAME_RECHNUNGSDATUM, FELDNAME_KMSTAND, FELDNAME_BELEGNUMMER, "
            "FELDNAME_ARTIKELBEZEICHNUNG, FELDNAME_WARENGRUPPENSCHLUESSEL, FELDNAME_MENGE, "
            "FELDNAME_NETTOWARENWERT, FELDNAME_UMSATZSTEUERBETRAG, FELDNAME_BRUTTOWARENWERT) "
            "VALUES ('KARTE', 'csv', 'K', ';', '\"', '10', '2', '20', '1', '30', '4', "
            "'Satzart', 'Kennzeichen', 'Datum', 'Km', 'Beleg', 'Artikel', 'WG', 'Menge', "
            "'Netto', 'USt', 'Brutto')"));
        t.commit();
        haupt.execute(QStringLiteral("UPDATE SYSTEM SET AKT_TANKDATENTYP = 'KARTE'"));
    }

    // June 2024; plates written with and without blanks and hyphens; every
    // hundredth row names a vehicle that does not exist.
    void abrechnungSchreiben() {
        std::mt19937 zufall(7u);
        auto zahl = [&](int von, int bis) {
            return std::uniform_int_distribution<int>(von, bis)(zufall);
        };
        QString text = QStringLiteral("Satzart;Kennzeichen;Datum;Km;Beleg;Artikel;WG;Menge;"
                                      "Netto;USt;Brutto\r\n");
        for (int r = 0; r < kZeilen; ++r) {
            const int fz = zahl(0, kFahrzeuge - 1);
            const bool unbekannt = r % 100 == 99;
            QString kz = unbekannt ? QStringLiteral("X-X %1").arg(r) : kennzeichen(fz);
            if (r % 2)
                kz = kz.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
            const int wg = r % 7 == 0 ? 20 : (r % 13 == 0 ? 30 : 10);
            const double brutto = zahl(500, 12000) / 100.0;
            const double menge = zahl(500, 8000) / 100.0;
            const QDate datum(2024, 6, 1 + r % 30);
            const int km = 90000 + r;
            const QString beleg = QStringLiteral("T%1").arg(r, 6, 10, QLatin1Char('0'));
            text +=
                QStringLiteral("K;%1;%2;%3;%4;%5;%6;%7;%8;%9;%10\r\n")
                    .arg(kz, datum.toString(QStringLiteral("dd.MM.yyyy")), QString::number(km),
                         beleg, wg == 30 ? QStringLiteral("Wäsche") : QStringLiteral("Kraftstoff"),
                         QString::number(wg), komma(menge), komma(brutto / 1.19),
                         komma(brutto - brutto / 1.19), komma(brutto));
            if (!unbekannt)
                kosten.push_back(
                    {kennzeichen(fz), datum, beleg, km,
                     wg == 20 ? QStringLiteral("Benzin")
                              : (wg == 30 ? QStringLiteral("Reparatur") : QStringLiteral("Diesel")),
                     brutto, menge, wg == 20 ? 1 : (wg == 30 ? 4 : 2)});
        }
        QFile f(datei);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }

    // Deletes the statement's costs and puts the odometers back below the
    // statement's readings, so every booking raises them as a new month's
    // statement does. Both tables are read once, so the old row versions
    // are cleaned away here and not by whatever runs next: neither the
    // booking nor the reference should pay for the other's leftovers.
    void neueKostenLoeschen() {
        haupt.execute(QStringLiteral("DELETE FROM VARKOSTEN WHERE BELEGNUMMER STARTING WITH 'T'"));
        haupt.execute(QStringLiteral("UPDATE STAMMDATEN SET KMSTAND = 50000"));
        fb::Transaction t(haupt, {.readOnly = true});
        for (const char* sql :
             {"SELECT COUNT(*) FROM VARKOSTEN", "SELECT COUNT(*) FROM STAMMDATEN"}) {
            fb::Statement s(haupt, t, QString::fromLatin1(sql));
            fb::ResultSet rs = s.query();
            while (rs.next()) {
            }
        }
        t.commit();
    }
};

Umgebung& umgebung() {
    static std::unique_ptr<Umgebung> u;
    if (!u)
        u = std::make_unique<Umgebung>();
    return *u;
}

// Write calls of this process so far (the engine runs inside it): with
// forced writes each page written is one call that waits for the disk.
long long schreibaufrufe() {
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith("syscw:"))
            return zeile.mid(6).trimmed().toLongLong();
    return 0;
}

// Processor seconds of this process so far (the engine runs inside it): the
// share of a time that is not waiting for the disk.
double prozessorsekunden() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double sekunden(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

using Uhr = std::chrono::steady_clock;

// The reader alone, as it reads any csv file.
int dateiLesen(const QString& datei) {
    TCSVReader reader;
    reader.setCommaSeparator(QLatin1Char(';'));
    reader.LoadFromFilename(datei);
    return reader.Linescount();
}

int64_t stammdatenLesen(fb::Connection& haupt) {
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t, QStringLiteral("SELECT KENNZEICHEN FROM STAMMDATEN"));
    fb::ResultSet rs = s.query();
    int64_t n = 0;
    while (rs.next())
        ++n;
    t.commit();
    return n;
}

// The earlier costs of the statement's month, as the duplicate check reads
// them.
int64_t monatskostenLesen(fb::Connection& haupt) {
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t,
                    QStringLiteral("SELECT KENNZEICHEN, DATUM, BELEGNUMMER, KOSTENINDEX FROM "
                                   "VARKOSTEN WHERE DATUM BETWEEN '2024-06-01' AND '2024-06-30'"));
    fb::ResultSet rs = s.query();
    int64_t n = 0;
    while (rs.next())
        ++n;
    t.commit();
    return n;
}

void BM_DateiLesen(benchmark::State& state) {
    Umgebung& u = umgebung();
    for (auto _ : state)
        benchmark::DoNotOptimize(dateiLesen(u.datei));
}

void BM_StammdatenLesen(benchmark::State& state) {
    Umgebung& u = umgebung();
    for (auto _ : state)
        benchmark::DoNotOptimize(stammdatenLesen(u.haupt));
}

// Each iteration measures the references too, so all see the same caches;
// the check pass's time is the benchmark's.
void BM_Pruefen(benchmark::State& state) {
    Umgebung& u = umgebung();
    StillerDialogdienst dialog;
    KeinFortschritt fortschritt;
    double lesen = 0, stammdaten = 0, monatskosten = 0, importLesen = 0, pruefen = 0;
    int fehlerhaft = 0;
    int64_t kosten = 0;
    for (auto _ : state) {
        const auto a = Uhr::now();
        benchmark::DoNotOptimize(dateiLesen(u.datei));
        const auto b = Uhr::now();
        benchmark::DoNotOptimize(stammdatenLesen(u.haupt));
        const auto m = Uhr::now();
        kosten = monatskostenLesen(u.haupt);
        monatskosten += sekunden(Uhr::now() - m);
        const auto c = Uhr::now();
        Tankdatenimport imp(u.haupt, dialog, fortschritt);
        imp.konfigurationLaden();
        imp.dateiLesen(u.datei);
        const auto d = Uhr::now();
        imp.pruefen();
        const auto e = Uhr::now();
        fehlerhaft = imp.zaehler().fehlerhaft;
        lesen += sekunden(b - a);
        stammdaten += sekunden(m - b);
        importLesen += sekunden(d - c);
        pruefen += sekunden(e - d);
        state.SetIterationTime(sekunden(e - d));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["datei_s"] = lesen / n;
    state.counters["stammdaten_s"] = stammdaten / n;
    state.counters["import_lesen_s"] = importLesen / n;
    state.counters["pruefen_s"] = pruefen / n;
    state.counters["ziel_s"] = (3 * lesen + stammdaten) / n;
    state.counters["anteil_am_ziel"] = pruefen / (3 * lesen + stammdaten);
    // The goal leaves out the earlier costs the duplicate check must read.
    state.counters["monatskosten_s"] = monatskosten / n;
    state.counters["anteil_mit_monatskosten"] = pruefen / (3 * lesen + stammdaten + monatskosten);
    state.counters["monatskosten"] = static_cast<double>(kosten);
    state.counters["fehlerhaft"] = fehlerhaft;
}

// The same rows with one prepared statement in one transaction, run without
// asking for the number of rows written, as the booking runs it.
// With anheben, the same transaction then raises each vehicle's odometer to
// the highest reading of its rows with one prepared statement: what the
// database itself needs for the booking's writing, as the raise of a row
// that unpacks to 12 KB costs the engine about as much as two inserts.
void einfuegen(Umgebung& u, bool anheben = false) {
    fb::Transaction t(u.haupt);
    fb::Statement s(u.haupt, t,
                    QStringLiteral("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, "
                                   "KMSTAND, KOSTENART, KOSTEN, MENGE, BEMERKUNG1, KOSTENINDEX) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Kosten& k : u.kosten) {
        s.set(0, k.kennzeichen)
            .set(1, k.datum)
            .set(2, k.beleg)
            .set(3, k.km)
            .set(4, k.kostenart)
            .set(5, k.kosten)
            .set(6, k.menge)
            .set(7, QStringLiteral("Tankdatenimport Kraftstoff"))
            .set(8, k.index);
        s.run();
    }
    if (anheben) {
        QHash<QString, int> hoechste;
        for (const Kosten& k : u.kosten)
            hoechste[k.kennzeichen] = qMax(hoechste.value(k.kennzeichen), k.km);
        fb::Statement a(u.haupt, t,
                        QStringLiteral("UPDATE STAMMDATEN SET KMSTAND = ? WHERE KENNZEICHEN = ? "
                                       "AND COALESCE(KMSTAND, 0) < ?"));
        for (auto it = hoechste.cbegin(); it != hoechste.cend(); ++it) {
            a.set(0, it.value()).set(1, it.key()).set(2, it.value());
            a.run();
        }
    }
    t.commit();
}

void BM_Kostenbuchung(benchmark::State& state) {
    Umgebung& u = umgebung();
    StillerDialogdienst dialog;
    KeinFortschritt fortschritt;
    Bestzeiten best, prozessor, mitAnheben;
    int gebucht = 0;
    long long schreibenEinfuegen = 0, schreibenBuchen = 0;
    for (auto _ : state) {
        u.neueKostenLoeschen();
        const long long w0 = schreibaufrufe();
        const double p0 = prozessorsekunden();
        const auto a = Uhr::now();
        einfuegen(u);
        const auto b = Uhr::now();
        const double p1 = prozessorsekunden();
        const long long w1 = schreibaufrufe();
        u.neueKostenLoeschen();
        const auto a2 = Uhr::now();
        einfuegen(u, true);
        const auto b2 = Uhr::now();
        u.neueKostenLoeschen();
        Tankdatenimport imp(u.haupt, dialog, fortschritt);
        imp.konfigurationLaden();
        imp.datenimport(u.datei);
        const long long w2 = schreibaufrufe();
        const double p2 = prozessorsekunden();
        const auto c = Uhr::now();
        const Buchungsergebnis e = imp.varKostenBuchen({.kostenBestaetigt = true});
        const auto d = Uhr::now();
        prozessor.laufen(prozessorsekunden() - p2, p1 - p0);
        schreibenEinfuegen = w1 - w0;
        schreibenBuchen = schreibaufrufe() - w2;
        gebucht = e.gebucht;
        best.laufen(sekunden(d - c), sekunden(b - a));
        mitAnheben.laufen(sekunden(d - c), sekunden(b2 - a2));
        state.SetIterationTime(sekunden(d - c));
    }
    u.neueKostenLoeschen();
    state.counters["einfuegen_s"] = best.referenz;
    state.counters["buchen_s"] = best.rechnen;
    state.counters["verhaeltnis"] = best.verhaeltnis();
    // The same without the time spent waiting for the disk.
    state.counters["prozessor_einfuegen_s"] = prozessor.referenz;
    state.counters["prozessor_buchen_s"] = prozessor.rechnen;
    state.counters["prozessor_verhaeltnis"] = prozessor.verhaeltnis();
    state.counters["einfuegen_anheben_s"] = mitAnheben.referenz;
    state.counters["verhaeltnis_mit_anheben"] = mitAnheben.verhaeltnis();
    state.counters["gebucht"] = gebucht;
    state.counters["schreibaufrufe_einfuegen"] = static_cast<double>(schreibenEinfuegen);
    state.counters["schreibaufrufe_buchen"] = static_cast<double>(schreibenBuchen);
}

// The command as a user runs it on the statement, beside the insert of its
// rows and one odometer raise per vehicle in one transaction.
void BM_ImportBefehl(benchmark::State& state) {
    Umgebung& u = umgebung();
    Paarmessung p;
    for (auto _ : state) {
        for (int i = 0; i < benchPaare(); ++i) {
            u.neueKostenLoeschen();
            const auto a = Uhr::now();
            einfuegen(u, true);
            const double referenz = sekunden(Uhr::now() - a);
            u.neueKostenLoeschen();
            const auto lauf = u.befehlAusfuehren(
                {QStringLiteral("import"), QStringLiteral("--datei"), u.datei,
                 QStringLiteral("--konfig"), QStringLiteral("KARTE"),
                 QStringLiteral("--kosten-buchen"), QStringLiteral("--trotz-fehlern")});
            // Every hundredth row names an unknown vehicle: the command books
            // the others and says so with exit code 3.
            if (lauf.rc != 0 && lauf.rc != 3) {
                state.SkipWithError(qPrintable(
                    QStringLiteral("fuhrpark-cli import (%1): ").arg(lauf.rc) + lauf.fehler));
                return;
            }
            p.paar(lauf.sekunden, referenz, lauf.spitzenspeicherKb);
        }
    }
    u.neueKostenLoeschen();
    paareMelden(state, QStringLiteral("import --kosten-buchen, %1 Zeilen").arg(kZeilen), p, 1.5);
}

BENCHMARK(BM_DateiLesen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StammdatenLesen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pruefen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kostenbuchung)
    ->UseManualTime()
    ->Iterations(benchFahrzeuge() <= 1000 ? 1 : 3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBefehl)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The command runs as a process of its own.
    QCoreApplication app(argc, argv);
    return benchmarksAusfuehren(argc, argv);
}
