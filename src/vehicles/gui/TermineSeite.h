#pragma once

// Sub-page "Termine" of the vehicle: the 50 due-date slots (1 to 25
// odometer readings, 26 to 50 dates) and a calendar that writes a date into
// the date slot the user clicked into last.

#include "vehicles/gui/Fahrzeugseite.h"

#include <QPointer>

#include <array>

class DBEdit;
class QCalendarWidget;
class QLabel;

class TermineSeite : public Fahrzeugseite {
    Q_OBJECT
public:
    explicit TermineSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    void rechteAnwenden(const Arbeitsplatzrechte& rechte) override;
    // The forecast day beside each odometer slot of the current vehicle.
    void prognosenAnzeigen();

signals:
    // "Termine prüfen": the window runs the check it also offers in its menu.
    void terminePruefen();
    // "Terminvorgaben", "Terminbezeichnungen": the settings on that page.
    void einstellungenGewuenscht(const QString& seite);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void slotsEinrichten();
    void kalenderDoppelklick();

    std::array<DBEdit*, 50> felder_{};
    std::array<QLabel*, 50> labels_{};
    std::array<QLabel*, 25> prognosen_{};
    QCalendarWidget* kalender_ = nullptr;
    QPointer<QWidget> letztesTerminfeld_;
};
