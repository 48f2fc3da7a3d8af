#include "vehicles/gui/ReifenSeite.h"

#include <QTabWidget>
#include <QVBoxLayout>

ReifenSeite::ReifenSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetMainReifenverwaltung"),
                   &Arbeitsplatzrechte::ReifenSehen, parent) {
    auto* v = new QVBoxLayout(this);
    auto* reifen = new QTabWidget(this);
    reifen->setObjectName(QStringLiteral("PageCtrlReifen"));
    for (const auto& [name, titel] : {std::pair{"TabSheetSommerreifen", "Sommerreifen"},
                                      std::pair{"TabSheetWinterreifen", "Winterreifen"}}) {
        auto* seite = new QWidget;
        seite->setObjectName(QLatin1String(name));
        reifen->addTab(seite, QLatin1String(titel));
    }
    v->addWidget(reifen);
}
