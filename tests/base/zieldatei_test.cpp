// Files written for the user: the causes of a failed write in German, and
// a target that has no name in its folder until it is complete.

#include "base/Dateifehler.h"
#include "base/Zieldatei.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Hidden and system entries are included so that a temporary file under a dotted name would show
// up as well.
QStringList eintraege(const QString& ordner) {
    return QDir(ordner).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here;
// the tests compare with known content or sizes.
QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FileErrorCauses, TheUsersFourCausesAndAGermanRest) {
    // Codes that mean the same to the user share a text, such as a full disk and an exhausted
    // quota. An unknown code falls back to a sentence with its number.
    const struct {
        int nummer;
        const char* text;
    } faelle[] = {
        {ENOSPC, "Der Datenträger ist voll"},       {EDQUOT, "Der Datenträger ist voll"},
        {EACCES, "Keine Schreibberechtigung"},      {EPERM, "Keine Schreibberechtigung"},
        {EROFS, "Der Ordner ist schreibgeschützt"}, {ENAMETOOLONG, "Der Dateiname ist zu lang"},
        {ENOENT, "Der Ordner existiert nicht"},     {9999, "Fehler 9999 des Betriebssystems"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(DateifehlerUrsache(f.nummer), QString::fromUtf8(f.text)) << f.nummer;
}

TEST(TargetFile, HasNoNameUntilItIsCompleteAndReplacesInOneStep) {
    QTemporaryDir d;
    const QString ziel = d.filePath(QStringLiteral("export.csv"));
    {
        // The inner block ends the object's life before the folder is checked, so whatever its
        // destructor does is included in the result.
        Zieldatei z(ziel);
        ASSERT_TRUE(z.oeffnen()) << z.fehlertext().toStdString();
        ASSERT_EQ(z.write(QByteArray(1 << 20, 'a')), 1 << 20);
        EXPECT_TRUE(eintraege(d.path()).isEmpty()) << eintraege(d.path()).join(' ').toStdString();
        ASSERT_TRUE(z.fertigstellen()) << z.fehlertext().toStdString();
    }
    EXPECT_EQ(eintraege(d.path()), QStringList{"export.csv"});
    EXPECT_EQ(lesen(ziel).size(), 1 << 20);

    // Replacing: the old file stays whole until the new one takes its place.
    {
        Zieldatei z(ziel);
        ASSERT_TRUE(z.oeffnen());
        z.write("neu");
        // The old content of 1 MiB is still what a reader gets although new data has already been
        // written.
        EXPECT_EQ(lesen(ziel).size(), 1 << 20);
        EXPECT_EQ(eintraege(d.path()), QStringList{"export.csv"});
        ASSERT_TRUE(z.fertigstellen());
    }
    EXPECT_EQ(lesen(ziel), QByteArray("neu"));

    // Given up, or dropped without finishing: the old file stays, nothing else.
    {
        Zieldatei z(ziel);
        ASSERT_TRUE(z.oeffnen());
        z.write("verworfen");
        z.verwerfen();
    }
    {
        // Neither fertigstellen nor verwerfen is called; leaving the block alone must discard the
        // data.
        Zieldatei z(ziel);
        ASSERT_TRUE(z.oeffnen());
        z.write("nie fertig");
    }
    EXPECT_EQ(lesen(ziel), QByteArray("neu"));
    EXPECT_EQ(eintraege(d.path()), QStringList{"export.csv"});
}

TEST(TargetFile, AMissingFolderAndAFolderAsTargetAreNamed) {
    QTemporaryDir d;
    QString fehler;
    EXPECT_FALSE(dateiSchreiben(d.filePath(QStringLiteral("fehlt/x.csv")), "x", &fehler));
    EXPECT_TRUE(fehler.contains("Der Ordner existiert nicht")) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(d.filePath(QStringLiteral("fehlt/x.csv")))) << fehler.toStdString();
    // The target is the existing folder itself, which has to be reported as such and not as a
    // missing folder.
    EXPECT_FALSE(dateiSchreiben(d.path(), "x", &fehler));
    EXPECT_TRUE(fehler.contains("Das Ziel ist ein Ordner")) << fehler.toStdString();
}

} // namespace
