/*
 * Fills and reads the tables behind the due-date tests through plain SQL, so expectations do not
 * depend on the code under test, apart from the slot column names. Vehicles and appointment
 * details go into the main database, while the finished list is read back from TERMINE in the
 * private one. A vehicle is inserted first, then perhaps its appointment detail, tied to it by
 * plate and slot column name; after the run the slot text, the remaining details or the whole list
 * are read again.
 */
#pragma once

// Small fleets for the due-date tests: vehicles with chosen slot texts,
// appointment details, and the rows of TERMINE as plate -> column -> text.

#include "duedates/Terminverwaltung.h"
#include "fb/Firebird.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace termintest {

// A fixed today for everything that is not run as a separate program.
inline const QDate kHeute(2025, 5, 15);

// Day and month always have two digits, so 1 May 2025 becomes "01.05.2025", the form in which slot
// dates are stored.
inline QString datum(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// slottexte: slot number -> stored text.
inline void fahrzeug(fb::Connection& haupt, const QString& kennzeichen, std::optional<int> km,
                     const std::map<int, QString>& slottexte, const QString& info = {}) {
    QStringList spalten{QStringLiteral("KENNZEICHEN"), QStringLiteral("INFO"),
                        QStringLiteral("KMSTAND")};
    // An absent mileage is stored as NULL, which differs from a mileage of 0. An empty info text
    // becomes NULL as well.
    std::vector<std::pair<QString, fb::Value>> werte{
        {QStringLiteral("P1"), kennzeichen},
        {QStringLiteral("P2"), info.isEmpty() ? fb::Value() : fb::Value(info)},
        {QStringLiteral("P3"), km ? fb::Value(*km) : fb::Value()}};
    for (const auto& [slot, text] : slottexte) {
        spalten << termine::Spaltenname(slot);
        // Numbering continues after the three fixed values, so the first slot is P4. Columns and
        // values have to be appended together to stay paired.
        werte.emplace_back(QStringLiteral("P%1").arg(werte.size() + 1), text);
    }
    QStringList parameter;
    for (const auto& w : werte)
        parameter << QLatin1Char(':') + w.first;
    haupt.execute(
        QStringLiteral("INSERT INTO STAMMDATEN (%1) VALUES (%2)")
            .arg(spalten.join(QStringLiteral(", ")), parameter.join(QStringLiteral(", "))),
        werte);
}

inline void terminInfo(fb::Connection& haupt, const QString& kennzeichen, const QString& spalte,
                       const QString& vereinbart = {}) {
    haupt.execute(QStringLiteral("INSERT INTO TERMININFO (KENNZEICHEN, TERMINNAME, "
                                 "TERMIN_VEREINBART) VALUES (:P1, :P2, :P3)"),
                  {{QStringLiteral("P1"), kennzeichen},
                   {QStringLiteral("P2"), spalte},
                   {QStringLiteral("P3"), vereinbart}});
}

inline QString slotwert(fb::Connection& haupt, const QString& kennzeichen, int slot) {
    // A column name cannot be bound as a parameter, so it is put into the statement text; only the
    // plate is bound.
    return fb::queryValue(haupt,
                          QStringLiteral("SELECT %1 FROM STAMMDATEN WHERE KENNZEICHEN = :P1")
                              .arg(termine::Spaltenname(slot)),
                          {{QStringLiteral("P1"), kennzeichen}})
        .toString();
}

inline int terminInfoAnzahl(fb::Connection& haupt, const QString& kennzeichen,
                            const QString& spalte) {
    return fb::queryValue(haupt,
                          QStringLiteral("SELECT COUNT(*) FROM TERMININFO WHERE KENNZEICHEN = "
                                         ":P1 AND TERMINNAME = :P2"),
                          {{QStringLiteral("P1"), kennzeichen}, {QStringLiteral("P2"), spalte}})
        .toInt();
}

using Termintabelle = std::map<QString, std::map<QString, QString>>;

// Every non-empty column of every row of TERMINE.
inline Termintabelle termineLesen(fb::Connection& privat) {
    Termintabelle out;
    fb::Transaction t(privat, {.readOnly = true});
    fb::Statement s(privat, t, QStringLiteral("SELECT * FROM TERMINE"));
    fb::ResultSet rs = s.query();
    while (rs.next()) {
        // The entry is created even when no other column is filled, so count() shows whether a
        // plate is listed. Rows with the same plate would merge into one.
        auto& zeile = out[rs.value(QStringLiteral("KENNZEICHEN")).toString()];
        // NULL and empty text are both left out, so at() throws for an empty column.
        for (int i = 0; i < rs.columnCount(); ++i)
            if (!rs.isNull(i) && !rs.value(i).toString().isEmpty())
                zeile[rs.columns()[static_cast<size_t>(i)].name] = rs.value(i).toString();
    }
    return out;
}

} // namespace termintest
