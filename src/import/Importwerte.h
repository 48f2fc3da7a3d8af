#pragma once

// The values of a statement: numbers, dates and texts as the import reads
// them from a file's fields and as the check and the booking read them from
// the table's cells.

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// A fixed-width number with implied decimals: "001250" with 2 decimals gives
// "12,50", "12.5" gives "12,5"; "FE" when the text is no number.
QString ImportZahlUmwandeln(const QString& Text, int Nachkommastellen);

// A date field laid out as Datumsformat ("TTMMYY", "YYYYMMTT", ...) in the
// short date format; "DF" when it is empty, the layout is unknown or the
// date does not exist.
QString ImportDatumUmwandeln(const QString& Text, const QString& Datumsformat);

// Where a fixed-width field lies: "Beginn,Feldlänge" (start from 1).
struct Feldposition {
    int beginn = -1;
    int laenge = -1;
};
// Both -1 unless the text is two whole numbers separated by a comma.
Feldposition FeldpositionLesen(const QString& Text);

namespace importwerte {

// Width of VARKOSTEN.KENNZEICHEN.
constexpr int kKennzeichenLaenge = 30;

// Characters as the database counts them (a character outside the basic
// plane is one, not two).
qsizetype zeichenanzahl(const QString& s);
// A whole number the INTEGER columns can hold.
std::optional<int> kilometer(const QString& text);
// Firebird compares texts with trailing blanks ignored.
QString ohneEndblanks(const QString& s);

// Statements hold thousands of plain values such as "12345", "59,50" and
// "15.03.2024". These read them without the general parsers; any other text
// goes to the parsers of Format.h, which decide.
bool nurZiffern(QStringView t, qsizetype von, qsizetype bis);
std::optional<int> kilometerSchnell(const QString& text);
// Digits with at most one decimal comma and at least one digit; never
// negative.
bool einfacheZahl(const QString& t);
// An amount or quantity the evaluations can add up: a number within what
// an amount holds there (Geld); twelve digits always are. negativ tells
// whether it lies below 0.
bool betragLesbar(const QString& t, bool* negativ = nullptr);
// The number of a plain value as ZahlAusText reads it.
std::optional<double> zahlSchnell(const QString& t);
std::optional<QDate> datumSchnell(const QString& t);

} // namespace importwerte
