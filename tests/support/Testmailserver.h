#pragma once

// A mail server on loopback for the reminder's tests: Debian's aiosmtpd,
// started by the test and stopped with it. Every message it takes is kept
// with its envelope; it can ask for a login and offer STARTTLS or SMTPS
// with a certificate made for the test.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

struct EmpfangeneMail {
    QString absender;       // MAIL FROM
    QStringList empfaenger; // RCPT TO
    QByteArray daten;       // the message as received
    QString anmeldung;      // the user that logged in, empty without login
};

class Testmailserver {
public:
    enum class Tls { Keine, Starttls, Smtps };
    // With a user the server requires a login; abgelehnt: an address it
    // refuses with 550.
    explicit Testmailserver(Tls tls = Tls::Keine, const QString& benutzer = {},
                            const QString& passwort = {}, const QString& abgelehnt = {});
    ~Testmailserver();

    bool ok() const { return port_ > 0; }
    QString fehler() const { return fehler_; }
    int port() const { return port_; }
    // The certificate the server shows (a CA file for the client), empty
    // without TLS.
    QString zertifikat() const { return zertifikat_; }
    // Every message taken so far, oldest first.
    std::vector<EmpfangeneMail> mails() const;
    // What the server process wrote (its log).
    QString protokoll();

private:
    QTemporaryDir dir_;
    QProcess prozess_;
    int port_ = 0;
    QString fehler_;
    QString zertifikat_;
    QByteArray protokoll_;
};

// The Python that has Debian's aiosmtpd and icalendar.
QString DebianPython();
