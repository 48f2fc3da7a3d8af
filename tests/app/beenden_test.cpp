// The desktop program on a fresh local installation: other processes use the
// databases while it runs, and SIGTERM, SIGINT or the loss of its display
// end it within seconds without leaving the database locked.

#include "support/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>

namespace {

struct Lauf {
    int rc = -1;
    QString aus, fehler;
};

QProcessEnvironment umgebung(const QString& oeffentlich) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TEVANO_PUBLIC_DIR", oeffentlich);
    // Embedded files belong to the user who made them; no server login.
    env.remove("ISC_USER");
    env.remove("ISC_PASSWORD");
    return env;
}

Lauf cli(const QStringList& args, const QString& oeffentlich) {
    QProcess p;
    p.setProcessEnvironment(umgebung(oeffentlich));
    p.start(QStringLiteral(FUHRPARK_CLI_PATH), args);
    Lauf l;
    if (p.waitForFinished(120000))
        l.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    l.aus = QString::fromUtf8(p.readAllStandardOutput());
    l.fehler = QString::fromUtf8(p.readAllStandardError());
    return l;
}

// Whether the process has the file open (Linux: its descriptors in /proc).
bool hatOffen(qint64 pid, const QString& datei) {
    const QString soll = QFileInfo(datei).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == soll)
            return true;
    return false;
}

bool warten(const std::function<bool()>& bedingung, int ms) {
    QElapsedTimer uhr;
    uhr.start();
    while (!bedingung()) {
        if (uhr.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// A fresh local installation (mode LOKAL/C) with a small demo fleet.
class Installation : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString oeffentlich() const { return dir.path() + "/"; }
    QString haupt() const { return dir.path() + "/Tevano/Datenbk/FUHRPARK.GDB"; }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testutil::writeFile(dir.filePath("Tevano/Fuhrpini.txt"), "LOKAL/C\r\n\r\n");
        for (const QStringList& args : {QStringList{"init-db", "--arbeitsplatz", "PLATZ-1"},
                                        QStringList{"demo", "--fahrzeuge", "5", "--seed", "3"}}) {
            const Lauf l = cli(args, oeffentlich());
            ASSERT_EQ(l.rc, 0) << args.join(' ').toStdString() << ": " << l.fehler.toStdString();
        }
    }

    std::unique_ptr<QProcess> programmStarten(const QProcessEnvironment& env) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(FUHRPARK_APP_PATH), {});
        return p;
    }

    // Started, connected, and in its event loop (the private database is
    // opened last at start).
    void bereit(QProcess& p) {
        ASSERT_TRUE(p.waitForStarted(10000));
        ASSERT_TRUE(warten(
            [&] {
                return p.state() != QProcess::Running ||
                       (hatOffen(p.processId(), haupt()) &&
                        hatOffen(p.processId(), dir.path() + "/Tevano/Datenbk/FUHRPARKPRV.GDB"));
            },
            30000));
        ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
        QThread::msleep(1500);
    }

    // Ends within five seconds, and the database is free for the next one.
    void endetSauber(QProcess& p, const std::function<void()>& ausloeser) {
        QElapsedTimer uhr;
        uhr.start();
        ausloeser();
        const bool beendet = p.waitForFinished(5000);
        const qint64 ms = uhr.elapsed();
        if (!beendet) {
            p.kill();
            p.waitForFinished(5000);
        }
        EXPECT_TRUE(beendet) << "still running after " << ms << " ms";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
        EXPECT_FALSE(hatOffen(p.processId(), haupt()));
        const Lauf info = cli({"info"}, oeffentlich());
        EXPECT_EQ(info.rc, 0) << info.fehler.toStdString();
        EXPECT_TRUE(info.aus.contains("Fahrzeuge: 5")) << info.aus.toStdString();
    }
};

TEST_F(Installation, SigtermAndSigintEndTheProgramWithinSeconds) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        auto env = umgebung(oeffentlich());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        auto p = programmStarten(env);
        bereit(*p);

        // The command line works beside the running program.
        const Lauf info = cli({"info"}, oeffentlich());
        EXPECT_EQ(info.rc, 0) << info.fehler.toStdString();
        EXPECT_TRUE(info.aus.contains("Arbeitsplatz: PLATZ-1")) << info.aus.toStdString();

        endetSauber(*p, [&] { ::kill(static_cast<pid_t>(p->processId()), sig); });
        EXPECT_EQ(p->exitCode(), 128 + sig);
    }
}

// A private X display; its number is 0 when it could not be started.
class Xanzeige {
public:
    Xanzeige() {
        // A display number nobody uses.
        int kandidat = 90 + static_cast<int>(QCoreApplication::applicationPid() % 400);
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(kandidat)))
            ++kandidat;
        xvfb.start("Xvfb", {QStringLiteral(":%1").arg(kandidat), "-screen", "0", "1280x1024x24",
                            "-nolisten", "tcp"});
        if (xvfb.waitForStarted(10000) &&
            warten(
                [&] {
                    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(kandidat));
                },
                10000))
            nr = kandidat;
    }
    ~Xanzeige() { beenden(); }
    void beenden() {
        if (xvfb.state() == QProcess::NotRunning)
            return;
        xvfb.kill();
        xvfb.waitForFinished(5000);
    }
    QString name() const { return QStringLiteral(":%1").arg(nr); }
    // env for a program that shows its windows on this display.
    QProcessEnvironment darauf(QProcessEnvironment env) const {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", name());
        return env;
    }

    int nr = 0;
    QProcess xvfb;
};

TEST_F(Installation, TheProgramEndsWhenItsDisplayGoesAway) {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        GTEST_SKIP() << "no Xvfb";
    Xanzeige anzeige;
    ASSERT_NE(anzeige.nr, 0);
    auto p = programmStarten(anzeige.darauf(umgebung(oeffentlich())));
    bereit(*p);
    endetSauber(*p, [&] { anzeige.beenden(); });
}

// The caption the window system shows is the program's own: Qt appends the
// application's display name when one is set, which it must not be.
TEST_F(Installation, TheWindowSystemShowsTheCaptionExactly) {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xwininfo").isEmpty())
        GTEST_SKIP() << "no Xvfb or xwininfo";
    Xanzeige anzeige;
    ASSERT_NE(anzeige.nr, 0);
    auto p = programmStarten(anzeige.darauf(umgebung(oeffentlich())));
    bereit(*p);
    // Without a window manager the program's windows are children of the
    // root window; xwininfo lists each with its name in double quotes.
    QString baum;
    warten(
        [&] {
            QProcess x;
            x.start("xwininfo", {"-display", anzeige.name(), "-root", "-children"});
            x.waitForFinished(10000);
            baum = QString::fromUtf8(x.readAllStandardOutput());
            return baum.contains("TEVANO");
        },
        10000);
    EXPECT_TRUE(baum.contains("\"TEVANO Fuhrpark 2 (Lokal) \": (")) << baum.toStdString();
    EXPECT_FALSE(baum.contains("(Lokal)  ")) << baum.toStdString();
    endetSauber(*p, [&] { ::kill(static_cast<pid_t>(p->processId()), SIGTERM); });
}

// A server that takes the connection and never answers: SIGTERM and SIGINT
// end the program's wait for it within half a second, not after the
// engine's shutdown has waited for that server too.
TEST(SilentServerProgram, SigtermAndSigintEndTheWaitAtOnce) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::listen(fd, 16), 0);
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
        QTemporaryDir dir;
        testutil::writeFile(dir.filePath("Tevano/Fuhrpini.txt"),
                            QString("127.0.0.1/%1\r\n/daten/FUHRPARK.GDB\r\n")
                                .arg(ntohs(a.sin_port))
                                .toLocal8Bit());
        QProcess p;
        p.setProcessEnvironment(umgebung(dir.path() + "/"));
        p.start(QStringLiteral(FUHRPARK_APP_PATH), {});
        ASSERT_TRUE(p.waitForStarted(10000));
        QThread::msleep(1500); // into the wait for the server
        ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
        QElapsedTimer uhr;
        uhr.start();
        ::kill(static_cast<pid_t>(p.processId()), sig);
        const bool beendet = p.waitForFinished(5000);
        const qint64 ms = uhr.elapsed();
        if (!beendet) {
            p.kill();
            p.waitForFinished(5000);
        }
        ::close(fd);
        EXPECT_TRUE(beendet);
        EXPECT_LT(ms, 500);
        EXPECT_EQ(p.exitCode(), 128 + sig);
    }
}

} // namespace
