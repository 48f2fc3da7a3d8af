// fuhrpark-cli kalender and erinnern: the due dates and bookings as a
// calendar file that calendar programs subscribe to, and the list of what
// is due by e-mail, for a daily job.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Format.h"
#include "data/Arbeitsplatzrechte.h"
#include "data/Verbindungen.h"
#include "reminders/Erinnerung.h"
#include "reminders/Kalenderexport.h"

namespace {

// Returns an exit code only for a bad value. Both a missing option and an accepted one give
// nullopt, and without the option *tage is left alone, so the caller's preset stands. 0 and 3650
// are accepted, -1 and 3651 are refused.
std::optional<int> tageLesen(const Argumente& a, const char* befehl, int* tage) {
    const auto t = a.wert(QStringLiteral("tage"));
    if (!t)
        return std::nullopt;
    const auto n = GanzzahlAusText(*t);
    if (!n || *n < 0 || *n > 3650)
        return falscherAufruf(
            befehl,
            QStringLiteral("Die Tage müssen eine ganze Zahl von 0 bis 3650 sein: %1").arg(*t));
    *tage = static_cast<int>(*n);
    return std::nullopt;
}

// A part asked for by name needs its right; without one it is refused.
std::optional<int> teilVerweigert(bool verlangt, bool erlaubt, Recht recht) {
    // A part that was not asked for by name passes even without the right; the caller then has to
    // leave it out by itself.
    if (!verlangt || erlaubt)
        return std::nullopt;
    const Rechtsangabe& a = RechtAngabe(recht);
    fehler() << a.verweigerung << " (" << a.spalte << ").\n";
    // Code 2 sets a missing right apart from the 1 that the commands here return for connection
    // and database errors.
    fehler().flush();
    return 2;
}

// "--an" may be given several times; the shared parser keeps one value.
QStringList wiederholteOption(QStringList& args, const QString& name) {
    QStringList werte;
    // Takes each pair of name and value out of args. After a removal i stays, because the next
    // argument has moved to that place: from "--an", "x", "--tage", "7" the first two go and i = 0
    // now points at "--tage". A name at the very end has no value, so the loop leaves it in args
    // for the parser.
    for (int i = 0; i + 1 < args.size();) {
        if (args[i] == name) {
            werte << args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    return werte;
}

} // namespace

// Checks the arguments before connecting and the rights before collecting, and writes the file
// last, so a refused call leaves the calendar file as it was.
int befehlKalender(const QStringList& args) {
    Argumente a(
        args, {QStringLiteral("ics"), QStringLiteral("tage")},
        {QStringLiteral("fahrzeuge"), QStringLiteral("fahrer"), QStringLiteral("buchungen")});
    if (!a.ok())
        return falscherAufruf("kalender", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "kalender", QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));
    const auto datei = a.wert(QStringLiteral("ics"));
    if (!datei || datei->isEmpty())
        return falscherAufruf("kalender", QStringLiteral("Die Kalenderdatei fehlt (--ics DATEI)."));
    Kalenderinhalt inhalt;
    // Goes straight into the content description, whose own preset applies when --tage is missing.
    if (const auto rc = tageLesen(a, "kalender", &inhalt.tage))
        return *rc;
    const bool fahrzeuge = a.schalter(QStringLiteral("fahrzeuge"));
    const bool fahrer = a.schalter(QStringLiteral("fahrer"));
    const bool buchungen = a.schalter(QStringLiteral("buchungen"));
    // No part named means all parts, which is treated differently from naming all three: see the
    // rights below.
    const bool alle = !fahrzeuge && !fahrer && !buchungen;

    auto v = cliVerbinden();
    if (!v)
        return 1;
    if (const auto rc = rechteFehlen(v->privat, "kalender"))
        return *rc;
    KonsolenDialogdienst dialoge;
    try {
        // Read inside the try block, since reading the rights is itself a database access that can
        // fail.
        const Arbeitsplatzrechte r = ArbeitsplatzrechteLesen(v->privat);
        if (const auto rc =
                teilVerweigert(fahrzeuge, r.TermineSehen, &Arbeitsplatzrechte::TermineSehen))
            return *rc;
        if (const auto rc = teilVerweigert(fahrer, r.FahrerstammdatenSehen,
                                           &Arbeitsplatzrechte::FahrerstammdatenSehen))
            return *rc;
        if (const auto rc =
                teilVerweigert(buchungen, r.DispoSehen, &Arbeitsplatzrechte::DispoSehen))
            return *rc;
        // Without a choice everything the workstation may see.
        inhalt.fahrzeuge = (alle || fahrzeuge) && r.TermineSehen;
        // Example: without any switch and without the right to see driver data, alle is true but
        // fahrer becomes false, so the drivers are silently left out. With --fahrer the same
        // workstation has already been turned away above with 2.
        inhalt.fahrer = (alle || fahrer) && r.FahrerstammdatenSehen;
        inhalt.buchungen = (alle || buchungen) && r.DispoSehen;
        const std::vector<Kalendereintrag> eintraege =
            KalenderZusammenstellen(v->haupt, v->privat, inhalt, dialoge);
        QString meldung;
        // A file that cannot be written is reported by return value and message, not by fb::Error,
        // so it needs its own branch.
        if (!KalenderdateiSchreiben(*datei, eintraege, &meldung)) {
            fehler() << meldung << "\n";
            return 1;
        }
        aus() << "Kalender geschrieben: " << *datei << " (" << eintraege.size()
              << (eintraege.size() == 1 ? " Termin" : " Termine") << ")\n";
    } catch (const fb::Error& e) {
        fehler() << "Der Kalender konnte nicht erstellt werden: " << datenbankfehler(e) << "\n";
        return 1;
    }
    return 0;
}

// Settings come in layers: first the stored ones, then the options of this call over them, then
// the checks on the merged result. Only when that holds does the command connect, collect the
// messages and either show or send them.
int befehlErinnern(const QStringList& argumente) {
    QStringList args = argumente;
    // Has to run before the parser is built: "--an" is not among the options given to it, and it
    // works on a copy because args is changed.
    const QStringList an = wiederholteOption(args, QStringLiteral("--an"));
    Argumente a(args,
                {QStringLiteral("tage"), QStringLiteral("server"), QStringLiteral("port"),
                 QStringLiteral("sicherheit"), QStringLiteral("von")},
                {QStringLiteral("probelauf")});
    if (!a.ok())
        return falscherAufruf("erinnern", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "erinnern", QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));
    const QString oeffentlich = Startorte{}.oeffentlich;
    Erinnerungseinstellungen e;
    QString meldung;
    if (!ErinnerungseinstellungenLesen(oeffentlich, &e, &meldung)) {
        fehler() << meldung << "\n";
        return 1;
    }
    // Goes to the error output and does not stop the run.
    if (const QString w = ErinnerungsdateiWarnung(oeffentlich); !w.isEmpty())
        fehler() << "Warnung: " << w << "\n";
    // Must follow the reading of the settings, which would otherwise overwrite the value from the
    // command line.
    if (const auto rc = tageLesen(a, "erinnern", &e.tage))
        return *rc;
    // A reference, so the options below change e itself.
    Mailzugang& z = e.zugang;
    if (const auto s = a.wert(QStringLiteral("server")))
        z.server = s->trimmed();
    if (const auto p = a.wert(QStringLiteral("port"))) {
        const auto n = GanzzahlAusText(*p);
        if (!n || *n < 1 || *n > 65535)
            return falscherAufruf(
                "erinnern",
                QStringLiteral("Der Port muss zwischen 1 und 65535 liegen: %1").arg(*p));
        z.port = static_cast<int>(*n);
    }
    if (const auto s = a.wert(QStringLiteral("sicherheit"))) {
        const auto art = MailsicherheitAusName(*s);
        if (!art)
            return falscherAufruf(
                "erinnern",
                QStringLiteral("Die Sicherheit ist keine, starttls oder smtps: %1").arg(*s));
        z.sicherheit = *art;
    }
    if (const auto s = a.wert(QStringLiteral("von")))
        z.absender = s->trimmed();
    // Addresses from the command line replace the stored recipients; they are not added to them.
    if (!an.isEmpty())
        e.empfaenger = an;
    const bool probelauf = a.schalter(QStringLiteral("probelauf"));
    // Checked only after merging, so it does not matter whether a value came from the settings or
    // from an option.
    if (z.server.isEmpty())
        return falscherAufruf("erinnern",
                              QStringLiteral("Kein Mailserver eingestellt: --server HOST oder die "
                                             "Einstellungen, Seite \"E-Mail-Erinnerung\"."));
    if (!AdresseGueltig(z.absender))
        return falscherAufruf(
            "erinnern",
            z.absender.isEmpty()
                ? QStringLiteral("Kein Absender eingestellt: --von ADRESSE oder "
                                 "die Einstellungen, Seite \"E-Mail-Erinnerung\".")
                : QStringLiteral("Die Absenderadresse ist ungültig: %1").arg(z.absender));
    for (const QString& adresse : e.empfaenger)
        if (!AdresseGueltig(adresse))
            return falscherAufruf(
                "erinnern", QStringLiteral("Die Empfängeradresse ist ungültig: %1").arg(adresse));
    // An empty recipient list is enough when the drivers are notified, since messages can then
    // still go to them.
    if (e.empfaenger.isEmpty() && !e.fahrerBenachrichtigen)
        return falscherAufruf("erinnern",
                              QStringLiteral("Kein Empfänger eingestellt: --an ADRESSE oder die "
                                             "Einstellungen, Seite \"E-Mail-Erinnerung\"."));

    auto v = cliVerbinden();
    if (!v)
        return 1;
    if (const auto rc = rechteFehlen(v->privat, "erinnern"))
        return *rc;
    KonsolenDialogdienst dialoge;
    std::vector<Erinnerungsnachricht> nachrichten;
    try {
        // The workstation's rights decide which due dates are looked for, so the mail is bound by
        // them too.
        const Faelligkeitsvorgaben vorgaben =
            FaelligkeitsvorgabenFuerRechte(ArbeitsplatzrechteLesen(v->privat));
        nachrichten = ErinnerungenZusammenstellen(v->haupt, v->privat, e, vorgaben, dialoge);
    } catch (const fb::Error& f) {
        fehler() << "Die Erinnerung konnte nicht zusammengestellt werden: " << datenbankfehler(f)
                 << "\n";
        return 1;
    }
    // Nothing due is a success, so a daily job does not report an error on quiet days.
    if (nachrichten.empty()) {
        aus() << "Nichts fällig - keine E-Mail gesendet.\n";
        return 0;
    }
    // The trial run takes the same path up to here, including the check of the settings and the
    // collecting; only the sending is left out. Messages already sent today are still listed, with
    // a note.
    if (probelauf) {
        aus() << "Probelauf - es wird nichts gesendet.\n";
        for (const Erinnerungsnachricht& n : nachrichten) {
            aus() << "An: " << n.empfaenger << (n.fahrer ? " (Fahrer)" : "") << "\n"
                  << "Betreff: " << n.betreff << "\n";
            if (n.heuteGesendet)
                aus() << "(heute bereits gesendet - würde übersprungen)\n";
            aus() << n.text << "\n";
        }
        return 0;
    }
    try {
        // Reports its progress line by line through the callback. A sending error comes back in
        // the result, while fb::Error is left for the database side, hence the two ways to end
        // with 1.
        const Versandergebnis r =
            ErinnerungenSenden(v->privat, z, nachrichten, QDateTime::currentDateTime(),
                               [](const QString& zeile) { aus() << zeile << "\n"; });
        // Puts the progress lines out before an error text follows on the other stream.
        aus().flush();
        if (!r.fehler.isEmpty()) {
            fehler() << r.fehler << "\n";
            return 1;
        }
    } catch (const fb::Error& f) {
        fehler() << "Das Versandprotokoll konnte nicht gelesen werden: " << datenbankfehler(f)
                 << "\n";
        return 1;
    }
    return 0;
}
