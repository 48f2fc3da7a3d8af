#pragma once

// Typed reads of one field of a cursor's current row, for loops over many
// rows that take a few columns each: numbers and dates come straight from
// the row buffer and texts as their bytes, without a Value or a QString per
// field. What has no direct form goes through Value, with the same result.

#include "fb/Firebird.h"

#include <QDate>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

// A field of the current row as the engine delivered it.
struct RawField {
    ColumnType type = ColumnType::Other;
    const unsigned char* data = nullptr; // nullptr when the field is NULL
    unsigned length = 0;                 // bytes; text without its length or padding
    int scale = 0;
    bool octets = false; // binary text (CHARACTER SET OCTETS)
    Charset charset = Charset::Utf8;
};

// As value(i).toDouble(ok).
double doubleAn(const ResultSet& rs, int i, bool* ok = nullptr);
// As value(i).toInt64(ok).
int64_t int64An(const ResultSet& rs, int i, bool* ok = nullptr);
// As value(i).toDate().
QDate datumAn(const ResultSet& rs, int i);
// The bytes of a text field in the connection's character set, trailing
// blanks of fixed-width text left off, as value(i) would decode them;
// false for NULL and for anything that is no text (octets and blobs
// included).
bool textBytesAn(const ResultSet& rs, int i, std::string_view* bytes);

// What a text column's values map to, computed once per distinct text: a
// column whose few values repeat on every row (a cost type, a flag) is
// decoded and looked up once per value, not once per row.
template <typename T> class Textzuordnung {
public:
    // The value for the text bytes; berechnen(bytes) runs for bytes not met
    // before.
    template <typename F> const T& wert(std::string_view bytes, F&& berechnen) {
        for (const auto& [schluessel, w] : eintraege_)
            if (schluessel == bytes)
                return w;
        eintraege_.emplace_back(std::string(bytes), berechnen(bytes));
        return eintraege_.back().second;
    }

private:
    // Few distinct values: a linear search over short keys beats hashing.
    std::vector<std::pair<std::string, T>> eintraege_;
};

} // namespace fb
