/*
 * Has the main window restore the grid layout "Termin" whenever ZQueryTerminePrv has opened;
 * hauptfenster() is called only then, not while attaching.
 */
#include "duedates/Termintabelle.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Regelhilfen.h"

void TermintabellenregelnAnhaengen(TDataModuleFuhrpark& dm) {
    using E = Dataset::Ereignis;
    dm.ZQueryTerminePrv.regel(E::NachOeffnen, [&dm](Dataset&) {
        ohneFehler(lcTermine(), [&dm] {
            dm.hauptfenster().gridLayoutWiederherstellen(QStringLiteral("Termin"));
        });
    });
}
