#pragma once

// Thin RAII layer over Firebird's object-oriented client API. Nothing outside
// src/fb includes the Firebird headers; everything else talks to these types.

#include "fb/Value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace fb {

// A failure reported by Firebird (or by this layer). Keeps the first ISC error
// code, every ISC code of the status (the first names the operation, later
// ones the cause, such as the file that could not be opened), the operating
// system's error number where the status carries one, and Firebird's
// formatted text. Users get a translated text (base/Fehlertexte.h), never
// text() itself.
// What the status vector says beyond the first code.
struct ErrorDetails {
    std::vector<long> codes;   // every ISC code, in order
    std::vector<long> numbers; // numeric arguments (lengths, limits)
    QStringList strings;       // text arguments (operation, file name, ...)
    int osError = 0;           // errno (POSIX) or the Windows error number; 0 = none
    QString osText;            // the server's text for its OS error, over the network
};

class Error : public std::runtime_error {
public:
    Error(const QString& text, long code = 0, int sqlCode = 0, ErrorDetails details = {})
        : std::runtime_error(text.toStdString()), text_(text), code_(code), sqlCode_(sqlCode),
          details_(std::move(details)) {
        if (details_.codes.empty() && code_ != 0)
            details_.codes.push_back(code_);
    }
    const QString& text() const { return text_; }
    long code() const { return code_; }
    int sqlCode() const { return sqlCode_; }
    const ErrorDetails& details() const { return details_; }
    const std::vector<long>& codes() const { return details_.codes; }
    bool hasCode(long c) const;
    int osError() const { return details_.osError; }

private:
    QString text_;
    long code_;
    int sqlCode_;
    ErrorDetails details_;
};

// Some ISC codes the program reacts to.
namespace codes {
constexpr long lockConflict = 335544345;          // isc_lock_conflict
constexpr long lockTimeout = 335544510;           // isc_lock_timeout
constexpr long deadlock = 335544336;              // isc_deadlock
constexpr long updateConflict = 335544451;        // isc_update_conflict
constexpr long stringTruncation = 335544914;      // isc_string_truncation
constexpr long arithExcept = 335544321;           // isc_arith_except
constexpr long dsqlError = 335544569;             // isc_dsql_error
constexpr long ioError = 335544344;               // isc_io_error
constexpr long badDbFormat = 335544323;           // isc_bad_db_format
constexpr long networkError = 335544721;          // isc_network_error
constexpr long notNull = 335544347;               // isc_not_valid
constexpr long convertError = 335544334;          // isc_convert_error
constexpr long randomText = 335544382;            // isc_random (a text of its own)
constexpr long userException = 335544517;         // isc_except
constexpr long noDup = 335544349;                 // isc_no_dup
constexpr long noPriv = 335544352;                // isc_no_priv
constexpr long unavailable = 335544375;           // isc_unavailable
constexpr long connectReject = 335544421;         // isc_connect_reject
constexpr long virtualMemory = 335544430;         // isc_virmemexh
constexpr long readOnlyDatabase = 335544444;      // isc_read_only
constexpr long login = 335544472;                 // isc_login
constexpr long shutdown = 335544528;              // isc_shutdown
constexpr long connLost = 335544648;              // isc_conn_lost
constexpr long uniqueKey = 335544665;             // isc_unique_key_violation
constexpr long hostUnknown = 335544706;           // isc_host_unknown
constexpr long netConnect = 335544722;            // isc_net_connect_err
constexpr long netRead = 335544726;               // isc_net_read_err
constexpr long netWrite = 335544727;              // isc_net_write_err
constexpr long ioCreate = 335544733;              // isc_io_create_err
constexpr long ioOpen = 335544734;                // isc_io_open_err
constexpr long ioRead = 335544736;                // isc_io_read_err
constexpr long ioWrite = 335544737;               // isc_io_write_err
constexpr long ioAccess = 335544739;              // isc_io_access_err
constexpr long lostDbConnection = 335544741;      // isc_lost_db_connection
constexpr long integerOverflow = 335544779;       // isc_exception_integer_overflow
constexpr long attShutdown = 335544856;           // isc_att_shutdown
constexpr long concurrentTransaction = 335544878; // isc_concurrent_transaction
constexpr long numericOutOfRange = 335544916;     // isc_numeric_out_of_range
constexpr long netServerShutdown = 335544971;     // isc_net_server_shutdown
constexpr long truncLimits = 335545033;           // isc_trunc_limits
constexpr long loginError = 335545106;            // isc_login_error
} // namespace codes

enum class Charset { Utf8, Win1252 };

struct ConnectionParams {
    // Local file path (embedded engine), or "host:path" / "host/port:path" for
    // a server.
    QString database;
    QString user;
    QString password;
    Charset charset = Charset::Utf8;
    // Seconds a server may take to accept the connection and answer; 0 is the
    // client library's own bound (three minutes). Files of this machine
    // ignore it.
    int connectTimeout = 10;
};

struct ConnectionData;
struct TransactionData;
struct StatementData;
struct ResultSetData;

class Transaction;
class Statement;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static Connection attach(const ConnectionParams& p);
    // Creates a new database with the connection charset as its default
    // character set; fails if the file exists.
    static Connection create(const ConnectionParams& p, int pageSize = 8192);

    bool isOpen() const;
    void close();
    // Forced writes: every page written goes to the disk at once. A database
    // filled in bulk (demo, tests) may switch them off while it is filled.
    static void setForcedWrites(const ConnectionParams& p, bool an);
    // Deletes the database file of this connection and closes it.
    void dropDatabase();
    const ConnectionParams& params() const;
    Charset charset() const;
    bool isRemote() const;

    // Runs one statement in a transaction of its own and commits it.
    int64_t execute(const QString& sql, const std::vector<std::pair<QString, Value>>& params = {});

    ConnectionData* data() const { return d_.get(); }

private:
    std::unique_ptr<ConnectionData> d_;
};

struct TransactionOptions {
    bool readOnly = false;
    // Wait this many seconds for a locked row; 0 = fail at once, -1 = forever.
    int lockTimeout = 10;
    bool snapshot = false; // read committed otherwise
};

class Transaction {
public:
    explicit Transaction(Connection& c, TransactionOptions o = {});
    ~Transaction(); // rolls back when still active
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    void commitRetaining();
    bool isActive() const;
    Connection& connection() const;
    TransactionData* data() const { return d_.get(); }

private:
    std::unique_ptr<TransactionData> d_;
};

enum class ColumnType {
    Text,
    Int16,
    Int32,
    Int64,
    Double,
    Date,
    Time,
    Timestamp,
    TextBlob,
    Blob,
    Bytes,
    Boolean,
    Other
};

struct ColumnInfo {
    QString name; // field name (or alias when there is no field)
    QString alias;
    QString relation; // table it comes from, if any
    ColumnType type = ColumnType::Other;
    int length = 0; // characters for text, bytes otherwise
    int scale = 0;
    bool nullable = true;
};

class ResultSet;
struct RawField;

// A text or binary blob that is read only when asked for.
class Blob {
public:
    Blob() = default;
    Blob(Transaction* t, const QByteArray& id, bool text) : tra_(t), id_(id), text_(text) {}
    bool isNull() const { return id_.isEmpty(); }
    QByteArray readBytes() const;
    QString readText() const;
    const QByteArray& id() const { return id_; }

private:
    Transaction* tra_ = nullptr;
    QByteArray id_;
    bool text_ = true;
};

class Statement {
public:
    Statement(Connection& c, Transaction& t, const QString& sql);
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Named parameters (":P1", ":Kennzeichen"), case-insensitive; a name may
    // appear several times. Positional "?" parameters are numbered from 0.
    Statement& set(const QString& name, const Value& v);
    Statement& set(int position, const Value& v);
    void clearParams();
    QStringList parameterNames() const; // distinct, in order of appearance
    int parameterCount() const;         // positions

    // Runs a non-select statement; returns the number of affected rows.
    int64_t execute();
    // The same without asking the engine for that number: one call less
    // where a loop runs the statement for thousands of rows.
    void run();
    // A value of the RETURNING clause of the last execute().
    Value output(int i) const;
    // Opens a cursor over a select statement.
    ResultSet query();
    bool isSelect() const;
    std::vector<ColumnInfo> columns() const;
    Transaction& transaction() const;
    void setTransaction(Transaction& t);
    StatementData* data() const { return d_.get(); }

private:
    std::unique_ptr<StatementData> d_;
};

class ResultSet {
public:
    ResultSet();
    explicit ResultSet(std::unique_ptr<ResultSetData> d);
    ~ResultSet();
    ResultSet(ResultSet&&) noexcept;
    ResultSet& operator=(ResultSet&&) noexcept;

    bool next();
    void close();
    int columnCount() const;
    const std::vector<ColumnInfo>& columns() const;
    int indexOf(const QString& name) const; // -1 when missing
    // Text blobs are read here; use blob() to read them later instead.
    Value value(int i) const;
    Value value(const QString& name) const;
    Blob blob(int i) const;
    bool isNull(int i) const;
    // The field as delivered, for the typed reads of fb/Zeilenzugriff.h.
    RawField raw(int i) const;
    Charset charset() const;

private:
    std::unique_ptr<ResultSetData> d_;
};

// Translates named parameters to positional ones, leaving text in quotes and
// comments alone. Returns the new statement text and the name per position.
struct ParsedSql {
    QString sql;
    QStringList names;
};
ParsedSql translateNamedParameters(const QString& sql);

// Whether a database string names a server ("host:path", "host/port:path")
// rather than a file of this machine.
bool isRemoteDatabase(const QString& database);

// The embedded engine runs in its shared mode, so that several processes of
// this machine (the desktop program, a scheduled command, a second
// workstation on a shared folder) can have one database file open at the
// same time; in its default mode the first process locks the others out.
// The engine reads its mode once per process and only from firebird.conf, so
// before the first database call the engine is pointed (through FIREBIRD) at
// a folder of this user that sets the mode, includes the installation's own
// firebird.conf and links everything else of the installation. The
// installation itself is left alone. Processes started from here inherit the
// folder.
//
// The first database call does this by itself; a program may call it
// earlier. Returns the folder in use, or an empty text when the engine keeps
// its default mode (the reason is logged).
QString prepareEmbeddedEngine();

// Closes every attachment of this process (rolling back what is open) and
// ends the engine, so that no lock of this process outlives it. Waits at
// most timeoutMs; false when the engine did not finish in time.
bool shutdownEngine(int timeoutMs);

// Attachments of this process that are open now. While there is none (a
// program still waiting for its first server to answer), nothing is held
// that a shutdown would have to roll back or release.
int openAttachments();

// Version of the client library in use, as precise as it tells: the file
// name of the loaded library gives "3.0.11", the interface only "3.0".
QString clientVersion();
// Version of the engine behind the connection ("3.0.11"), from the engine
// itself; an fb::Error when it cannot be asked.
QString serverVersion(Connection& c);

// Convenience: first column of the first row, or null.
Value queryValue(Connection& c, const QString& sql,
                 const std::vector<std::pair<QString, Value>>& params = {});

} // namespace fb
