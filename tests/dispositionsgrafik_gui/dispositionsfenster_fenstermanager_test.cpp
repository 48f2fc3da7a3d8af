// The disposition window under a real window manager, with the program's
// own dialog service: its help box and its refusals belong to it, and it
// stays in front after each, not the main window; it opens unfiltered over
// more bookings than a chart of old could take, without a box; opened
// from the main window's page it starts at the main window's vehicle and
// keeps it over the window manager's deactivation and activation.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "disposition/gui/Buchungsbefehle.h"
#include "disposition/gui/DispositionsFormular.h"
#include "disposition/gui/GanttDiagramm.h"
#include "shell/HauptFormular.h"
#include "support/Dispobuchung.h"
#include "support/gui/Einzelfenstertest.h"
#include "support/gui/Fenstermanager.h"
#include "support/gui/Hauptfenstertest.h"
#include "ui/QtDialogdienst.h"

#include <QMainWindow>
#include <QTabWidget>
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
        kastenUhr.setInterval(20);
        QObject::connect(&kastenUhr, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            kaesten << box->text();
            box->reject();
        });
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

    // Every box shown while kastenUhr runs (a suite starts it), answered at
    // once.
    QStringList kaesten;
    QTimer kastenUhr;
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

// More bookings than a chart of old could take: 120 vehicles with twenty
// bookings each in the month shown.
class DispositionWindowManyBookingsUnderWindowManager : public DispositionWindowUnderWindowManager {
protected:
    void vorbereiten() override {
        DispositionWindowUnderWindowManager::vorbereiten();
        fb::Connection& h = db.haupt();
        FB_OK(flotte::anlegen(h, flotte::nummeriert(120)));
        FB_OK(h.execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J', FAHRZEUG_AKTIV = 'J'"));
        FB_OK({
            fb::Transaction t(h);
            fb::Statement s(h, t,
                            "INSERT INTO DISPOSITION (KENNZEICHEN, DATUM_VON, UHRZEIT_VON, "
                            "DATUM_BIS, UHRZEIT_BIS, DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS, "
                            "BESITZER) VALUES (:K, :DV, :UV, :DB, :UB, :V, :B, 'ANDERER')");
            for (int f = 0; f < 120; ++f)
                for (int n = 0; n < 20; ++n) {
                    const QDateTime von = DatumMitUhrzeit(kJetzt.date(), QTime(0, 0))
                                              .addSecs(3600LL * (36 * n + f % 24));
                    const QDateTime bis = von.addSecs(3600LL * 5);
                    s.set("K", QStringLiteral("K-%1").arg(f, 3, 10, QLatin1Char('0')));
                    s.set("DV", von.date());
                    s.set("UV", von.time());
                    s.set("DB", bis.date());
                    s.set("UB", bis.time());
                    s.set("V", von);
                    s.set("B", bis);
                    s.execute();
                }
            t.commit();
        });
    }
    void fensterOeffnen() override {
        kastenUhr.start();
        DispositionWindowUnderWindowManager::fensterOeffnen();
    }
};

TEST_F(DispositionWindowManyBookingsUnderWindowManager, OpensUnfilteredWithoutABox) {
    // The window manager's own activation rebuilds once more.
    EXPECT_EQ(imVordergrund(fenster.get()), fenster.get());
    EXPECT_EQ(kaesten, QStringList());
    EXPECT_TRUE(fenster->isVisible());
    const Dispositionsgrafik& g = w<GanttDiagramm>("DispoChart")->grafik();
    EXPECT_EQ(g.balken.size(), 2401);
    EXPECT_EQ(g.zeilen(), 123);
    EXPECT_TRUE(fenster->windowTitle().contains(QStringLiteral("Alle Poolfahrzeuge sichtbar")))
        << fenster->windowTitle().toStdString();
    EXPECT_FALSE(fenster->windowTitle().contains(QStringLiteral("Filter aktiv")));
}

// The main window on forty vehicles, few rows at once in the disposition
// window, so that it can scroll to any vehicle.
class MainWindowDispositionUnderWindowManager : public Hauptfenstertest {
protected:
    void SetUp() override {
        if (!fenstermanager::vorhanden())
            GTEST_SKIP() << "needs the window manager run";
        Hauptfenstertest::SetUp();
    }
    void vorbereiten() override {
        FB_OK(flotte::anlegen(db.haupt(), flotte::nummeriert(40)));
        FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J', FAHRZEUG_AKTIV = 'J'"));
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET ANZAHL_SICHTBARER_FAHRZEUGE = 5"));
    }
    void fensterOeffnen() override {
        Hauptfenstertest::fensterOeffnen();
        Buchungsbefehle::von(*dienste).uhr = [] { return kJetzt; };
        fenstermanager::zeigenUndAktivieren(*fenster);
        w<QTabWidget>("PageCtrlMain")->setCurrentWidget(w<QWidget>("TabSheetMainDisposition"));
    }
    void fensterSchliessen() override {
        if (fenster)
            fenster->dispositionsfenster()->close();
        Hauptfenstertest::fensterSchliessen();
    }
    int ersteZeile(TDispositionsFormular* f) {
        return static_cast<int>(steuerelement<GanttDiagramm>(f, "DispoChart")->ersteZeile());
    }
    int zeileVon(TDispositionsFormular* f, const QString& kz) {
        return steuerelement<GanttDiagramm>(f, "DispoChart")->grafik().zeileVon(kz);
    }

    fenstermanager::Aufpasser aufpasser;
};

TEST_F(MainWindowDispositionUnderWindowManager, StartsAtTheMainWindowsVehicleOverActivations) {
    ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", "K-031"));
    QApplication::processEvents();
    auto* knopf = w<QToolButton>("SpeedBtnDispoFPSync");
    ASSERT_TRUE(knopf->isVisible() && knopf->isEnabled());
    QTest::mouseClick(knopf, Qt::LeftButton);
    TDispositionsFormular* f = fenster->dispositionsfenster();
    ASSERT_EQ(imVordergrund(f), f);
    const int zeile = zeileVon(f, "K-031");
    ASSERT_GT(zeile, 0);
    EXPECT_EQ(ersteZeile(f), zeile);
    // The main window in front and the disposition window back, at once
    // and after a while, as the window manager reports it.
    for (int pause : {0, 2500}) {
        SCOPED_TRACE(pause);
        fenstermanager::zeigenUndAktivieren(*fenster);
        QTest::qWait(pause);
        fenstermanager::zeigenUndAktivieren(*f);
        EXPECT_EQ(imVordergrund(f), f);
        EXPECT_EQ(ersteZeile(f), zeile);
    }
    EXPECT_EQ(dialoge.texte(), QStringList());
}

} // namespace
