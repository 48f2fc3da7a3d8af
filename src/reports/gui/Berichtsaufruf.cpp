/*
 * Collects the values a window hands to the report preparation, turns a dataset's current row into
 * name and text pairs, and runs preparation and output of one report in a single call. Exceptions
 * from either step end as one message text; an empty text means success, any other is logged and,
 * on request, shown.
 */
#include "reports/gui/Berichtsaufruf.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Format.h"
#include "base/Logging.h"
#include "data/Dataset.h"
#include "data/Konfiguration.h"
#include "ui/Fensterdienste.h"

#include <QApplication>
#include <QDate>
#include <QDir>

Wartecursor::Wartecursor() {
    // Qt stacks override cursors, so nested objects each undo just their own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Wartecursor::~Wartecursor() {
    QApplication::restoreOverrideCursor();
}

Berichtsauswahl berichtsauswahl(const Fensterdienste& dienste) {
    Berichtsauswahl auswahl;
    auswahl.programmstart = dienste.werte().Programmstart.isValid() ? dienste.werte().Programmstart
                                                                    : QDate::currentDate();
    // The folder the configuration came from, as the program started.
    QString oeffentlich = dienste.werte().OeffentlicheDokumente;
    if (oeffentlich.isEmpty())
        oeffentlich = OeffentlicheDokumente();
    // Without a known folder grafikordner keeps its default.
    if (!oeffentlich.isEmpty())
        auswahl.grafikordner =
            QDir(oeffentlich).filePath(QStringLiteral("Tevano")) + QLatin1Char('/');
    return auswahl;
}

Berichtszeile datensatzzeile(const Dataset& ds) {
    Berichtszeile zeile;
    // Without a current row the result is empty.
    if (ds.aktuelleZeile() < 0)
        return zeile;
    for (const Feld& f : ds.felder()) {
        // Null becomes an empty text; dates take the short form.
        const fb::Value wert = ds.wert(f.name);
        zeile.emplace_back(f.name, wert.isNull()                   ? QString()
                                   : f.typ == fb::ColumnType::Date ? KurzesDatum(wert.toDate())
                                                                   : wert.toString());
    }
    return zeile;
}

bool berichtAusgeben(const Fensterdienste& dienste, int art, Berichtsziel ziel,
                     const Berichtsauswahl& auswahl, Berichtsfehlerbehandlung behandlung) {
    QString fehler;
    {
        // This block ends before the message box, so the dialog appears with the normal cursor.
        const Wartecursor warten;
        try {
            // Thrown inside the try, so a missing output is reported like a failed one.
            if (!dienste.berichte)
                throw Berichtsfehler(QStringLiteral("Die Berichtsausgabe ist nicht eingerichtet."));
            const Berichtsvorbereitung v = berichtVorbereiten(dienste.dm.ZConMain(), art, auswahl);
            Berichtsdienst dienst(dienste.dm.ZConMain(), dienste.dm.ZConPrv(), *dienste.berichte);
            dienst.ReportAusgeben(art, static_cast<int>(ziel),
                                  dienste.werte().DruckdesignerAufrufen, v.quelle, v.angaben);
        } catch (const Berichtsfehler& f) {
            // This text reaches the user as it is; the handlers below put an introductory sentence
            // before theirs.
            fehler = f.text();
        } catch (const fb::Error& f) {
            fehler = QStringLiteral("Der Bericht konnte nicht erstellt werden.\r") +
                     Datenbankfehlertext(f);
        } catch (const std::exception& f) {
            fehler =
                QStringLiteral("Der Bericht konnte nicht erstellt werden.\r") + Ausnahmetext(f);
        }
    }
    if (fehler.isEmpty())
        return true;
    qCWarning(lcOberflaeche) << "report" << art << "failed:" << fehler;
    if (behandlung == Berichtsfehlerbehandlung::Zeigen)
        dienste.dialoge.fehler(fehler);
    return false;
}
