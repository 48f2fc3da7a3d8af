#include "Benchdatenbanken.h"

#include "data/Datenbanken.h"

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

Benchdatenbanken::Benchdatenbanken(bool mitPrivat) {
    const auto h = parameter(dir.filePath(QStringLiteral("FUHRPARK.GDB")), fb::Charset::Utf8);
    datenbanken::HauptdatenbankAnlegen(h);
    haupt = fb::Connection::attach(h);
    if (!mitPrivat)
        return;
    const auto p = parameter(dir.filePath(QStringLiteral("FUHRPARKPRV.GDB")), fb::Charset::Win1252);
    datenbanken::PrivatdatenbankAnlegen(p, QStringLiteral("BENCH"));
    privat = fb::Connection::attach(p);
}

int benchmarksAusfuehren(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
