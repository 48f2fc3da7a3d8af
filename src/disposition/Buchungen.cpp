/*
 * Checks, stores, changes and deletes the bookings of vehicles and supplies the date arithmetic
 * and lists for entering them. Input passes DispositionsEingabePruefen, which tests it and copies
 * it into DispositionsStruktur; DispositionSpeichern or DispositionAendern then take it from there
 * and empty it. Both repeat the overlap test while holding a lock on the vehicle, because another
 * workstation may have booked since the first test. For changing and deleting,
 * DispositionsStruktur_Alt must hold the stored booking beforehand. The rounding and shifting
 * helpers at the end touch no database.
 */
#include "disposition/Buchungen.h"

#include "base/Fehlertexte.h"
#include "base/Logging.h"

#include "base/Dialogdienst.h"
#include "base/Format.h"
#include "base/Fortschritt.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "common/Sperrwarten.h"
#include "disposition/FreieFahrzeuge.h"

#include <algorithm>

namespace {

// Fetches all bookings of the vehicle; the periods are compared in pruefen, not in SQL.
const QString kUeberschneidungSql =
    QStringLiteral("SELECT * FROM Disposition WHERE KENNZEICHEN = :P1");

const QString kEinfuegenSql = QStringLiteral(
    "INSERT INTO Disposition (KENNZEICHEN, DATUM_VON, UHRZEIT_VON, DATUM_BIS, UHRZEIT_BIS, "
    "DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS, BESITZER, BEMERKUNG1, BEMERKUNG2, BEMERKUNG3, "
    "BEMERKUNG4, BEMERKUNG5, FAHRER)VALUES (:P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9, :P10, "
    ":P11, :P12, :P13, :P14)");

// A booking is identified by its plate and its four date and time columns. In SQL a NULL never
// equals anything, so a row with one of these columns empty is not matched.
const QString kLoeschenSql = QStringLiteral(
    "DELETE FROM Disposition WHERE ((KENNZEICHEN = :P1) and (DATUM_VON = :P2) and (UHRZEIT_VON "
    "= :P3) and (DATUM_BIS = :P4) and (UHRZEIT_BIS = :P5))");

const QString kBesitzerSql = QStringLiteral(
    "SELECT * FROM Disposition WHERE ((KENNZEICHEN = :P1) and (DATUM_VON = :P2) and (UHRZEIT_VON "
    "= :P3) and (DATUM_BIS = :P4) and (UHRZEIT_BIS = :P5))");

// Every save of a booking first locks its vehicle's master row: two
// workstations booking the same vehicle then run one after the other.
const QString kSperrenSql =
    QStringLiteral("SELECT KENNZEICHEN FROM STAMMDATEN WHERE KENNZEICHEN = :P1 WITH LOCK");

QString P(int nr) {
    return QStringLiteral("P%1").arg(nr);
}

// Fills P1 to P5 for both kLoeschenSql and kBesitzerSql; the two statements must keep the same
// parameter order.
void schluesselSetzen(fb::Statement& s, const TDispositionsdaten& b) {
    s.set(P(1), b.Kennzeichen);
    s.set(P(2), b.DatumVon);
    s.set(P(3), b.UhrzeitVon);
    s.set(P(4), b.DatumBis);
    s.set(P(5), b.UhrzeitBis);
}

// Bookings that touch the opening interval of a change are not tested while
// the vehicle stays the same.
struct Ausnahme {
    QString kennzeichen;
    QDateTime von;
    QDateTime bis;
};

// The overlap test inside a transaction; database errors reach the caller.
Belegung pruefen(fb::Connection& haupt, fb::Transaction& t, const QString& kennzeichen,
                 const QDateTime& von, const QDateTime& bis, const Ausnahme* ausnahme) {
    const QDateTime S = Zeitstempel(von);
    const QDateTime E = Zeitstempel(bis);
    // An invalid period would compare as colliding with nothing or with the wrong rows, so it is
    // an error instead of an answer.
    if (!S.isValid() || !E.isValid())
        throw fb::Error(QStringLiteral("Ungültiger Zeitraum"));
    // The exemption ends when the booking moves to another vehicle: there all existing bookings
    // count.
    const bool ausnehmen = ausnahme && kennzeichen == ausnahme->kennzeichen;
    const QDateTime altVon = ausnahme ? Zeitstempel(ausnahme->von) : QDateTime();
    const QDateTime altBis = ausnahme ? Zeitstempel(ausnahme->bis) : QDateTime();

    fb::Statement s(haupt, t, kUeberschneidungSql);
    s.set(P(1), kennzeichen);
    fb::ResultSet rs = s.query();
    const int iVon = rs.indexOf(QStringLiteral("DATUM_UHRZEIT_VON"));
    const int iBis = rs.indexOf(QStringLiteral("DATUM_UHRZEIT_BIS"));
    if (iVon < 0 || iBis < 0)
        throw fb::Error(QStringLiteral("DISPOSITION ohne DATUM_UHRZEIT_VON/BIS"));
    while (rs.next()) {
        const QDateTime s0 = Zeitstempel(rs.value(iVon).toDateTime());
        const QDateTime e0 = Zeitstempel(rs.value(iBis).toDateTime());
        if (!s0.isValid() || !e0.isValid())
            continue; // a row without a period occupies no moment
        // This test has to come before the next one; a row excused here is not compared with the
        // new period.
        if (ausnehmen && Kollidiert(s0, e0, altVon, altBis))
            continue;
        // The first collision found ends the search. The query has no ORDER BY, so with several
        // collisions it is up to the database which one is reported.
        if (Kollidiert(s0, e0, S, E))
            return {Belegung::Art::Belegt, s0, e0, {}};
    }
    return {};
}

Belegung pruefenFuerSich(fb::Connection& haupt, const QString& kennzeichen, const QDateTime& von,
                         const QDateTime& bis, const Ausnahme* ausnahme) {
    try {
        // For checks outside a save: the transaction is read-only and takes no lock, so the answer
        // may be outdated by the time the booking is written. The saving functions call pruefen in
        // their own transaction instead.
        fb::Transaction t(haupt, {.readOnly = true});
        return pruefen(haupt, t, kennzeichen, von, bis, ausnahme);
    } catch (const fb::Error& e) {
        // Never "free" when the test could not be made.
        Belegung b;
        b.art = Belegung::Art::Fehler;
        b.fehler = Datenbankfehlertext(e);
        return b;
    }
}

// The booking as it is checked and stored: both times in whole minutes.
TDispositionsdaten aufGanzeMinuten(TDispositionsdaten b) {
    b.UhrzeitVon = GanzeMinute(b.UhrzeitVon);
    b.UhrzeitBis = GanzeMinute(b.UhrzeitBis);
    return b;
}

// Whether the vehicle's master row exists; locks it until the transaction ends.
bool fahrzeugSperren(fb::Connection& haupt, fb::Transaction& t, const QString& kennzeichen) {
    // WITH LOCK makes Firebird lock a row when it is fetched, so executing the query alone would
    // not be enough. The lock lasts as long as t, which must therefore also cover the overlap test
    // and the insert.
    fb::Statement s(haupt, t, kSperrenSql);
    s.set(P(1), kennzeichen);
    fb::ResultSet rs = s.query();
    bool gefunden = false;
    while (rs.next()) // every row fetched is locked
        gefunden = true;
    return gefunden;
}

void einfuegen(fb::Connection& haupt, fb::Transaction& t, const TDispositionsdaten& b,
               const QString& besitzer) {
    fb::Statement s(haupt, t, kEinfuegenSql);
    s.set(P(1), b.Kennzeichen);
    s.set(P(2), b.DatumVon);
    s.set(P(3), b.UhrzeitVon);
    s.set(P(4), b.DatumBis);
    s.set(P(5), b.UhrzeitBis);
    // The combined stamps repeat the separate columns. The overlap test reads the stamps, while
    // deleting and the owner lookup use the separate columns, so both forms must be written from
    // the same values.
    s.set(P(6), DatumMitUhrzeit(b.DatumVon, b.UhrzeitVon));
    s.set(P(7), DatumMitUhrzeit(b.DatumBis, b.UhrzeitBis));
    s.set(P(8), besitzer);
    s.set(P(9), b.Bemerkung1);
    s.set(P(10), b.Bemerkung2);
    s.set(P(11), b.Bemerkung3);
    s.set(P(12), b.Bemerkung4);
    s.set(P(13), b.Bemerkung5);
    s.set(P(14), b.Fahrer);
    s.execute();
}

void loeschen(fb::Connection& haupt, fb::Transaction& t, const TDispositionsdaten& b) {
    fb::Statement s(haupt, t, kLoeschenSql);
    // Firebird reports no error when a DELETE matches no row, so a booking that is already gone
    // does not stop the caller.
    schluesselSetzen(s, b);
    s.execute();
}

Speicherergebnis fehlerErgebnis(const QString& text) {
    Speicherergebnis r;
    r.art = Speicherergebnis::Art::Fehler;
    r.fehler = text;
    return r;
}

// A booking whose end does not lie after its start is never written.
std::optional<Speicherergebnis> unvollstaendig(const TDispositionsdaten& b) {
    // An empty result means the save may go on. The callers return a filled one at once, before
    // any lock is taken and without a dialog.
    if (!EndeNachAnfang(b.DatumVon, b.UhrzeitVon, b.DatumBis, b.UhrzeitBis))
        return fehlerErgebnis(Meldung(1501));
    return std::nullopt;
}

// Runs arbeit in a transaction that holds the lock of the vehicle, and starts
// again when a concurrent save of the same vehicle got in between. arbeit
// returns Gespeichert to have the transaction committed. While another
// workstation keeps the vehicle locked, the wait shows in fortschritt; when
// it lasts longer than SperrWartezeitSekunden() the save gives up.
Speicherergebnis unterSperre(fb::Connection& haupt, const QString& kennzeichen,
                             Fortschritt* fortschritt,
                             const std::function<Speicherergebnis(fb::Transaction&)>& arbeit) {
    // Created outside the loop so that the waiting adds up over all attempts instead of starting
    // anew with each.
    Sperrwarten warten(fortschritt);
    for (;;) {
        warten.versuchBeginnen();
        try {
            // Each attempt gets a fresh transaction. The one that met the conflict may still see
            // the old state of the table, and its test would miss the booking just saved
            // elsewhere.
            fb::Transaction t(haupt, {.lockTimeout = warten.lockTimeout()});
            if (!fahrzeugSperren(haupt, t, kennzeichen)) {
                Speicherergebnis r;
                r.art = Speicherergebnis::Art::FahrzeugFehlt;
                return r;
            }
            // arbeit can run several times, once per attempt. It must leave its captured data
            // unchanged and do its work through t, so that a rolled-back attempt leaves nothing
            // behind.
            Speicherergebnis r = arbeit(t);
            // The commit lies inside the try block, so a conflict that shows up only here leads to
            // another attempt as well.
            if (r.art == Speicherergebnis::Art::Gespeichert)
                t.commit();
            return r; // anything else rolls back
        } catch (const fb::Error& e) {
            // Only lock conflicts are worth repeating; any other database error ends the save at
            // once with its text.
            if (!IstSperrkonflikt(e))
                return fehlerErgebnis(Datenbankfehlertext(e));
            if (!warten.nochmal()) {
                Speicherergebnis r;
                r.art = Speicherergebnis::Art::Gesperrt;
                r.fehler = Datenbankfehlertext(e);
                return r;
            }
        }
    }
}

Speicherergebnis belegtErgebnis(const Belegung& b) {
    Speicherergebnis r;
    r.art = Speicherergebnis::Art::Belegt;
    r.kollisionVon = b.kollisionVon;
    r.kollisionBis = b.kollisionBis;
    return r;
}

void ergebnisMelden(const Speicherergebnis& r, Dialogdienst& dialoge) {
    // Saved and failed results open no dialog here. The text of a failure stays in r.fehler for
    // the caller to show.
    if (r.art == Speicherergebnis::Art::Belegt)
        dialoge.warnung(KollisionsMeldung(r.kollisionVon, r.kollisionBis));
    else if (r.art == Speicherergebnis::Art::FahrzeugFehlt)
        dialoge.fehler(Meldung(14));
    else if (r.art == Speicherergebnis::Art::Gesperrt)
        dialoge.fehler(FahrzeugGesperrtMeldung());
}

} // namespace

bool Kollidiert(const QDateTime& s, const QDateTime& e, const QDateTime& S, const QDateTime& E) {
    // The periods are closed, so touching ends collide. The three parts ask whether the new start
    // lies in the booking, whether the new end does, and whether the new period encloses the
    // booking. With a booking from 08:00 to 10:00, a new one from 10:00 to 12:00 collides through
    // the first part, and one from 10:01 is free. Each period must have its start before its end.
    return (s <= S && S <= e) || (s <= E && E <= e) || (S <= s && e <= E);
}

Belegung ZeitraumFrei(fb::Connection& haupt, const QString& kennzeichen, const QDateTime& von,
                      const QDateTime& bis) {
    return pruefenFuerSich(haupt, kennzeichen, von, bis, nullptr);
}

Belegung ZeitraumFreiBeiAenderung(fb::Connection& haupt, const QString& altKennzeichen,
                                  const QString& kennzeichen, const QDateTime& von,
                                  const QDateTime& bis, const QDateTime& altVon,
                                  const QDateTime& altBis) {
    // Carries the vehicle and period from before the change, which pruefen uses to excuse the
    // booking from colliding with itself.
    const Ausnahme a{altKennzeichen, altVon, altBis};
    return pruefenFuerSich(haupt, kennzeichen, von, bis, &a);
}

QString KollisionsZeit(const QDateTime& t) {
    // Seconds are dropped and the hour runs to 23: half past two in the afternoon appears as
    // 14.30.
    return t.toString(QStringLiteral("dd.MM.yyyy  hh.mm"));
}

QString KollisionsMeldung(const QDateTime& von, const QDateTime& bis) {
    return Meldung(1502) + QStringLiteral("\nKollidierende Disposition:\n\n") +
           KollisionsZeit(von) + QStringLiteral(" Uhr bis ") + KollisionsZeit(bis) +
           QStringLiteral(" Uhr");
}

QString KollisionsStatuszeile(const QDateTime& von, const QDateTime& bis) {
    return QStringLiteral("Kollidierende Disposition: ") + KollisionsZeit(von) +
           QStringLiteral(" Uhr bis ") + KollisionsZeit(bis) + QStringLiteral(" Uhr");
}

QString FahrzeugGesperrtMeldung() {
    return QStringLiteral("Das Fahrzeug wird gerade an einem anderen Arbeitsplatz bearbeitet. "
                          "Die Disposition wurde nicht gespeichert; bitte versuchen Sie es in "
                          "einigen Augenblicken noch einmal.");
}

Speicherergebnis DispositionSpeichern(fb::Connection& haupt, Dispositionsdaten& d,
                                      Dialogdienst& dialoge, Fortschritt* fortschritt) {
    // Copied before the reset on the next line. The structure is emptied whatever the outcome, so
    // a caller that wants to try again after a failure has to fill it anew.
    const TDispositionsdaten b = aufGanzeMinuten(d.DispositionsStruktur);
    d.DispositionsStrukturGrundstellung();
    if (auto r = unvollstaendig(b))
        return *r;
    const QString besitzer = d.Arbeitsplatzname;
    const Speicherergebnis r =
        unterSperre(haupt, b.Kennzeichen, fortschritt, [&](fb::Transaction& t) {
            // This is the test that counts: the vehicle is locked by now, and other saves through
            // unterSperre wait until this transaction ends.
            const Belegung belegung =
                pruefen(haupt, t, b.Kennzeichen, DatumMitUhrzeit(b.DatumVon, b.UhrzeitVon),
                        DatumMitUhrzeit(b.DatumBis, b.UhrzeitBis), nullptr);
            // Any result other than Gespeichert makes unterSperre leave without a commit.
            if (!belegung.frei())
                return belegtErgebnis(belegung);
            einfuegen(haupt, t, b, besitzer);
            Speicherergebnis ok;
            ok.art = Speicherergebnis::Art::Gespeichert;
            return ok;
        });
    ergebnisMelden(r, dialoge);
    return r;
}

bool DispositionLoeschen(fb::Connection& haupt, Dispositionsdaten& d) {
    // As with saving, the old booking is copied and its structure emptied first, so it is gone
    // from d even when the delete fails.
    const TDispositionsdaten alt = d.DispositionsStruktur_Alt;
    d.DispositionsStruktur_AltGrundstellung();
    try {
        fb::Transaction t(haupt);
        loeschen(haupt, t, alt);
        t.commit();
        return true;
    } catch (const fb::Error&) {
        return false;
    }
}

Speicherergebnis DispositionAendern(fb::Connection& haupt, Dispositionsdaten& d,
                                    Dialogdienst& dialoge, Fortschritt* fortschritt) {
    // The old booking is found by its stored times, seconds and all.
    const TDispositionsdaten alt = d.DispositionsStruktur_Alt;
    const TDispositionsdaten neu = aufGanzeMinuten(d.DispositionsStruktur);
    d.DispositionsStruktur_AltGrundstellung();
    d.DispositionsStrukturGrundstellung();
    if (auto r = unvollstaendig(neu))
        return *r;
    const QString besitzer = d.Arbeitsplatzname;
    // Built from the unrounded old times, like the key used for the delete.
    const Ausnahme ausnahme{alt.Kennzeichen, DatumMitUhrzeit(alt.DatumVon, alt.UhrzeitVon),
                            DatumMitUhrzeit(alt.DatumBis, alt.UhrzeitBis)};
    // Delete and insert in one transaction: when the insert fails, the
    // rollback brings the old booking back.
    const Speicherergebnis r =
        unterSperre(haupt, neu.Kennzeichen, fortschritt, [&](fb::Transaction& t) {
            // Deleting first keeps the old row out of the overlap test below, which runs in the
            // same transaction. If the new period turns out to be taken, the missing commit brings
            // the row back.
            loeschen(haupt, t, alt);
            const Belegung belegung =
                pruefen(haupt, t, neu.Kennzeichen, DatumMitUhrzeit(neu.DatumVon, neu.UhrzeitVon),
                        DatumMitUhrzeit(neu.DatumBis, neu.UhrzeitBis), &ausnahme);
            if (!belegung.frei())
                return belegtErgebnis(belegung);
            einfuegen(haupt, t, neu, besitzer);
            Speicherergebnis ok;
            ok.art = Speicherergebnis::Art::Gespeichert;
            return ok;
        });
    ergebnisMelden(r, dialoge);
    return r;
}

bool ArbeitsplatzDarfDispositionAendern(fb::Connection& haupt, const Dispositionsdaten& d,
                                        QString& dispositionsBesitzer) {
    // Cleared first, so that after a database error or for a booking not found the caller sees an
    // empty owner and not a leftover.
    dispositionsBesitzer.clear();
    try {
        fb::Transaction t(haupt, {.readOnly = true});
        fb::Statement s(haupt, t, kBesitzerSql);
        // The key comes from DispositionsStruktur, not from the _Alt structure, and must hold the
        // times as stored, because the query compares them exactly.
        schluesselSetzen(s, d.DispositionsStruktur);
        fb::ResultSet rs = s.query();
        if (rs.next())
            dispositionsBesitzer = rs.value(QStringLiteral("BESITZER")).toString();
    } catch (const fb::Error&) {
        return false;
    }
    // Exact: a name differing only in letter case is another workstation.
    return dispositionsBesitzer == d.Arbeitsplatzname;
}

bool BesitzerPruefen(fb::Connection& haupt, const Dispositionsdaten& d, Dialogdienst& dialoge) {
    QString besitzer;
    if (ArbeitsplatzDarfDispositionAendern(haupt, d, besitzer))
        return true;
    // The owner is empty here when the booking was not found or could not be read.
    dialoge.warnung(Meldung(100) + QStringLiteral("\nBesitzer: ") + besitzer);
    return false;
}

QString ArbeitsplatznameLesen(fb::Connection& privat) {
    try {
        fb::Transaction t(privat, {.readOnly = true});
        fb::Statement s(privat, t, QStringLiteral("SELECT ARBEITSSTATIONSNAME FROM SYSTEMPRV"));
        fb::ResultSet rs = s.query();
        if (rs.next())
            return rs.value(0).toString();
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "Arbeitsplatzname nicht gelesen:" << e.text();
    }
    // An empty table and a failed read both end here; only the failed read is logged. Callers
    // cannot tell this word from a real name.
    return QStringLiteral("Fehler");
}

bool EndeNachAnfang(const QDate& datumVon, const QTime& uhrzeitVon, const QDate& datumBis,
                    const QTime& uhrzeitBis) {
    const QDateTime von = DatumMitUhrzeit(datumVon, uhrzeitVon);
    const QDateTime bis = DatumMitUhrzeit(datumBis, uhrzeitBis);
    // Strictly later: 08:00 to 08:00 on one day is refused, 08:00 to 08:01 passes. A missing date
    // or time that leaves either stamp invalid is refused too.
    return von.isValid() && bis.isValid() && bis > von;
}

EingabeAusgang DispositionsEingabePruefen(fb::Connection& haupt, Dispositionsdaten& d,
                                          DispositionsEingabe& e, const Oeffnungswerte& oeffnung,
                                          Dialogdienst& dialoge) {
    // The checks run from cheap to costly, and the first that fails ends the test.
    // DispositionsStruktur is written only after all have passed, so a refused input leaves it as
    // it was.
    if (e.fahrzeug.isEmpty()) {
        dialoge.information(Meldung(1503));
        return {EingabeErgebnis::KeinFahrzeug, {}};
    }
    const QString kennzeichen = BezeichnungAusEintrag(e.fahrzeug);
    if (kennzeichen.isEmpty()) {
        dialoge.fehler(Meldung(14));
        return {EingabeErgebnis::KennzeichenFehlt, {}};
    }
    const QString fahrer = BezeichnungAusEintrag(e.fahrer);
    // Checked as it will be stored.
    e.uhrzeitVon = GanzeMinute(e.uhrzeitVon);
    e.uhrzeitBis = GanzeMinute(e.uhrzeitBis);
    if (!EndeNachAnfang(e.datumVon, e.uhrzeitVon, e.datumBis, e.uhrzeitBis)) {
        dialoge.information(Meldung(1501));
        // e belongs to the caller, so the corrected end goes back to the input: a start at 08:15
        // proposes 09:15 on the same day. The result is still a refusal, and the input has to be
        // confirmed again.
        e.datumBis = e.datumVon;
        e.uhrzeitBis = e.uhrzeitVon.addSecs(3600);
        return {EingabeErgebnis::EndeNichtNachAnfang, {}};
    }
    const QDateTime von = DatumMitUhrzeit(e.datumVon, e.uhrzeitVon);
    const QDateTime bis = DatumMitUhrzeit(e.datumBis, e.uhrzeitBis);
    // While a booking is being changed, its old row is still in the table, unlike in
    // DispositionAendern, where it has been deleted by then. Without the opening values it would
    // collide with itself.
    const Belegung b =
        d.DispoModus == Dispositionsmodus::Aendern
            ? ZeitraumFreiBeiAenderung(haupt, oeffnung.kennzeichen, kennzeichen, von, bis,
                                       DatumMitUhrzeit(oeffnung.datumVon, oeffnung.uhrzeitVon),
                                       DatumMitUhrzeit(oeffnung.datumBis, oeffnung.uhrzeitBis))
            : ZeitraumFrei(haupt, kennzeichen, von, bis);
    if (b.art == Belegung::Art::Belegt) {
        dialoge.warnung(KollisionsMeldung(b.kollisionVon, b.kollisionBis));
        return {EingabeErgebnis::Belegt, KollisionsStatuszeile(b.kollisionVon, b.kollisionBis)};
    }
    // A failed test must not pass for a free period, so it gets its own outcome and the input is
    // not taken over.
    if (b.art == Belegung::Art::Fehler) {
        dialoge.fehler(Meldung(10000) + QStringLiteral("ZeitraumFrei\n") + b.fehler);
        return {EingabeErgebnis::Pruefungsfehler, {}};
    }
    TDispositionsdaten& s = d.DispositionsStruktur;
    s.Kennzeichen = kennzeichen;
    s.DatumVon = e.datumVon;
    s.DatumBis = e.datumBis;
    s.UhrzeitVon = e.uhrzeitVon;
    s.UhrzeitBis = e.uhrzeitBis;
    s.Bemerkung1 = e.bemerkung[0];
    s.Bemerkung2 = e.bemerkung[1];
    s.Bemerkung3 = e.bemerkung[2];
    s.Bemerkung4 = e.bemerkung[3];
    s.Bemerkung5 = e.bemerkung[4];
    s.Fahrer = fahrer;
    return {EingabeErgebnis::Uebernommen, {}};
}

std::optional<QStringList> KennzeichenListeFuellen(fb::Connection& haupt,
                                                   const QString& kennzeichen, const QString& info,
                                                   const QDateTime& von, const QDateTime& bis) {
    try {
        // Fetched once as a set, so the loop below needs only a lookup per vehicle.
        const QSet<QString> reserviert = ReservierteFahrzeugeImZeitraum(haupt, von, bis);
        QStringList liste;
        // The booking's own vehicle, although its booking reserves it.
        if (!kennzeichen.isEmpty())
            liste << kennzeichen + QStringLiteral(" [") + info + QLatin1Char(']');
        fb::Transaction t(haupt, {.readOnly = true});
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT KENNZEICHEN, INFO, POOLFAHRZEUG, FAHRZEUG_AKTIV "
                                       "FROM STAMMDATEN"));
        fb::ResultSet rs = s.query();
        while (rs.next()) {
            const QString kz = rs.value(0).toString();
            // Offered are pool vehicles that are active and not reserved in the period. Both flags
            // must be exactly "J"; NULL or any other value keeps the vehicle out.
            if (rs.value(2).toString() == QLatin1String("J") &&
                rs.value(3).toString() == QLatin1String("J") && !reserviert.contains(kz))
                liste << kz + QStringLiteral(" [") + rs.value(1).toString() + QLatin1Char(']');
        }
        return liste;
    } catch (const fb::Error&) {
        // No value means the list could not be read, as distinct from an empty list when no
        // vehicle is free.
        return std::nullopt;
    }
}

void DispositionAusTabelleLesen(Dispositionsdaten& d, const Zeilenwert& zeile) {
    try {
        // Works on a copy that is assigned only after all columns were read. If one throws, the
        // structure is reset, so no mixture of old and new values remains. Fields not read here
        // keep their values.
        TDispositionsdaten b = d.DispositionsStruktur;
        b.Kennzeichen = zeile(QStringLiteral("KENNZEICHEN")).toString();
        b.DatumVon = zeile(QStringLiteral("DATUM_VON")).toDate();
        b.DatumBis = zeile(QStringLiteral("DATUM_BIS")).toDate();
        b.UhrzeitVon = zeile(QStringLiteral("UHRZEIT_VON")).toTime();
        b.UhrzeitBis = zeile(QStringLiteral("UHRZEIT_BIS")).toTime();
        b.Bemerkung1 = zeile(QStringLiteral("BEMERKUNG1")).toString();
        b.Bemerkung2 = zeile(QStringLiteral("BEMERKUNG2")).toString();
        b.Bemerkung3 = zeile(QStringLiteral("BEMERKUNG3")).toString();
        b.Bemerkung4 = zeile(QStringLiteral("BEMERKUNG4")).toString();
        b.Bemerkung5 = zeile(QStringLiteral("BEMERKUNG5")).toString();
        b.Fahrer = zeile(QStringLiteral("FAHRER")).toString();
        d.DispositionsStruktur = b;
    } catch (const std::exception&) {
        d.DispositionsStrukturGrundstellung();
    }
}

QTime ViertelstundeRunden(const QTime& t) {
    // Rounds down to the quarter hour, after more than 30 seconds have counted as a full minute.
    // So 08:14:30 gives 08:00, 08:14:31 gives 08:15, and 08:29:00 gives 08:15.
    if (!t.isValid())
        return t;
    int stunde = t.hour();
    int minute = t.minute();
    if (t.second() > 30)
        ++minute;
    minute = minute / 15 * 15;
    // Reached from minute 59 with more than 30 seconds: 08:59:31 becomes 09:00. At 23:59:31 the
    // hour becomes 24, which the next check turns into 23:45.
    if (minute == 60) {
        minute = 0;
        ++stunde;
    }
    if (stunde == 24) // the day is the caller's; stay inside it
        return QTime(23, 45);
    return QTime(stunde, minute);
}

namespace {

QDate schieben(const QDate& d, Datumsschritt schritt, int richtung) {
    switch (schritt) {
    case Datumsschritt::Tag:
        return d.addDays(richtung);
    case Datumsschritt::Woche:
        return d.addDays(7 * richtung);
    case Datumsschritt::Monat:
        return d.addMonths(richtung); // keeps the day, clamped to the month's last
    case Datumsschritt::Jahr:
        // Twelve months, so the same clamping applies: 29 February becomes 28 February in a common
        // year.
        return d.addMonths(12 * richtung);
    }
    return d;
}

} // namespace

Datumspaar DatumSchieben(Datumspaar p, Datumsauswahl auswahl, Datumsschritt schritt,
                         bool erhoehen) {
    const int richtung = erhoehen ? 1 : -1;
    switch (auswahl) {
    case Datumsauswahl::Beide:
        p.von = schieben(p.von, schritt, richtung);
        p.bis = schieben(p.bis, schritt, richtung);
        break;
    case Datumsauswahl::Anfangsdatum:
        p.von = schieben(p.von, schritt, richtung);
        break;
    case Datumsauswahl::Enddatum:
        p.bis = schieben(p.bis, schritt, richtung);
        break;
    }
    // Only moving one date can reverse the order; the end then follows the start. Moving both
    // cannot, even with clamping: 30 and 31 January both land on the last day of February.
    if (auswahl != Datumsauswahl::Beide && p.bis < p.von)
        p.bis = p.von;
    return p;
}

Datumspaar AnfangsdatumGeaendert(Datumspaar p) {
    // Moving the start past the end pulls the end along to the same day; a later end stays where
    // it is.
    if (p.bis < p.von)
        p.bis = p.von;
    return p;
}

int DispoZeitraumMinus(int tage) {
    // Values up to 30 stay, so the result does not drop to zero: 60 gives 30, and 30 stays 30.
    return tage > 30 ? tage - 30 : tage;
}

int DispoZeitraumPlus(int tage) {
    // Starting from a multiple of 30, the period stops growing at 360: 330 gives 360, and 360
    // stays.
    return tage < 360 ? tage + 30 : tage;
}

DispoZeitraum DispoZeitraumBerechnen(const QDateTime& beginn, int tage) {
    DispoZeitraum z;
    z.minimum = beginn;
    // The period ends at midnight, whatever the time of beginn. From 10:00 with one day it reaches
    // the next midnight, 14 hours later; only a start at midnight gives full days.
    z.maximum = QDateTime(beginn.date().addDays(tage), QTime(0, 0), beginn.timeSpec());
    z.titel = QStringLiteral("Fahrzeug-Disposition ab ") + KurzesDatum(beginn.date()) +
              QStringLiteral("  Zeitraum: ") + QString::number(tage) + QStringLiteral(" Tag(e)");
    return z;
}
