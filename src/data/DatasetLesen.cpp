// Reading a dataset's rows from its cursor: the fields of the statement,
// rows fetched in portions as the view needs them, memos on demand.

#include "data/Dataset.h"
#include "data/Feldkatalog.h"

#include "base/Logging.h"

// Builds the chain transaction, statement, result set, each on top of the one before. An earlier
// read must be ended with endeLesen first, because assigning lesen_ destroys the old transaction
// while its statement still exists.
void Dataset::startCursor() {
    if (!verbindung_ || !verbindung_->isOpen())
        throw fb::Error(QStringLiteral("Datenmenge %1 hat keine offene Verbindung").arg(name_));
    lesen_ =
        std::make_unique<fb::Transaction>(*verbindung_, fb::TransactionOptions{.readOnly = true});
    abfrage_ = std::make_unique<fb::Statement>(*verbindung_, *lesen_, lesesql_);
    const QStringList namen = abfrage_->parameterNames();
    // Parameters the statement does not name are skipped, so parameter_ may hold more than this
    // SQL uses.
    for (const auto& [n, v] : parameter_)
        if (namen.contains(n))
            abfrage_->set(n, v);
    // Set after the plain parameters, so the master's value wins if both use the same name. The
    // value is kept so that datensatzanzahlServer counts for the same master row the cursor was
    // opened with.
    if (master_ && namen.contains(masterParameter_)) {
        letzterMasterWert_ = masterWert();
        abfrage_->set(masterParameter_, letzterMasterWert_);
    }
    cursor_ = std::make_unique<fb::ResultSet>(abfrage_->query());
}

// Releases in the reverse order of startCursor. The transaction goes last because the cursor, the
// statement and memos not read yet depend on it.
void Dataset::endeLesen() {
    cursor_.reset();
    abfrage_.reset();
    if (lesen_) {
        try {
            lesen_->commit();
        } catch (const fb::Error& e) {
            // Only read; nothing is lost when its end fails.
            qCWarning(lcDaten) << name_ << "Lesetransaktion nicht beendet:" << e.text();
        }
        lesen_.reset();
    }
}

void Dataset::felderAnlegen(const std::vector<fb::ColumnInfo>& spalten) {
    // Keep what windows set (titles, widths, formats, order) across reopening.
    std::vector<Feld> alt = std::move(felder_);
    felder_.clear();
    for (size_t i = 0; i < spalten.size(); ++i) {
        const auto& c = spalten[i];
        // With a key, column 0 of the result is the row's key and no field. The result column 1
        // then becomes felder_[0] with spalte 1, so a field's index and its spalte must not be
        // mixed up.
        if (mitSchluessel_ && i == 0)
            continue;
        Feld f;
        f.name = c.alias.isEmpty() ? c.name : c.alias;
        f.typ = c.type;
        f.groesse = c.type == fb::ColumnType::Text ? c.length : 0;
        f.pflicht = !c.nullable;
        // A German label from the catalogue until a window sets its own.
        f.anzeigename = Anzeigename(f.name);
        f.spalte = static_cast<int>(i);
        f.ausgerichtetRechts = f.istZahl();
        for (const Feld& a : alt)
            if (a.name == f.name) {
                f.anzeigename = a.anzeigename;
                f.sichtbar = a.sichtbar;
                f.anzeigebreite = a.anzeigebreite;
                f.anzeigeformat = a.anzeigeformat;
                f.ausgerichtetRechts = a.ausgerichtetRechts;
            }
        felder_.push_back(f);
    }
    // The display order survives as long as the same fields come back.
    std::vector<int> neu;
    QStringList alteReihenfolge;
    // The stored indexes still refer to the old field list, so they are carried over by name. Old
    // fields A, B, C in order C, A, B and new fields A, C, D give 1, 0; B is dropped and D is
    // appended below, giving 1, 0, 2.
    for (int idx : reihenfolge_)
        if (idx >= 0 && idx < static_cast<int>(alt.size()))
            alteReihenfolge << alt[static_cast<size_t>(idx)].name;
    for (const QString& n : alteReihenfolge) {
        int i = feldIndex(n);
        if (i >= 0)
            neu.push_back(i);
    }
    for (int i = 0; i < static_cast<int>(felder_.size()); ++i)
        if (std::find(neu.begin(), neu.end(), i) == neu.end())
            neu.push_back(i);
    reihenfolge_ = neu;
}

// Values, memos and flags are indexed by position in felder_; only the access to the result set
// uses spalte.
Dataset::Zeile Dataset::leseZeile(const fb::ResultSet& rs) const {
    Zeile z;
    const int n = rs.columnCount();
    z.werte.resize(felder_.size());
    z.memos.resize(felder_.size());
    // True means nothing is left to load, which holds for ordinary columns from the start.
    z.memoGelesen.assign(felder_.size(), true);
    if (mitSchluessel_)
        z.dbKey = rs.value(0).toBytes();
    for (size_t i = 0; i < felder_.size(); ++i) {
        const Feld& f = felder_[i];
        if (f.spalte >= n)
            continue;
        if (f.istMemo() || f.typ == fb::ColumnType::Blob) {
            // Only the blob handle is kept here; leseMemo fetches the content. A null blob counts
            // as read, since there is nothing to fetch.
            z.memos[i] = rs.blob(f.spalte);
            z.memoGelesen[i] = z.memos[i].isNull();
        } else {
            z.werte[i] = rs.value(f.spalte);
        }
    }
    z.original = z.werte;
    return z;
}

// Loads one memo on first access; spalte is the index in felder_. Later calls return at once.
void Dataset::leseMemo(Zeile& z, int spalte) const {
    const auto i = static_cast<size_t>(spalte);
    if (z.memoGelesen[i])
        return;
    const Feld& f = felder_[i];
    fb::Value v =
        f.istMemo() ? fb::Value(z.memos[i].readText()) : fb::Value(z.memos[i].readBytes());
    // Marked only after the read succeeded, so a read that throws can be tried again.
    z.memoGelesen[i] = true;
    z.memos[i] = fb::Blob();
    // A value set meanwhile must not be overwritten by the stored one.
    if (z.original.size() > i)
        z.original[i] = v;
    if (z.werte[i].isNull())
        z.werte[i] = v;
}

// Reads the whole portion before touching zeilen_, because the announcement needs the exact range:
// 200 rows held and 50 read announce 200 to 249. Returns the number of rows added, and 0 without
// any signal when none came.
int Dataset::holeWeitere(int anzahl) {
    if (!cursor_)
        return 0;
    if (anzahl <= 0)
        anzahl = paket_;
    std::vector<Zeile> neu;
    neu.reserve(static_cast<size_t>(anzahl));
    while (static_cast<int>(neu.size()) < anzahl) {
        if (!cursor_->next()) {
            cursor_.reset(); // the transaction stays for the memos
            break;
        }
        neu.push_back(leseZeile(*cursor_));
    }
    if (neu.empty())
        return 0;
    const int erste = static_cast<int>(zeilen_.size());
    const int letzte = erste + static_cast<int>(neu.size()) - 1;
    if (!stillLaden_)
        emit zeilenWerdenAngefuegt(erste, letzte);
    for (auto& z : neu)
        zeilen_.push_back(std::move(z));
    if (!stillLaden_)
        emit zeilenAngefuegt(erste, letzte);
    return static_cast<int>(neu.size());
}

void Dataset::allesHolen() {
    // Ends because holeWeitere drops the cursor at the end of the data, even if the last call adds
    // no rows.
    while (cursor_)
        holeWeitere(1000);
}

void Dataset::holeBis(int zeile) {
    // Asks for at least a full portion, or more if the target is further away: with 100 rows held
    // and a portion of 100, row 250 needs 151 rows.
    while (cursor_ && zeile >= static_cast<int>(zeilen_.size()))
        holeWeitere(qMax(paket_, zeile + 1 - static_cast<int>(zeilen_.size())));
}

int Dataset::datensatzanzahlServer() {
    pruefeOffen();
    // Without a cursor all rows have been read, so the local count is used and the server is not
    // asked.
    if (!cursor_)
        return static_cast<int>(zeilen_.size());
    fb::Transaction t(*verbindung_, {.readOnly = true});
    fb::Statement s(*verbindung_, t,
                    QStringLiteral("SELECT COUNT(*) FROM (") + sql_ + QStringLiteral(")"));
    const QStringList namen = s.parameterNames();
    for (const auto& [n, v] : parameter_)
        if (namen.contains(n))
            s.set(n, v);
    if (master_ && namen.contains(masterParameter_))
        s.set(masterParameter_, letzterMasterWert_);
    fb::ResultSet rs = s.query();
    return rs.next() ? rs.value(0).toInt() : 0;
}
