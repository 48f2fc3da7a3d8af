// The settings window: saving both settings rows and what the next start
// makes of them, closing without saving, the interval fields, the layout
// reset, the lookup lists, a failed save, and the places it is opened from.

#include "base/Meldungen.h"
#include "common/Feldpositionen.h"
#include "data/DataModuleFuhrpark.h"
#include "duedates/Terminverwaltung.h"
#include "settings/Passwort.h"
#include "settings/gui/ArbeitsplatzrechteSeite.h"
#include "settings/gui/EinstellungenFormular.h"
#include "support/gui/Hauptfenstertest.h"
#include "ui/DBWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class EinstellungenTest : public Hauptfenstertest {
protected:
    void vorbereiten() override {
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("UPDATE SYSTEM SET NAME_FREIFELD1 = 'Freifeld alt', "
                        "NAME_TERMIN1 = 'Inspektion', NAME_KFZFIXKOSTEN1 = 'Steuer', "
                        "ANZAHL_SICHTBARER_KM_TERMINE = 5"));
        for (const char* ort : {"Berlin", "Hamburg", "Köln"})
            FB_OK(h.execute("INSERT INTO N_STANDORTE (STANDORT) VALUES (:S)",
                            {{"S", QString::fromUtf8(ort)}}));
        for (const QString& sql : zusaetzlicheRegeln)
            FB_OK(h.execute(sql));
        for (const QString& sql : zusaetzlicheRegelnPrivat)
            FB_OK(db.privat().execute(sql));
    }
    // The settings window made with the main window, shown without its
    // modality so that the test can type into it.
    TEinstellungenFormular* einstellungen() {
        TEinstellungenFormular* e = fenster->einstellungen();
        if (!e->isVisible()) {
            e->setModal(false);
            e->show();
            QApplication::processEvents();
        }
        return e;
    }
    template <typename T> T* e(const QString& name) {
        return steuerelement<T>(einstellungen(), name);
    }
    void seite(const QString& titel) {
        auto* tabs = e<QTabWidget>("PageCtrlEinstellungen");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == titel)
                tabs->setCurrentIndex(i);
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), titel);
    }
    void eingeben(const QString& feld, const QString& text) {
        auto* f = e<DBEdit>(feld);
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, text);
    }
    void waehlen(const QString& box, const QString& text) {
        auto* b = e<QComboBox>(box);
        const int i = b->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        b->setCurrentIndex(i);
        emit b->activated(i);
    }
    void speichern() { e<QPushButton>("BtnEinstellungenSpeichern")->click(); }
    QString prv(const QString& spalte) {
        return fb::queryValue(dm->ZConPrv(), "SELECT " + spalte + " FROM SYSTEMPRV").toString();
    }
    QString sys(const QString& spalte) { return wert("SELECT " + spalte + " FROM SYSTEM"); }
    // Any label of the main window of that name shows the text.
    bool labelZeigt(const QString& name, const QString& text) {
        const auto labels = fenster->findChildren<QLabel*>(name);
        return !labels.isEmpty() && std::all_of(labels.begin(), labels.end(),
                                                [&](QLabel* l) { return l->text() == text; });
    }

    QStringList zusaetzlicheRegeln, zusaetzlicheRegelnPrivat;
};

// --- Saving and the next start ------------------------------------------------

TEST_F(EinstellungenTest, SavedCaptionsSlotNamesAndColoursApplyAtTheNextStart) {
    seite("Kfz. Feldbezeichnungen");
    eingeben("DBEditNAME_FREIFELD1", "Tankkarte");
    eingeben("DBEditNAME_KFZFIXKOSTEN1", "Kfz-Steuer neu");
    seite("Terminbezeichnungen");
    eingeben("DBEditNAME_TERMIN1", "Ölwechsel");
    seite("Farbeinstellungen");
    dialoge.farben.enqueue(QColor(255, 0, 0));
    e<QPushButton>("BtnTextfarbeInfozeile")->click();
    dialoge.farben.enqueue(QColor(0, 0, 255));
    e<QPushButton>("BtnHintergrundfarbeFelder")->click();
    e<QComboBox>("CmbBoxGroesseTabelle")->setCurrentText("12");
    // The sample shows the choice at once.
    EXPECT_EQ(e<QLabel>("LblFarbeInfozeile")->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    EXPECT_EQ(e<QLabel>("LblFarbeTabelle")->font().pointSize(), 12);
    speichern();
    ASSERT_EQ(dialoge.texte().size(), 1) << dialoge.texte().join('|').toStdString();
    EXPECT_EQ(dialoge.gezeigt.last().art, MeldungsArt::Information);
    EXPECT_TRUE(dialoge.texte().last().startsWith("Einstellungen gespeichert"));

    EXPECT_EQ(sys("NAME_FREIFELD1"), "Tankkarte");
    EXPECT_EQ(sys("NAME_TERMIN1"), "Ölwechsel");
    EXPECT_EQ(prv("FARBE_INFOZEILE_FONT"), QString::number(0x0000FF));
    EXPECT_EQ(prv("FARBE_DATENFELD_HINTERGRUND"), QString::number(0xFF0000));
    EXPECT_EQ(prv("GROESSE_TABELLE_FONT"), "12");
    // Untouched settings keep their stored values.
    EXPECT_EQ(prv("FARBE_INFOZEILE_HINTERGRUND"), QString::number(0xE1FFFF));

    ASSERT_NO_FATAL_FAILURE(neuStarten());
    EXPECT_TRUE(labelZeigt("LblFreifeld1", "Tankkarte"));
    EXPECT_TRUE(labelZeigt("LblFixkosten1", "Kfz-Steuer neu"));
    EXPECT_TRUE(labelZeigt("LblTermin1", "Ölwechsel"));
    EXPECT_EQ(dm->ZQueryStammdaten.feld("TERMIN1")->anzeigename, "ÖLWECHSEL");
    EXPECT_EQ(dm->ZQueryStammdaten.feld("FIXKOSTEN1")->anzeigename, "Kfz-Steuer neu");
    auto* kopf = w<DBEdit>("DBEditKopfKennzeichen");
    EXPECT_EQ(kopf->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(kopf->palette().color(QPalette::Base), QColor(255, 255, 225));
    EXPECT_EQ(w<DBEdit>("DBEditKennzeichen")->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(w<DBGrid>("DBGridStammdaten")->font().pointSize(), 12);
    // The settings window reads the stored values as well.
    EXPECT_EQ(e<QComboBox>("CmbBoxGroesseTabelle")->currentText(), "12");
}

TEST_F(EinstellungenTest, VisibleVehiclesAreTheChartsOwnSettingAndLeaveTheDueDatesAlone) {
    seite("Fuhrpark-Disposition");
    waehlen("DBCmbBoxAnzahlSichtbarerFahrzeuge", "3");
    speichern();
    EXPECT_EQ(prv("ANZAHL_SICHTBARER_FAHRZEUGE"), "3");
    EXPECT_EQ(sys("ANZAHL_SICHTBARER_KM_TERMINE"), "5");

    // After a restart all five odometer slots are still watched, and the
    // drop-down shows the stored chart setting.
    ASSERT_NO_FATAL_FAILURE(neuStarten());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(termine->TerminAktiv[static_cast<size_t>(i)]) << i + 1;
    EXPECT_FALSE(termine->TerminAktiv[5]);
    seite("Fuhrpark-Disposition");
    EXPECT_EQ(e<QComboBox>("DBCmbBoxAnzahlSichtbarerFahrzeuge")->currentText(), "3");
    seite("Terminvorgaben");
    EXPECT_EQ(e<QComboBox>("DBCmbBoxAnzahlKmTermine")->currentText(), "5");
}

TEST_F(EinstellungenTest, OdometerDueDatesAreSetOnTheirOwnPage) {
    seite("Terminvorgaben");
    waehlen("DBCmbBoxAnzahlKmTermine", "7");
    speichern();
    EXPECT_EQ(sys("ANZAHL_SICHTBARER_KM_TERMINE"), "7");
    EXPECT_EQ(prv("ANZAHL_SICHTBARER_FAHRZEUGE"), "20");
    // Active slots change at the next start only.
    EXPECT_FALSE(termine->TerminAktiv[5]);
    ASSERT_NO_FATAL_FAILURE(neuStarten());
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(termine->TerminAktiv[static_cast<size_t>(i)]) << i + 1;
    EXPECT_FALSE(termine->TerminAktiv[7]);
}

TEST_F(EinstellungenTest, TheOdometerChecksDailyLimitIsSetOnTheCostsPage) {
    seite("Var. Kosten");
    EXPECT_EQ(e<DBEdit>("DBEditKmTagesgrenze")->text(), "2000");
    eingeben("DBEditKmTagesgrenze", "1500");
    speichern();
    EXPECT_EQ(sys("KM_TAGESGRENZE"), "1500");
    ASSERT_NO_FATAL_FAILURE(neuStarten());
    seite("Var. Kosten");
    EXPECT_EQ(e<DBEdit>("DBEditKmTagesgrenze")->text(), "1500");
}

// On the smaller usual screen every page is one click away with its caption
// shown whole, and the start-up switches of the due-date page are in view.
TEST_F(EinstellungenTest, EveryPageIsReachableWholeOnTheSmallerScreen) {
    TEinstellungenFormular* einst = einstellungen();
    einst->resize(1016, 745);
    QApplication::processEvents();
    auto* tabs = e<QTabWidget>("PageCtrlEinstellungen");
    const QRect fensterflaeche = einst->rect();
    for (int i = tabs->count() - 1; i >= 0; --i) {
        const QString titel = tabs->tabText(i);
        SCOPED_TRACE(titel.toStdString());
        QAbstractButton* waehler = nullptr;
        for (QAbstractButton* b : einst->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == titel)
                waehler = b;
        ASSERT_TRUE(waehler);
        const QRect r(waehler->mapTo(einst, QPoint(0, 0)), waehler->size());
        EXPECT_TRUE(fensterflaeche.contains(r));
        EXPECT_GE(waehler->width(), waehler->sizeHint().width());
        waehler->click();
        EXPECT_EQ(tabs->currentIndex(), i);
        // The page's fields fit its width: no sideways scrolling.
        QApplication::processEvents();
        if (auto* bereich = tabs->currentWidget()->findChild<QScrollArea*>())
            EXPECT_LE(bereich->widget()->minimumSizeHint().width(), bereich->viewport()->width());
    }
    seite("Terminvorgaben");
    QApplication::processEvents();
    for (const char* name : {"DBCheckBoxTerminverwaltungSofort", "DBCheckBoxTermineFarbig",
                             "DBCheckBoxFaelligBeimStart"}) {
        auto* box = e<QCheckBox>(name);
        const QRect r(box->mapTo(einst, QPoint(0, 0)), box->size());
        EXPECT_TRUE(tabs->geometry().contains(r)) << name;
        EXPECT_GE(box->width(), box->sizeHint().width()) << name;
    }
}

TEST_F(EinstellungenTest, ClosingWithoutSavingWritesNothingButTheColoursStayForTheRun) {
    const QString farbigVorher = prv("TERMINE_FARBIG");
    seite("Kfz. Feldbezeichnungen");
    eingeben("DBEditNAME_FREIFELD1", "verworfen");
    seite("Terminvorgaben");
    e<DBCheckBox>("DBCheckBoxTermineFarbig")->click();
    seite("Farbeinstellungen");
    dialoge.farben.enqueue(QColor(0, 128, 0));
    e<QPushButton>("BtnHintergrundfarbeInfozeile")->click();
    // A cancelled colour dialog changes nothing.
    e<QPushButton>("BtnTextfarbeInfozeile")->click();
    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Nein);
    e<QPushButton>("BtnEinstellungenSchliessen")->click();

    EXPECT_EQ(dialoge.texte(), QStringList({kEinstellungenGeaendertFrage}));
    EXPECT_FALSE(fenster->einstellungen()->isVisible());
    EXPECT_EQ(sys("NAME_FREIFELD1"), "Freifeld alt");
    EXPECT_EQ(prv("TERMINE_FARBIG"), farbigVorher);
    EXPECT_EQ(prv("FARBE_INFOZEILE_HINTERGRUND"), QString::number(0xE1FFFF));
    EXPECT_EQ(dm->ZTblSystem.zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_EQ(dm->ZTblSystem.text("NAME_FREIFELD1"), "Freifeld alt");
    EXPECT_EQ(dm->ZTblSystemPrv.zustand(), Dataset::Zustand::Anzeigen);
    auto* kopf = w<DBEdit>("DBEditKopfKennzeichen");
    EXPECT_EQ(kopf->palette().color(QPalette::Base), QColor(0, 128, 0));
    EXPECT_EQ(kopf->palette().color(QPalette::Text), QColor(0, 0, 128));
    // Reopened in the same run, the window still shows the run's colour.
    EXPECT_EQ(e<QLabel>("LblFarbeInfozeile")->palette().color(QPalette::Window), QColor(0, 128, 0));

    ASSERT_NO_FATAL_FAILURE(neuStarten());
    EXPECT_EQ(w<DBEdit>("DBEditKopfKennzeichen")->palette().color(QPalette::Base),
              QColor(255, 255, 225));
}

TEST_F(EinstellungenTest, ClosingWithChangesAsksToSaveDropOrStay) {
    // Without changes the window closes without a word.
    einstellungen();
    dialoge.leeren();
    e<QPushButton>("BtnEinstellungenSchliessen")->click();
    EXPECT_EQ(dialoge.texte(), QStringList());
    EXPECT_FALSE(fenster->einstellungen()->isVisible());

    const QString farbigVorher = prv("TERMINE_FARBIG");
    seite("Kfz. Feldbezeichnungen");
    eingeben("DBEditNAME_FREIFELD1", "Neu getippt");
    seite("Terminvorgaben");
    e<DBCheckBox>("DBCheckBoxTermineFarbig")->click();
    // "Abbrechen": the window stays open with what was typed, nothing is
    // written. Escape and the close button ask alike.
    for (bool escape : {false, true}) {
        dialoge.leeren();
        dialoge.antworten.enqueue(Antwort::Abbrechen);
        if (escape)
            QTest::keyClick(einstellungen(), Qt::Key_Escape);
        else
            e<QPushButton>("BtnEinstellungenSchliessen")->click();
        ASSERT_EQ(dialoge.gezeigt.size(), 1) << escape;
        EXPECT_EQ(dialoge.gezeigt[0].text, kEinstellungenGeaendertFrage);
        EXPECT_EQ(dialoge.gezeigt[0].knoepfe, Knoepfe::JaNeinAbbrechen);
        EXPECT_TRUE(fenster->einstellungen()->isVisible()) << escape;
        EXPECT_EQ(sys("NAME_FREIFELD1"), "Freifeld alt");
        EXPECT_EQ(prv("TERMINE_FARBIG"), farbigVorher);
        EXPECT_EQ(dm->ZTblSystem.zustand(), Dataset::Zustand::Bearbeiten);
    }
    seite("Kfz. Feldbezeichnungen");
    EXPECT_EQ(e<DBEdit>("DBEditNAME_FREIFELD1")->text(), "Neu getippt");

    // "Ja": saved as by "Speichern", then closed.
    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Ja);
    e<QPushButton>("BtnEinstellungenSchliessen")->click();
    EXPECT_FALSE(fenster->einstellungen()->isVisible());
    EXPECT_EQ(sys("NAME_FREIFELD1"), "Neu getippt");
    EXPECT_NE(prv("TERMINE_FARBIG"), farbigVorher);
    EXPECT_TRUE(dialoge.texte().last().startsWith("Einstellungen gespeichert"));

    // A colour alone is a change too.
    seite("Farbeinstellungen");
    dialoge.farben.enqueue(QColor(0, 0, 255));
    e<QPushButton>("BtnTextfarbeTabelle")->click();
    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Ja);
    e<QPushButton>("BtnEinstellungenSchliessen")->click();
    EXPECT_EQ(dialoge.texte().value(0), kEinstellungenGeaendertFrage);
    EXPECT_EQ(prv("FARBE_TABELLE_FONT"), QString::number(0xFF0000));

    // So is a field of the reminder page, which lives in its own file.
    seite("E-Mail-Erinnerung");
    auto* server = e<QLineEdit>("EditMailServer");
    const QString serverVorher = server->text();
    server->setText("smtp.getippt.example");
    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Abbrechen);
    e<QPushButton>("BtnEinstellungenSchliessen")->click();
    EXPECT_EQ(dialoge.texte(), QStringList({kEinstellungenGeaendertFrage}));
    EXPECT_TRUE(fenster->einstellungen()->isVisible());
    // Put back as it was, it is no change any more.
    server->setText(serverVorher);
    dialoge.leeren();
    e<QPushButton>("BtnEinstellungenSchliessen")->click();
    EXPECT_EQ(dialoge.texte(), QStringList());
    EXPECT_FALSE(fenster->einstellungen()->isVisible());
}

TEST_F(EinstellungenTest, IntervalFieldsTakeDigitsAndSeparatorsOnly) {
    seite("Terminvorgaben");
    auto* f = e<DBEdit>("DBEditTermin20Intervall");
    f->setFocus();
    // A letter alone does not even start editing the row.
    QTest::keyClicks(f, "x");
    EXPECT_EQ(f->text(), "");
    EXPECT_EQ(dm->ZTblSystem.zustand(), Dataset::Zustand::Anzeigen);
    QTest::keyClicks(f, "2a5b0-0 0");
    EXPECT_EQ(f->text(), "25000");
    const QString trenner = QLocale().groupSeparator();
    QTest::keyClicks(f, trenner);
    EXPECT_EQ(f->text(), "25000" + trenner);
    QTest::keyClick(f, Qt::Key_Backspace);
    EXPECT_EQ(f->text(), "25000");
    speichern();
    EXPECT_EQ(sys("TERMININTERVALL_TERMIN20"), "25000");
    // The interval labels take the slots' names.
    EXPECT_EQ(e<QLabel>("LblTermin1Intervall")->text(), "Inspektion");
    EXPECT_EQ(e<QLabel>("LblTermin20Intervall")->text(), "Termin 20:");
}

TEST_F(EinstellungenTest, PrintDesignerSwitchHoldsForTheRunAndStartsUntickedAtEveryStart) {
    seite("Allgemeine Vorgaben");
    auto* designer = e<QCheckBox>("CheckBoxDruckdesigner");
    EXPECT_FALSE(designer->isChecked());
    designer->click();
    EXPECT_TRUE(dienste->werte().DruckdesignerAufrufen);
    speichern();
    ASSERT_NO_FATAL_FAILURE(neuStarten());
    EXPECT_FALSE(dienste->werte().DruckdesignerAufrufen);
    EXPECT_FALSE(e<QCheckBox>("CheckBoxDruckdesigner")->isChecked());
    // The fixed drive types are shown, not edited.
    EXPECT_TRUE(e<DBEdit>("DBEditNAME_ANTRIEBSART5")->bindung().wirksamNurLesen());
    EXPECT_FALSE(e<DBEdit>("DBEditNAME_ANTRIEBSART6")->bindung().wirksamNurLesen());
}

// --- Layout reset and lookup lists ------------------------------------------------

TEST_F(EinstellungenTest, LayoutResetDeletesEveryLayoutAndEndsTheRightClickOffer) {
    layouts->FeldpositionenSpeichern("Main");
    auto anzahl = [&] {
        return fb::queryValue(dm->ZConPrv(), "SELECT COUNT(*) FROM FELDPOSITIONEN").toInt();
    };
    ASSERT_GT(anzahl(), 0);
    seite("Datenbank");
    // "No" keeps everything.
    dialoge.antworten.enqueue(Antwort::Nein);
    e<QPushButton>("BtnTabAnsichtReset")->click();
    EXPECT_GT(anzahl(), 0);
    EXPECT_FALSE(layouts->AnsichtenZurueckgesetzt);
    dialoge.leeren();

    e<QPushButton>("BtnTabAnsichtReset")->click();
    EXPECT_EQ(anzahl(), 0);
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(750), Meldung(751)}));
    dialoge.leeren();
    // A right click on a grid asks nothing any more.
    emit w<DBGrid>("DBGridStammdaten")->rechtsklick();
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join('|').toStdString();
    EXPECT_EQ(anzahl(), 0);
}

TEST_F(EinstellungenTest, LookupEntryIsDeletedOnlyAfterConfirmation) {
    seite("Datenbank");
    auto* grid = e<DBGrid>("DBGridNachschlagetabelle");
    e<QRadioButton>("RadioBtnTabelle2")->click();
    Dataset* liste = grid->dataset();
    ASSERT_TRUE(liste->istOffen());
    liste->allesHolen();
    ASSERT_EQ(liste->geholteZeilen(), 3);
    EXPECT_TRUE(e<QPushButton>("BitBtnNachschlagetabelleLoeschen")->isEnabled());
    liste->geheZu(1); // "Hamburg"
    auto orte = [&] { return wert("SELECT LIST(STANDORT, ',') FROM N_STANDORTE"); };

    dialoge.antworten.enqueue(Antwort::Nein);
    e<QPushButton>("BitBtnNachschlagetabelleLoeschen")->click();
    EXPECT_EQ(orte().split(',').size(), 3);
    e<QPushButton>("BitBtnNachschlagetabelleLoeschen")->click();
    EXPECT_EQ(dialoge.texte().last(),
              "Möchten Sie den markierten Nachschlagebegriff wirklich löschen");
    QStringList rest = orte().split(',');
    rest.sort();
    EXPECT_EQ(rest, QStringList({"Berlin", "Köln"}));
    // Nothing is written to the list by the window otherwise.
    EXPECT_TRUE(liste->nurLesen());
}

// --- A failed save ------------------------------------------------------------

// The installation's row refuses one value of one field.
class SystemRefusedTest : public EinstellungenTest {
protected:
    SystemRefusedTest() {
        zusaetzlicheRegeln << "ALTER TABLE SYSTEM ADD CONSTRAINT KEIN_VERBOT "
                              "CHECK (NAME_FREIFELD2 IS DISTINCT FROM 'verboten')";
    }
};

// The workstation's row refuses large grid fonts.
class SystemPrvRefusedTest : public EinstellungenTest {
protected:
    SystemPrvRefusedTest() {
        zusaetzlicheRegelnPrivat << "ALTER TABLE SYSTEMPRV ADD CONSTRAINT KLEINE_TABELLE "
                                    "CHECK (GROESSE_TABELLE_FONT < 12)";
    }
};

// A value its column cannot take, typed on any page or in the driver
// window: the message names the field by its label and says what is wrong.
TEST_F(EinstellungenTest, AFailedSaveNamesTheFieldAndTheCause) {
    const QString vorher = sys("TERMININTERVALL_TERMIN1");
    seite("Terminvorgaben");
    eingeben("DBEditTermin1Intervall", "1,5");
    speichern();
    EXPECT_EQ(dialoge.texte().last(), QString::fromUtf8("Kann die Einstellungen nicht speichern.\n"
                                                        "'1,5' ist kein gültiger Wert für das "
                                                        "Feld Inspektion"));
    EXPECT_EQ(dialoge.gezeigt.last().art, MeldungsArt::Fehler);
    EXPECT_EQ(sys("TERMININTERVALL_TERMIN1"), vorher);
    eingeben("DBEditTermin1Intervall", "15000");
    speichern();
    EXPECT_TRUE(dialoge.texte().last().startsWith("Einstellungen gespeichert"));
    EXPECT_EQ(sys("TERMININTERVALL_TERMIN1"), "15000");
}

TEST_F(SystemRefusedTest, FailedSaveOfTheInstallationRowWritesNothingAndKeepsWhatWasTyped) {
    const QString farbigVorher = prv("TERMINE_FARBIG");
    seite("Kfz. Feldbezeichnungen");
    eingeben("DBEditNAME_FREIFELD1", "erlaubt");
    eingeben("DBEditNAME_FREIFELD2", "verboten");
    seite("Terminvorgaben");
    e<DBCheckBox>("DBCheckBoxTermineFarbig")->click();
    speichern();
    // The message says which settings the database refused, and why.
    EXPECT_TRUE(dialoge.texte().last().startsWith(
        "Kann die Einstellungen nicht speichern.\nDie Datenbank hat die Einstellungen der "
        "Installation abgelehnt: "))
        << dialoge.texte().last().toStdString();
    EXPECT_TRUE(dialoge.texte().last().contains("KEIN_VERBOT"));
    EXPECT_EQ(dialoge.gezeigt.last().art, MeldungsArt::Fehler);
    // Neither the other field of the row nor the workstation's row.
    EXPECT_EQ(sys("NAME_FREIFELD1"), "Freifeld alt");
    EXPECT_EQ(prv("TERMINE_FARBIG"), farbigVorher);
    EXPECT_EQ(dm->ZTblSystem.zustand(), Dataset::Zustand::Bearbeiten);
    EXPECT_EQ(dm->ZTblSystem.text("NAME_FREIFELD1"), "erlaubt");
    EXPECT_EQ(e<DBEdit>("DBEditNAME_FREIFELD2")->text(), "verboten");

    // Mended, the same save goes through.
    eingeben("DBEditNAME_FREIFELD2", "Ersatz");
    speichern();
    EXPECT_TRUE(dialoge.texte().last().startsWith("Einstellungen gespeichert"));
    EXPECT_EQ(sys("NAME_FREIFELD1"), "erlaubt");
    EXPECT_EQ(sys("NAME_FREIFELD2"), "Ersatz");
    EXPECT_NE(prv("TERMINE_FARBIG"), farbigVorher);
}

TEST_F(SystemPrvRefusedTest, FailedSaveOfTheWorkstationRowWritesNoneOfItsSettings) {
    const QString farbigVorher = prv("TERMINE_FARBIG");
    seite("Terminvorgaben");
    e<DBCheckBox>("DBCheckBoxTermineFarbig")->click();
    seite("Farbeinstellungen");
    dialoge.farben.enqueue(QColor(255, 0, 0));
    e<QPushButton>("BtnTextfarbeFelder")->click();
    e<QComboBox>("CmbBoxGroesseTabelle")->setCurrentText("12");
    speichern();
    EXPECT_TRUE(dialoge.texte().last().startsWith(
        "Kann die Einstellungen nicht speichern.\nDie Datenbank hat die Einstellungen dieses "
        "Arbeitsplatzes abgelehnt: "))
        << dialoge.texte().last().toStdString();
    EXPECT_TRUE(dialoge.texte().last().contains("KLEINE_TABELLE"));
    // The switch and the colour were to go with the refused size: none of
    // them is written.
    EXPECT_EQ(prv("TERMINE_FARBIG"), farbigVorher);
    EXPECT_EQ(prv("FARBE_DATENFELD_FONT"), "0");
    EXPECT_EQ(dm->ZTblSystemPrv.zustand(), Dataset::Zustand::Bearbeiten);
    EXPECT_NE(dm->ZTblSystemPrv.text("TERMINE_FARBIG"), farbigVorher);

    e<QComboBox>("CmbBoxGroesseTabelle")->setCurrentText("10");
    speichern();
    EXPECT_TRUE(dialoge.texte().last().startsWith("Einstellungen gespeichert"));
    EXPECT_NE(prv("TERMINE_FARBIG"), farbigVorher);
    EXPECT_EQ(prv("FARBE_DATENFELD_FONT"), QString::number(0x0000FF));
    EXPECT_EQ(prv("GROESSE_TABELLE_FONT"), "10");
}

// --- Start-up and the places it opens from ----------------------------------------

// An installation whose SYSTEM table lacks the bookings' free-field names.
class WithoutDispoFreeFieldsTest : public EinstellungenTest {
protected:
    WithoutDispoFreeFieldsTest() {
        zusaetzlicheRegeln << "ALTER TABLE SYSTEM DROP NAME_DISPO_FREIFELD1";
    }
};

TEST_F(WithoutDispoFreeFieldsTest, ACaptionGroupThatFailsShowsMessage10000AndTheStartGoesOn) {
    // The main window of the fixture was made: one error box for the group,
    // the other groups applied all the same.
    EXPECT_EQ(dialoge.texte(), QStringList({Meldung(10000) + "Dispositionfreifelder"}));
    EXPECT_EQ(dialoge.gezeigt.first().art, MeldungsArt::Fehler);
    EXPECT_TRUE(fenster->isVisible());
    EXPECT_EQ(dm->ZQueryStammdaten.feld("FIXKOSTEN1")->anzeigename, "Steuer");
    // The window opens, its edit of the missing column read-only.
    seite("Kfz. Feldbezeichnungen");
    EXPECT_TRUE(e<DBEdit>("DBEditNAME_DISPO_FREIFELD1")->bindung().wirksamNurLesen());
}

TEST_F(EinstellungenTest, EachOpenerShowsTheSettingsModallyOnItsPage) {
    struct Fall {
        const char* oeffner;
        const char* seite;
    };
    const Fall faelle[] = {{"SpeedBtnTerminEinstellungen", "Terminvorgaben"},
                           {"SpeedBtnTerminBezeichnungen", "Terminbezeichnungen"},
                           {"Einstellungen1", "Terminbezeichnungen"}, // the page last shown
                           {"SpeedBtnFahrerTerminbezeichnungen", "Fahrer Feldbezeichnungen"}};
    for (const Fall& f : faelle) {
        QString gezeigt;
        bool modal = false;
        QTimer takt;
        // Answers whatever modal window comes up: the driver window gets its
        // button clicked, the settings are looked at and closed.
        bool fahrerGeklickt = false;
        QObject::connect(&takt, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (auto* einst = qobject_cast<TEinstellungenFormular*>(m)) {
                auto* tabs = einst->findChild<QTabWidget*>("PageCtrlEinstellungen");
                gezeigt = tabs->tabText(tabs->currentIndex());
                modal = einst->isModal();
                einst->reject();
            } else if (m && m->objectName() == "FahrerFormular") {
                if (!fahrerGeklickt) {
                    fahrerGeklickt = true;
                    // Outside this handler: the timer does not fire while it runs.
                    auto* knopf =
                        steuerelement<QToolButton>(m, "SpeedBtnFahrerTerminbezeichnungen");
                    QTimer::singleShot(0, knopf, &QToolButton::click);
                } else {
                    static_cast<QDialog*>(m)->reject();
                }
            }
        });
        takt.start(20);
        const QString name = QLatin1String(f.oeffner);
        if (name == "Einstellungen1")
            w<QAction>(name)->trigger();
        else if (name.startsWith("SpeedBtnFahrer"))
            w<QAction>("Fahrer1")->trigger();
        else
            w<QToolButton>(name)->click();
        takt.stop();
        EXPECT_EQ(gezeigt, QLatin1String(f.seite)) << f.oeffner;
        EXPECT_TRUE(modal) << f.oeffner;
    }
}

} // namespace

// The rights page of the settings holds the workstation rights: unlocked by
// the password in one opening, locked again at the next, with nothing of an
// unsaved change kept.
TEST_F(EinstellungenTest, TheRightsPageUnlocksForOneOpeningOnly) {
    seite("Arbeitsplatzrechte");
    auto* rechte = e<ArbeitsplatzrechteSeite>("TabSheetArbeitsplatzrechte");
    rechte->setPasswortabfrage([]() -> std::optional<QString> { return QString(); });
    rechte->passwort().setWarten([](std::chrono::milliseconds) {});
    ASSERT_TRUE(rechte->gesperrt());
    e<QPushButton>("BtnPassword")->click();
    ASSERT_FALSE(rechte->gesperrt());
    auto* box = e<DBCheckBox>("DBChkBoxR_DISPO_AENDERN");
    const bool vorher = box->isChecked();
    box->click();
    // The change is dropped on request.
    dialoge.leeren();
    dialoge.antworten.enqueue(Antwort::Nein);
    e<QPushButton>("BtnEinstellungenSchliessen")->click();
    EXPECT_EQ(dialoge.texte(), QStringList({kEinstellungenGeaendertFrage}));
    EXPECT_EQ(fb::queryValue(dm->ZConPrv(), "SELECT R_DISPO_AENDERN FROM SYSTEMPRV").toString(),
              vorher ? "J" : "N");

    einstellungen();
    EXPECT_TRUE(rechte->gesperrt());
    EXPECT_EQ(e<QPushButton>("BtnPassword")->text(), QStringLiteral("Än&dern"));
    EXPECT_EQ(box->isChecked(), vorher);
}
