#pragma once

// What every page of a window shares: its services, whether the workstation
// may see it, and applying the workstation's rights to its own controls.
// The window that holds the pages asks each one instead of knowing their
// controls.

#include "ui/Fensterdienste.h"

#include <QWidget>

class QTabWidget;

class Fensterseite : public QWidget {
    Q_OBJECT
public:
    // sichtrecht: the right that shows the page; nullptr: always shown.
    Fensterseite(const Fensterdienste& dienste, const QString& objektname,
                 bool Arbeitsplatzrechte::*sichtrecht = nullptr, QWidget* parent = nullptr);

    // False when the workstation may not see the page; its tab is hidden.
    virtual bool darfSehen(const Arbeitsplatzrechte& rechte) const;
    // Enables or disables what the rights allow on this page.
    virtual void rechteAnwenden(const Arbeitsplatzrechte& rechte);

protected:
    Fensterdienste dienste_;

private:
    bool Arbeitsplatzrechte::*sichtrecht_;
};

// Shows or hides every page of tabs by its own verdict and lets each apply
// its rights.
void seitenrechteAnwenden(QTabWidget* tabs, const Arbeitsplatzrechte& rechte);
