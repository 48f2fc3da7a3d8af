#include "vehicles/DemoFuhrpark.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <optional>
#include <random>

namespace {

using fb::Value;

QString u(const char* s) {
    return QString::fromUtf8(s);
}
QString datumText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}
Value geld(qint64 cent) {
    return static_cast<double>(cent) / 100.0;
}
Value hundertstel(qint64 n) {
    return static_cast<double>(n) / 100.0;
}

// std::mt19937 produces the same numbers everywhere; the distributions of the
// standard library do not, so ranges are cut with integer arithmetic here.
// The order in which C++ evaluates function arguments and the operands of +
// is unspecified, so callers give every draw a statement of its own; otherwise
// another compiler would build another fleet from the same seed.
class Zufall {
public:
    explicit Zufall(quint32 seed) : g_(seed) {}

    int zahl(int von, int bis) {
        const quint64 breite = static_cast<quint64>(qint64(bis) - qint64(von) + 1);
        return static_cast<int>(qint64(von) + qint64((quint64(quint32(g_())) * breite) >> 32));
    }
    bool prozent(int p) { return zahl(0, 99) < p; }
    template <typename T, size_t N> const T& aus(const T (&liste)[N]) {
        return liste[zahl(0, int(N) - 1)];
    }
    template <typename T> const T& aus(const std::vector<T>& liste) {
        return liste[size_t(zahl(0, int(liste.size()) - 1))];
    }
    int eine(std::initializer_list<int> werte) {
        return werte.begin()[zahl(0, int(werte.size()) - 1)];
    }
    template <typename T, size_t N> int gewichtet(const T (&liste)[N]) {
        int summe = 0;
        for (const T& e : liste)
            summe += e.gewicht;
        int r = zahl(0, summe - 1);
        for (size_t i = 0; i < N; ++i) {
            r -= liste[i].gewicht;
            if (r < 0)
                return int(i);
        }
        return int(N) - 1;
    }
    QDate zwischen(const QDate& von, const QDate& bis) {
        return bis <= von ? von : von.addDays(zahl(0, int(von.daysTo(bis))));
    }
    QString ziffern(int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + zahl(0, 9));
        return s;
    }
    QString buchstaben(int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'A' + zahl(0, 25));
        return s;
    }

private:
    std::mt19937 g_;
};

// --- Reference data ----------------------------------------------------------

struct Standort {
    const char* ort;
    const char* kuerzel; // district code of the plate
    const char* vorwahl;
    int plzVon, plzBis;
    const char* behoerde;
    int gewicht;
};
const Standort kStandorte[] = {
    {"München", "M", "089", 80331, 81929, "Kreisverwaltungsreferat München", 18},
    {"Hamburg", "HH", "040", 20095, 22769, "LBV Hamburg", 14},
    {"Berlin", "B", "030", 10115, 14199, "LABO Berlin", 14},
    {"Köln", "K", "0221", 50667, 51149, "Stadt Köln, Straßenverkehrsamt", 10},
    {"Frankfurt am Main", "F", "069", 60306, 60599, "Stadt Frankfurt am Main", 10},
    {"Stuttgart", "S", "0711", 70173, 70629, "Landeshauptstadt Stuttgart", 9},
    {"Düsseldorf", "D", "0211", 40210, 40629, "Landeshauptstadt Düsseldorf", 8},
    {"Leipzig", "L", "0341", 4103, 4357, "Stadt Leipzig", 6},
    {"Nürnberg", "N", "0911", 90402, 90491, "Stadt Nürnberg", 6},
    {"Hannover", "H", "0511", 30159, 30659, "Region Hannover", 5},
};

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
const Gruppe kGruppen[] = {
    {"Vertrieb", "1000 Vertrieb", "Außendienst", "Vertrieb Außendienst", 25000, 45000, 33, false, 0,
     15},
    {"Service", "2000 Service", "Kundendienst", "Kundendienst", 18000, 35000, 24, false, 65, 0},
    {"Technik", "4000 Technik", "Technik", "Technik und Projekte", 15000, 30000, 9, false, 40, 0},
    {"Verwaltung", "3000 Verwaltung", "Innendienst", "Verwaltung", 8000, 16000, 8, false, 0, 0},
    {"Geschäftsführung", "5000 Geschäftsführung", "Geschäftsleitung", "Geschäftsleitung", 20000,
     40000, 3, false, 0, 90},
    {"Pool", "9000 Fuhrpark", "Poolnutzer", "Fuhrpark", 9000, 22000, 23, true, 20, 0},
};
constexpr int kPoolGruppe = 5;

enum class Antrieb { Benzin, Diesel, Elektro, Hybrid, PlugIn };
enum class Klasse { Pkw, Transporter, Oberklasse };

struct Marke {
    const char* name;
    const char* hersteller;
    const char* wmi; // manufacturer code at the start of the chassis number
    const char* hsn; // manufacturer key number
};
const Marke kMarken[] = {
    {"VW", "Volkswagen AG", "WVW", "0603"},
    {"BMW", "BMW AG", "WBA", "0005"},
    {"Mercedes-Benz", "Mercedes-Benz Group AG", "W1K", "1313"},
    {"Opel", "Opel Automobile GmbH", "W0L", "0035"},
    {"Ford", "Ford-Werke GmbH", "WF0", "8566"},
    {"Skoda", "Škoda Auto a.s.", "TMB", "8004"},
    {"Audi", "Audi AG", "WAU", "0588"},
    {"Renault", "Renault S.A.", "VF1", "3001"},
    {"Tesla", "Tesla Inc.", "XP7", "5013"},
};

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
const Modell kModelle[] = {
    {0, "Golf 1.5 TSI", "Schrägheck", Antrieb::Benzin, 110, 1498, 29500, 58, 50, "225/45 R17 91W",
     132, Klasse::Pkw},
    {0, "Golf Variant 2.0 TDI", "Kombi", Antrieb::Diesel, 85, 1968, 33900, 46, 50, "205/55 R16 91V",
     121, Klasse::Pkw},
    {0, "Passat Variant 2.0 TDI", "Kombi", Antrieb::Diesel, 110, 1968, 42500, 50, 66,
     "215/55 R17 94V", 131, Klasse::Pkw},
    {0, "ID.3 Pro", "Schrägheck", Antrieb::Elektro, 150, 0, 39900, 159, 58, "215/55 R18 95T", 0,
     Klasse::Pkw},
    {0, "ID.4 Pro", "SUV", Antrieb::Elektro, 150, 0, 46300, 175, 77, "235/50 R20 100T", 0,
     Klasse::Oberklasse},
    {0, "Polo 1.0 TSI", "Schrägheck", Antrieb::Benzin, 70, 999, 21300, 53, 40, "185/65 R15 88T",
     121, Klasse::Pkw},
    {0, "Tiguan eHybrid", "SUV", Antrieb::PlugIn, 180, 1395, 49900, 55, 45, "235/55 R18 100V", 36,
     Klasse::Pkw},
    {0, "Caddy Cargo 2.0 TDI", "Kastenwagen", Antrieb::Diesel, 75, 1968, 31200, 54, 50,
     "205/60 R16 96H", 142, Klasse::Transporter},
    {0, "Transporter T6.1 2.0 TDI", "Kastenwagen", Antrieb::Diesel, 110, 1968, 44800, 78, 70,
     "215/65 R16C 109/107T", 205, Klasse::Transporter},
    {1, "320d Touring", "Kombi", Antrieb::Diesel, 140, 1995, 51000, 50, 59, "225/45 R18 95Y", 131,
     Klasse::Oberklasse},
    {1, "520d Limousine", "Limousine", Antrieb::Diesel, 145, 1995, 58400, 52, 68, "245/45 R18 100Y",
     137, Klasse::Oberklasse},
    {1, "330e Limousine", "Limousine", Antrieb::PlugIn, 215, 1998, 54000, 58, 40, "225/45 R18 95Y",
     39, Klasse::Oberklasse},
    {1, "i4 eDrive40", "Gran Coupé", Antrieb::Elektro, 250, 0, 59200, 165, 81, "245/45 R18 100Y", 0,
     Klasse::Oberklasse},
    {1, "X1 sDrive18d", "SUV", Antrieb::Diesel, 110, 1995, 44800, 51, 51, "225/55 R17 101W", 134,
     Klasse::Pkw},
    {2, "C 220 d T-Modell", "Kombi", Antrieb::Diesel, 147, 1993, 55400, 51, 66, "225/50 R17 98Y",
     134, Klasse::Oberklasse},
    {2, "E 220 d Limousine", "Limousine", Antrieb::Diesel, 143, 1993, 61200, 53, 66,
     "245/45 R18 100Y", 139, Klasse::Oberklasse},
    {2, "A 180", "Schrägheck", Antrieb::Benzin, 100, 1332, 33700, 59, 43, "205/55 R17 95V", 135,
     Klasse::Pkw},
    {2, "EQA 250", "SUV", Antrieb::Elektro, 140, 0, 50200, 177, 67, "235/55 R18 100V", 0,
     Klasse::Pkw},
    {2, "Sprinter 314 CDI Kasten", "Kastenwagen", Antrieb::Diesel, 105, 2143, 46900, 89, 71,
     "235/65 R16C 121/119R", 233, Klasse::Transporter},
    {2, "Vito 114 CDI Kasten", "Kastenwagen", Antrieb::Diesel, 100, 1950, 38600, 71, 57,
     "225/55 R17C 109/107H", 187, Klasse::Transporter},
    {3, "Astra 1.2 Turbo", "Schrägheck", Antrieb::Benzin, 96, 1199, 27800, 56, 52, "225/40 R18 92W",
     127, Klasse::Pkw},
    {3, "Astra Sports Tourer 1.5 D", "Kombi", Antrieb::Diesel, 96, 1499, 30900, 47, 52,
     "205/55 R16 91V", 124, Klasse::Pkw},
    {3, "Corsa-e", "Schrägheck", Antrieb::Elektro, 100, 0, 32900, 168, 46, "195/55 R16 87H", 0,
     Klasse::Pkw},
    {3, "Vivaro Cargo 2.0 D", "Kastenwagen", Antrieb::Diesel, 106, 1997, 39900, 69, 70,
     "215/65 R16C 106/104T", 181, Klasse::Transporter},
    {3, "Insignia Sports Tourer 2.0 D", "Kombi", Antrieb::Diesel, 128, 1997, 41500, 56, 61,
     "225/55 R17 101W", 147, Klasse::Pkw},
    {4, "Focus Turnier 1.0 EcoBoost", "Kombi", Antrieb::Benzin, 92, 999, 28500, 55, 52,
     "205/60 R16 92H", 125, Klasse::Pkw},
    {4, "Transit Custom 2.0 TDCi", "Kastenwagen", Antrieb::Diesel, 96, 1995, 38200, 72, 70,
     "215/65 R16C 106/104T", 189, Klasse::Transporter},
    {4, "Kuga Plug-in-Hybrid", "SUV", Antrieb::PlugIn, 165, 2488, 41900, 52, 45, "225/65 R17 102V",
     32, Klasse::Pkw},
    {4, "Puma 1.0 EcoBoost Hybrid", "SUV", Antrieb::Hybrid, 92, 999, 26800, 54, 42,
     "215/55 R17 94V", 122, Klasse::Pkw},
    {5, "Octavia Combi 2.0 TDI", "Kombi", Antrieb::Diesel, 110, 1968, 36900, 46, 45,
     "205/55 R16 91V", 121, Klasse::Pkw},
    {5, "Superb Combi 2.0 TDI", "Kombi", Antrieb::Diesel, 110, 1968, 43500, 50, 66,
     "215/55 R17 94V", 132, Klasse::Pkw},
    {5, "Enyaq iV 80", "SUV", Antrieb::Elektro, 150, 0, 49300, 169, 77, "235/55 R19 101T", 0,
     Klasse::Pkw},
    {5, "Fabia 1.0 TSI", "Schrägheck", Antrieb::Benzin, 70, 999, 19900, 52, 40, "185/65 R15 88T",
     118, Klasse::Pkw},
    {5, "Kodiaq 2.0 TDI", "SUV", Antrieb::Diesel, 110, 1968, 45200, 59, 58, "235/55 R18 100V", 155,
     Klasse::Pkw},
    {6, "A4 Avant 35 TDI", "Kombi", Antrieb::Diesel, 120, 1968, 48700, 49, 54, "225/50 R17 98Y",
     129, Klasse::Oberklasse},
    {6, "A6 Avant 40 TDI", "Kombi", Antrieb::Diesel, 150, 1968, 62300, 53, 63, "225/55 R18 98Y",
     139, Klasse::Oberklasse},
    {6, "A3 Sportback 35 TFSI", "Schrägheck", Antrieb::Benzin, 110, 1498, 34900, 56, 50,
     "225/45 R17 91W", 128, Klasse::Pkw},
    {6, "Q4 e-tron 40", "SUV", Antrieb::Elektro, 150, 0, 51900, 175, 77, "235/55 R19 101T", 0,
     Klasse::Oberklasse},
    {7, "Clio TCe 90", "Schrägheck", Antrieb::Benzin, 67, 999, 18900, 54, 42, "195/55 R16 87H", 122,
     Klasse::Pkw},
    {7, "Megane E-Tech EV60", "SUV", Antrieb::Elektro, 160, 0, 44900, 161, 60, "215/55 R18 95H", 0,
     Klasse::Pkw},
    {7, "Kangoo Rapid Blue dCi 95", "Kastenwagen", Antrieb::Diesel, 70, 1461, 27600, 56, 54,
     "205/60 R16 96H", 147, Klasse::Transporter},
    {7, "Zoe R135", "Schrägheck", Antrieb::Elektro, 100, 0, 35900, 172, 52, "195/55 R16 87Q", 0,
     Klasse::Pkw},
    {8, "Model 3 Hinterradantrieb", "Limousine", Antrieb::Elektro, 208, 0, 42990, 144, 60,
     "235/45 R18 98W", 0, Klasse::Oberklasse},
    {8, "Model Y Maximale Reichweite", "SUV", Antrieb::Elektro, 220, 0, 49990, 169, 75,
     "255/45 R19 104W", 0, Klasse::Oberklasse},
};

const char* const kFarben[] = {
    "Schwarz", "Weiß", "Silber metallic", "Grau metallic",      "Dunkelblau metallic",
    "Rot",     "Blau", "Weiß perlmutt",   "Anthrazit metallic", "Mondsteingrau"};
const char* const kAusstattungPkw[] = {
    "Navigationssystem", "Anhängerkupplung",     "Standheizung",   "Sitzheizung",
    "Klimaautomatik",    "Einparkhilfe",         "Rückfahrkamera", "Tempomat",
    "LED-Scheinwerfer",  "Freisprecheinrichtung"};
const char* const kAusstattungTransporter[] = {
    "Regalsystem",    "Trennwand",    "Anhängerkupplung",    "Dachträger",
    "Rückfahrkamera", "Standheizung", "Laderaumbeleuchtung", "Zurrschienen"};
const char* const kLeasinggesellschaften[] = {
    "Hanse Leasing GmbH", "Alpenland Fahrzeugleasing AG", "Rhein-Main Autoleasing GmbH",
    "Flottenfinanz Leasing AG", "Elbe Mobilitätsleasing GmbH"};
const char* const kSommerreifen[] = {"Continental PremiumContact 7", "Michelin Primacy 4+",
                                     "Bridgestone Turanza 6",        "Goodyear EfficientGrip 2",
                                     "Hankook Ventus Prime 4",       "Pirelli Cinturato P7"};
const char* const kWinterreifen[] = {"Conti WinterContact TS 870", "Michelin Alpin 6",
                                     "Goodyear UltraGrip 9+",      "Dunlop Winter Sport 5",
                                     "Bridgestone Blizzak LM005",  "Hankook Winter i*cept RS3"};
const char* const kGanzjahresreifen[] = {"Michelin CrossClimate 2", "Goodyear Vector 4Seasons"};

const char* const kNachnamen[] = {
    "Müller",     "Schmidt",  "Schneider", "Fischer", "Weber",   "Meyer",      "Wagner",
    "Becker",     "Schulz",   "Hoffmann",  "Schäfer", "Koch",    "Bauer",      "Richter",
    "Klein",      "Wolf",     "Schröder",  "Neumann", "Schwarz", "Zimmermann", "Braun",
    "Krüger",     "Hofmann",  "Hartmann",  "Lange",   "Schmitt", "Werner",     "Schmitz",
    "Krause",     "Meier",    "Lehmann",   "Schmid",  "Schulze", "Maier",      "Köhler",
    "Herrmann",   "König",    "Walter",    "Mayer",   "Huber",   "Kaiser",     "Fuchs",
    "Peters",     "Lang",     "Scholz",    "Möller",  "Weiß",    "Jung",       "Hahn",
    "Schubert",   "Vogel",    "Friedrich", "Keller",  "Günther", "Frank",      "Berger",
    "Winkler",    "Roth",     "Beck",      "Lorenz",  "Baumann", "Franke",     "Albrecht",
    "Schuster",   "Simon",    "Ludwig",    "Böhm",    "Winter",  "Kraus",      "Martin",
    "Schumacher", "Krämer",   "Vogt",      "Stein",   "Jäger",   "Otto",       "Sommer",
    "Groß",       "Seidel",   "Heinrich",  "Brandt",  "Haas",    "Schreiber",  "Graf",
    "Schulte",    "Dietrich", "Ziegler",   "Kuhn",    "Kühn",    "Pohl",       "Engel",
    "Horn",       "Busch",    "Bergmann",  "Thomas",  "Voigt",   "Sauer",      "Arnold",
    "Wolff",      "Pfeiffer"};
const char* const kVornamenWeiblich[] = {
    "Anna",    "Julia",   "Laura",    "Lena",   "Sarah",     "Katharina", "Lisa",      "Sophie",
    "Hannah",  "Johanna", "Marie",    "Lea",    "Jana",      "Sabine",    "Petra",     "Monika",
    "Claudia", "Andrea",  "Stefanie", "Nicole", "Melanie",   "Birgit",    "Susanne",   "Christina",
    "Daniela", "Sandra",  "Kerstin",  "Ute",    "Heike",     "Anja",      "Tanja",     "Martina",
    "Karin",   "Bärbel",  "Jördis",   "Renée",  "Franziska", "Carolin",   "Miriam",    "Nadine",
    "Svenja",  "Elke",    "Gülay",    "Ingrid", "Silke",     "Doris",     "Charlotte", "Emilia",
    "Mia",     "Frauke"};
const char* const kVornamenMaennlich[] = {
    "Thomas",    "Michael", "Andreas", "Stefan",     "Christian", "Markus",   "Frank",
    "Jürgen",    "Uwe",     "Jörg",    "Klaus",      "Peter",     "Wolfgang", "Martin",
    "Sebastian", "Tobias",  "Daniel",  "Alexander",  "Florian",   "Matthias", "Jan",
    "Lukas",     "Felix",   "Jonas",   "Maximilian", "Paul",      "Tim",      "Niklas",
    "Björn",     "Sören",   "Dirk",    "Holger",     "Ralf",      "Sven",     "Torsten",
    "Bernd",     "Günter",  "Hans",    "Kai",        "Oliver",    "Patrick",  "Philipp",
    "René",      "Robert",  "Simon",   "Benedikt",   "Fabian",    "Moritz",   "Timo",
    "Marcel"};
const char* const kStrassen[] = {
    "Hauptstraße",   "Bahnhofstraße", "Lindenweg",       "Schillerstraße", "Goethestraße",
    "Am Mühlbach",   "Gartenstraße",  "Kirchplatz",      "Bergstraße",     "Rosenstraße",
    "Ahornallee",    "Schulstraße",   "Birkenweg",       "Feldstraße",     "Waldstraße",
    "Mozartstraße",  "Königsallee",   "Friedrichstraße", "Lessingstraße",  "Tulpenweg",
    "Am Sonnenhang", "Uhlandstraße",  "Marktplatz",      "Wiesengrund",    "Jahnstraße"};
const char* const kZiele[] = {"Augsburg", "Regensburg", "Bremen",  "Kiel",      "Potsdam",
                              "Bonn",     "Wiesbaden",  "Ulm",     "Dresden",   "Erlangen",
                              "Lübeck",   "Würzburg",   "Münster", "Göttingen", "Mainz"};
const char* const kZwecke[] = {
    "Kundentermin", "Messe",        "Schulung",       "Baustellenbesuch",
    "Lieferung",    "Behördengang", "Werkstattfahrt", "Besprechung Niederlassung"};
const char* const kWerkstaetten[] = {"Autohaus Berger GmbH", "Autohaus Hansen & Söhne",
                                     "Kfz-Meisterbetrieb Wolf", "Autohaus am Stadtpark",
                                     "Service-Center Lorenz"};
const char* const kReifenhaendler[] = {"Reifen-Center Krause", "Reifen Böhm GmbH"};
const char* const kPruefstellen[] = {"TÜV SÜD", "DEKRA", "GTÜ", "TÜV NORD"};

struct Reparatur {
    const char* text;
    int vonCent, bisCent;
    bool verbrenner; // only cars with a combustion engine
};
const Reparatur kReparaturen[] = {
    {"Bremsbeläge vorne erneuert", 18000, 42000, false},
    {"Bremsscheiben und -beläge hinten", 32000, 68000, false},
    {"Starterbatterie ersetzt", 12000, 29000, false},
    {"Scheibenwischer erneuert", 3500, 8900, false},
    {"Klimaanlage gewartet", 9000, 19000, false},
    {"Glühlampe Abblendlicht ersetzt", 2500, 6500, false},
    {"Auspuff-Mittelschalldämpfer erneuert", 28000, 61000, true},
    {"Windschutzscheibe getauscht", 59000, 139000, false},
    {"Türschloss Fahrerseite repariert", 16000, 38000, false},
    {"Querlenker vorne links erneuert", 24000, 52000, false},
    {"Zündkerzen gewechselt", 9000, 21000, true},
};

struct Schadensart {
    const char* text;
    int vonCent, bisCent;
    const char* verursacher;
    const char* versicherung;
};
const Schadensart kSchaeden[] = {
    {"Parkschaden hinten links", 40000, 180000, "unbekannt", "Vollkasko, SB 500 €"},
    {"Steinschlag Windschutzscheibe", 8000, 110000, "unbekannt", "Teilkasko, SB 150 €"},
    {"Wildunfall", 150000, 600000, "Wild", "Teilkasko, SB 150 €"},
    {"Auffahrunfall", 200000, 900000, "Unfallgegner", "Haftpflicht des Gegners"},
    {"Auffahrunfall", 200000, 900000, "Fahrer", "Vollkasko, SB 500 €"},
    {"Hagelschaden", 120000, 500000, "Unwetter", "Teilkasko, SB 150 €"},
    {"Außenspiegel abgefahren", 25000, 70000, "Fahrer", "ohne Versicherung"},
    {"Kratzer Fahrertür", 30000, 90000, "unbekannt", "ohne Versicherung"},
};

// Fuel-card statement: product group keys and the cost-type numbers they book to.
const char* const kTankkarte = "TankPlus";
struct Warengruppe {
    const char* schluessel;
    int kostenart; // 1-20
};
const Warengruppe kWarengruppen[] = {{"10", 1}, {"11", 1}, {"20", 2},  {"30", 3},
                                     {"40", 7}, {"50", 8}, {"60", 10}, {"90", 12}};

// Cost types by number as the delivered settings name them; a name empty in
// SYSTEM means that kind of cost is not generated.
constexpr int kArtBenzin = 1, kArtDiesel = 2, kArtStrom = 3, kArtReparatur = 4, kArtWartung = 5,
              kArtReifen = 6, kArtWaesche = 8, kArtParken = 9, kArtBussgeld = 11;

// --- Settings ------------------------------------------------------------------

struct Einstellungen {
    QString kostenart[21];
    QString antriebsart[11];
    QString fixkosten[11];
    QString fahrertermin[11];
    QString terminName[51];
    int terminIntervall[51] = {};
    int kmTermine = 0;
    int datumTermine = 0;
    int vorwarnTage = 0;
    int vorwarnKm = 0;
};

Einstellungen einstellungenLesen(fb::Connection& c, fb::Transaction& t) {
    fb::Statement s(c, t, QStringLiteral("SELECT * FROM SYSTEM"));
    fb::ResultSet rs = s.query();
    if (!rs.next())
        throw fb::Error(u("Die Tabelle SYSTEM enthält keine Einstellungen - die Datenbank ist "
                          "nicht vollständig angelegt."));
    Einstellungen e;
    auto text = [&](const QString& spalte) { return rs.value(spalte).toString().trimmed(); };
    auto zahl = [&](const QString& spalte) { return qMax(0, rs.value(spalte).toInt()); };
    for (int i = 1; i <= 20; ++i)
        e.kostenart[i] = text(QStringLiteral("NAME_VARKOSTEN_KOSTENART%1").arg(i));
    for (int i = 1; i <= 10; ++i) {
        e.antriebsart[i] = text(QStringLiteral("NAME_ANTRIEBSART%1").arg(i));
        e.fixkosten[i] = text(QStringLiteral("NAME_KFZFIXKOSTEN%1").arg(i));
        e.fahrertermin[i] = text(QStringLiteral("NAME_FAHRERTERMINBEZ%1").arg(i));
    }
    for (int i = 1; i <= 50; ++i) {
        e.terminName[i] = text(QStringLiteral("NAME_TERMIN%1").arg(i));
        e.terminIntervall[i] = zahl(QStringLiteral("TERMININTERVALL_TERMIN%1").arg(i));
    }
    e.kmTermine = qMin(25, zahl(QStringLiteral("ANZAHL_SICHTBARER_KM_TERMINE")));
    e.datumTermine = qMin(25, zahl(QStringLiteral("ANZAHL_SICHTBARER_DATUM_TERMINE")));
    e.vorwarnTage = zahl(QStringLiteral("TERMINVORWARNZEIT_TAGE"));
    e.vorwarnKm = zahl(QStringLiteral("TERMINVORWARNZEIT_KM"));
    return e;
}

// The drop-down of cost types as the cost page builds it for a vehicle's drive
// type; a cost entered there stores the position of its type in this list.
QStringList kostenartenDerSeite(const Einstellungen& e, const QString& antrieb) {
    QStringList l;
    int ab = 1;
    if (!antrieb.isEmpty() && antrieb != QLatin1String("Hybrid")) {
        if (antrieb == QLatin1String("Benzin") || antrieb == QLatin1String("Diesel") ||
            antrieb == QLatin1String("Strom"))
            l << antrieb;
        ab = 4;
    }
    for (int k = ab; k <= 20; ++k)
        if (!e.kostenart[k].isEmpty())
            l << e.kostenart[k];
    return l;
}

// --- Writing ---------------------------------------------------------------------

// One INSERT, prepared once and executed for every row; values are set by
// column name and reset to null after each row.
class Einfueger {
public:
    Einfueger(fb::Connection& c, fb::Transaction& t, const QString& tabelle,
              const QStringList& spalten)
        : tabelle_(tabelle), werte_(size_t(spalten.size())), stmt_(c, t, text(tabelle, spalten)) {
        for (int i = 0; i < spalten.size(); ++i)
            index_.insert(spalten[i], i);
    }

    Einfueger& operator()(const QString& spalte, const Value& v) {
        const auto it = index_.constFind(spalte);
        if (it == index_.constEnd())
            throw fb::Error(QStringLiteral("Demo-Fuhrpark: Spalte %1.%2 fehlt in der Anweisung")
                                .arg(tabelle_, spalte));
        werte_[size_t(*it)] = v;
        return *this;
    }

    void ausfuehren() {
        for (size_t i = 0; i < werte_.size(); ++i) {
            stmt_.set(int(i), werte_[i]);
            werte_[i] = Value();
        }
        stmt_.execute();
        ++anzahl_;
    }

    const QString& tabelle() const { return tabelle_; }
    qint64 anzahl() const { return anzahl_; }

private:
    static QString text(const QString& tabelle, const QStringList& spalten) {
        QStringList p;
        for (int i = 1; i <= spalten.size(); ++i)
            p << QStringLiteral(":P%1").arg(i);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabelle, spalten.join(QStringLiteral(", ")), p.join(QStringLiteral(", ")));
    }

    QString tabelle_;
    std::vector<Value> werte_;
    QHash<QString, int> index_;
    fb::Statement stmt_;
    qint64 anzahl_ = 0;
};

QStringList nummeriert(const QString& muster, int von, int bis) {
    QStringList l;
    for (int i = von; i <= bis; ++i)
        l << muster.arg(i);
    return l;
}

QStringList spalten(std::initializer_list<const char*> namen) {
    QStringList l;
    for (const char* n : namen)
        l << QString::fromLatin1(n);
    return l;
}

// Odometer readings of one vehicle over time: the fill-ups give points, other
// events are interpolated, so readings never fall as the date rises.
class Kilometer {
public:
    Kilometer(qint64 start, int km, int jahresKm) : jahresKm_(jahresKm) {
        punkte_.push_back({start, km});
    }
    void hinzu(qint64 tag, int km) { punkte_.push_back({tag, km}); }
    int letzter() const { return punkte_.back().km; }
    qint64 letzterTag() const { return punkte_.back().tag; }
    int am(const QDate& d) const {
        const qint64 tag = d.toJulianDay();
        if (tag <= punkte_.front().tag)
            return punkte_.front().km;
        auto it = std::upper_bound(punkte_.begin(), punkte_.end(), tag,
                                   [](qint64 t, const Punkt& p) { return t < p.tag; });
        if (it == punkte_.end())
            return punkte_.back().km + int((tag - punkte_.back().tag) * jahresKm_ / 365);
        const Punkt& b = *it;
        const Punkt& a = *(it - 1);
        return a.km + int(qint64(b.km - a.km) * (tag - a.tag) / (b.tag - a.tag));
    }

private:
    struct Punkt {
        qint64 tag;
        int km;
    };
    std::vector<Punkt> punkte_;
    int jahresKm_;
};

struct Fahrer {
    QString name;
    QString vorname;
    int nummer = 0;
    int gruppe = 0; // vehicle group that gives department and cost centre
    int standort = 0;
    bool poolnutzer = false;
};

struct Plan {
    int gruppe = 0;
    int standort = 0;
    bool aktiv = true;
    int modell = 0;
    QString kz;
    int fahrer = -1;
};

class Generator {
public:
    Generator(fb::Connection& c, fb::Transaction& t, const DemoOptionen& o)
        : c_(c), t_(t), z_(o.seed), heute_(o.heute), e_(einstellungenLesen(c, t)),
          besitzer_((o.arbeitsplatz.isEmpty() ? QStringLiteral("DEMO") : o.arbeitsplatz).left(30)),
          // The program has been in use for two and a half years; older
          // vehicles were entered then with the reading they had.
          einfuehrung_(o.heute.addMonths(-30)), anzahl_(o.fahrzeuge) {}

    DemoErgebnis ausfuehren(const std::function<void(int, int)>& fortschritt) {
        DemoErgebnis ergebnis;
        auto zaehlen = [&](const Einfueger& e) { ergebnis.emplace_back(e.tabelle(), e.anzahl()); };

        ergebnis.emplace_back(QStringLiteral("Nachschlagelisten"), nachschlagelisten());
        ergebnis.emplace_back(QStringLiteral("TIMPORTKONFIG"), importkonfiguration());

        planen();
        Einfueger fahrer(c_, t_, QStringLiteral("FAHRER"), fahrerSpalten());
        Einfueger fahrerHistorie(
            c_, t_, QStringLiteral("HISTORIE_FAHRER"),
            spalten({"NAME", "DATUM", "BETRAG", "BEMERKUNG1", "BEMERKUNG2", "BEMERKUNG3"}));
        for (const Fahrer& f : fahrer_)
            fahrerSchreiben(f, fahrer, fahrerHistorie);
        zaehlen(fahrer);
        zaehlen(fahrerHistorie);
        ergebnis.emplace_back(QStringLiteral("DOKUMENTE_FAHRER"), fahrerDokumente());

        stammdaten_.emplace(c_, t_, QStringLiteral("STAMMDATEN"), stammdatenSpalten());
        varkosten_.emplace(
            c_, t_, QStringLiteral("VARKOSTEN"),
            spalten({"KENNZEICHEN", "DATUM", "BELEGNUMMER", "KMSTAND", "KOSTENART", "KOSTEN",
                     "MENGE", "BEMERKUNG1", "BEMERKUNG2", "BEMERKUNG3", "KOSTENINDEX"}));
        fixkosten_.emplace(c_, t_, QStringLiteral("FIXKOSTEN"),
                           spalten({"KENNZEICHEN", "KOSTEN", "GUELTIG_DATUM", "SPEICHERDATUM"}));
        const QStringList ereignis =
            spalten({"KENNZEICHEN", "DATUM", "UHRZEIT", "KMSTAND", "BEARBEITUNSNUMMER", "KOSTEN",
                     "BEMERKUNG1", "BEMERKUNG2", "BEMERKUNG3"});
        schaden_.emplace(c_, t_, QStringLiteral("SCHADEN"), ereignis);
        historie_.emplace(c_, t_, QStringLiteral("HISTORIE"), ereignis);
        reifen_.emplace(c_, t_, QStringLiteral("REIFEN"), reifenSpalten());
        termininfo_.emplace(
            c_, t_, QStringLiteral("TERMININFO"),
            spalten({"KENNZEICHEN", "TERMINNAME", "TERMINWERT", "TERMIN_VEREINBART",
                     "UHRZEIT_VEREINBART", "TERMIN_VEREINBART_BIS", "UHRZEIT_VEREINBART_BIS",
                     "FREIFELD1", "FREIFELD2", "FREIFELD3", "FREIFELD4", "TERMINMEMO"}));
        disposition_.emplace(
            c_, t_, QStringLiteral("DISPOSITION"),
            spalten({"KENNZEICHEN", "DATUM_VON", "UHRZEIT_VON", "DATUM_BIS", "UHRZEIT_BIS",
                     "DATUM_UHRZEIT_VON", "DATUM_UHRZEIT_BIS", "BESITZER", "BEMERKUNG1",
                     "BEMERKUNG2", "BEMERKUNG3", "BEMERKUNG4", "BEMERKUNG5", "FAHRER"}));

        for (int i = 0; i < anzahl_; ++i) {
            fahrzeug(plaene_[size_t(i)]);
            if (fortschritt)
                fortschritt(i + 1, anzahl_);
        }
        for (const auto* e : {&*stammdaten_, &*varkosten_, &*fixkosten_, &*schaden_, &*historie_,
                              &*reifen_, &*termininfo_, &*disposition_})
            zaehlen(*e);
        return ergebnis;
    }

private:
    // --- Lookup lists and import configuration ----------------------------------

    qint64 nachschlagelisten() {
        auto liste = [&](const QString& tabelle, const QString& spalte, const QStringList& werte) {
            QSet<QString> vorhanden;
            {
                fb::Statement s(c_, t_, QStringLiteral("SELECT %1 FROM %2").arg(spalte, tabelle));
                fb::ResultSet rs = s.query();
                while (rs.next())
                    vorhanden.insert(rs.value(0).toString());
            }
            Einfueger ein(c_, t_, tabelle, {spalte});
            for (const QString& w : werte)
                if (!vorhanden.contains(w)) {
                    vorhanden.insert(w);
                    ein(spalte, w).ausfuehren();
                }
            return ein.anzahl();
        };
        QStringList gruppen, kostenstellen, fahrergruppen, standorte, leasing, reifentypen;
        for (const Gruppe& g : kGruppen) {
            gruppen << u(g.name);
            kostenstellen << u(g.kostenstelle);
            fahrergruppen << u(g.fahrergruppe);
        }
        for (const Standort& s : kStandorte)
            standorte << u(s.ort);
        for (const char* l : kLeasinggesellschaften)
            leasing << u(l);
        for (const char* r : kSommerreifen)
            reifentypen << u(r);
        for (const char* r : kWinterreifen)
            reifentypen << u(r);
        for (const char* r : kGanzjahresreifen)
            reifentypen << u(r);
        return liste(QStringLiteral("N_GRUPPEN"), QStringLiteral("GRUPPE"), gruppen) +
               liste(QStringLiteral("N_KOSTENSTELLEN"), QStringLiteral("KOSTENSTELLE"),
                     kostenstellen) +
               liste(QStringLiteral("N_STANDORTE"), QStringLiteral("STANDORT"), standorte) +
               liste(QStringLiteral("N_LEASINGGESELLSCHAFTEN"),
                     QStringLiteral("LEASINGGESELLSCHAFT"), leasing) +
               liste(QStringLiteral("N_GRUPPEN_FAHRER"), QStringLiteral("GRUPPE"), fahrergruppen) +
               liste(QStringLiteral("N_REIFENTYP"), QStringLiteral("REIFENTYP"), reifentypen);
    }

    // A csv statement of the fuel card "TankPlus": one line per purchase,
    // record type "U", amounts with decimal comma, gross amounts booked.
    qint64 importkonfiguration() {
        const QString name = u(kTankkarte);
        fb::Statement pruefen(
            c_, t_,
            QStringLiteral("SELECT COUNT(*) FROM TIMPORTKONFIG WHERE TANKGESELLSCHAFT = :P1"));
        pruefen.set(QStringLiteral("P1"), name);
        fb::ResultSet rs = pruefen.query();
        const bool schonDa = rs.next() && rs.value(0).toInt() > 0;
        rs.close();
        if (schonDa)
            return 0; // configuration names are unique; an existing one stays as it is
        QStringList sp = spalten({"TANKGESELLSCHAFT",
                                  "DATEITYP",
                                  "SATZART",
                                  "FELDTRENNER",
                                  "FELDBEGRENZERZEICHEN",
                                  "DATUMSFORMAT",
                                  "NETTOKOSTENZUORDNEN",
                                  "BETRAEGE_NACHKOMMASTELLEN",
                                  "MENGE_NACHKOMMASTELLEN",
                                  "DEZIMALTRENNER",
                                  "FELDNAME_KENNZEICHEN",
                                  "FELDNAME_SATZART",
                                  "FELDNAME_KMSTAND",
                                  "FELDNAME_RECHNUNGSDATUM",
                                  "FELDNAME_BELEGNUMMER",
                                  "FELDNAME_ARTIKELBEZEICHNUNG",
                                  "FELDNAME_WARENGRUPPENSCHLUESSEL",
                                  "FELDNAME_MENGE",
                                  "FELDNAME_NETTOWARENWERT",
                                  "FELDNAME_UMSATZSTEUERSATZ",
                                  "FELDNAME_UMSATZSTEUERBETRAG",
                                  "FELDNAME_BRUTTOWARENWERT"});
        sp << nummeriert(QStringLiteral("WARENGRUPPE%1"), 1, 20)
           << nummeriert(QStringLiteral("VARKOSTEN%1"), 1, 20);
        Einfueger ein(c_, t_, QStringLiteral("TIMPORTKONFIG"), sp);
        ein(QStringLiteral("TANKGESELLSCHAFT"), name)(QStringLiteral("DATEITYP"),
                                                      "csv")(QStringLiteral("SATZART"), "U")(
            QStringLiteral("FELDTRENNER"), ";")(QStringLiteral("FELDBEGRENZERZEICHEN"),
                                                "\"")(QStringLiteral("DATUMSFORMAT"), "TT.MM.YYYY")(
            QStringLiteral("NETTOKOSTENZUORDNEN"), "N")(QStringLiteral("BETRAEGE_NACHKOMMASTELLEN"),
                                                        2)(
            QStringLiteral("MENGE_NACHKOMMASTELLEN"), 2)(QStringLiteral("DEZIMALTRENNER"), ",");
        const std::pair<const char*, const char*> felder[] = {
            {"KENNZEICHEN", "Kennzeichen"},
            {"SATZART", "Satzart"},
            {"KMSTAND", "Kilometerstand"},
            {"RECHNUNGSDATUM", "Belegdatum"},
            {"BELEGNUMMER", "Belegnummer"},
            {"ARTIKELBEZEICHNUNG", "Artikel"},
            {"WARENGRUPPENSCHLUESSEL", "Warengruppe"},
            {"MENGE", "Menge"},
            {"NETTOWARENWERT", "Netto"},
            {"UMSATZSTEUERSATZ", "USt-Satz"},
            {"UMSATZSTEUERBETRAG", "USt-Betrag"},
            {"BRUTTOWARENWERT", "Brutto"}};
        for (const auto& [feld, kopf] : felder)
            ein(QStringLiteral("FELDNAME_") + QLatin1String(feld), kopf);
        int n = 0;
        for (const Warengruppe& w : kWarengruppen) {
            if (e_.kostenart[w.kostenart].isEmpty())
                continue;
            ++n;
            ein(QStringLiteral("WARENGRUPPE%1").arg(n), w.schluessel);
            ein(QStringLiteral("VARKOSTEN%1").arg(n), QString::number(w.kostenart));
        }
        ein.ausfuehren();
        fb::Statement s(c_, t_, QStringLiteral("UPDATE SYSTEM SET AKT_TANKDATENTYP = :P1"));
        s.set(QStringLiteral("P1"), name);
        s.execute();
        return ein.anzahl();
    }

    // --- Drivers --------------------------------------------------------------------

    void planen() {
        int poolFahrzeuge = 0;
        plaene_.reserve(size_t(anzahl_));
        for (int i = 0; i < anzahl_; ++i) {
            Plan p;
            p.gruppe = z_.gewichtet(kGruppen);
            p.standort = z_.gewichtet(kStandorte);
            p.aktiv = z_.prozent(97);
            p.modell = modellWaehlen(kGruppen[p.gruppe]);
            const Antrieb a = kModelle[p.modell].antrieb;
            p.kz = kennzeichen(kStandorte[p.standort],
                               a == Antrieb::Elektro || (a == Antrieb::PlugIn && z_.prozent(60)));
            if (kGruppen[p.gruppe].pool)
                ++poolFahrzeuge;
            else if (p.aktiv)
                p.fahrer = neuerFahrer(p.gruppe, p.standort, false);
            plaene_.push_back(p);
        }
        // Drivers without a company car, who book the pool vehicles.
        const int poolnutzer = qMax(2, poolFahrzeuge * 2);
        for (int i = 0; i < poolnutzer; ++i) {
            int g;
            do
                g = z_.gewichtet(kGruppen);
            while (kGruppen[g].pool);
            poolnutzer_.push_back(neuerFahrer(g, z_.gewichtet(kStandorte), true));
        }
        // Written in plate order: the indexes on the plate then grow at their
        // end instead of splitting pages all over, which saves much writing.
        std::sort(plaene_.begin(), plaene_.end(),
                  [](const Plan& a, const Plan& b) { return a.kz < b.kz; });
    }

    int neuerFahrer(int gruppe, int standort, bool poolnutzer) {
        Fahrer f;
        const bool weiblich = z_.prozent(45);
        QString name;
        do {
            f.vorname = u(weiblich ? z_.aus(kVornamenWeiblich) : z_.aus(kVornamenMaennlich));
            QString nachname = u(z_.aus(kNachnamen));
            name = nachname + QStringLiteral(", ") + f.vorname;
            if (fahrerNamen_.contains(name)) {
                // Double names keep names unique in large fleets.
                const QString zweiter = u(z_.aus(kNachnamen));
                if (zweiter != nachname)
                    name = nachname + QLatin1Char('-') + zweiter + QStringLiteral(", ") + f.vorname;
            }
        } while (fahrerNamen_.contains(name));
        fahrerNamen_.insert(name);
        f.name = name;
        f.nummer = int(fahrer_.size()) + 1;
        f.gruppe = gruppe;
        f.standort = standort;
        f.poolnutzer = poolnutzer;
        fahrer_.push_back(f);
        return int(fahrer_.size()) - 1;
    }

    static QStringList fahrerSpalten() {
        QStringList l = spalten({"NUMMER",
                                 "NAME",
                                 "INFO",
                                 "VORNAME",
                                 "STRASSE",
                                 "ORT",
                                 "PLZ",
                                 "GEBURTSDATUM",
                                 "TELEFON",
                                 "FAX",
                                 "MOBIL",
                                 "EMAIL",
                                 "GRUPPE",
                                 "STANDORT",
                                 "FUEHRERSCHEINNUMMER",
                                 "FUEHRERSCHEINBEHOERDE",
                                 "FUEHRERSCHEINDATUM",
                                 "VORLAGEDATUM",
                                 "VORLAGEINFO",
                                 "SEIT",
                                 "GEAENDERTAM",
                                 "MEMO"});
        l << nummeriert(QStringLiteral("FUEHRERSCHEINKLASSEN%1"), 1, 10)
          << nummeriert(QStringLiteral("GUELTIGBIS%1"), 1, 10)
          << nummeriert(QStringLiteral("BESCHRAENKUNGEN%1"), 1, 10)
          << nummeriert(QStringLiteral("FUEHRERSCHEINVORLAGE%1"), 1, 5);
        return l;
    }

    static QString emailTeil(QString s) {
        s = s.toLower();
        s.replace(u("ä"), QStringLiteral("ae"))
            .replace(u("ö"), QStringLiteral("oe"))
            .replace(u("ü"), QStringLiteral("ue"))
            .replace(u("ß"), QStringLiteral("ss"))
            .replace(u("é"), QStringLiteral("e"))
            .replace(QLatin1Char(' '), QLatin1Char('-'));
        return s;
    }

    QString telefon(const Standort& s) {
        return u(s.vorwahl) + QLatin1Char(' ') + z_.ziffern(z_.zahl(6, 7));
    }

    QString mobil() {
        static const char* const netze[] = {"0151", "0152", "0160", "0162",
                                            "0170", "0171", "0172", "0176"};
        const QString netz = u(z_.aus(netze));
        return netz + QLatin1Char(' ') + z_.ziffern(z_.zahl(7, 8));
    }

    void fahrerSchreiben(const Fahrer& f, Einfueger& ein, Einfueger& hist) {
        const Standort& s = kStandorte[f.standort];
        const Gruppe& g = kGruppen[f.gruppe];
        const QDate geburt = heute_.addYears(-z_.zahl(21, 63)).addDays(-z_.zahl(0, 364));
        const QDate fuehrerschein = z_.zwischen(geburt.addYears(18), geburt.addYears(28));
        const QDate seit = z_.zwischen(einfuehrung_, qMax(einfuehrung_, heute_.addDays(-30)));
        const bool transporter = g.transporter > 0;
        const QString nachname = f.name.section(QStringLiteral(", "), 0, 0);

        ein(QStringLiteral("NUMMER"), f.nummer)(QStringLiteral("NAME"), f.name);
        ein(QStringLiteral("INFO"), u(g.abteilung) + QLatin1Char(' ') + u(s.ort));
        ein(QStringLiteral("VORNAME"), f.vorname);
        {
            const QString strasse = u(z_.aus(kStrassen));
            const int hausnummer = z_.zahl(1, 140);
            const QString zusatz = z_.prozent(10) ? QStringLiteral("a") : QString();
            ein(QStringLiteral("STRASSE"),
                strasse + QLatin1Char(' ') + QString::number(hausnummer) + zusatz);
        }
        ein(QStringLiteral("ORT"), u(s.ort));
        ein(QStringLiteral("PLZ"),
            QStringLiteral("%1").arg(z_.zahl(s.plzVon, s.plzBis), 5, 10, QLatin1Char('0')));
        ein(QStringLiteral("GEBURTSDATUM"), geburt);
        ein(QStringLiteral("TELEFON"), telefon(s));
        if (z_.prozent(15))
            ein(QStringLiteral("FAX"),
                u(s.vorwahl) + QLatin1Char(' ') + z_.ziffern(6) + QStringLiteral("-99"));
        ein(QStringLiteral("MOBIL"), mobil());
        ein(QStringLiteral("EMAIL"), emailTeil(f.vorname) + QLatin1Char('.') + emailTeil(nachname) +
                                         QStringLiteral("@musterfirma.example"));
        ein(QStringLiteral("GRUPPE"),
            u(f.poolnutzer ? kGruppen[kPoolGruppe].fahrergruppe : g.fahrergruppe));
        ein(QStringLiteral("STANDORT"), u(s.ort));
        {
            QString nummer = z_.buchstaben(1);
            nummer += z_.ziffern(3);
            nummer += z_.buchstaben(2);
            nummer += z_.ziffern(5);
            ein(QStringLiteral("FUEHRERSCHEINNUMMER"), nummer);
        }
        ein(QStringLiteral("FUEHRERSCHEINBEHOERDE"), u(s.behoerde));
        ein(QStringLiteral("FUEHRERSCHEINDATUM"), fuehrerschein);
        ein(QStringLiteral("FUEHRERSCHEINKLASSEN1"), "B");
        ein(QStringLiteral("FUEHRERSCHEINKLASSEN2"), "AM");
        ein(QStringLiteral("FUEHRERSCHEINKLASSEN3"), "L");
        if (z_.prozent(transporter ? 70 : 35))
            ein(QStringLiteral("FUEHRERSCHEINKLASSEN4"), "BE");
        if (transporter && z_.prozent(20))
            ein(QStringLiteral("FUEHRERSCHEINKLASSEN5"), "C1");

        // Driver due dates: the licence check every six months for everybody,
        // the yearly instruction too, the rest for some drivers only.
        QDate geaendert = seit;
        struct Regel {
            int monate;
            int anteil;
        };
        const Regel regeln[] = {
            {6, 100}, {12, 100}, {24, 30}, {36, transporter ? 60 : 5}, {60, transporter ? 25 : 0}};
        for (int i = 1; i <= 10; ++i) {
            if (e_.fahrertermin[i].isEmpty() || i > 5 || !z_.prozent(regeln[i - 1].anteil))
                continue;
            const int monate = regeln[i - 1].monate;
            const QDate faellig = faelligkeit(monate);
            ein(QStringLiteral("GUELTIGBIS%1").arg(i), faellig);
            if (i == 1) {
                if (z_.prozent(15))
                    ein(QStringLiteral("BESCHRAENKUNGEN1"), u("Schlüsselzahl 01 (Sehhilfe)"));
                // The presentations that led to this due date, oldest first.
                std::vector<QDate> vorlagen;
                for (int k = 1; k <= 5; ++k) {
                    const QDate v = faellig.addMonths(-monate * k).addDays(-z_.zahl(0, 6));
                    if (v < seit || v > heute_)
                        break;
                    vorlagen.insert(vorlagen.begin(), v);
                }
                for (size_t k = 0; k < vorlagen.size(); ++k)
                    ein(QStringLiteral("FUEHRERSCHEINVORLAGE%1").arg(k + 1), vorlagen[k]);
                if (!vorlagen.empty()) {
                    geaendert = qMax(geaendert, vorlagen.back());
                    hist(QStringLiteral("NAME"), f.name)(QStringLiteral("DATUM"), vorlagen.back())(
                        QStringLiteral("BEMERKUNG1"), u("Führerscheinkontrolle ohne Beanstandung"))(
                        QStringLiteral("BEMERKUNG2"), u("Sichtprüfung Original durch Fuhrpark"))
                        .ausfuehren();
                }
            } else if (i == 2 && z_.prozent(60)) {
                const QDate d = faellig.addMonths(-monate);
                if (d >= seit && d <= heute_)
                    hist(QStringLiteral("NAME"), f.name)(QStringLiteral("DATUM"), d)(
                        QStringLiteral("BEMERKUNG1"), u("UVV-Unterweisung durchgeführt"))(
                        QStringLiteral("BEMERKUNG2"), u("Unterweisung Fahrzeugführer"))
                        .ausfuehren();
            }
        }
        if (z_.prozent(12)) {
            hist(QStringLiteral("NAME"), f.name)(QStringLiteral("DATUM"),
                                                 z_.zwischen(seit, heute_))(
                QStringLiteral("BETRAG"), geld(z_.eine({2000, 2500, 3000, 3500, 5500})))(
                QStringLiteral("BEMERKUNG1"), u("Verwarnungsgeld Parkverstoß"))(
                QStringLiteral("BEMERKUNG2"), u("Weiterbelastung an den Fahrer"))
                .ausfuehren();
        }
        if (z_.prozent(5)) {
            ein(QStringLiteral("VORLAGEDATUM"), heute_.addDays(z_.zahl(1, 14)));
            ein(QStringLiteral("VORLAGEINFO"), u("Kopie des Führerscheins anfordern"));
        }
        if (z_.prozent(8))
            ein(QStringLiteral("MEMO"),
                u("Bevorzugt Fahrzeuge mit Automatikgetriebe.\r\nErreichbar meist vormittags."));
        ein(QStringLiteral("SEIT"), seit)(QStringLiteral("GEAENDERTAM"), qMin(geaendert, heute_));
        ein.ausfuehren();
    }

    // A few drivers have documents attached: every fifth a copy of the
    // licence, every tenth also the signed instruction. Chosen by number, so
    // the random sequence of the rest of the fleet stays as it was. The files
    // live in the company's document folder, not in the demo.
    qint64 fahrerDokumente() {
        Einfueger ein(
            c_, t_, QStringLiteral("DOKUMENTE_FAHRER"),
            spalten({"NAME", "SORTIERUNG", "BEMERKUNG1", "BEMERKUNG2", "DOKUMENTENPFAD", "DATUM"}));
        int sortierung = 0;
        for (const Fahrer& f : fahrer_) {
            if (f.nummer % 5 != 0)
                continue;
            const QString datei = emailTeil(f.name.section(QStringLiteral(", "), 0, 0)).left(12);
            const QString ordner = QStringLiteral("Dokumente/Fahrer/");
            const std::pair<QString, QString> dokumente[] = {
                {QStringLiteral("FS_") + datei + QStringLiteral(".pdf"), u("Führerscheinkopie")},
                {QStringLiteral("UVV_") + datei + QStringLiteral(".pdf"), u("UVV unterschrieben")}};
            for (int k = 0; k < (f.nummer % 10 == 0 ? 2 : 1); ++k) {
                const auto& [name, bemerkung] = dokumente[k];
                ein(QStringLiteral("NAME"), f.name)(QStringLiteral("SORTIERUNG"), ++sortierung)(
                    QStringLiteral("BEMERKUNG1"), name)(QStringLiteral("BEMERKUNG2"), bemerkung)(
                    QStringLiteral("DOKUMENTENPFAD"),
                    ordner + name)(QStringLiteral("DATUM"), heute_.addDays(-(f.nummer * 7) % 300))
                    .ausfuehren();
            }
        }
        fb::Statement s(c_, t_,
                        QStringLiteral("UPDATE SYSTEM SET DOKVERWALTUNG_FAHRER_SORTZAHL = :P1"));
        s.set(QStringLiteral("P1"), sortierung).execute();
        return ein.anzahl();
    }

    // A due date of a recurring check: mostly ahead, a few due now or overdue.
    QDate faelligkeit(int monate) {
        const int r = z_.zahl(0, 99);
        if (r < 5)
            return heute_.addDays(-z_.zahl(1, 45));
        if (r < 11)
            return heute_.addDays(z_.zahl(0, qMax(1, e_.vorwarnTage)));
        return heute_.addDays(z_.zahl(qMax(1, e_.vorwarnTage) + 1, monate * 30));
    }

    // --- Vehicles -------------------------------------------------------------------

    static QStringList stammdatenSpalten() {
        QStringList l = spalten({"KENNZEICHEN",
                                 "INFO",
                                 "HERSTELLER",
                                 "MARKE",
                                 "TYP",
                                 "AUFBAU",
                                 "FAHRGESTELLNUMMER",
                                 "FARBE",
                                 "HUBRAUM",
                                 "KW",
                                 "BAUJAHR",
                                 "KAUFDATUM",
                                 "ERSTZULASSUNGSDATUM",
                                 "ANSCHAFFUNGSWERT",
                                 "KMSTAND",
                                 "SCHLUESSELNUMMER",
                                 "VERSPOLNUMMER",
                                 "UMWELTPLAKETTE",
                                 "RADIOCODE",
                                 "TANKKARTENPIN",
                                 "GRUPPE",
                                 "KOSTENSTELLE",
                                 "STANDORT",
                                 "VORLAGE_DATUM",
                                 "VORLAGE_INFO",
                                 "SEIT",
                                 "GEAENDERTAM",
                                 "MEMO",
                                 "KSTPAUSCH_KM",
                                 "SCHADSTOFF_KM",
                                 "LEASINGGESELLSCHAFT",
                                 "LEASING_BEGINN",
                                 "LEASING_ENDE",
                                 "LEASINGDAUER_MONATE",
                                 "LEASINGFAHRZEUG",
                                 "FAHRZEUG_AKTIV",
                                 "POOLFAHRZEUG",
                                 "FAHRERNAME",
                                 "ANTRIEBSART"});
        l << nummeriert(QStringLiteral("AUSSTATTUNG%1"), 1, 5)
          << nummeriert(QStringLiteral("TERMIN%1"), 1, 50)
          << nummeriert(QStringLiteral("FIXKOSTEN%1"), 1, 10);
        return l;
    }

    static QStringList reifenSpalten() {
        QStringList l =
            spalten({"KENNZEICHEN", "REIFENGROESSE_SO", "REIFENGROESSE_WI", "REIFENPREIS_SO",
                     "REIFENPREIS_WI", "REIFENBEMERKUNG_SO", "REIFENBEMERKUNG_WI"});
        for (int achse = 1; achse <= 2; ++achse)
            for (const char* s : {"SO", "WI"}) {
                const QString a = QString::number(achse), z = QLatin1String(s);
                l << QStringLiteral("ACHSE%1_REIFENTYP_%2").arg(a, z)
                  << QStringLiteral("ACHSE%1_REIFEN_KM_%2").arg(a, z)
                  << QStringLiteral("ACHSE%1_REIFEN_LINKS_DATUM_%2").arg(a, z)
                  << QStringLiteral("ACHSE%1_REIFEN_PROFIL_MM_%2").arg(a, z)
                  << QStringLiteral("ACHSE%1_REIFEN_BEMERKUNG_%2").arg(a, z);
            }
        return l;
    }

    QString kennzeichen(const Standort& s, bool elektro) {
        QString k;
        do {
            const QString buchstaben = z_.buchstaben(z_.prozent(20) ? 1 : 2);
            const int zahl = z_.zahl(1, 9999);
            k = u(s.kuerzel) + QLatin1Char('-') + buchstaben + QLatin1Char(' ') +
                QString::number(zahl);
            if (elektro)
                k += QLatin1Char('E');
        } while (kennzeichen_.contains(k));
        kennzeichen_.insert(k);
        return k;
    }

    QString fahrgestellnummer(const Marke& m, int baujahr) {
        static const char zeichen[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
        static const char jahrescode[] = "ABCDEFGHJKLMNPRSTVWXY123456789";
        QString v = u(m.wmi) + QStringLiteral("ZZZ");
        for (int i = 0; i < 3; ++i)
            v += QLatin1Char(zeichen[z_.zahl(0, 32)]);
        v += QLatin1Char(jahrescode[((baujahr - 2010) % 30 + 30) % 30]);
        v += QChar(u'A' + z_.zahl(0, 25));
        v += z_.ziffern(6);
        return v;
    }

    int modellWaehlen(const Gruppe& g) {
        Klasse k = Klasse::Pkw;
        if (z_.prozent(g.transporter))
            k = Klasse::Transporter;
        else if (z_.prozent(g.oberklasse))
            k = Klasse::Oberklasse;
        std::vector<int> passend;
        for (int i = 0; i < int(std::size(kModelle)); ++i)
            if (kModelle[i].klasse == k)
                passend.push_back(i);
        return z_.aus(passend);
    }

    QString antriebsart(Antrieb a) const {
        static const char* const standard[] = {"Benzin", "Diesel", "Strom", "Hybrid",
                                               "Plug-in-Hybrid"};
        const int i = int(a);
        return e_.antriebsart[i + 1].isEmpty() ? u(standard[i]) : e_.antriebsart[i + 1];
    }

    struct Fahrzeug {
        QString kz;
        const Modell* modell;
        const Gruppe* gruppe;
        const Standort* standort;
        QString fahrer; // company-car driver, empty for pool vehicles
        QDate ez, seit, kostenAb, ende;
        int jahresKm;
        int km; // highest known reading
        QStringList seitenliste;
        QString antrieb;
        bool ganzjahresreifen;
    };

    void fahrzeug(const Plan& p) {
        Fahrzeug f;
        f.gruppe = &kGruppen[p.gruppe];
        f.standort = &kStandorte[p.standort];
        f.modell = &kModelle[p.modell];
        const Modell& m = *f.modell;
        const Marke& marke = kMarken[m.marke];
        const bool elektro = m.antrieb == Antrieb::Elektro;
        const bool pool = f.gruppe->pool;
        f.kz = p.kz;
        if (p.fahrer >= 0)
            f.fahrer = fahrer_[size_t(p.fahrer)].name;
        f.antrieb = antriebsart(m.antrieb);
        f.seitenliste = kostenartenDerSeite(e_, f.antrieb);
        f.ganzjahresreifen = z_.prozent(15);

        // Company cars are seldom kept longer than four or five years.
        f.ez = heute_.addDays(-z_.zahl(14, 4 * 365 + 180));
        const QDate kauf = f.ez.addDays(-z_.zahl(0, 14));
        f.seit = f.ez >= einfuehrung_ ? kauf : einfuehrung_.addDays(z_.zahl(0, 20));
        f.kostenAb = qMax(f.ez, f.seit);
        f.ende = p.aktiv ? heute_ : qMax(f.kostenAb, heute_.addDays(-z_.zahl(20, 200)));
        f.jahresKm = z_.zahl(f.gruppe->kmVon, f.gruppe->kmBis);
        const Kilometer km = fahrten(f);
        f.km = km.am(f.seit);

        kostenSchreiben(f, km);
        schaedenSchreiben(f, km);
        historieSchreiben(f, km);

        // Leasing contracts run 24 to 48 months from the first registration;
        // older vehicles were bought.
        const int alterMonate = int(f.ez.daysTo(heute_) / 30);
        int leasingMonate = 0;
        if (z_.prozent(55)) {
            std::vector<int> laufzeiten;
            for (int dauer : {24, 36, 48})
                if (dauer > alterMonate + 1)
                    laufzeiten.push_back(dauer);
            if (!laufzeiten.empty())
                leasingMonate = z_.aus(laufzeiten);
        }
        const QDate leasingEnde =
            leasingMonate ? f.ez.addMonths(leasingMonate).addDays(-1) : QDate();

        Einfueger& s = *stammdaten_;
        s(QStringLiteral("KENNZEICHEN"), f.kz);
        s(QStringLiteral("INFO"),
          u(marke.name) + QLatin1Char(' ') + u(m.typ) +
              (pool ? QStringLiteral(" (Pool ") + u(f.standort->ort) + QLatin1Char(')')
                    : QString()));
        s(QStringLiteral("HERSTELLER"), u(marke.hersteller))(QStringLiteral("MARKE"),
                                                             u(marke.name));
        s(QStringLiteral("TYP"), u(m.typ))(QStringLiteral("AUFBAU"), u(m.aufbau));
        const int baujahr = f.ez.addDays(-z_.zahl(20, 150)).year();
        s(QStringLiteral("FAHRGESTELLNUMMER"), fahrgestellnummer(marke, baujahr));
        s(QStringLiteral("FARBE"),
          m.klasse == Klasse::Transporter && z_.prozent(80) ? u("Weiß") : u(z_.aus(kFarben)));
        if (m.hubraum > 0)
            s(QStringLiteral("HUBRAUM"), QString::number(m.hubraum));
        s(QStringLiteral("KW"), QString::number(m.kw));
        s(QStringLiteral("BAUJAHR"), QString::number(baujahr));
        s(QStringLiteral("KAUFDATUM"), kauf)(QStringLiteral("ERSTZULASSUNGSDATUM"), f.ez);
        s(QStringLiteral("ANSCHAFFUNGSWERT"),
          static_cast<double>(qint64(m.preis) * z_.zahl(82, 100) / 100));
        s(QStringLiteral("SCHLUESSELNUMMER"), u(marke.hsn) + QLatin1Char('/') + z_.buchstaben(3));
        {
            QString police = QStringLiteral("KF-") + z_.ziffern(3);
            police += QLatin1Char('-') + z_.ziffern(7);
            s(QStringLiteral("VERSPOLNUMMER"), police);
        }
        s(QStringLiteral("UMWELTPLAKETTE"), u("4 (grün)"));
        if (!elektro && z_.prozent(20))
            s(QStringLiteral("RADIOCODE"), z_.ziffern(4));
        s(QStringLiteral("TANKKARTENPIN"), z_.ziffern(4));
        {
            const bool transporter = m.klasse == Klasse::Transporter;
            QStringList ausstattung;
            const int n = z_.zahl(1, 5);
            for (int i = 0; i < n * 3 && ausstattung.size() < n; ++i) {
                const QString a =
                    u(transporter ? z_.aus(kAusstattungTransporter) : z_.aus(kAusstattungPkw));
                if (!ausstattung.contains(a))
                    ausstattung << a;
            }
            for (int i = 0; i < ausstattung.size(); ++i)
                s(QStringLiteral("AUSSTATTUNG%1").arg(i + 1), ausstattung[i]);
        }
        s(QStringLiteral("GRUPPE"), u(f.gruppe->name));
        s(QStringLiteral("KOSTENSTELLE"), u(f.gruppe->kostenstelle));
        s(QStringLiteral("STANDORT"), u(f.standort->ort));
        if (leasingMonate && leasingEnde.addDays(-90) <= heute_ && z_.prozent(60)) {
            s(QStringLiteral("VORLAGE_DATUM"), heute_.addDays(z_.zahl(0, 21)));
            s(QStringLiteral("VORLAGE_INFO"), u("Leasingrückgabe vorbereiten"));
        } else if (z_.prozent(3)) {
            s(QStringLiteral("VORLAGE_DATUM"), heute_.addDays(z_.zahl(0, 21)));
            s(QStringLiteral("VORLAGE_INFO"), u("Schadensmeldung an Versicherung nachreichen"));
        }
        s(QStringLiteral("SEIT"), f.seit);
        s(QStringLiteral("GEAENDERTAM"), z_.zwischen(f.seit, heute_));
        if (z_.prozent(10))
            s(QStringLiteral("MEMO"), pool ? u("Schlüssel am Empfang der Niederlassung.\r\n"
                                               "Fahrtenbuch liegt im Handschuhfach.")
                                           : u("Zweitschlüssel im Tresor der Niederlassung."));
        s(QStringLiteral("KSTPAUSCH_KM"), static_cast<double>(z_.zahl(22, 48)) / 100.0);
        s(QStringLiteral("SCHADSTOFF_KM"), static_cast<double>(m.co2));
        if (leasingMonate) {
            s(QStringLiteral("LEASINGGESELLSCHAFT"), u(z_.aus(kLeasinggesellschaften)));
            s(QStringLiteral("LEASING_BEGINN"), f.ez)(QStringLiteral("LEASING_ENDE"), leasingEnde);
            s(QStringLiteral("LEASINGDAUER_MONATE"), leasingMonate);
            // The save rule watches the leasing end in the last date slot.
            s(QStringLiteral("TERMIN50"), datumText(leasingEnde));
        }
        s(QStringLiteral("LEASINGFAHRZEUG"), leasingMonate ? "J" : "N");
        s(QStringLiteral("FAHRZEUG_AKTIV"), p.aktiv ? "J" : "N");
        s(QStringLiteral("POOLFAHRZEUG"), pool ? "J" : "N");
        if (!f.fahrer.isEmpty())
            s(QStringLiteral("FAHRERNAME"), f.fahrer);
        s(QStringLiteral("ANTRIEBSART"), f.antrieb);
        s(QStringLiteral("KMSTAND"), f.km);
        termineSchreiben(f);
        const qint64 summe = fixkostenSchreiben(f, leasingMonate > 0);
        fixkostenHistorie(f, summe);
        s.ausfuehren();

        reifenSchreiben(f, km);
        if (pool && p.aktiv)
            buchungen(f);
    }

    // Fill-ups from the first registration on; each gives an odometer point.
    // Only those since the vehicle was entered into the program are written,
    // but the earlier ones shape the readings of older vehicles.
    struct Tankung {
        QDate datum;
        int km;
        int menge; // hundredths of a litre or kWh
    };
    Kilometer fahrten(const Fahrzeug& f) {
        const Modell& m = *f.modell;
        Kilometer km(f.ez.toJulianDay(), z_.zahl(5, 60), f.jahresKm);
        tankungen_.clear();
        qint64 tag = f.ez.toJulianDay();
        int stand = km.letzter();
        const qint64 ende = f.ende.toJulianDay();
        for (;;) {
            const int menge = m.tank * z_.zahl(55, 90);
            int strecke = menge * 10 / m.verbrauch;
            if (m.antrieb == Antrieb::Elektro)
                strecke = strecke * 5 / 2; // much of the charging is done at the company
            const int tage =
                qMax(1, int(qint64(strecke) * 365 * 100 / (qint64(f.jahresKm) * z_.zahl(70, 130))));
            tag += tage;
            if (tag > ende)
                break;
            stand += strecke;
            km.hinzu(tag, stand);
            tankungen_.push_back({QDate::fromJulianDay(tag), stand, menge});
        }
        return km;
    }

    void varkosten(Fahrzeug& f, const QDate& datum, const QString& beleg, std::optional<int> km,
                   int art, qint64 cent, std::optional<int> menge, const QString& b1,
                   const QString& b2, const QString& b3, int index) {
        Einfueger& v = *varkosten_;
        v(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("DATUM"), datum);
        v(QStringLiteral("BELEGNUMMER"), beleg);
        if (km) {
            v(QStringLiteral("KMSTAND"), *km);
            f.km = qMax(f.km, *km);
        }
        v(QStringLiteral("KOSTENART"), e_.kostenart[art])(QStringLiteral("KOSTEN"), geld(cent));
        if (menge)
            v(QStringLiteral("MENGE"), hundertstel(*menge));
        v(QStringLiteral("BEMERKUNG1"), b1.left(50));
        if (!b2.isEmpty())
            v(QStringLiteral("BEMERKUNG2"), b2.left(50));
        if (!b3.isEmpty())
            v(QStringLiteral("BEMERKUNG3"), b3.left(50));
        v(QStringLiteral("KOSTENINDEX"), index);
        v.ausfuehren();
    }

    // Cost booked from the fuel-card statement: cost-type number as index,
    // remark as the import writes it.
    void tankkarte(Fahrzeug& f, const QDate& datum, int km, int art, const QString& artikel,
                   qint64 cent, int menge) {
        belegnummer_ += z_.zahl(1, 40);
        varkosten(f, datum, QStringLiteral("TP%1").arg(belegnummer_, 9, 10, QLatin1Char('0')), km,
                  art, cent, menge, QStringLiteral("Tankdatenimport ") + artikel, QString(),
                  QString(), art);
    }

    // Cost entered on the cost page: index = position in the page's list.
    void erfasst(Fahrzeug& f, const QDate& datum, const QString& beleg, std::optional<int> km,
                 int art, qint64 cent, const QString& ort, const QString& text) {
        varkosten(f, datum, beleg, km, art, cent, std::nullopt, ort, f.fahrer, text,
                  int(f.seitenliste.indexOf(e_.kostenart[art])));
    }

    QString rechnungsnummer(const QDate& d) {
        return QStringLiteral("RE%1-%2")
            .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
            .arg(z_.ziffern(5));
    }

    void kostenSchreiben(Fahrzeug& f, const Kilometer& km) {
        const Modell& m = *f.modell;
        const bool elektro = m.antrieb == Antrieb::Elektro;
        const int art = elektro                        ? kArtStrom
                        : m.antrieb == Antrieb::Diesel ? kArtDiesel
                                                       : kArtBenzin;
        const bool e10 = z_.prozent(60);
        const char* const artikel = elektro             ? "Ladestrom AC/DC"
                                    : art == kArtDiesel ? "Diesel"
                                    : e10               ? "Super E10"
                                                        : "Super 95";
        // The fuel-card company bills once a month: one statement line per
        // vehicle and product, dated on the last purchase of the month. The
        // fill-ups themselves only shape quantities, amounts and readings.
        struct Monatszeile {
            QDate datum;
            int km = 0;
            qint64 menge = 0; // hundredths
            qint64 cent = 0;
            int anzahl = 0;
            void dazu(const QDate& d, int stand, qint64 m, qint64 c) {
                datum = d;
                km = stand;
                menge += m;
                cent += c;
                ++anzahl;
            }
        };
        Monatszeile kraftstoff, laden, waesche;
        auto abrechnen = [&](Monatszeile& z, int kostenart, const QString& text) {
            if (z.anzahl > 0 && !e_.kostenart[kostenart].isEmpty())
                tankkarte(f, z.datum, z.km, kostenart, text, z.cent, int(z.menge));
            z = Monatszeile();
        };
        auto monatAbrechnen = [&] {
            abrechnen(kraftstoff, art,
                      u(artikel) + QStringLiteral(", %1 ").arg(kraftstoff.anzahl) +
                          (elektro ? u("Ladevorgänge") : u("Tankungen")));
            abrechnen(laden, kArtStrom, u("Ladestrom AC, %1 Ladevorgänge").arg(laden.anzahl));
            abrechnen(waesche, kArtWaesche, u("Autowäsche Premium, %1 Stück").arg(waesche.anzahl));
        };
        int monat = -1;
        for (const Tankung& t : tankungen_) {
            if (t.datum < f.kostenAb)
                continue;
            if (t.datum.year() * 12 + t.datum.month() != monat) {
                monatAbrechnen();
                monat = t.datum.year() * 12 + t.datum.month();
            }
            // Prices in tenths of a cent per litre or kWh.
            const int preis = elektro             ? 570 + z_.zahl(-90, 90)
                              : art == kArtDiesel ? 1669 + z_.zahl(-90, 90)
                              : e10               ? 1739 + z_.zahl(-90, 90)
                                                  : 1799 + z_.zahl(-90, 90);
            kraftstoff.dazu(t.datum, t.km, t.menge, (qint64(t.menge) * preis + 500) / 1000);
            if (m.antrieb == Antrieb::PlugIn && z_.prozent(35)) {
                const QDate d = t.datum.addDays(z_.zahl(1, 3));
                const int kwh = z_.zahl(800, 1200);
                if (d <= f.ende && d.month() == t.datum.month())
                    laden.dazu(d, km.am(d), kwh,
                               (qint64(kwh) * (490 + z_.zahl(-40, 40)) + 500) / 1000);
            }
            if (z_.prozent(4))
                waesche.dazu(t.datum, t.km, 100, z_.zahl(1290, 1990));
        }
        monatAbrechnen();

        // Yearly inspection around the anniversary of the first registration.
        if (!e_.kostenart[kArtWartung].isEmpty())
            for (int jahr = 1;; ++jahr) {
                const QDate d = f.ez.addYears(jahr).addDays(z_.zahl(-20, 25));
                if (d > f.ende)
                    break;
                if (d < f.kostenAb)
                    continue;
                qint64 cent = elektro ? z_.zahl(15000, 32000) : z_.zahl(28000, 78000);
                if (m.klasse == Klasse::Transporter)
                    cent = cent * 13 / 10;
                const QString beleg = rechnungsnummer(d);
                const QString werkstatt = u(z_.aus(kWerkstaetten));
                erfasst(f, d, beleg, km.am(d), kArtWartung, cent, werkstatt,
                        elektro ? u("Jahresinspektion") : u("Inspektion inkl. Ölwechsel"));
            }

        // Repairs now and then, seasonal tyre changes, parking and the odd fine.
        for (QDate von = f.kostenAb; von <= f.ende; von = von.addDays(182)) {
            const QDate bis = qMin(f.ende, von.addDays(181));
            if (z_.prozent(35) && !e_.kostenart[kArtReparatur].isEmpty()) {
                const Reparatur* r;
                do
                    r = &z_.aus(kReparaturen);
                while (r->verbrenner && elektro);
                const QDate d = z_.zwischen(von, bis);
                const QString beleg = rechnungsnummer(d);
                const int cent = z_.zahl(r->vonCent, r->bisCent);
                const QString werkstatt = u(z_.aus(kWerkstaetten));
                erfasst(f, d, beleg, km.am(d), kArtReparatur, cent, werkstatt, u(r->text));
            }
        }
        if (!f.ganzjahresreifen && !e_.kostenart[kArtReifen].isEmpty())
            for (int jahr = f.kostenAb.year(); jahr <= f.ende.year(); ++jahr)
                for (const bool winter : {false, true}) {
                    const QDate d =
                        winter ? QDate(jahr, 10, z_.zahl(10, 31)) : QDate(jahr, 4, z_.zahl(1, 25));
                    if (d < f.kostenAb || d > f.ende)
                        continue;
                    const bool neu = z_.prozent(18);
                    const QString beleg = rechnungsnummer(d);
                    const int cent = neu ? z_.zahl(38000, 98000) : z_.zahl(4500, 8900);
                    const QString haendler = u(z_.aus(kReifenhaendler));
                    erfasst(f, d, beleg, km.am(d), kArtReifen, cent, haendler,
                            neu ? (winter ? u("4 Winterreifen neu inkl. Montage")
                                          : u("4 Sommerreifen neu inkl. Montage"))
                                : u("Räderwechsel inkl. Einlagerung"));
                }
        const bool viel = f.gruppe->pool || f.gruppe->name == QLatin1String("Vertrieb") ||
                          f.gruppe->oberklasse > 50;
        if (viel && !e_.kostenart[kArtParken].isEmpty())
            for (QDate von = f.kostenAb; von <= f.ende; von = von.addDays(121)) {
                if (!z_.prozent(40))
                    continue;
                static const char* const orte[] = {"Parkhaus Hauptbahnhof", "Parkschein Innenstadt",
                                                   "Parkhaus Messe", "Flughafen Parken P2"};
                const QDate d = z_.zwischen(von, qMin(f.ende, von.addDays(120)));
                const int cent = z_.zahl(300, 2800);
                const QString ort = u(z_.aus(orte));
                erfasst(f, d, u("ohne Belegnr."), std::nullopt, kArtParken, cent, ort, QString());
            }
        if (!e_.kostenart[kArtBussgeld].isEmpty())
            for (QDate von = f.kostenAb; von <= f.ende; von = von.addDays(365)) {
                if (!z_.prozent(12))
                    continue;
                static const char* const texte[] = {"Geschwindigkeit innerorts 11-15 km/h",
                                                    "Parken im Halteverbot",
                                                    "Geschwindigkeit außerorts 16-20 km/h"};
                const QDate d = z_.zwischen(von, qMin(f.ende, von.addDays(364)));
                QString aktenzeichen = QStringLiteral("AZ ") + z_.ziffern(3);
                aktenzeichen += QLatin1Char('.') + z_.ziffern(6);
                const int cent = z_.eine({1500, 2000, 3000, 5000, 7000, 11500});
                const QString text = u(z_.aus(texte));
                erfasst(f, d, aktenzeichen, std::nullopt, kArtBussgeld, cent,
                        u("Bußgeldstelle ") + u(f.standort->ort), text);
            }
    }

    QTime uhrzeit() {
        const int h = z_.zahl(7, 18);
        const int m = z_.zahl(0, 59);
        return QTime(h, m, z_.zahl(0, 59));
    }

    void schaedenSchreiben(Fahrzeug& f, const Kilometer& km) {
        const int r = z_.zahl(0, 99);
        const int n = r < 65 ? 0 : r < 90 ? 1 : r < 98 ? 2 : 3;
        for (int i = 0; i < n; ++i) {
            const Schadensart& a = z_.aus(kSchaeden);
            const QDate d = z_.zwischen(f.kostenAb, f.ende);
            const int stand = km.am(d);
            f.km = qMax(f.km, stand);
            ++schadennummer_;
            Einfueger& s = *schaden_;
            s(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("DATUM"), d)(
                QStringLiteral("UHRZEIT"), uhrzeit())(QStringLiteral("KMSTAND"), stand);
            s(QStringLiteral("BEARBEITUNSNUMMER"),
              QStringLiteral("SCH-%1-%2")
                  .arg(d.year())
                  .arg(schadennummer_, 5, 10, QLatin1Char('0')));
            s(QStringLiteral("KOSTEN"), geld(z_.zahl(a.vonCent, a.bisCent)));
            s(QStringLiteral("BEMERKUNG1"),
              u(a.text))(QStringLiteral("BEMERKUNG2"),
                         u(a.verursacher))(QStringLiteral("BEMERKUNG3"), u(a.versicherung));
            s.ausfuehren();
        }
    }

    void historie(Fahrzeug& f, const Kilometer& km, const QDate& d, const QString& ereignis,
                  const QString& stelle, const QString& bemerkung, qint64 cent = -1) {
        const int stand = km.am(d);
        f.km = qMax(f.km, stand);
        Einfueger& h = *historie_;
        h(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("DATUM"), d)(
            QStringLiteral("UHRZEIT"), uhrzeit())(QStringLiteral("KMSTAND"), stand);
        if (cent >= 0)
            h(QStringLiteral("KOSTEN"), geld(cent));
        h(QStringLiteral("BEMERKUNG1"), ereignis.left(50));
        if (!stelle.isEmpty())
            h(QStringLiteral("BEMERKUNG2"), stelle.left(50));
        if (!bemerkung.isEmpty())
            h(QStringLiteral("BEMERKUNG3"), bemerkung.left(50));
        h.ausfuehren();
    }

    void historieSchreiben(Fahrzeug& f, const Kilometer& km) {
        if (f.ez >= einfuehrung_)
            historie(f, km, f.kostenAb, u("Neufahrzeug übernommen"), u(z_.aus(kWerkstaetten)),
                     u("Erstzulassung ") + datumText(f.ez));
        else
            historie(f, km, f.seit, u("In die Fuhrparkverwaltung aufgenommen"), QString(),
                     u("Km-Stand bei Übernahme erfasst"));
        // Periodic inspection: first after three years, then every two.
        for (int monate = 36;; monate += 24) {
            const QDate d = f.ez.addMonths(monate).addDays(-z_.zahl(0, 40));
            if (d > f.ende)
                break;
            if (d < f.kostenAb)
                continue;
            const QString ergebnis = z_.prozent(85)
                                         ? u("Hauptuntersuchung ohne Mängel")
                                         : u("Hauptuntersuchung, geringe Mängel behoben");
            const QString stelle = u(z_.aus(kPruefstellen));
            historie(f, km, d, ergebnis, stelle, QString(), z_.zahl(13900, 16900));
        }
        if (!f.fahrer.isEmpty() && z_.prozent(25))
            historie(f, km, z_.zwischen(f.kostenAb, f.ende), u("Fahrerwechsel"), QString(),
                     u("Übergabe an ") + f.fahrer);
        if (z_.prozent(10)) {
            const QDate d = z_.zwischen(f.kostenAb, f.ende);
            historie(f, km, d, u("Rückrufaktion durchgeführt"), u(z_.aus(kWerkstaetten)),
                     u("Software-Update Steuergerät"));
        }
    }

    // --- Due dates ----------------------------------------------------------------

    bool slotPasst(const Fahrzeug& f, int slot) const {
        // Checks that do not exist for every vehicle, recognised by the
        // delivered slot names.
        const QString& name = e_.terminName[slot];
        const bool elektro = f.modell->antrieb == Antrieb::Elektro;
        if (elektro && (name.contains(u("Öl")) || name.contains(QLatin1String("Zahnriemen"))))
            return false;
        if (name.contains(QLatin1String("Tachograph")))
            return f.modell->klasse == Klasse::Transporter;
        return true;
    }

    void termineSchreiben(const Fahrzeug& f) {
        Einfueger& s = *stammdaten_;
        for (int i = 1; i <= e_.kmTermine; ++i) {
            const int n = e_.terminIntervall[i];
            if (e_.terminName[i].isEmpty() || n <= 0 || !slotPasst(f, i))
                continue;
            const int r = z_.zahl(0, 99);
            int k;
            if (r < 4 && f.km > 3000)
                k = (f.km - z_.zahl(100, 2500)) / 100 * 100; // overdue
            else if (r < 8)
                k = (f.km + z_.zahl(0, qMax(100, e_.vorwarnKm)) + 99) / 100 * 100; // due soon
            else
                k = (f.km / n + 1) * n; // next regular service
            const QString wert = QString::number(k);
            s(QStringLiteral("TERMIN%1").arg(i), wert);
            if (f.km >= k - e_.vorwarnKm)
                termininfo(f, i, wert);
        }
        for (int i = 26; i <= qMin(49, 25 + e_.datumTermine); ++i) {
            const int n = e_.terminIntervall[i];
            if (e_.terminName[i].isEmpty() || n <= 0 || !slotPasst(f, i))
                continue;
            const int r = z_.zahl(0, 99);
            QDate d;
            if (r < 4)
                d = heute_.addDays(-z_.zahl(1, 75));
            else if (r < 8)
                d = heute_.addDays(z_.zahl(0, qMax(1, e_.vorwarnTage)));
            else // done at some time within the last interval
                d = heute_.addDays(z_.zahl(e_.vorwarnTage + 1, qMax(e_.vorwarnTage + 2, n * 30)));
            const QString wert = datumText(d);
            s(QStringLiteral("TERMIN%1").arg(i), wert);
            if (d <= heute_.addDays(e_.vorwarnTage))
                termininfo(f, i, wert);
        }
    }

    // Some due slots already have a workshop appointment.
    void termininfo(const Fahrzeug& f, int slot, const QString& wert) {
        if (!z_.prozent(35))
            return;
        const QDate termin = heute_.addDays(z_.zahl(0, 10));
        static const char* const ansprechpartner[] = {"Herr Krüger", "Frau Lange", "Herr Öztürk",
                                                      "Frau Schäfer", "Herr Brandt"};
        Einfueger& t = *termininfo_;
        t(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("TERMINNAME"),
                                               QStringLiteral("TERMIN%1").arg(slot));
        t(QStringLiteral("TERMINWERT"), wert);
        t(QStringLiteral("TERMIN_VEREINBART"), datumText(termin))(
            QStringLiteral("UHRZEIT_VEREINBART"), z_.prozent(50) ? "8:00" : "7:30");
        t(QStringLiteral("TERMIN_VEREINBART_BIS"), datumText(termin))(
            QStringLiteral("UHRZEIT_VEREINBART_BIS"), z_.prozent(50) ? "16:30" : "17:00");
        t(QStringLiteral("FREIFELD1"), u(z_.aus(kWerkstaetten)));
        t(QStringLiteral("FREIFELD2"), u(z_.aus(ansprechpartner)));
        t(QStringLiteral("FREIFELD3"), telefon(*f.standort));
        t(QStringLiteral("FREIFELD4"), QStringLiteral("AU-") + z_.ziffern(6));
        if (z_.prozent(40))
            t(QStringLiteral("TERMINMEMO"), u("Ersatzfahrzeug angefragt."));
        t.ausfuehren();
    }

    // --- Fixed costs --------------------------------------------------------------

    // Current yearly amounts; returns their sum in cents.
    qint64 fixkostenSchreiben(const Fahrzeug& f, bool leasing) {
        const Modell& m = *f.modell;
        qint64 betrag[11] = {};
        betrag[1] = m.antrieb == Antrieb::Elektro  ? 0
                    : m.antrieb == Antrieb::Diesel ? z_.zahl(18000, 42000)
                    : m.antrieb == Antrieb::PlugIn ? z_.zahl(2000, 6000)
                                                   : z_.zahl(6000, 18000);
        betrag[2] = z_.zahl(28000, 72000);
        betrag[3] = z_.zahl(35000, 115000);
        if (leasing) {
            betrag[4] = qint64(m.preis) * z_.zahl(95, 150) / 100 * 12;
            if (z_.prozent(60))
                betrag[8] = qint64(z_.zahl(1900, 4900)) * 12;
        }
        if (z_.prozent(25))
            betrag[6] = qint64(z_.zahl(30, 120)) * 100 * 12;
        if (z_.prozent(70))
            betrag[7] = 7344;
        betrag[9] = z_.zahl(1200, 6000);
        qint64 summe = 0;
        for (int i = 1; i <= 10; ++i) {
            if (e_.fixkosten[i].isEmpty())
                continue;
            if (betrag[i] > 0 || i == 1)
                (*stammdaten_)(QStringLiteral("FIXKOSTEN%1").arg(i), geld(betrag[i]));
            summe += betrag[i];
        }
        return summe;
    }

    // Older sums: saved each December before the amounts of the new year were
    // entered, and for some vehicles once during this year after a change.
    void fixkostenHistorie(const Fahrzeug& f, qint64 summe) {
        std::vector<std::pair<QDate, QDate>> zeilen; // valid up to, saved on
        if (heute_.month() > 1 && z_.prozent(30)) {
            const int monat = z_.zahl(1, heute_.month() - 1);
            const QDate gespeichert = qMin(heute_, QDate(heute_.year(), monat, z_.zahl(1, 28)));
            if (gespeichert >= f.seit && QDate(heute_.year(), monat, 15) >= f.ez)
                zeilen.push_back({QDate(heute_.year(), monat, 15), gespeichert});
        }
        for (int jahr = heute_.year() - 1; jahr >= f.seit.year(); --jahr) {
            const QDate gespeichert = QDate(jahr, 12, z_.zahl(1, 20));
            if (gespeichert < f.seit)
                break;
            zeilen.push_back({QDate(jahr, 12, 15), gespeichert});
        }
        for (const auto& [gueltig, gespeichert] : zeilen) {
            summe = summe * z_.zahl(94, 99) / 100; // the older, the cheaper
            Einfueger& x = *fixkosten_;
            x(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("KOSTEN"), geld(summe))(
                QStringLiteral("GUELTIG_DATUM"), gueltig)(QStringLiteral("SPEICHERDATUM"),
                                                          gespeichert);
            x.ausfuehren();
        }
    }

    // --- Tyres ------------------------------------------------------------------------

    void reifenSchreiben(const Fahrzeug& f, const Kilometer& km) {
        if (!z_.prozent(90))
            return;
        const bool ganzjahr = f.ganzjahresreifen;
        auto letzte = [&](int monat, int tagVon, int tagBis) {
            QDate d(heute_.year(), monat, z_.zahl(tagVon, tagBis));
            if (d > heute_)
                d = d.addYears(-1);
            return qMax(d, f.ez);
        };
        const QDate sommer = letzte(4, 1, 25), winter = letzte(10, 10, 31);
        const bool winterDrauf = !ganzjahr && winter > sommer;
        Einfueger& r = *reifen_;
        r(QStringLiteral("KENNZEICHEN"), f.kz);
        const QString groesse = u(f.modell->reifen);
        auto satz = [&](const char* z, const QString& typ, const QDate& montiert, bool drauf) {
            const QString s = QLatin1String(z);
            for (int achse = 1; achse <= 2; ++achse) {
                const QString a = QString::number(achse);
                r(QStringLiteral("ACHSE%1_REIFENTYP_%2").arg(a, s), typ);
                r(QStringLiteral("ACHSE%1_REIFEN_KM_%2").arg(a, s), km.am(montiert));
                r(QStringLiteral("ACHSE%1_REIFEN_LINKS_DATUM_%2").arg(a, s), montiert);
                r(QStringLiteral("ACHSE%1_REIFEN_PROFIL_MM_%2").arg(a, s),
                  static_cast<double>(drauf ? z_.zahl(30, 75) : z_.zahl(40, 80)) / 10.0);
                if (z_.prozent(8))
                    r(QStringLiteral("ACHSE%1_REIFEN_BEMERKUNG_%2").arg(a, s),
                      u("Profil innen stärker abgefahren"));
            }
            r(QStringLiteral("REIFENGROESSE_%1").arg(s), groesse);
            r(QStringLiteral("REIFENPREIS_%1").arg(s), static_cast<double>(z_.zahl(380, 980)));
            r(QStringLiteral("REIFENBEMERKUNG_%1").arg(s),
              drauf ? u("montiert") : u("eingelagert bei ") + u(z_.aus(kReifenhaendler)));
        };
        if (ganzjahr) {
            satz("SO", u(z_.aus(kGanzjahresreifen)), qMin(sommer, winter), true);
        } else {
            satz("SO", u(z_.aus(kSommerreifen)), sommer, !winterDrauf);
            satz("WI", u(z_.aus(kWinterreifen)), winter, winterDrauf);
        }
        r.ausfuehren();
    }

    // --- Bookings ---------------------------------------------------------------------

    // Bookings of a pool vehicle from six weeks back to six weeks ahead. The
    // next one always starts on a later day than the last one ends, so two
    // bookings never share a moment.
    void buchungen(const Fahrzeug& f) {
        QDate tag = heute_.addDays(-42 + z_.zahl(0, 3));
        const QDate bis = heute_.addDays(42);
        static const char* const touren[] = {"Tour Nord", "Tour Süd", "Tour Ost", "Tour West",
                                             "Tour Innenstadt"};
        while (tag <= bis) {
            if (tag.dayOfWeek() >= 6) {
                tag = tag.addDays(8 - tag.dayOfWeek());
                continue;
            }
            const int art = z_.zahl(0, 99);
            QDate ende = tag;
            QTime von, nach;
            if (art < 55) {
                von = QTime(7, 0).addSecs(60 * 15 * z_.zahl(0, 10));
                nach = QTime(15, 0).addSecs(60 * 15 * z_.zahl(0, 16));
            } else if (art < 80) {
                const bool vormittag = z_.prozent(50);
                von = vormittag ? QTime(8, 0) : QTime(13, 0);
                nach = vormittag ? QTime(12, 0) : QTime(17, 30);
            } else {
                ende = tag.addDays(z_.zahl(1, 4));
                von = QTime(7, 0).addSecs(60 * 30 * z_.zahl(0, 6));
                nach = QTime(16, 0).addSecs(60 * 30 * z_.zahl(0, 6));
            }
            const Fahrer& fahrer =
                z_.prozent(75) ? fahrer_[size_t(z_.aus(poolnutzer_))] : z_.aus(fahrer_);
            Einfueger& d = *disposition_;
            d(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("DATUM_VON"), tag)(
                QStringLiteral("UHRZEIT_VON"), von)(QStringLiteral("DATUM_BIS"),
                                                    ende)(QStringLiteral("UHRZEIT_BIS"), nach);
            d(QStringLiteral("DATUM_UHRZEIT_VON"), QDateTime(tag, von, Qt::UTC))(
                QStringLiteral("DATUM_UHRZEIT_BIS"), QDateTime(ende, nach, Qt::UTC));
            // Tuesday trips were booked at the reception's workstation.
            d(QStringLiteral("BESITZER"),
              tag.dayOfWeek() == 2 ? QStringLiteral("EMPFANG") : besitzer_);
            d(QStringLiteral("BEMERKUNG1"), u(z_.aus(kZwecke)))(QStringLiteral("BEMERKUNG2"),
                                                                u(z_.aus(kZiele)));
            if (z_.prozent(20))
                d(QStringLiteral("BEMERKUNG3"), u("Schlüssel am Empfang abholen"));
            if (z_.prozent(30))
                d(QStringLiteral("BEMERKUNG4"), u(z_.aus(touren)));
            d(QStringLiteral("BEMERKUNG5"), u(kGruppen[fahrer.gruppe].kostenstelle));
            d(QStringLiteral("FAHRER"), fahrer.name);
            d.ausfuehren();
            tag = ende.addDays(z_.zahl(1, 4));
        }
    }

    fb::Connection& c_;
    fb::Transaction& t_;
    Zufall z_;
    QDate heute_;
    Einstellungen e_;
    QString besitzer_;
    QDate einfuehrung_;
    int anzahl_;

    std::vector<Plan> plaene_;
    std::vector<Fahrer> fahrer_;
    std::vector<int> poolnutzer_;
    QSet<QString> fahrerNamen_;
    QSet<QString> kennzeichen_;
    std::vector<Tankung> tankungen_;
    qint64 belegnummer_ = 100000000;
    int schadennummer_ = 0;

    std::optional<Einfueger> stammdaten_, varkosten_, fixkosten_, schaden_, historie_, reifen_,
        termininfo_, disposition_;
};

} // namespace

DemoErgebnis DemoFuhrparkAnlegen(fb::Connection& haupt, const DemoOptionen& optionen,
                                 const std::function<void(int, int)>& fortschritt) {
    if (optionen.fahrzeuge < 1 || optionen.fahrzeuge > kDemoHoechstzahlFahrzeuge)
        throw fb::Error(QStringLiteral("Die Zahl der Demo-Fahrzeuge muss zwischen 1 und %1 liegen.")
                            .arg(kDemoHoechstzahlFahrzeuge));
    if (!optionen.heute.isValid())
        throw fb::Error(u("Für den Demo-Fuhrpark fehlt ein gültiges Tagesdatum."));

    fb::Transaction t(haupt);
    for (const char* tabelle : {"STAMMDATEN", "FAHRER"}) {
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabelle)));
        fb::ResultSet rs = s.query();
        if (rs.next() && rs.value(0).toInt64() > 0)
            throw fb::Error(u("Die Datenbank enthält bereits Fahrzeuge oder Fahrer. Der "
                              "Demo-Fuhrpark wird nur in eine leere Datenbank eingetragen, "
                              "damit er sich nie mit echten Daten vermischt."));
    }
    Generator g(haupt, t, optionen);
    DemoErgebnis ergebnis = g.ausfuehren(fortschritt);
    t.commit();
    return ergebnis;
}
