// The about box names the version, the libraries' versions, the mode and
// both databases, and the licences of what ships with the program.

#include "base/Programmversion.h"
#include "help/gui/AboutBox.h"
#include "support/gui/Einzelfenstertest.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Opens the about box with the services of the shared fixture and reads its widgets by object
// name. The labels are compared with what the program itself reports, such as the version
// functions and the locations held by dm, so the tests need no fixed versions or paths. Messages
// to the user are looked up in dialoge, while the licence text opens in a real modal dialog that
// the test has to close itself. Renaming a widget breaks these lookups.
class AboutBoxTest : public Einzelfenstertest<TAboutBox> {
protected:
    void fensterOeffnen() override {
        fenster = std::make_unique<TAboutBox>(*dienste);
        fenster->show();
        QApplication::processEvents();
    }
    QString text(const char* name) { return w<QLabel>(QString::fromLatin1(name))->text(); }
};

TEST_F(AboutBoxTest, ShowsVersionsModeAndBothDatabases) {
    EXPECT_EQ(text("LblVersion"), Programmversion());
    EXPECT_TRUE(text("LblVersion").startsWith(Projektversion()));
    EXPECT_TRUE(QRegularExpression(R"(^\d\d\.\d\d\.\d{4}$)").match(text("LblErstellt")).hasMatch());
    EXPECT_TRUE(text("LblQtVersion").startsWith(QString::fromLatin1(qVersion())));
    // At least two numbers joined by a dot, as in "3.0"; there is no end anchor, so more text may
    // follow.
    const QRegularExpression version(R"(^\d+\.\d+(\.\d+)*)");
    EXPECT_TRUE(version.match(text("LblFirebirdClient")).hasMatch())
        << text("LblFirebirdClient").toStdString();
    EXPECT_TRUE(version.match(text("LblFirebirdServer")).hasMatch())
        << text("LblFirebirdServer").toStdString();
    EXPECT_EQ(text("LblModus"), Modusname(dm->orte().modus));
    EXPECT_EQ(text("LblHauptdatenbank"), QDir::toNativeSeparators(dm->orte().hauptdatenbank));
    EXPECT_EQ(text("LblPrivatdatenbank"), QDir::toNativeSeparators(dm->orte().privatdatenbank));
    // Without this, two empty paths would satisfy the comparison above.
    EXPECT_FALSE(text("LblHauptdatenbank").isEmpty());
    EXPECT_NE(text("LblHauptdatenbank"), text("LblPrivatdatenbank"));
}

TEST_F(AboutBoxTest, NamesEveryShippedLibraryAndItsLicence) {
    const QString lizenzen = w<QTextBrowser>("MemoLizenzen")->toPlainText();
    for (const char* teil : {"Qt", "LGPL", "Firebird", "InterBase Public License", "libxlsxwriter",
                             "BSD", "libsodium", "ISC", "nlohmann/json", "MIT"})
        EXPECT_TRUE(lizenzen.contains(QString::fromLatin1(teil))) << teil;
    // qVersion() is the Qt loaded at run time, so the licence text cannot carry a fixed number.
    EXPECT_TRUE(lizenzen.contains(QString::fromLatin1(qVersion())));
}

TEST_F(AboutBoxTest, ALicenceLinkShowsTheFullTextInTheProgram) {
    QTemporaryDir tmp;
    const QString datei = tmp.filePath("copyright");
    {
        // The inner block closes the file, so its content is on disk before the window reads it.
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                "License: ISC\n");
    }
    QString gezeigt;
    // Must be set before the click: the modal dialog runs its own event loop and holds up the emit
    // below until it is closed. The timer fires inside that loop, copies the text and closes the
    // dialog. If no such dialog opens, gezeigt stays empty and the check fails.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (auto* t = d->findChild<QPlainTextEdit*>("MemoLizenztext"))
                gezeigt = t->toPlainText();
            d->reject();
        }
    });
    // Emitting the signal stands in for a mouse click on the link.
    emit w<QTextBrowser>("MemoLizenzen")->anchorClicked(QUrl::fromLocalFile(datei));
    EXPECT_TRUE(gezeigt.contains("License: ISC")) << gezeigt.toStdString();
    EXPECT_TRUE(dialoge.gezeigt.isEmpty());

    // A file that is gone is said in German, and nothing else opens.
    emit w<QTextBrowser>("MemoLizenzen")->anchorClicked(QUrl::fromLocalFile(datei + "-weg"));
    // The list was empty before, so this one message comes from the missing file; ASSERT guards
    // the access to [0].
    ASSERT_EQ(dialoge.gezeigt.size(), 1);
    EXPECT_TRUE(dialoge.gezeigt[0].text.startsWith("Der Lizenztext"))
        << dialoge.gezeigt[0].text.toStdString();
}

// The three local modes are written in capitals with a slash, the server mode is not.
TEST(Modusname, AsFuhrpiniNamesThem) {
    EXPECT_EQ(Modusname(Verbindungsmodus::LokalU), QStringLiteral("LOKAL/U"));
    EXPECT_EQ(Modusname(Verbindungsmodus::LokalC), QStringLiteral("LOKAL/C"));
    EXPECT_EQ(Modusname(Verbindungsmodus::LokalP), QStringLiteral("LOKAL/P"));
    EXPECT_EQ(Modusname(Verbindungsmodus::Server), QStringLiteral("Server"));
}

} // namespace
