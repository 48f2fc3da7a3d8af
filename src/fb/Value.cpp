/*
 * Moves database values between the stored variant and Qt or C++ types. A QVariant from the
 * program is sorted by its type id into one of the stored alternatives, and toVariant goes the
 * other way. The remaining conversions switch on kind() first and read just the alternative it
 * names, so std::get does not throw on a mismatch. A kind with no sensible conversion yields an
 * empty, zero or invalid result instead of an error.
 */
#include "fb/Value.h"

#include <cmath>

namespace fb {

Value Value::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return Value(v.toInt());
    // Unsigned 32-bit numbers go to 64 bits because those above 2147483647 do not fit an Int32.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return Value(static_cast<int64_t>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::QDate:
        return Value(v.toDate());
    case QMetaType::QTime:
        return Value(v.toTime());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    case QMetaType::QByteArray:
        return Value(v.toByteArray());
    // Types without a case of their own are stored as the text QVariant makes of them.
    default:
        return Value(v.toString());
    }
}

// The integer casts fix the QVariant type: int64_t is long on some platforms, and without the cast
// the variant would carry that type instead of LongLong.
QVariant Value::toVariant() const {
    return std::visit(
        [](const auto& x) -> QVariant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant();
            else if constexpr (std::is_same_v<T, int32_t>)
                return QVariant(static_cast<int>(x));
            else if constexpr (std::is_same_v<T, int64_t>)
                return QVariant(static_cast<qlonglong>(x));
            else
                return QVariant::fromValue(x);
        },
        v_);
}

QString Value::toString() const {
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Int32:
        return QString::number(std::get<int32_t>(v_));
    case Kind::Int64:
        return QString::number(std::get<int64_t>(v_));
    case Kind::Double:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
        return QString::number(std::get<double>(v_), 'g', 15);
    case Kind::Text:
        return std::get<QString>(v_);
    case Kind::Date:
        return std::get<QDate>(v_).toString(QStringLiteral("dd.MM.yyyy"));
    case Kind::Time:
        return std::get<QTime>(v_).toString(QStringLiteral("HH:mm:ss"));
    case Kind::Timestamp:
        return std::get<QDateTime>(v_).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case Kind::Bytes:
        return QString::fromLatin1(std::get<QByteArray>(v_).toHex());
    }
    return {};
}

// Zero is also a valid result, so only ok tells a failed conversion from a stored 0. Null, dates,
// times and bytes report false.
int64_t Value::toInt64(bool* ok) const {
    bool good = true;
    int64_t r = 0;
    switch (kind()) {
    case Kind::Int32:
        r = std::get<int32_t>(v_);
        break;
    case Kind::Int64:
        r = std::get<int64_t>(v_);
        break;
    case Kind::Double: {
        double d = std::get<double>(v_);
        good = std::isfinite(d);
        // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Infinity and NaN give 0 and
        // report failure.
        r = good ? static_cast<int64_t>(std::llround(d)) : 0;
        break;
    }
    case Kind::Text:
        r = std::get<QString>(v_).trimmed().toLongLong(&good);
        break;
    default:
        good = false;
    }
    if (ok)
        *ok = good;
    return r;
}

double Value::toDouble(bool* ok) const {
    bool good = true;
    double r = 0;
    switch (kind()) {
    case Kind::Int32:
        r = std::get<int32_t>(v_);
        break;
    case Kind::Int64:
        r = static_cast<double>(std::get<int64_t>(v_));
        break;
    case Kind::Double:
        r = std::get<double>(v_);
        break;
    case Kind::Text:
        // Reads the C notation whatever the user's locale is: "1.5" converts, "1,5" fails and
        // gives 0.
        r = std::get<QString>(v_).trimmed().toDouble(&good);
        break;
    default:
        good = false;
    }
    if (ok)
        *ok = good;
    return r;
}

QDate Value::toDate() const {
    switch (kind()) {
    case Kind::Date:
        return std::get<QDate>(v_);
    case Kind::Timestamp:
        return std::get<QDateTime>(v_).date();
    case Kind::Text:
        // Accepts just the form toString() writes for a date; text in another form gives an
        // invalid date.
        return QDate::fromString(std::get<QString>(v_), QStringLiteral("dd.MM.yyyy"));
    default:
        return {};
    }
}

QTime Value::toTime() const {
    switch (kind()) {
    case Kind::Time:
        return std::get<QTime>(v_);
    case Kind::Timestamp:
        return std::get<QDateTime>(v_).time();
    default:
        return {};
    }
}

QDateTime Value::toDateTime() const {
    switch (kind()) {
    case Kind::Timestamp:
        return std::get<QDateTime>(v_);
    case Kind::Date:
        // Midnight in UTC exists on each day, while in local time a clock change can skip it.
        return QDateTime(std::get<QDate>(v_), QTime(0, 0), Qt::UTC);
    default:
        return {};
    }
}

QByteArray Value::toBytes() const {
    switch (kind()) {
    case Kind::Bytes:
        return std::get<QByteArray>(v_);
    case Kind::Text:
        // Text gives its UTF-8 bytes, not the reverse of the hex form toString() writes for Bytes.
        return std::get<QString>(v_).toUtf8();
    default:
        return {};
    }
}

} // namespace fb
