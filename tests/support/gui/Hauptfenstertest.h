#pragma once

// The main window on the test fleet, at the size of a common screen, with
// its controls found by name.

#include "shell/HauptFormular.h"
#include "support/gui/Einzelfenstertest.h"

#include <QApplication>

class Hauptfenstertest : public Einzelfenstertest<THauptFormular> {
protected:
    void fensterOeffnen() override {
        fenster = std::make_unique<THauptFormular>(*dienste);
        fenster->RechteAnwenden();
        fenster->resize(1280, 800);
        fenster->show();
        QApplication::processEvents();
    }
};
