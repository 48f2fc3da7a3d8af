/*
 * Supplies report rows through one cursor protocol: open, step until false, read values by field
 * name, close. One source walks a table in memory, the other runs a statement in its own
 * transaction. kopieVon drains any source into such a table, so the rows outlive the query they
 * came from.
 */
#include "reports/Berichtsdaten.h"

Tabellendatenquelle::Tabellendatenquelle(QStringList felder,
                                         std::vector<std::vector<fb::Value>> zeilen)
    : felder_(std::move(felder)), zeilen_(std::move(zeilen)) {}

// position_ runs from -1 to the row count. With two rows it goes -1, 0, 1, then 2 with false;
// further calls stay at 2, where wert returns null.
bool Tabellendatenquelle::naechster() {
    if (position_ + 1 >= static_cast<int>(zeilen_.size())) {
        position_ = static_cast<int>(zeilen_.size());
        return false;
    }
    ++position_;
    return true;
}

int Tabellendatenquelle::index(const QString& name) const {
    for (int i = 0; i < felder_.size(); ++i)
        if (felder_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

fb::Value Tabellendatenquelle::wert(const QString& name) const {
    if (position_ < 0 || position_ >= static_cast<int>(zeilen_.size()))
        return {};
    const int i = index(name);
    const auto& zeile = zeilen_[static_cast<size_t>(position_)];
    // A row may be shorter than the field list: with three fields and two values, the third field
    // reads as null.
    if (i < 0 || i >= static_cast<int>(zeile.size()))
        return {};
    return zeile[static_cast<size_t>(i)];
}

Tabellendatenquelle Tabellendatenquelle::kopieVon(Berichtsdatenquelle& quelle) {
    quelle.oeffnen();
    Tabellendatenquelle t;
    try {
        t.felder_ = quelle.felder();
        while (quelle.naechster()) {
            std::vector<fb::Value> zeile;
            zeile.reserve(static_cast<size_t>(t.felder_.size()));
            // Values are stored in field order, so column i of each copied row belongs to felder_
            // entry i; jobVorbereiten relies on this.
            for (const QString& f : t.felder_)
                zeile.push_back(quelle.wert(f));
            t.zeilen_.push_back(std::move(zeile));
        }
    } catch (...) {
        quelle.schliessen();
        throw;
    }
    quelle.schliessen();
    return t;
}

Abfragedatenquelle::Abfragedatenquelle(fb::Connection& verbindung, QString sql,
                                       Berichtsparameter parameter)
    : verbindung_(verbindung), sql_(std::move(sql)), parameter_(std::move(parameter)) {}

Abfragedatenquelle::~Abfragedatenquelle() {
    schliessen();
}

void Abfragedatenquelle::oeffnen() {
    // Ends an earlier run first, so the same source can be opened again.
    schliessen();
    transaktion_ =
        std::make_unique<fb::Transaction>(verbindung_, fb::TransactionOptions{.readOnly = true});
    try {
        anweisung_ = std::make_unique<fb::Statement>(verbindung_, *transaktion_, sql_);
        for (const auto& [name, wert] : parameter_)
            anweisung_->set(name, wert);
        ergebnis_ = anweisung_->query();
        felder_.clear();
        // The alias wins over the column name: SELECT X AS Y is offered as Y.
        for (const fb::ColumnInfo& c : ergebnis_.columns())
            felder_ << (c.alias.isEmpty() ? c.name : c.alias);
        // Set only once everything has succeeded; after an earlier failure schliessen skips
        // closing the result but still drops statement and transaction.
        offen_ = true;
        aufZeile_ = false;
    } catch (...) {
        schliessen();
        throw;
    }
}

bool Abfragedatenquelle::naechster() {
    if (!offen_)
        return false;
    aufZeile_ = ergebnis_.next();
    return aufZeile_;
}

bool Abfragedatenquelle::hatFeld(const QString& name) const {
    return offen_ && ergebnis_.indexOf(name.toUpper()) >= 0;
}

fb::Value Abfragedatenquelle::wert(const QString& name) const {
    if (!offen_ || !aufZeile_)
        return {};
    // The given spelling is tried first, then upper case, the form in which Firebird keeps
    // unquoted names.
    int i = ergebnis_.indexOf(name);
    if (i < 0)
        i = ergebnis_.indexOf(name.toUpper());
    if (i < 0)
        return {};
    const fb::ColumnInfo& c = ergebnis_.columns()[static_cast<size_t>(i)];
    // Text is read in full while the transaction is still open, so a copied row holds no blob
    // handle. A null blob stays null and does not become empty text.
    if (c.type == fb::ColumnType::TextBlob) {
        const fb::Blob b = ergebnis_.blob(i);
        return b.isNull() ? fb::Value() : fb::Value(b.readText());
    }
    return ergebnis_.value(i);
}

// Releases in reverse order of opening: result, statement, transaction. A second call finds
// nothing left to do, which matters because kopieVon, jobVorbereiten and the destructor each
// close. felder_ is kept.
void Abfragedatenquelle::schliessen() {
    if (offen_)
        ergebnis_.close();
    ergebnis_ = fb::ResultSet();
    anweisung_.reset();
    if (transaktion_ && transaktion_->isActive()) {
        try {
            transaktion_->commit();
        } catch (const fb::Error&) {
            // A read-only transaction that cannot commit is rolled back by
            // its destructor.
        }
    }
    transaktion_.reset();
    offen_ = false;
    aufZeile_ = false;
}
