// The progress line of the command line: on a terminal it is rewritten in
// place; into a file or a pipe it goes as whole lines, a few seconds apart,
// so a log holds readable lines and not hundreds of overwritten ones.

#include "disposition/Buchungen.h"
#include "support/Kommandozeile.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A booking that waits for a vehicle the test holds: eight seconds of
// progress.
TEST(KonsolenFortschritt, WithoutATerminalWritesWholeLinesSecondsApart) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    FB_OK(db.haupt().execute("INSERT INTO STAMMDATEN (KENNZEICHEN, POOLFAHRZEUG, FAHRZEUG_AKTIV) "
                             "VALUES ('P-1', 'J', 'J')"));
    fb::Transaction halter(db.haupt());
    FB_OK(fb::Statement(db.haupt(), halter,
                        "UPDATE STAMMDATEN SET INFO = 'in Arbeit' WHERE KENNZEICHEN = 'P-1'")
              .execute());

    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TEVANO_PUBLIC_DIR", db.oeffentlich());
    env.insert("FUHRPARK_SPERRWARTEZEIT", "8");
    p.setProcessEnvironment(env);
    QElapsedTimer uhr;
    uhr.start();
    p.start(QStringLiteral(FUHRPARK_CLI_PATH),
            {"buchen", "P-1", "--von", "10.05.2030 08:00", "--bis", "10.05.2030 12:00"});
    const CliLauf l = cliLaufBeenden(p, 60000);
    const qint64 sekunden = uhr.elapsed() / 1000;
    halter.rollback();

    EXPECT_EQ(l.rc, 1) << l.fehler.toStdString();
    EXPECT_TRUE(l.fehler.contains(FahrzeugGesperrtMeldung())) << l.fehler.toStdString();
    EXPECT_FALSE(l.fehler.contains('\r')) << l.fehler.toStdString();
    static const QRegularExpression zeile(
        QStringLiteral("^Das Fahrzeug ist an einem anderen Arbeitsplatz gesperrt, warte: \\d+ %$"));
    int zeilen = 0;
    for (const QString& z : l.fehler.split('\n')) {
        if (z.contains("warte")) {
            EXPECT_TRUE(zeile.match(z).hasMatch()) << z.toStdString();
        }
    }
    for (const QString& z : l.fehler.split('\n'))
        zeilen += zeile.match(z).hasMatch() ? 1 : 0;
    EXPECT_GE(zeilen, 1) << l.fehler.toStdString();
    // At most one line every three seconds.
    EXPECT_LE(zeilen, sekunden / 3 + 1) << l.fehler.toStdString();
}

} // namespace

namespace {

// The demo's progress goes through the same line: into a pipe it never
// rewrites a line with "\r", and each line it writes is whole.
TEST(KonsolenFortschritt, TheDemoWritesWholeLinesIntoAPipe) {
    TestDatenbanken db;
    ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
    const CliLauf l =
        cliAusfuehren({"demo", "--fahrzeuge", "1500", "--seed", "3"}, db.oeffentlich());
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    EXPECT_FALSE(l.fehler.contains('\r')) << l.fehler.toStdString();
    static const QRegularExpression zeile(QStringLiteral("^Demo-Fuhrpark: \\d+ %$"));
    for (const QString& z : l.fehler.split('\n', Qt::SkipEmptyParts)) {
        EXPECT_TRUE(zeile.match(z).hasMatch()) << z.toStdString();
    }
}

} // namespace
