/*
 * Builds the demo vehicles in two passes over one list of plans. The first pass draws the basic
 * choices for each vehicle and sorts the list by plate, so it has to run before the second, which
 * indexes the list. The second pass simulates a vehicle's fill-ups first; the odometer curve they
 * give supplies the readings for damages, history and tyres, so that kilometres and dates agree.
 * Damages and history also raise the vehicle's current reading, which is why its master row is
 * written after them. The sequence of random draws is part of the result: an added, dropped or
 * moved draw changes the values drawn after it.
 */
#include "vehicles/DemoFahrzeuge.h"

#include "costs/DemoKosten.h"
#include "disposition/DemoBuchungen.h"
#include "drivers/DemoFahrer.h"
#include "duedates/DemoTermine.h"

#include <QTime>

namespace demo {

namespace {

// Damages and history share this list because their rows have the same shape. History rows leave
// BEARBEITUNSNUMMER unset and set KOSTEN only when an amount is given. The list is built on the
// first call and then handed out by reference.
const QStringList& ereignisSpalten() {
    static const QStringList l =
        spalten({"KENNZEICHEN", "DATUM", "UHRZEIT", "KMSTAND", "BEARBEITUNSNUMMER", "KOSTEN",
                 "BEMERKUNG1", "BEMERKUNG2", "BEMERKUNG3"});
    return l;
}

} // namespace

// Keeps a reference to fahrer, which must therefore outlive this object. The base class is
// initialised before the members, so c_ and t_ are ready when the four inserters take them.
FahrzeugSchreiber::FahrzeugSchreiber(Kontext& k, FahrerSchreiber& fahrer)
    : Schreiber(k), fahrerdaten_(fahrer),
      stammdaten_(c_, t_, QStringLiteral("STAMMDATEN"), stammdatenSpalten()),
      schaden_(c_, t_, QStringLiteral("SCHADEN"), ereignisSpalten()),
      historie_(c_, t_, QStringLiteral("HISTORIE"), ereignisSpalten()),
      reifen_(c_, t_, QStringLiteral("REIFEN"), reifenSpalten()) {}

// A plan holds indexes into the constant tables and into the driver list, not copies. Nothing is
// written to the four vehicle tables here.
void FahrzeugSchreiber::planen() {
    int poolFahrzeuge = 0;
    plaene_.reserve(size_t(anzahl_));
    for (int i = 0; i < anzahl_; ++i) {
        Plan p;
        p.gruppe = z_.gewichtet(kGruppen);
        p.standort = z_.gewichtet(kStandorte);
        p.aktiv = z_.prozent(97);
        p.modell = modellWaehlen(kGruppen[p.gruppe]);
        const Antrieb a = kModelle[p.modell].antrieb;
        // A purely electric car gets the E plate without a draw, because the || stops early; a
        // plug-in hybrid gets it on a 60 percent draw. Other drives make no draw here either.
        p.kz = kennzeichen(kStandorte[p.standort],
                           a == Antrieb::Elektro || (a == Antrieb::PlugIn && z_.prozent(60)));
        // Pool vehicles are counted even when inactive and get no driver of their own. An inactive
        // company car keeps fahrer at -1, which later leaves its driver name empty.
        if (kGruppen[p.gruppe].pool)
            ++poolFahrzeuge;
        else if (p.aktiv)
            p.fahrer = fahrerdaten_.neuerFahrer(p.gruppe, p.standort, false);
        plaene_.push_back(p);
    }
    // Drivers without a company car, who book the pool vehicles.
    fahrerdaten_.poolnutzerAnlegen(poolFahrzeuge);
    // Written in plate order: the indexes on the plate then grow at their
    // end instead of splitting pages all over, which saves much writing.
    std::sort(plaene_.begin(), plaene_.end(),
              [](const Plan& a, const Plan& b) { return a.kz < b.kz; });
}

void FahrzeugSchreiber::schreiben(KostenSchreiber& kosten, TerminSchreiber& termine,
                                  BuchungsSchreiber& buchungen,
                                  const std::function<void(int, int)>& fortschritt) {
    // The three writers are kept as members so that fahrzeug can reach them. The pointers stay set
    // after the return, but are used only while vehicles are being written.
    kosten_ = &kosten;
    termine_ = &termine;
    buchungen_ = &buchungen;
    // Runs to anzahl_, not to the size of the list, so planen must have filled plaene_ with that
    // many entries.
    for (int i = 0; i < anzahl_; ++i) {
        fahrzeug(plaene_[size_t(i)]);
        // An empty callback is allowed. The count starts at 1, so the last call reports anzahl_ of
        // anzahl_.
        if (fortschritt)
            fortschritt(i + 1, anzahl_);
    }
}

// Static because the constructor calls it in its initialiser list, before the object is complete.
QStringList FahrzeugSchreiber::stammdatenSpalten() {
    QStringList l = spalten({"KENNZEICHEN",
                             "INFO",
                             "HERSTELLER",
                             "MARKE",
                             "TYP",
                             "AUFBAU",
                             "FAHRGESTELLNUMMER",
                             "FARBE",
                             "HUBRAUM",
                             "KW",
                             "BAUJAHR",
                             "KAUFDATUM",
                             "ERSTZULASSUNGSDATUM",
                             "ANSCHAFFUNGSWERT",
                             "KMSTAND",
                             "SCHLUESSELNUMMER",
                             "VERSPOLNUMMER",
                             "UMWELTPLAKETTE",
                             "RADIOCODE",
                             "TANKKARTENPIN",
                             "GRUPPE",
                             "KOSTENSTELLE",
                             "STANDORT",
                             "VORLAGE_DATUM",
                             "VORLAGE_INFO",
                             "SEIT",
                             "GEAENDERTAM",
                             "MEMO",
                             "KSTPAUSCH_KM",
                             "SCHADSTOFF_KM",
                             "LEASINGGESELLSCHAFT",
                             "LEASING_BEGINN",
                             "LEASING_ENDE",
                             "LEASINGDAUER_MONATE",
                             "LEASINGFAHRZEUG",
                             "FAHRZEUG_AKTIV",
                             "POOLFAHRZEUG",
                             "FAHRERNAME",
                             "ANTRIEBSART"});
    // The numbered columns must cover what fahrzeug sets by number: up to five pieces of
    // equipment, and TERMIN50 for the leasing end.
    l << nummeriert(QStringLiteral("AUSSTATTUNG%1"), 1, 5)
      << nummeriert(QStringLiteral("TERMIN%1"), 1, 50)
      << nummeriert(QStringLiteral("FIXKOSTEN%1"), 1, 10);
    return l;
}

QStringList FahrzeugSchreiber::reifenSpalten() {
    QStringList l =
        spalten({"KENNZEICHEN", "REIFENGROESSE_SO", "REIFENGROESSE_WI", "REIFENPREIS_SO",
                 "REIFENPREIS_WI", "REIFENBEMERKUNG_SO", "REIFENBEMERKUNG_WI"});
    // Two axles, two seasons and five values give 20 names such as ACHSE1_REIFENTYP_SO.
    // reifenSchreiben builds its names from the same patterns, so both places have to change
    // together.
    for (int achse = 1; achse <= 2; ++achse)
        for (const char* s : {"SO", "WI"}) {
            const QString a = QString::number(achse), z = QLatin1String(s);
            l << QStringLiteral("ACHSE%1_REIFENTYP_%2").arg(a, z)
              << QStringLiteral("ACHSE%1_REIFEN_KM_%2").arg(a, z)
              << QStringLiteral("ACHSE%1_REIFEN_LINKS_DATUM_%2").arg(a, z)
              << QStringLiteral("ACHSE%1_REIFEN_PROFIL_MM_%2").arg(a, z)
              << QStringLiteral("ACHSE%1_REIFEN_BEMERKUNG_%2").arg(a, z);
        }
    return l;
}

// Draws until the plate is new. The E is added before the check, so the same plate with and
// without it counts as two different ones.
QString FahrzeugSchreiber::kennzeichen(const Standort& s, bool elektro) {
    QString k;
    do {
        const QString buchstaben = z_.buchstaben(z_.prozent(20) ? 1 : 2);
        const int zahl = z_.zahl(1, 9999);
        k = u(s.kuerzel) + QLatin1Char('-') + buchstaben + QLatin1Char(' ') + QString::number(zahl);
        if (elektro)
            k += QLatin1Char('E');
    } while (kennzeichen_.contains(k));
    kennzeichen_.insert(k);
    return k;
}

// Yields the maker's prefix plus 14 characters: ZZZ, three free ones, the year code, a letter and
// six digits. A three-character prefix thus gives the usual 17.
QString FahrzeugSchreiber::fahrgestellnummer(const Marke& m, int baujahr) {
    static const char zeichen[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
    static const char jahrescode[] = "ABCDEFGHJKLMNPRSTVWXY123456789";
    QString v = u(m.wmi) + QStringLiteral("ZZZ");
    // The alphabet has 33 characters, 23 letters without I, O and Q plus ten digits, hence the
    // index range 0 to 32. Both have to change together.
    for (int i = 0; i < 3; ++i)
        v += QLatin1Char(zeichen[z_.zahl(0, 32)]);
    // The year code repeats every 30 years, starting with A for 2010. 2023 gives index 13, a P.
    // Adding 30 before the second remainder keeps earlier years valid: 2009 gives -1, then 29, the
    // final 9.
    v += QLatin1Char(jahrescode[((baujahr - 2010) % 30 + 30) % 30]);
    v += QChar(u'A' + z_.zahl(0, 25));
    v += z_.ziffern(6);
    return v;
}

// The upper-class share applies only to what the van draw leaves over. With 20 for transporter and
// 10 for oberklasse, about 8 in 100 vehicles become upper class, not 10.
int FahrzeugSchreiber::modellWaehlen(const Gruppe& g) {
    Klasse k = Klasse::Pkw;
    if (z_.prozent(g.transporter))
        k = Klasse::Transporter;
    else if (z_.prozent(g.oberklasse))
        k = Klasse::Oberklasse;
    // Collects indexes instead of models because the plan stores an index. Each class that can be
    // drawn needs at least one entry in kModelle.
    std::vector<int> passend;
    for (int i = 0; i < int(std::size(kModelle)); ++i)
        if (kModelle[i].klasse == k)
            passend.push_back(i);
    return z_.aus(passend);
}

// The enum value indexes the default names directly, but e_.antriebsart one place higher. For
// value 1 the text in e_.antriebsart[2] wins, and "Diesel" is used when that is empty. The order
// of the enum and of the defaults must stay the same.
QString FahrzeugSchreiber::antriebsart(Antrieb a) const {
    static const char* const standard[] = {"Benzin", "Diesel", "Strom", "Hybrid", "Plug-in-Hybrid"};
    const int i = int(a);
    return e_.antriebsart[i + 1].isEmpty() ? u(standard[i]) : e_.antriebsart[i + 1];
}

// Fills f step by step, and later steps read earlier ones: the dates and yearly kilometres come
// before fahrten, and the drive name before the cost types derived from it.
void FahrzeugSchreiber::fahrzeug(const Plan& p) {
    Fahrzeug f;
    f.gruppe = &kGruppen[p.gruppe];
    f.standort = &kStandorte[p.standort];
    f.modell = &kModelle[p.modell];
    const Modell& m = *f.modell;
    const Marke& marke = kMarken[m.marke];
    const bool elektro = m.antrieb == Antrieb::Elektro;
    const bool pool = f.gruppe->pool;
    f.kz = p.kz;
    if (p.fahrer >= 0)
        f.fahrer = fahrerdaten_.fahrer()[size_t(p.fahrer)].name;
    f.antrieb = antriebsart(m.antrieb);
    f.seitenliste = kostenartenDerSeite(e_, f.antrieb);
    f.ganzjahresreifen = z_.prozent(15);

    // Company cars are seldom kept longer than four or five years.
    f.ez = heute_.addDays(-z_.zahl(14, 4 * 365 + 180));
    const QDate kauf = f.ez.addDays(-z_.zahl(0, 14));
    // A car registered since the introduction of the program is entered on its purchase day; an
    // older one within 20 days after the introduction. kostenAb is then the first registration for
    // the former and the entry date for the latter, so costs never start before either date.
    f.seit = f.ez >= einfuehrung_ ? kauf : einfuehrung_.addDays(z_.zahl(0, 20));
    f.kostenAb = qMax(f.ez, f.seit);
    // A retired vehicle ended 20 to 200 days ago. The qMax keeps the end from falling before
    // kostenAb, which would turn the range for the later date draws around.
    f.ende = p.aktiv ? heute_ : qMax(f.kostenAb, heute_.addDays(-z_.zahl(20, 200)));
    f.jahresKm = z_.zahl(f.gruppe->kmVon, f.gruppe->kmBis);
    // Also refills tankungen_, which the cost writer receives below, so this call has to come
    // first.
    const Kilometer km = fahrten(f);
    // Only a starting value: damages and history raise it whenever they record a higher reading.
    f.km = km.am(f.seit);

    kosten_->kostenSchreiben(f, km, tankungen_);
    schaedenSchreiben(f, km);
    historieSchreiben(f, km);

    // Leasing contracts run 24 to 48 months from the first registration;
    // older vehicles were bought.
    const int alterMonate = int(f.ez.daysTo(heute_) / 30);
    int leasingMonate = 0;
    // Only terms that have not run out stay in the choice. A car of 800 days counts as 26 months,
    // so 24 drops out and 36 and 48 remain. When none remains, leasingMonate stays 0, which means
    // bought from here on.
    if (z_.prozent(55)) {
        std::vector<int> laufzeiten;
        for (int dauer : {24, 36, 48})
            if (dauer > alterMonate + 1)
                laufzeiten.push_back(dauer);
        if (!laufzeiten.empty())
            leasingMonate = z_.aus(laufzeiten);
    }
    // The last day of the term, not the day after: 36 months from 15 March 2023 end on 14 March
    // 2026. Without leasing the date is null.
    const QDate leasingEnde = leasingMonate ? f.ez.addMonths(leasingMonate).addDays(-1) : QDate();

    // The calls on s only collect values by column name; the row goes out with ausfuehren further
    // down.
    Einfueger& s = stammdaten_;
    s(QStringLiteral("KENNZEICHEN"), f.kz);
    s(QStringLiteral("INFO"),
      u(marke.name) + QLatin1Char(' ') + u(m.typ) +
          (pool ? QStringLiteral(" (Pool ") + u(f.standort->ort) + QLatin1Char(')') : QString()));
    s(QStringLiteral("HERSTELLER"), u(marke.hersteller))(QStringLiteral("MARKE"), u(marke.name));
    s(QStringLiteral("TYP"), u(m.typ))(QStringLiteral("AUFBAU"), u(m.aufbau));
    // Built 20 to 150 days before registration, so a car registered in February can carry the
    // previous year. The same value goes into the chassis number and BAUJAHR, which keeps the two
    // in agreement.
    const int baujahr = f.ez.addDays(-z_.zahl(20, 150)).year();
    s(QStringLiteral("FAHRGESTELLNUMMER"), fahrgestellnummer(marke, baujahr));
    s(QStringLiteral("FARBE"),
      m.klasse == Klasse::Transporter && z_.prozent(80) ? u("Weiß") : u(z_.aus(kFarben)));
    if (m.hubraum > 0)
        s(QStringLiteral("HUBRAUM"), QString::number(m.hubraum));
    s(QStringLiteral("KW"), QString::number(m.kw));
    s(QStringLiteral("BAUJAHR"), QString::number(baujahr));
    s(QStringLiteral("KAUFDATUM"), kauf)(QStringLiteral("ERSTZULASSUNGSDATUM"), f.ez);
    s(QStringLiteral("ANSCHAFFUNGSWERT"),
      static_cast<double>(qint64(m.preis) * z_.zahl(82, 100) / 100));
    s(QStringLiteral("SCHLUESSELNUMMER"), u(marke.hsn) + QLatin1Char('/') + z_.buchstaben(3));
    {
        // Two statements on purpose: C++ does not fix which operand of + is evaluated first, so
        // two draws in one expression could swap between compilers.
        QString police = QStringLiteral("KF-") + z_.ziffern(3);
        police += QLatin1Char('-') + z_.ziffern(7);
        s(QStringLiteral("VERSPOLNUMMER"), police);
    }
    s(QStringLiteral("UMWELTPLAKETTE"), u("4 (grün)"));
    if (!elektro && z_.prozent(20))
        s(QStringLiteral("RADIOCODE"), z_.ziffern(4));
    s(QStringLiteral("TANKKARTENPIN"), z_.ziffern(4));
    {
        const bool transporter = m.klasse == Klasse::Transporter;
        QStringList ausstattung;
        const int n = z_.zahl(1, 5);
        // Duplicates are dropped, so the number of tries is capped at three times the target. The
        // loop therefore ends even with a short list, and a vehicle may get fewer than n items.
        for (int i = 0; i < n * 3 && ausstattung.size() < n; ++i) {
            const QString a =
                u(transporter ? z_.aus(kAusstattungTransporter) : z_.aus(kAusstattungPkw));
            if (!ausstattung.contains(a))
                ausstattung << a;
        }
        for (int i = 0; i < ausstattung.size(); ++i)
            s(QStringLiteral("AUSSTATTUNG%1").arg(i + 1), ausstattung[i]);
    }
    s(QStringLiteral("GRUPPE"), u(f.gruppe->name));
    s(QStringLiteral("KOSTENSTELLE"), u(f.gruppe->kostenstelle));
    s(QStringLiteral("STANDORT"), u(f.standort->ort));
    // The reminder needs a leasing end at most 90 days away. A vehicle that fails any part of this
    // test, including the 60 percent draw, still has the 3 percent chance of the other reminder.
    if (leasingMonate && leasingEnde.addDays(-90) <= heute_ && z_.prozent(60)) {
        s(QStringLiteral("VORLAGE_DATUM"), heute_.addDays(z_.zahl(0, 21)));
        s(QStringLiteral("VORLAGE_INFO"), u("Leasingrückgabe vorbereiten"));
    } else if (z_.prozent(3)) {
        s(QStringLiteral("VORLAGE_DATUM"), heute_.addDays(z_.zahl(0, 21)));
        s(QStringLiteral("VORLAGE_INFO"), u("Schadensmeldung an Versicherung nachreichen"));
    }
    s(QStringLiteral("SEIT"), f.seit);
    s(QStringLiteral("GEAENDERTAM"), z_.zwischen(f.seit, heute_));
    if (z_.prozent(10))
        s(QStringLiteral("MEMO"), pool ? u("Schlüssel am Empfang der Niederlassung.\r\n"
                                           "Fahrtenbuch liegt im Handschuhfach.")
                                       : u("Zweitschlüssel im Tresor der Niederlassung."));
    s(QStringLiteral("KSTPAUSCH_KM"), static_cast<double>(z_.zahl(22, 48)) / 100.0);
    s(QStringLiteral("SCHADSTOFF_KM"), static_cast<double>(m.co2));
    if (leasingMonate) {
        s(QStringLiteral("LEASINGGESELLSCHAFT"), u(z_.aus(kLeasinggesellschaften)));
        s(QStringLiteral("LEASING_BEGINN"), f.ez)(QStringLiteral("LEASING_ENDE"), leasingEnde);
        s(QStringLiteral("LEASINGDAUER_MONATE"), leasingMonate);
        // The save rule watches the leasing end in the last date slot.
        s(QStringLiteral("TERMIN50"), datumText(leasingEnde));
    }
    s(QStringLiteral("LEASINGFAHRZEUG"), leasingMonate ? "J" : "N");
    s(QStringLiteral("FAHRZEUG_AKTIV"), p.aktiv ? "J" : "N");
    s(QStringLiteral("POOLFAHRZEUG"), pool ? "J" : "N");
    if (!f.fahrer.isEmpty())
        s(QStringLiteral("FAHRERNAME"), f.fahrer);
    s(QStringLiteral("ANTRIEBSART"), f.antrieb);
    // Set this late because damages and history may have raised f.km since it was first taken.
    s(QStringLiteral("KMSTAND"), f.km);
    // The due dates and fixed costs add their columns to the still open row, so both calls must
    // come before ausfuehren.
    termine_->termineSchreiben(f, s);
    const qint64 summe = kosten_->fixkostenSchreiben(f, leasingMonate > 0, s);
    kosten_->fixkostenHistorie(f, summe);
    s.ausfuehren();

    reifenSchreiben(f, km);
    // Retired pool vehicles get no bookings.
    if (pool && p.aktiv)
        buchungen_->buchungen(f);
}

// Fill-ups from the first registration on; each gives an odometer point.
// Only those since the vehicle was entered into the program are written,
// but the earlier ones shape the readings of older vehicles.
Kilometer FahrzeugSchreiber::fahrten(const Fahrzeug& f) {
    const Modell& m = *f.modell;
    Kilometer km(f.ez.toJulianDay(), z_.zahl(5, 60), f.jahresKm);
    // The vector is reused from vehicle to vehicle; without clearing it, the next one would
    // inherit these fill-ups.
    tankungen_.clear();
    qint64 tag = f.ez.toJulianDay();
    int stand = km.letzter();
    const qint64 ende = f.ende.toJulianDay();
    for (;;) {
        // The amount is in hundredths, because the tank size is multiplied by a percentage: a tank
        // of 50 at 80 percent gives 4000, that is 40.00. With verbrauch 60, meaning 6.0 per 100
        // km, the distance is 4000 * 10 / 60 = 666 km.
        const int menge = m.tank * z_.zahl(55, 90);
        int strecke = menge * 10 / m.verbrauch;
        if (m.antrieb == Antrieb::Elektro)
            strecke = strecke * 5 / 2; // much of the charging is done at the company
        // Days the distance takes at the yearly mileage, varied by 70 to 130 percent. 666 km at
        // 20000 a year and 100 percent give 12 days. At least one day must pass, or the loop might
        // not end and two fill-ups could share a date. The 64-bit products avoid an int overflow.
        const int tage =
            qMax(1, int(qint64(strecke) * 365 * 100 / (qint64(f.jahresKm) * z_.zahl(70, 130))));
        tag += tage;
        // The fill-up that would fall after the end is dropped before the reading grows, so the
        // curve has no point beyond f.ende.
        if (tag > ende)
            break;
        stand += strecke;
        km.hinzu(tag, stand);
        tankungen_.push_back({QDate::fromJulianDay(tag), stand, menge});
    }
    return km;
}

// Hour and minute are drawn in statements of their own because the order in which function
// arguments are evaluated is not fixed. The seconds are the only draw left in the call.
QTime FahrzeugSchreiber::uhrzeit() {
    const int h = z_.zahl(7, 18);
    const int m = z_.zahl(0, 59);
    return QTime(h, m, z_.zahl(0, 59));
}

void FahrzeugSchreiber::schaedenSchreiben(Fahrzeug& f, const Kilometer& km) {
    const int r = z_.zahl(0, 99);
    // Of the 100 values, 65 give no damage, 25 give one, 8 give two, and 98 and 99 give three.
    const int n = r < 65 ? 0 : r < 90 ? 1 : r < 98 ? 2 : 3;
    for (int i = 0; i < n; ++i) {
        const Schadensart& a = z_.aus(kSchaeden);
        const QDate d = z_.zwischen(f.kostenAb, f.ende);
        const int stand = km.am(d);
        f.km = qMax(f.km, stand);
        // Runs on across all vehicles and years and is not reset. The year in the number comes
        // from the damage date, so the seventh damage, dated 2024, becomes SCH-2024-00007.
        ++schadennummer_;
        Einfueger& s = schaden_;
        s(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("DATUM"), d)(
            QStringLiteral("UHRZEIT"), uhrzeit())(QStringLiteral("KMSTAND"), stand);
        s(QStringLiteral("BEARBEITUNSNUMMER"),
          QStringLiteral("SCH-%1-%2").arg(d.year()).arg(schadennummer_, 5, 10, QLatin1Char('0')));
        s(QStringLiteral("KOSTEN"), geld(z_.zahl(a.vonCent, a.bisCent)));
        s(QStringLiteral("BEMERKUNG1"), u(a.text))(QStringLiteral("BEMERKUNG2"), u(a.verursacher))(
            QStringLiteral("BEMERKUNG3"), u(a.versicherung));
        s.ausfuehren();
    }
}

// Writes one history row and takes its reading from the curve at d, so callers pass no kilometres.
// It also raises f.km, which is why f is not const.
void FahrzeugSchreiber::historie(Fahrzeug& f, const Kilometer& km, const QDate& d,
                                 const QString& ereignis, const QString& stelle,
                                 const QString& bemerkung, qint64 cent) {
    const int stand = km.am(d);
    f.km = qMax(f.km, stand);
    Einfueger& h = historie_;
    h(QStringLiteral("KENNZEICHEN"), f.kz)(QStringLiteral("DATUM"), d)(
        QStringLiteral("UHRZEIT"), uhrzeit())(QStringLiteral("KMSTAND"), stand);
    // A negative amount, the default, leaves the cost column unset; zero is written as a real
    // amount.
    if (cent >= 0)
        h(QStringLiteral("KOSTEN"), geld(cent));
    // The three remarks are cut to 50 characters, which matters for texts with a driver's name at
    // the end.
    h(QStringLiteral("BEMERKUNG1"), ereignis.left(50));
    if (!stelle.isEmpty())
        h(QStringLiteral("BEMERKUNG2"), stelle.left(50));
    if (!bemerkung.isEmpty())
        h(QStringLiteral("BEMERKUNG3"), bemerkung.left(50));
    h.ausfuehren();
}

void FahrzeugSchreiber::historieSchreiben(Fahrzeug& f, const Kilometer& km) {
    // The same test that chose f.seit, so the first entry matches the way the vehicle came into
    // the program.
    if (f.ez >= einfuehrung_)
        historie(f, km, f.kostenAb, u("Neufahrzeug übernommen"), u(z_.aus(kWerkstaetten)),
                 u("Erstzulassung ") + datumText(f.ez));
    else
        historie(f, km, f.seit, u("In die Fuhrparkverwaltung aufgenommen"), QString(),
                 u("Km-Stand bei Übernahme erfasst"));
    // Periodic inspection: first after three years, then every two.
    for (int monate = 36;; monate += 24) {
        // Each inspection falls up to 40 days before its due month. The step of 24 months is far
        // larger than that shift, so once a date passes f.ende no later one can fit. Dates before
        // kostenAb are skipped, not ended on, because later ones may still count.
        const QDate d = f.ez.addMonths(monate).addDays(-z_.zahl(0, 40));
        if (d > f.ende)
            break;
        if (d < f.kostenAb)
            continue;
        const QString ergebnis = z_.prozent(85) ? u("Hauptuntersuchung ohne Mängel")
                                                : u("Hauptuntersuchung, geringe Mängel behoben");
        const QString stelle = u(z_.aus(kPruefstellen));
        historie(f, km, d, ergebnis, stelle, QString(), z_.zahl(13900, 16900));
    }
    if (!f.fahrer.isEmpty() && z_.prozent(25))
        historie(f, km, z_.zwischen(f.kostenAb, f.ende), u("Fahrerwechsel"), QString(),
                 u("Übergabe an ") + f.fahrer);
    if (z_.prozent(10)) {
        // Date and workshop are drawn in separate statements, again to keep the order of draws
        // fixed.
        const QDate d = z_.zwischen(f.kostenAb, f.ende);
        historie(f, km, d, u("Rückrufaktion durchgeführt"), u(z_.aus(kWerkstaetten)),
                 u("Software-Update Steuergerät"));
    }
}

void FahrzeugSchreiber::reifenSchreiben(const Fahrzeug& f, const Kilometer& km) {
    // One vehicle in ten gets no tyre row at all.
    if (!z_.prozent(90))
        return;
    const bool ganzjahr = f.ganzjahresreifen;
    // Finds the latest change day in the given month that is not in the future. In June 2024,
    // April gives 2024 and October gives 2023. The date is raised to the first registration for
    // younger cars, since the odometer curve starts there.
    auto letzte = [&](int monat, int tagVon, int tagBis) {
        QDate d(heute_.year(), monat, z_.zahl(tagVon, tagBis));
        if (d > heute_)
            d = d.addYears(-1);
        return qMax(d, f.ez);
    };
    const QDate sommer = letzte(4, 1, 25), winter = letzte(10, 10, 31);
    // If both dates were raised to the first registration they are equal, and the strict
    // comparison then leaves the summer tyres on.
    const bool winterDrauf = !ganzjahr && winter > sommer;
    Einfueger& r = reifen_;
    r(QStringLiteral("KENNZEICHEN"), f.kz);
    const QString groesse = u(f.modell->reifen);
    // Fills one season for both axles in the open row. Mounted tyres get 3.0 to 7.5 mm of tread
    // and stored ones 4.0 to 8.0 mm.
    auto satz = [&](const char* z, const QString& typ, const QDate& montiert, bool drauf) {
        const QString s = QLatin1String(z);
        for (int achse = 1; achse <= 2; ++achse) {
            const QString a = QString::number(achse);
            r(QStringLiteral("ACHSE%1_REIFENTYP_%2").arg(a, s), typ);
            r(QStringLiteral("ACHSE%1_REIFEN_KM_%2").arg(a, s), km.am(montiert));
            r(QStringLiteral("ACHSE%1_REIFEN_LINKS_DATUM_%2").arg(a, s), montiert);
            r(QStringLiteral("ACHSE%1_REIFEN_PROFIL_MM_%2").arg(a, s),
              static_cast<double>(drauf ? z_.zahl(30, 75) : z_.zahl(40, 80)) / 10.0);
            if (z_.prozent(8))
                r(QStringLiteral("ACHSE%1_REIFEN_BEMERKUNG_%2").arg(a, s),
                  u("Profil innen stärker abgefahren"));
        }
        r(QStringLiteral("REIFENGROESSE_%1").arg(s), groesse);
        r(QStringLiteral("REIFENPREIS_%1").arg(s), static_cast<double>(z_.zahl(380, 980)));
        r(QStringLiteral("REIFENBEMERKUNG_%1").arg(s),
          drauf ? u("montiert") : u("eingelagert bei ") + u(z_.aus(kReifenhaendler)));
    };
    if (ganzjahr) {
        // All-season tyres use the SO columns alone, with the earlier of the two dates; the WI
        // columns stay unset.
        satz("SO", u(z_.aus(kGanzjahresreifen)), qMin(sommer, winter), true);
    } else {
        // The two flags are opposites, so exactly one set is marked as mounted and the other as
        // stored with a dealer.
        satz("SO", u(z_.aus(kSommerreifen)), sommer, !winterDrauf);
        satz("WI", u(z_.aus(kWinterreifen)), winter, winterDrauf);
    }
    r.ausfuehren();
}

} // namespace demo
