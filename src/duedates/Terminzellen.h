#pragma once

// How a cell of the due-date list is drawn: background, bold and underline
// from the slot's urgency class and its appointment marker.

#include <QColor>
#include <QString>

#include <optional>

struct Zellenstil {
    std::optional<QColor> hintergrund; // none: the grid's own colour
    bool fett = false;
    bool unterstrichen = false;
    bool operator==(const Zellenstil&) const = default;
};

// Applies one of the named styles to stil: "Vorwarnzeit", "VorwarnzeitMitInfo",
// "Warnung", "WarnungMitInfo", "MitInfoWTerminFaellig", "MitInfo"; any other
// name resets the background and bold.
void ZellenstilSetzen(Zellenstil& stil, const QString& name);

// The style of a slot cell: class 1 lime, class 3 yellow, classes 0 and 2
// unchanged; then "!" in the text red and bold, "*" bold.
Zellenstil TerminZellenstil(int dringlichkeit, const QString& zellentext);
