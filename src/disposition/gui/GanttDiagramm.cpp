/*
 * Draws the bookings and turns mouse input into signals or a changed view. The view is held in
 * von_, bis_, ersteZeile_ and zeilen_; ansicht() makes a fresh mapping from them for painting, hit
 * tests and drags, so an operation changes these fields and calls update(). achseVon_, achseBis_
 * and sichtbareZeilen_ keep the state that unzoom() returns to. A paint first lets zeilenbedarf_
 * load bars, then zeichnen() draws axes and rows, then the zoom frame follows. Painting relies on
 * each row's bars being in order of start, which setGrafik() sets up.
 */
#include "disposition/gui/GanttDiagramm.h"

#include "base/Format.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRand = 6;
constexpr int kTitelhoehe = 22;
constexpr int kDatumshoehe = 58;  // rotated "dd.mm.yy" plus the axis title
constexpr int kStundenhoehe = 36; // "hh" plus the axis title
constexpr int kBeschriftungsbreite = 110;
constexpr int kAchsentitelbreite = 18;
// A drag of up to this many pixels still counts as a click, so a hand that moves 3 pixels while
// clicking a bar does not zoom.
constexpr int kZiehschwelle = 4;

const QColor kGitter(0xd8, 0xd8, 0xd8);
const QColor kZeilenGitter(0xee, 0xee, 0xee);
const QColor kZoomRahmen(0x30, 0x30, 0x30);

QString zeit(const QDateTime& t) {
    return KurzesDatum(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm"));
}

} // namespace

QString BalkenHinweis(const Dispositionsgrafik& g, int index) {
    // An index outside the list, such as -1 for no bar, gives an empty text; value() does the same
    // for a row without plate or info.
    if (index < 0 || index >= g.balken.size())
        return {};
    const GanttBalken& b = g.balken[index];
    const QString kennzeichen = g.ZeilenKennzeichen.value(b.zeile);
    const QString info = g.ZeilenInfo.value(b.zeile);
    return QStringLiteral("Kennzeichen: ") + kennzeichen + QStringLiteral("\nInfo: ") + info +
           QStringLiteral("\nDatum von: ") + zeit(b.von) + QStringLiteral("\nDatum bis: ") +
           zeit(b.bis) + QStringLiteral("\nBesitzer: ") + b.besitzer;
}

GanttDiagramm::GanttDiagramm(QWidget* parent) : QWidget(parent) {
    // The attribute promises Qt that every pixel gets painted, which zeichnen() keeps by filling
    // the whole background first. Without mouse tracking, move events arrive only while a button
    // is held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setMinimumSize(200, 150);
    // UTC has no summer time, so a day on the axis is exactly 24 hours long, as
    // zeitachsenZeichnen() assumes when it derives the width of a day from that of an hour.
    const QDateTime heute(QDate::currentDate(), QTime(0, 0), Qt::UTC);
    setZeitraum(heute, heute.addDays(31));
}

void GanttDiagramm::setGrafik(Dispositionsgrafik grafik) {
    grafik_ = std::move(grafik);
    // Painting walks a row's bars by their start and stops at the first one
    // right of the view; a list may come newest first.
    for (QVector<int>& zeile : grafik_.balkenJeZeile)
        std::stable_sort(zeile.begin(), zeile.end(), [this](int a, int b) {
            return grafik_.balken[a].von < grafik_.balken[b].von;
        });
    // The old index would point at some other bar of the new chart. Setting the top row to its own
    // value clamps it when the new chart has fewer rows and changes nothing otherwise.
    hervorgehoben_ = -1;
    setErsteZeile(ersteZeile_);
    update();
}

void GanttDiagramm::balkenErgaenzen(const std::vector<GrafikBuchung>& rest,
                                    const Grafikoptionen& optionen) {
    // hervorgehoben_ is an index into grafik_.balken, so added bars have to go behind the existing
    // ones for the highlight to stay on its booking.
    GrafikRestErgaenzen(grafik_, rest, optionen);
    update();
}

void GanttDiagramm::setZeitraum(const QDateTime& von, const QDateTime& bis) {
    achseVon_ = von_ = von;
    achseBis_ = bis_ = bis;
    // The signal goes out only when a zoom really ends, so a new period in the unzoomed view stays
    // silent.
    if (gezoomt_) {
        gezoomt_ = false;
        zeilen_ = sichtbareZeilen_;
        emit zoomGeaendert(false);
    }
    update();
}

void GanttDiagramm::setTitel(const QString& titel) {
    titel_ = titel;
    update();
}

void GanttDiagramm::setSichtbareZeilen(int anzahl) {
    // At least one row, so that the row height stays finite.
    sichtbareZeilen_ = std::max(1, anzahl);
    zeilen_ = sichtbareZeilen_;
    update();
}

// Rounding zeilen_ down lets the last row come fully into view: 20 rows with 7.5 shown give 20 - 7
// = 13, while 5 rows with 10 shown give 0.
int GanttDiagramm::letzteErsteZeile() const {
    return std::max(0, grafik_.zeilen() - static_cast<int>(std::floor(zeilen_)));
}

void GanttDiagramm::setErsteZeile(double zeile) {
    const double neu = std::clamp(zeile, 0.0, static_cast<double>(letzteErsteZeile()));
    // Ends the round trip when a receiver of the signal, such as a scroll bar, sets the same value
    // back.
    if (neu == ersteZeile_)
        return;
    ersteZeile_ = neu;
    emit ersteZeileGeaendert(ersteZeile_);
    update();
}

void GanttDiagramm::setZeilenbeschriftung(bool an) {
    zeilenbeschriftung_ = an;
    update();
}

void GanttDiagramm::setHervorgehoben(int index) {
    hervorgehoben_ = index;
    update();
}

// Resets the time range even without a zoom, so it also takes back a shift made with the right
// button.
void GanttDiagramm::unzoom() {
    von_ = achseVon_;
    bis_ = achseBis_;
    zeilen_ = sichtbareZeilen_;
    if (gezoomt_) {
        gezoomt_ = false;
        // The saved row is stored directly, so setErsteZeile() changes and reports something only
        // if that row is now out of range. zeilen_ must be reset before, because the limit depends
        // on it.
        ersteZeile_ = ersteZeileVorZoom_;
        setErsteZeile(ersteZeile_);
        emit zoomGeaendert(false);
    }
    update();
}

// With row labels, a widget of 800 by 400 leaves 800 - 128 - 110 = 562 by 400 - 80 - 36 = 284
// pixels. The minimum of 10 keeps the divisions by width and height valid in a tiny widget.
QRectF GanttDiagramm::flaeche(const QSize& groesse) const {
    const int links = zeilenbeschriftung_ ? kAchsentitelbreite + kBeschriftungsbreite : kRand;
    const int rechts = zeilenbeschriftung_ ? kBeschriftungsbreite : kRand;
    const int oben = kTitelhoehe + kDatumshoehe;
    return QRectF(links, oben, std::max(10, groesse.width() - links - rechts),
                  std::max(10, groesse.height() - oben - kStundenhoehe));
}

Ganttansicht GanttDiagramm::ansicht(const QSize& groesse) const {
    Ganttansicht a;
    a.von = von_;
    a.bis = bis_;
    // In the one-row mode row 0 fills the whole height, whatever ersteZeile_ and zeilen_ hold.
    a.ersteZeile = nurWaagerecht_ ? 0 : ersteZeile_;
    a.zeilen = nurWaagerecht_ ? 1 : zeilen_;
    a.flaeche = flaeche(groesse);
    return a;
}

void GanttDiagramm::paintEvent(QPaintEvent*) {
    // Loading has to come before zeichnen(), which is const and draws only the bars already in
    // grafik_.
    if (!grafik_.zeileGeladen.isEmpty() && zeilenbedarf_) {
        const auto [erste, letzte] = ansicht().sichtbareZeilen(grafik_.zeilen());
        zeilenbedarf_(grafik_, erste, letzte);
    }
    QPainter p(this);
    zeichnen(p, size());
    if (ziehen_ == Ziehen::Zoom) {
        QRect r = QRect(start_, aktuell_).normalized();
        // Only the time axis will be zoomed, so the frame spans the full height however the mouse
        // moves up or down.
        if (nurWaagerecht_) {
            const QRectF f = flaeche(size());
            r.setTop(static_cast<int>(f.top()));
            r.setBottom(static_cast<int>(f.bottom()));
        }
        p.setPen(QPen(kZoomRahmen, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    // The painter is closed before the signal, so receivers do not run while painting on the
    // widget is still active.
    p.end();
    emit gemaltWorden();
}

void GanttDiagramm::zeichnen(QPainter& p, const QSize& groesse) const {
    // All measures below come from groesse instead of size(), which lets the same code draw on a
    // printed page or a picture.
    p.fillRect(QRect(QPoint(0, 0), groesse), palette().window());
    const Ganttansicht a = ansicht(groesse);
    p.fillRect(a.flaeche, Qt::white);

    QFont titelschrift = font();
    titelschrift.setBold(true);
    p.setFont(titelschrift);
    p.setPen(palette().windowText().color());
    p.drawText(QRect(0, 2, groesse.width(), kTitelhoehe - 2), Qt::AlignCenter, titel_);
    p.setFont(font());

    zeitachsenZeichnen(p, a);
    zeilenZeichnen(p, a);
    p.setPen(Qt::gray);
    p.setBrush(Qt::NoBrush);
    p.drawRect(a.flaeche);
}

void GanttDiagramm::zeitachsenZeichnen(QPainter& p, const Ganttansicht& a) const {
    const QRectF& f = a.flaeche;
    const double spanne = static_cast<double>(a.von.msecsTo(a.bis));
    if (spanne <= 0)
        return;
    const QFontMetrics fm(font());
    // Pixels per hour: 720 pixels over 30 days give 1 per hour and 24 per day.
    const double proStunde = f.width() * 3'600'000.0 / spanne;
    const double proTag = proStunde * 24;

    p.save();
    // Labels of the first and last tick reach half a line beyond the area.
    p.setClipRect(
        QRectF(f.left() - fm.height(), 0, f.width() + 2 * fm.height(), f.bottom() + kStundenhoehe));

    // Hours below: one label per hour as long as they fit, else fewer.
    const int stundenbreite = fm.horizontalAdvance(QStringLiteral("00")) + 6;
    // The smallest step whose labels fit wins. With 7 pixels per hour and labels 20 wide, steps 1
    // and 2 give 7 and 14, step 3 gives 21, so 00, 03, 06 are shown. The steps divide 24, so each
    // day shows the same hours. If even 12 is too narrow, the step stays 0 and no hours are drawn.
    int stundenschritt = 0;
    for (int s : {1, 2, 3, 4, 6, 12})
        if (proStunde * s >= stundenbreite) {
            stundenschritt = s;
            break;
        }
    // Rounded down to the full hour, so it can lie before the view; the loop skips such a tick.
    const QDateTime erste(a.von.date(), QTime(a.von.time().hour(), 0), a.von.timeSpec());
    if (stundenschritt > 0) {
        for (QDateTime t = erste; t <= a.bis; t = t.addSecs(3600)) {
            if (t < a.von || t.time().hour() % stundenschritt != 0)
                continue;
            const double px = a.x(t);
            p.setPen(kGitter);
            p.drawLine(QPointF(px, f.bottom()), QPointF(px, f.bottom() + 4));
            p.setPen(palette().windowText().color());
            p.drawText(QRectF(px - stundenbreite / 2.0, f.bottom() + 4, stundenbreite, fm.height()),
                       Qt::AlignCenter, t.time().toString(QStringLiteral("HH")));
        }
    }

    // Dates on top, turned, one per day as long as they fit; a line at
    // every midnight. Only the days in view are walked.
    const int tagesschritt =
        std::max(1, static_cast<int>(std::ceil((fm.height() + 2) / std::max(proTag, 0.01))));
    // The end is exclusive: a view that ends on 1 June at 00:00 has 31 May as its last day.
    const QDate ersterTag = a.von.date();
    const QDate letzterTag = a.bis.addMSecs(-1).date();
    gemalt_.ersterTag = ersterTag;
    gemalt_.letzterTag = letzterTag;
    for (QDate d = ersterTag; d <= letzterTag; d = d.addDays(1)) {
        const QDateTime t(d, QTime(0, 0), a.von.timeSpec());
        if (t < a.von)
            continue;
        const double px = a.x(t);
        // Below 4 pixels a day the midnight lines would merge into a grey area.
        if (proTag >= 4) {
            p.setPen(kGitter);
            p.drawLine(QPointF(px, f.top()), QPointF(px, f.bottom()));
        }
        // Counted from the first day in view. With 16 pixels needed per label and 5 per day, the
        // step is 3.2 rounded up to 4, so every fourth day is labelled.
        if (ersterTag.daysTo(d) % tagesschritt != 0)
            continue;
        p.setPen(palette().windowText().color());
        p.save();
        // After the turn the text runs upwards from just above the area; half the ascent centres
        // it on the midnight line.
        p.translate(px + fm.ascent() / 2.0 - 1, f.top() - 4);
        p.rotate(-90);
        p.drawText(QPointF(0, 0), d.toString(QStringLiteral("dd.MM.yy")));
        p.restore();
    }
    // The clip has to go before the axis titles, which lie to the left of what it lets through.
    p.restore();

    // Axis titles, where the row labels leave room for them.
    if (!zeilenbeschriftung_)
        return;
    p.setPen(palette().windowText().color());
    QFont klein = font();
    klein.setPointSizeF(std::max(6.0, klein.pointSizeF() - 1));
    p.setFont(klein);
    p.drawText(QRectF(0, kTitelhoehe, f.left() - fm.height() - 2, fm.height()),
               Qt::AlignRight | Qt::AlignTop, QStringLiteral("Datum"));
    p.drawText(QRectF(0, f.bottom() + 4, f.left() - 4, fm.height()), Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("Uhrzeit"));
    p.save();
    p.translate(kAchsentitelbreite - 4, f.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-f.height() / 2, -fm.height(), f.height(), fm.height()), Qt::AlignCenter,
               QStringLiteral("Kennzeichen"));
    p.restore();
    p.setFont(font());
}

void GanttDiagramm::zeilenZeichnen(QPainter& p, const Ganttansicht& a) const {
    const QRectF& f = a.flaeche;
    const auto [erste, letzte] = a.sichtbareZeilen(grafik_.zeilen());
    // gemalt_ is mutable, so this const method can record what it covered; an empty chart gives
    // first greater than last and is recorded as -1.
    gemalt_.ersteZeile = erste <= letzte ? erste : -1;
    gemalt_.letzteZeile = erste <= letzte ? letzte : -1;
    gemalt_.balken = 0;
    const QFontMetrics fm(font());
    const double h = a.zeilenhoehe();
    const bool beschriften = zeilenbeschriftung_ && h >= 4;

    for (int r = erste; r <= letzte; ++r) {
        const double oben = a.y(r);
        if (r % 2 == 1)
            p.fillRect(QRectF(f.left(), std::max(oben, f.top()), f.width(),
                              std::min(oben + h, f.bottom()) - std::max(oben, f.top())),
                       QColor(0xf7, 0xf7, 0xf7));
        if (beschriften) {
            // A label shows only while the middle of its row is inside the area, so a row cut off
            // at the edge does not write into the axes.
            const double mitte = oben + h / 2;
            if (mitte >= f.top() && mitte <= f.bottom()) {
                const QString text = fm.elidedText(grafik_.ZeilenKennzeichen[r], Qt::ElideRight,
                                                   kBeschriftungsbreite - 8);
                p.setPen(palette().windowText().color());
                p.drawText(QRectF(kAchsentitelbreite, mitte - fm.height() / 2.0,
                                  kBeschriftungsbreite - 6, fm.height()),
                           Qt::AlignRight | Qt::AlignVCenter, text);
                p.drawText(QRectF(f.right() + 6, mitte - fm.height() / 2.0,
                                  kBeschriftungsbreite - 6, fm.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, text);
            }
        }
        if (h >= 6 && oben + h < f.bottom()) {
            p.setPen(kZeilenGitter);
            p.drawLine(QPointF(f.left(), oben + h), QPointF(f.right(), oben + h));
        }
    }

    // The bars need a pass of their own: the clip that holds them inside the area would cut off
    // the labels, and the stripe of a later row could cover them.
    p.save();
    p.setClipRect(f);
    for (int r = erste; r <= letzte; ++r) {
        for (int i : grafik_.balkenJeZeile[r]) {
            const GanttBalken& b = grafik_.balken[i];
            if (b.von > a.bis)
                break; // by start: the rest lies to the right
            const auto rechteck = a.balkenRechteck(b);
            if (!rechteck)
                continue;
            const bool weiss = i == hervorgehoben_;
            p.setPen(weiss ? QPen(Qt::black) : QPen(QColor(b.farbe()).darker(140)));
            p.setBrush(weiss ? QColor(Qt::white) : QColor(b.farbe()));
            p.drawRect(*rechteck);
            ++gemalt_.balken;
        }
    }
    p.restore();
}

void GanttDiagramm::mousePressEvent(QMouseEvent* e) {
    const Ganttansicht a = ansicht();
    const QPointF pos = e->position();
    start_ = aktuell_ = e->position().toPoint();
    // Panning is worked out from these values at the press, not from the previous move, so
    // rounding does not add up during a long drag.
    startVon_ = von_;
    startBis_ = bis_;
    startErsteZeile_ = ersteZeile_;
    if (e->button() == Qt::LeftButton) {
        if (!a.flaeche.contains(pos))
            return;
        // Every left press starts as a possible zoom; only mouseReleaseEvent() decides whether it
        // was just a click.
        ziehen_ = Ziehen::Zoom;
        const int zeile =
            nurWaagerecht_ ? (grafik_.zeilen() > 0 ? 0 : -1) : a.zeileAn(pos.y(), grafik_.zeilen());
        emit mausGedrueckt(zeile, a.zeitAn(pos.x()));
        const int balken = a.balkenAn(grafik_, pos);
        if (balken >= 0)
            emit balkenGeklickt(balken);
    } else if (e->button() == Qt::RightButton) {
        ziehen_ = Ziehen::Verschieben;
        setCursor(Qt::ClosedHandCursor);
    }
}

void GanttDiagramm::mouseMoveEvent(QMouseEvent* e) {
    aktuell_ = e->position().toPoint();
    if (ziehen_ == Ziehen::Zoom) {
        update();
    } else if (ziehen_ == Ziehen::Verschieben) {
        const Ganttansicht a = ansicht();
        const double dx = aktuell_.x() - start_.x();
        const qint64 spanne = startVon_.msecsTo(startBis_);
        // Dragging right shows earlier times: 60 pixels in an area of 600 over 30 days move the
        // view back by 3 days. Both ends move by the same amount, so the scale stays.
        const qint64 verschiebung =
            static_cast<qint64>(-dx / std::max(1.0, a.flaeche.width()) * spanne);
        von_ = startVon_.addMSecs(verschiebung);
        bis_ = startBis_.addMSecs(verschiebung);
        if (!nurWaagerecht_) {
            const double dy = aktuell_.y() - start_.y();
            const double neu = startErsteZeile_ - dy / std::max(1.0, a.zeilenhoehe());
            ersteZeile_ = std::clamp(neu, 0.0, static_cast<double>(letzteErsteZeile()));
            emit ersteZeileGeaendert(ersteZeile_);
        }
        update();
    }
}

void GanttDiagramm::mouseReleaseEvent(QMouseEvent* e) {
    const Ziehen war = ziehen_;
    ziehen_ = Ziehen::Nichts;
    unsetCursor();
    if (war != Ziehen::Zoom) {
        update();
        return;
    }
    aktuell_ = e->position().toPoint();
    const QPoint d = aktuell_ - start_;
    // Both directions must pass the threshold, since a flat or narrow frame gives no useful zoom;
    // in the one-row mode only the width counts.
    if (std::abs(d.x()) <= kZiehschwelle || (!nurWaagerecht_ && std::abs(d.y()) <= kZiehschwelle)) {
        update();
        return;
    }
    if (d.x() < 0) { // dragged to the left: undo the zoom
        unzoom();
        return;
    }
    // A copy of the view before the zoom, so the mapping stays valid while von_ and bis_ are
    // overwritten below.
    const Ganttansicht a = ansicht();
    const QRectF r = QRectF(QPointF(start_), QPointF(aktuell_)).normalized() & a.flaeche;
    // Only the first zoom saves the row, so unzoom() after several nested zooms returns to where
    // the first one began.
    if (!gezoomt_)
        ersteZeileVorZoom_ = ersteZeile_;
    von_ = a.zeitAn(r.left());
    bis_ = a.zeitAn(r.right());
    if (!nurWaagerecht_) {
        const double oben = a.zeilenwertAn(r.top());
        // A frame from row value 2.5 to 6.0 shows 3.5 rows starting at 2.5; at least half a row
        // stays visible.
        zeilen_ = std::max(0.5, a.zeilenwertAn(r.bottom()) - oben);
        ersteZeile_ = std::max(0.0, oben);
    }
    gezoomt_ = true;
    emit zoomGeaendert(true);
    update();
}

void GanttDiagramm::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // Qt sends this event in place of the second press, so the first click has already sent
    // balkenGeklickt, and no new drag starts here.
    const int balken = ansicht().balkenAn(grafik_, e->position());
    if (balken >= 0)
        emit balkenDoppelklick(balken);
    emit doppelgeklickt();
}

void GanttDiagramm::wheelEvent(QWheelEvent* e) {
    if (nurWaagerecht_) {
        // Ignoring the event hands it on to the parent widget, which may scroll instead.
        e->ignore();
        return;
    }
    // A usual wheel notch is 120 units. The row is rounded first, so one notch up from 3.4 lands
    // on row 2, not on 2.4.
    const int schritte = e->angleDelta().y() / 120;
    if (schritte != 0)
        setErsteZeile(std::round(ersteZeile_) - schritte);
    e->accept();
}

bool GanttDiagramm::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const int balken = ansicht().balkenAn(grafik_, h->pos());
        if (balken >= 0)
            QToolTip::showText(h->globalPos(), BalkenHinweis(grafik_, balken), this);
        else
            QToolTip::hideText();
        // Handled even without a bar, where an older tooltip is hidden.
        return true;
    }
    return QWidget::event(e);
}
