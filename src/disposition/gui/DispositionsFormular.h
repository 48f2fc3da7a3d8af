#pragma once

// The disposition window: the bookings of the pool vehicles over a period
// chosen in a month calendar, one chart row per vehicle, own bookings green
// and other workstations' red. A click on a bar shows the booking and
// enables change, copy and delete; "Frei" keeps only vehicles free in the
// period. Made on first use and kept; every activation rebuilds the chart.

#include "disposition/Dispositionsgrafik.h"
#include "ui/Fensterdienste.h"

#include <QDate>
#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <memory>

class Buchungsbefehle;
class Dispositionsdaten;
class GanttDiagramm;
class QCalendarWidget;
class QLabel;
class QProgressBar;
class QScrollBar;
class QSlider;
class QTimer;
class QToolButton;

class TDispositionsFormular : public QMainWindow {
    Q_OBJECT
public:
    explicit TDispositionsFormular(const Fensterdienste& dienste, QWidget* parent = nullptr);
    ~TDispositionsFormular() override;

    // Shows the window (not modal); with synchronisieren the main window's
    // vehicle becomes the first visible row at the next activation, without
    // it row 0.
    void zeigen(bool synchronisieren);

    // Rebuilds the chart; false after an error was shown. The vehicle at
    // the top stays at the top when it still has a row.
    bool Init();
    // What every activation does: rebuild, place the start row once after
    // opening (see zeigen), propose today's times, no bar selected. A window
    // manager may report more activations than one per opening; those keep
    // the rows in view.
    void Aktivieren();
    // Scrolls so that the vehicle's row is the first visible one; false
    // when the plate has no row.
    bool FahrzeugEinstellen(const QString& kennzeichen);

    // The calendar's period: first and last selected day (at most 365 days).
    void setPeriode(const QDate& ersterTag, const QDate& letzterTag);
    QDate periodeBeginn() const { return periodeBeginn_; }
    QDate periodeEnde() const { return periodeEnde_; }

    bool balkenGewaehlt() const { return balkenGewaehlt_; }
    int AnzahlSichtbareFahrzeuge() const { return anzahlSichtbar_; }
    GanttDiagramm* diagramm() const { return chart_; }

    // The booking commands of the tool bar (the program's booking commands;
    // a test may put in others). Each returns true when something was saved
    // or deleted; the window rebuilds after each.
    std::function<bool()> befehlNeu;
    std::function<bool()> befehlAendern;
    std::function<bool()> befehlKopieren;
    std::function<bool()> befehlLoeschen;

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void werkzeugleisteAufbauen();
    QWidget* seitenleisteAufbauen();
    void statuszeileAufbauen();
    void aktivierungPlanen();
    void DispoKnoepfeSchalten();
    void DispoInfoZeigen(bool mitEnde);
    void DispoInfoLeeren();
    void mausGedrueckt(int zeile, const QDateTime& zeit);
    void balkenGeklickt(int index);
    void balkenDoppelklick(int index);
    void balkenUebernehmen(int index);
    void trackBarBewegt(int wert);
    void befehlAusfuehren(const std::function<bool()>& befehl);
    void kalenderGeklickt(const QDate& tag);
    void kalenderMarkieren();
    void scrollbereichSetzen();
    void drucken();
    void hilfe();
    void laufschrift();

    Fensterdienste dienste_;
    Buchungsbefehle& befehle_;
    Dispositionsdaten& daten_;

    QDate periodeBeginn_;
    QDate periodeEnde_;
    QDate markiertVon_, markiertBis_;
    int anzahlSichtbar_ = kSichtbareFahrzeugeStandard;
    bool balkenGewaehlt_ = false;
    bool FahrzeugSynchronisieren_ = true;
    bool startzeileOffen_ = true; // opened, the start row not placed yet
    // The chart was built for the window's activation that is still on:
    // showing builds before the window manager reports the activation, and
    // that report needs no second build.
    bool fuerAktivierungGebaut_ = false;
    QElapsedTimer seitAktivierung_;
    bool aktivierungGeplant_ = false;
    bool ersteAnzeige_ = true;

    QToolButton* neu_ = nullptr;
    QToolButton* aendern_ = nullptr;
    QToolButton* loeschen_ = nullptr;
    QToolButton* kopieren_ = nullptr;
    QToolButton* frei_ = nullptr;
    QCalendarWidget* kalender_ = nullptr;
    QSlider* trackBar_ = nullptr;
    QLabel* trackLabel_ = nullptr;
    QLabel* lblKennzeichen_ = nullptr;
    QLabel* lblInfo_ = nullptr;
    QLabel* lblDatumVon_ = nullptr;
    QLabel* lblDatumBis_ = nullptr;
    QLabel* lblFahrer_ = nullptr;
    QLabel* lblBesitzer_ = nullptr;
    GanttDiagramm* chart_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QProgressBar* fortschritt_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* meldungen_ = nullptr;
    QLabel* filter_ = nullptr;
    QTimer* laufschriftTimer_ = nullptr;
    // The opening read's snapshot while the bookings outside the axes are
    // still to be read (after the chart's first paint).
    std::unique_ptr<fb::Transaction> restTransaktion_;
    Grafikoptionen restOptionen_;
    void restLaden();
};
