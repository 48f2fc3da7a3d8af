/*
 * Supplies constant tables of towns, staff groups, makes, models, names and phrases as raw
 * material for sample fleet data; it holds no logic. The tables stand alone except that kModelle
 * points into kMarken by position. None of them ends in a terminating entry, so a loop has to know
 * the count. The include must come first, because a const array at namespace scope is visible only
 * in its own source file unless an extern declaration precedes it. The texts are plain char
 * pointers with umlauts: "Köln" is four characters but five bytes in UTF-8, so they must be
 * decoded as such.
 */
#include "data/DemoTabellen.h"

namespace demo {

// The two postal codes of a row are a span, low end first. They are plain integers, so the codes
// for Leipzig have lost their leading zero and need padding to five digits when shown: 4103 is
// 04103. Writing the zero here would make the literal octal, with the value 2115. The dialling
// codes are strings and keep theirs. The last numbers add up to 100 over the ten rows, so a new
// town has to take its part from the others to keep that sum.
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

// The first two numbers of a row are a span, low before high. The third ones add up to 100 over
// the six groups (33 + 24 + 9 + 8 + 3 + 23), which a new or changed row has to preserve. Of the
// last two numbers at most one is set in a row, and "Pool" is the only row with true. The numbered
// texts are not in ascending order, as 4000 stands before 3000, so a sorted list needs its own
// sort.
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

// The order matters: kModelle names a make by its position here, counted from 0. A new make
// belongs at the end; inserted further up, it would shift every later make onto the wrong models.
// The four-digit codes are strings because most begin with a zero that an integer would lose. In
// the three-character codes the round sign is the digit zero, as vehicle identification numbers do
// not use the letter O.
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

// The first number is the index into kMarken and runs from 0 to 8, so it must stay below the
// number of makes there. Rows with Antrieb::Elektro have 0 as engine size and as the number after
// the tyre size, so neither may be used as a divisor. The number after the 29500 of the first row
// is on two scales: 46 to 89 for models that burn fuel, 144 to 177 for electric ones. Klasse is
// set by hand and does not follow from the larger amounts: 50200 appears with Klasse::Pkw, 42990
// with Klasse::Oberklasse.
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

// Some entries are a shade plus a finish, such as "Blau" beside "Dunkelblau metallic", so a search
// for part of a colour name can match several.
const char* const kFarben[] = {
    "Schwarz", "Weiß", "Silber metallic", "Grau metallic",      "Dunkelblau metallic",
    "Rot",     "Blau", "Weiß perlmutt",   "Anthrazit metallic", "Mondsteingrau"};

// Three entries also appear in the list for vans: "Anhängerkupplung", "Standheizung" and
// "Rückfahrkamera". The spelling is the same in both, so a search by text finds cars and vans
// alike, but the positions differ and an index is good for one list only.
const char* const kAusstattungPkw[] = {
    "Navigationssystem", "Anhängerkupplung",     "Standheizung",   "Sitzheizung",
    "Klimaautomatik",    "Einparkhilfe",         "Rückfahrkamera", "Tempomat",
    "LED-Scheinwerfer",  "Freisprecheinrichtung"};

// Meant for Klasse::Transporter, which in kModelle is exactly the set of rows with the body
// "Kastenwagen". The makes at index 1, 5, 6 and 8 have no such row, so a choice of make first and
// van second can come up empty.
const char* const kAusstattungTransporter[] = {
    "Regalsystem",    "Trennwand",    "Anhängerkupplung",    "Dachträger",
    "Rückfahrkamera", "Standheizung", "Laderaumbeleuchtung", "Zurrschienen"};

// The longest entry has 28 characters, which a column taking these names must be able to hold.
const char* const kLeasinggesellschaften[] = {
    "Hanse Leasing GmbH", "Alpenland Fahrzeugleasing AG", "Rhein-Main Autoleasing GmbH",
    "Flottenfinanz Leasing AG", "Elbe Mobilitätsleasing GmbH"};

// Product names only, without a size. The size belongs to the model and stands in its kModelle
// row, where it may carry a double load index such as "109/107T".
const char* const kSommerreifen[] = {"Continental PremiumContact 7", "Michelin Primacy 4+",
                                     "Bridgestone Turanza 6",        "Goodyear EfficientGrip 2",
                                     "Hankook Ventus Prime 4",       "Pirelli Cinturato P7"};

// As long as the summer list, but the two are not pairs: at index 2 they already name different
// makers. The asterisk in the last entry belongs to the name and would act as a wildcard in a
// pattern search.
const char* const kWinterreifen[] = {"Conti WinterContact TS 870", "Michelin Alpin 6",
                                     "Goodyear UltraGrip 9+",      "Dunlop Winter Sport 5",
                                     "Bridgestone Blizzak LM005",  "Hankook Winter i*cept RS3"};

// Just two entries, so an index drawn for the six summer or winter tyres would run past the end
// here.
const char* const kGanzjahresreifen[] = {"Michelin CrossClimate 2", "Goodyear Vector 4Seasons"};

// A hundred different surnames. Some differ by a single letter or only by an umlaut, such as
// "Kuhn" and "Kühn", so a comparison that ignores accents would treat them as one. "Thomas",
// "Frank", "Martin" and "Simon" are also male first names below, so the parts of a full name
// cannot be told apart by their text.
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

// Fifty names, none of which is also in the male list, so the list a name was taken from settles
// the form of address. With the hundred surnames they give 5000 different full names; beyond that,
// repeats are certain.
const char* const kVornamenWeiblich[] = {
    "Anna",    "Julia",   "Laura",    "Lena",   "Sarah",     "Katharina", "Lisa",      "Sophie",
    "Hannah",  "Johanna", "Marie",    "Lea",    "Jana",      "Sabine",    "Petra",     "Monika",
    "Claudia", "Andrea",  "Stefanie", "Nicole", "Melanie",   "Birgit",    "Susanne",   "Christina",
    "Daniela", "Sandra",  "Kerstin",  "Ute",    "Heike",     "Anja",      "Tanja",     "Martina",
    "Karin",   "Bärbel",  "Jördis",   "Renée",  "Franziska", "Carolin",   "Miriam",    "Nadine",
    "Svenja",  "Elke",    "Gülay",    "Ingrid", "Silke",     "Doris",     "Charlotte", "Emilia",
    "Mia",     "Frauke"};

// Also fifty names, so one index range serves both first-name lists. "René" here and "Renée" in
// the female list are different entries, and so are "Andreas" and "Andrea".
const char* const kVornamenMaennlich[] = {
    "Thomas",    "Michael", "Andreas", "Stefan",     "Christian", "Markus",   "Frank",
    "Jürgen",    "Uwe",     "Jörg",    "Klaus",      "Peter",     "Wolfgang", "Martin",
    "Sebastian", "Tobias",  "Daniel",  "Alexander",  "Florian",   "Matthias", "Jan",
    "Lukas",     "Felix",   "Jonas",   "Maximilian", "Paul",      "Tim",      "Niklas",
    "Björn",     "Sören",   "Dirk",    "Holger",     "Ralf",      "Sven",     "Torsten",
    "Bernd",     "Günter",  "Hans",    "Kai",        "Oliver",    "Patrick",  "Philipp",
    "René",      "Robert",  "Simon",   "Benedikt",   "Fabian",    "Moritz",   "Timo",
    "Marcel"};

// Street names without a house number, which has to be added to make an address. Not all end in
// "straße": "Kirchplatz" and "Am Mühlbach" take the number the same way.
const char* const kStrassen[] = {
    "Hauptstraße",   "Bahnhofstraße", "Lindenweg",       "Schillerstraße", "Goethestraße",
    "Am Mühlbach",   "Gartenstraße",  "Kirchplatz",      "Bergstraße",     "Rosenstraße",
    "Ahornallee",    "Schulstraße",   "Birkenweg",       "Feldstraße",     "Waldstraße",
    "Mozartstraße",  "Königsallee",   "Friedrichstraße", "Lessingstraße",  "Tulpenweg",
    "Am Sonnenhang", "Uhlandstraße",  "Marktplatz",      "Wiesengrund",    "Jahnstraße"};

// None of these towns is in kStandorte, so a trip drawn from here never ends in the town it
// started from. A new entry should keep the two lists apart.
const char* const kZiele[] = {"Augsburg", "Regensburg", "Bremen",  "Kiel",      "Potsdam",
                              "Bonn",     "Wiesbaden",  "Ulm",     "Dresden",   "Erlangen",
                              "Lübeck",   "Würzburg",   "Münster", "Göttingen", "Mainz"};

// Independent of the destinations above, so any purpose can meet any town.
const char* const kZwecke[] = {
    "Kundentermin", "Messe",        "Schulung",       "Baustellenbesuch",
    "Lieferung",    "Behördengang", "Werkstattfahrt", "Besprechung Niederlassung"};

// One entry contains "&", which Qt takes as a shortcut mark in labels and menus; shown there it
// has to be doubled.
const char* const kWerkstaetten[] = {"Autohaus Berger GmbH", "Autohaus Hansen & Söhne",
                                     "Kfz-Meisterbetrieb Wolf", "Autohaus am Stadtpark",
                                     "Service-Center Lorenz"};

// Kept apart from the workshops above, so a tyre purchase and a repair draw on different names.
const char* const kReifenhaendler[] = {"Reifen-Center Krause", "Reifen Böhm GmbH"};

// Names of German inspection bodies, as needed for the "HU" date among the default due dates.
const char* const kPruefstellen[] = {"TÜV SÜD", "DEKRA", "GTÜ", "TÜV NORD"};

// The two numbers are a span, low before high. The last field is true for the exhaust and the
// spark plugs, the two repairs here that need a combustion engine and would make no sense for
// Antrieb::Elektro. A new row for such a part has to set it as well.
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

// Cause and insurance belong together in a row and must be taken as a pair: hail and game go with
// "Teilkasko", a crash caused by the driver with "Vollkasko". "Auffahrunfall" appears twice with
// the same span, once for each side at fault, so the text does not identify a row, and an even
// draw picks a rear-end crash in 2 of 8 cases. The euro sign exists in WIN1252 but not in Latin-1,
// so a detour through Latin-1 would lose it.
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

} // namespace demo
