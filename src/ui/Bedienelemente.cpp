#include "ui/Bedienelemente.h"

#include <QLabel>
#include <QToolButton>

QLabel* beschriftung(const QString& text, const QString& objektname, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    if (!objektname.isEmpty())
        l->setObjectName(objektname);
    return l;
}

QToolButton* werkzeugknopf(const QString& objektname, const QString& text, const QString& hinweis,
                           QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objektname);
    b->setText(text);
    b->setToolTip(hinweis);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(false);
    return b;
}
