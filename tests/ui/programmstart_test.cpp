// What the desktop program sets up before its first window: Qt's own texts
// in German, no display name that Qt would append to captions, the start-up
// error box with its cause and the main window's caption.

#include "data/DataModuleFuhrpark.h"
#include "support/SkriptDialogdienst.h"
#include "support/TestDatenbanken.h"
#include "ui/Programmstart.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Sets the program's environment up and takes it down again, so the other
// tests of this program keep Qt's defaults.
class ProgramEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        name_ = QApplication::applicationName();
        gebietsschema_ = QLocale();
        schrift_ = QApplication::font();
        ProgrammumgebungEinrichten(*static_cast<QApplication*>(QCoreApplication::instance()));
    }
    void TearDown() override {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QApplication::setApplicationName(name_);
        QLocale::setDefault(gebietsschema_);
        QApplication::setFont(schrift_);
    }

private:
    QString name_;
    QLocale gebietsschema_;
    QFont schrift_;
};

TEST_F(ProgramEnvironment, QtsOwnButtonsSpeakGerman) {
    QDialogButtonBox knoepfe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Save | QDialogButtonBox::Close);
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Cancel)->text().remove('&'), "Abbrechen");
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Save)->text().remove('&'), "Speichern");
    EXPECT_EQ(knoepfe.button(QDialogButtonBox::Close)->text().remove('&'),
              QString::fromUtf8("Schließen"));
    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Ja");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "Nein");
}

TEST_F(ProgramEnvironment, CapitalUmlautsStayWithinTheLine) {
    // A label is as high as its font's line; whatever of a glyph reaches
    // above the ascent is cut off.
    const QFontMetrics m(QApplication::font());
    for (const char* zeichen : {"Ö", "Ä", "Ü"})
        EXPECT_GE(m.tightBoundingRect(QString::fromUtf8(zeichen)).top(), -m.ascent()) << zeichen;
}

TEST_F(ProgramEnvironment, NoDisplayNameIsAppendedToCaptions) {
    // Qt adds the display name to every caption when one was set; unset, it
    // simply follows the application's name.
    EXPECT_EQ(QApplication::applicationName(), "TEVANO Fuhrpark 2");
    QApplication::setApplicationName("anderer Name");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "anderer Name");
}

TEST(MainWindowTitle, LocalModesAreMarked) {
    EXPECT_EQ(Hauptfenstertitel(Verbindungsmodus::Server), "TEVANO Fuhrpark 2");
    for (auto modus :
         {Verbindungsmodus::LokalU, Verbindungsmodus::LokalC, Verbindungsmodus::LokalP})
        EXPECT_EQ(Hauptfenstertitel(modus), "TEVANO Fuhrpark 2 (Lokal) ");
}

TEST(StartErrors, TheBoxNamesTheCause) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    db.haupt().close();
    db.privat().close();
    ASSERT_TRUE(QFile::remove(db.hauptPfad()));
    SkriptDialogdienst dialoge;
    TDataModuleFuhrpark dm(dialoge);
    EXPECT_FALSE(DatenmodulStarten(dm, db.startorte(), dialoge));
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    const QString text = dialoge.texte().value(0);
    const QString meldung = "Keine Verbindung zur Datenbank, Fehlercode: ";
    ASSERT_TRUE(text.startsWith(meldung)) << text.toStdString();
    // Firebird names the file it could not open.
    EXPECT_TRUE(text.mid(meldung.size()).contains("FUHRPARK.GDB")) << text.toStdString();
}

TEST(StartErrors, TextJoinsMessageAndCause) {
    struct Fall {
        StartFehler fehler;
        QString text;
    };
    const Fall faelle[] = {
        {{"Keine Verbindung zur Datenbank, Fehlercode: ", "I/O error\nopen"},
         "Keine Verbindung zur Datenbank, Fehlercode: I/O error\nopen"},
        {{"Keine Verbindung zur lokalen Datenbank, Fehlercode: ", ""},
         "Keine Verbindung zur lokalen Datenbank, Fehlercode: "},
        {{"Fuhrpini.txt - Datei wurde nicht gefunden - Programm kannn nicht gestartet werden",
          "  Zugriff verweigert \n"},
         "Fuhrpini.txt - Datei wurde nicht gefunden - Programm kannn nicht gestartet werden\n"
         "Zugriff verweigert"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(StartfehlerText(f.fehler), f.text);
}

} // namespace
