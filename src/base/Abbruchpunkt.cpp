/*
 * Compares each point's name with an environment value read once, on first use.
 */
#include "base/Abbruchpunkt.h"

#include <QByteArray>
#include <QtGlobal>

#include <csignal>

void Abbruchpunkt(const char* name) {
    static const QByteArray gewaehlt = qgetenv("FUHRPARK_ABBRUCHPUNKT");
    if (!gewaehlt.isEmpty() && gewaehlt == name)
        std::raise(SIGKILL);
}
