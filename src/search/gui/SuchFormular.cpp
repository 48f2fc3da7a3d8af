/*
 * Runs the window that searches the vehicle list or filters it. The constructor builds the panels,
 * connects them and fills the lists; setModus() then decides which panel is visible, and starten()
 * hands over to suchen() or filtern(). A search goes through the grid hit by hit, with neueSuche_
 * telling whether the next one begins anew. A filter is built by FilterAnweisungBauen(), set as
 * the list's query and noted in the shared Programmwerte. intern_ marks changes the code itself
 * makes to the search boxes, so that their signals are not taken for input. Resetting the list is
 * left to the receivers of listeZuruecksetzen().
 */
#include "search/gui/SuchFormular.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/Dataset.h"
#include "search/Suchbegriffe.h"
#include "search/gui/TabellenTextsuche.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The entry of a column list that names the same column as eintrag. Filter
// files keep the label that was shown when they were saved; the labels may
// have changed since, the column names have not.
int eintragMitFeld(const QComboBox& liste, const QString& eintrag) {
    const QString feld = FeldnameAusEintrag(eintrag);
    // An entry without a name in brackets can be found by its whole text only.
    if (feld.isEmpty())
        return liste.findText(eintrag);
    // A saved "BEGINN [LEASING_BEGINN]" thus finds "LEASING/BEGINN [LEASING_BEGINN]". The result
    // -1 clears the selection when it is passed to setCurrentIndex().
    for (int i = 0; i < liste.count(); ++i)
        if (FeldnameAusEintrag(liste.itemText(i)) == feld)
            return i;
    return -1;
}

const QString kSchluessel = QStringLiteral("Main");
const QString kStart = QStringLiteral("S&uchen/Filtern");
const QString kWeiter = QStringLiteral("&Weitersuchen");
// "=" has to stay first, as the substring option selects index 0. The texts must also equal those
// FilterPruefen() allows, since it compares them exactly.
const QStringList kOperatoren = {QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<"),
                                 QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};

QComboBox* auswahlliste(QWidget* eltern, const QString& name, const QStringList& eintraege = {}) {
    auto* c = new QComboBox(eltern);
    c->setObjectName(name);
    // Filling an empty box selects its first entry, so operators start as "=" and links as "and".
    c->addItems(eintraege);
    return c;
}

} // namespace

TSuchFormular::TSuchFormular(const Fensterdienste& dienste, DBGrid* fahrzeugliste, QWidget* parent)
    : QDialog(parent), dienste_(dienste), grid_(fahrzeugliste) {
    setObjectName(QStringLiteral("TSuchFormular"));
    setWindowTitle(QStringLiteral("TEVANO Fuhrpark 2 - Suchen/Filtern"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(leisteAufbauen());
    haupt->addWidget(modusAufbauen());
    haupt->addWidget(suchpanelAufbauen());
    haupt->addWidget(filterpanelAufbauen());
    // Comes after the four builders, because it connects controls that they create.
    signaleVerbinden();

    // Creation: mode "Suchen", the history, the lines reset.
    try {
        // Filling the box changes its text; with intern_ set, suchbegriffGeaendert() ignores that.
        intern_ = true;
        suchbegriff_->addItems(SuchbegriffeLaden(dienste_.dm.ZConPrv(), kSchluessel));
        // addItems() has selected the newest term; the window is to start with an empty box
        // instead.
        suchbegriff_->setCurrentIndex(-1);
        suchbegriff_->setEditText(QString());
        intern_ = false;
    } catch (const fb::Error& f) {
        // The exception skipped the reset above. If the flag stayed set, typing a term would no
        // longer enable the start button. The window works on without a history.
        intern_ = false;
        qCWarning(lcOberflaeche) << "search history:" << f.text();
    }
    modus_->button(0)->setChecked(true);
    // Also hides the filter panel, so the window opens at the size of the search panel.
    setModus(Modus::Suchen);
    spaltenlistenFuellen();
    freigabenSetzen();
    // Line 1 starts without a term: nothing to save yet.
    speichern_->setEnabled(!begriffe_[0]->text().isEmpty());
}

// The bar: close, cancel and start.
QWidget* TSuchFormular::leisteAufbauen() {
    auto* leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("ToolBarSuchen"));
    auto* schliessen =
        werkzeugknopf(QStringLiteral("ToolBtnSchliessen"), QStringLiteral("&Schliessen"),
                      QStringLiteral("Formular schließen"), leiste);
    auto* abbruch =
        werkzeugknopf(QStringLiteral("ToolBtnAbbrechen"), QStringLiteral("&Abbrechen"),
                      QStringLiteral("Formular schließen, Such-/Filtervorgang abbrechen"), leiste);
    start_ = werkzeugknopf(QStringLiteral("ToolBtnStammdatenSuchen"), kStart,
                           QStringLiteral("Starten Sie den Such-/Filtervorgang"), leiste);
    start_->setEnabled(false);
    leiste->addWidget(schliessen);
    leiste->addWidget(abbruch);
    leiste->addSeparator();
    leiste->addWidget(start_);
    // Closing keeps an applied filter, whereas abbrechen() has the list reset.
    connect(schliessen, &QToolButton::clicked, this, &QDialog::accept);
    connect(abbruch, &QToolButton::clicked, this, &TSuchFormular::abbrechen);
    connect(start_, &QToolButton::clicked, this, &TSuchFormular::starten);
    return leiste;
}

QWidget* TSuchFormular::modusAufbauen() {
    auto* modusBox = new QGroupBox(QStringLiteral("Modus"), this);
    modusBox->setObjectName(QStringLiteral("RadioGrpStammdatenSuchmodus"));
    modusBox->setToolTip(QStringLiteral(
        "Wählen Sie ob Sie die Fahrzeug-Stammdaten durchsuchen oder filtern möchten"));
    auto* modusLayout = new QHBoxLayout(modusBox);
    modus_ = new QButtonGroup(this);
    // The ids are cast to Modus and back in setModus() and modus(), so they have to match its
    // values.
    for (const auto& [id, text] : {std::pair{0, "Suchen"}, std::pair{1, "Filtern"}}) {
        auto* r = new QRadioButton(QLatin1String(text), modusBox);
        r->setObjectName(QStringLiteral("RadioModus%1").arg(id));
        modus_->addButton(r, id);
        modusLayout->addWidget(r);
    }
    modusLayout->addStretch(1);
    return modusBox;
}

QWidget* TSuchFormular::suchpanelAufbauen() {
    // Mode "Suchen".
    panSuchen_ = new QWidget(this);
    panSuchen_->setObjectName(QStringLiteral("PanSuchen"));
    auto* sg = new QGridLayout(panSuchen_);
    sg->addWidget(new QLabel(QStringLiteral("Suchbegriff"), panSuchen_), 0, 0);
    suchbegriff_ = auswahlliste(panSuchen_, QStringLiteral("CmbBoxStammdatenSuchbegriff"));
    suchbegriff_->setEditable(true);
    // Enter would otherwise add the term to the list by itself; begriffVoranstellen() keeps the
    // history, with its order and its limit.
    suchbegriff_->setInsertPolicy(QComboBox::NoInsert);
    suchbegriff_->setMaxVisibleItems(20);
    // Both are watched because a key press can reach the box or the line edit inside it;
    // eventFilter() treats them alike.
    suchbegriff_->installEventFilter(this);
    suchbegriff_->lineEdit()->installEventFilter(this);
    sg->addWidget(suchbegriff_, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Suchfeld"), panSuchen_), 1, 0);
    suchspalte_ = auswahlliste(panSuchen_, QStringLiteral("CmbBoxStammdatenSuchen"));
    suchspalte_->setToolTip(QStringLiteral("Wählen Sie das zu durchsuchende Datenfeld"));
    sg->addWidget(suchspalte_, 1, 1);
    sg->setColumnStretch(1, 1);
    return panSuchen_;
}

// Three filter lines, the options, and saving and loading filter files.
QWidget* TSuchFormular::filterpanelAufbauen() {
    // Mode "Filtern".
    panFilter_ = new QWidget(this);
    panFilter_->setObjectName(QStringLiteral("PanFilter"));
    auto* fg = new QGridLayout(panFilter_);
    fg->addWidget(new QLabel(QStringLiteral("Datenfeld"), panFilter_), 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("Operator"), panFilter_), 0, 2);
    fg->addWidget(new QLabel(QStringLiteral("Filterbegriff"), panFilter_), 0, 3);
    fg->addWidget(new QLabel(QStringLiteral("Verknüpfung"), panFilter_), 0, 4);
    zeile2_ = new QCheckBox(QStringLiteral("Aktiv"), panFilter_);
    zeile2_->setObjectName(QStringLiteral("CheckBoxFilter2Aktiv"));
    zeile2_->setToolTip(QStringLiteral("Zweites Filterfeld aktivieren"));
    zeile3_ = new QCheckBox(QStringLiteral("Aktiv"), panFilter_);
    zeile3_->setObjectName(QStringLiteral("CheckBoxFilter3Aktiv"));
    fg->addWidget(zeile2_, 2, 0);
    fg->addWidget(zeile3_, 3, 0);
    for (int i = 0; i < 3; ++i) {
        felder_[i] = auswahlliste(panFilter_, QStringLiteral("CmbBoxFilterfeld%1").arg(i + 1));
        // The closed box stays narrow, while its opened list is wide enough for long column
        // entries.
        felder_[i]->view()->setMinimumWidth(300);
        felder_[i]->setMinimumContentsLength(18);
        operatoren_[i] = auswahlliste(
            panFilter_, QStringLiteral("CmbBoxFilter%1Operator").arg(i + 1), kOperatoren);
        begriffe_[i] = new QLineEdit(panFilter_);
        begriffe_[i]->setObjectName(QStringLiteral("CmbBoxFilterbegriff%1").arg(i + 1));
        begriffe_[i]->setMaxLength(100);
        fg->addWidget(felder_[i], i + 1, 1);
        fg->addWidget(operatoren_[i], i + 1, 2);
        fg->addWidget(begriffe_[i], i + 1, 3);
        // Two links join three lines, so the third line has none.
        if (i < 2) {
            verknuepfungen_[i] =
                auswahlliste(panFilter_, QStringLiteral("CmbBoxVerknuepfung%1").arg(i + 1),
                             {QStringLiteral("and"), QStringLiteral("or")});
            fg->addWidget(verknuepfungen_[i], i + 1, 4);
        }
    }
    fg->setColumnStretch(3, 1);
    nicht_ = new QCheckBox(QStringLiteral("NOT (Filterbedingung)"), panFilter_);
    nicht_->setObjectName(QStringLiteral("CheckBoxFilterNot"));
    nicht_->setToolTip(
        QStringLiteral("Zeigt alle Datensätze, die NICHT der Filterbedingung entsprechen"));
    teilstring_ = new QCheckBox(QStringLiteral("Teilstring-Filterung"), panFilter_);
    teilstring_->setObjectName(QStringLiteral("CheckBoxFilterTeilstring"));
    teilstring_->setToolTip(QStringLiteral(
        "Findet den Filterbegriff auch als Teil eines Feldinhalts; mit den Platzhaltern \"%\" "
        "(beliebig viele Zeichen) und \"_\" (genau ein Zeichen) bestimmen Sie das Muster selbst"));
    speichern_ =
        werkzeugknopf(QStringLiteral("BitBtnFilterSpeichern"), QStringLiteral("&Speichern"),
                      QStringLiteral("Speichern Sie die Filter-Einstellungen"), panFilter_);
    auto* laden = werkzeugknopf(QStringLiteral("BitBtnFilterLaden"), QStringLiteral("&Laden"),
                                QStringLiteral("Laden Sie gespeicherte Filter"), panFilter_);
    auto* optionen = new QHBoxLayout;
    optionen->addWidget(nicht_);
    optionen->addWidget(teilstring_);
    optionen->addStretch(1);
    optionen->addWidget(speichern_);
    optionen->addWidget(laden);
    fg->addLayout(optionen, 4, 0, 1, 5);
    connect(speichern_, &QToolButton::clicked, this, [this] {
        const QString ordner =
            QDir(dienste_.werte().OeffentlicheDokumente).filePath(QStringLiteral("Tevano"));
        const QString datei = dienste_.dialoge.dateiSpeichern(
            QString(), QDir(ordner).filePath(QStringLiteral("Filter.tff")),
            QStringLiteral("Filterdateien (*.tff)"));
        // An empty name means that nothing is saved. The ending is compared without regard to
        // case: "Auto" becomes "Auto.tff", while "Auto.TFF" stays.
        if (!datei.isEmpty())
            FilterSpeichern(datei.endsWith(QLatin1String(".tff"), Qt::CaseInsensitive)
                                ? datei
                                : datei + QStringLiteral(".tff"));
    });
    connect(laden, &QToolButton::clicked, this, [this] {
        const QString ordner =
            QDir(dienste_.werte().OeffentlicheDokumente).filePath(QStringLiteral("Tevano"));
        const QString datei = dienste_.dialoge.dateiOeffnen(
            QString(), ordner, QStringLiteral("Filterdateien (*.tff)"));
        if (!datei.isEmpty())
            FilterLaden(datei);
    });

    return panFilter_;
}

// How the controls follow each other.
void TSuchFormular::signaleVerbinden() {
    // idClicked comes from the user's clicks and not from setChecked(), so setModus() can check
    // the button without calling itself again.
    connect(modus_, &QButtonGroup::idClicked, this,
            [this](int id) { setModus(static_cast<Modus>(id)); });
    connect(zeile2_, &QCheckBox::toggled, this, [this] {
        if (!zeile2_->isChecked())
            zeile3_->setChecked(false);
        freigabenSetzen();
    });
    connect(zeile3_, &QCheckBox::toggled, this, &TSuchFormular::freigabenSetzen);
    connect(teilstring_, &QCheckBox::toggled, this, [this](bool an) {
        // LIKE takes the operator's place, so the boxes go back to "=". Switching the option off
        // does not restore what was chosen before.
        if (an)
            for (auto* o : operatoren_)
                o->setCurrentIndex(0);
        freigabenSetzen();
    });
    connect(begriffe_[0], &QLineEdit::textChanged, this, &TSuchFormular::begriff1Geaendert);
    // The second link follows the first, and its own box stays disabled. "and" and "or" can still
    // differ after FilterLaden(), which sets the second one last.
    connect(verknuepfungen_[0], &QComboBox::currentIndexChanged, this,
            [this](int i) { verknuepfungen_[1]->setCurrentIndex(i); });
    connect(suchbegriff_, &QComboBox::editTextChanged, this, &TSuchFormular::suchbegriffGeaendert);
    connect(suchspalte_, &QComboBox::currentIndexChanged, this, [this] {
        // A hit in the old column says nothing about the new one, so the next search begins anew.
        // Refilling the list under intern_ does not count as a choice.
        if (!intern_) {
            neueSuche_ = true;
            startKnopfText(false);
        }
    });
}

TSuchFormular::~TSuchFormular() {
    // The child widgets are deleted later, by the base class, so the history can still be read
    // from the box here.
    if (!SuchbegriffeSpeichern(dienste_.dm.ZConPrv(), kSchluessel, suchbegriffe()))
        qCWarning(lcOberflaeche) << "search history not stored";
}

QStringList TSuchFormular::suchbegriffe() const {
    QStringList liste;
    for (int i = 0; i < suchbegriff_->count(); ++i)
        liste << suchbegriff_->itemText(i);
    return liste;
}

void TSuchFormular::setModus(Modus m) {
    modus_->button(static_cast<int>(m))->setChecked(true);
    // Entering the search mode refreshes the column lists, since columns may have been shown,
    // hidden or renamed in the meantime.
    if (m == Modus::Suchen)
        spaltenlistenFuellen();
    panSuchen_->setVisible(m == Modus::Suchen);
    panFilter_->setVisible(m == Modus::Filtern);
    // Each mode has its own first term that decides about the start button.
    if (m == Modus::Suchen)
        start_->setEnabled(!suchbegriff_->currentText().isEmpty());
    else
        start_->setEnabled(!begriffe_[0]->text().isEmpty());
    // After the panels have been switched, so that the window takes the size of the visible one.
    adjustSize();
}

TSuchFormular::Modus TSuchFormular::modus() const {
    return static_cast<Modus>(modus_->checkedId());
}

void TSuchFormular::spaltenlistenFuellen() {
    const Dataset& ds = dienste_.dm.ZQueryStammdaten;
    // Without an open list there are no columns to offer; the boxes keep what they hold.
    if (!ds.istOffen())
        return;
    QStringList eintraege;
    for (const QString& name : ds.feldreihenfolge())
        if (const Feld* f = ds.feld(name); f && f->sichtbar)
            eintraege << Spalteneintrag(f->anzeigename, f->name);
    eintraege.sort();
    // clear() and addItems() change the current column, which would otherwise count as a new
    // choice and restart the search.
    intern_ = true;
    const QString gewaehlt = suchspalte_->currentText();
    suchspalte_->clear();
    // Put in front after sorting, so that it stays on top. The filter lines do not get this entry,
    // as each of them needs a real column.
    suchspalte_->addItems(QStringList{kAlleDatenfelder} + eintraege);
    // The choice is restored by its full text. A column that was hidden or renamed is not found,
    // and the search falls back to all fields.
    const int i = suchspalte_->findText(gewaehlt);
    suchspalte_->setCurrentIndex(i >= 0 ? i : 0);
    for (int z = 0; z < 3; ++z) {
        const QString vorher = felder_[z]->currentText();
        felder_[z]->clear();
        felder_[z]->addItems(eintraege);
        const int j = felder_[z]->findText(vorher);
        // Line 1 starts without a column; lines 2 and 3 with the first.
        felder_[z]->setCurrentIndex(j >= 0 ? j : (z == 0 ? -1 : 0));
    }
    // Cleared without regard to its earlier value, so a caller that needs the flag has to set it
    // again after this call.
    intern_ = false;
}

void TSuchFormular::freigabenSetzen() {
    const bool z2 = zeile2_->isChecked();
    const bool z3 = z2 && zeile3_->isChecked();
    const bool teil = teilstring_->isChecked();
    zeile3_->setEnabled(z2);
    verknuepfungen_[0]->setEnabled(z2);
    verknuepfungen_[1]->setEnabled(false);
    operatoren_[0]->setEnabled(!teil);
    for (int i = 1; i < 3; ++i) {
        const bool aktiv = i == 1 ? z2 : z3;
        felder_[i]->setEnabled(aktiv);
        begriffe_[i]->setEnabled(aktiv);
        operatoren_[i]->setEnabled(aktiv && !teil);
    }
}

void TSuchFormular::startKnopfText(bool weiter) {
    start_->setText(weiter ? kWeiter : kStart);
}

void TSuchFormular::begriff1Geaendert() {
    const bool da = !begriffe_[0]->text().isEmpty();
    if (modus() == Modus::Filtern)
        start_->setEnabled(da);
    // Saving depends on the first term in both modes, the start button on it in the filter mode
    // alone.
    speichern_->setEnabled(da);
    startKnopfText(false);
}

void TSuchFormular::suchbegriffGeaendert() {
    if (intern_)
        return;
    if (modus() == Modus::Suchen)
        start_->setEnabled(!suchbegriff_->currentText().isEmpty());
    neueSuche_ = true;
    startKnopfText(false);
}

void TSuchFormular::CmbBoxFilterbegriff1Einstellen(const QString& begriff) {
    begriffe_[0]->setText(begriff);
    // setText() sends no signal when the text is unchanged, so the buttons are brought up to date
    // here in any case.
    begriff1Geaendert();
}

bool TSuchFormular::CmbBoxFilterfeld1Einstellen(const QString& spaltenname) {
    const Dataset& ds = dienste_.dm.ZQueryStammdaten;
    if (!ds.istOffen())
        return false;
    spaltenlistenFuellen();
    const Feld* f = ds.feld(spaltenname);
    // A column that exists but is hidden has no entry in the box. findText() then gives -1, the
    // box is cleared and the result is false, as for an unknown name.
    felder_[0]->setCurrentIndex(f ? felder_[0]->findText(Spalteneintrag(f->anzeigename, f->name))
                                  : -1);
    return felder_[0]->currentIndex() >= 0;
}

void TSuchFormular::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (modus() == Modus::Filtern)
        begriffe_[0]->setFocus();
    else
        suchbegriff_->setFocus();
}

bool TSuchFormular::eventFilter(QObject* o, QEvent* e) {
    if ((o == suchbegriff_ || o == suchbegriff_->lineEdit()) && e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            if (start_->isEnabled())
                start_->click();
            // The key is consumed even when nothing could be started; passed on, it could trigger
            // a default button of the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TSuchFormular::starten() {
    Programmwerte& w = dienste_.werte();
    // Both flags fall before each start and are set again by a successful filtern() alone.
    // FilterBedingung is left as it is, because suchen() and abbrechen() read from it whether a
    // filter is still on the list.
    w.FilterAktiv = false;
    w.FilterMitTeilstring = false;
    if (modus() == Modus::Suchen)
        suchen();
    else
        filtern();
}

void TSuchFormular::begriffVoranstellen(const QString& begriff) {
    if (begriff.isEmpty())
        return;
    // Rebuilding the box changes its text. Without the flag, suchbegriffGeaendert() would set
    // neueSuche_ right after a hit, and the next search would find the same row again.
    intern_ = true;
    const QStringList neu = SuchbegriffVoranstellen(suchbegriffe(), begriff);
    suchbegriff_->clear();
    suchbegriff_->addItems(neu);
    // Shows the term just used, which is now the first entry.
    suchbegriff_->setCurrentIndex(0);
    intern_ = false;
}

void TSuchFormular::suchen() {
    const QString begriff = suchbegriff_->currentText();
    const QString eintrag = suchspalte_->currentText();
    // An empty name stands for all fields in the call of TabellenTextsuche().
    const QString feld = eintrag == kAlleDatenfelder ? QString() : FeldnameAusEintrag(eintrag);
    // A filter applied to the list is dropped first: the search runs over
    // every vehicle.
    if (!dienste_.werte().FilterBedingung.isEmpty()) {
        emit listeZuruecksetzen();
        // The position of the last hit belongs to the filtered list, so the search has to begin
        // anew.
        neueSuche_ = true;
    }
    Dataset& ds = dienste_.dm.ZQueryStammdaten;
    // A negative row means that the list has no current row, so there is nothing to search. The
    // term still enters the history.
    if (ds.aktuelleZeile() < 0) {
        dienste_.dialoge.information(QStringLiteral("Der Wert \"%1\" wurde in dem Feld %2 nicht "
                                                    "gefunden")
                                         .arg(begriff, eintrag));
        emit listeZuruecksetzen();
        begriffVoranstellen(begriff);
        return;
    }
    // Stays false when there is no grid, a database error occurs or the search is aborted. These
    // cases end like a search without a hit, with the message and a new start.
    bool gefunden = false;
    try {
        gefunden = grid_ && TabellenTextsuche(ds, *grid_, begriff, true, neueSuche_, feld);
    } catch (const fb::Error& f) {
        qCWarning(lcOberflaeche) << "search:" << f.text();
    } catch (const Abbruch&) {
    }
    // After a hit the next click goes on from there and the button reads "&Weitersuchen"; after a
    // miss it starts anew.
    neueSuche_ = !gefunden;
    startKnopfText(gefunden);
    if (!gefunden)
        dienste_.dialoge.information(Meldung(575));
    begriffVoranstellen(begriff);
}

std::vector<Filterspalte> TSuchFormular::erlaubteSpalten() const {
    // Only the columns of the vehicle list can be named, with their types.
    std::vector<Filterspalte> spalten;
    // Takes hidden columns too, unlike the lists that spaltenlistenFuellen() offers.
    for (const Feld& f : dienste_.dm.ZQueryStammdaten.felder())
        spalten.push_back({f.name, f.typ});
    return spalten;
}

Filterdaten TSuchFormular::filterdaten() const {
    Filterdaten f;
    f.teilstring = teilstring_->isChecked();
    f.nicht = nicht_->isChecked();
    f.zeile2Aktiv = zeile2_->isChecked();
    f.zeile3Aktiv = f.zeile2Aktiv && zeile3_->isChecked();
    for (size_t i = 0; i < 3; ++i) {
        f.eintraege[i] = felder_[i]->currentText();
        f.operatoren[i] = operatoren_[i]->currentText();
        // An inactive line passes on its column and operator but an empty term, so text left in a
        // disabled box reaches neither the statement nor a filter file.
        const bool aktiv = i == 0 || (i == 1 ? f.zeile2Aktiv : f.zeile3Aktiv);
        f.begriffe[i] = aktiv ? begriffe_[i]->text() : QString();
    }
    f.verknuepfung1 = verknuepfungen_[0]->currentText();
    f.verknuepfung2 = verknuepfungen_[1]->currentText();
    return f;
}

void TSuchFormular::filtern() {
    Programmwerte& w = dienste_.werte();
    const Filterdaten f = filterdaten();
    // Exactly one of the two is set: the statement when all went well, otherwise the error.
    const auto [anweisung, fehler] = FilterAnweisungBauen(f, erlaubteSpalten(), w.Sortierspalte);
    if (fehler) {
        switch (fehler->art) {
        // A missing term leaves the list as it is and the window open, so that the user can add
        // it.
        case Filterfehler::Art::Zeile2OhneBegriff:
        case Filterfehler::Art::Zeile3OhneBegriff:
            dienste_.dialoge.fehler(fehler->text);
            return;
        case Filterfehler::Art::Konvertierung:
            // The text names the search term box, as the message always did.
            dienste_.dialoge.fehler(FilterKonvertierungsText(suchbegriff_->currentText()));
            emit listeZuruecksetzen();
            begriffe_[0]->setFocus();
            return;
        // A refused name or operator is logged without a message, and the list is reset.
        case Filterfehler::Art::Unzulaessig:
            qCWarning(lcOberflaeche) << "filter refused:" << fehler->text;
            emit listeZuruecksetzen();
            return;
        }
    }
    // The statement may still fail in the database. The values below are therefore set after the
    // call, and a failed filter is not noted as active.
    try {
        dienste_.dm.FahrzeuglisteSetzen(
            FahrzeuglistenAbfrage{anweisung->sql, anweisung->parameter});
    } catch (const fb::Error& e) {
        qCWarning(lcOberflaeche) << "filtering the vehicle list:" << e.text();
        emit listeZuruecksetzen();
        return;
    }
    w.FilterMitTeilstring = f.teilstring;
    // The condition contains P1 to P3 instead of the terms, so it is of use only together with the
    // three terms that follow.
    w.FilterBedingung = anweisung->bedingung;
    w.FilterBegriff1 = f.begriffe[0];
    w.FilterBegriff2 = f.zeile2Aktiv ? f.begriffe[1] : QString();
    w.FilterBegriff3 = f.zeile3Aktiv ? f.begriffe[2] : QString();
    w.FilterAktiv = true;
    // Sent after all values are set, so that receivers see the complete filter.
    emit filterAngewendet();
    // A filter without a hit is taken back, and the window stays open for another try.
    if (dienste_.dm.ZQueryStammdaten.aktuelleZeile() < 0) {
        dienste_.dialoge.information(Meldung(1607));
        emit listeZuruecksetzen();
        return;
    }
    accept();
}

void TSuchFormular::abbrechen() {
    // The box is emptied without suchbegriffGeaendert() taking part, so the two steps it would do
    // are done by hand below.
    intern_ = true;
    suchbegriff_->setEditText(QString());
    intern_ = false;
    neueSuche_ = true;
    startKnopfText(false);
    reject();
    // Either sign is enough: starten() clears FilterAktiv but keeps FilterBedingung, so after a
    // failed second filter the condition may be the only trace of the first.
    if (dienste_.werte().FilterAktiv || !dienste_.werte().FilterBedingung.isEmpty())
        emit listeZuruecksetzen();
}

bool TSuchFormular::FilterSpeichern(const QString& datei) {
    QString fehler;
    // The "::" picks the free function; without it the method's own name would hide that one.
    if (::FilterSpeichern(datei, filterdaten(), &fehler))
        return true;
    dienste_.dialoge.fehler(fehler.isEmpty() ? Meldung(1606) : fehler);
    return false;
}

bool TSuchFormular::FilterLaden(const QString& datei) {
    QString fehler;
    const auto f = ::FilterLaden(datei, &fehler);
    if (!f) {
        dienste_.dialoge.fehler(fehler.isEmpty() ? Meldung(1604) : fehler);
        return false;
    }
    // Nothing of a file that names what the list does not have is taken.
    if (const auto problem = FilterPruefen(*f, erlaubteSpalten())) {
        dienste_.dialoge.fehler(problem->text);
        return false;
    }
    spaltenlistenFuellen();
    // Has to precede the operators below, since switching this option on sets all three back to
    // "=".
    teilstring_->setChecked(f->teilstring);
    nicht_->setChecked(f->nicht);
    zeile2_->setChecked(f->zeile2Aktiv);
    zeile3_->setChecked(f->zeile3Aktiv);
    // Changing the first link also changes the second, so the second is set afterwards. In the
    // other order a file with "and" and "or" could end up with "and" twice.
    verknuepfungen_[0]->setCurrentIndex(verknuepfungen_[0]->findText(f->verknuepfung1));
    verknuepfungen_[1]->setCurrentIndex(verknuepfungen_[1]->findText(f->verknuepfung2));
    for (size_t i = 0; i < 3; ++i) {
        const bool aktiv = i == 0 || (i == 1 ? f->zeile2Aktiv : f->zeile3Aktiv);
        operatoren_[i]->setCurrentIndex(operatoren_[i]->findText(f->operatoren[i]));
        // An inactive line gets the first column and an empty term, whatever the boxes held
        // before.
        felder_[i]->setCurrentIndex(aktiv ? eintragMitFeld(*felder_[i], f->eintraege[i]) : 0);
        begriffe_[i]->setText(aktiv ? f->begriffe[i] : QString());
    }
    // The signals fire on changes alone; these two calls bring boxes and buttons up to date even
    // when the file repeats the present settings.
    freigabenSetzen();
    begriff1Geaendert();
    return true;
}
