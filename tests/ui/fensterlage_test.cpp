// Boxes belong to the window that asks; windows open on the screen and come
// back where they stood. The suites named "...WindowManager" run on a real
// X display with openbox (see tests/CMakeLists.txt).

#include "reports/gui/QtBerichtsausgabe.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"
#include "support/gui/Fenstermanager.h"
#include "ui/Fensterlage.h"
#include "ui/QtDialogdienst.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using fenstermanager::imVordergrund;
using fenstermanager::titel;
using fenstermanager::warteBis;
using fenstermanager::wennOffen;
using fenstermanager::zeigenUndAktivieren;

class AskingWindowUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fenstermanager::vorhanden())
            GTEST_SKIP() << "needs the window manager run";
        haupt.setWindowTitle(QStringLiteral("Hauptfenster"));
        haupt.setCentralWidget(new QLabel(QStringLiteral("Fahrzeuge")));
        haupt.setGeometry(40, 40, 800, 600);
        haupt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
        fenster.setWindowTitle(QStringLiteral("Terminverwaltung"));
        fenster.setCentralWidget(new QLabel(QStringLiteral("Termine")));
        fenster.setGeometry(300, 200, 500, 400);
        zeigenUndAktivieren(fenster);
    }

    fenstermanager::Aufpasser aufpasser;
    QMainWindow haupt;
    QMainWindow fenster;
    QtDialogdienst dialoge{&haupt};
};

// Every kind of box the dialog service shows, and the preview: each is
// owned by the window in front, and after it closes that window is still in
// front, not the main window.
TEST_F(AskingWindowUnderWindowManager, EveryBoxBelongsToTheAskingWindowWhichStaysInFront) {
    QtBerichtsausgabe berichte(dialoge, &haupt);
    struct Fall {
        const char* name;
        std::function<void()> fragen;
    };
    const Fall faelle[] = {
        {"question", [&] { dialoge.frage(QStringLiteral("Termin fortschreiben?")); }},
        {"information", [&] { dialoge.information(QStringLiteral("Keine Termine")); }},
        {"error", [&] { dialoge.fehler(QStringLiteral("Überschneidung")); }},
        {"three buttons",
         [&] {
             dialoge.meldung(MeldungsArt::Bestaetigung, QStringLiteral("Speichern?"),
                             Knoepfe::JaNeinAbbrechen);
         }},
        {"open file",
         [&] { dialoge.dateiOeffnen(QStringLiteral("Öffnen"), QString(), QStringLiteral("*")); }},
        {"colour", [&] { dialoge.farbe(Qt::red); }},
        {"preview", [&] { berichte.vorschau(Berichtsjob{}); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QPointer<QWidget> besitzer;
        wennOffen(&besitzer);
        f.fragen();
        EXPECT_EQ(besitzer.data(), &fenster) << titel(besitzer).toStdString();
        QWidget* vorne = imVordergrund(&fenster);
        EXPECT_EQ(vorne, &fenster) << "in front: " << titel(vorne).toStdString();
        zeigenUndAktivieren(fenster);
    }
}

// A box asked from inside a modal dialog of the window belongs to that
// dialog, which stays in front of its window.
TEST_F(AskingWindowUnderWindowManager, BoxOfAModalDialogBelongsToTheDialog) {
    QDialog details(&fenster);
    details.setWindowTitle(QStringLiteral("Termin-Informationen"));
    auto* knopf = new QPushButton(QStringLiteral("Löschen"), &details);
    (new QVBoxLayout(&details))->addWidget(knopf);
    QPointer<QWidget> besitzer;
    QWidget* vorne = nullptr;
    QObject::connect(knopf, &QPushButton::clicked, [&] {
        wennOffen(&besitzer);
        dialoge.frage(QStringLiteral("Termin-Information löschen?"));
        vorne = imVordergrund(&details);
        details.accept();
    });
    QTimer::singleShot(300, knopf, &QPushButton::click);
    details.exec();
    EXPECT_EQ(besitzer.data(), &details) << titel(besitzer).toStdString();
    EXPECT_EQ(vorne, &details) << titel(vorne).toStdString();
    vorne = imVordergrund(&fenster);
    EXPECT_EQ(vorne, &fenster) << "in front: " << titel(vorne).toStdString();
}

// Without a window of the program in front the main window owns the box.
TEST(AskingWindow, FallsBackToTheGivenWindowWhenNoneIsInFront) {
    QWidget haupt;
    if (QApplication::activeWindow() || QApplication::activeModalWidget())
        GTEST_SKIP() << "a window is in front";
    EXPECT_EQ(fragendesFenster(&haupt), &haupt);
    EXPECT_EQ(fragendesFenster(nullptr), nullptr);
}

// Moving a frame onto the screen: (frame, screen, minimum) -> frame.
TEST(OnScreen, MovesAndShrinksAFrameIntoTheScreen) {
    const QRect bildschirm(0, 0, 1024, 768);
    struct Fall {
        const char* name;
        QRect rahmen;
        QSize minimum;
        QRect erwartet;
    };
    const Fall faelle[] = {
        {"inside stays", {100, 100, 400, 300}, {}, {100, 100, 400, 300}},
        {"left of the screen", {-62, 50, 900, 600}, {}, {0, 50, 900, 600}},
        {"off the right edge", {500, 50, 900, 600}, {}, {124, 50, 900, 600}},
        {"below the screen", {10, 700, 400, 300}, {}, {10, 468, 400, 300}},
        {"wider than the screen", {-62, 0, 1150, 700}, {}, {0, 0, 1024, 700}},
        {"on a screen gone", {3000, 2000, 800, 600}, {}, {224, 168, 800, 600}},
        // A minimum larger than the screen keeps the top left corner on it.
        {"minimum too large", {200, 100, 900, 700}, {1100, 800}, {0, 0, 1100, 800}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(aufBildschirm(f.rahmen, bildschirm, f.minimum), f.erwartet);
    }
    // A screen that does not start at the origin (a second screen, a panel).
    EXPECT_EQ(aufBildschirm({0, 0, 400, 300}, {1024, 30, 1280, 770}), QRect(1024, 30, 400, 300));
}

// The store of window places on this workstation's private database.
TEST(WindowPlaces, AreStoredPerWindowAndReplaced) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    Fensterlagen lagen(db.privat());
    EXPECT_FALSE(lagen.laden(QStringLiteral("TFahrerFormular")).has_value());
    ASSERT_TRUE(testutil::fbOk(
        [&] { lagen.speichern(QStringLiteral("TFahrerFormular"), QRect(10, 20, 800, 600)); }));
    ASSERT_TRUE(testutil::fbOk(
        [&] { lagen.speichern(QStringLiteral("TKalenderFormular"), QRect(-5, 7, 200, 150)); }));
    ASSERT_TRUE(testutil::fbOk(
        [&] { lagen.speichern(QStringLiteral("TFahrerFormular"), QRect(30, 40, 700, 500)); }));
    EXPECT_EQ(lagen.laden(QStringLiteral("TFahrerFormular")), QRect(30, 40, 700, 500));
    EXPECT_EQ(lagen.laden(QStringLiteral("TKalenderFormular")), QRect(-5, 7, 200, 150));
    EXPECT_EQ(
        fb::queryValue(db.privat(), QStringLiteral("SELECT COUNT(*) FROM FENSTERLAGEN")).toInt(),
        2);
}

// A window of the program's own, with content of a given least size.
class TProbeFormular : public QDialog {
    Q_OBJECT
public:
    explicit TProbeFormular(QSize inhalt, QWidget* parent = nullptr) : QDialog(parent) {
        setWindowTitle(QStringLiteral("Probe"));
        auto* l = new QVBoxLayout(this);
        auto* feld = new QLabel(QStringLiteral("Inhalt"));
        feld->setMinimumSize(inhalt);
        auto* bereich = new QScrollArea;
        bereich->setWidget(feld);
        l->addWidget(bereich);
    }
};

class WindowPlacementUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fenstermanager::vorhanden())
            GTEST_SKIP() << "needs the window manager run";
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        verfuegbar = QGuiApplication::primaryScreen()->availableGeometry();
        haupt.setWindowTitle(QStringLiteral("Hauptfenster"));
        haupt.setGeometry(verfuegbar.adjusted(0, 30, -20, -20));
        haupt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
        QTest::qWait(200);
    }

    // Shows the window and waits for the window manager's frame.
    QRect zeigen(QWidget& w) {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The frame, once the window manager has drawn it and the placement
        // has looked at it.
        fenstermanager::warteBis(
            [&] {
                return w.frameGeometry().size() != w.size() &&
                       verfuegbar.contains(w.frameGeometry());
            },
            8000);
        QTest::qWait(300);
        const QRect r = w.frameGeometry();
        std::printf("  %s: frame %d, %d, %d x %d, inside %d, %d, %d x %d\n",
                    qPrintable(w.windowTitle()), r.x(), r.y(), r.width(), r.height(),
                    w.geometry().x(), w.geometry().y(), w.width(), w.height());
        return r;
    }

    TestDatenbanken db;
    QRect verfuegbar;
    QMainWindow haupt;
};

TEST_F(WindowPlacementUnderWindowManager, AWindowLargerThanTheScreenOpensOnItWhole) {
    Fensterlagen lagen(db.privat());
    Fensterplatzierung platzierung(&lagen);
    TProbeFormular gross({1150, 500}, &haupt);
    gross.resize(1150, 900);
    gross.setMinimumSize(1100, 700);
    const QRect rahmen = zeigen(gross);
    EXPECT_TRUE(verfuegbar.contains(rahmen))
        << rahmen.x() << "," << rahmen.y() << " " << rahmen.width() << "x" << rahmen.height();
    // The frame is the window manager's, not a guess.
    EXPECT_GT(rahmen.height(), gross.height());
}

TEST_F(WindowPlacementUnderWindowManager, ComesBackWhereItStoodAndOntoTheScreen) {
    Fensterlagen lagen(db.privat());
    {
        Fensterplatzierung platzierung(&lagen);
        TProbeFormular w({300, 200}, &haupt);
        w.resize(500, 400);
        zeigen(w);
        w.move(verfuegbar.x() + 37, verfuegbar.y() + 41);
        QTest::qWait(300);
        const QRect vorher(w.pos(), w.size());
        w.hide();
        ASSERT_EQ(lagen.laden(QStringLiteral("TProbeFormular")), vorher);
    }
    {
        // The next start: the same place and size.
        Fensterplatzierung platzierung(&lagen);
        TProbeFormular w({300, 200}, &haupt);
        const QRect gemerkt = *lagen.laden(QStringLiteral("TProbeFormular"));
        zeigen(w);
        EXPECT_EQ(QRect(w.pos(), w.size()), gemerkt);
    }
    // A place off the screen (a second screen gone, a smaller screen).
    ASSERT_TRUE(testutil::fbOk([&] {
        lagen.speichern(QStringLiteral("TProbeFormular"),
                        QRect(verfuegbar.right() + 200, -300, 1400, 500));
    }));
    {
        Fensterplatzierung platzierung(&lagen);
        TProbeFormular w({300, 200}, &haupt);
        const QRect rahmen = zeigen(w);
        EXPECT_TRUE(verfuegbar.contains(rahmen))
            << rahmen.x() << "," << rahmen.y() << " " << rahmen.width() << "x" << rahmen.height();
    }
}

} // namespace

#include "fensterlage_test.moc"
