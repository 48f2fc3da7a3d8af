// A dataset's field values: reading them and converting what is set to the
// field's type.

#include "data/Dataset.h"

#include "base/Format.h"
#include "data/Textlaenge.h"

// Without a current row the result is an empty value and the name is not looked up at all. An
// unknown field name throws only once there is a row to read from.
fb::Value Dataset::wert(const QString& feldname) const {
    if (aktuell_ < 0 || aktuell_ >= static_cast<int>(zeilen_.size()))
        return {};
    const int i = feldIndex(feldname);
    if (i < 0)
        throw fb::Error(QStringLiteral("Feld %1 nicht gefunden in %2").arg(feldname, name_));
    return wertIn(aktuell_, i);
}

// Takes positions instead of names, and answers any position outside the rows or fields with an
// empty value rather than an exception. wert() comes through here too, so both share the memo
// step.
fb::Value Dataset::wertIn(int zeile, int spalte) const {
    if (zeile < 0 || zeile >= static_cast<int>(zeilen_.size()) || spalte < 0 ||
        spalte >= static_cast<int>(felder_.size()))
        return {};
    Zeile& z = zeilen_[static_cast<size_t>(zeile)];
    // Has to come before the read below: leseMemo works on this same row and field, and the value
    // is returned straight after it.
    leseMemo(z, spalte);
    return z.werte[static_cast<size_t>(spalte)];
}

fb::Value Dataset::originalwert(const QString& feldname) const {
    if (aktuell_ < 0 || aktuell_ >= static_cast<int>(zeilen_.size()))
        return {};
    const int i = feldIndex(feldname);
    if (i < 0)
        throw fb::Error(QStringLiteral("Feld %1 nicht gefunden in %2").arg(feldname, name_));
    const Zeile& z = zeilen_[static_cast<size_t>(aktuell_)];
    // A row may carry fewer original values than there are fields, or none. Such a field gives an
    // empty value instead of a read past the end.
    if (static_cast<size_t>(i) >= z.original.size())
        return {};
    return z.original[static_cast<size_t>(i)];
}

fb::Value Dataset::umgewandelt(const QString& feldname, const fb::Value& wert,
                               const QString& bezeichnung) const {
    const int i = feldIndex(feldname);
    if (i < 0)
        throw fb::Error(QStringLiteral("Feld %1 nicht gefunden in %2").arg(feldname, name_));
    return umwandeln(felder_[static_cast<size_t>(i)], wert, bezeichnung);
}

// The type of the field, not of the value, picks the branch. Null passes through untouched. Blank
// text becomes an empty value for numbers, dates and times, while a Text field keeps it as text. A
// bezeichnung replaces the field's display name in the error messages only.
fb::Value Dataset::umwandeln(const Feld& f, const fb::Value& v, const QString& bezeichnung) const {
    if (v.isNull())
        return v;
    const bool istText = v.kind() == fb::Value::Kind::Text;
    const QString t = istText ? v.toString() : QString();
    const QString& name = bezeichnung.isEmpty() ? f.anzeigename : bezeichnung;
    auto ungueltig = [&] {
        return fb::Error(
            QStringLiteral("'%1' ist kein gültiger Wert für das Feld %2").arg(v.toString(), name));
    };
    switch (f.typ) {
    case fb::ColumnType::Text:
        // A groesse of 0 or less means no limit. With a groesse of 30, a text of 30 UTF-16 units
        // passes and one of 31 throws; nothing is cut off.
        if (f.groesse > 0 && v.toString().size() > f.groesse)
            throw fb::Error(TextZuLangMeldung(name, f.groesse));
        return fb::Value(v.toString());
    case fb::ColumnType::Int16:
    case fb::ColumnType::Int32:
    case fb::ColumnType::Int64: {
        if (istText && t.trimmed().isEmpty())
            return {};
        // A number beyond the column's range is refused, never wrapped.
        auto passt = [&](int64_t z) {
            // For an Int16 field 40000 is refused here; a plain cast would store it as -25536.
            if (f.typ == fb::ColumnType::Int16)
                return z >= INT16_MIN && z <= INT16_MAX;
            return f.typ == fb::ColumnType::Int64 || (z >= INT32_MIN && z <= INT32_MAX);
        };
        if (istText) {
            auto z = GanzzahlAusText(t);
            if (!z || !passt(*z))
                throw ungueltig();
            // The narrowing cast is harmless only because passt() has already held the number
            // against the field's range.
            return f.typ == fb::ColumnType::Int64 ? fb::Value(static_cast<int64_t>(*z))
                                                  : fb::Value(static_cast<int>(*z));
        }
        bool ok = false;
        const int64_t z = v.toInt64(&ok);
        if (!ok || !passt(z))
            throw ungueltig();
        return f.typ == fb::ColumnType::Int64 ? fb::Value(z) : fb::Value(static_cast<int>(z));
    }
    case fb::ColumnType::Double: {
        if (istText && t.trimmed().isEmpty())
            return {};
        if (istText) {
            auto d = ZahlAusText(t);
            if (!d)
                throw ungueltig();
            return fb::Value(*d);
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw ungueltig();
        return fb::Value(d);
    }
    case fb::ColumnType::Date:
        if (istText) {
            if (t.trimmed().isEmpty())
                return {};
            auto d = DatumAusText(t);
            if (!d)
                throw ungueltig();
            return fb::Value(*d);
        }
        if (!v.toDate().isValid())
            throw ungueltig();
        return fb::Value(v.toDate());
    case fb::ColumnType::Time:
        if (istText) {
            if (t.trimmed().isEmpty())
                return {};
            // "7:05" matches the first pattern. "7:05:30" fails it and is read by the second,
            // which keeps the seconds.
            QTime z = QTime::fromString(t.trimmed(), QStringLiteral("H:mm"));
            if (!z.isValid())
                z = QTime::fromString(t.trimmed(), QStringLiteral("H:mm:ss"));
            if (!z.isValid())
                throw ungueltig();
            return fb::Value(z);
        }
        return fb::Value(v.toTime());
    case fb::ColumnType::Timestamp:
        if (istText) {
            if (t.trimmed().isEmpty())
                return {};
            auto d = DatumAusText(t.section(QLatin1Char(' '), 0, 0));
            if (!d)
                throw ungueltig();
            const QString uhr = t.trimmed().section(QLatin1Char(' '), 1);
            // The text is split at the first blank: "24.12.2024 8:30" gives the date part and
            // "8:30". A date alone gets midnight, which is valid, so the attempt with seconds
            // below is skipped.
            QTime z = uhr.isEmpty() ? QTime(0, 0) : QTime::fromString(uhr, QStringLiteral("H:mm"));
            if (!z.isValid())
                z = QTime::fromString(uhr, QStringLiteral("H:mm:ss"));
            if (!z.isValid())
                throw ungueltig();
            // UTC has no daylight saving, so the hour typed is the hour kept. In local time, 2:30
            // on the night the clocks go forward would not exist.
            return fb::Value(QDateTime(*d, z, Qt::UTC)); // wall clock
        }
        return fb::Value(v.toDateTime());
    default:
        return v;
    }
}
