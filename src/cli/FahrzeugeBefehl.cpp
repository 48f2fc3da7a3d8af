// fuhrpark-cli fahrzeuge: the vehicle list, or the vehicles a saved filter
// file keeps, built exactly as the search window applies the filter.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "data/Fahrzeugliste.h"
#include "search/Filter.h"

#include <nlohmann/json.hpp>

// Lists vehicles as tab-separated lines or as one JSON object. The plain list statement is the
// default; a filter file, read before connecting, is turned into a replacement statement with
// parameters once the main database is open. Both statements then run through the same binding and
// reading code. Output starts only after the commit, so a database error prints a message but no
// partial list.
int befehlFahrzeuge(const QStringList& args) {
    Argumente a(args, {QStringLiteral("filter")}, {QStringLiteral("json")});
    if (!a.ok())
        return falscherAufruf("fahrzeuge", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "fahrzeuge", QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));
    std::optional<Filterdaten> filter;
    if (const auto rc = filterdateiLesen(a, &filter))
        return *rc;
    auto db = cliVerbinden();
    if (!db)
        return 1;
    if (const auto rc = rechteFehlen(db->privat, "fahrzeuge"))
        return *rc;
    const FahrzeuglistenAbfrage liste;
    // These three belong together: a filter replaces them as a set, because the parameter names
    // are those used in its statement. Without a filter there is nothing to bind and the condition
    // stays empty.
    QString sql = liste.sql;
    std::vector<std::pair<QString, fb::Value>> parameter;
    QString bedingung;
    try {
        if (filter) {
            Filteranweisung anweisung;
            if (const auto rc = fahrzeugfilterBauen(db->haupt, *filter, &anweisung))
                return *rc;
            sql = anweisung.sql;
            parameter = anweisung.parameter;
            bedingung = anweisung.bedingung;
        }
        fb::Transaction t(db->haupt);
        fb::Statement s(db->haupt, t, sql);
        for (const auto& [name, wert] : parameter)
            s.set(name, wert);
        fb::ResultSet r = s.query();
        // The positions are looked up once before the loop. The plain and the filtered statement
        // must therefore both deliver KENNZEICHEN and INFO.
        const int kz = r.indexOf(QStringLiteral("KENNZEICHEN"));
        const int info = r.indexOf(QStringLiteral("INFO"));
        nlohmann::ordered_json fahrzeuge = nlohmann::ordered_json::array();
        QStringList zeilen;
        while (r.next()) {
            const QString k = r.value(kz).toString();
            const QString i = r.value(info).toString();
            // Both output forms are collected in the same pass, since the choice between them is
            // made after the commit.
            fahrzeuge.push_back({{"KENNZEICHEN", k.toStdString()}, {"INFO", i.toStdString()}});
            zeilen << k + QLatin1Char('\t') + i;
        }
        t.commit();
        if (a.schalter(QStringLiteral("json"))) {
            // The condition is included so that a reader can see which filter produced the list;
            // it is an empty string when none was given.
            const nlohmann::ordered_json j = {{"anzahl", fahrzeuge.size()},
                                              {"bedingung", bedingung.toStdString()},
                                              {"fahrzeuge", fahrzeuge}};
            aus() << QString::fromStdString(j.dump(2)) << "\n";
        } else {
            for (const QString& z : zeilen)
                aus() << z << "\n";
        }
    } catch (const fb::Error& e) {
        fehler() << datenbankfehler(e) << "\n";
        return 1;
    }
    return 0;
}
