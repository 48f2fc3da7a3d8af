/*
 * Converts between Windows-1252 bytes and UTF-16 text with one table for 0x80 to 0x9F; the other
 * codes are the same number on both sides. Decoding looks a byte up directly, while encoding and
 * the check for encodable text share a reverse search. No state is kept between calls.
 */
#include "fb/Win1252.h"

#include <array>

namespace win1252 {
namespace {

// 0x80..0x9F; 0 marks the five undefined positions, which map to the C1
// control of the same number as Windows itself does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Returns the byte for a UTF-16 unit, or -1 when there is none. U+20AC is found at index 0 and
// gives 0x80; U+0081 matches the empty position 1 and gives 0x81.
int toByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c || (kHigh[i] == 0 && c == 0x80 + i))
            return 0x80 + i;
    return -1;
}

} // namespace

QString decode(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    QChar* o = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        // Unsigned, since a negative char would break the range test and the table index.
        auto b = static_cast<unsigned char>(data[i]);
        char16_t c = b;
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            c = kHigh[b - 0x80];
        o[i] = QChar(c);
    }
    return out;
}

QString decode(const QByteArray& bytes) {
    return decode(bytes.constData(), bytes.size());
}

QByteArray encode(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i; // one unrepresentable character, one '?'
        int b = toByte(c);
        out[n++] = static_cast<char>(b < 0 ? '?' : b);
    }
    // Surrogate pairs shrink to one byte, so the result can be shorter than the text.
    out.truncate(n);
    return out;
}

bool canEncode(const QString& text) {
    for (QChar ch : text)
        if (toByte(ch.unicode()) < 0)
            return false;
    return true;
}

} // namespace win1252
