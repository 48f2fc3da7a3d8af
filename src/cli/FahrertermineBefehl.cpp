// fuhrpark-cli fahrertermine: the driver due-date check of the driver
// window's page "Fällige Temine", for a weekly job.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Format.h"
#include "drivers/Fahrertermine.h"

#include <nlohmann/json.hpp>

namespace {

// Prepares the driver due dates for a warning period and then prints the resulting list. The
// period comes from --tage or, without it, from the workstation's settings in the private
// database. FahrerTermineAufbauen works on both databases and returns the heading and the cutoff
// date; the rows themselves are read afterwards from the private database with a separate
// statement. A database error at any of these steps ends the command with 1.
std::string utf8(const QString& s) {
    return s.toStdString();
}

} // namespace

int befehlFahrertermine(const QStringList& args) {
    Argumente a(args, {QStringLiteral("tage")}, {QStringLiteral("json")});
    if (!a.ok())
        return falscherAufruf("fahrertermine", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "fahrertermine", QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));
    std::optional<int> tage;
    // The limits are inclusive: 0 and 99 are accepted, 100 is a wrong call. Leaving tage empty
    // marks that the stored setting has to be read later, once there is a connection.
    if (const auto t = a.wert(QStringLiteral("tage"))) {
        const auto n = GanzzahlAusText(*t);
        if (!n || *n < 0 || *n > 99)
            return falscherAufruf(
                "fahrertermine",
                QStringLiteral("Die Vorwarnzeit muss zwischen 0 und 99 Tagen liegen: %1").arg(*t));
        tage = static_cast<int>(*n);
    }
    const bool json = a.schalter(QStringLiteral("json"));

    auto v = cliVerbinden();
    if (!v)
        return 1;
    if (const auto rc = rechteFehlen(v->privat, "fahrertermine"))
        return *rc;
    try {
        // Without --tage the workstation's warning days, as the page's edit
        // shows them.
        if (!tage)
            tage = FahrerVorwarntage(
                fb::queryValue(v->privat,
                               QStringLiteral("SELECT FAHRER_VORWARNZEIT_FILTER FROM SYSTEMPRV"))
                    .toString());
        // This has to come before the list statement below. Its result e supplies only the heading
        // and the cutoff date, not the rows.
        const FahrertermineErgebnis e = FahrerTermineAufbauen(
            v->haupt, v->privat, *tage, QDate::currentDate(), FahrerterminNamenLesen(v->haupt));

        nlohmann::ordered_json liste = nlohmann::ordered_json::array();
        if (!json)
            aus() << e.ueberschrift << "\n";
        fb::Transaction t(v->privat, {.readOnly = true});
        fb::Statement s(v->privat, t, QString::fromUtf8(kFahrerTermineListeSql));
        fb::ResultSet rs = s.query();
        int zeilen = 0;
        while (rs.next()) {
            ++zeilen;
            // Kept as a database value instead of a number so that NULL can be told from 0: it
            // becomes null in JSON.
            const fb::Value nummer = rs.value(QStringLiteral("FAHRER_NUMMER"));
            const QString name = rs.value(QStringLiteral("FAHRER_NAME")).toString();
            const QString termin = rs.value(QStringLiteral("TERMINBEZEICHNUNG")).toString();
            const QString datum = KurzesDatum(rs.value(QStringLiteral("DATUMFAELLIG")).toDate());
            const QString bemerkung = rs.value(QStringLiteral("BEMERKUNG")).toString();
            if (json) {
                // The keys are the column names of the query, so renaming a column there means
                // changing them here as well.
                nlohmann::ordered_json zeile;
                if (nummer.isNull())
                    zeile["FAHRER_NUMMER"] = nullptr;
                else
                    zeile["FAHRER_NUMMER"] = nummer.toInt64();
                zeile["FAHRER_NAME"] = utf8(name);
                zeile["TERMINBEZEICHNUNG"] = utf8(termin);
                zeile["DATUMFAELLIG"] = utf8(datum);
                zeile["BEMERKUNG"] = utf8(bemerkung);
                liste.push_back(std::move(zeile));
            } else {
                aus() << datum << "  " << name << " (" << nummer.toString() << ")  " << termin;
                if (!bemerkung.isEmpty())
                    aus() << " - " << bemerkung;
                aus() << "\n";
            }
        }
        // JSON is written only after the last row was read, so a read error leaves no half
        // document on the output. In text mode the heading and earlier rows have already been
        // written by then. The cutoff date appears only in JSON as a field of its own.
        if (json)
            aus() << QString::fromStdString(nlohmann::ordered_json{
                         {"stichtag", utf8(KurzesDatum(e.grenze))},
                         {"termine", liste}}.dump(2))
                  << "\n";
        else
            aus() << "Termine: " << zeilen << "\n";
    } catch (const fb::Error& e) {
        fehler() << "Die Fahrertermine konnten nicht geprüft werden: " << datenbankfehler(e)
                 << "\n";
        return 1;
    }
    return 0;
}
