#pragma once

// The forms in which the due-date rebuild compares and reads rows of
// TERMINE without a Value or a QString per field: slot texts in their normal
// form as bytes, and a row's values after the plate as one byte string.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace terminzeilenform {

// A slot text in its normal form, as bytes: up to nine plain digits, or
// "dd.MM.yyyy" of a valid date. Anything else is left to the general rules.
std::optional<int> normaleZahl(std::string_view b);
std::optional<QDate> normalesDatum(std::string_view b);

// A row's values after the plate as one byte string, so that a listed
// vehicle can be compared with its stored row: each value is marked as null,
// number or text, a text with its length. Texts are in the character set of
// the private connection, so that a stored row's string comes straight from
// the row buffer.
void nullAnhaengen(std::string& inhalt);
void zahlAnhaengen(std::string& inhalt, qint64 n);
void textAnhaengen(std::string& inhalt, const QString& text, fb::Charset cs);
void wertAnhaengen(std::string& inhalt, const fb::Value& v, fb::Charset cs);
// The same for field i of a stored row, read from the row buffer.
void feldAnhaengen(std::string& inhalt, const fb::ResultSet& rs, int i);
// Reads back one value of such a string from position pos onwards, for a
// listing of unchanged rows.
QString wertLesen(const std::string& inhalt, size_t& pos, fb::Charset cs);

} // namespace terminzeilenform
