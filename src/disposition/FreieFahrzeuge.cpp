/*
 * Works out which active pool vehicles are free or reserved in a period, or takes all of them, and
 * copies their rows into the work table FREIE_FAHRZEUGE. A period is built from days and optional
 * times, can be checked with PeriodePruefen and supplies the heading and caption texts.
 * FahrzeugtabelleBerechnen reads the touching bookings and the vehicle list from the main
 * connection and refills the table through the private one. It does not check the period itself,
 * so that has to happen before the call.
 */
#include "disposition/FreieFahrzeuge.h"

#include "base/Logging.h"

#include "base/Abbruchpunkt.h"
#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "base/Meldungen.h"
#include "disposition/Dispositionsdaten.h"

#include <QStringList>

#include <vector>

FreiePeriode ZeitraumErmitteln(const QDate& ersterTag, const QDate& letzterTag,
                               const std::optional<std::pair<QTime, QTime>>& uhrzeiten) {
    // The pickers show minutes; seconds they carry would shift the period.
    const QTime anfang = uhrzeiten ? GanzeMinute(uhrzeiten->first) : QTime(0, 0);
    // Without times a single day still forms a valid period: 00:00 to 23:59 has its end after its
    // start and passes PeriodePruefen.
    const QTime ende = uhrzeiten ? GanzeMinute(uhrzeiten->second) : QTime(23, 59);
    return {DatumMitUhrzeit(ersterTag, anfang), DatumMitUhrzeit(letzterTag, ende)};
}

bool PeriodePruefen(const FreiePeriode& p, const QDate& heute, Dialogdienst& dialoge) {
    // Equal limits are refused too: 08:00 to 08:00 on one day is an error, 08:00 to 08:01 is not.
    if (!p.beginn.isValid() || !p.ende.isValid() || p.ende <= p.beginn) {
        dialoge.fehler(Meldung(1504));
        return false;
    }
    // Only the day is compared: a period that ended an hour ago gives no warning, one that ended
    // yesterday does but is still accepted.
    if (p.ende.date() < heute)
        dialoge.warnung(Meldung(1505));
    return true;
}

QString PeriodenZeit(const QDateTime& t) {
    // In this format MM is the month and mm the minute; half past eight in the morning reads
    // "08.30 Uhr".
    return t.toString(QStringLiteral("dd.MM.yyyy - hh.mm")) + QStringLiteral(" Uhr");
}

namespace {

QString auswahlName(WelcheFahrzeuge welche) {
    switch (welche) {
    case WelcheFahrzeuge::Frei:
        return QStringLiteral("Freie");
    case WelcheFahrzeuge::Reserviert:
        return QStringLiteral("Reservierte");
    case WelcheFahrzeuge::Alle:
        return QStringLiteral("Alle");
    }
    // Reached only with a value outside the enum; the heading then begins without a word for the
    // choice.
    return {};
}

} // namespace

QString PeriodenUeberschrift(WelcheFahrzeuge welche, const FreiePeriode& p) {
    return auswahlName(welche) + QStringLiteral(" Poolfahrzeuge von ") + PeriodenZeit(p.beginn) +
           QStringLiteral("  bis  ") + PeriodenZeit(p.ende);
}

QString PeriodenFenstertitel(WelcheFahrzeuge welche, const FreiePeriode& p) {
    return QStringLiteral("TEVANO Fuhrpark 2 - Fuhrpark-Disposition: ") +
           PeriodenUeberschrift(welche, p);
}

bool BuchungBeruehrtZeitraum(const QDateTime& von, const QDateTime& bis, const FreiePeriode& p) {
    // Both limits are inclusive. For a period from 08:00 to 12:00, a booking from 12:00 to 14:00
    // touches it, one from 12:01 does not.
    return von <= p.ende && bis >= p.beginn;
}

QSet<QString> ReservierteFahrzeugeImZeitraum(fb::Connection& haupt, const QDateTime& beginn,
                                             const QDateTime& ende) {
    // The database picks the touching bookings (the comparison of
    // BuchungBeruehrtZeitraum); only their plates travel.
    fb::Transaction t(haupt, {.readOnly = true});
    // A null timestamp satisfies neither comparison, so a booking that lacks its start or end
    // reserves no vehicle here.
    fb::Statement s(haupt, t,
                    QStringLiteral("SELECT DISTINCT KENNZEICHEN FROM Disposition WHERE "
                                   "DATUM_UHRZEIT_VON <= :P1 AND DATUM_UHRZEIT_BIS >= :P2"));
    // The limits go in crossed: the booking's start is compared with the end of the period, its
    // end with the beginning.
    s.set(QStringLiteral("P1"), Zeitstempel(ende));
    s.set(QStringLiteral("P2"), Zeitstempel(beginn));
    fb::ResultSet rs = s.query();
    QSet<QString> plates;
    while (rs.next())
        plates.insert(rs.value(0).toString());
    return plates;
}

void FreieFahrzeugeLeeren(fb::Connection& privat) {
    privat.execute(QStringLiteral("DELETE FROM FREIE_FAHRZEUGE"));
}

namespace {

// Ends the progress display from its destructor, so it closes on the normal return as well as on
// an exception. It holds only a reference; the Fortschritt must outlive it.
struct FortschrittBeenden {
    Fortschritt& f;
    ~FortschrittBeenden() { f.beenden(); }
};

void parameterSetzen(fb::Statement& s, const FahrzeuglistenAbfrage& liste) {
    for (const auto& [name, wert] : liste.parameter)
        s.set(name, wert);
}

// Number of vehicles the list statement returns, for the progress bar; 0
// when the statement cannot be counted.
int fahrzeugeZaehlen(fb::Connection& haupt, fb::Transaction& t,
                     const FahrzeuglistenAbfrage& liste) {
    try {
        // The list statement becomes a derived table, so its filter applies to the count as well
        // and its parameters must be bound here too.
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT COUNT(*) FROM (") + liste.sql + QStringLiteral(")"));
        parameterSetzen(s, liste);
        fb::ResultSet rs = s.query();
        return rs.next() ? rs.value(0).toInt() : 0;
    } catch (const fb::Error&) {
        // A failed count costs only the length of the bar. If the list statement itself is at
        // fault, the caller meets the error when it runs the statement.
        return 0;
    }
}

// A column of the vehicle row and its parameter in the insert.
struct Spaltenzuordnung {
    int quelle;
    int parameter;
};

} // namespace

int FahrzeugtabelleBerechnen(fb::Connection& haupt, fb::Connection& privat, WelcheFahrzeuge welche,
                             const QDateTime& beginn, const QDateTime& ende,
                             const FahrzeuglistenAbfrage& liste, Fortschritt& fortschritt) {
    // Declared first and therefore destroyed last, after the statements and transactions below.
    FortschrittBeenden beenden{fortschritt};
    fb::Transaction lesen(haupt, {.readOnly = true});
    // One step more than there are vehicles: with 12 counted the bar has 13 steps, and the last is
    // set only after the commit.
    fortschritt.beginnen(fahrzeugeZaehlen(haupt, lesen, liste) + 1,
                         QStringLiteral("Freie Poolfahrzeuge"));

    // Stays empty for Alle, where the reservation has no influence on the choice.
    QSet<QString> reserviert;
    if (welche != WelcheFahrzeuge::Alle)
        reserviert = ReservierteFahrzeugeImZeitraum(haupt, beginn, ende);

    fb::Statement fahrzeuge(haupt, lesen, liste.sql);
    parameterSetzen(fahrzeuge, liste);
    fb::ResultSet rs = fahrzeuge.query();
    const int iKennzeichen = rs.indexOf(QStringLiteral("KENNZEICHEN"));
    const int iPool = rs.indexOf(QStringLiteral("POOLFAHRZEUG"));
    const int iAktiv = rs.indexOf(QStringLiteral("FAHRZEUG_AKTIV"));
    // Tested before the work table is touched, so a list without these columns leaves the former
    // rows in place.
    if (iKennzeichen < 0 || iPool < 0 || iAktiv < 0)
        throw fb::Error(QStringLiteral("Die Fahrzeugliste liefert KENNZEICHEN, POOLFAHRZEUG "
                                       "oder FAHRZEUG_AKTIV nicht"));

    // Emptying and refilling is one transaction: a run that is killed or
    // fails before the end leaves the former list, never an empty table.
    fb::Transaction schreiben(privat);
    fb::Statement(privat, schreiben, QStringLiteral("DELETE FROM FREIE_FAHRZEUGE")).execute();
    // Every column of the vehicle row that the work table has, once; a
    // column the work table lacks (an extra column of a filter) is left out.
    QSet<QString> zielspalten;
    {
        // Serves only for its column descriptions; it is never run, so no rows are read.
        fb::Statement ziel(privat, schreiben, QStringLiteral("SELECT * FROM FREIE_FAHRZEUGE"));
        for (const fb::ColumnInfo& c : ziel.columns())
            zielspalten.insert(c.name.toUpper());
    }
    std::vector<Spaltenzuordnung> zuordnung;
    QStringList spalten, parameter;
    for (int i = 0; i < rs.columnCount(); ++i) {
        const fb::ColumnInfo& c = rs.columns()[static_cast<size_t>(i)];
        // The alias wins because it is the name the statement gives the column; upper case on both
        // sides makes the comparison independent of spelling.
        const QString name = (c.alias.isEmpty() ? c.name : c.alias).toUpper();
        // If a join returns a name twice, the first column supplies the value; naming a column
        // twice in the insert would be an error.
        if (!zielspalten.contains(name) || spalten.contains(name))
            continue;
        spalten << name;
        // The size is taken after the append, so numbering starts at P1 and entry k of zuordnung
        // belongs to P(k + 1), as the lookup below expects.
        parameter << QStringLiteral(":P%1").arg(spalten.size());
        // The position stays -1 until the insert exists and can be asked for it.
        zuordnung.push_back({i, -1});
    }
    fb::Statement einfuegen(
        privat, schreiben,
        QStringLiteral("INSERT INTO FREIE_FAHRZEUGE (%1) VALUES (%2)")
            .arg(spalten.join(QStringLiteral(", ")), parameter.join(QStringLiteral(", "))));
    // Parameter positions looked up once instead of by name per row.
    const QStringList namen = einfuegen.parameterNames();
    for (size_t k = 0; k < zuordnung.size(); ++k)
        zuordnung[k].parameter = static_cast<int>(namen.indexOf(QStringLiteral("P%1").arg(k + 1)));

    int anzahl = 0;
    int gelesen = 0;
    try {
        while (rs.next()) {
            fortschritt.setzen(++gelesen);
            // Only the exact value J passes. A vehicle left out here has already counted as a
            // progress step.
            if (rs.value(iPool).toString() != QLatin1String("J") ||
                rs.value(iAktiv).toString() != QLatin1String("J"))
                continue;
            const bool istReserviert = reserviert.contains(rs.value(iKennzeichen).toString());
            // For Frei the bracket is false, so a vehicle is taken when istReserviert is false;
            // for Reserviert it is true and the reserved ones are taken.
            const bool nehmen = welche == WelcheFahrzeuge::Alle ||
                                (welche == WelcheFahrzeuge::Reserviert) == istReserviert;
            if (!nehmen)
                continue;
            // A null value leaves its column empty (the table has no defaults).
            for (const Spaltenzuordnung& z : zuordnung)
                einfuegen.set(z.parameter, rs.value(z.quelle));
            // The one prepared insert serves every row; all its parameters are set anew each time,
            // so no value of the previous vehicle remains.
            einfuegen.execute();
            ++anzahl;
        }
    } catch (const fb::Error&) {
        // The rows appended so far stay.
        try {
            schreiben.commit();
        } catch (const fb::Error& e) {
            // Only logged, so the throw below hands on the error that ended the copy and not the
            // one from the commit.
            qCWarning(lcDisposition) << "Freie Fahrzeuge nicht festgeschrieben:" << e.text();
        }
        throw;
    }
    Abbruchpunkt("freie-fahrzeuge-gefuellt");
    schreiben.commit();
    fortschritt.setzen(gelesen + 1);
    return anzahl;
}
