// fuhrpark-cli faellig and prognose: everything that is due, the most urgent
// first, and when the odometer slots will probably fall due.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Format.h"
#include "data/Arbeitsplatzrechte.h"
#include "duedates/Faelligkeiten.h"
#include "duedates/Kilometerprognose.h"
#include "duedates/Terminverwaltung.h"

#include <nlohmann/json.hpp>

namespace {

// Serves two commands that share the JSON and text helpers. For the due list, the options and the
// workstation's rights together form the limits that FaelligkeitenLesen works with; for the
// forecast, a Terminverwaltung loaded with its settings is handed to FahrzeugprognosenLesen. Both
// check their arguments before connecting and their rights before reading. JSON is collected
// completely and printed as one array, while text goes out line by line. A database error ends
// either command with 1.
std::string utf8(const QString& s) {
    return s.toStdString();
}

// A whole number from min to max for an option; a wrong one is a wrong call.
std::optional<int> zahlOption(const Argumente& a, const char* befehl, const QString& name, int max,
                              const QString& was, std::optional<int>& ziel) {
    // An absent option and an accepted one both return nothing; only a refused value returns an
    // exit code. When the option is absent, ziel is left untouched, so the caller's preset stays
    // in force.
    const auto t = a.wert(name);
    if (!t)
        return std::nullopt;
    const auto n = GanzzahlAusText(*t);
    // The range is tested before the value is narrowed to int below. With max 36500, the values 0
    // and 36500 pass, while -1, 36501 and text that is no whole number are refused.
    if (!n || *n < 0 || *n > max)
        return falscherAufruf(befehl,
                              QStringLiteral("%1 muss eine ganze Zahl von 0 bis %2 sein: %3")
                                  .arg(was)
                                  .arg(max)
                                  .arg(*t));
    ziel = static_cast<int>(*n);
    return std::nullopt;
}

// A missing date becomes JSON null rather than an empty string, so the key stays present and the
// gap is unambiguous.
nlohmann::ordered_json datumOderNull(const std::optional<QDate>& d) {
    if (!d)
        return nullptr;
    return utf8(KurzesDatum(*d));
}

// The ordered JSON type keeps the keys in the sequence they are assigned here. Only one of
// \"kennzeichen\" and \"fahrer\" is written, so a reader has to look at \"art\" first.
nlohmann::ordered_json faelligkeitJson(const Faelligkeit& f) {
    nlohmann::ordered_json o;
    const bool fahrzeug = f.art == Faelligkeitsart::Fahrzeug;
    o["art"] = fahrzeug ? "fahrzeug" : "fahrer";
    if (fahrzeug)
        o["kennzeichen"] = utf8(f.kennzeichen);
    else
        o["fahrer"] = utf8(f.fahrer);
    o["termin"] = utf8(f.termin);
    // The type of \"wert\" varies: a number when the entry has an odometer value, otherwise a
    // string.
    if (f.kmWert)
        o["wert"] = *f.kmWert;
    else
        o["wert"] = utf8(f.wert);
    o["ueberfaellig"] = f.ueberfaellig;
    // Both branches are wrapped because a number and nullptr have no common type for the
    // conditional operator.
    o["tage"] = f.tage ? nlohmann::ordered_json(*f.tage) : nlohmann::ordered_json(nullptr);
    o["km"] = f.km ? nlohmann::ordered_json(*f.km) : nlohmann::ordered_json(nullptr);
    o["prognose"] = datumOderNull(f.prognose);
    return o;
}

// Overdue lines start with an exclamation mark and a space, others with two spaces, which keeps
// the columns aligned. An overdue vehicle K with due item T and value W begins "! K  T: W - ",
// followed by the remaining time or distance text.
QString faelligkeitZeile(const Faelligkeit& f) {
    QString z = f.ueberfaellig ? QStringLiteral("! ") : QStringLiteral("  ");
    z += f.art == Faelligkeitsart::Fahrzeug ? f.kennzeichen : f.fahrer;
    z += QStringLiteral("  ") + f.termin + QStringLiteral(": ") + f.wert;
    z += QStringLiteral(" - ") + FaelligkeitRestText(f);
    // The kilometres are added only when days are present too; an entry with kilometres alone
    // relies on FaelligkeitRestText.
    if (f.km && f.tage)
        z += QStringLiteral(", %1 km").arg(*f.km);
    if (f.prognose)
        z += QStringLiteral(", Prognose ") + KurzesDatum(*f.prognose);
    if (f.voraussichtlich)
        z += QStringLiteral(" (voraussichtlich)");
    // Blank text counts as no workshop date. The time is looked at only inside this branch, so a
    // time without a date is not printed.
    if (!f.werkstatttermin.trimmed().isEmpty()) {
        z += QStringLiteral(", Werkstatt ") + f.werkstatttermin.trimmed();
        if (!f.werkstattUhrzeit.trimmed().isEmpty())
            z += QLatin1Char(' ') + f.werkstattUhrzeit.trimmed();
    }
    return z;
}

} // namespace

int befehlFaellig(const QStringList& args) {
    Argumente a(args, {QStringLiteral("tage"), QStringLiteral("km")}, {QStringLiteral("json")});
    if (!a.ok())
        return falscherAufruf("faellig", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "faellig", QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));
    // The limits come from two sources: days and kilometres from the options here, the vehicle and
    // driver flags from the rights after connecting.
    Faelligkeitsvorgaben vorgaben;
    if (const auto rc = zahlOption(a, "faellig", QStringLiteral("tage"), 36500,
                                   QStringLiteral("Die Vorwarnzeit in Tagen"), vorgaben.tage))
        return *rc;
    if (const auto rc = zahlOption(a, "faellig", QStringLiteral("km"), 10'000'000,
                                   QStringLiteral("Die Vorwarnung in Kilometern"), vorgaben.km))
        return *rc;
    const bool json = a.schalter(QStringLiteral("json"));

    auto v = cliVerbinden();
    if (!v)
        return 1;
    if (const auto rc = rechteFehlen(v->privat, "faellig"))
        return *rc;
    KonsolenDialogdienst dialoge;
    try {
        const Faelligkeitsvorgaben recht =
            FaelligkeitsvorgabenFuerRechte(ArbeitsplatzrechteLesen(v->privat));
        // Only the two flags are taken over. Assigning the whole of recht would overwrite the days
        // and kilometres given on the command line.
        vorgaben.fahrzeuge = recht.fahrzeuge;
        vorgaben.fahrer = recht.fahrer;
        const Faelligkeitsliste liste = FaelligkeitenLesen(v->haupt, v->privat, vorgaben, dialoge);
        if (json) {
            nlohmann::ordered_json out = nlohmann::ordered_json::array();
            for (const Faelligkeit& f : liste.eintraege)
                out.push_back(faelligkeitJson(f));
            aus() << QString::fromStdString(out.dump(2)) << "\n";
        } else {
            // The heading shows the limits reported by the list, because those in vorgaben may
            // hold no value when the options were left out.
            aus() << "Fällig am " << KurzesDatum(liste.heute) << " (Vorwarnung "
                  << liste.vorwarnTage << " Tage, " << liste.vorwarnKm << " km";
            if (vorgaben.fahrer)
                aus() << ", Fahrer " << liste.fahrerTage << " Tage";
            aus() << ")\n";
            for (const Faelligkeit& f : liste.eintraege)
                aus() << faelligkeitZeile(f) << "\n";
            aus() << "Einträge: " << liste.eintraege.size() << "\n";
        }
    } catch (const fb::Error& e) {
        fehler() << "Die fälligen Termine konnten nicht gelesen werden: " << datenbankfehler(e)
                 << "\n";
        return 1;
    }
    return 0;
}

int befehlPrognose(const QStringList& args) {
    Argumente a(args, {}, {QStringLiteral("json")});
    if (!a.ok())
        return falscherAufruf("prognose", a.fehlerText());
    // One plate is allowed and only the surplus is reported: for the arguments A B C the message
    // names B C.
    if (a.positionell().size() > 1)
        return falscherAufruf(
            "prognose",
            QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().mid(1).join(' ')));
    std::optional<QString> kennzeichen;
    if (!a.positionell().isEmpty()) {
        kennzeichen = a.positionell().front();
        if (const auto rc = kennzeichenZuLang("prognose", *kennzeichen))
            return *rc;
    }
    const bool json = a.schalter(QStringLiteral("json"));

    auto v = cliVerbinden();
    if (!v)
        return 1;
    if (const auto rc = rechteFehlen(v->privat, "prognose"))
        return *rc;
    KonsolenDialogdienst dialoge;
    Terminverwaltung tv(dialoge);
    try {
        // tv must have its settings before the next call calculates with it.
        tv.EinstellungenLaden(v->haupt, v->privat);
        const std::vector<Fahrzeugprognose> prognosen =
            FahrzeugprognosenLesen(v->haupt, tv, kennzeichen);
        // An empty result is an error only for a requested plate. Without one, an empty fleet is a
        // valid answer: an empty array in JSON, no lines in text, and exit code 0.
        if (kennzeichen && prognosen.empty()) {
            fehler() << "Das Fahrzeug " << *kennzeichen << " ist nicht vorhanden.\n";
            return 1;
        }
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const Fahrzeugprognose& p : prognosen) {
            // The daily rate may be missing; that shows as null in JSON and as \"keine Prognose\"
            // in text, and the vehicle is still listed.
            const auto tempo = p.verlauf.kmProTag();
            if (json) {
                nlohmann::ordered_json o;
                o["kennzeichen"] = utf8(p.kennzeichen);
                o["km_pro_tag"] = tempo ? nlohmann::ordered_json(*tempo) : nullptr;
                if (p.verlauf.letzte)
                    o["letzte_ablesung"] = {{"datum", utf8(KurzesDatum(p.verlauf.letzte->datum))},
                                            {"km", p.verlauf.letzte->km}};
                else
                    o["letzte_ablesung"] = nullptr;
                // Created explicitly as an array, since a default JSON value would print null
                // instead of [] for a vehicle without slots.
                nlohmann::ordered_json termine = nlohmann::ordered_json::array();
                for (const Slotprognose& s : p.termine)
                    termine.push_back({{"termin", utf8(s.termin)},
                                       {"wert", s.wert},
                                       {"prognose", datumOderNull(s.prognose)}});
                o["termine"] = termine;
                out.push_back(std::move(o));
                continue;
            }
            aus() << p.kennzeichen << ": ";
            if (tempo)
                aus() << ZahlAlsText(*tempo, 1) << " km/Tag";
            else
                aus() << "keine Prognose";
            if (p.verlauf.letzte)
                aus() << ", letzter Km-Stand " << p.verlauf.letzte->km << " am "
                      << KurzesDatum(p.verlauf.letzte->datum);
            aus() << "\n";
            // A slot without a forecast date still gets its line, with a dash where JSON has null.
            for (const Slotprognose& s : p.termine)
                aus() << "  " << s.termin << " bei " << s.wert
                      << " km: " << (s.prognose ? KurzesDatum(*s.prognose) : QStringLiteral("-"))
                      << "\n";
        }
        if (json)
            aus() << QString::fromStdString(out.dump(2)) << "\n";
    } catch (const fb::Error& e) {
        fehler() << "Die Prognose konnte nicht berechnet werden: " << datenbankfehler(e) << "\n";
        return 1;
    }
    return 0;
}
