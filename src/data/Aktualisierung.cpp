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
    if (fb::queryValue(privat, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                              "TRIM(RDB$RELATION_NAME) = 'SYSTEMPRV'"))
            .toInt() == 0)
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

// Step 2: the windows remember their place and size per workstation, in a
// table of their own; older private databases have none yet.
bool fensterlagenTabelle(fb::Connection& privat, fb::Connection&) {
    if (fb::queryValue(privat, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                              "TRIM(RDB$RELATION_NAME) = 'FENSTERLAGEN'"))
            .toInt() > 0)
        return false;
    privat.execute(QStringLiteral("CREATE TABLE FENSTERLAGEN (FENSTER VARCHAR(60) NOT NULL "
                                  "PRIMARY KEY, X INTEGER, Y INTEGER, BREITE INTEGER, HOEHE "
                                  "INTEGER)"));
    return true;
}

} // namespace

const std::vector<Schritt>& PrivatdatenbankSchritte() {
    static const std::vector<Schritt> schritte = {
        {1, QStringLiteral("Eigene Spalte für die Anzahl sichtbarer Fahrzeuge der Disposition"),
         sichtbareFahrzeugeSpalte},
        {2, QStringLiteral("Tabelle für die Lage der Fenster"), fensterlagenTabelle},
    };
    return schritte;
}

void PrivatdatenbankAktualisieren(fb::Connection& privat, fb::Connection& haupt) {
    for (const Schritt& s : PrivatdatenbankSchritte()) {
        try {
            if (s.ausfuehren(privat, haupt))
                qCInfo(lcDaten) << "Private Datenbank aktualisiert, Schritt" << s.nummer << ":"
                                << s.beschreibung;
        } catch (const fb::Error& e) {
            qCWarning(lcDaten) << "Aktualisierung der privaten Datenbank, Schritt" << s.nummer
                               << "fehlgeschlagen:" << e.text();
            throw;
        }
    }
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
