/*
 * Looks up and records in the private database to whom a reminder went out on which day. Both
 * functions turn the address into lower case; if only one did, a recorded message would not be
 * found again and could be sent twice.
 */
#include "reminders/Versandprotokoll.h"

bool HeuteGesendet(fb::Connection& privat, const QString& empfaenger, const QDate& tag) {
    return fb::queryValue(
               privat,
               QStringLiteral("SELECT COUNT(*) FROM ERINNERUNG_VERSAND WHERE "
                              "EMPFAENGER = :P1 AND DATUM = :P2"),
               {{QStringLiteral("P1"), empfaenger.toLower()}, {QStringLiteral("P2"), tag}})
               .toInt() > 0;
}

void GesendetEintragen(fb::Connection& privat, const QString& empfaenger, const QDate& tag,
                       const QDateTime& zeitpunkt, const QString& betreff) {
    fb::Transaction t(privat);
    fb::Statement s(privat, t,
                    QStringLiteral("INSERT INTO ERINNERUNG_VERSAND (EMPFAENGER, DATUM, ZEITPUNKT, "
                                   "BETREFF) VALUES (:P1, :P2, :P3, :P4)"));
    // The subject is cut to its first 200 characters.
    s.set(QStringLiteral("P1"), empfaenger.toLower())
        .set(QStringLiteral("P2"), tag)
        .set(QStringLiteral("P3"), zeitpunkt)
        .set(QStringLiteral("P4"), betreff.left(200));
    s.execute();
    t.commit();
}
