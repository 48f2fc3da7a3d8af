#pragma once

// Creating the two delivered databases with their single settings rows.

#include "fb/Firebird.h"

#include <QString>

namespace datenbanken {

// Creates the main database (UTF8) with every table and the one SYSTEM row
// holding German defaults. Fails when the file exists.
void HauptdatenbankAnlegen(const fb::ConnectionParams& p);

// Creates a private database (WIN1252) with the one SYSTEMPRV row: the given
// workstation name and every right granted. A name ArbeitsplatznamePruefen
// refuses is refused here too, before anything is created.
void PrivatdatenbankAnlegen(const fb::ConnectionParams& p, const QString& arbeitsplatzname);

// Characters of SYSTEMPRV.ARBEITSSTATIONSNAME.
constexpr int kArbeitsplatznameLaenge = 30;

// Why a workstation name cannot be stored as given (empty, characters the
// private database's code page lacks, longer than its column); empty when
// it can. The name owns the workstation's bookings, so two names must never
// end up as the same stored text.
QString ArbeitsplatznamePruefen(const QString& name);

// The default name of this workstation: the host name, at most 30 characters.
QString StandardArbeitsplatzname();

} // namespace datenbanken
