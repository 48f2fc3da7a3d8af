/*
 * Lets the user add, save and delete history rows of the current driver, on top of the grid and
 * buttons that FahrerDetailseite provides. Each action first asks darfAendern, then works on the
 * shared history dataset, and logs a database error before showing its own message. Saving and
 * deleting finish by setting the row buttons to the new state.
 */
#include "drivers/gui/FahrerHistorieSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "ui/DBWidgets.h"

#include <QDate>
#include <QToolButton>

FahrerHistorieSeite::FahrerHistorieSeite(const Fensterdienste& dienste, QWidget* parent)
    : FahrerDetailseite(dienste, QStringLiteral("TabSheetFahrerHistorie"),
                        dienste.dm.ZQueryFahrerHistorie, QStringLiteral("DBGridFahrerHistorie"),
                        parent) {
    connect(knopf(QStringLiteral("SpeedBtnFahrerHistorieNeu"), QStringLiteral("&Neu"),
                  QStringLiteral("Neuer Historieneintrag"), true, false),
            &QToolButton::clicked, this, &FahrerHistorieSeite::neu);
    connect(knopf(QStringLiteral("SpeedBtnFahrerHistorieSpeichern"), QStringLiteral("&Speichern"),
                  QStringLiteral("Speichert den Historieneintrag"), true, false),
            &QToolButton::clicked, this, &FahrerHistorieSeite::speichern);
    connect(knopf(QStringLiteral("SpeedBtnFahrerHistorieLoeschen"), QStringLiteral("L&öschen"),
                  QStringLiteral("Löscht den markierten Historieneintrag"), true, true),
            &QToolButton::clicked, this, &FahrerHistorieSeite::loeschen);
    leisteAbschliessen();
}

void FahrerHistorieSeite::neu() {
    if (!darfAendern())
        return;
    Dataset& h = liste_;
    try {
        // anhaengen stands last on purpose: a new row is begun only when the history is open and a
        // driver is current.
        if (!h.istOffen() || dienste_.dm.ZQueryFahrer.aktuelleZeile() < 0 || !h.anhaengen())
            return;
        // NAME ties the row to its driver. The driver window hides this column, so it has to be
        // filled in here.
        h.setWert(QStringLiteral("NAME"), dienste_.dm.ZQueryFahrer.text(QStringLiteral("NAME")));
        h.setWert(QStringLiteral("DATUM"), QDate::currentDate());
        grid_->setFocus();
        // The date column is found by its field name, as the columns can be rearranged. qMax turns
        // a row of -1 into 0, which keeps the index valid in form.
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
    Dataset& h = liste_;
    if (!wirdBearbeitet())
        return;
    try {
        h.speichern();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "saving a history row:" << f.text();
        dienste_.dialoge.fehler(Meldung(1851));
    }
    // Also reached after a failed save, so the buttons match whatever state the row is left in.
    zeilenknoepfeSetzen();
}

void FahrerHistorieSeite::loeschen() {
    if (!darfAendern())
        return;
    Dataset& h = liste_;
    if (!h.istOffen())
        return;
    // A row still being added is not stored yet, so cancelling removes it, without the question
    // that comes before a real delete.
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
