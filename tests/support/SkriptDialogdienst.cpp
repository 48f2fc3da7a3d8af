#include "support/SkriptDialogdienst.h"

Antwort SkriptDialogdienst::meldung(MeldungsArt art, const QString& text, Knoepfe knoepfe) {
    gezeigt.append({art, text, knoepfe});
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
