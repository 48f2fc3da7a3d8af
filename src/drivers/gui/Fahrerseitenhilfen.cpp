/*
 * Saves the current driver for the pages' save buttons: a dataset that is closed or not being
 * edited brings the caller's message, and a database error ends in a dialog instead of reaching
 * the caller.
 */
#include "drivers/gui/Fahrerseitenhilfen.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "ui/Fensterdienste.h"

void AktuellenFahrerSpeichern(const Fensterdienste& dienste, int meldungNichtsZuTun) {
    Dataset& fa = dienste.dm.ZQueryFahrer;
    if (!fa.istOffen() || (fa.zustand() != Dataset::Zustand::Bearbeiten &&
                           fa.zustand() != Dataset::Zustand::Einfuegen)) {
        dienste.dialoge.information(Meldung(meldungNichtsZuTun));
        return;
    }
    try {
        fa.speichern();
    } catch (const fb::Error& f) {
        dienste.dialoge.fehler(Datenbankfehlertext(f));
    }
}
