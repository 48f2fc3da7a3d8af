#pragma once

// A laid-out report: pages of positioned text runs, lines and pictures, in
// millimetres from the page's top left corner. The layout step makes it from
// project, data and variables; the renderers only draw it.

#include "fb/Value.h"
#include "reports/Berichtsprojekt.h"

#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

class Berichtsdatenquelle;
class Berichtsvariablen;

struct Textlauf {
    QRectF rechteck; // mm
    QString text;    // one line
    Ausrichtung ausrichtung = Ausrichtung::Links;
    double schriftgroesse = 9.0; // points
    bool fett = false;
};

struct Linie {
    QPointF von, bis;     // mm
    double staerke = 0.2; // mm
};

struct Bild {
    QRectF rechteck; // mm
    QString pfad;    // .svg or a picture format QImage reads
};

struct Dokumentseite {
    std::vector<Textlauf> texte;
    std::vector<Linie> linien;
    std::vector<Bild> bilder;
};

struct Berichtsdokument {
    QString titel;
    QSizeF seitengroesse; // mm, in the project's orientation
    std::vector<Dokumentseite> seiten;
};

// Lays out the report: header and footer on every page, the card block,
// the list with its column titles repeated on every page, groups and
// totals, the closing lines, the chart picture. Reads the data source from
// its start once. {SEITE}/{SEITEN} are filled in after the last page.
// heute is the date "{DATUM}" stands for.
Berichtsdokument berichtSetzen(const Berichtsprojekt& projekt, Berichtsdatenquelle& daten,
                               const Berichtsvariablen& variablen, const QString& berichtstitel,
                               const QDate& heute);

// The same page by page, for writing a report as it is laid out: each
// page, header and footer included, goes to seiteFertig as soon as it is
// complete and is not kept. When a header or footer shows the number of
// pages ({SEITEN}), the pages are counted first by a layout that keeps
// nothing, so the source is read twice from its start. Gives the number of
// pages; the pages are the ones berichtSetzen lays out.
int berichtSeitenweiseSetzen(const Berichtsprojekt& projekt, Berichtsdatenquelle& daten,
                             const Berichtsvariablen& variablen, const QString& berichtstitel,
                             const QDate& heute,
                             const std::function<void(const Dokumentseite&)>& seiteFertig);

// Why a project can never be laid out on its page, in German: margins
// (with header and footer) that leave less than the smallest printable
// area, or columns that even narrowed cannot stand side by side. Empty when
// it can.
QString projektPasstNicht(const Berichtsprojekt& projekt, const Berichtsvariablen& variablen);

// The smallest printable area a report page must keep, and the narrowest a
// list column may be made to fit its page (mm).
inline constexpr double kKleinsteDruckbreite = 20.0;
inline constexpr double kKleinsteDruckhoehe = 20.0;
inline constexpr double kKleinsteSpaltenbreite = 5.0;

// Text with "{NAME}" replaced by the field of the current row (when the
// source has it) or else the variable; unknown names give empty text.
// Field values are written as text (dates as short dates).
QString textEinsetzen(const QString& vorlage, const Berichtsdatenquelle* daten,
                      const Berichtsvariablen& variablen);

// A value in a column's format: "12.345,60 €", "01.02.2025", "1.234,5".
QString wertFormatieren(const fb::Value& wert, Feldformat format, int nachkommastellen);
// A value of a numbered list: in a number column a whole number, also one
// behind a one-character mark ("*25100"), gets its thousands points
// ("*25.100"); anything else (a date slot) is written as wertFormatieren
// writes it in a text column.
QString aufzaehlungswertFormatieren(const fb::Value& wert, Feldformat format, int nachkommastellen);

// The page size of a project in mm, in its orientation.
QSizeF seitengroesseMm(const Berichtsprojekt& projekt);

// The font reports are laid out and drawn with (the same on screen, paper
// and PDF, so measured widths hold).
class QFont;
QFont berichtsschrift(double punkt, bool fett);
