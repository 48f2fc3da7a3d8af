#pragma once

// A report output for window tests: records every job handed to it, with
// the cursor that was showing at that moment, and shows nothing. A test
// may make it fail to see how a window copes.

#include "reports/Berichtsausgabe.h"

#include <QString>

#include <functional>
#include <vector>

struct AufgezeichneterBericht {
    enum class Ausgabe { Vorschau, Drucker, Designer };
    Ausgabe ausgabe = Ausgabe::Vorschau;
    bool druckoptionenZeigen = false;
    Berichtsjob job;
    bool warteCursor = false; // the hourglass was showing
};

class AufzeichnendeBerichtsausgabe : public Berichtsausgabe {
public:
    void vorschau(const Berichtsjob& job) override;
    void drucken(const Berichtsjob& job, bool druckoptionenZeigen) override;
    void designer(const Berichtsjob& job) override;

    std::vector<AufgezeichneterBericht> auftraege;
    // Runs at each job before it is recorded; may throw.
    std::function<void(const Berichtsjob&)> beiAuftrag;

private:
    void aufzeichnen(AufgezeichneterBericht::Ausgabe a, const Berichtsjob& job, bool optionen);
};
