/*
 * Turns a series of labelled values into a bar or pie chart and writes it as an SVG or PNG file.
 * Layout and drawing are separate steps: grafikAufbauen measures the texts and fixes where the
 * axes, labels, marks and connecting lines go, then malen draws from that result. Both steps work
 * out the scale, the sum and the slice angles from the same data on their own, so a change to one
 * side has to be made on the other. Positions are in units of a fixed 1600 by 900 picture,
 * whatever the file format.
 */
#include "reports/Berichtsgrafik.h"

#include "base/Fehlertexte.h"
#include "base/Format.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// PNG pixels and the SVG view box both use this size, so one layout serves both formats.
const QSize kGroesse(1600, 900); // picture units

// The colours repeat after ten values: value 10 gets the colour of value 0. The index must not be
// negative.
QColor standardfarbe(int i) {
    static const QColor farben[] = {
        QColor(70, 130, 180),  QColor(220, 120, 40), QColor(60, 160, 90),   QColor(200, 60, 60),
        QColor(140, 100, 180), QColor(150, 110, 80), QColor(230, 120, 180), QColor(120, 120, 120),
        QColor(180, 180, 50),  QColor(40, 180, 200)};
    return farben[i % 10];
}

// i is the position in d.werte, with skipped values counted too, so a slice and its legend square
// get the same colour.
QColor farbe(const Grafikwert& w, int i) {
    return w.farbe.isValid() ? w.farbe : standardfarbe(i);
}

QString betrag(double v) {
    return ZahlAlsText(v, 2, true);
}

// The size is set in pixels, not points, so it stays in picture units whatever resolution the
// paint device reports. Widths measured during layout then hold when the text is drawn.
QFont schrift(double pixel, bool fett = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(static_cast<int>(pixel));
    f.setBold(fett);
    return f;
}

// The scale of a bar chart: a round top, 1, 2 or 5 times a power of ten.
std::pair<double, double> skala(const Grafikdaten& d) {
    // Starting at 0 leaves negative values out of the scale; their bars get height 0.
    double max = 0;
    for (const Grafikwert& w : d.werte)
        max = std::max(max, w.wert);
    // With no positive value the scale runs from 0 to 1, which keeps the logarithm and the later
    // divisions by the top defined.
    if (max <= 0)
        max = 1;
    // The power of ten at or below a fifth of the maximum. For 430 this is 86, so 10.
    const double schritt0 = std::pow(10.0, std::floor(std::log10(max / 5)));
    double schritt = schritt0;
    // Takes the first step that needs at most six intervals. For 430 the steps 10, 20 and 50 give
    // 43, 21.5 and 8.6 intervals, and 100 gives 4.3, so 100 is used. The factor 10 fits in any
    // case, because the maximum is less than 50 times schritt0.
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (max / (schritt0 * f) <= 6) {
            schritt = schritt0 * f;
            break;
        }
    // The top is rounded up to a whole step: 430 with step 100 gives 500.
    return {std::ceil(max / schritt) * schritt, schritt};
}

// Negative values count as zero, in line with the pie, which has no slice for them.
double summeDerWerte(const Grafikdaten& d) {
    double summe = 0;
    for (const Grafikwert& w : d.werte)
        summe += std::max(0.0, w.wert);
    return summe;
}

// With percentages on, 25 out of a sum of 200 is marked with its label and 12.5 percent. A sum of
// 0 falls back to the amount, which avoids the division.
QString markentext(const Grafikdaten& d, const Grafikwert& w, double summe) {
    if (d.prozentZeigen && summe > 0)
        return QStringLiteral("%1 %2 %").arg(w.beschriftung, ZahlAlsText(w.wert / summe * 100, 1));
    return betrag(w.wert);
}

// A text read from bottom to top, its foot at fuss.
Grafiktext senkrecht(const QString& text, QPointF fuss, double laenge, double hoehe) {
    // After the turn by -90 degrees the rectangle's x axis points upwards, so the text covers
    // laenge units above fuss and is centred on it sideways.
    return {text, fuss, QRectF(0, -hoehe / 2, laenge, hoehe), -90.0,
            Qt::AlignLeft | Qt::AlignVCenter};
}

void balkenAufbauen(const Grafikdaten& d, Grafikaufbau& a, const QRectF& flaeche) {
    // The insets leave room for the scale numbers and the y title on the left and for labels, note
    // and x title below. The plot area is set before the check for an empty series, because
    // balkenMalen draws the grid even without bars.
    a.achsen = flaeche.adjusted(130, 30, -20, -150);
    const QRectF& achsen = a.achsen;
    const int n = static_cast<int>(d.werte.size());
    if (n == 0)
        return;
    const double oben = skala(d).first;
    const double summe = summeDerWerte(d);
    const QFontMetricsF fm(schrift(20));
    const double zeile = fm.height() + 2;
    // Each bar owns an equal strip of the plot width; balkenMalen divides it the same way.
    const double fach = achsen.width() / n;
    // Labels under the axis and marks on the bars: lying when every bar has
    // room for them, else standing, and where even standing texts do not
    // fit beside each other only every so many bars gets them.
    bool liegend = true;
    // A single label or mark that is too wide makes all of them stand, so the chart does not mix
    // both directions.
    for (const Grafikwert& w : d.werte)
        liegend = liegend && fm.horizontalAdvance(w.beschriftung) + 4 <= fach &&
                  fm.horizontalAdvance(markentext(d, w, summe)) + 4 <= fach;
    // Standing texts need one line height of width each. With a line height of 26 and 100 bars on
    // 1410 units, a strip is 14.1 wide, 26 / 14.1 rounds up to 2, and every second bar is
    // labelled.
    const int jede = liegend ? 1 : std::max(1, static_cast<int>(std::ceil(zeile / fach)));
    // The height for standing labels, from 8 units under the axis down to just above the strip
    // that holds the note and the x title: 880 - 34 - 738 = 108 units.
    const double unterRaum = flaeche.bottom() - 34 - (achsen.bottom() + 8);
    for (int i = 0; i < n; ++i) {
        const Grafikwert& w = d.werte[static_cast<size_t>(i)];
        // Only the texts are skipped and counted for the note. The bar itself is still drawn,
        // since balkenMalen goes through d.werte.
        if (i % jede != 0) {
            ++a.ohneBeschriftung;
            continue;
        }
        const double mitte = achsen.left() + i * fach + fach / 2;
        const double h = std::max(0.0, w.wert) / oben * achsen.height();
        const double balkenOben = achsen.bottom() - h;
        const QString marke = markentext(d, w, summe);
        if (liegend) {
            a.beschriftungen.push_back({w.beschriftung, QPointF(mitte, achsen.bottom() + 8),
                                        QRectF(-fach / 2, 0, fach, zeile), 0.0,
                                        Qt::AlignHCenter | Qt::AlignTop});
            // Above the bar, or inside it where the bar reaches the top.
            const double y = balkenOben - 2 - zeile >= achsen.top()
                                 ? balkenOben - 2
                                 : std::min(achsen.bottom(), balkenOben + 2 + zeile);
            // The rectangle lies above its anchor, so y is the lower edge of the mark.
            a.marken.push_back({marke, QPointF(mitte, y), QRectF(-fach / 2, -zeile, fach, zeile),
                                0.0, Qt::AlignHCenter | Qt::AlignBottom});
            continue;
        }
        const QString kurz = fm.elidedText(w.beschriftung, Qt::ElideRight, unterRaum);
        // The foot is the lower end of the text, so the label's length is added to the y position
        // below; the text then ends 8 units under the axis.
        const double laenge = fm.horizontalAdvance(kurz) + 2;
        // Standing under the axis, its end at the axis.
        a.beschriftungen.push_back(
            senkrecht(kurz, QPointF(mitte, achsen.bottom() + 8 + laenge), laenge, zeile));
        // Above the bar where there is room, else inside it from its top.
        const double markenlaenge = std::min(fm.horizontalAdvance(marke) + 2, achsen.height());
        // The foot of a mark inside the bar is held at the axis, so that a mark on a low bar does
        // not run into the labels below.
        const double fuss = balkenOben - 4 - markenlaenge >= achsen.top()
                                ? balkenOben - 4
                                : std::min(achsen.bottom(), balkenOben + 4 + markenlaenge);
        a.marken.push_back(senkrecht(fm.elidedText(marke, Qt::ElideRight, markenlaenge),
                                     QPointF(mitte, fuss), markenlaenge, zeile));
    }
    // The note takes the left of the bottom strip; balkenMalen moves the x title to the right when
    // there is a note.
    if (a.ohneBeschriftung > 0)
        a.hinweis = {QStringLiteral("%1 von %2 Balken ohne Beschriftung (zu wenig Platz)")
                         .arg(a.ohneBeschriftung)
                         .arg(n),
                     QPointF(achsen.left(), flaeche.bottom() - 30), QRectF(0, 0, 700, 30), 0.0,
                     Qt::AlignLeft | Qt::AlignVCenter};
}

void torteAufbauen(const Grafikdaten& d, Grafikaufbau& a, const QRectF& flaeche) {
    const double summe = summeDerWerte(d);
    // Right of the legend.
    const QRectF raum(flaeche.left() + 620, flaeche.top(), flaeche.width() - 620, flaeche.height());
    const QFontMetricsF fm(schrift(20));
    const double zeile = fm.height() + 4;
    struct Stueck {
        double winkel; // middle of the slice, degrees
        QString text;
        double breite;
        double anteil;
    };
    std::vector<Stueck> stuecke;
    // 90 degrees is twelve o'clock, and angles grow anticlockwise as in QPainter::drawPie.
    // torteMalen starts at the same angle.
    double winkel = 90;
    double breiteste = 0;
    // Without percentages there are no marks beside the pie; the legend alone names the slices.
    if (summe > 0 && d.prozentZeigen)
        for (const Grafikwert& w : d.werte) {
            if (w.wert <= 0)
                continue;
            const double anteil = w.wert / summe * 360;
            // A label may take at most a third of the room, so one long text cannot squeeze the
            // pie; longer texts are shortened with dots.
            const double breite =
                std::min(fm.horizontalAdvance(markentext(d, w, summe)) + 4, raum.width() / 3);
            const QString text = fm.elidedText(markentext(d, w, summe), Qt::ElideRight, breite - 4);
            stuecke.push_back({winkel + anteil / 2, text, breite, anteil});
            breiteste = std::max(breiteste, breite);
            winkel += anteil;
        }
    // The pie as large as the labels beside it allow.
    const double abstand = 30;
    // The radius is limited by the widest label on both sides and by the height. In a room of 940
    // by 810 units a widest label of 200 gives 470 - 200 - 30 = 240; without labels the height
    // limits it to 395.
    const double radius = std::max(
        40.0, std::min((raum.width() - 2 * (breiteste + abstand)) / 2, raum.height() / 2 - 10));
    const QPointF mitte = raum.center();
    a.kreis = QRectF(mitte.x() - radius, mitte.y() - radius, 2 * radius, 2 * radius);
    // Each side a column of labels beside the pie, in the slices' order from
    // top to bottom, pushed apart where they would overlap and kept inside
    // the room below the title.
    for (const bool rechts : {true, false}) {
        // Holds the upper edge wanted for each label and a pointer into stuecke, which must not
        // grow from here on or the pointers would dangle.
        std::vector<std::pair<double, const Stueck*>> seite;
        for (const Stueck& st : stuecke) {
            // The sign of the cosine tells the side. Picture y grows downwards, hence the minus
            // before the sine.
            const double c = std::cos(qDegreesToRadians(st.winkel));
            if ((c >= 0) == rechts)
                seite.push_back(
                    {mitte.y() - std::sin(qDegreesToRadians(st.winkel)) * (radius + 10) - zeile / 2,
                     &st});
        }
        std::sort(seite.begin(), seite.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        // Too many for the height: the smallest slices go unlabelled.
        while (!seite.empty() && static_cast<double>(seite.size()) * zeile > raum.height()) {
            seite.erase(
                std::min_element(seite.begin(), seite.end(), [](const auto& x, const auto& y) {
                    return x.second->anteil < y.second->anteil;
                }));
        }
        // The first pass goes down and moves each label below the one before it, which may push
        // the last ones out of the room.
        for (size_t i = 0; i < seite.size(); ++i) {
            seite[i].first = std::max(seite[i].first, raum.top());
            if (i > 0)
                seite[i].first = std::max(seite[i].first, seite[i - 1].first + zeile);
        }
        // The second pass goes up from the lower edge. With a line of 28 and a room ending at 880,
        // labels wanted at 860 and 865 become 860 and 888, then 824 and 852. As the labels left
        // fit the height together, none is pushed above the top.
        for (size_t i = seite.size(); i-- > 0;) {
            const double grenze =
                i + 1 < seite.size() ? seite[i + 1].first - zeile : raum.bottom() - zeile;
            seite[i].first = std::min(seite[i].first, grenze);
        }
        for (const auto& [y, st] : seite) {
            const double x = rechts ? a.kreis.right() + abstand : a.kreis.left() - abstand;
            a.marken.push_back({st->text, QPointF(x, y),
                                rechts ? QRectF(0, 0, st->breite, zeile)
                                       : QRectF(-st->breite, 0, st->breite, zeile),
                                0.0, (rechts ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter});
            const double b = qDegreesToRadians(st->winkel);
            // The line runs from the rim at the middle of the slice to 4 units before the label,
            // at half its height.
            a.linien.push_back(
                {QPointF(mitte.x() + std::cos(b) * radius, mitte.y() - std::sin(b) * radius),
                 QPointF(x + (rechts ? -4 : 4), y + zeile / 2)});
        }
    }
}

// Moves before turning, in the same order as Grafiktext::umriss, so the outline matches the drawn
// text. The font is not part of Grafiktext: the caller must set the one the layout measured with.
void textMalen(QPainter& m, const Grafiktext& t) {
    m.save();
    m.translate(t.anker);
    m.rotate(t.drehung);
    m.drawText(t.rechteck, t.ausrichtung, t.text);
    m.restore();
}

void balkenMalen(const Grafikdaten& d, const Grafikaufbau& a, QPainter& m, const QRectF& flaeche) {
    const QRectF& achsen = a.achsen;
    const auto [oben, schritt] = skala(d);
    m.setFont(schrift(20));
    // The half step of tolerance keeps the top line when repeated adding leaves v slightly above
    // oben. With top 500 and step 100 the lines are 0 to 500.
    for (double v = 0; v <= oben + schritt / 2; v += schritt) {
        const double y = achsen.bottom() - v / oben * achsen.height();
        m.setPen(QColor(210, 210, 210));
        m.drawLine(QPointF(achsen.left(), y), QPointF(achsen.right(), y));
        m.setPen(Qt::black);
        m.drawText(QRectF(flaeche.left(), y - 15, 120, 30), Qt::AlignRight | Qt::AlignVCenter,
                   ZahlAlsText(v, v == std::floor(v) ? 0 : 2, true));
    }
    m.setPen(Qt::black);
    m.drawLine(achsen.bottomLeft(), achsen.bottomRight());
    m.drawLine(achsen.bottomLeft(), achsen.topLeft());
    const int n = static_cast<int>(d.werte.size());
    if (n > 0) {
        const double fach = achsen.width() / n;
        // Bars fill 60 percent of their strip but stay at least 2 units wide, so they remain
        // visible in long series.
        const double breite = std::max(2.0, fach * 0.6);
        for (int i = 0; i < n; ++i) {
            const Grafikwert& w = d.werte[static_cast<size_t>(i)];
            const double h = std::max(0.0, w.wert) / oben * achsen.height();
            m.fillRect(QRectF(achsen.left() + i * fach + (fach - breite) / 2, achsen.bottom() - h,
                              breite, h),
                       farbe(w, i));
        }
    }
    m.setPen(Qt::black);
    for (const Grafiktext& t : a.beschriftungen)
        textMalen(m, t);
    for (const Grafiktext& t : a.marken)
        textMalen(m, t);
    if (!a.hinweis.text.isEmpty()) {
        m.setFont(schrift(18));
        textMalen(m, a.hinweis);
    }
    m.setFont(schrift(22, true));
    // Shares its strip with the note, so it gives up the centre for the right when the note is
    // there.
    if (!d.achseX.isEmpty())
        m.drawText(QRectF(achsen.left(), flaeche.bottom() - 30, achsen.width(), 30),
                   a.hinweis.text.isEmpty() ? Qt::AlignHCenter : Qt::AlignRight, d.achseX);
    if (!d.achseY.isEmpty()) {
        m.save();
        // Turned about the middle of the plot's height, so the rectangle is centred on 0 along the
        // text.
        m.translate(flaeche.left() + 4, achsen.center().y());
        m.rotate(-90);
        m.drawText(QRectF(-achsen.height() / 2, 0, achsen.height(), 30), Qt::AlignHCenter,
                   d.achseY);
        m.restore();
    }
}

void torteMalen(const Grafikdaten& d, const Grafikaufbau& a, QPainter& m, const QRectF& flaeche) {
    const double summe = summeDerWerte(d);
    // Legend on the left, with the values.
    m.setFont(schrift(22, true));
    double y = flaeche.top() + 20;
    if (!d.legendentitel.isEmpty()) {
        m.drawText(QRectF(flaeche.left(), y, 600, 30), Qt::AlignLeft, d.legendentitel);
        y += 36;
    }
    m.setFont(schrift(20));
    // The legend also lists values of zero or less, which have no slice.
    for (size_t i = 0; i < d.werte.size(); ++i) {
        const Grafikwert& w = d.werte[i];
        m.fillRect(QRectF(flaeche.left(), y + 4, 22, 22), farbe(w, static_cast<int>(i)));
        m.setPen(Qt::black);
        m.drawRect(QRectF(flaeche.left(), y + 4, 22, 22));
        m.drawText(QRectF(flaeche.left() + 32, y, 560, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1: %2").arg(w.beschriftung, betrag(w.wert)));
        y += 32;
    }
    if (summe <= 0)
        return;
    // Start angle, skipped values and shares must match torteAufbauen, or the connecting lines
    // would point at the wrong slices.
    double winkel = 90;
    for (size_t i = 0; i < d.werte.size(); ++i) {
        const Grafikwert& w = d.werte[i];
        if (w.wert <= 0)
            continue;
        const double anteil = w.wert / summe * 360;
        m.setBrush(farbe(w, static_cast<int>(i)));
        m.setPen(QPen(Qt::white, 2));
        // drawPie counts in sixteenths of a degree: a quarter of the sum is 90 degrees, passed as
        // 1440.
        m.drawPie(a.kreis, static_cast<int>(winkel * 16), static_cast<int>(anteil * 16));
        winkel += anteil;
    }
    m.setBrush(Qt::NoBrush);
    m.setPen(QPen(QColor(90, 90, 90), 1));
    for (const auto& [von, bis] : a.linien)
        m.drawLine(von, bis);
    m.setPen(Qt::black);
    for (const Grafiktext& t : a.marken)
        textMalen(m, t);
}

// The area below the title, 20 units from the other edges: 1560 by 810 units from (20, 70). Layout
// and drawing both take it from here.
QRectF flaecheIn(const Grafikaufbau& a) {
    return QRectF(20, a.titel.bottom() + 16, a.bild.width() - 40,
                  a.bild.bottom() - 20 - (a.titel.bottom() + 16));
}

void malen(const Grafikdaten& d, QPainter& m) {
    const Grafikaufbau a = grafikAufbauen(d);
    m.setRenderHint(QPainter::Antialiasing);
    // The fill is needed for PNG, since a new QImage has undefined contents.
    m.fillRect(a.bild, Qt::white);
    m.setPen(Qt::black);
    m.setFont(schrift(30, true));
    m.drawText(a.titel, Qt::AlignHCenter | Qt::AlignVCenter, d.titel);
    const QRectF flaeche = flaecheIn(a);
    if (d.art == Grafikdaten::Art::Balken)
        balkenMalen(d, a, m, flaeche);
    else
        torteMalen(d, a, m, flaeche);
}

} // namespace

QRectF Grafiktext::umriss() const {
    // A rectangle (0, -13, 100, 26) turned by -90 degrees about (200, 848) covers x 187 to 213 and
    // y 748 to 848.
    QTransform t;
    t.translate(anker.x(), anker.y());
    t.rotate(drehung);
    return t.mapRect(rechteck);
}

// Needs no painter, but the font metrics need a running QGuiApplication. Fields of the other chart
// kind stay empty.
Grafikaufbau grafikAufbauen(const Grafikdaten& daten) {
    Grafikaufbau a;
    a.bild = QRectF(QPointF(0, 0), QSizeF(kGroesse));
    a.titel = QRectF(0, 10, kGroesse.width(), 44);
    const QRectF flaeche = flaecheIn(a);
    if (daten.art == Grafikdaten::Art::Balken)
        balkenAufbauen(daten, a, flaeche);
    else
        torteAufbauen(daten, a, flaeche);
    return a;
}

bool grafikSchreiben(const Grafikdaten& daten, const QString& datei, QString* fehler) {
    auto scheitern = [&](const QString& grund) {
        if (fehler)
            *fehler = QStringLiteral("Die Grafik %1 kann nicht geschrieben werden: %2")
                          .arg(QDir::toNativeSeparators(datei), grund);
        return false;
    };
    // The result is not checked here: if the folder is missing, opening the file fails and gives
    // the message.
    QDir().mkpath(QFileInfo(datei).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target in commit, so an earlier
    // picture survives a failure.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        return scheitern(BetriebssystemUrsacheAusText(f.errorString()));
    // Any other extension is written as PNG.
    if (datei.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&f);
        svg.setSize(kGroesse);
        svg.setViewBox(QRect(QPoint(0, 0), kGroesse));
        svg.setTitle(daten.titel);
        QPainter m;
        if (!m.begin(&svg)) {
            f.cancelWriting();
            return scheitern(QStringLiteral("SVG"));
        }
        malen(daten, m);
        // The painter must end before commit, because QSvgGenerator writes its output to the
        // device only then.
        m.end();
    } else {
        QImage bild(kGroesse, QImage::Format_RGB32);
        QPainter m(&bild);
        malen(daten, m);
        m.end();
        if (!bild.save(&f, "PNG")) {
            f.cancelWriting();
            return scheitern(QStringLiteral("PNG"));
        }
    }
    if (!f.commit())
        return scheitern(BetriebssystemUrsacheAusText(f.errorString()));
    return true;
}
