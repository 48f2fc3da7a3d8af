/*
 * Collects what goes into the calendar, due dates of vehicles and drivers as well as vehicle
 * bookings, and turns each into a Kalendereintrag. KalenderZusammenstellen directs the work: it
 * fixes today and the installation's name once, reads the due list and the warning times, drops
 * kilometre items without a forecast in the span, and appends the bookings. Due dates become
 * all-day events because their start time stays unset, while bookings are given one. The
 * identifiers start from the installation and a word for the kind, which keeps the kinds apart.
 */
#include "reminders/Kalenderexport.h"

#include "base/Format.h"
#include "base/Logging.h"
#include "drivers/Fahrertermine.h"

#include <QStringList>

namespace {

const QString kStrich = QStringLiteral(" – ");

QString tausender(qint64 km) {
    return ZahlAlsText(static_cast<double>(km), 0);
}

// "10.03.2027 08:00 bis 10.03.2027 12:00" from the stored texts.
QString werkstatttermin(const Faelligkeit& f) {
    // Without a start date the whole text is empty, even if the other fields are filled. An end
    // time without an end date still shows: "10.03.2027 08:00 bis 12:00".
    QString t = f.werkstatttermin.trimmed();
    if (t.isEmpty())
        return {};
    if (!f.werkstattUhrzeit.trimmed().isEmpty())
        t += QLatin1Char(' ') + f.werkstattUhrzeit.trimmed();
    QString bis = f.werkstattterminBis.trimmed();
    if (!f.werkstattUhrzeitBis.trimmed().isEmpty())
        bis += (bis.isEmpty() ? QString() : QStringLiteral(" ")) + f.werkstattUhrzeitBis.trimmed();
    if (!bis.isEmpty())
        t += QStringLiteral(" bis ") + bis;
    return t;
}

// Text that is no number, zero and negative values become 0: " 14 " gives 14, "-3" gives 0. Since
// 0 is not negative, ereignis still adds an alarm then, at the start of the event.
int vorwarnwert(const fb::Value& v) {
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

QString FahrerAnzeigename(const QString& name, const QString& vorname) {
    const QString n = name.trimmed();
    const QString v = vorname.trimmed();
    // Many installations keep "Name, Vorname" in the name already.
    if (v.isEmpty() || n.contains(v, Qt::CaseInsensitive))
        return n;
    return n + QStringLiteral(", ") + v;
}

// The result goes into the identifiers, so it must stay the same between exports, or subscribed
// calendars see new events. A failed query is only logged; it and an invalid date both lead to the
// fallback.
QString KalenderInstallation(fb::Connection& haupt) {
    try {
        const QDateTime erstellt =
            fb::queryValue(haupt, QStringLiteral("SELECT MON$CREATION_DATE FROM MON$DATABASE"))
                .toDateTime();
        if (erstellt.isValid())
            return erstellt.toString(Qt::ISODateWithMs);
    } catch (const fb::Error& e) {
        qCWarning(lcTermine) << "Anlagedatum der Datenbank nicht lesbar:" << e.text();
    }
    // Without it the database's location names the installation.
    return haupt.params().database;
}

QString FaelligkeitTitel(const Faelligkeit& f) {
    if (f.art == Faelligkeitsart::Fahrer)
        return f.termin + kStrich + FahrerAnzeigename(f.fahrer, f.fahrerVorname);
    return f.termin + kStrich + f.kennzeichen;
}

QString FaelligkeitBeschreibung(const Faelligkeit& f) {
    QStringList z;
    if (f.art == Faelligkeitsart::Fahrer) {
        z << QStringLiteral("Fahrer: %1 (Nr. %2)")
                 .arg(FahrerAnzeigename(f.fahrer, f.fahrerVorname))
                 .arg(f.fahrerNummer);
        z << QStringLiteral("Fällig: ") + f.wert;
        if (!f.bemerkung.trimmed().isEmpty())
            z << QStringLiteral("Bemerkung: ") + f.bemerkung.trimmed();
        return z.join(QLatin1Char('\n'));
    }
    z << QStringLiteral("Fahrzeug: ") + f.kennzeichen +
             (f.info.trimmed().isEmpty() ? QString() : kStrich + f.info.trimmed());
    // A kilometre item without kmWert takes the other branch and shows its plain value text, like
    // an item due by date.
    if (f.quelle == Faelligkeitsquelle::Kmtermin && f.kmWert) {
        z << QStringLiteral("Fällig bei %1 km (Km-Stand %2)")
                 .arg(tausender(*f.kmWert), tausender(f.kmStand));
        if (f.prognose)
            z << QStringLiteral("Voraussichtlich am ") + KurzesDatum(*f.prognose);
    } else {
        z << QStringLiteral("Fällig: ") + f.wert;
    }
    if (const QString w = werkstatttermin(f); !w.isEmpty())
        z << QStringLiteral("Werkstatttermin: ") + w;
    return z.join(QLatin1Char('\n'));
}

// Kilometre items take their forecast as the day, others their date. An item without a valid day
// is skipped, so the result can be shorter than the input.
std::vector<Kalendereintrag> FaelligkeitenAlsEintraege(const std::vector<Faelligkeit>& eintraege,
                                                       const QString& installation, int vorwarnTage,
                                                       int fahrerTage) {
    std::vector<Kalendereintrag> aus;
    for (const Faelligkeit& f : eintraege) {
        Kalendereintrag e;
        const bool km = f.quelle == Faelligkeitsquelle::Kmtermin;
        const std::optional<QDate> tag = km ? f.prognose : f.datum;
        if (!tag || !tag->isValid())
            continue;
        e.tag = *tag;
        e.titel = FaelligkeitTitel(f) + (km ? QStringLiteral(" (voraussichtlich)") : QString());
        e.beschreibung = FaelligkeitBeschreibung(f);
        if (f.art == Faelligkeitsart::Fahrer) {
            // The date is no part of the identifier: when a due date moves from 10 to 20 March,
            // number and column stay the same, and a subscribed calendar moves the event. The same
            // holds for vehicles below, by their number plate.
            e.uid = KalenderUid(installation, {QStringLiteral("fahrer"),
                                               QString::number(f.fahrerNummer), f.spalte});
            e.erinnerungTage = fahrerTage;
        } else {
            e.uid = KalenderUid(installation,
                                {QStringLiteral("fahrzeug"), f.kennzeichen.trimmed(), f.spalte});
            e.erinnerungTage = vorwarnTage;
        }
        aus.push_back(std::move(e));
    }
    return aus;
}

std::vector<Kalendereintrag> BuchungenAlsEintraege(fb::Connection& haupt,
                                                   const QString& installation, const QDate& von,
                                                   const QDate& bis) {
    std::vector<Kalendereintrag> aus;
    fb::Transaction t(haupt, {.readOnly = true});
    // Takes the bookings that overlap the span, both end days included: for 1 to 31 March, one
    // from 27 February to 2 March counts. The LEFT JOIN keeps bookings whose vehicle has no row in
    // STAMMDATEN.
    fb::Statement s(haupt, t,
                    QStringLiteral("SELECT D.RDB$DB_KEY AS SCHLUESSEL, D.KENNZEICHEN, D.DATUM_VON, "
                                   "D.UHRZEIT_VON, D.DATUM_BIS, D.UHRZEIT_BIS, D.FAHRER, "
                                   "D.BEMERKUNG1, D.BESITZER, S.INFO FROM DISPOSITION D LEFT JOIN "
                                   "STAMMDATEN S ON S.KENNZEICHEN = D.KENNZEICHEN WHERE "
                                   "D.DATUM_BIS >= :P1 AND D.DATUM_VON <= :P2 ORDER BY "
                                   "D.DATUM_VON, D.UHRZEIT_VON, D.KENNZEICHEN"));
    s.set(QStringLiteral("P1"), von).set(QStringLiteral("P2"), bis);
    fb::ResultSet rs = s.query();
    while (rs.next()) {
        Kalendereintrag e;
        const QString kz = rs.value(QStringLiteral("KENNZEICHEN")).toString().trimmed();
        const QString fahrer = rs.value(QStringLiteral("FAHRER")).toString().trimmed();
        // The database key is binary, so its bytes go into the hash as hex text.
        e.uid = KalenderUid(
            installation,
            {QStringLiteral("buchung"),
             QString::fromLatin1(rs.value(QStringLiteral("SCHLUESSEL")).toBytes().toHex())});
        e.titel =
            QStringLiteral("Buchung ") + kz + (fahrer.isEmpty() ? QString() : kStrich + fahrer);
        e.vonTag = rs.value(QStringLiteral("DATUM_VON")).toDate();
        e.bisTag = rs.value(QStringLiteral("DATUM_BIS")).toDate();
        // A booking without times holds its days whole.
        const QTime v = rs.value(QStringLiteral("UHRZEIT_VON")).toTime();
        const QTime b = rs.value(QStringLiteral("UHRZEIT_BIS")).toTime();
        // Midnight is a valid time, so the entry counts as timed. Left invalid, it would make
        // ganztags() true, and ereignis would use e.tag, which is not set here. A booking for 10
        // March without times runs from 00:00 to 23:59.
        e.von = v.isValid() ? v : QTime(0, 0);
        e.bis = b.isValid() ? b : QTime(23, 59);
        QStringList z;
        const QString info = rs.value(QStringLiteral("INFO")).toString().trimmed();
        z << QStringLiteral("Fahrzeug: ") + kz + (info.isEmpty() ? QString() : kStrich + info);
        if (!fahrer.isEmpty())
            z << QStringLiteral("Fahrer: ") + fahrer;
        if (const QString t1 = rs.value(QStringLiteral("BEMERKUNG1")).toString().trimmed();
            !t1.isEmpty())
            z << QStringLiteral("Bemerkung: ") + t1;
        if (const QString b1 = rs.value(QStringLiteral("BESITZER")).toString().trimmed();
            !b1.isEmpty())
            z << QStringLiteral("Gebucht von: ") + b1;
        e.beschreibung = z.join(QLatin1Char('\n'));
        if (e.vonTag.isValid() && e.bisTag.isValid())
            aus.push_back(std::move(e));
    }
    return aus;
}

// The vehicles' warning time comes from the main database, the drivers' from the private one.
Vorwarnzeiten VorwarnzeitenLesen(fb::Connection& haupt, fb::Connection& privat) {
    Vorwarnzeiten v;
    v.tage = vorwarnwert(
        fb::queryValue(haupt, QStringLiteral("SELECT TERMINVORWARNZEIT_TAGE FROM SYSTEM")));
    v.fahrerTage = FahrerVorwarntage(
        fb::queryValue(privat, QStringLiteral("SELECT FAHRER_VORWARNZEIT_FILTER FROM SYSTEMPRV"))
            .toString());
    return v;
}

std::vector<Kalendereintrag> KalenderZusammenstellen(fb::Connection& haupt, fb::Connection& privat,
                                                     const Kalenderinhalt& inhalt,
                                                     Dialogdienst& dialoge) {
    // A valid inhalt.heute replaces the system date. The due list, the forecast filter and the
    // bookings all count from this one value, even if midnight passes during the run.
    const QDate heute = inhalt.heute.isValid() ? inhalt.heute : QDate::currentDate();
    const QString installation = KalenderInstallation(haupt);
    std::vector<Kalendereintrag> aus;
    if (inhalt.fahrzeuge || inhalt.fahrer) {
        Faelligkeitsvorgaben v;
        v.tage = inhalt.tage;
        v.fahrzeuge = inhalt.fahrzeuge;
        v.fahrer = inhalt.fahrer;
        v.heute = heute;
        const Faelligkeitsliste liste = FaelligkeitenLesen(haupt, privat, v, dialoge);
        const Vorwarnzeiten w = VorwarnzeitenLesen(haupt, privat);
        // The list takes an odometer slot by its kilometres or its forecast
        // within the days; its event is only for a forecast in that span.
        std::vector<Faelligkeit> imZeitraum;
        // There is no lower limit: with today 1 March and 30 days, a forecast of 31 March or one
        // already past stays, and 1 April is dropped. Items from other sources pass unchecked
        // here; the span went to FaelligkeitenLesen in v.tage.
        for (const Faelligkeit& f : liste.eintraege)
            if (f.quelle != Faelligkeitsquelle::Kmtermin ||
                (f.prognose && *f.prognose <= heute.addDays(inhalt.tage)))
                imZeitraum.push_back(f);
        aus = FaelligkeitenAlsEintraege(imZeitraum, installation, w.tage, w.fahrerTage);
    }
    if (inhalt.buchungen) {
        auto b = BuchungenAlsEintraege(haupt, installation, heute, heute.addDays(inhalt.tage));
        aus.insert(aus.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
    }
    return aus;
}
