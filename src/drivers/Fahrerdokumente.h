#pragma once

// The documents attached to a driver: rows of DOKUMENTE_FAHRER that name a
// file; the file itself is never touched.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>

enum class FahrerdokumentErgebnis { Angehaengt, SchonZugeordnet };

// Attaches the file pfad to the driver: unless the driver has it already,
// hands out the next SYSTEM.Dokverwaltung_Fahrer_Sortzahl (shared by all
// drivers, so a new document sorts after every one attached before) and
// inserts the row with the file name as first remark, in one transaction.
// Throws fb::Error; nothing is written then.
FahrerdokumentErgebnis FahrerDokumentAnhaengen(fb::Connection& haupt, const QString& fahrer,
                                               const QString& pfad, const QDate& heute);
