#pragma once

// Main page "Reifenverwaltung": the summer and the winter tyres of the
// current vehicle, axle by axle for up to seven axles, with size, price and
// remarks per set, all in one REIFEN row per vehicle. From each axle's
// odometer reading at mounting and the vehicle's current reading the page
// shows the distance the tyres have run.

#include "vehicles/gui/Fahrzeugseite.h"

class QLabel;
class QWidget;

class ReifenSeite : public Fahrzeugseite {
    Q_OBJECT
public:
    explicit ReifenSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    void rechteAnwenden(const Arbeitsplatzrechte& rechte) override;

    bool aendernAktiv() const { return aendern_; }
    // "&Ändern" / "&Cancel".
    void aendernUmschalten();
    // "&Speichern".
    void speichern();
    // Recomputes the fourteen distance labels; false on an error (the labels
    // then keep what was set so far).
    bool ReifenLaufleistungAnzeigen();

private:
    QWidget* satzAufbauen(bool sommer);
    void bearbeitenBeenden();

    bool aendern_ = false;
    bool darfAendern_ = true;
    QToolButton* aendernKnopf_ = nullptr;
    QToolButton* speichernKnopf_ = nullptr;
    QWidget* panels_[2] = {};
    QLabel* laufleistung_[2][7] = {};
};
