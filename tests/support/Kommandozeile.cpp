/*
 * Starts the command line program and gathers its exit code and both output channels into a
 * CliLauf. The waiting half is a function of its own, so it also serves a process that was started
 * elsewhere.
 */
#include "support/Kommandozeile.h"

#include <QProcessEnvironment>

CliLauf cliLaufBeenden(QProcess& p, int wartenMs) {
    CliLauf l;
    // After a timeout or a failed start rc keeps its initial -1.
    if (p.waitForFinished(wartenMs))
        l.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    l.aus = QString::fromUtf8(p.readAllStandardOutput());
    l.fehler = QString::fromUtf8(p.readAllStandardError());
    return l;
}

CliLauf cliAusfuehren(const QStringList& args, const QString& oeffentlich,
                      const QString& arbeitsordner, int wartenMs) {
    QProcess p;
    if (!oeffentlich.isEmpty()) {
        // A process environment replaces the inherited one, so the variable is added to a full
        // copy.
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TEVANO_PUBLIC_DIR"), oeffentlich);
        p.setProcessEnvironment(env);
    }
    if (!arbeitsordner.isEmpty())
        p.setWorkingDirectory(arbeitsordner);
    p.start(QStringLiteral(FUHRPARK_CLI_PATH), args);
    return cliLaufBeenden(p, wartenMs);
}
