/*
 * Turns vehicles and bookings from the database into the rows and bars of a chart and maps times
 * and rows to pixels and back. GrafikdatenLesen and GrafikAufbauen do this in one go. The
 * unfiltered all view can instead go in steps: GrafikZeilenLesen makes the rows and counts the
 * bookings, GrafikZeilenbalkenLesen fills rows on demand, and GrafikRestErgaenzen adds the rest.
 * These steps share zeileGeladen and ausstehend in the chart and need that order. Either way the
 * bars lie in one list, and each row holds indices into it sorted by start.
 */
#include "disposition/Dispositionsgrafik.h"

#include "base/Logging.h"
#include "disposition/Dispositionsdaten.h"
#include "disposition/FreieFahrzeuge.h"
#include "fb/Zeilenzugriff.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

namespace {

const QString kOhneFilterSql = QStringLiteral(
    "SELECT D.KENNZEICHEN, D.DATUM_UHRZEIT_VON, D.DATUM_UHRZEIT_BIS, D.BESITZER, S.KENNZEICHEN, "
    "S.INFO, S.MARKE, S.TYP, S.FAHRZEUG_AKTIV FROM Disposition AS D JOIN Stammdaten AS S ON "
    "D.KENNZEICHEN = S.KENNZEICHEN ORDER BY D.KENNZEICHEN");
// The bookings alone, for the unfiltered chart: the vehicles' info and flag
// come from the vehicle list read beside them, which spares the engine the
// join and the program most of the fields per booking.
const QString kNurBuchungenSql = QStringLiteral(
    "SELECT KENNZEICHEN, DATUM_UHRZEIT_VON, DATUM_UHRZEIT_BIS, BESITZER FROM Disposition");
const QString kMitFilterSql = QStringLiteral(
    "SELECT * FROM Disposition AS D JOIN Stammdaten AS S ON D.KENNZEICHEN = S.KENNZEICHEN ");

const QString kTitelAnfang = QStringLiteral("TEVANO Fuhrpark 2 - Fuhrpark-Disposition (");

bool istJa(const fb::Value& v) {
    return v.toString() == QLatin1String("J");
}

// Sets the values the statement asks for; the vehicle list may carry more.
void parameterSetzen(fb::Statement& s, const std::vector<std::pair<QString, fb::Value>>& werte) {
    const QStringList namen = s.parameterNames();
    for (const auto& [name, wert] : werte)
        if (namen.contains(name, Qt::CaseInsensitive))
            s.set(name, wert);
}

// Adds rows and bars to a chart it holds by reference, so the chart and the options must outlive
// it. zeilen_ finds the row of a plate without searching the chart's list; it knows only rows made
// through zeileAnlegen.
class Aufbau {
public:
    Aufbau(Dispositionsgrafik& g, const Grafikoptionen& o)
        : g_(g), o_(o), jetzt_(Zeitstempel(o.jetzt)) {}

    int zeileAnlegen(const QString& kennzeichen, const QString& info) {
        // The number of rows before the append is the new row's number. The plate, info and bar
        // lists are all indexed by it, so they must grow together.
        const int r = g_.zeilen();
        g_.ZeilenKennzeichen << kennzeichen;
        g_.ZeilenInfo << info;
        g_.balkenJeZeile.append(QVector<int>());
        zeilen_.insert(kennzeichen, r);
        return r;
    }
    int zeile(const QString& kennzeichen) const { return zeilen_.value(kennzeichen, -1); }

    bool aktuell(const GrafikBuchung& b) const {
        // With now at 30 June 2023 12:00, a booking that ended on 1 January 12:00 reaches exactly
        // now after 180 days and is left out; one that ended a minute later is still drawn. A
        // booking without a valid end is not recent.
        return b.bis.isValid() && jetzt_ < b.bis.addDays(kBalkenAlterTage);
    }

    void zeichnen(const GrafikBuchung& b, int zeile) {
        GanttBalken balken;
        balken.zeile = zeile;
        balken.von = b.von;
        balken.bis = b.bis;
        balken.besitzer = b.besitzer;
        balken.eigene = b.besitzer == o_.arbeitsplatzname;
        // The size before the append is the index the bar is about to get. Indices stay right
        // while the list grows, which pointers into it would not.
        g_.balkenJeZeile[zeile].append(static_cast<int>(g_.balken.size()));
        g_.balken.append(balken);
    }

private:
    Dispositionsgrafik& g_;
    const Grafikoptionen& o_;
    QDateTime jetzt_;
    QHash<QString, int> zeilen_;
};

} // namespace

QString Dispositionsgrafik::statuszeile() const {
    // Counts the bars still to come as well, so the total shown does not change while bookings
    // move from ausstehend into balken: 10 bars and 5 outstanding read 15, as do 11 and 4.
    return QStringLiteral("Fahrzeuge: ") + QString::number(zeilen()) +
           QStringLiteral("   Dispositionen: ") + QString::number(balken.size() + ausstehend);
}

Dispositionsgrafik GrafikAufbauen(const std::vector<GrafikBuchung>& buchungen,
                                  const std::vector<GrafikFahrzeug>& fahrzeuge,
                                  const Grafikoptionen& o) {
    Dispositionsgrafik g;
    g.periodeBeginn = DatumMitUhrzeit(o.ersterTag, QTime(0, 0));
    g.periodeEnde = DatumMitUhrzeit(o.letzterTag, QTime(0, 0));
    Aufbau a(g, o);
    const size_t n = buchungen.size();

    if (o.nurFreie) {
        // Taken as the free-vehicles window counts it, over the whole of the
        // selected days, so that the two never disagree.
        const FreiePeriode p = ZeitraumErmitteln(o.ersterTag, o.letzterTag, std::nullopt);
        // All bookings are looked at before the first row is made, because a vehicle that seems
        // free by one booking may be taken by a later one. Age and the active flag play no part
        // here.
        for (const GrafikBuchung& b : buchungen)
            if (BuchungBeruehrtZeitraum(b.von, b.bis, p))
                g.BelegteFahrzeuge.insert(b.kennzeichen);
        for (size_t i = 0; i < n; ++i) {
            const GrafikBuchung& b = buchungen[i];
            if (!b.aktiv || g.BelegteFahrzeuge.contains(b.kennzeichen))
                continue;
            // The row is made before the age is checked, so a free vehicle with only old bookings
            // still shows, as an empty row.
            int r = a.zeile(b.kennzeichen);
            if (r < 0)
                r = a.zeileAnlegen(b.kennzeichen, b.info);
            if (a.aktuell(b))
                a.zeichnen(b, r);
        }
        // Vehicles with bookings have been dealt with above. Without this set an occupied pool
        // vehicle, which has no row, would be added below as if it were free.
        QSet<QString> gebucht;
        for (const GrafikBuchung& b : buchungen)
            gebucht.insert(b.kennzeichen);
        for (const GrafikFahrzeug& f : fahrzeuge)
            if (f.pool && f.aktiv && !gebucht.contains(f.kennzeichen) && a.zeile(f.kennzeichen) < 0)
                a.zeileAnlegen(f.kennzeichen, f.info);
    } else {
        for (size_t i = 0; i < n; ++i) {
            const GrafikBuchung& b = buchungen[i];
            // Here a booking must be recent before it can make a row. A vehicle with only old
            // bookings therefore falls to the loop below, which takes it only if it is an active
            // pool vehicle.
            if (!b.aktiv || !a.aktuell(b))
                continue;
            int r = a.zeile(b.kennzeichen);
            if (r < 0)
                r = a.zeileAnlegen(b.kennzeichen, b.info);
            a.zeichnen(b, r);
        }
        for (const GrafikFahrzeug& f : fahrzeuge)
            if (f.pool && f.aktiv && a.zeile(f.kennzeichen) < 0)
                a.zeileAnlegen(f.kennzeichen, f.info);
    }

    // The input is ordered by plate, not necessarily by start within a plate. The sort is stable,
    // so bookings with the same start keep the order they were read in, and balkenAn depends on
    // that order for overlapping bars.
    for (QVector<int>& zeile : g.balkenJeZeile)
        std::stable_sort(zeile.begin(), zeile.end(),
                         [&](int x, int y) { return g.balken[x].von < g.balken[y].von; });
    return g;
}

std::pair<QString, std::vector<std::pair<QString, fb::Value>>>
GrafikBuchungsanweisung(const Grafikabfrage& abfrage) {
    if (!abfrage.filterAktiv)
        return {kOhneFilterSql, {}};
    // The parameters are the vehicle list's whole set and may name some this statement does not
    // use; buchungenMitFahrzeugLesen passes them through parameterSetzen, which leaves those out.
    return {kMitFilterSql + abfrage.filterBedingung + QStringLiteral("ORDER BY D.KENNZEICHEN"),
            abfrage.fahrzeugliste.parameter};
}

namespace {

// A text field decoded only when its bytes differ from the row before: a
// plate, its vehicle's info and the owner mostly repeat row after row.
class Textspalte {
public:
    Textspalte(const fb::ResultSet& rs, int spalte) : rs_(rs), spalte_(spalte) {}
    // Compares the raw bytes with those of the last decoded row and returns the kept text when
    // they match. The reference points to a member that the next call may change, so a caller that
    // needs the text longer has to copy it.
    const QString& lesen() {
        std::string_view bytes;
        if (spalte_ < 0 || !fb::textBytesAn(rs_, spalte_, &bytes)) {
            // Forgets the last bytes along with the text. For the rows A, no bytes, A the third
            // would otherwise match the first and return the text of the second.
            gueltig_ = false;
            text_ = spalte_ < 0 ? QString() : rs_.value(spalte_).toString();
            return text_;
        }
        if (!gueltig_ || bytes != letzte_) {
            letzte_.assign(bytes);
            text_ = rs_.value(spalte_).toString();
            gueltig_ = true;
        }
        return text_;
    }

private:
    const fb::ResultSet& rs_;
    int spalte_;
    bool gueltig_ = false;
    std::string letzte_;
    QString text_;
};

// Avoids building a QString for each row where the bytes can be had. Only exactly J counts as yes;
// a lower-case j is a no.
bool jaAn(const fb::ResultSet& rs, int spalte) {
    std::string_view bytes;
    if (fb::textBytesAn(rs, spalte, &bytes))
        return bytes == "J";
    return istJa(rs.value(spalte));
}

// The vehicle list statement with only the columns the chart reads: a list
// of every column of STAMMDATEN costs most of the read on a large fleet.
QString fahrzeuglisteSchmal(const QString& sql) {
    static const QString kAlle = QStringLiteral("SELECT * FROM ");
    // Only the column list at the start is exchanged, so table, conditions, parameters and order
    // stay as they were. A statement that begins differently runs unchanged.
    if (!sql.startsWith(kAlle, Qt::CaseInsensitive))
        return sql;
    return QStringLiteral("SELECT KENNZEICHEN, INFO, POOLFAHRZEUG, FAHRZEUG_AKTIV FROM ") +
           sql.mid(kAlle.size());
}

} // namespace

namespace {

void fahrzeugeLesen(fb::Connection& haupt, fb::Transaction& t, const Grafikabfrage& abfrage,
                    Dispositionsgrafikdaten& d) {
    fb::Statement s(haupt, t, fahrzeuglisteSchmal(abfrage.fahrzeugliste.sql));
    parameterSetzen(s, abfrage.fahrzeugliste.parameter);
    fb::ResultSet rs = s.query();
    // Columns are found by name because a statement that fahrzeuglisteSchmal left alone may bring
    // them in another order.
    const int kz = rs.indexOf(QStringLiteral("KENNZEICHEN"));
    Textspalte info(rs, rs.indexOf(QStringLiteral("INFO")));
    const int pool = rs.indexOf(QStringLiteral("POOLFAHRZEUG"));
    const int aktiv = rs.indexOf(QStringLiteral("FAHRZEUG_AKTIV"));
    while (rs.next())
        d.fahrzeuge.push_back(
            {rs.value(kz).toString(), info.lesen(), jaAn(rs, pool), jaAn(rs, aktiv)});
}

// The joined statement: each booking with its vehicle's info and flag.
void buchungenMitFahrzeugLesen(fb::Connection& haupt, fb::Transaction& t,
                               const Grafikabfrage& abfrage, Dispositionsgrafikdaten& d) {
    const auto [sql, parameter] = GrafikBuchungsanweisung(abfrage);
    fb::Statement s(haupt, t, sql);
    parameterSetzen(s, parameter);
    fb::ResultSet rs = s.query();
    const int von = rs.indexOf(QStringLiteral("DATUM_UHRZEIT_VON"));
    const int bis = rs.indexOf(QStringLiteral("DATUM_UHRZEIT_BIS"));
    const int aktiv = rs.indexOf(QStringLiteral("FAHRZEUG_AKTIV"));
    // The statement yields KENNZEICHEN twice, from the booking and from the vehicle. The join
    // condition makes them equal, so either position serves.
    Textspalte kz(rs, rs.indexOf(QStringLiteral("KENNZEICHEN")));
    Textspalte besitzer(rs, rs.indexOf(QStringLiteral("BESITZER")));
    Textspalte info(rs, rs.indexOf(QStringLiteral("INFO")));
    while (rs.next()) {
        GrafikBuchung b;
        b.kennzeichen = kz.lesen();
        b.von = Zeitstempel(rs.value(von).toDateTime());
        b.bis = Zeitstempel(rs.value(bis).toDateTime());
        b.besitzer = besitzer.lesen();
        b.info = info.lesen();
        b.aktiv = jaAn(rs, aktiv);
        d.buchungen.push_back(std::move(b));
    }
}

// The bookings alone, their vehicles looked up in the vehicle list as the
// join would find them, in the order of the joined statement: by plate, a
// plate's bookings by start. With the list in the engine's order of plates
// the bookings are read as stored, which spares the engine walking its
// index, and put into the list's order here; otherwise the engine orders
// them. False when a booked vehicle exists but is not in the list (the list
// does not hold every vehicle): then the joined statement has to tell.
bool buchungenZurListeLesen(fb::Connection& haupt, fb::Transaction& t, const Grafikabfrage& abfrage,
                            Dispositionsgrafikdaten& d) {
    // The list counts as ordered by plate only when its statement is the default one, apart from
    // blanks at the ends. Any other statement, even one that sorts the same way, takes the path
    // where the engine orders the bookings.
    const bool listeNachKennzeichen =
        abfrage.fahrzeugliste.sql.trimmed() == FahrzeuglistenAbfrage{}.sql;
    QHash<QString, int> fahrzeuge;
    fahrzeuge.reserve(static_cast<qsizetype>(d.fahrzeuge.size()));
    for (size_t i = 0; i < d.fahrzeuge.size(); ++i)
        fahrzeuge.insert(d.fahrzeuge[i].kennzeichen, static_cast<int>(i));
    // Bookings by the list index of their vehicle.
    std::vector<std::vector<GrafikBuchung>> jeFahrzeug(d.fahrzeuge.size());
    std::vector<int> reihenfolge; // list indices in the order met (engine order)
    fb::Statement s(haupt, t,
                    kNurBuchungenSql + (listeNachKennzeichen ? QString()
                                                             : QStringLiteral(" ORDER BY "
                                                                              "KENNZEICHEN")));
    fb::ResultSet rs = s.query();
    Textspalte kz(rs, 0);
    Textspalte besitzer(rs, 3);
    int fahrzeug = -1;
    QString letztes;
    QSet<QString> ohneFahrzeug; // plates whose bookings the join leaves out
    while (rs.next()) {
        GrafikBuchung b;
        b.kennzeichen = kz.lesen();
        // A run of bookings with the same plate needs one lookup: fahrzeug and letztes still hold
        // the vehicle of the row before. After an unknown plate fahrzeug is -1, so the next row is
        // looked up in any case.
        if (fahrzeug < 0 || b.kennzeichen != letztes) {
            letztes = b.kennzeichen;
            fahrzeug = fahrzeuge.value(b.kennzeichen, -1);
            if (fahrzeug < 0) {
                // The database is asked once per unknown plate; its further bookings are skipped
                // from the set.
                if (ohneFahrzeug.contains(b.kennzeichen))
                    continue;
                // A booking without its vehicle is left out by the join;
                // one whose vehicle exists outside the list is not.
                fb::Statement q(haupt, t,
                                QStringLiteral("SELECT COUNT(*) FROM STAMMDATEN WHERE "
                                               "KENNZEICHEN = :K"));
                q.set(QStringLiteral("K"), b.kennzeichen);
                fb::ResultSet r = q.query();
                // The bookings gathered so far are only in jeFahrzeug, so d.buchungen is still
                // untouched when the caller turns to the joined statement.
                if (r.next() && r.value(0).toInt() > 0)
                    return false;
                ohneFahrzeug.insert(b.kennzeichen);
                continue;
            }
        }
        const GrafikFahrzeug& f = d.fahrzeuge[static_cast<size_t>(fahrzeug)];
        b.von = Zeitstempel(rs.value(1).toDateTime());
        b.bis = Zeitstempel(rs.value(2).toDateTime());
        b.besitzer = besitzer.lesen();
        b.info = f.info;
        b.aktiv = f.aktiv;
        auto& liste = jeFahrzeug[static_cast<size_t>(fahrzeug)];
        // Each vehicle is noted once, at its first booking. With ORDER BY in the statement that
        // gives the engine's order of plates.
        if (liste.empty())
            reihenfolge.push_back(fahrzeug);
        liste.push_back(std::move(b));
    }
    if (listeNachKennzeichen) {
        // Bookings read as stored meet the vehicles in no useful order. If vehicles 2, 0, 2 are
        // met, the order noted is 2, 0; going through the list again makes it 0, 2.
        reihenfolge.clear();
        for (size_t i = 0; i < jeFahrzeug.size(); ++i)
            if (!jeFahrzeug[i].empty())
                reihenfolge.push_back(static_cast<int>(i));
    }
    size_t anzahl = 0;
    for (const auto& l : jeFahrzeug)
        anzahl += l.size();
    d.buchungen.reserve(anzahl);
    for (int i : reihenfolge) {
        auto& l = jeFahrzeug[static_cast<size_t>(i)];
        // With ORDER BY a plate's bookings stay as the engine delivered them; GrafikAufbauen sorts
        // each row by start in any case.
        if (listeNachKennzeichen)
            std::stable_sort(
                l.begin(), l.end(),
                [](const GrafikBuchung& x, const GrafikBuchung& y) { return x.von < y.von; });
        d.buchungen.insert(d.buchungen.end(), std::make_move_iterator(l.begin()),
                           std::make_move_iterator(l.end()));
    }
    return true;
}

} // namespace

Dispositionsgrafikdaten GrafikdatenLesen(fb::Connection& haupt, const Grafikabfrage& abfrage) {
    Dispositionsgrafikdaten d;
    fb::Transaction t(haupt, {.readOnly = true});
    // The vehicles have to be read first: buchungenZurListeLesen looks up each booking's vehicle
    // in d.fahrzeuge.
    fahrzeugeLesen(haupt, t, abfrage, d);
    // A filter condition refers to the vehicle columns of the join, so the quick read is not even
    // tried with one. Without a filter the join runs only when the quick read met a vehicle
    // outside the list.
    if (abfrage.filterAktiv || !buchungenZurListeLesen(haupt, t, abfrage, d)) {
        d.buchungen.clear();
        buchungenMitFahrzeugLesen(haupt, t, abfrage, d);
    }
    t.commit();
    return d;
}

namespace {

// The oldest end of a booking still drawn: it ends after this.
QDateTime aeltesteGezeichnet(const Grafikoptionen& o) {
    // The limit of Aufbau::aktuell solved for the end: now < end + 180 days is the same as end >
    // now - 180 days. The statements compare with > as well, so a booking exactly on the limit is
    // left out both ways.
    return Zeitstempel(o.jetzt).addDays(-kBalkenAlterTage);
}

// Fills a bar just as Aufbau::zeichnen does. A change to one belongs in the other, or a chart read
// in steps would differ from one built at once.
GanttBalken balkenVon(const GrafikBuchung& b, int zeile, const Grafikoptionen& o) {
    GanttBalken balken;
    balken.zeile = zeile;
    balken.von = b.von;
    balken.bis = b.bis;
    balken.besitzer = b.besitzer;
    balken.eigene = b.besitzer == o.arbeitsplatzname;
    return balken;
}

const QString kNeuGenug = QStringLiteral(" WHERE DATUM_UHRZEIT_BIS > :ALT");

// Reads recent bookings without their vehicles: info stays empty and aktiv false, so the result
// suits GrafikErgaenzen but not GrafikAufbauen, which would skip them all as inactive. bedingung
// must be empty or begin with AND, as kNeuGenug has already opened the WHERE part.
std::vector<GrafikBuchung> buchungenLesen(fb::Connection& haupt, fb::Transaction& t,
                                          const QString& bedingung,
                                          const std::vector<std::pair<QString, fb::Value>>& werte,
                                          const Grafikoptionen& o) {
    fb::Statement s(haupt, t, kNurBuchungenSql + kNeuGenug + bedingung);
    s.set(QStringLiteral("ALT"), aeltesteGezeichnet(o));
    for (const auto& [name, wert] : werte)
        s.set(name, wert);
    fb::ResultSet rs = s.query();
    Textspalte kz(rs, 0);
    Textspalte besitzer(rs, 3);
    std::vector<GrafikBuchung> buchungen;
    while (rs.next()) {
        GrafikBuchung b;
        b.kennzeichen = kz.lesen();
        b.von = Zeitstempel(rs.value(1).toDateTime());
        b.bis = Zeitstempel(rs.value(2).toDateTime());
        b.besitzer = besitzer.lesen();
        buchungen.push_back(std::move(b));
    }
    return buchungen;
}

// Built once per call, so that placing many bookings does not search the plate list for each of
// them as zeileVon would.
QHash<QString, int> zeilenVon(const Dispositionsgrafik& g) {
    QHash<QString, int> zeilen;
    zeilen.reserve(g.zeilen());
    for (int i = 0; i < g.zeilen(); ++i)
        zeilen.insert(g.ZeilenKennzeichen[i], i);
    return zeilen;
}

} // namespace

std::optional<Dispositionsgrafik> GrafikZeilenLesen(fb::Connection& haupt, fb::Transaction& t,
                                                    const Grafikabfrage& abfrage,
                                                    const Grafikoptionen& o) {
    // The steps below see recent bookings only. The free view also needs the older ones, since
    // they give a free vehicle its row, and a filter needs the join.
    if (abfrage.filterAktiv || o.nurFreie)
        return std::nullopt;
    Dispositionsgrafikdaten d;
    fahrzeugeLesen(haupt, t, abfrage, d);
    QHash<QString, int> liste;
    liste.reserve(static_cast<qsizetype>(d.fahrzeuge.size()));
    for (size_t i = 0; i < d.fahrzeuge.size(); ++i)
        liste.insert(d.fahrzeuge[i].kennzeichen, static_cast<int>(i));

    Dispositionsgrafik g;
    g.periodeBeginn = DatumMitUhrzeit(o.ersterTag, QTime(0, 0));
    g.periodeEnde = DatumMitUhrzeit(o.letzterTag, QTime(0, 0));
    {
        // In the engine's order of plates, as the joined statement orders.
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT KENNZEICHEN, COUNT(*) FROM Disposition") +
                            kNeuGenug +
                            QStringLiteral(" GROUP BY KENNZEICHEN ORDER BY KENNZEICHEN"));
        s.set(QStringLiteral("ALT"), aeltesteGezeichnet(o));
        fb::ResultSet rs = s.query();
        while (rs.next()) {
            const QString kz = rs.value(0).toString();
            const int i = liste.value(kz, -1);
            if (i < 0) {
                // A booking without its vehicle is left out by the join; one
                // whose vehicle exists outside the list is not.
                fb::Statement q(haupt, t,
                                QStringLiteral("SELECT COUNT(*) FROM STAMMDATEN WHERE "
                                               "KENNZEICHEN = :K"));
                q.set(QStringLiteral("K"), kz);
                fb::ResultSet r = q.query();
                if (r.next() && r.value(0).toInt() > 0)
                    return std::nullopt;
                continue;
            }
            const GrafikFahrzeug& f = d.fahrzeuge[static_cast<size_t>(i)];
            // An inactive vehicle gets no row and its bookings are not counted. GrafikErgaenzen
            // likewise passes them over without lowering ausstehend, so the two stay in step.
            if (!f.aktiv)
                continue;
            g.ZeilenKennzeichen << f.kennzeichen;
            g.ZeilenInfo << f.info;
            g.balkenJeZeile.append(QVector<int>());
            // The count uses the same age limit as the later reads. Every step must therefore be
            // given the same o.jetzt; a later one would bring fewer bookings than were counted
            // here and ausstehend would not reach zero.
            g.ausstehend += rs.value(1).toInt();
        }
    }
    // Sized before the pool vehicles are added, so exactly the rows with bookings start as not
    // loaded. Three such rows and two pool vehicles give false, false, false, true, true.
    g.zeileGeladen = QVector<bool>(g.zeilen(), false);
    QHash<QString, int> zeilen = zeilenVon(g);
    for (const GrafikFahrzeug& f : d.fahrzeuge)
        if (f.pool && f.aktiv && !zeilen.contains(f.kennzeichen)) {
            // No recent booking, so nothing to wait for.
            zeilen.insert(f.kennzeichen, g.zeilen());
            g.ZeilenKennzeichen << f.kennzeichen;
            g.ZeilenInfo << f.info;
            g.balkenJeZeile.append(QVector<int>());
            g.zeileGeladen.append(true);
        }
    return g;
}

void GrafikZeilenbalkenLesen(fb::Connection& haupt, fb::Transaction& t, Dispositionsgrafik& g,
                             int erste, int letzte, const Grafikoptionen& o) {
    erste = std::max(erste, 0);
    // Once the chart is complete zeileGeladen is empty, which makes letzte -1 and ends the call
    // without a read.
    letzte = std::min(letzte, static_cast<int>(g.zeileGeladen.size()) - 1);
    // Cuts loaded rows off both ends: of rows 0 to 9 with 0 to 4 loaded, only 5 to 9 are read.
    // This also removes the pool rows at the end, which are loaded from the start and need not
    // follow plate order, so both limits of the range are plates of booked rows.
    while (erste <= letzte && g.zeileGeladen[erste])
        ++erste;
    while (letzte >= erste && g.zeileGeladen[letzte])
        --letzte;
    if (erste > letzte)
        return;
    // Rows with bookings are in plate order, so their bookings lie in one
    // range of plates; plates in between without a row are skipped.
    const std::vector<GrafikBuchung> buchungen =
        buchungenLesen(haupt, t, QStringLiteral(" AND KENNZEICHEN >= :A AND KENNZEICHEN <= :B"),
                       {{QStringLiteral("A"), g.ZeilenKennzeichen[erste]},
                        {QStringLiteral("B"), g.ZeilenKennzeichen[letzte]}},
                       o);
    std::vector<GrafikBuchung> neue;
    const QHash<QString, int> zeilen = zeilenVon(g);
    for (const GrafikBuchung& b : buchungen) {
        // A plate in the range that has no row, such as an inactive vehicle's, gives -1 and fails
        // the check against erste, which is at least 0.
        const int r = zeilen.value(b.kennzeichen, -1);
        if (r >= erste && r <= letzte)
            neue.push_back(b);
    }
    // The bars go in before the flags are set, because GrafikErgaenzen skips rows already marked
    // as loaded. It also skips the bookings of loaded rows that lie in the middle of the range.
    GrafikErgaenzen(g, neue, o);
    for (int r = erste; r <= letzte; ++r)
        g.zeileGeladen[r] = true;
}

std::vector<GrafikBuchung> GrafikRestLesen(fb::Connection& haupt, fb::Transaction& t,
                                           const Grafikoptionen& o) {
    // Brings the bookings of rows already filled once more; GrafikErgaenzen sorts those out by
    // zeileGeladen.
    return buchungenLesen(haupt, t, QString(), {}, o);
}

void GrafikErgaenzen(Dispositionsgrafik& g, const std::vector<GrafikBuchung>& rest,
                     const Grafikoptionen& o) {
    const QHash<QString, int> zeilen = zeilenVon(g);
    QSet<int> geaendert;
    for (const GrafikBuchung& b : rest) {
        const int r = zeilen.value(b.kennzeichen, -1);
        // A row past the end of zeileGeladen counts as still open here, though zeileVollstaendig
        // calls it complete. The function is therefore for charts still being filled; with the
        // flags cleared it would add the same bookings a second time.
        if (r < 0 || (r < g.zeileGeladen.size() && g.zeileGeladen[r]))
            continue; // an inactive vehicle's (not counted), or there already
        g.balkenJeZeile[r].append(static_cast<int>(g.balken.size()));
        g.balken.append(balkenVon(b, r, o));
        geaendert.insert(r);
        --g.ausstehend;
    }
    // Sorts only the rows that gained a bar. The indices are sorted, not the bars, so the entries
    // of other rows keep pointing to the right ones.
    for (int r : geaendert) {
        QVector<int>& zeile = g.balkenJeZeile[r];
        std::stable_sort(zeile.begin(), zeile.end(),
                         [&](int x, int y) { return g.balken[x].von < g.balken[y].von; });
    }
}

void GrafikRestErgaenzen(Dispositionsgrafik& g, const std::vector<GrafikBuchung>& rest,
                         const Grafikoptionen& o) {
    GrafikErgaenzen(g, rest, o);
    // An empty list makes zeileVollstaendig true for each row. It may be cleared only after the
    // bars are added, since the flags keep filled rows from getting theirs twice.
    g.zeileGeladen.clear();
}

QString GrafikFenstertitel(bool filterAktiv, bool nurFreie) {
    QString t = kTitelAnfang + (nurFreie ? QStringLiteral("Freie Poolfahrzeuge für diesen "
                                                          "Zeitraum sichtbar")
                                         : QStringLiteral("Alle Poolfahrzeuge sichtbar"));
    // The bracket opened in kTitelAnfang is closed at the very end, so the filter note stands
    // inside it.
    if (filterAktiv)
        t += QStringLiteral(" - Fahrzeug-Filter aktiv");
    return t + QStringLiteral(")");
}

QString GrafikInfozeile(bool filterAktiv, bool nurFreie) {
    // The all view has no info line, even with a filter active; only the window caption tells of
    // the filter then.
    if (!nurFreie)
        return {};
    return filterAktiv ? QStringLiteral("- Freie Poolfahrzeuge für diesen Zeitraum sichtbar - "
                                        "Fahrzeug-Filter aktiv -")
                       : QStringLiteral("- Freie Poolfahrzeuge für diesen Zeitraum sichtbar -");
}

int AnzahlSichtbareFahrzeugeLesen(fb::Connection& privat) {
    try {
        bool ok = false;
        const int n = fb::queryValue(privat, QStringLiteral("SELECT ANZAHL_SICHTBARER_FAHRZEUGE "
                                                            "FROM SYSTEMPRV"))
                          .toInt(&ok);
        // A stored 80 becomes 50 and a 1 becomes 2. A value that is not a number falls through to
        // the default, as does a database error, which is logged and not passed on, so the chart
        // can still open.
        if (ok)
            return std::clamp(n, kSichtbareFahrzeugeMin, kSichtbareFahrzeugeMax);
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "reading the visible rows:" << e.text();
    }
    return kSichtbareFahrzeugeStandard;
}

bool AnzahlSichtbareFahrzeugeSpeichern(fb::Connection& privat, int anzahl) {
    try {
        // The statement has no WHERE part and sets the number in each row of the table. Clipping
        // before storing means that a later read returns the same number.
        privat.execute(QStringLiteral("UPDATE SYSTEMPRV SET ANZAHL_SICHTBARER_FAHRZEUGE = :P1"),
                       {{QStringLiteral("P1"),
                         std::clamp(anzahl, kSichtbareFahrzeugeMin, kSichtbareFahrzeugeMax)}});
        return true;
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "storing the visible rows:" << e.text();
        return false;
    }
}

// ---------------------------------------------------------------- geometry

double Ganttansicht::x(const QDateTime& t) const {
    // For an axis of two days on an area from pixel 100, 400 wide, a time one and a half days in
    // lies at 100 + 0.75 * 400 = 400. Times outside the axis give pixels outside the area, which
    // balkenRechteck clips. An empty or reversed axis gives the left edge instead of a division by
    // zero.
    const double spanne = static_cast<double>(von.msecsTo(bis));
    if (spanne <= 0)
        return flaeche.left();
    return flaeche.left() + static_cast<double>(von.msecsTo(t)) / spanne * flaeche.width();
}

QDateTime Ganttansicht::zeitAn(double px) const {
    const double spanne = static_cast<double>(von.msecsTo(bis));
    if (flaeche.width() <= 0)
        return von;
    // The inverse of x(): pixel 400 on an area from 100, 400 wide, is 0.75 of the axis, one and a
    // half days into two. The cast drops fractions of a millisecond.
    return von.addMSecs(static_cast<qint64>((px - flaeche.left()) / flaeche.width() * spanne));
}

double Ganttansicht::zeilenhoehe() const {
    // 20 rows on 400 pixels make bands of 20. With no rows set, one band fills the area, which
    // avoids dividing by zero.
    return zeilen > 0 ? flaeche.height() / zeilen : flaeche.height();
}

double Ganttansicht::y(double zeilenwert) const {
    // Row values may be fractions, so scrolling need not stop at whole rows. With ersteZeile 2.5
    // and bands of 20 pixels, row 4 begins 30 pixels below the top.
    return flaeche.top() + (zeilenwert - ersteZeile) * zeilenhoehe();
}

double Ganttansicht::zeilenwertAn(double py) const {
    const double h = zeilenhoehe();
    return ersteZeile + (h > 0 ? (py - flaeche.top()) / h : 0);
}

int Ganttansicht::zeileAn(double py, int anzahlZeilen) const {
    if (py < flaeche.top() || py > flaeche.bottom())
        return -1;
    const double v = zeilenwertAn(py);
    // Needed when the view begins above row 0: a value of -1.5 would round down to -2, while
    // callers are promised -1 for no row.
    if (v < 0)
        return -1;
    const int r = static_cast<int>(std::floor(v));
    return r < anzahlZeilen ? r : -1;
}

std::pair<int, int> Ganttansicht::sichtbareZeilen(int anzahlZeilen) const {
    // Partly visible rows count on both sides. From 2.5 with 20 rows the view ends at 22.5, giving
    // rows 2 to 22; from 2 it gives 2 to 21. An empty chart viewed from its top gives 0 and -1, so
    // a loop over the pair does nothing.
    const int erste = std::max(0, static_cast<int>(std::floor(ersteZeile)));
    const int letzte =
        std::min(anzahlZeilen - 1, static_cast<int>(std::ceil(ersteZeile + zeilen)) - 1);
    return {erste, letzte};
}

std::optional<QRectF> Ganttansicht::balkenRechteck(const GanttBalken& b) const {
    // A bar that only touches the edge of the axis passes: a booking that ends exactly at von
    // shows as a strip of the minimum width at the left edge.
    if (!b.von.isValid() || !b.bis.isValid() || b.bis < von || b.von > bis)
        return std::nullopt;
    // Centres the bar in its band: 0.15 of the band stays free above and below, so a band of 20
    // pixels has a bar of 14 with gaps of 3.
    const double oben = y(b.zeile + (1.0 - kBalkenhoehe) / 2);
    const double unten = oben + kBalkenhoehe * zeilenhoehe();
    if (unten <= flaeche.top() || oben >= flaeche.bottom())
        return std::nullopt;
    double links = std::max(x(b.von), flaeche.left());
    double rechts = std::min(x(b.bis), flaeche.right());
    // On an area starting at 100, a bar from 100 to 100.4 would be widened to 98.7 to 101.7. That
    // sticks out on the left, so it is moved to 100 to 103 and keeps its width.
    if (rechts - links < kMindestbreite) {
        const double mitte = (links + rechts) / 2;
        links = mitte - kMindestbreite / 2;
        rechts = mitte + kMindestbreite / 2;
        if (links < flaeche.left()) {
            links = flaeche.left();
            rechts = links + kMindestbreite;
        } else if (rechts > flaeche.right()) {
            rechts = flaeche.right();
            links = rechts - kMindestbreite;
        }
    }
    return QRectF(QPointF(links, std::max(oben, flaeche.top())),
                  QPointF(rechts, std::min(unten, flaeche.bottom())));
}

int Ganttansicht::balkenAn(const Dispositionsgrafik& g, const QPointF& p) const {
    const int r = zeileAn(p.y(), g.zeilen());
    if (r < 0)
        return -1;
    const QVector<int>& zeile = g.balkenJeZeile[r];
    // Goes from the latest start back, so the first hit is the bar that comes last in the row's
    // order. Testing the rectangle of balkenRechteck makes a widened short bar respond over its
    // whole width. A row whose bars are not read yet gives no hit.
    for (auto it = zeile.crbegin(); it != zeile.crend(); ++it) {
        const auto rechteck = balkenRechteck(g.balken[*it]);
        if (rechteck && rechteck->contains(p))
            return *it;
    }
    return -1;
}

QString GrafikFehlermeldung() {
    return QStringLiteral("Fehler bei der Initialisierung der Grafik - zu viele "
                          "Fahrzeug-Dispositionen.\nBitte schliessen Sie diese Grafik wieder, da "
                          "nicht alle Dispositionen dargestellt werden konnten.");
}

QString GrafikZugriffsmeldung() {
    return QStringLiteral("Die Zugriffsmöglichkeiten auf die Datenbank sind zur Zeit erschöpft - "
                          "Grafik kann nicht angezeigt werden");
}

void DispoBemerkungenLesen(fb::Connection& haupt, TDispositionsdaten& d) {
    // Cleared before the read, so that notes of a booking shown earlier cannot remain when no row
    // is found or the read fails. Plate, dates and times are kept because they are the search key.
    d.Bemerkung1.clear();
    d.Bemerkung2.clear();
    d.Bemerkung3.clear();
    d.Bemerkung4.clear();
    d.Bemerkung5.clear();
    d.Fahrer.clear();
    try {
        fb::Transaction t(haupt, {.readOnly = true});
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT * FROM Disposition WHERE ((KENNZEICHEN = :P1) and "
                                       "(DATUM_VON = :P2) and (UHRZEIT_VON = :P3) and (DATUM_BIS "
                                       "= :P4) and (UHRZEIT_BIS = :P5))"));
        // All five values must equal the stored ones exactly. A start of 09:00:30 in d does not
        // find a booking stored as 09:00.
        s.set(QStringLiteral("P1"), d.Kennzeichen);
        s.set(QStringLiteral("P2"), d.DatumVon);
        s.set(QStringLiteral("P3"), d.UhrzeitVon);
        s.set(QStringLiteral("P4"), d.DatumBis);
        s.set(QStringLiteral("P5"), d.UhrzeitBis);
        fb::ResultSet rs = s.query();
        if (rs.next()) {
            d.Bemerkung1 = rs.value(QStringLiteral("BEMERKUNG1")).toString();
            d.Bemerkung2 = rs.value(QStringLiteral("BEMERKUNG2")).toString();
            d.Bemerkung3 = rs.value(QStringLiteral("BEMERKUNG3")).toString();
            d.Bemerkung4 = rs.value(QStringLiteral("BEMERKUNG4")).toString();
            d.Bemerkung5 = rs.value(QStringLiteral("BEMERKUNG5")).toString();
            d.Fahrer = rs.value(QStringLiteral("FAHRER")).toString();
        }
    } catch (const fb::Error& e) {
        // The error ends here. The caller sees empty fields, just as for a booking that was not
        // found, and only the log tells the two apart.
        qCWarning(lcDisposition) << "reading a booking's notes:" << e.text();
    }
}
