#pragma once

// Texts the installation keeps in its one SYSTEM row: the captions it gives
// to numbered free fields (NAME_DISPO_FREIFELD1 ... 3, NAME_TERMININFO_
// FREIFELD1 ... 4, ...).

#include "fb/Firebird.h"

#include <QStringList>

// The columns praefix1 ... praefix<anzahl> of SYSTEM in their numbers'
// order; empty texts without a SYSTEM row. Database errors reach the caller.
QStringList NummerierteSystemtexte(fb::Connection& haupt, const QString& praefix, int anzahl);
