/*
 * Exports the rows of a statement to a file in one of several formats. exportabfrage picks the
 * statement and its parameters, and exportieren finds and loads the project, reads the first row
 * and only then turns to the target. PDF is laid out by berichtSchreiben; the other formats take
 * their rows from exportzeilenSetzen, which resolves the project's columns once and hands over the
 * column list before the first row. exporttabelleSetzen uses the same run to collect the rows in
 * memory.
 */
#include "reports/Export.h"

#include "base/Fortschritt.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/Feldkatalog.h"
#include "reports/Berichtsdokument.h"
#include "reports/Berichtsrenderer.h"
#include "reports/Exportschreiber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// exportformatangaben falls back to the first entry, so the order matters. The short names must be
// lower case, because exportformatNachKurzname lowers the given name before it compares.
const std::vector<Exportformatangaben> kFormate = {
    {Exportformat::Pdf, "Adobe Reader  (pdf)", "*.PDF", "export.pdf", "PDF", "pdf"},
    // A real Office Open XML workbook, so the file is "export.xlsx".
    {Exportformat::Xls, "Microsoft Excel (xls)", "*.XLSX", "export.xlsx", "XLS", "xlsx"},
    {Exportformat::Html, "HTML", "*.HTM", "export.htm", "HTML", "html"},
    {Exportformat::Mhtml, "MHTML", "*.MHT", "export.mht", "MHTML", "mhtml"},
    {Exportformat::Rtf, "Rich Text Format (rtf)", "*.RTF", "export.rtf", "RTF", "rtf"},
    {Exportformat::Csv, "Text (csv)", "*.CSV", "export.csv", "TXT", "csv"},
    {Exportformat::Xml, "XML", "*.XML", "export.xml", "XML", "xml"},
};

// The first entry is the fallback of exportdatenangaben. Each kind names two projects, and
// exportprojektdatei chooses between them by format. The entry text also serves as the export's
// title.
const std::vector<Exportdatenangaben> kDaten = {
    {Exportdaten::FahrzeugStammdaten, "Fahrzeug-Stammdaten", "ExportFahrzeugStammdaten.lst",
     "ExportFahrzeugStammdatenGr.lst"},
    {Exportdaten::FahrzeugVarKosten, "Fahrzeug Var.Kosten", "ExportVarkosten.lst",
     "ExportVarkostenGr.lst"},
    {Exportdaten::FahrzeugHistorie, "Fahrzeug Historie", "ExportHistorie.lst",
     "ExportHistorieGr.lst"},
    {Exportdaten::FahrzeugSchaden, "Fahrzeug Schadensverwaltung", "ExportSchaden.lst",
     "ExportSchadenGr.lst"},
    {Exportdaten::FahrzeugDisposition, "Fahrzeug-Disposition ", "ExportDisposition.lst",
     "ExportDispositionGr.lst"},
    {Exportdaten::FahrerStammdaten, "Fahrer-Stammdaten", "ExportFahrerStammdaten.lst",
     "ExportFahrerStammdatenGr.lst"},
    {Exportdaten::Fuhrparkauswertung, "Fuhrparkauswertung", "ExportFuhrparkauswertung.lst",
     "ExportFuhrparkauswertungGr.lst"},
};

// The statements of the vehicle-dependent choices: for one vehicle, for the
// filtered vehicles (the filter's WHERE part goes between the join and the
// order) and for all vehicles.
struct Fahrzeugstatements {
    // Expects the plate as the parameter :Kennzeichen.
    const char* einzeln;
    // D is the exported table; S is joined so that a condition can test the vehicle's master data,
    // and D.* keeps the columns of S out of the export. The blank at the end separates the
    // condition that follows. As an inner join it drops rows whose plate is not in Stammdaten,
    // which the statement for all vehicles keeps.
    const char* gefiltertKopf;
    const char* gefiltertOrdnung;
    const char* alle;
};

// The result points to a static table and stays valid. nullptr marks the kinds without such
// statements, which exportabfrage has to answer before it asks here; a new vehicle-dependent kind
// needs its case in this switch.
const Fahrzeugstatements* fahrzeugstatements(Exportdaten d) {
    static const Fahrzeugstatements kVarKosten{
        "SELECT * FROM VARKOSTEN WHERE Kennzeichen = :Kennzeichen ORDER BY Datum DESC",
        "SELECT D.* FROM Varkosten AS D JOIN Stammdaten AS S ON D.KENNZEICHEN = S.KENNZEICHEN ",
        "ORDER BY D.KENNZEICHEN Desc, D.DATUM Desc",
        "SELECT * FROM Varkosten ORDER BY KENNZEICHEN Desc, DATUM Desc"};
    static const Fahrzeugstatements kHistorie{
        "SELECT * FROM Historie WHERE KENNZEICHEN = :Kennzeichen ORDER BY Datum Desc, Uhrzeit "
        "Desc",
        "SELECT D.* FROM Historie AS D JOIN Stammdaten AS S ON D.KENNZEICHEN = S.KENNZEICHEN ",
        "ORDER BY D.KENNZEICHEN Desc, D.DATUM Desc",
        "SELECT * FROM Historie ORDER BY KENNZEICHEN Desc, DATUM Desc"};
    static const Fahrzeugstatements kSchaden{
        "SELECT * FROM Schaden WHERE KENNZEICHEN = :Kennzeichen ORDER BY Datum Desc, Uhrzeit "
        "Desc",
        "SELECT D.* FROM Schaden AS D JOIN Stammdaten AS S ON D.KENNZEICHEN = S.KENNZEICHEN ",
        "ORDER BY D.KENNZEICHEN Desc, D.DATUM Desc",
        "SELECT * FROM Schaden ORDER BY KENNZEICHEN Desc, DATUM Desc"};
    static const Fahrzeugstatements kDisposition{
        "SELECT * FROM Disposition WHERE KENNZEICHEN = :Kennzeichen ORDER BY Datum_Von Desc, "
        "Uhrzeit_Von Desc",
        "SELECT D.* FROM Disposition AS D JOIN Stammdaten AS S ON D.KENNZEICHEN = S.KENNZEICHEN ",
        "ORDER BY D.KENNZEICHEN Desc, D.DATUM_VON Desc, D.UHRZEIT_VON Desc",
        "SELECT * FROM Disposition ORDER BY KENNZEICHEN Desc, DATUM_VON Desc, UHRZEIT_VON Desc"};
    switch (d) {
    case Exportdaten::FahrzeugVarKosten:
        return &kVarKosten;
    case Exportdaten::FahrzeugHistorie:
        return &kHistorie;
    case Exportdaten::FahrzeugSchaden:
        return &kSchaden;
    case Exportdaten::FahrzeugDisposition:
        return &kDisposition;
    default:
        return nullptr;
    }
}

// Only the filter's own parameters travel with the join: P1, and P2, P3
// where the filter set them.
Berichtsparameter filterparameter(const Exportfilter& f) {
    // P1 goes along even when it is null, P2 and P3 only with a value, and other names are
    // dropped. With P1, an empty P2 and a P4 only P1 remains. Names are compared in upper case but
    // passed on as given.
    Berichtsparameter p;
    for (const auto& [name, wert] : f.parameter) {
        const QString n = name.toUpper();
        if (n == QLatin1String("P1") ||
            ((n == QLatin1String("P2") || n == QLatin1String("P3")) && !wert.isNull()))
            p.emplace_back(name, wert);
    }
    return p;
}

// Technical name of a column: the field itself for a plain field, else the title with underscores,
// else its number. A text column titled "Art der Kosten" becomes "Art_der_Kosten", an untitled
// third one "SPALTE3".
QString spaltenname(const Berichtsspalte& s, const QString& titel, int nummer) {
    if (!s.aufzaehlung && !s.feld.contains(QLatin1Char('{')) && !s.feld.trimmed().isEmpty())
        return s.feld.trimmed();
    QString n = titel.trimmed();
    n.replace(QLatin1Char(' '), QLatin1Char('_'));
    return n.isEmpty() ? QStringLiteral("SPALTE%1").arg(nummer) : n;
}

} // namespace

const std::vector<Exportformatangaben>& exportformate() {
    return kFormate;
}

const Exportformatangaben& exportformatangaben(Exportformat format) {
    for (const auto& f : kFormate)
        if (f.format == format)
            return f;
    // An unlisted format gets the first entry, so the returned reference is valid in every case.
    return kFormate.front();
}

std::optional<Exportformat> exportformatNachKurzname(const QString& name) {
    const QString n = name.trimmed().toLower();
    for (const auto& f : kFormate)
        if (n == QLatin1String(f.kurzname))
            return f.format;
    return std::nullopt;
}

const std::vector<Exportdatenangaben>& exportdatenarten() {
    return kDaten;
}

const Exportdatenangaben& exportdatenangaben(Exportdaten daten) {
    for (const auto& d : kDaten)
        if (d.daten == daten)
            return d;
    return kDaten.front();
}

// Both sides are trimmed, since a table entry may end in a blank; "fahrzeug-disposition" therefore
// finds "Fahrzeug-Disposition ".
std::optional<Exportdaten> exportdatenNachEintrag(const QString& eintrag) {
    const QString e = eintrag.trimmed();
    for (const auto& d : kDaten)
        if (e.compare(QLatin1String(d.eintrag).trimmed(), Qt::CaseInsensitive) == 0)
            return d.daten;
    return std::nullopt;
}

// The fleet evaluation is restricted to workbook and XML; the other kinds go into every format.
bool formatErlaubt(Exportdaten daten, Exportformat format) {
    return daten != Exportdaten::Fuhrparkauswertung || format == Exportformat::Xls ||
           format == Exportformat::Xml;
}

QString exportprojektdatei(Exportdaten daten, Exportformat format) {
    const auto& d = exportdatenangaben(daten);
    // Formats read as tables take the second project: the vehicle history uses
    // "ExportHistorieGr.lst" for CSV and "ExportHistorie.lst" for PDF.
    const bool tabellenartig =
        format == Exportformat::Xls || format == Exportformat::Xml || format == Exportformat::Csv;
    return QLatin1String(tabellenartig ? d.projektGr : d.projekt);
}

Exportabfrage exportabfrage(Exportdaten daten, bool aktuellesFahrzeug, const Exportumfeld& umfeld) {
    Exportabfrage a;
    // Used by both single-vehicle branches; the name has to match :Kennzeichen in the statements.
    const Berichtsparameter kennzeichen{{QStringLiteral("Kennzeichen"), umfeld.kennzeichen}};
    switch (daten) {
    case Exportdaten::FahrzeugStammdaten:
        if (aktuellesFahrzeug) {
            a.sql = QStringLiteral("SELECT * FROM STAMMDATEN WHERE KENNZEICHEN = :Kennzeichen");
            a.parameter = kennzeichen;
        } else {
            // The vehicle list's own statement goes with its own parameters, not with those of the
            // filter.
            a.sql = umfeld.fahrzeuglisteSql;
            a.parameter = umfeld.fahrzeuglisteParameter;
        }
        return a;
    case Exportdaten::FahrerStammdaten:
        a.sql = umfeld.fahrerlisteSql;
        return a;
    case Exportdaten::Fuhrparkauswertung:
        // The only kind here that sets the database; the others keep the default of Exportabfrage.
        a.datenbank = Berichtsdatenbank::Privat;
        a.sql = umfeld.fuhrparkauswertungSql;
        return a;
    default:
        break;
    }
    // Not null at this point, because the three kinds without these statements have returned
    // above.
    const Fahrzeugstatements* s = fahrzeugstatements(daten);
    if (aktuellesFahrzeug) {
        a.sql = QLatin1String(s->einzeln);
        a.parameter = kennzeichen;
    } else if (umfeld.filter) {
        // The condition brings its own WHERE and may be empty. Without the added blank its last
        // word would run into ORDER BY.
        QString bedingung = umfeld.filter->bedingung;
        if (!bedingung.isEmpty() && !bedingung.endsWith(QLatin1Char(' ')))
            bedingung += QLatin1Char(' ');
        a.sql = QLatin1String(s->gefiltertKopf) + bedingung + QLatin1String(s->gefiltertOrdnung);
        a.parameter = filterparameter(*umfeld.filter);
    } else {
        a.sql = QLatin1String(s->alle);
    }
    return a;
}

Berichtsvariablen exportvariablenLesen(fb::Connection& haupt) {
    Berichtsvariablen v;
    // Holds either no names or all three, depending on whether SYSTEM has a row.
    QStringList namen;
    {
        fb::Transaction t(haupt, {.readOnly = true});
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT NAME_DISPO_FREIFELD1, NAME_DISPO_FREIFELD2, "
                                       "NAME_DISPO_FREIFELD3 FROM SYSTEM"));
        fb::ResultSet rs = s.query();
        if (rs.next())
            for (int i = 0; i < 3; ++i)
                namen << rs.value(i).toString().trimmed();
        t.commit();
    }
    // A blank or absent caption becomes "Bemerkung1" to "Bemerkung3", so the three variables are
    // set in either case. The column titles written by exportprojektAuffrischen refer to them.
    for (int i = 0; i < 3; ++i) {
        const QString name = i < namen.size() ? namen[i] : QString();
        v.setzen(QStringLiteral("DISPOSITION_FREIFELD%1").arg(i + 1),
                 name.isEmpty() ? QStringLiteral("Bemerkung%1").arg(i + 1) : name);
    }
    return v;
}

// Changes only the project in memory and reports whether it did. A second call finds the new
// titles and returns false.
bool exportprojektAuffrischen(Exportdaten daten, Berichtsprojekt& projekt) {
    if (daten != Exportdaten::FahrzeugDisposition)
        return false;
    // Finds a column by its plain field name, ignoring case and blanks; numbered lists are passed
    // over.
    auto spalteVon = [&](const QString& feld) {
        return std::find_if(
            projekt.spalten.begin(), projekt.spalten.end(), [&](const Berichtsspalte& s) {
                return !s.aufzaehlung && s.feld.trimmed().compare(feld, Qt::CaseInsensitive) == 0;
            });
    };
    const auto tour = spalteVon(QStringLiteral("BEMERKUNG1"));
    const auto ziel = spalteVon(QStringLiteral("BEMERKUNG2"));
    // One of the two titles, matched exactly, is enough; both columns are then retitled. A project
    // with other titles is left as it is.
    const bool alt =
        (tour != projekt.spalten.end() && tour->titel == QLatin1String("Fahrt/Tour")) ||
        (ziel != projekt.spalten.end() && ziel->titel == QLatin1String("Kostenstelle"));
    if (!alt)
        return false;
    // These iterators have to be used before the insertions below, which invalidate them.
    if (tour != projekt.spalten.end())
        tour->titel = QStringLiteral("{DISPOSITION_FREIFELD1}");
    if (ziel != projekt.spalten.end())
        ziel->titel = QStringLiteral("{DISPOSITION_FREIFELD2}");
    // The missing remark columns go behind the last one there is.
    size_t nach = 0;
    // Ends as the position after the last remark column. For KENNZEICHEN, BEMERKUNG1, BEMERKUNG2,
    // DATUM it is 3, so the new columns land before DATUM. It cannot stay 0, since the test above
    // found at least one remark column.
    for (size_t i = 0; i < projekt.spalten.size(); ++i)
        if (projekt.spalten[i].feld.trimmed().startsWith(QLatin1String("BEMERKUNG"),
                                                         Qt::CaseInsensitive))
            nach = i + 1;
    const std::pair<const char*, const char*> fehlende[] = {
        {"BEMERKUNG3", "{DISPOSITION_FREIFELD3}"},
        {"BEMERKUNG4", "Tour"},
        {"BEMERKUNG5", "Kostenstelle"}};
    // Each field is looked up afresh, as the previous pass may have inserted a column. Fields
    // already there are skipped, and counting nach up keeps the added ones in the order of the
    // list.
    for (const auto& [feld, titel] : fehlende) {
        if (spalteVon(QLatin1String(feld)) != projekt.spalten.end())
            continue;
        Berichtsspalte s;
        s.feld = QLatin1String(feld);
        s.titel = QLatin1String(titel);
        s.breite = 25;
        projekt.spalten.insert(projekt.spalten.begin() + static_cast<std::ptrdiff_t>(nach), s);
        ++nach;
    }
    return true;
}

// Only dates get a format of their own; numbers and all other kinds are treated as text.
Feldformat formatAusWert(const fb::Value& wert) {
    switch (wert.kind()) {
    case fb::Value::Kind::Date:
        return Feldformat::Datum;
    default:
        return Feldformat::Text;
    }
}

Exportzeilenlauf
exportzeilenSetzen(const Berichtsprojekt& projekt, Berichtsdatenquelle& daten,
                   const Berichtsvariablen& variablen,
                   const std::function<bool(std::vector<Exportspalte>&&)>& spaltenNehmen,
                   const std::function<bool(const std::vector<fb::Value>&)>& zeileNehmen,
                   Fortschritt* fortschritt, const std::function<bool()>& abgebrochen) {
    // The source is opened first, because the field positions looked up below belong to the opened
    // statement.
    daten.oeffnen();
    const QStringList felder = daten.felder();

    // How a column gets its value, found once for the statement: a field
    // by its position, a numbered list of fields, or a text with fields in
    // braces.
    struct Aufzaehlungsglied {
        int feld = -1;
        QString beschriftung; // '#' already replaced
    };
    struct Quelle {
        // Points into projekt.spalten, so the project must not change during the run.
        const Berichtsspalte* spalte = nullptr; // nullptr: a plain field
        int feld = -1;                          // position of a plain field
        std::vector<Aufzaehlungsglied> glieder;
    };
    std::vector<Exportspalte> spalten;
    std::vector<Quelle> quellen;
    int nummer = 0;
    // Which project columns appear: those whose title is not left out.
    for (const auto& s : projekt.spalten) {
        // Counts left-out columns too, so a fallback name such as "SPALTE3" follows the position
        // in the project and not in the output.
        ++nummer;
        // Titles are resolved without a row, so only variables can be filled in.
        const QString titelText = textEinsetzen(s.titel, nullptr, variablen);
        if (s.ohneTitelWeglassen && titelText.trimmed().isEmpty())
            continue;
        Exportspalte e;
        // A plain field without a title of its own is headed by its label.
        const bool feldOhneTitel =
            titelText.trimmed().isEmpty() && !s.aufzaehlung && !s.feld.contains(QLatin1Char('{'));
        e.titel = feldOhneTitel ? Anzeigename(s.feld.trimmed()) : titelText;
        e.name = spaltenname(s, titelText, nummer);
        e.format = s.format;
        e.nachkommastellen = s.nachkommastellen;
        spalten.push_back(e);
        Quelle q;
        if (s.aufzaehlung) {
            q.spalte = &s;
            const auto& a = *s.aufzaehlung;
            // Both ends are included: from 1 to 3, "KOSTEN#" gives KOSTEN1, KOSTEN2 and KOSTEN3.
            // The texts are copied first because replace changes its string in place.
            for (int n = a.von; n <= a.bis; ++n) {
                const QString nr = QString::number(n);
                q.glieder.push_back({daten.feldindex(QString(a.feld).replace(QLatin1Char('#'), nr)),
                                     QString(a.beschriftung).replace(QLatin1Char('#'), nr)});
            }
        } else if (!s.feld.contains(QLatin1Char('{')) && daten.hatFeld(s.feld.trimmed())) {
            q.feld = daten.feldindex(s.feld.trimmed());
        } else {
            // Also reached by a plain field name that the statement does not have; it is then
            // treated as text.
            q.spalte = &s;
        }
        quellen.push_back(std::move(q));
    }
    // No project column appears, either because there are none or because all were left out. The
    // statement's fields then stand in, in their own order.
    const bool alleFelder = quellen.empty();
    if (alleFelder) {
        for (int i = 0; i < felder.size(); ++i) {
            Exportspalte e;
            e.name = felder.at(i);
            e.titel = Anzeigename(felder.at(i));
            spalten.push_back(e);
            Quelle q;
            q.feld = i;
            quellen.push_back(std::move(q));
        }
    }

    // Every way out from here on goes through this, so the source is closed whether the run
    // finishes, stops or is cancelled.
    auto ende = [&](Exportzeilenlauf e) {
        daten.schliessen();
        return e;
    };
    int zeilen = 0;
    // One buffer serves all rows. A receiver that wants to keep a row has to copy it, as
    // exporttabelleSetzen does.
    std::vector<fb::Value> zeile;
    zeile.reserve(quellen.size());
    while (daten.naechster()) {
        // Asked before each row, including the first; a run cancelled there ends without having
        // called spaltenNehmen.
        if (abgebrochen && abgebrochen())
            return ende(Exportzeilenlauf::Abgebrochen);
        zeile.clear();
        for (const auto& q : quellen) {
            if (!q.spalte) {
                zeile.push_back(daten.wertAn(q.feld));
                continue;
            }
            const Berichtsspalte& s = *q.spalte;
            if (s.aufzaehlung) {
                // Empty members are left out and the rest stand one per line. The values 12, empty
                // and 7 with the labels "Oil", "Tyres" and none give "Oil: 12" and, below it, "7".
                QStringList teile;
                for (const auto& g : q.glieder) {
                    const QString wert = aufzaehlungswertFormatieren(daten.wertAn(g.feld), s.format,
                                                                     s.nachkommastellen);
                    if (wert.trimmed().isEmpty())
                        continue;
                    const QString name = textEinsetzen(g.beschriftung, &daten, variablen);
                    teile << (name.isEmpty() ? wert : name + QStringLiteral(": ") + wert);
                }
                zeile.emplace_back(teile.join(QLatin1Char('\n')));
            } else {
                zeile.emplace_back(textEinsetzen(s.feld, &daten, variablen));
            }
        }
        // The columns go out once, just before the first row. The formats have to be settled by
        // then, because the list is moved away; a field that is null in this row keeps its default
        // format.
        if (zeilen == 0) {
            // Without a project the first row tells dates from texts.
            if (alleFelder)
                for (size_t i = 0; i < spalten.size(); ++i)
                    if (!zeile[i].isNull())
                        spalten[i].format = formatAusWert(zeile[i]);
            if (!spaltenNehmen(std::move(spalten)))
                return ende(Exportzeilenlauf::Gestoppt);
        }
        if (!zeileNehmen(zeile))
            return ende(Exportzeilenlauf::Gestoppt);
        ++zeilen;
        if (fortschritt)
            fortschritt->setzen(zeilen);
    }
    // With no rows the columns have not been handed over yet, so the receiver still gets them and
    // can produce an empty table.
    if (zeilen == 0 && !spaltenNehmen(std::move(spalten)))
        return ende(Exportzeilenlauf::Gestoppt);
    return ende(Exportzeilenlauf::Fertig);
}

std::optional<Exporttabelle> exporttabelleSetzen(const Berichtsprojekt& projekt,
                                                 Berichtsdatenquelle& daten,
                                                 const Berichtsvariablen& variablen,
                                                 const QString& titel, Fortschritt* fortschritt,
                                                 const std::function<bool()>& abgebrochen) {
    Exporttabelle t;
    t.titel = titel;
    // Both callbacks return true, so the run cannot end as Gestoppt; only cancelling leads to the
    // empty result.
    const Exportzeilenlauf lauf = exportzeilenSetzen(
        projekt, daten, variablen,
        [&](std::vector<Exportspalte>&& spalten) {
            t.spalten = std::move(spalten);
            return true;
        },
        [&](const std::vector<fb::Value>& zeile) {
            t.zeilen.push_back(zeile);
            return true;
        },
        fortschritt, abgebrochen);
    if (lauf != Exportzeilenlauf::Fertig)
        return std::nullopt;
    // Dates read as dates when the project names no format.
    const bool alleFelder =
        std::none_of(projekt.spalten.begin(), projekt.spalten.end(), [&](const Berichtsspalte& s) {
            return !s.ohneTitelWeglassen ||
                   !textEinsetzen(s.titel, nullptr, variablen).trimmed().isEmpty();
        });
    if (alleFelder) {
        // With all rows at hand, the first value that is not null decides, so a field empty in the
        // first row can still become a date.
        for (size_t i = 0; i < t.spalten.size(); ++i)
            for (const auto& z : t.zeilen)
                if (!z[i].isNull()) {
                    t.spalten[i].format = formatAusWert(z[i]);
                    break;
                }
    }
    return t;
}

QString exportKeineDatenText() {
    return QStringLiteral("Mit diesen Einstellungen sind zur Zeit keine Daten zu exportieren..");
}

QString exportAbgebrochenText() {
    return QStringLiteral("Datenexport abgebrochen..");
}

QString exportFehlgeschlagenText() {
    return QStringLiteral("Datenexport nicht erfolgreich..");
}

Exportergebnis exportieren(const Exportauftrag& auftrag, Berichtsdatenquelle& daten,
                           Fortschritt& fortschritt, QString* fehler) {
    // Common way out for failures: the text goes to the caller, if it gave a place for it, and to
    // the log. Missing data and cancelling do not pass through here, as they are results and not
    // faults.
    auto fehlschlag = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        qCWarning(lcBerichte).noquote() << "Export:" << text;
        return Exportergebnis::Fehler;
    };
    // The cheap checks of format, project file and project content come before the statement is
    // run.
    if (!formatErlaubt(auftrag.daten, auftrag.format))
        return fehlschlag(Meldung(600));
    const QString projektdatei = exportprojektdatei(auftrag.daten, auftrag.format);
    const QString pfad = projektdateiFinden(projektdatei, auftrag.orte);
    if (pfad.isEmpty())
        return fehlschlag(QStringLiteral("Das Exportprojekt \"%1\" fehlt.").arg(projektdatei));
    QString projektfehler;
    auto projekt = projektLaden(pfad, &projektfehler);
    if (!projekt)
        return fehlschlag(projektfehler);
    // Laid out on pages, a project must fit its page.
    if (auftrag.format == Exportformat::Pdf) {
        const QString passt = projektPasstNicht(*projekt, auftrag.variablen);
        if (!passt.isEmpty())
            return fehlschlag(QStringLiteral("Das Exportprojekt %1 kann nicht gedruckt werden: %2")
                                  .arg(QDir::toNativeSeparators(pfad), passt));
    }
    if (exportprojektAuffrischen(auftrag.daten, *projekt))
        qCInfo(lcBerichte).noquote()
            << "Export: the project" << QDir::toNativeSeparators(pfad)
            << "carries the remark titles of an earlier version; exported with the captions, "
               "the tour and the cost centre";

    // Without rows nothing is written at all: the first row is read
    // before the target is touched, and the rows then go one by one from
    // the statement to the file.
    const QString titel = QLatin1String(exportdatenangaben(auftrag.daten).eintrag);
    // Hands the row read ahead on to the run below, so the check for data does not lose it.
    AbErsterZeile zeilen(daten);
    // However the run ends, the statement is closed (its transaction ends).
    struct Schliessen {
        AbErsterZeile& z;
        ~Schliessen() { z.schliessen(); }
    } schliessen{zeilen};
    if (!zeilen.vorlesen())
        return Exportergebnis::KeineDaten;

    // Checked only after the first row, so an export without data reports KeineDaten even if the
    // file name is empty. A missing folder is refused and not created.
    const QFileInfo ziel(auftrag.datei);
    if (ziel.fileName().isEmpty())
        return fehlschlag(QStringLiteral("Es ist keine Exportdatei angegeben."));
    if (!ziel.absoluteDir().exists())
        return fehlschlag(QStringLiteral("Der Ordner \"%1\" existiert nicht.")
                              .arg(QDir::toNativeSeparators(ziel.absolutePath())));

    // The writer puts the target in place only when it is complete; a
    // failure leaves the old file and no other.
    const int anzahl = zeilen.zeilenZaehlen();
    fortschritt.beginnen(anzahl, QStringLiteral("Exportiere..."));
    QString schreibfehler;
    bool ok = false;
    // The PDF branch gets neither the progress nor the cancel callback: the display jumps to the
    // end once the file is written, and the run cannot be cancelled.
    if (auftrag.format == Exportformat::Pdf) {
        ok = berichtSchreiben(*projekt, zeilen, auftrag.variablen, titel.trimmed(), auftrag.heute,
                              auftrag.datei, &schreibfehler);
        fortschritt.setzen(anzahl);
    } else {
        const auto schreiber = exportschreiberErzeugen(auftrag.format);
        std::unique_ptr<Exportstrom> strom;
        // The stream comes into being when the columns arrive, hence before the first row. If
        // beginnen returns none, the run stops there and zeile is not called on a null pointer.
        const Exportzeilenlauf lauf = exportzeilenSetzen(
            *projekt, zeilen, auftrag.variablen,
            [&](std::vector<Exportspalte>&& spalten) {
                strom = schreiber->beginnen(titel, spalten, auftrag.datei, &schreibfehler);
                return strom != nullptr;
            },
            [&](const std::vector<fb::Value>& zeile) { return strom->zeile(zeile); }, &fortschritt,
            auftrag.abgebrochen);
        // Leaves without finishing the stream, which may not even exist when the run was cancelled
        // at the first row.
        if (lauf == Exportzeilenlauf::Abgebrochen) {
            fortschritt.beenden();
            return Exportergebnis::Abgebrochen;
        }
        // The result of beenden decides, also after a row was refused; without a stream the
        // message from beginnen stands.
        ok = strom && strom->beenden(&schreibfehler);
    }
    fortschritt.beenden();
    // A writer that fails without a message still gives the user the general text.
    if (!ok)
        return fehlschlag(schreibfehler.isEmpty() ? exportFehlgeschlagenText() : schreibfehler);
    return Exportergebnis::Geschrieben;
}
