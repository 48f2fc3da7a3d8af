#pragma once

// Small helpers of the record rules.

#include "data/Arbeitseinheit.h"
#include "data/Dataset.h"

#include <QLoggingCategory>

#include <exception>
#include <initializer_list>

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

// Deletes the rows that hang on a record (statements with the key as :P1)
// inside the unit of work of the record's own delete: when that delete
// fails, they stay.
inline void abhaengigeZeilenLoeschen(fb::Connection& verbindung,
                                     std::initializer_list<const char*> anweisungen,
                                     const QString& schluessel) {
    Arbeitseinheit einheit(verbindung);
    for (const char* sql : anweisungen) {
        fb::Statement s(verbindung, einheit.transaktion(), QLatin1String(sql));
        s.set(QStringLiteral("P1"), schluessel);
        s.execute();
    }
    einheit.abschliessen();
}
