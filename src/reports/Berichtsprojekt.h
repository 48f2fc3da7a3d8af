#pragma once

// A report project: the layout of one report in a small JSON file of our own
// ("Termine.lst", "Stammdaten.lst", ...). Page setup, header and footer lines
// with variables, an optional card block (label: value lines) for the
// one-record reports, the list's columns with their formats, an optional
// grouping with group and final totals, and an optional chart picture.
//
// Texts may hold variables and fields in braces: "{KENNZEICHEN}",
// "{SICHT}"; "{SEITE}" and "{SEITEN}" are the page number and the page count,
// "{TITEL}" the report title and "{DATUM}" the day the report is made.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

enum class Ausrichtung { Links, Mitte, Rechts };

// How a value is written: as it is, as a short date, as a number with the
// given decimals and thousands points, or as an amount with two decimals
// and "€".
enum class Feldformat { Text, Datum, Zahl, Geld };

// One line of the header or footer.
struct Textzeile {
    QString text; // with variables
    Ausrichtung ausrichtung = Ausrichtung::Links;
    double schriftgroesse = 9.0; // points
    bool fett = false;

    bool operator==(const Textzeile&) const = default;
};

// One line of the card block: "label: value".
struct Kartenzeile {
    QString beschriftung; // with variables, e.g. "{STAMMDATEN_FREIFELD1}"
    QString wert;         // with variables, e.g. "{FREIFELD1}"
    Feldformat format = Feldformat::Text;
    int nachkommastellen = 2;
    // Left out when the label comes out empty (an unnamed free field or
    // cost type).
    bool ohneBeschriftungWeglassen = false;

    bool operator==(const Kartenzeile&) const = default;
};

// A cell that lists several numbered fields, one line each
// "label: value", leaving out the empty ones: the fifty due-date slots of a
// vehicle in one cell. "#" in feld and beschriftung is the number.
struct Aufzaehlung {
    QString feld;         // "TERMIN#"
    QString beschriftung; // "{TERMINE_BEZEICHNUNG_SPALTE#}"
    int von = 1;
    int bis = 1;

    bool operator==(const Aufzaehlung&) const = default;
};

struct Berichtsspalte {
    // A field name ("KENNZEICHEN") or an expression: text with fields and
    // variables in braces ("{HERSTELLER} {TYP}"). A plain name is a field.
    QString feld;
    QString titel;        // with variables, e.g. "{KOSTENART1}"
    double breite = 25.0; // mm
    Ausrichtung ausrichtung = Ausrichtung::Links;
    Feldformat format = Feldformat::Text;
    int nachkommastellen = 2;               // for Zahl
    bool summieren = false;                 // group and final totals (Zahl, Geld)
    std::optional<Aufzaehlung> aufzaehlung; // instead of feld
    // Left out when its title comes out empty (an unnamed cost type).
    bool ohneTitelWeglassen = false;

    bool operator==(const Berichtsspalte&) const = default;
};

struct Berichtsprojekt {
    // Page setup.
    QString seitenformat = QStringLiteral("A4"); // "A4", "A5", "A3", "Letter"
    bool querformat = false;
    double randLinks = 15, randOben = 15, randRechts = 15, randUnten = 15; // mm

    QString titel; // with variables; "{TITEL}" in texts
    std::vector<Textzeile> kopf;
    std::vector<Textzeile> fuss;

    // One-record reports: label/value lines above the list (or alone).
    std::vector<Kartenzeile> karte;

    // The list; without columns the report has no list.
    std::vector<Berichtsspalte> spalten;
    double listenschrift = 8.0; // points
    // Rows with a new value of this field start a group with a heading
    // line; summed columns get a total line per group.
    QString gruppenfeld;
    QString gruppentitel; // with variables and fields of the group's first row
    QString summentitel = QStringLiteral("Summe"); // final total line, when a column sums
    // Lines after the list (totals of the evaluation windows).
    std::vector<Kartenzeile> abschluss;

    // The chart picture: the variable holding its path ("GRAFIKPFAD") and
    // its height on the page.
    QString grafikvariable;
    double grafikhoehe = 120; // mm

    bool operator==(const Berichtsprojekt&) const = default;
};

// What a project may hold at most: more is not a report anyone designed,
// and laying it out would keep the user waiting.
inline constexpr int kMaxSpalten = 200;
inline constexpr int kMaxTextzeilen = 50;     // header, footer each
inline constexpr int kMaxKartenzeilen = 1000; // card block, closing lines each

// Reads a project from its file content. A file that is not one of our
// projects (no JSON, other format name, newer version, wrong types) gives
// nothing and a German message in *fehler.
std::optional<Berichtsprojekt> projektAusJson(const QByteArray& inhalt, QString* fehler);
QByteArray projektAlsJson(const Berichtsprojekt& p);

// The same with files. projektSpeichern writes through a temporary file, so
// a failed save leaves the old file as it was.
std::optional<Berichtsprojekt> projektLaden(const QString& pfad, QString* fehler);
bool projektSpeichern(const Berichtsprojekt& p, const QString& pfad, QString* fehler);

// Where project files are looked for: the working folder first (a user's
// edited copy), then the defaults installed beside the program, then those
// of an installation's share folder, then those compiled into the program.
struct Berichtsorte {
    QString arbeitsordner;         // empty: the process's current folder
    QString installierteVorlagen;  // empty: Programmverzeichnis() + "berichte"
    QString geteilteVorlagen = {}; // empty: Programmdaten() + "berichte"
};

// Full path of the project file to use (":/berichte/NAME" for the
// compiled-in default); empty when no such project exists.
QString projektdateiFinden(const QString& dateiname, const Berichtsorte& orte = {});
// Where the designer saves a project: the working folder.
QString projektdateiZumSpeichern(const QString& dateiname, const Berichtsorte& orte = {});
// The default project of a report as delivered (compiled in).
std::optional<Berichtsprojekt> standardprojekt(const QString& dateiname, QString* fehler);
