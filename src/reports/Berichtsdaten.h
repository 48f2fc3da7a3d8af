#pragma once

// Where a report's rows come from: a statement on the main or the private
// database with its parameters (bound, never spliced into the text), or a
// table in memory. Field names are case-insensitive.

#include "fb/Firebird.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

using Berichtsparameter = std::vector<std::pair<QString, fb::Value>>;

class Berichtsdatenquelle {
public:
    virtual ~Berichtsdatenquelle() = default;
    // Starts before the first row; throws fb::Error when the data cannot be
    // read.
    virtual void oeffnen() = 0;
    // Moves to the next row; false after the last.
    virtual bool naechster() = 0;
    // The fields in their order.
    virtual QStringList felder() const = 0;
    virtual bool hatFeld(const QString& name) const = 0;
    // The current row's value; null for an unknown field or before the
    // first row.
    virtual fb::Value wert(const QString& name) const = 0;
    virtual void schliessen() = 0;
};

// A table in memory: what a job prints after its query is closed, and the
// data of tests and of the designer's preview.
class Tabellendatenquelle : public Berichtsdatenquelle {
public:
    Tabellendatenquelle() = default;
    Tabellendatenquelle(QStringList felder, std::vector<std::vector<fb::Value>> zeilen);

    void oeffnen() override { position_ = -1; }
    bool naechster() override;
    QStringList felder() const override { return felder_; }
    bool hatFeld(const QString& name) const override { return index(name) >= 0; }
    fb::Value wert(const QString& name) const override;
    void schliessen() override { position_ = -1; }

    void zeileAnhaengen(std::vector<fb::Value> zeile) { zeilen_.push_back(std::move(zeile)); }
    int zeilenanzahl() const { return static_cast<int>(zeilen_.size()); }
    const std::vector<std::vector<fb::Value>>& zeilen() const { return zeilen_; }
    int index(const QString& name) const; // -1 when missing

    // Reads every row of another source (opened here and closed again).
    static Tabellendatenquelle kopieVon(Berichtsdatenquelle& quelle);

private:
    QStringList felder_;
    std::vector<std::vector<fb::Value>> zeilen_;
    int position_ = -1;
};

// A statement with copies of its parameters, read in its own read-only
// transaction. Closing ends the transaction; the destructor closes.
class Abfragedatenquelle : public Berichtsdatenquelle {
public:
    Abfragedatenquelle(fb::Connection& verbindung, QString sql, Berichtsparameter parameter);
    ~Abfragedatenquelle() override;

    void oeffnen() override;
    bool naechster() override;
    QStringList felder() const override { return felder_; }
    bool hatFeld(const QString& name) const override;
    fb::Value wert(const QString& name) const override;
    void schliessen() override;
    bool offen() const { return offen_; }

private:
    fb::Connection& verbindung_;
    QString sql_;
    Berichtsparameter parameter_;
    QStringList felder_;
    std::unique_ptr<fb::Transaction> transaktion_;
    std::unique_ptr<fb::Statement> anweisung_;
    fb::ResultSet ergebnis_;
    bool offen_ = false;
    bool aufZeile_ = false;
};
