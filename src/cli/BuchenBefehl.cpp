/*
 * Two commands of the console program: one books a pool vehicle for a period, the other lists the
 * vehicles of a period as text or JSON. Both check their arguments before they connect, then ask
 * for the workstation's rights, and leave the actual work to the core's functions, whose messages
 * reach stderr through the console dialog service. Results go to stdout. Exit code 0 means done, 2
 * a refused input or a missing right, and 1 a failed connection, a database error, an occupied
 * vehicle or a booking that was not saved.
 */
#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Fortschritt.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "disposition/Buchungen.h"
#include "disposition/FreieFahrzeuge.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace {

// Times on the command line: exactly HH:MM.
std::optional<QTime> cliUhrzeit(const QString& text) {
    // Hours run from 00 to 23 and minutes from 00 to 59, both with two digits: "07:30" gives 7 and
    // 30, while "7:30" and "24:00" are refused. The pattern is static, so it is built on the first
    // call and reused.
    static const QRegularExpression muster(QStringLiteral(R"(^([01]\d|2[0-3]):([0-5]\d)$)"));
    const auto m = muster.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern has already limited both groups to digits in range, so neither conversion can
    // fail and the time is valid.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt());
}

// Date and time arrive as one argument, so a shell needs quotes around them: "24.12.2025 07:30".
// Skipping empty parts tolerates several spaces between the two; a missing or a third part gives
// nothing. Without quotes the time would become a positional argument and be refused next to the
// plate.
std::optional<std::pair<QDate, QTime>> cliZeitpunkt(const QString& text) {
    const QStringList teile = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (teile.size() != 2)
        return std::nullopt;
    const auto datum = cliDatum(teile[0]);
    const auto uhrzeit = cliUhrzeit(teile[1]);
    if (!datum || !uhrzeit)
        return std::nullopt;
    return std::pair{*datum, *uhrzeit};
}

// The dialog's free fields hold at most 50 characters.
constexpr int kFeldlaenge = 50;

QString zeitpunktText(const QDate& d, const QTime& t) {
    return KurzesDatum(d) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm"));
}

} // namespace

// Books one vehicle the way the booking dialog does: find the plate and the driver in the core's
// lists, fill an input structure, let the core check it, then save. Each step returns at once on
// failure, so nothing is saved unless every earlier step succeeded.
int befehlBuchen(const QStringList& args) {
    Argumente a(args,
                {QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("fahrer"),
                 QStringLiteral("tour"), QStringLiteral("kostenstelle")},
                {});
    if (!a.ok())
        return falscherAufruf("buchen", a.fehlerText());
    // The plate is the one argument without an option. With more than one, the message names those
    // from the second on.
    if (a.positionell().size() != 1)
        return falscherAufruf("buchen",
                              a.positionell().isEmpty()
                                  ? QStringLiteral("Das Kennzeichen fehlt.")
                                  : QStringLiteral("Zu viele Angaben: %1")
                                        .arg(a.positionell().mid(1).join(QLatin1Char(' '))));
    const auto vonText = a.wert(QStringLiteral("von"));
    const auto bisText = a.wert(QStringLiteral("bis"));
    if (!vonText || !bisText)
        return falscherAufruf("buchen", QStringLiteral("--von und --bis sind anzugeben."));
    const auto von = cliZeitpunkt(*vonText);
    if (!von)
        return falscherAufruf(
            "buchen",
            QStringLiteral("Ungültiger Zeitpunkt: %1 (erwartet TT.MM.JJJJ HH:MM)").arg(*vonText));
    const auto bis = cliZeitpunkt(*bisText);
    if (!bis)
        return falscherAufruf(
            "buchen",
            QStringLiteral("Ungültiger Zeitpunkt: %1 (erwartet TT.MM.JJJJ HH:MM)").arg(*bisText));
    if (const auto rc = kennzeichenZuLang("buchen", a.positionell().first()))
        return *rc;
    const QString tour = a.wert(QStringLiteral("tour")).value_or(QString());
    const QString kostenstelle = a.wert(QStringLiteral("kostenstelle")).value_or(QString());
    // An option that was not given counts as an empty text and passes; exactly 50 characters still
    // fit.
    if (tour.size() > kFeldlaenge || kostenstelle.size() > kFeldlaenge)
        return falscherAufruf(
            "buchen",
            QStringLiteral("Tour und Kostenstelle haben höchstens %1 Zeichen.").arg(kFeldlaenge));

    auto v = cliVerbinden();
    if (!v)
        return 1;
    if (const auto rc = rechteFehlen(v->privat, "buchen"))
        return *rc;
    KonsolenDialogdienst dialoge;
    Dispositionsdaten d;
    d.Arbeitsplatzname = ArbeitsplatznameLesen(v->privat);

    // The vehicle list of a new booking: the pool vehicles of the vehicle list.
    const auto fahrzeuge = PoolFahrzeugListeFuellen(v->haupt, PoolQuelle::AktuelleFahrzeugliste);
    if (!fahrzeuge) {
        fehler() << "Die Fahrzeugliste konnte nicht gelesen werden.\n";
        return 1;
    }
    // A modifiable copy, because the plate as it stands after KennzeichenErmitteln is what the
    // list search, the message and the opening values use.
    QString kennzeichen = a.positionell().first();
    bool vorhanden = false;
    try {
        // A StillerAbbruch is no error here: vorhanden stays false and the search in the list
        // below decides. A database error ends the command.
        vorhanden = KennzeichenErmitteln(v->haupt, kennzeichen);
    } catch (const StillerAbbruch&) {
    } catch (const fb::Error& e) {
        fehler() << "Die Fahrzeuge konnten nicht gelesen werden: " << Datenbankfehlertext(e)
                 << "\n";
        return 1;
    }
    // The search returns a position in the list, negative without a match; the position is used as
    // an index further down.
    const int fahrzeug = EintragSuchen(kennzeichen, *fahrzeuge);
    if (fahrzeug < 0) {
        dialoge.fehler(Meldung(14));
        // The extra line tells a plate that was found but is not in the pool list from one that
        // was not found at all.
        if (vorhanden)
            fehler() << kennzeichen << " ist kein Poolfahrzeug.\n";
        return 2;
    }

    // Stays empty without --fahrer, and the booking is then checked without a driver. A name that
    // was given must match an entry, otherwise the command ends with 2.
    QString fahrerEintrag;
    if (const auto name = a.wert(QStringLiteral("fahrer"))) {
        const auto fahrer = FahrerListeFuellen(v->haupt);
        if (!fahrer) {
            fehler() << "Die Fahrerliste konnte nicht gelesen werden.\n";
            return 1;
        }
        const int i = EintragSuchen(*name, *fahrer);
        if (i < 0) {
            fehler() << "Unbekannter Fahrer: " << *name << "\n";
            return 2;
        }
        // The list's own entry goes into the booking, not the text typed on the command line.
        fahrerEintrag = (*fahrer)[i];
    }

    d.DispoModus = Dispositionsmodus::Neu;
    d.KennzeichenFest = true;
    DispositionsEingabe eingabe;
    eingabe.fahrzeug = (*fahrzeuge)[fahrzeug];
    eingabe.fahrer = fahrerEintrag;
    eingabe.datumVon = von->first;
    eingabe.uhrzeitVon = von->second;
    eingabe.datumBis = bis->first;
    eingabe.uhrzeitBis = bis->second;
    // The array counts from 0, the fields of the finished booking from 1: index 3 comes back as
    // Bemerkung4 (Tour) and index 4 as Bemerkung5 (Kostenstelle) in the output below.
    eingabe.bemerkung[3] = tour;
    eingabe.bemerkung[4] = kostenstelle;
    // The opening values equal the entered ones, since no dialog stood open in which the user
    // could have changed them.
    const Oeffnungswerte oeffnung{kennzeichen, von->first, bis->first, von->second, bis->second};

    // The check works on d, whose DispositionsStruktur is read once the result is Uebernommen.
    // Input the user has to correct ends with 2, an occupied vehicle or a failed check with 1.
    // There is no default branch: a new result without its own case would run on into saving.
    switch (DispositionsEingabePruefen(v->haupt, d, eingabe, oeffnung, dialoge).ergebnis) {
    case EingabeErgebnis::Uebernommen:
        break;
    case EingabeErgebnis::KeinFahrzeug:
    case EingabeErgebnis::KennzeichenFehlt:
    case EingabeErgebnis::EndeNichtNachAnfang:
        return 2;
    case EingabeErgebnis::Belegt:
    case EingabeErgebnis::Pruefungsfehler:
        return 1;
    }

    // Copied before d is handed to the save, so the summary shows the booking as it was checked,
    // whatever saving does with d.
    const TDispositionsdaten gebucht = d.DispositionsStruktur;
    // Waiting for a vehicle another workstation holds shows on the console.
    KonsolenFortschritt fortschritt;
    const Speicherergebnis r = DispositionSpeichern(v->haupt, d, dialoge, &fortschritt);
    // Only the kind Fehler carries a text to print here; the other unsuccessful kinds end with 1
    // and no further line from this place.
    if (!r) {
        if (r.art == Speicherergebnis::Art::Fehler)
            fehler() << "Die Disposition wurde nicht gespeichert: " << r.fehler << "\n";
        return 1;
    }
    aus() << "Disposition gespeichert\n"
          << "  Fahrzeug:     " << eingabe.fahrzeug << "\n"
          << "  Von:          " << zeitpunktText(gebucht.DatumVon, gebucht.UhrzeitVon) << "\n"
          << "  Bis:          " << zeitpunktText(gebucht.DatumBis, gebucht.UhrzeitBis) << "\n";
    if (!gebucht.Fahrer.isEmpty())
        aus() << "  Fahrer:       " << gebucht.Fahrer << "\n";
    if (!gebucht.Bemerkung4.isEmpty())
        aus() << "  Tour:         " << gebucht.Bemerkung4 << "\n";
    if (!gebucht.Bemerkung5.isEmpty())
        aus() << "  Kostenstelle: " << gebucht.Bemerkung5 << "\n";
    aus() << "  Besitzer:     " << d.Arbeitsplatzname << "\n";
    aus().flush();
    return 0;
}

// Computes the table of vehicles for the period first, then reads it back and prints it. Arguments
// and period are settled before the connection is opened, so a refused call costs no database
// access.
int befehlFrei(const QStringList& args) {
    Argumente a(args,
                {QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("uhrzeit-von"),
                 QStringLiteral("uhrzeit-bis"), QStringLiteral("welche")},
                {QStringLiteral("json")});
    if (!a.ok())
        return falscherAufruf("frei", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "frei",
            QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(QLatin1Char(' '))));
    const auto vonText = a.wert(QStringLiteral("von"));
    if (!vonText)
        return falscherAufruf("frei", QStringLiteral("--von ist anzugeben."));
    const auto ersterTag = cliDatum(*vonText);
    if (!ersterTag)
        return falscherAufruf(
            "frei", QStringLiteral("Ungültiges Datum: %1 (erwartet TT.MM.JJJJ)").arg(*vonText));
    // Without --bis the period is the single day given with --von.
    QDate letzterTag = *ersterTag;
    if (const auto t = a.wert(QStringLiteral("bis"))) {
        const auto d = cliDatum(*t);
        if (!d)
            return falscherAufruf(
                "frei", QStringLiteral("Ungültiges Datum: %1 (erwartet TT.MM.JJJJ)").arg(*t));
        letzterTag = *d;
    }
    std::optional<std::pair<QTime, QTime>> uhrzeiten;
    const auto anfangText = a.wert(QStringLiteral("uhrzeit-von"));
    const auto endeText = a.wert(QStringLiteral("uhrzeit-bis"));
    // One time without the other is refused here, which is why testing anfangText alone is enough
    // below before both are dereferenced.
    if (anfangText.has_value() != endeText.has_value())
        return falscherAufruf("frei",
                              QStringLiteral("--uhrzeit-von und --uhrzeit-bis gehören zusammen."));
    if (anfangText) {
        const auto anfang = cliUhrzeit(*anfangText);
        const auto ende = cliUhrzeit(*endeText);
        // The message names the first time that is wrong: with "8:00" and "25:00" it shows "8:00",
        // with "08:00" and "25:00" it shows "25:00".
        if (!anfang || !ende)
            return falscherAufruf("frei", QStringLiteral("Ungültige Uhrzeit: %1 (erwartet HH:MM)")
                                              .arg(anfang ? *endeText : *anfangText));
        uhrzeiten = std::pair{*anfang, *ende};
    }
    WelcheFahrzeuge welche = WelcheFahrzeuge::Frei;
    if (const auto w = a.wert(QStringLiteral("welche"))) {
        if (*w == QLatin1String("frei"))
            welche = WelcheFahrzeuge::Frei;
        else if (*w == QLatin1String("reserviert"))
            welche = WelcheFahrzeuge::Reserviert;
        else if (*w == QLatin1String("alle"))
            welche = WelcheFahrzeuge::Alle;
        else
            return falscherAufruf("frei", QStringLiteral("Unbekannte Auswahl: %1").arg(*w));
    }

    KonsolenDialogdienst dialoge;
    const FreiePeriode periode = ZeitraumErmitteln(*ersterTag, letzterTag, uhrzeiten);
    // The dialog service prints the reason for a refusal, so this place only returns the exit
    // code.
    if (!PeriodePruefen(periode, QDate::currentDate(), dialoge))
        return 2;

    auto v = cliVerbinden();
    if (!v)
        return 1;
    if (const auto rc = rechteFehlen(v->privat, "frei"))
        return *rc;
    int anzahl = 0;
    std::vector<std::pair<QString, QString>> zeilen;
    try {
        KeinFortschritt fortschritt;
        // Must run before the SELECT, which prints what FREIE_FAHRZEUGE holds afterwards. The
        // count in the output is this return value, not the number of rows read.
        anzahl = FahrzeugtabelleBerechnen(v->haupt, v->privat, welche, periode.beginn, periode.ende,
                                          FahrzeuglistenAbfrage{}, fortschritt);
        fb::Transaction t(v->privat, {.readOnly = true});
        fb::Statement s(v->privat, t,
                        QStringLiteral("SELECT KENNZEICHEN, INFO FROM FREIE_FAHRZEUGE ORDER BY "
                                       "Kennzeichen ASC"));
        fb::ResultSet rs = s.query();
        // The rows are copied into strings, so printing starts after result set, statement and
        // transaction have gone out of scope, and a database error leaves no half-printed list.
        while (rs.next())
            zeilen.emplace_back(rs.value(0).toString(), rs.value(1).toString());
    } catch (const fb::Error& e) {
        fehler() << "Die freien Fahrzeuge konnten nicht ermittelt werden: "
                 << Datenbankfehlertext(e) << "\n";
        return 1;
    }

    if (a.schalter(QStringLiteral("json"))) {
        // Created explicitly as an array so that no vehicles give [] and not null. The library's
        // standard object sorts its keys, so INFO stands before KENNZEICHEN in the text.
        nlohmann::json liste = nlohmann::json::array();
        for (const auto& [kennzeichen, info] : zeilen)
            liste.push_back(
                {{"KENNZEICHEN", kennzeichen.toStdString()}, {"INFO", info.toStdString()}});
        const nlohmann::json ergebnis = {{"anzahl", anzahl}, {"fahrzeuge", liste}};
        aus() << QString::fromStdString(ergebnis.dump(2)) << "\n";
    } else {
        aus() << PeriodenUeberschrift(welche, periode) << "\n";
        // The longest plate sets the column width: with plates of 8 and 10 characters both are
        // padded to 10 and the INFO texts line up.
        int breite = 0;
        for (const auto& z : zeilen)
            breite = std::max(breite, static_cast<int>(z.first.size()));
        for (const auto& [kennzeichen, info] : zeilen)
            aus() << "  " << kennzeichen.leftJustified(breite) << "  " << info << "\n";
        aus() << "Anzahl Fahrzeuge: " << anzahl << "\n";
    }
    aus().flush();
    return 0;
}
