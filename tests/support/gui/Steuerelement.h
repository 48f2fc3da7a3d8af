#pragma once

// Window tests reach controls by their documented objectName, never through
// members of the window.

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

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
