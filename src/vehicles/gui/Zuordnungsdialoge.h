#pragma once

// The file dialogs the vehicle pages share for attaching documents and
// pictures, and putting the working folder back after them.

#include "base/Dialogdienst.h"
#include "data/DataModuleFuhrpark.h"

#include <QDir>

inline QString dokumentWaehlen(Dialogdienst& dialoge) {
    return dialoge.dateiOeffnen(QStringLiteral("Dokument öffnen"), QString(),
                                QStringLiteral("pdf|*.pdf"));
}

inline QString bildWaehlen(Dialogdienst& dialoge) {
    return dialoge.dateiOeffnen(QStringLiteral("Bild öffnen"), QString(),
                                QStringLiteral("*.jpg|*.jpg|*.tif|*.tif|*.bmp|*.bmp"));
}

// A file dialog may have changed the working folder; the program expects
// its own.
inline void programmverzeichnisSetzen(const Programmwerte& werte) {
    if (!werte.Programmverzeichnis.isEmpty())
        QDir::setCurrent(werte.Programmverzeichnis);
}
