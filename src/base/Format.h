#pragma once

// German formats of dates and numbers, whatever the machine's locale: dates
// "dd.MM.yyyy", numbers with decimal comma and thousands point.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// "dd.MM.yyyy"; empty for an invalid date.
QString KurzesDatum(const QDate& d);
// Times as the grids, reports and exports show them: "HH:mm", and
// "dd.MM.yyyy HH:mm" for a timestamp; empty for an invalid value.
QString KurzeUhrzeit(const QTime& t);
QString KurzerZeitpunkt(const QDateTime& t);
// Reads a date in the short format: day and month with one or two digits,
// year with four (or two: 00-49 = 20xx, 50-99 = 19xx); blanks around it are
// ignored. Nothing else is a date.
std::optional<QDate> DatumAusText(const QString& text);

// Decimal number with comma ("12,5", "-3", "1,5E3"); the point is not a
// decimal separator and thousands points are not accepted, as the system's
// own conversion does it. Blanks around the number are ignored.
std::optional<double> ZahlAusText(const QString& text);
bool IstZahl(const QString& text);
// Whole number ("+12", "-7"); blanks around it are ignored.
std::optional<qint64> GanzzahlAusText(const QString& text);

// Quantities, consumptions and other figures that are not money: rounded
// once, from the exact value of the double, to the given number of decimals
// (5.40496 gives 5,40). Money has its own rounding (Geld). Text and number
// come from the same rounding, so a page, a report and the JSON of the
// command line show the same figure.
// "1.234,56" with the given number of decimals and thousands points.
QString ZahlAlsText(double wert, int nachkommastellen = 2, bool tausenderpunkte = true);
// The number ZahlAlsText shows, as a number.
double ZahlGerundet(double wert, int nachkommastellen = 2);

// German month name ("Januar" ... "Dezember") of month 1..12.
QString Monatsname(int monat);
