#pragma once

// The base of the driver window's list pages (documents, history): a bar
// of buttons over the list of the current driver's rows. Without the right
// to change driver data the changing buttons stay disabled; the buttons
// that need a row follow the list, whoever moves it.

#include "ui/Fensterseite.h"

#include <QList>

class DBGrid;
class Dataset;
class QHBoxLayout;
class QToolButton;

class FahrerDetailseite : public Fensterseite {
    Q_OBJECT
public:
    FahrerDetailseite(const Fensterdienste& dienste, const QString& objektname, Dataset& liste,
                      const QString& gridname, QWidget* parent = nullptr);

    // The lists have been opened: the buttons follow the right and the rows.
    void knoepfeSetzen();

protected:
    // Documents and history may be added, changed, moved and deleted.
    bool darfAendern() const;
    // The list holds rows; false (and logged) when it cannot be read.
    bool hatZeilen() const;
    // A row of the list is being created or changed.
    bool wirdBearbeitet() const;
    // A button of the bar. aendernd: needs the right to change; zeile:
    // needs a row.
    QToolButton* knopf(const QString& name, const QString& text, const QString& hinweis,
                       bool aendernd, bool zeile);
    // Closes the bar: the buttons added so far stay at its left.
    void leisteAbschliessen();
    void zeilenknoepfeSetzen();

    Dataset& liste_;
    DBGrid* grid_ = nullptr;

private:
    struct Knopf {
        QToolButton* knopf;
        bool aendernd, zeile;
    };
    QHBoxLayout* leiste_ = nullptr;
    QList<Knopf> knoepfe_;
};
