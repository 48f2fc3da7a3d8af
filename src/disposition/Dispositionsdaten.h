#pragma once

// A booking in memory and the booking state of one program run: the booking
// being shown or edited, the copy of the one being changed, the name of this
// workstation and the booking dialog's context. One object holds all of it;
// the windows and the command line pass it to the booking operations.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

class TDispositionsdaten {
public:
    QString Kennzeichen;
    QDate DatumVon;
    QDate DatumBis;
    QTime UhrzeitVon;
    QTime UhrzeitBis;
    QString Info;
    QString Fahrer;
    QString Bemerkung1;
    QString Bemerkung2;
    QString Bemerkung3;
    QString Bemerkung4; // tour
    QString Bemerkung5; // cost centre
    QString Arbeitsplatz;
    int GanttFarbe = 0;
    int ValueIndex = 0;

    // Texts empty, dates 1 January 1900 (times 00:00); GanttFarbe and
    // ValueIndex stay. A start date in 1900 therefore marks a reset record.
    void Grundstellung();
    bool IstGrundstellung() const { return DatumVon.year() == 1900; }
};

// The day every reset record carries.
QDate Grundstellungsdatum();

// Booking timestamps are wall-clock times without a zone. They are kept as
// UTC date-times so that comparing them never passes through a change of
// daylight-saving time.
QDateTime DatumMitUhrzeit(const QDate& datum, const QTime& uhrzeit);
// A timestamp read from the database, as a booking timestamp.
QDateTime Zeitstempel(const QDateTime& ausDatenbank);
// The time without seconds and milliseconds. Bookings are shown and entered
// in minutes, so every time the program proposes or stores is cut to one:
// hidden seconds would make a booking shown as 09:00 start after 09:00.
// Invalid stays invalid.
QTime GanzeMinute(const QTime& uhrzeit);

// What the booking dialog was opened for.
enum class Dispositionsmodus { Neu = 0, Aendern = 1, Loeschen = 2, Kopieren = 3 };

class Dispositionsdaten {
public:
    Dispositionsdaten();

    // The booking shown, created or edited; DispositionSpeichern inserts it.
    TDispositionsdaten DispositionsStruktur;
    // Copy taken before a change, copy or delete; DispositionLoeschen
    // deletes the row it names.
    TDispositionsdaten DispositionsStruktur_Alt;

    // Owner written into every new booking; "Fehler" until it was read.
    QString Arbeitsplatzname = QStringLiteral("Fehler");

    // Context of the booking dialog, set by the entry points.
    Dispositionsmodus DispoModus = Dispositionsmodus::Neu;
    bool KennzeichenFest = false;

    // Days shown by the main window's booking chart: 30 ... 360 in steps of 30.
    int DispoZeitraumTage = 30;

    void DispositionsStrukturGrundstellung() { DispositionsStruktur.Grundstellung(); }
    void DispositionsStruktur_AltGrundstellung() { DispositionsStruktur_Alt.Grundstellung(); }
};
