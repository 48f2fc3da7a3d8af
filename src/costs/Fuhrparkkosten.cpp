#include "costs/Fuhrparkkosten.h"

#include "base/Meldungen.h"
#include "costs/Fixkosten.h"
#include "costs/Kilometerstand.h"

#include <QRegularExpression>

#include <cmath>
#include <deque>
#include <utility>

namespace {

// The texts of a vehicle in one string, one after the other: the whole
// fleet is held while its costs are read, and seven strings of their own
// cost a vehicle more than the texts themselves.
struct Fahrzeugtexte {
    enum Feld { Kennzeichen, Info, Hersteller, Typ, Gruppe, Kostenstelle, Standort, Anzahl };
    void anhaengen(const QString& t) {
        text += t;
        ende[static_cast<size_t>(n++)] = static_cast<int>(text.size());
    }
    QString feld(Feld f) const {
        const int von = f == 0 ? 0 : ende[static_cast<size_t>(f - 1)];
        return text.mid(von, ende[static_cast<size_t>(f)] - von);
    }
    QString text;
    std::array<int, Anzahl> ende{};
    int n = 0;
};

struct Fahrzeug {
    Fahrzeugtexte texte;
    bool aktiv = false;
    double fixkostenSumme = 0.0; // FIXKOSTEN1..10; NaN when one cannot be read
    int platte = -1;             // index into the plates of active vehicles
};

// What the cost rows of one plate add up to; several vehicle rows with the
// same plate share it, as each of them would find the same rows.
struct Platte {
    // The odometer counter needs the period from the start, because it sorts each reading into
    // before or within it.
    explicit Platte(const Auswertungszeitraum& z) : kilometer(z) {}
    std::array<Geld, kAnzahlKostenarten> kosten{};
    std::array<double, kAnzahlKostenarten> menge{};
    Geld summe;
    KilometerImZeitraumZaehler kilometer;
    std::vector<AeltereFixkosten> fixkosten;
};

// A column the vehicle query does not deliver has a negative index and reads as empty text, so
// differing vehicle lists can be used.
QString text(const fb::ResultSet& rs, int spalte) {
    return spalte < 0 ? QString() : rs.value(spalte).toString();
}

// In blocks, not one growing array: the fleet is never held twice while it
// grows.
using Fahrzeuge = std::deque<Fahrzeug>;

Fahrzeuge fahrzeugeLesen(fb::Connection& haupt, fb::Transaction& t,
                         const FahrzeuglistenAbfrage& abfrage) {
    fb::Statement s(haupt, t, abfrage.sql);
    for (const auto& [name, wert] : abfrage.parameter)
        s.set(name, wert);
    fb::ResultSet rs = s.query();
    const int kz = rs.indexOf(QStringLiteral("KENNZEICHEN"));
    const int info = rs.indexOf(QStringLiteral("INFO"));
    const int hersteller = rs.indexOf(QStringLiteral("HERSTELLER"));
    const int typ = rs.indexOf(QStringLiteral("TYP"));
    const int gruppe = rs.indexOf(QStringLiteral("GRUPPE"));
    const int kostenstelle = rs.indexOf(QStringLiteral("KOSTENSTELLE"));
    const int standort = rs.indexOf(QStringLiteral("STANDORT"));
    const int aktiv = rs.indexOf(QStringLiteral("FAHRZEUG_AKTIV"));
    std::array<int, 10> fix{};
    for (int i = 0; i < 10; ++i)
        fix[static_cast<size_t>(i)] = rs.indexOf(QStringLiteral("FIXKOSTEN%1").arg(i + 1));

    Fahrzeuge fahrzeuge;
    while (rs.next()) {
        Fahrzeug f;
        f.aktiv = text(rs, aktiv) == QLatin1String("J");
        // An inactive vehicle is only counted: its texts are never shown.
        for (int spalte : {kz, info, hersteller, typ, gruppe, kostenstelle, standort})
            f.texte.anhaengen(f.aktiv || spalte == kz ? text(rs, spalte) : QString());
        f.texte.text.squeeze();
        for (int spalte : fix) {
            if (spalte < 0 || rs.isNull(spalte))
                continue;
            bool ok = false;
            const double b = rs.value(spalte).toDouble(&ok);
            f.fixkostenSumme += ok ? b : NAN;
        }
        fahrzeuge.push_back(std::move(f));
    }
    return fahrzeuge;
}

// Ends the progress display however the computation ends.
class FortschrittBeenden {
public:
    // Holds only a reference, so the progress object has to outlive this guard.
    explicit FortschrittBeenden(Fortschritt& f) : f_(f) {}
    ~FortschrittBeenden() { f_.beenden(); }
    FortschrittBeenden(const FortschrittBeenden&) = delete;
    FortschrittBeenden& operator=(const FortschrittBeenden&) = delete;

private:
    Fortschritt& f_;
};

bool gueltigerSpaltenname(const QString& name) {
    // A column name cannot be bound as a parameter and goes into the SQL text itself. Names with a
    // space, dot, comma or quote therefore do not match, nor do names that begin with a digit.
    static const QRegularExpression muster(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return muster.match(name).hasMatch();
}

} // namespace

FahrzeuglistenAbfrage FahrzeugauswahlAbfrage(const Fahrzeugauswahl& auswahl) {
    // Without a quick filter the vehicle list's own statement and parameters are used unchanged,
    // so the sort column below has no effect on them.
    if (auswahl.schnellfilter == Schnellfilter::Keiner)
        return auswahl.fahrzeugliste;
    const char* spalte = auswahl.schnellfilter == Schnellfilter::Gruppe     ? "GRUPPE"
                         : auswahl.schnellfilter == Schnellfilter::Standort ? "STANDORT"
                                                                            : "KOSTENSTELLE";
    // The sort column comes from the vehicle list; anything that is not a
    // plain column name falls back to the plate.
    const QString sortierung = gueltigerSpaltenname(auswahl.sortierspalte)
                                   ? auswahl.sortierspalte
                                   : QStringLiteral("KENNZEICHEN");
    FahrzeuglistenAbfrage a;
    // Only the two column names are inserted into the text; the filter value is bound as P1 and
    // may contain quotes.
    a.sql = QStringLiteral("SELECT * FROM Stammdaten AS S WHERE (S.%1=:P1) ORDER BY S.%2")
                .arg(QLatin1String(spalte), sortierung);
    a.parameter = {{QStringLiteral("P1"), auswahl.schnellfilterWert}};
    return a;
}

Verbrauch VerbrauchBerechnen(const std::array<double, kAnzahlKostenarten>& mengeFahrzeug,
                             int kilometer) {
    Verbrauch v;
    if (kilometer <= 0)
        return v;
    double menge = 0.0;
    if (mengeFahrzeug[kKostenartBenzin - 1] > 0)
        menge = mengeFahrzeug[kKostenartBenzin - 1];
    else if (mengeFahrzeug[kKostenartDiesel - 1] > 0)
        menge = mengeFahrzeug[kKostenartDiesel - 1];
    else
        return v;
    v.liter = menge;
    v.literPro100Km = FestkommaQuotient(menge, 100, kilometer);
    return v;
}

QString AuswertungZeileEinfuegenSql() {
    QStringList kosten;
    for (int k = 1; k <= kAnzahlKostenarten; ++k)
        kosten << QStringLiteral("KOSTEN%1").arg(k);
    // Positional parameters: the statement runs once per vehicle.
    QStringList werte;
    // One placeholder per column: seven texts and the total make 8, then the cost types, then
    // kilometres, two consumption figures and XINDEX make 4. A column added to the statement needs
    // a change here and in AuswertungZeileSchreiben.
    for (int i = 0; i < 8 + kAnzahlKostenarten + 4; ++i)
        werte << QStringLiteral("?");
    return QStringLiteral("INSERT INTO FUHRPARKAUSWERTUNG (KENNZEICHEN, BEZEICHNUNG, HERSTELLER, "
                          "TYP, GRUPPE, KOSTENSTELLE, STANDORT, GESAMTKOSTEN, %1, KILOMETER, "
                          "DVERBRAUCHLITER, DVERBRAUCHLITER100KM, XINDEX) VALUES (%2)")
        .arg(kosten.join(QStringLiteral(", ")), werte.join(QStringLiteral(", ")));
}

void AuswertungZeileSchreiben(fb::Statement& einfuegen, const AuswertungZeile& z) {
    int i = 0;
    for (const QString* t : {&z.kennzeichen, &z.bezeichnung, &z.hersteller, &z.typ, &z.gruppe,
                             &z.kostenstelle, &z.standort})
        einfuegen.set(i++, *t);
    einfuegen.set(i++, z.gesamtkosten.betrag());
    for (const Geld& k : z.kosten)
        einfuegen.set(i++, k.betrag());
    einfuegen.set(i++, z.kilometer);
    einfuegen.set(i++, z.verbrauch.liter);
    einfuegen.set(i++, z.verbrauch.literPro100Km);
    einfuegen.set(i++, z.xindex);
    einfuegen.run();
}

QString FuhrparkVarkostenSql() {
    // There is no lower date limit because rows before the period supply the earlier odometer
    // reading. The sort by plate is what lets the reading loop handle a vehicle's rows as one
    // block.
    return QStringLiteral("SELECT KENNZEICHEN, DATUM, KMSTAND, KOSTENART, KOSTEN, MENGE "
                          "FROM VARKOSTEN WHERE DATUM < :P1 ORDER BY KENNZEICHEN, DATUM");
}

namespace {

// The state of one computation, handed from step to step.
struct Kostenlauf {
    fb::Connection& haupt;
    fb::Transaction& t; // the one snapshot for every read
    const Auswertungszeitraum& zeitraum;
    Fortschritt& fortschritt;
    FuhrparkkostenErgebnis& e;
    Fahrzeuge& fahrzeuge;
    // Only plates of active vehicles collect costs.
    QHash<QString, int> plattenIndex;
    std::deque<Platte> platten; // in blocks, like the vehicles
    int gemeldet = 0;           // vehicles the progress has shown
};

void plattenZuordnen(Kostenlauf& l) {
    l.plattenIndex.reserve(static_cast<qsizetype>(l.fahrzeuge.size()));
    for (Fahrzeug& f : l.fahrzeuge) {
        if (!f.aktiv)
            continue;
        const QString schluessel = KennzeichenSchluessel(f.texte.feld(Fahrzeugtexte::Kennzeichen));
        auto it = l.plattenIndex.find(schluessel);
        if (it == l.plattenIndex.end()) {
            it = l.plattenIndex.insert(schluessel, static_cast<int>(l.platten.size()));
            l.platten.emplace_back(l.zeitraum);
        }
        f.platte = *it;
    }
}

// Older fixed-cost sums of the year, once for the fleet.
void aeltereFixkostenLesen(Kostenlauf& l) {
    fb::Statement s(l.haupt, l.t,
                    QStringLiteral("SELECT KENNZEICHEN, KOSTEN, GUELTIG_DATUM FROM FIXKOSTEN "
                                   "WHERE GUELTIG_DATUM >= :P1 AND GUELTIG_DATUM < :P2 "
                                   "ORDER BY KENNZEICHEN, GUELTIG_DATUM, KOSTEN"));
    s.set(QStringLiteral("P1"), QDate(l.zeitraum.jahr, 1, 1));
    s.set(QStringLiteral("P2"), QDate(l.zeitraum.jahr + 1, 1, 1));
    fb::ResultSet rs = s.query();
    while (rs.next()) {
        const auto it = l.plattenIndex.constFind(KennzeichenSchluessel(rs.value(0).toString()));
        if (it == l.plattenIndex.constEnd())
            continue;
        bool ok = true;
        const double kosten = rs.isNull(1) ? 0.0 : rs.value(1).toDouble(&ok);
        l.platten[static_cast<size_t>(*it)].fixkosten.push_back(
            {rs.value(2).toDate().month(), ok ? kosten : NAN});
    }
}

// The variable costs, once for the fleet, by plate and date: each plate's
// rows arrive together and in date order. False when cancelled.
bool varkostenLesen(Kostenlauf& l) {
    fb::Statement s(l.haupt, l.t, FuhrparkVarkostenSql());
    s.set(QStringLiteral("P1"), l.zeitraum.ende());
    fb::ResultSet rs = s.query();
    const int kz = rs.indexOf(QStringLiteral("KENNZEICHEN"));
    const Kostenspalten sp(rs);
    const QDate beginn = l.zeitraum.beginn();
    QString letztesKennzeichen;
    // The plate's bytes as the engine sends them: a row of the same
    // plate as the one before is known without decoding its text.
    std::string letzteBytes;
    bool letzteRoh = false;
    Platte* platte = nullptr;
    bool ersteZeile = true;
    while (rs.next()) {
        std::string_view bytes;
        const bool roh = fb::textBytesAn(rs, kz, &bytes);
        const bool gleicheBytes = !ersteZeile && roh && letzteRoh && bytes == letzteBytes;
        QString kennzeichenNeu;
        const bool neu =
            !gleicheBytes &&
            (ersteZeile || (kennzeichenNeu = rs.value(kz).toString()) != letztesKennzeichen);
        if (roh && !gleicheBytes)
            letzteBytes.assign(bytes);
        letzteRoh = roh;
        // Equal to this row's plate from here on.
        const QString& kennzeichen = letztesKennzeichen;
        if (neu) {
            // Reading the costs is the long part: a finished vehicle
            // moves the progress on.
            if (platte) {
                l.fortschritt.setzen(++l.gemeldet);
                if (l.fortschritt.abgebrochen()) {
                    l.e.abgebrochen = true;
                    return false;
                }
            }
            ersteZeile = false;
            letztesKennzeichen =
                kennzeichenNeu.isNull() ? rs.value(kz).toString() : std::move(kennzeichenNeu);
            const auto it = l.plattenIndex.constFind(KennzeichenSchluessel(kennzeichen));
            platte =
                it == l.plattenIndex.constEnd() ? nullptr : &l.platten[static_cast<size_t>(*it)];
        }
        if (!platte)
            continue;
        const QDate datum = fb::datumAn(rs, sp.datum);
        const int km = rs.isNull(sp.kmStand) ? 0 : static_cast<int>(fb::int64An(rs, sp.kmStand));
        platte->kilometer.zeile(datum, km);
        if (datum < beginn)
            continue;
        Kostenzeile z;
        KostenLesen(rs, sp, l.e.kostenarten, &z);
        if (z.kostenart == -2)
            l.e.nichtAddiert.zaehlen(kennzeichen);
        if (!z.zaehlt())
            continue;
        // A row that would overflow the sums is left out, and said so.
        const auto k = static_cast<size_t>(z.kostenart - 1);
        Geld art = platte->kosten[k];
        Geld summe = platte->summe;
        if (!art.addieren(z.kosten) || !summe.addieren(z.kosten)) {
            l.e.nichtAddiert.zaehlen(kennzeichen);
            continue;
        }
        platte->kosten[k] = art;
        platte->summe = summe;
        platte->menge[k] = FestkommaSumme(platte->menge[k], z.menge);
    }
    return true;
}

// A vehicle's line of the work table; its sums go into the fleet's.
AuswertungZeile fahrzeugZeileBilden(Kostenlauf& l, Fahrzeug& f, const Platte& p) {
    if (const auto fix =
            FixkostenBerechnen(f.fixkostenSumme, p.fixkosten, l.zeitraum.monatsmodus())) {
        Geld neu = l.e.fixkostenFuhrpark;
        if (neu.addieren(*fix))
            l.e.fixkostenFuhrpark = neu;
    }

    AuswertungZeile z;
    z.kennzeichen = f.texte.feld(Fahrzeugtexte::Kennzeichen);
    z.bezeichnung = f.texte.feld(Fahrzeugtexte::Info);
    z.hersteller = f.texte.feld(Fahrzeugtexte::Hersteller);
    z.typ = f.texte.feld(Fahrzeugtexte::Typ);
    z.gruppe = f.texte.feld(Fahrzeugtexte::Gruppe);
    z.kostenstelle = f.texte.feld(Fahrzeugtexte::Kostenstelle);
    z.standort = f.texte.feld(Fahrzeugtexte::Standort);
    f.texte = {}; // written and, unless kept, let go
    z.kilometer = p.kilometer.ergebnis();
    l.e.kilometerFuhrpark += z.kilometer;
    z.kosten = p.kosten;
    z.gesamtkosten = p.summe;
    // A vehicle's sums that the fleet's cannot take are one value left
    // out.
    bool ok = true;
    for (size_t k = 0; k < kAnzahlKostenarten; ++k) {
        Geld neu = l.e.kostenFuhrpark[k];
        if (neu.addieren(p.kosten[k]))
            l.e.kostenFuhrpark[k] = neu;
        else
            ok = false;
        l.e.mengeFuhrpark[k] = FestkommaSumme(l.e.mengeFuhrpark[k], p.menge[k]);
    }
    z.verbrauch = VerbrauchBerechnen(p.menge, z.kilometer);
    Geld neu = l.e.varkostenFuhrpark;
    if (neu.addieren(p.summe))
        l.e.varkostenFuhrpark = neu;
    else
        ok = false;
    if (!ok)
        l.e.nichtAddiert.zaehlen(z.kennzeichen);
    return z;
}

// Writes the vehicles in the selection's order, each row as it is made.
// False when cancelled.
bool auswertungSchreiben(Kostenlauf& l, fb::Statement& einfuegen, bool zeilenBehalten) {
    int xindex = 0;
    int gelesen = 0;
    for (Fahrzeug& f : l.fahrzeuge) {
        if (++gelesen > l.gemeldet)
            l.fortschritt.setzen(l.gemeldet = gelesen);
        if (!f.aktiv)
            continue;
        AuswertungZeile z = fahrzeugZeileBilden(l, f, l.platten[static_cast<size_t>(f.platte)]);
        z.xindex = xindex++;
        AuswertungZeileSchreiben(einfuegen, z);
        if (xindex % 512 == 0 && l.fortschritt.abgebrochen()) {
            l.e.abgebrochen = true;
            return false;
        }
        if (zeilenBehalten)
            l.e.zeilen.push_back(std::move(z));
    }
    return true;
}

} // namespace

FuhrparkkostenErgebnis FuhrparkkostenBerechnen(fb::Connection& haupt, fb::Connection& privat,
                                               const Auswertungszeitraum& zeitraum,
                                               const Fahrzeugauswahl& auswahl, Dialogdienst& dialog,
                                               Fortschritt& fortschritt, bool zeilenBehalten) {
    FuhrparkkostenErgebnis e;
    e.zeitraum = zeitraum;

    // One snapshot for every read, so vehicles and costs fit together.
    fb::Transaction t(haupt, {.readOnly = true, .snapshot = true});
    e.kostenarten = Kostenarten::lesen(haupt, t);

    Fahrzeuge fahrzeuge = fahrzeugeLesen(haupt, t, FahrzeugauswahlAbfrage(auswahl));
    if (fahrzeuge.empty()) {
        if (auswahl.schnellfilter != Schnellfilter::Keiner) {
            e.schnellfilterAusgeschaltet = true;
            fahrzeuge = fahrzeugeLesen(haupt, t, auswahl.fahrzeugliste);
        }
        dialog.information(Meldung(1608));
    }
    e.fahrzeugeGelesen = static_cast<int>(fahrzeuge.size());
    fortschritt.beginnen(e.fahrzeugeGelesen, QStringLiteral("Fuhrparkkosten"));
    const FortschrittBeenden beenden(fortschritt);

    Kostenlauf l{haupt, t, zeitraum, fortschritt, e, fahrzeuge, {}, {}, 0};
    plattenZuordnen(l);
    aeltereFixkostenLesen(l);
    if (!varkostenLesen(l))
        return e;
    t.commit();

    // The work table is replaced in one transaction, all or nothing: a row
    // that cannot be written (a full disk, a refused value) fails the whole
    // computation and the previous result stays, so the table never shows a
    // part of the fleet under totals of all of it. A cancel rolls it back
    // the same way. Each row is written as it is made.
    fb::Transaction w(privat);
    fb::Statement leeren(privat, w, QStringLiteral("DELETE FROM FUHRPARKAUSWERTUNG"));
    leeren.execute();
    fb::Statement einfuegen(privat, w, AuswertungZeileEinfuegenSql());
    if (zeilenBehalten)
        e.zeilen.reserve(fahrzeuge.size());

    if (!auswertungSchreiben(l, einfuegen, zeilenBehalten))
        return e;
    e.gesamtkostenFuhrpark = e.varkostenFuhrpark;
    e.gesamtkostenFuhrpark.addieren(e.fixkostenFuhrpark);

    if (fortschritt.abgebrochen()) {
        e.abgebrochen = true;
        return e;
    }
    w.commit();
    const QString meldung = e.nichtAddiert.melden();
    if (!meldung.isEmpty())
        dialog.warnung(meldung);
    return e;
}
