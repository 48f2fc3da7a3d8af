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
#include "reports/Berichtstexte.h"

#include <QDir>

namespace {

Berichtszeile zeileLesen(fb::Connection& c, const QString& sql, const Berichtsparameter& p) {
    Abfragedatenquelle q(c, sql, p);
    const Tabellendatenquelle t = Tabellendatenquelle::kopieVon(q);
    Berichtszeile z;
    for (int i = 0; i < t.felder().size(); ++i)
        z.emplace_back(t.felder().at(i),
                       t.zeilen().empty() ? QString()
                                          : t.zeilen().front()[static_cast<size_t>(i)].toString());
    return z;
}

} // namespace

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
        const auto t = a.wert(QStringLiteral("fahrer"));
        fahrer = t ? GanzzahlAusText(*t) : std::nullopt;
        if (!fahrer)
            return falscherAufruf(
                "bericht", QStringLiteral("Die Fahrernummer (--fahrer) fehlt oder ist ungültig."));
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
    KonsolenDialogdienst dialog;
    KonsolenFortschritt fortschritt;
    KeineBerichtsausgabe keineAusgabe;
    Berichtsdienst dienst(db->haupt, db->privat, keineAusgabe);
    Berichtsangaben angaben;
    angaben.programmstart = QDate::currentDate();
    angaben.grafikordner = OeffentlicheDokumente() + QStringLiteral("Tevano/");
    Berichtsquelle quelle;
    try {
        systembeschriftungenLesen(db->haupt, angaben);
        QString grafikfehler;
        bool grafikOk = true;
        switch (art->art) {
        case 1: {
            const QString spalte = termine::Spaltenname(slot);
            quelle.parameter = {{QStringLiteral("P1"), *kennzeichen},
                                {QStringLiteral("P2"), spalte}};
            const Berichtszeile fahrzeug =
                zeileLesen(db->haupt,
                           QStringLiteral("SELECT INFO, %1 FROM STAMMDATEN WHERE KENNZEICHEN = :P1")
                               .arg(spalte),
                           {{QStringLiteral("P1"), *kennzeichen}});
            const QString info = fahrzeug.empty() ? QString() : fahrzeug[0].second;
            const QString wert = fahrzeug.size() < 2
                                     ? QString()
                                     : Terminverwaltung::MarkeEntfernen(fahrzeug[1].second);
            angaben.terminBezeichnung = angaben.terminnamen[static_cast<size_t>(slot - 1)];
            angaben.terminWert = wert;
            angaben.terminInfoLabel1 =
                terminInfoUeberschrift(*kennzeichen, angaben.terminBezeichnung, wert);
            angaben.terminInfoLabel2 = info;
            break;
        }
        case 2:
            quelle.parameter = {{QStringLiteral("P1"), *kennzeichen}};
            break;
        case 3:
            quelle.parameter = {{QStringLiteral("P1"), static_cast<int64_t>(*fahrer)}};
            break;
        case 4:
        case 5: {
            const FuhrparkkostenErgebnis e = FuhrparkkostenBerechnen(
                db->haupt, db->privat, *periode, Fahrzeugauswahl{}, dialog, fortschritt);
            fuhrparkkostenEintragen(e, {}, angaben);
            if (art->art == 5)
                grafikOk = grafikSchreiben(fuhrparkGrafik(e), grafikpfad(angaben, art->grafikdatei),
                                           &grafikfehler);
            break;
        }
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
        case 9: {
            const auto f = FahrzeugauswertungBerechnen(db->haupt, *kennzeichen, *periode,
                                                       GrafikWert::Varkosten);
            if (!f) {
                fehler() << "Es gibt kein Fahrzeug mit dem Kennzeichen " << *kennzeichen << ".\n";
                return 1;
            }
            fahrzeugauswertungEintragen(*f, angaben);
            quelle.parameter = {{QStringLiteral("P1"), *kennzeichen}};
            const Berichtszeile fahrzeug = zeileLesen(db->haupt, art->sql, quelle.parameter);
            angaben.aktuellesFahrzeug = [fahrzeug] { return fahrzeug; };
            if (art->art == 8)
                grafikOk = grafikSchreiben(kostenanteileGrafik(*f),
                                           grafikpfad(angaben, art->grafikdatei), &grafikfehler);
            else if (art->art == 9)
                grafikOk = grafikSchreiben(kostenverlaufGrafik(*f),
                                           grafikpfad(angaben, art->grafikdatei), &grafikfehler);
            break;
        }
        case 10: {
            const auto e = FahrerTermineAufbauen(db->haupt, db->privat, tage, QDate::currentDate(),
                                                 FahrerterminNamenLesen(db->haupt));
            angaben.stichtag = e.grenze;
            break;
        }
        default:
            break;
        }
        if (!grafikOk)
            fehler() << grafikfehler << "\n";

        const Berichtsjob job =
            dienst.jobVorbereiten(auftragFuerArt(*art, 0, false, quelle), angaben);
        if (art->einzelsatz && job.daten.zeilenanzahl() == 0) {
            fehler() << "Für den Bericht " << art->titel << " gibt es keinen Datensatz.\n";
            return 1;
        }
        const Berichtsdokument dokument = job.setzen();
        QString schreibfehler;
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
