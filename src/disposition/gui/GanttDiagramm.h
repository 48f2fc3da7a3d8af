#pragma once

// The booking chart as a widget: a time axis with the dates on top and the
// hours below, one row per vehicle with its label on both sides, the bars
// in their owner's colour. It paints only the rows that show and, of those,
// the bars inside the visible time range, so a large fleet stays smooth.
// Left click: a point or a bar; left drag: zoom into a rectangle; right
// drag: move the view; wheel: scroll the rows. Tooltips name the booking.

#include "disposition/Dispositionsgrafik.h"

#include <QWidget>

#include <functional>

class GanttDiagramm : public QWidget {
    Q_OBJECT
public:
    explicit GanttDiagramm(QWidget* parent = nullptr);

    void setGrafik(Dispositionsgrafik grafik);
    const Dispositionsgrafik& grafik() const { return grafik_; }
    // Adds the bookings still missing (GrafikRestErgaenzen); the
    // highlighted bar and the view stay.
    void balkenErgaenzen(const std::vector<GrafikBuchung>& rest, const Grafikoptionen& optionen);
    // While rows lack their bars: called before each paint with the rows
    // about to show, to read their bars into the chart.
    using Zeilenbedarf = std::function<void(Dispositionsgrafik&, int erste, int letzte)>;
    void setZeilenbedarf(Zeilenbedarf f) { zeilenbedarf_ = std::move(f); }

    // The time range of both axes when not zoomed; undoes any zoom.
    void setZeitraum(const QDateTime& von, const QDateTime& bis);
    QDateTime sichtVon() const { return von_; }
    QDateTime sichtBis() const { return bis_; }

    void setTitel(const QString& titel);
    QString titel() const { return titel_; }

    // Rows shown at once (the track bar) and the row value at the top edge.
    void setSichtbareZeilen(int anzahl);
    int sichtbareZeilen() const { return sichtbareZeilen_; }
    void setErsteZeile(double zeile);
    double ersteZeile() const { return ersteZeile_; }
    // The largest useful value of ersteZeile.
    int letzteErsteZeile() const;

    // Row labels on the left and right; off for the one-row chart.
    void setZeilenbeschriftung(bool an);
    // Zoom and panning only along the time axis.
    void setNurWaagerecht(bool an) { nurWaagerecht_ = an; }

    // The highlighted bar, painted white; -1 for none.
    void setHervorgehoben(int index);
    int hervorgehoben() const { return hervorgehoben_; }

    bool gezoomt() const { return gezoomt_; }
    void unzoom();

    // The mapping of the current view into a rectangle of the given size.
    Ganttansicht ansicht(const QSize& groesse) const;
    Ganttansicht ansicht() const { return ansicht(size()); }
    // Paints the chart into any device of the given size (printing,
    // pictures, measuring).
    void zeichnen(QPainter& p, const QSize& groesse) const;

    // What the last paint covered: the rows walked, the bars drawn and the
    // days of the time axis (-1 and invalid dates before the first paint or
    // without rows). However many bookings the chart holds, a paint costs
    // what is in view.
    struct Gemalt {
        int ersteZeile = -1;
        int letzteZeile = -1;
        int balken = 0;
        QDate ersterTag;
        QDate letzterTag;
    };
    const Gemalt& gemalt() const { return gemalt_; }

signals:
    // Left button down in the plot area: the row (-1 outside the rows) and
    // the time under the mouse. Sent before balkenGeklickt.
    void mausGedrueckt(int zeile, const QDateTime& zeit);
    void balkenGeklickt(int index);
    void balkenDoppelklick(int index);
    void doppelgeklickt();
    void zoomGeaendert(bool an);
    void ersteZeileGeaendert(double zeile);
    // After each paint of the widget.
    void gemaltWorden();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool event(QEvent* e) override;

private:
    QRectF flaeche(const QSize& groesse) const;
    void zeitachsenZeichnen(QPainter& p, const Ganttansicht& a) const;
    void zeilenZeichnen(QPainter& p, const Ganttansicht& a) const;

    Dispositionsgrafik grafik_;
    Zeilenbedarf zeilenbedarf_;
    QString titel_;
    QDateTime achseVon_, achseBis_; // unzoomed
    QDateTime von_, bis_;           // shown
    int sichtbareZeilen_ = kSichtbareFahrzeugeStandard;
    double zeilen_ = kSichtbareFahrzeugeStandard; // shown (zoom changes it)
    double ersteZeile_ = 0;
    double ersteZeileVorZoom_ = 0;
    bool zeilenbeschriftung_ = true;
    bool nurWaagerecht_ = false;
    bool gezoomt_ = false;
    int hervorgehoben_ = -1;
    mutable Gemalt gemalt_;

    enum class Ziehen { Nichts, Zoom, Verschieben };
    Ziehen ziehen_ = Ziehen::Nichts;
    QPoint start_;
    QPoint aktuell_;
    QDateTime startVon_, startBis_;
    double startErsteZeile_ = 0;
};

// The tooltip of a bar: plate, info, start, end and owner.
QString BalkenHinweis(const Dispositionsgrafik& g, int index);
