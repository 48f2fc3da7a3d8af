/*
 * Prints the connection mode, both database paths, the number of vehicles and the workstation
 * name, then any warnings about the login and reminder files. It takes no arguments and returns 1
 * when no connection comes about.
 */
#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "reminders/Erinnerungseinstellungen.h"

int befehlInfo(const QStringList& args) {
    if (!args.isEmpty()) {
        return falscherAufruf("info");
    }
    auto v = cliVerbinden();
    if (!v)
        return 1;
    // Indexed by the numeric value of the mode, so the texts must stand in the order of its
    // enumerators; a further mode needs its own entry here.
    const char* modi[] = {"LOKAL/U", "LOKAL/C", "LOKAL/P", "Server"};
    aus() << "Modus: " << modi[static_cast<int>(v->orte.modus)] << "\n"
          << "Hauptdatenbank: " << v->orte.hauptdatenbank << "\n"
          << "Private Datenbank: " << v->orte.privatdatenbank << "\n"
          << "Fahrzeuge: "
          << fb::queryValue(v->haupt, QStringLiteral("SELECT COUNT(*) FROM STAMMDATEN")).toInt()
          << "\n"
          << "Arbeitsplatz: "
          << fb::queryValue(v->privat, QStringLiteral("SELECT ARBEITSSTATIONSNAME FROM SYSTEMPRV"))
                 .toString()
          << "\n";
    // Warnings do not change the exit code, which stays 0.
    if (const QString warnung = AnmeldedateiWarnung(Startorte{}.oeffentlich); !warnung.isEmpty())
        aus() << "Warnung: " << warnung << "\n";
    if (const QString warnung = ErinnerungsdateiWarnung(Startorte{}.oeffentlich);
        !warnung.isEmpty())
        aus() << "Warnung: " << warnung << "\n";
    return 0;
}
