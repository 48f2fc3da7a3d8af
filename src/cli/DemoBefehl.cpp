/*
 * Fills the database with a demo fleet of the requested size, then adds a sample fuel statement
 * and demo files, and prints how many rows went into each table. The options are checked before
 * the connection is made. One date and one set of options serve the whole run, and a database
 * error in any step after connecting ends the command with 1.
 */
#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Fehlertexte.h"
#include "data/Konfiguration.h"
#include "import/Beispielabrechnung.h"
#include "vehicles/DemoDateien.h"
#include "vehicles/DemoFuhrpark.h"

#include <QElapsedTimer>

int befehlDemo(const QStringList& args) {
    Argumente a(args, {QStringLiteral("fahrzeuge"), QStringLiteral("seed")}, {});
    if (!a.ok())
        return falscherAufruf("demo", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "demo", QStringLiteral("Unerwartete Angabe: %1").arg(a.positionell().first()));
    const auto fahrzeugeText = a.wert(QStringLiteral("fahrzeuge"));
    if (!fahrzeugeText)
        return falscherAufruf("demo",
                              QStringLiteral("Die Zahl der Fahrzeuge fehlt (--fahrzeuge N)."));
    bool ok = false;
    DemoOptionen o;
    o.fahrzeuge = fahrzeugeText->toInt(&ok);
    // "12x" fails the conversion, and 0 or a number above kDemoHoechstzahlFahrzeuge fails the
    // range; all get the same message.
    if (!ok || o.fahrzeuge < 1 || o.fahrzeuge > kDemoHoechstzahlFahrzeuge)
        return falscherAufruf("demo", QStringLiteral("Die Zahl der Fahrzeuge muss eine ganze Zahl "
                                                     "zwischen 1 und %1 sein, nicht \"%2\".")
                                          .arg(kDemoHoechstzahlFahrzeuge)
                                          .arg(*fahrzeugeText));
    // Without --seed the default of DemoOptionen stays in force. The summary prints the value
    // used, so a run can be repeated with it.
    if (const auto seedText = a.wert(QStringLiteral("seed"))) {
        o.seed = seedText->toUInt(&ok);
        if (!ok)
            return falscherAufruf("demo",
                                  QStringLiteral("Der Startwert muss eine ganze Zahl zwischen 0 "
                                                 "und 4294967295 sein, nicht \"%1\".")
                                      .arg(*seedText));
    }
    // Read once and handed to all three steps, so a run past midnight does not mix two dates.
    o.heute = QDate::currentDate();

    auto v = cliVerbinden();
    if (!v)
        return 1;
    // Rewritten in place on a terminal, whole lines a few seconds apart into
    // a log.
    KonsolenFortschritt fortschritt;
    bool begonnen = false;
    try {
        o.arbeitsplatz =
            fb::queryValue(v->privat, QStringLiteral("SELECT ARBEITSSTATIONSNAME FROM SYSTEMPRV"))
                .toString();
        // Started after the workstation's name is read and printed before the sample files are
        // made, so the seconds shown are those of creating the fleet.
        QElapsedTimer uhr;
        uhr.start();
        // Forced writes stay as they are: the fleet is written in one
        // transaction, and a demo killed half-way must not leave the
        // database less durable than it found it.
        const DemoErgebnis ergebnis =
            DemoFuhrparkAnlegen(v->haupt, o, [&](int erledigt, int gesamt) {
                // The total is known only when the first report arrives. Calling beginnen() again
                // for later reports would reset the percentage and the line interval each time.
                if (!begonnen)
                    fortschritt.beginnen(gesamt, QStringLiteral("Demo-Fuhrpark"));
                begonnen = true;
                fortschritt.setzen(erledigt);
            });
        // Clears the progress line on a terminal before the summary is printed, otherwise both
        // would share a line.
        fortschritt.beenden();
        aus() << "Demo-Fuhrpark angelegt (Startwert " << o.seed << ", Stichtag "
              << o.heute.toString(QStringLiteral("dd.MM.yyyy")) << ", "
              << QString::number(double(uhr.elapsed()) / 1000.0, 'f', 1) << " s):\n";
        for (const auto& [tabelle, zeilen] : ergebnis)
            aus() << "  " << tabelle.leftJustified(18) << " " << zeilen << "\n";
        // A statement of the demo's fuel card to try the import with.
        const Beispielabrechnung b = BeispielabrechnungSchreiben(
            v->haupt, Tankdatenordner(OeffentlicheDokumente()), o.heute);
        // A missing sample statement is no failure: the reason goes to stderr, the demo files are
        // still made and the exit code stays 0.
        if (b.datei.isEmpty())
            fehler() << "Keine Beispiel-Tankabrechnung: " << b.grund << "\n";
        else
            aus() << "Beispiel-Tankabrechnung (" << b.zeilen << " Zeilen): " << b.datei << "\n";
        // Pictures and documents for the first vehicles, in the installation.
        const QString dateiordner = OeffentlicheDokumente() + QStringLiteral("Tevano/Demo-Dateien");
        const auto dateien = DemoDateienAnlegen(v->haupt, dateiordner, o.heute);
        aus() << "Demo-Dateien in " << dateiordner << ":\n";
        for (const auto& [tabelle, zeilen] : dateien)
            aus() << "  " << tabelle.leftJustified(18) << " " << zeilen << "\n";
    } catch (const fb::Error& e) {
        // The error may come before the first progress report or after the display has ended;
        // beenden() does nothing then.
        fortschritt.beenden();
        fehler() << "Der Demo-Fuhrpark wurde nicht angelegt: " << Datenbankfehlertext(e) << "\n";
        return 1;
    }
    return 0;
}
