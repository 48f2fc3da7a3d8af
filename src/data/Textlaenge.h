#pragma once

// Texts that must fit their column. The lengths come from the database's own
// catalogue, so a column widened there needs no change here, and a text that
// is too long is refused with a German message before Firebird answers with
// its own English one.

#include "fb/Firebird.h"

#include <QString>

#include <optional>

// Characters the text column tabelle.spalte holds; nothing when there is no
// such column or it holds no text.
std::optional<int> Textspaltenlaenge(fb::Connection& c, const QString& tabelle,
                                     const QString& spalte);

// Characters of a plate: KENNZEICHEN is as long in every table. Arguments
// are checked against it before a statement holds them.
constexpr int kKennzeichenLaenge = 30;

// "Der Text für das Feld Kennzeichen ist länger als 30 Zeichen"
QString TextZuLangMeldung(const QString& feld, int hoechstlaenge);

// The message for a text that does not fit tabelle.spalte, naming the field
// by its label (the column's name when it has none); empty when it fits.
QString TextlaengePruefen(fb::Connection& c, const QString& tabelle, const QString& spalte,
                          const QString& text, const QString& feld = {});

// Firebird's "string right truncation" as a German message, with the length
// Firebird names where it names one; nothing for any other error. For the
// texts no check caught beforehand.
std::optional<QString> TextZuLangAusFehler(const fb::Error& e);
