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

namespace {

// What the command line asks for, checked before anything is connected.
struct Aufrufangaben {
    const Berichtsart* art = nullptr;
    std::optional<QString> pdf;
    std::optional<QString> text;
    std::optional<QString> html;
    std::optional<QString> kennzeichen;
    int slot = 0;
    std::optional<qint64> fahrer;
    std::optional<Auswertungszeitraum> periode;
    int tage = 0;
};

// The report and its output files; the exit code of a wrong call otherwise.
std::optional<int> berichtUndZieleLesen(const Argumente& a, Aufrufangaben& b) {
    if (!a.ok())
        return falscherAufruf("bericht", a.fehlerText());
    if (a.positionell().size() != 1)
        return falscherAufruf(
            "bericht", a.positionell().isEmpty()
                           ? QStringLiteral("Der Name des Berichts fehlt.")
                           : QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));
    b.art = berichtsartNachName(a.positionell().first());
    if (!b.art)
        return falscherAufruf(
            "bericht", QStringLiteral("Unbekannter Bericht: %1").arg(a.positionell().first()));
    // The PDF is the output; the text and HTML forms are for comparisons.
    b.pdf = a.wert(QStringLiteral("pdf"));
    b.text = a.wert(QStringLiteral("text"));
    b.html = a.wert(QStringLiteral("html"));
    if (!b.pdf && !b.text && !b.html)
        return falscherAufruf("bericht", QStringLiteral("Die Zieldatei (--pdf) fehlt."));
    return std::nullopt;
}

// The record or period the report's kind needs, and the warning days; the
// exit code of a wrong call otherwise.
std::optional<int> auswahlLesen(const Argumente& a, Aufrufangaben& b) {
    const int art = b.art->art;
    b.kennzeichen = a.wert(QStringLiteral("kennzeichen"));
    const bool brauchtKennzeichen = art == 1 || art == 2 || (art >= 7 && art <= 9);
    if (brauchtKennzeichen && !b.kennzeichen)
        return falscherAufruf("bericht", QStringLiteral("Das Kennzeichen (--kennzeichen) fehlt."));
    if (b.kennzeichen)
        if (const auto rc = kennzeichenZuLang("bericht", *b.kennzeichen))
            return *rc;
    const auto termin = a.wert(QStringLiteral("termin"));
    if (art == 1) {
        b.slot = termin ? termine::Slotnummer(termin->toUpper()) : 0;
        if (!b.slot)
            return falscherAufruf("bericht",
                                  QStringLiteral("Die Terminspalte (--termin TERMIN1 bis TERMIN50) "
                                                 "fehlt oder ist ungültig."));
    }
    if (art == 3) {
        qint64 nummer = 0;
        if (const auto rc = fahrernummerLesen("bericht", a.wert(QStringLiteral("fahrer")), &nummer))
            return *rc;
        b.fahrer = nummer;
    }
    if (art == 4 || art == 5 || (art >= 7 && art <= 9)) {
        QString fehlertext;
        b.periode = zeitraumLesen(a, &fehlertext);
        if (!b.periode)
            return falscherAufruf("bericht", fehlertext);
    }
    if (const auto t = a.wert(QStringLiteral("tage"))) {
        const auto n = GanzzahlAusText(*t);
        if (!n || *n < 0 || *n > 99)
            return falscherAufruf(
                "bericht",
                QStringLiteral("Die Vorwarnzeit muss zwischen 0 und 99 Tagen liegen: %1").arg(*t));
        b.tage = static_cast<int>(*n);
    }
    return std::nullopt;
}

// The evaluations the selection points to; they live as long as the report
// is prepared.
struct Auswertungen {
    std::optional<FuhrparkkostenErgebnis> fuhrparkkosten;
    std::optional<Fahrzeugauswertung> fahrzeugauswertung;
};

// The data the window would show: the evaluations are computed and the work
// tables built as the windows do it. The exit code when there is nothing to
// show.
std::optional<int> datenBereitstellen(Datenbankverbindungen& db, const Aufrufangaben& b,
                                      Dialogdienst& dialog, Fortschritt& fortschritt,
                                      Auswertungen& auswertungen, Berichtsauswahl& auswahl) {
    switch (b.art->art) {
    case 4:
    case 5:
        // The table report reads its rows from the work table; only the
        // chart draws the vehicles from the result.
        auswertungen.fuhrparkkosten =
            FuhrparkkostenBerechnen(db.haupt, db.privat, *b.periode, Fahrzeugauswahl{}, dialog,
                                    fortschritt, /*zeilenBehalten=*/b.art->art == 5);
        auswahl.fuhrparkkosten = &*auswertungen.fuhrparkkosten;
        break;
    case 6: {
        Terminverwaltung tv(dialog);
        tv.EinstellungenLaden(db.haupt, db.privat);
        tv.Stichtag = tv.Heute();
        tv.ZeitraumSetzen(Zeitraum::Jahr, tv.Stichtag);
        tv.VorwarnungenZeigen = true;
        tv.TermineAufbauen(db.haupt, db.privat, true, fortschritt);
        break;
    }
    case 7:
    case 8:
    case 9:
        auswertungen.fahrzeugauswertung = FahrzeugauswertungBerechnen(
            db.haupt, *b.kennzeichen, *b.periode, GrafikWert::Varkosten);
        if (!auswertungen.fahrzeugauswertung) {
            fehler() << "Es gibt kein Fahrzeug mit dem Kennzeichen " << *b.kennzeichen << ".\n";
            return 1;
        }
        auswahl.fahrzeugauswertung = &*auswertungen.fahrzeugauswertung;
        break;
    case 10:
        auswahl.stichtag = FahrerTermineAufbauen(db.haupt, db.privat, b.tage, QDate::currentDate(),
                                                 FahrerterminNamenLesen(db.haupt))
                               .grenze;
        break;
    default:
        break;
    }
    return std::nullopt;
}

// The PDF alone is written as it is laid out, its rows read as it goes;
// the comparison forms need the whole document.
bool nurPdf(const Aufrufangaben& b) {
    return b.pdf && !b.text && !b.html;
}

// Writes the prepared report into the files asked for; the exit code.
int berichtSchreiben(Berichtsdienst& dienst, const Berichtsjob& job, const Aufrufangaben& b) {
    QString schreibfehler;
    int seiten = 0;
    if (nurPdf(b)) {
        if (!dienst.pdfAusAbfrage(job, *b.pdf, &schreibfehler, &seiten)) {
            fehler() << schreibfehler << "\n";
            return 1;
        }
        aus() << b.art->titel << ": " << seiten << " Seite(n)\n";
        return 0;
    }
    const Berichtsdokument dokument = job.setzen();
    const std::pair<std::optional<QString>, Berichtsformat> ziele[] = {
        {b.pdf, Berichtsformat::Pdf},
        {b.text, Berichtsformat::Text},
        {b.html, Berichtsformat::Html}};
    for (const auto& [datei, format] : ziele) {
        if (!datei)
            continue;
        if (!rendererErzeugen(format)->schreiben(dokument, *datei, &schreibfehler)) {
            fehler() << schreibfehler << "\n";
            return 1;
        }
    }
    aus() << b.art->titel << ": " << dokument.seiten.size() << " Seite(n)\n";
    return 0;
}

} // namespace

int befehlBericht(const QStringList& args) {
    Argumente a(args,
                {QStringLiteral("kennzeichen"), QStringLiteral("fahrer"), QStringLiteral("termin"),
                 QStringLiteral("jahr"), QStringLiteral("monat"), QStringLiteral("tage"),
                 QStringLiteral("pdf"), QStringLiteral("text"), QStringLiteral("html")},
                {});
    Aufrufangaben b;
    if (const auto rc = berichtUndZieleLesen(a, b))
        return *rc;
    if (const auto rc = auswahlLesen(a, b))
        return *rc;
    const Berichtsart& art = *b.art;

    auto db = cliVerbinden();
    if (!db)
        return 1;
    if (const auto rc = rechteFehlen(db->privat, "bericht", Berichtswahl(art)))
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
    auswahl.kennzeichen = b.kennzeichen.value_or(QString());
    auswahl.terminslot = b.slot;
    auswahl.fahrer = b.fahrer.value_or(0);
    try {
        Auswertungen auswertungen;
        if (const auto rc = datenBereitstellen(*db, b, dialog, fortschritt, auswertungen, auswahl))
            return *rc;
        const Berichtsvorbereitung v = berichtVorbereiten(db->haupt, art.art, auswahl);
        const Berichtsauftrag auftrag = auftragFuerArt(art, 0, false, v.quelle);
        const Berichtsjob job = nurPdf(b) ? dienst.jobOhneZeilenVorbereiten(auftrag, v.angaben)
                                          : dienst.jobVorbereiten(auftrag, v.angaben);
        if (art.einzelsatz && job.daten.zeilenanzahl() == 0) {
            fehler() << "Für den Bericht " << art.titel << " gibt es keinen Datensatz.\n";
            return 1;
        }
        return berichtSchreiben(dienst, job, b);
    } catch (const Berichtsfehler& e) {
        fehler() << e.text() << "\n";
        return 1;
    } catch (const fb::Error& e) {
        fehler() << "Der Bericht konnte nicht erstellt werden: " << Datenbankfehlertext(e) << "\n";
        return 1;
    }
}
