// Values on their way to and from the engine: the columns of a message,
// parameters encoded into it, and results and blobs decoded from it.

#include "fb/FirebirdIntern.h"

#include <cstring>

namespace fb {

namespace detail {

// Reads each column's type and position out of a message format, for results and parameters alike.
// The offsets are copied into the Column, so decode and isNullIn can work on the raw buffer
// without asking the engine again. A null meta gives an empty list. Errors from the engine are
// thrown through st.
std::vector<Column> describe(ThrowStatusWrapper* st, IMessageMetadata* meta) {
    std::vector<Column> cols;
    if (!meta)
        return cols;
    unsigned n = meta->getCount(st);
    cols.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        Column& c = cols[i];
        // The engine marks a nullable column in the lowest bit of the type: SQL_LONG is 496 and
        // arrives as 497 when nullable. Without the mask the switches on sqlType here and in
        // decode would miss such columns.
        c.sqlType = meta->getType(st, i) & ~1u;
        c.subType = static_cast<unsigned>(meta->getSubType(st, i));
        c.charset = meta->getCharSet(st, i);
        c.offset = meta->getOffset(st, i);
        c.nullOffset = meta->getNullOffset(st, i);
        c.byteLength = meta->getLength(st, i);
        c.info.name = QString::fromUtf8(meta->getField(st, i));
        c.info.alias = QString::fromUtf8(meta->getAlias(st, i));
        // An expression has no field behind it, so its alias stands in for the missing name.
        if (c.info.name.isEmpty())
            c.info.name = c.info.alias;
        c.info.relation = QString::fromUtf8(meta->getRelation(st, i));
        c.info.scale = meta->getScale(st, i);
        c.info.nullable = meta->isNullable(st, i);
        c.info.length = static_cast<int>(c.byteLength);
        switch (c.sqlType) {
        case SQL_TEXT:
        case SQL_VARYING:
            // Only the low byte holds the character set; the bits above it carry the collation and
            // must not take part in the comparison.
            if ((c.charset & 0xFF) == kCsOctets) {
                c.info.type = ColumnType::Bytes;
            } else {
                c.info.type = ColumnType::Text;
                // The engine counts bytes, the caller characters: 120 bytes at 4 bytes per
                // character become a length of 30. inputSignature relies on this unit; byteLength
                // keeps the bytes.
                c.info.length = static_cast<int>(c.byteLength) / bytesPerChar(c.charset);
            }
            break;
        case SQL_SHORT:
            // NUMERIC and DECIMAL travel as whole numbers with a scale, so a column with a scale
            // is reported as Double, matching what decode returns for it.
            c.info.type = c.info.scale ? ColumnType::Double : ColumnType::Int16;
            break;
        case SQL_LONG:
            c.info.type = c.info.scale ? ColumnType::Double : ColumnType::Int32;
            break;
        case SQL_INT64:
            c.info.type = c.info.scale ? ColumnType::Double : ColumnType::Int64;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.info.type = ColumnType::Double;
            break;
        case SQL_TYPE_DATE:
            c.info.type = ColumnType::Date;
            break;
        case SQL_TYPE_TIME:
            c.info.type = ColumnType::Time;
            break;
        case SQL_TIMESTAMP:
            c.info.type = ColumnType::Timestamp;
            break;
        case SQL_BLOB:
            // Subtype 1 is the engine's text blob; every other subtype is reported as plain bytes.
            c.info.type = c.subType == 1 ? ColumnType::TextBlob : ColumnType::Blob;
            break;
        case SQL_BOOLEAN:
            c.info.type = ColumnType::Boolean;
            break;
        default:
            c.info.type = ColumnType::Other;
        }
    }
    return cols;
}

// Turns the engine's scaled whole number into its value, one division by ten per decimal place:
// 12345 with scale -2 becomes 1234.5, then 123.45. A scale of zero or above leaves the number as
// it is. Whole numbers beyond 2^53 lose their last digits in a double.
double scaled(int64_t v, int scale) {
    double d = static_cast<double>(v);
    for (int i = 0; i < -scale; ++i)
        d /= 10.0;
    return d;
}

// Collects the whole blob in memory. The id is only meaningful together with the attachment and
// transaction given here.
QByteArray readBlob(ThrowStatusWrapper* st, IAttachment* att, ITransaction* tra,
                    const ISC_QUAD& id) {
    QByteArray out;
    IBlob* blob = att->openBlob(st, tra, const_cast<ISC_QUAD*>(&id), 0, nullptr);
    try {
        char buf[16384];
        for (;;) {
            unsigned got = 0;
            int r = blob->getSegment(st, sizeof buf, buf, &got);
            // RESULT_SEGMENT means the segment is longer than the buffer and its rest comes with
            // the next call, so those bytes count just like a complete segment. Any other result
            // ends the loop; real errors arrive as exceptions.
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                out.append(buf, got);
            else
                break;
        }
        // A successful close also gives up the interface, so release is called only on the way out
        // through an exception.
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return out;
}

// Creates a blob in the given transaction and returns its id, which the caller puts into a message
// in place of the data. Empty data still creates a blob, so the column becomes empty and not null.
ISC_QUAD writeBlob(ThrowStatusWrapper* st, IAttachment* att, ITransaction* tra,
                   const QByteArray& data) {
    ISC_QUAD id{};
    IBlob* blob = att->createBlob(st, tra, &id, 0, nullptr);
    try {
        // A segment's length has to fit into 16 bits, so the data goes out in pieces: 70000 bytes
        // become 32768, 32768 and 4464.
        const qsizetype chunk = 32768;
        for (qsizetype pos = 0; pos < data.size(); pos += chunk) {
            qsizetype len = qMin(chunk, data.size() - pos);
            blob->putSegment(st, static_cast<unsigned>(len), data.constData() + pos);
        }
        // Closing completes the blob and gives up the interface; if it throws, the handler below
        // releases it instead.
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

} // namespace detail

namespace {

// The type a parameter is sent as: its value's kind, a null text as text of
// the sent length, a blob as the declared blob.
void parameterTyp(ThrowStatusWrapper* st, IMetadataBuilder* b, unsigned i, const Value& v,
                  const Column& c, unsigned laenge, unsigned connCs) {
    // A null carries a length only when inputSignature found it in a text column. It must get
    // exactly the type a text gets further down, because both share one signature and therefore
    // one message format.
    if (v.kind() == Value::Kind::Null && laenge > 0) {
        b->setType(st, i, SQL_VARYING + 1);
        b->setLength(st, i, laenge);
        b->setCharSet(st, i, connCs);
        b->setScale(st, i, 0);
        b->setSubType(st, i, 0);
        return;
    }
    switch (v.kind()) {
    case Value::Kind::Null:
        break; // declared type, null flag set
    case Value::Kind::Int32:
        // The added 1 is the nullable bit. Scale and subtype are reset because the builder starts
        // from the declared column: a NUMERIC(9,2) parameter would otherwise keep scale -2 and the
        // engine would take 5 for 0.05.
        b->setType(st, i, SQL_LONG + 1);
        b->setLength(st, i, sizeof(ISC_LONG));
        b->setScale(st, i, 0);
        b->setSubType(st, i, 0);
        break;
    case Value::Kind::Int64:
        b->setType(st, i, SQL_INT64 + 1);
        b->setLength(st, i, sizeof(ISC_INT64));
        b->setScale(st, i, 0);
        b->setSubType(st, i, 0);
        break;
    case Value::Kind::Double:
        b->setType(st, i, SQL_DOUBLE + 1);
        b->setLength(st, i, sizeof(double));
        b->setScale(st, i, 0);
        b->setSubType(st, i, 0);
        break;
    case Value::Kind::Date:
        b->setType(st, i, SQL_TYPE_DATE + 1);
        b->setLength(st, i, sizeof(ISC_DATE));
        b->setScale(st, i, 0);
        break;
    case Value::Kind::Time:
        b->setType(st, i, SQL_TYPE_TIME + 1);
        b->setLength(st, i, sizeof(ISC_TIME));
        b->setScale(st, i, 0);
        break;
    case Value::Kind::Timestamp:
        b->setType(st, i, SQL_TIMESTAMP + 1);
        b->setLength(st, i, sizeof(ISC_TIMESTAMP));
        b->setScale(st, i, 0);
        break;
    case Value::Kind::Text:
    case Value::Kind::Bytes:
        if (c.sqlType == SQL_BLOB)
            break; // written as a blob of the declared kind
        b->setType(st, i, SQL_VARYING + 1);
        b->setLength(st, i, laenge);
        // Bytes are declared as OCTETS so that the engine does not convert them between character
        // sets.
        b->setCharSet(st, i, v.kind() == Value::Kind::Bytes ? kCsOctets : connCs);
        b->setScale(st, i, 0);
        b->setSubType(st, i, 0);
        break;
    }
}

} // namespace

// The kind and sent length of every parameter; fills in the encoded text and
// the length each text is sent with.
std::vector<unsigned> StatementData::inputSignature(Charset cs, std::vector<QByteArray>& text,
                                                    std::vector<unsigned>& laenge) const {
    // The signature has two entries per parameter, a letter for the kind and the length sent. It
    // must cover everything parameterTyp decides by; a difference missing here would let
    // buildInput reuse a format that does not fit the values. The caller passes text and laenge
    // with one entry per parameter.
    const unsigned n = static_cast<unsigned>(inCols.size());
    std::vector<unsigned> sig;
    sig.reserve(2 * n);
    for (unsigned i = 0; i < n; ++i) {
        const Value& v = params[i];
        const Column& c = inCols[i];
        const bool textspalte = c.sqlType == SQL_VARYING || c.sqlType == SQL_TEXT;
        char k = static_cast<char>('A' + static_cast<int>(v.kind()));
        // Text and bytes for a blob column share one letter and keep length 0, since either way
        // the message holds only a blob id. Their content is encoded later, in fillInput.
        if (c.sqlType == SQL_BLOB &&
            (v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Bytes))
            k = 'b';
        else if (v.kind() == Value::Kind::Text)
            text[i] = encodeText(v.toString(), cs);
        else if (v.kind() == Value::Kind::Bytes)
            text[i] = v.toBytes();
        // An empty text is declared with length 1; the length prefix written by fillInput still
        // says 0.
        if (k != 'b' && (v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Bytes))
            laenge[i] = static_cast<unsigned>(qMax<qsizetype>(text[i].size(), 1));
        // Text longer than the column keeps its own length, so the engine
        // refuses it at the column as before.
        const bool passt = v.kind() == Value::Kind::Null ||
                           (v.kind() == Value::Kind::Text && v.toString().size() <= c.info.length);
        // Bytes never pass this test, so their format follows the length of the value: 10 bytes in
        // one row and 12 in the next mean a new message.
        if (textspalte && (c.charset & 0xFF) != kCsOctets && passt) {
            const unsigned spalte =
                static_cast<unsigned>(c.info.length) * (cs == Charset::Utf8 ? 4u : 1u);
            // For a column of 30 characters over a UTF-8 connection, "abc" and null are both sent
            // with length 120. The 4096 limits only the padding: in a column of 2000 characters a
            // text of 5000 bytes keeps its 5000.
            laenge[i] = qMax(laenge[i], qBound(1u, spalte, 4096u));
            // A null takes the letter of a text here, so switching between null and text from row
            // to row leaves the signature unchanged.
            k = static_cast<char>('A' + static_cast<int>(Value::Kind::Text));
        }
        sig.push_back(static_cast<unsigned char>(k));
        sig.push_back(laenge[i]);
    }
    return sig;
}

// A new input message for a new signature; the old one stays when it fails.
void StatementData::rebuildInputMetadata(ThrowStatusWrapper* st,
                                         const std::vector<unsigned>& laenge, unsigned connCs,
                                         std::vector<unsigned> sig) {
    const unsigned n = static_cast<unsigned>(inCols.size());
    // The builder starts as a copy of the prepared format, so whatever parameterTyp leaves alone
    // stays as the engine declared it.
    IMetadataBuilder* b = inMeta->getBuilder(st);
    try {
        for (unsigned i = 0; i < n; ++i)
            parameterTyp(st, b, i, params[i], inCols[i], laenge[i], connCs);
        IMessageMetadata* m = b->getMetadata(st);
        b->release();
        // The previous format is let go only after getMetadata has delivered the new one; a
        // failure before this point leaves format, signature and offsets as they were.
        if (curInMeta)
            curInMeta->release();
        curInMeta = m;
        curInSig = std::move(sig);
        // Length and offsets are kept with the format, so executions with the same signature fill
        // the buffer without asking the engine for the layout.
        inLength = m->getMessageLength(st);
        inOffsets.resize(n);
        inNullOffsets.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            inOffsets[i] = m->getOffset(st, i);
            inNullOffsets[i] = m->getNullOffset(st, i);
        }
    } catch (...) {
        b->release();
        throw;
    }
}

// The parameters' values into the message; blobs are written first.
void StatementData::fillInput(ThrowStatusWrapper* st, std::vector<unsigned char>& buf, Charset cs,
                              const std::vector<QByteArray>& text) {
    // Expects the buffer zeroed and sized to inLength, and offsets that belong to the current
    // signature.
    const unsigned n = static_cast<unsigned>(inCols.size());
    for (unsigned i = 0; i < n; ++i) {
        const Value& v = params[i];
        unsigned off = inOffsets[i];
        auto* nul = reinterpret_cast<short*>(&buf[inNullOffsets[i]]);
        unsigned char* p = &buf[off];
        *nul = v.isNull() ? -1 : 0;
        // Each case writes the type parameterTyp declared for the same kind; the two switches have
        // to change together. For a null the flag is enough and the value's bytes stay zero.
        switch (v.kind()) {
        case Value::Kind::Null:
            break;
        case Value::Kind::Int32: {
            ISC_LONG x = static_cast<ISC_LONG>(v.toInt64());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Value::Kind::Int64: {
            ISC_INT64 x = v.toInt64();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Value::Kind::Double: {
            double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Value::Kind::Date: {
            ISC_DATE x = toIscDate(v.toDate());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Value::Kind::Time: {
            ISC_TIME x = toIscTime(v.toTime());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Value::Kind::Timestamp: {
            QDateTime dt = v.toDateTime();
            // Date and time go in as the value shows them, without conversion to another time
            // zone; decode reads them back the same way.
            ISC_TIMESTAMP x{toIscDate(dt.date()), toIscTime(dt.time())};
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Value::Kind::Text:
        case Value::Kind::Bytes:
            if (inCols[i].sqlType == SQL_BLOB) {
                QByteArray data =
                    v.kind() == Value::Kind::Text ? encodeText(v.toString(), cs) : v.toBytes();
                // The blob belongs to the statement's current transaction, so tra must be set
                // before a blob parameter is sent.
                ISC_QUAD id = writeBlob(st, con->data()->att, tra->data()->tra, data);
                std::memcpy(p, &id, sizeof id);
            } else {
                // A VARYING value is a 16-bit byte count followed by the bytes, with no
                // terminator: "abc" writes 3 and three bytes, and the rest of the declared length
                // stays zero.
                auto len = static_cast<ISC_USHORT>(text[i].size());
                std::memcpy(p, &len, sizeof len);
                std::memcpy(p + sizeof len, text[i].constData(), len);
            }
            break;
        }
    }
}

// Works in a fixed order: signature, a new format if needed, buffer, values. The returned format
// still belongs to this object and lasts until the next rebuild, so the caller must not release
// it. Without parameters the result is null and buf is left untouched.
IMessageMetadata* StatementData::buildInput(ThrowStatusWrapper* st,
                                            std::vector<unsigned char>& buf) {
    const unsigned n = static_cast<unsigned>(inCols.size());
    if (n == 0)
        return nullptr;
    const Charset cs = con->charset();
    // Encoded text per parameter, so its length can go into the metadata.
    std::vector<QByteArray> text(n);
    // Text is sent at least as long as the declared column, and a null in a
    // text column as such text: the message format then stays the same from
    // row to row, and neither this side nor the engine builds a new one for
    // every execution.
    std::vector<unsigned> laenge(n, 0);
    std::vector<unsigned> sig = inputSignature(cs, text, laenge);
    // Comparing signatures spares the rebuild in the usual loop that runs one statement with many
    // rows.
    if (!curInMeta || sig != curInSig)
        rebuildInputMetadata(st, laenge, cs == Charset::Utf8 ? kCsUtf8 : kCsWin1252,
                             std::move(sig));
    // Comes after the rebuild, which sets inLength. Zeroing removes the previous row's values, so
    // nothing of them remains behind a shorter text or a null.
    buf.assign(inLength, 0);
    fillInput(st, buf, cs, text);
    return curInMeta;
}

namespace detail {

// The null flag is a 16-bit number beside the value: 0 for a value, -1 for null. Check it before
// reading the value.
bool isNullIn(const Column& c, const std::vector<unsigned char>& buf) {
    short nul;
    std::memcpy(&nul, &buf[c.nullOffset], sizeof nul);
    return nul != 0;
}

Blob blobIn(const Column& c, const std::vector<unsigned char>& buf, Transaction* tra) {
    // Null is tested before the type, so a null in a column of another type gives an empty Blob
    // and no error.
    if (isNullIn(c, buf))
        return {};
    if (c.sqlType != SQL_BLOB)
        throw Error(QStringLiteral("Spalte ist kein Blob: ") + c.info.name);
    // The message holds only the 8-byte id; it is copied out because buf may be reused for the
    // next row, while the content is fetched through the transaction.
    QByteArray id(reinterpret_cast<const char*>(&buf[c.offset]), sizeof(ISC_QUAD));
    return Blob(tra, id, c.subType == 1);
}

// Turns one column of a result row into a Value; null becomes an empty Value whatever the type.
// Text is decoded with the connection's character set cs; the column's own set only tells bytes
// from text.
Value decode(const Column& c, const std::vector<unsigned char>& buf, Charset cs, Transaction* tra) {
    if (isNullIn(c, buf))
        return {};
    const unsigned char* p = &buf[c.offset];
    switch (c.sqlType) {
    case SQL_TEXT:
        // Fixed-width bytes keep their full length, since a trailing 0x20 may be data there.
        if ((c.charset & 0xFF) == kCsOctets)
            return Value(QByteArray(reinterpret_cast<const char*>(p), c.byteLength));
        {
            // Fixed-width text comes padded with blanks; the padding is not data.
            unsigned len = c.byteLength;
            // "AB" in a CHAR(5) arrives as "AB" and three blanks and is cut back to 2 bytes. A
            // text of blanks alone becomes empty.
            while (len > 0 && p[len - 1] == ' ')
                --len;
            return Value(decodeText(reinterpret_cast<const char*>(p), len, cs));
        }
    case SQL_VARYING: {
        ISC_USHORT len;
        std::memcpy(&len, p, sizeof len);
        const char* s = reinterpret_cast<const char*>(p + sizeof len);
        if ((c.charset & 0xFF) == kCsOctets)
            return Value(QByteArray(s, len));
        // Trailing blanks stay here: the length prefix says exactly what was stored.
        return Value(decodeText(s, len, cs));
    }
    case SQL_SHORT: {
        int16_t x;
        std::memcpy(&x, p, sizeof x);
        // With a scale of -2 a stored 1250 becomes 12.5; without a scale the value stays a whole
        // number.
        return c.info.scale ? Value(scaled(x, c.info.scale)) : Value(static_cast<int>(x));
    }
    case SQL_LONG: {
        int32_t x;
        std::memcpy(&x, p, sizeof x);
        return c.info.scale ? Value(scaled(x, c.info.scale)) : Value(static_cast<int>(x));
    }
    case SQL_INT64: {
        int64_t x;
        std::memcpy(&x, p, sizeof x);
        return c.info.scale ? Value(scaled(x, c.info.scale)) : Value(x);
    }
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, p, sizeof x);
        return Value(static_cast<double>(x));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, sizeof x);
        return Value(x);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, p, sizeof x);
        return Value(fromIscDate(x));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, p, sizeof x);
        return Value(fromIscTime(x));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, p, sizeof x);
        // Wall-clock values: never through the machine's time zone, where 02:30 on
        // the night the clocks go forward would not exist.
        return Value(
            QDateTime(fromIscDate(x.timestamp_date), fromIscTime(x.timestamp_time), Qt::UTC));
    }
    case SQL_BOOLEAN:
        // Value gets 0 or 1 as an integer, although describe reports the column as Boolean.
        return Value(static_cast<int>(*p != 0));
    case SQL_BLOB: {
        // The content is read while the row is decoded, so tra has to be usable at this point, and
        // a large blob costs its full size in memory.
        Blob b = blobIn(c, buf, tra);
        if (c.subType == 1)
            return Value(b.readText());
        return Value(b.readBytes());
    }
    default:
        // Reached by the types describe reports as Other. Such a column can be listed, and its
        // nulls can be read; only an actual value ends in this error.
        throw Error(QStringLiteral("Nicht unterstützter Spaltentyp in Spalte ") + c.info.name);
    }
}

} // namespace detail

} // namespace fb
