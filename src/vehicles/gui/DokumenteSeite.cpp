/*
 * Lists a vehicle's documents without a preview: a chosen file is stored at once, and a marked one
 * is opened for the user. The base class runs the list from the description in dokumentenart. neu
 * checks the chosen path for length and duplicates, writes it and refreshes the list;
 * markiertesZeigen reads the path back from the marked row and hands it on if the file still
 * exists.
 */
#include "vehicles/gui/DokumenteSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "ui/Dateioeffner.h"
#include "vehicles/Zuordnungen.h"
#include "vehicles/gui/Zuordnungsdialoge.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The entries are matched to the fields of Anhangart by position, so one added or moved here must
// agree with the order declared there.
Anhangart dokumentenart() {
    return {
        QStringLiteral("TabSheetDokumente"),
        &Arbeitsplatzrechte::DokumenteSehen,
        &Arbeitsplatzrechte::DokumenteAendern,
        &TDataModuleFuhrpark::ZQueryDokumente,
        Sortierliste::Dokumente,
        "document",
        {"SpeedBtnDokumentNeu", QStringLiteral("&Neu"),
         QStringLiteral("Laden Sie ein neues Dokument zu diesem Fahrzeug"), true, false},
        {"SpeedBtnDokumentAendern", QStringLiteral("&Speichern"),
         QString::fromUtf8("Speichern Sie Änderungen der Daten des markierten Dokumentes")},
        {"SpeedBtnDokumentLoeschen", QString::fromUtf8("L&öschen"),
         QString::fromUtf8("Löschen Sie nach einer Sicherheitsabfrage die Dokumentenzuordnung zu "
                           "diesem Fahrzeug")},
        {"SpeedBtnDokumentOeffnen", QStringLiteral("Dok. &zeigen"),
         QStringLiteral("Zeigt das in der Tabelle markierte Dokument"), false, true},
        {"SpeedBtnDokumentAuf", QString(),
         QStringLiteral(
             "Markierte Dokumentenzuordnung in der Tabelle eine Zeile nach oben sortieren")},
        {"SpeedBtnDokumentAb", QString(),
         QStringLiteral(
             "Markierte Dokumentezuordnung in der Tabelle eine Zeile nach unten sortieren")},
        "DBGridDokumente",
        QString(),
        35,
        36,
        39,
        lcFahrzeuge,
        [](Dataset& d) { ZuordnungslisteSpeichern(d, "document"); },
    };
}

} // namespace

DokumenteSeite::DokumenteSeite(const Fensterdienste& dienste, QWidget* parent)
    : Anhangseite(dienste, dokumentenart(), parent) {
    static_cast<QVBoxLayout*>(layout())->addWidget(listenbereich_, 1);
    // Called only after the list area is in the layout, and from here rather than the base
    // constructor, where this class's overrides would not be reached.
    listeGeaendert();
}

void DokumenteSeite::neu() {
    if (!darfAendern())
        return;
    Dialogdienst& dialoge = dienste_.dialoge;
    TDataModuleFuhrpark& dm = dienste_.dm;
    const QString datei = dokumentWaehlen(dialoge);
    if (!datei.isEmpty()) {
        const QString kennzeichen = dm.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
        try {
            // The length is tested first because it needs no database: 255 characters pass, 256 do
            // not. A path the vehicle already has is reported and not entered twice.
            if (datei.size() > kMaxZuordnungspfad)
                dialoge.warnung(Meldung(42));
            else if (ZuordnungVorhanden(dm.ZConMain(), Zuordnungsart::Dokument, kennzeichen, datei))
                dialoge.information(Meldung(40));
            else {
                ZuordnungEintragen(dm.ZConMain(), Zuordnungsart::Dokument, kennzeichen, datei,
                                   QDate::currentDate());
                dm.ZQueryDokumente.aktualisieren();
            }
        } catch (const fb::Error& f) {
            qCWarning(lcFahrzeuge) << "storing a document:" << f.text();
            dialoge.fehler(Meldung(37));
        }
    }
    // Reached after a cancelled choice, a refused path and a caught database error alike, not just
    // after a successful store.
    programmverzeichnisSetzen(dienste_.werte());
}

void DokumenteSeite::markiertesZeigen() {
    try {
        const QString pfad = liste().text(QStringLiteral("DOKUMENTENPFAD"));
        // Only the path is stored, so the file may have been moved or deleted since. An empty path
        // gets the same message 38.
        if (pfad.isEmpty() || !QFileInfo::exists(pfad)) {
            dienste_.dialoge.information(Meldung(38));
            return;
        }
        dateiFuerBenutzerOeffnen(pfad, dienste_.dialoge, Meldung(37));
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "opening a document:" << f.text();
        dienste_.dialoge.fehler(Meldung(37));
    }
}
