// The about box names the version, the libraries' versions, the mode and
// both databases, and the licences of what ships with the program.

#include "base/Programmversion.h"
#include "help/gui/AboutBox.h"
#include "support/gui/Einzelfenstertest.h"

#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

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
    const QRegularExpression version(R"(^\d+\.\d+(\.\d+)*)");
    EXPECT_TRUE(version.match(text("LblFirebirdClient")).hasMatch())
        << text("LblFirebirdClient").toStdString();
    EXPECT_TRUE(version.match(text("LblFirebirdServer")).hasMatch())
        << text("LblFirebirdServer").toStdString();
    EXPECT_EQ(text("LblModus"), Modusname(dm->orte().modus));
    EXPECT_EQ(text("LblHauptdatenbank"), QDir::toNativeSeparators(dm->orte().hauptdatenbank));
    EXPECT_EQ(text("LblPrivatdatenbank"), QDir::toNativeSeparators(dm->orte().privatdatenbank));
    EXPECT_FALSE(text("LblHauptdatenbank").isEmpty());
    EXPECT_NE(text("LblHauptdatenbank"), text("LblPrivatdatenbank"));
}

TEST_F(AboutBoxTest, NamesEveryShippedLibraryAndItsLicence) {
    const QString lizenzen = w<QTextBrowser>("MemoLizenzen")->toPlainText();
    for (const char* teil : {"Qt", "LGPL", "Firebird", "InterBase Public License", "libxlsxwriter",
                             "BSD", "libsodium", "ISC", "nlohmann/json", "MIT"})
        EXPECT_TRUE(lizenzen.contains(QString::fromLatin1(teil))) << teil;
    EXPECT_TRUE(lizenzen.contains(QString::fromLatin1(qVersion())));
}

TEST(Modusname, AsFuhrpiniNamesThem) {
    EXPECT_EQ(Modusname(Verbindungsmodus::LokalU), QStringLiteral("LOKAL/U"));
    EXPECT_EQ(Modusname(Verbindungsmodus::LokalC), QStringLiteral("LOKAL/C"));
    EXPECT_EQ(Modusname(Verbindungsmodus::LokalP), QStringLiteral("LOKAL/P"));
    EXPECT_EQ(Modusname(Verbindungsmodus::Server), QStringLiteral("Server"));
}

} // namespace
