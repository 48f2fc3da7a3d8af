/*
 * Nested units on one connection share a single record, found through a static map: the first unit
 * creates it with the transaction, later ones find it and set a savepoint. A unit ends once, by
 * abschliessen() or verwerfen(), and further calls do nothing. The outermost unit owns the record
 * and deletes it, so inner units must be gone before it is destroyed.
 */
#include "data/Arbeitseinheit.h"

#include "base/Logging.h"

#include <map>
#include <optional>
#include <vector>

struct ArbeitseinheitDaten {
    std::unique_ptr<fb::Transaction> transaktion;
    // Only counts up, so a savepoint name is not reused within the transaction: AE_1, then AE_2,
    // even if AE_1 is already released.
    int naechsterSavepoint = 0;
    std::vector<std::pair<const void*, std::function<void()>>> danach;
};

namespace {

// Open units per connection. The program works on its connections from one
// thread; the map only tells a rule which transaction to join.
std::map<const fb::ConnectionData*, ArbeitseinheitDaten*>& offeneEinheiten() {
    static std::map<const fb::ConnectionData*, ArbeitseinheitDaten*> m;
    return m;
}

void ausfuehren(fb::Transaction& t, const QString& sql) {
    fb::Statement s(t.connection(), t, sql);
    s.execute();
}

} // namespace

// The record enters the map only once its transaction exists; if starting it throws, nothing stays
// registered.
Arbeitseinheit::Arbeitseinheit(fb::Connection& verbindung) : verbindung_(verbindung) {
    auto& m = offeneEinheiten();
    auto it = m.find(verbindung.data());
    if (it == m.end()) {
        daten_ = new ArbeitseinheitDaten;
        try {
            daten_->transaktion = std::make_unique<fb::Transaction>(verbindung);
        } catch (...) {
            delete daten_;
            throw;
        }
        m[verbindung.data()] = daten_;
        aeusserste_ = true;
    } else {
        daten_ = it->second;
        savepoint_ = QStringLiteral("AE_%1").arg(++daten_->naechsterSavepoint);
        ausfuehren(*daten_->transaktion, QStringLiteral("SAVEPOINT ") + savepoint_);
    }
}

// A database error is logged here, because an exception leaving a destructor would end the
// program.
Arbeitseinheit::~Arbeitseinheit() {
    if (!erledigt_) {
        try {
            verwerfen();
        } catch (const fb::Error& e) {
            qCWarning(lcDaten) << "Zurücksetzen fehlgeschlagen:" << e.text();
        }
    }
    if (aeusserste_) {
        abmelden();
        delete daten_;
    }
}

// The pointer is compared because queued work may meanwhile have registered a new record for the
// same connection, which must stay.
void Arbeitseinheit::abmelden() {
    auto& m = offeneEinheiten();
    auto it = m.find(verbindung_.data());
    if (it != m.end() && it->second == daten_)
        m.erase(it);
}

fb::Transaction& Arbeitseinheit::transaktion() {
    return *daten_->transaktion;
}

void Arbeitseinheit::abschliessen() {
    if (erledigt_)
        return;
    if (!aeusserste_) {
        ausfuehren(*daten_->transaktion, QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
        erledigt_ = true;
        return;
    }
    // If the commit throws, erledigt_ is still false and the destructor rolls back.
    daten_->transaktion->commit();
    erledigt_ = true;
    festgeschrieben_ = true;
    // The unit is closed before the queued work runs, so that work may open
    // units of its own.
    auto danach = std::move(daten_->danach);
    abmelden();
    // A database error in one queued function doesn't stop the next. The first is rethrown at the
    // end, when the data is already committed; festgeschrieben() lets the caller tell.
    std::optional<fb::Error> erster;
    for (auto& [schluessel, f] : danach) {
        try {
            f();
        } catch (const fb::Error& e) {
            qCWarning(lcDaten) << "Nacharbeit fehlgeschlagen:" << e.text();
            if (!erster)
                erster = e;
        }
    }
    if (erster)
        throw *erster;
}

void Arbeitseinheit::verwerfen() {
    if (erledigt_)
        return;
    // Set before the rollback, so the destructor doesn't try a failed one again.
    erledigt_ = true;
    if (aeusserste_) {
        if (daten_->transaktion->isActive())
            daten_->transaktion->rollback();
        daten_->danach.clear();
    } else {
        ausfuehren(*daten_->transaktion, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
    }
}

bool Arbeitseinheit::offen(const fb::Connection& verbindung) {
    return offeneEinheiten().count(verbindung.data()) > 0;
}

void Arbeitseinheit::nachAbschluss(fb::Connection& verbindung, std::function<void()> f,
                                   const void* schluessel) {
    auto& m = offeneEinheiten();
    auto it = m.find(verbindung.data());
    if (it == m.end()) {
        f();
        return;
    }
    // The first function queued under a key wins; without a key each call adds an entry.
    auto& liste = it->second->danach;
    if (schluessel)
        for (const auto& [k, g] : liste)
            if (k == schluessel)
                return;
    liste.emplace_back(schluessel, std::move(f));
}
