/*
 * Shows what a whole fleet costs in a year or a month: a grid with one row per vehicle, a chart
 * beside it, fleet totals below and a panel for the current vehicle. Each change of period or
 * quick filter, and the showing or activating of the window, ends in the member
 * FuhrparkkostenBerechnen, which closes the dataset, runs the free function of the same name,
 * reopens the dataset and refreshes labels and chart. The event loop can run during that work, so
 * rechnet_, berechnungGeplant_ and the activation flags keep a second run from starting. The last
 * good result stays in ergebnis_ for the totals and the reports.
 */
#include "costs/gui/FuhrparkKostenFormular.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Feldpositionen.h"
#include "data/DataModuleFuhrpark.h"
#include "reports/Berichtstexte.h"
#include "reports/gui/Berichtsaufruf.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"
#include "ui/QtDialogdienst.h"

#include <QApplication>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kTitel = QStringLiteral("TEVANO Fuhrpark 2 - Fuhrparkkosten");
// Key of the grid's column layout. Registering, loading, saving and deregistering must use the
// same one, or they miss each other.
const QString kLayout = QStringLiteral("Fuhrpkkst");
const QString kFilterAktiv = QStringLiteral("Filter aktiv");
const QString kBetragsformat = QStringLiteral("########0.00");
const QColor kFilterRot(255, 0, 0);

// Thrown inside the computation's handling when the user cancelled.
struct Berechnungsabbruch {};

// Keeps a sort marker a title already carries.
void spaltentitel(Feld* f, const QString& titel) {
    // A column the dataset does not have arrives here as null and is skipped, so callers need not
    // test the result of feld().
    if (!f)
        return;
    // The marker is two characters, the arrow and the blank after it. With the title "▲
    // BEZEICHNUNG" and the new text "INFO" the column becomes "▲ INFO"; without a marker it
    // becomes plain "INFO". Replacing the title outright would lose the sort direction the user
    // sees.
    const QString alt = f->anzeigename;
    const QString marke =
        alt.startsWith(QStringLiteral("▲ ")) || alt.startsWith(QStringLiteral("▼ ")) ? alt.left(2)
                                                                                     : QString();
    f->anzeigename = marke + titel;
}

// Passes the messages of the computation on and notes that one was shown.
class MerkenderDialogdienst : public Dialogdienst {
public:
    // Holds a reference, so the wrapped service must outlive this object. FuhrparkkostenBerechnen
    // builds one per run, so gezeigt starts at false each time.
    explicit MerkenderDialogdienst(Dialogdienst& d) : d_(d) {}
    Antwort meldung(MeldungsArt art, const QString& text, Knoepfe knoepfe) override {
        // Only message boxes count, not the file and colour dialogs below. The window reads this
        // after the run to decide whether the next activation is to be passed over.
        gezeigt = true;
        return d_.meldung(art, text, knoepfe);
    }
    QString dateiOeffnen(const QString& t, const QString& o, const QString& f) override {
        return d_.dateiOeffnen(t, o, f);
    }
    QString dateiSpeichern(const QString& t, const QString& v, const QString& f) override {
        return d_.dateiSpeichern(t, v, f);
    }
    std::optional<QColor> farbe(const QColor& start) override { return d_.farbe(start); }
    bool gezeigt = false;

private:
    Dialogdienst& d_;
};

// The window's progress bar with its cancel button. Between records it lets
// the event loop run now and then, so the bar repaints and the button can be
// clicked; every other click, key and closing of the window waits until the
// computation is done, so nothing starts a second one meanwhile. Escape
// cancels like the button.
class AbbrechbarerFortschritt : public Fortschritt, public QObject {
public:
    // The flag belongs to the window and is shared by reference with the cancel button's handler.
    // It is cleared here, so that a cancel of an earlier run does not stop this one. The event
    // filter sits on the application, so the object must live exactly as long as the computation;
    // the destructor takes the filter off again.
    AbbrechbarerFortschritt(QProgressBar* balken, QToolButton* knopf, bool& abbruch)
        : balken_(balken), knopf_(knopf), abbruch_(abbruch) {
        abbruch_ = false;
        qApp->installEventFilter(this);
    }
    ~AbbrechbarerFortschritt() override { qApp->removeEventFilter(this); }
    // A range of 0 to 0 would turn a QProgressBar into a busy indicator, so an empty fleet gets a
    // maximum of 1. The window is repainted at once because control does not return to the event
    // loop before the work starts.
    void beginnen(int maximum, const QString&) override {
        balken_->setRange(0, std::max(1, maximum));
        balken_->setValue(0);
        balken_->setVisible(true);
        knopf_->setVisible(true);
        knopf_->setEnabled(true);
        balken_->window()->repaint();
        uhr_.start();
    }
    // Called once per record. The value is set for the first and the last position and otherwise
    // when 50 ms have passed; ereignisse runs after it because it restarts the clock this test
    // reads.
    void setzen(int position) override {
        // The first step shows the work has begun; then the bar moves by
        // time, as every move of its value repaints it.
        if (position == 1 || position >= balken_->maximum() || uhr_.elapsed() >= 50)
            balken_->setValue(position);
        ereignisse();
    }
    void beenden() override {
        balken_->setVisible(false);
        knopf_->setVisible(false);
    }
    // Asking for the state also lets waiting events in, so that an Escape pressed a moment ago is
    // already in the flag when it is returned. The interface declares this const, but handling
    // events restarts the clock, hence the cast.
    bool abgebrochen() const override {
        const_cast<AbbrechbarerFortschritt*>(this)->ereignisse();
        return abbruch_;
    }

protected:
    // Sees the events of the whole application while a computation runs. Returning true swallows
    // an event; paint, timer and other types fall through to the default and are delivered, which
    // keeps the bar repainting.
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
            // Escape is noted and then swallowed like other keys, so it does not also reach a
            // widget with a meaning of its own for it.
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                abbruch_ = true;
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return o != knopf_;
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::Close:
            // Closing asks to stop; the window closes once it is done.
            if (o == balken_->window()) {
                // Closing now would run closeEvent and close the dataset in the middle of the
                // computation. The event is refused and turned into a cancel; the filter does not
                // close the window later by itself.
                abbruch_ = true;
                e->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    // Event handling is limited to once per 50 ms, as doing it for each record would slow a large
    // fleet down. Before beginnen the clock is not valid and events are handled at once. Slots and
    // timers can run inside processEvents, so code called from here must expect re-entry; rechnet_
    // guards the window's own computation.
    void ereignisse() {
        if (uhr_.isValid() && uhr_.elapsed() < 50)
            return;
        uhr_.restart();
        QApplication::processEvents();
    }
    QProgressBar* balken_;
    QToolButton* knopf_;
    bool& abbruch_;
    QElapsedTimer uhr_;
};

} // namespace

// Builds the widgets first, then connects the dataset, and fills labels last. No costs are
// computed here: that starts with showEvent, once the window is to be seen.
TFuhrparkKostenFormular::TFuhrparkKostenFormular(const Fensterdienste& dienste, QWidget* parent)
    : QMainWindow(parent), dienste_(dienste), ds_(dienste.dm.ZQueryMaschinenparkauswertung) {
    setObjectName(QStringLiteral("FuhrparkKostenFormular"));
    setWindowFlag(Qt::Window);
    setWindowTitle(kTitel);
    resize(1100, 720);

    // The builder returns a plain QWidget pointer like its siblings, while addToolBar needs a
    // QToolBar; the cast works because the builder creates one.
    addToolBar(qobject_cast<QToolBar*>(werkzeugleisteAufbauen()));

    auto* zentral = new QWidget(this);
    auto* v = new QVBoxLayout(zentral);
    v->setContentsMargins(4, 2, 4, 2);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(zeitraumAufbauen());
    kopf->addWidget(fahrzeugAufbauen(), 1);
    v->addLayout(kopf);

    splitter_ = new QSplitter(Qt::Horizontal, zentral);
    splitter_->setObjectName(QStringLiteral("SplitterFuhrparkkosten"));
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(5);
    splitter_->setStyleSheet(QStringLiteral("QSplitter::handle { background: rgb(0, 0, 255); }"));
    gridpanel_ = new QWidget(splitter_);
    gridpanel_->setObjectName(QStringLiteral("PanFuhrparkkostenTabelle"));
    auto* gl = new QVBoxLayout(gridpanel_);
    gl->setContentsMargins(0, 0, 0, 0);
    grid_ = new DBGrid(gridpanel_);
    grid_->setObjectName(QStringLiteral("DBGridFuhrparkkosten"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setDialogdienst(&dienste_.dialoge);
    gl->addWidget(grid_);
    splitter_->addWidget(gridpanel_);
    splitter_->addWidget(grafikAufbauen());
    splitter_->setStretchFactor(1, 1);
    // Remembers where the user dragged the handle, as the width tabellenbreite returns to.
    // Positions within 50 pixels of the window's width count as the wide state and are not kept:
    // in a window of 1100 pixels 400 is remembered, 1060 is not.
    connect(splitter_, &QSplitter::splitterMoved, this, [this](int pos) {
        if (pos < width() - 50)
            schmaleBreite_ = pos;
        grafikAusschnittZeigen();
    });
    v->addWidget(splitter_, 1);
    v->addWidget(summenAufbauen());
    setCentralWidget(zentral);

    filterpanel_ = new QLabel(this);
    filterpanel_->setObjectName(QStringLiteral("PanFilterFuhrparkkosten"));
    filterpanel_->setToolTip(QStringLiteral("Filter aktiv/ausschalten"));
    filterpanel_->setMinimumWidth(120);
    // A QLabel has no click signal, so eventFilter below catches the mouse press that switches the
    // quick filter off.
    filterpanel_->installEventFilter(this);
    statusBar()->setObjectName(QStringLiteral("StatusBarFuhrparkkosten"));
    statusBar()->addWidget(filterpanel_);

    // The grid: read-only, its columns titled and sorted by a title click.
    ds_.setNurLesen(true);
    grid_->binden(&ds_);
    // The sort comes first and the chart is rebuilt after it. Errors of the sort go to the user as
    // a dialog through the callback.
    connect(grid_, &DBGrid::titelGeklickt, this, [this](const QString& feld) {
        TitelklickSortierung(ds_, feld,
                             [this](const QString& text) { dienste_.dialoge.fehler(text); });
        grafikNeuAufbauen();
    });
    // The question is put only if the layout service says saving is to be offered; the answer is
    // passed on to the function that does the work.
    connect(grid_, &DBGrid::rechtsklick, this, [this] {
        if (FeldpositionenSpeichernAnbieten(dienste_.layouts))
            FeldpositionenBeiRechtsklick(dienste_.layouts, kLayout,
                                         dienste_.dialoge.frage(Meldung(4)), dienste_.dialoge);
    });
    // Connected after binden, because a Qt view gets a new selection model whenever a model is set
    // and a connection to the old one would fall silent. Moving up or down within a column does
    // not count; only a change of column calls spalteBetreten.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aktuell, const QModelIndex& vorher) {
                if (aktuell.isValid() && aktuell.column() != vorher.column())
                    spalteBetreten(aktuell.column());
            });
    // The vehicle panel follows the grid's row. The closing of the dataset is connected too, since
    // fahrzeugAnzeigen blanks the fields when there is no row.
    connect(&ds_, &Dataset::aktuelleZeileGewechselt, this, [this] { fahrzeugAnzeigen(); });
    connect(&ds_, &Dataset::geschlossen, this, [this] { fahrzeugAnzeigen(); });
    dienste_.layouts.registrieren(kLayout, &ds_, grid_);

    // These write into labels made by the builders above and by the status bar code, so they must
    // stay behind them.
    KostenartenBeschriften();
    summenLeeren();
    schnellfilterAnzeigen();
}

// The registration holds pointers to ds_ and grid_, which end with this window, while the layout
// service lives outside it. It must therefore be withdrawn here, under the same key.
TFuhrparkKostenFormular::~TFuhrparkKostenFormular() {
    dienste_.layouts.abmelden(kLayout);
}

QWidget* TFuhrparkKostenFormular::werkzeugleisteAufbauen() {
    auto* leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("ToolBarFuhrparkkosten"));
    leiste->setMovable(false);
    auto* schliessen =
        werkzeugknopf(QStringLiteral("ToolBtnSchliessen"), QStringLiteral("Schließen"), {}, leiste);
    connect(schliessen, &QToolButton::clicked, this, &QWidget::close);
    leiste->addWidget(schliessen);
    auto* exportknopf = werkzeugknopf(QStringLiteral("ToolBtnExport"), QStringLiteral("Export"),
                                      QStringLiteral("Datenexport Fuhrparkauswertung"), leiste);
    connect(exportknopf, &QToolButton::clicked, this, &TFuhrparkKostenFormular::exportGewuenscht);
    leiste->addWidget(exportknopf);
    auto* drucken =
        werkzeugknopf(QStringLiteral("ToolBtnDrucken"), QStringLiteral("Drucken"), {}, leiste);
    // The button has two parts: a click on its face prints the cost table, report 4, and the arrow
    // opens the menu, which offers the chart, report 5, as well.
    drucken->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menue = new QMenu(drucken);
    menue->setObjectName(QStringLiteral("PopupMenuFuhrparkkostenDrucken"));
    connect(menue->addAction(QStringLiteral("Kostenauswertung")), &QAction::triggered, this,
            [this] { berichtDrucken(4); });
    connect(menue->addAction(QStringLiteral("Grafik")), &QAction::triggered, this,
            [this] { berichtDrucken(5); });
    menue->addSeparator();
    // Has no slot on purpose of the menu's logic: choosing it closes the menu and prints nothing.
    menue->addAction(QStringLiteral("Abbrechen"));
    drucken->setMenu(menue);
    connect(drucken, &QToolButton::clicked, this, [this] { berichtDrucken(4); });
    leiste->addWidget(drucken);
    return leiste;
}

QWidget* TFuhrparkKostenFormular::zeitraumAufbauen() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("PanAuswertungszeitraum"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    auto* gruppe = new QGroupBox(QStringLiteral("Auswertungszeitraum"), panel);
    gruppe->setObjectName(QStringLiteral("RadioGrpAuswertungszeitraum"));
    auto* gv = new QVBoxLayout(gruppe);
    jahrModus_ = new QRadioButton(QStringLiteral("Jahr"), gruppe);
    jahrModus_->setObjectName(QStringLiteral("RadioBtnAuswertungJahr"));
    monatModus_ = new QRadioButton(QStringLiteral("Monat"), gruppe);
    monatModus_->setObjectName(QStringLiteral("RadioBtnAuswertungMonat"));
    gv->addWidget(jahrModus_);
    gv->addWidget(monatModus_);
    h->addWidget(gruppe);

    auto* listen = new QVBoxLayout;
    monat_ = new QComboBox(panel);
    monat_->setObjectName(QStringLiteral("CmbBoxMonat"));
    for (int m = 1; m <= 12; ++m)
        monat_->addItem(Monatsname(m));
    jahr_ = new QComboBox(panel);
    jahr_->setObjectName(QStringLiteral("CmbBoxJahr"));
    // The list is fixed. zeitraum() reads the year back from the text, so entries must stay plain
    // numbers.
    for (int j = 2000; j <= 2030; ++j)
        jahr_->addItem(QString::number(j));
    listen->addWidget(jahr_);
    listen->addWidget(monat_);
    auto* breite = werkzeugknopf(QStringLiteral("SpeedBtnFuhrparkkostenTabellenSichtbarkeit"),
                                 QStringLiteral("Tabellenbreite"), {}, panel);
    connect(breite, &QToolButton::clicked, this, &TFuhrparkKostenFormular::tabellenbreite);
    listen->addWidget(breite);
    h->addLayout(listen);

    // Year mode, the current year and month.
    const QDate heute = QDate::currentDate();
    // The starting values are set before the signals are connected. Otherwise each of them would
    // start a computation while the grid and the chart do not exist yet.
    jahrModus_->setChecked(true);
    // findText gives -1 for a year not in the list, and max turns that into index 0, the year
    // 2000. For 2024 it gives 24, as the list starts at 2000.
    jahr_->setCurrentIndex(std::max(0, jahr_->findText(QString::number(heute.year()))));
    monat_->setCurrentIndex(heute.month() - 1);
    monat_->setEnabled(false);
    // Switching the mode makes both radio buttons emit toggled, one with true and one with false.
    // Each handler reacts to true alone, so one switch starts one computation.
    connect(jahrModus_, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            zeitraumGeaendert();
    });
    connect(monatModus_, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            zeitraumGeaendert();
    });
    connect(jahr_, &QComboBox::currentIndexChanged, this, [this] { zeitraumGeaendert(); });
    connect(monat_, &QComboBox::currentIndexChanged, this, [this] { zeitraumGeaendert(); });
    return panel;
}

QWidget* TFuhrparkKostenFormular::fahrzeugAufbauen() {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("PanFuhrparkkostenFahrzeug"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(2);
    // The background is filled by the label itself, because schnellfilterAnzeigen marks an active
    // filter through the palette's window colour, which would otherwise not be painted.
    auto wertlabel = [panel](const char* name) {
        auto* l = new QLabel(panel);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(150);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAutoFillBackground(true);
        return l;
    };
    kennzeichen_ = wertlabel("DBTextFuhrparkKennzeichen");
    info_ = wertlabel("DBTextFuhrparkInfo");
    gruppe_ = wertlabel("DBTextFuhrparkGruppe");
    standort_ = wertlabel("DBTextFuhrparkStandort");
    kostenstelle_ = wertlabel("DBTextFuhrparkKostenstelle");
    g->addWidget(beschriftung(QStringLiteral("Kennzeichen"), {}, panel), 0, 0);
    g->addWidget(kennzeichen_, 0, 1);
    g->addWidget(beschriftung(QStringLiteral("Info"), {}, panel), 1, 0);
    g->addWidget(info_, 1, 1);

    // The order of the rows is part of the logic: index plus one is the filter's number, so Gruppe
    // is 1, Standort 2 and Kostenstelle 3. SchnellfilterSchalten casts that number to
    // Schnellfilter and uses it for its own tables, and schnellfilterAnzeigen compares with it. A
    // change of order here has to be made there too.
    const struct {
        const char* titel;
        QLabel* wert;
        const char* panel;
        const char* knopf;
        const char* hinweis;
    } filter[] = {
        {"Gruppe", gruppe_, "PanSchnellfilterGruppe", "SpeedBtnSchnellfilterGruppe",
         "Schnellfilter: GRUPPE mit dem angezeigten Wert"},
        {"Standort", standort_, "PanSchnellfilterStandort", "SpeedBtnSchnellfilterStandort",
         "Schnellfilter: STANDORT mit dem angezeigten Wert"},
        {"Kostenstelle", kostenstelle_, "PanSchnellfilterKostenstelle",
         "SpeedBtnSchnellfilterKostenstelle",
         "Schnellfilter: KOSTENSTELLE mit dem angezeigten Wert"},
    };
    for (int i = 0; i < 3; ++i) {
        g->addWidget(beschriftung(QLatin1String(filter[i].titel), {}, panel), i, 2);
        g->addWidget(filter[i].wert, i, 3);
        auto* knopfpanel = new QFrame(panel);
        knopfpanel->setObjectName(QLatin1String(filter[i].panel));
        knopfpanel->setAutoFillBackground(true);
        auto* kl = new QHBoxLayout(knopfpanel);
        kl->setContentsMargins(3, 1, 3, 1);
        auto* knopf = werkzeugknopf(QLatin1String(filter[i].knopf), QStringLiteral("Filter"),
                                    QString::fromUtf8(filter[i].hinweis), knopfpanel);
        kl->addWidget(knopf);
        // The number is copied into the lambda; a reference to the loop variable would dangle by
        // the time of the click.
        connect(knopf, &QToolButton::clicked, this,
                [this, art = i + 1] { SchnellfilterSchalten(art); });
        filterpanels_[i] = knopfpanel;
        filterknoepfe_[i] = knopf;
        g->addWidget(knopfpanel, i, 4);
    }
    fortschrittsbalken_ = new QProgressBar(panel);
    fortschrittsbalken_->setObjectName(QStringLiteral("ProgressBarFuhrparkkosten"));
    fortschrittsbalken_->setVisible(false);
    g->addWidget(fortschrittsbalken_, 3, 0, 1, 4);
    abbrechen_ =
        werkzeugknopf(QStringLiteral("BtnFuhrparkkostenAbbrechen"), QStringLiteral("Abbrechen"),
                      QStringLiteral("Berechnung abbrechen, die vorige Auswertung bleibt"), panel);
    abbrechen_->setVisible(false);
    // Sets the flag that AbbrechbarerFortschritt holds by reference; the computation ends when it
    // next asks for it. The button goes grey until beginnen enables it for the next run.
    connect(abbrechen_, &QToolButton::clicked, this, [this] {
        abbruchGewuenscht_ = true;
        abbrechen_->setEnabled(false);
    });
    g->addWidget(abbrechen_, 3, 4);
    g->setColumnStretch(3, 1);
    return panel;
}

QWidget* TFuhrparkKostenFormular::summenAufbauen() {
    auto* panel = new QGroupBox(QStringLiteral("Fuhrpark aufgelaufene Kosten:"));
    panel->setObjectName(QStringLiteral("PanFuhrparkSummen"));
    auto* h = new QHBoxLayout(panel);
    auto* arten = new QGridLayout;
    arten->setHorizontalSpacing(6);
    arten->setVerticalSpacing(1);
    auto wertlabel = [panel](const QString& name) {
        auto* l = new QLabel(panel);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for a fleet's yearly sum in bold, the widest these labels get.
        QFont fett = l->font();
        fett.setBold(true);
        l->setMinimumWidth(QFontMetrics(fett).horizontalAdvance(QStringLiteral("999999999,99")) +
                           6);
        return l;
    };
    // Twenty pairs in three columns of seven: the window still fits a
    // screen 1024 pixels wide.
    for (int k = 1; k <= kAnzahlKostenarten; ++k) {
        // Fills column by column, each cost type taking a name and a value column. Type 9 gives
        // row 8 % 7 = 1 and column 8 / 7 * 2 = 2, with its sum in column 3; type 20 gives row 5
        // and column 4.
        const int zeile = (k - 1) % 7;
        const int spalte = ((k - 1) / 7) * 2;
        auto* name = new QLabel(panel);
        name->setObjectName(QStringLiteral("LblFuhrparkKostenart%1").arg(k));
        kostenartNamen_[k - 1] = name;
        kostenartSummen_[k - 1] = wertlabel(QStringLiteral("LblSummeFuhrparkKostenart%1").arg(k));
        arten->addWidget(name, zeile, spalte);
        arten->addWidget(kostenartSummen_[k - 1], zeile, spalte + 1);
    }
    h->addLayout(arten, 4);
    auto* trenner = new QFrame(panel);
    trenner->setFrameShape(QFrame::VLine);
    h->addWidget(trenner);
    auto* summen = new QGridLayout;
    summen->setHorizontalSpacing(6);
    summen->setVerticalSpacing(1);
    summen->addWidget(beschriftung(QStringLiteral("Summen:"), {}, panel), 0, 0);
    varkosten_ = wertlabel(QStringLiteral("LblSummeFuhrparkVarkosten"));
    fixkosten_ = wertlabel(QStringLiteral("LblSummeFuhrparkFixkosten"));
    gesamtkosten_ = wertlabel(QStringLiteral("LblSummeFuhrparkGesamtkosten"));
    gefKm_ = wertlabel(QStringLiteral("LBLSummeFuhrparkGefKm"));
    benzin_ = wertlabel(QStringLiteral("LblSummeFuhrparkBenzinLiter"));
    diesel_ = wertlabel(QStringLiteral("LblSummeFuhrparkDieselLiter"));
    elektro_ = wertlabel(QStringLiteral("LblSummeFuhrparkElektroKWH"));
    // The order decides the place in the grid: the loop puts the first three on the left and the
    // others on the right.
    const std::pair<const char*, QLabel*> paare[] = {
        {"Var. Kosten", varkosten_}, {"Fixkosten", fixkosten_}, {"Gesamtkosten", gesamtkosten_},
        {"Gef. Km.", gefKm_},        {"Benzin/L.", benzin_},    {"Diesel/L.", diesel_},
        {"Elektro/KWh.", elektro_}};
    // Row 0 holds the heading. Index 0 to 2 go to rows 1 to 3 in columns 0 and 1; index 3 goes to
    // row 3 - 2 = 1 and index 6 to row 4, in columns 2 and 3. Another amount among the first three
    // needs both limits and the offset changed.
    for (int i = 0; i < static_cast<int>(std::size(paare)); ++i) {
        auto* name = beschriftung(QString::fromUtf8(paare[i].first), {}, panel);
        if (paare[i].second == benzin_)
            name->setToolTip(QStringLiteral("Benzinverbrauch in Liter"));
        // Amounts left, distance and quantities right.
        const int zeile = i < 3 ? i + 1 : i - 2;
        const int spalte = i < 3 ? 0 : 2;
        summen->addWidget(name, zeile, spalte);
        summen->addWidget(paare[i].second, zeile, spalte + 1);
    }
    QFont fett = gesamtkosten_->font();
    fett.setBold(true);
    gesamtkosten_->setFont(fett);
    h->addLayout(summen, 2);
    return panel;
}

// The month list starts with January at index 0, so the index plus one is the month. In year mode
// the chosen month stays in the disabled list and is ignored here.
Auswertungszeitraum TFuhrparkKostenFormular::zeitraum() const {
    const int j = jahr_->currentText().toInt();
    return monatModus_->isChecked() ? Auswertungszeitraum::einMonat(j, monat_->currentIndex() + 1)
                                    : Auswertungszeitraum::ganzesJahr(j);
}

QString TFuhrparkKostenFormular::zeitraumText() const {
    return fuhrparkZeitraumText(zeitraum());
}

void TFuhrparkKostenFormular::titelSetzen() {
    setWindowTitle(kTitel + QStringLiteral(" - ") + zeitraumText());
}

// Common end of the four period signals. The title is set before the computation, so it already
// names the new period while the work runs.
void TFuhrparkKostenFormular::zeitraumGeaendert() {
    monat_->setEnabled(monatModus_->isChecked());
    titelSetzen();
    FuhrparkkostenBerechnen();
}

// Gives the labels names before a first result exists; later runs take the names from the result
// instead. A failed read is logged and not shown, and the labels are still set from whatever
// kostenarten_ holds.
void TFuhrparkKostenFormular::KostenartenBeschriften() {
    try {
        fb::Transaction t(dienste_.dm.ZConMain(), {.readOnly = true});
        kostenarten_ = Kostenarten::lesen(dienste_.dm.ZConMain(), t);
        t.commit();
    } catch (const fb::Error& f) {
        qCWarning(lcKosten) << "cost type names not read:" << f.text();
    }
    for (int k = 1; k <= kAnzahlKostenarten; ++k)
        kostenartNamen_[k - 1]->setText(kostenarten_.name(k));
}

// Needs an open dataset and is called after each reopening. Existing sort markers survive because
// titles go through spaltentitel.
void TFuhrparkKostenFormular::KostenspaltenBeschriften() {
    if (!ds_.istOffen())
        return;
    spaltentitel(ds_.feld(QStringLiteral("BEZEICHNUNG")), QStringLiteral("INFO"));
    if (Feld* f = ds_.feld(QStringLiteral("GESAMTKOSTEN"))) {
        spaltentitel(f, QStringLiteral("Gesamtkosten"));
        f->anzeigeformat = kBetragsformat;
    }
    for (int k = 1; k <= kAnzahlKostenarten; ++k)
        if (Feld* f = ds_.feld(QStringLiteral("KOSTEN%1").arg(k))) {
            // A cost type without a name of its own keeps the column title it has; the amount
            // format is set in both cases.
            if (kostenarten_.benannt(k))
                spaltentitel(f, kostenarten_.name(k));
            f->anzeigeformat = kBetragsformat;
        }
    spaltentitel(ds_.feld(QStringLiteral("KILOMETER")), QStringLiteral("Gef. Kilometer"));
    if (Feld* f = ds_.feld(QStringLiteral("DVERBRAUCHLITER"))) {
        spaltentitel(f, QStringLiteral("Menge/L."));
        f->anzeigeformat = QStringLiteral("########0.0");
    }
    if (Feld* f = ds_.feld(QStringLiteral("DVERBRAUCHLITER100KM"))) {
        spaltentitel(f, QStringLiteral("D.Verbrauch/L./100Km"));
        f->anzeigeformat = kBetragsformat;
    }
    for (const char* verborgen : {"ERTRAG", "XINDEX"})
        if (Feld* f = ds_.feld(QLatin1String(verborgen)))
            f->sichtbar = false;
    // The grid sorts by a title click: the plate column starts marked.
    bool markiert = false;
    // If a column already carries a marker, the user has sorted or this ran before, and adding
    // another would show two sort columns or a doubled arrow. Only an unmarked table gets the
    // arrow on the plate column.
    for (const Feld& f : ds_.felder())
        markiert = markiert || f.anzeigename.startsWith(QStringLiteral("▲ ")) ||
                   f.anzeigename.startsWith(QStringLiteral("▼ "));
    if (!markiert)
        if (Feld* f = ds_.feld(QStringLiteral("KENNZEICHEN")))
            f->anzeigename = QStringLiteral("▲ ") + f->anzeigename;
    ds_.setFeldreihenfolge(ds_.feldreihenfolge()); // the grid takes the new titles
}

void TFuhrparkKostenFormular::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The main window's vehicle wins when it changed since. The table is
    // opened on it by the computation that follows: fetching the previous
    // result of a large fleet here would hold up the frame.
    const QString haupt = dienste_.werte().AktuellesKennzeichen;
    // Picks the vehicle to return to. Say the main window stood on A when this window remembered
    // B: if the main window is still on A, the target is B; if it has moved to C, the target is C.
    // FuhrparkkostenBerechnen uses the target once and empties it.
    anzeigeziel_ = haupt != hauptKennzeichenBeimMerken_ ? haupt : gemerktesKennzeichen_;
    schnellfilterAnzeigen();
    titelSetzen();
    // Shown windows compute even where no window manager activates them;
    // the activation that follows the showing is the same one.
    berechnungPlanen();
    // The activation that follows the showing would otherwise ask for a second computation;
    // changeEvent uses this flag up.
    anzeigeAktivierung_ = true;
}

void TFuhrparkKostenFormular::closeEvent(QCloseEvent* e) {
    // Must come before the closing of the dataset, as it reads the plate from the current row. The
    // next showEvent uses what is remembered here.
    kennzeichenMerken();
    ds_.schliessen();
    QMainWindow::closeEvent(e);
}

// Computes again when the user comes back to the window, since data may have changed meanwhile.
// Losing the activation also arrives here and starts nothing.
void TFuhrparkKostenFormular::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange)
        return;
    // Read and cleared in one step, ahead of the other tests, so the flag covers one activation
    // change and no later one.
    const bool vomZeigen = std::exchange(anzeigeAktivierung_, false);
    if (!isActiveWindow())
        return;
    // Set when the last run showed a message. Closing that message activates the window again, and
    // without this test the new run could show the same message, over and over.
    if (aktivierungUebergehen_) {
        aktivierungUebergehen_ = false;
        return;
    }
    // The running or the planned computation is this activation's.
    if (vomZeigen || rechnet_ || berechnungGeplant_)
        return;
    berechnungPlanen();
}

// Requests that arrive before the timer fires are merged into one. The timer has this window as
// its context, so it is dropped if the window is destroyed first.
void TFuhrparkKostenFormular::berechnungPlanen() {
    if (berechnungGeplant_)
        return;
    berechnungGeplant_ = true;
    // Grid and chart off and painted first, then the computation.
    grid_->setEnabled(false);
    chartView_->setVisible(false);
    QTimer::singleShot(0, this, [this] { geplantRechnen(0); });
}

void TFuhrparkKostenFormular::geplantRechnen(int versuche) {
    // The frame first: until the window is on the screen the computation
    // waits (a second at most, for platforms that never say so).
    const QWindow* fenster = windowHandle();
    if (isVisible() && (!fenster || !fenster->isExposed()) && versuche < 100) {
        QTimer::singleShot(10, this, [this, versuche] { geplantRechnen(versuche + 1); });
        return;
    }
    // Cleared before the run, not after it: from here on rechnet_ stands for the work, and a later
    // request can be planned again.
    berechnungGeplant_ = false;
    if (isVisible()) {
        repaint();
        FuhrparkkostenBerechnen();
    }
    // Undoes what berechnungPlanen switched off. It is needed here as well for a window hidden in
    // the meantime, where no computation runs that would restore them.
    grid_->setEnabled(true);
    chartView_->setVisible(true);
}

// With a quick filter on, SchnellfilterSchalten switches it off whichever valid number it gets, so
// the click on the status field passes the current one. If only the main window's filter is
// active, the click has no effect.
bool TFuhrparkKostenFormular::eventFilter(QObject* o, QEvent* e) {
    if (o == filterpanel_ && e->type() == QEvent::MouseButtonPress &&
        schnellfilter_ != Schnellfilter::Keiner) {
        SchnellfilterSchalten(static_cast<int>(schnellfilter_));
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

void TFuhrparkKostenFormular::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    grafikAusschnittZeigen();
}

// Without a current row the plate remembered earlier is kept. The main window's plate is stored at
// the same moment, because showEvent compares the two to see whether the main window has moved on.
void TFuhrparkKostenFormular::kennzeichenMerken() {
    gemerktesKennzeichen_ = ds_.istOffen() && ds_.aktuelleZeile() >= 0
                                ? ds_.text(QStringLiteral("KENNZEICHEN"))
                                : gemerktesKennzeichen_;
    hauptKennzeichenBeimMerken_ = dienste_.werte().AktuellesKennzeichen;
}

// One full run, from the choice of period to the refreshed window. The result goes through three
// outcomes, success, cancel and database error, and all of them continue with the reopening of the
// table below.
void TFuhrparkKostenFormular::FuhrparkkostenBerechnen() {
    if (rechnet_)
        return;
    // Events are handled during the work, so a signal could lead back into this method; the test
    // above ends such a call. The flag is cleared at the very end, so an early return added below
    // would have to clear it too, or the window would never compute again.
    rechnet_ = true;
    QElapsedTimer uhr;
    uhr.start();
    grid_->setEnabled(false);
    chartView_->setVisible(false);
    // The vehicle to return to is read before the dataset is closed. A target from showEvent comes
    // first and is emptied by the exchange, then the current row, then the plate remembered last.
    const QString vorher = !anzeigeziel_.isEmpty() ? std::exchange(anzeigeziel_, QString())
                           : ds_.istOffen() && ds_.aktuelleZeile() >= 0
                               ? ds_.text(QStringLiteral("KENNZEICHEN"))
                               : gemerktesKennzeichen_;
    monat_->setEnabled(monatModus_->isChecked());

    Fahrzeugauswahl auswahl;
    auswahl.fahrzeugliste = dienste_.werte().Fahrzeugliste;
    auswahl.sortierspalte = dienste_.werte().Sortierspalte;
    auswahl.schnellfilter = schnellfilter_;
    auswahl.schnellfilterWert = schnellfilterWert_;
    MerkenderDialogdienst dialoge(dienste_.dialoge);
    summenLeeren();
    statusBar()->clearMessage();
    try {
        // Belongs to the try block: it is destroyed when the block is left, before a handler runs,
        // and takes its event filter with it.
        AbbrechbarerFortschritt fortschritt(fortschrittsbalken_, abbrechen_, abbruchGewuenscht_);
        // The work table is rebuilt underneath the grid.
        ds_.schliessen();
        // The result goes into a local first. ergebnis_ is replaced only after the check for a
        // cancel, so a cancelled run leaves the previous result in place.
        FuhrparkkostenErgebnis neu =
            ::FuhrparkkostenBerechnen(dienste_.dm.ZConMain(), dienste_.dm.ZConPrv(), zeitraum(),
                                      auswahl, dialoge, fortschritt);
        if (neu.abgebrochen)
            throw Berechnungsabbruch{};
        ergebnis_ = std::move(neu);
        kostenarten_ = ergebnis_->kostenarten;
        // The names must be set before the totals: FuhrparkSummenZeigen shows a sum only where the
        // name label has text.
        for (int k = 1; k <= kAnzahlKostenarten; ++k)
            kostenartNamen_[k - 1]->setText(kostenarten_.name(k));
        // The computation may have dropped the quick filter itself. The window's state follows, or
        // the buttons would show a filter that the figures do not have.
        if (ergebnis_->schnellfilterAusgeschaltet) {
            schnellfilter_ = Schnellfilter::Keiner;
            schnellfilterWert_.clear();
            filterText_.clear();
        }
        if (!ergebnis_->nichtAddiert.leer())
            dialoge.warnung(ergebnis_->nichtAddiert.melden());
        FuhrparkSummenZeigen();
    } catch (const Berechnungsabbruch&) {
        // The previous table and its totals stay.
        FuhrparkSummenZeigen();
        statusBar()->showMessage(
            QStringLiteral("Berechnung abgebrochen, die vorige Auswertung bleibt."));
    } catch (const fb::Error& f) {
        // After an error no old result is kept, so the totals stay empty and berichtDrucken passes
        // a null pointer instead of outdated figures.
        ergebnis_.reset();
        dialoge.fehler(QStringLiteral("Die Fuhrparkkosten konnten nicht berechnet werden.\r") +
                       Datenbankfehlertext(f));
    }
    // In a block of its own, so the table is reopened after a cancel or an error as well. A
    // failure here is logged, and the steps below still run and restore the window.
    try {
        ds_.oeffnen();
        KostenspaltenBeschriften();
        // The saved layout is loaded once, after the first successful opening. If the opening
        // throws, the flag stays set and the next run tries again.
        if (ersteAnzeige_) {
            ersteAnzeige_ = false;
            dienste_.layouts.FeldpositionenLaden(kLayout);
        }
        if (!vorher.isEmpty())
            ds_.suchen(QStringLiteral("KENNZEICHEN"), vorher);
    } catch (const fb::Error& f) {
        qCWarning(lcKosten) << "fleet evaluation not reopened:" << f.text();
    }
    // Comes after the search, so that the row now shown is the one remembered, together with the
    // main window's present plate.
    kennzeichenMerken();
    schnellfilterAnzeigen();
    fahrzeugAnzeigen();
    grafikNeuAufbauen();
    grid_->setEnabled(true);
    chartView_->setVisible(true);
    fortschrittsbalken_->setVisible(false);
    // Tells changeEvent to pass over the activation that the closing of a message brings.
    aktivierungUebergehen_ = dialoge.gezeigt;
    rechnet_ = false;
    qCDebug(lcKosten) << "fleet costs computed and shown for" << ds_.geholteZeilen()
                      << "vehicles in" << uhr.elapsed() << "ms";
}

void TFuhrparkKostenFormular::summenLeeren() {
    for (QLabel* l : kostenartSummen_)
        l->clear();
    for (QLabel* l : {varkosten_, fixkosten_, gesamtkosten_, gefKm_, benzin_, diesel_, elektro_})
        l->clear();
}

// Shows the stored result without computing, which is why the cancel path can use it too. A cost
// type with an empty name gets an empty field, not a sum without a label.
void TFuhrparkKostenFormular::FuhrparkSummenZeigen() {
    if (!ergebnis_)
        return;
    const FuhrparkkostenErgebnis& e = *ergebnis_;
    for (int k = 1; k <= kAnzahlKostenarten; ++k)
        kostenartSummen_[k - 1]->setText(kostenartNamen_[k - 1]->text().isEmpty()
                                             ? QString()
                                             : e.kostenFuhrpark[static_cast<size_t>(k - 1)].text());
    const Kostensummentexte s = fuhrparkSummentexte(e);
    varkosten_->setText(s.varkosten);
    fixkosten_->setText(s.fixkosten);
    gesamtkosten_->setText(s.gesamtkosten);
    gefKm_->setText(s.gefKm);
    benzin_->setText(s.benzinL);
    diesel_->setText(s.dieselL);
    elektro_->setText(s.elektroKwh);
}

// Brings buttons, colours and status text in line with the filter state. While the main window's
// filter is active the quick filter buttons are disabled.
void TFuhrparkKostenFormular::schnellfilterAnzeigen() {
    const bool hauptfilter = dienste_.werte().FilterAktiv;
    for (int i = 0; i < 3; ++i) {
        filterknoepfe_[i]->setEnabled(!hauptfilter);
        // The filter's number is the index plus one: with Standort, number 2, the entry at index 1
        // is marked. The others get the window's own colours back, which also clears an earlier
        // mark.
        const bool an = static_cast<int>(schnellfilter_) == i + 1;
        QPalette p = filterpanels_[i]->palette();
        p.setColor(QPalette::Window, an ? kFilterRot : palette().color(QPalette::Window));
        filterpanels_[i]->setPalette(p);
    }
    QLabel* werte[] = {gruppe_, standort_, kostenstelle_};
    for (int i = 0; i < 3; ++i) {
        const bool an = static_cast<int>(schnellfilter_) == i + 1;
        QPalette p = werte[i]->palette();
        p.setColor(QPalette::Window, an ? QColor(Qt::white) : palette().color(QPalette::Window));
        p.setColor(QPalette::WindowText, an ? kFilterRot : palette().color(QPalette::WindowText));
        werte[i]->setPalette(p);
    }
    filterpanel_->setText(hauptfilter || schnellfilter_ != Schnellfilter::Keiner ? kFilterAktiv
                                                                                 : QString());
}

// Works as a switch: if a quick filter is on, any of the three buttons turns it off and does not
// change over to its own. Going from Gruppe to Standort therefore takes two clicks. A number
// outside 1 to 3 is ignored, which also protects the table lookups.
void TFuhrparkKostenFormular::SchnellfilterSchalten(int art) {
    if (art < 1 || art > 3)
        return;
    if (schnellfilter_ != Schnellfilter::Keiner) {
        schnellfilter_ = Schnellfilter::Keiner;
        schnellfilterWert_.clear();
        filterText_.clear();
    } else {
        static const char* spalten[] = {"GRUPPE", "STANDORT", "KOSTENSTELLE"};
        static const char* texte[] = {
            "Filter: Gruppe = ", "Filter: Standort = ", "Filter: Kostenstelle = "};
        schnellfilter_ = static_cast<Schnellfilter>(art);
        // The value comes from the current row and must be read before the computation closes the
        // dataset. Without a row it is empty.
        schnellfilterWert_ = ds_.istOffen() && ds_.aktuelleZeile() >= 0
                                 ? ds_.text(QLatin1String(spalten[art - 1]))
                                 : QString();
        // This text goes into the reports as their filter line, so it is set and cleared together
        // with the filter.
        filterText_ = QLatin1String(texte[art - 1]) + schnellfilterWert_;
    }
    schnellfilterAnzeigen();
    FuhrparkkostenBerechnen();
}

// Without a current row, or with the dataset closed, the fields are blanked, so no vehicle of an
// earlier result stays visible.
void TFuhrparkKostenFormular::fahrzeugAnzeigen() {
    const bool zeile = ds_.istOffen() && ds_.aktuelleZeile() >= 0;
    auto text = [&](const char* feld) { return zeile ? ds_.text(QLatin1String(feld)) : QString(); };
    kennzeichen_->setText(text("KENNZEICHEN"));
    info_->setText(text("BEZEICHNUNG"));
    gruppe_->setText(text("GRUPPE"));
    standort_->setText(text("STANDORT"));
    kostenstelle_->setText(text("KOSTENSTELLE"));
}

// Switches the table between nearly the full window and the width last dragged. In a window of
// 1100 pixels the limit is 1050: a table of 500 pixels asks for 1050, one of 1050 or more asks for
// schmaleBreite_. The chart gets the rest, at least 0. The chart is updated here because setSizes
// does not emit splitterMoved.
void TFuhrparkKostenFormular::tabellenbreite() {
    const int breit = width() - 50;
    QList<int> groessen = splitter_->sizes();
    if (groessen.size() != 2)
        return;
    const int gesamt = groessen[0] + groessen[1];
    const int links = groessen[0] >= breit ? schmaleBreite_ : breit;
    splitter_->setSizes({links, std::max(0, gesamt - links)});
    grafikAusschnittZeigen();
}

void TFuhrparkKostenFormular::berichtDrucken(int art) {
    const Berichtsart* bericht = berichtsart(art);
    // An unknown report number does nothing. During a computation printing is refused, because the
    // dataset is closed and its table is being rebuilt.
    if (!bericht || rechnet_)
        return;
    Berichtsauswahl auswahl = berichtsauswahl(dienste_);
    // Points into ergebnis_ without copying, so the result must not be replaced while the report
    // uses it. Null stands for no result.
    auswahl.fuhrparkkosten = ergebnis_ ? &*ergebnis_ : nullptr;
    auswahl.zeitraum = zeitraum();
    auswahl.filtertext = filterText_;
    // The work table in the grid's current order, its current row, and the
    // chart report with a picture of this window's series.
    auswahl.sql = ds_.sql();
    auswahl.aktuelleZeile = [this] { return datensatzzeile(ds_); };
    // The picture is made only for reports that have a chart file; the cost table does without it.
    if (!bericht->grafikdatei.isEmpty())
        auswahl.grafik = grafikdaten();
    berichtAusgeben(dienste_, art, Berichtsziel::Vorschau, auswahl,
                    Berichtsfehlerbehandlung::Protokollieren);
}
