/*
 * Registers a before-save rule on the booking dataset that rebuilds both combined timestamps from
 * their separate date and time columns at each save.
 */
#include "disposition/Dispositionsregeln.h"

#include "data/DataModuleFuhrpark.h"

#include <QDateTime>

void DispositionsregelnAnhaengen(TDataModuleFuhrpark& dm) {
    using E = Dataset::Ereignis;
    dm.ZQueryDisposition.regel(E::VorSpeichern, [](Dataset& ds) {
        auto zusammen = [&](const char* datum, const char* uhrzeit, const char* ziel) {
            const QDate d = ds.wert(QLatin1String(datum)).toDate();
            const QTime z = ds.wert(QLatin1String(uhrzeit)).toTime();
            // Without a valid date the target becomes null; a valid date with no valid time counts
            // from 00:00.
            ds.setWert(QLatin1String(ziel),
                       d.isValid() ? fb::Value(QDateTime(d, z.isValid() ? z : QTime(0, 0), Qt::UTC))
                                   : fb::Value());
        };
        zusammen("DATUM_VON", "UHRZEIT_VON", "DATUM_UHRZEIT_VON");
        zusammen("DATUM_BIS", "UHRZEIT_BIS", "DATUM_UHRZEIT_BIS");
    });
}
