// The booking dialog and the free pool vehicles under a real window
// manager, with the program's own dialog service: the overlap message
// belongs to the booking dialog, the warnings to the free vehicles' window,
// and each stays in front afterwards, not the main window.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "disposition/gui/Buchungsbefehle.h"
#include "disposition/gui/DispoFFFormularNeu.h"
#include "disposition/gui/DispositionEingabeFormular.h"
#include "support/Dispobuchung.h"
#include "support/gui/Fenstermanager.h"
#include "support/gui/Fenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/QtDialogdienst.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

using fenstermanager::imVordergrund;
using fenstermanager::titel;
using fenstermanager::wennOffen;

QDateTime zeit(int tag, int stunde) {
    return QDateTime(QDate(2030, 5, tag), QTime(stunde, 0));
}

class BookingUnderWindowManager : public Fenstertest {
protected:
    void SetUp() override {
        if (!fenstermanager::vorhanden())
            GTEST_SKIP() << "needs the window manager run";
        Fenstertest::SetUp();
    }
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J', FAHRZEUG_AKTIV = 'J'"));
        testutil::buchungEinfuegen(h, "K-MM 5", zeit(10, 8), zeit(10, 12), "TESTPLATZ");
    }
    void fensterOeffnen() override {
        haupt.setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2"));
        haupt.setGeometry(0, 0, 1000, 700);
        haupt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
        echt.emplace(Fensterdienste{*dm, echteDialoge, fortschritt, *layouts, *termine, &berichte});
        // The booking commands take the services they first meet.
        Buchungsbefehle::von(*echt).uhr = [] { return zeit(10, 9); };
    }
    void fensterSchliessen() override { freie.reset(); }

    fenstermanager::Aufpasser aufpasser;
    QMainWindow haupt;
    QtDialogdienst echteDialoge{&haupt};
    std::optional<Fensterdienste> echt;
    std::unique_ptr<TDispoFFFormularNeu> freie;
};

TEST_F(BookingUnderWindowManager, TheOverlapMessageBelongsToTheBookingDialog) {
    QPointer<QWidget> besitzer;
    QWidget* vorne = nullptr;
    QWidget* buchung = nullptr;
    imModalenDialog<TDispositionEingabeFormular>(
        [&] {
            Buchungsbefehle::von(*echt).dispoNeu(&haupt, QDate(2030, 5, 10), QDate(2030, 5, 10));
        },
        [&](TDispositionEingabeFormular* d) {
            buchung = d;
            fenstermanager::warteBis([&] { return QApplication::activeWindow() == d; });
            steuerelement<QComboBox>(d, "CmbBoxKennzeichen")->setCurrentText("K-MM 5 [Polo]");
            steuerelement<QDateEdit>(d, "DateTimePckDatumVon")->setDate(QDate(2030, 5, 10));
            steuerelement<QTimeEdit>(d, "DateTimePckUhrzeitAnfang")->setTime(QTime(9, 0));
            steuerelement<QDateEdit>(d, "DateTimePckDatumBis")->setDate(QDate(2030, 5, 10));
            steuerelement<QTimeEdit>(d, "DateTimePckUhrzeitEnde")->setTime(QTime(10, 0));
            wennOffen(&besitzer);
            steuerelement<QAbstractButton>(d, "BitBtnOk")->click();
            vorne = imVordergrund(d);
            // "Abbrechen" leaves without the question Escape asks.
            steuerelement<QAbstractButton>(d, "BitBtnAbbruch")->click();
        });
    ASSERT_TRUE(buchung);
    EXPECT_EQ(besitzer.data(), buchung) << titel(besitzer).toStdString();
    EXPECT_EQ(vorne, buchung) << "in front: " << titel(vorne).toStdString();
    EXPECT_EQ(wert("SELECT COUNT(*) FROM DISPOSITION").toInt(), 1);
}

TEST_F(BookingUnderWindowManager, TheFreeVehiclesWarningsBelongToTheirWindow) {
    freie = std::make_unique<TDispoFFFormularNeu>(*echt, &haupt);
    freie->resize(900, 600);
    fenstermanager::zeigenUndAktivieren(*freie);
    auto* kalender = steuerelement<Tagesbereichskalender>(freie.get(), "DispoFFNeuMonthCalendar");
    struct Fall {
        const char* name;
        std::function<void()> handlung;
    };
    const Fall faelle[] = {
        {"period in the past",
         [&] {
             const QDate heute = QDate::currentDate();
             kalender->setBereich(heute.addDays(-10), heute.addDays(-8));
             freie->SteuerungInit(WelcheFahrzeuge::Frei);
         }},
        {"end not after the start",
         [&] {
             kalender->tagKlicken(QDate::currentDate().addDays(5), false);
             auto* uhrzeit = steuerelement<QCheckBox>(freie.get(), "ChkBoxUhrzeitAktiv");
             if (!uhrzeit->isChecked())
                 uhrzeit->click();
             steuerelement<QTimeEdit>(freie.get(), "DateTimePckUhrzeitEnde")
                 ->setTime(
                     steuerelement<QTimeEdit>(freie.get(), "DateTimePckUhrzeitAnfang")->time());
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QPointer<QWidget> besitzer;
        wennOffen(&besitzer);
        f.handlung();
        EXPECT_EQ(besitzer.data(), freie.get()) << titel(besitzer).toStdString();
        QWidget* vorne = imVordergrund(freie.get());
        EXPECT_EQ(vorne, freie.get()) << "in front: " << titel(vorne).toStdString();
        fenstermanager::zeigenUndAktivieren(*freie);
    }
}

} // namespace
