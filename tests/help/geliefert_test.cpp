// The help text that ships with the program: German, read without loss by
// our own reader, walking through the five daily tasks, and copied next to
// the programs by the build.

#include "help/Hilfetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kQuelle = QStringLiteral(FUHRPARK_SOURCE_DIR "/help/Hilfe.rtf");

TEST(ShippedHelpText, WalksThroughTheFiveDailyTasks) {
    QString fehler;
    const auto text = HilfetextLesen(kQuelle, &fehler);
    ASSERT_TRUE(text) << fehler.toStdString();
    const QString alles = text->text();
    for (const char* titel : {"1. Eine Tankquittung erfassen", "2. Sehen, was fällig wird",
                              "3. Einen Termin fortschreiben", "4. Ein Poolfahrzeug buchen",
                              "5. Die Terminliste drucken"})
        EXPECT_TRUE(alles.contains(QString::fromUtf8(titel))) << titel;
    // Umlauts came through \'xx, no replacement characters slipped in.
    EXPECT_TRUE(alles.contains(QStringLiteral("Öffnen Sie die Seite")));
    EXPECT_TRUE(alles.contains(QStringLiteral("„Tevano“"))); // \'84 and \'93 of Windows-1252
    int nummern = 0, punkte = 0, fett = 0;
    for (const RtfAbsatz& a : text->absaetze) {
        nummern += a.liste == RtfListe::Nummern;
        punkte += a.liste == RtfListe::Punkte;
        for (const RtfLauf& l : a.laeufe)
            fett += l.fett;
    }
    EXPECT_GE(nummern, 15);
    EXPECT_GE(punkte, 3);
    EXPECT_GE(fett, 10);
    // Our writer keeps all of it.
    EXPECT_EQ(rtfLesen(rtfSchreiben(*text)), *text);
}

TEST(ShippedHelpText, TheBuildPutsItNextToThePrograms) {
    const QString kopie =
        QFileInfo(QStringLiteral(FUHRPARK_CLI_PATH)).absoluteDir().filePath("Hilfe.rtf");
    QFile a(kQuelle), b(kopie);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << kopie.toStdString();
    EXPECT_EQ(a.readAll(), b.readAll());
}

} // namespace
