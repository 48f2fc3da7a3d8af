/*
 * Creates the QApplication before the first test and deletes it after the last.
 */
#include "support/gui/QtUmgebung.h"

#include "ui/Eingabeauswahl.h"

#include <QApplication>
#include <QStyleFactory>

void QtUmgebung::SetUp() {
    // Must be set before the QApplication exists; a platform already chosen, such as xcb, is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to these, so they must outlive it.
    static int argc = 1;
    static char name[] = "fuhrpark_fenstertest";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The windows select as the program's do.
    EingabeauswahlEinrichten(*app_);
}

void QtUmgebung::TearDown() {
    delete app_;
    app_ = nullptr;
}
