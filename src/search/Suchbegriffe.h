#pragma once

// What the search windows share without a window: the remembered search
// terms per window, the entries of their column lists, and the comparison
// of one field value with a search term.

#include "fb/Firebird.h"

#include <QString>
#include <QStringList>

struct Feld;

// At most this many terms are remembered per history.
inline constexpr int kSuchbegriffeHoechstens = 20;

// The history stored under schluessel ("Main", "Nursuchen") in SUCHBEGRIFFE
// of the private database, in the order the database returns it. Database
// errors reach the caller.
QStringList SuchbegriffeLaden(fb::Connection& privat, const QString& schluessel);

// Replaces the history of schluessel with the first 20 of begriffe, in one
// transaction: on any error the old history stays as it was and the result
// is false.
bool SuchbegriffeSpeichern(fb::Connection& privat, const QString& schluessel,
                           const QStringList& begriffe);

// begriff at the top of the history: moved there when it is in it already,
// inserted otherwise; the history is cut to 20 entries.
QStringList SuchbegriffVoranstellen(const QStringList& begriffe, const QString& begriff);

// The first entry of a column list: search in every visible column.
inline const QString kAlleDatenfelder = QStringLiteral("< Alle Datenfelder >");

// A column list entry "LEASING/BEGINN [LEASING_BEGINN]".
QString Spalteneintrag(const QString& anzeigename, const QString& feldname);

// The column name of a column list entry: the text between the first "["
// and the first "]" after it; empty when either is missing.
QString FeldnameAusEintrag(const QString& eintrag);

// Capitals of the letters a to z only; umlauts, "ß" and everything else stay.
QString GrossAZ(const QString& text);

// Whether a field value matches a search term, by the kind of its column:
// text as capitals of a-z (contained with teilstring, equal without), dates
// and timestamps by their date in the short date format, floats by the term
// read as a German decimal number, integers by their decimal text. Small
// integers, memos, blobs and times never match; neither does a value or a
// term that cannot be converted.
bool FeldwertPasst(const Feld& feld, const fb::Value& wert, const QString& begriff,
                   bool teilstring);
