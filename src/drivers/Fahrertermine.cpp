/*
 * Builds the driver due-date list by reading every driver from the main database and writing one
 * row per due date that is reached into the private one. The ten dates of a driver sit side by
 * side in columns, and the loop turns them into separate rows, each with its date's name. The
 * names are read beforehand and passed in by the caller.
 */
#include "drivers/Fahrertermine.h"

#include "base/Format.h"

#include <climits>

std::array<QString, 10> FahrerterminNamenLesen(fb::Connection& haupt) {
    std::array<QString, 10> namen;
    QStringList spalten;
    for (int i = 1; i <= 10; ++i)
        spalten << QStringLiteral("NAME_FAHRERTERMINBEZ%1").arg(i);
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t, QStringLiteral("SELECT %1 FROM SYSTEM").arg(spalten.join(", ")));
    fb::ResultSet rs = s.query();
    // Without a row in SYSTEM every name falls back to its default, so the caller gets ten usable
    // names either way.
    const bool gelesen = rs.next();
    for (int i = 0; i < 10; ++i) {
        const QString n = gelesen ? rs.value(i).toString() : QString();
        namen[static_cast<size_t>(i)] = n.isEmpty() ? QStringLiteral("Termin%1").arg(i + 1) : n;
    }
    return namen;
}

int FahrerVorwarntage(const QString& text) {
    const auto n = GanzzahlAusText(text);
    // The range is tested before the narrowing cast: "14" gives 14, while "3000000000" does not
    // fit an int and gives 0 instead of a wrapped number.
    return n && *n >= INT_MIN && *n <= INT_MAX ? static_cast<int>(*n) : 0;
}

std::optional<QDate> FaelligesFahrerdatum(const fb::Value& gueltigBis, const QDate& grenze) {
    if (gueltigBis.isNull())
        return std::nullopt;
    const QDate d = gueltigBis.toDate();
    // The limit itself still counts: with a grenze of 31.12.2025, a date of 31.12.2025 is listed
    // and 01.01.2026 is not.
    if (!d.isValid() || d > grenze)
        return std::nullopt;
    return d;
}

FahrertermineErgebnis FahrerTermineAufbauen(fb::Connection& haupt, fb::Connection& privat,
                                            int vorwarntage, const QDate& heute,
                                            const std::array<QString, 10>& namen) {
    FahrertermineErgebnis e;
    e.grenze = heute.addDays(vorwarntage);
    e.ueberschrift = e.grenze.isValid()
                         ? QStringLiteral("Fällige Fahrertermine: ") + KurzesDatum(e.grenze)
                         : QStringLiteral("Fällige Fahrertermine");

    // The column order fixes the indexes used below: number and name are 0 and 1, then date and
    // remark alternate. For i = 3 the date is column 8 (GUELTIGBIS4) and its remark column 9.
    QStringList spalten{QStringLiteral("NUMMER"), QStringLiteral("NAME")};
    for (int i = 1; i <= 10; ++i)
        spalten << QStringLiteral("GUELTIGBIS%1").arg(i)
                << QStringLiteral("BESCHRAENKUNGEN%1").arg(i);
    fb::Transaction lesen(haupt, {.readOnly = true});
    fb::Statement fahrer(
        haupt, lesen,
        QStringLiteral("SELECT %1 FROM FAHRER ORDER BY NAME, NUMMER").arg(spalten.join(", ")));
    fb::ResultSet rs = fahrer.query();

    // Delete and inserts share this transaction and are committed only after the last driver, so
    // other readers never find a half-filled list.
    fb::Transaction schreiben(privat);
    fb::Statement(privat, schreiben, QStringLiteral("DELETE FROM FAHRER_FAELLIGETERMINE"))
        .execute();
    fb::Statement einfuegen(
        privat, schreiben,
        QStringLiteral(
            "INSERT INTO FAHRER_FAELLIGETERMINE (FAHRER_NUMMER, FAHRER_NAME, "
            "TERMINBEZEICHNUNG, DATUMFAELLIG, BEMERKUNG) VALUES(:P1, :P2, :P3, :P4, :P5)"));
    while (rs.next()) {
        for (int i = 0; i < 10; ++i) {
            const std::optional<QDate> datum = FaelligesFahrerdatum(rs.value(2 + 2 * i), e.grenze);
            if (!datum)
                continue;
            einfuegen.set(QStringLiteral("P1"), rs.value(0))
                .set(QStringLiteral("P2"), rs.value(1))
                .set(QStringLiteral("P3"), namen[static_cast<size_t>(i)])
                .set(QStringLiteral("P4"), *datum)
                .set(QStringLiteral("P5"), rs.value(3 + 2 * i));
            einfuegen.execute();
            ++e.zeilen;
        }
    }
    schreiben.commit();
    lesen.commit();
    return e;
}
