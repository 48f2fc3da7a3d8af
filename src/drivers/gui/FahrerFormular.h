#pragma once

// The driver window: the driver list, and pages for each driver's master
// data, ten dated driver due dates with remarks, memo, documents and
// history (each a class of its own), and the page of falling-due driver
// dates with its report. Shown modally from the main window; the datasets
// are the data module's and open while it is shown.

#include "data/Fensteranbindung.h"
#include "ui/Fensterdienste.h"

#include <QDate>
#include <QDialog>

#include <functional>

class DBGrid;
class DBNavigator;
class FahrerDokumenteSeite;
class FahrerFaelligeTermineSeite;
class FahrerHistorieSeite;
class FahrerMemoSeite;
class FahrerStammdatenSeite;
class FahrerTermineSeite;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;

class TFahrerFormular : public QDialog, public FahrerfensterAnbindung {
    Q_OBJECT
public:
    explicit TFahrerFormular(const Fensterdienste& dienste, QWidget* parent = nullptr);
    ~TFahrerFormular() override;

    // Read-only or editable driver data; editable is refused (message 451)
    // without the right to change driver data. False when refused or when
    // unsaved changes keep the current state.
    bool FahrerSchreibschutzSetzen(bool nurLesen);
    bool fahrerNurLesen() const { return nurLesen_; }
    // Sorts the driver list by "Name", "Gruppe", "Standort" or "Freifeld1",
    // keeping the current driver.
    void FahrerSortierungSetzen(const QString& feld);
    const QString& fahrerSortfeld() const { return sortfeld_; }
    // "&Termine prüfen": rebuilds the list of falling-due driver dates.
    void FahrerTermineAufbauen();
    // The limit date of the last successful check; invalid before one.
    QDate stichtag() const;

    // Opens a document file with the application the system has for it;
    // true when it started. Tests put in one that records the paths.
    std::function<bool(const QString&)> dokumentStarten;

    // FahrerfensterAnbindung
    void stammdatenSeiteZeigen() override;
    void nameFokussieren() override;
    void fahrerGewechselt(int datensatznummer) override;

signals:
    // The quick search over the driver list was asked for.
    void schnellsucheGewuenscht();
    // The selected driver document should move one place up or down.
    void dokumentVerschieben(bool nachOben);
    // "Termin-/Feldbezeichnungen": the settings on the page of the driver
    // captions.
    void einstellungenGewuenscht(const QString& seite);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void reject() override;

private:
    QWidget* werkzeugleisteAufbauen();
    QWidget* listeAufbauen();

    // Documents and history may be added, changed, moved and deleted.
    bool detailsAenderbar() const;
    void beschriftungenLesen();
    void modusAnzeigen();
    void sortierungAnzeigen();
    void datensaetzeOeffnen();
    void fahrerLoeschen();
    void stammdatenDrucken(bool drucker);
    void tabellenbreite();
    void memoAnzeigeAktualisieren();
    void seiteGewechselt();

    Fensterdienste dienste_;
    TDataModuleFuhrpark& dm_;

    QString sortfeld_ = QStringLiteral("Name");
    bool nurLesen_ = false;
    bool rechteGeprueft_ = false;
    bool termineGeprueft_ = false;
    int splitterPosition_ = 357;

    QTabWidget* seiten_ = nullptr;       // PageCtrlFahrer
    QTabWidget* innereSeiten_ = nullptr; // PageCtrlFahrerStammdaten
    QWidget* stammdatenSeite_ = nullptr;
    QSplitter* splitter_ = nullptr;
    DBGrid* liste_ = nullptr;
    DBNavigator* navigator_ = nullptr;
    QToolButton* schreibschutz_ = nullptr;
    QMenu* sortiermenue_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* memoLed_ = nullptr;
    QLabel* bearbeitungsmodus_ = nullptr;
    FahrerStammdatenSeite* stammdaten_ = nullptr;
    FahrerTermineSeite* termine_ = nullptr;
    FahrerMemoSeite* memo_ = nullptr;
    FahrerDokumenteSeite* dokumente_ = nullptr;
    FahrerHistorieSeite* historie_ = nullptr;
    FahrerFaelligeTermineSeite* faellig_ = nullptr;
};
