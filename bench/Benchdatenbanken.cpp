#include "Benchdatenbanken.h"

#include "data/Datenbanken.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

fb::ConnectionParams parameter(const QString& pfad, fb::Charset cs) {
    fb::ConnectionParams p;
    p.database = pfad;
    p.user = QStringLiteral("SYSDBA");
    p.charset = cs;
    return p;
}

} // namespace

Benchdatenbanken::Benchdatenbanken(bool mitPrivat, const QString& name) {
    const QString behalten = qEnvironmentVariable("FUHRPARK_BENCH_ORDNER");
    ordner_ = name.isEmpty() || behalten.isEmpty() ? dir.path() : QDir(behalten).filePath(name);
    QDir().mkpath(ordner_);
    const QDir o(ordner_);
    // A kept fleet counts only once its filling finished.
    wiederverwendet =
        ordner_ != dir.path() && QFileInfo::exists(o.filePath(QStringLiteral("fertig")));
    const auto h = parameter(o.filePath(QStringLiteral("FUHRPARK.GDB")), fb::Charset::Utf8);
    const auto p = parameter(o.filePath(QStringLiteral("FUHRPARKPRV.GDB")), fb::Charset::Win1252);
    if (!wiederverwendet) {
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

void Benchdatenbanken::trennen() {
    haupt.close();
    if (mitPrivat_)
        privat.close();
}

void Benchdatenbanken::verbinden() {
    haupt = fb::Connection::attach(parameter(hauptPfad_, fb::Charset::Utf8));
    if (mitPrivat_)
        privat = fb::Connection::attach(parameter(privatPfad_, fb::Charset::Win1252));
}

Benchdatenbanken::Befehlslauf Benchdatenbanken::befehlAusfuehren(const QStringList& args) {
    Befehlslauf lauf;
    // A local installation whose database folder points at these files.
    QTemporaryDir installation;
    const QDir pub(installation.path());
    pub.mkpath(QStringLiteral("Tevano/Datenbk"));
    QFile ini(pub.filePath(QStringLiteral("Tevano/Fuhrpini.txt")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("LOKAL/C\r\n\r\n") < 0) {
        lauf.fehler = QStringLiteral("Fuhrpini.txt nicht geschrieben");
        return lauf;
    }
    ini.close();
    QFile::link(hauptPfad_, pub.filePath(QStringLiteral("Tevano/Datenbk/FUHRPARK.GDB")));
    QFile::link(privatPfad_, pub.filePath(QStringLiteral("Tevano/Datenbk/FUHRPARKPRV.GDB")));

    trennen();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TEVANO_PUBLIC_DIR"), installation.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer uhr;
    uhr.start();
    // FUHRPARK_BENCH_CLI measures another build of the program, for a
    // before-and-after comparison on the same fleet.
    p.start(qEnvironmentVariable("FUHRPARK_BENCH_CLI", QStringLiteral(FUHRPARK_CLI_PATH)), args);
    if (!p.waitForStarted()) {
        lauf.fehler = p.errorString();
    } else {
        // The peak resident size as the kernel counts it for the running
        // command (VmHWM only grows), looked at every 20 ms.
        const QString status = QStringLiteral("/proc/%1/status").arg(p.processId());
        while (p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(20);
            lauf.ausgabeBytes += p.readAllStandardOutput().size();
            QFile f(status);
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray& zeile : f.readAll().split('\n'))
                    if (zeile.startsWith("VmHWM:"))
                        lauf.spitzenspeicherKb =
                            qMax(lauf.spitzenspeicherKb,
                                 zeile.mid(6).trimmed().split(' ').value(0).toLong());
        }
        lauf.ausgabeBytes += p.readAllStandardOutput().size();
        lauf.sekunden = static_cast<double>(uhr.nsecsElapsed()) / 1e9;
        lauf.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        if (lauf.rc != 0)
            lauf.fehler = QString::fromUtf8(p.readAllStandardError()).simplified();
    }
    verbinden();
    return lauf;
}

void Benchdatenbanken::merken(const QString& schluessel, const QString& wert) {
    QFile f(QDir(ordner_).filePath(schluessel));
    if (f.open(QIODevice::WriteOnly))
        f.write(wert.toUtf8());
}

QString Benchdatenbanken::erinnern(const QString& schluessel) const {
    QFile f(QDir(ordner_).filePath(schluessel));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void befehlslaufMelden(benchmark::State& state, const Bestzeiten& best,
                       const Benchdatenbanken::Befehlslauf& lauf) {
    state.counters["befehl_s"] = best.rechnen;
    state.counters["referenz_s"] = best.referenz;
    state.counters["verhaeltnis"] = best.verhaeltnis();
    state.counters["ausgabe_mb"] = static_cast<double>(lauf.ausgabeBytes) / (1024.0 * 1024.0);
    state.counters["spitzenspeicher_mb"] = static_cast<double>(lauf.spitzenspeicherKb) / 1024.0;
}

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
        for (const Run& r : runs)
            fehler = fehler || r.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool fehler = false;
};

} // namespace

int benchmarksAusfuehren(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FehlerMerkender bericht;
    benchmark::RunSpecifiedBenchmarks(&bericht);
    benchmark::Shutdown();
    return bericht.fehler ? 1 : 0;
}
