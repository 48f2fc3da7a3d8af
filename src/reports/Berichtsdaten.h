#pragma once

// Where a report's rows come from: a statement on the main or the private
// database with its parameters (bound, never spliced into the text), or a
// table in memory. Field names are case-insensitive.

#include "fb/Firebird.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

using Berichtsparameter = std::vector<std::pair<QString, fb::Value>>;

// Field positions by name, case-insensitive, built once per statement: a
// lookup per value then costs a hash instead of a scan of every column.
class Feldverzeichnis {
public:
    void clear() { positionen_.clear(); }
    // An earlier field of the same name wins.
    void hinzufuegen(const QString& name, int position);
    int position(const QString& name) const; // -1 when missing

private:
    QHash<QString, int> positionen_; // by upper-case name
};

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
    // The position of a field among felder(), for reading many rows by
    // position: -1 when missing. Valid while the source stays open.
    virtual int feldindex(const QString& name) const = 0;
    // The current row's value at a position from feldindex(); null for -1
    // or before the first row.
    virtual fb::Value wertAn(int index) const = 0;
    virtual void schliessen() = 0;
    // How many rows the open source holds, for a progress bar; 0 when it
    // cannot tell.
    virtual int zeilenZaehlen() = 0;
};

// Another source whose first row is read ahead: whether there is any row is
// known before anything is written, and the next reader still starts with
// that first row, without the statement running a second time.
class AbErsterZeile : public Berichtsdatenquelle {
public:
    explicit AbErsterZeile(Berichtsdatenquelle& quelle) : quelle_(quelle) {}
    // Opens the source and reads its first row; false when it has none.
    bool vorlesen();

    void oeffnen() override;
    bool naechster() override;
    QStringList felder() const override { return quelle_.felder(); }
    bool hatFeld(const QString& name) const override { return quelle_.hatFeld(name); }
    fb::Value wert(const QString& name) const override { return quelle_.wert(name); }
    int feldindex(const QString& name) const override { return quelle_.feldindex(name); }
    fb::Value wertAn(int index) const override { return quelle_.wertAn(index); }
    void schliessen() override {
        vorgelesen_ = false;
        quelle_.schliessen();
    }
    int zeilenZaehlen() override { return quelle_.zeilenZaehlen(); }

private:
    Berichtsdatenquelle& quelle_;
    bool vorgelesen_ = false; // opened, first row read and not yet handed on
    bool ersteZeile_ = false;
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
    fb::Value wert(const QString& name) const override { return wertAn(index(name)); }
    int feldindex(const QString& name) const override { return index(name); }
    fb::Value wertAn(int index) const override;
    void schliessen() override { position_ = -1; }
    int zeilenZaehlen() override { return zeilenanzahl(); }

    void zeileAnhaengen(std::vector<fb::Value> zeile) { zeilen_.push_back(std::move(zeile)); }
    int zeilenanzahl() const { return static_cast<int>(zeilen_.size()); }
    const std::vector<std::vector<fb::Value>>& zeilen() const { return zeilen_; }
    int index(const QString& name) const; // -1 when missing

    // Reads every row of another source (opened here and closed again).
    // hoechstens < 0: every row.
    static Tabellendatenquelle kopieVon(Berichtsdatenquelle& quelle, int hoechstens = -1);

private:
    void verzeichnen();

    QStringList felder_;
    Feldverzeichnis verzeichnis_;
    std::vector<std::vector<fb::Value>> zeilen_;
    int position_ = -1;
};

// Reads a table in memory from its start without copying it, with a
// position of its own: each layout of the same rows gets one.
class Tabellenleser : public Berichtsdatenquelle {
public:
    explicit Tabellenleser(const Tabellendatenquelle& tabelle) : tabelle_(tabelle) {}

    void oeffnen() override { position_ = -1; }
    bool naechster() override;
    QStringList felder() const override { return tabelle_.felder(); }
    bool hatFeld(const QString& name) const override { return tabelle_.index(name) >= 0; }
    fb::Value wert(const QString& name) const override { return wertAn(tabelle_.index(name)); }
    int feldindex(const QString& name) const override { return tabelle_.index(name); }
    fb::Value wertAn(int index) const override;
    void schliessen() override { position_ = -1; }
    int zeilenZaehlen() override { return tabelle_.zeilenanzahl(); }

private:
    const Tabellendatenquelle& tabelle_;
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
    fb::Value wert(const QString& name) const override { return wertAn(feldindex(name)); }
    int feldindex(const QString& name) const override;
    fb::Value wertAn(int index) const override;
    void schliessen() override;
    // SELECT COUNT(*) over the statement in its transaction.
    int zeilenZaehlen() override;
    bool offen() const { return offen_; }

private:
    fb::Connection& verbindung_;
    QString sql_;
    Berichtsparameter parameter_;
    QStringList felder_;
    Feldverzeichnis verzeichnis_;
    std::vector<bool> textblob_; // per field: read as text
    std::unique_ptr<fb::Transaction> transaktion_;
    std::unique_ptr<fb::Statement> anweisung_;
    fb::ResultSet ergebnis_;
    bool offen_ = false;
    bool aufZeile_ = false;
};
