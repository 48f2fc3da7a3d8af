#pragma once

// Page "Termine/Fü.schein" of the driver window: the ten dated driver due
// dates with their remarks, and a calendar that copies the clicked day to
// the clipboard and into the date field last used.

#include "ui/Fensterseite.h"

#include <QPointer>

#include <array>

class DBDateEdit;
class QCalendarWidget;
class QLabel;

class FahrerTermineSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit FahrerTermineSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // The captions of the ten due dates, as the installation names them.
    std::array<QString, 10> terminnamen() const;
    void setTerminnamen(const std::array<QString, 10>& namen);

signals:
    // "Termin-/Feldbezeichnungen": the settings on the page of the driver
    // captions.
    void einstellungenGewuenscht(const QString& seite);

private:
    void kalenderGeklickt(const QDate& datum);

    QCalendarWidget* kalender_ = nullptr;
    std::array<DBDateEdit*, 10> terminfelder_{};
    std::array<QLabel*, 10> terminnamen_{};
    QPointer<DBDateEdit> letztesTerminfeld_;
};
