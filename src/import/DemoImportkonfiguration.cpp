/*
 * Stores a ready-made import configuration for one fuel-card statement format and makes it the
 * current one. A lookup by name comes first, and a hit ends the work with nothing written.
 * Otherwise one TIMPORTKONFIG row is put together from fixed format settings, the statement's
 * column headings and the product groups whose cost type is in use, and then SYSTEM is pointed at
 * it. Every statement runs on the caller's connection and transaction, and no commit is made here.
 */
#include "import/DemoImportkonfiguration.h"

namespace demo {

namespace {

// Fuel-card statement: product group keys and the cost-type numbers they book to.
const char* const kTankkarte = "TankPlus";
struct Warengruppe {
    const char* schluessel;
    int kostenart; // 1-20
};
// The booking loop gives each entry a numbered column pair, and the column list has 20 pairs, so
// the table must not grow beyond 20 entries.
const Warengruppe kWarengruppen[] = {{"10", 1}, {"11", 1}, {"20", 2},  {"30", 3},
                                     {"40", 7}, {"50", 8}, {"60", 10}, {"90", 12}};

} // namespace

qint64 ImportkonfigurationSchreiben(Kontext& k) {
    const QString name = u(kTankkarte);
    fb::Statement pruefen(
        k.c, k.t,
        QStringLiteral("SELECT COUNT(*) FROM TIMPORTKONFIG WHERE TANKGESELLSCHAFT = :P1"));
    pruefen.set(QStringLiteral("P1"), name);
    fb::ResultSet rs = pruefen.query();
    // An existing configuration also leaves AKT_TANKDATENTYP untouched, because the return comes
    // before the update of SYSTEM.
    const bool schonDa = rs.next() && rs.value(0).toInt() > 0;
    rs.close();
    if (schonDa)
        return 0; // configuration names are unique; an existing one stays as it is
    QStringList sp = spalten({"TANKGESELLSCHAFT",
                              "DATEITYP",
                              "SATZART",
                              "FELDTRENNER",
                              "FELDBEGRENZERZEICHEN",
                              "DATUMSFORMAT",
                              "NETTOKOSTENZUORDNEN",
                              "BETRAEGE_NACHKOMMASTELLEN",
                              "MENGE_NACHKOMMASTELLEN",
                              "DEZIMALTRENNER",
                              "FELDNAME_KENNZEICHEN",
                              "FELDNAME_SATZART",
                              "FELDNAME_KMSTAND",
                              "FELDNAME_RECHNUNGSDATUM",
                              "FELDNAME_BELEGNUMMER",
                              "FELDNAME_ARTIKELBEZEICHNUNG",
                              "FELDNAME_WARENGRUPPENSCHLUESSEL",
                              "FELDNAME_MENGE",
                              "FELDNAME_NETTOWARENWERT",
                              "FELDNAME_UMSATZSTEUERSATZ",
                              "FELDNAME_UMSATZSTEUERBETRAG",
                              "FELDNAME_BRUTTOWARENWERT"});
    sp << nummeriert(QStringLiteral("WARENGRUPPE%1"), 1, 20)
       << nummeriert(QStringLiteral("VARKOSTEN%1"), 1, 20);
    Einfueger ein(k.c, k.t, QStringLiteral("TIMPORTKONFIG"), sp);
    // The semicolon as field separator leaves the comma free for decimals, so 12,50 stays one
    // value. N makes the booking take the gross amount as the cost.
    ein(QStringLiteral("TANKGESELLSCHAFT"), name)(QStringLiteral("DATEITYP"), "csv")(
        QStringLiteral("SATZART"), "U")(QStringLiteral("FELDTRENNER"), ";")(
        QStringLiteral("FELDBEGRENZERZEICHEN"), "\"")(QStringLiteral("DATUMSFORMAT"), "TT.MM.YYYY")(
        QStringLiteral("NETTOKOSTENZUORDNEN"), "N")(QStringLiteral("BETRAEGE_NACHKOMMASTELLEN"), 2)(
        QStringLiteral("MENGE_NACHKOMMASTELLEN"), 2)(QStringLiteral("DEZIMALTRENNER"), ",");
    // Each left-hand text must complete FELDNAME_ to a column listed above: KMSTAND becomes
    // FELDNAME_KMSTAND and receives "Kilometerstand".
    const std::pair<const char*, const char*> felder[] = {{"KENNZEICHEN", "Kennzeichen"},
                                                          {"SATZART", "Satzart"},
                                                          {"KMSTAND", "Kilometerstand"},
                                                          {"RECHNUNGSDATUM", "Belegdatum"},
                                                          {"BELEGNUMMER", "Belegnummer"},
                                                          {"ARTIKELBEZEICHNUNG", "Artikel"},
                                                          {"WARENGRUPPENSCHLUESSEL", "Warengruppe"},
                                                          {"MENGE", "Menge"},
                                                          {"NETTOWARENWERT", "Netto"},
                                                          {"UMSATZSTEUERSATZ", "USt-Satz"},
                                                          {"UMSATZSTEUERBETRAG", "USt-Betrag"},
                                                          {"BRUTTOWARENWERT", "Brutto"}};
    for (const auto& [feld, kopf] : felder)
        ein(QStringLiteral("FELDNAME_") + QLatin1String(feld), kopf);
    int n = 0;
    for (const Warengruppe& w : kWarengruppen) {
        // Cost types without a name are left out, so no group books to an unnamed one.
        if (k.e.kostenart[w.kostenart].isEmpty())
            continue;
        // Counted only for groups kept, so the pairs have no gaps: if cost type 2 is unnamed,
        // group 20 is skipped and group 30 moves from pair 4 to pair 3, still with cost type 3.
        ++n;
        ein(QStringLiteral("WARENGRUPPE%1").arg(n), w.schluessel);
        ein(QStringLiteral("VARKOSTEN%1").arg(n), QString::number(w.kostenart));
    }
    ein.ausfuehren();
    // Runs after the insert, so the name set here already has its row. It has no WHERE and changes
    // every row of SYSTEM; the returned count comes from the inserter alone.
    fb::Statement s(k.c, k.t, QStringLiteral("UPDATE SYSTEM SET AKT_TANKDATENTYP = :P1"));
    s.set(QStringLiteral("P1"), name);
    s.execute();
    return ein.anzahl();
}

} // namespace demo
