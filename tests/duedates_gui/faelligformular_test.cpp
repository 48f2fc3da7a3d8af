// The window of what is due over a small fleet and two drivers: its rows in
// their order, "Erledigt" with its question, the rights, the double click
// and printing.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "duedates/gui/FaelligFormular.h"
#include "reminders/Pythonpruefung.h"
#include "support/gui/Einzelfenstertest.h"
#include "support/gui/Steuerelement.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

QString datum(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The tests address rows by number and rely on this order: 0 is the HU, 1 the Inspektion, 2 the
// driver's licence check and 3 the AU. A further due item in vorbereiten() would shift these
// numbers and the expected counts.
class FaelligFormularTest : public Einzelfenstertest<TFaelligFormular> {
protected:
    // B-ZZ 9: HU twenty days overdue (interval 12 months, with appointment
    // details), Inspektion at 60000 reached. K-MM 5: AU in 5 days. Driver
    // Becker: licence check in 3 days.
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE SYSTEM SET ANZAHL_SICHTBARER_KM_TERMINE = 5, "
                        "ANZAHL_SICHTBARER_DATUM_TERMINE = 25, TERMINVORWARNZEIT_TAGE = 30, "
                        "TERMINVORWARNZEIT_KM = 1000, TERMININTERVALL_TERMIN26 = 12, "
                        "NAME_TERMIN1 = 'Inspektion', NAME_TERMIN26 = 'HU', "
                        "NAME_TERMIN28 = 'AU', NAME_FAHRERTERMINBEZ1 = 'Führerscheinkontrolle'"));
        // Drivers have a warning setting of their own, kept in the private database. The licence
        // check in 3 days lies within 10.
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET FAHRER_VORWARNZEIT_FILTER = '10'"));
        FB_OK(h.execute("UPDATE STAMMDATEN SET KMSTAND = 60000, TERMIN1 = '60000', TERMIN26 = :A "
                        "WHERE KENNZEICHEN = 'B-ZZ 9'",
                        {{"A", datum(heute.addDays(-20))}}));
        FB_OK(h.execute("UPDATE STAMMDATEN SET TERMIN28 = :A WHERE KENNZEICHEN = 'K-MM 5'",
                        {{"A", datum(heute.addDays(5))}}));
        FB_OK(h.execute("INSERT INTO TERMININFO (KENNZEICHEN, TERMINNAME, TERMIN_VEREINBART) "
                        "VALUES ('B-ZZ 9', 'TERMIN26', :A)",
                        {{"A", datum(heute.addDays(2))}}));
        // Drivers already in the database could add rows of their own and upset the exact counts.
        FB_OK(h.execute("DELETE FROM FAHRER"));
        // The driver's date is bound as a date, whereas the vehicle slots above take formatted
        // text.
        FB_OK(h.execute("INSERT INTO FAHRER (NUMMER, NAME, VORNAME, GUELTIGBIS1) VALUES (7, "
                        "'Becker', 'Bea', :A)",
                        {{"A", heute.addDays(3)}}));
    }
    void fensterOeffnen() override {
        fenster = std::make_unique<TFaelligFormular>(*dienste);
        fenster->show();
        QApplication::processEvents();
    }
    QTableWidget* tabelle() { return w<QTableWidget>("GridFaellig"); }
    // Joins columns 0, 1 and 3, that is who, what and time left, into one comparable line such as
    // "Becker, Bea | Führerscheinkontrolle | noch 3 Tage". Each row needs an item in these
    // columns, as they are read without a check.
    QStringList zeilen() {
        QStringList l;
        for (int z = 0; z < tabelle()->rowCount(); ++z)
            l << tabelle()->item(z, 0)->text() + " | " + tabelle()->item(z, 1)->text() + " | " +
                     tabelle()->item(z, 3)->text();
        return l;
    }
    // Makes the row current without a mouse click, so nothing that hangs on clicking is set off.
    void waehlen(int zeile) { tabelle()->setCurrentCell(zeile, 0); }
    void klick(const QString& knopf) {
        QTest::mouseClick(w<QToolButton>(knopf), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Reads the slot from the database and not from the list, so a test can tell a stored change
    // from a mere change of display.
    QString hu() { return wert("SELECT TERMIN26 FROM STAMMDATEN WHERE KENNZEICHEN = 'B-ZZ 9'"); }
    // Counts the details of all slots of this vehicle; the fixture creates one, for TERMIN26.
    int infos() {
        return wert("SELECT COUNT(*) FROM TERMININFO WHERE KENNZEICHEN = 'B-ZZ 9'").toInt();
    }

    const QDate heute = QDate::currentDate();
};

TEST_F(FaelligFormularTest, ListsEverythingDueMostUrgentFirst) {
    fensterOeffnen();
    EXPECT_EQ(fenster->windowTitle(), "TEVANO Fuhrpark 2 - Fällig");
    const QStringList z = zeilen();
    // Stops the test here on a wrong count, as the rows are indexed below.
    ASSERT_EQ(z.size(), 4) << z.join('\n').toStdString();
    // Vehicle rows are matched in parts because their first column holds more than the plate; the
    // driver's row can be compared whole.
    EXPECT_TRUE(z[0].startsWith("B-ZZ 9")) << z[0].toStdString();
    EXPECT_TRUE(z[0].endsWith("| HU | überfällig seit 20 Tagen")) << z[0].toStdString();
    EXPECT_TRUE(z[1].contains("| Inspektion | jetzt fällig")) << z[1].toStdString();
    EXPECT_EQ(z[2], "Becker, Bea | Führerscheinkontrolle | noch 3 Tage");
    EXPECT_TRUE(z[3].contains("| AU | noch 5 Tage")) << z[3].toStdString();
    // Column 4 carries the agreed appointment from TERMININFO, two days ahead, and not the due
    // date, which has passed.
    EXPECT_EQ(tabelle()->item(0, 4)->text(), datum(heute.addDays(2)));
    EXPECT_EQ(w<QLabel>("LblFaelligAnzahl")->text(), "Einträge: 4");
}

// A wider window gives its room to the vehicle column, where plate and info
// would otherwise wrap, while a forecast stays whole in its own column.
TEST_F(FaelligFormularTest, AWiderWindowWidensTheVehicleColumn) {
    fensterOeffnen();
    // The two widths differ by 241 pixels, and at least 200 of them must reach column 0. Events
    // are processed after each resize so that the measured widths belong to the new layout.
    fenster->resize(975, 700);
    QApplication::processEvents();
    const int schmal = tabelle()->columnWidth(0);
    fenster->resize(1216, 700);
    QApplication::processEvents();
    EXPECT_GE(tabelle()->columnWidth(0), schmal + 200);
    const QString prognose = datum(heute) + " (voraussichtlich)";
    // The forecast text is measured in the table's own font, with 8 pixels to spare, so the check
    // holds for whatever font the run uses.
    EXPECT_LE(tabelle()->fontMetrics().horizontalAdvance(prognose) + 8, tabelle()->columnWidth(5));
}

// A driver's name is often kept as "Surname, first name" already; the first
// name is then not added a second time.
class DriverNameWithFirstNameTest : public FaelligFormularTest {
    void vorbereiten() override {
        // The base preparation has to come first, since it creates driver 7, whom the update below
        // changes.
        FaelligFormularTest::vorbereiten();
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE FAHRER SET NAME = 'Becker, Bea' WHERE NUMMER = 7"));
        // Here the surname equals the first name. It must still appear as "Bea, Bea", so merely
        // finding the first name somewhere in the name is no reason to leave it out.
        FB_OK(h.execute("INSERT INTO FAHRER (NUMMER, NAME, VORNAME, GUELTIGBIS1) VALUES "
                        "(8, 'Bea', 'Bea', :A)",
                        {{"A", heute.addDays(4)}}));
    }
};

TEST_F(DriverNameWithFirstNameTest, ShowsTheFirstNameOnce) {
    fensterOeffnen();
    const QStringList z = zeilen();
    // Looks the rows up by content, because the additional driver changes the number of rows.
    EXPECT_TRUE(z.contains("Becker, Bea | Führerscheinkontrolle | noch 3 Tage"))
        << z.join('\n').toStdString();
    EXPECT_TRUE(z.contains("Bea, Bea | Führerscheinkontrolle | noch 4 Tage"))
        << z.join('\n').toStdString();
}

TEST_F(FaelligFormularTest, ErledigtAdvancesTheSlotAfterTheQuestionAndRefreshes) {
    fensterOeffnen();
    waehlen(0);
    // No: nothing changes.
    dialoge.antworten.enqueue(Antwort::Nein);
    // The click runs the whole question: the queued answer is taken while the command is working,
    // so it must be queued beforehand.
    klick("ToolBtnFaelligErledigt");
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(505) + "B-ZZ 9\nTermin: HU - " +
                                           datum(heute.addDays(-20)) + "\n" + Meldung(507));
    // Slot, details and list are checked separately, since accepting the question changes all
    // three.
    EXPECT_EQ(hu(), datum(heute.addDays(-20)));
    EXPECT_EQ(infos(), 1);
    EXPECT_EQ(zeilen().size(), 4);

    // Yes: the slot moves on by its interval, its details go, the row goes.
    dialoge.leeren();
    waehlen(0);
    // No answer is queued this time, and the recording dialog service then agrees, as the advance
    // below shows.
    klick("ToolBtnFaelligErledigt");
    // The interval counts from the old due date and not from today. Twenty days ago plus 12 months
    // lies roughly 345 days ahead, outside the 30 days of warning, which is why the row
    // disappears.
    EXPECT_EQ(hu(), datum(heute.addDays(-20).addMonths(12)));
    EXPECT_EQ(infos(), 0);
    const QStringList z = zeilen();
    ASSERT_EQ(z.size(), 3) << z.join('\n').toStdString();
    EXPECT_FALSE(z.join('\n').contains("| HU |"));
}

TEST_F(FaelligFormularTest, ErledigtLeavesDriverDatesAlone) {
    fensterOeffnen();
    // Row 2 is the driver's licence check, which has no vehicle slot to advance.
    waehlen(2);
    klick("ToolBtnFaelligErledigt");
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    // A notice appears in place of a question, so there is nothing to agree to.
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Information);
    // Both sides pass through the database as dates, so the comparison doesn't depend on how a
    // date column is turned into text.
    EXPECT_EQ(wert("SELECT GUELTIGBIS1 FROM FAHRER WHERE NUMMER = 7"),
              wert(QStringLiteral("SELECT CAST('%1' AS DATE) FROM RDB$DATABASE")
                       .arg(heute.addDays(3).toString(Qt::ISODate))));
    EXPECT_EQ(zeilen().size(), 4);
}

TEST_F(FaelligFormularTest, RightsChooseItemsAndGuardErledigt) {
    // Rights are set before the window is opened, so that they already hold when it builds its
    // buttons and rows.
    dm->werte().Rechte.TermineAendern = false;
    fensterOeffnen();
    EXPECT_FALSE(w<QToolButton>("ToolBtnFaelligErledigt")->isEnabled());
    waehlen(0);
    // Called directly because a disabled button ignores clicks. The method has to check the right
    // itself and not rely on the button's state.
    fenster->Erledigt();
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].text, "Sie haben nicht das Recht, die Termine zu ändern");
    EXPECT_EQ(hu(), datum(heute.addDays(-20)));
    fensterSchliessen();

    // Resetting to the defaults first leaves one right withdrawn per section, so each result can
    // be traced to that right.
    dm->werte().Rechte = {};
    dm->werte().Rechte.TermineSehen = false;
    fensterOeffnen();
    // Without the right to see due dates the three vehicle rows go, while the driver's row depends
    // on another right and stays.
    EXPECT_EQ(zeilen(), QStringList{"Becker, Bea | Führerscheinkontrolle | noch 3 Tage"});
    fensterSchliessen();

    dm->werte().Rechte = {};
    dm->werte().Rechte.FahrerstammdatenSehen = false;
    fensterOeffnen();
    EXPECT_EQ(zeilen().size(), 3);
    EXPECT_FALSE(zeilen().join('\n').contains("Becker"));
}

TEST_F(FaelligFormularTest, DoubleClickOpensVehicleOrDriver) {
    fensterOeffnen();
    QSignalSpy fahrzeug(fenster.get(), &TFaelligFormular::fahrzeugGewaehlt);
    QSignalSpy fahrer(fenster.get(), &TFaelligFormular::fahrerGewaehlt);
    // Starts from a fixed record, so that the check on the current vehicle below doesn't depend on
    // where opening the window left the dataset.
    dm->ZQueryStammdaten.erster();
    // If no row matches, value(0) gives an empty string, indexOf gives -1 and the assertion below
    // stops the test.
    const int k = zeilen().indexOf(zeilen().filter("| AU |").value(0));
    ASSERT_GE(k, 0);
    // Emitting the signal hands the row over directly, without mouse coordinates. The row doesn't
    // become the current one this way, so the handler must use the row it is given.
    emit tabelle()->cellDoubleClicked(k, 0);
    ASSERT_EQ(fahrzeug.count(), 1);
    EXPECT_EQ(fahrzeug[0][0].toString(), "K-MM 5");
    // Besides sending the signal, the window moves the shared vehicle dataset to the chosen
    // vehicle.
    EXPECT_EQ(dm->ZQueryStammdaten.text("KENNZEICHEN"), "K-MM 5");
    emit tabelle()->cellDoubleClicked(2, 0);
    ASSERT_EQ(fahrer.count(), 1);
    // The signal carries the driver's number and the bare surname, not the "Becker, Bea" shown in
    // the list.
    EXPECT_EQ(fahrer[0][0].toLongLong(), 7);
    EXPECT_EQ(fahrer[0][1].toString(), "Becker");
}

TEST_F(FaelligFormularTest, PrintsTheListAsReport) {
    fensterOeffnen();
    klick("ToolBtnFaelligVorschau");
    klick("ToolBtnFaelligDrucken");
    // The recorded jobs keep the order of the clicks: preview first, then printer. On failure the
    // dialog texts are printed, as they may tell why a job is absent.
    ASSERT_EQ(berichte.auftraege.size(), 2u) << dialoge.texte().join('\n').toStdString();
    EXPECT_EQ(berichte.auftraege[0].ausgabe, AufgezeichneterBericht::Ausgabe::Vorschau);
    EXPECT_EQ(berichte.auftraege[1].ausgabe, AufgezeichneterBericht::Ausgabe::Drucker);
    const Berichtsjob& job = berichte.auftraege[0].job;
    EXPECT_EQ(job.auftrag.projektdatei, "Faellig.lst");
    ASSERT_EQ(job.daten.zeilenanzahl(), 4);
    // The report's rows follow the list's order, but WER holds the surname alone where the list
    // joins both names.
    EXPECT_EQ(job.daten.zeilen()[2][job.daten.index("WER")].toString(), "Becker");
    EXPECT_EQ(job.daten.zeilen()[0][job.daten.index("REST")].toString(),
              "überfällig seit 20 Tagen");
    // Report variables are compared as text, so the 30 days from SYSTEM arrive as "30".
    EXPECT_EQ(job.variablen.wert("VORWARNZEIT_TAGE"), "30");
    // The laid-out report holds the rows.
    EXPECT_GE(job.setzen().seiten.size(), 1u);
}

} // namespace

namespace {

// The list's calendar export, before and after "Erledigt": the advanced
// slot's event moves a year on and keeps its UID.
TEST_F(FaelligFormularTest, ExportsTheCalendarAndAnAdvancedSlotKeepsItsEvent) {
    fensterOeffnen();
    QTemporaryDir dir;
    auto* knopf = w<QToolButton>("ToolBtnFaelligKalender");
    EXPECT_EQ(knopf->text(), QStringLiteral("Als Kalender exportieren …"));
    const auto exportieren = [&](const QString& name) {
        // Clearing first makes the single message expected below that of this export; the file
        // name is queued afterwards because it must be there when the button asks for it.
        dialoge.leeren();
        dialoge.dateinamen.enqueue(dir.filePath(name));
        klick("ToolBtnFaelligKalender");
        EXPECT_EQ(dialoge.gezeigt.size(), 1);
        EXPECT_TRUE(dialoge.texte().value(0).startsWith("Kalender gespeichert: "))
            << dialoge.texte().join('|').toStdString();
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        std::map<QString, QJsonObject> e;
        // Events are keyed by their title, so two with the same title would count as one. The
        // titles here differ by slot and by vehicle or driver.
        for (const QJsonValue& v :
             pythonpruefung::kalenderLesen(f.readAll())["ereignisse"].toArray())
            e[v["summary"].toString()] = v.toObject();
        return e;
    };
    const auto vorher = exportieren("vorher.ics");
    const QString hu = QStringLiteral("HU – B-ZZ 9");
    // at() throws on a missing key, so the presence is asserted first.
    ASSERT_TRUE(vorher.count(hu));
    EXPECT_TRUE(vorher.count(QStringLiteral("AU – K-MM 5")));
    EXPECT_TRUE(vorher.count(QStringLiteral("Führerscheinkontrolle – Becker, Bea")));
    // An overdue event stays on its original due day and isn't moved to today.
    EXPECT_EQ(vorher.at(hu)["start"].toString(), heute.addDays(-20).toString(Qt::ISODate));

    waehlen(0);
    dialoge.leeren();
    klick("ToolBtnFaelligErledigt");
    const auto nachher = exportieren("nachher.ics");
    ASSERT_TRUE(nachher.count(hu));
    // The UID identifies an event to calendar programs: with the same UID a later import can
    // update the old entry instead of adding a second one.
    EXPECT_EQ(nachher.at(hu)["uid"], vorher.at(hu)["uid"]);
    EXPECT_EQ(nachher.at(hu)["start"].toString(),
              heute.addDays(-20).addMonths(12).toString(Qt::ISODate));
    // The list loses the advanced row, yet the export keeps its number of events, so the calendar
    // reaches further ahead than the list.
    EXPECT_EQ(nachher.size(), vorher.size());
}

} // namespace
