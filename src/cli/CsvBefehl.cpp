// fuhrpark-cli csv: shows how the import reads a statement file, line by
// line and value by value, so a company's layout can be checked without the
// import window.

#include "cli/Befehle.h"
#include "import/CSVReader.h"

#include <QTextStream>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

namespace {

// One character; "\t" (backslash t) stands for the tabulator, which is
// awkward to type. An empty quote means a blank, as in the import
// configuration: with blank trimming nothing is then ever quoted.
std::optional<QChar> zeichen(const QString& text, bool leerErlaubt) {
    // Tested before the length, because the typed backslash and t are two characters and would be
    // refused below.
    if (text == QLatin1String("\\t"))
        return QChar(u'\t');
    if (text.isEmpty() && leerErlaubt)
        return QChar(u' ');
    // QChar holds one UTF-16 unit, so a character that needs two of them, such as an emoji, is
    // refused as well.
    if (text.size() != 1)
        return std::nullopt;
    return text.at(0);
}

// The JSON library expects its strings in UTF-8, which is what toStdString() delivers.
std::string utf8(const QString& s) {
    return s.toStdString();
}

} // namespace

// Options go straight into the reader, so the file is loaded only after the whole loop and the
// order of the arguments does not matter. Exit code 1 means the file could not be read; rejected
// lines are reported but still end with 0.
int befehlCsv(const QStringList& args) {
    QString datei;
    TCSVReader reader;
    bool json = false;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--trenner") || a == QLatin1String("--quote")) {
            // Decides two things: which reader setting is changed and whether an empty value is
            // allowed.
            const bool quote = a == QLatin1String("--quote");
            if (i + 1 >= args.size())
                return falscherAufruf("csv",
                                      QStringLiteral("Zur Option %1 fehlt das Zeichen.").arg(a));
            // a stays bound to the option while i moves on to its value, so the message below can
            // name both.
            const auto z = zeichen(args.at(++i), quote);
            if (!z)
                return falscherAufruf(
                    "csv", QStringLiteral("Die Option %1 erwartet genau ein Zeichen, nicht \"%2\".")
                               .arg(a, args.at(i)));
            if (quote)
                reader.setQuoteDelimiter(*z);
            else
                reader.setCommaSeparator(*z);
        } else if (a == QLatin1String("--ohne-trim")) {
            reader.setTrimBlanks(false);
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return falscherAufruf("csv", QStringLiteral("Unbekannte Option: %1").arg(a));
        } else if (datei.isEmpty()) {
            // The first argument without leading dashes becomes the file; a second one is refused.
            datei = a;
        } else {
            return falscherAufruf("csv", QStringLiteral("Es kann nur eine Datei gelesen werden."));
        }
    }
    if (datei.isEmpty())
        return falscherAufruf("csv", QStringLiteral("Es wurde keine Datei angegeben."));

    try {
        reader.LoadFromFilename(datei);
    } catch (const CsvFileError& e) {
        QTextStream(stderr) << QString::fromStdString(e.what()) << "\n";
        return 1;
    }

    // Rows become arrays of strings under "zeilen", the reader's messages strings under "fehler".
    // Both keys are present even when their arrays are empty.
    if (json) {
        // ordered_json keeps "zeilen" before "fehler"
        nlohmann::ordered_json zeilen = nlohmann::ordered_json::array();
        for (int r = 0; r < reader.Linescount(); ++r) {
            nlohmann::ordered_json werte = nlohmann::ordered_json::array();
            for (const QString& w : reader.lineValues(r))
                werte.push_back(utf8(w));
            zeilen.push_back(std::move(werte));
        }
        nlohmann::ordered_json fehler = nlohmann::ordered_json::array();
        for (const QString& f : reader.errors())
            fehler.push_back(utf8(f));
        nlohmann::ordered_json ergebnis;
        ergebnis["zeilen"] = std::move(zeilen);
        ergebnis["fehler"] = std::move(fehler);
        const std::string text =
            ergebnis.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        // Writes the finished UTF-8 bytes directly, without another conversion through a text
        // stream.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }

    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    // The values A, B and C give "A | B | C". Nothing is escaped, so a value that itself contains
    // the separator is only told apart in the JSON output.
    for (int r = 0; r < reader.Linescount(); ++r)
        out << reader.lineValues(r).join(QStringLiteral(" | ")) << "\n";
    if (reader.Errorcount() > 0) {
        out << "Abgelehnte Zeilen (" << reader.Errorcount() << "):\n";
        for (const QString& f : reader.errors())
            out << f << "\n";
    }
    return 0;
}
