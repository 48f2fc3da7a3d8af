#pragma once

// The settings password: one per installation, in SYSTEM.UMLAUTE of the
// main database. It is kept as a salted Argon2id hash (libsodium's encoded
// form, "$argon2id$..."), never as readable text. Letter case never
// matters: what is hashed and compared is the upper-cased entry.
//
// A stored value not in hash form is a plain password an older installation
// left behind; it is compared as upper-cased text and replaced by its hash
// as soon as it has been matched once. An empty stored value is matched by
// an empty entry only. A wrong entry is answered after a short constant
// delay, so that guessing by machine is slow. The entry is never logged.

#include <QString>

#include <chrono>
#include <functional>

class Dataset;

namespace passwort {

// Whether a stored value is the hashed form.
bool istHash(const QString& gespeichert);

// The hashed form of an entry, with a fresh salt each time. Throws
// std::runtime_error when it cannot be built (out of memory).
QString hashBilden(const QString& eingabe);

// Whether the entry matches the stored value (hash, plain text or empty).
bool passt(const QString& eingabe, const QString& gespeichert);

} // namespace passwort

class Einstellungspasswort {
public:
    using Warten = std::function<void(std::chrono::milliseconds)>;
    // How long a wrong entry waits before it is answered.
    static constexpr std::chrono::milliseconds kVerzoegerung{1000};

    // system: the single-row dataset over SYSTEM on the main database.
    explicit Einstellungspasswort(Dataset& system);

    // Whether the entry matches the password stored now. A plain stored
    // password that matched is replaced by its hash at once, in one unit of
    // work with the row's other pending changes; when that fails the entry
    // is still granted and the failure is logged. A wrong entry returns
    // only after kVerzoegerung. Throws fb::Error when SYSTEM cannot be read.
    bool pruefen(const QString& eingabe);

    // Stores the hash of the new password and posts the row, in one unit of
    // work. On failure UMLAUTE keeps its old value and the error is thrown
    // (fb::Error) or false returned (a rule stopped the post).
    bool setzen(const QString& neu);

    // Tests put in a waiter that records instead of sleeping.
    void setWarten(Warten warten) { warten_ = std::move(warten); }

private:
    bool speichern(const QString& wert);

    Dataset& system_;
    Warten warten_;
};
