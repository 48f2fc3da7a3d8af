/*
 * Shows the bookings in ZQueryDisposition twice, as bars in a one-row chart and as a grid below
 * it, and starts the booking commands. The dataset is the shared state: its signals redraw the
 * chart and switch the buttons, and a click on a bar moves its current row, which the grid and the
 * commands follow. Redraws are either collected through chartPlanen or done at once through
 * chartAktualisieren. The length of the charted period lives in the data of the command object,
 * not in the page.
 */
#include "disposition/gui/DispositionSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Feldpositionen.h"
#include "common/Systemtexte.h"
#include "data/Regelhilfen.h"
#include "disposition/Buchungen.h"
#include "disposition/Dispositionsdaten.h"
#include "disposition/gui/Buchungsbefehle.h"
#include "disposition/gui/GanttDiagramm.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key of the grid layout. Registering, saving and unregistering must use the same text.
const QString kLayout = QStringLiteral("Dispo");

// Booking values of row zeile of the list.
struct Listenbuchung {
    QString kennzeichen;
    QDateTime von, bis;
    QString besitzer;
};

} // namespace

// Builds the page and connects it to the dataset. The calls at the end are needed because the
// dataset may already be open, and then no signal comes to set up columns, chart and buttons.
DispositionSeite::DispositionSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetMainDisposition"),
                   &Arbeitsplatzrechte::DispoSehen, parent),
      befehle_(Buchungsbefehle::von(dienste)) {
    Dataset& ds = dienste_.dm.ZQueryDisposition;
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(fetteBeschriftung(QStringLiteral("Disposition"), this));

    auto* leiste = new QHBoxLayout;
    auto knopf = [&](const char* name, const char* text, const char* hinweis) {
        QToolButton* k = werkzeugknopf(QLatin1String(name), QString::fromUtf8(text),
                                       QString::fromUtf8(hinweis), this);
        leiste->addWidget(k);
        return k;
    };
    neu_ = knopf("SpeedBtnDispoNeu", "&Neu", "Neue Disposition für dieses Fahrzeug");
    aendern_ = knopf("SpeedBtnDispoAendern", "Ä&ndern", "Markierte Disposition ändern");
    loeschen_ = knopf("SpeedBtnDispoLoeschen", "&Löschen", "Markierte Disposition löschen");
    kopieren_ = knopf("SpeedBtnDispoKopieren", "&Kopieren", "Markierte Disposition kopieren");
    auto* minus = knopf("SpeedBtnDispoZeiraumMinus", "Zeitraum -", "Zeitraum der Grafik verkürzen");
    auto* plus = knopf("SpeedBtnDispoZeitraumPlus", "Zeitraum +", "Zeitraum der Grafik verlängern");
    freie_ = knopf("SpeedBtnDispoFreieFahrzeuge", "Fuhrpk. - &Freie Fahrzg.",
                   "Freie Poolfahrzeuge eines Zeitraums");
    sync_ = knopf("SpeedBtnDispoFPSync", "Fuhrpk.- D&isposition",
                  "Fuhrpark-Disposition mit diesem Fahrzeug öffnen");
    leiste->addStretch(1);
    spalte->addLayout(leiste);
    // The four booking buttons go through befehl, which brings the buttons up to date after the
    // command.
    connect(neu_, &QToolButton::clicked, this, [this] { befehl(&Buchungsbefehle::hauptNeu); });
    connect(aendern_, &QToolButton::clicked, this,
            [this] { befehl(&Buchungsbefehle::hauptAendern); });
    connect(loeschen_, &QToolButton::clicked, this,
            [this] { befehl(&Buchungsbefehle::hauptLoeschen); });
    connect(kopieren_, &QToolButton::clicked, this,
            [this] { befehl(&Buchungsbefehle::hauptKopieren); });
    connect(minus, &QToolButton::clicked, this, &DispositionSeite::zeitraumMinus);
    connect(plus, &QToolButton::clicked, this, &DispositionSeite::zeitraumPlus);
    connect(freie_, &QToolButton::clicked, this, &DispositionSeite::freieFahrzeugeGewuenscht);
    connect(sync_, &QToolButton::clicked, this, &DispositionSeite::dispositionsfensterGewuenscht);

    auto* teiler = new QSplitter(Qt::Vertical, this);
    teiler->setObjectName(QStringLiteral("SplitterDisposition"));
    chart_ = new GanttDiagramm(teiler);
    chart_->setObjectName(QStringLiteral("DBChartDisposition"));
    // chartAktualisieren puts all bars into row 0, so one visible row is enough and a row label
    // isn't needed.
    chart_->setZeilenbeschriftung(false);
    chart_->setNurWaagerecht(true);
    chart_->setSichtbareZeilen(1);
    chart_->setMinimumHeight(170);
    grid_ = new DBGrid(teiler);
    grid_->setObjectName(QStringLiteral("DBGridDisposition"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setDialogdienst(&dienste_.dialoge);
    grid_->binden(&ds);
    teiler->addWidget(chart_);
    teiler->addWidget(grid_);
    teiler->setStretchFactor(0, 1);
    teiler->setStretchFactor(1, 1);
    spalte->addWidget(teiler, 1);

    connect(chart_, &GanttDiagramm::balkenGeklickt, this, &DispositionSeite::balkenGeklickt);
    connect(chart_, &GanttDiagramm::doppelgeklickt, chart_, &GanttDiagramm::unzoom);
    // The question is asked only if saving is on offer at all. Its answer is an argument and is
    // therefore known before the function starts.
    connect(grid_, &DBGrid::rechtsklick, this, [this] {
        if (FeldpositionenSpeichernAnbieten(dienste_.layouts))
            FeldpositionenBeiRechtsklick(dienste_.layouts, kLayout,
                                         dienste_.dialoge.frage(Meldung(4)), dienste_.dialoge);
    });
    dienste_.layouts.registrieren(kLayout, &ds, grid_);

    // The chart follows the list: another vehicle, a refresh, a delete.
    for (auto signal : {&Dataset::geoeffnet, &Dataset::geschlossen, &Dataset::neuGeladen})
        connect(&ds, signal, this, &DispositionSeite::chartPlanen);
    connect(&ds, &Dataset::zeilenAngefuegt, this, &DispositionSeite::chartPlanen);
    // A deleted booking leaves the chart at once, as does a command's re-read.
    connect(&ds, &Dataset::zeileEntfernt, this, &DispositionSeite::chartAktualisieren);
    connect(&befehle_, &Buchungsbefehle::hauptlisteNeuGelesen, this,
            &DispositionSeite::chartAktualisieren);
    connect(&ds, &Dataset::zeileEingefuegt, this, &DispositionSeite::chartPlanen);
    connect(&ds, &Dataset::zeileGeaendert, this, &DispositionSeite::chartPlanen);
    connect(&ds, &Dataset::geoeffnet, this, &DispositionSeite::spaltenEinrichten);
    // The buttons follow the current booking, whoever moves the list.
    connect(&ds, &Dataset::aktuelleZeileGewechselt, this, &DispositionSeite::knoepfeNachListe);

    // The columns come first; they do nothing while the dataset is closed. Then follow the time
    // axis, the bars and the button states.
    spaltenEinrichten();
    DispoZeitraumEinstellen(jetzt(), zeitraumTage());
    chartAktualisieren();
    knoepfeNachListe();
}

DispositionSeite::~DispositionSeite() {
    // The layout service was given the dataset and the grid. The grid is destroyed with the child
    // widgets after this body, so the registration has to end here, while the grid still exists.
    dienste_.layouts.abmelden(kLayout);
}

// Sets titles, formats and visibility of the columns. It runs again at each opening of the dataset
// and does nothing while the dataset is closed.
void DispositionSeite::spaltenEinrichten() {
    Dataset& ds = dienste_.dm.ZQueryDisposition;
    if (!ds.istOffen())
        return;
    // Starts empty: if no names can be read, the loop over them has nothing to do and the preset
    // titles remain.
    QStringList freifelder;
    ohneFehler(lcDisposition(), [&] {
        freifelder = NummerierteSystemtexte(dienste_.dm.ZConMain(),
                                            QStringLiteral("NAME_DISPO_FREIFELD"), 3);
    });
    const std::pair<const char*, const char*> titel[] = {
        {"DATUM_VON", "Datum/Von"},        {"DATUM_BIS", "Datum/Bis"},
        {"UHRZEIT_VON", "Uhrzeit/Von"},    {"UHRZEIT_BIS", "Uhrzeit/Bis"},
        {"FAHRER_NUMMER", "Fahrernummer"}, {"FAHRER", "Fahrer"},
        {"BEMERKUNG1", "Bemerkung1"},      {"BEMERKUNG2", "Bemerkung2"},
        {"BEMERKUNG3", "Bemerkung3"},      {"BEMERKUNG4", "Tour"},
        {"BEMERKUNG5", "Kostenstelle"},    {"BESITZER", "Besitzer"}};
    // A column that the query doesn't deliver gives no field and is skipped.
    for (const auto& [spalte, text] : titel)
        if (Feld* f = ds.feld(QLatin1String(spalte)))
            f->anzeigename = QLatin1String(text);
    // Runs after the preset titles so that it can replace them. With the names "Projekt", "" and
    // "", BEMERKUNG1 is shown as "Projekt", while BEMERKUNG2 and BEMERKUNG3 keep their preset
    // titles.
    for (int i = 0; i < freifelder.size(); ++i)
        if (!freifelder[i].trimmed().isEmpty())
            if (Feld* f = ds.feld(QStringLiteral("BEMERKUNG%1").arg(i + 1)))
                f->anzeigename = freifelder[i];
    for (const char* spalte : {"UHRZEIT_VON", "UHRZEIT_BIS"})
        if (Feld* f = ds.feld(QLatin1String(spalte)))
            f->anzeigeformat = QStringLiteral("hh:mm");
    // Hidden but still needed: chartAktualisieren takes the bars from these three columns, and
    // balkenGeklickt compares the plate. They must stay in the query.
    for (const char* spalte : {"KENNZEICHEN", "DATUM_UHRZEIT_VON", "DATUM_UHRZEIT_BIS"})
        if (Feld* f = ds.feld(QLatin1String(spalte)))
            f->sichtbar = false;
    ds.setFeldreihenfolge(ds.feldreihenfolge()); // refresh the grid's columns
}

int DispositionSeite::zeitraumTage() const {
    return befehle_.daten().DispoZeitraumTage;
}

// Changes the time axis and the title only. The bars stay as they are, so no redraw from the list
// is needed.
bool DispositionSeite::DispoZeitraumEinstellen(const QDateTime& beginn, int tage) {
    const DispoZeitraum z = DispoZeitraumBerechnen(beginn, tage);
    chart_->setZeitraum(Zeitstempel(z.minimum), Zeitstempel(z.maximum));
    chart_->setTitel(z.titel);
    return true;
}

void DispositionSeite::zeitraumMinus() {
    // A reference into the data of the command object: the assignment below stores the new length
    // there, and zeitraumTage returns it from then on. The axis starts again from the current time
    // with each click.
    int& tage = befehle_.daten().DispoZeitraumTage;
    tage = DispoZeitraumMinus(tage);
    DispoZeitraumEinstellen(jetzt(), tage);
}

void DispositionSeite::zeitraumPlus() {
    int& tage = befehle_.daten().DispoZeitraumTage;
    tage = DispoZeitraumPlus(tage);
    DispoZeitraumEinstellen(jetzt(), tage);
}

// Collects many signals into one redraw. If a re-read closes the dataset, opens it and reports new
// rows, the first signal sets the timer and the others return at once; the redraw runs when
// control is back in the event loop.
void DispositionSeite::chartPlanen() {
    if (chartGeplant_)
        return;
    chartGeplant_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the redraw, so a signal sent during it can plan another one and no change
        // is lost.
        chartGeplant_ = false;
        chartAktualisieren();
    });
}

// Builds the chart data anew from the list and replaces the old ones as a whole. Row 0 is created
// first, so a closed or empty list still gives a valid chart with one empty row.
void DispositionSeite::chartAktualisieren() {
    Dataset& ds = dienste_.dm.ZQueryDisposition;
    Dispositionsgrafik g;
    g.ZeilenKennzeichen << QString();
    g.ZeilenInfo << QString();
    g.balkenJeZeile.append(QVector<int>());
    ohneFehler(lcDisposition(), [&] {
        if (!ds.istOffen())
            return;
        // The loop counts fetched rows, so the rest must be fetched first; otherwise later
        // bookings would be missing from the chart.
        ds.allesHolen();
        const int kz = ds.feldIndex(QStringLiteral("KENNZEICHEN"));
        const int von = ds.feldIndex(QStringLiteral("DATUM_UHRZEIT_VON"));
        const int bis = ds.feldIndex(QStringLiteral("DATUM_UHRZEIT_BIS"));
        const int besitzer = ds.feldIndex(QStringLiteral("BESITZER"));
        const QString arbeitsplatz = dienste_.werte().Arbeitsplatzname;
        for (int z = 0; z < ds.geholteZeilen(); ++z) {
            GanttBalken b;
            b.zeile = 0;
            b.von = Zeitstempel(ds.wertIn(z, von).toDateTime());
            b.bis = Zeitstempel(ds.wertIn(z, bis).toDateTime());
            b.besitzer = ds.wertIn(z, besitzer).toString();
            b.eigene = b.besitzer == arbeitsplatz;
            // A bar needs both ends. Rows without a valid start or end are left out, so the number
            // of a bar can differ from the number of its row.
            if (!b.von.isValid() || !b.bis.isValid())
                continue;
            g.ZeilenKennzeichen[0] = ds.wertIn(z, kz).toString();
            // The size before the append is the index the new bar will get: 0 for the first, 1 for
            // the second. Swapping this line with the next would make each index one too high.
            g.balkenJeZeile[0].append(static_cast<int>(g.balken.size()));
            g.balken.append(b);
        }
    });
    chart_->setGrafik(std::move(g));
}

// Finds the booking of a bar by its values, because bar and row numbers may differ: if row 1 has
// no valid end, bar 1 belongs to row 2. An index outside the chart is ignored.
void DispositionSeite::balkenGeklickt(int index) {
    const Dispositionsgrafik& g = chart_->grafik();
    if (index < 0 || index >= g.balken.size())
        return;
    const GanttBalken& b = g.balken[index];
    Dataset& ds = dienste_.dm.ZQueryDisposition;
    ohneFehler(lcDisposition(), [&] {
        if (ds.aktuelleZeile() < 0)
            return;
        // The bar carries no plate, so the plate of the current row is used, and without a current
        // row nothing happens.
        const QString kennzeichen = ds.text(QStringLiteral("KENNZEICHEN"));
        const int kz = ds.feldIndex(QStringLiteral("KENNZEICHEN"));
        const int datumVon = ds.feldIndex(QStringLiteral("DATUM_VON"));
        const int datumBis = ds.feldIndex(QStringLiteral("DATUM_BIS"));
        const int zeitVon = ds.feldIndex(QStringLiteral("UHRZEIT_VON"));
        const int zeitBis = ds.feldIndex(QStringLiteral("UHRZEIT_BIS"));
        // Plate, both dates and both times must match. If two bookings agree in all of these, the
        // first one becomes the current row.
        for (int z = 0; z < ds.geholteZeilen(); ++z)
            if (ds.wertIn(z, kz).toString() == kennzeichen &&
                ds.wertIn(z, datumVon).toDate() == b.von.date() &&
                ds.wertIn(z, datumBis).toDate() == b.bis.date() &&
                ds.wertIn(z, zeitVon).toTime() == b.von.time() &&
                ds.wertIn(z, zeitBis).toTime() == b.bis.time()) {
                ds.geheZu(z);
                return;
            }
    });
}

// Three buttons act on an existing booking and switch together; a new booking has its own
// condition.
void DispositionSeite::knoepfeSetzen(bool aendernKopierenLoeschen, bool neu) {
    aendern_->setEnabled(aendernKopierenLoeschen);
    kopieren_->setEnabled(aendernKopierenLoeschen);
    loeschen_->setEnabled(aendernKopierenLoeschen);
    neu_->setEnabled(neu);
}

void DispositionSeite::knoepfeNachListe() {
    // Both start as false, so a closed dataset or one without a current row leaves the buttons
    // disabled.
    bool zeilen = false;
    bool pool = false;
    ohneFehler(lcDisposition(), [&] {
        const Dataset& ds = dienste_.dm.ZQueryDisposition;
        zeilen = ds.istOffen() && ds.aktuelleZeile() >= 0;
        const Dataset& st = dienste_.dm.ZQueryStammdaten;
        // The order of the tests matters: the text is read only when the vehicle list is open and
        // stands on a row.
        pool = st.istOffen() && st.aktuelleZeile() >= 0 &&
               st.text(QStringLiteral("POOLFAHRZEUG")) == QLatin1String("J");
    });
    const bool darf = dienste_.rechte().DispoAendern;
    // A pool vehicle without bookings, with the right to book, gives "Neu" enabled and the other
    // three disabled.
    knoepfeSetzen(darf && zeilen, darf && pool);
    // Opening the disposition window from this page is a booking entry and
    // needs the right to book; the main menu opens it for looking.
    sync_->setEnabled(darf);
}

// The argument isn't used, because knoepfeNachListe asks the services for the rights itself. The
// time axis is set to the current time as well.
void DispositionSeite::rechteAnwenden(const Arbeitsplatzrechte&) {
    DispoZeitraumEinstellen(jetzt(), zeitraumTage());
    knoepfeNachListe();
}

// Takes the command as a member pointer, so the four buttons share one path. The result isn't
// looked at: the buttons are set again whether or not the command changed anything.
void DispositionSeite::befehl(bool (Buchungsbefehle::*b)(QWidget*)) {
    // The command re-reads the list and redraws the chart itself.
    (befehle_.*b)(this);
    knoepfeNachListe();
}
