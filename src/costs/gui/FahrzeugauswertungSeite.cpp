/*
 * Shows the costs, key figures and two charts of the vehicle that is current in ZQueryStammdaten.
 * The constructor builds all widgets once and then connects the controls to berechnen(), the
 * single place that refreshes the page. It stores a new result in auswertung_ and either fills the
 * widgets from it through anzeigen() and the two drawing methods, or empties them through
 * leeren(). Printing does not use that stored result: berichtDrucken() evaluates again with the
 * current settings and hands the result to the report.
 */
#include "costs/gui/FahrzeugauswertungSeite.h"

#include "base/Format.h"
#include "base/Logging.h"
#include "reports/Berichtstexte.h"
#include "reports/gui/Berichtsaufruf.h"
#include "ui/Bedienelemente.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

const QColor kAqua(0, 255, 255);
const QColor kRot(255, 0, 0);

// The minimum width fits seven digits before the comma and two after it, so the columns do not
// jump when values change or are cleared. The object name matters beyond styling: leeren() finds
// the value labels by its prefix.
QLabel* wertLabel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000000,00")) + 8);
    return l;
}

// Aqua stands for a value other than zero, red for zero. A label does not paint its Window colour
// by itself, hence the auto-fill.
void faerben(QLabel* l, bool nichtNull) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, nichtNull ? kAqua : kRot);
    l->setPalette(p);
    l->setAutoFillBackground(true);
}
} // namespace

FahrzeugauswertungSeite::FahrzeugauswertungSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetMainAuswertung"),
                   &Arbeitsplatzrechte::VarKostenSehen, parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    ueberschrift_ = fetteBeschriftung(QString(), this);
    ueberschrift_->setObjectName(QStringLiteral("LblFahrzeugauswertungTop"));
    v->addWidget(ueberschrift_);

    // The period and the print menu.
    auto* kopf = new QHBoxLayout;
    auto* zeitraum = new QGroupBox(QStringLiteral("Auswertungszeitraum"), this);
    zeitraum->setObjectName(QStringLiteral("RadioGrpFahrzeugauswertungAuswertungszeitraum"));
    auto* zh = new QHBoxLayout(zeitraum);
    zeitraumGruppe_ = new QButtonGroup(this);
    // The ids 0 and 1 are what zeitraum() and berechnen() test: 1 means month mode, anything else
    // the whole year.
    for (const auto& [id, text] : {std::pair{0, "Jahr"}, std::pair{1, "Monat"}}) {
        auto* r = new QRadioButton(QLatin1String(text), zeitraum);
        r->setObjectName(QStringLiteral("RadioBtnFahrzeugauswertung%1").arg(QLatin1String(text)));
        zeitraumGruppe_->addButton(r, id);
        zh->addWidget(r);
    }
    zeitraumGruppe_->button(0)->setChecked(true);
    kopf->addWidget(zeitraum);
    jahr_ = new QComboBox(this);
    jahr_->setObjectName(QStringLiteral("CmbBoxFahrzeugauswertungJahr"));
    for (int j = 2000; j <= 2030; ++j)
        jahr_->addItem(QString::number(j));
    monat_ = new QComboBox(this);
    monat_->setObjectName(QStringLiteral("CmbBoxFahrzeugauswertungMonat"));
    // The months are added from January on, so the box index is the month minus one; the
    // preselection below and zeitraum() both count on it.
    for (int m = 1; m <= 12; ++m)
        monat_->addItem(Monatsname(m));
    const QDate heute = QDate::currentDate();
    jahr_->setCurrentIndex(jahr_->findText(QString::number(heute.year())));
    monat_->setCurrentIndex(heute.month() - 1);
    // Matches the year mode checked above; berechnen() sets the state again on each run.
    monat_->setEnabled(false);
    kopf->addWidget(beschriftung(QStringLiteral("Jahr:"), {}, this));
    kopf->addWidget(jahr_);
    kopf->addWidget(beschriftung(QStringLiteral("Monat:"), {}, this));
    kopf->addWidget(monat_);
    kopf->addStretch(1);
    auto* drucken = new QToolButton(this);
    drucken->setObjectName(QStringLiteral("ToolBtnFahrzeugauswertungDrucken"));
    drucken->setText(QStringLiteral("Drucken"));
    drucken->setPopupMode(QToolButton::InstantPopup);
    auto* menue = new QMenu(drucken);
    menue->setObjectName(QStringLiteral("PopupMenuFahrzeugauswertungDrucken"));
    // The numbers are the report numbers that berichtDrucken() looks up with berichtsart().
    const std::pair<const char*, int> eintraege[] = {
        {"Kostenauswertung", 7}, {"Grafik/Kostenanteile", 8}, {"Grafik/Kostenverlauf", 9}};
    // The number is copied into the lambda because the array is gone by the time an entry is
    // chosen.
    for (const auto& [text, art] : eintraege)
        connect(menue->addAction(QLatin1String(text)), &QAction::triggered, this,
                [this, art = art] { berichtDrucken(art); });
    menue->addSeparator();
    // Nothing is connected to this entry; choosing it just closes the menu.
    menue->addAction(QStringLiteral("Abbrechen"));
    drucken->setMenu(menue);
    kopf->addWidget(drucken, 0, Qt::AlignBottom);
    v->addLayout(kopf);

    auto* mitte = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(kostentabelleAufbauen());
    links->addWidget(kennzahlenAufbauen());
    links->addStretch(1);
    mitte->addLayout(links);
    mitte->addWidget(grafikenAufbauen(), 1);
    v->addLayout(mitte, 1);

    // The connections come last for two reasons. Setting the current index of the boxes above
    // emits currentIndexChanged, which would start an evaluation before the labels and charts
    // exist, and wertGruppe_ is created only in grafikenAufbauen(). The button groups use
    // idClicked, which reacts to the user and not to setChecked().
    connect(zeitraumGruppe_, &QButtonGroup::idClicked, this, [this] { berechnen(); });
    connect(monat_, &QComboBox::currentIndexChanged, this, [this] { berechnen(); });
    connect(jahr_, &QComboBox::currentIndexChanged, this, [this] { berechnen(); });
    connect(wertGruppe_, &QButtonGroup::idClicked, this, [this] { berechnen(); });
    // A new vehicle while the page is shown is evaluated at once.
    connect(&dienste_.dm.ZQueryStammdaten, &Dataset::aktuelleZeileGewechselt, this, [this] {
        // While the page is hidden a change of vehicle costs no evaluation; showEvent() catches
        // up.
        if (isVisible())
            berechnen();
    });
}

// Grid row 0 holds the headings, row k the cost type k and row 21 the sums, while the label arrays
// start at 0. Type 4 is therefore in grid row 4 and at array index 3.
QWidget* FahrzeugauswertungSeite::kostentabelleAufbauen() {
    auto* rahmen = new QGroupBox(QStringLiteral("Variable Kosten"), this);
    auto* g = new QGridLayout(rahmen);
    g->setVerticalSpacing(1);
    g->addWidget(fetteBeschriftung(QStringLiteral("Kostenart"), rahmen), 0, 0);
    g->addWidget(fetteBeschriftung(QStringLiteral("Ausw.zeitraum"), rahmen), 0, 1, Qt::AlignRight);
    g->addWidget(fetteBeschriftung(QStringLiteral("Gesamte Zeit"), rahmen), 0, 2, Qt::AlignRight);
    for (int k = 1; k <= kAnzahlKostenarten; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        namen_[i] = new QLabel(rahmen);
        // This name has neither of the prefixes leeren() looks for, so the type names keep their
        // text when the values are cleared.
        namen_[i]->setObjectName(QStringLiteral("LblKosten%1").arg(k));
        zeitraumWerte_[i] = wertLabel(QStringLiteral("LblKostenZeitraum%1").arg(k), rahmen);
        gesamtWerte_[i] = wertLabel(QStringLiteral("LblKostenGesamt%1").arg(k), rahmen);
        g->addWidget(namen_[i], k, 0);
        g->addWidget(zeitraumWerte_[i], k, 1);
        g->addWidget(gesamtWerte_[i], k, 2);
    }
    g->addWidget(fetteBeschriftung(QStringLiteral("Summe:"), rahmen), kAnzahlKostenarten + 1, 0);
    summeZeitraum_ = wertLabel(QStringLiteral("LblKostenZeitraumSumme"), rahmen);
    summeGesamt_ = wertLabel(QStringLiteral("LblKostenGesamtSumme"), rahmen);
    g->addWidget(summeZeitraum_, kAnzahlKostenarten + 1, 1);
    g->addWidget(summeGesamt_, kAnzahlKostenarten + 1, 2);
    return rahmen;
}

QWidget* FahrzeugauswertungSeite::kennzahlenAufbauen() {
    auto* rahmen = new QGroupBox(QStringLiteral("Auswertungszeitraum"), this);
    auto* g = new QGridLayout(rahmen);
    g->setVerticalSpacing(1);
    // Each entry carries the address of the member pointer that the loop below fills, so a new
    // figure needs only a line here and its text in anzeigen(). The column is that of the caption;
    // the value goes one to the right, which makes two pairs side by side in columns 0/1 and 2/3.
    const struct {
        const char* text;
        const char* name;
        QLabel** ziel;
        int zeile, spalte;
    } felder[] = {
        {"Fixkosten", "LblFahrzeugauswertungFixkosten", &fixkosten_, 0, 0},
        {"Var.Kosten", "LblFahrzeugauswertungVarkosten", &varkosten_, 1, 0},
        {"Summe Kosten", "LblFahrzeugauswertungSummeKosten", &summeKosten_, 2, 0},
        {"Kosten Pro Km.", "LblFahrzeugauswertungKostenProKm", &kostenProKm_, 3, 0},
        {"Gef. Kilometer", "LblFahrzeugauswertungKilometer", &kilometer_, 4, 0},
        {"Benzin/L.", "LblFahrzeugauswertungBenzin", &benzin_, 0, 2},
        {"Diesel/L.", "LblFahrzeugauswertungDiesel", &diesel_, 1, 2},
        {"Elektro/KWh.", "LblFahrzeugauswertungElektro", &elektro_, 2, 2},
        {"Liter/100 Km", "LblFahrzeugauswertungLiterPro100Km", &literPro100_, 3, 2},
        {"KWh./100 Km", "LblFahrzeugauswertungKwhPro100Km", &kwhPro100_, 4, 2},
    };
    for (const auto& f : felder) {
        g->addWidget(new QLabel(QString::fromUtf8(f.text), rahmen), f.zeile, f.spalte);
        *f.ziel = wertLabel(QLatin1String(f.name), rahmen);
        g->addWidget(*f.ziel, f.zeile, f.spalte + 1);
    }
    // Explains kilometres that an implausible reading turned into 0.
    kmWarnung_ = new QLabel(rahmen);
    // The prefix also makes leeren() clear the warning text along with the figures.
    kmWarnung_->setObjectName(QStringLiteral("LblFahrzeugauswertungKmWarnung"));
    kmWarnung_->setWordWrap(true);
    QPalette rot = kmWarnung_->palette();
    rot.setColor(QPalette::WindowText, QColor(192, 0, 0));
    kmWarnung_->setPalette(rot);
    kmWarnung_->setVisible(false);
    // Row 5 lies below the five rows of figures, and the warning spans both pairs of columns.
    g->addWidget(kmWarnung_, 5, 0, 1, 4);
    g->setColumnMinimumWidth(2, 90);
    return rahmen;
}

QWidget* FahrzeugauswertungSeite::grafikenAufbauen() {
    auto* bereich = new QWidget(this);
    auto* v = new QVBoxLayout(bereich);
    v->setContentsMargins(0, 0, 0, 0);
    // Both pointers are passed by reference because the lambda sets the members of the page. The
    // view takes ownership of the chart, and the view itself belongs to bereich, so neither is
    // deleted by hand.
    auto neuesDiagramm = [bereich](QChart*& chart, QChartView*& ansicht, const char* name) {
        chart = new QChart;
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->legend()->setAlignment(Qt::AlignLeft);
        chart->setMargins(QMargins(2, 2, 2, 2));
        QFont klein = chart->legend()->font();
        klein.setPointSizeF(klein.pointSizeF() * 0.85);
        chart->legend()->setFont(klein);
        QFont titel = chart->titleFont();
        titel.setBold(true);
        chart->setTitleFont(titel);
        ansicht = new QChartView(chart, bereich);
        ansicht->setObjectName(QLatin1String(name));
        ansicht->setRenderHint(QPainter::Antialiasing);
        ansicht->setMinimumHeight(200);
    };
    neuesDiagramm(torte_, torteAnsicht_, "ChartFahrzeugkosten");
    v->addWidget(torteAnsicht_, 1);

    // The value of the bars: two rows of four, so the chart keeps the width.
    wertRahmen_ = new QGroupBox(QStringLiteral("Wert in der Grafik"), bereich);
    wertRahmen_->setObjectName(
        QStringLiteral("RadioGrpFahrzeugauswertungChartFahrzeugkostenentwicklung"));
    auto* wg = new QGridLayout(wertRahmen_);
    wg->setVerticalSpacing(1);
    wg->setContentsMargins(6, 2, 6, 2);
    wertGruppe_ = new QButtonGroup(this);
    // The position of a text is its button id, and grafikWert() casts that id to GrafikWert. The
    // order here and the order of the enum have to change together.
    const char* werte[] = {"Var. Kosten/€", "Reparaturen/€", "Benzin/€",  "Diesel/€",
                           "Elektro/€",     "Benzin/L.",     "Diesel/L.", "Elektro/KWh."};
    for (int i = 0; i < 8; ++i) {
        // The euro sign in these texts needs fromUtf8; QLatin1String would garble it.
        auto* r = new QRadioButton(QString::fromUtf8(werte[i]), wertRahmen_);
        r->setObjectName(QStringLiteral("RadioBtnGrafikWert%1").arg(i));
        wertGruppe_->addButton(r, i);
        // Button 5 goes to row 1, column 1.
        wg->addWidget(r, i / 4, i % 4);
    }
    wertGruppe_->button(0)->setChecked(true);
    v->addWidget(wertRahmen_);
    neuesDiagramm(balken_, balkenAnsicht_, "ChartFahrzeugkostenentwicklung");
    v->addWidget(balkenAnsicht_, 1);
    return bereich;
}

// The month box counts from 0, so April at index 3 becomes month 4. In year mode its selection is
// ignored.
Auswertungszeitraum FahrzeugauswertungSeite::zeitraum() const {
    const int jahr = jahr_->currentText().toInt();
    return zeitraumGruppe_->checkedId() == 1
               ? Auswertungszeitraum::einMonat(jahr, monat_->currentIndex() + 1)
               : Auswertungszeitraum::ganzesJahr(jahr);
}

GrafikWert FahrzeugauswertungSeite::grafikWert() const {
    // checkedId() is -1 when no button is checked; qMax turns that into the first value.
    return static_cast<GrafikWert>(qMax(0, wertGruppe_->checkedId()));
}

// Evaluates each time the page is shown, because changes of the vehicle were skipped while it was
// hidden and the stored costs may have changed since.
void FahrzeugauswertungSeite::showEvent(QShowEvent* e) {
    Fensterseite::showEvent(e);
    berechnen();
}

// Every refresh runs through here. The old result is dropped first, so after a failure or without
// a vehicle the page is emptied and cannot go on showing the figures of the vehicle before.
void FahrzeugauswertungSeite::berechnen() {
    monat_->setEnabled(zeitraumGruppe_->checkedId() == 1);
    auswertung_.reset();
    Dataset& fahrzeuge = dienste_.dm.ZQueryStammdaten;
    // A closed dataset or one without a current row gives an empty plate, which skips the
    // evaluation and leads to leeren().
    const QString kennzeichen = fahrzeuge.istOffen() && fahrzeuge.aktuelleZeile() >= 0
                                    ? fahrzeuge.text(QStringLiteral("KENNZEICHEN"))
                                    : QString();
    if (!kennzeichen.isEmpty()) {
        const Wartecursor warten;
        try {
            auswertung_ = FahrzeugauswertungBerechnen(dienste_.dm.ZConMain(), kennzeichen,
                                                      zeitraum(), grafikWert(), &dienste_.dialoge);
        } catch (const fb::Error& f) {
            // The error goes to the log only; auswertung_ stays empty, so the page is cleared
            // below.
            qCWarning(lcKosten) << "vehicle evaluation:" << f.text();
        }
    }
    if (auswertung_)
        anzeigen();
    else
        leeren();
}

// The labels to clear are chosen by the prefix of their object name. A new value label needs one
// of these prefixes, or it keeps the text of the last vehicle.
void FahrzeugauswertungSeite::leeren() {
    ueberschrift_->clear();
    // findChildren searches all levels, so it also reaches the labels inside the group boxes. The
    // heading shares the last prefix but is left out here, as it has been cleared already.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->objectName().startsWith(QLatin1String("LblKostenZeitraum")) ||
            l->objectName().startsWith(QLatin1String("LblKostenGesamt")) ||
            (l->objectName().startsWith(QLatin1String("LblFahrzeugauswertung")) &&
             l != ueberschrift_))
            l->clear();
    // This also deletes the series, so no pointer to one may be kept from one drawing to the next.
    torte_->removeAllSeries();
    balken_->removeAllSeries();
    torteAnsicht_->setVisible(false);
    balkenAnsicht_->setVisible(false);
    wertRahmen_->setVisible(false);
    kmWarnung_->setVisible(false);
}

// Needs a result in auswertung_, which is dereferenced unchecked; berechnen() calls this only
// after testing it.
void FahrzeugauswertungSeite::anzeigen() {
    const Fahrzeugauswertung& f = *auswertung_;
    ueberschrift_->setText(f.ueberschrift);
    for (int k = 1; k <= kAnzahlKostenarten; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        // Index i is the type minus one in the labels and in the results alike. The sums are taken
        // from the evaluation, not added up from the visible rows.
        const bool benannt = f.kostenarten.benannt(k);
        namen_[i]->setText(f.kostenarten.name(k));
        zeitraumWerte_[i]->setText(benannt ? f.kosten[i].text() : QString());
        gesamtWerte_[i]->setText(benannt ? f.kostenGesamtzeit[i].text() : QString());
        // Rows of cost types without a name take no room.
        for (QLabel* l : {namen_[i], zeitraumWerte_[i], gesamtWerte_[i]})
            l->setVisible(benannt);
    }
    summeZeitraum_->setText(f.varkosten.text());
    summeGesamt_->setText(f.varkostenGesamtzeit.text());
    fixkosten_->setText(f.fixkosten.text());
    varkosten_->setText(f.varkosten.text());
    summeKosten_->setText(f.summe.text());
    kostenProKm_->setText(f.kostenProKm.text());
    kilometer_->setText(QString::number(f.kilometer));
    // Quantities are stored by cost type minus one, so diesel, type 2, is at index 1.
    benzin_->setText(ZahlAlsText(f.menge[kKostenartBenzin - 1], 1, false));
    diesel_->setText(ZahlAlsText(f.menge[kKostenartDiesel - 1], 1, false));
    elektro_->setText(ZahlAlsText(f.menge[kKostenartStrom - 1], 1, false));
    literPro100_->setText(ZahlAlsText(f.literPro100Km, 2, false));
    kwhPro100_->setText(ZahlAlsText(f.kwhPro100Km, 2, false));
    faerben(kilometer_, f.kilometer != 0);
    kmWarnung_->setText(f.kmWarnung);
    kmWarnung_->setToolTip(f.kmWarnung);
    kmWarnung_->setVisible(!f.kmWarnung.isEmpty());
    // Compares the fixed-point value instead of the displayed text, so even one ten-thousandth
    // counts as a cost and colours both labels aqua.
    const bool varkosten = f.varkosten.zehntausendstel() != 0;
    faerben(varkosten_, varkosten);
    faerben(summeZeitraum_, varkosten);

    // Visibility and content are set separately: both charts are redrawn even when hidden, which
    // replaces the series of the previous evaluation.
    torteAnsicht_->setVisible(f.kostenanteileSichtbar);
    kostenanteileZeichnen();
    balkenAnsicht_->setVisible(f.entwicklungSichtbar);
    wertRahmen_->setVisible(f.entwicklungSichtbar);
    kostenverlaufZeichnen();
}

// Builds the pie from scratch on each call. The slices come from kostenanteileGrafik() with label,
// value and colour; the second pass then gives the legend and the slices different texts.
void FahrzeugauswertungSeite::kostenanteileZeichnen() {
    torte_->removeAllSeries();
    const Grafikdaten daten = kostenanteileGrafik(*auswertung_);
    torte_->setTitle(daten.titel);
    auto* reihe = new QPieSeries;
    reihe->setPieSize(0.55); // room for the marks around it
    for (const Grafikwert& w : daten.werte) {
        QPieSlice* s = reihe->append(w.beschriftung, w.wert);
        s->setColor(w.farbe);
    }
    torte_->addSeries(reihe);
    // The legend has markers for a series only once the series is in the chart, so this has to
    // follow addSeries().
    const QList<QLegendMarker*> marken = torte_->legend()->markers(reihe);
    const QList<QPieSlice*> stuecke = reihe->slices();
    for (qsizetype i = 0; i < stuecke.size(); ++i) {
        QPieSlice* s = stuecke[i];
        // The legend lists the values, the marks name the share.
        if (i < marken.size())
            marken[i]->setLabel(ZahlAlsText(s->value(), 2, true) + QLatin1Char(' ') + s->label());
        // Overwrites the label from which the legend entry was made just above, so the legend has
        // to come first or it would show the percentage as well. percentage() is a fraction of the
        // whole: 30 out of 120 gives 0.25, shown as 25 percent.
        s->setLabel(s->label() + QLatin1Char(' ') + ZahlAlsText(s->percentage() * 100.0, 1, false) +
                    QStringLiteral(" %"));
        // Small shares keep their legend entry only: their marks would overlap.
        s->setLabelVisible(s->percentage() >= 0.04);
    }
}

void FahrzeugauswertungSeite::kostenverlaufZeichnen() {
    balken_->removeAllSeries();
    // Removing the series leaves the axes in the chart; without this loop each redraw would add
    // another pair.
    for (QAbstractAxis* a : balken_->axes())
        balken_->removeAxis(a);
    const Grafikdaten daten = kostenverlaufGrafik(*auswertung_);
    balken_->setTitle(daten.titel);
    // One set per year, its value at its own place: each bar has its
    // colour and the legend lists the years with their values.
    auto* reihe = new QStackedBarSeries;
    QStringList jahre;
    double hoechster = 0.0;
    for (const Grafikwert& w : daten.werte)
        jahre << w.beschriftung;
    // From BenzinMenge on, the enum values stand for quantities, which get no euro sign in the
    // legend. This depends on the amounts coming before the quantities in the enum.
    const bool menge = grafikWert() >= GrafikWert::BenzinMenge;
    for (qsizetype i = 0; i < std::ssize(daten.werte); ++i) {
        const Grafikwert& w = daten.werte[static_cast<size_t>(i)];
        auto* satz =
            new QBarSet(w.beschriftung + QStringLiteral(": ") + ZahlAlsText(w.wert, 2, true) +
                        (menge ? QString() : QStringLiteral(" €")));
        // Every set needs a value for each year, as the sets are stacked by position. For the
        // values 10, 20 and 30 the sets are 10/0/0, 0/20/0 and 0/0/30, so each stack is as high as
        // its own year's value.
        for (qsizetype j = 0; j < std::ssize(daten.werte); ++j)
            *satz << (j == i ? w.wert : 0.0);
        satz->setColor(w.farbe);
        satz->setBorderColor(w.farbe);
        reihe->append(satz);
        hoechster = qMax(hoechster, w.wert);
    }
    // Series and axes have to be in the chart before attachAxis() can join them, hence add first
    // and attach after, for both axes.
    balken_->addSeries(reihe);
    auto* x = new QBarCategoryAxis;
    // The category order has to equal the order of daten.werte, since value j of a set is drawn at
    // category j.
    x->append(jahre);
    x->setTitleText(daten.achseX);
    balken_->addAxis(x, Qt::AlignBottom);
    reihe->attachAxis(x);
    auto* y = new QValueAxis;
    // Leaves a tenth of room above the highest bar: 500 gives a range up to 550. Without a value
    // above zero the range is 0 to 1, so that it is never empty.
    y->setRange(0.0, hoechster > 0.0 ? hoechster * 1.1 : 1.0);
    y->setLabelFormat(QStringLiteral("%.0f"));
    // Rounds the range set above to even steps, so it has to come after setRange().
    y->applyNiceNumbers();
    y->setTitleText(daten.legendentitel);
    balken_->addAxis(y, Qt::AlignLeft);
    reihe->attachAxis(y);
}

// Prints one of the three reports from the menu as a preview, for the period and chart value now
// selected. An unknown report number, a missing plate, a failed evaluation or one without a result
// ends it without output.
void FahrzeugauswertungSeite::berichtDrucken(int art) {
    const Berichtsart* bericht = berichtsart(art);
    Dataset& fahrzeuge = dienste_.dm.ZQueryStammdaten;
    const QString kennzeichen =
        fahrzeuge.istOffen() ? fahrzeuge.text(QStringLiteral("KENNZEICHEN")) : QString();
    if (!bericht || kennzeichen.isEmpty())
        return;
    const Wartecursor warten;
    std::optional<Fahrzeugauswertung> auswertung;
    try {
        // The result stays local, so the page keeps its own auswertung_. The dialogue service that
        // berechnen() passes is left out here.
        auswertung = FahrzeugauswertungBerechnen(dienste_.dm.ZConMain(), kennzeichen, zeitraum(),
                                                 grafikWert());
    } catch (const fb::Error& f) {
        qCWarning(lcKosten) << "vehicle evaluation for the report:" << f.text();
        return;
    }
    if (!auswertung)
        return;
    Berichtsauswahl auswahl = berichtsauswahl(dienste_);
    auswahl.kennzeichen = kennzeichen;
    // Points to the local result, so the selection must not be used after this method has
    // returned.
    auswahl.fahrzeugauswertung = &*auswertung;
    // The row is read when the report calls this, not now; the dataset belongs to the data module
    // and is only referred to.
    auswahl.aktuellesFahrzeug = [&fahrzeuge] { return datensatzzeile(fahrzeuge); };
    // The chart reports print the picture of the page's chart, made from
    // the same evaluation.
    berichtAusgeben(dienste_, art, Berichtsziel::Vorschau, auswahl,
                    Berichtsfehlerbehandlung::Protokollieren);
}
