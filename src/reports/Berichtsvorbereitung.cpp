/*
 * Collects what a report of a given kind needs before it can be run. berichtVorbereiten looks up
 * the kind, reads the captions and then branches by kind, with the helpers above it writing into
 * the same Berichtsangaben. The captions come first because the appointment texts pick a slot name
 * from them and the cost results overwrite some of them. Caption and margin faults are logged and
 * replaced by defaults, while a missing result or a failed picture ends the preparation with a
 * Berichtsfehler.
 */
#include "reports/Berichtsvorbereitung.h"

#include "base/Format.h"
#include "base/Logging.h"
#include "drivers/Fahrertermine.h"
#include "duedates/Terminverwaltung.h"
#include "reports/Berichtstexte.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Free fields are numbered from 1: a blank entry at index 2 becomes "Freifeld 3".
template <size_t N> void freifelderBeschriften(std::array<QString, N>& namen) {
    for (size_t i = 0; i < N; ++i)
        namen[i] = freifeldBeschriftung(namen[i], static_cast<int>(i) + 1);
}

// The captions of the installation; a report without them still prints,
// with the default captions.
void beschriftungenLesen(fb::Connection& haupt, Berichtsangaben& a) {
    // The two reads have separate try blocks, so a fault in SYSTEM does not cost the driver
    // due-date names. The free fields are labelled after the first block in either case, which
    // also covers a SYSTEM table without a row.
    try {
        systembeschriftungenLesen(haupt, a);
    } catch (const fb::Error& f) {
        qCWarning(lcBerichte) << "report captions not read:" << f.text();
    }
    freifelderBeschriften(a.stammdatenFreifelder);
    freifelderBeschriften(a.fahrerFreifelder);
    freifelderBeschriften(a.terminInfoFreifelder);
    try {
        a.fahrerterminnamen = FahrerterminNamenLesen(haupt);
    } catch (const fb::Error& f) {
        qCWarning(lcBerichte) << "driver due-date names not read:" << f.text();
        // On a fault the whole list is replaced, not just its blank entries: "Termin1", "Termin2"
        // and so on.
        for (size_t i = 0; i < a.fahrerterminnamen.size(); ++i)
            a.fahrerterminnamen[i] = QStringLiteral("Termin%1").arg(i + 1);
    }
}

// Needs a.grafikordner to be set already. The result of mkpath is not looked at; grafikSchreiben
// decides, and its message becomes the text of the Berichtsfehler.
void grafikAblegen(const Berichtsart& art, const Berichtsangaben& a, const Grafikdaten& g) {
    const QString pfad = grafikpfad(a, art.grafikdatei);
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QString fehler;
    if (!grafikSchreiben(g, pfad, &fehler))
        throw Berichtsfehler(fehler);
}

// The appointment dialog's texts: slot name and value, heading and the
// vehicle's INFO.
void terminInfoEintragen(fb::Connection& haupt, const Berichtsauswahl& w, Berichtsangaben& a) {
    // Checked before anything else, because the slot picks a column name for the statement and,
    // less 1, an index into terminnamen.
    if (w.terminslot < 1 || w.terminslot > termine::kSlots)
        throw Berichtsfehler(QStringLiteral("Unbekannte Terminspalte %1.").arg(w.terminslot));
    const QString spalte = termine::Spaltenname(w.terminslot);
    QString info, wert;
    {
        // The column name is put into the text, as SQL takes no parameter for a name; the plate is
        // bound as P1. If no vehicle matches, both texts stay empty and the heading ends after
        // "-Termin: ".
        fb::Transaction t(haupt, {.readOnly = true});
        fb::Statement s(
            haupt, t,
            QStringLiteral("SELECT INFO, %1 FROM STAMMDATEN WHERE KENNZEICHEN = :P1").arg(spalte));
        s.set(QStringLiteral("P1"), fb::Value(w.kennzeichen));
        fb::ResultSet rs = s.query();
        if (rs.next()) {
            info = rs.value(0).toString();
            wert = Terminverwaltung::MarkeEntfernen(rs.value(1).toString()).trimmed();
        }
    }
    // In the normal form the due-date list shows it; a reading with its
    // thousands points, as the printed list has it.
    if (termine::IstKmSlot(w.terminslot)) {
        // A value that does not parse as a reading or a date is shown as it was entered, less its
        // mark.
        if (const auto km = termine::KmWert(wert))
            wert = ZahlAlsText(*km, 0, true);
    } else if (const auto datum = termine::Datumswert(wert)) {
        wert = KurzesDatum(*datum);
    }
    // Relies on beschriftungenLesen having filled terminnamen; slot 1 is index 0.
    a.terminBezeichnung = a.terminnamen[static_cast<size_t>(w.terminslot - 1)];
    a.terminWert = wert;
    a.terminInfoLabel1 = terminInfoUeberschrift(w.kennzeichen, a.terminBezeichnung, wert);
    a.terminInfoLabel2 = info;
}

// The margins of the installation as the due-date window reads them at
// start: an empty or negative value counts as 0.
Terminschwellen terminschwellenLesen(fb::Connection& haupt) {
    Terminschwellen s;
    fb::Transaction t(haupt, {.readOnly = true});
    fb::Statement st(haupt, t,
                     QStringLiteral("SELECT TERMINVORWARNZEIT_TAGE, TERMINVORWARNZEIT_KM, "
                                    "TERMINUEBERZIEHUNG_TAGE, TERMINUEBERZIEHUNG_KM FROM SYSTEM"));
    fb::ResultSet rs = st.query();
    if (!rs.next())
        return s;
    // Read as text, so anything that is no whole positive number ends up as 0: "14" gives 14,
    // while "-3", "14,5", an empty text or a number too large for int give 0.
    auto wert = [&](int i) {
        bool ok = false;
        const int n = rs.value(i).toString().trimmed().toInt(&ok);
        return ok && n > 0 ? n : 0;
    };
    s.vorwarnzeitTage = wert(0);
    s.vorwarnungKm = wert(1);
    s.ueberziehungTage = wert(2);
    s.ueberziehungKm = wert(3);
    return s;
}

void terminlegendeEintragen(fb::Connection& haupt, const Berichtsauswahl& w, Berichtsangaben& a) {
    Terminschwellen s;
    // The caller's margins win, and the database is then not asked at all.
    if (w.terminschwellen) {
        s = *w.terminschwellen;
    } else {
        try {
            s = terminschwellenLesen(haupt);
        } catch (const fb::Error& f) {
            // The list still prints; its legend then names margins of 0.
            qCWarning(lcBerichte) << "due-date margins not read for the legend:" << f.text();
        }
    }
    // Both legend lines come from one Terminlegende, so signs and colours name the same margins.
    const Terminlegende l = Terminlegende::fuer(s);
    a.terminlegendeZeichen = l.zeichenzeile();
    a.terminlegendeFarben = l.farbenzeile();
}

} // namespace

QString freifeldBeschriftung(const QString& systemname, int nummer) {
    // Blanks alone count as empty: "  " with number 4 gives "Freifeld 4", " Farbe " gives "Farbe".
    const QString n = systemname.trimmed();
    return n.isEmpty() ? QStringLiteral("Freifeld %1").arg(nummer) : n;
}

Berichtsvorbereitung berichtVorbereiten(fb::Connection& haupt, int art, const Berichtsauswahl& w) {
    const Berichtsart* b = berichtsart(art);
    if (!b)
        throw Berichtsfehler(QStringLiteral("Unbekannte Berichtsart %1.").arg(art));
    Berichtsvorbereitung v;
    // a refers into v, so everything the helpers enter travels with the returned v.
    Berichtsangaben& a = v.angaben;
    a.programmstart = w.programmstart;
    a.grafikordner = w.grafikordner;
    beschriftungenLesen(haupt, a);
    // The row callbacks are stored and not called here, so whatever they capture must live until
    // the report has run.
    a.aktuelleZeile = w.aktuelleZeile;
    v.quelle.sql = w.sql;

    switch (art) {
    case 1:
        terminInfoEintragen(haupt, w, a);
        v.quelle.parameter = {{QStringLiteral("P1"), fb::Value(w.kennzeichen)},
                              {QStringLiteral("P2"), termine::Spaltenname(w.terminslot)}};
        break;
    case 2:
        v.quelle.parameter = {{QStringLiteral("P1"), fb::Value(w.kennzeichen)}};
        break;
    case 3:
        v.quelle.parameter = {{QStringLiteral("P1"), fb::Value(static_cast<int64_t>(w.fahrer))}};
        break;
    case 4:
    case 5:
        // A computed result brings its own period, and w.zeitraum is then ignored. Before the
        // first computation only period and filter are known.
        if (w.fuhrparkkosten) {
            fuhrparkkostenEintragen(*w.fuhrparkkosten, w.filtertext, a);
        } else {
            a.sicht = w.zeitraum ? fuhrparkZeitraumText(*w.zeitraum) : QString();
            a.filter = w.filtertext;
        }
        // The caller's series is enough for the picture; without it the series is made from the
        // result, which must then be there.
        if (art == 5) {
            if (!w.grafik && !w.fuhrparkkosten)
                throw Berichtsfehler(QStringLiteral("Die Fuhrparkkosten sind nicht berechnet."));
            grafikAblegen(*b, a, w.grafik ? *w.grafik : fuhrparkGrafik(*w.fuhrparkkosten));
        }
        break;
    case 6:
        terminlegendeEintragen(haupt, w, a);
        break;
    case 7:
    case 8:
    case 9: {
        if (!w.fahrzeugauswertung)
            throw Berichtsfehler(QStringLiteral("Die Fahrzeugauswertung ist nicht berechnet."));
        // The plate comes from the evaluation and not from w.kennzeichen, so the report's data and
        // its figures concern the same vehicle.
        const Fahrzeugauswertung& f = *w.fahrzeugauswertung;
        fahrzeugauswertungEintragen(f, a);
        v.quelle.parameter = {{QStringLiteral("P1"), fb::Value(f.kennzeichen)}};
        // Without the vehicle list's row, the job's own row of the vehicle.
        a.aktuellesFahrzeug = w.aktuellesFahrzeug;
        if (art == 8)
            grafikAblegen(*b, a, w.grafik ? *w.grafik : kostenanteileGrafik(f));
        else if (art == 9)
            grafikAblegen(*b, a, w.grafik ? *w.grafik : kostenverlaufGrafik(f));
        break;
    }
    case 10:
        a.stichtag = w.stichtag;
        break;
    default:
        break;
    }
    return v;
}
