/*
 * Checks the tyre page of the main window: the distance shown per axle and tyre set, and the cycle
 * of changing, saving and cancelling. The tyre record follows the current vehicle, and the
 * distances come from that vehicle's odometer minus the reading stored when the tyre was mounted.
 * One button both starts a change and cancels it, while a second one saves; the two panels are
 * enabled for the duration. Tests therefore select a vehicle first, then press the change button,
 * type, and finish with either button.
 */
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "support/gui/Hauptfenstertest.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Prepares three cases: B-ZZ 9 with odometer and tyres, M-AA 1 with tyres but no odometer reading,
// and K-MM 5 without a tyre row.
class ReifenTest : public Hauptfenstertest {
protected:
    void vorbereiten() override {
        // The current vehicle B-ZZ 9 at 52000 km; M-AA 1 without a reading.
        FB_OK(db.haupt().execute(
            "UPDATE STAMMDATEN SET KMSTAND = 52000 WHERE KENNZEICHEN = 'B-ZZ 9'"));
        FB_OK(db.haupt().execute(
            "UPDATE STAMMDATEN SET KMSTAND = NULL WHERE KENNZEICHEN = 'M-AA 1'"));
        // The 0 for winter axle 7 counts as no mounting reading: its label stays empty instead of
        // showing 52000.
        FB_OK(db.haupt().execute(
            "INSERT INTO REIFEN (KENNZEICHEN, ACHSE1_REIFEN_KM_SO, ACHSE2_REIFEN_KM_SO, "
            "ACHSE1_REIFEN_KM_WI, ACHSE7_REIFEN_KM_WI, ACHSE1_REIFENTYP_SO) VALUES ('B-ZZ 9', "
            "40000, 60000, 51000, 0, 'Sommer A')"));
        FB_OK(db.haupt().execute("INSERT INTO REIFEN (KENNZEICHEN, ACHSE1_REIFEN_KM_SO) VALUES "
                                 "('M-AA 1', 40000)"));
    }
    // Builds the label's object name from axle and set; axle 1 with "So" gives
    // LblAchse1ReifenSoGelaufenKm.
    QString laufleistung(int achse, const char* satz) {
        return w<QLabel>(QStringLiteral("LblAchse%1Reifen%2GelaufenKm").arg(achse).arg(satz))
            ->text();
    }
    // Seven summer axles followed by seven winter axles, so summer axle n is at index n - 1 and
    // winter axle n at n + 6.
    QStringList alleLaufleistungen() {
        QStringList r;
        for (const char* satz : {"So", "Wi"})
            for (int achse = 1; achse <= 7; ++achse)
                r << laufleistung(achse, satz);
        return r;
    }
    QToolButton* aendern() { return w<QToolButton>("SpeedBtnReifenAendern"); }
    QToolButton* speichern() { return w<QToolButton>("SpeedBtnReifenSpeichern"); }
    void tippen(QWidget* feld, const QString& text) {
        feld->setFocus();
        QTest::keyClicks(feld, text);
    }
    void fahrzeug(const char* kennzeichen) {
        ASSERT_TRUE(dm->ZQueryStammdaten.suchen("KENNZEICHEN", kennzeichen));
        // Gives the window a chance to handle pending events before the tyre page is read.
        QApplication::processEvents();
    }
    bool panelsAn() {
        return w<QFrame>("PanReifenSo")->isEnabled() && w<QFrame>("PanReifenWi")->isEnabled();
    }
};

TEST_F(ReifenTest, DistancesFollowTheVehiclesOdometer) {
    // Fourteen empty entries; a null QString compares equal to the empty text of a label.
    QStringList erwartet(14, QString());
    erwartet[0] = "12000"; // 52000 - 40000
    erwartet[1] = "0";     // mounted at 60000: never negative
    erwartet[7] = "1000";  // winter axle 1
    EXPECT_EQ(alleLaufleistungen(), erwartet);

    // Without an odometer reading nothing is shown, whatever was mounted.
    fahrzeug("M-AA 1");
    EXPECT_EQ(alleLaufleistungen(), QStringList(14, QString()));
    // A vehicle without a tyre row.
    fahrzeug("K-MM 5");
    EXPECT_EQ(alleLaufleistungen(), QStringList(14, QString()));
    // Returning to the first vehicle must bring the figure back, so the blanks shown in between do
    // not stick.
    fahrzeug("B-ZZ 9");
    EXPECT_EQ(laufleistung(1, "So"), "12000");
}

TEST_F(ReifenTest, ChangingCreatesTheRowAndOffersTheNewTypeEverywhere) {
    fahrzeug("K-MM 5");
    EXPECT_FALSE(panelsAn());
    EXPECT_FALSE(speichern()->isEnabled());
    QTest::mouseClick(aendern(), Qt::LeftButton);
    EXPECT_TRUE(panelsAn());
    EXPECT_EQ(aendern()->text(), "&Cancel");
    EXPECT_TRUE(speichern()->isEnabled());
    auto* typ = w<DBComboBox>("DBCmbBoxAchse1ReifentypSo");
    tippen(typ, "Conti Eco");
    tippen(w<DBEdit>("DBEditAchse1ReifenKmSo"), "20");
    // K-MM 5 has no tyre row, so typing opens a new record instead of editing one. The plate is
    // not typed, yet the saved row is found under it below.
    EXPECT_EQ(dm->ZQueryReifen.zustand(), Dataset::Zustand::Einfuegen);
    QTest::mouseClick(speichern(), Qt::LeftButton);
    EXPECT_FALSE(panelsAn());
    EXPECT_EQ(aendern()->text(), QString::fromUtf8("&Ändern"));
    EXPECT_FALSE(speichern()->isEnabled());
    EXPECT_EQ(wert("SELECT ACHSE1_REIFENTYP_SO || '|' || ACHSE1_REIFEN_KM_SO FROM REIFEN WHERE "
                   "KENNZEICHEN = 'K-MM 5'"),
              "Conti Eco|20");
    EXPECT_EQ(wert("SELECT COUNT(*) FROM N_REIFENTYP WHERE REIFENTYP = 'Conti Eco'"), "1");
    // K-MM 5 stands at 100 km.
    EXPECT_EQ(laufleistung(1, "So"), "80");

    auto* andere = w<DBComboBox>("DBCmbBoxAchse6ReifentypWi");
    // The type was entered for summer axle 1 but must also be offered for winter axle 6. The popup
    // is opened once before the lookup, so a list filled on opening is up to date.
    andere->showPopup();
    andere->hidePopup();
    EXPECT_GE(andere->findText("Conti Eco"), 0);
}

TEST_F(ReifenTest, CancelDiscardsAndSavingWithoutTypingOnlyEndsTheChange) {
    QTest::mouseClick(aendern(), Qt::LeftButton);
    auto* typ = w<DBComboBox>("DBCmbBoxAchse1ReifentypSo");
    // Selects the old type so that typing replaces it; tippen() does not clear a field.
    typ->lineEdit()->selectAll();
    tippen(typ, "Falsch");
    // During a change this button acts as cancel, so the typed type is dropped and "Sommer A"
    // returns.
    QTest::mouseClick(aendern(), Qt::LeftButton);
    EXPECT_FALSE(panelsAn());
    EXPECT_EQ(typ->currentText(), "Sommer A");
    EXPECT_EQ(wert("SELECT ACHSE1_REIFENTYP_SO FROM REIFEN WHERE KENNZEICHEN = 'B-ZZ 9'"),
              "Sommer A");

    QTest::mouseClick(aendern(), Qt::LeftButton);
    dialoge.leeren();
    // Nothing was typed, so saving ends the change without a dialog and without adding a row.
    QTest::mouseClick(speichern(), Qt::LeftButton);
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_FALSE(panelsAn());
    EXPECT_EQ(wert("SELECT COUNT(*) FROM REIFEN"), "2");
}

TEST_F(ReifenTest, AFailedSaveKeepsTheChange) {
    QTest::mouseClick(aendern(), Qt::LeftButton);
    // A word where the database expects a number.
    tippen(w<DBEdit>("DBEditAchse2ProfilMMWi"), "tief");
    // Cleared so that the message found afterwards must come from this save. The test looks for it
    // among the texts and would accept further ones.
    dialoge.leeren();
    QTest::mouseClick(speichern(), Qt::LeftButton);
    EXPECT_TRUE(dialoge.texte().contains(Meldung(1376)))
        << dialoge.texte().join(" | ").toStdString();
    // After the failure the panels stay enabled and the record stays open, so the user can correct
    // the input or cancel.
    EXPECT_TRUE(panelsAn());
    EXPECT_EQ(aendern()->text(), "&Cancel");
    EXPECT_NE(dm->ZQueryReifen.zustand(), Dataset::Zustand::Anzeigen);
}

TEST_F(ReifenTest, AnAxleRemarkTakesAtMostThirtyCharacters) {
    const QString lang = QString(40, QLatin1Char('x'));
    // A remark stored longer before stays as it is while nobody changes it.
    FB_OK(dm->ZConMain().execute("UPDATE REIFEN SET ACHSE2_REIFEN_BEMERKUNG_WI = :B WHERE "
                                 "KENNZEICHEN = 'B-ZZ 9'",
                                 {{"B", lang}}));
    // The long remark was written by SQL past the dataset, which has to reload before it can know
    // the value.
    dm->ZQueryReifen.aktualisieren();
    QTest::mouseClick(aendern(), Qt::LeftButton);
    for (const char* feld : {"DBEditAchse1BemerkungSo", "DBEditAchse7BemerkungWi"}) {
        auto* e = w<DBEdit>(feld);
        // Both remarks are empty at first, so of the 40 typed characters the first 30 remain.
        tippen(e, lang);
        EXPECT_EQ(e->text().size(), 30) << feld;
        EXPECT_EQ(e->maxLength(), 30) << feld;
    }
    QTest::mouseClick(speichern(), Qt::LeftButton);
    // The limit sits in the edit fields, not in the column: the untouched 40-character remark
    // survives a save of the same row in full.
    EXPECT_EQ(wert("SELECT ACHSE1_REIFEN_BEMERKUNG_SO || '|' || ACHSE7_REIFEN_BEMERKUNG_WI || '|' "
                   "|| ACHSE2_REIFEN_BEMERKUNG_WI FROM REIFEN WHERE KENNZEICHEN = 'B-ZZ 9'"),
              QString(30, 'x') + "|" + QString(30, 'x') + "|" + lang);
    // After the save the edits still hold no more.
    EXPECT_EQ(w<DBEdit>("DBEditAchse1BemerkungSo")->maxLength(), 30);
}

class TyresReadOnly : public ReifenTest {
    void vorbereiten() override {
        // The override replaces the base version, so it has to call it; otherwise the tyre rows
        // would be missing.
        ReifenTest::vorbereiten();
        FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET R_REIFEN_AENDERN = 'N'"));
    }
};

TEST_F(TyresReadOnly, TheRowCannotBeChanged) {
    // The change button is pressed even without the right, to show that it does not open the
    // record for this user.
    QTest::mouseClick(aendern(), Qt::LeftButton);
    EXPECT_FALSE(speichern()->isEnabled());
    EXPECT_TRUE(dm->ZQueryReifen.nurLesen());
    // The keys go straight to the field, and the dataset must still stay in display state.
    tippen(w<DBEdit>("DBEditAchse3BemerkungSo"), "neu");
    EXPECT_EQ(dm->ZQueryReifen.zustand(), Dataset::Zustand::Anzeigen);
}

} // namespace
