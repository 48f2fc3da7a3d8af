// fuhrpark-cli erinnern against a mail server on loopback: who gets which
// message, its subject, text, HTML and calendar, one message per recipient
// and day, the trial run, and failures that leave no sent mark. The mail
// password shows in no output, no log and no database.

#include "reminders/Erinnerungseinstellungen.h"

#include "Erinnerungsflotte.h"
#include "Pythonpruefung.h"
#include "support/StummerServer.h"
#include "support/Testmailserver.h"

#include <QFile>

namespace {

// Runs the erinnern command against test servers on loopback and compares four things: exit code,
// output, the mails received and the rows in ERINNERUNG_VERSAND. Settings come from the file that
// einstellen() writes or from command line options. Each message sent leaves a row, and a later
// run on the same day skips that recipient, so the order of the runs within a test matters.
// starten() closes and reattaches the databases, so the queries after it see what the command line
// wrote. The password is a distinctive text so that a search for it cannot hit by chance.
const QString kPasswort = QStringLiteral("Geheim-Passwort-42");

class ErinnernCli : public Erinnerungsflotte {
protected:
    void SetUp() override {
        Erinnerungsflotte::SetUp();
        // Every category of the program's log is written, to be searched.
        qputenv("QT_LOGGING_RULES", "fuhrpark.*=true");
    }
    // The variables belong to the test process and would otherwise carry over into the next test.
    // Removing one that was not set does no harm.
    void TearDown() override {
        qunsetenv("QT_LOGGING_RULES");
        qunsetenv("FUHRPARK_SMTP_WARTEZEIT");
        qunsetenv("FUHRPARK_SMTP_ZERTIFIKATE");
    }
    // Writes the settings file, replacing what an earlier call saved. It holds an ASSERT_, which
    // only leaves this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void einstellen(int port, bool fahrer = true, const QString& passwort = kPasswort) {
        Erinnerungseinstellungen e;
        e.zugang.server = "127.0.0.1";
        e.zugang.port = port;
        e.zugang.sicherheit = Mailsicherheit::Keine;
        e.zugang.absender = "fuhrpark@firma.example";
        e.zugang.benutzer = "fuhrpark";
        e.zugang.passwort = passwort;
        e.empfaenger = {"leitung@firma.example"};
        // With 30 days the HU in 20 days is listed and the AU in 100 days is not.
        e.tage = 30;
        e.fahrerBenachrichtigen = fahrer;
        QString fehler;
        ASSERT_TRUE(ErinnerungseinstellungenSpeichern(db.oeffentlich(), e, &fehler))
            << fehler.toStdString();
    }
    // One row stands for one message sent to one recipient. Call it only while db.privat() is
    // attached, as it is again once starten() has returned.
    int gesendetVermerkt() {
        return fb::queryValue(db.privat(), "SELECT COUNT(*) FROM ERINNERUNG_VERSAND").toInt();
    }
    void ohnePasswort(const CliLauf& l) {
        EXPECT_FALSE(l.aus.contains(kPasswort)) << l.aus.toStdString();
        EXPECT_FALSE(l.fehler.contains(kPasswort)) << l.fehler.toStdString();
    }
    // Gives the raw bytes of the whole file, so a search in them is not tied to a table or column.
    // A file that cannot be opened gives an empty array.
    static QByteArray dateiInhalt(const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ErinnernCli, SendsTheManagersTheWholeListAndEachDriverTheirOwnOnceADay) {
    // User and password are the ones einstellen() saves, so the login succeeds.
    Testmailserver server(Testmailserver::Tls::Keine, "fuhrpark", kPasswort);
    ASSERT_TRUE(server.ok()) << server.fehler().toStdString();
    ASSERT_NO_FATAL_FAILURE(einstellen(server.port()));
    const CliLauf l = starten({"erinnern"});
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    ohnePasswort(l);
    // The debug log was on and went to stderr; it did say what it did.
    const auto mails = server.mails();
    // One mail goes to the manager from the settings and one to the driver Becker. The ASSERT_
    // guards the indexing below, and the manager's mail is expected first.
    ASSERT_EQ(mails.size(), 2u) << l.aus.toStdString();
    EXPECT_EQ(mails[0].empfaenger, QStringList({"leitung@firma.example"}));
    EXPECT_EQ(mails[1].empfaenger, QStringList({"bea.becker@firma.example"}));
    for (const auto& m : mails) {
        EXPECT_EQ(m.absender, "fuhrpark@firma.example");
        EXPECT_EQ(m.anmeldung, "fuhrpark");
    }

    const QJsonObject leitung = pythonpruefung::mailLesen(mails[0].daten);
    EXPECT_EQ(leitung["defekte"].toInt(), 0);
    // The four are the overdue HU of M-XY 1, the HU of B-AR 4981 in 20 days, its Inspektion at
    // 31000 km (1000 km away, just within the warning distance) and the licence check in 3 days.
    // The workshop appointment adds to its HU and is not counted by itself.
    EXPECT_EQ(leitung["betreff"].toString(),
              QStringLiteral("TEVANO Fuhrpark 2: 4 fällige Termine, davon 1 überfällig (%1)")
                  .arg(heute.toString("dd.MM.yyyy")));
    const QString text = pythonpruefung::teil(leitung, "text/plain")["text"].toString();
    EXPECT_TRUE(text.startsWith("Guten Tag,\n")) << text.toStdString();
    // An overdue line starts with "!", one still ahead with "-". The fixture set this date to five
    // days ago, hence "seit 5 Tagen".
    EXPECT_TRUE(
        text.contains(QStringLiteral("! HU – M-XY 1 (Transporter): %1 – überfällig seit 5 Tagen")
                          .arg(heute.addDays(-5).toString("dd.MM.yyyy"))))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("- Führerscheinkontrolle – Becker, Bea: %1 – noch 3 Tage")
                          .arg(heute.addDays(3).toString("dd.MM.yyyy"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Werkstatttermin ") +
                              heute.addDays(18).toString("dd.MM.yyyy")));
    const QString html = pythonpruefung::teil(leitung, "text/html")["text"].toString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td>M-XY 1 (Transporter)</td><td>HU</td>")))
        << html.toStdString();
    const QJsonObject anhang = pythonpruefung::teil(leitung, "text/calendar");
    EXPECT_EQ(anhang["datei"].toString(), "Termine.ics");
    // The attachment's decoded text goes through a second parser, so the calendar is checked as a
    // reader of the mail would get it.
    const QJsonArray ereignisse =
        pythonpruefung::kalenderLesen(anhang["text"].toString().toUtf8())["ereignisse"].toArray();
    // The AU, 100 days ahead, is beyond the 30 days of the settings.
    EXPECT_EQ(ereignisse.size(), 4);
    EXPECT_FALSE(text.contains(QStringLiteral("AU – ")));

    // The driver: the licence check and the vehicle they drive, not the other.
    const QJsonObject bea = pythonpruefung::mailLesen(mails[1].daten);
    const QString beaText = pythonpruefung::teil(bea, "text/plain")["text"].toString();
    EXPECT_TRUE(beaText.startsWith("Guten Tag Bea Becker,\n")) << beaText.toStdString();
    EXPECT_TRUE(beaText.contains(QStringLiteral("Führerscheinkontrolle – Becker, Bea")));
    EXPECT_TRUE(beaText.contains(QStringLiteral("HU – B-AR 4981")));
    EXPECT_FALSE(beaText.contains(QStringLiteral("M-XY 1")));
    // The manager's four less the HU of M-XY 1, which Becker does not drive. That was the overdue
    // one, so the subject has no "davon" part.
    EXPECT_EQ(bea["betreff"].toString(), QStringLiteral("TEVANO Fuhrpark 2: 3 fällige Termine (%1)")
                                             .arg(heute.toString("dd.MM.yyyy")));
    EXPECT_EQ(
        pythonpruefung::kalenderLesen(
            pythonpruefung::teil(bea, "text/calendar")["text"].toString().toUtf8())["ereignisse"]
            .toArray()
            .size(),
        3);
    EXPECT_EQ(gesendetVermerkt(), 2);

    // An hour later: nobody gets a second message today.
    const CliLauf wieder = starten({"erinnern"});
    ASSERT_EQ(wieder.rc, 0) << wieder.fehler.toStdString();
    ohnePasswort(wieder);
    // The server keeps its mails across both runs, so an unchanged 2 means that the second run
    // delivered nothing.
    EXPECT_EQ(server.mails().size(), 2u);
    EXPECT_EQ(wieder.aus.count("heute bereits gesendet"), 2) << wieder.aus.toStdString();
    EXPECT_EQ(gesendetVermerkt(), 2);
    // The sent-log holds addresses and subjects, never the password; nor
    // does either database file.
    EXPECT_EQ(fb::queryValue(db.privat(),
                             "SELECT COUNT(*) FROM ERINNERUNG_VERSAND WHERE "
                             "EMPFAENGER CONTAINING :P OR BETREFF CONTAINING :P",
                             {{"P", kPasswort}})
                  .toInt(),
              0);
    // Both connections are closed before the files are read, because the engine holds an open file
    // for itself and may not have written everything yet.
    db.haupt().close();
    db.privat().close();
    for (const QString& pfad : {db.hauptPfad(), db.privatPfad()})
        EXPECT_FALSE(dateiInhalt(pfad).contains(kPasswort.toUtf8())) << pfad.toStdString();
}

TEST_F(ErinnernCli, OptionsOverrideTheSettingsAndTheTrialRunSendsNothing) {
    Testmailserver server;
    ASSERT_TRUE(server.ok()) << server.fehler().toStdString();
    // No settings file at all: the options are all a cron line needs.
    const QStringList optionen = {
        "--server",     "127.0.0.1",       "--port", QString::number(server.port()),
        "--sicherheit", "keine",           "--von",  "fuhrpark@firma.example",
        "--an",         "a@firma.example", "--an",   "b@firma.example"};
    // The trial run comes first on purpose: with no marks yet, a count of 0 afterwards shows that
    // it sets none.
    const CliLauf probe = starten(QStringList{"erinnern", "--probelauf"} + optionen);
    ASSERT_EQ(probe.rc, 0) << probe.fehler.toStdString();
    EXPECT_TRUE(probe.aus.startsWith("Probelauf - es wird nichts gesendet.\n"))
        << probe.aus.toStdString();
    EXPECT_TRUE(probe.aus.contains("An: a@firma.example\nBetreff: TEVANO Fuhrpark 2: "));
    EXPECT_TRUE(probe.aus.contains("An: b@firma.example\n"));
    EXPECT_FALSE(probe.aus.contains("bea.becker")) << "drivers only when the settings say so";
    EXPECT_TRUE(server.mails().empty());
    EXPECT_EQ(gesendetVermerkt(), 0);

    // --tage 4: the overdue HU, the licence check and the odometer slot its
    // kilometres list whatever the days.
    const CliLauf l = starten(QStringList{"erinnern", "--tage", "4"} + optionen);
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].empfaenger, QStringList({"a@firma.example"}));
    EXPECT_EQ(mails[1].empfaenger, QStringList({"b@firma.example"}));
    // The HU of B-AR 4981 drops out here: 20 days, and even its workshop date in 18 days, lie
    // beyond the 4 days.
    EXPECT_TRUE(pythonpruefung::mailLesen(mails[0].daten)["betreff"].toString().startsWith(
        QStringLiteral("TEVANO Fuhrpark 2: 3 fällige Termine, davon 1 überfällig")));
    EXPECT_EQ(gesendetVermerkt(), 2);
    // A trial run after the sending says who would be left out.
    const CliLauf danach = starten(QStringList{"erinnern", "--probelauf"} + optionen);
    EXPECT_EQ(danach.aus.count("(heute bereits gesendet - würde übersprungen)"), 2)
        << danach.aus.toStdString();
}

TEST_F(ErinnernCli, FailuresExitWithOneGermanMessageAndLeaveNoSentMark) {
    // Expects another password than the one einstellen() saves, so the login is refused.
    Testmailserver mitLogin(Testmailserver::Tls::Keine, "fuhrpark", "Ein-Anderes-Passwort");
    Testmailserver mitTls(Testmailserver::Tls::Starttls);
    ASSERT_TRUE(mitLogin.ok()) << mitLogin.fehler().toStdString();
    ASSERT_TRUE(mitTls.ok()) << mitTls.fehler().toStdString();
    StummerServer stumm;
    StummerServer geschlossen;
    // The port is read before the server closes. Nothing listens there afterwards, which makes the
    // connection refused.
    const int zu = geschlossen.port();
    geschlossen.schliessen();
    // Keeps the time-out case short. The 2 reappears in the message expected from the silent
    // server.
    qputenv("FUHRPARK_SMTP_WARTEZEIT", "2");
    struct Fall {
        const char* name;
        int port;
        QStringList extra;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"refused", zu, {}, "hat die Verbindung abgelehnt"},
        {"login", mitLogin.port(), {}, "Die Anmeldung am Mailserver 127.0.0.1:"},
        {"certificate",
         mitTls.port(),
         {"--sicherheit", "starttls"},
         "Das Zertifikat des Mailservers"},
        {"time-out", stumm.port(), {}, "hat nicht innerhalb von 2 Sekunden geantwortet"},
    };
    // The cases share one database. A mark left by one would make the next run skip the recipient
    // and hide its failure, so the count is checked after each case.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_NO_FATAL_FAILURE(einstellen(f.port));
        const CliLauf l = starten(QStringList{"erinnern"} + f.extra);
        // 1 means that the sending failed; a wrong call gives 2, as the last test shows.
        EXPECT_EQ(l.rc, 1) << l.aus.toStdString() << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.contains(QString::fromUtf8(f.meldung))) << l.fehler.toStdString();
        ohnePasswort(l);
        EXPECT_EQ(gesendetVermerkt(), 0);
    }
    EXPECT_TRUE(mitLogin.mails().empty());
    EXPECT_TRUE(mitTls.mails().empty());
}

TEST_F(ErinnernCli, AMessageThatFailsIsTheOnlyOneLeftUnmarkedAndGoesOutAtTheNextRun) {
    // The last argument is the recipient address that this server turns down.
    Testmailserver streng(Testmailserver::Tls::Keine, "", "", "b@firma.example");
    Testmailserver offen;
    ASSERT_TRUE(streng.ok()) << streng.fehler().toStdString();
    ASSERT_TRUE(offen.ok()) << offen.fehler().toStdString();
    // The runs differ only in the port, so the second one faces the same two recipients and has to
    // tell them apart by the marks.
    const auto aufruf = [](int port) {
        return QStringList{"erinnern",
                           "--server",
                           "127.0.0.1",
                           "--port",
                           QString::number(port),
                           "--sicherheit",
                           "keine",
                           "--von",
                           "fuhrpark@firma.example",
                           "--an",
                           "a@firma.example",
                           "--an",
                           "b@firma.example"};
    };
    const CliLauf l = starten(aufruf(streng.port()));
    EXPECT_EQ(l.rc, 1);
    EXPECT_TRUE(l.fehler.contains("hat die Empfängeradresse abgelehnt")) << l.fehler.toStdString();
    ASSERT_EQ(streng.mails().size(), 1u);
    EXPECT_EQ(streng.mails()[0].empfaenger, QStringList({"a@firma.example"}));
    // LIST joins all marked addresses, so this one comparison shows both that a is marked and that
    // b is not.
    EXPECT_EQ(
        fb::queryValue(db.privat(), "SELECT LIST(EMPFAENGER) FROM ERINNERUNG_VERSAND").toString(),
        "a@firma.example");
    // The next run sends only what is still missing.
    const CliLauf wieder = starten(aufruf(offen.port()));
    EXPECT_EQ(wieder.rc, 0) << wieder.fehler.toStdString();
    // offen is a fresh server, so its single mail is the one for b; a is not served twice.
    ASSERT_EQ(offen.mails().size(), 1u);
    EXPECT_EQ(offen.mails()[0].empfaenger, QStringList({"b@firma.example"}));
    EXPECT_EQ(gesendetVermerkt(), 2);
}

TEST_F(ErinnernCli, WrongCallsAndAReadableSettingsFileAreReported) {
    const CliLauf ohneServer = starten({"erinnern"});
    EXPECT_EQ(ohneServer.rc, 2);
    EXPECT_TRUE(ohneServer.fehler.contains("Kein Mailserver eingestellt"))
        << ohneServer.fehler.toStdString();
    // The server name x need not exist: the address without an @ already ends the run as a wrong
    // call, with 2 and not the 1 of a failed sending.
    const CliLauf falsch = starten({"erinnern", "--server", "x", "--von", "fuhrpark@firma.example",
                                    "--an", "niemand", "--sicherheit", "keine"});
    EXPECT_EQ(falsch.rc, 2);
    EXPECT_TRUE(falsch.fehler.contains("Die Empfängeradresse ist ungültig: niemand"));
    const CliLauf art = starten({"erinnern", "--sicherheit", "tls"});
    EXPECT_EQ(art.rc, 2);

    // Nothing has to listen on port 1, since the trial run below succeeds without sending.
    ASSERT_NO_FATAL_FAILURE(einstellen(1));
    // ReadOther is the bit that matters: it lets other users read the file that holds the
    // password.
    ASSERT_TRUE(QFile::setPermissions(ErinnerungsdateiPfad(db.oeffentlich()),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadOther));
    // The warning goes to stderr and does not turn the run into a failure; "info" below prints it
    // on stdout instead.
    const CliLauf probe = starten({"erinnern", "--probelauf"});
    EXPECT_EQ(probe.rc, 0) << probe.fehler.toStdString();
    EXPECT_TRUE(probe.fehler.contains("mit dem E-Mail-Passwort ist für andere Benutzer lesbar"))
        << probe.fehler.toStdString();
    ohnePasswort(probe);
    // As for Datenbank.ini, "info" shows the warning too.
    const CliLauf info = starten({"info"});
    EXPECT_TRUE(info.aus.contains("mit dem E-Mail-Passwort ist für andere Benutzer lesbar"))
        << info.aus.toStdString();
}

} // namespace
