#pragma once

// What the commands of fuhrpark-cli share: output, argument parsing and the
// connection to the databases through the same start-up as the program.

#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "costs/Kostengrundlagen.h"
#include "data/Arbeitsplatzrechte.h"
#include "data/Verbindungen.h"
#include "search/Filter.h"

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

QTextStream& aus();    // stdout, UTF-8
QTextStream& fehler(); // stderr, UTF-8

// Start-up as the desktop program does it; on failure prints the start-up
// message (and the cause on a second line) and returns nothing.
std::optional<Datenbankverbindungen> cliVerbinden();

// A command needs the rights the table of reports/Rechtebedarf.h gives for
// it and its report, data choice or mode, as the windows do: without one the
// windows' message and the right's column go to stderr and the command ends
// with exit code 2 before it touches anything. Nothing when all are granted.
// Rights that guard parts of the output (Rechtebedarf::jeTeil) refuse only
// when every one is missing, with each one's message.
std::optional<int> rechteFehlen(fb::Connection& privat, const char* befehl,
                                const QString& wahl = {});

// A text argument that its column cannot hold: the message naming the field
// and its length, then the command's usage line; exit code 2. Nothing when
// it fits.
std::optional<int> textZuLang(const char* befehl, fb::Connection& c, const QString& tabelle,
                              const QString& spalte, const QString& text, const QString& feld);

// A plate on the command line longer than the plate column: the message
// naming the field and its length, then the command's usage line; exit code
// 2. Needs no connection, so a command checks it before it connects.
std::optional<int> kennzeichenZuLang(const char* befehl, const QString& kennzeichen);

// A driver number on the command line (--fahrer): a whole number the
// driver's column holds. Otherwise the message and the command's usage
// line, exit code 2.
std::optional<int> fahrernummerLesen(const char* befehl, const std::optional<QString>& text,
                                     qint64* nummer);

// Firebird's error as the user reads it: its own text, or a German one
// where Firebird's is only English about a text too long for its column.
QString datenbankfehler(const fb::Error& e);

// The dialog service of every command: the core's messages go to stderr
// behind their kind ("Hinweis: ", "Warnung: ", "Fehler: ", "Frage: "). No one
// is there to answer, so a question gets its cautious button; the core asks
// none anyway, the commands pass their flags as the answers.
class KonsolenDialogdienst : public Dialogdienst {
public:
    // A command that prints the core's summaries itself leaves out the
    // information messages, which would only repeat them on stderr.
    enum class Hinweise { Zeigen, Weglassen };
    explicit KonsolenDialogdienst(Hinweise hinweise = Hinweise::Zeigen) : hinweise_(hinweise) {}

    Antwort meldung(MeldungsArt art, const QString& text, Knoepfe knoepfe) override;
    // No one to pick a file or a colour: the dialogs count as cancelled.
    QString dateiOeffnen(const QString&, const QString&, const QString&) override { return {}; }
    QString dateiSpeichern(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> farbe(const QColor&) override { return std::nullopt; }

private:
    Hinweise hinweise_;
};

// A progress line on stderr. A terminal shows one line rewritten in place;
// into a file or a pipe it goes as whole lines so that a log stays
// readable: the first once the work has run kErsteZeileMs (none for work
// that ends sooner), then at most one every kZeilenabstandMs. The first
// comes early because a wait for a locked row is reported only after its
// first try failed, and a lock wait's tries may each take two seconds.
class KonsolenFortschritt : public Fortschritt {
public:
    static constexpr int kErsteZeileMs = 1000;
    static constexpr int kZeilenabstandMs = 3000;

    KonsolenFortschritt();
    void beginnen(int maximum, const QString& text) override;
    void setzen(int position) override;
    void beenden() override;
    // Into a file or a pipe nothing shows before kErsteZeileMs: work that
    // first has to count its steps need not count before then.
    bool maximumGebraucht() const override;

private:
    bool aktiv_ = false;
    bool terminal_ = false;
    QElapsedTimer erstellt_;
    // Work asked for the maximum only after kErsteZeileMs: its first line
    // is due at once.
    mutable bool spaetBegonnen_ = false;
    int ersteZeileMs_ = kErsteZeileMs;
    int maximum_ = 0;
    int prozent_ = -1;
    bool ersteZeile_ = true;
    QString text_;
    QElapsedTimer seitZeile_; // without a terminal: since the start or the last line
};

// A date on the command line: exactly TT.MM.JJJJ (the short forms the
// windows accept are not taken here).
std::optional<QDate> cliDatum(const QString& text);

// Simple option parsing: "--name wert" pairs and "--schalter" flags.
class Argumente {
public:
    Argumente(const QStringList& args, const QStringList& mitWert, const QStringList& schalter);
    bool ok() const { return fehlerText_.isEmpty(); }
    const QString& fehlerText() const { return fehlerText_; }
    std::optional<QString> wert(const QString& name) const;
    bool schalter(const QString& name) const { return schalter_.contains(name); }
    const QStringList& positionell() const { return positionell_; }

private:
    QMap<QString, QString> werte_;
    QStringList schalter_;
    QStringList positionell_;
    QString fehlerText_;
};

// The period from --jahr and --monat; an error text when they are unusable.
std::optional<Auswertungszeitraum> zeitraumLesen(const Argumente& a, QString* fehlertext);

// --filter DATEI: the saved filter file, read into *filter (left empty
// without the option). When it cannot be read: its message on stderr and
// exit code 2.
std::optional<int> filterdateiLesen(const Argumente& a, std::optional<Filterdaten>* filter);

// The vehicle list's statement for a filter, built as the search window
// builds it over the list's columns and sorted by plate. A refused filter:
// its message on stderr and exit code 2. Throws fb::Error.
std::optional<int> fahrzeugfilterBauen(fb::Connection& haupt, const Filterdaten& filter,
                                       Filteranweisung* anweisung);
