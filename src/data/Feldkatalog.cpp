/*
 * Turns database column names into German labels by two routes. A fixed name is looked up in a
 * hash built once from the first table; a name ending in a number is split into stem and number,
 * and the stem is searched in the second table. Feldbeschriftung reports a miss as an empty
 * string, which Anzeigename replaces with the column name, so a caller that must show something
 * uses the latter.
 */
#include "data/Feldkatalog.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The column name has to be in capitals, because lookups compare it with a name already converted
// to upper case. Labels are UTF-8 for their umlauts; in the numbered table they also carry the %1
// that takes the number.
struct Eintrag {
    const char* spalte;
    const char* beschriftung;
};

// One entry per column name; the same name means the same thing in every
// table that has it. Where a window titles a column itself, the label is
// that title, so a column reads alike in the grid and in an export.
const Eintrag kFelder[] = {
    // Vehicles.
    {"KENNZEICHEN", "Kennzeichen"},
    {"INFO", "Info"},
    {"HERSTELLER", "Hersteller"},
    {"MARKE", "Marke"},
    {"TYP", "Typ"},
    {"AUFBAU", "Aufbau"},
    {"FAHRGESTELLNUMMER", "Fahrgestellnummer"},
    {"FARBE", "Farbe"},
    {"HUBRAUM", "Hubraum"},
    {"KW", "kW"},
    {"BAUJAHR", "Baujahr"},
    {"KAUFDATUM", "Kaufdatum"},
    {"ERSTZULASSUNGSDATUM", "Erstzulassung"},
    {"ANSCHAFFUNGSWERT", "Anschaffungswert"},
    {"KMSTAND", "Km-Stand"},
    {"SCHLUESSELNUMMER", "Schlüsselnummer"},
    {"VERSPOLNUMMER", "Versicherungspolice"},
    {"UMWELTPLAKETTE", "Umweltplakette"},
    {"RADIOCODE", "Radiocode"},
    {"TANKKARTENPIN", "Tankkarten-PIN"},
    {"GRUPPE", "Gruppe"},
    {"KOSTENSTELLE", "Kostenstelle"},
    {"STANDORT", "Standort"},
    {"VORLAGE_DATUM", "Vorlage am"},
    {"VORLAGE_INFO", "Vorlage Info"},
    {"SEIT", "Seit"},
    {"GEAENDERTAM", "Geändert am"},
    {"GEAENDERTVON", "Geändert von"},
    {"MEMO", "Memo"},
    {"KSTPAUSCH_KM", "Kostenpauschale/km"},
    {"SCHADSTOFF_KM", "Schadstoff/km"},
    {"LEASINGGESELLSCHAFT", "Leasinggesellschaft"},
    {"LEASING_BEGINN", "Leasingbeginn"},
    {"LEASING_ENDE", "Leasingende"},
    {"LEASINGDAUER_MONATE", "Leasingdauer (Monate)"},
    {"LEASINGFAHRZEUG", "Leasingfahrzeug"},
    {"FAHRZEUG_AKTIV", "Fahrzeug aktiv"},
    {"POOLFAHRZEUG", "Poolfahrzeug"},
    {"FAHRERNAME", "Fahrer"},
    {"ANTRIEBSART", "Antriebsart"},
    // Costs, damages, history, pictures and documents.
    {"DATUM", "Datum"},
    {"UHRZEIT", "Uhrzeit"},
    {"BELEGNUMMER", "Belegnummer"},
    {"KOSTENART", "Kostenart"},
    {"KOSTEN", "Kosten"},
    {"MENGE", "Menge"},
    {"KOSTENINDEX", "Kostenindex"},
    {"GUELTIG_DATUM", "Gültig bis"},
    {"SPEICHERDATUM", "Gespeichert am"},
    {"BEARBEITUNSNUMMER", "Bearbeitungsnummer"},
    {"DOKUMENTENPFAD", "Dokumentpfad"},
    {"BILDPFAD", "Bildpfad"},
    {"SORTIERUNG", "Reihenfolge"},
    {"BETRAG", "Betrag"},
    {"BEMERKUNG", "Bemerkung"},
    // Drivers.
    {"NUMMER", "Nummer"},
    {"NAME", "Name"},
    {"VORNAME", "Vorname"},
    {"STRASSE", "Straße"},
    {"ORT", "Ort"},
    {"PLZ", "Postleitzahl"},
    {"GEBURTSDATUM", "Geburtsdatum"},
    {"TELEFON", "Telefon"},
    {"FAX", "Fax"},
    {"MOBIL", "Mobil"},
    {"EMAIL", "E-Mail"},
    {"FUEHRERSCHEINNUMMER", "Führerscheinnummer"},
    {"FUEHRERSCHEINBEHOERDE", "Ausstellende Behörde"},
    {"FUEHRERSCHEINDATUM", "Führerschein vom"},
    {"VORLAGEDATUM", "Vorlage am"},
    {"VORLAGEINFO", "Vorlage Info"},
    {"FAHRER_NUMMER", "Fahrernummer"},
    {"FAHRER_NAME", "Fahrer"},
    {"TERMINBEZEICHNUNG", "Termin"},
    {"DATUMFAELLIG", "Fällig am"},
    // Bookings.
    {"DATUM_VON", "Datum/Von"},
    {"DATUM_BIS", "Datum/Bis"},
    {"UHRZEIT_VON", "Uhrzeit/Von"},
    {"UHRZEIT_BIS", "Uhrzeit/Bis"},
    {"FAHRER", "Fahrer"},
    {"BESITZER", "Besitzer"},
    {"DATUM_UHRZEIT_VON", "Beginn"},
    {"DATUM_UHRZEIT_BIS", "Ende"},
    // Appointments.
    {"TERMINNAME", "Termin"},
    {"TERMINWERT", "Fällig bei"},
    {"TERMIN_VEREINBART", "Vereinbart am"},
    {"UHRZEIT_VEREINBART", "Vereinbart um"},
    {"TERMIN_VEREINBART_BIS", "Vereinbart bis"},
    {"UHRZEIT_VEREINBART_BIS", "Vereinbart bis (Uhrzeit)"},
    {"TERMINMEMO", "Notiz"},
    // Fleet costs.
    {"BEZEICHNUNG", "Bezeichnung"},
    {"GESAMTKOSTEN", "Gesamtkosten"},
    {"KILOMETER", "Gef. Kilometer"},
    {"DVERBRAUCHLITER", "Verbrauch (Liter)"},
    {"DVERBRAUCHLITER100KM", "Liter/100 km"},
    {"ERTRAG", "Ertrag"},
    {"XINDEX", "Lfd. Nr."},
    // Fuel-card import configurations.
    {"TANKGESELLSCHAFT", "Tankgesellschaft"},
    {"SATZART", "Satzart"},
    {"FELDTRENNER", "Feldtrenner"},
    {"FELDBEGRENZERZEICHEN", "Textbegrenzer"},
    {"DATUMSFORMAT", "Datumsformat"},
    {"NETTOKOSTENZUORDNEN", "Nettokosten buchen"},
    {"BETRAEGE_NACHKOMMASTELLEN", "Nachkommastellen der Beträge"},
    {"MENGE_NACHKOMMASTELLEN", "Nachkommastellen der Mengen"},
    {"DEZIMALTRENNER", "Dezimaltrenner"},
};

// Numbered columns: the name's stem, then the number.
const Eintrag kNummeriert[] = {
    {"FREIFELD", "Freifeld %1"},
    {"AUSSTATTUNG", "Ausstattung %1"},
    {"FIXKOSTEN", "Fixkosten %1"},
    {"TERMIN", "Termin %1"},
    {"BEMERKUNG", "Bemerkung %1"},
    {"KOSTEN", "Kostenart %1"},
    {"BESCHRAENKUNGEN", "Beschränkungen %1"},
    {"FUEHRERSCHEINKLASSEN", "Führerscheinklasse %1"},
    {"FUEHRERSCHEINVORLAGE", "Führerscheinvorlage %1"},
    {"GUELTIGBIS", "Gültig bis %1"},
    {"WARENGRUPPE", "Warengruppe %1"},
    {"VARKOSTEN", "Kostenart-Nr. %1"},
};

// The hash is filled on the first call and not changed afterwards, so references and iterators
// into it stay valid for the rest of the run. If a column were entered twice in the table, the
// later label would replace the earlier one.
const QHash<QString, QString>& felder() {
    static const QHash<QString, QString> h = [] {
        QHash<QString, QString> out;
        for (const Eintrag& e : kFelder)
            out.insert(QLatin1String(e.spalte), QString::fromUtf8(e.beschriftung));
        return out;
    }();
    return h;
}

} // namespace

// The exact name is tried before the numbered form, so a stem may stand in both tables with
// different labels: KOSTEN gives "Kosten", while KOSTEN3 gives "Kostenart 3". A fixed entry that
// itself ended in digits would likewise win over the numbered table.
QString Feldbeschriftung(const QString& spaltenname) {
    const QString name = spaltenname.trimmed().toUpper();
    if (const auto it = felder().constFind(name); it != felder().constEnd())
        return *it;
    // The stem matches as little as possible, which leaves an underscore before the number outside
    // it; a greedy stem would swallow the underscore and miss its table entry. FREIFELD_03 splits
    // into FREIFELD and 03. Three digits do not match, since the stem admits no digits.
    static const QRegularExpression nummer(QStringLiteral("^([A-Z_]+?)_?(\\d{1,2})$"));
    const QRegularExpressionMatch m = nummer.match(name);
    // Matching the pattern is not enough, the stem must also be listed: KW12 splits into KW and 12
    // but finds no numbered entry and ends with the empty result. The conversion to int drops
    // leading zeros, so FREIFELD_03 reads "Freifeld 3".
    if (m.hasMatch())
        for (const Eintrag& e : kNummeriert)
            if (m.captured(1) == QLatin1String(e.spalte))
                return QString::fromUtf8(e.beschriftung).arg(m.captured(2).toInt());
    return {};
}

// The fallback returns the name exactly as passed in, with its own case and spaces, not the
// trimmed capitals used for the lookup.
QString Anzeigename(const QString& spaltenname) {
    const QString b = Feldbeschriftung(spaltenname);
    return b.isEmpty() ? spaltenname : b;
}
