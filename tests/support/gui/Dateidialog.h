#pragma once

// Answering a Qt file dialog in a window test as the user does.

#include "support/gui/Steuerelement.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

// Types pfad into the dialog's name field and accepts. selectFile() is not
// enough: Qt leaves the name field alone while it has the focus, which
// depends on what earlier tests left active, and the dialog then refuses
// the empty choice and stays open.
inline void dateiWaehlen(QFileDialog* d, const QString& pfad) {
    d->setDirectory(QFileInfo(pfad).absolutePath());
    steuerelement<QLineEdit>(d, QStringLiteral("fileNameEdit"))
        ->setText(QFileInfo(pfad).fileName());
    static_cast<QDialog*>(d)->accept(); // the file dialog checks the name
}
