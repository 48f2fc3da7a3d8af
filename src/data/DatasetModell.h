#pragma once

// An item model over a Dataset for grids: the visible fields in their
// display order as columns, the rows read so far as rows; more rows are
// fetched as the view scrolls.

#include "data/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

// The title a grid's header shows for a column title: "/" starts a new
// line ("DATUM/FAELLIG" in two lines). The title itself keeps its "/"
// (sort markers, stored layouts and searches work on it). Every grid of the
// program shows its titles through this.
QString Gridtitel(const QString& titel);

class DatasetModell : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModell(Dataset* ds, QObject* parent = nullptr);

    Dataset* dataset() const { return ds_; }
    // Field shown in a column, and the column of a field (-1 when hidden).
    const Feld* feldInSpalte(int spalte) const;
    int spalteVon(const QString& feldname) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // A value as the grid shows it (display format of the field).
    static QString anzeigetext(const Feld& f, const fb::Value& v);

private:
    void spaltenNeu();

    QPointer<Dataset> ds_;
    std::vector<int> spalten_; // field indexes of the visible columns
    bool beschaeftigt_ = false;
};
