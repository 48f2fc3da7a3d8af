#pragma once

// The program's version as the build recorded it.

#include <QString>

// "2.0.0", the project version.
QString Projektversion();
// The project version and, when the build came from a git checkout, what
// git describe said about it: "2.0.0 (v2.0.0-3-g1a2b3c4)", "2.0.0 (1a2b3c4)".
QString Programmversion();
// The day of the build, "dd.MM.yyyy".
QString Erstellungsdatum();
// The line --version prints: "<program> <Programmversion()>".
QString Versionszeile(const QString& programm);
