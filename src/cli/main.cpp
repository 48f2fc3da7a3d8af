#include "cli/Befehle.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iterator>

namespace {

const CliBefehl kBefehle[] = {
    {"init-db", "legt die Haupt- und die private Datenbank neu an", befehlInitDb},
    {"demo", "--fahrzeuge N [--seed S]: füllt einen Demo-Fuhrpark ein", befehlDemo},
    {"info", "zeigt, welche Datenbanken die Konfiguration öffnet", befehlInfo},
    {"csv", "DATEI [--trenner Z] [--quote Z] [--ohne-trim] [--json]: liest eine CSV-Datei",
     befehlCsv},
};

int hilfe(FILE* out) {
    QTextStream s(out);
    s << "Aufruf: fuhrpark-cli BEFEHL [OPTIONEN]\n\nBefehle:\n";
    for (const auto& b : kBefehle)
        s << "  " << QString::fromUtf8(b.name).leftJustified(10) << " "
          << QString::fromUtf8(b.kurzhilfe) << "\n";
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
    for (const auto& b : kBefehle)
        if (name == QLatin1String(b.name))
            return b.ausfuehren(args);
    QTextStream(stderr) << "Unbekannter Befehl: " << name << "\n";
    return hilfe(stderr);
}
