/*
 * Feeds report rows through one cursor protocol (open, step, read, close), whether they come from
 * a database statement or from a table in memory. A field name is resolved once to a position, and
 * values are then read by that position. kopieVon() drains an open source into a table and closes
 * it, so the rows outlive the transaction they were read in. The sources keep a row position or
 * state flags, so a read off a row gives a null value instead of failing.
 */
#include "reports/Berichtsdaten.h"

void Feldverzeichnis::hinzufuegen(const QString& name, int position) {
    const QString schluessel = name.toUpper();
    // QHash::insert would replace an existing entry, so this test is what lets the first of two
    // equal names keep its position.
    if (!positionen_.contains(schluessel))
        positionen_.insert(schluessel, position);
}

int Feldverzeichnis::position(const QString& name) const {
    // Most names are asked for as they are declared, in upper case: no
    // copy for those.
    auto it = positionen_.constFind(name);
    // Keys are stored in upper case, so "Datum" misses the first lookup and is found here as
    // "DATUM".
    if (it == positionen_.constEnd())
        it = positionen_.constFind(name.toUpper());
    return it == positionen_.constEnd() ? -1 : *it;
}

Tabellendatenquelle::Tabellendatenquelle(QStringList felder,
                                         std::vector<std::vector<fb::Value>> zeilen)
    : felder_(std::move(felder)), zeilen_(std::move(zeilen)) {
    verzeichnen();
}

void Tabellendatenquelle::verzeichnen() {
    // index() consults only this directory, so it has to be rebuilt whenever felder_ is assigned,
    // as kopieVon() does.
    verzeichnis_.clear();
    for (int i = 0; i < felder_.size(); ++i)
        verzeichnis_.hinzufuegen(felder_.at(i), i);
}

bool Tabellendatenquelle::naechster() {
    // With 3 rows the position runs -1, 0, 1, 2 and then stays at 3, where wertAn() returns null
    // however often this is called again.
    if (position_ + 1 >= static_cast<int>(zeilen_.size())) {
        position_ = static_cast<int>(zeilen_.size());
        return false;
    }
    ++position_;
    return true;
}

int Tabellendatenquelle::index(const QString& name) const {
    return verzeichnis_.position(name);
}

fb::Value Tabellendatenquelle::wertAn(int i) const {
    if (position_ < 0 || position_ >= static_cast<int>(zeilen_.size()))
        return {};
    const auto& zeile = zeilen_[static_cast<size_t>(position_)];
    // zeileAnhaengen() does not check the length of a row, so a row shorter than the field list
    // reads as null in its missing columns.
    if (i < 0 || i >= static_cast<int>(zeile.size()))
        return {};
    return zeile[static_cast<size_t>(i)];
}

Tabellendatenquelle Tabellendatenquelle::kopieVon(Berichtsdatenquelle& quelle, int hoechstens) {
    quelle.oeffnen();
    Tabellendatenquelle t;
    try {
        t.felder_ = quelle.felder();
        t.verzeichnen();
        std::vector<int> positionen;
        for (const QString& f : t.felder_)
            positionen.push_back(quelle.feldindex(f));
        // The limit is tested before the source moves: with hoechstens 1 a second row is never
        // fetched, and with 0 only the field names are copied.
        while ((hoechstens < 0 || static_cast<int>(t.zeilen_.size()) < hoechstens) &&
               quelle.naechster()) {
            std::vector<fb::Value> zeile;
            zeile.reserve(positionen.size());
            for (const int p : positionen)
                zeile.push_back(quelle.wertAn(p));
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
    // Opening again starts over with a new transaction and a new run of the statement; two runs
    // never overlap.
    schliessen();
    transaktion_ =
        std::make_unique<fb::Transaction>(verbindung_, fb::TransactionOptions{.readOnly = true});
    try {
        anweisung_ = std::make_unique<fb::Statement>(verbindung_, *transaktion_, sql_);
        for (const auto& [name, wert] : parameter_)
            anweisung_->set(name, wert);
        ergebnis_ = anweisung_->query();
        // schliessen() leaves these lists filled, so without clearing them a second opening would
        // append the columns again.
        felder_.clear();
        textblob_.clear();
        verzeichnis_.clear();
        const auto& spalten = ergebnis_.columns();
        for (const fb::ColumnInfo& c : spalten) {
            felder_ << (c.alias.isEmpty() ? c.name : c.alias);
            textblob_.push_back(c.type == fb::ColumnType::TextBlob);
        }
        // As the result set finds a column: by its alias first, then by
        // its name.
        for (size_t i = 0; i < spalten.size(); ++i)
            if (!spalten[i].alias.isEmpty())
                verzeichnis_.hinzufuegen(spalten[i].alias, static_cast<int>(i));
        // Names come second so that they cannot displace an alias: for SELECT A AS B, B AS C, the
        // name "B" leads to column 0, not to column 1.
        for (size_t i = 0; i < spalten.size(); ++i)
            verzeichnis_.hinzufuegen(spalten[i].name, static_cast<int>(i));
        offen_ = true;
        aufZeile_ = false;
    } catch (...) {
        // offen_ is still false here, so schliessen() skips closing the result but still releases
        // the statement and the transaction created so far.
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
    return offen_ && verzeichnis_.position(name) >= 0;
}

int Abfragedatenquelle::feldindex(const QString& name) const {
    return offen_ ? verzeichnis_.position(name) : -1;
}

fb::Value Abfragedatenquelle::wertAn(int i) const {
    // textblob_ has one entry per column, so its size serves as the column count.
    if (!offen_ || !aufZeile_ || i < 0 || i >= static_cast<int>(textblob_.size()))
        return {};
    // The blob's content is read here, while the transaction is open, and becomes an ordinary text
    // value that a copied row can keep.
    if (textblob_[static_cast<size_t>(i)]) {
        const fb::Blob b = ergebnis_.blob(i);
        return b.isNull() ? fb::Value() : fb::Value(b.readText());
    }
    return ergebnis_.value(i);
}

void Abfragedatenquelle::schliessen() {
    if (offen_)
        ergebnis_.close();
    // Result, statement and transaction are released in the reverse order of their creation. Each
    // step tolerates a part that was never created, so closing twice or after a failed opening
    // works.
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

int Abfragedatenquelle::zeilenZaehlen() {
    if (!offen_)
        return 0;
    try {
        // The count is a second statement in the same transaction, so it needs the parameters
        // bound once more.
        fb::Statement s(verbindung_, *transaktion_,
                        QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(sql_));
        for (const auto& [name, wert] : parameter_)
            s.set(name, wert);
        fb::ResultSet rs = s.query();
        const int n = rs.next() ? static_cast<int>(rs.value(0).toInt64()) : 0;
        rs.close();
        return n;
    } catch (const fb::Error&) {
        // A statement that cannot be counted this way still exports; the
        // progress then has no end to show.
        return 0;
    }
}

bool AbErsterZeile::vorlesen() {
    quelle_.oeffnen();
    ersteZeile_ = quelle_.naechster();
    vorgelesen_ = true;
    return ersteZeile_;
}

void AbErsterZeile::oeffnen() {
    // After vorlesen() the source already stands on its first row; opening it again would run the
    // statement a second time. Once that row is handed on, the next opening is a real one.
    if (!vorgelesen_)
        quelle_.oeffnen();
}

bool AbErsterZeile::naechster() {
    if (vorgelesen_) {
        // The source is not moved for this call, so wertAn() still reads the first row. The
        // following call steps on to the second.
        vorgelesen_ = false;
        return ersteZeile_;
    }
    return quelle_.naechster();
}

bool Tabellenleser::naechster() {
    const int n = tabelle_.zeilenanzahl();
    // Only this reader's own position moves; the table stays unchanged, so several readers can
    // walk it independently.
    if (position_ + 1 >= n) {
        position_ = n;
        return false;
    }
    ++position_;
    return true;
}

fb::Value Tabellenleser::wertAn(int i) const {
    const auto& zeilen = tabelle_.zeilen();
    if (position_ < 0 || position_ >= static_cast<int>(zeilen.size()))
        return {};
    const auto& zeile = zeilen[static_cast<size_t>(position_)];
    if (i < 0 || i >= static_cast<int>(zeile.size()))
        return {};
    return zeile[static_cast<size_t>(i)];
}
