#pragma once

// The calendar file (iCalendar, RFC 5545) that calendar programs subscribe
// to: due dates as all-day events, bookings as timed events on the wall
// clock of Europe/Berlin. Written with libical.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <vector>

struct Kalendereintrag {
    // Stable across exports (KalenderUid), so a subscribed calendar updates
    // the event instead of adding a second one.
    QString uid;
    QString titel;
    QString beschreibung;
    // All-day event on this day when `von` is not valid.
    QDate tag;
    // A timed event: wall-clock date and time as stored, in Europe/Berlin.
    QDate vonTag;
    QTime von;
    QDate bisTag;
    QTime bis;
    // Days before the event at which the calendar reminds; negative: none.
    int erinnerungTage = -1;
    bool ganztags() const { return !von.isValid(); }
};

inline constexpr const char* kKalenderZeitzone = "Europe/Berlin";

// "<40 hex digits>@tevano-fuhrpark": a hash of the installation and the
// parts that name the event (vehicle and slot, driver and date, booking).
QString KalenderUid(const QString& installation, const QStringList& teile);

// The whole calendar as text (CRLF lines, folded as RFC 5545 asks). The
// stamp is the time of writing, in UTC.
QByteArray KalenderText(const std::vector<Kalendereintrag>& eintraege,
                        const QDateTime& stempel = QDateTime::currentDateTimeUtc());

// Written as the exports are: complete or not at all. False and a German
// message in *fehler when the file cannot be written.
bool KalenderdateiSchreiben(const QString& datei, const std::vector<Kalendereintrag>& eintraege,
                            QString* fehler);
