#pragma once

// The e-mail reminder: the list of what is due, as plain text and HTML
// with the calendar attached, to the fleet managers and, when the settings
// say so, to each driver with an e-mail address (their own dates and the
// vehicles they drive). Each recipient gets at most one message a day; the
// sent-log in the private database remembers who got one.

#include "duedates/Faelligkeiten.h"
#include "reminders/Erinnerungseinstellungen.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class Dialogdienst;

struct Erinnerungsnachricht {
    QString empfaenger;
    bool fahrer = false; // a driver's own message
    QString betreff;
    QString text;
    QString html;
    QByteArray kalender;
    int anzahl = 0;
    int ueberfaellig = 0;
    bool heuteGesendet = false; // the sent-log has it for today
};

// The messages for today, one per recipient with something due; a
// recipient who has nothing due gets none. Throws fb::Error.
std::vector<Erinnerungsnachricht> ErinnerungenZusammenstellen(fb::Connection& haupt,
                                                              fb::Connection& privat,
                                                              const Erinnerungseinstellungen& e,
                                                              const Faelligkeitsvorgaben& vorgaben,
                                                              Dialogdienst& dialoge);

// Subject, text and HTML for these items.
void ErinnerungstextBauen(Erinnerungsnachricht& n, const std::vector<Faelligkeit>& eintraege,
                          const QDate& heute, const QDate& bis, const QString& anrede);

struct Versandergebnis {
    int gesendet = 0;
    int uebersprungen = 0; // already sent today
    QString fehler;        // empty when every message went out
};

// Sends the messages that the sent-log does not have for today, one by
// one, and marks each in the log right after the server took it. Stops at
// the first failure: that message gets no mark. meldung gets one line per
// message for the user.
Versandergebnis ErinnerungenSenden(fb::Connection& privat, const Mailzugang& zugang,
                                   std::vector<Erinnerungsnachricht>& nachrichten,
                                   const QDateTime& jetzt,
                                   const std::function<void(const QString&)>& meldung);
