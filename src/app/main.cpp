// Program entry: the data module first, then the windows.

#include "app/Bildschirmfotos.h"
#include "assembly/Regeln.h"
#include "base/Fehlertexte.h"
#include "base/Logging.h"
#include "base/Programmversion.h"
#include "common/Beendigungssignale.h"
#include "common/Feldpositionen.h"
#include "data/DataModuleFuhrpark.h"
#include "duedates/Terminverwaltung.h"
#include "fb/Firebird.h"
#include "reports/gui/QtBerichtsausgabe.h"
#include "shell/HauptFormular.h"
#include "ui/Fensterdienste.h"
#include "ui/Fensterlage.h"
#include "ui/Handbuch.h"
#include "ui/Programmstart.h"
#include "ui/QtDialogdienst.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// The end of the program, however it comes (the main window closed, SIGTERM
// or SIGINT, the display gone), leaves no lock of the embedded engine behind
// and takes a few seconds at most.
constexpr int kEngineEndeMs = 3000;
constexpr auto kNotbremse = std::chrono::seconds(5);

std::atomic<int> beendigungssignal{0};

void engineBeenden() {
    static std::atomic<bool> beendet{false};
    if (beendet.exchange(true))
        return;
    if (!fb::shutdownEngine(kEngineEndeMs))
        std::fputs("Die Datenbank-Engine wurde nicht rechtzeitig beendet.\n", stderr);
}

// A signal ends the program at once and without questions: the engine
// closes every connection (rolling back what was not saved) and ends, then
// the process. The windows are not taken down one by one; closing the
// connections from the main thread while the engine shuts down can hang.
// Should the engine not finish in time, the process ends anyway.
void signalEmpfangen(int sig) {
    if (beendigungssignal.exchange(sig) != 0)
        std::_Exit(SignalExitcode(sig)); // a second signal: no more waiting
    std::thread([sig] {
        std::this_thread::sleep_for(kNotbremse);
        std::fputs("Das Programm wurde nicht rechtzeitig beendet.\n", stderr);
        std::_Exit(SignalExitcode(sig));
    }).detach();
    // Still waiting for the first database: nothing to roll back, and the
    // engine's shutdown would only wait for the silent server as well.
    if (fb::openAttachments() > 0)
        engineBeenden();
    std::_Exit(SignalExitcode(sig));
}

int programm(QApplication& app) {
    QtDialogdienst dialoge;
    TDataModuleFuhrpark dm(dialoge);
    RegelnAnhaengen(dm);
    const Startorte orte;
    dialoge.setProgrammverzeichnis(orte.programmverzeichnis);
    // The last folder chosen in a file or print dialog, per workstation.
    Dialogordner dialogordner(
        orte.oeffentlich.isEmpty()
            ? QString()
            : QDir(orte.oeffentlich).filePath(QStringLiteral("Tevano/Dialogordner.ini")));
    dialoge.setDialogordner(&dialogordner);
    // Report projects are addressed by file name: work in the program folder.
    QDir::setCurrent(orte.programmverzeichnis);
    // Start-up failures end the program after one error box.
    if (!DatenmodulStarten(dm, orte, dialoge))
        return 1;
    BeendigungssignaleBehaupten();

    Feldpositionen layouts(dm.ZQueryVar, dm.ZConPrv());
    Terminverwaltung termine(dialoge);
    try {
        termine.EinstellungenLaden(dm.ZConMain(), dm.ZConPrv());
    } catch (const fb::Error& e) {
        qCWarning(lcStart) << "Termineinstellungen nicht gelesen:" << e.text();
        dialoge.warnung(QStringLiteral("Die Einstellungen der Termine konnten nicht gelesen "
                                       "werden; es gelten die Vorgaben.\r") +
                        Datenbankfehlertext(e));
    }

    // The main window shows no progress bar of its own yet.
    KeinFortschritt fortschritt;
    QtBerichtsausgabe berichte(dialoge);
    berichte.setDialogordner(&dialogordner);
    const Fensterdienste dienste{dm, dialoge, fortschritt, layouts, termine, &berichte};
    // Every window opens on the screen, where it stood last on this
    // workstation; placed before the first window is made, and gone only
    // after the last.
    Fensterlagen fensterlagen(dm.ZConPrv());
    Fensterplatzierung platzierung(&fensterlagen);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &platzierung,
                     &Fensterplatzierung::alleMerken);
    THauptFormular haupt(dienste);
    dialoge.setElternfenster(&haupt);
    berichte.setElternfenster(&haupt);
    // F1 in any window opens the handbook at that window's chapter.
    HandbuchTaste f1(dialoge);
    app.installEventFilter(&f1);
    // Workstation settings applied at start: rights, the due-date check,
    // the caption of a local installation.
    haupt.RechteAnwenden();
    haupt.setTerminpruefungScharf(
        dm.ZTblSystemPrv.text(QStringLiteral("TERMINVERWALTUNG_SOFORT")) == QLatin1String("J"));
    haupt.setFaelligBeimStart(dm.ZTblSystemPrv.text(QStringLiteral("FAELLIG_BEIM_START")) ==
                              QLatin1String("J"));
    haupt.setWindowTitle(Hauptfenstertitel(dm.orte().modus));
    if (const auto fotos = BildschirmfotoZiel(QApplication::arguments()))
        return BildschirmfotoRundgang(*fotos, haupt, dienste);
    // Without a window manager "maximised" means nothing; fill the screen.
    if (QScreen* bildschirm = haupt.screen())
        haupt.setGeometry(bildschirm->availableGeometry());
    haupt.showMaximized();
    // A signal that came before the event loop runs ends it at once.
    if (beendigungssignal != 0)
        return SignalExitcode(beendigungssignal);
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    // Answered before anything needs a display or a database.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", qPrintable(Versionszeile(QStringLiteral("TEVANO Fuhrpark 2"))));
            return 0;
        }
    BeendigungssignaleAbfangen(signalEmpfangen);
    // When the display goes away Qt ends the process through exit().
    std::atexit(engineBeenden);
    int rc = 0;
    {
        QApplication app(argc, argv);
        ProgrammumgebungEinrichten(app);
        rc = programm(app);
    }
    engineBeenden();
    return beendigungssignal != 0 ? SignalExitcode(beendigungssignal) : rc;
}
