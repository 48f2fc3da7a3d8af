// The main database is shared: a workstation of this version adds what it
// needs there while workstations of the older version keep it open and go
// on working. Needs the test server (see support/Serverarbeitsplaetze.h).

#include "costs/Kmpruefung.h"
#include "support/Kommandozeile.h"
#include "support/Serverarbeitsplaetze.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(MainDatabaseUpgrade, AddsTheOdometerLimitWhileAnOlderWorkstationHasSystemOpen) {
    SERVERTEST_VORAUSSETZEN();
    Serverarbeitsplaetze plaetze({"PLATZ-NEU"});
    ASSERT_TRUE(plaetze.ok()) << plaetze.fehler().toStdString();
    // The database as the older version left it.
    const fb::ConnectionParams zugang = plaetze.haupt().params();
    FB_OK(plaetze.haupt().execute("ALTER TABLE SYSTEM DROP KM_TAGESGRENZE"));
    plaetze.haupt().close();

    // An older workstation in the middle of its work: SYSTEM read, its
    // transaction open, a change of the row pending.
    fb::Connection alt;
    std::optional<fb::Transaction> t;
    FB_OK({
        alt = fb::Connection::attach(zugang);
        t.emplace(alt);
        fb::Statement lesen(alt, *t, "SELECT * FROM SYSTEM");
        fb::ResultSet rs = lesen.query();
        ASSERT_TRUE(rs.next());
        fb::Statement(alt, *t, "UPDATE SYSTEM SET NAME_FREIFELD1 = 'alt'").execute();
    });

    std::unique_ptr<QProcess> p = plaetze.starten(0, {"kmpruefung"});
    const CliLauf l = cliLaufBeenden(*p, 120000);
    EXPECT_EQ(l.rc, 0) << l.fehler.toStdString();

    // The older workstation finishes its work unharmed. The limit could not
    // be filled in the row it held: it reads as the default meanwhile.
    FB_OK(t->commit());
    fb::Connection neu;
    FB_OK(neu = fb::Connection::attach(zugang));
    EXPECT_EQ(fb::queryValue(neu, "SELECT NAME_FREIFELD1 FROM SYSTEM").toString(), "alt");
    EXPECT_TRUE(fb::queryValue(neu, "SELECT KM_TAGESGRENZE FROM SYSTEM").isNull());
    EXPECT_EQ(KmTagesgrenzeLesen(neu), kStandardKmTagesgrenze);

    // The next start, with the row free, fills it.
    p = plaetze.starten(0, {"kmpruefung"});
    const CliLauf zweiter = cliLaufBeenden(*p, 120000);
    EXPECT_EQ(zweiter.rc, 0) << zweiter.fehler.toStdString();
    EXPECT_EQ(fb::queryValue(neu, "SELECT KM_TAGESGRENZE FROM SYSTEM").toInt(), 2000);
}

} // namespace
