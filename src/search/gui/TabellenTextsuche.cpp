/*
 * Looks through the rows of a dataset for a term and puts dataset and grid on the first hit.
 * TabellenTextsuche picks the fields, reads the values without moving the list and fetches further
 * rows as needed; FeldwertPasst decides on each value. Row and column are moved together by geheZu
 * and GridspalteWaehlen, and a search without a hit puts both back.
 */
#include "search/gui/TabellenTextsuche.h"

#include "data/Dataset.h"
#include "data/DatasetModell.h"
#include "search/Suchbegriffe.h"
#include "ui/DBWidgets.h"

#include <QItemSelectionModel>

namespace {

int gewaehlteSpalte(const DBGrid& grid) {
    return grid.currentIndex().isValid() ? grid.currentIndex().column() : 0;
}

// Selects the cell in the dataset's current row, so geheZu has to come first. Without a model or
// with a position out of range the grid stays as it is.
void spalteSetzen(DBGrid& grid, int spalte) {
    DatasetModell* m = grid.modell();
    Dataset* ds = grid.dataset();
    if (!m || !ds || !grid.selectionModel() || ds->aktuelleZeile() < 0 ||
        ds->aktuelleZeile() >= m->rowCount() || spalte < 0 || spalte >= m->columnCount())
        return;
    const QModelIndex i = m->index(ds->aktuelleZeile(), spalte);
    grid.selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    grid.scrollTo(i);
}

} // namespace

bool GridspalteWaehlen(DBGrid& grid, const QString& feldname) {
    const DatasetModell* m = grid.modell();
    if (!m)
        return false;
    for (int spalte = 0; spalte < m->columnCount(); ++spalte)
        if (grid.feldInSpalte(spalte).compare(feldname, Qt::CaseInsensitive) == 0) {
            spalteSetzen(grid, spalte);
            return true;
        }
    return false;
}

bool TabellenTextsuche(Dataset& ds, DBGrid& grid, const QString& begriff, bool teilstring,
                       bool neueSuche, const QString& feldname) {
    if (!ds.istOffen())
        return false;
    const int vorherZeile = ds.aktuelleZeile();
    const int vorherSpalte = gewaehlteSpalte(grid);
    // Needed even though reading does not move the list: GridspalteWaehlen below may already have
    // changed the column before the first row is read.
    auto zurueck = [&] {
        if (vorherZeile >= 0 && ds.aktuelleZeile() != vorherZeile)
            ds.geheZu(vorherZeile);
        spalteSetzen(grid, vorherSpalte);
    };

    // The positions to examine, in the order of the field list.
    std::vector<std::pair<const Feld*, int>> felder; // field and its index in a row
    for (const QString& name : ds.feldreihenfolge()) {
        const Feld* f = ds.feld(name);
        if (!f || !f->sichtbar)
            continue;
        if (!feldname.isEmpty() && f->name.compare(feldname, Qt::CaseInsensitive) != 0)
            continue;
        felder.emplace_back(f, ds.feldIndex(f->name));
    }
    if (!feldname.isEmpty())
        GridspalteWaehlen(grid, feldname);

    try {
        // The rows are read in place; the list moves only to a hit.
        for (int zeile = neueSuche ? 0 : ds.aktuelleZeile() + 1;; ++zeile) {
            // With 50 rows fetched, reaching row 50 asks for more; the search ends when everything
            // is fetched or none arrive.
            if (zeile >= ds.geholteZeilen() && (ds.allesGeholt() || ds.holeWeitere() == 0))
                break;
            for (const auto& [f, index] : felder) {
                fb::Value wert;
                try {
                    wert = ds.wertIn(zeile, index);
                } catch (const fb::Error&) {
                    continue; // a value that cannot be read does not match
                }
                if (!FeldwertPasst(*f, wert, begriff, teilstring))
                    continue;
                ds.geheZu(zeile);
                grid.setFocus();
                GridspalteWaehlen(grid, f->name);
                return true;
            }
        }
    } catch (...) {
        // An exception also restores the position before the caller sees it.
        zurueck();
        throw;
    }
    zurueck();
    return false;
}
