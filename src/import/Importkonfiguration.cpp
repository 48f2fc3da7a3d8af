/*
 * Reads fuel-data import settings from the database and maps product groups to cost types.
 * AktuelleImportKonfigurationLesen takes the current type and the cost type names from SYSTEM,
 * picks one TIMPORTKONFIG row, converts it with ausZeile and then adds the names.
 * kostenartZuordnen works purely on that loaded object, so it needs both the row's pairs and the
 * names in place. TankdatentypFestlegen writes the current type that later reads fall back on.
 */
#include "import/Importkonfiguration.h"

#include "base/Format.h"
#include "data/Arbeitseinheit.h"

namespace {

// Indexed by the numeric value of Importfeld, so the order here must match the enumerators. A
// shorter list would still compile and leave null pointers at the end.
const char* const kFeldnameSpalten[kAnzahlImportfelder] = {
    "FELDNAME_SATZART",
    "FELDNAME_KENNZEICHEN",
    "FELDNAME_RECHNUNGSDATUM",
    "FELDNAME_KMSTAND",
    "FELDNAME_BELEGNUMMER",
    "FELDNAME_ARTIKELBEZEICHNUNG",
    "FELDNAME_WARENGRUPPENSCHLUESSEL",
    "FELDNAME_MENGE",
    "FELDNAME_NETTOWARENWERT",
    "FELDNAME_UMSATZSTEUERSATZ",
    "FELDNAME_UMSATZSTEUERBETRAG",
    "FELDNAME_BRUTTOWARENWERT",
};

QString text(const fb::ResultSet& rs, const QString& spalte) {
    return rs.value(spalte).toString();
}

// A NULL column becomes 0, so callers cannot tell it from a stored 0.
int ganzzahl(const fb::ResultSet& rs, const QString& spalte) {
    const fb::Value v = rs.value(spalte);
    return v.isNull() ? 0 : v.toInt();
}

// Leaves kostenartNamen untouched, because those names come from SYSTEM and not from this row.
ImportKonfiguration ausZeile(const fb::ResultSet& rs) {
    ImportKonfiguration k;
    k.TANKGESELLSCHAFT = text(rs, QStringLiteral("TANKGESELLSCHAFT"));
    k.DATEITYP = text(rs, QStringLiteral("DATEITYP"));
    k.SATZART = text(rs, QStringLiteral("SATZART"));
    k.FELDTRENNER = text(rs, QStringLiteral("FELDTRENNER"));
    k.FELDBEGRENZERZEICHEN = text(rs, QStringLiteral("FELDBEGRENZERZEICHEN"));
    k.DATUMSFORMAT = text(rs, QStringLiteral("DATUMSFORMAT"));
    k.BETRAEGE_NACHKOMMASTELLEN = ganzzahl(rs, QStringLiteral("BETRAEGE_NACHKOMMASTELLEN"));
    k.MENGE_NACHKOMMASTELLEN = ganzzahl(rs, QStringLiteral("MENGE_NACHKOMMASTELLEN"));
    k.nettoKostenZuordnen = text(rs, QStringLiteral("NETTOKOSTENZUORDNEN"))
                                .compare(QLatin1String("J"), Qt::CaseInsensitive) == 0;
    for (int f = 0; f < kAnzahlImportfelder; ++f)
        k.feldnamen[static_cast<size_t>(f)] = text(rs, QString::fromLatin1(kFeldnameSpalten[f]));
    for (int i = 1; i <= kAnzahlWarengruppen; ++i) {
        const QString gruppe = text(rs, QStringLiteral("WARENGRUPPE%1").arg(i));
        const QString kosten = text(rs, QStringLiteral("VARKOSTEN%1").arg(i));
        // Half-filled pairs are dropped, so a position in warengruppen need not match the column
        // number: if only pairs 1 and 3 are complete, pair 3 lands at index 1.
        if (!gruppe.isEmpty() && !kosten.isEmpty())
            k.warengruppen.push_back({gruppe, kosten});
    }
    return k;
}

} // namespace

QString FeldnameSpalte(Importfeld feld) {
    return QString::fromLatin1(kFeldnameSpalten[static_cast<int>(feld)]);
}

// The first entry with exactly this group decides, even if its cost type is unusable; later
// duplicates are not tried. An unknown group gives the same default result as an invalid number.
Kostenzuordnung ImportKonfiguration::kostenartZuordnen(const QString& warengruppe) const {
    for (const Warengruppenzuordnung& z : warengruppen) {
        if (z.warengruppe != warengruppe)
            continue;
        const auto nummer = GanzzahlAusText(z.varkosten);
        if (!nummer || *nummer < 1 || *nummer > kAnzahlImportKostenarten)
            return {};
        // The range check above makes the narrowing and the index valid. Numbers count from 1 and
        // the array from 0, so "3" returns number 3 with kostenartNamen[2].
        const int n = static_cast<int>(*nummer);
        return {true, n, kostenartNamen[static_cast<size_t>(n - 1)]};
    }
    return {};
}

namespace {

// What the import reads from SYSTEM.
struct Importsystemwerte {
    QString aktuell; // AKT_TANKDATENTYP
    std::array<QString, kAnzahlImportKostenarten> namen;
};

Importsystemwerte systemwerteLesen(fb::Connection& haupt, fb::Transaction& t) {
    QString sql = QStringLiteral("SELECT AKT_TANKDATENTYP");
    for (int i = 1; i <= kAnzahlImportKostenarten; ++i)
        sql += QStringLiteral(", NAME_VARKOSTEN_KOSTENART%1").arg(i);
    fb::Statement s(haupt, t, sql + QStringLiteral(" FROM SYSTEM"));
    fb::ResultSet rs = s.query();
    Importsystemwerte w;
    if (rs.next()) {
        w.aktuell = rs.value(0).toString();
        // Column 0 holds the type, so the names start at column 1, in the order the SELECT was
        // built.
        for (int i = 0; i < kAnzahlImportKostenarten; ++i)
            w.namen[static_cast<size_t>(i)] = rs.value(i + 1).toString();
    }
    return w;
}

Importsystemwerte systemwerteLesen(fb::Connection& haupt) {
    fb::Transaction t(haupt, {.readOnly = true});
    Importsystemwerte w = systemwerteLesen(haupt, t);
    t.commit();
    return w;
}

} // namespace

QString AktuellerTankdatentyp(fb::Connection& haupt) {
    return systemwerteLesen(haupt).aktuell;
}

void TankdatentypFestlegen(fb::Connection& haupt, const QString& tankgesellschaft) {
    Arbeitseinheit einheit(haupt);
    // Without a WHERE clause this sets the value in every row of SYSTEM.
    fb::Statement s(haupt, einheit.transaktion(),
                    QStringLiteral("UPDATE SYSTEM SET AKT_TANKDATENTYP = :P1"));
    s.set(QStringLiteral("P1"), tankgesellschaft);
    s.execute();
    // Reached only if execute did not throw.
    einheit.abschliessen();
}

std::array<QString, kAnzahlImportKostenarten> ImportKostenartNamen(fb::Connection& haupt) {
    return systemwerteLesen(haupt).namen;
}

// An explicitly requested company must exist, otherwise the result is empty. Without a request the
// current type is sought, and the first row by name stands in if it has no match.
std::optional<ImportKonfiguration>
AktuelleImportKonfigurationLesen(fb::Connection& haupt,
                                 const std::optional<QString>& tankgesellschaft) {
    fb::Transaction t(haupt, {.readOnly = true});
    const auto [aktuell, namen] = systemwerteLesen(haupt, t);
    const QString gesucht = tankgesellschaft.value_or(aktuell);
    std::optional<ImportKonfiguration> gefunden;
    fb::Statement s(haupt, t,
                    QStringLiteral("SELECT * FROM TIMPORTKONFIG ORDER BY TANKGESELLSCHAFT"));
    fb::ResultSet rs = s.query();
    while (rs.next()) {
        const bool passt = rs.value(QStringLiteral("TANKGESELLSCHAFT")).toString() == gesucht;
        // With rows A, B, C and current type C, A is kept provisionally, B is skipped and C
        // replaces A. An explicit request never takes the provisional row.
        if (passt || (!gefunden && !tankgesellschaft))
            gefunden = ausZeile(rs);
        if (passt)
            break;
    }
    t.commit();
    if (gefunden)
        gefunden->kostenartNamen = namen;
    return gefunden;
}
