/*
 * Hands a finished message to an SMTP server through libcurl and turns a failure into a German
 * message. MailSenden fills a new curl handle from the Mailzugang and blocks until the transfer
 * ends; meanwhile curl fetches the message piece by piece through lesen, whose position is kept in
 * a Lesestand on MailSenden's stack. If the transfer fails, meldungFuer chooses the text by curl's
 * code. The remaining functions translate the security setting to and from its word and read the
 * waiting time from the environment.
 */
#include "reminders/Mailversand.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace {

// How far one transfer has read. It only points to the message, which must stay unchanged until
// curl_easy_perform returns.
struct Lesestand {
    const QByteArray* daten;
    qsizetype position = 0;
};

// Each call copies what fits and moves the position on. A message of 1000 bytes with room for 600
// gives 600, then 400, then 0, which curl takes as the end.
size_t lesen(char* puffer, size_t groesse, size_t anzahl, void* nutzer) {
    auto* s = static_cast<Lesestand*>(nutzer);
    const qsizetype rest = s->daten->size() - s->position;
    const qsizetype n = std::min<qsizetype>(rest, static_cast<qsizetype>(groesse * anzahl));
    std::memcpy(puffer, s->daten->constData() + s->position, static_cast<size_t>(n));
    s->position += n;
    return static_cast<size_t>(n);
}

void curlEinrichten() {
    // curl's global setup must come before the first handle; call_once also makes a second thread
    // wait until it is done.
    static std::once_flag einmal;
    std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString meldungFuer(CURLcode rc, const Mailzugang& z, const char* details) {
    const QString server = QStringLiteral("%1:%2").arg(z.server).arg(z.port);
    switch (rc) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der Mailserver %1 hat die Verbindung abgelehnt oder ist nicht "
                              "erreichbar.")
            .arg(server);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Die Anmeldung am Mailserver %1 ist fehlgeschlagen: Benutzer oder "
                              "Passwort wurden nicht angenommen.")
            .arg(server);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return QStringLiteral("Das Zertifikat des Mailservers %1 wurde nicht anerkannt: %2")
            .arg(server, QString::fromUtf8(details));
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Die verschlüsselte Verbindung zum Mailserver %1 kam nicht "
                              "zustande: %2")
            .arg(server, QString::fromUtf8(details));
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Der Mailserver %1 bietet keine Verschlüsselung (STARTTLS) an.")
            .arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Der Mailserver %1 hat nicht innerhalb von %2 Sekunden "
                              "geantwortet.")
            .arg(server)
            .arg(z.wartezeitSekunden);
    case CURLE_SEND_ERROR:
        // curl reports the server's refusal of an address as a send error.
        if (std::strncmp(details, "RCPT failed", 11) == 0)
            return QStringLiteral("Der Mailserver %1 hat die Empfängeradresse abgelehnt: %2")
                .arg(server, QString::fromUtf8(details));
        if (std::strncmp(details, "MAIL failed", 11) == 0)
            return QStringLiteral("Der Mailserver %1 hat die Absenderadresse abgelehnt: %2")
                .arg(server, QString::fromUtf8(details));
        // Any other send error is treated as a broken connection, like the receive errors below.
        [[fallthrough]];
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Die Verbindung zum Mailserver %1 wurde unterbrochen: %2")
            .arg(server, QString::fromUtf8(details));
    default:
        return QStringLiteral("Die E-Mail konnte über den Mailserver %1 nicht gesendet werden: "
                              "%2")
            .arg(server, QString::fromUtf8(details));
    }
}

} // namespace

QString MailsicherheitName(Mailsicherheit s) {
    switch (s) {
    case Mailsicherheit::Keine:
        return QStringLiteral("keine");
    case Mailsicherheit::Starttls:
        return QStringLiteral("starttls");
    case Mailsicherheit::Smtps:
        return QStringLiteral("smtps");
    }
    // Reached only with a value outside the enumeration.
    return {};
}

std::optional<Mailsicherheit> MailsicherheitAusName(const QString& name) {
    // Case and surrounding blanks do not matter: " SMTPS " gives Smtps. An empty word gives
    // nullopt, so the choice of a default stays with the caller.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("keine"))
        return Mailsicherheit::Keine;
    if (n == QLatin1String("starttls"))
        return Mailsicherheit::Starttls;
    if (n == QLatin1String("smtps"))
        return Mailsicherheit::Smtps;
    return std::nullopt;
}

int MailWartezeitSekunden() {
    bool ok = false;
    const int sekunden = qEnvironmentVariableIntValue("FUHRPARK_SMTP_WARTEZEIT", &ok);
    // Unset, not a number, "0" and "-5" all lead to the default of 30 seconds.
    return ok && sekunden > 0 ? sekunden : kMailWartezeitSekunden;
}

bool MailSenden(const Mailzugang& z, const QStringList& empfaenger, const QByteArray& nachricht,
                QString* fehler) {
    // *fehler is written only on failure and without a null check, so the caller must pass a
    // string.
    curlEinrichten();
    CURL* curl = curl_easy_init();
    if (!curl) {
        *fehler = QStringLiteral("Der E-Mail-Versand konnte nicht vorbereitet werden.");
        return false;
    }
    // smtps encrypts from the first byte; smtp starts in plain text and changes over only through
    // the STARTTLS option below.
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(z.sicherheit == Mailsicherheit::Smtps ? QStringLiteral("smtps")
                                                                          : QStringLiteral("smtp"),
                                    z.server)
                               .arg(z.port)
                               .toUtf8();
    const QByteArray von = QByteArrayLiteral("<") + z.absender.toUtf8() + '>';
    const QByteArray benutzer = z.benutzer.toUtf8();
    const QByteArray passwort = z.passwort.toUtf8();
    curl_slist* an = nullptr;
    // curl_slist_append copies the text, so the temporary byte array may end with the statement.
    for (const QString& e : empfaenger)
        an = curl_slist_append(an, (QByteArrayLiteral("<") + e.toUtf8() + '>').constData());
    char details[CURL_ERROR_SIZE] = {};
    Lesestand stand{&nachricht};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, details);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, von.constData());
    // curl copies plain string options but keeps mere pointers to this list, the error buffer and
    // the read state; these three must last until the transfer is over.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, an);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, lesen);
    curl_easy_setopt(curl, CURLOPT_READDATA, &stand);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(nachricht.size()));
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(z.wartezeitSekunden));
    // A server that takes the connection and then says nothing: curl gives
    // up when fewer than one byte a second arrives for that long.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The whole transfer has no limit of its own: with 30 seconds set, a large message may still
    // take minutes as long as bytes keep moving.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(z.wartezeitSekunden));
    // Limits the wait for the server's reply to a single command.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(z.wartezeitSekunden));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate bears the server's name, in addition to the check
    // of its issuer above.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // CURLUSESSL_ALL makes curl stop with CURLE_USE_SSL_FAILED when the server offers no STARTTLS,
    // rather than go on unencrypted with login and message.
    if (z.sicherheit == Mailsicherheit::Starttls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // A test can name its own authority; the system's stay the default.
    const QByteArray zertifikate = qgetenv("FUHRPARK_SMTP_ZERTIFIKATE");
    if (!zertifikate.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, zertifikate.constData());
    // Without a user name no login data is set, and a password entered alone has no effect.
    if (!benutzer.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, passwort.constData());
    }

    const CURLcode rc = curl_easy_perform(curl);
    // The list may go only after the transfer, as the handle used it until then. Freeing before
    // the result is looked at covers both ways out; details is a local array and stays readable.
    curl_slist_free_all(an);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK)
        return true;
    // The buffer was zeroed at the start, so an empty one means curl gave no details and its
    // general text for the code has to do.
    const char* text = details[0] ? details : curl_easy_strerror(rc);
    // The caller shows it; a log line would only repeat it.
    *fehler = meldungFuer(rc, z, text);
    return false;
}
