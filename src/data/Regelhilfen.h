#pragma once

// Small helpers of the record rules.

#include "data/Dataset.h"

#include <QLoggingCategory>

#include <exception>

// Runs one step of a rule whose failure must not stop the rule (focusing a
// field, marking a button): the failure is written to the subsystem's log.
template <typename F> void ohneFehler(const QLoggingCategory& kategorie, F&& f) {
    try {
        f();
    } catch (const fb::Error& e) {
        qCWarning(kategorie) << "Regelschritt übergangen:" << e.text();
    } catch (const std::exception& e) {
        qCWarning(kategorie) << "Regelschritt übergangen:" << e.what();
    }
}

inline bool hatZeilen(Dataset& ds) {
    return ds.istOffen() && !ds.istLeer();
}
