/*
 * Turns computed cost results into display strings, chart series and report captions. The
 * Eintragen functions copy amounts, quantities and names from a result into Berichtsangaben, while
 * the Grafik functions build a Grafikdaten from the same results and leave Berichtsangaben alone.
 * Only systembeschriftungenLesen goes to the database. It fills the cost type names that both
 * Eintragen functions write too, so it has to run before them if the names carried by the result
 * are to stand.
 */
#include "reports/Berichtstexte.h"

#include "base/Format.h"

#include <algorithm>

namespace {

// The windows' sum labels: amounts with two decimals and quantities with
// one, without thousands points.
QString betrag(const Geld& g) {
    return g.text();
}
QString eineStelle(double v) {
    return ZahlAlsText(v, 1, false);
}
// Goes through Geld first, so a consumption figure is written like an amount; where ausBetrag
// yields nothing, the plain number format with two decimals takes over.
QString zweiStellen(double v) {
    const auto g = Geld::ausBetrag(v);
    return g ? g->text() : ZahlAlsText(v, 2, false);
}

// The pie chart's colour of a cost type.
QColor kostenartfarbe(int k) {
    // Cost types count from 1 and the table from 0. After 20 entries the colours start again, so
    // types 1 and 21 are both (0, 0, 255). k has to be at least 1: for 0 the remainder would be
    // -1, which is no index.
    static const QColor farben[] = {
        {0, 0, 255},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {128, 128, 128}, {192, 192, 192}, {255, 0, 0},
        {0, 255, 0},     {255, 255, 0},   {255, 0, 255},   {0, 255, 255},   {166, 202, 240},
        {192, 220, 192}, {255, 251, 240}, {160, 160, 164}, {255, 255, 255}, {0, 0, 0}};
    return farben[(k - 1) % 20];
}

} // namespace

QString fuhrparkZeitraumText(const Auswertungszeitraum& z) {
    return z.monatsmodus() ? QStringLiteral("Auswertungszeitraum: Monat %1 %2")
                                 .arg(Monatsname(z.monat))
                                 .arg(z.jahr)
                           : QStringLiteral("Auswertungszeitraum: Jahr %1").arg(z.jahr);
}

Kostensummentexte fuhrparkSummentexte(const FuhrparkkostenErgebnis& e) {
    Kostensummentexte s;
    s.gesamtkosten = betrag(e.gesamtkostenFuhrpark);
    s.fixkosten = betrag(e.fixkostenFuhrpark);
    s.varkosten = betrag(e.varkostenFuhrpark);
    // The fleet's kilometres get one decimal like the quantities, whereas
    // fahrzeugauswertungEintragen prints a vehicle's kilometres whole.
    s.gefKm = eineStelle(static_cast<double>(e.kilometerFuhrpark));
    // The kKostenart constants count from 1, the quantity array from 0, hence the - 1.
    s.benzinL = eineStelle(e.mengeFuhrpark[kKostenartBenzin - 1]);
    s.dieselL = eineStelle(e.mengeFuhrpark[kKostenartDiesel - 1]);
    s.elektroKwh = eineStelle(e.mengeFuhrpark[kKostenartStrom - 1]);
    return s;
}

void fuhrparkkostenEintragen(const FuhrparkkostenErgebnis& e, const QString& filtertext,
                             Berichtsangaben& angaben) {
    angaben.sicht = fuhrparkZeitraumText(e.zeitraum);
    angaben.filter = filtertext;
    angaben.fuhrparkSummen = fuhrparkSummentexte(e);
    // Overwrites the names that systembeschriftungenLesen may have put here with those of the
    // result.
    for (int k = 1; k <= kAnzahlKostenarten; ++k)
        angaben.kostenarten[static_cast<size_t>(k - 1)] = e.kostenarten.name(k);
}

void fahrzeugauswertungEintragen(const Fahrzeugauswertung& f, Berichtsangaben& angaben) {
    angaben.auswertungszeitraum = f.ueberschrift;
    angaben.fahrzeugSicht = f.zeitraumText;
    // A named type gets its amount even when that is zero; an empty sum label therefore means "no
    // such type", not "no costs".
    for (int k = 1; k <= kAnzahlKostenarten; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        angaben.kostenarten[i] = f.kostenarten.name(k);
        // Labels of unnamed cost types stay empty.
        angaben.fahrzeugSummeKosten[i] = f.kostenarten.benannt(k) ? betrag(f.kosten[i]) : QString();
    }
    Kostensummentexte& s = angaben.fahrzeugSummen;
    s.gesamtkosten = betrag(f.summe);
    s.fixkosten = betrag(f.fixkosten);
    s.varkosten = betrag(f.varkosten);
    s.gefKm = QString::number(f.kilometer);
    s.benzinL = eineStelle(f.menge[kKostenartBenzin - 1]);
    s.dieselL = eineStelle(f.menge[kKostenartDiesel - 1]);
    s.elektroKwh = eineStelle(f.menge[kKostenartStrom - 1]);
    angaben.verbrauchLiter100Km = zweiStellen(f.literPro100Km);
    angaben.verbrauchKwh100Km = zweiStellen(f.kwhPro100Km);
    angaben.kostenProKm = betrag(f.kostenProKm);
}

Grafikdaten fuhrparkGrafik(const FuhrparkkostenErgebnis& e) {
    Grafikdaten g;
    g.art = Grafikdaten::Art::Balken;
    g.titel = QStringLiteral("Gesamt");
    g.achseX = QStringLiteral("Kennzeichen");
    g.achseY = QStringLiteral("Betrag");
    g.prozentZeigen = true;
    // In the window's order: by running number, the last computed first.
    std::vector<const AuswertungZeile*> zeilen;
    // z must stay a reference: its address is kept, and the address of a loop copy would dangle
    // after each pass.
    for (const AuswertungZeile& z : e.zeilen)
        zeilen.push_back(&z);
    // Running numbers 1, 2, 3 give the bars 3, 2, 1; rows with equal numbers keep their order in
    // e.zeilen. Only the pointers are sorted, the result itself is const.
    std::stable_sort(zeilen.begin(), zeilen.end(),
                     [](const auto* a, const auto* b) { return a->xindex > b->xindex; });
    for (const AuswertungZeile* z : zeilen)
        g.werte.push_back({z->kennzeichen, z->gesamtkosten.zweiNachkommastellen(), {}});
    return g;
}

Grafikdaten kostenanteileGrafik(const Fahrzeugauswertung& f) {
    Grafikdaten g;
    g.art = Grafikdaten::Art::Torte;
    g.titel = QStringLiteral("Kennz.: %1  Kostenanteile/Auswertungszeitraum").arg(f.kennzeichen);
    g.legendentitel = QStringLiteral("Kosten");
    g.prozentZeigen = true;
    // Zero and negative amounts make no slice. The colour follows the type's number and not the
    // slice's position, so type 3 stays (0, 128, 0) even if type 2 is skipped.
    for (int k = 1; k <= kAnzahlKostenarten; ++k) {
        const Geld& kosten = f.kosten[static_cast<size_t>(k - 1)];
        if (f.kostenarten.benannt(k) && kosten.zehntausendstel() > 0)
            g.werte.push_back(
                {f.kostenarten.name(k), kosten.zweiNachkommastellen(), kostenartfarbe(k)});
    }
    return g;
}

Grafikdaten kostenverlaufGrafik(const Fahrzeugauswertung& f) {
    Grafikdaten g;
    g.art = Grafikdaten::Art::Balken;
    g.titel = f.grafikTitel;
    g.legendentitel = f.grafikLegendentitel;
    g.achseX = QStringLiteral("Jahr");
    // The chosen year stands out in red, the other years are black.
    for (const Jahresbalken& b : f.jahre)
        g.werte.push_back({QString::number(b.jahr), b.wert,
                           b.gewaehltesJahr ? QColor(255, 0, 0) : QColor(0, 0, 0)});
    return g;
}

void systembeschriftungenLesen(fb::Connection& haupt, Berichtsangaben& angaben) {
    // The column order here is the reading order below: slot names at positions 0-49, cost types
    // at 50-69, vehicle free fields at 70-84, driver free fields at 85-99, appointment free fields
    // at 100-103. A new column or a changed count has to be made in both places, or all later
    // captions shift.
    QStringList spalten;
    for (int i = 1; i <= 50; ++i)
        spalten << QStringLiteral("NAME_TERMIN%1").arg(i);
    for (int i = 1; i <= 20; ++i)
        spalten << QStringLiteral("NAME_VARKOSTEN_KOSTENART%1").arg(i);
    for (int i = 1; i <= 15; ++i)
        spalten << QStringLiteral("NAME_FREIFELD%1").arg(i);
    for (int i = 1; i <= 15; ++i)
        spalten << QStringLiteral("NAME_FAHRERFREIFELD%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        spalten << QStringLiteral("NAME_TERMININFO_FREIFELD%1").arg(i);
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t, QStringLiteral("SELECT %1 FROM SYSTEM").arg(spalten.join(", ")));
    // Without a row in SYSTEM angaben keeps what it held before.
    fb::ResultSet rs = s.query();
    if (!rs.next())
        return;
    int i = 0;
    // Takes the next column on each call, so the loops below may not be reordered on their own.
    auto naechster = [&] { return rs.value(i++).toString().trimmed(); };
    for (auto& n : angaben.terminnamen)
        n = naechster();
    for (auto& n : angaben.kostenarten)
        n = naechster();
    for (auto& n : angaben.stammdatenFreifelder)
        n = naechster();
    for (auto& n : angaben.fahrerFreifelder)
        n = naechster();
    for (auto& n : angaben.terminInfoFreifelder)
        n = naechster();
}

QString terminInfoUeberschrift(const QString& kennzeichen, const QString& terminname,
                               const QString& terminwert) {
    // Joined with + instead of arg, so a "%1" inside a value stays as typed. Plate "B-X 1", slot
    // "Inspektion" and value "Mai" give "Fahrzeug: B-X 1   Inspektion-Termin: Mai".
    return QStringLiteral("Fahrzeug: ") + kennzeichen + QStringLiteral("   ") + terminname +
           QStringLiteral("-Termin: ") + terminwert;
}
