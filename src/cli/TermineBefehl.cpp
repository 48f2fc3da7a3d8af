/*
 * Implements two console commands on the vehicles' due dates. The first reads its options into one
 * struct, opens the databases, sets up a Terminverwaltung and then either prints a bare count or
 * rebuilds the due dates and lists them as text or JSON. The second reads the stored value of one
 * due-date column of one vehicle, has Terminverwaltung advance it and prints the new value. Both
 * check their arguments before connecting and the rights before any further database work, and
 * return 0 on success and 1 when the databases or the operation fail.
 */
#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Format.h"
#include "base/Fortschritt.h"
#include "base/Meldungen.h"
#include "duedates/Terminverwaltung.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>

namespace {

// toStdString yields UTF-8, which the JSON library expects: its dump() throws on bytes that are
// not valid UTF-8.
std::string utf8(const QString& s) {
    return s.toStdString();
}

// What the command line asks of the due-date check.
struct TermineAngaben {
    // Empty when the option is missing; befehlTermine then takes tv.Heute().
    std::optional<QDate> stichtag;
    // Takes precedence over zeitraum: with a start given, befehlTermine does not call
    // ZeitraumSetzen.
    std::optional<QDate> beginn;
    Zeitraum zeitraum = Zeitraum::Jahr;
    Werkstattmodus werkstatt = Werkstattmodus::Heute;
    bool zaehlen = false;
    bool json = false;
    bool vorwarnungen = true;
};

// Reads the arguments into `an`; a wrong call yields its exit code.
std::optional<int> termineAngabenLesen(const QStringList& args, TermineAngaben& an) {
    // The first list names the options that carry a value, the second the plain switches. The
    // names must match those asked for below with wert and schalter.
    Argumente a(
        args,
        {QStringLiteral("stichtag"), QStringLiteral("beginn"), QStringLiteral("zeitraum"),
         QStringLiteral("werkstatt")},
        {QStringLiteral("ohne-vorwarnung"), QStringLiteral("json"), QStringLiteral("zaehlen")});
    if (!a.ok())
        return falscherAufruf("termine", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "termine", QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));

    // A missing option leaves the field empty and is fine; an option whose text cliDatum cannot
    // read ends the command. The two cases must stay apart, or a mistyped date would silently
    // become today.
    if (const auto t = a.wert(QStringLiteral("stichtag"))) {
        an.stichtag = cliDatum(*t);
        if (!an.stichtag)
            return falscherAufruf(
                "termine", QStringLiteral("Ungültiges Datum: %1 (erwartet TT.MM.JJJJ)").arg(*t));
    }
    // The start of the watched period, as the window keeps it: moving the
    // reference date leaves it, choosing the period sets it anew.
    if (const auto t = a.wert(QStringLiteral("beginn"))) {
        an.beginn = cliDatum(*t);
        if (!an.beginn)
            return falscherAufruf(
                "termine", QStringLiteral("Ungültiges Datum: %1 (erwartet TT.MM.JJJJ)").arg(*t));
    }
    if (const auto t = a.wert(QStringLiteral("zeitraum"))) {
        // Lower-cased for the comparison only, so "Monat" and "MONAT" both work, while the error
        // message quotes the text as typed.
        const QString z = t->toLower();
        if (z == QLatin1String("jahr"))
            an.zeitraum = Zeitraum::Jahr;
        else if (z == QLatin1String("monat"))
            an.zeitraum = Zeitraum::Monat;
        else if (z == QLatin1String("woche"))
            an.zeitraum = Zeitraum::Woche;
        else if (z == QLatin1String("tag"))
            an.zeitraum = Zeitraum::Tag;
        else
            return falscherAufruf("termine", QStringLiteral("Unbekannter Zeitraum: %1").arg(*t));
    }
    if (const auto t = a.wert(QStringLiteral("werkstatt"))) {
        const QString w = t->toLower();
        if (w == QLatin1String("heute"))
            an.werkstatt = Werkstattmodus::Heute;
        else if (w == QLatin1String("morgen"))
            an.werkstatt = Werkstattmodus::Morgen;
        else if (w == QLatin1String("7tage"))
            an.werkstatt = Werkstattmodus::SiebenTage;
        else
            return falscherAufruf("termine",
                                  QStringLiteral("Unbekannte Werkstatt-Überwachung: %1").arg(*t));
    }
    an.zaehlen = a.schalter(QStringLiteral("zaehlen"));
    an.json = a.schalter(QStringLiteral("json"));
    an.vorwarnungen = !a.schalter(QStringLiteral("ohne-vorwarnung"));
    // The count is run with warnings switched on, so the switch that hides them is refused here
    // instead of being ignored. Needs both switches to have been read.
    if (an.zaehlen && !an.vorwarnungen)
        return falscherAufruf("termine", QStringLiteral("--zaehlen prüft immer mit Vorwarnungen."));

    return std::nullopt;
}

// A whole number in decimal digits, as QString::number writes it.
void zahlAnhaengen(QString& text, qint64 n) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    char puffer[24];
    const auto ende = std::to_chars(puffer, puffer + sizeof puffer, n).ptr;
    // to_chars writes no terminating zero, so the length comes from the end pointer: -120 gives 4.
    text += QLatin1String(puffer, static_cast<qsizetype>(ende - puffer));
}

// Lists the rebuilt due dates, as text written out in blocks or as JSON.
// When the rebuild changed nothing, the rows it read are the list; else the
// list is read anew.
void termineAuflisten(fb::Connection& privat, Terminverwaltung& tv, bool json, int anzahl,
                      const Terminbestand& bestand) {
    // The ordered variant keeps keys in the order of insertion; the plain json type would sort
    // them by name.
    nlohmann::ordered_json liste = nlohmann::ordered_json::array();
    struct Slot {
        QString name;     // column name
        QString anzeige;  // name shown in the listing
        std::string json; // key in the json listing
    };
    // Slots count from 1 but the vectors from 0: slot 1 lies at index 0 here, in Terminnamen and
    // in the werte of a row. The loops below rely on this shared order.
    std::vector<Slot> terminspalten;
    for (int i = 1; i <= termine::kSlots; ++i) {
        const QString spalte = termine::Spaltenname(i);
        const QString& name = tv.Terminnamen[static_cast<size_t>(i - 1)];
        // A slot without a name of its own is shown under its column name. The JSON key is the
        // column name in either case, so renaming a due date does not change the keys.
        terminspalten.push_back({spalte, name.isEmpty() ? spalte : name, utf8(spalte)});
    }
    QString zeilen; // the text listing, written out in blocks
    // Both sources of rows, the rebuilt stock and the fresh query, go through this one function,
    // so their output has the same form.
    auto auflisten = [&](const Terminzeile& z) {
        const qint64 km = z.kmStand;
        nlohmann::ordered_json zeile;
        nlohmann::ordered_json dringlichkeit;
        if (json) {
            zeile = {{"KENNZEICHEN", utf8(z.kennzeichen)}, {"INFO", utf8(z.info)}, {"KMSTAND", km}};
            // Set to an object explicitly: a vehicle without any due date then gets {} and not
            // null.
            dringlichkeit = nlohmann::ordered_json::object();
        } else {
            // Appended piece by piece: no temporary string per piece.
            zeilen += z.kennzeichen;
            if (!z.info.isEmpty()) {
                zeilen += QLatin1String(" - ");
                zeilen += z.info;
            }
            zeilen += QLatin1String(" (KM-Stand: ");
            zahlAnhaengen(zeilen, km);
            zeilen += QLatin1String(")\n");
        }
        for (size_t i = 0; i < terminspalten.size(); ++i) {
            const QString& wert = z.werte[i];
            if (wert.isEmpty())
                continue;
            const Slot& slot = terminspalten[i];
            // The urgency is worked out from the value after MarkeEntfernen, while the listing
            // prints the value as the row holds it.
            const int klasse = tv.TerminDringlichkeit(
                slot.name, Terminverwaltung::MarkeEntfernen(wert), km, tv.Zeitraumbeginn);
            if (json) {
                zeile[slot.json] = utf8(wert);
                dringlichkeit[slot.json] = klasse;
            } else {
                zeilen += QLatin1String("  ");
                zeilen += slot.anzeige;
                zeilen += QLatin1String(" (");
                zeilen += slot.name;
                zeilen += QLatin1String("): ");
                zeilen += wert;
                zeilen += QLatin1String(" - Dringlichkeit ");
                zahlAnhaengen(zeilen, klasse);
                zeilen += QLatin1Char('\n');
            }
        }
        if (json) {
            // Added last, as a nested object with the same keys as the dates: the class of
            // zeile["TERMIN3"] stands in DRINGLICHKEIT under "TERMIN3".
            zeile["DRINGLICHKEIT"] = dringlichkeit;
            liste.push_back(std::move(zeile));
        } else if (zeilen.size() >= 64 * 1024) {
            // Text leaves in blocks of at least 65536 characters, which bounds the buffer however
            // many vehicles there are. The rest after the last block is written at the end of
            // termineAuflisten.
            aus() << zeilen;
            zeilen.clear();
        }
    };
    if (bestand.unveraendert()) {
        bestand.durchlaufen(auflisten);
    } else {
        fb::Transaction t(privat, {.readOnly = true});
        fb::Statement s(privat, t,
                        QStringLiteral("SELECT * FROM TERMINE ORDER BY KENNZEICHEN ASC"));
        fb::ResultSet rs = s.query();
        // Columns looked up once, not by name for every row and slot.
        const int spalteKennzeichen = rs.indexOf(QStringLiteral("KENNZEICHEN"));
        const int spalteInfo = rs.indexOf(QStringLiteral("INFO"));
        const int spalteKm = rs.indexOf(QStringLiteral("KMSTAND"));
        std::vector<int> slotspalten;
        for (const Slot& slot : terminspalten)
            slotspalten.push_back(rs.indexOf(slot.name));
        // One row object serves all vehicles, so the loop must assign every slot, empty ones too;
        // otherwise a date of the previous vehicle would show up under the next.
        Terminzeile z;
        while (rs.next()) {
            z.kennzeichen = rs.value(spalteKennzeichen).toString();
            z.info = rs.value(spalteInfo).toString();
            z.kmStand = rs.value(spalteKm).toInt64();
            for (size_t i = 0; i < slotspalten.size(); ++i) {
                const int spalte = slotspalten[i];
                // The index is tested first, since a column the table lacks has a negative one.
                // Missing and null both become an empty string, which auflisten skips.
                z.werte[i] =
                    spalte < 0 || rs.isNull(spalte) ? QString() : rs.value(spalte).toString();
            }
            auflisten(z);
        }
    }
    // Empty in JSON mode, where the rows were collected in liste instead.
    aus() << zeilen;
    if (json)
        aus() << QString::fromStdString(
                     nlohmann::ordered_json{{"anzahl", anzahl}, {"termine", liste}}.dump(2))
              << "\n";
    else
        aus() << "Fahrzeuge: " << anzahl << "\n";
}

} // namespace

int befehlTermine(const QStringList& args) {
    TermineAngaben an;
    if (const auto rc = termineAngabenLesen(args, an))
        return *rc;

    auto v = cliVerbinden();
    if (!v)
        return 1;
    // Checked before the settings are loaded, so a user without the rights gets no further than
    // the open connection.
    if (const auto rc = rechteFehlen(v->privat, "termine"))
        return *rc;
    KonsolenDialogdienst dialoge;
    Terminverwaltung tv(dialoge);
    try {
        tv.EinstellungenLaden(v->haupt, v->privat);
        // Set after EinstellungenLaden, so that the values of the command line stand. Stichtag
        // does not move the period: without an explicit start, the period is set from tv.Heute()
        // even when another reference date was given.
        tv.Stichtag = an.stichtag.value_or(tv.Heute());
        if (an.beginn)
            tv.Zeitraumbeginn = *an.beginn;
        else
            tv.ZeitraumSetzen(an.zeitraum, tv.Heute());
        tv.WerkstattmodusSetzen(an.werkstatt);
        tv.VorwarnungenZeigen = an.vorwarnungen;

        // Counting ends here: it works on the main connection alone and does not call
        // TermineAufbauen.
        if (an.zaehlen) {
            const int n = tv.FaelligeFahrzeugeZaehlen(v->haupt, true);
            if (an.json)
                aus() << QString::fromStdString(nlohmann::ordered_json{{"anzahl", n}}.dump(2))
                      << "\n";
            else
                aus() << n << "\n";
            return 0;
        }

        KonsolenFortschritt fortschritt;
        // Filled by the rebuild and read by the listing, which uses it to decide whether the table
        // must be queried again.
        Terminbestand bestand;
        const int anzahl =
            tv.TermineAufbauen(v->haupt, v->privat, tv.VorwarnungenZeigen, fortschritt, &bestand);

        termineAuflisten(v->privat, tv, an.json, anzahl, bestand);
    } catch (const fb::Error& e) {
        // Covers settings, count, rebuild and listing alike. An error while listing can therefore
        // follow blocks of text that are already printed.
        fehler() << "Die Termine konnten nicht geprüft werden: " << datenbankfehler(e) << "\n";
        return 1;
    }
    return 0;
}

int befehlFortschreiben(const QStringList& args) {
    Argumente a(args, {}, {});
    if (!a.ok())
        return falscherAufruf("fortschreiben", a.fehlerText());
    if (a.positionell().size() != 2)
        return falscherAufruf("fortschreiben");
    const QString kennzeichen = a.positionell().at(0);
    // 0 stands for a text that names no slot.
    const int slot = termine::Slotnummer(a.positionell().at(1));
    if (!slot)
        return falscherAufruf("fortschreiben",
                              QStringLiteral("Unbekannte Terminspalte: %1 (TERMIN1 bis TERMIN50)")
                                  .arg(a.positionell().at(1)));
    // A column name cannot be bound as a parameter and has to go into the SQL text below. It is
    // built from the checked slot number, not taken from the typed argument.
    const QString spalte = termine::Spaltenname(slot);
    if (const auto rc = kennzeichenZuLang("fortschreiben", kennzeichen))
        return *rc;

    auto v = cliVerbinden();
    if (!v)
        return 1;
    if (const auto rc = rechteFehlen(v->privat, "fortschreiben"))
        return *rc;
    KonsolenDialogdienst dialoge;
    Terminverwaltung tv(dialoge);
    QString wert;
    try {
        // Transaction, statement and result set end with this block, so the read is over before
        // TerminFortschreiben works on the same connection.
        fb::Transaction t(v->haupt, {.readOnly = true});
        fb::Statement s(
            v->haupt, t,
            QStringLiteral("SELECT %1 FROM STAMMDATEN WHERE KENNZEICHEN = :P1").arg(spalte));
        s.set(QStringLiteral("P1"), kennzeichen);
        fb::ResultSet rs = s.query();
        // The plate is compared as typed; blanks and hyphens are not evened out as
        // KennzeichenErmitteln does it.
        if (!rs.next()) {
            fehler() << "Das Fahrzeug " << kennzeichen << " ist nicht vorhanden.\n";
            return 1;
        }
        // Trimmed so that a value of nothing but blanks counts as no due date below.
        wert = rs.value(0).toString().trimmed();
    } catch (const fb::Error& e) {
        fehler() << "Das Fahrzeug konnte nicht gelesen werden: " << datenbankfehler(e) << "\n";
        return 1;
    }
    if (wert.isEmpty()) {
        fehler() << Meldung(504) << "\n";
        return 1;
    }
    QString neu;
    // Waiting for a vehicle another workstation holds shows on the console.
    KonsolenFortschritt fortschritt;
    // neu is used only after success. On failure the command adds no message of its own here and
    // just returns 1.
    if (!tv.TerminFortschreiben(v->haupt, kennzeichen, spalte, wert,
                                TerminInfoBeimFortschreiben::Loeschen, &neu, &fortschritt))
        return 1;
    aus() << neu << "\n";
    return 0;
}
