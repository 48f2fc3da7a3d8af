#pragma once

// Workstations in server mode for the concurrency tests: one main database
// on the test server that the test script starts (FB_TEST_SERVER,
// FB_TEST_USER, FB_TEST_PASSWORD), and per workstation a public folder with
// its Fuhrpini.txt and a private database of its own. The command line
// program is started as one of the workstations.

#include "fb/Firebird.h"
#include "support/Kommandozeile.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class Serverarbeitsplaetze {
public:
    // Empty when the test may run; otherwise why not (no server).
    // FUHRPARK_SERVERTESTS=1 turns a missing server into a failure.
    static QString ohneServer();
    static bool serverPflicht() { return qEnvironmentVariable("FUHRPARK_SERVERTESTS") == "1"; }

    // Creates the main database (a fresh file on the server) and one
    // workstation per name.
    explicit Serverarbeitsplaetze(const QStringList& namen);
    ~Serverarbeitsplaetze();

    bool ok() const { return fehler_.isEmpty(); }
    const QString& fehler() const { return fehler_; }
    int anzahl() const { return static_cast<int>(plaetze_.size()); }

    // A connection of the test itself to the main database.
    fb::Connection& haupt() { return haupt_; }

    // Starts fuhrpark-cli as workstation i with the server's login; the
    // caller owns the process.
    std::unique_ptr<QProcess> starten(int i, const QStringList& args) const;

private:
    struct Platz {
        QTemporaryDir pub;
        QString name;
    };
    std::vector<std::unique_ptr<Platz>> plaetze_;
    QString fehler_;
    fb::Connection haupt_;
};

// Skips the test without a server, or fails it when server tests are required.
#define SERVERTEST_VORAUSSETZEN()                                                                  \
    do {                                                                                           \
        const QString grund = Serverarbeitsplaetze::ohneServer();                                  \
        if (!grund.isEmpty()) {                                                                    \
            if (Serverarbeitsplaetze::serverPflicht())                                             \
                FAIL() << grund.toStdString() << " although server tests are required";            \
            GTEST_SKIP() << grund.toStdString();                                                   \
        }                                                                                          \
    } while (false)
