#include "fb/Firebird.h"
#include "fb/Zeilenzugriff.h"

#include "fb/Win1252.h"

#include <QtGlobal>

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <unistd.h>
#endif

using namespace Firebird;

namespace fb {

namespace {

Q_LOGGING_CATEGORY(lcFb, "fuhrpark.fb")

std::atomic<bool> engineStarted{false};
std::atomic<int> liveAttachments{0};

IMaster* master() {
    static IMaster* m = [] {
        prepareEmbeddedEngine();
        IMaster* im = fb_get_master_interface();
        engineStarted = true;
        return im;
    }();
    return m;
}

IUtil* util() {
    return master()->getUtilInterface();
}

// Charset ids of the engine.
constexpr unsigned kCsOctets = 1;
constexpr unsigned kCsUtf8 = 4;
constexpr unsigned kCsWin1252 = 53;

class Status {
public:
    Status() : raw_(master()->getStatus()), w_(raw_) {}
    ~Status() { raw_->dispose(); }
    ThrowStatusWrapper* operator&() { return &w_; }

private:
    IStatus* raw_;
    ThrowStatusWrapper w_;
};

Error toError(const FbException& e, const QString& context = {}) {
    const IStatus* st = e.getStatus();
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, const_cast<IStatus*>(st));
    long code = 0;
    const intptr_t* v = st->getErrors();
    if (v && v[0] == isc_arg_gds)
        code = static_cast<long>(v[1]);
    // The whole vector: the ISC codes in order and the operating system's
    // error number, which say what an "I/O error" or a "network error" was.
    ErrorDetails d;
    for (const intptr_t* p = v; p && *p != isc_arg_end;) {
        const intptr_t art = *p++;
        if (art == isc_arg_cstring) {
            const auto laenge = static_cast<qsizetype>(p[0]);
            d.strings << QString::fromLocal8Bit(reinterpret_cast<const char*>(p[1]), laenge);
            p += 2;
            continue;
        }
        const intptr_t wert = *p++;
        // A server passes its operating system's error as text.
        if (art == isc_arg_interpreted && d.osText.isEmpty())
            d.osText = QString::fromLocal8Bit(reinterpret_cast<const char*>(wert));
        else if (art == isc_arg_string || art == isc_arg_interpreted)
            d.strings << QString::fromLocal8Bit(reinterpret_cast<const char*>(wert));
        else if (art == isc_arg_gds)
            d.codes.push_back(static_cast<long>(wert));
        else if (art == isc_arg_number)
            d.numbers.push_back(static_cast<long>(wert));
        else if ((art == isc_arg_unix || art == isc_arg_win32) && d.osError == 0)
            d.osError = static_cast<int>(wert);
    }
    int sqlCode = static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v)));
    QString text = QString::fromUtf8(buf);
    if (!context.isEmpty())
        text = context + QLatin1String(": ") + text;
    return Error(text, code, sqlCode, std::move(d));
}

QByteArray encodeText(const QString& s, Charset cs) {
    return cs == Charset::Utf8 ? s.toUtf8() : win1252::encode(s);
}

QString decodeText(const char* p, unsigned len, Charset cs) {
    return cs == Charset::Utf8 ? QString::fromUtf8(p, len) : win1252::decode(p, len);
}

int bytesPerChar(unsigned charset) {
    switch (charset & 0xFF) {
    case kCsUtf8:
        return 4;
    case 3: // UNICODE_FSS
        return 3;
    default:
        return 1;
    }
}

constexpr int kJulianOffset = 2400001; // ISC_DATE 0 = 17.11.1858

ISC_DATE toIscDate(const QDate& d) {
    return static_cast<ISC_DATE>(d.toJulianDay() - kJulianOffset);
}
QDate fromIscDate(ISC_DATE d) {
    return QDate::fromJulianDay(static_cast<qint64>(d) + kJulianOffset);
}
ISC_TIME toIscTime(const QTime& t) {
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}
QTime fromIscTime(ISC_TIME t) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

} // namespace

bool Error::hasCode(long c) const {
    return std::find(details_.codes.begin(), details_.codes.end(), c) != details_.codes.end();
}

// ---------------------------------------------------------------------------
// Connection

struct ConnectionData {
    ConnectionParams params;
    IAttachment* att = nullptr;
};

Connection::Connection() : d_(std::make_unique<ConnectionData>()) {}
Connection::~Connection() {
    close();
}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&& o) noexcept {
    if (this != &o) {
        close();
        d_ = std::move(o.d_);
    }
    return *this;
}

namespace {

IXpbBuilder* buildDpb(ThrowStatusWrapper* st, const ConnectionParams& p, bool create,
                      int pageSize) {
    IXpbBuilder* dpb = util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
    const char* cs = p.charset == Charset::Utf8 ? "UTF8" : "WIN1252";
    dpb->insertString(st, isc_dpb_lc_ctype, cs);
    if (!p.user.isEmpty())
        dpb->insertString(st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(st, isc_dpb_password, p.password.toUtf8().constData());
    if (p.connectTimeout > 0 && isRemoteDatabase(p.database))
        dpb->insertInt(st, isc_dpb_connect_timeout, p.connectTimeout);
    if (create) {
        dpb->insertInt(st, isc_dpb_sql_dialect, 3);
        dpb->insertInt(st, isc_dpb_page_size, pageSize);
        dpb->insertString(st, isc_dpb_set_db_charset, cs);
    }
    return dpb;
}

Connection open(const ConnectionParams& p, bool create, int pageSize) {
    Connection c;
    Status st;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = buildDpb(&st, p, create, pageSize);
        IProvider* prov = master()->getDispatcher();
        const QByteArray path = p.database.toLocal8Bit();
        unsigned len = dpb->getBufferLength(&st);
        const unsigned char* buf = dpb->getBuffer(&st);
        IAttachment* att = create ? prov->createDatabase(&st, path.constData(), len, buf)
                                  : prov->attachDatabase(&st, path.constData(), len, buf);
        prov->release();
        dpb->dispose();
        c.data()->att = att;
        c.data()->params = p;
        ++liveAttachments;
        return c;
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        throw toError(e);
    }
}

} // namespace

Connection Connection::attach(const ConnectionParams& p) {
    return open(p, false, 0);
}

void Connection::setForcedWrites(const ConnectionParams& p, bool an) {
    Status st;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = buildDpb(&st, p, false, 0);
        dpb->insertInt(&st, isc_dpb_force_write, an ? 1 : 0);
        IProvider* prov = master()->getDispatcher();
        const QByteArray path = p.database.toLocal8Bit();
        IAttachment* att = prov->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                                dpb->getBuffer(&st));
        prov->release();
        dpb->dispose();
        dpb = nullptr;
        att->detach(&st);
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        throw toError(e);
    }
}
Connection Connection::create(const ConnectionParams& p, int pageSize) {
    return open(p, true, pageSize);
}

bool Connection::isOpen() const {
    return d_ && d_->att;
}

void Connection::close() {
    if (!d_ || !d_->att)
        return;
    Status st;
    try {
        d_->att->detach(&st);
    } catch (const FbException&) {
        d_->att->release();
    }
    d_->att = nullptr;
    --liveAttachments;
}

void Connection::dropDatabase() {
    if (!isOpen())
        throw Error(QStringLiteral("Keine offene Datenbankverbindung"));
    Status st;
    try {
        d_->att->dropDatabase(&st);
        d_->att = nullptr;
        --liveAttachments;
    } catch (const FbException& e) {
        throw toError(e);
    }
}

const ConnectionParams& Connection::params() const {
    return d_->params;
}
Charset Connection::charset() const {
    return d_->params.charset;
}

bool Connection::isRemote() const {
    return isRemoteDatabase(d_->params.database);
}

bool isRemoteDatabase(const QString& db) {
    // "host:path" or "host/port:path"; a drive letter ("C:\\...") or an
    // absolute local path is a file of this machine.
    if (db.startsWith(QLatin1String("inet://")))
        return true;
    return !db.startsWith(QLatin1Char('/')) && db.indexOf(QLatin1Char(':')) > 1;
}

int64_t Connection::execute(const QString& sql,
                            const std::vector<std::pair<QString, Value>>& params) {
    Transaction t(*this);
    Statement s(*this, t, sql);
    for (const auto& [n, v] : params)
        s.set(n, v);
    int64_t n = s.execute();
    t.commit();
    return n;
}

// ---------------------------------------------------------------------------
// Transaction

struct TransactionData {
    Connection* con = nullptr;
    ITransaction* tra = nullptr;
};

Transaction::Transaction(Connection& c, TransactionOptions o)
    : d_(std::make_unique<TransactionData>()) {
    if (!c.isOpen())
        throw Error(QStringLiteral("Keine offene Datenbankverbindung"));
    d_->con = &c;
    Status st;
    IXpbBuilder* tpb = nullptr;
    try {
        tpb = util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st, o.readOnly ? isc_tpb_read : isc_tpb_write);
        if (o.snapshot) {
            tpb->insertTag(&st, isc_tpb_concurrency);
        } else {
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
        }
        if (o.lockTimeout == 0) {
            tpb->insertTag(&st, isc_tpb_nowait);
        } else {
            tpb->insertTag(&st, isc_tpb_wait);
            if (o.lockTimeout > 0)
                tpb->insertInt(&st, isc_tpb_lock_timeout, o.lockTimeout);
        }
        d_->tra =
            c.data()->att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
    } catch (const FbException& e) {
        if (tpb)
            tpb->dispose();
        throw toError(e);
    }
}

Transaction::~Transaction() {
    if (d_ && d_->tra) {
        try {
            rollback();
        } catch (...) {
            // A destructor must not throw; the server rolls back an abandoned
            // transaction itself when the connection ends.
            qWarning("fb: Zurücksetzen einer Transaktion fehlgeschlagen");
        }
    }
}

Transaction::Transaction(Transaction&&) noexcept = default;
Transaction& Transaction::operator=(Transaction&& o) noexcept {
    if (this != &o) {
        if (d_ && d_->tra) {
            try {
                rollback();
            } catch (...) {
                qWarning("fb: Zurücksetzen einer Transaktion fehlgeschlagen");
            }
        }
        d_ = std::move(o.d_);
    }
    return *this;
}

void Transaction::commit() {
    if (!isActive())
        throw Error(QStringLiteral("Die Transaktion ist nicht aktiv"));
    Status st;
    try {
        d_->tra->commit(&st);
        d_->tra = nullptr;
    } catch (const FbException& e) {
        throw toError(e);
    }
}

void Transaction::commitRetaining() {
    if (!isActive())
        throw Error(QStringLiteral("Die Transaktion ist nicht aktiv"));
    Status st;
    try {
        d_->tra->commitRetaining(&st);
    } catch (const FbException& e) {
        throw toError(e);
    }
}

void Transaction::rollback() {
    if (!isActive())
        return;
    Status st;
    try {
        d_->tra->rollback(&st);
        d_->tra = nullptr;
    } catch (const FbException& e) {
        d_->tra->release();
        d_->tra = nullptr;
        throw toError(e);
    }
}

bool Transaction::isActive() const {
    return d_ && d_->tra;
}
Connection& Transaction::connection() const {
    return *d_->con;
}

// ---------------------------------------------------------------------------
// Named parameters

ParsedSql translateNamedParameters(const QString& sql) {
    ParsedSql r;
    r.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    auto isIdentStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isIdent = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    // In EXECUTE BLOCK the parameters are the "?" of its header; behind its
    // AS, ":name" is one of the block's own variables and stays as written.
    static const QRegularExpression blockAnfang(QStringLiteral("^\\s*EXECUTE\\s+BLOCK\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    const bool block = blockAnfang.match(sql).hasMatch();
    bool imRumpf = false;
    for (qsizetype i = 0; i < n;) {
        QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = qMin(j + 1, n);
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (block && !imRumpf && isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdent(sql.at(j)))
                ++j;
            const QStringView wort = QStringView(sql).mid(i, j - i);
            imRumpf = wort.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0;
            r.sql += wort;
            i = j;
        } else if (c == QLatin1Char(':') && !imRumpf && i + 1 < n && isIdentStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isIdent(sql.at(j)))
                ++j;
            r.names << sql.mid(i + 1, j - i - 1).toUpper();
            r.sql += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            r.names << QString();
            r.sql += c;
            ++i;
        } else {
            r.sql += c;
            ++i;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------
// Statement

namespace {

struct Column {
    ColumnInfo info;
    unsigned sqlType = 0;
    unsigned subType = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned byteLength = 0;
};

std::vector<Column> describe(ThrowStatusWrapper* st, IMessageMetadata* meta) {
    std::vector<Column> cols;
    if (!meta)
        return cols;
    unsigned n = meta->getCount(st);
    cols.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        Column& c = cols[i];
        c.sqlType = meta->getType(st, i) & ~1u;
        c.subType = static_cast<unsigned>(meta->getSubType(st, i));
        c.charset = meta->getCharSet(st, i);
        c.offset = meta->getOffset(st, i);
        c.nullOffset = meta->getNullOffset(st, i);
        c.byteLength = meta->getLength(st, i);
        c.info.name = QString::fromUtf8(meta->getField(st, i));
        c.info.alias = QString::fromUtf8(meta->getAlias(st, i));
        if (c.info.name.isEmpty())
            c.info.name = c.info.alias;
        c.info.relation = QString::fromUtf8(meta->getRelation(st, i));
        c.info.scale = meta->getScale(st, i);
        c.info.nullable = meta->isNullable(st, i);
        c.info.length = static_cast<int>(c.byteLength);
        switch (c.sqlType) {
        case SQL_TEXT:
        case SQL_VARYING:
            if ((c.charset & 0xFF) == kCsOctets) {
                c.info.type = ColumnType::Bytes;
            } else {
                c.info.type = ColumnType::Text;
                c.info.length = static_cast<int>(c.byteLength) / bytesPerChar(c.charset);
            }
            break;
        case SQL_SHORT:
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

double scaled(int64_t v, int scale) {
    double d = static_cast<double>(v);
    for (int i = 0; i < -scale; ++i)
        d /= 10.0;
    return d;
}

QByteArray readBlob(ThrowStatusWrapper* st, IAttachment* att, ITransaction* tra,
                    const ISC_QUAD& id) {
    QByteArray out;
    IBlob* blob = att->openBlob(st, tra, const_cast<ISC_QUAD*>(&id), 0, nullptr);
    try {
        char buf[16384];
        for (;;) {
            unsigned got = 0;
            int r = blob->getSegment(st, sizeof buf, buf, &got);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                out.append(buf, got);
            else
                break;
        }
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return out;
}

ISC_QUAD writeBlob(ThrowStatusWrapper* st, IAttachment* att, ITransaction* tra,
                   const QByteArray& data) {
    ISC_QUAD id{};
    IBlob* blob = att->createBlob(st, tra, &id, 0, nullptr);
    try {
        const qsizetype chunk = 32768;
        for (qsizetype pos = 0; pos < data.size(); pos += chunk) {
            qsizetype len = qMin(chunk, data.size() - pos);
            blob->putSegment(st, static_cast<unsigned>(len), data.constData() + pos);
        }
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

} // namespace

struct StatementData {
    Connection* con = nullptr;
    Transaction* tra = nullptr;
    IStatement* stmt = nullptr;
    QString sql;
    QStringList names;                  // per position, upper case
    std::vector<Value> params;          // per position
    IMessageMetadata* inMeta = nullptr; // as prepared
    IMessageMetadata* outMeta = nullptr;
    std::vector<Column> outCols;
    std::vector<Column> inCols;
    unsigned type = 0;
    // Input message rebuilt for the kinds of the values set.
    IMessageMetadata* curInMeta = nullptr;
    // Kind and sent length of each parameter the metadata was built for,
    // and where each value and null flag goes in the message.
    std::vector<unsigned> curInSig;
    std::vector<unsigned> inOffsets, inNullOffsets;
    unsigned inLength = 0;
    std::vector<unsigned char> outBuf; // output of the last execute (RETURNING)
    std::vector<unsigned char> inBuf;  // the parameters' message, kept for the next execution

    ~StatementData() {
        if (curInMeta)
            curInMeta->release();
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        if (stmt) {
            Status st;
            try {
                stmt->free(&st);
            } catch (const FbException&) {
                stmt->release();
            }
        }
    }

    // Builds the input buffer; blobs are created in the current transaction.
    IMessageMetadata* buildInput(ThrowStatusWrapper* st, std::vector<unsigned char>& buf);
};

IMessageMetadata* StatementData::buildInput(ThrowStatusWrapper* st,
                                            std::vector<unsigned char>& buf) {
    const unsigned n = static_cast<unsigned>(inCols.size());
    if (n == 0)
        return nullptr;
    const Charset cs = con->charset();
    const unsigned connCs = cs == Charset::Utf8 ? kCsUtf8 : kCsWin1252;
    // Encoded text per parameter, so its length can go into the metadata.
    std::vector<QByteArray> text(n);
    // Text is sent at least as long as the declared column, and a null in a
    // text column as such text: the message format then stays the same from
    // row to row, and neither this side nor the engine builds a new one for
    // every execution.
    std::vector<unsigned> laenge(n, 0);
    std::vector<unsigned> sig;
    sig.reserve(2 * n);
    for (unsigned i = 0; i < n; ++i) {
        const Value& v = params[i];
        const Column& c = inCols[i];
        const bool textspalte = c.sqlType == SQL_VARYING || c.sqlType == SQL_TEXT;
        char k = static_cast<char>('A' + static_cast<int>(v.kind()));
        if (c.sqlType == SQL_BLOB &&
            (v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Bytes))
            k = 'b';
        else if (v.kind() == Value::Kind::Text)
            text[i] = encodeText(v.toString(), cs);
        else if (v.kind() == Value::Kind::Bytes)
            text[i] = v.toBytes();
        if (k != 'b' && (v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Bytes))
            laenge[i] = static_cast<unsigned>(qMax<qsizetype>(text[i].size(), 1));
        // Text longer than the column keeps its own length, so the engine
        // refuses it at the column as before.
        const bool passt = v.kind() == Value::Kind::Null ||
                           (v.kind() == Value::Kind::Text && v.toString().size() <= c.info.length);
        if (textspalte && (c.charset & 0xFF) != kCsOctets && passt) {
            const unsigned spalte =
                static_cast<unsigned>(c.info.length) * (cs == Charset::Utf8 ? 4u : 1u);
            laenge[i] = qMax(laenge[i], qBound(1u, spalte, 4096u));
            k = static_cast<char>('A' + static_cast<int>(Value::Kind::Text));
        }
        sig.push_back(static_cast<unsigned char>(k));
        sig.push_back(laenge[i]);
    }
    if (!curInMeta || sig != curInSig) {
        IMetadataBuilder* b = inMeta->getBuilder(st);
        try {
            for (unsigned i = 0; i < n; ++i) {
                const Value& v = params[i];
                const Column& c = inCols[i];
                if (v.kind() == Value::Kind::Null && laenge[i] > 0) {
                    b->setType(st, i, SQL_VARYING + 1);
                    b->setLength(st, i, laenge[i]);
                    b->setCharSet(st, i, connCs);
                    b->setScale(st, i, 0);
                    b->setSubType(st, i, 0);
                    continue;
                }
                switch (v.kind()) {
                case Value::Kind::Null:
                    break; // declared type, null flag set
                case Value::Kind::Int32:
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
                    b->setLength(st, i, laenge[i]);
                    b->setCharSet(st, i, v.kind() == Value::Kind::Bytes ? kCsOctets : connCs);
                    b->setScale(st, i, 0);
                    b->setSubType(st, i, 0);
                    break;
                }
            }
            IMessageMetadata* m = b->getMetadata(st);
            b->release();
            if (curInMeta)
                curInMeta->release();
            curInMeta = m;
            curInSig = std::move(sig);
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
    IMessageMetadata* m = curInMeta;
    buf.assign(inLength, 0);
    for (unsigned i = 0; i < n; ++i) {
        const Value& v = params[i];
        unsigned off = inOffsets[i];
        auto* nul = reinterpret_cast<short*>(&buf[inNullOffsets[i]]);
        unsigned char* p = &buf[off];
        *nul = v.isNull() ? -1 : 0;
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
            ISC_TIMESTAMP x{toIscDate(dt.date()), toIscTime(dt.time())};
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Value::Kind::Text:
        case Value::Kind::Bytes:
            if (inCols[i].sqlType == SQL_BLOB) {
                QByteArray data =
                    v.kind() == Value::Kind::Text ? encodeText(v.toString(), cs) : v.toBytes();
                ISC_QUAD id = writeBlob(st, con->data()->att, tra->data()->tra, data);
                std::memcpy(p, &id, sizeof id);
            } else {
                auto len = static_cast<ISC_USHORT>(text[i].size());
                std::memcpy(p, &len, sizeof len);
                std::memcpy(p + sizeof len, text[i].constData(), len);
            }
            break;
        }
    }
    return m;
}

Statement::Statement(Connection& c, Transaction& t, const QString& sql)
    : d_(std::make_unique<StatementData>()) {
    if (!c.isOpen())
        throw Error(QStringLiteral("Keine offene Datenbankverbindung"));
    d_->con = &c;
    d_->tra = &t;
    d_->sql = sql;
    ParsedSql parsed = translateNamedParameters(sql);
    d_->names = parsed.names;
    Status st;
    try {
        const QByteArray text = parsed.sql.toUtf8();
        d_->stmt = c.data()->att->prepare(&st, t.data()->tra, static_cast<unsigned>(text.size()),
                                          text.constData(), SQL_DIALECT_V6,
                                          IStatement::PREPARE_PREFETCH_METADATA);
        d_->type = d_->stmt->getType(&st);
        d_->inMeta = d_->stmt->getInputMetadata(&st);
        d_->outMeta = d_->stmt->getOutputMetadata(&st);
        d_->inCols = describe(&st, d_->inMeta);
        d_->outCols = describe(&st, d_->outMeta);
    } catch (const FbException& e) {
        throw toError(e);
    }
    if (static_cast<qsizetype>(d_->inCols.size()) != d_->names.size()) {
        // The engine saw parameters we did not (or the other way round);
        // fall back to positions.
        d_->names.clear();
        for (size_t i = 0; i < d_->inCols.size(); ++i)
            d_->names << QString();
    }
    d_->params.assign(d_->inCols.size(), Value());
}

Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

Statement& Statement::set(const QString& name, const Value& v) {
    const QString key = (name.startsWith(QLatin1Char(':')) ? name.mid(1) : name).toUpper();
    bool found = false;
    for (qsizetype i = 0; i < d_->names.size(); ++i)
        if (d_->names[i] == key) {
            d_->params[static_cast<size_t>(i)] = v;
            found = true;
        }
    if (!found)
        throw Error(QStringLiteral("Unbekannter Parameter: ") + name);
    return *this;
}

Statement& Statement::set(int position, const Value& v) {
    if (position < 0 || position >= static_cast<int>(d_->params.size()))
        throw Error(QStringLiteral("Parameterposition außerhalb des Bereichs: %1").arg(position));
    d_->params[static_cast<size_t>(position)] = v;
    return *this;
}

void Statement::clearParams() {
    for (auto& p : d_->params)
        p = Value();
}

QStringList Statement::parameterNames() const {
    QStringList out;
    for (const QString& n : d_->names)
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    return out;
}

int Statement::parameterCount() const {
    return static_cast<int>(d_->params.size());
}

bool Statement::isSelect() const {
    return d_->type == isc_info_sql_stmt_select || d_->type == isc_info_sql_stmt_select_for_upd;
}

std::vector<ColumnInfo> Statement::columns() const {
    std::vector<ColumnInfo> out;
    for (const auto& c : d_->outCols)
        out.push_back(c.info);
    return out;
}

Transaction& Statement::transaction() const {
    return *d_->tra;
}
void Statement::setTransaction(Transaction& t) {
    d_->tra = &t;
}

int64_t Statement::execute() {
    run();
    if (d_->type == isc_info_sql_stmt_ddl)
        return 0;
    Status st;
    try {
        return static_cast<int64_t>(d_->stmt->getAffectedRecords(&st));
    } catch (const FbException& e) {
        throw toError(e);
    }
}

void Statement::run() {
    if (!d_->tra->isActive())
        throw Error(QStringLiteral("Die Transaktion ist nicht aktiv"));
    Status st;
    try {
        std::vector<unsigned char>& in = d_->inBuf;
        IMessageMetadata* inMeta = d_->buildInput(&st, in);
        std::vector<unsigned char>& out = d_->outBuf;
        out.clear();
        if (d_->outMeta && !d_->outCols.empty())
            out.assign(d_->outMeta->getMessageLength(&st), 0);
        d_->stmt->execute(&st, d_->tra->data()->tra, inMeta, in.empty() ? nullptr : in.data(),
                          out.empty() ? nullptr : d_->outMeta, out.empty() ? nullptr : out.data());
    } catch (const FbException& e) {
        throw toError(e);
    }
}

// ---------------------------------------------------------------------------
// Result set

struct ResultSetData {
    StatementData* stmt = nullptr;
    IResultSet* rs = nullptr;
    std::vector<Column> cols;
    std::vector<ColumnInfo> infos;
    std::vector<unsigned char> buf;
    bool atRow = false;

    ~ResultSetData() { close(); }
    void close() {
        if (!rs)
            return;
        Status st;
        try {
            rs->close(&st);
        } catch (const FbException&) {
            rs->release();
        }
        rs = nullptr;
    }
};

ResultSet Statement::query() {
    if (!d_->tra->isActive())
        throw Error(QStringLiteral("Die Transaktion ist nicht aktiv"));
    auto r = std::make_unique<ResultSetData>();
    r->stmt = d_.get();
    r->cols = d_->outCols;
    for (const auto& c : r->cols)
        r->infos.push_back(c.info);
    Status st;
    try {
        std::vector<unsigned char>& in = d_->inBuf;
        IMessageMetadata* inMeta = d_->buildInput(&st, in);
        r->rs = d_->stmt->openCursor(&st, d_->tra->data()->tra, inMeta,
                                     in.empty() ? nullptr : in.data(), d_->outMeta, 0);
        r->buf.assign(d_->outMeta->getMessageLength(&st), 0);
    } catch (const FbException& e) {
        throw toError(e);
    }
    return ResultSet(std::move(r));
}

ResultSet::ResultSet() = default;
ResultSet::ResultSet(std::unique_ptr<ResultSetData> d) : d_(std::move(d)) {}
ResultSet::~ResultSet() = default;
ResultSet::ResultSet(ResultSet&&) noexcept = default;
ResultSet& ResultSet::operator=(ResultSet&&) noexcept = default;

bool ResultSet::next() {
    if (!d_ || !d_->rs)
        return false;
    Status st;
    try {
        d_->atRow = d_->rs->fetchNext(&st, d_->buf.data()) == IStatus::RESULT_OK;
    } catch (const FbException& e) {
        throw toError(e);
    }
    if (!d_->atRow)
        d_->close();
    return d_->atRow;
}

void ResultSet::close() {
    if (d_)
        d_->close();
}

int ResultSet::columnCount() const {
    return d_ ? static_cast<int>(d_->cols.size()) : 0;
}

const std::vector<ColumnInfo>& ResultSet::columns() const {
    static const std::vector<ColumnInfo> none;
    return d_ ? d_->infos : none;
}

int ResultSet::indexOf(const QString& name) const {
    if (!d_)
        return -1;
    for (size_t i = 0; i < d_->cols.size(); ++i)
        if (d_->cols[i].info.alias.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    for (size_t i = 0; i < d_->cols.size(); ++i)
        if (d_->cols[i].info.name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool ResultSet::isNull(int i) const {
    if (!d_ || !d_->atRow || i < 0 || i >= columnCount())
        return true;
    const Column& c = d_->cols[static_cast<size_t>(i)];
    short nul;
    std::memcpy(&nul, &d_->buf[c.nullOffset], sizeof nul);
    return nul != 0;
}

RawField ResultSet::raw(int i) const {
    RawField f;
    if (!d_ || !d_->atRow || i < 0 || i >= columnCount())
        return f;
    const Column& c = d_->cols[static_cast<size_t>(i)];
    f.charset = d_->stmt->con->charset();
    f.scale = c.info.scale;
    // The physical type: a scaled integer is an integer here.
    switch (c.sqlType) {
    case SQL_TEXT:
    case SQL_VARYING:
        f.type = ColumnType::Text;
        f.octets = (c.charset & 0xFF) == kCsOctets;
        break;
    case SQL_SHORT:
        f.type = ColumnType::Int16;
        break;
    case SQL_LONG:
        f.type = ColumnType::Int32;
        break;
    case SQL_INT64:
        f.type = ColumnType::Int64;
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        f.type = ColumnType::Double;
        break;
    case SQL_TYPE_DATE:
        f.type = ColumnType::Date;
        break;
    default:
        f.type = ColumnType::Other; // read through value()
    }
    short nul;
    std::memcpy(&nul, &d_->buf[c.nullOffset], sizeof nul);
    if (nul != 0)
        return f;
    const unsigned char* p = &d_->buf[c.offset];
    f.data = p;
    f.length = c.byteLength;
    if (c.sqlType == SQL_VARYING) {
        ISC_USHORT len;
        std::memcpy(&len, p, sizeof len);
        f.data = p + sizeof len;
        f.length = len;
    } else if (c.sqlType == SQL_TEXT && !f.octets) {
        // As value(): the padding of fixed-width text is not data.
        while (f.length > 0 && p[f.length - 1] == ' ')
            --f.length;
    }
    return f;
}

Charset ResultSet::charset() const {
    return d_ && d_->stmt ? d_->stmt->con->charset() : Charset::Utf8;
}

namespace {

bool isNullIn(const Column& c, const std::vector<unsigned char>& buf) {
    short nul;
    std::memcpy(&nul, &buf[c.nullOffset], sizeof nul);
    return nul != 0;
}

Blob blobIn(const Column& c, const std::vector<unsigned char>& buf, Transaction* tra) {
    if (isNullIn(c, buf))
        return {};
    if (c.sqlType != SQL_BLOB)
        throw Error(QStringLiteral("Spalte ist kein Blob: ") + c.info.name);
    QByteArray id(reinterpret_cast<const char*>(&buf[c.offset]), sizeof(ISC_QUAD));
    return Blob(tra, id, c.subType == 1);
}

Value decode(const Column& c, const std::vector<unsigned char>& buf, Charset cs, Transaction* tra) {
    if (isNullIn(c, buf))
        return {};
    const unsigned char* p = &buf[c.offset];
    switch (c.sqlType) {
    case SQL_TEXT:
        if ((c.charset & 0xFF) == kCsOctets)
            return Value(QByteArray(reinterpret_cast<const char*>(p), c.byteLength));
        {
            // Fixed-width text comes padded with blanks; the padding is not data.
            unsigned len = c.byteLength;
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
        return Value(decodeText(s, len, cs));
    }
    case SQL_SHORT: {
        int16_t x;
        std::memcpy(&x, p, sizeof x);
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
        return Value(static_cast<int>(*p != 0));
    case SQL_BLOB: {
        Blob b = blobIn(c, buf, tra);
        if (c.subType == 1)
            return Value(b.readText());
        return Value(b.readBytes());
    }
    default:
        throw Error(QStringLiteral("Nicht unterstützter Spaltentyp in Spalte ") + c.info.name);
    }
}

} // namespace

Value ResultSet::value(int i) const {
    if (!d_ || !d_->atRow || i < 0 || i >= columnCount())
        return {};
    return decode(d_->cols[static_cast<size_t>(i)], d_->buf, d_->stmt->con->charset(),
                  d_->stmt->tra);
}

Value ResultSet::value(const QString& name) const {
    int i = indexOf(name);
    if (i < 0)
        throw Error(QStringLiteral("Unbekannte Spalte: ") + name);
    return value(i);
}

Blob ResultSet::blob(int i) const {
    if (!d_ || !d_->atRow || i < 0 || i >= columnCount())
        return {};
    return blobIn(d_->cols[static_cast<size_t>(i)], d_->buf, d_->stmt->tra);
}

Value Statement::output(int i) const {
    if (i < 0 || i >= static_cast<int>(d_->outCols.size()) || d_->outBuf.empty())
        return {};
    return decode(d_->outCols[static_cast<size_t>(i)], d_->outBuf, d_->con->charset(), d_->tra);
}

QByteArray Blob::readBytes() const {
    if (isNull())
        return {};
    if (!tra_ || !tra_->isActive())
        throw Error(QStringLiteral("Die Transaktion des Blobs ist beendet"));
    ISC_QUAD q;
    std::memcpy(&q, id_.constData(), sizeof q);
    Status st;
    try {
        return readBlob(&st, tra_->connection().data()->att, tra_->data()->tra, q);
    } catch (const FbException& e) {
        throw toError(e);
    }
}

QString Blob::readText() const {
    if (isNull())
        return {};
    const QByteArray bytes = readBytes();
    return decodeText(bytes.constData(), static_cast<unsigned>(bytes.size()),
                      tra_->connection().charset());
}

// ---------------------------------------------------------------------------
// Engine set-up and shutdown

namespace {

// First line of the configuration written here: a folder whose firebird.conf
// starts with it is already one of ours (inherited from a parent process).
constexpr char kOwnConfigMarker[] = "# Shared embedded engine of TEVANO Fuhrpark 2";

bool isOwnConfig(const QString& root) {
    QFile f(QDir(root).filePath(QStringLiteral("firebird.conf")));
    return f.open(QIODevice::ReadOnly) && f.readLine().trimmed() == kOwnConfigMarker;
}

#ifdef Q_OS_UNIX
// The folder of the Firebird installation the client library belongs to: the
// one FIREBIRD names, else the one beside the library (Debian keeps it in
// <libdir>/firebird/<version>, Firebird's own packages one level above lib).
QString installationRoot() {
    const QString env = qEnvironmentVariable("FIREBIRD");
    if (!env.isEmpty())
        return env;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&fb_get_master_interface), &info) || !info.dli_fname)
        return {};
    const QFileInfo library(QString::fromLocal8Bit(info.dli_fname));
    if (!library.fileName().contains(QLatin1String("fbclient")))
        return {};
    const QDir libDir = library.absoluteDir();
    QStringList candidates;
    const QDir versions(libDir.filePath(QStringLiteral("firebird")));
    for (const QString& v : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        candidates.prepend(versions.filePath(v)); // the newest first
    candidates << libDir.filePath(QStringLiteral("..")) << libDir.path();
    for (const QString& k : candidates)
        if (QFileInfo::exists(QDir(k).filePath(QStringLiteral("firebird.conf"))) ||
            QFileInfo::exists(QDir(k).filePath(QStringLiteral("plugins"))))
            return QDir(k).absolutePath();
    return {};
}

QString setUpEngine() {
    const QString installation = installationRoot();
    if (installation.isEmpty()) {
        qCWarning(lcFb) << "Firebird installation not found; the embedded engine keeps its "
                           "default mode (one process per database file)";
        return {};
    }
    if (isOwnConfig(installation))
        return installation;

    const QString own = QDir::temp().filePath(
        QStringLiteral("tevano-fuhrpark-firebird-%1").arg(static_cast<qulonglong>(getuid())));
    auto giveUp = [&](const QString& reason) {
        qCWarning(lcFb).noquote() << reason
                                  << "- the embedded engine keeps its default mode "
                                     "(one process per database file)";
        return QString();
    };
    if (!QDir().mkpath(own))
        return giveUp(QStringLiteral("Cannot create %1").arg(own));
    // A folder in the shared temporary folder that someone else made is not
    // trusted with this user's engine configuration.
    const QFileInfo folder(own);
    if (folder.isSymLink() || folder.ownerId() != getuid())
        return giveUp(QStringLiteral("%1 belongs to another user").arg(own));
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Plugins, messages, character sets and aliases stay the installation's.
    // The character set module refuses to work when loaded through a link
    // ("CHARACTER SET WIN1252 is not defined"), so its folder gets copies of
    // the libraries, renewed when the installation's change.
    const QDir source(installation);
    const QString intl = QStringLiteral("intl");
    if (source.exists(intl)) {
        const QString ownIntl = QDir(own).filePath(intl);
        if (QFileInfo(ownIntl).isSymLink())
            QFile::remove(ownIntl);
        if (!QDir().mkpath(ownIntl))
            return giveUp(QStringLiteral("Cannot create %1").arg(ownIntl));
        for (const QFileInfo& e :
             QDir(source.filePath(intl)).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            const QString copy = QDir(ownIntl).filePath(e.fileName());
            if (!e.fileName().contains(QLatin1String(".so"))) {
                if (!QFileInfo(copy).isSymLink() && !QFile::link(e.absoluteFilePath(), copy) &&
                    !QFileInfo(copy).isSymLink())
                    return giveUp(QStringLiteral("Cannot link %1").arg(copy));
                continue;
            }
            const QFileInfo present(copy);
            if (present.exists() && present.size() == e.size() &&
                present.lastModified() == e.lastModified())
                continue;
            // Copied under a temporary name and renamed: a process that
            // starts meanwhile sees either the old copy or the new one.
            const QString temp =
                copy + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
            QFile::remove(temp);
            QFile tempFile(temp);
            if (!QFile::copy(e.absoluteFilePath(), temp) || !tempFile.open(QIODevice::ReadWrite) ||
                !tempFile.setFileTime(e.lastModified(), QFileDevice::FileModificationTime)) {
                QFile::remove(temp);
                return giveUp(QStringLiteral("Cannot copy %1").arg(e.absoluteFilePath()));
            }
            tempFile.close();
            if (::rename(QFile::encodeName(temp).constData(),
                         QFile::encodeName(copy).constData()) != 0) {
                QFile::remove(temp);
                return giveUp(QStringLiteral("Cannot copy %1").arg(e.absoluteFilePath()));
            }
        }
    }
    for (const QFileInfo& e :
         source.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (e.fileName() == QLatin1String("firebird.conf") || e.fileName() == intl)
            continue;
        const QString link = QDir(own).filePath(e.fileName());
        const QString target = e.absoluteFilePath();
        const QFileInfo existing(link);
        if (existing.isSymLink() && existing.canonicalFilePath() == e.canonicalFilePath())
            continue;
        if (existing.isSymLink() || existing.exists())
            QFile::remove(link);
        // Another process may have made the same link meanwhile.
        if (!QFile::link(target, link) && !QFileInfo(link).isSymLink())
            return giveUp(QStringLiteral("Cannot link %1 to %2").arg(link, target));
    }

    QByteArray content = QByteArray(kOwnConfigMarker) +
                         "\n"
                         "# Every process runs its own engine; they share a database file\n"
                         "# through the lock files of the machine.\n"
                         "ServerMode = SuperClassic\n"
                         "# Each connection has a page cache of its own in this mode; the\n"
                         "# installation's 256 pages are too few for a fleet: a work table of\n"
                         "# a few thousand rows read in index order would be read and, with\n"
                         "# forced writes, written page by page many times over.\n"
                         "DefaultDbCachePages = 2048\n";
    const QString installationConfig = source.filePath(QStringLiteral("firebird.conf"));
    if (QFileInfo::exists(installationConfig))
        content += "# Everything else as the installation says (the first value of a key\n"
                   "# counts, so the mode above stays).\n"
                   "include " +
                   installationConfig.toLocal8Bit() + "\n";
    const QString config = QDir(own).filePath(QStringLiteral("firebird.conf"));
    QFile old(config);
    if (!old.open(QIODevice::ReadOnly) || old.readAll() != content) {
        old.close();
        QSaveFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
            !file.commit())
            return giveUp(QStringLiteral("Cannot write %1").arg(config));
    }
    qputenv("FIREBIRD", QFile::encodeName(own));
    return own;
}
#else
// Elsewhere the installation delivers a firebird.conf with the shared mode
// beside the client library.
QString setUpEngine() {
    return {};
}
#endif

} // namespace

QString prepareEmbeddedEngine() {
    static std::once_flag once;
    static QString folder;
    std::call_once(once, [] { folder = setUpEngine(); });
    return folder;
}

bool shutdownEngine(int timeoutMs) {
    if (!engineStarted)
        return true;
    // The engine may hang on an attachment that does not answer; the caller
    // must be able to end the process anyway.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, timeoutMs] {
        try {
            Status st;
            IProvider* prov = master()->getDispatcher();
            prov->shutdown(&st, static_cast<unsigned>(timeoutMs), fb_shutrsn_app_stopped);
            prov->release();
        } catch (const FbException& e) {
            qCWarning(lcFb).noquote() << "Engine shutdown:" << toError(e).text();
        }
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
}

int openAttachments() {
    return liveAttachments;
}

Value queryValue(Connection& c, const QString& sql,
                 const std::vector<std::pair<QString, Value>>& params) {
    Transaction t(c, {.readOnly = true});
    Statement s(c, t, sql);
    for (const auto& [n, v] : params)
        s.set(n, v);
    ResultSet rs = s.query();
    Value v = rs.next() ? rs.value(0) : Value();
    rs.close();
    t.commit();
    return v;
}

} // namespace fb
