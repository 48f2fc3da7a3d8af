/*
 * Turns the texts collected in Berichtsangaben into the named variables of a report project.
 * variablenDeklarieren() checks the project name against a fixed list, empties the variables and
 * runs deklarieren(), where one branch per project sets its names. Small helpers write numbered
 * series, whole records and groups of cost sums. Declarations take effect one by one, so their
 * order within a branch decides what a report still has after an error.
 */
#include "reports/Berichtsdeklaration.h"

#include "base/Format.h"
#include "base/Logging.h"

#include <QDir>

#include <exception>

namespace {

// Compares the whole name, so "termine.LST" matches but a name with a folder in front does not.
bool ist(const QString& projekt, const char* name) {
    return projekt.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

template <size_t N>
void liste(Berichtsvariablen& v, const char* praefix, const std::array<QString, N>& werte) {
    // Numbers start at 1 while the array starts at 0: terminnamen[0] becomes
    // TERMINE_BEZEICHNUNG_SPALTE1. The array's size fixes how many variables are declared,
    // including those with empty texts.
    for (size_t i = 0; i < N; ++i)
        v.setzen(QLatin1String(praefix) + QString::number(i + 1), werte[i]);
}

void zeile(Berichtsvariablen& v, const std::function<Berichtszeile()>& quelle) {
    // Calling an empty std::function would throw and cut off the project's remaining declarations.
    if (!quelle)
        return;
    // The provider builds the complete record before the first variable is set, so if it throws,
    // none of its columns are declared.
    for (const auto& [name, wert] : quelle())
        v.setzen(name, wert);
}

void summen(Berichtsvariablen& v, const char* praefix, const Kostensummentexte& s) {
    // The prefix keeps the two sets apart: "FUHRPARK" gives FUHRPARK_DIESEL/L and "FAHRZEUG" gives
    // FAHRZEUG_DIESEL/L. The slash is part of the name.
    const QString p = QLatin1String(praefix);
    v.setzen(p + QStringLiteral("_GESAMTKOSTEN"), s.gesamtkosten);
    v.setzen(p + QStringLiteral("_FIXKOSTEN"), s.fixkosten);
    v.setzen(p + QStringLiteral("_VARKOSTEN"), s.varkosten);
    v.setzen(p + QStringLiteral("_GEFKM"), s.gefKm);
    v.setzen(p + QStringLiteral("_DIESEL/L"), s.dieselL);
    v.setzen(p + QStringLiteral("_BENZIN/L"), s.benzinL);
    v.setzen(p + QStringLiteral("_ELEKTRO/KWH"), s.elektroKwh);
}

void deklarieren(const QString& projekt, const Berichtsangaben& a, Berichtsvariablen& v) {
    if (ist(projekt, "Termine.lst")) {
        // The record comes first here, so a provider that throws leaves this project without any
        // variables.
        zeile(v, a.aktuelleZeile);
        v.setzen(QStringLiteral("TERMINE_AKTUELLES_DATUM"), KurzesDatum(a.programmstart));
        liste(v, "TERMINE_BEZEICHNUNG_SPALTE", a.terminnamen);
        v.setzen(QStringLiteral("TERMINE_LEGENDE_ZEICHEN"), a.terminlegendeZeichen);
        v.setzen(QStringLiteral("TERMINE_LEGENDE_FARBEN"), a.terminlegendeFarben);
    } else if (ist(projekt, "TermInfo.lst")) {
        zeile(v, a.aktuelleZeile);
        liste(v, "TERMININFO_NAME_FREIFELD", a.terminInfoFreifelder);
        v.setzen(QStringLiteral("TERMININFO_LABEL1"), a.terminInfoLabel1);
        v.setzen(QStringLiteral("TERMININFO_LABEL2"), a.terminInfoLabel2);
        v.setzen(QStringLiteral("TERMININFO_TERMINBEZEICHNUNG"), a.terminBezeichnung);
        v.setzen(QStringLiteral("TERMININFO_TERMINWERT"), a.terminWert);
    } else if (ist(projekt, "Stammdaten.lst")) {
        zeile(v, a.aktuelleZeile);
        liste(v, "STAMMDATEN_FREIFELD", a.stammdatenFreifelder);
    } else if (ist(projekt, "Fahrerstammdaten.lst")) {
        zeile(v, a.aktuelleZeile);
        liste(v, "FAHRERSTAMMDATEN_FREIFELD", a.fahrerFreifelder);
        // The names of the driver's due dates, as the driver window labels them.
        liste(v, "FAHRERSTAMMDATEN_TERMIN", a.fahrerterminnamen);
    } else if (ist(projekt, "Fuhrpk_Graf.lst")) {
        // Only the path is declared; the picture itself is not created or checked here.
        v.setzen(QStringLiteral("GRAFIKPFAD"), grafikpfad(a, QStringLiteral("Fuhrpks~.svg")));
    } else if (ist(projekt, "FahrerTermine.lst")) {
        v.setzen(QStringLiteral("STICHTAG"), KurzesDatum(a.stichtag));
    } else if (ist(projekt, "Fuhrpk_Tab.lst")) {
        // Set before the record is fetched, so KOSTENART1 to KOSTENART20 remain when the provider
        // throws, while the view, the filter and the sums are then missing.
        liste(v, "KOSTENART", a.kostenarten);
        zeile(v, a.aktuelleZeile);
        v.setzen(QStringLiteral("SICHT"), a.sicht);
        v.setzen(QStringLiteral("FILTER"), a.filter);
        summen(v, "FUHRPARK", a.fuhrparkSummen);
    } else if (ist(projekt, "Fahrzeug_Graf.lst") || ist(projekt, "Fahrzeug_Graf2.lst")) {
        // Both chart projects share this branch and differ only in the picture: Fahrzeug_Graf.lst
        // gets Fahrzks~.svg, Fahrzeug_Graf2.lst gets Fahrzen~.svg.
        v.setzen(QStringLiteral("GRAFIKPFAD"),
                 grafikpfad(a, ist(projekt, "Fahrzeug_Graf.lst") ? QStringLiteral("Fahrzks~.svg")
                                                                 : QStringLiteral("Fahrzen~.svg")));
        v.setzen(QStringLiteral("AUSWERTUNFZEITRAUM"), a.auswertungszeitraum);
        zeile(v, a.aktuellesFahrzeug);
    } else if (ist(projekt, "Fahrzeug_Tab.lst")) {
        liste(v, "KOSTENART", a.kostenarten);
        // The vehicle reports take their record from aktuellesFahrzeug, not from aktuelleZeile.
        zeile(v, a.aktuellesFahrzeug);
        v.setzen(QStringLiteral("SICHT"), a.fahrzeugSicht);
        v.setzen(QStringLiteral("AUSWERTUNFZEITRAUM"), a.auswertungszeitraum);
        liste(v, "FAHRZEUG_SUMME_KOSTEN", a.fahrzeugSummeKosten);
        summen(v, "FAHRZEUG", a.fahrzeugSummen);
        v.setzen(QStringLiteral("FAHRZEUG_VERBRAUCH/LITER/100KM"), a.verbrauchLiter100Km);
        v.setzen(QStringLiteral("FAHRZEUG_VERBRAUCH/KWH/100KM"), a.verbrauchKwh100Km);
        v.setzen(QStringLiteral("FAHRZEUG_KOSTEN/KM"), a.kostenProKm);
    }
}

// Must name the same projects as the branches of deklarieren(). A branch whose project is missing
// here is never reached; a name without a branch only empties the variables.
const char* const kProjekteMitVariablen[] = {
    "Termine.lst",        "TermInfo.lst",      "Stammdaten.lst", "Fahrerstammdaten.lst",
    "Fuhrpk_Graf.lst",    "FahrerTermine.lst", "Fuhrpk_Tab.lst", "Fahrzeug_Graf.lst",
    "Fahrzeug_Graf2.lst", "Fahrzeug_Tab.lst"};

} // namespace

bool variablenDeklarieren(const QString& projektdatei, const Berichtsangaben& angaben,
                          Berichtsvariablen& variablen) {
    bool bekannt = false;
    for (const char* p : kProjekteMitVariablen)
        bekannt = bekannt || ist(projektdatei, p);
    // Returning before leeren() keeps whatever variables were already set, and counts as success.
    if (!bekannt)
        return true;
    variablen.leeren();
    // One guarded block per project: what was declared before an error
    // stays, the report runs with it.
    try {
        deklarieren(projektdatei, angaben, variablen);
    } catch (const std::exception& e) {
        // An exception derived from std::exception ends here as a warning and a false result, so
        // the caller can still go on with an incomplete set.
        qCWarning(lcBerichte) << "Variablen von" << projektdatei << "unvollständig:" << e.what();
        return false;
    }
    return true;
}

QString grafikpfad(const Berichtsangaben& angaben, const QString& grafikdatei) {
    // The path is only composed, without looking at the disk. On Windows the folder "C:/Daten" and
    // "Fuhrpks~.svg" give "C:\Daten\Fuhrpks~.svg".
    return QDir::toNativeSeparators(QDir(angaben.grafikordner).filePath(grafikdatei));
}
