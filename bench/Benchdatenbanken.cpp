/*
 * Sets up the two databases a benchmark measures on and runs other programs against them as timed
 * child processes. A fleet is created or reopened in the constructor, and both connections are
 * closed for the length of a child process and attached again afterwards. A reference computation
 * can run in such a process too: the benchmark program starts itself with a special first argument
 * and branches off before the benchmark library sees the command line. Times are gathered in
 * pairs, reduced to medians and reported as counters and one printed line. A file named "fertig"
 * in the fleet's folder decides whether a later run may reuse it.
 */
#include "Benchdatenbanken.h"

#include "data/Datenbanken.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// Shared by the constructor and verbinden(), so a reopened connection gets the same user and
// character set as the first one: UTF-8 for the main database, Windows-1252 for the private one.
fb::ConnectionParams parameter(const QString& pfad, fb::Charset cs) {
    fb::ConnectionParams p;
    p.database = pfad;
    p.user = QStringLiteral("SYSDBA");
    p.charset = cs;
    return p;
}

} // namespace

// Leaves the object with open connections to existing files. Without mitPrivat the private path is
// still recorded, but no private file is created or attached.
Benchdatenbanken::Benchdatenbanken(bool mitPrivat, const QString& name) {
    const QString behalten = qEnvironmentVariable("FUHRPARK_BENCH_ORDNER");
    // Keeping a fleet needs both a name and the environment variable. If either is missing, the
    // temporary folder is used and its contents vanish with this object.
    ordner_ = name.isEmpty() || behalten.isEmpty() ? dir.path() : QDir(behalten).filePath(name);
    QDir().mkpath(ordner_);
    const QDir o(ordner_);
    // A kept fleet counts only once its filling finished.
    wiederverwendet =
        ordner_ != dir.path() && QFileInfo::exists(o.filePath(QStringLiteral("fertig")));
    const auto h = parameter(o.filePath(QStringLiteral("FUHRPARK.GDB")), fb::Charset::Utf8);
    const auto p = parameter(o.filePath(QStringLiteral("FUHRPARKPRV.GDB")), fb::Charset::Win1252);
    if (!wiederverwendet) {
        // A filling that was interrupted leaves database files without the "fertig" marker. They
        // are deleted here so that creation starts from nothing instead of meeting half a fleet.
        QFile::remove(h.database);
        QFile::remove(p.database);
        datenbanken::HauptdatenbankAnlegen(h);
    }
    haupt = fb::Connection::attach(h);
    hauptPfad_ = h.database;
    privatPfad_ = p.database;
    mitPrivat_ = mitPrivat;
    if (!mitPrivat)
        return;
    if (!wiederverwendet)
        datenbanken::PrivatdatenbankAnlegen(p, QStringLiteral("BENCH"));
    privat = fb::Connection::attach(p);
}

// Pairs with verbinden(). mitPrivat_ keeps both from touching a private connection that was not
// asked for.
void Benchdatenbanken::trennen() {
    haupt.close();
    if (mitPrivat_)
        privat.close();
}

// Assigns new connections to the same members, so references to haupt and privat held elsewhere
// still name the current connection. Statements and transactions from before trennen() belong to
// the closed one and must not be carried across.
void Benchdatenbanken::verbinden() {
    haupt = fb::Connection::attach(parameter(hauptPfad_, fb::Charset::Utf8));
    if (mitPrivat_)
        privat = fb::Connection::attach(parameter(privatPfad_, fb::Charset::Win1252));
}

// Builds the folder tree a local installation has, with links in place of the databases, so the
// command works on the measured files themselves and not on copies. On false, *fehler holds the
// reason, so fehler must not be null.
bool Benchdatenbanken::installationAnlegen(const QString& ordner, QString* fehler) const {
    const QDir pub(ordner);
    pub.mkpath(QStringLiteral("Tevano/Datenbk"));
    QFile ini(pub.filePath(QStringLiteral("Tevano/Fuhrpini.txt")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("LOKAL/C\r\n\r\n") < 0) {
        *fehler = QStringLiteral("Fuhrpini.txt nicht geschrieben");
        return false;
    }
    // Closing flushes the buffered text, so the command started next finds the complete file.
    ini.close();
    QFile::link(hauptPfad_, pub.filePath(QStringLiteral("Tevano/Datenbk/FUHRPARK.GDB")));
    QFile::link(privatPfad_, pub.filePath(QStringLiteral("Tevano/Datenbk/FUHRPARKPRV.GDB")));
    return true;
}

// The installation folder must outlive the child process, which is why it is a local of this
// method: it is removed only after prozessAusfuehren() has returned. If the folder cannot be
// prepared, no process is started and rc stays at its initial -1.
Benchdatenbanken::Befehlslauf Benchdatenbanken::befehlAusfuehren(const QStringList& args) {
    Befehlslauf lauf;
    // A local installation whose database folder points at these files.
    QTemporaryDir installation;
    if (!installationAnlegen(installation.path(), &lauf.fehler))
        return lauf;
    // FUHRPARK_BENCH_CLI measures another build of the program, for a
    // before-and-after comparison on the same fleet.
    return prozessAusfuehren(
        qEnvironmentVariable("FUHRPARK_BENCH_CLI", QStringLiteral(FUHRPARK_CLI_PATH)), args,
        installation.path());
}

// Starts this same executable again, so a reference pays for process start and attaching just as
// the command does. The first entry of args names the reference; the rest follow the two paths.
Benchdatenbanken::Befehlslauf Benchdatenbanken::referenzAusfuehren(const QStringList& args) {
    // The order is the one referenzOderBenchmarks() unpacks: argv[1] the switch, argv[2] the name,
    // argv[3] and argv[4] the main and private paths, and further arguments from argv[5].
    QStringList a{QStringLiteral("--referenz"), args.value(0), hauptPfad_, privatPfad_};
    a << args.mid(1);
    return prozessAusfuehren(QCoreApplication::applicationFilePath(), a, {});
}

// Runs one program from start to end and collects time, output size, peak memory and exit code. An
// rc of -1 means it did not start, -2 that it crashed; other values are its own exit code. The
// call blocks without a time limit until the process ends.
Benchdatenbanken::Befehlslauf Benchdatenbanken::prozessAusfuehren(const QString& programm,
                                                                  const QStringList& args,
                                                                  const QString& installation) {
    Befehlslauf lauf;
    // Has to come before the start, as the child opens the same files. The matching verbinden()
    // below is reached after a failed start as well.
    trennen();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty installation leaves the inherited environment as it is; referenzAusfuehren() uses
    // this because it passes the paths as arguments.
    if (!installation.isEmpty())
        env.insert(QStringLiteral("TEVANO_PUBLIC_DIR"), installation);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer uhr;
    // Started before the process, so launching it is part of the measured time. Closing and
    // reopening our own connections is not.
    uhr.start();
    p.start(programm, args);
    if (!p.waitForStarted()) {
        lauf.fehler = p.errorString();
    } else {
        // The peak resident size as the kernel counts it for the running
        // command (VmHWM only grows), looked at every 20 ms.
        const QString status = QStringLiteral("/proc/%1/status").arg(p.processId());
        while (p.state() != QProcess::NotRunning) {
            // Returns as soon as output arrives or after 20 ms. Reading at once keeps the pipe
            // from filling up, which would stall the command and distort its time. Only the size
            // is kept, so large outputs do not pile up here.
            p.waitForReadyRead(20);
            lauf.ausgabeBytes += p.readAllStandardOutput().size();
            // Once the process is gone the status file can no longer be opened; the last value
            // seen then stands. For a line "VmHWM:  20480 kB", cutting six characters, trimming
            // and taking the first word gives 20480.
            QFile f(status);
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray& zeile : f.readAll().split('\n'))
                    if (zeile.startsWith("VmHWM:"))
                        lauf.spitzenspeicherKb =
                            qMax(lauf.spitzenspeicherKb,
                                 zeile.mid(6).trimmed().split(' ').value(0).toLong());
        }
        // Fetches what arrived between the last read in the loop and the end of the process;
        // without it the byte count could come out short.
        lauf.ausgabeBytes += p.readAllStandardOutput().size();
        lauf.sekunden = static_cast<double>(uhr.nsecsElapsed()) / 1e9;
        lauf.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        // Line breaks in the error output are folded into single spaces, so the message fits on
        // one line of a benchmark's error.
        if (lauf.rc != 0)
            lauf.fehler = QString::fromUtf8(p.readAllStandardError()).simplified();
    }
    verbinden();
    return lauf;
}

// The key is used as a file name in the fleet's folder, so it must be a valid one. An existing
// value is replaced.
void Benchdatenbanken::merken(const QString& schluessel, const QString& wert) {
    QFile f(QDir(ordner_).filePath(schluessel));
    if (f.open(QIODevice::WriteOnly))
        f.write(wert.toUtf8());
}

// Gives an empty string when nothing was stored, which callers cannot tell apart from a stored
// empty value.
QString Benchdatenbanken::erinnern(const QString& schluessel) const {
    QFile f(QDir(ordner_).filePath(schluessel));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Times come from the best runs, while output size and peak memory come from the one run handed
// in. Bytes are divided by 1024 twice and kilobytes once, so 20480 kB is reported as 20 MB.
void befehlslaufMelden(benchmark::State& state, const Bestzeiten& best,
                       const Benchdatenbanken::Befehlslauf& lauf) {
    state.counters["befehl_s"] = best.rechnen;
    state.counters["referenz_s"] = best.referenz;
    state.counters["verhaeltnis"] = best.verhaeltnis();
    state.counters["ausgabe_mb"] = static_cast<double>(lauf.ausgabeBytes) / (1024.0 * 1024.0);
    state.counters["spitzenspeicher_mb"] = static_cast<double>(lauf.spitzenspeicherKb) / 1024.0;
}

// Loads the whole table into memory, each row in the column order of spalten. zeilenNeuSchreiben()
// relies on that shared order. The table name goes into the SQL text as it is.
Tabellenzeilen zeilenLesen(fb::Connection& c, const QString& tabelle) {
    Tabellenzeilen z;
    fb::Transaction t(c, {.readOnly = true});
    fb::Statement s(c, t, QStringLiteral("SELECT * FROM ") + tabelle);
    fb::ResultSet rs = s.query();
    for (const fb::ColumnInfo& spalte : rs.columns())
        z.spalten << spalte.name;
    while (rs.next()) {
        std::vector<fb::Value> zeile;
        for (int i = 0; i < rs.columnCount(); ++i)
            zeile.push_back(rs.value(i));
        z.zeilen.push_back(std::move(zeile));
    }
    return z;
}

// Deleting and inserting share one transaction, so the old rows are gone for others only when the
// new ones are there. The column names are listed in the INSERT, and the parameter at index i,
// counted from 0, takes the value of column i.
void zeilenNeuSchreiben(fb::Connection& c, const QString& tabelle, const Tabellenzeilen& z) {
    fb::Transaction t(c);
    fb::Statement(c, t, QStringLiteral("DELETE FROM ") + tabelle).execute();
    QStringList fragen;
    for (qsizetype i = 0; i < z.spalten.size(); ++i)
        fragen << QStringLiteral("?");
    fb::Statement s(
        c, t,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabelle, z.spalten.join(QStringLiteral(", ")), fragen.join(QStringLiteral(", "))));
    for (const auto& zeile : z.zeilen) {
        for (size_t i = 0; i < zeile.size(); ++i)
            s.set(static_cast<int>(i), zeile[i]);
        s.run();
    }
    t.commit();
}

// Counting makes Firebird visit each row of the table, and that visit is what triggers the
// clean-up; the number itself is not used. Fetching until the end makes sure the statement has run
// through.
void altversionenEntfernen(fb::Connection& c, const QString& tabelle) {
    fb::Transaction t(c, {.readOnly = true});
    fb::Statement s(c, t, QStringLiteral("SELECT COUNT(*) FROM ") + tabelle);
    fb::ResultSet rs = s.query();
    while (rs.next()) {
    }
    t.commit();
}

namespace {

// The console's report, noting whether a benchmark failed: a run that
// could not measure (a command that failed, say) ends with exit code 1, so
// the smoke run of the tests sees it.
class FehlerMerkender : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Once set, the flag stays set over later reports, so a single failed benchmark decides
        // the exit code even if the following ones succeed.
        for (const Run& r : runs)
            fehler = fehler || r.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool fehler = false;
};

} // namespace

// Benchmarks must be registered before this call. Initialize() takes the library's own options out
// of argv, so what is left over counts as unknown and ends the run with 1 before anything is
// measured.
int benchmarksAusfuehren(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FehlerMerkender bericht;
    benchmark::RunSpecifiedBenchmarks(&bericht);
    benchmark::Shutdown();
    return bericht.fehler ? 1 : 0;
}

// Falls back to 10000 when the variable is unset, not a number, zero or negative.
int benchFahrzeuge() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("FUHRPARK_BENCH_FAHRZEUGE", &ok);
    return ok && n > 0 ? n : 10000;
}

// An explicit positive number wins. Otherwise the fleet size decides: up to 1000 vehicles one pair
// is enough for a smoke run, above that five pairs are measured.
int benchPaare() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("FUHRPARK_BENCH_PAARE", &ok);
    if (ok && n > 0)
        return n;
    return benchFahrzeuge() <= 1000 ? 1 : 5;
}

// The folder name carries size and day, so a change of either leads to a new fleet. The fleet is
// filled by the command line program itself; if that fails, the constructor still returns and the
// message waits in fehler until bereit() reports it.
Demoflotte::Demoflotte(int n)
    : Benchdatenbanken(
          true,
          QStringLiteral("demo-%1-%2").arg(n).arg(QDate::currentDate().toString(Qt::ISODate))),
      fahrzeuge(n) {
    if (wiederverwendet)
        return;
    std::fprintf(stderr, "Demo-Fuhrpark mit %d Fahrzeugen wird angelegt ...\n", n);
    const Befehlslauf lauf = befehlAusfuehren(
        {QStringLiteral("demo"), QStringLiteral("--fahrzeuge"), QString::number(n)});
    if (lauf.rc != 0) {
        fehler = QStringLiteral("fuhrpark-cli demo: ") + lauf.fehler;
        return;
    }
    std::fprintf(stderr, "Demo-Fuhrpark angelegt in %.1f s\n", lauf.sekunden);
    // Written last and only after success: this marker is what lets the base class reuse the
    // folder in the next run.
    merken(QStringLiteral("fertig"), QStringLiteral("1"));
}

// Called before measuring. Reports a failed fleet, then runs the preparing commands in order
// without counting their time, stopping at the first that fails. On false the benchmark is already
// marked as failed and the caller should return.
bool Demoflotte::bereit(benchmark::State& state, std::initializer_list<const char*> vorlauf) {
    if (!fehler.isEmpty()) {
        state.SkipWithError(qPrintable(fehler));
        return false;
    }
    for (const char* befehl : vorlauf) {
        const Befehlslauf l = befehlAusfuehren({QString::fromLatin1(befehl)});
        if (l.rc != 0) {
            state.SkipWithError(qPrintable(
                QStringLiteral("fuhrpark-cli %1: ").arg(QLatin1String(befehl)) + l.fehler));
            return false;
        }
    }
    return true;
}

// Takes its argument by value because sorting reorders it, and the caller's vector must keep its
// order. For 1, 2, 4, 9 the middle pair gives 3; for 1, 2, 9 the result is 2; an empty vector
// gives 0.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Both vectors grow together, so the same index means the same pair. verhaeltnis() depends on
// this.
void Paarmessung::paar(double m, double r, long spitzeKb) {
    messung.push_back(m);
    referenz.push_back(r);
    spitzenspeicherKb = std::max(spitzenspeicherKb, spitzeKb);
}

double Paarmessung::medianMessung() const {
    return median(messung);
}

double Paarmessung::medianReferenz() const {
    return median(referenz);
}

// The median of the ratios, not the ratio of the medians, so a slow phase of the machine that hits
// both halves of a pair largely cancels out. Measurements 2, 6, 3 against references 1, 2, 3 give
// ratios 2, 3, 1 and so 2, where the medians would give 3 / 2 = 1.5. Pairs with a reference of 0
// are left out.
double Paarmessung::verhaeltnis() const {
    std::vector<double> v;
    for (size_t i = 0; i < messung.size() && i < referenz.size(); ++i)
        if (referenz[i] > 0)
            v.push_back(messung[i] / referenz[i]);
    return median(v);
}

void paareMelden(benchmark::State& state, const QString& was, const Paarmessung& p,
                 double zielVerhaeltnis, double zielSpeicherMb) {
    const double v = p.verhaeltnis();
    const double mb = static_cast<double>(p.spitzenspeicherKb) / 1024.0;
    QString zeile = QStringLiteral("%1, %2 Fahrzeuge, %3 Paare: %4 s, Referenz %5 s, Verhältnis "
                                   "%6 (Ziel ≤ %7)%8")
                        .arg(was)
                        .arg(benchFahrzeuge())
                        .arg(p.messung.size())
                        .arg(p.medianMessung(), 0, 'f', 3)
                        .arg(p.medianReferenz(), 0, 'f', 3)
                        .arg(v, 0, 'f', 2)
                        .arg(zielVerhaeltnis, 0, 'f', 2)
                        .arg(v > zielVerhaeltnis ? QStringLiteral(" verfehlt") : QString());
    // A peak of 0 means no value was read, so neither text nor counter mentions memory then.
    if (p.spitzenspeicherKb > 0) {
        zeile += QStringLiteral(", Spitzenspeicher (VmHWM) %1 MB").arg(mb, 0, 'f', 0);
        if (zielSpeicherMb > 0)
            zeile += QStringLiteral(" (Ziel ≤ %1 MB)%2")
                         .arg(zielSpeicherMb, 0, 'f', 0)
                         .arg(mb > zielSpeicherMb ? QStringLiteral(" verfehlt") : QString());
    }
    std::fprintf(stdout, "%s\n", zeile.toUtf8().constData());
    std::fflush(stdout);
    state.counters["messung_s"] = p.medianMessung();
    state.counters["referenz_s"] = p.medianReferenz();
    state.counters["verhaeltnis"] = v;
    state.counters["ziel"] = zielVerhaeltnis;
    state.counters["verfehlt"] = v > zielVerhaeltnis ? 1 : 0;
    if (p.spitzenspeicherKb > 0)
        state.counters["spitzenspeicher_mb"] = mb;
}

// To be called in place of benchmarksAusfuehren() by programs whose reference runs in its own
// process. The switch is checked first because the benchmark library would reject it as unknown.
// Five entries are the minimum: program, switch, name and two paths.
int referenzOderBenchmarks(int argc, char** argv, const Referenz& referenz) {
    if (argc >= 5 && QByteArray(argv[1]) == "--referenz") {
        auto parameter = [](const char* pfad, fb::Charset cs) {
            fb::ConnectionParams p;
            p.database = QString::fromLocal8Bit(pfad);
            p.user = QStringLiteral("SYSDBA");
            p.charset = cs;
            return p;
        };
        try {
            fb::Connection haupt = fb::Connection::attach(parameter(argv[3], fb::Charset::Utf8));
            fb::Connection privat =
                fb::Connection::attach(parameter(argv[4], fb::Charset::Win1252));
            QStringList rest;
            for (int i = 5; i < argc; ++i)
                rest << QString::fromLocal8Bit(argv[i]);
            return referenz(QString::fromLocal8Bit(argv[2]), haupt, privat, rest);
        } catch (const fb::Error& e) {
            // The parent process reads this text from the error output and, because of the exit
            // code 1, puts it into Befehlslauf::fehler.
            std::fprintf(stderr, "Referenz: %s\n", qPrintable(e.text()));
            return 1;
        }
    }
    return benchmarksAusfuehren(argc, argv);
}
