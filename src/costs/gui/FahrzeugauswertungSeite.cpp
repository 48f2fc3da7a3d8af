#include "costs/gui/FahrzeugauswertungSeite.h"

#include "base/Format.h"
#include "ui/Bedienelemente.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>

FahrzeugauswertungSeite::FahrzeugauswertungSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetMainAuswertung"),
                   &Arbeitsplatzrechte::VarKostenSehen, parent) {
    auto* h = new QHBoxLayout(this);
    auto* jahr = new QComboBox(this);
    jahr->setObjectName(QStringLiteral("CmbBoxFahrzeugauswertungJahr"));
    for (int j = 2000; j <= 2030; ++j)
        jahr->addItem(QString::number(j));
    auto* monat = new QComboBox(this);
    monat->setObjectName(QStringLiteral("CmbBoxFahrzeugauswertungMonat"));
    for (int m = 1; m <= 12; ++m)
        monat->addItem(Monatsname(m));
    const QDate heute = QDate::currentDate();
    jahr->setCurrentIndex(jahr->findText(QString::number(heute.year())));
    monat->setCurrentIndex(heute.month() - 1);
    h->addWidget(beschriftung(QStringLiteral("Jahr:"), {}, this));
    h->addWidget(jahr);
    h->addWidget(beschriftung(QStringLiteral("Monat:"), {}, this));
    h->addWidget(monat);
    h->addStretch(1);
    h->setAlignment(Qt::AlignTop);
}
