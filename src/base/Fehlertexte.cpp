/*
 * Turns operating-system error numbers, the C library's error texts and the database engine's
 * codes into German sentences. An exception enters through Ausnahmetext, which sends engine errors
 * on to Datenbankfehlertext; there a chain of tests on the codes picks the sentence, and the first
 * match wins. For network and file errors the sentence is completed with the system's cause, found
 * in constant tables by number or, failing that, by text. Nothing here keeps state between calls.
 */
#include "base/Fehlertexte.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace {

// One table row. The text is UTF-8 and carries no full stop, because mitUrsache puts it after a
// colon and adds the stop itself.
struct Ursache {
    int nummer;
    const char* text;
};

// errno values of POSIX systems.
const Ursache kPosix[] = {
    {ENOENT, "Die Datei oder der Ordner existiert nicht"},
    {ENAMETOOLONG, "Der Dateiname ist zu lang"},
    {EACCES, "Keine Zugriffsberechtigung"},
    {EPERM, "Der Vorgang ist nicht erlaubt"},
    {ENOSPC, "Der Datenträger ist voll"},
#ifdef EDQUOT
    {EDQUOT, "Der zugeteilte Speicherplatz ist aufgebraucht"},
#endif
    {EROFS, "Der Datenträger ist schreibgeschützt"},
    {EISDIR, "Das ist ein Ordner, keine Datei"},
    {ENOTDIR, "Ein Teil des Pfades ist kein Ordner"},
    {ELOOP, "Zu viele symbolische Verknüpfungen im Pfad"},
    {EIO, "Ein-/Ausgabefehler des Datenträgers"},
    {EFBIG, "Die Datei ist zu groß"},
    {EMFILE, "Zu viele offene Dateien"},
    {ENFILE, "Zu viele offene Dateien im System"},
    {ENOMEM, "Nicht genug Arbeitsspeicher"},
    {EBUSY, "Die Datei ist in Gebrauch"},
    {ETXTBSY, "Die Datei ist in Gebrauch"},
    {EAGAIN, "Die Datei ist gerade gesperrt"},
    {ENXIO, "Das Gerät ist nicht verfügbar"},
    {ENODEV, "Das Gerät ist nicht verfügbar"},
    {EEXIST, "Die Datei existiert schon"},
    {EINVAL, "Ungültige Angabe"},
    {ECONNREFUSED, "Der Server nimmt keine Verbindung an"},
    {ETIMEDOUT, "Der Server antwortet nicht"},
    {EHOSTUNREACH, "Der Server ist im Netz nicht erreichbar"},
    {ENETUNREACH, "Das Netz ist nicht erreichbar"},
    {ECONNRESET, "Die Verbindung wurde unterbrochen"},
    {ECONNABORTED, "Die Verbindung wurde unterbrochen"},
    {EPIPE, "Die Verbindung wurde unterbrochen"},
};

#ifdef Q_OS_WIN
// GetLastError() values, which the engine reports on Windows.
const Ursache kWindows[] = {
    {2, "Die Datei existiert nicht"},
    {3, "Der Ordner existiert nicht"},
    {5, "Keine Zugriffsberechtigung"},
    {19, "Der Datenträger ist schreibgeschützt"},
    {32, "Die Datei ist in Gebrauch"},
    {33, "Die Datei ist gerade gesperrt"},
    {39, "Der Datenträger ist voll"},
    {112, "Der Datenträger ist voll"},
    {206, "Der Dateiname ist zu lang"},
    {10060, "Der Server antwortet nicht"},
    {10061, "Der Server nimmt keine Verbindung an"},
    {10065, "Der Server ist im Netz nicht erreichbar"},
    {10054, "Die Verbindung wurde unterbrochen"},
};
#endif

const char* const kUnbekannt = "Unbekannter Fehler des Betriebssystems";

// Looks a number up and returns an empty string when no table has it, so that each caller can word
// the unknown case itself.
QString ursacheAus(int nummer) {
#ifdef Q_OS_WIN
    // The Windows table has to come first, because the same number can mean something else in
    // errno: 5 is missing access rights here but EIO in the table below. Numbers it lacks still
    // fall through to the errno table.
    for (const Ursache& u : kWindows)
        if (u.nummer == nummer)
            return QString::fromUtf8(u.text);
#endif
    for (const Ursache& u : kPosix)
        if (u.nummer == nummer)
            return QString::fromUtf8(u.text);
    return {};
}

// True as soon as one of the codes is present in the error; the order of the list does not matter.
bool hat(const fb::Error& e, std::initializer_list<long> codes) {
    for (long c : codes)
        if (e.hasCode(c))
            return true;
    return false;
}

// " "FILE"" when the engine names the file, else nothing.
QString datei(const fb::Error& e) {
    // I/O errors carry the operation ("open", "read", ...) and then the file.
    const QStringList& s = e.details().strings;
    // With fewer than two strings there is no file to name, and at(1) must not be reached.
    if (s.size() < 2 || s.at(1).isEmpty())
        return {};
    // The leading blank belongs to the result, so callers write "Datenbankdatei%1" without a space
    // and the sentence stays well formed when no file is known.
    return QStringLiteral(" \"%1\"").arg(QDir::toNativeSeparators(s.at(1)));
}

// The operating system's cause: its number from the local engine, its text
// from a server.
QString osUrsache(const fb::Error& e) {
    // The number is preferred to the text; 0 means that the error carries none. With neither, the
    // result is empty and mitUrsache leaves the cause out.
    if (e.osError() != 0)
        return BetriebssystemUrsache(e.osError());
    if (!e.details().osText.isEmpty())
        return BetriebssystemUrsacheAusText(e.details().osText);
    return {};
}

// Recognises a full disk by number or, when there is only a text, by comparing it with this C
// library's own wording for ENOSPC, ignoring case.
bool plattenVoll(const fb::Error& e) {
    return e.osError() == ENOSPC ||
           (!e.details().osText.isEmpty() &&
            e.details().osText.compare(QString::fromLocal8Bit(std::strerror(ENOSPC)),
                                       Qt::CaseInsensitive) == 0);
}

// Expects a sentence without its full stop. With ENOENT, "Die Datenbankdatei kann nicht geöffnet
// werden" becomes "Die Datenbankdatei kann nicht geöffnet werden: Die Datei oder der Ordner
// existiert nicht."
QString mitUrsache(const QString& satz, const fb::Error& e) {
    const QString ursache = osUrsache(e);
    if (ursache.isEmpty())
        return satz + QLatin1Char('.');
    return satz + QStringLiteral(": ") + ursache + QLatin1Char('.');
}

} // namespace

QString BekannteBetriebssystemUrsache(int fehlernummer) {
    return ursacheAus(fehlernummer);
}

QString BetriebssystemUrsache(int fehlernummer) {
    const QString text = ursacheAus(fehlernummer);
    if (!text.isEmpty())
        return text;
    // Zero is no error number, so it is not shown. An unknown number such as 99999 is appended as
    // "(Nummer 99999)", which lets support look it up.
    if (fehlernummer == 0)
        return QString::fromUtf8(kUnbekannt);
    return QStringLiteral("%1 (Nummer %2)").arg(QString::fromUtf8(kUnbekannt)).arg(fehlernummer);
}

// Works backwards: each errno in the table is turned into its strerror() text until one equals the
// given text, apart from case and surrounding blanks. Only whole texts match; a message with a
// file name around it gives the unknown cause.
QString BetriebssystemUrsacheAusText(const QString& englisch) {
    const QString t = englisch.trimmed();
    // strerror() texts of this C library, which is what Qt reports too.
    for (const Ursache& u : kPosix)
        if (t.compare(QString::fromLocal8Bit(std::strerror(u.nummer)), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(u.text);
    return QString::fromUtf8(kUnbekannt);
}

// An error can carry several codes at once, a general one together with more specific ones. The
// tests therefore run from the specific to the general, and moving a general test up would hide
// the better sentences below it.
QString Datenbankfehlertext(const fb::Error& e) {
    namespace c = fb::codes;
    // This return also guarantees that codes() has a first element for the fallback sentence at
    // the end.
    if (e.codes().empty())
        return e.text(); // the program's own database layer, German already

    // An exception of the database's own (a trigger, a procedure): its
    // message is written by whoever wrote the trigger, for users to read.
    // The status names the exception, then its message.
    if (e.hasCode(c::userException) && !e.details().strings.isEmpty())
        return e.details().strings.value(1, e.details().strings.front());

    // Another workstation holds the row, or changed it meanwhile.
    if (hat(e, {c::lockConflict, c::lockTimeout, c::deadlock, c::updateConflict,
                c::concurrentTransaction}))
        return QStringLiteral("Der Datensatz wird gerade an einem anderen Arbeitsplatz "
                              "bearbeitet. Bitte versuchen Sie es gleich noch einmal.");
    // Must stay before the arithExcept test: Firebird reports a text that is too long as an
    // arithmetic exception with the truncation as a further code. The same holds for the numeric
    // codes that follow.
    if (e.hasCode(c::stringTruncation)) {
        // isc_trunc_limits carries the expected and the actual length.
        if (e.hasCode(c::truncLimits) && !e.details().numbers.empty())
            return QStringLiteral("Ein Text ist länger, als die Datenbank ihn speichern kann "
                                  "(höchstens %1 Zeichen).")
                .arg(e.details().numbers.front());
        // Reached when the error does not give the lengths; the sentence then leaves the limit
        // out.
        return QStringLiteral("Ein Text ist länger, als die Datenbank ihn speichern kann.");
    }
    if (hat(e, {c::numericOutOfRange, c::integerOverflow}))
        return QStringLiteral("Eine Zahl ist zu groß für das Feld der Datenbank.");
    // Only the general code is left here, so the sentence has to name both possible causes.
    if (e.hasCode(c::arithExcept))
        return QStringLiteral("Eine Zahl ist zu groß oder ein Text zu lang für die Datenbank.");
    if (e.hasCode(c::convertError))
        return QStringLiteral("Ein Wert hat nicht die Form, die die Datenbank erwartet.");

    // The server: not found, not reachable, silent, gone.
    if (e.hasCode(c::hostUnknown))
        return QStringLiteral("Der Name des Datenbankservers ist unbekannt.");
    if (e.hasCode(c::connectReject))
        return QStringLiteral("Der Datenbankserver antwortet nicht.");
    // networkError alone counts as a failed connection. Together with a read or write code it
    // means that a connection already existed, and the next test words it as interrupted.
    if (e.hasCode(c::netConnect) ||
        (e.hasCode(c::networkError) && !hat(e, {c::netRead, c::netWrite})))
        return mitUrsache(QStringLiteral("Der Datenbankserver ist nicht erreichbar"), e);
    if (hat(e, {c::netRead, c::netWrite, c::connLost, c::lostDbConnection, c::netServerShutdown}))
        return mitUrsache(QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen"), e);
    if (hat(e, {c::login, c::loginError}))
        return QStringLiteral("Benutzername oder Passwort für die Datenbank sind falsch.");
    if (e.hasCode(c::noPriv))
        return QStringLiteral("Der Datenbankbenutzer hat dafür keine Berechtigung.");
    if (hat(e, {c::shutdown, c::attShutdown}))
        return QStringLiteral("Die Datenbank wurde heruntergefahren.");
    if (e.hasCode(c::unavailable))
        return QStringLiteral("Der Datenbankdienst ist nicht verfügbar.");

    // Files: the database file, or one the engine writes beside it.
    if (plattenVoll(e))
        return QStringLiteral("Der Datenträger der Datenbank%1 ist voll.").arg(datei(e));
    // The tests for one operation come before the general ioAccess and ioError further down, which
    // can accompany them and would otherwise swallow the difference between opening, creating,
    // reading and writing.
    if (e.hasCode(c::ioOpen))
        return mitUrsache(
            QStringLiteral("Die Datenbankdatei%1 kann nicht geöffnet werden").arg(datei(e)), e);
    if (e.hasCode(c::ioCreate))
        return mitUrsache(
            QStringLiteral("Die Datenbankdatei%1 kann nicht angelegt werden").arg(datei(e)), e);
    if (e.hasCode(c::ioRead))
        return mitUrsache(
            QStringLiteral("Die Datenbankdatei%1 kann nicht gelesen werden").arg(datei(e)), e);
    if (e.hasCode(c::ioWrite))
        return mitUrsache(
            QStringLiteral("In die Datenbankdatei%1 kann nicht geschrieben werden").arg(datei(e)),
            e);
    // Catches I/O errors for which none of the four operations above was reported.
    if (hat(e, {c::ioAccess, c::ioError}))
        return mitUrsache(
            QStringLiteral("Auf die Datenbankdatei%1 kann nicht zugegriffen werden").arg(datei(e)),
            e);
    if (e.hasCode(c::badDbFormat))
        return QStringLiteral("Die Datei ist keine Datenbank, die dieses Programm lesen kann.");
    if (e.hasCode(c::readOnlyDatabase))
        return QStringLiteral("Die Datenbank ist schreibgeschützt.");
    if (e.hasCode(c::virtualMemory))
        return QStringLiteral("Der Datenbank fehlt Arbeitsspeicher.");

    // Rules of the data that the program checks itself before it writes;
    // should one slip through, the user still reads what was wrong.
    if (hat(e, {c::uniqueKey, c::noDup}))
        return QStringLiteral("Ein gleicher Datensatz ist schon vorhanden.");
    if (e.hasCode(c::notNull))
        return QStringLiteral("Ein Pflichtfeld ist leer.");

    // The single code is preferred, and the first of the list stands in when it is 0.
    return QStringLiteral("Die Datenbank hat die Aktion mit dem Fehlercode %1 abgelehnt.")
        .arg(e.code() != 0 ? e.code() : e.codes().front());
}

// The handler should catch by reference: the cast looks at the object's real type, and a copy made
// as std::exception would have lost both the codes and the text.
QString Ausnahmetext(const std::exception& e) {
    if (const auto* db = dynamic_cast<const fb::Error*>(&e))
        return Datenbankfehlertext(*db);
    // what() is read as UTF-8, so exceptions with umlauts in their message must store them in that
    // encoding.
    return QString::fromUtf8(e.what());
}
