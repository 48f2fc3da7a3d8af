/*
 * Sets up one main database on the server and several workstations that share it, each with a
 * temporary public folder and a private database. The constructor writes a Fuhrpini.txt per
 * workstation, derives the database locations from the same values, creates the databases and
 * finally attaches the test's own connection. An fb::Error is kept in fehler_, so ok() has to be
 * checked before haupt() or starten() is used.
 */
#include "support/Serverarbeitsplaetze.h"

#include "data/Datenbanken.h"
#include "data/Konfiguration.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QUuid>

QString Serverarbeitsplaetze::ohneServer() {
    if (testutil::testServer().isEmpty())
        return QStringLiteral("FB_TEST_SERVER is not set");
    return {};
}

Serverarbeitsplaetze::Serverarbeitsplaetze(const QStringList& namen) {
    const QString server = testutil::testServer();
    // The UUID gives each object its own main database, even when several use the same server
    // folder.
    const QString hauptPfad = testutil::testServerDataDir() + QStringLiteral("/FUHRPARK-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces) +
                              QStringLiteral(".GDB");
    const QStringList zeilen{server, hauptPfad, QString(), QString(), QString()};
    // Has to stay alive through the whole setup: it puts the server's login into ISC_USER and
    // ISC_PASSWORD, and its destructor puts the earlier values back when the constructor ends.
    const testutil::ServerAnmeldung serverAnmeldung;
    const Anmeldung anmeldung = AnmeldungLesen(QString());
    try {
        for (const QString& name : namen) {
            auto p = std::make_unique<Platz>();
            p->name = name;
            const QString oeffentlich = p->pub.path() + QDir::separator();
            testutil::writeFile(
                p->pub.filePath(QStringLiteral("Tevano/Fuhrpini.txt")),
                (server + QStringLiteral("\r\n") + hauptPfad + QStringLiteral("\r\n"))
                    .toLocal8Bit());
            const Datenbankorte o = DatenbankorteErmitteln(zeilen, oeffentlich, QString());
            if (o.modus != Verbindungsmodus::Server) {
                fehler_ = QStringLiteral("Fuhrpini.txt does not select server mode");
                return;
            }
            QDir().mkpath(QFileInfo(o.privatdatenbank).absolutePath());
            datenbanken::PrivatdatenbankAnlegen(PrivatverbindungParameter(o, anmeldung), name);
            // The list is empty only while the first name is handled, so three names give three
            // private databases but one main database.
            if (plaetze_.empty())
                datenbanken::HauptdatenbankAnlegen(HauptverbindungParameter(o, anmeldung));
            plaetze_.push_back(std::move(p));
        }
        // Needs at least one name because of front(). The first workstation will do, since
        // hauptPfad is the same for them all.
        const Datenbankorte o = DatenbankorteErmitteln(
            zeilen, plaetze_.front()->pub.path() + QDir::separator(), QString());
        haupt_ = fb::Connection::attach(HauptverbindungParameter(o, anmeldung));
    } catch (const fb::Error& e) {
        fehler_ = e.text();
    }
}

Serverarbeitsplaetze::~Serverarbeitsplaetze() {
    // The main database lives in the server's folder, which the test script
    // removes; only the connection is let go here.
    haupt_.close();
}

std::unique_ptr<QProcess> Serverarbeitsplaetze::starten(int i, const QStringList& args) const {
    auto p = std::make_unique<QProcess>();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TEVANO_PUBLIC_DIR"),
               plaetze_.at(static_cast<size_t>(i))->pub.path() + QDir::separator());
    // The login is set for the child explicitly, because the constructor's change to this
    // process's environment has been undone by now.
    env.insert(QStringLiteral("ISC_USER"), qEnvironmentVariable("FB_TEST_USER"));
    env.insert(QStringLiteral("ISC_PASSWORD"), qEnvironmentVariable("FB_TEST_PASSWORD"));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(FUHRPARK_CLI_PATH), args);
    return p;
}
