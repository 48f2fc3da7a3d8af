/*
 * Reads and writes the reminder settings as one INI file below a shared folder, checks who may
 * read that file, and splits and checks mail addresses. Reading and saving use the same keys under
 * one group prefix, so a key changed in one must be changed in the other. Saving creates the file
 * with narrow permissions first and only then lets QSettings fill it, because the mail password
 * goes in too. A failed read or save returns false with a German message in *fehler.
 */
#include "reminders/Erinnerungseinstellungen.h"

#include "base/Dateilesen.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kGruppe = QStringLiteral("EMail/");

} // namespace

// An empty folder would give a path relative to the current directory, so the functions below test
// for an empty folder themselves before they touch the file.
QString ErinnerungsdateiPfad(const QString& oeffentlich) {
    return QDir(oeffentlich).filePath(QStringLiteral("Tevano/Erinnerung.ini"));
}

// Resets *e before anything else, so a missing file and a failed read both leave the defaults, not
// a mix with the caller's earlier values.
bool ErinnerungseinstellungenLesen(const QString& oeffentlich, Erinnerungseinstellungen* e,
                                   QString* fehler) {
    *e = Erinnerungseinstellungen{};
    e->zugang.wartezeitSekunden = MailWartezeitSekunden();
    const QString datei = ErinnerungsdateiPfad(oeffentlich);
    if (oeffentlich.isEmpty() || !QFileInfo::exists(datei))
        return true;
    if (!DateiLesbar(datei, Dateiart::Konfiguration, fehler))
        return false;
    QSettings s(datei, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) {
        *fehler = QStringLiteral("Die Datei %1 ist fehlerhaft und kann nicht gelesen werden.")
                      .arg(QDir::toNativeSeparators(datei));
        return false;
    }
    Mailzugang& z = e->zugang;
    z.server = s.value(kGruppe + QStringLiteral("Server")).toString().trimmed();
    z.port = s.value(kGruppe + QStringLiteral("Port"), z.port).toInt();
    // A name that MailsicherheitAusName does not recognise becomes Starttls instead of an error.
    z.sicherheit = MailsicherheitAusName(s.value(kGruppe + QStringLiteral("Sicherheit")).toString())
                       .value_or(Mailsicherheit::Starttls);
    z.absender = s.value(kGruppe + QStringLiteral("Absender")).toString().trimmed();
    z.benutzer = s.value(kGruppe + QStringLiteral("Benutzer")).toString();
    z.passwort = s.value(kGruppe + QStringLiteral("Passwort")).toString();
    e->empfaenger = AdressenAusText(s.value(kGruppe + QStringLiteral("Empfaenger")).toString());
    // Keeps the look-ahead within 0 to 3650 days: -5 becomes 0 and 5000 becomes 3650. Text that is
    // no number also becomes 0, because toInt yields 0 there; the default applies only when the
    // key is absent.
    e->tage = std::clamp(s.value(kGruppe + QStringLiteral("Tage"), e->tage).toInt(), 0, 3650);
    e->fahrerBenachrichtigen =
        s.value(kGruppe + QStringLiteral("FahrerBenachrichtigen"), false).toBool();
    return true;
}

bool ErinnerungseinstellungenSpeichern(const QString& oeffentlich,
                                       const Erinnerungseinstellungen& e, QString* fehler) {
    const QString datei = ErinnerungsdateiPfad(oeffentlich);
    const auto nichtSchreibbar = [&](const QString& grund) {
        *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2.")
                      .arg(QDir::toNativeSeparators(datei), grund);
        return false;
    };
    if (oeffentlich.isEmpty())
        return nichtSchreibbar(QStringLiteral("der gemeinsame Dokumentenordner ist unbekannt"));
    if (!QDir().mkpath(QFileInfo(datei).absolutePath()))
        return nichtSchreibbar(QStringLiteral("der Ordner kann nicht angelegt werden"));
    // Made its owner's alone before anything is in it, also when someone
    // opened it to others meanwhile; the settings' own writing keeps the
    // permissions of the file it replaces.
    const QByteArray pfad = QFile::encodeName(datei);
    // Without O_TRUNC the settings already stored survive until QSettings replaces them. The 0600
    // here counts only when the file is created; the fchmod covers one that already exists.
    const int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return nichtSchreibbar(QString::fromLocal8Bit(std::strerror(errno)));
    ::fchmod(fd, 0600);
    ::close(fd);
    QSettings s(datei, QSettings::IniFormat);
    const Mailzugang& z = e.zugang;
    s.setValue(kGruppe + QStringLiteral("Server"), z.server);
    s.setValue(kGruppe + QStringLiteral("Port"), z.port);
    s.setValue(kGruppe + QStringLiteral("Sicherheit"), MailsicherheitName(z.sicherheit));
    s.setValue(kGruppe + QStringLiteral("Absender"), z.absender);
    s.setValue(kGruppe + QStringLiteral("Empfaenger"), e.empfaenger.join(QStringLiteral(", ")));
    s.setValue(kGruppe + QStringLiteral("Benutzer"), z.benutzer);
    s.setValue(kGruppe + QStringLiteral("Passwort"), z.passwort);
    s.setValue(kGruppe + QStringLiteral("Tage"), e.tage);
    s.setValue(kGruppe + QStringLiteral("FahrerBenachrichtigen"), e.fahrerBenachrichtigen);
    // Forces the write now, so that the status below reports it; otherwise QSettings could write
    // later, when no error can be returned.
    s.sync();
    if (s.status() != QSettings::NoError)
        return nichtSchreibbar(QStringLiteral("Schreibfehler"));
    return true;
}

QString ErinnerungsdateiWarnung(const QString& oeffentlich) {
    if (oeffentlich.isEmpty())
        return {};
    const QString datei = ErinnerungsdateiPfad(oeffentlich);
    const QFileInfo info(datei);
    // Mode 0640 or 0644 brings the warning; 0600 or a missing file does not.
    if (!info.isFile() || !(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        return {};
    return QStringLiteral("Die Datei %1 mit dem E-Mail-Passwort ist für andere Benutzer "
                          "lesbar. Schützen Sie sie mit: chmod 600 %1")
        .arg(QDir::toNativeSeparators(datei));
}

// A run of separators counts as one and empty parts are dropped: "a, b;;c" gives a, b and c, and
// blank text gives an empty list.
QStringList AdressenAusText(const QString& text) {
    static const QRegularExpression trenner(QStringLiteral("[,;\\s]+"));
    return text.split(trenner, Qt::SkipEmptyParts);
}

bool AdresseGueltig(const QString& adresse) {
    static const QRegularExpression muster(QStringLiteral("^[^@\\s<>,;]+@[^@\\s<>,;]+$"));
    return muster.match(adresse).hasMatch();
}
