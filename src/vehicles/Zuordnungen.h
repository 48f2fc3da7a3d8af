#pragma once

// Pictures and documents of a vehicle: only the file's path is stored, in
// BILDER or DOKUMENTE, with an order key taken from a counter in SYSTEM.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>

enum class Zuordnungsart { Bild, Dokument };

// The longest path the tables hold.
constexpr int kMaxZuordnungspfad = 255;

// Whether the vehicle has this path already. Throws fb::Error.
bool ZuordnungVorhanden(fb::Connection& haupt, Zuordnungsart art, const QString& kennzeichen,
                        const QString& pfad);

// Adds the path to the vehicle's list: in one transaction the counter in
// SYSTEM is raised by one and the row is inserted with the new counter as
// its order key, the file name without folder as its first remark (cut to
// the column's 100 characters) and datum as its day. Returns the new key. On fb::Error nothing is
// changed, neither the counter nor the list.
int ZuordnungEintragen(fb::Connection& haupt, Zuordnungsart art, const QString& kennzeichen,
                       const QString& pfad, const QDate& datum);

// The file name without its folder.
QString Dateiname(const QString& pfad);

class Dataset;

// Stores what was typed into a list of pictures or documents in place; a
// row that cannot be stored is given up, so the list shows the database
// again. was names the list in the log.
void ZuordnungslisteSpeichern(Dataset& liste, const char* was);
