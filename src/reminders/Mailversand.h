#pragma once

// Sending one message over SMTP with libcurl: plain, STARTTLS or SMTPS,
// with or without login. The server's certificate is always checked.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

enum class Mailsicherheit { Keine, Starttls, Smtps };

// "keine", "starttls", "smtps" and back; nothing for another word.
QString MailsicherheitName(Mailsicherheit s);
std::optional<Mailsicherheit> MailsicherheitAusName(const QString& name);

struct Mailzugang {
    QString server;
    int port = 587;
    Mailsicherheit sicherheit = Mailsicherheit::Starttls;
    QString benutzer; // empty: no login
    QString passwort; // never printed, never logged
    QString absender;
    // How long one step of the conversation may take before the sending
    // gives up; FUHRPARK_SMTP_WARTEZEIT (seconds) overrides it.
    int wartezeitSekunden = 30;
};

inline constexpr int kMailWartezeitSekunden = 30;
int MailWartezeitSekunden();

// Sends the finished message (headers and body, CRLF lines) to the
// recipients. False and a German message in *fehler when the server
// refused the connection, the login failed, the certificate was not
// accepted, the server did not answer in time or anything else went wrong.
// The message names the server, never the password.
bool MailSenden(const Mailzugang& zugang, const QStringList& empfaenger,
                const QByteArray& nachricht, QString* fehler);
