#include "data/DataModuleFuhrpark.h"

#include "common/Datensatzpruefungen.h"
#include "base/Dialogdienst.h"
#include "base/Format.h"
#include "base/Meldungen.h"
#include "common/Nachschlagelisten.h"
#include "costs/Kilometerstand.h"
#include "data/Arbeitseinheit.h"
#include "duedates/Terminverwaltung.h"

#include <QDate>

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

QStringList VarKostenartenListe(const QString& antriebsart, const QStringList& namen20) {
    QStringList liste;
    auto typen = [&](int von) {
        for (int i = von; i <= 20 && i <= namen20.size(); ++i)
            if (!namen20[i - 1].isEmpty())
                liste << namen20[i - 1];
    };
    if (!antriebsart.isEmpty() && antriebsart != QLatin1String("Hybrid")) {
        if (antriebsart == QLatin1String("Benzin") || antriebsart == QLatin1String("Diesel") ||
            antriebsart == QLatin1String("Strom"))
            liste << antriebsart;
        typen(4);
    } else {
        typen(1);
    }
    return liste;
}

TDataModuleFuhrpark::TDataModuleFuhrpark(Dialogdienst& dialoge, QObject* parent)
    : QObject(parent), dialoge_(dialoge) {
    datasetsEinrichten();
    regelnAnhaengen();
}

TDataModuleFuhrpark::~TDataModuleFuhrpark() {
    // Datasets first: their read transactions belong to the connections.
    for (Dataset* ds : findChildren<Dataset*>())
        ds->schliessen();
    for (Dataset* ds : {&ZQueryStammdaten,
                        &ZQueryDisposition,
                        &ZQueryBilder,
                        &ZQueryDokumente,
                        &ZQueryVarKosten,
                        &ZTblSystem,
                        &ZQueryBenutzer,
                        &ZQuerySchadensmanagement,
                        &ZQueryHistorie,
                        &ZQueryReifen,
                        &ZTblDropdown,
                        &ZQueryFixkosten,
                        &ZQueryFahrer,
                        &ZQueryFahrerDokumente,
                        &ZQueryFahrerHistorie,
                        &ZQueryImportKonfig,
                        &ZTblSystemPrv,
                        &ZQueryTerminePrv,
                        &ZQueryMaschinenparkauswertung,
                        &ZQueryFahrerFaelligeTermine,
                        &ZQueryDispoFFahrzeuge,
                        &ZQueryVar,
                        &ZQueryVar2,
                        &ZQueryVar3,
                        &ZQueryVar4,
                        &ZQueryVar5,
                        &ZQueryExport,
                        &ZQueryDrucken1,
                        &ZQueryStammdatenauswertung}) {
        ds->masterEntfernen();
        ds->schliessen();
    }
}

void TDataModuleFuhrpark::datasetsEinrichten() {
    fb::Connection* haupt = &db_.haupt;
    fb::Connection* privat = &db_.privat;
    struct Eintrag {
        Dataset* ds;
        fb::Connection* con;
        QString sql;
        Dataset* master;
        const char* parameter;
        const char* feld;
    };
    const Eintrag eintraege[] = {
        {&ZQueryStammdaten, haupt, werte_.Fahrzeugliste.sql, nullptr, nullptr, nullptr},
        {&ZQueryDisposition, haupt,
         QStringLiteral("SELECT * FROM DISPOSITION  WHERE Kennzeichen = :Kennzeichen ORDER BY "
                        "DATUM_VON DESC, UHRZEIT_VON DESC"),
         &ZQueryStammdaten, "Kennzeichen", "KENNZEICHEN"},
        {&ZQueryBilder, haupt,
         QStringLiteral(
             "SELECT * FROM BILDER WHERE Kennzeichen = :Kennzeichen ORDER BY Sortierung"),
         &ZQueryStammdaten, "Kennzeichen", "KENNZEICHEN"},
        {&ZQueryDokumente, haupt,
         QStringLiteral(
             "SELECT * FROM Dokumente WHERE Kennzeichen = :Kennzeichen ORDER BY Sortierung"),
         &ZQueryStammdaten, "Kennzeichen", "KENNZEICHEN"},
        {&ZQueryVarKosten, haupt,
         QStringLiteral(
             "SELECT * FROM VARKOSTEN WHERE Kennzeichen = :Kennzeichen ORDER BY Datum DESC"),
         &ZQueryStammdaten, "Kennzeichen", "KENNZEICHEN"},
        {&ZTblSystem, haupt, QStringLiteral("SELECT * FROM SYSTEM"), nullptr, nullptr, nullptr},
        {&ZQueryBenutzer, haupt, QStringLiteral("SELECT * FROM Benutzer ORDER BY Name"), nullptr,
         nullptr, nullptr},
        {&ZQuerySchadensmanagement, haupt,
         QStringLiteral("SELECT * FROM SCHADEN WHERE Kennzeichen = :Kennzeichen ORDER BY Datum "
                        "DESC, Uhrzeit DESC"),
         &ZQueryStammdaten, "Kennzeichen", "KENNZEICHEN"},
        {&ZQueryHistorie, haupt,
         QStringLiteral("SELECT * FROM HISTORIE WHERE Kennzeichen = :Kennzeichen ORDER BY Datum "
                        "DESC, Uhrzeit DESC"),
         &ZQueryStammdaten, "Kennzeichen", "KENNZEICHEN"},
        {&ZQueryReifen, haupt,
         QStringLiteral(
             "SELECT * FROM REIFEN WHERE Kennzeichen = :Kennzeichen Order By Kennzeichen"),
         &ZQueryStammdaten, "Kennzeichen", "KENNZEICHEN"},
        {&ZTblDropdown, haupt, QStringLiteral("SELECT * FROM N_GRUPPEN"), nullptr, nullptr,
         nullptr},
        {&ZQueryFixkosten, haupt,
         QStringLiteral("SELECT * FROM FIXKOSTEN WHERE Kennzeichen = :Kennzeichen Order By "
                        "Gueltig_Datum Desc"),
         &ZQueryStammdaten, "Kennzeichen", "KENNZEICHEN"},
        {&ZTblSystemPrv, privat, QStringLiteral("SELECT * FROM SYSTEMPRV"), nullptr, nullptr,
         nullptr},
        {&ZQueryFahrer, haupt, werte_.FahrerlisteSql, nullptr, nullptr, nullptr},
        {&ZQueryFahrerDokumente, haupt,
         QStringLiteral("SELECT * FROM DOKUMENTE_FAHRER WHERE Name = :Name ORDER BY Sortierung"),
         &ZQueryFahrer, "Name", "NAME"},
        {&ZQueryFahrerHistorie, haupt,
         QStringLiteral("SELECT * FROM HISTORIE_FAHRER WHERE Name = :Name ORDER BY DATUM"),
         &ZQueryFahrer, "Name", "NAME"},
        {&ZQueryImportKonfig, haupt,
         QStringLiteral("SELECT * FROM TIMPORTKONFIG ORDER BY TANKGESELLSCHAFT"), nullptr, nullptr,
         nullptr},
        {&ZQueryTerminePrv, privat,
         QStringLiteral("SELECT * FROM TERMINE ORDER BY KENNZEICHEN ASC"), nullptr, nullptr,
         nullptr},
        {&ZQueryMaschinenparkauswertung, privat,
         QStringLiteral("SELECT * FROM FUHRPARKAUSWERTUNG ORDER BY KENNZEICHEN ASC"), nullptr,
         nullptr, nullptr},
        {&ZQueryFahrerFaelligeTermine, privat,
         QStringLiteral("SELECT * FROM FAHRER_FAELLIGETERMINE ORDER BY FAHRER_NAME"), nullptr,
         nullptr, nullptr},
        {&ZQueryDispoFFahrzeuge, privat,
         QStringLiteral("SELECT * FROM FREIE_FAHRZEUGE ORDER BY Kennzeichen ASC"), nullptr, nullptr,
         nullptr},
    };
    for (const auto& e : eintraege) {
        e.ds->setParent(this);
        e.ds->setVerbindung(e.con);
        e.ds->setSql(e.sql);
        if (e.master)
            e.ds->setMaster(e.master, QLatin1String(e.parameter), QLatin1String(e.feld));
    }
    for (Dataset* ds : {&ZQueryVar, &ZQueryVar2, &ZQueryVar3, &ZQueryVar4, &ZQueryVar5,
                        &ZQueryExport, &ZQueryDrucken1, &ZQueryStammdatenauswertung})
        ds->setParent(this);
    // Vehicles and drivers have a key: a save writes the changed fields to
    // the row with that key, so two workstations changing different fields
    // of one vehicle do not refuse each other.
    ZQueryStammdaten.setSchluesselfelder({QStringLiteral("KENNZEICHEN")});
    ZQueryFahrer.setSchluesselfelder({QStringLiteral("NAME")});
    for (Dataset* ds : findChildren<Dataset*>())
        ds->setRueckfrage([this](Dataset&) {
            switch (dialoge_.meldung(MeldungsArt::Bestaetigung, kOffeneAenderungenFrage,
                                     Knoepfe::JaNeinAbbrechen)) {
            case Antwort::Ja:
                return Dataset::Offenes::Speichern;
            case Antwort::Nein:
                return Dataset::Offenes::Verwerfen;
            default:
                return Dataset::Offenes::Bleiben;
            }
        });
}

void TDataModuleFuhrpark::AbfrageZuruecksetzen(Dataset& abfrage) {
    abfrage.schliessen();
    abfrage.masterEntfernen();
    abfrage.setSql(QString());
    abfrage.setVerbindung(nullptr);
    abfrage.parameterLeeren();
}

bool TDataModuleFuhrpark::DataModuleCreate(const Startorte& orte, StartFehler* fehler) {
    werte_.Programmverzeichnis = orte.programmverzeichnis;
    auto v = VerbindungenHerstellen(orte, fehler, false);
    if (!v)
        return false;
    return DataModuleCreate(std::move(*v), fehler);
}

bool TDataModuleFuhrpark::DataModuleCreate(Datenbankverbindungen&& verbindungen,
                                           StartFehler* fehler) {
    db_ = std::move(verbindungen);
    return startDatasetsOeffnen(fehler);
}

bool TDataModuleFuhrpark::startDatasetsOeffnen(StartFehler* fehler) {
    try {
        for (Dataset* ds :
             {&ZQueryStammdaten, &ZQueryDisposition, &ZQueryBilder, &ZQueryDokumente,
              &ZQueryVarKosten, &ZTblSystem, &ZQueryBenutzer, &ZQuerySchadensmanagement,
              &ZQueryHistorie, &ZQueryReifen, &ZTblDropdown, &ZQueryFixkosten})
            ds->oeffnen();
    } catch (const fb::Error& e) {
        if (fehler)
            *fehler = {startmeldung::kKeineServerDatenbank, e.text()};
        return false;
    }
    try {
        ZTblSystemPrv.oeffnen();
    } catch (const fb::Error& e) {
        if (fehler)
            *fehler = {startmeldung::kKeineLokaleDatenbank, e.text()};
        return false;
    }
    RechteLaden();
    return true;
}

void TDataModuleFuhrpark::RechteLaden() {
    auto recht = [this](const char* spalte, bool& ziel) {
        try {
            ziel = ZTblSystemPrv.text(QLatin1String(spalte)) == QLatin1String("J");
        } catch (const fb::Error&) {
            ziel = false;
        }
    };
    Arbeitsplatzrechte& r = werte_.Rechte;
    recht("R_STAMMDATEN_AENDERN", r.StammdatenAendern);
    recht("R_FAHRERSTAMMDATEN_SEHEN", r.FahrerstammdatenSehen);
    recht("R_FAHRERSTAMMDATEN_AENDERN", r.FahrerstammdatenAendern);
    recht("R_BILDER_SEHEN", r.BilderSehen);
    recht("R_BILDER_AENDERN", r.BilderAendern);
    recht("R_DOKUMENTE_SEHEN", r.DokumenteSehen);
    recht("R_DOKUMENTE_AENDERN", r.DokumenteAendern);
    recht("R_TERMINE_SEHEN", r.TermineSehen);
    recht("R_TERMINE_AENDERN", r.TermineAendern);
    recht("R_DISPO_SEHEN", r.DispoSehen);
    recht("R_DISPO_AENDERN", r.DispoAendern);
    recht("R_VARKOSTEN_SEHEN", r.VarKostenSehen);
    recht("R_VARKOSTEN_AENDERN", r.VarKostenAendern);
    recht("R_HISTORIE_SEHEN", r.HistorieSehen);
    recht("R_HISTORIE_AENDERN", r.HistorieAendern);
    recht("R_REIFEN_SEHEN", r.ReifenSehen);
    recht("R_REIFEN_AENDERN", r.ReifenAendern);
    recht("R_SCHADEN_SEHEN", r.SchadenSehen);
    recht("R_SCHADEN_AENDERN", r.SchadenAendern);
    try {
        werte_.Arbeitsplatzname = ZTblSystemPrv.text(QStringLiteral("ARBEITSSTATIONSNAME"));
    } catch (const fb::Error&) {
        werte_.Arbeitsplatzname.clear();
    }
}

void TDataModuleFuhrpark::FahrzeuglisteSetzen(const FahrzeuglistenAbfrage& abfrage) {
    const bool offen = ZQueryStammdaten.istOffen();
    werte_.Fahrzeugliste = abfrage;
    ZQueryStammdaten.schliessen();
    ZQueryStammdaten.setSql(abfrage.sql);
    ZQueryStammdaten.parameterLeeren();
    for (const auto& [n, v] : abfrage.parameter)
        ZQueryStammdaten.setParameter(n, v);
    if (offen)
        ZQueryStammdaten.oeffnen();
}

QString TDataModuleFuhrpark::boxOderFeld(const QString& box, Dataset& ds, const QString& feld) {
    if (auto t = haupt().boxText(box))
        return *t;
    return ds.text(feld);
}

QString TDataModuleFuhrpark::fahrerBoxOderFeld(const QString& box, const QString& feld) {
    if (auto t = fahrer().boxText(box))
        return *t;
    return ZQueryFahrer.text(feld);
}

namespace {

// Rule steps whose errors are ignored one by one.
template <typename F> void ohneFehler(F&& f) {
    try {
        f();
    } catch (const fb::Error&) {
    } catch (const std::exception&) {
    }
}

bool hatZeilen(Dataset& ds) {
    return ds.istOffen() && !ds.istLeer();
}

} // namespace

void TDataModuleFuhrpark::regelnAnhaengen() {
    using E = Dataset::Ereignis;
    Dataset& st = ZQueryStammdaten;

    // --- Vehicles -------------------------------------------------------------
    st.regel(E::VorEinfuegen, [this](Dataset&) {
        ohneFehler([this] {
            haupt().stammdatenSeiteZeigen();
            haupt().kennzeichenFokussieren();
        });
    });
    st.regel(E::NeuerDatensatz, [](Dataset& ds) {
        ohneFehler([&] { ds.setWert(QStringLiteral("SEIT"), QDate::currentDate()); });
    });
    st.regel(E::NachEinfuegen, [this](Dataset&) { haupt().kennzeichenEditierbar(true); });
    st.regel(E::VorSpeichern, [this](Dataset& ds) {
        QString kennzeichen;
        try {
            kennzeichen = ds.text(QStringLiteral("KENNZEICHEN"));
        } catch (const fb::Error&) {
            throw Abbruch{};
        }
        auto stop = [this](int nr) {
            dialoge_.warnung(Meldung(nr));
            ohneFehler([this] { haupt().kennzeichenFokussieren(); });
            throw Abbruch{};
        };
        // A plate of blanks only is no plate either.
        if (kennzeichen.trimmed().isEmpty())
            stop(5);
        if (!KennzeichenZeichenErlaubt(kennzeichen))
            stop(15);
        if (ds.zustand() == Dataset::Zustand::Einfuegen &&
            KennzeichenVorhanden(db_.haupt, kennzeichen))
            stop(9);
        Slottexte texte;
        for (int i = 1; i <= termine::kSlots; ++i)
            texte[static_cast<size_t>(i - 1)] = ds.text(termine::Spaltenname(i));
        if (!Terminverwaltung::TerminwertePruefen(texte, dialoge_))
            throw Abbruch{};
        for (int i = 1; i <= termine::kSlots; ++i) {
            const QString& neu = texte[static_cast<size_t>(i - 1)];
            const QString spalte = termine::Spaltenname(i);
            if (neu != ds.text(spalte))
                ds.setWert(spalte, neu.isEmpty() && ds.wert(spalte).isNull() ? fb::Value()
                                                                             : fb::Value(neu));
        }
        ohneFehler([&] { ds.setWert(QStringLiteral("GEAENDERTAM"), QDate::currentDate()); });
        const QString leasingende =
            boxOderFeld(QStringLiteral("DBEditLeasingende"), ds, QStringLiteral("LEASING_ENDE"));
        ohneFehler([&] {
            const QString gesellschaft = boxOderFeld(QStringLiteral("DBCmbBoxLeasinggesellschaft"),
                                                     ds, QStringLiteral("LEASINGGESELLSCHAFT"));
            ds.setWert(QStringLiteral("LEASINGFAHRZEUG"),
                       gesellschaft.isEmpty() && leasingende.isEmpty() ? QStringLiteral("N")
                                                                       : QStringLiteral("J"));
        });
        ohneFehler([&] {
            if (leasingende.isEmpty())
                return;
            if (auto d = DatumAusText(leasingende))
                ds.setWert(QStringLiteral("TERMIN50"), KurzesDatum(*d));
        });
    });
    st.regel(E::NachSpeichern, [this](Dataset& ds) {
        haupt().kennzeichenEditierbar(false);
        const std::tuple<const char*, const char*, const char*, const char*> listen[] = {
            {"DBCmbBoxGruppe", "GRUPPE", "N_GRUPPEN", "Gruppe"},
            {"DBCmbBoxStandort", "STANDORT", "N_STANDORTE", "Standort"},
            {"DBCmbBoxKostenstelle", "KOSTENSTELLE", "N_KOSTENSTELLEN", "Kostenstelle"},
            {"DBCmbBoxLeasinggesellschaft", "LEASINGGESELLSCHAFT", "N_LEASINGGESELLSCHAFTEN",
             "Leasinggesellschaft"},
        };
        for (const auto& [box, feld, tabelle, spalte] : listen) {
            QString wert;
            ohneFehler([&] { wert = boxOderFeld(QLatin1String(box), ds, QLatin1String(feld)); });
            // The value joins the list in the save's unit of work, or the
            // save does not happen.
            if (!NachschlagewertEintragen(ZTblDropdown, QLatin1String(tabelle),
                                          QLatin1String(spalte), wert)) {
                dialoge_.fehler(
                    QStringLiteral("Der Wert \u201E%1\u201C konnte nicht in die Auswahlliste "
                                   "aufgenommen werden. Das Fahrzeug wurde nicht gespeichert.")
                        .arg(wert));
                throw Abbruch{};
            }
        }
        ds.aktualisieren();
    });
    st.speicherfehlerRegel([this](Dataset&, const fb::Error& e) {
        dialoge_.fehler(QStringLiteral("Datenbankfehler:") + e.text());
        return true;
    });
    st.regel(E::NachAbbrechen, [this](Dataset&) { haupt().kennzeichenEditierbar(false); });
    st.regel(E::VorLoeschen, [this](Dataset& ds) {
        const QString kennzeichen = ds.text(QStringLiteral("KENNZEICHEN"));
        try {
            // Joins the vehicle's delete: both happen or neither.
            Arbeitseinheit einheit(db_.haupt);
            for (const char* sql : {"DELETE FROM Disposition WHERE (KENNZEICHEN = :P1)",
                                    "DELETE FROM Dokumente WHERE (KENNZEICHEN = :P1)",
                                    "DELETE FROM Bilder WHERE (KENNZEICHEN = :P1)",
                                    "DELETE FROM Varkosten WHERE (KENNZEICHEN = :P1)"}) {
                fb::Statement s(db_.haupt, einheit.transaktion(), QLatin1String(sql));
                s.set(QStringLiteral("P1"), kennzeichen);
                s.execute();
            }
            einheit.abschliessen();
        } catch (const fb::Error&) {
            dialoge_.fehler(Meldung(99));
            throw Abbruch{};
        }
    });
    st.regel(E::NachLoeschen, [this](Dataset&) {
        // The details of the deleted vehicle are gone from the database.
        for (Dataset* d : {&ZQueryDisposition, &ZQueryDokumente, &ZQueryBilder, &ZQueryVarKosten})
            ohneFehler([d] {
                if (d->istOffen())
                    d->aktualisieren();
            });
    });
    st.regel(E::NachBlaettern, [this](Dataset& ds) {
        ohneFehler([&] {
            werte_.AktuellesKennzeichen = ds.text(QStringLiteral("KENNZEICHEN"));
            haupt().fahrzeugGewechselt(ds.datensatznummer());
        });
    });
    st.regel(E::DatenGeaendert, [this](Dataset& ds) {
        ohneFehler([&] {
            if (ds.istOffen())
                haupt().infoHinweis(ds.text(QStringLiteral("INFO")));
        });
    });

    // --- Drivers ---------------------------------------------------------------
    Dataset& fa = ZQueryFahrer;
    fa.regel(E::VorEinfuegen, [this](Dataset&) {
        ohneFehler([this] {
            fahrer().stammdatenSeiteZeigen();
            fahrer().nameFokussieren();
        });
    });
    fa.regel(E::NeuerDatensatz, [this](Dataset& ds) {
        ohneFehler([&] {
            ds.setWert(QStringLiteral("SEIT"), QDate::currentDate());
            ds.setWert(
                QStringLiteral("NUMMER"),
                HoechsterWert(db_.haupt, QStringLiteral("FAHRER"), QStringLiteral("NUMMER")) + 1);
        });
    });
    fa.regel(E::VorSpeichern, [this](Dataset& ds) {
        if (ds.zustand() == Dataset::Zustand::Einfuegen &&
            FahrerVorhanden(db_.haupt, ds.text(QStringLiteral("NAME")))) {
            dialoge_.warnung(Meldung(1805));
            ohneFehler([this] { fahrer().nameFokussieren(); });
            throw Abbruch{};
        }
        ohneFehler([&] { ds.setWert(QStringLiteral("GEAENDERTAM"), QDate::currentDate()); });
    });
    fa.regel(E::NachSpeichern, [this](Dataset&) {
        ohneFehler([this] {
            NachschlagewertEintragen(ZTblDropdown, QStringLiteral("N_STANDORTE"),
                                     QStringLiteral("Standort"),
                                     fahrerBoxOderFeld(QStringLiteral("DBCmbBoxStandortFahrer"),
                                                       QStringLiteral("STANDORT")));
            NachschlagewertEintragen(ZTblDropdown, QStringLiteral("N_GRUPPEN_FAHRER"),
                                     QStringLiteral("Gruppe"),
                                     fahrerBoxOderFeld(QStringLiteral("DBCmbBoxGruppeFahrer"),
                                                       QStringLiteral("GRUPPE")));
        });
    });
    fa.regel(E::VorLoeschen, [this](Dataset& ds) {
        const QString name = ds.text(QStringLiteral("NAME"));
        try {
            Arbeitseinheit einheit(db_.haupt);
            for (const char* sql : {"DELETE FROM Dokumente_Fahrer WHERE (NAME = :P1)",
                                    "DELETE FROM Historie_Fahrer WHERE (NAME = :P1)"}) {
                fb::Statement s(db_.haupt, einheit.transaktion(), QLatin1String(sql));
                s.set(QStringLiteral("P1"), name);
                s.execute();
            }
            einheit.abschliessen();
        } catch (const fb::Error&) {
            dialoge_.fehler(Meldung(1806));
            throw Abbruch{};
        }
    });
    fa.regel(E::NachLoeschen, [this](Dataset&) {
        for (Dataset* d : {&ZQueryFahrerDokumente, &ZQueryFahrerHistorie})
            ohneFehler([d] {
                if (d->istOffen())
                    d->aktualisieren();
            });
    });
    fa.regel(E::NachBlaettern, [this](Dataset& ds) {
        ohneFehler([&] { fahrer().fahrerGewechselt(ds.datensatznummer()); });
    });
    for (E e : {E::NachOeffnen, E::NachBlaettern}) {
        ZQueryFahrerHistorie.regel(e, [this](Dataset& ds) {
            ohneFehler([&] { fahrer().historieLoeschenKnopf(hatZeilen(ds)); });
        });
        ZQueryFahrerDokumente.regel(e, [this](Dataset& ds) {
            ohneFehler([&] { fahrer().dokumentKnoepfe(hatZeilen(ds)); });
        });
    }

    // --- Bookings ----------------------------------------------------------------
    ZQueryDisposition.regel(E::VorSpeichern, [](Dataset& ds) {
        auto zusammen = [&](const char* datum, const char* uhrzeit, const char* ziel) {
            const QDate d = ds.wert(QLatin1String(datum)).toDate();
            const QTime z = ds.wert(QLatin1String(uhrzeit)).toTime();
            ds.setWert(QLatin1String(ziel),
                       d.isValid() ? fb::Value(QDateTime(d, z.isValid() ? z : QTime(0, 0), Qt::UTC))
                                   : fb::Value());
        };
        zusammen("DATUM_VON", "UHRZEIT_VON", "DATUM_UHRZEIT_VON");
        zusammen("DATUM_BIS", "UHRZEIT_BIS", "DATUM_UHRZEIT_BIS");
    });
    ZQueryDisposition.regel(E::NachLoeschen,
                            [this](Dataset&) { haupt().dispositionsChartAktualisieren(); });
    ZQueryDisposition.regel(E::NachBlaettern, [this](Dataset& ds) {
        ohneFehler([&] {
            const bool darf = werte_.Rechte.DispoAendern;
            const bool pool =
                ZQueryStammdaten.text(QStringLiteral("POOLFAHRZEUG")) == QLatin1String("J");
            haupt().dispoKnoepfe(darf && hatZeilen(ds), darf && pool);
        });
    });

    // --- Variable costs ----------------------------------------------------------
    ZQueryVarKosten.regel(E::VorSpeichern, [this](Dataset& ds) {
        if (ds.text(QStringLiteral("BELEGNUMMER")).isEmpty())
            ds.setWert(QStringLiteral("BELEGNUMMER"), QStringLiteral("ohne Belegnr."));
        try {
            std::optional<int> index = haupt().varKostenartIndex();
            if (!index) {
                QStringList namen;
                for (int i = 1; i <= 20; ++i)
                    namen << ZTblSystem.text(QStringLiteral("NAME_VARKOSTEN_KOSTENART%1").arg(i));
                const QStringList liste = VarKostenartenListe(
                    ZQueryStammdaten.text(QStringLiteral("ANTRIEBSART")), namen);
                const QString art = ds.text(QStringLiteral("KOSTENART"));
                index = art.isEmpty() ? -1 : static_cast<int>(liste.indexOf(art));
            }
            ds.setWert(QStringLiteral("KOSTENINDEX"), *index);
        } catch (const fb::Error&) {
            dialoge_.fehler(Meldung(1401));
        }
    });
    ZQueryVarKosten.regel(E::NachSpeichern, [this](Dataset& ds) {
        ohneFehler([&] {
            const fb::Value km = ds.wert(QStringLiteral("KMSTAND"));
            if (KmStandNachKostenSpeichern(db_.haupt, ds.text(QStringLiteral("KENNZEICHEN")),
                                           km.isNull() ? std::nullopt
                                                       : std::optional<int>(km.toInt())))
                ZQueryStammdaten.aktualisieren();
        });
    });
    for (E e : {E::VorBlaettern, E::NachBlaettern})
        ZQueryVarKosten.regel(e, [this](Dataset& ds) {
            ohneFehler([&] {
                const bool hat = hatZeilen(ds);
                haupt().varKostenKnoepfe(hat, hat && werte_.Rechte.VarKostenAendern);
            });
        });

    // --- Damages and history -------------------------------------------------------
    for (E e : {E::VorBlaettern, E::NachBlaettern}) {
        ZQuerySchadensmanagement.regel(e, [this](Dataset& ds) {
            ohneFehler([&] {
                const bool hat = hatZeilen(ds);
                haupt().schadenKnoepfe(hat, hat && werte_.Rechte.SchadenAendern);
            });
        });
        ZQueryHistorie.regel(e, [this](Dataset& ds) {
            ohneFehler([&] {
                const bool hat = hatZeilen(ds);
                haupt().historieKnoepfe(hat, hat && werte_.Rechte.HistorieAendern);
            });
        });
    }

    // --- Tyres ----------------------------------------------------------------------
    ZQueryReifen.regel(E::VorSpeichern, [this](Dataset& ds) {
        ohneFehler([&] {
            if (ds.zustand() == Dataset::Zustand::Einfuegen)
                ds.setWert(QStringLiteral("KENNZEICHEN"),
                           ZQueryStammdaten.wert(QStringLiteral("KENNZEICHEN")));
        });
    });
    ZQueryReifen.regel(E::NachSpeichern, [this](Dataset& ds) {
        for (const char* saison : {"So", "Wi"})
            for (int achse = 1; achse <= 7; ++achse) {
                const QString box = QStringLiteral("DBCmbBoxAchse%1Reifentyp%2")
                                        .arg(achse)
                                        .arg(QLatin1String(saison));
                const QString feld = QStringLiteral("ACHSE%1_REIFENTYP_%2")
                                         .arg(achse)
                                         .arg(QString::fromLatin1(saison).toUpper());
                QString wert;
                ohneFehler([&] { wert = boxOderFeld(box, ds, feld); });
                NachschlagewertEintragen(ZTblDropdown, QStringLiteral("N_REIFENTYP"),
                                         QStringLiteral("Reifentyp"), wert);
            }
        ohneFehler([this] { haupt().reifenKmBerechnen(); });
    });

    // --- Pictures and documents ------------------------------------------------------
    ZQueryBilder.regel(E::DatenGeaendert, [this](Dataset& ds) {
        try {
            haupt().bilderZustand(hatZeilen(ds), werte_.Rechte.BilderAendern);
        } catch (const fb::Error&) {
            haupt().bilderZustand(false, false);
        }
    });
    ZQueryDokumente.regel(E::DatenGeaendert, [this](Dataset& ds) {
        ohneFehler(
            [&] { haupt().dokumenteZustand(hatZeilen(ds), werte_.Rechte.DokumenteAendern); });
    });

    // --- Import configurations ----------------------------------------------------------
    ZQueryImportKonfig.regel(E::VorSpeichern, [this](Dataset& ds) {
        if (ds.zustand() == Dataset::Zustand::Einfuegen &&
            ImportKonfigVorhanden(db_.haupt, ds.text(QStringLiteral("TANKGESELLSCHAFT")))) {
            dialoge_.warnung(Meldung(60));
            ohneFehler([this] {
                if (importfenster_)
                    importfenster_->gridFokussieren();
            });
            throw Abbruch{};
        }
    });

    // --- Due-date work table -----------------------------------------------------------
    ZQueryTerminePrv.regel(E::NachOeffnen, [this](Dataset&) {
        ohneFehler([this] { haupt().gridLayoutWiederherstellen(QStringLiteral("Termin")); });
    });
}
