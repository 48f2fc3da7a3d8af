#pragma once

// Creating the two delivered databases with their single settings rows.

#include "fb/Firebird.h"

#include <QString>

namespace datenbanken {

// Creates the main database (UTF8) with every table and the one SYSTEM row
// holding German defaults. Fails when the file exists.
void HauptdatenbankAnlegen(const fb::ConnectionParams& p);

// Creates a private database (WIN1252) with the one SYSTEMPRV row: the given
// workstation name and every right granted.
void PrivatdatenbankAnlegen(const fb::ConnectionParams& p, const QString& arbeitsplatzname);

// The default name of this workstation: the host name, at most 30 characters.
QString StandardArbeitsplatzname();

} // namespace datenbanken
