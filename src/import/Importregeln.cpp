/*
 * Attaches two rules to the import-configuration query: a new record starts with net booking off,
 * and an insert is stopped before saving when its TANKGESELLSCHAFT already exists.
 */
#include "import/Importregeln.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Regelhilfen.h"

void ImportregelnAnhaengen(TDataModuleFuhrpark& dm) {
    using E = Dataset::Ereignis;
    // Gross amounts unless the user ticks the box: the flag is never left
    // empty.
    dm.ZQueryImportKonfig.regel(E::NeuerDatensatz, [](Dataset& ds) {
        ohneFehler(lcImport(),
                   [&] { ds.setWert(QStringLiteral("NETTOKOSTENZUORDNEN"), QStringLiteral("N")); });
    });
    dm.ZQueryImportKonfig.regel(E::VorSpeichern, [&dm](Dataset& ds) {
        // Only an insert is compared; a stored record being edited would find its own name.
        if (ds.zustand() == Dataset::Zustand::Einfuegen &&
            ImportKonfigVorhanden(dm.ZConMain(), ds.text(QStringLiteral("TANKGESELLSCHAFT")))) {
            dm.dialoge().warnung(Meldung(60));
            ohneFehler(lcImport(), [&dm] {
                if (dm.importKonfigFenster())
                    dm.importKonfigFenster()->gridFokussieren();
            });
            // The exception stops the save; the warning alone would let it go on.
            throw Abbruch{};
        }
    });
}
