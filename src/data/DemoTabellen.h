#pragma once

// The reference data of the demo fleet: places, vehicle groups, makes and
// models, names, streets, workshops, repairs and damages. Every writer of
// the demo draws from these tables; their sizes are part of the declaration
// so that a random pick stays a pick from a fixed number of entries.

namespace demo {

struct Standort {
    const char* ort;
    const char* kuerzel; // district code of the plate
    const char* vorwahl;
    int plzVon, plzBis;
    const char* behoerde;
    int gewicht;
};
extern const Standort kStandorte[10];

struct Gruppe {
    const char* name;
    const char* kostenstelle;
    const char* fahrergruppe;
    const char* abteilung;
    int kmVon, kmBis; // yearly distance
    int gewicht;
    bool pool;
    int transporter; // percent of vans
    int oberklasse;  // percent of upper-class cars
};
extern const Gruppe kGruppen[6];
constexpr int kPoolGruppe = 5;

enum class Antrieb { Benzin, Diesel, Elektro, Hybrid, PlugIn };
enum class Klasse { Pkw, Transporter, Oberklasse };

struct Marke {
    const char* name;
    const char* hersteller;
    const char* wmi; // manufacturer code at the start of the chassis number
    const char* hsn; // manufacturer key number
};
extern const Marke kMarken[9];

struct Modell {
    int marke;
    const char* typ;
    const char* aufbau;
    Antrieb antrieb;
    int kw;
    int hubraum;   // ccm, 0 for electric cars
    int preis;     // list price in euros
    int verbrauch; // tenths of a litre (or kWh) per 100 km
    int tank;      // litres (or kWh of the battery)
    const char* reifen;
    int co2; // g/km
    Klasse klasse;
};
extern const Modell kModelle[44];

extern const char* const kFarben[10];
extern const char* const kAusstattungPkw[10];
extern const char* const kAusstattungTransporter[8];
extern const char* const kLeasinggesellschaften[5];
extern const char* const kSommerreifen[6];
extern const char* const kWinterreifen[6];
extern const char* const kGanzjahresreifen[2];

extern const char* const kNachnamen[100];
extern const char* const kVornamenWeiblich[50];
extern const char* const kVornamenMaennlich[50];
extern const char* const kStrassen[25];
extern const char* const kZiele[15];
extern const char* const kZwecke[8];
extern const char* const kWerkstaetten[5];
extern const char* const kReifenhaendler[2];
extern const char* const kPruefstellen[4];

struct Reparatur {
    const char* text;
    int vonCent, bisCent;
    bool verbrenner; // only cars with a combustion engine
};
extern const Reparatur kReparaturen[11];

struct Schadensart {
    const char* text;
    int vonCent, bisCent;
    const char* verursacher;
    const char* versicherung;
};
extern const Schadensart kSchaeden[8];

} // namespace demo
