#pragma once

// The sent-log of the e-mail reminder in the private database
// (ERINNERUNG_VERSAND): one row per recipient and day whose message went
// out. Addresses are compared without regard to case.

#include "fb/Firebird.h"

#include <QDate>
#include <QDateTime>
#include <QString>

bool HeuteGesendet(fb::Connection& privat, const QString& empfaenger, const QDate& tag);

// Marks the message as sent, in a transaction of its own. Throws fb::Error.
void GesendetEintragen(fb::Connection& privat, const QString& empfaenger, const QDate& tag,
                       const QDateTime& zeitpunkt, const QString& betreff);
