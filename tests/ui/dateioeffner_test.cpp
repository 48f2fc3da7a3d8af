// Whether the desktop has a program for a file, asked as the desktop's
// own tools answer it.

#include "ui/Dateioeffner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// PATH and BROWSER as a test needs them, restored afterwards.
class Umgebung {
public:
    explicit Umgebung(const QString& pfad)
        : altPfad_(qgetenv("PATH")), altBrowser_(qgetenv("BROWSER")),
          browserGesetzt_(qEnvironmentVariableIsSet("BROWSER")) {
        qputenv("PATH", pfad.toLocal8Bit());
        qunsetenv("BROWSER");
    }
    ~Umgebung() {
        qputenv("PATH", altPfad_);
        if (browserGesetzt_)
            qputenv("BROWSER", altBrowser_);
    }

private:
    QByteArray altPfad_, altBrowser_;
    bool browserGesetzt_;
};

void skript(const QString& datei, const QByteArray& inhalt) {
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

#ifndef Q_OS_WIN
TEST(Dateioeffner, TheDesktopsDefaultsForATypeOrItsAncestorsDecide) {
    QTemporaryDir werkzeuge;
    ASSERT_TRUE(werkzeuge.isValid());
    // PDF files and plain text have a program; nothing else has.
    skript(QDir(werkzeuge.path()).filePath("xdg-mime"),
           "#!/bin/sh\n"
           "case \"$3\" in application/pdf) echo evince.desktop ;; text/plain) echo "
           "gedit.desktop ;; esac\n");
    skript(QDir(werkzeuge.path()).filePath("xdg-open"), "#!/bin/sh\nexit 0\n");
    const Umgebung umgebung(werkzeuge.path());
    EXPECT_TRUE(programmFuerDatei(QStringLiteral("/ablage/Zulassung.pdf")));
    // A CSV file is text: the text editor takes it.
    EXPECT_TRUE(programmFuerDatei(QStringLiteral("/ablage/Tankdaten.csv")));
    EXPECT_FALSE(programmFuerDatei(QStringLiteral("/ablage/Skizze.dwg")));
    EXPECT_TRUE(keinProgrammText(QStringLiteral("/ablage/Skizze.dwg"))
                    .contains(QStringLiteral("/ablage/Skizze.dwg")));
}

TEST(Dateioeffner, WithoutTheDesktopsToolsNoFileHasAProgram) {
    QTemporaryDir leer;
    ASSERT_TRUE(leer.isValid());
    const Umgebung umgebung(leer.path());
    EXPECT_FALSE(programmFuerDatei(QStringLiteral("/ablage/Zulassung.pdf")));
}
#endif
