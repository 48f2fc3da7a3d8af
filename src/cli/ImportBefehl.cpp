// fuhrpark-cli import: reads a fuel-card statement with an import
// configuration, checks it and, on request, books its odometer readings or
// its costs, as the import window does.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Format.h"
#include "base/Fortschritt.h"
#include "import/Tankdatenimport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace {

using json = nlohmann::json;

// Reads a fuel-card statement, reports what the check found and optionally books either odometer
// readings or costs. One Tankdatenimport does the work in a fixed order: load the configuration,
// read and check the file, then book. The helpers turn its table, counters and row findings into
// JSON or text, and kBefunde translates the finding bits for both forms. The counters are copied
// before the booking, whereas the JSON rows are built after it. The exit code starts from the
// check and is adjusted by the booking.
struct Befundtext {
    Pruefbefund bit;
    const char* schluessel;
    const char* text;
};

// The order here is the order in which a row's reasons are printed. Each key goes into the JSON
// output, where scripts may depend on it, while the German text is only for the console list.
const Befundtext kBefunde[] = {
    {BefundKennzeichen, "kennzeichen", "Kennzeichen unbekannt"},
    {BefundKostenzuordnung, "kostenzuordnung", "keine Kostenzuordnung"},
    {BefundNichtNumerisch, "nicht_numerisch", "nicht numerisch"},
    {BefundDatum, "datum", "kein Datum"},
    {BefundDoppelt, "doppelt", "Kosten schon vorhanden"},
    {BefundFeldanzahl, "feldanzahl", "Werte außerhalb der Spalten"},
    {BefundZuLang, "zu_lang", "Belegnummer zu lang"},
    {BefundZeichen, "zeichen", "Zeichen außerhalb von Windows-1252"},
};

// This JSON type sorts its keys by name, so the output order differs from the order written here.
json pruefungJson(const Pruefzaehler& z) {
    return {{"gueltig", z.gueltig},
            {"steuer", z.steuer},
            {"fehlerhaft", z.fehlerhaft},
            {"kennzeichen", z.kennzeichen},
            {"kostenzuordnung", z.kostenzuordnung},
            {"nicht_numerisch", z.nichtNumerisch},
            {"doppelt", z.doppelt},
            {"feldanzahl", z.feldanzahl},
            {"zu_lang", z.zuLang},
            {"ohne_satzart", z.ohneSatzart},
            {"unplausibel", z.unplausibel}};
}

json ablesungJson(const KmAblesung& a) {
    return {{"datum", KurzesDatum(a.datum).toStdString()},
            {"km", a.km},
            {"belegnummer", a.beleg.toStdString()}};
}

// The rows with an implausible reading, with the entry each conflicts with.
json unplausibelJson(const Importtabelle& t) {
    // Rows are numbered from 1 up to and including datenzeilen(). A null pointer means the row has
    // no warning, so it is left out.
    json liste = json::array();
    for (int r = 1; r <= t.datenzeilen(); ++r)
        if (const KmWarnung* w = t.kmWarnung(r))
            liste.push_back({{"zeile", r},
                             {"km", w->km},
                             {"grund", w->text.toStdString()},
                             {"konflikt", ablesungJson(w->verstoss.konflikt)}});
    return liste;
}

// The rows the check does not check, each with its reason.
json nichtGeprueftJson(const Tankdatenimport& import) {
    // An empty reason stands for a row that was checked; only rows with a reason are listed.
    json liste = json::array();
    for (int r = 1; r <= import.tabelle().datenzeilen(); ++r)
        if (const QString grund = import.nichtGeprueftGrund(r); !grund.isEmpty())
            liste.push_back({{"zeile", r}, {"grund", grund.toStdString()}});
    return liste;
}

// gebucht: the rows the table marks booked (costs) and the ones a reading
// booking booked.
json zeilenJson(const Importtabelle& t, const std::vector<int>& gebucht) {
    json zeilen = json::array();
    for (int r = 1; r <= t.datenzeilen(); ++r) {
        json werte = json::array();
        for (const QString& w : t.werte(r))
            werte.push_back(w.toStdString());
        json gruende = json::array();
        // A row can carry several findings at once, so every bit is tested: unknown plate plus
        // duplicate yields both \"kennzeichen\" and \"doppelt\".
        for (const Befundtext& b : kBefunde)
            if (t.befund(r) & b.bit)
                gruende.push_back(b.schluessel);
        // The binary search needs gebucht in ascending order. With 2, 4, 7 in it, row 4 is found
        // and row 5 is not; an unsorted list could miss booked rows.
        zeilen.push_back(
            {{"nr", r},
             {"werte", std::move(werte)},
             {"nicht_buchbar", t.nichtBuchbar(r)},
             {"gebucht", t.gebucht(r) || std::binary_search(gebucht.begin(), gebucht.end(), r)},
             {"fehler", std::move(gruende)}});
    }
    return zeilen;
}

void nichtBuchbareZeilenAusgeben(const Importtabelle& t) {
    // Delays the heading until the first row that cannot be booked, so a statement without such
    // rows prints nothing here.
    bool erste = true;
    for (int r = 1; r <= t.datenzeilen(); ++r) {
        if (!t.nichtBuchbar(r))
            continue;
        if (erste)
            aus() << "Nicht buchbare Zeilen:\n";
        erste = false;
        // The reasons are joined in table order, for example \"Kennzeichen unbekannt, Kosten schon
        // vorhanden\" for a row with those two bits.
        QStringList gruende;
        for (const Befundtext& b : kBefunde)
            if (t.befund(r) & b.bit)
                gruende << QString::fromUtf8(b.text);
        aus() << "  " << r << ": " << gruende.join(QStringLiteral(", ")) << "\n";
    }
}

} // namespace

int befehlImport(const QStringList& args) {
    Argumente a(args, {QStringLiteral("datei"), QStringLiteral("konfig")},
                {QStringLiteral("pruefen"), QStringLiteral("km-buchen"),
                 QStringLiteral("kosten-buchen"), QStringLiteral("trotz-fehlern"),
                 QStringLiteral("json")});
    // The three mode switches are read before the parse result is examined because the chain below
    // counts them. Exactly one must be set: none gives 0, two give 2, and both are refused. Only
    // the first problem found is reported, with a parse error taking precedence.
    const bool pruefenAllein = a.schalter(QStringLiteral("pruefen"));
    const bool km = a.schalter(QStringLiteral("km-buchen"));
    const bool kosten = a.schalter(QStringLiteral("kosten-buchen"));
    QString problem;
    if (!a.ok())
        problem = a.fehlerText();
    else if (!a.positionell().isEmpty())
        problem = QStringLiteral("Unerwartete Angabe: %1").arg(a.positionell().first());
    else if (!a.wert(QStringLiteral("datei")))
        problem = QStringLiteral("Die Importdatei (--datei) fehlt.");
    else if (int(pruefenAllein) + int(km) + int(kosten) != 1)
        problem = QStringLiteral("Genau eine von --pruefen, --km-buchen und --kosten-buchen "
                                 "angeben.");
    if (!problem.isEmpty())
        return falscherAufruf("import", problem);
    const bool alsJson = a.schalter(QStringLiteral("json"));
    const bool trotzFehlern = a.schalter(QStringLiteral("trotz-fehlern"));

    auto v = cliVerbinden();
    if (!v)
        return 1;
    // The rights are asked for the chosen mode, so a check and the two kinds of booking can be
    // judged differently.
    if (const auto rc = rechteFehlen(v->privat, "import",
                                     kosten ? QStringLiteral("kosten-buchen")
                                     : km   ? QStringLiteral("km-buchen")
                                            : QStringLiteral("pruefen")))
        return *rc;
    // The command prints the check's and the booking's summaries itself.
    KonsolenDialogdienst dialog(KonsolenDialogdienst::Hinweise::Weglassen);
    // The name is tested against the length of its database column before it is used to load the
    // configuration. This needs the connection and therefore has an error handler of its own.
    // Without --konfig the test is skipped and konfigurationLaden receives an empty optional.
    if (const auto konfig = a.wert(QStringLiteral("konfig"))) {
        try {
            if (const auto rc = textZuLang("import", v->haupt, QStringLiteral("TIMPORTKONFIG"),
                                           QStringLiteral("TANKGESELLSCHAFT"), *konfig,
                                           QStringLiteral("Tankgesellschaft")))
                return *rc;
        } catch (const fb::Error& e) {
            fehler() << datenbankfehler(e) << "\n";
            return 1;
        }
    }
    KonsolenFortschritt fortschritt;
    // dialog and fortschritt are declared earlier and so are destroyed after this object, which is
    // given both.
    Tankdatenimport import(v->haupt, dialog, fortschritt);
    // The configuration must be loaded before the file is read. If it fails, no further message is
    // written here.
    if (!import.konfigurationLaden(a.wert(QStringLiteral("konfig"))))
        return 1;
    // A statement without data rows is read and checked all the same: its
    // summary shows zeros.
    if (!import.datenimport(*a.wert(QStringLiteral("datei"))))
        return 1;
    // The counters as the check found them; a cost booking adds its
    // duplicates to them.
    const Pruefzaehler pruefung = import.zaehler();
    // In text mode the findings come out before any booking begins. The flush keeps them ahead of
    // messages that follow on the error stream. In JSON mode the output waits for the single
    // document at the end.
    if (!alsJson) {
        aus() << import.datenformatText() << "\n"
              << import.statusText() << "\n"
              << import.pruefungText() << "\n";
        nichtBuchbareZeilenAusgeben(import.tabelle());
        aus().flush();
    }

    // Faulty rows alone give 3, even for a mere check. A later booking that succeeds does not
    // reset this: with 2 faulty rows and --trotz-fehlern, a complete booking still ends with 3.
    int rc = pruefung.fehlerhaft > 0 ? 3 : 0;
    std::optional<Buchungsergebnis> buchung;
    if (km || kosten) {
        // The flags are the answers to the booking's confirmations.
        const Buchungsfreigabe freigabe{
            .kmBestaetigt = km, .kostenBestaetigt = kosten, .trotzFehlern = trotzFehlern};
        // The cost booking of a fixed-width statement checks again and
        // decides on faulty rows by itself; every other booking is decided
        // here, on the check above.
        const bool prueftSelbst = kosten && import.tabelle().format() == Importformat::TxtFest;
        // Shared by two refusals: the one made here before booking, and the one a booking reports
        // through fehlerhafteZeilen.
        const auto nichtTrotzFehlern = [] {
            fehler() << "Es gibt fehlerhafte Datensätze; ohne --trotz-fehlern wird nicht "
                        "gebucht.\n";
            fehler().flush();
        };
        // The first two branches leave buchung empty, which later means exit code 3 and a null
        // booking in JSON. For a fixed-width cost booking the faulty rows do not stop the run
        // here, even without --trotz-fehlern; the flag travels along in freigabe.
        if (!import.buchenMoeglich()) {
            fehler() << "Es gibt keine gültigen Datensätze zu buchen.\n";
            fehler().flush();
        } else if (pruefung.fehlerhaft > 0 && !trotzFehlern && !prueftSelbst) {
            nichtTrotzFehlern();
        } else {
            buchung = kosten ? import.varKostenBuchen(freigabe) : import.kmStaendeBuchen(freigabe);
            if (buchung->fehlerhafteZeilen)
                nichtTrotzFehlern();
        }
        // The order sets the priority: a booking that did not run gives 3, a cancelled one gives 1
        // even if some rows also failed, and failed rows alone give 3. Otherwise the code from the
        // check stays.
        if (!buchung || !buchung->ausgefuehrt)
            rc = 3;
        else if (buchung->abgebrochen)
            rc = 1;
        else if (buchung->fehlgeschlagen > 0)
            rc = 3;
    }

    if (alsJson) {
        // Both lists are filled whenever there is a booking result, but they are printed only if
        // the booking was carried out.
        json fehlgeschlagen = json::array();
        json ursachen = json::array();
        if (buchung) {
            for (const Buchungsfehler& f : buchung->fehler)
                fehlgeschlagen.push_back({{"zeile", f.zeile}, {"grund", f.grund.toStdString()}});
            // Causes group the failures: three rows failing for one reason make one entry with
            // \"anzahl\" 3. front() requires that each cause holds at least one row.
            for (const Buchungsursache& u : buchung->ursachen)
                ursachen.push_back({{"grund", u.grund.toStdString()},
                                    {"anzahl", u.zeilen.size()},
                                    {"erste_zeile", u.zeilen.front()}});
        }
        json j;
        // The counters are the copy taken before the booking. The table below is read now, so its
        // rows also show what the booking changed in it.
        j["pruefung"] = pruefungJson(pruefung);
        j["unplausibel"] = unplausibelJson(import.tabelle());
        j["nicht_geprueft"] = nichtGeprueftJson(import);
        j["zeilen"] =
            zeilenJson(import.tabelle(), buchung ? buchung->gebuchteZeilen : std::vector<int>{});
        // The key \"buchung\" is present in either case; null tells a reader that nothing was
        // carried out, as after a mere check or a refusal.
        if (buchung && buchung->ausgefuehrt)
            j["buchung"] = {{"gebucht", buchung->gebucht},
                            {"doppelt", buchung->doppelt},
                            {"fehlgeschlagen", buchung->fehlgeschlagen},
                            {"uebersprungen", buchung->uebersprungen},
                            {"abgebrochen", buchung->abgebrochen},
                            {"fehler", std::move(fehlgeschlagen)},
                            {"ursachen", std::move(ursachen)}};
        else
            j["buchung"] = nullptr;
        aus() << QString::fromStdString(j.dump(2)) << "\n";
    } else if (buchung && buchung->ausgefuehrt && !buchung->text.isEmpty()) {
        aus() << "\n" << buchung->text << "\n";
        // Cost failures are summed up by reason, while readings are listed row by row.
        if (kosten) {
            aus() << "Fehlgeschlagene Buchungen: " << buchung->fehlgeschlagen << "\n";
            // Each reason once, however many rows it struck.
            for (const Buchungsursache& u : buchung->ursachen)
                aus() << "  " << u.zeilen.size() << " × " << u.grund << "\n";
        } else if (!buchung->fehler.empty()) {
            // Each reading not booked, with its cause.
            aus() << "Nicht gebuchte Zeilen:\n";
            for (const Buchungsfehler& f : buchung->fehler)
                aus() << "  " << f.zeile << ": " << f.grund << "\n";
        }
    }
    aus().flush();
    return rc;
}
