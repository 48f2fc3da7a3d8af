// The search and filter window on the main window's vehicle list: filters
// applied and reset, the shared filter state, an empty result, a term the
// column cannot take, refused filter files, the quick filters and the
// search mode.

#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Feldkatalog.h"
#include "search/Filter.h"
#include "search/Suchbegriffe.h"
#include "search/gui/SuchFormular.h"
#include "support/gui/Hauptfenstertest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the search window the way a user reaches it, through a button of the main window. The
// inherited data has three vehicles, B-ZZ 9, K-MM 5 and M-AA 1, and the expected lists below rest
// on their values.
class SuchFormularTest : public Hauptfenstertest {
protected:
    void SetUp() override {
        // The inherited setup has to run before the main window is opened on its data.
        Hauptfenstertest::SetUp();
        fensterOeffnen();
    }
    // Opens the window through the main window's button and lets `was` run
    // while it is shown; the window is closed afterwards if still open.
    TSuchFormular* oeffnenUnd(const std::function<void(TSuchFormular&)>& was,
                              const char* knopf = "SpeedBtnSuchen") {
        TSuchFormular* gefunden = nullptr;
        // The click below does not return until the search window is closed, so the work is queued
        // beforehand and runs in the event loop inside that click. Capturing locals by reference
        // works because this function is still waiting there.
        QTimer::singleShot(0, fenster.get(), [&] {
            gefunden = fenster->findChild<TSuchFormular*>();
            // Without a window `was` is not run and the result stays null. Expectations inside
            // `was` are then skipped silently, so a test that has no others needs its own sign
            // that it ran.
            if (!gefunden)
                return;
            was(*gefunden);
            // starten() may already have closed the window. If it is still open it must be closed
            // here, or the click would keep waiting.
            if (gefunden->isVisible())
                gefunden->accept();
        });
        w<QToolButton>(QLatin1String(knopf))->click();
        return gefunden;
    }
    QStringList kennzeichen() {
        QStringList k;
        Dataset& ds = dm->ZQueryStammdaten;
        // Rows are fetched on demand and geholteZeilen() counts just those already fetched, so
        // without this the list could come out short.
        ds.allesHolen();
        const int spalte = ds.feldIndex(QStringLiteral("KENNZEICHEN"));
        for (int i = 0; i < ds.geholteZeilen(); ++i)
            k << ds.wertIn(i, spalte).toString();
        return k;
    }
    static void filterZeile1(TSuchFormular& s, const char* spalte, const char* op,
                             const char* begriff) {
        s.setModus(TSuchFormular::Modus::Filtern);
        s.CmbBoxFilterfeld1Einstellen(QLatin1String(spalte));
        steuerelement<QComboBox>(&s, QStringLiteral("CmbBoxFilter1Operator"))
            ->setCurrentText(QLatin1String(op));
        s.CmbBoxFilterbegriff1Einstellen(QString::fromUtf8(begriff));
    }
};

TEST_F(SuchFormularTest, FilterAppliesSharesItsStateAndIsReset) {
    ASSERT_TRUE(oeffnenUnd([](TSuchFormular& s) {
        filterZeile1(s, "KMSTAND", ">", "1000");
        s.starten();
    }));
    // K-MM 5 does not meet KMSTAND > 1000 and drops out.
    EXPECT_EQ(kennzeichen(), (QStringList{"B-ZZ 9", "M-AA 1"}));
    EXPECT_EQ(w<QLabel>("PanFilter")->text(), QStringLiteral("Filter aktiv"));
    EXPECT_TRUE(
        fenster->findChild<QAction*>(QStringLiteral("Suchfilterausschalten1"))->isEnabled());
    const Programmwerte& werte = dm->werte();
    EXPECT_TRUE(werte.FilterAktiv);
    // The text is compared to the last space and bracket. The term is not part of it: the
    // condition holds the parameter :P1, and the value 1000 is kept apart in FilterBegriff1.
    EXPECT_EQ(werte.FilterBedingung, QStringLiteral("WHERE  ((S.KMSTAND>:P1)) "));
    EXPECT_EQ(werte.FilterBegriff1, QStringLiteral("1000"));
    EXPECT_TRUE(werte.FilterBegriff2.isEmpty());

    // Switching off through the menu action has to clear all the shared state: the list, the flag,
    // the condition and the text in the main window.
    fenster->findChild<QAction*>(QStringLiteral("Suchfilterausschalten1"))->trigger();
    EXPECT_EQ(kennzeichen().size(), 3);
    EXPECT_FALSE(dm->werte().FilterAktiv);
    EXPECT_TRUE(dm->werte().FilterBedingung.isEmpty());
    EXPECT_TRUE(w<QLabel>("PanFilter")->text().isEmpty());
}

TEST_F(SuchFormularTest, EmptyResultAndUnconvertibleTermResetTheList) {
    oeffnenUnd([](TSuchFormular& s) {
        filterZeile1(s, "KMSTAND", ">", "1000000");
        s.starten();
    });
    // No vehicle is above 1000000. The user is told so and gets the full list back instead of an
    // empty one.
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(1607)});
    EXPECT_EQ(kennzeichen().size(), 3);
    EXPECT_FALSE(dm->werte().FilterAktiv);

    // Drops the first message, so that the count below covers the second attempt alone.
    dialoge.leeren();
    oeffnenUnd([](TSuchFormular& s) {
        // KMSTAND is numeric and "viel" cannot be converted, which must end in an error message
        // with the list unfiltered.
        filterZeile1(s, "KMSTAND", "=", "viel");
        s.starten();
    });
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt.front().art, MeldungsArt::Fehler);
    EXPECT_TRUE(dialoge.texte().front().contains(QLatin1String("konnte nicht entsprechend")));
    EXPECT_EQ(kennzeichen().size(), 3);
}

TEST_F(SuchFormularTest, SubstringFilterWithTwoLinesAndNot) {
    oeffnenUnd([](TSuchFormular& s) {
        filterZeile1(s, "INFO", "=", "o");
        steuerelement<QCheckBox>(&s, QStringLiteral("CheckBoxFilterTeilstring"))->setChecked(true);
        steuerelement<QCheckBox>(&s, QStringLiteral("CheckBoxFilter2Aktiv"))->setChecked(true);
        auto* feld2 = steuerelement<QComboBox>(&s, QStringLiteral("CmbBoxFilterfeld2"));
        feld2->setCurrentIndex(feld2->findText(QStringLiteral("Gruppe [GRUPPE]")));
        steuerelement<QLineEdit>(&s, QStringLiteral("CmbBoxFilterbegriff2"))
            ->setText(QStringLiteral("ver"));
        // The NOT applies to the result of both lines together. "o" is in Golf and Polo, "ver" in
        // Vertrieb and Verwaltung whatever the case, so those two vehicles are turned out.
        steuerelement<QCheckBox>(&s, QStringLiteral("CheckBoxFilterNot"))->setChecked(true);
        s.starten();
    });
    // Golf/Vertrieb and Polo/Verwaltung match both lines; NOT keeps Passat.
    EXPECT_EQ(kennzeichen(), QStringList{"B-ZZ 9"});
    EXPECT_TRUE(dm->werte().FilterMitTeilstring);
    EXPECT_EQ(dm->werte().FilterBegriff2, QStringLiteral("ver"));
}

TEST_F(SuchFormularTest, QuickFilterPresetsLineOneWithTheShownValue) {
    // The quick filter takes its term from the current vehicle, so the list is first moved to one
    // whose GRUPPE is known, Verwaltung.
    dm->ZQueryStammdaten.suchen(QStringLiteral("KENNZEICHEN"), QStringLiteral("K-MM 5"));
    QString begriff, feld;
    bool filtern = false;
    oeffnenUnd(
        [&](TSuchFormular& s) {
            // The values are copied out while the window is open, because starten() can close it
            // before the checks below run.
            filtern = s.modus() == TSuchFormular::Modus::Filtern;
            begriff = steuerelement<QLineEdit>(&s, QStringLiteral("CmbBoxFilterbegriff1"))->text();
            feld = steuerelement<QComboBox>(&s, QStringLiteral("CmbBoxFilterfeld1"))->currentText();
            s.starten();
        },
        "SpeedBtnFilterGruppe");
    EXPECT_TRUE(filtern);
    EXPECT_EQ(begriff, QStringLiteral("Verwaltung"));
    EXPECT_TRUE(feld.endsWith(QLatin1String("[GRUPPE]"))) << feld.toStdString();
    EXPECT_EQ(kennzeichen(), QStringList{"K-MM 5"});
}

TEST_F(SuchFormularTest, RefusedFilterFileChangesNoLine) {
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("boese.tff"));
    Filterdaten f;
    // What stands between the brackets is read as the column name, and this is no known column.
    f.eintraege[0] = QStringLiteral("X [KMSTAND) OR (1=1]");
    f.begriffe[0] = QStringLiteral("1");
    QString fehler;
    // Saving does not check the column, so the file can be written this way; the refusal belongs
    // to loading.
    ASSERT_TRUE(FilterSpeichern(datei, f, &fehler));
    QFile kein(dir.filePath(QStringLiteral("kein.tff")));
    ASSERT_TRUE(kein.open(QIODevice::WriteOnly));
    // This file is not in the filter format at all and has to be refused with a different message
    // than an unknown column.
    kein.write("Hallo\r\n");
    kein.close();
    oeffnenUnd([&](TSuchFormular& s) {
        filterZeile1(s, "KMSTAND", ">", "5");
        const Filterdaten vorher = s.filterdaten();
        EXPECT_FALSE(s.FilterLaden(datei));
        EXPECT_FALSE(s.FilterLaden(kein.fileName()));
        EXPECT_EQ(s.filterdaten(), vorher);
    });
    ASSERT_EQ(dialoge.texte().size(), 2);
    EXPECT_TRUE(dialoge.texte()[0].contains(QLatin1String("unbekannte Datenfeld")));
    EXPECT_EQ(dialoge.texte()[1], Meldung(1603));
}

TEST_F(SuchFormularTest, SavedFilterLoadsIntoTheLines) {
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("km.tff"));
    Filterdaten gespeichert;
    oeffnenUnd([&](TSuchFormular& s) {
        filterZeile1(s, "KMSTAND", ">=", "7000");
        gespeichert = s.filterdaten();
        EXPECT_TRUE(s.FilterSpeichern(datei));
        // Overwrites column, operator and term, so that equality after loading can come from the
        // file alone.
        filterZeile1(s, "INFO", "<", "x");
        EXPECT_TRUE(s.FilterLaden(datei));
        EXPECT_EQ(s.filterdaten(), gespeichert);
        s.starten();
    });
    EXPECT_EQ(kennzeichen(), QStringList{"B-ZZ 9"});
}

TEST_F(SuchFormularTest, SavingAFilterNeedsATermInLineOneFromTheFirstShowingOn) {
    bool geprueft = false;
    oeffnenUnd([&](TSuchFormular& s) {
        auto* speichern = steuerelement<QToolButton>(&s, QStringLiteral("BitBtnFilterSpeichern"));
        s.setModus(TSuchFormular::Modus::Filtern);
        // Checked before anything is typed: the button must be right from the start and not just
        // after the first edit.
        EXPECT_FALSE(speichern->isEnabled());
        auto* begriff = steuerelement<QLineEdit>(&s, QStringLiteral("CmbBoxFilterbegriff1"));
        begriff->setFocus();
        QTest::keyClicks(begriff, "7");
        EXPECT_TRUE(speichern->isEnabled());
        QTest::keyClick(begriff, Qt::Key_Backspace);
        EXPECT_FALSE(speichern->isEnabled());
        geprueft = true;
    });
    // Shows that the checks above ran, since they are skipped when no window is found.
    EXPECT_TRUE(geprueft);
}

TEST_F(SuchFormularTest, SearchModeFindsTheNextVehicleAndSaysWhenNoMore) {
    oeffnenUnd([&](TSuchFormular& s) {
        s.setModus(TSuchFormular::Modus::Suchen);
        auto* begriff = steuerelement<QComboBox>(&s, QStringLiteral("CmbBoxStammdatenSuchbegriff"));
        begriff->setEditText(QStringLiteral("o"));
        // In search mode starten() leaves the window open, so it can be called again and goes on
        // from the last hit.
        s.starten();
        const QString erster = dm->ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
        s.starten();
        const QString zweiter = dm->ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
        EXPECT_NE(erster, zweiter);
        // With three vehicles the end is reached within these four further calls. The loop stops
        // at the first message, because one more call could start over and add another.
        for (int i = 0; i < 4 && dialoge.texte().isEmpty(); ++i)
            s.starten();
    });
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(575)});
    EXPECT_FALSE(dm->werte().FilterAktiv);
}

} // namespace

TEST_F(SuchFormularTest, ColumnListsShowLabelsAndOlderFilterFilesStillLoad) {
    // A filter file saved while the list showed the column names.
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("alt.tff"));
    Filterdaten alt;
    // The older form has the column name as label too. Loading goes by the name in brackets and
    // has to select the entry with today's label.
    alt.eintraege[0] = QStringLiteral("KMSTAND [KMSTAND]");
    alt.operatoren = {QStringLiteral(">="), QStringLiteral("="), QStringLiteral("=")};
    alt.begriffe[0] = QStringLiteral("7000");
    QString fehler;
    ASSERT_TRUE(FilterSpeichern(datei, alt, &fehler)) << fehler.toStdString();
    oeffnenUnd([&](TSuchFormular& s) {
        s.setModus(TSuchFormular::Modus::Filtern);
        for (const char* name : {"CmbBoxFilterfeld1", "CmbBoxFilterfeld2", "CmbBoxFilterfeld3",
                                 "CmbBoxStammdatenSuchen"}) {
            auto* liste = steuerelement<QComboBox>(&s, QLatin1String(name));
            for (int i = 0; i < liste->count(); ++i) {
                const QString eintrag = liste->itemText(i);
                const QString feld = FeldnameAusEintrag(eintrag);
                // Entries without a column name, or whose column has no label in the catalogue,
                // have nothing better to show and are passed over.
                if (feld.isEmpty() || Feldbeschriftung(feld).isEmpty())
                    continue;
                // The comparison minds the case: "KMSTAND [KMSTAND]" would fail, while "Gruppe
                // [GRUPPE]" passes as a proper label.
                EXPECT_FALSE(eintrag.startsWith(feld + QStringLiteral(" [")))
                    << name << ": " << eintrag.toStdString();
            }
        }
        EXPECT_TRUE(s.FilterLaden(datei));
        EXPECT_EQ(steuerelement<QComboBox>(&s, QStringLiteral("CmbBoxFilterfeld1"))->currentText(),
                  QStringLiteral("Km-Stand [KMSTAND]"));
        s.starten();
    });
    EXPECT_EQ(kennzeichen(), QStringList{"B-ZZ 9"});
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join("|").toStdString();
}
