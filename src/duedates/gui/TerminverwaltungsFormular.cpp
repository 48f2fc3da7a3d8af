/*
 * Shows the due-date list, one row per vehicle and one column per slot, and lets the user advance,
 * inspect and print its dates. TermineNeuAufbauen is the centre: it closes ds_, has tv_ refill the
 * table and opens it again, and activations, settings and the advancing handlers lead there. The
 * settings live in tv_, which the delegate, the legend and the rebuild read. beschaeftigt_ and
 * aktivierungUebergehen_ keep the activations caused by closing message boxes from starting a
 * second rebuild, so a handler that advances dates raises the counter while it works and ends in
 * nachHandlung.
 */
#include "duedates/gui/TerminverwaltungsFormular.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Fortschritt.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Feldpositionen.h"
#include "data/DataModuleFuhrpark.h"
#include "duedates/Kilometerprognose.h"
#include "duedates/Terminlegende.h"
#include "duedates/Terminverwaltung.h"
#include "duedates/Terminzellen.h"
#include "duedates/gui/KalenderFormular.h"
#include "duedates/gui/TerminInfoDlg.h"
#include "reminders/gui/Kalenderexportaktion.h"
#include "reports/gui/Berichtsaufruf.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"
#include "ui/FixierteSpalten.h"
#include "ui/QtDialogdienst.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// One key for registering, loading, saving and unregistering the column layout; the calls must
// agree on it.
const QString kLayout = QStringLiteral("Termin");
const QString kTitel = QStringLiteral("TEVANO Fuhrpark 2 - Terminverwaltung");
const QString kKennzeichen = QStringLiteral("KENNZEICHEN");
// How long after a handler the activation its closed message boxes cause is
// not taken for a new one.
constexpr int kAktivierungNachHandlungMs = 400;

// Separates the slot columns from KENNZEICHEN, INFO and KMSTAND by prefix alone. An empty name, as
// from an invalid index, is no slot either.
bool istTerminfeld(const QString& feld) {
    return feld.startsWith(QLatin1String("TERMIN"), Qt::CaseInsensitive);
}

// Both marks are one arrow and one blank, two characters: "▲ Kennzeichen" becomes "Kennzeichen",
// and a title without a mark passes unchanged.
QString ohneSortiermarke(const QString& titel) {
    return titel.startsWith(QStringLiteral("▲ ")) || titel.startsWith(QStringLiteral("▼ "))
               ? titel.mid(2)
               : titel;
}

// The menu a tool button opens.
QMenu* knopfmenue(QToolButton* knopf, const char* name) {
    auto* menue = new QMenu(knopf);
    menue->setObjectName(QLatin1String(name));
    return menue;
}

QAction* menuepunkt(QMenu* menue, const char* text, const char* name) {
    QAction* a = menue->addAction(QString::fromUtf8(text));
    a->setObjectName(QLatin1String(name));
    return a;
}

// The menu opens at the first click and ends with "Abbrechen", which only
// closes it.
void menueAbschliessen(QToolButton* knopf, QMenu* menue) {
    // Has to run after the last menuepunkt, since entries added later would stand below
    // "Abbrechen".
    menue->addSeparator();
    menue->addAction(QStringLiteral("Abbrechen"));
    knopf->setMenu(menue);
    knopf->setPopupMode(QToolButton::InstantPopup);
}

void hintergrund(QLabel* l, const QColor& farbe) {
    // Invalid colour: the face colour of the window again.
    l->setAutoFillBackground(farbe.isValid());
    QPalette p = l->palette();
    p.setColor(QPalette::Window,
               farbe.isValid() ? farbe : QApplication::palette().color(QPalette::Window));
    l->setPalette(p);
}

} // namespace

// ---------------------------------------------------------------------------

TerminZellenDelegat::TerminZellenDelegat(DBGrid* grid, const Terminverwaltung& termine)
    : QStyledItemDelegate(grid), grid_(grid), termine_(termine) {}

// An empty style stands for a cell without warning colours. The urgency class comes from the value
// without its marker, the kilometre reading of the same row and the start of the watched period;
// the raw text goes to TerminZellenstil as well, so that a marker can affect the look.
Zellenstil TerminZellenDelegat::zellenstil(const QModelIndex& index) const {
    const Dataset* ds = grid_->dataset();
    if (!termine_.TermineFarbig || !ds || !ds->istOffen() || ds->geholteZeilen() == 0 ||
        !index.isValid())
        return {};
    const QString feld = grid_->feldInSpalte(index.column());
    // Markers and urgency belong to the slots; plate and description are
    // drawn as they are.
    if (!istTerminfeld(feld))
        return {};
    const QString text = ds->wertIn(index.row(), ds->feldIndex(feld)).toString();
    const qint64 km = ds->wertIn(index.row(), ds->feldIndex(QStringLiteral("KMSTAND"))).toInt64();
    const int klasse = termine_.TerminDringlichkeit(feld, Terminverwaltung::MarkeEntfernen(text),
                                                    km, termine_.Zeitraumbeginn);
    return TerminZellenstil(klasse, text);
}

// Gives text only for a kilometre slot with a readable value in a fetched row; otherwise the
// result is empty and helpEvent leaves the tool tip to the base class. The forecast function is
// called with the plate of the row and the value without its marker.
QString TerminZellenDelegat::prognoseText(const QModelIndex& index) const {
    const Dataset* ds = grid_->dataset();
    if (!prognose_ || !ds || !ds->istOffen() || !index.isValid() ||
        index.row() >= ds->geholteZeilen())
        return {};
    const QString feld = grid_->feldInSpalte(index.column());
    if (!termine::IstKmSlot(termine::Slotnummer(feld)))
        return {};
    const auto km = termine::KmWert(
        Terminverwaltung::MarkeEntfernen(ds->wertIn(index.row(), ds->feldIndex(feld)).toString()));
    if (!km)
        return {};
    return prognose_(ds->wertIn(index.row(), ds->feldIndex(kKennzeichen)).toString(), *km);
}

bool TerminZellenDelegat::helpEvent(QHelpEvent* e, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    // True ends the event with the forecast on show; other help events and cells without a
    // forecast go on to the base class.
    if (e && e->type() == QEvent::ToolTip) {
        const QString text = prognoseText(index);
        if (!text.isEmpty()) {
            QToolTip::showText(e->globalPos(), text, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(e, view, option, index);
}

void TerminZellenDelegat::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    // The base class fills the option from the model, so the changes below have to come after it
    // or would be overwritten.
    QStyledItemDelegate::initStyleOption(option, index);
    const Zellenstil stil = zellenstil(index);
    if (stil.hintergrund)
        option->backgroundBrush = *stil.hintergrund;
    if (stil.hintergrund) {
        // Dark text on the light warning colours whatever the theme.
        option->palette.setColor(QPalette::Text, Qt::black);
    }
    option->font.setBold(stil.fett);
    option->font.setUnderline(stil.unterstrichen);
}

// ---------------------------------------------------------------------------

TTerminverwaltungsFormular::TTerminverwaltungsFormular(const Fensterdienste& dienste,
                                                       QWidget* parent)
    : QMainWindow(parent), dienste_(dienste), tv_(dienste.termine),
      ds_(dienste.dm.ZQueryTerminePrv) {
    setObjectName(QStringLiteral("TerminverwaltungsFormular"));
    setWindowFlag(Qt::Window);
    setWindowTitle(kTitel);
    resize(1150, 680);

    addToolBar(qobject_cast<QToolBar*>(werkzeugleisteAufbauen()));
    auto* zentral = new QWidget(this);
    auto* v = new QVBoxLayout(zentral);
    v->setContentsMargins(4, 2, 4, 2);
    v->addWidget(kopfAufbauen());
    // Created before legendeAufbauen, which takes the colour of the due entry from the grid's
    // palette.
    grid_ = new DBGrid(zentral);
    grid_->setObjectName(QStringLiteral("DBGridTerminverwaltung"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setDialogdienst(&dienste_.dialoge);
    auto* delegat = new TerminZellenDelegat(grid_, tv_);
    // The forecast is read when asked for: one vehicle's readings.
    delegat->setPrognose([this](const QString& kennzeichen, qint64 km) {
        try {
            return PrognoseText(KilometerverlaufLesen(dienste_.dm.ZConMain(), kennzeichen), km);
        } catch (const fb::Error& f) {
            qCWarning(lcTermine) << "forecast of" << kennzeichen << "not read:" << f.text();
            // The failure becomes the tool tip text, so hovering does not open a message box.
            return QStringLiteral("Keine Prognose: ") + Datenbankfehlertext(f);
        }
    });
    grid_->setItemDelegate(delegat);
    v->addWidget(grid_, 1);
    v->addWidget(legendeAufbauen());
    setCentralWidget(zentral);
    statusAufbauen();

    // The list is a view: this window changes dates through tv_ and not through the dataset.
    ds_.setNurLesen(true);
    grid_->binden(&ds_);
    // Plate and description stay beside the slots however far the list
    // scrolls to the right.
    auto* fixiert = new FixierteSpalten(grid_, {kKennzeichen, QStringLiteral("INFO")});
    fixiert->setObjectName(QStringLiteral("DBGridTerminverwaltungFixiert"));
    // A double click first makes the cell current, so TerminInfoZeigen can take the slot from
    // currentIndex just as it does for the tool button.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { TerminInfoZeigen(); });
    connect(grid_, &DBGrid::titelGeklickt, this, [this](const QString& feld) {
        TitelklickSortierung(ds_, feld,
                             [this](const QString& text) { dienste_.dialoge.fehler(text); });
        // The same order as in TermineNeuAufbauen: fixed widths first, then the stored layout on
        // top of them.
        SpaltenbreitenSetzen();
        dienste_.layouts.FeldpositionenLaden(kLayout);
    });
    connect(grid_, &DBGrid::rechtsklick, this, [this] {
        if (FeldpositionenSpeichernAnbieten(dienste_.layouts))
            FeldpositionenBeiRechtsklick(dienste_.layouts, kLayout,
                                         dienste_.dialoge.frage(Meldung(4)), dienste_.dialoge);
    });
    // The layouts object gets pointers to ds_ and grid_, so the destructor has to take the entry
    // back.
    dienste_.layouts.registrieren(kLayout, &ds_, grid_);
    SchwellenAnzeigen();
    zeitraumAnzeigen();
}

TTerminverwaltungsFormular::~TTerminverwaltungsFormular() {
    // Runs before the child widgets are deleted, while the registered grid still exists.
    dienste_.layouts.abmelden(kLayout);
}

QWidget* TTerminverwaltungsFormular::werkzeugleisteAufbauen() {
    auto* leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("ToolBarTerminverwaltung"));
    leiste->setMovable(false);
    auto knopf = [this, leiste](const char* name, const char* text, const char* hinweis) {
        auto* b = werkzeugknopf(QLatin1String(name), QString::fromUtf8(text),
                                QString::fromUtf8(hinweis), leiste);
        leiste->addWidget(b);
        return b;
    };
    connect(knopf("ToolBtnSchliessen", "&Schließen", "Formular schließen"), &QToolButton::clicked,
            this, &QWidget::close);
    leiste->addSeparator();
    connect(knopf("ToolBtnEinzelterminFortschreiben", "Einzeltermin",
                  "Markierten Einzeltermin fortschreiben"),
            &QToolButton::clicked, this,
            &TTerminverwaltungsFormular::MarkiertenTerminFortschreiben);
    auto* termine = knopf("ToolBtnFahrzeugTermineFortschreiben", "Termine",
                          "Termine eines oder aller Fahrzeuge fortschreiben");
    QMenu* termineMenue = knopfmenue(termine, "PopupMenuTermineFortschreiben");
    connect(
        menuepunkt(termineMenue, "Mark. Fahrzeug / Termine fortschreiben", "AlleFahrzeugtermine1"),
        &QAction::triggered, this, &TTerminverwaltungsFormular::FahrzeugTermineFortschreiben);
    connect(menuepunkt(termineMenue, "Alle Termine fortschreiben", "AlleTermine1"),
            &QAction::triggered, this, &TTerminverwaltungsFormular::AlleTermineFortschreiben);
    menueAbschliessen(termine, termineMenue);
    leiste->addSeparator();
    connect(knopf("ToolBtnZeigeFahrzeug", "Zeigen",
                  "Zeigt in den Fahrzeug-Stammdaten das markierte Fahrzueg"),
            &QToolButton::clicked, this, &TTerminverwaltungsFormular::ZeigeFahrzeug);
    connect(knopf("ToolBtnTerminInfo", "TerminInfo",
                  "Zeigt das TerminInfo-Formular zu dem markierten Termin"),
            &QToolButton::clicked, this, &TTerminverwaltungsFormular::TerminInfoZeigen);
    leiste->addSeparator();
    connect(knopf("ToolBtnTermineDrucken", "&Drucken", "Druckt den Report der Terminverwaltung"),
            &QToolButton::clicked, this, [this] { TermineDrucken(false); });
    connect(knopf("ToolBtnTermineVorschau", "&Vorschau",
                  "Zeigt den Report der Terminverwaltung in der Vorschau"),
            &QToolButton::clicked, this, [this] { TermineDrucken(true); });
    leiste->addSeparator();
    auto* optionen = knopf("ToolBtnTermineOptionen", "Optionen", "");
    QMenu* optionenMenue = knopfmenue(optionen, "PopupMenuTermineOptionen");
    farbig_ = menuepunkt(optionenMenue, "Termine farbig markieren", "Terminefarbigmarkieren1");
    farbig_->setCheckable(true);
    farbig_->setChecked(tv_.TermineFarbig);
    // triggered comes from the user's choice; setChecked above does not raise it, so building the
    // menu starts no rebuild.
    connect(farbig_, &QAction::triggered, this, [this](bool an) {
        // The delegate reads this flag at each painting, and the legend has to follow it.
        tv_.TermineFarbig = an;
        legendeAnzeigen();
        TermineNeuAufbauen();
    });
    vorwarnungen_ =
        menuepunkt(optionenMenue, "Terminvorwarnungen zeigen", "Terminvorwarnungenzeigen1");
    vorwarnungen_->setCheckable(true);
    vorwarnungen_->setChecked(tv_.VorwarnungenZeigen);
    connect(vorwarnungen_, &QAction::triggered, this, [this](bool an) {
        tv_.VorwarnungenZeigen = an;
        SchwellenAnzeigen();
        TermineNeuAufbauen();
    });
    optionenMenue->addSeparator();
    connect(menuepunkt(optionenMenue, "Kalender", "Kalender1"), &QAction::triggered, this,
            &TTerminverwaltungsFormular::kalenderZeigen);
    QAction* export_ = optionenMenue->addAction(kAlsKalenderExportieren);
    export_->setObjectName(QStringLiteral("AlsKalenderExportieren1"));
    connect(export_, &QAction::triggered, this, [this] { AlsKalenderExportieren(dienste_); });
    menueAbschliessen(optionen, optionenMenue);
    return leiste;
}

QWidget* TTerminverwaltungsFormular::kopfAufbauen() {
    auto* kopf = new QWidget;
    auto* h = new QHBoxLayout(kopf);
    h->setContentsMargins(0, 0, 0, 0);

    auto* oben = new QWidget(kopf);
    oben->setObjectName(QStringLiteral("PanTermineOben"));
    auto* ol = new QVBoxLayout(oben);
    ol->setContentsMargins(0, 0, 0, 0);
    fortschritt_ = new QProgressBar(oben);
    fortschritt_->setObjectName(QStringLiteral("ProgBarTermine"));
    fortschritt_->setVisible(false);
    ol->addStretch(1);
    ol->addWidget(fortschritt_);
    ol->addStretch(1);
    h->addWidget(oben, 1);

    auto* werkstatt = new QWidget(kopf);
    auto* wl = new QVBoxLayout(werkstatt);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->setSpacing(2);
    auto* werkstattKnopf = werkzeugknopf(
        QStringLiteral("SpeedBtnWerkstattermine"), QStringLiteral("Werkstatt-Termin(e)"),
        QStringLiteral("Klick zum Wechsel der Überwachung von Heute/Morgen/7 Tage"), werkstatt);
    connect(werkstattKnopf, &QToolButton::clicked, this,
            &TTerminverwaltungsFormular::werkstattWechseln);
    werkstattLabel_ = new QLabel(werkstatt);
    werkstattLabel_->setObjectName(QStringLiteral("LblTerminHeute"));
    werkstattLabel_->setAlignment(Qt::AlignCenter);
    QFont fett = werkstattLabel_->font();
    fett.setBold(true);
    werkstattLabel_->setFont(fett);
    werkstattLabel_->setFrameShape(QFrame::Panel);
    werkstattLabel_->setFrameShadow(QFrame::Sunken);
    // The mode comes from tv_ and may differ from "Heute" when the window is built. The three
    // texts are set again in werkstattWechseln and have to match it.
    const Werkstattmodus modus = tv_.AktuellerWerkstattmodus();
    werkstattLabel_->setText(modus == Werkstattmodus::Heute    ? QStringLiteral("Heute")
                             : modus == Werkstattmodus::Morgen ? QStringLiteral("Morgen")
                                                               : QStringLiteral("7 Tage"));
    wl->addWidget(werkstattKnopf);
    wl->addWidget(werkstattLabel_);
    h->addWidget(werkstatt);

    zeitraumPanel_ = new QGroupBox(QStringLiteral("Terminüberwachung"), kopf);
    zeitraumPanel_->setObjectName(QStringLiteral("PanTermineObenRechts"));
    auto* zl = new QHBoxLayout(zeitraumPanel_);
    zl->setContentsMargins(6, 2, 6, 4);
    zl->addWidget(beschriftung(QStringLiteral("Überw. Zeitraum:"), {}, zeitraumPanel_));
    zeitraum_ = new QComboBox(zeitraumPanel_);
    zeitraum_->setObjectName(QStringLiteral("CmbBoxTermineZeitraum"));
    // The order is a contract with zeitraumGewaehlt, which maps index 0 to Jahr, 1 to Monat, 2 to
    // Woche and 3 to Tag.
    zeitraum_->addItems({QStringLiteral("Jahr"), QStringLiteral("Monat"), QStringLiteral("Woche"),
                         QStringLiteral("Tag")});
    zeitraum_->setCurrentIndex(0);
    zl->addWidget(zeitraum_);
    zeitraumText_ = new QLabel(zeitraumPanel_);
    zeitraumText_->setObjectName(QStringLiteral("LblUeberwachterZeitraum"));
    zeitraumText_->setContentsMargins(4, 0, 4, 0);
    zl->addWidget(zeitraumText_);
    stichtagLabel_ =
        beschriftung(QStringLiteral("Stichtag:"), QStringLiteral("LblTermineBis"), zeitraumPanel_);
    stichtagLabel_->setContentsMargins(4, 0, 4, 0);
    zl->addWidget(stichtagLabel_);
    stichtag_ = new QDateEdit(zeitraumPanel_);
    stichtag_->setObjectName(QStringLiteral("DateTimePckTermine"));
    stichtag_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    stichtag_->setCalendarPopup(true);
    // A typed date counts when it is complete (Enter or leaving the field),
    // not at every digit: each change rebuilds the list.
    stichtag_->setKeyboardTracking(false);
    // Set before the signal is connected, so it neither calls stichtagGewaehlt nor starts a
    // rebuild while the window is still being built.
    stichtag_->setDate(tv_.Stichtag);
    zl->addWidget(stichtag_);
    h->addWidget(zeitraumPanel_);

    // Activated, not currentIndexChanged: choosing "Jahr" again re-anchors
    // the period on the picker's date.
    connect(zeitraum_, &QComboBox::activated, this, &TTerminverwaltungsFormular::zeitraumGewaehlt);
    connect(stichtag_, &QDateEdit::dateChanged, this,
            &TTerminverwaltungsFormular::stichtagGewaehlt);
    return kopf;
}

void TTerminverwaltungsFormular::statusAufbauen() {
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("PanMessages"));
    status->setToolTip(QStringLiteral("Statusinformationen"));
    status->setSizeGripEnabled(false);
    auto label = [this, status](const char* name) {
        auto* l = new QLabel(status);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(6, 0, 6, 0);
        status->addWidget(l);
        return l;
    };
    anzahl_ = label("LblTerminAnzahl");
    anzahl_->setMinimumWidth(140);
    vorwarnTage_ = label("LblVorwarnzeitTage");
    vorwarnKm_ = label("LblVorwarnzeitKm");
    warnTage_ = label("LblWarnzeitTage");
    warnKm_ = label("LblWarnzeitKm");
    anzahl_->setText(QStringLiteral("Fahrzeuge: "));
}

// --- Activation and rebuild ---------------------------------------------------

void TTerminverwaltungsFormular::zeigen() {
    // ersteAktivierung_ stays set until a rebuild has opened the list, so a window closed after
    // that reappears in its last place.
    if (!isVisible() && ersteAktivierung_ && parentWidget()) {
        // Centred on the main window the first time; later where the user left it.
        const QRect haupt = parentWidget()->window()->frameGeometry();
        // A main window of 1920 by 1080 at the origin has its centre at (959, 539); with a size of
        // 1150 by 680 this window goes to (384, 199).
        move(haupt.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

void TTerminverwaltungsFormular::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Where no window manager activates a shown window, showing is the
    // activation.
    aufbauPlanen();
}

void TTerminverwaltungsFormular::closeEvent(QCloseEvent* e) {
    // The list is not held open while the window is closed; showing it again plans a rebuild that
    // reopens it.
    ds_.schliessen();
    QMainWindow::closeEvent(e);
}

void TTerminverwaltungsFormular::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Activation changes also arrive when the window loses the focus; only gaining it asks for
    // fresh data.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        aufbauPlanen();
}

void TTerminverwaltungsFormular::aufbauPlanen() {
    // Three reasons to skip: a rebuild is already queued, a handler or rebuild is running, or the
    // waiting time set by nachHandlung has not run out.
    if (aufbauGeplant_ || beschaeftigt_ > 0 || !aktivierungUebergehen_.hasExpired())
        return;
    aufbauGeplant_ = true;
    // Deferred to the event loop, so that a show followed at once by an activation gives one
    // rebuild instead of two. The state is asked again in the callback because the window may have
    // been closed or a handler started in between.
    QTimer::singleShot(0, this, [this] {
        aufbauGeplant_ = false;
        if (isVisible() && beschaeftigt_ == 0)
            TermineNeuAufbauen();
    });
}

// The direct call passes by the checks of aufbauPlanen. The waiting time starts after the rebuild,
// so its 400 ms are not used up by a long fill.
void TTerminverwaltungsFormular::nachHandlung() {
    TermineNeuAufbauen();
    aktivierungUebergehen_.setRemainingTime(kAktivierungNachHandlungMs);
}

// Closes the list, refills the table and reopens it, then restores titles, widths, layout,
// visibility and position in this order. A database error while filling is shown but does not stop
// the reopening.
void TTerminverwaltungsFormular::TermineNeuAufbauen() {
    // Message boxes can let events run in here, and a nested call would close ds_ under the outer
    // one.
    if (baut_)
        return;
    baut_ = true;
    ++beschaeftigt_;
    QElapsedTimer uhr;
    uhr.start();
    // Read before ds_ is closed. The plate and not the row number is kept, since the rows can
    // change with the refill.
    const QString vorher =
        ds_.istOffen() && ds_.aktuelleZeile() >= 0 ? ds_.text(kKennzeichen) : QString();

    statusBar()->setVisible(false);
    zeitraumPanel_->setVisible(false);
    hintergrund(werkstattLabel_, QColor());
    ds_.schliessen();
    // Stays 0 when filling fails; the list is still opened below with what the table then holds.
    int anzahl = 0;
    {
        Fortschrittsbalken fortschritt(fortschritt_);
        try {
            anzahl = tv_.TermineAufbauen(dienste_.dm.ZConMain(), dienste_.dm.ZConPrv(),
                                         tv_.VorwarnungenZeigen, fortschritt);
        } catch (const fb::Error& f) {
            qCWarning(lcTermine) << "due-date list not rebuilt:" << f.text();
            dienste_.dialoge.fehler(
                QStringLiteral("Die Terminliste konnte nicht aufgebaut werden.\r") +
                Datenbankfehlertext(f));
        }
    }
    const qint64 aufbauMs = uhr.elapsed();
    anzahl_->setText(QStringLiteral("Fahrzeuge: ") + QString::number(anzahl));

    // Whatever happened: panels back, the list open with its columns.
    statusBar()->setVisible(true);
    zeitraumPanel_->setVisible(true);
    fortschritt_->setVisible(false);
    // The colour was reset at the start, so red stands for a workshop date found and not for a
    // leftover of the last rebuild.
    if (tv_.WerkstattterminGefunden)
        hintergrund(werkstattLabel_, QColor(255, 0, 0));
    try {
        ds_.oeffnen();
        SchwellenAnzeigen();
        // Titles are written once, after the first successful opening. Writing them again at each
        // rebuild would wipe a sort mark from a slot title.
        if (ersteAktivierung_) {
            ersteAktivierung_ = false;
            TerminSpaltenBeschriften();
        }
        SpaltenbreitenSetzen();
        dienste_.layouts.FeldpositionenLaden(kLayout);
        // After the stored layout, so that whether a slot column shows depends on its being in use
        // and not on what was saved.
        TerminSpaltenSichtbarkeit();
        // Back to the vehicle the user was on. The result is not checked, as the vehicle may have
        // left the list.
        if (!vorher.isEmpty())
            ds_.suchen(kKennzeichen, vorher);
    } catch (const fb::Error& f) {
        qCWarning(lcTermine) << "due-date list not opened:" << f.text();
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
    // The cell colours depend on settings in tv_ and not on the model's data alone, so the cells
    // are repainted explicitly.
    grid_->viewport()->update();
    --beschaeftigt_;
    baut_ = false;
    qCDebug(lcTermine) << "due-date list rebuilt with" << anzahl << "vehicles in" << uhr.elapsed()
                       << "ms, of which" << aufbauMs << "ms filling TERMINE";
}

void TTerminverwaltungsFormular::SchwellenAnzeigen() {
    vorwarnTage_->setText(QStringLiteral("Vorwarnzeit/Tage: ") +
                          QString::number(tv_.VorwarnzeitTage));
    vorwarnKm_->setText(QStringLiteral("Vorwarnung/Km.: ") + QString::number(tv_.VorwarnungKm));
    warnTage_->setText(QStringLiteral("Termin überzogen/Tage: ") +
                       QString::number(tv_.UeberziehungTage));
    warnKm_->setText(QStringLiteral("Termin überzogen/Km.: ") +
                     QString::number(tv_.UeberziehungKm));
    // Green marks an active pre-warning threshold and yellow an active overdue one, the same
    // colours as in the legend; a threshold of 0 gets none.
    hintergrund(vorwarnTage_, tv_.VorwarnzeitTage > 0 ? QColor(0, 255, 0) : QColor());
    hintergrund(vorwarnKm_, tv_.VorwarnungKm > 0 ? QColor(0, 255, 0) : QColor());
    hintergrund(warnTage_, tv_.UeberziehungTage > 0 ? QColor(255, 255, 0) : QColor());
    hintergrund(warnKm_, tv_.UeberziehungKm > 0 ? QColor(255, 255, 0) : QColor());
    for (QLabel* l : {vorwarnTage_, vorwarnKm_}) {
        QFont f = l->font();
        f.setStrikeOut(!tv_.VorwarnungenZeigen);
        l->setFont(f);
    }
    legendeAnzeigen();
}

// Built once in the constructor; legendeAnzeigen fills in the texts. Row 0 holds the three colour
// entries and row 1 the two marker entries, the last across two columns.
QWidget* TTerminverwaltungsFormular::legendeAufbauen() {
    auto* legende = new QWidget;
    legende->setObjectName(QStringLiteral("PanTerminLegende"));
    legende->setToolTip(QStringLiteral("Bedeutung der Farben und Zeichen in der Terminliste"));
    auto* g = new QGridLayout(legende);
    g->setContentsMargins(0, 2, 0, 2);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    auto eintrag = [legende](const char* name) {
        auto* l = new QLabel(legende);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Box);
        l->setContentsMargins(4, 1, 4, 1);
        // A narrow window breaks the texts instead of growing for them.
        l->setWordWrap(true);
        return l;
    };
    legendeVorwarnung_ = eintrag("LblLegendeVorwarnung");
    legendeFaellig_ = eintrag("LblLegendeFaellig");
    legendeUeberzogen_ = eintrag("LblLegendeUeberzogen");
    legendeInfo_ = eintrag("LblLegendeInfo");
    legendeWerkstatt_ = eintrag("LblLegendeWerkstatt");
    // Painted as the grid paints such cells.
    auto farbe = [](QLabel* l, const QColor& c) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, c);
        // Black on each colour, as initStyleOption sets it for coloured cells, so a dark theme
        // does not give light text on yellow.
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
    };
    farbe(legendeVorwarnung_, QColor(0, 255, 0));
    farbe(legendeUeberzogen_, QColor(255, 255, 0));
    // Due but not overdrawn: the grid's own cell colour.
    farbe(legendeFaellig_, grid_->palette().color(QPalette::Base));
    farbe(legendeWerkstatt_, QColor(255, 0, 0));
    for (QLabel* l : {legendeInfo_, legendeWerkstatt_}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    g->addWidget(beschriftung(QStringLiteral("Legende:"), {}, legende), 0, 0);
    g->addWidget(legendeVorwarnung_, 0, 1);
    g->addWidget(legendeFaellig_, 0, 2);
    g->addWidget(legendeUeberzogen_, 0, 3);
    g->addWidget(legendeInfo_, 1, 1);
    g->addWidget(legendeWerkstatt_, 1, 2, 1, 2);
    // The entries share the width, so they break only where it is short.
    for (int spalte = 1; spalte <= 3; ++spalte)
        g->setColumnStretch(spalte, 1);
    return legende;
}

void TTerminverwaltungsFormular::legendeAnzeigen() {
    if (!legendeVorwarnung_)
        return;
    // Made anew from tv_ at each call, so a handler that changes a setting there has to call this
    // method to bring the texts up to date.
    const Terminlegende l = Terminlegende::fuer(Terminschwellen::von(tv_));
    legendeVorwarnung_->setText(l.vorwarnung);
    legendeFaellig_->setText(l.faellig);
    legendeUeberzogen_->setText(l.ueberzogen);
    legendeInfo_->setText(l.info);
    legendeWerkstatt_->setText(l.werkstatt);
    // Without colours the grid marks only by "*" and "!".
    for (QLabel* farbig : {legendeVorwarnung_, legendeFaellig_, legendeUeberzogen_})
        farbig->setVisible(tv_.TermineFarbig);
    // The two marker entries stay visible and lose only the red and the bold, since their signs
    // also appear in an uncoloured list.
    legendeWerkstatt_->setAutoFillBackground(tv_.TermineFarbig);
    QFont f = legendeInfo_->font();
    f.setBold(tv_.TermineFarbig);
    legendeInfo_->setFont(f);
    legendeWerkstatt_->setFont(f);
}

// To be called after each change of Zeitraumbeginn or Stichtag; the label has no link to tv_ of
// its own.
void TTerminverwaltungsFormular::zeitraumAnzeigen() {
    zeitraumText_->setText(UeberwachterZeitraum(tv_.Zeitraumbeginn, tv_.Stichtag));
}

void TTerminverwaltungsFormular::SpaltenbreitenSetzen() {
    // The fixed widths, but never narrower than a marked date in bold or a
    // title of common length needs in the grid's font.
    QFont fett = grid_->font();
    fett.setBold(true);
    const int rand = 12;
    // A marker and a full date in bold set the least width of a slot column.
    const int wert = QFontMetrics(fett).horizontalAdvance(QStringLiteral("!00.00.0000")) + rand;
    const QFontMetrics kopf(grid_->horizontalHeader()->font());
    auto breite = [&](const QString& feld, int fest) {
        const Feld* f = ds_.feld(feld);
        // A title of 90 pixels asks for 90 + 24 = 114 and, against a fixed width of 80, gets a
        // column of 114; one of 160 would ask for 184 and is held at 150. A field missing from ds_
        // counts as 0, so the fixed width applies.
        const int titel = f ? std::min(kopf.horizontalAdvance(f->anzeigename) + 2 * rand, 150) : 0;
        grid_->setSpaltenbreite(feld, std::max(fest, titel));
    };
    breite(kKennzeichen, 100);
    breite(QStringLiteral("INFO"), 350);
    breite(QStringLiteral("KMSTAND"), 70);
    for (int i = 1; i <= termine::kSlots; ++i)
        breite(termine::Spaltenname(i), std::max(80, wert));
}

void TTerminverwaltungsFormular::TerminSpaltenBeschriften() {
    for (int i = 1; i <= termine::kSlots; ++i) {
        // Slots count from 1 and the arrays from 0: TERMIN27 takes its title from Terminnamen[26].
        const QString& name = tv_.Terminnamen[static_cast<size_t>(i - 1)];
        Feld* f = ds_.feld(termine::Spaltenname(i));
        // A slot without a name keeps the title and visibility it has.
        if (!f || name.isEmpty())
            continue;
        f->anzeigename = name;
        // A first value only; TerminSpaltenSichtbarkeit, later in the same rebuild, sets the
        // visibility from TerminSpalteBelegt.
        f->sichtbar = tv_.TerminAktiv[static_cast<size_t>(i - 1)];
    }
    // The list comes sorted by plate.
    if (Feld* f = ds_.feld(kKennzeichen); f && ohneSortiermarke(f->anzeigename) == f->anzeigename)
        f->anzeigename = QStringLiteral("▲ ") + f->anzeigename;
    ds_.setFeldreihenfolge(ds_.feldreihenfolge()); // the grid takes the titles
}

// Runs at each rebuild because a refill can use other slots than the last.
void TTerminverwaltungsFormular::TerminSpaltenSichtbarkeit() {
    bool geaendert = false;
    for (int i = 1; i <= termine::kSlots; ++i) {
        Feld* f = ds_.feld(termine::Spaltenname(i));
        const bool sichtbar = tv_.TerminSpalteBelegt[static_cast<size_t>(i - 1)];
        if (f && f->sichtbar != sichtbar) {
            f->sichtbar = sichtbar;
            geaendert = true;
        }
    }
    if (geaendert)
        ds_.setFeldreihenfolge(ds_.feldreihenfolge());
}

// --- Settings of the list ---------------------------------------------------------

void TTerminverwaltungsFormular::zeitraumGewaehlt(int index) {
    Zeitraum z = Zeitraum::Jahr;
    switch (index) {
    case 0:
        z = Zeitraum::Jahr;
        break;
    case 1:
        z = Zeitraum::Monat;
        break;
    case 2:
        z = Zeitraum::Woche;
        break;
    case 3:
        z = Zeitraum::Tag;
        break;
    default:
        dienste_.dialoge.fehler(Meldung(512));
        break;
    }
    tv_.ZeitraumSetzen(z, stichtag_->date());
    zeitraumAnzeigen();
    TermineNeuAufbauen();
}

void TTerminverwaltungsFormular::stichtagGewaehlt() {
    // Only the reference day changes here; Zeitraumbeginn is left to zeitraumGewaehlt, which sets
    // the period from the picker's date.
    tv_.Stichtag = stichtag_->date();
    // Red shows that the list is reckoned for a day other than today.
    hintergrund(stichtagLabel_, tv_.Stichtag != tv_.Heute() ? QColor(255, 0, 0) : QColor());
    zeitraumAnzeigen();
    TermineNeuAufbauen();
}

// Each click goes one step round: Heute, Morgen, 7 Tage and Heute again. Legend and list follow
// only after the mode is set, since both take their settings from tv_.
void TTerminverwaltungsFormular::werkstattWechseln() {
    switch (tv_.AktuellerWerkstattmodus()) {
    case Werkstattmodus::Heute:
        tv_.WerkstattmodusSetzen(Werkstattmodus::Morgen);
        werkstattLabel_->setText(QStringLiteral("Morgen"));
        break;
    case Werkstattmodus::Morgen:
        tv_.WerkstattmodusSetzen(Werkstattmodus::SiebenTage);
        werkstattLabel_->setText(QStringLiteral("7 Tage"));
        break;
    case Werkstattmodus::SiebenTage:
        tv_.WerkstattmodusSetzen(Werkstattmodus::Heute);
        werkstattLabel_->setText(QStringLiteral("Heute"));
        break;
    }
    legendeAnzeigen();
    TermineNeuAufbauen();
}

// --- The handlers of the tool bar ---------------------------------------------------

bool TTerminverwaltungsFormular::TermineVorhanden() {
    // A failed read counts as an empty list: it is logged and the user gets message 502, so
    // callers need only return.
    bool vorhanden = false;
    try {
        vorhanden = ds_.istOffen() && !ds_.istLeer();
    } catch (const fb::Error& f) {
        qCWarning(lcTermine) << "due-date list not read:" << f.text();
    }
    if (!vorhanden)
        dienste_.dialoge.information(Meldung(502));
    return vorhanden;
}

// Returns an empty string after message 503 when no cell is current or when the column is not a
// slot, such as the plate.
QString TTerminverwaltungsFormular::TerminfeldMarkiert() {
    const QModelIndex i = grid_->currentIndex();
    const QString feld = i.isValid() ? grid_->feldInSpalte(i.column()) : QString();
    if (!istTerminfeld(feld)) {
        dienste_.dialoge.information(Meldung(503));
        return {};
    }
    return feld;
}

// wert is written only when a field name comes back. An empty slot gives its name with an empty
// wert, so callers test both.
QString TTerminverwaltungsFormular::markierterTermin(QString& wert) {
    if (!TermineVorhanden())
        return {};
    const QString feld = TerminfeldMarkiert();
    if (!feld.isEmpty())
        wert = Terminverwaltung::MarkeEntfernen(ds_.text(feld));
    return feld;
}

QString TTerminverwaltungsFormular::spaltentitel(const QString& feld) const {
    const Feld* f = ds_.feld(feld);
    return f ? ohneSortiermarke(f->anzeigename) : feld;
}

// The vehicle list is refreshed only when it is open and in display mode, so a record being edited
// is left alone. A database error is only logged, as the work on the due dates is already done.
void TTerminverwaltungsFormular::fahrzeuglisteAktualisieren() {
    try {
        Dataset& st = dienste_.dm.ZQueryStammdaten;
        if (st.istOffen() && st.zustand() == Dataset::Zustand::Anzeigen)
            st.aktualisieren();
    } catch (const fb::Error& f) {
        qCWarning(lcTermine) << "vehicle list not refreshed:" << f.text();
    }
}

void TTerminverwaltungsFormular::ersteSpalteWaehlen() {
    if (ds_.aktuelleZeile() >= 0 && grid_->model()->columnCount() > 0)
        grid_->setCurrentIndex(grid_->model()->index(ds_.aktuelleZeile(), 0));
}

void TTerminverwaltungsFormular::MarkiertenTerminFortschreiben() {
    QString wert;
    const QString feld = markierterTermin(wert);
    if (feld.isEmpty())
        return;
    const QString kennzeichen = ds_.text(kKennzeichen);
    if (wert.isEmpty()) {
        dienste_.dialoge.information(Meldung(504));
        return;
    }
    // Raised before the question, so that closing the box cannot start a rebuild in the middle of
    // the advance.
    ++beschaeftigt_;
    const bool ja = dienste_.dialoge.frage(
        Meldung(505) + kennzeichen + QLatin1Char('\n') + QStringLiteral("Termin: ") +
        spaltentitel(feld) + QStringLiteral(" - ") + wert + QLatin1Char('\n') + Meldung(507));
    // The slot's details go with the advance, in its transaction.
    if (ja)
        tv_.TerminFortschreiben(dienste_.dm.ZConMain(), kennzeichen, feld, wert,
                                TerminInfoBeimFortschreiben::Loeschen);
    fahrzeuglisteAktualisieren();
    --beschaeftigt_;
    nachHandlung();
}

// Works on the current row of ds_, which AlleTermineFortschreiben moves from vehicle to vehicle.
// Callers hold beschaeftigt_ up, since a rebuild in the middle would replace the rows and could
// leave zeile pointing at another vehicle.
void TTerminverwaltungsFormular::zeileFortschreiben() {
    const QString kennzeichen = ds_.text(kKennzeichen);
    QAbstractItemModel* m = grid_->model();
    const int zeile = ds_.aktuelleZeile();
    for (int spalte = 0; spalte < m->columnCount(); ++spalte) {
        const QString feld = grid_->feldInSpalte(spalte);
        if (!istTerminfeld(feld))
            continue;
        const QString wert = Terminverwaltung::MarkeEntfernen(ds_.text(feld));
        if (wert.isEmpty())
            continue;
        // Marks the slot being advanced, so a message about it appears with the cell it means
        // selected.
        grid_->setCurrentIndex(m->index(zeile, spalte));
        // A slot that fails has said so; the others are still advanced.
        tv_.TerminFortschreiben(dienste_.dm.ZConMain(), kennzeichen, feld, wert,
                                TerminInfoBeimFortschreiben::Loeschen);
    }
}

void TTerminverwaltungsFormular::FahrzeugTermineFortschreiben() {
    if (!TermineVorhanden())
        return;
    const QString kennzeichen = ds_.text(kKennzeichen);
    // Has to come down on both ways out; left raised, it would block each later rebuild by
    // activation.
    ++beschaeftigt_;
    if (!dienste_.dialoge.frage(Meldung(505) + kennzeichen + QLatin1Char('\n') + Meldung(506))) {
        --beschaeftigt_;
        return;
    }
    zeileFortschreiben();
    fahrzeuglisteAktualisieren();
    --beschaeftigt_;
    nachHandlung();
    // The loop left the mark on the last slot it advanced; after the rebuild it goes back to the
    // first column.
    ersteSpalteWaehlen();
}

void TTerminverwaltungsFormular::AlleTermineFortschreiben() {
    if (!TermineVorhanden())
        return;
    ++beschaeftigt_;
    if (!dienste_.dialoge.frage(Meldung(508))) {
        --beschaeftigt_;
        return;
    }
    try {
        // geholteZeilen counts the rows fetched so far, so without this the loop could end before
        // the last vehicle.
        ds_.allesHolen();
        for (int zeile = 0; zeile < ds_.geholteZeilen(); ++zeile) {
            ds_.geheZu(zeile);
            zeileFortschreiben();
        }
    } catch (const fb::Error& f) {
        // Ends the loop, but slots advanced up to here stay advanced, and the refresh and rebuild
        // below still run.
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
    fahrzeuglisteAktualisieren();
    --beschaeftigt_;
    nachHandlung();
    try {
        // The rebuild has looked up the vehicle processed last again, so the list is set to its
        // top here.
        ds_.erster();
    } catch (const fb::Error& f) {
        qCWarning(lcTermine) << "due-date list:" << f.text();
    }
    ersteSpalteWaehlen();
}

void TTerminverwaltungsFormular::ZeigeFahrzeug() {
    if (!TermineVorhanden())
        return;
    const QString kennzeichen = ds_.text(kKennzeichen);
    bool gefunden = false;
    try {
        gefunden = dienste_.dm.ZQueryStammdaten.suchen(kKennzeichen, kennzeichen);
    } catch (const fb::Error& f) {
        qCWarning(lcTermine) << "vehicle list not positioned on" << kennzeichen << f.text();
    } catch (const Abbruch&) {
        // The vehicle being edited stays; its rule said why.
        return;
    }
    // Also when the list does not hold the vehicle (a search filter is on):
    // the user asked for it and sees why nothing moved.
    if (!gefunden)
        dienste_.dialoge.fehler(Meldung(509));
}

void TTerminverwaltungsFormular::TerminInfoZeigen() {
    QString wert;
    const QString feld = markierterTermin(wert);
    if (feld.isEmpty())
        return;
    if (wert.isEmpty())
        return;
    // Made at the first use and kept, with this window as owner; the slot therefore goes in
    // through setAuswahl before each exec.
    if (!terminInfo_)
        terminInfo_ = new TTerminInfoDlg(dienste_, this);
    // The column name is rebuilt from the slot number in the form the dialog works with: 27 gives
    // "TERMIN27" and the caption at index 26.
    const int slot = termine::Slotnummer(feld);
    terminInfo_->setAuswahl({ds_.text(kKennzeichen), termine::Spaltenname(slot),
                             ds_.text(QStringLiteral("INFO")),
                             tv_.Terminnamen[static_cast<size_t>(slot - 1)], wert});
    ++beschaeftigt_;
    // The result is not used: saved, deleted or cancelled all lead to the same rebuild.
    terminInfo_->exec();
    --beschaeftigt_;
    // The markers follow TERMININFO as it now is, whatever the dialog did.
    nachHandlung();
}

void TTerminverwaltungsFormular::TermineDrucken(bool vorschau) {
    // A list that cannot be read counts as empty, and an empty one ends the call without the
    // message that TermineVorhanden would show.
    bool leer = true;
    try {
        leer = !ds_.istOffen() || ds_.istLeer();
    } catch (const fb::Error& f) {
        qCWarning(lcTermine) << "due-date list not read:" << f.text();
    }
    if (leer)
        return;
    Berichtsauswahl auswahl = berichtsauswahl(dienste_);
    // The row is taken now and the lambda holds its own copy, so the report does not depend on
    // where ds_ stands later.
    const Berichtszeile zeile = datensatzzeile(ds_);
    auswahl.aktuelleZeile = [zeile] { return zeile; };
    // In the order the list shows, with the legend of what the window shows.
    auswahl.sql = ds_.sql();
    auswahl.terminschwellen = Terminschwellen::von(tv_);
    berichtAusgeben(dienste_, 6, vorschau ? Berichtsziel::Vorschau : Berichtsziel::Drucker, auswahl,
                    Berichtsfehlerbehandlung::Protokollieren);
}

void TTerminverwaltungsFormular::kalenderZeigen() {
    // Opened with show and not exec, so the call returns at once; a further call brings the same
    // window to the front.
    kalender()->show();
    kalender()->raise();
    kalender()->activateWindow();
}

TKalenderFormular* TTerminverwaltungsFormular::kalender() {
    if (!kalender_)
        kalender_ = new TKalenderFormular(this);
    return kalender_;
}
