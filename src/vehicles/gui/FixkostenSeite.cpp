/*
 * Shows ten yearly amounts, bound to the vehicle's row, beside a grid of older sums from
 * ZQueryFixkosten. aelterSichern adds up the amounts and writes the total as a new row of that
 * query, dated by the month dialog; aelterLoeschen removes the grid's current row. The query
 * belongs to the data module and not to the page, so both actions take care not to leave it in the
 * insert state or showing outdated rows after a failure.
 */
#include "vehicles/gui/FixkostenSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "costs/Fixkosten.h"
#include "data/Arbeitseinheit.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"
#include "vehicles/gui/FixkostenMonatFormular.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

FixkostenSeite::FixkostenSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fahrzeugseite(dienste, QStringLiteral("TabSheetFixkosten"),
                    &Arbeitsplatzrechte::VarKostenSehen, parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* leiste = new QHBoxLayout;
    leiste->addWidget(speichernKnopf(QStringLiteral("SpeedBtnFixkostenSpeichern"),
                                     QStringLiteral("Speichern Sie die Fixkosten"), 1434));
    auto* alt = werkzeugknopf(
        QStringLiteral("SpeedBtnFixkostenAltSpeichern"),
        QStringLiteral("Akt.-->Ältere &Fixkosten sichern"),
        QStringLiteral("Sichern Sie die bisherige Fixkostensumme vor einer Änderung der Fixkosten"),
        this);
    auto* loeschen =
        werkzeugknopf(QStringLiteral("SpeedBtnFixkostenLoeschen"), QStringLiteral("L&öschen"),
                      QStringLiteral("Löschen Sie nach einer Sicherheitsabfrage den markierten "
                                     "\"Ältere FixKosten\"-Datensatz"),
                      this);
    connect(alt, &QToolButton::clicked, this, &FixkostenSeite::aelterSichern);
    connect(loeschen, &QToolButton::clicked, this, &FixkostenSeite::aelterLoeschen);
    leiste->addWidget(alt);
    leiste->addWidget(loeschen);
    leiste->addStretch(1);
    v->addLayout(leiste);

    auto* inhalt = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(fetteBeschriftung(QStringLiteral("Aktuelle Fixkosten (Jahreswerte)"), this));
    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    for (int i = 1; i <= 10; ++i) {
        DBEdit* e = feld(this, QStringLiteral("DBEditFixkosten%1").arg(i),
                         QStringLiteral("FIXKOSTEN%1").arg(i));
        e->bindung().setDialogdienst(&dienste_.dialoge);
        // Sends the field's key presses through eventFilter of this page first.
        e->installEventFilter(this);
        mindestbreiteFuer(e, QStringLiteral("00000000,00"));
        // The object name is what beschriftungenSetzen searches for when it replaces the default
        // caption.
        QLabel* l = beschriftung(QStringLiteral("Fixkosten%1").arg(i),
                                 QStringLiteral("LblFixkosten%1").arg(i), this);
        beschriftungZuordnen(l, e);
        g->addWidget(l, i - 1, 0, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(e, i - 1, 1);
    }
    links->addLayout(g);
    links->addStretch(1);
    inhalt->addLayout(links);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(
        fetteBeschriftung(QStringLiteral("Ältere Fixkosten (Summe der Jahreswerte)"), this));
    grid_ = new DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridAlteFixkosten"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
    grid_->setDialogdienst(&dienste_.dialoge);
    grid_->binden(&dienste_.dm.ZQueryFixkosten);
    rechts->addWidget(grid_, 1);
    inhalt->addLayout(rechts, 1);
    v->addLayout(inhalt, 1);

    // Created once as a child of the page and reused for each sum that is stored.
    monatsdialog_ = new TFixkostenMonatFormular(this);
    // Called directly for a query that is already open; the signal covers each later opening.
    spaltenEinrichten();
    connect(&dienste_.dm.ZQueryFixkosten, &Dataset::geoeffnet, this,
            &FixkostenSeite::spaltenEinrichten);
    // Needs the ten labels created above.
    beschriftungenSetzen();
}

void FixkostenSeite::spaltenEinrichten() {
    Dataset& fix = dienste_.dm.ZQueryFixkosten;
    // GUELTIG_DATUM holds a full date but is shown as month and year: 15 March 2024 appears as
    // 03.2024.
    const struct {
        const char* name;
        const char* titel;
        const char* format;
    } spalten[] = {{"KOSTEN", "FIXKOSTENSUMME", "#########0.00"},
                   {"GUELTIG_DATUM", "GÜLTIG BIS", "mm.yyyy"},
                   {"SPEICHERDATUM", "GESPEICHERT AM", ""}};
    QStringList reihenfolge;
    for (const auto& s : spalten) {
        // A field that does not exist, as may be the case before the query is open, is skipped;
        // its name still goes into the order.
        if (Feld* f = fix.feld(QLatin1String(s.name))) {
            f->anzeigename = QString::fromUtf8(s.titel);
            f->anzeigeformat = QLatin1String(s.format);
            f->ausgerichtetRechts = true;
        }
        reihenfolge << QLatin1String(s.name);
    }
    // The hidden columns come last in the order, behind the three visible ones.
    for (const char* versteckt : {"KENNZEICHEN", "KOSTENART"}) {
        if (Feld* f = fix.feld(QLatin1String(versteckt)))
            f->sichtbar = false;
        reihenfolge << QLatin1String(versteckt);
    }
    if (fix.istOffen())
        fix.setFeldreihenfolge(reihenfolge);
}

void FixkostenSeite::beschriftungenSetzen() {
    Dataset& sys = dienste_.dm.ZTblSystem;
    for (int i = 1; i <= 10; ++i) {
        // Caught per caption, so a failing column costs one name and not the rest.
        try {
            const QString name = sys.text(QStringLiteral("NAME_KFZFIXKOSTEN%1").arg(i));
            if (auto* l = findChild<QLabel*>(QStringLiteral("LblFixkosten%1").arg(i));
                l && !name.isEmpty())
                l->setText(name);
        } catch (const fb::Error& f) {
            qCWarning(lcOberflaeche) << "fixed cost caption" << i << f.text();
        }
    }
}

bool FixkostenSeite::eventFilter(QObject* o, QEvent* e) {
    // The amounts take backspace, digits, the decimal comma and the
    // thousands point only.
    if (e->type() == QEvent::KeyPress && qobject_cast<DBEdit*>(o)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        // Keys that type no character must pass, or the field could not be operated: arrow keys
        // have an empty text, and Ctrl+C gives a control character, which is not printable.
        if (k->key() == Qt::Key_Backspace || text.isEmpty() || k->key() == Qt::Key_Return ||
            k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
            k->key() == Qt::Key_Delete || !text.at(0).isPrint())
            return Fahrzeugseite::eventFilter(o, e);
        const QChar c = text.at(0);
        const bool erlaubt =
            text.size() == 1 && (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.'));
        // True swallows the key. "7" is allowed and goes on to the field, while "a" or "-" ends
        // here, so a negative amount cannot be typed.
        return !erlaubt;
    }
    return Fahrzeugseite::eventFilter(o, e);
}

void FixkostenSeite::aelterSichern() {
    Dataset& st = fahrzeuge();
    Dataset& fix = dienste_.dm.ZQueryFixkosten;
    // Errors of summing, asking, checking and posting end the action
    // without a message; nothing is left half done.
    try {
        // Text still waiting in a field has not reached the row yet. Without this step the sum
        // would be built from the old amounts.
        for (auto* e : findChildren<DBEdit*>())
            if (e->bindung().hatAenderung())
                e->bindung().jetztUebernehmen();
        // A null column stays an empty optional instead of becoming 0, so Fixkostensumme can tell
        // a missing amount from a zero. FIXKOSTEN1 goes to index 0.
        std::array<std::optional<double>, 10> betraege;
        for (int i = 1; i <= 10; ++i) {
            const fb::Value w = st.wert(QStringLiteral("FIXKOSTEN%1").arg(i));
            if (!w.isNull())
                betraege[static_cast<size_t>(i - 1)] = w.toDouble();
        }
        const std::optional<Geld> summe = Fixkostensumme(betraege);
        const QString kennzeichen = st.text(QStringLiteral("KENNZEICHEN"));
        // Without a sum or a plate there is nothing to store, and the month dialog is not shown.
        if (!summe || kennzeichen.isEmpty())
            return;
        const QDate heute = QDate::currentDate();
        // Today supplies the preselected month and the year, so the sum is dated within the
        // current year. The dialog has no cancel; the user can back out only at the question
        // below, which appears when the month already has a sum.
        const QDate gueltig = monatsdialog_->FixkostenMonatAbfragen(heute);
        fb::Connection& haupt = dienste_.dm.ZConMain();
        const bool vorhanden = FixkostenMonatVorhanden(haupt, kennzeichen, gueltig);
        if (vorhanden && !dienste_.dialoge.frage(Meldung(1432)))
            return;

        // The month's old sum goes and the new one comes in one unit: a
        // failing insert leaves the old sum in place.
        Arbeitseinheit einheit(haupt);
        // Each return from here on happens before abschliessen, so the unit is left without being
        // completed.
        if (vorhanden && !FixkostenMonatLoeschen(haupt, kennzeichen, gueltig)) {
            dienste_.dialoge.fehler(Meldung(1431));
            return;
        }
        try {
            // Read again after the delete, so that the new row is not appended to a list still
            // holding the removed one.
            fix.aktualisieren();
            if (!fix.anhaengen())
                return;
            fix.setWert(QStringLiteral("KENNZEICHEN"), kennzeichen);
            fix.setWert(QStringLiteral("KOSTEN"), summe->betrag());
            fix.setWert(QStringLiteral("GUELTIG_DATUM"), gueltig);
            fix.setWert(QStringLiteral("SPEICHERDATUM"), heute);
            // A refused post would leave the shared query in the insert state; abbrechen drops the
            // unfinished row.
            if (!fix.speichern()) {
                fix.abbrechen();
                return;
            }
            // Comes after the successful post, so delete and insert take effect together.
            einheit.abschliessen();
        } catch (...) {
            // The failure may have come before the append, so the row is cancelled only if there
            // is one. Rethrowing leaves the logging to the outer handlers.
            if (fix.zustand() == Dataset::Zustand::Einfuegen)
                fix.abbrechen();
            throw;
        }
        fix.aktualisieren(); // the committed state, the new row in its place
        // Puts the grid on the new row. Any earlier sum of this month was deleted above, so the
        // date leads to it.
        fix.suchen(QStringLiteral("GUELTIG_DATUM"), fb::Value(gueltig));
    } catch (const fb::Error& f) {
        qCWarning(lcKosten) << "older fixed costs:" << f.text();
        try {
            // The unit went out of scope before this handler ran, so the refresh shows the list as
            // it is without the interrupted change. A second failure is ignored, as the first is
            // already logged.
            fix.aktualisieren();
        } catch (const fb::Error&) {
        }
    } catch (const Abbruch&) {
    }
}

void FixkostenSeite::aelterLoeschen() {
    Dataset& fix = dienste_.dm.ZQueryFixkosten;
    // A negative row number means that no row is current, for instance in an empty list.
    if (!fix.istOffen() || fix.aktuelleZeile() < 0) {
        dienste_.dialoge.information(Meldung(1433));
        return;
    }
    // Stays false both when the delete is refused and when the database reports an error, so the
    // two share one message below. An Abbruch returns without it.
    bool ok = false;
    try {
        if (!dienste_.dialoge.frage(Meldung(1430)))
            return;
        // Reads the list again after the question. If no row is current then, loeschen is not
        // called and the error message follows.
        fix.aktualisieren();
        ok = fix.aktuelleZeile() >= 0 && fix.loeschen();
    } catch (const fb::Error& f) {
        qCWarning(lcKosten) << "older fixed costs, delete:" << f.text();
    } catch (const Abbruch&) {
        return;
    }
    if (!ok) {
        dienste_.dialoge.fehler(Meldung(1431));
        // Brings the grid back in line with the stored rows. The user has already seen the error,
        // so another one here is dropped.
        try {
            fix.aktualisieren();
        } catch (const fb::Error&) {
        }
    }
}
