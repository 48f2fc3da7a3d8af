#include "import/Tankdatenimport.h"

#include "base/Fehlertexte.h"
#include "base/Geld.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "base/Vorauslauf.h"
#include "common/Sperrwarten.h"
#include "costs/Kilometerstand.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>

using namespace importwerte;

namespace {

// The booking's statements. The costs already booked in the statement's
// period are read at once, or, when there are too many of them, for a group
// of vehicles at a time, through the index on plate and date: left to itself
// the optimizer would also walk the date index over the whole period.
const QString kZeitraumKostenSql =
    QStringLiteral("SELECT FIRST (?) KENNZEICHEN, DATUM, BELEGNUMMER, KOSTENINDEX FROM VARKOSTEN "
                   "WHERE DATUM BETWEEN ? AND ?");
constexpr int kFahrzeugeJeLesung = 16;
QString vorhandeneKostenSql() {
    QStringList platzhalter;
    for (int i = 0; i < kFahrzeugeJeLesung; ++i)
        platzhalter << QStringLiteral("?");
    return QStringLiteral("SELECT KENNZEICHEN, DATUM, BELEGNUMMER, KOSTENINDEX FROM VARKOSTEN "
                          "WHERE KENNZEICHEN IN (%1) AND DATUM BETWEEN ? AND ? "
                          "PLAN (VARKOSTEN INDEX (IX_VARKOSTEN))")
        .arg(platzhalter.join(QStringLiteral(", ")));
}
const QString kKostenEinfuegenSql = QStringLiteral(
    "INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, KOSTENART, KOSTEN, MENGE, "
    "BEMERKUNG1, KOSTENINDEX) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
// The odometer of the one vehicle with the plate, only when higher.
const QString kKmAnhebenSql = QStringLiteral(
    "UPDATE STAMMDATEN SET KMSTAND = ? WHERE KENNZEICHEN = ? AND COALESCE(KMSTAND, 0) < ? AND "
    "(SELECT COUNT(*) FROM STAMMDATEN S WHERE S.KENNZEICHEN = ?) = 1");
const QString kKmLesenSql =
    QStringLiteral("SELECT KENNZEICHEN, KMSTAND FROM STAMMDATEN WHERE KENNZEICHEN = :P1");

// How often a cost is tried again when its vehicle's row was changed by
// another workstation while the booking waited for it.
constexpr int kBuchungsversuche = 3;

// The failed rows by reason, each reason once.
std::vector<Buchungsursache> ursachenSammeln(const std::vector<Buchungsfehler>& fehler) {
    std::vector<Buchungsursache> ursachen;
    QHash<QString, size_t> index;
    for (const Buchungsfehler& f : fehler) {
        auto it = index.constFind(f.grund);
        if (it == index.constEnd()) {
            it = index.insert(f.grund, ursachen.size());
            ursachen.push_back({f.grund, {}});
        }
        ursachen[*it].zeilen.push_back(f.zeile);
    }
    return ursachen;
}

// The rows a cost booking could not book, for the user: one line per reason
// with the first rows it struck.
QString fehlerText(size_t anzahl, const std::vector<Buchungsursache>& ursachen) {
    constexpr size_t kHoechstensUrsachen = 20;
    constexpr size_t kHoechstensZeilen = 10;
    QStringList zeilen{QStringLiteral("Nicht gebuchte Datensätze: %1").arg(anzahl)};
    for (size_t i = 0; i < ursachen.size() && i < kHoechstensUrsachen; ++i) {
        const Buchungsursache& u = ursachen[i];
        QStringList nummern;
        for (size_t k = 0; k < u.zeilen.size() && k < kHoechstensZeilen; ++k)
            nummern << QString::number(u.zeilen[k]);
        QString wo = (u.zeilen.size() == 1 ? QStringLiteral("Zeile ") : QStringLiteral("Zeilen ")) +
                     nummern.join(QStringLiteral(", "));
        if (u.zeilen.size() > kHoechstensZeilen)
            wo += QStringLiteral(" und %1 weitere").arg(u.zeilen.size() - kHoechstensZeilen);
        zeilen << wo + QStringLiteral(": ") + u.grund;
    }
    if (ursachen.size() > kHoechstensUrsachen)
        zeilen << QStringLiteral("… und %1 weitere Ursachen")
                      .arg(ursachen.size() - kHoechstensUrsachen);
    return zeilen.join(QLatin1Char('\n'));
}

// The first n characters; a character outside the basic plane is not split.
QString hoechstens(const QString& s, int n) {
    qsizetype i = 0;
    for (int k = 0; k < n && i < s.size(); ++k)
        i += s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate() ? 2 : 1;
    return s.left(i);
}

// The same key within one vehicle's costs.
struct Beleg {
    qint64 tag = 0;
    int index = 0;
    QString nummer; // without trailing blanks
    bool operator==(const Beleg&) const = default;
};

// Reading a vehicle's odometer with a statement prepared once, and raising it.
class KmFortschreibung {
public:
    explicit KmFortschreibung(fb::Connection& haupt)
        : haupt_(haupt), vorbereitung_(haupt), lesen_(haupt, vorbereitung_, kKmLesenSql) {
        vorbereitung_.commit();
    }

    // The stored reading (0 when empty) when exactly one vehicle has the plate.
    std::optional<int> stand(fb::Transaction& t, const QString& kz) {
        lesen_.setTransaction(t);
        lesen_.set(QStringLiteral("P1"), kz);
        fb::ResultSet rs = lesen_.query();
        if (!rs.next())
            return std::nullopt;
        const fb::Value v = rs.value(1);
        if (rs.next())
            return std::nullopt;
        return v.isNull() ? 0 : v.toInt();
    }

    // Reads in a transaction of its own, then writes through KmStandSpeichern.
    bool fortschreiben(const QString& kz, const QString& kmText) {
        const auto km = kilometer(kmText);
        if (!km)
            return false;
        std::optional<int> gespeichert;
        try {
            fb::Transaction t(haupt_, {.readOnly = true});
            gespeichert = stand(t, kz);
            t.commit();
        } catch (const fb::Error&) {
            return false;
        }
        if (!gespeichert)
            return false;
        return *gespeichert < *km ? KmStandSpeichern(haupt_, kz, *km) : true;
    }

    // Raises the reading in one transaction, waiting for a vehicle row that
    // another workstation holds as long as warten allows. Empty when booked
    // (also when the stored reading is as high already), else the reason.
    QString buchen(const QString& kz, const QString& kmText, Sperrwarten& warten) {
        const auto km = kilometer(kmText);
        if (!km)
            return QStringLiteral("Der Kilometerstand %1 ist keine ganze Zahl.").arg(kmText);
        for (;;) {
            warten.versuchBeginnen();
            try {
                fb::Transaction t(haupt_, {.lockTimeout = warten.lockTimeout()});
                int fahrzeuge = 0;
                int gespeichert = 0;
                {
                    lesen_.setTransaction(t);
                    lesen_.set(QStringLiteral("P1"), kz);
                    fb::ResultSet rs = lesen_.query();
                    while (rs.next() && ++fahrzeuge == 1)
                        gespeichert = rs.value(1).isNull() ? 0 : rs.value(1).toInt();
                }
                if (fahrzeuge == 0)
                    return QStringLiteral("Es gibt kein Fahrzeug mit dem Kennzeichen %1.").arg(kz);
                if (fahrzeuge > 1)
                    return QStringLiteral("Das Kennzeichen %1 haben mehrere Fahrzeuge.").arg(kz);
                if (gespeichert < *km) {
                    fb::Statement s(haupt_, t,
                                    QStringLiteral("UPDATE STAMMDATEN SET KMSTAND = :P1 WHERE "
                                                   "KENNZEICHEN = :P2"));
                    s.set(QStringLiteral("P1"), *km).set(QStringLiteral("P2"), kz);
                    s.execute();
                }
                t.commit();
                return {};
            } catch (const fb::Error& e) {
                if (IstSperrkonflikt(e) && warten.nochmal())
                    continue;
                if (IstSperrkonflikt(e))
                    return QStringLiteral("Das Fahrzeug %1 wird gerade an einem anderen "
                                          "Arbeitsplatz bearbeitet; der Kilometerstand wurde "
                                          "nicht gebucht.")
                        .arg(kz);
                return e.text();
            }
        }
    }

private:
    fb::Connection& haupt_;
    fb::Transaction vorbereitung_;
    fb::Statement lesen_;
};

// Bookings of one configuration on several workstations take turns, batch by
// batch: a booking holds the configuration's row locked while it checks and
// books a batch of rows, so a receipt that another workstation books at the
// same moment is found there as a duplicate instead of being booked twice.
// The lock lives in a transaction of its own, and letting go rolls it back,
// so a workstation waiting for it takes it over without an update conflict.
// Between batches the others get their turn.
class Konfigurationssperre {
public:
    Konfigurationssperre(fb::Connection& haupt, const QString& gesellschaft, int zeilenJeRunde)
        : haupt_(haupt), gesellschaft_(gesellschaft), zeilenJeRunde_(zeilenJeRunde) {}

    // Takes the lock unless it is held already. Throws when the
    // configuration is gone or another workstation keeps it too long.
    void halten() {
        if (t_)
            return;
        for (int versuch = 1;; ++versuch) {
            try {
                t_.emplace(haupt_, fb::TransactionOptions{.lockTimeout = kWartezeitSekunden});
                fb::Statement s(haupt_, *t_,
                                QStringLiteral("SELECT TANKGESELLSCHAFT FROM TIMPORTKONFIG WHERE "
                                               "TANKGESELLSCHAFT = :P1 WITH LOCK"));
                s.set(QStringLiteral("P1"), gesellschaft_);
                fb::ResultSet rs = s.query();
                bool gefunden = false;
                while (rs.next())
                    gefunden = true;
                if (!gefunden) {
                    t_.reset();
                    throw fb::Error(QStringLiteral("Die Importkonfiguration \"%1\" ist nicht "
                                                   "mehr vorhanden; es wurde nichts mehr gebucht.")
                                        .arg(gesellschaft_));
                }
                uhr_.start();
                zeilen_ = 0;
                return;
            } catch (const fb::Error& f) {
                t_.reset();
                if (!IstSperrkonflikt(f))
                    throw;
                if (versuch >= kVersuche)
                    throw fb::Error(
                        QStringLiteral("Die Abrechnung der Tankgesellschaft \"%1\" wird gerade an "
                                       "einem anderen Arbeitsplatz gebucht. Bitte buchen Sie "
                                       "später erneut; bereits gebuchte Datensätze werden dann "
                                       "als vorhanden erkannt.")
                            .arg(gesellschaft_));
            }
        }
    }

    // After each row: true when the round is full; the caller ends the
    // vehicle's part, commits its batch and lets go, so the others have
    // their turn.
    bool zeilenGebucht(int anzahl) {
        zeilen_ += anzahl;
        const int hoechstens =
            ersteRunde_ ? qMin(zeilenJeRunde_, kZeilenErsteRunde) : zeilenJeRunde_;
        if (zeilen_ < hoechstens && uhr_.elapsed() < rundeMillisekunden_)
            return false;
        ersteRunde_ = false;
        rundeMillisekunden_ =
            qMin(kWachstumJeRunde * rundeMillisekunden_, kMillisekundenJeRundeHoechstens);
        return true;
    }

    void loslassen() {
        if (t_ && t_->isActive())
            t_->rollback();
        t_.reset();
    }

private:
    static constexpr int kWartezeitSekunden = 10;
    static constexpr int kVersuche = 6;
    // A round is one batch and one commit: long enough that waiting for the
    // disk at its end costs little, short enough that the others wait little.
    // The first round is a few rows, so the first rows are safely booked at
    // once and its commit writes few pages; the rounds then grow fast, as
    // each commit writes the pages its batch changed (with forced writes,
    // each waits for the disk) and a larger batch writes the same index pages
    // fewer times. A round also ends after the import's number of rows per
    // round.
    static constexpr int kZeilenErsteRunde = 100;
    static constexpr qint64 kWachstumJeRunde = 8;
    static constexpr qint64 kMillisekundenJeRundeAnfangs = 100;
    static constexpr qint64 kMillisekundenJeRundeHoechstens = 8000;

    fb::Connection& haupt_;
    QString gesellschaft_;
    std::optional<fb::Transaction> t_;
    QElapsedTimer uhr_;
    int zeilenJeRunde_;
    int zeilen_ = 0;
    bool ersteRunde_ = true;
    qint64 rundeMillisekunden_ = kMillisekundenJeRundeAnfangs;
};

} // namespace

bool FahrzeugKmFortschreiben(fb::Connection& haupt, const QString& Kennzeichen,
                             const QString& Kilometer) {
    try {
        KmFortschreibung f(haupt);
        return f.fortschreiben(Kennzeichen, Kilometer);
    } catch (const fb::Error&) {
        return false;
    }
}

Buchungsergebnis Tankdatenimport::kmStaendeBuchen(const Buchungsfreigabe& freigabe) {
    Buchungsergebnis e;
    if (!gelesen_ || !buchenMoeglich_ || !freigabe.kmBestaetigt)
        return e;
    e.ausgefuehrt = true;
    const int n = tabelle_.datenzeilen();
    const QString text = QStringLiteral("Kilometerstände buchen");
    fortschritt_.beginnen(n, text);
    try {
        KmFortschreibung km(haupt_);
        // One bound for all rows: vehicles held elsewhere together wait no
        // longer than one, and the rows that still find theirs held fail at
        // once.
        Sperrwarten warten(&fortschritt_);
        for (int r = 1; r <= n; ++r) {
            fortschritt_.setzen(r);
            if (tabelle_.nichtBuchbar(r)) {
                ++e.uebersprungen;
                continue;
            }
            if (!zuBuchen(r))
                continue;
            const QString grund =
                km.buchen(wert(r, Importfeld::Kennzeichen), wert(r, Importfeld::KmStand), warten);
            if (warten.fertig()) {
                fortschritt_.beginnen(n, text);
                fortschritt_.setzen(r);
            }
            if (grund.isEmpty()) {
                ++e.gebucht;
                e.gebuchteZeilen.push_back(r);
            } else {
                ++e.fehlgeschlagen;
                e.fehler.push_back({r, grund});
            }
        }
    } catch (const fb::Error& f) {
        buchungAbbrechen(e, Meldung(59) + QLatin1Char('\n') + Datenbankfehlertext(f));
        return e;
    }
    fortschritt_.beenden();
    ohneSatzartMelden(e);
    std::stable_sort(
        e.fehler.begin(), e.fehler.end(),
        [](const Buchungsfehler& a, const Buchungsfehler& b) { return a.zeile < b.zeile; });
    const QChar nl(QLatin1Char('\n'));
    e.text = Meldung(53) + QString::number(e.gebucht) + nl + Meldung(83) +
             QString::number(e.uebersprungen) + nl + Meldung(54) +
             QString::number(e.fehlgeschlagen);
    dialoge_.information(e.text);
    if (!e.fehler.empty()) {
        e.ursachen = ursachenSammeln(e.fehler);
        e.fehlerText = fehlerText(e.fehler.size(), e.ursachen);
        dialoge_.warnung(e.fehlerText);
    }
    return e;
}

// ---------------------------------------------------------- variable costs

namespace {

enum class Ausgang { Gebucht, Doppelt, Fehlgeschlagen };

// One row of a cost booking: what its statement writes, worked out before
// anything is written, and how it went.
struct Zeilenbuchung {
    int zeile = 0;
    Ausgang ausgang = Ausgang::Fehlgeschlagen;
    QString grund;
    std::optional<int> rohKm; // the row's reading, stored with its cost
    std::optional<int> km;    // the reading, when it goes to the vehicle
    // the values the row's statement writes
    QDate datum;
    QString beleg;
    QString art;
    std::optional<double> betrag;
    std::optional<double> menge;
    QString bemerkung;
    int kostenindex = 0;
    bool belegZuLang = false;         // more than the column holds
    Beleg schluessel;                 // as the duplicate check compares it
    std::optional<size_t> vorgaenger; // the part's row with the same receipt
};

// A vehicle's rows as the preparing thread hands them to the booking.
struct Fahrzeugzeilen {
    std::vector<Zeilenbuchung> zeilen;
    int uebersprungen = 0;
    QString abbruch; // set when a row turns out not bookable at all
};

// How raising a vehicle's odometer went.
struct Anhebung {
    bool angehoben = true;
    std::optional<int> gespeichert; // the stored reading, read when the row was held
    QString grund;                  // why it was not raised
};

} // namespace

// A cost booking in its steps: the rows are put in order, each vehicle's rows
// are prepared ahead on a second thread, and each vehicle is booked in parts
// (choose the part's rows, raise the odometer, insert the costs, count them),
// batch by batch under the configuration's lock.
class Tankdatenimport::Kostenbuchung {
public:
    Kostenbuchung(Tankdatenimport& import, Buchungsergebnis& e)
        : import_(import), e_(e), n_(import.tabelle_.datenzeilen()), vorbereitung_(import.haupt_),
          zeitraumLesen_(import.haupt_, vorbereitung_, kZeitraumKostenSql),
          vorhandeneLesen_(import.haupt_, vorbereitung_, vorhandeneKostenSql()),
          einfuegen_(import.haupt_, vorbereitung_, kKostenEinfuegenSql),
          anheben_(import.haupt_, vorbereitung_, kKmAnhebenSql),
          kmLesen_(import.haupt_, vorbereitung_, kKmLesenSql),
          sperre_(import.haupt_, import.konfig_.TANKGESELLSCHAFT, import.zeilenJeRunde_) {
        vorbereitung_.commit();
    }

    // Books every row; the reason when a row ended the booking early (the
    // rows booked before stay booked).
    QString buchen();

private:
    void ordnen();
    bool fahrzeugVorbereiten(size_t fahrzeug);
    Zeilenbuchung zeileVorbereiten(int r, const QDate& datum);
    void fahrzeugBuchen(size_t fahrzeug, std::vector<Zeilenbuchung>& zeilen);
    void vorhandeneLaden(fb::Transaction& t, size_t fahrzeug);
    bool vorhandeneEinlesen(fb::ResultSet& rs, qint64 hoechstens);
    size_t teilAuswaehlen(std::vector<Zeilenbuchung>& zeilen, size_t von,
                          std::vector<Beleg>& bisher, std::optional<int>* hoechsterStand,
                          bool* rundeVoll);
    Anhebung kmAnheben(fb::Transaction& t, const QString& kz, int stand);
    void kostenEinfuegen(fb::Transaction& t, const QString& kz, std::vector<Zeilenbuchung>& zeilen,
                         size_t von, size_t bis, std::vector<Beleg>& bisher,
                         const Anhebung& anhebung);
    void einfuegenAusfuehren(fb::Transaction& t, const QString& kz, const Zeilenbuchung& z);
    void teilZaehlen(const std::vector<Zeilenbuchung>& zeilen, size_t von, size_t bis);
    void stapelAbschliessen();

    Tankdatenimport& import_;
    Buchungsergebnis& e_;
    const int n_;
    fb::Transaction vorbereitung_;
    fb::Statement zeitraumLesen_;
    fb::Statement vorhandeneLesen_;
    fb::Statement einfuegen_;
    fb::Statement anheben_;
    fb::Statement kmLesen_;
    Konfigurationssperre sperre_;

    // The vehicles of one round are booked in one transaction. The batch is
    // committed before the configuration is let go, so the next
    // workstation's duplicate check sees its rows; rows are marked booked
    // only after their commit.
    std::optional<fb::Transaction> stapel_;
    int stapelNummer_ = 0;
    std::vector<int> imStapel_; // rows booked in the batch, not yet committed

    // The rows vehicle by vehicle, where each vehicle's rows begin in that
    // order, the rows' dates and their period.
    std::vector<int> reihenfolge_;
    std::vector<QString> kennzeichen_;
    std::vector<size_t> fahrzeugAnfaenge_;
    std::vector<std::optional<QDate>> daten_;
    QDate zeitraumVon_, zeitraumBis_;
    size_t fahrzeuganzahl_ = 0;

    // The costs booked already in the period, read in the batch's
    // transaction, and those this booking adds: a row found there is a
    // duplicate.
    QHash<QString, std::vector<Beleg>> vorhanden_; // by plate without trailing blanks
    bool ganzerZeitraum_ = true;
    size_t gelesenAb_ = 0, gelesenBis_ = 0;
    int gelesenImStapel_ = 0;

    std::vector<Fahrzeugzeilen> vorbereitet_;
    // Statements repeat few cost groups and articles: the preparing thread
    // keeps what it worked out for them. Only that thread touches these.
    QHash<QString, Kostenzuordnung> zuordnungen_;
    QHash<QString, QString> bemerkungen_;
};

QString Tankdatenimport::Kostenbuchung::buchen() {
    ordnen();
    vorbereitet_.resize(fahrzeuganzahl_);
    // Each vehicle's rows are prepared on a second thread, ahead of the
    // vehicle's booking, so reading the cells and their numbers overlaps
    // with the database's work. That thread only reads the table; the
    // booking writes the cells of rows prepared already.
    Vorauslauf zeilenVorbereiten(fahrzeuganzahl_,
                                 [this](size_t fahrzeug) { return fahrzeugVorbereiten(fahrzeug); });
    for (size_t fahrzeug = 0; fahrzeug < fahrzeuganzahl_; ++fahrzeug) {
        zeilenVorbereiten.abwarten(fahrzeug);
        Fahrzeugzeilen& v = vorbereitet_[fahrzeug];
        e_.uebersprungen += v.uebersprungen;
        std::vector<Zeilenbuchung> zeilen = std::move(v.zeilen);
        const QString abbruch = std::move(v.abbruch);
        fahrzeugBuchen(fahrzeug, zeilen);
        if (!abbruch.isEmpty()) {
            stapelAbschliessen();
            sperre_.loslassen();
            return abbruch;
        }
        import_.fortschritt_.setzen(static_cast<int>(fahrzeugAnfaenge_[fahrzeug + 1]));
    }
    stapelAbschliessen();
    sperre_.loslassen();
    return {};
}

// Rows are booked vehicle by vehicle, each vehicle's rows in the statement's
// order, and a vehicle's odometer is raised once, to the highest reading of
// its rows, before its costs. A batch then changes the index pages of
// neighbouring plates and each vehicle row once, and its commit writes those
// pages instead of pages all over the cost indexes and the vehicle table:
// with forced writes every page written waits for the disk.
void Tankdatenimport::Kostenbuchung::ordnen() {
    reihenfolge_.resize(static_cast<size_t>(n_));
    std::iota(reihenfolge_.begin(), reihenfolge_.end(), 1);
    kennzeichen_.resize(static_cast<size_t>(n_) + 1);
    for (int r = 1; r <= n_; ++r)
        kennzeichen_[static_cast<size_t>(r)] = import_.wert(r, Importfeld::Kennzeichen);
    std::stable_sort(reihenfolge_.begin(), reihenfolge_.end(), [&](int a, int b) {
        return kennzeichen_[static_cast<size_t>(a)] < kennzeichen_[static_cast<size_t>(b)];
    });
    daten_.resize(static_cast<size_t>(n_) + 1);
    for (size_t k = 0; k < reihenfolge_.size(); ++k) {
        const int r = reihenfolge_[k];
        if (k == 0 || kennzeichen_[static_cast<size_t>(r)] !=
                          kennzeichen_[static_cast<size_t>(reihenfolge_[k - 1])])
            fahrzeugAnfaenge_.push_back(k);
        const auto& d = daten_[static_cast<size_t>(r)] =
            datumSchnell(import_.wert(r, Importfeld::Datum));
        if (d) {
            if (!zeitraumVon_.isValid() || *d < zeitraumVon_)
                zeitraumVon_ = *d;
            if (!zeitraumBis_.isValid() || *d > zeitraumBis_)
                zeitraumBis_ = *d;
        }
    }
    fahrzeugAnfaenge_.push_back(reihenfolge_.size());
    fahrzeuganzahl_ = fahrzeugAnfaenge_.size() - 1;
}

// The preparing thread's step for one vehicle.
bool Tankdatenimport::Kostenbuchung::fahrzeugVorbereiten(size_t fahrzeug) {
    Fahrzeugzeilen& v = vorbereitet_[fahrzeug];
    const Importtabelle& tabelle = import_.tabelle_;
    for (size_t k = fahrzeugAnfaenge_[fahrzeug]; k < fahrzeugAnfaenge_[fahrzeug + 1]; ++k) {
        const int r = reihenfolge_[k];
        if (tabelle.nichtBuchbar(r) || tabelle.gebucht(r)) {
            ++v.uebersprungen;
            continue;
        }
        if (!import_.zuBuchen(r))
            continue;
        const auto& datum = daten_[static_cast<size_t>(r)];
        if (!datum) {
            // Possible only when the cell was changed after the check. What
            // comes before this row is booked and stays booked; the booking
            // ends here.
            v.abbruch = QStringLiteral("'%1' ist kein gültiges Datum")
                            .arg(import_.wert(r, Importfeld::Datum));
            break;
        }
        v.zeilen.push_back(zeileVorbereiten(r, *datum));
    }
    return v.abbruch.isEmpty();
}

Zeilenbuchung Tankdatenimport::Kostenbuchung::zeileVorbereiten(int r, const QDate& datum) {
    const ImportKonfiguration& konfig = import_.konfig_;
    Zeilenbuchung z;
    z.zeile = r;
    z.datum = datum;
    z.beleg = import_.wert(r, Importfeld::Belegnummer);
    const QString artikel = import_.wert(r, Importfeld::Artikelbezeichnung);
    auto bem = bemerkungen_.constFind(artikel);
    if (bem == bemerkungen_.constEnd())
        bem = bemerkungen_.insert(
            artikel, hoechstens(QStringLiteral("Tankdatenimport ") + artikel, kBemerkungLaenge));
    z.bemerkung = *bem;
    const QString gruppe = import_.wert(r, Importfeld::Warengruppenschluessel);
    auto zu = zuordnungen_.constFind(gruppe);
    if (zu == zuordnungen_.constEnd())
        zu = zuordnungen_.insert(gruppe, konfig.kostenartZuordnen(gruppe));
    z.art = zu->name;
    z.kostenindex = zu->nummer;

    // An empty odometer or quantity is no number: the row is not booked. The
    // cells may have been changed after the check: what the columns cannot
    // hold fails the row here, before the database.
    const QString kmText = import_.wert(r, Importfeld::KmStand);
    const QString betragText = import_.wert(
        r, konfig.nettoKostenZuordnen ? Importfeld::Nettowarenwert : Importfeld::Bruttowarenwert);
    const auto km = kilometerSchnell(kmText);
    z.belegZuLang = zeichenanzahl(z.beleg) > kBelegnummerLaenge;
    z.rohKm = km;
    z.betrag = zahlSchnell(betragText);
    z.menge = zahlSchnell(import_.wert(r, Importfeld::Menge));
    if (!km)
        z.grund = QStringLiteral("Der Kilometerstand ist keine ganze Zahl.");
    else if (*km < 0)
        z.grund = QStringLiteral("Der Kilometerstand ist kleiner als 0.");
    else if (!z.betrag)
        z.grund = QStringLiteral("Der Betrag ist keine Zahl.");
    else if (!Geld::ausBetrag(*z.betrag))
        z.grund = QStringLiteral("Der Betrag ist zu groß für die Auswertungen.");
    else if (!z.menge)
        z.grund = QStringLiteral("Die Menge ist keine Zahl.");
    else if (!Geld::ausBetrag(*z.menge))
        z.grund = QStringLiteral("Die Menge ist zu groß für die Auswertungen.");
    else if (z.belegZuLang)
        z.grund =
            QStringLiteral("Die Belegnummer ist länger als %1 Zeichen.").arg(kBelegnummerLaenge);
    // A receipt the column cannot hold is not looked up at all, and its
    // reading stays with the row.
    if (!z.belegZuLang && km && *km >= 0)
        z.km = km;
    z.schluessel = {z.datum.toJulianDay(), z.kostenindex, ohneEndblanks(z.beleg)};
    return z;
}

// The vehicle's rows, in parts when a round ends among them.
void Tankdatenimport::Kostenbuchung::fahrzeugBuchen(size_t fahrzeug,
                                                    std::vector<Zeilenbuchung>& zeilen) {
    const QString kz = kennzeichen_[static_cast<size_t>(reihenfolge_[fahrzeugAnfaenge_[fahrzeug]])];
    for (size_t von = 0; von < zeilen.size();) {
        sperre_.halten();
        if (!stapel_) {
            stapel_.emplace(import_.haupt_,
                            fb::TransactionOptions{.lockTimeout = import_.sperrWartezeit_});
            ++stapelNummer_;
        }
        fb::Transaction& t = *stapel_;
        vorhandeneLaden(t, fahrzeug);
        // The vehicle's booked costs; nothing else changes the table while
        // its part is booked.
        std::vector<Beleg>& bisher = vorhanden_[ohneEndblanks(kz)];
        std::optional<int> hoechsterStand;
        bool rundeVoll = false;
        const size_t bis = teilAuswaehlen(zeilen, von, bisher, &hoechsterStand, &rundeVoll);
        const Anhebung anhebung = hoechsterStand ? kmAnheben(t, kz, *hoechsterStand) : Anhebung{};
        kostenEinfuegen(t, kz, zeilen, von, bis, bisher, anhebung);
        teilZaehlen(zeilen, von, bis);
        if (rundeVoll) {
            stapelAbschliessen();
            sperre_.loslassen();
        }
        von = bis;
    }
}

// A new batch reads the booked costs again, as the others may have booked
// while they had their turn. The first batch is a few rows, and when the
// period holds more costs than are kept in memory there are too many: then
// the costs are read for a group of vehicles just before its rows are booked.
void Tankdatenimport::Kostenbuchung::vorhandeneLaden(fb::Transaction& t, size_t fahrzeug) {
    if (ganzerZeitraum_ && stapelNummer_ > 1) {
        if (gelesenImStapel_ == stapelNummer_)
            return;
        vorhanden_.clear();
        gelesenImStapel_ = stapelNummer_;
        if (!zeitraumVon_.isValid())
            return;
        zeitraumLesen_.setTransaction(t);
        zeitraumLesen_.set(0, static_cast<int64_t>(import_.maxVorgeladen_) + 1)
            .set(1, zeitraumVon_)
            .set(2, zeitraumBis_);
        fb::ResultSet rs = zeitraumLesen_.query();
        if (vorhandeneEinlesen(rs, import_.maxVorgeladen_))
            return;
        ganzerZeitraum_ = false;
        gelesenAb_ = gelesenBis_ = 0;
    } else if (gelesenImStapel_ == stapelNummer_ && fahrzeug >= gelesenAb_ &&
               fahrzeug < gelesenBis_) {
        return;
    }
    vorhanden_.clear();
    gelesenImStapel_ = stapelNummer_;
    gelesenAb_ = fahrzeug;
    gelesenBis_ = std::min(fahrzeuganzahl_, fahrzeug + kFahrzeugeJeLesung);
    // A plate the column cannot hold has no costs; its place repeats a plate
    // of the group that fits.
    QStringList platten;
    for (size_t f = gelesenAb_; f < gelesenBis_; ++f) {
        const QString& kz = kennzeichen_[static_cast<size_t>(reihenfolge_[fahrzeugAnfaenge_[f]])];
        if (zeichenanzahl(kz) <= kKennzeichenLaenge)
            platten << kz;
    }
    if (platten.isEmpty() || !zeitraumVon_.isValid())
        return;
    vorhandeneLesen_.setTransaction(t);
    for (int i = 0; i < kFahrzeugeJeLesung; ++i)
        vorhandeneLesen_.set(i, platten.at(std::min<qsizetype>(i, platten.size() - 1)));
    vorhandeneLesen_.set(kFahrzeugeJeLesung, zeitraumVon_)
        .set(kFahrzeugeJeLesung + 1, zeitraumBis_);
    fb::ResultSet rs = vorhandeneLesen_.query();
    vorhandeneEinlesen(rs, std::numeric_limits<qint64>::max());
}

// False when there were more than hoechstens.
bool Tankdatenimport::Kostenbuchung::vorhandeneEinlesen(fb::ResultSet& rs, qint64 hoechstens) {
    qint64 gelesen = 0;
    while (rs.next()) {
        if (++gelesen > hoechstens)
            return false;
        if (!rs.isNull(3)) // no index matches a null
            vorhanden_[ohneEndblanks(rs.value(0).toString())].push_back(
                {rs.value(1).toDate().toJulianDay(), rs.value(3).toInt(),
                 ohneEndblanks(rs.value(2).toString())});
    }
    return true;
}

// Which rows of the part are booked, which were booked before and the
// highest reading going to the vehicle are known before anything is
// written: the odometer is raised first, so a vehicle row held elsewhere
// leaves nothing to undo. Returns the end of the part.
size_t Tankdatenimport::Kostenbuchung::teilAuswaehlen(std::vector<Zeilenbuchung>& zeilen,
                                                      size_t von, std::vector<Beleg>& bisher,
                                                      std::optional<int>* hoechsterStand,
                                                      bool* rundeVoll) {
    size_t bis = von;
    while (bis < zeilen.size() && !*rundeVoll) {
        Zeilenbuchung& z = zeilen[bis++];
        *rundeVoll = sperre_.zeilenGebucht(1);
        if (z.belegZuLang)
            continue; // failed with its reason, nothing written
        if (std::find(bisher.begin(), bisher.end(), z.schluessel) != bisher.end()) {
            z.ausgang = Ausgang::Doppelt;
            z.km.reset(); // booked before: its reading went with it
            // The same receipt earlier in the part: its outcome decides this
            // row's.
            for (size_t k = von; k + 1 < bis; ++k)
                if (zeilen[k].ausgang == Ausgang::Gebucht && zeilen[k].schluessel == z.schluessel) {
                    z.vorgaenger = k;
                    break;
                }
            continue;
        }
        if (z.grund.isEmpty()) {
            z.ausgang = Ausgang::Gebucht;
            bisher.push_back(z.schluessel);
        }
        // A row failing for its values takes its reading to the vehicle all
        // the same.
        if (z.km && (!*hoechsterStand || *z.km > **hoechsterStand))
            *hoechsterStand = z.km;
    }
    return bis;
}

// Raising the odometer, only when higher and only when exactly one vehicle
// has the plate. A vehicle row changed by another workstation while this one
// waited for it is worth another try; one still held after the whole wait is
// not. Firebird reports both as an update conflict, so the time waited tells
// them apart. The transaction reads committed rows, so the next try sees the
// other's change.
Anhebung Tankdatenimport::Kostenbuchung::kmAnheben(fb::Transaction& t, const QString& kz,
                                                   int stand) {
    const int wartezeit = import_.sperrWartezeit_;
    Anhebung a;
    for (int versuch = 1;; ++versuch) {
        QElapsedTimer uhr;
        uhr.start();
        try {
            anheben_.setTransaction(t);
            anheben_.set(0, stand).set(1, kz).set(2, stand).set(3, kz).run();
            return a;
        } catch (const fb::Error& f) {
            const bool gesperrt = IstSperrkonflikt(f);
            const bool ganzGewartet = uhr.elapsed() >= wartezeit * 1000 - 100;
            if (gesperrt && wartezeit > 0 && !ganzGewartet && versuch < kBuchungsversuche)
                continue;
            a.angehoben = false;
            if (gesperrt) {
                kmLesen_.setTransaction(t);
                kmLesen_.set(QStringLiteral("P1"), kz);
                fb::ResultSet rs = kmLesen_.query();
                if (rs.next())
                    a.gespeichert = rs.value(1).isNull() ? 0 : rs.value(1).toInt();
            }
            a.grund = gesperrt ? QStringLiteral("Das Fahrzeug %1 wird gerade an einem anderen "
                                                "Arbeitsplatz bearbeitet; die Kosten wurden ohne "
                                                "ihren Kilometerstand nicht gebucht.")
                                     .arg(kz)
                               : Datenbankfehlertext(f);
            return a;
        }
    }
}

// The costs. Without the raise, a cost whose reading would raise the
// odometer is not booked; the others are, as they do not need the vehicle's
// row.
void Tankdatenimport::Kostenbuchung::kostenEinfuegen(fb::Transaction& t, const QString& kz,
                                                     std::vector<Zeilenbuchung>& zeilen, size_t von,
                                                     size_t bis, std::vector<Beleg>& bisher,
                                                     const Anhebung& anhebung) {
    for (size_t k = von; k < bis; ++k) {
        Zeilenbuchung& z = zeilen[k];
        if (z.ausgang == Ausgang::Doppelt && z.vorgaenger) {
            const Zeilenbuchung& erste = zeilen[*z.vorgaenger];
            if (erste.ausgang == Ausgang::Fehlgeschlagen) {
                z.ausgang = Ausgang::Fehlgeschlagen;
                z.grund = erste.grund;
            }
            continue;
        }
        if (z.ausgang != Ausgang::Gebucht)
            continue;
        if (anhebung.angehoben ||
            (anhebung.gespeichert && (!z.km || *z.km <= *anhebung.gespeichert))) {
            try {
                einfuegenAusfuehren(t, kz, z);
                continue;
            } catch (const fb::Error& f) {
                z.grund = Datenbankfehlertext(f);
            }
        } else {
            z.grund = anhebung.grund;
        }
        z.ausgang = Ausgang::Fehlgeschlagen;
        // This booking's row is the last one with the key.
        bisher.erase(std::find(bisher.rbegin(), bisher.rend(), z.schluessel).base() - 1);
    }
}

// A failing insert throws and writes nothing.
void Tankdatenimport::Kostenbuchung::einfuegenAusfuehren(fb::Transaction& t, const QString& kz,
                                                         const Zeilenbuchung& z) {
    einfuegen_.setTransaction(t);
    einfuegen_.set(0, kz)
        .set(1, z.datum)
        .set(2, z.beleg)
        .set(3, z.rohKm ? fb::Value(*z.rohKm) : fb::Value())
        .set(4, z.art)
        .set(5, z.betrag ? fb::Value(*z.betrag) : fb::Value())
        .set(6, z.menge ? fb::Value(*z.menge) : fb::Value())
        .set(7, z.bemerkung)
        .set(8, z.kostenindex);
    einfuegen_.run();
}

void Tankdatenimport::Kostenbuchung::teilZaehlen(const std::vector<Zeilenbuchung>& zeilen,
                                                 size_t von, size_t bis) {
    for (size_t k = von; k < bis; ++k) {
        const Zeilenbuchung& z = zeilen[k];
        if (z.ausgang == Ausgang::Gebucht) {
            imStapel_.push_back(z.zeile);
        } else if (z.ausgang == Ausgang::Doppelt) {
            ++e_.doppelt;
            ++import_.zaehler_.doppelt;
        } else {
            ++e_.fehlgeschlagen;
            e_.fehler.push_back({z.zeile, z.grund});
        }
    }
}

void Tankdatenimport::Kostenbuchung::stapelAbschliessen() {
    if (!stapel_)
        return;
    try {
        stapel_->commit();
        for (int zeile : imStapel_) {
            ++e_.gebucht;
            import_.tabelle_.setzen(zeile, import_.tabelle_.spalteGebucht(), QStringLiteral("1"));
        }
    } catch (const fb::Error& f) {
        // Nothing of the batch was written: each of its rows failed.
        for (int zeile : imStapel_) {
            ++e_.fehlgeschlagen;
            e_.fehler.push_back({zeile, Datenbankfehlertext(f)});
        }
    }
    stapel_.reset();
    imStapel_.clear();
}

Kostenvorpruefung Tankdatenimport::varKostenPruefen() {
    Kostenvorpruefung v;
    if (!gelesen_ || !buchenMoeglich_)
        return v;
    if (tabelle_.format() == Importformat::TxtFest) {
        pruefen();
        if (!buchenMoeglich_)
            return v;
        for (int r = 1; r <= tabelle_.datenzeilen(); ++r)
            if (tabelle_.nichtBuchbar(r))
                v.fehlerhafteZeilen.push_back(r);
    }
    v.moeglich = true;
    v.tabellenstand = tabelle_.stand();
    return v;
}

Buchungsergebnis Tankdatenimport::varKostenBuchen(const Buchungsfreigabe& freigabe) {
    if (!gelesen_ || !buchenMoeglich_ || !freigabe.kostenBestaetigt)
        return {};
    return varKostenBuchen(freigabe, varKostenPruefen());
}

Buchungsergebnis Tankdatenimport::varKostenBuchen(const Buchungsfreigabe& freigabe,
                                                  const Kostenvorpruefung& pruefung) {
    Buchungsergebnis e;
    if (!gelesen_ || !buchenMoeglich_ || !freigabe.kostenBestaetigt || !pruefung.moeglich)
        return e;
    // A table changed since the check is checked again.
    if (pruefung.tabellenstand != tabelle_.stand())
        return varKostenBuchen(freigabe, varKostenPruefen());
    if (!pruefung.fehlerhafteZeilen.empty() && !freigabe.trotzFehlern) {
        e.fehlerhafteZeilen = true;
        return e;
    }
    e.ausgefuehrt = true;
    const int n = tabelle_.datenzeilen();
    fortschritt_.beginnen(n, QStringLiteral("Var. Kosten buchen"));
    QString abbruch;
    try {
        Kostenbuchung buchung(*this, e);
        abbruch = buchung.buchen();
    } catch (const fb::Error& f) {
        buchungAbbrechen(e, Meldung(59) + QLatin1Char('\n') + Datenbankfehlertext(f));
        return e;
    }
    if (!abbruch.isEmpty()) {
        buchungAbbrechen(e, abbruch);
        return e;
    }
    fortschritt_.beenden();
    ohneSatzartMelden(e);
    kostenbuchungMelden(e, n);
    return e;
}

// A booking ended early: what was booked before stays booked.
void Tankdatenimport::buchungAbbrechen(Buchungsergebnis& e, const QString& grund) {
    fortschritt_.beenden();
    e.abgebrochen = true;
    dialoge_.fehler(grund);
}

// The summary, and the rows not booked by reason, in the statement's order.
void Tankdatenimport::kostenbuchungMelden(Buchungsergebnis& e, int zeilen) {
    std::stable_sort(
        e.fehler.begin(), e.fehler.end(),
        [](const Buchungsfehler& a, const Buchungsfehler& b) { return a.zeile < b.zeile; });
    const QChar nl(QLatin1Char('\n'));
    e.text = Meldung(81) + QString::number(zeilen) + nl + Meldung(64) + QString::number(e.gebucht) +
             nl + Meldung(68) + QString::number(zaehler_.doppelt);
    dialoge_.information(e.text);
    if (!e.fehler.empty()) {
        e.ursachen = ursachenSammeln(e.fehler);
        e.fehlerText = fehlerText(e.fehler.size(), e.ursachen);
        for (const Buchungsursache& u : e.ursachen)
            qCWarning(lcImport).noquote()
                << "Kosten nicht gebucht," << u.zeilen.size() << "Datensätze:" << u.grund;
        dialoge_.warnung(e.fehlerText);
    }
}
