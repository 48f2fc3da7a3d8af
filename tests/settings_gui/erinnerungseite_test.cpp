// The settings page "E-Mail-Erinnerung": it saves into the installation's
// file beside Datenbank.ini, readable by its owner alone, keeps the
// password out of both databases, refuses a wrong address before anything
// is written, and warns when the file is readable by others until it is
// saved again.

#include "data/DataModuleFuhrpark.h"
#include "reminders/Erinnerungseinstellungen.h"
#include "settings/gui/EinstellungenFormular.h"
#include "support/gui/Hauptfenstertest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Plain ASCII, so the same bytes serve as typed text and as the pattern for the raw search through
// the database files.
const char* kPasswort = "Mail-Geheim-8125";

// Each test drives the real form by keystrokes and clicks, then judges the result from outside: by
// the dialog texts recorded in dialoge, the file at datei(), or the settings read back from it. A
// test calls ausfuellen() first and speichern() after it.
class ErinnerungSeiteTest : public Hauptfenstertest {
protected:
    // Reopens the form when it is closed. Since e() looks controls up through this method, any
    // lookup after reject() brings the form back, while a visible form is left alone and keeps its
    // typing.
    TEinstellungenFormular* einstellungen() {
        TEinstellungenFormular* e = fenster->einstellungen();
        if (!e->isVisible()) {
            e->setModal(false);
            e->show();
            QApplication::processEvents();
        }
        return e;
    }
    template <typename T> T* e(const QString& name) {
        return steuerelement<T>(einstellungen(), name);
    }
    void seiteZeigen() {
        auto* tabs = e<QTabWidget>("PageCtrlEinstellungen");
        // Without a matching label the current tab stays, and the object name check below catches
        // it. That ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("E-Mail-Erinnerung"))
                tabs->setCurrentIndex(i);
        ASSERT_EQ(tabs->currentWidget()->objectName(), "TabSheetErinnerung");
    }
    void eingeben(const QString& feld, const QString& text) {
        auto* f = e<QLineEdit>(feld);
        f->setFocus();
        // Selecting everything lets one Backspace empty the field, so the new text replaces the
        // old one. Real key events, unlike setText(), also pass the field's validator and count as
        // user edits.
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, text);
    }
    void ausfuellen() {
        ASSERT_NO_FATAL_FAILURE(seiteZeigen());
        eingeben("EditMailServer", "mail.firma.example");
        e<QSpinBox>("SpinMailPort")->setValue(465);
        auto* s = e<QComboBox>("CmbBoxMailSicherheit");
        // Picks the entry by its stored data, not its visible label. An unknown key gives -1,
        // which clears the selection.
        s->setCurrentIndex(s->findData("smtps"));
        eingeben("EditMailAbsender", "fuhrpark@firma.example");
        eingeben("EditMailEmpfaenger", "leitung@firma.example; technik@firma.example");
        eingeben("EditMailBenutzer", "fuhrpark");
        eingeben("EditMailPasswort", kPasswort);
        e<QSpinBox>("SpinMailTage")->setValue(21);
        e<QCheckBox>("CheckMailFahrer")->setChecked(true);
    }
    void speichern() { e<QPushButton>("BtnEinstellungenSpeichern")->click(); }
    QString datei() const { return ErinnerungsdateiPfad(db.oeffentlich()); }
    QByteArray inhalt(const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ErinnerungSeiteTest, SavesIntoTheUserOnlyFileAndNeverIntoADatabase) {
    ASSERT_NO_FATAL_FAILURE(ausfuellen());
    speichern();
    // last() needs a non-empty list, so this has to stop the test first.
    ASSERT_FALSE(dialoge.texte().isEmpty());
    EXPECT_TRUE(dialoge.texte().last().startsWith("Einstellungen gespeichert"))
        << dialoge.texte().join('|').toStdString();

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(datei()).constData(), &st), 0);
    // The mask drops the file type bits: a regular file with mode 0100600 compares as 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Erinnerungseinstellungen gelesen;
    QString fehler;
    ASSERT_TRUE(ErinnerungseinstellungenLesen(db.oeffentlich(), &gelesen, &fehler));
    EXPECT_EQ(gelesen.zugang.server, "mail.firma.example");
    EXPECT_EQ(gelesen.zugang.port, 465);
    EXPECT_EQ(gelesen.zugang.sicherheit, Mailsicherheit::Smtps);
    EXPECT_EQ(gelesen.zugang.absender, "fuhrpark@firma.example");
    // The one line typed with "; " between the addresses must come back as two trimmed entries.
    EXPECT_EQ(gelesen.empfaenger, QStringList({"leitung@firma.example", "technik@firma.example"}));
    EXPECT_EQ(gelesen.zugang.benutzer, "fuhrpark");
    EXPECT_EQ(gelesen.zugang.passwort, kPasswort);
    EXPECT_EQ(gelesen.tage, 21);
    EXPECT_TRUE(gelesen.fahrerBenachrichtigen);
    EXPECT_TRUE(e<QLabel>("LblMailWarnung")->isHidden());

    // Neither database holds the password, in any page of its file.
    fenster.reset();
    // Window and data module are both gone before the files are read, so whatever they write while
    // closing is searched too.
    dm.reset();
    for (const QString& pfad : {db.hauptPfad(), db.privatPfad()})
        EXPECT_FALSE(inhalt(pfad).contains(kPasswort)) << pfad.toStdString();
}

TEST_F(ErinnerungSeiteTest, AWrongAddressStopsTheSaveBeforeAnythingIsWritten) {
    ASSERT_NO_FATAL_FAILURE(ausfuellen());
    // Replaces only the recipients and leaves the other fields valid. The comma separates here as
    // well, so the message names "technik" alone and not the whole line.
    eingeben("EditMailEmpfaenger", "leitung@firma.example, technik");
    speichern();
    ASSERT_FALSE(dialoge.texte().isEmpty());
    EXPECT_EQ(dialoge.texte().last(),
              QStringLiteral("E-Mail-Erinnerung: Die Empfängeradresse \"technik\" ist ungültig."));
    EXPECT_FALSE(QFile::exists(datei()));
}

TEST_F(ErinnerungSeiteTest, WarnsWhenOthersMayReadTheFileAndDropsUnsavedTyping) {
    ASSERT_NO_FATAL_FAILURE(ausfuellen());
    speichern();
    // Widens the mode from 0600 to 0644 behind the form's back.
    ASSERT_TRUE(QFile::setPermissions(datei(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup |
                                                   QFileDevice::ReadOther));
    // Nothing is unsaved here, so no answer is queued. The next eingeben() reopens the form.
    einstellungen()->reject();
    eingeben("EditMailServer", "anders.example");
    // Closing with the typing asks; "Nein" drops it.
    dialoge.leeren();
    // The answer must be queued before reject(), which asks its question during the call. The list
    // was emptied just before, so the comparison below sees this question only.
    dialoge.antworten.enqueue(Antwort::Nein);
    einstellungen()->reject();
    EXPECT_EQ(dialoge.texte(), QStringList({kEinstellungenGeaendertFrage}));
    ASSERT_NO_FATAL_FAILURE(seiteZeigen());
    // The reopened form shows the saved server again, not the dropped "anders.example".
    EXPECT_EQ(e<QLineEdit>("EditMailServer")->text(), "mail.firma.example");
    auto* warnung = e<QLabel>("LblMailWarnung");
    EXPECT_FALSE(warnung->isHidden());
    EXPECT_TRUE(warnung->text().contains("chmod 600")) << warnung->text().toStdString();
    // The password field never shows the password as text.
    EXPECT_EQ(e<QLineEdit>("EditMailPasswort")->echoMode(), QLineEdit::Password);
    // Saving again makes the file its owner's alone once more.
    speichern();
    // First the file itself is checked, then the label, which must vanish without the form being
    // reopened.
    EXPECT_TRUE(ErinnerungsdateiWarnung(db.oeffentlich()).isEmpty());
    EXPECT_TRUE(warnung->isHidden());
}

} // namespace
