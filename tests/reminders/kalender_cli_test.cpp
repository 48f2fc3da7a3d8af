// fuhrpark-cli kalender: the file parses with Python's icalendar, holds each
// kind of event with its text, day, zone and reminder, and a second export
// after one advance moves exactly that event and keeps every UID.

#include "Erinnerungsflotte.h"
#include "Pythonpruefung.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

// Each test gets its own temporary folder and exports into the same file there, so a second export
// in one test writes over the first.
class KalenderCli : public Erinnerungsflotte {
protected:
    // The events of an export by summary.
    std::map<QString, QJsonObject> exportieren(const QStringList& optionen = {}) {
        const CliLauf l = starten(QStringList{"kalender", "--ics", datei} + optionen);
        // EXPECT and not ASSERT, because a helper that returns a value cannot use ASSERT, which
        // returns void. After a failed run the reading below still goes on, and the test reports
        // what it finds.
        EXPECT_EQ(l.rc, 0) << l.fehler.toStdString();
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        std::map<QString, QJsonObject> aus;
        // The summary is the key, so two events with one title would collapse into the later one.
        // The sizes the tests compare therefore count different titles.
        for (const QJsonValue& e :
             pythonpruefung::kalenderLesen(f.readAll())["ereignisse"].toArray())
            aus[e["summary"].toString()] = e.toObject();
        return aus;
    }
    QTemporaryDir dir;
    // Must stay below dir: members are initialised in the order of their declaration, and this
    // path is built from dir.
    const QString datei = dir.filePath("Fuhrpark.ics");
};

TEST_F(KalenderCli, HoldsEveryKindOfEventWithItsDayTextAndReminder) {
    const auto e = exportieren();
    // The map hands out its keys in ascending order, which is why the expected list is sorted by
    // title and not by day: "HU – B-AR 4981" comes before "HU – M-XY 1".
    QStringList titel;
    for (const auto& [t, _] : e)
        titel << t;
    EXPECT_EQ(titel, QStringList({QStringLiteral("AU – B-AR 4981"),
                                  QStringLiteral("Buchung B-AR 4981 – Becker"),
                                  QStringLiteral("Führerscheinkontrolle – Becker, Bea"),
                                  QStringLiteral("HU – B-AR 4981"), QStringLiteral("HU – M-XY 1"),
                                  QStringLiteral("Inspektion – B-AR 4981 (voraussichtlich)")}));
    const QJsonObject hu = e.at(QStringLiteral("HU – B-AR 4981"));
    EXPECT_TRUE(hu["ganztags"].toBool());
    EXPECT_EQ(hu["start"].toString(), tag(heute.addDays(20)));
    // The end of an all-day event is exclusive: a due day of today + 20 ends at today + 21.
    EXPECT_EQ(hu["ende"].toString(), tag(heute.addDays(21)));
    // Seconds relative to the start: -30 * 86400 = -2592000, a reminder thirty days ahead. The
    // licence check below has its own lead time of ten days, -864000.
    EXPECT_EQ(hu["alarm"].toDouble(), -30 * 86400.0);
    EXPECT_TRUE(hu["description"].toString().contains(QStringLiteral("B-AR 4981 – VW Golf")));
    EXPECT_TRUE(hu["description"].toString().contains(QStringLiteral("Werkstatttermin: ") +
                                                      heute.addDays(18).toString("dd.MM.yyyy")))
        << hu["description"].toString().toStdString();
    // Overdue items are in, at their own day.
    EXPECT_EQ(e.at(QStringLiteral("HU – M-XY 1"))["start"].toString(), tag(heute.addDays(-5)));
    EXPECT_EQ(e.at(QStringLiteral("Inspektion – B-AR 4981 (voraussichtlich)"))["start"].toString(),
              tag(heute.addDays(20)));
    const QJsonObject fs = e.at(QStringLiteral("Führerscheinkontrolle – Becker, Bea"));
    EXPECT_EQ(fs["start"].toString(), tag(heute.addDays(3)));
    EXPECT_EQ(fs["alarm"].toDouble(), -10 * 86400.0);
    const QJsonObject b = e.at(QStringLiteral("Buchung B-AR 4981 – Becker"));
    EXPECT_FALSE(b["ganztags"].toBool());
    EXPECT_EQ(b["zone"].toString(), "Europe/Berlin");
    // Ten characters of date and nine of "T08:00:00" make 19. The cut drops whatever follows, such
    // as an offset from UTC that changes between summer and winter.
    EXPECT_EQ(b["start"].toString().left(19), tag(heute.addDays(2)) + "T08:00:00");
    EXPECT_EQ(b["ende"].toString().left(19), tag(heute.addDays(2)) + "T17:30:00");
    // Every UID differs.
    QSet<QString> uids;
    for (const auto& [_, ev] : e)
        uids.insert(ev["uid"].toString());
    EXPECT_EQ(uids.size(), 6);
}

TEST_F(KalenderCli, AnAdvancedSlotMovesOnlyItsEventAndKeepsEveryUid) {
    // The advance moves the HU from today + 20 by 24 months, to about 751 days from now. A span of
    // 800 days keeps it in the second export, so both exports hold the same events.
    const QStringList weit = {"--tage", "800"};
    const auto vorher = exportieren(weit);
    const CliLauf f = starten({"fortschreiben", "B-AR 4981", "TERMIN26"});
    ASSERT_EQ(f.rc, 0) << f.fehler.toStdString();
    const auto nachher = exportieren(weit);
    // Equal sizes here, together with the lookup of each old title below, mean that no event was
    // added or lost.
    ASSERT_EQ(vorher.size(), nachher.size());
    const QString hu = QStringLiteral("HU – B-AR 4981");
    for (const auto& [titel, alt] : vorher) {
        SCOPED_TRACE(titel.toStdString());
        // Has to stop the test, as at() below throws for a missing title.
        ASSERT_TRUE(nachher.count(titel));
        const QJsonObject& neu = nachher.at(titel);
        EXPECT_EQ(neu["uid"], alt["uid"]);
        if (titel == hu) {
            EXPECT_EQ(neu["start"].toString(), tag(heute.addDays(20).addMonths(24)));
            // The day is added after the months. The order matters at a month's end: 29.02.2028
            // plus 24 months is 28.02.2030, and the event then ends on 01.03.2030.
            EXPECT_EQ(neu["ende"].toString(), tag(heute.addDays(20).addMonths(24).addDays(1)));
            // The appointment belonged to the slot's old date and went with it.
            EXPECT_FALSE(neu["description"].toString().contains("Werkstatttermin"));
        } else {
            // Compares all the values the Python reader returned, not just the day.
            EXPECT_EQ(neu, alt);
        }
    }
}

TEST_F(KalenderCli, OptionsChooseTheKindsAndTheSpan) {
    EXPECT_EQ(exportieren({"--buchungen"}).size(), 1u);
    const auto fahrer = exportieren({"--fahrer"});
    ASSERT_EQ(fahrer.size(), 1u);
    EXPECT_EQ(fahrer.begin()->first, QStringLiteral("Führerscheinkontrolle – Becker, Bea"));
    // The six events of the full export without the booking.
    EXPECT_EQ(exportieren({"--fahrzeuge", "--fahrer"}).size(), 5u);
    // Ten days: the overdue one, the licence check and the booking.
    const auto kurz = exportieren({"--tage", "10"});
    QStringList titel;
    for (const auto& [t, _] : kurz)
        titel << t;
    // Their days are +2, +3 and -5. The HU and the inspection of B-AR 4981 at +20 lie beyond the
    // ten days.
    EXPECT_EQ(titel, QStringList({QStringLiteral("Buchung B-AR 4981 – Becker"),
                                  QStringLiteral("Führerscheinkontrolle – Becker, Bea"),
                                  QStringLiteral("HU – M-XY 1")}));
}

TEST_F(KalenderCli, RightsLeaveOutWhatTheWorkstationMayNotSee) {
    FB_OK(db.privat().execute("UPDATE SYSTEMPRV SET R_DISPO_SEHEN = 'N', "
                              "R_FAHRERSTAMMDATEN_SEHEN = 'N'"));
    const auto e = exportieren();
    // Six events less the booking and the licence check, each taken out by one of the two rights.
    EXPECT_EQ(e.size(), 4u);
    EXPECT_FALSE(e.count(QStringLiteral("Buchung B-AR 4981 – Becker")));
    // Asking for a part by name without its right is refused, and the file
    // of the earlier export stays.
    const CliLauf l = starten({"kalender", "--ics", datei, "--buchungen"});
    // A refused request exits with 2, like a wrong call; a file that cannot be written exits with
    // 1, as the next test shows.
    EXPECT_EQ(l.rc, 2);
    EXPECT_TRUE(l.fehler.contains("(R_DISPO_SEHEN)")) << l.fehler.toStdString();
    EXPECT_EQ(exportieren().size(), 4u);
}

TEST_F(KalenderCli, AFileThatCannotBeWrittenFailsWithAGermanMessage) {
    // The folder "fehlt" is not created, so the target cannot be opened.
    const CliLauf l = starten({"kalender", "--ics", dir.filePath("fehlt/x.ics")});
    EXPECT_EQ(l.rc, 1);
    EXPECT_TRUE(l.fehler.contains("kann nicht geschrieben werden")) << l.fehler.toStdString();
    const CliLauf ohne = starten({"kalender"});
    EXPECT_EQ(ohne.rc, 2);
    EXPECT_TRUE(ohne.fehler.contains("--ics DATEI")) << ohne.fehler.toStdString();
}

} // namespace
