#include "fb/FirebirdIntern.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace fb {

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

QString clientVersion() {
    const unsigned v = util()->getClientVersion();
    const QString kurz = QStringLiteral("%1.%2").arg(v >> 8).arg(v & 0xff);
    // libfbclient.so.3.0.11: the link's target carries the full version.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&fb_get_master_interface), &info) && info.dli_fname) {
        const QString name =
            QFileInfo(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath())
                .fileName();
        const QString vorsatz = QStringLiteral(".so.") + kurz;
        const qsizetype p = name.indexOf(vorsatz);
        if (p >= 0)
            return name.mid(p + 4);
    }
    return kurz;
}

QString serverVersion(Connection& c) {
    return queryValue(c, QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') "
                                        "FROM RDB$DATABASE"))
        .toString();
}

int openAttachments() {
    return liveAttachments;
}

} // namespace fb
