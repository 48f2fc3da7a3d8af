/*
 * Shared ground of the console commands: the two output streams, the connection, the check of
 * rights, the parsing of arguments and the progress line. A command usually parses with Argumente,
 * checks the values, connects and then asks for its rights. The helpers that return an optional
 * exit code follow one convention: empty means carry on, a number means the message has been
 * printed and the command returns that number. Messages and progress share stderr, so stdout
 * carries just the results.
 */
#include "cli/CliGemeinsam.h"

#include "base/Fehlertexte.h"
#include "cli/Befehle.h"

#include "base/Format.h"
#include "data/Fahrzeugliste.h"
#include "data/Textlaenge.h"
#include "reports/Rechtebedarf.h"

#include <QRegularExpression>

#include <QMap>

#include <cstdio>
#include <limits>
#ifdef Q_OS_WIN
#include <io.h>
// Windows has these functions under names with an underscore; the mapping lets the progress class
// use one spelling on both platforms.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

// One stream for the whole process, created on the first call. It buffers, so text may appear late
// until someone flushes it.
QTextStream& aus() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& fehler() {
    static QTextStream s(stderr);
    return s;
}

std::optional<Datenbankverbindungen> cliVerbinden() {
    StartFehler f;
    auto v = VerbindungenHerstellen(Startorte{}, &f);
    if (!v) {
        fehler() << f.meldung << "\n";
        // The cause may contain line breaks; simplified() turns each run of white space into one
        // space and keeps it on one line.
        if (!f.ursache.isEmpty())
            fehler() << "  (" << f.ursache.simplified() << ")\n";
        fehler().flush();
    }
    return v;
}

std::optional<int> rechteFehlen(fb::Connection& privat, const char* befehl, const QString& wahl) {
    const Rechtebedarf* bedarf = RechtebedarfSuchen(QString::fromUtf8(befehl), wahl);
    // Every command and choice has its row; a missing one is a slip the
    // rights test finds.
    if (!bedarf)
        qFatal("fuhrpark-cli: no rights for '%s %s'", befehl, qPrintable(wahl));
    // A command that needs no right returns before the database is read.
    if (bedarf->rechte.empty())
        return std::nullopt;
    Arbeitsplatzrechte rechte;
    try {
        rechte = ArbeitsplatzrechteLesen(privat);
    } catch (const fb::Error& e) {
        fehler() << "Die Rechte des Arbeitsplatzes konnten nicht gelesen werden: "
                 << Datenbankfehlertext(e) << "\n";
        fehler().flush();
        // Rights that cannot be read refuse the command with 1; they never count as granted.
        return 1;
    }
    if (bedarf->jeTeil) {
        // A Recht is a pointer to a member of Arbeitsplatzrechte, so .* reads that flag from the
        // rights just loaded. One granted right is enough here, and only if all are missing does
        // the next loop print each message.
        for (const Recht recht : bedarf->rechte)
            if (rechte.*recht)
                return std::nullopt;
        for (const Recht recht : bedarf->rechte) {
            const Rechtsangabe& a = RechtAngabe(recht);
            fehler() << a.verweigerung << " (" << a.spalte << ").\n";
        }
        fehler().flush();
        return 2;
    }
    // Here every right is required. The first missing one ends the check, so two missing rights
    // still give one message.
    for (const Recht recht : bedarf->rechte) {
        if (rechte.*recht)
            continue;
        const Rechtsangabe& a = RechtAngabe(recht);
        fehler() << a.verweigerung << " (" << a.spalte << ").\n";
        fehler().flush();
        return 2;
    }
    return std::nullopt;
}

std::optional<int> textZuLang(const char* befehl, fb::Connection& c, const QString& tabelle,
                              const QString& spalte, const QString& text, const QString& feld) {
    const QString meldung = TextlaengePruefen(c, tabelle, spalte, text, feld);
    if (meldung.isEmpty())
        return std::nullopt;
    return falscherAufruf(befehl, meldung + QLatin1Char('.'));
}

std::optional<int> kennzeichenZuLang(const char* befehl, const QString& kennzeichen) {
    if (kennzeichen.size() <= kKennzeichenLaenge)
        return std::nullopt;
    return falscherAufruf(
        befehl, TextZuLangMeldung(QStringLiteral("Kennzeichen"), kKennzeichenLaenge) + '.');
}

// A missing option and a text that is no number get the same message. 2147483647 is the highest
// number accepted, 2147483648 is refused. *nummer is written only on success.
std::optional<int> fahrernummerLesen(const char* befehl, const std::optional<QString>& text,
                                     qint64* nummer) {
    const auto n = text ? GanzzahlAusText(*text) : std::nullopt;
    if (!n)
        return falscherAufruf(
            befehl, QStringLiteral("Die Fahrernummer (--fahrer) fehlt oder ist ungültig."));
    // FAHRER.NUMMER is an INTEGER.
    if (*n < 0 || *n > std::numeric_limits<qint32>::max())
        return falscherAufruf(befehl, QStringLiteral("Die Fahrernummer muss zwischen 0 und %1 "
                                                     "liegen: %2")
                                          .arg(std::numeric_limits<qint32>::max())
                                          .arg(*text));
    *nummer = *n;
    return std::nullopt;
}

QString datenbankfehler(const fb::Error& e) {
    return TextZuLangAusFehler(e).value_or(Datenbankfehlertext(e));
}

Antwort KonsolenDialogdienst::meldung(MeldungsArt art, const QString& text, Knoepfe knoepfe) {
    // Hinweise::Weglassen silences information messages only; warnings, errors and questions are
    // still printed.
    if (art != MeldungsArt::Information || hinweise_ == Hinweise::Zeigen) {
        // Indexed by the number of the MeldungsArt, so the order here must match the order of its
        // enumerators. The calls below need the leading :: because the dialog service has a member
        // named fehler as well.
        const char* const praefix[] = {"Hinweis: ", "Warnung: ", "Fehler: ", "Frage: "};
        // The catalogue breaks its lines with a carriage return.
        ::fehler() << praefix[static_cast<int>(art)]
                   << QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')) << "\n";
        ::fehler().flush();
    }
    // The answer depends on the buttons alone, even when the text was left out: Ok where there is
    // no choice, otherwise Abbrechen or Nein.
    switch (knoepfe) {
    case Knoepfe::Ok:
        return Antwort::Ok;
    case Knoepfe::OkAbbrechen:
        return Antwort::Abbrechen;
    case Knoepfe::JaNein:
    case Knoepfe::JaNeinAbbrechen:
        return Antwort::Nein;
    }
    return Antwort::Abbrechen;
}

// Stops at the first faulty option and keeps its message, which makes ok() false; what was parsed
// until then stays, so callers ask ok() before they use any value. Arguments that do not begin
// with "--" are collected in their order.
Argumente::Argumente(const QStringList& args, const QStringList& mitWert,
                     const QStringList& schalter) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            const QString name = a.mid(2);
            if (mitWert.contains(name)) {
                if (i + 1 >= args.size()) {
                    fehlerText_ = QStringLiteral("Zur Option %1 fehlt der Wert.").arg(a);
                    return;
                }
                // The next argument is taken as the value whatever it looks like, and ++i keeps
                // the loop from reading it again. A repeated option keeps its last value.
                werte_[name] = args[++i];
            } else if (schalter.contains(name)) {
                schalter_ << name;
            } else {
                fehlerText_ = QStringLiteral("Unbekannte Option: %1").arg(a);
                return;
            }
        } else {
            positionell_ << a;
        }
    }
}

std::optional<QString> Argumente::wert(const QString& name) const {
    auto it = werte_.find(name);
    if (it == werte_.end())
        return std::nullopt;
    return *it;
}

// The clock starts with the object, not with beginnen(), so time spent before the first step
// counts towards kErsteZeileMs.
KonsolenFortschritt::KonsolenFortschritt() : terminal_(isatty(fileno(stderr))) {
    erstellt_.start();
}

// Asked after 400 ms into a file it answers false; after 1200 ms it answers true and notes the
// delay, so that beginnen() lets the first line appear without another wait.
bool KonsolenFortschritt::maximumGebraucht() const {
    if (terminal_)
        return true;
    if (erstellt_.elapsed() < kErsteZeileMs)
        return false;
    spaetBegonnen_ = true;
    return true;
}

void KonsolenFortschritt::beginnen(int maximum, const QString& text) {
    // A maximum of 0 or less switches the display off, which also keeps setzen() from dividing by
    // zero.
    aktiv_ = maximum > 0;
    terminal_ = isatty(fileno(stderr));
    ersteZeileMs_ = spaetBegonnen_ ? 0 : kErsteZeileMs;
    spaetBegonnen_ = false;
    maximum_ = maximum;
    text_ = text;
    // No real percentage, so that even 0 % counts as a change.
    prozent_ = -1;
    ersteZeile_ = true;
    seitZeile_.start();
}

void KonsolenFortschritt::setzen(int position) {
    if (!aktiv_)
        return;
    // Widened before multiplying: position 30000000 times 100 would not fit into an int. The
    // division cuts off, so 1 of 3 shows 33.
    const int p = static_cast<int>(qint64(position) * 100 / maximum_);
    if (p == prozent_)
        return;
    if (!terminal_) {
        // The percentage is remembered only when its line is written. A value held back by the
        // interval can therefore still appear at a later call.
        if (seitZeile_.elapsed() < (ersteZeile_ ? ersteZeileMs_ : kZeilenabstandMs))
            return;
        ersteZeile_ = false;
        seitZeile_.restart();
        prozent_ = p;
        fehler() << text_ << ": " << p << " %\n";
        fehler().flush();
        return;
    }
    prozent_ = p;
    fehler() << "\r" << text_ << ": " << p << " %";
    fehler().flush();
}

void KonsolenFortschritt::beenden() {
    if (aktiv_ && terminal_) {
        // Blanks out the line: after the text come at most ": ", three digits and " %", seven
        // characters, so eight more than the text cover it.
        fehler() << "\r" << QString(text_.size() + 8, QLatin1Char(' ')) << "\r";
        fehler().flush();
    }
    aktiv_ = false;
}

std::optional<QDate> cliDatum(const QString& text) {
    // Checks the shape only. "31.02.2025" passes here, and DatumAusText has the last word.
    static const QRegularExpression muster(QStringLiteral(R"(^\d{2}\.\d{2}\.\d{4}$)"));
    if (!muster.match(text).hasMatch())
        return std::nullopt;
    return DatumAusText(text);
}

std::optional<Auswertungszeitraum> zeitraumLesen(const Argumente& a, QString* fehlertext) {
    const auto jahrText = a.wert(QStringLiteral("jahr"));
    if (!jahrText) {
        *fehlertext = QStringLiteral("Das Jahr (--jahr) fehlt.");
        return std::nullopt;
    }
    const auto jahr = GanzzahlAusText(*jahrText);
    if (!jahr || *jahr < 2000 || *jahr > 2030) {
        *fehlertext =
            QStringLiteral("Das Jahr muss zwischen 2000 und 2030 liegen: %1").arg(*jahrText);
        return std::nullopt;
    }
    const auto monatText = a.wert(QStringLiteral("monat"));
    // With --jahr 2024 alone the period is the whole year; with --monat 3 added it is March 2024.
    if (!monatText)
        return Auswertungszeitraum::ganzesJahr(static_cast<int>(*jahr));
    const auto monat = GanzzahlAusText(*monatText);
    if (!monat || *monat < 1 || *monat > 12) {
        *fehlertext = QStringLiteral("Der Monat muss zwischen 1 und 12 liegen: %1").arg(*monatText);
        return std::nullopt;
    }
    return Auswertungszeitraum::einMonat(static_cast<int>(*jahr), static_cast<int>(*monat));
}

std::optional<int> filterdateiLesen(const Argumente& a, std::optional<Filterdaten>* filter) {
    const auto datei = a.wert(QStringLiteral("filter"));
    if (!datei)
        return std::nullopt;
    QString text;
    *filter = FilterLaden(*datei, &text);
    // Also empty when no option was given, so the caller learns from *filter whether there is a
    // filter.
    if (*filter)
        return std::nullopt;
    // The catalogue breaks its lines with a carriage return.
    fehler() << text.replace(QLatin1Char('\r'), QLatin1Char('\n')) << "\n";
    return 2;
}

std::optional<int> fahrzeugfilterBauen(fb::Connection& haupt, const Filterdaten& filter,
                                       Filteranweisung* anweisung) {
    const auto spalten = FilterspaltenLesen(haupt, FahrzeuglistenAbfrage{}.sql);
    const auto [ergebnis, problem] =
        FilterAnweisungBauen(filter, spalten, QStringLiteral("KENNZEICHEN"));
    // The result is dereferenced only once it is clear that there is no problem; a refusal leaves
    // *anweisung unchanged.
    if (problem) {
        fehler() << problem->text << "\n";
        return 2;
    }
    *anweisung = *ergebnis;
    return std::nullopt;
}
