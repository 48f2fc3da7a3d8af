// The fleet cost window's bar chart: one bar per vehicle of the work table
// for the grid's column the user entered last, a part of them in view at a
// time, each with its share of the whole fleet.

#include "costs/gui/FuhrparkKostenFormular.h"

#include "base/Format.h"
#include "base/Logging.h"
#include "data/DataModuleFuhrpark.h"
#include "reports/Berichtstexte.h"
#include "ui/DBWidgets.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <utility>

namespace {

// Room per bar in the chart: more vehicles than fit are reached by the
// scroll bar below it, so the plates stay readable with any fleet.
constexpr int kPixelProBalken = 34;
// Bars half as wide as their place: thin enough to keep the plates
// apart, wide enough to see the colours.
constexpr double kBalkenbreite = 0.5;

// The chart's colours, one per bar, repeating.
QColor balkenfarbe(int i) {
    static const QColor farben[] = {{255, 0, 0},   {0, 128, 0},     {255, 255, 0}, {0, 0, 255},
                                    {255, 0, 255}, {0, 255, 255},   {128, 0, 0},   {0, 0, 128},
                                    {128, 128, 0}, {128, 0, 128},   {0, 128, 128}, {255, 128, 0},
                                    {0, 255, 0},   {160, 160, 164}, {128, 64, 0}};
    return farben[i % static_cast<int>(std::size(farben))];
}

// A column title without the grid's sort marker.
QString ohneMarke(const QString& titel) {
    return titel.startsWith(QStringLiteral("▲ ")) || titel.startsWith(QStringLiteral("▼ "))
               ? titel.mid(2)
               : titel;
}

} // namespace

QWidget* TFuhrparkKostenFormular::grafikAufbauen() {
    grafikpanel_ = new QWidget;
    grafikpanel_->setObjectName(QStringLiteral("PanFuhrparkkostenGrafik"));
    auto* v = new QVBoxLayout(grafikpanel_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setTitle(grafiktitel_);
    chart_->setAnimationOptions(QChart::NoAnimation);
    achseX_ = new QBarCategoryAxis(chart_);
    achseX_->setTitleText(QStringLiteral("Kennzeichen"));
    achseX_->setLabelsAngle(-90);
    achseY_ = new QValueAxis(chart_);
    achseY_->setTitleText(achsentitelY_);
    achseY_->setLabelFormat(QStringLiteral("%.0f"));
    chart_->addAxis(achseX_, Qt::AlignBottom);
    chart_->addAxis(achseY_, Qt::AlignLeft);
    chartView_ = new QChartView(chart_, grafikpanel_);
    chartView_->setObjectName(QStringLiteral("DBChartFuhrparkkosten"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    connect(chart_, &QChart::plotAreaChanged, this, [this] { markenSetzen(); });
    v->addWidget(chartView_, 1);
    grafikRollbalken_ = new QScrollBar(Qt::Horizontal, grafikpanel_);
    grafikRollbalken_->setObjectName(QStringLiteral("ScrollBarFuhrparkkostenGrafik"));
    grafikRollbalken_->setVisible(false);
    connect(grafikRollbalken_, &QScrollBar::valueChanged, this,
            [this] { grafikAusschnittZeigen(); });
    v->addWidget(grafikRollbalken_);
    // How many bars the chart leaves out for want of room.
    grafikHinweis_ = new QLabel(grafikpanel_);
    grafikHinweis_->setObjectName(QStringLiteral("LblFuhrparkkostenGrafikAusschnitt"));
    grafikHinweis_->setVisible(false);
    v->addWidget(grafikHinweis_);
    return grafikpanel_;
}

void TFuhrparkKostenFormular::spalteBetreten(int spalte) {
    const QString name = grid_->feldInSpalte(spalte);
    const Feld* f = ds_.feld(name);
    if (!f || !f->istZahl())
        return;
    grafikfeld_ = name;
    grafiktitel_ = ohneMarke(f->anzeigename);
    achsentitelY_.clear();
    grafikNeuAufbauen();
}

void TFuhrparkKostenFormular::grafikNeuAufbauen() {
    balken_.clear();
    balkensumme_ = 0.0;
    chart_->setTitle(grafiktitel_);
    achseY_->setTitleText(achsentitelY_);
    if (ds_.istOffen() && ds_.feld(grafikfeld_)) {
        try {
            ds_.allesHolen();
            const int feld = ds_.feldIndex(grafikfeld_);
            const int xindex = ds_.feldIndex(QStringLiteral("XINDEX"));
            const int kz = ds_.feldIndex(QStringLiteral("KENNZEICHEN"));
            std::vector<std::pair<int, Balken>> zeilen;
            for (int z = 0; z < ds_.geholteZeilen(); ++z) {
                const fb::Value w = ds_.wertIn(z, feld);
                const double wert = w.isNull() ? 0.0 : w.toDouble();
                zeilen.push_back(
                    {ds_.wertIn(z, xindex).toInt(), {ds_.wertIn(z, kz).toString(), wert}});
            }
            // Bars by running number, the last computed first.
            std::stable_sort(zeilen.begin(), zeilen.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (auto& [x, b] : zeilen) {
                balkensumme_ += b.wert;
                balken_.push_back(std::move(b));
            }
        } catch (const fb::Error& f) {
            qCWarning(lcKosten) << "chart not filled:" << f.text();
        }
    }
    double maximum = 0.0;
    for (const Balken& b : balken_)
        maximum = std::max(maximum, b.wert);
    // One scale for the whole fleet, whichever bars are in view.
    achseY_->setRange(0.0, maximum > 0.0 ? maximum * 1.1 : 1.0);
    achseY_->applyNiceNumbers();
    grafikAusschnittZeigen();
}

void TFuhrparkKostenFormular::grafikAusschnittZeigen() {
    if (!chart_)
        return;
    const int breite = std::max(1, chartView_->width() - 120);
    const int platz = std::max(1, breite / kPixelProBalken);
    const int anzahl = static_cast<int>(balken_.size());
    grafikRollbalken_->setVisible(anzahl > platz);
    grafikRollbalken_->setRange(0, std::max(0, anzahl - platz));
    grafikRollbalken_->setPageStep(platz);
    const int erster = std::clamp(grafikRollbalken_->value(), 0, std::max(0, anzahl - platz));
    const int letzter = std::min(anzahl, erster + platz);
    // Every bar in view has its label and mark; the others are named.
    grafikHinweis_->setVisible(anzahl > platz);
    if (anzahl > platz)
        grafikHinweis_->setText(
            QStringLiteral("Balken %1–%2 von %3 im Bild; %4 weitere mit dem Rollbalken")
                .arg(erster + 1)
                .arg(letzter)
                .arg(anzahl)
                .arg(anzahl - (letzter - erster)));

    chart_->removeAllSeries();
    achseX_->clear();
    auto* reihe = new QStackedBarSeries;
    reihe->setBarWidth(kBalkenbreite);
    QStringList kategorien;
    for (int i = erster; i < letzter; ++i) {
        QString kat = balken_[static_cast<size_t>(i)].kennzeichen;
        while (kategorien.contains(kat))
            kat += QLatin1Char(' ');
        kategorien << kat;
    }
    // One set per bar, each with its value at its own place: one colour
    // per bar.
    const int n = letzter - erster;
    for (int j = 0; j < n; ++j) {
        auto* satz = new QBarSet(kategorien[j]);
        satz->setColor(balkenfarbe(erster + j));
        satz->setBorderColor(Qt::black);
        for (int i = 0; i < n; ++i)
            satz->append(i == j ? balken_[static_cast<size_t>(erster + j)].wert : 0.0);
        reihe->append(satz);
    }
    chart_->addSeries(reihe);
    achseX_->append(kategorien);
    reihe->attachAxis(achseX_);
    reihe->attachAxis(achseY_);
    markenSetzen();
}

void TFuhrparkKostenFormular::markenSetzen() {
    qDeleteAll(marken_);
    marken_.clear();
    const QList<QAbstractSeries*> reihen = chart_->series();
    if (reihen.isEmpty() || balken_.empty())
        return;
    QAbstractSeries* reihe = reihen.first();
    const int erster = grafikRollbalken_->isVisible() ? grafikRollbalken_->value() : 0;
    const QRectF flaeche = chart_->plotArea();
    const auto* bar = qobject_cast<QStackedBarSeries*>(reihe);
    const int n = bar ? static_cast<int>(bar->count()) : 0;
    for (int j = 0; j < n; ++j) {
        const Balken& b = balken_[static_cast<size_t>(erster + j)];
        const double anteil = balkensumme_ != 0.0 ? b.wert / balkensumme_ * 100.0 : 0.0;
        auto* marke = new QGraphicsSimpleTextItem(
            b.kennzeichen + QStringLiteral(" ") +
                ZahlAlsText(anteil, anteil < 10.0 ? 1 : 0, false) + QStringLiteral(" %"),
            chart_);
        QFont schrift = marke->font();
        schrift.setPointSizeF(schrift.pointSizeF() * 0.85);
        marke->setFont(schrift);
        marke->setRotation(-90);
        const QPointF oben = chart_->mapToPosition(QPointF(j, std::max(0.0, b.wert)), reihe);
        const qreal laenge = marke->boundingRect().width();
        const qreal hoehe = marke->boundingRect().height();
        // Above the bar where there is room, else hanging down from its top.
        qreal y = oben.y() - 4;
        if (y - laenge < flaeche.top())
            y = std::min(flaeche.bottom() - 2, oben.y() + laenge + 4);
        marke->setPos(oben.x() - hoehe / 2, y);
        marke->setZValue(10);
        marken_.append(marke);
    }
}

Grafikdaten TFuhrparkKostenFormular::grafikdaten() const {
    Grafikdaten g = ergebnis_ ? fuhrparkGrafik(*ergebnis_) : Grafikdaten{};
    g.art = Grafikdaten::Art::Balken;
    g.titel = grafiktitel_;
    g.achseX = QStringLiteral("Kennzeichen");
    g.achseY = achsentitelY_;
    g.prozentZeigen = true;
    g.werte.clear();
    for (int i = 0; i < static_cast<int>(balken_.size()); ++i)
        g.werte.push_back({balken_[static_cast<size_t>(i)].kennzeichen,
                           balken_[static_cast<size_t>(i)].wert, balkenfarbe(i)});
    return g;
}
