// The main window's menu bar, its toolbar and the menu "Bearbeiten" on the
// focused data field: each entry opens its subsystem's window, made at its
// first use and then reused.

#include "shell/HauptFormular.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Meldungen.h"
#include "common/Sortierung.h"
#include "costs/gui/FuhrparkKostenFormular.h"
#include "costs/gui/VarKostenSeite.h"
#include "data/DataModuleFuhrpark.h"
#include "drivers/gui/FahrerFormular.h"
#include "duedates/gui/FaelligFormular.h"
#include "duedates/gui/TerminverwaltungsFormular.h"
#include "help/gui/AboutBox.h"
#include "help/gui/HilfeFormular.h"
#include "import/gui/DatenImportFormular.h"
#include "search/gui/NurSuchenFormular.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

// Turns menu clicks and toolbar buttons into calls on the window's own methods. Menu entries and
// buttons for the same job share a target, so rights checks and guards sit in the target and not
// in the widget. Windows cached in members get their signals connected in the branch that creates
// them. menueAufbauen() also creates the sort menu, so it must have run before the toolbar's sort
// button is clicked. The edit entries act on whichever data field has the focus:
// bearbeitenMenueOeffnen() sets their state, and zwischenablage() does the work.
void THauptFormular::menueAufbauen() {
    QMenuBar* mb = menuBar();
    mb->setObjectName(QStringLiteral("MainMenu1"));
    // The object name is needed at run time: bearbeitenMenueOeffnen() finds its entries by it. The
    // generic slot parameter takes a member function as well as a lambda, and with this as context
    // the connection ends with the window.
    auto aktion = [this](QMenu* m, const QString& name, const QString& text, auto slot) {
        QAction* a = m->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* datei = mb->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    // Captures only this, so the copies used by the two menu entries stay valid after this method
    // returns. The dialog is a temporary, made afresh for each call and destroyed when exec()
    // returns.
    auto ueber = [this] { TAboutBox(dienste_, this).exec(); };
    aktion(datei, QStringLiteral("Info1"), QStringLiteral("Info über TEVANO Fuhrpark 2..."), ueber);
    QMenu* stamm = datei->addMenu(QStringLiteral("Stammdaten"));
    stamm->setObjectName(QStringLiteral("Stammdaten1"));
    aktion(stamm, QStringLiteral("Fahrer1"), QStringLiteral("Fahrer"),
           &THauptFormular::fahrerfensterOeffnen);
    datei->addSeparator();
    aktion(datei, QStringLiteral("Programmbeenden1"), QStringLiteral("Programm beenden"),
           &THauptFormular::programmEnde);

    QMenu* bearbeiten = mb->addMenu(QStringLiteral("&Bearbeiten"));
    bearbeiten->setObjectName(QStringLiteral("Bearbeiten1"));
    // Focus, selection and clipboard change between two openings, so the state of the entries is
    // worked out each time, just before the menu appears.
    connect(bearbeiten, &QMenu::aboutToShow, this, &THauptFormular::bearbeitenMenueOeffnen);
    // The number selects the operation in zwischenablage(): 0 cuts, 1 copies, and any other value,
    // here 2, pastes.
    aktion(bearbeiten, QStringLiteral("Ausschneiden1"), QStringLiteral("Ausschneiden"),
           [this] { zwischenablage(0); });
    aktion(bearbeiten, QStringLiteral("Kopieren1"), QStringLiteral("Kopieren"),
           [this] { zwischenablage(1); });
    aktion(bearbeiten, QStringLiteral("Einfuegen1"), QStringLiteral("Einfügen"),
           [this] { zwischenablage(2); });
    bearbeiten->addSeparator();
    aktion(bearbeiten, QStringLiteral("Suchen1"), QStringLiteral("Suchen..."),
           [this] { suchfensterZeigen(); });
    // Kept in a member so that the window can switch the entry on and off later; it starts
    // disabled.
    filterAus_ =
        aktion(bearbeiten, QStringLiteral("Suchfilterausschalten1"),
               QStringLiteral("Suchfilter ausschalten"), &THauptFormular::FilterZuruecksetzen);
    filterAus_->setEnabled(false);

    QMenu* optionen = mb->addMenu(QStringLiteral("&Optionen"));
    optionen->setObjectName(QStringLiteral("Optionen1"));
    // The lambda drops the checked flag that triggered() sends, because the method expects a page
    // caption. Its default, an empty caption, applies here.
    aktion(optionen, QStringLiteral("Einstellungen1"), QStringLiteral("Einstellungen"),
           [this] { einstellungenZeigen(); });
    // False opens the export without the preset for fleet costs; the fleet cost window passes
    // true.
    aktion(optionen, QStringLiteral("Datenexport1"), QStringLiteral("Datenexport"),
           [this] { exportZeigen(false); });
    aktion(optionen, QStringLiteral("Datenimport1"), QStringLiteral("Datenimport"),
           &THauptFormular::datenimportZeigen);

    QAction* fahrerverwaltung = mb->addAction(QStringLiteral("Fahrerverwaltung"));
    fahrerverwaltung->setObjectName(QStringLiteral("Fahrerverwaltung1"));
    // An action placed directly in the menu bar, with no drop-down. It shares its slot with
    // "Fahrer" under "Stammdaten", so the same rights check covers both.
    connect(fahrerverwaltung, &QAction::triggered, this, &THauptFormular::fahrerfensterOeffnen);

    QMenu* termine = mb->addMenu(QStringLiteral("&Termine"));
    termine->setObjectName(QStringLiteral("Termine1"));
    aktion(termine, QStringLiteral("Termineprfen1"), QStringLiteral("Termine prüfen"),
           &THauptFormular::terminePruefen);
    aktion(termine, QStringLiteral("Terminverwaltung1"), QStringLiteral("Terminverwaltung"),
           [this] {
               // Without a current vehicle row, as in an empty list, the click does nothing. The
               // second test matters because calling an empty std::function throws
               // std::bad_function_call.
               if (dm_.ZQueryStammdaten.aktuelleZeile() >= 0 && terminfensterZeigen)
                   terminfensterZeigen();
           });
    aktion(termine, QStringLiteral("Faellig1"), QStringLiteral("Fällig"),
           [this] { faellig()->zeigen(); });
    // The menu entry reads this member at the click, so a replacement assigned later takes effect
    // at once. One assigned before menueAufbauen() would be overwritten here.
    terminfensterZeigen = [this] { terminverwaltung()->zeigen(); };

    QAction* dispo = mb->addAction(QStringLiteral("Fuhrpark-Disposition"));
    dispo->setObjectName(QStringLiteral("Disposition1"));
    connect(dispo, &QAction::triggered, this, [this] { dispositionsfensterZeigen(false); });

    QMenu* auswertungen = mb->addMenu(QStringLiteral("&Auswertungen"));
    auswertungen->setObjectName(QStringLiteral("Auswertungen1"));
    aktion(auswertungen, QStringLiteral("Fuhrparkkosten1"), QStringLiteral("Fuhrparkkosten"),
           &THauptFormular::fuhrparkkostenZeigen);

    QMenu* hilfe = mb->addMenu(QStringLiteral("&Hilfe"));
    hilfe->setObjectName(QStringLiteral("Hilfe1"));
    aktion(hilfe, QStringLiteral("ErsteSchritte1"), QStringLiteral("Erste Schritte"),
           [this] { THilfeFormular(dienste_, this).zeigen(); });
    aktion(hilfe, QStringLiteral("Handbuch1"), QStringLiteral("Handbuch"),
           &THauptFormular::handbuch);
    // Unlike the entry "Terminverwaltung", this one does not ask for a current vehicle. It creates
    // the due-date window if none exists yet.
    aktion(hilfe, QStringLiteral("Kalender1"), QStringLiteral("Kalender"),
           [this] { terminverwaltung()->kalenderZeigen(); });
    hilfe->addSeparator();
    aktion(hilfe, QStringLiteral("Ueber1"), QStringLiteral("Über TEVANO Fuhrpark 2 …"), ueber);

    sortiermenueAufbauen();
}

// The connections belong inside the creation branch: made on every call, they would pile up and
// one choice would run its handler several times.
TFaelligFormular* THauptFormular::faellig() {
    if (!faellig_) {
        faellig_ = new TFaelligFormular(dienste_, this);
        // The vehicle list was moved to the vehicle already; it shows it.
        connect(faellig_, &TFaelligFormular::fahrzeugGewaehlt, this, [this] {
            stammdatenSeiteZeigen();
            raise();
            activateWindow();
        });
        connect(faellig_, &TFaelligFormular::fahrerGewaehlt, this,
                [this](qint64 nummer, const QString& name) {
                    fahrerfensterOeffnen();
                    // Still null if the right to see driver data was refused before the window was
                    // ever made; there is then nothing to position.
                    if (!fahrerfenster_)
                        return;
                    try {
                        // The number is tried only when the search by name reports no match.
                        // qint64 and int64_t can be different types of the same size, so the cast
                        // names the one wanted.
                        if (!dm_.ZQueryFahrer.suchen(QStringLiteral("NAME"), name))
                            dm_.ZQueryFahrer.suchen(QStringLiteral("NUMMER"),
                                                    static_cast<int64_t>(nummer));
                    } catch (const fb::Error& f) {
                        // Handled here because an exception must not leave a slot and run through
                        // Qt's event loop.
                        dialoge_.fehler(Datenbankfehlertext(f));
                    } catch (const Abbruch&) {
                        // The driver being edited stays; its rule said why.
                    }
                });
    }
    return faellig_;
}

// The right is read at every call, before anything is created. A refusal therefore also holds for
// a window made earlier, and on first use it leaves fahrerfenster_ null, which the handler in
// faellig() tests for.
void THauptFormular::fahrerfensterOeffnen() {
    if (!dm_.werte().Rechte.FahrerstammdatenSehen) {
        dialoge_.information(Meldung(450));
        return;
    }
    // Made once and reused: sort order and splitter last for the run.
    if (!fahrerfenster_) {
        fahrerfenster_ = new TFahrerFormular(dienste_, this);
        // One quick search for the cost list and the driver list.
        connect(fahrerfenster_, &TFahrerFormular::schnellsucheGewuenscht, this, [this] {
            // Looked up by object name: if the grid is renamed in the driver window, the quick
            // search stops responding without any message.
            auto* grid =
                fahrerfenster_->findChild<DBGrid*>(QStringLiteral("DBGridFahrerStammdaten"));
            if (!varKosten_ || !grid)
                return;
            // The dialog belongs to the cost page and is shared, so its target is set at every
            // request and before it is shown. Otherwise it would still point at the list it served
            // last.
            TNurSuchenFormular* suche = varKosten_->suchdialog();
            suche->setZiel(&dm_.ZQueryFahrer, grid);
            grid->setFocus();
            suche->zeigen(fahrerfenster_);
        });
        // A connection by member pointer does not use default arguments, so the signal itself has
        // to deliver the page caption.
        connect(fahrerfenster_, &TFahrerFormular::einstellungenGewuenscht, this,
                &THauptFormular::einstellungenZeigen);
        // True, for upwards, becomes Anfang and false becomes Ende. The list and the query passed
        // along confine the move to the driver's documents.
        connect(fahrerfenster_, &TFahrerFormular::dokumentVerschieben, this, [this](bool nachOben) {
            SortierungTauschen(nachOben ? Sortierrichtung::Anfang : Sortierrichtung::Ende,
                               Sortierliste::FahrerDokumente, dm_.ZQueryFahrerDokumente,
                               dm_.ZConMain(), dialoge_);
        });
    }
    fahrerfenster_->exec();
}

void THauptFormular::datenimportZeigen() {
    // Made once: the grid keeps the last statement until the next import.
    if (!datenimport_)
        datenimport_ = new TDatenImportFormular(dienste_, this);
    // Set before show(), since Qt applies a changed modality to a visible window only after it has
    // been hidden and shown again. The other windows are blocked, yet show() returns at once.
    datenimport_->setWindowModality(Qt::ApplicationModal);
    datenimport_->show();
    datenimport_->raise();
    datenimport_->activateWindow();
}

void THauptFormular::fuhrparkkostenZeigen() {
    // Made once and reused: its quick filter lasts while it is hidden.
    if (!fuhrparkkosten_) {
        fuhrparkkosten_ = new TFuhrparkKostenFormular(dienste_, this);
        // Connected once, at creation. True asks the export window for the fleet cost preset.
        connect(fuhrparkkosten_, &TFuhrparkKostenFormular::exportGewuenscht, this,
                [this] { exportZeigen(true); });
    }
    // show() changes nothing on a window that is already open, so raise() and activateWindow() are
    // what bring it out from behind the others.
    fuhrparkkosten_->show();
    fuhrparkkosten_->raise();
    fuhrparkkosten_->activateWindow();
}

// The order of the vehicle list, offered by the toolbar's button.
void THauptFormular::sortiermenueAufbauen() {
    sortiermenue_ = new QMenu(this);
    sortiermenue_->setObjectName(QStringLiteral("PopupMenuSortierung"));
    // Each pair is the caption shown and the column to sort by. They differ in the last one:
    // choosing "Freifeld" calls StammdatenSortierung("Freifeld1").
    const std::pair<const char*, const char*> sortierung[] = {{"Kennzeichen", "Kennzeichen"},
                                                              {"Info", "Info"},
                                                              {"Gruppe", "Gruppe"},
                                                              {"Standort", "Standort"},
                                                              {"Kostenstelle", "Kostenstelle"},
                                                              {"Antriebsart", "Antriebsart"},
                                                              {"Baujahr", "Baujahr"},
                                                              {"Kaufdatum", "Kaufdatum"},
                                                              {"Freifeld", "Freifeld1"}};
    for (const auto& [text, spalte] : sortierung) {
        QAction* a = sortiermenue_->addAction(QLatin1String(text));
        // A checkable action toggles itself when clicked. The menu has no QActionGroup, so Qt does
        // not clear the other marks; the column stored as data tells which entry belongs to which
        // order.
        a->setCheckable(true);
        a->setData(QLatin1String(spalte));
        // The column is copied into the lambda as a QString, because the array and the loop
        // variables are gone by the time an entry is clicked.
        connect(a, &QAction::triggered, this,
                [this, s = QString(QLatin1String(spalte))] { StammdatenSortierung(s); });
    }
}

void THauptFormular::werkzeugleisteAufbauen() {
    QToolBar* tb = addToolBar(QStringLiteral("Werkzeuge"));
    tb->setObjectName(QStringLiteral("ToolBarMain"));
    tb->setMovable(false);
    auto* ende = werkzeugknopf(QStringLiteral("SpeedBtnProgrammende"), QStringLiteral("Ende"),
                               QStringLiteral("Programm beenden"), tb);
    connect(ende, &QToolButton::clicked, this, &THauptFormular::programmEnde);
    tb->addWidget(ende);
    tb->addSeparator();
    auto* suchen = werkzeugknopf(QStringLiteral("SpeedBtnSuchen"), QStringLiteral("Suchen"),
                                 QStringLiteral("Fahrzeug-Stammdaten suchen/filtern"), tb);
    connect(suchen, &QToolButton::clicked, this, [this] { suchfensterZeigen(); });
    tb->addWidget(suchen);
    auto* alle =
        werkzeugknopf(QStringLiteral("BtnStammdatenAllesZeigen"), QStringLiteral("&Alle"),
                      QStringLiteral("Alle Fahrzeuge zeigen - Stammdatenfilterung aufheben"), tb);
    connect(alle, &QToolButton::clicked, this, &THauptFormular::FilterZuruecksetzen);
    tb->addWidget(alle);
    auto* sortieren =
        werkzeugknopf(QStringLiteral("SpeedBtnSortierung"), QStringLiteral("Sortierung"),
                      QStringLiteral("Sortierung der Fahrzeuge"), tb);
    // sortiermenue_ is read at the click, not now, so the toolbar may be built before the menu.
    // popup() opens at the mouse pointer and returns without waiting for a choice.
    connect(sortieren, &QToolButton::clicked, this,
            [this] { sortiermenue_->popup(QCursor::pos()); });
    tb->addWidget(sortieren);
    tb->addSeparator();
    auto* nav = new DBNavigator(tb);
    nav->setObjectName(QStringLiteral("DBNavMain"));
    nav->setDialogdienst(&dialoge_);
    // Bound to the same query whose current row the due-date entry tests, so stepping here changes
    // the vehicle that entry sees.
    nav->binden(&dm_.ZQueryStammdaten);
    // The texts carry no key, so their order has to match the navigator's buttons.
    nav->setHinweise({QStringLiteral("Erstes Fahrzeug"), QStringLiteral("Vorheriges Fahrzeug"),
                      QStringLiteral("Nächstes Fahrzeug"), QStringLiteral("Letztes Fahrzeug"),
                      QStringLiteral("Neues Fahrzeug"), QStringLiteral("Fahrzeug löschen"),
                      QStringLiteral("Fahrzeug-Stammdaten speichern"),
                      QStringLiteral("Eingabe abbrechen"),
                      QStringLiteral("Fahrzeug-Stammdaten vom Server neu lesen")});
    // Deleting is taken away from the navigator: the flag reports the action as handled, and
    // loeschenAbfangen() takes over. Other buttons leave the flag alone and run as usual. The slot
    // must run directly within the signal, as the navigator needs the answer before it goes on.
    connect(nav, &DBNavigator::vorAktion, this, [this](DBNavigator::Knopf k, bool* abfangen) {
        if (k == DBNavigator::Loeschen) {
            *abfangen = true;
            loeschenAbfangen();
        }
    });
    tb->addWidget(nav);
    tb->addSeparator();
    auto* drucken =
        werkzeugknopf(QStringLiteral("SpeedBtnStammdatenDrucken"), QStringLiteral("Drucken"),
                      QStringLiteral("Drucken Sie die Stammdaten des aktuellen Fahrzeugs"), tb);
    // 1 sends the vehicle sheet to the printer; the preview button below passes 0.
    connect(drucken, &QToolButton::clicked, this, [this] { stammdatenblattDrucken(1); });
    tb->addWidget(drucken);
    auto* vorschau =
        werkzeugknopf(QStringLiteral("SpeedBtnStammdatenVorschau"), QStringLiteral("Vorschau"),
                      QStringLiteral("Zeigt den Report zunächst in der Vorschau"), tb);
    connect(vorschau, &QToolButton::clicked, this, [this] { stammdatenblattDrucken(0); });
    tb->addWidget(vorschau);
    tb->addSeparator();
    schreibschutz_ =
        werkzeugknopf(QStringLiteral("SpeedBtnSchreibschutz"), QStringLiteral("Schreibschutz"),
                      QStringLiteral("Stammdaten ändern möglich/nicht möglich"), tb);
    // Asks for the opposite of the mode in force at the click: with nurLesen_ false it requests
    // true, read-only.
    connect(schreibschutz_, &QToolButton::clicked, this,
            [this] { StammdatenSchreibschutzSetzen(!nurLesen_); });
    tb->addWidget(schreibschutz_);
}

// Relies on the field keeping the focus while the menu is open. With no focus, or on another kind
// of widget, both casts give null and all three entries are disabled.
void THauptFormular::bearbeitenMenueOeffnen() {
    QWidget* f = QApplication::focusWidget();
    bool auswahl = false;
    bool datenfeld = false;
    if (auto* e = qobject_cast<DBEdit*>(f)) {
        datenfeld = true;
        auswahl = e->hasSelectedText();
    } else if (auto* m = qobject_cast<DBMemo*>(f)) {
        datenfeld = true;
        auswahl = m->textCursor().hasSelection();
    }
    // Only text counts: a clipboard holding just an image gives an empty string, and pasting stays
    // disabled.
    const bool text = !QGuiApplication::clipboard()->text().isEmpty();
    // Cutting and copying need a selection, pasting needs clipboard text. A focused DBEdit with
    // nothing selected and "abc" in the clipboard gives off, off, on. The names must match those
    // set in menueAufbauen(); a mismatch is skipped silently and the entry keeps its old state.
    if (auto* a = findChild<QAction*>(QStringLiteral("Ausschneiden1")))
        a->setEnabled(datenfeld && auswahl);
    if (auto* a = findChild<QAction*>(QStringLiteral("Kopieren1")))
        a->setEnabled(datenfeld && auswahl);
    if (auto* a = findChild<QAction*>(QStringLiteral("Einfuegen1")))
        a->setEnabled(datenfeld && text);
}

// Looks up the focus again instead of relying on what the menu found when it opened. If neither
// kind of data field has it, nothing happens.
void THauptFormular::zwischenablage(int aktion) {
    QWidget* f = QApplication::focusWidget();
    if (auto* e = qobject_cast<DBEdit*>(f)) {
        if (aktion == 0)
            e->cut();
        else if (aktion == 1)
            e->copy();
        else
            e->paste();
    } else if (auto* m = qobject_cast<DBMemo*>(f)) {
        // Same codes as for DBEdit above; a new code has to be added in both branches, or it falls
        // through to pasting.
        if (aktion == 0)
            m->cut();
        else if (aktion == 1)
            m->copy();
        else
            m->paste();
    }
}
