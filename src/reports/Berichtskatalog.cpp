/*
 * Holds the fixed table of reports and answers lookups in it by kind number, title or project file
 * name. The lookups scan the table from the top, so the order of its rows decides which report
 * wins when a name fits two of them. Callers get pointers or a span into the table itself, which
 * is constant and lives as long as the program, so nothing has to be freed.
 */
#include "reports/Berichtskatalog.h"

namespace {

// Rows marked as one record carry :P1 in their statement (kind 1 also :P2); the others take no
// parameters. Project file names must stay distinct, because kinds 4 and 5 share a title and can
// be told apart by name through the file alone.
const Berichtsart kKatalog[] = {
    {1,
     QStringLiteral("TerminInfo"),
     QStringLiteral("TermInfo.lst"),
     QStringLiteral("SELECT * FROM TERMININFO WHERE KENNZEICHEN = :P1 AND TERMINNAME = :P2"),
     Berichtsdatenbank::Haupt,
     true,
     {}},
    {2,
     QStringLiteral("Fahrzeug-Stammdaten"),
     QStringLiteral("Stammdaten.lst"),
     QStringLiteral("SELECT * FROM Stammdaten WHERE KENNZEICHEN = :P1"),
     Berichtsdatenbank::Haupt,
     true,
     {}},
    {3,
     QStringLiteral("Fahrer-Stammdaten"),
     QStringLiteral("Fahrerstammdaten.lst"),
     QStringLiteral("SELECT * FROM Fahrer WHERE NUMMER = :P1"),
     Berichtsdatenbank::Haupt,
     true,
     {}},
    {4,
     QStringLiteral("Fuhrparkkosten"),
     QStringLiteral("Fuhrpk_Tab.lst"),
     QStringLiteral("SELECT * FROM FUHRPARKAUSWERTUNG ORDER BY KENNZEICHEN ASC"),
     Berichtsdatenbank::Privat,
     false,
     {}},
    {5, QStringLiteral("Fuhrparkkosten"), QStringLiteral("Fuhrpk_Graf.lst"),
     QStringLiteral("SELECT * FROM FUHRPARKAUSWERTUNG ORDER BY KENNZEICHEN ASC"),
     Berichtsdatenbank::Privat, false, QStringLiteral("Fuhrpks~.svg")},
    {6,
     QStringLiteral("Termine"),
     QStringLiteral("Termine.lst"),
     QStringLiteral("SELECT * FROM TERMINE ORDER BY KENNZEICHEN ASC"),
     Berichtsdatenbank::Privat,
     false,
     {}},
    {7,
     QStringLiteral("Fahrzeugkosten"),
     QStringLiteral("Fahrzeug_Tab.lst"),
     QStringLiteral("SELECT * FROM Stammdaten WHERE Kennzeichen = :P1"),
     Berichtsdatenbank::Haupt,
     true,
     {}},
    {8, QStringLiteral("FahrzeugkostenGrafik1"), QStringLiteral("Fahrzeug_Graf.lst"),
     QStringLiteral("SELECT * FROM Stammdaten WHERE Kennzeichen = :P1"), Berichtsdatenbank::Haupt,
     true, QStringLiteral("Fahrzks~.svg")},
    {9, QStringLiteral("FahrzeugkostenGrafik2"), QStringLiteral("Fahrzeug_Graf2.lst"),
     QStringLiteral("SELECT * FROM Stammdaten WHERE Kennzeichen = :P1"), Berichtsdatenbank::Haupt,
     true, QStringLiteral("Fahrzen~.svg")},
    {10,
     QStringLiteral("Fahrer-Termine"),
     QStringLiteral("FahrerTermine.lst"),
     QStringLiteral("SELECT * FROM FAHRER_FAELLIGETERMINE ORDER BY FAHRER_NAME"),
     Berichtsdatenbank::Privat,
     false,
     {}},
};

} // namespace

std::span<const Berichtsart> berichtskatalog() {
    return kKatalog;
}

// Compares the stored number instead of using it as an index, so kind 4 is found by its art and
// not by its position. Numbers outside the table, such as 0 or 11, give nullptr.
const Berichtsart* berichtsart(int art) {
    for (const Berichtsart& b : kKatalog)
        if (b.art == art)
            return &b;
    return nullptr;
}

// Two passes: full titles and file names first, shortened file names second. An exact hit in a
// later row thus beats a shortened one in an earlier row. "Fuhrparkkosten" gives kind 4,
// "fuhrpk_graf" matches nothing in the first pass and gives kind 5 in the second.
const Berichtsart* berichtsartNachName(const QString& name) {
    const QString n = name.trimmed();
    for (const Berichtsart& b : kKatalog)
        if (b.titel.compare(n, Qt::CaseInsensitive) == 0 ||
            b.projektdatei.compare(n, Qt::CaseInsensitive) == 0)
            return &b;
    // The file name without ".lst".
    for (const Berichtsart& b : kKatalog)
        if (b.projektdatei.chopped(4).compare(n, Qt::CaseInsensitive) == 0)
            return &b;
    // An empty or blank name ends here too, since no row has an empty title or file name.
    return nullptr;
}
