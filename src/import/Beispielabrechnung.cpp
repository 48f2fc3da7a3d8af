/*
 * Makes up a fuel-card statement from the fleet's own data and writes it as a csv file. The
 * current import configuration decides column names, separator, quoting and record type, and the
 * latest imported fuel cost of each active vehicle supplies product and price. Purchases are
 * collected first, then numbered, turned into text and saved in one go. Dates, quantities and
 * readings vary by a purchase's position instead of by chance, so the same data and day give the
 * same file. If nothing can be written, the result carries a reason and no file name.
 */
#include "import/Beispielabrechnung.h"

#include "base/Fehlertexte.h"
#include "import/Importkonfiguration.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// One purchase of the statement; amounts in cents, quantity in hundredths.
struct Kauf {
    // A reading or quantity of 0 means "none" and is written as an empty cell, as in the total
    // line.
    QString kennzeichen;
    QDate datum;
    qint64 km = 0;
    QString beleg;
    QString artikel;
    QString warengruppe;
    qint64 menge = 0;
    qint64 brutto = 0;
};

// Formats hundredths with a decimal comma: 4567 gives "45,67". The sign is handled apart, because
// -5 / 100 is 0 and would lose it; this way -5 gives "-0,05".
QString komma(qint64 hundertstel) {
    const QString vorzeichen = hundertstel < 0 ? QStringLiteral("-") : QString();
    const qint64 b = std::llabs(hundertstel);
    return vorzeichen + QStringLiteral("%1,%2").arg(b / 100).arg(b % 100, 2, 10, QLatin1Char('0'));
}

// A value as the separator and quote character of the layout allow it.
QString feld(const QString& wert, const ImportKonfiguration& k) {
    // Only a value containing the separator is quoted, with its own quotes doubled: with ; and \"
    // as the characters, a;\"b becomes \"a;\"\"b\". FELDTRENNER must not be empty here, which the
    // caller checks before its first use.
    const QString quote = k.FELDBEGRENZERZEICHEN.left(1);
    if (quote.isEmpty() || !wert.contains(k.FELDTRENNER.at(0)))
        return wert;
    QString w = wert;
    return quote + w.replace(quote, quote + quote) + quote;
}

// The first product group the configuration books as the cost type.
QString warengruppeFuer(const ImportKonfiguration& k, int kostenart) {
    // The configured cost type is text and may have blanks around it: " 3 " matches 3. An empty
    // result tells the caller to skip the vehicle.
    for (const Warengruppenzuordnung& z : k.warengruppen)
        if (z.varkosten.trimmed() == QString::number(kostenart))
            return z.warengruppe;
    return {};
}

// The highest reading of the vehicle on or before :D and the lowest after
// it, over every table that stores dated readings.
const QString kStaendeUmSql = QStringLiteral(
    "SELECT (SELECT MAX(KMSTAND) FROM (SELECT KMSTAND, DATUM FROM VARKOSTEN WHERE KENNZEICHEN = "
    ":K UNION ALL SELECT KMSTAND, DATUM FROM SCHADEN WHERE KENNZEICHEN = :K UNION ALL SELECT "
    "KMSTAND, DATUM FROM HISTORIE WHERE KENNZEICHEN = :K) a WHERE a.KMSTAND > 0 AND a.DATUM <= "
    ":D), (SELECT MIN(KMSTAND) FROM (SELECT KMSTAND, DATUM FROM VARKOSTEN WHERE KENNZEICHEN = :K "
    "UNION ALL SELECT KMSTAND, DATUM FROM SCHADEN WHERE KENNZEICHEN = :K UNION ALL SELECT KMSTAND, "
    "DATUM FROM HISTORIE WHERE KENNZEICHEN = :K) b WHERE b.KMSTAND > 0 AND b.DATUM > :D) FROM "
    "RDB$DATABASE");

} // namespace

QString Tankdatenordner(const QString& oeffentlicheDokumente) {
    if (oeffentlicheDokumente.isEmpty())
        return {};
    return QDir(oeffentlicheDokumente).filePath(QStringLiteral("Tevano/Tankdaten")) +
           QLatin1Char('/');
}

Beispielabrechnung BeispielabrechnungSchreiben(fb::Connection& haupt, const QString& ordner,
                                               const QDate& stichtag, int hoechstens) {
    Beispielabrechnung ergebnis;
    const auto konfig = AktuelleImportKonfigurationLesen(haupt);
    // The check for an empty separator also protects the at(0) calls here and in feld().
    if (!konfig || konfig->DATEITYP != QLatin1String("csv") || konfig->FELDTRENNER.isEmpty()) {
        ergebnis.grund = QStringLiteral("Es gibt keine csv-Importkonfiguration.");
        return ergebnis;
    }
    const ImportKonfiguration& k = *konfig;

    // Each active vehicle's latest fuel-card cost: its product, its price.
    std::vector<Kauf> kaeufe;
    {
        fb::Transaction t(haupt, {.readOnly = true});
        // Sorted by vehicle and then newest first, so the first row of each vehicle is its latest
        // cost. MENGE > 0 also keeps the price division below from dividing by zero.
        fb::Statement s(
            haupt, t,
            QStringLiteral("SELECT v.KENNZEICHEN, v.KOSTENINDEX, v.BEMERKUNG1, v.KOSTEN, v.MENGE, "
                           "s.KMSTAND FROM VARKOSTEN v JOIN STAMMDATEN s ON s.KENNZEICHEN = "
                           "v.KENNZEICHEN WHERE s.FAHRZEUG_AKTIV = 'J' AND v.BEMERKUNG1 "
                           "STARTING WITH 'Tankdatenimport ' AND v.MENGE > 0 ORDER BY "
                           "v.KENNZEICHEN, v.DATUM DESC"));
        fb::Statement staende(haupt, t, kStaendeUmSql);
        fb::ResultSet rs = s.query();
        QString letztes;
        // The limit counts accepted purchases, not rows read.
        while (rs.next() && static_cast<int>(kaeufe.size()) < hoechstens) {
            const QString kz = rs.value(0).toString();
            if (kz == letztes)
                continue;
            // Remembered before the checks below, so a vehicle whose latest cost fails one is left
            // out altogether and does not fall back to an older cost.
            letztes = kz;
            const QString gruppe = warengruppeFuer(k, rs.value(1).toInt());
            if (gruppe.isEmpty())
                continue;
            // "Tankdatenimport Diesel, 4 Tankungen": the product is "Diesel".
            QString artikel = rs.value(2).toString().mid(16);
            // Without a comma indexOf() gives -1, and left(-1) returns the whole text.
            artikel = artikel.left(artikel.indexOf(QLatin1Char(','))).trimmed();
            const double preis = rs.value(3).toDouble() / rs.value(4).toDouble();
            const int i = static_cast<int>(kaeufe.size());
            Kauf kauf;
            kauf.kennzeichen = kz;
            // Spreads the purchases over the given day and the 13 before it: 0, 3, 6, 9, 12, then
            // 15 % 14 = 1 days back, and so on.
            kauf.datum = stichtag.addDays(-((i * 3) % 14));
            // The reading fits the vehicle's history: not below a reading
            // of that day or earlier, not above a later one, else booking
            // the statement would make the later readings look like a
            // reset odometer.
            staende.set(QStringLiteral("K"), kz).set(QStringLiteral("D"), kauf.datum);
            fb::ResultSet um = staende.query();
            // RDB$DATABASE has exactly one row, so there is a row to read even for a vehicle
            // without readings; its values are then null.
            um.next();
            const qint64 vorher = um.value(0).isNull() ? 0 : um.value(0).toInt64();
            const std::optional<qint64> nachher =
                um.value(1).isNull() ? std::nullopt : std::optional(um.value(1).toInt64());
            // The statement runs again for the next vehicle, so its cursor is closed before the
            // loop can continue.
            um.close();
            if (nachher && *nachher < vorher)
                continue; // the stored history itself goes backwards here
            if (nachher) {
                // A quarter, half or three quarters of the way between the two readings: from
                // 10000 to 10400 with i = 1 gives 10000 + 400 * 2 / 4 = 10200.
                kauf.km = vorher + (*nachher - vorher) * (1 + i % 3) / 4;
            } else {
                const qint64 stand = rs.value(5).isNull() ? 0 : rs.value(5).toInt64();
                // With no later reading, goes 350 to 1249 beyond the higher of history and master
                // record: 50000 with i = 7 gives 50000 + 350 + 959 % 900 = 50409.
                kauf.km = qMax(vorher, stand) + 350 + (i * 137) % 900;
            }
            kauf.artikel = artikel.isEmpty() ? QStringLiteral("Kraftstoff") : artikel;
            kauf.warengruppe = gruppe;
            kauf.menge = 2500 + (i * 733) % 3500;
            // Hundredths of a unit times the price per unit give cents: 25,00 units at 1.50 are
            // 2500 * 1.5 = 3750, or 37,50.
            kauf.brutto = std::llround(double(kauf.menge) * preis);
            kaeufe.push_back(kauf);
        }
        t.commit();
    }
    if (kaeufe.empty()) {
        ergebnis.grund = QStringLiteral("Kein aktives Fahrzeug hat Tankkarten-Kosten.");
        return ergebnis;
    }
    // A card of a vehicle the fleet does not know.
    Kauf fremd = kaeufe.front();
    fremd.kennzeichen = QStringLiteral("XX-TK 999");
    fremd.km = 1000;
    fremd.datum = stichtag;
    kaeufe.push_back(fremd);
    // Numbered once the list is complete, so the unknown vehicle's purchase gets a number too.
    // Year and month come first, then a counter padded to four digits, such as 0003.
    for (size_t i = 0; i < kaeufe.size(); ++i)
        kaeufe[i].beleg = QStringLiteral("BA%1-%2")
                              .arg(stichtag.toString(QStringLiteral("yyMM")))
                              .arg(i + 1, 4, 10, QLatin1Char('0'));

    // The header lists the configured column names in the fields' order.
    const QChar trenner = k.FELDTRENNER.at(0);
    QStringList kopf;
    for (int f = 0; f < kAnzahlImportfelder; ++f)
        kopf << feld(k.feldname(static_cast<Importfeld>(f)), k);
    QString text = kopf.join(trenner) + QStringLiteral("\r\n");
    qint64 summe = 0;
    auto zeile = [&](const QString& satzart, const Kauf& kauf) {
        // Only the net amount is rounded; the tax is the remainder, so both always add up to the
        // gross: 3750 gives 3151 net and 599 tax.
        const qint64 netto = std::llround(double(kauf.brutto) / 1.19);
        // The order must match the Importfeld values, as the header above is built from them and
        // the cells are matched by position alone.
        const QString werte[kAnzahlImportfelder] = {
            satzart,
            kauf.kennzeichen,
            kauf.datum.toString(QStringLiteral("dd.MM.yyyy")),
            kauf.km > 0 ? QString::number(kauf.km) : QString(),
            kauf.beleg,
            kauf.artikel,
            kauf.warengruppe,
            kauf.menge > 0 ? komma(kauf.menge) : QString(),
            komma(netto),
            QStringLiteral("19"),
            komma(kauf.brutto - netto),
            komma(kauf.brutto)};
        QStringList z;
        for (const QString& w : werte)
            z << feld(w, k);
        text += z.join(trenner) + QStringLiteral("\r\n");
    };
    for (const Kauf& kauf : kaeufe) {
        zeile(k.SATZART, kauf);
        summe += kauf.brutto;
    }
    // The closing total of the statement: a control line of another type.
    if (!k.SATZART.isEmpty()) {
        Kauf gesamt;
        gesamt.datum = stichtag;
        gesamt.artikel = QStringLiteral("Summe");
        gesamt.brutto = summe;
        // The total needs a type other than the purchases' own: S, or T where S is already taken.
        zeile(k.SATZART == QLatin1String("S") ? QStringLiteral("T") : QStringLiteral("S"), gesamt);
    }

    if (!QDir().mkpath(ordner)) {
        ergebnis.grund = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ordner);
        return ergebnis;
    }
    const QString datei = QDir(ordner).filePath(k.TANKGESELLSCHAFT + QLatin1Char('_') +
                                                stichtag.toString(QStringLiteral("yyyy-MM")) +
                                                QStringLiteral(".csv"));
    // QSaveFile replaces an existing file of that name only in commit(), so a failed write leaves
    // the earlier statement intact.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        ergebnis.grund = BetriebssystemUrsacheAusText(f.errorString());
        return ergebnis;
    }
    ergebnis.datei = datei;
    // Includes the unknown vehicle's purchase but neither the header nor the total line.
    ergebnis.zeilen = static_cast<int>(kaeufe.size());
    return ergebnis;
}
