// --version of both programs, and the version header the build writes in a
// checkout without tags and in a source tree without git.

#include "base/Programmversion.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds the result of one program run. rc stays -1 unless the program ended by itself, so a
// comparison with 0 also fails after a crash, a time-out or a failed start.
struct Ausgabe {
    int rc = -1;
    QString aus;
};

// Runs a program to its end and collects its standard output. An empty ordner leaves the child in
// the working directory of the test.
Ausgabe starten(const QString& programm, const QStringList& args,
                const QString& ordner = QString()) {
    QProcess p;
    // No display and no database: --version needs neither.
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    // No Qt platform plugin has this name, so a program that set up its graphical part before
    // answering would abort and leave rc at -1.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("keine"));
    p.setProcessEnvironment(env);
    if (!ordner.isEmpty())
        p.setWorkingDirectory(ordner);
    p.start(programm, args);
    Ausgabe a;
    // waitForFinished is false for a program that never started as well as for one still running
    // after 60 seconds. The exit status is asked too because the exit code means nothing after a
    // crash.
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        a.rc = p.exitCode();
    a.aus = QString::fromUtf8(p.readAllStandardOutput());
    return a;
}

TEST(Version, BothProgramsPrintTheirVersionAndExitZero) {
    // Three numbers, then at most one bracket without white space: "9.8.7" and "9.8.7 (abc1234)"
    // match, "9.8.7 (a b)" does not.
    const QRegularExpression form(QStringLiteral(R"(^\d+\.\d+\.\d+( \(\S+\))?$)"));
    ASSERT_TRUE(form.match(Programmversion()).hasMatch()) << Programmversion().toStdString();
    const Ausgabe app = starten(QStringLiteral(FUHRPARK_APP_PATH), {"--version"});
    EXPECT_EQ(app.rc, 0);
    // The whole output is compared, so one extra line on standard output fails the test.
    EXPECT_EQ(app.aus, QStringLiteral("TEVANO Fuhrpark 2 ") + Programmversion() + "\n");
    const Ausgabe cli = starten(QStringLiteral(FUHRPARK_CLI_PATH), {"--version"});
    EXPECT_EQ(cli.rc, 0);
    EXPECT_EQ(cli.aus,
              QStringLiteral("fuhrpark-cli (TEVANO Fuhrpark 2) ") + Programmversion() + "\n");
}

// The build's own checkout: the version names one of its commits.
TEST(Version, NamesACommitOfTheCheckout) {
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    const QString quelle = QStringLiteral(FUHRPARK_SOURCE_DIR "/..");
    // exists() and not a test for a folder: in a linked worktree .git is a plain file.
    if (git.isEmpty() || !QFileInfo::exists(quelle + "/.git"))
        GTEST_SKIP() << "no git checkout";
    // A checkout git will not read (another owner, say) gives the build no
    // description either.
    QProcess lesbar;
    lesbar.setWorkingDirectory(quelle);
    lesbar.start(git, {"rev-parse", "HEAD"});
    if (!lesbar.waitForFinished(30000) || lesbar.exitCode() != 0)
        GTEST_SKIP() << "git does not read this checkout";
    // Takes the hex digits at the end of the bracket, without a "-dirty" mark. From "9.8.7
    // (v9.8-3-gabc1234-dirty)" it captures abc1234, since the g is no hex digit.
    const auto m = QRegularExpression(QStringLiteral(R"(([0-9a-f]{7,})(-dirty)?\)$)"))
                       .match(Programmversion());
    ASSERT_TRUE(m.hasMatch()) << Programmversion().toStdString();
    QProcess p;
    p.setWorkingDirectory(quelle);
    // The suffix makes git resolve the name to a commit, so the hash of a file or a tree would not
    // pass.
    p.start(git, {"cat-file", "-e", m.captured(1) + "^{commit}"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << m.captured(1).toStdString() << " is no commit here";
}

// Runs the build's version script over a source folder; the header it wrote.
QString kopfSchreiben(const QString& quelle, const QString& ziel) {
    QProcess p;
    // cmake wants the -D definitions ahead of -P, otherwise the script does not see them.
    p.start(QStringLiteral("cmake"),
            {"-DQUELLE=" + quelle, "-DZIEL=" + ziel, "-DVERSION=9.8.7", "-P",
             QStringLiteral(FUHRPARK_SOURCE_DIR "/../cmake/Programmversion.cmake")});
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // give.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(ziel);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

TEST(Version, HeaderOfATarballWithoutGit) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir("quelle"));
    const QString kopf = kopfSchreiben(tmp.filePath("quelle"), tmp.filePath("V.h"));
    EXPECT_TRUE(kopf.contains("#define FUHRPARK_VERSION \"9.8.7\"")) << kopf.toStdString();
    EXPECT_TRUE(kopf.contains("#define FUHRPARK_GIT_BESCHREIBUNG \"\"")) << kopf.toStdString();
    // Only the form of the date is checked, so the result does not depend on the day of the build.
    EXPECT_TRUE(QRegularExpression(R"(FUHRPARK_ERSTELLUNGSDATUM "\d\d\.\d\d\.\d{4}")")
                    .match(kopf)
                    .hasMatch())
        << kopf.toStdString();
}

TEST(Version, HeaderOfACloneWithoutTags) {
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    if (git.isEmpty())
        GTEST_SKIP() << "no git";
    QTemporaryDir tmp;
    const QString quelle = tmp.filePath("klon");
    ASSERT_TRUE(QDir().mkpath(quelle));
    auto gitLauf = [&](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(quelle);
        // The identity comes with each call, so the commit also works where git has no user
        // configured. Both -c options must stand before the subcommand.
        p.start(git, QStringList{"-c", "user.name=T", "-c", "user.email=t@example.org"} + args);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    gitLauf({"init", "-q"});
    // An empty commit is enough: HEAD then names something, which the next call needs.
    gitLauf({"commit", "-q", "--allow-empty", "-m", "eins"});
    const QString commit = gitLauf({"rev-parse", "--short", "HEAD"});
    const QString kopf = kopfSchreiben(quelle, tmp.filePath("V.h"));
    // The closing quote follows the hash directly, so a suffix such as "-dirty" would fail here.
    EXPECT_TRUE(kopf.contains("#define FUHRPARK_GIT_BESCHREIBUNG \"" + commit + "\""))
        << kopf.toStdString();
}

} // namespace
