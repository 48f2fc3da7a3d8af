#pragma once

// One list of everything that is due: the vehicles' slots as the due-date
// check lists them, odometer slots whose forecast falls within the date
// pre-warning, leasing ends, and the drivers' due dates. Read only; nothing
// is written. The due-date list window, fuhrpark-cli faellig and the
// calendar export all take it from here.

#include "data/Arbeitsplatzrechte.h"
#include "fb/Firebird.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Dialogdienst;

enum class Faelligkeitsart { Fahrzeug, Fahrer };

// Where an item comes from.
enum class Faelligkeitsquelle {
    Datumstermin, // a date slot, 26-50
    Kmtermin,     // an odometer slot, 1-25
    Leasingende,  // LEASING_ENDE, when slot 50 does not watch it already
    Fahrertermin, // GUELTIGBIS1-10 of a driver
};

struct Faelligkeit {
    Faelligkeitsart art = Faelligkeitsart::Fahrzeug;
    Faelligkeitsquelle quelle = Faelligkeitsquelle::Datumstermin;

    // Vehicle items: plate, short description (STAMMDATEN.INFO), reading.
    QString kennzeichen;
    QString info;
    qint64 kmStand = 0;
    // Driver items: number and name (the driver's key), first name.
    qint64 fahrerNummer = 0;
    QString fahrer;
    QString fahrerVorname;

    // Slot 1-50 of a vehicle, 1-10 of a driver's due dates, 0 for a leasing
    // end; with art and plate or driver number it names the item for good.
    int slot = 0;
    QString spalte; // "TERMIN27", "LEASING_ENDE", "GUELTIGBIS3"
    QString termin; // display name: slot name, "Leasingende", driver date name

    // The due value: a date, or for odometer slots a reading.
    std::optional<QDate> datum;
    std::optional<qint64> kmWert;
    QString wert; // as shown: "15.03.2027" or "60000"

    bool ueberfaellig = false;
    // Days left, negative when overdue: from the date, for odometer slots
    // from the forecast; nothing for an odometer slot without one.
    std::optional<int> tage;
    // Kilometres left for odometer slots (slot value - vehicle reading).
    std::optional<qint64> km;
    // Forecast day of an odometer slot.
    std::optional<QDate> prognose;
    // An odometer slot listed only because its forecast falls within the
    // date pre-warning ("voraussichtlich").
    bool voraussichtlich = false;

    // The slot's appointment details (TERMININFO), as stored texts.
    bool terminInfo = false;
    QString werkstatttermin; // TERMIN_VEREINBART
    QString werkstattUhrzeit;
    QString werkstattterminBis;
    QString werkstattUhrzeitBis;

    QString bemerkung; // driver dates: the remark (BESCHRAENKUNGENi)
};

struct Faelligkeitsvorgaben {
    // Date pre-warning days and driver warning days; nothing: the
    // installation's TERMINVORWARNZEIT_TAGE and the workstation's driver
    // warning days.
    std::optional<int> tage;
    // Odometer pre-warning; nothing: TERMINVORWARNZEIT_KM.
    std::optional<int> km;
    // Which items; the rights decide (FaelligkeitsvorgabenFuerRechte).
    bool fahrzeuge = true;
    bool fahrer = true;
    // Today; the system date when invalid.
    QDate heute;
};

// Vehicle items need R_TERMINE_SEHEN, driver items R_FAHRERSTAMMDATEN_SEHEN.
Faelligkeitsvorgaben FaelligkeitsvorgabenFuerRechte(const Arbeitsplatzrechte& rechte);
// "Erledigt" advances a slot: R_TERMINE_SEHEN and R_TERMINE_AENDERN.
bool FaelligErledigenErlaubt(const Arbeitsplatzrechte& rechte);

struct Faelligkeitsliste {
    std::vector<Faelligkeit> eintraege; // in FaelligkeitenSortieren's order
    QDate heute;
    int vorwarnTage = 0; // date pre-warning in use
    int vorwarnKm = 0;   // odometer pre-warning in use
    int fahrerTage = 0;  // driver warning days in use
};

// Reads the list. Slot values that are neither date nor number are reported
// through dialoge (messages 2 and 3, as the due-date check does) and left
// out. Throws fb::Error.
Faelligkeitsliste FaelligkeitenLesen(fb::Connection& haupt, fb::Connection& privat,
                                     const Faelligkeitsvorgaben& vorgaben, Dialogdienst& dialoge);

// Overdue first, then by what is left - days, or kilometres for an odometer
// slot without forecast - the least at the top; equal ones by vehicle or
// driver, then by slot.
void FaelligkeitenSortieren(std::vector<Faelligkeit>& eintraege);

// "überfällig seit 3 Tagen", "noch 12 Tage", "noch 800 km", ...
QString FaelligkeitRestText(const Faelligkeit& f);
