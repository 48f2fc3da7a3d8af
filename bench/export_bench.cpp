// The data export of all vehicles' master data in each of the seven
// formats, as "fuhrpark-cli export" writes it, beside what the database and
// the file need at least: reading the same rows (every value of every row,
// text blobs included) and, for the workbook, a minimal libxlsxwriter
// writer putting the same cells into a file while they are read. Goals:
// xlsx within 1.3 times its reference, the other formats within twice the
// read, at most 150 MB for the command.

#include "fb/Firebird.h"
#include "reports/Export.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "Benchdatenbanken.h"
#include "Demoflotte.h"

#include <benchmark/benchmark.h>

#include <xlsxwriter.h>

#include <chrono>
#include <string>

namespace {

double sekundenSeit(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Exportabfrage alleFahrzeuge() {
    return exportabfrage(Exportdaten::FahrzeugStammdaten, false, Exportumfeld{});
}

// Every value of every row the export reads; each cell handed to zelle.
template <typename Kopf, typename Zelle>
double zeilenLesen(fb::Connection& haupt, Kopf&& kopf, Zelle&& zelle) {
    const auto start = std::chrono::steady_clock::now();
    const Exportabfrage a = alleFahrzeuge();
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t, a.sql);
    for (const auto& [name, wert] : a.parameter)
        s.set(name, wert);
    fb::ResultSet rs = s.query();
    kopf(rs.columns());
    int zeile = 0;
    while (rs.next()) {
        ++zeile;
        for (int i = 0; i < rs.columnCount(); ++i)
            zelle(zeile, i, rs.value(i));
    }
    rs.close();
    t.commit();
    return sekundenSeit(start);
}

double nurLesen(fb::Connection& haupt) {
    int64_t n = 0;
    const double s = zeilenLesen(
        haupt, [](const auto&) {},
        [&](int, int, const fb::Value& w) {
            n += w.isNull() ? 0 : 1;
            benchmark::DoNotOptimize(n);
        });
    return s;
}

// The smallest program writing the same cells: numbers as numbers, dates
// and times with one date format, texts as texts, in the library's
// constant-memory mode.
double lesenUndXlsxSchreiben(fb::Connection& haupt, const QString& datei) {
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook_options optionen{};
    optionen.constant_memory = LXW_TRUE;
    const QByteArray pfad = QFile::encodeName(datei);
    lxw_workbook* buch = workbook_new_opt(pfad.constData(), &optionen);
    lxw_worksheet* blatt = workbook_add_worksheet(buch, "Fahrzeug-Stammdaten");
    lxw_format* datum = workbook_add_format(buch);
    format_set_num_format(datum, "dd.mm.yyyy");
    auto kopf = [&](const std::vector<fb::ColumnInfo>& spalten) {
        // The header row: a title per column, as in the export.
        for (size_t i = 0; i < spalten.size(); ++i)
            worksheet_write_string(blatt, 0, static_cast<lxw_col_t>(i),
                                   spalten[i].name.toUtf8().constData(), nullptr);
    };
    zeilenLesen(haupt, kopf, [&](int zeile, int spalte, const fb::Value& w) {
        const auto r = static_cast<lxw_row_t>(zeile);
        const auto c = static_cast<lxw_col_t>(spalte);
        switch (w.kind()) {
        case fb::Value::Kind::Null:
            break;
        case fb::Value::Kind::Int32:
        case fb::Value::Kind::Int64:
        case fb::Value::Kind::Double:
            worksheet_write_number(blatt, r, c, w.toDouble(), nullptr);
            break;
        case fb::Value::Kind::Date: {
            const QDate d = w.toDate();
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
            worksheet_write_datetime(blatt, r, c, &dt, datum);
            break;
        }
        case fb::Value::Kind::Timestamp:
        case fb::Value::Kind::Time: {
            const QDateTime d = w.kind() == fb::Value::Kind::Time
                                    ? QDateTime(QDate(1899, 12, 31), w.toTime())
                                    : w.toDateTime();
            lxw_datetime dt{d.date().year(), d.date().month(),  d.date().day(),
                            d.time().hour(), d.time().minute(), double(d.time().second())};
            worksheet_write_datetime(blatt, r, c, &dt, datum);
            break;
        }
        default: {
            const QByteArray t = w.toString().toUtf8();
            worksheet_write_string(blatt, r, c, t.constData(), nullptr);
        }
        }
    });
    if (workbook_close(buch) != LXW_NO_ERROR)
        std::fprintf(stderr, "Referenz-Arbeitsmappe nicht geschrieben\n");
    return sekundenSeit(start);
}

void BM_Export(benchmark::State& state, const char* format) {
    const int n = benchFahrzeuge();
    Benchdatenbanken& db = demoflotte(n);
    QTemporaryDir dir;
    const QString ziel = dir.filePath(QStringLiteral("export.%1").arg(QLatin1String(format)));
    const QString referenzdatei = dir.filePath(QStringLiteral("referenz.xlsx"));
    const bool xlsx = qstrcmp(format, "xlsx") == 0;
    paareMessen(
        state, std::string("export ") + format + ", alle Fahrzeuge", db,
        [&] { return xlsx ? lesenUndXlsxSchreiben(db.haupt, referenzdatei) : nurLesen(db.haupt); },
        {QStringLiteral("export"), QStringLiteral("--daten"), QStringLiteral("Fahrzeug-Stammdaten"),
         QStringLiteral("--format"), QLatin1String(format), QStringLiteral("--datei"), ziel},
        {xlsx ? 1.3 : 2.0, 150});
    state.counters["datei_mb"] = static_cast<double>(QFileInfo(ziel).size()) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (const char* format : {"xlsx", "csv", "pdf", "xml", "html", "rtf", "mhtml"})
        benchmark::RegisterBenchmark((std::string("BM_Export_") + format).c_str(), BM_Export,
                                     format)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    return benchmarksAusfuehren(argc, argv);
}
