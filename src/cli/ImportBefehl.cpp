// fuhrpark-cli import: reads a fuel-card statement with an import
// configuration, checks it and, on request, books its odometer readings or
// its costs, as the import window does.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "base/Meldungen.h"
#include "import/Tankdatenimport.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using json = nlohmann::json;

const char* const kAufruf =
    "Aufruf: fuhrpark-cli import --datei DATEI [--konfig NAME] "
    "(--pruefen | --km-buchen | --kosten-buchen) [--trotz-fehlern] [--json]\n";

// Warnings and errors of the import go to stderr; its summaries are printed
// by the command itself. The booking confirmations are answered yes, the
// question whether to book despite faulty rows as --trotz-fehlern says.
class ImportDialogdienst : public Dialogdienst {
public:
    explicit ImportDialogdienst(bool trotzFehlern) : trotzFehlern_(trotzFehlern) {}

    Antwort meldung(MeldungsArt art, const QString& text, Knoepfe knoepfe) override {
        if (art == MeldungsArt::Information)
            return Antwort::Ok;
        if (art == MeldungsArt::Bestaetigung) {
            if (text == Meldung(52) || text == Meldung(63))
                return Antwort::Ja;
            if (text == Meldung(80)) {
                if (trotzFehlern_)
                    return Antwort::Ja;
                ::fehler() << "Es gibt fehlerhafte Datensätze; ohne --trotz-fehlern wird nicht "
                              "gebucht.\n";
                ::fehler().flush();
            }
            return Antwort::Nein;
        }
        ::fehler() << (art == MeldungsArt::Warnung ? "Warnung: " : "Fehler: ") << text << "\n";
        ::fehler().flush();
        return knoepfe == Knoepfe::Ok ? Antwort::Ok : Antwort::Abbrechen;
    }
    QString dateiOeffnen(const QString&, const QString&, const QString&) override { return {}; }
    QString dateiSpeichern(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> farbe(const QColor&) override { return std::nullopt; }

private:
    bool trotzFehlern_;
};

struct Befundtext {
    Pruefbefund bit;
    const char* schluessel;
    const char* text;
};

const Befundtext kBefunde[] = {
    {BefundKennzeichen, "kennzeichen", "Kennzeichen unbekannt"},
    {BefundKostenzuordnung, "kostenzuordnung", "keine Kostenzuordnung"},
    {BefundNichtNumerisch, "nicht_numerisch", "nicht numerisch"},
    {BefundDatum, "datum", "kein Datum"},
    {BefundDoppelt, "doppelt", "Kosten schon vorhanden"},
    {BefundFeldanzahl, "feldanzahl", "mehr Werte als Spalten"},
};

json pruefungJson(const Pruefzaehler& z) {
    return {{"gueltig", z.gueltig},
            {"steuer", z.steuer},
            {"fehlerhaft", z.fehlerhaft},
            {"kennzeichen", z.kennzeichen},
            {"kostenzuordnung", z.kostenzuordnung},
            {"nicht_numerisch", z.nichtNumerisch},
            {"doppelt", z.doppelt}};
}

json zeilenJson(const Importtabelle& t) {
    json zeilen = json::array();
    for (int r = 1; r <= t.datenzeilen(); ++r) {
        json werte = json::array();
        for (const QString& w : t.werte(r))
            werte.push_back(w.toStdString());
        json gruende = json::array();
        for (const Befundtext& b : kBefunde)
            if (t.befund(r) & b.bit)
                gruende.push_back(b.schluessel);
        zeilen.push_back({{"nr", r},
                          {"werte", std::move(werte)},
                          {"nicht_buchbar", t.nichtBuchbar(r)},
                          {"gebucht", t.gebucht(r)},
                          {"fehler", std::move(gruende)}});
    }
    return zeilen;
}

void nichtBuchbareZeilenAusgeben(const Importtabelle& t) {
    bool erste = true;
    for (int r = 1; r <= t.datenzeilen(); ++r) {
        if (!t.nichtBuchbar(r))
            continue;
        if (erste)
            aus() << "Nicht buchbare Zeilen:\n";
        erste = false;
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
    if (!problem.isEmpty()) {
        fehler() << problem << "\n" << kAufruf;
        fehler().flush();
        return 2;
    }
    const bool alsJson = a.schalter(QStringLiteral("json"));

    auto v = cliVerbinden();
    if (!v)
        return 1;
    ImportDialogdienst dialog(a.schalter(QStringLiteral("trotz-fehlern")));
    KonsolenFortschritt fortschritt;
    Tankdatenimport import(v->haupt, dialog, fortschritt);
    if (!import.konfigurationLaden(a.wert(QStringLiteral("konfig"))))
        return 1;
    if (!import.datenimport(*a.wert(QStringLiteral("datei"))) || !import.pruefenMoeglich())
        return 1;
    // The counters as the check found them; a cost booking adds its
    // duplicates to them.
    const Pruefzaehler pruefung = import.zaehler();
    if (!alsJson) {
        aus() << import.datenformatText() << "\n"
              << import.statusText() << "\n"
              << import.pruefungText() << "\n";
        nichtBuchbareZeilenAusgeben(import.tabelle());
        aus().flush();
    }

    int rc = pruefung.fehlerhaft > 0 ? 3 : 0;
    std::optional<Buchungsergebnis> buchung;
    if (km || kosten) {
        // The cost booking of a fixed-width statement checks again and asks
        // by itself; every other booking asks here, since no one has seen
        // the check's summary before.
        const bool fragtSelbst = kosten && import.tabelle().format() == Importformat::TxtFest;
        if (!import.buchenMoeglich()) {
            fehler() << "Es gibt keine gültigen Datensätze zu buchen.\n";
            fehler().flush();
        } else if (pruefung.fehlerhaft == 0 || fragtSelbst || dialog.frage(Meldung(80))) {
            buchung = kosten ? import.varKostenBuchen() : import.kmStaendeBuchen();
        }
        if (!buchung || !buchung->ausgefuehrt)
            rc = 3;
        else if (buchung->abgebrochen)
            rc = 1;
        else if (buchung->fehlgeschlagen > 0)
            rc = 3;
    }

    if (alsJson) {
        json fehlgeschlagen = json::array();
        if (buchung)
            for (const Buchungsfehler& f : buchung->fehler)
                fehlgeschlagen.push_back({{"zeile", f.zeile}, {"grund", f.grund.toStdString()}});
        json j;
        j["pruefung"] = pruefungJson(pruefung);
        j["zeilen"] = zeilenJson(import.tabelle());
        if (buchung && buchung->ausgefuehrt)
            j["buchung"] = {{"gebucht", buchung->gebucht},
                            {"doppelt", buchung->doppelt},
                            {"fehlgeschlagen", buchung->fehlgeschlagen},
                            {"uebersprungen", buchung->uebersprungen},
                            {"abgebrochen", buchung->abgebrochen},
                            {"fehler", std::move(fehlgeschlagen)}};
        else
            j["buchung"] = nullptr;
        aus() << QString::fromStdString(j.dump(2)) << "\n";
    } else if (buchung && buchung->ausgefuehrt && !buchung->text.isEmpty()) {
        aus() << "\n" << buchung->text << "\n";
        if (kosten)
            aus() << "Fehlgeschlagene Buchungen: " << buchung->fehlgeschlagen << "\n";
    }
    aus().flush();
    return rc;
}
