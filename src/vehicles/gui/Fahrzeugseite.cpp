/*
 * Ties the sub-pages to one shared dataset: the fields made here are bound to ZQueryStammdaten and
 * each save button posts that same dataset, so saving on one page also posts what was edited on
 * the others. Lookup lists and renamed captions come from other tables of the same data module.
 * The free function at the end watches a tab widget and returns to a given page as long as a new
 * vehicle is not saved.
 */
#include "vehicles/gui/Fahrzeugseite.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Nachschlagelisten.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

Dataset& Fahrzeugseite::fahrzeuge() const {
    return dienste_.dm.ZQueryStammdaten;
}

DBEdit* Fahrzeugseite::feld(QWidget* parent, const QString& objektname,
                            const QString& spalte) const {
    auto* e = new DBEdit(parent);
    e->setObjectName(objektname);
    e->binden(&fahrzeuge(), spalte);
    return e;
}

QToolButton* Fahrzeugseite::speichernKnopf(const QString& objektname, const QString& hinweis,
                                           int meldung) {
    auto* b = werkzeugknopf(objektname, QStringLiteral("&Speichern"), hinweis, this);
    connect(b, &QToolButton::clicked, this, [this, meldung] { speichern(meldung); });
    return b;
}

QVBoxLayout* Fahrzeugseite::layoutMitSpeichernKnopf(const QString& objektname,
                                                    const QString& hinweis, int meldung) {
    // Installs itself as the page's layout, so the page must not have one yet.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(speichernKnopf(objektname, hinweis, meldung), 0, Qt::AlignLeft);
    return v;
}

void Fahrzeugseite::speichern(int meldung) {
    Dataset& st = fahrzeuge();
    // Outside these two states no row is being changed and there is nothing to post.
    if (st.zustand() != Dataset::Zustand::Bearbeiten &&
        st.zustand() != Dataset::Zustand::Einfuegen) {
        dienste_.dialoge.information(Meldung(meldung));
        return;
    }
    // Both kinds of failure end here, because an exception must not leave a slot and reach Qt's
    // event loop.
    try {
        st.speichern();
    } catch (const fb::Error& e) {
        dienste_.dialoge.fehler(Datenbankfehlertext(e));
    } catch (const Abbruch&) {
        // The record rule has shown its own message; the record stays.
    }
}

void Fahrzeugseite::nachschlagelisteBinden(DBComboBox* box, const QString& tabelle,
                                           const QString& spalte) {
    // The table is read at each opening, so new entries show up without rebuilding the page. The
    // box is the sender itself, so the captured pointer is valid whenever this runs.
    connect(box, &DBComboBox::listeWirdGeoeffnet, this, [this, box, tabelle, spalte] {
        QStringList eintraege;
        NachschlagelisteFuellen(dienste_.dm.ZTblDropdown, tabelle, spalte, eintraege);
        box->eintraegeSetzen(eintraege);
    });
}

void Fahrzeugseite::feldnamenAnwenden() {
    Dataset& sys = dienste_.dm.ZTblSystem;
    auto umbenennen = [&](const QString& spalte, const QString& label) {
        // A missing label is normal, since the loops below try all numbers on each page: the
        // master data page, for one, has no LblFreifeld11 to LblFreifeld15.
        auto* l = findChild<QLabel*>(label);
        if (!l)
            return;
        // Caught per caption, so one failing column does not stop the remaining ones.
        try {
            const QString name = sys.text(spalte);
            if (!name.isEmpty())
                l->setText(name);
        } catch (const fb::Error& f) {
            // The default caption stays; the settings window shows the fault.
            qCWarning(lcOberflaeche) << "caption" << spalte << f.text();
        }
    };
    for (int i = 1; i <= 25; ++i)
        umbenennen(QStringLiteral("NAME_FREIFELD%1").arg(i),
                   QStringLiteral("LblFreifeld%1").arg(i));
    for (int i = 1; i <= 5; ++i)
        umbenennen(QStringLiteral("NAME_AUSSTATTUNG%1").arg(i),
                   QStringLiteral("LblAusstattung%1").arg(i));
}

void neuesFahrzeugHaeltSeite(QTabWidget* tabs, QWidget* seite, Dataset& fahrzeuge,
                             Dialogdienst& dialoge, std::function<void(QWidget*)> nachWechsel) {
    // The signal reports just the new index, so the previous one is remembered on the tab widget.
    tabs->setProperty("vorigeSeite", tabs->currentIndex());
    // fahrzeuge and dialoge are captured by reference and must outlive tabs.
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs,
                     [tabs, seite, &fahrzeuge, &dialoge, nachWechsel](int neu) {
                         const int alt = tabs->property("vorigeSeite").toInt();
                         if (tabs->widget(alt) == seite &&
                             fahrzeuge.zustand() == Dataset::Zustand::Einfuegen) {
                             // The change has already happened and is undone here; unblocked, the
                             // jump back would run this handler again. Going from tab 0 to tab 2
                             // returns to 0, and vorigeSeite stays 0.
                             QSignalBlocker b(tabs);
                             tabs->setCurrentIndex(alt);
                             dialoge.warnung(Meldung(6));
                             return;
                         }
                         tabs->setProperty("vorigeSeite", neu);
                         if (nachWechsel)
                             nachWechsel(tabs->widget(neu));
                     });
}
