#include "vehicles/Fahrzeugregeln.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "common/Nachschlagelisten.h"
#include "data/Arbeitseinheit.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Regelhilfen.h"
#include "duedates/Terminverwaltung.h"

#include <QDate>

// Compares UTF-16 code units with ASCII ranges, so umlauts are refused: "M-AB 123" passes, "MÜ-A
// 1" fails at the second character. An empty text passes because the loop never runs; the caller
// has to test for that itself.
bool KennzeichenZeichenErlaubt(const QString& kennzeichen) {
    for (QChar c : kennzeichen) {
        const char16_t u = c.unicode();
        const bool erlaubt = u == u' ' || u == u'-' || (u >= u'0' && u <= u'9') ||
                             (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        if (!erlaubt)
            return false;
    }
    return true;
}

namespace {

// Before a vehicle is saved: the plate, the texts for the workstation's
// code page and the due dates are checked; the leasing mark and the
// leasing due date follow the leasing fields.
void FahrzeugVorSpeichern(TDataModuleFuhrpark& dm, Dataset& ds) {
    QString kennzeichen;
    try {
        kennzeichen = ds.text(QStringLiteral("KENNZEICHEN"));
    } catch (const fb::Error&) {
        throw Abbruch{};
    }
    auto stop = [&dm](int nr) {
        dm.dialoge().warnung(Meldung(nr));
        ohneFehler(lcFahrzeuge(), [&dm] { dm.hauptfenster().kennzeichenFokussieren(); });
        throw Abbruch{};
    };
    // A plate of blanks only is no plate either.
    if (kennzeichen.trimmed().isEmpty())
        stop(5);
    if (!KennzeichenZeichenErlaubt(kennzeichen))
        stop(15);
    if (ds.zustand() == Dataset::Zustand::Einfuegen &&
        KennzeichenVorhanden(dm.ZConMain(), kennzeichen))
        stop(9);
    // The free-vehicle list copies every column of the vehicle into the
    // workstation's database, the due-date list and the fleet costs
    // some of them: each text must fit its code page there.
    QStringList textfelder;
    for (const Feld& f : ds.felder())
        if (f.typ == fb::ColumnType::Text || f.typ == fb::ColumnType::TextBlob)
            textfelder << f.name;
    if (const QString meldung = ArbeitsplatzzeichenPruefen(ds, textfelder); !meldung.isEmpty()) {
        dm.dialoge().warnung(meldung);
        throw Abbruch{};
    }
    Slottexte texte;
    for (int i = 1; i <= termine::kSlots; ++i)
        texte[static_cast<size_t>(i - 1)] = ds.text(termine::Spaltenname(i));
    if (!Terminverwaltung::TerminwertePruefen(texte, dm.dialoge()))
        throw Abbruch{};
    for (int i = 1; i <= termine::kSlots; ++i) {
        const QString& neu = texte[static_cast<size_t>(i - 1)];
        const QString spalte = termine::Spaltenname(i);
        if (neu != ds.text(spalte))
            ds.setWert(spalte,
                       neu.isEmpty() && ds.wert(spalte).isNull() ? fb::Value() : fb::Value(neu));
    }
    ohneFehler(lcFahrzeuge(),
               [&] { ds.setWert(QStringLiteral("GEAENDERTAM"), QDate::currentDate()); });
    // The bound controls have handed their input to the record.
    const QString leasingende = ds.text(QStringLiteral("LEASING_ENDE"));
    ohneFehler(lcFahrzeuge(), [&] {
        const QString gesellschaft = ds.text(QStringLiteral("LEASINGGESELLSCHAFT"));
        ds.setWert(QStringLiteral("LEASINGFAHRZEUG"),
                   gesellschaft.isEmpty() && leasingende.isEmpty() ? QStringLiteral("N")
                                                                   : QStringLiteral("J"));
    });
    ohneFehler(lcFahrzeuge(), [&] {
        if (leasingende.isEmpty())
            return;
        if (auto d = DatumAusText(leasingende))
            ds.setWert(QStringLiteral("TERMIN50"), KurzesDatum(*d));
    });
}

// A new vehicle, its checks before saving, and what follows a save.
void stammdatenSpeicherregeln(TDataModuleFuhrpark& dm) {
    using E = Dataset::Ereignis;
    Dataset& st = dm.ZQueryStammdaten;
    st.regel(E::VorEinfuegen, [&dm](Dataset&) {
        ohneFehler(lcFahrzeuge(), [&dm] {
            dm.hauptfenster().stammdatenSeiteZeigen();
            dm.hauptfenster().kennzeichenFokussieren();
        });
    });
    st.regel(E::NeuerDatensatz, [](Dataset& ds) {
        ohneFehler(lcFahrzeuge(),
                   [&] { ds.setWert(QStringLiteral("SEIT"), QDate::currentDate()); });
        // Evaluations, the disposition and the free pool vehicles take only
        // vehicles marked "J": a new one is in service, not in the pool and
        // not leased until the user says otherwise.
        ohneFehler(lcFahrzeuge(), [&] {
            ds.setWert(QStringLiteral("FAHRZEUG_AKTIV"), QStringLiteral("J"));
            ds.setWert(QStringLiteral("POOLFAHRZEUG"), QStringLiteral("N"));
            ds.setWert(QStringLiteral("LEASINGFAHRZEUG"), QStringLiteral("N"));
        });
    });
    st.regel(E::NachEinfuegen, [&dm](Dataset&) { dm.hauptfenster().kennzeichenEditierbar(true); });
    st.regel(E::VorSpeichern, [&dm](Dataset& ds) { FahrzeugVorSpeichern(dm, ds); });
    st.regel(E::NachSpeichern, [&dm](Dataset& ds) {
        // Said once the save is committed; a rollback drops the notice.
        Arbeitseinheit::nachAbschluss(dm.ZConMain(),
                                      [&dm, kennzeichen = ds.text(QStringLiteral("KENNZEICHEN"))] {
                                          dm.hauptfenster().fahrzeugGespeichert(kennzeichen);
                                      });
        dm.hauptfenster().kennzeichenEditierbar(false);
        const std::tuple<const char*, const char*, const char*> listen[] = {
            {"GRUPPE", "N_GRUPPEN", "Gruppe"},
            {"STANDORT", "N_STANDORTE", "Standort"},
            {"KOSTENSTELLE", "N_KOSTENSTELLEN", "Kostenstelle"},
            {"LEASINGGESELLSCHAFT", "N_LEASINGGESELLSCHAFTEN", "Leasinggesellschaft"},
        };
        for (const auto& [feld, tabelle, spalte] : listen) {
            QString wert;
            ohneFehler(lcFahrzeuge(), [&] { wert = ds.text(QLatin1String(feld)); });
            // The value joins the list in the save's unit of work, or the
            // save does not happen.
            if (!NachschlagewertEintragen(dm.ZTblDropdown, QLatin1String(tabelle),
                                          QLatin1String(spalte), wert)) {
                dm.dialoge().fehler(
                    QStringLiteral("Der Wert \u201E%1\u201C konnte nicht in die Auswahlliste "
                                   "aufgenommen werden. Das Fahrzeug wurde nicht gespeichert.")
                        .arg(wert));
                throw Abbruch{};
            }
        }
        ds.aktualisieren();
    });
    st.speicherfehlerRegel([&dm](Dataset&, const fb::Error& e) {
        dm.dialoge().fehler(QStringLiteral("Datenbankfehler:") + Datenbankfehlertext(e));
        return true;
    });
}

// Cancelling, deleting and moving through the vehicle list.
void stammdatenListenregeln(TDataModuleFuhrpark& dm) {
    using E = Dataset::Ereignis;
    Dataset& st = dm.ZQueryStammdaten;
    st.regel(E::NachAbbrechen, [&dm](Dataset&) { dm.hauptfenster().kennzeichenEditierbar(false); });
    st.regel(E::VorLoeschen, [&dm](Dataset& ds) {
        const QString kennzeichen = ds.text(QStringLiteral("KENNZEICHEN"));
        try {
            abhaengigeZeilenLoeschen(dm.ZConMain(),
                                     {"DELETE FROM Disposition WHERE (KENNZEICHEN = :P1)",
                                      "DELETE FROM Dokumente WHERE (KENNZEICHEN = :P1)",
                                      "DELETE FROM Bilder WHERE (KENNZEICHEN = :P1)",
                                      "DELETE FROM Varkosten WHERE (KENNZEICHEN = :P1)"},
                                     kennzeichen);
        } catch (const fb::Error&) {
            dm.dialoge().fehler(Meldung(99));
            throw Abbruch{};
        }
    });
    st.regel(E::NachLoeschen, [&dm](Dataset&) {
        // The details of the deleted vehicle are gone from the database.
        for (Dataset* d :
             {&dm.ZQueryDisposition, &dm.ZQueryDokumente, &dm.ZQueryBilder, &dm.ZQueryVarKosten})
            ohneFehler(lcFahrzeuge(), [d] {
                if (d->istOffen())
                    d->aktualisieren();
            });
    });
    st.regel(E::NachBlaettern, [&dm](Dataset& ds) {
        ohneFehler(lcFahrzeuge(), [&] {
            dm.werte().AktuellesKennzeichen = ds.text(QStringLiteral("KENNZEICHEN"));
            dm.hauptfenster().fahrzeugGewechselt(ds.datensatznummer());
        });
    });
}

// The vehicle's tyres.
void seitenregeln(TDataModuleFuhrpark& dm) {
    using E = Dataset::Ereignis;
    dm.ZQueryReifen.regel(E::VorSpeichern, [&dm](Dataset& ds) {
        ohneFehler(lcFahrzeuge(), [&] {
            if (ds.zustand() == Dataset::Zustand::Einfuegen)
                ds.setWert(QStringLiteral("KENNZEICHEN"),
                           dm.ZQueryStammdaten.wert(QStringLiteral("KENNZEICHEN")));
        });
    });
    dm.ZQueryReifen.regel(E::NachSpeichern, [&dm](Dataset& ds) {
        for (const char* saison : {"SO", "WI"})
            for (int achse = 1; achse <= 7; ++achse) {
                const QString feld =
                    QStringLiteral("ACHSE%1_REIFENTYP_%2").arg(achse).arg(QLatin1String(saison));
                QString wert;
                ohneFehler(lcFahrzeuge(), [&] { wert = ds.text(feld); });
                NachschlagewertEintragen(dm.ZTblDropdown, QStringLiteral("N_REIFENTYP"),
                                         QStringLiteral("Reifentyp"), wert);
            }
    });
}

} // namespace

void FahrzeugregelnAnhaengen(TDataModuleFuhrpark& dm) {
    stammdatenSpeicherregeln(dm);
    stammdatenListenregeln(dm);
    seitenregeln(dm);
}
