#pragma once

// Bookings of vehicles: the overlap and ownership rules, saving, changing and
// deleting a booking, the checks of the booking dialog's OK and the small
// computations of the dialog and the booking chart. The booking dialog, the
// disposition window and the command line all go through these operations.

#include "common/Sperrwarten.h"
#include "disposition/Dispositionsdaten.h"
#include "fb/Firebird.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <functional>
#include <optional>

class Dialogdienst;
class Fortschritt;

// ---------------------------------------------------------------- overlap

// Whether the booking [s, e] and the interval [S, E] share a moment: the new
// start or end lies inside the booking, or the booking inside the interval;
// both ends count.
bool Kollidiert(const QDateTime& s, const QDateTime& e, const QDateTime& S, const QDateTime& E);

// Answer of an overlap test.
struct Belegung {
    enum class Art { Frei, Belegt, Fehler };
    Art art = Art::Frei;
    QDateTime kollisionVon; // Belegt: the first colliding booking
    QDateTime kollisionBis;
    QString fehler; // Fehler, Gesperrt: the database's text
    bool frei() const { return art == Art::Frei; }
};

// Tests [von, bis] against every booking of the vehicle. A database error
// gives Fehler, never Frei.
Belegung ZeitraumFrei(fb::Connection& haupt, const QString& kennzeichen, const QDateTime& von,
                      const QDateTime& bis);
// The same for a change: while the vehicle is still altKennzeichen, bookings
// that touch the opening interval [altVon, altBis] are skipped, so the
// booking being changed never collides with itself.
Belegung ZeitraumFreiBeiAenderung(fb::Connection& haupt, const QString& altKennzeichen,
                                  const QString& kennzeichen, const QDateTime& von,
                                  const QDateTime& bis, const QDateTime& altVon,
                                  const QDateTime& altBis);

// "dd.mm.yyyy  hh.nn" as the collision messages show a timestamp.
QString KollisionsZeit(const QDateTime& t);
// Message 1502 with the colliding booking, as the warning shows it.
QString KollisionsMeldung(const QDateTime& von, const QDateTime& bis);
// The status line of the booking dialog after a collision.
QString KollisionsStatuszeile(const QDateTime& von, const QDateTime& bis);

// ------------------------------------------------------- saving and owner

// Result of saving a booking.
struct Speicherergebnis {
    enum class Art { Gespeichert, Belegt, FahrzeugFehlt, Gesperrt, Fehler };
    Art art = Art::Fehler;
    QDateTime kollisionVon; // Belegt: the booking that was there first
    QDateTime kollisionBis;
    QString fehler; // Fehler: the database's text
    explicit operator bool() const { return art == Art::Gespeichert; }
};

// Inserts DispositionsStruktur as a new booking owned by Arbeitsplatzname.
// The vehicle's STAMMDATEN row is locked, the overlap test repeated and the
// row inserted in one transaction, so of two workstations booking the same
// vehicle at the same moment only one succeeds; the other gets message 1502
// naming the first one's period. A vehicle that no longer exists gives
// message 14; a database error (also during the overlap test) or an end
// not after the start refuses the booking without a message. While another
// connection holds the vehicle's row the save waits, showing the wait in
// fortschritt, at most SperrWartezeitSekunden(); then it gives up with
// FahrzeugGesperrtMeldung(). DispositionsStruktur is reset in every case.
Speicherergebnis DispositionSpeichern(fb::Connection& haupt, Dispositionsdaten& d,
                                      Dialogdienst& dialoge, Fortschritt* fortschritt = nullptr);

// What a save that gave up waiting for the vehicle tells the user.
QString FahrzeugGesperrtMeldung();

// Deletes the booking named by DispositionsStruktur_Alt (plate, dates and
// times); false on a database error. DispositionsStruktur_Alt is reset in
// every case.
bool DispositionLoeschen(fb::Connection& haupt, Dispositionsdaten& d);

// A change: deletes the booking named by DispositionsStruktur_Alt and inserts
// DispositionsStruktur in one transaction, with the overlap test of a change
// under the lock of the new vehicle. When anything fails the old booking
// stays as it was. Messages as DispositionSpeichern; both records are reset.
Speicherergebnis DispositionAendern(fb::Connection& haupt, Dispositionsdaten& d,
                                    Dialogdienst& dialoge, Fortschritt* fortschritt = nullptr);

// Whether the booking named by DispositionsStruktur belongs to this
// workstation: BESITZER equals Arbeitsplatzname exactly. The owner read is
// returned in dispositionsBesitzer (empty when the row is gone). A database
// error counts as a refusal.
bool ArbeitsplatzDarfDispositionAendern(fb::Connection& haupt, const Dispositionsdaten& d,
                                        QString& dispositionsBesitzer);
// The owner check of the change, copy and delete commands: on refusal
// message 100 with the owner.
bool BesitzerPruefen(fb::Connection& haupt, const Dispositionsdaten& d, Dialogdienst& dialoge);

// The workstation name from SYSTEMPRV; "Fehler" when it cannot be read.
QString ArbeitsplatznameLesen(fb::Connection& privat);

// -------------------------------------------------------- booking dialog

// The values of the booking dialog when OK or "Kopieren" is pressed.
struct DispositionsEingabe {
    QString fahrzeug; // entry of the vehicle list, "KENNZEICHEN [INFO]"
    QString fahrer;   // entry of the driver list, empty without a driver
    QDate datumVon;
    QDate datumBis;
    QTime uhrzeitVon;
    QTime uhrzeitBis;
    std::array<QString, 5> bemerkung; // free fields 1 ... 5
};

// What the dialog was opened with: the plate given to Init and the four
// picker values (restored by "Reset", used by the change exclusion).
struct Oeffnungswerte {
    QString kennzeichen;
    QDate datumVon;
    QDate datumBis;
    QTime uhrzeitVon;
    QTime uhrzeitBis;
};

enum class EingabeErgebnis {
    Uebernommen,         // DispositionsStruktur filled, the dialog closes
    KeinFahrzeug,        // message 1503
    KennzeichenFehlt,    // message 14
    EndeNichtNachAnfang, // message 1501, end moved to start + 1 hour
    Belegt,              // message 1502 with the colliding booking
    Pruefungsfehler,     // the overlap test failed: refused with message 10000
};

struct EingabeAusgang {
    EingabeErgebnis ergebnis = EingabeErgebnis::Uebernommen;
    QString statuszeile; // the dialog's status line afterwards
};

// Whether the end lies after the start; false when either cannot be built.
bool EndeNachAnfang(const QDate& datumVon, const QTime& uhrzeitVon, const QDate& datumBis,
                    const QTime& uhrzeitBis);

// The checks of "OK" (modes new and change) and "Kopieren" in the order the
// dialog makes them, by d.DispoModus. Each failed step shows its message and
// leaves the values as they are, except that after message 1501 the end date
// is the start date and the end time the start time plus one hour. On
// success DispositionsStruktur receives plate, dates, times, free texts and
// the driver's name.
EingabeAusgang DispositionsEingabePruefen(fb::Connection& haupt, Dispositionsdaten& d,
                                          DispositionsEingabe& eingabe,
                                          const Oeffnungswerte& oeffnung, Dialogdienst& dialoge);

// The vehicle list of a change: the booking's own vehicle first (when a
// plate is given), then every active pool vehicle with no booking touching
// the booking's own period [von, bis] (the closed-interval rule of the
// overlap test, so nothing offered here is refused on OK), in the order
// read. Nothing on a database error.
std::optional<QStringList> KennzeichenListeFuellen(fb::Connection& haupt,
                                                   const QString& kennzeichen, const QString& info,
                                                   const QDateTime& von, const QDateTime& bis);

// A column of the current row of the vehicle's booking list; throws when it
// cannot be read.
using Zeilenwert = std::function<fb::Value(const QString& spalte)>;
// Copies plate, dates, times, free texts and driver of the current booking
// row into DispositionsStruktur (Info stays); resets it on a read error.
void DispositionAusTabelleLesen(Dispositionsdaten& d, const Zeilenwert& zeile);

// Proposed times: a minute is added for more than 30 seconds, the minutes
// are rounded down to the quarter hour. Minute 60 carries into the next hour;
// at the end of the day the proposal stays at 23:45.
QTime ViertelstundeRunden(const QTime& t);

// Date steps of the booking dialog: which dates move, by how much, and
// whether forward ("+") or backward ("-"). Times never move.
enum class Datumsauswahl { Beide, Anfangsdatum, Enddatum };
enum class Datumsschritt { Tag, Woche, Monat, Jahr };
struct Datumspaar {
    QDate von;
    QDate bis;
};
// A month or year step keeps the day and clamps it to the target month.
// After moving one date alone an end before the start becomes the start.
Datumspaar DatumSchieben(Datumspaar p, Datumsauswahl auswahl, Datumsschritt schritt, bool erhoehen);
// The start date changed by hand: an earlier end date follows it.
Datumspaar AnfangsdatumGeaendert(Datumspaar p);

// The main window's booking chart: "Zeitraum -" and "Zeitraum +" change the
// days shown by 30 within 30 ... 360.
int DispoZeitraumMinus(int tage);
int DispoZeitraumPlus(int tage);
struct DispoZeitraum {
    QDateTime minimum;
    QDateTime maximum; // the whole day of the start plus the days
    QString titel;
};
DispoZeitraum DispoZeitraumBerechnen(const QDateTime& beginn, int tage);
