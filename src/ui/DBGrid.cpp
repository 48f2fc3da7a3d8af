// The grid: the rows of a dataset in a table, cells edited in place.

#include "ui/DBWidgets.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "data/DatasetModell.h"
#include "ui/DBWidgetHilfen.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>

using dbwidgets::fehlerAnzeigen;

namespace {

// Paints the current row and edits cells as text in the program's formats.
class GridDelegat : public QStyledItemDelegate {
public:
    explicit GridDelegat(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // The base call comes first because it fills the whole option, background included, and would
    // undo the colour. The cell with the focus is left out and keeps its normal look; an invalid
    // colour switches the tint off.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor farbe = grid_->aktuelleZeileFarbe();
        const Dataset* ds = grid_->dataset();
        if (farbe.isValid() && ds && index.row() == ds->aktuelleZeile() &&
            index != grid_->currentIndex())
            option->backgroundBrush = farbe;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        if (const Feld* f = grid_->modell()->feldInSpalte(index.column())) {
            // Only text fields with a known size limit the typing; the others keep the line edit's
            // own default.
            if (f->typ == fb::ColumnType::Text && f->groesse > 0)
                e->setMaxLength(f->groesse);
            if (f->ausgerichtetRechts)
                e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return e;
    }

    // Takes the value from the dataset and formats it with anzeigetext, so editing starts from the
    // program's display format rather than from the model's edit role.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* e = static_cast<QLineEdit*>(editor);
        const Feld* f = grid_->modell()->feldInSpalte(index.column());
        const Dataset* ds = grid_->dataset();
        if (f && ds)
            e->setText(
                DatasetModell::anzeigetext(*f, ds->wertIn(index.row(), ds->feldIndex(f->name))));
    }

    // An emptied cell is passed on as an invalid QVariant, not as an empty string. Exceptions end
    // here because Qt's event handling, which calls this, does not support them passing through.
    // Abbruch stays silent, a database error is shown.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QString t = static_cast<QLineEdit*>(editor)->text();
        try {
            model->setData(index, t.isEmpty() ? QVariant() : QVariant(t));
        } catch (const Abbruch&) {
        } catch (const fb::Error& e) {
            fehlerAnzeigen(grid_->dialogdienst(), Datenbankfehlertext(e));
        }
    }

private:
    DBGrid* grid_;
};

} // namespace

// Switches only the ways a user can open an editor; code can still write through the model.
void DBGrid::setBearbeitbar(bool bearbeitbar) {
    setEditTriggers(bearbeitbar
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

DBGrid::DBGrid(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new GridDelegat(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setBearbeitbar(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* kopf = horizontalHeader();
    kopf->setSectionsMovable(true);
    kopf->setSectionsClickable(true);
    kopf->setHighlightSections(false);
    kopf->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    kopf->setSectionResizeMode(QHeaderView::Interactive);
    kopf->setStretchLastSection(false);
    // Presses on the titles go to the header's viewport and never reach the grid's
    // mousePressEvent, so eventFilter has to catch them there.
    kopf->viewport()->installEventFilter(this);
    connect(kopf, &QHeaderView::sectionClicked, this, [this](int spalte) {
        const QString name = feldInSpalte(spalte);
        if (name.isEmpty())
            return;
        emit titelGeklickt(name);
        horizontalHeader()->viewport()->update(); // the title may carry a new marker
    });
    // Widths dragged by the user are kept under the field name, so they outlast a reset or a new
    // column order. spaltenAufbau_ keeps out the resizing done by the grid itself.
    connect(kopf, &QHeaderView::sectionResized, this, [this](int spalte, int, int breite) {
        if (spaltenAufbau_)
            return;
        const QString name = feldInSpalte(spalte);
        if (!name.isEmpty())
            breiten_[name] = breite;
    });
    // A column dragged elsewhere moves its field in the dataset's field order,
    // which the stored layouts record. Done after the header has finished.
    connect(kopf, &QHeaderView::sectionMoved, this, [this] {
        // One pending call is enough for several moves, since spaltenUmordnen reads the final
        // order. Its own moveSection calls also arrive here and are stopped by spaltenAufbau_.
        if (spaltenAufbau_ || umordnenGeplant_)
            return;
        umordnenGeplant_ = true;
        QTimer::singleShot(0, this, [this] { spaltenUmordnen(); });
    });

    QHeaderView* zeilen = verticalHeader();
    // With a font 15 pixels high, rows are 21 high and the row header is 17 wide; with 12 pixels
    // the header stays at its lower bound of 16.
    const int hoehe = fontMetrics().height() + 6;
    zeilen->setSectionResizeMode(QHeaderView::Fixed);
    zeilen->setMinimumSectionSize(hoehe);
    zeilen->setDefaultSectionSize(hoehe);
    zeilen->setDefaultAlignment(Qt::AlignCenter);
    zeilen->setFixedWidth(qMax(16, fontMetrics().height() + 2));
}

// May be called again with another dataset, or with null to leave the grid empty. The old
// connections go first, so the former dataset can no longer move this grid.
void DBGrid::binden(Dataset* ds) {
    for (const auto& v : verbindungen_)
        disconnect(v);
    verbindungen_.clear();
    QItemSelectionModel* altesAuswahlmodell = selectionModel();
    DatasetModell* altesModell = modell_;
    ds_ = ds;
    modell_ = ds ? new DatasetModell(ds, this) : nullptr;
    setModel(modell_);
    // setModel creates a new selection model but does not delete the old one, nor the old model.
    // Both are freed only now, when the view has let go of them.
    delete altesAuswahlmodell;
    delete altesModell;
    if (!ds)
        return;
    // Set before the reset so that header changes during it are not recorded as the user's widths;
    // spaltenbreitenSetzen clears it again. Because these connections follow setModel, the view's
    // own reset slots run first.
    verbindungen_ << connect(modell_, &QAbstractItemModel::modelAboutToBeReset, this,
                             [this] { spaltenAufbau_ = true; });
    verbindungen_ << connect(modell_, &QAbstractItemModel::modelReset, this, [this] {
        spaltenbreitenSetzen();
        zeileFolgen();
    });
    verbindungen_ << connect(ds, &Dataset::aktuelleZeileGewechselt, this,
                             [this] { zeileFolgen(); });
    verbindungen_ << connect(ds, &Dataset::zustandGewechselt, this, [this] {
        viewport()->update();
        verticalHeader()->viewport()->update();
    });
    spaltenbreitenSetzen();
    zeileFolgen();
}

// A positive anzeigebreite wins over the type. A text field of size 50 is cut to 20 characters;
// with digits 7 pixels wide that gives 20 * 7 + 10 = 150, unless the caption plus 14 is wider. No
// result exceeds 400.
int DBGrid::standardbreite(const Feld& f) const {
    int zeichen = f.anzeigebreite;
    if (zeichen <= 0) {
        switch (f.typ) {
        case fb::ColumnType::Text:
            zeichen = qBound(4, f.groesse, 20); // wider columns are dragged wider

            break;
        case fb::ColumnType::Date:
            zeichen = 10;
            break;
        case fb::ColumnType::Time:
            zeichen = 8;
            break;
        case fb::ColumnType::Timestamp:
            zeichen = 19;
            break;
        case fb::ColumnType::Int16:
        case fb::ColumnType::Int32:
            zeichen = 8;
            break;
        case fb::ColumnType::Int64:
        case fb::ColumnType::Double:
            zeichen = 12;
            break;
        default:
            zeichen = 30;
        }
    }
    const QFontMetrics fm = fontMetrics();
    int titel = 0;
    // Only the widest part between slashes counts, not the whole caption.
    for (const QString& z : QString(f.anzeigename).split(QLatin1Char('/')))
        titel = qMax(titel, fm.horizontalAdvance(z));
    return qMin(400, qMax(zeichen * fm.horizontalAdvance(QLatin1Char('0')) + 10, titel + 14));
}

void DBGrid::spaltenbreitenSetzen() {
    spaltenAufbau_ = true;
    if (modell_)
        for (int i = 0; i < modell_->columnCount(); ++i) {
            const Feld* f = modell_->feldInSpalte(i);
            // A remembered width, from dragging or setSpaltenbreite, goes before the computed one.
            setColumnWidth(i, breiten_.value(f->name, standardbreite(*f)));
        }
    spaltenAufbau_ = false;
}

// Reads the field names in their visual order, puts the header back to its unmoved state, then
// hands the new order to the dataset. The names must be read first, because the second step
// destroys that order.
void DBGrid::spaltenUmordnen() {
    umordnenGeplant_ = false;
    if (!ds_ || !modell_)
        return;
    QHeaderView* kopf = horizontalHeader();
    QStringList sichtbar;
    for (int v = 0; v < kopf->count(); ++v)
        sichtbar << feldInSpalte(kopf->logicalIndex(v));
    // The header keeps moved sections across a model reset; the columns
    // follow the field order instead.
    spaltenAufbau_ = true;
    // After step i the sections 0 to i are in place, and later moves touch only positions behind
    // them. Visual order 2,0,1 becomes 0,2,1 and then 0,1,2.
    for (int i = 0; i < kopf->count(); ++i)
        if (kopf->visualIndex(i) != i)
            kopf->moveSection(kopf->visualIndex(i), i);
    spaltenAufbau_ = false;
    QStringList alle = ds_->feldreihenfolge();
    int j = 0;
    // Fields without a column keep their position and only the shown ones are refilled in turn.
    // Order A,H,B,C with H hidden, dragged to C,A,B, becomes C,H,A,B.
    for (QString& n : alle)
        if (modell_->spalteVon(n) >= 0 && j < sichtbar.size())
            n = sichtbar[j++];
    ds_->setFeldreihenfolge(alle);
}

// Carries the dataset's row into the view; currentChanged does the reverse. intern_ marks the
// change as coming from here, so currentChanged does not send it back to the dataset.
void DBGrid::zeileFolgen() {
    if (!ds_ || !modell_ || !selectionModel())
        return;
    const int zeile = ds_->aktuelleZeile();
    intern_ = true;
    if (zeile < 0 || zeile >= modell_->rowCount() || modell_->columnCount() == 0) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        // Keeps the column while the row changes. After a reset there is no current index, so the
        // last column used steps in, clamped to what exists: column 5 of a grid now three columns
        // wide becomes 2.
        const int spalte =
            qBound(0, currentIndex().isValid() ? currentIndex().column() : letzteSpalte_,
                   modell_->columnCount() - 1);
        const QModelIndex i = modell_->index(zeile, spalte);
        if (i != currentIndex())
            selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        scrollTo(i);
    }
    intern_ = false;
    viewport()->update();
    verticalHeader()->viewport()->update();
}

void DBGrid::currentChanged(const QModelIndex& aktuell, const QModelIndex& vorher) {
    QTableView::currentChanged(aktuell, vorher);
    // Remembered for moves made by zeileFolgen too, hence before the intern_ test.
    if (aktuell.isValid())
        letzteSpalte_ = aktuell.column();
    viewport()->update();
    if (intern_ || !ds_ || !aktuell.isValid() || aktuell.row() == ds_->aktuelleZeile())
        return;
    try {
        ds_->geheZu(aktuell.row());
    } catch (const Abbruch&) {
        // The row being edited could not be saved; its rule said why.
    } catch (const fb::Error& e) {
        fehlerAnzeigen(dialoge_, Datenbankfehlertext(e));
    }
    // If the dataset stayed on its row, say 3 after a click on 7, the mark must return to 3. That
    // waits for the event loop, because the selection model is still in the middle of this change.
    if (ds_ && ds_->aktuelleZeile() != aktuell.row())
        QTimer::singleShot(0, this, [this] { zeileFolgen(); });
}

void DBGrid::mousePressEvent(QMouseEvent* e) {
    // The press is not passed on to the table, so a right click leaves the current cell and row as
    // they are.
    if (e->button() == Qt::RightButton) {
        emit rechtsklick();
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

bool DBGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == horizontalHeader()->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        emit rechtsklick();
        // Returning true keeps the press from the header; other buttons go on to sorting clicks
        // and dragging.
        return true;
    }
    return QTableView::eventFilter(o, e);
}

// Returns -1 when no model is bound or the field has no column.
int DBGrid::spaltenbreite(const QString& feldname) const {
    const int spalte = modell_ ? modell_->spalteVon(feldname) : -1;
    return spalte < 0 ? -1 : columnWidth(spalte);
}

void DBGrid::setSpaltenbreite(const QString& feldname, int breite) {
    const int spalte = modell_ ? modell_->spalteVon(feldname) : -1;
    if (spalte < 0) {
        breiten_[feldname] = breite; // for when the field is shown
        return;
    }
    // Stored under the name the model gives, the same key spaltenbreitenSetzen looks up.
    breiten_[modell_->feldInSpalte(spalte)->name] = breite;
    spaltenAufbau_ = true;
    setColumnWidth(spalte, breite);
    spaltenAufbau_ = false;
}

void DBGrid::setAktuelleZeileFarbe(const QColor& farbe) {
    aktuelleFarbe_ = farbe;
    viewport()->update();
}

QString DBGrid::spaltentitel(int spalte) const {
    return modell_ ? modell_->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString()
                   : QString();
}

// An empty name means there is no such column; the header's click and resize slots then do
// nothing.
QString DBGrid::feldInSpalte(int spalte) const {
    const Feld* f = modell_ ? modell_->feldInSpalte(spalte) : nullptr;
    return f ? f->name : QString();
}
