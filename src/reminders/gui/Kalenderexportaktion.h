#pragma once

// "Als Kalender exportieren …" of the due-date windows: asks for the file,
// writes what is due in the coming year and the bookings of that span as
// the workstation's rights allow, and says how it went. Cancelling the file
// dialog writes nothing.

#include "ui/Fensterdienste.h"

inline const QString kAlsKalenderExportieren = QStringLiteral("Als Kalender exportieren …");

// True when a file was written.
bool AlsKalenderExportieren(const Fensterdienste& dienste);
