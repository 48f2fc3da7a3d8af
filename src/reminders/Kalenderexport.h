#pragma once

// What goes into the calendar file: the list of what is due (date slots,
// leasing ends, driver dates, odometer slots with a forecast) as all-day
// events and the bookings as timed events, each with a UID that stays the
// same from one export to the next.

#include "duedates/Faelligkeiten.h"
#include "reminders/Kalenderdatei.h"

#include <QDate>

#include <vector>

class Dialogdienst;

struct Kalenderinhalt {
    bool fahrzeuge = true;
    bool fahrer = true;
    bool buchungen = true;
    int tage = 365; // due up to this many days ahead; bookings in that span
    QDate heute;    // invalid: today
};

// The installation the UIDs belong to: the main database's creation, which
// every workstation of the installation shares.
QString KalenderInstallation(fb::Connection& haupt);

// "Becker, Bea" from name and first name; the name alone when it holds the
// first name already ("Braun, Stefan" and "Stefan").
QString FahrerAnzeigename(const QString& name, const QString& vorname);

// "HU – B-AR 4981", "Führerscheinkontrolle – Becker, Bea".
QString FaelligkeitTitel(const Faelligkeit& f);
// The vehicle's or driver's details and any workshop appointment, one per line.
QString FaelligkeitBeschreibung(const Faelligkeit& f);

// One all-day event per item that has a day: its due date, or for an
// odometer slot its forecast ("(voraussichtlich)" in the title). An odometer
// slot without forecast has no day and no event. The reminder fires the
// pre-warning days before (vehicle dates: the installation's date
// pre-warning, driver dates: the driver warning days).
std::vector<Kalendereintrag> FaelligkeitenAlsEintraege(const std::vector<Faelligkeit>& eintraege,
                                                       const QString& installation, int vorwarnTage,
                                                       int fahrerTage);

// The bookings that touch the days von ... bis, by start. Throws fb::Error.
std::vector<Kalendereintrag> BuchungenAlsEintraege(fb::Connection& haupt,
                                                   const QString& installation, const QDate& von,
                                                   const QDate& bis);

// The installation's own pre-warning days for the reminders of the events:
// SYSTEM.TERMINVORWARNZEIT_TAGE and the workstation's driver warning days.
struct Vorwarnzeiten {
    int tage = 0;
    int fahrerTage = 0;
};
Vorwarnzeiten VorwarnzeitenLesen(fb::Connection& haupt, fb::Connection& privat);

// Everything the calendar holds for this choice. Throws fb::Error.
std::vector<Kalendereintrag> KalenderZusammenstellen(fb::Connection& haupt, fb::Connection& privat,
                                                     const Kalenderinhalt& inhalt,
                                                     Dialogdienst& dialoge);
