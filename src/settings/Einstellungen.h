#pragma once

// The installation's and the workstation's settings as the settings window
// edits them: the colour settings and their stored encoding, the lookup
// lists it shows, the keys an interval field takes, saving both settings
// rows, and the captions the settings give the shared datasets at start.

#include <QColor>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class Dataset;
class TDataModuleFuhrpark;

// Colours are stored as the platform of the first program version stored
// them, so that the rows of every workstation read the same: an integer
// 0x00BBGGRR (red in the low byte). A value with 0x80 or 0xFF in the high
// byte names a system colour by its index in the low byte; it is shown in
// the usual colour of that system element and stored back unchanged as long
// as nobody picks a new colour.
QColor FarbeAusGespeichert(int32_t wert);
int32_t FarbeZumSpeichern(const QColor& farbe);

// Text colour, background (stored values) and font size in points of one
// part of the main window.
struct Farbeinstellung {
    int32_t schrift = 0x000000;
    int32_t hintergrund = 0xFFFFFF;
    int groesse = 8;
    QColor schriftfarbe() const { return FarbeAusGespeichert(schrift); }
    QColor hintergrundfarbe() const { return FarbeAusGespeichert(hintergrund); }
};

// The nine colour settings of SYSTEMPRV, kept in memory for the whole run.
struct Farbeinstellungen {
    Farbeinstellung infozeile; // the current vehicle's line in the header
    Farbeinstellung datenfeld; // every data-bound edit and drop-down
    Farbeinstellung tabelle;   // every grid
};

// Reads the nine values from the current row of SYSTEMPRV; an empty value
// keeps the default. Throws fb::Error when the row cannot be read.
Farbeinstellungen FarbeinstellungenLesen(const Dataset& systemPrv);
// Puts the nine values into the SYSTEMPRV row, which must be in edit state.
void FarbeinstellungenEintragen(Dataset& systemPrv, const Farbeinstellungen& farben);

// The chosen text of a size drop-down as points: a text that is not a
// number gives 8.
int SchriftgroesseAusText(const QString& text);

// The lookup lists the settings window shows, in the order of its choice.
struct Nachschlagetabelle {
    const char* eintrag; // caption of the choice
    const char* tabelle;
    const char* spalte; // order column
};
const std::array<Nachschlagetabelle, 6>& Nachschlagetabellen();
// "SELECT * FROM table ORDER BY column".
QString NachschlagelisteSql(const Nachschlagetabelle& t);

// The characters an interval field takes: digits and the workstation's
// decimal and thousands separators.
bool IntervallzeichenErlaubt(QChar c, const QLocale& ort = QLocale());

// Saves the settings: posts the SYSTEM row, then the SYSTEMPRV row with the
// colour settings put in. Each row is written in one transaction; the first
// failure stops, and the row that failed stays in edit state with what was
// typed. False on any failure (a rule that stopped the post included); then
// ursache, when given, says in German which field or row failed and why.
bool EinstellungenSpeichern(Dataset& system, Dataset& systemPrv, const Farbeinstellungen& farben,
                            QString* ursache = nullptr);

// Captions the settings of SYSTEM give the columns of the shared datasets
// at start: the vehicle list's fixed costs, the remarks of damages, history
// and variable costs (upper-cased) and the bookings' free fields. A name is
// only used when it is not empty. Returns the names of the groups that
// failed ("FixkostenBezeichnungen", "Schadensfreifelder",
// "Historiefreifelder", "Dispositionfreifelder", "Var. Kosten
// Bemerkungsfelder"); the other groups are applied all the same.
QStringList SpaltenbeschriftungenAnwenden(TDataModuleFuhrpark& dm);
