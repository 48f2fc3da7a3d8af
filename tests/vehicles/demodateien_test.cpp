/*
 * Runs DemoDateienAnlegen() against a small test fleet and checks both sides of its work: the rows
 * and counters in the database, and the files on disk that the rows point to.
 */
#include "support/Kleinflotte.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"
#include "vehicles/DemoDateien.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DemoDateien, WritesReadableFilesAndAttachesThemToTheFirstVehicles) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    FB_OK(flotte::anlegen(db.haupt(), flotte::drei()));
    // A fourth plate, last in the order, has to stay without pictures.
    FB_OK(flotte::anlegen(db.haupt(), {{"Z-ZZ 1", "Letztes", "Vertrieb", 10, {}}}));
    QTemporaryDir dir;
    // These subfolders do not exist yet, so the call has to create them.
    const QString ordner = dir.filePath("Tevano/Demo-Dateien");
    const QDate heute(2025, 6, 30);
    std::vector<std::pair<QString, qint64>> ergebnis;
    FB_OK(ergebnis = DemoDateienAnlegen(db.haupt(), ordner, heute));

    auto zahl = [&](const char* sql) { return fb::queryValue(db.haupt(), sql).toInt(); };
    // Two pictures and two documents for each of the first three plates.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM BILDER"), 6);
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM DOKUMENTE"), 6);
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM BILDER WHERE KENNZEICHEN = 'Z-ZZ 1'"), 0);
    EXPECT_EQ(zahl("SELECT BILDVERWALTUNG_SORTZAHL FROM SYSTEM"), 6);
    EXPECT_EQ(zahl("SELECT DOKUMENTENVERWALTUNG_SORTZAHL FROM SYSTEM"), 6);
    // The result pairs a table name with its number of new rows, BILDER first.
    EXPECT_EQ(ergebnis.front(), (std::pair<QString, qint64>{"BILDER", 6}));

    // Every attached path is a file that opens as what it claims to be.
    fb::Transaction t(db.haupt());
    // UNION drops duplicates, so a file attached to several rows is read once.
    fb::Statement s(db.haupt(), t,
                    "SELECT BILDPFAD FROM BILDER UNION SELECT DOKUMENTENPFAD FROM DOKUMENTE UNION "
                    "SELECT DOKUMENTENPFAD FROM SCHADEN UNION SELECT DOKUMENTENPFAD FROM HISTORIE");
    auto rs = s.query();
    int dateien = 0;
    while (rs.next()) {
        const QString pfad = rs.value(0).toString();
        ASSERT_TRUE(pfad.startsWith(ordner)) << pfad.toStdString();
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
        // A PDF is recognised by its first five bytes, a picture by decoding it whole.
        if (pfad.endsWith(".pdf"))
            EXPECT_TRUE(f.read(5) == "%PDF-") << pfad.toStdString();
        else
            EXPECT_FALSE(QImageReader(pfad).read().isNull()) << pfad.toStdString();
        ++dateien;
    }
    // Twelve rows in BILDER and DOKUMENTE plus those in SCHADEN and HISTORIE share five different
    // files.
    EXPECT_EQ(dateien, 5);
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM SCHADEN WHERE KENNZEICHEN = 'B-ZZ 9' AND DOKUMENTENPFAD "
                   "IS NOT NULL"),
              1);
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM HISTORIE WHERE KENNZEICHEN = 'B-ZZ 9' AND "
                   "DOKUMENTENPFAD IS NOT NULL"),
              1);
}

} // namespace
