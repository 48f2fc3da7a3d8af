// The due-date window under a real window manager, with the program's own
// dialog service and report output: its questions, messages, appointment
// details and preview belong to it, and it stays in front after each.

#include "Terminfenstertest.h"
#include "reports/gui/QtBerichtsausgabe.h"
#include "support/gui/Fenstermanager.h"
#include "ui/QtDialogdienst.h"

#include <QMainWindow>

namespace {

using namespace termintest;
using fenstermanager::imVordergrund;
using fenstermanager::titel;
using fenstermanager::wennOffen;

class DueDateWindowUnderWindowManager : public TerminverwaltungsFormularTest {
protected:
    void SetUp() override {
        // The check comes before the base SetUp, since GTEST_SKIP returns at once and nothing is
        // then built for a run without a window manager.
        if (!fenstermanager::vorhanden())
            GTEST_SKIP() << "needs the window manager run";
        TerminverwaltungsFormularTest::SetUp();
    }
    void fensterOeffnen() override {
        haupt.setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2"));
        haupt.setGeometry(0, 0, 1000, 700);
        haupt.show();
        // The main window must really be on screen before the due-date window is opened on top of
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
        // Data, layouts and due dates still come from the base fixture; dialogs and preview are
        // replaced by the program's own.
        echt.emplace(Fensterdienste{*dm, echteDialoge, fortschritt, *layouts, *termine, &vorschau});
        fenster = std::make_unique<TTerminverwaltungsFormular>(*echt, &haupt);
        // A widget with a parent would otherwise be embedded in it; the flag makes it a window of
        // its own.
        fenster->setWindowFlag(Qt::Window);
        fenster->resize(900, 600);
        fenstermanager::zeigenUndAktivieren(*fenster);
        QApplication::processEvents();
    }

    fenstermanager::Aufpasser aufpasser;
    // Declared before the dialog service and the preview, which both receive its address.
    QMainWindow haupt;
    // Boxes fall back to the main window, as in the program.
    QtDialogdienst echteDialoge{&haupt};
    QtBerichtsausgabe vorschau{echteDialoge, &haupt};
    std::optional<Fensterdienste> echt;
};

TEST_F(DueDateWindowUnderWindowManager, ItsQuestionsDetailsAndPreviewLeaveItInFront) {
    struct Fall {
        const char* name;
        std::function<void()> handlung;
    };
    const Fall faelle[] = {
        {"advance the slot",
         [&] {
             zelle("B-ZZ 9", "TERMIN26");
             klick("ToolBtnEinzelterminFortschreiben");
         }},
        {"advance the vehicle", [&] { menue("AlleFahrzeugtermine1"); }},
        {"advance all", [&] { menue("AlleTermine1"); }},
        {"not a slot column",
         [&] {
             // INFO holds the vehicle's description and no slot, so there is nothing to advance.
             zelle("B-ZZ 9", "INFO");
             klick("ToolBtnEinzelterminFortschreiben");
         }},
        {"appointment details",
         [&] {
             zelle("K-MM 5", "TERMIN28");
             klick("ToolBtnTerminInfo");
         }},
        {"preview", [&] { klick("ToolBtnTermineVorschau"); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QPointer<QWidget> besitzer;
        // Arranged before the action, because a modal box keeps the action from returning until it
        // is closed.
        wennOffen(&besitzer);
        f.handlung();
        EXPECT_EQ(besitzer.data(), fenster.get()) << titel(besitzer).toStdString();
        QWidget* vorne = imVordergrund(fenster.get());
        EXPECT_EQ(vorne, fenster.get()) << "in front: " << titel(vorne).toStdString();
        // Restores the starting position, so that a window lost behind in one case doesn't make
        // the next one fail too.
        fenstermanager::zeigenUndAktivieren(*fenster);
    }
    // Every question was declined: nothing was advanced.
    EXPECT_EQ(slot("B-ZZ 9", 26), datum(heute.addDays(-20)));
}

} // namespace
