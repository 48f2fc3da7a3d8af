// What the command line says when a database cannot be opened: the start
// message and its cause in German, never the engine's English text.

#include "data/Konfiguration.h"
#include "support/Kommandozeile.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CliEngineErrors, DatabaseFilesThatCannotBeOpenedNameTheirCauseInGerman) {
    QTemporaryDir pub;
    struct Fall {
        QString ordner;
        const char* ursache;
    };
    // 300 characters exceed the 255 that common file systems allow for one name, so opening fails
    // on the length before existence matters.
    const QString zuLang = pub.filePath(QString(300, QLatin1Char('x')));
    for (const Fall& f :
         {Fall{pub.filePath("nicht/da"), "Die Datei oder der Ordner existiert nicht"},
          Fall{zuLang, "Der Dateiname ist zu lang"}}) {
        SCOPED_TRACE(f.ursache);
        // Each round points the LOKAL/P entry of the configuration at another unusable folder, and
        // info then has to open its database there.
        testutil::writeFile(
            pub.filePath("Tevano/Fuhrpini.txt"),
            ("LOKAL/P\r\n" + QDir::toNativeSeparators(f.ordner) + "\r\n").toLocal8Bit());
        const CliLauf l = cliAusfuehren({"info"}, pub.path() + "/", {}, 30000);
        EXPECT_EQ(l.rc, 1);
        EXPECT_TRUE(l.fehler.startsWith(startmeldung::kKeineVerbindung)) << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.contains(QString::fromUtf8(f.ursache))) << l.fehler.toStdString();
        // These are fragments of system and engine messages; finding one would mean that the raw
        // text was passed through beside the German cause.
        for (const char* englisch : {"No such file", "File name too long", "I/O error", "open"})
            EXPECT_FALSE(l.fehler.contains(QLatin1String(englisch))) << l.fehler.toStdString();
    }
}
