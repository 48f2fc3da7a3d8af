#pragma once

// Errors that mean another workstation holds a row this one wants to write.

#include "fb/Firebird.h"

// Firebird reports a row that another transaction still held when the wait
// ended, and one that it changed and committed meanwhile, both as a deadlock
// or update conflict (a lock time-out or a no-wait conflict on some
// servers): the row was not written, and trying again may succeed.
inline bool IstSperrkonflikt(const fb::Error& e) {
    return e.code() == fb::codes::deadlock || e.code() == fb::codes::updateConflict ||
           e.code() == fb::codes::lockConflict || e.code() == fb::codes::lockTimeout;
}
