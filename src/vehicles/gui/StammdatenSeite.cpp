/*
 * Hosts the vehicle sub-pages in one tab widget and shows in its corner whether the current
 * vehicle has a memo. The indicator is fed from two sides: memoAnzeigen reads MEMO from
 * ZQueryStammdaten when the dataset changes, and MemoSeite reports its text through memoGeaendert.
 * Both end in memoLedSetzen, which only recolours the frame.
 */
#include "vehicles/gui/StammdatenSeite.h"

#include "base/Logging.h"
#include "data/Regelhilfen.h"
#include "vehicles/gui/BilderSeite.h"
#include "vehicles/gui/DokumenteSeite.h"
#include "vehicles/gui/FahrzeugStammdatenSeite.h"
#include "vehicles/gui/FixkostenSeite.h"
#include "vehicles/gui/LeasingSeite.h"
#include "vehicles/gui/MemoSeite.h"
#include "vehicles/gui/TermineSeite.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

StammdatenSeite::StammdatenSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetMainStammdaten"), nullptr, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    unterseiten_ = new QTabWidget(this);
    unterseiten_->setObjectName(QStringLiteral("PageCtrlStammdaten"));
    // The tab widget places its corner widget by the size hint, which a bare
    // frame does not have: the indicator sits in a small holder whose layout
    // gives it one.
    memoEcke_ = new QWidget(unterseiten_);
    auto* ecke = new QHBoxLayout(memoEcke_);
    ecke->setContentsMargins(4, 3, 8, 3);
    memoLed_ = new QFrame(memoEcke_);
    memoLed_->setObjectName(QStringLiteral("PanFahrzeugMemoLED"));
    // Follows the font but never falls below 12 pixels: a font height of 20 gives 18, a height of
    // 13 would give 11 and is raised to 12.
    const int seite = qMax(12, fontMetrics().height() - 2);
    memoLed_->setFixedSize(seite, seite);
    memoLed_->setFrameShape(QFrame::Panel);
    memoLed_->setFrameShadow(QFrame::Sunken);
    // Needed for memoLedSetzen, which changes only the palette's window colour; without the fill a
    // plain frame would not show it.
    memoLed_->setAutoFillBackground(true);
    memoLed_->setToolTip(QStringLiteral("Memo vorhanden"));
    ecke->addWidget(memoLed_, 0, Qt::AlignVCenter);
    unterseiten_->setCornerWidget(memoEcke_, Qt::TopRightCorner);
    layout->addWidget(unterseiten_);

    // The pages are created without a parent, and addTab takes them over. Only these two are kept
    // as members, because other methods address them later; the memo page is needed just for the
    // connection below.
    stammdaten_ = new FahrzeugStammdatenSeite(dienste_);
    termine_ = new TermineSeite(dienste_);
    auto* memo = new MemoSeite(dienste_);
    unterseiten_->addTab(stammdaten_, QStringLiteral("Stammdaten"));
    unterseiten_->addTab(termine_, QStringLiteral("Termine"));
    unterseiten_->addTab(memo, QStringLiteral("Memo"));
    unterseiten_->addTab(new LeasingSeite(dienste_), QStringLiteral("Leasing"));
    unterseiten_->addTab(new FixkostenSeite(dienste_), QStringLiteral("Fixkosten"));
    unterseiten_->addTab(new BilderSeite(dienste_), QStringLiteral("Bilder"));
    unterseiten_->addTab(new DokumenteSeite(dienste_), QStringLiteral("Dokumente"));
    connect(termine_, &TermineSeite::terminePruefen, this, &StammdatenSeite::terminePruefen);
    connect(termine_, &TermineSeite::einstellungenGewuenscht, this,
            &StammdatenSeite::einstellungenGewuenscht);
    neuesFahrzeugHaeltSeite(unterseiten_, stammdaten_, dienste_.dm.ZQueryStammdaten,
                            dienste_.dialoge);

    // The indicator follows the memo of the current vehicle and what is typed.
    Dataset& st = dienste_.dm.ZQueryStammdaten;
    connect(&st, &Dataset::aktuelleZeileGewechselt, this, &StammdatenSeite::memoAnzeigen);
    connect(&st, &Dataset::neuGeladen, this, &StammdatenSeite::memoAnzeigen);
    connect(&st, &Dataset::zeileGeaendert, this, &StammdatenSeite::memoAnzeigen);
    connect(memo, &MemoSeite::memoGeaendert, this, &StammdatenSeite::memoLedSetzen);
    // The info field's hint shows the whole text of the current vehicle.
    connect(&st, &Dataset::inhaltGeaendert, this, [this, &st] {
        ohneFehler(lcFahrzeuge(), [&] {
            // The signal can also come from a closed dataset, which has no INFO to read; the hint
            // then stays as it was.
            if (st.istOffen())
                stammdaten_->infoHinweis(st.text(QStringLiteral("INFO")));
        });
    });
    // Gives the indicator its first colour, as the connections react only to later changes.
    memoAnzeigen();
}

void StammdatenSeite::rechteAnwenden(const Arbeitsplatzrechte& rechte) {
    seitenrechteAnwenden(unterseiten_, rechte);
}

void StammdatenSeite::stammdatenZeigen() {
    unterseiten_->setCurrentWidget(stammdaten_);
}

// Tells whether the tab is offered at all, not whether it is the one in front.
bool StammdatenSeite::termineSichtbar() const {
    return unterseiten_->isTabVisible(unterseiten_->indexOf(termine_));
}

// Hides the holder and with it the indicator, whose colour keeps being updated meanwhile.
void StammdatenSeite::memoanzeigeZeigen(bool sichtbar) {
    memoEcke_->setVisible(sichtbar);
}

void StammdatenSeite::memoAnzeigen() {
    QString memo;
    try {
        memo = dienste_.dm.ZQueryStammdaten.text(QStringLiteral("MEMO"));
    } catch (const fb::Error& f) {
        // The indicator is a hint only; the memo page shows the fault when
        // the memo is opened.
        qCWarning(lcOberflaeche) << "memo indicator:" << f.text();
    }
    // After a failed read the text is still empty, so the indicator goes off and does not keep the
    // previous vehicle's state.
    memoLedSetzen(!memo.isEmpty());
}

void StammdatenSeite::memoLedSetzen(bool hatMemo) {
    QPalette p = memoLed_->palette();
    // "Off" takes the button colour from the page's own palette, not from the indicator's, so it
    // blends in with the surroundings.
    p.setColor(QPalette::Window, hatMemo ? QColor(Qt::red) : palette().color(QPalette::Button));
    memoLed_->setPalette(p);
}
