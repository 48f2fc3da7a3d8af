/*
 * Fills six lookup tables from constant demo data, inserting only what is missing. One lambda
 * reads the values a table holds and then inserts the others, so a repeated run adds nothing. All
 * of it runs on the connection and transaction of the Kontext, and nothing is committed here.
 */
#include "common/DemoNachschlagelisten.h"

#include <QSet>

namespace demo {

qint64 NachschlagelistenSchreiben(Kontext& k) {
    auto liste = [&](const QString& tabelle, const QString& spalte, const QStringList& werte) {
        QSet<QString> vorhanden;
        {
            fb::Statement s(k.c, k.t, QStringLiteral("SELECT %1 FROM %2").arg(spalte, tabelle));
            fb::ResultSet rs = s.query();
            while (rs.next())
                vorhanden.insert(rs.value(0).toString());
        }
        Einfueger ein(k.c, k.t, tabelle, {spalte});
        for (const QString& w : werte)
            if (!vorhanden.contains(w)) {
                // Marking the value as present also catches repeats within werte: two groups
                // sharing one cost centre give one row.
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
    // C++ does not fix the order in which the operands of + are evaluated, so no list may depend
    // on another having been written first.
    return liste(QStringLiteral("N_GRUPPEN"), QStringLiteral("GRUPPE"), gruppen) +
           liste(QStringLiteral("N_KOSTENSTELLEN"), QStringLiteral("KOSTENSTELLE"), kostenstellen) +
           liste(QStringLiteral("N_STANDORTE"), QStringLiteral("STANDORT"), standorte) +
           liste(QStringLiteral("N_LEASINGGESELLSCHAFTEN"), QStringLiteral("LEASINGGESELLSCHAFT"),
                 leasing) +
           liste(QStringLiteral("N_GRUPPEN_FAHRER"), QStringLiteral("GRUPPE"), fahrergruppen) +
           liste(QStringLiteral("N_REIFENTYP"), QStringLiteral("REIFENTYP"), reifentypen);
}

} // namespace demo
