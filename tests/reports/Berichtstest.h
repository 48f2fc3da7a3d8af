#pragma once

// What the report tests share: an application with fonts (layout and PDF
// need one; the tests run offscreen) and a small table fixture.

#include "reports/Berichtsdaten.h"

#include <QGuiApplication>

inline void schriftenBereitstellen() {
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_reports";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Five vehicles in two groups with amounts, dates and a long text.
inline Tabellendatenquelle kleineTabelle() {
    return Tabellendatenquelle(
        {"KENNZEICHEN", "GRUPPE", "KOSTEN", "KM", "DATUM"},
        {{"B-A 1", "Technik", 1234.5, 100, QDate(2025, 3, 1)},
         {"B-A 2", "Technik", 0.015, 2500, QDate(2025, 12, 31)},
         {"B-A 3", "Vertrieb", 1000000.0, 0, fb::Value()},
         {"B-A 4", "Vertrieb", -20.0, 7, QDate(2024, 1, 9)},
         {"B-A 5", "Vertrieb", fb::Value(), fb::Value(), QDate(2000, 2, 29)}});
}
