/*
 * Holds a page's services and the one right that shows it; seitenrechteAnwenden asks each page
 * whether its tab is visible, then passes it the rights for its controls.
 */
#include "ui/Fensterseite.h"

#include <QTabWidget>

Fensterseite::Fensterseite(const Fensterdienste& dienste, const QString& objektname,
                           bool Arbeitsplatzrechte::*sichtrecht, QWidget* parent)
    : QWidget(parent), dienste_(dienste), sichtrecht_(sichtrecht) {
    setObjectName(objektname);
}

bool Fensterseite::darfSehen(const Arbeitsplatzrechte& rechte) const {
    return !sichtrecht_ || rechte.*sichtrecht_;
}

void Fensterseite::rechteAnwenden(const Arbeitsplatzrechte&) {}

void seitenrechteAnwenden(QTabWidget* tabs, const Arbeitsplatzrechte& rechte) {
    for (int i = 0; i < tabs->count(); ++i) {
        auto* seite = qobject_cast<Fensterseite*>(tabs->widget(i));
        // A tab that holds some other widget keeps its visibility.
        if (!seite)
            continue;
        tabs->setTabVisible(i, seite->darfSehen(rechte));
        seite->rechteAnwenden(rechte);
    }
}
