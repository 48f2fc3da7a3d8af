#pragma once

// A test of one window of type F: the window made by fensterOeffnen() of
// the test, closed and destroyed at the end, its controls found by name.

#include "support/gui/Fenstertest.h"
#include "support/gui/Steuerelement.h"

#include <memory>

template <typename F> class Einzelfenstertest : public Fenstertest {
protected:
    void fensterSchliessen() override {
        if (fenster)
            fenster->close();
        fenster.reset();
    }
    template <typename T> T* w(const QString& name) {
        return steuerelement<T>(fenster.get(), name);
    }

    std::unique_ptr<F> fenster;
};
