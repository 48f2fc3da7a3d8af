// The due-date window over a small fleet: listing and columns, the colours of
// the urgency classes and markers, the period and reference date, the
// workshop watch, advancing slots, jumping to the vehicle and printing.

#include "reports/Berichtsdaten.h"
#include "support/Kommandozeile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "Terminfenstertest.h"
#include "reminders/Pythonpruefung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace termintest;
using Ausgabe = AufgezeichneterBericht::Ausgabe;

TEST_F(TerminverwaltungsFormularTest, ListsDueVehiclesWithSlotTitlesAndOnlyOccupiedColumns) {
    // The fleet also holds M-AA 1, which is not listed. The count of 2 and the exact plate list
    // therefore prove that the window leaves such vehicles out as well as that it shows the due
    // ones in plate order.
    EXPECT_EQ(fenster->windowTitle(), "TEVANO Fuhrpark 2 - Terminverwaltung");
    EXPECT_EQ(text("LblTerminAnzahl"), "Fahrzeuge: 2");
    EXPECT_EQ(kennzeichen(), (QStringList{"B-ZZ 9", "K-MM 5"}));
    // The marker is part of the cell text itself: the star stands directly before the date when
    // the slot has details stored.
    EXPECT_EQ(zellentext("K-MM 5", "TERMIN28"), "*" + datum(heute));

    // A slot column exists as soon as one listed vehicle has a value in it: B-ZZ 9 fills 1, 26 and
    // 27, K-MM 5 fills 28. For a column that was left out, spalte() gives -1.
    for (const char* feld :
         {"KENNZEICHEN", "INFO", "KMSTAND", "TERMIN1", "TERMIN26", "TERMIN27", "TERMIN28"})
        EXPECT_GE(spalte(feld), 0) << feld;
    for (const char* feld : {"TERMIN2", "TERMIN29", "TERMIN50"})
        EXPECT_EQ(spalte(feld), -1) << feld;
    EXPECT_EQ(grid()->spaltentitel(spalte("TERMIN26")), "HU");
    EXPECT_EQ(grid()->spaltentitel(spalte("KENNZEICHEN")), "▲ Kennzeichen");
    // The fixed widths, widened where a title or a marked date needs more.
    EXPECT_EQ(grid()->spaltenbreite("INFO"), 350);
    EXPECT_GE(grid()->spaltenbreite("KENNZEICHEN"), 100);
    EXPECT_GE(grid()->spaltenbreite("KMSTAND"), 70);
    // Marked cells are drawn bold, so the text has to be measured in the bold face; the normal
    // face would give too small a minimum. The strict comparison below also demands some room
    // beside the text.
    QFont fett = grid()->font();
    fett.setBold(true);
    const int markiertesDatum = QFontMetrics(fett).horizontalAdvance("!" + datum(heute));
    for (const char* feld : {"TERMIN1", "TERMIN27"}) {
        EXPECT_GE(grid()->spaltenbreite(feld), 80) << feld;
        EXPECT_GT(grid()->spaltenbreite(feld), markiertesDatum) << feld;
    }
    // The field name in capitals is the yardstick here, not the shown title in mixed case, so the
    // column must leave more room than its title strictly needs.
    EXPECT_GT(grid()->spaltenbreite("KENNZEICHEN"),
              grid()->horizontalHeader()->fontMetrics().horizontalAdvance("▲ KENNZEICHEN"));

    // The other tests build on these margins: a slot 10 days ahead lies inside the 30 days of
    // pre-warning, and one 20 days past lies beyond the 14 days after which it counts as overdue.
    EXPECT_EQ(text("LblVorwarnzeitTage"), "Vorwarnzeit/Tage: 30");
    EXPECT_EQ(text("LblVorwarnzeitKm"), "Vorwarnung/Km.: 1000");
    EXPECT_EQ(text("LblWarnzeitTage"), "Termin überzogen/Tage: 14");
    EXPECT_EQ(text("LblWarnzeitKm"), "Termin überzogen/Km.: 500");
    EXPECT_EQ(w<QLabel>("LblVorwarnzeitTage")->palette().color(QPalette::Window), kLime);
    EXPECT_EQ(w<QLabel>("LblWarnzeitKm")->palette().color(QPalette::Window), kGelb);
    EXPECT_FALSE(w<QProgressBar>("ProgBarTermine")->isVisible());
    // Opening the window must not raise a message; if it does, its text appears in the failure
    // output.
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));
}

TEST_F(TerminverwaltungsFormularTest, CellColoursFollowTheCommandLineUrgencyClasses) {
    // The command line reads the same database as the window, so its classes are the expectation
    // here and the test needs no urgency calculation of its own.
    const CliLauf l = cliAusfuehren({"termine", "--json"}, db.oeffentlich());
    ASSERT_EQ(l.rc, 0) << s(l.fehler);
    const auto j = nlohmann::json::parse(l.aus.toStdString());
    ASSERT_EQ(j["anzahl"].get<int>(), 2);
    // Counts the compared cells. Without it the test would pass if the JSON held no classes at all
    // and the inner loop never ran.
    int geprueft = 0;
    for (const auto& zeile : j["termine"]) {
        const QString kz = QString::fromStdString(zeile["KENNZEICHEN"].get<std::string>());
        for (const auto& [feld, klasse] : zeile["DRINGLICHKEIT"].items()) {
            const QString f = QString::fromStdString(feld);
            const QString roh = QString::fromStdString(zeile[feld].get<std::string>());
            EXPECT_EQ(zellentext(kz, f), roh) << s(kz) << " " << feld;
            const Zellenstil st = stil(kz, f);
            const int k = klasse.get<int>();
            // The order of the cases matters: a workshop mark paints the cell red whatever its
            // class. Otherwise class 1 is lime, class 3 yellow, and class 2, due but not yet
            // overdue, keeps the plain background.
            const std::optional<QColor> erwartet = roh.startsWith('!') ? std::optional(kRot)
                                                   : k == 1            ? std::optional(kLime)
                                                   : k == 3            ? std::optional(kGelb)
                                                                       : std::nullopt;
            EXPECT_EQ(st.hintergrund, erwartet) << s(kz) << " " << feld << " class " << k;
            // Either marker makes the cell bold, while the urgency class has no influence on the
            // face.
            EXPECT_EQ(st.fett, roh.startsWith('*') || roh.startsWith('!')) << s(kz) << " " << feld;
            ++geprueft;
        }
    }
    // Three slots of B-ZZ 9 (1, 26 and 27) and slot 28 of K-MM 5.
    EXPECT_EQ(geprueft, 4);
    // The fleet was chosen to show every colour.
    EXPECT_EQ(stil("B-ZZ 9", "TERMIN26").hintergrund, kGelb);
    EXPECT_EQ(stil("B-ZZ 9", "TERMIN27").hintergrund, kLime);
    EXPECT_EQ(stil("B-ZZ 9", "TERMIN1").hintergrund, std::nullopt);
    // Plate and description are never marked.
    EXPECT_EQ(stil("B-ZZ 9", "INFO"), Zellenstil{});
}

TEST_F(TerminverwaltungsFormularTest, WorkshopWatchCyclesAndTurnsTheAgreedDateRedAndBold) {
    QLabel* heuteLabel = w<QLabel>("LblTerminHeute");
    EXPECT_EQ(heuteLabel->text(), "Heute");
    // Agreed for tomorrow: details exist, not watched today.
    EXPECT_EQ(zellentext("K-MM 5", "TERMIN28"), "*" + datum(heute));
    Zellenstil st = stil("K-MM 5", "TERMIN28");
    EXPECT_TRUE(st.fett);
    EXPECT_EQ(st.hintergrund, std::nullopt); // due today: class 2 keeps its colour
    // A label paints its palette colour only with autoFillBackground on, so this flag tells
    // whether the colour can be seen.
    EXPECT_FALSE(heuteLabel->autoFillBackground());

    const struct {
        const char* modus;
        const char* marke;
        bool rot;
    } schritte[] = {{"Morgen", "!", true}, {"7 Tage", "!", true}, {"Heute", "*", false}};
    // Each click moves the watch one step on, and the third returns to the start. The workshop
    // date is tomorrow, so "Morgen" and "7 Tage" include it and "Heute" does not. The exclamation
    // mark replaces the star; the two are not shown together.
    for (const auto& schritt : schritte) {
        klick("SpeedBtnWerkstattermine");
        EXPECT_EQ(heuteLabel->text(), schritt.modus);
        EXPECT_EQ(zellentext("K-MM 5", "TERMIN28"), schritt.marke + datum(heute)) << schritt.modus;
        st = stil("K-MM 5", "TERMIN28");
        EXPECT_TRUE(st.fett) << schritt.modus;
        // An empty optional compares unequal to any colour, so a plain cell counts as not red
        // without a separate check.
        EXPECT_EQ(st.hintergrund == kRot, schritt.rot) << schritt.modus;
        // Both conditions are needed: on the return to "Heute" the palette may keep its red as
        // long as the label no longer fills its background.
        EXPECT_EQ(heuteLabel->autoFillBackground() &&
                      heuteLabel->palette().color(QPalette::Window) == kRot,
                  schritt.rot)
            << schritt.modus;
    }

    // Colours off: every cell plain, the markers stay in the text.
    menue("Terminefarbigmarkieren1");
    EXPECT_FALSE(w<QAction>("Terminefarbigmarkieren1")->isChecked());
    // A default style has neither background nor bold face. This cell was bold through its star a
    // moment ago, so switching the colours off must take away the bold face too.
    EXPECT_EQ(stil("K-MM 5", "TERMIN28"), Zellenstil{});
    EXPECT_EQ(stil("B-ZZ 9", "TERMIN26"), Zellenstil{});
}

TEST_F(TerminverwaltungsFormularTest, PeriodDayListsDateSlotsFromTodayAndAllDueOdometerSlots) {
    auto* zeitraum = w<QComboBox>("CmbBoxTermineZeitraum");
    EXPECT_EQ(zeitraum->currentText(), "Jahr");
    zeitraum->setCurrentIndex(3);
    // QComboBox emits activated only when a user chooses an entry, not for setCurrentIndex, so the
    // test sends the signal itself to start the window's reaction.
    emit zeitraum->activated(3);
    QApplication::processEvents();
    EXPECT_EQ(termine->Zeitraumbeginn, heute);
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN26"), ""); // overdue, before the period
    // The period limits only how far back the list reaches. Ahead of the reference day the 30-day
    // pre-warning still applies, so the slot in 10 days stays.
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN27"), datum(heute.addDays(10))); // pre-warned
    // An odometer slot holds kilometres and no date, so the start of the period cannot exclude it.
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN1"), "60000");
    EXPECT_EQ(zellentext("K-MM 5", "TERMIN28"), "*" + datum(heute));
    // B-ZZ 9 was the only listed vehicle with a value in this column; K-MM 5's slot 26 is 100 days
    // off and outside the pre-warning.
    EXPECT_EQ(spalte("TERMIN26"), -1); // no row has a value there now
}

TEST_F(TerminverwaltungsFormularTest, MovingTheReferenceDateKeepsThePeriodStartUntilChosenAgain) {
    auto* picker = w<QDateEdit>("DateTimePckTermine");
    EXPECT_EQ(picker->date(), heute);
    // Remembered before the date moves, so that the check below compares with the start the window
    // really had.
    const QDate beginn = termine->Zeitraumbeginn;
    picker->setDate(heute.addDays(100));
    QApplication::processEvents();
    EXPECT_EQ(termine->Stichtag, heute.addDays(100));
    EXPECT_EQ(termine->Zeitraumbeginn, beginn);
    // The red label warns that the list is not drawn up for today; it is plain again once the
    // picker returns to today.
    EXPECT_EQ(w<QLabel>("LblTermineBis")->palette().color(QPalette::Window), kRot);
    // K-MM 5's slot 26 is due in 100 days: now inside the grown window.
    EXPECT_EQ(zellentext("K-MM 5", "TERMIN26"), datum(heute.addDays(100)));
    // Still listed because the start of the period did not move along. Had it followed the
    // reference day, a later start could have cut this slot off.
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN26"), datum(heute.addDays(-20)));

    auto* zeitraum = w<QComboBox>("CmbBoxTermineZeitraum");
    // The combo box itself still stands on "Jahr", since only the signal is sent; the index
    // carried by the signal decides the period.
    emit zeitraum->activated(1); // "Monat", anchored on the picker's date
    QApplication::processEvents();
    // 100 days ahead less the 30 days of a month gives day 70, so B-ZZ 9's slot from 20 days ago
    // now falls before the period.
    EXPECT_EQ(termine->Zeitraumbeginn, heute.addDays(70));
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN26"), "");

    picker->setDate(heute);
    QApplication::processEvents();
    EXPECT_FALSE(w<QLabel>("LblTermineBis")->autoFillBackground());
}

TEST_F(TerminverwaltungsFormularTest, WatchedPeriodIsShownAsDatesBesideThePeriodChoice) {
    auto* zeitraum = w<QComboBox>("CmbBoxTermineZeitraum");
    auto* picker = w<QDateEdit>("DateTimePckTermine");
    // This local hides the fixture's text() helper for the rest of the test, so label texts have
    // to be read through the pointer.
    auto* text = w<QLabel>("LblUeberwachterZeitraum");
    // Sharing a parent widget is how the test checks that the text stands beside the period
    // choice.
    EXPECT_EQ(text->parentWidget(), zeitraum->parentWidget());
    EXPECT_EQ(text->text(), "überwacht: " + datum(heute.addDays(-365)) + " – " + datum(heute));

    // Each period index with the days it reaches back from the reference day. "Jahr" comes last on
    // purpose: the steps after the loop expect the start to be 365 days back.
    const struct {
        int index;
        int tage;
    } wahl[] = {{1, 30}, {2, 7}, {3, 0}, {0, 365}};
    for (const auto& f : wahl) {
        zeitraum->setCurrentIndex(f.index);
        emit zeitraum->activated(f.index);
        QApplication::processEvents();
        EXPECT_EQ(text->text(),
                  "überwacht: " + datum(heute.addDays(-f.tage)) + " – " + datum(heute))
            << s(zeitraum->currentText());
        EXPECT_EQ(termine->Zeitraumbeginn, heute.addDays(-f.tage));
    }

    // A new reference day moves the end; the start stays until the period
    // is chosen again.
    picker->setDate(heute.addDays(10));
    QApplication::processEvents();
    EXPECT_EQ(text->text(),
              "überwacht: " + datum(heute.addDays(-365)) + " – " + datum(heute.addDays(10)));
    // Choosing the month anew counts its 30 days from the moved reference day: 10 less 30 puts the
    // start 20 days before today.
    emit zeitraum->activated(1);
    QApplication::processEvents();
    EXPECT_EQ(text->text(),
              "überwacht: " + datum(heute.addDays(-20)) + " – " + datum(heute.addDays(10)));
    EXPECT_TRUE(text->isVisible());
}

TEST_F(TerminverwaltungsFormularTest, PlateAndInfoStayInViewWhenScrolledToTheFarRight) {
    // INFO is 350 wide and the plate at least 100, so at most 190 of the 640 pixels remain for the
    // other columns and the list has to scroll.
    fenster->resize(640, 500);
    QApplication::processEvents();
    DBGrid* g = grid();
    auto* fixiert = w<FixierteSpalten>("DBGridTerminverwaltungFixiert");
    EXPECT_EQ(fixiert->fixierteFelder(), (QStringList{"KENNZEICHEN", "INFO"}));

    QScrollBar* quer = g->horizontalScrollBar();
    ASSERT_GT(quer->maximum(), 0) << "the list must be wider than the window";
    quer->setValue(quer->maximum());
    QApplication::processEvents();
    // The grid itself has scrolled plate and description out of its view ...
    EXPECT_LT(g->columnViewportPosition(spalte("KENNZEICHEN")), 0);
    // The header position is translated into a model column because the two numberings differ once
    // columns are moved. The next check proves that scrolling reaches the right end of the last
    // column despite the frozen part.
    const int letzte = g->horizontalHeader()->logicalIndex(g->horizontalHeader()->count() - 1);
    EXPECT_LE(g->columnViewportPosition(letzte) + g->columnWidth(letzte), g->viewport()->width());

    // ... and the frozen part shows them at its left edge, over the grid.
    ASSERT_TRUE(fixiert->isVisible());
    EXPECT_EQ(fixiert->fixierteBreite(),
              g->columnWidth(spalte("KENNZEICHEN")) + g->columnWidth(spalte("INFO")));
    // The frozen part must begin where the grid's cells begin, behind its frame and any row
    // header, so the origin of the viewport is mapped into grid coordinates.
    const QPoint links = g->viewport()->mapTo(g, QPoint(0, 0));
    EXPECT_EQ(fixiert->geometry().left(), links.x());
    EXPECT_EQ(fixiert->width(), fixiert->fixierteBreite());
    const int zeile = kennzeichen().indexOf("K-MM 5");
    const QModelIndex kz = g->model()->index(zeile, spalte("KENNZEICHEN"));
    const QRect zelle = fixiert->visualRect(kz);
    // The grid has scrolled this column away, but the frozen view keeps its own horizontal
    // position at zero.
    EXPECT_EQ(zelle.left(), 0);
    EXPECT_EQ(fixiert->columnWidth(spalte("KENNZEICHEN")), g->columnWidth(spalte("KENNZEICHEN")));
    EXPECT_EQ(fixiert->columnWidth(spalte("INFO")), g->columnWidth(spalte("INFO")));
    const QPoint mitte = fixiert->viewport()->mapTo(g, zelle.center());
    // childAt returns the topmost visible child at that point. This shows that the frozen view
    // really covers the grid there and receives the mouse.
    EXPECT_EQ(g->childAt(mitte), fixiert->viewport());
    // Model indexes are equal only if they belong to the same model, so this also proves that both
    // views work on one model and cannot show different data.
    EXPECT_EQ(fixiert->indexAt(zelle.center()), kz);
    EXPECT_EQ(fixiert->model()->data(kz).toString(), "K-MM 5");
    EXPECT_EQ(fixiert->model()->headerData(spalte("KENNZEICHEN"), Qt::Horizontal).toString(),
              "▲ Kennzeichen");
    EXPECT_TRUE(fixiert->isColumnHidden(spalte("TERMIN28")));

    // A click there chooses that vehicle's row, as in the grid.
    QTest::mouseClick(fixiert->viewport(), Qt::LeftButton, {}, zelle.center());
    QApplication::processEvents();
    // The click has to move the dataset's current record and not just the highlighted cell,
    // because the window's actions work on the selected vehicle.
    EXPECT_EQ(ds().text("KENNZEICHEN"), "K-MM 5");
    EXPECT_EQ(g->currentIndex(), kz);

    // A cell chosen while it lies under the frozen part is moved out from
    // under it, by the mouse as by the keys.
    quer->setValue(quer->maximum());
    QApplication::processEvents();
    // Makes sure the column really is covered before it is chosen; otherwise the check that it
    // comes out from under the frozen part would prove nothing.
    ASSERT_LT(g->columnViewportPosition(spalte("TERMIN1")), fixiert->fixierteBreite());
    g->setCurrentIndex(g->model()->index(zeile, spalte("TERMIN1")));
    QApplication::processEvents();
    EXPECT_GE(g->columnViewportPosition(spalte("TERMIN1")), fixiert->fixierteBreite());
    quer->setValue(quer->maximum());
    QApplication::processEvents();
    // One step left from TERMIN1 leads to KMSTAND, the first column that is not frozen and so the
    // one most easily left hidden.
    QTest::keyClick(g, Qt::Key_Left);
    QApplication::processEvents();
    EXPECT_EQ(g->currentIndex().column(), spalte("KMSTAND"));
    EXPECT_GE(g->columnViewportPosition(spalte("KMSTAND")), fixiert->fixierteBreite());
}

TEST_F(TerminverwaltungsFormularTest, LegendExplainsTheColoursAndMarksTheGridUses) {
    auto* legende = w<QWidget>("PanTerminLegende");
    EXPECT_TRUE(legende->isVisible());
    QLabel* vorwarnung = w<QLabel>("LblLegendeVorwarnung");
    QLabel* faellig = w<QLabel>("LblLegendeFaellig");
    QLabel* ueberzogen = w<QLabel>("LblLegendeUeberzogen");
    QLabel* info = w<QLabel>("LblLegendeInfo");
    QLabel* werkstatt = w<QLabel>("LblLegendeWerkstatt");
    // The numbers come from the same margins as the labels above the list, but the legend writes
    // kilometres with a thousands separator: 1.000 instead of 1000.
    EXPECT_EQ(vorwarnung->text(), "Vorwarnzeit: fällig in höchstens 30 Tagen bzw. 1.000 km");
    EXPECT_EQ(faellig->text(), "fällig, noch nicht überzogen");
    EXPECT_EQ(ueberzogen->text(), "überzogen: seit mindestens 14 Tagen bzw. 500 km fällig");
    EXPECT_EQ(info->text(), "* Termin-Informationen vorhanden");
    EXPECT_EQ(werkstatt->text(), "! Werkstatt-Termin heute vereinbart");

    // In the colours and faces the grid gives such cells.
    EXPECT_EQ(stil("B-ZZ 9", "TERMIN27").hintergrund, kLime);
    EXPECT_EQ(vorwarnung->palette().color(QPalette::Window), kLime);
    EXPECT_EQ(stil("B-ZZ 9", "TERMIN26").hintergrund, kGelb);
    EXPECT_EQ(ueberzogen->palette().color(QPalette::Window), kGelb);
    EXPECT_EQ(stil("B-ZZ 9", "TERMIN1").hintergrund, std::nullopt);
    // Slots that are due but not overdue have no colour of their own, so their legend entry has to
    // match the ordinary cell background of the grid.
    EXPECT_EQ(faellig->palette().color(QPalette::Window), grid()->palette().color(QPalette::Base));
    EXPECT_EQ(werkstatt->palette().color(QPalette::Window), kRot);
    EXPECT_TRUE(werkstatt->autoFillBackground());
    EXPECT_TRUE(info->font().bold());
    EXPECT_TRUE(werkstatt->font().bold());

    // The text of the workshop entry follows the watch mode, so that the legend explains the
    // exclamation mark as the grid uses it at that moment.
    klick("SpeedBtnWerkstattermine");
    EXPECT_EQ(werkstatt->text(), "! Werkstatt-Termin morgen vereinbart");
    klick("SpeedBtnWerkstattermine");
    EXPECT_EQ(werkstatt->text(), "! Werkstatt-Termin in den nächsten 7 Tagen vereinbart");

    // Without colours only the marks are explained.
    menue("Terminefarbigmarkieren1");
    EXPECT_FALSE(vorwarnung->isVisible());
    EXPECT_FALSE(ueberzogen->isVisible());
    EXPECT_FALSE(faellig->isVisible());
    EXPECT_TRUE(info->isVisible());
    // With colours off the grid draws its marked cells in the normal face, and the legend entry
    // has to follow.
    EXPECT_FALSE(info->font().bold());
    EXPECT_FALSE(werkstatt->autoFillBackground());
}

TEST_F(TerminverwaltungsFormularTest, PreWarningsOffStrikeOutTheirLabelsAndDropPreWarnedSlots) {
    menue("Terminvorwarnungenzeigen1");
    EXPECT_FALSE(termine->VorwarnungenZeigen);
    EXPECT_TRUE(w<QLabel>("LblVorwarnzeitTage")->font().strikeOut());
    EXPECT_TRUE(w<QLabel>("LblVorwarnzeitKm")->font().strikeOut());
    // Only the pre-warning labels are struck out; the overdue margins remain in force, as the
    // overdue slot 26 below shows.
    EXPECT_FALSE(w<QLabel>("LblWarnzeitTage")->font().strikeOut());
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN27"), "");
    // The only listed value of the column was a pre-warned one, so the whole column goes with it.
    EXPECT_EQ(spalte("TERMIN27"), -1);
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN26"), datum(heute.addDays(-20)));

    // The same menu entry toggles, and the second call must bring back both the labels and the
    // slot.
    menue("Terminvorwarnungenzeigen1");
    EXPECT_FALSE(w<QLabel>("LblVorwarnzeitTage")->font().strikeOut());
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN27"), datum(heute.addDays(10)));
}

TEST_F(TerminverwaltungsFormularTest, AdvancingTheSelectedSlotAsksThenMovesItAndDropsItsDetails) {
    // A TERMININFO row for plate and slot is what the star stands for. It is inserted behind the
    // window's back, so the list has to be rebuilt before the star can appear.
    FB_OK(dm->ZConMain().execute("INSERT INTO TERMININFO (KENNZEICHEN, TERMINNAME) VALUES "
                                 "('B-ZZ 9', 'TERMIN26')"));
    fenster->TermineNeuAufbauen();
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN26"), "*" + datum(heute.addDays(-20)));

    // Not a slot column, an empty slot: messages 503 and 504, nothing asked.
    zelle("B-ZZ 9", "INFO");
    klick("ToolBtnEinzelterminFortschreiben");
    zelle("K-MM 5", "TERMIN1");
    klick("ToolBtnEinzelterminFortschreiben");
    // The recorded texts are compared as a whole list: each click gave exactly one message, in
    // this order, and no question was asked.
    EXPECT_EQ(dialoge.texte(), (QStringList{Meldung(503), Meldung(504)}));
    dialoge.leeren();

    // Declined: nothing changes.
    zelle("B-ZZ 9", "TERMIN26");
    // Answers are taken from this queue. When it is empty, as in the second attempt below, the
    // question counts as answered with yes.
    dialoge.antworten.enqueue(Antwort::Nein);
    klick("ToolBtnEinzelterminFortschreiben");
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(505) + "B-ZZ 9\nTermin: HU - " +
                                           datum(heute.addDays(-20)) + "\n" + Meldung(507));
    EXPECT_EQ(slot("B-ZZ 9", 26), datum(heute.addDays(-20)));
    EXPECT_EQ(infos("B-ZZ 9", "TERMIN26"), 1);
    dialoge.leeren();

    // Yes: advanced by its twelve months from the due date, details gone.
    zelle("B-ZZ 9", "TERMIN26");
    klick("ToolBtnEinzelterminFortschreiben");
    EXPECT_EQ(dialoge.gezeigt.size(), 1) << s(dialoge.texte().join('|'));
    // The interval is added to the old due date, not to today. Twelve months from 20 days ago is
    // about 345 days ahead, far outside the pre-warning, so the cell is empty afterwards.
    EXPECT_EQ(slot("B-ZZ 9", 26), datum(heute.addDays(-20).addMonths(12)));
    EXPECT_EQ(infos("B-ZZ 9", "TERMIN26"), 0);
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN26"), "");
}

TEST_F(TerminverwaltungsFormularTest, AdvancingAVehicleMovesEverySlotButTheOneWithoutInterval) {
    zelle("B-ZZ 9", "INFO");
    // Counts how often the due list is reopened, so that advancing several slots does not rebuild
    // it once per slot.
    QSignalSpy neuGeoeffnet(&ds(), &Dataset::geoeffnet);
    w<QAction>("AlleFahrzeugtermine1")->trigger();
    // Must stop the test if too few messages came, because the next lines index into the list; the
    // exact number is checked afterwards.
    ASSERT_GE(dialoge.gezeigt.size(), 2);
    EXPECT_EQ(dialoge.gezeigt[0].text, Meldung(505) + "B-ZZ 9\n" + Meldung(506));
    EXPECT_EQ(dialoge.gezeigt.size(), 2) << s(dialoge.texte().join('|'));
    EXPECT_EQ(dialoge.gezeigt[1].art, MeldungsArt::Fehler);
    // A slot without an interval is reported by its field name and stays as it is, while the
    // vehicle's other slots are still advanced.
    EXPECT_EQ(dialoge.gezeigt[1].text, Meldung(500) + "TERMIN27\n\n" + Meldung(511));
    // From 60000 by an interval of 30000 km.
    EXPECT_EQ(slot("B-ZZ 9", 1), "90000");
    EXPECT_EQ(slot("B-ZZ 9", 26), datum(heute.addDays(-20).addMonths(12)));
    EXPECT_EQ(slot("B-ZZ 9", 27), datum(heute.addDays(10)));
    EXPECT_EQ(slot("K-MM 5", 28), datum(heute)); // another vehicle stays
    EXPECT_EQ(neuGeoeffnet.count(), 1);
    QApplication::processEvents();
    // Counted again after the event loop has run, so that a second reopening that was merely
    // queued would also be noticed.
    EXPECT_EQ(neuGeoeffnet.count(), 1);
    EXPECT_EQ(grid()->currentIndex().column(), 0);
    EXPECT_EQ(zellentext("B-ZZ 9", "TERMIN27"), datum(heute.addDays(10)));
}

TEST_F(TerminverwaltungsFormularTest, AdvancingAllVehiclesAsksOnceAndMovesEveryListedSlot) {
    dialoge.antworten.enqueue(Antwort::Nein);
    w<QAction>("AlleTermine1")->trigger();
    // One question for the whole list, whatever the number of vehicles; declined, it leaves the
    // slots alone.
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(508)});
    EXPECT_EQ(slot("K-MM 5", 28), datum(heute));
    dialoge.leeren();

    w<QAction>("AlleTermine1")->trigger();
    QApplication::processEvents();
    // The question, then the slot without interval.
    EXPECT_EQ(dialoge.texte(),
              (QStringList{Meldung(508), Meldung(500) + "TERMIN27\n\n" + Meldung(511)}));
    EXPECT_EQ(slot("B-ZZ 9", 1), "90000");
    EXPECT_EQ(slot("B-ZZ 9", 26), datum(heute.addDays(-20).addMonths(12)));
    EXPECT_EQ(slot("K-MM 5", 28), datum(heute.addMonths(6)));
    EXPECT_EQ(infos("K-MM 5", "TERMIN28"), 0);
    EXPECT_EQ(slot("M-AA 1", 1), "90000"); // not listed, not touched
    // K-MM 5 has nothing due any more and drops out. B-ZZ 9 stays because its slot 27 has no
    // interval and is still due in 10 days.
    EXPECT_EQ(kennzeichen(), QStringList{"B-ZZ 9"});
}

TEST_F(TerminverwaltungsFormularTest, ShowPositionsTheMainVehicleListOnTheRowsVehicle) {
    Dataset& st = dm->ZQueryStammdaten;
    // The main list may not have been opened yet in this fixture. It is then put on its first row,
    // so the position checked later does not depend on earlier steps.
    if (!st.istOffen())
        st.oeffnen();
    st.erster();
    zelle("K-MM 5", "TERMIN28");
    klick("ToolBtnZeigeFahrzeug");
    EXPECT_EQ(st.text("KENNZEICHEN"), "K-MM 5");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());

    // A vehicle the list does not hold (deleted meanwhile): message 509.
    FB_OK(dm->ZConMain().execute("DELETE FROM STAMMDATEN WHERE KENNZEICHEN = 'B-ZZ 9'"));
    // Only the main list is refreshed. The due-date window still shows the deleted vehicle, which
    // is the situation message 509 is meant for.
    st.aktualisieren();
    zelle("B-ZZ 9", "TERMIN1");
    klick("ToolBtnZeigeFahrzeug");
    EXPECT_EQ(dialoge.texte(), QStringList{Meldung(509)});
}

TEST_F(TerminverwaltungsFormularTest, PrintAndPreviewHandTheListInItsSortOrderToTheReport) {
    // The list starts in ascending order by plate, so a click on that header reverses it. The
    // signal is sent directly in place of a mouse click.
    emit grid()->horizontalHeader()->sectionClicked(spalte("KENNZEICHEN"));
    QApplication::processEvents();
    EXPECT_EQ(kennzeichen(), (QStringList{"K-MM 5", "B-ZZ 9"}));
    EXPECT_EQ(grid()->spaltentitel(spalte("KENNZEICHEN")), "▼ Kennzeichen");
    EXPECT_EQ(grid()->spaltenbreite("INFO"), 350);

    klick("ToolBtnTermineVorschau");
    klick("ToolBtnTermineDrucken");
    ASSERT_EQ(berichte.auftraege.size(), 2u);
    EXPECT_EQ(berichte.auftraege[0].ausgabe, Ausgabe::Vorschau);
    EXPECT_EQ(berichte.auftraege[1].ausgabe, Ausgabe::Drucker);
    // A reference into the list of recorded jobs. It is last read before the third job is added,
    // since a growing container may move its elements.
    const Berichtsjob& job = berichte.auftraege[0].job;
    EXPECT_TRUE(job.projektpfad.endsWith("Termine.lst")) << s(job.projektpfad);
    // Reading moves the position of the data source, and the recorded job is const, so the rows
    // are read from a copy.
    Tabellendatenquelle daten = job.daten;
    daten.oeffnen();
    QStringList reihe;
    while (daten.naechster())
        reihe << daten.wert("KENNZEICHEN").toString();
    EXPECT_EQ(reihe, (QStringList{"K-MM 5", "B-ZZ 9"}));
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << s(dialoge.texte().join('|'));

    // The printed legend names the window's margins and watch mode.
    EXPECT_EQ(job.variablen.wert("TERMINE_LEGENDE_ZEICHEN"),
              "Zeichen: * Termin-Informationen vorhanden · ! Werkstatt-Termin heute vereinbart");
    klick("SpeedBtnWerkstattermine");
    // The legend variables are gathered anew for each job, so only a job made after the click can
    // show the changed watch mode.
    klick("ToolBtnTermineVorschau");
    ASSERT_EQ(berichte.auftraege.size(), 3u);
    const Berichtsvariablen& v = berichte.auftraege[2].job.variablen;
    EXPECT_EQ(v.wert("TERMINE_LEGENDE_ZEICHEN"),
              "Zeichen: * Termin-Informationen vorhanden · ! Werkstatt-Termin morgen vereinbart");
    EXPECT_TRUE(v.wert("TERMINE_LEGENDE_FARBEN")
                    .contains("grün = Vorwarnzeit: fällig in höchstens 30 Tagen bzw. 1.000 km"))
        << s(v.wert("TERMINE_LEGENDE_FARBEN"));
    EXPECT_TRUE(v.wert("TERMINE_LEGENDE_FARBEN")
                    .contains("gelb = überzogen: seit mindestens 14 Tagen bzw. 500 km fällig"))
        << s(v.wert("TERMINE_LEGENDE_FARBEN"));
}

// No vehicle with a due slot.
class EmptyDueDateListTest : public TerminverwaltungsFormularTest {
protected:
    // The base class has to fill the database first, since the update clears what it inserted.
    // These four columns hold the slots that made vehicles due, and the list is empty from the
    // first build without a refresh.
    void vorbereiten() override {
        TerminverwaltungsFormularTest::vorbereiten();
        FB_OK(db.haupt().execute("UPDATE STAMMDATEN SET TERMIN1 = NULL, TERMIN26 = NULL, "
                                 "TERMIN27 = NULL, TERMIN28 = NULL"));
    }
};

TEST_F(EmptyDueDateListTest, EveryButtonShowsMessage502AndPrintingDoesNothing) {
    EXPECT_EQ(text("LblTerminAnzahl"), "Fahrzeuge: 0");
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    klick("ToolBtnEinzelterminFortschreiben");
    w<QAction>("AlleFahrzeugtermine1")->trigger();
    w<QAction>("AlleTermine1")->trigger();
    klick("ToolBtnZeigeFahrzeug");
    klick("ToolBtnTerminInfo");
    // A double click may arrive with an invalid index; on an empty list it must lead to the same
    // message and not to an access to a row.
    emit grid()->doubleClicked(QModelIndex());
    // Six copies of the text, one for each action above, so neither a missing nor a doubled
    // message passes.
    EXPECT_EQ(dialoge.texte(), QStringList(6, Meldung(502)));
    for (const auto& m : dialoge.gezeigt)
        EXPECT_EQ(m.art, MeldungsArt::Information);
    dialoge.leeren();
    klick("ToolBtnTermineDrucken");
    klick("ToolBtnTermineVorschau");
    // Unlike the other buttons, print and preview stay silent on an empty list: no job and no
    // message.
    EXPECT_TRUE(berichte.auftraege.empty());
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
}

} // namespace

namespace {

using namespace termintest;

// The two readings give the rate: 60000 less 58500 is 1500 km within 30 days, or 50.0 km a day.
TEST_F(TerminverwaltungsFormularTest, OdometerCellsTellTheirForecast) {
    // 50 km a day for B-ZZ 9, whose slot 1 at 60000 the last reading
    // reached ten days ago.
    for (const auto& [tage, km] : {std::pair{-40, 58500}, std::pair{-10, 60000}})
        FB_OK(dm->ZConMain().execute(
            "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, KOSTEN) VALUES "
            "('B-ZZ 9', :D, :B, :M, 1)",
            {{"D", heute.addDays(tage)}, {"B", QString::number(km)}, {"M", km}}));
    // The cast gives null if the grid uses another delegate, and the assertion then ends the test
    // before the pointer is used.
    auto* d = dynamic_cast<TerminZellenDelegat*>(grid()->itemDelegate());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->prognoseText(zelle("B-ZZ 9", "TERMIN1")),
              "Voraussichtlich fällig am " + datum(heute.addDays(-10)) + " (50,0 km/Tag)");
    // Date slots and vehicles without readings.
    EXPECT_EQ(d->prognoseText(zelle("B-ZZ 9", "TERMIN26")), "");
    EXPECT_EQ(d->prognoseText(zelle("B-ZZ 9", "KENNZEICHEN")), "");
}

TEST_F(TerminverwaltungsFormularTest, ExportsTheCalendarToTheChosenFileAndCancelWritesNothing) {
    QTemporaryDir dir;
    auto* aktion = w<QAction>("AlsKalenderExportieren1");
    EXPECT_EQ(aktion->text(), QStringLiteral("Als Kalender exportieren …"));

    // Cancelled file dialog: no file, no message.
    menue("AlsKalenderExportieren1");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join('|').toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // A name without its extension gets ".ics".
    dialoge.dateinamen.enqueue(dir.filePath("Termine"));
    menue("AlsKalenderExportieren1");
    const QString datei = dir.filePath("Termine.ics");
    ASSERT_TRUE(QFile::exists(datei)) << dialoge.texte().join('|').toStdString();
    // Exactly one message for the saved file; the cancelled attempt before must have left none
    // behind.
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt.last().art, MeldungsArt::Information);
    EXPECT_TRUE(dialoge.texte().last().startsWith("Kalender gespeichert: "));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList titel;
    // The file is read back by a separate calendar parser, so the test checks what another program
    // would find in it and not merely the written text.
    for (const QJsonValue& e : pythonpruefung::kalenderLesen(f.readAll())["ereignisse"].toArray())
        titel << e["summary"].toString();
    // HU of K-MM 5 is due in 100 days and not shown in the list, yet it is exported: the calendar
    // is not limited to the slots the window shows.
    for (const char* t : {"HU – B-ZZ 9", "UVV – B-ZZ 9", "AU – K-MM 5", "HU – K-MM 5"})
        EXPECT_TRUE(titel.contains(QString::fromUtf8(t)))
            << t << " " << titel.join('|').toStdString();
    // An odometer slot without forecast has no day to be shown on.
    EXPECT_FALSE(titel.filter("Inspektion").size()) << titel.join('|').toStdString();

    // A folder that is not there: the German message, nothing claimed.
    dialoge.dateinamen.enqueue(dir.filePath("fehlt/Termine.ics"));
    menue("AlsKalenderExportieren1");
    // Only the last message is looked at, because the one from the successful export is still
    // recorded.
    EXPECT_EQ(dialoge.gezeigt.last().art, MeldungsArt::Fehler);
    EXPECT_TRUE(dialoge.texte().last().contains("kann nicht geschrieben werden"));
}

} // namespace
