#pragma once

// The dialog service of the desktop program: German Qt message boxes ("Ja",
// "Nein", "OK", "Abbrechen") and file and colour dialogs. After every file
// dialog the working folder is set back to the program's folder. Every box
// belongs to the window that asks (fragendesFenster); the window given here
// only when none of the program's windows is in front.

#include "base/Dialogdienst.h"
#include "base/Fortschritt.h"
#include "ui/Dialogordner.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QProgressBar;

class QtDialogdienst : public Dialogdienst {
public:
    explicit QtDialogdienst(QWidget* elternfenster = nullptr) : eltern_(elternfenster) {}
    QtDialogdienst(const QtDialogdienst&) = delete;
    QtDialogdienst& operator=(const QtDialogdienst&) = delete;
    void setElternfenster(QWidget* w) { eltern_ = w; }
    void setProgrammverzeichnis(const QString& pfad) { programmverzeichnis_ = pfad; }
    // Where file dialogs start and which folder they remember; without one
    // they start in the documents folder and remember for this run only.
    void setDialogordner(Dialogordner* ordner) { ordner_ = ordner ? ordner : &eigenerOrdner_; }
    Dialogordner& dialogordner() const { return *ordner_; }

    Antwort meldung(MeldungsArt art, const QString& text, Knoepfe knoepfe) override;
    QString dateiOeffnen(const QString& titel, const QString& ordner,
                         const QString& filter) override;
    QString dateiSpeichern(const QString& titel, const QString& vorschlag,
                           const QString& filter) override;
    std::optional<QColor> farbe(const QColor& start) override;

private:
    void zurueckInsProgrammverzeichnis() const;
    QPointer<QWidget> eltern_;
    QString programmverzeichnis_;
    Dialogordner eigenerOrdner_;
    Dialogordner* ordner_ = &eigenerOrdner_;
};

// Progress of long work on a progress bar; the window repaints between steps.
class Fortschrittsbalken : public Fortschritt {
public:
    explicit Fortschrittsbalken(QProgressBar* balken) : balken_(balken) {}
    void beginnen(int maximum, const QString& text) override;
    void setzen(int position) override;
    void beenden() override;

private:
    void neuZeichnen();
    QProgressBar* balken_;
    bool warSichtbar_ = false;
    QString alterText_;
    QElapsedTimer uhr_;
};

// A window's own progress bar, repainted at once without running the event
// loop: nothing else of the window runs meanwhile, so no click and no
// activation starts the work a second time. Hidden again at the end.
class Fensterfortschritt : public Fortschritt {
public:
    explicit Fensterfortschritt(QProgressBar* balken) : balken_(balken) {}
    void beginnen(int maximum, const QString& text) override;
    void setzen(int position) override;
    void beenden() override;

private:
    QProgressBar* balken_;
    QElapsedTimer uhr_;
};
