#pragma once

// What Python's own libraries read from our files: the calendar through
// icalendar, a mail through the email package. Both give JSON.

#include "support/Testmailserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace pythonpruefung {

inline QJsonDocument ausfuehren(const char* skript, const QByteArray& eingabe) {
    QProcess p;
    p.start(DebianPython(), {QStringLiteral("-c"), QString::fromUtf8(skript)});
    p.waitForStarted();
    p.write(eingabe);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QByteArray aus = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(aus);
}

// Every VEVENT: uid, summary, description, start and end (ISO text), the
// zone of a timed start, and the alarm's trigger in seconds; plus the zones.
inline QJsonObject kalenderLesen(const QByteArray& ics) {
    static const char* skript = R"PY(
import sys, json, datetime, icalendar
cal = icalendar.Calendar.from_ical(sys.stdin.buffer.read())
ereignisse, zonen = [], []
for c in cal.walk():
    if c.name == "VTIMEZONE":
        zonen.append(str(c["TZID"]))
    if c.name != "VEVENT":
        continue
    s, e = c["DTSTART"], c["DTEND"]
    alarm = None
    for a in c.walk("VALARM"):
        alarm = a["TRIGGER"].dt.total_seconds()
    ereignisse.append({
        "uid": str(c["UID"]), "summary": str(c["SUMMARY"]),
        "description": str(c.get("DESCRIPTION", "")),
        "start": s.dt.isoformat(), "ende": e.dt.isoformat(),
        "ganztags": not isinstance(s.dt, datetime.datetime),
        "zone": str(s.params.get("TZID", "")), "alarm": alarm})
print(json.dumps({"ereignisse": ereignisse, "zonen": zonen}))
)PY";
    return ausfuehren(skript, ics).object();
}

// Headers, and each leaf part with its type, file name and decoded text.
inline QJsonObject mailLesen(const QByteArray& mail) {
    static const char* skript = R"PY(
import sys, json, email, email.policy
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)
teile = []
for t in m.walk():
    if t.is_multipart():
        continue
    teile.append({"typ": t.get_content_type(), "datei": t.get_filename() or "",
                  "text": t.get_payload(decode=True).decode("utf-8")})
print(json.dumps({"betreff": str(m["Subject"]), "an": str(m["To"]), "von": str(m["From"]),
                  "typ": m.get_content_type(), "defekte": len(m.defects), "teile": teile}))
)PY";
    return ausfuehren(skript, mail).object();
}

inline QJsonObject teil(const QJsonObject& mail, const QString& typ) {
    for (const QJsonValue& t : mail.value(QStringLiteral("teile")).toArray())
        if (t.toObject().value(QStringLiteral("typ")).toString() == typ)
            return t.toObject();
    return {};
}

} // namespace pythonpruefung
