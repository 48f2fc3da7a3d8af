#pragma once

// Sub-page "Memo": free notes about the current vehicle.

#include "vehicles/gui/Fahrzeugseite.h"

class MemoSeite : public Fahrzeugseite {
    Q_OBJECT
public:
    explicit MemoSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

signals:
    // The text shown changed (typed or another vehicle); hatMemo: not empty.
    void memoGeaendert(bool hatMemo);
};
