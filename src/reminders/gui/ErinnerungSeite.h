#pragma once

// The settings page "E-Mail-Erinnerung": mail server, security, sender,
// recipients, login, the days to look ahead and whether drivers get mail.
// It edits the installation's file Erinnerung.ini, not a database row, so
// that the password stays out of every database.

#include "reminders/Erinnerungseinstellungen.h"

#include <QWidget>

class Dialogdienst;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class ErinnerungSeite : public QWidget {
    Q_OBJECT
public:
    ErinnerungSeite(Dialogdienst& dialoge, const QString& oeffentlich, QWidget* parent = nullptr);

    // Reads the file into the fields; a file that cannot be read is
    // reported and leaves the defaults.
    void laden();
    // Checks the fields; a German message naming the first wrong one,
    // empty when they are fine.
    QString pruefen() const;
    // Writes the file; false and a German message in *fehler.
    bool speichern(QString* fehler);
    // True when a field differs from what was last read or written.
    bool geaendert() const;

private:
    Erinnerungseinstellungen ausFeldern() const;
    QString stand() const;
    void warnungZeigen();

    Dialogdienst& dialoge_;
    QString oeffentlich_;
    QLineEdit* server_ = nullptr;
    QSpinBox* port_ = nullptr;
    QComboBox* sicherheit_ = nullptr;
    QLineEdit* absender_ = nullptr;
    QLineEdit* empfaenger_ = nullptr;
    QLineEdit* benutzer_ = nullptr;
    QLineEdit* passwort_ = nullptr;
    QSpinBox* tage_ = nullptr;
    QCheckBox* fahrer_ = nullptr;
    QLabel* warnung_ = nullptr;
    QString gespeicherterStand_;
};
