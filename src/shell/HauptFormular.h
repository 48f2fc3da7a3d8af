#pragma once

// The main window: the vehicle list on the left, the pages of the current
// vehicle on the right, toolbar, menus (Hauptmenue.cpp) and status line. It
// assembles the pages, each a class of its own that applies its rights
// itself, and opens every subsystem's window from its menus, each made at
// its first use and reused. As HauptfensterAnbindung it passes what the
// record rules ask of the window (a focus, button states, the booking
// chart) on to the page concerned.

#include "data/Fensteranbindung.h"
#include "ui/Fensterdienste.h"

#include <QMainWindow>

#include <functional>

class DBGrid;
class DBNavigator;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class StammdatenSeite;
class TExportFormular;
class TSuchFormular;
class TFuhrparkKostenFormular;
class VarKostenSeite;
class TFahrerFormular;
class TDatenImportFormular;
class TFaelligFormular;
class TTerminverwaltungsFormular;
class TDispoFFFormularNeu;
class DispositionSeite;
class TDispositionsFormular;
class TEinstellungenFormular;

class THauptFormular : public QMainWindow, public HauptfensterAnbindung {
    Q_OBJECT
public:
    explicit THauptFormular(const Fensterdienste& dienste, QWidget* parent = nullptr);
    ~THauptFormular() override;

    // Reorders the vehicle list by a column; true.
    bool StammdatenSortierung(const QString& WelchesFeld);
    // "&Alle": back to the whole fleet ordered by plate.
    void FilterZuruecksetzen();
    // Edit mode: read-only or editable; false when refused or reopening failed.
    bool StammdatenSchreibschutzSetzen(bool nurLesen);
    bool StammdatenNurLesen() const { return nurLesen_; }
    // The rights of the workstation: the window's own menus and edit mode,
    // then each page applies its own.
    void RechteAnwenden();
    // The start-up due-date check runs at the first activation while armed.
    void setTerminpruefungScharf(bool scharf) { terminpruefungScharf_ = scharf; }
    bool terminpruefungScharf() const { return terminpruefungScharf_; }
    // The start-up check shows the list of what is due instead of the
    // due-date window.
    void setFaelligBeimStart(bool ja) { faelligBeimStart_ = ja; }
    // Opens the due-date window: the window of terminverwaltung() unless
    // replaced.
    std::function<void()> terminfensterZeigen;
    // The due-date window, made at its first use and reused.
    TTerminverwaltungsFormular* terminverwaltung();
    // The list of what is due, made at its first use and reused.
    TFaelligFormular* faellig();
    // The free pool vehicles window, made at its first use and reused;
    // freieFahrzeugeZeigen() shows it (not modal).
    TDispoFFFormularNeu* freieFahrzeuge();
    void freieFahrzeugeZeigen();
    // Sets the booking chart of the page "Disposition" to show from beginn
    // for tage days; false on failure. Set by that page.
    std::function<bool(const QDateTime& beginn, int tage)> dispoZeitraumEinstellen;
    // The disposition window, made at its first use and kept; shown not
    // modal, with synchronisieren on the main window's vehicle.
    TDispositionsFormular* dispositionsfenster();
    void dispositionsfensterZeigen(bool synchronisieren);
    // The settings window, made with this window (which applies the stored
    // colours); shown modally on a page chosen by its caption.
    TEinstellungenFormular* einstellungen() const { return einstellungen_; }
    void einstellungenZeigen(const QString& seite = {});
    // The remembered width of the vehicle-list panel.
    int splitterPosition() const { return splitterPosition_; }

    // HauptfensterAnbindung
    void stammdatenSeiteZeigen() override;
    void kennzeichenFokussieren() override;
    void kennzeichenEditierbar(bool editierbar) override;
    void fahrzeugGewechselt(int datensatznummer) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Hauptmenue.cpp: the menu bar, the toolbar and the windows they open.
    void menueAufbauen();
    void sortiermenueAufbauen();
    void fahrerfensterOeffnen();
    void datenimportZeigen();
    void fuhrparkkostenZeigen();
    void werkzeugleisteAufbauen();
    QWidget* kopfzeileAufbauen();
    QWidget* fahrzeuglisteAufbauen();
    QWidget* seitenAufbauen();
    QWidget* fusszeileAufbauen();
    void seiteGewechselt(QWidget* seite);
    void listenspaltenEinrichten();
    void splitterAnfangsposition();
    void tabellenbreite();
    void aktivieren();
    void programmEnde();
    void handbuch();
    void terminePruefen();
    // Vehicles with due dates; nothing after a database error was shown.
    std::optional<int> faelligeFahrzeuge();
    void loeschenAbfangen();
    void bearbeitenMenueOeffnen();
    void zwischenablage(int aktion);
    // The vehicle sheet of the current vehicle to the printer or preview.
    void stammdatenblattDrucken(int ziel);

    Fensterdienste dienste_;
    TDataModuleFuhrpark& dm_;
    Dialogdienst& dialoge_;

    bool nurLesen_ = false;
    bool terminpruefungScharf_ = false;
    bool ersteAktivierung_ = true;
    int splitterPosition_ = 200;

    QTabWidget* seiten_ = nullptr;
    StammdatenSeite* stammdaten_ = nullptr;
    DBGrid* liste_ = nullptr;
    QWidget* listenpanel_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* meldungen_ = nullptr;
    QLabel* filter_ = nullptr;
    QLabel* bearbeitungsmodus_ = nullptr;
    QMenu* sortiermenue_ = nullptr;
    QAction* filterAus_ = nullptr;
    QToolButton* schreibschutz_ = nullptr;
    TFuhrparkKostenFormular* fuhrparkkosten_ = nullptr;
    VarKostenSeite* varKosten_ = nullptr;
    TExportFormular* export_ = nullptr;
    TSuchFormular* suchfenster_ = nullptr;
    // The search and filter window, made once, and shown modally on the
    // page "Stammdaten".
    TSuchFormular* suchfenster();
    void suchfensterZeigen();
    // The export window, made once; with the fleet cost window's preset.
    void exportZeigen(bool fuhrparkauswertung);
    TFahrerFormular* fahrerfenster_ = nullptr;
    TDatenImportFormular* datenimport_ = nullptr;
    TTerminverwaltungsFormular* terminverwaltung_ = nullptr;
    TFaelligFormular* faellig_ = nullptr;
    bool faelligBeimStart_ = false;
    TDispoFFFormularNeu* freieFahrzeuge_ = nullptr;
    DispositionSeite* dispoSeite_ = nullptr;
    TDispositionsFormular* dispositionsfenster_ = nullptr;
    TEinstellungenFormular* einstellungen_ = nullptr;
};
