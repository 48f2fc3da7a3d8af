#pragma once

// Columns of a grid that stay in view when the grid scrolls sideways: a
// second view over the same model and selection lies over the grid's left
// edge and shows only those columns, in the grid's widths, scrolling up and
// down with it. Which columns: the named fields that stand at the left of
// the grid, one after the other from the first; a field the user dragged
// elsewhere scrolls like any other.

#include <QStringList>
#include <QTableView>

class DBGrid;

class FixierteSpalten : public QTableView {
    Q_OBJECT
public:
    FixierteSpalten(DBGrid* grid, const QStringList& felder);

    // The fields frozen now, from the left.
    QStringList fixierteFelder() const;
    // Width of the frozen part of the grid in pixels (0: none).
    int fixierteBreite() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void abgleichen();
    void abgleichenPlanen();
    void lageSetzen();
    // A cell the keyboard moved to must not end under the frozen part.
    void aktuelleZelleFreilegen(const QModelIndex& aktuell);

    DBGrid* grid_;
    QStringList felder_;
    QList<int> fixiert_; // logical columns of the model
    bool geplant_ = false;
};
