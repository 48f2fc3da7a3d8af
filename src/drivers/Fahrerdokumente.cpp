/*
 * Links a file to a driver by checking for the pair, drawing a sort number and inserting the row,
 * all in one transaction that takes effect only with the final commit.
 */
#include "drivers/Fahrerdokumente.h"

#include <QFileInfo>

FahrerdokumentErgebnis FahrerDokumentAnhaengen(fb::Connection& haupt, const QString& fahrer,
                                               const QString& pfad, const QDate& heute) {
    fb::Transaction t(haupt);
    {
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT * FROM Dokumente_Fahrer WHERE (NAME=:P1 and "
                                       "DOKUMENTENPFAD=:P2)"));
        s.set(QStringLiteral("P1"), fahrer).set(QStringLiteral("P2"), pfad);
        fb::ResultSet rs = s.query();
        // Returns before the counter is touched, so a repeated attempt uses up no sort number.
        if (rs.next())
            return FahrerdokumentErgebnis::SchonZugeordnet;
    }
    // A NULL counter counts as 0, so the first document gets number 1.
    int zahl = 0;
    {
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT Dokverwaltung_Fahrer_Sortzahl FROM SYSTEM"));
        fb::ResultSet rs = s.query();
        if (rs.next() && !rs.value(0).isNull())
            zahl = static_cast<int>(rs.value(0).toInt64());
    }
    ++zahl;
    // The raised counter and the row that uses it are committed together; if the insert throws,
    // the commit is never reached.
    fb::Statement(haupt, t, QStringLiteral("UPDATE SYSTEM SET Dokverwaltung_Fahrer_Sortzahl = :P1"))
        .set(QStringLiteral("P1"), zahl)
        .execute();
    fb::Statement(haupt, t,
                  QStringLiteral("INSERT INTO Dokumente_Fahrer (NAME, SORTIERUNG, BEMERKUNG1, "
                                 "DOKUMENTENPFAD, DATUM) VALUES (:P1, :P2, :P3, :P4, :P5)"))
        .set(QStringLiteral("P1"), fahrer)
        .set(QStringLiteral("P2"), zahl)
        .set(QStringLiteral("P3"), QFileInfo(pfad).fileName())
        .set(QStringLiteral("P4"), pfad)
        .set(QStringLiteral("P5"), heute)
        .execute();
    t.commit();
    return FahrerdokumentErgebnis::Angehaengt;
}
