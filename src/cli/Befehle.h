#pragma once

// The commands of fuhrpark-cli. Each command lives in a file of its own and
// gets the arguments after its name. Return value = exit code.

#include <QString>
#include <QStringList>

#include <span>

struct CliBefehl {
    const char* name;
    // The arguments after the name as the usage line shows them; empty for a
    // command without arguments.
    const char* argumente;
    const char* beschreibung; // one line for the overview
    int (*ausfuehren)(const QStringList& args);
};

// Every command, in the order the overview lists them. The overview and the
// usage line a command prints after a wrong call both come from here.
std::span<const CliBefehl> cliBefehle();

// "Aufruf: fuhrpark-cli NAME ARGUMENTE" of a command of the table.
QString aufrufzeile(const char* befehl);

// A wrong call: the reason (when there is one) and the command's usage line
// on stderr. Returns exit code 2.
int falscherAufruf(const char* befehl, const QString& grund = {});

int befehlInitDb(const QStringList& args);
int befehlDemo(const QStringList& args);
int befehlCsv(const QStringList& args);
int befehlInfo(const QStringList& args);
int befehlTermine(const QStringList& args);
int befehlFortschreiben(const QStringList& args);
int befehlKosten(const QStringList& args);
int befehlFahrzeugkosten(const QStringList& args);
int befehlKmpruefung(const QStringList& args);
int befehlBuchen(const QStringList& args);
int befehlFrei(const QStringList& args);
int befehlImport(const QStringList& args);
int befehlBericht(const QStringList& args);
int befehlExport(const QStringList& args);
int befehlFahrzeuge(const QStringList& args);
int befehlFahrertermine(const QStringList& args);
int befehlKalender(const QStringList& args);
int befehlErinnern(const QStringList& args);
int befehlFaellig(const QStringList& args);
int befehlPrognose(const QStringList& args);
