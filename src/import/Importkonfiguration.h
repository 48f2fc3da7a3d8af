#pragma once

// How one fuel company lays out its statements: a TIMPORTKONFIG row as the
// import works with it, together with the names of the twenty cost types.

#include "fb/Firebird.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The statement fields the import knows, in the column order of a
// fixed-width statement (column 1 = Satzart ... column 12).
enum class Importfeld {
    Satzart,
    Kennzeichen,
    Datum,
    KmStand,
    Belegnummer,
    Artikelbezeichnung,
    Warengruppenschluessel,
    Menge,
    Nettowarenwert,
    Umsatzsteuersatz,
    Umsatzsteuerbetrag,
    Bruttowarenwert,
};
constexpr int kAnzahlImportfelder = 12;
constexpr int kAnzahlWarengruppen = 20;
constexpr int kAnzahlImportKostenarten = 20;

// The TIMPORTKONFIG column that says where the field is found
// ("FELDNAME_KMSTAND", ...).
QString FeldnameSpalte(Importfeld feld);

// A product group of the statement and the cost-type number (1..20, as
// text) it is booked as.
struct Warengruppenzuordnung {
    QString warengruppe;
    QString varkosten;
};

// The outcome of mapping a product group to a cost type.
struct Kostenzuordnung {
    bool ok = false;
    int nummer = 0; // 0 when the mapping failed
    QString name;   // empty when the mapping failed
};

struct ImportKonfiguration {
    QString TANKGESELLSCHAFT;
    QString DATEITYP;
    QString SATZART;
    QString FELDTRENNER;
    QString FELDBEGRENZERZEICHEN;
    QString DATUMSFORMAT;
    int BETRAEGE_NACHKOMMASTELLEN = 0;
    int MENGE_NACHKOMMASTELLEN = 0;
    // NETTOKOSTENZUORDNEN is "J" in either letter case: book the net amount.
    bool nettoKostenZuordnen = false;
    // FELDNAME_... by Importfeld: csv column name or "Beginn,Feldlänge".
    std::array<QString, kAnzahlImportfelder> feldnamen;
    // Only pairs with both values filled, in the order of their numbers.
    std::vector<Warengruppenzuordnung> warengruppen;
    // NAME_VARKOSTEN_KOSTENART1 ... 20 of SYSTEM.
    std::array<QString, kAnzahlImportKostenarten> kostenartNamen;

    const QString& feldname(Importfeld f) const { return feldnamen[static_cast<size_t>(f)]; }
    QString& feldname(Importfeld f) { return feldnamen[static_cast<size_t>(f)]; }

    // The first entry of the product-group table whose key equals the group
    // exactly; it maps when its number is a whole number from 1 to 20.
    Kostenzuordnung kostenartZuordnen(const QString& warengruppe) const;
};

// Reads the configuration named tankgesellschaft; without a name the one
// SYSTEM.AKT_TANKDATENTYP names, and when that names none, the first in name
// order (the row the configuration window then stands on). Nothing when
// there is no such row. Database errors reach the caller.
std::optional<ImportKonfiguration>
AktuelleImportKonfigurationLesen(fb::Connection& haupt,
                                 const std::optional<QString>& tankgesellschaft = std::nullopt);

// SYSTEM.AKT_TANKDATENTYP: the configuration the import uses. Database
// errors reach the caller.
QString AktuellerTankdatentyp(fb::Connection& haupt);
// Makes tankgesellschaft the configuration the import uses, in a unit of
// work of its own (or the caller's); database errors reach the caller.
void TankdatentypFestlegen(fb::Connection& haupt, const QString& tankgesellschaft);
// NAME_VARKOSTEN_KOSTENART1 ... 20 of SYSTEM; empty names without a SYSTEM
// row. Database errors reach the caller.
std::array<QString, kAnzahlImportKostenarten> ImportKostenartNamen(fb::Connection& haupt);
