/*
 * Builds one INSERT for DISPOSITION from eight fixed columns plus the pairs in weitere, and runs
 * it through FB_OK. Column list, placeholder list and bound values grow in step, so each column
 * keeps its own value. FB_OK is a fatal gtest assertion: a database error marks the test as failed
 * and leaves this function, but the calling test goes on unless it checks for the failure.
 */
#pragma once

// A booking written straight into DISPOSITION, as the program writes it:
// start and end as date, time and timestamp. Further columns come as
// (column, value) pairs.

#include "disposition/Dispositionsdaten.h"
#include "fb/Firebird.h"
#include "support/TestUtil.h"

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

namespace testutil {

inline void buchungEinfuegen(fb::Connection& c, const QString& kennzeichen, const QDateTime& von,
                             const QDateTime& bis, const QString& besitzer,
                             const std::vector<std::pair<QString, fb::Value>>& weitere = {}) {
    QString spalten = QStringLiteral("KENNZEICHEN, DATUM_VON, UHRZEIT_VON, DATUM_BIS, "
                                     "UHRZEIT_BIS, DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS, BESITZER");
    QString parameter = QStringLiteral(":K, :DV, :UV, :DB, :UB, :V, :B, :O");
    std::vector<std::pair<QString, fb::Value>> werte{
        {QStringLiteral("K"), kennzeichen},
        {QStringLiteral("DV"), von.date()},
        {QStringLiteral("UV"), von.time()},
        {QStringLiteral("DB"), bis.date()},
        {QStringLiteral("UB"), bis.time()},
        {QStringLiteral("V"), DatumMitUhrzeit(von.date(), von.time())},
        {QStringLiteral("B"), DatumMitUhrzeit(bis.date(), bis.time())},
        {QStringLiteral("O"), besitzer}};
    for (size_t i = 0; i < weitere.size(); ++i) {
        // Further values are bound as W0, W1 and so on, which cannot collide with the fixed
        // parameter names. The column name itself goes into the SQL text unchanged, so it must not
        // repeat one of the eight above.
        const QString name = QStringLiteral("W%1").arg(i);
        spalten += QStringLiteral(", ") + weitere[i].first;
        parameter += QStringLiteral(", :") + name;
        werte.emplace_back(name, weitere[i].second);
    }
    FB_OK(c.execute(
        QStringLiteral("INSERT INTO DISPOSITION (%1) VALUES (%2)").arg(spalten, parameter), werte));
}

} // namespace testutil
