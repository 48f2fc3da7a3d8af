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
