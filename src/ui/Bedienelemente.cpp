#include "ui/Bedienelemente.h"

#include <QLabel>
#include <QLineEdit>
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

int feldbreite(const QLineEdit* feld, const QString& muster) {
    // A line edit's size hint is 17 "x" plus everything around the text; the
    // difference is what the text does not get.
    const QFontMetrics fm = feld->fontMetrics();
    const int rand = feld->sizeHint().width() - fm.horizontalAdvance(QLatin1Char('x')) * 17;
    return fm.horizontalAdvance(muster) + rand + 1; // + 1: the cursor after the text
}

void mindestbreiteFuer(QLineEdit* feld, const QString& muster) {
    feld->setMinimumWidth(feldbreite(feld, muster));
}

QLabel* fetteBeschriftung(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
