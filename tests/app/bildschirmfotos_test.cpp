// scripts/screenshots.sh: a fresh demo installation, the photo tour of the
// desktop program under Xvfb, one picture per page, and nothing left running
// or lying around afterwards, whether the tour succeeds or fails.

#include "support/TestUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <map>

namespace {

const QString kSkript = QStringLiteral(FUHRPARK_SOURCE_DIR "/../scripts/screenshots.sh");
const QString kKennung = QStringLiteral("FUHRPARK_FOTOTEST_KENNUNG");

// The build folder the script is to use: the one holding src/tevano-fuhrpark.
QString buildOrdner() {
    QDir d = QFileInfo(QStringLiteral(FUHRPARK_APP_PATH)).absoluteDir();
    d.cdUp();
    return d.absolutePath();
}

struct Lauf {
    int rc = -1;
    QString aus, fehler;
};

class ScreenshotTour : public ::testing::Test {
protected:
    QTemporaryDir arbeit;
    const QString kennung = QUuid::createUuid().toString(QUuid::WithoutBraces);

    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(arbeit.isValid());
        ASSERT_TRUE(QDir().mkpath(tmp()));
    }

    QString ziel() const { return arbeit.filePath(QStringLiteral("bilder")); }
    QString tmp() const { return arbeit.filePath(QStringLiteral("tmp")); }

    Lauf skript(const std::map<QString, QString>& variablen) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(kKennung, kennung);
        env.insert(QStringLiteral("TMPDIR"), tmp());
        env.insert(QStringLiteral("BUILD_DIR"), buildOrdner());
        env.insert(QStringLiteral("SCREENSHOT_FAHRZEUGE"), QStringLiteral("5"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (const auto& [name, wert] : variablen)
            env.insert(name, wert);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), {kSkript, ziel()});
        Lauf l;
        if (p.waitForFinished(300000))
            l.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        else
            p.kill();
        p.waitForFinished(5000);
        l.aus = QString::fromUtf8(p.readAllStandardOutput());
        l.fehler = QString::fromUtf8(p.readAllStandardError());
        return l;
    }

    // Neither Xvfb nor the program outlives the script, and its temporary
    // installation (mktemp in TMPDIR) is gone.
    void nichtsZurueckgelassen() {
        QElapsedTimer uhr;
        uhr.start();
        QList<qint64> uebrig = testutil::prozesseMitUmgebung(kKennung, kennung);
        while (!uebrig.isEmpty() && uhr.elapsed() < 2000) {
            QThread::msleep(100);
            uebrig = testutil::prozesseMitUmgebung(kKennung, kennung);
        }
        EXPECT_TRUE(uebrig.isEmpty()) << "left running: " << uebrig.size() << " processes";
        // The engine's configuration and Qt's runtime folder may stay; they
        // are shared by every run of the programs.
        EXPECT_EQ(QDir(tmp()).entryList({QStringLiteral("fuhrpark-fotos.*")},
                                        QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
    }

    QStringList bilder() const {
        return QDir(ziel()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    }
};

// A picture of a filled window, not of an empty or black one.
int farben(const QImage& bild) {
    QSet<QRgb> gesehen;
    for (int y = 0; y < bild.height(); y += 4)
        for (int x = 0; x < bild.width(); x += 4)
            gesehen.insert(bild.pixel(x, y));
    return static_cast<int>(gesehen.size());
}

TEST_F(ScreenshotTour, WritesOnePictureOfTheWindowSizeForEachPageAndSubPage) {
    const Lauf l = skript({{QStringLiteral("SCREENSHOT_SIZE"), QStringLiteral("1024x768")}});
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    nichtsZurueckgelassen();

    const QStringList geschrieben = bilder();
    EXPECT_TRUE(l.aus.contains(QStringLiteral("%1 Bilder").arg(geschrieben.size())))
        << l.aus.toStdString();
    // The main pages and the sub-pages of the vehicle page, named after the
    // window class and the captions ("Var. Kosten" made file-system safe).
    for (const char* erwartet :
         {"THauptFormular-Stammdaten.png", "THauptFormular-Disposition.png",
          "THauptFormular-Var_Kosten.png", "THauptFormular-Auswertung.png",
          "THauptFormular-Historie.png", "THauptFormular-Reifenverwaltung.png",
          "THauptFormular-Schadensverwaltung.png", "THauptFormular-Stammdaten-Stammdaten.png",
          "THauptFormular-Stammdaten-Termine.png", "THauptFormular-Stammdaten-Memo.png",
          "THauptFormular-Stammdaten-Leasing.png",
          "THauptFormular-Reifenverwaltung-Sommerreifen.png",
          "THauptFormular-Reifenverwaltung-Winterreifen.png", "THilfeFormular.png", "TAboutBox.png",
          "TFaelligFormular.png"})
        EXPECT_TRUE(geschrieben.contains(QLatin1String(erwartet)))
            << erwartet << " missing; written: " << geschrieben.join(' ').toStdString();

    // Every window the tour opened stands with its frame, as the window
    // manager draws it, inside the screen of 1024 x 768.
    QFile rahmenliste(QDir(ziel()).filePath(QStringLiteral("Fensterrahmen.txt")));
    ASSERT_TRUE(rahmenliste.open(QIODevice::ReadOnly));
    const QStringList zeilen =
        QString::fromUtf8(rahmenliste.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(zeilen.isEmpty());
    const auto rechteck = [](const QStringList& teile) {
        return QRect(teile[1].toInt(), teile[2].toInt(), teile[3].toInt(), teile[4].toInt());
    };
    const QStringList kopf = zeilen.first().split(QLatin1Char(' '));
    ASSERT_EQ(kopf.size(), 5);
    ASSERT_EQ(kopf[0], QStringLiteral("Bildschirm"));
    const QRect bildschirm = rechteck(kopf);
    EXPECT_EQ(bildschirm.size(), QSize(1024, 768));
    QSet<QString> gerahmt;
    std::printf("Window frames at 1024x768 (x, y, width, height):\n");
    for (const QString& zeile : zeilen.mid(1)) {
        const QStringList teile = zeile.split(QLatin1Char(' '));
        ASSERT_EQ(teile.size(), 5) << zeile.toStdString();
        const QRect r = rechteck(teile);
        std::printf("  %-32s %5d %5d %5d %5d\n", qPrintable(teile[0]), r.x(), r.y(), r.width(),
                    r.height());
        EXPECT_TRUE(bildschirm.contains(r)) << zeile.toStdString();
        gerahmt.insert(teile[0]);
    }
    for (const QString& name : geschrieben) {
        const QString klasse = name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('.'), 0, 0);
        if (klasse != QLatin1String("Bericht"))
            EXPECT_TRUE(gerahmt.contains(klasse)) << klasse.toStdString() << " has no frame listed";
    }

    std::map<QString, QImage> gelesen;
    for (const QString& name : geschrieben) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+\\.png$")).match(name).hasMatch());
        QImage bild;
        ASSERT_TRUE(bild.load(QDir(ziel()).filePath(name), "PNG"));
        // The main window fills the screen but for the window manager's
        // title bar; dialogs fit on it; report pages are pictures of the
        // printed page and keep its proportions.
        if (name.startsWith(QLatin1String("THauptFormular"))) {
            EXPECT_GE(bild.width(), 1000);
            EXPECT_LE(bild.width(), 1024);
            EXPECT_GE(bild.height(), 700);
            EXPECT_LT(bild.height(), 768);
        } else if (name.startsWith(QLatin1String("Bericht-")))
            EXPECT_GT(bild.height(), bild.width());
        else
            EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(QRect(QPoint(0, 0), bild.size())))
                << bild.width() << "x" << bild.height();
        EXPECT_GT(farben(bild), 20);
        gelesen[name] = bild;
    }

    // Each page was really made current before its picture was taken: no two
    // pages of one tab row look alike.
    const auto geschwister = [&](const QString& praefix) {
        QStringList namen;
        for (const auto& [name, bild] : gelesen) {
            const QString rest = name.mid(praefix.size());
            if (name.startsWith(praefix) && !rest.contains(QLatin1Char('-')))
                namen.append(name);
        }
        return namen;
    };
    for (const QString& praefix :
         {QStringLiteral("THauptFormular-"), QStringLiteral("THauptFormular-Stammdaten-"),
          QStringLiteral("THauptFormular-Reifenverwaltung-")}) {
        const QStringList namen = geschwister(praefix);
        EXPECT_GE(namen.size(), 2) << praefix.toStdString();
        for (qsizetype i = 0; i < namen.size(); ++i)
            for (qsizetype j = i + 1; j < namen.size(); ++j)
                EXPECT_NE(gelesen[namen[i]], gelesen[namen[j]])
                    << namen[i].toStdString() << " = " << namen[j].toStdString();
    }
}

// The larger screen a fleet manager may have: the same tour, every window
// again inside the screen (the script itself fails when a frame leaves it).
TEST_F(ScreenshotTour, RunsAlsoAtTheLargerScreenWithEveryFrameInside) {
    const Lauf l = skript({{QStringLiteral("SCREENSHOT_SIZE"), QStringLiteral("1280x800")}});
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    nichtsZurueckgelassen();
    EXPECT_TRUE(l.aus.contains(QStringLiteral("%1 Bilder").arg(bilder().size())))
        << l.aus.toStdString();
    QFile rahmenliste(QDir(ziel()).filePath(QStringLiteral("Fensterrahmen.txt")));
    ASSERT_TRUE(rahmenliste.open(QIODevice::ReadOnly));
    const QStringList zeilen =
        QString::fromUtf8(rahmenliste.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(zeilen.size(), 20);
    EXPECT_EQ(zeilen.first(), QStringLiteral("Bildschirm 0 0 1280 800"));
    const QRect bildschirm(0, 0, 1280, 800);
    for (const QString& zeile : zeilen.mid(1)) {
        const QStringList t = zeile.split(QLatin1Char(' '));
        ASSERT_EQ(t.size(), 5) << zeile.toStdString();
        EXPECT_TRUE(
            bildschirm.contains(QRect(t[1].toInt(), t[2].toInt(), t[3].toInt(), t[4].toInt())))
            << zeile.toStdString();
    }
}

// Desktop programs that fail in different ways, each in a build folder of its
// own beside the real command line program.
struct Fehlschlag {
    const char* name;
    const char* programm; // shell script standing in for tevano-fuhrpark; null: none
};

void PrintTo(const Fehlschlag& f, std::ostream* os) {
    *os << f.name;
}

class ScreenshotTourFailure : public ScreenshotTour,
                              public ::testing::WithParamInterface<Fehlschlag> {};

TEST_P(ScreenshotTourFailure, ExitsNonZeroAndLeavesNothingBehind) {
    const Fehlschlag& f = GetParam();
    const QString build = arbeit.filePath(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(build + QStringLiteral("/src")));
    ASSERT_TRUE(QFile::link(QStringLiteral(FUHRPARK_CLI_PATH), build + "/src/fuhrpark-cli"));
    if (f.programm) {
        const QString app = build + QStringLiteral("/src/tevano-fuhrpark");
        testutil::writeFile(app, QByteArray("#!/bin/sh\n") + f.programm + '\n');
        ASSERT_TRUE(
            QFile::setPermissions(app, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const Lauf l = skript({{QStringLiteral("BUILD_DIR"), build},
                           {QStringLiteral("SCREENSHOT_TIMEOUT"), QStringLiteral("3")}});
    EXPECT_NE(l.rc, 0) << l.fehler.toStdString();
    EXPECT_FALSE(l.fehler.isEmpty());
    nichtsZurueckgelassen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotTourFailure,
    ::testing::Values(Fehlschlag{"NoProgram", nullptr}, Fehlschlag{"StartFails", "exit 1"},
                      Fehlschlag{"WritesNoPicture", "exit 0"},
                      // Names a picture it never wrote.
                      Fehlschlag{"PictureMissing", "echo \"$2/THauptFormular-Stammdaten.png\""},
                      // Never ends: killed after the time limit.
                      Fehlschlag{"Hangs", "exec sleep 600"},
                      // Ignores the polite request to end.
                      Fehlschlag{"IgnoresTerm", "trap '' TERM; while :; do sleep 1; done"}),
    [](const ::testing::TestParamInfo<Fehlschlag>& info) { return std::string(info.param.name); });

} // namespace
