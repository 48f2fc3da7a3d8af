#pragma once

// Running this build's fuhrpark-cli from a test.

#include <QProcess>
#include <QString>
#include <QStringList>

// Output of a finished command line run; rc -2 when it did not end normally,
// -1 when it did not end in time.
struct CliLauf {
    int rc = -1;
    QString aus;
    QString fehler;
};

CliLauf cliLaufBeenden(QProcess& p, int wartenMs = 120000);

// Runs the command line program with args on the installation whose public
// documents folder is oeffentlich (empty: the one of the environment), in the
// working folder arbeitsordner (empty: the test's own), and waits for it.
CliLauf cliAusfuehren(const QStringList& args, const QString& oeffentlich = {},
                      const QString& arbeitsordner = {}, int wartenMs = 120000);
