/*
 * Keeps a second table view, a child of the grid, in step with the grid it covers. Signals from
 * the grid's header lead to abgleichen, directly or through the deferring abgleichenPlanen, which
 * the model's structural signals use as well. abgleichen takes over the grid's model, selection
 * and delegate, works out fixiert_ anew and ends in lageSetzen, which sets position, size and
 * visibility. Gestures made on the overlay travel the other way: sorting, widths, double clicks,
 * right clicks and focus are handed to the grid.
 */
#include "ui/FixierteSpalten.h"

#include "ui/DBWidgets.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

FixierteSpalten::FixierteSpalten(DBGrid* grid, const QStringList& felder)
    : QTableView(grid), grid_(grid), felder_(felder) {
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scroll bar values are exchanged unchanged between the two views, so both must count in the
    // same unit, rows or pixels.
    setVerticalScrollMode(grid->verticalScrollMode());
    setSelectionMode(grid->selectionMode());
    setSelectionBehavior(grid->selectionBehavior());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(grid->wordWrap());
    setTextElideMode(grid->textElideMode());
    verticalHeader()->hide();
    // Rows take the grid's default height and cannot be resized here, because the two views must
    // line up row by row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(grid->verticalHeader()->minimumSectionSize());
    verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    QHeaderView* kopf = horizontalHeader();
    kopf->setSectionsMovable(false);
    kopf->setSectionsClickable(true);
    kopf->setHighlightSections(false);
    kopf->setDefaultAlignment(grid->horizontalHeader()->defaultAlignment());
    kopf->setSectionResizeMode(QHeaderView::Interactive);
    kopf->setStretchLastSection(false);
    kopf->setFont(grid->horizontalHeader()->font());
    // Mouse presses on a header arrive at its viewport, so the filter sits there; the one on the
    // grid is for its resize events.
    kopf->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    // The grid's viewport and this view are siblings; the viewport has to lie below or it would
    // cover the frozen columns.
    grid->viewport()->stackUnder(this);

    // Sorting, widths and the other gestures act on the grid itself.
    connect(kopf, &QHeaderView::sectionClicked, this,
            [this](int spalte) { emit grid_->horizontalHeader()->sectionClicked(spalte); });
    // Hiding a section also reports a resize, to width 0; the test on fixiert_ keeps that from
    // reaching the grid's column. The width comparison ends the round trip, since the grid's own
    // sectionResized comes back through abgleichen.
    connect(kopf, &QHeaderView::sectionResized, this, [this](int spalte, int, int breite) {
        if (fixiert_.contains(spalte) && grid_->columnWidth(spalte) != breite)
            grid_->setColumnWidth(spalte, breite);
    });
    connect(this, &QAbstractItemView::doubleClicked, grid_,
            [this](const QModelIndex& i) { emit grid_->doubleClicked(i); });

    QHeaderView* gridkopf = grid->horizontalHeader();
    connect(gridkopf, &QHeaderView::sectionResized, this, &FixierteSpalten::abgleichen);
    connect(gridkopf, &QHeaderView::sectionMoved, this, &FixierteSpalten::abgleichenPlanen);
    connect(gridkopf, &QHeaderView::geometriesChanged, this, &FixierteSpalten::lageSetzen);
    // Connected both ways without an endless loop, because a scroll bar emits valueChanged only
    // when its value really changes.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, grid->verticalScrollBar(),
            &QScrollBar::setValue);
    abgleichen();
}

QStringList FixierteSpalten::fixierteFelder() const {
    QStringList l;
    for (int spalte : fixiert_)
        l << grid_->feldInSpalte(spalte);
    return l;
}

int FixierteSpalten::fixierteBreite() const {
    int breite = 0;
    for (int spalte : fixiert_)
        breite += grid_->columnWidth(spalte);
    return breite;
}

// Several signals in a row lead to one run from the event loop. geplant_ is cleared before
// abgleichen so that a change arising during the run can plan another.
void FixierteSpalten::abgleichenPlanen() {
    if (geplant_)
        return;
    geplant_ = true;
    QTimer::singleShot(0, this, [this] {
        geplant_ = false;
        abgleichen();
    });
}

void FixierteSpalten::abgleichen() {
    QAbstractItemModel* m = grid_->model();
    // abgleichen runs at every column resize, so the model's signals are connected only when the
    // model is a different one; otherwise the connections would pile up.
    if (model() != m) {
        if (model())
            disconnect(model(), nullptr, this, nullptr);
        setModel(m);
        if (m) {
            connect(m, &QAbstractItemModel::modelReset, this, &FixierteSpalten::abgleichenPlanen);
            connect(m, &QAbstractItemModel::layoutChanged, this,
                    &FixierteSpalten::abgleichenPlanen);
            connect(m, &QAbstractItemModel::columnsInserted, this,
                    &FixierteSpalten::abgleichenPlanen);
            connect(m, &QAbstractItemModel::columnsRemoved, this,
                    &FixierteSpalten::abgleichenPlanen);
        }
    }
    // Must follow setModel, which gives the view a fresh selection model of its own, and a shared
    // one has to belong to the same model. setSelectionModel does not delete the one it replaces,
    // hence the deleteLater.
    if (selectionModel() != grid_->selectionModel() && grid_->selectionModel()) {
        QItemSelectionModel* eigenes = selectionModel();
        setSelectionModel(grid_->selectionModel());
        if (eigenes && eigenes != grid_->selectionModel())
            eigenes->deleteLater();
        connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &FixierteSpalten::aktuelleZelleFreilegen, Qt::UniqueConnection);
    }
    if (itemDelegate() != grid_->itemDelegate())
        setItemDelegate(grid_->itemDelegate());

    // The named fields at the grid's left edge, in the grid's order.
    fixiert_.clear();
    // Goes through the columns as they stand on screen, skips hidden ones and stops at the first
    // that is not named. With felder_ A and C and the grid showing A, B, C, only A is frozen; once
    // the user drags C before B, both are.
    QHeaderView* gridkopf = grid_->horizontalHeader();
    for (int v = 0; m && v < gridkopf->count(); ++v) {
        const int spalte = gridkopf->logicalIndex(v);
        if (gridkopf->isSectionHidden(spalte))
            continue;
        if (!felder_.contains(grid_->feldInSpalte(spalte), Qt::CaseInsensitive))
            break;
        fixiert_ << spalte;
    }
    const int spalten = m ? m->columnCount() : 0;
    for (int spalte = 0; spalte < spalten; ++spalte) {
        setColumnHidden(spalte, !fixiert_.contains(spalte));
        if (fixiert_.contains(spalte) && columnWidth(spalte) != grid_->columnWidth(spalte))
            setColumnWidth(spalte, grid_->columnWidth(spalte));
    }
    // Brings the frozen sections to the front in the grid's order. Positions before i are already
    // settled: with fixiert_ 2, 0 and the header at 0, 1, 2, moving 2 to the front gives 2, 0, 1,
    // and column 0 then stands right.
    QHeaderView* kopf = horizontalHeader();
    for (int i = 0; i < fixiert_.size(); ++i)
        if (kopf->visualIndex(fixiert_[i]) != i)
            kopf->moveSection(kopf->visualIndex(fixiert_[i]), i);
    lageSetzen();
}

void FixierteSpalten::lageSetzen() {
    const int breite = std::min(fixierteBreite(), grid_->viewport()->width());
    // Starts right of the grid's row header but at the top of its column header, so this view's
    // own header covers the grid's.
    const int links = grid_->frameWidth() +
                      (grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0);
    setGeometry(links, grid_->frameWidth(), breite,
                grid_->viewport()->height() + grid_->horizontalHeader()->height());
    horizontalHeader()->setFixedHeight(grid_->horizontalHeader()->height());
    setVisible(!fixiert_.isEmpty() && breite > 0);
    verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
}

void FixierteSpalten::aktuelleZelleFreilegen(const QModelIndex& aktuell) {
    if (!aktuell.isValid() || fixiert_.isEmpty() || fixiert_.contains(aktuell.column()))
        return;
    // The cell's left edge is measured in the grid's viewport. With 150 pixels frozen and the cell
    // starting at 100, 50 are covered and the scroll bar goes back by 50; a cell further right
    // gives a negative number and nothing moves.
    const int verdeckt = fixierteBreite() - grid_->columnViewportPosition(aktuell.column());
    if (verdeckt > 0)
        grid_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value() - verdeckt);
}

bool FixierteSpalten::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_ && e->type() == QEvent::Resize)
        lageSetzen();
    // The press is consumed, so the header does not act on it as well.
    if (o == horizontalHeader()->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        emit grid_->rechtsklick();
        return true;
    }
    return QTableView::eventFilter(o, e);
}

// A right click skips the base class and so leaves the selection as it is; other buttons select
// through the selection model shared with the grid.
void FixierteSpalten::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        emit grid_->rechtsklick();
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
    // The keys go on moving in the grid.
    grid_->setFocus(Qt::MouseFocusReason);
}
