/*
 * Builds a cell's style in layers from the slot's urgency class and the markers in its text, each
 * named style changing only the fields it sets.
 */
#include "duedates/Terminzellen.h"

void ZellenstilSetzen(Zellenstil& stil, const QString& name) {
    static const QColor lime(0, 255, 0);
    static const QColor gelb(255, 255, 0);
    static const QColor rot(255, 0, 0);
    if (name == QLatin1String("Vorwarnzeit") || name == QLatin1String("VorwarnzeitMitInfo")) {
        stil.hintergrund = lime;
        // Both names share this branch; the ending alone decides the underline.
        stil.unterstrichen = name.endsWith(QLatin1String("MitInfo"));
    } else if (name == QLatin1String("Warnung") || name == QLatin1String("WarnungMitInfo")) {
        stil.hintergrund = gelb;
        stil.unterstrichen = name.endsWith(QLatin1String("MitInfo"));
    } else if (name == QLatin1String("MitInfoWTerminFaellig")) {
        stil.hintergrund = rot;
        stil.fett = true;
    } else if (name == QLatin1String("MitInfo")) {
        stil.fett = true;
    } else {
        stil.hintergrund.reset();
        stil.fett = false;
    }
}

Zellenstil TerminZellenstil(int dringlichkeit, const QString& zellentext) {
    Zellenstil stil;
    if (dringlichkeit == 1)
        ZellenstilSetzen(stil, QStringLiteral("Vorwarnzeit"));
    else if (dringlichkeit == 3)
        ZellenstilSetzen(stil, QStringLiteral("Warnung"));
    // Has to follow the urgency step: class 3 with "!" goes yellow, then red, and the reverse
    // order would leave it yellow. The marker counts anywhere in the text.
    if (zellentext.contains(QLatin1Char('!')))
        ZellenstilSetzen(stil, QStringLiteral("MitInfoWTerminFaellig"));
    // Touches bold only, so a background chosen above stays.
    if (zellentext.contains(QLatin1Char('*')))
        ZellenstilSetzen(stil, QStringLiteral("MitInfo"));
    return stil;
}
