/*
 * Creates the main database, the private one or both, at the places the ini file leads to.
 * Everything that can be refused is checked first: the switches, the workstation name, the ini
 * file, the derived paths and files that already exist. Only then are the databases created, the
 * main one before the private one. Wrong usage ends through falscherAufruf, every other failure
 * with a message and 1.
 */
#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Fehlertexte.h"
#include "data/Datenbanken.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Refuses an existing file before Firebird is asked, so that nothing is
// touched; a server checks its own files when asked to create one.
bool vorhanden(const QString& pfad, bool lokal) {
    return lokal && QFileInfo::exists(pfad);
}

} // namespace

int befehlInitDb(const QStringList& args) {
    Argumente a(args, {QStringLiteral("arbeitsplatz")},
                {QStringLiteral("nur-haupt"), QStringLiteral("nur-privat")});
    // Both switches together are refused because each turns off the other database, which would
    // leave nothing to create.
    if (!a.ok() || !a.positionell().isEmpty() ||
        (a.schalter(QStringLiteral("nur-haupt")) && a.schalter(QStringLiteral("nur-privat")))) {
        return falscherAufruf("init-db",
                              a.ok() ? QStringLiteral("Zu viele Angaben.") : a.fehlerText());
    }
    const auto arbeitsplatz = a.wert(QStringLiteral("arbeitsplatz"));
    if (arbeitsplatz) {
        const QString problem = datenbanken::ArbeitsplatznamePruefen(*arbeitsplatz);
        if (!problem.isEmpty())
            return falscherAufruf("init-db", problem);
    }
    const Startorte orte;
    StartFehler f;
    const auto ini = FuhrpiniLesen(orte.oeffentlich, orte.programmverzeichnis, &f);
    if (!ini) {
        fehler() << f.meldung << "\n";
        return 1;
    }
    const Datenbankorte db = DatenbankorteErmitteln(
        ini->zeilen, orte.oeffentlich, orte.programmverzeichnis, KonfigurationsordnerVon(*ini));
    if (!db.fehler.isEmpty()) {
        fehler() << startmeldung::kKeineVerbindung << "\n  (" << db.fehler << ")\n";
        return 1;
    }
    const Anmeldung anmeldung = AnmeldungLesen(orte.oeffentlich);
    // Each switch excludes the opposite database: with --nur-haupt, haupt stays true and privat
    // becomes false. Without either, both are true.
    const bool haupt = !a.schalter(QStringLiteral("nur-privat"));
    const bool privat = !a.schalter(QStringLiteral("nur-haupt"));
    const bool hauptLokal = db.modus != Verbindungsmodus::Server;

    // Both paths are checked before the first database is created, so an existing private file
    // also keeps the main one from being made. The private database counts as local in every mode.
    for (const auto& [soll, pfad, lokal] : {std::tuple{haupt, db.hauptdatenbank, hauptLokal},
                                            std::tuple{privat, db.privatdatenbank, true}}) {
        if (soll && vorhanden(pfad, lokal)) {
            fehler() << "Die Datenbank " << QDir::toNativeSeparators(pfad)
                     << " ist bereits vorhanden und wird nicht verändert.\n";
            return 1;
        }
    }
    try {
        if (haupt) {
            // Only a local path gets its folder made here; in server mode the path is not one of
            // this machine's.
            if (hauptLokal)
                QDir().mkpath(QFileInfo(db.hauptdatenbank).absolutePath());
            datenbanken::HauptdatenbankAnlegen(HauptverbindungParameter(db, anmeldung));
            aus() << "Hauptdatenbank angelegt: " << db.hauptdatenbank << "\n";
        }
        // If this step fails, the main database created just before stays. A local one is then
        // refused as existing on the next run, which needs --nur-privat to go on.
        if (privat) {
            QDir().mkpath(QFileInfo(db.privatdatenbank).absolutePath());
            const QString name = arbeitsplatz.value_or(datenbanken::StandardArbeitsplatzname());
            datenbanken::PrivatdatenbankAnlegen(PrivatverbindungParameter(db, anmeldung), name);
            aus() << "Private Datenbank angelegt: " << db.privatdatenbank << "\n";
        }
    } catch (const fb::Error& e) {
        fehler() << "Die Datenbank konnte nicht angelegt werden: " << Datenbankfehlertext(e)
                 << "\n";
        return 1;
    }
    return 0;
}
