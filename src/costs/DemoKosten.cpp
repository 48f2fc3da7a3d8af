/*
 * Invents the variable and fixed costs of a demo vehicle and writes them as VARKOSTEN and
 * FIXKOSTEN rows. kostenSchreiben adds up the fill-ups by month and books them through tankkarte,
 * while inspections, repairs, tyres, parking and fines are drawn at random and go through erfasst;
 * both paths end in varkosten, which also raises the vehicle's odometer reading.
 * fixkostenSchreiben puts the current yearly amounts into the caller's inserter and returns their
 * sum, from which fixkostenHistorie works backwards to older sums. The random values come from z_,
 * so adding, removing or reordering a draw shifts what the later draws receive.
 */
#include "costs/DemoKosten.h"

#include <QTime>

namespace demo {

namespace {

// Cost types by number as the delivered settings name them; a name empty in
// SYSTEM means that kind of cost is not generated.
constexpr int kArtBenzin = 1, kArtDiesel = 2, kArtStrom = 3, kArtReparatur = 4, kArtWartung = 5,
              kArtReifen = 6, kArtWaesche = 8, kArtParken = 9, kArtBussgeld = 11;

} // namespace

// The base part is constructed before the members, so c_ and t_ can already be passed on here. The
// lists name the columns that varkosten() and fixkostenHistorie() fill, so a column added there
// belongs here as well.
KostenSchreiber::KostenSchreiber(Kontext& k)
    : Schreiber(k),
      varkosten_(c_, t_, QStringLiteral("VARKOSTEN"),
                 spalten({"KENNZEICHEN", "DATUM", "BELEGNUMMER", "KMSTAND", "KOSTENART", "KOSTEN",
                          "MENGE", "BEMERKUNG1", "BEMERKUNG2", "BEMERKUNG3", "KOSTENINDEX"})),
      fixkosten_(c_, t_, QStringLiteral("FIXKOSTEN"),
                 spalten({"KENNZEICHEN", "KOSTEN", "GUELTIG_DATUM", "SPEICHERDATUM"})) {}

// Writes one VARKOSTEN row from amounts in cents and quantities in hundredths. KMSTAND, MENGE,
// BEMERKUNG2 and BEMERKUNG3 are set only when there is a value for them, and remarks are cut to 50
// characters.
void KostenSchreiber::varkosten(Fahrzeug& f, const QDate& datum, const QString& beleg,
                                std::optional<int> km, int art, qint64 cent,
                                std::optional<int> menge, const QString& b1, const QString& b2,
                                const QString& b3, int index) {
    Einfueger& v = varkosten_;
    v(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("DATUM"), datum);
    v(QStringLiteral("BELEGNUMMER"), beleg);
    if (km) {
        v(QStringLiteral("KMSTAND"), *km);
        // Rows are not written in date order: a repair booked after the inspections can carry an
        // older date and a lower reading. The maximum keeps f.km from falling back.
        f.km = qMax(f.km, *km);
    }
    v(QStringLiteral("KOSTENART"), e_.kostenart[art])(QStringLiteral("KOSTEN"), geld(cent));
    if (menge)
        v(QStringLiteral("MENGE"), hundertstel(*menge));
    v(QStringLiteral("BEMERKUNG1"), b1.left(50));
    if (!b2.isEmpty())
        v(QStringLiteral("BEMERKUNG2"), b2.left(50));
    if (!b3.isEmpty())
        v(QStringLiteral("BEMERKUNG3"), b3.left(50));
    v(QStringLiteral("KOSTENINDEX"), index);
    v.ausfuehren();
}

// Cost booked from the fuel-card statement: cost-type number as index,
// remark as the import writes it.
void KostenSchreiber::tankkarte(Fahrzeug& f, const QDate& datum, int km, int art,
                                const QString& artikel, qint64 cent, int menge) {
    // The number grows by at least 1 for each line and is shared by all vehicles of this writer,
    // so no two lines get the same one. The first lies between TP100000001 and TP100000040.
    belegnummer_ += z_.zahl(1, 40);
    varkosten(f, datum, QStringLiteral("TP%1").arg(belegnummer_, 9, 10, QLatin1Char('0')), km, art,
              cent, menge, QStringLiteral("Tankdatenimport ") + artikel, QString(), QString(), art);
}

// Cost entered on the cost page: index = position in the page's list.
void KostenSchreiber::erfasst(Fahrzeug& f, const QDate& datum, const QString& beleg,
                              std::optional<int> km, int art, qint64 cent, const QString& ort,
                              const QString& text) {
    // indexOf gives -1 when the name of the cost type is not in the vehicle's page list, and that
    // -1 is then stored as KOSTENINDEX.
    varkosten(f, datum, beleg, km, art, cent, std::nullopt, ort, f.fahrer, text,
              int(f.seitenliste.indexOf(e_.kostenart[art])));
}

// Two-digit year of the date plus drawn digits, so an invoice from 2024 begins with RE24-. Nothing
// checks whether a number has been given out before.
QString KostenSchreiber::rechnungsnummer(const QDate& d) {
    return QStringLiteral("RE%1-%2")
        .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(z_.ziffern(5));
}

void KostenSchreiber::kostenSchreiben(Fahrzeug& f, const Kilometer& km,
                                      const std::vector<Tankung>& tankungen) {
    const Modell& m = *f.modell;
    const bool elektro = m.antrieb == Antrieb::Elektro;
    const int art = elektro ? kArtStrom : m.antrieb == Antrieb::Diesel ? kArtDiesel : kArtBenzin;
    // Drawn once per vehicle, so a petrol car keeps the same product for all its fill-ups. The
    // draw also happens for diesel and electric vehicles, where the result is not used.
    const bool e10 = z_.prozent(60);
    const char* const artikel = elektro             ? "Ladestrom AC/DC"
                                : art == kArtDiesel ? "Diesel"
                                : e10               ? "Super E10"
                                                    : "Super 95";
    // The fuel-card company bills once a month: one statement line per
    // vehicle and product, dated on the last purchase of the month. The
    // fill-ups themselves only shape quantities, amounts and readings.
    struct Monatszeile {
        QDate datum;
        int km = 0;
        qint64 menge = 0; // hundredths
        qint64 cent = 0;
        int anzahl = 0;
        // Date and reading are overwritten while quantity and amount add up, so the line ends with
        // the date and reading of the purchase added last. This is why the fill-ups have to come
        // in ascending date order.
        void dazu(const QDate& d, int stand, qint64 m, qint64 c) {
            datum = d;
            km = stand;
            menge += m;
            cent += c;
            ++anzahl;
        }
    };
    Monatszeile kraftstoff, laden, waesche;
    // Books one statement line if something was bought and the cost type has a name, and empties
    // the line in either case, so a cost type without a name does not carry its sums into the next
    // month.
    auto abrechnen = [&](Monatszeile& z, int kostenart, const QString& text) {
        if (z.anzahl > 0 && !e_.kostenart[kostenart].isEmpty())
            tankkarte(f, z.datum, z.km, kostenart, text, z.cent, int(z.menge));
        z = Monatszeile();
    };
    auto monatAbrechnen = [&] {
        // The text with the count is built before abrechnen runs and resets the line, so it still
        // holds the number of purchases of the finished month.
        abrechnen(kraftstoff, art,
                  u(artikel) + QStringLiteral(", %1 ").arg(kraftstoff.anzahl) +
                      (elektro ? u("Ladevorgänge") : u("Tankungen")));
        abrechnen(laden, kArtStrom, u("Ladestrom AC, %1 Ladevorgänge").arg(laden.anzahl));
        abrechnen(waesche, kArtWaesche, u("Autowäsche Premium, %1 Stück").arg(waesche.anzahl));
    };
    // No real month has the key -1, so the first fill-up counts as a change of month too. The
    // lines are still empty then and nothing is booked.
    int monat = -1;
    for (const Tankung& t : tankungen) {
        if (t.datum < f.kostenAb)
            continue;
        // Year times 12 plus month gives each month its own key: December 2024 is 24300 and
        // January 2025 is 24301.
        if (t.datum.year() * 12 + t.datum.month() != monat) {
            monatAbrechnen();
            monat = t.datum.year() * 12 + t.datum.month();
        }
        // Prices in tenths of a cent per litre or kWh.
        const int preis = elektro             ? 570 + z_.zahl(-90, 90)
                          : art == kArtDiesel ? 1669 + z_.zahl(-90, 90)
                          : e10               ? 1739 + z_.zahl(-90, 90)
                                              : 1799 + z_.zahl(-90, 90);
        // Hundredths times tenths of a cent divided by 1000 gives cents, and the 500 rounds to the
        // nearest one. For 40.00 litres at 1739 this is 4000 * 1739 = 6956000, so 6956 cents. The
        // product is formed in 64 bits.
        kraftstoff.dazu(t.datum, t.km, t.menge, (qint64(t.menge) * preis + 500) / 1000);
        if (m.antrieb == Antrieb::PlugIn && z_.prozent(35)) {
            // A plug-in hybrid sometimes charges one to three days after refuelling. A charge that
            // would fall into the next month or after f.ende is dropped, because it would not
            // belong on this month's statement.
            const QDate d = t.datum.addDays(z_.zahl(1, 3));
            const int kwh = z_.zahl(800, 1200);
            if (d <= f.ende && d.month() == t.datum.month())
                laden.dazu(d, km.am(d), kwh, (qint64(kwh) * (490 + z_.zahl(-40, 40)) + 500) / 1000);
        }
        // Quantity 100 is one piece in hundredths, so three washes add up to 300.
        if (z_.prozent(4))
            waesche.dazu(t.datum, t.km, 100, z_.zahl(1290, 1990));
    }
    // The loop settles a month only when the next one begins, so the last month is still open
    // here.
    monatAbrechnen();

    // Yearly inspection around the anniversary of the first registration.
    if (!e_.kostenart[kArtWartung].isEmpty())
        for (int jahr = 1;; ++jahr) {
            // The offset is drawn afresh for each year. With a first registration on 10 March 2022
            // the first inspection falls between 18 February and 4 April 2023. The dates stay in
            // ascending order, so the first one past f.ende can end the loop.
            const QDate d = f.ez.addYears(jahr).addDays(z_.zahl(-20, 25));
            if (d > f.ende)
                break;
            if (d < f.kostenAb)
                continue;
            qint64 cent = elektro ? z_.zahl(15000, 32000) : z_.zahl(28000, 78000);
            if (m.klasse == Klasse::Transporter)
                cent = cent * 13 / 10;
            // Number and workshop are drawn into variables first because C++ does not fix the
            // order in which call arguments are evaluated. Drawn inside the call, the same random
            // sequence could give different data from one compiler to another.
            const QString beleg = rechnungsnummer(d);
            const QString werkstatt = u(z_.aus(kWerkstaetten));
            erfasst(f, d, beleg, km.am(d), kArtWartung, cent, werkstatt,
                    elektro ? u("Jahresinspektion") : u("Inspektion inkl. Ölwechsel"));
        }

    // Repairs now and then, seasonal tyre changes, parking and the odd fine.
    for (QDate von = f.kostenAb; von <= f.ende; von = von.addDays(182)) {
        const QDate bis = qMin(f.ende, von.addDays(181));
        if (z_.prozent(35) && !e_.kostenart[kArtReparatur].isEmpty()) {
            const Reparatur* r;
            // Draws again until the repair suits the drive. For electric vehicles this ends only
            // because kReparaturen has an entry without verbrenner, so one must remain in the
            // table.
            do
                r = &z_.aus(kReparaturen);
            while (r->verbrenner && elektro);
            const QDate d = z_.zwischen(von, bis);
            const QString beleg = rechnungsnummer(d);
            const int cent = z_.zahl(r->vonCent, r->bisCent);
            const QString werkstatt = u(z_.aus(kWerkstaetten));
            erfasst(f, d, beleg, km.am(d), kArtReparatur, cent, werkstatt, u(r->text));
        }
    }
    if (!f.ganzjahresreifen && !e_.kostenart[kArtReifen].isEmpty())
        for (int jahr = f.kostenAb.year(); jahr <= f.ende.year(); ++jahr)
            for (const bool winter : {false, true}) {
                // Summer tyres go on between 1 and 25 April, winter tyres between 10 and 31
                // October. The first and last year can hold dates outside the vehicle's cost
                // period, which are skipped below.
                const QDate d =
                    winter ? QDate(jahr, 10, z_.zahl(10, 31)) : QDate(jahr, 4, z_.zahl(1, 25));
                if (d < f.kostenAb || d > f.ende)
                    continue;
                const bool neu = z_.prozent(18);
                const QString beleg = rechnungsnummer(d);
                const int cent = neu ? z_.zahl(38000, 98000) : z_.zahl(4500, 8900);
                const QString haendler = u(z_.aus(kReifenhaendler));
                erfasst(f, d, beleg, km.am(d), kArtReifen, cent, haendler,
                        neu ? (winter ? u("4 Winterreifen neu inkl. Montage")
                                      : u("4 Sommerreifen neu inkl. Montage"))
                            : u("Räderwechsel inkl. Einlagerung"));
            }
    const bool viel =
        f.gruppe->pool || f.gruppe->name == QLatin1String("Vertrieb") || f.gruppe->oberklasse > 50;
    if (viel && !e_.kostenart[kArtParken].isEmpty())
        for (QDate von = f.kostenAb; von <= f.ende; von = von.addDays(121)) {
            if (!z_.prozent(40))
                continue;
            static const char* const orte[] = {"Parkhaus Hauptbahnhof", "Parkschein Innenstadt",
                                               "Parkhaus Messe", "Flughafen Parken P2"};
            // The window is 121 days long, and its end is cut to f.ende so that no cost is dated
            // after it.
            const QDate d = z_.zwischen(von, qMin(f.ende, von.addDays(120)));
            const int cent = z_.zahl(300, 2800);
            const QString ort = u(z_.aus(orte));
            // Parking and fines pass no odometer reading, so KMSTAND stays unset and f.km is not
            // touched.
            erfasst(f, d, u("ohne Belegnr."), std::nullopt, kArtParken, cent, ort, QString());
        }
    if (!e_.kostenart[kArtBussgeld].isEmpty())
        for (QDate von = f.kostenAb; von <= f.ende; von = von.addDays(365)) {
            if (!z_.prozent(12))
                continue;
            static const char* const texte[] = {"Geschwindigkeit innerorts 11-15 km/h",
                                                "Parken im Halteverbot",
                                                "Geschwindigkeit außerorts 16-20 km/h"};
            const QDate d = z_.zwischen(von, qMin(f.ende, von.addDays(364)));
            // The two parts are drawn in separate statements so that their order is fixed.
            QString aktenzeichen = QStringLiteral("AZ ") + z_.ziffern(3);
            aktenzeichen += QLatin1Char('.') + z_.ziffern(6);
            const int cent = z_.eine({1500, 2000, 3000, 5000, 7000, 11500});
            const QString text = u(z_.aus(texte));
            erfasst(f, d, aktenzeichen, std::nullopt, kArtBussgeld, cent,
                    u("Bußgeldstelle ") + u(f.standort->ort), text);
        }
}

// Current yearly amounts; returns their sum in cents.
qint64 KostenSchreiber::fixkostenSchreiben(const Fahrzeug& f, bool leasing, Einfueger& stammdaten) {
    const Modell& m = *f.modell;
    // Indexed like the columns FIXKOSTEN1 to FIXKOSTEN10, so element 0 is unused. Amounts not set
    // below stay 0.
    qint64 betrag[11] = {};
    betrag[1] = m.antrieb == Antrieb::Elektro  ? 0
                : m.antrieb == Antrieb::Diesel ? z_.zahl(18000, 42000)
                : m.antrieb == Antrieb::PlugIn ? z_.zahl(2000, 6000)
                                               : z_.zahl(6000, 18000);
    betrag[2] = z_.zahl(28000, 72000);
    betrag[3] = z_.zahl(35000, 115000);
    if (leasing) {
        // The division comes before the multiplication by 12, so the year is exactly twelve
        // whole-cent instalments. A price of 30000 and a draw of 120 give 36000 cents a month and
        // 432000 a year.
        betrag[4] = qint64(m.preis) * z_.zahl(95, 150) / 100 * 12;
        if (z_.prozent(60))
            betrag[8] = qint64(z_.zahl(1900, 4900)) * 12;
    }
    if (z_.prozent(25))
        betrag[6] = qint64(z_.zahl(30, 120)) * 100 * 12;
    if (z_.prozent(70))
        betrag[7] = 7344;
    betrag[9] = z_.zahl(1200, 6000);
    qint64 summe = 0;
    for (int i = 1; i <= 10; ++i) {
        // A column without a name in the settings is neither written nor added, so the returned
        // sum matches what the vehicle's row shows.
        if (e_.fixkosten[i].isEmpty())
            continue;
        // Amounts of 0 are left out except in the first column, where an electric vehicle gets an
        // explicit 0.
        if (betrag[i] > 0 || i == 1)
            stammdaten(QStringLiteral("FIXKOSTEN%1").arg(i), geld(betrag[i]));
        summe += betrag[i];
    }
    return summe;
}

// Older sums: saved each December before the amounts of the new year were
// entered, and for some vehicles once during this year after a change.
void KostenSchreiber::fixkostenHistorie(const Fahrzeug& f, qint64 summe) {
    std::vector<std::pair<QDate, QDate>> zeilen; // valid up to, saved on
    // In January there is no earlier month of this year to choose from, and the range 1 to month -
    // 1 would be empty.
    if (heute_.month() > 1 && z_.prozent(30)) {
        const int monat = z_.zahl(1, heute_.month() - 1);
        const QDate gespeichert = qMin(heute_, QDate(heute_.year(), monat, z_.zahl(1, 28)));
        if (gespeichert >= f.seit && QDate(heute_.year(), monat, 15) >= f.ez)
            zeilen.push_back({QDate(heute_.year(), monat, 15), gespeichert});
    }
    // Runs from last year backwards, so that zeilen is ordered newest first, as the shrinking sums
    // below need it.
    for (int jahr = heute_.year() - 1; jahr >= f.seit.year(); --jahr) {
        const QDate gespeichert = QDate(jahr, 12, z_.zahl(1, 20));
        // Nothing can have been saved before f.seit, and all remaining years are earlier still, so
        // the loop can stop.
        if (gespeichert < f.seit)
            break;
        zeilen.push_back({QDate(jahr, 12, 15), gespeichert});
    }
    for (const auto& [gueltig, gespeichert] : zeilen) {
        // The reduction builds up from row to row. From 200000, draws of 97 and 95 give 194000 and
        // then 184300.
        summe = summe * z_.zahl(94, 99) / 100; // the older, the cheaper
        Einfueger& x = fixkosten_;
        x(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("KOSTEN"), geld(summe))(
            QStringLiteral("GUELTIG_DATUM"), gueltig)(QStringLiteral("SPEICHERDATUM"), gespeichert);
        x.ausfuehren();
    }
}

} // namespace demo
