#pragma once

// The demo fleet's due dates: the odometer and date slots of every vehicle,
// a few overdue, a few due soon, and workshop appointments for some.

#include "data/Demowerkzeug.h"

namespace demo {

class TerminSchreiber : public Schreiber {
public:
    explicit TerminSchreiber(Kontext& k);

    // The due slots into the vehicle's row, appointments into TERMININFO.
    void termineSchreiben(const Fahrzeug& f, Einfueger& stammdaten);

    const Einfueger& termininfo() const { return termininfo_; }

private:
    bool slotPasst(const Fahrzeug& f, int slot) const;
    // Some due slots already have a workshop appointment.
    void termininfo(const Fahrzeug& f, int slot, const QString& wert);

    Einfueger termininfo_;
};

} // namespace demo
