// The page "Var. Kosten" in the main window: the cost-type list by drive
// type, the proposed date of a new cost, the checks before saving in their
// order, the duplicate check on new rows only, the odometer that is raised
// and never lowered, copying, deleting, German amounts, and a failed save
// that keeps what was typed.

#include "base/Format.h"
#include "base/Meldungen.h"
#include "costs/gui/VarKostenSeite.h"
#include "data/DataModuleFuhrpark.h"
#include "search/gui/NurSuchenFormular.h"
#include "support/gui/Hauptfenstertest.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The tests act through the window's widgets, found by object name, and check the outcome three
// ways: the page's state, the messages collected in dialoge, and direct SQL on the database. The
// SQL counts matter because the dataset can show a row that was never stored.
class VarKostenSeiteTest : public Hauptfenstertest {
protected:
    void vorbereiten() override {
        // Two costs are the whole content of VARKOSTEN at the start of a test. The vehicle stands
        // at 118500, above the 118000 of R1, so a test can tell a reading that raises the
        // vehicle's odometer from one that does not.
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE STAMMDATEN SET ANTRIEBSART = 'Diesel', KMSTAND = 118500 "
                        "WHERE KENNZEICHEN = 'B-ZZ 9'"));
        FB_OK(h.execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, "
                        "KOSTENART, KOSTEN, MENGE, BEMERKUNG1, BEMERKUNG2, KOSTENINDEX) VALUES "
                        "('B-ZZ 9', '2024-02-03', 'R1', 118000, 'Diesel', 50, 30.5, "
                        "'Aral', 'Meier', 0)"));
        // This row has no KMSTAND, which leaves R1 as the one entry a new reading can be compared
        // with.
        FB_OK(h.execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KOSTENART, "
                        "KOSTEN, KOSTENINDEX) VALUES ('B-ZZ 9', '2023-11-20', 'W7', "
                        "'Wartung/Inspektion', 310, 2)"));
    }
    void fensterOeffnen() override {
        // The base class has to build the window first, since seite() looks the page up in it. The
        // page is then made current, because a widget on a hidden tab cannot take the focus that
        // typing and the focus checks rely on.
        Hauptfenstertest::fensterOeffnen();
        w<QTabWidget>("PageCtrlMain")->setCurrentWidget(seite());
        QApplication::processEvents();
    }

    VarKostenSeite* seite() { return w<VarKostenSeite>("TabSheetMainVarKosten"); }
    QToolButton* knopf(const char* name) { return w<QToolButton>(name); }
    DBEdit* feld(const char* name) { return w<DBEdit>(name); }
    DBComboBox* kostenart() { return w<DBComboBox>("DBCmbBoxVarKostenKostenart"); }
    Dataset& kosten() { return dm->ZQueryVarKosten; }

    // What a user does: the field's text replaced by typing.
    void eingeben(QWidget* f, const QString& text) {
        // Taking the focus also makes the field edited before lose it, and that is the moment an
        // amount field checks its text.
        f->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(f)) {
            e->selectAll();
            // With everything selected, one Backspace empties the field. An empty text therefore
            // clears what was there, as keyClicks then types nothing.
            if (!e->text().isEmpty())
                QTest::keyClick(e, Qt::Key_Backspace);
        }
        QTest::keyClicks(f, text);
    }
    // What opening the list does, without a popup window that would take
    // the activation from the main window.
    void listeOeffnen() { emit kostenart()->listeWirdGeoeffnet(); }
    void kostenartWaehlen(const QString& art) {
        listeOeffnen();
        const int i = kostenart()->findText(art);
        // A failed ASSERT returns from this helper alone. The calling test runs on with the
        // failure recorded and the type not chosen.
        ASSERT_GE(i, 0) << art.toStdString();
        kostenart()->setCurrentIndex(i);
        // QComboBox sends activated for a choice made by the user but not for setCurrentIndex, so
        // it is sent by hand to make the page see a user's choice.
        emit kostenart()->activated(i);
    }
    QStringList kostenartenListe() {
        // The opening is signalled before reading, so the entries are those a user would see after
        // the latest change of the vehicle.
        listeOeffnen();
        QStringList l;
        for (int i = 0; i < kostenart()->count(); ++i)
            l << kostenart()->itemText(i);
        return l;
    }
    // A complete new cost, saved.
    void neueKosten(const QString& datum, const QString& beleg, const QString& art,
                    const QString& km, const QString& betrag) {
        // Nothing here checks the result; the caller looks at dialoge and the row count. After a
        // refused save the page is still in Anlegen with this button disabled, so the row has to
        // be saved or dropped before the next call.
        knopf("SpeedBtnVarKostenNeu")->click();
        eingeben(feld("DBEditVarKostenDatum"), datum);
        eingeben(feld("DBEditVarKostenBelegnummer"), beleg);
        // An empty km leaves the field untouched, whereas an empty beleg still passes through
        // eingeben and clears its field.
        if (!km.isEmpty())
            eingeben(feld("DBEditVarKostenKmStand"), km);
        kostenartWaehlen(art);
        eingeben(feld("DBEditVarKostenKosten"), betrag);
        // click() does not move the focus, so the amount is still being edited when saving begins.
        knopf("SpeedBtnVarKostenSpeichern")->click();
    }
    int kmStandFahrzeug() {
        // Read from the table and not from the loaded vehicle row, so a raise that reached just
        // the display would be noticed.
        return wert("SELECT KMSTAND FROM STAMMDATEN WHERE KENNZEICHEN = 'B-ZZ 9'").toInt();
    }
    QString fokusName() {
        QWidget* f = QApplication::focusWidget();
        // A text instead of a null pointer lets a failed comparison print that no widget had the
        // focus.
        return f ? f->objectName() : QStringLiteral("(keins)");
    }
    // Counts the costs of every vehicle; the value 2 in the tests means that the seeded rows alone
    // are there.
    int anzahlKosten() { return wert("SELECT COUNT(*) FROM VARKOSTEN").toInt(); }
};

TEST_F(VarKostenSeiteTest, ButtonsCaptionsAndListNewestFirst) {
    const struct {
        const char* name;
        const char* text;
        const char* hinweis;
    } knoepfe[] = {
        {"SpeedBtnVarKostenNeu", "&Neu",
         "Erstellen Sie einen neuen Kostendatensatz für dieses Fahrzeug"},
        {"SpeedBtnVarKostenAendern", "&Ändern", "Aendern Sie den markierten Kostendatensatz"},
        {"SpeedBtnVarKostenSpeichern", "Sp&eichern",
         "Speichern Sie den neuen oder geänderten Kostendatensatz"},
        {"SpeedBtnVarkostenLoeschen", "L&öschen",
         "Löschen Sie nach einer Sicherheitsabfrage den markierten Kostendatensatz"},
        {"SpeedBtnVarKostenKopieren", "K&opieren", "Kopieren Sie den markierten Kostendatensatz"},
        {"BitBtnVarKostenSuchen", "S&uchen",
         "Ermöglicht eine Suche in den var. Kosten dieses Fahrzeugs"},
    };
    for (const auto& k : knoepfe) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(knopf(k.name)->text(), QString::fromUtf8(k.text));
        EXPECT_EQ(knopf(k.name)->toolTip(), QString::fromUtf8(k.hinweis));
        EXPECT_TRUE(knopf(k.name)->isEnabled());
    }
    // While browsing, the input fields are locked as a group; creating a row unlocks them.
    EXPECT_FALSE(w<QGroupBox>("PanVarKosten")->isEnabled());
    // R1 of 03.02.2024 comes before W7 of 20.11.2023, so it is the current row and the fields
    // below show its values.
    EXPECT_EQ(kosten().text("BELEGNUMMER"), "R1");
    // An amount is shown with two decimals and a quantity with one: 50 becomes "50,00" and 30.5
    // becomes "30,5".
    EXPECT_EQ(feld("DBEditVarKostenKosten")->text(), "50,00");
    EXPECT_EQ(feld("DBEditVarKostenMenge")->text(), "30,5");
    // The first remark has a caption of its own while a Diesel cost is current; the fourth keeps
    // its general one.
    EXPECT_EQ(w<QLabel>("LblVarKostenBemerkung1")->text(), "Tankstelle");
    EXPECT_EQ(w<QLabel>("LblVarKostenBemerkung4")->text(), "Bemerkung4");

    // A vehicle without costs: only "&Neu" is left.
    dm->ZQueryStammdaten.suchen("KENNZEICHEN", fb::Value(QStringLiteral("K-MM 5")));
    QApplication::processEvents();
    EXPECT_TRUE(knopf("SpeedBtnVarKostenNeu")->isEnabled());
    // Saving is in this list too, although it is enabled while browsing a vehicle that has costs.
    for (const char* n :
         {"SpeedBtnVarKostenAendern", "SpeedBtnVarKostenSpeichern", "SpeedBtnVarkostenLoeschen",
          "SpeedBtnVarKostenKopieren", "BitBtnVarKostenSuchen"})
        EXPECT_FALSE(knopf(n)->isEnabled()) << n;
}

TEST_F(VarKostenSeiteTest, CostTypeListFollowsDriveType) {
    // These nine entries end the list for every drive type; what varies is the fuel names in front
    // of them.
    const QStringList typ4bis12 = {
        "Reparatur",   "Wartung/Inspektion", "Reifen", "Öl/Betriebsstoffe",
        "Wagenwäsche", "Parkgebühren",       "Maut",   "Bußgelder",
        "Sonstiges"};
    const QStringList alle = QStringList{"Benzin", "Diesel", "Strom"} + typ4bis12;
    // A drive with one fuel gives 1 + 9 = 10 entries, every other case 3 + 9 = 12. The order
    // counts as well, since the lists are compared as a whole.
    const struct {
        const char* antrieb;
        QStringList erwartet;
    } faelle[] = {
        {"Diesel", QStringList{"Diesel"} + typ4bis12},
        {"Strom", QStringList{"Strom"} + typ4bis12},
        {"Benzin", QStringList{"Benzin"} + typ4bis12},
        {"Hybrid", alle},
        {"Plug-in-Hybrid", alle},
        {"", alle},
        // Every other drive type, the installation's own too, may burn any
        // of the three.
        {"Erdgas (CNG)", alle},
        {"Autogas (LPG)", alle},
        {"Wasserstoff", alle},
        {"Holzvergaser", alle},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.antrieb);
        // The empty case is written as fb::Value(), so it stands for a vehicle with no drive type
        // recorded and not for an empty text.
        FB_OK(dm->ZConMain().execute(
            "UPDATE STAMMDATEN SET ANTRIEBSART = :A WHERE KENNZEICHEN = 'B-ZZ 9'",
            {{"A", *f.antrieb ? fb::Value(QString::fromUtf8(f.antrieb)) : fb::Value()}}));
        // The update went past the dataset. Without this refresh the loaded vehicle row would
        // still hold the drive type of the previous case.
        dm->ZQueryStammdaten.aktualisieren();
        EXPECT_EQ(kostenartenListe(), f.erwartet);
    }
}

TEST_F(VarKostenSeiteTest, NewProposesLatestDocumentDateAndTodayWithoutCosts) {
    knopf("SpeedBtnVarKostenNeu")->click();
    EXPECT_EQ(seite()->zustand(), Datensatzseite::Zustand::Anlegen);
    // The proposal is the date of R1, the later of the two seeded costs, and not today's date.
    EXPECT_EQ(feld("DBEditVarKostenDatum")->text(), "03.02.2024");
    EXPECT_TRUE(w<QGroupBox>("PanVarKosten")->isEnabled());
    // With the list locked, the current row cannot change under the row being created.
    EXPECT_FALSE(w<DBGrid>("DBGridVarKosten")->isEnabled());
    EXPECT_FALSE(knopf("SpeedBtnVarKostenNeu")->isEnabled());
    EXPECT_FALSE(knopf("SpeedBtnVarKostenKopieren")->isEnabled());
    EXPECT_FALSE(knopf("BitBtnVarKostenSuchen")->isEnabled());
    // Saving and deleting stay enabled because they are the two ways to finish a row being
    // created.
    EXPECT_TRUE(knopf("SpeedBtnVarKostenSpeichern")->isEnabled());
    EXPECT_TRUE(knopf("SpeedBtnVarkostenLoeschen")->isEnabled());

    // "L&öschen" drops the new row without asking.
    knopf("SpeedBtnVarkostenLoeschen")->click();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_EQ(seite()->zustand(), Datensatzseite::Zustand::Blaettern);
    // The dropped row existed in the dataset alone, so the table never held a third one.
    EXPECT_EQ(anzahlKosten(), 2);

    // This vehicle has no costs and so no latest date to propose.
    dm->ZQueryStammdaten.suchen("KENNZEICHEN", fb::Value(QStringLiteral("K-MM 5")));
    knopf("SpeedBtnVarKostenNeu")->click();
    EXPECT_EQ(feld("DBEditVarKostenDatum")->text(), KurzesDatum(QDate::currentDate()));
}

TEST_F(VarKostenSeiteTest, ChecksRunInOrderAndFocusTheField) {
    // Most rows hold several mistakes at once to pin the order: date, reading, type, amount. In
    // the second row all four are wrong and just 1400 is reported. In the last row, 120 km after
    // R1's 118000 would also raise the plausibility question, but the missing amount is reported
    // first.
    const struct {
        const char* datum;
        const char* km;
        bool art;
        const char* betrag;
        int meldung;
        const char* fokus;
    } faelle[] = {
        {"", "", true, "5", 1400, "DBEditVarKostenDatum"},
        {"31.02.2024", "-5", false, "", 1400, "DBEditVarKostenDatum"},
        {"01.03.2024", "-5", false, "", 1410, "DBEditVarKostenKmStand"},
        {"01.03.2024", "12a", true, "5", 1410, "DBEditVarKostenKmStand"},
        {"01.03.2024", "", false, "", 1406, "DBCmbBoxVarKostenKostenart"},
        {"01.03.2024", "120", true, "", 1407, "DBEditVarKostenKosten"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.datum) + "/" + f.km + "/" + f.betrag);
        dialoge.leeren();
        knopf("SpeedBtnVarKostenNeu")->click();
        // Called for the empty date as well, because creating a row has already filled in a
        // proposal that must be removed.
        eingeben(feld("DBEditVarKostenDatum"), QString::fromUtf8(f.datum));
        if (*f.km)
            eingeben(feld("DBEditVarKostenKmStand"), QString::fromUtf8(f.km));
        if (f.art)
            kostenartWaehlen("Reparatur");
        if (*f.betrag)
            eingeben(feld("DBEditVarKostenKosten"), QString::fromUtf8(f.betrag));
        knopf("SpeedBtnVarKostenSpeichern")->click();
        // Exactly one message shows that checking stops at the first mistake. ASSERT is needed
        // because the next line reads the first element.
        ASSERT_EQ(dialoge.texte(), QStringList{Meldung(f.meldung)});
        EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
        EXPECT_EQ(fokusName(), f.fokus);
        // Nothing saved, the row keeps its state and what was typed.
        EXPECT_EQ(kosten().zustand(), Dataset::Zustand::Einfuegen);
        EXPECT_EQ(feld("DBEditVarKostenDatum")->text(), QString::fromUtf8(f.datum));
        EXPECT_EQ(anzahlKosten(), 2);
        // Dropping the row returns the page to browsing, without which the next case could not
        // click the disabled button for a new one.
        knopf("SpeedBtnVarkostenLoeschen")->click();
    }

    // An empty reading is accepted; an empty number is stored as such.
    dialoge.leeren();
    neueKosten("01.03.2024", "", "Reparatur", "", "99,90");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(anzahlKosten(), 3);
    EXPECT_EQ(wert("SELECT BELEGNUMMER FROM VARKOSTEN WHERE DATUM = '2024-03-01'"),
              "ohne Belegnr.");
    // The index is stored along with the type: the seeded rows hold 0 for Diesel and 2 for
    // Wartung/Inspektion, and Reparatur gets 1.
    EXPECT_EQ(wert("SELECT KOSTENINDEX FROM VARKOSTEN WHERE DATUM = '2024-03-01'"), "1");
    // A stored 0 would come back as "0", so the empty text shows that no reading was written.
    EXPECT_TRUE(wert("SELECT KMSTAND FROM VARKOSTEN WHERE DATUM = '2024-03-01'").isEmpty());
    EXPECT_EQ(seite()->zustand(), Datensatzseite::Zustand::Blaettern);
}

TEST_F(VarKostenSeiteTest, DuplicateRefusedOnInsertOnly) {
    // Date, number and type equal those of R1 while the amount is 12 instead of 50, so a differing
    // amount does not save a row from being a duplicate.
    neueKosten("03.02.2024", "R1", "Diesel", "", "12");
    ASSERT_EQ(dialoge.texte(), QStringList{Meldung(1405)});
    // The cursor goes to the cost type, although the date or the number could equally be changed
    // to resolve the clash.
    EXPECT_EQ(QApplication::focusWidget(), kostenart());
    EXPECT_EQ(anzahlKosten(), 2);
    knopf("SpeedBtnVarkostenLoeschen")->click();

    // Another number is no duplicate.
    dialoge.leeren();
    neueKosten("03.02.2024", "R2", "Diesel", "", "12");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(anzahlKosten(), 3);

    // Changing a row into the same values as another gets no check.
    ASSERT_TRUE(kosten().suchen("BELEGNUMMER", fb::Value(QStringLiteral("R2"))));
    knopf("SpeedBtnVarKostenAendern")->click();
    // While a row is being changed, this button serves to cancel; its caption returns once the row
    // is saved.
    EXPECT_EQ(knopf("SpeedBtnVarKostenAendern")->text(), "&Cancel");
    eingeben(feld("DBEditVarKostenBelegnummer"), "R1");
    knopf("SpeedBtnVarKostenSpeichern")->click();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    // The table takes both rows with the same date, number and type, so no unique constraint
    // stands behind the check made when inserting.
    EXPECT_EQ(wert("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER = 'R1'"), "2");
    EXPECT_EQ(knopf("SpeedBtnVarKostenAendern")->text(), "&Ändern");
}

TEST_F(VarKostenSeiteTest, EmptyNumbersAreNotCaughtAsDuplicates) {
    // Both rows share date and type and are stored with the same replacement number, so compared
    // by stored values the second would match the first.
    neueKosten("01.03.2024", "", "Reparatur", "", "10");
    neueKosten("01.03.2024", "", "Reparatur", "", "20");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(wert("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER = 'ohne Belegnr.'"), "2");
}

TEST_F(VarKostenSeiteTest, OdometerRaisedNeverLowered) {
    // Each of these readings is implausible beside the others; the
    // plausibility question is answered "Ja" every time.
    neueKosten("01.03.2024", "A", "Diesel", "100000", "10");
    // 100000 is below the vehicle's 118500: the cost is stored with its reading, the vehicle keeps
    // its own.
    EXPECT_EQ(kmStandFahrzeug(), 118500);
    neueKosten("02.03.2024", "B", "Diesel", "120000", "10");
    // 120000 exceeds 118500 and becomes the new value. The question came up because it lies 20.000
    // km above the reading of the day before.
    EXPECT_EQ(kmStandFahrzeug(), 120000);
    EXPECT_EQ(dm->ZQueryStammdaten.text("KMSTAND"), "120000"); // the list shows it
    neueKosten("03.03.2024", "C", "Diesel", "119000", "10");
    // One question for each cost: A is below R1, B is too far above A for one day, and C is below
    // B.
    EXPECT_EQ(dialoge.gezeigt.size(), 3) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(anzahlKosten(), 5);
    // 119000 is more than the vehicle started with but less than the 120000 it has reached, and
    // the latter counts.
    EXPECT_EQ(kmStandFahrzeug(), 120000);
}

TEST_F(VarKostenSeiteTest, AnImplausibleReadingIsSavedOnlyAfterYes) {
    // The reading of 03.02.2024 is 118000 (R1).
    struct Fall {
        const char* was;
        const char* datum;
        const char* km;
        const char* erwartet; // the warning's reason, "" for none
    };
    // A reading is compared with its neighbours by date on both sides. The daily limit is 2.000 km
    // and is itself allowed: from 118000 to 120001 in one day is 2001 and gets a warning, to
    // 120000 is exactly 2000 and passes. An equal reading on the same day passes too.
    const Fall faelle[] = {
        {"lower than the reading before it", "10.02.2024", "117000",
         "Der Km-Stand 117.000 ist niedriger als der Km-Stand aus dem Eintrag vom 03.02.2024, "
         "118.000 km, Belegnummer R1."},
        {"higher than the reading after it", "01.02.2024", "118500",
         "Der Km-Stand 118.500 ist höher als der Km-Stand aus dem Eintrag vom 03.02.2024, "
         "118.000 km, Belegnummer R1."},
        {"more than 2.000 km a day", "04.02.2024", "120001",
         "Der Km-Stand 120.001 ergibt seit dem Eintrag vom 03.02.2024, 118.000 km, "
         "Belegnummer R1 mehr als 2.000 km pro Tag."},
        {"the limit exactly", "04.02.2024", "120000", ""},
        {"equal on the same day", "03.02.2024", "118000", ""},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // The number of its own keeps the last case, with R1's date and type, from being refused
        // as a duplicate, and lets the row be deleted by it afterwards.
        const QString beleg = QStringLiteral("P%1").arg(++n);
        const int vorher = anzahlKosten();
        // "Nein" writes nothing and leaves the row being created.
        dialoge.leeren();
        // Queued for the plausible cases too: if a question came up there by mistake, the row
        // would not be saved and the count would show it.
        dialoge.antworten.enqueue(Antwort::Nein);
        neueKosten(f.datum, beleg, "Diesel", f.km, "10");
        if (!*f.erwartet) {
            EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
            // The answer was not used up; left in the queue it would be given to a later question.
            dialoge.antworten.clear();
            EXPECT_EQ(anzahlKosten(), vorher + 1);
            // Each case removes its row, so that the next one is again judged against R1 alone.
            ASSERT_TRUE(testutil::fbOk([&] {
                dm->ZConMain().execute("DELETE FROM VARKOSTEN WHERE BELEGNUMMER = :B",
                                       {{"B", beleg}});
            }));
            kosten().aktualisieren();
            continue;
        }
        ASSERT_EQ(dialoge.gezeigt.size(), 1);
        EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Warnung);
        EXPECT_EQ(dialoge.gezeigt[0].knoepfe, Knoepfe::JaNein);
        EXPECT_EQ(dialoge.gezeigt[0].text,
                  "Der Km-Stand ist unplausibel.\n" + QString::fromUtf8(f.erwartet) +
                      "\n\nMöchten Sie den Kostendatensatz trotzdem speichern?");
        EXPECT_EQ(anzahlKosten(), vorher);
        EXPECT_EQ(seite()->zustand(), Datensatzseite::Zustand::Anlegen);
        // The focus lands on the reading, the value a user who answers "Nein" will want to
        // correct.
        EXPECT_EQ(fokusName(), "DBEditVarKostenKmStand");
        // "Ja" saves it as typed.
        dialoge.leeren();
        // No answer is queued this time, and the question then gets "Ja". It is asked again
        // because an earlier "Nein" settles nothing for the next attempt.
        knopf("SpeedBtnVarKostenSpeichern")->click();
        EXPECT_EQ(dialoge.gezeigt.size(), 1);
        EXPECT_EQ(anzahlKosten(), vorher + 1);
        EXPECT_EQ(seite()->zustand(), Datensatzseite::Zustand::Blaettern);
        ASSERT_TRUE(testutil::fbOk([&] {
            dm->ZConMain().execute("DELETE FROM VARKOSTEN WHERE BELEGNUMMER = :B", {{"B", beleg}});
        }));
        // The vehicle's own odometer is not reset. It stands at 120001 when the fourth case enters
        // 120000 without a warning, which shows that the check compares cost entries and not the
        // vehicle's value.
        kosten().aktualisieren();
    }
}

TEST_F(VarKostenSeiteTest, AChangedReadingIsNotJudgedAgainstItsOldSelf) {
    ASSERT_TRUE(kosten().suchen("BELEGNUMMER", fb::Value(QStringLiteral("R1"))));
    knopf("SpeedBtnVarKostenAendern")->click();
    // 3.000 km above what the row itself held on that day, but no other
    // reading conflicts.
    eingeben(feld("DBEditVarKostenKmStand"), "121000");
    // W7 has no reading, so with R1 itself left out there is nothing to compare 121000 with. Were
    // the old 118000 included, the row would be warned about on its own account.
    knopf("SpeedBtnVarKostenSpeichern")->click();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(wert("SELECT KMSTAND FROM VARKOSTEN WHERE BELEGNUMMER = 'R1'"), "121000");
}

TEST_F(VarKostenSeiteTest, CopyKeepsTypeAndRemarksOnly) {
    ASSERT_TRUE(kosten().suchen("BELEGNUMMER", fb::Value(QStringLiteral("R1"))));
    knopf("SpeedBtnVarKostenKopieren")->click();
    EXPECT_EQ(seite()->zustand(), Datensatzseite::Zustand::Anlegen);
    EXPECT_FALSE(knopf("SpeedBtnVarKostenNeu")->isEnabled());
    // A copy is dated today, unlike a new cost, which takes the latest document date.
    EXPECT_EQ(feld("DBEditVarKostenDatum")->text(), KurzesDatum(QDate::currentDate()));
    EXPECT_EQ(kostenart()->currentText(), "Diesel");
    EXPECT_EQ(feld("DBEditVarKostenBemerkung1")->text(), "Aral");
    EXPECT_EQ(feld("DBEditVarKostenBemerkung2")->text(), "Meier");
    // What belongs to the single document is left empty, so a copy cannot carry over an old
    // reading or amount unnoticed.
    for (const char* leer : {"DBEditVarKostenBelegnummer", "DBEditVarKostenKmStand",
                             "DBEditVarKostenKosten", "DBEditVarKostenMenge"})
        EXPECT_TRUE(feld(leer)->text().isEmpty()) << leer;
    // The amount is the one required value a copy lacks; number and reading may stay empty.
    eingeben(feld("DBEditVarKostenKosten"), "70");
    knopf("SpeedBtnVarKostenSpeichern")->click();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    // R1 has the same remark and type but an older date, so the one row counted is the copy.
    EXPECT_EQ(wert("SELECT COUNT(*) FROM VARKOSTEN WHERE BEMERKUNG2 = 'Meier' AND "
                   "KOSTENART = 'Diesel' AND DATUM = CURRENT_DATE"),
              "1");
}

TEST_F(VarKostenSeiteTest, DeleteAsksFirst) {
    ASSERT_TRUE(kosten().suchen("BELEGNUMMER", fb::Value(QStringLiteral("W7"))));
    // A stored row is deleted after a question, while a row still being created is dropped without
    // one.
    dialoge.antworten.enqueue(Antwort::Nein);
    knopf("SpeedBtnVarkostenLoeschen")->click();
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(1402)});
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Bestaetigung);
    EXPECT_EQ(anzahlKosten(), 2);
    dialoge.antworten.enqueue(Antwort::Ja);
    knopf("SpeedBtnVarkostenLoeschen")->click();
    EXPECT_EQ(wert("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER = 'W7'"), "0");
    // The total is checked beside W7 itself, to show that R1 was not deleted along with it.
    EXPECT_EQ(anzahlKosten(), 1);
}

TEST_F(VarKostenSeiteTest, GermanAmountsAndRefusedInput) {
    // Points go when they separate groups of three digits. In "1.23,4" two digits follow the
    // point, so the text is returned unchanged for the number conversion to judge.
    EXPECT_EQ(TausenderpunkteEntfernen("1.234,56"), "1234,56");
    EXPECT_EQ(TausenderpunkteEntfernen("12.345.678"), "12345678");
    EXPECT_EQ(TausenderpunkteEntfernen("1.23,4"), "1.23,4");
    EXPECT_EQ(TausenderpunkteEntfernen("12,5"), "12,5");

    knopf("SpeedBtnVarKostenNeu")->click();
    eingeben(feld("DBEditVarKostenDatum"), "05.03.2024");
    kostenartWaehlen("Reifen");
    // Leaving the amount with a text that is no number is refused there.
    eingeben(feld("DBEditVarKostenKosten"), "zwoelf");
    feld("DBEditVarKostenMenge")->setFocus();
    // Lets pending focus events run before the message and the returned focus are checked.
    QApplication::processEvents();
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_TRUE(dialoge.gezeigt[0].text.contains("zwoelf"));
    // The focus is back on the refused amount with the text kept, so it can be corrected and not
    // retyped.
    EXPECT_EQ(QApplication::focusWidget(), feld("DBEditVarKostenKosten"));
    EXPECT_EQ(feld("DBEditVarKostenKosten")->text(), "zwoelf");

    dialoge.leeren();
    eingeben(feld("DBEditVarKostenKosten"), "1.234,56");
    eingeben(feld("DBEditVarKostenMenge"), "40,25");
    knopf("SpeedBtnVarKostenSpeichern")->click();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(wert("SELECT KOSTEN FROM VARKOSTEN WHERE DATUM = '2024-03-05'").toDouble(), 1234.56);
    // The saved row is made current again, so that the fields show stored values and no longer the
    // typed text.
    ASSERT_TRUE(kosten().suchen("DATUM", fb::Value(QDate(2024, 3, 5))));
    // The amount returns without the thousands point it was typed with. The quantity is shown with
    // one decimal, so 40,25 appears as 40,3.
    EXPECT_EQ(feld("DBEditVarKostenKosten")->text(), "1234,56");
    EXPECT_EQ(feld("DBEditVarKostenMenge")->text(), "40,3");
}

TEST_F(VarKostenSeiteTest, FailedSaveKeepsTheTypedRow) {
    knopf("SpeedBtnVarKostenNeu")->click();
    eingeben(feld("DBEditVarKostenDatum"), "06.03.2024");
    eingeben(feld("DBEditVarKostenBemerkung3"), "bleibt");
    kostenartWaehlen("Maut");
    // Typed straight into the field and saved without leaving it: the
    // conversion fails when the row is posted.
    eingeben(feld("DBEditVarKostenKosten"), "1,2,3");
    knopf("SpeedBtnVarKostenSpeichern")->click();
    // "1,2,3" is not empty and so gets past the check for a missing amount (1407). The failed save
    // then reports 1405, the number a duplicate gets as well.
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(1405)});
    // Dataset and page must both stay in their creating state; if either fell back to browsing,
    // the typed values would be lost or could not be saved again.
    EXPECT_EQ(kosten().zustand(), Dataset::Zustand::Einfuegen);
    EXPECT_EQ(seite()->zustand(), Datensatzseite::Zustand::Anlegen);
    EXPECT_EQ(feld("DBEditVarKostenBemerkung3")->text(), "bleibt");
    EXPECT_EQ(feld("DBEditVarKostenKosten")->text(), "1,2,3");
    EXPECT_EQ(anzahlKosten(), 2);

    // Corrected, the same row is saved.
    dialoge.leeren();
    eingeben(feld("DBEditVarKostenKosten"), "4,50");
    knopf("SpeedBtnVarKostenSpeichern")->click();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(wert("SELECT BEMERKUNG3 FROM VARKOSTEN WHERE DATUM = '2024-03-06'"), "bleibt");
}

TEST_F(VarKostenSeiteTest, ReadOnlyWorkstationKeepsChangingButtonsOff) {
    dm->werte().Rechte.VarKostenAendern = false;
    // The right is changed after the window was opened, so it has to be applied to the buttons
    // again.
    fenster->RechteAnwenden();
    for (const char* n :
         {"SpeedBtnVarKostenNeu", "SpeedBtnVarKostenAendern", "SpeedBtnVarKostenSpeichern",
          "SpeedBtnVarkostenLoeschen", "SpeedBtnVarKostenKopieren"})
        EXPECT_FALSE(knopf(n)->isEnabled()) << n;
    // Searching changes no data and therefore does not depend on the right.
    EXPECT_TRUE(knopf("BitBtnVarKostenSuchen")->isEnabled());
}

TEST_F(VarKostenSeiteTest, SearchButtonOpensQuickSearchOnTheCostList) {
    bool gesehen = false;
    // Queued before the click, because the click opens a modal dialog and does not return until it
    // is closed. The dialog's own event loop then runs this block.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TNurSuchenFormular*>(QApplication::activeModalWidget());
        // On failure this leaves just the lambda, with gesehen still false for the check at the
        // end.
        ASSERT_NE(dialog, nullptr);
        gesehen = true;
        EXPECT_EQ(dialog->windowTitle(), "Suchen");
        EXPECT_EQ(dialog->zielDataset(), &kosten());
        EXPECT_EQ(dialog->zielGrid(), w<DBGrid>("DBGridVarKosten"));
        auto* begriff = steuerelement<QComboBox>(dialog, "CmbBoxSuchbegriff");
        begriff->setFocus();
        // Typed in lower case, it finds "Wartung/Inspektion", so the search ignores case and moves
        // the cost list to W7.
        QTest::keyClicks(begriff, "wartung");
        QTest::keyClick(begriff, Qt::Key_Return);
        EXPECT_EQ(kosten().text("BELEGNUMMER"), "W7");
        // Without closing the dialog here, the click below would never return.
        steuerelement<QToolButton>(dialog, "ToolBtnSchliessen")->click();
    });
    knopf("BitBtnVarKostenSuchen")->click();
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
}

} // namespace

namespace {

// The database refuses readings of 119000 and more for the vehicle.
class VarKostenKmLimitTest : public VarKostenSeiteTest {
protected:
    void vorbereiten() override {
        // The base data comes first; its 118500 is within the limit added next.
        VarKostenSeiteTest::vorbereiten();
        FB_OK(db.haupt().execute(
            "ALTER TABLE STAMMDATEN ADD CONSTRAINT TEST_KM_GRENZE CHECK (KMSTAND < 119000)"));
    }
};

TEST_F(VarKostenKmLimitTest, FailedOdometerRaiseKeepsTheCostAndSaysNothing) {
    // 120000 is 2.000 km above R1 after 27 days, so no plausibility question interferes, but
    // raising the vehicle to it breaks the constraint.
    neueKosten("01.03.2024", "K1", "Diesel", "120000", "10");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    EXPECT_EQ(wert("SELECT COUNT(*) FROM VARKOSTEN WHERE BELEGNUMMER = 'K1' AND KMSTAND = 120000"),
              "1");
    // The refused raise leaves the vehicle as it was and does not take the cost with it: the two
    // writes do not succeed or fail together.
    EXPECT_EQ(kmStandFahrzeug(), 118500);
    EXPECT_EQ(seite()->zustand(), Datensatzseite::Zustand::Blaettern);
}

} // namespace
