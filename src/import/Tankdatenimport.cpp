#include "import/Tankdatenimport.h"

#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Geld.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "common/Sperrwarten.h"
#include "costs/Kilometerstand.h"
#include "data/Regelhilfen.h"
#include "fb/Win1252.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>

namespace {

const QString kDuplikatSql = QStringLiteral(
    "SELECT COUNT(Kennzeichen) As Anzahl FROM VARKOSTEN WHERE (KENNZEICHEN = :P1 and DATUM = "
    ":P2 and BELEGNUMMER = :P3 and KOSTENINDEX = :P4)");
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

// Characters as the database counts them (a character outside the basic
// plane is one, not two).
qsizetype zeichenanzahl(const QString& s) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s.at(i).isLowSurrogate() || i == 0 || !s.at(i - 1).isHighSurrogate())
            ++n;
    return n;
}

// Width of VARKOSTEN.KENNZEICHEN.
constexpr int kKennzeichenLaenge = 30;

// The first n characters; a character outside the basic plane is not split.
QString hoechstens(const QString& s, int n) {
    qsizetype i = 0;
    for (int k = 0; k < n && i < s.size(); ++k)
        i += s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate() ? 2 : 1;
    return s.left(i);
}

const char* const kTxtTitel[kAnzahlImportfelder] = {
    "Satzart",
    "Kennzeichen",
    "Datum",
    "Km-Stand",
    "Belegnummer",
    "Artikelbezeichnung",
    "Warengruppenschlüssel",
    "Menge",
    "Nettowarenwert",
    "Umsatzsteuersatz",
    "Umsatzsteuerbetrag",
    "Bruttowarenwert",
};

QString mitAnfuehrung(const QString& t) {
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// A whole number the INTEGER columns can hold.
std::optional<int> kilometer(const QString& text) {
    const auto v = GanzzahlAusText(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

// Firebird compares texts with trailing blanks ignored.
QString ohneEndblanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

struct Kostenschluessel {
    QString kennzeichen;
    QString beleg;
    qint64 tag = 0;
    int index = 0;
    bool operator==(const Kostenschluessel&) const = default;
};

size_t qHash(const Kostenschluessel& k, size_t seed = 0) {
    return qHashMulti(seed, k.kennzeichen, k.beleg, k.tag, k.index);
}

Kostenschluessel kostenschluessel(const QString& kz, const QDate& datum, const QString& beleg,
                                  int index) {
    return {ohneEndblanks(kz), ohneEndblanks(beleg), datum.toJulianDay(), index};
}

// The same key within one vehicle's costs.
struct Beleg {
    qint64 tag = 0;
    int index = 0;
    QString nummer; // without trailing blanks
    bool operator==(const Beleg&) const = default;
};

// The existing variable costs as the duplicate check sees them: the costs of
// the statement's period read once, or, when there are too many of them, one
// prepared query per row.
class Kostenbestand {
public:
    Kostenbestand(fb::Connection& haupt, const QDate& von, const QDate& bis, int maxVorgeladen)
        : t_(haupt, {.readOnly = true}) {
        if (!von.isValid())
            return;
        fb::Statement s(haupt, t_,
                        QStringLiteral("SELECT FIRST (:ANZAHL) KENNZEICHEN, DATUM, BELEGNUMMER, "
                                       "KOSTENINDEX FROM VARKOSTEN WHERE DATUM BETWEEN :VON AND "
                                       ":BIS"));
        s.set(QStringLiteral("ANZAHL"), static_cast<int64_t>(maxVorgeladen) + 1)
            .set(QStringLiteral("VON"), von)
            .set(QStringLiteral("BIS"), bis);
        fb::ResultSet rs = s.query();
        qint64 gelesen = 0;
        while (rs.next()) {
            if (++gelesen > maxVorgeladen) {
                vorhanden_.clear();
                einzeln_.emplace(haupt, t_, kDuplikatSql);
                return;
            }
            if (rs.isNull(3))
                continue; // no index matches a null
            vorhanden_.insert(kostenschluessel(rs.value(0).toString(), rs.value(1).toDate(),
                                               rs.value(2).toString(), rs.value(3).toInt()));
        }
    }

    bool vorhanden(const QString& kz, const QString& beleg, int index, const QDate& datum) {
        // What the columns cannot hold cannot have been booked.
        if (zeichenanzahl(kz) > kKennzeichenLaenge || zeichenanzahl(beleg) > kBelegnummerLaenge)
            return false;
        if (!einzeln_)
            return vorhanden_.contains(kostenschluessel(kz, datum, beleg, index));
        einzeln_->set(QStringLiteral("P1"), kz)
            .set(QStringLiteral("P2"), datum)
            .set(QStringLiteral("P3"), beleg)
            .set(QStringLiteral("P4"), index);
        fb::ResultSet rs = einzeln_->query();
        return rs.next() && rs.value(0).toInt64() > 0;
    }

private:
    fb::Transaction t_;
    QSet<Kostenschluessel> vorhanden_;
    std::optional<fb::Statement> einzeln_;
};

// Statements hold thousands of plain values such as "12345", "59,50" and
// "15.03.2024". These read them without the general parsers; any other text
// goes to the parsers of Format.h, which decide.
bool nurZiffern(QStringView t, qsizetype von, qsizetype bis) {
    for (qsizetype i = von; i < bis; ++i)
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<int> kilometerSchnell(const QString& text) {
    if (!text.isEmpty() && text.size() <= 9 && nurZiffern(text, 0, text.size()))
        return text.toInt();
    return kilometer(text);
}

// Digits with at most one decimal comma and at least one digit; never
// negative.
bool einfacheZahl(const QString& t) {
    if (t.isEmpty() || t.size() > 15)
        return false;
    const qsizetype komma = t.indexOf(QLatin1Char(','));
    if (komma < 0)
        return nurZiffern(t, 0, t.size());
    return t.size() > 1 && nurZiffern(t, 0, komma) && nurZiffern(t, komma + 1, t.size());
}

// An amount or quantity the evaluations can add up: a number within what
// an amount holds there (Geld); twelve digits always are. negativ tells
// whether it lies below 0.
bool betragLesbar(const QString& t, bool* negativ = nullptr) {
    if (negativ)
        *negativ = false;
    if (t.size() <= 12 && einfacheZahl(t))
        return true;
    const auto z = ZahlAusText(t);
    if (!z || !Geld::ausBetrag(*z))
        return false;
    if (negativ)
        *negativ = *z < 0;
    return true;
}

// The number of a plain value as ZahlAusText reads it: the digits form an
// integer a double holds exactly and the quotient by a power of ten is
// rounded once, as the general reader rounds the decimal text.
std::optional<double> zahlSchnell(const QString& t) {
    if (!einfacheZahl(t))
        return ZahlAusText(t);
    double ziffern = 0;
    double teiler = 1;
    bool nachKomma = false;
    for (QChar c : t) {
        if (c == QLatin1Char(',')) {
            nachKomma = true;
            continue;
        }
        ziffern = ziffern * 10 + (c.unicode() - u'0');
        if (nachKomma)
            teiler *= 10;
    }
    return ziffern / teiler;
}

std::optional<QDate> datumSchnell(const QString& t) {
    if (t.size() == 10 && t[2] == QLatin1Char('.') && t[5] == QLatin1Char('.') &&
        nurZiffern(t, 0, 2) && nurZiffern(t, 3, 5) && nurZiffern(t, 6, 10)) {
        const QDate d(QStringView(t).sliced(6, 4).toInt(), QStringView(t).sliced(3, 2).toInt(),
                      QStringView(t).sliced(0, 2).toInt());
        if (d.isValid())
            return d;
        return std::nullopt;
    }
    return DatumAusText(t);
}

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

// Runs a step for 0, 1, 2, ... on a thread of its own, ahead of the caller,
// who waits for the step it needs next. A step returns false to end the run
// after it. Leaving the scope ends the run after the current step.
class Vorauslauf {
public:
    Vorauslauf(size_t anzahl, std::function<bool(size_t)> schritt)
        : schritt_(std::move(schritt)), t_([this, anzahl] { laufen(anzahl); }) {}
    ~Vorauslauf() {
        {
            std::lock_guard<std::mutex> l(m_);
            aufhoeren_ = true;
        }
        t_.join();
    }
    Vorauslauf(const Vorauslauf&) = delete;
    Vorauslauf& operator=(const Vorauslauf&) = delete;

    // Returns once step i is done, or the run ended before it; passes on
    // what the step threw.
    void abwarten(size_t i) {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [&] { return fertig_ > i || ende_; });
        if (fertig_ <= i && fehler_)
            std::rethrow_exception(fehler_);
    }

private:
    void laufen(size_t anzahl) {
        for (size_t i = 0; i < anzahl; ++i) {
            {
                std::lock_guard<std::mutex> l(m_);
                if (aufhoeren_)
                    break;
            }
            bool weiter = false;
            try {
                weiter = schritt_(i);
            } catch (...) {
                std::lock_guard<std::mutex> l(m_);
                fehler_ = std::current_exception();
                break;
            }
            {
                std::lock_guard<std::mutex> l(m_);
                fertig_ = i + 1;
            }
            cv_.notify_one();
            if (!weiter)
                break;
        }
        {
            std::lock_guard<std::mutex> l(m_);
            ende_ = true;
        }
        cv_.notify_one();
    }

    std::function<bool(size_t)> schritt_;
    std::mutex m_;
    std::condition_variable cv_;
    size_t fertig_ = 0;
    bool ende_ = false;
    bool aufhoeren_ = false;
    std::exception_ptr fehler_;
    std::thread t_; // last: starts once the rest is ready
};

QString kurzeZahl(double d) {
    QString s = QLocale::c().toString(d, 'f', QLocale::FloatingPointShortest);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

struct Datumslayout {
    const char* name;
    int tag, monat, jahr, jahrLaenge;
    bool jahrhundert; // "20" before a two-digit year
};

const Datumslayout kDatumslayouts[] = {
    {"YYYYMMTT", 7, 5, 1, 4, false},   {"TT.MM.YYYY", 1, 4, 7, 4, false},
    {"YYMMTT", 5, 3, 1, 2, true},      {"TTMMYY", 1, 3, 5, 2, true},
    {"MMTTYYYY", 3, 1, 5, 4, false},   {"TTMMYYYY", 1, 3, 5, 4, false},
    {"YYYY.MM.TT", 9, 6, 1, 4, false}, {"MM.TT.YYYY", 4, 1, 7, 4, false},
};

} // namespace

// ------------------------------------------------------------- conversions

QString ImportZahlUmwandeln(const QString& Text, int Nachkommastellen) {
    QString t = Text;
    const qsizetype punkt = t.indexOf(QLatin1Char('.'));
    if (punkt >= 0)
        t[punkt] = QLatin1Char(',');
    const auto zahl = ZahlAusText(t);
    if (!zahl)
        return QStringLiteral("FE");
    QString s = kurzeZahl(*zahl);
    if (s.contains(QLatin1Char(',')) || Nachkommastellen <= 0)
        return s;
    QString vorzeichen;
    if (s.startsWith(QLatin1Char('-'))) {
        vorzeichen = QStringLiteral("-");
        s.remove(0, 1);
    }
    // Fewer digits than decimals: the missing ones are leading zeros, so that
    // 000005 with two decimals is 0,05 and not 0,5.
    if (s.size() <= Nachkommastellen)
        s = QLatin1Char(',') + s.rightJustified(Nachkommastellen, QLatin1Char('0'));
    else
        s.insert(s.size() - Nachkommastellen, QLatin1Char(','));
    return vorzeichen + s;
}

QString ImportDatumUmwandeln(const QString& Text, const QString& Datumsformat) {
    const QString fehler = QStringLiteral("DF");
    if (Text.isEmpty())
        return fehler;
    for (const Datumslayout& l : kDatumslayouts) {
        if (Datumsformat.compare(QLatin1String(l.name), Qt::CaseInsensitive) != 0)
            continue;
        // Each part is all digits and complete: neither "3112" nor the
        // blank-padded "3112  " as TTMMYY may become the year 20.
        const auto teil = [&](int beginn, int laenge) -> std::optional<int> {
            const QString t = Text.mid(beginn - 1, laenge);
            if (t.size() != laenge || !nurZiffern(t, 0, t.size()))
                return std::nullopt;
            return t.toInt();
        };
        const auto tag = teil(l.tag, 2);
        const auto monat = teil(l.monat, 2);
        const auto jahr = teil(l.jahr, l.jahrLaenge);
        if (!tag || !monat || !jahr)
            return fehler;
        const QDate d(l.jahrhundert ? 2000 + *jahr : *jahr, *monat, *tag);
        if (!d.isValid() || d.year() == 1899)
            return fehler;
        return KurzesDatum(d);
    }
    return fehler;
}

Feldposition FeldpositionLesen(const QString& Text) {
    const qsizetype komma = Text.indexOf(QLatin1Char(','));
    if (komma < 0)
        return {};
    const auto beginn = kilometer(Text.left(komma));
    const auto laenge = kilometer(Text.mid(komma + 1));
    if (!beginn || !laenge)
        return {};
    return {*beginn, *laenge};
}

bool FahrzeugKmFortschreiben(fb::Connection& haupt, const QString& Kennzeichen,
                             const QString& Kilometer) {
    try {
        KmFortschreibung f(haupt);
        return f.fortschreiben(Kennzeichen, Kilometer);
    } catch (const fb::Error&) {
        return false;
    }
}

std::optional<QString> ImportdateiText(const QByteArray& bytes, QString* grund) {
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF"))
        return TCSVReader::decodeText(bytes);
    if (bytes.contains('\0')) {
        if (grund)
            *grund = QStringLiteral(
                "Die Datei enthält Null-Bytes: sie ist keine Textdatei in Windows-1252 oder "
                "UTF-8 (vielleicht UTF-16 ohne Byte-Order-Mark). Es wurde nichts eingelesen.");
        return std::nullopt;
    }
    // German text in Windows-1252 is practically never valid UTF-8; a file
    // that is, was written as UTF-8 and would lose its umlauts otherwise.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return win1252::decode(bytes);
}

// ----------------------------------------------------------------- Importtabelle

void Importtabelle::neu(Importformat format) {
    format_ = format;
    gitter_.clear();
    gitter_.setRowCount(1);
    gitter_.setColumnCount(15);
    gitter_.fixedColumns = 1;
    spalten_.fill(-1);
    nichtBuchbar_ = 13;
    gebucht_ = 14;
    befunde_.assign(1, 0);
    zuVieleWerte_.assign(1, false);
}

bool Importtabelle::editierbar(int zeile, int spalte) const {
    return zeile >= 1 && zeile < zeilenanzahl() && spalte >= 1 && spalte < nichtBuchbar_;
}

bool Importtabelle::zelleAendern(int zeile, int spalte, const QString& text) {
    return editierbar(zeile, spalte) && gitter_.setCell(zeile, spalte, text);
}

bool Importtabelle::nichtBuchbar(int zeile) const {
    const QString& t = gitter_.cell(zeile, nichtBuchbar_);
    return t.size() == 1 && t.at(0) == QLatin1Char('1');
}

bool Importtabelle::gebucht(int zeile) const {
    const QString& t = gitter_.cell(zeile, gebucht_);
    return t.size() == 1 && t.at(0) == QLatin1Char('1');
}

unsigned Importtabelle::befund(int zeile) const {
    return zeile >= 0 && static_cast<size_t>(zeile) < befunde_.size()
               ? befunde_[static_cast<size_t>(zeile)]
               : 0u;
}

bool Importtabelle::zuVieleWerte(int zeile) const {
    return zeile >= 0 && static_cast<size_t>(zeile) < zuVieleWerte_.size() &&
           zuVieleWerte_[static_cast<size_t>(zeile)];
}

QStringList Importtabelle::werte(int zeile) const {
    QStringList w;
    for (int s = 1; s < nichtBuchbar_; ++s)
        w << gitter_.cell(zeile, s);
    return w;
}

// ----------------------------------------------------------------- Tankdatenimport

Tankdatenimport::Tankdatenimport(fb::Connection& haupt, Dialogdienst& dialoge,
                                 Fortschritt& fortschritt)
    : haupt_(haupt), dialoge_(dialoge), fortschritt_(fortschritt) {
    tabelle_.neu(Importformat::Csv);
}

bool Tankdatenimport::konfigurationLaden(const std::optional<QString>& tankgesellschaft) {
    konfigGeladen_ = false;
    QString ursache;
    try {
        if (auto k = AktuelleImportKonfigurationLesen(haupt_, tankgesellschaft)) {
            konfigurationSetzen(*k);
            return true;
        }
        ursache = tankgesellschaft
                      ? QStringLiteral("Keine Konfiguration für die Tankgesellschaft %1.")
                            .arg(mitAnfuehrung(*tankgesellschaft))
                      : QStringLiteral("Es ist keine Importkonfiguration vorhanden.");
    } catch (const fb::Error& e) {
        ursache = Datenbankfehlertext(e);
    }
    konfig_ = ImportKonfiguration{};
    dialoge_.fehler(mitAnfuehrung(konfig_.DATEITYP) + Meldung(62) + QLatin1Char('\n') + ursache);
    return false;
}

void Tankdatenimport::konfigurationSetzen(const ImportKonfiguration& k) {
    konfig_ = k;
    konfigGeladen_ = true;
}

QString Tankdatenimport::datenformatText() const {
    return QStringLiteral("Datenformat: ") + konfig_.TANKGESELLSCHAFT;
}

bool Tankdatenimport::datenimport(const QString& datei) {
    if (!dateiLesen(datei))
        return false;
    pruefen();
    return true;
}

bool Tankdatenimport::dateiLesen(const QString& datei) {
    gelesen_ = false;
    pruefenMoeglich_ = false;
    buchenMoeglich_ = false;
    zaehler_ = {};
    status_.clear();
    if (konfig_.DATEITYP == QLatin1String("csv"))
        gelesen_ = csvLesen(datei);
    else if (konfig_.DATEITYP == QLatin1String("txt (fest)"))
        gelesen_ = txtLesen(datei);
    else
        dialoge_.fehler(mitAnfuehrung(konfig_.DATEITYP) + Meldung(57));
    return gelesen_;
}

bool Tankdatenimport::dateiTextLesen(const QString& datei, QString* text, QString* grund) const {
    const auto bytes = ImportdateiLesen(datei, grund);
    if (!bytes)
        return false;
    auto t = ImportdateiText(*bytes, grund);
    if (!t)
        return false;
    *text = std::move(*t);
    return true;
}

bool Tankdatenimport::csvLesen(const QString& datei) {
    tabelle_.neu(Importformat::Csv);
    if (konfig_.FELDTRENNER.isEmpty()) {
        dialoge_.warnung(Meldung(58));
        return false;
    }
    QString text, grund;
    if (!dateiTextLesen(datei, &text, &grund)) {
        dialoge_.fehler(mitAnfuehrung(konfig_.DATEITYP) + Meldung(59) + QLatin1Char('\n') + grund);
        return false;
    }
    TCSVReader reader;
    reader.setCommaSeparator(konfig_.FELDTRENNER.at(0));
    // Without a quote character a blank takes its place; blank skipping
    // then never lets a value start with it.
    reader.setQuoteDelimiter(konfig_.FELDBEGRENZERZEICHEN.isEmpty()
                                 ? QChar(QLatin1Char(' '))
                                 : konfig_.FELDBEGRENZERZEICHEN.at(0));
    reader.setAddNumbersColumn(true);
    reader.setTrimBlanks(true);
    reader.setFilename(datei);
    reader.setGrid(&tabelle_.gitter_);
    reader.LoadFromString(text);

    const int felder = qMax(0, reader.Fieldscount());
    CsvGrid& g = tabelle_.gitter_;
    g.setRowCount(qMax(1, reader.Linescount()));
    g.setColumnCount(felder + 3);
    g.fixedColumns = 1;
    tabelle_.nichtBuchbar_ = felder + 1;
    tabelle_.gebucht_ = felder + 2;
    g.setCell(0, felder + 1, QStringLiteral("Nicht buchbar"));
    g.setCell(0, felder + 2, QStringLiteral("Gebucht"));
    const auto zeilen = static_cast<size_t>(g.rowCount());
    tabelle_.befunde_.assign(zeilen, 0);
    tabelle_.zuVieleWerte_.assign(zeilen, false);
    // Empty values after the last column (";;" at the line's end) are no
    // values that slipped: only a filled one marks the row.
    for (int r = 1; r < reader.Linescount(); ++r) {
        const QStringList w = reader.lineValues(r);
        bool gefuellt = false;
        for (qsizetype k = felder; k < w.size() && !gefuellt; ++k)
            gefuellt = !w.at(k).isEmpty();
        tabelle_.zuVieleWerte_[static_cast<size_t>(r)] = gefuellt;
    }
    status_ = QStringLiteral("Anzahl importierter Datensätze: %1").arg(tabelle_.datenzeilen());

    // Columns by their exact header name.
    const QStringList kopf = reader.Fieldnames().value_or(QStringList());
    auto finden = [&](Importfeld f) {
        const QString& name = konfig_.feldname(f);
        const int i = name.isEmpty() ? -1 : static_cast<int>(kopf.indexOf(name));
        tabelle_.spalten_[static_cast<size_t>(f)] = i < 0 ? -1 : i + 1;
        return i >= 0;
    };
    if (!finden(Importfeld::Satzart))
        dialoge_.warnung(Meldung(72));
    const std::pair<Importfeld, int> pflicht[] = {
        {Importfeld::Kennzeichen, 50},
        {Importfeld::Datum, 71},
        {Importfeld::KmStand, 51},
        {Importfeld::Belegnummer, 73},
        {Importfeld::Artikelbezeichnung, 74},
        {Importfeld::Warengruppenschluessel, 75},
        {Importfeld::Menge, 76},
        {Importfeld::Nettowarenwert, 77},
        {Importfeld::Umsatzsteuerbetrag, 78},
        {Importfeld::Bruttowarenwert, 79},
    };
    for (const auto& [feld, meldung] : pflicht) {
        if (!finden(feld)) {
            dialoge_.fehler(Meldung(meldung));
            return false;
        }
    }
    return true;
}

bool Tankdatenimport::txtLesen(const QString& datei) {
    tabelle_.neu(Importformat::TxtFest);
    CsvGrid& g = tabelle_.gitter_;
    for (int f = 0; f < kAnzahlImportfelder; ++f) {
        tabelle_.spalten_[static_cast<size_t>(f)] = f + 1;
        g.setCell(0, f + 1, QString::fromUtf8(kTxtTitel[f]));
    }
    QString text, grund;
    if (!dateiTextLesen(datei, &text, &grund)) {
        dialoge_.fehler(Meldung(61) + QLatin1Char('\n') + grund);
        return false;
    }
    std::array<Feldposition, kAnzahlImportfelder> positionen;
    for (int f = 0; f < kAnzahlImportfelder; ++f)
        positionen[static_cast<size_t>(f)] =
            FeldpositionLesen(konfig_.feldname(static_cast<Importfeld>(f)));

    auto feldtext = [&](const QString& zeile, int f) -> QString {
        const Feldposition p = positionen[static_cast<size_t>(f)];
        if (p.beginn < 0 || p.laenge <= 0)
            return {};
        const qsizetype start = qMax(p.beginn, 1) - 1;
        if (start >= zeile.size())
            return {}; // the line ends before the field
        const QString teil = zeile.mid(start, p.laenge);
        const auto feld = static_cast<Importfeld>(f);
        switch (feld) {
        case Importfeld::Satzart:
        case Importfeld::Kennzeichen:
        case Importfeld::Belegnummer:
        case Importfeld::Artikelbezeichnung:
        case Importfeld::Warengruppenschluessel:
            return teil;
        case Importfeld::Datum:
            return ImportDatumUmwandeln(teil, konfig_.DATUMSFORMAT);
        default:
            break;
        }
        // A field reaching past the line's end (its trailing blanks were
        // stripped) is read as far as the line goes.
        if (!IstZahl(teil))
            return QStringLiteral("NN");
        int stellen = 0;
        if (feld == Importfeld::Menge)
            stellen = konfig_.MENGE_NACHKOMMASTELLEN;
        else if (feld != Importfeld::KmStand && feld != Importfeld::Umsatzsteuersatz)
            stellen = konfig_.BETRAEGE_NACHKOMMASTELLEN;
        return ImportZahlUmwandeln(teil, stellen);
    };

    const QStringList zeilen = TCSVReader::splitLines(text);
    g.setRowCount(static_cast<int>(zeilen.size()) + 1);
    for (int i = 0; i < zeilen.size(); ++i) {
        const int r = i + 1;
        g.setCell(r, 0, QString::number(r));
        for (int f = 0; f < kAnzahlImportfelder; ++f)
            g.setCell(r, f + 1, feldtext(zeilen[i], f));
    }
    g.setCell(0, 13, QStringLiteral("Nicht buchbar"));
    g.setCell(0, 14, QStringLiteral("Gebucht"));
    tabelle_.befunde_.assign(static_cast<size_t>(g.rowCount()), 0);
    tabelle_.zuVieleWerte_.assign(static_cast<size_t>(g.rowCount()), false);
    status_ = QStringLiteral("Anzahl importierter Datensätze: %1").arg(tabelle_.datenzeilen());
    return true;
}

const QString& Tankdatenimport::wert(int zeile, Importfeld f) const {
    // A missing column is outside the grid: an empty text.
    return tabelle_.zelle(zeile, tabelle_.spalte(f));
}

const QString& Tankdatenimport::satzart(int zeile) const {
    return wert(zeile, Importfeld::Satzart);
}

bool Tankdatenimport::vonPruefungVerarbeitet(int zeile) const {
    const QString& art = satzart(zeile);
    if (tabelle_.format() == Importformat::Csv)
        return art == konfig_.SATZART || art.isEmpty();
    return art == konfig_.SATZART;
}

// Only rows the check has seen are booked: the record-type rule of the
// bookings alone would also take control rows that were never checked.
bool Tankdatenimport::zuBuchen(int zeile) const {
    if (!vonPruefungVerarbeitet(zeile))
        return false;
    return konfig_.SATZART.isEmpty() || satzart(zeile) == konfig_.SATZART ||
           (tabelle_.format() == Importformat::Csv && tabelle_.spalte(Importfeld::Satzart) < 0);
}

bool Tankdatenimport::pruefen() {
    zaehler_ = {};
    if (!gelesen_)
        return false;
    return pruefungAusfuehren();
}

bool Tankdatenimport::pruefungAusfuehren() {
    const int n = tabelle_.datenzeilen();
    const int sKennzeichen = tabelle_.spalte(Importfeld::Kennzeichen);
    const int sKm = tabelle_.spalte(Importfeld::KmStand);
    fortschritt_.beginnen(n, QStringLiteral("Datenprüfung"));
    try {
        const KennzeichenVerzeichnis verzeichnis(haupt_);
        // The period of the statement bounds the costs the duplicate check
        // reads.
        std::vector<std::optional<QDate>> daten(static_cast<size_t>(n) + 1);
        QDate von, bis;
        for (int r = 1; r <= n; ++r) {
            if (!vonPruefungVerarbeitet(r))
                continue;
            const auto d = datumSchnell(wert(r, Importfeld::Datum));
            daten[static_cast<size_t>(r)] = d;
            if (d) {
                if (!von.isValid() || *d < von)
                    von = *d;
                if (!bis.isValid() || *d > bis)
                    bis = *d;
            }
        }
        Kostenbestand bestand(haupt_, von, bis, maxVorgeladen_);
        QHash<QString, Kostenzuordnung> zuordnungen;

        for (int r = 1; r <= n; ++r) {
            unsigned befund = 0;
            if (!vonPruefungVerarbeitet(r)) {
                ++zaehler_.steuer;
            } else {
                ++zaehler_.gueltig;
                QString kz = tabelle_.zelle(r, sKennzeichen);
                if (!kz.isEmpty() && verzeichnis.ermitteln(kz)) {
                    tabelle_.setzen(r, sKennzeichen, kz);
                } else {
                    ++zaehler_.kennzeichen;
                    befund |= BefundKennzeichen;
                }
                const QString gruppe = wert(r, Importfeld::Warengruppenschluessel);
                auto z = zuordnungen.constFind(gruppe);
                if (z == zuordnungen.constEnd())
                    z = zuordnungen.insert(gruppe, konfig_.kostenartZuordnen(gruppe));
                const Kostenzuordnung& zuordnung = *z;
                if (!zuordnung.ok) {
                    ++zaehler_.kostenzuordnung;
                    befund |= BefundKostenzuordnung;
                }

                // Values in order; the first failure ends them.
                QString km = wert(r, Importfeld::KmStand);
                const qsizetype punkt = km.indexOf(QLatin1Char('.'));
                if (punkt >= 0)
                    km.remove(punkt, 1);
                const QString betrag =
                    wert(r, konfig_.nettoKostenZuordnen ? Importfeld::Nettowarenwert
                                                        : Importfeld::Bruttowarenwert);
                const QString menge = wert(r, Importfeld::Menge);
                const auto& datum = daten[static_cast<size_t>(r)];
                // Readings and quantities below 0 are refused alike.
                const auto kmWert = kilometerSchnell(km);
                const bool kmOk = kmWert && *kmWert >= 0;
                bool mengeNegativ = false;
                const bool mengeOk =
                    menge.isEmpty() || (betragLesbar(menge, &mengeNegativ) && !mengeNegativ);
                if (!kmOk || !betragLesbar(betrag) || !mengeOk) {
                    ++zaehler_.nichtNumerisch;
                    befund |= BefundNichtNumerisch;
                } else if (!datum) {
                    befund |= BefundDatum;
                } else {
                    tabelle_.setzen(r, sKm, km);
                }

                // The document number is the one text of the row that is
                // stored as it stands; the remark is cut to its column.
                const QString beleg = wert(r, Importfeld::Belegnummer);
                if (zeichenanzahl(beleg) > kBelegnummerLaenge) {
                    ++zaehler_.zuLang;
                    befund |= BefundZuLang;
                }
                // The booked texts go on into the program's 8-bit files
                // and work tables in Windows-1252, where a character outside
                // it would become "?" without a word.
                if (!win1252::canEncode(beleg) ||
                    !win1252::canEncode(wert(r, Importfeld::Artikelbezeichnung)))
                    befund |= BefundZeichen;
                if (datum && bestand.vorhanden(kz, beleg, zuordnung.nummer, *datum)) {
                    ++zaehler_.doppelt;
                    befund |= BefundDoppelt;
                }
                // Values beyond the header's columns: the values have slipped
                // out of their columns.
                if (tabelle_.zuVieleWerte(r)) {
                    ++zaehler_.feldanzahl;
                    befund |= BefundFeldanzahl;
                }
                if (befund)
                    ++zaehler_.fehlerhaft;
            }
            tabelle_.befunde_[static_cast<size_t>(r)] = befund;
            tabelle_.setzen(r, tabelle_.spalteNichtBuchbar(),
                            befund ? QStringLiteral("1") : QString());
            fortschritt_.setzen(r);
        }
    } catch (const fb::Error& e) {
        fortschritt_.beenden();
        pruefenMoeglich_ = n > 0;
        buchenMoeglich_ = false;
        dialoge_.fehler(Meldung(59) + QLatin1Char('\n') + Datenbankfehlertext(e));
        return false;
    }
    fortschritt_.beenden();
    pruefenMoeglich_ = n > 0;
    buchenMoeglich_ = zaehler_.gueltig > 0;
    dialoge_.information(pruefungText());
    return zaehler_.fehlerhaft == 0;
}

QString Tankdatenimport::pruefungText() const {
    const QChar nl(QLatin1Char('\n'));
    return QStringLiteral("Datenprüfung:") + nl + Meldung(70) + QString::number(zaehler_.gueltig) +
           nl + Meldung(69) + QString::number(zaehler_.steuer) + nl + Meldung(65) +
           QString::number(zaehler_.fehlerhaft) + nl + nl + Meldung(66) +
           QString::number(zaehler_.kennzeichen) + nl + Meldung(67) +
           QString::number(zaehler_.kostenzuordnung) + nl + Meldung(82) +
           QString::number(zaehler_.nichtNumerisch) + nl + Meldung(68) +
           QString::number(zaehler_.doppelt) + nl +
           QStringLiteral("Werte außerhalb der Spalten: ") + QString::number(zaehler_.feldanzahl) +
           nl + QStringLiteral("Belegnummer zu lang (über %1 Zeichen): ").arg(kBelegnummerLaenge) +
           QString::number(zaehler_.zuLang);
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
        fortschritt_.beenden();
        e.abgebrochen = true;
        dialoge_.fehler(Meldung(59) + QLatin1Char('\n') + Datenbankfehlertext(f));
        return e;
    }
    fortschritt_.beenden();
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

Buchungsergebnis Tankdatenimport::varKostenBuchen(const Buchungsfreigabe& freigabe) {
    Buchungsergebnis e;
    if (!gelesen_ || !buchenMoeglich_ || !freigabe.kostenBestaetigt)
        return e;
    if (tabelle_.format() == Importformat::TxtFest) {
        const bool fehlerfrei = pruefen();
        if (!buchenMoeglich_)
            return e;
        if (!fehlerfrei && !freigabe.trotzFehlern) {
            e.fehlerhafteZeilen = true;
            return e;
        }
    }
    e.ausgefuehrt = true;
    const int n = tabelle_.datenzeilen();
    fortschritt_.beginnen(n, QStringLiteral("Var. Kosten buchen"));
    try {
        fb::Transaction vorbereitung(haupt_);
        fb::Statement zeitraumLesen(haupt_, vorbereitung, kZeitraumKostenSql);
        fb::Statement vorhandeneLesen(haupt_, vorbereitung, vorhandeneKostenSql());
        fb::Statement einfuegen(haupt_, vorbereitung, kKostenEinfuegenSql);
        fb::Statement anheben(haupt_, vorbereitung, kKmAnhebenSql);
        fb::Statement kmLesen(haupt_, vorbereitung, kKmLesenSql);
        vorbereitung.commit();
        Konfigurationssperre sperre(haupt_, konfig_.TANKGESELLSCHAFT, zeilenJeRunde_);

        // The vehicles of one round are booked in one transaction. The batch
        // is committed before the configuration is let go, so the next
        // workstation's duplicate check sees its rows; rows are marked booked
        // only after their commit.
        std::optional<fb::Transaction> stapel;
        int stapelNummer = 0;
        std::vector<int> imStapel; // rows booked in the batch, not yet committed
        auto stapelAbschliessen = [&] {
            if (!stapel)
                return;
            try {
                stapel->commit();
                for (int zeile : imStapel) {
                    ++e.gebucht;
                    tabelle_.setzen(zeile, tabelle_.spalteGebucht(), QStringLiteral("1"));
                }
            } catch (const fb::Error& f) {
                // Nothing of the batch was written: each of its rows failed.
                for (int zeile : imStapel) {
                    ++e.fehlgeschlagen;
                    e.fehler.push_back({zeile, Datenbankfehlertext(f)});
                }
            }
            stapel.reset();
            imStapel.clear();
        };

        // Rows are booked vehicle by vehicle, each vehicle's rows in the
        // statement's order, and a vehicle's odometer is raised once, to the
        // highest reading of its rows, before its costs. A batch then changes
        // the index pages of neighbouring plates and each vehicle row once,
        // and its commit writes those pages instead of pages all over the
        // cost indexes and the vehicle table: with forced writes every page
        // written waits for the disk.
        std::vector<int> reihenfolge(static_cast<size_t>(n));
        std::iota(reihenfolge.begin(), reihenfolge.end(), 1);
        std::vector<QString> kennzeichen(static_cast<size_t>(n) + 1);
        for (int r = 1; r <= n; ++r)
            kennzeichen[static_cast<size_t>(r)] = wert(r, Importfeld::Kennzeichen);
        std::stable_sort(reihenfolge.begin(), reihenfolge.end(), [&](int a, int b) {
            return kennzeichen[static_cast<size_t>(a)] < kennzeichen[static_cast<size_t>(b)];
        });

        enum class Ausgang { Gebucht, Doppelt, Fehlgeschlagen };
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
        // Where each vehicle's rows begin in that order, the rows' dates and
        // their period.
        std::vector<size_t> fahrzeugAnfaenge;
        std::vector<std::optional<QDate>> daten(static_cast<size_t>(n) + 1);
        QDate zeitraumVon, zeitraumBis;
        for (size_t k = 0; k < reihenfolge.size(); ++k) {
            const int r = reihenfolge[k];
            if (k == 0 || kennzeichen[static_cast<size_t>(r)] !=
                              kennzeichen[static_cast<size_t>(reihenfolge[k - 1])])
                fahrzeugAnfaenge.push_back(k);
            const auto& d = daten[static_cast<size_t>(r)] =
                datumSchnell(wert(r, Importfeld::Datum));
            if (d) {
                if (!zeitraumVon.isValid() || *d < zeitraumVon)
                    zeitraumVon = *d;
                if (!zeitraumBis.isValid() || *d > zeitraumBis)
                    zeitraumBis = *d;
            }
        }
        fahrzeugAnfaenge.push_back(reihenfolge.size());
        const size_t fahrzeuganzahl = fahrzeugAnfaenge.size() - 1;

        // The costs booked already in the period, read in the batch's
        // transaction, and those this booking adds: a row found there is a
        // duplicate. A new batch reads them again, as the others may have
        // booked while they had their turn. The first batch is a few rows,
        // and when the period holds more costs than are kept in memory there
        // are too many: then the costs are read for a group of vehicles just
        // before its rows are booked.
        QHash<QString, std::vector<Beleg>> vorhanden; // by plate without trailing blanks
        bool ganzerZeitraum = true;
        size_t gelesenAb = 0, gelesenBis = 0;
        int gelesenImStapel = 0;
        auto vorhandeneLaden = [&](fb::Transaction& t, size_t fahrzeug) {
            const auto einlesen = [&](fb::ResultSet& rs, qint64 hoechstens) {
                qint64 gelesen = 0;
                while (rs.next()) {
                    if (++gelesen > hoechstens)
                        return false;
                    if (!rs.isNull(3)) // no index matches a null
                        vorhanden[ohneEndblanks(rs.value(0).toString())].push_back(
                            {rs.value(1).toDate().toJulianDay(), rs.value(3).toInt(),
                             ohneEndblanks(rs.value(2).toString())});
                }
                return true;
            };
            if (ganzerZeitraum && stapelNummer > 1) {
                if (gelesenImStapel == stapelNummer)
                    return;
                vorhanden.clear();
                gelesenImStapel = stapelNummer;
                if (!zeitraumVon.isValid())
                    return;
                zeitraumLesen.setTransaction(t);
                zeitraumLesen.set(0, static_cast<int64_t>(maxVorgeladen_) + 1)
                    .set(1, zeitraumVon)
                    .set(2, zeitraumBis);
                fb::ResultSet rs = zeitraumLesen.query();
                if (einlesen(rs, maxVorgeladen_))
                    return;
                ganzerZeitraum = false;
                gelesenAb = gelesenBis = 0;
            } else if (gelesenImStapel == stapelNummer && fahrzeug >= gelesenAb &&
                       fahrzeug < gelesenBis) {
                return;
            }
            vorhanden.clear();
            gelesenImStapel = stapelNummer;
            gelesenAb = fahrzeug;
            gelesenBis = std::min(fahrzeuganzahl, fahrzeug + kFahrzeugeJeLesung);
            // A plate the column cannot hold has no costs; its place repeats
            // a plate of the group that fits.
            QStringList platten;
            for (size_t f = gelesenAb; f < gelesenBis; ++f) {
                const QString& kz =
                    kennzeichen[static_cast<size_t>(reihenfolge[fahrzeugAnfaenge[f]])];
                if (zeichenanzahl(kz) <= kKennzeichenLaenge)
                    platten << kz;
            }
            if (platten.isEmpty() || !zeitraumVon.isValid())
                return;
            vorhandeneLesen.setTransaction(t);
            for (int i = 0; i < kFahrzeugeJeLesung; ++i)
                vorhandeneLesen.set(i, platten.at(std::min<qsizetype>(i, platten.size() - 1)));
            vorhandeneLesen.set(kFahrzeugeJeLesung, zeitraumVon)
                .set(kFahrzeugeJeLesung + 1, zeitraumBis);
            fb::ResultSet rs = vorhandeneLesen.query();
            einlesen(rs, std::numeric_limits<qint64>::max());
        };
        // A failing insert throws and writes nothing.
        auto einfuegenAusfuehren = [&](fb::Transaction& t, const QString& kz,
                                       const Zeilenbuchung& z) {
            einfuegen.setTransaction(t);
            einfuegen.set(0, kz)
                .set(1, z.datum)
                .set(2, z.beleg)
                .set(3, z.rohKm ? fb::Value(*z.rohKm) : fb::Value())
                .set(4, z.art)
                .set(5, z.betrag ? fb::Value(*z.betrag) : fb::Value())
                .set(6, z.menge ? fb::Value(*z.menge) : fb::Value())
                .set(7, z.bemerkung)
                .set(8, z.kostenindex);
            einfuegen.run();
        };

        // Each vehicle's rows are prepared on a second thread, ahead of the
        // vehicle's booking, so reading the cells and their numbers overlaps
        // with the database's work. That thread only reads the table; the
        // booking writes the cells of rows prepared already.
        struct Fahrzeugzeilen {
            std::vector<Zeilenbuchung> zeilen;
            int uebersprungen = 0;
            QString abbruch; // set when a row turns out not bookable at all
        };
        std::vector<Fahrzeugzeilen> vorbereitet(fahrzeuganzahl);
        // Statements repeat few cost groups and articles: the preparing
        // thread keeps what it worked out for them.
        Vorauslauf zeilenVorbereiten(
            fahrzeuganzahl, [&, zuordnungen = QHash<QString, Kostenzuordnung>(),
                             bemerkungen = QHash<QString, QString>()](size_t fahrzeug) mutable {
                Fahrzeugzeilen& v = vorbereitet[fahrzeug];
                const size_t i = fahrzeugAnfaenge[fahrzeug];
                const size_t ende = fahrzeugAnfaenge[fahrzeug + 1];
                for (size_t k = i; k < ende; ++k) {
                    const int r = reihenfolge[k];
                    if (tabelle_.nichtBuchbar(r) || tabelle_.gebucht(r)) {
                        ++v.uebersprungen;
                        continue;
                    }
                    if (!zuBuchen(r))
                        continue;
                    Zeilenbuchung z;
                    z.zeile = r;
                    z.beleg = wert(r, Importfeld::Belegnummer);
                    const QString kmText = wert(r, Importfeld::KmStand);
                    const QString artikel = wert(r, Importfeld::Artikelbezeichnung);
                    auto bem = bemerkungen.constFind(artikel);
                    if (bem == bemerkungen.constEnd())
                        bem = bemerkungen.insert(
                            artikel, hoechstens(QStringLiteral("Tankdatenimport ") + artikel,
                                                kBemerkungLaenge));
                    z.bemerkung = *bem;
                    const QString betragText =
                        wert(r, konfig_.nettoKostenZuordnen ? Importfeld::Nettowarenwert
                                                            : Importfeld::Bruttowarenwert);
                    const QString gruppe = wert(r, Importfeld::Warengruppenschluessel);
                    auto zu = zuordnungen.constFind(gruppe);
                    if (zu == zuordnungen.constEnd())
                        zu = zuordnungen.insert(gruppe, konfig_.kostenartZuordnen(gruppe));
                    const Kostenzuordnung& zuordnung = *zu;
                    z.art = zuordnung.name;
                    z.kostenindex = zuordnung.nummer;
                    const auto& datum = daten[static_cast<size_t>(r)];
                    if (!datum) {
                        // Possible only when the cell was changed after the
                        // check. What comes before this row is booked and stays
                        // booked; the booking ends here.
                        v.abbruch = QStringLiteral("'%1' ist kein gültiges Datum")
                                        .arg(wert(r, Importfeld::Datum));
                        break;
                    }
                    z.datum = *datum;

                    // An empty odometer or quantity is no number: the row is not
                    // booked. The cells may have been changed after the check:
                    // what the columns cannot hold fails the row here, before the
                    // database.
                    const auto km = kilometerSchnell(kmText);
                    z.belegZuLang = zeichenanzahl(z.beleg) > kBelegnummerLaenge;
                    z.rohKm = km;
                    z.betrag = zahlSchnell(betragText);
                    z.menge = zahlSchnell(wert(r, Importfeld::Menge));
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
                        z.grund = QStringLiteral("Die Belegnummer ist länger als %1 Zeichen.")
                                      .arg(kBelegnummerLaenge);
                    // A receipt the column cannot hold is not looked up at all,
                    // and its reading stays with the row.
                    if (!z.belegZuLang && km && *km >= 0)
                        z.km = km;
                    z.schluessel = {z.datum.toJulianDay(), z.kostenindex, ohneEndblanks(z.beleg)};
                    v.zeilen.push_back(std::move(z));
                }

                return v.abbruch.isEmpty();
            });

        for (size_t fahrzeug = 0; fahrzeug < fahrzeuganzahl; ++fahrzeug) {
            const size_t i = fahrzeugAnfaenge[fahrzeug];
            const size_t ende = fahrzeugAnfaenge[fahrzeug + 1];
            const QString kz = kennzeichen[static_cast<size_t>(reihenfolge[i])];

            zeilenVorbereiten.abwarten(fahrzeug);
            Fahrzeugzeilen& v = vorbereitet[fahrzeug];
            e.uebersprungen += v.uebersprungen;
            std::vector<Zeilenbuchung> zeilen = std::move(v.zeilen);
            const QString abbruch = std::move(v.abbruch);
            // The vehicle's rows, in parts when a round ends among them.
            for (size_t von = 0; von < zeilen.size();) {
                sperre.halten();
                if (!stapel) {
                    stapel.emplace(haupt_, fb::TransactionOptions{.lockTimeout = sperrWartezeit_});
                    ++stapelNummer;
                }
                fb::Transaction& t = *stapel;
                vorhandeneLaden(t, fahrzeug);
                // The vehicle's booked costs; nothing else changes the
                // table while its part is booked.
                std::vector<Beleg>& bisher = vorhanden[ohneEndblanks(kz)];

                // Which rows of the part are booked, which were booked before
                // and the highest reading going to the vehicle are known
                // before anything is written: the odometer is raised first,
                // so a vehicle row held elsewhere leaves nothing to undo.
                std::optional<int> hoechsterStand;
                size_t bis = von;
                bool rundeVoll = false;
                while (bis < zeilen.size() && !rundeVoll) {
                    Zeilenbuchung& z = zeilen[bis++];
                    rundeVoll = sperre.zeilenGebucht(1);
                    if (z.belegZuLang)
                        continue; // failed with its reason, nothing written
                    if (std::find(bisher.begin(), bisher.end(), z.schluessel) != bisher.end()) {
                        z.ausgang = Ausgang::Doppelt;
                        z.km.reset(); // booked before: its reading went with it
                        // The same receipt earlier in the part: its outcome
                        // decides this row's.
                        for (size_t k = von; k + 1 < bis; ++k)
                            if (zeilen[k].ausgang == Ausgang::Gebucht &&
                                zeilen[k].schluessel == z.schluessel) {
                                z.vorgaenger = k;
                                break;
                            }
                        continue;
                    }
                    if (z.grund.isEmpty()) {
                        z.ausgang = Ausgang::Gebucht;
                        bisher.push_back(z.schluessel);
                    }
                    // A row failing for its values takes its reading to the
                    // vehicle all the same.
                    if (z.km && (!hoechsterStand || *z.km > *hoechsterStand))
                        hoechsterStand = z.km;
                }

                // Raising the odometer, only when higher and only when exactly
                // one vehicle has the plate. A vehicle row changed by another
                // workstation while this one waited for it is worth another
                // try; one still held after the whole wait is not. Firebird
                // reports both as an update conflict, so the time waited
                // tells them apart. The transaction reads committed rows, so
                // the next try sees the other's change.
                bool angehoben = true;
                std::optional<int> gespeichert;
                QString anhebenGrund;
                if (hoechsterStand) {
                    for (int versuch = 1;; ++versuch) {
                        QElapsedTimer uhr;
                        uhr.start();
                        try {
                            anheben.setTransaction(t);
                            anheben.set(0, *hoechsterStand)
                                .set(1, kz)
                                .set(2, *hoechsterStand)
                                .set(3, kz)
                                .run();
                            break;
                        } catch (const fb::Error& f) {
                            const bool gesperrt = IstSperrkonflikt(f);
                            const bool ganzGewartet = uhr.elapsed() >= sperrWartezeit_ * 1000 - 100;
                            if (gesperrt && sperrWartezeit_ > 0 && !ganzGewartet &&
                                versuch < kBuchungsversuche)
                                continue;
                            angehoben = false;
                            if (gesperrt) {
                                kmLesen.setTransaction(t);
                                kmLesen.set(QStringLiteral("P1"), kz);
                                fb::ResultSet rs = kmLesen.query();
                                if (rs.next())
                                    gespeichert = rs.value(1).isNull() ? 0 : rs.value(1).toInt();
                            }
                            anhebenGrund =
                                gesperrt ? QStringLiteral("Das Fahrzeug %1 wird gerade an "
                                                          "einem anderen Arbeitsplatz "
                                                          "bearbeitet; die Kosten wurden ohne "
                                                          "ihren Kilometerstand nicht gebucht.")
                                               .arg(kz)
                                         : Datenbankfehlertext(f);
                            break;
                        }
                    }
                }

                // The costs. Without the raise, a cost whose reading would
                // raise the odometer is not booked; the others are, as they
                // do not need the vehicle's row.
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
                    if (angehoben || (gespeichert && (!z.km || *z.km <= *gespeichert))) {
                        try {
                            einfuegenAusfuehren(t, kz, z);
                            continue;
                        } catch (const fb::Error& f) {
                            z.grund = Datenbankfehlertext(f);
                        }
                    } else {
                        z.grund = anhebenGrund;
                    }
                    z.ausgang = Ausgang::Fehlgeschlagen;
                    // This booking's row is the last one with the key.
                    bisher.erase(std::find(bisher.rbegin(), bisher.rend(), z.schluessel).base() -
                                 1);
                }

                for (size_t k = von; k < bis; ++k) {
                    const Zeilenbuchung& z = zeilen[k];
                    if (z.ausgang == Ausgang::Gebucht) {
                        imStapel.push_back(z.zeile);
                    } else if (z.ausgang == Ausgang::Doppelt) {
                        ++e.doppelt;
                        ++zaehler_.doppelt;
                    } else {
                        ++e.fehlgeschlagen;
                        e.fehler.push_back({z.zeile, z.grund});
                    }
                }
                if (rundeVoll) {
                    stapelAbschliessen();
                    sperre.loslassen();
                }
                von = bis;
            }
            if (!abbruch.isEmpty()) {
                stapelAbschliessen();
                sperre.loslassen();
                fortschritt_.beenden();
                e.abgebrochen = true;
                dialoge_.fehler(abbruch);
                return e;
            }
            fortschritt_.setzen(static_cast<int>(ende));
        }
        stapelAbschliessen();
        sperre.loslassen();
    } catch (const fb::Error& f) {
        fortschritt_.beenden();
        e.abgebrochen = true;
        dialoge_.fehler(Meldung(59) + QLatin1Char('\n') + Datenbankfehlertext(f));
        return e;
    }
    fortschritt_.beenden();
    // Failed rows are reported in the statement's order.
    std::stable_sort(
        e.fehler.begin(), e.fehler.end(),
        [](const Buchungsfehler& a, const Buchungsfehler& b) { return a.zeile < b.zeile; });
    const QChar nl(QLatin1Char('\n'));
    e.text = Meldung(81) + QString::number(n) + nl + Meldung(64) + QString::number(e.gebucht) + nl +
             Meldung(68) + QString::number(zaehler_.doppelt);
    dialoge_.information(e.text);
    if (!e.fehler.empty()) {
        e.ursachen = ursachenSammeln(e.fehler);
        e.fehlerText = fehlerText(e.fehler.size(), e.ursachen);
        for (const Buchungsursache& u : e.ursachen)
            qCWarning(lcImport).noquote()
                << "Kosten nicht gebucht," << u.zeilen.size() << "Datensätze:" << u.grund;
        dialoge_.warnung(e.fehlerText);
    }
    return e;
}
