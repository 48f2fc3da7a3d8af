// fuhrpark-cli kosten and fahrzeugkosten: the fleet cost evaluation and the
// evaluation of one vehicle, as the windows show them.

#include "cli/Befehle.h"
#include "cli/CliGemeinsam.h"

#include "base/Format.h"
#include "costs/Fahrzeugauswertung.h"
#include "costs/Fuhrparkkosten.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace {

// Keys in the order they are written: the work table's column order.
using json = nlohmann::ordered_json;

// Money as shown: rounded to cents on the fixed-point value the
// evaluations sum it in.
double zweiStellen(double betrag) {
    // An amount that Geld cannot take passes through unrounded instead of being lost.
    const auto g = Geld::ausBetrag(betrag);
    return g ? g->zweiNachkommastellen() : betrag;
}
// The overload lets callers round sums held as Geld and plain doubles from the table with the same
// call.
double zweiStellen(Geld g) {
    return g.zweiNachkommastellen();
}
// Text counterpart of zweiStellen; an amount Geld cannot take is formatted directly with two
// places.
QString zweiStellenText(double betrag) {
    const auto g = Geld::ausBetrag(betrag);
    return g ? g->text() : ZahlAlsText(betrag, 2, false);
}

// Quantities and consumption are no money: rounded once, from the exact
// value, as every page and report shows them.
double menge(double wert) {
    return ZahlGerundet(wert, 2);
}
QString mengeText(double wert) {
    return ZahlAlsText(wert, 2, false);
}
QString einStelle(double wert) {
    return ZahlAlsText(wert, 1, false);
}

// Names the floating-point columns that are not money. Both outputs treat every other double
// column as an amount, so a further quantity column has to be entered here to avoid being rounded
// as money.
bool istMengenspalte(const QString& spalte) {
    return spalte == QLatin1String("DVERBRAUCHLITER") ||
           spalte == QLatin1String("DVERBRAUCHLITER100KM");
}

// The same distinction for the chart of one vehicle, where the chosen value decides whether the
// yearly figures are quantities or money.
bool istMengenwert(GrafikWert w) {
    return w == GrafikWert::BenzinMenge || w == GrafikWert::DieselMenge ||
           w == GrafikWert::ElektroMenge;
}

QString zeitraumText(const Auswertungszeitraum& z) {
    return z.monatsmodus() ? QStringLiteral("Monat %1 %2").arg(Monatsname(z.monat)).arg(z.jahr)
                           : QStringLiteral("Jahr %1").arg(z.jahr);
}

// The work table as the fleet cost window lists it, row by row from the
// cursor: the fleet's rows are written as they are read, never held.
class Arbeitstabelle {
public:
    // Opens a read-only transaction and runs the query at once, so the table has to be filled
    // before an object is made. The columns come from the table itself through SELECT *, not from
    // a list kept here.
    explicit Arbeitstabelle(fb::Connection& privat)
        : t_(privat, {.readOnly = true}),
          s_(privat, t_,
             QStringLiteral("SELECT * FROM FUHRPARKAUSWERTUNG ORDER BY KENNZEICHEN ASC")),
          rs_(s_.query()), spalten_(rs_.columns()) {}
    const std::vector<fb::ColumnInfo>& spalten() const { return spalten_; }
    // Must return true before zeile() is read, and moves forward only: one object serves one pass
    // through the rows.
    bool naechste() { return rs_.next(); }
    const fb::ResultSet& zeile() const { return rs_; }

private:
    // The order of these members matters. They are initialised from top to bottom, each using the
    // one before, and destroyed in reverse, so the result set goes before its statement and the
    // statement before its transaction.
    fb::Transaction t_;
    fb::Statement s_;
    fb::ResultSet rs_;
    std::vector<fb::ColumnInfo> spalten_;
};

// The kind of the value picks the JSON type, and for doubles the column name picks the rounding.
// Kinds without a case of their own are written as text.
json jsonWert(const QString& spalte, const fb::Value& v) {
    switch (v.kind()) {
    case fb::Value::Kind::Null:
        return nullptr;
    case fb::Value::Kind::Int32:
    case fb::Value::Kind::Int64:
        return v.toInt64();
    case fb::Value::Kind::Double:
        return istMengenspalte(spalte) ? menge(v.toDouble()) : zweiStellen(v.toDouble());
    default:
        return v.toString().toStdString();
    }
}

// Writes what the document {"fahrzeuge": [...], "summen": {...}} dumped
// with an indent of two would be, one vehicle at a time.
void kostenJson(const FuhrparkkostenErgebnis& e, Arbeitstabelle& tabelle) {
    json summen = json::object();
    // Cost types count from 1 and the arrays from 0: KOSTEN1 is taken from kostenFuhrpark[0]. The
    // fuel constants below are shifted by one for the same reason.
    for (int k = 1; k <= kAnzahlKostenarten; ++k)
        summen["KOSTEN" + std::to_string(k)] =
            zweiStellen(e.kostenFuhrpark[static_cast<size_t>(k - 1)]);
    summen["VARKOSTEN"] = zweiStellen(e.varkostenFuhrpark);
    summen["FIXKOSTEN"] = zweiStellen(e.fixkostenFuhrpark);
    summen["GESAMTKOSTEN"] = zweiStellen(e.gesamtkostenFuhrpark);
    summen["KILOMETER"] = e.kilometerFuhrpark;
    summen["BENZIN_L"] = menge(e.mengeFuhrpark[kKostenartBenzin - 1]);
    summen["DIESEL_L"] = menge(e.mengeFuhrpark[kKostenartDiesel - 1]);
    summen["ELEKTRO_KWH"] = menge(e.mengeFuhrpark[kKostenartStrom - 1]);

    // An element at depth d of the document: its own lines indented by 2 d.
    auto eingerueckt = [](const json& j, int tiefe) {
        // Adds the margin after each line break, so the first line stays without one, as it
        // follows its key on the same line. Line breaks inside JSON strings are escaped by dump,
        // so each one found here is layout. At depth 1, an inner line indented by 2 ends up at 4.
        const std::string text = j.dump(2);
        const std::string rand(static_cast<size_t>(2 * tiefe), ' ');
        std::string aus;
        aus.reserve(text.size() + text.size() / 8);
        for (char c : text) {
            aus += c;
            if (c == '\n')
                aus += rand;
        }
        return aus;
    };
    // Each vehicle's object written as dump(2) writes it at depth two, the
    // keys and values each dumped by the library; bytes go out in blocks.
    std::vector<std::string> schluessel;
    // The keys are the same for every vehicle and are dumped once, in column order. The six spaces
    // are three levels of two: document, list, vehicle.
    for (const fb::ColumnInfo& sp : tabelle.spalten())
        schluessel.push_back("      " + json(sp.name.toStdString()).dump() + ": ");
    QTextStream& o = aus();
    o << "{\n  \"fahrzeuge\": [";
    // The text stream and fwrite keep separate buffers. Without this flush the opening of the
    // document could come out after the first vehicles.
    o.flush();
    std::string block;
    auto schreiben = [&block] {
        std::fwrite(block.data(), 1, block.size(), stdout);
        block.clear();
    };
    bool erste = true;
    while (tabelle.naechste()) {
        // The comma is set before each vehicle except the first, because it is not known while
        // reading whether another row follows.
        block += erste ? "\n    {\n" : ",\n    {\n";
        for (size_t i = 0; i < schluessel.size(); ++i) {
            if (i > 0)
                block += ",\n";
            block += schluessel[i];
            // Key i and value i belong together because both follow the column order of the result
            // set.
            block += jsonWert(tabelle.spalten()[i].name, tabelle.zeile().value(static_cast<int>(i)))
                         .dump();
        }
        block += "\n    }";
        erste = false;
        // Keeps memory bounded to roughly one block and one row, however large the fleet is.
        if (block.size() >= 64 * 1024)
            schreiben();
    }
    // Writes what is left below the block size. The fflush after it hands over in the other
    // direction, so that the sums written through the stream follow the last vehicle.
    schreiben();
    std::fflush(stdout);
    // Without rows the bracket closes on the same line and gives "[]", as dump writes an empty
    // list.
    o << (erste ? "]" : "\n  ]")
      << ",\n  \"summen\": " << QString::fromStdString(eingerueckt(summen, 1)) << "\n}\n";
}

void kostenText(const FuhrparkkostenErgebnis& e, Arbeitstabelle& tabelle,
                const QString& filterText) {
    QTextStream& o = aus();
    o << "Fuhrparkkosten - Auswertungszeitraum: " << zeitraumText(e.zeitraum) << "\n";
    // Empty when no filter was given or the evaluation switched it off.
    if (!filterText.isEmpty())
        o << filterText << "\n";
    o << "\n";

    // The grid's visible columns with their titles.
    struct Spalte {
        QString name, titel;
    };
    std::vector<Spalte> spalten = {
        {QStringLiteral("KENNZEICHEN"), QStringLiteral("KENNZEICHEN")},
        {QStringLiteral("BEZEICHNUNG"), QStringLiteral("INFO")},
        {QStringLiteral("GESAMTKOSTEN"), QStringLiteral("Gesamtkosten")}};
    // Only cost types with a name get a column, whereas the JSON output holds every column of the
    // table.
    for (int k = 1; k <= kAnzahlKostenarten; ++k)
        if (e.kostenarten.benannt(k))
            spalten.push_back({QStringLiteral("KOSTEN%1").arg(k), e.kostenarten.name(k)});
    spalten.push_back({QStringLiteral("KILOMETER"), QStringLiteral("Gef. Kilometer")});
    spalten.push_back({QStringLiteral("DVERBRAUCHLITER"), QStringLiteral("Menge/L.")});
    spalten.push_back(
        {QStringLiteral("DVERBRAUCHLITER100KM"), QStringLiteral("D.Verbrauch/L./100Km")});

    QStringList kopf;
    std::vector<int> position;
    // Looks up each shown column once by name, so the row loop can go by position. A column the
    // table lacks keeps -1.
    for (const Spalte& s : spalten) {
        kopf << s.titel;
        int p = -1;
        for (size_t i = 0; i < tabelle.spalten().size(); ++i)
            if (tabelle.spalten()[i].name == s.name)
                p = static_cast<int>(i);
        position.push_back(p);
    }
    o << kopf.join(QLatin1Char('\t')) << "\n";
    while (tabelle.naechste()) {
        const fb::ResultSet& zeile = tabelle.zeile();
        QStringList felder;
        for (size_t i = 0; i < spalten.size(); ++i) {
            const int p = position[i];
            // The empty field keeps the later values under their own titles.
            if (p < 0) {
                felder << QString();
                continue;
            }
            const fb::Value v = zeile.value(p);
            // Has to be tested before istMengenspalte, which is also true for this column and
            // would give it two decimal places instead of one.
            if (spalten[i].name == QLatin1String("DVERBRAUCHLITER"))
                felder << einStelle(v.toDouble());
            else if (istMengenspalte(spalten[i].name))
                felder << mengeText(v.toDouble());
            else if (v.kind() == fb::Value::Kind::Double)
                felder << zweiStellenText(v.toDouble());
            else
                felder << v.toString();
        }
        o << felder.join(QLatin1Char('\t')) << "\n";
    }

    // The totals come from the evaluation's result, not from adding up the printed, rounded rows.
    o << "\nFuhrpark aufgelaufene Kosten:\n";
    for (int k = 1; k <= kAnzahlKostenarten; ++k)
        if (e.kostenarten.benannt(k))
            o << "  " << e.kostenarten.name(k) << ": "
              << e.kostenFuhrpark[static_cast<size_t>(k - 1)].text() << "\n";
    o << "Summen:\n"
      << "  Var. Kosten: " << e.varkostenFuhrpark.text() << "\n"
      << "  Fixkosten: " << e.fixkostenFuhrpark.text() << "\n"
      << "  Gesamtkosten: " << e.gesamtkostenFuhrpark.text() << "\n"
      << "  Gef. Km.: " << einStelle(static_cast<double>(e.kilometerFuhrpark)) << "\n"
      << "  Benzin/L.: " << einStelle(e.mengeFuhrpark[kKostenartBenzin - 1]) << "\n"
      << "  Diesel/L.: " << einStelle(e.mengeFuhrpark[kKostenartDiesel - 1]) << "\n"
      << "  Elektro/KWh.: " << einStelle(e.mengeFuhrpark[kKostenartStrom - 1]) << "\n";
}

} // namespace

// Checks the arguments, connects, lets the evaluation fill the work table and then prints from
// that table and the returned totals. The table is read only after the calculation has returned.
int befehlKosten(const QStringList& args) {
    const QString gruppe = QStringLiteral("gruppe"), standort = QStringLiteral("standort"),
                  kostenstelle = QStringLiteral("kostenstelle");
    Argumente a(args,
                {QStringLiteral("jahr"), QStringLiteral("monat"), gruppe, standort, kostenstelle},
                {QStringLiteral("json")});
    if (!a.ok())
        return falscherAufruf("kosten", a.fehlerText());
    if (!a.positionell().isEmpty())
        return falscherAufruf(
            "kosten", QStringLiteral("Zu viele Angaben: %1").arg(a.positionell().join(' ')));
    QString fehlertext;
    const auto zeitraum = zeitraumLesen(a, &fehlertext);
    if (!zeitraum)
        return falscherAufruf("kosten", fehlertext);

    Fahrzeugauswahl auswahl;
    QString filterText;
    // Counts the filters given. The loop would keep just the last one, so more than one is
    // refused: --gruppe with --standort gives 2 and ends in a usage error.
    int filter = 0;
    for (const auto& [name, art, text] :
         {std::tuple{gruppe, Schnellfilter::Gruppe, "Filter: Gruppe = "},
          std::tuple{standort, Schnellfilter::Standort, "Filter: Standort = "},
          std::tuple{kostenstelle, Schnellfilter::Kostenstelle, "Filter: Kostenstelle = "}}) {
        if (const auto wert = a.wert(name)) {
            ++filter;
            auswahl.schnellfilter = art;
            auswahl.schnellfilterWert = *wert;
            filterText = QString::fromUtf8(text) + *wert;
        }
    }
    if (filter > 1)
        return falscherAufruf("kosten",
                              QStringLiteral("Es kann nur ein Schnellfilter gesetzt werden."));

    auto db = cliVerbinden();
    if (!db)
        return 1;
    if (const auto rc = rechteFehlen(db->privat, "kosten"))
        return *rc;
    try {
        // The length check takes the main connection, which is why it stands here and not with the
        // other argument checks. It still comes before the calculation.
        for (const auto& [name, spalte, feld] :
             {std::tuple{gruppe, "GRUPPE", "Gruppe"}, std::tuple{standort, "STANDORT", "Standort"},
              std::tuple{kostenstelle, "KOSTENSTELLE", "Kostenstelle"}})
            if (const auto wert = a.wert(name))
                if (const auto rc =
                        textZuLang("kosten", db->haupt, QStringLiteral("STAMMDATEN"),
                                   QString::fromLatin1(spalte), *wert, QString::fromUtf8(feld)))
                    return *rc;
        KonsolenDialogdienst dialog;
        KonsolenFortschritt fortschritt;
        // The rows are read back from the table: the result need not hold them.
        const FuhrparkkostenErgebnis e = FuhrparkkostenBerechnen(
            db->haupt, db->privat, *zeitraum, auswahl, dialog, fortschritt, false);
        // The evaluation may drop the filter; the heading must then not claim a selection that the
        // figures do not have.
        if (e.schnellfilterAusgeschaltet)
            filterText.clear();
        // Stays inside the try block, because the query and each row fetched while printing can
        // raise fb::Error.
        Arbeitstabelle tabelle(db->privat);
        if (a.schalter(QStringLiteral("json")))
            kostenJson(e, tabelle);
        else
            kostenText(e, tabelle, filterText);
    } catch (const fb::Error& e) {
        fehler() << "Die Fuhrparkkosten konnten nicht berechnet werden: " << datenbankfehler(e)
                 << "\n";
        return 1;
    }
    return 0;
}

// Takes exactly one plate. Unlike the fleet command it works from the returned result alone and
// does not read the work table.
int befehlFahrzeugkosten(const QStringList& args) {
    Argumente a(args, {QStringLiteral("jahr"), QStringLiteral("monat"), QStringLiteral("wert")},
                {QStringLiteral("json")});
    if (!a.ok())
        return falscherAufruf("fahrzeugkosten", a.fehlerText());
    if (a.positionell().size() != 1)
        return falscherAufruf("fahrzeugkosten",
                              a.positionell().isEmpty()
                                  ? QStringLiteral("Das Kennzeichen fehlt.")
                                  : QStringLiteral("Es kann nur ein Fahrzeug ausgewertet werden."));
    QString fehlertext;
    const auto zeitraum = zeitraumLesen(a, &fehlertext);
    if (!zeitraum)
        return falscherAufruf("fahrzeugkosten", fehlertext);
    // Applies when --wert is missing.
    GrafikWert wert = GrafikWert::Varkosten;
    if (const auto w = a.wert(QStringLiteral("wert"))) {
        const auto zahl = GanzzahlAusText(*w);
        // Guards the cast below, so the bounds must stay in step with the values of GrafikWert.
        if (!zahl || *zahl < 0 || *zahl > 7)
            return falscherAufruf(
                "fahrzeugkosten",
                QStringLiteral("Der Wert muss zwischen 0 und 7 liegen: %1").arg(*w));
        wert = static_cast<GrafikWert>(*zahl);
    }
    const QString kennzeichen = a.positionell().first();
    // Needs no connection, so a plate that is too long is turned away before one is opened.
    if (const auto rc = kennzeichenZuLang("fahrzeugkosten", kennzeichen))
        return *rc;

    auto db = cliVerbinden();
    if (!db)
        return 1;
    if (const auto rc = rechteFehlen(db->privat, "fahrzeugkosten"))
        return *rc;
    // Stands outside the try block because it is used after it. An empty result means that the
    // vehicle does not exist, which is reported apart from database errors.
    std::optional<Fahrzeugauswertung> ergebnis;
    KonsolenDialogdienst dialoge;
    try {
        ergebnis = FahrzeugauswertungBerechnen(db->haupt, kennzeichen, *zeitraum, wert, &dialoge);
    } catch (const fb::Error& e) {
        fehler() << "Die Fahrzeugkosten konnten nicht berechnet werden: " << datenbankfehler(e)
                 << "\n";
        return 1;
    }
    if (!ergebnis) {
        fehler() << "Es gibt kein Fahrzeug mit dem Kennzeichen " << kennzeichen << ".\n";
        return 1;
    }
    const Fahrzeugauswertung& f = *ergebnis;
    // These three pick one fuel out of a list indexed from 0 by cost type number less one. Their
    // parameter hides the function menge only inside the lambda, so menge(benzin(f.menge)) first
    // picks and then rounds.
    auto benzin = [&](const auto& menge) { return menge[kKostenartBenzin - 1]; };
    auto diesel = [&](const auto& menge) { return menge[kKostenartDiesel - 1]; };
    auto strom = [&](const auto& menge) { return menge[kKostenartStrom - 1]; };

    if (a.schalter(QStringLiteral("json"))) {
        json arten = json::array();
        for (int k = 1; k <= kAnzahlKostenarten; ++k) {
            // Skipped types leave gaps, and "nr" keeps the real number: if type 2 has no name, the
            // list runs 1, 3 and so on.
            if (!f.kostenarten.benannt(k))
                continue;
            const auto i = static_cast<size_t>(k - 1);
            arten.push_back({{"nr", k},
                             {"name", f.kostenarten.name(k).toStdString()},
                             {"zeitraum", zweiStellen(f.kosten[i])},
                             {"gesamt", zweiStellen(f.kostenGesamtzeit[i])}});
        }
        json jahre = json::array();
        // The unit of the yearly figures depends on --wert, so the rounding does too; the text
        // output below makes the same choice.
        for (const Jahresbalken& b : f.jahre)
            jahre.push_back({{"jahr", b.jahr},
                             {"wert", istMengenwert(wert) ? menge(b.wert) : zweiStellen(b.wert)}});
        // Money goes through zweiStellen, quantities and consumption through menge. An empty
        // warning becomes null, so the key is present either way.
        const json o = {{"fixkosten", zweiStellen(f.fixkosten)},
                        {"varkosten", zweiStellen(f.varkosten)},
                        {"summe", zweiStellen(f.summe)},
                        {"kosten_pro_km", zweiStellen(f.kostenProKm)},
                        {"kilometer", f.kilometer},
                        {"benzin_l", menge(benzin(f.menge))},
                        {"diesel_l", menge(diesel(f.menge))},
                        {"elektro_kwh", menge(strom(f.menge))},
                        {"liter_100km", menge(f.literPro100Km)},
                        {"kwh_100km", menge(f.kwhPro100Km)},
                        {"kostenarten", arten},
                        {"jahre", jahre},
                        {"unplausible_km_staende", f.unplausibleKmStaende},
                        {"km_warnung",
                         f.kmWarnung.isEmpty() ? json(nullptr) : json(f.kmWarnung.toStdString())}};
        aus() << QString::fromStdString(o.dump(2)) << "\n";
        return 0;
    }

    QTextStream& o = aus();
    o << f.ueberschrift << "\n"
      << "Kennzeichen: " << f.kennzeichen << "\n\n"
      << "Kostenart\tAusw.zeitraum\tGesamte Zeit\n";
    for (int k = 1; k <= kAnzahlKostenarten; ++k) {
        if (!f.kostenarten.benannt(k))
            continue;
        const auto i = static_cast<size_t>(k - 1);
        o << f.kostenarten.name(k) << "\t" << f.kosten[i].text() << "\t"
          << f.kostenGesamtzeit[i].text() << "\n";
    }
    // This line closes the table of cost types and therefore shows the variable costs for both
    // periods. The total including the fixed costs follows as "Summe Kosten" and covers the
    // evaluation period only.
    o << "Summe:\t" << f.varkosten.text() << "\t" << f.varkostenGesamtzeit.text() << "\n\n"
      << "Fixkosten: " << f.fixkosten.text() << "\n"
      << "Var.Kosten: " << f.varkosten.text() << "\n"
      << "Summe Kosten: " << f.summe.text() << "\n"
      << "Kosten Pro Km.: " << f.kostenProKm.text() << "\n"
      << "Gef. Kilometer: " << f.kilometer << "\n";
    if (!f.kmWarnung.isEmpty())
        o << f.kmWarnung << "\n";
    o << "Benzin/L.: " << einStelle(benzin(f.menge)) << "\n"
      << "Diesel/L.: " << einStelle(diesel(f.menge)) << "\n"
      << "Elektro/KWh.: " << einStelle(strom(f.menge)) << "\n"
      << "Liter/100 Km: " << mengeText(f.literPro100Km) << "\n"
      << "KWh./100 Km: " << mengeText(f.kwhPro100Km) << "\n\n"
      << f.grafikTitel << " (" << f.grafikLegendentitel << ")\n";
    // The star marks the year chosen for the evaluation; the other years get two spaces so that
    // the columns stay aligned.
    for (const Jahresbalken& b : f.jahre)
        o << (b.gewaehltesJahr ? "* " : "  ") << b.jahr << "\t"
          << (istMengenwert(wert) ? mengeText(b.wert) : zweiStellenText(b.wert)) << "\n";
    return 0;
}
