#pragma once

// Data export: which rows a data choice exports (its statement for the
// current vehicle or for all vehicles, with the vehicle list's filter), which
// export project lays them out for a format, and the run itself: read the
// rows, lay them out, hand them to the format's writer and put the file in
// place only when it is complete.

#include "reports/Berichtsdaten.h"
#include "reports/Berichtskatalog.h"
#include "reports/Berichtsprojekt.h"
#include "reports/Berichtsvariablen.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class Fortschritt;

enum class Exportformat { Pdf, Xls, Html, Mhtml, Rtf, Csv, Xml };

struct Exportformatangaben {
    Exportformat format;
    const char* eintrag;       // entry of the format list, "Adobe Reader  (pdf)"
    const char* dateifilter;   // "*.PDF"
    const char* standarddatei; // "export.pdf"
    const char* exporter;      // "PDF", "XLS", ..., "TXT" for csv
    const char* kurzname;      // the command line's name: "pdf", "xlsx", ...
};

// The seven formats in the order of the format list.
const std::vector<Exportformatangaben>& exportformate();
const Exportformatangaben& exportformatangaben(Exportformat format);
std::optional<Exportformat> exportformatNachKurzname(const QString& name);

enum class Exportdaten {
    FahrzeugStammdaten,
    FahrzeugVarKosten,
    FahrzeugHistorie,
    FahrzeugSchaden,
    FahrzeugDisposition,
    FahrerStammdaten,
    Fuhrparkauswertung,
};

struct Exportdatenangaben {
    Exportdaten daten;
    const char* eintrag;   // caption of the data choice, also the sheet's name
    const char* projekt;   // for PDF, HTML, MHTML and RTF
    const char* projektGr; // for the table-like formats XLS, XML and csv
};

const std::vector<Exportdatenangaben>& exportdatenarten();
const Exportdatenangaben& exportdatenangaben(Exportdaten daten);
// By caption; blanks around the name do not count ("Fahrzeug-Disposition").
std::optional<Exportdaten> exportdatenNachEintrag(const QString& eintrag);

// The fleet evaluation goes to Excel and XML only.
bool formatErlaubt(Exportdaten daten, Exportformat format);

// The project of a data choice for a format: the "Gr" project for XLS, XML
// and csv, the other one for the rest.
QString exportprojektdatei(Exportdaten daten, Exportformat format);

// The search filter of the vehicle list as the search window leaves it:
// its WHERE part (on the alias S of STAMMDATEN, parameters :P1 to :P3) and
// the parameter values.
struct Exportfilter {
    QString bedingung;
    Berichtsparameter parameter;
};

// Where the rows of an export come from.
struct Exportabfrage {
    Berichtsdatenbank datenbank = Berichtsdatenbank::Haupt;
    QString sql;
    Berichtsparameter parameter;
};

// What the caller knows when the statement is chosen: the current vehicle,
// the vehicle list's statement with its parameters, the driver list's
// statement and the fleet evaluation's.
struct Exportumfeld {
    QString kennzeichen;
    QString fahrzeuglisteSql = QStringLiteral("SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN");
    Berichtsparameter fahrzeuglisteParameter;
    QString fahrerlisteSql = QStringLiteral("SELECT * FROM FAHRER ORDER BY NAME");
    QString fuhrparkauswertungSql =
        QStringLiteral("SELECT * FROM FUHRPARKAUSWERTUNG ORDER BY KENNZEICHEN ASC");
    std::optional<Exportfilter> filter; // only while a search filter is active
};

Exportabfrage exportabfrage(Exportdaten daten, bool aktuellesFahrzeug, const Exportumfeld& umfeld);

// The variables the export projects print besides the fields: the
// installation's captions of the booking free fields,
// "DISPOSITION_FREIFELD1" ... 3 (NAME_DISPO_FREIFELD1 ... 3 of SYSTEM, or
// "Bemerkung1" ... 3 where none is set). Throws fb::Error.
Berichtsvariablen exportvariablenLesen(fb::Connection& haupt);

// Earlier versions delivered a disposition project that titled free field 1
// "Fahrt/Tour" and free field 2 (the destination) "Kostenstelle" and left out
// the tour and the cost centre. A project that still carries one of those
// two titles on its field gets the captions as titles instead, and the
// remark columns it lacks (free field 3, tour, cost centre) are added after
// its last remark column; its other columns, widths and texts stay. Any
// other project, and the projects of the other data choices, are left
// alone. True when something changed.
bool exportprojektAuffrischen(Exportdaten daten, Berichtsprojekt& projekt);

// A laid-out table as the writers take it: column names, titles and
// formats, and the values row by row. Plain field columns keep their
// database values (numbers stay numbers, dates stay dates); expression
// columns are text.
struct Exportspalte {
    QString name;  // the field's name or, for an expression, a name made of its title
    QString titel; // as the header shows it
    Feldformat format = Feldformat::Text;
    int nachkommastellen = 2;
};

struct Exporttabelle {
    QString titel; // the data choice's caption: sheet name, HTML title
    std::vector<Exportspalte> spalten;
    std::vector<std::vector<fb::Value>> zeilen;
};

// The columns of a project on a data source, or every field of the source
// when the project lists none. Reads every row; fortschritt counts them.
// Nothing when abgebrochen answers true between two rows.
std::optional<Exporttabelle> exporttabelleSetzen(const Berichtsprojekt& projekt,
                                                 Berichtsdatenquelle& daten,
                                                 const Berichtsvariablen& variablen,
                                                 const QString& titel,
                                                 Fortschritt* fortschritt = nullptr,
                                                 const std::function<bool()>& abgebrochen = {});

// The same row by row, for writing as the rows are read: spaltenNehmen gets
// the columns before the first row (or alone when there is none), then
// zeileNehmen each row; either may stop the run by answering false. The
// positions of the fields are found once. Without project columns, a
// column's format follows the first row's value.
enum class Exportzeilenlauf { Fertig, Abgebrochen, Gestoppt };
Exportzeilenlauf exportzeilenSetzen(
    const Berichtsprojekt& projekt, Berichtsdatenquelle& daten, const Berichtsvariablen& variablen,
    const std::function<bool(std::vector<Exportspalte>&&)>& spaltenNehmen,
    const std::function<bool(const std::vector<fb::Value>&)>& zeileNehmen,
    Fortschritt* fortschritt = nullptr, const std::function<bool()>& abgebrochen = {});

// The format a field's value suggests when the project names none.
Feldformat formatAusWert(const fb::Value& wert);

enum class Exportergebnis {
    Geschrieben,
    KeineDaten,  // nothing to export: no file written
    Abgebrochen, // the user stopped it: no file written
    Fehler,      // *fehler says why; no file left behind
};

struct Exportauftrag {
    Exportdaten daten = Exportdaten::FahrzeugStammdaten;
    Exportformat format = Exportformat::Pdf;
    QString datei; // full path of the target
    Berichtsorte orte;
    Berichtsvariablen variablen;
    QDate heute = QDate::currentDate();
    // Asked between two records; true stops the export.
    std::function<bool()> abgebrochen;
};

// Lays out the source's rows with the choice's project for the format and
// writes the file as the rows are read. The target appears only when it is
// complete: the writer fills an unnamed file in the same folder, which then
// takes its place (Zieldatei).
Exportergebnis exportieren(const Exportauftrag& auftrag, Berichtsdatenquelle& daten,
                           Fortschritt& fortschritt, QString* fehler);

// The texts of the run's outcomes.
QString exportKeineDatenText();     // "Mit diesen Einstellungen sind zur Zeit keine Daten ..."
QString exportAbgebrochenText();    // "Datenexport abgebrochen.."
QString exportFehlgeschlagenText(); // "Datenexport nicht erfolgreich.."
