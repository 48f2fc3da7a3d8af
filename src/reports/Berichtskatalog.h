#pragma once

// The ten reports of the program: kind 1-10, title, project file, the
// statement their data comes from and the database it runs on.

#include <QString>

#include <optional>
#include <span>

enum class Berichtsdatenbank { Haupt, Privat };

struct Berichtsart {
    int art = 0;          // 1-10, the first argument of ReportAusgeben
    QString titel;        // "Termine"
    QString projektdatei; // "Termine.lst"
    QString sql;          // default statement (parameters :P1, :P2)
    Berichtsdatenbank datenbank = Berichtsdatenbank::Haupt;
    bool einzelsatz = false; // one record (vehicle, driver, appointment)
    QString grafikdatei;     // chart picture in the shared folder, for 5, 8, 9
};

std::span<const Berichtsart> berichtskatalog();
const Berichtsart* berichtsart(int art);
// By title or project file name, case-insensitive ("Termine",
// "termine.lst", "Fuhrpk_Graf"). A title two kinds share ("Fuhrparkkosten")
// names the first of them.
const Berichtsart* berichtsartNachName(const QString& name);
