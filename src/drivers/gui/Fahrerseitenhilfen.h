#pragma once

// What the pages of the driver window share.

struct Fensterdienste;

// Saves the current driver; without anything typed, message
// meldungNichtsZuTun says so.
void AktuellenFahrerSpeichern(const Fensterdienste& dienste, int meldungNichtsZuTun);
