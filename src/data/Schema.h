#pragma once

// The delivered schema of both databases, as DDL statements. The program
// itself never creates or alters tables; only database creation uses this.

#include "fb/Firebird.h"

#include <QString>
#include <QStringList>

namespace schema {

// Statements of the main and the private database, in order.
QStringList hauptdatenbank();
QStringList privatdatenbank();

// Column definitions of STAMMDATEN, one entry per column as in the DDL
// ("KENNZEICHEN VARCHAR(30) NOT NULL"); FREIE_FAHRZEUGE is built from them.
QStringList stammdatenSpalten();

// Splits a DDL text at the semicolons that end statements; comments go.
QStringList anweisungen(const QString& ddl);

void ausfuehren(fb::Connection& c, const QStringList& anweisungen);

} // namespace schema
