/*
 * Exports due dates and bookings to a calendar file that the user names. The workstation's rights
 * decide which groups go in, and the events are gathered from the main and the private database.
 * Writing starts only when all of them are there, so a database error leaves an existing file as
 * it was.
 */
#include "reminders/gui/Kalenderexportaktion.h"

#include "base/Dialogdienst.h"
#include "reminders/Kalenderexport.h"

#include <QDir>

bool AlsKalenderExportieren(const Fensterdienste& dienste) {
    const QString ordner =
        QDir(dienste.werte().OeffentlicheDokumente).filePath(QStringLiteral("Tevano"));
    QString datei =
        dienste.dialoge.dateiSpeichern(QStringLiteral("Als Kalender exportieren"),
                                       QDir(ordner).filePath(QStringLiteral("Fuhrpark.ics")),
                                       QStringLiteral("Kalenderdateien (*.ics)"));
    if (datei.isEmpty())
        return false;
    // "Plan" becomes "Plan.ics", while "Plan.ICS" stays as it is.
    if (!datei.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive))
        datei += QStringLiteral(".ics");
    const Arbeitsplatzrechte& r = dienste.rechte();
    // Only the three groups are set here; the span keeps its defaults, 365 days from today.
    Kalenderinhalt inhalt;
    inhalt.fahrzeuge = r.TermineSehen;
    inhalt.fahrer = r.FahrerstammdatenSehen;
    inhalt.buchungen = r.DispoSehen;
    std::vector<Kalendereintrag> eintraege;
    try {
        eintraege = KalenderZusammenstellen(dienste.dm.ZConMain(), dienste.dm.ZConPrv(), inhalt,
                                            dienste.dialoge);
    } catch (const fb::Error& e) {
        dienste.dialoge.fehler(QStringLiteral("Der Kalender konnte nicht erstellt werden: ") +
                               e.text());
        return false;
    }
    QString fehler;
    if (!KalenderdateiSchreiben(datei, eintraege, &fehler)) {
        dienste.dialoge.fehler(fehler);
        return false;
    }
    dienste.dialoge.information(
        QStringLiteral("Kalender gespeichert: %1 (%2 %3)")
            .arg(QDir::toNativeSeparators(datei))
            .arg(eintraege.size())
            .arg(eintraege.size() == 1 ? QStringLiteral("Termin") : QStringLiteral("Termine")));
    return true;
}
