#pragma once

// The one way every report is previewed, printed or designed:
// ReportAusgeben(kind, destination, designer) picks the catalogue row and
// hands a job to ReportStarten, which reads the data through a fresh copy of
// the statement and its parameters, closes the query again in every case,
// declares the project's variables and passes the prepared job to the
// output service. The core shows nothing itself: the desktop program
// implements Berichtsausgabe with QPrintPreviewDialog, QPrintDialog +
// QPrinter and the designer window; the command line writes a PDF.

#include "reports/Berichtsdaten.h"
#include "reports/Berichtsdeklaration.h"
#include "reports/Berichtsdokument.h"
#include "reports/Berichtskatalog.h"
#include "reports/Berichtsprojekt.h"

#include <QString>

#include <functional>
#include <memory>

enum class Berichtsziel { Vorschau = 0, Drucker = 1 };
enum class Projekttyp { Liste = 0, Karte = 1, Etikett = 2 };

// What ReportStarten receives.
struct Berichtsauftrag {
    QString titel;
    QString projektdatei; // file name only
    Projekttyp typ = Projekttyp::Liste;
    Berichtsdatenbank datenbank = Berichtsdatenbank::Haupt;
    QString filtertext; // not used by the catalogue; rows are not filtered
    bool druckoptionenZeigen = true;
    bool designer = false;
    QString sql;
    Berichtsparameter parameter;
    Berichtsziel ziel = Berichtsziel::Vorschau;
};

// A prepared job: everything a preview, a printer or the designer needs,
// detached from the database (the rows are a copy).
struct Berichtsjob {
    Berichtsauftrag auftrag;
    Berichtsprojekt projekt;
    QString projektpfad;         // file it was read from (may be ":/berichte/...")
    QString speicherpfad;        // where the designer saves: the working folder
    Tabellendatenquelle daten;   // the rows of the job's query
    Berichtsvariablen variablen; // declared for the project
    QDate heute;
    // For the designer: why the project file could not be used; the
    // designer then shows this first. For a file that could not be read,
    // projekt is the delivered default, so that saving replaces the file.
    QString projektfehler;

    // Lays out the job's project (or another one, for the designer's live
    // preview) on its data and variables.
    Berichtsdokument setzen() const;
    Berichtsdokument setzen(const Berichtsprojekt& anderesProjekt) const;
};

// Implemented by the desktop program (reports/gui) and the command line.
class Berichtsausgabe {
public:
    virtual ~Berichtsausgabe() = default;
    // Preview (the preview prints too), printer with or without the print
    // dialog, or the designer on the job's project.
    virtual void vorschau(const Berichtsjob& job) = 0;
    virtual void drucken(const Berichtsjob& job, bool druckoptionenZeigen) = 0;
    virtual void designer(const Berichtsjob& job) = 0;
};

// For work without a screen: jobs are prepared and written to a file by the
// caller, nothing is shown.
class KeineBerichtsausgabe : public Berichtsausgabe {
public:
    void vorschau(const Berichtsjob&) override {}
    void drucken(const Berichtsjob&, bool) override {}
    void designer(const Berichtsjob&) override {}
};

// A job's data source for the kinds the caller provides: the statement and
// the current values of its parameters (the source query's, e.g. the due-date
// list in its current sort order). Empty sql: the catalogue's statement.
struct Berichtsquelle {
    QString sql;
    Berichtsparameter parameter;
};

class Berichtsdienst {
public:
    Berichtsdienst(fb::Connection& haupt, fb::Connection& privat, Berichtsausgabe& ausgabe,
                   Berichtsorte orte = {});

    // kind 1-10, destination 0 preview / 1 printer, designer = the settings'
    // "Druckdesigner aufrufen". angaben: filled by the caller at this moment.
    // Kinds 7-9 take the evaluated plate as the first parameter of quelle
    // (or pass quelle.parameter = {{"P1", plate}}). Throws fb::Error and
    // Berichtsfehler; callers decide whether to show or swallow them.
    void ReportAusgeben(int art, int ziel, bool designer, const Berichtsquelle& quelle,
                        const Berichtsangaben& angaben);

    // The worker: opens the print query on a fresh copy of statement and
    // parameters, copies its rows, closes it (also after errors), reads the
    // project, declares the variables and hands the job to the output.
    void ReportStarten(const Berichtsauftrag& auftrag, const Berichtsangaben& angaben);

    // The job ReportStarten would hand over, without handing it over (the
    // command line and tests).
    Berichtsjob jobVorbereiten(const Berichtsauftrag& auftrag, const Berichtsangaben& angaben);
    // The same with only the first row in job.daten (the job's current
    // record), for a PDF that pdfAusAbfrage writes straight from the query:
    // a long list is then never held whole.
    Berichtsjob jobOhneZeilenVorbereiten(const Berichtsauftrag& auftrag,
                                         const Berichtsangaben& angaben);
    // Writes the job's report as PDF page by page, reading its rows from the
    // job's statement as it goes; as berichtAlsPdf otherwise.
    bool pdfAusAbfrage(const Berichtsjob& job, const QString& datei, QString* fehler,
                       int* seitenzahl = nullptr);

    // Number of print queries open right now (0 between jobs).
    int offeneDruckabfragen() const { return offeneAbfragen_; }

private:
    Berichtsjob vorbereiten(const Berichtsauftrag& auftrag, const Berichtsangaben& angaben,
                            int hoechstensZeilen);

    fb::Connection& haupt_;
    fb::Connection& privat_;
    Berichtsausgabe& ausgabe_;
    Berichtsorte orte_;
    int offeneAbfragen_ = 0;
};

// A report that cannot run: no project file, a broken project.
class Berichtsfehler : public std::runtime_error {
public:
    explicit Berichtsfehler(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The auftrag ReportAusgeben builds for a catalogue row.
Berichtsauftrag auftragFuerArt(const Berichtsart& art, int ziel, bool designer,
                               const Berichtsquelle& quelle);

// Writes a prepared job as a PDF (the command line's output, also usable by
// an "export to PDF" button), page by page as it is laid out; the number of
// pages in *seitenzahl.
bool berichtAlsPdf(const Berichtsjob& job, const QString& datei, QString* fehler,
                   int* seitenzahl = nullptr);
