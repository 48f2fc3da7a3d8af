#pragma once

// The driver window: the driver list, each driver's master data, ten dated
// driver due dates with remarks, memo, documents and history, and the page
// of falling-due driver dates with its report. Shown modally from the main
// window; the datasets are the data module's and open while it is shown.

#include "data/Fensteranbindung.h"
#include "ui/Fensterdienste.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>

#include <array>
#include <functional>

class DBDateEdit;
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class FahrerDokumenteSeite;
class FahrerHistorieSeite;
class QCalendarWidget;
class QLabel;
class QLineEdit;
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
    QDate stichtag() const { return stichtag_; }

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
    QWidget* stammdatenAufbauen();
    QWidget* termineAufbauen();
    QWidget* memoAufbauen();
    QWidget* faelligeTermineAufbauen();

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
    void fahrerSpeichern(int meldungNichtsZuTun);
    void kalenderGeklickt(const QDate& datum);
    void seiteGewechselt();
    void faelligeTermineBeschriften();
    void terminFahrerZeigen();
    void terminlisteDrucken(bool drucker);

    Fensterdienste dienste_;
    TDataModuleFuhrpark& dm_;

    QString sortfeld_ = QStringLiteral("Name");
    bool nurLesen_ = false;
    bool rechteGeprueft_ = false;
    bool termineGeprueft_ = false;
    int splitterPosition_ = 357;
    QDate stichtag_;

    QTabWidget* seiten_ = nullptr;       // PageCtrlFahrer
    QTabWidget* innereSeiten_ = nullptr; // PageCtrlFahrerStammdaten
    QWidget* stammdatenSeite_ = nullptr;
    QWidget* faelligSeite_ = nullptr;
    QWidget* memoSeite_ = nullptr;
    QSplitter* splitter_ = nullptr;
    DBGrid* liste_ = nullptr;
    DBNavigator* navigator_ = nullptr;
    QToolButton* schreibschutz_ = nullptr;
    QMenu* sortiermenue_ = nullptr;
    DBEdit* name_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* memoLed_ = nullptr;
    QLabel* bearbeitungsmodus_ = nullptr;
    DBMemo* memo_ = nullptr;
    QCalendarWidget* kalender_ = nullptr;
    std::array<DBDateEdit*, 10> terminfelder_{};
    std::array<QLabel*, 10> terminnamen_{};
    QPointer<DBDateEdit> letztesTerminfeld_;
    QHash<QString, QLabel*> sortbeschriftungen_;
    FahrerDokumenteSeite* dokumente_ = nullptr;
    FahrerHistorieSeite* historie_ = nullptr;
    DBGrid* faellig_ = nullptr;
    QLabel* faelligUeberschrift_ = nullptr;
    QLineEdit* vorwarnzeit_ = nullptr;
};
