#pragma once

// Waiting for rows that another workstation holds, bounded for a whole
// action: the work runs in transactions that wait at most a second for a
// lock and is tried again after a lock or update conflict, until the time
// waited in all reaches the bound. One Sperrwarten serves every row of an
// action, so many held rows together wait no longer than one. While it
// waits, a progress line says so.

#include "base/Fortschritt.h"
#include "common/Sperrkonflikt.h"

#include <QElapsedTimer>
#include <QString>

// How long an action waits in all for rows another connection holds:
// 15 seconds; FUHRPARK_SPERRWARTEZEIT (seconds) overrides it.
constexpr int kSperrWartezeitSekunden = 15;
int SperrWartezeitSekunden();

class Sperrwarten {
public:
    // Each try waits this long for a lock, so that the waiting shows.
    static constexpr int kSchrittSekunden = 1;

    explicit Sperrwarten(Fortschritt* fortschritt,
                         QString text = QStringLiteral("Das Fahrzeug ist an einem anderen "
                                                       "Arbeitsplatz gesperrt, warte"),
                         int grenzeSekunden = SperrWartezeitSekunden());
    ~Sperrwarten();
    Sperrwarten(const Sperrwarten&) = delete;
    Sperrwarten& operator=(const Sperrwarten&) = delete;

    // Call before each try: its time counts as waited when it ends in a
    // conflict.
    void versuchBeginnen();
    // The lock timeout of the try's transaction: a step while time is left,
    // then 0, so that a row still held fails at once.
    int lockTimeout() const;
    // After a lock or update conflict: true when there is time left to try
    // again (after a short pause; the progress shows the wait), false when
    // the bound is used up.
    bool nochmal();
    // The try succeeded or gave up: the progress line of the wait ends.
    // True when it showed, so that a caller with a progress of its own can
    // start that again.
    bool fertig();

private:
    Fortschritt* fortschritt_;
    QString text_;
    qint64 grenzeMs_;
    qint64 gewartetMs_ = 0;
    int konflikte_ = 0;
    bool zeigt_ = false;
    QElapsedTimer versuch_;
};
