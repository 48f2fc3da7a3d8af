#pragma once

// Helpers shared by the tests: temporary folders, Firebird errors printed in
// full when a check fails.

#include "fb/Firebird.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[';
    for (const QString& s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << ']';
}

namespace testutil {

// Runs f; a Firebird error fails the test with the database's own text.
::testing::AssertionResult fbOk(const std::function<void()>& f);

// Connection parameters for an embedded database file in dir.
fb::ConnectionParams embedded(const QString& path, fb::Charset cs = fb::Charset::Utf8);

// The server the test script started, if any (FB_TEST_SERVER, e.g.
// "127.0.0.1/30550") and its data folder (FB_TEST_DATADIR).
QString testServer();
QString testServerDataDir();

QString writeFile(const QString& path, const QByteArray& content);

// While it lives, the database user and password of this process (and of the
// programs it starts) are those of the test server (FB_TEST_USER,
// FB_TEST_PASSWORD); the embedded tests run as the owner of their files.
class ServerAnmeldung {
public:
    ServerAnmeldung();
    ~ServerAnmeldung();

private:
    QByteArray user_, password_;
    bool hatteUser_, hattePassword_;
};

// Processes whose environment holds name=wert: children inherit it, so
// whatever a script under test left running shows up here.
QList<qint64> prozesseMitUmgebung(const QString& name, const QString& wert);

} // namespace testutil

#define FB_OK(...) ASSERT_TRUE(::testutil::fbOk([&] { __VA_ARGS__; }))
