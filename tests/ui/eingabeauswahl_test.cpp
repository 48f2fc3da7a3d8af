// Selecting the whole text of an edit control: Ctrl+A and focus by Tab in a
// line edit, a data-bound field, a field whose window filters its keys (as
// the due-date slots do), number fields and an editable drop-down; the next
// keystrokes replace the value.

#include "ui/DBWidgets.h"
#include "ui/Eingabeauswahl.h"

#include "UiTestbasis.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

namespace {

// Lets digits through only, as the due-date page does with its slots.
class NurZiffern : public QObject {
protected:
    // Returning true swallows the key press before the field sees it. Modifiers are not looked at,
    // so a Ctrl+A that carries text is swallowed as well, and selecting must not depend on the
    // field's own key handling.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        const QString t = static_cast<QKeyEvent*>(e)->text();
        // Keys without text, such as the arrows, pass; testing for that first also keeps at(0) off
        // an empty string. Backspace and Tab carry control characters as text and need their
        // exceptions.
        return !t.isEmpty() && !t.at(0).isDigit() &&
               static_cast<QKeyEvent*>(e)->key() != Qt::Key_Backspace &&
               static_cast<QKeyEvent*>(e)->key() != Qt::Key_Tab;
    }
};

class EingabeauswahlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Called for every test on the same application object, so it has to bear being repeated.
        EingabeauswahlEinrichten(*qApp);
        fahrzeuge(2);
        ds = liste();
        FB_OK(ds->oeffnen());
        auto* v = new QVBoxLayout(&form);
        davor = new QLineEdit(QStringLiteral("davor"), &form);
        zeile = new QLineEdit(QStringLiteral("0125000"), &form);
        gebunden = new DBEdit(&form);
        gebunden->binden(ds.get(), "KMSTAND");
        slotfeld = new DBEdit(&form);
        slotfeld->binden(ds.get(), "INFO");
        slotfeld->installEventFilter(&filter);
        ganzzahl = new QSpinBox(&form);
        // The range comes before the value: a spin box starts with a maximum of 99 and would cut
        // 125000 down to it.
        ganzzahl->setRange(0, 999999);
        ganzzahl->setValue(125000);
        kommazahl = new QDoubleSpinBox(&form);
        kommazahl->setRange(0, 99999);
        kommazahl->setValue(1250.5);
        auswahl = new QComboBox(&form);
        auswahl->setEditable(true);
        auswahl->setEditText(QStringLiteral("Berlin"));
        // Tab follows the order in which the controls were created, not the layout. Both run from
        // davor to auswahl here, and the Tab test relies on that.
        for (QWidget* w : std::initializer_list<QWidget*>{davor, zeile, gebunden, slotfeld,
                                                          ganzzahl, kommazahl, auswahl})
            v->addWidget(w);
        ASSERT_NO_FATAL_FAILURE(zeigen());
    }
    // Closes the dataset while the controls bound to it still exist. They belong to the form in
    // the base class, which is destroyed after ds.
    void TearDown() override { ds->schliessen(); }

    // The text the user sees in the control.
    static QString text(QWidget* w) {
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            return s->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        // Whatever is neither a spin box nor a drop-down must be a QLineEdit, as the cast is
        // unchecked.
        return static_cast<QLineEdit*>(w)->text();
    }
    // Finds the line edit that holds the text: the control itself, the one a drop-down hands out,
    // or the child inside a spin box.
    static bool allesMarkiert(QWidget* w) {
        QLineEdit* le = qobject_cast<QLineEdit*>(w);
        if (auto* c = qobject_cast<QComboBox*>(w))
            le = c->lineEdit();
        else if (!le)
            le = w->findChild<QLineEdit*>();
        // An empty text does not count as selected, since comparing two empty strings would
        // otherwise succeed without any selection.
        return le && !le->text().isEmpty() && le->selectedText() == le->text();
    }

    std::unique_ptr<Dataset> ds;
    NurZiffern filter;
    QLineEdit* davor = nullptr;
    QLineEdit* zeile = nullptr;
    DBEdit* gebunden = nullptr;
    DBEdit* slotfeld = nullptr;
    QSpinBox* ganzzahl = nullptr;
    QDoubleSpinBox* kommazahl = nullptr;
    QComboBox* auswahl = nullptr;
};

TEST_F(EingabeauswahlTest, CtrlASelectsTheWholeTextAndTypingReplacesIt) {
    struct Fall {
        const char* name;
        QWidget* feld;
        const char* getippt;
        const char* danach;
    };
    // The decimal field shows "7" as typed, because a spin box adds its decimals only when the
    // entry is finished.
    const Fall faelle[] = {
        {"line edit", zeile, "120000", "120000"},
        {"data-bound field", gebunden, "120000", "120000"},
        {"field with a key filter", slotfeld, "120000", "120000"},
        {"whole number", ganzzahl, "120000", "120000"},
        {"decimal number", kommazahl, "7", "7"},
        {"editable drop-down", auswahl, "Hamburg", "Hamburg"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_NO_FATAL_FAILURE(fokus(f.feld));
        // The cursor somewhere inside, nothing selected.
        QTest::keyClick(f.feld, Qt::Key_End);
        QTest::keyClick(f.feld, Qt::Key_Left);
        // Makes sure that the selection checked next comes from Ctrl+A and not from receiving the
        // focus.
        ASSERT_FALSE(allesMarkiert(f.feld));
        QTest::keyClick(f.feld, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(allesMarkiert(f.feld)) << text(f.feld).toStdString();
        // Without a selection the digits would go in at the cursor: "0125000" would become
        // "0125001200000" instead of "120000".
        QTest::keyClicks(f.feld, QLatin1String(f.getippt));
        EXPECT_EQ(text(f.feld), QLatin1String(f.danach));
    }
}

TEST_F(EingabeauswahlTest, TabAndShiftTabSelectTheWholeTextOfTheNextField) {
    QWidget* reihe[] = {zeile, gebunden, slotfeld, ganzzahl, kommazahl, auswahl};
    ASSERT_NO_FATAL_FAILURE(fokus(davor));
    for (QWidget* w : reihe) {
        SCOPED_TRACE(w->metaObject()->className());
        // Sent to whichever control has the focus now, so each round starts where the last one
        // ended. The first Tab leaves davor for zeile.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
        EXPECT_TRUE(allesMarkiert(w)) << text(w).toStdString();
    }
    // Backwards into the slot field, which filters its keys: typing replaces.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Three steps back from the drop-down: kommazahl, ganzzahl, slotfeld.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QApplication::processEvents();
    ASSERT_TRUE(slotfeld->hasFocus());
    EXPECT_TRUE(allesMarkiert(slotfeld));
    QTest::keyClicks(slotfeld, "42");
    EXPECT_EQ(slotfeld->text(), "42");
    // A click keeps the cursor where the user put it.
    QTest::mouseClick(zeile, Qt::LeftButton, Qt::NoModifier, QPoint(4, zeile->height() / 2));
    QApplication::processEvents();
    EXPECT_TRUE(zeile->hasFocus());
    // Focus gained with the mouse must not select the text, or the next key would wipe out the
    // value the user only wanted to correct.
    EXPECT_FALSE(zeile->hasSelectedText());
}

} // namespace
