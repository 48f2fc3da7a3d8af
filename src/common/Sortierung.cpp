#include "common/Sortierung.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/Dataset.h"

namespace {

struct Listenangaben {
    const char* besitzer; // column of the plate or the driver's name
    const char* pfad;
    const char* update;
    int fehlermeldung;
};

Listenangaben angabenFuer(Sortierliste art) {
    switch (art) {
    case Sortierliste::Bilder:
        return {"KENNZEICHEN", "BILDPFAD",
                "UPDATE Bilder SET Sortierung = :P1 WHERE (Kennzeichen = :P2) and (Bemerkung1 = "
                ":P3) and (Bildpfad = :P4)",
                23};
    case Sortierliste::Dokumente:
        return {"KENNZEICHEN", "DOKUMENTENPFAD",
                "UPDATE Dokumente SET Sortierung = :P1 WHERE (Kennzeichen = :P2) and (Bemerkung1 "
                "= :P3) and (Dokumentenpfad = :P4)",
                41};
    case Sortierliste::FahrerDokumente:
        break;
    }
    return {"NAME", "DOKUMENTENPFAD",
            "UPDATE Dokumente_Fahrer SET Sortierung = :P1 WHERE (Name = :P2) and (Bemerkung1 = "
            ":P3) and (Dokumentenpfad = :P4)",
            41};
}

// A row as the update statement finds it: owner, first remark and path.
struct Eintrag {
    fb::Value besitzer, sortierung, bemerkung, pfad;
};

Eintrag lesen(const Dataset& liste, const Listenangaben& a) {
    return {liste.wert(QLatin1String(a.besitzer)), liste.wert(QStringLiteral("SORTIERUNG")),
            liste.wert(QStringLiteral("BEMERKUNG1")), liste.wert(QLatin1String(a.pfad))};
}

} // namespace

bool SortierungTauschen(Sortierrichtung richtung, Sortierliste art, Dataset& liste,
                        fb::Connection& haupt, Dialogdienst& dialoge) {
    const Listenangaben a = angabenFuer(art);
    if (!liste.istOffen() || liste.istLeer() || liste.aktuelleZeile() < 0)
        return false;
    const int zeileA = liste.aktuelleZeile();
    const Eintrag eintragA = lesen(liste, a);

    if (richtung == Sortierrichtung::Anfang)
        liste.vorheriger();
    else
        liste.naechster();
    if (liste.aktuelleZeile() == zeileA) {
        dialoge.information(Meldung(richtung == Sortierrichtung::Anfang ? 24 : 25));
        return false;
    }
    const int zeileB = liste.aktuelleZeile();
    const Eintrag eintragB = lesen(liste, a);

    try {
        fb::Transaction t(haupt);
        fb::Statement s(haupt, t, QLatin1String(a.update));
        // B takes A's key, then A takes B's.
        for (const auto& [schluessel, ziel] : {std::pair{&eintragA.sortierung, &eintragB},
                                               std::pair{&eintragB.sortierung, &eintragA}}) {
            s.clearParams();
            s.set(QStringLiteral("P1"), *schluessel);
            s.set(QStringLiteral("P2"), ziel->besitzer);
            s.set(QStringLiteral("P3"), ziel->bemerkung);
            s.set(QStringLiteral("P4"), ziel->pfad);
            // A row the statement cannot find (an empty first remark never
            // compares equal) would leave one key changed and the other not.
            if (s.execute() == 0)
                throw fb::Error(QStringLiteral("Zeile zum Tauschen nicht gefunden"));
        }
        t.commit();
    } catch (const fb::Error& f) {
        // The transaction rolled back on leaving: neither key changed.
        qCWarning(lcDaten) << "swapping order keys:" << f.text();
        try {
            liste.geheZu(zeileA);
        } catch (const fb::Error&) {
            // The marker stays on the neighbour; nothing was changed.
        }
        dialoge.fehler(Meldung(a.fehlermeldung));
        return false;
    }
    try {
        liste.aktualisieren();
        liste.geheZu(zeileB);
    } catch (const fb::Error& f) {
        // The swap is committed; the list shows it with its next refresh.
        qCWarning(lcDaten) << "re-reading after swap:" << f.text();
    }
    return true;
}
