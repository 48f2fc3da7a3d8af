#include "reports/Rechtebedarf.h"

#include <QtGlobal>

namespace {

using A = Arbeitsplatzrechte;

QString bericht(int art) {
    return Berichtswahl(*berichtsart(art));
}

QString exportwahl(Exportdaten d) {
    return Exportwahl(d);
}

const std::vector<Rechtebedarf>& tabelle() {
    static const std::vector<Rechtebedarf> t = {
        // Setting up, filling a demo fleet, the configuration and reading a
        // file touch no workstation's records.
        {"init-db", {}, {}},
        {"demo", {}, {}},
        {"info", {}, {}},
        {"csv", {}, {}},
        {"termine", {}, {&A::TermineSehen}},
        {"fahrertermine", {}, {&A::FahrerstammdatenSehen}},
        // The list of what is due holds the vehicles' and the drivers' dates,
        // each under the right of its own window.
        {"faellig", {}, {&A::TermineSehen, &A::FahrerstammdatenSehen}, true},
        {"prognose", {}, {&A::TermineSehen}},
        // The calendar holds the due dates and the bookings, the reminder
        // the due dates, each part under the right of its window.
        {"kalender", {}, {&A::TermineSehen, &A::FahrerstammdatenSehen, &A::DispoSehen}, true},
        {"erinnern", {}, {&A::TermineSehen, &A::FahrerstammdatenSehen}, true},
        // Advancing happens in the due-date window: seeing it and changing.
        {"fortschreiben", {}, {&A::TermineSehen, &A::TermineAendern}},
        {"kosten", {}, {&A::VarKostenSehen}},
        {"fahrzeugkosten", {}, {&A::VarKostenSehen}},
        // The readings come from the variable costs.
        {"kmpruefung", {}, {&A::VarKostenSehen}},
        // Booking happens on the disposition page or in the free-vehicle
        // window, which the disposition menu opens.
        {"buchen", {}, {&A::DispoSehen, &A::DispoAendern}},
        {"frei", {}, {&A::DispoSehen}},
        // Every mode shows the check, which counts the costs already
        // booked; booking readings changes the vehicles, booking costs the
        // costs and, with their readings, the vehicles.
        {"import", QStringLiteral("pruefen"), {&A::VarKostenSehen}},
        {"import", QStringLiteral("km-buchen"), {&A::VarKostenSehen, &A::StammdatenAendern}},
        {"import",
         QStringLiteral("kosten-buchen"),
         {&A::VarKostenSehen, &A::StammdatenAendern, &A::VarKostenAendern}},
        {"bericht", bericht(1), {&A::TermineSehen}},
        {"bericht", bericht(2), {}},
        {"bericht", bericht(3), {&A::FahrerstammdatenSehen}},
        {"bericht", bericht(4), {&A::VarKostenSehen}},
        {"bericht", bericht(5), {&A::VarKostenSehen}},
        {"bericht", bericht(6), {&A::TermineSehen}},
        {"bericht", bericht(7), {&A::VarKostenSehen}},
        {"bericht", bericht(8), {&A::VarKostenSehen}},
        {"bericht", bericht(9), {&A::VarKostenSehen}},
        {"bericht", bericht(10), {&A::FahrerstammdatenSehen}},
        {"fahrzeuge", {}, {}},
        // The vehicle list itself is guarded by no right.
        {"export", exportwahl(Exportdaten::FahrzeugStammdaten), {}},
        {"export", exportwahl(Exportdaten::FahrzeugVarKosten), {&A::VarKostenSehen}},
        {"export", exportwahl(Exportdaten::FahrzeugHistorie), {&A::HistorieSehen}},
        {"export", exportwahl(Exportdaten::FahrzeugSchaden), {&A::SchadenSehen}},
        {"export", exportwahl(Exportdaten::FahrzeugDisposition), {&A::DispoSehen}},
        {"export", exportwahl(Exportdaten::FahrerStammdaten), {&A::FahrerstammdatenSehen}},
        // The fleet evaluation is a page of the evaluations menu.
        {"export", exportwahl(Exportdaten::Fuhrparkauswertung), {&A::VarKostenSehen}},
    };
    return t;
}

} // namespace

std::span<const Rechtebedarf> Rechtetabelle() {
    return tabelle();
}

const Rechtebedarf* RechtebedarfSuchen(const QString& befehl, const QString& wahl) {
    for (const Rechtebedarf& r : tabelle())
        if (befehl == QLatin1String(r.befehl) &&
            r.wahl.compare(wahl.trimmed(), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

QString Berichtswahl(const Berichtsart& art) {
    QString name = art.projektdatei;
    if (name.endsWith(QLatin1String(".lst"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString Exportwahl(Exportdaten daten) {
    return QLatin1String(exportdatenangaben(daten).eintrag).trimmed();
}

const std::vector<Recht>& ExportRechte(Exportdaten daten) {
    const Rechtebedarf* r = RechtebedarfSuchen(QStringLiteral("export"), Exportwahl(daten));
    // Every data choice has its row; the table's test walks them all.
    if (!r)
        qFatal("no rights for the export of '%s'", qPrintable(Exportwahl(daten)));
    return r->rechte;
}

bool ExportErlaubt(Exportdaten daten, const Arbeitsplatzrechte& rechte) {
    for (const Recht recht : ExportRechte(daten))
        if (!(rechte.*recht))
            return false;
    return true;
}
