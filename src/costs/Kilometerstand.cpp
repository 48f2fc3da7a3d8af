/*
 * Stores a vehicle's odometer reading and works out kilometres driven from the readings its cost
 * rows carry. Both writers go through kmStandSchreiben, but KmStandSpeichern turns its fb::Error
 * into false while KmStandNachKostenSpeichern lets it pass. Distance is computed in two ways:
 * KilometerImZeitraumZaehler is fed row by row and keeps running values,
 * GefahreneKilometerBerechnen walks a finished list. Both rely on one vehicle's rows in date order
 * and subtract a starting reading from the highest one in the period.
 */
#include "costs/Kilometerstand.h"

#include "base/Logging.h"
#include "data/Arbeitseinheit.h"

#include <algorithm>

namespace {

// Joins the save of the cost that raised the reading; throws fb::Error.
void kmStandSchreiben(fb::Connection& haupt, const QString& kennzeichen, int km) {
    Arbeitseinheit t(haupt);
    fb::Statement s(haupt, t.transaktion(),
                    QStringLiteral("UPDATE STAMMDATEN SET KMSTAND = :P1 WHERE KENNZEICHEN = :P2"));
    s.set(QStringLiteral("P1"), km);
    s.set(QStringLiteral("P2"), kennzeichen);
    s.execute();
    t.abschliessen();
}

} // namespace

bool KmStandSpeichern(fb::Connection& haupt, const QString& kennzeichen, int km) {
    try {
        kmStandSchreiben(haupt, kennzeichen, km);
        return true;
    } catch (const fb::Error& e) {
        // The transaction rolls back on destruction.
        qCWarning(lcKosten) << "Km-Stand von" << kennzeichen << "nicht gespeichert:" << e.text();
        return false;
    }
}

bool KmStandNachKostenSpeichern(fb::Connection& haupt, const QString& kennzeichen,
                                std::optional<int> kmStandDerKosten) {
    if (!kmStandDerKosten)
        return false;
    // The stored reading, not the one shown: another workstation may have
    // raised it meanwhile.
    int fahrzeugKm = 0;
    {
        // The block ends this read-only transaction before kmStandSchreiben starts its own unit of
        // work.
        fb::Transaction t(haupt, {.readOnly = true});
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT KMSTAND FROM STAMMDATEN WHERE KENNZEICHEN = :P1"));
        s.set(QStringLiteral("P1"), kennzeichen);
        fb::ResultSet rs = s.query();
        if (!rs.next())
            return false;
        fahrzeugKm = rs.value(0).toInt();
    }
    // An equal reading needs no write: with 50000 stored, 50000 returns false and 50001 is saved.
    if (*kmStandDerKosten <= fahrzeugKm)
        return false;
    // A failure is thrown, not taken for a reading that needed no raise.
    kmStandSchreiben(haupt, kennzeichen, *kmStandDerKosten);
    return true;
}

void KilometerImZeitraumZaehler::zeile(const QDate& datum, int kmStand) {
    // ende_ is the first day after the period, so it is already outside. Dropping readings of 0 or
    // less lets 0 mean "none yet" in the counters.
    if (kmStand <= 0 || !datum.isValid() || datum >= ende_)
        return;
    if (datum < beginn_) {
        vorher_ = std::max(vorher_, kmStand);
        return;
    }
    // Several readings on the first day: the day began with the lowest.
    if (erster_ == 0) {
        // Rows come by date, so the first accepted one fixes the starting day; a lower reading on
        // a later day leaves erster_ alone.
        erster_ = kmStand;
        ersterDatum_ = datum;
    } else if (datum == ersterDatum_) {
        erster_ = std::min(erster_, kmStand);
    }
    letzter_ = std::max(letzter_, kmStand);
}

// With 10000 before the period and 10200 and 10900 in it, the result is 900; without the earlier
// reading it is 700. A highest reading of 9000 after an earlier 10000 gives 0, not a negative
// distance.
int KilometerImZeitraumZaehler::ergebnis() const {
    int km = 0;
    if (letzter_ > 0 && vorher_ > 0)
        km = letzter_ - vorher_;
    else if (letzter_ > 0 && erster_ > 0)
        km = letzter_ - erster_;
    return std::max(km, 0);
}

int KilometerImZeitraum(const std::vector<Ablesung>& nachDatum, const Auswertungszeitraum& z) {
    KilometerImZeitraumZaehler zaehler(z);
    for (const Ablesung& a : nachDatum)
        zaehler.zeile(a.datum, a.kmStand);
    return zaehler.ergebnis();
}

GefahreneKilometerErgebnis GefahreneKilometerBerechnen(const std::vector<Ablesung>& nachDatum,
                                                       int jahr, int monat) {
    GefahreneKilometerErgebnis e;
    int vorher = 0, hoechster = 0, erster = 0;
    QDate vorherDatum, ersterDatum;
    const QDate monatsbeginn = monat != 0 ? QDate(jahr, monat, 1) : QDate();
    for (const Ablesung& a : nachDatum) {
        // Set for rows of any date, since this test comes before the period is looked at.
        if (a.kmStand <= 0) {
            e.ohneKmStand = true;
            continue;
        }
        if (!a.datum.isValid())
            continue;
        const bool imZeitraum = a.datum.year() == jahr && (monat == 0 || a.datum.month() == monat);
        if (imZeitraum) {
            // Several readings on the first day: the day began with the lowest.
            if (erster == 0) {
                erster = a.kmStand;
                ersterDatum = a.datum;
            } else if (a.datum == ersterDatum) {
                erster = std::min(erster, a.kmStand);
            }
            hoechster = std::max(hoechster, a.kmStand);
        } else if (monat == 0) {
            // A later day replaces the value even when it is lower: after 80000 in one year and
            // 5000 in the next, a highest reading of 9000 in jahr gives 4000 km. Month mode would
            // start from 80000 and give 0.
            if (a.datum.year() < jahr) {
                // The latest earlier reading; on the same day the day's last.
                if (a.datum == vorherDatum)
                    vorher = std::max(vorher, a.kmStand);
                else
                    vorher = a.kmStand;
                vorherDatum = a.datum;
            }
        } else if (a.datum < monatsbeginn) {
            vorher = std::max(vorher, a.kmStand);
        }
    }
    int km = 0;
    if (hoechster > 0 && vorher > 0)
        km = hoechster - vorher;
    else if (hoechster > 0 && erster > 0)
        km = hoechster - erster;
    e.kilometer = std::max(km, 0);
    return e;
}

GefahreneKilometerErgebnis GefahreneKilometer(fb::Connection& haupt, const QString& kennzeichen,
                                              const QString& jahr, int monat) {
    bool ok = false;
    const int j = jahr.trimmed().toInt(&ok);
    std::vector<Ablesung> ablesungen;
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t,
                    QStringLiteral("SELECT DATUM, KMSTAND FROM VARKOSTEN "
                                   "WHERE Kennzeichen = :Kennzeichen ORDER BY Datum ASC"));
    s.set(QStringLiteral("Kennzeichen"), kennzeichen);
    fb::ResultSet rs = s.query();
    while (rs.next())
        ablesungen.push_back({rs.value(0).toDate(), rs.isNull(1) ? 0 : rs.value(1).toInt()});
    t.commit();
    // QDate has no year 0, so this call returns 0 km, yet still sets ohneKmStand from the rows
    // read.
    if (!ok || j <= 0 || monat < 0 || monat > 12)
        return GefahreneKilometerBerechnen(ablesungen, 0, 0); // no row lies in year 0
    return GefahreneKilometerBerechnen(ablesungen, j, monat);
}
