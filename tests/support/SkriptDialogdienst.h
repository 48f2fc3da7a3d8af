#pragma once

// A dialog service for tests: records every message shown and answers from
// a script (Ok or Ja when the script is empty), and file names likewise.

#include "base/Dialogdienst.h"

#include <QList>
#include <QQueue>

struct GezeigteMeldung {
    MeldungsArt art;
    QString text;
    Knoepfe knoepfe;
};

class SkriptDialogdienst : public Dialogdienst {
public:
    Antwort meldung(MeldungsArt art, const QString& text, Knoepfe knoepfe) override;
    QString dateiOeffnen(const QString& titel, const QString& ordner,
                         const QString& filter) override;
    QString dateiSpeichern(const QString& titel, const QString& vorschlag,
                           const QString& filter) override;
    std::optional<QColor> farbe(const QColor& start) override;

    // For code that must ask nothing (the core takes its confirmations as
    // arguments): every question then fails the running test.
    bool fragenVerboten = false;
    QQueue<Antwort> antworten;
    QQueue<QString> dateinamen;
    QQueue<QColor> farben;
    QList<GezeigteMeldung> gezeigt;

    // Texts of all messages shown, in order.
    QStringList texte() const;
    void leeren() { gezeigt.clear(); }
};
