#include "drivers/gui/FahrerDokumenteSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "drivers/Fahrerdokumente.h"

#include <QDir>
#include <QFileInfo>
#include <QToolButton>
#include <tuple>

FahrerDokumenteSeite::FahrerDokumenteSeite(const Fensterdienste& dienste,
                                           std::function<bool(const QString&)> starten,
                                           QWidget* parent)
    : FahrerDetailseite(dienste, QStringLiteral("TabSheetFahrerDokumente"),
                        dienste.dm.ZQueryFahrerDokumente, QStringLiteral("DBGridFahrerDokumente"),
                        parent),
      starten_(std::move(starten)) {
    connect(knopf(QStringLiteral("SpeedBtnFahrerDokumentNeu"), QStringLiteral("&Neu"),
                  QStringLiteral("Ordnet dem Fahrer ein Dokument zu"), true, false),
            &QToolButton::clicked, this, &FahrerDokumenteSeite::neu);
    connect(knopf(QStringLiteral("SpeedBtnFahrerDokumentSpeichern"), QStringLiteral("&Speichern"),
                  QStringLiteral("Speichert die Änderungen der Dokumentenliste"), true, false),
            &QToolButton::clicked, this, &FahrerDokumenteSeite::speichern);
    connect(knopf(QStringLiteral("SpeedBtnFahrerDokumentLoeschen"), QStringLiteral("L&öschen"),
                  QStringLiteral("Löscht die markierte Dokumentenzuordnung"), true, true),
            &QToolButton::clicked, this, &FahrerDokumenteSeite::loeschen);
    connect(knopf(QStringLiteral("SpeedBtnFahrerDokumentOeffnen"), QStringLiteral("Dok. &zeigen"),
                  QStringLiteral("Öffnet das markierte Dokument"), false, true),
            &QToolButton::clicked, this, &FahrerDokumenteSeite::zeigen);
    for (auto [nachOben, name, text, hinweis, pfeil] :
         {std::tuple{true, "SpeedBtnFahrerDokumentHoch", "▲", "Dokument nach oben verschieben",
                     Qt::UpArrow},
          std::tuple{false, "SpeedBtnFahrerDokumentRunter", "▼", "Dokument nach unten verschieben",
                     Qt::DownArrow}}) {
        auto* k = knopf(QLatin1String(name), QString::fromUtf8(text), QString::fromUtf8(hinweis),
                        true, false);
        k->setArrowType(pfeil);
        connect(k, &QToolButton::clicked, this, [this, oben = nachOben] {
            if (darfAendern())
                emit verschieben(oben);
        });
    }
    leisteAbschliessen();
}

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
        liste_.aktualisieren();
        zeilenknoepfeSetzen();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "attaching a document:" << f.text();
        dienste_.dialoge.fehler(Meldung(37));
    }
}

void FahrerDokumenteSeite::speichern() {
    if (!darfAendern())
        return;
    Dataset& d = liste_;
    if (!wirdBearbeitet())
        return;
    try {
        if (d.speichern())
            d.aktualisieren();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "saving a document row:" << f.text();
        d.abbrechen();
    }
}

void FahrerDokumenteSeite::loeschen() {
    if (!darfAendern())
        return;
    Dataset& d = liste_;
    if (!hatZeilen()) {
        dienste_.dialoge.information(Meldung(35));
        return;
    }
    if (!dienste_.dialoge.frage(Meldung(36)))
        return;
    try {
        d.loeschen();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "deleting a document row:" << f.text();
    }
    zeilenknoepfeSetzen();
}

void FahrerDokumenteSeite::zeigen() {
    Dataset& d = liste_;
    if (!hatZeilen()) {
        dienste_.dialoge.information(Meldung(1831));
        return;
    }
    try {
        const QString pfad = d.text(QStringLiteral("DOKUMENTENPFAD")).trimmed();
        if (pfad.isEmpty() || !QFileInfo(pfad).isFile()) {
            dienste_.dialoge.information(Meldung(38));
            return;
        }
        if (!starten_(pfad))
            dienste_.dialoge.information(Meldung(38));
    } catch (const std::exception& f) {
        qCWarning(lcFahrer) << "opening a document:" << f.what();
        dienste_.dialoge.fehler(Meldung(37));
    }
}
