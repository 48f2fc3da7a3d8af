/*
 * Checks how files are read by kind: the size limit of each kind, the refusal of whatever is no
 * plain file, the German message for a failed opening, and content that comes back byte for byte.
 * DateiLesen returns the content or nothing, DateiLesbar only yes or no, and both leave their
 * message in the string passed to them. The limit and device tests send the same paths through
 * both, so the two cannot drift apart unnoticed. Each test works in its own temporary folder, and
 * the constant table of limits is all the data defined outside the tests.
 */
#include "base/Dateilesen.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One kind of file with what its refusal must say. name carries its article because it opens the
// sentence, and grenze is the wording of bytes: "64 KB" stands for 65536. Change the two together.
struct Art {
    Dateiart art;
    const char* name;
    const char* grenze;
    qint64 bytes;
};

// The limit test covers just the kinds listed here, so a new Dateiart needs its own row.
const Art kArten[] = {
    {Dateiart::Filter, "Die Filterdatei", "64 KB", 64 * 1024},
    {Dateiart::Berichtsprojekt, "Das Berichtsprojekt", "4 MB", 4 * 1024 * 1024},
    {Dateiart::Konfiguration, "Die Konfigurationsdatei", "1 MB", 1024 * 1024},
    {Dateiart::Importdatei, "Die Importdatei", "200 MB", 200LL * 1024 * 1024},
    {Dateiart::Bild, "Das Bild", "100 MB", 100LL * 1024 * 1024},
    {Dateiart::Hilfetext, "Der Hilfetext", "16 MB", 16LL * 1024 * 1024},
    {Dateiart::Lizenztext, "Der Lizenztext", "4 MB", 4LL * 1024 * 1024},
};

// A sparse file of the given size: no time, no room.
QString dateiMitGroesse(const QTemporaryDir& dir, const QString& name, qint64 groesse) {
    const QString pfad = dir.filePath(name);
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening for writing has emptied a file left from an earlier call with the same name, so the
    // size set here is the whole file. The file is closed when f goes out of scope, before the
    // caller reads it.
    EXPECT_TRUE(f.resize(groesse));
    return pfad;
}

} // namespace

// Every kind has its limit: a file of exactly the limit is read, one byte
// more is refused before a byte is read, with the file and the limit named.
TEST(DateiLesen, EachKindReadsUpToItsLimitAndRefusesOneByteMore) {
    QTemporaryDir dir;
    for (const Art& a : kArten) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(DateiHoechstgroesse(a.art), a.bytes);
        // Only limits up to 4 MB are read in full. For the larger ones that would take 100 MB of
        // memory and more, so they are checked by number and by refusal alone.
        if (a.bytes <= 4 * 1024 * 1024) {
            QString fehler;
            const auto genau = DateiLesen(dateiMitGroesse(dir, "genau", a.bytes), a.art, &fehler);
            // Must end the test on failure, as the next line dereferences the result.
            ASSERT_TRUE(genau) << fehler.toStdString();
            EXPECT_EQ(genau->size(), a.bytes);
        }
        // For the filter file this is 65537 bytes, the smallest size that must be refused.
        const QString gross = dateiMitGroesse(dir, "gross", a.bytes + 1);
        for (bool lesen : {true, false}) {
            QString fehler;
            const bool ok = lesen ? DateiLesen(gross, a.art, &fehler).has_value()
                                  : DateiLesbar(gross, a.art, &fehler);
            EXPECT_FALSE(ok);
            // The three texts are filled in by one call, so a percent sign in the path is not
            // taken for a placeholder.
            EXPECT_EQ(fehler,
                      QStringLiteral("%1 \"%2\" ist größer als %3 und wird nicht gelesen.")
                          .arg(QString::fromUtf8(a.name), gross, QString::fromUtf8(a.grenze)));
        }
    }
}

// Devices, pipes and folders are refused at once: /dev/zero is never read
// into memory and a pipe without a writer does not block.
TEST(DateiLesen, DevicesPipesAndFoldersAreRefusedAtOnce) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe");
    // mkfifo takes bytes and not a QString, hence the conversion to the encoding of file names.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Fall {
        QString pfad;
        const char* was;
    };
    for (const Fall& f : {Fall{"/dev/zero", "ein Gerät"}, Fall{"/dev/urandom", "ein Gerät"},
                          Fall{pipe, "eine Pipe"}, Fall{dir.path(), "ein Ordner"}}) {
        SCOPED_TRACE(f.pfad.toStdString());
        for (bool lesen : {true, false}) {
            QElapsedTimer uhr;
            uhr.start();
            QString fehler;
            // The two calls use different kinds, so the messages begin differently. That is why
            // the check below looks for the common part instead of comparing the whole.
            const bool ok = lesen ? DateiLesen(f.pfad, Dateiart::Filter, &fehler).has_value()
                                  : DateiLesbar(f.pfad, Dateiart::Konfiguration, &fehler);
            EXPECT_FALSE(ok);
            // /dev/zero and /dev/urandom have no end, so the time shows that nobody tried to read
            // them through.
            EXPECT_LT(uhr.elapsed(), 1000);
            EXPECT_TRUE(fehler.contains(
                QStringLiteral("\"%1\" ist keine gewöhnliche Datei, sondern %2, und wird nicht "
                               "gelesen.")
                    .arg(f.pfad, QString::fromUtf8(f.was))))
                << fehler.toStdString();
        }
    }
}

// What keeps a file from being opened is said in German.
TEST(DateiLesen, OpeningFailuresNameTheCauseInGerman) {
    QTemporaryDir dir;
    const QString fehlt = dir.filePath("fehlt.tff");
    // 300 characters are more than the 255 bytes that common Linux file systems allow for one
    // name.
    const QString zuLang = dir.filePath(QString(300, QLatin1Char('x')));
    // A plain file stands where the path needs a folder.
    const QString keinOrdner = testutil::writeFile(dir.filePath("datei"), "x") + "/unter.tff";
    struct Fall {
        QString pfad;
        const char* ursache;
    };
    for (const Fall& f : {Fall{fehlt, "Die Datei oder der Ordner existiert nicht"},
                          Fall{zuLang, "Der Dateiname ist zu lang"},
                          Fall{keinOrdner, "Ein Teil des Pfades ist kein Ordner"},
                          Fall{QString(), "Die Datei oder der Ordner existiert nicht"}}) {
        QString fehler;
        EXPECT_FALSE(DateiLesen(f.pfad, Dateiart::Filter, &fehler));
        EXPECT_EQ(fehler, QStringLiteral("Die Filterdatei \"%1\" kann nicht geöffnet werden: %2.")
                              .arg(f.pfad, QString::fromUtf8(f.ursache)));
    }
    // Root may read a file whatever its permission bits say, so this case would not fail for root.
    if (::geteuid() != 0) {
        const QString gesperrt = testutil::writeFile(dir.filePath("gesperrt.lst"), "{}");
        ASSERT_TRUE(QFile::setPermissions(gesperrt, QFileDevice::WriteOwner));
        QString fehler;
        EXPECT_FALSE(DateiLesen(gesperrt, Dateiart::Berichtsprojekt, &fehler));
        EXPECT_TRUE(fehler.endsWith("kann nicht geöffnet werden: Keine Zugriffsberechtigung."))
            << fehler.toStdString();
    }
}

TEST(DateiLesen, PlainFilesAndLinksToThemAreReadWhole) {
    QTemporaryDir dir;
    // The length is 12 for the word, 2 for the line end, 1 for the byte e4 and 2 for the second
    // line end. That byte is no valid UTF-8 here, so any decoding or change of line ends on the
    // way would show.
    const QByteArray inhalt("QORV2_Filter\r\n\xe4\r\n", 17);
    const QString datei = testutil::writeFile(dir.filePath("f.tff"), inhalt);
    QString fehler;
    // The result is an optional; an empty one equals no content, so a refused file fails here too.
    EXPECT_EQ(DateiLesen(datei, Dateiart::Filter, &fehler), inhalt);
    EXPECT_TRUE(DateiLesbar(datei, Dateiart::Filter, &fehler));
    // A symbolic link is read through to its file.
    const QString link = dir.filePath("link.tff");
    ASSERT_TRUE(QFile::link(datei, link));
    EXPECT_EQ(DateiLesen(link, Dateiart::Filter, &fehler), inhalt);
    // An empty file is a success with empty content, not a failure.
    EXPECT_EQ(DateiLesen(testutil::writeFile(dir.filePath("leer"), {}), Dateiart::Filter, &fehler),
              QByteArray());
}
