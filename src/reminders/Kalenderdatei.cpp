/*
 * Turns calendar entries into iCalendar text with libical and writes it to a file. KalenderText
 * builds one component tree: the header properties, the Berlin time zone when a timed entry needs
 * it, then one event per entry, all with the same stamp. Adding a property or component hands it
 * to its parent, so freeing the calendar frees the whole tree, and the helpers return raw pointers
 * that the caller must attach. KalenderUid makes the identifiers that go into the entries
 * beforehand.
 */
#include "reminders/Kalenderdatei.h"

#include "base/Zieldatei.h"

#include <QCryptographicHash>

#include <libical/ical.h>

#include <memory>

namespace {

struct KomponenteFreigeben {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Komponente = std::unique_ptr<icalcomponent, KomponenteFreigeben>;

// is_date makes libical write a bare date such as 20270310, without a time, as an all-day event
// needs.
icaltimetype tagZeit(const QDate& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.is_date = 1;
    return t;
}

// Leaves the zone unset, so the time is written without a Z; mitZone adds the TZID that says which
// clock it is on.
icaltimetype wandzeit(const QDate& d, const QTime& z) {
    icaltimetype t = icaltime_null_time();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.hour = z.hour();
    t.minute = z.minute();
    t.second = z.second();
    t.is_date = 0;
    return t;
}

icaltimetype utcZeit(const QDateTime& utc) {
    const QDateTime u = utc.toUTC();
    icaltimetype t = wandzeit(u.date(), u.time());
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

// One observance of the zone: the rule of the European Union since 1996,
// which is all a calendar needs for the events of this file.
icalcomponent* beobachtung(icalcomponent_kind art, int monat, int stunde, int von, int nach,
                           const char* name) {
    icalcomponent* c = icalcomponent_new(art);
    icaltimetype start = icaltime_null_time();
    start.year = 1970;
    start.month = monat;
    // 29 March and 25 October 1970 are the last Sundays of their months, so the first date fits
    // the yearly rule below.
    start.day = monat == 3 ? 29 : 25;
    start.hour = stunde;
    icalcomponent_add_property(c, icalproperty_new_dtstart(start));
    icalcomponent_add_property(c, icalproperty_new_tzoffsetfrom(von));
    icalcomponent_add_property(c, icalproperty_new_tzoffsetto(nach));
    icalcomponent_add_property(c, icalproperty_new_tzname(name));
    const QByteArray regel =
        QStringLiteral("FREQ=YEARLY;BYMONTH=%1;BYDAY=-1SU").arg(monat).toLatin1(); // last Sunday
    const icalrecurrencetype r = icalrecurrencetype_from_string(regel.constData());
    icalcomponent_add_property(c, icalproperty_new_rrule(r));
    return c;
}

icalcomponent* zeitzoneBerlin() {
    icalcomponent* tz = icalcomponent_new_vtimezone();
    icalcomponent_add_property(tz, icalproperty_new_tzid(kKalenderZeitzone));
    // The hour is the wall clock before the change: in October back from 03:00 at +2 h to +1 h, in
    // March forward from 02:00 at +1 h to +2 h. Both moments are 01:00 UTC.
    icalcomponent_add_component(
        tz, beobachtung(ICAL_XSTANDARD_COMPONENT, 10, 3, 2 * 3600, 1 * 3600, "CET"));
    icalcomponent_add_component(
        tz, beobachtung(ICAL_XDAYLIGHT_COMPONENT, 3, 2, 1 * 3600, 2 * 3600, "CEST"));
    return tz;
}

// The TZID must equal that of the time zone component in the same calendar; both use
// kKalenderZeitzone.
icalproperty* mitZone(icalproperty* p) {
    icalproperty_add_parameter(p, icalparameter_new_tzid(kKalenderZeitzone));
    return p;
}

icalcomponent* ereignis(const Kalendereintrag& e, const icaltimetype& stempel) {
    icalcomponent* ev = icalcomponent_new_vevent();
    const QByteArray uid = e.uid.toUtf8();
    const QByteArray titel = e.titel.toUtf8();
    icalcomponent_add_property(ev, icalproperty_new_uid(uid.constData()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(stempel));
    icalcomponent_add_property(ev, icalproperty_new_summary(titel.constData()));
    if (!e.beschreibung.isEmpty()) {
        const QByteArray text = e.beschreibung.toUtf8();
        icalcomponent_add_property(ev, icalproperty_new_description(text.constData()));
    }
    if (e.ganztags()) {
        icalcomponent_add_property(ev, icalproperty_new_dtstart(tagZeit(e.tag)));
        // DTEND is exclusive: an event on 10 March ends on 11 March and covers one day.
        icalcomponent_add_property(ev, icalproperty_new_dtend(tagZeit(e.tag.addDays(1))));
        // A due date is a reminder, not a time the owner is busy.
        icalcomponent_add_property(ev, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    } else {
        icalcomponent_add_property(ev,
                                   mitZone(icalproperty_new_dtstart(wandzeit(e.vonTag, e.von))));
        icalcomponent_add_property(ev, mitZone(icalproperty_new_dtend(wandzeit(e.bisTag, e.bis))));
    }
    if (e.erinnerungTage >= 0) {
        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype ausloeser;
        // The null time makes libical write the trigger as a duration. With 7 days the alarm comes
        // seven days before the start; with 0 it comes at the start itself.
        ausloeser.time = icaltime_null_time();
        ausloeser.duration = icaldurationtype_null_duration();
        ausloeser.duration.is_neg = 1;
        ausloeser.duration.days = static_cast<unsigned int>(e.erinnerungTage);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(ausloeser));
        icalcomponent_add_property(alarm, icalproperty_new_description(titel.constData()));
        icalcomponent_add_component(ev, alarm);
    }
    return ev;
}

} // namespace

// The separator goes before each part, so {"ab", "c"} and {"a", "bc"} hash differently. A change
// to the installation text, the parts or their order gives a new identifier, and a subscribed
// calendar then sees a different event.
QString KalenderUid(const QString& installation, const QStringList& teile) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(installation.toUtf8());
    for (const QString& t : teile) {
        h.addData(QByteArrayView("\x1f", 1));
        h.addData(t.toUtf8());
    }
    return QString::fromLatin1(h.result().toHex()) + QStringLiteral("@tevano-fuhrpark");
}

QByteArray KalenderText(const std::vector<Kalendereintrag>& eintraege, const QDateTime& stempel) {
    Komponente kalender(icalcomponent_new_vcalendar());
    icalcomponent_add_property(kalender.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(kalender.get(),
                               icalproperty_new_prodid("-//TEVANO//Fuhrpark 2//DE"));
    icalcomponent_add_property(kalender.get(), icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(kalender.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    icalproperty* name = icalproperty_new_x("TEVANO Fuhrpark 2");
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(kalender.get(), name);
    // One timed entry is enough to need the zone; with all-day entries alone no TZID occurs, and
    // the zone is left out.
    bool zeitzone = false;
    for (const Kalendereintrag& e : eintraege)
        zeitzone = zeitzone || !e.ganztags();
    if (zeitzone)
        icalcomponent_add_component(kalender.get(), zeitzoneBerlin());
    const icaltimetype st = utcZeit(stempel);
    for (const Kalendereintrag& e : eintraege)
        icalcomponent_add_component(kalender.get(), ereignis(e, st));
    // The _r variant returns a buffer that the caller owns; QByteArray copies it before it is
    // freed.
    char* text = icalcomponent_as_ical_string_r(kalender.get());
    QByteArray ergebnis(text);
    icalmemory_free_buffer(text);
    return ergebnis;
}

bool KalenderdateiSchreiben(const QString& datei, const std::vector<Kalendereintrag>& eintraege,
                            QString* fehler) {
    return dateiSchreiben(datei, KalenderText(eintraege), fehler);
}
