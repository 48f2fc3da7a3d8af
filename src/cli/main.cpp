#include "cli/Befehle.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fuhrpark-cli"));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return hilfe(stderr);
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("hilfe"))
        return hilfe(stdout);
    for (const CliBefehl& b : cliBefehle())
        if (name == QLatin1String(b.name))
            return b.ausfuehren(args);
    QTextStream(stderr) << "Unbekannter Befehl: " << name << "\n";
    return hilfe(stderr);
}
