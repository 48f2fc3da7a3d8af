/*
 * Turns a report request into a job and passes it to the designer, the printer or the preview.
 * ReportAusgeben builds the request from a numbered report type, and ReportStarten has the job
 * prepared and hands it out. vorbereiten loads the project, copies the rows, declares the
 * variables and checks that the project fits its page; the query is closed before any layout,
 * which then works on the copy. pdfAusAbfrage differs: it runs the job's statement anew and writes
 * the PDF straight from the open query.
 */
#include "reports/Berichtsausgabe.h"

#include "reports/Berichtsrenderer.h"

#include <QDir>

namespace {

// Runs f on the job's query, counted as open while it runs and closed
// however f ends.
template <typename F>
auto mitOffenerAbfrage(fb::Connection& c, const Berichtsauftrag& auftrag, int& offen, F&& f) {
    Abfragedatenquelle abfrage(c, auftrag.sql, auftrag.parameter);
    // Counted only once the query object exists; if its constructor throws, the count stays as it
    // was.
    ++offen;
    try {
        // The result outlives the query, so f must not return anything that still reads from
        // abfrage.
        auto ergebnis = f(abfrage);
        abfrage.schliessen();
        --offen;
        return ergebnis;
    } catch (...) {
        abfrage.schliessen();
        --offen;
        throw;
    }
}

} // namespace

Berichtsdokument Berichtsjob::setzen() const {
    return setzen(projekt);
}

Berichtsdokument Berichtsjob::setzen(const Berichtsprojekt& anderesProjekt) const {
    // The layout reads the rows from their start through a reader of its
    // own: setzen() stays const and callable from a preview's repaint.
    Tabellenleser d(daten);
    // Passes the day on which the job was prepared, so a preview repainted after midnight keeps
    // its date. Only the project can differ from the job's own; rows, variables and title stay the
    // same.
    return berichtSetzen(anderesProjekt, d, variablen, auftrag.titel, heute);
}

Berichtsdienst::Berichtsdienst(fb::Connection& haupt, fb::Connection& privat,
                               Berichtsausgabe& ausgabe, Berichtsorte orte)
    : haupt_(haupt), privat_(privat), ausgabe_(ausgabe), orte_(std::move(orte)) {}

Berichtsauftrag auftragFuerArt(const Berichtsart& art, int ziel, bool designer,
                               const Berichtsquelle& quelle) {
    Berichtsauftrag a;
    a.titel = art.titel;
    a.projektdatei = art.projektdatei;
    a.typ = Projekttyp::Liste;
    a.datenbank = art.datenbank;
    a.druckoptionenZeigen = true;
    a.designer = designer;
    // A statement from the window replaces that of the report type; the parameters come from the
    // window in either case and must match the statement used.
    a.sql = quelle.sql.isEmpty() ? art.sql : quelle.sql;
    a.parameter = quelle.parameter;
    // Only 1 means the printer; any other number leads to the preview.
    a.ziel = ziel == 1 ? Berichtsziel::Drucker : Berichtsziel::Vorschau;
    return a;
}

void Berichtsdienst::ReportAusgeben(int art, int ziel, bool designer, const Berichtsquelle& quelle,
                                    const Berichtsangaben& angaben) {
    const Berichtsart* b = berichtsart(art);
    // An unknown number is refused before any file or database is touched.
    if (!b)
        throw Berichtsfehler(QStringLiteral("Unbekannte Berichtsart %1.").arg(art));
    ReportStarten(auftragFuerArt(*b, ziel, designer, quelle), angaben);
}

Berichtsjob Berichtsdienst::jobVorbereiten(const Berichtsauftrag& auftrag,
                                           const Berichtsangaben& angaben) {
    return vorbereiten(auftrag, angaben, -1);
}

Berichtsjob Berichtsdienst::jobOhneZeilenVorbereiten(const Berichtsauftrag& auftrag,
                                                     const Berichtsangaben& angaben) {
    // One row and not none, because vorbereiten takes the current record from the first row. The
    // full set is left to pdfAusAbfrage.
    return vorbereiten(auftrag, angaben, 1);
}

bool Berichtsdienst::pdfAusAbfrage(const Berichtsjob& job, const QString& datei, QString* fehler,
                                   int* seitenzahl) {
    // Chosen by the same rule as in vorbereiten; the statement must run on the database it was
    // written for.
    fb::Connection& c = job.auftrag.datenbank == Berichtsdatenbank::Privat ? privat_ : haupt_;
    return mitOffenerAbfrage(c, job.auftrag, offeneAbfragen_, [&](Abfragedatenquelle& abfrage) {
        return berichtSchreiben(job.projekt, abfrage, job.variablen, job.auftrag.titel, job.heute,
                                datei, fehler, seitenzahl);
    });
}

Berichtsjob Berichtsdienst::vorbereiten(const Berichtsauftrag& auftrag,
                                        const Berichtsangaben& angaben, int hoechstensZeilen) {
    Berichtsjob job;
    job.auftrag = auftrag; // the job's own copy of statement and parameters
    job.heute = QDate::currentDate();
    job.speicherpfad = projektdateiZumSpeichern(auftrag.projektdatei, orte_);
    job.projektpfad = projektdateiFinden(auftrag.projektdatei, orte_);
    if (job.projektpfad.isEmpty())
        throw Berichtsfehler(QStringLiteral("Das Berichtsprojekt %1 wurde nicht gefunden.")
                                 .arg(auftrag.projektdatei));
    QString fehler;
    auto projekt = projektLaden(job.projektpfad, &fehler);
    if (!projekt) {
        // A broken copy must not keep the user from the designer, where
        // the delivered default can be saved over it.
        QString standardfehler;
        // Only the designer gets the delivered project instead. A printout or preview ends with
        // the error, so nobody receives a report in an unexpected layout.
        auto standard = auftrag.designer ? standardprojekt(auftrag.projektdatei, &standardfehler)
                                         : std::nullopt;
        // If the delivered project fails too, the error of the file found first is reported, not
        // standardfehler.
        if (!standard)
            throw Berichtsfehler(fehler);
        job.projektfehler =
            QStringLiteral("Das Berichtsprojekt kann nicht gelesen werden: %1\n\nDer Designer "
                           "zeigt stattdessen das mitgelieferte Projekt; mit \"Speichern\" "
                           "ersetzt es die fehlerhafte Datei %2.")
                .arg(fehler, QDir::toNativeSeparators(job.speicherpfad));
        projekt = std::move(standard);
    }
    job.projekt = std::move(*projekt);

    {
        fb::Connection& c = auftrag.datenbank == Berichtsdatenbank::Privat ? privat_ : haupt_;
        // The rows are copied and the query closed right here, so a preview can stay open without
        // holding a query.
        job.daten =
            mitOffenerAbfrage(c, job.auftrag, offeneAbfragen_, [&](Abfragedatenquelle& abfrage) {
                return Tabellendatenquelle::kopieVon(abfrage, hoechstensZeilen);
            });
    }

    // Without a row from the window, the job's current record is its first.
    Berichtsangaben a = angaben;
    const Tabellendatenquelle& d = job.daten;
    // Refers to the rows of the local job, so it has to be called before vorbereiten returns.
    auto ersteZeile = [&d]() {
        Berichtszeile z;
        const QStringList felder = d.felder();
        // Without rows each field still appears, with an empty text, so an empty report knows the
        // same field names as a full one.
        for (int i = 0; i < felder.size(); ++i)
            z.emplace_back(felder.at(i),
                           d.zeilen().empty()
                               ? QString()
                               : d.zeilen().front()[static_cast<size_t>(i)].toString());
        return z;
    };
    // Both are filled in separately, since a window may supply one and not the other.
    if (!a.aktuelleZeile)
        a.aktuelleZeile = ersteZeile;
    if (!a.aktuellesFahrzeug)
        a.aktuellesFahrzeug = ersteZeile;
    // Has to come before the page check, which needs the declared variables.
    variablenDeklarieren(auftrag.projektdatei, a, job.variablen);
    // A project that can never fit its page is refused before any page is
    // laid out; the designer opens on it, to mend it.
    if (job.projektfehler.isEmpty()) {
        // An empty text means that the project fits. The check is skipped when projektfehler is
        // already set, so the first message is not overwritten.
        const QString passt = projektPasstNicht(job.projekt, job.variablen);
        if (!passt.isEmpty()) {
            const QString text = QStringLiteral("Das Berichtsprojekt %1 kann nicht gedruckt "
                                                "werden: %2")
                                     .arg(QDir::toNativeSeparators(job.projektpfad), passt);
            if (!auftrag.designer)
                throw Berichtsfehler(text);
            job.projektfehler = text;
        }
    }
    return job;
}

void Berichtsdienst::ReportStarten(const Berichtsauftrag& auftrag, const Berichtsangaben& angaben) {
    const Berichtsjob job = jobVorbereiten(auftrag, angaben);
    // The designer takes precedence over the target: a request for the printer with designer set
    // prints nothing. The job is local, so an output that needs it after its call returns must
    // keep a copy.
    if (auftrag.designer)
        ausgabe_.designer(job);
    else if (auftrag.ziel == Berichtsziel::Drucker)
        ausgabe_.drucken(job, auftrag.druckoptionenZeigen);
    else
        ausgabe_.vorschau(job);
}

bool berichtAlsPdf(const Berichtsjob& job, const QString& datei, QString* fehler, int* seitenzahl) {
    // Reads the rows already copied and needs no connection. A job from jobOhneZeilenVorbereiten
    // holds one row at most and belongs in pdfAusAbfrage instead.
    Tabellenleser d(job.daten);
    return berichtSchreiben(job.projekt, d, job.variablen, job.auftrag.titel, job.heute, datei,
                            fehler, seitenzahl);
}
