#include "costs/gui/FahrzeugauswertungSeite.h"

#include "base/Format.h"
#include "base/Logging.h"
#include "costs/Fahrzeugauswertung.h"
#include "reports/Berichtstexte.h"
#include "reports/gui/Berichtsaufruf.h"
#include "ui/Bedienelemente.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

FahrzeugauswertungSeite::FahrzeugauswertungSeite(const Fensterdienste& dienste, QWidget* parent)
    : Fensterseite(dienste, QStringLiteral("TabSheetMainAuswertung"),
                   &Arbeitsplatzrechte::VarKostenSehen, parent) {
    auto* h = new QHBoxLayout(this);
    auto* jahr = new QComboBox(this);
    jahr->setObjectName(QStringLiteral("CmbBoxFahrzeugauswertungJahr"));
    for (int j = 2000; j <= 2030; ++j)
        jahr->addItem(QString::number(j));
    auto* monat = new QComboBox(this);
    monat->setObjectName(QStringLiteral("CmbBoxFahrzeugauswertungMonat"));
    for (int m = 1; m <= 12; ++m)
        monat->addItem(Monatsname(m));
    const QDate heute = QDate::currentDate();
    jahr->setCurrentIndex(jahr->findText(QString::number(heute.year())));
    monat->setCurrentIndex(heute.month() - 1);
    h->addWidget(beschriftung(QStringLiteral("Jahr:"), {}, this));
    h->addWidget(jahr);
    h->addWidget(beschriftung(QStringLiteral("Monat:"), {}, this));
    h->addWidget(monat);
    h->addStretch(1);
    auto* drucken = new QToolButton(this);
    drucken->setObjectName(QStringLiteral("ToolBtnFahrzeugauswertungDrucken"));
    drucken->setText(QStringLiteral("Drucken"));
    drucken->setPopupMode(QToolButton::InstantPopup);
    auto* menue = new QMenu(drucken);
    menue->setObjectName(QStringLiteral("PopupMenuFahrzeugauswertungDrucken"));
    const std::pair<const char*, int> eintraege[] = {
        {"Kostenauswertung", 7}, {"Grafik/Kostenanteile", 8}, {"Grafik/Kostenverlauf", 9}};
    for (const auto& [text, art] : eintraege)
        connect(menue->addAction(QLatin1String(text)), &QAction::triggered, this,
                [this, art = art] { berichtDrucken(art); });
    menue->addSeparator();
    menue->addAction(QStringLiteral("Abbrechen"));
    drucken->setMenu(menue);
    h->addWidget(drucken);
    h->setAlignment(Qt::AlignTop);
}

void FahrzeugauswertungSeite::berichtDrucken(int art) {
    const Berichtsart* bericht = berichtsart(art);
    Dataset& fahrzeuge = dienste_.dm.ZQueryStammdaten;
    const QString kennzeichen =
        fahrzeuge.istOffen() ? fahrzeuge.text(QStringLiteral("KENNZEICHEN")) : QString();
    if (!bericht || kennzeichen.isEmpty())
        return;
    const Wartecursor warten;
    const auto* jahr = findChild<QComboBox*>(QStringLiteral("CmbBoxFahrzeugauswertungJahr"));
    const Auswertungszeitraum zeitraum =
        Auswertungszeitraum::ganzesJahr(jahr->currentText().toInt());
    std::optional<Fahrzeugauswertung> auswertung;
    try {
        auswertung = FahrzeugauswertungBerechnen(dienste_.dm.ZConMain(), kennzeichen, zeitraum,
                                                 GrafikWert::Varkosten);
    } catch (const fb::Error& f) {
        qCWarning(lcKosten) << "vehicle evaluation for the report:" << f.text();
        return;
    }
    if (!auswertung)
        return;
    Berichtsangaben angaben = berichtsgrundangaben(dienste_);
    fahrzeugauswertungEintragen(*auswertung, angaben);
    angaben.aktuellesFahrzeug = [&fahrzeuge] { return datensatzzeile(fahrzeuge); };
    if (!bericht->grafikdatei.isEmpty()) {
        // The chart reports print the picture of the page's chart.
        const QString pfad = grafikpfad(angaben, bericht->grafikdatei);
        QString fehler;
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        if (!grafikSchreiben(art == 8 ? kostenanteileGrafik(*auswertung)
                                      : kostenverlaufGrafik(*auswertung),
                             pfad, &fehler)) {
            qCWarning(lcKosten) << "chart picture for the report:" << fehler;
            return;
        }
    }
    berichtAusgeben(dienste_, art, Berichtsziel::Vorschau,
                    Berichtsquelle{QString(), {{QStringLiteral("P1"), fb::Value(kennzeichen)}}},
                    angaben, Berichtsfehlerbehandlung::Protokollieren);
}
