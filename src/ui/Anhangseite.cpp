/*
 * Builds a list page from a descriptor of member pointers, texts and callbacks, so one body of
 * code serves several lists. Button clicks check the right to change or the presence of a row,
 * then act on the dataset. The dataset's two signals lead back to listeGeaendert, which works out
 * the button states afresh, so the actions here set no button state themselves. New rights take
 * the same route through rechteAnwenden.
 */
#include "ui/Anhangseite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/Regelhilfen.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* knopfBauen(const Anhangknopf& k, QWidget* parent) {
    return werkzeugknopf(QLatin1String(k.name), k.text, k.hinweis, parent);
}

} // namespace

// Does not call listeGeaendert itself: that calls the virtual listeGefolgt, and while the base is
// being constructed the call would not reach the derived page's override.
Anhangseite::Anhangseite(const Fensterdienste& dienste, const Anhangart& art, QWidget* parent)
    : Fensterseite(dienste, art.seitenname, art.sehrecht, parent), art_(art) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    leiste_ = new QHBoxLayout;
    neu_ = knopfBauen(art_.neu, this);
    aendern_ = knopfBauen(art_.aendern, this);
    loeschen_ = knopfBauen(art_.loeschen, this);
    oeffnen_ = knopfBauen(art_.oeffnen, this);
    for (QToolButton* k : {neu_, aendern_, loeschen_, oeffnen_})
        leiste_->addWidget(k);
    v->addLayout(leiste_);
    connect(neu_, &QToolButton::clicked, this, [this] { neu(); });
    connect(aendern_, &QToolButton::clicked, this, &Anhangseite::aenderungenSpeichern);
    connect(loeschen_, &QToolButton::clicked, this, &Anhangseite::loeschen);
    connect(oeffnen_, &QToolButton::clicked, this, &Anhangseite::zeigen);

    listenbereich_ = new QWidget(this);
    auto* l = new QHBoxLayout(listenbereich_);
    l->setContentsMargins(0, 0, 0, 0);
    auto* pfeile = new QVBoxLayout;
    auf_ = knopfBauen(art_.auf, listenbereich_);
    ab_ = knopfBauen(art_.ab, listenbereich_);
    for (auto [knopf, pfeil] : {std::pair{auf_, Qt::UpArrow}, std::pair{ab_, Qt::DownArrow}}) {
        knopf->setArrowType(pfeil);
        if (art_.pfeileInLeiste) {
            knopf->setParent(this);
            leiste_->addWidget(knopf);
        } else {
            knopf->setToolButtonStyle(Qt::ToolButtonIconOnly);
            pfeile->addWidget(knopf);
        }
    }
    // The stretch follows the loop, so arrows placed in the bar stand directly beside the four
    // buttons. A widget appended to leiste_ later lands beyond the stretch, at the far end.
    leiste_->addStretch(1);
    pfeile->addStretch(1);
    l->addLayout(pfeile);
    connect(auf_, &QToolButton::clicked, this, [this] { verschieben(true); });
    connect(ab_, &QToolButton::clicked, this, [this] { verschieben(false); });

    // These settings are written to the dataset's own fields, not to the grid, and a field the
    // list lacks is skipped. They come before binden because the grid derives its first column
    // widths from the captions.
    Dataset& ds = liste();
    for (const QString& verborgen : art_.verborgen)
        if (Feld* f = ds.feld(verborgen))
            f->sichtbar = false;
    if (!art_.datumsname.isEmpty())
        if (Feld* f = ds.feld(QStringLiteral("DATUM")))
            f->anzeigename = art_.datumsname;
    if (!art_.verborgen.isEmpty() || !art_.datumsname.isEmpty())
        ds.setFeldreihenfolge(ds.feldreihenfolge());
    grid_ = new DBGrid(listenbereich_);
    grid_->setObjectName(QLatin1String(art_.gridname));
    grid_->setDialogdienst(&dienste_.dialoge);
    grid_->binden(&ds);
    l->addWidget(grid_, 1);
    // The page follows its own list, whoever moves or changes it.
    connect(&ds, &Dataset::inhaltGeaendert, this, &Anhangseite::listeGeaendert);
    connect(&ds, &Dataset::aktuelleZeileGewechselt, this, &Anhangseite::listeGeaendert);
}

Dataset& Anhangseite::liste() const {
    return dienste_.dm.*art_.liste;
}

// An unreadable list counts as empty, so loeschen and zeigen then answer with their "no entry"
// message.
bool Anhangseite::hatEintraege() const {
    try {
        return hatZeilen(liste());
    } catch (const fb::Error& f) {
        // Buttons stay off for a list that cannot be read; the cause is kept.
        qCWarning(art_.protokoll) << "reading the" << art_.wort << "list:" << f.text();
        return false;
    }
}

void Anhangseite::rechteAnwenden(const Arbeitsplatzrechte& rechte) {
    // Stored before listeGeaendert runs, which reads it.
    darfAendern_ = rechte.*art_.aenderrecht;
    grid_->setBearbeitbar(darfAendern_);
    listeGeaendert();
}

void Anhangseite::listeGeaendert() {
    const bool hat = hatEintraege();
    // Both the right last handed to the page and the one the services report now must allow
    // changes.
    const bool darf = darfAendern_ && dienste_.rechte().*art_.aenderrecht;
    // The hook runs before the loop, so an enabled state it gives one of these six buttons is
    // overwritten.
    listeGefolgt(hat, darf);
    // A button that needs both a row and the right is off as soon as one is missing: with an empty
    // list, !true || false is false. One with zeile false ignores the row and depends on the right
    // alone, if aendernd is set.
    for (auto [knopf, art] :
         {std::pair{neu_, &art_.neu}, std::pair{aendern_, &art_.aendern},
          std::pair{loeschen_, &art_.loeschen}, std::pair{oeffnen_, &art_.oeffnen},
          std::pair{auf_, &art_.auf}, std::pair{ab_, &art_.ab}})
        knopf->setEnabled((!art->zeile || hat) && (!art->aendernd || darf));
}

void Anhangseite::listeGefolgt(bool, bool) {}

void Anhangseite::aenderungenSpeichern() {
    if (darfAendern_)
        art_.speichern(liste());
}

void Anhangseite::loeschen() {
    if (!darfAendern_)
        return;
    if (!hatEintraege()) {
        dienste_.dialoge.information(Meldung(art_.keinEintragLoeschen));
        return;
    }
    if (!dienste_.dialoge.frage(Meldung(art_.loeschfrage)))
        return;
    try {
        liste().loeschen();
    } catch (const fb::Error& f) {
        qCWarning(art_.protokoll) << "deleting a" << art_.wort << f.text();
    } catch (const Abbruch&) {
        // A rule refused the delete and has told the user why.
    }
    // Reached after success, a database error and a refusal alike, so an override cannot take the
    // row as gone. Answering no to the question returns earlier.
    geloescht();
}

void Anhangseite::zeigen() {
    if (!hatEintraege()) {
        dienste_.dialoge.information(Meldung(art_.keinEintragZeigen));
        return;
    }
    markiertesZeigen();
}

void Anhangseite::verschieben(bool nachOben) {
    if (!darfAendern_)
        return;
    // A callback replaces the swap entirely. Without one, the up arrow passes true and so swaps
    // towards Sortierrichtung::Anfang.
    if (art_.verschieben) {
        art_.verschieben(nachOben);
        return;
    }
    try {
        SortierungTauschen(nachOben ? Sortierrichtung::Anfang : Sortierrichtung::Ende,
                           art_.sortierliste, liste(), dienste_.dm.ZConMain(), dienste_.dialoge);
    } catch (const fb::Error& f) {
        qCWarning(art_.protokoll) << "moving a" << art_.wort << f.text();
    }
}
