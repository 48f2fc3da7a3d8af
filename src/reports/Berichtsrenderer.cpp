/*
 * Turns a laid-out report into a PDF, an HTML page or plain text, and paints its pages onto paged
 * devices. Both PDF paths, the one for a complete document and the page-by-page one of
 * berichtSchreiben, end in seiteMalen, which converts the layout's millimetres into device pixels.
 * They also share the order of steps: open the target, set up the writer, start the painter, draw,
 * end the painter, then finish the target. HTML and text are built as one string from runs sorted
 * by leseordnung and then written in one go.
 */
#include "reports/Berichtsrenderer.h"

#include "base/Dateilesen.h"
#include "base/Logging.h"
#include "base/Zieldatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmProZoll = 25.4;

// Links leaves the switch and shares the final return with values outside the enum. Text is
// centred vertically in all cases, so runs with equal rectangles line up whatever their horizontal
// alignment.
Qt::Alignment qtAusrichtung(Ausrichtung a) {
    switch (a) {
    case Ausrichtung::Mitte:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Ausrichtung::Rechts:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Ausrichtung::Links:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Fits the picture into ziel with its proportions kept, enlarging small ones too, and anchors it
// at the top left. A picture of 400 x 200 in a square of 1000 becomes 1000 x 500 and leaves the
// lower half empty.
void bildMalen(const Bild& b, QPainter& m, const QRectF& ziel) {
    // A device or a huge file in the picture's place is left out like a
    // picture that is not there.
    QString grund;
    if (!DateiLesbar(b.pfad, Dateiart::Bild, &grund)) {
        qCWarning(lcBerichte).noquote() << grund;
        return;
    }
    // An SVG is drawn through the painter as vectors, so it stays sharp at 600 dpi; other pictures
    // are decoded to pixels first.
    if (b.pfad.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer r(b.pfad);
        if (!r.isValid())
            return;
        QSizeF groesse = r.defaultSize();
        groesse.scale(ziel.size(), Qt::KeepAspectRatio);
        r.render(&m, QRectF(ziel.topLeft(), groesse));
        return;
    }
    QImageReader leser(b.pfad);
    const QImage bild = leser.read();
    if (bild.isNull())
        return;
    QSizeF groesse = bild.size();
    groesse.scale(ziel.size(), Qt::KeepAspectRatio);
    m.drawImage(QRectF(ziel.topLeft(), groesse), bild);
}

// Must run before the painter begins, so that the first page already has this size and resolution.
// The 600 dpi come back through logicalDpiX() as the scale for seiteMalen.
void pdfEinrichten(QPdfWriter& pdf, const QString& titel, const QSizeF& seitengroesse) {
    pdf.setCreator(QStringLiteral("TEVANO Fuhrpark 2"));
    pdf.setTitle(titel);
    pdf.setResolution(600);
    // Zero margins put the painter's origin at the paper's corner, from where the layout's
    // millimetres are drawn. Portrait makes Qt take width and height as given; Landscape would
    // swap them.
    pdf.setPageLayout(QPageLayout(QPageSize(seitengroesse, QPageSize::Millimeter),
                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
}

// Starts drawing into the PDF; when the painter will not start, the target
// is thrown away and the message names the user's file.
bool pdfMalen(QPainter& maler, QPdfWriter& pdf, Zieldatei& ziel, const QString& datei,
              QString* fehler) {
    if (maler.begin(&pdf))
        return true;
    ziel.verwerfen();
    if (fehler)
        *fehler = QStringLiteral("Die PDF-Datei \"%1\" kann nicht angelegt werden.")
                      .arg(QDir::toNativeSeparators(datei));
    return false;
}

// Text, lines and pictures: the same for every paint device.
class PdfRenderer : public Berichtsrenderer {
public:
    bool schreiben(const Berichtsdokument& dokument, const QString& datei,
                   QString* fehler) override {
        // The target gets its name only when the whole PDF is written.
        Zieldatei ziel(datei);
        if (!ziel.oeffnen()) {
            if (fehler)
                *fehler = ziel.fehlertext();
            return false;
        }
        {
            // The block ends painter and writer before the target is finished: the closing part of
            // the PDF is written on end(), and the writer keeps a pointer to ziel. The painter is
            // declared last, so it is destroyed before its device.
            QPdfWriter pdf(&ziel);
            pdfEinrichten(pdf, dokument.titel, dokument.seitengroesse);
            QPainter maler;
            if (!pdfMalen(maler, pdf, ziel, datei, fehler))
                return false;
            seitenMalen(dokument, maler, pdf);
            maler.end();
        }
        if (!ziel.fertigstellen()) {
            if (fehler)
                *fehler = ziel.fehlertext();
            return false;
        }
        return true;
    }
};

// One class serves both formats; html_ picks the string builder, and dateiSchreiben gets the
// finished bytes.
class TextRenderer : public Berichtsrenderer {
public:
    explicit TextRenderer(bool html) : html_(html) {}
    bool schreiben(const Berichtsdokument& dokument, const QString& datei,
                   QString* fehler) override {
        const QByteArray inhalt =
            (html_ ? dokumentAlsHtml(dokument) : dokumentAlsText(dokument)).toUtf8();
        return dateiSchreiben(datei, inhalt, fehler);
    }

private:
    bool html_;
};

// Text runs in reading order: by line (top), then from left to right.
std::vector<const Textlauf*> leseordnung(const Dokumentseite& s) {
    // The pointers refer into the page's own vector, so the result is valid only while the page
    // lives unchanged.
    std::vector<const Textlauf*> t;
    for (const Textlauf& l : s.texte)
        t.push_back(&l);
    // Tops are compared in rounded tenths of a millimetre: 20.01 and 20.04 both give 200 and count
    // as one line, 20.06 gives 201 and starts the next. Rounding keeps the order consistent, which
    // a "nearly equal" test would not. Runs with the same top and left keep their document order.
    std::stable_sort(t.begin(), t.end(), [](const Textlauf* a, const Textlauf* b) {
        const double ya = std::round(a->rechteck.top() * 10),
                     yb = std::round(b->rechteck.top() * 10);
        if (ya != yb)
            return ya < yb;
        return a->rechteck.left() < b->rechteck.left();
    });
    return t;
}

} // namespace

void seiteMalen(const Dokumentseite& seite, QPainter& maler, double dpi) {
    // At 600 dpi this is about 23.6, so a page 210 mm wide spans about 4961 pixels.
    const double f = dpi / kMmProZoll; // device pixels per mm
    auto r = [f](const QRectF& mm) {
        return QRectF(mm.left() * f, mm.top() * f, mm.width() * f, mm.height() * f);
    };
    maler.save();
    maler.setRenderHint(QPainter::Antialiasing, true);
    maler.setRenderHint(QPainter::TextAntialiasing, true);
    // Pictures come first, then lines, then text, so that text stays on top where they overlap.
    for (const Bild& b : seite.bilder)
        bildMalen(b, maler, r(b.rechteck));
    for (const Linie& l : seite.linien) {
        QPen stift(Qt::black);
        // At least one pixel wide: 0.1 mm is about 2.4 pixels at 600 dpi but only 0.4 at 96 dpi.
        stift.setWidthF(std::max(l.staerke * f, 1.0));
        maler.setPen(stift);
        maler.drawLine(QPointF(l.von.x() * f, l.von.y() * f),
                       QPointF(l.bis.x() * f, l.bis.y() * f));
    }
    maler.setPen(Qt::black);
    for (const Textlauf& t : seite.texte) {
        // The pixel size set below replaces the point size: 9 pt gives 75 pixels at 600 dpi and 12
        // at 96 dpi. It is kept at 1 or more because Qt does not accept a pixel size of zero.
        QFont schrift = berichtsschrift(t.schriftgroesse, t.fett);
        // Point sizes refer to 72 dpi; the painter's device may differ from
        // the one the font was made for.
        schrift.setPixelSize(
            std::max(1, static_cast<int>(std::lround(t.schriftgroesse / 72.0 * dpi))));
        maler.setFont(schrift);
        maler.drawText(r(t.rechteck),
                       static_cast<int>(qtAusrichtung(t.ausrichtung) | Qt::TextSingleLine), t.text);
    }
    maler.restore();
}

void seitenMalen(const Berichtsdokument& dokument, QPainter& maler, QPagedPaintDevice& geraet) {
    // The horizontal resolution scales both axes.
    const double dpi = geraet.logicalDpiX();
    for (size_t i = 0; i < dokument.seiten.size(); ++i) {
        // The active painter already stands on the first page, so a new one is started only from
        // the second on.
        if (i > 0)
            geraet.newPage();
        seiteMalen(dokument.seiten[i], maler, dpi);
    }
}

QString dokumentAlsText(const Berichtsdokument& dokument) {
    QString out;
    for (size_t n = 0; n < dokument.seiten.size(); ++n) {
        out += QStringLiteral("=== Seite %1 ===\n").arg(n + 1);
        const auto texte = leseordnung(dokument.seiten[n]);
        double zeileY = -1000;
        QString zeile;
        for (const Textlauf* t : texte) {
            // Must round exactly as leseordnung does, or runs sorted into one line would be split
            // here.
            const double y = std::round(t->rechteck.top() * 10);
            // A null zeile means that no line has been started; an empty but non-null run does
            // start one. Two runs "A" and "B" at the same height become "A | B".
            if (y != zeileY && !zeile.isNull()) {
                out += zeile + QLatin1Char('\n');
                zeile = QString();
            }
            if (zeile.isNull())
                zeile = t->text;
            else
                zeile += QStringLiteral(" | ") + t->text;
            zeileY = y;
        }
        // The last line of a page has no following run to flush it.
        if (!zeile.isNull())
            out += zeile + QLatin1Char('\n');
        // Pictures follow the page's text wherever they stand, by file name alone, so the output
        // does not depend on their folder.
        for (const Bild& b : dokument.seiten[n].bilder)
            out += QStringLiteral("[Grafik %1]\n").arg(QFileInfo(b.pfad).fileName());
    }
    return out;
}

QString dokumentAlsHtml(const Berichtsdokument& dokument) {
    // QString::number writes a decimal point in any locale, as CSS needs: 12.34 gives "12.3mm".
    auto mm = [](double v) { return QString::number(v, 'f', 1) + QStringLiteral("mm"); };
    QString h = QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                               "<title>%1</title></head>\n<body>\n")
                    .arg(dokument.titel.toHtmlEscaped());
    for (size_t n = 0; n < dokument.seiten.size(); ++n) {
        h += QStringLiteral("<div class=\"seite\" style=\"position:relative;width:%1;height:%2;"
                            "border:1px solid #999;margin:8px\">\n")
                 .arg(mm(dokument.seitengroesse.width()), mm(dokument.seitengroesse.height()));
        for (const Textlauf* t : leseordnung(dokument.seiten[n])) {
            const char* ausrichtung = t->ausrichtung == Ausrichtung::Rechts  ? "right"
                                      : t->ausrichtung == Ausrichtung::Mitte ? "center"
                                                                             : "left";
            // All values go into one arg() call, which replaces in a single pass, so a "%1" inside
            // the report's text stays as it is.
            h += QStringLiteral("<div style=\"position:absolute;left:%1;top:%2;width:%3;"
                                "text-align:%4;font-size:%5pt%6\">%7</div>\n")
                     .arg(mm(t->rechteck.left()), mm(t->rechteck.top()), mm(t->rechteck.width()),
                          QLatin1String(ausrichtung), QString::number(t->schriftgroesse),
                          t->fett ? QStringLiteral(";font-weight:bold") : QString(),
                          t->text.toHtmlEscaped());
        }
        // With only the width set, the browser derives the height from the picture's proportions.
        for (const Bild& b : dokument.seiten[n].bilder)
            h += QStringLiteral("<img style=\"position:absolute;left:%1;top:%2;width:%3\" "
                                "alt=\"Grafik\" src=\"%4\">\n")
                     .arg(mm(b.rechteck.left()), mm(b.rechteck.top()), mm(b.rechteck.width()),
                          QFileInfo(b.pfad).fileName().toHtmlEscaped());
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return h;
}

bool berichtSchreiben(const Berichtsprojekt& projekt, Berichtsdatenquelle& daten,
                      const Berichtsvariablen& variablen, const QString& berichtstitel,
                      const QDate& heute, const QString& datei, QString* fehler, int* seitenzahl) {
    // The target gets its name only when the whole PDF is written; each
    // page is drawn as soon as it is laid out.
    Zieldatei ziel(datei);
    if (!ziel.oeffnen()) {
        if (fehler)
            *fehler = ziel.fehlertext();
        return false;
    }
    {
        QPdfWriter pdf(&ziel);
        pdfEinrichten(pdf, berichtstitel, seitengroesseMm(projekt));
        QPainter maler;
        if (!pdfMalen(maler, pdf, ziel, datei, fehler))
            return false;
        const double dpi = pdf.logicalDpiX();
        // The callback gets no page index, so this flag does what i > 0 does in seitenMalen.
        bool erste = true;
        const int seiten = berichtSeitenweiseSetzen(projekt, daten, variablen, berichtstitel, heute,
                                                    [&](const Dokumentseite& s) {
                                                        if (!erste)
                                                            pdf.newPage();
                                                        erste = false;
                                                        seiteMalen(s, maler, dpi);
                                                    });
        maler.end();
        // Set before the target is finished, so a count may be there although the function returns
        // false; after an earlier failure it is untouched.
        if (seitenzahl)
            *seitenzahl = seiten;
    }
    if (!ziel.fertigstellen()) {
        if (fehler)
            *fehler = ziel.fehlertext();
        return false;
    }
    return true;
}

std::unique_ptr<Berichtsrenderer> rendererErzeugen(Berichtsformat format) {
    switch (format) {
    case Berichtsformat::Pdf:
        return std::make_unique<PdfRenderer>();
    case Berichtsformat::Html:
        return std::make_unique<TextRenderer>(true);
    case Berichtsformat::Text:
        return std::make_unique<TextRenderer>(false);
    }
    // Reached only by a value outside the enum; the caller then gets no renderer.
    return nullptr;
}
