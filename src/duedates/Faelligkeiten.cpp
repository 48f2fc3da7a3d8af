/*
 * Reads the due dates of vehicles and drivers into one list, most urgent first. A
 * Faelligkeitsleser does one reading: it settles the limits, then lists a vehicle's date slots as
 * its row arrives and parks the odometer slots in mitKm_. Those are decided after the readings,
 * loaded meanwhile on a second connection in another thread, are in. Slot texts that cannot be
 * read are gathered in funde_ and shown after the last read. The free functions turn rights into
 * switches, sort the items and word the time or distance left.
 */
#include "duedates/Faelligkeiten.h"

#include "base/Dialogdienst.h"
#include "base/Format.h"
#include "base/Meldungen.h"
#include "drivers/Fahrertermine.h"
#include "duedates/Kilometerprognose.h"
#include "duedates/Terminverwaltung.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <future>
#include <memory>
#include <tuple>

namespace {

// Filled by position in werkstattLesen; as all four are strings, a changed order here would swap
// values without a compile error.
struct Werkstatt {
    QString vereinbart, uhrzeit, bis, uhrzeitBis;
};

// A slot text that could not be read; meldung is the number of the message that introduces it.
struct Fund {
    QString kennzeichen;
    int slot;
    int meldung;
    QString text;
};

// Needs f.datum to be set, as it is read unchecked. A date of today gives 0 and is not overdue;
// yesterday gives -1 and is.
void datumsrestSetzen(Faelligkeit& f, const QDate& heute) {
    f.tage = static_cast<int>(heute.daysTo(*f.datum));
    f.ueberfaellig = *f.tage < 0;
}

} // namespace

// Sets the two switches alone; the day and the pre-warning limits keep their defaults.
Faelligkeitsvorgaben FaelligkeitsvorgabenFuerRechte(const Arbeitsplatzrechte& rechte) {
    Faelligkeitsvorgaben v;
    v.fahrzeuge = rechte.TermineSehen;
    v.fahrer = rechte.FahrerstammdatenSehen;
    return v;
}

bool FaelligErledigenErlaubt(const Arbeitsplatzrechte& rechte) {
    return rechte.TermineSehen && rechte.TermineAendern;
}

// Overdue items come first, then the smallest remainder. Days and kilometres are compared as bare
// numbers, so an item overdue by 200 km without a forecast stands before one overdue by 3 days.
void FaelligkeitenSortieren(std::vector<Faelligkeit>& eintraege) {
    // The keys once per item, not twice per comparison.
    struct Schluessel {
        bool nichtUeberfaellig;
        qint64 rest;
        int art;
        // Points into eintraege, which therefore must not change until the sorting is done.
        const QString* wer;
        qint64 fahrerNummer;
        int slot;
        size_t index;
    };
    std::vector<Schluessel> s;
    s.reserve(eintraege.size());
    for (size_t i = 0; i < eintraege.size(); ++i) {
        const Faelligkeit& f = eintraege[i];
        // Days win over kilometres where an item has both; one with neither counts as 0.
        s.push_back({!f.ueberfaellig, f.tage ? qint64(*f.tage) : f.km.value_or(0), int(f.art),
                     f.art == Faelligkeitsart::Fahrzeug ? &f.kennzeichen : &f.fahrer,
                     f.fahrerNummer, f.slot, i});
    }
    std::sort(s.begin(), s.end(), [](const Schluessel& a, const Schluessel& b) {
        // When the two differ, a goes first exactly if b is the one not overdue.
        if (a.nichtUeberfaellig != b.nichtUeberfaellig)
            return b.nichtUeberfaellig;
        if (a.rest != b.rest)
            return a.rest < b.rest;
        if (a.art != b.art)
            return a.art < b.art;
        if (const int c = a.wer->compare(*b.wer); c != 0)
            return c < 0;
        if (a.fahrerNummer != b.fahrerNummer)
            return a.fahrerNummer < b.fahrerNummer;
        if (a.slot != b.slot)
            return a.slot < b.slot;
        // The original position settles full ties, so the result is repeatable although std::sort
        // is not stable.
        return a.index < b.index;
    });
    std::vector<Faelligkeit> sortiert;
    sortiert.reserve(eintraege.size());
    // Moving the items out ends the use of the wer pointers; from here on only index is read.
    for (const Schluessel& k : s)
        sortiert.push_back(std::move(eintraege[k.index]));
    eintraege = std::move(sortiert);
}

// Days take precedence, so an odometer item with a forecast is worded by time. The case endings
// differ: -3 gives "überfällig seit 3 Tagen", 3 gives "noch 3 Tage". Without days and kilometres
// the text is empty.
QString FaelligkeitRestText(const Faelligkeit& f) {
    auto tage = [](qint64 n) {
        return n == 1 ? QStringLiteral("1 Tag") : QStringLiteral("%1 Tagen").arg(n);
    };
    if (f.tage) {
        const int t = *f.tage;
        // Widened before the sign changes, so that even the smallest int can be negated.
        if (t < 0)
            return QStringLiteral("überfällig seit ") + tage(-qint64(t));
        if (t == 0)
            return QStringLiteral("heute fällig");
        return t == 1 ? QStringLiteral("noch 1 Tag") : QStringLiteral("noch %1 Tage").arg(t);
    }
    if (f.km) {
        const qint64 k = *f.km;
        if (k < 0)
            return QStringLiteral("überzogen um %1 km").arg(-k);
        if (k == 0)
            return QStringLiteral("jetzt fällig");
        return QStringLiteral("noch %1 km").arg(k);
    }
    return {};
}

namespace {

// One reading of the list: the settings of the due-date check, then the
// drivers, the workshop appointments, the vehicles and, once they are in,
// the readings for the odometer slots.
class Faelligkeitsleser {
public:
    // The day is fixed once and also handed to tv_, so a reading that runs past midnight still
    // uses one date throughout.
    Faelligkeitsleser(fb::Connection& haupt, fb::Connection& privat,
                      const Faelligkeitsvorgaben& vorgaben, Dialogdienst& dialoge)
        : haupt_(haupt), privat_(privat), vorgaben_(vorgaben), dialoge_(dialoge),
          heute_(vorgaben.heute.isValid() ? vorgaben.heute : QDate::currentDate()),
          tv_(dialoge, [h = heute_] { return h; }) {}

    // Meant for one call per object: the list is moved out and the collected members are not
    // cleared. einstellen has to come first because the reads use its limits. With vehicles
    // wanted, fahrzeugeLesen reads the drivers itself, while the readings are still loading.
    Faelligkeitsliste lesen() {
        einstellen();
        if (vorgaben_.fahrzeuge) {
            fahrzeugeLesen();
        } else {
            fahrerLesen();
        }
        FaelligkeitenSortieren(liste_.eintraege);
        fundeMelden();
        return std::move(liste_);
    }

private:
    struct Fahrzeug {
        QString kennzeichen;
        QString info;
        qint64 kmStand = 0;
    };
    // A vehicle with odometer slots: decided once the readings are in.
    struct MitKmSlots {
        Fahrzeug fahrzeug;
        std::vector<std::pair<int, int>> kmSlots; // slot, reading
    };

    void einstellen() {
        // Loaded first, since the lines below replace parts of these settings for this reading.
        tv_.EinstellungenLaden(haupt_, privat_);
        // The due-date check as it runs at start: up to today, with
        // pre-warnings, over the last year.
        tv_.Stichtag = heute_;
        tv_.ZeitraumSetzen(Zeitraum::Jahr, heute_);
        // A given limit overrides the stored one, and a negative one counts as 0.
        if (vorgaben_.tage)
            tv_.VorwarnzeitTage = std::max(0, *vorgaben_.tage);
        if (vorgaben_.km)
            tv_.VorwarnungKm = std::max(0, *vorgaben_.km);
        liste_.heute = heute_;
        liste_.vorwarnTage = tv_.VorwarnzeitTage;
        liste_.vorwarnKm = tv_.VorwarnungKm;
        // Drivers have a pre-warning time of their own: the given number of days if there is one,
        // else the value stored in SYSTEMPRV.
        if (vorgaben_.fahrer)
            liste_.fahrerTage =
                vorgaben_.tage
                    ? std::max(0, *vorgaben_.tage)
                    : FahrerVorwarntage(
                          fb::queryValue(privat_, QStringLiteral("SELECT FAHRER_VORWARNZEIT_FILTER "
                                                                 "FROM SYSTEMPRV"))
                              .toString());
        // Taken after a given limit has replaced the stored one: 30 days from 1 March make 31
        // March the last forecast day that is listed.
        prognoseBis_ = heute_.addDays(tv_.VorwarnzeitTage);
    }

    // The drivers' dates; read while the readings are still coming in.
    void fahrerLesen() {
        if (!vorgaben_.fahrer)
            return;
        const std::array<QString, 10> namen = FahrerterminNamenLesen(haupt_);
        const QDate grenze = heute_.addDays(liste_.fahrerTage);
        QStringList spalten{QStringLiteral("NUMMER"), QStringLiteral("NAME"),
                            QStringLiteral("VORNAME")};
        // After three fixed columns the slots follow in pairs, so the date of slot i is at index 1
        // + 2 * i and its remark one further: 3 and 4 for slot 1, 21 and 22 for slot 10.
        for (int i = 1; i <= 10; ++i)
            spalten << QStringLiteral("GUELTIGBIS%1").arg(i)
                    << QStringLiteral("BESCHRAENKUNGEN%1").arg(i);
        fb::Transaction t(haupt_, {.readOnly = true});
        fb::Statement s(haupt_, t, QStringLiteral("SELECT %1 FROM FAHRER").arg(spalten.join(", ")));
        fb::ResultSet rs = s.query();
        while (rs.next()) {
            for (int i = 1; i <= 10; ++i) {
                const std::optional<QDate> faellig =
                    FaelligesFahrerdatum(rs.value(1 + 2 * i), grenze);
                if (!faellig)
                    continue;
                const QDate d = *faellig;
                Faelligkeit f;
                f.art = Faelligkeitsart::Fahrer;
                f.quelle = Faelligkeitsquelle::Fahrertermin;
                f.fahrerNummer = rs.value(0).toInt64();
                f.fahrer = rs.value(1).toString();
                f.fahrerVorname = rs.value(2).toString();
                f.slot = i;
                f.spalte = QStringLiteral("GUELTIGBIS%1").arg(i);
                f.termin = namen[static_cast<size_t>(i - 1)];
                f.datum = d;
                f.wert = KurzesDatum(d);
                f.bemerkung = rs.value(2 + 2 * i).toString();
                datumsrestSetzen(f, heute_);
                liste_.eintraege.push_back(std::move(f));
            }
        }
    }

    // Runs in the vehicles' transaction and before their rows, because neu looks the appointments
    // up. If two rows share a key, the one read last stays.
    void werkstattLesen(fb::Transaction& t) {
        fb::Statement s(haupt_, t,
                        QStringLiteral("SELECT KENNZEICHEN, TERMINNAME, TERMIN_VEREINBART, "
                                       "UHRZEIT_VEREINBART, TERMIN_VEREINBART_BIS, "
                                       "UHRZEIT_VEREINBART_BIS FROM TERMININFO"));
        fb::ResultSet rs = s.query();
        while (rs.next())
            werkstatt_.insert(
                termine::InfoSchluessel(rs.value(0).toString(), rs.value(1).toString()),
                {rs.value(2).toString(), rs.value(3).toString(), rs.value(4).toString(),
                 rs.value(5).toString()});
    }

    Faelligkeit neu(const Fahrzeug& fz, int slot, Faelligkeitsquelle quelle) const {
        Faelligkeit f;
        f.art = Faelligkeitsart::Fahrzeug;
        f.quelle = quelle;
        f.kennzeichen = fz.kennzeichen;
        f.info = fz.info;
        f.kmStand = fz.kmStand;
        f.slot = slot;
        // Slot 0 stands for an item without a slot, the leasing end: it gets no workshop lookup,
        // and datumEintragen supplies its column and name.
        if (slot > 0) {
            f.spalte = termine::Spaltenname(slot);
            const QString& name = tv_.Terminnamen[static_cast<size_t>(slot - 1)];
            // A slot without a name is shown by its column name.
            f.termin = name.isEmpty() ? f.spalte : name;
            const auto w = werkstatt_.constFind(termine::InfoSchluessel(fz.kennzeichen, f.spalte));
            if (w != werkstatt_.cend()) {
                f.terminInfo = true;
                f.werkstatttermin = w->vereinbart;
                f.werkstattUhrzeit = w->uhrzeit;
                f.werkstattterminBis = w->bis;
                f.werkstattUhrzeitBis = w->uhrzeitBis;
            }
        }
        return f;
    }

    // An odometer slot: listed by kilometres, or by its forecast.
    void kmSlot(const Fahrzeug& fz, int slot, int k, const Kilometerverlauf* verlauf) {
        // Without a history there is no forecast, and the kilometres alone decide.
        const std::optional<QDate> prognose =
            verlauf ? verlauf->prognose(k) : std::optional<QDate>();
        const bool nachKm = tv_.KmTerminFaellig(k, fz.kmStand, true);
        // Counts only where the kilometres do not list the slot already, so voraussichtlich marks
        // items that are here because of the forecast alone.
        const bool nachPrognose = !nachKm && prognose && *prognose <= prognoseBis_;
        if (!nachKm && !nachPrognose)
            return;
        Faelligkeit f = neu(fz, slot, Faelligkeitsquelle::Kmtermin);
        f.kmWert = k;
        f.wert = QString::number(k);
        // Negative once the reading has passed the slot: 45000 at 45600 km gives -600.
        f.km = qint64(k) - fz.kmStand;
        f.prognose = prognose;
        f.voraussichtlich = nachPrognose;
        // The forecast fills tage too, so the item is sorted and worded by days, next to those
        // with a fixed date.
        if (prognose)
            f.tage = static_cast<int>(heute_.daysTo(*prognose));
        // Either sign is enough: kilometres exceeded or a forecast day already past.
        f.ueberfaellig = *f.km < 0 || (f.tage && *f.tage < 0);
        liste_.eintraege.push_back(std::move(f));
    }

    void datumEintragen(const Fahrzeug& fz, int slot, Faelligkeitsquelle quelle, const QDate& d) {
        Faelligkeit f = neu(fz, slot, quelle);
        if (quelle == Faelligkeitsquelle::Leasingende) {
            f.spalte = QStringLiteral("LEASING_ENDE");
            f.termin = QStringLiteral("Leasingende");
        }
        f.datum = d;
        f.wert = KurzesDatum(d);
        datumsrestSetzen(f, heute_);
        liste_.eintraege.push_back(std::move(f));
    }

    // One vehicle's row: its date slots and leasing end are listed at once,
    // its odometer slots kept for the readings.
    void fahrzeugAuswerten(fb::ResultSet& rs) {
        Fahrzeug fz{termine::OhneEndleer(rs.value(0).toString()).toString(), rs.value(1).toString(),
                    rs.value(2).toInt64()};
        std::vector<std::pair<int, int>> spaeter;
        std::optional<QDate> termin50;
        // Columns 0 to 3 are fixed and the active slots follow in the order of aktiv_: with slots
        // 1 and 26 active, they are read from 4 and 5. fahrzeugeLesen builds both lists in the
        // same loop and they must stay in step.
        for (size_t j = 0; j < aktiv_.size(); ++j) {
            const int slot = aktiv_[j];
            const fb::Value v = rs.value(4 + static_cast<int>(j));
            // Null and blank text both mean an unused slot and are passed over without a message.
            if (v.isNull())
                continue;
            const QString text = v.toString().trimmed();
            if (text.isEmpty())
                continue;
            if (termine::IstKmSlot(slot)) {
                const auto k = termine::KmWert(text);
                if (!k) {
                    // Only noted here, as the transaction is still open; the other slots of the
                    // vehicle are still evaluated.
                    funde_.push_back({fz.kennzeichen, slot, 2, text});
                    continue;
                }
                spaeter.emplace_back(slot, *k);
            } else {
                const auto d = termine::Datumswert(text);
                if (!d) {
                    funde_.push_back({fz.kennzeichen, slot, 3, text});
                    continue;
                }
                // Remembered before the due check, so that the comparison with the leasing end
                // works for dates not yet due as well.
                if (slot == termine::kSlots)
                    termin50 = *d;
                if (tv_.DatumsterminFaellig(*d, true))
                    datumEintragen(fz, slot, Faelligkeitsquelle::Datumstermin, *d);
            }
        }
        // The leasing end is copied into slot 50 on save; where that slot
        // watches the same day, it is listed once.
        const fb::Value leasing = rs.value(3);
        // An empty termin50 equals no date, so the leasing end is still listed when slot 50 is
        // inactive, blank or unreadable.
        if (!leasing.isNull()) {
            const QDate ende = leasing.toDate();
            const bool slot50 = tv_.TerminAktiv[termine::kSlots - 1];
            if (ende.isValid() && !(slot50 && termin50 == ende) &&
                tv_.DatumsterminFaellig(ende, true))
                datumEintragen(fz, 0, Faelligkeitsquelle::Leasingende, ende);
        }
        // The last use of fz and spaeter, which are moved from here.
        if (!spaeter.empty())
            mitKm_.push_back({std::move(fz), std::move(spaeter)});
    }

    void fahrzeugeLesen() {
        // One snapshot covers appointments and vehicles, so changes committed in between cannot
        // make them disagree.
        fb::Transaction t(haupt_, {.readOnly = true, .snapshot = true});
        werkstattLesen(t);
        QStringList spalten{QStringLiteral("KENNZEICHEN"), QStringLiteral("INFO"),
                            QStringLiteral("KMSTAND"), QStringLiteral("LEASING_ENDE")};
        bool kmSlots = false;
        for (int i = 1; i <= termine::kSlots; ++i)
            if (tv_.TerminAktiv[static_cast<size_t>(i - 1)]) {
                aktiv_.push_back(i);
                spalten << termine::Spaltenname(i);
                kmSlots = kmSlots || termine::IstKmSlot(i);
            }
        // Only odometer slots need the readings. They are read on a
        // connection of their own beside the vehicles: the two largest reads
        // of the list run at the same time.
        std::future<std::unique_ptr<Flottenablesungen>> ablesungenLesen;
        // The parameters are copied before the thread starts, so it does not touch haupt_, which
        // this thread goes on using. Should a read below throw, the future's destructor still
        // waits for the thread to end.
        if (kmSlots) {
            const fb::ConnectionParams params = haupt_.params();
            ablesungenLesen = std::async(std::launch::async, [params, h = heute_] {
                return std::make_unique<Flottenablesungen>(params, h);
            });
        }
        fb::Statement s(
            haupt_, t,
            QStringLiteral("SELECT %1 FROM STAMMDATEN").arg(spalten.join(QStringLiteral(", "))));
        fb::ResultSet rs = s.query();
        int fahrzeuge = 0;
        while (rs.next()) {
            fahrzeugAuswerten(rs);
            ++fahrzeuge;
        }
        fahrerLesen();
        // get waits for the thread and rethrows what it threw. The object it returns lives until
        // the call is over, long enough for the reference passed on.
        if (ablesungenLesen.valid())
            kmSlotsEntscheiden(*ablesungenLesen.get(), fahrzeuge);
    }

    void kmSlotsEntscheiden(Flottenablesungen& ablesungen, int fahrzeuge) {
        // Vehicles read no more lately need their earlier readings: one by
        // one while they are few, else in one read.
        QStringList offen;
        // Only vehicles with odometer slots are in mitKm_, so no others are loaded again.
        for (const MitKmSlots& m : mitKm_)
            if (!ablesungen.entschieden(m.fahrzeug.kennzeichen))
                offen << m.fahrzeug.kennzeichen;
        // The limit grows with the fleet: 2000 vehicles give 400 and so the minimum of 500, 10000
        // give 2000. The histories below are asked for after this, when the earlier readings are
        // in.
        ablesungen.nachladen(offen, std::max(500, fahrzeuge / 5));
        for (const MitKmSlots& m : mitKm_) {
            const Kilometerverlauf verlauf = ablesungen.verlauf(m.fahrzeug.kennzeichen);
            for (const auto& [slot, k] : m.kmSlots)
                kmSlot(m.fahrzeug, slot, k, &verlauf);
        }
    }

    // After the reads: no transaction stays open while a message waits.
    void fundeMelden() {
        // Stable, so the findings of one vehicle keep the slot order in which they were noted.
        std::stable_sort(funde_.begin(), funde_.end(), [](const Fund& a, const Fund& b) {
            return a.kennzeichen < b.kennzeichen;
        });
        for (const Fund& f : funde_)
            dialoge_.fehler(Meldung(f.meldung) + QLatin1Char('\n') + Meldung(505) + f.kennzeichen +
                            QStringLiteral(", ") + termine::Spaltenname(f.slot) +
                            QStringLiteral(": ") + f.text);
    }

    fb::Connection& haupt_;
    fb::Connection& privat_;
    const Faelligkeitsvorgaben& vorgaben_;
    Dialogdienst& dialoge_;
    // Declared before tv_ because members are set up in this order and tv_ copies the day.
    const QDate heute_;
    Terminverwaltung tv_;
    QDate prognoseBis_;
    Faelligkeitsliste liste_;
    std::vector<Fund> funde_;
    QHash<QString, Werkstatt> werkstatt_;
    std::vector<int> aktiv_;
    std::vector<MitKmSlots> mitKm_;
};

} // namespace

// The reader ends with this call, so it can hold references to the arguments.
Faelligkeitsliste FaelligkeitenLesen(fb::Connection& haupt, fb::Connection& privat,
                                     const Faelligkeitsvorgaben& vorgaben, Dialogdienst& dialoge) {
    return Faelligkeitsleser(haupt, privat, vorgaben, dialoge).lesen();
}
