#include "cli/Befehle.h"

#include "common/Beendigungssignale.h"
#include "fb/Firebird.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

const CliBefehl kBefehle[] = {
    {"init-db", "legt die Haupt- und die private Datenbank neu an", befehlInitDb},
    {"demo", "--fahrzeuge N [--seed S]: füllt einen Demo-Fuhrpark ein", befehlDemo},
    {"info", "zeigt, welche Datenbanken die Konfiguration öffnet", befehlInfo},
    {"csv", "DATEI [--trenner Z] [--quote Z] [--ohne-trim] [--json]: liest eine CSV-Datei",
     befehlCsv},
    {"termine",
     "[--stichtag TT.MM.JJJJ] [--zeitraum jahr|monat|woche|tag] [--ohne-vorwarnung] "
     "[--werkstatt heute|morgen|7tage] [--json] [--zaehlen]: prüft die Termine",
     befehlTermine},
    {"fortschreiben", "KENNZEICHEN TERMINn: schreibt einen Termin um sein Intervall fort",
     befehlFortschreiben},
    {"kosten",
     "--jahr JJJJ [--monat M] [--gruppe X | --standort X | --kostenstelle X] [--json]: "
     "berechnet die Fuhrparkkosten",
     befehlKosten},
    {"fahrzeugkosten",
     "KENNZEICHEN --jahr JJJJ [--monat M] [--wert 0-7] [--json]: wertet die Kosten eines "
     "Fahrzeugs aus",
     befehlFahrzeugkosten},
    {"buchen",
     "KENNZEICHEN --von \"TT.MM.JJJJ HH:MM\" --bis \"TT.MM.JJJJ HH:MM\" [--fahrer NAME] "
     "[--tour TEXT] [--kostenstelle TEXT]: bucht ein Poolfahrzeug",
     befehlBuchen},
    {"frei",
     "--von TT.MM.JJJJ [--bis TT.MM.JJJJ] [--uhrzeit-von HH:MM --uhrzeit-bis HH:MM] "
     "[--welche frei|reserviert|alle] [--json]: zeigt freie Poolfahrzeuge",
     befehlFrei},
    {"import",
     "--datei DATEI [--konfig NAME] (--pruefen | --km-buchen | --kosten-buchen) "
     "[--trotz-fehlern] [--json]: liest, prüft und bucht eine Tankkartenabrechnung",
     befehlImport},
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

// Ctrl-C or SIGTERM end a command at once, also while it waits for a server
// or a locked row: what it has not committed is rolled back by the engine's
// shutdown, and the engine gets only a moment for that.
constexpr int kEngineEndeMs = 2000;

int main(int argc, char** argv) {
    BeendigungssignaleAbfangen([](int sig) {
        std::fputs("\nAbgebrochen.\n", stderr);
        std::fflush(stderr);
        fb::shutdownEngine(kEngineEndeMs);
        std::_Exit(SignalExitcode(sig));
    });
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
