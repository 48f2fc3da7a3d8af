// fuhrpark-cli termine / fortschreiben, run as the built program against the
// fixture's databases. The program reads the real clock, so the data is laid
// out around the real today.

#include "base/Meldungen.h"
#include "support/Serverarbeitsplaetze.h"
#include "support/TestDatenbanken.h"
#include "support/TestUtil.h"

#include "Termintestdaten.h"

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using termintest::datum;
using termintest::fahrzeug;

// What one run left behind. The code stays -1 if the program hangs or crashes, which no test takes
// for a valid result.
struct Lauf {
    int code = -1;
    QString aus;
    QString fehler;
};

// Each test fills the databases, runs the program through starten or json, and then looks at its
// output and at what it left in the databases.
class TermineCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.fehler().toStdString(); }

    // The program opens the databases itself; ours are closed meanwhile.
    Lauf starten(const QStringList& args) {
        db.haupt().close();
        db.privat().close();
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        // Leads the program to the databases of this test; the rest of the environment is passed
        // on unchanged.
        env.insert("TEVANO_PUBLIC_DIR", db.oeffentlich());
        p.setProcessEnvironment(env);
        p.start(FUHRPARK_CLI_PATH, args);
        Lauf l;
        // Both conditions are needed: a run over 60 seconds has no exit code yet, and after a
        // crash the number would mean nothing.
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
            l.code = p.exitCode();
        l.aus = QString::fromUtf8(p.readAllStandardOutput());
        l.fehler = QString::fromUtf8(p.readAllStandardError());
        // The tests go on using db after a run, for checks and for more data, so both connections
        // are attached again, the private one with its Win1252 character set.
        db.haupt() = fb::Connection::attach(testutil::embedded(db.hauptPfad()));
        db.privat() =
            fb::Connection::attach(testutil::embedded(db.privatPfad(), fb::Charset::Win1252));
        return l;
    }

    // Output that is not JSON gives a discarded value instead of an exception. A wrong exit code
    // is reported along with the program's error output, and the test goes on.
    nlohmann::json json(const QStringList& args) {
        const Lauf l = starten(args);
        EXPECT_EQ(l.code, 0) << l.fehler.toStdString();
        return nlohmann::json::parse(l.aus.toStdString(), nullptr, false);
    }

    // Keeps the order of the output, so comparing the result checks which vehicles are listed and
    // also their order.
    static QStringList kennzeichen(const nlohmann::json& j) {
        QStringList out;
        for (const auto& z : j["termine"])
            out << QString::fromStdString(z["KENNZEICHEN"].get<std::string>());
        return out;
    }

    TestDatenbanken db;
    const QDate heute = QDate::currentDate();
};

TEST_F(TermineCli, JsonListsSlotsWithMarkerAndUrgency) {
    // Slot 1 has 500 km left, which is within the pre-warning and gives class 1. Slot 27 is due
    // today and gives class 2.
    FB_OK(fahrzeug(db.haupt(), "A-1", 59500, {{1, "60000"}, {27, datum(heute)}}, "Golf"));
    // A year ahead is far beyond any margin, so B-2 must be missing from the list and from the
    // count.
    FB_OK(fahrzeug(db.haupt(), "B-2", 10000, {{28, datum(heute.addYears(1))}}));
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN27", datum(heute)));

    const auto j = json({"termine", "--json"});
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["anzahl"], 1);
    ASSERT_EQ(j["termine"].size(), 1u);
    const auto& a = j["termine"][0];
    EXPECT_EQ(a["KENNZEICHEN"], "A-1");
    EXPECT_EQ(a["INFO"], "Golf");
    EXPECT_EQ(a["KMSTAND"], 59500);
    EXPECT_EQ(a["TERMIN1"], "60000");
    // The leading ! comes from the workshop appointment entered for today; the value after it is
    // the slot's own date.
    EXPECT_EQ(a["TERMIN27"], "!" + datum(heute).toStdString());
    EXPECT_FALSE(a.contains("TERMIN28"));
    // Default margins: 1000 km pre-warning, 14 days overdraw.
    EXPECT_EQ(a["DRINGLICHKEIT"], (nlohmann::json{{"TERMIN1", 1}, {"TERMIN27", 2}}));

    // The work table holds the same list afterwards.
    const auto termine = termintest::termineLesen(db.privat());
    // Asserted first because at() throws if the plate is missing. The marker is part of the text
    // stored in the table.
    ASSERT_EQ(termine.count("A-1"), 1u);
    EXPECT_EQ(termine.at("A-1").at("TERMIN27"), "!" + datum(heute));
}

TEST_F(TermineCli, TextNamesSlotValueAndUrgencyClass) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, datum(heute.addDays(-20))}}, "Golf"));
    const Lauf l = starten({"termine"});
    ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
    EXPECT_TRUE(l.aus.contains("A-1")) << l.aus.toStdString();
    // Default name of slot 27; 20 days past due with 14 days allowed: class 3.
    EXPECT_TRUE(l.aus.contains(QString::fromUtf8("UVV-Prüfung (TERMIN27): ") +
                               datum(heute.addDays(-20)) + " - Dringlichkeit 3"))
        << l.aus.toStdString();
    EXPECT_TRUE(l.aus.trimmed().endsWith("Fahrzeuge: 1")) << l.aus.toStdString();
}

// The whole text listing, byte for byte: vehicle line with and without its
// info, then one line per listed slot, then the count.
TEST_F(TermineCli, TextListingIsExact) {
    // Slot 1 is overdrawn by 567 km (1234567 - 1234000) and slot 27 by 20 days, so both are in
    // class 3. B-2 is due today, class 2, and has no info, so its line goes straight from the
    // plate to the reading.
    FB_OK(fahrzeug(db.haupt(), "A-1", 1234567, {{1, "1234000"}, {27, datum(heute.addDays(-20))}},
                   "Golf"));
    FB_OK(fahrzeug(db.haupt(), "B-2", 0, {{28, datum(heute)}}));
    // The expected text uses the names the database holds. A slot without a name is printed under
    // its column name, which the two fallbacks below copy.
    QString name1, name28;
    FB_OK(name1 = fb::queryValue(db.haupt(), "SELECT NAME_TERMIN1 FROM SYSTEM").toString());
    FB_OK(name28 = fb::queryValue(db.haupt(), "SELECT NAME_TERMIN28 FROM SYSTEM").toString());
    if (name1.isEmpty())
        name1 = "TERMIN1";
    if (name28.isEmpty())
        name28 = "TERMIN28";
    // Twice: once writing the list, once listing it unchanged.
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE(lauf);
        const Lauf l = starten({"termine"});
        ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
        EXPECT_EQ(l.aus, "A-1 - Golf (KM-Stand: 1234567)\n  " + name1 +
                             " (TERMIN1): 1234000 - Dringlichkeit 3\n" +
                             QString::fromUtf8("  UVV-Prüfung (TERMIN27): ") +
                             datum(heute.addDays(-20)) + " - Dringlichkeit 3\n" +
                             "B-2 (KM-Stand: 0)\n  " + name28 + " (TERMIN28): " + datum(heute) +
                             " - Dringlichkeit 2\nFahrzeuge: 2\n");
    }
}

// The daily run finds the list as the day before left it and lists it
// without reading it again: the same text and JSON as a run that had to
// write the list first.
TEST_F(TermineCli, AnUnchangedListIsListedLikeAFreshlyWrittenOne) {
    // The vehicles are chosen to bring out differences between the two ways of listing: a plate in
    // lower case, one with an umlaut, one without an odometer reading, several slots in one
    // vehicle and an appointment marker.
    FB_OK(fahrzeug(db.haupt(), "c-3", 900, {{1, "1000"}, {27, datum(heute)}}, "klein"));
    // The dash and the euro sign exist in Win1252 but not in Latin-1, so this text shows whether
    // the info survives the way through the private database.
    FB_OK(fahrzeug(db.haupt(), QString::fromUtf8("Ä-1"), 100,
                   {{28, datum(heute.addDays(-20))}, {29, datum(heute.addDays(3))}},
                   QString::fromUtf8("Größe ½ – 5 €")));
    FB_OK(fahrzeug(db.haupt(), "B-2", std::nullopt, {{27, datum(heute)}}));
    FB_OK(termintest::terminInfo(db.haupt(), "c-3", "TERMIN27", datum(heute)));
    for (const QStringList& args : {QStringList{"termine"}, QStringList{"termine", "--json"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // An empty work table makes the first run write the list; the second finds it already
        // there with nothing changed. Emptying it again for each output form gives both forms the
        // same start.
        FB_OK(db.privat().execute("DELETE FROM TERMINE"));
        const Lauf geschrieben = starten(args);
        const Lauf unveraendert = starten(args);
        ASSERT_EQ(geschrieben.code, 0) << geschrieben.fehler.toStdString();
        ASSERT_EQ(unveraendert.code, 0) << unveraendert.fehler.toStdString();
        // Comparing the two runs alone would miss a text damaged in the same way by both, so the
        // info is checked here as well.
        EXPECT_TRUE(geschrieben.aus.contains(QString::fromUtf8("Größe ½ – 5 €")))
            << geschrieben.aus.toStdString();
        EXPECT_EQ(unveraendert.aus, geschrieben.aus);
    }
}

TEST_F(TermineCli, OptionsDecideWhatIsListedAndCounted) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, datum(heute)}}));
    FB_OK(fahrzeug(db.haupt(), "B-2", 0, {{28, datum(heute.addDays(10))}}));   // pre-warning
    FB_OK(fahrzeug(db.haupt(), "C-3", 0, {{29, datum(heute.addDays(-100))}})); // overdue
    FB_OK(fahrzeug(db.haupt(), "D-4", 0, {{30, datum(heute.addDays(60))}}));
    struct Fall {
        QStringList args;
        QStringList gelistet;
    };
    const QString spaeter = datum(heute.addDays(40));
    // D-4, 60 days ahead, is beyond the pre-warning of today but only 20 days ahead of a reference
    // date moved by 40. C-3, 100 days overdue, falls out as soon as the watched period is a month
    // or a day. --ohne-vorwarnung drops B-2, whose date is still to come.
    const Fall faelle[] = {
        {{}, {"A-1", "B-2", "C-3"}},
        {{"--ohne-vorwarnung"}, {"A-1", "C-3"}},
        {{"--zeitraum", "monat"}, {"A-1", "B-2"}},
        {{"--zeitraum", "tag", "--ohne-vorwarnung"}, {"A-1"}},
        {{"--stichtag", spaeter}, {"A-1", "B-2", "C-3", "D-4"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.args.join(' ').toStdString());
        const auto j = json(QStringList{"termine", "--json"} + f.args);
        EXPECT_EQ(kennzeichen(j), f.gelistet);
        EXPECT_EQ(j["anzahl"], f.gelistet.size());
    }

    // --zaehlen prints nothing but the number, and it has to agree with the list for the same
    // options. The week leaves out C-3 and keeps the pre-warned B-2.
    const std::pair<QStringList, QString> zaehlen[] = {
        {{}, "3"}, {{"--stichtag", spaeter}, "4"}, {{"--zeitraum", "woche"}, "2"}};
    for (const auto& [args, anzahl] : zaehlen) {
        const Lauf l = starten(QStringList{"termine", "--zaehlen"} + args);
        EXPECT_EQ(l.code, 0) << l.fehler.toStdString();
        EXPECT_EQ(l.aus.trimmed(), anzahl) << args.join(' ').toStdString();
    }
}

// The window keeps the start of the watched period when only the reference
// date moves; --beginn sets it, and without it the period ends today.
TEST_F(TermineCli, BeginnSetsTheStartOfTheWatchedPeriod) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, datum(heute)}}));
    FB_OK(fahrzeug(db.haupt(), "C-3", 0, {{29, datum(heute.addDays(-100))}}));
    FB_OK(fahrzeug(db.haupt(), "D-4", 0, {{30, datum(heute.addDays(40))}}));
    struct Fall {
        QStringList args;
        QStringList gelistet;
    };
    const QString spaeter = datum(heute.addDays(40));
    // The period runs from its start to the reference date. A start 200 days back takes in C-3,
    // 100 days overdue. A start 10 days ahead leaves out A-1, due today, and keeps D-4, due on the
    // moved reference date itself.
    const Fall faelle[] = {
        {{"--zeitraum", "monat"}, {"A-1"}},
        {{"--zeitraum", "monat", "--beginn", datum(heute.addDays(-200))}, {"A-1", "C-3"}},
        // Reference date moved, period untouched: it still starts a month
        // before today.
        {{"--zeitraum", "monat", "--stichtag", spaeter}, {"A-1", "D-4"}},
        // Period chosen again on the moved date.
        {{"--zeitraum", "monat", "--stichtag", spaeter, "--beginn", datum(heute.addDays(10))},
         {"D-4"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.args.join(' ').toStdString());
        // Without the pre-warning nothing after the reference date is listed, so only the two ends
        // of the period decide the result.
        const auto j = json(QStringList{"termine", "--json", "--ohne-vorwarnung"} + f.args);
        EXPECT_EQ(kennzeichen(j), f.gelistet);
    }
    // Counting must respect --beginn as well: A-1 and C-3 make 2, where the month up to today
    // alone would hold just A-1.
    const Lauf l = starten(
        {"termine", "--zaehlen", "--zeitraum", "monat", "--beginn", datum(heute.addDays(-200))});
    EXPECT_EQ(l.code, 0) << l.fehler.toStdString();
    EXPECT_EQ(l.aus.trimmed(), "2");
}

TEST_F(TermineCli, WorkshopWatchSetsTheMarker) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, datum(heute)}}));
    // The appointment is tomorrow while the slot is due today, so the marker follows the
    // appointment's day and not the slot's.
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN27", datum(heute.addDays(1))));
    // Watching only today finds tomorrow's appointment outside the window and marks it with *.
    // Watching tomorrow or seven days finds it inside and marks it with !.
    const std::pair<const char*, const char*> faelle[] = {
        {"heute", "*"}, {"morgen", "!"}, {"7tage", "!"}};
    for (const auto& [modus, marke] : faelle) {
        const auto j = json({"termine", "--json", "--werkstatt", modus});
        ASSERT_EQ(j["termine"].size(), 1u) << modus;
        EXPECT_EQ(j["termine"][0]["TERMIN27"], marke + datum(heute).toStdString()) << modus;
    }
}

TEST_F(TermineCli, AnUnreadableValueIsReportedAndTheRunGoesOn) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, "31.02.2025"}}));
    FB_OK(fahrzeug(db.haupt(), "B-2", 0, {{27, datum(heute)}}));
    const Lauf l = starten({"termine", "--json"});
    ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
    // Exactly one message for the one bad value, on the error output, so the JSON on the standard
    // output can still be parsed. The exit code stays 0, because a bad value does not make the run
    // fail.
    EXPECT_EQ(l.fehler.count(Meldung(3)), 1) << l.fehler.toStdString();
    EXPECT_TRUE(l.fehler.contains("A-1, TERMIN27")) << l.fehler.toStdString();
    const auto j = nlohmann::json::parse(l.aus.toStdString(), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "Meldungen gehören nicht in die Ausgabe";
    EXPECT_EQ(kennzeichen(j), QStringList{"B-2"});
}

TEST_F(TermineCli, BadArgumentsShowTheUsageWithCode2) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{27, datum(heute)}}));
    // A row for a plate that no vehicle has. Building the list from the vehicles would not keep
    // it, so finding it at the end shows that the wrong calls left the table alone.
    FB_OK(db.privat().execute("INSERT INTO TERMINE (KENNZEICHEN) VALUES ('ALT-1')"));
    // Dates need two digits for day and month, four for the year, dots between them and a day that
    // exists. The other cases are options without their value, unknown words, a surplus argument,
    // and --zaehlen together with --ohne-vorwarnung, which is refused as a pair.
    const QStringList faelle[] = {
        {"--stichtag", "1.5.2025"},
        {"--stichtag", "31.02.2025"},
        {"--stichtag", "2025-05-01"},
        {"--stichtag", "01.05.25"},
        {"--stichtag"},
        {"--beginn", "31.02.2025"},
        {"--beginn", "1.5.2025"},
        {"--beginn"},
        {"--zeitraum", "quartal"},
        {"--werkstatt", "gestern"},
        {"--unbekannt"},
        {"weiteres"},
        {"--zaehlen", "--ohne-vorwarnung"},
    };
    for (const auto& args : faelle) {
        const Lauf l = starten(QStringList{"termine"} + args);
        EXPECT_EQ(l.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(l.fehler.contains("Aufruf: fuhrpark-cli termine")) << l.fehler.toStdString();
        EXPECT_TRUE(l.aus.isEmpty());
    }
    // Nothing was rebuilt.
    EXPECT_EQ(termintest::termineLesen(db.privat()).count("ALT-1"), 1u);
}

TEST_F(TermineCli, AdvancePrintsTheNewValueAndDeletesTheAppointment) {
    // An interval of one month from 31.01. leads to a day February does not have, so the new date
    // is the last day of that month, 28.02.2025.
    FB_OK(db.haupt().execute("UPDATE SYSTEM SET TERMININTERVALL_TERMIN26 = 1"));
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{26, "31.01.2025"}, {1, "60000"}}));
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN26", "20.01.2025"));

    // The slot is given in lower case on purpose; the program has to accept it and still find the
    // column and the appointment.
    Lauf l = starten({"fortschreiben", "A-1", "termin26"});
    EXPECT_EQ(l.code, 0) << l.fehler.toStdString();
    EXPECT_EQ(l.aus.trimmed(), "28.02.2025");
    // The printed value alone would not prove that anything was stored, so the slot is read back.
    // The appointment belonged to the old date and has to be gone.
    EXPECT_EQ(termintest::slotwert(db.haupt(), "A-1", 26), "28.02.2025");
    EXPECT_EQ(termintest::terminInfoAnzahl(db.haupt(), "A-1", "TERMIN26"), 0);

    // Default interval of slot 1: 30000 km.
    l = starten({"fortschreiben", "A-1", "TERMIN1"});
    EXPECT_EQ(l.code, 0) << l.fehler.toStdString();
    EXPECT_EQ(l.aus.trimmed(), "90000");
}

TEST_F(TermineCli, AFailedAdvanceGivesItsMessageAndCode1) {
    // Slot 50 (leasing end) has no interval by default.
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{50, "30.06.2026"}}));
    FB_OK(termintest::terminInfo(db.haupt(), "A-1", "TERMIN50", "20.06.2026"));

    // Without an interval there is no next date. The error output names the slot and the reason,
    // the standard output stays empty, and slot and appointment both keep their values, so a
    // refused advance changes nothing.
    Lauf l = starten({"fortschreiben", "A-1", "TERMIN50"});
    EXPECT_EQ(l.code, 1);
    EXPECT_TRUE(l.fehler.contains(Meldung(500) + "TERMIN50")) << l.fehler.toStdString();
    EXPECT_TRUE(l.fehler.contains(Meldung(511))) << l.fehler.toStdString();
    EXPECT_TRUE(l.aus.isEmpty());
    EXPECT_EQ(termintest::slotwert(db.haupt(), "A-1", 50), "30.06.2026");
    EXPECT_EQ(termintest::terminInfoAnzahl(db.haupt(), "A-1", "TERMIN50"), 1);

    // An unknown vehicle and, below, a slot without a value are calls in the right form that
    // cannot be carried out, so they end with code 1 and a message that fits the case.
    l = starten({"fortschreiben", "X-9", "TERMIN27"});
    EXPECT_EQ(l.code, 1);
    EXPECT_TRUE(l.fehler.contains("X-9")) << l.fehler.toStdString();

    l = starten({"fortschreiben", "A-1", "TERMIN27"});
    EXPECT_EQ(l.code, 1);
    EXPECT_TRUE(l.fehler.contains(Meldung(504))) << l.fehler.toStdString();

    // These are wrong in form and end with code 2 and the usage: no slot, a slot past the last one
    // (50), a column that is no slot, and a surplus argument.
    for (const QStringList& args :
         {QStringList{"A-1"}, QStringList{"A-1", "TERMIN51"}, QStringList{"A-1", "INFO"},
          QStringList{"A-1", "TERMIN1", "x"}}) {
        l = starten(QStringList{"fortschreiben"} + args);
        EXPECT_EQ(l.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(l.fehler.contains("Aufruf: fuhrpark-cli fortschreiben"));
    }
}

// Another connection holds the vehicle's row (the test, in the middle of
// changing it): the advance waits at most the fifteen seconds of every
// command, says that it waits, then names the slot and why it was not
// advanced, and leaves the slot as it was.
TEST_F(TermineCli, FortschreibenGivesUpOnAVehicleHeldElsewhereWithinTheBound) {
    FB_OK(fahrzeug(db.haupt(), "A-1", 0, {{1, "60000"}}));
    // Only the private database is closed. The connection to the main database must stay open,
    // because it carries the transaction that holds the row; for the same reason starten cannot be
    // used here, as it closes both.
    db.privat().close();
    fb::Transaction halter(db.haupt());
    // The update is never committed. Its only purpose is to keep the row of A-1 held for as long
    // as the transaction is open.
    FB_OK(fb::Statement(db.haupt(), halter,
                        "UPDATE STAMMDATEN SET INFO = 'in Arbeit' WHERE KENNZEICHEN = 'A-1'")
              .execute());
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TEVANO_PUBLIC_DIR", db.oeffentlich());
    // The machine running the test may have set its own waiting time; with the variable removed,
    // the program uses its default, on which the limits below are based.
    env.remove("FUHRPARK_SPERRWARTEZEIT");
    p.setProcessEnvironment(env);
    QElapsedTimer uhr;
    uhr.start();
    p.start(FUHRPARK_CLI_PATH, {"fortschreiben", "A-1", "TERMIN1"});
    // Far longer than the expected wait, so a program that waits without end fails here instead of
    // blocking the test run.
    ASSERT_TRUE(p.waitForFinished(120000));
    const qint64 ms = uhr.elapsed();
    const QString fehler = QString::fromUtf8(p.readAllStandardError());
    // Ends only after the program has finished. If the row were freed earlier, the advance could
    // go through and there would be no refusal to check.
    halter.rollback();

    EXPECT_EQ(p.exitCode(), 1) << fehler.toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    // The lower limit shows that the program really waited instead of giving up at once. The upper
    // one leaves some time for starting and ending the program, which the clock measures too.
    EXPECT_GE(ms, 14000);
    EXPECT_LT(ms, 17500);
    EXPECT_TRUE(fehler.contains("Arbeitsplatz gesperrt, warte: ")) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(Meldung(505) + "A-1")) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains("TERMIN1\nDas Fahrzeug wird gerade an einem anderen Arbeitsplatz "
                                "bearbeitet"))
        << fehler.toStdString();
    EXPECT_EQ(termintest::slotwert(db.haupt(), "A-1", 1), "60000");
}

// ------------------------------------------------------------ server mode

// Three workstations advance the same slot at the same time, several times
// each: every advance reported as done moved the slot by exactly one
// interval, and every refused one says why in plain words.
TEST(ConcurrentAdvance, EveryReportedAdvanceHappensExactlyOnce) {
    SERVERTEST_VORAUSSETZEN();
    Serverarbeitsplaetze plaetze({"PLATZ-A", "PLATZ-B", "PLATZ-C"});
    ASSERT_TRUE(plaetze.ok()) << plaetze.fehler().toStdString();
    constexpr int kStart = 10000;
    constexpr int kIntervall = 1000;
    FB_OK(plaetze.haupt().execute(
        QStringLiteral("UPDATE SYSTEM SET TERMININTERVALL_TERMIN1 = %1").arg(kIntervall)));
    // The slot starts at 10000, so after n advances it must stand at 10000 + n * 1000, which the
    // checks at the end rely on.
    FB_OK(fahrzeug(plaetze.haupt(), "T-1", 0, {{1, QString::number(kStart)}}));

    constexpr int kAufrufe = 10; // per workstation, one after the other
    // One list per workstation, all created before the threads start. Each thread appends only to
    // its own list, so no lock is needed; a shared list would need one.
    std::vector<std::vector<CliLauf>> laeufe(static_cast<size_t>(plaetze.anzahl()));
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop goes on counting while the threads run.
    // Everything else is captured by reference and outlives the threads, because they are joined
    // below.
    for (int i = 0; i < plaetze.anzahl(); ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < kAufrufe; ++k) {
                // Within a workstation each call is finished before the next one starts, so at
                // most three programs work on the slot at any moment, one for each workstation.
                auto p = plaetze.starten(i, {"fortschreiben", "T-1", "TERMIN1"});
                laeufe[static_cast<size_t>(i)].push_back(cliLaufBeenden(*p));
            }
        });
    // All threads must have ended before the results are read, as nothing else guards the lists.
    for (std::thread& t : threads)
        t.join();

    QSet<QString> gemeldet;
    int erfolgreich = 0;
    for (const auto& platz : laeufe)
        for (const CliLauf& l : platz) {
            if (l.rc == 0) {
                ++erfolgreich;
                const QString neu = l.aus.trimmed();
                // Two successful calls that report the same value would mean that both started
                // from the same old value and one advance was lost.
                EXPECT_FALSE(gemeldet.contains(neu)) << "reported twice: " << neu.toStdString();
                gemeldet.insert(neu);
            } else {
                // A refused call has to end in an orderly way, with code 1 and a message about the
                // other workstation; the database's own wording about a deadlock must not reach
                // the user.
                EXPECT_EQ(l.rc, 1) << l.fehler.toStdString();
                EXPECT_FALSE(l.fehler.contains("deadlock", Qt::CaseInsensitive))
                    << l.fehler.toStdString();
                EXPECT_TRUE(l.fehler.contains("anderen Arbeitsplatz")) << l.fehler.toStdString();
            }
        }
    // Refusals are the exception: a refused call saw another one overtake it.
    EXPECT_GE(erfolgreich, kAufrufe);
    // The reported values are exactly the steps the slot went.
    QSet<QString> schritte;
    // With 12 successes, for example, the values have to be 11000, 12000 and so on up to 22000. A
    // step that was skipped, or made without being reported, breaks the equality of the two sets.
    for (int n = 1; n <= erfolgreich; ++n)
        schritte.insert(QString::number(kStart + n * kIntervall));
    EXPECT_EQ(gemeldet, schritte);
    // The stored value is checked too: after 12 successes it must be 22000, so no refused call may
    // have moved the slot.
    EXPECT_EQ(termintest::slotwert(plaetze.haupt(), "T-1", 1).trimmed(),
              QString::number(kStart + erfolgreich * kIntervall));
}

} // namespace
