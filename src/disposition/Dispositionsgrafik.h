#pragma once

// The booking chart without widgets: which vehicles get a row and in which
// order, the bars of their bookings with the owner's colour, the "Frei"
// view, and the mapping between times, rows and pixels that painting and
// hit-testing share. The disposition window and the main window's page
// paint what this computes.

#include "data/Fahrzeugliste.h"
#include "disposition/Dispositionsdaten.h"
#include "fb/Firebird.h"

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <utility>
#include <vector>

// Own bookings are green, other workstations' red.
constexpr QRgb kFarbeEigeneBuchung = 0xff008000;
constexpr QRgb kFarbeFremdeBuchung = 0xffff0000;

// A booking that ended this many days ago or earlier is not drawn.
constexpr int kBalkenAlterTage = 180;

// One booking as the chart reads it, joined with its vehicle.
struct GrafikBuchung {
    QString kennzeichen;
    QDateTime von; // booking timestamps (see DatumMitUhrzeit)
    QDateTime bis;
    QString besitzer;
    QString info;       // STAMMDATEN.INFO
    bool aktiv = false; // FAHRZEUG_AKTIV = "J"
};

// One vehicle of the vehicle list, in the list's order.
struct GrafikFahrzeug {
    QString kennzeichen;
    QString info;
    bool pool = false;
    bool aktiv = false;
};

struct GanttBalken {
    int zeile = 0;
    QDateTime von; // the booking's own start and end, not clipped
    QDateTime bis;
    QString besitzer;
    bool eigene = false;
    QRgb farbe() const { return eigene ? kFarbeEigeneBuchung : kFarbeFremdeBuchung; }
};

// A built chart: rows (plate and info by row number), the bars, and the
// period shown.
struct Dispositionsgrafik {
    QStringList ZeilenKennzeichen;
    QStringList ZeilenInfo;
    QSet<QString> BelegteFahrzeuge; // "Frei" view: booked in the period
    QVector<GanttBalken> balken;
    // Indices into balken for each row, by start.
    QVector<QVector<int>> balkenJeZeile;
    QDateTime periodeBeginn; // first day, 00:00
    QDateTime periodeEnde;   // last day, 00:00
    // Bookings counted but not yet among the bars: an opening read first
    // those touching the axes and the rest afterwards (GrafikErgaenzen).
    qsizetype ausstehend = 0;
    // While bars are still to come: whether a row has all of its bars.
    // Empty once the chart is complete.
    QVector<bool> zeileGeladen;
    bool zeileVollstaendig(int zeile) const {
        return zeile >= zeileGeladen.size() || zeileGeladen[zeile];
    }

    int zeilen() const { return static_cast<int>(ZeilenKennzeichen.size()); }
    // Row of the plate, -1 when it has none.
    int zeileVon(const QString& kennzeichen) const {
        return ZeilenKennzeichen.indexOf(kennzeichen);
    }
    // The time axes run from the first day to the day after the last.
    QDateTime achseVon() const { return periodeBeginn; }
    QDateTime achseBis() const { return periodeEnde.addDays(1); }
    // "Fahrzeuge: n   Dispositionen: m".
    QString statuszeile() const;
};

struct Grafikoptionen {
    QDate ersterTag; // the calendar's first and last selected day
    QDate letzterTag;
    QDateTime jetzt; // bookings that ended 180 days before are left out
    QString arbeitsplatzname;
    bool nurFreie = false; // the "Frei" view
};

// Builds the rows and bars, every booking of the views however many: the
// widget paints only what is in view. buchungen: ordered by plate (as the joined
// statement reads them); fahrzeuge: the vehicle list in its own order.
// All view: active vehicles with a recent booking, each with its recent
// bookings, then every other active pool vehicle. "Frei" view: active
// vehicles with bookings but none touching the selected days (the rule of
// the free-vehicles window, 00:00 of the first to 23:59 of the last), then active pool
// vehicles without any booking.
Dispositionsgrafik GrafikAufbauen(const std::vector<GrafikBuchung>& buchungen,
                                  const std::vector<GrafikFahrzeug>& fahrzeuge,
                                  const Grafikoptionen& optionen);

// What the chart reads and how: the vehicle filter of the main window when
// it is active, and the vehicle list statement.
struct Grafikabfrage {
    bool filterAktiv = false;
    QString filterBedingung; // WHERE part on alias S, up to the blank before ORDER
    FahrzeuglistenAbfrage fahrzeugliste;
};

// The statement and parameters of the bookings joined with their vehicles.
std::pair<QString, std::vector<std::pair<QString, fb::Value>>>
GrafikBuchungsanweisung(const Grafikabfrage& abfrage);

// Reads the bookings (one statement, ordered by plate) and the vehicle list
// (one statement); database errors reach the caller.
struct Dispositionsgrafikdaten {
    std::vector<GrafikBuchung> buchungen;
    std::vector<GrafikFahrzeug> fahrzeuge;
};
Dispositionsgrafikdaten GrafikdatenLesen(fb::Connection& haupt, const Grafikabfrage& abfrage);

// Window caption and info line after a build.
QString GrafikFenstertitel(bool filterAktiv, bool nurFreie);
QString GrafikInfozeile(bool filterAktiv, bool nurFreie);

// How many rows the chart shows at once: 2 ... 50 from this workstation's
// SYSTEMPRV.ANZAHL_SICHTBARER_FAHRZEUGE, 20 when it cannot be read. The
// number of watched odometer due dates is a setting of its own.
constexpr int kSichtbareFahrzeugeMin = 2;
constexpr int kSichtbareFahrzeugeMax = 50;
constexpr int kSichtbareFahrzeugeStandard = 20;
int AnzahlSichtbareFahrzeugeLesen(fb::Connection& privat);
// Stores the number, clipped to 2 ... 50; false on a database error.
bool AnzahlSichtbareFahrzeugeSpeichern(fb::Connection& privat, int anzahl);

// ---------------------------------------------------------------- geometry

// The visible part of a chart mapped onto a rectangle of pixels: a time
// range left to right and rows top to bottom, row i filling the band from
// value i to i + 1.
struct Ganttansicht {
    QDateTime von;
    QDateTime bis;
    double ersteZeile = 0; // row value at the top edge
    double zeilen = 20;    // rows visible at once
    QRectF flaeche;        // plot area in pixels

    // A bar is never narrower than this, so a booking of a minute shows.
    static constexpr double kMindestbreite = 3.0;
    // Bars fill this share of their row band.
    static constexpr double kBalkenhoehe = 0.7;

    double x(const QDateTime& t) const;
    QDateTime zeitAn(double x) const;
    double zeilenhoehe() const;
    double y(double zeilenwert) const;
    double zeilenwertAn(double y) const;
    // Row under a pixel row, -1 above the first row or outside the area.
    int zeileAn(double y, int anzahlZeilen) const;
    // First and last row that show (partly), clamped to the chart.
    std::pair<int, int> sichtbareZeilen(int anzahlZeilen) const;

    // The bar's rectangle clipped to the plot area; nothing when it does
    // not show. A very short bar is widened to kMindestbreite around its
    // middle (and kept inside the area).
    std::optional<QRectF> balkenRechteck(const GanttBalken& b) const;
    // The bar under the point, -1 for none; of overlapping bars the one
    // painted last.
    int balkenAn(const Dispositionsgrafik& g, const QPointF& p) const;
};

// The unfiltered all view read in steps, so that a large fleet opens
// without waiting for every booking: the rows, their order and the number of
// bookings come from one count per plate (GrafikZeilenLesen); the bars of
// the rows about to show are read by plate before they are painted
// (GrafikZeilenbalkenLesen), every other booking afterwards (GrafikRestLesen,
// GrafikRestErgaenzen). All in one snapshot t, so the count shown is the
// count of the bars that come. Nothing when the view needs the full read
// (filter, "Frei" view, a booked vehicle outside the list).
std::optional<Dispositionsgrafik> GrafikZeilenLesen(fb::Connection& haupt, fb::Transaction& t,
                                                    const Grafikabfrage& abfrage,
                                                    const Grafikoptionen& optionen);
// Reads the bars of rows erste ... letzte not read yet.
void GrafikZeilenbalkenLesen(fb::Connection& haupt, fb::Transaction& t, Dispositionsgrafik& g,
                             int erste, int letzte, const Grafikoptionen& optionen);
// Every recent booking, for the rows still without their bars.
std::vector<GrafikBuchung> GrafikRestLesen(fb::Connection& haupt, fb::Transaction& t,
                                           const Grafikoptionen& optionen);
// Adds the bookings of rows whose bars are not read yet as bars; ausstehend
// drops by the number added.
void GrafikErgaenzen(Dispositionsgrafik& g, const std::vector<GrafikBuchung>& buchungen,
                     const Grafikoptionen& optionen);
// GrafikErgaenzen with the whole rest: afterwards every row is complete.
void GrafikRestErgaenzen(Dispositionsgrafik& g, const std::vector<GrafikBuchung>& rest,
                         const Grafikoptionen& optionen);

// What the window says when the build failed.
QString GrafikFehlermeldung();
// The error when the chart cannot read the database.
QString GrafikZugriffsmeldung();

// Copies free fields 1 ... 5 and the driver of the booking named by plate,
// dates and times of d into d; all six stay empty when it cannot be read.
void DispoBemerkungenLesen(fb::Connection& haupt, TDispositionsdaten& d);
