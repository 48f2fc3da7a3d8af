// Reading a fuel-card statement beside merely splitting the same text into
// lines: the reader should cost no more than three times the split.

#include "import/CSVReader.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <array>
#include <random>

namespace {

// Counts the heading too: 49 999 data rows follow it.
constexpr int kZeilen = 50000;

// 15 columns as a fuel-card company sends them: semicolons, decimal
// commas, station names quoted (some with separators or quotes inside).
QString tankabrechnung() {
    // A fixed seed gives the same text each time the program runs.
    std::mt19937 rng(4711);
    auto zahl = [&](int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(rng); };
    // Cents to a decimal comma with two digits, so 1905 becomes "19,05"; meant for amounts that
    // are not negative.
    auto betrag = [](int cent) {
        return QStringLiteral("%1,%2").arg(cent / 100).arg(cent % 100, 2, 10, QLatin1Char('0'));
    };
    // The doubled quotes are csv escapes: the row template puts the whole name in quotes, so the
    // reader has to turn each pair back into one.
    const std::array<const char*, 6> orte = {
        "Aral Tankstelle, Hauptstr. 12", "Shell München-Nord", "Esso \"\"Autohof\"\" A9",
        "Total; Rastanlage Hösel",       "JET Köln-Ehrenfeld", "Agip Leipziger Str."};
    const std::array<const char*, 5> artikel = {"Diesel", "Super E10", "Super Plus", "AdBlue",
                                                "Wäsche Premium"};
    const std::array<const char*, 6> staedte = {"M", "K", "B", "HH", "S", "F"};

    QString text;
    // Room for about 170 characters a row, so the text is not copied repeatedly while it grows.
    text.reserve(kZeilen * 170);
    text += QStringLiteral("Satzart;Kartennummer;Kennzeichen;Rechnungsdatum;Uhrzeit;Tankstelle;"
                           "Belegnummer;KmStand;Artikel;Warengruppe;Menge;Nettowarenwert;"
                           "UStSatz;UStBetrag;Bruttowarenwert\r\n");
    for (int i = 1; i < kZeilen; ++i) {
        const int art = zahl(0, 4);
        const int menge = zahl(500, 8000);     // hundredths of a litre
        const int preis = zahl(159, 199);      // cent per litre
        // Hundredths of a litre times cent per litre, divided by 100: 4000 at 170 gives 6800 cent
        // net, then 1292 tax and 8092 gross, written as 68,00, 12,92 and 80,92.
        const int netto = menge * preis / 100; // cent
        const int ust = netto * 19 / 100;
        // The first eight fields, up to the odometer; the other seven follow in the next piece,
        // which ends the line.
        text += QStringLiteral("%1;%2;%3-%4 %5;%6.%7.2024;%8:%9;\"%10\";%11;%12;")
                    .arg(QLatin1String(i % 50 == 0 ? "9" : "1"))
                    .arg(7000000000LL + zahl(0, 999999))
                    .arg(QLatin1String(staedte[zahl(0, 5)]))
                    .arg(QChar(u'A' + zahl(0, 25)))
                    .arg(zahl(1, 9999))
                    .arg(zahl(1, 28), 2, 10, QLatin1Char('0'))
                    .arg(zahl(1, 12), 2, 10, QLatin1Char('0'))
                    .arg(zahl(0, 23), 2, 10, QLatin1Char('0'))
                    .arg(zahl(0, 59), 2, 10, QLatin1Char('0'))
                    .arg(QString::fromUtf8(orte[zahl(0, 5)]))
                    .arg(zahl(100000, 999999))
                    .arg(zahl(1000, 250000));
        // One article is quoted without needing it, so the same column holds both quoted and plain
        // values. No field contains a line break, so lines and rows agree in number.
        text +=
            QStringLiteral("%1;%2;%3;%4;19,00;%5;%6\r\n")
                .arg(art == 1 ? QStringLiteral("\"Super E10\"") : QString::fromUtf8(artikel[art]))
                .arg(art + 10)
                .arg(betrag(menge))
                .arg(betrag(netto))
                .arg(betrag(ust))
                .arg(betrag(netto + ust));
    }
    return text;
}

// Built on first use and shared, so both benchmarks work on identical text. Each fetches it before
// its loop, outside the measured time.
const QString& statement() {
    static const QString text = tankabrechnung();
    return text;
}

void BM_ZeilenTeilen(benchmark::State& state) {
    const QString& text = statement();
    // Kept across iterations like the reader keeps its source lines, so both
    // runs replace an earlier result instead of one starting from nothing.
    QStringList zeilen;
    for (auto _ : state) {
        zeilen = TCSVReader::splitLines(text);
        benchmark::DoNotOptimize(zeilen.size());
    }
    // QString holds UTF-16, so each character unit counts as two bytes; the same formula below
    // makes the two throughputs comparable.
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_ZeilenTeilen)->Unit(benchmark::kMillisecond);

void BM_LoadFromString(benchmark::State& state) {
    const QString& text = statement();
    // One reader serves all passes, and its separator must be set before the first load.
    TCSVReader reader;
    reader.setCommaSeparator(u';');
    for (auto _ : state) {
        reader.LoadFromString(text);
        benchmark::DoNotOptimize(reader.Linescount());
    }
    // Checked once after the timing: a misread quote or separator would change the row or field
    // count. The last row is asked for only if the row count is right.
    if (reader.Linescount() != kZeilen || reader.Fieldscount() != 15 ||
        reader.lineValues(kZeilen - 1).size() != 15)
        state.SkipWithError("Abrechnung falsch gelesen");
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_LoadFromString)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
