/*
 * Takes the start-up from the configuration file to two connected, updated databases. The steps
 * build on each other: the lines of the file give the locations, these and the login give the
 * connections, then both schemas are updated, and last the start-up queries are tried. The first
 * step that fails ends the sequence with an empty result, its message and cause in the caller's
 * StartFehler.
 */
#include "data/Verbindungen.h"

#include "base/Fehlertexte.h"
#include "data/Aktualisierung.h"

const QStringList& StartAbfragenHauptdatenbank() {
    // STAMMDATEN must stay first: the check takes the first column of its first row as the plate
    // for the queries that follow.
    static const QStringList abfragen = {
        QStringLiteral("SELECT * FROM STAMMDATEN ORDER BY KENNZEICHEN"),
        QStringLiteral("SELECT * FROM DISPOSITION  WHERE Kennzeichen = :Kennzeichen ORDER BY "
                       "DATUM_VON DESC, UHRZEIT_VON DESC"),
        QStringLiteral("SELECT * FROM BILDER WHERE Kennzeichen = :Kennzeichen ORDER BY Sortierung"),
        QStringLiteral(
            "SELECT * FROM Dokumente WHERE Kennzeichen = :Kennzeichen ORDER BY Sortierung"),
        QStringLiteral(
            "SELECT * FROM VARKOSTEN WHERE Kennzeichen = :Kennzeichen ORDER BY Datum DESC"),
        QStringLiteral("SELECT * FROM SYSTEM"),
        QStringLiteral("SELECT * FROM Benutzer ORDER BY Name"),
        QStringLiteral("SELECT * FROM SCHADEN WHERE Kennzeichen = :Kennzeichen ORDER BY Datum "
                       "DESC, Uhrzeit DESC"),
        QStringLiteral("SELECT * FROM HISTORIE WHERE Kennzeichen = :Kennzeichen ORDER BY Datum "
                       "DESC, Uhrzeit DESC"),
        QStringLiteral(
            "SELECT * FROM REIFEN WHERE Kennzeichen = :Kennzeichen Order By Kennzeichen"),
        QStringLiteral("SELECT * FROM N_GRUPPEN"),
        QStringLiteral("SELECT * FROM FIXKOSTEN WHERE Kennzeichen = :Kennzeichen Order By "
                       "Gueltig_Datum Desc"),
    };
    return abfragen;
}

namespace {

// Opens a statement and reads its first row, as opening a dataset does.
fb::Value ersteZeile(fb::Connection& c, const QString& sql, const fb::Value& kennzeichen,
                     bool ersteSpalte) {
    fb::Transaction t(c, {.readOnly = true});
    fb::Statement s(c, t, sql);
    // Queries without the parameter, such as the one on SYSTEM, run unbound.
    if (s.parameterNames().contains(QStringLiteral("KENNZEICHEN")))
        s.set(QStringLiteral("Kennzeichen"), kennzeichen);
    fb::ResultSet rs = s.query();
    fb::Value v;
    // At most one row is fetched. With an empty table, or when the value is not wanted, v stays a
    // default fb::Value.
    if (rs.next() && ersteSpalte)
        v = rs.value(0);
    rs.close();
    t.commit();
    return v;
}

} // namespace

std::optional<Datenbankverbindungen>
VerbindungenHerstellen(const Startorte& startorte, StartFehler* fehler, bool startTabellenPruefen) {
    // The caller may pass no StartFehler; the result is then just empty.
    auto fehlschlag = [&](const QString& meldung, const QString& ursache) {
        if (fehler)
            *fehler = {meldung, ursache};
        return std::nullopt;
    };
    // FuhrpiniLesen gets the error object itself, so a failure here returns without going through
    // fehlschlag.
    const auto ini = FuhrpiniLesen(startorte.oeffentlich, startorte.programmverzeichnis, fehler);
    if (!ini)
        return std::nullopt;
    Datenbankverbindungen v;
    v.orte = DatenbankorteErmitteln(ini->zeilen, startorte.oeffentlich,
                                    startorte.programmverzeichnis, KonfigurationsordnerVon(*ini));
    if (!v.orte.fehler.isEmpty())
        return fehlschlag(startmeldung::kKeineVerbindung, v.orte.fehler);
    const Anmeldung anmeldung = AnmeldungLesen(startorte.oeffentlich);
    try {
        // Both connections share one message; the cause tells what went wrong. If the second
        // attach fails, the first connection goes away with v.
        v.haupt = fb::Connection::attach(HauptverbindungParameter(v.orte, anmeldung));
        v.privat = fb::Connection::attach(PrivatverbindungParameter(v.orte, anmeldung));
    } catch (const fb::Error& e) {
        return fehlschlag(startmeldung::kKeineVerbindung, Datenbankfehlertext(e));
    }
    // Databases of an older version gain what this one needs.
    try {
        // The main database comes first, because the update of the private one is handed the main
        // connection too.
        aktualisierung::HauptdatenbankAktualisieren(v.haupt);
    } catch (const fb::Error& e) {
        return fehlschlag(startmeldung::kKeineServerDatenbank, e.text());
    }
    try {
        aktualisierung::PrivatdatenbankAktualisieren(v.privat, v.haupt);
    } catch (const fb::Error& e) {
        return fehlschlag(startmeldung::kKeineLokaleDatenbank, e.text());
    }
    if (!startTabellenPruefen)
        return v;
    try {
        fb::Value erstesKennzeichen;
        bool erste = true;
        for (const QString& sql : StartAbfragenHauptdatenbank()) {
            // Only the first pass yields the plate. With no vehicle the default value is bound,
            // and the queries still prove that their tables can be read.
            fb::Value v1 = ersteZeile(v.haupt, sql, erstesKennzeichen, erste);
            if (erste)
                erstesKennzeichen = v1;
            erste = false;
        }
    } catch (const fb::Error& e) {
        return fehlschlag(startmeldung::kKeineServerDatenbank, Datenbankfehlertext(e));
    }
    try {
        ersteZeile(v.privat, QStringLiteral("SELECT * FROM SYSTEMPRV"), {}, false);
    } catch (const fb::Error& e) {
        return fehlschlag(startmeldung::kKeineLokaleDatenbank, Datenbankfehlertext(e));
    }
    return v;
}
