#pragma once

// Windows-1252, the 8-bit code page of the private database, of Fuhrpini.txt,
// of fuel-card statements and of CSV exports. Qt has no codec for it on every
// platform, so the program carries its own table.

#include <QByteArray>
#include <QString>

namespace win1252 {

QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype size);
// Characters that the code page cannot hold become '?'.
QByteArray encode(const QString& text);
bool canEncode(const QString& text);

} // namespace win1252
