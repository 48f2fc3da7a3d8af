// The disposition window under a real window manager, with the program's
// own dialog service: its help box and its refusals belong to it, and it
// stays in front after each, not the main window.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "disposition/gui/Buchungsbefehle.h"
#include "disposition/gui/DispositionsFormular.h"
#include "disposition/gui/GanttDiagramm.h"
#include "support/Dispobuchung.h"
#include "support/gui/Einzelfenstertest.h"
#include "support/gui/Fenstermanager.h"
#include "ui/QtDialogdienst.h"

#include <QMainWindow>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using fenstermanager::imVordergrund;
using fenstermanager::titel;
using fenstermanager::wennOffen;

const QDateTime kJetzt(QDate(2030, 5, 10), QTime(9, 17, 45));

class DispositionWindowUnderWindowManager : public Einzelfenstertest<TDispositionsFormular> {
protected:
    void SetUp() override {
        if (!fenstermanager::vorhanden())
            GTEST_SKIP() << "needs the window manager run";
        Einzelfenstertest::SetUp();
    }
    // A booking of another workstation, which this one may not change.
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J', FAHRZEUG_AKTIV = 'J'"));
        testutil::buchungEinfuegen(h, "M-AA 1", DatumMitUhrzeit(QDate(2030, 5, 12), QTime(8, 0)),
                                   DatumMitUhrzeit(QDate(2030, 5, 14), QTime(12, 0)), "ANDERER",
                                   {});
    }
    void fensterOeffnen() override {
        haupt.setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2"));
        haupt.setGeometry(0, 0, 1000, 700);
        haupt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
        echt.emplace(Fensterdienste{*dm, echteDialoge, fortschritt, *layouts, *termine, &berichte});
        Buchungsbefehle::von(*echt).uhr = [] { return kJetzt; };
        fenster = std::make_unique<TDispositionsFormular>(*echt, &haupt);
        fenster->resize(900, 600);
        fenstermanager::zeigenUndAktivieren(*fenster);
        fenster->Aktivieren();
        QApplication::processEvents();
    }

    fenstermanager::Aufpasser aufpasser;
    QMainWindow haupt;
    QtDialogdienst echteDialoge{&haupt};
    std::optional<Fensterdienste> echt;
};

TEST_F(DispositionWindowUnderWindowManager, HelpAndRefusalsLeaveItInFront) {
    auto* chart = w<GanttDiagramm>("DispoChart");
    const auto balkenWaehlen = [&] {
        const auto& g = chart->grafik();
        ASSERT_FALSE(g.balken.isEmpty());
        const auto r = chart->ansicht().balkenRechteck(g.balken.first());
        ASSERT_TRUE(r);
        QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, r->center().toPoint());
        QApplication::processEvents();
    };
    struct Fall {
        const char* name;
        std::function<void()> handlung;
    };
    const Fall faelle[] = {
        {"help", [&] { w<QToolButton>("ToolBtnHilfe")->click(); }},
        // Another workstation's booking: change and delete are refused.
        {"change refused",
         [&] {
             balkenWaehlen();
             w<QToolButton>("ToolBtnDispositionAendern")->click();
         }},
        {"delete refused",
         [&] {
             balkenWaehlen();
             w<QToolButton>("ToolBtnDispositionLoeschen")->click();
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QPointer<QWidget> besitzer;
        wennOffen(&besitzer);
        f.handlung();
        EXPECT_EQ(besitzer.data(), fenster.get()) << titel(besitzer).toStdString();
        QWidget* vorne = imVordergrund(fenster.get());
        EXPECT_EQ(vorne, fenster.get()) << "in front: " << titel(vorne).toStdString();
        fenstermanager::zeigenUndAktivieren(*fenster);
    }
    EXPECT_EQ(fb::queryValue(dm->ZConMain(), "SELECT COUNT(*) FROM DISPOSITION").toInt(), 1);
}

} // namespace
