// The settings password dialog and the page "Arbeitsplatzrechte": unlocking
// with the password, saving the rights, setting a new password.

#include "data/DataModuleFuhrpark.h"
#include "settings/Passwort.h"
#include "settings/gui/ArbeitsplatzrechteSeite.h"
#include "settings/gui/PasswortDlg.h"
#include "support/gui/Einzelfenstertest.h"
#include "ui/DBWidgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQueue>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Eleven letters are typed one key at a time; the eleventh, "k", is dropped and the first ten
// stay, so the limit works on typing and not only when the entry is read.
TEST(PasswordDlg, MasksTheEntryAndRefusesTheEleventhCharacter) {
    TPasswordDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Paßwort-Dialog"));
    EXPECT_EQ(steuerelement<QLabel>(&dlg, "LblPassword")->text(),
              QStringLiteral("Bitte das Paßwort eingeben:"));
    EXPECT_EQ(steuerelement<QPushButton>(&dlg, "BtnOk")->text(), QStringLiteral("OK"));
    EXPECT_EQ(steuerelement<QPushButton>(&dlg, "BtnAbbrechen")->text(),
              QStringLiteral("&Abbrechen"));
    auto* edit = steuerelement<QLineEdit>(&dlg, "EditPassword");
    dlg.show();
    QTest::keyClicks(edit, QStringLiteral("abcdefghijk"));
    EXPECT_EQ(dlg.passwort(), QStringLiteral("abcdefghij"));
    // displayText() gives what the edit paints, while text() would give the real characters, so
    // this proves the masking: one asterisk for each of the ten letters.
    EXPECT_EQ(edit->displayText(), QString(10, QLatin1Char('*')));
}

TEST(PasswordDlg, EveryShowingStartsEmptyWithTheCursorInTheEdit) {
    TPasswordDlg dlg;
    auto* edit = steuerelement<QLineEdit>(&dlg, "EditPassword");
    auto* ok = steuerelement<QPushButton>(&dlg, "BtnOk");
    dlg.show();
    // The focus is moved away first; otherwise the focus check after the second showing could pass
    // on what the first one left. keyClicks sends its keys straight to the edit and needs no focus
    // for that.
    ok->setFocus();
    QTest::keyClicks(edit, QStringLiteral("alt"));
    dlg.hide();
    dlg.show();
    EXPECT_EQ(edit->text(), QString());
    // focusWidget() of the dialog names its child with the focus even when the window is not the
    // active one, so the check does not depend on the window system.
    EXPECT_EQ(dlg.focusWidget(), edit);
}

// Answers the next modal dialog: types the text and presses the button.
void antworten(const QString& text, const char* knopf) {
    // The zero timer fires only once an event loop runs, which here is the loop of the modal
    // dialog. antworten() must therefore be called before the asking call that blocks, once for
    // each dialog. knopf is captured as a bare pointer, so pass a literal.
    QTimer::singleShot(0, [text, knopf] {
        auto* dlg = qobject_cast<TPasswordDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        QTest::keyClicks(steuerelement<QLineEdit>(dlg, "EditPassword"), text);
        steuerelement<QPushButton>(dlg, knopf)->click();
    });
}

// The same text is typed both times, so the second result shows that cancelling drops an entry
// already made. Callers can tell nullopt (cancelled) from a string without characters (confirmed
// with nothing typed).
TEST(PasswordDlg, AskingGivesTheEntryOnOkAndNothingOnCancel) {
    antworten(QStringLiteral("Chef"), "BtnOk");
    EXPECT_EQ(passwortErfragen(nullptr), std::optional<QString>(QStringLiteral("Chef")));
    antworten(QStringLiteral("Chef"), "BtnAbbrechen");
    EXPECT_EQ(passwortErfragen(nullptr), std::nullopt);
}

// The page over the test fleet; the entries come from a script and wrong
// entries are recorded instead of waited for.
class ArbeitsplatzrechteSeiteTest : public Einzelfenstertest<ArbeitsplatzrechteSeite> {
protected:
    // The password prompt and the wait are replaced before any test can press a button, so no
    // modal dialog blocks the run and no delay is really spent.
    void fensterOeffnen() override {
        fenster = std::make_unique<ArbeitsplatzrechteSeite>(*dienste);
        fenster->setPasswortabfrage([this]() -> std::optional<QString> {
            // Asking more often than the test has scripted fails the test and counts as a cancel;
            // dequeue() must not be called on an empty queue.
            if (eingaben.isEmpty()) {
                ADD_FAILURE() << "password asked once too often";
                return std::nullopt;
            }
            return eingaben.dequeue();
        });
        fenster->passwort().setWarten([this](std::chrono::milliseconds d) { gewartet << d; });
        fenster->resize(700, 520);
        fenster->show();
        QApplication::processEvents();
    }
    // Writes the column by SQL, past the page's own setzen(), so that a plain password can be
    // stored. ZTblSystem is refreshed afterwards because the update did not go through it.
    void passwortSpeichern(const QString& wert) {
        FB_OK(dm->ZConMain().execute(QStringLiteral("UPDATE SYSTEM SET UMLAUTE = :W"),
                                     {{QStringLiteral("W"), wert}}));
        FB_OK(dm->ZTblSystem.aktualisieren());
    }
    QString gespeichert() { return wert(QStringLiteral("SELECT UMLAUTE FROM SYSTEM")); }
    // Reads the database and not ZTblSystemPrv, so a change still pending in the edited row does
    // not show here. The column name is put into the SQL text, since a parameter can stand only
    // for a value.
    QString prv(const QString& spalte) {
        return fb::queryValue(dm->ZConPrv(), QStringLiteral("SELECT %1 FROM SYSTEMPRV").arg(spalte))
            .toString();
    }
    QWidget* panel() { return w<QWidget>("PanRechte"); }
    QPushButton* knopf() { return w<QPushButton>("BtnPassword"); }
    QLabel* kopf() { return w<QLabel>("LblKopfRechte"); }
    // All visible signs of the locked state together; the unlocked counterparts are a width of
    // 120, "Rechte speichern" and a red heading. The heading's colour is compared with the page's
    // own palette, so the check holds under any colour scheme.
    void gesperrtPruefen() {
        EXPECT_FALSE(panel()->isEnabled());
        EXPECT_EQ(knopf()->text(), QStringLiteral("Än&dern"));
        EXPECT_EQ(knopf()->width(), 68);
        EXPECT_EQ(kopf()->text(), QStringLiteral("Arbeitsplatzeinstellungen (geschützt)"));
        EXPECT_EQ(kopf()->palette().color(QPalette::WindowText),
                  fenster->palette().color(QPalette::WindowText));
    }

    // Answers in the order they are asked for: nullopt is a cancel, a string is an entry confirmed
    // with OK.
    QQueue<std::optional<QString>> eingaben;
    // One element for each wait asked for, with its length. It grows over a whole test unless the
    // test clears it.
    QList<std::chrono::milliseconds> gewartet;
};

TEST_F(ArbeitsplatzrechteSeiteTest, EveryRightHasItsBoxBoundToThisWorkstationsRow) {
    for (const Rechtsangabe& a : AlleRechte()) {
        // The box's name is built from the column: R_BILDER_AENDERN gives
        // DBChkBoxR_BILDER_AENDERN. A right added to AlleRechte() without a box of that name on
        // the page is caught here.
        auto* box = w<DBCheckBox>(QStringLiteral("DBChkBox") + QLatin1String(a.spalte));
        EXPECT_EQ(box->bindung().dataset(), &dm->ZTblSystemPrv) << a.spalte;
        EXPECT_EQ(box->bindung().feldname(), QLatin1String(a.spalte));
        EXPECT_TRUE(box->isChecked()) << a.spalte;
        EXPECT_FALSE(box->text().isEmpty());
    }
    auto* name = w<DBEdit>("DBEditArbeitsstationsname");
    EXPECT_EQ(name->bindung().feldname(), QStringLiteral("ARBEITSSTATIONSNAME"));
    EXPECT_EQ(name->toolTip(), QStringLiteral("Name Ihres Arbeitsplatzes f. Dispositionen etc."));
    EXPECT_EQ(w<QPushButton>("BtnNeuesPasswort")->text(),
              QStringLiteral("&Neues Paßwort vergeben"));
    gesperrtPruefen();
}

TEST_F(ArbeitsplatzrechteSeiteTest, ThePasswordUnlocksAndSavingTheRightsLocksAgain) {
    // An older installation's plain password, typed in another case.
    passwortSpeichern(QStringLiteral("Chef"));
    eingaben << QStringLiteral("CHEF");
    knopf()->click();
    EXPECT_TRUE(panel()->isEnabled());
    EXPECT_EQ(knopf()->text(), QStringLiteral("Rechte speichern"));
    EXPECT_EQ(knopf()->width(), 120);
    EXPECT_EQ(kopf()->text(), QStringLiteral("Arbeitsplatzeinstellungen (änderbar)"));
    EXPECT_EQ(kopf()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join('|').toStdString();
    EXPECT_TRUE(gewartet.isEmpty());
    // Matched once, the plain password is gone from the database.
    EXPECT_TRUE(passwort::istHash(gespeichert()));
    // Being a hash is not enough: a stored value that carried the word along in any letter case
    // would fail here.
    EXPECT_FALSE(gespeichert().contains(QStringLiteral("chef"), Qt::CaseInsensitive));

    // A column of the installation's row is remembered to show later that saving the rights leaves
    // SYSTEM alone.
    const QString systemVorher = wert(QStringLiteral("SELECT NAME_FREIFELD1 FROM SYSTEM"));
    w<DBCheckBox>("DBChkBoxR_BILDER_AENDERN")->click();
    w<DBCheckBox>("DBChkBoxR_SCHADEN_SEHEN")->click();
    // Nothing is written before "Rechte speichern".
    EXPECT_EQ(prv("R_BILDER_AENDERN"), QStringLiteral("J"));
    // The same button now saves, because the page is unlocked; afterwards it is the unlocking
    // button again.
    knopf()->click();
    gesperrtPruefen();
    EXPECT_EQ(prv("R_BILDER_AENDERN"), QStringLiteral("N"));
    EXPECT_EQ(prv("R_SCHADEN_SEHEN"), QStringLiteral("N"));
    EXPECT_EQ(prv("R_BILDER_SEHEN"), QStringLiteral("J"));
    EXPECT_EQ(dm->ZTblSystemPrv.zustand(), Dataset::Zustand::Anzeigen);
    EXPECT_EQ(wert(QStringLiteral("SELECT NAME_FREIFELD1 FROM SYSTEM")), systemVorher);
    // The rights of the running program stay as read at start.
    EXPECT_TRUE(dienste->rechte().BilderAendern);

    // The next start reads the saved rights.
    neuStarten();
    EXPECT_FALSE(dienste->rechte().BilderAendern);
    EXPECT_FALSE(dienste->rechte().SchadenSehen);
    // SchadenAendern stays granted though SchadenSehen is gone: taking away one right does not
    // pull the other along.
    EXPECT_TRUE(dienste->rechte().SchadenAendern);
    EXPECT_FALSE(w<DBCheckBox>("DBChkBoxR_BILDER_AENDERN")->isChecked());
    gesperrtPruefen();
}

TEST_F(ArbeitsplatzrechteSeiteTest, AFailedSaveOfTheRightsIsIgnoredAndThePanelLocked) {
    eingaben << QString();
    knopf()->click();
    // Without the unlocking the rest would test nothing: click() on a box in a disabled panel has
    // no effect.
    ASSERT_FALSE(fenster->gesperrt());
    // This click has to come before the update below, so that the row is already being edited when
    // it changes in the database.
    w<DBCheckBox>("DBChkBoxR_REIFEN_SEHEN")->click();
    // Meanwhile the row changes under the page: the post finds it changed.
    FB_OK(dm->ZConPrv().execute(QStringLiteral("UPDATE SYSTEMPRV SET TERMINE_FARBIG = 'N'")));
    knopf()->click();
    EXPECT_TRUE(dialoge.texte().isEmpty()) << dialoge.texte().join('|').toStdString();
    gesperrtPruefen();
    EXPECT_EQ(prv("R_REIFEN_SEHEN"), QStringLiteral("J"));
    // The row shows what is stored and can be saved again.
    EXPECT_EQ(dm->ZTblSystemPrv.zustand(), Dataset::Zustand::Anzeigen);
    // The box is ticked again: the refused "N" is dropped. TERMINE_FARBIG in turn shows the "N"
    // written from outside, so the row was read anew and not just reset to its old values.
    EXPECT_TRUE(w<DBCheckBox>("DBChkBoxR_REIFEN_SEHEN")->isChecked());
    EXPECT_EQ(dm->ZTblSystemPrv.text(QStringLiteral("TERMINE_FARBIG")), QStringLiteral("N"));
}

TEST_F(ArbeitsplatzrechteSeiteTest, AWrongEntryIsRefusedAfterTheDelayAndCancelDoesNothing) {
    ASSERT_TRUE(fenster->passwort().setzen(QStringLiteral("chef")));
    eingaben << QStringLiteral("chof");
    knopf()->click();
    EXPECT_EQ(dialoge.texte(), QStringList{QStringLiteral("Das Paßwort ist ungültig")});
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_EQ(dialoge.gezeigt[0].art, MeldungsArt::Fehler);
    // Comparing the whole list checks both that there was exactly one wait and that it had the set
    // length.
    EXPECT_EQ(gewartet, QList{Einstellungspasswort::kVerzoegerung});
    gesperrtPruefen();

    dialoge.leeren();
    eingaben << std::nullopt;
    knopf()->click();
    EXPECT_TRUE(dialoge.texte().isEmpty());
    // gewartet was not cleared, so the one wait is still that of the wrong entry; the cancel added
    // none.
    EXPECT_EQ(gewartet.size(), 1);
    gesperrtPruefen();
}

TEST_F(ArbeitsplatzrechteSeiteTest, ANewPasswordAsksForTheOldOneFirstAndTheNewOneTwice) {
    // The texts are compared letter by letter: this sequence writes "Passwort", while the
    // unlocking messages write "Paßwort".
    const QString zunaechst =
        QStringLiteral("Bitte geben Sie zunächst das bisherige Passwort ein.");
    const QString jetzt = QStringLiteral("Bitte geben Sie jetzt das neue Passwort ein.");
    const QString nochmal = kNeuesPasswortWiederholen;
    const QString abgebrochen = QStringLiteral("Der Vorgang wurde abgebrochen.");
    const QString ungueltig =
        QStringLiteral("Das Passwort ist ungültig - der Vorgang wird abgebrochen.");
    const QString verschieden = kNeuesPasswortVerschieden;
    const QString gespeichertText = QStringLiteral("Das neue Passwort wurde gespeichert.");
    struct Fall {
        const char* name;
        // In the order old password, new one, repetition. The list ends where the sequence should
        // stop: one question more fails in the scripted prompt, one fewer leaves an entry in the
        // queue.
        QList<std::optional<QString>> eingaben;
        QStringList meldungen;
        // Only a wrong old password costs a wait; a typo in the repetition does not.
        int wartezeiten;
        const char* passwortDanach;
    };
    // The case that stores a new password has to stay last, because the unlocking after the loop
    // uses "neu12".
    const Fall faelle[] = {
        {"cancel at the old one", {std::nullopt}, {zunaechst, abgebrochen}, 0, "alt"},
        {"wrong old one", {QStringLiteral("falsch")}, {zunaechst, ungueltig}, 1, "alt"},
        {"cancel at the new one",
         {QStringLiteral("ALT"), std::nullopt},
         {zunaechst, jetzt, abgebrochen},
         0,
         "alt"},
        {"cancel at the repetition",
         {QStringLiteral("ALT"), QStringLiteral("Neu12"), std::nullopt},
         {zunaechst, jetzt, nochmal, abgebrochen},
         0,
         "alt"},
        {"a typo in the repetition",
         {QStringLiteral("ALT"), QStringLiteral("Neu12"), QStringLiteral("Neu21")},
         {zunaechst, jetzt, nochmal, verschieden},
         0,
         "alt"},
        {"new one stored, repeated in other letter case",
         {QStringLiteral("Alt"), QStringLiteral("Neu12"), QStringLiteral("NEU12")},
         {zunaechst, jetzt, nochmal, gespeichertText},
         0,
         "neu12"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case starts from "alt" again, whatever the one before has stored. vorher must be
        // read after this, as setzen() writes the value it is compared with.
        ASSERT_TRUE(fenster->passwort().setzen(QStringLiteral("alt")));
        const QString vorher = gespeichert();
        dialoge.leeren();
        gewartet.clear();
        for (const auto& e : f.eingaben)
            eingaben << e;
        w<QPushButton>("BtnNeuesPasswort")->click();
        EXPECT_TRUE(eingaben.isEmpty());
        // Entries left over after a failed check must not answer the questions of the next case.
        eingaben.clear();
        EXPECT_EQ(dialoge.texte(), f.meldungen);
        // A wrong old password and a differing repetition end in an error box; a cancel and the
        // success end in an information box.
        const bool fehler = f.meldungen.last() == ungueltig || f.meldungen.last() == verschieden;
        EXPECT_EQ(dialoge.gezeigt.last().art,
                  fehler ? MeldungsArt::Fehler : MeldungsArt::Information);
        EXPECT_EQ(gewartet.size(), f.wartezeiten);
        const QString danach = gespeichert();
        EXPECT_TRUE(passwort::istHash(danach));
        EXPECT_TRUE(passwort::passt(QString::fromUtf8(f.passwortDanach), danach));
        // In the five cases that keep "alt" the stored text itself must be the same, which is
        // stricter than still matching the password. In the sixth the old password must no longer
        // match.
        if (QLatin1String(f.passwortDanach) == QLatin1String("alt"))
            EXPECT_EQ(danach, vorher) << "nothing is written";
        else
            EXPECT_FALSE(passwort::passt(QStringLiteral("alt"), danach));
        // The page stays locked: a new password does not unlock it.
        gesperrtPruefen();
    }
    // Unlocking takes a single entry of the password now set.
    eingaben << QStringLiteral("neu12");
    knopf()->click();
    EXPECT_TRUE(eingaben.isEmpty());
    EXPECT_FALSE(fenster->gesperrt());
}

TEST_F(ArbeitsplatzrechteSeiteTest, ANewInstallationTakesAnEmptyFirstEntry) {
    ASSERT_EQ(gespeichert(), QString());
    // Old password, new one and repetition: a new installation is asked for the old one too, and
    // an entry without text passes.
    eingaben << QString() << QStringLiteral("start") << QStringLiteral("start");
    w<QPushButton>("BtnNeuesPasswort")->click();
    EXPECT_EQ(dialoge.texte().last(), QStringLiteral("Das neue Passwort wurde gespeichert."));
    EXPECT_TRUE(passwort::passt(QStringLiteral("START"), gespeichert()));
    // From now on the empty entry is refused.
    eingaben << QString();
    knopf()->click();
    EXPECT_EQ(dialoge.texte().last(), QStringLiteral("Das Paßwort ist ungültig"));
    EXPECT_TRUE(fenster->gesperrt());
}

} // namespace
