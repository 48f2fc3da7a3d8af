#pragma once

// Pictures and documents for the demo fleet: a drawn photo of a vehicle
// (JPEG and BMP) and two small PDFs are written into a folder of the demo
// installation and attached to the first vehicles by plate; the first one
// also gets a damage and a history entry with a file each, so that every
// page with attachments has something to show.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>

#include <utility>
#include <vector>

// Writes the files into ordner (created when missing) and attaches them.
// Returns the rows attached per table. Throws fb::Error (with a German
// text when a file cannot be written).
std::vector<std::pair<QString, qint64>>
DemoDateienAnlegen(fb::Connection& haupt, const QString& ordner, const QDate& heute);
