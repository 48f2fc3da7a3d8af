#pragma once

// Main page "Disposition": the bookings of the current vehicle as a
// one-row chart over a period of 30 to 360 days from now and as a grid,
// with the booking commands, the period buttons, and the ways to the free
// pool vehicles window and the disposition window. A click on a bar selects
// its booking in the grid.

#include "disposition/Dispositionsgrafik.h"
#include "ui/Fensterseite.h"

class Buchungsbefehle;
class DBGrid;
class GanttDiagramm;
class QToolButton;

class DispositionSeite : public Fensterseite {
    Q_OBJECT
public:
    explicit DispositionSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);
    ~DispositionSeite() override;

    // The chart shows from beginn to the whole day of beginn plus tage,
    // titled with both; true.
    bool DispoZeitraumEinstellen(const QDateTime& beginn, int tage);
    // "Zeitraum -" and "Zeitraum +": 30 days less or more, within 30 ... 360,
    // from now.
    void zeitraumMinus();
    void zeitraumPlus();
    int zeitraumTage() const;

    // Rebuilds the chart from the booking list as it stands.
    void chartAktualisieren();
    void rechteAnwenden(const Arbeitsplatzrechte& rechte) override;

    GanttDiagramm* diagramm() const { return chart_; }

    // The clock of "Zeitraum -/+"; tests fix it.
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };

signals:
    // SpeedBtnDispoFreieFahrzeuge and SpeedBtnDispoFPSync.
    void freieFahrzeugeGewuenscht();
    void dispositionsfensterGewuenscht();

private:
    void spaltenEinrichten();
    void chartPlanen();
    void balkenGeklickt(int index);
    void knoepfeNachListe();
    // Change, copy and delete need the right and a booking, new needs the
    // right and a pool vehicle.
    void knoepfeSetzen(bool aendernKopierenLoeschen, bool neu);
    void befehl(bool (Buchungsbefehle::*b)(QWidget*));

    Buchungsbefehle& befehle_;
    GanttDiagramm* chart_ = nullptr;
    DBGrid* grid_ = nullptr;
    QToolButton* neu_ = nullptr;
    QToolButton* aendern_ = nullptr;
    QToolButton* loeschen_ = nullptr;
    QToolButton* kopieren_ = nullptr;
    QToolButton* freie_ = nullptr;
    QToolButton* sync_ = nullptr;
    bool chartGeplant_ = false;
};
