#include "data/Aktualisierung.h"

#include "base/Logging.h"

#include <algorithm>

namespace aktualisierung {
namespace {

// Step 1: the disposition chart's row count gets its own column in
// SYSTEMPRV. It used to share SYSTEM.ANZAHL_SICHTBARER_KM_TERMINE with the
// due-date monitoring, so the old value is what the chart showed until now.
bool sichtbareFahrzeugeSpalte(fb::Connection& privat, fb::Connection& haupt) {
    const QString tabelle = QStringLiteral("SYSTEMPRV");
    const QString spalte = QStringLiteral("ANZAHL_SICHTBARER_FAHRZEUGE");
    // Without the table there is nothing to upgrade; opening the settings
    // row reports the broken database with the start's own message.
    if (!TabelleVorhanden(privat, QStringLiteral("SYSTEMPRV")))
        return false;
    bool geaendert = false;
    if (!SpalteVorhanden(privat, tabelle, spalte)) {
        privat.execute(QStringLiteral("ALTER TABLE SYSTEMPRV ADD ANZAHL_SICHTBARER_FAHRZEUGE "
                                      "INTEGER"));
        geaendert = true;
    }
    // Only empty values are filled, so a value already set stays, and a run
    // broken off after adding the column is finished by the next one.
    const int leer = fb::queryValue(privat, QStringLiteral("SELECT COUNT(*) FROM SYSTEMPRV "
                                                           "WHERE ANZAHL_SICHTBARER_FAHRZEUGE "
                                                           "IS NULL"))
                         .toInt();
    if (leer == 0)
        return geaendert;
    int wert = 20;
    try {
        bool ok = false;
        const int alt =
            fb::queryValue(haupt, QStringLiteral("SELECT ANZAHL_SICHTBARER_KM_TERMINE FROM SYSTEM"))
                .toInt(&ok);
        if (ok)
            wert = std::clamp(alt, 2, 50);
    } catch (const fb::Error& e) {
        qCWarning(lcDaten) << "Alte Anzahl sichtbarer Fahrzeuge nicht lesbar, 20 angenommen:"
                           << e.text();
    }
    privat.execute(QStringLiteral("UPDATE SYSTEMPRV SET ANZAHL_SICHTBARER_FAHRZEUGE = :P1 WHERE "
                                  "ANZAHL_SICHTBARER_FAHRZEUGE IS NULL"),
                   {{QStringLiteral("P1"), wert}});
    qCInfo(lcDaten) << "SYSTEMPRV.ANZAHL_SICHTBARER_FAHRZEUGE gefüllt mit" << wert;
    return true;
}

// Main step 1: the daily limit of the odometer check, installation-wide in
// SYSTEM so that every workstation and the command line judge readings
// alike. Databases of older versions start with the default limit.
bool kmTagesgrenzeSpalte(fb::Connection& haupt, fb::Connection&) {
    if (!TabelleVorhanden(haupt, QStringLiteral("SYSTEM")))
        return false;
    bool geaendert = false;
    if (!SpalteVorhanden(haupt, QStringLiteral("SYSTEM"), QStringLiteral("KM_TAGESGRENZE"))) {
        haupt.execute(QStringLiteral("ALTER TABLE SYSTEM ADD KM_TAGESGRENZE INTEGER"));
        geaendert = true;
    }
    // Only an empty value is filled, so a limit set meanwhile stays.
    const int leer = fb::queryValue(haupt, QStringLiteral("SELECT COUNT(*) FROM SYSTEM WHERE "
                                                          "KM_TAGESGRENZE IS NULL"))
                         .toInt();
    if (leer == 0)
        return geaendert;
    // The row is shared: a workstation may hold it in an open change. The
    // start then neither waits nor fails; an empty limit reads as the
    // default, and a later start fills it.
    try {
        fb::Transaction t(haupt, {.lockTimeout = 0});
        fb::Statement(haupt, t,
                      QStringLiteral("UPDATE SYSTEM SET KM_TAGESGRENZE = 2000 WHERE "
                                     "KM_TAGESGRENZE IS NULL"))
            .execute();
        t.commit();
    } catch (const fb::Error& e) {
        qCInfo(lcDaten) << "SYSTEM.KM_TAGESGRENZE not filled now, the row is in use:" << e.text();
        return geaendert;
    }
    qCInfo(lcDaten) << "SYSTEM.KM_TAGESGRENZE gefüllt mit 2000";
    return true;
}

void schritteAusfuehren(const std::vector<Schritt>& schritte, const char* datenbank,
                        fb::Connection& erste, fb::Connection& zweite) {
    for (const Schritt& s : schritte) {
        try {
            if (s.ausfuehren(erste, zweite))
                qCInfo(lcDaten) << datenbank << "aktualisiert, Schritt" << s.nummer << ":"
                                << s.beschreibung;
        } catch (const fb::Error& e) {
            qCWarning(lcDaten) << "Aktualisierung:" << datenbank << "Schritt" << s.nummer
                               << "fehlgeschlagen:" << e.text();
            throw;
        }
    }
}

// Step 2: whether the start shows the list of what is due instead of the
// due-date window, per workstation. Existing workstations keep what they
// had: the due-date window ("N").
bool faelligBeimStartSpalte(fb::Connection& privat, fb::Connection&) {
    const QString tabelle = QStringLiteral("SYSTEMPRV");
    const QString spalte = QStringLiteral("FAELLIG_BEIM_START");
    if (!TabelleVorhanden(privat, QStringLiteral("SYSTEMPRV")))
        return false;
    bool geaendert = false;
    if (!SpalteVorhanden(privat, tabelle, spalte)) {
        privat.execute(QStringLiteral("ALTER TABLE SYSTEMPRV ADD FAELLIG_BEIM_START VARCHAR(1)"));
        geaendert = true;
    }
    // Only empty values: a choice made stays, a broken-off run is finished.
    const int gefuellt = static_cast<int>(
        privat.execute(QStringLiteral("UPDATE SYSTEMPRV SET FAELLIG_BEIM_START = 'N' WHERE "
                                      "FAELLIG_BEIM_START IS NULL")));
    if (gefuellt > 0)
        qCInfo(lcDaten) << "SYSTEMPRV.FAELLIG_BEIM_START gefüllt mit N," << gefuellt << "Zeilen";
    return geaendert || gefuellt > 0;
}

// Step 3: the e-mail reminder keeps which address got its message on which
// day, so that a job run every hour sends each recipient one a day.
bool versandprotokollTabelle(fb::Connection& privat, fb::Connection&) {
    if (TabelleVorhanden(privat, QStringLiteral("ERINNERUNG_VERSAND")))
        return false;
    privat.execute(QString::fromLatin1(kVersandprotokollDdl));
    return true;
}

// Step 4: the windows remember their place and size per workstation, in a
// table of their own; older private databases have none yet.
bool fensterlagenTabelle(fb::Connection& privat, fb::Connection&) {
    if (TabelleVorhanden(privat, QStringLiteral("FENSTERLAGEN")))
        return false;
    privat.execute(QStringLiteral("CREATE TABLE FENSTERLAGEN (FENSTER VARCHAR(60) NOT NULL "
                                  "PRIMARY KEY, X INTEGER, Y INTEGER, BREITE INTEGER, HOEHE "
                                  "INTEGER)"));
    return true;
}

} // namespace

const std::vector<Schritt>& HauptdatenbankSchritte() {
    static const std::vector<Schritt> schritte = {
        {1, QStringLiteral("Tagesgrenze der Km-Stand-Prüfung"), kmTagesgrenzeSpalte},
    };
    return schritte;
}

void HauptdatenbankAktualisieren(fb::Connection& haupt) {
    schritteAusfuehren(HauptdatenbankSchritte(), "Hauptdatenbank", haupt, haupt);
}

const std::vector<Schritt>& PrivatdatenbankSchritte() {
    static const std::vector<Schritt> schritte = {
        {1, QStringLiteral("Eigene Spalte für die Anzahl sichtbarer Fahrzeuge der Disposition"),
         sichtbareFahrzeugeSpalte},
        {2, QStringLiteral("Liste des Fälligen beim Programmstart statt der Terminverwaltung"),
         faelligBeimStartSpalte},
        {3, QStringLiteral("Versandprotokoll der E-Mail-Erinnerung"), versandprotokollTabelle},
        {4, QStringLiteral("Tabelle für die Lage der Fenster"), fensterlagenTabelle},
    };
    return schritte;
}

void PrivatdatenbankAktualisieren(fb::Connection& privat, fb::Connection& haupt) {
    schritteAusfuehren(PrivatdatenbankSchritte(), "Private Datenbank", privat, haupt);
}

bool TabelleVorhanden(fb::Connection& c, const QString& tabelle) {
    return fb::queryValue(c,
                          QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                         "TRIM(RDB$RELATION_NAME) = :P1"),
                          {{QStringLiteral("P1"), tabelle}})
               .toInt() > 0;
}

bool SpalteVorhanden(fb::Connection& c, const QString& tabelle, const QString& spalte) {
    return fb::queryValue(c,
                          QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                         "TRIM(RDB$RELATION_NAME) = :P1 AND TRIM(RDB$FIELD_NAME) "
                                         "= :P2"),
                          {{QStringLiteral("P1"), tabelle}, {QStringLiteral("P2"), spalte}})
               .toInt() > 0;
}

} // namespace aktualisierung
