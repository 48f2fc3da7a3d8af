#include "vehicles/gui/DokumenteSeite.h"

#include "base/Dialogdienst.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Sortierung.h"
#include "data/Regelhilfen.h"
#include "ui/Bedienelemente.h"
#include "ui/DBWidgets.h"
#include "ui/Dateioeffner.h"
#include "vehicles/Zuordnungen.h"
#include "vehicles/gui/Zuordnungsdialoge.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

DokumenteSeite::DokumenteSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetDokumente"),
                   &Arbeitsplatzrechte::DokumenteSehen, parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto* leiste = new QHBoxLayout;
    neu_ = werkzeugknopf(QStringLiteral("SpeedBtnDokumentNeu"), QStringLiteral("&Neu"),
                         QStringLiteral("Laden Sie ein neues Dokument zu diesem Fahrzeug"), this);
    aendern_ = werkzeugknopf(
        QStringLiteral("SpeedBtnDokumentAendern"), QStringLiteral("&Speichern"),
        QString::fromUtf8("Speichern Sie Änderungen der Daten des markierten Dokumentes"), this);
    loeschen_ = werkzeugknopf(
        QStringLiteral("SpeedBtnDokumentLoeschen"), QString::fromUtf8("L&öschen"),
        QString::fromUtf8("Löschen Sie nach einer Sicherheitsabfrage die Dokumentenzuordnung zu "
                          "diesem Fahrzeug"),
        this);
    oeffnen_ =
        werkzeugknopf(QStringLiteral("SpeedBtnDokumentOeffnen"), QStringLiteral("Dok. &zeigen"),
                      QStringLiteral("Zeigt das in der Tabelle markierte Dokument"), this);
    for (QToolButton* k : {neu_, aendern_, loeschen_, oeffnen_})
        leiste->addWidget(k);
    leiste->addStretch(1);
    v->addLayout(leiste);
    connect(neu_, &QToolButton::clicked, this, &DokumenteSeite::neu);
    connect(aendern_, &QToolButton::clicked, this, &DokumenteSeite::aenderungenSpeichern);
    connect(loeschen_, &QToolButton::clicked, this, &DokumenteSeite::loeschen);
    connect(oeffnen_, &QToolButton::clicked, this, &DokumenteSeite::zeigen);

    auto* unten = new QHBoxLayout;
    auto* pfeile = new QVBoxLayout;
    auf_ = werkzeugknopf(
        QStringLiteral("SpeedBtnDokumentAuf"), QString(),
        QStringLiteral(
            "Markierte Dokumentenzuordnung in der Tabelle eine Zeile nach oben sortieren"),
        this);
    ab_ = werkzeugknopf(
        QStringLiteral("SpeedBtnDokumentAb"), QString(),
        QStringLiteral(
            "Markierte Dokumentezuordnung in der Tabelle eine Zeile nach unten sortieren"),
        this);
    for (auto [knopf, pfeil] : {std::pair{auf_, Qt::UpArrow}, std::pair{ab_, Qt::DownArrow}}) {
        knopf->setArrowType(pfeil);
        knopf->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    pfeile->addWidget(auf_);
    pfeile->addWidget(ab_);
    pfeile->addStretch(1);
    unten->addLayout(pfeile);
    connect(auf_, &QToolButton::clicked, this, [this] { verschieben(true); });
    connect(ab_, &QToolButton::clicked, this, [this] { verschieben(false); });

    Dataset& ds = dienste_.dm.ZQueryDokumente;
    for (const char* verborgen : {"KENNZEICHEN", "SORTIERUNG"})
        if (Feld* f = ds.feld(QLatin1String(verborgen)))
            f->sichtbar = false;
    ds.setFeldreihenfolge(ds.feldreihenfolge());
    grid_ = new DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridDokumente"));
    grid_->setDialogdienst(&dienste_.dialoge);
    grid_->binden(&ds);
    unten->addWidget(grid_, 1);
    v->addLayout(unten, 1);
    // The page follows its own list, whoever moves or changes it.
    connect(&ds, &Dataset::inhaltGeaendert, this, &DokumenteSeite::listeGeaendert);
    listeGeaendert();
}

bool DokumenteSeite::hatDokumente() const {
    try {
        return hatZeilen(dienste_.dm.ZQueryDokumente);
    } catch (const fb::Error&) {
        return false;
    }
}

void DokumenteSeite::rechteAnwenden(const Arbeitsplatzrechte& rechte) {
    darfAendern_ = rechte.DokumenteAendern;
    grid_->setBearbeitbar(darfAendern_);
    neu_->setEnabled(darfAendern_);
    listeGeaendert();
}

void DokumenteSeite::listeGeaendert() {
    const bool hatDokumente = this->hatDokumente();
    const bool darfAendern = darfAendern_ && dienste_.rechte().DokumenteAendern;
    oeffnen_->setEnabled(hatDokumente);
    for (QToolButton* k : {aendern_, loeschen_, auf_, ab_})
        k->setEnabled(hatDokumente && darfAendern);
}

void DokumenteSeite::neu() {
    if (!darfAendern_)
        return;
    Dialogdienst& dialoge = dienste_.dialoge;
    TDataModuleFuhrpark& dm = dienste_.dm;
    const QString datei = dokumentWaehlen(dialoge);
    if (!datei.isEmpty()) {
        const QString kennzeichen = dm.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
        try {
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
    programmverzeichnisSetzen(dienste_.werte());
}

void DokumenteSeite::aenderungenSpeichern() {
    if (darfAendern_)
        ZuordnungslisteSpeichern(dienste_.dm.ZQueryDokumente, "document");
}

void DokumenteSeite::loeschen() {
    if (!darfAendern_)
        return;
    if (!hatDokumente()) {
        dienste_.dialoge.information(Meldung(35));
        return;
    }
    if (!dienste_.dialoge.frage(Meldung(36)))
        return;
    try {
        dienste_.dm.ZQueryDokumente.loeschen();
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "deleting a document:" << f.text();
    } catch (const Abbruch&) {
    }
}

void DokumenteSeite::zeigen() {
    if (!hatDokumente()) {
        dienste_.dialoge.information(Meldung(39));
        return;
    }
    try {
        const QString pfad = dienste_.dm.ZQueryDokumente.text(QStringLiteral("DOKUMENTENPFAD"));
        if (pfad.isEmpty() || !QFileInfo::exists(pfad)) {
            dienste_.dialoge.information(Meldung(38));
            return;
        }
        if (!dateiMitStandardprogrammOeffnen(pfad))
            dienste_.dialoge.fehler(Meldung(37));
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "opening a document:" << f.text();
        dienste_.dialoge.fehler(Meldung(37));
    }
}

void DokumenteSeite::verschieben(bool nachOben) {
    if (!darfAendern_)
        return;
    try {
        SortierungTauschen(nachOben ? Sortierrichtung::Anfang : Sortierrichtung::Ende,
                           Sortierliste::Dokumente, dienste_.dm.ZQueryDokumente,
                           dienste_.dm.ZConMain(), dienste_.dialoge);
    } catch (const fb::Error& f) {
        qCWarning(lcFahrzeuge) << "moving a document:" << f.text();
    }
}
