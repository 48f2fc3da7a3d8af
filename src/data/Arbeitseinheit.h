#pragma once

// One user action is one unit of work: a post or delete opens a unit on the
// connection it writes to, and every rule it triggers that writes to the same
// connection joins it instead of committing on its own. Only the outermost
// unit commits, after the last rule succeeded; an inner unit is a savepoint,
// so a rule that catches its own failure leaves nothing half done behind.
// Work that must see the committed state (re-reading lists) is queued with
// nachAbschluss() and runs once the outermost unit has committed.

#include "fb/Firebird.h"

#include <functional>
#include <memory>

struct ArbeitseinheitDaten;

class Arbeitseinheit {
public:
    explicit Arbeitseinheit(fb::Connection& verbindung);
    ~Arbeitseinheit(); // rolls back (to its savepoint) unless completed
    Arbeitseinheit(const Arbeitseinheit&) = delete;
    Arbeitseinheit& operator=(const Arbeitseinheit&) = delete;

    fb::Transaction& transaktion();
    bool istAeusserste() const { return aeusserste_; }
    // Whether this outermost unit's transaction has been committed.
    bool festgeschrieben() const { return festgeschrieben_; }
    // Commits when outermost (then runs the queued work), releases the
    // savepoint otherwise.
    void abschliessen();
    // Undoes this unit's work now: the whole transaction when outermost,
    // back to the savepoint otherwise.
    void verwerfen();

    // Whether a unit is open on the connection.
    static bool offen(const fb::Connection& verbindung);
    // Runs f after the outermost unit on the connection has committed, or at
    // once when none is open. A non-null key queues f only once per key.
    static void nachAbschluss(fb::Connection& verbindung, std::function<void()> f,
                              const void* schluessel = nullptr);

private:
    void abmelden();

    fb::Connection& verbindung_;
    ArbeitseinheitDaten* daten_ = nullptr;
    bool aeusserste_ = false;
    bool erledigt_ = false;
    bool festgeschrieben_ = false;
    QString savepoint_;
};
