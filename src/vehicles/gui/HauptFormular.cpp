/*
 * Builds and runs the main window of a vehicle-fleet program: a vehicle list on the left, tab
 * pages for the current vehicle on the right, and a menu, toolbar, header and footer around them.
 * Nearly all input widgets are bound to one shared dataset, dm_.ZQueryStammdaten, so moving to
 * another record refreshes list, pages and header together, and saving from one sub-page saves the
 * whole record. The constructor creates the widgets first, then applies names and settings from
 * the system tables, then loads the stored column layouts. Many widgets are found again later by
 * object name, so these names belong to the logic. Once built, the window reacts to dataset
 * signals, to an application-wide event filter and to calls from the data module.
 */
#include "vehicles/gui/HauptFormular.h"

#include "base/Dialogdienst.h"
#include "base/Format.h"
#include "base/Meldungen.h"
#include "common/Feldpositionen.h"
#include "common/Nachschlagelisten.h"
#include "data/DataModuleFuhrpark.h"
#include "duedates/Terminverwaltung.h"
#include "ui/DBWidgets.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The current vehicle's row in the list.
const QColor kAktuelleZeile(166, 202, 240);

// The object name is left out when empty, for labels nobody looks up again. Named labels are found
// later through findChild, for instance to receive a configured title or the sort mark, so
// renaming one breaks that link without a build error.
QLabel* beschriftung(const QString& text, const QString& name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// The parent owns the button. The caller still has to place it in a layout or toolbar and connect
// its signal.
QToolButton* knopf(const QString& name, const QString& text, const QString& hinweis,
                   QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hinweis);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(false);
    return b;
}

// Returns the first run of digits in the name, so "DBEditTermin37" gives "37". A name without
// digits gives "0", which callers can treat as "no slot" because slots count from 1. The
// expression is static and therefore compiled just once.
QString ziffernAus(const QString& name) {
    static const QRegularExpression ziffern(QStringLiteral("\\d+"));
    const auto m = ziffern.match(name);
    return m.hasMatch() ? m.captured(0) : QStringLiteral("0");
}

} // namespace

// The order of steps matters. All pages must exist before einstellungenAnwenden looks up their
// labels, and the grid must be registered before its layout is loaded. The data module, dialogs,
// layouts and due dates are held by reference only and have to outlive the window.
THauptFormular::THauptFormular(TDataModuleFuhrpark& dm, Dialogdienst& dialoge,
                               Feldpositionen& layouts, Terminverwaltung& termine, QWidget* parent)
    : QMainWindow(parent), dm_(dm), dialoge_(dialoge), layouts_(layouts), termine_(termine) {
    setObjectName(QStringLiteral("HauptFormular"));
    setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2"));
    setMinimumSize(1012, 758);
    dm_.werte().Sprache = 0;

    // Menus come before the toolbar; PopupMenuSortierung is created here and opened later by a
    // toolbar button.
    menueAufbauen();
    werkzeugleisteAufbauen();

    auto* zentral = new QWidget(this);
    auto* v = new QVBoxLayout(zentral);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(4);
    v->addWidget(kopfzeileAufbauen());

    SplitterMain = new QSplitter(Qt::Horizontal, zentral);
    SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
    // Neither side can be dragged down to nothing, so list and pages both stay reachable.
    SplitterMain->setChildrenCollapsible(false);

    PanStammdaten = new QWidget(SplitterMain);
    PanStammdaten->setObjectName(QStringLiteral("PanStammdaten"));
    auto* links = new QVBoxLayout(PanStammdaten);
    links->setContentsMargins(0, 0, 0, 0);
    auto* breite = knopf(
        QStringLiteral("SpeedBtnTabellenSichtbarkeit"), QStringLiteral("Tabellenbreite"),
        QStringLiteral("Macht die Stammdaten-Tabelle breiter oder schmaler  "), PanStammdaten);
    connect(breite, &QToolButton::clicked, this, &THauptFormular::tabellenbreite);
    links->addWidget(breite, 0, Qt::AlignLeft);
    DBGridStammdaten = new DBGrid(PanStammdaten);
    DBGridStammdaten->setObjectName(QStringLiteral("DBGridStammdaten"));
    // The list only displays. Changes are made in the bound fields on the pages, which work on the
    // same dataset.
    DBGridStammdaten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridStammdaten->setAktuelleZeileFarbe(kAktuelleZeile);
    DBGridStammdaten->binden(&dm_.ZQueryStammdaten);
    links->addWidget(DBGridStammdaten, 1);
    // The question is put only if the layouts currently offer saving. Its answer is handed on as
    // an argument, so FeldpositionenBeiRechtsklick runs for a "no" as well and decides what that
    // means.
    connect(DBGridStammdaten, &DBGrid::rechtsklick, this, [this] {
        if (FeldpositionenSpeichernAnbieten(layouts_))
            FeldpositionenBeiRechtsklick(layouts_, QStringLiteral("Main"),
                                         dialoge_.frage(Meldung(4)), dialoge_);
    });
    // Ties query and grid to the key "Main". The same key is used to load the layout below, to
    // reload it in FilterZuruecksetzen and to sign off in the destructor, so the four must agree.
    layouts_.registrieren(QStringLiteral("Main"), &dm_.ZQueryStammdaten, DBGridStammdaten);

    PageCtrlMain = new QTabWidget(SplitterMain);
    PageCtrlMain->setObjectName(QStringLiteral("PageCtrlMain"));
    // Created without a parent on purpose: addTab hands the page to the tab widget, which owns it
    // from then on. The other pages follow the same pattern.
    TabSheetMainStammdaten = new QWidget;
    TabSheetMainStammdaten->setObjectName(QStringLiteral("TabSheetMainStammdaten"));
    auto* stammLayout = new QVBoxLayout(TabSheetMainStammdaten);
    stammLayout->setContentsMargins(2, 2, 2, 2);
    PageCtrlStammdaten = new QTabWidget(TabSheetMainStammdaten);
    PageCtrlStammdaten->setObjectName(QStringLiteral("PageCtrlStammdaten"));
    PanFahrzeugMemoLED = new QFrame(PageCtrlStammdaten);
    PanFahrzeugMemoLED->setObjectName(QStringLiteral("PanFahrzeugMemoLED"));
    PanFahrzeugMemoLED->setFixedSize(14, 14);
    PanFahrzeugMemoLED->setFrameShape(QFrame::Panel);
    PanFahrzeugMemoLED->setFrameShadow(QFrame::Sunken);
    // The light is coloured through the palette's Window role in memoLedSetzen. Without automatic
    // background filling that colour would not be painted.
    PanFahrzeugMemoLED->setAutoFillBackground(true);
    PanFahrzeugMemoLED->setToolTip(QStringLiteral("Memo vorhanden"));
    PageCtrlStammdaten->setCornerWidget(PanFahrzeugMemoLED, Qt::TopRightCorner);
    stammLayout->addWidget(PageCtrlStammdaten);

    // This page must stay the first one added: the page rules below start with index 0 as the page
    // last shown, and stammdatenSeiteZeigen returns to it.
    TabSheetStammdaten = seiteStammdaten();
    PageCtrlStammdaten->addTab(TabSheetStammdaten, QStringLiteral("Stammdaten"));
    TabSheetStammdatenTermine = seiteTermine();
    PageCtrlStammdaten->addTab(TabSheetStammdatenTermine, QStringLiteral("Termine"));
    PageCtrlStammdaten->addTab(seiteMemo(), QStringLiteral("Memo"));
    PageCtrlStammdaten->addTab(seiteLeasing(), QStringLiteral("Leasing"));
    // Empty pages that carry just a name and a title. RechteAnwenden finds them by that object
    // name to show or hide them.
    for (const auto& [name, titel] :
         {std::pair{"TabSheetFixkosten", "Fixkosten"}, std::pair{"TabSheetBilder", "Bilder"},
          std::pair{"TabSheetDokumente", "Dokumente"}}) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        PageCtrlStammdaten->addTab(w, QLatin1String(titel));
    }

    PageCtrlMain->addTab(TabSheetMainStammdaten, QStringLiteral("Stammdaten"));
    for (const auto& [name, titel] :
         {std::pair{"TabSheetMainDisposition", "Disposition"},
          std::pair{"TabSheetMainVarKosten", "Var. Kosten"},
          std::pair{"TabSheetMainAuswertung", "Auswertung"},
          std::pair{"TabSheetMainHistorie", "Historie"},
          std::pair{"TabSheetMainReifenverwaltung", "Reifenverwaltung"},
          std::pair{"TabSheetMainSchadensverwaltung", "Schadensverwaltung"}}) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        PageCtrlMain->addTab(w, QLatin1String(titel));
    }
    // The evaluation page keeps the chosen year and month from the start.
    TabSheetMainAuswertung =
        PageCtrlMain->findChild<QWidget*>(QStringLiteral("TabSheetMainAuswertung"));
    {
        auto* h = new QHBoxLayout(TabSheetMainAuswertung);
        CmbBoxFahrzeugauswertungJahr = new QComboBox(TabSheetMainAuswertung);
        CmbBoxFahrzeugauswertungJahr->setObjectName(QStringLiteral("CmbBoxFahrzeugauswertungJahr"));
        // The position in the list follows from the year: 2000 is index 0 and 2024 is index 24.
        for (int j = 2000; j <= 2030; ++j)
            CmbBoxFahrzeugauswertungJahr->addItem(QString::number(j));
        CmbBoxFahrzeugauswertungMonat = new QComboBox(TabSheetMainAuswertung);
        CmbBoxFahrzeugauswertungMonat->setObjectName(
            QStringLiteral("CmbBoxFahrzeugauswertungMonat"));
        for (int m = 1; m <= 12; ++m)
            CmbBoxFahrzeugauswertungMonat->addItem(Monatsname(m));
        const QDate heute = QDate::currentDate();
        // findText returns -1 for a year that is not in the list, which leaves the box without a
        // selection.
        CmbBoxFahrzeugauswertungJahr->setCurrentIndex(
            CmbBoxFahrzeugauswertungJahr->findText(QString::number(heute.year())));
        // Months count from 1 and list positions from 0, so March (3) selects index 2.
        CmbBoxFahrzeugauswertungMonat->setCurrentIndex(heute.month() - 1);
        h->addWidget(beschriftung(QStringLiteral("Jahr:"), {}, TabSheetMainAuswertung));
        h->addWidget(CmbBoxFahrzeugauswertungJahr);
        h->addWidget(beschriftung(QStringLiteral("Monat:"), {}, TabSheetMainAuswertung));
        h->addWidget(CmbBoxFahrzeugauswertungMonat);
        h->addStretch(1);
        h->setAlignment(Qt::AlignTop);
    }
    // The tyre page's own pages; their content comes with the tyre records.
    {
        // The page has a parent by now because addTab took it over, which is why a search below
        // PageCtrlMain finds it.
        auto* reifen =
            PageCtrlMain->findChild<QWidget*>(QStringLiteral("TabSheetMainReifenverwaltung"));
        auto* h = new QVBoxLayout(reifen);
        PageCtrlReifen = new QTabWidget(reifen);
        PageCtrlReifen->setObjectName(QStringLiteral("PageCtrlReifen"));
        auto* so = new QWidget;
        so->setObjectName(QStringLiteral("TabSheetSommerreifen"));
        auto* wi = new QWidget;
        wi->setObjectName(QStringLiteral("TabSheetWinterreifen"));
        PageCtrlReifen->addTab(so, QStringLiteral("Sommerreifen"));
        PageCtrlReifen->addTab(wi, QStringLiteral("Winterreifen"));
        h->addWidget(PageCtrlReifen);
    }

    // Page rules: a new vehicle must be saved or cancelled before its pages
    // are left.
    for (QTabWidget* tabs : {PageCtrlMain, PageCtrlStammdaten}) {
        // currentChanged reports only the new index, so each tab widget carries the page it showed
        // last in a property of its own. The inner and outer tabs share one handler without mixing
        // up their positions.
        tabs->setProperty("vorigeSeite", 0);
        connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int neu) {
            const int alt = tabs->property("vorigeSeite").toInt();
            QWidget* verlassen = tabs->widget(alt);
            // Both the outer and the inner master-data page count, because a new vehicle could be
            // left through either row of tabs. Only the insert state holds the user back; an
            // ordinary edit may continue on another page.
            if ((verlassen == TabSheetMainStammdaten || verlassen == TabSheetStammdaten) &&
                dm_.ZQueryStammdaten.zustand() == Dataset::Zustand::Einfuegen) {
                // Going back would raise currentChanged again and run this handler a second time,
                // so the signals are blocked. Example: moving from page 0 to page 2 returns to 0,
                // and the remembered page stays 0 because the function ends before it is updated.
                QSignalBlocker b(tabs);
                tabs->setCurrentIndex(alt);
                dialoge_.warnung(Meldung(6));
                return;
            }
            // Updated only after the check above has let the change pass; otherwise the next
            // change would compare against a page that was never really entered.
            tabs->setProperty("vorigeSeite", neu);
            // The inner tabs need only the check. What follows depends on page names of the outer
            // tabs.
            if (tabs != PageCtrlMain)
                return;
            const QString seite = tabs->widget(neu)->objectName();
            if (seite == QLatin1String("TabSheetMainStammdaten")) {
                PanFahrzeugMemoLED->setVisible(true);
                if (DBEditInfo->isEnabled())
                    DBEditInfo->setFocus();
            } else if (seite == QLatin1String("TabSheetMainDisposition")) {
                PanFahrzeugMemoLED->setVisible(false);
            } else if (seite == QLatin1String("TabSheetMainVarKosten") ||
                       seite == QLatin1String("TabSheetMainHistorie") ||
                       seite == QLatin1String("TabSheetMainSchadensverwaltung")) {
                Dataset& liste =
                    seite == QLatin1String("TabSheetMainVarKosten")  ? dm_.ZQueryVarKosten
                    : seite == QLatin1String("TabSheetMainHistorie") ? dm_.ZQueryHistorie
                                                                     : dm_.ZQuerySchadensmanagement;
                // Moves one record on and then back, leaving out the step back when the first one
                // reports the end. Exceptions are swallowed, so the page change stands whatever
                // happens to the list.
                try {
                    liste.naechster();
                    if (!liste.eof())
                        liste.vorheriger();
                } catch (...) {
                }
            }
        });
    }

    SplitterMain->addWidget(PanStammdaten);
    SplitterMain->addWidget(PageCtrlMain);
    // Extra width goes to the pages when the window grows, while the list keeps the width the user
    // gave it.
    SplitterMain->setStretchFactor(1, 1);
    // Remembers where the user dragged the divider. Positions within the last 50 pixels are
    // ignored because that is the "wide" setting of tabellenbreite, which needs the earlier,
    // normal width to switch back to. In a window 1200 wide, 400 is kept and 1160 is not.
    connect(SplitterMain, &QSplitter::splitterMoved, this, [this](int pos) {
        if (pos < width() - 50)
            splitterPosition_ = pos;
    });
    v->addWidget(SplitterMain, 1);
    v->addWidget(fusszeileAufbauen());
    setCentralWidget(zentral);

    // Memo indicator follows the memo of the current vehicle.
    connect(&dm_.ZQueryStammdaten, &Dataset::aktuelleZeileGewechselt, this,
            &THauptFormular::memoAnzeige);
    connect(&dm_.ZQueryStammdaten, &Dataset::neuGeladen, this, &THauptFormular::memoAnzeige);
    connect(&dm_.ZQueryStammdaten, &Dataset::zeileGeaendert, this, &THauptFormular::memoAnzeige);
    // The dataset signals above cover changes of record and of stored values. This one covers
    // typing, so the light reacts with the first character, before the text has been saved.
    connect(DBMemoFahrzeug, &QPlainTextEdit::textChanged, this,
            [this] { memoLedSetzen(!DBMemoFahrzeug->toPlainText().isEmpty()); });

    // From here on the data module can call back into the window, for example to lock the number
    // plate, so this must not move above the creation of the widgets.
    dm_.setHauptfenster(this);
    // Titles and visibility of the fields are set first, and the stored column layouts are then
    // loaded on top of them.
    einstellungenAnwenden();
    for (const char* schluessel : {"Main", "Dispo", "VarKosten", "Schaden"})
        layouts_.FeldpositionenLaden(QLatin1String(schluessel));
    splitterAnfangsposition();
    // Memo light and record number are set once by hand so that the window starts out right
    // without waiting for the first change of record.
    memoAnzeige();
    fahrzeugGewechselt(dm_.ZQueryStammdaten.datensatznummer());
    // The number plate starts locked, with a tooltip that says why.
    kennzeichenEditierbar(false);
    // Installed on the application, not on single widgets, so that one place sees key presses for
    // all fields. It comes last because eventFilter uses widgets created above.
    qApp->installEventFilter(this);
    // A click into the calendar takes the focus away from the due-date field. The last such field
    // is therefore remembered here, and kalenderDoppelklick writes into it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* jetzt) {
        for (DBEdit* e : DBEditTermin)
            if (e == jetzt)
                letztesTerminfeld_ = jetzt;
    });
}

// Data module and layouts hold references to this window and its grid. They are told to let go
// here, while the widgets still exist, since the base class deletes the children only after this
// body has run.
THauptFormular::~THauptFormular() {
    qApp->removeEventFilter(this);
    layouts_.abmelden(QStringLiteral("Main"));
    dm_.setHauptfenster(nullptr);
}

// ---------------------------------------------------------------------------
// Frame

void THauptFormular::menueAufbauen() {
    // Creates the menu bar and the separate sort menu. The object names matter beyond this method:
    // RechteAnwenden hides entries by name, and bearbeitenMenueOeffnen enables the clipboard
    // entries by name.
    QMenuBar* mb = menuBar();
    mb->setObjectName(QStringLiteral("MainMenu1"));
    // The slot parameter is generic, so an entry can be given either a lambda or a pointer to a
    // method of this class.
    auto aktion = [this](QMenu* m, const QString& name, const QString& text, auto slot) {
        QAction* a = m->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // An entry made here has no slot at all; enabling it would not make it do anything.
    auto spaeter = [](QMenu* m, const QString& name, const QString& text) {
        QAction* a = m->addAction(text);
        a->setObjectName(name);
        a->setEnabled(false); // the window comes with a later version
        return a;
    };

    QMenu* datei = mb->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    aktion(
        datei, QStringLiteral("Info1"), QStringLiteral("Info über TEVANO Fuhrpark 2..."),
        [this] { dialoge_.information(QStringLiteral("TEVANO Fuhrpark 2\rFuhrparkverwaltung")); });
    QMenu* stamm = datei->addMenu(QStringLiteral("Stammdaten"));
    stamm->setObjectName(QStringLiteral("Stammdaten1"));
    auto fahrerOeffnen = [this] {
        if (!dm_.werte().Rechte.FahrerstammdatenSehen)
            dialoge_.information(Meldung(450));
    };
    QAction* fahrer1 =
        aktion(stamm, QStringLiteral("Fahrer1"), QStringLiteral("Fahrer"), fahrerOeffnen);
    fahrer1->setEnabled(false);
    datei->addSeparator();
    aktion(datei, QStringLiteral("Programmbeenden1"), QStringLiteral("Programm beenden"),
           &THauptFormular::programmEnde);

    QMenu* bearbeiten = mb->addMenu(QStringLiteral("&Bearbeiten"));
    bearbeiten->setObjectName(QStringLiteral("Bearbeiten1"));
    // Whether cut, copy and paste make sense depends on the focus and the clipboard at that
    // moment, so it is worked out each time the menu opens.
    connect(bearbeiten, &QMenu::aboutToShow, this, &THauptFormular::bearbeitenMenueOeffnen);
    // The numbers passed to zwischenablage mean 0 for cut, 1 for copy and 2 for paste.
    aktion(bearbeiten, QStringLiteral("Ausschneiden1"), QStringLiteral("Ausschneiden"),
           [this] { zwischenablage(0); });
    aktion(bearbeiten, QStringLiteral("Kopieren1"), QStringLiteral("Kopieren"),
           [this] { zwischenablage(1); });
    aktion(bearbeiten, QStringLiteral("Einfuegen1"), QStringLiteral("Einfügen"),
           [this] { zwischenablage(2); });
    bearbeiten->addSeparator();
    spaeter(bearbeiten, QStringLiteral("Suchen1"), QStringLiteral("Suchen..."));
    // Kept as a member because FilterZuruecksetzen switches it off again once the filter is gone.
    Suchfilterausschalten1 =
        aktion(bearbeiten, QStringLiteral("Suchfilterausschalten1"),
               QStringLiteral("Suchfilter ausschalten"), &THauptFormular::FilterZuruecksetzen);
    Suchfilterausschalten1->setEnabled(false);

    QMenu* optionen = mb->addMenu(QStringLiteral("&Optionen"));
    optionen->setObjectName(QStringLiteral("Optionen1"));
    spaeter(optionen, QStringLiteral("Einstellungen1"), QStringLiteral("Einstellungen"));
    spaeter(optionen, QStringLiteral("Datenexport1"), QStringLiteral("Datenexport"));
    spaeter(optionen, QStringLiteral("Datenimport1"), QStringLiteral("Datenimport"));

    QAction* fahrerverwaltung = mb->addAction(QStringLiteral("Fahrerverwaltung"));
    fahrerverwaltung->setObjectName(QStringLiteral("Fahrerverwaltung1"));
    fahrerverwaltung->setEnabled(false);

    QMenu* termine = mb->addMenu(QStringLiteral("&Termine"));
    termine->setObjectName(QStringLiteral("Termine1"));
    aktion(termine, QStringLiteral("Termineprfen1"), QStringLiteral("Termine prüfen"),
           &THauptFormular::terminePruefen);
    QAction* verwaltung = aktion(
        termine, QStringLiteral("Terminverwaltung1"), QStringLiteral("Terminverwaltung"), [this] {
            // terminfensterZeigen is a callable supplied from outside and may be unset, so it is
            // tested before the call, as in aktivieren and terminePruefen. Without a current
            // vehicle nothing is opened.
            if (dm_.ZQueryStammdaten.aktuelleZeile() >= 0 && terminfensterZeigen)
                terminfensterZeigen();
        });
    verwaltung->setEnabled(false);

    QAction* dispo = mb->addAction(QStringLiteral("Fuhrpark-Disposition"));
    dispo->setObjectName(QStringLiteral("Disposition1"));
    dispo->setEnabled(false);

    QMenu* auswertungen = mb->addMenu(QStringLiteral("&Auswertungen"));
    auswertungen->setObjectName(QStringLiteral("Auswertungen1"));
    spaeter(auswertungen, QStringLiteral("Fuhrparkkosten1"), QStringLiteral("Fuhrparkkosten"));

    QMenu* hilfe = mb->addMenu(QStringLiteral("&Hilfe"));
    hilfe->setObjectName(QStringLiteral("Hilfe1"));
    spaeter(hilfe, QStringLiteral("ErsteSchritte1"), QStringLiteral("Erste Schritte"));
    aktion(hilfe, QStringLiteral("Handbuch1"), QStringLiteral("Handbuch"),
           &THauptFormular::handbuch);
    spaeter(hilfe, QStringLiteral("Kalender1"), QStringLiteral("Kalender"));

    PopupMenuSortierung = new QMenu(this);
    PopupMenuSortierung->setObjectName(QStringLiteral("PopupMenuSortierung"));
    // First the text shown, then the column to sort by. They differ only in the last pair, where
    // "Freifeld" stands for the column Freifeld1.
    const std::pair<const char*, const char*> sortierung[] = {{"Kennzeichen", "Kennzeichen"},
                                                              {"Info", "Info"},
                                                              {"Gruppe", "Gruppe"},
                                                              {"Standort", "Standort"},
                                                              {"Kostenstelle", "Kostenstelle"},
                                                              {"Antriebsart", "Antriebsart"},
                                                              {"Baujahr", "Baujahr"},
                                                              {"Kaufdatum", "Kaufdatum"},
                                                              {"Freifeld", "Freifeld1"}};
    for (const auto& [text, spalte] : sortierung) {
        QAction* a = PopupMenuSortierung->addAction(QLatin1String(text));
        a->setCheckable(true);
        // The column name travels with the action so that StammdatenSortierung can tick the
        // matching entry, whichever way the sorting was started.
        a->setData(QLatin1String(spalte));
        // The column name is copied into the lambda, since the loop variables no longer exist when
        // the user picks an entry.
        connect(a, &QAction::triggered, this,
                [this, s = QString(QLatin1String(spalte))] { StammdatenSortierung(s); });
    }
}

void THauptFormular::werkzeugleisteAufbauen() {
    QToolBar* tb = addToolBar(QStringLiteral("Werkzeuge"));
    tb->setObjectName(QStringLiteral("ToolBarMain"));
    tb->setMovable(false);
    auto* ende = knopf(QStringLiteral("SpeedBtnProgrammende"), QStringLiteral("Ende"),
                       QStringLiteral("Programm beenden"), tb);
    connect(ende, &QToolButton::clicked, this, &THauptFormular::programmEnde);
    tb->addWidget(ende);
    tb->addSeparator();
    auto* suchen = knopf(QStringLiteral("SpeedBtnSuchen"), QStringLiteral("Suchen"),
                         QStringLiteral("Fahrzeug-Stammdaten suchen/filtern"), tb);
    suchen->setEnabled(false); // the search window comes with a later version
    tb->addWidget(suchen);
    auto* alle = knopf(QStringLiteral("BtnStammdatenAllesZeigen"), QStringLiteral("&Alle"),
                       QStringLiteral("Alle Fahrzeuge zeigen - Stammdatenfilterung aufheben"), tb);
    connect(alle, &QToolButton::clicked, this, &THauptFormular::FilterZuruecksetzen);
    tb->addWidget(alle);
    auto* sortieren = knopf(QStringLiteral("SpeedBtnSortierung"), QStringLiteral("Sortierung"),
                            QStringLiteral("Sortierung der Fahrzeuge"), tb);
    // The menu opens at the mouse pointer and popup returns at once; the chosen action does the
    // work through its own connection.
    connect(sortieren, &QToolButton::clicked, this,
            [this] { PopupMenuSortierung->popup(QCursor::pos()); });
    tb->addWidget(sortieren);
    tb->addSeparator();
    DBNavMain = new DBNavigator(tb);
    DBNavMain->setObjectName(QStringLiteral("DBNavMain"));
    DBNavMain->setDialogdienst(&dialoge_);
    DBNavMain->binden(&dm_.ZQueryStammdaten);
    // The texts are matched to the navigator's buttons by position, so the order of this list must
    // not change on its own.
    DBNavMain->setHinweise(
        {QStringLiteral("Erstes Fahrzeug"), QStringLiteral("Vorheriges Fahrzeug"),
         QStringLiteral("Nächstes Fahrzeug"), QStringLiteral("Letztes Fahrzeug"),
         QStringLiteral("Neues Fahrzeug"), QStringLiteral("Fahrzeug löschen"),
         QStringLiteral("Fahrzeug-Stammdaten speichern"), QStringLiteral("Eingabe abbrechen"),
         QStringLiteral("Fahrzeug-Stammdaten vom Server neu lesen")});
    // Setting *abfangen tells the navigator that the action has been taken over. Only deletion is
    // intercepted, because the window asks its own question and reports a failure itself; the
    // other buttons keep their built-in behaviour.
    connect(DBNavMain, &DBNavigator::vorAktion, this, [this](DBNavigator::Knopf k, bool* abfangen) {
        if (k == DBNavigator::Loeschen) {
            *abfangen = true;
            loeschenAbfangen();
        }
    });
    tb->addWidget(DBNavMain);
    tb->addSeparator();
    auto* drucken = knopf(QStringLiteral("SpeedBtnStammdatenDrucken"), QStringLiteral("Drucken"),
                          QStringLiteral("Drucken Sie die Stammdaten des aktuellen Fahrzeugs"), tb);
    drucken->setEnabled(false); // reports come with a later version
    tb->addWidget(drucken);
    auto* vorschau = knopf(QStringLiteral("SpeedBtnStammdatenVorschau"), QStringLiteral("Vorschau"),
                           QStringLiteral("Zeigt den Report zunächst in der Vorschau"), tb);
    vorschau->setEnabled(false);
    tb->addWidget(vorschau);
    tb->addSeparator();
    SpeedBtnSchreibschutz =
        knopf(QStringLiteral("SpeedBtnSchreibschutz"), QStringLiteral("Schreibschutz"),
              QStringLiteral("Stammdaten ändern möglich/nicht möglich"), tb);
    // The button keeps no state of its own and asks for the opposite of nurLesen_. If the change
    // is refused, nurLesen_ stays as it was and the next click asks for the same thing again.
    connect(SpeedBtnSchreibschutz, &QToolButton::clicked, this,
            [this] { StammdatenSchreibschutzSetzen(!nurLesen_); });
    tb->addWidget(SpeedBtnSchreibschutz);
}

QWidget* THauptFormular::kopfzeileAufbauen() {
    auto* kopf = new QFrame(this);
    kopf->setObjectName(QStringLiteral("PanStammdatenKopfzeile"));
    kopf->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(kopf);
    h->setContentsMargins(6, 3, 6, 3);
    // Each entry holds title, column and a base width. The title also forms the object name.
    const std::tuple<const char*, const char*, int> felder[] = {
        {"Kennzeichen", "KENNZEICHEN", 110},
        {"Info", "INFO", 220},
        {"Gruppe", "GRUPPE", 110},
        {"Standort", "STANDORT", 110},
        {"Kostenstelle", "KOSTENSTELLE", 110},
        {"KmStand", "KMSTAND", 80}};
    for (const auto& [titel, spalte, breite] : felder) {
        h->addWidget(new QLabel(QLatin1String(titel), kopf));
        auto* e = new DBEdit(kopf);
        // The extra "Kopf" keeps names apart from the editable fields: DBEditKopfInfo sits here,
        // DBEditInfo on the master-data page. Searches by name would otherwise hit the wrong
        // field.
        e->setObjectName(QStringLiteral("DBEditKopf") + QLatin1String(titel));
        e->binden(&dm_.ZQueryStammdaten, QLatin1String(spalte));
        // The header repeats values for reading only. They are edited on the master-data page and
        // show up here through the shared dataset.
        e->bindung().setNurLesen(true);
        // The base width sets three things: half of it is the minimum, 80 more is the maximum, and
        // it also serves as the stretch factor. For Info with 220 this gives 110 to 300 pixels and
        // twice the share of extra space that Gruppe gets with 110.
        e->setMinimumWidth(breite / 2);
        e->setMaximumWidth(breite + 80);
        h->addWidget(e, breite);
    }
    return kopf;
}

QWidget* THauptFormular::fusszeileAufbauen() {
    auto* fuss = new QFrame(this);
    fuss->setObjectName(QStringLiteral("PanStammdatenFusszeile"));
    auto* h = new QHBoxLayout(fuss);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // Takes the member pointer by reference and fills it, so one call both creates the label and
    // stores it where other methods reach it. The hints are read as UTF-8 because they contain
    // umlauts.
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
    // The last argument shares out the width: the message label gets four parts, status and filter
    // one each, and the edit label none beyond its minimum.
    panel(PanStatus, "PanStatus", "Statusinformationen", 1);
    panel(PanMessages, "PanMessages", "Statusinformationen", 4);
    panel(PanFilter, "PanFilter", "Filter aktiv/ausschalten", 1);
    panel(PanGlobalEdit, "PanGlobalEdit", " Daten ändern ein/aus", 0);
    PanGlobalEdit->setMinimumWidth(70);
    PanGlobalEdit->setAlignment(Qt::AlignCenter);
    PanGlobalEdit->setAutoFillBackground(true);
    // Starts in the writable look. StammdatenSchreibschutzSetzen switches between this text and
    // colour and the green "Lesen", so the strings in both places have to match.
    PanGlobalEdit->setText(QStringLiteral("Ändern"));
    PanGlobalEdit->setStyleSheet(QStringLiteral("background: #d03030; color: white;"));
    // A QLabel has no click signal, so the mouse press is caught in eventFilter, where it removes
    // the filter.
    PanFilter->installEventFilter(this);
    return fuss;
}

// Shared helper for plain text fields of the current vehicle. The column name is what links the
// field to the record; the object name is for finding it later.
DBEdit* THauptFormular::feld(QWidget* parent, const QString& objektname, const QString& spalte) {
    auto* e = new DBEdit(parent);
    e->setObjectName(objektname);
    e->binden(&dm_.ZQueryStammdaten, spalte);
    return e;
}

// ---------------------------------------------------------------------------
// Sub-pages of the vehicle

QWidget* THauptFormular::seiteStammdaten() {
    // Lays out the fields in three groups side by side inside a scroll area. Small lambdas create
    // a field together with its label and keep count of the rows for each group, so adding a field
    // means adding one call or one table entry.
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheetStammdaten"));
    auto* aussen = new QVBoxLayout(seite);
    aussen->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(seite);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inhalt = new QWidget;
    auto* g = new QGridLayout(inhalt);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    g->setContentsMargins(6, 6, 6, 6);
    scroll->setWidget(inhalt);
    aussen->addWidget(scroll);

    Dataset* ds = &dm_.ZQueryStammdaten;
    // Column groups: label, field, filter button; three groups side by side.
    int zeile[3] = {0, 0, 0};
    // Each group takes four grid columns: label, field, button and a gap. Group 1 therefore uses
    // columns 4, 5 and 6, with 7 as the gap. The row counter moves on after each field, so code
    // that adds a button afterwards has to use the counter minus one.
    auto zeileHinzu = [&](int gruppe, QWidget* label, QWidget* feldWidget,
                          QWidget* extra = nullptr) {
        const int c = gruppe * 4;
        if (label)
            g->addWidget(label, zeile[gruppe], c, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(feldWidget, zeile[gruppe], c + 1);
        if (extra)
            g->addWidget(extra, zeile[gruppe], c + 2);
        ++zeile[gruppe];
    };
    auto text = [&](int gruppe, const QString& titel, const QString& labelName,
                    const QString& objekt, const QString& spalte) {
        DBEdit* e = feld(inhalt, objekt, spalte);
        zeileHinzu(gruppe, beschriftung(titel, labelName, inhalt), e);
        return e;
    };
    // With editierbar true, free text can be entered beside the list entries; with false, only a
    // listed value can be chosen.
    auto box = [&](int gruppe, const QString& titel, const QString& labelName,
                   const QString& objekt, const QString& spalte, bool editierbar) {
        auto* b = new DBComboBox(editierbar, inhalt);
        b->setObjectName(objekt);
        // The box is sized for a few characters, not for its longest entry, so long names in a
        // lookup list do not push the columns apart.
        b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        b->setMinimumContentsLength(6);
        b->binden(ds, spalte);
        zeileHinzu(gruppe, beschriftung(titel, labelName, inhalt), b);
        return b;
    };
    auto filterKnopf = [&](const QString& name, const QString& hinweis) {
        auto* b = knopf(name, QStringLiteral("F"), hinweis, inhalt);
        b->setEnabled(false); // presets the search window, which comes later
        b->setFixedWidth(22);
        return b;
    };

    DBEditKennzeichen = text(0, QStringLiteral("Kennzeichen"), QStringLiteral("LblKennzeichen"),
                             QStringLiteral("DBEditKennzeichen"), QStringLiteral("KENNZEICHEN"));
    DBEditInfo = text(0, QStringLiteral("Info"), QStringLiteral("LblInfo"),
                      QStringLiteral("DBEditInfo"), QStringLiteral("INFO"));
    DBCmbBoxGruppe = box(0, QStringLiteral("Gruppe"), QStringLiteral("LblGruppe"),
                         QStringLiteral("DBCmbBoxGruppe"), QStringLiteral("GRUPPE"), true);
    // The group box was the third field, in row 2, and the counter already stands at 3. Row 3 - 1
    // = 2 with column 2 puts the button right beside it.
    g->addWidget(filterKnopf(QStringLiteral("SpeedBtnFilterGruppe"),
                             QStringLiteral("Schnellfilter: GRUPPE mit dem angezeigten Wert")),
                 zeile[0] - 1, 2);
    DBCmbBoxStandort = box(0, QStringLiteral("Standort"), QStringLiteral("LblStandort"),
                           QStringLiteral("DBCmbBoxStandort"), QStringLiteral("STANDORT"), true);
    g->addWidget(filterKnopf(QStringLiteral("SpeedBtnFilterStandort"),
                             QStringLiteral("Schnellfilter: STANDORT mit dem angezeigten Wert")),
                 zeile[0] - 1, 2);
    DBCmbBoxKostenstelle =
        box(0, QStringLiteral("Kostenstelle"), QStringLiteral("LblKostenstelle"),
            QStringLiteral("DBCmbBoxKostenstelle"), QStringLiteral("KOSTENSTELLE"), true);
    g->addWidget(
        filterKnopf(QStringLiteral("SpeedBtnFilterKostenstelle"),
                    QStringLiteral("Schnellfilter: KOSTENSTELLE mit dem angezeigten Wert")),
        zeile[0] - 1, 2);
    DBCmbBoxFahrer = box(0, QStringLiteral("Fahrer"), QStringLiteral("LblFahrer"),
                         QStringLiteral("DBCmbBoxFahrer"), QStringLiteral("FAHRERNAME"), true);
    // The one list here that allows no free text. antriebsartenFuellen fills it at start-up,
    // whereas the other boxes load their entries when opened.
    DBCmbBoxAntriebsart =
        box(0, QStringLiteral("Antriebsart"), QStringLiteral("LblAntriebsart"),
            QStringLiteral("DBCmbBoxAntriebsart"), QStringLiteral("ANTRIEBSART"), false);
    g->addWidget(filterKnopf(QStringLiteral("SpeedBtnAntriebsart"),
                             QStringLiteral("Schnellfilter: ANTRIEBSART mit dem angezeigten Wert")),
                 zeile[0] - 1, 2);
    const std::tuple<const char*, const char*, const char*> technik[] = {
        {"Hersteller", "HERSTELLER", "Hersteller"},
        {"Marke", "MARKE", "Marke"},
        {"Modell/Typ", "TYP", "Typ"},
        {"Aufbau", "AUFBAU", "Aufbau"},
        {"Fahrgestellnr.", "FAHRGESTELLNUMMER", "Fahrgestellnummer"},
        {"Farbe", "FARBE", "Farbe"},
        {"Hubraum", "HUBRAUM", "Hubraum"},
        {"KW", "KW", "KW"},
        {"Baujahr", "BAUJAHR", "Baujahr"}};
    // The third value forms both names: "Typ" gives LblTyp and DBEditTyp, although the title reads
    // "Modell/Typ" and the column is TYP. The label names matter, as StammdatenSortierung looks up
    // LblBaujahr among others.
    for (const auto& [titel, spalte, name] : technik)
        text(0, QString::fromUtf8(titel), QStringLiteral("Lbl") + QLatin1String(name),
             QStringLiteral("DBEdit") + QLatin1String(name), QLatin1String(spalte));

    const std::tuple<const char*, const char*, const char*, bool> verwaltung[] = {
        {"Kaufdatum", "KAUFDATUM", "Kaufdatum", true},
        {"Erstzulassung", "ERSTZULASSUNGSDATUM", "Erstzulassung", true},
        {"Anschaffungswert", "ANSCHAFFUNGSWERT", "Anschaffungswert", false},
        {"KmStand", "KMSTAND", "KmStand", false},
        {"Schlüsselnr.", "SCHLUESSELNUMMER", "Schluesselnummer", false},
        {"Ver.Pol.Nr.", "VERSPOLNUMMER", "Verspolnummer", false},
        {"Umweltplakette", "UMWELTPLAKETTE", "Umweltplakette", false},
        {"RadioCode", "RADIOCODE", "Radiocode", false},
        {"Tankkarten PIN", "TANKKARTENPIN", "Tankkartenpin", false},
        {"Vorlage/Datum", "VORLAGE_DATUM", "VorlageDatum", true},
        {"Vorlage/Info", "VORLAGE_INFO", "VorlageInfo", false},
        {"Kst.pausch/Km.", "KSTPAUSCH_KM", "KstPauschKm", false},
        {"Schadstoff/Km.(g)", "SCHADSTOFF_KM", "SchadstoffKm", false}};
    for (const auto& [titel, spalte, name, datum] : verwaltung) {
        // The flag in the table chooses a date field over a plain one. Both are handled as DBEdit
        // from here on, so naming and binding are the same.
        DBEdit* e = datum ? new DBDateEdit(inhalt) : new DBEdit(inhalt);
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(name));
        e->binden(ds, QLatin1String(spalte));
        zeileHinzu(1,
                   beschriftung(QString::fromUtf8(titel),
                                QStringLiteral("Lbl") + QLatin1String(name), inhalt),
                   e);
        // Only this date gets a filter button. Column 6 is the button column of group 1 (1 * 4 +
        // 2).
        if (QLatin1String(spalte) == QLatin1String("VORLAGE_DATUM"))
            g->addWidget(filterKnopf(QStringLiteral("SpeedBtnFilterWiedervorlage"),
                                     QStringLiteral("Schnellfilter: Fahrzeug-Wiedervorlage mit "
                                                    "dem heutigen Tagesdatum")),
                         zeile[1] - 1, 6);
    }
    const std::tuple<const char*, const char*, const char*, const char*, const char*> haken[] = {
        {"Fahrzeug Aktiv", "FAHRZEUG_AKTIV", "DBCheckBoxFahrzeugAktiv", "",
         "SpeedBtnFilterFahrzeugAktiv"},
        {"Poolfahrzeug", "POOLFAHRZEUG", "DBCheckBoxPoolfahrzeug",
         "Poolfahrzeug für die Fahrzeug-Disposition", "SpeedBtnFilterPoolfahrzeug"},
        {"Leasingfahrzeug", "LEASINGFAHRZEUG", "DBCheckBoxLeasingfahrzeug", "",
         "SpeedBtnFilterLeasingFahrzeug"}};
    // The texts are fetched with at(), which throws for an unknown key. A new check box in the
    // table above therefore needs an entry here too, or the window cannot be built.
    const std::map<QString, QString> filterhinweise = {
        {QStringLiteral("SpeedBtnFilterFahrzeugAktiv"),
         QStringLiteral("Schnellfilter: Aktive Fahrzeuge")},
        {QStringLiteral("SpeedBtnFilterPoolfahrzeug"),
         QStringLiteral("Schnellfilter: Alle Poolfahrzeuge")},
        {QStringLiteral("SpeedBtnFilterLeasingFahrzeug"),
         QStringLiteral("Schnellfilter: Alle Leasingfahrzeuge")}};
    for (const auto& [titel, spalte, name, hinweis, filter] : haken) {
        auto* c = new DBCheckBox(QString::fromUtf8(titel), inhalt);
        c->setObjectName(QLatin1String(name));
        c->setToolTip(QString::fromUtf8(hinweis));
        c->binden(ds, QLatin1String(spalte));
        if (QLatin1String(spalte) == QLatin1String("LEASINGFAHRZEUG"))
            c->setEnabled(false); // derived when the vehicle is saved
        // No label is passed because a check box brings its own text; it goes into the field
        // column and the label column stays empty.
        zeileHinzu(1, nullptr, c);
        g->addWidget(filterKnopf(QLatin1String(filter), filterhinweise.at(QLatin1String(filter))),
                     zeile[1] - 1, 6);
    }
    // Both dates are only shown. They are read-only in the binding and also disabled, so they
    // cannot take the focus.
    for (const auto& [titel, spalte, name] :
         {std::tuple{"Angelegt", "SEIT", "Seit"},
          std::tuple{"Geändert", "GEAENDERTAM", "Geaendertam"}}) {
        DBEdit* e =
            feld(inhalt, QStringLiteral("DBEdit") + QLatin1String(name), QLatin1String(spalte));
        e->bindung().setNurLesen(true);
        e->setEnabled(false);
        zeileHinzu(1, beschriftung(QString::fromUtf8(titel), {}, inhalt), e);
    }

    for (int i = 1; i <= 5; ++i)
        text(2, QStringLiteral("Ausstattung%1").arg(i), QStringLiteral("LblAusstattung%1").arg(i),
             QStringLiteral("DBEditAusstattung%1").arg(i), QStringLiteral("AUSSTATTUNG%1").arg(i));
    for (int i = 1; i <= 10; ++i)
        text(2, QStringLiteral("Freifeld %1").arg(i), QStringLiteral("LblFreifeld%1").arg(i),
             QStringLiteral("DBEditFreifeld%1").arg(i), QStringLiteral("FREIFELD%1").arg(i));
    // Columns 16 to 25 get the default titles 11 to 20, while object name and column keep the real
    // number: i = 16 gives "Freifeld 11" on LblFreifeld16 and FREIFELD16. Columns 11 to 15 are
    // placed on the leasing page.
    for (int i = 16; i <= 25; ++i)
        text(2, QStringLiteral("Freifeld %1").arg(i - 5), QStringLiteral("LblFreifeld%1").arg(i),
             QStringLiteral("DBEditFreifeld%1").arg(i), QStringLiteral("FREIFELD%1").arg(i));

    // The field columns of the three groups share the spare width. Columns 3 and 7 are the gaps
    // and get a fixed minimum.
    for (int c : {1, 5, 9})
        g->setColumnStretch(c, 1);
    g->setColumnMinimumWidth(3, 10);
    g->setColumnMinimumWidth(7, 10);
    // The row below the longest group takes the spare height and so pushes all fields to the top.
    // The groups have 16, 18 and 25 rows, which makes row 25 the elastic one.
    g->setRowStretch(std::max({zeile[0], zeile[1], zeile[2]}), 1);

    // The lookup lists are read when a box is opened, not when the window is built. Start-up stays
    // short, and entries added in the meantime appear at the next opening.
    connect(DBCmbBoxGruppe, &DBComboBox::listeWirdGeoeffnet, this, [this] {
        nachschlagelisteFuellen(DBCmbBoxGruppe, QStringLiteral("N_GRUPPEN"),
                                QStringLiteral("Gruppe"));
    });
    connect(DBCmbBoxStandort, &DBComboBox::listeWirdGeoeffnet, this, [this] {
        nachschlagelisteFuellen(DBCmbBoxStandort, QStringLiteral("N_STANDORTE"),
                                QStringLiteral("Standort"));
    });
    connect(DBCmbBoxKostenstelle, &DBComboBox::listeWirdGeoeffnet, this, [this] {
        nachschlagelisteFuellen(DBCmbBoxKostenstelle, QStringLiteral("N_KOSTENSTELLEN"),
                                QStringLiteral("Kostenstelle"));
    });
    // Drivers come from the table FAHRER and its column Name, unlike the other boxes here, whose
    // lookup tables begin with N_.
    connect(DBCmbBoxFahrer, &DBComboBox::listeWirdGeoeffnet, this, [this] {
        nachschlagelisteFuellen(DBCmbBoxFahrer, QStringLiteral("FAHRER"), QStringLiteral("Name"));
    });
    return seite;
}

QWidget* THauptFormular::seiteTermine() {
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheetStammdatenTermine"));
    auto* v = new QVBoxLayout(seite);
    v->setContentsMargins(4, 4, 4, 4);
    auto* leiste = new QHBoxLayout;
    auto* speichern =
        knopf(QStringLiteral("SpeedBtnTermineSpeichern"), QStringLiteral("&Speichern"),
              QStringLiteral("Speichern Sie die Fahrzeugtermine"), seite);
    // The number selects the message shown when there is nothing to save. Memo and leasing page
    // pass numbers of their own to the same method.
    connect(speichern, &QToolButton::clicked, this, [this] { unterseiteSpeichern(1540); });
    auto* pruefen =
        knopf(QStringLiteral("SpeedBtnTerminePruefen"), QStringLiteral("Termine prüfen"),
              QStringLiteral("Prüft ihren Fuhrpark auf fällige Termine und ruft dann die "
                             "Terminverwaltung auf"),
              seite);
    connect(pruefen, &QToolButton::clicked, this, &THauptFormular::terminePruefen);
    auto* vorgaben = knopf(QStringLiteral("SpeedBtnTerminEinstellungen"),
                           QStringLiteral("Terminvorgaben"), {}, seite);
    auto* bezeichnungen = knopf(QStringLiteral("SpeedBtnTerminBezeichnungen"),
                                QStringLiteral("Terminbezeichnungen"), {}, seite);
    vorgaben->setEnabled(false); // the settings window comes with a later version
    bezeichnungen->setEnabled(false);
    for (QToolButton* b : {speichern, pruefen, vorgaben, bezeichnungen})
        leiste->addWidget(b);
    leiste->addStretch(1);
    v->addLayout(leiste);

    auto* h = new QHBoxLayout;
    auto* scroll = new QScrollArea(seite);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* felder = new QWidget;
    auto* fv = new QVBoxLayout(felder);
    fv->setContentsMargins(0, 0, 0, 0);
    // Two boxes of 25 slots each: slots 1 to 25 are based on kilometres, 26 to 50 on dates.
    // kalenderDoppelklick relies on this division when it decides whether a date may be written.
    for (int gruppe = 0; gruppe < 2; ++gruppe) {
        auto* box = new QGroupBox(gruppe == 0 ? QStringLiteral("Km. basierende Termine")
                                              : QStringLiteral("Datum basierende Termine"),
                                  felder);
        auto* g = new QGridLayout(box);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(3);
        for (int k = 0; k < 25; ++k) {
            // Slots are numbered from 1 across both boxes: the first in the second box is 1 * 25 +
            // 0 + 1 = 26, the last 25 + 24 + 1 = 50. The number is part of the object names and of
            // the column name.
            const int nr = gruppe * 25 + k + 1;
            auto* l =
                beschriftung(QStringLiteral("Info"), QStringLiteral("LblTermin%1").arg(nr), box);
            auto* e = feld(box, QStringLiteral("DBEditTermin%1").arg(nr),
                           QStringLiteral("TERMIN%1").arg(nr));
            e->setAlignment(Qt::AlignRight);
            e->setMaximumWidth(110);
            // The arrays count from 0, so slot 26 is stored at index 25. einstellungenAnwenden
            // later sets title and visibility through these arrays; "Info" is only the title until
            // then.
            LblTermin[static_cast<size_t>(nr - 1)] = l;
            DBEditTermin[static_cast<size_t>(nr - 1)] = e;
            // Three slots share a row, and each takes two columns. For k = 4 that is row 1, with
            // the label in column 2 and the field in column 3.
            g->addWidget(l, k / 3, (k % 3) * 2, Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(e, k / 3, (k % 3) * 2 + 1);
        }
        fv->addWidget(box);
    }
    fv->addStretch(1);
    scroll->setWidget(felder);
    h->addWidget(scroll, 1);
    MonthCalendarStammdatenTermine = new QCalendarWidget(seite);
    MonthCalendarStammdatenTermine->setObjectName(QStringLiteral("MonthCalendarStammdatenTermine"));
    MonthCalendarStammdatenTermine->setToolTip(
        QStringLiteral("Klick in das zu ändernde Datum Termin-Feld, anschließend Doppelklick auf "
                       "den gewünschten Termin im Kalender"));
    MonthCalendarStammdatenTermine->setSelectedDate(QDate::currentDate());
    MonthCalendarStammdatenTermine->setGridVisible(true);
    MonthCalendarStammdatenTermine->setMaximumWidth(280);
    MonthCalendarStammdatenTermine->setMaximumHeight(220);
    // A double click in the calendar grid arrives as "activated".
    connect(MonthCalendarStammdatenTermine, &QCalendarWidget::activated, this,
            &THauptFormular::kalenderDoppelklick);
    h->addWidget(MonthCalendarStammdatenTermine, 0, Qt::AlignTop);
    v->addLayout(h, 1);
    return seite;
}

QWidget* THauptFormular::seiteMemo() {
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheetMemo"));
    auto* v = new QVBoxLayout(seite);
    v->setContentsMargins(4, 4, 4, 4);
    auto* speichern = knopf(QStringLiteral("SpeedBtnMemoSpeichern"), QStringLiteral("&Speichern"),
                            QStringLiteral("Speichern Sie die Memoinformationen"), seite);
    connect(speichern, &QToolButton::clicked, this, [this] { unterseiteSpeichern(1530); });
    v->addWidget(speichern, 0, Qt::AlignLeft);
    // The constructor connects to this widget's textChanged, so the memo page has to be built
    // before that point. eventFilter also makes an exception for it, so that Enter starts a new
    // line here.
    DBMemoFahrzeug = new DBMemo(seite);
    DBMemoFahrzeug->setObjectName(QStringLiteral("DBMemoFahrzeug"));
    DBMemoFahrzeug->binden(&dm_.ZQueryStammdaten, QStringLiteral("MEMO"));
    v->addWidget(DBMemoFahrzeug, 1);
    return seite;
}

QWidget* THauptFormular::seiteLeasing() {
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TabSheetLeasing"));
    auto* v = new QVBoxLayout(seite);
    v->setContentsMargins(4, 4, 4, 4);
    auto* speichern =
        knopf(QStringLiteral("SpeedBtnLeasingSpeichern"), QStringLiteral("&Speichern"),
              QStringLiteral("Speichern Sie die Leasinginformationen"), seite);
    connect(speichern, &QToolButton::clicked, this, [this] { unterseiteSpeichern(1520); });
    v->addWidget(speichern, 0, Qt::AlignLeft);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    int z = 0;
    // Label and field of a pair share row z, and the increment sits at the second widget. Free
    // fields 11 to 15 fill rows 0 to 4, the leasing company follows in row 5, begin and end in
    // rows 6 and 7.
    for (int i = 11; i <= 15; ++i) {
        g->addWidget(beschriftung(QStringLiteral("Freifeld %1").arg(i),
                                  QStringLiteral("LblFreifeld%1").arg(i), seite),
                     z, 0, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(feld(seite, QStringLiteral("DBEditFreifeld%1").arg(i),
                          QStringLiteral("FREIFELD%1").arg(i)),
                     z++, 1);
    }
    DBCmbBoxLeasinggesellschaft = new DBComboBox(true, seite);
    DBCmbBoxLeasinggesellschaft->setObjectName(QStringLiteral("DBCmbBoxLeasinggesellschaft"));
    DBCmbBoxLeasinggesellschaft->binden(&dm_.ZQueryStammdaten,
                                        QStringLiteral("LEASINGGESELLSCHAFT"));
    connect(DBCmbBoxLeasinggesellschaft, &DBComboBox::listeWirdGeoeffnet, this, [this] {
        nachschlagelisteFuellen(DBCmbBoxLeasinggesellschaft,
                                QStringLiteral("N_LEASINGGESELLSCHAFTEN"),
                                QStringLiteral("Leasinggesellschaft"));
    });
    g->addWidget(beschriftung(QStringLiteral("Leasinggesellsch."),
                              QStringLiteral("LblLeasinggesellschaft"), seite),
                 z, 0, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(DBCmbBoxLeasinggesellschaft, z++, 1);
    auto* beginn = new DBDateEdit(seite);
    beginn->setObjectName(QStringLiteral("DBEditLeasingbeginn"));
    beginn->binden(&dm_.ZQueryStammdaten, QStringLiteral("LEASING_BEGINN"));
    g->addWidget(beschriftung(QStringLiteral("Leasing/Beginn"), {}, seite), z, 0,
                 Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(beginn, z++, 1);
    DBEditLeasingende = new DBDateEdit(seite);
    DBEditLeasingende->setObjectName(QStringLiteral("DBEditLeasingende"));
    DBEditLeasingende->binden(&dm_.ZQueryStammdaten, QStringLiteral("LEASING_ENDE"));
    g->addWidget(beschriftung(QStringLiteral("Leasing/Ende"), {}, seite), z, 0,
                 Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(DBEditLeasingende, z++, 1);
    // Column 2 holds nothing and takes up the spare width, so the fields stay together at the
    // left.
    g->setColumnStretch(2, 1);
    g->setColumnMinimumWidth(1, 260);
    v->addLayout(g);
    v->addStretch(1);
    return seite;
}

// ---------------------------------------------------------------------------
// Settings applied at creation

void THauptFormular::einstellungenAnwenden() {
    // Takes over titles, visible slots and column formats from the system settings. It searches
    // the whole window for labels, so the pages must already be built, and free fields 11 to 15
    // are found on the leasing page as well.
    antriebsartenFuellen();
    Dataset& sys = dm_.ZTblSystem;
    for (int i = 1; i <= 25; ++i) {
        // The try block sits inside the loop, so a name that cannot be read costs only its own
        // title. An empty name also leaves the default title in place.
        try {
            const QString name = sys.text(QStringLiteral("NAME_FREIFELD%1").arg(i));
            auto* l = findChild<QLabel*>(QStringLiteral("LblFreifeld%1").arg(i));
            if (l && !name.isEmpty())
                l->setText(name);
        } catch (const fb::Error&) {
        }
    }
    for (int i = 1; i <= 5; ++i) {
        try {
            const QString name = sys.text(QStringLiteral("NAME_AUSSTATTUNG%1").arg(i));
            auto* l = findChild<QLabel*>(QStringLiteral("LblAusstattung%1").arg(i));
            if (l && !name.isEmpty())
                l->setText(name);
        } catch (const fb::Error&) {
        }
    }
    // Slots: visibility from the active slots, labels and titles from their names.
    for (int i = 1; i <= termine::kSlots; ++i) {
        // Slot numbers start at 1 and the arrays at 0. Label, field and list column of a slot are
        // switched together, so an inactive slot vanishes from the page and from the list.
        const auto k = static_cast<size_t>(i - 1);
        const bool aktiv = termine_.TerminAktiv[k];
        LblTermin[k]->setVisible(aktiv);
        DBEditTermin[k]->setVisible(aktiv);
        const QString name = termine_.Terminnamen[k];
        // A slot without a name keeps its default title. With a name, the label shows it as
        // written and the list column shows it in capitals.
        if (!name.isEmpty()) {
            LblTermin[k]->setText(name);
            if (Feld* f = dm_.ZQueryStammdaten.feld(termine::Spaltenname(i)))
                f->anzeigename = name.toUpper();
        }
        // feld returns a pointer that may be null when the query has no such column; the checks in
        // this method keep a missing column from stopping the rest.
        if (Feld* f = dm_.ZQueryStammdaten.feld(termine::Spaltenname(i)))
            f->sichtbar = aktiv;
    }
    // Column titles and widths of the vehicle list.
    Dataset& st = dm_.ZQueryStammdaten;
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
    // Only the display format changes: amounts are shown with two decimals, so 1234.5 appears with
    // 50 at the end, and the stored value is untouched.
    if (Feld* f = st.feld(QStringLiteral("ANSCHAFFUNGSWERT")))
        f->anzeigeformat = QStringLiteral("#######0.00");
    for (int i = 1; i <= 10; ++i)
        if (Feld* f = st.feld(QStringLiteral("FIXKOSTEN%1").arg(i)))
            f->anzeigeformat = QStringLiteral("######0.00");
    for (int i = 1; i <= termine::kSlots; ++i)
        if (Feld* f = st.feld(termine::Spaltenname(i)))
            f->ausgerichtetRechts = true;
    if (Feld* f = st.feld(QStringLiteral("MEMO")))
        f->sichtbar = false;
    // Has to stay the last step, since the field properties above are set directly on the fields
    // and the order itself does not change here.
    st.setFeldreihenfolge(st.feldreihenfolge()); // refresh the grid's columns
}

void THauptFormular::antriebsartenFuellen() {
    // Collects up to ten configured names, skips empty ones and gives the sorted result to the
    // box. The entries are set after the try block, so the box is filled on success and on failure
    // alike.
    QStringList eintraege;
    try {
        for (int i = 1; i <= 10; ++i) {
            const QString n = dm_.ZTblSystem.text(QStringLiteral("NAME_ANTRIEBSART%1").arg(i));
            if (!n.isEmpty())
                eintraege << n;
        }
        // The empty entry lets the user clear the value, which would otherwise be impossible
        // because this box accepts no free text.
        eintraege << QString();
        WieBoxSortieren(eintraege);
    } catch (const fb::Error&) {
        // Assigning replaces whatever had been collected before the failure, so no half-filled
        // list is offered.
        eintraege = {QStringLiteral("F e h l e r")};
    }
    DBCmbBoxAntriebsart->eintraegeSetzen(eintraege);
}

void THauptFormular::splitterAnfangsposition() {
    // Uses the stored width if there is one, a third of the window if there is none, and 200 if it
    // cannot be read. It runs in the constructor and again when the window is first shown, because
    // only then is the final window width known.
    int breite = 200;
    try {
        const fb::Value v =
            dm_.ZTblSystemPrv.wert(QStringLiteral("HAUPTFORMULAR_SPLITTER_POSITION"));
        // A missing value is turned into 0 and so takes the same path as a stored zero or negative
        // width: a window 1200 wide starts with 400 for the list. A stored 350 is used as it is.
        breite = v.isNull() ? 0 : v.toInt();
        if (breite <= 0)
            breite = width() / 3;
    } catch (const fb::Error&) {
        breite = 200;
    }
    splitterPosition_ = breite;
    // The second part is kept at 1 or more, even if the stored width exceeds the present window.
    SplitterMain->setSizes({breite, qMax(1, width() - breite)});
}

// ---------------------------------------------------------------------------
// Window events

void THauptFormular::showEvent(QShowEvent* e) {
    // The work is put off with a timer of 0 so that it runs after the pending layout steps. It is
    // tied to the first activation; later showing, such as after minimising, leaves the user's
    // divider alone.
    QMainWindow::showEvent(e);
    if (ersteAktivierung_) {
        // The remembered width is relative to the final window size.
        QTimer::singleShot(0, this, [this] {
            splitterAnfangsposition();
            // The activation event may have come first and done the job already, so the flag is
            // tested again inside the timer call.
            if (ersteAktivierung_)
                aktivieren();
        });
    }
}

bool THauptFormular::event(QEvent* e) {
    // aktivieren may open dialogs or query the database. Deferring it lets the activation finish
    // first, and the call is dropped if the window is destroyed in the meantime.
    if (e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &THauptFormular::aktivieren);
    return QMainWindow::event(e);
}

void THauptFormular::aktivieren() {
    // Runs at each activation of the window. It refreshes the disposition list each time, while
    // the check for due dates further down is meant to happen once per start.
    ersteAktivierung_ = false;
    try {
        // Refreshed only while the list is open and merely displaying, so an entry in progress is
        // not disturbed. A failure here is ignored and must not keep the due-date check from
        // running.
        if (dm_.ZQueryDisposition.istOffen() &&
            dm_.ZQueryDisposition.zustand() == Dataset::Zustand::Anzeigen)
            dm_.ZQueryDisposition.aktualisieren();
    } catch (...) {
    }
    if (!terminpruefungScharf_)
        return;
    const int termineTab = PageCtrlStammdaten->indexOf(TabSheetStammdatenTermine);
    if (dm_.ZQueryStammdaten.istLeer() || !PageCtrlStammdaten->isTabVisible(termineTab))
        return; // stays armed for the next activation
    // Disarmed before counting, not after it. An error message or the due-date window opened below
    // takes the activation away, and closing it activates this window again, which would otherwise
    // start the check anew.
    terminpruefungScharf_ = false;
    // Draws the window completely before the count, which may keep the program busy for a moment.
    repaint();
    int anzahl = 0;
    try {
        anzahl = termine_.FaelligeFahrzeugeZaehlen(dm_.ZConMain(), true);
    } catch (const fb::Error& f) {
        dialoge_.fehler(f.text());
        return;
    }
    if (anzahl <= 0) {
        // With nothing due, the result goes quietly into the footer with the time of the check.
        // terminePruefen, which the user starts on purpose, reports the same in a dialog.
        PanMessages->setText(
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh.mm")) +
            QStringLiteral("  ") + Meldung(513));
    } else if (terminfensterZeigen) {
        terminfensterZeigen();
    } else {
        PanMessages->setText(QStringLiteral("Fahrzeuge mit fälligen Terminen: %1").arg(anzahl));
    }
}

void THauptFormular::closeEvent(QCloseEvent* e) {
    // Nothing typed is dropped without a word.
    bool weiter = false;
    // weiter becomes true only if the open changes were settled. A database error leaves it false,
    // so the window stays open and the typed data is kept.
    try {
        weiter = dm_.ZQueryStammdaten.offeneAenderungenKlaeren();
    } catch (const fb::Error& f) {
        dialoge_.fehler(QStringLiteral("Datenbankfehler:") + f.text());
    }
    if (!weiter) {
        e->ignore();
        return;
    }
    try {
        // Storing the divider position is a convenience. Whatever goes wrong here, the window
        // still closes, so failures end in a cancelled edit without a message.
        Dataset& prv = dm_.ZTblSystemPrv;
        if (prv.bearbeiten()) {
            prv.setWert(QStringLiteral("HAUPTFORMULAR_SPLITTER_POSITION"), splitterPosition_);
            // After a refused save the edit is cancelled, so the settings record does not stay in
            // edit mode. The exception path below does the same, with a try of its own because
            // cancelling may throw as well.
            if (!prv.speichern())
                prv.abbrechen();
        }
    } catch (...) {
        try {
            dm_.ZTblSystemPrv.abbrechen();
        } catch (...) {
        }
    }
    e->accept();
}

// Sees the events of all widgets in the application, because the filter is installed there.
// Returning true swallows an event, false lets it through. The tests are kept cheap and specific,
// since this runs for each event.
bool THauptFormular::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Due-date fields take digits, the decimal comma and the point only.
        for (DBEdit* t : DBEditTermin)
            if (o == t) {
                const QString text = k->text();
                // Backspace delivers a control character as its text and would fail the digit test
                // below, so it is let through first.
                if (k->key() == Qt::Key_Backspace)
                    return false;
                // Keys without text, such as the arrows, and the named control keys skip the
                // character test and go on to the general rules. That is why Enter still moves on
                // from a due-date field.
                if (!text.isEmpty() && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter &&
                    k->key() != Qt::Key_Tab && k->key() != Qt::Key_Delete) {
                    const QChar c = text.at(0);
                    // Exactly one permitted character passes: "7" or "," returns false and reaches
                    // the field, "a" returns true and disappears.
                    const bool erlaubt =
                        text.size() == 1 && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                                             c == QLatin1Char(',') || c == QLatin1Char('.'));
                    return !erlaubt;
                }
            }
        // Enter moves on like Tab, except in the vehicle memo.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && isActiveWindow()) {
            // The application filter can see one key press for several objects on its way. Only
            // the one addressed to the focus widget counts, or the focus would jump more than
            // once.
            QWidget* fokus = QApplication::focusWidget();
            // Further conditions: the field lies in this window, so dialogs keep their own Enter;
            // it is not the memo, where Enter breaks the line; it is not a button, which may react
            // to Enter itself; and no modifier is held.
            if (fokus && o == fokus && isAncestorOf(fokus) && fokus != DBMemoFahrzeug &&
                !qobject_cast<QAbstractButton*>(fokus) && k->modifiers() == Qt::NoModifier) {
                focusNextChild();
                return true;
            }
        }
    }
    // A press on the filter label acts only while it shows text, that is, while a filter is named
    // there.
    if (o == PanFilter && e->type() == QEvent::MouseButtonPress && !PanFilter->text().isEmpty()) {
        FilterZuruecksetzen();
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
// Commands

bool THauptFormular::StammdatenSortierung(const QString& WelchesFeld) {
    // The number plate is remembered before the list is replaced, because the new query no longer
    // knows the old position; the search afterwards returns to the same vehicle.
    const QString kennzeichen = dm_.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
    try {
        FahrzeuglistenAbfrage abfrage;
        // The column name becomes part of the SQL text, so callers must pass the name of a column
        // in STAMMDATEN, as the sort menu does. "Info" gives ORDER BY UPPER (Info), which sorts
        // without regard to upper and lower case.
        abfrage.sql = QStringLiteral("SELECT * FROM STAMMDATEN ORDER BY UPPER (") + WelchesFeld +
                      QStringLiteral(")");
        dm_.FahrzeuglisteSetzen(abfrage);
        dm_.ZQueryStammdaten.suchen(QStringLiteral("KENNZEICHEN"), kennzeichen);
    } catch (...) {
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
    // Goes through all sortable labels, not just the new one, so that the previous mark is removed
    // in the same pass. The comparison is case-sensitive, so the names here must be spelled as in
    // the sort menu.
    for (const auto& [spalte, label] : marken) {
        if (auto* l = findChild<QLabel*>(QLatin1String(label))) {
            QFont f = l->font();
            const bool aktiv = WelchesFeld == QLatin1String(spalte);
            f.setBold(aktiv);
            f.setUnderline(aktiv);
            l->setFont(f);
        }
    }
    // Clicking a checkable entry toggles its own tick. Setting all of them anew leaves only the
    // current column ticked, even when the same entry is chosen twice.
    for (QAction* a : PopupMenuSortierung->actions())
        a->setChecked(a->data().toString() == WelchesFeld);
    return true;
}

// Returns to the default query, reloads the column layout and then looks up the vehicle shown
// before. Afterwards label, menu entry and flag are reset together, so that all places agree that
// no filter is active. The "Alle" button, the menu entry and a click on the filter label all end
// up here.
void THauptFormular::FilterZuruecksetzen() {
    const QString kennzeichen = dm_.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
    try {
        dm_.FahrzeuglisteSetzen(FahrzeuglistenAbfrage{});
        layouts_.FeldpositionenLaden(QStringLiteral("Main"));
        dm_.ZQueryStammdaten.suchen(QStringLiteral("KENNZEICHEN"), kennzeichen);
    } catch (...) {
    }
    PanFilter->clear();
    Suchfilterausschalten1->setEnabled(false);
    dm_.werte().FilterAktiv = false;
}

// Returns true only when the dataset was reopened in the wanted mode. The right is checked for
// unlocking only; locking is open to everybody. Both early exits come before the first change, so
// a refusal leaves mode, label and dataset as they were.
bool THauptFormular::StammdatenSchreibschutzSetzen(bool nurLesen) {
    if (!nurLesen && !dm_.werte().Rechte.StammdatenAendern) {
        dialoge_.information(QStringLiteral("Sie haben nicht das Recht, die Stammdaten zu ändern"));
        return false;
    }
    // Reopening would drop what was typed and not saved yet.
    if (!dm_.ZQueryStammdaten.offeneAenderungenKlaeren())
        return false;
    nurLesen_ = nurLesen;
    PanGlobalEdit->setText(nurLesen ? QStringLiteral("Lesen") : QStringLiteral("Ändern"));
    PanGlobalEdit->setStyleSheet(nurLesen ? QStringLiteral("background: #2e9d3a; color: white;")
                                          : QStringLiteral("background: #d03030; color: white;"));
    try {
        Dataset& st = dm_.ZQueryStammdaten;
        // The mode is changed between closing and opening, so the query is run again. This is why
        // unsaved entries had to be settled beforehand.
        st.schliessen();
        st.setNurLesen(nurLesen);
        st.oeffnen();
        return true;
    } catch (...) {
        return false;
    }
}

// Applies the rights of the workplace to tabs, menus and the write-protection button. Pages and
// menus are addressed by object name, so the names here must match those given when they were
// built.
void THauptFormular::RechteAnwenden() {
    const Arbeitsplatzrechte& r = dm_.werte().Rechte;
    // Hides a tab without removing it. The indexes of the other tabs stay the same, and the page
    // last shown, which the page rules remember by index, remains valid. An unknown name has no
    // effect.
    auto tab = [](QTabWidget* tabs, const char* name, bool sichtbar) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == QLatin1String(name))
                tabs->setTabVisible(i, sichtbar);
    };
    // The name may belong to an entry or to a whole menu. A menu is hidden through its menuAction,
    // the item that stands for it in the menu bar: "Fahrer1" takes the first path, "Auswertungen1"
    // the second.
    auto menue = [this](const char* name, bool sichtbar) {
        if (auto* a = findChild<QAction*>(QLatin1String(name)))
            a->setVisible(sichtbar);
        if (auto* m = findChild<QMenu*>(QLatin1String(name)))
            m->menuAction()->setVisible(sichtbar);
    };
    // Only ever locks. If the right is present, the current mode is left as it is, and the button
    // is enabled for the user to choose.
    if (!r.StammdatenAendern)
        StammdatenSchreibschutzSetzen(true);
    SpeedBtnSchreibschutz->setEnabled(r.StammdatenAendern);
    menue("Fahrer1", r.FahrerstammdatenSehen);
    menue("Fahrerverwaltung1", r.FahrerstammdatenSehen);
    tab(PageCtrlStammdaten, "TabSheetStammdatenTermine", r.TermineSehen);
    menue("Terminverwaltung1", r.TermineSehen);
    // Seeing and changing are separate rights: without the second, the page stays visible but its
    // content is disabled. Hiding the tab above also holds back the automatic check in aktivieren,
    // which requires it to be visible.
    TabSheetStammdatenTermine->setEnabled(r.TermineAendern);
    tab(PageCtrlStammdaten, "TabSheetBilder", r.BilderSehen);
    tab(PageCtrlStammdaten, "TabSheetDokumente", r.DokumenteSehen);
    tab(PageCtrlMain, "TabSheetMainDisposition", r.DispoSehen);
    menue("Disposition1", r.DispoSehen);
    // One right governs four places: variable costs, fixed costs, the evaluation page and the
    // evaluation menu.
    tab(PageCtrlMain, "TabSheetMainVarKosten", r.VarKostenSehen);
    tab(PageCtrlStammdaten, "TabSheetFixkosten", r.VarKostenSehen);
    tab(PageCtrlMain, "TabSheetMainAuswertung", r.VarKostenSehen);
    menue("Auswertungen1", r.VarKostenSehen);
    tab(PageCtrlMain, "TabSheetMainHistorie", r.HistorieSehen);
    tab(PageCtrlMain, "TabSheetMainReifenverwaltung", r.ReifenSehen);
    tab(PageCtrlMain, "TabSheetMainSchadensverwaltung", r.SchadenSehen);
}

// Switches the list between wide and the width last chosen by dragging. It goes by the present
// sizes and keeps no flag, so it stays correct after the user has moved the divider by hand.
void THauptFormular::tabellenbreite() {
    // The pages keep their minimum width, so "wide" is as wide as they allow.
    const int moeglich = SplitterMain->width() - SplitterMain->handleWidth() -
                         PageCtrlMain->minimumSizeHint().width();
    // The width that can really be reached is the smaller of two limits. In a window 1200 wide
    // where the pages leave room for 700, w is 700, and a list of 698 or more counts as wide; the
    // two pixels allow for rounding.
    const int w = qMin(width() - 50, moeglich);
    const int links = SplitterMain->sizes().value(0);
    const int neu = links >= w - 2 ? splitterPosition_ : width() - 50;
    SplitterMain->setSizes({neu, qMax(1, SplitterMain->width() - neu)});
    PanStammdaten->repaint();
}

// close() leads through closeEvent, so unsaved entries are still settled after this question and
// can stop the program from ending.
void THauptFormular::programmEnde() {
    if (dialoge_.frage(Meldung(1)))
        close();
}

void THauptFormular::handbuch() {
    try {
        // The manual is looked for in the current working directory, which depends on how the
        // program was started. A missing file and a file that cannot be opened give different
        // messages.
        const QString datei = QDir::current().filePath(QStringLiteral("Handbuch.pdf"));
        if (!QFileInfo::exists(datei)) {
            dialoge_.information(Meldung(38));
            return;
        }
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(datei)))
            dialoge_.fehler(Meldung(37));
    } catch (...) {
        dialoge_.fehler(Meldung(37));
    }
}

// The check on request. Unlike the automatic one in aktivieren it answers in a dialog when nothing
// is due, and it neither needs nor changes the armed flag, so it can be repeated at will.
void THauptFormular::terminePruefen() {
    int anzahl = 0;
    try {
        anzahl = termine_.FaelligeFahrzeugeZaehlen(dm_.ZConMain(), true);
    } catch (const fb::Error& f) {
        dialoge_.fehler(f.text());
        return;
    }
    if (anzahl <= 0) {
        dialoge_.information(
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh.mm")) +
            QStringLiteral("\r") + Meldung(513));
        return;
    }
    // Removes an older result, such as "nothing due" from the check at start-up, before the new
    // one is shown.
    PanMessages->clear();
    if (terminfensterZeigen)
        terminfensterZeigen();
    else
        PanMessages->setText(QStringLiteral("Fahrzeuge mit fälligen Terminen: %1").arg(anzahl));
}

// Replaces the navigator's own deletion. Without a current row it ends silently, and nothing is
// deleted before the user has agreed.
void THauptFormular::loeschenAbfangen() {
    Dataset& st = dm_.ZQueryStammdaten;
    if (st.aktuelleZeile() < 0)
        return;
    if (!dialoge_.frage(Meldung(12)))
        return;
    bool ok = false;
    // A refused deletion and an exception are treated alike: both leave ok false and lead to the
    // same message.
    try {
        ok = st.loeschen();
    } catch (...) {
        ok = false;
    }
    if (!ok)
        dialoge_.fehler(Meldung(13));
}

// Reads the stored memo of the current vehicle. If it cannot be read, the text stays empty and the
// light goes off. Typing is followed separately through the memo field itself.
void THauptFormular::memoAnzeige() {
    QString memo;
    try {
        memo = dm_.ZQueryStammdaten.text(QStringLiteral("MEMO"));
    } catch (...) {
    }
    memoLedSetzen(!memo.isEmpty());
}

// Red means that there is text. Otherwise the light takes the window's button colour and so blends
// into its surroundings.
void THauptFormular::memoLedSetzen(bool hatMemo) {
    QPalette p = PanFahrzeugMemoLED->palette();
    p.setColor(QPalette::Window, hatMemo ? QColor(Qt::red) : palette().color(QPalette::Button));
    PanFahrzeugMemoLED->setPalette(p);
}

void THauptFormular::bearbeitenMenueOeffnen() {
    // Only DBEdit and DBMemo count as data fields, the same two types that zwischenablage serves.
    // qobject_cast returns null for other widgets and also when nothing has the focus, so all
    // three entries are then disabled.
    QWidget* f = QApplication::focusWidget();
    bool auswahl = false;
    bool datenfeld = false;
    if (auto* e = qobject_cast<DBEdit*>(f)) {
        datenfeld = true;
        auswahl = e->hasSelectedText();
    } else if (auto* m = qobject_cast<DBMemo*>(f)) {
        datenfeld = true;
        auswahl = m->textCursor().hasSelection();
    }
    // Paste needs text on the clipboard but no selection; cut and copy need a selection.
    const bool text = !QGuiApplication::clipboard()->text().isEmpty();
    if (auto* a = findChild<QAction*>(QStringLiteral("Ausschneiden1")))
        a->setEnabled(datenfeld && auswahl);
    if (auto* a = findChild<QAction*>(QStringLiteral("Kopieren1")))
        a->setEnabled(datenfeld && auswahl);
    if (auto* a = findChild<QAction*>(QStringLiteral("Einfuegen1")))
        a->setEnabled(datenfeld && text);
}

// Passes the command to the focused field, with 0 for cut, 1 for copy and anything else for paste.
// With any other focus nothing happens, in line with the entries being disabled in that case.
void THauptFormular::zwischenablage(int aktion) {
    QWidget* f = QApplication::focusWidget();
    if (auto* e = qobject_cast<DBEdit*>(f)) {
        if (aktion == 0)
            e->cut();
        else if (aktion == 1)
            e->copy();
        else
            e->paste();
    } else if (auto* m = qobject_cast<DBMemo*>(f)) {
        if (aktion == 0)
            m->cut();
        else if (aktion == 1)
            m->copy();
        else
            m->paste();
    }
}

// Saves the whole vehicle record, not just the fields of one page, because the pages share the
// dataset. The number is used only for the message that there is nothing to save.
void THauptFormular::unterseiteSpeichern(int meldung) {
    Dataset& st = dm_.ZQueryStammdaten;
    // Only a record being edited or newly inserted can be saved; in any other state the user is
    // told so.
    if (st.zustand() != Dataset::Zustand::Bearbeiten &&
        st.zustand() != Dataset::Zustand::Einfuegen) {
        dialoge_.information(Meldung(meldung));
        return;
    }
    try {
        st.speichern();
    } catch (const fb::Error& e) {
        // Database errors are shown, while an Abbruch ends the attempt without a further message.
        dialoge_.fehler(e.text());
    } catch (const Abbruch&) {
    }
}

// Writes the chosen day into the due-date field that last had the focus. This works only for
// date-based slots; in any case the date also ends up on the clipboard.
void THauptFormular::kalenderDoppelklick() {
    const QDate datum = MonthCalendarStammdatenTermine->selectedDate();
    try {
        QWidget* f = letztesTerminfeld_;
        // The slot number comes from the object name. "DBEditTermin30" gives 30 and is written;
        // "DBEditTermin7" gives 7, a kilometre slot, and is skipped. If no due-date field has been
        // visited yet, the number is 0 and nothing is written.
        const int nr = f ? ziffernAus(f->objectName()).toInt() : 0;
        if (f && f->objectName().startsWith(QLatin1String("DBEditTermin")) && nr > 25 && nr <= 50) {
            Dataset& st = dm_.ZQueryStammdaten;
            if (st.bearbeiten())
                st.setWert(termine::Spaltenname(nr), KurzesDatum(datum));
        }
    } catch (...) {
    }
    // Placed after the try block, so the date can still be pasted by hand when it was not written
    // to a field or writing failed.
    QGuiApplication::clipboard()->setText(KurzesDatum(datum));
}

// Differs only in its first letter from the free function it calls. That one fills the list
// through the shared lookup dataset; this method then hands the result to the box, replacing its
// previous entries.
void THauptFormular::nachschlagelisteFuellen(DBComboBox* box, const QString& tabelle,
                                             const QString& spalte) {
    QStringList eintraege;
    NachschlagelisteFuellen(dm_.ZTblDropdown, tabelle, spalte, eintraege);
    box->eintraegeSetzen(eintraege);
}

// ---------------------------------------------------------------------------
// What the record rules ask of the window

void THauptFormular::stammdatenSeiteZeigen() {
    // The outer page comes first, then the inner one. Both changes pass through the page rules of
    // the constructor, so the remembered pages stay up to date.
    PageCtrlMain->setCurrentWidget(TabSheetMainStammdaten);
    PageCtrlStammdaten->setCurrentWidget(TabSheetStammdaten);
}

// A field on a hidden page is not visible and would not take the focus, so stammdatenSeiteZeigen
// has to come first when another page is open.
void THauptFormular::kennzeichenFokussieren() {
    if (DBEditKennzeichen->isVisible() && DBEditKennzeichen->isEnabled())
        DBEditKennzeichen->setFocus();
}

// Locks the field through its binding and not by disabling it, so the text can still be selected
// and the tooltip can give the reason. Unlocking removes the tooltip.
void THauptFormular::kennzeichenEditierbar(bool editierbar) {
    DBEditKennzeichen->bindung().setNurLesen(!editierbar);
    DBEditKennzeichen->setToolTip(
        editierbar
            ? QString()
            : QStringLiteral("Sie können das Kennzeichen eines gespeicherten Fahrzeugs nicht "
                             "mehr ändern"));
}

// Returns the text on screen, which may not have been saved yet. Combo boxes are searched first,
// then line edits. An absent widget gives nullopt, which callers can tell apart from an empty
// field.
std::optional<QString> THauptFormular::boxText(const QString& box) {
    if (auto* b = findChild<QComboBox*>(box))
        return b->currentText();
    if (auto* e = findChild<QLineEdit*>(box))
        return e->text();
    return std::nullopt;
}

// Record numbers count from 1. With 0 or less there is no current vehicle and the label is
// emptied; 3 gives "Fahrzeug 3".
void THauptFormular::fahrzeugGewechselt(int datensatznummer) {
    if (PanStatus)
        PanStatus->setText(datensatznummer > 0 ? QStringLiteral("Fahrzeug %1").arg(datensatznummer)
                                               : QString());
}

// The hint appears as the tooltip of the Info field; an empty text removes it.
void THauptFormular::infoHinweis(const QString& text) {
    if (DBEditInfo)
        DBEditInfo->setToolTip(text);
}
