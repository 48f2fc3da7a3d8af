/*
 * Defines the categories that the header declares. The strings are the names by which Qt's logging
 * rules switch the output on or off at run time.
 */
#include "base/Logging.h"

Q_LOGGING_CATEGORY(lcDaten, "fuhrpark.daten")
Q_LOGGING_CATEGORY(lcStart, "fuhrpark.start")
Q_LOGGING_CATEGORY(lcFahrzeuge, "fuhrpark.fahrzeuge")
Q_LOGGING_CATEGORY(lcFahrer, "fuhrpark.fahrer")
Q_LOGGING_CATEGORY(lcTermine, "fuhrpark.termine")
Q_LOGGING_CATEGORY(lcDisposition, "fuhrpark.disposition")
Q_LOGGING_CATEGORY(lcKosten, "fuhrpark.kosten")
Q_LOGGING_CATEGORY(lcImport, "fuhrpark.import")
Q_LOGGING_CATEGORY(lcBerichte, "fuhrpark.berichte")
Q_LOGGING_CATEGORY(lcOberflaeche, "fuhrpark.oberflaeche")
