#pragma once

// Drivers with due dates and odometer readings of the variable costs, for
// the tests of the due list and the forecast.

#include "fb/Firebird.h"

#include <QDate>
#include <QString>

#include <utility>
#include <vector>

namespace faelligtest {

// termine: due date number 1-10 -> date; the remark is "Bem " and the number.
inline void fahrer(fb::Connection& haupt, int nummer, const QString& name,
                   const std::vector<std::pair<int, QDate>>& termine) {
    QString spalten = QStringLiteral("NUMMER, NAME"), werte = QStringLiteral(":N, :NA");
    std::vector<std::pair<QString, fb::Value>> p = {{"N", nummer}, {"NA", name}};
    for (const auto& [i, d] : termine) {
        spalten += QStringLiteral(", GUELTIGBIS%1, BESCHRAENKUNGEN%1").arg(i);
        werte += QStringLiteral(", :G%1, :B%1").arg(i);
        p.emplace_back(QStringLiteral("G%1").arg(i), d);
        p.emplace_back(QStringLiteral("B%1").arg(i), QStringLiteral("Bem %1").arg(i));
    }
    haupt.execute(QStringLiteral("INSERT INTO FAHRER (%1) VALUES (%2)").arg(spalten, werte), p);
}

inline void ablesung(fb::Connection& haupt, const QString& kennzeichen, const QDate& datum,
                     int km) {
    static int beleg = 0;
    haupt.execute(QStringLiteral("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, "
                                 "KMSTAND, KOSTEN) VALUES (:P1, :P2, :P3, :P4, 10)"),
                  {{QStringLiteral("P1"), kennzeichen},
                   {QStringLiteral("P2"), datum},
                   {QStringLiteral("P3"), QStringLiteral("B%1").arg(++beleg)},
                   {QStringLiteral("P4"), km}});
}

} // namespace faelligtest
