/*
 * Answers small questions about the main database and prepares text for its users. The existence
 * checks share one counting helper and let database errors through, whereas the month delete, the
 * pick lists and the highest value catch them, log them and return a fallback. Plates are matched
 * through a compact form without blanks and hyphens, either row by row or through a lookup table
 * built once. Pick-list entries are put together and taken apart here, so both sides must agree on
 * the bracket format. The last functions find characters that Windows-1252 cannot hold.
 */
#include "common/Datensatzpruefungen.h"

#include "base/Logging.h"
#include "data/Arbeitseinheit.h"
#include "data/Dataset.h"
#include "fb/Win1252.h"

namespace {

// Expects a COUNT query, which yields exactly one row even when nothing matches, so 0 means "not
// there". Exceptions pass through: a failed query must not look like a missing record.
bool anzahlGroesserNull(fb::Connection& c, const QString& sql,
                        const std::vector<std::pair<QString, fb::Value>>& parameter) {
    return fb::queryValue(c, sql, parameter).toInt64() > 0;
}

} // namespace

bool KennzeichenVorhanden(fb::Connection& haupt, const QString& kennzeichen) {
    return anzahlGroesserNull(
        haupt,
        QStringLiteral(
            "SELECT COUNT (KENNZEICHEN) AS Anzahl FROM STAMMDATEN WHERE :P1 = KENNZEICHEN"),
        {{QStringLiteral("P1"), kennzeichen}});
}

bool FahrerVorhanden(fb::Connection& haupt, const QString& name) {
    return anzahlGroesserNull(
        haupt, QStringLiteral("SELECT COUNT(NAME) AS Anzahl FROM FAHRER WHERE :P1 = NAME"),
        {{QStringLiteral("P1"), name}});
}

bool FahrerNummerVorhanden(fb::Connection& haupt, const fb::Value& nummer) {
    return anzahlGroesserNull(haupt,
                              QStringLiteral("SELECT COUNT(*) FROM Fahrer WHERE NUMMER = :P1"),
                              {{QStringLiteral("P1"), nummer}});
}

// MAX yields a row even without matching costs, and its value is then null.
fb::Value LetztesVarKostenDatum(fb::Connection& haupt, const QString& kennzeichen) {
    return fb::queryValue(
        haupt, QStringLiteral("SELECT MAX(DATUM) FROM VARKOSTEN WHERE KENNZEICHEN = :P1"),
        {{QStringLiteral("P1"), fb::Value(kennzeichen)}});
}

bool ImportKonfigVorhanden(fb::Connection& haupt, const QString& tankgesellschaft) {
    return anzahlGroesserNull(haupt,
                              QStringLiteral("SELECT COUNT (TANKGESELLSCHAFT) AS Anzahl FROM "
                                             "TIMPORTKONFIG WHERE :P1 = TANKGESELLSCHAFT"),
                              {{QStringLiteral("P1"), tankgesellschaft}});
}

// All four values must match. The date is bound as midnight in UTC, so no local offset or daylight
// saving time can shift it to a neighbouring day.
bool VarKostenVorhanden(fb::Connection& haupt, const QString& kennzeichen,
                        const QString& belegnummer, int kostenindex, const QDate& datum) {
    return anzahlGroesserNull(
        haupt,
        QStringLiteral("SELECT COUNT(Kennzeichen) As Anzahl FROM VARKOSTEN WHERE (KENNZEICHEN = "
                       ":P1 and DATUM = :P2 and BELEGNUMMER = :P3 and KOSTENINDEX = :P4)"),
        {{QStringLiteral("P1"), kennzeichen},
         {QStringLiteral("P2"), QDateTime(datum, QTime(0, 0), Qt::UTC)},
         {QStringLiteral("P3"), belegnummer},
         {QStringLiteral("P4"), kostenindex}});
}

// Compares month and year separately, so the day does not matter: 15.03.2024 binds 3 and 2024 and
// finds an entry of any day in March 2024.
bool FixkostenMonatVorhanden(fb::Connection& haupt, const QString& kennzeichen,
                             const QDate& datum) {
    return anzahlGroesserNull(
        haupt,
        QStringLiteral("SELECT COUNT(Kennzeichen) As Anzahl FROM FIXKOSTEN WHERE (KENNZEICHEN = "
                       ":P1 and EXTRACT(Month from GUELTIG_DATUM) = :P3 and EXTRACT(Year from "
                       "GUELTIG_DATUM) = :P4)"),
        {{QStringLiteral("P1"), kennzeichen},
         {QStringLiteral("P3"), datum.month()},
         {QStringLiteral("P4"), datum.year()}});
}

// Uses the same condition as FixkostenMonatVorhanden; change both together, or the check and the
// delete would cover different rows. Returns true also when there was nothing to delete, as only
// an error counts as failure.
bool FixkostenMonatLoeschen(fb::Connection& haupt, const QString& kennzeichen, const QDate& datum) {
    try {
        // Joins the unit of work of the caller, which saves the new sum.
        Arbeitseinheit t(haupt);
        fb::Statement s(haupt, t.transaktion(),
                        QStringLiteral("DELETE FROM FIXKOSTEN WHERE (KENNZEICHEN = :P1 and "
                                       "EXTRACT(Month from GUELTIG_DATUM) = :P3 and "
                                       "EXTRACT(Year from GUELTIG_DATUM) = :P4)"));
        s.set(QStringLiteral("P1"), kennzeichen);
        s.set(QStringLiteral("P3"), datum.month());
        s.set(QStringLiteral("P4"), datum.year());
        s.execute();
        // Skipped when execute throws, which leaves the unit uncompleted and so undone.
        t.abschliessen();
        return true;
    } catch (const fb::Error& e) {
        // The unit rolls back (to its savepoint) on destruction.
        qCWarning(lcDaten) << "Fixkosten des Monats von" << kennzeichen
                           << "nicht gelöscht:" << e.text();
        return false;
    }
}

// "B-AB 123" and "BAB123" both become "BAB123". So does "BA-B 123": different plates can share a
// compact form, and callers have to settle which one wins. Letter case stays as it is.
QString KennzeichenVerzeichnis::kompakt(const QString& kennzeichen) {
    QString k = kennzeichen;
    k.remove(QLatin1Char('-'));
    k.remove(QLatin1Char(' '));
    return k;
}

// Takes a snapshot: vehicles stored after construction are not found. Database errors leave the
// constructor.
KennzeichenVerzeichnis::KennzeichenVerzeichnis(fb::Connection& haupt) {
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t, QStringLiteral("SELECT KENNZEICHEN FROM STAMMDATEN"));
    fb::ResultSet rs = s.query();
    while (rs.next()) {
        const QString gespeichert = rs.value(0).toString();
        const QString k = kompakt(gespeichert);
        // QHash::insert would replace the value of an existing key, so without this test the last
        // plate read would win and the result would differ from KennzeichenErmitteln.
        if (!kompaktZuGespeichert_.contains(k)) // the first one read wins
            kompaktZuGespeichert_.insert(k, gespeichert);
    }
}

bool KennzeichenVerzeichnis::ermitteln(QString& kennzeichen) const {
    if (kennzeichen.isEmpty())
        throw StillerAbbruch{};
    auto it = kompaktZuGespeichert_.constFind(kompakt(kennzeichen));
    if (it == kompaktZuGespeichert_.constEnd())
        return false;
    // Written only on a hit; the caller's text stays untouched otherwise.
    kennzeichen = *it;
    return true;
}

// Reads plates on every call until one fits, as the compact form is worked out here and not in
// SQL. For a long run of plates KennzeichenVerzeichnis saves the repeated reading.
bool KennzeichenErmitteln(fb::Connection& haupt, QString& kennzeichen) {
    // Thrown before the transaction starts, so an empty plate costs no database access.
    if (kennzeichen.isEmpty())
        throw StillerAbbruch{};
    const QString gesucht = KennzeichenVerzeichnis::kompakt(kennzeichen);
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement s(haupt, t, QStringLiteral("SELECT KENNZEICHEN FROM STAMMDATEN"));
    fb::ResultSet rs = s.query();
    while (rs.next()) {
        const QString gespeichert = rs.value(0).toString();
        if (KennzeichenVerzeichnis::kompakt(gespeichert) == gesucht) {
            kennzeichen = gespeichert;
            return true;
        }
    }
    return false;
}

namespace {

// Gives "B-AB 123 [Transporter]". The brackets are written even around an empty info, because
// BezeichnungAusEintrag does not recognise an entry without them.
QString eintrag(const fb::Value& name, const fb::Value& info) {
    return name.toString() + QStringLiteral(" [") + info.toString() + QLatin1Char(']');
}

} // namespace

std::optional<QStringList> PoolFahrzeugListeFuellen(fb::Connection& haupt, PoolQuelle quelle,
                                                    const FahrzeuglistenAbfrage& liste) {
    try {
        fb::Transaction t(haupt, {.readOnly = true});
        const bool alle = quelle == PoolQuelle::AlleFahrzeuge;
        fb::Statement s(
            haupt, t,
            alle ? QStringLiteral("SELECT KENNZEICHEN, INFO, POOLFAHRZEUG FROM STAMMDATEN")
                 : liste.sql);
        // The parameters belong to liste.sql; the fixed statement for all vehicles has no
        // placeholders to take them.
        if (!alle)
            for (const auto& [name, wert] : liste.parameter)
                s.set(name, wert);
        fb::ResultSet rs = s.query();
        // Looked up by name because the statement of the vehicle list comes from the caller and
        // its column order is not fixed here. If one of the three is missing, the result is
        // nullopt, which differs from an empty list: that means no vehicle is a pool vehicle.
        const int k = rs.indexOf(QStringLiteral("KENNZEICHEN"));
        const int i = rs.indexOf(QStringLiteral("INFO"));
        const int p = rs.indexOf(QStringLiteral("POOLFAHRZEUG"));
        if (k < 0 || i < 0 || p < 0)
            return std::nullopt;
        QStringList eintraege;
        // Filtered here and not in SQL, so the caller's statement stays as it is and its order
        // carries over to the entries.
        while (rs.next())
            if (rs.value(p).toString() == QLatin1String("J"))
                eintraege << eintrag(rs.value(k), rs.value(i));
        return eintraege;
    } catch (const fb::Error& e) {
        qCWarning(lcDaten) << "Poolfahrzeugliste nicht gelesen:" << e.text();
        return std::nullopt;
    }
}

std::optional<QStringList> FahrerListeFuellen(fb::Connection& haupt) {
    try {
        fb::Transaction t(haupt, {.readOnly = true});
        // Without ORDER BY the entries come in whatever order the database returns them.
        fb::Statement s(haupt, t, QStringLiteral("SELECT NAME, INFO FROM Fahrer"));
        fb::ResultSet rs = s.query();
        QStringList eintraege;
        while (rs.next())
            eintraege << eintrag(rs.value(0), rs.value(1));
        return eintraege;
    } catch (const fb::Error& e) {
        qCWarning(lcDaten) << "Fahrerliste nicht gelesen:" << e.text();
        return std::nullopt;
    }
}

// Cuts at the first opening bracket, so brackets within the info do no harm. In "B-AB 123
// [Transporter]" it is at index 9; the nine characters before it end in a blank, which trimmed
// removes.
QString BezeichnungAusEintrag(const QString& eintrag) {
    if (!eintrag.contains(QLatin1Char('[')) || !eintrag.contains(QLatin1Char(']')))
        return {};
    return eintrag.left(eintrag.indexOf(QLatin1Char('['))).trimmed();
}

// Compares exactly, including letter case, with the trimmed part of each entry, so text must not
// carry blanks at its ends.
int EintragSuchen(const QString& text, const QStringList& eintraege) {
    for (int i = 0; i < eintraege.size(); ++i)
        if (BezeichnungAusEintrag(eintraege[i]) == text)
            return i;
    return -1;
}

// Table and column names cannot be bound as parameters and become part of the SQL text, so callers
// must pass valid names known to the program.
int HoechsterWert(fb::Connection& haupt, const QString& tabelle, const QString& spalte) {
    try {
        fb::Transaction t(haupt, {.readOnly = true});
        fb::Statement s(haupt, t,
                        QStringLiteral("SELECT MAX(") + spalte + QStringLiteral(") as Wert FROM ") +
                            tabelle);
        fb::ResultSet rs = s.query();
        int zeilen = 0;
        fb::Value wert;
        while (rs.next()) {
            if (zeilen == 0)
                wert = rs.value(0);
            ++zeilen;
        }
        // An empty table still yields one row, whose maximum is null; it must be caught before the
        // conversion to a number.
        if (wert.isNull())
            return 0;
        bool ok = false;
        const int w = wert.toInt(&ok);
        return ok ? w : zeilen;
    } catch (const fb::Error& e) {
        qCWarning(lcDaten) << "Höchster Wert von" << tabelle << spalte
                           << "nicht gelesen:" << e.text();
        return 0;
    }
}

QString ArbeitsplatzzeichenPruefen(const QString& feld, const QString& text) {
    // Goes by code points, not UTF-16 units, so a character made of a surrogate pair is tested and
    // named as one.
    for (const char32_t zeichen : text.toUcs4()) {
        const QString z = QString::fromUcs4(&zeichen, 1);
        if (win1252::canEncode(z))
            continue;
        // The code is padded to at least four hex digits: 0x3A9 appears as U+03A9, while 0x1F600
        // keeps its five. Passing all three texts to one arg call keeps a "%2" in a field title
        // from being replaced in turn.
        return QStringLiteral("Das Feld \u201E%1\u201C enthält das Zeichen \u201E%2\u201C (U+%3), "
                              "das die Datenbank des Arbeitsplatzes (Windows-1252) nicht "
                              "speichern kann. Bitte ersetzen Sie es.")
            .arg(feld, z,
                 QStringLiteral("%1")
                     .arg(static_cast<uint>(zeichen), 4, 16, QLatin1Char('0'))
                     .toUpper());
    }
    return {};
}

QString ArbeitsplatzzeichenPruefen(const Dataset& ds, const QStringList& spalten) {
    for (const QString& spalte : spalten) {
        const Feld* f = ds.feld(spalte);
        if (!f)
            continue;
        // A field without a title is named by its column name. The first message ends the search,
        // so several bad fields are reported one call at a time.
        const QString meldung = ArbeitsplatzzeichenPruefen(
            f->anzeigename.isEmpty() ? f->name : f->anzeigename, ds.text(spalte));
        if (!meldung.isEmpty())
            return meldung;
    }
    return {};
}
