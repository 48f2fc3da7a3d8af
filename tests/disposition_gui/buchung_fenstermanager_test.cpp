// The booking dialog and the free pool vehicles under a real window
// manager, with the program's own dialog service: the overlap message
// belongs to the booking dialog, the warnings to the free vehicles' window,
// and each stays in front afterwards, not the main window. The booking
// dialog, focused by the window manager, takes typed dates and times, asks
// on Escape only when something was entered, and keeps its buttons in place
// on the screen in every mode.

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
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

using fenstermanager::imVordergrund;
using fenstermanager::titel;
using fenstermanager::wennOffen;

// Full hours in May 2030. The stored booking and the clock given to the booking commands both use
// it, so they keep the same distance from each other on whatever day the test runs.
QDateTime zeit(int tag, int stunde) {
    return QDateTime(QDate(2030, 5, tag), QTime(stunde, 0));
}

class BookingUnderWindowManager : public Fenstertest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once. The base class's SetUp must come after it, so
        // that no database or window is set up in a run that has no window manager.
        if (!fenstermanager::vorhanden())
            GTEST_SKIP() << "needs the window manager run";
        Fenstertest::SetUp();
    }
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE STAMMDATEN SET POOLFAHRZEUG = 'J', FAHRZEUG_AKTIV = 'J'"));
        // The one booking in the table, 08:00 to 12:00 on K-MM 5. The tests count on it: a result
        // of 1 for COUNT(*) at their end means that nothing was written.
        testutil::buchungEinfuegen(h, "K-MM 5", zeit(10, 8), zeit(10, 12), "TESTPLATZ");
    }
    void fensterOeffnen() override {
        haupt.setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2"));
        haupt.setGeometry(0, 0, 1000, 700);
        haupt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
        // Filled here and not in the constructor, because the services it bundles come from the
        // base class and must exist by then. Everything that calls Buchungsbefehle::von(*echt) has
        // to run after this line.
        echt.emplace(Fensterdienste{*dm, echteDialoge, fortschritt, *layouts, *termine, &berichte});
        // The booking commands take the services they first meet.
        Buchungsbefehle::von(*echt).uhr = [] { return zeit(10, 9); };
    }
    void fensterSchliessen() override { freie.reset(); }

    Buchungsbefehle& befehle() { return Buchungsbefehle::von(*echt); }
    // The vehicle list on the vehicle, its booking list on the booking that
    // starts at von.
    void buchungWaehlen(const QString& kz, const QDateTime& von) {
        // A fatal assertion leaves this helper but not the test that called it. The test then goes
        // on with whatever booking is current, so the first failure reported is the one to look
        // at.
        ASSERT_TRUE(ZeileWaehlen(dm->ZQueryStammdaten, "KENNZEICHEN", kz)) << kz.toStdString();
        dm->ZQueryDisposition.aktualisieren();
        Dataset& liste = dm->ZQueryDisposition;
        // The loop below runs to geholteZeilen, the rows fetched so far. Without fetching them all
        // first, a booking further down would be reported as missing.
        liste.allesHolen();
        const int datum = liste.feldIndex("DATUM_VON"), uhrzeit = liste.feldIndex("UHRZEIT_VON");
        for (int i = 0; i < liste.geholteZeilen(); ++i)
            if (liste.wertIn(i, datum).toDate() == von.date() &&
                liste.wertIn(i, uhrzeit).toTime() == von.time()) {
                liste.geheZu(i);
                return;
            }
        FAIL() << "no booking from " << von.toString().toStdString();
    }
    // Runs befehl, waits until the window manager has put the booking
    // dialog in front, and lets handlung act in it; handlung closes it.
    void imAktivenDialog(const std::function<void()>& befehl,
                         const std::function<void(TDispositionEingabeFormular*)>& handlung) {
        imModalenDialog<TDispositionEingabeFormular>(befehl, [&](TDispositionEingabeFormular* d) {
            // The window manager activates the dialog some time after it is shown, and keys sent
            // before that would go elsewhere. This is an EXPECT so that handlung still runs after
            // a timeout: it has to close the dialog, or the modal call would not return.
            EXPECT_TRUE(fenstermanager::warteBis([&] { return QApplication::activeWindow() == d; }))
                << "in front: " << titel(QApplication::activeWindow()).toStdString();
            handlung(d);
        });
    }

    fenstermanager::Aufpasser aufpasser;
    // The order of these members matters. echteDialoge takes the address of haupt and so stands
    // after it. freie is a child of haupt and uses echt; being last, it is destroyed first, before
    // its parent could delete it too.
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
            // The result is not checked here. If the dialog does not come to the front, the
            // comparison of vorne with buchung at the end of the test reports it.
            fenstermanager::warteBis([&] { return QApplication::activeWindow() == d; });
            steuerelement<QComboBox>(d, "CmbBoxKennzeichen")->setCurrentText("K-MM 5 [Polo]");
            steuerelement<QDateEdit>(d, "DateTimePckDatumVon")->setDate(QDate(2030, 5, 10));
            // 09:00 to 10:00 lies inside the stored booking from 08:00 to 12:00, so OK must be
            // refused with the overlap message.
            steuerelement<QTimeEdit>(d, "DateTimePckUhrzeitAnfang")->setTime(QTime(9, 0));
            steuerelement<QDateEdit>(d, "DateTimePckDatumBis")->setDate(QDate(2030, 5, 10));
            steuerelement<QTimeEdit>(d, "DateTimePckUhrzeitEnde")->setTime(QTime(10, 0));
            // Has to be armed before the click, because the click itself brings up the message
            // whose owner is to be recorded.
            wennOffen(&besitzer);
            steuerelement<QAbstractButton>(d, "BitBtnOk")->click();
            vorne = imVordergrund(d);
            // "Abbrechen" leaves without the question Escape asks.
            steuerelement<QAbstractButton>(d, "BitBtnAbbruch")->click();
        });
    // The lambda filled these pointers while the dialog was open. The assertion makes sure that it
    // ran at all, since otherwise the comparisons below would compare null with null and pass.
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
             // Counted from the machine's own date: ten to eight days ago is over whenever the
             // test runs, and the other case's day, five days ahead, is not.
             const QDate heute = QDate::currentDate();
             kalender->setBereich(heute.addDays(-10), heute.addDays(-8));
             freie->SteuerungInit(WelcheFahrzeuge::Frei);
         }},
        {"end not after the start",
         [&] {
             kalender->tagKlicken(QDate::currentDate().addDays(5), false);
             // click toggles the box, so it is clicked only when it is not checked yet. Setting
             // the end time to the start time then gives a period of no length, which is not
             // accepted.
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
        // Armed anew for each case and before the action, since the action is what brings up the
        // warning.
        wennOffen(&besitzer);
        f.handlung();
        EXPECT_EQ(besitzer.data(), freie.get()) << titel(besitzer).toStdString();
        QWidget* vorne = imVordergrund(freie.get());
        EXPECT_EQ(vorne, freie.get()) << "in front: " << titel(vorne).toStdString();
        // Puts the window in front again, so that a case that lost the foreground does not make
        // the next one fail too.
        fenstermanager::zeigenUndAktivieren(*freie);
    }
}

// A click into the field where a user would click, then the text typed to
// whatever has the keyboard focus then.
void eintippen(QDateTimeEdit* feld, const QString& text, int x = 4) {
    auto* zeile = feld->findChild<QLineEdit*>();
    ASSERT_TRUE(zeile);
    // The position decides which part of the field is edited. The default, 4 pixels from the left,
    // hits the first part, which is the day or the hour; a larger x reaches the parts further
    // right.
    QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(x, zeile->height() / 2));
    QWidget* fokus = QApplication::focusWidget();
    // Either the picker or its inner edit may hold the focus. Any other widget would take the
    // keys, and the test would then check a field in which nothing was typed.
    ASSERT_TRUE(fokus == feld || fokus == zeile)
        << "focus: " << (fokus ? fokus->objectName().toStdString() : std::string("(none)"));
    QTest::keyClicks(fokus, text);
}

TEST_F(BookingUnderWindowManager, TypedDatesAndTimesAreTaken) {
    imAktivenDialog([&] { befehle().dispoNeu(&haupt, QDate(2030, 5, 10), QDate(2030, 5, 10)); },
                    [&](TDispositionEingabeFormular* d) {
                        auto* datumVon = steuerelement<QDateEdit>(d, "DateTimePckDatumVon");
                        auto* datumBis = steuerelement<QDateEdit>(d, "DateTimePckDatumBis");
                        auto* zeitVon = steuerelement<QTimeEdit>(d, "DateTimePckUhrzeitAnfang");
                        auto* zeitBis = steuerelement<QTimeEdit>(d, "DateTimePckUhrzeitEnde");
                        // The start is typed first and the end second. The end typed last is a day
                        // after the start, so it stands whatever typing the start did to it.
                        eintippen(datumVon, "03.01.2027");
                        EXPECT_EQ(datumVon->date(), QDate(2027, 1, 3));
                        eintippen(datumBis, "04.01.2027");
                        EXPECT_EQ(datumBis->date(), QDate(2027, 1, 4));
                        // One click, then digits: the hour and the minutes typed.
                        eintippen(zeitVon, "0745");
                        EXPECT_EQ(zeitVon->time(), QTime(7, 45));
                        // A click on the minutes replaces just them.
                        eintippen(zeitBis, "30", zeitBis->width() - 30);
                        EXPECT_EQ(zeitBis->time().minute(), 30);
                        EXPECT_EQ(QApplication::activeWindow(), d);
                        steuerelement<QAbstractButton>(d, "BitBtnAbbruch")->click();
                    });
    EXPECT_EQ(wert("SELECT COUNT(*) FROM DISPOSITION").toInt(), 1);
}

// Answers the next question by the button labelled knopf and records the
// window it belonged to.
void beantworten(const QString& knopf, QPointer<QWidget>* besitzer, QString* text) {
    // Must be started before the question appears, because a modal question holds up the caller
    // until it is answered. The timer runs inside the question's own event loop. It outlives this
    // function and deletes itself after the first question; besitzer and text have to live until
    // then.
    auto* uhr = new QTimer;
    uhr->setInterval(20);
    QObject::connect(uhr, &QTimer::timeout, [uhr, knopf, besitzer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the wait below. qWait processes events, so a timer still running every 20
        // ms would enter this lambda again and answer the same question twice.
        uhr->stop();
        uhr->deleteLater();
        *besitzer = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        *text = box->text();
        QTest::qWait(150);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == knopf) {
                b->click();
                return;
            }
        // Without a matching button the question is closed all the same, so that the test ends
        // with a failure and does not hang in the modal loop.
        ADD_FAILURE() << "no button " << knopf.toStdString();
        box->reject();
    });
    uhr->start();
}

TEST_F(BookingUnderWindowManager, EscapeAsksOnlyWhenSomethingWasEnteredAndTheDialogStaysInFront) {
    const QString frage = "Möchten Sie die Eingaben verwerfen und die Disposition schließen?";
    const auto oeffnen = [&] {
        befehle().dispoNeu(&haupt, QDate(2030, 5, 10), QDate(2030, 5, 10));
    };
    const auto escape = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };

    // Nothing entered: closed at once, without a question (the watchdog
    // fails the test on one).
    imAktivenDialog(oeffnen, [&](TDispositionEingabeFormular* d) {
        escape();
        EXPECT_FALSE(d->isVisible());
        // Runs only after a failure: a dialog that ignored Escape must still be closed, or its
        // modal loop would not end.
        if (d->isVisible())
            steuerelement<QAbstractButton>(d, "BitBtnAbbruch")->click();
    });
    EXPECT_EQ(imVordergrund(&haupt), &haupt);

    imAktivenDialog(oeffnen, [&](TDispositionEingabeFormular* d) {
        auto* tour = steuerelement<QLineEdit>(d, "EditBemerkung4");
        QTest::mouseClick(tour, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "Nord");
        // Looks at the end of the text alone, so a proposal already standing in the field does not
        // matter.
        ASSERT_TRUE(tour->text().endsWith("Nord"));
        // "Nein": the dialog stays, in front, with the text.
        QPointer<QWidget> besitzer;
        QString text;
        // Set up before Escape, whose key event does not return until the question is answered.
        // That is why text and besitzer can be checked directly after it.
        beantworten("Nein", &besitzer, &text);
        escape();
        EXPECT_EQ(text, frage);
        EXPECT_EQ(besitzer.data(), d) << titel(besitzer).toStdString();
        EXPECT_TRUE(d->isVisible());
        QWidget* vorne = imVordergrund(d);
        EXPECT_EQ(vorne, d) << "in front: " << titel(vorne).toStdString();
        EXPECT_TRUE(tour->text().endsWith("Nord"));
        // "Ja": gone.
        text.clear();
        // text was emptied before, so the comparison below holds only if a second question really
        // came up.
        beantworten("Ja", &besitzer, &text);
        escape();
        EXPECT_EQ(text, frage);
        EXPECT_FALSE(d->isVisible());
        if (d->isVisible())
            steuerelement<QAbstractButton>(d, "BitBtnAbbruch")->click();
    });
    EXPECT_EQ(wert("SELECT COUNT(*) FROM DISPOSITION").toInt(), 1);
}

TEST_F(BookingUnderWindowManager, ConfirmAndCancelStandAtTheSameScreenPlacesInEveryMode) {
    struct Modus {
        const char* name;
        std::function<bool(Buchungsbefehle&, QWidget*)> befehl;
    };
    const Modus modi[] = {
        {"Neu", [](Buchungsbefehle& b, QWidget* w) { return b.hauptNeu(w); }},
        {"Ändern", [](Buchungsbefehle& b, QWidget* w) { return b.hauptAendern(w); }},
        {"Kopieren", [](Buchungsbefehle& b, QWidget* w) { return b.hauptKopieren(w); }},
    };
    // Positions in screen coordinates. They show a shift of the whole dialog between two modes as
    // well, which positions relative to the dialog would hide.
    const auto aufDemSchirm = [](QWidget* w) {
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    };
    // Filled by the first mode and compared in all of them, so the later modes are measured
    // against the first.
    std::optional<QRect> abbrechenOrt, bestaetigenOrt;
    for (const Modus& m : modi) {
        SCOPED_TRACE(m.name);
        buchungWaehlen("K-MM 5", zeit(10, 8));
        imAktivenDialog([&] { m.befehl(befehle(), &haupt); },
                        [&](TDispositionEingabeFormular* d) {
                            auto* ok = steuerelement<QPushButton>(d, "BitBtnOk");
                            auto* kopieren = steuerelement<QPushButton>(d, "BitBtnDispoKopieren");
                            auto* abbrechen = steuerelement<QPushButton>(d, "BitBtnAbbruch");
                            // The mode decides which of the two buttons confirms. The checks below
                            // demand that exactly one of them is visible, and that it is also the
                            // default button.
                            QPushButton* bestaetigen = ok->isVisible() ? ok : kopieren;
                            EXPECT_TRUE(bestaetigen->isVisible());
                            EXPECT_NE(ok->isVisible(), kopieren->isVisible());
                            EXPECT_TRUE(bestaetigen->isDefault());
                            const QRect b = aufDemSchirm(bestaetigen);
                            const QRect a = aufDemSchirm(abbrechen);
                            // Both on the screen, "Abbrechen" left of the
                            // confirming button.
                            const QRect schirm = d->screen()->geometry();
                            EXPECT_TRUE(schirm.contains(a) && schirm.contains(b));
                            // QRect::right() is the last pixel inside the rectangle, left + width
                            // - 1, so "less than" already means that the two buttons do not
                            // overlap.
                            EXPECT_LT(a.right(), b.left());
                            if (!abbrechenOrt) {
                                abbrechenOrt = a;
                                bestaetigenOrt = b;
                            }
                            EXPECT_EQ(a, *abbrechenOrt);
                            EXPECT_EQ(b, *bestaetigenOrt);
                            abbrechen->click();
                        });
    }
    EXPECT_EQ(wert("SELECT COUNT(*) FROM DISPOSITION").toInt(), 1);
}

} // namespace
