#pragma once

// The message catalogue: every numbered message the program shows.

#include <QString>

// Sets text to message nr in the given language (0 German, 1 Spanish,
// 2 English); leaves it unchanged when the catalogue has no such text.
void MeldungsText(int sprache, int nr, QString& text);

// Message nr in the language of this run (German), empty when unknown.
QString Meldung(int nr);
