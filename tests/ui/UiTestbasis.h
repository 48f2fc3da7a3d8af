#pragma once

// What the window tests share: a vehicle list over a fresh database pair and
// a shown form to put controls on.

#include "data/Dataset.h"
#include "support/Kleinflotte.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }

    // Vehicles "K-000", "K-001", ... with INFO "Fahrzeug n", KMSTAND 1000 n
    // and a memo of two lines.
    void fahrzeuge(int n) {
        FB_OK(flotte::anlegen(db.haupt(), flotte::nummeriert(n, "Notiz %1\nzweite Zeile")));
    }

    std::unique_ptr<Dataset> liste(const QString& sql = "SELECT * FROM STAMMDATEN ORDER BY "
                                                        "KENNZEICHEN") {
        auto ds = std::make_unique<Dataset>("ZQueryStammdaten");
        ds->setVerbindung(&db.haupt());
        ds->setSql(sql);
        return ds;
    }

    // A column of a vehicle as stored.
    fb::Value gespeichert(const QString& kennzeichen, const QString& spalte) {
        return fb::queryValue(db.haupt(),
                              "SELECT " + spalte + " FROM STAMMDATEN WHERE KENNZEICHEN = :K",
                              {{"K", kennzeichen}});
    }

    void zeigen() {
        form.resize(600, 400);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Moves the focus into w and waits until it is there.
    static void fokus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(w->hasFocus()) << w->metaObject()->className();
    }

    // Types text with any characters (QTest::keyClicks knows only ASCII).
    static void tippen(QWidget* w, const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    TestDatenbanken db;
    SkriptDialogdienst dialoge;
    QWidget form;
};
