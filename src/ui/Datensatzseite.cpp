/*
 * Runs the button bar and the cycle of browsing, creating and changing for a page over one
 * Dataset. A handler does its work on the dataset, then sets the page state, then applies the
 * event's row of the button table; on the way back to browsing, the list's current row finally
 * decides the buttons that need one. That order matters, because zeilenknoepfeSetzen does nothing
 * outside browsing. Buttons are enabled through schalten, so a missing right overrides the table.
 */
#include "ui/Datensatzseite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "data/Dataset.h"
#include "ui/Bedienelemente.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using S = Datensatzseite::Schaltung;
using E = Datensatzseite::Ereignis;

// The table most pages use; a page with other needs sets its own.
std::vector<Datensatzseite::Tabellenzeile> standardtabelle() {
    // Entries follow the bar: new, change, save, delete. While changing, {Aus, An, An, Aus} leaves
    // change, which then reads as cancel, and save usable.
    return {{E::Neu, {S::Aus, S::Aus, S::An, S::An}},
            {E::Kopieren, {S::Aus, S::Aus, S::An, S::An}},
            {E::Aendern, {S::Aus, S::An, S::An, S::Aus}},
            {E::Speichern, {S::An, S::An, S::An, S::An}},
            {E::Loeschen, {S::An, S::Bleibt, S::Bleibt, S::Bleibt}},
            {E::Cancel, {S::An, S::An, S::An, S::An}}};
}

// Asks the dataset, not the page: the page can be in Aendern while nothing has been typed and the
// dataset is not yet in edit state.
bool bearbeitet(const Dataset& ds) {
    return ds.zustand() == Dataset::Zustand::Bearbeiten ||
           ds.zustand() == Dataset::Zustand::Einfuegen;
}

} // namespace

Datensatzseite::Datensatzseite(const Fensterdienste& dienste, const QString& objektname,
                               Dataset& liste, const Leiste& leiste, const Meldungen& meldungen,
                               Rechte rechte, QWidget* parent)
    : Fensterseite(dienste, objektname, rechte.sehen, parent), liste_(liste), leiste_(leiste),
      meldungen_(meldungen), rechte_(rechte), tabelle_(standardtabelle()) {
    inhalt_ = new QVBoxLayout(this);
    inhalt_->setContentsMargins(4, 4, 4, 4);
    leistenlayout_ = new QHBoxLayout;
    inhalt_->addLayout(leistenlayout_);
    // This order fixes the positions in knoepfe_, which the button table and setDarfAendern
    // address by index.
    const std::pair<const Knopfangaben*, Knopfart> standard[] = {
        {&leiste_.neu, Knopfart::Anlegen},
        {&leiste_.aendern, Knopfart::Aendernd},
        {&leiste_.speichern, Knopfart::Aendernd},
        {&leiste_.loeschen, Knopfart::Aendernd}};
    for (const auto& [angaben, art] : standard)
        knopfHinzufuegen(*angaben, art);
    leistenlayout_->addStretch(1);
    connect(neuKnopf(), &QToolButton::clicked, this, &Datensatzseite::neu);
    connect(aendernKnopf(), &QToolButton::clicked, this, &Datensatzseite::aendernUmschalten);
    connect(speichernKnopf(), &QToolButton::clicked, this, &Datensatzseite::speichern);
    connect(loeschenKnopf(), &QToolButton::clicked, this, &Datensatzseite::loeschen);

    // The list's movements set the buttons that need a row.
    for (auto signal : {&Dataset::aktuelleZeileGewechselt, &Dataset::zeileEntfernt})
        connect(&liste_, signal, this, &Datensatzseite::zeilenknoepfeSetzen);
    for (auto signal : {&Dataset::neuGeladen, &Dataset::geoeffnet, &Dataset::geschlossen})
        connect(&liste_, signal, this, &Datensatzseite::zeilenknoepfeSetzen);
    zeilenknoepfeSetzen();
}

QToolButton* Datensatzseite::knopfHinzufuegen(const Knopfangaben& angaben, Knopfart art) {
    auto* knopf = werkzeugknopf(angaben.name, angaben.text, angaben.hinweis, this);
    // Behind the standard buttons, before the stretch that closes the bar.
    const int platz = leistenlayout_->count() > static_cast<int>(knoepfe_.size())
                          ? static_cast<int>(knoepfe_.size())
                          : leistenlayout_->count();
    // In the constructor both counts are equal and the button is appended. Later the layout holds
    // four buttons and the stretch, 5 items against 4 in knoepfe_, so a fifth button goes to index
    // 4.
    leistenlayout_->insertWidget(platz, knopf);
    knoepfe_.push_back({knopf, art});
    // Gives an Anlegen button its starting state, since zeilenknoepfeSetzen passes over that kind;
    // the others then follow the row.
    schalten(knoepfe_.back(), true);
    zeilenknoepfeSetzen();
    return knopf;
}

// Switches nothing by itself; the new table counts from the next event on.
void Datensatzseite::setKnopftabelle(std::vector<Tabellenzeile> tabelle) {
    tabelle_ = std::move(tabelle);
}

void Datensatzseite::setEditbereich(QWidget* bereich) {
    editbereich_ = bereich;
    if (editbereich_)
        editbereich_->setEnabled(zustand_ != Zustand::Blaettern);
}

// Only stored here: the view is locked or released by the next zustandSetzen.
void Datensatzseite::setListenansicht(QWidget* ansicht, bool sperrenBeimBearbeiten) {
    listenansicht_ = ansicht;
    listeSperren_ = sperrenBeimBearbeiten;
}

// rechte_.aendern points to a member of the rights; when it is null the page asks for no right and
// changing is allowed.
void Datensatzseite::rechteAnwenden(const Arbeitsplatzrechte& rechte) {
    setDarfAendern(!rechte_.aendern || rechte.*(rechte_.aendern));
}

void Datensatzseite::setDarfAendern(bool darf) {
    darfAendern_ = darf;
    if (!darf && zustand_ != Zustand::Blaettern) {
        // What was being typed cannot be saved any more.
        if (bearbeitet(liste_))
            liste_.abbrechen();
        zustandSetzen(Zustand::Blaettern);
    }
    for (const auto& k : knoepfe_)
        if (!erlaubt(k))
            k.knopf->setEnabled(false);
    // zeilenknoepfeSetzen leaves Anlegen buttons alone, so the new button has to be switched back
    // on here.
    if (darf)
        schalten(knoepfe_[0], true);
    zeilenknoepfeSetzen();
}

bool Datensatzseite::erlaubt(const Leistenknopf& k) const {
    return k.art == Knopfart::Zeigend || darfAendern_;
}

void Datensatzseite::schalten(const Leistenknopf& k, bool an) {
    k.knopf->setEnabled(an && erlaubt(k));
}

void Datensatzseite::zeilenknoepfeSetzen() {
    // During editing the table's settings must stand, even when the list reports a movement.
    if (zustand_ != Zustand::Blaettern)
        return;
    // A closed list counts as having no row.
    const bool hatZeile = liste_.istOffen() && liste_.aktuelleZeile() >= 0;
    for (const auto& k : knoepfe_)
        if (k.art != Knopfart::Anlegen)
            schalten(k, hatZeile);
}

void Datensatzseite::ereignisAnwenden(Ereignis ereignis) {
    for (const auto& zeile : tabelle_) {
        if (zeile.ereignis != ereignis)
            continue;
        // Matches entries to buttons by position and stops at the shorter side, so buttons added
        // beyond the table's width keep their state.
        for (size_t i = 0; i < zeile.knoepfe.size() && i < knoepfe_.size(); ++i)
            if (zeile.knoepfe[i] != Schaltung::Bleibt)
                schalten(knoepfe_[i], zeile.knoepfe[i] == Schaltung::An);
    }
}

void Datensatzseite::zustandSetzen(Zustand z) {
    zustand_ = z;
    const bool bearbeiten = z != Zustand::Blaettern;
    if (editbereich_)
        editbereich_->setEnabled(bearbeiten);
    if (listenansicht_ && listeSperren_)
        listenansicht_->setEnabled(!bearbeiten);
    aendernBeschriften(z == Zustand::Aendern);
    // Comes after the edit area was enabled, because Qt gives no focus to a disabled widget.
    if (bearbeiten && fokusfeld_)
        fokusfeld_->setFocus();
    emit zustandGewechselt(z);
}

void Datensatzseite::aendernBeschriften(bool alsCancel) {
    aendernKnopf()->setText(alsCancel ? leiste_.cancelText : leiste_.aendern.text);
    aendernKnopf()->setToolTip(alsCancel ? leiste_.cancelHinweis : leiste_.aendern.hinweis);
}

// The page state changes only after both the append and vorbelegen have succeeded, so each early
// return leaves the page browsing.
void Datensatzseite::anlegenBeginnen(Ereignis ereignis,
                                     const std::function<void(Dataset&)>& vorbelegen,
                                     const QString& fehlertext) {
    if (!darfAendern_ || zustand_ != Zustand::Blaettern)
        return;
    try {
        if (!liste_.anhaengen())
            return; // a rule said no, with its own message
        vorbelegen(liste_);
    } catch (const fb::Error& f) {
        qCWarning(lcOberflaeche) << objectName() << "new record:" << f.text();
        // When vorbelegen fails the new row already exists and must be dropped; when the append
        // itself failed there may be nothing to cancel.
        if (bearbeitet(liste_))
            liste_.abbrechen();
        dienste_.dialoge.fehler(fehlertext);
        return;
    } catch (const Abbruch&) {
        return;
    }
    zustandSetzen(Zustand::Anlegen);
    ereignisAnwenden(ereignis);
}

void Datensatzseite::neu() {
    anlegenBeginnen(
        Ereignis::Neu, [this](Dataset& ds) { neuVorbelegen(ds); }, meldungen_.neuFehler);
}

void Datensatzseite::aendernUmschalten() {
    if (zustand_ == Zustand::Aendern) {
        try {
            liste_.abbrechen();
        } catch (const fb::Error& f) {
            // Cancelling drops the typed values only; the row is read again
            // with the next refresh.
            qCWarning(lcOberflaeche) << objectName() << "cancel:" << f.text();
        }
        zustandSetzen(Zustand::Blaettern);
        ereignisAnwenden(Ereignis::Cancel);
        zeilenknoepfeSetzen();
        return;
    }
    if (zustand_ != Zustand::Blaettern || !darfAendern_ || liste_.aktuelleZeile() < 0)
        return;
    // The dataset is not touched here; bound controls put it into edit state when the user types.
    zustandSetzen(Zustand::Aendern);
    ereignisAnwenden(Ereignis::Aendern);
}

void Datensatzseite::speichern() {
    if (!darfAendern_ || !eingabenPruefen())
        return;
    try {
        if (bearbeitet(liste_) && !liste_.speichern())
            return; // a rule refused the record with its own message
        // Stands in the same try as the post: if reading again fails, the page also stays in its
        // state and shows the save message. With nothing typed, this is all that saving does.
        liste_.aktualisieren();
    } catch (const fb::Error& f) {
        qCWarning(lcOberflaeche) << objectName() << "save:" << f.text();
        dienste_.dialoge.fehler(meldungen_.speicherFehler);
        return;
    } catch (const Abbruch&) {
        return;
    }
    zustandSetzen(Zustand::Blaettern);
    ereignisAnwenden(Ereignis::Speichern);
    zeilenknoepfeSetzen();
}

void Datensatzseite::loeschen() {
    if (!darfAendern_)
        return;
    if (zustand_ == Zustand::Anlegen) {
        // A record not saved yet is dropped without a question.
        liste_.abbrechen();
    } else if (liste_.aktuelleZeile() >= 0 && dienste_.dialoge.frage(meldungen_.loeschFrage)) {
        // Stays false both when the dataset refuses and when it throws fb::Error, so either way
        // the user gets the one message below.
        bool ok = false;
        try {
            ok = liste_.loeschen();
        } catch (const fb::Error& f) {
            qCWarning(lcOberflaeche) << objectName() << "delete:" << f.text();
        } catch (const Abbruch&) {
            ok = true; // the rule showed its own message
        }
        if (!ok)
            dienste_.dialoge.fehler(meldungen_.loeschFehler);
    }
    zustandSetzen(Zustand::Blaettern);
    ereignisAnwenden(Ereignis::Loeschen);
    // The Loeschen row only switches new on and leaves the rest, so the row the list now stands on
    // decides about change, save and delete. After the last row is gone they go off.
    zeilenknoepfeSetzen();
}
