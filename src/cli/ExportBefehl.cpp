// fuhrpark-cli export: the data export of the export window without the
// window: a data choice, a format and a target file; one vehicle with
// --kennzeichen, else all vehicles.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Meldungen.h"
#include "data/Konfiguration.h"
#include "reports/Export.h"
#include "reports/Rechtebedarf.h"
#include "search/Filter.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Runs one export from start to finish and turns its outcome into an exit code. The arguments are
// checked before the database is opened, so a wrong call costs no connection. A plate or a filter
// then fills an Exportumfeld, exportabfrage makes the statement from it, and the statement's own
// database field picks the connection it runs on. The rows reach exportieren through an
// Abfragedatenquelle. A written file gives 0, an empty result 3, and a cancelled or failed export
// 1.
QString datenwahlListe() {
    QStringList namen;
    for (const auto& d : exportdatenarten())
        namen << QStringLiteral("\"%1\"").arg(QLatin1String(d.eintrag).trimmed());
    return namen.join(QStringLiteral(", "));
}

} // namespace

int befehlExport(const QStringList& args) {
    Argumente a(args,
                {QStringLiteral("daten"), QStringLiteral("format"), QStringLiteral("datei"),
                 QStringLiteral("kennzeichen"), QStringLiteral("filter")},
                {});
    if (!a.ok())
        return falscherAufruf("export", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "export", QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));
    const auto datenText = a.wert(QStringLiteral("daten"));
    if (!datenText)
        return falscherAufruf("export", QStringLiteral("Die Datenwahl (--daten) fehlt."));
    const auto daten = exportdatenNachEintrag(*datenText);
    if (!daten)
        return falscherAufruf("export", QStringLiteral("Unbekannte Datenwahl \"%1\"; möglich: %2")
                                            .arg(*datenText, datenwahlListe()));
    const auto formatText = a.wert(QStringLiteral("format"));
    if (!formatText)
        return falscherAufruf("export", QStringLiteral("Das Format (--format) fehlt."));
    const auto format = exportformatNachKurzname(*formatText);
    if (!format)
        return falscherAufruf(
            "export",
            QStringLiteral("Unbekanntes Format \"%1\"; möglich: pdf, xlsx, html, mhtml, rtf, csv, "
                           "xml")
                .arg(*formatText));
    // A known data choice and a known format can still be a forbidden pair, so this test needs
    // both values resolved first.
    if (!formatErlaubt(*daten, *format))
        return falscherAufruf("export", Meldung(600));
    const auto datei = a.wert(QStringLiteral("datei"));
    if (!datei || datei->trimmed().isEmpty())
        return falscherAufruf("export", QStringLiteral("Die Zieldatei (--datei) fehlt."));
    const auto kennzeichen = a.wert(QStringLiteral("kennzeichen"));
    // An empty result means the plate was accepted; a value is the exit code to return as it
    // stands.
    if (kennzeichen)
        if (const auto rc = kennzeichenZuLang("export", *kennzeichen))
            return *rc;
    std::optional<Filterdaten> filter;
    if (const auto rc = filterdateiLesen(a, &filter))
        return *rc;
    auto db = cliVerbinden();
    if (!db)
        return 1;
    // The rights needed depend on the data choice, so this waits for both the connection and the
    // resolved choice.
    if (const auto rc = rechteFehlen(db->privat, "export", Exportwahl(*daten)))
        return *rc;
    Exportumfeld umfeld;
    if (kennzeichen)
        umfeld.kennzeichen = *kennzeichen;
    if (filter) {
        // The list as the search window would filter it, sorted by plate.
        try {
            Filteranweisung anweisung;
            if (const auto rc = fahrzeugfilterBauen(db->haupt, *filter, &anweisung))
                return *rc;
            umfeld.fahrzeuglisteSql = anweisung.sql;
            umfeld.fahrzeuglisteParameter = anweisung.parameter;
            // The bare condition carries its own copy of the parameters, because its placeholders
            // need the same values as those in the complete statement above.
            umfeld.filter = Exportfilter{anweisung.bedingung, anweisung.parameter};
        } catch (const fb::Error& e) {
            fehler() << datenbankfehler(e) << "\n";
            return 1;
        }
    }
    // The plate and filter must be in umfeld by now. The flag tests whether --kennzeichen was
    // given, not what it contains.
    const Exportabfrage abfrage = exportabfrage(*daten, kennzeichen.has_value(), umfeld);
    fb::Connection& verbindung =
        abfrage.datenbank == Berichtsdatenbank::Privat ? db->privat : db->haupt;

    Exportauftrag auftrag;
    auftrag.daten = *daten;
    auftrag.format = *format;
    // A relative path is resolved against the current working directory, so the success message
    // shows where the file really went.
    auftrag.datei = QFileInfo(*datei).absoluteFilePath();
    KonsolenFortschritt fortschritt;
    QString fehlertext;
    try {
        // The variables come from the main database even when the export query itself runs on the
        // private one.
        auftrag.variablen = exportvariablenLesen(db->haupt);
        Abfragedatenquelle quelle(verbindung, abfrage.sql, abfrage.parameter);
        switch (exportieren(auftrag, quelle, fortschritt, &fehlertext)) {
        case Exportergebnis::Geschrieben:
            aus() << "Exportiert: " << QDir::toNativeSeparators(auftrag.datei) << "\n";
            return 0;
        case Exportergebnis::KeineDaten:
            fehler() << exportKeineDatenText() << "\n";
            return 3;
        case Exportergebnis::Abgebrochen:
            fehler() << exportAbgebrochenText() << "\n";
            return 1;
        case Exportergebnis::Fehler:
            fehler() << exportFehlgeschlagenText() << "\n" << fehlertext << "\n";
            return 1;
        }
    } catch (const fb::Error& e) {
        fehler() << exportFehlgeschlagenText() << "\n" << datenbankfehler(e) << "\n";
        return 1;
    }
    // Reached only if exportieren returns a value outside the four cases, since each of them
    // returns by itself.
    return 1;
}
