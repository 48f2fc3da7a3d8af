/*
 * Checks the Dataset class, and the table model on top of it, directly against the database and
 * without the data module's rules. Datasets are set up on a vehicle or cost query, moved through
 * their display, insert and edit states, and compared with what a separate query finds in the
 * tables. A second connection plays another workstation. The main threads are the order of events,
 * the conversion of typed text, fetching in packets, conflicts with and without key fields, and
 * details that follow a master. Input that cannot be saved has to remain in the dataset.
 */
#include "data/Dataset.h"
#include "data/DatasetModell.h"
#include "support/Kleinflotte.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }
    // Creates n numbered vehicles. The tests build on their pattern, counted from zero: plate
    // "K-003", INFO "Fahrzeug 3", MEMO "Notiz 3".
    void fahrzeuge(int n) { FB_OK(flotte::anlegen(db.haupt(), flotte::nummeriert(n))); }
    // Returns the dataset still closed, so that a test can set the packet size, key fields or
    // rules before opening it. No key fields are set here, which decides how conflicting changes
    // are treated when saving.
    std::unique_ptr<Dataset> stammdaten() {
        auto ds = std::make_unique<Dataset>("ZQueryStammdaten");
        ds->setVerbindung(&db.haupt());
        ds->setSql("SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN");
        return ds;
    }
    // Records the events in the order they fire.
    void protokollieren(Dataset& ds, QStringList& log) {
        // Pairs each event with the name that the expected lists use.
        const std::pair<Dataset::Ereignis, const char*> namen[] = {
            {Dataset::Ereignis::NachOeffnen, "AfterOpen"},
            {Dataset::Ereignis::VorEinfuegen, "BeforeInsert"},
            {Dataset::Ereignis::NeuerDatensatz, "NewRecord"},
            {Dataset::Ereignis::NachEinfuegen, "AfterInsert"},
            {Dataset::Ereignis::VorBearbeiten, "BeforeEdit"},
            {Dataset::Ereignis::NachBearbeiten, "AfterEdit"},
            {Dataset::Ereignis::VorSpeichern, "BeforePost"},
            {Dataset::Ereignis::NachSpeichern, "AfterPost"},
            {Dataset::Ereignis::VorAbbrechen, "BeforeCancel"},
            {Dataset::Ereignis::NachAbbrechen, "AfterCancel"},
            {Dataset::Ereignis::VorLoeschen, "BeforeDelete"},
            {Dataset::Ereignis::NachLoeschen, "AfterDelete"},
            {Dataset::Ereignis::VorBlaettern, "BeforeScroll"},
            {Dataset::Ereignis::NachBlaettern, "AfterScroll"},
            {Dataset::Ereignis::DatenGeaendert, "DataChange"},
        };
        // The log is captured by reference, so the lists grow in the caller's variable; the name
        // is copied into each rule.
        for (const auto& [e, n] : namen)
            ds.regel(e, [&log, n = QString(n)](Dataset&) { log << n; });
    }
    // Datasets are locals of the test bodies and are gone before the databases they are connected
    // to.
    TestDatenbanken db;
};

TEST_F(DatasetTest, EventsFireInOrderThroughInsertEditCancelAndDelete) {
    fahrzeuge(2);
    auto ds = stammdaten();
    QStringList log;
    protokollieren(*ds, log);
    FB_OK(ds->oeffnen());
    // Opening already makes the first row current, which is why a scroll event follows without any
    // move.
    EXPECT_EQ(log, QStringList({"AfterOpen", "AfterScroll", "DataChange"}));

    struct Schritt {
        const char* was;
        std::function<void()> tun;
        QStringList erwartet;
    };
    // The steps build on one another: "post" stores the row begun by "insert", "edit" and "cancel"
    // work on that same row and "delete" removes it again. They cannot be reordered or run singly.
    const Schritt schritte[] = {
        {"next", [&] { ds->naechster(); }, {"BeforeScroll", "AfterScroll", "DataChange"}},
        {"insert",
         [&] { ds->einfuegen(); },
         {"BeforeInsert", "BeforeScroll", "NewRecord", "AfterInsert", "AfterScroll", "DataChange"}},
        {"set value", [&] { ds->setWert("KENNZEICHEN", "NEU-1"); }, {"DataChange"}},
        {"post", [&] { EXPECT_TRUE(ds->speichern()); }, {"BeforePost", "AfterPost", "DataChange"}},
        {"edit", [&] { ds->bearbeiten(); }, {"BeforeEdit", "AfterEdit", "DataChange"}},
        {"cancel", [&] { ds->abbrechen(); }, {"BeforeCancel", "AfterCancel", "DataChange"}},
        {"delete",
         [&] { EXPECT_TRUE(ds->loeschen()); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll", "DataChange"}},
    };
    // The log is emptied before each step, so each list holds the events of that step alone.
    // Cancelling the edit of an existing row fires no scroll events, as the current row does not
    // change.
    for (const auto& s : schritte) {
        log.clear();
        FB_OK(s.tun());
        EXPECT_EQ(log, s.erwartet) << s.was << ": " << log.join(",").toStdString();
    }
    // Two vehicles, plus the one inserted, minus the one deleted.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM STAMMDATEN").toInt(), 2);
}

TEST_F(DatasetTest, StatesAndValuesThroughInsertAndEdit) {
    auto ds = stammdaten();
    FB_OK(ds->oeffnen());
    EXPECT_EQ(ds->zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_TRUE(ds->istLeer());
    EXPECT_THROW(ds->setWert("INFO", "x"), fb::Error); // not in edit state
    // Values are typed as text in German notation and converted to the column's type: "25999,90"
    // becomes 25999.90 and "1.3.2024" becomes 1 March 2024. Umlauts, the dash and the line break
    // have to survive the round trip.
    FB_OK({
        ASSERT_TRUE(ds->anhaengen());
        EXPECT_EQ(ds->zustand(), Dataset::Zustand::Einfuegen);
        ds->setWert("KENNZEICHEN", "M-XY 1");
        ds->setWert("INFO", QString::fromUtf8("Größe ß"));
        ds->setWert("KMSTAND", "12345");
        ds->setWert("ANSCHAFFUNGSWERT", "25999,90");
        ds->setWert("KAUFDATUM", "1.3.2024");
        ds->setWert("MEMO", QString::fromUtf8("Zeile 1\nZeile 2 – äöü"));
        ASSERT_TRUE(ds->speichern());
    });
    EXPECT_EQ(ds->zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_EQ(ds->wert("KMSTAND").toInt(), 12345);
    // Outside the edit state any value is refused. The same call after bearbeiten() fails for the
    // text itself, which is no number.
    EXPECT_THROW(ds->setWert("KMSTAND", "zwölf"), fb::Error);
    FB_OK(ds->bearbeiten());
    EXPECT_THROW(ds->setWert("KMSTAND", "zwölf"), fb::Error);
    // 31 letters are more than the plate column holds; the value is refused instead of being cut
    // off.
    EXPECT_THROW(ds->setWert("KENNZEICHEN", QString(31, 'A')), fb::Error);
    EXPECT_THROW(ds->setWert("KAUFDATUM", "31.02.2024"), fb::Error);
    ds->abbrechen();

    // Reads the row with its own transaction and statement, past the dataset, so that it shows
    // what is stored and not what the dataset remembers.
    fb::Transaction t(db.haupt(), {.readOnly = true});
    fb::Statement s(db.haupt(), t,
                    "SELECT INFO, KMSTAND, ANSCHAFFUNGSWERT, KAUFDATUM, MEMO FROM STAMMDATEN");
    fb::ResultSet rs = s.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toString(), QString::fromUtf8("Größe ß"));
    EXPECT_EQ(rs.value(1).toInt(), 12345);
    EXPECT_DOUBLE_EQ(rs.value(2).toDouble(), 25999.90);
    EXPECT_EQ(rs.value(3).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(rs.value(4).toString(), QString::fromUtf8("Zeile 1\nZeile 2 – äöü"));
}

TEST_F(DatasetTest, AWholeNumberBeyondItsColumnIsRefusedNotWrapped) {
    fahrzeuge(1);
    auto ds = stammdaten();
    FB_OK(ds->oeffnen());
    FB_OK(ds->bearbeiten());
    // KMSTAND is a 32-bit column: its limits go in, one beyond is refused
    // instead of being stored as another number.
    for (const char* passt : {"2147483647", "-2147483648", "0"})
        EXPECT_NO_THROW(ds->setWert("KMSTAND", passt)) << passt;
    // Cut down to 32 bits, 2500015000 would turn into -1794952296, a value that looks valid to the
    // database. The other two lie exactly one beyond each limit.
    for (const char* zuGross : {"2500015000", "2147483648", "-2147483649"})
        EXPECT_THROW(ds->setWert("KMSTAND", zuGross), fb::Error) << zuGross;
    // The range check covers 64-bit numbers as well as text.
    EXPECT_THROW(ds->setWert("KMSTAND", int64_t{4000000000}), fb::Error);
    // The last accepted value is still there, so a refused value leaves the field untouched.
    EXPECT_EQ(ds->text("KMSTAND"), "0");
    ds->abbrechen();
}

TEST_F(DatasetTest, IdenticalRowsInATableWithoutKeyStaySeparate) {
    // Two rows that agree in each column, so no comparison of values can tell them apart.
    for (int i = 0; i < 2; ++i)
        FB_OK(db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, "
                                 "KOSTEN) VALUES ('A-1', '01.02.2024', '7', 50)"));
    Dataset ds("ZQueryVarKosten");
    ds.setVerbindung(&db.haupt());
    ds.setSql("SELECT * FROM VARKOSTEN WHERE Kennzeichen = :Kennzeichen ORDER BY Datum DESC");
    // The parameter is set directly here; in the detail tests further down it comes from a master
    // row.
    ds.setParameter("Kennzeichen", "A-1");
    FB_OK(ds.oeffnen());
    ASSERT_EQ(ds.geholteZeilen(), 2);
    FB_OK({
        ds.naechster();
        ds.bearbeiten();
        ds.setWert("KOSTEN", 75.5);
        ASSERT_TRUE(ds.speichern());
    });
    // The factor 10 makes whole numbers of the amounts: 50 gives 500 and 75.5 gives 755. "755,755"
    // would mean that the change had hit both rows.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT LIST(CAST(KOSTEN * 10 AS INTEGER)) FROM "
                                         "(SELECT KOSTEN FROM VARKOSTEN ORDER BY KOSTEN)")
                  .toString(),
              "500,755");
    FB_OK({
        ds.erster();
        ASSERT_TRUE(ds.loeschen());
    });
    // One delete, one row less, both in the table and in the dataset.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM VARKOSTEN").toInt(), 1);
    EXPECT_EQ(ds.geholteZeilen(), 1);
}

TEST_F(DatasetTest, EditReadsTheRowAgainAndAConflictingChangeIsRefused) {
    fahrzeuge(1);
    auto ds = stammdaten();
    FB_OK(ds->oeffnen());
    EXPECT_EQ(ds->text("INFO"), "Fahrzeug 0");
    // Another workstation changes the row meanwhile: editing shows its value.
    fb::Connection andere;
    FB_OK(andere = fb::Connection::attach(testutil::embedded(db.hauptPfad())));
    FB_OK(andere.execute("UPDATE STAMMDATEN SET INFO = 'von B'"));
    // bearbeiten() reads the row from the database before editing starts, so the user does not
    // work on the outdated "Fahrzeug 0".
    FB_OK(ds->bearbeiten());
    EXPECT_EQ(ds->text("INFO"), "von B");
    // A change after editing began is not overwritten silently.
    FB_OK(andere.execute("UPDATE STAMMDATEN SET KMSTAND = 99"));
    // The other workstation changed KMSTAND and this one changes INFO. Without key fields that is
    // already a conflict, although the fields differ; the test with key fields further down
    // expects the opposite.
    ds->setWert("INFO", "von A");
    QString gemeldet;
    // The handler returns true, and speichern() then reports the failure as false; the text is
    // kept for the check below.
    ds->speicherfehlerRegel([&](Dataset&, const fb::Error& e) {
        gemeldet = e.text();
        return true;
    });
    EXPECT_FALSE(ds->speichern());
    EXPECT_TRUE(gemeldet.contains("anderen Arbeitsplatz")) << gemeldet.toStdString();
    EXPECT_EQ(ds->zustand(), Dataset::Zustand::Bearbeiten); // nothing typed is lost
    EXPECT_EQ(ds->text("INFO"), "von A");
    // "von B" is the state before this edit: the refused save wrote nothing.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT INFO FROM STAMMDATEN").toString(), "von B");
    // Deleted elsewhere: editing says so and the row disappears.
    ds->abbrechen();
    FB_OK(andere.execute("DELETE FROM STAMMDATEN"));
    // The reading at the start of the edit finds no row. It throws, and the vanished row also
    // leaves the list.
    EXPECT_THROW(ds->bearbeiten(), fb::Error);
    EXPECT_TRUE(ds->istLeer());
}

TEST_F(DatasetTest, RowsAreFetchedOnDemandAndMemosReadWhenAccessed) {
    fahrzeuge(35);
    auto ds = stammdaten();
    ds->setPaketgroesse(10);
    FB_OK(ds->oeffnen());
    // Opening fetches just the first packet. The count from the server is asked separately and is
    // 35 without fetching the rest.
    EXPECT_EQ(ds->geholteZeilen(), 10);
    EXPECT_FALSE(ds->allesGeholt());
    EXPECT_EQ(ds->datensatzanzahlServer(), 35);
    // Rows count from zero, so 14 is the fifteenth. The first packet ends at row 9; one more
    // brings the total to 20 and is enough.
    FB_OK(ds->geheZu(14));
    EXPECT_EQ(ds->geholteZeilen(), 20);
    EXPECT_EQ(ds->text("KENNZEICHEN"), "K-014");
    EXPECT_EQ(ds->text("MEMO"), "Notiz 14");
    FB_OK(ds->letzter());
    EXPECT_TRUE(ds->allesGeholt());
    EXPECT_EQ(ds->geholteZeilen(), 35);
    EXPECT_EQ(ds->text("MEMO"), "Notiz 34"); // read after the cursor is done
    // Moving on from the last row sets eof but keeps that row current. datensatznummer() counts
    // from one, so it is 35 where the row index is 34.
    FB_OK(ds->naechster());
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->datensatznummer(), 35);
}

TEST_F(DatasetTest, LocateAndRefreshKeepingTheCurrentRow) {
    fahrzeuge(5);
    auto ds = stammdaten();
    FB_OK(ds->oeffnen());
    EXPECT_TRUE(ds->suchen("KENNZEICHEN", "K-003"));
    EXPECT_EQ(ds->aktuelleZeile(), 3);
    // The third argument makes the search ignore case; the fourth, used next, accepts the
    // beginning of a value. "Fahrz" fits each vehicle, and the search ends on the first, K-000.
    EXPECT_TRUE(ds->suchen("INFO", "fahrzeug 1", true));
    EXPECT_EQ(ds->text("KENNZEICHEN"), "K-001");
    EXPECT_TRUE(ds->suchen("INFO", "Fahrz", false, true));
    EXPECT_FALSE(ds->suchen("KENNZEICHEN", "K-999"));
    EXPECT_EQ(ds->text("KENNZEICHEN"), "K-000"); // a failed locate does not move

    FB_OK(ds->suchen("KENNZEICHEN", "K-003"));
    // "A-000" sorts before the others, so K-003 moves from index 3 to 4 on refresh. The dataset
    // has to follow the row and not the index.
    FB_OK(db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN) VALUES ('A-000')"));
    FB_OK(ds->aktualisieren());
    EXPECT_EQ(ds->text("KENNZEICHEN"), "K-003"); // same row, new position
    EXPECT_EQ(ds->aktuelleZeile(), 4);
    FB_OK(db.haupt().execute("DELETE FROM STAMMDATEN WHERE KENNZEICHEN = 'K-003'"));
    FB_OK(ds->aktualisieren());
    // With K-003 gone there is no row to return to. The index 4 is kept, and K-004 now stands
    // there.
    EXPECT_EQ(ds->text("KENNZEICHEN"), "K-004"); // the row that took its place
}

TEST_F(DatasetTest, DetailFollowsTheCurrentMasterRow) {
    fahrzeuge(3);
    FB_OK({
        db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER) VALUES "
                           "('K-000', '01.01.2024', 'a')");
        db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER) VALUES "
                           "('K-002', '01.01.2024', 'b')");
        db.haupt().execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER) VALUES "
                           "('K-002', '02.01.2024', 'c')");
    });
    auto master = stammdaten();
    Dataset detail("ZQueryVarKosten");
    detail.setVerbindung(&db.haupt());
    detail.setSql("SELECT * FROM VARKOSTEN WHERE Kennzeichen = :Kennzeichen ORDER BY Datum DESC");
    // Binds the parameter Kennzeichen of the detail query to the column KENNZEICHEN of the
    // master's current row.
    detail.setMaster(master.get(), "Kennzeichen", "KENNZEICHEN");
    FB_OK(master->oeffnen());
    FB_OK(detail.oeffnen());
    // The vehicles have one, no and two cost rows, so each move of the master must give a
    // different count, and the empty result in between must not keep old rows.
    EXPECT_EQ(detail.geholteZeilen(), 1);
    FB_OK(master->naechster());
    EXPECT_EQ(detail.geholteZeilen(), 0);
    FB_OK(master->naechster());
    EXPECT_EQ(detail.geholteZeilen(), 2);
    // The dates are sorted in descending order, so the entry of 2 January comes first.
    EXPECT_EQ(detail.text("BELEGNUMMER"), "c");
    // A new, unsaved vehicle has no details yet.
    FB_OK(master->einfuegen());
    EXPECT_EQ(detail.geholteZeilen(), 0);
    master->abbrechen();
    // Cancelling returns to K-002, and its two cost rows have to be read again.
    EXPECT_EQ(detail.geholteZeilen(), 2);
}

TEST_F(DatasetTest, ReadOnlyAndStatementsWithoutTable) {
    fahrzeuge(1);
    auto ds = stammdaten();
    ds->setNurLesen(true);
    FB_OK(ds->oeffnen());
    EXPECT_THROW(ds->bearbeiten(), fb::Error);
    EXPECT_THROW(ds->einfuegen(), fb::Error);
    EXPECT_THROW(ds->loeschen(), fb::Error);
    Dataset summe("ZQueryVar");
    summe.setVerbindung(&db.haupt());
    // A count has no table row behind it that could be edited, so the dataset can be read but
    // refuses bearbeiten().
    summe.setSql("SELECT COUNT(*) AS ANZAHL FROM STAMMDATEN");
    FB_OK(summe.oeffnen());
    EXPECT_EQ(summe.wert("ANZAHL").toInt(), 1);
    EXPECT_THROW(summe.bearbeiten(), fb::Error);
    // An alias after the table name is kept.
    Dataset alias("ZQueryVar2");
    alias.setVerbindung(&db.haupt());
    // The dataset adds to the statement to find its rows again for writing. The alias has to
    // survive that, because the WHERE and ORDER BY parts refer to S.
    alias.setSql("SELECT * FROM STAMMDATEN S WHERE S.KMSTAND >= 0 ORDER BY S.KENNZEICHEN");
    FB_OK(alias.oeffnen());
    FB_OK({
        alias.bearbeiten();
        alias.setWert("INFO", "über Alias");
        EXPECT_TRUE(alias.speichern());
    });
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT INFO FROM STAMMDATEN").toString(),
              QString::fromUtf8("über Alias"));
    // The same with "AS", as the search window's filters write it.
    Dataset mitAs("ZQueryVar3");
    mitAs.setVerbindung(&db.haupt());
    mitAs.setSql(
        "SELECT * from Stammdaten AS S WHERE  ((S.KMSTAND>=:P1)) ORDER BY (S.KENNZEICHEN)");
    mitAs.setParameter("P1", 0);
    FB_OK(mitAs.oeffnen());
    // Without a current row the edit below would fail for another reason than the one tested.
    ASSERT_GE(mitAs.aktuelleZeile(), 0);
    FB_OK({
        mitAs.bearbeiten();
        mitAs.setWert("INFO", "mit AS");
        EXPECT_TRUE(mitAs.speichern());
    });
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT INFO FROM STAMMDATEN").toString(),
              QStringLiteral("mit AS"));
}

TEST_F(DatasetTest, ARuleThatStopsLeavesTheStateAsItWas) {
    auto ds = stammdaten();
    // A rule stops an operation by throwing Abbruch. speichern() turns that into false, and the
    // state stays as it was.
    ds->regel(Dataset::Ereignis::VorSpeichern, [](Dataset& d) {
        if (d.text("KENNZEICHEN").isEmpty())
            throw Abbruch{};
    });
    FB_OK(ds->oeffnen());
    FB_OK(ds->einfuegen());
    EXPECT_FALSE(ds->speichern());
    EXPECT_EQ(ds->zustand(), Dataset::Zustand::Einfuegen);
    // Moving away from the unsaved row is stopped too.
    EXPECT_THROW(ds->erster(), Abbruch);
    ds->setWert("KENNZEICHEN", "OK-1");
    EXPECT_TRUE(ds->speichern());
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM STAMMDATEN").toInt(), 1);
}

TEST_F(DatasetTest, ModelFollowsTheDatasetConsistently) {
    fahrzeuge(30);
    auto ds = stammdaten();
    ds->setPaketgroesse(8);
    DatasetModell modell(ds.get());
    // The tester watches the model's signals and, in Fatal mode, aborts at the first
    // inconsistency. It is attached before the dataset is opened so that it sees each change from
    // the empty model on.
    QAbstractItemModelTester tester(&modell, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FB_OK(ds->oeffnen());
    EXPECT_EQ(modell.rowCount(), 8);
    EXPECT_TRUE(modell.canFetchMore({}));
    // The model passes the request on to the dataset, which fetches the next packet of 8 rows.
    modell.fetchMore({});
    EXPECT_EQ(modell.rowCount(), 16);
    ds->feld("INFO")->anzeigename = "Bezeichnung";
    ds->feld("MEMO")->sichtbar = false;
    ds->feld("ANSCHAFFUNGSWERT")->anzeigeformat = "#######0.00";
    // Named fields come first in the given order, so INFO is column 0 and KENNZEICHEN column 1.
    // The hidden MEMO has no column at all, shown by -1.
    ds->setFeldreihenfolge({"INFO", "KENNZEICHEN"});
    EXPECT_EQ(modell.headerData(0, Qt::Horizontal).toString(), "Bezeichnung");
    EXPECT_EQ(modell.spalteVon("KENNZEICHEN"), 1);
    EXPECT_EQ(modell.spalteVon("MEMO"), -1);
    EXPECT_EQ(modell.data(modell.index(2, 1)).toString(), "K-002");
    // The new row takes the place of the current one at index 3, and the model still shows it
    // there after saving, although "A-1" would sort first. Only a refresh sorts it in.
    FB_OK({
        ds->geheZu(3);
        ds->einfuegen();
        ds->setWert("KENNZEICHEN", "A-1");
        ds->setWert("ANSCHAFFUNGSWERT", 1234.5);
        ds->speichern();
    });
    EXPECT_EQ(modell.data(modell.index(3, 1)).toString(), "A-1");
    EXPECT_EQ(modell.data(modell.index(3, modell.spalteVon("ANSCHAFFUNGSWERT"))).toString(),
              "1234,50");
    // Writing through the model makes row 5 the one being edited; the save that follows stores it.
    EXPECT_TRUE(modell.setData(modell.index(5, 0), QString("per Tabelle")));
    FB_OK(ds->speichern());
    FB_OK(ds->loeschen());
    FB_OK(ds->aktualisieren());
    FB_OK(ds->letzter());
    // Thirty vehicles, one added, one deleted, and letzter() has fetched them completely.
    EXPECT_EQ(modell.rowCount(), 30);
    ds->schliessen();
    EXPECT_EQ(modell.rowCount(), 0);
}

} // namespace

// Two workstations change different fields of one vehicle: with a key, both
// changes are kept (the last writer wins field by field); only a row that is
// gone refuses the save, and then what was typed stays.
TEST_F(DatasetTest, KeyedRowsKeepChangesOfOtherWorkstationsAndRefuseOnlyWhenGone) {
    fahrzeuge(2);
    auto ds = stammdaten();
    // With a key the row is found by its plate when saving, not by comparing its former values.
    ds->setSchluesselfelder({"KENNZEICHEN"});
    FB_OK(ds->oeffnen());
    fb::Connection andere;
    FB_OK(andere = fb::Connection::attach(testutil::embedded(db.hauptPfad())));
    FB_OK(ds->bearbeiten());
    // Comes after bearbeiten(), so the dataset still holds the old KMSTAND. Writing back the whole
    // row would undo the 99; the save must touch just the changed field.
    FB_OK(andere.execute("UPDATE STAMMDATEN SET KMSTAND = 99 WHERE KENNZEICHEN = 'K-000'"));
    ds->setWert("INFO", "von A");
    QString gemeldet;
    ds->speicherfehlerRegel([&](Dataset&, const fb::Error& e) {
        gemeldet = e.text();
        return true;
    });
    EXPECT_TRUE(ds->speichern()) << gemeldet.toStdString();
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT INFO || '/' || KMSTAND FROM STAMMDATEN WHERE "
                                         "KENNZEICHEN = 'K-000'")
                  .toString(),
              "von A/99");
    EXPECT_EQ(ds->wert("KMSTAND").toInt(), 99); // the row is shown as stored
    // The neighbouring vehicle shows that the key restricts the update to one row.
    EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT INFO FROM STAMMDATEN WHERE KENNZEICHEN = 'K-001'")
                  .toString(),
              "Fahrzeug 1");
    // The same field changed elsewhere: the later save wins.
    FB_OK(ds->bearbeiten());
    FB_OK(andere.execute("UPDATE STAMMDATEN SET INFO = 'von B' WHERE KENNZEICHEN = 'K-000'"));
    ds->setWert("INFO", "wieder A");
    EXPECT_TRUE(ds->speichern());
    EXPECT_EQ(ds->text("INFO"), "wieder A");
    // Deleted elsewhere while being edited: refused, the input stays.
    FB_OK(ds->bearbeiten());
    FB_OK(andere.execute("DELETE FROM STAMMDATEN WHERE KENNZEICHEN = 'K-000'"));
    ds->setWert("INFO", "verloren?");
    // There is no row left to update. The save must not pass for a success, nor may the typed text
    // be lost.
    EXPECT_FALSE(ds->speichern());
    EXPECT_TRUE(gemeldet.contains(QString::fromUtf8("gelöscht"))) << gemeldet.toStdString();
    EXPECT_EQ(ds->zustand(), Dataset::Zustand::Bearbeiten);
    EXPECT_EQ(ds->text("INFO"), "verloren?");
}

// Cancelling a new row removes it from the list without posting it, even
// when a view moves its current row while the row leaves, and the row that
// was current before is current again.
TEST_F(DatasetTest, CancellingANewRowWritesNothingAndReturnsToThePreviousRow) {
    fahrzeuge(3);
    auto ds = stammdaten();
    FB_OK(ds->oeffnen());
    FB_OK(ds->naechster()); // K-001
    int posts = 0, scrolls = 0;
    // Counts attempts to save. Leaving an unsaved row normally saves it, so a move during the
    // cancel could store the very row that is being dropped.
    ds->regel(Dataset::Ereignis::VorSpeichern, [&](Dataset&) { ++posts; });
    ds->regel(Dataset::Ereignis::NachBlaettern, [&](Dataset&) { ++scrolls; });
    // A view that follows removals by moving the dataset, as a grid does.
    QObject::connect(ds.get(), &Dataset::zeileWirdEntfernt,
                     [&](int zeile) { ds->geheZu(zeile == 0 ? 1 : zeile - 1); });
    // Both ways of starting a new row are tried, since an inserted row and an appended one leave
    // the list from different positions.
    for (bool anhaengen : {false, true}) {
        SCOPED_TRACE(anhaengen ? "append" : "insert");
        scrolls = 0;
        FB_OK(anhaengen ? ds->anhaengen() : ds->einfuegen());
        ds->setWert("KENNZEICHEN", "K-XX 99");
        ds->setWert("INFO", "nur getippt");
        FB_OK(ds->abbrechen());
        EXPECT_EQ(posts, 0);
        EXPECT_EQ(ds->zustand(), Dataset::Zustand::Anzeigen);
        EXPECT_EQ(ds->text("KENNZEICHEN"), "K-001");
        EXPECT_GE(scrolls, 1);
        EXPECT_EQ(fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM STAMMDATEN").toInt(), 3);
        // Fetches whatever is left, so that the count below covers the whole list and would reveal
        // a leftover or doubled row.
        ds->allesHolen();
        EXPECT_EQ(ds->geholteZeilen(), 3);
    }
}

// A detail row with unsaved input is not dropped when its master moves on:
// the user is asked, and may save it (to its own master row), drop it, or
// stay.
TEST_F(DatasetTest, UnsavedDetailInputIsSettledBeforeTheMasterMoves) {
    fahrzeuge(2);
    auto master = stammdaten();
    Dataset detail("ZQueryVarKosten");
    detail.setVerbindung(&db.haupt());
    detail.setSql("SELECT * FROM VARKOSTEN WHERE Kennzeichen = :Kennzeichen ORDER BY Datum DESC");
    detail.setMaster(master.get(), "Kennzeichen", "KENNZEICHEN");
    // The plate is copied from the master when the row is begun. That ties the cost to the vehicle
    // it was typed for, even if it is saved during a move of the master.
    detail.regel(Dataset::Ereignis::NeuerDatensatz,
                 [&](Dataset& d) { d.setWert("KENNZEICHEN", master->wert("KENNZEICHEN")); });
    std::vector<Dataset::Offenes> antworten;
    int gefragt = 0;
    // Plays the user: each question takes the next answer from the front of the list and is
    // counted. A stage that expects a question has to put its answer in beforehand.
    detail.setRueckfrage([&](Dataset&) {
        ++gefragt;
        auto a = antworten.front();
        antworten.erase(antworten.begin());
        return a;
    });
    FB_OK(master->oeffnen());
    FB_OK(detail.oeffnen());
    auto kosten = [&] {
        return fb::queryValue(db.haupt(), "SELECT LIST(KENNZEICHEN || ':' || BELEGNUMMER) FROM "
                                          "VARKOSTEN")
            .toString();
    };
    // Leaves the new cost row unsaved, so that the next move of the master has something to ask
    // about.
    auto neueKosten = [&](const QString& beleg) {
        FB_OK(detail.anhaengen());
        detail.setWert("DATUM", QDate(2024, 3, 1));
        detail.setWert("BELEGNUMMER", beleg);
    };
    // Stay: the master does not move, the input is kept.
    neueKosten("a");
    antworten = {Dataset::Offenes::Bleiben};
    // Staying is passed on as Abbruch from the master's move; both datasets remain where they
    // were.
    EXPECT_THROW(master->naechster(), Abbruch);
    EXPECT_EQ(master->text("KENNZEICHEN"), "K-000");
    EXPECT_EQ(detail.zustand(), Dataset::Zustand::Einfuegen);
    EXPECT_EQ(detail.text("BELEGNUMMER"), "a");
    // Drop: the master moves, nothing is written.
    antworten = {Dataset::Offenes::Verwerfen};
    // The row "a" is still open from the stage before, so the same move asks again.
    FB_OK(master->naechster());
    EXPECT_EQ(master->text("KENNZEICHEN"), "K-001");
    EXPECT_EQ(kosten(), "");
    // Save: written for the vehicle it was typed for.
    neueKosten("b");
    antworten = {Dataset::Offenes::Speichern};
    FB_OK(master->vorheriger());
    EXPECT_EQ(master->text("KENNZEICHEN"), "K-000");
    // The row carries K-001, the vehicle that was current while typing, and not K-000, where the
    // master went.
    EXPECT_EQ(kosten(), "K-001:b");
    EXPECT_EQ(gefragt, 3);
    // Opened for editing but nothing typed: nothing to ask.
    FB_OK(master->naechster());
    EXPECT_EQ(detail.text("BELEGNUMMER"), "b");
    // An edit state alone is not unsaved input: the edit is ended without a question, and the
    // counter stays at 3.
    FB_OK(detail.bearbeiten());
    FB_OK(master->vorheriger());
    EXPECT_EQ(gefragt, 3);
    EXPECT_EQ(detail.zustand(), Dataset::Zustand::Anzeigen);
}
