/*
 * Keeps the terms of the search windows in the private database, builds and takes apart column
 * list entries, and decides whether a field value matches a term. A window loads its history, lets
 * SuchbegriffVoranstellen() reorder it in memory after a search and stores the whole list again.
 * Nothing is remembered here between calls, so the list's owner has to do the saving.
 */
#include "search/Suchbegriffe.h"

#include "base/Format.h"
#include "data/Dataset.h"

#include <cmath>

QStringList SuchbegriffeLaden(fb::Connection& privat, const QString& schluessel) {
    QStringList begriffe;
    fb::Transaction t(privat, {.readOnly = true});
    fb::Statement s(privat, t, QStringLiteral("SELECT * FROM SUCHBEGRIFFE WHERE SUCHFELD = :P1"));
    s.set(QStringLiteral("P1"), schluessel);
    fb::ResultSet rs = s.query();
    while (rs.next())
        begriffe << rs.value(QStringLiteral("SUCHBEGRIFF")).toString();
    return begriffe;
}

bool SuchbegriffeSpeichern(fb::Connection& privat, const QString& schluessel,
                           const QStringList& begriffe) {
    try {
        // Deletion and insertion share this transaction, and only the commit makes them last; an
        // error in between leaves the block before it.
        fb::Transaction t(privat);
        fb::Statement loeschen(privat, t,
                               QStringLiteral("DELETE FROM SUCHBEGRIFFE WHERE SUCHFELD = :P1"));
        loeschen.set(QStringLiteral("P1"), schluessel);
        loeschen.execute();
        fb::Statement einfuegen(
            privat, t,
            QStringLiteral("INSERT INTO SUCHBEGRIFFE (SUCHFELD, SUCHBEGRIFF) VALUES (:P1, :P2)"));
        for (qsizetype i = 0; i < begriffe.size() && i < kSuchbegriffeHoechstens; ++i) {
            einfuegen.set(QStringLiteral("P1"), schluessel);
            einfuegen.set(QStringLiteral("P2"), begriffe[i]);
            einfuegen.execute();
        }
        t.commit();
        return true;
    } catch (const fb::Error&) {
        return false; // rolled back: the stored history stays whole
    }
}

QStringList SuchbegriffVoranstellen(const QStringList& begriffe, const QString& begriff) {
    QStringList neu = begriffe;
    // Taking the term out first avoids a second copy: with A, B, C, the term C gives C, A, B. A
    // new term on a full list makes 21 entries, and the last one drops out.
    neu.removeAll(begriff);
    neu.prepend(begriff);
    while (neu.size() > kSuchbegriffeHoechstens)
        neu.removeLast();
    return neu;
}

QString Spalteneintrag(const QString& anzeigename, const QString& feldname) {
    return anzeigename + QStringLiteral(" [") + feldname + QLatin1Char(']');
}

QString FeldnameAusEintrag(const QString& eintrag) {
    const qsizetype auf = eintrag.indexOf(QLatin1Char('['));
    // An entry without brackets, such as the one for all columns, gives an empty name.
    if (auf < 0)
        return {};
    const qsizetype zu = eintrag.indexOf(QLatin1Char(']'), auf + 1);
    if (zu < 0)
        return {};
    return eintrag.mid(auf + 1, zu - auf - 1);
}

QString GrossAZ(const QString& text) {
    QString t = text;
    // QString::toUpper() would also change umlauts and turn "ß" into "SS"; here the length stays
    // the same.
    for (QChar& c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return t;
}

bool FeldwertPasst(const Feld& feld, const fb::Value& wert, const QString& begriff,
                   bool teilstring) {
    switch (feld.typ) {
    case fb::ColumnType::Text: {
        // A NULL text counts as empty, so it matches an empty term; the other kinds refuse NULL.
        const QString w = GrossAZ(wert.isNull() ? QString() : wert.toString());
        const QString b = GrossAZ(begriff);
        return teilstring ? w.contains(b) : w == b;
    }
    case fb::ColumnType::Date:
    case fb::ColumnType::Timestamp:
        if (wert.isNull())
            return false;
        return KurzesDatum(wert.toDate()) == begriff;
    case fb::ColumnType::Double: {
        if (wert.isNull())
            return false;
        // The tolerance below is relative above 1 and fixed under it: 1e-9 for 0.5, 0.00002 for
        // 20000.
        const std::optional<double> zahl = ZahlAusText(begriff);
        bool ok = false;
        const double w = wert.toDouble(&ok);
        if (!zahl || !ok)
            return false;
        // Both sides are the nearest doubles of decimal numbers; a tiny
        // tolerance absorbs values computed before they were stored.
        return std::abs(*zahl - w) <= 1e-9 * std::max(1.0, std::abs(w));
    }
    case fb::ColumnType::Int32:
    case fb::ColumnType::Int64: {
        if (wert.isNull())
            return false;
        bool ok = false;
        const qint64 w = wert.toInt64(&ok);
        // Compared as text, so "007" does not find 7.
        return ok && QString::number(w) == begriff;
    }
    default:
        return false;
    }
}
