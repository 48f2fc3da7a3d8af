#pragma once

// The booking commands of the main window's "Disposition" page, the
// disposition window and the free-vehicles window: each fills the booking
// being edited, checks the owner, fills and shows the booking dialog and
// runs the booking operation on OK. One object per program run holds the
// booking state and the dialog; every window reaches it through von().
//
// Each command returns true when it changed the bookings, so the caller
// rebuilds or redraws. Cancel and a refused command change nothing. The
// commands of the main window re-read its booking list and redraw its chart
// themselves (HauptDispositionAktualisieren); so do those of the other two
// windows, which rebuild their own view afterwards.

#include "disposition/Dispositionsdaten.h"
#include "ui/Fensterdienste.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;
class TDispositionEingabeFormular;

class Buchungsbefehle : public QObject {
    Q_OBJECT
public:
    explicit Buchungsbefehle(const Fensterdienste& dienste, QObject* parent = nullptr);
    ~Buchungsbefehle() override;

    // The object of the program run, made at the first call as a child of
    // the data module.
    static Buchungsbefehle& von(const Fensterdienste& dienste);

    // The booking being shown or edited (DispositionsStruktur), the copy of
    // a changed one, the dialog's mode. The disposition window writes the
    // clicked bar's booking into daten().DispositionsStruktur.
    Dispositionsdaten& daten() { return daten_; }
    // The booking dialog, made at its first use.
    TDispositionEingabeFormular& dialog();

    // The clock of the proposals; tests set a fixed one.
    std::function<QDateTime()> uhr = [] { return QDateTime::currentDateTime(); };

    // --- main window, page "Disposition" (vehicle: the data module's vehicle
    // list, booking: the current row of its booking list)
    bool hauptNeu(QWidget* eltern);      // SpeedBtnDispoNeu
    bool hauptAendern(QWidget* eltern);  // SpeedBtnDispoAendern
    bool hauptKopieren(QWidget* eltern); // SpeedBtnDispoKopieren
    bool hauptLoeschen(QWidget* eltern); // SpeedBtnDispoLoeschen (message 1500, no dialog)

    // --- disposition window (booking: daten().DispositionsStruktur as the
    // selected bar or the last click left it)
    // ToolBtnDispositionNeu; the first and last day of the visible period.
    bool dispoNeu(QWidget* eltern, const QDate& ersterTag, const QDate& letzterTag);
    bool dispoAendern(QWidget* eltern);  // ToolBtnDispositionAendern, double click on a bar
    bool dispoKopieren(QWidget* eltern); // ToolBtnDispositionKopieren
    bool dispoLoeschen(QWidget* eltern); // ToolBtnDispositionLoeschen (message 1500, no dialog)

    // --- free-vehicles window: ToolBtnDispoFFNeu for the selected vehicle
    // over the window's days, with its times when they are on.
    bool freiNeu(QWidget* eltern, const QString& kennzeichen, const QDate& ersterTag,
                 const QDate& letzterTag, const std::optional<std::pair<QTime, QTime>>& uhrzeiten);

    // Re-reads the main window's booking list and redraws its chart; errors
    // are swallowed.
    void HauptDispositionAktualisieren();

signals:
    // After every command that changed the bookings.
    void buchungenGeaendert();
    // The main window's booking list was read again after a command: its
    // chart draws at once.
    void hauptlisteNeuGelesen();

private:
    enum class Liste { AktuellePool, AllePool, Aenderung };
    // Fills the lists, calls Init with DispositionsStruktur and shows the
    // dialog; true on OK.
    bool dialogZeigen(QWidget* eltern, Liste liste);
    bool bestehendeBearbeiten(QWidget* eltern, Dispositionsmodus modus, Liste liste,
                              bool kennzeichenFest);
    bool dialogUndSpeichern(QWidget* eltern, Liste liste, bool aendernStattNeu);
    bool speichern();
    bool aendern();
    void aktualisierenWennGeaendert(bool geaendert);
    void arbeitsplatzUebernehmen();

    Fensterdienste dienste_;
    Dispositionsdaten daten_;
    std::unique_ptr<TDispositionEingabeFormular> dialog_;
};
