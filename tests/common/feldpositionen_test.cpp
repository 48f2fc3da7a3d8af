/*
 * Tests how grid layouts are stored in the table FELDPOSITIONEN of the private database and
 * applied again, and how a list is sorted through its ORDER BY. In a layout test a Dataset over
 * the vehicles and a KartenGrid are registered under a key; storing writes field order and widths
 * as rows, loading moves fields and sets widths from them. Registration has to come first, since
 * storing and loading are given only the key. The work query var is shared with other users, so it
 * must be closed and cleared after success and failure alike, and left alone when someone else has
 * it open. The sorting tests change the statement of a Dataset directly and need no layout.
 */
#include "base/Dialogdienst.h"
#include "common/Feldpositionen.h"
#include "data/Dataset.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QMap>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// A grid as the layouts see it: a column per visible field.
class KartenGrid : public GridSpalten {
public:
    // Columns are taken from the fields visible at this moment, each with width 100. A test that
    // wants a field without a column has to hide it before it builds the grid.
    explicit KartenGrid(const Dataset& ds) {
        for (const Feld& f : ds.felder())
            if (f.sichtbar)
                breiten[f.name] = 100;
    }
    // -1 tells the layout code that the field has no column, which is different from a column of
    // width 0.
    int spaltenbreite(const QString& feld) const override { return breiten.value(feld, -1); }
    // A width for a field without a column is dropped. The map therefore never gains a column
    // through the layout code, and tests can compare it as a whole.
    void setSpaltenbreite(const QString& feld, int breite) override {
        if (breiten.contains(feld))
            breiten[feld] = breite;
    }
    // Width by field name. Tests write to it directly to play the user who drags a column.
    QMap<QString, int> breiten;
};

// One stored layout row. Equality covers field, width and position, so a list comparison also
// notices a wrong position.
struct Zeile {
    QString feld;
    int breite;
    int pos;
    bool operator==(const Zeile& o) const {
        return feld == o.feld && breite == o.breite && pos == o.pos;
    }
};
// gtest finds this by argument-dependent lookup, which is why it stands in the namespace of Zeile.
// A failed comparison then prints rows such as MEMO/300/3 instead of raw bytes.
void PrintTo(const Zeile& z, std::ostream* os) {
    *os << z.feld.toStdString() << "/" << z.breite << "/" << z.pos;
}

// The order of the four columns here is the default field order that the expectations start from:
// KENNZEICHEN 0, INFO 1, KMSTAND 2, MEMO 3.
const QString kFahrzeuge =
    QStringLiteral("SELECT KENNZEICHEN, INFO, KMSTAND, MEMO FROM STAMMDATEN ORDER BY KENNZEICHEN");

class FeldpositionenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        // The values are chosen so that each column sorts the vehicles differently: by plate B, K,
        // M; by INFO M, B, K; by rising KMSTAND M, K, B. The sorting tests rely on this to tell
        // from the first row which order is in force. The commit makes the rows visible to other
        // transactions.
        FB_OK({
            fb::Transaction t(db.haupt());
            fb::Statement s(db.haupt(), t,
                            "INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, KMSTAND) VALUES "
                            "(:K, :I, :KM)");
            const std::tuple<const char*, const char*, int> fahrzeuge[] = {
                {"B-AA 1", "Kombi", 300}, {"M-ZZ 9", "Bus", 100}, {"K-MM 5", "Transporter", 200}};
            for (const auto& [k, i, km] : fahrzeuge) {
                s.set("K", k);
                s.set("I", i);
                s.set("KM", km);
                s.execute();
            }
            t.commit();
        });
    }

    // Returns the list already open. It works on a pointer to the fixture's main connection, so
    // closing db.haupt() in a test also takes the connection away from the list.
    std::unique_ptr<Dataset> fahrzeugliste(const QString& sql = kFahrzeuge) {
        auto ds = std::make_unique<Dataset>(QStringLiteral("ZQueryStammdaten"));
        ds->setVerbindung(&db.haupt());
        ds->setSql(sql);
        ds->oeffnen();
        return ds;
    }

    // Reads with its own statement and transaction instead of var, so looking at the result does
    // not disturb the work query under test. Rows are ordered by position only; rows sharing a
    // position would come in no fixed order.
    QList<Zeile> gespeichert(const QString& schluessel) {
        QList<Zeile> out;
        fb::Transaction t(db.privat(), {.readOnly = true});
        fb::Statement s(db.privat(), t,
                        "SELECT FELDNAME, FELDBREITE, FELDPOS FROM FELDPOSITIONEN WHERE TABKZ = "
                        ":K ORDER BY FELDPOS");
        s.set("K", schluessel);
        fb::ResultSet rs = s.query();
        while (rs.next())
            out << Zeile{rs.value(0).toString(), rs.value(1).toInt(), rs.value(2).toInt()};
        return out;
    }

    // Counts the rows of all keys together, so 0 means that nothing was stored under any name.
    int anzahl() {
        return fb::queryValue(db.privat(), "SELECT COUNT(*) FROM FELDPOSITIONEN").toInt();
    }

    // Inserts rows directly, past Feldpositionen, so that tests can supply unknown fields, odd
    // widths and foreign keys. It only adds; rows already stored under the key stay.
    void speichere(const QString& schluessel, const QList<Zeile>& zeilen) {
        for (const Zeile& z : zeilen)
            db.privat().execute("INSERT INTO FELDPOSITIONEN (TABKZ, FELDNAME, FELDBREITE, FELDPOS) "
                                "VALUES (:T, :F, :B, :P)",
                                {{"T", schluessel}, {"F", z.feld}, {"B", z.breite}, {"P", z.pos}});
    }

    // The state in which the work query has to be handed back: closed, with no statement,
    // connection or parameters left for its next user to inherit.
    void pruefeZurueckgesetzt() {
        EXPECT_FALSE(var.istOffen());
        EXPECT_TRUE(var.sql().isEmpty());
        EXPECT_EQ(var.verbindung(), nullptr);
        EXPECT_TRUE(var.parameter().empty());
    }

    // The order of these members matters. Members are constructed in the order of declaration and
    // destroyed in reverse, and layouts is given both var and the private connection, so it has to
    // come last.
    TestDatenbanken db;
    Dataset var{QStringLiteral("ZQueryVar")};
    Feldpositionen layouts{var, db.privat()};
};

TEST_F(FeldpositionenTest, VehicleLayoutIsBackAtTheNextStart) {
    auto ds = fahrzeugliste();
    KartenGrid grid(*ds);
    layouts.registrieren("Main", ds.get(), &grid);
    // Order and width both differ from the defaults, so a load that did nothing could not pass
    // further down.
    ds->setFeldreihenfolge({"INFO", "KENNZEICHEN", "KMSTAND", "MEMO"});
    grid.breiten["INFO"] = 250;
    FB_OK(layouts.FeldpositionenSpeichern("Main"));
    pruefeZurueckgesetzt();

    // Next start: a fresh list in the statement's order, default widths.
    auto neu = fahrzeugliste();
    KartenGrid neuesGrid(*neu);
    // A second object without any registrations stands for the restarted program. All it shares
    // with the first layout are the stored rows and the work query.
    Feldpositionen neueLayouts(var, db.privat());
    neueLayouts.registrieren("Main", neu.get(), &neuesGrid);
    // Confirms that the fresh list starts in the statement's order, so INFO in front can only come
    // from the load.
    ASSERT_EQ(neu->feldreihenfolge().first(), "KENNZEICHEN");
    FB_OK(neueLayouts.FeldpositionenLaden("Main"));
    EXPECT_EQ(neu->feldreihenfolge(), QStringList({"INFO", "KENNZEICHEN", "KMSTAND", "MEMO"}));
    EXPECT_EQ(neuesGrid.breiten["INFO"], 250);
    EXPECT_EQ(neuesGrid.breiten["KENNZEICHEN"], 100);
    pruefeZurueckgesetzt();
}

TEST_F(FeldpositionenTest, FieldWithoutColumnIsStoredWithItsPosition) {
    // The vehicle layout writes 0 for a hidden field, every other layout 80.
    const std::pair<const char*, int> faelle[] = {{"Main", 0}, {"Fahrer", 80}, {"Termin", 80}};
    for (const auto& [schluessel, breite] : faelle) {
        SCOPED_TRACE(schluessel);
        auto ds = fahrzeugliste();
        // Hidden before the grid is built, so INFO has no column and its width is reported as -1.
        // That -1 must not reach the table: 0 or 80 is stored instead, and INFO keeps position 1
        // so that the later fields are not renumbered.
        ds->feld("INFO")->sichtbar = false;
        KartenGrid grid(*ds);
        grid.breiten["KMSTAND"] = 55;
        layouts.registrieren(schluessel, ds.get(), &grid);
        FB_OK(layouts.FeldpositionenSpeichern(schluessel));
        EXPECT_EQ(gespeichert(schluessel), QList<Zeile>({{"KENNZEICHEN", 100, 0},
                                                         {"INFO", breite, 1},
                                                         {"KMSTAND", 55, 2},
                                                         {"MEMO", 100, 3}}));
        pruefeZurueckgesetzt();
    }
}

TEST_F(FeldpositionenTest, StoringAgainReplacesTheRowsOfItsKeyOnly) {
    auto ds = fahrzeugliste();
    KartenGrid grid(*ds);
    layouts.registrieren("Main", ds.get(), &grid);
    layouts.registrieren("Fahrer", ds.get(), &grid);
    // "Main" is stored twice with different MEMO widths. Four rows instead of eight show that the
    // old ones were removed first, and the 100 kept under "Fahrer" shows that the removal was
    // limited to one key.
    FB_OK({
        layouts.FeldpositionenSpeichern("Fahrer");
        layouts.FeldpositionenSpeichern("Main");
        grid.breiten["MEMO"] = 300;
        layouts.FeldpositionenSpeichern("Main");
    });
    EXPECT_EQ(gespeichert("Main").size(), 4);
    EXPECT_EQ(gespeichert("Main").last(), (Zeile{"MEMO", 300, 3}));
    EXPECT_EQ(gespeichert("Fahrer").size(), 4);
    EXPECT_EQ(gespeichert("Fahrer").last(), (Zeile{"MEMO", 100, 3}));
}

TEST_F(FeldpositionenTest, KeysOutsideTheTableStoreNothing) {
    auto ds = fahrzeugliste();
    KartenGrid grid(*ds);
    // Registering a grid does not make a key valid; the name also has to be one that istSchluessel
    // accepts.
    layouts.registrieren("Unbekannt", ds.get(), &grid);
    FB_OK({
        layouts.FeldpositionenSpeichern("Unbekannt");
        layouts.FeldpositionenSpeichern("main");  // keys compare exactly
        layouts.FeldpositionenSpeichern("Dispo"); // a key whose grid is not registered
    });
    EXPECT_EQ(anzahl(), 0);
    EXPECT_FALSE(Feldpositionen::istSchluessel("main"));
    // Validity does not depend on registration: this key is accepted although no grid was
    // registered for it.
    EXPECT_TRUE(Feldpositionen::istSchluessel("Fuhrpkkst"));
    pruefeZurueckgesetzt();
}

TEST_F(FeldpositionenTest, BusyWorkQueryStoresAndAppliesNothing) {
    auto ds = fahrzeugliste();
    KartenGrid grid(*ds);
    layouts.registrieren("Main", ds.get(), &grid);
    // If this row were applied, MEMO would move to the front with width 222. The unchanged order
    // and width below therefore prove that the load was skipped.
    speichere("Main", {{"MEMO", 222, 0}});
    var.setVerbindung(&db.haupt());
    var.setSql("SELECT * FROM STAMMDATEN");
    FB_OK(var.oeffnen());

    // With the work query in use, load, store and even the reset return quietly without an
    // exception. The row 222 that is still there shows that neither the store nor "Leeren" deleted
    // anything.
    FB_OK({
        layouts.FeldpositionenLaden("Main");
        layouts.FeldpositionenSpeichern("Main");
        layouts.FeldpositionenSpeichern("Leeren");
    });
    EXPECT_EQ(ds->feldreihenfolge().first(), "KENNZEICHEN");
    EXPECT_EQ(grid.breiten["MEMO"], 100);
    EXPECT_EQ(gespeichert("Main"), QList<Zeile>({{"MEMO", 222, 0}}));
    // The other user of the work query keeps it as it was.
    EXPECT_TRUE(var.istOffen());
    EXPECT_EQ(var.sql(), "SELECT * FROM STAMMDATEN");
}

TEST_F(FeldpositionenTest, ResetDeletesEveryLayoutAndRightClicksOfferNothingAfterwards) {
    auto ds = fahrzeugliste();
    KartenGrid grid(*ds);
    layouts.registrieren("Main", ds.get(), &grid);
    layouts.registrieren("Termin", ds.get(), &grid);
    SkriptDialogdienst dialoge;

    // Before the reset a right click offers to store (the window asks
    // message 4); declined stores nothing, confirmed stores. The core itself
    // asks nothing.
    EXPECT_TRUE(FeldpositionenSpeichernAnbieten(layouts));
    // The boolean is the answer the user gave in the window; with false the function ends without
    // touching the table.
    FeldpositionenBeiRechtsklick(layouts, "Main", false, dialoge);
    EXPECT_EQ(anzahl(), 0);
    FeldpositionenBeiRechtsklick(layouts, "Main", true, dialoge);
    EXPECT_EQ(gespeichert("Main").size(), 4);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join('|').toStdString();
    FB_OK(layouts.FeldpositionenSpeichern("Termin"));
    // A row under a key that was not registered. It shows that the reset empties the whole table
    // and not just the layouts known to this object.
    speichere("Fremd", {{"X", 1, 0}});

    // "Leeren" is passed like a layout key but stores nothing: it deletes the rows of all keys.
    FB_OK(layouts.FeldpositionenSpeichern("Leeren"));
    // The caller sets this flag after the reset. The expectations below hold for the state after
    // both steps.
    layouts.AnsichtenZurueckgesetzt = true;
    EXPECT_EQ(anzahl(), 0);
    pruefeZurueckgesetzt();

    // After the reset there is no offer, and a confirmation that comes
    // anyway stores nothing.
    EXPECT_FALSE(FeldpositionenSpeichernAnbieten(layouts));
    FeldpositionenBeiRechtsklick(layouts, "Main", true, dialoge);
    FeldpositionenBeiRechtsklick(layouts, "Termin", true, dialoge);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_EQ(anzahl(), 0);
}

TEST_F(FeldpositionenTest, RightClickShowsADatabaseErrorWithItsOwnText) {
    auto ds = fahrzeugliste();
    KartenGrid grid(*ds);
    layouts.registrieren("Main", ds.get(), &grid);
    // Makes the store fail. Unlike a direct call, which throws, the right click catches the error
    // and shows it as a message.
    db.privat().close();
    SkriptDialogdienst dialoge;
    FeldpositionenBeiRechtsklick(layouts, "Main", true, dialoge);
    // Fatal on purpose: the next lines read element 0, which must not happen on an empty list.
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_FALSE(dialoge.gezeigt[0].text.isEmpty());
    pruefeZurueckgesetzt();
}

// An insert that fails halfway: the vehicle layout is written in one
// transaction, the others row by row.
TEST_F(FeldpositionenTest, FailedStoringRollsBackTheVehicleLayoutOnly) {
    // The trigger rejects KMSTAND, the third field. Two inserts have succeeded by then, so the
    // test can tell a rollback from rows that stay.
    FB_OK({
        db.privat().execute("CREATE EXCEPTION E_FP_TEST 'Feld abgelehnt'");
        db.privat().execute("CREATE TRIGGER T_FP_TEST FOR FELDPOSITIONEN BEFORE INSERT AS "
                            "BEGIN IF (NEW.FELDNAME = 'KMSTAND') THEN EXCEPTION E_FP_TEST; END");
    });
    auto ds = fahrzeugliste();
    KartenGrid grid(*ds);
    layouts.registrieren("Main", ds.get(), &grid);
    layouts.registrieren("Fahrer", ds.get(), &grid);
    // A row from an earlier layout, needed to see what becomes of old rows when storing fails.
    speichere("Main", {{"ALT", 10, 0}});

    EXPECT_THROW(layouts.FeldpositionenSpeichern("Main"), fb::Error);
    pruefeZurueckgesetzt();
    // The old rows were deleted before; none of the new ones arrived.
    EXPECT_TRUE(gespeichert("Main").isEmpty());

    EXPECT_THROW(layouts.FeldpositionenSpeichern("Fahrer"), fb::Error);
    pruefeZurueckgesetzt();
    // KENNZEICHEN and INFO went in before KMSTAND was rejected and stay. MEMO is missing because
    // storing stops at the first error.
    EXPECT_EQ(gespeichert("Fahrer"), QList<Zeile>({{"KENNZEICHEN", 100, 0}, {"INFO", 100, 1}}));
}

TEST_F(FeldpositionenTest, ApplyingRebuildsOrderAndSkipsWhatDoesNotFit) {
    // A case gives the stored rows and the complete result: the order of all fields and the widths
    // of all columns, so an unwanted side effect on another field is noticed too.
    struct Fall {
        const char* was;
        QList<Zeile> zeilen;
        QStringList reihenfolge;
        QMap<QString, int> breiten;
    };
    const QMap<QString, int> standard = {
        {"KENNZEICHEN", 100}, {"INFO", 100}, {"KMSTAND", 100}, {"MEMO", 100}};
    // Lays the given widths over the defaults, so a case has to name only the columns that change.
    auto mit = [&](QMap<QString, int> m) {
        QMap<QString, int> b = standard;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            b[it.key()] = it.value();
        return b;
    };
    // Each usable row moves its field to the stored position and the others close up: MEMO at 1
    // turns KENNZEICHEN, INFO, KMSTAND, MEMO into KENNZEICHEN, MEMO, INFO, KMSTAND. Position 99
    // ends up as the last place, 3. Width 0 leaves the column at 100, while 5 is raised to 16 and
    // 90000 lowered to 2000.
    const Fall faelle[] = {
        {"full reverse order",
         {{"MEMO", 90, 0}, {"KMSTAND", 91, 1}, {"INFO", 92, 2}, {"KENNZEICHEN", 93, 3}},
         {"MEMO", "KMSTAND", "INFO", "KENNZEICHEN"},
         {{"MEMO", 90}, {"KMSTAND", 91}, {"INFO", 92}, {"KENNZEICHEN", 93}}},
        {"unknown field ignored",
         {{"GIBTESNICHT", 70, 0}, {"KMSTAND", 71, 1}},
         {"KENNZEICHEN", "KMSTAND", "INFO", "MEMO"},
         mit({{"KMSTAND", 71}})},
        {"names compare exactly",
         {{"memo", 70, 0}, {"Info", 71, 0}},
         {"KENNZEICHEN", "INFO", "KMSTAND", "MEMO"},
         standard},
        {"position beyond the end is the last",
         {{"KENNZEICHEN", 120, 99}},
         {"INFO", "KMSTAND", "MEMO", "KENNZEICHEN"},
         mit({{"KENNZEICHEN", 120}})},
        {"fields without a row keep their relative order",
         {{"MEMO", 60, 1}},
         {"KENNZEICHEN", "MEMO", "INFO", "KMSTAND"},
         mit({{"MEMO", 60}})},
        {"unusable widths are limited",
         {{"KENNZEICHEN", 0, 0}, {"INFO", 5, 1}, {"KMSTAND", 90000, 2}},
         {"KENNZEICHEN", "INFO", "KMSTAND", "MEMO"},
         mit({{"INFO", 16}, {"KMSTAND", 2000}})},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Clears the rows of the previous case, because speichere only adds rows.
        FB_OK(layouts.FeldpositionenLoeschen("Main"));
        speichere("Main", f.zeilen);
        auto ds = fahrzeugliste();
        KartenGrid grid(*ds);
        // The list and grid of the previous pass are gone by now. Registering the new pair under
        // the same key has to come before the load, which would otherwise work on destroyed
        // objects.
        layouts.registrieren("Main", ds.get(), &grid);
        FB_OK(layouts.FeldpositionenLaden("Main"));
        EXPECT_EQ(ds->feldreihenfolge(), f.reihenfolge);
        EXPECT_EQ(grid.breiten, f.breiten);
        pruefeZurueckgesetzt();
    }
}

TEST_F(FeldpositionenTest, RowOfAFieldTheGridDoesNotShowChangesNothing) {
    auto ds = fahrzeugliste();
    ds->feld("INFO")->sichtbar = false;
    KartenGrid grid(*ds);
    layouts.registrieren("Main", ds.get(), &grid);
    // As "Main" stores a hidden field: width 0, with its position.
    speichere("Main", {{"INFO", 0, 0}, {"MEMO", 120, 1}});
    FB_OK(layouts.FeldpositionenLaden("Main"));
    // INFO is stored at position 0 but is not moved to the front, because it has no column. Only
    // MEMO moves, to position 1, and pushes INFO and KMSTAND back by one.
    EXPECT_EQ(ds->feldreihenfolge(), QStringList({"KENNZEICHEN", "MEMO", "INFO", "KMSTAND"}));
    EXPECT_FALSE(grid.breiten.contains("INFO"));
    EXPECT_EQ(grid.breiten["MEMO"], 120);
}

TEST_F(FeldpositionenTest, ApplyingFailureResetsTheWorkQuery) {
    auto ds = fahrzeugliste();
    KartenGrid grid(*ds);
    layouts.registrieren("Main", ds.get(), &grid);
    db.privat().close();
    // The error reaches the caller, but only after the work query has been cleared. A query left
    // half set up would look busy or carry old settings into its next use.
    EXPECT_THROW(layouts.FeldpositionenLaden("Main"), fb::Error);
    pruefeZurueckgesetzt();
    EXPECT_THROW(layouts.FeldpositionenSpeichern("Main"), fb::Error);
    pruefeZurueckgesetzt();
}

TEST_F(FeldpositionenTest, DeletingOneKey) {
    speichere("Main", {{"A", 1, 0}, {"B", 2, 1}});
    speichere("Dispo", {{"A", 1, 0}});
    EXPECT_TRUE(layouts.FeldpositionenLoeschen("Main"));
    EXPECT_TRUE(gespeichert("Main").isEmpty());
    EXPECT_EQ(gespeichert("Dispo").size(), 1);
    db.privat().close();
    // Deleting reports a database error by returning false, whereas loading and storing throw.
    EXPECT_FALSE(layouts.FeldpositionenLoeschen("Dispo"));
}

// --- Sorting --------------------------------------------------------------------

TEST_F(FeldpositionenTest, SortReplacesTheOrderOfTheFirstLine) {
    // meldung tells whether the statement could not be sorted and the error message is expected.
    struct Fall {
        const char* sql;
        const char* feld;
        bool aufsteigend;
        const char* erwartet;
        bool meldung;
    };
    // The text of the first line before ORDER BY is kept, and the new field with ASC or DESC
    // follows it. An ORDER BY on the second line is not found, yet the statement is still cut to
    // its first line. The search respects case, so "order by" is not recognised and the statement
    // stays as it was.
    const Fall faelle[] = {
        {"SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN", "INFO", false,
         "SELECT * FROM STAMMDATEN ORDER BY INFO DESC", false},
        {"SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN DESC", "KMSTAND", true,
         "SELECT * FROM STAMMDATEN ORDER BY KMSTAND ASC", false},
        // Only the first line counts; what follows is dropped.
        {"SELECT * FROM STAMMDATEN ORDER BY INFO\nROWS 1", "KENNZEICHEN", true,
         "SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN ASC", false},
        {"SELECT * FROM STAMMDATEN\nORDER BY INFO", "KENNZEICHEN", true, "SELECT * FROM STAMMDATEN",
         true},
        {"SELECT * FROM STAMMDATEN order by INFO", "KENNZEICHEN", true,
         "SELECT * FROM STAMMDATEN order by INFO", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sql);
        auto ds = fahrzeugliste(f.sql);
        QStringList meldungen;
        FB_OK(U_DBGridSort(*ds, f.feld, f.aufsteigend, [&](const QString& m) { meldungen << m; }));
        EXPECT_EQ(ds->sql(), f.erwartet);
        // The list is open again in the error cases too, so a grid showing it does not go blank.
        EXPECT_TRUE(ds->istOffen());
        EXPECT_EQ(meldungen,
                  f.meldung ? QStringList{"Fehler in der Function: U_DBGridSort"} : QStringList{});
    }
}

TEST_F(FeldpositionenTest, SortReopensAndDeliversTheNewOrder) {
    auto ds = fahrzeugliste("SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN");
    // Inserted after the list was opened, with the highest KMSTAND. It can only become the first
    // of four rows if the sort really runs the query again.
    db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, INFO, KMSTAND) VALUES "
                       "('A-NEU 1', 'Neu', 999)");
    FB_OK(U_DBGridSort(*ds, "KMSTAND", false));
    ds->allesHolen();
    EXPECT_EQ(ds->geholteZeilen(), 4);
    EXPECT_EQ(ds->text("KENNZEICHEN"), "A-NEU 1");

    // Without ORDER BY the statement stays, but the rows are read again.
    auto ohne = fahrzeugliste("SELECT * FROM STAMMDATEN");
    db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN) VALUES ('A-NEU 2')");
    // No message callback is passed although this statement cannot be sorted: the callback is
    // optional.
    FB_OK(U_DBGridSort(*ohne, "KMSTAND", false));
    ohne->allesHolen();
    EXPECT_EQ(ohne->geholteZeilen(), 5);

    // The example of the driver due dates in the private database.
    Dataset termine("ZQueryFahrerFaelligeTermine");
    termine.setVerbindung(&db.privat());
    termine.setSql("SELECT * FROM FAHRER_FAELLIGETERMINE ORDER BY FAHRER_NAME");
    FB_OK(termine.oeffnen());
    // The sort runs on whatever connection the Dataset has; here that is the private database
    // instead of the main one.
    FB_OK(U_DBGridSort(termine, "DATUMFAELLIG", false));
    EXPECT_EQ(termine.sql(), "SELECT * FROM FAHRER_FAELLIGETERMINE ORDER BY DATUMFAELLIG DESC");
}

TEST_F(FeldpositionenTest, TitleClicksToggleAndMoveTheMarker) {
    auto ds = fahrzeugliste("SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN");
    // The arrow in the title is the only record of the current sorting. It has to be set before
    // the first click, because a click finds the sorted column and its direction through it.
    ds->feld("KENNZEICHEN")->anzeigename = QStringLiteral("▲ KENNZEICHEN");
    ds->feld("INFO")->anzeigename = QStringLiteral("Info");
    struct Klick {
        const char* feld;
        const char* sql;
        const char* titelKennzeichen;
        const char* titelInfo;
        const char* ersteZeile;
    };
    // The clicks build on each other, so their order matters. A click on the marked column
    // reverses its direction. A click on another column starts with DESC and removes the arrow
    // from the old title. By INFO descending, Transporter puts K-MM 5 first; ascending, Bus puts
    // M-ZZ 9 first.
    const Klick klicks[] = {
        {"KENNZEICHEN", "SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN DESC", "▼ KENNZEICHEN",
         "Info", "M-ZZ 9"},
        {"KENNZEICHEN", "SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN ASC", "▲ KENNZEICHEN",
         "Info", "B-AA 1"},
        {"INFO", "SELECT * FROM STAMMDATEN ORDER BY INFO DESC", "KENNZEICHEN", "▼ Info", "K-MM 5"},
        {"INFO", "SELECT * FROM STAMMDATEN ORDER BY INFO ASC", "KENNZEICHEN", "▲ Info", "M-ZZ 9"},
        {"KMSTAND", "SELECT * FROM STAMMDATEN ORDER BY KMSTAND DESC", "KENNZEICHEN", "Info",
         "B-AA 1"},
    };
    for (const Klick& k : klicks) {
        SCOPED_TRACE(k.feld);
        TitelklickSortierung(*ds, k.feld);
        EXPECT_EQ(ds->sql(), k.sql);
        EXPECT_EQ(ds->feld("KENNZEICHEN")->anzeigename, QString::fromUtf8(k.titelKennzeichen));
        EXPECT_EQ(ds->feld("INFO")->anzeigename, QString::fromUtf8(k.titelInfo));
        EXPECT_TRUE(ds->istOffen());
        EXPECT_EQ(ds->text("KENNZEICHEN"), k.ersteZeile);
    }
    // The test never set this title: the arrow goes in front of the display name the field already
    // had, not in front of its field name.
    EXPECT_EQ(ds->feld("KMSTAND")->anzeigename, QStringLiteral("▼ Km-Stand"));
}

TEST_F(FeldpositionenTest, TitleClickWithoutMarkedColumnDoesNothing) {
    auto ds = fahrzeugliste("SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN");
    // A marker on a field the grid does not show does not count either.
    ds->feld("MEMO")->sichtbar = false;
    ds->feld("MEMO")->anzeigename = QStringLiteral("▲ MEMO");
    int geoeffnet = 0;
    // Connected after the list was first opened, so the counter sees only openings caused by the
    // click.
    QObject::connect(ds.get(), &Dataset::geoeffnet, [&] { ++geoeffnet; });
    TitelklickSortierung(*ds, "INFO");
    // The click ends before any work: the rows are not even read again, unlike a direct
    // U_DBGridSort on a statement without ORDER BY.
    EXPECT_EQ(geoeffnet, 0);
    EXPECT_EQ(ds->sql(), "SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN");
    EXPECT_EQ(ds->feld("INFO")->anzeigename, "Info");
}

TEST_F(FeldpositionenTest, TitleClickErrorsAreIgnored) {
    auto ds = fahrzeugliste("SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN");
    // The marker is needed here. Without it the click would return early and never reach the
    // reopening that is meant to fail.
    ds->feld("KENNZEICHEN")->anzeigename = QStringLiteral("▲ KENNZEICHEN");
    // Reopening fails without a connection.
    ds->schliessen();
    db.haupt().close();
    EXPECT_NO_THROW(TitelklickSortierung(*ds, "INFO"));
    // A field name the list does not have is swallowed in the same way, so a click handler needs
    // no error handling of its own.
    EXPECT_NO_THROW(TitelklickSortierung(*ds, "GIBTESNICHT"));
}

} // namespace
