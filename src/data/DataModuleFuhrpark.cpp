/*
 * Wires up the datasets of the fleet program and opens them at start. The constructor gives them
 * their SQL, connection and master link while there is no database yet; DataModuleCreate later
 * moves the connections in, opens the start datasets and reads the workstation's rights. Detail
 * queries follow the current vehicle or driver through a parameter taken from the master row. The
 * datasets point into db_, so they are closed before it goes away. Settings, rights and the
 * current vehicle query are kept in werte_.
 */
#include "data/DataModuleFuhrpark.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Meldungen.h"
#include "data/Arbeitseinheit.h"

#include <QDate>

TDataModuleFuhrpark::TDataModuleFuhrpark(Dialogdienst& dialoge, QObject* parent)
    : QObject(parent), dialoge_(dialoge) {
    // Runs before db_ holds usable connections: the datasets only get the addresses of its two
    // members, which stay the same when DataModuleCreate fills them.
    datasetsEinrichten();
}

TDataModuleFuhrpark::~TDataModuleFuhrpark() {
    // Datasets first: their read transactions belong to the connections.
    for (Dataset* ds : findChildren<Dataset*>())
        ds->schliessen();
    // This list is written by hand and matches the datasets set up in datasetsEinrichten; a
    // dataset added there belongs here too.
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
        // Cuts the link to the master while all datasets still exist, because the members are
        // destroyed one after another once this body ends.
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
    // One row per dataset with a fixed query. The last three entries link a detail to its master:
    // the value of the master's field feeds the named parameter, so a current vehicle with
    // KENNZEICHEN "AB-1" makes ZQueryBilder select WHERE Kennzeichen = 'AB-1'. The parameter name
    // has to match the one in the SQL text.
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
        // The parent makes the dataset visible to findChildren, which the loop for the question
        // below and the destructor rely on.
        e.ds->setParent(this);
        e.ds->setVerbindung(e.con);
        e.ds->setSql(e.sql);
        // Rows without a master hold null for parameter and field as well, so these must not be
        // used.
        if (e.master)
            e.ds->setMaster(e.master, QLatin1String(e.parameter), QLatin1String(e.feld));
    }
    // These work queries get only a parent here, no SQL and no connection; AbfrageZuruecksetzen
    // returns a query to that bare state.
    for (Dataset* ds : {&ZQueryVar, &ZQueryVar2, &ZQueryVar3, &ZQueryVar4, &ZQueryVar5,
                        &ZQueryExport, &ZQueryDrucken1, &ZQueryStammdatenauswertung})
        ds->setParent(this);
    // Vehicles and drivers have a key: a save writes the changed fields to
    // the row with that key, so two workstations changing different fields
    // of one vehicle do not refuse each other.
    ZQueryStammdaten.setSchluesselfelder({QStringLiteral("KENNZEICHEN")});
    ZQueryFahrer.setSchluesselfelder({QStringLiteral("NAME")});
    // Has to come after both loops that set the parent, otherwise a dataset would be left without
    // the question about open changes.
    for (Dataset* ds : findChildren<Dataset*>())
        ds->setRueckfrage([this](Dataset&) {
            switch (dialoge_.meldung(MeldungsArt::Bestaetigung, kOffeneAenderungenFrage,
                                     Knoepfe::JaNeinAbbrechen)) {
            case Antwort::Ja:
                return Dataset::Offenes::Speichern;
            case Antwort::Nein:
                return Dataset::Offenes::Verwerfen;
            // Any answer other than Ja or Nein ends here, so changes are neither saved nor dropped
            // without an explicit choice.
            default:
                return Dataset::Offenes::Bleiben;
            }
        });
}

// Strips a query of everything a former use left behind: master, SQL, connection and parameters.
// It is closed first, while it still has the connection and SQL it was opened with.
void TDataModuleFuhrpark::AbfrageZuruecksetzen(Dataset& abfrage) {
    abfrage.schliessen();
    abfrage.masterEntfernen();
    abfrage.setSql(QString());
    abfrage.setVerbindung(nullptr);
    abfrage.parameterLeeren();
}

bool TDataModuleFuhrpark::DataModuleCreate(const Startorte& orte, StartFehler* fehler) {
    werte_.Programmverzeichnis = orte.programmverzeichnis;
    werte_.OeffentlicheDokumente = orte.oeffentlich;
    // When no connections come back, the start ends here with false and no dataset is opened; the
    // two directories set above stay in werte_.
    auto v = VerbindungenHerstellen(orte, fehler, false);
    if (!v)
        return false;
    return DataModuleCreate(std::move(*v), fehler);
}

// Start with connections made elsewhere. Unlike the overload above, it leaves the directories in
// werte_ untouched.
bool TDataModuleFuhrpark::DataModuleCreate(Datenbankverbindungen&& verbindungen,
                                           StartFehler* fehler) {
    // Moves into the existing member instead of replacing it, since every dataset already points
    // at db_.haupt or db_.privat. Must happen before the first dataset is opened.
    db_ = std::move(verbindungen);
    return startDatasetsOeffnen(fehler);
}

bool TDataModuleFuhrpark::startDatasetsOeffnen(StartFehler* fehler) {
    try {
        // The vehicle list comes first because it is the master of the detail queries after it.
        // Datasets not named here, such as the driver list, stay closed.
        for (Dataset* ds :
             {&ZQueryStammdaten, &ZQueryDisposition, &ZQueryBilder, &ZQueryDokumente,
              &ZQueryVarKosten, &ZTblSystem, &ZQueryBenutzer, &ZQuerySchadensmanagement,
              &ZQueryHistorie, &ZQueryReifen, &ZTblDropdown, &ZQueryFixkosten})
            ds->oeffnen();
    } catch (const fb::Error& e) {
        // The caller may pass null for fehler and then learns of the failure from the return value
        // alone.
        if (fehler)
            *fehler = {startmeldung::kKeineServerDatenbank, Datenbankfehlertext(e)};
        return false;
    }
    // A separate try, so that a failure here is reported as the local database and not as the
    // server's.
    try {
        ZTblSystemPrv.oeffnen();
    } catch (const fb::Error& e) {
        if (fehler)
            *fehler = {startmeldung::kKeineLokaleDatenbank, Datenbankfehlertext(e)};
        return false;
    }
    // Needs the SYSTEMPRV row opened just above.
    RechteLaden();
    return true;
}

void TDataModuleFuhrpark::RechteLaden() {
    // Each right has its own try, so one unreadable column does not stop the others from being
    // read. Only exactly "J" grants: "N", "j" or an empty text give false.
    auto recht = [this](const char* spalte, bool& ziel) {
        try {
            ziel = ZTblSystemPrv.text(QLatin1String(spalte)) == QLatin1String("J");
        } catch (const fb::Error&) {
            // The rights start out as true in their struct, so a failed read has to withdraw the
            // right explicitly.
            ziel = false;
        }
    };
    for (const Rechtsangabe& a : AlleRechte())
        recht(a.spalte, werte_.Rechte.*a.recht);
    try {
        werte_.Arbeitsplatzname = ZTblSystemPrv.text(QStringLiteral("ARBEITSSTATIONSNAME"));
    } catch (const fb::Error&) {
        werte_.Arbeitsplatzname.clear();
    }
}

// Swaps the query behind the vehicle list. A list that was closed stays closed and uses the new
// query when it is next opened. An fb::Error on reopening reaches the caller, with the new query
// already stored in werte_.
void TDataModuleFuhrpark::FahrzeuglisteSetzen(const FahrzeuglistenAbfrage& abfrage) {
    const bool offen = ZQueryStammdaten.istOffen();
    werte_.Fahrzeugliste = abfrage;
    ZQueryStammdaten.schliessen();
    ZQueryStammdaten.setSql(abfrage.sql);
    // Removes the values of the former query, whose parameter names need not occur in the new SQL.
    ZQueryStammdaten.parameterLeeren();
    for (const auto& [n, v] : abfrage.parameter)
        ZQueryStammdaten.setParameter(n, v);
    if (offen)
        ZQueryStammdaten.oeffnen();
}
