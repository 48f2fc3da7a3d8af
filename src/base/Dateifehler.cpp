#include "base/Dateifehler.h"

#include "base/Fehlertexte.h"

#include <cerrno>

QString DateifehlerUrsache(int fehlernummer) {
    // A write has causes of its own wording: the user's file or folder is
    // named in front. Everything else is the one table of system causes.
    switch (fehlernummer) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("Der Datenträger ist voll");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Schreibberechtigung");
    case EROFS:
        return QStringLiteral("Der Ordner ist schreibgeschützt");
    case ENOENT:
        return QStringLiteral("Der Ordner existiert nicht");
    case EISDIR:
        return QStringLiteral("Das Ziel ist ein Ordner");
    default:
        break;
    }
    const QString bekannt = BekannteBetriebssystemUrsache(fehlernummer);
    return bekannt.isEmpty() ? QStringLiteral("Fehler %1 des Betriebssystems").arg(fehlernummer)
                             : bekannt;
}
