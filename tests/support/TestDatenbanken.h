#pragma once

// A fresh pair of databases (main and private) in a temporary folder, built
// from the delivered schema, with a Fuhrpini.txt in mode LOKAL/C pointing at
// them. Every test gets its own pair.

#include "data/Verbindungen.h"
#include "fb/Firebird.h"

#include <QTemporaryDir>

#include <memory>

class TestDatenbanken {
public:
    TestDatenbanken();
    bool ok() const { return fehler_.isEmpty(); }
    const QString& fehler() const { return fehler_; }

    // The public documents folder of this test (what TEVANO_PUBLIC_DIR names).
    QString oeffentlich() const;
    // A program folder of this test (empty; Fuhrpini.txt lives in oeffentlich).
    QString programmverzeichnis() const;
    Startorte startorte() const { return {oeffentlich(), programmverzeichnis()}; }

    QString hauptPfad() const;
    QString privatPfad() const;

    fb::Connection& haupt() { return haupt_; }
    fb::Connection& privat() { return privat_; }

private:
    QTemporaryDir dir_;
    QString fehler_;
    fb::Connection haupt_;
    fb::Connection privat_;
};
