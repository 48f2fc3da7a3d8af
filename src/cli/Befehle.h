#pragma once

// The commands of fuhrpark-cli. Each command lives in a file of its own and
// gets the arguments after its name. Return value = exit code.

#include <QStringList>

struct CliBefehl {
    const char* name;
    const char* kurzhilfe;
    int (*ausfuehren)(const QStringList& args);
};

int befehlInitDb(const QStringList& args);
int befehlDemo(const QStringList& args);
int befehlCsv(const QStringList& args);
int befehlInfo(const QStringList& args);
int befehlTermine(const QStringList& args);
int befehlFortschreiben(const QStringList& args);
int befehlKosten(const QStringList& args);
int befehlFahrzeugkosten(const QStringList& args);
int befehlBuchen(const QStringList& args);
int befehlFrei(const QStringList& args);
int befehlImport(const QStringList& args);
