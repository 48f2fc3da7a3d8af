#include "ui/Eingabeauswahl.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

class Eingabeauswahl : public QObject {
public:
    explicit Eingabeauswahl(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("Eingabeauswahl"));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            // Before any filter of a window, which may swallow the key as a
            // character it does not take.
            if (static_cast<QKeyEvent*>(e)->matches(QKeySequence::SelectAll) && allesMarkieren(o))
                return true;
        } else if (e->type() == QEvent::FocusIn) {
            const Qt::FocusReason grund = static_cast<QFocusEvent*>(e)->reason();
            auto* w = qobject_cast<QWidget*>(o); // windows get focus events too
            if (w && istEingabe(w) &&
                (grund == Qt::TabFocusReason || grund == Qt::BacktabFocusReason)) {
                // After the control's own focus handling, which may place the
                // cursor or show its value anew.
                QPointer<QWidget> ziel(w);
                QTimer::singleShot(0, this, [ziel] {
                    if (ziel && ziel->hasFocus())
                        allesMarkieren(ziel);
                });
            }
        }
        return false;
    }

private:
    static bool istEingabe(QWidget* w) {
        auto* c = qobject_cast<QComboBox*>(w);
        return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
               (c && c->isEditable());
    }
    // Selects the whole text of an edit control; false for anything else.
    static bool allesMarkieren(QObject* o) {
        if (auto* s = qobject_cast<QAbstractSpinBox*>(o)) {
            s->selectAll();
            return true;
        }
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            if (!c->isEditable() || !c->lineEdit())
                return false;
            c->lineEdit()->selectAll();
            return true;
        }
        if (auto* le = qobject_cast<QLineEdit*>(o)) {
            // The line edit inside a spin box gets the spin box's keys.
            if (auto* s = qobject_cast<QAbstractSpinBox*>(le->parent())) {
                s->selectAll();
                return true;
            }
            le->selectAll();
            return true;
        }
        return false;
    }
};

} // namespace

void EingabeauswahlEinrichten(QApplication& app) {
    if (app.findChild<Eingabeauswahl*>(QStringLiteral("Eingabeauswahl"),
                                       Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new Eingabeauswahl(&app));
}
