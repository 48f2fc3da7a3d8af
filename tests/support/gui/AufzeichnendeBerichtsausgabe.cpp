/*
 * Records report jobs instead of putting them out. The three output methods differ only in the
 * kind and the options flag they hand to aufzeichnen, which appends one entry to auftraege.
 */
#include "support/gui/AufzeichnendeBerichtsausgabe.h"

#include <QApplication>
#include <QCursor>

void AufzeichnendeBerichtsausgabe::aufzeichnen(AufgezeichneterBericht::Ausgabe a,
                                               const Berichtsjob& job, bool optionen) {
    // Runs before the entry is added, so the callback finds auftraege without this job, and a
    // cursor it changes is the one recorded.
    if (beiAuftrag)
        beiAuftrag(job);
    const QCursor* cursor = QApplication::overrideCursor();
    auftraege.push_back({a, optionen, job, cursor && cursor->shape() == Qt::WaitCursor});
}

void AufzeichnendeBerichtsausgabe::vorschau(const Berichtsjob& job) {
    aufzeichnen(AufgezeichneterBericht::Ausgabe::Vorschau, job, false);
}

void AufzeichnendeBerichtsausgabe::drucken(const Berichtsjob& job, bool druckoptionenZeigen) {
    aufzeichnen(AufgezeichneterBericht::Ausgabe::Drucker, job, druckoptionenZeigen);
}

void AufzeichnendeBerichtsausgabe::designer(const Berichtsjob& job) {
    aufzeichnen(AufgezeichneterBericht::Ausgabe::Designer, job, false);
}
