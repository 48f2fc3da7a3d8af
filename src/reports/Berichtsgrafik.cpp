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
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

const QSize kGroesse(1600, 900); // picture units

QColor standardfarbe(int i) {
    static const QColor farben[] = {
        QColor(70, 130, 180),  QColor(220, 120, 40), QColor(60, 160, 90),   QColor(200, 60, 60),
        QColor(140, 100, 180), QColor(150, 110, 80), QColor(230, 120, 180), QColor(120, 120, 120),
        QColor(180, 180, 50),  QColor(40, 180, 200)};
    return farben[i % 10];
}

QColor farbe(const Grafikwert& w, int i) {
    return w.farbe.isValid() ? w.farbe : standardfarbe(i);
}

QString betrag(double v) {
    return ZahlAlsText(v, 2, true);
}

QFont schrift(double pixel, bool fett = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(static_cast<int>(pixel));
    f.setBold(fett);
    return f;
}

void balkenMalen(const Grafikdaten& d, QPainter& m, const QRectF& flaeche) {
    const QRectF achsen = flaeche.adjusted(130, 30, -20, -150);
    double max = 0;
    for (const Grafikwert& w : d.werte)
        max = std::max(max, w.wert);
    if (max <= 0)
        max = 1;
    // A round top of the scale: 1, 2 or 5 times a power of ten.
    const double schritt0 = std::pow(10.0, std::floor(std::log10(max / 5)));
    double schritt = schritt0;
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (max / (schritt0 * f) <= 6) {
            schritt = schritt0 * f;
            break;
        }
    const double oben = std::ceil(max / schritt) * schritt;
    m.setFont(schrift(20));
    QFontMetricsF fm(m.font());
    m.setPen(QColor(200, 200, 200));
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
    double summe = 0;
    for (const Grafikwert& w : d.werte)
        summe += std::max(0.0, w.wert);
    if (n > 0) {
        const double fach = achsen.width() / n;
        const double breite = std::max(2.0, fach * 0.6);
        // With many bars only some labels fit under the axis.
        const int jede = std::max(1, static_cast<int>(std::ceil(n * 26.0 / achsen.width())));
        for (int i = 0; i < n; ++i) {
            const Grafikwert& w = d.werte[static_cast<size_t>(i)];
            const double h = std::max(0.0, w.wert) / oben * achsen.height();
            const QRectF balken(achsen.left() + i * fach + (fach - breite) / 2, achsen.bottom() - h,
                                breite, h);
            m.fillRect(balken, farbe(w, i));
            m.setPen(Qt::black);
            if (i % jede == 0) {
                m.save();
                m.translate(balken.center().x(), achsen.bottom() + 8);
                m.rotate(n > 12 ? 45 : 0);
                m.drawText(QRectF(n > 12 ? 0 : -fach / 2, 0, n > 12 ? 140 : fach, 26),
                           n > 12 ? Qt::AlignLeft : Qt::AlignHCenter, w.beschriftung);
                m.restore();
            }
            if (n <= 20 && h >= 0) {
                QString marke = betrag(w.wert);
                if (d.prozentZeigen && summe > 0)
                    marke = QStringLiteral("%1 %2 %").arg(w.beschriftung,
                                                          ZahlAlsText(w.wert / summe * 100, 1));
                m.drawText(QRectF(balken.center().x() - 110, balken.top() - 28, 220, 26),
                           Qt::AlignHCenter | Qt::AlignBottom, marke);
            }
        }
    }
    m.setFont(schrift(22, true));
    if (!d.achseX.isEmpty())
        m.drawText(QRectF(achsen.left(), flaeche.bottom() - 30, achsen.width(), 30),
                   Qt::AlignHCenter, d.achseX);
    if (!d.achseY.isEmpty()) {
        m.save();
        m.translate(flaeche.left() + 4, achsen.center().y());
        m.rotate(-90);
        m.drawText(QRectF(-achsen.height() / 2, 0, achsen.height(), 30), Qt::AlignHCenter,
                   d.achseY);
        m.restore();
    }
}

void torteMalen(const Grafikdaten& d, QPainter& m, const QRectF& flaeche) {
    double summe = 0;
    for (const Grafikwert& w : d.werte)
        summe += std::max(0.0, w.wert);
    const double durchmesser = std::min(flaeche.height() - 40, flaeche.width() * 0.5);
    const QRectF kreis(flaeche.right() - durchmesser - 80, flaeche.top() + 20, durchmesser,
                       durchmesser);
    // Legend on the left, with the values.
    m.setFont(schrift(22, true));
    double y = flaeche.top() + 20;
    if (!d.legendentitel.isEmpty()) {
        m.drawText(QRectF(flaeche.left(), y, 600, 30), Qt::AlignLeft, d.legendentitel);
        y += 36;
    }
    m.setFont(schrift(20));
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
    double winkel = 90;
    for (size_t i = 0; i < d.werte.size(); ++i) {
        const Grafikwert& w = d.werte[i];
        if (w.wert <= 0)
            continue;
        const double anteil = w.wert / summe * 360;
        m.setBrush(farbe(w, static_cast<int>(i)));
        m.setPen(QPen(Qt::white, 2));
        m.drawPie(kreis, static_cast<int>(winkel * 16), static_cast<int>(anteil * 16));
        // Marks of very small slices would only overlap their neighbours.
        if (d.prozentZeigen && anteil >= 10) {
            const double mitte = qDegreesToRadians(winkel + anteil / 2);
            const QPointF p(kreis.center().x() + std::cos(mitte) * durchmesser * 0.62,
                            kreis.center().y() - std::sin(mitte) * durchmesser * 0.62);
            m.setPen(Qt::black);
            m.drawText(QRectF(p.x() - 150, p.y() - 14, 300, 28), Qt::AlignCenter,
                       QStringLiteral("%1 %2 %").arg(w.beschriftung,
                                                     ZahlAlsText(w.wert / summe * 100, 1)));
        }
        winkel += anteil;
    }
    m.setBrush(Qt::NoBrush);
}

void malen(const Grafikdaten& d, QPainter& m) {
    m.setRenderHint(QPainter::Antialiasing);
    m.fillRect(QRect(QPoint(0, 0), kGroesse), Qt::white);
    m.setPen(Qt::black);
    m.setFont(schrift(30, true));
    m.drawText(QRectF(0, 10, kGroesse.width(), 44), Qt::AlignHCenter | Qt::AlignVCenter, d.titel);
    const QRectF flaeche(20, 70, kGroesse.width() - 40, kGroesse.height() - 90);
    if (d.art == Grafikdaten::Art::Balken)
        balkenMalen(d, m, flaeche);
    else
        torteMalen(d, m, flaeche);
}

} // namespace

bool grafikSchreiben(const Grafikdaten& daten, const QString& datei, QString* fehler) {
    auto scheitern = [&](const QString& grund) {
        if (fehler)
            *fehler = QStringLiteral("Die Grafik %1 kann nicht geschrieben werden: %2")
                          .arg(QDir::toNativeSeparators(datei), grund);
        return false;
    };
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        return scheitern(BetriebssystemUrsacheAusText(f.errorString()));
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
