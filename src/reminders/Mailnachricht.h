#pragma once

// A MIME message (RFC 2045 ff.): a plain-text and an HTML part of the same
// text, and a calendar file attached.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct Mailnachricht {
    QString absender;
    QStringList empfaenger;
    QString betreff;
    QString text;
    QString html;
    QByteArray kalender;                                  // empty: no attachment
    QString kalenderName = QStringLiteral("Termine.ics"); // file name of the attachment
    QDateTime datum = QDateTime::currentDateTime();
};

// The whole message with CRLF lines, ready for MailSenden. Headers with
// other than ASCII text are encoded (RFC 2047), the parts in base64.
QByteArray MailnachrichtText(const Mailnachricht& m);
