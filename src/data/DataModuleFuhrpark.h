#pragma once

// The data module: both connections, every shared dataset, the work queries,
// the values the whole program shares, and the record rules that run
// whichever window changes a record.

#include "data/Arbeitsplatzrechte.h"
#include "data/Dataset.h"
#include "data/Fahrzeugliste.h"
#include "data/Fensteranbindung.h"
#include "data/Verbindungen.h"

#include <QDate>
#include <QObject>

#include <memory>

class Dialogdienst;

// Values shared by the whole program; one place instead of scattered globals.
struct Programmwerte {
    int Sprache = 0;
    QString Programmverzeichnis;
    // The shared documents folder the configuration was read from (with a
    // trailing separator); report chart pictures go below it.
    QString OeffentlicheDokumente;
    QString AktuellesKennzeichen;
    // The vehicle list's statement as search and sorting leave it, its base
    // without order, and its sort column.
    FahrzeuglistenAbfrage Fahrzeugliste;
    QString FahrzeuglisteBasis = QStringLiteral("SELECT * FROM STAMMDATEN ");
    QString Sortierspalte = QStringLiteral("KENNZEICHEN");
    QString FahrerlisteSql = QStringLiteral("SELECT * FROM FAHRER ORDER BY NAME");
    QString FahrerlisteBasis = QStringLiteral("SELECT * FROM FAHRER ");
    bool FilterAktiv = false;
    // The WHERE part of the filtered list's statement (with :P1 to :P3 on
    // the alias S), empty without a filter; the export joins it.
    QString FilterBedingung;
    bool FilterMitTeilstring = false;
    // The terms of the three filter lines as typed; empty for a line that
    // was not active.
    QString FilterBegriff1, FilterBegriff2, FilterBegriff3;
    Arbeitsplatzrechte Rechte;
    QString Arbeitsplatzname;
    // "Druckdesigner aufrufen": every print and preview button opens the
    // report designer instead. Not stored; off at every start.
    bool DruckdesignerAufrufen = false;
    // The day the program started (the due-date report prints it).
    QDate Programmstart = QDate::currentDate();
};

// Asked when a row with unsaved changes would be left behind.
inline const QString kOffeneAenderungenFrage =
    QStringLiteral("Die Änderungen am Datensatz wurden noch nicht gespeichert.\r"
                   "Sollen sie jetzt gespeichert werden?");

class TDataModuleFuhrpark : public QObject {
    Q_OBJECT
public:
    TDataModuleFuhrpark(Dialogdienst& dialoge, QObject* parent = nullptr);
    ~TDataModuleFuhrpark() override;

    // Start-up: configuration, both connections, the start-up datasets in
    // their order, then SYSTEMPRV. False with the message in *fehler.
    bool DataModuleCreate(const Startorte& orte, StartFehler* fehler);
    // The same over connections that are already open (tests, tools).
    bool DataModuleCreate(Datenbankverbindungen&& verbindungen, StartFehler* fehler);

    fb::Connection& ZConMain() { return db_.haupt; }
    fb::Connection& ZConPrv() { return db_.privat; }
    const Datenbankorte& orte() const { return db_.orte; }
    Dialogdienst& dialoge() { return dialoge_; }
    Programmwerte& werte() { return werte_; }

    // Datasets of the main database.
    Dataset ZQueryStammdaten{QStringLiteral("ZQueryStammdaten")};
    Dataset ZQueryDisposition{QStringLiteral("ZQueryDisposition")};
    Dataset ZQueryBilder{QStringLiteral("ZQueryBilder")};
    Dataset ZQueryDokumente{QStringLiteral("ZQueryDokumente")};
    Dataset ZQueryVarKosten{QStringLiteral("ZQueryVarKosten")};
    Dataset ZTblSystem{QStringLiteral("ZTblSystem")};
    Dataset ZQueryBenutzer{QStringLiteral("ZQueryBenutzer")};
    Dataset ZQuerySchadensmanagement{QStringLiteral("ZQuerySchadensmanagement")};
    Dataset ZQueryHistorie{QStringLiteral("ZQueryHistorie")};
    Dataset ZQueryReifen{QStringLiteral("ZQueryReifen")};
    Dataset ZTblDropdown{QStringLiteral("ZTblDropdown")};
    Dataset ZQueryFixkosten{QStringLiteral("ZQueryFixkosten")};
    Dataset ZQueryFahrer{QStringLiteral("ZQueryFahrer")};
    Dataset ZQueryFahrerDokumente{QStringLiteral("ZQueryFahrerDokumente")};
    Dataset ZQueryFahrerHistorie{QStringLiteral("ZQueryFahrerHistorie")};
    Dataset ZQueryImportKonfig{QStringLiteral("ZQueryImportKonfig")};
    // Datasets of the private database.
    Dataset ZTblSystemPrv{QStringLiteral("ZTblSystemPrv")};
    Dataset ZQueryTerminePrv{QStringLiteral("ZQueryTerminePrv")};
    Dataset ZQueryMaschinenparkauswertung{QStringLiteral("ZQueryMaschinenparkauswertung")};
    Dataset ZQueryFahrerFaelligeTermine{QStringLiteral("ZQueryFahrerFaelligeTermine")};
    Dataset ZQueryDispoFFahrzeuge{QStringLiteral("ZQueryDispoFFahrzeuge")};
    // Work queries: statement, connection and parameters set at each use.
    Dataset ZQueryVar{QStringLiteral("ZQueryVar")};
    Dataset ZQueryVar2{QStringLiteral("ZQueryVar2")};
    Dataset ZQueryVar3{QStringLiteral("ZQueryVar3")};
    Dataset ZQueryVar4{QStringLiteral("ZQueryVar4")};
    Dataset ZQueryVar5{QStringLiteral("ZQueryVar5")};
    Dataset ZQueryExport{QStringLiteral("ZQueryExport")};
    Dataset ZQueryDrucken1{QStringLiteral("ZQueryDrucken1")};
    Dataset ZQueryStammdatenauswertung{QStringLiteral("ZQueryStammdatenauswertung")};

    // Closes a work query and removes its statement, master link, connection
    // and parameters.
    static void AbfrageZuruecksetzen(Dataset& abfrage);

    // The vehicle list's statement changed (search, sorting): reopen it.
    void FahrzeuglisteSetzen(const FahrzeuglistenAbfrage& abfrage);

    // Rights of this workstation as SYSTEMPRV holds them.
    void RechteLaden();

    // Windows register here so the rules can reach them (nullptr to leave).
    void setHauptfenster(HauptfensterAnbindung* f) { hauptfenster_ = f; }
    void setFahrerfenster(FahrerfensterAnbindung* f) { fahrerfenster_ = f; }
    void setImportKonfigFenster(ImportKonfigAnbindung* f) { importfenster_ = f; }

    // The registered windows, for the rules; without a window, one that
    // does nothing.
    HauptfensterAnbindung& hauptfenster() {
        return hauptfenster_ ? *hauptfenster_ : keinHauptfenster_;
    }
    FahrerfensterAnbindung& fahrerfenster() {
        return fahrerfenster_ ? *fahrerfenster_ : keinFahrerfenster_;
    }
    ImportKonfigAnbindung* importKonfigFenster() { return importfenster_; }

private:
    void datasetsEinrichten();
    bool startDatasetsOeffnen(StartFehler* fehler);

    Dialogdienst& dialoge_;
    Datenbankverbindungen db_;
    Programmwerte werte_;
    HauptfensterAnbindung keinHauptfenster_;
    FahrerfensterAnbindung keinFahrerfenster_;
    ImportKonfigAnbindung keinImportfenster_;
    HauptfensterAnbindung* hauptfenster_ = nullptr;
    FahrerfensterAnbindung* fahrerfenster_ = nullptr;
    ImportKonfigAnbindung* importfenster_ = nullptr;
};
