#pragma once

// Vehicles and bookings for the booking tests, written straight into a
// fresh database pair, and a look at what DISPOSITION holds afterwards.

#include "disposition/Dispositionsdaten.h"
#include "support/Dispobuchung.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace dispotest {

// "10.05.2027 08:00" as a booking timestamp.
inline QDateTime t(const QString& text) {
    // Date and time apart: as one local value, 02:30 on the night the clocks
    // go forward would not exist.
    return DatumMitUhrzeit(QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy")),
                           QTime::fromString(text.mid(11), QStringLiteral("HH:mm")));
}

class Dispotest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        daten.Arbeitsplatzname = QStringLiteral("TESTPLATZ");
    }

    void fahrzeug(const QString& kennzeichen, const QString& info, const QString& pool = "J",
                  const QString& aktiv = "J", const QString& gruppe = {}) {
        FB_OK(db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, POOLFAHRZEUG, "
                                 "FAHRZEUG_AKTIV, GRUPPE) VALUES (:K, :I, :P, :A, :G)",
                                 {{"K", kennzeichen},
                                  {"I", info},
                                  {"P", pool},
                                  {"A", aktiv},
                                  {"G", gruppe.isEmpty() ? fb::Value() : fb::Value(gruppe)}}));
    }
    void poolfahrzeug(const QString& kennzeichen) {
        fahrzeug(kennzeichen, QStringLiteral("Info ") + kennzeichen);
    }

    // A booking as the program writes it, with its derived timestamps.
    static void buchung(fb::Connection& c, const QString& kennzeichen, const QString& von,
                        const QString& bis, const QString& besitzer = QStringLiteral("TESTPLATZ"),
                        const QString& bemerkung1 = {}) {
        testutil::buchungEinfuegen(c, kennzeichen, t(von), t(bis), besitzer,
                                   {{"BEMERKUNG1", bemerkung1}});
    }
    void buchung(const QString& kennzeichen, const QString& von, const QString& bis,
                 const QString& besitzer = QStringLiteral("TESTPLATZ"),
                 const QString& bemerkung1 = {}) {
        buchung(db.haupt(), kennzeichen, von, bis, besitzer, bemerkung1);
    }

    // The bookings of a vehicle as "dd.MM.yyyy HH:mm-dd.MM.yyyy HH:mm", in
    // order, read from the four date and time columns.
    QStringList buchungen(const QString& kennzeichen) { return buchungen(db.haupt(), kennzeichen); }
    static QStringList buchungen(fb::Connection& c, const QString& kennzeichen) {
        QStringList liste;
        EXPECT_TRUE(testutil::fbOk([&] {
            fb::Transaction tr(c, {.readOnly = true});
            fb::Statement s(c, tr,
                            "SELECT DATUM_VON, UHRZEIT_VON, DATUM_BIS, UHRZEIT_BIS FROM "
                            "DISPOSITION WHERE KENNZEICHEN = :K ORDER BY DATUM_UHRZEIT_VON");
            s.set("K", kennzeichen);
            fb::ResultSet rs = s.query();
            while (rs.next())
                liste << QStringLiteral("%1 %2-%3 %4")
                             .arg(rs.value(0).toDate().toString("dd.MM.yyyy"),
                                  rs.value(1).toTime().toString("HH:mm"),
                                  rs.value(2).toDate().toString("dd.MM.yyyy"),
                                  rs.value(3).toTime().toString("HH:mm"));
        }));
        return liste;
    }

    TestDatenbanken db;
    SkriptDialogdienst dialoge;
    Dispositionsdaten daten;
};

} // namespace dispotest
