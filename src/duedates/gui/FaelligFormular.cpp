/*
 * Shows the due entries in a table and lets the user advance, open, print or export them. Reading
 * fills liste_, and the table is then built from it row for row, so the current row number is also
 * the index into liste_; the actions find their entry that way. Advancing a slot ends with a new
 * reading, which replaces liste_ and makes pointers into it invalid. Opening an entry only emits a
 * signal, for a vehicle after the vehicle dataset was moved to it.
 */
#include "duedates/gui/FaelligFormular.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "duedates/Terminverwaltung.h"
#include "duedates/gui/Faelligbericht.h"
#include "reminders/gui/Kalenderexportaktion.h"
#include "ui/Bedienelemente.h"

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString kTitel = QStringLiteral("TEVANO Fuhrpark 2 - Fällig");

// The order is that of the header labels and of the texts put together in tabelleFuellen; a new
// column has to be added in all three places. Spaltenzahl stays last, as it serves as the number
// of columns.
enum Spalte { Wer, Termin, Wert, Rest, Werkstatt, Prognose, Spaltenzahl };

// The time is shown only behind a date: a date and "08:30" give both with a blank between, a time
// alone gives an empty cell.
QString werkstatttext(const Faelligkeit& f) {
    QString t = f.werkstatttermin.trimmed();
    if (!t.isEmpty() && !f.werkstattUhrzeit.trimmed().isEmpty())
        t += QLatin1Char(' ') + f.werkstattUhrzeit.trimmed();
    return t;
}

} // namespace

TFaelligFormular::TFaelligFormular(const Fensterdienste& dienste, QWidget* parent)
    : QMainWindow(parent), dienste_(dienste) {
    setObjectName(QStringLiteral("FaelligFormular"));
    setWindowTitle(kTitel);
    setWindowFlag(Qt::Window);
    resize(900, 520);

    auto* leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("ToolBarFaellig"));
    leiste->setMovable(false);
    leiste->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(leiste);
    // Labels and hints contain umlauts and are therefore read as UTF-8; the names are plain ASCII.
    // The button is returned so that the caller can connect it or keep it.
    auto knopf = [&](const char* name, const char* text, const char* hinweis) {
        QToolButton* b = werkzeugknopf(QLatin1String(name), QString::fromUtf8(text),
                                       QString::fromUtf8(hinweis), leiste);
        leiste->addWidget(b);
        return b;
    };
    connect(knopf("ToolBtnFaelligSchliessen", "&Schließen", "Formular schließen"),
            &QToolButton::clicked, this, &QWidget::close);
    erledigt_ = knopf("ToolBtnFaelligErledigt", "Erledigt",
                      "Schreibt den markierten Fahrzeugtermin um sein Intervall fort");
    connect(erledigt_, &QToolButton::clicked, this, &TFaelligFormular::Erledigt);
    connect(knopf("ToolBtnFaelligOeffnen", "Öffnen",
                  "Zeigt das Fahrzeug oder den Fahrer des markierten Eintrags"),
            &QToolButton::clicked, this, &TFaelligFormular::Oeffnen);
    connect(knopf("ToolBtnFaelligAktualisieren", "Aktualisieren", "Liest die Liste neu"),
            &QToolButton::clicked, this, &TFaelligFormular::aktualisieren);
    connect(knopf("ToolBtnFaelligDrucken", "&Drucken", "Druckt die Liste des Fälligen"),
            &QToolButton::clicked, this, [this] { FaelligDrucken(false); });
    connect(knopf("ToolBtnFaelligVorschau", "&Vorschau",
                  "Zeigt die Liste des Fälligen in der Vorschau"),
            &QToolButton::clicked, this, [this] { FaelligDrucken(true); });
    connect(knopf("ToolBtnFaelligKalender", "Als Kalender exportieren …",
                  "Schreibt das Fällige und die Buchungen als Kalenderdatei (iCalendar)"),
            &QToolButton::clicked, this, [this] { AlsKalenderExportieren(dienste_); });
    // Only who may change due dates advances them.
    erledigt_->setEnabled(FaelligErledigenErlaubt(dienste_.rechte()));

    tabelle_ = new QTableWidget(0, Spaltenzahl, this);
    tabelle_->setObjectName(QStringLiteral("GridFaellig"));
    tabelle_->setHorizontalHeaderLabels(
        {QStringLiteral("Fahrzeug / Fahrer"), QStringLiteral("Termin"), QStringLiteral("Fällig"),
         QStringLiteral("Überfällig / Rest"), QStringLiteral("Werkstatttermin"),
         QStringLiteral("Prognose")});
    tabelle_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabelle_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabelle_->setSelectionMode(QAbstractItemView::SingleSelection);
    tabelle_->verticalHeader()->hide();
    // The vehicle's plate and info take the room a wider window gives, so
    // they wrap less; the other columns hold short texts.
    tabelle_->horizontalHeader()->setSectionResizeMode(Wer, QHeaderView::Stretch);
    tabelle_->setColumnWidth(Termin, 160);
    tabelle_->setColumnWidth(Wert, 90);
    tabelle_->setColumnWidth(Rest, 170);
    tabelle_->setColumnWidth(Werkstatt, 120);
    tabelle_->setColumnWidth(Prognose, 190);
    // Oeffnen works on the current row, not on the cell clicked, so the clicked cell is made
    // current first.
    connect(tabelle_, &QTableWidget::cellDoubleClicked, this, [this](int zeile, int spalte) {
        tabelle_->setCurrentCell(zeile, spalte);
        Oeffnen();
    });
    setCentralWidget(tabelle_);

    anzahl_ = new QLabel(this);
    anzahl_->setObjectName(QStringLiteral("LblFaelligAnzahl"));
    vorgaben_ = new QLabel(this);
    vorgaben_->setObjectName(QStringLiteral("LblFaelligVorgaben"));
    statusBar()->addWidget(anzahl_);
    statusBar()->addWidget(vorgaben_, 1);
}

// Does not read the list itself: show() leads to showEvent, which does. Raising and activating
// bring a window to the front that was already open behind others.
void TFaelligFormular::zeigen() {
    show();
    raise();
    activateWindow();
}

void TFaelligFormular::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    aktualisieren();
}

void TFaelligFormular::aktualisieren() {
    try {
        liste_ =
            FaelligkeitenLesen(dienste_.dm.ZConMain(), dienste_.dm.ZConPrv(),
                               FaelligkeitsvorgabenFuerRechte(dienste_.rechte()), dienste_.dialoge);
    } catch (const fb::Error& f) {
        // The former entries are dropped, so that after a failed reading no action can work on
        // outdated ones. The table is then filled from the empty list and shows no rows.
        liste_ = {};
        dienste_.dialoge.fehler(QStringLiteral("Die fälligen Termine konnten nicht gelesen "
                                               "werden: ") +
                                Datenbankfehlertext(f));
    }
    tabelleFuellen();
}

// Rebuilds all rows from liste_ in its order. The row count goes to 0 first, which deletes the old
// items; the selected row has to be remembered before that, since it is lost with them.
void TFaelligFormular::tabelleFuellen() {
    const int vorher = tabelle_->currentRow();
    tabelle_->setRowCount(0);
    tabelle_->setRowCount(static_cast<int>(liste_.eintraege.size()));
    const QColor ueberfaellig(255, 255, 0);
    int zeile = 0;
    for (const Faelligkeit& f : liste_.eintraege) {
        QString wer = f.art == Faelligkeitsart::Fahrzeug ? f.kennzeichen : f.fahrer;
        if (f.art == Faelligkeitsart::Fahrzeug && !f.info.isEmpty())
            wer += QStringLiteral(" - ") + f.info;
        // Names are often kept as "Surname, first name" already.
        if (f.art == Faelligkeitsart::Fahrer && !f.fahrerVorname.isEmpty() &&
            !wer.endsWith(QStringLiteral(", ") + f.fahrerVorname))
            wer += QStringLiteral(", ") + f.fahrerVorname;
        QString prognose = f.prognose ? KurzesDatum(*f.prognose) : QString();
        if (f.voraussichtlich)
            prognose += QStringLiteral(" (voraussichtlich)");
        const QString texte[Spaltenzahl] = {
            wer, f.termin, f.wert, FaelligkeitRestText(f), werkstatttext(f), prognose};
        for (int s = 0; s < Spaltenzahl; ++s) {
            auto* item = new QTableWidgetItem(texte[s]);
            // The text colour is set together with the yellow background, so that the row stays
            // readable under a palette with light text.
            if (f.ueberfaellig) {
                item->setBackground(ueberfaellig);
                item->setForeground(Qt::black);
            }
            if (s == Wert)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tabelle_->setItem(zeile, s, item);
        }
        ++zeile;
    }
    // Keeps the selection at the same position, not on the same entry. If row 4 of five was
    // advanced and four entries remain, qBound gives row 3; with nothing selected before, -1
    // becomes row 0. An empty list is left out because the upper bound would then lie below the
    // lower one.
    if (zeile > 0)
        tabelle_->setCurrentCell(qBound(0, vorher, zeile - 1), 0);
    anzahl_->setText(QStringLiteral("Einträge: %1").arg(zeile));
    vorgaben_->setText(QStringLiteral("Vorwarnzeit/Tage: %1   Vorwarnung/Km.: %2   "
                                      "Fahrertermine/Tage: %3")
                           .arg(liste_.vorwarnTage)
                           .arg(liste_.vorwarnKm)
                           .arg(liste_.fahrerTage));
}

// Null when no row is selected. The upper bound matters while liste_ has already been replaced but
// the table still shows the former rows. The pointer leads into liste_ and is valid only until the
// next reading.
const Faelligkeit* TFaelligFormular::markiert() const {
    const int z = tabelle_->currentRow();
    if (z < 0 || z >= static_cast<int>(liste_.eintraege.size()))
        return nullptr;
    return &liste_.eintraege[static_cast<size_t>(z)];
}

void TFaelligFormular::Erledigt() {
    const Faelligkeit* f = markiert();
    if (!f) {
        dienste_.dialoge.information(QStringLiteral("Es ist kein fälliger Termin markiert."));
        return;
    }
    // Checked here as well as at the button, since Erledigt is public and can be called without
    // it.
    if (!FaelligErledigenErlaubt(dienste_.rechte())) {
        dienste_.dialoge.information(RechtAngabe(&Arbeitsplatzrechte::TermineAendern).verweigerung);
        return;
    }
    // Only entries with a slot number belong to a TERMIN column that can be advanced by an
    // interval; other vehicle entries and driver dates end here with the hint.
    if (f->art != Faelligkeitsart::Fahrzeug || f->slot <= 0) {
        dienste_.dialoge.information(
            QStringLiteral("Fortgeschrieben werden hier nur die Termine der Fahrzeuge. "
                           "Fahrertermine und das Leasingende ändern Sie in den Stammdaten."));
        return;
    }
    const Faelligkeit eintrag = *f; // the list is read anew below
    const bool ja = dienste_.dialoge.frage(
        Meldung(505) + eintrag.kennzeichen + QLatin1Char('\n') + QStringLiteral("Termin: ") +
        eintrag.termin + QStringLiteral(" - ") + eintrag.wert + QLatin1Char('\n') + Meldung(507));
    if (!ja)
        return;
    // The slot's details go with the advance, in its transaction.
    dienste_.termine.TerminFortschreiben(dienste_.dm.ZConMain(), eintrag.kennzeichen,
                                         eintrag.spalte, eintrag.wert,
                                         TerminInfoBeimFortschreiben::Loeschen);
    // The vehicle dataset may still hold the old slot value. It is refreshed only while it is open
    // and merely displaying, so a record being edited is not disturbed. A failure is just logged,
    // because the advance has been dealt with by then.
    try {
        Dataset& st = dienste_.dm.ZQueryStammdaten;
        if (st.istOffen() && st.zustand() == Dataset::Zustand::Anzeigen)
            st.aktualisieren();
    } catch (const fb::Error& e) {
        qCWarning(lcTermine) << "vehicle list not refreshed:" << e.text();
    }
    // Done whether or not the slot moved on, so the table shows what the database holds now.
    aktualisieren();
}

// A driver entry is passed on by number and name at once. For a vehicle the dataset is positioned
// first, and the signal goes out only if the plate was found.
void TFaelligFormular::Oeffnen() {
    const Faelligkeit* f = markiert();
    if (!f)
        return;
    if (f->art == Faelligkeitsart::Fahrer) {
        emit fahrerGewaehlt(f->fahrerNummer, f->fahrer);
        return;
    }
    // A copy, so that neither the search nor the receivers of the signal depend on an entry of
    // liste_, which a new reading would replace.
    const QString kennzeichen = f->kennzeichen;
    bool gefunden = false;
    try {
        // After a database error gefunden stays false, so the user gets the same message 509 as
        // for a plate that was not found. Abbruch leaves without a further message.
        gefunden = dienste_.dm.ZQueryStammdaten.suchen(QStringLiteral("KENNZEICHEN"), kennzeichen);
    } catch (const fb::Error& e) {
        qCWarning(lcTermine) << "vehicle list not positioned on" << kennzeichen << e.text();
    } catch (const Abbruch&) {
        // The vehicle being edited stays; its rule said why.
        return;
    }
    if (!gefunden) {
        dienste_.dialoge.fehler(Meldung(509));
        return;
    }
    emit fahrzeugGewaehlt(kennzeichen);
}

// Prints the list as last read, without asking the database again, so paper and table show the
// same entries. An empty list gives a message instead of an empty report.
void TFaelligFormular::FaelligDrucken(bool vorschau) {
    if (liste_.eintraege.empty()) {
        dienste_.dialoge.information(QStringLiteral("Die Liste ist leer.."));
        return;
    }
    faelligberichtAusgeben(dienste_, liste_,
                           vorschau ? Berichtsziel::Vorschau : Berichtsziel::Drucker);
}
