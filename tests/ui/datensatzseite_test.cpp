/*
 * Drives a Datensatzseite through its buttons and checks the page state, the dataset state, the
 * enabled buttons and the stored rows against each other. Testseite supplies what the tests steer:
 * the plate given to a new record and the check that runs before saving. The fixture puts this
 * page on the shown form over a fresh vehicle list; each test calls oeffnen() first, because page
 * and dataset do not exist before that. Dialogs go to the scripted service, so questions and error
 * messages can be answered and counted.
 */
#include "base/Fortschritt.h"
#include "common/Feldpositionen.h"
#include "data/DataModuleFuhrpark.h"
#include "duedates/Terminverwaltung.h"
#include "support/gui/Steuerelement.h"
#include "ui/DBWidgets.h"
#include "ui/Datensatzseite.h"
#include "ui/UiTestbasis.h"

#include <QVBoxLayout>

namespace {

using Z = Datensatzseite::Zustand;

// A record page over the vehicle list: a grid, plate and info in the edit
// panel, and a "show" button of its own that needs a row only.
class Testseite : public Datensatzseite {
public:
    Testseite(const Fensterdienste& dienste, Dataset& liste)
        : Datensatzseite(dienste, QStringLiteral("TabSheetTest"), liste,
                         {{"BtnNeu", "&Neu", "Neuer Datensatz"},
                          {"BtnAendern", "&Ändern", "Ändern Sie den markierten Datensatz"},
                          {"BtnSpeichern", "&Speichern", "Speichern"},
                          {"BtnLoeschen", "L&öschen", "Löschen"}},
                         {"Neuanlage fehlgeschlagen", "Speichern fehlgeschlagen",
                          "Wirklich löschen?", "Löschen fehlgeschlagen"},
                         {&Arbeitsplatzrechte::SchadenSehen, &Arbeitsplatzrechte::SchadenAendern}) {
        // A button of kind Zeigend depends on a row only; it stays enabled when the change right
        // is taken away.
        knopfHinzufuegen({"BtnZeigen", "&zeigen", "Zeigen"}, Knopfart::Zeigend);
        auto* grid = new DBGrid(this);
        grid->setObjectName("DBGridTest");
        grid->binden(&liste);
        inhalt()->addWidget(grid);
        auto* panel = new QWidget(this);
        panel->setObjectName("PanTest");
        auto* v = new QVBoxLayout(panel);
        for (const char* spalte : {"KENNZEICHEN", "INFO"}) {
            auto* e = new DBEdit(panel);
            e->setObjectName(QStringLiteral("DBEdit") + spalte);
            e->binden(&liste, spalte);
            v->addWidget(e);
        }
        inhalt()->addWidget(panel);
        // The page switches these two against each other: the panel is enabled while a record is
        // created or changed, the grid while browsing.
        setEditbereich(panel);
        setListenansicht(grid, true);
        // The lookup goes by object name, so it has to come after the loop that names the edits.
        // The change button moves the focus to this field.
        setFokusfeld(panel->findChild<DBEdit*>("DBEditINFO"));
    }
    QString kennzeichen = "N-001"; // of a new record; empty: none
    int pruefungen = 0;

protected:
    // Runs for a new record. With an empty plate KENNZEICHEN stays NULL, which the database
    // refuses when the record is saved.
    void neuVorbelegen(Dataset& ds) override {
        if (!kennzeichen.isEmpty())
            ds.setWert("KENNZEICHEN", kennzeichen);
    }
    // Looks at the dataset and at the control, because typed text may still be waiting in the
    // control and not yet be in the dataset. Only when both are empty does it report the error and
    // refuse.
    bool eingabenPruefen() override {
        ++pruefungen;
        if (!liste().text("INFO").isEmpty() ||
            !steuerelement<DBEdit>(this, "DBEditINFO")->text().isEmpty())
            return true;
        dienste_.dialoge.fehler("Info fehlt");
        return false;
    }
};

class DatensatzseiteTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The data module is constructed but not opened; the vehicle list of these tests reads
        // through db.haupt() instead.
        dm = std::make_unique<TDataModuleFuhrpark>(dialoge);
        layouts = std::make_unique<Feldpositionen>(dm->ZQueryVar, db.privat());
        termine = std::make_unique<Terminverwaltung>(dialoge);
        dienste.emplace(Fensterdienste{*dm, dialoge, fortschritt, *layouts, *termine});
    }
    // fahrzeuganzahl may be 0, which gives an open but empty list.
    void oeffnen(int fahrzeuganzahl) {
        fahrzeuge(fahrzeuganzahl);
        ds = liste();
        FB_OK(ds->oeffnen());
        seite = new Testseite(*dienste, *ds);
        (new QVBoxLayout(&form))->addWidget(seite);
        zeigen();
    }
    QToolButton* knopf(const char* name) { return steuerelement<QToolButton>(seite, name); }
    DBEdit* info() { return steuerelement<DBEdit>(seite, "DBEditINFO"); }
    // Enabled buttons: New, Change, Save, Delete, show.
    QString knoepfe() {
        QString s;
        // The order of the names fixes the digits: "01101" means Change, Save and show are
        // enabled, New and Delete are not.
        for (const char* k : {"BtnNeu", "BtnAendern", "BtnSpeichern", "BtnLoeschen", "BtnZeigen"})
            s += knopf(k)->isEnabled() ? '1' : '0';
        return s;
    }
    void infoTippen(const QString& text) {
        fokus(info());
        // Selecting everything first makes the typed text replace the old content instead of
        // joining it.
        info()->selectAll();
        tippen(info(), text);
    }
    QString anzahl() {
        return fb::queryValue(db.haupt(), "SELECT COUNT(*) FROM STAMMDATEN").toString();
    }

    KeinFortschritt fortschritt;
    std::unique_ptr<TDataModuleFuhrpark> dm;
    std::unique_ptr<Feldpositionen> layouts;
    std::unique_ptr<Terminverwaltung> termine;
    std::optional<Fensterdienste> dienste;
    std::unique_ptr<Dataset> ds;
    Testseite* seite = nullptr;
};

// One walk through the states: each step's page state, dataset state,
// enabled buttons, panel, grid and the caption of the change button.
TEST_F(DatensatzseiteTest, BarFollowsTheStateTableThroughCreateChangeAndCancel) {
    oeffnen(2);
    struct Schritt {
        const char* was;
        std::function<void()> tun;
        Z zustand;
        Dataset::Zustand dsZustand;
        QString knoepfe;
        bool panel, grid;
        QString aendernText;
    };
    // The steps build on each other, so their order matters. In "change" the page is already in
    // Aendern while the dataset still shows Anzeigen: the dataset starts editing only with the
    // first input.
    const Schritt schritte[] = {
        {"start", [] {}, Z::Blaettern, Dataset::Zustand::Anzeigen, "11111", false, true, "&Ändern"},
        {"new", [&] { knopf("BtnNeu")->click(); }, Z::Anlegen, Dataset::Zustand::Einfuegen, "00111",
         true, false, "&Ändern"},
        {"type and save",
         [&] {
             infoTippen("Kombi");
             knopf("BtnSpeichern")->click();
         },
         Z::Blaettern, Dataset::Zustand::Anzeigen, "11111", false, true, "&Ändern"},
        {"change", [&] { knopf("BtnAendern")->click(); }, Z::Aendern, Dataset::Zustand::Anzeigen,
         "01101", true, false, "&Cancel"},
        {"type and cancel",
         [&] {
             infoTippen("verworfen");
             // While a record is being changed this button reads "&Cancel" and drops the input.
             knopf("BtnAendern")->click();
         },
         Z::Blaettern, Dataset::Zustand::Anzeigen, "11111", false, true, "&Ändern"},
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.was);
        s.tun();
        EXPECT_EQ(seite->zustand(), s.zustand);
        EXPECT_EQ(ds->zustand(), s.dsZustand);
        EXPECT_EQ(knoepfe(), s.knoepfe);
        EXPECT_EQ(steuerelement<QWidget>(seite, "PanTest")->isEnabled(), s.panel);
        EXPECT_EQ(steuerelement<DBGrid>(seite, "DBGridTest")->isEnabled(), s.grid);
        EXPECT_EQ(knopf("BtnAendern")->text(), s.aendernText);
    }
    EXPECT_TRUE(dialoge.gezeigt.isEmpty()) << dialoge.texte().join("|").toStdString();
    // "Kombi" was saved in the third step; "verworfen" from the last one must not have reached the
    // row. Two vehicles plus the new one make three.
    EXPECT_EQ(gespeichert("N-001", "INFO").toString(), "Kombi");
    EXPECT_EQ(anzahl(), "3");
    EXPECT_EQ(knopf("BtnAendern")->toolTip(), "Ändern Sie den markierten Datensatz");
}

// Both halves work on K-000, the row the list opens on, so the value saved first is what
// cancelling has to bring back.
TEST_F(DatensatzseiteTest, SavingAChangeWritesItAndCancellingDropsIt) {
    oeffnen(2);
    knopf("BtnAendern")->click();
    // Pressing the change button puts the focus into the field named by setFokusfeld().
    EXPECT_EQ(QApplication::focusWidget(), info());
    infoTippen("geändert");
    knopf("BtnSpeichern")->click();
    EXPECT_EQ(gespeichert("K-000", "INFO").toString(), "geändert");

    knopf("BtnAendern")->click();
    infoTippen("nicht gespeichert");
    knopf("BtnAendern")->click(); // "&Cancel"
    EXPECT_EQ(gespeichert("K-000", "INFO").toString(), "geändert");
    EXPECT_EQ(info()->text(), "geändert");
    EXPECT_EQ(seite->zustand(), Z::Blaettern);
}

TEST_F(DatensatzseiteTest, DeleteAsksButANewRecordIsDroppedWithoutAQuestion) {
    oeffnen(2);
    knopf("BtnNeu")->click();
    knopf("BtnLoeschen")->click();
    // The new record was never stored, so dropping it needs no answer, and the count stays at two.
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());
    EXPECT_EQ(seite->zustand(), Z::Blaettern);
    EXPECT_EQ(ds->zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_EQ(anzahl(), "2");

    // Only this one answer is queued. It covers the first click; the second finds the queue empty
    // and gets Ja.
    dialoge.antworten.enqueue(Antwort::Nein);
    knopf("BtnLoeschen")->click();
    EXPECT_EQ(dialoge.texte(), QStringList({"Wirklich löschen?"}));
    EXPECT_EQ(anzahl(), "2");
    // Forgets the first question, so the next comparison sees the second one alone.
    dialoge.leeren();
    knopf("BtnLoeschen")->click(); // answered Ja
    EXPECT_EQ(dialoge.texte(), QStringList({"Wirklich löschen?"}));
    EXPECT_EQ(anzahl(), "1");
    // With K-000 gone the list stands on the row that followed it.
    EXPECT_EQ(ds->text("KENNZEICHEN"), "K-001");
}

// A refused check and a database error both keep the new record in the
// panel, unsaved, with one message each.
TEST_F(DatensatzseiteTest, FailedSavesKeepTheRecordBeingCreated) {
    oeffnen(1);
    struct Fall {
        const char* was;
        QString kennzeichen, info, meldung;
    };
    // The first case has a plate but no info, so eingabenPruefen() stops it before the database is
    // asked. The second has an info, passes that check and fails in the database for want of a
    // plate.
    const Fall faelle[] = {{"check refuses", "N-001", "", "Info fehlt"},
                           {"plate missing (NOT NULL)", "", "Kombi", "Speichern fehlgeschlagen"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Has to be set before the click on New, which is when neuVorbelegen() reads it.
        seite->kennzeichen = f.kennzeichen;
        knopf("BtnNeu")->click();
        ASSERT_EQ(seite->zustand(), Z::Anlegen);
        if (!f.info.isEmpty())
            infoTippen(f.info);
        dialoge.leeren();
        knopf("BtnSpeichern")->click();
        EXPECT_EQ(dialoge.texte(), QStringList({f.meldung}));
        EXPECT_EQ(seite->zustand(), Z::Anlegen);
        EXPECT_EQ(ds->zustand(), Dataset::Zustand::Einfuegen);
        EXPECT_TRUE(steuerelement<QWidget>(seite, "PanTest")->isEnabled());
        EXPECT_EQ(knoepfe(), "00111");
        EXPECT_EQ(anzahl(), "1");
        // Drops the unsaved record without a question, so the next case starts from browsing
        // again.
        knopf("BtnLoeschen")->click();
        EXPECT_EQ(seite->zustand(), Z::Blaettern);
    }
}

// Goes from no row to one and back. On the empty list only New is enabled; saving the first record
// enables all five, and deleting it leads back to "10000".
TEST_F(DatensatzseiteTest, ButtonsThatNeedARowFollowTheList) {
    oeffnen(0);
    EXPECT_EQ(knoepfe(), "10000");
    knopf("BtnNeu")->click();
    infoTippen("erstes");
    knopf("BtnSpeichern")->click();
    EXPECT_EQ(knoepfe(), "11111");
    knopf("BtnLoeschen")->click();
    EXPECT_EQ(anzahl(), "0");
    EXPECT_EQ(knoepfe(), "10000");
}

// Without the change right only what shows stays enabled, whatever the
// table says, and the actions do nothing; the rights switch it both ways.
TEST_F(DatensatzseiteTest, WithoutTheChangeRightThePageIsReadOnly) {
    oeffnen(2);
    // Leaves a record half entered, so that the right is withdrawn in the middle of creating.
    knopf("BtnNeu")->click();
    infoTippen("halb fertig");
    Arbeitsplatzrechte rechte;
    rechte.SchadenAendern = false;
    EXPECT_TRUE(seite->darfSehen(rechte));
    seite->rechteAnwenden(rechte);
    EXPECT_EQ(seite->zustand(), Z::Blaettern); // the new record is dropped
    EXPECT_EQ(ds->zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_EQ(knoepfe(), "00001");
    EXPECT_FALSE(steuerelement<QWidget>(seite, "PanTest")->isEnabled());
    // In the walk through the states saving and cancelling both end in "11111". Here the missing
    // right has to win over that, even when the events are applied directly.
    for (auto e : {Datensatzseite::Ereignis::Speichern, Datensatzseite::Ereignis::Cancel}) {
        seite->ereignisAnwenden(e);
        EXPECT_EQ(knoepfe(), "00001");
    }
    // Called directly, since clicking a disabled button would do nothing anyway and prove nothing
    // about the actions.
    seite->neu();
    seite->aendernUmschalten();
    seite->loeschen();
    EXPECT_EQ(seite->zustand(), Z::Blaettern);
    EXPECT_EQ(anzahl(), "2");
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());

    rechte.SchadenAendern = true;
    seite->rechteAnwenden(rechte);
    EXPECT_EQ(knoepfe(), "11111");
    // Seeing is a right of its own: the answer turns to false although changing is allowed again.
    rechte.SchadenSehen = false;
    EXPECT_FALSE(seite->darfSehen(rechte));
}

} // namespace
