/*
 * Reads a statement file, csv or fixed-width, into the grid of Importtabelle, which the check then
 * works on. A configuration has to be set first, because its DATEITYP chooses the reader and its
 * field names say where the values lie. Each reader empties the table, fills the grid, records in
 * spalten_ which column holds which field, and places the two marker columns right of the data.
 * From then on values are fetched by field through wert, whatever the format was. datenimport runs
 * reading and check in one go.
 */
#include "import/Tankdatenimport.h"

#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Meldungen.h"
#include "fb/Win1252.h"

#include <QStringDecoder>

using namespace importwerte;

namespace {

// Indexed by the number of the Importfeld, so the order must follow the enum.
const char* const kTxtTitel[kAnzahlImportfelder] = {
    "Satzart",
    "Kennzeichen",
    "Datum",
    "Km-Stand",
    "Belegnummer",
    "Artikelbezeichnung",
    "Warengruppenschlüssel",
    "Menge",
    "Nettowarenwert",
    "Umsatzsteuersatz",
    "Umsatzsteuerbetrag",
    "Bruttowarenwert",
};

QString mitAnfuehrung(const QString& t) {
    return QLatin1Char('"') + t + QLatin1Char('"');
}

} // namespace

// The order of the tests matters. A byte-order mark comes first, since UTF-16 text with one may
// contain null bytes; the null bytes come before the UTF-8 trial, which would accept them as valid
// characters. An empty file gives an empty text, not a failure.
std::optional<QString> ImportdateiText(const QByteArray& bytes, QString* grund) {
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF"))
        return TCSVReader::decodeText(bytes);
    if (bytes.contains('\0')) {
        if (grund)
            *grund = QStringLiteral(
                "Die Datei enthält Null-Bytes: sie ist keine Textdatei in Windows-1252 oder "
                "UTF-8 (vielleicht UTF-16 ohne Byte-Order-Mark). Es wurde nichts eingelesen.");
        return std::nullopt;
    }
    // German text in Windows-1252 is practically never valid UTF-8; a file
    // that is, was written as UTF-8 and would lose its umlauts otherwise.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The result must be a QString: the decoder works only when its result is converted, and
    // hasError below would otherwise be asked before anything was decoded.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return win1252::decode(bytes);
}

// ----------------------------------------------------------------- Importtabelle

void Importtabelle::neu(Importformat format) {
    // stand_ goes up here and with each cell zelleAendern changes.
    ++stand_;
    format_ = format;
    gitter_.clear();
    gitter_.setRowCount(1);
    // Column 0 holds the row number, 1 to 12 the fields, 13 and 14 the markers; csvLesen moves the
    // markers to suit its header.
    gitter_.setColumnCount(15);
    gitter_.fixedColumns = 1;
    spalten_.fill(-1);
    nichtBuchbar_ = 13;
    gebucht_ = 14;
    // The lists are indexed by grid row with the header as row 0, so an empty table still has one
    // entry. The reading warnings stay empty until a check sizes them, which kmWarnung allows for.
    befunde_.assign(1, 0);
    kmWarnungen_.clear();
    zuVieleWerte_.assign(1, false);
}

// Leaves out the header row, the row number and both marker columns.
bool Importtabelle::editierbar(int zeile, int spalte) const {
    return zeile >= 1 && zeile < zeilenanzahl() && spalte >= 1 && spalte < nichtBuchbar_;
}

bool Importtabelle::zelleAendern(int zeile, int spalte, const QString& text) {
    if (!editierbar(zeile, spalte) || !gitter_.setCell(zeile, spalte, text))
        return false;
    ++stand_;
    return true;
}

bool Importtabelle::nichtBuchbar(int zeile) const {
    // The check writes "1" for a row with findings and clears the cell otherwise; no other text
    // counts as the mark.
    const QString& t = gitter_.cell(zeile, nichtBuchbar_);
    return t.size() == 1 && t.at(0) == QLatin1Char('1');
}

bool Importtabelle::gebucht(int zeile) const {
    const QString& t = gitter_.cell(zeile, gebucht_);
    return t.size() == 1 && t.at(0) == QLatin1Char('1');
}

unsigned Importtabelle::befund(int zeile) const {
    // 0 means no finding, and is also the answer for a row outside the table or not yet checked.
    return zeile >= 0 && static_cast<size_t>(zeile) < befunde_.size()
               ? befunde_[static_cast<size_t>(zeile)]
               : 0u;
}

// The pointer leads into kmWarnungen_ and must not be kept beyond the next file or check, which
// refill that list.
const KmWarnung* Importtabelle::kmWarnung(int zeile) const {
    if (zeile < 0 || static_cast<size_t>(zeile) >= kmWarnungen_.size())
        return nullptr;
    const auto& w = kmWarnungen_[static_cast<size_t>(zeile)];
    return w ? &*w : nullptr;
}

bool Importtabelle::zuVieleWerte(int zeile) const {
    return zeile >= 0 && static_cast<size_t>(zeile) < zuVieleWerte_.size() &&
           zuVieleWerte_[static_cast<size_t>(zeile)];
}

QStringList Importtabelle::werte(int zeile) const {
    // Entry 0 of the list is grid column 1.
    QStringList w;
    for (int s = 1; s < nichtBuchbar_; ++s)
        w << gitter_.cell(zeile, s);
    return w;
}

// ----------------------------------------------------------------- Tankdatenimport

Tankdatenimport::Tankdatenimport(fb::Connection& haupt, Dialogdienst& dialoge,
                                 Fortschritt& fortschritt)
    : haupt_(haupt), dialoge_(dialoge), fortschritt_(fortschritt) {
    // Gives the table its header row and columns before any file has been read.
    tabelle_.neu(Importformat::Csv);
}

bool Tankdatenimport::konfigurationLaden(const std::optional<QString>& tankgesellschaft) {
    konfigGeladen_ = false;
    QString ursache;
    try {
        if (auto k = AktuelleImportKonfigurationLesen(haupt_, tankgesellschaft)) {
            konfigurationSetzen(*k);
            return true;
        }
        ursache = tankgesellschaft
                      ? QStringLiteral("Keine Konfiguration für die Tankgesellschaft %1.")
                            .arg(mitAnfuehrung(*tankgesellschaft))
                      : QStringLiteral("Es ist keine Importkonfiguration vorhanden.");
    } catch (const fb::Error& e) {
        ursache = Datenbankfehlertext(e);
    }
    // An empty configuration replaces the previous one, so a later read cannot run with the wrong
    // company's layout: an empty DATEITYP matches neither format and dateiLesen refuses.
    konfig_ = ImportKonfiguration{};
    dialoge_.fehler(mitAnfuehrung(konfig_.DATEITYP) + Meldung(62) + QLatin1Char('\n') + ursache);
    return false;
}

// Leaves a table already read as it is; its columns are looked up again only with the next file.
void Tankdatenimport::konfigurationSetzen(const ImportKonfiguration& k) {
    konfig_ = k;
    konfigGeladen_ = true;
}

QString Tankdatenimport::datenformatText() const {
    return QStringLiteral("Datenformat: ") + konfig_.TANKGESELLSCHAFT;
}

bool Tankdatenimport::datenimport(const QString& datei) {
    if (!dateiLesen(datei))
        return false;
    // The result of the check is not passed on: true means that the file was read, even when rows
    // have errors.
    pruefen();
    return true;
}

bool Tankdatenimport::dateiLesen(const QString& datei) {
    // Cleared before anything can fail, so that permission to check or book from an earlier file
    // does not outlive a failed read.
    gelesen_ = false;
    pruefenMoeglich_ = false;
    buchenMoeglich_ = false;
    zaehler_ = {};
    status_.clear();
    if (konfig_.DATEITYP == QLatin1String("csv"))
        gelesen_ = csvLesen(datei);
    else if (konfig_.DATEITYP == QLatin1String("txt (fest)"))
        gelesen_ = txtLesen(datei);
    else
        dialoge_.fehler(mitAnfuehrung(konfig_.DATEITYP) + Meldung(57));
    return gelesen_;
}

// grund is filled by whichever step fails, reading or decoding; text is left untouched then.
bool Tankdatenimport::dateiTextLesen(const QString& datei, QString* text, QString* grund) const {
    const auto bytes = ImportdateiLesen(datei, grund);
    if (!bytes)
        return false;
    auto t = ImportdateiText(*bytes, grund);
    if (!t)
        return false;
    *text = std::move(*t);
    return true;
}

bool Tankdatenimport::csvLesen(const QString& datei) {
    tabelle_.neu(Importformat::Csv);
    if (konfig_.FELDTRENNER.isEmpty()) {
        dialoge_.warnung(Meldung(58));
        return false;
    }
    QString text, grund;
    if (!dateiTextLesen(datei, &text, &grund)) {
        dialoge_.fehler(mitAnfuehrung(konfig_.DATEITYP) + Meldung(59) + QLatin1Char('\n') + grund);
        return false;
    }
    // The reader fills the table's own grid while loading, so separators, options and grid have to
    // be set before LoadFromString.
    TCSVReader reader;
    reader.setCommaSeparator(konfig_.FELDTRENNER.at(0));
    // Without a quote character a blank takes its place; blank skipping
    // then never lets a value start with it.
    reader.setQuoteDelimiter(konfig_.FELDBEGRENZERZEICHEN.isEmpty()
                                 ? QChar(QLatin1Char(' '))
                                 : konfig_.FELDBEGRENZERZEICHEN.at(0));
    reader.setAddNumbersColumn(true);
    reader.setTrimBlanks(true);
    reader.setFilename(datei);
    reader.setGrid(&tabelle_.gitter_);
    reader.LoadFromString(text);

    // Twelve header fields give 15 columns with the markers at 13 and 14. The lower bounds keep
    // the header row and the marker columns in place even for a file without lines.
    const int felder = qMax(0, reader.Fieldscount());
    CsvGrid& g = tabelle_.gitter_;
    g.setRowCount(qMax(1, reader.Linescount()));
    g.setColumnCount(felder + 3);
    g.fixedColumns = 1;
    tabelle_.nichtBuchbar_ = felder + 1;
    tabelle_.gebucht_ = felder + 2;
    g.setCell(0, felder + 1, QStringLiteral("Nicht buchbar"));
    g.setCell(0, felder + 2, QStringLiteral("Gebucht"));
    const auto zeilen = static_cast<size_t>(g.rowCount());
    tabelle_.befunde_.assign(zeilen, 0);
    tabelle_.zuVieleWerte_.assign(zeilen, false);
    // Empty values after the last column (";;" at the line's end) are no
    // values that slipped: only a filled one marks the row.
    for (int r = 1; r < reader.Linescount(); ++r) {
        // The values count from 0, so index felder is the first one beyond the header. With three
        // header fields "a;b;c;;" stays unmarked, while "a;b;c;;x" is marked for its fifth value.
        const QStringList w = reader.lineValues(r);
        bool gefuellt = false;
        for (qsizetype k = felder; k < w.size() && !gefuellt; ++k)
            gefuellt = !w.at(k).isEmpty();
        tabelle_.zuVieleWerte_[static_cast<size_t>(r)] = gefuellt;
    }
    status_ = QStringLiteral("Anzahl importierter Datensätze: %1").arg(tabelle_.datenzeilen());

    // Columns by their exact header name.
    const QStringList kopf = reader.Fieldnames().value_or(QStringList());
    // Records the column of a field and tells whether it was found. The index in the header is
    // raised by one because grid column 0 is the row number. An empty configured name is not
    // searched for, since it would match an empty header cell.
    auto finden = [&](Importfeld f) {
        const QString& name = konfig_.feldname(f);
        const int i = name.isEmpty() ? -1 : static_cast<int>(kopf.indexOf(name));
        tabelle_.spalten_[static_cast<size_t>(f)] = i < 0 ? -1 : i + 1;
        return i >= 0;
    };
    // A missing record-type column is only a warning: satzart then gives an empty text, and the
    // check still processes such rows.
    if (!finden(Importfeld::Satzart))
        dialoge_.warnung(Meldung(72));
    // Each field with the number of its message. Umsatzsteuersatz is not looked up, so in a csv
    // file its column stays -1 and wert gives an empty text.
    const std::pair<Importfeld, int> pflicht[] = {
        {Importfeld::Kennzeichen, 50},
        {Importfeld::Datum, 71},
        {Importfeld::KmStand, 51},
        {Importfeld::Belegnummer, 73},
        {Importfeld::Artikelbezeichnung, 74},
        {Importfeld::Warengruppenschluessel, 75},
        {Importfeld::Menge, 76},
        {Importfeld::Nettowarenwert, 77},
        {Importfeld::Umsatzsteuerbetrag, 78},
        {Importfeld::Bruttowarenwert, 79},
    };
    // The first missing field ends the search. Those after it keep column -1, but the failed read
    // also keeps pruefen from running on the table.
    for (const auto& [feld, meldung] : pflicht) {
        if (!finden(feld)) {
            dialoge_.fehler(Meldung(meldung));
            return false;
        }
    }
    return true;
}

bool Tankdatenimport::txtLesen(const QString& datei) {
    tabelle_.neu(Importformat::TxtFest);
    CsvGrid& g = tabelle_.gitter_;
    // The columns are fixed here, one per field in enum order, whatever the configuration says;
    // only the positions within the line vary.
    for (int f = 0; f < kAnzahlImportfelder; ++f) {
        tabelle_.spalten_[static_cast<size_t>(f)] = f + 1;
        g.setCell(0, f + 1, QString::fromUtf8(kTxtTitel[f]));
    }
    QString text, grund;
    if (!dateiTextLesen(datei, &text, &grund)) {
        dialoge_.fehler(Meldung(61) + QLatin1Char('\n') + grund);
        return false;
    }
    std::array<Feldposition, kAnzahlImportfelder> positionen;
    for (int f = 0; f < kAnzahlImportfelder; ++f)
        positionen[static_cast<size_t>(f)] =
            FeldpositionLesen(konfig_.feldname(static_cast<Importfeld>(f)));

    // Cuts one field from a line and converts it by its kind. Unreadable content leaves a marker
    // in the cell, "DF" for a date, "NN" or "FE" for a number, so the row stays visible in the
    // table.
    auto feldtext = [&](const QString& zeile, int f) -> QString {
        const Feldposition p = positionen[static_cast<size_t>(f)];
        // A field without a usable position is empty rather than marked as an error. A start of 0
        // is read like 1.
        if (p.beginn < 0 || p.laenge <= 0)
            return {};
        const qsizetype start = qMax(p.beginn, 1) - 1;
        if (start >= zeile.size())
            return {}; // the line ends before the field
        // Position "10,8" takes the characters at indexes 9 to 16, or fewer when the line ends
        // earlier.
        const QString teil = zeile.mid(start, p.laenge);
        const auto feld = static_cast<Importfeld>(f);
        switch (feld) {
        case Importfeld::Satzart:
        case Importfeld::Kennzeichen:
        case Importfeld::Belegnummer:
        case Importfeld::Artikelbezeichnung:
        case Importfeld::Warengruppenschluessel:
            // Texts go into the grid as cut, including any padding blanks.
            return teil;
        case Importfeld::Datum:
            return ImportDatumUmwandeln(teil, konfig_.DATUMSFORMAT);
        default:
            break;
        }
        // A field reaching past the line's end (its trailing blanks were
        // stripped) is read as far as the line goes.
        if (!IstZahl(teil))
            return QStringLiteral("NN");
        // Readings and tax rates keep 0 implied decimals. With two decimals for quantities,
        // "004550" becomes "45,50" as Menge but "4550" as KmStand.
        int stellen = 0;
        if (feld == Importfeld::Menge)
            stellen = konfig_.MENGE_NACHKOMMASTELLEN;
        else if (feld != Importfeld::KmStand && feld != Importfeld::Umsatzsteuersatz)
            stellen = konfig_.BETRAEGE_NACHKOMMASTELLEN;
        return ImportZahlUmwandeln(teil, stellen);
    };

    // The file has no header line: its first line is already data and lands in row 1, below the
    // titles set above.
    const QStringList zeilen = TCSVReader::splitLines(text);
    g.setRowCount(static_cast<int>(zeilen.size()) + 1);
    for (int i = 0; i < zeilen.size(); ++i) {
        const int r = i + 1;
        g.setCell(r, 0, QString::number(r));
        for (int f = 0; f < kAnzahlImportfelder; ++f)
            g.setCell(r, f + 1, feldtext(zeilen[i], f));
    }
    g.setCell(0, 13, QStringLiteral("Nicht buchbar"));
    g.setCell(0, 14, QStringLiteral("Gebucht"));
    // Sized only now that the row count is final. Fields cut by position cannot slip into other
    // columns, so no row is marked for surplus values.
    tabelle_.befunde_.assign(static_cast<size_t>(g.rowCount()), 0);
    tabelle_.zuVieleWerte_.assign(static_cast<size_t>(g.rowCount()), false);
    status_ = QStringLiteral("Anzahl importierter Datensätze: %1").arg(tabelle_.datenzeilen());
    return true;
}

const QString& Tankdatenimport::wert(int zeile, Importfeld f) const {
    // A missing column is outside the grid: an empty text.
    return tabelle_.zelle(zeile, tabelle_.spalte(f));
}

const QString& Tankdatenimport::satzart(int zeile) const {
    return wert(zeile, Importfeld::Satzart);
}
