#pragma once

// Main page "Auswertung": the costs of the current vehicle in a year or a
// month (per cost type, fixed costs, cost per kilometre, kilometres,
// quantities and consumption, with a pie chart of the cost shares) and
// over its whole history (per cost type, and a bar per year of the value
// chosen for the chart). The figures come from FahrzeugauswertungBerechnen,
// the same as the command line's "fahrzeugkosten" shows.

#include "costs/Fahrzeugauswertung.h"
#include "ui/Fensterseite.h"

#include <optional>

class QButtonGroup;
class QChart;
class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;

class FahrzeugauswertungSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit FahrzeugauswertungSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // The period the lists and the radio group choose.
    Auswertungszeitraum zeitraum() const;
    GrafikWert grafikWert() const;
    // Evaluates the current vehicle again and shows it.
    void berechnen();
    // The last result shown; nothing without a vehicle or after an error.
    const std::optional<Fahrzeugauswertung>& auswertung() const { return auswertung_; }

    // The "Drucken" menu: report 7 (cost table), 8 (cost shares chart) or
    // 9 (cost history chart) of the current vehicle for the chosen period,
    // always to the preview. Errors are logged, not shown.
    void berichtDrucken(int art);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* kostentabelleAufbauen();
    QWidget* kennzahlenAufbauen();
    QWidget* grafikenAufbauen();
    void anzeigen();
    void leeren();
    void kostenanteileZeichnen();
    void kostenverlaufZeichnen();

    std::optional<Fahrzeugauswertung> auswertung_;
    QLabel* ueberschrift_ = nullptr;
    QButtonGroup* zeitraumGruppe_ = nullptr;
    QButtonGroup* wertGruppe_ = nullptr;
    QComboBox* jahr_ = nullptr;
    QComboBox* monat_ = nullptr;
    QLabel* namen_[kAnzahlKostenarten] = {};
    QLabel* zeitraumWerte_[kAnzahlKostenarten] = {};
    QLabel* gesamtWerte_[kAnzahlKostenarten] = {};
    QLabel* summeZeitraum_ = nullptr;
    QLabel* summeGesamt_ = nullptr;
    QLabel* fixkosten_ = nullptr;
    QLabel* varkosten_ = nullptr;
    QLabel* summeKosten_ = nullptr;
    QLabel* kostenProKm_ = nullptr;
    QLabel* kilometer_ = nullptr;
    QLabel* kmWarnung_ = nullptr;
    QLabel* benzin_ = nullptr;
    QLabel* diesel_ = nullptr;
    QLabel* elektro_ = nullptr;
    QLabel* literPro100_ = nullptr;
    QLabel* kwhPro100_ = nullptr;
    QChart* torte_ = nullptr;
    QChart* balken_ = nullptr;
    QChartView* torteAnsicht_ = nullptr;
    QChartView* balkenAnsicht_ = nullptr;
    QGroupBox* wertRahmen_ = nullptr;
};
