/*
 * Plays the user's part from queues that the test fills beforehand: a call takes the next entry,
 * or a default when its queue is empty. What was shown stays in gezeigt for later checks.
 */
#include "support/SkriptDialogdienst.h"

#include <gtest/gtest.h>

Antwort SkriptDialogdienst::meldung(MeldungsArt art, const QString& text, Knoepfe knoepfe) {
    gezeigt.append({art, text, knoepfe});
    // A confirmation counts as a question whatever its buttons are. ADD_FAILURE does not stop the
    // test, so an answer is still returned.
    if (fragenVerboten && (art == MeldungsArt::Bestaetigung || knoepfe == Knoepfe::JaNein ||
                           knoepfe == Knoepfe::JaNeinAbbrechen || knoepfe == Knoepfe::OkAbbrechen))
        ADD_FAILURE() << "A question was asked: " << text.toStdString();
    if (!antworten.isEmpty())
        return antworten.dequeue();
    return knoepfe == Knoepfe::JaNein || knoepfe == Knoepfe::JaNeinAbbrechen ? Antwort::Ja
                                                                             : Antwort::Ok;
}

std::optional<QColor> SkriptDialogdienst::farbe(const QColor&) {
    if (farben.isEmpty())
        return std::nullopt;
    return farben.dequeue();
}

QStringList SkriptDialogdienst::texte() const {
    QStringList t;
    for (const auto& m : gezeigt)
        t << m.text;
    return t;
}
