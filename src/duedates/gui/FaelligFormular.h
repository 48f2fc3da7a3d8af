#pragma once

// The list of what is due: every vehicle slot, leasing end and driver date
// that is due or soon due, in one list with the most urgent at the top. A
// vehicle slot is advanced here with "Erledigt"; a double click opens the
// vehicle or the driver.

#include "duedates/Faelligkeiten.h"
#include "ui/Fensterdienste.h"

#include <QMainWindow>

class QLabel;
class QTableWidget;
class QToolButton;

class TFaelligFormular : public QMainWindow {
    Q_OBJECT
public:
    explicit TFaelligFormular(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // Shows the window (not modal), brings it to the front and reads the list.
    void zeigen();
    // Reads the list anew.
    void aktualisieren();
    // Advances the selected vehicle slot after the question of the due-date
    // window; the list is read again afterwards.
    void Erledigt();
    // The selected item: the vehicle in the main window, or the driver.
    void Oeffnen();
    void FaelligDrucken(bool vorschau);

    const Faelligkeitsliste& liste() const { return liste_; }

signals:
    // A double click on a driver's date; the main window opens the driver.
    void fahrerGewaehlt(qint64 nummer, const QString& name);
    // A double click on a vehicle's item, after the vehicle list was moved
    // to it.
    void fahrzeugGewaehlt(const QString& kennzeichen);

protected:
    void showEvent(QShowEvent* e) override;

private:
    const Faelligkeit* markiert() const;
    void tabelleFuellen();

    Fensterdienste dienste_;
    Faelligkeitsliste liste_;
    QTableWidget* tabelle_ = nullptr;
    QLabel* anzahl_ = nullptr;
    QLabel* vorgaben_ = nullptr;
    QToolButton* erledigt_ = nullptr;
};
