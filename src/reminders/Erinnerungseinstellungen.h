#pragma once

// The settings of the e-mail reminder. They live in the installation's file
// "Tevano/Erinnerung.ini" beside Datenbank.ini, readable by its owner alone,
// because the mail password is among them: it is never stored in a
// database, never printed and never logged.

#include "reminders/Mailversand.h"

#include <QString>
#include <QStringList>

struct Erinnerungseinstellungen {
    Mailzugang zugang;
    QStringList empfaenger; // the fleet managers' addresses
    int tage = 30;          // days to look ahead
    bool fahrerBenachrichtigen = false;
};

// OeffentlicheDokumente + "Tevano/Erinnerung.ini".
QString ErinnerungsdateiPfad(const QString& oeffentlich);

// The settings; defaults when the file does not exist. False and a German
// message in *fehler when it exists but cannot be read.
bool ErinnerungseinstellungenLesen(const QString& oeffentlich, Erinnerungseinstellungen* e,
                                   QString* fehler);

// Writes the file, created readable and writable by its owner alone. False
// and a German message in *fehler when that failed; the old file is then
// unchanged.
bool ErinnerungseinstellungenSpeichern(const QString& oeffentlich,
                                       const Erinnerungseinstellungen& e, QString* fehler);

// The warning when users other than the owner may read the file, as for
// Datenbank.ini; empty otherwise.
QString ErinnerungsdateiWarnung(const QString& oeffentlich);

// Addresses separated by commas, semicolons or blanks, as typed.
QStringList AdressenAusText(const QString& text);
// Roughly checked: one "@" with text either side and no blanks.
bool AdresseGueltig(const QString& adresse);
