#include "duedates/Terminverwaltung.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Fortschritt.h"
#include "base/Meldungen.h"
#include "common/Sperrwarten.h"
#include "duedates/Terminzeilenform.h"
#include "fb/Zeilenzugriff.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

namespace termine {

QString Spaltenname(int slot) {
    return QStringLiteral("TERMIN%1").arg(slot);
}

int Slotnummer(const QString& spalte) {
    static const QLatin1String praefix("TERMIN");
    if (!spalte.startsWith(praefix, Qt::CaseInsensitive))
        return 0;
    const QStringView ziffern = QStringView(spalte).mid(praefix.size());
    // Only the plain column names: no sign, blank or leading zero.
    if (ziffern.isEmpty() || ziffern.size() > 2 || ziffern.front() == u'0' ||
        !std::all_of(ziffern.begin(), ziffern.end(),
                     [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    const int nr = ziffern.toInt();
    return nr >= 1 && nr <= kSlots ? nr : 0;
}

// Stored slot values nearly always come in the normal form this program
// writes: plain digits, or "dd.MM.yyyy". Those are read directly; everything
// else goes through the general German formats. Fifty slots times the whole
// fleet make the difference.
namespace {

bool ziffern(const QChar* c, qsizetype von, qsizetype bis) {
    for (qsizetype i = von; i < bis; ++i)
        if (c[i].unicode() < u'0' || c[i].unicode() > u'9')
            return false;
    return true;
}

int zahlAus(const QChar* c, qsizetype von, qsizetype bis) {
    int n = 0;
    for (qsizetype i = von; i < bis; ++i)
        n = n * 10 + (c[i].unicode() - u'0');
    return n;
}

} // namespace

std::optional<QDate> Datumswert(const QString& text) {
    const QChar* c = text.constData();
    if (text.size() == 10 && c[2] == u'.' && c[5] == u'.' && ziffern(c, 0, 2) && ziffern(c, 3, 5) &&
        ziffern(c, 6, 10)) {
        const QDate d(zahlAus(c, 6, 10), zahlAus(c, 3, 5), zahlAus(c, 0, 2));
        if (!d.isValid())
            return std::nullopt;
        return d;
    }
    return DatumAusText(text);
}

std::optional<int> KmWert(const QString& text) {
    // Up to nine digits cannot leave the 32-bit range.
    if (!text.isEmpty() && text.size() <= 9 && ziffern(text.constData(), 0, text.size()))
        return zahlAus(text.constData(), 0, text.size());
    const auto v = GanzzahlAusText(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

// TERMININFO rows are looked up by plate and slot name; the database compares
// these texts without their trailing blanks, so the keys drop them too.
QStringView OhneEndleer(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return QStringView(s).left(n);
}

QString InfoSchluessel(const QString& kennzeichen, const QString& spalte) {
    QString schluessel = OhneEndleer(kennzeichen).toString();
    schluessel += QChar(u'\n');
    schluessel += OhneEndleer(spalte);
    return schluessel;
}

} // namespace termine

namespace {

using termine::kSlots;

bool leer(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

using termine::InfoSchluessel;
using termine::OhneEndleer;

// The same into schluessel, which holds the key of another slot of the same
// plate or nothing: the plate part is built once per vehicle.
void infoSchluesselSetzen(QString& schluessel, const QString& kennzeichen, const QString& spalte) {
    const qsizetype nl = schluessel.lastIndexOf(QChar(u'\n'));
    if (nl < 0) {
        schluessel = OhneEndleer(kennzeichen).toString();
        schluessel += QChar(u'\n');
    } else {
        schluessel.truncate(nl + 1);
    }
    schluessel += OhneEndleer(spalte);
}

using namespace terminzeilenform;

// The columns of TERMINE a rebuild writes, in the order of :P1 ... :P53.
QStringList terminespalten() {
    QStringList spalten{QStringLiteral("KENNZEICHEN"), QStringLiteral("INFO"),
                        QStringLiteral("KMSTAND")};
    for (int i = 1; i <= kSlots; ++i)
        spalten << termine::Spaltenname(i);
    return spalten;
}

QString einfuegenSql() {
    const QStringList spalten = terminespalten();
    QStringList parameter;
    for (int i = 1; i <= spalten.size(); ++i)
        parameter << QStringLiteral(":P%1").arg(i);
    return QStringLiteral("INSERT INTO TERMINE (%1) VALUES (%2)")
        .arg(spalten.join(QStringLiteral(", ")), parameter.join(QStringLiteral(", ")));
}

QString aendernSql() {
    const QStringList spalten = terminespalten();
    QStringList zuweisungen;
    for (int i = 1; i <= spalten.size(); ++i)
        zuweisungen << QStringLiteral("%1 = :P%2").arg(spalten[i - 1]).arg(i);
    return QStringLiteral("UPDATE TERMINE SET %1 WHERE RDB$DB_KEY = :SCHLUESSEL")
        .arg(zuweisungen.join(QStringLiteral(", ")));
}

// Positions of the named parameters :P1 ... :P53 of a statement, looked up
// once instead of by name per row.
std::array<int, 3 + kSlots> parameterpositionen(const fb::Statement& s) {
    const QStringList namen = s.parameterNames();
    std::array<int, 3 + kSlots> position{};
    for (int i = 0; i < 3 + kSlots; ++i)
        position[static_cast<size_t>(i)] =
            static_cast<int>(namen.indexOf(QStringLiteral("P%1").arg(i + 1)));
    return position;
}

// The same slot value, however it is written ("1.3.2026" and "01.03.2026",
// "015000" and "15000").
bool gleicherSlotwert(const QString& a, const QString& b) {
    const auto da = termine::Datumswert(a);
    const auto db = termine::Datumswert(b);
    if (da || db)
        return da && db && *da == *db;
    const auto ka = termine::KmWert(a);
    const auto kb = termine::KmWert(b);
    if (ka || kb)
        return ka && kb && *ka == *kb;
    return a.trimmed() == b.trimmed();
}

int nichtNegativ(const fb::Value& v) {
    bool ok = false;
    const qint64 n = v.toInt64(&ok);
    if (!ok || n <= 0)
        return 0;
    return static_cast<int>(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

// Ends the progress display however the rebuild ends.
struct FortschrittBeenden {
    Fortschritt& f;
    ~FortschrittBeenden() { f.beenden(); }
};

} // namespace

// What one walk over the vehicles does besides testing the slots.
struct Terminverwaltung::Durchlauf {
    bool mitTerminInfos = false;
    Fortschritt* fortschritt = nullptr;
    // Called for every vehicle with at least one listed slot; the listed
    // values are in TerminWerte.
    std::function<void(const QString& kennzeichen, const fb::Value& info, qint64 kmStand)> gelistet;
    bool werkstatttermin = false;
    // Stored values that are neither date nor number, once per slot and
    // vehicle.
    std::vector<Fund> funde;
};

Terminverwaltung::Terminverwaltung(Dialogdienst& dialoge, Uhr heute)
    : dialoge_(dialoge), heute_(std::move(heute)) {
    const QDate h = Heute();
    Stichtag = h;
    Zeitraumbeginn = h.addDays(-Zeitraumtage(Zeitraum::Jahr));
    Werkstattstichtag = h;
}

QDate Tageskalender::datum(qint64 msSeitEpoche) {
    if (tag_.isValid() && msSeitEpoche >= von_ && msSeitEpoche < bis_)
        return tag_;
    ++berechnungen_;
    tag_ = QDateTime::fromMSecsSinceEpoch(msSeitEpoche).date();
    von_ = tag_.startOfDay().toMSecsSinceEpoch();
    bis_ = tag_.addDays(1).startOfDay().toMSecsSinceEpoch();
    return tag_;
}

QDate Terminverwaltung::Heute() const {
    return heute_ ? heute_() : kalender_.datum(QDateTime::currentMSecsSinceEpoch());
}

void Terminverwaltung::EinstellungenLaden(fb::Connection& haupt, fb::Connection& privat) {
    QStringList spalten{QStringLiteral("ANZAHL_SICHTBARER_KM_TERMINE"),
                        QStringLiteral("ANZAHL_SICHTBARER_DATUM_TERMINE"),
                        QStringLiteral("TERMINVORWARNZEIT_TAGE"),
                        QStringLiteral("TERMINVORWARNZEIT_KM"),
                        QStringLiteral("TERMINUEBERZIEHUNG_TAGE"),
                        QStringLiteral("TERMINUEBERZIEHUNG_KM")};
    const int ersterName = static_cast<int>(spalten.size());
    for (int i = 1; i <= kSlots; ++i)
        spalten << QStringLiteral("NAME_TERMIN%1").arg(i);

    std::array<int, 6> zahlen{};
    Slottexte namen;
    {
        fb::Transaction t(haupt, {.readOnly = true});
        fb::Statement s(
            haupt, t,
            QStringLiteral("SELECT %1 FROM SYSTEM").arg(spalten.join(QStringLiteral(", "))));
        fb::ResultSet rs = s.query();
        if (rs.next()) {
            for (int i = 0; i < 6; ++i)
                zahlen[static_cast<size_t>(i)] = nichtNegativ(rs.value(i));
            for (int i = 0; i < kSlots; ++i)
                namen[static_cast<size_t>(i)] = rs.value(ersterName + i).toString();
        }
    }
    const QString farbig =
        fb::queryValue(privat, QStringLiteral("SELECT TERMINE_FARBIG FROM SYSTEMPRV")).toString();

    const int kmAktiv = std::min(zahlen[0], termine::kKmSlots);
    const int datumAktiv = std::min(zahlen[1], kSlots - termine::kKmSlots);
    for (int i = 1; i <= kSlots; ++i)
        TerminAktiv[static_cast<size_t>(i - 1)] =
            termine::IstKmSlot(i) ? i <= kmAktiv : i <= termine::kKmSlots + datumAktiv;
    VorwarnzeitTage = zahlen[2];
    VorwarnungKm = zahlen[3];
    UeberziehungTage = zahlen[4];
    UeberziehungKm = zahlen[5];
    Terminnamen = namen;
    TermineFarbig = farbig == QLatin1String("J");
}

bool Terminverwaltung::DatumNormalisieren(QString& text) {
    if (leer(text)) {
        text.clear();
        return true;
    }
    const auto d = termine::Datumswert(text);
    if (!d)
        return false;
    text = KurzesDatum(*d);
    return true;
}

bool Terminverwaltung::ZahlNormalisieren(QString& text) {
    if (leer(text)) {
        text.clear();
        return true;
    }
    const auto k = termine::KmWert(text);
    if (!k)
        return false;
    text = QString::number(*k);
    return true;
}

bool Terminverwaltung::TerminwertePruefen(Slottexte& werte, Dialogdienst& dialoge) {
    for (int i = 1; i <= kSlots; ++i) {
        QString& wert = werte[static_cast<size_t>(i - 1)];
        if (termine::IstKmSlot(i)) {
            if (!ZahlNormalisieren(wert)) {
                dialoge.fehler(Meldung(2));
                return false;
            }
        } else if (!DatumNormalisieren(wert)) {
            dialoge.fehler(Meldung(3));
            return false;
        }
    }
    return true;
}

QString Terminverwaltung::MarkeEntfernen(const QString& text) {
    if (text.startsWith(u'*') || text.startsWith(u'!'))
        return text.mid(1);
    return text;
}

bool Terminverwaltung::DatumsterminFaellig(const QDate& faellig, bool mitVorwarnung) const {
    if (!faellig.isValid() || faellig < Zeitraumbeginn)
        return false;
    return mitVorwarnung ? faellig.addDays(-VorwarnzeitTage) <= Stichtag : faellig <= Stichtag;
}

bool Terminverwaltung::DatumsterminFaellig(const QString& wert, bool mitVorwarnung) const {
    const auto d = termine::Datumswert(wert);
    return d && DatumsterminFaellig(*d, mitVorwarnung);
}

bool Terminverwaltung::KmTerminFaellig(qint64 faellig, qint64 kmStand, bool mitVorwarnung) const {
    return mitVorwarnung ? kmStand >= faellig - VorwarnungKm : kmStand >= faellig;
}

bool Terminverwaltung::KmTerminFaellig(const QString& wert, qint64 kmStand,
                                       bool mitVorwarnung) const {
    const auto k = termine::KmWert(wert);
    return k && KmTerminFaellig(*k, kmStand, mitVorwarnung);
}

int Terminverwaltung::TerminDringlichkeit(const QString& spalte, const QString& wert,
                                          qint64 kmStand, const QDate& zeitraumbeginn) const {
    if (!spalte.startsWith(QLatin1String("TERMIN"), Qt::CaseInsensitive) || leer(wert))
        return 0;
    if (const auto d = termine::Datumswert(wert)) {
        if (*d < zeitraumbeginn)
            return 0;
        const QDate heute = Heute();
        if (heute >= d->addDays(UeberziehungTage))
            return 3;
        if (heute >= *d)
            return 2;
        if (heute >= d->addDays(-VorwarnzeitTage))
            return 1;
        return 0;
    }
    const auto k = termine::KmWert(wert);
    if (!k)
        return 0;
    if (kmStand >= qint64(*k) + UeberziehungKm)
        return 3;
    if (kmStand >= *k)
        return 2;
    if (kmStand >= qint64(*k) - VorwarnungKm)
        return 1;
    return 0;
}

bool Terminverwaltung::ImWerkstattfenster(const QString& terminVereinbart) const {
    if (leer(terminVereinbart))
        return false;
    const auto a = termine::Datumswert(terminVereinbart);
    if (!a)
        return false;
    const QDate heute = Heute();
    if (Werkstattstichtag == heute.addDays(6))
        return *a >= heute && *a <= heute.addDays(6);
    return *a == Werkstattstichtag;
}

TerminInfoStatus Terminverwaltung::TerminInfoPruefen(fb::Connection& haupt,
                                                     const QString& kennzeichen,
                                                     const QString& spalte) const {
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t,
                    QStringLiteral("SELECT * FROM TERMININFO WHERE (KENNZEICHEN = :P1) AND "
                                   "(TERMINNAME = :P2)"));
    s.set(QStringLiteral("P1"), kennzeichen).set(QStringLiteral("P2"), spalte);
    fb::ResultSet rs = s.query();
    TerminInfoStatus status;
    if (rs.next()) {
        status.vorhanden = true;
        status.imWerkstattfenster =
            ImWerkstattfenster(rs.value(QStringLiteral("TERMIN_VEREINBART")).toString());
    }
    return status;
}

void Terminverwaltung::meldungenZeigen(Durchlauf& d) {
    // In plate order, as the vehicles are listed; within a vehicle the slots
    // were found in ascending order already.
    std::stable_sort(d.funde.begin(), d.funde.end(),
                     [](const Fund& a, const Fund& b) { return a.kennzeichen < b.kennzeichen; });
    // The catalogue text alone does not say where to look; plate, slot and
    // value do.
    for (const Fund& f : d.funde)
        dialoge_.fehler(Meldung(f.meldung) + QLatin1Char('\n') + Meldung(505) + f.kennzeichen +
                        QStringLiteral(", ") + termine::Spaltenname(f.slot) + QStringLiteral(": ") +
                        f.text);
    d.funde.clear();
}

int Terminverwaltung::fahrzeugeDurchlaufen(fb::Connection& haupt, bool mitVorwarnung,
                                           Durchlauf& d) {
    // One snapshot for the count, the details and the vehicles, so that they
    // agree with each other.
    fb::Transaction t(haupt, {.readOnly = true, .snapshot = true});

    QHash<QString, QString> vereinbart; // plate + slot name -> agreed workshop date
    if (d.mitTerminInfos) {
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT KENNZEICHEN, TERMINNAME, TERMIN_VEREINBART "
                                       "FROM TERMININFO"));
        fb::ResultSet rs = s.query();
        while (rs.next())
            vereinbart.insert(InfoSchluessel(rs.value(0).toString(), rs.value(1).toString()),
                              rs.value(2).toString());
    }

    // Only the columns the listing needs; inactive slots are not even read.
    QStringList spalten{QStringLiteral("KENNZEICHEN"), QStringLiteral("INFO"),
                        QStringLiteral("KMSTAND")};
    std::vector<int> aktiv;
    for (int i = 1; i <= kSlots; ++i)
        if (TerminAktiv[static_cast<size_t>(i - 1)]) {
            aktiv.push_back(i);
            spalten << termine::Spaltenname(i);
        }

    // The vehicles are counted for the progress display only once it would
    // show something: in the same snapshot the count is the same later, and
    // a walk that ends sooner never reads the whole table for it.
    bool begonnen = false;
    auto fortschrittBeginnen = [&](int position) {
        if (!d.fortschritt || begonnen || !d.fortschritt->maximumGebraucht())
            return;
        fb::Statement s(haupt, t, QStringLiteral("SELECT COUNT(*) FROM STAMMDATEN"));
        fb::ResultSet rs = s.query();
        d.fortschritt->beginnen(rs.next() ? rs.value(0).toInt() : 0,
                                QStringLiteral("Termine werden geprüft"));
        begonnen = true;
        if (position > 0)
            d.fortschritt->setzen(position);
    };
    fortschrittBeginnen(0);

    std::array<QString, kSlots> slotnamen;
    for (int i = 1; i <= kSlots; ++i)
        slotnamen[static_cast<size_t>(i - 1)] = termine::Spaltenname(i);

    // In the order of the table: walking the plate index would fetch the
    // records in random order and double the cost of the read. Nothing here
    // depends on the order; TERMINE is always read sorted and the messages
    // are sorted before they are shown.
    fb::Statement s(
        haupt, t,
        QStringLiteral("SELECT %1 FROM STAMMDATEN").arg(spalten.join(QStringLiteral(", "))));
    fb::ResultSet rs = s.query();
    int anzahl = 0;
    int position = 0;
    QString schluessel; // plate and slot name of a TERMININFO row
    while (rs.next()) {
        // Most vehicles list nothing: their plate is never decoded.
        std::optional<QString> kennzeichenText;
        auto kennzeichen = [&]() -> const QString& {
            if (!kennzeichenText)
                kennzeichenText = rs.value(0).toString();
            return *kennzeichenText;
        };
        const qint64 kmStand = fb::int64An(rs, 2);
        bool gelistet = false;
        schluessel.clear();
        TerminWerte.fill(QString());
        for (size_t j = 0; j < aktiv.size(); ++j) {
            const int slot = aktiv[j];
            const int feld = 3 + static_cast<int>(j);
            const bool kmSlot = termine::IstKmSlot(slot);
            // Values in their normal form, plain digits or "dd.MM.yyyy", are
            // read from the row buffer; anything else as text below.
            std::optional<int> k;
            std::optional<QDate> datum;
            std::string_view bytes;
            if (fb::textBytesAn(rs, feld, &bytes)) {
                if (bytes.empty() || std::all_of(bytes.begin(), bytes.end(), [](char c) {
                        return c == ' ' || (c >= '\t' && c <= '\r');
                    }))
                    continue;
                if (kmSlot)
                    k = normaleZahl(bytes);
                else
                    datum = normalesDatum(bytes);
            } else if (rs.isNull(feld)) {
                continue;
            }
            if (!k && !datum) {
                const QString text = rs.value(feld).toString();
                if (leer(text))
                    continue;
                if (kmSlot)
                    k = termine::KmWert(text);
                else
                    datum = termine::Datumswert(text);
                if (!k && !datum) {
                    d.funde.push_back({kennzeichen(), slot, kmSlot ? 2 : 3, text});
                    continue;
                }
            }
            // Listed values are stored in their normal form: it fits the
            // column of TERMINE with its marker, whatever blanks or leading
            // zeros a value brought along.
            QString wert;
            if (kmSlot) {
                if (!KmTerminFaellig(*k, kmStand, mitVorwarnung))
                    continue;
                wert = QString::number(*k);
            } else {
                if (!DatumsterminFaellig(*datum, mitVorwarnung))
                    continue;
                wert = KurzesDatum(*datum);
            }
            if (d.mitTerminInfos && !vereinbart.isEmpty()) {
                infoSchluesselSetzen(schluessel, kennzeichen(),
                                     slotnamen[static_cast<size_t>(slot - 1)]);
                const auto it = vereinbart.constFind(schluessel);
                if (it != vereinbart.cend()) {
                    const bool fenster = ImWerkstattfenster(*it);
                    d.werkstatttermin = d.werkstatttermin || fenster;
                    wert.prepend(fenster ? u'!' : u'*');
                }
            }
            TerminWerte[static_cast<size_t>(slot - 1)] = wert;
            gelistet = true;
        }
        if (gelistet) {
            ++anzahl;
            if (d.gelistet)
                d.gelistet(kennzeichen(), rs.value(1), kmStand);
        }
        ++position;
        if (begonnen)
            d.fortschritt->setzen(position);
        else
            fortschrittBeginnen(position);
    }
    TerminWerte.fill(QString());
    return anzahl;
}

void Terminbestand::durchlaufen(const std::function<void(const Terminzeile&)>& zeile) const {
    Terminzeile z;
    for (const Eintrag& e : zeilen_) {
        size_t pos = 0;
        z.kennzeichen = e.kennzeichen;
        z.info = wertLesen(e.inhalt, pos, charset_);
        z.kmStand = wertLesen(e.inhalt, pos, charset_).toLongLong();
        for (QString& wert : z.werte)
            wert = wertLesen(e.inhalt, pos, charset_);
        zeile(z);
    }
}

int Terminverwaltung::TermineAufbauen(fb::Connection& haupt, fb::Connection& privat,
                                      bool mitVorwarnung, Fortschritt& fortschritt,
                                      Terminbestand* liste) {
    FortschrittBeenden ende{fortschritt};
    if (liste) {
        liste->zeilen_.clear();
        liste->unveraendert_ = false;
    }

    // The list is brought up to date in one transaction: a failed rebuild
    // leaves the former list instead of half a list.
    fb::Transaction schreiben(privat);
    const fb::Charset cs = privat.charset();

    // The rows the list holds now, by plate. A listed vehicle whose row is
    // unchanged is not written again, one that changed is updated in place,
    // and the rows of vehicles no longer listed are deleted: a rebuild
    // writes, and leaves for the engine to clean away, only what changed
    // since the last one.
    struct Bestandszeile {
        fb::Value schluessel; // the row's database key
        Terminbestand::Eintrag eintrag;
        int naechste = -1; // the next row of the same plate
        bool gesehen = false;
    };
    struct Kette {
        int erste, letzte;
    };
    std::vector<Bestandszeile> bestand;
    QHash<QString, Kette> nachKennzeichen;
    std::string puffer;
    {
        // For a listing that follows, in the order it lists.
        fb::Statement s(privat, schreiben,
                        QStringLiteral("SELECT RDB$DB_KEY, %1 FROM TERMINE%2")
                            .arg(terminespalten().join(QStringLiteral(", ")),
                                 liste ? QStringLiteral(" ORDER BY KENNZEICHEN ASC") : QString()));
        fb::ResultSet rs = s.query();
        while (rs.next()) {
            puffer.clear();
            for (int i = 2; i < 4 + kSlots; ++i)
                feldAnhaengen(puffer, rs, i);
            Bestandszeile z{rs.value(0), {rs.value(1).toString(), puffer}};
            const int nr = static_cast<int>(bestand.size());
            if (const auto it = nachKennzeichen.find(z.eintrag.kennzeichen);
                it != nachKennzeichen.end()) {
                bestand[static_cast<size_t>(it->letzte)].naechste = nr;
                it->letzte = nr;
            } else {
                nachKennzeichen.insert(z.eintrag.kennzeichen, Kette{nr, nr});
            }
            bestand.push_back(std::move(z));
        }
    }

    fb::Statement einfuegen(privat, schreiben, einfuegenSql());
    fb::Statement aendern(privat, schreiben, aendernSql());
    const auto positionNeu = parameterpositionen(einfuegen);
    const auto positionGeaendert = parameterpositionen(aendern);
    const int positionSchluessel =
        static_cast<int>(aendern.parameterNames().indexOf(QStringLiteral("SCHLUESSEL")));

    Slotschalter belegt{};
    bool geschrieben = false;
    Durchlauf d;
    d.mitTerminInfos = true;
    d.fortschritt = &fortschritt;
    std::array<fb::Value, 3 + kSlots> werte;
    std::string inhalt;
    d.gelistet = [&](const QString& kennzeichen, const fb::Value& info, qint64 kmStand) {
        inhalt.clear();
        wertAnhaengen(inhalt, info, cs);
        zahlAnhaengen(inhalt, static_cast<int>(kmStand));
        for (int i = 0; i < kSlots; ++i) {
            const QString& wert = TerminWerte[static_cast<size_t>(i)];
            if (wert.isEmpty()) {
                nullAnhaengen(inhalt);
            } else {
                textAnhaengen(inhalt, wert, cs);
                belegt[static_cast<size_t>(i)] = true;
            }
        }

        // The plate's stored rows not yet taken by a listed vehicle: an equal
        // one is kept, else the first is overwritten, else a row is added.
        Bestandszeile* ueberschreiben = nullptr;
        if (auto it = nachKennzeichen.constFind(kennzeichen); it != nachKennzeichen.cend()) {
            for (int nr = it->erste; nr >= 0;) {
                Bestandszeile& z = bestand[static_cast<size_t>(nr)];
                nr = z.naechste;
                if (z.gesehen)
                    continue;
                if (z.eintrag.inhalt == inhalt) {
                    z.gesehen = true;
                    return;
                }
                if (!ueberschreiben)
                    ueberschreiben = &z;
            }
        }
        werte[0] = kennzeichen;
        werte[1] = info;
        werte[2] = static_cast<int>(kmStand);
        for (int i = 0; i < kSlots; ++i) {
            const QString& wert = TerminWerte[static_cast<size_t>(i)];
            werte[static_cast<size_t>(3 + i)] = wert.isEmpty() ? fb::Value() : fb::Value(wert);
        }
        fb::Statement& s = ueberschreiben ? aendern : einfuegen;
        const auto& position = ueberschreiben ? positionGeaendert : positionNeu;
        for (size_t i = 0; i < werte.size(); ++i)
            s.set(position[i], werte[i]);
        if (ueberschreiben) {
            s.set(positionSchluessel, ueberschreiben->schluessel);
            ueberschreiben->gesehen = true;
        }
        s.run();
        geschrieben = true;
    };
    const int anzahl = fahrzeugeDurchlaufen(haupt, mitVorwarnung, d);

    fb::Statement loeschen(privat, schreiben,
                           QStringLiteral("DELETE FROM TERMINE WHERE RDB$DB_KEY = ?"));
    for (const Bestandszeile& z : bestand)
        if (!z.gesehen) {
            loeschen.set(0, z.schluessel);
            loeschen.run();
            geschrieben = true;
        }
    schreiben.commit();

    if (liste && !geschrieben) {
        liste->zeilen_.reserve(bestand.size());
        for (Bestandszeile& z : bestand)
            liste->zeilen_.push_back(std::move(z.eintrag));
        liste->charset_ = cs;
        liste->unveraendert_ = true;
    }
    TerminSpalteBelegt = belegt;
    WerkstattterminGefunden = d.werkstatttermin;
    // Only now: no transaction stays open while a message waits for the user.
    meldungenZeigen(d);
    return anzahl;
}

int Terminverwaltung::FaelligeFahrzeugeZaehlen(fb::Connection& haupt, bool mitVorwarnung) {
    Durchlauf d;
    const int anzahl = fahrzeugeDurchlaufen(haupt, mitVorwarnung, d);
    meldungenZeigen(d);
    return anzahl;
}

bool Terminverwaltung::TerminFortschreiben(fb::Connection& haupt, const QString& kennzeichen,
                                           const QString& spalte, const QString& wert,
                                           TerminInfoBeimFortschreiben info, QString* neuerWert,
                                           Fortschritt* fortschritt) {
    const int slot = termine::Slotnummer(spalte);
    const QString name = slot ? termine::Spaltenname(slot) : spalte;
    enum class Ergebnis { Ok, KeinIntervall, Fehler };
    Ergebnis ergebnis = Ergebnis::Ok;
    QString ursache;
    QString neu;
    // The slot is read and written in one transaction with the vehicle's row
    // locked, and only advanced while it still holds the value the caller
    // saw: two workstations advancing the same slot at once advance it once,
    // and the second one is told so. A vehicle row another workstation holds
    // or wrote meanwhile is tried again, as long as the bound of every wait
    // for a held row allows.
    Sperrwarten warten(fortschritt);
    for (;;) {
        ergebnis = Ergebnis::Ok;
        ursache.clear();
        neu.clear();
        warten.versuchBeginnen();
        try {
            fb::Transaction t(haupt, {.lockTimeout = warten.lockTimeout()});
            int intervall = 0;
            if (slot) {
                fb::Statement s(
                    haupt, t,
                    QStringLiteral("SELECT TERMININTERVALL_TERMIN%1 FROM SYSTEM").arg(slot));
                fb::ResultSet rs = s.query();
                if (rs.next())
                    intervall = nichtNegativ(rs.value(0));
            }
            if (intervall <= 0) {
                ergebnis = Ergebnis::KeinIntervall;
            } else if (const auto d = termine::Datumswert(wert)) {
                // addMonths keeps the day or takes the last day of a shorter month.
                const QDate n = d->addMonths(intervall);
                if (n.isValid() && n.year() <= 9999)
                    neu = KurzesDatum(n);
            } else if (const auto k = termine::KmWert(wert)) {
                const qint64 n = qint64(*k) + intervall;
                if (n <= std::numeric_limits<int>::max())
                    neu = QString::number(n);
            }
            if (ergebnis == Ergebnis::Ok && neu.isEmpty()) {
                // Neither a date nor a whole number, or the result would not be
                // a valid slot value any more: the slot stays as it is.
                ergebnis = Ergebnis::Fehler;
            } else if (ergebnis == Ergebnis::Ok) {
                fb::Statement sperren(haupt, t,
                                      QStringLiteral("SELECT ") + name +
                                          QStringLiteral(" FROM STAMMDATEN WHERE KENNZEICHEN = "
                                                         ":P1 WITH LOCK"));
                sperren.set(QStringLiteral("P1"), kennzeichen);
                std::optional<QString> gespeichert;
                {
                    fb::ResultSet rs = sperren.query();
                    while (rs.next())
                        gespeichert = rs.value(0).toString().trimmed();
                }
                if (!gespeichert) {
                    ergebnis = Ergebnis::Fehler;
                    ursache = QStringLiteral("Das Fahrzeug ist nicht vorhanden.");
                } else if (!gleicherSlotwert(*gespeichert, wert)) {
                    ergebnis = Ergebnis::Fehler;
                    ursache =
                        QStringLiteral("Der Termin wurde inzwischen an einem anderen "
                                       "Arbeitsplatz geändert (jetzt: %1) und wurde nicht "
                                       "noch einmal fortgeschrieben.")
                            .arg(gespeichert->isEmpty() ? QStringLiteral("leer") : *gespeichert);
                } else {
                    fb::Statement u(haupt, t,
                                    QStringLiteral("UPDATE STAMMDATEN SET ") + name +
                                        QStringLiteral("= :P1 WHERE KENNZEICHEN = :P2"));
                    u.set(QStringLiteral("P1"), neu).set(QStringLiteral("P2"), kennzeichen);
                    u.execute();
                    if (info == TerminInfoBeimFortschreiben::Loeschen) {
                        fb::Statement l(haupt, t,
                                        QStringLiteral("DELETE FROM TERMININFO WHERE (KENNZEICHEN "
                                                       "= :P1) AND (TERMINNAME = :P2)"));
                        l.set(QStringLiteral("P1"), kennzeichen).set(QStringLiteral("P2"), name);
                        l.execute();
                    }
                    t.commit();
                }
            }
        } catch (const fb::Error& e) {
            ergebnis = Ergebnis::Fehler;
            if (IstSperrkonflikt(e) && warten.nochmal())
                continue;
            ursache = IstSperrkonflikt(e)
                          ? QStringLiteral("Das Fahrzeug wird gerade an einem anderen "
                                           "Arbeitsplatz bearbeitet; bitte versuchen Sie es "
                                           "gleich noch einmal.")
                          : Datenbankfehlertext(e);
        }
        break;
    }
    warten.fertig();

    switch (ergebnis) {
    case Ergebnis::Ok:
        if (neuerWert)
            *neuerWert = neu;
        return true;
    case Ergebnis::KeinIntervall:
        dialoge_.fehler(Meldung(500) + name + QStringLiteral("\n\n") + Meldung(511));
        return false;
    case Ergebnis::Fehler:
        break;
    }
    QString text =
        Meldung(505) + kennzeichen + QLatin1Char('\n') + Meldung(501) + QLatin1Char(' ') + name;
    if (!ursache.isEmpty())
        text += QLatin1Char('\n') + ursache;
    dialoge_.fehler(text);
    return false;
}

bool Terminverwaltung::TerminInfoLoeschen(fb::Connection& haupt, const QString& kennzeichen,
                                          const QString& spalte, Dialogdienst& dialoge) {
    try {
        haupt.execute(QStringLiteral("DELETE FROM TERMININFO WHERE (KENNZEICHEN = :P1) AND "
                                     "(TERMINNAME = :P2)"),
                      {{QStringLiteral("P1"), kennzeichen}, {QStringLiteral("P2"), spalte}});
        return true;
    } catch (const fb::Error&) {
        dialoge.fehler(Meldung(551));
        return false;
    }
}

int Terminverwaltung::Zeitraumtage(Zeitraum z) {
    switch (z) {
    case Zeitraum::Jahr:
        return 365;
    case Zeitraum::Monat:
        return 30;
    case Zeitraum::Woche:
        return 7;
    case Zeitraum::Tag:
        return 0;
    }
    return 365;
}

void Terminverwaltung::ZeitraumSetzen(Zeitraum z, const QDate& bezug) {
    Zeitraumbeginn = bezug.addDays(-Zeitraumtage(z));
}

void Terminverwaltung::WerkstattmodusSetzen(Werkstattmodus m) {
    const int tage = m == Werkstattmodus::Heute ? 0 : m == Werkstattmodus::Morgen ? 1 : 6;
    Werkstattstichtag = Heute().addDays(tage);
}

Werkstattmodus Terminverwaltung::AktuellerWerkstattmodus() const {
    const QDate heute = Heute();
    if (Werkstattstichtag == heute.addDays(1))
        return Werkstattmodus::Morgen;
    if (Werkstattstichtag == heute.addDays(6))
        return Werkstattmodus::SiebenTage;
    return Werkstattmodus::Heute;
}
