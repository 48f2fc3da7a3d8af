/*
 * Lays out a button bar above a grid and decides which buttons are enabled. Derived pages add
 * their buttons through knopf, each with two flags, and finish with leisteAbschliessen. After that
 * knoepfeSetzen applies the user's right to the whole bar, and each change of the current row
 * re-evaluates just the buttons that depend on one.
 */
#include "drivers/gui/FahrerDetailseite.h"

#include "base/Logging.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Regelhilfen.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

FahrerDetailseite::FahrerDetailseite(const Fensterdienste& dienste, const QString& objektname,
                                     Dataset& liste, const QString& gridname, QWidget* parent)
    : Fensterseite(dienste, objektname, nullptr, parent), liste_(liste) {
    auto* l = new QVBoxLayout(this);
    leiste_ = new QHBoxLayout;
    l->addLayout(leiste_);
    grid_ = new DBGrid(this);
    grid_->setObjectName(gridname);
    grid_->setDialogdienst(&dienste_.dialoge);
    grid_->binden(&liste_);
    l->addWidget(grid_, 1);
    connect(&liste_, &Dataset::aktuelleZeileGewechselt, this,
            &FahrerDetailseite::zeilenknoepfeSetzen);
}

QToolButton* FahrerDetailseite::knopf(const QString& name, const QString& text,
                                      const QString& hinweis, bool aendernd, bool zeile) {
    auto* k = werkzeugknopf(name, text, hinweis, this);
    leiste_->addWidget(k);
    // The flags are remembered with the button because both setters work from this list; a button
    // added to the bar by other means would not be switched.
    knoepfe_.push_back({k, aendernd, zeile});
    return k;
}

void FahrerDetailseite::leisteAbschliessen() {
    leiste_->addStretch(1);
}

bool FahrerDetailseite::darfAendern() const {
    return dienste_.rechte().FahrerstammdatenAendern;
}

bool FahrerDetailseite::hatZeilen() const {
    bool hat = false;
    // The result starts as false, so a list that fails to read counts as empty and its row buttons
    // go grey.
    ohneFehler(lcFahrer(), [&] { hat = ::hatZeilen(liste_); });
    return hat;
}

bool FahrerDetailseite::wirdBearbeitet() const {
    return liste_.istOffen() && (liste_.zustand() == Dataset::Zustand::Bearbeiten ||
                                 liste_.zustand() == Dataset::Zustand::Einfuegen);
}

void FahrerDetailseite::knoepfeSetzen() {
    // Buttons that need a row are left to zeilenknoepfeSetzen, and a button with neither flag is
    // never switched here.
    for (const Knopf& k : knoepfe_)
        if (k.aendernd && !k.zeile)
            k.knopf->setEnabled(darfAendern());
    zeilenknoepfeSetzen();
}

void FahrerDetailseite::zeilenknoepfeSetzen() {
    const bool hat = hatZeilen();
    for (const Knopf& k : knoepfe_)
        if (k.zeile)
            k.knopf->setEnabled(hat && (!k.aendernd || darfAendern()));
}
