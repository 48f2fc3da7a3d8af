#include "import/CSVReader.h"

#include "base/Dateilesen.h"
#include "fb/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <exception>

// ---------------------------------------------------------------- CsvGrid

void CsvGrid::setRowCount(int rows) {
    rows = qMax(0, rows);
    m_cells.resize(rows);
    for (int r = m_rows; r < rows; ++r)
        m_cells[r].resize(m_columns);
    m_rows = rows;
}

void CsvGrid::setColumnCount(int columns) {
    columns = qMax(0, columns);
    for (QStringList& row : m_cells)
        row.resize(columns);
    m_columns = columns;
}

void CsvGrid::clear() {
    m_cells.clear();
    m_rows = 0;
    m_columns = 0;
    fixedColumns = 0;
}

const QString& CsvGrid::leer() {
    static const QString text;
    return text;
}

bool CsvGrid::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return false;
    m_cells[row][column] = text;
    return true;
}

// ------------------------------------------------------------- reading files

std::optional<QByteArray> ImportdateiLesen(const QString& datei, QString* grund) {
    return DateiLesen(datei, Dateiart::Importdatei, grund);
}

// ------------------------------------------------------------- TCSVReader

namespace {

bool isBlankLine(QStringView line, qsizetype& first, qsizetype& last) {
    first = 0;
    last = line.size();
    while (first < last && line[first].unicode() <= 32)
        ++first;
    while (last > first && line[last - 1].unicode() <= 32)
        --last;
    return first == last;
}

} // namespace

QStringList TCSVReader::splitLines(QStringView text) {
    QStringList lines;
    const qsizetype n = text.size();
    const QChar* d = text.data();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

QString TCSVReader::decodeText(const QByteArray& bytes) {
    using Enc = QStringConverter::Encoding;
    auto withBom = [&](Enc enc, qsizetype bomSize) {
        // The mark itself is cut off here; a second one would be content.
        QStringDecoder dec(enc, QStringConverter::Flag::ConvertInitialBom);
        return QString(dec(QByteArrayView(bytes).sliced(bomSize)));
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return withBom(Enc::Utf8, 3);
    if (bytes.startsWith("\xFF\xFE"))
        return withBom(Enc::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF"))
        return withBom(Enc::Utf16BE, 2);
    return win1252::decode(bytes);
}

void TCSVReader::LoadFromString(QStringView Text) {
    fSource = splitLines(Text);
    parseAll();
}

void TCSVReader::LoadFromFilename(const QString& Filename) {
    QString grund;
    const auto bytes = ImportdateiLesen(Filename, &grund);
    if (!bytes)
        throw CsvFileError(grund.toStdString());
    fSource = splitLines(decodeText(*bytes));
    parseAll();
}

void TCSVReader::parseAll() {
    fValueEnds.clear();
    fLineStarts.assign(1, 0);
    fErrors.clear();

    // Values are never longer than their lines unless a hook makes them so.
    qsizetype chars = 0;
    for (const QString& line : fSource)
        chars += line.size();
    // The buffer of an earlier load is reused; only a much larger one is
    // given back.
    if (fValueText.capacity() > 2 * chars + 4096)
        fValueText = QString();
    fValueUsed = 0;
    if (fValueText.size() < chars)
        fValueText.resize(chars);
    fLineStarts.reserve(fSource.size() + 1);

    for (qsizetype i = 0; i < fSource.size(); ++i) {
        fActRow = static_cast<int>(i);
        if (parseLine(fSource.at(i))) {
            fLineStarts.push_back(static_cast<qsizetype>(fValueEnds.size()));
            // Header seen: guess the rest from its width. Every value but the
            // last of a line takes at least one character, which bounds the guess.
            if (fLineStarts.size() == 2)
                fValueEnds.reserve(qMin(fValueEnds.size() * size_t(fSource.size()),
                                        size_t(chars + fSource.size())));
        } else {
            fErrors.append(QStringLiteral("Line ") + QString::number(i));
        }
    }
    fValueText.resize(fValueUsed);
    if (fGrid)
        CopytoGrid(*fGrid);
}

// Positions below are 0-based; the loop mirrors the 1-based description of
// the format (p, R, n, v) one to one. Every read goes through QStringView's
// checked operator[] so that the fuzz build catches a read outside the line.
bool TCSVReader::parseLine(QStringView line) {
    qsizetype first = 0, last = 0;
    if (isBlankLine(line, first, last))
        return false;
    const QStringView L = fTrimBlanks ? line.sliced(first, last - first) : line;
    const QChar quote = fQuoteDelimiter;
    const QChar sep = fCommaSeparator;
    const qsizetype len = L.size();
    // Without a hook the values of a line, disjoint parts of it, fit into
    // room for the whole line, claimed once.
    QChar* const out = OnAddValue ? nullptr : valueSpace(len);
    qsizetype written = 0;

    qsizetype p = 0;
    while (p < len) {
        if (fTrimBlanks)
            while (p < len && L[p] == u' ')
                ++p;
        const bool quoted = p < len && L[p] == quote;
        if (quoted)
            ++p;
        const QStringView R = L.sliced(p);
        const qsizetype n = R.size();
        qsizetype v = n;
        // Hand-written scans: values are short, a library search per value
        // costs more than it saves.
        bool copied = false;
        if (!quoted && out) {
            // Scan and copy in one pass: most values are plain.
            QChar* const to = out + written;
            qsizetype i = 0;
            for (; i < n && R[i] != sep; ++i)
                to[i] = R[i];
            v = i;
            copied = true;
        } else if (!quoted) {
            for (qsizetype i = 0; i < n; ++i)
                if (R[i] == sep) {
                    v = i;
                    break;
                }
        } else {
            // Only a quote can end a quoted value: the quote before a
            // separator unless a quote precedes it (a doubled quote), or a
            // quote as the last character.
            for (qsizetype i = 0; i < n; ++i) {
                if (R[i] != quote)
                    continue;
                if (i + 1 < n && R[i + 1] == sep) {
                    // At the first character the pair R[1] R[2] is checked
                    // instead of the opening quote and R[1].
                    const bool doubled = i == 0 ? R[1] == quote : R[i - 1] == quote;
                    if (!doubled) {
                        v = i;
                        break;
                    }
                } else if (i == n - 1) {
                    v = i;
                    break;
                }
            }
        }
        if (out) {
            written += copied ? v : copyValue(R.first(v), quoted, out + written);
            fValueEnds.push_back(fValueUsed + written);
        } else {
            addValueWithHook(R.first(v), quoted);
        }
        p += v + 1;
        if (quoted && p < len && L[p] == sep)
            ++p;
    }
    fValueUsed += written;
    return true;
}

QChar* TCSVReader::valueSpace(qsizetype count) {
    if (fValueUsed + count > fValueText.size())
        fValueText.resize(qMax(fValueUsed + count, 2 * fValueText.size()));
    return fValueText.data() + fValueUsed;
}

qsizetype TCSVReader::copyValue(QStringView value, bool quoted, QChar* out) const {
    const qsizetype n = value.size();
    if (!quoted) {
        std::copy(value.begin(), value.end(), out);
        return n;
    }
    // Runs of quotes inside a quoted value collapse to one quote.
    const QChar quote = fQuoteDelimiter;
    qsizetype written = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        out[written++] = c;
        if (c == quote)
            while (i + 1 < n && value[i + 1] == quote)
                ++i;
    }
    return written;
}

void TCSVReader::addValueWithHook(QStringView value, bool quoted) {
    QString text(value.size(), Qt::Uninitialized);
    text.truncate(copyValue(value, quoted, text.data()));
    const qsizetype col = static_cast<qsizetype>(fValueEnds.size()) - fLineStarts.back() + 1;
    // The header line is parsed while there is no accepted line yet.
    QString fieldname;
    if (Linescount() > 0 && col <= valueCount(0))
        fieldname = valueAt(static_cast<int>(col - 1), 0).toString();
    bool add = true;
    if (OnAddValue) // a hook may remove itself
        OnAddValue(fActRow, static_cast<int>(col), fieldname, text, add);
    if (!add)
        return;
    std::copy(text.cbegin(), text.cend(), valueSpace(text.size()));
    fValueUsed += text.size();
    fValueEnds.push_back(fValueUsed);
}

int TCSVReader::valueCount(int Linenumber) const {
    if (Linenumber < 0 || Linenumber >= Linescount())
        return 0;
    return static_cast<int>(fLineStarts[Linenumber + 1] - fLineStarts[Linenumber]);
}

QStringView TCSVReader::valueAt(int Fieldnumber, int Linenumber) const {
    if (Fieldnumber < 0 || Fieldnumber >= valueCount(Linenumber))
        return {};
    const qsizetype idx = fLineStarts[Linenumber] + Fieldnumber;
    const qsizetype start = idx == 0 ? 0 : fValueEnds[idx - 1];
    return QStringView(fValueText).sliced(start, fValueEnds[idx] - start);
}

QString TCSVReader::GetValue(int Fieldnumber, int Linenumber) const {
    return valueAt(Fieldnumber, Linenumber).toString();
}

QString TCSVReader::GetValue(const QString& Fieldname, int Linenumber) const {
    const int fields = valueCount(0);
    for (int k = 0; k < fields; ++k)
        if (valueAt(k, 0).compare(Fieldname, Qt::CaseInsensitive) == 0)
            return GetValue(k, Linenumber);
    return {};
}

int TCSVReader::Fieldscount() const {
    return Linescount() == 0 ? -1 : valueCount(0);
}

std::optional<QStringList> TCSVReader::Fieldnames() const {
    if (Linescount() == 0)
        return std::nullopt;
    return lineValues(0);
}

QStringList TCSVReader::lineValues(int Linenumber) const {
    QStringList values;
    const int count = valueCount(Linenumber);
    values.reserve(count);
    for (int k = 0; k < count; ++k)
        values.append(valueAt(k, Linenumber).toString());
    return values;
}

void TCSVReader::CopytoGrid(CsvGrid& Grid) {
    // Without an accepted line the grid is left without rows.
    const int fields = qMax(0, Fieldscount());
    const int lines = Linescount();
    const int offset = fAddNumbersColumn ? 1 : 0;
    Grid.clear();
    Grid.setColumnCount(fields + offset);
    Grid.setRowCount(lines);
    Grid.fixedColumns = offset;
    try {
        for (int r = 0; r < lines; ++r) {
            if (fAddNumbersColumn && r > 0)
                Grid.setCell(r, 0, QString::number(r));
            // Values beyond the header's width are not shown.
            for (int k = 0; k < fields; ++k) {
                QString value = GetValue(k, r);
                if (OnBeforeCopyToGrid)
                    OnBeforeCopyToGrid(r, k + offset, value);
                Grid.setCell(r, k + offset, value);
            }
        }
    } catch (const std::exception&) {
        // A failing hook ends the filling; the grid keeps what was written.
    }
}

void TCSVReader::Clear() {
    fErrors.clear();
    fValueText = QString();
    fValueUsed = 0;
    fValueEnds.clear();
    fLineStarts.assign(1, 0);
    fSource.clear();
}
