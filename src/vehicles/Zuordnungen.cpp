/*
 * Records which picture and document files belong to a vehicle. Both kinds run through the same
 * code; the kind only selects the SQL texts and the counter column. ZuordnungEintragen makes no
 * duplicate test, so a caller asks ZuordnungVorhanden first, and each of the two works in a
 * transaction of its own. Remarks typed into an open list take another way, through the dataset.
 */
#include "vehicles/Zuordnungen.h"

#include "base/Logging.h"
#include "data/Dataset.h"

#include <QFileInfo>

namespace {

// BEMERKUNG1 of both tables holds 100 characters; a longer file name is
// cut there, so that every path the path column holds can be stored.
constexpr int kBemerkungLaenge = 100;

// Holds what differs between the two tables. Both inserts take P1 to P5 in the same meaning and
// order, so one piece of code can bind either; a change to one has to be made in the other too.
struct Tabellenangaben {
    const char* pruefung;
    const char* zaehler; // column in SYSTEM
    const char* einfuegen;
};

Tabellenangaben angabenFuer(Zuordnungsart art) {
    if (art == Zuordnungsart::Bild)
        return {"SELECT * FROM Bilder WHERE (KENNZEICHEN=:P1 and BILDPFAD=:P2)",
                "BILDVERWALTUNG_SORTZAHL",
                "INSERT INTO Bilder (KENNZEICHEN, SORTIERUNG, BEMERKUNG1, BILDPFAD, DATUM) VALUES "
                "(:P1, :P2, :P3, :P4, :P5)"};
    return {"SELECT * FROM Dokumente WHERE (KENNZEICHEN=:P1 and DOKUMENTENPFAD=:P2)",
            "DOKUMENTENVERWALTUNG_SORTZAHL",
            "INSERT INTO Dokumente (KENNZEICHEN, SORTIERUNG, BEMERKUNG1, DOKUMENTENPFAD, DATUM) "
            "VALUES (:P1, :P2, :P3, :P4, :P5)"};
}

} // namespace

// A path that ends in a separator gives an empty name.
QString Dateiname(const QString& pfad) {
    // Both separators count, whichever system wrote the path.
    QString p = pfad;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(p).fileName();
}

bool ZuordnungVorhanden(fb::Connection& haupt, Zuordnungsart art, const QString& kennzeichen,
                        const QString& pfad) {
    const Tabellenangaben a = angabenFuer(art);
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t, QLatin1String(a.pruefung));
    s.set(QStringLiteral("P1"), kennzeichen);
    s.set(QStringLiteral("P2"), pfad);
    fb::ResultSet rs = s.query();
    return rs.next();
}

int ZuordnungEintragen(fb::Connection& haupt, Zuordnungsart art, const QString& kennzeichen,
                       const QString& pfad, const QDate& datum) {
    const Tabellenangaben a = angabenFuer(art);
    // A column name cannot be bound as a parameter, so it is put into the SQL text; it comes only
    // from the fixed names in angabenFuer.
    const QString zaehler = QLatin1String(a.zaehler);
    fb::Transaction t(haupt);
    int neu = 0;
    {
        // The block closes the reading statement and its result before the same row is updated.
        fb::Statement lesen(haupt, t, QStringLiteral("SELECT %1 FROM SYSTEM").arg(zaehler));
        fb::ResultSet rs = lesen.query();
        if (!rs.next())
            throw fb::Error(QStringLiteral("SYSTEM hat keine Zeile"));
        // With 41 in the counter the new key is 42, which goes back into SYSTEM and into
        // SORTIERUNG of the new row.
        neu = rs.value(0).toInt() + 1;
    }
    fb::Statement schreiben(haupt, t, QStringLiteral("UPDATE SYSTEM SET %1 = :P1").arg(zaehler));
    schreiben.set(QStringLiteral("P1"), neu);
    schreiben.execute();
    fb::Statement einfuegen(haupt, t, QLatin1String(a.einfuegen));
    einfuegen.set(QStringLiteral("P1"), kennzeichen);
    einfuegen.set(QStringLiteral("P2"), neu);
    einfuegen.set(QStringLiteral("P3"), Dateiname(pfad).left(kBemerkungLaenge));
    einfuegen.set(QStringLiteral("P4"), pfad);
    einfuegen.set(QStringLiteral("P5"), datum);
    einfuegen.execute();
    t.commit();
    return neu;
}

void ZuordnungslisteSpeichern(Dataset& ds, const char* was) {
    if (ds.zustand() != Dataset::Zustand::Bearbeiten)
        return;
    try {
        // Only a successful save with its refresh returns here. A false result, an fb::Error and
        // an Abbruch all lead on to the cancel below.
        if (ds.speichern()) {
            ds.aktualisieren();
            return;
        }
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "saving" << was << "remarks:" << f.text();
    } catch (const Abbruch&) {
    }
    try {
        ds.abbrechen();
    } catch (const fb::Error&) {
    }
}
