/*
 * Stores and restores the field order and column widths of registered grids, and re-sorts a
 * dataset by a clicked title. Windows register a dataset and a grid under a key; saving deletes
 * the key's rows and inserts one per field, and loading replays those rows into the dataset's
 * field order and the grid's widths. Both share one work query, step aside when it is already
 * open, and reset it on leaving through a guard object. A title click runs apart from this: it
 * moves the arrow mark between display labels and rewrites the ORDER BY.
 */
#include "common/Feldpositionen.h"

#include "base/Fehlertexte.h"
#include "base/Logging.h"

#include "base/Dialogdienst.h"
#include "base/Meldungen.h"
#include "data/Dataset.h"
#include "fb/Firebird.h"

#include <QStringList>

namespace {

const QStringList& layoutSchluessel() {
    static const QStringList s = {
        QStringLiteral("Main"),    QStringLiteral("Dispo"),     QStringLiteral("VarKosten"),
        QStringLiteral("Schaden"), QStringLiteral("Termin"),    QStringLiteral("Fahrer"),
        QStringLiteral("DispoFF"), QStringLiteral("Fuhrpkkst"), QStringLiteral("Historie")};
    return s;
}

// Not among the layout keys, so FeldpositionenSpeichern has to test for it before it asks
// istSchluessel.
const QString kLeeren = QStringLiteral("Leeren");

// Stored widths outside this range come from a broken layout; a column of
// width 0 would vanish from the grid.
constexpr int kMinBreite = 16;
constexpr int kMaxBreite = 2000;

// The work query is shared: whatever happens, it is left closed and without
// statement, master, connection and parameters.
class AbfrageZuruecksetzer {
public:
    explicit AbfrageZuruecksetzer(Dataset& abfrage) : abfrage_(abfrage) {}
    // The close may throw, and an exception leaving a destructor would end the program, so it is
    // caught and logged, and the remaining steps still run.
    ~AbfrageZuruecksetzer() {
        try {
            abfrage_.schliessen();
        } catch (const std::exception& e) {
            qCWarning(lcDaten) << "Arbeitsabfrage nicht geschlossen:" << e.what();
        }
        abfrage_.masterEntfernen();
        abfrage_.setSql(QString());
        abfrage_.setVerbindung(nullptr);
        abfrage_.parameterLeeren();
    }
    AbfrageZuruecksetzer(const AbfrageZuruecksetzer&) = delete;
    AbfrageZuruecksetzer& operator=(const AbfrageZuruecksetzer&) = delete;

private:
    Dataset& abfrage_;
};

} // namespace

Feldpositionen::Feldpositionen(Dataset& ZQueryVar, fb::Connection& ZConPrv)
    : var_(ZQueryVar), prv_(ZConPrv) {}

// Registering a key again replaces its entry. The pointers are kept without ownership, so a window
// has to call abmelden before its dataset or grid goes away.
void Feldpositionen::registrieren(const QString& schluessel, Dataset* ds, GridSpalten* grid) {
    grids_.insert(schluessel, Eintrag{ds, grid});
}

void Feldpositionen::abmelden(const QString& schluessel) {
    grids_.remove(schluessel);
}

bool Feldpositionen::istSchluessel(const QString& schluessel) {
    return layoutSchluessel().contains(schluessel);
}

bool Feldpositionen::FeldpositionenLoeschen(const QString& schluessel) {
    try {
        fb::Transaction t(prv_);
        fb::Statement s(prv_, t, QStringLiteral("DELETE FROM Feldpositionen WHERE TabKz = :P1"));
        s.set(QStringLiteral("P1"), schluessel);
        s.execute();
        t.commit();
        return true;
    } catch (const fb::Error&) {
        return false; // the transaction rolls back on leaving
    }
}

void Feldpositionen::FeldpositionenSpeichern(const QString& schluessel) {
    if (var_.istOffen())
        return;
    // Created only after the istOffen test: an open query is in use elsewhere, and the guard would
    // close it and wipe its statement.
    AbfrageZuruecksetzer zuruecksetzen(var_);
    // The code below only inserts, so the old rows have to be gone first, or each field would pile
    // up once per save.
    FeldpositionenLoeschen(schluessel);

    var_.setVerbindung(&prv_);
    var_.setSql(QStringLiteral(
        "SELECT TabKz, Feldname, Feldbreite, Feldpos FROM Feldpositionen WHERE TabKz = :P1"));
    var_.setParameter(QStringLiteral("P1"), schluessel);
    var_.oeffnen();

    if (schluessel == kLeeren) {
        var_.schliessen();
        fb::Transaction t(prv_);
        fb::Statement(prv_, t, QStringLiteral("DELETE FROM FELDPOSITIONEN")).execute();
        t.commit();
        return;
    }
    if (!istSchluessel(schluessel))
        return;
    const auto eintrag = grids_.constFind(schluessel);
    if (eintrag == grids_.constEnd() || !eintrag->ds)
        return;

    const QString einfuegen = QStringLiteral("INSERT INTO Feldpositionen (TabKz, Feldname, "
                                             "Feldbreite, Feldpos) VALUES (:P1, :P2, :P3, :P4)");
    const QStringList felder = eintrag->ds->feldreihenfolge();
    // A missing grid counts like a field without a column: the fallback is stored, 0 for Main and
    // 80 for the others. FeldpositionenLaden skips a width of 0, so such a column keeps the width
    // it has.
    auto breite = [&](const QString& feld, int ohneSpalte) {
        const int b = eintrag->grid ? eintrag->grid->spaltenbreite(feld) : -1;
        return b < 0 ? ohneSpalte : b;
    };

    if (schluessel == QLatin1String("Main")) {
        // The vehicle layout is written as a whole or not at all.
        fb::Transaction t(prv_);
        fb::Statement s(prv_, t, einfuegen);
        for (int pos = 0; pos < felder.size(); ++pos) {
            s.set(QStringLiteral("P1"), schluessel);
            s.set(QStringLiteral("P2"), felder[pos]);
            s.set(QStringLiteral("P3"), breite(felder[pos], 0));
            s.set(QStringLiteral("P4"), pos);
            s.execute();
        }
        t.commit();
        return;
    }
    // The other layouts are appended row by row, each row saved on its own.
    for (int pos = 0; pos < felder.size(); ++pos) {
        fb::Transaction t(prv_);
        fb::Statement s(prv_, t, einfuegen);
        s.set(QStringLiteral("P1"), schluessel);
        s.set(QStringLiteral("P2"), felder[pos]);
        s.set(QStringLiteral("P3"), breite(felder[pos], 80));
        s.set(QStringLiteral("P4"), pos);
        s.execute();
        t.commit();
    }
}

void Feldpositionen::FeldpositionenLaden(const QString& schluessel) {
    if (var_.istOffen())
        return;
    AbfrageZuruecksetzer zuruecksetzen(var_);
    var_.setVerbindung(&prv_);
    var_.setSql(QStringLiteral("SELECT * FROM FELDPOSITIONEN WHERE TABKZ = :P1 ORDER BY FELDPOS"));
    var_.setParameter(QStringLiteral("P1"), schluessel);
    var_.oeffnen();

    const auto eintrag = grids_.constFind(schluessel);
    if (eintrag == grids_.constEnd() || !eintrag->ds || !eintrag->grid)
        return;
    Dataset& ds = *eintrag->ds;
    GridSpalten& grid = *eintrag->grid;

    // Each row moves its field to its position; applied in ascending order,
    // the moves rebuild the stored order. The order is set once at the end
    // so the grid is rebuilt only once.
    QStringList reihenfolge = ds.feldreihenfolge();
    std::vector<std::pair<QString, fb::Value>> breiten;
    var_.allesHolen();
    const int spName = var_.feldIndex(QStringLiteral("FELDNAME"));
    const int spBreite = var_.feldIndex(QStringLiteral("FELDBREITE"));
    const int spPos = var_.feldIndex(QStringLiteral("FELDPOS"));
    for (int zeile = 0; zeile < var_.geholteZeilen(); ++zeile) {
        const QString name = var_.wertIn(zeile, spName).toString();
        // Exact comparison; a field the grid does not show stays where it is.
        const int alt = reihenfolge.indexOf(name);
        if (alt < 0 || grid.spaltenbreite(name) < 0)
            continue;
        const fb::Value posWert = var_.wertIn(zeile, spPos);
        // The field is taken out first, so the position counts among the remaining ones. With A,
        // B, C and stored rows C 0, A 1, B 2 the list becomes C, A, B at the first row and stays
        // so. A position of 9 is cut to the list's size, 2 here, which puts the field last, as a
        // null position does.
        reihenfolge.removeAt(alt);
        const int pos = posWert.isNull()
                            ? static_cast<int>(reihenfolge.size())
                            : qBound(0, posWert.toInt(), static_cast<int>(reihenfolge.size()));
        reihenfolge.insert(pos, name);
        breiten.emplace_back(name, var_.wertIn(zeile, spBreite));
    }
    if (reihenfolge != ds.feldreihenfolge())
        ds.setFeldreihenfolge(reihenfolge);
    // The column is asked for again because the reordering may have changed the grid. A null, zero
    // or negative width leaves the column alone; others are clamped, so 5 becomes 16 and 5000
    // becomes 2000.
    for (const auto& [name, wert] : breiten) {
        if (wert.isNull() || wert.toInt() <= 0 || grid.spaltenbreite(name) < 0)
            continue;
        grid.setSpaltenbreite(name, qBound(kMinBreite, wert.toInt(), kMaxBreite));
    }
}

bool FeldpositionenSpeichernAnbieten(const Feldpositionen& layouts) {
    return !layouts.AnsichtenZurueckgesetzt;
}

void FeldpositionenBeiRechtsklick(Feldpositionen& layouts, const QString& schluessel,
                                  bool speichernBestaetigt, Dialogdienst& dialoge) {
    if (!speichernBestaetigt || !FeldpositionenSpeichernAnbieten(layouts))
        return;
    try {
        layouts.FeldpositionenSpeichern(schluessel);
    } catch (const fb::Error& e) {
        // Called from a mouse handler: the error is shown here, with its own text.
        dialoge.fehler(Datenbankfehlertext(e));
    }
}

void U_DBGridSort(Dataset& ds, const QString& feldname, bool aufsteigend,
                  const std::function<void(const QString&)>& fehlermeldung) {
    // With feldname ORT and descending order, "SELECT * FROM T ORDER BY NAME ASC" becomes "SELECT
    // * FROM T ORDER BY ORT DESC". The search for ORDER BY is case-sensitive, and feldname goes
    // into the text as it is, so it has to be a valid column name.
    const QString zeile = ds.sql().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    const QString richtung = aufsteigend ? QStringLiteral("ASC") : QStringLiteral("DESC");
    QString neu = zeile;
    const int stelle = zeile.indexOf(QLatin1String("ORDER BY"));
    if (stelle >= 0) {
        neu = zeile.left(stelle) + QStringLiteral("ORDER BY ") + feldname + QLatin1Char(' ') +
              richtung;
    } else if (fehlermeldung) {
        fehlermeldung(Meldung(10000) + QStringLiteral("U_DBGridSort"));
    }
    ds.schliessen();
    try {
        ds.setSql(neu);
    } catch (const std::exception& e) {
        qCWarning(lcDaten) << "Sortierung nicht übernommen:" << e.what();
    }
    // Also reached when setSql threw a std::exception, so the dataset does not stay closed under
    // its grid. Errors from opening go to the caller.
    ds.oeffnen();
}

void TitelklickSortierung(Dataset& ds, const QString& feldname,
                          const std::function<void(const QString&)>& fehlermeldung) {
    static const QString auf = QStringLiteral("▲ ");
    static const QString ab = QStringLiteral("▼ ");
    auto markiert = [](const QString& titel) {
        return titel.startsWith(QStringLiteral("▲")) || titel.startsWith(QStringLiteral("▼"));
    };
    try {
        // The grid's columns are the visible fields in display order.
        Feld* marke = nullptr;
        for (const QString& n : ds.feldreihenfolge()) {
            Feld* f = ds.feld(n);
            if (f && f->sichtbar && markiert(f->anzeigename)) {
                marke = f;
                break;
            }
        }
        if (!marke)
            return;
        Feld* geklickt = ds.feld(feldname);
        if (!geklickt || !geklickt->sichtbar)
            return;
        bool aufsteigend = false;
        if (marke == geklickt) {
            // A second click turns the direction: "▼ Ort" was descending, so it becomes "▲ Ort"
            // and sorts ascending. The mark is an arrow and a blank, which is why two characters
            // are cut off.
            aufsteigend = geklickt->anzeigename.startsWith(QStringLiteral("▼"));
            geklickt->anzeigename = (aufsteigend ? auf : ab) + geklickt->anzeigename.mid(2);
        } else {
            // The mark moves to another column, which starts descending because aufsteigend is
            // still false.
            marke->anzeigename = marke->anzeigename.mid(2);
            geklickt->anzeigename = ab + geklickt->anzeigename;
        }
        // Title and name are copied because U_DBGridSort closes and reopens the dataset; the field
        // is then looked up anew and given its mark again, without relying on the old pointer.
        const QString titel = geklickt->anzeigename;
        const QString name = geklickt->name;
        U_DBGridSort(ds, name, aufsteigend, fehlermeldung);
        if (Feld* f = ds.feld(name))
            f->anzeigename = titel;
    } catch (const fb::Error& e) {
        // A click on a title never ends in an error message.
        qCWarning(lcDaten) << "Sortierung nach Spaltentitel fehlgeschlagen:" << e.text();
    } catch (const Abbruch&) {
        qCWarning(lcDaten) << "Sortierung nach Spaltentitel abgebrochen";
    }
}
