#pragma once

// The search and filter window of the vehicle list. "Suchen" moves the list
// to the next vehicle whose column (or any visible column) holds the term;
// "Filtern" replaces the list's statement by one that keeps only the
// vehicles meeting up to three conditions, and leaves that filter for the
// other windows (bookings, fleet costs, export). Filters are saved to and
// read from "*.tff" files; the search terms are remembered under "Main".

#include "search/Filter.h"
#include "ui/Fensterdienste.h"

#include <QDialog>

#include <array>

class DBGrid;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;

class TSuchFormular : public QDialog {
    Q_OBJECT
public:
    TSuchFormular(const Fensterdienste& dienste, DBGrid* fahrzeugliste, QWidget* parent = nullptr);
    ~TSuchFormular() override;

    enum class Modus { Suchen = 0, Filtern = 1 };
    void setModus(Modus m);
    Modus modus() const;

    // The quick filters of the main window: term and column of line 1.
    void CmbBoxFilterbegriff1Einstellen(const QString& begriff);
    bool CmbBoxFilterfeld1Einstellen(const QString& spaltenname);

    // The start button in the current mode.
    void starten();
    // "&Abbrechen": empties the term, closes, drops an applied filter.
    void abbrechen();

    bool FilterSpeichern(const QString& datei);
    bool FilterLaden(const QString& datei);
    // The window's filter lines as they stand.
    Filterdaten filterdaten() const;
    QStringList suchbegriffe() const;

signals:
    // A filter was applied to the vehicle list; the main window shows it.
    void filterAngewendet();
    // The vehicle list is to be reset (the main window's "&Alle").
    void listeZuruecksetzen();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* leisteAufbauen();
    QWidget* modusAufbauen();
    QWidget* suchpanelAufbauen();
    QWidget* filterpanelAufbauen();
    void signaleVerbinden();
    void spaltenlistenFuellen();
    void freigabenSetzen();
    void begriff1Geaendert();
    void suchbegriffGeaendert();
    void suchen();
    void filtern();
    std::vector<Filterspalte> erlaubteSpalten() const;
    void begriffVoranstellen(const QString& begriff);
    void startKnopfText(bool weiter);

    const Fensterdienste& dienste_;
    DBGrid* grid_;
    bool neueSuche_ = true;
    bool intern_ = false;

    QButtonGroup* modus_ = nullptr;
    QWidget* panSuchen_ = nullptr;
    QWidget* panFilter_ = nullptr;
    QComboBox* suchbegriff_ = nullptr;
    QComboBox* suchspalte_ = nullptr;
    std::array<QComboBox*, 3> felder_{};
    std::array<QComboBox*, 3> operatoren_{};
    std::array<QLineEdit*, 3> begriffe_{};
    std::array<QComboBox*, 2> verknuepfungen_{};
    QCheckBox* zeile2_ = nullptr;
    QCheckBox* zeile3_ = nullptr;
    QCheckBox* nicht_ = nullptr;
    QCheckBox* teilstring_ = nullptr;
    QToolButton* start_ = nullptr;
    QToolButton* speichern_ = nullptr;
};
