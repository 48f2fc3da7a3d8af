#pragma once

// The colour settings on a window: the current vehicle's line in the header
// takes the info-line colours and size, every other data-bound edit and
// drop-down the field colours and size, every grid the table colours and
// size.

#include "settings/Einstellungen.h"

class QWidget;

// The objectName prefix of the header's edits (plate, info, group, ...).
inline constexpr const char* kInfozeilenPraefix = "DBEditKopf";

void FarbenAnwenden(QWidget* fenster, const Farbeinstellungen& farben);
// One part on one widget: text colour, background and font size.
void FarbeAnwenden(QWidget* w, const Farbeinstellung& f);
