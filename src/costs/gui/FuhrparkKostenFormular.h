#pragma once

// The fleet cost window: what every active vehicle of the selection cost in
// a year or a month, as a grid over the work table FUHRPARKAUSWERTUNG, a bar
// chart of one of its columns and the fleet totals. Every activation and
// every change of the period or of a quick filter runs the computation
// again, so the figures always show the database as it is now. An activation
// computes once, after the window's frame is on the screen; the progress bar
// offers to cancel, which keeps the previous table.

#include "costs/Fuhrparkkosten.h"
#include "reports/Berichtsgrafik.h"
#include "ui/Fensterdienste.h"

#include <QMainWindow>

#include <optional>

class DBGrid;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QComboBox;
class QFrame;
class QGraphicsItem;
class QLabel;
class QProgressBar;
class QRadioButton;
class QScrollBar;
class QSplitter;
class QToolButton;
class QValueAxis;

class TFuhrparkKostenFormular : public QMainWindow {
    Q_OBJECT
public:
    explicit TFuhrparkKostenFormular(const Fensterdienste& dienste, QWidget* parent = nullptr);
    ~TFuhrparkKostenFormular() override;

    // Rebuilds the evaluation for the period and filter the window shows.
    void FuhrparkkostenBerechnen();
    // Quick filter 1 group, 2 location, 3 cost centre: on with the current
    // row's value, or off when one is active.
    void SchnellfilterSchalten(int art);
    // Report 4 (table) or 5 (chart), always to the preview.
    void berichtDrucken(int art);

    // The last computation's result; empty before the first one.
    const std::optional<FuhrparkkostenErgebnis>& ergebnis() const { return ergebnis_; }
    // The chart's series as the chart report prints it: every vehicle of
    // the work table, not only the bars in view.
    Grafikdaten grafikdaten() const;
    const QString& filterText() const { return filterText_; }

signals:
    // "Export": the export window with the fleet evaluation preset.
    void exportGewuenscht();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* werkzeugleisteAufbauen();
    QWidget* zeitraumAufbauen();
    QWidget* fahrzeugAufbauen();
    QWidget* grafikAufbauen();
    QWidget* summenAufbauen();

    Auswertungszeitraum zeitraum() const;
    QString zeitraumText() const;
    void titelSetzen();
    void zeitraumGeaendert();
    void berechnungPlanen();
    void geplantRechnen(int versuche);
    void KostenartenBeschriften();
    void KostenspaltenBeschriften();
    void FuhrparkSummenZeigen();
    void summenLeeren();
    void schnellfilterAnzeigen();
    void fahrzeugAnzeigen();
    void spalteBetreten(int spalte);
    void grafikNeuAufbauen();
    void grafikAusschnittZeigen();
    void markenSetzen();
    void tabellenbreite();
    void kennzeichenMerken();

    Fensterdienste dienste_;
    Dataset& ds_;
    std::optional<FuhrparkkostenErgebnis> ergebnis_;
    Kostenarten kostenarten_;

    Schnellfilter schnellfilter_ = Schnellfilter::Keiner;
    QString schnellfilterWert_;
    QString filterText_;

    // The remembered plate and the main window's vehicle at that moment.
    QString gemerktesKennzeichen_;
    QString hauptKennzeichenBeimMerken_;
    // The plate the computation planned on showing puts the grid on.
    QString anzeigeziel_;

    bool rechnet_ = false;
    bool berechnungGeplant_ = false;
    // The computation planned on showing stands for the activation that
    // follows the showing: that one computes no second time.
    bool anzeigeAktivierung_ = false;
    bool abbruchGewuenscht_ = false;
    bool ersteAnzeige_ = true;
    // A message shown by the computation takes the focus; coming back from
    // it is no new activation.
    bool aktivierungUebergehen_ = false;
    int schmaleBreite_ = 200;

    // Chart: the column shown, the bars of all rows in chart order.
    QString grafikfeld_ = QStringLiteral("GESAMTKOSTEN");
    QString grafiktitel_ = QStringLiteral("Gesamt");
    QString achsentitelY_ = QStringLiteral("Betrag");
    struct Balken {
        QString kennzeichen;
        double wert = 0.0;
    };
    std::vector<Balken> balken_;
    double balkensumme_ = 0.0;

    QRadioButton* jahrModus_ = nullptr;
    QRadioButton* monatModus_ = nullptr;
    QComboBox* jahr_ = nullptr;
    QComboBox* monat_ = nullptr;
    QLabel* kennzeichen_ = nullptr;
    QLabel* info_ = nullptr;
    QLabel* gruppe_ = nullptr;
    QLabel* standort_ = nullptr;
    QLabel* kostenstelle_ = nullptr;
    QFrame* filterpanels_[3] = {};
    QToolButton* filterknoepfe_[3] = {};
    QProgressBar* fortschrittsbalken_ = nullptr;
    QToolButton* abbrechen_ = nullptr;
    DBGrid* grid_ = nullptr;
    QWidget* gridpanel_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* chartView_ = nullptr;
    QBarCategoryAxis* achseX_ = nullptr;
    QValueAxis* achseY_ = nullptr;
    QScrollBar* grafikRollbalken_ = nullptr;
    QLabel* grafikHinweis_ = nullptr;
    QWidget* grafikpanel_ = nullptr;
    QLabel* kostenartNamen_[kAnzahlKostenarten] = {};
    QLabel* kostenartSummen_[kAnzahlKostenarten] = {};
    QLabel* varkosten_ = nullptr;
    QLabel* fixkosten_ = nullptr;
    QLabel* gesamtkosten_ = nullptr;
    QLabel* gefKm_ = nullptr;
    QLabel* benzin_ = nullptr;
    QLabel* diesel_ = nullptr;
    QLabel* elektro_ = nullptr;
    QLabel* filterpanel_ = nullptr;
    QList<QGraphicsItem*> marken_;
};
