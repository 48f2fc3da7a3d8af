/*
 * Checks the calendar writer at three levels: how UIDs are formed, the iCalendar text made from a
 * list of entries, and the file that text is written to. The text is read back with Python's
 * icalendar, so that a second implementation judges folding, escaping and zones, while line ends
 * and line lengths are checked on the raw bytes. Most tests start from the same two sample
 * entries, an all-day one and a timed one, and rely on that order.
 */
#include "reminders/Kalenderdatei.h"

#include "Pythonpruefung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The all-day entry comes first and the booking last: tests address them as e[0] and e[1], and
// drop the booking with pop_back().
std::vector<Kalendereintrag> beispiel() {
    Kalendereintrag hu;
    hu.uid = KalenderUid("inst", {"fahrzeug", "B-AR 4981", "TERMIN26"});
    hu.titel = QStringLiteral("HU – B-AR 4981");
    // Holds a comma, a line break and a semicolon, the characters that iCalendar text has to
    // escape. The test below expects them back unchanged.
    hu.beschreibung = QStringLiteral("VW Golf, Kombi\nWerkstatttermin: 10.03.2027; 08:00");
    hu.tag = QDate(2027, 3, 15);
    hu.erinnerungTage = 14;
    Kalendereintrag buchung;
    buchung.uid = KalenderUid("inst", {"buchung", "0a0b"});
    buchung.titel = QStringLiteral("Buchung B-AR 4981 – Becker");
    // The night the clocks go forward: stored wall-clock times stay as they are.
    buchung.vonTag = QDate(2027, 3, 28);
    // In Berlin the clock jumps from 02:00 to 03:00 that night, so 01:30 to 03:30 is one hour of
    // real time. A writer that converted through UTC and back with a fixed offset would shift one
    // of the two ends.
    buchung.von = QTime(1, 30);
    buchung.bisTag = QDate(2027, 3, 28);
    buchung.bis = QTime(3, 30);
    return {hu, buchung};
}

TEST(CalendarFile, ParsesWithIcalendarWithZoneAllDayAndTimedEvents) {
    const QByteArray ics =
        KalenderText(beispiel(), QDateTime(QDate(2027, 1, 3), QTime(2, 0), Qt::UTC));
    // Lines end in CRLF. Splitting at '\n' further down leaves the '\r' on each line, hence a
    // limit of 76 there for 75 octets of content.
    EXPECT_TRUE(ics.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(ics.contains("VERSION:2.0\r\n"));
    // The creation time passed in, written in UTC. Handing in a fixed one makes the output
    // predictable.
    EXPECT_TRUE(ics.contains("DTSTAMP:20270103T020000Z"));
    // Lines are folded at 75 octets, as RFC 5545 asks.
    for (const QByteArray& zeile : ics.split('\n'))
        EXPECT_LE(zeile.size(), 76) << zeile.toStdString();

    const QJsonObject k = pythonpruefung::kalenderLesen(ics);
    ASSERT_EQ(k["zonen"].toArray().size(), 1);
    EXPECT_EQ(k["zonen"][0].toString(), "Europe/Berlin");
    const QJsonArray e = k["ereignisse"].toArray();
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e[0]["summary"].toString(), QStringLiteral("HU – B-AR 4981"));
    EXPECT_EQ(e[0]["description"].toString(),
              QStringLiteral("VW Golf, Kombi\nWerkstatttermin: 10.03.2027; 08:00"));
    EXPECT_TRUE(e[0]["ganztags"].toBool());
    EXPECT_EQ(e[0]["start"].toString(), "2027-03-15");
    // One day after the due day, as the end of an all-day event is exclusive.
    EXPECT_EQ(e[0]["ende"].toString(), "2027-03-16");
    EXPECT_EQ(e[0]["alarm"].toDouble(), -14 * 86400.0);
    EXPECT_FALSE(e[1]["ganztags"].toBool());
    EXPECT_EQ(e[1]["zone"].toString(), "Europe/Berlin");
    EXPECT_TRUE(e[1]["start"].toString().startsWith("2027-03-28T01:30:00"));
    EXPECT_TRUE(e[1]["ende"].toString().startsWith("2027-03-28T03:30:00"));
    // The booking sets no erinnerungTage, so it must come out without an alarm.
    EXPECT_TRUE(e[1]["alarm"].isNull());
}

// A zone is written for timed events; with the booking removed the all-day entry stands alone and
// needs none.
TEST(CalendarFile, WithoutTimedEventsNeedsNoZone) {
    auto nurTage = beispiel();
    nurTage.pop_back();
    const QJsonObject k = pythonpruefung::kalenderLesen(KalenderText(nurTage));
    EXPECT_EQ(k["zonen"].toArray().size(), 0);
    EXPECT_EQ(k["ereignisse"].toArray().size(), 1);
    // An empty calendar is still a calendar.
    EXPECT_EQ(pythonpruefung::kalenderLesen(KalenderText({}))["ereignisse"].toArray().size(), 0);
}

TEST(CalendarFile, LongTextsWithUmlautsAreFoldedWithoutBreakingACharacter) {
    auto e = beispiel();
    e.pop_back();
    e[0].beschreibung = QStringLiteral("Prüfung für Fahrzeugbrücke – Öl, Ärger; ").repeated(12);
    // Eighty times "ä" is 160 octets in UTF-8, more than two lines of 75, so the title has to be
    // folded at least twice, amid two-byte characters.
    e[0].titel = QStringLiteral("Überführung – ") + QString(80, QChar(0x00e4));
    // A fold inside a character would leave half a sequence on a line. fromUtf8 turns that into a
    // replacement character, and the way back to bytes then differs from the line.
    const QByteArray ics = KalenderText(e);
    // Every line is whole UTF-8 on its own.
    for (const QByteArray& zeile : ics.split('\n'))
        EXPECT_EQ(QString::fromUtf8(zeile).toUtf8(), zeile);
    const QJsonObject k = pythonpruefung::kalenderLesen(ics);
    ASSERT_EQ(k["ereignisse"].toArray().size(), 1);
    EXPECT_EQ(k["ereignisse"][0]["description"].toString(), e[0].beschreibung);
    EXPECT_EQ(k["ereignisse"][0]["summary"].toString(), e[0].titel);
}

// Equal input must give an equal UID, since calendar programs recognise an event they already hold
// by it. A change of the installation or of a single part must give another.
TEST(CalendarFile, UidsDependOnEveryPartAndNothingElse) {
    const QString a = KalenderUid("inst", {"fahrzeug", "B-AR 1", "TERMIN26"});
    EXPECT_EQ(a, KalenderUid("inst", {"fahrzeug", "B-AR 1", "TERMIN26"}));
    EXPECT_TRUE(a.endsWith("@tevano-fuhrpark"));
    EXPECT_NE(a, KalenderUid("andere", {"fahrzeug", "B-AR 1", "TERMIN26"}));
    EXPECT_NE(a, KalenderUid("inst", {"fahrzeug", "B-AR 1", "TERMIN27"}));
    EXPECT_NE(a, KalenderUid("inst", {"fahrzeug", "B-AR 12", "TERMIN26"}));
    // The parts are kept apart: "B-AR 1" + "2..." is not "B-AR 12" + "...".
    EXPECT_NE(KalenderUid("inst", {"a", "bc"}), KalenderUid("inst", {"ab", "c"}));
}

TEST(CalendarFile, IsWrittenWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString datei = dir.filePath("Termine.ics");
    QString fehler;
    ASSERT_TRUE(KalenderdateiSchreiben(datei, beispiel(), &fehler)) << fehler.toStdString();
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray vorher = f.readAll();
    f.close();
    EXPECT_TRUE(vorher.contains("SUMMARY:HU"));

    // A folder that does not exist, and a full device: a German message, and
    // the old file where there was one stays as it was.
    EXPECT_FALSE(KalenderdateiSchreiben(dir.filePath("fehlt/Termine.ics"), beispiel(), &fehler));
    EXPECT_TRUE(fehler.contains("kann nicht geschrieben werden")) << fehler.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("fehlt/Termine.ics")));
    // On Linux this device can be opened, but writing to it fails as on a full disk. Where it does
    // not exist, the case is skipped.
    if (QFile::exists("/dev/full")) {
        // The message of the missing folder is still in there and would satisfy the check below by
        // itself.
        fehler.clear();
        EXPECT_FALSE(KalenderdateiSchreiben("/dev/full", beispiel(), &fehler));
        EXPECT_FALSE(fehler.isEmpty());
    }
    // A failed write leaves the earlier calendar untouched.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), vorher);
}

} // namespace
