/*
 * Checks which pool vehicles count as free or reserved in a period, how that period is built and
 * judged, and how the result table is filled. The fixture's tests put vehicles and bookings into
 * the main database, build a period with ZeitraumErmitteln and pass both to berechnen. That helper
 * empties the result table in the private database, runs the computation and reads the plates
 * back. Emptying has to come first, because the returned count is compared with the whole table.
 * The tests of the period's validity and texts need no database and run without the fixture.
 */
#include "disposition/FreieFahrzeuge.h"

#include "Dispotestdaten.h"
#include "base/Fortschritt.h"
#include "base/Meldungen.h"

namespace {

using namespace dispotest;

// Accepts just the form dd.MM.yyyy. Any other text gives an invalid QDate and no failure here, so
// a typing error would show up later as a wrong period.
QDate datum(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), "dd.MM.yyyy");
}

class FreieFahrzeuge : public Dispotest {
protected:
    // Computes the table and returns its plates in the table's order.
    QStringList berechnen(WelcheFahrzeuge welche, const FreiePeriode& p,
                          const FahrzeuglistenAbfrage& liste = {}) {
        QStringList kennzeichen;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. After a failure the list is returned as far as it was filled, and the caller's
        // comparison then reports it as well.
        EXPECT_TRUE(testutil::fbOk([&] {
            // Tests call berechnen several times on the same database, once for each choice.
            // Without this step the count n could not be compared with the number of rows in the
            // table.
            FreieFahrzeugeLeeren(db.privat());
            KeinFortschritt f;
            const int n = FahrzeugtabelleBerechnen(db.haupt(), db.privat(), welche, p.beginn,
                                                   p.ende, liste, f);
            kennzeichen = tabelle();
            EXPECT_EQ(n, kennzeichen.size());
        }));
        return kennzeichen;
    }
    QStringList tabelle() {
        QStringList kennzeichen;
        // A transaction of its own, opened after the computation has returned, so it sees the rows
        // that were committed and not work still pending elsewhere.
        fb::Transaction tr(db.privat(), {.readOnly = true});
        // The sorting is done here, so the expected lists are alphabetical by plate and say
        // nothing about the order in which the computation wrote its rows.
        fb::Statement s(db.privat(), tr, "SELECT * FROM FREIE_FAHRZEUGE ORDER BY Kennzeichen ASC");
        fb::ResultSet rs = s.query();
        while (rs.next())
            kennzeichen << rs.value("KENNZEICHEN").toString();
        return kennzeichen;
    }
};

// Both ends of the period belong to it. V1 starts at 23:00 on the last day, before 23:59, and V2
// ends exactly at 00:00 of the first day: both are reserved. V3 ends one minute before the period
// and V4 starts one minute after it: both stay free, as does V5 without a booking.
TEST_F(FreieFahrzeuge, WithoutTimesThePeriodRunsFromMidnightTo2359AndTouchingCounts) {
    for (const char* k : {"V1", "V2", "V3", "V4", "V5"})
        poolfahrzeug(k);
    buchung("V1", "12.05.2027 23:00", "13.05.2027 08:00"); // starts on the last day
    buchung("V2", "09.05.2027 18:00", "10.05.2027 00:00"); // ends at the period's start
    buchung("V3", "09.05.2027 08:00", "09.05.2027 23:59");
    buchung("V4", "13.05.2027 00:00", "13.05.2027 10:00"); // after 23:59 of the last day
    const FreiePeriode p = ZeitraumErmitteln(datum("10.05.2027"), datum("12.05.2027"), {});
    EXPECT_EQ(p.beginn, t("10.05.2027 00:00"));
    EXPECT_EQ(p.ende, t("12.05.2027 23:59"));

    EXPECT_EQ(berechnen(WelcheFahrzeuge::Frei, p), QStringList({"V3", "V4", "V5"}));
    EXPECT_EQ(berechnen(WelcheFahrzeuge::Reserviert, p), QStringList({"V1", "V2"}));
    EXPECT_EQ(berechnen(WelcheFahrzeuge::Alle, p), QStringList({"V1", "V2", "V3", "V4", "V5"}));
    // The same overlap rule asked directly in the main database, without the result table. The
    // answer is a set, so no order is expected.
    EXPECT_EQ(ReservierteFahrzeugeImZeitraum(db.haupt(), p.beginn, p.ende),
              QSet<QString>({"V1", "V2"}));
}

// The period is 08:00 to 12:00 with both ends included. V1 starts at 12:00 and V3 ends at 08:00,
// so each shares one minute with it and is reserved. V2 starts at 12:01 and V4 ended at 07:59, so
// both are free.
TEST_F(FreieFahrzeuge, WithTimesABookingFromTheEndTimeReservesAndOneMinuteLaterDoesNot) {
    for (const char* k : {"V1", "V2", "V3", "V4"})
        poolfahrzeug(k);
    buchung("V1", "10.05.2027 12:00", "10.05.2027 14:00");
    buchung("V2", "10.05.2027 12:01", "10.05.2027 14:00");
    buchung("V3", "10.05.2027 06:00", "10.05.2027 08:00");
    buchung("V4", "09.05.2027 12:00", "10.05.2027 07:59");
    const FreiePeriode p = ZeitraumErmitteln(datum("10.05.2027"), datum("10.05.2027"),
                                             std::pair{QTime(8, 0), QTime(12, 0)});
    EXPECT_EQ(berechnen(WelcheFahrzeuge::Reserviert, p), QStringList({"V1", "V3"}));
    EXPECT_EQ(berechnen(WelcheFahrzeuge::Frei, p), QStringList({"V2", "V4"}));
}

TEST_F(FreieFahrzeuge, InactiveAndNonPoolVehiclesAreNeverListed) {
    fahrzeug("A-POOL", "aktiv");
    fahrzeug("B-INAKTIV", "inaktiv", "J", "N");
    fahrzeug("C-KEINPOOL", "kein Pool", "N", "J");
    fahrzeug("D-LEER", "nichts gesetzt", "", "");
    fahrzeug("E-INAKTIV", "inaktiv, belegt", "J", "N");
    fahrzeug("F-KEINPOOL", "kein Pool, belegt", "N", "J");
    // E and F are booked within the period, so they would appear under Reserviert if the pool and
    // active flags were checked for free vehicles alone.
    buchung("E-INAKTIV", "10.05.2027 08:00", "10.05.2027 12:00");
    buchung("F-KEINPOOL", "10.05.2027 08:00", "10.05.2027 12:00");
    const FreiePeriode p = ZeitraumErmitteln(datum("10.05.2027"), datum("10.05.2027"), {});
    EXPECT_EQ(berechnen(WelcheFahrzeuge::Frei, p), QStringList({"A-POOL"}));
    EXPECT_TRUE(berechnen(WelcheFahrzeuge::Reserviert, p).isEmpty());
    EXPECT_EQ(berechnen(WelcheFahrzeuge::Alle, p), QStringList({"A-POOL"}));
}

// Records the progress the computation reports.
struct Fortschrittsprotokoll : Fortschritt {
    void beginnen(int m, const QString&) override { maximum = m; }
    void setzen(int p) override { letzte = p; }
    void beenden() override { beendet = true; }
    // -1 is the mark for "not reported yet", which keeps a missing call apart from a reported 0.
    int maximum = -1, letzte = -1;
    bool beendet = false;
};

TEST_F(FreieFahrzeuge, TheVehicleListsFilterDecidesWhichVehiclesAreConsidered) {
    fahrzeug("N-1", "", "J", "J", "Nord");
    fahrzeug("N-2", "", "J", "J", "Nord");
    fahrzeug("S-1", "", "J", "J", "Sued");
    buchung("N-2", "10.05.2027 08:00", "10.05.2027 12:00");
    buchung("S-1", "10.05.2027 08:00", "10.05.2027 12:00");
    // The filter is a complete query with a named parameter, whose value is handed over next to
    // it. S-1 is booked in the period but belongs to Sued, so it must be missing from Reserviert
    // and Alle alike.
    const FahrzeuglistenAbfrage nord{
        "SELECT * FROM STAMMDATEN WHERE GRUPPE = :P1 ORDER BY KENNZEICHEN", {{"P1", "Nord"}}};
    const FreiePeriode p = ZeitraumErmitteln(datum("10.05.2027"), datum("10.05.2027"), {});
    EXPECT_EQ(berechnen(WelcheFahrzeuge::Frei, p, nord), QStringList({"N-1"}));
    EXPECT_EQ(berechnen(WelcheFahrzeuge::Reserviert, p, nord), QStringList({"N-2"}));
    EXPECT_EQ(berechnen(WelcheFahrzeuge::Alle, p, nord), QStringList({"N-1", "N-2"}));

    // One step per vehicle the filtered list returns.
    Fortschrittsprotokoll f;
    FB_OK(FahrzeugtabelleBerechnen(db.haupt(), db.privat(), WelcheFahrzeuge::Alle, p.beginn, p.ende,
                                   nord, f));
    EXPECT_EQ(f.maximum, 3);
    EXPECT_EQ(f.letzte, 3);
    EXPECT_TRUE(f.beendet);
}

TEST_F(FreieFahrzeuge, EveryColumnOfTheVehicleRowIsCopied) {
    FB_OK(db.haupt().execute(
        "INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, MARKE, KAUFDATUM, ANSCHAFFUNGSWERT, KMSTAND, "
        "TERMIN50, MEMO, KSTPAUSCH_KM, LEASINGDAUER_MONATE, POOLFAHRZEUG, FAHRZEUG_AKTIV, "
        "FREIFELD25, ANTRIEBSART) VALUES ('HH-ÄB 12', 'Großraum-Limousine', 'Škoda', "
        "'29.02.2024', 31999.95, 123456, '31.12.2027', :M, 0.35, 36, 'J', 'J', 'letzte Spalte', "
        "'Hybrid')",
        {{"M", QString::fromUtf8("Schlüssel am Empfang.\r\nTankkarte im Handschuhfach.")}}));
    const FreiePeriode p = ZeitraumErmitteln(datum("10.05.2027"), datum("10.05.2027"), {});
    ASSERT_EQ(berechnen(WelcheFahrzeuge::Frei, p).size(), 1);

    fb::Transaction ta(db.haupt(), {.readOnly = true});
    fb::Statement sa(db.haupt(), ta, "SELECT * FROM STAMMDATEN");
    fb::ResultSet quelle = sa.query();
    ASSERT_TRUE(quelle.next());
    fb::Transaction tb(db.privat(), {.readOnly = true});
    fb::Statement sb(db.privat(), tb, "SELECT * FROM FREIE_FAHRZEUGE");
    fb::ResultSet kopie = sb.query();
    ASSERT_TRUE(kopie.next());
    ASSERT_EQ(kopie.columnCount(), quelle.columnCount());
    int gefuellt = 0;
    for (int i = 0; i < quelle.columnCount(); ++i) {
        const QString name = quelle.columns()[static_cast<size_t>(i)].name;
        // The source column is read by position and the copy by name, so the two tables may order
        // their columns differently. Together with the equal column count this covers the whole
        // row.
        const fb::Value a = quelle.value(i);
        const fb::Value b = kopie.value(name);
        // Compared apart from the text, because a NULL that became an empty text could look the
        // same after toString.
        EXPECT_EQ(a.isNull(), b.isNull()) << name.toStdString();
        EXPECT_EQ(a.toString(), b.toString()) << name.toStdString();
        gefuellt += a.isNull() ? 0 : 1;
    }
    // The INSERT fills 14 columns. Without this count the loop could pass by comparing NULL with
    // NULL throughout, and a filled column missing from the source would go unnoticed.
    EXPECT_EQ(gefuellt, 14);
}

TEST_F(FreieFahrzeuge, AnErrorEndsTheCopyAndKeepsTheRowsAppendedSoFar) {
    fahrzeug("A-1", "", "J", "J", "1");
    fahrzeug("B-1", "", "J", "J", "2");
    fahrzeug("C-1", "", "J", "J", "keine Zahl");
    fahrzeug("D-1", "", "J", "J", "4");
    // A filter whose extra column cannot be computed for the third vehicle.
    const FahrzeuglistenAbfrage liste{
        "SELECT S.*, CAST(S.GRUPPE AS INTEGER) AS NUMMER FROM STAMMDATEN S", {}};
    const FreiePeriode p = ZeitraumErmitteln(datum("10.05.2027"), datum("10.05.2027"), {});
    KeinFortschritt f;
    // Called directly, because berechnen expects a run without errors. The CAST fails when the row
    // of C-1 is fetched, after A-1 and B-1 were written; those two stay in the table and D-1 is
    // not reached.
    EXPECT_THROW(FahrzeugtabelleBerechnen(db.haupt(), db.privat(), WelcheFahrzeuge::Alle, p.beginn,
                                          p.ende, liste, f),
                 fb::Error);
    EXPECT_EQ(tabelle(), QStringList({"A-1", "B-1"}));
}

TEST(FreePeriod, EndNotAfterStartGives1504AndAPastPeriodWarnsWith1505) {
    const QDate heute(2027, 5, 10);
    struct Fall {
        QDate von, bis;
        std::optional<std::pair<QTime, QTime>> zeiten;
        bool gueltig;
        int meldung; // 0: none
        // Not looked at when meldung is 0, since the loop goes on to the next case before
        // comparing it.
        MeldungsArt art;
    };
    // With the fixed day heute, 08:00 to 08:00 is refused and 08:00 to 08:01 is the shortest
    // period accepted. A period that ended yesterday is still valid but brings the warning 1505.
    // One that began three days ago and ends today brings no message, because its end is not over
    // yet.
    const Fall faelle[] = {
        {heute, heute, std::pair{QTime(8, 0), QTime(8, 0)}, false, 1504, MeldungsArt::Fehler},
        {heute, heute, std::pair{QTime(9, 0), QTime(8, 0)}, false, 1504, MeldungsArt::Fehler},
        {heute, heute, std::pair{QTime(8, 0), QTime(8, 1)}, true, 0, MeldungsArt::Information},
        {heute, heute, std::nullopt, true, 0, MeldungsArt::Information},
        {heute.addDays(-3), heute.addDays(-1), std::nullopt, true, 1505, MeldungsArt::Warnung},
        {heute.addDays(-3), heute, std::nullopt, true, 0, MeldungsArt::Information},
    };
    for (const Fall& f : faelle) {
        // A new service for each case, so that gezeigt holds the messages of this case alone.
        SkriptDialogdienst dialoge;
        const FreiePeriode p = ZeitraumErmitteln(f.von, f.bis, f.zeiten);
        EXPECT_EQ(PeriodePruefen(p, heute, dialoge), f.gueltig) << f.von.toString().toStdString();
        if (f.meldung == 0) {
            EXPECT_TRUE(dialoge.gezeigt.isEmpty());
            continue;
        }
        ASSERT_EQ(dialoge.gezeigt.size(), 1);
        EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(f.meldung));
        EXPECT_EQ(dialoge.gezeigt[0].art, f.art);
    }
}

TEST(FreePeriod, TextsNameTheChoiceAndBothEnds) {
    const FreiePeriode p = ZeitraumErmitteln(QDate(2027, 5, 10), QDate(2027, 5, 12),
                                             std::pair{QTime(8, 0), QTime(17, 30)});
    // The texts are compared character by character: times with a dot as in 08.00, two blanks on
    // each side of "bis". The window title is the same heading behind a fixed prefix.
    EXPECT_EQ(PeriodenUeberschrift(WelcheFahrzeuge::Frei, p),
              "Freie Poolfahrzeuge von 10.05.2027 - 08.00 Uhr  bis  12.05.2027 - 17.30 Uhr");
    EXPECT_EQ(PeriodenUeberschrift(WelcheFahrzeuge::Reserviert, p),
              "Reservierte Poolfahrzeuge von 10.05.2027 - 08.00 Uhr  bis  12.05.2027 - 17.30 Uhr");
    EXPECT_EQ(PeriodenFenstertitel(WelcheFahrzeuge::Alle, p),
              "TEVANO Fuhrpark 2 - Fuhrpark-Disposition: Alle Poolfahrzeuge von 10.05.2027 - "
              "08.00 Uhr  bis  12.05.2027 - 17.30 Uhr");
}

} // namespace
