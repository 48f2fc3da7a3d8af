/*
 * Wraps the Firebird client interface in owning C++ objects: a connection, its transactions,
 * prepared statements with named parameters, result sets and blobs. A statement's SQL is first
 * rewritten to positional question marks, then prepared; values set by name or position are packed
 * into an input buffer at execution, and rows come back through one fetch buffer that the result
 * set decodes on demand. The objects refer to each other by plain pointers, so a connection must
 * outlive its transactions and statements, and a statement its result sets. Engine exceptions are
 * caught at each call and rethrown as Error, except during cleanup, where the handle is released
 * instead. The engine itself is started once, at the first use of the master interface.
 */
#include "fb/FirebirdIntern.h"
#include "fb/Zeilenzugriff.h"

#include "fb/Win1252.h"

#include <QtGlobal>

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace fb {

namespace detail {

Q_LOGGING_CATEGORY(lcFb, "fuhrpark.fb")

std::atomic<bool> engineStarted{false};
// Goes up when open() has attached and down again in close() or after a successful dropDatabase().
// The short-lived attachment of setForcedWrites() is not counted.
std::atomic<int> liveAttachments{0};

// The static local runs its initialiser once, even if several threads arrive together.
// prepareEmbeddedEngine() has to come before the first call into the client library, and
// engineStarted turns true only after that call has returned.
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

// Turns the engine's status into an Error with the formatted message, the leading ISC code, the
// SQLCODE and the details of the status vector. A non-empty context is put in front of the text,
// as in "context: message".
Error toError(const FbException& e, const QString& context) {
    const IStatus* st = e.getStatus();
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, const_cast<IStatus*>(st));
    long code = 0;
    const intptr_t* v = st->getErrors();
    // The leading code counts only if the vector begins with a gds entry; otherwise code stays 0.
    if (v && v[0] == isc_arg_gds)
        code = static_cast<long>(v[1]);
    // The whole vector: the ISC codes in order and the operating system's
    // error number, which say what an "I/O error" or a "network error" was.
    ErrorDetails d;
    // The vector is a run of entries, each a kind followed by its value, up to isc_arg_end. For
    // example gds, X, string, "T1", end gives codes = [X] and strings = ["T1"].
    for (const intptr_t* p = v; p && *p != isc_arg_end;) {
        const intptr_t art = *p++;
        // This kind takes three cells instead of two: kind, length, pointer. Reading it like the
        // others would leave the pointer to be taken for the next kind and put the walk out of
        // step.
        if (art == isc_arg_cstring) {
            const auto laenge = static_cast<qsizetype>(p[0]);
            d.strings << QString::fromLocal8Bit(reinterpret_cast<const char*>(p[1]), laenge);
            p += 2;
            continue;
        }
        // Only the first interpreted text becomes osText, later ones join strings; likewise
        // osError keeps the first non-zero system number. Kinds not named here are stepped over
        // with their value.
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

// The low byte of the engine's charset number is the character set, the high byte the collation,
// hence the mask. The result is the maximum per character, by which a byte length is turned into a
// character length.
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

// Day numbers differ only by a constant: 1 January 1970 is Julian day 2440588, so it becomes
// 2440588 - 2400001 = 40587.
ISC_DATE toIscDate(const QDate& d) {
    return static_cast<ISC_DATE>(d.toJulianDay() - kJulianOffset);
}
QDate fromIscDate(ISC_DATE d) {
    return QDate::fromJulianDay(static_cast<qint64>(d) + kJulianOffset);
}
// ISC_TIME counts ten-thousandths of a second, Qt milliseconds: 12:00 is 43200000 ms and becomes
// 432000000.
ISC_TIME toIscTime(const QTime& t) {
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}
// The integer division drops the last decimal: 12345 units (1.2345 s) become 1234 ms.
QTime fromIscTime(ISC_TIME t) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

} // namespace detail

// Searches all codes of the status vector, not just the leading one, because the telling code
// often stands behind a general one.
bool Error::hasCode(long c) const {
    return std::find(details_.codes.begin(), details_.codes.end(), c) != details_.codes.end();
}

// ---------------------------------------------------------------------------
// Connection

Connection::Connection() : d_(std::make_unique<ConnectionData>()) {}
Connection::~Connection() {
    close();
}
// Moving leaves the source with a null d_, which is why isOpen() and close() test d_ first.
// params() and charset() do not, so they must not be called on a moved-from connection.
// Transactions and statements keep the address of the Connection object, so it must not be moved
// while they are in use.
Connection::Connection(Connection&&) noexcept = default;
// The own attachment is closed before the other's data is taken over, so that it is detached and
// leaves the count in liveAttachments.
Connection& Connection::operator=(Connection&& o) noexcept {
    if (this != &o) {
        close();
        d_ = std::move(o.d_);
    }
    return *this;
}

namespace {

// Builds the parameter block for attaching or creating; the caller must dispose of it. Empty user
// or password are left out altogether, and pageSize is used only when create is set.
IXpbBuilder* buildDpb(ThrowStatusWrapper* st, const ConnectionParams& p, bool create,
                      int pageSize) {
    IXpbBuilder* dpb = util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
    const char* cs = p.charset == Charset::Utf8 ? "UTF8" : "WIN1252";
    dpb->insertString(st, isc_dpb_lc_ctype, cs);
    if (!p.user.isEmpty())
        dpb->insertString(st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(st, isc_dpb_password, p.password.toUtf8().constData());
    // The timeout concerns the network connect, so it is sent only for a remote database and only
    // if positive.
    if (p.connectTimeout > 0 && isRemoteDatabase(p.database))
        dpb->insertInt(st, isc_dpb_connect_timeout, p.connectTimeout);
    if (create) {
        dpb->insertInt(st, isc_dpb_sql_dialect, 3);
        dpb->insertInt(st, isc_dpb_page_size, pageSize);
        // A new database gets the connection's own character set as its default, so columns
        // declared without one match what this program sends.
        dpb->insertString(st, isc_dpb_set_db_charset, cs);
    }
    return dpb;
}

// Common path of attach() and create(). The Connection receives its handle only after the engine
// call has succeeded, so on failure c is destroyed without anything to detach.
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

// Forced writes are a property of the database that can be switched by an attach parameter, so
// this attaches with the flag set and detaches at once.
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
        // Set to null because detach() below can still throw, and the handler would otherwise
        // dispose of the block a second time.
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

// Does nothing without an attachment, so it can be called repeatedly. If detaching fails, for
// instance because the server is gone, the handle is released locally; either way the connection
// counts as closed and no exception leaves, which the destructor and the noexcept assignment rely
// on.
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

// On failure the attachment is kept, so the connection stays open and is detached later by
// close().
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
    // The colon must stand at index 2 or later: "C:\\x.fdb" has it at 1 and is local, "srv:/x.fdb"
    // has it at 3 and is remote. Without a colon indexOf gives -1, which is local too.
    return !db.startsWith(QLatin1Char('/')) && db.indexOf(QLatin1Char(':')) > 1;
}

// Runs one statement in a transaction of its own and returns the number of affected records. If
// anything throws before the commit, the destructor of t rolls the work back.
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
        // Snapshot sees the database as it was at the start of the transaction. Read committed
        // sees what others have committed since; with rec_version it reads the latest committed
        // version of a record instead of stopping at a pending change.
        if (o.snapshot) {
            tpb->insertTag(&st, isc_tpb_concurrency);
        } else {
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
        }
        // Three cases for a lock conflict: 0 fails at once, a positive value waits that many
        // seconds, a negative one waits without limit.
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

// A transaction that goes out of scope without commit() is undone, which is what callers rely on
// when an exception passes through them.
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
// The transaction held so far is rolled back before the other one is taken over; a failure is only
// logged, since the operator is noexcept.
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

// The handle is cleared only after success. If the commit fails, the transaction remains active,
// so the caller can roll back, and failing that the destructor does.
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

// Makes the changes permanent but keeps the handle and its context, so the object stays active and
// can be used further.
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

// Without an active transaction this is a no-op, unlike commit(), which throws. When the rollback
// fails, the handle is given up before the error is thrown, so the destructor does not try again.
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
            // Steps behind the closing quote; for an unclosed literal j is already n, and the
            // minimum keeps it inside the text. With 'a''b' the doubled quote at 2 and 3 is
            // skipped and j ends at 6.
            j = qMin(j + 1, n);
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // The comment is copied up to the line feed, which the next pass copies like any other
            // character.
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
            // The word is taken whole so that only a free-standing AS begins the body; the letters
            // AS within a name such as KLASSE do not. Once set, imRumpf stays set for the rest of
            // the text.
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
            // Names are stored in upper case, and set() raises its key likewise, which makes
            // parameter names case-insensitive.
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
        // The length is passed along with the text, so the engine does not depend on a terminating
        // zero.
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
    // Names can be assigned only if there is one per engine parameter. After the fallback every
    // name is empty, so values have to be set by position and parameterNames() is empty.
    if (static_cast<qsizetype>(d_->inCols.size()) != d_->names.size()) {
        // The engine saw parameters we did not (or the other way round);
        // fall back to positions.
        d_->names.clear();
        for (size_t i = 0; i < d_->inCols.size(); ++i)
            d_->names << QString();
    }
    // One value per engine parameter, at the same index as its column and name; set() relies on
    // the equal lengths.
    d_->params.assign(d_->inCols.size(), Value());
}

Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

// Accepts the name with or without the colon. The loop does not stop at the first hit, because a
// name used several times in the SQL has one position for each use and all must get the value.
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

// Positions count from 0 in the order of the marks. Values stay set from one execution to the next
// until they are overwritten or clearParams() is called.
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

// Lists each name once, however often it occurs, and omits plain question marks; the count can
// therefore be smaller than parameterCount().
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
// Lets a prepared statement run again in another transaction. Only the address is kept, so t must
// outlive its use here; whether it is active is tested at execution.
void Statement::setTransaction(Transaction& t) {
    d_->tra = &t;
}

// DDL affects no records, so 0 is returned without asking the engine.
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
        // Emptied first because output() treats an empty buffer as "no output row"; values of an
        // earlier run must not show through.
        out.clear();
        if (d_->outMeta && !d_->outCols.empty())
            out.assign(d_->outMeta->getMessageLength(&st), 0);
        // Buffers and metadata are passed as null when there is nothing to send or receive.
        d_->stmt->execute(&st, d_->tra->data()->tra, inMeta, in.empty() ? nullptr : in.data(),
                          out.empty() ? nullptr : d_->outMeta, out.empty() ? nullptr : out.data());
    } catch (const FbException& e) {
        throw toError(e);
    }
}

// ---------------------------------------------------------------------------
// Result set

struct ResultSetData {
    // Points to the statement's data on the heap, so the Statement may be moved while a result set
    // is open, but not destroyed.
    StatementData* stmt = nullptr;
    IResultSet* rs = nullptr;
    std::vector<Column> cols;
    std::vector<ColumnInfo> infos;
    std::vector<unsigned char> buf;
    bool atRow = false;

    ~ResultSetData() { close(); }
    // Safe to repeat, since rs is null afterwards. An error on closing only releases the cursor
    // handle, because this also runs in the destructor.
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

// Opens a cursor with the current parameter values; no row is loaded until next() is called. The
// column descriptions are copied, so columns() and indexOf() work before the first fetch.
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

// Each fetch overwrites the same buffer, so pointers handed out by raw() are valid only until the
// next call. After the last row the cursor is closed at once and atRow is false, so the accessors
// then answer as for null.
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

// Closes only the cursor; atRow and the buffer stay as they are, so the row fetched last can still
// be read.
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

// Aliases of all columns take precedence over underlying names. In "SELECT B AS X, A AS B" the
// name B gives 1, the aliased column, although column 0 is really called B. Of several equal names
// the first wins.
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

// Without a current row, or for an index out of range, the answer is true rather than an error.
bool ResultSet::isNull(int i) const {
    if (!d_ || !d_->atRow || i < 0 || i >= columnCount())
        return true;
    const Column& c = d_->cols[static_cast<size_t>(i)];
    short nul;
    std::memcpy(&nul, &d_->buf[c.nullOffset], sizeof nul);
    return nul != 0;
}

// Gives access to a field in the fetch buffer without copying or decoding it. For a null field the
// type, scale and charset are filled in but data and length are left at their defaults.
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
        // A varying field begins with its two-byte length, and the text follows. For "AB" in a
        // VARCHAR(10) len is 2 and data points two bytes past the field's start.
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

Value ResultSet::value(int i) const {
    if (!d_ || !d_->atRow || i < 0 || i >= columnCount())
        return {};
    return decode(d_->cols[static_cast<size_t>(i)], d_->buf, d_->stmt->con->charset(),
                  d_->stmt->tra);
}

// An unknown name throws, whereas an index out of range in the overload above gives an empty
// value.
Value ResultSet::value(const QString& name) const {
    int i = indexOf(name);
    if (i < 0)
        throw Error(QStringLiteral("Unbekannte Spalte: ") + name);
    return value(i);
}

// Reads only the blob's reference from the row; the content is fetched by readBytes() and needs
// the same transaction to be still active.
Blob ResultSet::blob(int i) const {
    if (!d_ || !d_->atRow || i < 0 || i >= columnCount())
        return {};
    return blobIn(d_->cols[static_cast<size_t>(i)], d_->buf, d_->stmt->tra);
}

// Reads the single row that execute() or run() left in the output buffer, such as the values of a
// RETURNING clause. It is empty before the first run and for statements without output columns.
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
    // Copied rather than cast, because the byte array need not be aligned for an ISC_QUAD.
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

// Returns the first column of the first row; further rows are not fetched. No row at all gives an
// empty Value.
Value queryValue(Connection& c, const QString& sql,
                 const std::vector<std::pair<QString, Value>>& params) {
    Transaction t(c, {.readOnly = true});
    Statement s(c, t, sql);
    for (const auto& [n, v] : params)
        s.set(n, v);
    ResultSet rs = s.query();
    Value v = rs.next() ? rs.value(0) : Value();
    // The cursor is closed while its transaction is still active, before the commit ends it.
    rs.close();
    t.commit();
    return v;
}

} // namespace fb
