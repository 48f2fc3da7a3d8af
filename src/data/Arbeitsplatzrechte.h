#pragma once

// The nineteen rights of a workstation, from its row in SYSTEMPRV: which
// parts of the records it may see and change. The windows apply them at
// start; the command line checks the same rights before it acts.

#include "fb/Firebird.h"

#include <QString>

#include <span>

struct Arbeitsplatzrechte {
    bool StammdatenAendern = true;
    bool FahrerstammdatenSehen = true, FahrerstammdatenAendern = true;
    bool BilderSehen = true, BilderAendern = true;
    bool DokumenteSehen = true, DokumenteAendern = true;
    bool TermineSehen = true, TermineAendern = true;
    bool DispoSehen = true, DispoAendern = true;
    bool VarKostenSehen = true, VarKostenAendern = true;
    bool HistorieSehen = true, HistorieAendern = true;
    bool ReifenSehen = true, ReifenAendern = true;
    bool SchadenSehen = true, SchadenAendern = true;
};

using Recht = bool Arbeitsplatzrechte::*;

// One right: its column in SYSTEMPRV and what an action it refuses tells
// the user.
struct Rechtsangabe {
    Recht recht;
    const char* spalte;
    QString verweigerung;
};

// Every right, in the order SYSTEMPRV lists them.
std::span<const Rechtsangabe> AlleRechte();
const Rechtsangabe& RechtAngabe(Recht recht);

// The workstation's rights as stored: a right is granted exactly when its
// column holds "J". Throws fb::Error when SYSTEMPRV cannot be read.
Arbeitsplatzrechte ArbeitsplatzrechteLesen(fb::Connection& privat);
