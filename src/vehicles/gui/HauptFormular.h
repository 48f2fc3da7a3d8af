#pragma once

// The main window: the vehicle list on the left, the pages of the current
// vehicle on the right, toolbar, menus and status line.

#include "data/Fensteranbindung.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

class TDataModuleFuhrpark;
class Dialogdienst;
class Feldpositionen;
class Terminverwaltung;
class Dataset;
class DBEdit;
class DBComboBox;
class DBMemo;
class DBGrid;
class DBNavigator;
class QAction;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;
class QFrame;

class THauptFormular : public QMainWindow, public HauptfensterAnbindung {
    Q_OBJECT
public:
    THauptFormular(TDataModuleFuhrpark& dm, Dialogdienst& dialoge, Feldpositionen& layouts,
                   Terminverwaltung& termine, QWidget* parent = nullptr);
    ~THauptFormular() override;

    // Reorders the vehicle list by a column; true.
    bool StammdatenSortierung(const QString& WelchesFeld);
    // "&Alle": back to the whole fleet ordered by plate.
    void FilterZuruecksetzen();
    // Edit mode: read-only or editable; false when refused or reopening failed.
    bool StammdatenSchreibschutzSetzen(bool nurLesen);
    bool StammdatenNurLesen() const { return nurLesen_; }
    // The rights of the workstation applied to pages, menus and buttons.
    void RechteAnwenden();
    // The start-up due-date check runs at the first activation while armed.
    void setTerminpruefungScharf(bool scharf) { terminpruefungScharf_ = scharf; }
    bool terminpruefungScharf() const { return terminpruefungScharf_; }
    // Opens the due-date window; set by the program once that window exists.
    std::function<void()> terminfensterZeigen;
    // The remembered width of the vehicle-list panel.
    int splitterPosition() const { return splitterPosition_; }

    // HauptfensterAnbindung
    void stammdatenSeiteZeigen() override;
    void kennzeichenFokussieren() override;
    void kennzeichenEditierbar(bool editierbar) override;
    std::optional<QString> boxText(const QString& box) override;
    void fahrzeugGewechselt(int datensatznummer) override;
    void infoHinweis(const QString& text) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void menueAufbauen();
    void werkzeugleisteAufbauen();
    QWidget* kopfzeileAufbauen();
    QWidget* fusszeileAufbauen();
    QWidget* seiteStammdaten();
    QWidget* seiteTermine();
    QWidget* seiteMemo();
    QWidget* seiteLeasing();
    void einstellungenAnwenden();
    void splitterAnfangsposition();
    void tabellenbreite();
    void aktivieren();
    void programmEnde();
    void handbuch();
    void terminePruefen();
    void loeschenAbfangen();
    bool seitenwechselErlaubt();
    void memoAnzeige();
    void memoLedSetzen(bool hatMemo);
    void bearbeitenMenueOeffnen();
    void zwischenablage(int aktion);
    void unterseiteSpeichern(int meldung);
    void kalenderDoppelklick();
    void nachschlagelisteFuellen(DBComboBox* box, const QString& tabelle, const QString& spalte);
    void fahrerlisteFuellen(DBComboBox* box);
    void antriebsartenFuellen();
    DBEdit* feld(QWidget* parent, const QString& objektname, const QString& spalte);

    TDataModuleFuhrpark& dm_;
    Dialogdienst& dialoge_;
    Feldpositionen& layouts_;
    Terminverwaltung& termine_;

    bool nurLesen_ = false;
    bool terminpruefungScharf_ = false;
    bool ersteAktivierung_ = true;
    int splitterPosition_ = 200;
    QPointer<QWidget> letztesTerminfeld_;

public:
    // Controls other windows and the tests reach by name.
    QTabWidget* PageCtrlMain = nullptr;
    QTabWidget* PageCtrlStammdaten = nullptr;
    QTabWidget* PageCtrlReifen = nullptr;
    QWidget* TabSheetMainStammdaten = nullptr;
    QWidget* TabSheetStammdaten = nullptr;
    QWidget* TabSheetStammdatenTermine = nullptr;
    QWidget* TabSheetMainAuswertung = nullptr;
    DBGrid* DBGridStammdaten = nullptr;
    DBNavigator* DBNavMain = nullptr;
    QSplitter* SplitterMain = nullptr;
    QWidget* PanStammdaten = nullptr;
    QLabel* PanStatus = nullptr;
    QLabel* PanMessages = nullptr;
    QLabel* PanFilter = nullptr;
    QLabel* PanGlobalEdit = nullptr;
    QFrame* PanFahrzeugMemoLED = nullptr;
    DBEdit* DBEditKennzeichen = nullptr;
    DBEdit* DBEditInfo = nullptr;
    DBEdit* DBEditLeasingende = nullptr;
    DBComboBox* DBCmbBoxGruppe = nullptr;
    DBComboBox* DBCmbBoxStandort = nullptr;
    DBComboBox* DBCmbBoxKostenstelle = nullptr;
    DBComboBox* DBCmbBoxFahrer = nullptr;
    DBComboBox* DBCmbBoxAntriebsart = nullptr;
    DBComboBox* DBCmbBoxLeasinggesellschaft = nullptr;
    DBMemo* DBMemoFahrzeug = nullptr;
    QCalendarWidget* MonthCalendarStammdatenTermine = nullptr;
    QComboBox* CmbBoxFahrzeugauswertungJahr = nullptr;
    QComboBox* CmbBoxFahrzeugauswertungMonat = nullptr;
    std::array<DBEdit*, 50> DBEditTermin{};
    std::array<QLabel*, 50> LblTermin{};
    QMenu* PopupMenuSortierung = nullptr;
    QAction* Suchfilterausschalten1 = nullptr;
    QToolButton* SpeedBtnSchreibschutz = nullptr;
};
