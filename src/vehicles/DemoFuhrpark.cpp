/*
 * Fills an empty database with generated rows inside one transaction. DemoFuhrparkAnlegen checks
 * the options, then that the database holds no vehicles or drivers, and only then lets schreiben
 * run the writers, which share one context built from connection, transaction and options. The
 * commit comes last, so an exception from a writer leaves before it. The result pairs a name with
 * a row count for each part written.
 */
#include "vehicles/DemoFuhrpark.h"

#include "common/DemoNachschlagelisten.h"
#include "costs/DemoKosten.h"
#include "disposition/DemoBuchungen.h"
#include "drivers/DemoFahrer.h"
#include "duedates/DemoTermine.h"
#include "import/DemoImportkonfiguration.h"
#include "vehicles/DemoFahrzeuge.h"

namespace {

// The writers run in a fixed order, for they all draw from one random
// sequence: the same seed then gives the same fleet.
DemoErgebnis schreiben(fb::Connection& c, fb::Transaction& t, const DemoOptionen& o,
                       const std::function<void(int, int)>& fortschritt) {
    demo::Kontext k(c, t, o);
    DemoErgebnis ergebnis;
    auto zaehlen = [&](const demo::Einfueger& e) {
        ergebnis.emplace_back(e.tabelle(), e.anzahl());
    };

    ergebnis.emplace_back(QStringLiteral("Nachschlagelisten"), demo::NachschlagelistenSchreiben(k));
    ergebnis.emplace_back(QStringLiteral("TIMPORTKONFIG"), demo::ImportkonfigurationSchreiben(k));

    demo::FahrerSchreiber fahrer(k);
    demo::FahrzeugSchreiber fahrzeuge(k, fahrer);
    // Planning comes first, then the driver rows. The vehicle rows wait until the cost, due-date
    // and booking writers exist, since schreiben is handed all three.
    fahrzeuge.planen();
    fahrer.schreiben(ergebnis);

    demo::KostenSchreiber kosten(k);
    demo::TerminSchreiber termine(k);
    demo::BuchungsSchreiber buchungen(k, fahrer.fahrer(), fahrer.poolnutzer());
    fahrzeuge.schreiben(kosten, termine, buchungen, fortschritt);
    // The counts are read after fahrzeuge.schreiben, because these tables are filled during that
    // call; read earlier, they would miss its rows.
    for (const auto* e : {&fahrzeuge.stammdaten(), &kosten.varkosten(), &kosten.fixkosten(),
                          &fahrzeuge.schaden(), &fahrzeuge.historie(), &fahrzeuge.reifen(),
                          &termine.termininfo(), &buchungen.disposition()})
        zaehlen(*e);
    return ergebnis;
}

} // namespace

DemoErgebnis DemoFuhrparkAnlegen(fb::Connection& haupt, const DemoOptionen& optionen,
                                 const std::function<void(int, int)>& fortschritt) {
    // Both limits are inclusive: 0 is refused, 1 passes. Bad options end here, before a
    // transaction is opened.
    if (optionen.fahrzeuge < 1 || optionen.fahrzeuge > kDemoHoechstzahlFahrzeuge)
        throw fb::Error(QStringLiteral("Die Zahl der Demo-Fahrzeuge muss zwischen 1 und %1 liegen.")
                            .arg(kDemoHoechstzahlFahrzeuge));
    if (!optionen.heute.isValid())
        throw fb::Error(demo::u("Für den Demo-Fuhrpark fehlt ein gültiges Tagesdatum."));

    fb::Transaction t(haupt);
    // One row in either table is enough to refuse. The counting uses the same transaction that
    // later writes the rows.
    for (const char* tabelle : {"STAMMDATEN", "FAHRER"}) {
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabelle)));
        fb::ResultSet rs = s.query();
        if (rs.next() && rs.value(0).toInt64() > 0)
            throw fb::Error(demo::u("Die Datenbank enthält bereits Fahrzeuge oder Fahrer. Der "
                                    "Demo-Fuhrpark wird nur in eine leere Datenbank eingetragen, "
                                    "damit er sich nie mit echten Daten vermischt."));
    }
    DemoErgebnis ergebnis = schreiben(haupt, t, optionen, fortschritt);
    t.commit();
    return ergebnis;
}
