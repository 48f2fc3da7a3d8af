#pragma once

// Reads the members of a zip file (stored or deflated), enough to look into
// an Office Open XML workbook in tests.

#include <QByteArray>
#include <QMap>
#include <QString>

// Member name -> content; empty when the file is no readable zip.
QMap<QString, QByteArray> zipLesen(const QString& datei);
