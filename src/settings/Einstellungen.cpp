/*
 * Turns stored settings into values the program can use and writes them back. Colours pass between
 * a packed integer and QColor, and the font, background and size settings pass between one
 * settings row and a Farbeinstellungen value, with one column table driving both directions.
 * Saving stores the installation's row first and the workstation's row second, and stops at the
 * first failure with a reason for the user. The labels kept in the installation's row are copied
 * onto the fields of other datasets, group by group. Smaller helpers supply the lookup tables with
 * their statements and check typed input.
 */
#include "settings/Einstellungen.h"

#include "base/Logging.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Dataset.h"
#include "data/Textlaenge.h"

#include <functional>

namespace {

// The usual colours of the system elements by their index (window, window
// text, button face, info background, ...).
constexpr std::array<QRgb, 31> kSystemfarben = {
    qRgb(200, 200, 200), qRgb(0, 0, 0),       qRgb(153, 180, 209), qRgb(191, 205, 219),
    qRgb(240, 240, 240), qRgb(255, 255, 255), qRgb(100, 100, 100), qRgb(0, 0, 0),
    qRgb(0, 0, 0),       qRgb(0, 0, 0),       qRgb(180, 180, 180), qRgb(244, 247, 252),
    qRgb(171, 171, 171), qRgb(0, 120, 215),   qRgb(255, 255, 255), qRgb(240, 240, 240),
    qRgb(160, 160, 160), qRgb(109, 109, 109), qRgb(0, 0, 0),       qRgb(0, 0, 0),
    qRgb(255, 255, 255), qRgb(105, 105, 105), qRgb(227, 227, 227), qRgb(0, 0, 0),
    qRgb(255, 255, 225), qRgb(0, 0, 0),       qRgb(0, 102, 204),   qRgb(185, 209, 234),
    qRgb(215, 228, 242), qRgb(0, 120, 215),   qRgb(240, 240, 240)};

// teil is a pointer to member, not to an object, so the same table entry can fill a fresh
// Farbeinstellungen and read from a const one.
struct Farbspalten {
    const char *schrift, *hintergrund, *groesse;
    Farbeinstellung Farbeinstellungen::*teil;
};
constexpr Farbspalten kFarbspalten[] = {
    {"FARBE_INFOZEILE_FONT", "FARBE_INFOZEILE_HINTERGRUND", "GROESSE_INFOZEILE_FONT",
     &Farbeinstellungen::infozeile},
    {"FARBE_DATENFELD_FONT", "FARBE_DATENFELD_HINTERGRUND", "GROESSE_DATENFELD_FONT",
     &Farbeinstellungen::datenfeld},
    {"FARBE_TABELLE_FONT", "FARBE_TABELLE_HINTERGRUND", "GROESSE_TABELLE_FONT",
     &Farbeinstellungen::tabelle},
};

} // namespace

// The top byte decides the meaning: 0x80 or 0xFF marks a system colour whose index is the low
// byte, anything else is a plain colour with red lowest. 0x80000005 gives entry 5, white; 0x800000
// has top byte 0 and gives red 0, green 0, blue 128.
QColor FarbeAusGespeichert(int32_t wert) {
    const auto u = static_cast<uint32_t>(wert);
    const uint32_t oben = u >> 24;
    if (oben == 0x80 || oben == 0xFF) {
        const uint32_t index = u & 0xFF;
        // An index past the table gives black: -1 is 0xFFFFFFFF, so index 255.
        return index < kSystemfarben.size() ? QColor(kSystemfarben[index]) : QColor(Qt::black);
    }
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                  static_cast<int>((u >> 16) & 0xFF));
}

// Red goes into the lowest byte, so red 255, green 128, blue 0 becomes 0x0080FF, or 33023. The top
// byte stays 0, so the result is never read back as a system colour; a colour that came from an
// index is stored as its fixed RGB value. Alpha is dropped.
int32_t FarbeZumSpeichern(const QColor& farbe) {
    const QColor c = farbe.toRgb();
    return static_cast<int32_t>(static_cast<uint32_t>(c.red()) |
                                (static_cast<uint32_t>(c.green()) << 8) |
                                (static_cast<uint32_t>(c.blue()) << 16));
}

Farbeinstellungen FarbeinstellungenLesen(const Dataset& systemPrv) {
    Farbeinstellungen f;
    // The defaults must be set before the columns are read, because a null column leaves its
    // target untouched. They use the stored byte order: 0xE1FFFF is red 255, green 255, blue 225.
    f.infozeile = {0x800000, 0xE1FFFF, 10};
    f.datenfeld = {0x000000, 0xFFFFFF, 9};
    f.tabelle = {0x000000, 0xFFFFFF, 9};
    auto lesen = [&](const char* spalte, auto& ziel) {
        const fb::Value v = systemPrv.wert(QLatin1String(spalte));
        if (!v.isNull())
            ziel = static_cast<std::remove_reference_t<decltype(ziel)>>(v.toInt64());
    };
    for (const Farbspalten& s : kFarbspalten) {
        Farbeinstellung& t = f.*s.teil;
        lesen(s.schrift, t.schrift);
        lesen(s.hintergrund, t.hintergrund);
        lesen(s.groesse, t.groesse);
    }
    return f;
}

// Only fills the fields; EinstellungenSpeichern puts the row into editing before this call and
// saves it afterwards.
void FarbeinstellungenEintragen(Dataset& systemPrv, const Farbeinstellungen& farben) {
    for (const Farbspalten& s : kFarbspalten) {
        const Farbeinstellung& t = farben.*s.teil;
        systemPrv.setWert(QLatin1String(s.schrift), t.schrift);
        systemPrv.setWert(QLatin1String(s.hintergrund), t.hintergrund);
        systemPrv.setWert(QLatin1String(s.groesse), t.groesse);
    }
}

// Surrounding blanks are ignored, so " 12 " gives 12; empty text, "abc" or "10,5" give 8.
int SchriftgroesseAusText(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 8;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::array<Nachschlagetabelle, 6>& Nachschlagetabellen() {
    static const std::array<Nachschlagetabelle, 6> t = {{
        {"Gruppe", "N_GRUPPEN", "Gruppe"},
        {"Standort", "N_STANDORTE", "Standort"},
        {"Kostenstelle", "N_KOSTENSTELLEN", "Kostenstelle"},
        {"Gruppe (Fahrer)", "N_GRUPPEN_FAHRER", "Gruppe"},
        {"Leasinggesellschaft", "N_LEASINGGESELLSCHAFTEN", "Leasinggesellschaft"},
        {"Reifentyp", "N_REIFENTYP", "Reifentyp"},
    }};
    return t;
}

// Table and column go into the statement as bare text, since identifiers cannot be bound as
// parameters; t must therefore hold fixed names such as those in Nachschlagetabellen().
QString NachschlagelisteSql(const Nachschlagetabelle& t) {
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2")
        .arg(QLatin1String(t.tabelle), QLatin1String(t.spalte));
}

// Judges a single character, not the whole text: with a German locale "7", "," and "." pass, while
// "-" does not. Digits of other scripts are refused too.
bool IntervallzeichenErlaubt(QChar c, const QLocale& ort) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return true;
    const QString s(c);
    return s == ort.decimalPoint() || s == ort.groupSeparator();
}

// On success ursache is left empty; it may be null when the caller wants no reason. A false result
// can also mean that the first row was stored and only the second failed.
bool EinstellungenSpeichern(Dataset& system, Dataset& systemPrv, const Farbeinstellungen& farben,
                            QString* ursache) {
    auto grund = [ursache](const QString& text) {
        if (ursache)
            *ursache = text;
    };
    grund({});
    // Which row failed and why: a value that does not convert is named by
    // its field's label; what the database refuses is said in its words.
    auto fehler = [&](const fb::Error& e, const QString& zeile) {
        qCWarning(lcDaten) << "Einstellungen nicht gespeichert:" << e.text();
        // Code 0 marks an error that did not come from the database, so its text is passed on
        // without the sentence about a refusal.
        if (e.code() == 0) {
            grund(e.text());
            return;
        }
        grund(QStringLiteral("Die Datenbank hat die Einstellungen %1 abgelehnt: %2")
                  .arg(zeile, TextZuLangAusFehler(e).value_or(e.text())));
    };
    const QString installation = QStringLiteral("der Installation");
    const QString arbeitsplatz = QStringLiteral("dieses Arbeitsplatzes");
    try {
        if (!system.speichern()) {
            grund(
                QStringLiteral("Die Einstellungen %1 wurden nicht gespeichert.").arg(installation));
            return false;
        }
    } catch (const fb::Error& e) {
        fehler(e, installation);
        return false;
    }
    // A separate try block lets the message name the workstation's row instead of the
    // installation's.
    try {
        // bearbeiten() is called only from the display state; a row already being edited keeps its
        // pending changes and is saved with them.
        if (systemPrv.zustand() == Dataset::Zustand::Anzeigen && !systemPrv.bearbeiten()) {
            grund(QStringLiteral("Die Einstellungen %1 lassen sich nicht bearbeiten.")
                      .arg(arbeitsplatz));
            return false;
        }
        FarbeinstellungenEintragen(systemPrv, farben);
        if (!systemPrv.speichern()) {
            grund(
                QStringLiteral("Die Einstellungen %1 wurden nicht gespeichert.").arg(arbeitsplatz));
            return false;
        }
        return true;
    } catch (const fb::Error& e) {
        fehler(e, arbeitsplatz);
        return false;
    }
}

// Each group catches its own database error, so one failing group does not stop the rest. The
// result names the failed groups and is empty when all went through.
QStringList SpaltenbeschriftungenAnwenden(TDataModuleFuhrpark& dm) {
    Dataset& sys = dm.ZTblSystem;
    QStringList fehler;
    // name column prefix, count, dataset, column prefix, upper case
    auto gruppe = [&](const QString& gruppenname, const QString& namensspalte, int anzahl,
                      Dataset& ds, const QString& spalte, bool gross) {
        try {
            bool geaendert = false;
            for (int i = 1; i <= anzahl; ++i) {
                const QString name = sys.text(namensspalte + QString::number(i));
                // An empty label keeps the title the field already has.
                if (name.isEmpty())
                    continue;
                if (Feld* f = ds.feld(spalte + QString::number(i))) {
                    f->anzeigename = gross ? name.toUpper() : name;
                    geaendert = true;
                }
            }
            if (geaendert && ds.istOffen())
                ds.setFeldreihenfolge(ds.feldreihenfolge()); // grids take the titles
        } catch (const fb::Error& e) {
            qCWarning(lcStart) << gruppenname << e.text();
            fehler << gruppenname;
        }
    };
    // The number is appended to both prefixes, so the text in NAME_KFZFIXKOSTEN1 becomes the title
    // of FIXKOSTEN1, and so on up to 10.
    gruppe(QStringLiteral("FixkostenBezeichnungen"), QStringLiteral("NAME_KFZFIXKOSTEN"), 10,
           dm.ZQueryStammdaten, QStringLiteral("FIXKOSTEN"), false);
    gruppe(QStringLiteral("Schadensfreifelder"), QStringLiteral("NAME_SCHADEN_BEMERKUNG"), 3,
           dm.ZQuerySchadensmanagement, QStringLiteral("BEMERKUNG"), false);
    gruppe(QStringLiteral("Historiefreifelder"), QStringLiteral("NAME_HISTORIE_BEMERKUNG"), 3,
           dm.ZQueryHistorie, QStringLiteral("BEMERKUNG"), false);
    gruppe(QStringLiteral("Dispositionfreifelder"), QStringLiteral("NAME_DISPO_FREIFELD"), 3,
           dm.ZQueryDisposition, QStringLiteral("BEMERKUNG"), false);
    gruppe(QStringLiteral("Var. Kosten Bemerkungsfelder"),
           QStringLiteral("NAME_VARKOSTEN_BEMERKUNG"), 5, dm.ZQueryVarKosten,
           QStringLiteral("BEMERKUNG"), true);
    return fehler;
}
