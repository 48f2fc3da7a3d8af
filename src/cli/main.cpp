#include "cli/Befehle.h"

#include "base/Programmversion.h"
#include "common/Beendigungssignale.h"
#include "fb/Firebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>

#include <unistd.h>

namespace {

int hilfe(FILE* out) {
    QTextStream s(out);
    s << "Aufruf: fuhrpark-cli BEFEHL [OPTIONEN]\n\nBefehle:\n";
    for (const CliBefehl& b : cliBefehle()) {
        s << "  " << QString::fromUtf8(b.name).leftJustified(10) << " ";
        if (*b.argumente)
            s << QString::fromUtf8(b.argumente) << ": ";
        s << QString::fromUtf8(b.beschreibung) << "\n";
    }
    return out == stdout ? 0 : 2;
}

} // namespace

// Ctrl-C or SIGTERM end a command at once, also while it waits for a server
// or a locked row: what it has not committed is rolled back by the engine's
// shutdown, and the engine gets only a moment for that. While no database
// is open yet (the wait for a server to answer) there is nothing to roll
// back, and the engine's shutdown would only wait for that server too.
constexpr int kEngineEndeMs = 2000;

int main(int argc, char** argv) {
    BeendigungssignaleAbfangen([](int sig) {
        std::fputs("\nAbgebrochen.\n", stderr);
        std::fflush(stderr);
        if (fb::openAttachments() > 0)
            fb::shutdownEngine(kEngineEndeMs);
        std::_Exit(SignalExitcode(sig));
    });
    // Reports and exports lay out text and write PDFs, which needs fonts:
    // those commands get a GUI application without a screen, and so does the
    // demo, which draws its pictures and documents.
    const bool bericht =
        argc > 1 && (qstrcmp(argv[1], "bericht") == 0 || qstrcmp(argv[1], "export") == 0 ||
                     qstrcmp(argv[1], "demo") == 0);
    if (bericht && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a desktop session Qt would pick a runtime folder itself and
    // say so on stderr, in front of the command's own messages.
    if (bericht && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString ordner =
            QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::getuid());
        if (QDir().mkpath(ordner) &&
            QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ordner));
    }
    std::unique_ptr<QCoreApplication> app;
    if (bericht)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fuhrpark-cli"));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return hilfe(stderr);
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("hilfe"))
        return hilfe(stdout);
    if (name == QLatin1String("--version")) {
        QTextStream(stdout) << Versionszeile(QStringLiteral("fuhrpark-cli (TEVANO Fuhrpark 2)"))
                            << "\n";
        return 0;
    }
    for (const CliBefehl& b : cliBefehle())
        if (name == QLatin1String(b.name))
            return b.ausfuehren(args);
    QTextStream(stderr) << "Unbekannter Befehl: " << name << "\n";
    return hilfe(stderr);
}
