/*
 * Works out the cost evaluation of one vehicle from the database. FahrzeugauswertungBerechnen
 * first loads the data in one snapshot, then fills a Fahrzeugauswertung step by step: period
 * costs, fixed costs, kilometres, key figures, yearly development and odometer warning. The order
 * matters, because the key figures are derived from the costs, quantities and kilometres stored
 * before them. The period and the yearly sums share the flags in ausgelassen, so a row that fits
 * into neither is still reported once.
 */
#include "costs/Fahrzeugauswertung.h"

#include "base/Format.h"
#include "costs/Fixkosten.h"
#include "costs/Kilometerstand.h"
#include "costs/Kmpruefung.h"

#include <cmath>
#include <optional>

namespace {

// Costs and quantities per cost type of the range being collected.
struct Sammler {
    std::array<Geld, kAnzahlKostenarten> kosten{};
    std::array<double, kAnzahlKostenarten> menge{};
    Geld varkosten;

    // False when the row's amount would overflow a sum: it is left out.
    bool hinzufuegen(const Kostenzeile& z) {
        if (!z.zaehlt())
            return true;
        const auto k = static_cast<size_t>(z.kostenart - 1);
        // Both sums are tried on copies and stored only when both succeed. A row is therefore
        // added completely or not at all, and varkosten stays equal to the sum of the cost types.
        Geld art = kosten[k];
        Geld summe = varkosten;
        if (!art.addieren(z.kosten) || !summe.addieren(z.kosten))
            return false;
        kosten[k] = art;
        varkosten = summe;
        menge[k] = FestkommaSumme(menge[k], z.menge);
        return true;
    }
};

// Picks the value of one year's bar, an amount or a quantity depending on w. The lambdas take the
// cost type number and shift it to the array index.
double balkenwert(const Sammler& jahr, GrafikWert w) {
    auto kosten = [&](int k) { return jahr.kosten[static_cast<size_t>(k - 1)].betrag(); };
    auto menge = [&](int k) { return jahr.menge[static_cast<size_t>(k - 1)]; };
    switch (w) {
    case GrafikWert::Varkosten:
        return jahr.varkosten.betrag();
    case GrafikWert::Reparaturen:
        return kosten(kKostenartReparatur);
    case GrafikWert::BenzinKosten:
        return kosten(kKostenartBenzin);
    case GrafikWert::DieselKosten:
        return kosten(kKostenartDiesel);
    case GrafikWert::ElektroKosten:
        return kosten(kKostenartStrom);
    case GrafikWert::BenzinMenge:
        return menge(kKostenartBenzin);
    case GrafikWert::DieselMenge:
        return menge(kKostenartDiesel);
    case GrafikWert::ElektroMenge:
        return menge(kKostenartStrom);
    }
    return 0.0;
}

// What the evaluation reads of one vehicle, in one snapshot.
struct Fahrzeugdaten {
    Kostenarten kostenarten;
    double fixkostenSumme = 0.0;     // of the ten fixed cost columns
    std::vector<Kostenzeile> zeilen; // ascending DATUM
    std::vector<AeltereFixkosten> aeltere;
};

// Nothing when there is no vehicle with this plate.
std::optional<Fahrzeugdaten> fahrzeugdatenLesen(fb::Connection& haupt, const QString& kennzeichen,
                                                const Auswertungszeitraum& zeitraum) {
    Fahrzeugdaten d;
    fb::Transaction t(haupt, {.readOnly = true, .snapshot = true});
    // Has to come first, because KostenzeileLesen needs the cost types to read the rows.
    d.kostenarten = Kostenarten::lesen(haupt, t);
    {
        QStringList spalten;
        for (int i = 1; i <= 10; ++i)
            spalten << QStringLiteral("FIXKOSTEN%1").arg(i);
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT %1 FROM STAMMDATEN WHERE KENNZEICHEN = :P1")
                            .arg(spalten.join(QStringLiteral(", "))));
        s.set(QStringLiteral("P1"), kennzeichen);
        fb::ResultSet rs = s.query();
        if (!rs.next())
            return std::nullopt;
        for (int i = 0; i < 10; ++i) {
            // An empty column counts as 0.
            if (rs.isNull(i))
                continue;
            bool ok = false;
            const double b = rs.value(i).toDouble(&ok);
            // A value that is no number makes the whole sum NaN, and later additions cannot undo
            // that. FixkostenBerechnen then returns nothing, and the vehicle is evaluated without
            // fixed costs instead of with a sum that is too low.
            d.fixkostenSumme += ok ? b : NAN;
        }
    }
    {
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT DATUM, KMSTAND, KOSTENART, KOSTEN, MENGE "
                                       "FROM VARKOSTEN WHERE Kennzeichen = :Kennzeichen "
                                       "ORDER BY Datum ASC"));
        s.set(QStringLiteral("Kennzeichen"), kennzeichen);
        fb::ResultSet rs = s.query();
        const Kostenspalten sp(rs);
        while (rs.next())
            d.zeilen.push_back(KostenzeileLesen(rs, sp, d.kostenarten));
    }
    {
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT KOSTEN, GUELTIG_DATUM FROM FIXKOSTEN "
                                       "WHERE (Kennzeichen = :Kennzeichen) AND "
                                       "GUELTIG_DATUM >= :P1 AND GUELTIG_DATUM < :P2 "
                                       "ORDER BY GUELTIG_DATUM, KOSTEN"));
        s.set(QStringLiteral("Kennzeichen"), kennzeichen);
        // The range includes its start and excludes its end: for 2024 it runs from 1 January 2024
        // up to but not including 1 January 2025. In month mode the whole year is read too, as the
        // month is charged a twelfth of the year.
        s.set(QStringLiteral("P1"), QDate(zeitraum.jahr, 1, 1));
        s.set(QStringLiteral("P2"), QDate(zeitraum.jahr + 1, 1, 1));
        fb::ResultSet rs = s.query();
        while (rs.next()) {
            // Starts as true so that an empty KOSTEN counts as 0, while an unreadable one becomes
            // NaN.
            bool ok = true;
            const double kosten = rs.isNull(0) ? 0.0 : rs.value(0).toDouble(&ok);
            d.aeltere.push_back({rs.value(1).toDate().month(), ok ? kosten : NAN});
        }
    }
    t.commit();
    return d;
}

// The costs and quantities of the chosen year or month, walking the costs
// newest first as the page lists them. Rows whose amount overflows a sum are
// marked in ausgelassen.
void zeitraumSammeln(Fahrzeugauswertung& a, const std::vector<Kostenzeile>& zeilen,
                     const Auswertungszeitraum& zeitraum, std::vector<bool>& ausgelassen) {
    Sammler zeitraumSammler;
    // The test compares before it decrements, so three rows are visited as 2, 1, 0 and an empty
    // list ends at once without the unsigned index wrapping. The direction also decides which rows
    // are left out when a sum is full: the older ones.
    for (size_t i = zeilen.size(); i-- > 0;)
        if (zeitraum.enthaelt(zeilen[i].datum) && !zeitraumSammler.hinzufuegen(zeilen[i]))
            ausgelassen[i] = true;
    a.kosten = zeitraumSammler.kosten;
    a.menge = zeitraumSammler.menge;
    a.varkosten = zeitraumSammler.varkosten;
}

// Kilometres of the period from the odometer readings of all cost rows.
int kilometerBerechnen(const std::vector<Kostenzeile>& zeilen,
                       const Auswertungszeitraum& zeitraum) {
    std::vector<Ablesung> ablesungen;
    ablesungen.reserve(zeilen.size());
    // Rows outside the period are passed on as well, and so are rows whose costs are left out of
    // the sums; the period is given separately, with month 0 for a whole year.
    for (const Kostenzeile& z : zeilen)
        ablesungen.push_back({z.datum, z.kmStand});
    return GefahreneKilometerBerechnen(ablesungen, zeitraum.jahr,
                                       zeitraum.monatsmodus() ? zeitraum.monat : 0)
        .kilometer;
}

// The sum, the costs per kilometre and the consumption of the period, from
// its costs and kilometres.
void kennzahlenBerechnen(Fahrzeugauswertung& a) {
    a.summe = a.varkosten;
    a.summe.addieren(a.fixkosten);
    const int km = a.kilometer;
    // The fixed costs are part of the figure, but without variable costs it stays 0. With 1200
    // variable and 600 fixed over 15000 km it is 0.12 per kilometre.
    if (km > 0 && a.varkosten > Geld())
        a.kostenProKm = a.summe.geteiltDurch(km);
    const double benzin = a.menge[kKostenartBenzin - 1];
    const double diesel = a.menge[kKostenartDiesel - 1];
    const double strom = a.menge[kKostenartStrom - 1];
    // There is one figure for litres, and petrol takes precedence when a vehicle has both fuels.
    // For example, 45 litres over 750 km are 6 litres per 100 km. Electricity is calculated
    // independently, so a plug-in hybrid can have both figures.
    if (km > 0 && benzin > 0)
        a.literPro100Km = FestkommaQuotient(benzin, 100, km);
    else if (km > 0 && diesel > 0)
        a.literPro100Km = FestkommaQuotient(diesel, 100, km);
    if (km > 0 && strom > 0)
        a.kwhPro100Km = FestkommaQuotient(strom, 100, km);
    a.kostenanteileSichtbar = a.varkosten > Geld();
}

// The whole history, newest year first, one bar per year with costs, and
// the sums over all years. Rows whose amount overflows a year's sum are
// marked in ausgelassen.
void entwicklungSammeln(Fahrzeugauswertung& a, const std::vector<Kostenzeile>& zeilen,
                        const Auswertungszeitraum& zeitraum, GrafikWert grafikWert,
                        std::vector<bool>& ausgelassen) {
    // Empty until the first row with a valid date, so that this row does not close a year that was
    // never begun.
    std::optional<int> sammeljahr;
    Sammler jahr;
    Sammler gesamt;
    // Turns the collected year into a bar, adds it to the whole history and empties jahr for the
    // next one. The bar is kept even when the year does not fit into the overall sums.
    auto jahrAbschliessen = [&](int j) {
        a.jahre.push_back({j, balkenwert(jahr, grafikWert), j == zeitraum.jahr});
        // A year's sums that the whole history cannot take are one value
        // left out.
        Sammler neu = gesamt;
        bool ok = neu.varkosten.addieren(jahr.varkosten);
        for (size_t k = 0; k < kAnzahlKostenarten; ++k) {
            // addieren stands before && ok so that it runs for each cost type even after a
            // failure. If one of them fails, the copy is discarded and gesamt stays as it was.
            ok = neu.kosten[k].addieren(jahr.kosten[k]) && ok;
            neu.menge[k] = FestkommaSumme(neu.menge[k], jahr.menge[k]);
        }
        if (ok)
            gesamt = neu;
        else
            a.nichtAddiert.zaehlen(a.kennzeichen);
        jahr = Sammler();
    };
    // Grouping by a change of year works because the rows are sorted by date. Rows from 2022, 2024
    // and 2024 are met as 2024, 2024, 2022, and the last of them closes 2024. Years without rows
    // get no bar.
    for (size_t i = zeilen.size(); i-- > 0;) {
        const Kostenzeile& z = zeilen[i];
        if (!z.datum.isValid())
            continue;
        const int j = z.datum.year();
        if (sammeljahr && *sammeljahr != j)
            jahrAbschliessen(*sammeljahr);
        sammeljahr = j;
        if (!jahr.hinzufuegen(z))
            ausgelassen[i] = true;
    }
    // The last year has no following row to close it. Without any dated row this call adds the
    // single bar with year 0 and value 0.
    jahrAbschliessen(sammeljahr.value_or(0));
    a.kostenGesamtzeit = gesamt.kosten;
    a.mengeGesamtzeit = gesamt.menge;
    a.varkostenGesamtzeit = gesamt.varkosten;
    a.grafikTitel = QStringLiteral("Kennz.: ") + a.kennzeichen + QStringLiteral("  ") +
                    GrafikTitelZusatz(grafikWert);
    a.grafikLegendentitel = GrafikLegendentitel(grafikWert);
    a.entwicklungSichtbar = a.varkostenGesamtzeit > Geld();
}

// The implausible readings dated in the period and the warning line.
void kmWarnungErmitteln(Fahrzeugauswertung& a, fb::Connection& haupt,
                        const Auswertungszeitraum& zeitraum) {
    // These checks read through the connection on their own, after the snapshot of
    // fahrzeugdatenLesen has ended.
    const int grenze = KmTagesgrenzeLesen(haupt);
    std::optional<KmBefund> erster;
    for (const KmBefund& b : KmPruefungFahrzeug(haupt, a.kennzeichen, grenze)) {
        if (!zeitraum.enthaelt(b.ablesung.datum))
            continue;
        // Stored as a copy, because the list of findings exists only as long as the loop.
        if (!erster)
            erster = b;
        ++a.unplausibleKmStaende;
    }
    if (!erster)
        return;
    // Takes the first violation of the finding, so each finding must carry at least one.
    const QString grund = KmVerstossText(erster->verstoesse.front(), erster->ablesung.km, grenze);
    a.kmWarnung =
        a.unplausibleKmStaende == 1
            ? QStringLiteral("Achtung: ein unplausibler Km-Stand im Auswertungszeitraum, die "
                             "gefahrenen Kilometer können daher falsch sein. %1")
                  .arg(grund)
            : QStringLiteral("Achtung: %1 unplausible Km-Stände im Auswertungszeitraum, die "
                             "gefahrenen Kilometer können daher falsch sein. Der erste: %2")
                  .arg(a.unplausibleKmStaende)
                  .arg(grund);
}

} // namespace

// The part of the chart title that entwicklungSammeln puts after the plate. A value outside the
// enumeration gives an empty text.
QString GrafikTitelZusatz(GrafikWert w) {
    switch (w) {
    case GrafikWert::Varkosten:
        return QStringLiteral("Var. Kosten/€/Jährlich");
    case GrafikWert::Reparaturen:
        return QStringLiteral("Reparaturen/€/Jährlich");
    case GrafikWert::BenzinKosten:
        return QStringLiteral("Benzin/€/Jährlich");
    case GrafikWert::DieselKosten:
        return QStringLiteral("Diesel/€./Jährlich");
    case GrafikWert::ElektroKosten:
        return QStringLiteral("Elektro/€/Jährlich");
    case GrafikWert::BenzinMenge:
        return QStringLiteral("Benzin/L./Jährlich");
    case GrafikWert::DieselMenge:
        return QStringLiteral("Diesel/L./Jährlich");
    case GrafikWert::ElektroMenge:
        return QStringLiteral("Elektro/KWh./Jährlich");
    }
    return {};
}

QString GrafikLegendentitel(GrafikWert w) {
    // Relies on the numbering of GrafikWert, with costs from 0 to 4 and quantities from 5. A new
    // cost value appended at the end would be labelled as a quantity.
    return static_cast<int>(w) >= static_cast<int>(GrafikWert::BenzinMenge)
               ? QStringLiteral("Liter")
               : QStringLiteral("Kosten");
}

std::optional<Fahrzeugauswertung> FahrzeugauswertungBerechnen(fb::Connection& haupt,
                                                              const QString& kennzeichen,
                                                              const Auswertungszeitraum& zeitraum,
                                                              GrafikWert grafikWert,
                                                              Dialogdienst* dialog) {
    // d has to live until the end of the function, as zeilen below refers into it.
    std::optional<Fahrzeugdaten> d = fahrzeugdatenLesen(haupt, kennzeichen, zeitraum);
    if (!d)
        return std::nullopt;
    Fahrzeugauswertung a;
    a.kennzeichen = kennzeichen;
    a.kostenarten = std::move(d->kostenarten);
    a.zeitraumText =
        zeitraum.monatsmodus()
            ? QStringLiteral("Monat %1 %2").arg(Monatsname(zeitraum.monat)).arg(zeitraum.jahr)
            : QStringLiteral("Jahr %1").arg(zeitraum.jahr);
    a.ueberschrift =
        QStringLiteral("Fahrzeug Kostenauswertung - Auswertungszeitraum: ") + a.zeitraumText;

    // Rows that cannot be added: unreadable ones now, overflowing ones as
    // the sums meet them.
    const std::vector<Kostenzeile>& zeilen = d->zeilen;
    std::vector<bool> ausgelassen(zeilen.size(), false);
    for (size_t i = 0; i < zeilen.size(); ++i)
        ausgelassen[i] = zeilen[i].kostenart == -2;

    zeitraumSammeln(a, zeilen, zeitraum, ausgelassen);
    // When no usable amount results, the fixed costs become 0 and the evaluation goes on.
    a.fixkosten =
        FixkostenBerechnen(d->fixkostenSumme, d->aeltere, zeitraum.monatsmodus()).value_or(Geld());
    a.kilometer = kilometerBerechnen(zeilen, zeitraum);
    kennzahlenBerechnen(a);
    entwicklungSammeln(a, zeilen, zeitraum, grafikWert, ausgelassen);

    kmWarnungErmitteln(a, haupt, zeitraum);

    // Each marked row is counted here once, whether it was unreadable or overflowed in the period,
    // in its year or in both. Years that did not fit into the overall sums have already been
    // counted by entwicklungSammeln.
    for (const bool aus : ausgelassen)
        if (aus)
            a.nichtAddiert.zaehlen(kennzeichen);
    const QString meldung = a.nichtAddiert.melden();
    // Without a dialog the evaluation shows no warning, but the caller still finds the count in
    // nichtAddiert.
    if (dialog && !meldung.isEmpty())
        dialog->warnung(meldung);
    return a;
}
