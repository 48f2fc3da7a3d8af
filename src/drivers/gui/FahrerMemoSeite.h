#pragma once

// Page "Memo" of the driver window: the driver's free text with its own
// save button.

#include "ui/Fensterseite.h"

class DBMemo;

class FahrerMemoSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit FahrerMemoSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    bool hatText() const;
    void fokussieren();

signals:
    // The text changed (typed or another driver).
    void memoGeaendert();

private:
    DBMemo* memo_ = nullptr;
};
