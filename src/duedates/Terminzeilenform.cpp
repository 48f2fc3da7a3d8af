/*
 * Turns the values of a TERMINE row into one byte string: null as "N;", the number 150 as "I150;",
 * the text abc as "T3:abc;". Computed values and fields straight from the row buffer take the same
 * form, so comparing two strings compares two rows. wertLesen takes such a string apart again,
 * value by value. Two strict readers for slot texts already in normal form stand beside this.
 */
#include "duedates/Terminzeilenform.h"

#include "fb/Win1252.h"
#include "fb/Zeilenzugriff.h"

#include <algorithm>
#include <charconv>

namespace terminzeilenform {

namespace {

// Counts bytes, not characters. With the length in front, a text may itself contain ';' or ':'
// without ending early. The buffer holds any 64-bit number, so to_chars cannot run out of room.
void laengeAnhaengen(std::string& inhalt, size_t n) {
    char puffer[24];
    const auto ende = std::to_chars(puffer, puffer + sizeof puffer, n).ptr;
    inhalt += 'T';
    inhalt.append(puffer, ende);
    inhalt += ':';
}

void bytesAnhaengen(std::string& inhalt, std::string_view bytes) {
    laengeAnhaengen(inhalt, bytes.size());
    inhalt += bytes;
    inhalt += ';';
}

bool nurAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

// Nine digits reach at most 999999999, which fits 32 bits, so n cannot overflow. A sign or a blank
// gives nullopt, while leading zeros pass: "0150" gives 150.
std::optional<int> normaleZahl(std::string_view b) {
    if (b.empty() || b.size() > 9)
        return std::nullopt;
    int n = 0;
    for (const char c : b) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<QDate> normalesDatum(std::string_view b) {
    if (b.size() != 10 || b[2] != '.' || b[5] != '.')
        return std::nullopt;
    auto zahl = [&](size_t von, size_t bis) {
        int n = 0;
        for (size_t i = von; i < bis; ++i) {
            if (b[i] < '0' || b[i] > '9')
                return -1;
            n = n * 10 + (b[i] - '0');
        }
        return n;
    };
    const int tag = zahl(0, 2), monat = zahl(3, 5), jahr = zahl(6, 10);
    if (tag < 0 || monat < 0 || jahr < 0)
        return std::nullopt;
    // Digits in the right places are not enough: 31.02.2025 gets this far and is turned away by
    // isValid.
    const QDate d(jahr, monat, tag);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

void nullAnhaengen(std::string& inhalt) {
    inhalt += "N;";
}

void zahlAnhaengen(std::string& inhalt, qint64 n) {
    char puffer[24];
    const auto ende = std::to_chars(puffer, puffer + sizeof puffer, n).ptr;
    inhalt += 'I';
    inhalt.append(puffer, ende);
    inhalt += ';';
}

void textAnhaengen(std::string& inhalt, const QString& text, fb::Charset cs) {
    if (nurAscii(text)) {
        // The same bytes in either character set.
        laengeAnhaengen(inhalt, static_cast<size_t>(text.size()));
        for (const QChar c : text)
            inhalt += static_cast<char>(c.unicode());
        inhalt += ';';
        return;
    }
    QByteArray bytes;
    // The length depends on the character set: "Öl" takes three bytes in UTF-8 but two in
    // Windows-1252. So cs must be the set the stored bytes are in.
    if (cs == fb::Charset::Utf8) {
        bytes = text.toUtf8();
    } else if (win1252::canEncode(text)) {
        bytes = win1252::encode(text);
    } else {
        // The column cannot hold this text as it is: never equal to a
        // stored row, so the row is written.
        inhalt += "U;";
        return;
    }
    bytesAnhaengen(inhalt, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void wertAnhaengen(std::string& inhalt, const fb::Value& v, fb::Charset cs) {
    if (v.isNull())
        nullAnhaengen(inhalt);
    else if (v.kind() == fb::Value::Kind::Int32 || v.kind() == fb::Value::Kind::Int64)
        zahlAnhaengen(inhalt, v.toInt64());
    else
        textAnhaengen(inhalt, v.toString(), cs);
}

void feldAnhaengen(std::string& inhalt, const fb::ResultSet& rs, int i) {
    const fb::RawField f = rs.raw(i);
    if (!f.data) {
        nullAnhaengen(inhalt);
    } else if (f.type == fb::ColumnType::Text && !f.octets) {
        bytesAnhaengen(inhalt, std::string_view(reinterpret_cast<const char*>(f.data), f.length));
    } else if ((f.type == fb::ColumnType::Int16 || f.type == fb::ColumnType::Int32 ||
                f.type == fb::ColumnType::Int64) &&
               f.scale == 0) {
        // Every integer width ends in the same form, so a stored 16-bit 5 equals a computed 32-bit
        // 5.
        zahlAnhaengen(inhalt, fb::int64An(rs, i));
    } else {
        // No column of TERMINE has another type; should one, the row is
        // written anew rather than compared wrongly.
        inhalt += "O;";
    }
}

QString wertLesen(const std::string& inhalt, size_t& pos, fb::Charset cs) {
    const char art = inhalt[pos];
    const size_t ende = inhalt.find(art == 'T' ? ':' : ';', pos);
    const char* anfang = inhalt.data() + pos + 1;
    QString wert;
    if (art == 'I') {
        wert = QString::fromLatin1(anfang, static_cast<qsizetype>(ende - pos - 1));
        pos = ende + 1;
    } else if (art == 'T') {
        size_t n = 0;
        std::from_chars(anfang, inhalt.data() + ende, n);
        const char* daten = inhalt.data() + ende + 1;
        const auto laenge = static_cast<qsizetype>(n);
        wert = cs == fb::Charset::Utf8 ? QString::fromUtf8(daten, laenge)
                                       : win1252::decode(daten, laenge);
        pos = ende + 1 + n + 1;
    } else {
        pos = ende + 1;
    }
    return wert;
}

} // namespace terminzeilenform
