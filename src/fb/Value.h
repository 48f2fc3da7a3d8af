/*
 * Holds one nullable database value in a variant whose active alternative is also its type tag.
 * The constructors are implicit, so parameter lists can take plain C++ and Qt values. Callers ask
 * kind() or isNull() and then use a conversion.
 */
#pragma once

// A database value as it travels between the program and Firebird.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <variant>

namespace fb {

class Value {
public:
    // Must keep the order of the alternatives in Storage, because kind() casts the variant's index
    // straight to this enum.
    enum class Kind { Null, Int32, Int64, Double, Text, Date, Time, Timestamp, Bytes };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<int32_t>(v)) {}
    Value(int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(const QDate& v) : v_(v) {}
    Value(const QTime& v) : v_(v) {}
    Value(const QDateTime& v) : v_(v) {}
    Value(const QByteArray& v) : v_(v) {}

    static Value fromVariant(const QVariant& v);
    QVariant toVariant() const;

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Conversions: a null value gives the empty/zero/invalid result.
    QString toString() const;
    int64_t toInt64(bool* ok = nullptr) const;
    int toInt(bool* ok = nullptr) const { return static_cast<int>(toInt64(ok)); }
    double toDouble(bool* ok = nullptr) const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

    // Compares kind and content without converting: an Int32 1 differs from an Int64 1. Two nulls
    // are equal, unlike in SQL.
    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    using Storage = std::variant<std::monostate, int32_t, int64_t, double, QString, QDate, QTime,
                                 QDateTime, QByteArray>;
    Storage v_;
    friend class Statement;
    friend class ResultSet;
};

} // namespace fb
