/*
 * Reads a run of numbered columns from SYSTEM into a list of texts, in a read-only transaction.
 */
#include "common/Systemtexte.h"

QStringList NummerierteSystemtexte(fb::Connection& haupt, const QString& praefix, int anzahl) {
    QStringList spalten;
    for (int i = 1; i <= anzahl; ++i)
        spalten << praefix + QString::number(i);
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t,
                    QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM SYSTEM"));
    fb::ResultSet rs = s.query();
    QStringList texte;
    const bool zeile = rs.next();
    // The result has anzahl entries with or without a row, so callers can index it by field
    // number.
    for (int i = 0; i < anzahl; ++i)
        texte << (zeile ? rs.value(i).toString() : QString());
    t.commit();
    return texte;
}
