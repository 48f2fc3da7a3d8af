#include "Benchdatenbanken.h"

#include "data/Datenbanken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (!mitPrivat)
        return;
    if (!wiederverwendet)
        datenbanken::PrivatdatenbankAnlegen(p, QStringLiteral("BENCH"));
    privat = fb::Connection::attach(p);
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

int benchmarksAusfuehren(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
