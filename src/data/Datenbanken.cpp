/*
 * Creates a database file, builds its tables from the schema and inserts one row of start values,
 * once for the main and once for the private database. Both ways run in the same order: fix the
 * character set, create the file, run the schema, insert the row in a transaction of its own. If a
 * step after the creation fails with fb::Error, the new database is dropped and the same error
 * goes on to the caller. The workstation name is checked before any of this, and the check can
 * also be called alone to get a message for the user.
 */
#include "data/Datenbanken.h"

#include "base/Logging.h"

#include "data/Schema.h"
#include "data/Textlaenge.h"
#include "fb/Win1252.h"

#include <QSysInfo>

#include <utility>
#include <vector>

namespace datenbanken {
namespace {

using Spalten = std::vector<std::pair<QString, fb::Value>>;

// Builds the statement from the pairs: two columns A and B give "(A, B) VALUES (:P1, :P2)". The
// values are bound as parameters, but the table and column names go into the SQL text as they are,
// so they must come from constants in the code. The list must not be empty, since "() VALUES ()"
// is not valid SQL.
void zeileEinfuegen(fb::Connection& c, const QString& tabelle, const Spalten& spalten) {
    QStringList namen, parameter;
    for (size_t i = 0; i < spalten.size(); ++i) {
        namen << spalten[i].first;
        parameter << QStringLiteral(":P%1").arg(i + 1);
    }
    // Declared before the statement, so the statement is destroyed first. If preparing or
    // executing throws, commit() is never reached.
    fb::Transaction t(c);
    fb::Statement s(
        c, t,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabelle, namen.join(QStringLiteral(", ")), parameter.join(QStringLiteral(", "))));
    for (size_t i = 0; i < spalten.size(); ++i)
        s.set(QStringLiteral("P%1").arg(i + 1), spalten[i].second);
    s.execute();
    t.commit();
}

// German defaults a fleet manager can start with; everything else stays
// empty and is filled in the settings window.
Spalten systemStandardwerte() {
    Spalten w;
    // The position in the list becomes the column number, counted from 1: "Strom", third under
    // NAME_ANTRIEBSART, goes to NAME_ANTRIEBSART3. An empty entry leaves its column out of the
    // INSERT but still uses up its number. Inserting a text in the middle therefore moves all
    // later ones to other columns.
    auto liste = [&](const QString& praefix, const QStringList& werte) {
        for (int i = 0; i < werte.size(); ++i)
            if (!werte[i].isEmpty())
                w.emplace_back(praefix + QString::number(i + 1), werte[i]);
    };
    // The first three entries are spelled and numbered like the first three drive types below.
    liste(QStringLiteral("NAME_VARKOSTEN_KOSTENART"),
          {QStringLiteral("Benzin"), QStringLiteral("Diesel"), QStringLiteral("Strom"),
           QStringLiteral("Reparatur"), QStringLiteral("Wartung/Inspektion"),
           QStringLiteral("Reifen"), QStringLiteral("Öl/Betriebsstoffe"),
           QStringLiteral("Wagenwäsche"), QStringLiteral("Parkgebühren"), QStringLiteral("Maut"),
           QStringLiteral("Bußgelder"), QStringLiteral("Sonstiges")});
    liste(QStringLiteral("NAME_ANTRIEBSART"),
          // "Benzin", "Diesel", "Strom" and "Hybrid" decide which cost types a
          // vehicle's cost page offers, so those four keep exactly these names.
          {QStringLiteral("Benzin"), QStringLiteral("Diesel"), QStringLiteral("Strom"),
           QStringLiteral("Hybrid"), QStringLiteral("Plug-in-Hybrid"),
           QStringLiteral("Erdgas (CNG)"), QStringLiteral("Autogas (LPG)"),
           QStringLiteral("Wasserstoff")});
    liste(QStringLiteral("NAME_KFZFIXKOSTEN"),
          {QStringLiteral("Kfz-Steuer"), QStringLiteral("Haftpflicht"), QStringLiteral("Kasko"),
           QStringLiteral("Leasingrate"), QStringLiteral("Finanzierung"),
           QStringLiteral("Garage/Stellplatz"), QStringLiteral("Rundfunkbeitrag"),
           QStringLiteral("Wartungsvertrag"), QStringLiteral("Tankkarte"),
           QStringLiteral("Sonstige Fixkosten")});
    liste(QStringLiteral("NAME_VARKOSTEN_BEMERKUNG"),
          {QStringLiteral("Tankstelle"), QStringLiteral("Fahrer"), QStringLiteral("Bemerkung")});
    liste(QStringLiteral("NAME_SCHADEN_BEMERKUNG"),
          {QStringLiteral("Schadensart"), QStringLiteral("Verursacher"),
           QStringLiteral("Versicherung")});
    liste(QStringLiteral("NAME_HISTORIE_BEMERKUNG"),
          {QStringLiteral("Ereignis"), QStringLiteral("Werkstatt"), QStringLiteral("Bemerkung")});
    liste(QStringLiteral("NAME_DISPO_FREIFELD"),
          {QStringLiteral("Zweck"), QStringLiteral("Ziel"), QStringLiteral("Bemerkung")});
    liste(QStringLiteral("NAME_FAHRERTERMINBEZ"),
          {QStringLiteral("Führerscheinkontrolle"), QStringLiteral("UVV-Unterweisung"),
           QStringLiteral("Fahrsicherheitstraining"), QStringLiteral("Arbeitsmedizin G25"),
           QStringLiteral("Berufskraftfahrer-Weiterbildung")});
    liste(QStringLiteral("NAME_TERMININFO_FREIFELD"),
          {QStringLiteral("Werkstatt"), QStringLiteral("Ansprechpartner"),
           QStringLiteral("Telefon"), QStringLiteral("Auftragsnummer")});

    // Due-date slots: 1-25 fall due at an odometer reading (interval in km),
    // 26-50 on a date (interval in months); 50 receives the leasing end.
    struct Slot {
        // Goes into two column names: 26 fills NAME_TERMIN26 and TERMININTERVALL_TERMIN26.
        int nr;
        const char* name;
        // Carries no unit of its own; nr decides it. 30000 at slot 1 is kilometres, 24 at slot 26
        // is months, so an entry moved across the border between 25 and 26 needs a new interval.
        int intervall;
    };
    // The numbers have gaps on purpose of the two ranges: 6 to 25 and 34 to 49 are not named in
    // the INSERT, so those columns get whatever default the table gives them.
    const Slot terminSlots[] = {
        {1, "Inspektion", 30000},  {2, "Ölwechsel", 15000},     {3, "Zahnriemen", 120000},
        {4, "Bremsen", 60000},     {5, "Reifenwechsel", 40000}, {26, "HU", 24},
        {27, "UVV-Prüfung", 12},   {28, "Inspektion", 12},      {29, "Tachograph", 24},
        {30, "Verbandkasten", 60}, {31, "Feuerlöscher", 24},    {32, "Klimaanlage", 24},
        {33, "Versicherung", 12},  {50, "Leasingende", 0},
    };
    for (const auto& s : terminSlots) {
        // The names are plain char literals with umlauts, as in "Ölwechsel", so they have to be
        // read as UTF-8.
        w.emplace_back(QStringLiteral("NAME_TERMIN%1").arg(s.nr), QString::fromUtf8(s.name));
        w.emplace_back(QStringLiteral("TERMININTERVALL_TERMIN%1").arg(s.nr), s.intervall);
    }
    // 5 matches the five odometer slots filled above, 1 to 5. The 25 for dates spans all of 26 to
    // 50, so the leasing end in slot 50 is within it.
    w.emplace_back(QStringLiteral("ANZAHL_SICHTBARER_KM_TERMINE"), 5);
    w.emplace_back(QStringLiteral("ANZAHL_SICHTBARER_DATUM_TERMINE"), 25);
    w.emplace_back(QStringLiteral("TERMINVORWARNZEIT_TAGE"), 30);
    w.emplace_back(QStringLiteral("TERMINVORWARNZEIT_KM"), 1000);
    w.emplace_back(QStringLiteral("TERMINUEBERZIEHUNG_TAGE"), 14);
    w.emplace_back(QStringLiteral("TERMINUEBERZIEHUNG_KM"), 500);
    w.emplace_back(QStringLiteral("BILDVERWALTUNG_SORTZAHL"), 0);
    w.emplace_back(QStringLiteral("DOKUMENTENVERWALTUNG_SORTZAHL"), 0);
    w.emplace_back(QStringLiteral("DOKVERWALTUNG_FAHRER_SORTZAHL"), 0);
    w.emplace_back(QStringLiteral("UMLAUTE"), QString());
    return w;
}

Spalten systemPrvStandardwerte(const QString& name) {
    Spalten w;
    // PrivatdatenbankAnlegen has already refused names over 30 characters, so left() cuts nothing
    // on that path.
    w.emplace_back(QStringLiteral("ARBEITSSTATIONSNAME"), name.left(30));
    w.emplace_back(QStringLiteral("R_STAMMDATEN_AENDERN"), QStringLiteral("J"));
    // Each entry yields a pair, such as R_TERMINE_SEHEN and R_TERMINE_AENDERN. With
    // R_STAMMDATEN_AENDERN above, which has no SEHEN partner here, that makes 19 rights set to
    // "J".
    for (const char* r : {"FAHRERSTAMMDATEN", "BILDER", "DOKUMENTE", "TERMINE", "DISPO",
                          "VARKOSTEN", "HISTORIE", "REIFEN", "SCHADEN"}) {
        w.emplace_back(QStringLiteral("R_%1_SEHEN").arg(QLatin1String(r)), QStringLiteral("J"));
        w.emplace_back(QStringLiteral("R_%1_AENDERN").arg(QLatin1String(r)), QStringLiteral("J"));
    }
    w.emplace_back(QStringLiteral("TERMINVERWALTUNG_SOFORT"), QStringLiteral("J"));
    w.emplace_back(QStringLiteral("TERMINE_FARBIG"), QStringLiteral("J"));
    w.emplace_back(QStringLiteral("FAHRER_VORWARNZEIT_FILTER"), 30);
    w.emplace_back(QStringLiteral("HAUPTFORMULAR_SPLITTER_POSITION"), 0);
    // Colours as the system stores them: red in the low byte.
    const int schwarz = 0x000000, weiss = 0xFFFFFF, marine = 0x800000, hellgelb = 0xE1FFFF;
    w.emplace_back(QStringLiteral("FARBE_DATENFELD_FONT"), schwarz);
    w.emplace_back(QStringLiteral("FARBE_DATENFELD_HINTERGRUND"), weiss);
    w.emplace_back(QStringLiteral("GROESSE_DATENFELD_FONT"), 9);
    w.emplace_back(QStringLiteral("FARBE_TABELLE_FONT"), schwarz);
    w.emplace_back(QStringLiteral("FARBE_TABELLE_HINTERGRUND"), weiss);
    w.emplace_back(QStringLiteral("GROESSE_TABELLE_FONT"), 9);
    // With red in the low byte, 0x800000 is a dark blue and 0xE1FFFF a light yellow. Read as the
    // usual RRGGBB they would come out dark red and light cyan.
    w.emplace_back(QStringLiteral("FARBE_INFOZEILE_FONT"), marine);
    w.emplace_back(QStringLiteral("FARBE_INFOZEILE_HINTERGRUND"), hellgelb);
    w.emplace_back(QStringLiteral("GROESSE_INFOZEILE_FONT"), 10);
    w.emplace_back(QStringLiteral("ANZAHL_SICHTBARER_FAHRZEUGE"), 20);
    w.emplace_back(QStringLiteral("FAELLIG_BEIM_START"), QStringLiteral("N"));
    return w;
}

// A half-built database is worse than none: it would be found at the next
// start and fail there.
void verwerfen(fb::Connection& c) {
    // Runs inside a catch block whose error is still to be rethrown. An exception escaping from
    // here would take its place, and the caller would learn of the failed removal instead of the
    // real cause, so it is only logged.
    try {
        c.dropDatabase();
    } catch (const fb::Error& e) {
        qCWarning(lcDaten) << "Halb angelegte Datenbank nicht entfernt:" << e.text();
    }
}

} // namespace

void HauptdatenbankAnlegen(const fb::ConnectionParams& p) {
    fb::ConnectionParams params = p;
    // Set on the copy, whatever character set the caller passed in.
    params.charset = fb::Charset::Utf8;
    // Stays outside the try block: when creation fails, for example because the file exists, there
    // is no new database to discard, and an existing one must not be dropped.
    fb::Connection c = fb::Connection::create(params);
    try {
        // The tables have to exist before the settings row can be inserted.
        schema::ausfuehren(c, schema::hauptdatenbank());
        zeileEinfuegen(c, QStringLiteral("SYSTEM"), systemStandardwerte());
    } catch (const fb::Error&) {
        verwerfen(c);
        throw;
    }
}

void PrivatdatenbankAnlegen(const fb::ConnectionParams& p, const QString& arbeitsplatzname) {
    // Refused before the file exists, so nothing is left behind.
    if (const QString problem = ArbeitsplatznamePruefen(arbeitsplatzname); !problem.isEmpty())
        throw fb::Error(problem);
    fb::ConnectionParams params = p;
    // This code page holds far fewer characters than the UTF-8 of the main database, which is why
    // the name was tested with win1252::canEncode first.
    params.charset = fb::Charset::Win1252;
    fb::Connection c = fb::Connection::create(params);
    try {
        schema::ausfuehren(c, schema::privatdatenbank());
        zeileEinfuegen(c, QStringLiteral("SYSTEMPRV"), systemPrvStandardwerte(arbeitsplatzname));
    } catch (const fb::Error&) {
        verwerfen(c);
        throw;
    }
}

// Returns a message for the user, or an empty string when the name is fine. The first failed test
// decides the message. A name of blanks counts as empty, but blanks around other text are neither
// removed nor refused and count towards the length.
QString ArbeitsplatznamePruefen(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("Der Name des Arbeitsplatzes darf nicht leer sein.");
    if (!win1252::canEncode(name)) {
        QString fremd;
        // Goes by whole code points, because a character such as an emoji takes two UTF-16 units
        // and would otherwise be tested in halves. Each refused character is listed once: "Łódź
        // Łuk" gives "Łź", as ó can be stored.
        for (const uint c : name.toUcs4()) {
            const QString zeichen = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            if (!win1252::canEncode(zeichen) && !fremd.contains(zeichen))
                fremd += zeichen;
        }
        return QStringLiteral("Der Name des Arbeitsplatzes enthält Zeichen, die die private "
                              "Datenbank nicht speichern kann: %1")
            .arg(fremd);
    }
    // At this point every character is known to be in the code page, so each is one UTF-16 unit
    // and size() equals the number of characters stored.
    if (name.size() > kArbeitsplatznameLaenge)
        return TextZuLangMeldung(QStringLiteral("Arbeitsplatz"), kArbeitsplatznameLaenge) +
               QLatin1Char('.');
    return {};
}

// The result is cut to fit the column, so a host name of 35 characters passes the length test. Its
// characters are not tested here; that happens when the private database is created.
QString StandardArbeitsplatzname() {
    QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = QStringLiteral("Arbeitsplatz");
    return name.left(30);
}

} // namespace datenbanken
