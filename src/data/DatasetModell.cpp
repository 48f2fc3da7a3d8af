/*
 * Presents a Dataset as a Qt table model, holding no row data of its own. The dataset's paired
 * signals drive the begin and end calls of the model, so rows appear, vanish or reset in step with
 * the dataset's list. Visible columns are mapped through spalten_ to indexes in the dataset's
 * fields, and that map is rebuilt on each reload. Reads go to the dataset's rows and are formatted
 * by field type, while edits go back through its edit state. The flag beschaeftigt_ is set from
 * the announcement to the end of a change and blocks fetching meanwhile.
 */
#include "data/DatasetModell.h"

#include "base/Format.h"

DatasetModell::DatasetModell(Dataset* ds, QObject* parent) : QAbstractTableModel(parent), ds_(ds) {
    spaltenNeu();
    // Views answer a change by asking for more rows; that must wait until
    // the change is complete.
    auto fertig = [this](auto ende) {
        // Set again although the announcement already did, so the flag holds during ende(), when
        // views react and call canFetchMore.
        beschaeftigt_ = true;
        ende();
        beschaeftigt_ = false;
    };
    connect(ds, &Dataset::wirdNeuGeladen, this, [this] {
        beschaeftigt_ = true;
        beginResetModel();
    });
    connect(ds, &Dataset::neuGeladen, this, [this, fertig] {
        // The column map must be new before endResetModel, since views ask for the column count
        // and headers as soon as the reset ends.
        spaltenNeu();
        fertig([this] { endResetModel(); });
    });
    connect(ds, &Dataset::zeilenWerdenAngefuegt, this, [this](int a, int b) {
        beschaeftigt_ = true;
        beginInsertRows({}, a, b);
    });
    connect(ds, &Dataset::zeilenAngefuegt, this,
            [this, fertig] { fertig([this] { endInsertRows(); }); });
    connect(ds, &Dataset::zeileWirdEingefuegt, this, [this](int z) {
        beschaeftigt_ = true;
        beginInsertRows({}, z, z);
    });
    connect(ds, &Dataset::zeileEingefuegt, this,
            [this, fertig] { fertig([this] { endInsertRows(); }); });
    connect(ds, &Dataset::zeileWirdEntfernt, this, [this](int z) {
        beschaeftigt_ = true;
        beginRemoveRows({}, z, z);
    });
    connect(ds, &Dataset::zeileEntfernt, this,
            [this, fertig] { fertig([this] { endRemoveRows(); }); });
    connect(ds, &Dataset::zeileGeaendert, this, [this](int z) {
        // The range check keeps index() from being asked for a row or last column that does not
        // exist, such as column -1 when no field is visible.
        if (z >= 0 && z < rowCount() && columnCount() > 0)
            emit dataChanged(index(z, 0), index(z, columnCount() - 1));
    });
}

// Maps view columns to field indexes, in display order and without hidden fields. Fields A, B, C
// shown in order C, A, B with A hidden give 2, 1.
void DatasetModell::spaltenNeu() {
    spalten_.clear();
    if (!ds_)
        return;
    for (const QString& n : ds_->feldreihenfolge()) {
        const int i = ds_->feldIndex(n);
        if (i >= 0 && ds_->felder()[static_cast<size_t>(i)].sichtbar)
            spalten_.push_back(i);
    }
}

// Returns null for a column outside the map, which also covers the -1 of an invalid index. The
// pointer leads into the dataset's field list and must not be kept across a reload.
const Feld* DatasetModell::feldInSpalte(int spalte) const {
    if (!ds_ || spalte < 0 || spalte >= static_cast<int>(spalten_.size()))
        return nullptr;
    return &ds_->felder()[static_cast<size_t>(spalten_[static_cast<size_t>(spalte)])];
}

// Gives the view column of a field, ignoring case, or -1 when the field is unknown or hidden.
int DatasetModell::spalteVon(const QString& feldname) const {
    for (size_t i = 0; i < spalten_.size(); ++i)
        if (ds_->felder()[static_cast<size_t>(spalten_[i])].name.compare(feldname,
                                                                         Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int DatasetModell::rowCount(const QModelIndex& parent) const {
    // Counts only rows fetched so far; the view gets further ones through fetchMore. A valid
    // parent has no children, as the table is flat.
    return parent.isValid() || !ds_ ? 0 : ds_->geholteZeilen();
}

int DatasetModell::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(spalten_.size());
}

QString DatasetModell::anzeigetext(const Feld& f, const fb::Value& v) {
    if (v.isNull())
        return {};
    switch (f.typ) {
    case fb::ColumnType::Date:
        // "mm.yyyy": a month, as the older fixed costs show their validity.
        if (f.anzeigeformat == QLatin1String("mm.yyyy"))
            return v.toDate().toString(QStringLiteral("MM.yyyy"));
        return KurzesDatum(v.toDate());
    case fb::ColumnType::Time:
        return v.toTime().toString(f.anzeigeformat == QLatin1String("hh:mm")
                                       ? QStringLiteral("HH:mm")
                                       : QStringLiteral("HH:mm:ss"));
    case fb::ColumnType::Timestamp:
        return KurzesDatum(v.toDate()) + QLatin1Char(' ') +
               v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case fb::ColumnType::Double: {
        // "######0.00": as many decimals as the format has after its point.
        const int punkt = f.anzeigeformat.indexOf(QLatin1Char('.'));
        // Without a decimal point in the format, up to 15 significant digits are shown with a
        // decimal comma, so 1234.5 becomes 1234,5.
        if (punkt < 0)
            return QString::number(v.toDouble(), 'g', 15)
                .replace(QLatin1Char('.'), QLatin1Char(','));
        // For "######0.00" the size is 10 and the point is at 7, which leaves 10 - 7 - 1 = 2
        // decimals.
        return ZahlAlsText(v.toDouble(), static_cast<int>(f.anzeigeformat.size() - punkt - 1),
                           false);
    }
    default:
        return v.toString();
    }
}

QVariant DatasetModell::data(const QModelIndex& index, int role) const {
    const Feld* f = feldInSpalte(index.column());
    if (!f || !index.isValid())
        return {};
    const int feldIdx = spalten_[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole: {
        QString t = anzeigetext(*f, ds_->wertIn(index.row(), feldIdx));
        // A memo is cut to 200 characters and put on one line so that it fits a grid cell.
        if (f->istMemo())
            t = t.left(200).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return t;
    }
    case Qt::EditRole:
        // Editors get the value itself, not the formatted or shortened display text.
        return ds_->wertIn(index.row(), feldIdx).toVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (f->ausgerichtetRechts ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QString Gridtitel(const QString& titel) {
    // A slash in a title marks a line break in the header: "Datum/Zeit" takes two lines.
    return QString(titel).replace(QLatin1Char('/'), QLatin1Char('\n'));
}

QVariant DatasetModell::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Vertical) {
        // The vertical header marks the dataset's current row and leaves the other rows blank.
        if (role == Qt::DisplayRole && ds_ && section == ds_->aktuelleZeile())
            return QStringLiteral("▶");
        return {};
    }
    const Feld* f = feldInSpalte(section);
    if (!f)
        return {};
    if (role == Qt::DisplayRole)
        return Gridtitel(f->anzeigename);
    // Gives the field's real name, which stays the same when the title changes.
    if (role == Qt::UserRole)
        return f->name;
    return {};
}

Qt::ItemFlags DatasetModell::flags(const QModelIndex& index) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const Feld* f = feldInSpalte(index.column());
    // A cell can be edited only if the dataset is writable and has a base table to write to. Memos
    // are excluded because their display text is shortened and flattened.
    if (f && ds_ && !ds_->nurLesen() && !ds_->basistabelle().isEmpty() && !f->istMemo())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModell::setData(const QModelIndex& index, const QVariant& value, int role) {
    const Feld* f = feldInSpalte(index.column());
    if (!f || role != Qt::EditRole || !ds_)
        return false;
    // The dataset edits only its current row, so it has to move to the edited cell's row first.
    if (index.row() != ds_->aktuelleZeile())
        ds_->geheZu(index.row());
    // False here means a rule refused the edit, and the value is dropped.
    if (!ds_->bearbeiten())
        return false;
    // Changes the row in edit state only; nothing is posted from here.
    ds_->setWert(f->name, fb::Value::fromVariant(value));
    return true;
}

bool DatasetModell::canFetchMore(const QModelIndex& parent) const {
    // While a change is being announced or completed the answer is no, because a fetch would start
    // a second insert inside the unfinished one.
    return !beschaeftigt_ && !parent.isValid() && ds_ && ds_->istOffen() && !ds_->allesGeholt();
}

void DatasetModell::fetchMore(const QModelIndex& parent) {
    // The new rows reach the model through the signals holeWeitere emits, so nothing is inserted
    // here.
    if (canFetchMore(parent))
        ds_->holeWeitere();
}
