/*
 * Reads and extends the lookup lists through a single table dataset passed in by the caller. Each
 * function closes it, points it at the wanted table and reopens it, so a position or edit the
 * caller still had there does not survive. An fb::Error during this work becomes a false result
 * instead of travelling on.
 */
#include "common/Nachschlagelisten.h"

#include "base/Logging.h"

#include "data/Dataset.h"

#include <algorithm>

// The stable sort leaves entries differing only in case in the order they were read. An empty text
// sorts before all others, so the leading blank entry stays first, even when the table holds empty
// values too.
void WieBoxSortieren(QStringList& eintraege) {
    std::stable_sort(eintraege.begin(), eintraege.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

bool NachschlagelisteFuellen(Dataset& ZTblDropdown, const QString& tabelle, const QString& spalte,
                             QStringList& eintraege) {
    try {
        ZTblDropdown.schliessen();
        ZTblDropdown.setTabelle(tabelle);
        ZTblDropdown.oeffnen();
        ZTblDropdown.erster();
        QStringList neu;
        neu << QString();
        ZTblDropdown.allesHolen();
        const int f = ZTblDropdown.feldIndex(spalte);
        // Thrown as fb::Error so that a missing column ends like a database error: list emptied,
        // dataset closed, result false.
        if (f < 0)
            throw fb::Error(QStringLiteral("Spalte %1 fehlt in %2").arg(spalte, tabelle));
        for (int i = 0; i < ZTblDropdown.geholteZeilen(); ++i)
            neu << ZTblDropdown.wertIn(i, f).toString();
        WieBoxSortieren(neu);
        eintraege = neu;
        ZTblDropdown.schliessen();
        return true;
    } catch (const fb::Error&) {
        eintraege.clear();
        try {
            ZTblDropdown.schliessen();
        } catch (const fb::Error& e) {
            qCWarning(lcDaten) << "Auswahlliste nicht geschlossen:" << e.text();
        }
        return false;
    }
}

bool NachschlagewertEintragen(Dataset& ZTblDropdown, const QString& tabelle, const QString& spalte,
                              const QString& wert) {
    try {
        ZTblDropdown.schliessen();
        ZTblDropdown.setTabelle(tabelle);
        ZTblDropdown.oeffnen();
        // An empty value or one already listed writes nothing and still counts as success.
        if (!wert.isEmpty() && !ZTblDropdown.suchen(spalte, wert)) {
            ZTblDropdown.anhaengen();
            ZTblDropdown.setWert(ZTblDropdown.felder().front().name, wert);
            if (!ZTblDropdown.speichern())
                ZTblDropdown.abbrechen();
        }
        ZTblDropdown.schliessen();
        return true;
    } catch (const fb::Error&) {
        try {
            ZTblDropdown.abbrechen();
            ZTblDropdown.schliessen();
        } catch (const fb::Error& e) {
            qCWarning(lcDaten) << "Auswahlliste nicht geschlossen:" << e.text();
        }
        return false;
    } catch (const Abbruch&) {
        ZTblDropdown.abbrechen();
        ZTblDropdown.schliessen();
        return false;
    }
}
