#include "base/Dateifehler.h"

#include <cerrno>

QString DateifehlerUrsache(int fehlernummer) {
    switch (fehlernummer) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("Der Datenträger ist voll");
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Schreibberechtigung");
    case EROFS:
        return QStringLiteral("Der Ordner ist schreibgeschützt");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang");
    case ENOENT:
        return QStringLiteral("Der Ordner existiert nicht");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Ordner");
    case EISDIR:
        return QStringLiteral("Das Ziel ist ein Ordner");
    case ELOOP:
        return QStringLiteral("Der Pfad enthält zu viele symbolische Verknüpfungen");
    case EIO:
        return QStringLiteral("Ein- oder Ausgabefehler des Datenträgers");
    case ENOMEM:
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Es sind zu viele Dateien geöffnet");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("Die Datei wird gerade benutzt");
    default:
        return QStringLiteral("Fehler %1 des Betriebssystems").arg(fehlernummer);
    }
}
