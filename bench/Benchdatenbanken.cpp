#include "Benchdatenbanken.h"

#include "data/Datenbanken.h"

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
