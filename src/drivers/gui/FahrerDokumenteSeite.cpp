#include "drivers/gui/FahrerDokumenteSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Regelhilfen.h"
#include "drivers/Fahrerdokumente.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

FahrerDokumenteSeite::FahrerDokumenteSeite(const Fensterdienste& dienste,
                                           std::function<bool(const QString&)> starten,
                                           QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetFahrerDokumente"), nullptr, parent),
      starten_(std::move(starten)) {
    auto* l = new QVBoxLayout(this);
    auto* tb = new QHBoxLayout;
    auto* neu = werkzeugknopf(QStringLiteral("SpeedBtnFahrerDokumentNeu"), QStringLiteral("&Neu"),
                              QStringLiteral("Ordnet dem Fahrer ein Dokument zu"), this);
    connect(neu, &QToolButton::clicked, this, &FahrerDokumenteSeite::neu);
    auto* speichern = werkzeugknopf(
        QStringLiteral("SpeedBtnFahrerDokumentSpeichern"), QStringLiteral("&Speichern"),
        QStringLiteral("Speichert die Änderungen der Dokumentenliste"), this);
    connect(speichern, &QToolButton::clicked, this, &FahrerDokumenteSeite::speichern);
    loeschen_ =
        werkzeugknopf(QStringLiteral("SpeedBtnFahrerDokumentLoeschen"), QStringLiteral("L&öschen"),
                      QStringLiteral("Löscht die markierte Dokumentenzuordnung"), this);
    connect(loeschen_, &QToolButton::clicked, this, &FahrerDokumenteSeite::loeschen);
    oeffnen_ = werkzeugknopf(QStringLiteral("SpeedBtnFahrerDokumentOeffnen"),
                             QStringLiteral("Dok. &zeigen"),
                             QStringLiteral("Öffnet das markierte Dokument"), this);
    connect(oeffnen_, &QToolButton::clicked, this, &FahrerDokumenteSeite::zeigen);
    auto* hoch = werkzeugknopf(QStringLiteral("SpeedBtnFahrerDokumentHoch"), QStringLiteral("▲"),
                               QStringLiteral("Dokument nach oben verschieben"), this);
    hoch->setArrowType(Qt::UpArrow);
    connect(hoch, &QToolButton::clicked, this, [this] {
        if (darfAendern())
            emit verschieben(true);
    });
    auto* runter =
        werkzeugknopf(QStringLiteral("SpeedBtnFahrerDokumentRunter"), QStringLiteral("▼"),
                      QStringLiteral("Dokument nach unten verschieben"), this);
    runter->setArrowType(Qt::DownArrow);
    connect(runter, &QToolButton::clicked, this, [this] {
        if (darfAendern())
            emit verschieben(false);
    });
    for (QToolButton* b : {neu, speichern, loeschen_, oeffnen_, hoch, runter})
        tb->addWidget(b);
    aenderer_ << neu << speichern << hoch << runter;
    tb->addStretch(1);
    l->addLayout(tb);
    Dataset& d = dienste_.dm.ZQueryFahrerDokumente;
    grid_ = new DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridFahrerDokumente"));
    grid_->setDialogdienst(&dienste_.dialoge);
    grid_->binden(&d);
    l->addWidget(grid_, 1);
    // The buttons follow the list, whoever moves it.
    connect(&d, &Dataset::aktuelleZeileGewechselt, this,
            &FahrerDokumenteSeite::zeilenknoepfeSetzen);
}

bool FahrerDokumenteSeite::darfAendern() const {
    return dienste_.rechte().FahrerstammdatenAendern;
}

void FahrerDokumenteSeite::knoepfeSetzen() {
    for (QToolButton* b : aenderer_)
        b->setEnabled(darfAendern());
    zeilenknoepfeSetzen();
}

void FahrerDokumenteSeite::zeilenknoepfeSetzen() {
    bool hat = false;
    ohneFehler(lcFahrer(), [&] { hat = hatZeilen(dienste_.dm.ZQueryFahrerDokumente); });
    loeschen_->setEnabled(hat && darfAendern());
    oeffnen_->setEnabled(hat);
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
        dienste_.dm.ZQueryFahrerDokumente.aktualisieren();
        zeilenknoepfeSetzen();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrer) << "attaching a document:" << f.text();
        dienste_.dialoge.fehler(Meldung(37));
    }
}

void FahrerDokumenteSeite::speichern() {
    if (!darfAendern())
        return;
    Dataset& d = dienste_.dm.ZQueryFahrerDokumente;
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

void FahrerDokumenteSeite::loeschen() {
    if (!darfAendern())
        return;
    Dataset& d = dienste_.dm.ZQueryFahrerDokumente;
    if (!hatZeilen(d)) {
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
    Dataset& d = dienste_.dm.ZQueryFahrerDokumente;
    if (!hatZeilen(d)) {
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
