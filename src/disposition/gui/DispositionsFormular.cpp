/*
 * Runs the disposition window, in which a Gantt chart of the vehicles stands beside a calendar, an
 * info panel and a slider for the number of visible rows. Showing or re-activating the window
 * queues Aktivieren(), which calls Init() to rebuild the chart for the chosen period. Init() may
 * leave a snapshot transaction open in restTransaktion_; the chart's row callback and restLaden()
 * then read the missing bars from it. Clicks in the chart fill the booking structure that the
 * window shares with the booking commands. After a command the chart is built anew, so bar indices
 * hold only until the next Init().
 */
#include "disposition/gui/DispositionsFormular.h"

#include "base/Dialogdienst.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "disposition/Buchungen.h"
#include "disposition/Dispositionsdaten.h"
#include "disposition/gui/Buchungsbefehle.h"
#include "disposition/gui/GanttDiagramm.h"
#include "ui/Bedienelemente.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stands in the title bar until the first Init() replaces it with a title that depends on the
// filter and the free button.
const QString kAnfangstitel =
    QStringLiteral("TEVANO Fuhrpark 2 - Fuhrpark-Disposition (alle Fahrzeuge)");
const QString kChartTitel = QStringLiteral("Fahrzeug-Disposition (alle Fahrzeuge)");
const QString kTrackText = QStringLiteral("Anzahl sichtb. Fahrzeuge:");
// Counts both the first and the last day; setPeriode() cuts longer selections at their end.
constexpr int kLaengsteAuswahlTage = 365;
// A window manager reports the activation of a window it was asked to show
// at once; a report later than this is the user coming back to the window.
constexpr qint64 kAktivierungsnachlaufMs = 2000;
// The bookings outside the period are read after the chart's first paint,
// or after this long when the chart is not painted (hidden).
constexpr int kRestSpaetestensMs = 200;

QString datumUndZeit(const QDate& d, const QTime& t) {
    return KurzesDatum(d) + QStringLiteral(" / ") + t.toString(QStringLiteral("hh:mm"));
}

} // namespace

// Builds the widgets and the default period but reads no bookings; those wait for the first
// activation. The toolbar and side panel come first because the closing steps below set neu_,
// kalender_, trackBar_ and trackLabel_.
TDispositionsFormular::TDispositionsFormular(const Fensterdienste& dienste, QWidget* parent)
    : QMainWindow(parent, Qt::Window), dienste_(dienste), befehle_(Buchungsbefehle::von(dienste)),
      daten_(befehle_.daten()) {
    // The commands are held in replaceable function members that the buttons look up at the moment
    // of the click. This one also reads the period then, so it passes the selection current at
    // that time.
    befehlNeu = [this] { return befehle_.dispoNeu(this, periodeBeginn_, periodeEnde_); };
    befehlAendern = [this] { return befehle_.dispoAendern(this); };
    befehlKopieren = [this] { return befehle_.dispoKopieren(this); };
    befehlLoeschen = [this] { return befehle_.dispoLoeschen(this); };
    setObjectName(QStringLiteral("DispositionsFormular"));
    setWindowTitle(kAnfangstitel);
    resize(1100, 720);

    werkzeugleisteAufbauen();
    auto* mitte = new QWidget(this);
    auto* zeile = new QHBoxLayout(mitte);
    zeile->setContentsMargins(4, 4, 4, 4);
    zeile->addWidget(seitenleisteAufbauen());

    auto* chartbereich = new QWidget(mitte);
    auto* chartzeile = new QHBoxLayout(chartbereich);
    chartzeile->setContentsMargins(0, 0, 0, 0);
    chartzeile->setSpacing(0);
    chart_ = new GanttDiagramm(chartbereich);
    // The chart calls this for rows about to be painted. Once the rest has been read or dropped
    // there is no transaction, and the call does nothing.
    chart_->setZeilenbedarf([this](Dispositionsgrafik& g, int erste, int letzte) {
        if (!restTransaktion_)
            return;
        try {
            GrafikZeilenbalkenLesen(dienste_.dm.ZConMain(), *restTransaktion_, g, erste, letzte,
                                    restOptionen_);
        } catch (const fb::Error& e) {
            // Dropping the transaction keeps the next paint from running into the same error and
            // turns a queued restLaden() into a no-op. The message goes through the event loop
            // because a dialog opened here would run inside the chart's painting.
            qCWarning(lcDisposition) << "reading the bookings of rows in view:" << e.text();
            restTransaktion_.reset();
            QTimer::singleShot(0, this, [this] { dienste_.dialoge.fehler(GrafikFehlermeldung()); });
        }
    });
    // Several paints can queue several calls before the first one runs; that one takes the
    // transaction away and the others return at once. Queuing also lets the current paint finish
    // before more bars are added.
    connect(chart_, &GanttDiagramm::gemaltWorden, this, [this] {
        if (restTransaktion_)
            QTimer::singleShot(0, this, [this] { restLaden(); });
    });
    chart_->setObjectName(QStringLiteral("DispoChart"));
    chart_->setTitel(kChartTitel);
    chartzeile->addWidget(chart_, 1);
    scroll_ = new QScrollBar(Qt::Vertical, chartbereich);
    scroll_->setObjectName(QStringLiteral("ScrollBarDispoChart"));
    chartzeile->addWidget(scroll_);
    zeile->addWidget(chartbereich, 1);
    fortschritt_ = new QProgressBar(chart_);
    fortschritt_->setObjectName(QStringLiteral("ProgBarGrafik"));
    fortschritt_->setGeometry(0, 0, 400, 14);
    fortschritt_->setTextVisible(false);
    fortschritt_->hide();
    setCentralWidget(mitte);
    statuszeileAufbauen();

    connect(chart_, &GanttDiagramm::mausGedrueckt, this, &TDispositionsFormular::mausGedrueckt);
    connect(chart_, &GanttDiagramm::balkenGeklickt, this, &TDispositionsFormular::balkenGeklickt);
    connect(chart_, &GanttDiagramm::balkenDoppelklick, this,
            &TDispositionsFormular::balkenDoppelklick);
    connect(chart_, &GanttDiagramm::zoomGeaendert, this, [this](bool an) {
        chart_->setTitel(an ? QStringLiteral("Fahrzeug-Dispositionen (Zoom an)")
                            : QStringLiteral("Fahrzeug-Dispositionen (Zoom aus)"));
    });
    // The chart may stand between two rows while the bar knows whole rows only: 3.4 shows as 3 and
    // 3.6 as 4. Without the blocker the rounded value would come back through valueChanged and
    // make the chart jump to it.
    connect(chart_, &GanttDiagramm::ersteZeileGeaendert, this, [this](double z) {
        const QSignalBlocker b(scroll_);
        scroll_->setValue(static_cast<int>(z + 0.5));
    });
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { chart_->setErsteZeile(v); });

    // Creation: the right for new bookings, the next activation follows
    // the main window's vehicle, a month from today, the stored row count.
    neu_->setEnabled(dienste_.rechte().DispoAendern);
    FahrzeugSynchronisieren_ = true;
    const QDate heute = befehle_.uhr().date();
    // Both ends belong to the period, so the first selection covers 31 days.
    setPeriode(heute, heute.addDays(30));
    anzahlSichtbar_ = AnzahlSichtbareFahrzeugeLesen(dienste_.dm.ZConPrv());
    {
        // Unblocked, setting the slider would run trackBarBewegt() and write the number just read
        // straight back to the database.
        const QSignalBlocker b(trackBar_);
        trackBar_->setValue(anzahlSichtbar_);
    }
    trackLabel_->setText(kTrackText + QString::number(anzahlSichtbar_));
    chart_->setSichtbareZeilen(anzahlSichtbar_);
    daten_.DispositionsStrukturGrundstellung();
}

TDispositionsFormular::~TDispositionsFormular() = default;

void TDispositionsFormular::werkzeugleisteAufbauen() {
    QToolBar* tb = addToolBar(QStringLiteral("Disposition"));
    tb->setObjectName(QStringLiteral("ToolBarDisposition"));
    tb->setMovable(false);
    auto knopf = [&](const char* name, const char* text, const QString& hinweis = {}) {
        QToolButton* k = werkzeugknopf(QLatin1String(name), QString::fromUtf8(text), hinweis, tb);
        tb->addWidget(k);
        return k;
    };
    connect(knopf("ToolBtnSchliessen", "&Schließen"), &QToolButton::clicked, this, &QWidget::close);
    tb->addSeparator();
    neu_ = knopf("ToolBtnDispositionNeu", "Dispo &neu");
    aendern_ = knopf("ToolBtnDispositionAendern", "Dispo &ändern");
    loeschen_ = knopf("ToolBtnDispositionLoeschen", "Dispo l&öschen");
    kopieren_ = knopf("ToolBtnDispositionKopieren", "Dispo &kopieren");
    // These three need a selected bar and stay off until DispoKnoepfeSchalten() finds one together
    // with the right to change bookings.
    aendern_->setEnabled(false);
    loeschen_->setEnabled(false);
    kopieren_->setEnabled(false);
    connect(neu_, &QToolButton::clicked, this, [this] { befehlAusfuehren(befehlNeu); });
    connect(aendern_, &QToolButton::clicked, this, [this] { befehlAusfuehren(befehlAendern); });
    connect(loeschen_, &QToolButton::clicked, this, [this] { befehlAusfuehren(befehlLoeschen); });
    connect(kopieren_, &QToolButton::clicked, this, [this] { befehlAusfuehren(befehlKopieren); });
    tb->addSeparator();
    frei_ = knopf("ToolBtnFahrzeuge", "&Frei",
                  QStringLiteral("Aktiviert - nur freie Fahrzeuge für den gewählten Zeitraum "
                                 "sichtbar"));
    frei_->setCheckable(true);
    // Init() reads the button's state itself, so the toggled value need not be passed on.
    connect(frei_, &QToolButton::toggled, this, [this] { Init(); });
    // After the zoom is undone the slider's handler is run by hand, as its value has not changed
    // and it would send no signal. This applies the row count and the scroll range again.
    connect(knopf("ToolBtnUnzoom", "&Unzoom"), &QToolButton::clicked, this, [this] {
        chart_->unzoom();
        trackBarBewegt(trackBar_->value());
    });
    connect(knopf("ToolBtnDrucken", "D&rucken"), &QToolButton::clicked, this,
            &TDispositionsFormular::drucken);
    connect(knopf("ToolBtnHilfe", "&Hilfe"), &QToolButton::clicked, this,
            &TDispositionsFormular::hilfe);
}

QWidget* TDispositionsFormular::seitenleisteAufbauen() {
    auto* leiste = new QWidget(this);
    leiste->setObjectName(QStringLiteral("PanSeitenleiste"));
    auto* spalte = new QVBoxLayout(leiste);
    spalte->setContentsMargins(0, 0, 0, 0);

    kalender_ = new QCalendarWidget(leiste);
    kalender_->setObjectName(QStringLiteral("DispositionMonthCalendar"));
    kalender_->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    kalender_->setGridVisible(false);
    kalender_->setToolTip(
        QStringLiteral("Klick: erster Tag - Umschalt+Klick: letzter Tag des Zeitraums"));
    connect(kalender_, &QCalendarWidget::clicked, this, &TDispositionsFormular::kalenderGeklickt);
    spalte->addWidget(kalender_);

    auto* info = new QGroupBox(leiste);
    info->setObjectName(QStringLiteral("PanInfo"));
    auto* raster = new QGridLayout(info);
    // Adds one caption and value pair in row r and returns the value label. The placeholder text
    // lasts until the first Init() clears the labels.
    auto wert = [&](int r, const char* text, const char* name) {
        raster->addWidget(new QLabel(QString::fromUtf8(text), info), r, 0);
        auto* l = new QLabel(QStringLiteral("n.V."), info);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        raster->addWidget(l, r, 1);
        return l;
    };
    lblKennzeichen_ = wert(0, "Kennzeichen:", "LblKennzeichen");
    lblInfo_ = wert(1, "Info:", "LblInfo");
    lblDatumVon_ = wert(2, "Datum von:", "LblDatumVon");
    lblDatumBis_ = wert(3, "Datum bis:", "LblDatumBis");
    lblFahrer_ = wert(4, "Fahrer:", "LblFahrer");
    lblBesitzer_ = wert(5, "Besitzer:", "LblBesitzer");
    raster->setColumnStretch(1, 1);
    spalte->addWidget(info);

    auto* trackZeile = new QHBoxLayout;
    trackBar_ = new QSlider(Qt::Vertical, leiste);
    trackBar_->setObjectName(QStringLiteral("TrackBarDisposition"));
    trackBar_->setRange(kSichtbareFahrzeugeMin, kSichtbareFahrzeugeMax);
    // A vertical slider normally has its minimum at the bottom; inverted, fewer rows are at the
    // top and more at the bottom.
    trackBar_->setInvertedAppearance(true);
    trackBar_->setTickPosition(QSlider::TicksRight);
    trackBar_->setTickInterval(4);
    trackBar_->setMinimumHeight(120);
    // Connected only after setRange(), which can move the slider's value and so emit valueChanged.
    // The handler uses chart_ and scroll_, which the constructor creates after this panel.
    connect(trackBar_, &QSlider::valueChanged, this, &TDispositionsFormular::trackBarBewegt);
    trackLabel_ = new QLabel(kTrackText, leiste);
    trackLabel_->setObjectName(QStringLiteral("LabelDispositionTrackBar"));
    trackZeile->addWidget(trackBar_);
    trackZeile->addWidget(trackLabel_, 1, Qt::AlignTop);
    spalte->addLayout(trackZeile, 1);
    leiste->setFixedWidth(std::max(kalender_->sizeHint().width(), 250));
    return leiste;
}

void TDispositionsFormular::statuszeileAufbauen() {
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBarDisposition"));
    status_ = new QLabel(sb);
    status_->setObjectName(QStringLiteral("PanStatus"));
    status_->setMinimumWidth(260);
    meldungen_ = new QLabel(sb);
    meldungen_->setObjectName(QStringLiteral("PanMessages"));
    meldungen_->setToolTip(QStringLiteral("Informationszeile für Zeitbalken"));
    // A label has no signal for a double click, so eventFilter() watches for it and switches the
    // moving text on or off.
    meldungen_->installEventFilter(this);
    filter_ = new QLabel(sb);
    filter_->setObjectName(QStringLiteral("PanDispositionFilter"));
    filter_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    filter_->setMinimumWidth(90);
    auto* aendern = new QLabel(QStringLiteral("Ändern"), sb);
    aendern->setObjectName(QStringLiteral("PanAendern"));
    aendern->setAlignment(Qt::AlignCenter);
    aendern->setMinimumWidth(70);
    aendern->setStyleSheet(QStringLiteral("background: red; color: white;"));
    sb->addWidget(status_);
    sb->addWidget(meldungen_, 1);
    sb->addPermanentWidget(filter_);
    sb->addPermanentWidget(aendern);
    // The timer is only prepared here and does not run yet. At 200 ms a step the text moves five
    // characters a second.
    laufschriftTimer_ = new QTimer(this);
    laufschriftTimer_->setInterval(200);
    connect(laufschriftTimer_, &QTimer::timeout, this, &TDispositionsFormular::laufschrift);
}

// Opens the window or brings it forward, and has it rebuilt even if it was already visible and
// active. In that case neither a show nor an activation event need arrive, hence the explicit call
// at the end. With synchronisieren the chart starts at the main window's vehicle, otherwise at the
// top row.
void TDispositionsFormular::zeigen(bool synchronisieren) {
    FahrzeugSynchronisieren_ = synchronisieren;
    startzeileOffen_ = true;
    fuerAktivierungGebaut_ = false;
    show();
    raise();
    activateWindow();
    aktivierungPlanen();
}

// Merges the requests from zeigen(), showEvent() and changeEvent() into one rebuild, run when
// control is back in the event loop. The flag is cleared before Aktivieren(), so a request made
// during the rebuild is queued again and not lost.
void TDispositionsFormular::aktivierungPlanen() {
    if (aktivierungGeplant_)
        return;
    aktivierungGeplant_ = true;
    QTimer::singleShot(0, this, [this] {
        aktivierungGeplant_ = false;
        // The window may have been closed between the request and this call.
        if (isVisible())
            Aktivieren();
    });
}

void TDispositionsFormular::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange)
        return;
    // Losing the activation marks the chart as out of date, so coming back rebuilds it however
    // short the absence was. The time limit matters only when no loss was seen: a report 300 ms
    // after a build is taken as the echo of showing the window and skipped, one after 2500 ms
    // leads to a rebuild.
    if (!isActiveWindow())
        fuerAktivierungGebaut_ = false;
    else if (!fuerAktivierungGebaut_ || seitAktivierung_.elapsed() > kAktivierungsnachlaufMs)
        aktivierungPlanen();
}

void TDispositionsFormular::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Showing activates the window; without a window manager the
    // activation may never be reported.
    aktivierungPlanen();
    // The placement below happens once per window object; later openings keep the position the
    // user gave it.
    if (!ersteAnzeige_)
        return;
    ersteAnzeige_ = false;
    // With two monitors or more the window goes to the first that is not
    // the primary one; a window on no monitor is centred.
    const QList<QScreen*> schirme = QGuiApplication::screens();
    QScreen* ziel = nullptr;
    if (schirme.size() >= 2) {
        for (QScreen* s : schirme)
            if (s != QGuiApplication::primaryScreen()) {
                ziel = s;
                break;
            }
    } else if (!QGuiApplication::screenAt(frameGeometry().center())) {
        ziel = QGuiApplication::primaryScreen();
    }
    if (ziel) {
        // move() places the window including its frame, so the centring is done with the frame's
        // rectangle and not with the inner geometry.
        QRect r = frameGeometry();
        r.moveCenter(ziel->availableGeometry().center());
        move(r.topLeft());
    }
}

// Closing hides the window but the object can be shown again, so it is left ready for that. Calls
// of restLaden() still queued find no transaction and return. The chart gets an empty graphic that
// keeps only its period, and the next activation chooses the starting row anew.
void TDispositionsFormular::closeEvent(QCloseEvent* e) {
    laufschriftTimer_->stop();
    restTransaktion_.reset();
    Dispositionsgrafik leer;
    leer.periodeBeginn = chart_->grafik().periodeBeginn;
    leer.periodeEnde = chart_->grafik().periodeEnde;
    chart_->setGrafik(std::move(leer));
    startzeileOffen_ = true;
    fuerAktivierungGebaut_ = false;
    QMainWindow::closeEvent(e);
}

// Rebuilds the chart and presets the shared booking structure. Init() has to come first because
// FahrzeugEinstellen() looks the vehicle up among the rows just built.
void TDispositionsFormular::Aktivieren() {
    fortschritt_->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Init();
    // Applies to the first activation after opening. On later ones the row that Init() has kept in
    // view stays.
    if (startzeileOffen_) {
        bool gesetzt = false;
        if (FahrzeugSynchronisieren_) {
            const Dataset& st = dienste_.dm.ZQueryStammdaten;
            if (st.istOffen() && st.aktuelleZeile() >= 0)
                gesetzt = FahrzeugEinstellen(st.text(QStringLiteral("KENNZEICHEN")));
        }
        if (!gesetzt) {
            chart_->setErsteZeile(0);
            scrollbereichSetzen();
        }
    }
    startzeileOffen_ = false;
    FahrzeugSynchronisieren_ = false;
    const QDateTime jetzt = befehle_.uhr();
    TDispositionsdaten& s = daten_.DispositionsStruktur;
    // The preset runs for one day from now with equal times, for instance from 10:00 today to
    // 10:00 tomorrow. A click in the chart overwrites it.
    s.DatumVon = jetzt.date();
    s.DatumBis = jetzt.date().addDays(1);
    s.UhrzeitVon = s.UhrzeitBis = ViertelstundeRunden(jetzt.time());
    balkenGewaehlt_ = false;
    DispoKnoepfeSchalten();
    // The clock starts after the build, so a slow build does not use up the grace time that
    // changeEvent() allows.
    fuerAktivierungGebaut_ = true;
    seitAktivierung_.start();
    QApplication::restoreOverrideCursor();
}

// Rebuilds the chart for the current period, filter and free button, and returns false after a
// database error. It drops the bar selection but does not switch the buttons; Aktivieren() and
// befehlAusfuehren() do that by calling DispoKnoepfeSchalten() afterwards.
bool TDispositionsFormular::Init() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    restTransaktion_.reset(); // a rest still pending belongs to the old build
    meldungen_->clear();
    DispoInfoLeeren();
    // The top row's vehicle, to keep it in view over the rebuild.
    const QString oben = chart_->grafik().ZeilenKennzeichen.value(
        static_cast<int>(std::floor(chart_->ersteZeile())));
    chart_->unzoom();
    balkenGewaehlt_ = false;

    const Programmwerte& w = dienste_.werte();
    Grafikabfrage abfrage;
    // A filter that is switched on but has no condition counts as off, also for the title and the
    // status line.
    abfrage.filterAktiv = w.FilterAktiv && !w.FilterBedingung.isEmpty();
    abfrage.filterBedingung = w.FilterBedingung;
    abfrage.fahrzeugliste = w.Fahrzeugliste;
    const bool nurFreie = frei_->isChecked();
    setWindowTitle(GrafikFenstertitel(abfrage.filterAktiv, nurFreie));
    filter_->setText(abfrage.filterAktiv ? QStringLiteral("Filter aktiv") : QString());
    meldungen_->setText(GrafikInfozeile(abfrage.filterAktiv, nurFreie));

    Grafikoptionen o;
    o.ersterTag = periodeBeginn_;
    o.letzterTag = periodeEnde_;
    o.jetzt = befehle_.uhr(); // the booking commands' clock
    o.arbeitsplatzname = w.Arbeitsplatzname;
    o.nurFreie = nurFreie;

    bool ok = true;
    try {
        // A range of 0 to 0 makes the bar a busy indicator, as the amount of work is not known
        // yet.
        fortschritt_->setRange(0, 0);
        fortschritt_->show();
        fb::Connection& haupt = dienste_.dm.ZConMain();
        auto t = std::make_unique<fb::Transaction>(
            haupt, fb::TransactionOptions{.readOnly = true, .snapshot = true});
        // An empty result means the chart cannot be read row by row for this query; the else
        // branch then loads vehicles and bookings in full.
        std::optional<Dispositionsgrafik> teil = GrafikZeilenLesen(haupt, *t, abfrage, o);
        if (teil) {
            if (teil->ausstehend == 0)
                teil->zeileGeladen.clear();
            chart_->setGrafik(std::move(*teil));
            if (chart_->grafik().ausstehend > 0) {
                // The rows in view get their bars before each paint, the
                // rest follows the first paint; all from the same snapshot,
                // so the count shown now is the count of the bars that come.
                restTransaktion_ = std::move(t);
                // Kept with the transaction so that bars read later are judged by the same period
                // and the same moment as the rows already shown.
                restOptionen_ = o;
                // This timer is not cancelled by a rebuild. If it fires into a newer build it
                // merely fetches that one's rest a little sooner.
                QTimer::singleShot(kRestSpaetestensMs, this, [this] { restLaden(); });
            } else {
                t->commit();
            }
        } else {
            // The row reader's transaction is finished before the full read begins on the same
            // connection.
            t->commit();
            t.reset();
            const Dispositionsgrafikdaten d = GrafikdatenLesen(haupt, abfrage);
            fortschritt_->setRange(0, static_cast<int>(d.buchungen.size()));
            fortschritt_->setValue(static_cast<int>(d.buchungen.size()));
            chart_->setGrafik(GrafikAufbauen(d.buchungen, d.fahrzeuge, o));
        }
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "building the chart:" << e.text();
        ok = false;
    }
    fortschritt_->hide();
    // From here on the steps also run after an error, with whatever graphic the chart then holds,
    // so that the scroll bar and status line agree with it.
    const Dispositionsgrafik& g = chart_->grafik();
    // The end is the midnight after the last day. A period from the 1st to the 3rd gives three
    // whole days, ending on the 4th at 00:00.
    chart_->setZeitraum(DatumMitUhrzeit(periodeBeginn_, QTime(0, 0)),
                        DatumMitUhrzeit(periodeEnde_.addDays(1), QTime(0, 0)));
    chart_->setSichtbareZeilen(anzahlSichtbar_);
    // The former top vehicle may have left the chart, for example through the filter or the free
    // button; the view then starts at row 0.
    const int zeile = oben.isEmpty() ? -1 : g.zeileVon(oben);
    chart_->setErsteZeile(zeile >= 0 ? zeile : 0);
    scrollbereichSetzen();
    status_->setText(g.statuszeile());
    QApplication::restoreOverrideCursor();
    if (!ok)
        dienste_.dialoge.fehler(GrafikFehlermeldung());
    return ok;
}

// Reads the bars still outstanding and ends the snapshot. It is reached from the first paint, from
// the timer and from printing, in whatever order these come.
void TDispositionsFormular::restLaden() {
    if (!restTransaktion_)
        return;
    // Taking the transaction out of the member first means that calls arriving meanwhile, such as
    // a paint while the error dialog is open, find nothing left to read.
    std::unique_ptr<fb::Transaction> t = std::move(restTransaktion_);
    try {
        const std::vector<GrafikBuchung> rest =
            GrafikRestLesen(dienste_.dm.ZConMain(), *t, restOptionen_);
        t->commit();
        chart_->balkenErgaenzen(rest, restOptionen_);
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "reading the bookings outside the period:" << e.text();
        dienste_.dialoge.fehler(GrafikFehlermeldung());
    }
    status_->setText(chart_->grafik().statuszeile());
}

// Brings the scroll bar in line with the chart. Call it after the chart has its row count and
// first row, since both the range and the value are read from there.
void TDispositionsFormular::scrollbereichSetzen() {
    const QSignalBlocker b(scroll_);
    // The range must be set before the value, which would otherwise be clamped to the old range.
    // Signals are blocked because both calls can change the value and would move the chart.
    scroll_->setRange(0, chart_->letzteErsteZeile());
    scroll_->setPageStep(anzahlSichtbar_);
    scroll_->setValue(static_cast<int>(chart_->ersteZeile() + 0.5));
}

// Puts the vehicle's row at the top. Without such a row it returns false and leaves the chart as
// it is, and Aktivieren() falls back to row 0.
bool TDispositionsFormular::FahrzeugEinstellen(const QString& kennzeichen) {
    const int i = chart_->grafik().zeileVon(kennzeichen);
    if (i < 0)
        return false;
    chart_->setSichtbareZeilen(anzahlSichtbar_);
    chart_->setErsteZeile(i);
    scrollbereichSetzen();
    return true;
}

void TDispositionsFormular::setPeriode(const QDate& ersterTag, const QDate& letzterTag) {
    // A last day before the first gives a period of one day. If the distance is 365 days or more,
    // the end becomes the first day plus 364, which makes 365 days with both ends counted.
    QDate bis = letzterTag < ersterTag ? ersterTag : letzterTag;
    if (ersterTag.daysTo(bis) >= kLaengsteAuswahlTage)
        bis = ersterTag.addDays(kLaengsteAuswahlTage - 1);
    periodeBeginn_ = ersterTag;
    periodeEnde_ = bis;
    kalenderMarkieren();
}

// The marked range has its own fields because periodeBeginn_ and periodeEnde_ already hold the new
// period here. The old days get an empty format first, otherwise they would stay highlighted. On
// the first call nothing is marked yet and markiertVon_ is invalid.
void TDispositionsFormular::kalenderMarkieren() {
    const QSignalBlocker b(kalender_);
    if (markiertVon_.isValid())
        for (QDate d = markiertVon_; d <= markiertBis_; d = d.addDays(1))
            kalender_->setDateTextFormat(d, QTextCharFormat());
    QTextCharFormat f;
    f.setBackground(palette().highlight());
    f.setForeground(palette().highlightedText());
    for (QDate d = periodeBeginn_; d <= periodeEnde_; d = d.addDays(1))
        kalender_->setDateTextFormat(d, f);
    markiertVon_ = periodeBeginn_;
    markiertBis_ = periodeEnde_;
    kalender_->setSelectedDate(periodeBeginn_);
}

void TDispositionsFormular::kalenderGeklickt(const QDate& tag) {
    // Shift extends the selection from its first day; a plain click
    // selects the one day.
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
        // With a period from the 10th to the 20th, Shift and the 15th give the 10th to the 15th,
        // while Shift and the 5th give the 5th to the 10th. The former last day plays no part in
        // either case.
        if (tag < periodeBeginn_)
            setPeriode(tag, periodeBeginn_);
        else
            setPeriode(periodeBeginn_, tag);
    } else {
        setPeriode(tag, tag);
    }
    Init();
}

// Runs for each step of the slider and also from the Unzoom button. The chart is changed before
// the number is stored, so the display does not depend on the database.
void TDispositionsFormular::trackBarBewegt(int wert) {
    anzahlSichtbar_ = wert;
    chart_->setSichtbareZeilen(wert);
    scrollbereichSetzen();
    // A failed store is logged and the chart keeps the number for this run.
    if (AnzahlSichtbareFahrzeugeSpeichern(dienste_.dm.ZConPrv(), wert)) {
        // The settings row in memory is read again, so that the settings
        // window shows the new number.
        Dataset& prv = dienste_.dm.ZTblSystemPrv;
        // Only an open table in state Anzeigen is read again; in another state it keeps what it
        // holds.
        if (prv.istOffen() && prv.zustand() == Dataset::Zustand::Anzeigen) {
            try {
                prv.aktualisieren();
            } catch (const fb::Error& e) {
                qCWarning(lcDisposition) << "SYSTEMPRV nicht neu gelesen:" << e.text();
            }
        }
    }
    trackLabel_->setText(kTrackText + QString::number(wert));
}

// Set balkenGewaehlt_ before calling this. The button for new bookings is not touched, as it needs
// no selected bar.
void TDispositionsFormular::DispoKnoepfeSchalten() {
    const bool an = balkenGewaehlt_ && dienste_.rechte().DispoAendern;
    aendern_->setEnabled(an);
    kopieren_->setEnabled(an);
    loeschen_->setEnabled(an);
}

void TDispositionsFormular::DispoInfoLeeren() {
    for (QLabel* l :
         {lblKennzeichen_, lblInfo_, lblDatumVon_, lblDatumBis_, lblFahrer_, lblBesitzer_})
        l->clear();
}

// Shows the shared structure in the side panel. Without mitEnde it stands for a clicked point in
// time, which has neither an end nor an owner yet.
void TDispositionsFormular::DispoInfoZeigen(bool mitEnde) {
    const TDispositionsdaten& s = daten_.DispositionsStruktur;
    lblKennzeichen_->setText(s.Kennzeichen);
    lblInfo_->setText(s.Info);
    lblDatumVon_->setText(datumUndZeit(s.DatumVon, s.UhrzeitVon));
    if (mitEnde) {
        lblDatumBis_->setText(datumUndZeit(s.DatumBis, s.UhrzeitBis));
        lblBesitzer_->setText(s.Arbeitsplatz);
    } else {
        lblDatumBis_->clear();
        lblBesitzer_->clear();
    }
    lblFahrer_->setText(s.Fahrer);
}

// Prepares a new booking from a click in the chart. The vehicle comes from the row, and start and
// end are both the clicked time rounded to a quarter of an hour. A click outside the rows clears
// the selection and the panel but leaves the shared structure unchanged.
void TDispositionsFormular::mausGedrueckt(int zeile, const QDateTime& zeit) {
    balkenGewaehlt_ = false;
    DispoKnoepfeSchalten();
    chart_->setHervorgehoben(-1);
    const Dispositionsgrafik& g = chart_->grafik();
    if (zeile < 0 || zeile >= g.zeilen()) {
        DispoInfoLeeren();
        return;
    }
    daten_.DispoModus = Dispositionsmodus::Neu;
    TDispositionsdaten& s = daten_.DispositionsStruktur;
    s.Kennzeichen = g.ZeilenKennzeichen[zeile];
    s.Info = g.ZeilenInfo[zeile];
    s.DatumVon = s.DatumBis = zeit.date();
    s.UhrzeitVon = s.UhrzeitBis = ViertelstundeRunden(zeit.time());
    DispoInfoZeigen(false);
}

// Copies the vehicle and the times of a bar, unrounded, into the shared structure. The index must
// belong to the current graphic, as it is not checked. Driver, remarks and owner are not part of
// this copy.
void TDispositionsFormular::balkenUebernehmen(int index) {
    const Dispositionsgrafik& g = chart_->grafik();
    const GanttBalken& b = g.balken[index];
    TDispositionsdaten& s = daten_.DispositionsStruktur;
    s.Kennzeichen = g.ZeilenKennzeichen.value(b.zeile);
    s.Info = g.ZeilenInfo.value(b.zeile);
    s.DatumVon = b.von.date();
    s.DatumBis = b.bis.date();
    s.UhrzeitVon = b.von.time();
    s.UhrzeitBis = b.bis.time();
}

void TDispositionsFormular::balkenGeklickt(int index) {
    daten_.DispoModus = Dispositionsmodus::Aendern;
    balkenGewaehlt_ = true;
    DispoKnoepfeSchalten();
    // The copy has to come before the two database calls below, which are handed the structure and
    // work on the booking it describes.
    balkenUebernehmen(index);
    TDispositionsdaten& s = daten_.DispositionsStruktur;
    QString besitzer;
    // Called here for the owner's name, which the info panel shows.
    ArbeitsplatzDarfDispositionAendern(dienste_.dm.ZConMain(), daten_, besitzer);
    s.Arbeitsplatz = besitzer;
    DispoBemerkungenLesen(dienste_.dm.ZConMain(), s);
    // Keeps the lower 24 bits, the colour without its alpha part: 0xff336699 becomes 0x336699.
    s.GanttFarbe = static_cast<int>(chart_->grafik().balken[index].farbe() & 0xffffff);
    s.ValueIndex = index;
    chart_->setHervorgehoben(index);
    DispoInfoZeigen(true);
}

void TDispositionsFormular::balkenDoppelklick(int index) {
    if (!dienste_.rechte().DispoAendern)
        return;
    balkenUebernehmen(index);
    // Set again here because a press in the chart can have switched the mode to Neu.
    daten_.DispoModus = Dispositionsmodus::Aendern;
    befehlAusfuehren(befehlAendern);
}

// Runs a command and rebuilds the chart whatever the command returns, so a cancelled dialog also
// ends in a fresh chart. The selection is given up because its index referred to the old bars.
void TDispositionsFormular::befehlAusfuehren(const std::function<bool()>& befehl) {
    if (!befehl)
        return;
    // The command refreshes the main window's booking list itself.
    befehl();
    Init();
    balkenGewaehlt_ = false;
    DispoKnoepfeSchalten();
}

// Prints the chart on the default printer without a dialog, scaled to fit one landscape page. If
// there is no default printer or the print cannot be started, nothing is printed.
void TDispositionsFormular::drucken() {
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    if (standard.isNull()) {
        qCWarning(lcDisposition) << "no default printer for the chart";
        return;
    }
    // The print shows every bar of its rows, also those still coming in.
    restLaden();
    QPrinter drucker(standard, QPrinter::HighResolution);
    drucker.setPageOrientation(QPageLayout::Landscape);
    QPainter p;
    if (!p.begin(&drucker))
        return;
    const QRect seite = drucker.pageLayout().paintRectPixels(drucker.resolution());
    const QSize groesse = chart_->size();
    // The smaller ratio keeps the proportions and fits both sides. A chart of 1000 x 500 on a page
    // of 9000 x 6000 has the ratios 9 and 12, so it is drawn at 9 and fills 9000 x 4500.
    const double faktor = std::min(seite.width() / static_cast<double>(groesse.width()),
                                   seite.height() / static_cast<double>(groesse.height()));
    p.scale(faktor, faktor);
    chart_->zeichnen(p, groesse);
    p.end();
    chart_->update();
}

void TDispositionsFormular::hilfe() {
    dienste_.dialoge.information(
        QStringLiteral("Grafik scrollen:  den Mauscursor über die Grafik halten, die rechte !! "
                       "Maustaste gedrückt halten, die Maus bewegen..\n\n"
                       "Bereich zoomen:  in den gewünschten Grafik-Bereich oben links klicken, "
                       "Mausrechteck nach unten rechts um den gewünschten Zoombereich ziehen..\n\n"
                       "Zeitbalken Info:  mit der linken Maustaste in den Zeitbalken klicken "
                       "(evtl. vorher Bereich zoomen - s.o.)..\n\n"
                       "Infozeile scrollen/fester Text:  Doppelklick in die Informationszeile "
                       "unten..\n\n"
                       "Grafik Reset nach scrollen/zoomen:  Unzoom-Taste anklicken.."));
}

bool TDispositionsFormular::eventFilter(QObject* o, QEvent* e) {
    if (o == meldungen_ && e->type() == QEvent::MouseButtonDblClick) {
        // Stopping leaves the text where it has got to; the next Init() writes it from its
        // beginning.
        if (laufschriftTimer_->isActive())
            laufschriftTimer_->stop();
        else
            laufschriftTimer_->start();
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// Moves the first character to the end, so ABC becomes BCA. The length stays the same, and a text
// of 100 characters is back at its start after 100 steps, or 20 seconds. Texts of up to 85
// characters stand still even while the timer runs.
void TDispositionsFormular::laufschrift() {
    QString t = meldungen_->text();
    if (t.size() > 85)
        meldungen_->setText(t.mid(1) + t.left(1));
}
