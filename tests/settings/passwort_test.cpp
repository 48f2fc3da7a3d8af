/*
 * Tests a password kept in column UMLAUTE of table SYSTEM, first as plain functions over strings,
 * then as an object working on that row through a dataset. The first group forms hashes and
 * compares entries with them or with stored plain text. The second lets the object check or set
 * the password and reads the column back with a separate query, so that dataset and database can
 * be compared. The wait after a wrong entry is replaced by a recorder. Some tests change the row
 * by a direct UPDATE, unseen by the open dataset, to play another workstation.
 */
#include "data/Dataset.h"
#include "settings/Passwort.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(PasswordHash, RoundTripIgnoresCaseAndRejectsOtherEntries) {
    const QString hash = passwort::hashBilden(QStringLiteral("Geheim1"));
    EXPECT_TRUE(passwort::istHash(hash)) << hash.toStdString();
    EXPECT_FALSE(hash.contains(QStringLiteral("geheim"), Qt::CaseInsensitive));
    // UMLAUTE is VARCHAR(200).
    EXPECT_LE(hash.size(), 200);
    // The case of the entry does not matter, but its length and spaces do: nothing is trimmed or
    // cut off before the comparison.
    struct Fall {
        const char* eingabe;
        bool passt;
    } faelle[] = {{"Geheim1", true}, {"GEHEIM1", true},   {"geheim1", true}, {"gEhEiM1", true},
                  {"Geheim", false}, {"Geheim12", false}, {"", false},       {" Geheim1", false}};
    for (const Fall& f : faelle)
        EXPECT_EQ(passwort::passt(QString::fromUtf8(f.eingabe), hash), f.passt) << f.eingabe;
}

TEST(PasswordHash, EachHashHasItsOwnSaltAndUmlautsFoldLikeLetters) {
    const QString a = passwort::hashBilden(QStringLiteral("müller"));
    const QString b = passwort::hashBilden(QStringLiteral("müller"));
    // The same password gives two different hashes, so a stored hash can be tested with passt()
    // but not by forming a new one and comparing the texts.
    EXPECT_NE(a, b);
    EXPECT_TRUE(passwort::passt(QStringLiteral("MÜLLER"), a));
    EXPECT_TRUE(passwort::passt(QStringLiteral("Müller"), b));
    // Folding changes the case of an umlaut but does not turn it into its base letter.
    EXPECT_FALSE(passwort::passt(QStringLiteral("MULLER"), a));
}

TEST(PasswordHash, PlainAndEmptyStoredValues) {
    // A stored value that is no hash is compared as plain text, whatever the case. An empty one is
    // matched by an empty entry alone, and a single space is not empty.
    struct Fall {
        const char* gespeichert;
        const char* eingabe;
        bool passt;
    } faelle[] = {
        {"abc", "ABC", true},
        {"ABC", "abc", true},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"abc", "", false},
        {"abc", "ab", false},
        {"", "", true},
        {"", "x", false},
        {"", " ", false},
        // Looks like a hash but is none: no entry matches it.
        {"$argon2id$kaputt", "$argon2id$kaputt", false},
    };
    for (const Fall& f : faelle) {
        // passt() takes the entry first and the stored value second, the reverse of the order in
        // the table above.
        EXPECT_EQ(passwort::passt(QString::fromUtf8(f.eingabe), QString::fromUtf8(f.gespeichert)),
                  f.passt)
            << f.gespeichert << " / " << f.eingabe;
    }
}

// The password over SYSTEM of a fresh main database, with the waits recorded.
class EinstellungspasswortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        system.setVerbindung(&db.haupt());
        system.setTabelle(QStringLiteral("SYSTEM"));
        FB_OK(system.oeffnen());
        // Records each requested wait instead of sleeping, so the tests run fast and can count the
        // waits.
        pw.setWarten([this](std::chrono::milliseconds d) { gewartet.push_back(d); });
    }
    void speichernInDb(const QString& wert) {
        FB_OK(db.haupt().execute(QStringLiteral("UPDATE SYSTEM SET UMLAUTE = :W"),
                                 {{QStringLiteral("W"), wert}}));
        // The UPDATE bypasses the dataset, which has to be refreshed to show the new value.
        FB_OK(system.aktualisieren());
    }
    QString gespeichert() {
        // Reads from the database and not from the dataset, so a value that was set but not posted
        // does not pass as stored.
        return fb::queryValue(db.haupt(), QStringLiteral("SELECT UMLAUTE FROM SYSTEM")).toString();
    }

    // The order of these members matters: system works on the connection from the databases and pw
    // is built on system, and members are destroyed in reverse order.
    TestDatenbanken db;
    Dataset system{QStringLiteral("ZTblSystem")};
    Einstellungspasswort pw{system};
    std::vector<std::chrono::milliseconds> gewartet;
};

TEST_F(EinstellungspasswortTest, ANewInstallationHasAnEmptyPasswordMatchedOnlyByAnEmptyEntry) {
    EXPECT_EQ(gespeichert(), QString());
    EXPECT_FALSE(pw.pruefen(QStringLiteral("x")));
    // One wrong entry costs one wait; the right one after it adds none.
    EXPECT_EQ(gewartet, std::vector{Einstellungspasswort::kVerzoegerung});
    EXPECT_TRUE(pw.pruefen(QString()));
    EXPECT_EQ(gewartet.size(), 1u);
    // An empty password is not replaced by anything.
    EXPECT_EQ(gespeichert(), QString());
}

TEST_F(EinstellungspasswortTest, ASetPasswordIsStoredAsHashAndMatchedInAnyCase) {
    ASSERT_TRUE(pw.setzen(QStringLiteral("Fuhrpark")));
    const QString hash = gespeichert();
    EXPECT_TRUE(passwort::istHash(hash)) << hash.toStdString();
    EXPECT_FALSE(hash.contains(QStringLiteral("fuhrpark"), Qt::CaseInsensitive));
    // The dataset shows what the database holds and is back to browsing.
    EXPECT_EQ(system.text(QStringLiteral("UMLAUTE")), hash);
    EXPECT_EQ(system.zustand(), Dataset::Zustand::Anzeigen);

    EXPECT_TRUE(pw.pruefen(QStringLiteral("FUHRPARK")));
    EXPECT_TRUE(pw.pruefen(QStringLiteral("fuhrpark")));
    EXPECT_TRUE(gewartet.empty());
    EXPECT_FALSE(pw.pruefen(QStringLiteral("fuhrpar")));
    EXPECT_FALSE(pw.pruefen(QString()));
    // The shortened and the empty entry each cost a full second, the two matching ones before them
    // nothing.
    EXPECT_EQ(gewartet, (std::vector{1000ms, 1000ms}));
    // Checking never rewrites a hash.
    EXPECT_EQ(gespeichert(), hash);
}

TEST_F(EinstellungspasswortTest, APlainPasswordIsReplacedByItsHashWhenMatched) {
    speichernInDb(QStringLiteral("Alt123"));
    // A wrong entry leaves it as it is.
    EXPECT_FALSE(pw.pruefen(QStringLiteral("alt12")));
    // The plain value is replaced just after a match, since a wrong entry must not change what is
    // stored.
    EXPECT_EQ(gespeichert(), QStringLiteral("Alt123"));

    EXPECT_TRUE(pw.pruefen(QStringLiteral("ALT123")));
    const QString jetzt = gespeichert();
    EXPECT_TRUE(passwort::istHash(jetzt)) << jetzt.toStdString();
    EXPECT_FALSE(jetzt.contains(QStringLiteral("alt123"), Qt::CaseInsensitive));
    // The replacement is written through the dataset, which must not be left in edit mode
    // afterwards.
    EXPECT_EQ(system.zustand(), Dataset::Zustand::Anzeigen);
    // The same password still opens, in any case.
    EXPECT_TRUE(pw.pruefen(QStringLiteral("alt123")));
    EXPECT_FALSE(pw.pruefen(QStringLiteral("Alt1234")));
}

TEST_F(EinstellungspasswortTest, APasswordSetAtAnotherWorkstationCountsAtOnce) {
    ASSERT_TRUE(pw.setzen(QStringLiteral("eins")));
    // Another workstation stores a new one; this dataset still holds the old.
    FB_OK(
        db.haupt().execute(QStringLiteral("UPDATE SYSTEM SET UMLAUTE = :W"),
                           {{QStringLiteral("W"), passwort::hashBilden(QStringLiteral("zwei"))}}));
    // The dataset still holds the hash of "eins" at this point, so the check has to read the row
    // anew before comparing.
    EXPECT_FALSE(pw.pruefen(QStringLiteral("eins")));
    EXPECT_TRUE(pw.pruefen(QStringLiteral("zwei")));
}

// Qt takes a plain function as message handler, which cannot capture a test's local list. The list
// is reached through this pointer, which is null while nothing is recorded.
QStringList* gMeldungen = nullptr;
void aufzeichnen(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (gMeldungen)
        *gMeldungen << text;
}

TEST_F(EinstellungspasswortTest, AFailedReplacementStillGrantsTheEntryAndIsLoggedWithoutIt) {
    speichernInDb(QStringLiteral("Zugang7"));
    // The settings window edits the row while another workstation changes
    // it: the post of the replacement finds the row changed and fails.
    ASSERT_TRUE(system.bearbeiten());
    // This change is left unposted, so the check starts while the row is already being edited.
    system.setWert(QStringLiteral("NAME_FREIFELD1"), QStringLiteral("Farbe"));
    FB_OK(db.haupt().execute(QStringLiteral("UPDATE SYSTEM SET NAME_FREIFELD2 = 'anderswo'")));
    QStringList meldungen;
    gMeldungen = &meldungen;
    // The list is set before the handler goes in, and the old handler is back before the pointer
    // is cleared. No assertion that could leave the test may stand in between, or the handler
    // would stay installed with a pointer to a dead list.
    const QtMessageHandler alt = qInstallMessageHandler(aufzeichnen);
    const bool ok = pw.pruefen(QStringLiteral("ZUGANG7"));
    qInstallMessageHandler(alt);
    gMeldungen = nullptr;

    // The entry was right, so failing to store the hash must neither refuse it nor cause a wait.
    EXPECT_TRUE(ok);
    EXPECT_TRUE(gewartet.empty());
    ASSERT_FALSE(meldungen.isEmpty());
    EXPECT_TRUE(meldungen.join(' ').contains(QStringLiteral("nicht ersetzt")));
    EXPECT_FALSE(meldungen.join(' ').contains(QStringLiteral("zugang7"), Qt::CaseInsensitive))
        << meldungen.join(QLatin1Char('\n')).toStdString();
    // Nothing of the attempt stays: the row still holds the old value and
    // the user's own change is still pending.
    EXPECT_EQ(gespeichert(), QStringLiteral("Zugang7"));
    EXPECT_EQ(system.zustand(), Dataset::Zustand::Bearbeiten);
    EXPECT_EQ(system.text(QStringLiteral("UMLAUTE")), QStringLiteral("Zugang7"));
    EXPECT_EQ(system.text(QStringLiteral("NAME_FREIFELD1")), QStringLiteral("Farbe"));
}

TEST_F(EinstellungspasswortTest, AFailedNewPasswordLeavesTheOldOneInPlace) {
    ASSERT_TRUE(pw.setzen(QStringLiteral("alt")));
    const QString alt = gespeichert();
    // The edit begins before the other UPDATE, so posting finds a row that differs from the one
    // read.
    ASSERT_TRUE(system.bearbeiten());
    FB_OK(db.haupt().execute(QStringLiteral("UPDATE SYSTEM SET NAME_FREIFELD2 = 'anderswo'")));
    // Unlike the silent replacement during a check, a password the user sets must not fail
    // unnoticed, so the error is passed on.
    EXPECT_THROW(pw.setzen(QStringLiteral("neu")), fb::Error);
    EXPECT_EQ(gespeichert(), alt);
    EXPECT_EQ(system.text(QStringLiteral("UMLAUTE")), alt);
    // Gives up the edit that is still open, so that the check works on the row as stored.
    system.abbrechen();
    EXPECT_TRUE(pw.pruefen(QStringLiteral("alt")));
}

TEST_F(EinstellungspasswortTest, SettingAPasswordPostsTheRowsPendingChangesInOneUnit) {
    ASSERT_TRUE(system.bearbeiten());
    system.setWert(QStringLiteral("NAME_FREIFELD1"), QStringLiteral("Farbe"));
    // The pending NAME_FREIFELD1 and the new hash go out with the same post, after which the row
    // is no longer being edited.
    ASSERT_TRUE(pw.setzen(QStringLiteral("neu")));
    EXPECT_EQ(system.zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_EQ(
        fb::queryValue(db.haupt(), QStringLiteral("SELECT NAME_FREIFELD1 FROM SYSTEM")).toString(),
        QStringLiteral("Farbe"));
    EXPECT_TRUE(passwort::istHash(gespeichert()));
}

} // namespace
