/*
 * Reads single fields of a cursor's current row straight from its raw bytes. Each reader fetches
 * the RawField, checks that its type fits and copies the number out. NULL, scaled numbers and
 * other types go on to rs.value(i), except in textBytesAn, which answers false.
 */
#include "fb/Zeilenzugriff.h"

#include <cmath>
#include <cstring>

namespace fb {

namespace {

constexpr qint64 kJulianOffset = 2400001; // ISC_DATE 0 = 17.11.1858

// Copies byte by byte because p need not be aligned for T, which a cast pointer would require.
template <typename T> T lesen(const unsigned char* p) {
    T x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

} // namespace

double doubleAn(const ResultSet& rs, int i, bool* ok) {
    const RawField f = rs.raw(i);
    if (f.data && f.scale == 0) {
        switch (f.type) {
        case ColumnType::Double:
            if (ok)
                *ok = true;
            return lesen<double>(f.data);
        case ColumnType::Int32:
            if (ok)
                *ok = true;
            return lesen<int32_t>(f.data);
        case ColumnType::Int64:
            if (ok)
                *ok = true;
            return static_cast<double>(lesen<int64_t>(f.data));
        // Int16 ends here as well and is converted by Value below.
        default:
            break;
        }
    }
    return rs.value(i).toDouble(ok);
}

int64_t int64An(const ResultSet& rs, int i, bool* ok) {
    const RawField f = rs.raw(i);
    if (f.data && f.scale == 0) {
        switch (f.type) {
        case ColumnType::Int16:
            if (ok)
                *ok = true;
            return lesen<int16_t>(f.data);
        case ColumnType::Int32:
            if (ok)
                *ok = true;
            return lesen<int32_t>(f.data);
        case ColumnType::Int64:
            if (ok)
                *ok = true;
            return lesen<int64_t>(f.data);
        // Double ends here, so turning a fraction into an integer stays with Value::toInt64.
        default:
            break;
        }
    }
    return rs.value(i).toInt64(ok);
}

QDate datumAn(const ResultSet& rs, int i) {
    const RawField f = rs.raw(i);
    // Widened to 64 bits before the offset is added, so no day number overflows. Day 1 gives
    // 2400002, the 18.11.1858.
    if (f.data && f.type == ColumnType::Date)
        return QDate::fromJulianDay(static_cast<qint64>(lesen<int32_t>(f.data)) + kJulianOffset);
    return rs.value(i).toDate();
}

// The view points into the field's own bytes and owns nothing: copy what must outlive the row. On
// false, *bytes is left untouched.
bool textBytesAn(const ResultSet& rs, int i, std::string_view* bytes) {
    const RawField f = rs.raw(i);
    if (!f.data || f.type != ColumnType::Text || f.octets)
        return false;
    *bytes = std::string_view(reinterpret_cast<const char*>(f.data), f.length);
    return true;
}

} // namespace fb
