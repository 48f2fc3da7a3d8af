/*
 * Builds the driver window and keeps its list, tab pages and status bar in step with the driver
 * datasets of the data module. The constructor creates and wires the widgets; the datasets are
 * opened on showing the window and closed on hiding it. Changing the write protection or the sort
 * order first settles pending edits, then closes and reopens the driver dataset and finds the
 * current driver again by NAME. nurLesen_ and sortfeld_ hold the chosen state, from which the mode
 * label, the bold sort caption and the menu's check marks are derived. Database errors caught here
 * are logged or shown and not passed on.
 */
#include "drivers/gui/FahrerFormular.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "common/Feldpositionen.h"
#include "common/Nachschlagelisten.h"
#include "data/Fahrzeugliste.h"
#include "data/Regelhilfen.h"
#include "drivers/Fahrerdokumente.h"
#include "drivers/Fahrertermine.h"
#include "drivers/gui/FahrerDokumenteSeite.h"
#include "drivers/gui/FahrerFaelligeTermineSeite.h"
#include "drivers/gui/FahrerHistorieSeite.h"
#include "drivers/gui/FahrerMemoSeite.h"
#include "drivers/gui/FahrerStammdatenSeite.h"
#include "drivers/gui/FahrerTermineSeite.h"
#include "reports/Berichtstexte.h"
#include "reports/gui/Berichtsaufruf.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"
#include "ui/Dateioeffner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTitel = QStringLiteral("TEVANO Fuhrpark 2 - Fahrerverwaltung");
// Key of the driver list's layout. Registering, loading, the right-click saving and the
// unregistering in the destructor must all use the same one.
const QString kLayout = QStringLiteral("Fahrer");
const QString kFaelligeSeite = QStringLiteral("Fällige Temine");
constexpr int kBerichtFahrerstammdaten = 3;

// name is converted as Latin-1, so it stays plain ASCII; captions and hints with umlauts come in
// as QString.
QToolButton* knopf(QWidget* parent, const char* name, const QString& text,
                   const QString& hinweis = {}) {
    return werkzeugknopf(QLatin1String(name), text, hinweis, parent);
}

} // namespace

// The order of the steps matters: the toolbar and the list come first, then the pages, then the
// signals between them, and last the calls that fill captions and marks, because those reach into
// widgets made before. No dataset is opened here; that waits for showEvent.
TFahrerFormular::TFahrerFormular(const Fensterdienste& dienste, QWidget* parent)
    : QDialog(parent), dienste_(dienste), dm_(dienste.dm) {
    setObjectName(QStringLiteral("FahrerFormular"));
    setWindowTitle(kTitel);
    resize(1180, 720);
    dokumentStarten = &dateiMitStandardprogrammOeffnen;

    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);
    haupt->addWidget(werkzeugleisteAufbauen());

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("SplitterMainFahrer"));
    splitter_->addWidget(listeAufbauen());

    seiten_ = new QTabWidget(this);
    seiten_->setObjectName(QStringLiteral("PageCtrlFahrer"));
    stammdatenSeite_ = new QWidget(seiten_);
    stammdatenSeite_->setObjectName(QStringLiteral("TabSheetMainStammdaten"));
    auto* sl = new QVBoxLayout(stammdatenSeite_);
    sl->setContentsMargins(2, 2, 2, 2);
    innereSeiten_ = new QTabWidget(stammdatenSeite_);
    innereSeiten_->setObjectName(QStringLiteral("PageCtrlFahrerStammdaten"));
    // addTab moves a page into the tab widget's own stack, so the parent given to the page
    // constructors here holds only until then.
    stammdaten_ = new FahrerStammdatenSeite(dienste_, this);
    innereSeiten_->addTab(stammdaten_, QStringLiteral("Stammdaten"));
    termine_ = new FahrerTermineSeite(dienste_, this);
    connect(termine_, &FahrerTermineSeite::einstellungenGewuenscht, this,
            &TFahrerFormular::einstellungenGewuenscht);
    innereSeiten_->addTab(termine_, QStringLiteral("Termine/Fü.schein"));
    memo_ = new FahrerMemoSeite(dienste_, this);
    connect(memo_, &FahrerMemoSeite::memoGeaendert, this,
            &TFahrerFormular::memoAnzeigeAktualisieren);
    innereSeiten_->addTab(memo_, QStringLiteral("Memo"));
    // The lambda reads dokumentStarten at the time of the call, so a function put in after
    // construction is the one that runs.
    dokumente_ = new FahrerDokumenteSeite(
        dienste_, [this](const QString& pfad) { return dokumentStarten(pfad); }, this);
    connect(dokumente_, &FahrerDokumenteSeite::verschieben, this,
            &TFahrerFormular::dokumentVerschieben);
    innereSeiten_->addTab(dokumente_, QStringLiteral("Dokumente"));
    historie_ = new FahrerHistorieSeite(dienste_, this);
    innereSeiten_->addTab(historie_, QStringLiteral("Historie"));
    sl->addWidget(innereSeiten_, 1);

    // Status bar: record number, memo indicator, edit mode.
    auto* statusleiste = new QFrame(stammdatenSeite_);
    statusleiste->setObjectName(QStringLiteral("StatusBarFahrer"));
    auto* stl = new QHBoxLayout(statusleiste);
    stl->setContentsMargins(0, 0, 0, 0);
    // Adds one sunken label to the status bar. breite is only the minimum, so a longer text can
    // still widen the panel.
    auto panel = [statusleiste, stl](const char* name, int breite) {
        auto* l = new QLabel(statusleiste);
        l->setObjectName(QLatin1String(name));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(breite);
        stl->addWidget(l);
        return l;
    };
    status_ = panel("PanFahrerStatus", 140);
    memoLed_ = panel("PanFahrerMemoLED", 60);
    memoLed_->setText(QStringLiteral("Memo"));
    // A label does not fill its background from the palette by default; without this the colour
    // set by memoAnzeigeAktualisieren would not show.
    memoLed_->setAutoFillBackground(true);
    bearbeitungsmodus_ = panel("PanFahrerGlobalEdit", 80);
    stl->addStretch(1);
    sl->addWidget(statusleiste);
    seiten_->addTab(stammdatenSeite_, QStringLiteral("Stammdaten"));

    // The captions are fetched through a function and not handed over as values:
    // beschriftungenLesen sets them on termine_ only further down, and the page gets the names
    // valid at the time it asks.
    faellig_ = new FahrerFaelligeTermineSeite(
        dienste_, [this] { return termine_->terminnamen(); }, this);
    seiten_->addTab(faellig_, kFaelligeSeite);
    splitter_->addWidget(seiten_);
    // Only the pages get a stretch factor, so a wider window gives its extra room to them and the
    // list keeps its width.
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({splitterPosition_, 800});
    // Remembers the width the user dragged the list to, as the narrow width tabellenbreite returns
    // to. Positions within 50 pixels of the window's width count as the wide state and are not
    // kept: at a width of 1180 a drag to 400 is stored, one to 1130 is not.
    connect(splitter_, &QSplitter::splitterMoved, this, [this](int pos) {
        if (pos < width() - 50)
            splitterPosition_ = pos;
    });
    haupt->addWidget(splitter_, 1);

    // Connected only after all pages are added. The first addTab already changes the current page,
    // and seiteGewechselt would then run while faellig_ is still null.
    connect(seiten_, &QTabWidget::currentChanged, this, &TFahrerFormular::seiteGewechselt);
    connect(innereSeiten_, &QTabWidget::currentChanged, this, [this] {
        if (innereSeiten_->currentWidget() == memo_)
            memo_->fokussieren();
    });

    // Needs the finished pages, since it sets names on termine_ and looks up the free field labels
    // among the window's children.
    beschriftungenLesen();
    modusAnzeigen();
    sortierungAnzeigen();
    // From here on the data module holds this window as its FahrerfensterAnbindung; the widgets
    // which those methods touch exist by now.
    dm_.setFahrerfenster(this);
    dienste_.layouts.registrieren(kLayout, &dm_.ZQueryFahrer, liste_);

    // FormCreate: the master data pages in front, the calendar on today.
    seiten_->setCurrentWidget(stammdatenSeite_);
    innereSeiten_->setCurrentIndex(0);
    stammdaten_->nameFokussieren();
}

// Takes back both registrations of the constructor, so that neither the layouts nor the data
// module go on referring to a window and a list that are gone.
TFahrerFormular::~TFahrerFormular() {
    dienste_.layouts.abmelden(kLayout);
    dm_.setFahrerfenster(nullptr);
}

// Besides the toolbar itself this creates sortiermenue_, navigator_ and schreibschutz_.
// sortierungAnzeigen and showEvent use the menu and the button without a null check, so this has
// to run in the constructor before them.
QWidget* TFahrerFormular::werkzeugleisteAufbauen() {
    auto* tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("ToolBarFahrerMain"));
    auto* schliessen = knopf(tb, "SpeedBtnFahrerSchliessen", QStringLiteral("Schließen"),
                             QStringLiteral("Fahrerverwaltung schließen"));
    connect(schliessen, &QToolButton::clicked, this, &TFahrerFormular::reject);
    tb->addWidget(schliessen);
    auto* suchen = knopf(tb, "SpeedBtnFahrerSuchen", QStringLiteral("S&uchen"),
                         QStringLiteral("Fahrer suchen"));
    connect(suchen, &QToolButton::clicked, this, &TFahrerFormular::schnellsucheGewuenscht);
    tb->addWidget(suchen);

    sortiermenue_ = new QMenu(this);
    sortiermenue_->setObjectName(QStringLiteral("PopupMenuFahrerSortierung"));
    // The action's text doubles as the sort key: sortierungAnzeigen compares it with sortfeld_,
    // and the same string goes to FahrerSortierungSetzen. A caption that differs from the key
    // would lose its check mark.
    for (const char* feld : {"Name", "Gruppe", "Standort", "Freifeld1"}) {
        QAction* a = sortiermenue_->addAction(QLatin1String(feld));
        a->setObjectName(QStringLiteral("Sortierung") + QLatin1String(feld));
        a->setCheckable(true);
        a->setChecked(sortfeld_ == QLatin1String(feld));
        const QString f = QLatin1String(feld);
        connect(a, &QAction::triggered, this, [this, f] { FahrerSortierungSetzen(f); });
    }
    auto* sortierung = knopf(tb, "SpeedBtnFahrerSortierung", QStringLiteral("Sortierung"),
                             QStringLiteral("Sortierung der Fahrerliste"));
    connect(sortierung, &QToolButton::clicked, this, [this, sortierung] {
        sortiermenue_->popup(sortierung->mapToGlobal(QPoint(0, sortierung->height())));
    });
    tb->addWidget(sortierung);
    tb->addSeparator();

    navigator_ = new DBNavigator(tb);
    navigator_->setObjectName(QStringLiteral("DBNavFahrer"));
    navigator_->setDialogdienst(&dienste_.dialoge);
    navigator_->setHinweise({QStringLiteral("Erster Fahrer"), QStringLiteral("Vorheriger Fahrer"),
                             QStringLiteral("Nächster Farher"), QStringLiteral("Letzter Fahrer"),
                             QStringLiteral("Neuer Fahrer"), QStringLiteral("Fahrer löschen"),
                             QStringLiteral("Fahrer/Änderung speichern"),
                             QStringLiteral("Fahrer/Änderung nicht speichern"),
                             QStringLiteral("Fahrer-Stammdaten vom Server neu lesen")});
    navigator_->binden(&dm_.ZQueryFahrer);
    // Deleting is taken over from the navigator so that fahrerLoeschen can ask its own question
    // and show its own error. The answer goes back through a pointer, which works because the slot
    // runs directly, before the signal returns.
    connect(navigator_, &DBNavigator::vorAktion, this,
            [this](DBNavigator::Knopf k, bool* abfangen) {
                if (k == DBNavigator::Loeschen) {
                    *abfangen = true;
                    fahrerLoeschen();
                }
            });
    tb->addWidget(navigator_);
    tb->addSeparator();
    auto* drucken = knopf(tb, "SpeedBtnFahrerstammdatenDrucken", QStringLiteral("Drucken"),
                          QStringLiteral("Druckt die Stammdaten des aktuellen Fahrers"));
    connect(drucken, &QToolButton::clicked, this, [this] { stammdatenDrucken(true); });
    tb->addWidget(drucken);
    auto* vorschau = knopf(tb, "SpeedBtnFahrerstammdatenVorschau", QStringLiteral("Vorschau"),
                           QStringLiteral("Zeigt die Fahrer-Stammdaten zunächst in der Vorschau"));
    connect(vorschau, &QToolButton::clicked, this, [this] { stammdatenDrucken(false); });
    tb->addWidget(vorschau);
    tb->addSeparator();
    schreibschutz_ = knopf(tb, "SpeedBtnFahrerSchreibschutz", QStringLiteral("Schreibschutz"),
                           QStringLiteral("Fahrer-Stammdaten ändern möglich/nicht möglich"));
    // Without the right the click ends here in both directions; FahrerSchreibschutzSetzen alone
    // would refuse only the change to editable.
    connect(schreibschutz_, &QToolButton::clicked, this, [this] {
        if (!dienste_.rechte().FahrerstammdatenAendern) {
            dienste_.dialoge.information(Meldung(451));
            return;
        }
        FahrerSchreibschutzSetzen(!nurLesen_);
    });
    tb->addWidget(schreibschutz_);
    return tb;
}

QWidget* TFahrerFormular::listeAufbauen() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelFahrerListe"));
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    auto* breite =
        knopf(panel, "SpeedBtnFahrerTabellenSichtbarkeit", QStringLiteral("Tabellenbreite"),
              QStringLiteral("Fahrerliste breit oder schmal zeigen"));
    connect(breite, &QToolButton::clicked, this, &TFahrerFormular::tabellenbreite);
    l->addWidget(breite, 0, Qt::AlignLeft);
    liste_ = new DBGrid(panel);
    liste_->setObjectName(QStringLiteral("DBGridFahrerStammdaten"));
    liste_->setDialogdienst(&dienste_.dialoge);
    // A double click or key press opens no cell editor; the list serves for choosing the driver.
    liste_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste_->binden(&dm_.ZQueryFahrer);
    // The question is an argument of the second call, so the user has answered before
    // FeldpositionenBeiRechtsklick starts, and it runs for a yes as well as for a no.
    connect(liste_, &DBGrid::rechtsklick, this, [this] {
        if (FeldpositionenSpeichernAnbieten(dienste_.layouts))
            FeldpositionenBeiRechtsklick(dienste_.layouts, kLayout,
                                         dienste_.dialoge.frage(Meldung(4)), dienste_.dialoge);
    });
    l->addWidget(liste_, 1);
    return panel;
}

void TFahrerFormular::beschriftungenLesen() {
    try {
        termine_->setTerminnamen(FahrerterminNamenLesen(dm_.ZConMain()));
        Berichtsangaben a;
        systembeschriftungenLesen(dm_.ZConMain(), a);
        // Free fields are numbered from 1 and the array from 0: for i = 3 the name in element 2
        // goes to LblFreifeld3Fahrer. An empty name leaves the label's present text, and a number
        // without a label is passed over.
        for (int i = 1; i <= 15; ++i) {
            const QString& n = a.fahrerFreifelder[static_cast<size_t>(i - 1)];
            if (!n.isEmpty())
                if (auto* l = findChild<QLabel*>(QStringLiteral("LblFreifeld%1Fahrer").arg(i)))
                    l->setText(n);
        }
    } catch (const fb::Error& f) {
        // Only logged, since the window can be used without its own captions; whatever was not set
        // before the error keeps its present text.
        qCWarning(lcFahrer) << "captions of the driver window:" << f.text();
    }
}

void TFahrerFormular::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    datensaetzeOeffnen();
    // Checked on the first showing only. The driver dataset has normally been opened as editable
    // just before, so the call closes it and opens it again as read-only; the button then stays
    // disabled for the life of the window.
    if (!rechteGeprueft_) {
        rechteGeprueft_ = true;
        if (!dienste_.rechte().FahrerstammdatenAendern) {
            FahrerSchreibschutzSetzen(true);
            schreibschutz_->setEnabled(false);
        }
    }
}

// Can run more than once for the same window. Datasets that are already open are left alone, while
// layout, status bar and page buttons are set anew. An error ends the whole block, so the steps
// after it are skipped.
void TFahrerFormular::datensaetzeOeffnen() {
    try {
        Dataset& fa = dm_.ZQueryFahrer;
        if (!fa.istOffen()) {
            fa.setNurLesen(nurLesen_);
            fa.oeffnen();
        }
        // Documents and history are the driver's data: without the right
        // to change it they can only be looked at.
        for (Dataset* d : {&dm_.ZQueryFahrerDokumente, &dm_.ZQueryFahrerHistorie})
            if (!d->istOffen()) {
                d->setNurLesen(!detailsAenderbar());
                d->oeffnen();
            }
        // The driver is the one of the list; the order key is the arrows'.
        for (auto [d, feld] : {std::pair{&dm_.ZQueryFahrerDokumente, "NAME"},
                               std::pair{&dm_.ZQueryFahrerDokumente, "SORTIERUNG"},
                               std::pair{&dm_.ZQueryFahrerHistorie, "NAME"}})
            if (Feld* f = d->feld(QLatin1String(feld)); f && f->sichtbar) {
                // sichtbar is a plain member, so assigning it notifies no one; the unchanged field
                // order is therefore passed through the setter afterwards. Once hidden, a field
                // fails the condition above and this is not repeated.
                f->sichtbar = false;
                d->setFeldreihenfolge(d->feldreihenfolge());
            }
        dienste_.layouts.FeldpositionenLaden(kLayout);
        fahrerGewechselt(fa.datensatznummer());
        dokumente_->knoepfeSetzen();
        historie_->knoepfeSetzen();
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
    // Stands outside the try block so that the indicator is also set when opening failed.
    memoAnzeigeAktualisieren();
}

// The close button of the toolbar, the Esc key and the window frame's close button all arrive
// here, as QDialog turns them into reject. Returning without the base call keeps the window open.
void TFahrerFormular::reject() {
    // What was typed and not saved yet is settled before the lists close.
    if (dm_.ZQueryFahrer.istOffen() && !dm_.ZQueryFahrer.offeneAenderungenKlaeren())
        return;
    QDialog::reject();
}

void TFahrerFormular::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    // The reverse of the opening order: history and documents close before the driver list they
    // depend on.
    for (Dataset* d : {&dm_.ZQueryFahrerHistorie, &dm_.ZQueryFahrerDokumente, &dm_.ZQueryFahrer})
        d->schliessen();
}

// With a closed dataset, only the flag is stored for the next opening and the result is true. With
// an open one, the mode takes effect through closing and reopening.
bool TFahrerFormular::FahrerSchreibschutzSetzen(bool nurLesen) {
    if (!nurLesen && !dienste_.rechte().FahrerstammdatenAendern) {
        dienste_.dialoge.information(Meldung(451));
        return false;
    }
    Dataset& fa = dm_.ZQueryFahrer;
    if (fa.istOffen() && !fa.offeneAenderungenKlaeren())
        return false;
    nurLesen_ = nurLesen;
    modusAnzeigen();
    if (!fa.istOffen()) {
        fa.setNurLesen(nurLesen);
        return true;
    }
    // Read before closing, because afterwards there is no current row to take it from. Reopening
    // loses the position, and the search by this name restores it; an empty name is not searched
    // for.
    const QString name = fa.text(QStringLiteral("NAME"));
    try {
        fa.schliessen();
        fa.setNurLesen(nurLesen);
        fa.oeffnen();
        if (!name.isEmpty())
            fa.suchen(QStringLiteral("NAME"), name);
        return true;
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
        return false;
    }
}

void TFahrerFormular::modusAnzeigen() {
    bearbeitungsmodus_->setText(nurLesen_ ? QStringLiteral("Lesen") : QStringLiteral("Ändern"));
    bearbeitungsmodus_->setStyleSheet(nurLesen_
                                          ? QStringLiteral("background: #2e9d3a; color: white;")
                                          : QStringLiteral("background: #d03030; color: white;"));
}

// On an open dataset this reruns the query with the new order; on a closed one it only exchanges
// the statement, which the next showing of the window then uses.
void TFahrerFormular::FahrerSortierungSetzen(const QString& feld) {
    Dataset& fa = dm_.ZQueryFahrer;
    if (fa.istOffen() && !fa.offeneAenderungenKlaeren())
        return;
    const QString name = fa.istOffen() ? fa.text(QStringLiteral("NAME")) : QString();
    // Starts from FahrerlisteBasis and not from the last sorted statement, so that a second sort
    // does not build on the first.
    const QString sql = NachSpalteSortiert(dm_.werte().FahrerlisteBasis, feld);
    try {
        const bool offen = fa.istOffen();
        fa.schliessen();
        fa.setSql(sql);
        dm_.werte().FahrerlisteSql = sql;
        if (offen) {
            fa.oeffnen();
            if (!name.isEmpty())
                fa.suchen(QStringLiteral("NAME"), name);
        }
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
        return;
    }
    // Reached only without a database error, so the bold caption and the check mark move only
    // after the new order has been accepted.
    sortfeld_ = feld;
    sortierungAnzeigen();
}

// Each caption and action is set on every call, which also clears the former mark. With sortfeld_
// "Gruppe", the label under that key becomes bold and underlined, its action checked, and the
// others plain. The keys of sortbeschriftungen have to match the menu texts.
void TFahrerFormular::sortierungAnzeigen() {
    const auto& beschriftungen = stammdaten_->sortbeschriftungen();
    for (auto it = beschriftungen.begin(); it != beschriftungen.end(); ++it) {
        QFont f = it.value()->font();
        const bool aktiv = it.key() == sortfeld_;
        f.setBold(aktiv);
        f.setUnderline(aktiv);
        it.value()->setFont(f);
    }
    for (QAction* a : sortiermenue_->actions())
        a->setChecked(a->text() == sortfeld_);
}

void TFahrerFormular::fahrerLoeschen() {
    Dataset& fa = dm_.ZQueryFahrer;
    // A negative row means there is no current driver, as in an empty list; nothing is asked then.
    if (!fa.istOffen() || fa.aktuelleZeile() < 0)
        return;
    if (!dienste_.dialoge.frage(Meldung(1800)))
        return;
    try {
        // A refusal of the rules (message 1806) has been shown already.
        fa.loeschen();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "deleting the driver" << fa.text(QStringLiteral("NAME")) << f.text();
        dienste_.dialoge.fehler(Meldung(1801));
    }
}

void TFahrerFormular::stammdatenDrucken(bool drucker) {
    Dataset& fa = dm_.ZQueryFahrer;
    if (!fa.istOffen() || fa.aktuelleZeile() < 0)
        return;
    const fb::Value nummer = fa.wert(QStringLiteral("NUMMER"));
    try {
        // Asks over the connection instead of relying on the row in the list. A number that is not
        // found ends the call without a report and without a message.
        if (!FahrerNummerVorhanden(dm_.ZConMain(), nummer))
            return;
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "driver for the report:" << f.text();
        return;
    }
    Berichtsauswahl auswahl = berichtsauswahl(dienste_);
    auswahl.fahrer = nummer.toInt64();
    berichtAusgeben(dienste_, kBerichtFahrerstammdaten,
                    drucker ? Berichtsziel::Drucker : Berichtsziel::Vorschau, auswahl);
}

// Switches between a wide and a narrow list. In a window 1180 wide, breit is 1130: a list of 357
// grows to 1130, and one of 1130 or more returns to splitterPosition_.
void TFahrerFormular::tabellenbreite() {
    const int breit = width() - 50;
    const int links = splitter_->sizes().value(0);
    const int neu = links >= breit ? splitterPosition_ : breit;
    // At least 1 remains for the pages, because QSplitter hides a widget whose size is 0.
    splitter_->setSizes({neu, qMax(1, splitter_->width() - neu)});
}

void TFahrerFormular::memoAnzeigeAktualisieren() {
    const bool voll = memo_->hatText();
    QPalette p = memoLed_->palette();
    // Without text the label takes the window's own button colour, so it blends in with the
    // current palette instead of a fixed grey.
    p.setColor(QPalette::Window, voll ? QColor(Qt::red) : palette().color(QPalette::Button));
    memoLed_->setPalette(p);
}

void TFahrerFormular::seiteGewechselt() {
    if (seiten_->currentWidget() == faellig_ && !termineGeprueft_) {
        // Set before the check runs, so the automatic check happens on the first visit only,
        // whatever its result. Later ones come through FahrerTermineAufbauen.
        termineGeprueft_ = true;
        faellig_->aufbauen();
    }
    // Runs on each change of the outer page, also when another page than the due dates is chosen.
    faellig_->beschriften();
}

void TFahrerFormular::FahrerTermineAufbauen() {
    faellig_->aufbauen();
}

QDate TFahrerFormular::stichtag() const {
    return faellig_->stichtag();
}

void TFahrerFormular::stammdatenSeiteZeigen() {
    seiten_->setCurrentWidget(stammdatenSeite_);
    innereSeiten_->setCurrentIndex(0);
}

void TFahrerFormular::nameFokussieren() {
    stammdaten_->nameFokussieren();
}

// Only changes the status bar. datensaetzeOeffnen calls it directly too, so that the number is
// right as soon as the list is open.
void TFahrerFormular::fahrerGewechselt(int datensatznummer) {
    status_->setText(QStringLiteral("Fahrer ") + QString::number(datensatznummer));
}

// Depends on the right alone and not on nurLesen_: write-protecting the driver data leaves
// documents and history as they are.
bool TFahrerFormular::detailsAenderbar() const {
    return dienste_.rechte().FahrerstammdatenAendern;
}
