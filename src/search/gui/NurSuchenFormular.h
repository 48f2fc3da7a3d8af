#pragma once

// The quick search "Suchen": a small modal dialog that looks for a term in
// one list shown in a grid, in one column or in all visible columns, and
// leaves the grid on the hit; the button then finds the next hit. The
// dialog lives as long as the program and keeps its term, column, option
// and whether the next search starts anew; its history is stored under
// "Nursuchen".

#include "ui/Fensterdienste.h"

#include <QDialog>
#include <QPointer>

class Dataset;
class DBGrid;
class QCheckBox;
class QComboBox;
class QToolButton;

class TNurSuchenFormular : public QDialog {
    Q_OBJECT
public:
    // Loads the history "Nursuchen" (errors leave it empty).
    explicit TNurSuchenFormular(const Fensterdienste& dienste, QWidget* parent = nullptr);
    // Stores the history (errors are ignored).
    ~TNurSuchenFormular() override;

    // The list to search; it stays until an opener sets another one.
    void setZiel(Dataset* ds, DBGrid* grid);
    Dataset* zielDataset() const { return ds_; }
    DBGrid* zielGrid() const { return grid_; }

    // Centres the dialog on oeffner and shows it modally.
    int zeigen(QWidget* oeffner);

    // "S&uchen" / "&Weitersuchen".
    void suchen();
    // "&Schliessen": the next search starts at the first row.
    void schliessen();
    // True when the next search starts at the first row.
    bool neueSuche() const { return neueSuche_; }
    // The history as the term box holds it, newest first.
    QStringList suchbegriffe() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void spaltenlisteFuellen();
    void begriffGeaendert(const QString& text);
    void begriffVoranstellen(const QString& begriff);

    Fensterdienste dienste_;
    QPointer<Dataset> ds_;
    QPointer<DBGrid> grid_;
    bool neueSuche_ = true;
    bool intern_ = false;
    QComboBox* spalten_ = nullptr;
    QCheckBox* teilstring_ = nullptr;
    QComboBox* begriff_ = nullptr;
    QToolButton* suchenKnopf_ = nullptr;
};
