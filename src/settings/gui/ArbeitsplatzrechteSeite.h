#pragma once

// The page "Arbeitsplatzrechte" of the settings window: the nineteen rights
// of this workstation and its name, in the workstation's SYSTEMPRV row.
// The panel is locked until the settings password has been entered; the
// page also sets a new password. Changed rights take effect at the next
// start.

#include "settings/Passwort.h"
#include "settings/gui/PasswortDlg.h"
#include "ui/Fensterdienste.h"

#include <QPalette>
#include <QWidget>

class QLabel;
class QPushButton;

// A new password is entered twice; a typo must not lock the administrator out.
inline const QString kNeuesPasswortWiederholen =
    QStringLiteral("Bitte geben Sie das neue Passwort zur Bestätigung noch einmal ein.");
inline const QString kNeuesPasswortVerschieden =
    QStringLiteral("Die beiden Eingaben des neuen Passworts stimmen nicht überein - das "
                   "Passwort wurde nicht geändert.");

class ArbeitsplatzrechteSeite : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKnopfbreiteGesperrt = 68;
    static constexpr int kKnopfbreiteOffen = 120;

    ArbeitsplatzrechteSeite(const Fensterdienste& dienste, QWidget* parent = nullptr);

    // "Än&dern" / "Rechte speichern": unlocks the panel after the password,
    // or saves the rights and locks it again.
    void BtnPasswordClick();
    // "&Neues Paßwort vergeben": the old password, then the new one twice.
    void BtnNeuesPasswortClick();

    bool gesperrt() const;
    // Locks the panel again, as each opening of the settings finds it.
    void sperren();

    // Where the entries come from; the password dialog by default.
    void setPasswortabfrage(Passwortabfrage abfrage) { abfrage_ = std::move(abfrage); }
    Einstellungspasswort& passwort() { return passwort_; }

private:
    void entsperren();
    // Checks an entry; a database that cannot be read is shown and counts
    // as no match.
    bool pruefen(const QString& eingabe);

    Fensterdienste dienste_;
    Einstellungspasswort passwort_;
    Passwortabfrage abfrage_;
    QLabel* kopf_ = nullptr;
    QWidget* panel_ = nullptr;
    QPushButton* btnPassword_ = nullptr;
    QPushButton* btnNeuesPasswort_ = nullptr;
    QPalette kopfPalette_;
};
