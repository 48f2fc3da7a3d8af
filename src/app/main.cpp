// Program entry: the data module first, then the windows.

#include "common/Feldpositionen.h"
#include "data/DataModuleFuhrpark.h"
#include "duedates/Terminverwaltung.h"
#include "ui/Fensterdienste.h"
#include "ui/QtDialogdienst.h"
#include "vehicles/gui/HauptFormular.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QScreen>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TEVANO Fuhrpark 2"));
    QApplication::setApplicationDisplayName(QStringLiteral("TEVANO Fuhrpark 2"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // German calendars, month names and numbers whatever the machine says.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QtDialogdienst dialoge;
    TDataModuleFuhrpark dm(dialoge);
    const Startorte orte;
    dialoge.setProgrammverzeichnis(orte.programmverzeichnis);
    // Report projects are addressed by file name: work in the program folder.
    QDir::setCurrent(orte.programmverzeichnis);
    StartFehler fehler;
    if (!dm.DataModuleCreate(orte, &fehler)) {
        // Start-up failures end the program after one error box.
        dialoge.fehler(fehler.meldung);
        return 1;
    }

    Feldpositionen layouts(dm.ZQueryVar, dm.ZConPrv());
    Terminverwaltung termine(dialoge);
    try {
        termine.EinstellungenLaden(dm.ZConMain(), dm.ZConPrv());
    } catch (const fb::Error&) {
    }

    // The main window shows no progress bar of its own yet.
    KeinFortschritt fortschritt;
    const Fensterdienste dienste{dm, dialoge, fortschritt, layouts, termine};
    THauptFormular haupt(dienste);
    dialoge.setElternfenster(&haupt);
    // Workstation settings applied at start: rights, the due-date check,
    // the caption of a local installation.
    haupt.RechteAnwenden();
    haupt.setTerminpruefungScharf(
        dm.ZTblSystemPrv.text(QStringLiteral("TERMINVERWALTUNG_SOFORT")) == QLatin1String("J"));
    if (dm.orte().modus != Verbindungsmodus::Server)
        haupt.setWindowTitle(haupt.windowTitle() + QStringLiteral(" (Lokal) "));
    // Without a window manager "maximised" means nothing; fill the screen.
    if (QScreen* bildschirm = haupt.screen())
        haupt.setGeometry(bildschirm->availableGeometry());
    haupt.showMaximized();
    return app.exec();
}
