#pragma once

// Helpers for window tests under a real window manager: the suites whose
// name contains "WindowManager" run on a private X display with openbox
// (tests/CMakeLists.txt, scripts/fenstermanager.sh); offscreen they skip.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace fenstermanager {

// True in the window manager run; a test skips itself otherwise.
inline bool vorhanden() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Runs the event loop until bedingung holds or ms have passed.
inline bool warteBis(const std::function<bool()>& bedingung, int ms = 3000) {
    QElapsedTimer uhr;
    uhr.start();
    while (!bedingung() && uhr.elapsed() < ms)
        QTest::qWait(20);
    return bedingung();
}

inline QString titel(const QWidget* w) {
    return w ? w->windowTitle() : QStringLiteral("(keins)");
}

// Shows the window and brings it to the front, as a click into it would.
inline void zeigenUndAktivieren(QWidget& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    w.raise();
    ASSERT_TRUE(warteBis([&] { return QApplication::activeWindow() == &w; }))
        << "not activated: " << titel(&w).toStdString();
}

// The active window once the window manager has settled, given that it
// should become erwartet.
inline QWidget* imVordergrund(QWidget* erwartet) {
    warteBis([&] { return QApplication::activeWindow() == erwartet; });
    // The window manager may hand the focus on a moment later.
    QTest::qWait(200);
    return QApplication::activeWindow();
}

// Acts on the next modal dialog once it is open: records the window it
// belongs to (*besitzer) and closes it as the user would, by its escape
// button or by cancelling.
inline void wennOffen(QPointer<QWidget>* besitzer) {
    auto* uhr = new QTimer;
    uhr->setInterval(20);
    QObject::connect(uhr, &QTimer::timeout, [uhr, besitzer] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d || !d->isVisible())
            return;
        uhr->stop();
        uhr->deleteLater();
        *besitzer = d->parentWidget() ? d->parentWidget()->window() : nullptr;
        // A moment for the window manager to map and focus the box.
        QTest::qWait(150);
        if (auto* box = qobject_cast<QMessageBox*>(d); box && box->escapeButton())
            box->escapeButton()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(d))
            dialog->reject();
        else
            d->close();
    });
    uhr->start();
}

// Closes a modal box that nobody answers within a few seconds and fails the
// test, so that a box a test did not expect ends the test instead of
// waiting for ever. One per test, alive while the windows are.
class Aufpasser {
public:
    Aufpasser() {
        uhr_.setInterval(250);
        QObject::connect(&uhr_, &QTimer::timeout, [this] {
            QWidget* d = QApplication::activeModalWidget();
            if (d != offen_) {
                offen_ = d;
                seit_.start();
                return;
            }
            if (!d || seit_.elapsed() < 4000)
                return;
            ADD_FAILURE() << "unanswered box: " << titel(d).toStdString() << " "
                          << d->metaObject()->className();
            if (auto* dialog = qobject_cast<QDialog*>(d))
                dialog->reject();
            else
                d->close();
        });
        uhr_.start();
    }

private:
    QTimer uhr_;
    QPointer<QWidget> offen_;
    QElapsedTimer seit_;
};

} // namespace fenstermanager
