// The usage table of fuhrpark-cli.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include <QtGlobal>

#include <iterator>

namespace {

// One row per command: name, arguments, description and the function that runs it. The name must
// match, letter for letter, what the command passes to falscherAufruf, since aufrufzeile ends the
// program for a name it cannot find. A command without arguments gets "" and not a null pointer,
// because aufrufzeile reads the first character unchecked. The texts contain umlauts and are
// decoded there as UTF-8.
const CliBefehl kBefehle[] = {
    {"init-db", "[--nur-haupt | --nur-privat] [--arbeitsplatz NAME]",
     "legt die Haupt- und die private Datenbank neu an", befehlInitDb},
    {"demo", "--fahrzeuge N [--seed S]", "füllt einen Demo-Fuhrpark ein", befehlDemo},
    {"info", "", "zeigt, welche Datenbanken die Konfiguration öffnet", befehlInfo},
    {"csv", "DATEI [--trenner ZEICHEN] [--quote ZEICHEN] [--ohne-trim] [--json]",
     "liest eine CSV-Datei", befehlCsv},
    {"termine",
     "[--stichtag TT.MM.JJJJ] [--beginn TT.MM.JJJJ] [--zeitraum jahr|monat|woche|tag] "
     "[--ohne-vorwarnung] [--werkstatt heute|morgen|7tage] [--json] [--zaehlen]",
     "prüft die Termine", befehlTermine},
    {"fahrertermine", "[--tage N] [--json]", "listet die fälligen Fahrertermine",
     befehlFahrertermine},
    {"faellig", "[--tage N] [--km N] [--json]",
     "listet alles Fällige der Fahrzeuge und Fahrer, das Dringendste zuerst", befehlFaellig},
    {"prognose", "[KENNZEICHEN] [--json]", "sagt voraus, wann die Km-Termine fällig werden",
     befehlPrognose},
    {"kalender", "--ics DATEI [--tage N] [--fahrzeuge] [--fahrer] [--buchungen]",
     "schreibt Fälliges und Buchungen als Kalenderdatei (iCalendar)", befehlKalender},
    {"erinnern",
     "[--tage N] [--probelauf] [--server HOST] [--port N] [--sicherheit keine|starttls|smtps] "
     "[--von ADRESSE] [--an ADRESSE ...]",
     "sendet die fälligen Termine per E-Mail, höchstens einmal am Tag je Empfänger",
     befehlErinnern},
    {"fortschreiben", "KENNZEICHEN TERMINn", "schreibt einen Termin um sein Intervall fort",
     befehlFortschreiben},
    {"kosten", "--jahr JJJJ [--monat M] [--gruppe X | --standort X | --kostenstelle X] [--json]",
     "berechnet die Fuhrparkkosten", befehlKosten},
    {"fahrzeugkosten", "KENNZEICHEN --jahr JJJJ [--monat M] [--wert 0-7] [--json]",
     "wertet die Kosten eines Fahrzeugs aus", befehlFahrzeugkosten},
    {"kmpruefung", "[--json]",
     "listet jeden unplausiblen Km-Stand der var. Kosten mit seinen Nachbarn", befehlKmpruefung},
    {"buchen",
     "KENNZEICHEN --von \"TT.MM.JJJJ HH:MM\" --bis \"TT.MM.JJJJ HH:MM\" [--fahrer NAME] "
     "[--tour TEXT] [--kostenstelle TEXT]",
     "bucht ein Poolfahrzeug", befehlBuchen},
    {"frei",
     "--von TT.MM.JJJJ [--bis TT.MM.JJJJ] [--uhrzeit-von HH:MM --uhrzeit-bis HH:MM] "
     "[--welche frei|reserviert|alle] [--json]",
     "zeigt freie Poolfahrzeuge", befehlFrei},
    {"import",
     "--datei DATEI [--konfig NAME] (--pruefen | --km-buchen | --kosten-buchen) "
     "[--trotz-fehlern] [--json]",
     "liest, prüft und bucht eine Tankkartenabrechnung", befehlImport},
    {"bericht",
     "NAME [--kennzeichen KZ] [--termin TERMINn] [--fahrer NR] [--jahr J [--monat M]] "
     "[--tage N] --pdf DATEI",
     "erstellt einen Bericht als PDF", befehlBericht},
    {"fahrzeuge", "[--filter DATEI.tff] [--json]",
     "listet die Fahrzeuge, mit einem gespeicherten Filter nur die gefilterten", befehlFahrzeuge},
    {"export",
     "--daten WAHL --format pdf|xlsx|html|mhtml|rtf|csv|xml --datei DATEI [--kennzeichen KZ] "
     "[--filter DATEI.tff]",
     "exportiert Fahrzeug-, Kosten-, Fahrer- oder Auswertungsdaten", befehlExport},
};

} // namespace

// The span only points into the static table, so it stays valid for the whole run, and its length
// follows the rows by itself.
std::span<const CliBefehl> cliBefehle() {
    return kBefehle;
}

// Searches the table from the top and returns at the first match. The end needs no return value,
// as qFatal does not come back.
QString aufrufzeile(const char* befehl) {
    for (const CliBefehl& b : kBefehle) {
        // Compares the characters, not the pointers: the caller's literal is a different object
        // from the one in the table. Case counts, so "Info" would not find "info".
        if (qstrcmp(b.name, befehl) != 0)
            continue;
        QString zeile = QStringLiteral("Aufruf: fuhrpark-cli ") + QString::fromUtf8(b.name);
        // The separating blank comes only with arguments: "info" yields "Aufruf: fuhrpark-cli
        // info" with nothing trailing, "kmpruefung" yields "Aufruf: fuhrpark-cli kmpruefung
        // [--json]".
        if (*b.argumente)
            zeile += QLatin1Char(' ') + QString::fromUtf8(b.argumente);
        return zeile;
    }
    // Every command passes its own name; a name missing here is a slip
    // the usage test finds.
    qFatal("fuhrpark-cli: no usage line for the command '%s'", befehl);
}

// Returns the code instead of exiting, so a command can pass it straight on, as the checks in
// befehlBericht do before they connect to a database.
int falscherAufruf(const char* befehl, const QString& grund) {
    // Without a reason, the default, no blank line precedes the usage line.
    if (!grund.isEmpty())
        fehler() << grund << "\n";
    fehler() << aufrufzeile(befehl) << "\n";
    fehler().flush();
    // Differs from the 1 that befehlBericht returns when the call was right but the work failed,
    // so scripts can tell the two apart.
    return 2;
}
