#pragma once

// What the window tests share: a vehicle list over a fresh database pair and
// a shown form to put controls on.

#include "data/Dataset.h"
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

    // Vehicles "K-000", "K-001", ... with INFO "Fahrzeug n" and KMSTAND 1000 n.
    void fahrzeuge(int n) {
        FB_OK({
            fb::Transaction t(db.haupt());
            fb::Statement s(db.haupt(), t,
                            "INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, KMSTAND, MEMO) VALUES "
                            "(:K, :I, :KM, :M)");
            for (int i = 0; i < n; ++i) {
                s.set("K", QString("K-%1").arg(i, 3, 10, QChar('0')));
                s.set("I", QString("Fahrzeug %1").arg(i));
                s.set("KM", 1000 * i);
                s.set("M", QString("Notiz %1\nzweite Zeile").arg(i));
                s.execute();
            }
            t.commit();
        });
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
