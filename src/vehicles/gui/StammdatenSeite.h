#pragma once

// Main page "Stammdaten": the sub-pages of the current vehicle (master
// data, due dates, memo, leasing, fixed costs, pictures, documents) and the
// indicator that shows whether the vehicle has a memo.

#include "ui/Fensterseite.h"

class FahrzeugStammdatenSeite;
class QFrame;
class QTabWidget;
class TermineSeite;

class StammdatenSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit StammdatenSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    void rechteAnwenden(const Arbeitsplatzrechte& rechte) override;

    FahrzeugStammdatenSeite& stammdaten() const { return *stammdaten_; }
    // Makes the sub-page "Stammdaten" current.
    void stammdatenZeigen();
    bool termineSichtbar() const;
    void memoanzeigeZeigen(bool sichtbar);

signals:
    void terminePruefen();
    void einstellungenGewuenscht(const QString& seite);

private:
    void memoAnzeigen();
    void memoLedSetzen(bool hatMemo);

    QTabWidget* unterseiten_ = nullptr;
    QWidget* memoEcke_ = nullptr;
    QFrame* memoLed_ = nullptr;
    FahrzeugStammdatenSeite* stammdaten_ = nullptr;
    TermineSeite* termine_ = nullptr;
};
