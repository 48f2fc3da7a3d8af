// The driver window: rights and the edit switch, master data, the driver
// due dates with their page of falling-due dates and its report, memo,
// documents and history.

#include "base/Format.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "drivers/gui/FahrerFormular.h"
#include "reports/Berichtsrenderer.h"
#include "support/Kommandozeile.h"
#include "support/gui/Fenstertest.h"
#include "support/gui/Hauptfenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"
#include "ui/Dateioeffner.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Ausgabe = AufgezeichneterBericht::Ausgabe;

// Dates are counted from today because the window works out its cut-off date from the current day.
// With fixed dates, rows would cross the cut-off as time passes.
QDate tag(int tage) {
    return QDate::currentDate().addDays(tage);
}

// vorbereiten fills the database, a test then adjusts rights or rows and calls oeffnen, and from
// there on works through the widget names and the datasets in dm. Rights must be set before
// oeffnen. Everything that goes through w, klick or seite needs an open window.
class FahrerFormularTest : public Fenstertest {
protected:
    // The due dates sit around the limits the tests use. With 30 warning days the cut-off is
    // tag(30): Zander's second date is just inside and Albers at tag(31) just outside. With 0 days
    // only tag(-3) and tag(0) remain, so the list has two rows instead of four.
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        // The third caption is NULL on purpose, so that the tests can see the fallback "Termin3"
        // in the window, the due list and the driver sheet.
        FB_OK(h.execute("UPDATE SYSTEM SET NAME_FAHRERTERMINBEZ1 = 'Führerschein', "
                        "NAME_FAHRERTERMINBEZ2 = 'Sehtest', NAME_FAHRERTERMINBEZ3 = NULL, "
                        "NAME_FAHRERFREIFELD1 = 'Abteilung'"));
        // The group names mix upper and lower case. A plain byte comparison would put "C-Gruppe"
        // before "a-Gruppe", which the sorting test has to be able to notice. The drivers are also
        // not inserted in name order.
        fahrer(1, "Zander", "b-Gruppe", {{1, tag(-3), "Klasse B"}, {2, tag(30), "Brille"}});
        fahrer(2, "Albers", "C-Gruppe", {{1, tag(31), "später"}});
        fahrer(3, "Meier", "a-Gruppe", {{2, tag(0), "heute"}, {3, tag(5), "bald"}});
    }
    // Builds one INSERT with just the columns the driver needs. Each tuple holds the due date
    // number, the date and the remark. Numbers 1 and 2 add GUELTIGBIS1, BESCHRAENKUNGEN1,
    // GUELTIGBIS2 and BESCHRAENKUNGEN2 with the parameters D1, B1, D2 and B2. A number may appear
    // only once per driver, or the statement would name a column twice. Due dates left out stay
    // unset.
    void fahrer(int nummer, const char* name, const char* gruppe,
                std::vector<std::tuple<int, QDate, QString>> termine) {
        QString spalten = "NUMMER, NAME, GRUPPE", werte = ":N, :NA, :G";
        std::vector<std::pair<QString, fb::Value>> p = {
            {"N", nummer}, {"NA", QString::fromUtf8(name)}, {"G", QString::fromUtf8(gruppe)}};
        for (const auto& [i, d, b] : termine) {
            // One arg call fills both places, since QString replaces every occurrence of %1.
            // Column names and parameter names therefore carry the same number.
            spalten += QStringLiteral(", GUELTIGBIS%1, BESCHRAENKUNGEN%1").arg(i);
            werte += QStringLiteral(", :D%1, :B%1").arg(i);
            p.emplace_back(QStringLiteral("D%1").arg(i), d);
            p.emplace_back(QStringLiteral("B%1").arg(i), b);
        }
        FB_OK(db.haupt().execute(
            QStringLiteral("INSERT INTO FAHRER (%1) VALUES (%2)").arg(spalten, werte), p));
    }
    // Can be called with no window open and more than once. Tests that open several windows in a
    // loop call it between passes so that the next window starts from the new rights.
    void fensterSchliessen() override {
        if (fenster)
            fenster->hide();
        fenster.reset();
        // The installed search captures this fixture, so the earlier one has to be put back before
        // the fixture goes away. The exchange also empties alteSuche, which tells the next oeffnen
        // to install its own search again.
        if (alteSuche)
            setProgrammsuche(std::exchange(alteSuche, {}));
    }
    // Installs the program search once, then builds and shows the window. An empty alteSuche means
    // that the search is not installed yet. Without that check a second call would save the test's
    // own search as the old one, and the real one would be lost.
    void oeffnen() {
        // Every file type has its program unless a test says otherwise.
        if (!alteSuche)
            alteSuche = setProgrammsuche([this](const QString&) { return programmDa; });
        fenster = std::make_unique<TFahrerFormular>(*dienste);
        // Opening a document ends here: the path is recorded and success reported, so no outside
        // program starts during a test run.
        fenster->dokumentStarten = [this](const QString& pfad) {
            gestartet << pfad;
            return true;
        };
        fenster->resize(1280, 800);
        // The window is really shown and its pending events are handled, because focus, page
        // changes and key input in the tests depend on a visible window.
        fenster->show();
        QApplication::processEvents();
    }
    template <typename T> T* w(const QString& name) {
        return steuerelement<T>(fenster.get(), name);
    }
    // QToolButton ignores click() while it is disabled. A test that expects a message or a new row
    // after klick therefore also relies on the button being enabled.
    void klick(const QString& knopf) { w<QToolButton>(knopf)->click(); }
    // Switches the outer pages by object name. Going to the due page for the first time starts a
    // check, so the warning days must be in their edit before this call.
    void seite(const QString& name) {
        auto* s = w<QTabWidget>("PageCtrlFahrer");
        s->setCurrentWidget(w<QWidget>(name));
        QApplication::processEvents();
    }
    Dataset& fa() { return dm->ZQueryFahrer; }
    Dataset& liste() { return dm->ZQueryFahrerFaelligeTermine; }
    // "name termin datum bemerkung" of the list, in its order.
    QStringList zeilen() {
        QStringList z;
        // The dataset fetches rows as needed, and geholteZeilen counts only those already fetched.
        // Without this call the loop could miss rows at the end.
        liste().allesHolen();
        for (int i = 0; i < liste().geholteZeilen(); ++i)
            z << QStringLiteral("%1 %2 %3 %4")
                     .arg(
                         liste().wertIn(i, liste().feldIndex("FAHRER_NAME")).toString(),
                         liste().wertIn(i, liste().feldIndex("TERMINBEZEICHNUNG")).toString(),
                         KurzesDatum(liste().wertIn(i, liste().feldIndex("DATUMFAELLIG")).toDate()),
                         liste().wertIn(i, liste().feldIndex("BEMERKUNG")).toString());
        // Sorting the finished texts makes the result independent of the order shown in the grid,
        // so it can be compared with fixed lists and with the command line's rows. The name comes
        // first, so a driver's rows stay together.
        z.sort();
        return z;
    }
    int anzahl(const QString& sql) { return wert(sql).toInt(); }

    std::unique_ptr<TFahrerFormular> fenster;
    // Collects the paths over all windows of one test. It is not cleared by fensterSchliessen, so
    // a test with two windows counts on.
    QStringList gestartet;
    Programmsuche alteSuche;
    // Read each time the search is asked, not when it is installed, so a test can switch it while
    // the window is open.
    bool programmDa = true;
};

TEST_F(FahrerFormularTest, RightToChangeDecidesTheEditSwitch) {
    const struct {
        bool aendern;
        const char* modus;
        bool knopf;
    } faelle[] = {{true, "Ändern", true}, {false, "Lesen", false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.modus);
        // Set before the window is built, since the first look at the label, the button and the
        // dataset must already follow the right.
        dm->werte().Rechte.FahrerstammdatenAendern = f.aendern;
        // Forgets the messages of the previous pass, otherwise the comparison with the exact list
        // below would see them too.
        dialoge.leeren();
        oeffnen();
        EXPECT_EQ(fenster->windowTitle(), "TEVANO Fuhrpark 2 - Fahrerverwaltung");
        EXPECT_EQ(w<QLabel>("PanFahrerGlobalEdit")->text(), f.modus);
        EXPECT_EQ(w<QToolButton>("SpeedBtnFahrerSchreibschutz")->isEnabled(), f.knopf);
        EXPECT_EQ(fa().nurLesen(), !f.aendern);
        EXPECT_EQ(w<DBEdit>("DBEditNameFahrer")->isReadOnly(), !f.aendern);
        // Switching to editable without the right is refused.
        EXPECT_EQ(fenster->FahrerSchreibschutzSetzen(false), f.aendern);
        EXPECT_EQ(dialoge.texte(), f.aendern ? QStringList{} : QStringList{Meldung(451)});
        fensterSchliessen();
    }
    // With the right the switch toggles, keeping the current driver.
    dm->werte().Rechte.FahrerstammdatenAendern = true;
    oeffnen();
    // Meier is first neither by number nor by name. If switching reloaded the drivers and fell
    // back to the first row, the name check below would fail.
    fa().suchen("NAME", QStringLiteral("Meier"));
    klick("SpeedBtnFahrerSchreibschutz");
    EXPECT_EQ(w<QLabel>("PanFahrerGlobalEdit")->text(), "Lesen");
    EXPECT_TRUE(fa().nurLesen());
    EXPECT_EQ(fa().text("NAME"), "Meier");
    klick("SpeedBtnFahrerSchreibschutz");
    EXPECT_EQ(w<QLabel>("PanFahrerGlobalEdit")->text(), "Ändern");
    EXPECT_FALSE(fa().nurLesen());
}

TEST_F(FahrerFormularTest, ANewDriverGetsTheNextNumberAndCaptionsComeFromTheSettings) {
    oeffnen();
    EXPECT_EQ(w<QLabel>("LblNameFahrerTermin1")->text(), "Führerschein");
    EXPECT_EQ(w<QLabel>("LblNameFahrerTermin3")->text(), "Termin3");
    EXPECT_EQ(w<QLabel>("LblFreifeld1Fahrer")->text(), "Abteilung");
    EXPECT_EQ(w<QLabel>("LblFreifeld2Fahrer")->text(), "Freifeld 2");
    EXPECT_EQ(w<QLabel>("PanFahrerStatus")->text(), "Fahrer 1");

    w<DBNavigator>("DBNavFahrer")->knopf(DBNavigator::Einfuegen)->click();
    QTest::keyClicks(w<DBEdit>("DBEditNameFahrer"), "Neumann");
    // The remark belongs to due date 2 but is part of the same driver row, so the one save below
    // has to store both inputs.
    QTest::keyClicks(w<DBEdit>("DBEditFahrerTerminBemerkung2"), "Gleitsicht");
    w<DBNavigator>("DBNavFahrer")->knopf(DBNavigator::Speichern)->click();
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join('|').toStdString();
    // The fixture uses the numbers 1 to 3, so the next one is 4.
    EXPECT_EQ(wert("SELECT NUMMER FROM FAHRER WHERE NAME = 'Neumann'"), "4");
    EXPECT_EQ(wert("SELECT BESCHRAENKUNGEN2 FROM FAHRER WHERE NAME = 'Neumann'"), "Gleitsicht");
    EXPECT_EQ(wert("SELECT SEIT FROM FAHRER WHERE NAME = 'Neumann'"),
              KurzesDatum(QDate::currentDate()));

    // Nothing to save: the pages say so.
    klick("SpeedBtnFahrerMemoSpeichern");
    klick("SpeedBtnFahrerTermineSpeichern");
    // The messages come in the order of the clicks: first the one for the memo, then the one for
    // the due dates.
    EXPECT_EQ(dialoge.texte(), (QStringList{Meldung(1870), Meldung(1820)}));
}

TEST_F(FahrerFormularTest, DriverSheetNamesTheDriverOnceAndItsDueDatesAsTheWindowDoes) {
    // The first name is already part of NAME here. The sheet must not add VORNAME again and print
    // "Zander, Eva Eva" or the like.
    FB_OK(dm->ZConMain().execute("UPDATE FAHRER SET NAME = 'Zander, Eva', VORNAME = 'Eva' "
                                 "WHERE NUMMER = 1"));
    oeffnen();
    ASSERT_TRUE(fa().suchen("NUMMER", 1));
    klick("SpeedBtnFahrerstammdatenVorschau");
    // Stops the test when no report was made, because the next line takes the first entry of the
    // list.
    ASSERT_EQ(berichte.auftraege.size(), 1u);
    const Berichtsjob& job = berichte.auftraege[0].job;
    EXPECT_EQ(job.auftrag.projektdatei, "Fahrerstammdaten.lst");
    // Compares the report's captions with the labels on the window instead of fixed texts, so both
    // have to use the same settings and the same fallbacks for unnamed fields.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(job.variablen.wert(QStringLiteral("FAHRERSTAMMDATEN_TERMIN%1").arg(i)),
                  w<QLabel>(QStringLiteral("LblNameFahrerTermin%1").arg(i))->text())
            << i;
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(job.variablen.wert(QStringLiteral("FAHRERSTAMMDATEN_FREIFELD%1").arg(i)),
                  w<QLabel>(QStringLiteral("LblFreifeld%1Fahrer").arg(i))->text())
            << i;
    const QStringList text = dokumentAlsText(job.setzen()).split(QLatin1Char('\n'));
    // Makes sure that the third line exists before at(2) reads it.
    ASSERT_GT(text.size(), 3);
    EXPECT_EQ(text.at(2), "Zander, Eva (Nr. 1)");
    EXPECT_TRUE(text.contains("Führerschein: | " + KurzesDatum(tag(-3)) + " Klasse B"))
        << text.join('\n').toStdString();
    EXPECT_TRUE(text.contains("Sehtest: | " + KurzesDatum(tag(30)) + " Brille"))
        << text.join('\n').toStdString();
    // The leading line break ties the match to the start of a line. Only the beginning is
    // compared, as Zander has no third due date to follow the caption.
    EXPECT_TRUE(text.join('\n').contains("\nTermin3: |")) << text.join('\n').toStdString();
    EXPECT_TRUE(text.contains("Abteilung:")) << text.join('\n').toStdString();
    EXPECT_TRUE(text.contains("Freifeld 2:")) << text.join('\n').toStdString();
}

TEST_F(FahrerFormularTest, CalendarClickWritesTheDateIntoTheFocusedDateField) {
    oeffnen();
    fa().suchen("NAME", QStringLiteral("Albers"));
    // The date fields are on this inner page. It has to be in front before one of them can take
    // the focus.
    w<QTabWidget>("PageCtrlFahrerStammdaten")->setCurrentIndex(1);
    auto* kalender = w<QCalendarWidget>("MonthCalendarFahrer");
    // Without a date field in focus only the clipboard gets the date.
    emit kalender->clicked(QDate(2027, 3, 4));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "04.03.2027");
    EXPECT_EQ(fa().zustand(), Dataset::Zustand::Anzeigen);

    auto* feld = w<DBDateEdit>("DBEditFahrerTermin4");
    fenster->activateWindow();
    feld->setFocus();
    QApplication::processEvents();
    // A real mouse click moves the focus to the calendar before the date arrives. The window must
    // still know that field 4 had it last, and this step makes the test depend on that.
    kalender->setFocus();
    QApplication::processEvents();
    emit kalender->clicked(QDate(2027, 5, 6));
    EXPECT_EQ(feld->text(), "06.05.2027");
    klick("SpeedBtnFahrerTermineSpeichern");
    EXPECT_EQ(wert("SELECT GUELTIGBIS4 FROM FAHRER WHERE NAME = 'Albers'"), "06.05.2027");
}

TEST_F(FahrerFormularTest, FirstVisitOfTheDuePageChecksAndWarningDaysDecide) {
    oeffnen();
    auto* vorwarn = w<DBEdit>("DBEditFahrerVorwarnzeit");
    // Must come before the page is opened, because the first visit checks at once with the value
    // it finds. Today plus 30 is the cut-off, and a date on that very day still counts.
    vorwarn->setText("30");
    seite("TabSheetFahrerFaelligeTermine");
    EXPECT_EQ(w<QLabel>("LblFahrerFaelligeTermine")->text(),
              "Fällige Fahrertermine: " + KurzesDatum(tag(30)));
    EXPECT_EQ(zeilen(), (QStringList{
                            "Meier Sehtest " + KurzesDatum(tag(0)) + " heute",
                            "Meier Termin3 " + KurzesDatum(tag(5)) + " bald",
                            "Zander Führerschein " + KurzesDatum(tag(-3)) + " Klasse B",
                            "Zander Sehtest " + KurzesDatum(tag(30)) + " Brille",
                        }));
    EXPECT_EQ(w<DBGrid>("DBGridFahrerFaelligeTermine")->spaltentitel(1), "▲ NAME");

    // Only the first visit checks by itself.
    vorwarn->setText("0");
    seite("TabSheetMainStammdaten");
    seite("TabSheetFahrerFaelligeTermine");
    EXPECT_EQ(zeilen().size(), 4);
    // Letters count as 0: up to and including today.
    vorwarn->setText("x");
    klick("SpeedBtnFahrerTerminePruefen");
    EXPECT_EQ(zeilen(), (QStringList{"Meier Sehtest " + KurzesDatum(tag(0)) + " heute",
                                     "Zander Führerschein " + KurzesDatum(tag(-3)) + " Klasse B"}));
    EXPECT_EQ(fenster->stichtag(), tag(0));

    // "&Fahrer" puts the driver list on the row's driver.
    fa().suchen("NAME", QStringLiteral("Albers"));
    liste().suchen("FAHRER_NAME", QStringLiteral("Zander"));
    klick("SpeedBtnFahrerFaelligeTerminlisteFahrer");
    EXPECT_EQ(fa().text("NAME"), "Zander");
    EXPECT_EQ(w<QTabWidget>("PageCtrlFahrer")->currentWidget()->objectName(),
              "TabSheetFahrerFaelligeTermine");

    klick("SpeedBtnFahrerTerminlisteVorschau");
    ASSERT_EQ(berichte.auftraege.size(), 1u);
    EXPECT_EQ(berichte.auftraege[0].ausgabe, Ausgabe::Vorschau);
    // The report gets the rows of the last check, the two up to today, and not the four of the
    // first visit.
    EXPECT_EQ(berichte.auftraege[0].job.daten.zeilenanzahl(), 2);
    klick("SpeedBtnFahrerTerminlisteDrucken");
    ASSERT_EQ(berichte.auftraege.size(), 2u);
    EXPECT_EQ(berichte.auftraege[1].ausgabe, Ausgabe::Drucker);
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join('|').toStdString();
}

TEST_F(FahrerFormularTest, ThePageAgreesWithTheCommandLine) {
    oeffnen();
    w<DBEdit>("DBEditFahrerVorwarnzeit")->setText("30");
    seite("TabSheetFahrerFaelligeTermine");
    // From here on the name means this list and hides the fixture's method of the same name.
    const QStringList seite = zeilen();
    // Without a fixed count the comparison at the end would also pass with two empty lists.
    ASSERT_EQ(seite.size(), 4);

    const CliLauf l = cliAusfuehren({"fahrertermine", "--tage", "30", "--json"}, db.oeffentlich());
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    const auto j = nlohmann::json::parse(l.aus.toStdString());
    EXPECT_EQ(QString::fromStdString(j["stichtag"].get<std::string>()),
              KurzesDatum(fenster->stichtag()));
    QStringList cli;
    // Builds the same text as zeilen: name, caption, date and remark with one blank between them.
    // The date comes from the JSON as it is, so the command line has to write it in the window's
    // short format.
    for (const auto& t : j["termine"])
        cli << QString::fromStdString(
            t["FAHRER_NAME"].get<std::string>() + " " + t["TERMINBEZEICHNUNG"].get<std::string>() +
            " " + t["DATUMFAELLIG"].get<std::string>() + " " + t["BEMERKUNG"].get<std::string>());
    cli.sort();
    EXPECT_EQ(cli, seite);
}

TEST_F(FahrerFormularTest, AnEmptyListPrintsNothing) {
    // The drivers stay and only their dates go. The fixture fills no due date above 3, so nothing
    // is left to fall due.
    FB_OK(dm->ZConMain().execute("UPDATE FAHRER SET GUELTIGBIS1 = NULL, GUELTIGBIS2 = NULL, "
                                 "GUELTIGBIS3 = NULL"));
    oeffnen();
    seite("TabSheetFahrerFaelligeTermine");
    EXPECT_TRUE(zeilen().isEmpty());
    klick("SpeedBtnFahrerTerminlisteVorschau");
    klick("SpeedBtnFahrerTerminlisteDrucken");
    EXPECT_EQ(dialoge.texte(), (QStringList{Meldung(1880), Meldung(1880)}));
    EXPECT_TRUE(berichte.auftraege.empty());
}

// A check that fails part-way shows the error and leaves the list and its
// heading as the last complete check left them.
TEST_F(FahrerFormularTest, AFailedCheckKeepsTheLastCompleteList) {
    oeffnen();
    // The complete check to be kept has the two rows up to today. Zander's overdue row is one of
    // them and is stored before the trigger exists.
    w<DBEdit>("DBEditFahrerVorwarnzeit")->setText("0");
    seite("TabSheetFahrerFaelligeTermine");
    const QStringList vorher = zeilen();
    ASSERT_EQ(vorher.size(), 2);
    const QString ueberschrift = w<QLabel>("LblFahrerFaelligeTermine")->text();

    // The trigger refers to the exception by name, so the exception is created first. Only rows
    // for Zander fail, which means that rows for Meier can already be written when the check
    // breaks off.
    FB_OK(dm->ZConPrv().execute("CREATE EXCEPTION E_TEST 'kaputt'"));
    FB_OK(dm->ZConPrv().execute(
        "CREATE TRIGGER T_TEST FOR FAHRER_FAELLIGETERMINE BEFORE INSERT AS BEGIN "
        "IF (NEW.FAHRER_NAME = 'Zander') THEN EXCEPTION E_TEST; END"));
    // A successful check would now give four rows and a heading with another date. Any part of the
    // new check that got through would show up in the comparisons below.
    w<DBEdit>("DBEditFahrerVorwarnzeit")->setText("30");
    klick("SpeedBtnFahrerTerminePruefen");
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    EXPECT_EQ(zeilen(), vorher);
    EXPECT_EQ(w<QLabel>("LblFahrerFaelligeTermine")->text(), ueberschrift);
    EXPECT_EQ(fenster->stichtag(), tag(0));
}

TEST_F(FahrerFormularTest, SortingByGroupKeepsTheDriverAndIgnoresCase) {
    oeffnen();
    fa().suchen("NAME", QStringLiteral("Zander"));
    fenster->FahrerSortierungSetzen("Gruppe");
    EXPECT_EQ(fa().text("NAME"), "Zander");
    QStringList namen;
    fa().allesHolen();
    for (int z = 0; z < fa().geholteZeilen(); ++z)
        namen << fa().wertIn(z, fa().feldIndex("NAME")).toString();
    // Without regard to case the groups run a, b, C, which gives Meier, Zander, Albers. A byte
    // comparison would start with Albers.
    EXPECT_EQ(namen, (QStringList{"Meier", "Zander", "Albers"}));
    EXPECT_TRUE(w<QLabel>("LblGruppeFahrer")->font().underline());
    EXPECT_FALSE(w<QLabel>("LblNameFahrer")->font().bold());
    for (QAction* a : w<QMenu>("PopupMenuFahrerSortierung")->actions())
        EXPECT_EQ(a->isChecked(), a->text() == "Gruppe") << a->text().toStdString();
}

// The warning days are stored with the workstation's settings: the edit
// takes two digits and nothing else, so the settings save never trips over it.
TEST_F(FahrerFormularTest, WarningDaysTakeOnlyZeroToNinetyNine) {
    oeffnen();
    seite("TabSheetFahrerFaelligeTermine");
    auto* vorwarn = w<DBEdit>("DBEditFahrerVorwarnzeit");
    // Each key is judged by itself. In "-5" the minus is dropped and the 5 stays, and in "123" the
    // third digit no longer fits.
    const struct {
        const char* getippt;
        const char* bleibt;
    } faelle[] = {{"ab", ""}, {"7x", "7"}, {"-5", "5"}, {"123", "12"}, {"99", "99"}, {"0", "0"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt);
        vorwarn->setFocus();
        vorwarn->selectAll();
        // Empties the edit before each case, so the digits left from the last one do not use up
        // the two places.
        QTest::keyClick(vorwarn, Qt::Key_Backspace);
        QTest::keyClicks(vorwarn, QLatin1String(f.getippt));
        EXPECT_EQ(vorwarn->text(), QLatin1String(f.bleibt));
    }
    // Pasted text is held to the same rule.
    vorwarn->selectAll();
    QGuiApplication::clipboard()->setText("1a");
    vorwarn->paste();
    // The paste is refused as a whole and not cut down to "1". The "0" of the last typed case
    // stays, although it was selected for replacing.
    EXPECT_EQ(vorwarn->text(), "0");
    vorwarn->selectAll();
    QTest::keyClicks(vorwarn, "45");
    // The focus leaves the edit before the save, as it does when a user goes on to another field.
    w<DBEdit>("DBEditNameFahrer")->setFocus();
    ASSERT_TRUE(dm->ZTblSystemPrv.speichern());
    EXPECT_EQ(
        fb::queryValue(dm->ZConPrv(), "SELECT FAHRER_VORWARNZEIT_FILTER FROM SYSTEMPRV").toInt(),
        45);
    EXPECT_EQ(vorwarn->text(), "45");
}

TEST_F(FahrerFormularTest, DocumentsAreAttachedOnceAndOpened) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("brief.pdf");
    testutil::writeFile(pdf, "%PDF-1.4");
    oeffnen();
    fa().suchen("NAME", QStringLiteral("Meier"));
    // Without documents there is nothing to open or delete.
    EXPECT_FALSE(w<QToolButton>("SpeedBtnFahrerDokumentOeffnen")->isEnabled());
    EXPECT_FALSE(w<QToolButton>("SpeedBtnFahrerDokumentLoeschen")->isEnabled());

    // One name for each click on the new button. The second click offers the same file for the
    // same driver and must end in the message without a second row.
    dialoge.dateinamen << pdf << pdf;
    klick("SpeedBtnFahrerDokumentNeu");
    klick("SpeedBtnFahrerDokumentNeu");
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(1830)});
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DOKUMENTE_FAHRER"), 1);
    EXPECT_EQ(wert("SELECT BEMERKUNG1 FROM DOKUMENTE_FAHRER"), "brief.pdf");
    EXPECT_TRUE(w<QToolButton>("SpeedBtnFahrerDokumentOeffnen")->isEnabled());
    klick("SpeedBtnFahrerDokumentOeffnen");
    EXPECT_EQ(gestartet, QStringList{QDir::toNativeSeparators(pdf)});
    // Without a program for the type the user learns which file it was.
    programmDa = false;
    dialoge.leeren();
    klick("SpeedBtnFahrerDokumentOeffnen");
    // Still the one start from before: without a program the window must give its message and not
    // try to open the file.
    EXPECT_EQ(gestartet.size(), 1);
    ASSERT_EQ(dialoge.texte().size(), 1);
    EXPECT_TRUE(dialoge.texte().constFirst().contains(QDir::toNativeSeparators(pdf)));
    programmDa = true;

    // The same file for another driver is allowed; a missing one is refused.
    fa().suchen("NAME", QStringLiteral("Albers"));
    dialoge.leeren();
    dialoge.dateinamen << pdf;
    klick("SpeedBtnFahrerDokumentNeu");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DOKUMENTE_FAHRER"), 2);
    // No driver has more than one document, yet the highest number is 2. The numbering goes on
    // over all drivers and does not begin again for each one.
    EXPECT_EQ(anzahl("SELECT MAX(SORTIERUNG) FROM DOKUMENTE_FAHRER"), 2);
    // The row still points to the file, which is now gone from the disk. Opening has to notice
    // that before it starts anything.
    QFile::remove(pdf);
    klick("SpeedBtnFahrerDokumentOeffnen");
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(38)});
    EXPECT_EQ(gestartet.size(), 1);

    dialoge.leeren();
    // The answer has to be queued before the click, because the question is asked and answered
    // within it.
    dialoge.antworten << Antwort::Ja;
    klick("SpeedBtnFahrerDokumentLoeschen");
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(36)});
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DOKUMENTE_FAHRER WHERE NAME = 'Albers'"), 0);
    EXPECT_FALSE(w<QToolButton>("SpeedBtnFahrerDokumentOeffnen")->isEnabled());
}

TEST_F(FahrerFormularTest, HistoryRowsAndDeletingTheDriverWithThem) {
    oeffnen();
    fa().suchen("NAME", QStringLiteral("Albers"));
    EXPECT_FALSE(w<QToolButton>("SpeedBtnFahrerHistorieLoeschen")->isEnabled());
    klick("SpeedBtnFahrerHistorieNeu");
    Dataset& h = dm->ZQueryFahrerHistorie;
    EXPECT_EQ(h.zustand(), Dataset::Zustand::Einfuegen);
    EXPECT_EQ(h.wert("DATUM").toDate(), QDate::currentDate());
    // Deleting a row being inserted cancels it without asking.
    klick("SpeedBtnFahrerHistorieLoeschen");
    EXPECT_EQ(h.zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_TRUE(dialoge.texte().isEmpty());

    klick("SpeedBtnFahrerHistorieNeu");
    h.setWert("BEMERKUNG1", QStringLiteral("Unterweisung"));
    klick("SpeedBtnFahrerHistorieSpeichern");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM HISTORIE_FAHRER WHERE NAME = 'Albers'"), 1);
    EXPECT_TRUE(w<QToolButton>("SpeedBtnFahrerHistorieLoeschen")->isEnabled());

    // A row without its required remark is not saved.
    klick("SpeedBtnFahrerHistorieNeu");
    klick("SpeedBtnFahrerHistorieSpeichern");
    // value(0) gives an empty text when no message came, so the check fails cleanly where an index
    // would read past the end.
    EXPECT_EQ(dialoge.texte().value(0), Meldung(1851));
    // The refused row is still being inserted. It has to be dropped before the driver is deleted,
    // or the open input would get in the way.
    h.abbrechen();
    dialoge.leeren();

    // Deleting the driver asks first and takes the history with it.
    dialoge.antworten << Antwort::Nein;
    w<DBNavigator>("DBNavFahrer")->knopf(DBNavigator::Loeschen)->click();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM FAHRER WHERE NAME = 'Albers'"), 1);
    w<DBNavigator>("DBNavFahrer")->knopf(DBNavigator::Loeschen)->click();
    EXPECT_EQ(dialoge.texte(), (QStringList{Meldung(1800), Meldung(1800)}));
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM FAHRER WHERE NAME = 'Albers'"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM HISTORIE_FAHRER"), 0);
}

// Documents and history belong to the driver's data: a workstation that may
// not change drivers may only look at them and open the documents.
TEST_F(FahrerFormularTest, WithoutTheChangeRightDocumentsAndHistoryAreReadOnly) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("brief.pdf");
    testutil::writeFile(pdf, "%PDF-1.4");
    // Both drivers get one document and one history row. The delete and open buttons are also
    // disabled when a list is empty, so with rows present only the right can decide.
    for (const char* name : {"Meier", "Zander"}) {
        FB_OK(dm->ZConMain().execute("INSERT INTO DOKUMENTE_FAHRER (NAME, SORTIERUNG, BEMERKUNG1, "
                                     "DOKUMENTENPFAD) VALUES (:N, 1, 'brief.pdf', :P)",
                                     {{"N", QString::fromUtf8(name)}, {"P", pdf}}));
        FB_OK(dm->ZConMain().execute("INSERT INTO HISTORIE_FAHRER (NAME, DATUM, BEMERKUNG1) VALUES "
                                     "(:N, '2024-05-01', 'Unterweisung')",
                                     {{"N", QString::fromUtf8(name)}}));
    }
    // The buttons that change data. The one for opening documents is checked separately, as it
    // stays enabled with and without the right.
    const char* aendernde[] = {"SpeedBtnFahrerDokumentNeu",       "SpeedBtnFahrerDokumentSpeichern",
                               "SpeedBtnFahrerDokumentLoeschen",  "SpeedBtnFahrerDokumentHoch",
                               "SpeedBtnFahrerDokumentRunter",    "SpeedBtnFahrerHistorieNeu",
                               "SpeedBtnFahrerHistorieSpeichern", "SpeedBtnFahrerHistorieLoeschen"};
    for (bool recht : {false, true}) {
        SCOPED_TRACE(recht ? "with the right" : "without the right");
        dm->werte().Rechte.FahrerstammdatenAendern = recht;
        oeffnen();
        // Moving to another driver runs the list rules; they keep to the right.
        for (const char* name : {"Meier", "Zander"}) {
            fa().suchen("NAME", QString::fromUtf8(name));
            QApplication::processEvents();
            for (const char* knopf : aendernde)
                EXPECT_EQ(w<QToolButton>(knopf)->isEnabled(), recht) << knopf << " " << name;
            EXPECT_TRUE(w<QToolButton>("SpeedBtnFahrerDokumentOeffnen")->isEnabled());
        }
        for (const char* grid : {"DBGridFahrerDokumente", "DBGridFahrerHistorie"}) {
            QAbstractItemModel* m = w<DBGrid>(grid)->model();
            // One column that can be edited is enough to count the grid as editable, so read-only
            // columns do not matter when the right is there. Row 0 exists because of the rows
            // inserted above.
            bool editierbar = false;
            for (int sp = 0; sp < m->columnCount(); ++sp)
                editierbar = editierbar || (m->flags(m->index(0, sp)) & Qt::ItemIsEditable);
            EXPECT_EQ(editierbar, recht) << grid;
        }
        EXPECT_EQ(dm->ZQueryFahrerDokumente.nurLesen(), !recht);
        EXPECT_EQ(dm->ZQueryFahrerHistorie.nurLesen(), !recht);
        // Opening a document is looking, not changing.
        klick("SpeedBtnFahrerDokumentOeffnen");
        // The list of started files runs on over both windows: one entry after the pass without
        // the right, two after the pass with it.
        EXPECT_EQ(gestartet.size(), recht ? 2 : 1);
        fensterSchliessen();
    }
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM DOKUMENTE_FAHRER"), 2);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM HISTORIE_FAHRER"), 2);
}

class FahrerMenuTest : public Hauptfenstertest {};

TEST_F(FahrerMenuTest, BothMenuItemsOpenTheDriverWindowModally) {
    for (const char* menue : {"Fahrer1", "Fahrerverwaltung1"}) {
        SCOPED_TRACE(menue);
        QString titel;
        // trigger() does not return while the modal window is open. The timer is therefore set
        // beforehand and fires inside the window's own event loop, where it reads the title and
        // closes the window. If no window is open then, titel stays empty and the check fails.
        QTimer::singleShot(0, [&titel] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                titel = m->windowTitle();
                QMetaObject::invokeMethod(m, "reject");
            }
        });
        w<QAction>(menue)->trigger();
        EXPECT_EQ(titel, "TEVANO Fuhrpark 2 - Fahrerverwaltung");
    }
    // Without the right to see driver data the handler refuses.
    dm->werte().Rechte.FahrerstammdatenSehen = false;
    // No timer waits this time. The handler must refuse before it opens the window, since nothing
    // here would close it.
    w<QAction>("Fahrer1")->trigger();
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(450)});
}

} // namespace
