// scripts/fenstermanager.sh: the program runs on a display of its own with
// openbox and the xcb platform, its exit code is the script's, and neither
// Xvfb nor openbox outlives the script, however it ends.

#include "support/TestUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString kSkript = QStringLiteral(FUHRPARK_SOURCE_DIR "/../scripts/fenstermanager.sh");
const QString kKennung = QStringLiteral("FUHRPARK_FENSTERMANAGER_KENNUNG");

class OpenboxDisplayScript : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* programm : {"Xvfb", "openbox"})
            if (QStandardPaths::findExecutable(QLatin1String(programm)).isEmpty())
                GTEST_SKIP() << "no " << programm;
        ASSERT_TRUE(tmp.isValid());
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(kKennung, kennung);
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
    }

    void starten(const QString& befehl) {
        p.start(QStringLiteral("bash"),
                {kSkript, QStringLiteral("sh"), QStringLiteral("-c"), befehl});
        ASSERT_TRUE(p.waitForStarted());
    }

    // Nothing of the run is left: no process with the marker, no folder.
    void nichtsZurueckgelassen() {
        QElapsedTimer uhr;
        uhr.start();
        QList<qint64> uebrig = testutil::prozesseMitUmgebung(kKennung, kennung);
        while (!uebrig.isEmpty() && uhr.elapsed() < 3000) {
            QThread::msleep(100);
            uebrig = testutil::prozesseMitUmgebung(kKennung, kennung);
        }
        EXPECT_TRUE(uebrig.isEmpty()) << "left running: " << uebrig.size() << " processes";
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
    }

    QTemporaryDir tmp;
    const QString kennung = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcess p;
};

TEST_F(OpenboxDisplayScript, RunsTheProgramOnItsOwnDisplayAndPassesItsExitCode) {
    // The window manager is running on that display: openbox is among the
    // processes of the run.
    starten(QStringLiteral(R"(echo "$DISPLAY $QT_QPA_PLATFORM"
for d in /proc/[0-9]*; do
  if grep -qx openbox "$d/comm" 2>/dev/null && tr '\0' '\n' <"$d/environ" 2>/dev/null |
     grep -qx "FUHRPARK_FENSTERMANAGER_KENNUNG=$FUHRPARK_FENSTERMANAGER_KENNUNG"; then
    echo openbox-laeuft
  fi
done
exit 7)"));
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 7);
    const QString aus = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(aus.startsWith(QLatin1Char(':'))) << aus.toStdString();
    EXPECT_TRUE(aus.contains(QStringLiteral(" xcb\n"))) << aus.toStdString();
    EXPECT_TRUE(aus.contains(QStringLiteral("openbox-laeuft"))) << aus.toStdString();
    nichtsZurueckgelassen();
}

TEST_F(OpenboxDisplayScript, EndsEverythingWhenItIsEnded) {
    starten(QStringLiteral("echo bereit; exec sleep 600"));
    ASSERT_TRUE(p.waitForReadyRead(30000));
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_NE(p.exitCode(), 0);
    nichtsZurueckgelassen();
}

} // namespace
