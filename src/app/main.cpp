// Program entry: configuration and databases first, then the windows.

#include "data/Verbindungen.h"
#include "vehicles/HauptFormular.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TEVANO Fuhrpark 2"));
    QApplication::setApplicationDisplayName(QStringLiteral("TEVANO Fuhrpark 2"));

    StartFehler fehler;
    auto db = VerbindungenHerstellen(Startorte{}, &fehler);
    if (!db) {
        // Start-up failures end the program after one error box.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("TEVANO Fuhrpark 2"), fehler.meldung,
                        QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.exec();
        return 1;
    }

    THauptFormular haupt(*db);
    haupt.showMaximized();
    return app.exec();
}
