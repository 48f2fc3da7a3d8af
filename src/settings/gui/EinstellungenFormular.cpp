/*
 * Builds the settings window: tab pages whose fields are bound straight to the SYSTEM and
 * SYSTEMPRV rows, plus values it holds itself. Typed texts wait in the two datasets, colours in
 * farben_, and mail settings in their own page, so saving and asking about changes must look at
 * all three. The constructor builds the pages, then applies colours and captions to the rest of
 * the program, before the window is ever shown. Each opening refreshes what may have changed
 * since, and each way of closing runs through done(), which asks, drops edits and closes the
 * lookup list.
 */
#include "settings/gui/EinstellungenFormular.h"

#include "settings/gui/ArbeitsplatzrechteSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Feldpositionen.h"
#include "reminders/gui/ErinnerungSeite.h"
#include "settings/gui/Farbanwendung.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString titelMitDoppelpunkt(const QString& text, int nr) {
    return QStringLiteral("%1 %2:").arg(text).arg(nr);
}

// Both ends belong to the list: 0 to 25 gives 26 entries, 2 to 50 gives 49.
DBComboBox* zahlenliste(QWidget* parent, int von, int bis) {
    auto* box = new DBComboBox(false, parent);
    for (int i = von; i <= bis; ++i)
        box->addItem(QString::number(i));
    box->setMinimumContentsLength(3);
    return box;
}

} // namespace

// The page builders run first because they create the radio buttons, sample labels and size boxes
// that startwerteAnwenden() uses without checking for null. The lookup dataset is bound to its
// grid in between.
TEinstellungenFormular::TEinstellungenFormular(const Fensterdienste& dienste, QWidget* hauptfenster)
    : QDialog(hauptfenster), dienste_(dienste), dm_(dienste.dm), hauptfenster_(hauptfenster) {
    setObjectName(QStringLiteral("EinstellungenFormular"));
    setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2 - Einstellungen"));
    setModal(true);
    // The first ten tabs side by side on a screen of 1280 pixels; the mail
    // page after them and a smaller screen scroll the tabs.
    QSize groesse(1270, 720);
    if (QScreen* bildschirm = hauptfenster ? hauptfenster->screen() : screen())
        groesse = groesse.boundedTo(bildschirm->availableGeometry().size() - QSize(10, 30));
    resize(groesse);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    seiten_ = new QTabWidget(this);
    seiten_->setObjectName(QStringLiteral("PageCtrlEinstellungen"));
    // The order matters: startwerteAnwenden() picks the start page by its index, and the tab
    // captions are what zeigen() compares with and what the page buttons show.
    seiten_->addTab(rechteseiteAufbauen(), QStringLiteral("Arbeitsplatzrechte"));
    seiten_->addTab(allgemeinAufbauen(), QStringLiteral("Allgemeine Vorgaben"));
    seiten_->addTab(kfzFelderAufbauen(), QStringLiteral("Kfz. Feldbezeichnungen"));
    seiten_->addTab(fahrerFelderAufbauen(), QStringLiteral("Fahrer Feldbezeichnungen"));
    seiten_->addTab(terminbezeichnungenAufbauen(), QStringLiteral("Terminbezeichnungen"));
    seiten_->addTab(terminvorgabenAufbauen(), QStringLiteral("Terminvorgaben"));
    seiten_->addTab(datenbankAufbauen(), QStringLiteral("Datenbank"));
    seiten_->addTab(farbenAufbauen(), QStringLiteral("Farbeinstellungen"));
    seiten_->addTab(dispositionAufbauen(), QStringLiteral("Fuhrpark-Disposition"));
    seiten_->addTab(varKostenAufbauen(), QStringLiteral("Var. Kosten"));
    erinnerung_ = new ErinnerungSeite(dienste_.dialoge, dienste_.werte().OeffentlicheDokumente);
    seiten_->addTab(seite(QStringLiteral("TabSheetErinnerung"), erinnerung_),
                    QStringLiteral("E-Mail-Erinnerung"));
    // The interval captions repeat names edited on the page "Terminbezeichnungen", so they are set
    // again whenever their page is chosen. The page is known by its object name, not its index,
    // and so may move among the tabs.
    connect(seiten_, &QTabWidget::currentChanged, this, [this](int i) {
        if (seiten_->widget(i)->objectName() == QLatin1String("TabSheetTermine"))
            intervallnamenSetzen();
    });
    // Eleven captions do not fit one row of tabs on a small screen: the
    // pages are chosen from two rows of buttons above them, each caption whole.
    seiten_->tabBar()->hide();
    auto* waehler = new QButtonGroup(this);
    auto* leiste = new QVBoxLayout;
    leiste->setSpacing(2);
    // Rounded up, so that the first row takes the odd one: eleven pages give 12 / 2 = 6 buttons
    // above and 5 below.
    const int proZeile = (seiten_->count() + 1) / 2;
    QHBoxLayout* zeile = nullptr;
    for (int i = 0; i < seiten_->count(); ++i) {
        if (i % proZeile == 0) {
            zeile = new QHBoxLayout;
            zeile->setSpacing(2);
            leiste->addLayout(zeile);
        }
        auto* knopf = new QToolButton(this);
        knopf->setObjectName(QStringLiteral("BtnSeite%1").arg(i + 1));
        knopf->setText(seiten_->tabText(i));
        knopf->setCheckable(true);
        knopf->setStyleSheet(QStringLiteral(
            "QToolButton { padding: 3px 6px; border: 1px solid #a8a8a8; border-radius: 3px; "
            "background: #e2e2e2; }"
            "QToolButton:checked { background: palette(base); border-color: #5a5a5a; }"));
        // The button's id is the page index. Both connections below pass it on unchanged, so
        // buttons and pages must be numbered alike.
        waehler->addButton(knopf, i);
        zeile->addWidget(knopf);
        // The stretch after the last button of a row keeps the buttons at their own width at the
        // left, the shorter second row included.
        if (i % proZeile == proZeile - 1 || i == seiten_->count() - 1)
            zeile->addStretch(1);
    }
    waehler->button(seiten_->currentIndex())->setChecked(true);
    // The two connections do not chase each other: idClicked comes from a click only, not from
    // setChecked(). The second one is needed for pages chosen by the program, as in zeigen().
    connect(waehler, &QButtonGroup::idClicked, seiten_, &QTabWidget::setCurrentIndex);
    connect(seiten_, &QTabWidget::currentChanged, waehler,
            [waehler](int i) { waehler->button(i)->setChecked(true); });
    v->addLayout(leiste);
    v->addWidget(seiten_, 1);

    auto* unten = new QHBoxLayout;
    auto* speichernKnopf = new QPushButton(QStringLiteral("&Speichern"), this);
    speichernKnopf->setObjectName(QStringLiteral("BtnEinstellungenSpeichern"));
    speichernKnopf->setToolTip(QStringLiteral("Speichert alle Einstellungsdaten"));
    // In a dialog, push buttons are auto-default unless told otherwise; without this, Enter in a
    // field could set off the save.
    speichernKnopf->setAutoDefault(false);
    connect(speichernKnopf, &QPushButton::clicked, this, &TEinstellungenFormular::speichern);
    auto* schliessen = new QPushButton(QStringLiteral("S&chließen"), this);
    schliessen->setObjectName(QStringLiteral("BtnEinstellungenSchliessen"));
    schliessen->setAutoDefault(false);
    // reject() leads to done(), so this button asks about changes like any other way of closing.
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    unten->addStretch(1);
    unten->addWidget(speichernKnopf);
    unten->addWidget(schliessen);
    v->addLayout(unten);

    nachschlagen_.setVerbindung(&dm_.ZConMain());
    // Read-only except for the moment in which nachschlagebegriffLoeschen() deletes an entry.
    nachschlagen_.setNurLesen(true);
    nachschlageGrid_->binden(&nachschlagen_);

    startwerteAnwenden();
}

TEinstellungenFormular::~TEinstellungenFormular() {
    // done() closes the list when the window is closed; this covers a window destroyed in another
    // way.
    nachschlagen_.schliessen();
}

// Runs once, from the constructor, and reaches beyond this window: it colours the main window and
// renames columns of the shared datasets. A failure here is logged or shown, and the window is
// built all the same.
void TEinstellungenFormular::startwerteAnwenden() {
    // The first page and the first lookup list.
    seiten_->setCurrentIndex(1);
    if (QAbstractButton* erste = tabellenwahl_->button(0))
        erste->setChecked(true);
    try {
        farben_ = FarbeinstellungenLesen(dm_.ZTblSystemPrv);
    } catch (const fb::Error& e) {
        qCWarning(lcStart) << "Farbeinstellungen nicht gelesen:" << e.text();
        // Back to the defaults as a whole: black on white in size 8 for all three parts.
        farben_ = {};
    }
    // Also brings the size boxes in line with the values just read; until then they stand at their
    // first entry.
    beispieleZeigen();
    FarbenAnwenden(hauptfenster_, farben_);
    // One message for each group that failed. The others have their captions by now.
    for (const QString& gruppe : SpaltenbeschriftungenAnwenden(dm_))
        dienste_.dialoge.fehler(Meldung(10000) + gruppe);
}

// An empty or unknown title leaves the page that was chosen last. The call returns only when
// done() has let the window close.
int TEinstellungenFormular::zeigen(const QString& seitentitel) {
    for (int i = 0; i < seiten_->count(); ++i)
        if (!seitentitel.isEmpty() && seiten_->tabText(i) == seitentitel)
            seiten_->setCurrentIndex(i);
    return exec();
}

// Puts other content in the place of the built-in rights page. rechte_ is cleared first because
// the page it points to is about to be deleted, and showEvent() locks it only while the pointer is
// set.
void TEinstellungenFormular::rechteseiteEinsetzen(QWidget* inhalt) {
    rechte_ = nullptr;
    // takeAt() hands over the layout item but not the widget in it, so both are released
    // separately. The widget goes by deleteLater(), once control is back in the event loop. An
    // empty layout gives null and ends the loop.
    while (QLayoutItem* alt = rechteLayout_->takeAt(0)) {
        if (QWidget* w = alt->widget())
            w->deleteLater();
        delete alt;
    }
    rechteLayout_->addWidget(inhalt);
}

void TEinstellungenFormular::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The rights stay locked until the password is given in this opening.
    if (rechte_)
        rechte_->sperren();
    if (auto* d = findChild<QCheckBox*>(QStringLiteral("CheckBoxDruckdesigner")))
        d->setChecked(dienste_.werte().DruckdesignerAufrufen);
    // currentChanged does not fire when the window opens on the page it was left on, so the
    // interval captions are set here too.
    if (seiten_->currentWidget()->objectName() == QLatin1String("TabSheetTermine"))
        intervallnamenSetzen();
    // done() closes the list, so it is opened afresh each time. checkedId() is -1 when no button
    // is checked; the maximum turns that into the first list.
    if (!nachschlagen_.istOffen())
        nachschlagelisteOeffnen(std::max(0, tabellenwahl_->checkedId()));
    // What was typed and not saved at the last opening is gone.
    erinnerung_->laden();
}

// QDialog leads Escape, the close box and reject() here. Returning without calling QDialog::done()
// therefore keeps the window open in all these cases, and exec() goes on.
void TEinstellungenFormular::done(int r) {
    // Closing with changes asks: Ja saves (a failed save keeps the window
    // open with what was typed), Nein drops them, Abbrechen stays.
    if (hatAenderungen()) {
        // Only Ja and Nein go on to the closing part; the default branch takes Abbrechen and any
        // other answer as staying.
        switch (dienste_.dialoge.meldung(MeldungsArt::Bestaetigung, kEinstellungenGeaendertFrage,
                                         Knoepfe::JaNeinAbbrechen)) {
        case Antwort::Ja:
            if (!speichern())
                return;
            break;
        case Antwort::Nein:
            break;
        default:
            return;
        }
    }
    // What was typed and not saved is dropped; the colours stay for the run.
    for (Dataset* ds : {&dm_.ZTblSystem, &dm_.ZTblSystemPrv})
        if (ds->zustand() == Dataset::Zustand::Bearbeiten)
            ds->abbrechen();
    // Uses farben_ as it stands, whatever the answer was. Until now the changed colours were seen
    // only in this window's samples.
    FarbenAnwenden(hauptfenster_, farben_);
    nachschlagen_.schliessen();
    QDialog::done(r);
}

// Wraps a page in a scroll area, which takes ownership of the content. The object name goes on the
// outer widget, since that is the one the tab widget holds and the one compared with
// "TabSheetTermine".
QWidget* TEinstellungenFormular::seite(const QString& objektname, QWidget* inhalt) {
    auto* s = new QWidget;
    s->setObjectName(objektname);
    auto* l = new QVBoxLayout(s);
    l->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(s);
    // Lets the content grow with the page; scroll bars appear only where the page is smaller than
    // the content's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inhalt);
    l->addWidget(scroll);
    return s;
}

// Gives a field bound to one column. Typing goes into the dataset's row and not into a store of
// this window, which is why hatAenderungen() looks at the state of the dataset. Without a name the
// column names the widget, as in "DBEditNAME_TERMIN7".
DBEdit* TEinstellungenFormular::edit(QWidget* parent, Dataset& ds, const QString& spalte,
                                     const QString& name) {
    auto* e = new DBEdit(parent);
    e->setObjectName(name.isEmpty() ? QStringLiteral("DBEdit") + spalte : name);
    e->bindung().setDialogdienst(&dienste_.dialoge);
    e->binden(&ds, spalte);
    return e;
}

// Builds the numbered fields von to bis of one column family. The number is appended to the column
// prefix as it is, without leading zeros, so NAME_TERMIN with 26 to 50 binds NAME_TERMIN26 to
// NAME_TERMIN50. Fields numbered up to nurLesenBis are shown but cannot be changed.
QWidget* TEinstellungenFormular::feldgruppe(QWidget* parent, const QString& titel, Dataset& ds,
                                            const QString& spalte, int von, int bis,
                                            const QString& text, int spalten, int nurLesenBis) {
    auto* box = new QGroupBox(titel, parent);
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    const int anzahl = bis - von + 1;
    // Rounded up, so that a last column that is not full still finds its place: 5 fields in 3
    // columns need (5 + 2) / 3 = 2 rows.
    const int zeilen = (anzahl + spalten - 1) / spalten;
    for (int k = 0; k < anzahl; ++k) {
        const int nr = von + k;
        auto* l = new QLabel(titelMitDoppelpunkt(text, nr), box);
        auto* e = edit(box, ds, spalte + QString::number(nr));
        // Narrow enough that four groups side by side fit a small screen;
        // the fields widen with the window.
        e->setMinimumWidth(100);
        // Compares the field's number, not its place in the group. Called with 5, the drive types
        // 1 to 5 are fixed and 6 to 10 are free.
        if (nr <= nurLesenBis) {
            // Fixed by the program: shown, not editable, and looking so.
            e->bindung().setNurLesen(true);
            QPalette p = e->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Window));
            e->setPalette(p);
            e->setToolTip(QStringLiteral("Fest vorgegeben"));
        }
        beschriftungZuordnen(l, e);
        // Fills column by column, top to bottom. With 2 rows, the fifth field (k = 4) lands in row
        // 0 of column 2. Each such column takes two grid columns, caption and field, hence the
        // doubled index.
        const int z = k % zeilen, s = k / zeilen;
        g->addWidget(l, z, s * 2, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(e, z, s * 2 + 1);
        g->setColumnStretch(s * 2 + 1, 1);
    }
    return box;
}

// --- Pages ------------------------------------------------------------------

QWidget* TEinstellungenFormular::rechteseiteAufbauen() {
    // Built without seite(), because rechteseiteEinsetzen() must be able to empty this layout and
    // put in another widget.
    rechteseite_ = new QWidget;
    rechteseite_->setObjectName(QStringLiteral("TabSheetRechte"));
    rechteLayout_ = new QVBoxLayout(rechteseite_);
    rechteLayout_->setContentsMargins(0, 0, 0, 0);
    rechte_ = new ArbeitsplatzrechteSeite(dienste_);
    rechteLayout_->addWidget(rechte_);
    return rechteseite_;
}

QWidget* TEinstellungenFormular::allgemeinAufbauen() {
    auto* inhalt = new QWidget;
    auto* v = new QVBoxLayout(inhalt);
    auto* antrieb =
        feldgruppe(inhalt, QStringLiteral("Antriebsarten"), dm_.ZTblSystem,
                   QStringLiteral("NAME_ANTRIEBSART"), 1, 10, QStringLiteral("Antriebsart"), 2, 5);
    antrieb->setMaximumWidth(620);
    v->addWidget(antrieb);
    auto* druck = new QCheckBox(QStringLiteral("Druckdesigner aufrufen"), inhalt);
    druck->setObjectName(QStringLiteral("CheckBoxDruckdesigner"));
    druck->setToolTip(
        QStringLiteral("Jeder Druck-Knopf öffnet statt der Vorschau den Druckdesigner"));
    // Takes effect with the click and belongs to neither settings row. So "Speichern" does not
    // store it here, and a change to it alone raises no question on closing.
    connect(druck, &QCheckBox::toggled, this,
            [this](bool an) { dienste_.werte().DruckdesignerAufrufen = an; });
    v->addWidget(druck);
    v->addStretch(1);
    return seite(QStringLiteral("TabSheetAllgemein"), inhalt);
}

QWidget* TEinstellungenFormular::kfzFelderAufbauen() {
    auto* inhalt = new QWidget;
    auto* g = new QGridLayout(inhalt);
    Dataset& sys = dm_.ZTblSystem;
    // The free fields span all four grid columns. The rows below share these columns, so that four
    // small groups fit side by side.
    g->addWidget(feldgruppe(inhalt, QStringLiteral("Freifelder"), sys,
                            QStringLiteral("NAME_FREIFELD"), 1, 25, QStringLiteral("Freifeld"), 5),
                 0, 0, 1, 4);
    g->addWidget(feldgruppe(inhalt, QStringLiteral("Ausstattung"), sys,
                            QStringLiteral("NAME_AUSSTATTUNG"), 1, 5, QStringLiteral("Ausstattung"),
                            1),
                 1, 0);
    g->addWidget(feldgruppe(inhalt, QStringLiteral("Fixkosten"), sys,
                            QStringLiteral("NAME_KFZFIXKOSTEN"), 1, 10, QStringLiteral("Fixkosten"),
                            2),
                 1, 1, 1, 3);
    g->addWidget(feldgruppe(inhalt, QStringLiteral("Schaden-Bemerkungen"), sys,
                            QStringLiteral("NAME_SCHADEN_BEMERKUNG"), 1, 3,
                            QStringLiteral("Bemerkung"), 1),
                 2, 0);
    g->addWidget(feldgruppe(inhalt, QStringLiteral("Historie-Bemerkungen"), sys,
                            QStringLiteral("NAME_HISTORIE_BEMERKUNG"), 1, 3,
                            QStringLiteral("Bemerkung"), 1),
                 2, 1);
    g->addWidget(feldgruppe(inhalt, QStringLiteral("Dispositions-Freifelder"), sys,
                            QStringLiteral("NAME_DISPO_FREIFELD"), 1, 3, QStringLiteral("Freifeld"),
                            1),
                 2, 2);
    g->addWidget(feldgruppe(inhalt, QStringLiteral("Termin-Informationen"), sys,
                            QStringLiteral("NAME_TERMININFO_FREIFELD"), 1, 4,
                            QStringLiteral("Freifeld"), 1),
                 2, 3);
    g->setRowStretch(3, 1);
    return seite(QStringLiteral("TabSheetKfzFeldbezeichnungen"), inhalt);
}

QWidget* TEinstellungenFormular::fahrerFelderAufbauen() {
    auto* inhalt = new QWidget;
    auto* v = new QVBoxLayout(inhalt);
    Dataset& sys = dm_.ZTblSystem;
    v->addWidget(feldgruppe(inhalt, QStringLiteral("Fahrer-Freifelder"), sys,
                            QStringLiteral("NAME_FAHRERFREIFELD"), 1, 15,
                            QStringLiteral("Freifeld"), 3));
    v->addWidget(feldgruppe(inhalt, QStringLiteral("Fahrer-Terminbezeichnungen"), sys,
                            QStringLiteral("NAME_FAHRERTERMINBEZ"), 1, 10, QStringLiteral("Termin"),
                            2));
    v->addStretch(1);
    return seite(QStringLiteral("TabSheetFahrerFeldbezeichnungen"), inhalt);
}

QWidget* TEinstellungenFormular::terminbezeichnungenAufbauen() {
    auto* inhalt = new QWidget;
    auto* v = new QVBoxLayout(inhalt);
    Dataset& sys = dm_.ZTblSystem;
    // Both groups draw on the same column family; the numbers alone part them, 1 to 25 by odometer
    // and 26 to 50 by date. "Terminvorgaben" splits its intervals the same way.
    v->addWidget(feldgruppe(inhalt, QStringLiteral("Km. basierende Termine"), sys,
                            QStringLiteral("NAME_TERMIN"), 1, 25, QStringLiteral("Termin"), 5));
    v->addWidget(feldgruppe(inhalt, QStringLiteral("Datum basierendeTermine"), sys,
                            QStringLiteral("NAME_TERMIN"), 26, 50, QStringLiteral("Termin"), 5));
    v->addStretch(1);
    return seite(QStringLiteral("TabSheetTerminbezeichnungen"), inhalt);
}

QWidget* TEinstellungenFormular::terminvorgabenAufbauen() {
    auto* inhalt = new QWidget;
    auto* v = new QVBoxLayout(inhalt);
    Dataset& sys = dm_.ZTblSystem;

    auto* kopf = new QGridLayout;
    // A caption and its number field; typed numbers take digits only.
    auto zahl = [&](int zeile, int spalte, const QString& text, QWidget* control) {
        auto* l = new QLabel(text, inhalt);
        kopf->addWidget(l, zeile, spalte, Qt::AlignRight | Qt::AlignVCenter);
        kopf->addWidget(control, zeile, spalte + 1);
        // The drop-downs come through here as well, but offer fixed numbers; the cast leaves them
        // without the key filter.
        if (auto* e = qobject_cast<DBEdit*>(control)) {
            e->setMaximumWidth(90);
            e->setAlignment(Qt::AlignRight);
            e->installEventFilter(this);
        }
        beschriftungZuordnen(l, control);
    };
    auto* kmAnzahl = zahlenliste(inhalt, 0, 25);
    kmAnzahl->setObjectName(QStringLiteral("DBCmbBoxAnzahlKmTermine"));
    kmAnzahl->binden(&sys, QStringLiteral("ANZAHL_SICHTBARER_KM_TERMINE"));
    auto* datumAnzahl = zahlenliste(inhalt, 0, 25);
    datumAnzahl->setObjectName(QStringLiteral("DBCmbBoxAnzahlDatumTermine"));
    datumAnzahl->binden(&sys, QStringLiteral("ANZAHL_SICHTBARER_DATUM_TERMINE"));
    zahl(0, 0, QStringLiteral("Anzahl sichtbarer Km-Termine:"), kmAnzahl);
    zahl(1, 0, QStringLiteral("Anzahl sichtbarer Datums-Termine:"), datumAnzahl);
    const std::pair<const char*, const char*> margen[] = {
        {"Termin-Vorwarnzeit/Tage:", "TERMINVORWARNZEIT_TAGE"},
        {"Termin-Vorwarnzeit/Km:", "TERMINVORWARNZEIT_KM"},
        {"Termin-Warnzeit/Tage:", "TERMINUEBERZIEHUNG_TAGE"},
        {"Termin-Warnzeit/Km:", "TERMINUEBERZIEHUNG_KM"}};
    // Fills two rows, then moves right: i = 0 and 1 stand in column 2, i = 2 and 3 in column 4.
    // Each row thus holds one unit, days above and kilometres below. The bound 4 must match the
    // table.
    for (int i = 0; i < 4; ++i)
        zahl(i % 2, 2 + (i / 2) * 2, QString::fromUtf8(margen[i].first),
             edit(inhalt, sys, QLatin1String(margen[i].second)));
    auto* sofort = new DBCheckBox(QStringLiteral("Termine bei jedem Programmstart prüfen"), inhalt);
    sofort->setObjectName(QStringLiteral("DBCheckBoxTerminverwaltungSofort"));
    sofort->binden(&dm_.ZTblSystemPrv, QStringLiteral("TERMINVERWALTUNG_SOFORT"));
    auto* farbig = new DBCheckBox(QStringLiteral("Termine farbig markieren"), inhalt);
    farbig->setObjectName(QStringLiteral("DBCheckBoxTermineFarbig"));
    farbig->binden(&dm_.ZTblSystemPrv, QStringLiteral("TERMINE_FARBIG"));
    auto* faellig = new DBCheckBox(
        QStringLiteral("Beim Programmstart die Liste des Fälligen statt der Terminverwaltung"),
        inhalt);
    faellig->setObjectName(QStringLiteral("DBCheckBoxFaelligBeimStart"));
    faellig->binden(&dm_.ZTblSystemPrv, QStringLiteral("FAELLIG_BEIM_START"));
    kopf->addWidget(sofort, 0, 6);
    kopf->addWidget(farbig, 1, 6);
    // The long caption would push the page wider than a small screen.
    kopf->addWidget(faellig, 2, 2, 1, 5);
    kopf->setColumnStretch(7, 1);
    v->addLayout(kopf);

    for (int gruppe = 0; gruppe < 2; ++gruppe) {
        auto* box = new QGroupBox(gruppe == 0 ? QStringLiteral("Terminintervalle in Km.")
                                              : QStringLiteral("Terminintervalle in Monaten"),
                                  inhalt);
        auto* g = new QGridLayout(box);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(3);
        for (int k = 0; k < 25; ++k) {
            // Runs from 1 to 50 over both groups: k = 7 is appointment 8 in the first and 33 in
            // the second.
            const int nr = gruppe * 25 + k + 1;
            auto* l = new QLabel(QStringLiteral("Termin %1:").arg(nr), box);
            l->setObjectName(QStringLiteral("LblTermin%1Intervall").arg(nr));
            l->setMinimumWidth(60);
            // A long name is cut off at this width; intervallnamenSetzen() puts the whole name in
            // the tooltip.
            l->setMaximumWidth(130);
            auto* e = edit(box, sys, QStringLiteral("TERMININTERVALL_TERMIN%1").arg(nr),
                           QStringLiteral("DBEditTermin%1Intervall").arg(nr));
            e->setMaximumWidth(70);
            e->setAlignment(Qt::AlignRight);
            e->installEventFilter(this);
            beschriftungZuordnen(l, e);
            // Kept by number minus one. intervallnamenSetzen() uses all 50 places without a null
            // check, so each must be filled here.
            intervallLabels_[static_cast<size_t>(nr - 1)] = l;
            // Five rows, filled downwards: k = 7 gives row 2 and the second pair of columns, 2 for
            // the caption and 3 for the field.
            g->addWidget(l, k % 5, (k / 5) * 2, Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(e, k % 5, (k / 5) * 2 + 1);
        }
        v->addWidget(box);
    }
    v->addStretch(1);
    return seite(QStringLiteral("TabSheetTermine"), inhalt);
}

QWidget* TEinstellungenFormular::datenbankAufbauen() {
    auto* inhalt = new QWidget;
    auto* v = new QVBoxLayout(inhalt);
    const Datenbankorte& orte = dm_.orte();
    // The server is shown in front of the path already, so a leading "server:" is taken off. With
    // server "srv", "srv:/daten/haupt.fdb" becomes "/daten/haupt.fdb"; a path without that prefix
    // stays whole.
    QString pfad = orte.hauptdatenbank;
    if (!orte.server.isEmpty() && pfad.startsWith(orte.server + QLatin1Char(':')))
        pfad = pfad.mid(orte.server.size() + 1);
    auto* haupt =
        beschriftung(QStringLiteral("Datenbank: ") + orte.server + QStringLiteral(" - ") + pfad,
                     QStringLiteral("LblDatenbank"), inhalt);
    haupt->setToolTip(haupt->text());
    auto* privat = beschriftung(QStringLiteral("Datenbank/Priv.: ") + orte.privatdatenbank,
                                QStringLiteral("LblDatenbankPrv"), inhalt);
    privat->setToolTip(privat->text());
    for (QLabel* l : {haupt, privat}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
        v->addWidget(l);
    }

    auto* h = new QHBoxLayout;
    auto* wahl = new QGroupBox(QStringLiteral("Welche Tabelle bearbeiten.."), inhalt);
    wahl->setObjectName(QStringLiteral("RadioGrpWelcheTabelle"));
    auto* wv = new QVBoxLayout(wahl);
    tabellenwahl_ = new QButtonGroup(this);
    int nr = 0;
    for (const Nachschlagetabelle& t : Nachschlagetabellen()) {
        auto* r = new QRadioButton(QString::fromUtf8(t.eintrag), wahl);
        r->setObjectName(QStringLiteral("RadioBtnTabelle%1").arg(nr + 1));
        // The id counts from 0 and is the index into Nachschlagetabellen(), which
        // nachschlagelisteOeffnen() relies on. Only the object name counts from 1.
        tabellenwahl_->addButton(r, nr++);
        wv->addWidget(r);
    }
    wv->addStretch(1);
    connect(tabellenwahl_, &QButtonGroup::idClicked, this,
            &TEinstellungenFormular::nachschlagelisteOeffnen);
    h->addWidget(wahl);

    auto* mitte = new QVBoxLayout;
    nachschlageGrid_ = new DBGrid(inhalt);
    nachschlageGrid_->setObjectName(QStringLiteral("DBGridNachschlagetabelle"));
    // No editing in the grid; entries can only be looked at here or removed with the button below.
    nachschlageGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nachschlageGrid_->setDialogdienst(&dienste_.dialoge);
    mitte->addWidget(nachschlageGrid_, 1);
    loeschen_ = new QPushButton(QStringLiteral("&Löschen"), inhalt);
    loeschen_->setObjectName(QStringLiteral("BitBtnNachschlagetabelleLoeschen"));
    loeschen_->setToolTip(QStringLiteral("Löscht den markierten Nachschlagebegriff"));
    loeschen_->setAutoDefault(false);
    connect(loeschen_, &QPushButton::clicked, this,
            &TEinstellungenFormular::nachschlagebegriffLoeschen);
    mitte->addWidget(loeschen_, 0, Qt::AlignLeft);
    h->addLayout(mitte, 1);
    v->addLayout(h, 1);

    auto* reset = new QPushButton(QStringLiteral("Tab. Ansichten Reset"), inhalt);
    reset->setObjectName(QStringLiteral("BtnTabAnsichtReset"));
    reset->setToolTip(QStringLiteral(
        "Setzt die gespeicherten Spaltenbreiten und -reihenfolgen aller Tabellen zurück"));
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &TEinstellungenFormular::ansichtenZuruecksetzen);
    v->addWidget(reset, 0, Qt::AlignLeft);
    return seite(QStringLiteral("TabSheetDatenbank"), inhalt);
}

// Builds the three colour rows from one table. Nothing here is bound to a dataset: buttons and
// size boxes change farben_, and EinstellungenSpeichern() later puts it into the SYSTEMPRV row.
QWidget* TEinstellungenFormular::farbenAufbauen() {
    auto* inhalt = new QWidget;
    auto* g = new QGridLayout(inhalt);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(12);
    struct Zeile {
        const char* text;
        const char* name;
        // A pointer to member names the part of farben_ that the row edits, so that all three rows
        // share the same handlers.
        Farbeinstellung Farbeinstellungen::*teil;
        // Where the sample label is to be kept; beispieleZeigen() finds it there later.
        QLabel** beispiel;
    };
    const Zeile zeilen[] = {
        {"Fahrzeug-Infozeile", "Infozeile", &Farbeinstellungen::infozeile, &beispielInfozeile_},
        {"Stammdaten-Felder", "Felder", &Farbeinstellungen::datenfeld, &beispielFelder_},
        {"Stammdaten-Tabelle", "Tabelle", &Farbeinstellungen::tabelle, &beispielTabelle_}};
    int z = 0;
    for (const Zeile& zeile : zeilen) {
        const QString name = QLatin1String(zeile.name);
        auto* l =
            beschriftung(QLatin1String(zeile.text), QStringLiteral("LblFarbe") + name, inhalt);
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumSize(260, 34);
        l->setAlignment(Qt::AlignCenter);
        *zeile.beispiel = l;
        g->addWidget(l, z, 0);
        // Copied because the table is gone once this method returns, while the handlers that
        // capture the value live on. They look up farben_ at each click and so change the current
        // values.
        auto teil = zeile.teil;
        auto* text = new QPushButton(QStringLiteral("Text-Farbe"), inhalt);
        text->setObjectName(QStringLiteral("BtnTextfarbe") + name);
        text->setAutoDefault(false);
        connect(text, &QPushButton::clicked, this,
                [this, teil] { farbeWaehlen(farben_.*teil, false); });
        g->addWidget(text, z, 1);
        auto* hinten = new QPushButton(QStringLiteral("Hintergrund-Farbe"), inhalt);
        hinten->setObjectName(QStringLiteral("BtnHintergrundfarbe") + name);
        hinten->setAutoDefault(false);
        connect(hinten, &QPushButton::clicked, this,
                [this, teil] { farbeWaehlen(farben_.*teil, true); });
        for (QPushButton* b : {text, hinten})
            b->setMinimumWidth(b->sizeHint().width() + 16);
        g->addWidget(hinten, z, 2);
        auto* groesse = new QComboBox(inhalt);
        groesse->setObjectName(QStringLiteral("CmbBoxGroesse") + name);
        groesse->setEditable(true);
        groesse->setInsertPolicy(QComboBox::NoInsert);
        // Filled before the signal is connected. The first item added to an empty box becomes the
        // current one; with the handler already in place, that would call beispieleZeigen(), which
        // uses all three size boxes, while some are not built yet.
        groesse->addItems({QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12")});
        groesse->setToolTip(QStringLiteral("Schriftgröße"));
        groesse->setMinimumContentsLength(4);
        connect(groesse, &QComboBox::currentTextChanged, this,
                [this, teil](const QString& t) { groesseGewaehlt(farben_.*teil, t); });
        groessen_[static_cast<size_t>(z)] = groesse;
        g->addWidget(groesse, z, 3);
        ++z;
    }
    auto* hinweis = new QLabel(
        QStringLiteral("Die Farben gelten sofort für diese Sitzung; gespeichert werden sie mit "
                       "\"Speichern\"."),
        inhalt);
    hinweis->setWordWrap(true);
    g->addWidget(hinweis, z, 0, 1, 4);
    g->setColumnStretch(4, 1);
    g->setRowStretch(z + 1, 1);
    return seite(QStringLiteral("TabSheetFarben"), inhalt);
}

QWidget* TEinstellungenFormular::dispositionAufbauen() {
    auto* inhalt = new QWidget;
    auto* g = new QGridLayout(inhalt);
    auto* l = new QLabel(QStringLiteral("Anz. sichtb. Fahrzeuge"), inhalt);
    // The list starts at 2, so neither 0 nor 1 is offered.
    auto* box = zahlenliste(inhalt, 2, 50);
    box->setObjectName(QStringLiteral("DBCmbBoxAnzahlSichtbarerFahrzeuge"));
    box->setToolTip(QStringLiteral("So viele Fahrzeuge zeigt die Disposition auf einmal"));
    // The chart's own setting of this workstation; the watched odometer
    // due dates are set on "Terminvorgaben" only.
    box->binden(&dm_.ZTblSystemPrv, QStringLiteral("ANZAHL_SICHTBARER_FAHRZEUGE"));
    beschriftungZuordnen(l, box);
    g->addWidget(l, 0, 0);
    g->addWidget(box, 0, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(1, 1);
    return seite(QStringLiteral("TabSheetDisposition"), inhalt);
}

QWidget* TEinstellungenFormular::varKostenAufbauen() {
    auto* inhalt = new QWidget;
    auto* v = new QVBoxLayout(inhalt);
    Dataset& sys = dm_.ZTblSystem;
    // The nine at the end of the second call makes the cost types 1 to 9 read-only; 10 to 20 can
    // be named freely.
    v->addWidget(feldgruppe(inhalt, QStringLiteral("Bemerkungsfelder"), sys,
                            QStringLiteral("NAME_VARKOSTEN_BEMERKUNG"), 1, 5,
                            QStringLiteral("Bemerkung"), 3));
    v->addWidget(feldgruppe(inhalt, QStringLiteral("Kostenarten"), sys,
                            QStringLiteral("NAME_VARKOSTEN_KOSTENART"), 1, 20,
                            QStringLiteral("Kostenart"), 4, 9));
    // The odometer check of the cost page, the import and the fleet audit.
    auto* pruefung = new QGroupBox(QStringLiteral("Km-Stand-Prüfung"), inhalt);
    auto* g = new QGridLayout(pruefung);
    auto* l = new QLabel(QStringLiteral("Höchstens gefahrene Km pro Tag:"), pruefung);
    auto* grenze = edit(pruefung, sys, QStringLiteral("KM_TAGESGRENZE"),
                        QStringLiteral("DBEditKmTagesgrenze"));
    grenze->setToolTip(QStringLiteral("Ein Km-Stand, der mehr Kilometer pro Tag seit dem "
                                      "vorigen ergibt, gilt als unplausibel (0: keine Grenze)"));
    grenze->setMaximumWidth(90);
    grenze->setAlignment(Qt::AlignRight);
    // The same key filter as for intervals, so this field takes no letters and no minus sign from
    // the keyboard.
    grenze->installEventFilter(this);
    beschriftungZuordnen(l, grenze);
    g->addWidget(l, 0, 0);
    g->addWidget(grenze, 0, 1);
    g->setColumnStretch(2, 1);
    v->addWidget(pruefung);
    v->addStretch(1);
    return seite(QStringLiteral("TabSheetVarKosten"), inhalt);
}

// --- Behaviour -----------------------------------------------------------------

void TEinstellungenFormular::intervallnamenSetzen() {
    for (int i = 1; i <= 50; ++i) {
        QLabel* l = intervallLabels_[static_cast<size_t>(i - 1)];
        // Caught for each name on its own: a name that cannot be read leaves its label as it was,
        // and the rest are still set.
        try {
            const QString name = dm_.ZTblSystem.text(QStringLiteral("NAME_TERMIN%1").arg(i));
            // An appointment without a name falls back to its number, as in "Termin 7:". The
            // tooltip is then set to the empty name, which shows none.
            l->setText(name.isEmpty() ? QStringLiteral("Termin %1:").arg(i) : name);
            l->setToolTip(name);
        } catch (const fb::Error& e) {
            qCWarning(lcOberflaeche) << "slot name" << i << e.text();
        }
    }
}

// Sees the key before the field does. Returning true swallows it, so a letter never reaches the
// row; all other events go on as usual.
bool TEinstellungenFormular::eventFilter(QObject* o, QEvent* e) {
    // Interval and margin fields take digits and the separators only.
    if (e->type() == QEvent::KeyPress && qobject_cast<DBEdit*>(o)) {
        const QString text = static_cast<QKeyEvent*>(e)->text();
        // Keys such as Backspace carry no text or a control character. They must pass, or the
        // field could not be corrected or left by keyboard.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            for (const QChar c : text)
                if (!IntervallzeichenErlaubt(c))
                    return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Serves both the radio buttons, by their id, and showEvent(). The number is checked against the
// table before use, and one outside it changes nothing.
void TEinstellungenFormular::nachschlagelisteOeffnen(int nr) {
    const auto& tabellen = Nachschlagetabellen();
    if (nr < 0 || nr >= static_cast<int>(tabellen.size()))
        return;
    try {
        // Closed first, because the same dataset serves every list and now gets another statement.
        nachschlagen_.schliessen();
        nachschlagen_.setSql(NachschlagelisteSql(tabellen[static_cast<size_t>(nr)]));
        nachschlagen_.oeffnen();
        loeschen_->setEnabled(true);
    } catch (const fb::Error& e) {
        qCWarning(lcOberflaeche) << "lookup list" << e.text();
        // With no list to show there is nothing to delete; the next list that opens switches the
        // button on again.
        loeschen_->setEnabled(false);
        dienste_.dialoge.fehler(QStringLiteral("Tabelle konnte nicht geöffnet werden."));
    }
}

// Deletes the entry the dataset stands on, after a question. A closed or empty list ends here
// without one.
void TEinstellungenFormular::nachschlagebegriffLoeschen() {
    try {
        if (!nachschlagen_.istOffen() || nachschlagen_.istLeer())
            return;
        if (!dienste_.dialoge.frage(
                QStringLiteral("Möchten Sie den markierten Nachschlagebegriff wirklich löschen")))
            return;
        // Lifted only after the last early return, so that none of them can leave the list
        // writable.
        nachschlagen_.setNurLesen(false);
        nachschlagen_.loeschen();
    } catch (const fb::Error& e) {
        // Ignored: the entry stays in the list.
        qCWarning(lcOberflaeche) << "deleting a lookup entry" << e.text();
    }
    // Stands after the handler and so runs whether the deletion worked or failed.
    nachschlagen_.setNurLesen(true);
}

void TEinstellungenFormular::ansichtenZuruecksetzen() {
    // No answer but yes goes further; neither the stored layouts nor the flag are touched before
    // that.
    if (!dienste_.dialoge.frage(Meldung(750)))
        return;
    dienste_.layouts.FeldpositionenSpeichern(QStringLiteral("Leeren"));
    dienste_.layouts.AnsichtenZurueckgesetzt = true;
    dienste_.dialoge.information(Meldung(751));
}

// teil refers into farben_, so the choice counts at once for the samples, for hatAenderungen() and
// for the next save. Only the chosen one of the two colours is rewritten; the other keeps its
// stored value, a system colour included.
void TEinstellungenFormular::farbeWaehlen(Farbeinstellung& teil, bool hintergrund) {
    const QColor start = hintergrund ? teil.hintergrundfarbe() : teil.schriftfarbe();
    const std::optional<QColor> neu = dienste_.dialoge.farbe(start);
    // A cancelled dialog leaves everything as it was, and an invalid colour is never encoded.
    if (!neu || !neu->isValid())
        return;
    (hintergrund ? teil.hintergrund : teil.schrift) = FarbeZumSpeichern(*neu);
    beispieleZeigen();
}

// Runs with each change of the text, while typing too, so half-typed text must give a usable size;
// what is not a number counts as 8.
void TEinstellungenFormular::groesseGewaehlt(Farbeinstellung& teil, const QString& text) {
    teil.groesse = SchriftgroesseAusText(text);
    beispieleZeigen();
}

// Brings samples and size boxes in line with farben_. The order of this table must match that of
// the rows in farbenAufbauen(), since groessen_ is read by the same index.
void TEinstellungenFormular::beispieleZeigen() {
    const std::pair<QLabel*, const Farbeinstellung*> beispiele[] = {
        {beispielInfozeile_, &farben_.infozeile},
        {beispielFelder_, &farben_.datenfeld},
        {beispielTabelle_, &farben_.tabelle}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& [l, f] = beispiele[i];
        FarbeAnwenden(l, *f);
        QComboBox* box = groessen_[i];
        // The text is replaced only if it means another size. A box just emptied reads as 8 and
        // farben_ holds 8, so it stays empty and the user can go on typing.
        if (box->currentText() != QString::number(f->groesse) &&
            SchriftgroesseAusText(box->currentText()) != f->groesse) {
            // Without the blocker, setting the text would call groesseGewaehlt(), which leads back
            // here.
            const QSignalBlocker b(box);
            box->setCurrentText(QString::number(f->groesse));
        }
    }
}

// Used by the button and by done(), which closes the window only on true.
bool TEinstellungenFormular::speichern() {
    // A wrong address stops the whole save, before anything is written.
    if (const QString falsch = erinnerung_->pruefen(); !falsch.isEmpty()) {
        dienste_.dialoge.fehler(falsch);
        return false;
    }
    QString ursache;
    // The order counts: the mail settings are written only after both rows went through. If that
    // last step fails, the rows are already stored and only the mail page is left unsaved.
    if (EinstellungenSpeichern(dm_.ZTblSystem, dm_.ZTblSystemPrv, farben_, &ursache) &&
        erinnerung_->speichern(&ursache)) {
        dienste_.dialoge.information(QStringLiteral(
            "Einstellungen gespeichert - bitte beenden Sie das Programm und starten es erneut, "
            "damit die Änderungen wirksam werden."));
        return true;
    }
    // The cause comes from whichever step failed. Without one the message stays a single line.
    dienste_.dialoge.fehler(QStringLiteral("Kann die Einstellungen nicht speichern.") +
                            (ursache.isEmpty() ? QString() : QLatin1Char('\n') + ursache));
    return false;
}

// Asks the three places where changes can wait, the cheap ones first: the mail page, the state of
// the two rows, and then the colours, which have to be compared.
bool TEinstellungenFormular::hatAenderungen() const {
    if (erinnerung_ && erinnerung_->geaendert())
        return true;
    for (const Dataset* ds : {&dm_.ZTblSystem, &dm_.ZTblSystemPrv})
        if (ds->zustand() == Dataset::Zustand::Bearbeiten ||
            ds->zustand() == Dataset::Zustand::Einfuegen)
            return true;
    // Colours enter the row only on saving, so a new colour does not put it in edit state.
    // Comparing farben_ with the row is the only way to notice one.
    Farbeinstellungen gespeichert;
    try {
        gespeichert = FarbeinstellungenLesen(dm_.ZTblSystemPrv);
    } catch (const fb::Error& e) {
        qCWarning(lcStart) << "Farbeinstellungen nicht gelesen:" << e.text();
        // With nothing to compare against, the colours count as unchanged and closing goes on
        // without a question.
        return false;
    }
    auto gleich = [](const Farbeinstellung& a, const Farbeinstellung& b) {
        // Compares the stored integers, not the colours shown: a system colour and a fixed colour
        // that look alike still count as different.
        return a.schrift == b.schrift && a.hintergrund == b.hintergrund && a.groesse == b.groesse;
    };
    return !gleich(farben_.infozeile, gespeichert.infozeile) ||
           !gleich(farben_.datenfeld, gespeichert.datenfeld) ||
           !gleich(farben_.tabelle, gespeichert.tabelle);
}
