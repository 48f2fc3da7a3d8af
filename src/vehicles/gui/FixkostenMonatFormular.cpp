/*
 * Asks for a month from 1 to 12 and combines it with the year of a given date into the date until
 * which a fixed-cost sum is valid. A call presets the month, centres the dialog on the parent's
 * window, waits for it to close and then reads the list, without looking at the result of exec().
 */
#include "vehicles/gui/FixkostenMonatFormular.h"

#include "costs/Fixkosten.h"
#include "ui/Bedienelemente.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFixkostenMonatFormular::TFixkostenMonatFormular(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FixkostenMonatFormular"));
    setWindowTitle(QStringLiteral("Fixkostensumme gültig bis Monat"));
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    h->addWidget(beschriftung(QStringLiteral("Monat/Gültig Bis"),
                              QStringLiteral("LblMonatGueltigBis"), this));
    monate_ = new QComboBox(this);
    monate_->setObjectName(QStringLiteral("CmbBoxMonatGueltigBis"));
    for (int m = 1; m <= 12; ++m)
        monate_->addItem(QString::number(m));
    // List positions start at 0 and months at 1: March stands at index 2, and gewaehlterMonat()
    // adds the one back.
    monate_->setCurrentIndex(QDate::currentDate().month() - 1);
    h->addWidget(monate_);
    auto* ok =
        werkzeugknopf(QStringLiteral("SpeedBtnMonatGueltigBisSchliessen"), QStringLiteral("Ok"),
                      QStringLiteral("Wählen oder bestätigen Sie den Monat"), this);
    h->addWidget(ok);
    v->addLayout(h);
    connect(ok, &QToolButton::clicked, this, &QDialog::accept);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

int TFixkostenMonatFormular::gewaehlterMonat() const {
    return monate_->currentIndex() + 1;
}

QDate TFixkostenMonatFormular::FixkostenMonatAbfragen(const QDate& datum) {
    monate_->setCurrentIndex(datum.month() - 1);
    if (QWidget* fenster = parentWidget() ? parentWidget()->window() : nullptr) {
        // The size must be settled before half of it is subtracted from the centre. Without a
        // parent the position is left to Qt.
        adjustSize();
        const QPoint mitte = fenster->mapToGlobal(fenster->rect().center());
        move(mitte - QPoint(width() / 2, height() / 2));
    }
    exec(); // closing by the close box accepts the shown month as well
    return FixkostenGueltigBis(datum, gewaehlterMonat());
}
