#pragma once

// Page "Stammdaten" of the driver window: name, group, location, address,
// licence and fifteen free fields of the current driver.

#include "ui/Fensterseite.h"

#include <QHash>

class DBEdit;
class QLabel;

class FahrerStammdatenSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit FahrerStammdatenSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    void nameFokussieren();
    // The captions of the fields the list can be sorted by, by sort key
    // ("Name", "Gruppe", "Standort", "Freifeld1").
    const QHash<QString, QLabel*>& sortbeschriftungen() const { return sortbeschriftungen_; }

private:
    DBEdit* name_ = nullptr;
    QHash<QString, QLabel*> sortbeschriftungen_;
};
