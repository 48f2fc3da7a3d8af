/*
 * Turns exceptions into GoogleTest results and works with the process environment: where the test
 * server is, whose login is in force, which processes carry a variable. ServerAnmeldung swaps
 * ISC_USER and ISC_PASSWORD for the whole process, so nested instances must end in reverse order.
 */
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testutil {

::testing::AssertionResult fbOk(const std::function<void()>& f) {
    try {
        f();
        return ::testing::AssertionSuccess();
    } catch (const fb::Error& e) {
        // An exception of neither caught type passes through to the caller.
        return ::testing::AssertionFailure()
               << "Firebird error " << e.code() << ": " << e.text().toStdString();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "exception: " << e.what();
    }
}

fb::ConnectionParams embedded(const QString& path, fb::Charset cs) {
    fb::ConnectionParams p;
    p.database = path;
    p.user = QStringLiteral("SYSDBA");
    p.charset = cs;
    return p;
}

QString testServer() {
    return qEnvironmentVariable("FB_TEST_SERVER");
}
QString testServerDataDir() {
    return qEnvironmentVariable("FB_TEST_DATADIR");
}

ServerAnmeldung::ServerAnmeldung()
    : user_(qgetenv("ISC_USER")), password_(qgetenv("ISC_PASSWORD")),
      hatteUser_(qEnvironmentVariableIsSet("ISC_USER")),
      hattePassword_(qEnvironmentVariableIsSet("ISC_PASSWORD")) {
    qputenv("ISC_USER", qgetenv("FB_TEST_USER"));
    qputenv("ISC_PASSWORD", qgetenv("FB_TEST_PASSWORD"));
}

ServerAnmeldung::~ServerAnmeldung() {
    // qgetenv returns the same empty value for an unset and an empty variable, so the flag decides
    // between restoring and removing.
    if (hatteUser_)
        qputenv("ISC_USER", user_);
    else
        qunsetenv("ISC_USER");
    if (hattePassword_)
        qputenv("ISC_PASSWORD", password_);
    else
        qunsetenv("ISC_PASSWORD");
}

QString writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An empty result tells the caller that the file could not be opened.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(content);
    return path;
}

QList<qint64> prozesseMitUmgebung(const QString& name, const QString& wert) {
    const QByteArray gesucht = (name + QLatin1Char('=') + wert).toUtf8();
    QList<qint64> gefunden;
    for (const QString& eintrag : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool zahl = false;
        const qint64 pid = eintrag.toLongLong(&zahl);
        if (!zahl)
            continue;
        QFile env(QStringLiteral("/proc/%1/environ").arg(eintrag));
        // Processes of other users, or ones that have just ended, cannot be read and are skipped.
        if (!env.open(QIODevice::ReadOnly))
            continue;
        // Entries are separated by NUL and compared whole, so A=1 does not match A=12.
        if (env.readAll().split('\0').contains(gesucht))
            gefunden.append(pid);
    }
    return gefunden;
}

} // namespace testutil
