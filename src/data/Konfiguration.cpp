/*
 * Works out at program start where the databases lie and how to log in to them. FuhrpiniLesen
 * finds and reads Fuhrpini.txt, DatenbankorteErmitteln turns its first two lines into a mode and
 * two database paths, and AnmeldungLesen collects user and password. The two parameter functions
 * at the end combine these results for the main and the private connection. Folders are passed
 * around with a trailing separator, because paths are built by plain concatenation.
 */
#include "data/Konfiguration.h"

#include "base/Dateilesen.h"
#include "base/Logging.h"
#include "fb/Win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <atomic>

namespace {

// Separators are converted first, so a path that ends in a forward slash on Windows does not get a
// second one. An empty path would become a bare separator, the root folder.
QString mitTrenner(QString pfad) {
    pfad = QDir::toNativeSeparators(pfad);
    if (!pfad.endsWith(QDir::separator()))
        pfad += QDir::separator();
    return pfad;
}

// The folder must already end in a separator; none is added here.
QString pfad(const QString& ordner, const QString& relativ) {
    return QDir::toNativeSeparators(ordner + relativ);
}

} // namespace

QString Programmverzeichnis() {
    return mitTrenner(QCoreApplication::applicationDirPath());
}

// The data folder is a sibling of the program's folder: /opt/x/bin leads to
// /opt/x/share/tevano-fuhrpark/.
QString Programmdaten() {
    return mitTrenner(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                      QStringLiteral("/../share/tevano-fuhrpark")));
}

// TEVANO_PUBLIC_DIR takes precedence over the platform's folder. An empty result means there is no
// usable public folder; it is returned without a separator so that callers can test for it with
// isEmpty().
QString OeffentlicheDokumente() {
    QString ordner = qEnvironmentVariable("TEVANO_PUBLIC_DIR");
    if (ordner.isEmpty()) {
#ifdef Q_OS_WIN
        const QString oeffentlich = qEnvironmentVariable("PUBLIC");
        if (oeffentlich.isEmpty())
            return {};
        ordner = oeffentlich + QStringLiteral("/Documents");
#else
        // No such folder on Unix systems; the program's own shared folder.
        ordner = QStringLiteral("/srv/Dokumente");
#endif
    }
    // Asking for the folder also creates it, parents included, if it is missing.
    if (!QDir().mkpath(ordner) || !QFileInfo(ordner).isDir())
        return {};
    return mitTrenner(QFileInfo(ordner).absoluteFilePath());
}

// The result has exactly five entries, whatever the file holds: "LOKAL/C" followed by CR LF gives
// that text and four empty strings. Further lines are ignored.
QStringList FuhrpiniZeilen(const QByteArray& inhalt) {
    QStringList zeilen;
    qsizetype start = 0;
    while (zeilen.size() < 5 && start < inhalt.size()) {
        qsizetype ende = inhalt.indexOf('\n', start);
        qsizetype naechste = ende < 0 ? inhalt.size() : ende + 1;
        if (ende < 0)
            ende = inhalt.size();
        qsizetype laenge = ende - start;
        // A CR is dropped only directly before a line feed. The length check keeps an empty line
        // from looking at the byte before its own start.
        if (ende < inhalt.size() && laenge > 0 && inhalt.at(ende - 1) == '\r')
            --laenge; // CR LF
        zeilen << win1252::decode(inhalt.constData() + start, laenge);
        start = naechste;
    }
    while (zeilen.size() < 5)
        zeilen << QString();
    return zeilen;
}

// The public file wins if it is a regular file; otherwise the one in the program folder is used.
// On failure the result is empty and the message goes to fehler, which may be null.
std::optional<FuhrpiniInhalt>
FuhrpiniLesen(const QString& oeffentlich, const QString& programmverzeichnis, StartFehler* fehler) {
    auto fehlschlag = [&](const QString& meldung, const QString& ursache) {
        if (fehler)
            *fehler = {meldung, ursache};
        return std::nullopt;
    };
    QString datei;
    const QString public_ = oeffentlich.isEmpty()
                                ? QString()
                                : pfad(oeffentlich, QStringLiteral("Tevano/Fuhrpini.txt"));
    if (!public_.isEmpty() && QFileInfo(public_).isFile())
        datei = public_;
    else
        datei = pfad(programmverzeichnis, QStringLiteral("Fuhrpini.txt"));

    // The program folder's file is not there at all: the start message says
    // so. Anything else that keeps it from being read (a folder or device in
    // its place, no permission, far too large) is a read error with its
    // cause.
    if (datei != public_ && !QFileInfo::exists(datei) && !QFileInfo(datei).isSymLink())
        return fehlschlag(startmeldung::kNichtGefunden, datei);
    QString grund;
    const auto gelesen = DateiLesen(datei, Dateiart::Konfiguration, &grund);
    if (!gelesen)
        return fehlschlag(startmeldung::kLesefehler, grund);
    const QByteArray& inhalt = *gelesen;
    const QStringList zeilen = FuhrpiniZeilen(inhalt);
    // A null character in the five lines means the file is not plain text, for example because it
    // was saved as UTF-16.
    for (const QString& z : zeilen)
        if (z.contains(QChar(0)))
            return fehlschlag(startmeldung::kLesefehler,
                              QStringLiteral("%1 enthält keinen Text").arg(datei));
    return FuhrpiniInhalt{zeilen, datei};
}

QString KonfigurationsordnerVon(const FuhrpiniInhalt& inhalt) {
    return mitTrenner(QFileInfo(inhalt.datei).absolutePath());
}

// The first line selects the mode regardless of case. Anything but the three LOKAL words is taken
// as a server name, so "srv1" and "/db/F.GDB" become "srv1:/db/F.GDB". Missing lines count as
// empty.
Datenbankorte DatenbankorteErmitteln(const QStringList& zeilen, const QString& oeffentlich,
                                     const QString& programmverzeichnis,
                                     const QString& konfigurationsordner) {
    const QString zeile1 = zeilen.value(0);
    const QString zeile2 = zeilen.value(1);
    const QString modus = zeile1.toUpper();
    const QString sep = QDir::separator();
    Datenbankorte o;
    const QString datenbk = QStringLiteral("Datenbk") + sep;
    const QString tevanoDatenbk = QStringLiteral("Tevano") + sep + datenbk;
    if (modus == QLatin1String("LOKAL/U")) {
        o.modus = Verbindungsmodus::LokalU;
        o.hauptdatenbank = programmverzeichnis + datenbk + QStringLiteral("FUHRPARK.GDB");
        o.privatdatenbank = programmverzeichnis + datenbk + QStringLiteral("FUHRPARKPRV.GDB");
    } else if (modus == QLatin1String("LOKAL/C")) {
        o.modus = Verbindungsmodus::LokalC;
        o.hauptdatenbank = oeffentlich + tevanoDatenbk + QStringLiteral("FUHRPARK.GDB");
        o.privatdatenbank = oeffentlich + tevanoDatenbk + QStringLiteral("FUHRPARKPRV.GDB");
    } else if (modus == QLatin1String("LOKAL/P")) {
        o.modus = Verbindungsmodus::LokalP;
        if (zeile2.isEmpty()) {
            // Not the root folder: no folder at all.
            o.fehler = QStringLiteral("Fuhrpini.txt nennt in Zeile 2 keinen Ordner der "
                                      "Datenbanken (Modus LOKAL/P).");
            return o;
        }
        // A relative folder is resolved against the folder of the Fuhrpini.txt that was read, not
        // the working directory: "/srv/x/" and "../db" give "/srv/db". An absolute one is used as
        // written.
        QString ordner = zeile2;
        if (!konfigurationsordner.isEmpty() && QDir::isRelativePath(zeile2))
            ordner = QDir::toNativeSeparators(QDir::cleanPath(konfigurationsordner + zeile2));
        o.hauptdatenbank = ordner + sep + QStringLiteral("FUHRPARK.GDB");
        o.privatdatenbank = ordner + sep + QStringLiteral("FUHRPARKPRV.GDB");
    } else {
        o.modus = Verbindungsmodus::Server;
        o.server = zeile1;
        o.hauptdatenbank = zeile1 + QLatin1Char(':') + zeile2;
        // Even in server mode the private database is a file in the public folder, without a
        // server prefix.
        o.privatdatenbank = oeffentlich + tevanoDatenbk + QStringLiteral("FUHRPARKPRV.GDB");
    }
    return o;
}

// Later sources override earlier ones: the standard user, then Datenbank.ini, then ISC_USER and
// ISC_PASSWORD, each on its own. A variable that is set but empty still replaces the value.
Anmeldung AnmeldungLesen(const QString& oeffentlich) {
    Anmeldung a;
    a.benutzer = QStringLiteral("SYSDBA");
    if (!oeffentlich.isEmpty()) {
        const QString datei = pfad(oeffentlich, QStringLiteral("Tevano/Datenbank.ini"));
        QString grund;
        if (QFileInfo::exists(datei) && !DateiLesbar(datei, Dateiart::Konfiguration, &grund)) {
            // The start goes on with the standard user, which the server
            // then refuses with its own message; this one says why.
            static std::atomic_bool gemeldet = false;
            // exchange returns the previous value, so the message is logged once per run even if
            // several threads read the login.
            if (!gemeldet.exchange(true))
                qCWarning(lcStart).noquote() << grund;
        } else if (QFileInfo(datei).isFile()) {
            QSettings s(datei, QSettings::IniFormat);
            a.benutzer = s.value(QStringLiteral("Datenbank/Benutzer"), a.benutzer).toString();
            a.passwort = s.value(QStringLiteral("Datenbank/Passwort")).toString();
        }
    }
    if (const QString warnung = AnmeldedateiWarnung(oeffentlich); !warnung.isEmpty()) {
        static std::atomic_bool gewarnt = false;
        if (!gewarnt.exchange(true))
            qCWarning(lcStart).noquote() << warnung;
    }
    if (qEnvironmentVariableIsSet("ISC_USER"))
        a.benutzer = qEnvironmentVariable("ISC_USER");
    if (qEnvironmentVariableIsSet("ISC_PASSWORD"))
        a.passwort = qEnvironmentVariable("ISC_PASSWORD");
    return a;
}

// Looks at the read permissions for group and others; one of them is enough, so mode 640 warns and
// 600 does not. An empty result means there is nothing to report.
QString AnmeldedateiWarnung(const QString& oeffentlich) {
#ifdef Q_OS_UNIX
    if (oeffentlich.isEmpty())
        return {};
    const QString datei = pfad(oeffentlich, QStringLiteral("Tevano/Datenbank.ini"));
    const QFileInfo info(datei);
    if (!info.isFile() || !(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        return {};
    return QStringLiteral("Die Datei %1 mit dem Datenbankpasswort ist für andere Benutzer "
                          "lesbar. Schützen Sie sie mit: chmod 600 %1")
        .arg(datei);
#else
    // Windows guards files with access lists, which this check does not read.
    Q_UNUSED(oeffentlich);
    return {};
#endif
}

// Text that is not a number, zero and negative values all fall back to the built-in waiting time.
int VerbindungsWartezeitSekunden() {
    bool ok = false;
    const int sekunden = qEnvironmentVariableIntValue("FUHRPARK_VERBINDUNGSWARTEZEIT", &ok);
    return ok && sekunden > 0 ? sekunden : kVerbindungsWartezeitSekunden;
}

fb::ConnectionParams HauptverbindungParameter(const Datenbankorte& orte, const Anmeldung& a) {
    fb::ConnectionParams p;
    p.database = orte.hauptdatenbank;
    p.connectTimeout = VerbindungsWartezeitSekunden();
    p.user = a.benutzer;
    // Local modes connect without a password (the embedded engine asks none).
    p.password = orte.modus == Verbindungsmodus::Server ? a.passwort : QString();
    p.charset = fb::Charset::Utf8;
    return p;
}

// The character set differs from the main connection's, so the two parameter sets are not
// interchangeable. The waiting time is not set here and keeps its default.
fb::ConnectionParams PrivatverbindungParameter(const Datenbankorte& orte, const Anmeldung& a) {
    fb::ConnectionParams p;
    p.database = orte.privatdatenbank;
    p.user = a.benutzer;
    p.password = a.passwort;
    p.charset = fb::Charset::Win1252;
    return p;
}
