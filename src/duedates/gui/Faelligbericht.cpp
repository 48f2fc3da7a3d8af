/*
 * Turns a list of due dates into a report job and sends it to the designer, the printer or the
 * preview. The designer setting wins over the requested target. A missing report output is raised
 * as a Berichtsfehler, so it ends in the same message as a failing report.
 */
#include "duedates/gui/Faelligbericht.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Logging.h"
#include "reports/Faelligbericht.h"
#include "reports/gui/Berichtsaufruf.h"
#include "ui/Fensterdienste.h"

bool faelligberichtAusgeben(const Fensterdienste& dienste, const Faelligkeitsliste& liste,
                            Berichtsziel ziel) {
    // Only collected inside the block and shown after it, so warten is destroyed before the
    // message box opens.
    QString fehler;
    {
        const Wartecursor warten;
        try {
            if (!dienste.berichte)
                throw Berichtsfehler(QStringLiteral("Die Berichtsausgabe ist nicht eingerichtet."));
            const Berichtsjob job = FaelligBerichtsjob(liste, ziel);
            if (dienste.werte().DruckdesignerAufrufen)
                dienste.berichte->designer(job);
            else if (ziel == Berichtsziel::Drucker)
                dienste.berichte->drucken(job, true);
            else
                dienste.berichte->vorschau(job);
        } catch (const Berichtsfehler& f) {
            fehler = f.text();
        } catch (const std::exception& f) {
            fehler =
                QStringLiteral("Der Bericht konnte nicht erstellt werden.\r") + Ausnahmetext(f);
        }
    }
    if (fehler.isEmpty())
        return true;
    qCWarning(lcOberflaeche) << "due list report failed:" << fehler;
    dienste.dialoge.fehler(fehler);
    return false;
}
