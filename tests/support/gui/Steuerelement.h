#pragma once

// Window tests reach controls by their documented objectName, never through
// members of the window.

#include <QApplication>
#include <QObject>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// The one child of fenster of type T named name. No match or more than one
// fails the test and ends it with an exception, so nothing runs on a wrong
// control.
template <typename T> T* steuerelement(QObject* fenster, const QString& name) {
    const QList<T*> treffer = fenster->findChildren<T*>(name);
    if (treffer.size() != 1) {
        const std::string text = "control " + name.toStdString() + " of type " +
                                 T::staticMetaObject.className() + ": " +
                                 std::to_string(treffer.size()) + " matches, expected one";
        ADD_FAILURE() << text;
        throw std::runtime_error(text);
    }
    return treffer.first();
}

// Runs ausloesen, which must open a modal dialog of type D; handlung acts in
// that dialog and must close it. A dialog that does not open, or stays open,
// fails the test (and is closed).
template <typename D>
void imModalenDialog(const std::function<void()>& ausloesen,
                     const std::function<void(D*)>& handlung) {
    bool gelaufen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no " << D::staticMetaObject.className() << " opened";
            return;
        }
        gelaufen = true;
        handlung(d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            d->reject();
        }
    });
    ausloesen();
    EXPECT_TRUE(gelaufen);
}
