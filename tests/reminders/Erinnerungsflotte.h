#pragma once

// A small fleet with something of every kind that is due, around the real
// today (the command line reads the real clock): two vehicles with date
// slots, one of them overdue and one with a workshop appointment, an
// odometer slot with a forecast, a driver's licence check and a booking.

#include "duedates/Faelligtestdaten.h"
#include "duedates/Termintestdaten.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QDate>

#include <gtest/gtest.h>

class Erinnerungsflotte : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        FB_OK(db.haupt().execute(
            "UPDATE SYSTEM SET ANZAHL_SICHTBARER_KM_TERMINE = 1, "
            "ANZAHL_SICHTBARER_DATUM_TERMINE = 2, TERMINVORWARNZEIT_TAGE = 30, "
            "TERMINVORWARNZEIT_KM = 1000, NAME_TERMIN1 = 'Inspektion', NAME_TERMIN26 = 'HU', "
            "NAME_TERMIN27 = 'AU', TERMININTERVALL_TERMIN26 = 24, "
            "NAME_FAHRERTERMINBEZ1 = 'Führerscheinkontrolle'"));
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET FAHRER_VORWARNZEIT_FILTER = '10'"));
        using termintest::datum;
        FB_OK(termintest::fahrzeug(
            db.haupt(), "B-AR 4981", 30000,
            {{1, "31000"}, {26, datum(heute.addDays(20))}, {27, datum(heute.addDays(100))}},
            "VW Golf"));
        FB_OK(db.haupt().execute(
            "UPDATE STAMMDATEN SET FAHRERNAME = 'Becker' WHERE KENNZEICHEN = 'B-AR 4981'"));
        FB_OK(
            termintest::terminInfo(db.haupt(), "B-AR 4981", "TERMIN26", datum(heute.addDays(18))));
        FB_OK(termintest::fahrzeug(db.haupt(), "M-XY 1", 10000, {{26, datum(heute.addDays(-5))}},
                                   "Transporter"));
        // 50 km a day: 31000 is reached 20 days after the last reading.
        FB_OK(faelligtest::ablesung(db.haupt(), "B-AR 4981", heute.addDays(-30), 28500));
        FB_OK(faelligtest::ablesung(db.haupt(), "B-AR 4981", heute, 30000));
        FB_OK(faelligtest::fahrer(db.haupt(), 7, "Becker", {{1, heute.addDays(3)}}));
        FB_OK(db.haupt().execute("UPDATE FAHRER SET VORNAME = 'Bea', EMAIL = "
                                 "'bea.becker@firma.example' WHERE NUMMER = 7"));
        FB_OK(db.haupt().execute(
            "INSERT INTO DISPOSITION (KENNZEICHEN, DATUM_VON, UHRZEIT_VON, DATUM_BIS, "
            "UHRZEIT_BIS, FAHRER_NUMMER, FAHRER, DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS) VALUES "
            "('B-AR 4981', :D, '08:00', :D, '17:30', 7, 'Becker', :V, :B)",
            {{"D", heute.addDays(2)},
             {"V", QDateTime(heute.addDays(2), QTime(8, 0), Qt::UTC)},
             {"B", QDateTime(heute.addDays(2), QTime(17, 30), Qt::UTC)}}));
    }

    // The command line on this installation, with the databases closed
    // meanwhile (the embedded engine gives a file to one process).
    CliLauf starten(const QStringList& args) {
        db.haupt().close();
        db.privat().close();
        CliLauf l = cliAusfuehren(args, db.oeffentlich());
        db.haupt() = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        db.privat() =
            fb::Connection::attach(testutil::embedded(db.privatPfad(), fb::Charset::Win1252));
        return l;
    }

    static QString tag(const QDate& d) { return d.toString(Qt::ISODate); }

    TestDatenbanken db;
    const QDate heute = QDate::currentDate();
};
