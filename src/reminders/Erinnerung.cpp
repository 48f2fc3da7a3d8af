/*
 * Puts together reminder mails about due dates and sends them. ErinnerungenZusammenstellen reads
 * the due entries once, gives the fixed recipients the whole list and, if switched on, gives
 * drivers their own part; ErinnerungstextBauen writes subject, plain text and HTML for both kinds.
 * ErinnerungenSenden then works through the finished messages and records each success in the send
 * log. That log is asked when a message is built and again just before sending, so an address
 * already served that day is skipped.
 */
#include "reminders/Erinnerung.h"

#include "base/Format.h"
#include "reminders/Kalenderexport.h"
#include "reminders/Mailnachricht.h"
#include "reminders/Mailversand.h"
#include "reminders/Versandprotokoll.h"

#include <QHash>
#include <QSet>

namespace {

// One entry as a line of the plain text. Optional parts bring their own separators, so a missing
// one leaves no stray punctuation behind.
QString zeile(const Faelligkeit& f) {
    QString z = FaelligkeitTitel(f);
    if (f.art == Faelligkeitsart::Fahrzeug && !f.info.trimmed().isEmpty())
        z += QStringLiteral(" (") + f.info.trimmed() + QLatin1Char(')');
    z += QStringLiteral(": ") + f.wert;
    if (f.quelle == Faelligkeitsquelle::Kmtermin)
        z += QStringLiteral(" km");
    z += QStringLiteral(" – ") + FaelligkeitRestText(f);
    if (f.prognose)
        z += QStringLiteral(", voraussichtlich am ") + KurzesDatum(*f.prognose);
    // The time is only shown together with a workshop date; on its own it is dropped. htmlZeile
    // keeps to the same rule.
    if (!f.werkstatttermin.trimmed().isEmpty()) {
        z += QStringLiteral(", Werkstatttermin ") + f.werkstatttermin.trimmed();
        if (!f.werkstattUhrzeit.trimmed().isEmpty())
            z += QLatin1Char(' ') + f.werkstattUhrzeit.trimmed();
    }
    return z;
}

// The same facts as zeile, spread over the five columns of the table head in ErinnerungstextBauen;
// a new column has to be added in both places.
QString htmlZeile(const Faelligkeit& f) {
    const QString wer =
        f.art == Faelligkeitsart::Fahrer
            ? FahrerAnzeigename(f.fahrer, f.fahrerVorname)
            : f.kennzeichen + (f.info.trimmed().isEmpty()
                                   ? QString()
                                   : QStringLiteral(" (") + f.info.trimmed() + QLatin1Char(')'));
    QString werkstatt = f.werkstatttermin.trimmed();
    if (!werkstatt.isEmpty() && !f.werkstattUhrzeit.trimmed().isEmpty())
        werkstatt += QLatin1Char(' ') + f.werkstattUhrzeit.trimmed();
    QString stand = FaelligkeitRestText(f);
    if (f.prognose)
        stand += QStringLiteral(", voraussichtlich am ") + KurzesDatum(*f.prognose);
    const QString farbe = f.ueberfaellig ? QStringLiteral(" style=\"color:#b00000\"") : QString();
    // The cell texts are escaped after they have been put together, while farbe is markup and must
    // not be. The one arg call with several strings replaces the markers in a single pass, so a
    // "%2" inside a value stays as it is.
    return QStringLiteral("<tr%1><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
        .arg(farbe, wer.toHtmlEscaped(), f.termin.toHtmlEscaped(),
             (f.wert +
              (f.quelle == Faelligkeitsquelle::Kmtermin ? QStringLiteral(" km") : QString()))
                 .toHtmlEscaped(),
             stand.toHtmlEscaped(), werkstatt.toHtmlEscaped());
}

// The vehicles a driver drives: those whose driver field names them, as
// "Name", "Name, Vorname" or "Vorname Name".
bool faehrt(const QString& fahrername, const QString& name, const QString& vorname) {
    // Both sides are compared in lower case with runs of spaces reduced, so "Braun,  Stefan"
    // equals "braun, stefan".
    const QString f = fahrername.simplified().toLower();
    const QString n = name.simplified().toLower();
    const QString v = vorname.simplified().toLower();
    // Without this check a vehicle with no driver would match a driver with no name.
    if (f.isEmpty() || n.isEmpty())
        return false;
    // The surname alone is enough, so a vehicle that names only "Braun" belongs to every driver
    // called Braun. With "Stefan" as first name, "Braun, Stefan", "Braun,Stefan" and "Stefan
    // Braun" match too.
    return f == n ||
           (!v.isEmpty() && (f == n + QStringLiteral(", ") + v ||
                             f == n + QStringLiteral(",") + v || f == v + QLatin1Char(' ') + n));
}

} // namespace

// Fills the counts, the subject and both text forms. Recipient, calendar and the sent mark are
// left to the caller, and since both texts announce Termine.ics, the caller has to supply the
// calendar.
void ErinnerungstextBauen(Erinnerungsnachricht& n, const std::vector<Faelligkeit>& eintraege,
                          const QDate& heute, const QDate& bis, const QString& anrede) {
    n.anzahl = static_cast<int>(eintraege.size());
    n.ueberfaellig = 0;
    for (const Faelligkeit& f : eintraege)
        n.ueberfaellig += f.ueberfaellig ? 1 : 0;
    // Three entries with one overdue give "TEVANO Fuhrpark 2: 3 fällige Termine, davon 1
    // überfällig", followed by the date in brackets; a single entry takes the singular.
    n.betreff = QStringLiteral("TEVANO Fuhrpark 2: %1 %2")
                    .arg(n.anzahl)
                    .arg(n.anzahl == 1 ? QStringLiteral("fälliger Termin")
                                       : QStringLiteral("fällige Termine"));
    if (n.ueberfaellig > 0)
        n.betreff += QStringLiteral(", davon %1 überfällig").arg(n.ueberfaellig);
    n.betreff += QStringLiteral(" (") + KurzesDatum(heute) + QLatin1Char(')');

    QStringList t;
    t << anrede << QString()
      << QStringLiteral("bis zum %1 sind diese Termine fällig:").arg(KurzesDatum(bis)) << QString();
    for (const Faelligkeit& f : eintraege)
        t << (f.ueberfaellig ? QStringLiteral("! ") : QStringLiteral("- ")) + zeile(f);
    // The two dashes with a trailing space are the usual signature mark of mail programs, so the
    // space has to stay.
    t << QString()
      << QStringLiteral("Im Anhang stehen diese Termine als Kalenderdatei (Termine.ics).")
      << QString() << QStringLiteral("-- ") << QStringLiteral("TEVANO Fuhrpark 2");
    n.text = t.join(QLatin1Char('\n')) + QLatin1Char('\n');

    QString h = QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\"><head><meta "
                               "charset=\"utf-8\"><title>%1</title></head><body>\n")
                    .arg(n.betreff.toHtmlEscaped());
    h += QStringLiteral("<p>%1</p>\n<p>bis zum %2 sind diese Termine fällig:</p>\n")
             .arg(anrede.toHtmlEscaped(), KurzesDatum(bis));
    h += QStringLiteral("<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\">\n"
                        "<tr><th>Fahrzeug/Fahrer</th><th>Termin</th><th>Fällig</th>"
                        "<th>Stand</th><th>Werkstatttermin</th></tr>\n");
    for (const Faelligkeit& f : eintraege)
        h += htmlZeile(f);
    h += QStringLiteral("</table>\n<p>Im Anhang stehen diese Termine als Kalenderdatei "
                        "(Termine.ics).</p>\n<p>-- <br>TEVANO Fuhrpark 2</p>\n</body></html>\n");
    n.html = h;
}

std::vector<Erinnerungsnachricht> ErinnerungenZusammenstellen(fb::Connection& haupt,
                                                              fb::Connection& privat,
                                                              const Erinnerungseinstellungen& e,
                                                              const Faelligkeitsvorgaben& vorgaben,
                                                              Dialogdienst& dialoge) {
    Faelligkeitsvorgaben v = vorgaben;
    // The horizon of the reminder settings replaces the one passed in, so the entries read and the
    // date named in the mail rest on the same number of days.
    v.tage = e.tage;
    const Faelligkeitsliste liste = FaelligkeitenLesen(haupt, privat, v, dialoge);
    // Counted from the list's own date, not from a second look at the clock: 1 March and 14 days
    // give 15 March.
    const QDate bis = liste.heute.addDays(e.tage);
    const QString installation = KalenderInstallation(haupt);
    const Vorwarnzeiten w = VorwarnzeitenLesen(haupt, privat);

    std::vector<Erinnerungsnachricht> aus;
    QSet<QString> schon;
    // Adds at most one message per address, ignoring case. The first caller wins, so a driver who
    // is also a fixed recipient gets the whole list and no second mail. An empty part returns
    // before the address is noted, which leaves it free for another driver sharing it.
    const auto hinzu = [&](const QString& an, bool fahrer, const std::vector<Faelligkeit>& teil,
                           const QString& anrede) {
        const QString schluessel = an.trimmed().toLower();
        if (teil.empty() || schluessel.isEmpty() || schon.contains(schluessel))
            return;
        schon.insert(schluessel);
        Erinnerungsnachricht n;
        n.empfaenger = an.trimmed();
        n.fahrer = fahrer;
        ErinnerungstextBauen(n, teil, liste.heute, bis, anrede);
        n.kalender =
            KalenderText(FaelligkeitenAlsEintraege(teil, installation, w.tage, w.fahrerTage));
        // A message already sent today still goes into the result, only marked; ErinnerungenSenden
        // does the skipping.
        n.heuteGesendet = HeuteGesendet(privat, n.empfaenger, liste.heute);
        aus.push_back(std::move(n));
    };
    for (const QString& an : e.empfaenger)
        hinzu(an, false, liste.eintraege, QStringLiteral("Guten Tag,"));
    if (!e.fahrerBenachrichtigen)
        return aus;

    // Which driver field each vehicle names.
    QHash<QString, QString> fahrerDesFahrzeugs;
    {
        // The block ends this transaction and its statement before the drivers are read.
        fb::Transaction t(haupt, {.readOnly = true});
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT KENNZEICHEN, FAHRERNAME FROM STAMMDATEN WHERE "
                                       "FAHRERNAME IS NOT NULL AND FAHRERNAME <> ''"));
        fb::ResultSet rs = s.query();
        while (rs.next())
            fahrerDesFahrzeugs.insert(rs.value(0).toString().trimmed(), rs.value(1).toString());
    }
    // The order by name also decides which of two drivers sharing an address is served: the first
    // one with due entries.
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t,
                    QStringLiteral("SELECT NUMMER, NAME, VORNAME, EMAIL FROM FAHRER WHERE EMAIL "
                                   "IS NOT NULL AND EMAIL <> '' ORDER BY NAME"));
    fb::ResultSet rs = s.query();
    while (rs.next()) {
        const qint64 nummer = rs.value(0).toInt64();
        const QString name = rs.value(1).toString().trimmed();
        const QString vorname = rs.value(2).toString().trimmed();
        const QString an = rs.value(3).toString().trimmed();
        // Drivers whose address fails the check are passed over without a message.
        if (!AdresseGueltig(an))
            continue;
        std::vector<Faelligkeit> teil;
        for (const Faelligkeit& f : liste.eintraege) {
            // Driver entries are matched by number, vehicle entries through the name in the
            // vehicle's driver field. A plate missing from the hash yields an empty name, which
            // faehrt turns down.
            if (f.art == Faelligkeitsart::Fahrer
                    ? f.fahrerNummer == nummer
                    : faehrt(fahrerDesFahrzeugs.value(f.kennzeichen), name, vorname))
                teil.push_back(f);
        }
        // "Braun, Stefan" or "Braun" with "Stefan": "Guten Tag Stefan Braun,".
        const QString nachname = name.section(QLatin1Char(','), 0, 0).trimmed();
        // Without a first name the name is used whole, including any part after a comma.
        const QString anrede =
            QStringLiteral("Guten Tag %1,")
                .arg(vorname.isEmpty() ? name : vorname + QLatin1Char(' ') + nachname);
        hinzu(an, true, teil, anrede);
    }
    return aus;
}

// Sends one message after another and stops at the first error; the counts up to then stay in the
// result. The marks are written back into nachrichten, and meldung must hold a callable function.
Versandergebnis ErinnerungenSenden(fb::Connection& privat, const Mailzugang& zugang,
                                   std::vector<Erinnerungsnachricht>& nachrichten,
                                   const QDateTime& jetzt,
                                   const std::function<void(const QString&)>& meldung) {
    Versandergebnis r;
    for (Erinnerungsnachricht& n : nachrichten) {
        // Asked again right before sending: another run may have sent it
        // since the list was made.
        if (n.heuteGesendet || HeuteGesendet(privat, n.empfaenger, jetzt.date())) {
            // Marked here too, as the log may have an entry that was not there when the list was
            // made.
            n.heuteGesendet = true;
            ++r.uebersprungen;
            meldung(QStringLiteral("%1: heute bereits gesendet, übersprungen").arg(n.empfaenger));
            continue;
        }
        Mailnachricht m;
        m.absender = zugang.absender;
        m.empfaenger = {n.empfaenger};
        m.betreff = n.betreff;
        m.text = n.text;
        m.html = n.html;
        m.kalender = n.kalender;
        m.datum = jetzt;
        QString fehler;
        // A failed message is not logged, so it and those after it remain due for the next run.
        if (!MailSenden(zugang, {n.empfaenger}, MailnachrichtText(m), &fehler)) {
            r.fehler = fehler;
            return r;
        }
        try {
            // Logged only after the mail has gone out, because an earlier entry would suppress the
            // reminder if sending failed. An error here ends the run with a text saying that the
            // mail was sent; the message is neither marked nor counted.
            GesendetEintragen(privat, n.empfaenger, jetzt.date(), jetzt, n.betreff);
        } catch (const fb::Error& e) {
            r.fehler = QStringLiteral("Die E-Mail an %1 wurde gesendet, aber nicht im "
                                      "Versandprotokoll vermerkt: %2")
                           .arg(n.empfaenger, e.text());
            return r;
        }
        n.heuteGesendet = true;
        ++r.gesendet;
        meldung(QStringLiteral("%1: gesendet (%2)").arg(n.empfaenger, n.betreff));
    }
    return r;
}
