/*
 * Builds the leasing page in the constructor alone: a two-column grid of captions and input
 * fields, each field bound to a column of fahrzeuge(). The page keeps no pointers to its widgets,
 * which belong to it as Qt children.
 */
#include "vehicles/gui/LeasingSeite.h"

#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

LeasingSeite::LeasingSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fahrzeugseite(dienste, QStringLiteral("TabSheetLeasing"), nullptr, parent) {
    QVBoxLayout* v =
        layoutMitSpeichernKnopf(QStringLiteral("SpeedBtnLeasingSpeichern"),
                                QStringLiteral("Speichern Sie die Leasinginformationen"), 1520);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    int z = 0;
    // Counts z up only in the second addWidget, so caption and field share a row and the order of
    // the calls is the order on the page.
    auto zeile = [&](const QString& titel, const QString& labelName, QWidget* feldWidget) {
        QLabel* l = beschriftung(titel, labelName, this);
        beschriftungZuordnen(l, feldWidget);
        g->addWidget(l, z, 0, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(feldWidget, z++, 1);
    };
    // For i = 11 this gives DBEditFreifeld11 on column FREIFELD11; the five fields take rows 0 to
    // 4, the company row 5, the dates rows 6 and 7.
    for (int i = 11; i <= 15; ++i)
        zeile(QStringLiteral("Freifeld %1").arg(i), QStringLiteral("LblFreifeld%1").arg(i),
              feld(this, QStringLiteral("DBEditFreifeld%1").arg(i),
                   QStringLiteral("FREIFELD%1").arg(i)));
    auto* gesellschaft = new DBComboBox(true, this);
    gesellschaft->setObjectName(QStringLiteral("DBCmbBoxLeasinggesellschaft"));
    gesellschaft->binden(&fahrzeuge(), QStringLiteral("LEASINGGESELLSCHAFT"));
    nachschlagelisteBinden(gesellschaft, QStringLiteral("N_LEASINGGESELLSCHAFTEN"),
                           QStringLiteral("Leasinggesellschaft"));
    zeile(QStringLiteral("Leasinggesellsch."), QStringLiteral("LblLeasinggesellschaft"),
          gesellschaft);
    for (const auto& [titel, name, spalte] :
         {std::tuple{"Leasing/Beginn", "DBEditLeasingbeginn", "LEASING_BEGINN"},
          std::tuple{"Leasing/Ende", "DBEditLeasingende", "LEASING_ENDE"}}) {
        auto* datum = new DBDateEdit(this);
        datum->setObjectName(QLatin1String(name));
        datum->binden(&fahrzeuge(), QLatin1String(spalte));
        zeile(QLatin1String(titel), {}, datum);
    }
    // Column 2 holds no widget and takes the spare width, so the fields stay beside their
    // captions.
    g->setColumnStretch(2, 1);
    g->setColumnMinimumWidth(1, 260);
    v->addLayout(g);
    v->addStretch(1);
    feldnamenAnwenden();
}
