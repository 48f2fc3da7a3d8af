/*
 * Attaches PDF files to the current driver and opens them, on top of a general attachment page
 * that is configured by one descriptor. The descriptor supplies the buttons, the dataset, the
 * right needed and the way a row is saved. Adding a document goes through FahrerDokumentAnhaengen
 * and then re-reads the list, while moving one is only signalled to the driver window. Database
 * errors are logged and shown here, so they do not leave the page's handlers.
 */
#include "drivers/gui/FahrerDokumenteSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "drivers/Fahrerdokumente.h"
#include "ui/Dateioeffner.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

namespace {

// The driver's list saves only a row being created or changed; a row that
// cannot be saved is given up.
void dokumentzeileSpeichern(Dataset& d) {
    // speichern can also return false without an exception; the list is then not re-read and the
    // edit is not dropped. Only a database error leads to abbrechen, and the user learns of it
    // from the log alone.
    if (!d.istOffen() ||
        (d.zustand() != Dataset::Zustand::Bearbeiten && d.zustand() != Dataset::Zustand::Einfuegen))
        return;
    try {
        if (d.speichern())
            d.aktualisieren();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "saving a document row:" << f.text();
        d.abbrechen();
    }
}

Anhangart fahrerdokumentenart(FahrerDokumenteSeite* seite) {
    // The values are given by position, so their order has to match the fields of Anhangart
    // exactly; two neighbours of the same type would swap without a compile error.
    Anhangart art{
        QStringLiteral("TabSheetFahrerDokumente"),
        nullptr,
        &Arbeitsplatzrechte::FahrerstammdatenAendern,
        &TDataModuleFuhrpark::ZQueryFahrerDokumente,
        Sortierliste::Dokumente,
        "document",
        {"SpeedBtnFahrerDokumentNeu", QStringLiteral("&Neu"),
         QStringLiteral("Ordnet dem Fahrer ein Dokument zu"), true, false},
        {"SpeedBtnFahrerDokumentSpeichern", QStringLiteral("&Speichern"),
         QStringLiteral("Speichert die Änderungen der Dokumentenliste"), true, false},
        {"SpeedBtnFahrerDokumentLoeschen", QStringLiteral("L&öschen"),
         QStringLiteral("Löscht die markierte Dokumentenzuordnung"), true, true},
        {"SpeedBtnFahrerDokumentOeffnen", QStringLiteral("Dok. &zeigen"),
         QStringLiteral("Öffnet das markierte Dokument"), false, true},
        {"SpeedBtnFahrerDokumentHoch", QStringLiteral("▲"),
         QStringLiteral("Dokument nach oben verschieben"), true, false},
        {"SpeedBtnFahrerDokumentRunter", QStringLiteral("▼"),
         QStringLiteral("Dokument nach unten verschieben"), true, false},
        "DBGridFahrerDokumente",
        QString(),
        35,
        36,
        1831,
        lcFahrer,
        dokumentzeileSpeichern,
        // The driver window moves the document: it knows the driver.
        [seite](bool nachOben) { emit seite->verschieben(nachOben); },
    };
    // The driver window hides the list's own fields once it has opened it.
    art.verborgen.clear();
    art.pfeileInLeiste = true;
    return art;
}

} // namespace

// The descriptor is built while the base class is still being constructed. It merely stores the
// page pointer for its move callback, which must not run before construction has finished.
FahrerDokumenteSeite::FahrerDokumenteSeite(const Fensterdienste& dienste,
                                           std::function<bool(const QString&)> starten,
                                           QWidget* parent)
    : Anhangseite(dienste, fahrerdokumentenart(this), parent), starten_(std::move(starten)) {
    static_cast<QVBoxLayout*>(layout())->addWidget(listenbereich_, 1);
    listeGeaendert();
}

void FahrerDokumenteSeite::knoepfeSetzen() {
    rechteAnwenden(dienste_.rechte());
}

// Checks the right again even though the button depends on it, and needs a current driver because
// the document is filed under that driver's name. The file dialog comes next, then the length
// check, and the database is touched last, so cancelling or a refused path changes nothing.
void FahrerDokumenteSeite::neu() {
    if (!darfAendern())
        return;
    Dataset& fa = dienste_.dm.ZQueryFahrer;
    if (!fa.istOffen() || fa.aktuelleZeile() < 0)
        return;
    const QString pfad = dienste_.dialoge.dateiOeffnen(QStringLiteral("Dokument öffnen"), {},
                                                       QStringLiteral("pdf (*.pdf)"));
    // File dialogs may move the working folder; report projects are looked
    // up in the program's folder.
    if (!dienste_.werte().Programmverzeichnis.isEmpty())
        QDir::setCurrent(dienste_.werte().Programmverzeichnis);
    if (pfad.isEmpty())
        return;
    // Paths of up to 255 characters pass and 256 is refused. Converting the separators later swaps
    // single characters, so it cannot lengthen the path again.
    if (pfad.size() >= 256) {
        dienste_.dialoge.warnung(Meldung(42));
        return;
    }
    try {
        if (FahrerDokumentAnhaengen(dienste_.dm.ZConMain(), fa.text(QStringLiteral("NAME")),
                                    QDir::toNativeSeparators(pfad), QDate::currentDate()) ==
            FahrerdokumentErgebnis::SchonZugeordnet) {
            dienste_.dialoge.information(Meldung(1830));
            return;
        }
        // Re-read only after a real insert; a document the driver already has returns above with a
        // message and leaves the list alone.
        liste().aktualisieren();
        listeGeaendert();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "attaching a document:" << f.text();
        dienste_.dialoge.fehler(Meldung(37));
    }
}

// Works through the ways opening can fail from the cheapest on: no path or no such file, no
// program for the file type, and finally a program that did not start. The first and last share
// one message. A folder also counts as missing, since isFile is false for it.
void FahrerDokumenteSeite::markiertesZeigen() {
    try {
        const QString pfad = liste().text(QStringLiteral("DOKUMENTENPFAD")).trimmed();
        if (pfad.isEmpty() || !QFileInfo(pfad).isFile()) {
            dienste_.dialoge.information(Meldung(38));
            return;
        }
        if (!programmFuerDatei(pfad)) {
            dienste_.dialoge.information(keinProgrammText(pfad));
            return;
        }
        if (!starten_(pfad))
            dienste_.dialoge.information(Meldung(38));
    } catch (const std::exception& f) {
        qCWarning(lcFahrer) << "opening a document:" << f.what();
        dienste_.dialoge.fehler(Meldung(37));
    }
}
