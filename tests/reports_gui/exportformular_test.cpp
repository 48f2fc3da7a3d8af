// The export window: its defaults, the fleet evaluation preset with its
// format rule, the confirmations, writing and showing the file, the message
// without data, the designer on the right project, and the filter join.

#include "base/Meldungen.h"
#include "fb/Win1252.h"
#include "reports/Berichtsrenderer.h"
#include "reports/Rechtebedarf.h"
#include "reports/gui/ExportFormular.h"
#include "support/gui/Fenstertest.h"
#include "support/gui/Steuerelement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Operates the export window through its controls and through ExportStarten(), then checks the
// file on disk, the questions asked and the orders given to the designer. A test first prepares
// records, settings or rights, then opens the window and makes its choices; the format has to come
// before the target, because a new format replaces the file name. Answers wait in dialoge until a
// question takes them. A file the window wants to show is noted in gezeigt and not opened.
class ExportFormularTest : public Fenstertest {
protected:
    // Called by the tests themselves, so that data, captions, filter and rights can be set before
    // the window reads them.
    void fensterOeffnen() override {
        formular = std::make_unique<TExportFormular>(*dienste);
        formular->dateiZeigen = [this](const QString& d) { gezeigt << d; };
        formular->show();
        QApplication::processEvents();
    }
    // Destroys the window while gezeigt and ordner still exist. Left to the members' reverse order
    // of destruction, formular would go last, although its callback writes to gezeigt.
    void fensterSchliessen() override { formular.reset(); }

    template <typename T> T* w(const QString& name) {
        return steuerelement<T>(formular.get(), name);
    }
    // The control's name ends in the enum's number, so the two must stay in step. click() does
    // nothing on a disabled button; a choice that is not offered cannot be made this way.
    void datenWaehlen(Exportdaten d) {
        w<QRadioButton>(QStringLiteral("RadioDaten%1").arg(static_cast<int>(d)))->click();
    }
    // The entries of the box must stand in the order of the enum. Choosing the format already set
    // changes nothing and triggers no reaction.
    void formatWaehlen(Exportformat f) {
        w<QComboBox>(QStringLiteral("CmbBoxFormat"))->setCurrentIndex(static_cast<int>(f));
    }
    // To be called after formatWaehlen(), since a change of format puts the default name back into
    // this field.
    void zielSetzen(const QString& name) {
        w<QLineEdit>(QStringLiteral("EditExportdateiName"))->setText(ordner.filePath(name));
    }
    // A missing file and an empty one both give an empty array, so tests that expect no file ask
    // QFile::exists().
    QByteArray lesen(const QString& name) {
        QFile f(ordner.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<TExportFormular> formular;
    QTemporaryDir ordner;
    QStringList gezeigt;
};

TEST_F(ExportFormularTest, StartsWithAllVehiclesAsPdfAndFollowsTheFormat) {
    fensterOeffnen();
    EXPECT_EQ(formular->windowTitle(), QStringLiteral("TEVANO Fuhrpark 2 - Datenexport"));
    EXPECT_EQ(formular->daten(), Exportdaten::FahrzeugStammdaten);
    EXPECT_FALSE(formular->aktuellesFahrzeug());
    EXPECT_EQ(formular->format(), Exportformat::Pdf);
    const QString tevano =
        QDir(dm->werte().OeffentlicheDokumente).filePath(QStringLiteral("Tevano"));
    // The window may show the path with the platform's separators, so it is brought to slashes
    // before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(formular->dateiname()), tevano + "/export.pdf");
    // This is the fleet evaluation, which stays locked until the preset unlocks it.
    EXPECT_FALSE(w<QRadioButton>(QStringLiteral("RadioDaten6"))->isEnabled());

    // A chosen file gives way to the default of the next format.
    zielSetzen(QStringLiteral("eigene.pdf"));
    // The whole path is replaced, folder included: eigene.pdf in the temporary folder becomes
    // export.xlsx in the default one.
    formatWaehlen(Exportformat::Xls);
    EXPECT_EQ(QDir::fromNativeSeparators(formular->dateiname()), tevano + "/export.xlsx");
    formatWaehlen(Exportformat::Csv);
    EXPECT_TRUE(formular->dateiname().endsWith(QLatin1String("export.csv")));
}

TEST_F(ExportFormularTest, FleetEvaluationPresetKeepsExcelOrXmlUntilClosed) {
    fensterOeffnen();
    formular->fuhrparkauswertungVorbelegen();
    EXPECT_TRUE(w<QRadioButton>(QStringLiteral("RadioDaten6"))->isEnabled());
    EXPECT_EQ(formular->daten(), Exportdaten::Fuhrparkauswertung);
    EXPECT_EQ(formular->format(), Exportformat::Xls);
    EXPECT_EQ(formular->abfrage().datenbank, Berichtsdatenbank::Privat);

    // The rule acts on the change itself: PDF brings message 600 and the box returns to Xls.
    formatWaehlen(Exportformat::Pdf);
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(600)});
    EXPECT_EQ(formular->format(), Exportformat::Xls);
    formatWaehlen(Exportformat::Xml);
    EXPECT_EQ(formular->format(), Exportformat::Xml);
    // Still the one message from the PDF attempt, so XML was accepted without a word.
    EXPECT_EQ(dialoge.texte().size(), 1);

    // Closes the dialog without destroying it. The same object is shown again below, so the preset
    // must be undone by closing and not by building a new window.
    formular->reject();
    EXPECT_FALSE(formular->ausFuhrparkkosten());
    formular->show();
    QApplication::processEvents();
    EXPECT_FALSE(w<QRadioButton>(QStringLiteral("RadioDaten6"))->isEnabled());
    // The choice has to move away as well; otherwise a locked button would remain selected.
    EXPECT_NE(formular->daten(), Exportdaten::Fuhrparkauswertung);
}

TEST_F(ExportFormularTest, ExportAsksWritesAndShowsTheFile) {
    fensterOeffnen();
    formatWaehlen(Exportformat::Csv);
    zielSetzen(QStringLiteral("fahrzeuge.csv"));
    w<QCheckBox>(QStringLiteral("CheckShowFile"))->setChecked(true);

    // The refusal comes first, so the missing file below cannot be confused with one written by
    // the accepted run.
    dialoge.antworten.enqueue(Antwort::Nein);
    EXPECT_FALSE(formular->ExportStarten(false));
    EXPECT_EQ(dialoge.texte(),
              QStringList{QStringLiteral("Möchten Sie die Daten jetzt exportieren")});
    EXPECT_FALSE(QFile::exists(ordner.filePath(QStringLiteral("fahrzeuge.csv"))));

    dialoge.leeren();
    // No answer is queued now. The question is still asked once and counts as accepted.
    EXPECT_TRUE(formular->ExportStarten(false));
    EXPECT_EQ(dialoge.texte().size(), 1) << dialoge.texte().join('|').toStdString();
    // The CSV file is in Windows-1252 with CRLF line ends. Skipping empty parts drops the piece
    // behind the last line end, so one header and three vehicles make four lines.
    const QStringList zeilen = win1252::decode(lesen(QStringLiteral("fahrzeuge.csv")))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 4) << "header and the three vehicles";
    EXPECT_TRUE(zeilen[0].startsWith(QLatin1String("Kennzeichen;")));
    EXPECT_TRUE(zeilen[1].startsWith(QLatin1String("B-ZZ 9;")));
    // One path in total, so the declined run showed nothing.
    EXPECT_EQ(gezeigt, QStringList{ordner.filePath(QStringLiteral("fahrzeuge.csv"))});
}

TEST_F(ExportFormularTest, CancelDuringTheExportWritesNothing) {
    // Enough records for the window to look at its buttons in between.
    for (int i = 0; i < 300; ++i)
        FB_OK(dm->ZConMain().execute(
            QStringLiteral("INSERT INTO HISTORIE (KENNZEICHEN, DATUM, UHRZEIT, BEMERKUNG1) "
                           "VALUES ('K-MM 5', '2026-01-01', '10:00', :B)"),
            {{QStringLiteral("B"), QStringLiteral("Eintrag %1").arg(i)}}));
    fensterOeffnen();
    datenWaehlen(Exportdaten::FahrzeugHistorie);
    formatWaehlen(Exportformat::Csv);
    zielSetzen(QStringLiteral("historie.csv"));
    bool warGesperrt = false;
    // A timer of 0 fires when events are next processed. ExportStarten() does not return until it
    // is done, so the function runs in the middle of the export. With formular as its context it
    // cannot run after the window is gone.
    QTimer::singleShot(0, formular.get(), [this, &warGesperrt] {
        warGesperrt = !w<QPushButton>(QStringLiteral("BitBtnExportieren"))->isEnabled() &&
                      formular->exportLaeuft();
        EXPECT_EQ(w<QPushButton>(QStringLiteral("BitBtnSchliessen"))->text(),
                  QStringLiteral("&Abbrechen"));
        // While an export runs, the close button serves as its cancel button.
        w<QPushButton>(QStringLiteral("BitBtnSchliessen"))->click();
    });
    EXPECT_FALSE(formular->ExportStarten(false));
    // Starts as false, so this also proves that the timer fired during the export.
    EXPECT_TRUE(warGesperrt);
    // The question before the export is recorded too, so the message about the cancellation is the
    // last one.
    EXPECT_EQ(dialoge.texte().last(), exportAbgebrochenText());
    EXPECT_FALSE(QFile::exists(ordner.filePath(QStringLiteral("historie.csv"))));
    EXPECT_TRUE(formular->isVisible()) << "cancelling the export keeps the window";
    // Both buttons must return to their normal state, or the window could not export a second
    // time.
    EXPECT_TRUE(w<QPushButton>(QStringLiteral("BitBtnExportieren"))->isEnabled());
    EXPECT_EQ(w<QPushButton>(QStringLiteral("BitBtnSchliessen"))->text(),
              QStringLiteral("&Schließen"));
}

TEST_F(ExportFormularTest, NoDataIsToldAndNothingWritten) {
    fensterOeffnen();
    datenWaehlen(Exportdaten::FahrzeugVarKosten);
    // Limits the export to one vehicle, which shows as the :Kennzeichen parameter in the query.
    // That vehicle has no variable costs here.
    w<QRadioButton>(QStringLiteral("RadioFahrzeuge0"))->click();
    EXPECT_TRUE(formular->abfrage().sql.contains(QLatin1String(":Kennzeichen")));
    formatWaehlen(Exportformat::Html);
    zielSetzen(QStringLiteral("kosten.htm"));
    EXPECT_FALSE(formular->ExportStarten(false));
    EXPECT_EQ(dialoge.texte().last(), exportKeineDatenText());
    EXPECT_FALSE(QFile::exists(ordner.filePath(QStringLiteral("kosten.htm"))));
    EXPECT_TRUE(gezeigt.isEmpty());
}

TEST_F(ExportFormularTest, DesignerOpensTheTableProjectForXml) {
    fensterOeffnen();
    formatWaehlen(Exportformat::Xml);
    // With true, ExportStarten() asks about the designer instead of the export, and this answer is
    // for that question.
    dialoge.antworten.enqueue(Antwort::Ja);
    EXPECT_TRUE(formular->ExportStarten(true));
    EXPECT_EQ(dialoge.texte().first(),
              QStringLiteral("Möchten Sie jetzt den Export-Designer aufrufen"));
    ASSERT_EQ(berichte.auftraege.size(), 1u);
    const auto& a = berichte.auftraege.front();
    EXPECT_EQ(a.ausgabe, AufgezeichneterBericht::Ausgabe::Designer);
    EXPECT_EQ(a.job.auftrag.projektdatei, QStringLiteral("ExportFahrzeugStammdatenGr.lst"));
    EXPECT_EQ(a.job.auftrag.titel, QStringLiteral("Datenexport"));
    // The designer receives the real data, all three vehicles, and not an empty sample.
    EXPECT_EQ(a.job.daten.zeilenanzahl(), 3);

    dialoge.antworten.enqueue(Antwort::Nein);
    EXPECT_FALSE(formular->ExportStarten(true));
    // Still the one order from before: the declined call added none.
    EXPECT_EQ(berichte.auftraege.size(), 1u);
}

// The designer shows the disposition project as the export lays it out:
// the free fields under the installation's captions.
TEST_F(ExportFormularTest, DesignerShowsTheBookingCaptions) {
    // Changed before the window opens. Tour and Kostenstelle, checked below, are not set here and
    // so do not depend on these captions.
    FB_OK(dm->ZConMain().execute(
        "UPDATE SYSTEM SET NAME_DISPO_FREIFELD1 = 'Anlass', NAME_DISPO_FREIFELD2 = 'Reiseziel'"));
    fensterOeffnen();
    datenWaehlen(Exportdaten::FahrzeugDisposition);
    dialoge.antworten.enqueue(Antwort::Ja);
    ASSERT_TRUE(formular->ExportStarten(true));
    ASSERT_EQ(berichte.auftraege.size(), 1u);
    const Berichtsjob& job = berichte.auftraege.front().job;
    EXPECT_EQ(job.auftrag.projektdatei, QStringLiteral("ExportDisposition.lst"));
    EXPECT_EQ(job.variablen.wert(QStringLiteral("DISPOSITION_FREIFELD1")), "Anlass");
    // Lays the job out and reads the text of the finished pages, so the captions are checked where
    // they are printed and not just as variables.
    const QString text = dokumentAlsText(job.setzen());
    for (const char* t : {"Anlass", "Reiseziel", "Tour", "Kostenstelle"})
        EXPECT_TRUE(text.contains(QLatin1String(t))) << t << "\n" << text.toStdString();
}

TEST_F(ExportFormularTest, BookingsAreExportedUnderTheCaptionsWithTourAndCostCentre) {
    // The third caption is emptied on purpose: its column then falls back to the heading
    // Bemerkung3, while the first two take the names given here.
    FB_OK(dm->ZConMain().execute(
        "UPDATE SYSTEM SET NAME_DISPO_FREIFELD1 = 'Anlass', NAME_DISPO_FREIFELD2 = 'Reiseziel', "
        "NAME_DISPO_FREIFELD3 = ''"));
    // BEMERKUNG3 is left out and stays without a value. BEMERKUNG4 appears under Tour and
    // BEMERKUNG5 under Kostenstelle.
    FB_OK(dm->ZConMain().execute(
        "INSERT INTO DISPOSITION (KENNZEICHEN, DATUM_VON, UHRZEIT_VON, DATUM_BIS, UHRZEIT_BIS, "
        "BEMERKUNG1, BEMERKUNG2, BEMERKUNG4, BEMERKUNG5) VALUES ('K-MM 5', '2026-01-01', "
        "'08:00', '2026-01-01', '12:30', 'Messe', 'Köln', 'Tour West', '1000 Vertrieb')"));
    fensterOeffnen();
    datenWaehlen(Exportdaten::FahrzeugDisposition);
    formatWaehlen(Exportformat::Html);
    zielSetzen(QStringLiteral("dispo.htm"));
    dialoge.antworten.enqueue(Antwort::Ja);
    ASSERT_TRUE(formular->ExportStarten(false)) << dialoge.texte().join('|').toStdString();
    // The HTML file is read as UTF-8, unlike the CSV file; the ö in Köln would show a wrong
    // encoding.
    const QString h = QString::fromUtf8(lesen(QStringLiteral("dispo.htm")));
    EXPECT_TRUE(h.contains(QStringLiteral("<th>Anlass</th><th>Reiseziel</th><th>Bemerkung3</th>"
                                          "<th>Tour</th><th>Kostenstelle</th>")))
        << h.toStdString();
    // The missing third remark still gets an empty cell, which keeps the later values under their
    // headings.
    EXPECT_TRUE(h.contains(QStringLiteral("<td>Messe</td><td>Köln</td><td></td><td>Tour West</td>"
                                          "<td>1000 Vertrieb</td>")));
}

TEST_F(ExportFormularTest, ActiveSearchFilterJoinsTheVehicles) {
    // Condition and parameters are kept apart: the text names :P1, and its value K-MM 5 comes from
    // the parameters of the vehicle list. Both must be set for the filter to work.
    dm->werte().FilterAktiv = true;
    dm->werte().FilterBedingung = QStringLiteral("WHERE  ((S.KENNZEICHEN=:P1)) ");
    dm->werte().Fahrzeugliste.parameter = {{QStringLiteral("P1"), QStringLiteral("K-MM 5")}};
    fensterOeffnen();
    datenWaehlen(Exportdaten::FahrzeugSchaden);
    // The condition speaks of S, the vehicles, while the rows come from D, so the join is needed.
    // The text is compared exactly, including the double space the condition brings along.
    EXPECT_EQ(formular->abfrage().sql,
              QStringLiteral("SELECT D.* FROM Schaden AS D JOIN Stammdaten AS S ON D.KENNZEICHEN "
                             "= S.KENNZEICHEN WHERE  ((S.KENNZEICHEN=:P1)) ORDER BY "
                             "D.KENNZEICHEN Desc, D.DATUM Desc"));
    // One damage for the filtered vehicle and one for another. They are inserted after the window
    // was opened, so the export has to read the data when it starts.
    for (const char* zeile :
         {"'K-MM 5', '2026-05-01', '09:30', 'Delle'", "'B-ZZ 9', '2026-05-02', '09:30', 'Kratzer'"})
        FB_OK(dm->ZConMain().execute(
            QStringLiteral(
                "INSERT INTO SCHADEN (KENNZEICHEN, DATUM, UHRZEIT, BEMERKUNG1) VALUES (%1)")
                .arg(QLatin1String(zeile))));
    formatWaehlen(Exportformat::Xml);
    zielSetzen(QStringLiteral("schaden.xml"));
    EXPECT_TRUE(formular->ExportStarten(false));
    const QByteArray xml = lesen(QStringLiteral("schaden.xml"));
    // Needed beside the next check, which would also hold for an empty or missing file.
    EXPECT_TRUE(xml.contains("Delle"));
    EXPECT_FALSE(xml.contains("Kratzer"));
}

// The window offers a data choice only when the workstation may see its
// page; the vehicle master data always. Each choice alone, with every other
// viewing right taken away.
TEST_F(ExportFormularTest, OffersOnlyTheDataChoicesTheWorkstationMaySee) {
    // Starts from the defaults and clears every listed right through its member pointer, so the
    // loop below adds back just what one choice needs.
    Arbeitsplatzrechte ohne;
    for (const Rechtsangabe& a : AlleRechte())
        ohne.*a.recht = false;
    for (const auto& gewaehrt : exportdatenarten()) {
        SCOPED_TRACE(gewaehrt.eintrag);
        Arbeitsplatzrechte r = ohne;
        // A choice can need several rights, so the whole list is granted.
        for (const Recht recht : ExportRechte(gewaehrt.daten))
            r.*recht = true;
        dm->werte().Rechte = r;
        fensterOeffnen();
        // Unlocks the fleet evaluation, whose button would otherwise be disabled for a reason
        // other than the rights.
        formular->fuhrparkauswertungVorbelegen();
        for (const auto& d : exportdatenarten()) {
            const bool erlaubt = ExportErlaubt(d.daten, r);
            auto* knopf = w<QRadioButton>(QStringLiteral("RadioDaten%1").arg(int(d.daten)));
            EXPECT_EQ(knopf->isVisible(), erlaubt) << d.eintrag;
            // Hiding alone is not enough: a hidden button that is still enabled could be selected
            // through click().
            if (!erlaubt) {
                EXPECT_FALSE(knopf->isEnabled()) << d.eintrag;
            }
        }
        // The preset asks for the fleet evaluation in every pass. Where its right is missing, the
        // window must stand on a permitted choice instead.
        EXPECT_TRUE(ExportErlaubt(formular->daten(), r));
        // The next pass needs a new window, built with its own set of rights.
        fensterSchliessen();
    }
}

// Even a choice picked behind the window's back is refused with the right's
// message, and nothing is written.
TEST_F(ExportFormularTest, AChoiceWithoutItsRightIsRefused) {
    dm->werte().Rechte.HistorieSehen = false;
    fensterOeffnen();
    // setChecked() also works on a disabled button, unlike the click() in datenWaehlen(), and so
    // gets past the lock.
    w<QRadioButton>(QStringLiteral("RadioDaten%1").arg(int(Exportdaten::FahrzeugHistorie)))
        ->setChecked(true);
    formatWaehlen(Exportformat::Csv);
    zielSetzen(QStringLiteral("historie.csv"));
    // Yes is queued, so a failed export cannot be put down to a declined question.
    dialoge.antworten.enqueue(Antwort::Ja);
    EXPECT_FALSE(formular->ExportStarten(false));
    // The expected text is looked up by the right's member pointer, so the test follows the table
    // of rights if the wording changes.
    EXPECT_EQ(dialoge.texte().last(), RechtAngabe(&Arbeitsplatzrechte::HistorieSehen).verweigerung);
    EXPECT_FALSE(QFile::exists(ordner.filePath(QStringLiteral("historie.csv"))));
}

} // namespace
