/*
 * Builds the surroundings of a window in a fixed order: fleet data, the test's own changes, the
 * data module, the services on top of it, and last the window. TearDown and neuStarten take them
 * down in reverse.
 */
#include "support/gui/Fenstertest.h"

#include "assembly/Regeln.h"
#include "common/Feldpositionen.h"
#include "data/DataModuleFuhrpark.h"
#include "duedates/Terminverwaltung.h"

// Defined here, where Feldpositionen and Terminverwaltung are complete types, as their unique_ptr
// members need for deletion.
Fenstertest::Fenstertest() = default;
Fenstertest::~Fenstertest() = default;

void Fenstertest::SetUp() {
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    FB_OK(flotte::anlegen(db.haupt(), flotte::drei()));
    vorbereiten();
    // A failed ASSERT only leaves diensteStarten itself; this check keeps the window from opening
    // without services.
    ASSERT_NO_FATAL_FAILURE(diensteStarten());
    fensterOeffnen();
}

void Fenstertest::TearDown() {
    fensterSchliessen();
    diensteBeenden();
}

void Fenstertest::neuStarten() {
    fensterSchliessen();
    diensteBeenden();
    ASSERT_NO_FATAL_FAILURE(diensteStarten());
    fensterOeffnen();
}

void Fenstertest::diensteStarten() {
    // The data module opens its own connections to the files.
    db.haupt().close();
    db.privat().close();
    dm = std::make_unique<TDataModuleFuhrpark>(dialoge);
    RegelnAnhaengen(*dm);
    StartFehler f;
    ASSERT_TRUE(dm->DataModuleCreate(db.startorte(), &f)) << f.ursache.toStdString();
    layouts = std::make_unique<Feldpositionen>(dm->ZQueryVar, dm->ZConPrv());
    termine = std::make_unique<Terminverwaltung>(dialoge);
    FB_OK(termine->EinstellungenLaden(dm->ZConMain(), dm->ZConPrv()));
    dienste.emplace(Fensterdienste{*dm, dialoge, fortschritt, *layouts, *termine, &berichte});
}

void Fenstertest::diensteBeenden() {
    // The services were built on dm, so it goes last.
    dienste.reset();
    termine.reset();
    layouts.reset();
    dm.reset();
}

QString Fenstertest::wert(const QString& sql) {
    return fb::queryValue(dm->ZConMain(), sql).toString();
}
