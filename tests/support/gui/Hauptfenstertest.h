#pragma once

// The main window on the test fleet, at the size of a common screen, with
// its controls found by name.

#include "support/gui/Fenstertest.h"
#include "support/gui/Steuerelement.h"
#include "vehicles/gui/HauptFormular.h"

#include <QApplication>

#include <memory>

class Hauptfenstertest : public Fenstertest {
protected:
    void fensterOeffnen() override {
        fenster = std::make_unique<THauptFormular>(*dienste);
        fenster->RechteAnwenden();
        fenster->resize(1280, 800);
        fenster->show();
        QApplication::processEvents();
    }
    void fensterSchliessen() override {
        if (fenster)
            fenster->close();
        fenster.reset();
    }
    template <typename T> T* w(const QString& name) {
        return steuerelement<T>(fenster.get(), name);
    }

    std::unique_ptr<THauptFormular> fenster;
};
