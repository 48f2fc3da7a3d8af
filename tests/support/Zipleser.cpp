/*
 * Reads a zip from its end: it finds the end record, walks the central directory and follows each
 * entry to its local header and data. Sizes and method come from the central directory, so the
 * local header is needed only to locate the data. A failed check at any entry discards what was
 * gathered and gives an empty map.
 */
#include "support/Zipleser.h"

#include <QFile>

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace {

uint32_t le32(const QByteArray& d, qsizetype i) {
    // A read outside the data gives 0, which matches none of the signatures, so a truncated file
    // fails a check instead of being read past its end.
    if (i < 0 || i + 4 > d.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(d.constData() + i);
    // Lowest byte first: the bytes 50 4B 05 06 become 0x06054b50.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const QByteArray& d, qsizetype i) {
    if (i < 0 || i + 2 > d.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(d.constData() + i);
    return uint16_t(p[0] | p[1] << 8);
}

std::optional<QByteArray> entpacken(const QByteArray& roh, uint32_t groesse) {
    QByteArray aus(static_cast<qsizetype>(groesse), '\0');
    z_stream s{};
    // Negative window bits select raw deflate data, since zip members carry no zlib header.
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(roh.constData()));
    s.avail_in = static_cast<uInt>(roh.size());
    s.next_out = reinterpret_cast<Bytef*>(aus.data());
    s.avail_out = static_cast<uInt>(aus.size());
    const int r = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    // The buffer has exactly the announced size: a longer stream does not reach its end, and a
    // shorter one is caught by total_out.
    if (r != Z_STREAM_END || s.total_out != groesse)
        return std::nullopt;
    return aus;
}

} // namespace

QMap<QString, QByteArray> zipLesen(const QString& datei) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray d = f.readAll();
    // End of central directory: searched backwards (a comment may follow).
    qsizetype ende = -1;
    // The record takes 22 bytes and its comment at most 65535, which limits the search. A file
    // under 22 bytes starts below zero and skips the loop.
    for (qsizetype i = d.size() - 22; i >= 0 && i >= d.size() - 22 - 65535; --i)
        if (le32(d, i) == 0x06054b50) {
            ende = i;
            break;
        }
    if (ende < 0)
        return {};
    const int anzahl = le16(d, ende + 10);
    qsizetype pos = le32(d, ende + 16);
    QMap<QString, QByteArray> mitglieder;
    for (int n = 0; n < anzahl; ++n) {
        if (le32(d, pos) != 0x02014b50)
            return {};
        const uint16_t methode = le16(d, pos + 10);
        const uint32_t gepackt = le32(d, pos + 20);
        const uint32_t groesse = le32(d, pos + 24);
        const uint16_t namenslaenge = le16(d, pos + 28);
        const uint16_t extra = le16(d, pos + 30);
        const uint16_t kommentar = le16(d, pos + 32);
        const uint32_t lokal = le32(d, pos + 42);
        const QString name = QString::fromUtf8(d.mid(pos + 46, namenslaenge));
        // Moves to the next entry: 46 fixed bytes plus three variable parts, so an 11-byte name
        // with nothing else gives 57.
        pos += 46 + namenslaenge + extra + kommentar;
        if (le32(d, lokal) != 0x04034b50)
            return {};
        // The lengths are read again from the local header, because its extra field may differ
        // from the one in the central directory.
        const qsizetype daten = lokal + 30 + le16(d, lokal + 26) + le16(d, lokal + 28);
        const QByteArray roh = d.mid(daten, gepackt);
        if (methode == 0) {
            mitglieder.insert(name, roh);
        } else if (methode == 8) {
            const auto inhalt = entpacken(roh, groesse);
            if (!inhalt)
                return {};
            mitglieder.insert(name, *inhalt);
        } else {
            return {};
        }
    }
    return mitglieder;
}
