// Where the help text is found and how it is saved: the installation's copy
// before the shipped one, a save that makes its folder, and a failed save
// that leaves the old copy whole.

#include "help/Hilfetext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lookup, save and read run against a folder tree in a temporary directory: a public folder, a
// program folder and a share folder beside it. Files are planted with a helper that makes the
// parent folders first, and saved documents are fetched again through lookup and read. The ASSERTs
// in the helper leave only the helper, so a failed setup marks the test as failed while its caller
// goes on. Failures are checked twice, by the false result and by the German message in fehler.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pfad).absolutePath()));
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

class HilfetextTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so no test sees another's files, and the
    // destructor removes the tree.
    QTemporaryDir tmp;
    // The closing slash is needed: the tests append names such as "Tevano/Hilfe.rtf" directly.
    QString oeffentlich() const { return tmp.filePath(QStringLiteral("oeffentlich")) + "/"; }
    QString programm() const { return tmp.filePath(QStringLiteral("usr/bin")) + "/"; }
    QString geliefert() const {
        return tmp.filePath(QStringLiteral("usr/share/tevano-fuhrpark/Hilfe.rtf"));
    }
};

TEST_F(HilfetextTest, LookupOrderInstallationThenProgramFolderThenShare) {
    ASSERT_TRUE(QDir().mkpath(programm()));
    EXPECT_EQ(HilfedateiFinden(oeffentlich(), programm()), QString());
    schreiben(geliefert(), "{\\rtf1 geliefert}");
    // Files are added from the weakest place to the strongest and the earlier ones stay, so each
    // step shows that the new place wins over those before it.
    EXPECT_EQ(HilfedateiFinden(oeffentlich(), programm()), QDir::cleanPath(geliefert()));
    schreiben(programm() + "Hilfe.rtf", "{\\rtf1 daneben}");
    EXPECT_EQ(HilfedateiFinden(oeffentlich(), programm()),
              QDir::cleanPath(programm() + "Hilfe.rtf"));
    schreiben(oeffentlich() + "Tevano/Hilfe.rtf", "{\\rtf1 eigene}");
    EXPECT_EQ(HilfedateiFinden(oeffentlich(), programm()),
              QDir::cleanPath(oeffentlich() + "Tevano/Hilfe.rtf"));
}

TEST_F(HilfetextTest, SaveMakesTheFolderAndReadsBack) {
    RtfDokument d{
        {RtfAbsatz{.laeufe = {RtfLauf{.text = QStringLiteral("Notiz für alle"), .fett = true}}}}};
    QString fehler;
    // Neither the public folder nor Tevano below it exists yet.
    ASSERT_TRUE(HilfetextSpeichern(oeffentlich(), d, &fehler)) << fehler.toStdString();
    const QString datei = HilfedateiFinden(oeffentlich(), programm());
    EXPECT_EQ(datei, QDir::cleanPath(oeffentlich() + "Tevano/Hilfe.rtf"));
    const auto gelesen = HilfetextLesen(datei, &fehler);
    ASSERT_TRUE(gelesen) << fehler.toStdString();
    EXPECT_EQ(*gelesen, d);
}

TEST_F(HilfetextTest, FailedSaveKeepsTheOldCopyAndSaysWhy) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString datei = oeffentlich() + "Tevano/Hilfe.rtf";
    schreiben(datei, "{\\rtf1 alt\\par}");
    // Mode 0555 locks the folder, not Hilfe.rtf itself, so overwriting the file in place would
    // still succeed.
    ASSERT_EQ(::chmod(QFile::encodeName(oeffentlich() + "Tevano").constData(), 0555), 0);
    QString fehler;
    RtfDokument d{{RtfAbsatz{.laeufe = {RtfLauf{.text = QStringLiteral("neu")}}}}};
    // EXPECT, not ASSERT: an early return would skip giving the write permission back, and the
    // temporary directory could not be removed.
    EXPECT_FALSE(HilfetextSpeichern(oeffentlich(), d, &fehler));
    ::chmod(QFile::encodeName(oeffentlich() + "Tevano").constData(), 0755);
    EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht geschrieben werden")))
        << fehler.toStdString();
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{\\rtf1 alt\\par}"));
}

TEST_F(HilfetextTest, FailedWriteIsReported) {
    // A copy that cannot take the text (a full disk) fails in German.
    ASSERT_TRUE(QDir().mkpath(oeffentlich() + "Tevano"));
    // /dev/full can be opened, but writes to it fail with "no space left", so the error comes
    // after opening.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), oeffentlich() + "Tevano/Hilfe.rtf"));
    QString fehler;
    RtfDokument d{{RtfAbsatz{.laeufe = {RtfLauf{.text = QStringLiteral("neu")}}}}};
    EXPECT_FALSE(HilfetextSpeichern(oeffentlich(), d, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht geschrieben werden")))
        << fehler.toStdString();
}

TEST_F(HilfetextTest, WithoutPublicFolderSaveFailsInGerman) {
    QString fehler;
    EXPECT_FALSE(HilfetextSpeichern(QString(), RtfDokument{}, &fehler));
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Der Hilfetext kann nicht gespeichert werden")));
}

TEST_F(HilfetextTest, ReadingRefusesADeviceAndAnOversizedFile) {
    QString fehler;
    // /dev/zero has no end, so reading until the end would not return.
    EXPECT_FALSE(HilfetextLesen(QStringLiteral("/dev/zero"), &fehler));
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Der Hilfetext"))) << fehler.toStdString();
    const QString gross = tmp.filePath(QStringLiteral("gross.rtf"));
    QFile f(gross);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // resize() reaches 17 MB without writing the content, just over the 16 MB the message names.
    ASSERT_TRUE(f.resize(17LL * 1024 * 1024));
    f.close();
    EXPECT_FALSE(HilfetextLesen(gross, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("16 MB"))) << fehler.toStdString();
}

} // namespace
