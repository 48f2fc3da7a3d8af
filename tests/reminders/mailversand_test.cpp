/*
 * Builds a mail with text, HTML and a calendar, and sends it to small SMTP servers started inside
 * the tests. The message is checked by reading it back with Python, first straight from the
 * builder and then as the server received it, so damage in transfer shows up as a difference.
 * Failures are provoked by servers that refuse, stay silent or offer the wrong security, and are
 * judged by the message text. The process environment is shared by all tests here, so each
 * variable that is set is removed again.
 */
#include "reminders/Mailnachricht.h"
#include "reminders/Mailversand.h"

#include "Pythonpruefung.h"
#include "support/StummerServer.h"
#include "support/Testmailserver.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

Mailnachricht nachricht() {
    Mailnachricht m;
    m.absender = "fuhrpark@firma.example";
    m.empfaenger = {"leitung@firma.example"};
    m.betreff = QStringLiteral("Fällige Termine – Übersicht");
    // The line with a single dot is there on purpose: in SMTP such a line ends the message, so the
    // sender has to double the dot and the receiver has to take it off again.
    m.text = QStringLiteral("HU – B-AR 4981: überfällig\n.\nEnde");
    m.html = QStringLiteral("<p>HU &ndash; B-AR 4981: überfällig</p>");
    m.kalender = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n";
    return m;
}

Mailzugang zugang(int port, Mailsicherheit s = Mailsicherheit::Keine) {
    Mailzugang z;
    z.server = "127.0.0.1";
    z.port = port;
    z.sicherheit = s;
    z.absender = "fuhrpark@firma.example";
    // Short, so that the case of the silent server ends after three seconds and not after the
    // default of thirty.
    z.wartezeitSekunden = 3;
    return z;
}

// The certificate of a test server counts as trusted while one lives.
struct Zertifikate {
    explicit Zertifikate(const QString& datei) {
        // The variable holds for the whole process. Without the destructor's removal the
        // certificate would go on being accepted in later tests, and the case that expects a
        // certificate error depends on it not being.
        qputenv("FUHRPARK_SMTP_ZERTIFIKATE", datei.toUtf8());
    }
    ~Zertifikate() { qunsetenv("FUHRPARK_SMTP_ZERTIFIKATE"); }
};

TEST(MailMessage, IsValidMimeWithTextHtmlAndCalendar) {
    const QJsonObject m = pythonpruefung::mailLesen(MailnachrichtText(nachricht()));
    // The parser's count of defects catches mistakes in the MIME structure that it would otherwise
    // read over.
    EXPECT_EQ(m["defekte"].toInt(), 0);
    EXPECT_EQ(m["typ"].toString(), "multipart/mixed");
    EXPECT_EQ(m["betreff"].toString(), QStringLiteral("Fällige Termine – Übersicht"));
    EXPECT_EQ(m["an"].toString(), "leitung@firma.example");
    EXPECT_TRUE(m["von"].toString().contains("fuhrpark@firma.example"));
    EXPECT_EQ(pythonpruefung::teil(m, "text/plain")["text"].toString(),
              QStringLiteral("HU – B-AR 4981: überfällig\n.\nEnde"));
    EXPECT_EQ(pythonpruefung::teil(m, "text/html")["text"].toString(),
              QStringLiteral("<p>HU &ndash; B-AR 4981: überfällig</p>"));
    const QJsonObject ics = pythonpruefung::teil(m, "text/calendar");
    EXPECT_EQ(ics["datei"].toString(), "Termine.ics");
    EXPECT_TRUE(ics["text"].toString().startsWith("BEGIN:VCALENDAR"));
}

TEST(MailMessage, LongSubjectsAreEncodedInWordsOfAtMost75Characters) {
    Mailnachricht m = nachricht();
    // Umlauts, a dash and an emoji force encoding, and the length forces several encoded words.
    // The emoji takes two UTF-16 units and four UTF-8 bytes, so a cut inside it would not read
    // back.
    m.betreff =
        QStringLiteral("TEVANO Fuhrpark 2: 12 fällige Termine, davon 8 überfällig – Ölwechsel, "
                       "Prüfung, Führerscheinkontrolle (03.01.2027) 🚗");
    const QByteArray text = MailnachrichtText(m);
    // Takes the header alone, up to the first empty line. The split leaves the '\r' on each line,
    // so it counts towards the 78.
    for (const QByteArray& zeile : text.left(text.indexOf("\r\n\r\n")).split('\n'))
        EXPECT_LE(zeile.size(), 78) << zeile.toStdString();
    const QJsonObject gelesen = pythonpruefung::mailLesen(text);
    EXPECT_EQ(gelesen["defekte"].toInt(), 0);
    EXPECT_EQ(gelesen["betreff"].toString(), m.betreff);
}

TEST(MailSending, DeliversToTheRecipientsOverEachSecurity) {
    struct Fall {
        Testmailserver::Tls tls;
        Mailsicherheit sicherheit;
        bool anmeldung;
    };
    // Without encryption, both with and without a login; the two kinds of TLS with one.
    const Fall faelle[] = {
        {Testmailserver::Tls::Keine, Mailsicherheit::Keine, false},
        {Testmailserver::Tls::Keine, Mailsicherheit::Keine, true},
        {Testmailserver::Tls::Starttls, Mailsicherheit::Starttls, true},
        {Testmailserver::Tls::Smtps, Mailsicherheit::Smtps, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(MailsicherheitName(f.sicherheit).toStdString() +
                     (f.anmeldung ? "+login" : ""));
        // An empty user name gives a server that asks for no login; its record of the login is
        // then empty as well.
        Testmailserver server(f.tls, f.anmeldung ? "fuhrpark" : "", "Geheim-4711");
        ASSERT_TRUE(server.ok()) << server.fehler().toStdString();
        // Lives until the end of the round and goes before the server does, so each round accepts
        // the certificate of its own server.
        Zertifikate z(server.zertifikat());
        Mailzugang zu = zugang(server.port(), f.sicherheit);
        if (f.anmeldung) {
            zu.benutzer = "fuhrpark";
            zu.passwort = "Geheim-4711";
        }
        QString fehler;
        ASSERT_TRUE(MailSenden(zu, {"a@firma.example", "b@firma.example"},
                               MailnachrichtText(nachricht()), &fehler))
            << fehler.toStdString();
        const auto mails = server.mails();
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0].absender, "fuhrpark@firma.example");
        EXPECT_EQ(mails[0].empfaenger, QStringList({"a@firma.example", "b@firma.example"}));
        EXPECT_EQ(mails[0].anmeldung, f.anmeldung ? "fuhrpark" : "");
        const QJsonObject m = pythonpruefung::mailLesen(mails[0].daten);
        EXPECT_EQ(m["betreff"].toString(), QStringLiteral("Fällige Termine – Übersicht"));
        // A line of a single dot in the text survives the transfer.
        EXPECT_EQ(pythonpruefung::teil(m, "text/plain")["text"].toString(),
                  QStringLiteral("HU – B-AR 4981: überfällig\n.\nEnde"));
    }
}

TEST(MailSending, FailuresGiveGermanMessagesWithoutThePassword) {
    Testmailserver mitLogin(Testmailserver::Tls::Keine, "fuhrpark", "Richtig-1");
    Testmailserver mitTls(Testmailserver::Tls::Starttls);
    // Accepts the connection but turns down this one recipient, the address that each case below
    // sends to.
    Testmailserver streng(Testmailserver::Tls::Keine, "", "", "a@firma.example");
    ASSERT_TRUE(streng.ok()) << streng.fehler().toStdString();
    ASSERT_TRUE(mitLogin.ok()) << mitLogin.fehler().toStdString();
    ASSERT_TRUE(mitTls.ok()) << mitTls.fehler().toStdString();
    StummerServer stumm;
    StummerServer geschlossen;
    // The port was really in use a moment ago and is then given up, so a connection to it is
    // refused at once. The silent server above keeps its port but sends no answer.
    const int zuPort = geschlossen.port();
    geschlossen.schliessen();

    struct Fall {
        const char* name;
        Mailzugang zugang;
        const char* meldung;
    };
    Mailzugang login = zugang(mitLogin.port());
    login.benutzer = "fuhrpark";
    // Distinctive text that appears nowhere else, so finding it in a message can come from the
    // password alone.
    login.passwort = "Falsch-Geheim-99";
    // No Zertifikate object exists in this test, so the server's own certificate is unknown and
    // the connection must end there.
    Mailzugang fremdesZertifikat = zugang(mitTls.port(), Mailsicherheit::Starttls);
    fremdesZertifikat.benutzer = "fuhrpark";
    fremdesZertifikat.passwort = "Falsch-Geheim-99";
    // mitLogin speaks no TLS. Asked for STARTTLS, the sender has to give up and must not carry on
    // unencrypted.
    Mailzugang ohneTls = zugang(mitLogin.port(), Mailsicherheit::Starttls);
    const Fall faelle[] = {
        {"refused", zugang(zuPort), "hat die Verbindung abgelehnt"},
        {"login", login, "Die Anmeldung am Mailserver 127.0.0.1:"},
        {"certificate", fremdesZertifikat, "Das Zertifikat des Mailservers 127.0.0.1:"},
        {"no starttls", ohneTls, "bietet keine Verschlüsselung"},
        {"silent", zugang(stumm.port()), "hat nicht innerhalb von 3 Sekunden geantwortet"},
        {"recipient refused", zugang(streng.port()),
         "Der Mailserver 127.0.0.1:%1 hat die Empfängeradresse abgelehnt: RCPT failed: 550"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QString fehler;
        QElapsedTimer uhr;
        uhr.start();
        EXPECT_FALSE(
            MailSenden(f.zugang, {"a@firma.example"}, MailnachrichtText(nachricht()), &fehler));
        // Just the last case has a %1 for the port. For the others arg() finds no place marker and
        // leaves the text as it is.
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.meldung).arg(f.zugang.port)))
            << fehler.toStdString();
        EXPECT_FALSE(fehler.contains("Falsch-Geheim-99")) << fehler.toStdString();
        // Well above the three seconds of waiting, so a slow machine passes, while a sender that
        // ignores its time limit does not.
        EXPECT_LT(uhr.elapsed(), 20000);
    }
    // A failed send must not have delivered anything on the way to its error.
    EXPECT_TRUE(mitLogin.mails().empty());
    EXPECT_TRUE(mitTls.mails().empty());
    EXPECT_TRUE(streng.mails().empty());
}

TEST(MailSending, WaitsThirtySecondsUnlessTold) {
    // Cleared first, so that a value set in the caller's shell cannot stand in for the default.
    qunsetenv("FUHRPARK_SMTP_WARTEZEIT");
    EXPECT_EQ(MailWartezeitSekunden(), 30);
    qputenv("FUHRPARK_SMTP_WARTEZEIT", "4");
    EXPECT_EQ(MailWartezeitSekunden(), 4);
    qunsetenv("FUHRPARK_SMTP_WARTEZEIT");
}

} // namespace
