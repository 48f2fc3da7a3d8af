/*
 * Runs the new, change, copy and delete commands of three windows on one shared booking state,
 * daten_. New, change and copy meet in dialogUndSpeichern, which shows the dialog, stores the
 * result, reads the main booking list again and signals a success. Change and copy first pass the
 * owner check in bestehendeBearbeiten; the delete commands make that check themselves and ask a
 * question in place of the dialog. Because the state outlives a command, the booking, the mode and
 * the opening values must be in place before the dialog opens.
 */
#include "disposition/gui/Buchungsbefehle.h"

#include "base/Dialogdienst.h"
#include "base/Fehlertexte.h"
#include "base/Logging.h"
#include "base/Meldungen.h"
#include "common/Datensatzpruefungen.h"
#include "data/DataModuleFuhrpark.h"
#include "data/Regelhilfen.h"
#include "disposition/Buchungen.h"
#include "disposition/Buchungsvorschlag.h"
#include "disposition/gui/DispositionEingabeFormular.h"

#include <QWidget>

Buchungsbefehle::Buchungsbefehle(const Fensterdienste& dienste, QObject* parent)
    : QObject(parent), dienste_(dienste) {
    // von() finds the object by this name. If the two strings differed, each call would make
    // another object with its own booking state.
    setObjectName(QStringLiteral("Buchungsbefehle"));
    arbeitsplatzUebernehmen();
}

// Defined here, where the dialog's type is complete; the unique_ptr in the header sees only a
// forward declaration and could not delete it.
Buchungsbefehle::~Buchungsbefehle() = default;

Buchungsbefehle& Buchungsbefehle::von(const Fensterdienste& dienste) {
    auto* b = dienste.dm.findChild<Buchungsbefehle*>(QStringLiteral("Buchungsbefehle"),
                                                     Qt::FindDirectChildrenOnly);
    // The data module becomes the parent and deletes the object. Later calls get this same object,
    // which keeps the services passed at the first call.
    if (!b)
        b = new Buchungsbefehle(dienste, &dienste.dm);
    return *b;
}

TDispositionEingabeFormular& Buchungsbefehle::dialog() {
    if (!dialog_)
        dialog_ = std::make_unique<TDispositionEingabeFormular>(dienste_, daten_);
    return *dialog_;
}

void Buchungsbefehle::arbeitsplatzUebernehmen() {
    // The name the settings were read with; it does not change during a run.
    daten_.Arbeitsplatzname = dienste_.werte().Arbeitsplatzname;
}

bool Buchungsbefehle::dialogZeigen(QWidget* eltern, Liste liste) {
    fb::Connection& haupt = dienste_.dm.ZConMain();
    const TDispositionsdaten& s = daten_.DispositionsStruktur;
    std::optional<QStringList> fahrzeuge;
    switch (liste) {
    case Liste::AktuellePool:
        fahrzeuge = PoolFahrzeugListeFuellen(haupt, PoolQuelle::AktuelleFahrzeugliste,
                                             dienste_.werte().Fahrzeugliste);
        break;
    case Liste::AllePool:
        fahrzeuge = PoolFahrzeugListeFuellen(haupt, PoolQuelle::AlleFahrzeuge);
        break;
    case Liste::Aenderung:
        // The plate, info and period come from the booking being edited, so a command must have
        // filled them before it opens the dialog.
        fahrzeuge = KennzeichenListeFuellen(haupt, s.Kennzeichen, s.Info,
                                            DatumMitUhrzeit(s.DatumVon, s.UhrzeitVon),
                                            DatumMitUhrzeit(s.DatumBis, s.UhrzeitBis));
        break;
    }
    TDispositionEingabeFormular& d = dialog();
    // Without a result from the list function the dialog still opens, with an empty selection.
    d.fahrzeugeSetzen(fahrzeuge.value_or(QStringList()));
    d.fahrerSetzen(FahrerListeFuellen(haupt).value_or(QStringList()));
    d.Init(s);
    if (eltern) {
        // The size must be settled first, because the centring below uses it: around a centre of
        // (800, 450) a dialog of 600 x 400 goes to (500, 250).
        d.adjustSize();
        const QRect rahmen = eltern->window()->frameGeometry();
        d.move(rahmen.center() - QPoint(d.width() / 2, d.height() / 2));
    }
    d.setModal(true);
    const bool ok = d.exec() == QDialog::Accepted;
    // Closed in any way: the vehicle may be chosen again next time.
    daten_.KennzeichenFest = false;
    return ok;
}

bool Buchungsbefehle::speichern() {
    return bool(DispositionSpeichern(dienste_.dm.ZConMain(), daten_, dienste_.dialoge,
                                     &dienste_.fortschritt));
}

bool Buchungsbefehle::aendern() {
    return bool(DispositionAendern(dienste_.dm.ZConMain(), daten_, dienste_.dialoge,
                                   &dienste_.fortschritt));
}

void Buchungsbefehle::aktualisierenWennGeaendert(bool geaendert) {
    if (geaendert)
        emit buchungenGeaendert();
}

void Buchungsbefehle::HauptDispositionAktualisieren() {
    ohneFehler(lcDisposition(), [&] {
        try {
            // A closed list is not opened here; there is nothing to refresh then.
            if (dienste_.dm.ZQueryDisposition.istOffen())
                dienste_.dm.ZQueryDisposition.aktualisieren();
        } catch (const Abbruch&) {
            // A rule stopped it after its own message.
        }
    });
    // Sent even when the list was closed or the reading failed, so the receivers redraw in each
    // case.
    emit hauptlisteNeuGelesen();
}

// ------------------------------------------------------------ main window

namespace {

// The vehicle's INFO for the first entry of the change list.
QString fahrzeuginfo(TDataModuleFuhrpark& dm, const QString& kennzeichen) {
    // The text is known only if the open vehicle list stands on this very vehicle. For another
    // row, a closed list or a database error the result is empty and the change goes on without
    // it.
    try {
        if (dm.ZQueryStammdaten.istOffen() &&
            dm.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN")) == kennzeichen)
            return dm.ZQueryStammdaten.text(QStringLiteral("INFO"));
    } catch (const fb::Error&) {
    }
    return {};
}

} // namespace

bool Buchungsbefehle::hauptNeu(QWidget* eltern) {
    arbeitsplatzUebernehmen();
    QString kennzeichen;
    // If the plate cannot be read it stays empty, and the proposal is made without a vehicle.
    ohneFehler(lcDisposition(), [&] {
        kennzeichen = dienste_.dm.ZQueryStammdaten.text(QStringLiteral("KENNZEICHEN"));
    });
    HauptNeuVorschlag(daten_.DispositionsStruktur, kennzeichen, uhr());
    daten_.DispoModus = Dispositionsmodus::Neu;
    daten_.KennzeichenFest = true;
    return dialogUndSpeichern(eltern, Liste::AktuellePool, false);
}

bool Buchungsbefehle::hauptAendern(QWidget* eltern) {
    arbeitsplatzUebernehmen();
    Dataset& liste = dienste_.dm.ZQueryDisposition;
    // The reader gets a column lookup in place of the dataset; this one answers from the current
    // row of the booking list.
    DispositionAusTabelleLesen(daten_, [&](const QString& spalte) { return liste.wert(spalte); });
    // Must be set before the dialog opens, since dialogZeigen passes Info on to the list of
    // vehicles for a change.
    daten_.DispositionsStruktur.Info =
        fahrzeuginfo(dienste_.dm, daten_.DispositionsStruktur.Kennzeichen);
    return bestehendeBearbeiten(eltern, Dispositionsmodus::Aendern, Liste::Aenderung, false);
}

bool Buchungsbefehle::hauptKopieren(QWidget* eltern) {
    arbeitsplatzUebernehmen();
    Dataset& liste = dienste_.dm.ZQueryDisposition;
    DispositionAusTabelleLesen(daten_, [&](const QString& spalte) { return liste.wert(spalte); });
    // Here the plate of the copy is fixed, whereas dispoKopieren leaves it open to choice.
    return bestehendeBearbeiten(eltern, Dispositionsmodus::Kopieren, Liste::AllePool, true);
}

bool Buchungsbefehle::hauptLoeschen(QWidget*) {
    arbeitsplatzUebernehmen();
    Dataset& liste = dienste_.dm.ZQueryDisposition;
    TDispositionsdaten& s = daten_.DispositionsStruktur;
    try {
        s.Kennzeichen = liste.text(QStringLiteral("KENNZEICHEN"));
        s.DatumVon = liste.wert(QStringLiteral("DATUM_VON")).toDate();
        s.DatumBis = liste.wert(QStringLiteral("DATUM_BIS")).toDate();
        s.UhrzeitVon = liste.wert(QStringLiteral("UHRZEIT_VON")).toTime();
        s.UhrzeitBis = liste.wert(QStringLiteral("UHRZEIT_BIS")).toTime();
    } catch (const fb::Error& e) {
        qCWarning(lcDisposition) << "Disposition nicht lesbar:" << e.text();
        // The failure may come after some fields were overwritten; the reset avoids a mixture of
        // two bookings in the shared state.
        daten_.DispositionsStrukturGrundstellung();
        return false;
    }
    if (!BesitzerPruefen(dienste_.dm.ZConMain(), daten_, dienste_.dialoge))
        return false;
    // Stays false after a "no", a database error or an Abbruch, so buchungenGeaendert goes out
    // only for a real deletion.
    bool geloescht = false;
    if (dienste_.dialoge.frage(Meldung(1500))) {
        // Through the list: its rules redraw the chart.
        try {
            geloescht = liste.loeschen();
        } catch (const fb::Error& e) {
            dienste_.dialoge.fehler(Datenbankfehlertext(e));
        } catch (const Abbruch&) {
        }
    }
    // Also done when the question was declined, so the booking read above does not linger in the
    // shared state.
    daten_.DispositionsStrukturGrundstellung();
    aktualisierenWennGeaendert(geloescht);
    return geloescht;
}

// ------------------------------------------------------ disposition window

bool Buchungsbefehle::dispoNeu(QWidget* eltern, const QDate& ersterTag, const QDate& letzterTag) {
    arbeitsplatzUebernehmen();
    DispoNeuVorschlag(daten_.DispositionsStruktur, uhr(), ersterTag, letzterTag);
    // KennzeichenFest needs no setting here: dialogZeigen clears it after each dialog, so the
    // vehicle can be chosen.
    daten_.DispoModus = Dispositionsmodus::Neu;
    return dialogUndSpeichern(eltern, Liste::AktuellePool, false);
}

bool Buchungsbefehle::dispoAendern(QWidget* eltern) {
    arbeitsplatzUebernehmen();
    // Nothing is read from a list here; the booking is the one the window left in
    // DispositionsStruktur.
    return bestehendeBearbeiten(eltern, Dispositionsmodus::Aendern, Liste::Aenderung, false);
}

bool Buchungsbefehle::dispoKopieren(QWidget* eltern) {
    arbeitsplatzUebernehmen();
    return bestehendeBearbeiten(eltern, Dispositionsmodus::Kopieren, Liste::AllePool, false);
}

// Change and copy of the booking in DispositionsStruktur: the owner check,
// the opening values kept, then the dialog and the change or the new row.
bool Buchungsbefehle::bestehendeBearbeiten(QWidget* eltern, Dispositionsmodus modus, Liste liste,
                                           bool kennzeichenFest) {
    // Comes before the assignments below, so a refusal leaves the mode, the fixed plate and the
    // kept opening values as they were.
    if (!BesitzerPruefen(dienste_.dm.ZConMain(), daten_, dienste_.dialoge))
        return false;
    daten_.DispoModus = modus;
    daten_.KennzeichenFest = kennzeichenFest;
    // Taken before the dialog opens; once the user has edited the booking, the opening values
    // exist only in this copy.
    daten_.DispositionsStruktur_Alt = daten_.DispositionsStruktur;
    // Only Aendern takes the path of the change. Kopieren passes false and ends in speichern() as
    // a new row.
    return dialogUndSpeichern(eltern, liste, modus == Dispositionsmodus::Aendern);
}

// The dialog on DispositionsStruktur; on OK the change or the new row, and
// the main window's booking list read again.
bool Buchungsbefehle::dialogUndSpeichern(QWidget* eltern, Liste liste, bool aendernStattNeu) {
    // On Cancel the list is not read again and no signal is sent.
    if (!dialogZeigen(eltern, liste))
        return false;
    const bool ok = aendernStattNeu ? aendern() : speichern();
    // Runs after a failed save too, so the list shows what the database holds. It comes before the
    // signal, so receivers of buchungenGeaendert find the list already refreshed.
    HauptDispositionAktualisieren();
    aktualisierenWennGeaendert(ok);
    return ok;
}

bool Buchungsbefehle::dispoLoeschen(QWidget*) {
    arbeitsplatzUebernehmen();
    if (!BesitzerPruefen(dienste_.dm.ZConMain(), daten_, dienste_.dialoge))
        return false;
    if (!dienste_.dialoge.frage(Meldung(1500)))
        return false;
    daten_.DispositionsStruktur_Alt = daten_.DispositionsStruktur;
    // Unlike hauptLoeschen this works on the connection and not through the booking list, which is
    // why the list has to be read again afterwards.
    const bool ok = DispositionLoeschen(dienste_.dm.ZConMain(), daten_);
    HauptDispositionAktualisieren();
    aktualisierenWennGeaendert(ok);
    return ok;
}

// ---------------------------------------------------- free-vehicles window

bool Buchungsbefehle::freiNeu(QWidget* eltern, const QString& kennzeichen, const QDate& ersterTag,
                              const QDate& letzterTag,
                              const std::optional<std::pair<QTime, QTime>>& uhrzeiten) {
    arbeitsplatzUebernehmen();
    FreiNeuVorschlag(daten_.DispositionsStruktur, kennzeichen, ersterTag, letzterTag, uhrzeiten);
    daten_.DispoModus = Dispositionsmodus::Neu;
    // The plate comes from the caller and stays fixed for this dialog only; dialogZeigen releases
    // it on OK and on Cancel alike.
    daten_.KennzeichenFest = true;
    return dialogUndSpeichern(eltern, Liste::AktuellePool, false);
}
