#include "costs/Kostenregeln.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "costs/Kilometerstand.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Regelhilfen.h"

QStringList VarKostenartenListe(const QString& antriebsart, const QStringList& namen20) {
    QStringList liste;
    auto typen = [&](int von) {
        for (int i = von; i <= 20 && i <= namen20.size(); ++i)
            if (!namen20[i - 1].isEmpty())
                liste << namen20[i - 1];
    };
    // A vehicle that runs on one of the three fuels gets that one; every
    // other drive type (hybrids, gas, hydrogen, the installation's own
    // entries, none) may need any of them, so no vehicle is left without a
    // fuel type.
    if (antriebsart == QLatin1String("Benzin") || antriebsart == QLatin1String("Diesel") ||
        antriebsart == QLatin1String("Strom")) {
        liste << antriebsart;
        typen(4);
    } else {
        typen(1);
    }
    return liste;
}

void KostenregelnAnhaengen(TDataModuleFuhrpark& dm) {
    using E = Dataset::Ereignis;
    dm.ZQueryVarKosten.regel(E::VorSpeichern, [&dm](Dataset& ds) {
        if (ds.text(QStringLiteral("BELEGNUMMER")).isEmpty())
            ds.setWert(QStringLiteral("BELEGNUMMER"), QStringLiteral("ohne Belegnr."));
        // The index is the cost type's place in the list the page offers
        // for the vehicle; the record carries the type the box handed over.
        try {
            QStringList namen;
            for (int i = 1; i <= 20; ++i)
                namen << dm.ZTblSystem.text(QStringLiteral("NAME_VARKOSTEN_KOSTENART%1").arg(i));
            const QStringList liste =
                VarKostenartenListe(dm.ZQueryStammdaten.text(QStringLiteral("ANTRIEBSART")), namen);
            const QString art = ds.text(QStringLiteral("KOSTENART"));
            ds.setWert(QStringLiteral("KOSTENINDEX"),
                       art.isEmpty() ? -1 : static_cast<int>(liste.indexOf(art)));
        } catch (const fb::Error&) {
            dm.dialoge().fehler(Meldung(1401));
        }
    });
    dm.ZQueryVarKosten.regel(E::NachSpeichern, [&dm](Dataset& ds) {
        ohneFehler(lcKosten(), [&] {
            const fb::Value km = ds.wert(QStringLiteral("KMSTAND"));
            if (KmStandNachKostenSpeichern(dm.ZConMain(), ds.text(QStringLiteral("KENNZEICHEN")),
                                           km.isNull() ? std::nullopt
                                                       : std::optional<int>(km.toInt())))
                dm.ZQueryStammdaten.aktualisieren();
        });
    });
}
