#pragma once

// Which workstation rights each command of fuhrpark-cli needs, per report,
// data choice or mode where those differ: the rights that guard the same
// data in the windows (a page's SEHEN right hides its data, its AENDERN
// right keeps it from changes). The command line checks them before it
// acts, and the export window offers only the data choices whose rights the
// workstation has, so neither becomes a way around the pages' rights.

#include "data/Arbeitsplatzrechte.h"
#include "reports/Berichtskatalog.h"
#include "reports/Export.h"

#include <QString>

#include <span>
#include <vector>

struct Rechtebedarf {
    const char* befehl; // the command's name, "bericht"
    // The report, data choice or mode as the command line names it
    // ("TermInfo", "Fahrzeug Var.Kosten", "km-buchen"); empty for a command
    // that needs the same rights however it is called.
    QString wahl;
    std::vector<Recht> rechte; // checked in this order; empty: none needed
    // The rights guard parts of the output, not the command: a missing one
    // leaves its part out, and only without every one of them is the
    // command refused.
    bool jeTeil = false;
};

// Every command with each of its choices.
std::span<const Rechtebedarf> Rechtetabelle();

// The row of a command and choice (the choice compared without regard to
// case); nullptr when the table has none.
const Rechtebedarf* RechtebedarfSuchen(const QString& befehl, const QString& wahl = {});

// The names by which the table knows a report (its project file without
// ".lst", which no two kinds share) and a data choice of the export (its
// caption without blanks around it).
QString Berichtswahl(const Berichtsart& art);
QString Exportwahl(Exportdaten daten);

// The rights a data choice of the export needs, and whether the workstation
// has all of them.
const std::vector<Recht>& ExportRechte(Exportdaten daten);
bool ExportErlaubt(Exportdaten daten, const Arbeitsplatzrechte& rechte);
