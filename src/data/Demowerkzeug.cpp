/*
 * Reads the installation's settings from the table SYSTEM and bundles them with the options and
 * the random sequence in a Kontext. Each Schreiber binds references into that Kontext, so a draw
 * made by one writer moves the sequence on for the next, and the order in which the writers run
 * decides which fleet a seed gives. The small helpers turn texts, dates and whole-number amounts
 * into the form the rows need.
 */
#include "data/Demowerkzeug.h"

namespace demo {

QString u(const char* s) {
    return QString::fromUtf8(s);
}
QString datumText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}
Value geld(qint64 cent) {
    return static_cast<double>(cent) / 100.0;
}
Value hundertstel(qint64 n) {
    return static_cast<double>(n) / 100.0;
}

Einstellungen einstellungenLesen(fb::Connection& c, fb::Transaction& t) {
    fb::Statement s(c, t, QStringLiteral("SELECT * FROM SYSTEM"));
    fb::ResultSet rs = s.query();
    if (!rs.next())
        throw fb::Error(u("Die Tabelle SYSTEM enthält keine Einstellungen - die Datenbank ist "
                          "nicht vollständig angelegt."));
    Einstellungen e;
    auto text = [&](const QString& spalte) { return rs.value(spalte).toString().trimmed(); };
    // A negative setting counts as 0.
    auto zahl = [&](const QString& spalte) { return qMax(0, rs.value(spalte).toInt()); };
    // The loops start at 1 so that an index equals the number in the column name; entry 0 of each
    // array stays empty.
    for (int i = 1; i <= 20; ++i)
        e.kostenart[i] = text(QStringLiteral("NAME_VARKOSTEN_KOSTENART%1").arg(i));
    for (int i = 1; i <= 10; ++i) {
        e.antriebsart[i] = text(QStringLiteral("NAME_ANTRIEBSART%1").arg(i));
        e.fixkosten[i] = text(QStringLiteral("NAME_KFZFIXKOSTEN%1").arg(i));
        e.fahrertermin[i] = text(QStringLiteral("NAME_FAHRERTERMINBEZ%1").arg(i));
    }
    for (int i = 1; i <= 50; ++i) {
        e.terminName[i] = text(QStringLiteral("NAME_TERMIN%1").arg(i));
        e.terminIntervall[i] = zahl(QStringLiteral("TERMININTERVALL_TERMIN%1").arg(i));
    }
    // With both counts capped at 25, the two together never exceed the 50 appointment names read
    // above.
    e.kmTermine = qMin(25, zahl(QStringLiteral("ANZAHL_SICHTBARER_KM_TERMINE")));
    e.datumTermine = qMin(25, zahl(QStringLiteral("ANZAHL_SICHTBARER_DATUM_TERMINE")));
    e.vorwarnTage = zahl(QStringLiteral("TERMINVORWARNZEIT_TAGE"));
    e.vorwarnKm = zahl(QStringLiteral("TERMINVORWARNZEIT_KM"));
    return e;
}

// The drop-down of cost types as the cost page builds it for a vehicle's drive
// type; a cost entered there stores the position of its type in this list.
QStringList kostenartenDerSeite(const Einstellungen& e, const QString& antrieb) {
    // An empty drive type or "Hybrid" lists the names from 1. Others start at 4, with the drive
    // itself in front for petrol, diesel and electricity: with names 1 to 5 filled, "Diesel" gives
    // Diesel, name 4, name 5. Empty names are skipped, so a position is not the number of the cost
    // type.
    QStringList l;
    int ab = 1;
    if (!antrieb.isEmpty() && antrieb != QLatin1String("Hybrid")) {
        if (antrieb == QLatin1String("Benzin") || antrieb == QLatin1String("Diesel") ||
            antrieb == QLatin1String("Strom"))
            l << antrieb;
        ab = 4;
    }
    for (int k = ab; k <= 20; ++k)
        if (!e.kostenart[k].isEmpty())
            l << e.kostenart[k];
    return l;
}

QStringList nummeriert(const QString& muster, int von, int bis) {
    QStringList l;
    for (int i = von; i <= bis; ++i)
        l << muster.arg(i);
    return l;
}

QStringList spalten(std::initializer_list<const char*> namen) {
    QStringList l;
    for (const char* n : namen)
        l << QString::fromLatin1(n);
    return l;
}

Kontext::Kontext(fb::Connection& c, fb::Transaction& t, const DemoOptionen& o)
    : c(c), t(t), z(o.seed), heute(o.heute), e(einstellungenLesen(c, t)),
      besitzer((o.arbeitsplatz.isEmpty() ? QStringLiteral("DEMO") : o.arbeitsplatz).left(30)),
      // The program has been in use for two and a half years; older
      // vehicles were entered then with the reading they had.
      einfuehrung(o.heute.addMonths(-30)), anzahl(o.fahrzeuge) {}

// All but the vehicle count are references into k, so the Kontext must outlive every writer built
// on it.
Schreiber::Schreiber(Kontext& k)
    : c_(k.c), t_(k.t), z_(k.z), heute_(k.heute), e_(k.e), besitzer_(k.besitzer),
      einfuehrung_(k.einfuehrung), anzahl_(k.anzahl) {}

QString Schreiber::telefon(const Standort& s) {
    return u(s.vorwahl) + QLatin1Char(' ') + z_.ziffern(z_.zahl(6, 7));
}

} // namespace demo
