#include "import/Tankdatenimport.h"

#include "base/Fehlertexte.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "fb/Win1252.h"

#include <QSet>

using namespace importwerte;

namespace {

const QString kDuplikatSql = QStringLiteral(
    "SELECT COUNT(Kennzeichen) As Anzahl FROM VARKOSTEN WHERE (KENNZEICHEN = :P1 and DATUM = "
    ":P2 and BELEGNUMMER = :P3 and KOSTENINDEX = :P4)");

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

} // namespace

// A csv row without record type is taken as a data row only where no
// booking would leave it out: when the configuration names no record type
// or the file has no record-type column.
bool Tankdatenimport::ohneSatzart(int zeile) const {
    return tabelle_.format() == Importformat::Csv && !konfig_.SATZART.isEmpty() &&
           tabelle_.spalte(Importfeld::Satzart) >= 0 && satzart(zeile).isEmpty();
}

bool Tankdatenimport::vonPruefungVerarbeitet(int zeile) const {
    const QString& art = satzart(zeile);
    if (tabelle_.format() == Importformat::Csv)
        return art == konfig_.SATZART || (art.isEmpty() && !ohneSatzart(zeile));
    return art == konfig_.SATZART;
}

QString Tankdatenimport::nichtGeprueftGrund(int zeile) const {
    if (vonPruefungVerarbeitet(zeile))
        return {};
    if (ohneSatzart(zeile))
        return QStringLiteral("Satzart leer, die Konfiguration verlangt die Satzart \"%1\"")
            .arg(konfig_.SATZART);
    if (satzart(zeile).isEmpty())
        return QStringLiteral("Steuerdatensatz (ohne Satzart)");
    return QStringLiteral("Steuerdatensatz (Satzart \"%1\")").arg(satzart(zeile));
}

void Tankdatenimport::ohneSatzartMelden(Buchungsergebnis& e) const {
    for (int r = 1; r <= tabelle_.datenzeilen(); ++r)
        if (ohneSatzart(r))
            e.fehler.push_back({r, nichtGeprueftGrund(r)});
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

// The check of one row after the other: the fleet's plates, the costs booked
// in the statement's period and the cost types of the product groups are read
// once.
class Tankdatenimport::Zeilenpruefung {
public:
    explicit Zeilenpruefung(Tankdatenimport& import)
        : import_(import), verzeichnis_(import.haupt_), daten_(datenLesen()),
          bestand_(import.haupt_, von_, bis_, import.maxVorgeladen_), leser_(import.haupt_) {}

    // The Pruefbefund bits of a row the check processes; counts them and
    // writes the plate and the reading as the booking reads them.
    unsigned pruefen(int r);

private:
    // The rows' dates; the period of the statement bounds the costs the
    // duplicate check reads.
    std::vector<std::optional<QDate>> datenLesen();

    // The stored readings of a vehicle, read once, and the readings of the
    // statement's rows checked so far.
    std::vector<KmAblesung>& ablesungen(const QString& kennzeichen);
    void kmStandBewerten(int r, const QString& kz, int km, const QDate& datum,
                         const QString& beleg);

    Tankdatenimport& import_;
    const KennzeichenVerzeichnis verzeichnis_;
    QDate von_, bis_;
    std::vector<std::optional<QDate>> daten_;
    Kostenbestand bestand_;
    QHash<QString, Kostenzuordnung> zuordnungen_;
    KmAblesungsleser leser_;
    QHash<QString, std::vector<KmAblesung>> ablesungen_;
};

std::vector<KmAblesung>& Tankdatenimport::Zeilenpruefung::ablesungen(const QString& kennzeichen) {
    auto it = ablesungen_.find(kennzeichen);
    if (it == ablesungen_.end())
        it = ablesungen_.insert(kennzeichen, leser_.lesen(kennzeichen));
    return *it;
}

void Tankdatenimport::Zeilenpruefung::kmStandBewerten(int r, const QString& kz, int km,
                                                      const QDate& datum, const QString& beleg) {
    std::vector<KmAblesung>& bekannt = ablesungen(kz);
    const int grenze = import_.kmTagesgrenze_;
    if (const auto v = KmStandPruefen(bekannt, datum, km, grenze)) {
        ++import_.zaehler_.unplausibel;
        import_.tabelle_.kmWarnungen_[static_cast<size_t>(r)] =
            KmWarnung{*v, km, KmVerstossText(*v, km, grenze)};
    }
    // The rows after it are judged against this one as well.
    bekannt.push_back({datum, km, beleg});
}

std::vector<std::optional<QDate>> Tankdatenimport::Zeilenpruefung::datenLesen() {
    const int n = import_.tabelle_.datenzeilen();
    std::vector<std::optional<QDate>> daten(static_cast<size_t>(n) + 1);
    for (int r = 1; r <= n; ++r) {
        if (!import_.vonPruefungVerarbeitet(r))
            continue;
        const auto d = datumSchnell(import_.wert(r, Importfeld::Datum));
        daten[static_cast<size_t>(r)] = d;
        if (d) {
            if (!von_.isValid() || *d < von_)
                von_ = *d;
            if (!bis_.isValid() || *d > bis_)
                bis_ = *d;
        }
    }
    return daten;
}

unsigned Tankdatenimport::Zeilenpruefung::pruefen(int r) {
    Importtabelle& tabelle = import_.tabelle_;
    Pruefzaehler& zaehler = import_.zaehler_;
    const ImportKonfiguration& konfig = import_.konfig_;
    const int sKennzeichen = tabelle.spalte(Importfeld::Kennzeichen);
    unsigned befund = 0;
    QString kz = tabelle.zelle(r, sKennzeichen);
    if (!kz.isEmpty() && verzeichnis_.ermitteln(kz)) {
        tabelle.setzen(r, sKennzeichen, kz);
    } else {
        ++zaehler.kennzeichen;
        befund |= BefundKennzeichen;
    }
    const QString gruppe = import_.wert(r, Importfeld::Warengruppenschluessel);
    auto z = zuordnungen_.constFind(gruppe);
    if (z == zuordnungen_.constEnd())
        z = zuordnungen_.insert(gruppe, konfig.kostenartZuordnen(gruppe));
    const Kostenzuordnung& zuordnung = *z;
    if (!zuordnung.ok) {
        ++zaehler.kostenzuordnung;
        befund |= BefundKostenzuordnung;
    }

    // Values in order; the first failure ends them.
    QString km = import_.wert(r, Importfeld::KmStand);
    const qsizetype punkt = km.indexOf(QLatin1Char('.'));
    if (punkt >= 0)
        km.remove(punkt, 1);
    const QString betrag = import_.wert(
        r, konfig.nettoKostenZuordnen ? Importfeld::Nettowarenwert : Importfeld::Bruttowarenwert);
    const QString menge = import_.wert(r, Importfeld::Menge);
    const auto& datum = daten_[static_cast<size_t>(r)];
    // Readings and quantities below 0 are refused alike.
    const auto kmWert = kilometerSchnell(km);
    const bool kmOk = kmWert && *kmWert >= 0;
    bool mengeNegativ = false;
    const bool mengeOk = menge.isEmpty() || (betragLesbar(menge, &mengeNegativ) && !mengeNegativ);
    if (!kmOk || !betragLesbar(betrag) || !mengeOk) {
        ++zaehler.nichtNumerisch;
        befund |= BefundNichtNumerisch;
    } else if (!datum) {
        befund |= BefundDatum;
    } else {
        tabelle.setzen(r, tabelle.spalte(Importfeld::KmStand), km);
    }

    // The document number is the one text of the row that is stored as it
    // stands; the remark is cut to its column.
    const QString beleg = import_.wert(r, Importfeld::Belegnummer);
    if (zeichenanzahl(beleg) > kBelegnummerLaenge) {
        ++zaehler.zuLang;
        befund |= BefundZuLang;
    }
    // The booked texts go on into the program's 8-bit files and work tables
    // in Windows-1252, where a character outside it would become "?" without
    // a word.
    if (!win1252::canEncode(beleg) ||
        !win1252::canEncode(import_.wert(r, Importfeld::Artikelbezeichnung)))
        befund |= BefundZeichen;
    if (datum && bestand_.vorhanden(kz, beleg, zuordnung.nummer, *datum)) {
        ++zaehler.doppelt;
        befund |= BefundDoppelt;
    }
    // Values beyond the header's columns: the values have slipped out of
    // their columns.
    if (tabelle.zuVieleWerte(r)) {
        ++zaehler.feldanzahl;
        befund |= BefundFeldanzahl;
    }
    // Only a row that can be booked brings its reading: it is a warning.
    if (befund == 0 && kmWert && *kmWert > 0)
        kmStandBewerten(r, kz, *kmWert, *datum, beleg);
    return befund;
}

bool Tankdatenimport::pruefungAusfuehren() {
    const int n = tabelle_.datenzeilen();
    fortschritt_.beginnen(n, QStringLiteral("Datenprüfung"));
    tabelle_.kmWarnungen_.assign(static_cast<size_t>(n) + 1, std::nullopt);
    try {
        kmTagesgrenze_ = KmTagesgrenzeLesen(haupt_);
        Zeilenpruefung pruefung(*this);
        for (int r = 1; r <= n; ++r) {
            unsigned befund = 0;
            if (ohneSatzart(r)) {
                ++zaehler_.ohneSatzart;
            } else if (!vonPruefungVerarbeitet(r)) {
                ++zaehler_.steuer;
            } else {
                ++zaehler_.gueltig;
                befund = pruefung.pruefen(r);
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
           QString::number(zaehler_.zuLang) + nl +
           QStringLiteral("Ohne Satzart (nicht geprüft, nicht buchbar): ") +
           QString::number(zaehler_.ohneSatzart) + nl +
           QStringLiteral("Km-Stand unplausibel (nur Warnung): ") +
           QString::number(zaehler_.unplausibel) + zeilenlisten();
}

// The rows behind the last two counters, each with its reason; a long
// statement shows its first rows.
QString Tankdatenimport::zeilenlisten() const {
    constexpr int kHoechstens = 20;
    QStringList zeilen;
    int ohne = 0, unplausibel = 0;
    for (int r = 1; r <= tabelle_.datenzeilen(); ++r) {
        if (ohneSatzart(r) && ++ohne <= kHoechstens)
            zeilen << QStringLiteral("Zeile %1: %2").arg(r).arg(nichtGeprueftGrund(r));
        if (const KmWarnung* w = tabelle_.kmWarnung(r); w && ++unplausibel <= kHoechstens)
            zeilen << QStringLiteral("Zeile %1: Km-Stand unplausibel - %2").arg(r).arg(w->text);
    }
    if (ohne > kHoechstens)
        zeilen << QStringLiteral("… und %1 weitere Zeilen ohne Satzart").arg(ohne - kHoechstens);
    if (unplausibel > kHoechstens)
        zeilen << QStringLiteral("… und %1 weitere unplausible Km-Stände")
                      .arg(unplausibel - kHoechstens);
    if (zeilen.isEmpty())
        return {};
    return QStringLiteral("\n\n") + zeilen.join(QLatin1Char('\n'));
}
