/*
 * Fills a booking record in place with a proposed period before the user edits it, and derives the
 * chart range for a free period. The functions keep no state and check nothing; a field a proposal
 * does not assign keeps its earlier value.
 */
#include "disposition/Buchungsvorschlag.h"

#include "disposition/Buchungen.h"

#include <cmath>

namespace {

void texteLeeren(TDispositionsdaten& s) {
    s.Fahrer.clear();
    s.Bemerkung1.clear();
    s.Bemerkung2.clear();
    s.Bemerkung3.clear();
    s.Bemerkung4.clear();
    s.Bemerkung5.clear();
}

} // namespace

void HauptNeuVorschlag(TDispositionsdaten& s, const QString& kennzeichen, const QDateTime& jetzt) {
    s.Kennzeichen = kennzeichen;
    s.DatumVon = jetzt.date();
    s.DatumBis = jetzt.date();
    // The time of day as the pickers show it: whole minutes.
    const QTime zeit = GanzeMinute(jetzt.time());
    // Start and end are the same moment, so the end must be moved before the dialog's check that
    // it lies after the start can pass.
    s.UhrzeitVon = zeit;
    s.UhrzeitBis = zeit;
    texteLeeren(s);
}

void DispoNeuVorschlag(TDispositionsdaten& s, const QDateTime& jetzt, const QDate& ersterTag,
                       const QDate& letzterTag) {
    if (s.IstGrundstellung()) {
        // 10:44:40 counts as 10:45 and stays there, while 10:44:20 falls back to 10:30. Equal
        // times are enough here because the end is a day later.
        const QTime zeit = ViertelstundeRunden(jetzt.time());
        s.DatumVon = jetzt.date();
        s.DatumBis = jetzt.date().addDays(1);
        s.UhrzeitVon = zeit;
        s.UhrzeitBis = zeit;
        return;
    }
    s.DatumVon = ersterTag;
    s.DatumBis = letzterTag;
    s.UhrzeitVon = QTime(8, 0);
    s.UhrzeitBis = QTime(17, 0);
}

void FreiNeuVorschlag(TDispositionsdaten& s, const QString& kennzeichen, const QDate& ersterTag,
                      const QDate& letzterTag,
                      const std::optional<std::pair<QTime, QTime>>& uhrzeiten) {
    s.Kennzeichen = kennzeichen;
    s.DatumVon = ersterTag;
    s.DatumBis = letzterTag;
    s.UhrzeitVon = uhrzeiten ? GanzeMinute(uhrzeiten->first) : QTime(8, 0);
    s.UhrzeitBis = uhrzeiten ? GanzeMinute(uhrzeiten->second) : QTime(17, 0);
    texteLeeren(s);
}

DispoAnzeigezeitraum FreiePeriodeImHauptfenster(const FreiePeriode& p) {
    const qint64 sekunden = p.beginn.secsTo(p.ende);
    // Divided as double so that a started day counts: 49 hours are 176400 seconds, about 2.04
    // days, giving 3 and a range of 17 days.
    const int tage = static_cast<int>(std::ceil(double(sekunden) / 86400.0));
    return {p.beginn.addDays(-7), tage + 14};
}
