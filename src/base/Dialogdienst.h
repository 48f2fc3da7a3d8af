#pragma once

// Every message box and file or colour dialog of the program goes through
// this interface: the desktop program shows German Qt dialogs, the command
// line prints, tests answer from a script and record what was shown.

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

enum class MeldungsArt { Information, Warnung, Fehler, Bestaetigung };
enum class Knoepfe { Ok, OkAbbrechen, JaNein, JaNeinAbbrechen };
enum class Antwort { Ok, Abbrechen, Ja, Nein };

class Dialogdienst {
public:
    virtual ~Dialogdienst() = default;
    virtual Antwort meldung(MeldungsArt art, const QString& text,
                            Knoepfe knoepfe = Knoepfe::Ok) = 0;
    // File dialogs: empty text when cancelled.
    virtual QString dateiOeffnen(const QString& titel, const QString& ordner,
                                 const QString& filter) = 0;
    virtual QString dateiSpeichern(const QString& titel, const QString& vorschlag,
                                   const QString& filter) = 0;
    virtual std::optional<QColor> farbe(const QColor& start) = 0;

    // Shortcuts.
    void information(const QString& t) { meldung(MeldungsArt::Information, t); }
    void warnung(const QString& t) { meldung(MeldungsArt::Warnung, t); }
    void fehler(const QString& t) { meldung(MeldungsArt::Fehler, t); }
    bool frage(const QString& t) {
        return meldung(MeldungsArt::Bestaetigung, t, Knoepfe::JaNein) == Antwort::Ja;
    }
};

// Shows nothing and answers every question with its first button; for work
// that must run unattended.
class StillerDialogdienst : public Dialogdienst {
public:
    Antwort meldung(MeldungsArt, const QString& text, Knoepfe k) override {
        meldungen << text;
        return k == Knoepfe::JaNein || k == Knoepfe::JaNeinAbbrechen ? Antwort::Ja : Antwort::Ok;
    }
    QString dateiOeffnen(const QString&, const QString&, const QString&) override { return {}; }
    QString dateiSpeichern(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> farbe(const QColor&) override { return std::nullopt; }
    QStringList meldungen;
};
