#include "drivers/gui/FahrerHistorieSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Regelhilfen.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QDate>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

FahrerHistorieSeite::FahrerHistorieSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetFahrerHistorie"), nullptr, parent) {
    auto* l = new QVBoxLayout(this);
    auto* tb = new QHBoxLayout;
    auto* neu = werkzeugknopf(QStringLiteral("SpeedBtnFahrerHistorieNeu"), QStringLiteral("&Neu"),
                              QStringLiteral("Neuer Historieneintrag"), this);
    connect(neu, &QToolButton::clicked, this, &FahrerHistorieSeite::neu);
    auto* speichern = werkzeugknopf(QStringLiteral("SpeedBtnFahrerHistorieSpeichern"),
                                    QStringLiteral("&Speichern"),
                                    QStringLiteral("Speichert den Historieneintrag"), this);
    connect(speichern, &QToolButton::clicked, this, &FahrerHistorieSeite::speichern);
    loeschen_ =
        werkzeugknopf(QStringLiteral("SpeedBtnFahrerHistorieLoeschen"), QStringLiteral("L&öschen"),
                      QStringLiteral("Löscht den markierten Historieneintrag"), this);
    connect(loeschen_, &QToolButton::clicked, this, &FahrerHistorieSeite::loeschen);
    for (QToolButton* b : {neu, speichern, loeschen_})
        tb->addWidget(b);
    aenderer_ << neu << speichern;
    tb->addStretch(1);
    l->addLayout(tb);
    Dataset& h = dienste_.dm.ZQueryFahrerHistorie;
    grid_ = new DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridFahrerHistorie"));
    grid_->setDialogdienst(&dienste_.dialoge);
    grid_->binden(&h);
    l->addWidget(grid_, 1);
    // The delete button follows the list, whoever moves it.
    connect(&h, &Dataset::aktuelleZeileGewechselt, this, &FahrerHistorieSeite::zeilenknoepfeSetzen);
}

bool FahrerHistorieSeite::darfAendern() const {
    return dienste_.rechte().FahrerstammdatenAendern;
}

void FahrerHistorieSeite::knoepfeSetzen() {
    for (QToolButton* b : aenderer_)
        b->setEnabled(darfAendern());
    zeilenknoepfeSetzen();
}

void FahrerHistorieSeite::zeilenknoepfeSetzen() {
    bool hat = false;
    ohneFehler(lcFahrer(), [&] { hat = hatZeilen(dienste_.dm.ZQueryFahrerHistorie); });
    loeschen_->setEnabled(hat && darfAendern());
}

void FahrerHistorieSeite::neu() {
    if (!darfAendern())
        return;
    Dataset& h = dienste_.dm.ZQueryFahrerHistorie;
    try {
        if (!h.istOffen() || dienste_.dm.ZQueryFahrer.aktuelleZeile() < 0 || !h.anhaengen())
            return;
        h.setWert(QStringLiteral("NAME"), dienste_.dm.ZQueryFahrer.text(QStringLiteral("NAME")));
        h.setWert(QStringLiteral("DATUM"), QDate::currentDate());
        grid_->setFocus();
        for (int sp = 0; sp < grid_->model()->columnCount(); ++sp)
            if (grid_->feldInSpalte(sp) == QLatin1String("DATUM"))
                grid_->setCurrentIndex(grid_->model()->index(qMax(0, h.aktuelleZeile()), sp));
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "new history row:" << f.text();
        dienste_.dialoge.fehler(Meldung(1850));
    }
}

void FahrerHistorieSeite::speichern() {
    if (!darfAendern())
        return;
    Dataset& h = dienste_.dm.ZQueryFahrerHistorie;
    if (!h.istOffen() ||
        (h.zustand() != Dataset::Zustand::Bearbeiten && h.zustand() != Dataset::Zustand::Einfuegen))
        return;
    try {
        h.speichern();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "saving a history row:" << f.text();
        dienste_.dialoge.fehler(Meldung(1851));
    }
    zeilenknoepfeSetzen();
}

void FahrerHistorieSeite::loeschen() {
    if (!darfAendern())
        return;
    Dataset& h = dienste_.dm.ZQueryFahrerHistorie;
    if (!h.istOffen())
        return;
    if (h.zustand() == Dataset::Zustand::Einfuegen) {
        h.abbrechen();
        zeilenknoepfeSetzen();
        return;
    }
    if (h.aktuelleZeile() < 0 || !dienste_.dialoge.frage(Meldung(1852)))
        return;
    try {
        h.loeschen();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "deleting a history row:" << f.text();
        dienste_.dialoge.fehler(Meldung(1853));
    }
    zeilenknoepfeSetzen();
}
