/*
 * Turns a list of due items into a report job: the loaded project, one row per item in the list's
 * order, and the variables for the key date and warning limits. The project is found and loaded
 * first, so a missing or unreadable one throws before any row is built. Vehicles and drivers share
 * the same columns.
 */
#include "reports/Faelligbericht.h"

#include "base/Format.h"

namespace {

const QString kProjekt = QStringLiteral("Faellig.lst");

fb::Value text(const QString& t) {
    return fb::Value(t);
}

} // namespace

// The order is binding: rows are filled by position, so a column added or moved here needs the
// same change in the row built below.
QStringList FaelligBerichtsfelder() {
    return {QStringLiteral("ART"),     QStringLiteral("WER"),
            QStringLiteral("INFO"),    QStringLiteral("TERMIN"),
            QStringLiteral("WERT"),    QStringLiteral("UEBERFAELLIG"),
            QStringLiteral("REST"),    QStringLiteral("TAGE"),
            QStringLiteral("KM"),      QStringLiteral("WERKSTATTTERMIN"),
            QStringLiteral("PROGNOSE")};
}

Berichtsjob FaelligBerichtsjob(const Faelligkeitsliste& liste, Berichtsziel ziel,
                               const Berichtsorte& orte) {
    Berichtsjob job;
    job.auftrag.titel = QStringLiteral("Fällig");
    job.auftrag.projektdatei = kProjekt;
    job.auftrag.ziel = ziel;
    // A list without a valid date counts as of today; STICHTAG is taken from this value, not from
    // the list.
    job.heute = liste.heute.isValid() ? liste.heute : QDate::currentDate();
    job.speicherpfad = projektdateiZumSpeichern(kProjekt, orte);
    job.projektpfad = projektdateiFinden(kProjekt, orte);
    if (job.projektpfad.isEmpty())
        throw Berichtsfehler(
            QStringLiteral("Das Berichtsprojekt %1 wurde nicht gefunden.").arg(kProjekt));
    QString fehler;
    auto projekt = projektLaden(job.projektpfad, &fehler);
    if (!projekt)
        throw Berichtsfehler(fehler);
    job.projekt = std::move(*projekt);

    std::vector<std::vector<fb::Value>> zeilen;
    zeilen.reserve(liste.eintraege.size());
    for (const Faelligkeit& f : liste.eintraege) {
        const bool fahrzeug = f.art == Faelligkeitsart::Fahrzeug;
        QString prognose = f.prognose ? KurzesDatum(*f.prognose) : QString();
        if (f.voraussichtlich)
            prognose += QStringLiteral(" (voraussichtlich)");
        QString werkstatt = f.werkstatttermin.trimmed();
        // A time counts only beside an appointment: "12.05." with "08:30" gives "12.05. 08:30",
        // while a time alone leaves the column empty.
        if (!werkstatt.isEmpty() && !f.werkstattUhrzeit.trimmed().isEmpty())
            werkstatt += QLatin1Char(' ') + f.werkstattUhrzeit.trimmed();
        // For a driver, WER and INFO hold fahrer and fahrerVorname instead of kennzeichen and
        // info. Absent days or kilometres become a default fb::Value, so they stay distinct from
        // 0.
        zeilen.push_back({
            text(fahrzeug ? QStringLiteral("Fahrzeug") : QStringLiteral("Fahrer")),
            text(fahrzeug ? f.kennzeichen : f.fahrer),
            text(fahrzeug ? f.info : f.fahrerVorname),
            text(f.termin),
            text(f.wert),
            text(f.ueberfaellig ? QStringLiteral("J") : QStringLiteral("N")),
            text(FaelligkeitRestText(f)),
            f.tage ? fb::Value(*f.tage) : fb::Value(),
            f.km ? fb::Value(static_cast<int64_t>(*f.km)) : fb::Value(),
            text(werkstatt),
            text(prognose),
        });
    }
    job.daten = Tabellendatenquelle(FaelligBerichtsfelder(), std::move(zeilen));

    job.variablen.setzen(QStringLiteral("STICHTAG"), KurzesDatum(job.heute));
    job.variablen.setzen(QStringLiteral("VORWARNZEIT_TAGE"), QString::number(liste.vorwarnTage));
    job.variablen.setzen(QStringLiteral("VORWARNUNG_KM"), QString::number(liste.vorwarnKm));
    job.variablen.setzen(QStringLiteral("FAHRER_VORWARNZEIT_TAGE"),
                         QString::number(liste.fahrerTage));
    return job;
}
