/*
 * Works out each vehicle's daily distance from the VARKOSTEN odometer readings and, from that, the
 * day a given reading will probably be reached. The readers collect raw readings by plate,
 * KilometerverlaufBerechnen reduces them to two end points, and every forecast rests on those two
 * alone. Flottenablesungen splits the fleet's readings by date: its constructors load the recent
 * span, nachladen adds older rows for plates that entschieden still reports open, and verlauf
 * computes from whatever is loaded by then. FahrzeugprognosenLesen instead reads all dates at once
 * and joins them with the active slots of STAMMDATEN.
 */
#include "duedates/Kilometerprognose.h"

#include "base/Format.h"
#include "duedates/Terminverwaltung.h"
#include "fb/Zeilenzugriff.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>

// 1000 km in 30 days give 33.3. In a result of KilometerverlaufBerechnen the span is at least 14
// days, so the division never meets zero.
std::optional<double> Kilometerverlauf::kmProTag() const {
    if (!prognoseMoeglich())
        return std::nullopt;
    const qint64 tage = frueheste->datum.daysTo(letzte->datum);
    const qint64 km = qint64(letzte->km) - frueheste->km;
    // One decimal, as it is shown.
    return std::round(double(km) * 10.0 / double(tage)) / 10.0;
}

std::optional<QDate> Kilometerverlauf::prognose(qint64 km) const {
    if (!prognoseMoeglich())
        return std::nullopt;
    const qint64 rest = km - letzte->km;
    // Past this point rest is positive, which the rounding up below relies on.
    if (rest <= 0)
        return letzte->datum;
    const qint64 strecke = qint64(letzte->km) - frueheste->km;
    // A vehicle that has not moved would otherwise lead to a division by zero below.
    if (strecke <= 0)
        return std::nullopt;
    // rest / (strecke / tage), rounded up, in whole numbers: no day is lost
    // to a rounded pace.
    const qint64 tage = frueheste->datum.daysTo(letzte->datum);
    const qint64 zaehler = rest * tage;
    // With 1000 km in 30 days, 500 km left give 15999 / 1000 = 15 days, and 501 km give 16029 /
    // 1000 = 16.
    const qint64 bis = (zaehler + strecke - 1) / strecke;
    // 3,000,000 days are more than 8,200 years, so for present-day readings this only cuts off
    // what the year check would reject anyway, before addDays sees a huge number.
    if (bis > 3'000'000)
        return std::nullopt;
    const QDate d = letzte->datum.addDays(bis);
    if (!d.isValid() || d.year() > 9999)
        return std::nullopt;
    return d;
}

// Takes two passes because the look-back window hangs on the latest reading, which is known only
// after all readings were seen.
Kilometerverlauf KilometerverlaufBerechnen(const std::vector<Kilometerablesung>& ablesungen) {
    Kilometerverlauf v;
    for (const Kilometerablesung& a : ablesungen) {
        if (!a.datum.isValid() || a.km <= 0)
            continue;
        if (!v.letzte || a.datum > v.letzte->datum ||
            (a.datum == v.letzte->datum && a.km > v.letzte->km))
            v.letzte = a;
    }
    if (!v.letzte)
        return v;
    // Counted from the latest reading, not from today: a vehicle that has not been read for a long
    // time keeps its last known pace.
    const QDate ab = v.letzte->datum.addDays(-kmprognose::kRueckblickTage);
    std::optional<Kilometerablesung> frueheste;
    for (const Kilometerablesung& a : ablesungen) {
        if (!a.datum.isValid() || a.km <= 0 || a.datum < ab || a.datum > v.letzte->datum)
            continue;
        // The latest reading itself passes the filter too. With a single reading both ends are the
        // same, the span is 0 days and the check below refuses the forecast.
        if (!frueheste || a.datum < frueheste->datum ||
            (a.datum == frueheste->datum && a.km < frueheste->km))
            frueheste = a;
    }
    // Too short a span says nothing about the pace, and a reading that fell
    // since is a slip in the data, not a pace.
    if (frueheste && frueheste->datum.daysTo(v.letzte->datum) >= kmprognose::kMindestabstandTage &&
        frueheste->km <= v.letzte->km)
        v.frueheste = frueheste;
    // letzte stays set even when frueheste is missing, so callers must ask prognoseMoeglich rather
    // than test letzte.
    return v;
}

QHash<QString, Kilometerverlauf>
KilometerverlaeufeLesen(fb::Connection& haupt, fb::Transaction& t,
                        const std::optional<QString>& kennzeichen) {
    // In the table's order: the summary needs no order, and an ordered read
    // costs a sort of every reading of the fleet.
    QString sql = QStringLiteral("SELECT KENNZEICHEN, DATUM, KMSTAND FROM VARKOSTEN WHERE "
                                 "KMSTAND > 0 AND DATUM IS NOT NULL");
    if (kennzeichen)
        sql += QStringLiteral(" AND KENNZEICHEN = :P1");
    fb::Statement s(haupt, t, sql);
    if (kennzeichen)
        s.set(QStringLiteral("P1"), *kennzeichen);
    fb::ResultSet rs = s.query();
    QHash<QString, std::vector<Kilometerablesung>> nachFahrzeug;
    // Rows of one vehicle mostly follow each other: the plate's text is
    // decoded again only when its bytes change.
    std::string vorher;
    std::vector<Kilometerablesung>* ziel = nullptr;
    while (rs.next()) {
        std::string_view bytes;
        if (!fb::textBytesAn(rs, 0, &bytes))
            continue;
        // ziel points into the hash, whose entries can move on an insert. This is the only insert,
        // and it renews ziel in the same step. The test for a null ziel covers the first row,
        // whose bytes could equal the empty vorher.
        if (!ziel || bytes != vorher) {
            vorher.assign(bytes);
            ziel = &nachFahrzeug[termine::OhneEndleer(rs.value(0).toString()).toString()];
        }
        const qint64 km = fb::int64An(rs, 2);
        // Kilometerablesung holds an int, so a larger value must be dropped before the cast below.
        if (km <= 0 || km > std::numeric_limits<int>::max())
            continue;
        ziel->push_back({fb::datumAn(rs, 1), static_cast<int>(km)});
    }
    QHash<QString, Kilometerverlauf> out;
    out.reserve(nachFahrzeug.size());
    for (auto it = nachFahrzeug.cbegin(); it != nachFahrzeug.cend(); ++it)
        out.insert(it.key(), KilometerverlaufBerechnen(it.value()));
    return out;
}

namespace {

// The readings of a statement whose columns are plate, date, reading, added
// to their plates.
void ablesungenAnhaengen(fb::ResultSet& rs,
                         QHash<QString, std::vector<Kilometerablesung>>& nachFahrzeug,
                         const QHash<QString, bool>* nur = nullptr) {
    // Rows of one vehicle mostly follow each other: the plate's text is
    // decoded again only when its bytes change.
    std::string vorher;
    bool erste = true;
    std::vector<Kilometerablesung>* ziel = nullptr; // nullptr: a plate not asked for
    while (rs.next()) {
        std::string_view bytes;
        if (!fb::textBytesAn(rs, 0, &bytes))
            continue;
        // A flag of its own marks the first row, because here a null ziel also stands for an
        // unwanted plate. Testing ziel instead would decode the plate again for each of its rows.
        if (erste || bytes != vorher) {
            erste = false;
            vorher.assign(bytes);
            const QString kennzeichen = termine::OhneEndleer(rs.value(0).toString()).toString();
            // An unwanted plate gets no entry in the hash at all; its rows are skipped until the
            // plate changes.
            ziel = !nur || nur->contains(kennzeichen) ? &nachFahrzeug[kennzeichen] : nullptr;
        }
        if (!ziel)
            continue;
        const qint64 km = fb::int64An(rs, 2);
        if (km <= 0 || km > std::numeric_limits<int>::max())
            continue;
        ziel->push_back({fb::datumAn(rs, 1), static_cast<int>(km)});
    }
}

} // namespace

// Only references are kept, and nachladen reads through them again, so the caller's connection and
// transaction must outlive this object.
Flottenablesungen::Flottenablesungen(fb::Connection& haupt, fb::Transaction& t, const QDate& heute)
    : haupt_(haupt), t_(t) {
    lesen(heute);
}

// The members are initialised in the order of their declaration, so the two owning pointers must
// stay declared ahead of the references bound to their objects. On destruction the transaction
// then also goes before its connection. The snapshot lets nachladen see the same state as the
// first read on this connection.
Flottenablesungen::Flottenablesungen(const fb::ConnectionParams& params, const QDate& heute)
    : eigeneVerbindung_(std::make_unique<fb::Connection>(fb::Connection::attach(params))),
      eigeneTransaktion_(std::make_unique<fb::Transaction>(
          *eigeneVerbindung_, fb::TransactionOptions{.readOnly = true, .snapshot = true})),
      haupt_(*eigeneVerbindung_), t_(*eigeneTransaktion_) {
    lesen(heute);
}

Flottenablesungen::~Flottenablesungen() = default;

// For 15.03.2027 the limit is 407 days back, 01.02.2026. A vehicle last read on or after
// 01.02.2027 then has its whole look-back year loaded.
void Flottenablesungen::lesen(const QDate& heute) {
    // Six weeks beyond the year: a vehicle read within them is settled.
    grenze_ = heute.addDays(-kmprognose::kRueckblickTage - 42);
    // bis is exclusive and von inclusive, so two spans that meet at one day share no row. The
    // lambda captures nothing; both threads can call it as long as each brings its own connection,
    // transaction and target.
    auto bereichLesen = [](fb::Connection& c, fb::Transaction& t, const QDate& von,
                           const std::optional<QDate>& bis,
                           QHash<QString, std::vector<Kilometerablesung>>& ziel) {
        QString sql = QStringLiteral("SELECT KENNZEICHEN, DATUM, KMSTAND FROM VARKOSTEN WHERE "
                                     "DATUM >= :P1 AND KMSTAND > 0");
        if (bis)
            sql += QStringLiteral(" AND DATUM < :P2");
        fb::Statement s(c, t, sql);
        s.set(QStringLiteral("P1"), von);
        if (bis)
            s.set(QStringLiteral("P2"), *bis);
        fb::ResultSet rs = s.query();
        ablesungenAnhaengen(rs, ziel);
    };
    // A second connection would read outside the caller's transaction, so here the whole span
    // comes from t.
    if (!eigeneVerbindung_) {
        bereichLesen(haupt_, t_, grenze_, std::nullopt, ablesungen_);
        return;
    }
    // With a connection of its own the older half of the span is read on a
    // second one at the same time; the reading, not the engine, is what
    // takes the time.
    const QDate mitte = heute.addDays(-kmprognose::kRueckblickTage / 2);
    const fb::ConnectionParams params = haupt_.params();
    const QDate von = grenze_;
    // bereichLesen is captured by reference. That holds even if the read below throws, since the
    // future of std::async waits for its thread when destroyed, and it is destroyed before the
    // lambda.
    auto aeltere = std::async(std::launch::async, [params, von, mitte, &bereichLesen] {
        fb::Connection c = fb::Connection::attach(params);
        fb::Transaction t(c, {.readOnly = true});
        QHash<QString, std::vector<Kilometerablesung>> ziel;
        bereichLesen(c, t, von, mitte, ziel);
        t.commit();
        return ziel;
    });
    bereichLesen(haupt_, t_, mitte, std::nullopt, ablesungen_);
    // Rethrows an error of the other thread. ablesungen_ is touched by the calling thread alone,
    // so it needs no lock.
    const QHash<QString, std::vector<Kilometerablesung>> aeltereAblesungen = aeltere.get();
    for (auto it = aeltereAblesungen.cbegin(); it != aeltereAblesungen.cend(); ++it) {
        std::vector<Kilometerablesung>& v = ablesungen_[it.key()];
        v.insert(v.end(), it->begin(), it->end());
    }
}

// A plate read by nachladen counts as settled even if no older row turned up, which keeps it from
// being read again.
bool Flottenablesungen::entschieden(const QString& kennzeichen) const {
    if (nachgeladen_.contains(kennzeichen))
        return true;
    const auto it = ablesungen_.constFind(kennzeichen);
    if (it == ablesungen_.cend())
        return false;
    QDate letzte;
    for (const Kilometerablesung& a : *it)
        if (a.datum.isValid() && (!letzte.isValid() || a.datum > letzte))
            letzte = a.datum;
    // The year before the latest reading lies within the recent readings.
    return letzte.isValid() && letzte.addDays(-kmprognose::kRueckblickTage) >= grenze_;
}

void Flottenablesungen::nachladen(const QStringList& kennzeichen, int einzelnBis) {
    QHash<QString, bool> offen;
    // The hash serves as a set: a plate listed twice is read once.
    for (const QString& k : kennzeichen)
        if (!entschieden(k))
            offen.insert(termine::OhneEndleer(k).toString(), true);
    if (offen.isEmpty())
        return;
    if (offen.size() > einzelnBis) {
        fb::Statement s(haupt_, t_,
                        QStringLiteral("SELECT KENNZEICHEN, DATUM, KMSTAND FROM VARKOSTEN WHERE "
                                       "DATUM < :P1 AND KMSTAND > 0"));
        s.set(QStringLiteral("P1"), grenze_);
        fb::ResultSet rs = s.query();
        // Rows before grenze_ complement the first read exactly, so nothing is loaded twice. The
        // filter keeps older rows of plates that are not open out of memory.
        ablesungenAnhaengen(rs, ablesungen_, &offen);
    } else {
        // DATUM + 0: by the plate's index, not by the date's, which would
        // walk every earlier reading of the fleet for each plate.
        fb::Statement s(haupt_, t_,
                        QStringLiteral("SELECT KENNZEICHEN, DATUM, KMSTAND FROM VARKOSTEN WHERE "
                                       "KENNZEICHEN = :P1 AND DATUM + 0 < :P2 AND KMSTAND > 0"));
        for (auto it = offen.cbegin(); it != offen.cend(); ++it) {
            s.set(QStringLiteral("P1"), it.key()).set(QStringLiteral("P2"), grenze_);
            fb::ResultSet rs = s.query();
            ablesungenAnhaengen(rs, ablesungen_);
        }
    }
    // Marked only after the reads: if one throws, the plates stay open for another call. Readings
    // added twice by that do no harm, as only the earliest and latest count.
    for (auto it = offen.cbegin(); it != offen.cend(); ++it)
        nachgeladen_.insert(it.key(), true);
}

// Computed anew on each call, so it reflects readings added by nachladen. The plate must come
// without trailing blanks, as the keys are stored.
Kilometerverlauf Flottenablesungen::verlauf(const QString& kennzeichen) const {
    const auto it = ablesungen_.constFind(kennzeichen);
    return it == ablesungen_.cend() ? Kilometerverlauf{} : KilometerverlaufBerechnen(*it);
}

Kilometerverlauf KilometerverlaufLesen(fb::Connection& haupt, const QString& kennzeichen) {
    fb::Transaction t(haupt, {.readOnly = true});
    const auto alle = KilometerverlaeufeLesen(haupt, t, kennzeichen);
    return alle.value(termine::OhneEndleer(kennzeichen).toString());
}

std::vector<Fahrzeugprognose> FahrzeugprognosenLesen(fb::Connection& haupt,
                                                     const Terminverwaltung& tv,
                                                     const std::optional<QString>& kennzeichen) {
    // One snapshot for both queries, so readings and slot values belong to the same state.
    fb::Transaction t(haupt, {.readOnly = true, .snapshot = true});
    const QHash<QString, Kilometerverlauf> verlaeufe =
        KilometerverlaeufeLesen(haupt, t, kennzeichen);

    QStringList spalten{QStringLiteral("KENNZEICHEN"), QStringLiteral("INFO")};
    std::vector<int> aktiv;
    for (int i = 1; i <= termine::kKmSlots; ++i)
        if (tv.TerminAktiv[static_cast<size_t>(i - 1)]) {
            aktiv.push_back(i);
            spalten << termine::Spaltenname(i);
        }
    QString sql =
        QStringLiteral("SELECT %1 FROM STAMMDATEN").arg(spalten.join(QStringLiteral(", ")));
    if (kennzeichen)
        sql += QStringLiteral(" WHERE KENNZEICHEN = :P1");
    fb::Statement s(haupt, t, sql);
    if (kennzeichen)
        s.set(QStringLiteral("P1"), *kennzeichen);
    fb::ResultSet rs = s.query();
    std::vector<Fahrzeugprognose> out;
    while (rs.next()) {
        Fahrzeugprognose f;
        f.kennzeichen = termine::OhneEndleer(rs.value(0).toString()).toString();
        f.info = rs.value(1).toString();
        f.verlauf = verlaeufe.value(f.kennzeichen);
        // Columns 0 and 1 are plate and info, the active slots follow in the order of aktiv: with
        // slots 3 and 7 active, slot 7 is column 3.
        for (size_t j = 0; j < aktiv.size(); ++j) {
            const int slot = aktiv[j];
            const fb::Value v = rs.value(2 + static_cast<int>(j));
            if (v.isNull())
                continue;
            const QString text = v.toString().trimmed();
            if (text.isEmpty())
                continue;
            const auto k = termine::KmWert(text);
            if (!k)
                continue;
            const QString& name = tv.Terminnamen[static_cast<size_t>(slot - 1)];
            // A slot without a forecast is still listed, with prognose empty.
            f.termine.push_back({slot, name.isEmpty() ? termine::Spaltenname(slot) : name, *k,
                                 f.verlauf.prognose(*k)});
        }
        out.push_back(std::move(f));
    }
    std::sort(out.begin(), out.end(), [](const Fahrzeugprognose& a, const Fahrzeugprognose& b) {
        return a.kennzeichen < b.kennzeichen;
    });
    return out;
}

QString PrognoseText(const Kilometerverlauf& verlauf, qint64 km) {
    // This return also guards the dereference of kmProTag below. The 14 days are written out in
    // the text and must follow kMindestabstandTage if that changes.
    if (!verlauf.prognoseMoeglich())
        return QStringLiteral("Keine Prognose: zu wenige Km-Stände (mindestens zwei im Abstand "
                              "von 14 Tagen) in den Var. Kosten");
    // The pace shown is rounded, the date is not taken from it: at 1000 km in 30 days, 10000 km
    // take 300 days, while 33.3 km per day would suggest 301.
    const QString tempo = ZahlAlsText(*verlauf.kmProTag(), 1) + QStringLiteral(" km/Tag");
    const auto d = verlauf.prognose(km);
    if (!d)
        return QStringLiteral("Keine Prognose: bei %1 wird der Km-Stand nicht erreicht").arg(tempo);
    return QStringLiteral("Voraussichtlich fällig am %1 (%2)").arg(KurzesDatum(*d), tempo);
}
