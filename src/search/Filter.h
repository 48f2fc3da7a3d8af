#pragma once

// The filter of the vehicle list: up to three conditions on its columns,
// with operators, links, NOT and substring matching, turned into the list's
// statement. Column names, operators and links reach the statement only
// after they have been checked against what is allowed; the terms always
// travel as parameters, converted to the column's type. Filters are saved
// to and read from small text files ("*.tff", Windows-1252).

#include "fb/Firebird.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The filter as last started (the window's lines).
struct Filterdaten {
    bool teilstring = false;
    bool nicht = false;
    bool zeile2Aktiv = false;
    bool zeile3Aktiv = false;
    // Column entries as the lists show them: "LABEL [NAME]".
    std::array<QString, 3> eintraege;
    std::array<QString, 3> operatoren{QStringLiteral("="), QStringLiteral("="),
                                      QStringLiteral("=")};
    std::array<QString, 3> begriffe;
    QString verknuepfung1 = QStringLiteral("and");
    QString verknuepfung2 = QStringLiteral("and");

    // Lines in use: 1, 2 or 3.
    int zeilen() const { return zeile2Aktiv ? (zeile3Aktiv ? 3 : 2) : 1; }
    bool operator==(const Filterdaten&) const = default;
};

// A column the filter may name: one of the vehicle list.
struct Filterspalte {
    QString name;
    fb::ColumnType typ = fb::ColumnType::Text;
};

// True when the text holds "%" or "_".
bool EnthaeltPlatzhalter(const QString& text);

struct SqlTeile {
    QString select, from, where, order;
};
// Splits a statement at the first FROM, WHERE and ORDER (found in upper
// case, copied as written). Nothing without FROM.
std::optional<SqlTeile> SqlZerlegen(const QString& sql);

// The statement of an applied filter.
struct Filteranweisung {
    QString sql;
    std::vector<std::pair<QString, fb::Value>> parameter; // P1 .. Pn
    QString bedingung; // the WHERE part up to and including the blank before ORDER
};

struct Filterfehler {
    enum class Art {
        Unzulaessig,   // a column, operator or link that is not allowed
        Konvertierung, // a term that the column's type cannot take
        Zeile2OhneBegriff,
        Zeile3OhneBegriff,
    };
    Art art;
    QString text; // German, for the message box or stderr
};

// Checks that every column named by the active lines is one of spalten
// (compared exactly), every operator one of the six and every link "and"
// or "or"; nothing when all is allowed.
std::optional<Filterfehler> FilterPruefen(const Filterdaten& f,
                                          const std::vector<Filterspalte>& spalten);

// The list's statement for the filter, sorted by sortierspalte (which must
// be one of spalten as well). A term of line 2 or 3 missing, a refused name
// or a term that cannot be converted gives the error instead.
std::pair<std::optional<Filteranweisung>, std::optional<Filterfehler>>
FilterAnweisungBauen(const Filterdaten& f, const std::vector<Filterspalte>& spalten,
                     const QString& sortierspalte);

// The conversion error's text for a term.
QString FilterKonvertierungsText(const QString& begriff);

// Filter files. Speichern: false with *fehler set on a write error.
// Laden: nothing with *fehler when the file cannot be read, does not start
// with "QORV2_Filter" or ends early.
bool FilterSpeichern(const QString& datei, const Filterdaten& f, QString* fehler);
std::optional<Filterdaten> FilterLaden(const QString& datei, QString* fehler);

// The columns of a statement's result (e.g. the vehicle list), as the
// filter may name them.
std::vector<Filterspalte> FilterspaltenLesen(fb::Connection& c, const QString& sql);
