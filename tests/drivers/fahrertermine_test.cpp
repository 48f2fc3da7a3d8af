/*
 * Checks how the list of drivers' due dates is built in the private database from the drivers in
 * the main one. Each test inserts drivers, runs FahrerTermineAufbauen with a given day and warning
 * time, and reads the resulting table back through liste(). Covered are the limit of the warning
 * time, the content of the rows, replacing an earlier list, and keeping it when a build fails. The
 * fallbacks for names and warning days are tested on their own.
 */
#include "drivers/Fahrertermine.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

// Handed to the build as its current day, so the results do not depend on the real clock.
const QDate kHeute(2025, 6, 10);

class DriverDueDates : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }

    // The remark is made from the slot number ("Bem 4" for slot 4), so a row that pairs a date
    // with another slot's remark is noticed.
    void fahrer(int nummer, const QString& name, std::vector<std::pair<int, QDate>> termine) {
        QString spalten = QStringLiteral("NUMMER, NAME"), werte = QStringLiteral(":N, :NA");
        std::vector<std::pair<QString, fb::Value>> p = {{"N", nummer}, {"NA", name}};
        for (const auto& [i, d] : termine) {
            spalten += QStringLiteral(", GUELTIGBIS%1, BESCHRAENKUNGEN%1").arg(i);
            werte += QStringLiteral(", :G%1, :B%1").arg(i);
            p.emplace_back(QStringLiteral("G%1").arg(i), d);
            p.emplace_back(QStringLiteral("B%1").arg(i), QStringLiteral("Bem %1").arg(i));
        }
        FB_OK(db.haupt().execute(
            QStringLiteral("INSERT INTO FAHRER (%1) VALUES (%2)").arg(spalten, werte), p));
    }

    // One text per row, sorted by driver name and then by date, so that whole lists can be
    // compared. The order comes from this query and says nothing about the order in which the rows
    // were written.
    std::vector<QString> liste() {
        std::vector<QString> z;
        fb::Transaction t(db.privat(), {.readOnly = true});
        fb::Statement s(db.privat(), t,
                        QStringLiteral("SELECT FAHRER_NUMMER, FAHRER_NAME, TERMINBEZEICHNUNG, "
                                       "DATUMFAELLIG, BEMERKUNG FROM FAHRER_FAELLIGETERMINE "
                                       "ORDER BY FAHRER_NAME, DATUMFAELLIG"));
        fb::ResultSet rs = s.query();
        while (rs.next())
            z.push_back(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(rs.value(0).toString(), rs.value(1).toString(),
                                 rs.value(2).toString(), rs.value(3).toString(),
                                 rs.value(4).toString()));
        return z;
    }

    std::array<QString, 10> namen() {
        std::array<QString, 10> n;
        // Index and slot differ by one: slot 1 is at index 0 and is called "T1".
        for (int i = 0; i < 10; ++i)
            n[static_cast<size_t>(i)] = QStringLiteral("T%1").arg(i + 1);
        return n;
    }

    TestDatenbanken db;
};

} // namespace

TEST_F(DriverDueDates, WarningDaysDecideWhatIsListed) {
    fahrer(1, QStringLiteral("Adam"),
           {{1, kHeute},
            {2, kHeute.addDays(1)},
            {3, kHeute.addDays(30)},
            {4, kHeute.addDays(31)},
            {5, QDate(1990, 1, 1)}});
    // The limit day itself is included and there is no lower limit. With 0 days today and the date
    // of 1990 are listed, 1 day adds tomorrow, 30 adds the third date and 31 the fourth.
    const struct {
        int tage;
        size_t zeilen;
    } faelle[] = {{0, 2}, {1, 3}, {30, 4}, {31, 5}};
    for (const auto& f : faelle) {
        FahrertermineErgebnis e;
        FB_OK(e = FahrerTermineAufbauen(db.haupt(), db.privat(), f.tage, kHeute, namen()));
        EXPECT_EQ(liste().size(), f.zeilen) << f.tage;
        EXPECT_EQ(e.zeilen, static_cast<int>(f.zeilen));
        EXPECT_EQ(e.grenze, kHeute.addDays(f.tage));
    }
}

TEST_F(DriverDueDates, OneRowPerDriverAndDateWithItsNameAndRemark) {
    // Slot 10 is included because its column names end in two digits.
    fahrer(7, QStringLiteral("Huber"),
           {{1, QDate(2025, 1, 1)}, {4, QDate(2025, 2, 1)}, {10, QDate(2025, 6, 1)}});
    // Berg's only date is years ahead, so he must not appear at all; by name he would come before
    // Huber.
    fahrer(3, QStringLiteral("Berg"), {{2, QDate(2030, 1, 1)}});
    FahrertermineErgebnis e;
    FB_OK(e = FahrerTermineAufbauen(db.haupt(), db.privat(), 0, kHeute, namen()));
    EXPECT_EQ(liste(),
              (std::vector<QString>{"7 Huber T1 01.01.2025 Bem 1", "7 Huber T4 01.02.2025 Bem 4",
                                    "7 Huber T10 01.06.2025 Bem 10"}));
    EXPECT_EQ(e.ueberschrift, QStringLiteral("Fällige Fahrertermine: 10.06.2025"));
    // A rebuild replaces the old list.
    FB_OK(FahrerTermineAufbauen(db.haupt(), db.privat(), 0, QDate(2025, 1, 15), namen()));
    // Seen from 15 January, only the date of 1 January is due. More than one row would mean that
    // old ones were left behind.
    EXPECT_EQ(liste().size(), 1u);
}

TEST_F(DriverDueDates, NamesFallBackToTheDesignedCaptionsAndWarningDaysText) {
    FB_OK(db.haupt().execute(QStringLiteral(
        "UPDATE SYSTEM SET NAME_FAHRERTERMINBEZ1 = 'Führerschein', NAME_FAHRERTERMINBEZ2 = NULL")));
    std::array<QString, 10> n;
    FB_OK(n = FahrerterminNamenLesen(db.haupt()));
    EXPECT_EQ(n[0], QStringLiteral("Führerschein"));
    // A NULL name falls back to "Termin" with the slot number; index 9 shows the same for a slot
    // the update did not touch.
    EXPECT_EQ(n[1], QStringLiteral("Termin2"));
    EXPECT_EQ(n[9], QStringLiteral("Termin10"));
    EXPECT_EQ(FahrerVorwarntage(QStringLiteral("30")), 30);
    // Text that is no number, and no text at all, count as 0 days, which still lists what is due
    // today or overdue.
    EXPECT_EQ(FahrerVorwarntage(QStringLiteral("ab")), 0);
    EXPECT_EQ(FahrerVorwarntage(QString()), 0);
}

// A failure part-way (here a due-date name too long for the list's column
// at the second driver) leaves the list as the last complete check left it,
// never half a new one.
TEST_F(DriverDueDates, AFailurePartWayKeepsThePreviousList) {
    fahrer(1, QStringLiteral("Adam"), {{1, kHeute}});
    fahrer(2, QStringLiteral("Berg"), {{2, kHeute}});
    FB_OK(FahrerTermineAufbauen(db.haupt(), db.privat(), 0, kHeute, namen()));
    const std::vector<QString> vorher = liste();
    ASSERT_EQ(vorher.size(), 2u);

    // A further driver with an overdue date: had the new build got through, even in part, the list
    // would no longer equal the earlier one.
    fahrer(3, QStringLiteral("Christ"), {{1, kHeute.addDays(-5)}});
    std::array<QString, 10> n = namen();
    // Index 1 is the name for slot 2, which only Berg uses. Adam's row needs the intact name of
    // slot 1, so the failure does not come with the first driver.
    n[1] = QString(51, QLatin1Char('x'));
    EXPECT_THROW(FahrerTermineAufbauen(db.haupt(), db.privat(), 0, kHeute, n), fb::Error);
    // Compared row by row with the earlier content, since an equal count could hide exchanged
    // rows.
    EXPECT_EQ(liste(), vorher);
}
