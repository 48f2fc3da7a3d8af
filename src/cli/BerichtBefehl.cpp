// fuhrpark-cli bericht: one of the ten reports as a PDF, with the data and
// variables the window that starts it would use.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "costs/Fahrzeugauswertung.h"
#include "costs/Fuhrparkkosten.h"
#include "data/Konfiguration.h"
#include "drivers/Fahrertermine.h"
#include "duedates/Terminverwaltung.h"
#include "reports/Berichtsausgabe.h"
#include "reports/Berichtsrenderer.h"
#include "reports/Berichtsvorbereitung.h"
#include "reports/Rechtebedarf.h"

int befehlBericht(const QStringList& args) {
    Argumente a(args,
                {QStringLiteral("kennzeichen"), QStringLiteral("fahrer"), QStringLiteral("termin"),
                 QStringLiteral("jahr"), QStringLiteral("monat"), QStringLiteral("tage"),
                 QStringLiteral("pdf"), QStringLiteral("text"), QStringLiteral("html")},
                {});
    if (!a.ok())
        return falscherAufruf("bericht", a.fehlerText());
    if (a.positionell().size() != 1)
        return falscherAufruf(
            "bericht", a.positionell().isEmpty()
                           ? QStringLiteral("Der Name des Berichts fehlt.")
                           : QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));
    const Berichtsart* art = berichtsartNachName(a.positionell().first());
    if (!art)
        return falscherAufruf(
            "bericht", QStringLiteral("Unbekannter Bericht: %1").arg(a.positionell().first()));
    // The PDF is the output; the text and HTML forms are for comparisons.
    const auto pdf = a.wert(QStringLiteral("pdf"));
    const auto text = a.wert(QStringLiteral("text"));
    const auto html = a.wert(QStringLiteral("html"));
    if (!pdf && !text && !html)
        return falscherAufruf("bericht", QStringLiteral("Die Zieldatei (--pdf) fehlt."));

    const auto kennzeichen = a.wert(QStringLiteral("kennzeichen"));
    const bool brauchtKennzeichen =
        art->art == 1 || art->art == 2 || (art->art >= 7 && art->art <= 9);
    if (brauchtKennzeichen && !kennzeichen)
        return falscherAufruf("bericht", QStringLiteral("Das Kennzeichen (--kennzeichen) fehlt."));
    if (kennzeichen)
        if (const auto rc = kennzeichenZuLang("bericht", *kennzeichen))
            return *rc;
    const auto termin = a.wert(QStringLiteral("termin"));
    int slot = 0;
    if (art->art == 1) {
        slot = termin ? termine::Slotnummer(termin->toUpper()) : 0;
        if (!slot)
            return falscherAufruf("bericht",
                                  QStringLiteral("Die Terminspalte (--termin TERMIN1 bis TERMIN50) "
                                                 "fehlt oder ist ungültig."));
    }
    std::optional<qint64> fahrer;
    if (art->art == 3) {
        qint64 nummer = 0;
        if (const auto rc = fahrernummerLesen("bericht", a.wert(QStringLiteral("fahrer")), &nummer))
            return *rc;
        fahrer = nummer;
    }
    std::optional<Auswertungszeitraum> periode;
    if (art->art == 4 || art->art == 5 || (art->art >= 7 && art->art <= 9)) {
        QString fehlertext;
        periode = zeitraumLesen(a, &fehlertext);
        if (!periode)
            return falscherAufruf("bericht", fehlertext);
    }
    int tage = 0;
    if (const auto t = a.wert(QStringLiteral("tage"))) {
        const auto n = GanzzahlAusText(*t);
        if (!n || *n < 0 || *n > 99)
            return falscherAufruf(
                "bericht",
                QStringLiteral("Die Vorwarnzeit muss zwischen 0 und 99 Tagen liegen: %1").arg(*t));
        tage = static_cast<int>(*n);
    }

    auto db = cliVerbinden();
    if (!db)
        return 1;
    if (const auto rc = rechteFehlen(db->privat, "bericht", Berichtswahl(*art)))
        return *rc;
    KonsolenDialogdienst dialog;
    KonsolenFortschritt fortschritt;
    KeineBerichtsausgabe keineAusgabe;
    Berichtsdienst dienst(db->haupt, db->privat, keineAusgabe);
    // What a window would hand over; the variables come from the same
    // preparation the windows use.
    Berichtsauswahl auswahl;
    auswahl.programmstart = QDate::currentDate();
    auswahl.grafikordner = OeffentlicheDokumente() + QStringLiteral("Tevano/");
    auswahl.kennzeichen = kennzeichen.value_or(QString());
    auswahl.terminslot = slot;
    auswahl.fahrer = fahrer.value_or(0);
    try {
        // The data the window would show: the evaluations are computed and
        // the work tables built as the windows do it.
        std::optional<FuhrparkkostenErgebnis> fuhrparkkosten;
        std::optional<Fahrzeugauswertung> fahrzeugauswertung;
        switch (art->art) {
        case 4:
        case 5:
            fuhrparkkosten = FuhrparkkostenBerechnen(db->haupt, db->privat, *periode,
                                                     Fahrzeugauswahl{}, dialog, fortschritt);
            auswahl.fuhrparkkosten = &*fuhrparkkosten;
            break;
        case 6: {
            Terminverwaltung tv(dialog);
            tv.EinstellungenLaden(db->haupt, db->privat);
            tv.Stichtag = tv.Heute();
            tv.ZeitraumSetzen(Zeitraum::Jahr, tv.Stichtag);
            tv.VorwarnungenZeigen = true;
            tv.TermineAufbauen(db->haupt, db->privat, true, fortschritt);
            break;
        }
        case 7:
        case 8:
        case 9:
            fahrzeugauswertung = FahrzeugauswertungBerechnen(db->haupt, *kennzeichen, *periode,
                                                             GrafikWert::Varkosten);
            if (!fahrzeugauswertung) {
                fehler() << "Es gibt kein Fahrzeug mit dem Kennzeichen " << *kennzeichen << ".\n";
                return 1;
            }
            auswahl.fahrzeugauswertung = &*fahrzeugauswertung;
            break;
        case 10:
            auswahl.stichtag =
                FahrerTermineAufbauen(db->haupt, db->privat, tage, QDate::currentDate(),
                                      FahrerterminNamenLesen(db->haupt))
                    .grenze;
            break;
        default:
            break;
        }
        const Berichtsvorbereitung v = berichtVorbereiten(db->haupt, art->art, auswahl);
        const Berichtsjob job =
            dienst.jobVorbereiten(auftragFuerArt(*art, 0, false, v.quelle), v.angaben);
        if (art->einzelsatz && job.daten.zeilenanzahl() == 0) {
            fehler() << "Für den Bericht " << art->titel << " gibt es keinen Datensatz.\n";
            return 1;
        }
        QString schreibfehler;
        int seiten = 0;
        // The PDF alone is written as it is laid out; the comparison forms
        // need the whole document.
        if (pdf && !text && !html) {
            if (!berichtAlsPdf(job, *pdf, &schreibfehler, &seiten)) {
                fehler() << schreibfehler << "\n";
                return 1;
            }
            aus() << art->titel << ": " << seiten << " Seite(n)\n";
            return 0;
        }
        const Berichtsdokument dokument = job.setzen();
        const std::pair<std::optional<QString>, Berichtsformat> ziele[] = {
            {pdf, Berichtsformat::Pdf}, {text, Berichtsformat::Text}, {html, Berichtsformat::Html}};
        for (const auto& [datei, format] : ziele) {
            if (!datei)
                continue;
            if (!rendererErzeugen(format)->schreiben(dokument, *datei, &schreibfehler)) {
                fehler() << schreibfehler << "\n";
                return 1;
            }
        }
        aus() << art->titel << ": " << dokument.seiten.size() << " Seite(n)\n";
    } catch (const Berichtsfehler& e) {
        fehler() << e.text() << "\n";
        return 1;
    } catch (const fb::Error& e) {
        fehler() << "Der Bericht konnte nicht erstellt werden: " << Datenbankfehlertext(e) << "\n";
        return 1;
    }
    return 0;
}
