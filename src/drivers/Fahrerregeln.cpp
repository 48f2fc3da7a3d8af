/*
 * Hooks checks and follow-up work onto the events of the driver dataset. A new record gets its
 * starting values, a save is checked and date-stamped, and a deletion first clears the driver's
 * documents and history. Two kinds of step are kept apart: whatever must stop the operation throws
 * Abbruch, while convenience work runs inside ohneFehler so that its failure does not get in the
 * way of the user's record. The handlers keep a reference to the data module, so it has to outlive
 * them.
 */
#include "drivers/Fahrerregeln.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "common/Nachschlagelisten.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Regelhilfen.h"

#include <QDate>

void FahrerregelnAnhaengen(TDataModuleFuhrpark& dm) {
    using E = Dataset::Ereignis;
    Dataset& fa = dm.ZQueryFahrer;
    fa.regel(E::VorEinfuegen, [&dm](Dataset&) {
        ohneFehler(lcFahrer(), [&dm] {
            dm.fahrerfenster().stammdatenSeiteZeigen();
            dm.fahrerfenster().nameFokussieren();
        });
    });
    // The number proposed is one above the highest in FAHRER, so gaps left by deleted drivers
    // below it are not filled: with 3, 7 and 12 present, the new driver gets 13.
    fa.regel(E::NeuerDatensatz, [&dm](Dataset& ds) {
        ohneFehler(lcFahrer(), [&] {
            ds.setWert(QStringLiteral("SEIT"), QDate::currentDate());
            ds.setWert(
                QStringLiteral("NUMMER"),
                HoechsterWert(dm.ZConMain(), QStringLiteral("FAHRER"), QStringLiteral("NUMMER")) +
                    1);
        });
    });
    // Only a record being inserted is tested for a name already present, because an existing
    // driver would find its own row. Abbruch is thrown outside ohneFehler, which would otherwise
    // swallow it and let the save go on.
    fa.regel(E::VorSpeichern, [&dm](Dataset& ds) {
        if (ds.zustand() == Dataset::Zustand::Einfuegen &&
            FahrerVorhanden(dm.ZConMain(), ds.text(QStringLiteral("NAME")))) {
            dm.dialoge().warnung(Meldung(1805));
            ohneFehler(lcFahrer(), [&dm] { dm.fahrerfenster().nameFokussieren(); });
            throw Abbruch{};
        }
        // The name and the restrictions of the due dates go into the
        // workstation's database with the driver due-date list: they must
        // fit its code page.
        QStringList texte{QStringLiteral("NAME")};
        for (int i = 1; i <= 10; ++i)
            texte << QStringLiteral("BESCHRAENKUNGEN%1").arg(i);
        if (const QString meldung = ArbeitsplatzzeichenPruefen(ds, texte); !meldung.isEmpty()) {
            dm.dialoge().warnung(meldung);
            throw Abbruch{};
        }
        // Stamped after both checks, so a refused save leaves the old change date in place.
        ohneFehler(lcFahrer(),
                   [&] { ds.setWert(QStringLiteral("GEAENDERTAM"), QDate::currentDate()); });
    });
    // The driver is already stored here, so a location or group that cannot be added to the pick
    // lists does not undo the save.
    fa.regel(E::NachSpeichern, [&dm](Dataset& ds) {
        ohneFehler(lcFahrer(), [&] {
            NachschlagewertEintragen(dm.ZTblDropdown, QStringLiteral("N_STANDORTE"),
                                     QStringLiteral("Standort"),
                                     ds.text(QStringLiteral("STANDORT")));
            NachschlagewertEintragen(dm.ZTblDropdown, QStringLiteral("N_GRUPPEN_FAHRER"),
                                     QStringLiteral("Gruppe"), ds.text(QStringLiteral("GRUPPE")));
        });
    });
    fa.regel(E::VorLoeschen, [&dm](Dataset& ds) {
        const QString name = ds.text(QStringLiteral("NAME"));
        // Dependent rows are found by the driver's name and go before the driver does. If a delete
        // fails, Abbruch keeps the driver from being removed.
        try {
            abhaengigeZeilenLoeschen(dm.ZConMain(),
                                     {"DELETE FROM Dokumente_Fahrer WHERE (NAME = :P1)",
                                      "DELETE FROM Historie_Fahrer WHERE (NAME = :P1)"},
                                     name);
        } catch (const fb::Error&) {
            dm.dialoge().fehler(Meldung(1806));
            throw Abbruch{};
        }
    });
    fa.regel(E::NachLoeschen, [&dm](Dataset&) {
        for (Dataset* d : {&dm.ZQueryFahrerDokumente, &dm.ZQueryFahrerHistorie})
            ohneFehler(lcFahrer(), [d] {
                // A detail list that is closed stays closed; only an open one still shows the
                // deleted rows and needs reading again.
                if (d->istOffen())
                    d->aktualisieren();
            });
    });
    fa.regel(E::NachBlaettern, [&dm](Dataset& ds) {
        ohneFehler(lcFahrer(), [&] { dm.fahrerfenster().fahrerGewechselt(ds.datensatznummer()); });
    });
}
