// What each of the nineteen workstation rights hides or locks in the main
// window and the driver window when it is missing, and that with all
// rights granted everything is there. One case per right: the right set
// to "N" in this workstation's row; every check of the other rights must
// then show the granted state, so a right that locks too much fails too.

#include "data/DataModuleFuhrpark.h"
#include "drivers/gui/FahrerFormular.h"
#include "support/gui/Hauptfenstertest.h"
#include "ui/Datensatzseite.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

enum class Art {
    Reiter,         // the page's tab is shown
    Menue,          // the menu item (or menu) is shown
    Knopf,          // the button is enabled
    SpeichernKnopf, // "Speichern" enabled once the page's change button was pressed
    Seite,          // the page is enabled
    Fahrzeugliste,  // the vehicle list can be switched to "Ändern"
    Reifenliste,    // the tyre data set is writable
    FahrerSchalter, // the driver window's edit switch works
};

struct Pruefung {
    Art art;
    const char* name;
    const char* aendernKnopf = nullptr; // SpeichernKnopf: the button before it
};

struct Recht {
    const char* spalte;
    std::vector<Pruefung> pruefungen;
};

const std::vector<Recht>& rechtetabelle() {
    using A = Art;
    static const std::vector<Recht> t = {
        {"R_STAMMDATEN_AENDERN", {{A::Fahrzeugliste, "SpeedBtnSchreibschutz"}}},
        {"R_FAHRERSTAMMDATEN_SEHEN", {{A::Menue, "Fahrer1"}, {A::Menue, "Fahrerverwaltung1"}}},
        {"R_FAHRERSTAMMDATEN_AENDERN", {{A::FahrerSchalter, "SpeedBtnFahrerSchreibschutz"}}},
        {"R_TERMINE_SEHEN",
         {{A::Reiter, "TabSheetStammdatenTermine"}, {A::Menue, "Terminverwaltung1"}}},
        {"R_TERMINE_AENDERN", {{A::Seite, "TabSheetStammdatenTermine"}}},
        {"R_BILDER_SEHEN", {{A::Reiter, "TabSheetBilder"}}},
        {"R_BILDER_AENDERN",
         {{A::Knopf, "SpeedBtnBildNeu"},
          {A::Knopf, "SpeedBtnBildAendern"},
          {A::Knopf, "SpeedBtnBildLoeschen"},
          {A::Knopf, "SpeedBtnBildInTabelleSpeichern"}}},
        {"R_DOKUMENTE_SEHEN", {{A::Reiter, "TabSheetDokumente"}}},
        {"R_DOKUMENTE_AENDERN",
         {{A::Knopf, "SpeedBtnDokumentNeu"},
          {A::Knopf, "SpeedBtnDokumentAendern"},
          {A::Knopf, "SpeedBtnDokumentLoeschen"}}},
        // The booking buttons belong to the disposition page's own tests.
        {"R_DISPO_SEHEN", {{A::Reiter, "TabSheetMainDisposition"}, {A::Menue, "Disposition1"}}},
        {"R_DISPO_AENDERN", {}},
        {"R_VARKOSTEN_SEHEN",
         {{A::Reiter, "TabSheetMainVarKosten"},
          {A::Reiter, "TabSheetFixkosten"},
          {A::Reiter, "TabSheetMainAuswertung"},
          {A::Menue, "Auswertungen1"}}},
        {"R_VARKOSTEN_AENDERN",
         {{A::Knopf, "SpeedBtnVarKostenNeu"},
          {A::Knopf, "SpeedBtnVarKostenAendern"},
          {A::Knopf, "SpeedBtnVarkostenLoeschen"},
          {A::Knopf, "SpeedBtnVarKostenKopieren"},
          {A::SpeichernKnopf, "SpeedBtnVarKostenSpeichern", "SpeedBtnVarKostenAendern"}}},
        {"R_HISTORIE_SEHEN", {{A::Reiter, "TabSheetMainHistorie"}}},
        {"R_HISTORIE_AENDERN",
         {{A::Knopf, "SpeedBtnHistorieNeu"},
          {A::Knopf, "SpeedBtnHistorieAendern"},
          {A::Knopf, "SpeedBtnHistorieLoeschen"},
          {A::Knopf, "SpeedBtnHistorieDokNeu"},
          {A::Knopf, "SpeedBtnHistorieBildNeu"},
          {A::SpeichernKnopf, "SpeedBtnHistorieSpeichern", "SpeedBtnHistorieAendern"}}},
        {"R_REIFEN_SEHEN", {{A::Reiter, "TabSheetMainReifenverwaltung"}}},
        {"R_REIFEN_AENDERN",
         {{A::Reifenliste, "ZQueryReifen"},
          {A::SpeichernKnopf, "SpeedBtnReifenSpeichern", "SpeedBtnReifenAendern"}}},
        {"R_SCHADEN_SEHEN", {{A::Reiter, "TabSheetMainSchadensverwaltung"}}},
        {"R_SCHADEN_AENDERN",
         {{A::Knopf, "SpeedBtnSchadenNeu"},
          {A::Knopf, "SpeedBtnSchadenAendern"},
          {A::Knopf, "SpeedBtnSchadenLoeschen"},
          {A::Knopf, "SpeedBtnSchadenDokNeu"},
          {A::Knopf, "SpeedBtnSchadenBildNeu"},
          {A::SpeichernKnopf, "SpeedBtnSchadenSpeichern", "SpeedBtnSchadenAendern"}}},
    };
    return t;
}

// The case: the column set to "N", or nullptr for all rights granted.
class ArbeitsplatzrechteTest : public Hauptfenstertest,
                               public ::testing::WithParamInterface<const char*> {
protected:
    void vorbereiten() override {
        // The first vehicle has a row of every kind, so that the buttons
        // for a current row are enabled where the rights allow.
        fb::Connection& h = db.haupt();
        FB_OK(h.execute("INSERT INTO VARKOSTEN (KENNZEICHEN, DATUM, BELEGNUMMER, KMSTAND, "
                        "KOSTENART, KOSTEN) VALUES ('B-ZZ 9', '2026-01-05', 'R1', 6900, "
                        "'Kraftstoff', 80)"));
        for (const char* tabelle : {"HISTORIE", "SCHADEN"})
            FB_OK(h.execute(QStringLiteral("INSERT INTO %1 (KENNZEICHEN, DATUM, UHRZEIT, "
                                           "BEMERKUNG1) VALUES ('B-ZZ 9', '2026-01-01', "
                                           "'10:00', 'Eintrag')")
                                .arg(QLatin1String(tabelle))));
        FB_OK(h.execute("INSERT INTO BILDER (KENNZEICHEN, SORTIERUNG, BEMERKUNG1, BILDPFAD) "
                        "VALUES ('B-ZZ 9', 1, 'Front', 'front.jpg')"));
        FB_OK(h.execute("INSERT INTO DOKUMENTE (KENNZEICHEN, SORTIERUNG, BEMERKUNG1, "
                        "DOKUMENTENPFAD) VALUES ('B-ZZ 9', 1, 'Schein', 'schein.pdf')"));
        if (GetParam()) {
            FB_OK(db.privat().execute(
                QStringLiteral("UPDATE SYSTEMPRV SET %1 = 'N'").arg(QLatin1String(GetParam()))));
        }
    }

    // Whether the check finds the granted state; fails the test when the
    // control is missing.
    bool gewaehrt(const Pruefung& p) {
        const QString name = QLatin1String(p.name);
        switch (p.art) {
        case Art::Reiter: {
            QWidget* seite = w<QWidget>(name);
            QTabWidget* tabs = nullptr;
            for (QObject* o = seite->parent(); o && !tabs; o = o->parent())
                tabs = qobject_cast<QTabWidget*>(o);
            EXPECT_NE(tabs, nullptr) << p.name;
            return tabs && tabs->isTabVisible(tabs->indexOf(seite));
        }
        case Art::Menue: {
            if (auto* m = fenster->findChild<QMenu*>(name))
                return m->menuAction()->isVisible();
            return w<QAction>(name)->isVisible();
        }
        case Art::Knopf:
            return w<QToolButton>(name)->isEnabled();
        case Art::SpeichernKnopf: {
            auto* aendern = w<QToolButton>(QLatin1String(p.aendernKnopf));
            const bool gedrueckt = aendern->isEnabled();
            if (gedrueckt)
                aendern->click();
            const bool an = w<QToolButton>(name)->isEnabled();
            if (gedrueckt)
                aendern->click(); // "&Cancel"
            return an;
        }
        case Art::Seite:
            return w<QWidget>(name)->isEnabled();
        case Art::Fahrzeugliste: {
            auto* knopf = w<QToolButton>(name);
            auto* modus = w<QLabel>("PanGlobalEdit");
            const bool aenderbar = knopf->isEnabled() && !dm->ZQueryStammdaten.nurLesen() &&
                                   modus->text() == QStringLiteral("Ändern");
            // Either all of it or none of it.
            EXPECT_EQ(knopf->isEnabled(), aenderbar);
            return aenderbar;
        }
        case Art::Reifenliste:
            return !dm->ZQueryReifen.nurLesen();
        case Art::FahrerSchalter: {
            TFahrerFormular fahrer(*dienste, fenster.get());
            fahrer.show();
            QApplication::processEvents();
            auto* knopf = steuerelement<QToolButton>(&fahrer, name);
            const bool aenderbar = knopf->isEnabled() && !dm->ZQueryFahrer.nurLesen() &&
                                   steuerelement<QLabel>(&fahrer, "PanFahrerGlobalEdit")->text() ==
                                       QStringLiteral("Ändern");
            EXPECT_EQ(knopf->isEnabled(), aenderbar);
            fahrer.close();
            return aenderbar;
        }
        }
        return false;
    }
};

TEST_P(ArbeitsplatzrechteTest, AMissingRightHidesOrLocksExactlyItsPart) {
    const char* fehlt = GetParam();
    // The workstation's row as the case set it.
    for (const Rechtsangabe& a : AlleRechte())
        EXPECT_EQ(dienste->rechte().*a.recht, !fehlt || QLatin1String(fehlt) != a.spalte)
            << a.spalte;
    for (const Recht& r : rechtetabelle()) {
        const bool soll = !fehlt || QLatin1String(fehlt) != QLatin1String(r.spalte);
        for (const Pruefung& p : r.pruefungen)
            EXPECT_EQ(gewaehrt(p), soll) << r.spalte << ": " << p.name;
    }
}

std::vector<const char*> faelle() {
    std::vector<const char*> f = {nullptr};
    for (const Rechtsangabe& a : AlleRechte())
        f.push_back(a.spalte);
    return f;
}

INSTANTIATE_TEST_SUITE_P(Rights, ArbeitsplatzrechteTest, ::testing::ValuesIn(faelle()),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param ? i.param : "ALLE_GEWAEHRT");
                         });

} // namespace
