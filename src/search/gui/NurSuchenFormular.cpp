/*
 * Runs the quick search dialog over a dataset and its grid, which setZiel() has to supply before a
 * search can find anything. Showing the dialog fills the column list from the dataset; a click or
 * Return starts suchen(), which leaves the matching to TabellenTextsuche(). neueSuche_ tells that
 * function whether to begin anew or continue, and the button's text follows it. intern_ mutes the
 * term box's change signal while the code itself alters the entries. The term history is loaded at
 * construction and stored at destruction.
 */
#include "search/gui/NurSuchenFormular.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/Dataset.h"
#include "search/Suchbegriffe.h"
#include "search/gui/TabellenTextsuche.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSchluessel = QStringLiteral("Nursuchen");
const QString kSuchen = QStringLiteral("S&uchen");
const QString kWeitersuchen = QStringLiteral("&Weitersuchen");

} // namespace

TNurSuchenFormular::TNurSuchenFormular(const Fensterdienste& dienste, QWidget* parent)
    : QDialog(parent), dienste_(dienste) {
    setObjectName(QStringLiteral("NurSuchenFormular"));
    setWindowTitle(QStringLiteral("Suchen"));

    auto* v = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanNurSuchen"));
    auto* g = new QGridLayout(panel);
    spalten_ = new QComboBox(panel);
    spalten_->setObjectName(QStringLiteral("CmbBoxDatenfelder"));
    spalten_->setToolTip(QStringLiteral("Wählen Sie das zu durchsuchende Datenfeld"));
    spalten_->setMinimumWidth(260);
    spalten_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    teilstring_ = new QCheckBox(QStringLiteral("Teilstring-Suche"), panel);
    teilstring_->setObjectName(QStringLiteral("ChkBoxSucheTeilstring"));
    teilstring_->setChecked(true);
    begriff_ = new QComboBox(panel);
    begriff_->setObjectName(QStringLiteral("CmbBoxSuchbegriff"));
    begriff_->setEditable(true);
    // Return must not add entries by itself: after loading, the list changes only through
    // begriffVoranstellen(), which avoids duplicates and keeps the limit.
    begriff_->setInsertPolicy(QComboBox::NoInsert);
    begriff_->setMaxVisibleItems(20);
    begriff_->setMinimumWidth(260);
    g->addWidget(beschriftung(QStringLiteral("Suchfeld"), {}, panel), 0, 0);
    g->addWidget(spalten_, 0, 1);
    g->addWidget(teilstring_, 0, 2);
    g->addWidget(beschriftung(QStringLiteral("Suchbegriff"), {}, panel), 1, 0);
    g->addWidget(begriff_, 1, 1, 1, 2);
    g->setColumnStretch(1, 1);
    v->addWidget(panel);

    auto* leiste = new QFrame(this);
    leiste->setObjectName(QStringLiteral("ToolBarSuchen"));
    auto* h = new QHBoxLayout(leiste);
    h->setContentsMargins(0, 0, 0, 0);
    suchenKnopf_ = werkzeugknopf(QStringLiteral("ToolBtnSuchen"), kSuchen,
                                 QStringLiteral("Starten Sie den Suchvorgang"), leiste);
    suchenKnopf_->setEnabled(false);
    auto* schliessenKnopf =
        werkzeugknopf(QStringLiteral("ToolBtnSchliessen"), QStringLiteral("&Schliessen"),
                      QStringLiteral("Formular schließen"), leiste);
    h->addStretch(1);
    h->addWidget(suchenKnopf_);
    h->addWidget(schliessenKnopf);
    v->addWidget(leiste);

    connect(suchenKnopf_, &QToolButton::clicked, this, &TNurSuchenFormular::suchen);
    connect(schliessenKnopf, &QToolButton::clicked, this, &TNurSuchenFormular::schliessen);
    connect(begriff_, &QComboBox::editTextChanged, this, &TNurSuchenFormular::begriffGeaendert);
    // Both are watched because key presses in an editable box can reach the line edit or the box
    // itself.
    begriff_->installEventFilter(this);
    if (begriff_->lineEdit())
        begriff_->lineEdit()->installEventFilter(this);

    try {
        intern_ = true;
        begriff_->addItems(SuchbegriffeLaden(dienste_.dm.ZConPrv(), kSchluessel));
        // Filling an empty box selects its first entry. Index and text are cleared so that the
        // dialog opens without a term, which fits the disabled search button.
        begriff_->setCurrentIndex(-1);
        begriff_->setEditText(QString());
        intern_ = false;
    } catch (const fb::Error& f) {
        // Must be reset here too; otherwise typing would stay ignored and the search button
        // disabled.
        intern_ = false;
        qCWarning(lcOberflaeche) << "quick search history:" << f.text();
    }
}

TNurSuchenFormular::~TNurSuchenFormular() {
    if (!SuchbegriffeSpeichern(dienste_.dm.ZConPrv(), kSchluessel, suchbegriffe()))
        qCWarning(lcOberflaeche) << "quick search history not stored";
}

void TNurSuchenFormular::setZiel(Dataset* ds, DBGrid* grid) {
    ds_ = ds;
    grid_ = grid;
}

QStringList TNurSuchenFormular::suchbegriffe() const {
    QStringList liste;
    // Reads the list entries, not the edit field, so a term typed but never searched for is not
    // stored.
    for (int i = 0; i < begriff_->count(); ++i)
        liste << begriff_->itemText(i);
    return liste;
}

int TNurSuchenFormular::zeigen(QWidget* oeffner) {
    // Sized first, since the centring below uses width() and height(): a 400 x 150 dialog over a
    // window centred at (800, 500) moves to (600, 425).
    adjustSize();
    if (QWidget* fenster = oeffner ? oeffner->window() : nullptr) {
        const QPoint mitte = fenster->mapToGlobal(fenster->rect().center());
        move(mitte - QPoint(width() / 2, height() / 2));
    }
    return exec();
}

void TNurSuchenFormular::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Filled at each showing, because the dataset or the visibility of its columns may have
    // changed since the last one.
    spaltenlisteFuellen();
    begriff_->setFocus();
}

void TNurSuchenFormular::spaltenlisteFuellen() {
    if (ds_ && ds_->istOffen()) {
        const QString gewaehlt = spalten_->currentText();
        QStringList eintraege{kAlleDatenfelder};
        for (const QString& name : ds_->feldreihenfolge())
            if (const Feld* f = ds_->feld(name); f && f->sichtbar)
                eintraege << Spalteneintrag(f->anzeigename, f->name);
        eintraege.sort(); // the list is sorted alphabetically
        spalten_->clear();
        spalten_->addItems(eintraege);
        // The previous choice is found again by its text; if that column is gone, findText() gives
        // -1 and the step below falls back to the first entry.
        if (!gewaehlt.isEmpty())
            spalten_->setCurrentIndex(spalten_->findText(gewaehlt));
    }
    if (spalten_->currentIndex() < 0 && spalten_->count() > 0)
        spalten_->setCurrentIndex(0);
}

void TNurSuchenFormular::begriffGeaendert(const QString& text) {
    if (intern_)
        return;
    suchenKnopf_->setEnabled(!text.isEmpty());
    neueSuche_ = true;
    suchenKnopf_->setText(kSuchen);
}

bool TNurSuchenFormular::eventFilter(QObject* o, QEvent* e) {
    if ((o == begriff_ || o == begriff_->lineEdit()) && e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            // Goes through the button so that Return is bound by the same condition as a click:
            // there must be a term.
            if (suchenKnopf_->isEnabled())
                suchenKnopf_->click();
            return true; // consumed in any case: the dialog is not closed by it
        }
    }
    return QDialog::eventFilter(o, e);
}

void TNurSuchenFormular::suchen() {
    const QString begriff = begriff_->currentText();
    const QString eintrag = spalten_->currentText();
    const QString feldname = eintrag == kAlleDatenfelder ? QString() : FeldnameAusEintrag(eintrag);
    bool gefunden = false;
    if (ds_ && grid_) {
        try {
            gefunden = TabellenTextsuche(*ds_, *grid_, begriff, teilstring_->isChecked(),
                                         neueSuche_, feldname);
        } catch (const fb::Error& f) {
            qCWarning(lcOberflaeche) << "quick search:" << f.text();
        } catch (const Abbruch&) {
            // The list could not leave a row being edited; its rule said why.
        }
    }
    // After a hit the next click continues the search. After a miss it starts over, so going on
    // past the last match brings the message once and then begins again.
    if (gefunden) {
        neueSuche_ = false;
        suchenKnopf_->setText(kWeitersuchen);
    } else {
        neueSuche_ = true;
        suchenKnopf_->setText(kSuchen);
        dienste_.dialoge.information(Meldung(575));
    }
    begriffVoranstellen(begriff);
}

void TNurSuchenFormular::begriffVoranstellen(const QString& begriff) {
    if (begriff.isEmpty())
        return;
    // Changing the entries must not count as a new term.
    intern_ = true;
    // Worked out before clear(), which empties the list it is read from. Without the mute, clear()
    // and setCurrentIndex() would report new texts, and begriffGeaendert() would turn
    // "&Weitersuchen" back into "S&uchen" right after a hit.
    const QStringList neu = SuchbegriffVoranstellen(suchbegriffe(), begriff);
    begriff_->clear();
    begriff_->addItems(neu);
    begriff_->setCurrentIndex(0);
    intern_ = false;
}

void TNurSuchenFormular::schliessen() {
    // The same object can be shown again, so the next opening starts with a new search.
    neueSuche_ = true;
    suchenKnopf_->setText(kSuchen);
    accept();
}
