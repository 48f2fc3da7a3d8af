/*
 * Runs a Python SMTP server as a child process and hands its results back through files. The
 * constructor finds an interpreter, makes a certificate if TLS is wanted, writes the script into
 * the temporary folder, starts it and reads the port from its first output line. The script then
 * stores each accepted message as a JSON file, which mails() reads anew on every call. Any step
 * that fails leaves a text in fehler_ and the port at 0, so ok() must be checked before the server
 * is used.
 */
#include "support/Testmailserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Writes each message into a folder as JSON with its envelope; prints the
// port it listens on as its first line.
const char* kServer = R"PY(
import asyncio, base64, json, os, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult

ordner, tls, benutzer, passwort, zert, schluessel, abgelehnt = sys.argv[1:8]
zaehler = [0]

class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address == abgelehnt:
            return "550 5.1.1 Empfaenger unbekannt"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        zaehler[0] += 1
        name = os.path.join(ordner, "%05d.json" % zaehler[0])
        login = session.authenticated and getattr(session, "login_data", None)
        with open(name + ".tmp", "w") as f:
            json.dump({"von": envelope.mail_from, "an": envelope.rcpt_tos,
                       "daten": base64.b64encode(envelope.original_content).decode(),
                       "anmeldung": benutzer if session.authenticated else ""}, f)
        os.rename(name + ".tmp", name)
        return "250 OK"

def pruefen(server, session, envelope, mechanism, auth_data):
    ok = (auth_data.login.decode() == benutzer and auth_data.password.decode() == passwort)
    return AuthResult(success=ok, handled=False)

def kontext():
    c = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    c.load_cert_chain(zert, schluessel)
    return c

def fabrik():
    kw = {}
    if benutzer:
        kw.update(authenticator=pruefen, auth_required=True, auth_require_tls=False)
    if tls == "starttls":
        kw.update(tls_context=kontext(), require_starttls=True)
    return SMTP(Handler(), hostname="localhost", **kw)

async def haupt():
    loop = asyncio.get_running_loop()
    kw = {}
    if tls == "smtps":
        kw["ssl"] = kontext()
    srv = await loop.create_server(fabrik, "127.0.0.1", 0, **kw)
    print(srv.sockets[0].getsockname()[1], flush=True)
    await asyncio.Event().wait()

asyncio.run(haupt())
)PY";

} // namespace

// Tries each candidate by importing both modules and returns the first that succeeds, or an empty
// string if none does.
QString DebianPython() {
    // Debian's packages are for Debian's interpreter, which another Python
    // in the PATH may hide.
    for (const QString& kandidat :
         {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(kandidat, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd, icalendar")});
        // waitForFinished also returns false when the program could not be started, so a missing
        // interpreter just leads to the next candidate.
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return kandidat;
    }
    return {};
}

Testmailserver::Testmailserver(Tls tls, const QString& benutzer, const QString& passwort,
                               const QString& abgelehnt) {
    const QString python = DebianPython();
    if (python.isEmpty()) {
        fehler_ = QStringLiteral("python3 mit aiosmtpd fehlt");
        return;
    }
    // The script does not create this folder itself, so it has to exist before the first message
    // arrives.
    QDir(dir_.path()).mkpath(QStringLiteral("mails"));
    QString schluessel;
    if (tls != Tls::Keine) {
        zertifikat_ = dir_.filePath(QStringLiteral("zert.pem"));
        schluessel = dir_.filePath(QStringLiteral("schluessel.pem"));
        QProcess ssl;
        // The certificate is self-signed, which is why the same file can serve the client as its
        // CA. The subjectAltName lists the IP address as well as localhost, because clients check
        // the name or address they connected to against it. With -nodes the key has no passphrase,
        // so the server can load it unattended.
        ssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   schluessel, QStringLiteral("-out"), zertifikat_, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        if (!ssl.waitForFinished(60000) || ssl.exitCode() != 0) {
            fehler_ = QStringLiteral("Zertifikat nicht erzeugt: ") +
                      QString::fromUtf8(ssl.readAllStandardError());
            return;
        }
    }
    const QString skript = dir_.filePath(QStringLiteral("server.py"));
    QFile f(skript);
    if (!f.open(QIODevice::WriteOnly) || f.write(kServer) < 0) {
        fehler_ = QStringLiteral("Serverskript nicht geschrieben");
        return;
    }
    // Flushes the buffered script to disk before Python opens it.
    f.close();
    const QString art = tls == Tls::Starttls ? QStringLiteral("starttls")
                        : tls == Tls::Smtps  ? QStringLiteral("smtps")
                                             : QStringLiteral("keine");
    // The order must match the unpacking of sys.argv[1:8] in the script, which needs exactly seven
    // values after the script path. Unused ones, such as the certificate without TLS, are passed
    // as empty strings to keep the count.
    prozess_.start(python, {skript, dir_.filePath(QStringLiteral("mails")), art, benutzer, passwort,
                            zertifikat_, schluessel, abgelehnt});
    if (!prozess_.waitForStarted(30000)) {
        fehler_ = QStringLiteral("Mailserver nicht gestartet");
        return;
    }
    QByteArray zeile;
    // The line may arrive in pieces: "405" and then "12\n" give port 40512. The loop also ends
    // when the process dies or stays silent for 30 seconds, and the check below then reports it.
    while (!zeile.contains('\n') && prozess_.waitForReadyRead(30000))
        zeile += prozess_.readAllStandardOutput();
    bool ok = false;
    port_ = zeile.trimmed().toInt(&ok);
    if (!ok || port_ <= 0) {
        port_ = 0;
        // Standard error is added because a Python traceback, for instance from a failed bind,
        // ends up there.
        fehler_ = QStringLiteral("Mailserver meldet keinen Port: ") +
                  QString::fromUtf8(zeile + prozess_.readAllStandardError());
    }
}

Testmailserver::~Testmailserver() {
    if (prozess_.state() != QProcess::NotRunning) {
        // The script waits on an event that is never set, so it would not end by itself. Waiting
        // afterwards lets it be gone before dir_ removes its folder.
        prozess_.kill();
        prozess_.waitForFinished(10000);
    }
}

std::vector<EmpfangeneMail> Testmailserver::mails() const {
    QDir d(dir_.filePath(QStringLiteral("mails")));
    // The script writes to a .tmp name and renames it when complete, so this filter never picks up
    // a half-written message. The numbers are padded to five digits, so sorting by name gives the
    // order of arrival: 00002 comes before 00010.
    QStringList namen = d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    std::vector<EmpfangeneMail> aus;
    for (const QString& n : namen) {
        QFile f(d.filePath(n));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        EmpfangeneMail m;
        m.absender = o.value(QStringLiteral("von")).toString();
        for (const QJsonValue& v : o.value(QStringLiteral("an")).toArray())
            m.empfaenger << v.toString();
        // The message travels as base64 because JSON text cannot hold arbitrary bytes.
        m.daten = QByteArray::fromBase64(o.value(QStringLiteral("daten")).toString().toLatin1());
        m.anmeldung = o.value(QStringLiteral("anmeldung")).toString();
        aus.push_back(std::move(m));
    }
    return aus;
}

QString Testmailserver::protokoll() {
    // Reading empties the process's buffers, so the output is collected in protokoll_ and each
    // call returns everything so far. Within one call standard output comes before standard error,
    // whatever their order in time.
    protokoll_ += prozess_.readAllStandardOutput();
    protokoll_ += prozess_.readAllStandardError();
    return QString::fromUtf8(protokoll_);
}
