#pragma once

// One logging category per subsystem. A failure that a routine ignores on
// purpose is still written here, so it can be found; everything else
// reaches the user.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDaten)       // "fuhrpark.daten"
Q_DECLARE_LOGGING_CATEGORY(lcStart)       // "fuhrpark.start"
Q_DECLARE_LOGGING_CATEGORY(lcFahrzeuge)   // "fuhrpark.fahrzeuge"
Q_DECLARE_LOGGING_CATEGORY(lcFahrer)      // "fuhrpark.fahrer"
Q_DECLARE_LOGGING_CATEGORY(lcTermine)     // "fuhrpark.termine"
Q_DECLARE_LOGGING_CATEGORY(lcDisposition) // "fuhrpark.disposition"
Q_DECLARE_LOGGING_CATEGORY(lcKosten)      // "fuhrpark.kosten"
Q_DECLARE_LOGGING_CATEGORY(lcImport)      // "fuhrpark.import"
Q_DECLARE_LOGGING_CATEGORY(lcBerichte)    // "fuhrpark.berichte"
Q_DECLARE_LOGGING_CATEGORY(lcOberflaeche) // "fuhrpark.oberflaeche"
