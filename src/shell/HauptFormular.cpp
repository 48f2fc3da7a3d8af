/*
 * Builds the main window and keeps its parts in step: the vehicle list on the left, the tabbed
 * pages on the right, a header and a status line. List and header are bound to one dataset,
 * ZQueryStammdaten, so moving its cursor changes the vehicle shown in both. The constructor must
 * build list and pages before column layouts are loaded and before the settings window colours
 * them. After that, signals of the pages, menu handlers, window activation and an application-wide
 * event filter drive the work. Sorting, resetting the filter and switching write protection reload
 * the list, while search, export, booking and due-date windows are made on first use and then
 * kept.
 */
#include "shell/HauptFormular.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "common/Feldpositionen.h"
#include "costs/gui/FahrzeugauswertungSeite.h"
#include "costs/gui/FuhrparkKostenFormular.h"
#include "costs/gui/VarKostenSeite.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Fahrzeugliste.h"
#include "disposition/gui/DispoFFFormularNeu.h"
#include "disposition/gui/DispositionSeite.h"
#include "disposition/gui/DispositionsFormular.h"
#include "duedates/Terminverwaltung.h"
#include "duedates/gui/FaelligFormular.h"
#include "duedates/gui/TerminverwaltungsFormular.h"
#include "reports/gui/Berichtsaufruf.h"
#include "reports/gui/ExportFormular.h"
#include "search/gui/SuchFormular.h"
#include "settings/gui/EinstellungenFormular.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"
#include "ui/Dateioeffner.h"
#include "ui/Handbuch.h"
#include "vehicles/gui/BilderSeite.h"
#include "vehicles/gui/DokumenteSeite.h"
#include "vehicles/gui/FahrzeugStammdatenSeite.h"
#include "vehicles/gui/ReifenSeite.h"
#include "vehicles/gui/SchadenHistorieSeite.h"
#include "vehicles/gui/StammdatenSeite.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The current vehicle's row in the list.
const QColor kAktuelleZeile(166, 202, 240);

} // namespace

// The order of the steps matters: the widgets are built first, then the data module learns of the
// window, then columns and layouts are set, and the settings window and the event filter come
// last, when the widgets they work on exist.
THauptFormular::THauptFormular(const Fensterdienste& dienste, QWidget* parent)
    : QMainWindow(parent), dienste_(dienste), dm_(dienste.dm), dialoge_(dienste.dialoge) {
    setObjectName(QStringLiteral("HauptFormular"));
    setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2"));
    setMinimumSize(1012, 758);
    dm_.werte().Sprache = 0;

    menueAufbauen();
    werkzeugleisteAufbauen();

    auto* zentral = new QWidget(this);
    auto* v = new QVBoxLayout(zentral);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(4);
    v->addWidget(kopfzeileAufbauen());
    splitter_ = new QSplitter(Qt::Horizontal, zentral);
    splitter_->setObjectName(QStringLiteral("SplitterMain"));
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(fahrzeuglisteAufbauen());
    splitter_->addWidget(seitenAufbauen());
    splitter_->setStretchFactor(1, 1);
    // Remembers the list width only while it stays more than 50 pixels below the window width. In
    // a window 1200 wide, 400 is kept and 1150 is not. The value is what tabellenbreite returns to
    // and what closeEvent stores.
    connect(splitter_, &QSplitter::splitterMoved, this, [this](int pos) {
        if (pos < width() - 50)
            splitterPosition_ = pos;
    });
    v->addWidget(splitter_, 1);
    v->addWidget(fusszeileAufbauen());
    setCentralWidget(zentral);

    dm_.setHauptfenster(this);
    // Sets the default titles, widths and visibility first, so that the stored layouts loaded next
    // are applied on top of them and not overwritten.
    listenspaltenEinrichten();
    // "Main" has been registered by fahrzeuglisteAufbauen at this point, and the pages have been
    // built, so the layouts are loaded only after both.
    for (const char* schluessel : {"Main", "Dispo", "VarKosten", "Schaden", "Historie"})
        dienste_.layouts.FeldpositionenLaden(QLatin1String(schluessel));
    // A first estimate from the size the window has before it is shown; showEvent repeats it with
    // the real size.
    splitterAnfangsposition();
    fahrzeugGewechselt(dm_.ZQueryStammdaten.datensatznummer());
    kennzeichenEditierbar(false);
    // Made hidden with the window: applies the stored colours and captions.
    einstellungen_ = new TEinstellungenFormular(dienste_, this);
    // Installed on the application, so key presses meant for the child widgets pass through
    // eventFilter too. It comes last because eventFilter uses members such as filter_.
    qApp->installEventFilter(this);
}

void THauptFormular::einstellungenZeigen(const QString& seite) {
    einstellungen_->zeigen(seite);
}

// Undoes what the constructor registered outside the window. This has to happen here, before the
// base class deletes the child widgets, so that neither the layouts nor the data module keep
// pointing to a list or window that is gone.
THauptFormular::~THauptFormular() {
    qApp->removeEventFilter(this);
    dienste_.layouts.abmelden(QStringLiteral("Main"));
    dm_.setHauptfenster(nullptr);
}

// Builds the left half of the splitter: the width button above the grid. The grid shows the
// vehicles but is not edited in place, and its dataset is the one the header fields are bound to.
QWidget* THauptFormular::fahrzeuglisteAufbauen() {
    listenpanel_ = new QWidget;
    listenpanel_->setObjectName(QStringLiteral("PanStammdaten"));
    auto* links = new QVBoxLayout(listenpanel_);
    links->setContentsMargins(0, 0, 0, 0);
    auto* breite = werkzeugknopf(
        QStringLiteral("SpeedBtnTabellenSichtbarkeit"), QStringLiteral("Tabellenbreite"),
        QStringLiteral("Macht die Stammdaten-Tabelle breiter oder schmaler  "), listenpanel_);
    connect(breite, &QToolButton::clicked, this, &THauptFormular::tabellenbreite);
    links->addWidget(breite, 0, Qt::AlignLeft);
    liste_ = new DBGrid(listenpanel_);
    liste_->setObjectName(QStringLiteral("DBGridStammdaten"));
    liste_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste_->setAktuelleZeileFarbe(kAktuelleZeile);
    liste_->binden(&dm_.ZQueryStammdaten);
    links->addWidget(liste_, 1);
    // The question is an argument of the inner call, so it is asked before that call starts, and
    // only if the layout service offers saving at all. The answer is passed on as a flag.
    connect(liste_, &DBGrid::rechtsklick, this, [this] {
        if (FeldpositionenSpeichernAnbieten(dienste_.layouts))
            FeldpositionenBeiRechtsklick(dienste_.layouts, QStringLiteral("Main"),
                                         dialoge_.frage(Meldung(4)), dialoge_);
    });
    dienste_.layouts.registrieren(QStringLiteral("Main"), &dm_.ZQueryStammdaten, liste_);
    return listenpanel_;
}

// Creates the tab pages and connects their requests to this window. The pages emit signals and do
// not open other windows through this class directly, so a new request from a page needs its
// connection here.
QWidget* THauptFormular::seitenAufbauen() {
    seiten_ = new QTabWidget;
    seiten_->setObjectName(QStringLiteral("PageCtrlMain"));
    stammdaten_ = new StammdatenSeite(dienste_);
    // The quick filter fills in mode, term and column before the search window opens. The order is
    // needed because suchfensterZeigen blocks in exec until the window is closed, and later
    // settings would come too late.
    connect(&stammdaten_->stammdaten(), &FahrzeugStammdatenSeite::schnellfilter, this,
            [this](const QString& spalte, const QString& begriff) {
                TSuchFormular* s = suchfenster();
                s->setModus(TSuchFormular::Modus::Filtern);
                s->CmbBoxFilterbegriff1Einstellen(begriff);
                s->CmbBoxFilterfeld1Einstellen(spalte);
                suchfensterZeigen();
            });
    connect(stammdaten_, &StammdatenSeite::terminePruefen, this, &THauptFormular::terminePruefen);
    connect(stammdaten_, &StammdatenSeite::einstellungenGewuenscht, this,
            &THauptFormular::einstellungenZeigen);
    seiten_->addTab(stammdaten_, QStringLiteral("Stammdaten"));
    dispoSeite_ = new DispositionSeite(dienste_);
    seiten_->addTab(dispoSeite_, QStringLiteral("Disposition"));
    connect(dispoSeite_, &DispositionSeite::freieFahrzeugeGewuenscht, this,
            &THauptFormular::freieFahrzeugeZeigen);
    connect(dispoSeite_, &DispositionSeite::dispositionsfensterGewuenscht, this,
            [this] { dispositionsfensterZeigen(true); });
    // Kept as a replaceable function, which the window of free vehicles calls through
    // imHauptfensterZeigen to move the booking page to a start and a number of days.
    dispoZeitraumEinstellen = [this](const QDateTime& beginn, int tage) {
        return dispoSeite_->DispoZeitraumEinstellen(beginn, tage);
    };
    varKosten_ = new VarKostenSeite(dienste_);
    seiten_->addTab(varKosten_, QStringLiteral("Var. Kosten"));
    seiten_->addTab(new FahrzeugauswertungSeite(dienste_), QStringLiteral("Auswertung"));
    seiten_->addTab(new SchadenHistorieSeite(dienste_, SchadenHistorieSeite::Art::Historie),
                    QStringLiteral("Historie"));
    seiten_->addTab(new ReifenSeite(dienste_), QStringLiteral("Reifenverwaltung"));
    seiten_->addTab(new SchadenHistorieSeite(dienste_, SchadenHistorieSeite::Art::Schaden),
                    QStringLiteral("Schadensverwaltung"));
    // A new vehicle must be saved or cancelled before its page is left.
    neuesFahrzeugHaeltSeite(seiten_, stammdaten_, dm_.ZQueryStammdaten, dialoge_,
                            [this](QWidget* seite) { seiteGewechselt(seite); });
    return seiten_;
}

// Called through neuesFahrzeugHaeltSeite with the page now shown. Pages other than the first are
// told apart by objectName, so renaming such an object silently switches off its branch here.
// Names not listed need no action.
void THauptFormular::seiteGewechselt(QWidget* seite) {
    const QString name = seite->objectName();
    if (seite == stammdaten_) {
        stammdaten_->memoanzeigeZeigen(true);
        stammdaten_->stammdaten().infoFokussieren();
    } else if (name == QLatin1String("TabSheetMainDisposition")) {
        stammdaten_->memoanzeigeZeigen(false);
    } else if (name == QLatin1String("TabSheetMainVarKosten") ||
               name == QLatin1String("TabSheetMainHistorie") ||
               name == QLatin1String("TabSheetMainSchadensverwaltung")) {
        // One step forward and back lets the scroll rules set the page's buttons.
        Dataset& liste = name == QLatin1String("TabSheetMainVarKosten") ? dm_.ZQueryVarKosten
                         : name == QLatin1String("TabSheetMainHistorie")
                             ? dm_.ZQueryHistorie
                             : dm_.ZQuerySchadensmanagement;
        try {
            // The step back is taken only if the step forward did not reach the end. From row 3 of
            // 5 the cursor goes to 4 and returns to 3; stepping back after an end would leave it
            // on a different row than before.
            liste.naechster();
            if (!liste.eof())
                liste.vorheriger();
        } catch (const fb::Error& f) {
            // Ignored by design: the buttons keep their last state.
            qCWarning(lcOberflaeche) << "stepping" << liste.name() << f.text();
        }
    }
}

void THauptFormular::listenspaltenEinrichten() {
    // Column titles, widths and formats of the vehicle list; the due-date
    // columns are named and shown as the slots are.
    Dataset& st = dm_.ZQueryStammdaten;
    const Terminverwaltung& termine = dienste_.termine;
    // Slots count from 1 in the column names, the arrays of the due-date service from 0, hence k =
    // i - 1: slot 1 reads Terminnamen[0]. A slot without a name keeps the title its column already
    // has, and a column the query does not deliver is skipped.
    for (int i = 1; i <= termine::kSlots; ++i) {
        const auto k = static_cast<size_t>(i - 1);
        if (Feld* f = st.feld(termine::Spaltenname(i))) {
            if (!termine.Terminnamen[k].isEmpty())
                f->anzeigename = termine.Terminnamen[k].toUpper();
            f->sichtbar = termine.TerminAktiv[k];
            f->ausgerichtetRechts = true;
        }
    }
    if (Feld* f = st.feld(QStringLiteral("INFO")))
        f->anzeigebreite = 30;
    if (Feld* f = st.feld(QStringLiteral("LEASINGGESELLSCHAFT")))
        f->anzeigebreite = 50;
    if (Feld* f = st.feld(QStringLiteral("LEASING_BEGINN")))
        f->anzeigename = QStringLiteral("LEASING/BEGINN");
    if (Feld* f = st.feld(QStringLiteral("LEASING_ENDE")))
        f->anzeigename = QStringLiteral("LEASING/ENDE");
    if (Feld* f = st.feld(QStringLiteral("LEASINGDAUER_MONATE")))
        f->anzeigename = QStringLiteral("LEAS.DAUER/MON.");
    if (Feld* f = st.feld(QStringLiteral("ANSCHAFFUNGSWERT")))
        f->anzeigeformat = QStringLiteral("#######0.00");
    for (int i = 1; i <= 10; ++i)
        if (Feld* f = st.feld(QStringLiteral("FIXKOSTEN%1").arg(i)))
            f->anzeigeformat = QStringLiteral("######0.00");
    if (Feld* f = st.feld(QStringLiteral("MEMO")))
        f->sichtbar = false;
    st.setFeldreihenfolge(st.feldreihenfolge()); // refresh the grid's columns
}

// Turns the rights of this workstation into visible menus, pages and write protection. A missing
// right to change switches the protection on, but an existing right does not switch it off, so the
// user's current choice stays.
void THauptFormular::RechteAnwenden() {
    const Arbeitsplatzrechte& r = dienste_.rechte();
    // An entry may be a plain action or a submenu, so both kinds are looked up by name. A submenu
    // is hidden through its menuAction, since that is the entry the parent menu shows. A name that
    // is not found changes nothing.
    auto menue = [this](const char* name, bool sichtbar) {
        if (auto* a = findChild<QAction*>(QLatin1String(name)))
            a->setVisible(sichtbar);
        if (auto* m = findChild<QMenu*>(QLatin1String(name)))
            m->menuAction()->setVisible(sichtbar);
    };
    if (!r.StammdatenAendern)
        StammdatenSchreibschutzSetzen(true);
    schreibschutz_->setEnabled(r.StammdatenAendern);
    menue("Fahrer1", r.FahrerstammdatenSehen);
    menue("Fahrerverwaltung1", r.FahrerstammdatenSehen);
    menue("Terminverwaltung1", r.TermineSehen);
    // The list of what is due holds vehicles and drivers, each under its right.
    menue("Faellig1", r.TermineSehen || r.FahrerstammdatenSehen);
    menue("Disposition1", r.DispoSehen);
    menue("Auswertungen1", r.VarKostenSehen);
    seitenrechteAnwenden(seiten_, r);
}

void THauptFormular::stammdatenSeiteZeigen() {
    seiten_->setCurrentWidget(stammdaten_);
    stammdaten_->stammdatenZeigen();
}

void THauptFormular::kennzeichenFokussieren() {
    stammdaten_->stammdaten().kennzeichenFokussieren();
}

void THauptFormular::kennzeichenEditierbar(bool editierbar) {
    stammdaten_->stammdaten().kennzeichenEditierbar(editierbar);
}

// Makes the window of free vehicles on the first call and gives it the way back into this window.
// Later calls return the same object, which belongs to this window as its parent.
TDispoFFFormularNeu* THauptFormular::freieFahrzeuge() {
    if (!freieFahrzeuge_) {
        freieFahrzeuge_ = new TDispoFFFormularNeu(dienste_, this);
        // Selects the vehicle, turns to the booking page and sets the period, in that order. False
        // means the plate could not be selected in the list, in which case page and period stay as
        // they were, or that the period was refused. Without a period function the selection alone
        // counts as success.
        freieFahrzeuge_->imHauptfensterZeigen = [this](const QString& kennzeichen,
                                                       const QDateTime& beginn, int tage) {
            if (!ZeileWaehlen(dm_.ZQueryStammdaten, QStringLiteral("KENNZEICHEN"), kennzeichen))
                return false;
            for (int i = 0; i < seiten_->count(); ++i)
                if (seiten_->widget(i)->objectName() == QLatin1String("TabSheetMainDisposition"))
                    seiten_->setCurrentIndex(i);
            return !dispoZeitraumEinstellen || dispoZeitraumEinstellen(beginn, tage);
        };
    }
    return freieFahrzeuge_;
}

// The window is not modal and may already be open behind others, so show alone would not bring it
// forward; raise and activateWindow do that.
void THauptFormular::freieFahrzeugeZeigen() {
    TDispoFFFormularNeu* f = freieFahrzeuge();
    f->show();
    f->raise();
    f->activateWindow();
}

// Builds the read-only line of the current vehicle above list and pages. The fields follow the
// dataset by their binding, so no code has to refresh them when the vehicle changes.
QWidget* THauptFormular::kopfzeileAufbauen() {
    auto* kopf = new QFrame(this);
    kopf->setObjectName(QStringLiteral("PanStammdatenKopfzeile"));
    kopf->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(kopf);
    h->setContentsMargins(6, 3, 6, 3);
    // Least widths by what the fields hold: a plate, a cost centre with its
    // name ("5000 Geschäftsführung"), a seven-digit reading; info, group and
    // location share what is left. They fit beside each other in a window
    // of its least width.
    struct Kopffeld {
        const char *titel, *spalte;
        QString muster;
        int anteil; // share of the surplus
    };
    const Kopffeld felder[] = {{"Kennzeichen", "KENNZEICHEN", QString(11, QLatin1Char('M')), 0},
                               {"Info", "INFO", QString(8, QLatin1Char('x')), 3},
                               {"Gruppe", "GRUPPE", QString(8, QLatin1Char('x')), 1},
                               {"Standort", "STANDORT", QString(8, QLatin1Char('x')), 1},
                               {"Kostenstelle", "KOSTENSTELLE", QString(24, QLatin1Char('x')), 1},
                               {"KmStand", "KMSTAND", QString(8, QLatin1Char('0')), 0}};
    for (const Kopffeld& f : felder) {
        h->addWidget(new QLabel(QLatin1String(f.titel), kopf));
        auto* e = new DBEdit(kopf);
        // The prefix is the one the colour settings use to recognise the header's edits, for
        // example "DBEditKopfInfo". An edit named differently would take the field colours instead
        // of the info-line colours.
        e->setObjectName(QStringLiteral("DBEditKopf") + QLatin1String(f.titel));
        e->binden(&dm_.ZQueryStammdaten, QLatin1String(f.spalte));
        e->bindung().setNurLesen(true);
        mindestbreiteFuer(e, f.muster);
        // Weight 0 also caps the field at its minimum width, so plate and reading keep their size,
        // while Info with weight 3 and the three fields with weight 1 take up the rest when the
        // window grows.
        if (f.anteil == 0)
            e->setMaximumWidth(e->minimumWidth());
        h->addWidget(e, f.anteil);
    }
    return kopf;
}

QWidget* THauptFormular::fusszeileAufbauen() {
    auto* fuss = new QFrame(this);
    fuss->setObjectName(QStringLiteral("PanStammdatenFusszeile"));
    auto* h = new QHBoxLayout(fuss);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // Takes the member pointer by reference, so each call creates a label and stores it in the
    // member at once. The last argument is its share of the width; 0 gives it no more than it
    // needs while others can stretch.
    auto panel = [&](QLabel*& ziel, const char* name, const char* hinweis, int stretch) {
        ziel = new QLabel(fuss);
        ziel->setObjectName(QLatin1String(name));
        ziel->setToolTip(QString::fromUtf8(hinweis));
        ziel->setFrameShape(QFrame::StyledPanel);
        ziel->setFrameShadow(QFrame::Sunken);
        ziel->setMinimumHeight(22);
        ziel->setContentsMargins(4, 0, 4, 0);
        h->addWidget(ziel, stretch);
    };
    panel(status_, "PanStatus", "Statusinformationen", 1);
    panel(meldungen_, "PanMessages", "Statusinformationen", 4);
    panel(filter_, "PanFilter", "Filter aktiv/ausschalten", 1);
    panel(bearbeitungsmodus_, "PanGlobalEdit", " Daten ändern ein/aus", 0);
    bearbeitungsmodus_->setMinimumWidth(70);
    bearbeitungsmodus_->setAlignment(Qt::AlignCenter);
    bearbeitungsmodus_->setAutoFillBackground(true);
    // Starts with the same text and colour that StammdatenSchreibschutzSetzen(false) sets. Change
    // both places together, or the panel will look different after the first switch.
    bearbeitungsmodus_->setText(QStringLiteral("Ändern"));
    bearbeitungsmodus_->setStyleSheet(QStringLiteral("background: #d03030; color: white;"));
    // A QLabel has no clicked signal, so the mouse press that resets the filter is caught in
    // eventFilter.
    filter_->installEventFilter(this);
    return fuss;
}

// Sets the list width from the stored setting. Null, 0 or a negative value gives a third of the
// window, so 1200 gives 400; a failed read gives 200. It runs again after the first showing,
// because the third depends on the window size.
void THauptFormular::splitterAnfangsposition() {
    int breite = 200;
    try {
        const fb::Value v =
            dm_.ZTblSystemPrv.wert(QStringLiteral("HAUPTFORMULAR_SPLITTER_POSITION"));
        breite = v.isNull() ? 0 : v.toInt();
        if (breite <= 0)
            breite = width() / 3;
    } catch (const fb::Error& f) {
        // A setting that cannot be read gives the default width.
        qCWarning(lcOberflaeche) << "reading the splitter position:" << f.text();
        breite = 200;
    }
    splitterPosition_ = breite;
    // The right side gets at least 1, so a stored width larger than the window does not produce a
    // negative size. The splitter then adjusts both to the minimum sizes of its children.
    splitter_->setSizes({breite, qMax(1, width() - breite)});
}

// Covers the first showing only. The work is put off with a zero timer until pending events have
// been handled and the window has its size.
void THauptFormular::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (ersteAktivierung_) {
        // The remembered width is relative to the final window size.
        QTimer::singleShot(0, this, [this] {
            splitterAnfangsposition();
            // Tested again inside the timer, because a WindowActivate event may have run
            // aktivieren in the meantime. If none came, the first check is made here, so it does
            // not depend on the window getting the focus.
            if (ersteAktivierung_)
                aktivieren();
        });
    }
}

// Runs aktivieren on each activation, but through the event loop, because it may open another
// window, which should not happen while the activation itself is still being handled.
bool THauptFormular::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &THauptFormular::aktivieren);
    return QMainWindow::event(e);
}

// Does two jobs: it refreshes the bookings on each activation and makes the due-date check once
// while terminpruefungScharf_ is set. A found vehicle leads to the due list, else to the function
// terminfensterZeigen if set, else to a count in the status line.
void THauptFormular::aktivieren() {
    ersteAktivierung_ = false;
    try {
        // Only a query that is open and merely displaying is refreshed. In any other state, such
        // as editing, a refresh could disturb what the user is entering.
        if (dm_.ZQueryDisposition.istOffen() &&
            dm_.ZQueryDisposition.zustand() == Dataset::Zustand::Anzeigen)
            dm_.ZQueryDisposition.aktualisieren();
    } catch (const fb::Error& f) {
        // Ignored by design: the bookings show what they showed before.
        qCWarning(lcOberflaeche) << "refreshing the bookings:" << f.text();
    }
    if (!terminpruefungScharf_)
        return;
    if (dm_.ZQueryStammdaten.istLeer() || !stammdaten_->termineSichtbar())
        return; // stays armed for the next activation
    // Disarmed before the count and before a window opens, because closing that window activates
    // this one again and would otherwise start the check anew. A failed count therefore is not
    // repeated on the next activation either.
    terminpruefungScharf_ = false;
    repaint();
    const auto anzahl = faelligeFahrzeuge();
    if (!anzahl)
        return;
    if (*anzahl <= 0) {
        // Nothing due is reported in the status line with date and time, not in a dialog, so an
        // ordinary start is not interrupted. terminePruefen, which the user asks for, does use a
        // dialog.
        meldungen_->setText(
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh.mm")) +
            QStringLiteral("  ") + Meldung(513));
    } else if (faelligBeimStart_) {
        faellig()->zeigen();
    } else if (terminfensterZeigen) {
        terminfensterZeigen();
    } else {
        meldungen_->setText(QStringLiteral("Fahrzeuge mit fälligen Terminen: %1").arg(*anzahl));
    }
}

// Closes only after unsaved vehicle data has been settled. If that is refused or fails, the event
// is ignored and the window stays open. The splitter width is stored afterwards, and its failure
// does not hold up closing.
void THauptFormular::closeEvent(QCloseEvent* e) {
    // Nothing typed is dropped without a word.
    bool weiter = false;
    try {
        weiter = dm_.ZQueryStammdaten.offeneAenderungenKlaeren();
    } catch (const fb::Error& f) {
        dialoge_.fehler(QStringLiteral("Datenbankfehler:") + Datenbankfehlertext(f));
    }
    if (!weiter) {
        e->ignore();
        return;
    }
    try {
        Dataset& prv = dm_.ZTblSystemPrv;
        if (prv.bearbeiten()) {
            prv.setWert(QStringLiteral("HAUPTFORMULAR_SPLITTER_POSITION"), splitterPosition_);
            // A refused save leaves the record in editing, so the edit is given up explicitly. The
            // error branch below does the same, but only if the record is in fact still being
            // edited.
            if (!prv.speichern())
                prv.abbrechen();
        }
    } catch (const fb::Error& f) {
        // The width is a convenience: the window closes all the same.
        qCWarning(lcOberflaeche) << "storing the splitter position:" << f.text();
        if (dm_.ZTblSystemPrv.zustand() == Dataset::Zustand::Bearbeiten)
            dm_.ZTblSystemPrv.abbrechen();
    } catch (const Abbruch&) {
        qCWarning(lcOberflaeche) << "storing the splitter position refused by a record rule";
    }
    e->accept();
}

// Sees events of the whole application, so each branch has to narrow down its target itself.
// Returning true ends the handling of an event; everything else goes on to the base class.
bool THauptFormular::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter moves on like Tab, except in the vehicle memo, where it
        // starts a new line.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && isActiveWindow()) {
            QWidget* fokus = QApplication::focusWidget();
            // The filter can meet one key press at several objects, such as the window and then
            // the widget. Requiring the focus widget itself makes the focus move once. Buttons
            // keep their own handling of Enter, and combinations with a modifier key pass through;
            // the keypad's Enter carries Qt::KeypadModifier and so passes through as well.
            if (fokus && o == fokus && isAncestorOf(fokus) && !qobject_cast<DBMemo*>(fokus) &&
                !qobject_cast<QAbstractButton*>(fokus) && k->modifiers() == Qt::NoModifier) {
                focusNextChild();
                return true;
            }
        }
    }
    // The text of the panel serves as the sign of an active filter: with an empty panel a click
    // does nothing here and is passed on.
    if (o == filter_ && e->type() == QEvent::MouseButtonPress && !filter_->text().isEmpty()) {
        FilterZuruecksetzen();
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// Reloads the list ordered by the given column and returns to the vehicle that was current. The
// plate is read before the reload, since a new query does not keep the cursor. Labels and menu
// ticks are then matched to the same column name.
bool THauptFormular::StammdatenSortierung(const QString& WelchesFeld) {
    const QString kennzeichen = dm_.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
    try {
        FahrzeuglistenAbfrage abfrage;
        abfrage.sql = FahrzeuglisteNachSpalte(WelchesFeld);
        dm_.FahrzeuglisteSetzen(abfrage);
        dm_.ZQueryStammdaten.suchen(QStringLiteral("KENNZEICHEN"), kennzeichen);
    } catch (const fb::Error& f) {
        // Not reported by design: the list stays as far as it got.
        qCWarning(lcFahrzeuge) << "sorting the vehicle list:" << f.text();
    }
    dm_.werte().Sortierspalte = WelchesFeld;
    const std::pair<const char*, const char*> marken[] = {{"Kennzeichen", "LblKennzeichen"},
                                                          {"Info", "LblInfo"},
                                                          {"Gruppe", "LblGruppe"},
                                                          {"Standort", "LblStandort"},
                                                          {"Kostenstelle", "LblKostenstelle"},
                                                          {"Antriebsart", "LblAntriebsart"},
                                                          {"Baujahr", "LblBaujahr"},
                                                          {"Kaufdatum", "LblKaufdatum"},
                                                          {"Freifeld1", "LblFreifeld1"}};
    // Labels are searched by name below this window, and one that is not found is skipped. The one
    // for the sort column becomes bold and underlined, the others lose both, so at most one is
    // marked.
    for (const auto& [spalte, label] : marken) {
        if (auto* l = findChild<QLabel*>(QLatin1String(label))) {
            QFont f = l->font();
            const bool aktiv = WelchesFeld == QLatin1String(spalte);
            f.setBold(aktiv);
            f.setUnderline(aktiv);
            l->setFont(f);
        }
    }
    // Each menu entry carries its column name as data. Sorting by a column without an entry leaves
    // no entry ticked.
    for (QAction* a : sortiermenue_->actions())
        a->setChecked(a->data().toString() == WelchesFeld);
    return true;
}

// Loads the list with a default query, which stands for the unfiltered list, then restores the
// column layout and the vehicle that was current. It serves the click on the panel and the search
// window's reset signal.
void THauptFormular::FilterZuruecksetzen() {
    const QString kennzeichen = dm_.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
    try {
        dm_.FahrzeuglisteSetzen(FahrzeuglistenAbfrage{});
        dienste_.layouts.FeldpositionenLaden(QStringLiteral("Main"));
        dm_.ZQueryStammdaten.suchen(QStringLiteral("KENNZEICHEN"), kennzeichen);
    } catch (const fb::Error& f) {
        // Not reported by design: the list stays as far as it got.
        qCWarning(lcFahrzeuge) << "resetting the filter:" << f.text();
    }
    // Display and stored filter state are cleared together, outside the try block, so that panel,
    // action and the values in the data module agree with each other.
    filter_->clear();
    filterAus_->setEnabled(false);
    dm_.werte().FilterAktiv = false;
    dm_.werte().FilterBedingung.clear();
}

// Switches the vehicle data between reading and changing. False means that the right is missing,
// that open changes were not settled or that reopening failed; in the first two cases nothing has
// been switched.
bool THauptFormular::StammdatenSchreibschutzSetzen(bool nurLesen) {
    // Only the way to changing needs the right. Switching to read-only is open to everyone, which
    // RechteAnwenden relies on when it protects the data of a user without that right.
    if (!nurLesen && !dm_.werte().Rechte.StammdatenAendern) {
        dialoge_.information(QStringLiteral("Sie haben nicht das Recht, die Stammdaten zu ändern"));
        return false;
    }
    // Reopening would drop what was typed and not saved yet.
    if (!dm_.ZQueryStammdaten.offeneAenderungenKlaeren())
        return false;
    nurLesen_ = nurLesen;
    bearbeitungsmodus_->setText(nurLesen ? QStringLiteral("Lesen") : QStringLiteral("Ändern"));
    bearbeitungsmodus_->setStyleSheet(nurLesen
                                          ? QStringLiteral("background: #2e9d3a; color: white;")
                                          : QStringLiteral("background: #d03030; color: white;"));
    try {
        Dataset& st = dm_.ZQueryStammdaten;
        // The mode is set between closing and opening, so the rows are read anew under it.
        st.schliessen();
        st.setNurLesen(nurLesen);
        st.oeffnen();
        return true;
    } catch (const fb::Error& f) {
        dialoge_.fehler(Datenbankfehlertext(f));
        return false;
    }
}

// Toggles between a wide list and the last remembered width. The splitter may not grant the full
// request, so the widest reachable value is worked out first and compared with the present width
// to decide the direction.
void THauptFormular::tabellenbreite() {
    // The pages keep their minimum width, so "wide" is as wide as they allow.
    const int moeglich =
        splitter_->width() - splitter_->handleWidth() - seiten_->minimumSizeHint().width();
    // With a window of 1200, a splitter of 1190, a handle of 5 and pages needing 700, moeglich is
    // 485 and w is min(1150, 485) = 485.
    const int w = qMin(width() - 50, moeglich);
    const int links = splitter_->sizes().value(0);
    // From 483 on the list counts as wide, two pixels being allowed for rounding, and it goes back
    // to splitterPosition_. Below that 1150 is requested, and the splitter limits it to 485.
    // Comparing with 1150 instead would never find the list wide, and the button could not narrow
    // it again.
    const int neu = links >= w - 2 ? splitterPosition_ : width() - 50;
    splitter_->setSizes({neu, qMax(1, splitter_->width() - neu)});
    listenpanel_->repaint();
}

void THauptFormular::programmEnde() {
    // close leads through closeEvent, so after a yes here unsaved vehicle data can still keep the
    // window open.
    if (dialoge_.frage(Meldung(1)))
        close();
}

void THauptFormular::handbuch() {
    try {
        // The working folder first, then beside the program and in the
        // installation's share folder, where a package puts it.
        const QString datei = handbuchDatei(QStringLiteral("Handbuch.pdf"));
        // A handbook that is not found is only a notice, while one that is found but does not open
        // is an error, as is an exception on the way.
        if (datei.isEmpty()) {
            dialoge_.information(Meldung(38));
            return;
        }
        if (!dateiMitStandardprogrammOeffnen(datei))
            dialoge_.fehler(Meldung(37));
    } catch (const std::exception& f) {
        qCWarning(lcOberflaeche) << "opening the handbook:" << f.what();
        dialoge_.fehler(Meldung(37));
    }
}

TTerminverwaltungsFormular* THauptFormular::terminverwaltung() {
    if (!terminverwaltung_)
        terminverwaltung_ = new TTerminverwaltungsFormular(dienste_, this);
    return terminverwaltung_;
}

// Counts the vehicles with due dates. An empty result means the query failed and the error has
// been shown, so callers just return; treating it as 0 would wrongly announce that nothing is due.
std::optional<int> THauptFormular::faelligeFahrzeuge() {
    try {
        return dienste_.termine.FaelligeFahrzeugeZaehlen(dm_.ZConMain(), true);
    } catch (const fb::Error& f) {
        dialoge_.fehler(Datenbankfehlertext(f));
        return std::nullopt;
    }
}

// The check on request. It differs from the one in aktivieren in that it reports a count of 0 in a
// dialog and does not look at or change terminpruefungScharf_.
void THauptFormular::terminePruefen() {
    const auto anzahl = faelligeFahrzeuge();
    if (!anzahl)
        return;
    if (*anzahl <= 0) {
        dialoge_.information(
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh.mm")) +
            QStringLiteral("\r") + Meldung(513));
        return;
    }
    // Removes an older message, such as "nothing due" from the start, which would contradict the
    // vehicles just found.
    meldungen_->clear();
    if (terminfensterZeigen)
        terminfensterZeigen();
    else
        meldungen_->setText(QStringLiteral("Fahrzeuge mit fälligen Terminen: %1").arg(*anzahl));
}

// Deletes the current vehicle after a question. Without a current row it ends before asking.
void THauptFormular::loeschenAbfangen() {
    Dataset& st = dm_.ZQueryStammdaten;
    if (st.aktuelleZeile() < 0)
        return;
    if (!dialoge_.frage(Meldung(12)))
        return;
    // Starts as false, so a refused deletion and a database error end in the same message; the
    // details of the error go to the log only.
    bool ok = false;
    try {
        ok = st.loeschen();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "deleting" << st.text(QStringLiteral("KENNZEICHEN")) << f.text();
    }
    if (!ok)
        dialoge_.fehler(Meldung(13));
}

// Shows the record number in the status line. Numbers count from 1; 0 or less means no current
// vehicle and empties the panel.
void THauptFormular::fahrzeugGewechselt(int datensatznummer) {
    if (status_)
        status_->setText(datensatznummer > 0 ? QStringLiteral("Fahrzeug %1").arg(datensatznummer)
                                             : QString());
}

TDispositionsFormular* THauptFormular::dispositionsfenster() {
    if (!dispositionsfenster_)
        dispositionsfenster_ = new TDispositionsFormular(dienste_, this);
    return dispositionsfenster_;
}

void THauptFormular::dispositionsfensterZeigen(bool synchronisieren) {
    dispositionsfenster()->zeigen(synchronisieren);
}

// Prints the data sheet of the current vehicle. A ziel of 1 goes to the printer, other values to
// the preview.
void THauptFormular::stammdatenblattDrucken(int ziel) {
    // The vehicle's row read again; only a vehicle that exists is printed.
    const Wartecursor warten;
    bool gefunden = false;
    try {
        gefunden = KennzeichenVorhanden(dm_.ZConMain(),
                                        dm_.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN")));
    } catch (const fb::Error& f) {
        dialoge_.fehler(QStringLiteral("Der Bericht konnte nicht erstellt werden.\r") +
                        Datenbankfehlertext(f));
        return;
    }
    // A vehicle that is no longer in the database ends the call without a message, unlike a failed
    // query, which is reported.
    if (!gefunden)
        return;
    Berichtsauswahl auswahl = berichtsauswahl(dienste_);
    // The general report selection is narrowed to the current plate, so the report covers this one
    // vehicle.
    auswahl.kennzeichen = dm_.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
    berichtAusgeben(dienste_, 2, ziel == 1 ? Berichtsziel::Drucker : Berichtsziel::Vorschau,
                    auswahl);
}

// Uses one export window for both callers. It is moved to the window it is opened from, so that it
// appears over that one; without a cost window the main window takes its place.
void THauptFormular::exportZeigen(bool fuhrparkauswertung) {
    if (!export_)
        export_ = new TExportFormular(dienste_, this);
    QWidget* eltern = fuhrparkauswertung && fuhrparkkosten_ ? static_cast<QWidget*>(fuhrparkkosten_)
                                                            : static_cast<QWidget*>(this);
    if (export_->parentWidget() != eltern)
        export_->setParent(eltern, export_->windowFlags());
    if (fuhrparkauswertung)
        export_->fuhrparkauswertungVorbelegen();
    export_->exec();
}

// Makes the search window once and connects its signals at the same time. Connecting on each call
// would run the handlers several times per signal.
TSuchFormular* THauptFormular::suchfenster() {
    if (!suchfenster_) {
        suchfenster_ = new TSuchFormular(dienste_, liste_, this);
        connect(suchfenster_, &TSuchFormular::listeZuruecksetzen, this,
                &THauptFormular::FilterZuruecksetzen);
        // Panel text and action are switched on together here and off together in
        // FilterZuruecksetzen; the text is also what makes the panel react to a click.
        connect(suchfenster_, &TSuchFormular::filterAngewendet, this, [this] {
            filter_->setText(QStringLiteral("Filter aktiv"));
            filterAus_->setEnabled(true);
        });
    }
    return suchfenster_;
}

void THauptFormular::suchfensterZeigen() {
    seiten_->setCurrentWidget(stammdaten_);
    TSuchFormular* s = suchfenster();
    // The size is settled before the move, because the position is worked out from the middle of
    // the window's own rectangle.
    s->adjustSize();
    s->move(frameGeometry().center() - s->rect().center());
    s->exec();
}
