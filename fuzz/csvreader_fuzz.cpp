// libFuzzer target for the CSV reader. Beyond "no crash, no hang, no read
// outside the line" it checks properties that must hold for every input:
// every source line is either accepted or reported, a hook that changes
// nothing changes no value, lines without quotes split as plainly as they
// look, and quoting values the usual way reads them back.
//
// Input: byte 0 chooses separator, quote, blank trimming; the rest is file
// content (byte-order mark or Windows-1252).

#include "import/CSVReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

void pruefe(bool ok, const char* was) {
    if (!ok) {
        std::fprintf(stderr, "Eigenschaft verletzt: %s\n", was);
        __builtin_trap();
    }
}

bool leer(QStringView line) {
    for (QChar c : line)
        if (c.unicode() > 32)
            return false;
    return true;
}

QStringView ohneRand(QStringView line) {
    qsizetype a = 0, e = line.size();
    while (a < e && line[a].unicode() <= 32)
        ++a;
    while (e > a && line[e - 1].unicode() <= 32)
        --e;
    return line.sliced(a, e - a);
}

// A line without quote characters: values are the parts between
// separators, without an empty part after a final separator and, with
// trimming, without the blanks before each part.
QStringList einfachGeteilt(QStringView line, QChar sep, bool trim) {
    const QStringView L = trim ? ohneRand(line) : line;
    QStringList teile;
    for (QStringView t : L.split(sep)) {
        if (trim)
            while (!t.isEmpty() && t.front() == u' ')
                t = t.sliced(1);
        teile.append(t.toString());
    }
    if (L.endsWith(sep))
        teile.removeLast();
    return teile;
}

// Quoting with doubled quotes reads back every value that has no run of
// quotes (runs collapse), does not end with a quote (a doubled quote before
// the closing one is no end) and has no line break.
bool zitierbar(const QString& v, QChar quote) {
    if (v.endsWith(quote) || v.contains(u'\r') || v.contains(u'\n'))
        return false;
    for (qsizetype i = 1; i < v.size(); ++i)
        if (v[i] == quote && v[i - 1] == quote)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const char16_t kZeichen[8] = {u',', u';', u'"', u'\'', u' ', u'\t', u'|', u'a'};
    const QChar sep(kZeichen[data[0] & 7]);
    const QChar quote(kZeichen[(data[0] >> 3) & 7]);
    const bool trim = (data[0] & 0x40) != 0;
    const QString decoded = TCSVReader::decodeText(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));

    // A buffer of exactly the text's size: a read past its end is reported.
    const qsizetype n = decoded.size();
    auto puffer = std::make_unique<QChar[]>(size_t(n) + 1);
    std::copy(decoded.cbegin(), decoded.cend(), puffer.get());
    const QStringView text(puffer.get(), n);

    TCSVReader reader;
    reader.setCommaSeparator(sep);
    reader.setQuoteDelimiter(quote);
    reader.setTrimBlanks(trim);
    CsvGrid grid;
    reader.setGrid(&grid);
    reader.setAddNumbersColumn((data[0] & 0x80) != 0);
    reader.LoadFromString(text);

    const QStringList& quelle = reader.sourceLines();
    pruefe(reader.Linescount() + reader.Errorcount() == quelle.size(), "Zeilen + Fehler");
    pruefe(grid.rowCount() == reader.Linescount(), "Grid-Zeilen");

    // The same text through the hook path, with a hook that keeps everything.
    TCSVReader mitHook;
    mitHook.setCommaSeparator(sep);
    mitHook.setQuoteDelimiter(quote);
    mitHook.setTrimBlanks(trim);
    int erwarteteZeile = -1, erwarteteSpalte = 0;
    mitHook.OnAddValue = [&](int row, int col, const QString&, QString&, bool&) {
        if (row != erwarteteZeile) {
            pruefe(row > erwarteteZeile, "Zeilen steigen");
            erwarteteZeile = row;
            erwarteteSpalte = 0;
        }
        pruefe(col == ++erwarteteSpalte, "Spalten zählen");
    };
    mitHook.LoadFromString(text);
    pruefe(mitHook.Linescount() == reader.Linescount(), "Hook: Zeilen");
    pruefe(mitHook.errors() == reader.errors(), "Hook: Fehler");

    int zeile = 0;
    for (const QString& line : quelle) {
        pruefe(!line.contains(u'\r') && !line.contains(u'\n'), "Zeilenumbruch in Zeile");
        if (leer(line))
            continue;
        const QStringList werte = reader.lineValues(zeile);
        pruefe(werte == mitHook.lineValues(zeile), "Hook: Werte");
        if (!line.contains(quote) && !(trim && sep == u' '))
            pruefe(werte == einfachGeteilt(line, sep, trim), "Zeile ohne Quote");
        ++zeile;
        for (int k = 0; k < reader.Fieldscount(); ++k)
            (void)reader.GetValue(reader.GetValue(k, 0), zeile);

        // Write the readable values back quoted and read them again.
        if (sep == quote || quote.unicode() <= 32)
            continue;
        QStringList zitierbare;
        for (const QString& w : werte)
            if (zitierbar(w, quote))
                zitierbare.append(w);
        if (zitierbare.isEmpty())
            continue;
        QString zitiert;
        const QString doppelt = QString(quote) + quote;
        for (const QString& w : zitierbare) {
            if (!zitiert.isEmpty())
                zitiert += sep;
            zitiert += quote + QString(w).replace(quote, doppelt) + quote;
        }
        TCSVReader zurueck;
        zurueck.setCommaSeparator(sep);
        zurueck.setQuoteDelimiter(quote);
        zurueck.setTrimBlanks(trim);
        zurueck.LoadFromString(zitiert);
        pruefe(zurueck.Linescount() == 1 && zurueck.lineValues(0) == zitierbare,
               "Werte zitiert zurückgelesen");
    }
    return 0;
}
