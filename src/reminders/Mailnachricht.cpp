/*
 * Builds the text of one e-mail as nested MIME parts: an outer multipart/mixed holds a
 * multipart/alternative with the plain text before the HTML, and after it the calendar file if
 * there is one. MailnachrichtText writes the headers and parts from top to bottom into one byte
 * array, while the helpers encode header text, wrap base64 and make the boundaries. Nothing is
 * kept between calls, yet two calls for the same message differ in Message-ID and boundaries.
 */
#include "reminders/Mailnachricht.h"

#include <QLocale>
#include <QUuid>

namespace {

// Printable ASCII passes unchanged. A control character such as a line break counts as not ASCII
// and is encoded, so it cannot begin a new header line.
QByteArray kopfText(const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii)
        return text.toLatin1();
    // RFC 2047: an encoded word holds at most 75 characters and its line
    // 76, so the text goes into several words of whole characters (39 bytes
    // give 52 in base64, 64 with the frame), on folded lines.
    QByteArrayList woerter;
    QByteArray stueck;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is converted as one character; its halves alone would not give valid
        // UTF-8.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray zeichen = text.mid(i, n).toUtf8();
        i += n - 1;
        // With 38 bytes collected, an "ü" of two bytes would make 40, so the word is closed at 38.
        if (stueck.size() + zeichen.size() > 39) {
            woerter << stueck;
            stueck.clear();
        }
        stueck += zeichen;
    }
    if (!stueck.isEmpty())
        woerter << stueck;
    QByteArrayList kodiert;
    for (const QByteArray& w : woerter)
        kodiert << QByteArrayLiteral("=?UTF-8?B?") + w.toBase64() + QByteArrayLiteral("?=");
    return kodiert.join("\r\n ");
}

// Base64 in lines of 76 characters, as MIME asks.
QByteArray base64Zeilen(const QByteArray& daten) {
    const QByteArray b = daten.toBase64();
    QByteArray aus;
    // 100 base64 characters reserve 100 + 2 + 2 = 104 bytes, just what lines of 76 and 24 with
    // their CRLF take.
    aus.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) {
        aus += b.mid(i, 76);
        aus += "\r\n";
    }
    return aus;
}

QByteArray zeitzonenversatz(const QDateTime& t) {
    const int sekunden = t.offsetFromUtc();
    // The sign is written separately, so -5400 seconds become 90 minutes and then "-0130".
    const int minuten = std::abs(sekunden) / 60;
    return QStringLiteral("%1%2%3")
        .arg(sekunden < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minuten / 60, 2, 10, QLatin1Char('0'))
        .arg(minuten % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray neueGrenze() {
    // "_" is not in the base64 alphabet, so a boundary cannot turn up inside the encoded parts.
    return QByteArrayLiteral("=_tevano_") + QUuid::createUuid().toByteArray(QUuid::Id128);
}

} // namespace

QByteArray MailnachrichtText(const Mailnachricht& m) {
    const QByteArray gemischt = neueGrenze();
    const QByteArray alternativ = neueGrenze();
    QByteArray aus;
    aus += "From: " + kopfText(QStringLiteral("TEVANO Fuhrpark 2")) + " <" + m.absender.toUtf8() +
           ">\r\n";
    QByteArrayList an;
    for (const QString& e : m.empfaenger)
        an += "<" + e.toUtf8() + ">";
    aus += "To: " + an.join(", ") + "\r\n";
    aus += "Subject: " + kopfText(m.betreff) + "\r\n";
    // The C locale keeps day and month names English, as mail headers need them.
    aus += "Date: " +
           QLocale::c().toString(m.datum, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           zeitzonenversatz(m.datum) + "\r\n";
    aus += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) +
           "@tevano-fuhrpark>\r\n";
    aus += "MIME-Version: 1.0\r\n";
    aus += "Content-Type: multipart/mixed;\r\n boundary=\"" + gemischt + "\"\r\n\r\n";
    aus += "--" + gemischt + "\r\n";
    aus += "Content-Type: multipart/alternative;\r\n boundary=\"" + alternativ + "\"\r\n\r\n";
    aus += "--" + alternativ + "\r\n";
    aus += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    aus += base64Zeilen(m.text.toUtf8());
    aus += "--" + alternativ + "\r\n";
    aus += "Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    aus += base64Zeilen(m.html.toUtf8());
    // The inner multipart has to be closed before the next outer boundary, or the calendar would
    // count as another version of the text.
    aus += "--" + alternativ + "--\r\n";
    if (!m.kalender.isEmpty()) {
        const QByteArray name = kopfText(m.kalenderName);
        aus += "--" + gemischt + "\r\n";
        aus +=
            "Content-Type: text/calendar; charset=utf-8; method=PUBLISH; name=\"" + name + "\"\r\n";
        aus += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        aus += "Content-Transfer-Encoding: base64\r\n\r\n";
        aus += base64Zeilen(m.kalender);
    }
    aus += "--" + gemischt + "--\r\n";
    return aus;
}
