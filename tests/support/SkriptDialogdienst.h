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
    // Records the message; the next scripted answer, else Ja or Ok.
    Antwort meldung(MeldungsArt art, const QString& text, Knoepfe knoepfe) override;
    // The next scripted file name for either dialog, else none (cancelled).
    QString dateiOeffnen(const QString&, const QString&, const QString&) override {
        return naechsterDateiname();
    }
    QString dateiSpeichern(const QString&, const QString&, const QString&) override {
        return naechsterDateiname();
    }
    // The next scripted colour, else none (cancelled).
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

private:
    QString naechsterDateiname() { return dateinamen.isEmpty() ? QString() : dateinamen.dequeue(); }
};
