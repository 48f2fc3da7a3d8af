#pragma once

// What a test of a window of the program needs besides the window: a test
// database pair with a small fleet, the data module opened on it, and the
// services a window is given, with a scripted dialog service.

#include "base/Fortschritt.h"
#include "support/Kleinflotte.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"
#include "support/gui/AufzeichnendeBerichtsausgabe.h"
#include "ui/Fensterdienste.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class Feldpositionen;
class Terminverwaltung;

class Fenstertest : public ::testing::Test {
protected:
    Fenstertest();
    ~Fenstertest() override;
    // The fleet of flotte::drei(), then vorbereiten(), then the services.
    void SetUp() override;
    void TearDown() override;

    // Changes to the fresh databases before the data module opens them.
    virtual void vorbereiten() {}
    // The window of the test, built over the services and shown; and gone.
    virtual void fensterOeffnen() {}
    virtual void fensterSchliessen() {}

    // Closes the window and the services and opens both again over the
    // same databases, as a restart of the program would.
    void neuStarten();

    // The first value of a query on the main database.
    QString wert(const QString& sql);

    TestDatenbanken db;
    SkriptDialogdienst dialoge;
    KeinFortschritt fortschritt;
    // Reports are recorded, not shown.
    AufzeichnendeBerichtsausgabe berichte;
    std::unique_ptr<TDataModuleFuhrpark> dm;
    std::unique_ptr<Feldpositionen> layouts;
    std::unique_ptr<Terminverwaltung> termine;
    std::optional<Fensterdienste> dienste;

private:
    void diensteStarten();
    void diensteBeenden();
};
