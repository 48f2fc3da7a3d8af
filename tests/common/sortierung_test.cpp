/*
 * Checks how an entry trades its sort key with its neighbour, run once for each of three lists.
 * The fixture fills one table and opens a dataset on the rows of owner A; the tests place the
 * cursor, call the swap and compare the keys read back from the database with the dataset's
 * current row. Dialogs go to a scripted service that records them, so refusals can be checked too.
 * A test that changes the remarks or the owner afterwards reloads the dataset before it goes on.
 */
#include "base/Meldungen.h"
#include "common/Sortierung.h"
#include "data/Dataset.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

// One sortable list as a test parameter. The names go into the SQL text as identifiers, so they
// must match the schema of the test database.
struct Listenfall {
    Sortierliste art;
    const char* tabelle;
    const char* besitzer; // owner column
    const char* pfad;     // path column
    // Number of the message expected when an update fails; the refusals at the two ends use 24 and
    // 25 for every list.
    int fehlermeldung;
};

// The two document lists share message 41 but differ in table and owner column.
const Listenfall kListen[] = {
    {Sortierliste::Bilder, "BILDER", "KENNZEICHEN", "BILDPFAD", 23},
    {Sortierliste::Dokumente, "DOKUMENTE", "KENNZEICHEN", "DOKUMENTENPFAD", 41},
    {Sortierliste::FahrerDokumente, "DOKUMENTE_FAHRER", "NAME", "DOKUMENTENPFAD", 41},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Listenfall. Without it a failing case would print the parameter as raw bytes.
void PrintTo(const Listenfall& f, std::ostream* os) {
    *os << f.tabelle;
}

class SortierungTest : public ::testing::TestWithParam<Listenfall> {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // usable database.
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        const Listenfall& f = GetParam();
        // Keys 7, 12 and 30 for the owner, and one row of another owner
        // between them that must not move.
        eintragen("A", 7, "a.jpg");
        eintragen("A", 12, "b.jpg");
        eintragen("B", 10, "fremd.jpg");
        eintragen("A", 30, "c.jpg");
        // The list gets a.jpg, b.jpg and c.jpg as rows 0, 1 and 2. The filter drops fremd.jpg,
        // although its key 10 lies between 7 and 12.
        liste.setVerbindung(&db.haupt());
        liste.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :P ORDER BY Sortierung")
                         .arg(QLatin1String(f.tabelle), QLatin1String(f.besitzer)));
        liste.setParameter(QStringLiteral("P"), QStringLiteral("A"));
        liste.oeffnen();
    }
    // Identifiers cannot be bound, so arg() inserts them and only the values are parameters. The
    // file name doubles as the remark, by which reihenfolge() tells the rows apart.
    void eintragen(const QString& besitzer, int schluessel, const QString& datei) {
        const Listenfall& f = GetParam();
        FB_OK(db.haupt().execute(
            QStringLiteral(
                "INSERT INTO %1 (%2, SORTIERUNG, BEMERKUNG1, %3) VALUES (:B, :S, :R, :P)")
                .arg(QLatin1String(f.tabelle), QLatin1String(f.besitzer), QLatin1String(f.pfad)),
            {{"B", besitzer}, {"S", schluessel}, {"R", datei}, {"P", "/bilder/" + datei}}));
    }
    // Remarks in the order of the stored keys, with their keys.
    QStringList reihenfolge() {
        QStringList r;
        // Reads past the dataset and without an owner filter, so the result shows what is stored
        // and would reveal a moved row of owner B.
        fb::Transaction t(db.haupt());
        fb::Statement s(db.haupt(), t,
                        QStringLiteral("SELECT BEMERKUNG1, SORTIERUNG FROM %1 ORDER BY SORTIERUNG")
                            .arg(QLatin1String(GetParam().tabelle)));
        auto rs = s.query();
        while (rs.next())
            r << rs.value(0).toString() + "=" + rs.value(1).toString();
        return r;
    }
    bool tauschen(Sortierrichtung richtung) {
        return SortierungTauschen(richtung, GetParam().art, liste, db.haupt(), dialoge);
    }

    // Declared before liste and so destroyed after it, because liste is given a pointer to this
    // connection.
    TestDatenbanken db;
    SkriptDialogdienst dialoge;
    Dataset liste{QStringLiteral("liste")};
};

TEST_P(SortierungTest, MovingTheMiddleEntryUpSwapsKeysAndKeepsItMarked) {
    liste.geheZu(1);
    EXPECT_TRUE(tauschen(Sortierrichtung::Anfang));
    // Keys are exchanged, not renumbered: b.jpg takes 7, a.jpg takes 12, and the gaps stay.
    EXPECT_EQ(reihenfolge(), QStringList({"b.jpg=7", "fremd.jpg=10", "a.jpg=12", "c.jpg=30"}));
    EXPECT_EQ(liste.aktuelleZeile(), 0);
    EXPECT_EQ(liste.text("BEMERKUNG1"), "b.jpg");
    EXPECT_EQ(liste.wert("SORTIERUNG").toInt(), 7);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());

    // And down again, past the last but one.
    EXPECT_TRUE(tauschen(Sortierrichtung::Ende));
    // The first step down gave b.jpg its 12 back; this one trades it for the 30 of c.jpg.
    EXPECT_TRUE(tauschen(Sortierrichtung::Ende));
    EXPECT_EQ(reihenfolge(), QStringList({"a.jpg=7", "fremd.jpg=10", "c.jpg=12", "b.jpg=30"}));
    EXPECT_EQ(liste.aktuelleZeile(), 2);
    EXPECT_EQ(liste.text("BEMERKUNG1"), "b.jpg");
}

TEST_P(SortierungTest, TheEndsRefuseWithTheirMessageAndChangeNothing) {
    const QStringList vorher = reihenfolge();
    liste.erster();
    EXPECT_FALSE(tauschen(Sortierrichtung::Anfang));
    EXPECT_EQ(liste.aktuelleZeile(), 0);
    liste.letzter();
    EXPECT_FALSE(tauschen(Sortierrichtung::Ende));
    EXPECT_EQ(liste.aktuelleZeile(), 2);
    EXPECT_EQ(reihenfolge(), vorher);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(dialoge.gezeigt.size(), 2);
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(24));
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Information);
    EXPECT_EQ(dialoge.gezeigt[1].text, Meldung(25));
}

TEST_P(SortierungTest, AnEmptyListDoesNothing) {
    // The new owner needs a reopened list. No row belongs to it, and unlike at the ends the
    // refusal is silent.
    liste.schliessen();
    liste.setParameter(QStringLiteral("P"), QStringLiteral("niemand"));
    liste.oeffnen();
    EXPECT_FALSE(tauschen(Sortierrichtung::Ende));
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
}

TEST_P(SortierungTest, AFailingSecondUpdateRollsBackTheFirst) {
    // The second update (A takes B's key 12) is refused by the database.
    const QString tabelle = QLatin1String(GetParam().tabelle);
    FB_OK(db.haupt().execute("CREATE EXCEPTION E_TAUSCH 'kein Tausch'"));
    // The trigger refuses just the row c.jpg, so the update of b.jpg would go through on its own.
    // Unchanged keys therefore show that neither half was kept.
    FB_OK(db.haupt().execute(
        QStringLiteral("CREATE TRIGGER T_TAUSCH FOR %1 BEFORE UPDATE AS BEGIN IF "
                       "(NEW.BEMERKUNG1 = 'c.jpg') THEN EXCEPTION E_TAUSCH; END")
            .arg(tabelle)));
    const QStringList vorher = reihenfolge();
    liste.letzter();
    EXPECT_FALSE(tauschen(Sortierrichtung::Anfang));
    EXPECT_EQ(reihenfolge(), vorher);
    EXPECT_EQ(liste.text("BEMERKUNG1"), "c.jpg");
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(GetParam().fehlermeldung));
}

// A row whose first remark was emptied cannot be found by the update: the
// swap is refused as a failure instead of changing one key only.
TEST_P(SortierungTest, ARowWithoutFirstRemarkIsNotHalfSwapped) {
    const Listenfall& f = GetParam();
    FB_OK(db.haupt().execute(QStringLiteral("UPDATE %1 SET BEMERKUNG1 = NULL WHERE BEMERKUNG1 = "
                                            "'a.jpg'")
                                 .arg(QLatin1String(f.tabelle))));
    liste.aktualisieren();
    const QStringList vorher = reihenfolge();
    // Row 1 is b.jpg, so its partner towards the start is the row that lost its remark.
    liste.geheZu(1);
    EXPECT_FALSE(tauschen(Sortierrichtung::Anfang));
    EXPECT_EQ(reihenfolge(), vorher);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(f.fehlermeldung)}));
}

// Test names must be unique. Another list that fell into the default branch would repeat
// DriverDocuments, and GoogleTest would reject it.
INSTANTIATE_TEST_SUITE_P(ByList, SortierungTest, ::testing::ValuesIn(kListen),
                         [](const auto& info) {
                             switch (info.param.art) {
                             case Sortierliste::Bilder:
                                 return std::string("Pictures");
                             case Sortierliste::Dokumente:
                                 return std::string("Documents");
                             default:
                                 return std::string("DriverDocuments");
                             }
                         });

} // namespace
