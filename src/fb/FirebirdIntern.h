#pragma once

// Inside the Firebird wrapper: what its files share and what no caller sees.

#include "fb/Firebird.h"

#include <firebird/Interface.h>

#include <QLoggingCategory>

#include <atomic>
#include <vector>

namespace fb {

namespace detail {

using namespace Firebird;

Q_DECLARE_LOGGING_CATEGORY(lcFb)

extern std::atomic<bool> engineStarted;
extern std::atomic<int> liveAttachments;

IMaster* master();
IUtil* util();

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

Error toError(const FbException& e, const QString& context = {});

QByteArray encodeText(const QString& s, Charset cs);
QString decodeText(const char* p, unsigned len, Charset cs);
int bytesPerChar(unsigned charset);

ISC_DATE toIscDate(const QDate& d);
QDate fromIscDate(ISC_DATE d);
ISC_TIME toIscTime(const QTime& t);
QTime fromIscTime(ISC_TIME t);

struct Column {
    ColumnInfo info;
    unsigned sqlType = 0;
    unsigned subType = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned byteLength = 0;
};

std::vector<Column> describe(ThrowStatusWrapper* st, IMessageMetadata* meta);
double scaled(int64_t v, int scale);
QByteArray readBlob(ThrowStatusWrapper* st, IAttachment* att, ITransaction* tra,
                    const ISC_QUAD& id);
ISC_QUAD writeBlob(ThrowStatusWrapper* st, IAttachment* att, ITransaction* tra,
                   const QByteArray& data);

bool isNullIn(const Column& c, const std::vector<unsigned char>& buf);
Blob blobIn(const Column& c, const std::vector<unsigned char>& buf, Transaction* tra);
Value decode(const Column& c, const std::vector<unsigned char>& buf, Charset cs, Transaction* tra);

} // namespace detail

using namespace detail;

struct ConnectionData {
    ConnectionParams params;
    IAttachment* att = nullptr;
};

struct TransactionData {
    Connection* con = nullptr;
    ITransaction* tra = nullptr;
};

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

private:
    std::vector<unsigned> inputSignature(Charset cs, std::vector<QByteArray>& text,
                                         std::vector<unsigned>& laenge) const;
    void rebuildInputMetadata(ThrowStatusWrapper* st, const std::vector<unsigned>& laenge,
                              unsigned connCs, std::vector<unsigned> sig);
    void fillInput(ThrowStatusWrapper* st, std::vector<unsigned char>& buf, Charset cs,
                   const std::vector<QByteArray>& text);
};

} // namespace fb
