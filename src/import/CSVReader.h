#pragma once

// Reader for delimited statement files (fuel-card statements). It splits a
// text into lines and values, keeps them in memory and can fill a CsvGrid
// that the import window shows. It knows nothing of fuel cards or databases.

#include "base/Dateilesen.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// A plain rows × columns table of texts, the target of CopytoGrid. Writes
// outside the table are refused, reads outside it give empty text.
class CsvGrid {
public:
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // Leading columns shown as headings (the row-number column).
    int fixedColumns = 0;

    // Keeps the cells that stay inside the new size; new cells are empty.
    void setRowCount(int rows);
    void setColumnCount(int columns);
    // Removes every row, column and text.
    void clear();

    // Outside the grid: an empty text.
    const QString& cell(int row, int column) const {
        if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
            return leer();
        return m_cells[row][column];
    }
    bool setCell(int row, int column, const QString& text);

private:
    static const QString& leer();
    int m_rows = 0;
    int m_columns = 0;
    QList<QStringList> m_cells;
};

// Raised by LoadFromFilename when the file cannot be read.
class CsvFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Statements are a few thousand lines; a file larger than this is no
// statement and is not read.
inline const qint64 kGroessteImportdatei = DateiHoechstgroesse(Dateiart::Importdatei);

// Reads the whole file, never more than kGroessteImportdatei bytes: the
// size is checked before reading, and devices, pipes and folders are refused
// at once. Nothing, with the German reason, when the file cannot be opened
// or read or is too large.
std::optional<QByteArray> ImportdateiLesen(const QString& datei, QString* grund);

// (row, col, Fieldname, Value, AddValue): row = index of the source line,
// col = position (from 1) the value will take in its line.
using TCSVReaderAddValue =
    std::function<void(int row, int col, const QString& Fieldname, QString& Value, bool& AddValue)>;
// (row, col, Value): the grid cell that will receive Value.
using TCSVReaderValueToGrid = std::function<void(int row, int col, QString& Value)>;

class TCSVReader {
public:
    TCSVReader() = default;

    QChar QuoteDelimiter() const { return fQuoteDelimiter; }
    void setQuoteDelimiter(QChar c) { fQuoteDelimiter = c; }
    QChar CommaSeparator() const { return fCommaSeparator; }
    void setCommaSeparator(QChar c) { fCommaSeparator = c; }
    // Filled automatically after every load; not owned.
    CsvGrid* Grid() const { return fGrid; }
    void setGrid(CsvGrid* grid) { fGrid = grid; }
    bool AddNumbersColumn() const { return fAddNumbersColumn; }
    void setAddNumbersColumn(bool on) { fAddNumbersColumn = on; }
    bool TrimBlanks() const { return fTrimBlanks; }
    void setTrimBlanks(bool on) { fTrimBlanks = on; }
    // Stored for the caller only; the loaders do not use it.
    QString Filename() const { return fFilename; }
    void setFilename(const QString& name) { fFilename = name; }

    TCSVReaderAddValue OnAddValue;
    TCSVReaderValueToGrid OnBeforeCopyToGrid;

    void LoadFromString(QStringView Text);
    // A byte-order mark selects UTF-8 or UTF-16; without one the text is
    // Windows-1252. Throws CsvFileError and keeps the content when the file
    // cannot be read or is larger than kGroessteImportdatei.
    void LoadFromFilename(const QString& Filename);

    QString GetValue(const QString& Fieldname, int Linenumber) const;
    QString GetValue(int Fieldnumber, int Linenumber) const;

    // Values of the header line; -1 when there is no accepted line.
    int Fieldscount() const;
    // Accepted lines, header included.
    int Linescount() const { return static_cast<int>(fLineStarts.size()) - 1; }
    // Rejected lines.
    int Errorcount() const { return static_cast<int>(fErrors.size()); }
    // The header values; nothing when there is no accepted line.
    std::optional<QStringList> Fieldnames() const;

    void CopytoGrid(CsvGrid& Grid);
    void Clear();

    // "Line " and the source index of every rejected line.
    const QStringList& errors() const { return fErrors; }
    // All values of an accepted line (it may have more or fewer than the header).
    QStringList lineValues(int Linenumber) const;
    // The source text, one entry per physical line.
    const QStringList& sourceLines() const { return fSource; }

    // Splits at CR, LF and CR LF. A last line without a break counts; no
    // empty line follows a final break.
    static QStringList splitLines(QStringView text);
    // File bytes to text: BOM (UTF-8, UTF-16 LE/BE) or Windows-1252.
    static QString decodeText(const QByteArray& bytes);

private:
    void parseAll();
    bool parseLine(QStringView line);
    QChar* valueSpace(qsizetype count);
    qsizetype copyValue(QStringView value, bool quoted, QChar* out) const;
    void addValueWithHook(QStringView value, bool quoted);
    QStringView valueAt(int Fieldnumber, int Linenumber) const;
    int valueCount(int Linenumber) const;

    QString fFilename;
    QStringList fSource;
    // All accepted values back to back in one buffer: one allocation for the
    // whole statement instead of one per value. Only the first fValueUsed
    // characters are values; the rest is room for the load in progress.
    QString fValueText;
    qsizetype fValueUsed = 0;
    // End offset in fValueText of every value; a value starts where the
    // previous one ends.
    std::vector<qsizetype> fValueEnds;
    // Index into fValueEnds of the first value of each accepted line, plus
    // one entry past the last line.
    std::vector<qsizetype> fLineStarts{0};
    QStringList fErrors;
    QChar fQuoteDelimiter = QLatin1Char('"');
    QChar fCommaSeparator = QLatin1Char(',');
    bool fAddNumbersColumn = false;
    CsvGrid* fGrid = nullptr;
    bool fTrimBlanks = true;
    int fActRow = 0;
};
