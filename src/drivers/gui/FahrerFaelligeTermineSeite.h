#pragma once

// Page "Fällige Temine" of the driver window: the driver due dates falling
// due within the warning time, the driver of one of them, and the list's
// report.

#include "ui/Fensterseite.h"

#include <QDate>

#include <array>
#include <functional>

class DBGrid;
class QLabel;
class QLineEdit;

class FahrerFaelligeTermineSeite : public Fensterseite {
    Q_OBJECT
public:
    // terminnamen: the captions of the ten due dates as the driver window
    // shows them.
    FahrerFaelligeTermineSeite(const Fensterdienste& dienste,
                               std::function<std::array<QString, 10>()> terminnamen,
                               QWidget* parent = nullptr);

    // "&Termine prüfen": rebuilds the list of falling-due driver dates.
    void aufbauen();
    // The limit date of the last successful check; invalid before one.
    QDate stichtag() const { return stichtag_; }
    // The list's column titles, with the mark of the sort column.
    void beschriften();

private:
    // Makes the driver of the selected due date current in the driver list.
    void fahrerZeigen();
    void drucken(bool drucker);

    std::function<std::array<QString, 10>()> terminnamen_;
    QDate stichtag_;
    DBGrid* grid_ = nullptr;
    QLabel* ueberschrift_ = nullptr;
    QLineEdit* vorwarnzeit_ = nullptr;
};
