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
        s.execute();
    }
    t.commit();
}

int benchmarksAusfuehren(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
