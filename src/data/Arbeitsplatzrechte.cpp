/*
 * Ties each workstation right to its database column and the message for a refusal, all in one
 * table. ArbeitsplatzrechteLesen() walks that table twice, once to build the SELECT and once to
 * read the result, so the table's order links columns to rights.
 */
#include "data/Arbeitsplatzrechte.h"

#include "base/Meldungen.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// The object comes with its article: "die Termine" gives "Sie haben nicht das Recht, die Termine
// aufzurufen".
QString sehen(const char* was) {
    return QStringLiteral("Sie haben nicht das Recht, %1 aufzurufen").arg(QString::fromUtf8(was));
}
QString aendern(const char* was) {
    return QStringLiteral("Sie haben nicht das Recht, %1 zu ändern").arg(QString::fromUtf8(was));
}

// Built on first use and kept until the program ends, so references and spans into it stay valid.
// The message texts are fetched at that moment, once.
const std::vector<Rechtsangabe>& rechte() {
    using A = Arbeitsplatzrechte;
    static const std::vector<Rechtsangabe> r = {
        {&A::StammdatenAendern, "R_STAMMDATEN_AENDERN", aendern("die Stammdaten")},
        {&A::FahrerstammdatenSehen, "R_FAHRERSTAMMDATEN_SEHEN", Meldung(450)},
        {&A::FahrerstammdatenAendern, "R_FAHRERSTAMMDATEN_AENDERN", Meldung(451)},
        {&A::TermineSehen, "R_TERMINE_SEHEN", sehen("die Termine")},
        {&A::TermineAendern, "R_TERMINE_AENDERN", aendern("die Termine")},
        {&A::BilderSehen, "R_BILDER_SEHEN", sehen("die Bilder")},
        {&A::BilderAendern, "R_BILDER_AENDERN", aendern("die Bilder")},
        {&A::DokumenteSehen, "R_DOKUMENTE_SEHEN", sehen("die Dokumente")},
        {&A::DokumenteAendern, "R_DOKUMENTE_AENDERN", aendern("die Dokumente")},
        {&A::DispoSehen, "R_DISPO_SEHEN", sehen("die Dispositionen")},
        {&A::DispoAendern, "R_DISPO_AENDERN", aendern("die Dispositionen")},
        {&A::VarKostenSehen, "R_VARKOSTEN_SEHEN", sehen("die Kosten")},
        {&A::VarKostenAendern, "R_VARKOSTEN_AENDERN", aendern("die Kosten")},
        {&A::HistorieSehen, "R_HISTORIE_SEHEN", sehen("die Historie")},
        {&A::HistorieAendern, "R_HISTORIE_AENDERN", aendern("die Historie")},
        {&A::ReifenSehen, "R_REIFEN_SEHEN", sehen("die Reifen")},
        {&A::ReifenAendern, "R_REIFEN_AENDERN", aendern("die Reifen")},
        {&A::SchadenSehen, "R_SCHADEN_SEHEN", sehen("die Schäden")},
        {&A::SchadenAendern, "R_SCHADEN_AENDERN", aendern("die Schäden")},
    };
    return r;
}

} // namespace

std::span<const Rechtsangabe> AlleRechte() {
    return rechte();
}

// Compares member pointers one by one; the assertion guards the dereference in debug builds only.
const Rechtsangabe& RechtAngabe(Recht recht) {
    const auto& r = rechte();
    const auto it =
        std::find_if(r.begin(), r.end(), [&](const Rechtsangabe& a) { return a.recht == recht; });
    // Every member of Arbeitsplatzrechte is in the table.
    Q_ASSERT(it != r.end());
    return *it;
}

// A new right needs only its member and a table row; the query and the loop below pick it up from
// there.
Arbeitsplatzrechte ArbeitsplatzrechteLesen(fb::Connection& privat) {
    QStringList spalten;
    for (const Rechtsangabe& a : AlleRechte())
        spalten << QString::fromLatin1(a.spalte);
    fb::Transaction t(privat, {.readOnly = true});
    fb::Statement s(privat, t,
                    QStringLiteral("SELECT %1 FROM SYSTEMPRV").arg(spalten.join(QLatin1Char(','))));
    fb::ResultSet rs = s.query();
    Arbeitsplatzrechte r;
    const bool zeile = rs.next(); // without its row the workstation has no right
    int i = 0;
    for (const Rechtsangabe& a : AlleRechte()) {
        // Only an exact "J" grants the right; "j" or "N" doesn't. Without a row the value is not
        // read at all. The member pointer selects which flag is written.
        r.*a.recht = zeile && rs.value(i).toString() == QLatin1String("J");
        ++i;
    }
    // The result set is closed before the commit ends the transaction it reads from.
    rs.close();
    t.commit();
    return r;
}
