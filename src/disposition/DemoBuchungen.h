#pragma once

// The demo fleet's bookings of pool vehicles.

#include "data/Demowerkzeug.h"

namespace demo {

class BuchungsSchreiber : public Schreiber {
public:
    // The drivers are those of the fleet, the pool users among them by index.
    BuchungsSchreiber(Kontext& k, const std::vector<Fahrer>& fahrer,
                      const std::vector<int>& poolnutzer);

    // Bookings of a pool vehicle from six weeks back to six weeks ahead. The
    // next one always starts on a later day than the last one ends, so two
    // bookings never share a moment.
    void buchungen(const Fahrzeug& f);

    const Einfueger& disposition() const { return disposition_; }

private:
    const std::vector<Fahrer>& fahrer_;
    const std::vector<int>& poolnutzer_;
    Einfueger disposition_;
};

} // namespace demo
