/*
 * Lays out ten rows of caption, date and remark, bound to the current row of ZQueryFahrer, beside
 * a month calendar. A focus watcher remembers which date field was used last, and a click in the
 * calendar writes the day into that field's column through the dataset. Such a click leaves the
 * row unsaved until it is saved, for instance with the page's button. The captions start as
 * placeholders and are replaced through setTerminnamen.
 */
#include "drivers/gui/FahrerTermineSeite.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "data/DataModuleFuhrpark.h"
#include "drivers/gui/Fahrerseitenhilfen.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

FahrerTermineSeite::FahrerTermineSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetFahrerTermine"), nullptr, parent) {
    auto* l = new QVBoxLayout(this);
    auto* tb = new QHBoxLayout;
    auto* speichern = werkzeugknopf(QStringLiteral("SpeedBtnFahrerTermineSpeichern"),
                                    QStringLiteral("&Speichern"),
                                    QStringLiteral("Speichert die Fahrertermine"), this);
    connect(speichern, &QToolButton::clicked, this,
            [this] { AktuellenFahrerSpeichern(dienste_, 1820); });
    tb->addWidget(speichern);
    auto* bezeichnungen = werkzeugknopf(
        QStringLiteral("SpeedBtnFahrerTerminbezeichnungen"),
        QStringLiteral("Termin-/Feldbezeichnungen"),
        QStringLiteral("Hier öffnen sich die Einstellungen mit den Fahrer-Feldbezeichnungen"),
        this);
    // The page does not open the settings itself; it only names the wanted settings page in the
    // signal.
    connect(bezeichnungen, &QToolButton::clicked, this,
            [this] { emit einstellungenGewuenscht(QStringLiteral("Fahrer Feldbezeichnungen")); });
    tb->addWidget(bezeichnungen);
    tb->addStretch(1);
    l->addLayout(tb);

    Dataset& fa = dienste_.dm.ZQueryFahrer;
    auto* mitte = new QHBoxLayout;
    auto* g = new QGridLayout;
    g->addWidget(beschriftung(QStringLiteral("Terminbezeichnung"),
                              QStringLiteral("LblFahrerTerminSpalte1"), this),
                 0, 0);
    g->addWidget(beschriftung(QStringLiteral("Datum/Gültig bis"),
                              QStringLiteral("LblFahrerTerminSpalte2"), this),
                 0, 1);
    g->addWidget(beschriftung(QStringLiteral("Bemerkung/Beschränkung"),
                              QStringLiteral("LblFahrerTerminSpalte3"), this),
                 0, 2);
    // Grid row 0 holds the headings, so due date i sits in row i, while the arrays count from 0: i
    // = 3 binds GUELTIGBIS3 and BESCHRAENKUNGEN3 and is kept at index 2.
    for (int i = 1; i <= 10; ++i) {
        auto* name = beschriftung(QStringLiteral("Termin%1").arg(i),
                                  QStringLiteral("LblNameFahrerTermin%1").arg(i), this);
        auto* datum = new DBDateEdit(this);
        datum->setObjectName(QStringLiteral("DBEditFahrerTermin%1").arg(i));
        datum->bindung().setDialogdienst(&dienste_.dialoge);
        datum->binden(&fa, QStringLiteral("GUELTIGBIS%1").arg(i));
        // The sample is one character longer than a date with a four-digit year, which leaves a
        // little room.
        mindestbreiteFuer(datum, QStringLiteral("00.00.00000"));
        beschriftungZuordnen(name, datum);
        auto* bemerkung = new DBEdit(this);
        bemerkung->setObjectName(QStringLiteral("DBEditFahrerTerminBemerkung%1").arg(i));
        bemerkung->bindung().setDialogdienst(&dienste_.dialoge);
        bemerkung->binden(&fa, QStringLiteral("BESCHRAENKUNGEN%1").arg(i));
        g->addWidget(name, i, 0);
        g->addWidget(datum, i, 1);
        g->addWidget(bemerkung, i, 2);
        terminnamen_[static_cast<size_t>(i - 1)] = name;
        terminfelder_[static_cast<size_t>(i - 1)] = datum;
    }
    g->setColumnStretch(2, 1);
    // Row 11 lies below the ten due dates and takes the spare height.
    g->setRowStretch(11, 1);
    mitte->addLayout(g, 1);
    kalender_ = new QCalendarWidget(this);
    kalender_->setObjectName(QStringLiteral("MonthCalendarFahrer"));
    kalender_->setGridVisible(true);
    kalender_->setFirstDayOfWeek(Qt::Monday);
    kalender_->setSelectedDate(QDate::currentDate());
    connect(kalender_, &QCalendarWidget::clicked, this, &FahrerTermineSeite::kalenderGeklickt);
    mitte->addWidget(kalender_, 0, Qt::AlignTop);
    l->addLayout(mitte, 1);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* jetzt) {
        // The calendar takes the focus when clicked; the date field that had
        // it before stays the target. Any other control ends that.
        if (jetzt == kalender_ || (jetzt && kalender_->isAncestorOf(jetzt)))
            return;
        // Cleared before the search, so a control outside the ten date fields leaves no target.
        // The same happens when the focus leaves the application and jetzt is null.
        letztesTerminfeld_ = nullptr;
        for (DBDateEdit* f : terminfelder_)
            if (f == jetzt)
                letztesTerminfeld_ = f;
    });
}

// Index 0 is the caption of the first due date; setTerminnamen expects the same order.
std::array<QString, 10> FahrerTermineSeite::terminnamen() const {
    std::array<QString, 10> namen;
    for (size_t i = 0; i < namen.size(); ++i)
        namen[i] = terminnamen_[i]->text();
    return namen;
}

void FahrerTermineSeite::setTerminnamen(const std::array<QString, 10>& namen) {
    for (size_t i = 0; i < namen.size(); ++i)
        terminnamen_[i]->setText(namen[i]);
}

// The clipboard receives the day in each case; the steps after it may end early without a message
// when there is no target field or no row that can be changed.
void FahrerTermineSeite::kalenderGeklickt(const QDate& datum) {
    QGuiApplication::clipboard()->setText(KurzesDatum(datum));
    DBDateEdit* feld = letztesTerminfeld_;
    if (!feld)
        return;
    Dataset& fa = dienste_.dm.ZQueryFahrer;
    try {
        // Writing needs an open, writable dataset that stands on a row.
        if (!fa.istOffen() || fa.nurLesen() || fa.aktuelleZeile() < 0)
            return;
        // A row already being edited or inserted is used as it is. Otherwise bearbeiten is tried,
        // and if it refuses, the click ends with the clipboard.
        if (fa.zustand() != Dataset::Zustand::Bearbeiten &&
            fa.zustand() != Dataset::Zustand::Einfuegen && !fa.bearbeiten())
            return;
        // The value goes into the dataset, not into the control, so the display has to be
        // refreshed afterwards. Returning the focus makes this field the target again through the
        // focus watcher, and a second click corrects the same date.
        fa.setWert(feld->bindung().feldname(), datum);
        feld->bindung().anzeigenAktualisieren();
        feld->setFocus();
    } catch (const fb::Error& f) {
        dienste_.dialoge.fehler(Datenbankfehlertext(f));
    }
}
